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
//
// GdipGetEmHeight and GdipGetLineSpacing are adapted too, only to keep
// libgdiplus's four answers per family name and style: libgdiplus works them
// out anew for every family object, making a font to read them, and a family
// is made for every font.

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

// libgdiplus's own answers for a family and style.
struct TFamilyMetrics {
  UINT16 EmHeight = 0;
  UINT16 CellAscent = 0;
  UINT16 CellDescent = 0;
  UINT16 LineSpacing = 0;
};

// The four answers of libgdiplus for family and style, asked for once per
// family name and style (kept, never destroyed, like the extents). A failed
// question is answered with its status and nothing is kept.
GpStatus FamilyMetrics(const GpFontFamily* family, INT style, TFamilyMetrics& metrics) {
  WCHAR name[LF_FACESIZE] = {};
  const GpStatus named = CallChecked(Table().GdipGetFamilyName, family, name, LANGID(0));
  const std::string key = named == Ok ? System::StringToUTF8(std::u16string_view(name)) : std::string();
  static auto* mutex = new std::mutex;
  static auto* known = new std::map<std::pair<std::string, INT>, TFamilyMetrics>;
  const auto id = std::make_pair(key, style);
  if (!key.empty()) {
    std::lock_guard lock(*mutex);
    if (auto found = known->find(id); found != known->end()) {
      metrics = found->second;
      return Ok;
    }
  }
  for (auto [getter, value] : {std::pair{Table().GdipGetEmHeight, &metrics.EmHeight},
                               std::pair{Table().GdipGetCellAscent, &metrics.CellAscent},
                               std::pair{Table().GdipGetCellDescent, &metrics.CellDescent},
                               std::pair{Table().GdipGetLineSpacing, &metrics.LineSpacing}}) {
    const GpStatus status = CallChecked(getter, family, style, value);
    if (status != Ok) return status;
  }
  if (!key.empty()) {
    std::lock_guard lock(*mutex);
    known->emplace(id, metrics);
  }
  return Ok;
}

// One of libgdiplus's answers, from the answers kept.
GpStatus FamilyMetric(const GpFontFamily* family, INT style, UINT16* value, UINT16 TFamilyMetrics::*metric,
                      GpStatus (*original)(const GpFontFamily*, INT, UINT16*)) {
  if (family == nullptr || value == nullptr) return CallChecked(original, family, style, value);
  TFamilyMetrics metrics;
  const GpStatus status = FamilyMetrics(family, style, metrics);
  if (status == Ok) *value = metrics.*metric;
  return status;
}

// One of the face's extents in units of the family's em height.
GpStatus FaceMetric(const GpFontFamily* family, INT style, UINT16* value, double TFaceExtents::*extent,
                    UINT16 TFamilyMetrics::*metric, GpStatus (*original)(const GpFontFamily*, INT, UINT16*)) {
  if (family == nullptr || value == nullptr) return CallChecked(original, family, style, value);
  TFamilyMetrics metrics;
  const GpStatus status = FamilyMetrics(family, style, metrics);
  if (status != Ok) return status;
  *value = metrics.*metric;
  if (metrics.EmHeight == 0) return status;
  if (const std::optional<TFaceExtents> extents = FaceExtents(family, style)) {
    const double units = std::round((*extents).*extent * double(metrics.EmHeight) / extents->Em);
    if (units >= 0 && units <= 65535) *value = UINT16(units);
  }
  return status;
}

}  // namespace

GpStatus GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* emHeight) {
  return FamilyMetric(family, style, emHeight, &TFamilyMetrics::EmHeight, Table().GdipGetEmHeight);
}

GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* cellAscent) {
  return FaceMetric(family, style, cellAscent, &TFaceExtents::Ascent, &TFamilyMetrics::CellAscent,
                    Table().GdipGetCellAscent);
}

GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* cellDescent) {
  return FaceMetric(family, style, cellDescent, &TFaceExtents::Descent, &TFamilyMetrics::CellDescent,
                    Table().GdipGetCellDescent);
}

GpStatus GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* lineSpacing) {
  return FamilyMetric(family, style, lineSpacing, &TFamilyMetrics::LineSpacing, Table().GdipGetLineSpacing);
}

}  // namespace GdiPlus::Adapted
