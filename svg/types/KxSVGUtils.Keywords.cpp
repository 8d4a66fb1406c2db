#include "svg/types/KxSVGUtils.Keywords.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.SysUtils.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

namespace {

// The ordinals of a name table by text. Readers look up every attribute of
// every element, so each table is indexed once, on first use, instead of
// being scanned per call. The first entry of a text wins; empty entries are
// left out, since a text that is not found gives ordinal 0 anyway. The names
// are short and few: an open table of at most half full slots with a hash of
// the code units finds one in a probe or two.
class TKeywordIndex {
public:
  template <class Table>
  explicit TKeywordIndex(const Table& table) {
    std::size_t slots = 4;
    while (slots < table.size() * 2) slots *= 2;
    FSlots.resize(slots);
    FMask = slots - 1;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const char16_t* text = table.Items[i];
      if (!text || !*text) continue;
      const StringView name(text);
      for (std::size_t s = Hash(name) & FMask;; s = (s + 1) & FMask) {
        TSlot& slot = FSlots[s];
        if (slot.Ordinal < 0) {
          slot = {name, int(i)};
          break;
        }
        if (slot.Text == name) break;
      }
    }
  }
  int Find(StringView text) const {
    for (std::size_t s = Hash(text) & FMask;; s = (s + 1) & FMask) {
      const TSlot& slot = FSlots[s];
      if (slot.Ordinal < 0) return 0;
      if (slot.Text == text) return slot.Ordinal;
    }
  }

private:
  struct TSlot {
    StringView Text;
    int Ordinal = -1;
  };
  static std::size_t Hash(StringView text) {
    uint32_t h = 2166136261u;
    for (char16_t c : text) {
      h ^= c;
      h *= 16777619u;
    }
    return std::size_t(h ^ (h >> 15));
  }
  std::vector<TSlot> FSlots;
  std::size_t FMask = 0;
};

template <const auto& Table>
auto Lookup(StringView text) {
  using E = typename std::remove_cvref_t<decltype(Table)>::Enum;
  static const TKeywordIndex index(Table);
  return static_cast<E>(index.Find(text));
}

// An exact lookup that compares a text with one name at most, for the
// tables read most often. Each name goes to a slot by its length, its first,
// middle and last two code units (the one code unit twice for a name of one),
// mixed by a multiplier that is searched for at compile time until no two
// names of the table share a slot; a table for which none is found, or with
// an empty name past the first, does not compile. A text then only needs
// comparing with the name of its slot. A table of many names takes more
// slots (SlotBits), so that a multiplier is found soon.
template <const auto& Table, int SlotBits = 8>
class TPerfectIndex {
public:
  using E = typename std::remove_cvref_t<decltype(Table)>::Enum;

  static E Find(StringView text) {
    if (text.empty()) return E(0);
    const uint8_t ordinal = Layout.Ordinals[Slot(Key(text.data(), text.size()), Layout.Multiplier)];
    return text.size() == Layout.Lengths[ordinal] &&
                   std::char_traits<char16_t>::compare(text.data(), Table.Items[ordinal], text.size()) == 0
               ? E(ordinal)
               : E(0);
  }

private:
  static constexpr std::size_t Slots = std::size_t(1) << SlotBits;
  static constexpr std::size_t Count = Table.size();
  static_assert(Count <= 256, "ordinals are stored in a byte");

  struct TLayout {
    uint32_t Multiplier = 0;
    std::array<uint8_t, Slots> Ordinals{};  // 0 for a slot without a name
    std::array<std::size_t, Count> Lengths{};
  };

  static constexpr uint32_t Key(const char16_t* text, std::size_t length) {
    return uint32_t(length) ^ uint32_t(text[0]) << 5 ^ uint32_t(text[length < 2 ? 0 : length - 2]) << 12 ^
           uint32_t(text[length - 1]) << 19 ^ uint32_t(text[length / 2]) << 26;
  }
  static constexpr std::size_t Slot(uint32_t key, uint32_t multiplier) {
    return std::size_t(uint32_t(key * multiplier) >> (32 - SlotBits));
  }

