// The control layer of the FMX substitute, without a screen.
//
// Objects form a tree (TFmxObject: a parent and children in z-order from
// the bottom). A control (TControl) has a position, a size, a scale and a
// rotation about a centre in its parent's coordinates; together they make
// its local matrix (row vectors, p' = p x M):
//   Scale(sx, sy) x Translate(-c) x Rotate(angle) x Translate(c) x Translate(Position)
// where c = RotationCenter x (Width x sx, Height x sy), the centre of the
// scaled control. Its absolute matrix is the local matrix times the parent
// control's absolute matrix (the scene's scale is not part of it); it is
// computed when asked for, so re-parenting or moving an ancestor needs no
// notice. Every change of position, size, scale, rotation angle or centre
// calls the virtual DoMatrixChanged, whose base recomputes the local matrix;
// an override may replace the local matrix afterwards (SetLocalMatrix).
//
// Painting: a scene (TScene, the root of a tree, like a form) paints its
// controls into its bitmap at its scale, and TControl::PaintTo paints one
// control into any canvas. Each visible control paints itself (Paint) with
// the canvas matrix set to its absolute matrix (times the scene scale or the
// PaintTo placement) and then its children, bottom first; with ClipChildren
// the children are clipped to its local rectangle. Controls draw with their
// AbsoluteOpacity (their opacity times their parents'). A control may free
// itself, a sibling, its parent or the whole scene while it paints, or move
// a control elsewhere: the cycle skips what was freed or moved, and stops
// below a freed parent (and altogether with a freed scene, whose bitmap and
// canvas go with it). Repaint only counts.
//
// Mouse input: SendMouseDown, SendMouseMove, SendMouseUp and SendClick call
// a control's protected handlers with a point in its local coordinates, as
// the scene would after its hit test.
//
// Ownership: a parent frees its children when it is freed (before the
// components it owns), whoever owns them; a child that is freed first
// leaves its parent. Owner and parent may differ.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.UITypes.h"

namespace Fmx {

class TFmxObjectGuard;

// A value a style part takes by name (TStyledControl::StylesData): nothing,
// a string, an integer, a number, a Boolean, an object or a notify event.
using TValue =
    std::variant<std::monostate, System::String, int64_t, double, bool, System::TObject*, System::TNotifyEvent>;

class KX_FMX_API TFmxObject : public System::TComponent {
  KX_CLASS_REF(TFmxObject, System::TComponent, System::TComponentClassRef)
public:
  explicit TFmxObject(System::TComponent* AOwner) : System::TComponent(AOwner) {}
  ~TFmxObject() override;
  // Frees the children (the last first), leaves the parent, then the
  // component's own steps.
  void BeforeDestruction() override;

  TFmxObject* GetParent() const { return FParent; }
  // Moves the object to the end of Value's children, or out of any parent.
  // Raises EInvalidOperation when Value is the object or lies below it.
  void SetParent(TFmxObject* Value);
  int GetChildrenCount() const { return int(FChildren.size()); }
  // Raises EListError for an index outside the list.
  TFmxObject* GetChild(int Index) const;
  // AObject becomes the last child; null does nothing.
  void AddObject(TFmxObject* AObject);
  // AObject leaves this object's children (it is not freed); nothing when
  // it is not a child.
  void RemoveObject(TFmxObject* AObject);

