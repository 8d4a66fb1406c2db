// The table of presentation properties (see PropertyTable.h). The roads
// that read its keyword rows are the graphic element's: the defaults
// (Presentation.cpp), the cascade (Cascade.cpp), saving (Save.cpp) and
// copying (Tree.cpp).
#include "svg/core/KxSVG/PropertyTable.h"

#include <array>
#include <cstddef>
#include <type_traits>

#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Properties.h"

namespace KX_SVG_NAMESPACE {

using P = TSVGStyleProperty;
using H = TSVGPropertyHandling;

// The row makers, with the element's fields at hand.
struct TSVGPresentationRows {
  using G = TSVGGraphicElement;
  using TRow = TSVGPresentationProperty;

  // A field of the element holding a value of E (a packed enumeration, a
  // Boolean or the cursor).
  template <class E, auto Member>
  static int32_t Field(const G& Element) {
    // Stores every value as an int32_t: the member is read as E and then widened, so one
    // function-pointer signature can serve all value types in a row. For a bool field, true
    // becomes 1.
    return int32_t(E(Element.*Member));
  }
  // Writes the member directly and skips the element's setter. Use Set instead when the setter's
  // side effects are wanted.
  template <class E, auto Member>
  static void SetField(G& Element, int32_t Value) {
    Element.*Member = E(Value);
  }
  // Reads through the element's getter rather than the field, so whatever the getter computes is
  // what the caller sees.
  template <class E, auto Getter>
  static int32_t Get(G& Element) {
    return int32_t((Element.*Getter)());
  }
  // Narrows the stored int32_t back to E before calling the setter, so Value must be a valid E.
  // For example, 0 or 1 for a bool row.
  template <class E, auto Setter>
  static void Set(G& Element, int32_t Value) {
    (Element.*Setter)(E(Value));
  }
  // The current value is passed in, converted to E, and the parser's E result is widened back.
  // IsInherit is the parser's out flag for an inherit keyword.
  template <class E, auto Parser>
  static int32_t Parse(System::StringView Text, int32_t Current, bool& IsInherit) {
    return int32_t(Parser(Text, E(Current), IsInherit));
  }
  // Names is indexed with the value converted back to E, so each keyword table must have an entry
  // for every value the field can hold.
  template <class E, const auto& Names>
  static const char16_t* Keyword(int32_t Value) {
    return Names[E(Value)];
  }
  // The cursor is not indexed directly. It is first mapped through GetSVGCursor, and that result
  // indexes SVGCursorNames.
  static const char16_t* CursorKeyword(int32_t Value) { return SVGCursorNames[GetSVGCursor(System::TCursor(Value))]; }
  // Gives the type-information accessor for a published row: BooleanInfo for bool, EnumInfoOf for
  // enumerations, and null for any other type.
  template <class E>
  static constexpr auto TypeOf() -> const System::TEnumInfo& (*)() {
    if constexpr (std::is_same_v<E, bool>)
      return &System::BooleanInfo;
    else if constexpr (std::is_enum_v<E>)
      return &System::EnumInfoOf<E>;
    else
      return nullptr;
  }
  // A keyword row: the value type E, the element's field, getter, setter
  // and the parser of the property.
  template <class E, auto Member, auto Getter, auto Setter, auto Parser>
  static constexpr TRow Row(P Property, E Default, const char16_t* (*Keyword)(int32_t), const char16_t* Published) {
    // Default is stored widened like the field values. A row published as nullptr also gets no
    // type information, because TypeOf is not called for it.
    return {Property,
            H::phKeyword,
            int32_t(Default),
            &Field<E, Member>,
            &SetField<E, Member>,
            &Get<E, Getter>,
            &Set<E, Setter>,
            &Parse<E, Parser>,
            Keyword,
            Published,
            Published ? TypeOf<E>() : nullptr};
  }
  // A row of the keyword table Names, written as its keyword.
  template <class E, const auto& Names, auto Member, auto Getter, auto Setter, auto Parser>
  static constexpr TRow Named(P Property, E Default, const char16_t* Published) {
    // Same as Row, but the keyword function is generated from the Names table instead of being
    // passed in.
    return Row<E, Member, Getter, Setter, Parser>(Property, Default, &Keyword<E, Names>, Published);
  }
  // Only the property and its handling are given. The remaining members take whatever the
  // aggregate's declaration initializes them to, so callers must check Handling before using the
  // function pointers.
  static constexpr TRow ByHand(P Property) { return {Property, H::phByHand}; }
  // Same shape as ByHand, differing only in the handling tag.
  static constexpr TRow Elsewhere(P Property) { return {Property, H::phElsewhere}; }

