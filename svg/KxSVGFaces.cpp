// Faces read with fontconfig and HarfBuzz (see KxSVGFaces.h).
#include "svg/KxSVGFaces.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/rtl/System.h"

namespace Kx {

// Owns one HarfBuzz font scaled to its own units per em, so every position or advance it reads is
// divided by FEm to give ems. It destroys the font exactly once, which is why copying is deleted.
class TKxFace {
public:
  // The metrics are read once here and never change. Each one the tables leave out gets a fixed
  // fallback in ems; with tables present, a face of 1000 units with an ascender of 800 gives 800 /
  // 1000 = 0.8.
  TKxFace(hb_font_t* Font, unsigned UnitsPerEm, bool Named) : FFont(Font), FEm(float(UnitsPerEm)) {
    FMetrics.Named = Named;
    // Gives the table value in ems, or Fallback when HarfBuzz reports that the face lacks the tag.
    auto metric = [&](hb_ot_metrics_tag_t Tag, float Fallback) {
      hb_position_t v = 0;
      return hb_ot_metrics_get_position(FFont, Tag, &v) ? float(v) / FEm : Fallback;
    };
    FMetrics.Ascender = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 0.8f);
    // The post table gives the underline's position as its centre, as
    // browsers draw it; OS/2 the strikeout's (a zero size or position is
    // a table that does not say).
    FMetrics.UnderlineThickness = metric(HB_OT_METRICS_TAG_UNDERLINE_SIZE, 0);
    // A thickness that is zero, negative or NaN fails this test and becomes 0.05 em.
    if (!(FMetrics.UnderlineThickness > 0)) FMetrics.UnderlineThickness = 0.05f;
    FMetrics.UnderlinePosition = metric(HB_OT_METRICS_TAG_UNDERLINE_OFFSET, 0);
    // Only an exact zero counts as unset; any other offset, above or below the baseline, is kept
    // as read.
    if (FMetrics.UnderlinePosition == 0) FMetrics.UnderlinePosition = -0.1f;
    FMetrics.StrikeoutThickness = metric(HB_OT_METRICS_TAG_STRIKEOUT_SIZE, 0);
    // Without a strikeout size, the strikeout is drawn as thick as the underline, after the
    // underline's own fallback has been applied.
    if (!(FMetrics.StrikeoutThickness > 0)) FMetrics.StrikeoutThickness = FMetrics.UnderlineThickness;
    FMetrics.StrikeoutPosition = metric(HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, 0);
    // A strikeout at or below the baseline is treated as unset and placed at 0.3 em.
    if (!(FMetrics.StrikeoutPosition > 0)) FMetrics.StrikeoutPosition = 0.3f;
    // When the face maps no glyph to U+0020, the space falls back to a quarter em.
    hb_codepoint_t space = 0;
    FMetrics.SpaceAdvance =
        hb_font_get_nominal_glyph(FFont, 0x20, &space) ? float(hb_font_get_glyph_h_advance(FFont, space)) / FEm : 0.25f;
  }
  ~TKxFace() { hb_font_destroy(FFont); }
  TKxFace(const TKxFace&) = delete;
  TKxFace& operator=(const TKxFace&) = delete;

  const TKxFaceMetrics& Metrics() const { return FMetrics; }

  // Pairs are cached under one 32-bit key, with First in the high half: 'A','V' (0x41, 0x56) gives
  // 0x00410056. The lock is released while shaping, so two threads may shape the same pair;
  // emplace then keeps whichever value was stored first.
  float Kerning(char16_t First, char16_t Second) const {
    // A UTF-16 surrogate half is not a character on its own, so it is neither shaped nor cached.
    if ((First >= 0xD800 && First <= 0xDFFF) || (Second >= 0xD800 && Second <= 0xDFFF)) return 0;
    const uint32_t key = uint32_t(First) << 16 | Second;
    {
      std::lock_guard guard(FLock);
      if (auto it = FKerning.find(key); it != FKerning.end()) return it->second;
    }
    const float k = Shape(First, Second);
    std::lock_guard guard(FLock);
    // The cache stays bounded because it is wiped whole once it reaches MaxPairs entries; single
    // pairs are never evicted.
    if (FKerning.size() >= MaxPairs) FKerning.clear();
    FKerning.emplace(key, k);
    return k;
  }

  // Because the scale equals the units per em, this is the design advance; -1 marks a character
  // the face cannot draw.
  float Advance(char16_t C) const {
    hb_codepoint_t glyph = 0;
    if ((C >= 0xD800 && C <= 0xDFFF) || !hb_font_get_nominal_glyph(FFont, C, &glyph)) return -1;
    return float(hb_font_get_glyph_h_advance(FFont, glyph)) / FEm;
  }

private:
  static constexpr std::size_t MaxPairs = 65536;