  // Stored only: an object and a number free for the application.
  System::TObject* GetTagObject() const { return FTagObject; }
  void SetTagObject(System::TObject* Value) { FTagObject = Value; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  // The name by which a style finds the object among its parts
  // (TStyledControl::FindStyleResource).
  const System::String& GetStyleName() const { return FStyleName; }
  void SetStyleName(const System::String& Value) { FStyleName = Value; }
  // The object's own value, which a style's data give it under its bare
  // name: the text of a text control or an edit; nothing here (a value set
  // is ignored).
  virtual TValue GetData() const { return {}; }
  virtual void SetData(const TValue&) {}
  // The notify event of that name ("OnChange"), which a style's data set by
  // name; false when the object has no such event.
  virtual bool GetNotifyEvent(System::StringView, System::TNotifyEvent&) const { return false; }
  virtual bool SetNotifyEvent(System::StringView, System::TNotifyEvent) { return false; }

protected:
  // Told after the parent changed.
  virtual void ParentChanged() {}

private:
  friend class TFmxObjectGuard;
  TFmxObject* FParent = nullptr;
  std::vector<TFmxObject*> FChildren;
  System::TObject* FTagObject = nullptr;
  intptr_t FTag = 0;
  System::String FStyleName;
  TFmxObjectGuard* FGuards = nullptr;
};

// Tells whether an object was freed while the guard lived (from the start of
// its Free on), so that a walk over the tree does not touch what a handler
// freed. Guards may end in any order.
class KX_FMX_API TFmxObjectGuard {
public:
  explicit TFmxObjectGuard(TFmxObject* AObject);
  ~TFmxObjectGuard();
  TFmxObjectGuard(const TFmxObjectGuard&) = delete;
  TFmxObjectGuard& operator=(const TFmxObjectGuard&) = delete;
  bool Destroyed() const { return FObject == nullptr; }
  TFmxObject* GetObject() const { return FObject; }

private:
  friend class TFmxObject;
  TFmxObject* FObject;
  TFmxObjectGuard* FNext;
};

class TControl;
class TStyleBook;

inline constexpr System::TGUID IID_IBitmapObject{
    0x7760F463, 0xC28D, 0x41C0, {0xAF, 0xE9, 0x5E, 0x45, 0x40, 0x0C, 0x13, 0x79}};

// A control that has a bitmap to give: other parts of a form ask it for the
// bitmap through this interface (System::Supports with IID_IBitmapObject).
// Components implement it uncounted.
class KX_FMX_API IBitmapObject : public System::IInterface {
public:
  // The control's bitmap, still owned by the control; may be null.
  virtual TBitmap* GetBitmap() = 0;

protected:
  ~IBitmapObject() = default;
};

inline constexpr System::TGUID IID_IPathObject{
    0x575C1D9C, 0x819E, 0x4735, {0x9F, 0x33, 0x47, 0xE4, 0x4A, 0xB8, 0x80, 0x74}};

// A control drawn from path data, which it gives through this interface.
class KX_FMX_API IPathObject : public System::IInterface {
public:
  // The control's path data, still owned by the control.
  virtual TPathData* GetPath() = 0;

protected:
  ~IPathObject() = default;
};

// How a control is laid out in its parent, and which of its edges keep
// their distance to the parent's (stored only: the substitute lays nothing
// out).
KX_ENUM(TAlignLayout, None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight, Client, Contents,
        Center, VertCenter, HorzCenter, Horizontal, Vertical, Scale, Fit, FitLeft, FitRight)
KX_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = System::TSet<TAnchorKind, 4>;
KX_ENUM(TDragMode, dmManual, dmAutomatic)

using TMouseEvent =
    std::function<void(System::TObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)>;
using TMouseMoveEvent = std::function<void(System::TObject* Sender, TShiftState Shift, float X, float Y)>;

// The root of a tree of controls, as a form is: its controls are painted
// into its bitmap at its scale. A new scene takes the display's screen
// scale (TDeviceDisplayMetrics).
class KX_FMX_API TScene : public TFmxObject {
  KX_CLASS_REF(TScene, TFmxObject, System::TComponentClassRef)
public:
  explicit TScene(System::TComponent* AOwner);
  ~TScene() override;

  float GetSceneScale() const { return FScale; }
  // Values that are not positive and finite are ignored. A change sends a
  // TScaleChangedMessage (sender: the scene) through the default manager.
  void SetSceneScale(float Value);
  // The scene's size in logical units (negative counts as 0).
  System::TSizeF GetSize() const { return FSize; }
  void SetSize(float AWidth, float AHeight);

