// GdipGetCellAscent and GdipGetCellDescent, adapted: libgdiplus answers the
// font's Windows metrics (usWinAscent, usWinDescent of the OS/2 table) but
// lays text out, in GdipDrawString and GdipAddPathString, with the ascender
// and descender that FreeType reads from the horizontal header. Where the two
// differ (GNU FreeFont: 900 against 800 units of 1000) text placed by its
// cell ascent lands a tenth of an em too high. GDI+ uses one ascent for both,
// so the binding answers the one libgdiplus draws with: the face that
// fontconfig chooses for the family and style, read with FreeType, in units
// of the family's em height.
//
// When the face cannot be found or read, libgdiplus's own answer stands.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/gdiplus/GdiPlusConstants.h"
#include "platform/gdiplus/GdiPlusDispatch.h"
#include "platform/rtl/System.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

// Ascender and descender of a face in units of its em, both positive.
struct TFaceExtents {
  double Ascent = 0;
  double Descent = 0;
  double Em = 0;
};

std::optional<TFaceExtents> ReadFaceExtents(const std::string& family, INT style) {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str())))
    return std::nullopt;
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, (style & FontStyleBold) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, (style & FontStyleItalic) != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                &FcPatternDestroy);
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return std::nullopt;
  std::optional<TFaceExtents> extents;
  FT_Face face = nullptr;
  if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender > 0)
      extents = TFaceExtents{double(face->ascender), double(-face->descender), double(face->units_per_EM)};
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return extents;
}

// The extents per family name and style, read once (never destroyed, like
// libgdiplus's own font data).
std::optional<TFaceExtents> FaceExtents(const GpFontFamily* family, INT style) {
  WCHAR name[LF_FACESIZE] = {};
  if (CallChecked(Table().GdipGetFamilyName, family, name, LANGID(0)) != Ok) return std::nullopt;
  const std::string key = System::StringToUTF8(std::u16string_view(name));
  if (key.empty()) return std::nullopt;
  static auto* mutex = new std::mutex;
  static auto* known = new std::map<std::pair<std::string, INT>, std::optional<TFaceExtents>>;
  const auto id = std::make_pair(key, style & (FontStyleBold | FontStyleItalic));
  {
    std::lock_guard lock(*mutex);
    if (auto found = known->find(id); found != known->end()) return found->second;
  }
  std::optional<TFaceExtents> extents = ReadFaceExtents(key, style);
  std::lock_guard lock(*mutex);
  known->emplace(id, extents);
  return extents;
}

// One of the face's extents in units of the family's em height.
GpStatus FaceMetric(const GpFontFamily* family, INT style, UINT16* value, double TFaceExtents::*extent,
                    GpStatus (*original)(const GpFontFamily*, INT, UINT16*)) {
  const GpStatus status = CallChecked(original, family, style, value);
  if (status != Ok || family == nullptr || value == nullptr) return status;
  UINT16 em = 0;
  if (CallChecked(Table().GdipGetEmHeight, family, style, &em) != Ok || em == 0) return status;
  if (const std::optional<TFaceExtents> extents = FaceExtents(family, style)) {
    const double units = std::round((*extents).*extent * double(em) / extents->Em);
    if (units >= 0 && units <= 65535) *value = UINT16(units);
  }
  return status;
}

}  // namespace

GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* cellAscent) {
  return FaceMetric(family, style, cellAscent, &TFaceExtents::Ascent, Table().GdipGetCellAscent);
}

GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* cellDescent) {
  return FaceMetric(family, style, cellDescent, &TFaceExtents::Descent, Table().GdipGetCellDescent);
}

}  // namespace GdiPlus::Adapted
