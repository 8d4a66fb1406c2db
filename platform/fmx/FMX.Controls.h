// The control layer of the FMX substitute, as far as generated controls
// need it: objects in a parent-child tree, and controls with float bounds,
// visibility, a lock against designer edits, a hint, a cursor and an object
// tag. Nothing is painted or laid out.
//
// Ownership: a parent frees its children when it is freed (before the
// components it owns), whoever owns them; a child that is freed first
// leaves its parent. Owner and parent may differ.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.UITypes.h"

namespace Fmx {

class KX_FMX_API TFmxObject : public System::TComponent {
  KX_CLASS_REF(TFmxObject, System::TComponent, System::TComponentClassRef)
public:
  explicit TFmxObject(System::TComponent* AOwner) : System::TComponent(AOwner) {}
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

  // Stored only: an object and a number free for the application.
  System::TObject* GetTagObject() const { return FTagObject; }
  void SetTagObject(System::TObject* Value) { FTagObject = Value; }
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

private:
  TFmxObject* FParent = nullptr;
  std::vector<TFmxObject*> FChildren;
  System::TObject* FTagObject = nullptr;
  intptr_t FTag = 0;
};

class KX_FMX_API TControl : public TFmxObject {
  KX_CLASS_REF(TControl, TFmxObject, System::TComponentClassRef)
public:
  explicit TControl(System::TComponent* AOwner) : TFmxObject(AOwner) {}

  // The bounds in the parent's coordinates (negative sizes count as 0).
  System::TRectF GetBoundsRect() const { return FBounds; }
  void SetBoundsRect(const System::TRectF& Value);
  float GetWidth() const { return FBounds.Width(); }
  float GetHeight() const { return FBounds.Height(); }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // A locked control cannot be moved or selected in a designer.
  bool GetLocked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  const System::String& GetHint() const { return FHint; }
  void SetHint(const System::String& Value) { FHint = Value; }
  System::TCursor GetCursor() const { return FCursor; }
  void SetCursor(System::TCursor Value) { FCursor = Value; }

  // Published: Visible, Locked, Hint.
  static void DeclarePublished(System::TPublished<TControl>& p);

private:
  System::TRectF FBounds;
  bool FVisible = true;
  bool FLocked = false;
  System::String FHint;
  System::TCursor FCursor = System::crDefault;
};

}  // namespace Fmx