  // The bitmap the scene paints into: its size times its scale, rounded.
  TBitmap* GetBitmap() const { return FBitmap; }
  // The bitmap's canvas, which controls use to measure and hit test
  // between paints.
  TCanvas* GetCanvas() const { return FBitmap->GetCanvas(); }
  // Clears the bitmap to transparent and paints every visible control.
  void PaintScene();

  // Where the styled controls of the scene find their styles by name; not
  // owned, and null again once the style book is freed.
  TStyleBook* GetStyleBook() const;
  void SetStyleBook(TStyleBook* Value);

private:
  float FScale;
  System::TSizeF FSize;
  TBitmap* FBitmap;
  std::unique_ptr<TFmxObjectGuard> FStyleBook;
};

class KX_FMX_API TControl : public TFmxObject {
  KX_CLASS_REF(TControl, TFmxObject, System::TComponentClassRef)
public:
  explicit TControl(System::TComponent* AOwner) : TFmxObject(AOwner) {}

  // Position, size, scale and rotation; each change calls DoMatrixChanged,
  // a change of size also Resize.
  System::TPointF GetPosition() const { return FPosition; }
  void SetPosition(const System::TPointF& Value);
  float GetWidth() const { return FSize.cx; }
  float GetHeight() const { return FSize.cy; }
  // Negative sizes count as 0.
  void SetWidth(float Value) { SetSize(Value, FSize.cy); }
  void SetHeight(float Value) { SetSize(FSize.cx, Value); }
  void SetSize(float AWidth, float AHeight);
  void SetBounds(float X, float Y, float AWidth, float AHeight);
  // The position and size as a rectangle in the parent's coordinates.
  System::TRectF GetBoundsRect() const;
  void SetBoundsRect(const System::TRectF& Value);
  // (0, 0, Width, Height).
  System::TRectF GetLocalRect() const { return System::TRectF(0, 0, FSize.cx, FSize.cy); }
  System::TPointF GetScale() const { return FScale; }
  void SetScale(const System::TPointF& Value);
  // Degrees, clockwise on the screen (the x axis turns towards the y axis).
  float GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(float Value);
  // Relative to the size: (0.5, 0.5), the default, is the centre.
  System::TPointF GetRotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const System::TPointF& Value);

  const System::TMatrix& GetLocalMatrix() const { return FLocalMatrix; }
  // The local matrix times the parent control's absolute matrix.
  System::TMatrix GetAbsoluteMatrix() const;
  System::TPointF LocalToAbsolute(const System::TPointF& P) const;
  // Through the inverse of the absolute matrix (a singular one maps through
  // the identity).
  System::TPointF AbsoluteToLocal(const System::TPointF& P) const;
  // Whether the point (absolute coordinates) lies in the control's local
  // rectangle, edges included.
  virtual bool PointInObject(float X, float Y);

  // 0 to 1 (outside values are clamped, NaN counts as 0).
  float GetOpacity() const { return FOpacity; }
  void SetOpacity(float Value);
  // The opacity times the parent controls'.
  float GetAbsoluteOpacity() const;

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // A locked control cannot be moved or selected in a designer.
  bool GetLocked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  bool GetHitTest() const { return FHitTest; }
  void SetHitTest(bool Value) { FHitTest = Value; }
  bool GetClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool Value) { FClipChildren = Value; }
  const System::String& GetHint() const { return FHint; }
  void SetHint(const System::String& Value) { FHint = Value; }
  System::TCursor GetCursor() const { return FCursor; }
  void SetCursor(System::TCursor Value) { FCursor = Value; }
  // Stored only.
  TAlignLayout GetAlign() const { return FAlign; }
  void SetAlign(TAlignLayout Value) { FAlign = Value; }
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  bool GetEnableDragHighlight() const { return FEnableDragHighlight; }
  void SetEnableDragHighlight(bool Value) { FEnableDragHighlight = Value; }
  bool GetClipParent() const { return FClipParent; }
  void SetClipParent(bool Value) { FClipParent = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value) { FParentShowHint = Value; }
  // Owned; the setters copy.
  TBounds* GetMargins() const { return FMargins.get(); }
  void SetMargins(TBounds* Value) { FMargins->Assign(Value); }
  TBounds* GetPadding() const { return FPadding.get(); }
  void SetPadding(TBounds* Value) { FPadding->Assign(Value); }