  // Every property in the order the element writes them.
  static constexpr auto MakeRows() {
    // std::to_array fixes the array length from this list. The order given here is also the order
    // of SVGKeywordProperties, because that list is filtered from these rows.
    return std::to_array<TRow>({
        Named<bool, SVGVisibility, &G::FVisible, &G::GetVisible, &G::SetVisible, &ParseVisible>(P::ipVisibility, true,
                                                                                                u"Visible"),
        // Display shares the flag of visibility: only "none" is written, by
        // the writer's own rule, and the published Visible carries both.
        Row<bool, &G::FVisible, &G::GetVisible, &G::SetVisible, &ParseDisplay>(P::ipDisplay, true, nullptr, nullptr),
        Named<TSVGAlignmentBaseline, SVGAlignmentBaselines, &G::FAlignmentBaseline, &G::GetAlignmentBaseline,
              &G::SetAlignmentBaseline, &ParseAlignmentBaseline>(P::ipAlignmentBaseline, TSVGAlignmentBaseline::abAuto,
                                                                 u"AlignmentBaseline"),
        ByHand(P::ipBaselineShift),
        Named<TSVGDominantBaseline, SVGDominantBaselines, &G::FDominantBaseline, &G::GetDominantBaseline,
              &G::SetDominantBaseline, &ParseDominantBaseline>(P::ipDominantBaseline, TSVGDominantBaseline::dbAuto,
                                                               u"DominantBaseline"),
        // It carries the rectangle after "new".
        ByHand(P::ipEnableBackground),
        ByHand(P::ipFilter),
        Named<TSVGColorInterpolation, SVGColorInterpolationNames, &G::FColorInterpolation, &G::GetColorInterpolation,
              &G::SetColorInterpolation, &ParseColorInterpolation>(
            P::ipColorInterpolation, TSVGColorInterpolation::sciSRGB, u"ColorInterpolation"),
        Named<TSVGColorRendering, SVGColorRenderingNames, &G::FColorRendering, &G::GetColorRendering,
              &G::SetColorRendering, &ParseColorRendering>(P::ipColorRendering, TSVGColorRendering::clrnAuto,
                                                           u"ColorRendering"),
        Named<TSVGShapeRendering, SVGShapeRenderingNames, &G::FShapeRendering, &G::GetShapeRendering,
              &G::SetShapeRendering, &ParseShapeRendering>(P::ipShapeRendering, TSVGShapeRendering::srnAuto,
                                                           u"ShapeRendering"),
        Named<TSVGTextRendering, SVGTextRenderingNames, &G::FTextRendering, &G::GetTextRendering, &G::SetTextRendering,
              &ParseTextRendering>(P::ipTextRendering, TSVGTextRendering::txrnAuto, u"TextRendering"),
        // Read by the cascade (currentColor) and copied; not written.
        ByHand(P::ipColor),
        ByHand(P::ipKerning),
        ByHand(P::ipLetterSpacing),
        ByHand(P::ipWordSpacing),
        Named<TSVGWritingMode, SVGWritingModes, &G::FWritingMode, &G::GetWritingMode, &G::SetWritingMode,
              &ParseWritingMode>(P::ipWritingMode, TSVGWritingMode::wmLeftRight_TopBottom, u"WritingMode"),
        Named<TSVGGlyphOrientationHorizontal, SVGGlyphOrientationHorizontals, &G::FGlyphOrientationHorizontal,
              &G::GetGlyphOrientationHorizontal, &G::SetGlyphOrientationHorizontal, &ParseGlyphOrientationHorizontal>(
            P::ipGlyphOrientationHorizontal, TSVGGlyphOrientationHorizontal::oh0Deg, u"GlyphOrientationHorizontal"),
        Named<TSVGGlyphOrientationVertical, SVGGlyphOrientationVerticals, &G::FGlyphOrientationVertical,
              &G::GetGlyphOrientationVertical, &G::SetGlyphOrientationVertical, &ParseGlyphOrientationVertical>(
            P::ipGlyphOrientationVertical, TSVGGlyphOrientationVertical::ovAuto, u"GlyphOrientationVertical"),
        Named<TSVGDirection, SVGDirections, &G::FDirection, &G::GetDirection, &G::SetDirection, &ParseDirection>(
            P::ipDirection, TSVGDirection::dirLeftToRight, u"Direction"),
        ByHand(P::ipFill),
        ByHand(P::ipStroke),
        ByHand(P::ipFillOpacity),
        Named<TSVGFillRule, SVGFillRules, &G::FFillRule, &G::GetFillRule, &G::SetFillRule, &ParseFillRule>(
            P::ipFillRule, TSVGFillRule::frNonZero, u"FillRule"),
        ByHand(P::ipStrokeLinecap),
        ByHand(P::ipStrokeMiterLimit),
        ByHand(P::ipStrokeDashOffset),
        ByHand(P::ipStrokeDasharray),
        ByHand(P::ipStrokeLineJoin),
        ByHand(P::ipStrokeWidth),
        ByHand(P::ipStrokeOpacity),
        Named<TSVGVectorEffect, SVGVectorEffects, &G::FVectorEffect, &G::GetVectorEffect, &G::SetVectorEffect,
              &ParseVectorEffect>(P::ipVectorEffect, TSVGVectorEffect::veNone, u"VectorEffect"),
        ByHand(P::ipOpacity),
        ByHand(P::ipFontFamily),
        ByHand(P::ipFontSize),
        ByHand(P::ipFontStyle),
        ByHand(P::ipFontWeight),
        ByHand(P::ipFontVariant),
        Named<TSVGTextAlign, SVGTextAlignNames, &G::FTextAlign, &G::GetTextAlign, &G::SetTextAlign, &ParseTextAnchor>(
            P::ipTextAnchor, TSVGTextAlign::staLeading, u"TextAlign"),
        ByHand(P::ipTextDecoration),
        Row<System::TCursor, &G::FCursor, &G::GetCursor, &G::SetCursor, &ParseCursor>(P::ipCursor, 0, &CursorKeyword,
                                                                                      u"Cursor"),
        Named<TSVGPointerEvents, SVGPointerEvents, &G::FPointerEvents, &G::GetPointerEvents, &G::SetPointerEvents,
              &ParsePointerEvents>(P::ipPointerEvents, TSVGPointerEvents::peVisiblePainted, u"PointerEvents"),
        ByHand(P::ipClipPath),
        Named<TSVGFillRule, SVGFillRules, &G::FClipRule, &G::GetClipRule, &G::SetClipRule, &ParseFillRule>(
            P::ipClipRule, TSVGFillRule::frNonZero, u"ClipRule"),
        ByHand(P::ipClip),
        Named<bool, SVGVisibility, &G::FOverflow, &G::IsOverflow, &G::SetOverflow, &ParseOverflow>(P::ipOverflow, true,
                                                                                                   u"Overflow"),
        ByHand(P::ipMarkerStart),
        ByHand(P::ipMarkerMid),
        ByHand(P::ipMarkerEnd),
        Elsewhere(P::ipFont),
        Elsewhere(P::ipMarker),
        Elsewhere(P::ipFloodColor),
        Elsewhere(P::ipFloodOpacity),
        Elsewhere(P::ipStopColor),
        Elsewhere(P::ipStopOpacity),
    });
  }
};

namespace {

using TRow = TSVGPresentationProperty;

// Built at compile time, so that the index, the duplicate check and the keyword list below can all
// be computed as constants from it.
constexpr auto Rows = TSVGPresentationRows::MakeRows();
// One slot per enumerator of P, including ipNone.
constexpr std::size_t PropertyCount = SVGEnumCount<P>;

// The index of each property's row; -1 for ipNone.
constexpr std::array<int8_t, PropertyCount> Index = [] {
  // int8_t slots limit the table to 127 rows.
  std::array<int8_t, PropertyCount> index{};
  // Pre-filling with -1 leaves ipNone unmapped, because no row names it.
  index.fill(-1);
  // Each row's position is stored under its property's enumerator. For example, ipDisplay is the
  // second row, so its slot holds 1.
  for (std::size_t i = 0; i < Rows.size(); ++i) index[std::size_t(Rows[i].Property)] = int8_t(i);
  return index;
}();

// Whether every property but ipNone has exactly one row.
constexpr bool OneRowEach() {
  // Counts how many rows name each property.
  std::array<int, PropertyCount> seen{};
  for (const TRow& row : Rows) ++seen[std::size_t(row.Property)];
  // ipNone must be named by no rows, and every other property by exactly one. A missing or
  // duplicated row breaks the build through the assertion below, which is also what keeps each
  // Index slot unambiguous.
  for (std::size_t i = 0; i < PropertyCount; ++i)
    if (seen[i] != (P(i) == P::ipNone ? 0 : 1)) return false;
  return true;
}
// Adding an enumerator to P therefore requires adding its row here.
static_assert(OneRowEach(), "every presentation property has one row");

// A bool comparison adds 1 for each keyword row and 0 for any other, so this count sizes the array
// below exactly.
constexpr std::size_t KeywordCount = [] {
  std::size_t n = 0;
  for (const TRow& row : Rows) n += row.Handling == H::phKeyword;
  return n;
}();
// Holds pointers into Rows. Because Rows is a namespace-scope constant, the pointers stay valid
// for the whole program.
constexpr std::array<const TRow*, KeywordCount> Keywords = [] {
  std::array<const TRow*, KeywordCount> keywords{};
  std::size_t n = 0;
  // Rows are filtered in their table order, so the cascade, saving and copying all visit the
  // keyword properties in the same sequence.
  for (const TRow& row : Rows)
    if (row.Handling == H::phKeyword) keywords[n++] = &row;
  return keywords;
}();

}  // namespace

// The span views the static array itself, so it never dangles, and its entries are in the
// element's writing order.
std::span<const TSVGPresentationProperty> SVGPresentationProperties() { return Rows; }

// A view of only the phKeyword rows, as pointers into the full table.
std::span<const TSVGPresentationProperty* const> SVGKeywordProperties() { return Keywords; }

// Property must be one of P's enumerators, because Index has exactly one slot for each.
const TSVGPresentationProperty* SVGPresentationPropertyOf(TSVGStyleProperty Property) {
  const int8_t index = Index[std::size_t(Property)];
  // The -1 left in ipNone's slot makes the result null for ipNone. Every other property finds its
  // single row.
  return index < 0 ? nullptr : &Rows[std::size_t(index)];
}

}  // namespace KX_SVG_NAMESPACE
