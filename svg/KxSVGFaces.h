// What text layout reads from a font file itself, built once for both builds
// of the core: the face that fontconfig chooses for a family and style (the
// face the binding draws with), its pair kerning (HarfBuzz shaping with the
// GPOS "kern" feature and the legacy kern table), the advance of its space
// and the position and thickness of its decoration lines (post and OS/2
// tables). Every length is a fraction of the em.
#pragma once

#include <string>

namespace Kx {

// The decoration lines and the space of a face, in ems; positions are of a
// line's centre, measured upwards from the baseline.
struct TKxFaceMetrics {
  float SpaceAdvance = 0;
  float UnderlinePosition = 0;  // negative: below the baseline
  float UnderlineThickness = 0;
  float StrikeoutPosition = 0;
  float StrikeoutThickness = 0;
  float Ascender = 0;
  // False for the face fontconfig gives in place of a family that is not
  // installed (an alias or a fallback).
  bool Named = true;
};

class TKxFace;

// The face for Family (UTF-16, an installed family or one fontconfig
// substitutes) in the style, or null when no scalable face can be read.
// Faces are kept for the process and shared between threads.
const TKxFace* KxFindFace(const std::u16string& Family, bool Bold, bool Italic);
const TKxFaceMetrics& KxFaceMetrics(const TKxFace* Face);
// The advance of C's glyph in ems (its design advance, unhinted); -1 when
// the face has no glyph for C or C is a surrogate.
float KxFaceAdvance(const TKxFace* Face, char16_t C);
// How much the font moves Second towards First when they follow each other
// (negative: closer), in ems; 0 for a pair the font does not kern, a
// surrogate, or when the pair's glyphs merge.
float KxFaceKerning(const TKxFace* Face, char16_t First, char16_t Second);

}  // namespace Kx
