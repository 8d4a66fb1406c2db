// What both builds' image list items share (the components' own, not
// installed): how an item's document follows its text, its Proportional
// setting and its binary form in component streams.
#pragma once

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

class TSVGDocument;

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
