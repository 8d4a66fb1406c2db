// The control layer of the FMX substitute.
#include "platform/fmx/FMX.Controls.h"

#include <algorithm>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

void TFmxObject::BeforeDestruction() {
  // Each child leaves this list as it goes.
  while (!FChildren.empty()) System::Free(FChildren.back());
  SetParent(nullptr);
  System::TComponent::BeforeDestruction();
}

void TFmxObject::SetParent(TFmxObject* Value) {
  if (Value == FParent) return;
  for (TFmxObject* p = Value; p; p = p->FParent)
    if (p == this) throw System::EInvalidOperation(u"An object cannot be its own parent or lie below itself");
  if (FParent) {
    auto& siblings = FParent->FChildren;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  FParent = Value;
  if (Value) Value->FChildren.push_back(this);
}

TFmxObject* TFmxObject::GetChild(int Index) const {
  if (Index < 0 || Index >= GetChildrenCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FChildren[std::size_t(Index)];
}

void TControl::SetBoundsRect(const System::TRectF& Value) {
  FBounds = System::TRectF(Value.Left, Value.Top, Value.Left + std::max(Value.Width(), 0.0f),
                           Value.Top + std::max(Value.Height(), 0.0f));
}

void TControl::DeclarePublished(System::TPublished<TControl>& p) {
  p.Property(u"Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
  p.Property(u"Locked", &TControl::GetLocked, &TControl::SetLocked).Default(false);
  p.Property(u"Hint", &TControl::GetHint, &TControl::SetHint);
}

}  // namespace Fmx
