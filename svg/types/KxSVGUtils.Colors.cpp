#include "svg/types/KxSVGUtils.Colors.h"

#include <cmath>
#include <string>

#include "common/KxCommon/HelperFunctions.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.UIConsts.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

// ===========================================================================
// Colours

namespace {

[[noreturn]] void RaiseNotInteger(StringView s) {
  throw System::EConvertError(u"'" + String(s) + u"' is not a valid integer value");
}

// "#" colours: the letters and digits after the "#" are its hexadecimal
// digits; three are doubled. Only three or six digits make a colour: any
// other count fails as a digit that is not hexadecimal does.
int HexDigitValue(System::Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

uint32_t ReadHexColor(StringView T) {
  // Colours are read for every fill and stroke of a document: decode the
  // common forms without building text; only a failure spells it out.
  int values[6];
  std::size_t count = 0;
  bool hex = true;
  for (System::Char c : T) {
    if (!Kx::KxIsLetterOrDigit(c)) continue;
    const int v = HexDigitValue(c);
    hex = hex && v >= 0;
    if (count < 6 && v >= 0) values[count] = v;
    ++count;
  }
  if (hex && count == 3) {
    uint32_t color = 0xFF000000u;
    for (std::size_t i = 0; i < 3; ++i) color |= uint32_t(values[i] * 17) << (16 - 8 * i);
    return color;
  }
  if (hex && count == 6) {
    uint32_t color = 0xFF000000u;
    for (std::size_t i = 0; i < 6; ++i) color |= uint32_t(values[i]) << (20 - 4 * i);
    return color;
  }
  String digits;
  for (System::Char c : T)
    if (Kx::KxIsLetterOrDigit(c)) digits.append(count == 3 ? 2 : 1, c);  // three digits count doubled
  RaiseNotInteger(u"$FF" + digits);
}

// One part of rgb(): an integer, or a number followed by "%" that counts
// Trunc(v * 255 / 100); kept within 0..255.
uint8_t ReadRGBPart(StringView Part) {
  const String p = System::Trim(Part);
  int64_t value;
  if (!p.empty() && p.back() == u'%') {
    const StringView number = StringView(p).substr(0, p.size() - 1);
    const double v = System::StrToFloat(number, System::InvariantFormatSettings);
    if (!std::isfinite(v))
      throw System::EConvertError(u"'" + String(number) + u"' is not a valid floating point value");
    value = System::Trunc(v * 255 / 100);
  } else {
    value = System::StrToInt(p);
  }
  return uint8_t(System::EnsureRange<int64_t>(value, 0, 255));
}

// "rgb(" ... ")": the parts between, split at commas. Parts 1 to 3 are red,
// green and blue (0 when missing); further parts are read and not used.
uint32_t ReadRGBColor(StringView T) {
  const StringView inner = T.substr(4, T.size() - 5);
  uint8_t channels[3] = {0, 0, 0};
  if (!inner.empty()) {
    std::size_t index = 0, start = 0;
    while (true) {
      const std::size_t comma = inner.find(u',', start);
      const uint8_t value =
          ReadRGBPart(inner.substr(start, comma == StringView::npos ? StringView::npos : comma - start));
      if (index < 3) channels[index] = value;
      ++index;
      if (comma == StringView::npos) break;
      start = comma + 1;
    }
  }
  return 0xFF000000u | (uint32_t(channels[0]) << 16) | (uint32_t(channels[1]) << 8) | uint32_t(channels[2]);
}

}  // namespace

TSVGColor ParseColor(const String& S, TSVGColor Default, bool& IsNone, bool& IsInherit, TSVGColor CurrentColor) {
  // Trimmed in place: most colours are read without a copy.
  StringView T(S);
  while (!T.empty() && T.front() <= u' ') T.remove_prefix(1);
  while (!T.empty() && T.back() <= u' ') T.remove_suffix(1);
  // A "#" colour is no keyword: it clears both flags, as below.
  if (!T.empty() && T[0] == u'#') {
    IsNone = false;
    IsInherit = false;
    return ReadHexColor(T);
  }
  IsNone = IsNone || T == u"none";
  IsInherit = T == u"inherit" || (IsInherit && T.empty());
  if (T == u"currentColor") return CurrentColor;
  if (S.empty() || T == u"none" || IsInherit) return Default;

  IsNone = false;
  if (System::StartsText(u"rgb(", T) && System::EndsText(u")", T)) return ReadRGBColor(T);
  System::TAlphaColor color;
  if (System::IdentToAlphaColor(u"cla" + String(T), color)) return color;
  return Default;
}

uint32_t SetColorOpacity(uint32_t Color, float Opacity) {
  const int64_t alpha = System::EnsureRange<int64_t>(System::Round(double(Opacity) * 255), 0, 255);
  return (Color & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

// ===========================================================================
// References

namespace {

// "#" followed by exactly 3 or 6 hexadecimal digits.
bool IsHexColor(StringView T) {
  if ((T.size() != 4 && T.size() != 7) || T[0] != u'#') return false;
  for (System::Char c : T.substr(1))
    if (!Kx::KxCharInSet(c, u"0123456789abcdefABCDEF")) return false;
  return true;
}

bool StartsURLReference(StringView T) { return System::StartsText(u"url(#", T) || System::StartsText(u"uri(#", T); }

// The id of "url(#id)" or "uri(#id)"; T starts with one and ends with ")".
String URLReferenceId(StringView T) { return String(T.substr(5, T.size() - 6)); }

String ParseWithInherit(String (*Reader)(const String&), const String& S, const String& Default, bool& IsInherit) {
  const String T = System::Trim(S);
  IsInherit = T == u"inherit" || (IsInherit && T.empty());
  if (T.empty() || IsInherit) return Default;
  String result = Reader(T);
  return result.empty() ? Default : result;
}

String ParseNodeAttribute(String (*Reader)(const String&), const Xml::IXMLNodePtr& Node, const String& Name,
                          const String& Default, const String& NamespacePrefix) {
  if (!Node) return Default;
  const String namespaceURI = NamespacePrefix.empty() ? String() : Node->FindNamespaceURI(NamespacePrefix);
  if (!Node->HasAttribute(Name, namespaceURI)) return Default;
  return Reader(Node->GetAttributeNS(Name, namespaceURI));
}

String ReadURI(const String& S) { return ParseURI(S); }
String ReadLocalURI(const String& S) { return ParseLocalURI(S); }
String ReadElementReference(const String& S) { return ParseElementReference(S); }

}  // namespace

String ParseURI(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#' && !IsHexColor(T)) return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return T;
}

String ParseURI(const String& S, const String& Default, bool& IsInherit) {
  return ParseWithInherit(&ReadURI, S, Default, IsInherit);
}

String ParseURI(const Xml::IXMLNodePtr& Node, const String& Name, const String& Default,
                const String& NamespacePrefix) {
  return ParseNodeAttribute(&ReadURI, Node, Name, Default, NamespacePrefix);
}

String ParseLocalURI(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#' && !IsHexColor(T)) return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return String();
}

String ParseLocalURI(const String& S, const String& Default, bool& IsInherit) {
  return ParseWithInherit(&ReadLocalURI, S, Default, IsInherit);
}

String ParseElementReference(const String& S) {
  const String T = System::Trim(S);
  if (!T.empty() && T[0] == u'#') return T.substr(1);
  if (StartsURLReference(T) && System::EndsText(u")", T)) return URLReferenceId(T);
  return T;
}

String ParseElementReference(const Xml::IXMLNodePtr& Node, const String& Name, const String& Default,
                             const String& NamespacePrefix) {
  return ParseNodeAttribute(&ReadElementReference, Node, Name, Default, NamespacePrefix);
}

String ElementReferenceToString(const String& Id) { return Id.empty() ? String() : u"#" + Id; }

// ===========================================================================
// Style sheet text

String RemoveComments(const String& S) {
  // One pass that gives what cutting the first comment and searching again
  // from the start gives: the text kept so far holds no "/*", except where a
  // cut joins a '/' it ends with to a '*' that follows.
  String kept;
  kept.reserve(S.size());
  const StringView s = S;
  std::size_t i = 0;
  while (true) {
    std::size_t close;
    bool joined = !kept.empty() && kept.back() == u'/' && i < s.size() && s[i] == u'*';
    if (joined) {
      // The comment opens with the kept '/'; its "*/" begins two characters
      // after that '/' or later.
      close = s.find(u"*/", i + 1);
    } else {
      const std::size_t open = s.find(u"/*", i);
      if (open == StringView::npos) break;
      kept.append(s.substr(i, open - i));
      i = open;
      close = s.find(u"*/", open + 2);
    }
    if (close == StringView::npos) break;
    if (joined) kept.pop_back();
    i = close + 2;
  }
  kept.append(s.substr(i));
  return kept;
}

}  // namespace KX_SVG_NAMESPACE
