// GdipCreateFontFamilyFromName, adapted: libgdiplus creates a family for any
// name (fontconfig substitutes a face), where GDI+ answers FontFamilyNotFound
// for a family that is not installed. Callers tell by that answer whether a
// family is available.
//
// A family is available when
//  - a font of that family is installed (any of the font's family names,
//    compared without regard to case), or
//  - fontconfig's best match for the name is a family that its configuration
//    binds strongly to the name. That is how fontconfig declares metric
//    aliases ("Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation
//    Serif", "Courier New" -> "Liberation Mono"): text set in the alias
//    measures as in the named family. The fallbacks every name gets (the
//    default sans-serif faces) are bound weakly and do not count; nor does
//    the face every unknown name falls back to where a configuration binds
//    the generic families strongly.
// Generic names ("sans-serif") are not special here; callers get those from
// GdipGetGenericFontFamily*. A private font collection is passed through.

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "platform/rtl/System.h"

namespace GdiPlus::Support {

// Read here for the lookup below and for the substitutes' family lists.
std::vector<std::string> InstalledFontFamilies() {
  Detail::EnsureFontConfiguration();
  std::vector<std::string> families;
  std::unordered_set<std::string> seen;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = pattern != nullptr && objects != nullptr ? FcFontList(nullptr, pattern, objects) : nullptr;
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    for (int id = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, id, &family) == FcResultMatch; ++id) {
      std::string name(reinterpret_cast<const char*>(family));
      if (!name.empty() && seen.insert(name).second) families.push_back(std::move(name));
    }
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  return families;
}

namespace {

// The generic name in lower case, or empty for any other name.
std::string GenericName(std::u16string_view Name) {
  std::string lower;
  for (char16_t c : Name) {
    if (c >= 128) return {};
    lower += char(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  for (const char* generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy"})
    if (lower == generic) return lower;
  return {};
}

}  // namespace

bool IsGenericFontFamily(std::u16string_view Name) { return !GenericName(Name).empty(); }

std::u16string GenericFontFamilyFace(std::u16string_view Name) {
  const std::string generic = GenericName(Name);
  if (generic.empty()) return {};
  static auto* mutex = new std::mutex;
  static auto* faces = new std::unordered_map<std::string, std::u16string>;
  {
    std::lock_guard lock(*mutex);
    if (auto found = faces->find(generic); found != faces->end()) return found->second;
  }
  Detail::EnsureFontConfiguration();
  std::u16string face;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (pattern && FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic.c_str())) &&
      FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                  &FcPatternDestroy);
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match.get(), FC_FAMILY, 0, &family) == FcResultMatch)
      face = System::UTF8ToString(reinterpret_cast<const char*>(family));
  }
  std::lock_guard lock(*mutex);
  faces->emplace(generic, face);
  return face;
}

}  // namespace GdiPlus::Support

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::EnsureFontConfiguration;
using Detail::Table;

namespace {

std::string LowerCase(const FcChar8* text) {
  std::unique_ptr<FcChar8, decltype(&FcStrFree)> lower(FcStrDowncase(text), &FcStrFree);
  return lower ? std::string(reinterpret_cast<const char*>(lower.get())) : std::string();
}

// Every family name of every installed font, in lower case.
std::unordered_set<std::string> ListInstalledFamilies() {
  std::unordered_set<std::string> families;
  for (const std::string& name : Support::InstalledFontFamilies()) {
    families.insert(LowerCase(reinterpret_cast<const FcChar8*>(name.c_str())));
  }
  return families;
}

// Built on first use (thread-safe) and never destroyed, so that it outlives
// every caller, as libgdiplus does.
const std::unordered_set<std::string>& InstalledFamilies() {
  static const auto* families = new std::unordered_set<std::string>(ListInstalledFamilies());
  return *families;
}

// Whether family is among the family names that configuration gave the
// pattern with a strong binding.
bool IsBoundStrongly(const FcPattern* pattern, const FcChar8* family) {
  FcValue value;
  FcValueBinding binding;
  for (int id = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, id, &value, &binding) == FcResultMatch; ++id) {
    if (binding != FcValueBindingWeak && value.type == FcTypeString && FcStrCmpIgnoreCase(value.u.s, family) == 0) {
      return true;
    }
  }
  return false;
}

// The family of fontconfig's best match for name, with whether the
// configuration bound that family strongly to the name's pattern.
struct TBestMatch {
  std::string Family;
  bool Strong = false;
};

TBestMatch BestMatch(const std::string& name) {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str())) ||
      !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
    return {};
  }
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                &FcPatternDestroy);
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return {LowerCase(family), IsBoundStrongly(pattern.get(), family)};
}

// Whether fontconfig's best match for name is a metric alias of it. The face
// every unknown name falls back to is none, even where a configuration binds
// the generic families strongly (and so the fallback too).
bool IsMetricAlias(const std::string& name) {
  const TBestMatch match = BestMatch(name);
  if (!match.Strong) return false;
  return match.Family != BestMatch("kx-family-that-no-font-has").Family;
}

// Asking fontconfig for the best match takes a good part of a millisecond, so
// the answers for names that are not installed are kept (never destroyed,
// like the list of installed families).
bool IsMetricAliasRemembered(const std::string& name, const std::string& lowerName) {
  static auto* mutex = new std::mutex;
  static auto* answers = new std::unordered_map<std::string, bool>;
  {
    std::lock_guard lock(*mutex);
    if (auto found = answers->find(lowerName); found != answers->end()) {
      return found->second;
    }
  }
  const bool alias = IsMetricAlias(name);
  std::lock_guard lock(*mutex);
  answers->emplace(lowerName, alias);
  return alias;
}

bool IsFamilyAvailable(const WCHAR* name) {
  const std::string utf8 = System::StringToUTF8(std::u16string_view(name));
  if (utf8.empty()) {
    return false;
  }
  const std::string lower = LowerCase(reinterpret_cast<const FcChar8*>(utf8.c_str()));
  return InstalledFamilies().contains(lower) || IsMetricAliasRemembered(utf8, lower);
}

}  // namespace

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection, GpFontFamily** fontFamily) {
  EnsureFontConfiguration();
  if (name != nullptr && fontFamily != nullptr && fontCollection == nullptr && Table().Started &&
      !IsFamilyAvailable(name)) {
    *fontFamily = nullptr;
    return FontFamilyNotFound;
  }
  return CallChecked(Table().GdipCreateFontFamilyFromName, name, fontCollection, fontFamily);
}

GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily) {
  EnsureFontConfiguration();
  return CallChecked(Table().GdipGetGenericFontFamilySansSerif, nativeFamily);
}

GpStatus GdipGetGenericFontFamilySerif(GpFontFamily** nativeFamily) {
  EnsureFontConfiguration();
  return CallChecked(Table().GdipGetGenericFontFamilySerif, nativeFamily);
}

GpStatus GdipGetGenericFontFamilyMonospace(GpFontFamily** nativeFamily) {
  EnsureFontConfiguration();
  return CallChecked(Table().GdipGetGenericFontFamilyMonospace, nativeFamily);
}

GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font) {
  EnsureFontConfiguration();
  return CallChecked(Table().GdipCreateFontFromLogfontW, hdc, logfont, font);
}

}  // namespace GdiPlus::Adapted