  static constexpr TLayout Build() {
    TLayout layout;
    for (std::size_t i = 1; i < Count; ++i) {
      layout.Lengths[i] = std::char_traits<char16_t>::length(Table.Items[i]);
      if (layout.Lengths[i] < 1) throw "names are one code unit long or longer";
    }
    uint64_t state = 1;
    for (int attempt = 0; attempt < 4096; ++attempt) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      layout.Multiplier = uint32_t(state >> 32) | 1;
      layout.Ordinals.fill(0);
      bool collision = false;
      for (std::size_t i = 1; i < Count && !collision; ++i) {
        const std::size_t length = layout.Lengths[i];
        uint8_t& slot = layout.Ordinals[Slot(Key(Table.Items[i], length), layout.Multiplier)];
        if (slot == 0)
          slot = uint8_t(i);
        else  // the first of equal names wins
          collision = layout.Lengths[slot] != length ||
                      std::char_traits<char16_t>::compare(Table.Items[slot], Table.Items[i], length) != 0;
      }
      if (!collision) return layout;
    }
    throw "no multiplier separates the names";
  }
  static constexpr TLayout Layout = Build();
};

// The quarter turn an angle text is nearest to (0 to 3), or -1 when the text
// is no number or the angle is not within a half quarter of 0, 90, 180 or 270.
int QuarterTurn(StringView text) {
  if (text.size() >= 3 && System::SameText(text.substr(text.size() - 3), u"deg")) text.remove_suffix(3);
  double degrees;
  // The invariant settings read '.' as the decimal separator, as the US
  // settings do.
  if (!System::TryStrToFloat(text, degrees, System::InvariantFormatSettings)) return -1;
  if (!std::isfinite(degrees)) return -1;
  const int64_t quarters = System::Round(degrees / 90);
  return quarters >= 0 && quarters <= 3 ? int(quarters) : -1;
}

}  // namespace

// Called for every node the element factory reads.
TSVGElementType GetSVGElementType(StringView Value) { return TPerfectIndex<SVGElementTypeNames, 10>::Find(Value); }
// "Unknown", the text of sfUnknown, gives sfUnknown like any other text that
// is no feature string.
TSVGFeature GetSVGFeatureSupport(StringView Value) { return Lookup<SVGFeatures>(Value); }
TSVGAlign GetSVGAlign(StringView Value) { return Lookup<SVGAlignNames>(Value); }
TSVGAlignmentBaseline GetSVGAlignmentBaseline(StringView Value) { return Lookup<SVGAlignmentBaselines>(Value); }
TSVGBaselineShift GetSVGBaselineShift(StringView Value) { return Lookup<SVGBaselineShifts>(Value); }
TSVGDominantBaseline GetSVGDominantBaseline(StringView Value) { return Lookup<SVGDominantBaselines>(Value); }
TSVGTextPathMethod GetSVGTextPathMethod(StringView Value) { return Lookup<SVGTextPathMethods>(Value); }
TSVGTextPathSpacing GetSVGTextPathSpacing(StringView Value) { return Lookup<SVGTextPathSpacings>(Value); }
TSVGColorInterpolation GetSVGColorInterpolation(StringView Value) { return Lookup<SVGColorInterpolationNames>(Value); }
TSVGColorRendering GetSVGColorRendering(StringView Value) { return Lookup<SVGColorRenderingNames>(Value); }
TSVGShapeRendering GetSVGShapeRendering(StringView Value) { return Lookup<SVGShapeRenderingNames>(Value); }
TSVGTextRendering GetSVGTextRendering(StringView Value) { return Lookup<SVGTextRenderingNames>(Value); }
TSVGDirection GetSVGDirection(StringView Value) { return Lookup<SVGDirections>(Value); }
TSVGWritingMode GetSVGWritingMode(StringView Value) { return Lookup<SVGWritingModes>(Value); }
TSVGPointerEvents GetSVGPointerEvents(StringView Value) { return Lookup<SVGPointerEvents>(Value); }
TSVGFillRule GetSVGFillRule(StringView Value) { return Lookup<SVGFillRules>(Value); }
TSVGVectorEffect GetSVGVectorEffect(StringView Value) { return Lookup<SVGVectorEffects>(Value); }
// Called for every attribute of every element, while loading and while
// applying styles.
TSVGStyleProperty GetSVGStyleProperty(StringView Value) { return TPerfectIndex<SVGStylePropertyNames>::Find(Value); }
TSVGMarkerUnit GetSVGMarkerUnit(StringView Value) { return Lookup<SVGMarkerUnitNames>(Value); }
TSVGCoordinateSystemUnit GetSVGGradientUnit(StringView Value) { return Lookup<SVGCoordinateSystemUnits>(Value); }
TSVGGradientSpread GetSVGGradientSpread(StringView Value) { return Lookup<SVGGradientSpreads>(Value); }
TSVGGenericFontFamily GetSVGGenericFontFamily(StringView Value) { return Lookup<SVGGenericFontFamily>(Value); }
TSVGFontAbsSize GetSVGFontAbsSize(StringView Value) { return Lookup<SVGFontAbsSizes>(Value); }
TSVGFontWeight GetSVGFontWeight(StringView Value) { return Lookup<SVGFontWeights>(Value); }
TSVGFontStyle GetSVGFontStyle(StringView Value) { return Lookup<SVGFontStyles>(Value); }
TSVGFontVariant GetSVGFontVariant(StringView Value) { return Lookup<SVGFontVariants>(Value); }
TSVGTextAnchor GetSVGTextAnchor(StringView Value) { return Lookup<SVGTextAnchors>(Value); }
TSVGTextDecoration GetSVGTextDecoration(StringView Value) { return Lookup<SVGTextDecorations>(Value); }
TSVGSelectorTokenType GetSVGSelectorTokenType(StringView Value) { return Lookup<SVGSelectorTokenTypes>(Value); }
TSVGCursor GetSVGCursor(StringView Value) { return Lookup<SVGCursorNames>(Value); }