  // The scene at the root of the control's tree, or null.
  TScene* GetScene() const;
  // While the control paints, the canvas painted into; else its scene's
  // canvas; null outside a scene.
  TCanvas* GetCanvas() const;
  // Whether the control is being painted by PaintTo (not by its scene).
  bool IsInPaintTo() const { return FInPaintTo; }
  // Paints the control and its children into ACanvas, the control's local
  // rectangle stretched over ARect (under the canvas's matrix); the
  // canvas's matrix and clip are restored afterwards.
  void PaintTo(TCanvas* ACanvas, const System::TRectF& ARect);

  // Counts; the next PaintScene paints the change.
  virtual void Repaint() { ++FRepaintCount; }
  int GetRepaintCount() const { return FRepaintCount; }
  // Update brackets nest; IsUpdating is true inside one.
  void BeginUpdate() { ++FUpdating; }
  void EndUpdate() {
    if (FUpdating > 0) --FUpdating;
  }
  bool IsUpdating() const { return FUpdating > 0; }
  // The control has no effects: nothing disables its painting, and
  // UpdateEffects only counts.
  bool HasDisablePaintEffect() const { return false; }
  virtual void UpdateEffects() { ++FUpdateEffectsCount; }
  int GetUpdateEffectsCount() const { return FUpdateEffectsCount; }

  const System::TNotifyEvent& GetOnClick() const { return FOnClick; }
  void SetOnClick(System::TNotifyEvent Value) { FOnClick = std::move(Value); }
  const TMouseEvent& GetOnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& GetOnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const TMouseEvent& GetOnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const System::TNotifyEvent& GetOnResize() const { return FOnResize; }
  void SetOnResize(System::TNotifyEvent Value) { FOnResize = std::move(Value); }
  const System::TNotifyEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(System::TNotifyEvent Value) { FOnPaint = std::move(Value); }