  // The pair shaped alone with kerning and without ligatures: the first
  // glyph's advance less its own.
  float Shape(char16_t First, char16_t Second) const {
    hb_buffer_t* buffer = hb_buffer_create();
    const uint16_t text[2] = {First, Second};
    // Both code units form one item (0..2), so they are shaped together and the kerning between
    // them applies.
    hb_buffer_add_utf16(buffer, text, 2, 0, 2);
    hb_buffer_guess_segment_properties(buffer);
    // Script and language are guessed from the text, but the direction is forced left to right so
    // that glyph 0 belongs to First.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    // Kerning is on; the ligature and contextual-alternate features are off across the whole
    // buffer (0 to ~0u), so the pair keeps two glyphs.
    static const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 1, 0, ~0u},
                                            {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                            {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u},
                                            {HB_TAG('c', 'a', 'l', 't'), 0, 0, ~0u}};
    hb_shape(FFont, buffer, features, sizeof features / sizeof features[0]);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    float k = 0;
    // Any result other than two glyphs with the first one from character 0 means the pair merged
    // or reordered, and 0 is returned. With 1000 units, an x_advance of 520 against a nominal 600
    // gives (520 - 600) / 1000 = -0.08 em.
    if (count == 2 && info[0].cluster == 0)
      k = float(pos[0].x_advance - hb_font_get_glyph_h_advance(FFont, info[0].codepoint)) / FEm;
    hb_buffer_destroy(buffer);
    return k;
  }

  hb_font_t* FFont;
  float FEm;
  TKxFaceMetrics FMetrics;
  // Guards only FKerning; the immutable font is shared between threads without it.
  mutable std::mutex FLock;
  mutable std::unordered_map<uint32_t, float> FKerning;
};

namespace {

// The file and index of fontconfig's face for the family and style, and
// whether the face is of that family (or the family is a generic name), not
// one that stands in for it.
bool MatchFace(const std::string& Family, bool Bold, bool Italic, std::string& File, int& Index, bool& Named) {
  // The pattern is destroyed on every return path, including the early failures.
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str())))
    return false;
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Substitution and defaults must both run before FcFontMatch, so that aliases and the style
  // fields are resolved as fontconfig expects.
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                &FcPatternDestroy);
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
  Index = 0;
  // Index stays 0 when the match carries no FC_INDEX.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &Index);
  File = reinterpret_cast<const char*>(file);
  const auto* family = reinterpret_cast<const FcChar8*>(Family.c_str());
  Named = false;
  // A generic name is always answered by some substitute, so it counts as named.
  for (const char* generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy"})
    Named = Named || FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(generic)) == 0;
  FcChar8* name = nullptr;
  // Otherwise the match is named only if one of its family names equals the request, ignoring
  // case. The loop stops at the first hit or when the names run out.
  for (int i = 0; !Named && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i)
    Named = FcStrCmpIgnoreCase(name, family) == 0;
  return true;
}

// Returns a new face for the caller to own, or null when fontconfig finds no file or the face has
// no glyphs or a zero em.
TKxFace* ReadFace(const std::string& Family, bool Bold, bool Italic) {
  std::string file;
  int index = 0;
  bool named = false;
  if (!MatchFace(Family, Bold, Italic, file, index, named)) return nullptr;
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, unsigned(index));
  // The face keeps its own reference to the blob, and the font to the face, so each can be
  // released as soon as the next object holds it.
  hb_blob_destroy(blob);
  const unsigned em = hb_face_get_upem(face);
  const bool usable = hb_face_get_glyph_count(face) > 0 && em > 0;
  hb_font_t* font = usable ? hb_font_create(face) : nullptr;
  hb_face_destroy(face);
  if (!font) return nullptr;
  // A scale equal to the em makes HarfBuzz report font units, which the face divides by em to give
  // ems.
  hb_font_set_scale(font, int(em), int(em));
  // Shared by every thread that lays text out: made immutable, HarfBuzz
  // reads and shapes with it from several threads at once.
  hb_font_make_immutable(font);
  return new TKxFace(font, em, named);
}

}  // namespace

// The key packs the style into bits, bold 1 and italic 2, so bold italic is 3. A failed read is
// stored as null, so a missing family is read only once.
const TKxFace* KxFindFace(const std::u16string& Family, bool Bold, bool Italic) {
  // Kept for the process (never destroyed, like the binding's font data):
  // reading a face takes far longer than laying out a line with it.
  static auto* lock = new std::mutex;
  static auto* faces = new std::map<std::pair<std::u16string, int>, TKxFace*>;
  const auto key = std::make_pair(Family, int(Bold) | int(Italic) << 1);
  {
    std::lock_guard guard(*lock);
    if (auto it = faces->find(key); it != faces->end()) return it->second;
  }
  // The slow read happens outside the lock. When two threads race, the later emplace fails, that
  // thread deletes its own face, and both return the stored one.
  TKxFace* face = Family.empty() ? nullptr : ReadFace(System::StringToUTF8(Family), Bold, Italic);
  std::lock_guard guard(*lock);
  auto [it, added] = faces->emplace(key, face);
  if (!added) delete face;
  return it->second;
}

// Face must not be null: these wrappers dereference it without a check.
const TKxFaceMetrics& KxFaceMetrics(const TKxFace* Face) { return Face->Metrics(); }

float KxFaceAdvance(const TKxFace* Face, char16_t C) { return Face->Advance(C); }

float KxFaceKerning(const TKxFace* Face, char16_t First, char16_t Second) { return Face->Kerning(First, Second); }

}  // namespace Kx
