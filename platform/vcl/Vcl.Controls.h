// The control layer of the VCL substitute, without a screen.
//
// Controls form a tree: a windowed control (TWinControl) holds child
// controls, graphic (non-windowed) ones first and windowed ones after them,
// each group in z-order from the bottom; this is the order of Controls. A
// windowed control's window is a record of Winapi (style and extended style
// words) created when its Handle is first asked for.
//
// Messages go through Perform to WndProc and a small dispatcher that calls
// one virtual handler per message the controls handle (WM_ERASEBKGND,
// WM_NCHITTEST, CM_HITTEST, CM_COLORCHANGED, WM_SETREDRAW); any other message reaches
// DefaultHandler. Screen coordinates are those of the top-level control's
// parent surface: a control's client origin is the sum of its and its
// ancestors' Left and Top.
//
// Invalidate marks a control dirty and counts the call; nothing paints until
// PaintTo or Repaint. PaintTo paints a control and its children into a
// bitmap: each control paints into a bitmap of its own size that starts as
// a copy of the pixels beneath it, whose canvas handle (a GDI+ graphics) is
// what the control's Canvas hands out while it paints; the result is copied
// back at (Left, Top) of the parent's bitmap. So a control that paints
// nothing, or paints with transparency, shows what lies beneath it.
//
// Mouse input: SendMouseDown, SendMouseMove and SendMouseUp find the control
// under a point of a top-level control as the system would (windows from
// the top down through WM_NCHITTEST, where HTTRANSPARENT passes the point on
// to what lies beneath; then the graphic controls of the window found, from
// the top down, through CM_HITTEST) and call its MouseDown, MouseMove or
// MouseUp with the point in its own coordinates.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.UITypes.h"
#include "platform/vcl/Vcl.Graphics.h"
#include "platform/win/Winapi.Messages.h"
#include "platform/win/Winapi.Windows.h"

namespace Vcl {

// The control messages of the VCL.
inline constexpr Winapi::UINT CM_BASE = 0xB000;
inline constexpr Winapi::UINT CM_HITTEST = CM_BASE + 10;
// Sent by SetColor after the colour changed.
inline constexpr Winapi::UINT CM_COLORCHANGED = CM_BASE + 14;

// CM_HITTEST: a point in the control's client coordinates; Result nonzero
// when the control takes the mouse there.
struct TCMHitTest {
  Winapi::UINT Msg = CM_HITTEST;
  int16_t XPos = 0;
  int16_t YPos = 0;
  Winapi::LRESULT Result = 0;
};

enum class TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csClickEvents,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csReplicatable,
  csParentBackground
};
using TControlStyle = System::TSet<TControlStyleItem, 32>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = System::TSet<TShiftStateItem, 16>;