TSVGGlyphOrientationHorizontal GetSVGGlyphOrientationHorizontal(StringView Value) {
  const int quarter = QuarterTurn(Value);
  return quarter < 0
             ? TSVGGlyphOrientationHorizontal::ohNone
             : static_cast<TSVGGlyphOrientationHorizontal>(int(TSVGGlyphOrientationHorizontal::oh0Deg) + quarter);
}

TSVGGlyphOrientationVertical GetSVGGlyphOrientationVertical(StringView Value) {
  if (Value == u"auto") return TSVGGlyphOrientationVertical::ovAuto;
  const int quarter = QuarterTurn(Value);
  return quarter < 0 ? TSVGGlyphOrientationVertical::ovNone
                     : static_cast<TSVGGlyphOrientationVertical>(int(TSVGGlyphOrientationVertical::ov0Deg) + quarter);
}

String GetSVGFontFamily(StringView Value) { return SVGGenericFont[GetSVGGenericFontFamily(Value)]; }

TSVGCursor GetSVGCursor(System::TCursor Cursor) {
  for (std::size_t i = 0; i < SVGCursorMapping.size(); ++i)
    if (SVGCursorMapping.Items[i] == Cursor) return static_cast<TSVGCursor>(i);
  return TSVGCursor::scrNone;
}

TSVGFontAbsSize GetSVGFontAbsSize(float Size) {
  // Entry 0 is not skipped: it holds the medium size, so that size gives
  // fabNone rather than fabMedium.
  for (std::size_t i = 0; i < SVGFontSizes.size(); ++i)
    if (SVGFontSizes.Items[i] == Size) return static_cast<TSVGFontAbsSize>(i);
  return TSVGFontAbsSize::fabNone;
}

TSVGTextAnchor GetSVGTextAnchor(TSVGTextAlign Align) {
  switch (Align) {
    case TSVGTextAlign::staCenter:
      return TSVGTextAnchor::taMiddle;
    case TSVGTextAlign::staLeading:
      return TSVGTextAnchor::taStart;
    case TSVGTextAlign::staTrailing:
      return TSVGTextAnchor::taEnd;
  }
  return TSVGTextAnchor::taNone;
}

}  // namespace KX_SVG_NAMESPACE
