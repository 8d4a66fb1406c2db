// Section of KxSVG.h: the table of presentation properties.
//
// One row per presentation property, in the order a graphic element writes
// them. The keyword properties (those whose value is one of a set of
// keywords, held in one field of the element) are described whole by their
// row: the field, the default, the effective getter and the setter, the
// parser and the keyword written. Construction's and Clear's defaults, the
// cascade, saving and copying read those rows, so a keyword property is
// added in one place. The other properties (paints, font, lengths, dashes,
// references) are handled by hand on each road; their rows give the order in
// which they are written.
//
// The table is made per build: ordinals, defaults and parsers are the
// build's own.
#pragma once

#include <cstdint>
#include <span>

#include "platform/rtl/System.TypInfo.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

class TSVGGraphicElement;

// How the roads of the graphic element treat a property.
enum class TSVGPropertyHandling : uint8_t {
  // Described whole by its row.
  phKeyword,
  // Written, read and copied by hand (paints, font, lengths, dashes,
  // references, opacity, colour); the row gives its place in the order.
  phByHand,
  // Not the graphic element's: the shorthands (font, marker) and the
  // properties of gradient stops and filter primitives.
  phElsewhere,
};

// One row of the table. Values go through the row as ordinals (of the
// enumeration, of Boolean, or the integer itself for the cursor); every
// function of a keyword row is set, but Keyword and PublishedName may be
// null.
struct TSVGPresentationProperty {
  TSVGStyleProperty Property;
  TSVGPropertyHandling Handling;

  // --- Keyword rows -----------------------------------------------------
  // The value after construction and Clear.
  int32_t Default = 0;
  // The element's own value (the field, no inheritance).
  int32_t (*Field)(const TSVGGraphicElement& Element) = nullptr;
  void (*SetField)(TSVGGraphicElement& Element, int32_t Value) = nullptr;
  // The effective value (the inheriting getter) and the setter with its
  // rule (store, leave the inherit set, signal the change).
  int32_t (*Get)(TSVGGraphicElement& Element) = nullptr;
  void (*Set)(TSVGGraphicElement& Element, int32_t Value) = nullptr;
  // The property's parser, with the inherit convention.
  int32_t (*Parse)(System::StringView Text, int32_t Current, bool& IsInherit) = nullptr;
  // The text written for a value; null where the writer has a rule of its
  // own (display: only "none").
  const char16_t* (*Keyword)(int32_t Value) = nullptr;

  // --- The published property carrying the value in streams ---------------
  // Its name; null when another row's property carries the value (display
  // and visibility are both the one Visible).
  const char16_t* PublishedName = nullptr;
  // The identifiers of its type (an enumeration or Boolean); null for an
  // integer (the cursor).
  const System::TEnumInfo& (*PublishedType)() = nullptr;
  // A stream writes the element's own value unless it is Default or the
  // element inherits the property: what it leaves out reads back as it was.
};

// Every presentation property but ipNone, once each, in the order a graphic
// element writes them.
KX_SVG_API std::span<const TSVGPresentationProperty> SVGPresentationProperties();
// The keyword rows alone, in the same order (visibility before display, so
// that display, applied last, decides the flag both write).
KX_SVG_API std::span<const TSVGPresentationProperty* const> SVGKeywordProperties();
// The row of a property; null for ipNone.
KX_SVG_API const TSVGPresentationProperty* SVGPresentationPropertyOf(TSVGStyleProperty Property);

}  // namespace KX_SVG_NAMESPACE
