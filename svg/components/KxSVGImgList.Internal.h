// What both builds' image list items share (the components' own, not
// installed): how an item's document follows its text, its Proportional
// setting and its binary form in component streams.
#pragma once

#include <vector>

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

class TSVGDocument;
class TSVGCollectionItem;

// Watches an item while a list makes its picture: code that the making runs
// (a hook, a drawing event, a change handler) may free the item or take it
// out of its collection. The item then lets go of every watch (Release), so
// Get gives null and the list never touches it again. Watches of one item
// are linked from the item's own list head.
class TItemWatch {
public:
  TItemWatch(TSVGCollectionItem* Item, TItemWatch*& Watches);
  ~TItemWatch();
  TItemWatch(const TItemWatch&) = delete;
  TItemWatch& operator=(const TItemWatch&) = delete;

  // The item; null once it has gone.
  TSVGCollectionItem* Get() const { return FItem; }
  // Called by the item as it leaves its collection or is freed.
  static void Release(TItemWatch*& Watches);

private:
  TSVGCollectionItem* FItem;
  TItemWatch** FWatches;  // the item's list head, while the item is here
  TItemWatch* FNext;
};

// Whether one of Making (the pictures a list is making) is Item's, which
// the list then makes again rather than in a nested making.
bool IsBeingMade(const std::vector<const TItemWatch*>& Making, const TSVGCollectionItem* Item);

// How many times one making makes a picture again after a change reported
// meanwhile: code that changes the item at every drawing would otherwise
// never let it end. The picture made last then stands.
inline constexpr int MaxPictureRemakes = 3;

// Loads Text into SVG; an empty text is no document: it clears the one
// there was, as parsing it would only raise.
void LoadItemText(TSVGDocument* SVG, const System::String& Text);

// Proportional keeps the aspect ratio (centred) by default, its absence
// stretches.
void SetItemProportional(TSVGDocument* SVG, bool Proportional);

// Makes the document's own aspect ratio follow its default one (the item's
// Proportional). True when it had to change it: that change comes back
// through the document's change handler, which then tells the list.
bool FollowDefaultAspectRatio(TSVGDocument* SVG);

// Copies the source of an item into Lines and SVG: the source's document
// when it is embedded as binary data without text, else its text (which
// loads the document).
void AssignItemSource(System::TStringList* Lines, TSVGDocument* SVG, System::TStringList* FromLines,
                      TSVGDocument* FromSVG, bool FromBinary);

// The document as binary data in a component stream; reading it does not
// tell the document's change handler.
void ReadItemSVG(System::TReader* Reader, TSVGDocument* SVG);
void WriteItemSVG(System::TWriter* Writer, TSVGDocument* SVG);

}  // namespace KX_SVG_NAMESPACE