  // Published: Visible, Locked, Hint, Enabled, HitTest, ClipChildren,
  // Opacity, RotationAngle, Width, Height, Align, Anchors, DragMode,
  // EnableDragHighlight, ClipParent, ShowHint, ParentShowHint, Margins,
  // Padding.
  static void DeclarePublished(System::TPublished<TControl>& p);

protected:
  // Draws the control on GetCanvas() with the canvas matrix set to its own
  // placement; nothing here.
  virtual void Paint() {}
  // Recomputes the local matrix from position, size, scale and rotation,
  // then repaints. Sender is the object that changed (the control itself).
  virtual void DoMatrixChanged(System::TObject* Sender);
  // Replaces the local matrix (for an override of DoMatrixChanged).
  void SetLocalMatrix(const System::TMatrix& Value) { FLocalMatrix = Value; }
  // Absolute data are computed when asked for: nothing to invalidate.
  void RecalcAbsolute() {}
  void RecalcUpdateRect() {}
  // Fires OnResize.
  virtual void Resize();
  // Fire OnMouseDown, OnMouseMove, OnMouseUp and OnClick.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
  virtual void MouseMove(TShiftState Shift, float X, float Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
  virtual void Click();

private:
  friend class TScene;
  friend KX_FMX_API void SendMouseDown(TControl*, TMouseButton, TShiftState, float, float);
  friend KX_FMX_API void SendMouseMove(TControl*, TShiftState, float, float);
  friend KX_FMX_API void SendMouseUp(TControl*, TMouseButton, TShiftState, float, float);
  friend KX_FMX_API void SendClick(TControl*, float, float);
  void RecalcLocalMatrix();
  // Paints the control and its children with the canvas matrix M.
  void PaintTree(TCanvas* Canvas, const System::TMatrix& M);

  System::TPointF FPosition;
  System::TSizeF FSize;
  System::TPointF FScale{1, 1};
  float FRotationAngle = 0;
  System::TPointF FRotationCenter{0.5f, 0.5f};
  System::TMatrix FLocalMatrix;
  float FOpacity = 1;
  bool FVisible = true;
  bool FEnabled = true;
  bool FLocked = false;
  bool FHitTest = true;
  bool FClipChildren = false;
  System::String FHint;
  System::TCursor FCursor = System::crDefault;
  TAlignLayout FAlign = TAlignLayout::None;
  TAnchors FAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};
  TDragMode FDragMode = TDragMode::dmManual;
  bool FEnableDragHighlight = true;
  bool FClipParent = false;
  bool FShowHint = false;
  bool FParentShowHint = true;
  System::TObjectPtr<TBounds> FMargins{System::New<TBounds>()};
  System::TObjectPtr<TBounds> FPadding{System::New<TBounds>()};
  TCanvas* FPaintCanvas = nullptr;
  bool FInPaintTo = false;
  int FRepaintCount = 0;
  int FUpdating = 0;
  int FUpdateEffectsCount = 0;
  System::TNotifyEvent FOnClick;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  System::TNotifyEvent FOnResize;
  System::TNotifyEvent FOnPaint;
};

// A control that only holds others.
class KX_FMX_API TLayout : public TControl {
  KX_CLASS_REF(TLayout, TControl, System::TComponentClassRef)
public:
  explicit TLayout(System::TComponent* AOwner) : TControl(AOwner) {}
};

class TCustomAction;

// Builds the parts of one style into Resource, the style's root: each part
// is a new object (owned by nobody, freed with its parent) whose StyleName
// is the name by which the styled control finds it.
using TStyleBuilder = std::function<void(TFmxObject* Resource)>;

// The styles of a form, by name (compared without regard to case): a scene
// whose StyleBook it is builds its styled controls' styles from it.
class KX_FMX_API TStyleBook : public TFmxObject {
  KX_CLASS_REF(TStyleBook, TFmxObject, System::TComponentClassRef)
public:
  explicit TStyleBook(System::TComponent* AOwner) : TFmxObject(AOwner) {}
  // Adds the style, or replaces the builder of a style of that name;
  // controls that already applied it keep their parts.
  void AddStyle(const System::String& StyleName, TStyleBuilder Builder);
  // The builder of that style, or null.
  const TStyleBuilder* FindStyle(System::StringView StyleName) const;

private:
  std::vector<std::pair<System::String, TStyleBuilder>> FStyles;
};

// A control that takes its look from a style: the style named StyleLookup
// in its scene's style book, built once, on first need, into a resource
// that becomes a child of the control and holds the named parts. The
// parts are real controls: a test reaches them by name and edits them, and
// their events reach the handlers bound to them. A control outside a scene,
// or whose style the scene's book lacks, has no parts.
//
// A control can be bound to an action: it then takes the action's Enabled,
// Visible and Hint (and, in descendants, its text or checked state) now and
// whenever they change, and a click executes the action unless the control
// has an OnClick of its own. Freeing either side unbinds the other.
class KX_FMX_API TStyledControl : public TControl {
  KX_CLASS_REF(TStyledControl, TControl, System::TComponentClassRef)
public:
  explicit TStyledControl(System::TComponent* AOwner) : TControl(AOwner) {}
  ~TStyledControl() override;
  // Unbinds the action before the children go.
  void BeforeDestruction() override;