using TMouseEvent =
    std::function<void(System::TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(System::TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

class TControl;
class TWinControl;

// The canvas of a control. While the control paints, its handle is the
// context of the bitmap painted into; at any other time it is a context of
// its own over a one-pixel bitmap, so measuring and hit testing through the
// canvas work between paints as they do on a screen.
class KX_VCL_API TControlCanvas : public TCanvas {
  KX_CLASS(TControlCanvas, TCanvas)
public:
  explicit TControlCanvas(TControl* AControl) : FControl(AControl) {}
  ~TControlCanvas() override;
  TControl* GetControl() const { return FControl; }
  // Whether the handle is that of a bitmap being painted.
  bool IsPainting() const { return FPainting; }
  // Used by the paint cycle: the context to paint into, then null.
  void BeginPaint(Winapi::HDC DC);
  void EndPaint();

protected:
  void CreateHandle() override;

private:
  void FreeScratch();
  TControl* FControl;
  bool FPainting = false;
  GdiPlus::GpBitmap* FScratchBitmap = nullptr;
  GdiPlus::GpGraphics* FScratchGraphics = nullptr;
};

// Extended window creation parameters of a windowed control.
struct TCreateParams {
  Winapi::LONG_PTR Style = 0;
  Winapi::LONG_PTR ExStyle = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  Winapi::HWND WndParent = nullptr;
};

class KX_VCL_API TControl : public System::TComponent {
  KX_CLASS_REF(TControl, System::TComponent, System::TComponentClassRef)
public:
  explicit TControl(System::TComponent* AOwner);
  ~TControl() override;

  TWinControl* GetParent() const { return FParent; }
  // Moves the control into AParent's Controls (on top of its group), or out
  // of any parent. Raises EInvalidOperation when AParent is the control
  // itself or one of its descendants.
  virtual void SetParent(TWinControl* AParent);

  int32_t GetLeft() const { return FLeft; }
  int32_t GetTop() const { return FTop; }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Stores the bounds (negative sizes count as 0), invalidates, and calls
  // Resize when the size changed.
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  System::TRect GetBoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  void SetBoundsRect(const System::TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual System::TRect GetClientRect() const { return {0, 0, FWidth, FHeight}; }
  int32_t GetClientWidth() const { return GetClientRect().Width(); }
  int32_t GetClientHeight() const { return GetClientRect().Height(); }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TColor GetColor() const { return FColor; }
  // Stores a different colour and sends CM_COLORCHANGED.
  void SetColor(TColor Value);
  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(const TControlStyle& Value) { FControlStyle = Value; }
  // Stored only: the mouse pointer shown over the control, the hint text
  // and a number free for the application.
  System::TCursor GetCursor() const { return FCursor; }
  void SetCursor(System::TCursor Value) { FCursor = Value; }
  const System::String& GetHint() const { return FHint; }
  void SetHint(const System::String& Value) { FHint = Value; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  // Marks the control dirty and counts the call.
  virtual void Invalidate();
  bool GetInvalidated() const { return FInvalidated; }
  int GetInvalidateCount() const { return FInvalidateCount; }
  // How often the control has painted; painting clears the dirty mark.
  int GetPaintCount() const { return FPaintCount; }
  // Paints now when the top-level control has a surface (TWinControl::
  // SetSurface): the whole tree is painted again into it. Counted either way.
  virtual void Repaint();
  int GetRepaintCount() const { return FRepaintCount; }

  // Sends a message through WndProc and returns its result.
  Winapi::LRESULT Perform(Winapi::UINT Msg, Winapi::WPARAM WParam, Winapi::LPARAM LParam);

  System::TPoint GetClientOrigin() const;
  System::TPoint ClientToScreen(const System::TPoint& P) const;
  System::TPoint ScreenToClient(const System::TPoint& P) const;
  // The top-level control: the last ancestor (the control itself without parent).
  TControl* GetTopLevel();

  // Paints the control (and its children) into Target with its top-left
  // corner at (X, Y), as described above. An invisible or empty control
  // paints nothing.
  void PaintTo(TBitmap* Target, int32_t X, int32_t Y);

  const TMouseEvent& GetOnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& GetOnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const TMouseEvent& GetOnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const System::TNotifyEvent& GetOnResize() const { return FOnResize; }
  void SetOnResize(System::TNotifyEvent Value) { FOnResize = std::move(Value); }

  // Published: Visible.
  static void DeclarePublished(System::TPublished<TControl>& p);

protected:
  // Fires OnResize.
  virtual void Resize();
  // Fire the mouse events.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  virtual void WndProc(Winapi::TMessage& Message);
  // Calls the handler of the message, or DefaultHandler.
  virtual void Dispatch(Winapi::TMessage& Message);
  // Result 0.
  virtual void DefaultHandler(Winapi::TMessage& Message);
  // Base handlers: erase nothing (Result 0); HTCLIENT; HTCLIENT.
  virtual void WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message);
  virtual void WMNCHitTest(Winapi::TWMNCHitTest& Message);
  virtual void CMHitTest(TCMHitTest& Message);
  // Invalidates.
  virtual void CMColorChanged(Winapi::TMessage& Message);

  // Paints the control into Surface, a bitmap of its size. The base paints
  // nothing but counts the paint.
  virtual void PaintSurface(TBitmap* Surface);
  // Counts a paint and clears the dirty mark.
  void MarkPainted();

private:
  friend class TWinControl;
  friend TControl* SendMouseDown(TControl*, TMouseButton, TShiftState, const System::TPoint&);
  friend TControl* SendMouseMove(TControl*, TShiftState, const System::TPoint&);
  friend TControl* SendMouseUp(TControl*, TMouseButton, TShiftState, const System::TPoint&);
  friend class TControlGuard;

  TWinControl* FParent = nullptr;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  TControlStyle FControlStyle;
  System::TCursor FCursor = System::crDefault;
  System::String FHint;
  intptr_t FTag = 0;
  bool FInvalidated = false;
  int FInvalidateCount = 0;
  int FPaintCount = 0;
  int FRepaintCount = 0;
  class TControlGuard* FGuards = nullptr;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  System::TNotifyEvent FOnResize;
};

// Tells whether a control was freed while the guard lived, so that a paint
// or mouse cycle does not touch a control that a handler freed.
class KX_VCL_API TControlGuard {
public:
  explicit TControlGuard(TControl* AControl);
  ~TControlGuard();
  TControlGuard(const TControlGuard&) = delete;
  TControlGuard& operator=(const TControlGuard&) = delete;
  bool Destroyed() const { return FControl == nullptr; }

private:
  friend class TControl;
  TControl* FControl;
  TControlGuard* FNext;
};

// A control without a window that paints on its parent's surface.
class KX_VCL_API TGraphicControl : public TControl {
  KX_CLASS_REF(TGraphicControl, TControl, System::TComponentClassRef)
public:
  explicit TGraphicControl(System::TComponent* AOwner);
  ~TGraphicControl() override;
  TControlCanvas* GetCanvas() const { return FCanvas; }

protected:
  // Paints on Canvas; nothing here.
  virtual void Paint() {}
  void PaintSurface(TBitmap* Surface) override;

private:
  TControlCanvas* FCanvas;
};

// A control with a window and child controls.
class KX_VCL_API TWinControl : public TControl {
  KX_CLASS_REF(TWinControl, TControl, System::TComponentClassRef)
public:
  explicit TWinControl(System::TComponent* AOwner);
  // Frees every child control (owned by this control or not), then the window.
  ~TWinControl() override;

  int GetControlCount() const { return int(FControls.size() + FWinControls.size()); }
  // Graphic controls first, then windowed ones; raises EListError outside.
  TControl* GetControl(int Index) const;
  // Whether Control is this control or lies below it.
  bool ContainsControl(const TControl* Control) const;

  // Adds the control on top of its group; SetParent calls these.
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);

  // The window, created (with the parent's first) when needed.
  Winapi::HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { GetHandle(); }

  // False between Perform(WM_SETREDRAW, 0, 0) and Perform(WM_SETREDRAW, 1, 0).
  bool GetRedrawEnabled() const { return FRedrawEnabled; }
  // How often WM_SETREDRAW switched redrawing off and on again.
  int GetRedrawOffCount() const { return FRedrawOffCount; }
  int GetRedrawOnCount() const { return FRedrawOnCount; }

  // The bitmap Repaint paints into when this is the top-level control; not
  // owned, null for none.
  TBitmap* GetSurface() const { return FSurface; }
  void SetSurface(TBitmap* Value) { FSurface = Value; }

protected:
  // WS_CHILD and WS_CLIPSIBLINGS (WS_CLIPCHILDREN too when the control
  // accepts controls), the bounds and the parent's window.
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateHandle();
  // Destroys the windows of the children, then this one's.
  virtual void DestroyHandle();

  void Dispatch(Winapi::TMessage& Message) override;
  // Fills the client area with Color (unless clNone); Result 1.
  void WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) override;
  virtual void WMSetRedraw(Winapi::TMessage& Message);

  // Erases (WM_ERASEBKGND), paints the window (PaintWindow), then the
  // graphic children and the windowed ones, from the bottom up.
  void PaintSurface(TBitmap* Surface) override;
  // Paints the window's own content; nothing here.
  virtual void PaintWindow(TBitmap* Surface, Winapi::HDC DC);

private:
  friend class TControl;
  struct TCursor {
    int Next;
    TCursor* Link;
  };
  void PaintChildren(TBitmap* Surface);
  // Every cursor of a walk over Controls skips or keeps the index it moved past.
  void ShiftCursors(int Index, int Delta);

  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FWinControls;
  Winapi::HWND FHandle = nullptr;
  bool FRedrawEnabled = true;
  int FRedrawOffCount = 0;
  int FRedrawOnCount = 0;
  TBitmap* FSurface = nullptr;
  TCursor* FCursors = nullptr;
};

// A windowed control with a canvas.
class KX_VCL_API TCustomControl : public TWinControl {
  KX_CLASS_REF(TCustomControl, TWinControl, System::TComponentClassRef)
public:
  explicit TCustomControl(System::TComponent* AOwner);
  ~TCustomControl() override;
  TControlCanvas* GetCanvas() const { return FCanvas; }

protected:
  virtual void Paint() {}
  void PaintWindow(TBitmap* Surface, Winapi::HDC DC) override;

private:
  TControlCanvas* FCanvas;
};

// The control that takes the mouse at P (client coordinates of Root's
// top-level control), and P in that control's coordinates; null when P lies
// outside Root.
KX_VCL_API TControl* FindControlAtPoint(TControl* Root, const System::TPoint& P, System::TPoint& Local);
// Each calls the handler of the control found and returns that control
// (which the handler may have freed: compare the pointer, do not use it).
KX_VCL_API TControl* SendMouseDown(TControl* Root, TMouseButton Button, TShiftState Shift, const System::TPoint& P);
KX_VCL_API TControl* SendMouseMove(TControl* Root, TShiftState Shift, const System::TPoint& P);
KX_VCL_API TControl* SendMouseUp(TControl* Root, TMouseButton Button, TShiftState Shift, const System::TPoint& P);

}  // namespace Vcl
