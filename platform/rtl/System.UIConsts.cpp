/*
 * Keeps a sorted table of named colours and converts colours to and from text. IdentToAlphaColor
 * finds a name by case-insensitive binary search, so the table has to stay in alphabetical order.
 * AlphaColorToIdent scans by value and takes the first match. AlphaColorToString and
 * StringToAlphaColor build on these two: they add or drop the shared prefix, and fall back to
 * hexadecimal or integer text through IntToHex and StrToInt. The table is a constant with static
 * storage, so the span handed out stays valid for the whole program.
 */
#include "platform/rtl/System.UIConsts.h"

#include <algorithm>
#include <array>

#include "platform/rtl/System.SysUtils.h"

namespace System {

namespace {

// The element count is fixed in the type. A new entry means raising it and placing the name at its
// alphabetical position, or the binary search in IdentToAlphaColor can miss names. Several values
// appear under more than one name, so lookups by value see only the first of them.
constexpr std::array<TAlphaColorIdent, 147> ColorIdents{{
    {0xFFF0F8FFu, u"claAliceblue"},
    {0xFFFAEBD7u, u"claAntiquewhite"},
    {0xFF00FFFFu, u"claAqua"},
    {0xFF7FFFD4u, u"claAquamarine"},
    {0xFFF0FFFFu, u"claAzure"},
    {0xFFF5F5DCu, u"claBeige"},
    {0xFFFFE4C4u, u"claBisque"},
    {0xFF000000u, u"claBlack"},
    {0xFFFFEBCDu, u"claBlanchedalmond"},
    {0xFF0000FFu, u"claBlue"},
    {0xFF8A2BE2u, u"claBlueviolet"},
    {0xFFA52A2Au, u"claBrown"},
    {0xFFDEB887u, u"claBurlywood"},
    {0xFF5F9EA0u, u"claCadetblue"},
    {0xFF7FFF00u, u"claChartreuse"},
    {0xFFD2691Eu, u"claChocolate"},
    {0xFFFF7F50u, u"claCoral"},
    {0xFF6495EDu, u"claCornflowerblue"},
    {0xFFFFF8DCu, u"claCornsilk"},
    {0xFFDC143Cu, u"claCrimson"},
    {0xFF00FFFFu, u"claCyan"},
    {0xFF00008Bu, u"claDarkblue"},
    {0xFF008B8Bu, u"claDarkcyan"},
    {0xFFB8860Bu, u"claDarkgoldenrod"},
    {0xFFA9A9A9u, u"claDarkgray"},
    {0xFF006400u, u"claDarkgreen"},
    {0xFFA9A9A9u, u"claDarkgrey"},
    {0xFFBDB76Bu, u"claDarkkhaki"},
    {0xFF8B008Bu, u"claDarkmagenta"},
    {0xFF556B2Fu, u"claDarkolivegreen"},
    {0xFFFF8C00u, u"claDarkorange"},
    {0xFF9932CCu, u"claDarkorchid"},
    {0xFF8B0000u, u"claDarkred"},
    {0xFFE9967Au, u"claDarksalmon"},
    {0xFF8FBC8Fu, u"claDarkseagreen"},
    {0xFF483D8Bu, u"claDarkslateblue"},
    {0xFF2F4F4Fu, u"claDarkslategray"},
    {0xFF2F4F4Fu, u"claDarkslategrey"},
    {0xFF00CED1u, u"claDarkturquoise"},
    {0xFF9400D3u, u"claDarkviolet"},
    {0xFFFF1493u, u"claDeeppink"},
    {0xFF00BFFFu, u"claDeepskyblue"},
    {0xFF696969u, u"claDimgray"},
    {0xFF696969u, u"claDimgrey"},
    {0xFF1E90FFu, u"claDodgerblue"},
    {0xFFB22222u, u"claFirebrick"},
    {0xFFFFFAF0u, u"claFloralwhite"},
    {0xFF228B22u, u"claForestgreen"},
    {0xFFFF00FFu, u"claFuchsia"},
    {0xFFDCDCDCu, u"claGainsboro"},
    {0xFFF8F8FFu, u"claGhostwhite"},
    {0xFFFFD700u, u"claGold"},
    {0xFFDAA520u, u"claGoldenrod"},
    {0xFF808080u, u"claGray"},
    {0xFF008000u, u"claGreen"},
    {0xFFADFF2Fu, u"claGreenyellow"},
    {0xFF808080u, u"claGrey"},
    {0xFFF0FFF0u, u"claHoneydew"},
    {0xFFFF69B4u, u"claHotpink"},
    {0xFFCD5C5Cu, u"claIndianred"},
    {0xFF4B0082u, u"claIndigo"},
    {0xFFFFFFF0u, u"claIvory"},
    {0xFFF0E68Cu, u"claKhaki"},
    {0xFFE6E6FAu, u"claLavender"},
    {0xFFFFF0F5u, u"claLavenderblush"},
    {0xFF7CFC00u, u"claLawngreen"},
    {0xFFFFFACDu, u"claLemonchiffon"},
    {0xFFADD8E6u, u"claLightblue"},
    {0xFFF08080u, u"claLightcoral"},
    {0xFFE0FFFFu, u"claLightcyan"},
    {0xFFFAFAD2u, u"claLightgoldenrodyellow"},
    {0xFFD3D3D3u, u"claLightgray"},
    {0xFF90EE90u, u"claLightgreen"},
    {0xFFD3D3D3u, u"claLightgrey"},
    {0xFFFFB6C1u, u"claLightpink"},
    {0xFFFFA07Au, u"claLightsalmon"},
    {0xFF20B2AAu, u"claLightseagreen"},
    {0xFF87CEFAu, u"claLightskyblue"},
    {0xFF778899u, u"claLightslategray"},
    {0xFF778899u, u"claLightslategrey"},
    {0xFFB0C4DEu, u"claLightsteelblue"},
    {0xFFFFFFE0u, u"claLightyellow"},
    {0xFF00FF00u, u"claLime"},
    {0xFF32CD32u, u"claLimegreen"},
    {0xFFFAF0E6u, u"claLinen"},
    {0xFFFF00FFu, u"claMagenta"},
    {0xFF800000u, u"claMaroon"},
    {0xFF66CDAAu, u"claMediumaquamarine"},
    {0xFF0000CDu, u"claMediumblue"},
    {0xFFBA55D3u, u"claMediumorchid"},
    {0xFF9370DBu, u"claMediumpurple"},
    {0xFF3CB371u, u"claMediumseagreen"},
    {0xFF7B68EEu, u"claMediumslateblue"},
    {0xFF00FA9Au, u"claMediumspringgreen"},
    {0xFF48D1CCu, u"claMediumturquoise"},
    {0xFFC71585u, u"claMediumvioletred"},
    {0xFF191970u, u"claMidnightblue"},
    {0xFFF5FFFAu, u"claMintcream"},
    {0xFFFFE4E1u, u"claMistyrose"},
    {0xFFFFE4B5u, u"claMoccasin"},
    {0xFFFFDEADu, u"claNavajowhite"},
    {0xFF000080u, u"claNavy"},
    {0xFFFDF5E6u, u"claOldlace"},
    {0xFF808000u, u"claOlive"},
    {0xFF6B8E23u, u"claOlivedrab"},
    {0xFFFFA500u, u"claOrange"},
    {0xFFFF4500u, u"claOrangered"},
    {0xFFDA70D6u, u"claOrchid"},
    {0xFFEEE8AAu, u"claPalegoldenrod"},
    {0xFF98FB98u, u"claPalegreen"},
    {0xFFAFEEEEu, u"claPaleturquoise"},
    {0xFFDB7093u, u"claPalevioletred"},
    {0xFFFFEFD5u, u"claPapayawhip"},
    {0xFFFFDAB9u, u"claPeachpuff"},
    {0xFFCD853Fu, u"claPeru"},
    {0xFFFFC0CBu, u"claPink"},
    {0xFFDDA0DDu, u"claPlum"},
    {0xFFB0E0E6u, u"claPowderblue"},
    {0xFF800080u, u"claPurple"},
    {0xFFFF0000u, u"claRed"},
    {0xFFBC8F8Fu, u"claRosybrown"},
    {0xFF4169E1u, u"claRoyalblue"},
    {0xFF8B4513u, u"claSaddlebrown"},
    {0xFFFA8072u, u"claSalmon"},
    {0xFFF4A460u, u"claSandybrown"},
    {0xFF2E8B57u, u"claSeagreen"},
    {0xFFFFF5EEu, u"claSeashell"},
    {0xFFA0522Du, u"claSienna"},
    {0xFFC0C0C0u, u"claSilver"},
    {0xFF87CEEBu, u"claSkyblue"},
    {0xFF6A5ACDu, u"claSlateblue"},
    {0xFF708090u, u"claSlategray"},
    {0xFF708090u, u"claSlategrey"},
    {0xFFFFFAFAu, u"claSnow"},
    {0xFF00FF7Fu, u"claSpringgreen"},
    {0xFF4682B4u, u"claSteelblue"},
    {0xFFD2B48Cu, u"claTan"},
    {0xFF008080u, u"claTeal"},
    {0xFFD8BFD8u, u"claThistle"},
    {0xFFFF6347u, u"claTomato"},
    {0xFF40E0D0u, u"claTurquoise"},
    {0xFFEE82EEu, u"claViolet"},
    {0xFFF5DEB3u, u"claWheat"},
    {0xFFFFFFFFu, u"claWhite"},
    {0xFFF5F5F5u, u"claWhitesmoke"},
    {0xFFFFFF00u, u"claYellow"},
    {0xFF9ACD32u, u"claYellowgreen"},
}};

// Dropped from names in AlphaColorToString and put in front of bare names in StringToAlphaColor.
// Its size is the number of characters removed.
constexpr StringView IdentPrefix = u"cla";

}  // namespace

// The span views the static table directly; it is never copied.
std::span<const TAlphaColorIdent> AlphaColorIdents() { return ColorIdents; }

// lower_bound returns the first entry not less than Ident. For "clared" that is claRed, and
// SameText confirms the match. For "claRedx" it is the next entry, claRosybrown, so the result is
// false. Color is written only on success.
bool IdentToAlphaColor(StringView Ident, TAlphaColor& Color) {
  // The table is in alphabetical order, and its names differ from each
  // other only in letters, so case-insensitive order is the table's order.
  const auto it = std::lower_bound(ColorIdents.begin(), ColorIdents.end(), Ident,
                                   [](const TAlphaColorIdent& e, StringView s) { return CompareText(e.Name, s) < 0; });
  // lower_bound gives an insertion point, not a match, so the name found there must be compared
  // again. The end check covers names that sort after the last entry.
  if (it == ColorIdents.end() || !SameText(it->Name, Ident)) return false;
  Color = it->Value;
  return true;
}

// A linear scan over every entry, because the table is ordered by name, not by value. Ident is
// left untouched when nothing matches.
bool AlphaColorToIdent(TAlphaColor Color, String& Ident) {
  for (const TAlphaColorIdent& e : ColorIdents) {
    if (e.Value == Color) {
      Ident = e.Name;
      return true;
    }
  }
  return false;
}

// A table value gives its full identifier, and substr drops the first IdentPrefix.size()
// characters, so "claRed" becomes "Red". Any other value is padded to eight hex digits, so an
// alpha of 0 still shows as "#00…".
String AlphaColorToString(TAlphaColor Value) {
  String ident;
  if (AlphaColorToIdent(Value, ident)) return ident.substr(IdentPrefix.size());
  return u"#" + IntToHex(Value, 8);
}

// The prefixed form is tried first, so "Red" becomes "claRed" and matches. "claRed" first becomes
// "claclaRed", fails, and then matches on the second try without the prefix. Either way the name
// is compared without regard to case.
TAlphaColor StringToAlphaColor(StringView Value) {
  // Only written by a successful IdentToAlphaColor. The later branches return StrToInt's value
  // instead.
  TAlphaColor color = 0;
  if (IdentToAlphaColor(String(IdentPrefix) + String(Value), color) || IdentToAlphaColor(Value, color)) return color;
  // The empty check guards Value[0]. "#" is rewritten as "$" so StrToInt reads the rest as
  // hexadecimal: "#FF0000" becomes "$FF0000", which is 0x00FF0000, with alpha 0 because only six
  // digits were given.
  if (!Value.empty() && Value[0] == u'#') return TAlphaColor(StrToInt(u"$" + String(Value.substr(1))));
  // The last resort. Text that StrToInt cannot read makes it raise, so no value is returned for
  // unknown names.
  return TAlphaColor(StrToInt(Value));
}

}  // namespace System