  const System::String& GetStyleLookup() const { return FStyleLookup; }
  // A change frees the parts built from the former style.
  void SetStyleLookup(const System::String& Value);
  // Builds the style when it is not built yet and can be found; whether the
  // control has a style now.
  bool ApplyStyleLookup();
  // Frees the parts, so that the next need builds the style again.
  void NeedStyleLookup();
  // The root of the built style, or null.
  TFmxObject* GetResourceLink() const;
  // The part of that StyleName (without regard to case) below the style's
  // root, searched depth first, applying the style first; null when none.
  TFmxObject* FindStyleResource(System::StringView AStyleLookup);

  // The style data: "name" stands for the part's own value (its Data),
  // "name.Prop" and "name.Sub.Prop" for a published property reached
  // through published object properties ("scale.Items.Text"), or for a
  // notify event of the part ("width.OnChange"). A name that no part bears,
  // or a property the part lacks, reads as nothing and ignores a value; a
  // value of the wrong kind for its property raises EInvalidCast.
  TValue GetStylesData(System::StringView Index);
  void SetStylesData(System::StringView Index, const TValue& Value);

  TCustomAction* GetAction() const { return FAction; }
  // Binds the control to Value (null unbinds) and takes its state.
  void SetAction(TCustomAction* Value);

  // "OnClick" by name.
  bool GetNotifyEvent(System::StringView Name, System::TNotifyEvent& Value) const override;
  bool SetNotifyEvent(System::StringView Name, System::TNotifyEvent Value) override;

protected:
  // Takes the bound action's state: Enabled, Visible and Hint here.
  virtual void ActionChange(TCustomAction* Sender);
  // OnClick when set, else the bound action's Execute.
  void Click() override;

private:
  friend class TCustomAction;
  System::String FStyleLookup;
  std::unique_ptr<TFmxObjectGuard> FResource;
  TCustomAction* FAction = nullptr;
};

// A styled control with a text (set in code, it fires nothing). Its Data is
// its text; a bound action gives it its Text.
class KX_FMX_API TTextControl : public TStyledControl {
  KX_CLASS_REF(TTextControl, TStyledControl, System::TComponentClassRef)
public:
  explicit TTextControl(System::TComponent* AOwner) : TStyledControl(AOwner) {}
  const System::String& GetText() const { return FText; }
  virtual void SetText(const System::String& Value) { FText = Value; }
  TValue GetData() const override { return FText; }
  // A string becomes the text; other values are ignored.
  void SetData(const TValue& Value) override;

  // Published: Text.
  static void DeclarePublished(System::TPublished<TTextControl>& p);

protected:
  void ActionChange(TCustomAction* Sender) override;

private:
  System::String FText;
};

// The mouse as the scene delivers it: the control's handler with a point in
// its local coordinates; nothing for a null or disabled control. SendClick
// is a press, a release and a click of the left button at the point; the
// steps after a handler that freed the control are left out.
KX_FMX_API void SendMouseDown(TControl* Control, TMouseButton Button, TShiftState Shift, float X, float Y);
KX_FMX_API void SendMouseMove(TControl* Control, TShiftState Shift, float X, float Y);
KX_FMX_API void SendMouseUp(TControl* Control, TMouseButton Button, TShiftState Shift, float X, float Y);
KX_FMX_API void SendClick(TControl* Control, float X, float Y);

// The classes that FMX streams create by name: registering a class again
// does nothing; GetFmxClass answers null for a name (compared without
// regard to case) that no registered class bears.
KX_FMX_API void RegisterFmxClasses(std::initializer_list<System::TComponentClass> Classes);
KX_FMX_API void UnRegisterFmxClasses(std::initializer_list<System::TComponentClass> Classes);
KX_FMX_API System::TComponentClass GetFmxClass(System::StringView ClassName);

}  // namespace Fmx
