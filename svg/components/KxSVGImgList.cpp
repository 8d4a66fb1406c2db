/*
 * Keeps each item's watches in an intrusive singly linked list whose head lives in the item: a new
 * watch is pushed at the head, its destructor unlinks it, and Release detaches all of them so that
 * Get returns null. The rest are small helpers for an item's document: loading text, the aspect
 * ratio, copying a source, and stream reading and writing.
 */
#include <algorithm>
#include <utility>

#include "common/KxCommon/FilerHelper.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/components/KxSVGImgList.Internal.h"
#include "svg/core/KxSVG/Document.h"

namespace KX_SVG_NAMESPACE {

// A null item leaves the watch unlinked, so Get is null and the destructor does nothing.
TItemWatch::TItemWatch(TSVGCollectionItem* Item, TItemWatch*& Watches)
    : FItem(Item), FWatches(Item ? &Watches : nullptr), FNext(Item ? Watches : nullptr) {
  if (Item) Watches = this;
}

TItemWatch::~TItemWatch() {
  // A released watch no longer has a list head to walk.
  if (!FItem) return;
  // Walking pointers to links unlinks the head and inner watches in the same step.
  for (TItemWatch** link = FWatches; *link; link = &(*link)->FNext)
    if (*link == this) {
      *link = FNext;
      return;
    }
}

bool IsBeingMade(const std::vector<const TItemWatch*>& Making, const TSVGCollectionItem* Item) {
  // Both items are here: the watch of a gone one gives null.
  return std::any_of(Making.begin(), Making.end(), [Item](const TItemWatch* w) { return w->Get() == Item; });
}

void TItemWatch::Release(TItemWatch*& Watches) {
  // The head is cleared first and each FNext is nulled, so no released watch still points into the
  // chain.
  for (TItemWatch* watch = std::exchange(Watches, nullptr); watch; watch = std::exchange(watch->FNext, nullptr)) {
    watch->FItem = nullptr;
    watch->FWatches = nullptr;
  }
}

void LoadItemText(TSVGDocument* SVG, const System::String& Text) {
  if (Text.empty())
    SVG->Clear();
  else
    SVG->LoadFromText(Text);
}

void SetItemProportional(TSVGDocument* SVG, bool Proportional) {
  SVG->GetDefaultAspectRatio()->SetAlign(Proportional ? TSVGAlign::saXMidYMid : TSVGAlign::saNone);
}

bool FollowDefaultAspectRatio(TSVGDocument* SVG) {
  TSVGPreserveAspectRatio* own = SVG->GetAspectRatio();
  const TSVGAlign align = SVG->GetDefaultAspectRatio()->GetAlign();
  if (own->GetAlign() == align) return false;
  own->SetAlign(align);
  return true;
}

void AssignItemSource(System::TStringList* Lines, TSVGDocument* SVG, System::TStringList* FromLines,
                      TSVGDocument* FromSVG, bool FromBinary) {
  // Binary without lines: the document is copied directly and the lines are emptied; any text wins
  // otherwise.
  if (FromBinary && FromLines->Count() == 0) {
    Lines->Clear();
    SVG->Assign(FromSVG);
  } else {
    Lines->Assign(FromLines);
  }
}

void ReadItemSVG(System::TReader* Reader, TSVGDocument* SVG) {
  // The handler is restored by the scope exit even when the read raises.
  System::TNotifyEvent handler = SVG->GetOnChange();
  SVG->SetOnChange(nullptr);
  System::TScopeExit restore([SVG, &handler] { SVG->SetOnChange(std::move(handler)); });
  Kx::TReaderHelper::ReadPersistent(Reader, SVG);
}

void WriteItemSVG(System::TWriter* Writer, TSVGDocument* SVG) { Kx::TWriterHelper::WritePersistent(Writer, SVG); }

}  // namespace KX_SVG_NAMESPACE
