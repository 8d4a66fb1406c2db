// Numbers written as document text: FormatFloat pictures applied to Singles,
// with the common pictures written directly.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "common/KxGraphics/KxGraphics.Internal.h"

using namespace System;

namespace KX_GRAPHICS_NAMESPACE {

namespace {

// The digits after the point of the pictures "0" and "0.#" to "0.#########"
// (a whole number, then at most that many decimals, trailing zeros dropped),
// or -1 for any other picture.
int QuickPictureDecimals(StringView Format) {
  constexpr std::size_t mostDecimals = 9;
  if (Format == u"0") return 0;
  if (Format.size() < 3 || Format.size() > 2 + mostDecimals || Format[0] != u'0' || Format[1] != u'.') return -1;
  for (std::size_t i = 2; i < Format.size(); ++i)
    if (Format[i] != u'#') return -1;
  return int(Format.size() - 2);
}

constexpr uint64_t PowersOfTen[] = {
    1,         10,         100,         1000,         10000,         100000,         1000000,         10000000,
    100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000};

// Appends Units * 10^-Decimals as such a picture writes it: at least one
// digit before the point, no trailing zeros after it, no point without them.
// Zero carries no sign.
void AppendScaled(String& Out, bool Minus, uint64_t Units, int Decimals) {
  Char text[32];
  Char* const end = text + std::size(text);
  Char* p = end;
  const bool zero = Units == 0;
  int places = Decimals;
  while (places > 0 && Units % 10 == 0) {
    Units /= 10;
    --places;
  }
  for (int i = 0; i < places; ++i, Units /= 10) *--p = Char(u'0' + Units % 10);
  if (places > 0) *--p = u'.';
  do {
    *--p = Char(u'0' + Units % 10);
    Units /= 10;
  } while (Units != 0);
  if (Minus && !zero) *--p = u'-';
  Out.append(p, std::size_t(end - p));
}

// A Single's magnitude as Whole / 2^Shift exactly, Whole in [2^23, 2^24)
// unless the Single is zero or subnormal.
struct TBinary {
  uint64_t Whole = 0;
  int Shift = 0;
};

TBinary Binary(float Magnitude) {
  uint32_t bits = 0;
  std::memcpy(&bits, &Magnitude, sizeof bits);
  const int biased = int((bits >> 23) & 0xFF);
  const uint64_t fraction = bits & 0x7FFFFF;
  if (biased == 0) return {fraction, 149};  // zero and subnormals
  return {fraction | 0x800000, 150 - biased};
}

// Value, an exact binary fraction, rounded half away from zero at Decimals
// places. FormatFloat rounds to 18 significant digits first; below 10^15
// units that never moves a Single across a half: a Single that is not a half
// lies further from one than that rounding reaches.
bool AppendQuickExact(String& Out, float Value, int Decimals) {
  const float magnitude = std::fabs(Value);
  if (!(magnitude * float(PowersOfTen[Decimals]) < 1e15f)) return false;  // NaN and infinities too
  const TBinary b = Binary(magnitude);
  const uint64_t scaled = b.Whole * PowersOfTen[Decimals];  // below 2^54
  uint64_t units = 0;
  if (b.Shift <= 0) {
    units = scaled << -b.Shift;
  } else if (b.Shift < 64) {
    units = scaled >> b.Shift;
    if (((scaled >> (b.Shift - 1)) & 1) != 0) ++units;  // what is cut off is a half or more
  }
  AppendScaled(Out, Value < 0, units, Decimals);
  return true;
}

// The double nearest the shortest decimal D that reads back to Value,
// rounded as FormatFloat rounds it: to 18 significant digits, then half
// away from zero at Decimals places. That double lies within 2^-53 of D, and
// D is a whole number or has at most nine significant digits, so below 10^(15 - Decimals) the
// two roundings give D rounded half away from zero, unless D is a half
// exactly: then the double's binary value decides, and FormatFloat is asked.
// D lies among the numbers that read back to Value; when no half lies
// among them, D rounds as Value itself does, and D is not looked for.
bool AppendQuickShortest(String& Out, float Value, int Decimals) {
  const float magnitude = std::fabs(Value);
  if (!(magnitude < float(PowersOfTen[15 - Decimals]))) return false;  // NaN and infinities too
  const TBinary b = Binary(magnitude);
  if (b.Shift >= 64) {  // below 2^-40: nothing at nine places
    AppendScaled(Out, false, 0, Decimals);
    return true;
  }
  if (b.Shift > 0 && b.Whole >= (uint64_t(1) << 23)) {
    const uint64_t scaled = b.Whole * PowersOfTen[Decimals];  // below 2^54
    const uint64_t fraction = scaled & ((uint64_t(1) << b.Shift) - 1), half = uint64_t(1) << (b.Shift - 1);
    // The numbers that read back to Value lie within half a step of the
    // Single, 10^Decimals / 2 in these units, on either side.
    const uint64_t distance = fraction > half ? fraction - half : half - fraction;
    if (2 * distance > PowersOfTen[Decimals]) {
      AppendScaled(Out, Value < 0, (scaled >> b.Shift) + (fraction >= half ? 1 : 0), Decimals);
      return true;
    }
  }
  // D as Detail::ShortestDecimal reads it: the shortest digits, or a whole
  // number's exact digits where that text is the shorter.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, magnitude);
  if (written.ec != std::errc()) return false;
  // D = digits * 10^power, the digits without leading or trailing zeros.
  char digits[64];
  int count = 0, power = 0;
  bool afterPoint = false;
  const char* p = text;
  for (; p < written.ptr && *p != 'e'; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    if (afterPoint) --power;
    if (count > 0 || *p != '0') digits[count++] = *p;
  }
  if (p < written.ptr) {
    const char* exponentText = p + 1;
    if (exponentText < written.ptr && *exponentText == '+') ++exponentText;
    int exponent = 0;
    if (std::from_chars(exponentText, written.ptr, exponent).ec != std::errc()) return false;
    power += exponent;
  }
  for (; count > 0 && digits[count - 1] == '0'; --count) ++power;
  if (count == 0) {
    AppendScaled(Out, false, 0, Decimals);
    return true;
  }
  // D = 0.digits * 10^(scientific + 1)
  const int scientific = count + power - 1;
  if (scientific + 1 > 15 - Decimals) return false;
  // The digits kept end at the place 10^-Decimals.
  const int keep = scientific + 1 + Decimals;
  uint64_t units = 0;
  for (int i = 0; i < keep; ++i) units = units * 10 + uint64_t(i < count ? digits[i] - '0' : 0);
  if (keep >= 0 && keep < count) {
    if (digits[keep] == '5' && keep + 1 == count) return false;
    if (digits[keep] >= '5') ++units;
  }
  AppendScaled(Out, Value < 0, units, Decimals);
  return true;
}

}  // namespace

namespace Detail {

double ShortestDecimal(float Value) {
  if (!std::isfinite(Value)) return Value;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof(text), Value);
  double result = Value;
  std::from_chars(text, written.ptr, result);
  return result;
}

}  // namespace Detail

void AppendFormattedSingle(String& Out, float Value, StringView Format, bool Shortest) {
  if (const int decimals = QuickPictureDecimals(Format); decimals >= 0)
    if (Shortest ? AppendQuickShortest(Out, Value, decimals) : AppendQuickExact(Out, Value, decimals)) return;
  Out += FormatFloat(Format, Shortest ? Detail::ShortestDecimal(Value) : double(Value), USFormatSettings);
}

}  // namespace KX_GRAPHICS_NAMESPACE
