// SVG 1.1 path data: the reader (SetPathString) and the writer
// (GetPathString) of TKxPathData.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "common/KxGraphics/KxGraphics.Internal.h"
#include "platform/rtl/System.Decimal.h"
#include "platform/rtl/System.Math.h"

using namespace System;

namespace KX_GRAPHICS_NAMESPACE {

namespace {

// The reader takes UTF-16 units or UTF-8 bytes: its grammar is ASCII, and
// every unit or byte of another character (a byte of UTF-8 at or above
// 0x80, a negative char) matches none of its tests, so both forms stop at
// the same place.
template <class TChar>
bool IsWhiteSpace(TChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
template <class TChar>
bool IsDigit(TChar c) {
  return c >= u'0' && c <= u'9';
}

// Converts a number the quick way declined, without consulting any locale.
// A value too small for a double reads as 0; values that a Single cannot hold
// count as errors, so that no infinity enters the path.
template <class TChar>
bool ConvertNumber(const TChar* begin, const TChar* end, const TDecimalScan& scan, double& value) {
  if (!ConvertDecimal(begin, end, TChar('.'), scan, value)) return false;
  if (value == 0 && scan.Digits > 0) value = 0;  // gone below a double: no sign
  return std::fabs(value) <= std::numeric_limits<float>::max();
}

// True when every value lies within the range of a Single.
template <class... T>
bool Fits(T... values) {
  return ((std::fabs(values) <= std::numeric_limits<float>::max()) && ...);
}

// Short plain decimals (at most QuickDigits digits, no exponent) are
// converted where they are scanned: their digits make an exact integer and
// the power of ten is exact as well, so one correctly rounded division gives
// the same double as the shared scanner's quick conversion. Where floating
// point arithmetic rounds twice that conversion declines every number, and
// so does this one.
constexpr bool QuickNumbers = DecimalArithmeticExact;
constexpr std::size_t QuickDigits = 15;  // 10^15 < 2^53

// Bytes of UTF-8 text are also scanned eight at a time: a load of eight
// bytes tells how many digits open it and gives their value in a few
// arithmetic steps, with no branch per digit.
template <class TChar>
constexpr bool WordNumbers = QuickNumbers && sizeof(TChar) == 1 && std::endian::native == std::endian::little;

uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

// How many of the eight bytes of Word, in the order of the text, are ASCII
// digits before the first other byte. A byte below '0' borrows from the
// bytes after it and one above '9' may carry into them, which disturbs only
// bytes after the first other one.
int LeadingDigits(uint64_t Word) {
  const uint64_t other = ((Word + 0x4646464646464646) | (Word - 0x3030303030303030)) & 0x8080808080808080;
  return other == 0 ? 8 : std::countr_zero(other) >> 3;
}

// The value of the first Count (1 to 8) digits of Word: they are moved to
// the end of the word, behind zeros, and the eight digits are joined in
// pairs, then fours, then all.
uint32_t DigitsValue(uint64_t Word, int Count) {
  uint64_t v = (Word - 0x3030303030303030) << (64 - 8 * Count);
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FF) * (100 + (1000000ull << 32)) +
       ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ull << 32))) >>
      32;
  return uint32_t(v);
}

// DigitsValue for 1 to 4 digits, in the low half of the word: the same
// steps on four bytes.
uint32_t ShortDigitsValue(uint32_t Word, int Count) {
  uint32_t v = (Word - 0x30303030) << (32 - 8 * Count);
  v = v * 10 + (v >> 8);
  return ((v & 0x00FF00FF) * (1 + (100 << 16))) >> 16;
}

constexpr uint32_t IntegerPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Reads path data into a sink that stores the points: Move(P), Line(P),
// Lines(Points, Count) (Count lines, at least one), Curve(C1, C2, P),
// Close(), and Arc() for the path that SVG arcs append to through
// Detail::AppendArcCurves, followed by ArcAppended(). Every command
// is read whole before anything is appended, so an error keeps exactly the
// commands before it.
template <class TChar, class TSink>
class TPathStringReader {
public:
  using TText = std::basic_string_view<TChar>;
  TPathStringReader(TText text, TSink& sink)
      : FPos(text.data()), FEnd(text.data() + text.size()), FQuickEnd(QuickEnd(text)), FSink(sink) {}

  void Read() {
    SkipWhiteSpace();
    if (FPos == FEnd || (*FPos != u'M' && *FPos != u'm')) return;  // path data starts with a move
    while (FPos < FEnd) {
      const TChar command = *FPos++;
      SkipWhiteSpace();
      bool ok;
      switch (command) {
        case u'M':
          ok = Move<false>();
          break;
        case u'm':
          ok = Move<true>();
          break;
        case u'Z':
        case u'z':
          Close();
          ok = true;
          break;
        case u'L':
          ok = Groups<u'L'>();
          break;
        case u'l':
          ok = Groups<u'l'>();
          break;
        case u'H':
          ok = Groups<u'H'>();
          break;
        case u'h':
          ok = Groups<u'h'>();
          break;
        case u'V':
          ok = Groups<u'V'>();
          break;
        case u'v':
          ok = Groups<u'v'>();
          break;
        case u'C':
          ok = Groups<u'C'>();
          break;
        case u'c':
          ok = Groups<u'c'>();
          break;
        case u'S':
          ok = Groups<u'S'>();
          break;
        case u's':
          ok = Groups<u's'>();
          break;
        case u'Q':
          ok = Groups<u'Q'>();
          break;
        case u'q':
          ok = Groups<u'q'>();
          break;
        case u'T':
          ok = Groups<u'T'>();
          break;
        case u't':
          ok = Groups<u't'>();
          break;
        case u'A':
          ok = Groups<u'A'>();
          break;
        case u'a':
          ok = Groups<u'a'>();
          break;
        default:
          return;
      }
      if (!ok) return;
    }
  }

private:
  enum class TPrevious { None, Cubic, Quadratic };

  // ---- scanning

  void SkipWhiteSpace() {
    while (FPos < FEnd && IsWhiteSpace(*FPos)) ++FPos;
  }
  // White space with at most one comma in it.
  void SkipSeparator() {
    SkipWhiteSpace();
    if (FPos < FEnd && *FPos == u',') {
      ++FPos;
      SkipWhiteSpace();
    }
  }
  bool AtNumber() const { return FPos < FEnd && (IsDigit(*FPos) || *FPos == u'.' || *FPos == u'-' || *FPos == u'+'); }

  // sign? (digits ('.' digits?)? | '.' digits) (('e' | 'E') sign? digits)?
  // An 'e' without exponent digits is not part of the number.
  //
  // Most numbers are short plain decimals followed by one blank or comma:
  // they are read here, in a few instructions and without calls, by a scan
  // that tests no bound. It starts before FQuickEnd, the last character that
  // is neither digit nor point, and so stops at or before it. Every other
  // number takes ReadNumber.
  bool Number(double& value) {
    if (!QuickNumbers || FPos >= FQuickEnd || !(WordNumber(value) || QuickNumber<false>(value)))
      return ReadNumber(value);
    // A single blank or comma before the next token is all the separator.
    const TChar* const p = FPos;
    if ((*p == u' ' || *p == u',') && p + 1 < FEnd && p[1] > u' ' && p[1] != u',')
      FPos = p + 1;
    else
      SkipSeparator();
    return true;
  }
  // Any number, with the separator after it.
  [[gnu::noinline]] bool ReadNumber(double& value) {
    if (!QuickNumbers || !QuickNumber<true>(value)) {
      TDecimalScan scan;
      const TChar* end = ScanDecimal(FPos, FEnd, TChar('.'), scan);
      if (end == FPos) return false;
      // A quick value is always well within the range of a Single.
      if (!TryFastDecimal(scan, value) && !ConvertNumber(FPos, end, scan, value)) return false;
      FPos = end;
    }
    SkipSeparator();
    return true;
  }
  // Reads a number of 1 to QuickDigits digits (none wraps around) without
  // an exponent and moves past it; false, leaving the position alone, for
  // any other. Unless Bounded, the scan must start before FQuickEnd.
  template <bool Bounded>
  bool QuickNumber(double& value) {
    const TChar* p = FPos;
    const TChar* const last = FEnd;
    auto more = [last](const TChar* q) { return !Bounded || q < last; };
    bool negative = false;
    if (more(p) && (*p == u'-' || *p == u'+')) negative = *p++ == u'-';
    uint64_t mantissa = 0;  // wraps for long numbers, which are declined
    constexpr uint32_t point = uint32_t(u'.') - u'0';
    uint32_t digit = 0;  // the value of a digit; above 9 for any other character
    const TChar* const first = p;
    for (; more(p) && (digit = uint32_t(*p) - u'0') <= 9; ++p) mantissa = mantissa * 10 + digit;
    std::size_t digits = std::size_t(p - first), fraction = 0;
    if (more(p) && digit == point) {  // the character after the digits is at hand
      const TChar* const decimals = ++p;
      for (; more(p) && (digit = uint32_t(*p) - u'0') <= 9; ++p) mantissa = mantissa * 10 + digit;
      fraction = std::size_t(p - decimals);
      digits += fraction;
    }
    if (digits - 1 >= QuickDigits || (more(p) && (*p == u'e' || *p == u'E'))) return false;
    double v = double(int64_t(mantissa));  // below 10^15: exact either way
    if (fraction > 0) v /= DecimalPowers<double>[fraction];
    value = negative ? -v : v;
    FPos = p;
    return true;
  }
  // QuickNumber's work eight bytes at a time, for numbers of 1 to 7 digits
  // before the point and at most 7 after it whose eight bytes from the
  // start of each part lie within the text; false, leaving the position
  // alone, for any other (or where the text is not bytes).
  bool WordNumber(double& value) {
    if constexpr (!WordNumbers<TChar>) {
      return false;
    } else {
      const TChar* p = FPos;
      const bool negative = *p == u'-';
      if (negative || *p == u'+') ++p;
      if (FEnd - p < 8) return false;
      const uint64_t whole = LoadWord(p);
      const int digits = LeadingDigits(whole);
      if (digits == 0 || digits == 8) return false;
      p += digits;
      uint64_t mantissa = DigitsValue(whole, digits);
      int fraction = 0;
      if (*p == u'.') {  // p lies within the eight bytes loaded, and so in the text
        ++p;
        if (FEnd - p < 8) return false;
        const uint64_t decimals = LoadWord(p);
        fraction = LeadingDigits(decimals);
        if (fraction == 8) return false;
        if (fraction > 0) {
          mantissa = mantissa * IntegerPowers[fraction] + DigitsValue(decimals, fraction);
          p += fraction;
        }
      }
      if (*p == u'e' || *p == u'E') return false;
      double v = double(int64_t(mantissa));  // at most 14 digits: exact
      if (fraction > 0) v /= DecimalPowers<double>[fraction];
      value = negative ? -v : v;
      FPos = p;
      return true;
    }
  }
  bool Pair(double& x, double& y) { return Number(x) && Number(y); }
  // Arc flags are single characters and need no separator after them.
  bool Flag(bool& value) {
    if (FPos == FEnd || (*FPos != u'0' && *FPos != u'1')) return false;
    value = *FPos++ == u'1';
    SkipSeparator();
    return true;
  }

  // ---- runs of whole-number lines
  //
  // Lines whose coordinates are whole numbers of at most seven digits, with
  // an optional minus, each followed by one blank or comma or by the minus
  // of the next ("x,y x,y …", as maps and traced outlines hold them), are
  // read by WordLines in one loop that keeps its place and the current
  // point in registers and stores the points a batch at a time. It takes
  // exactly what Number and Segment would take and stops before the first
  // group it cannot take whole.

  // The most characters a group of WordLines reads from its start: two
  // numbers of a minus and seven digits, each with the character after it.
  static constexpr std::ptrdiff_t WordGroupReach = 2 * 9;

  // A whole number of 1 to 7 digits at s, followed by a blank, a comma or a
  // minus; s moves to that character and next to the start of the number
  // that may follow. WordGroupReach characters from the group's start are
  // at hand (in the text, or in a padded copy of its end).
  [[gnu::always_inline]] static bool WordInteger(const TChar*& s, const TChar*& next, double& value) {
    const TChar* p = s;
    const bool negative = *p == u'-';
    p += negative;
    const uint64_t word = LoadWord(p);
    const int digits = LeadingDigits(word);
    if (unsigned(digits - 1) >= 7) return false;
    p += digits;
    const unsigned step = WordIntegerEnds[uint8_t(*p)];
    if (step > 1) return false;  // a point or an exponent among others
    // Negated as an integer: "-0" gives 0, as the sum with the origin that
    // Segment makes of every coordinate does.
    const int64_t magnitude = digits <= 4 ? ShortDigitsValue(uint32_t(word), digits) : DigitsValue(word, digits);
    value = double(negative ? -magnitude : magnitude);
    s = p;
    next = p + step;
    return true;
  }
  // For each byte after a whole number of WordLines, how far the number
  // that may follow starts from it: 1 for a blank or a comma, 0 for a minus
  // (the sign of that number), and 2 for every byte that ends the run.
  static constexpr auto WordIntegerEnds = [] {
    std::array<uint8_t, 256> ends{};
    ends.fill(2);
    ends[' '] = ends[','] = 1;
    ends['-'] = 0;
    return ends;
  }();

  // False where the number at the position is surely not one that
  // WordLines takes, so that other numbers do not pay for a try.
  bool AtWordInteger() const {
    if constexpr (!WordNumbers<TChar>) {
      return false;
    } else {
      const TChar* p = FPos;
      if (FEnd - p < WordGroupReach) return true;  // left to the copy of the end
      p += *p == u'-';
      const int digits = LeadingDigits(LoadWord(p));
      return unsigned(digits - 1) < 7 && WordIntegerEnds[uint8_t(p[digits])] <= 1;
    }
  }

  // One group of two numbers as WordLines takes them, with the separator
  // after it; false, leaving the position alone, for any other.
  bool WordPair(double& x, double& y) {
    if constexpr (!WordNumbers<TChar>) {
      return false;
    } else {
      if (FEnd - FPos < WordGroupReach) return false;
      const TChar* s = FPos;
      const TChar* next;
      if (!WordInteger(s, next, x)) return false;
      s = next;
      if (!WordInteger(s, next, y)) return false;
      FPos = s;
      SkipSeparator();
      return true;
    }
  }

  // Reads as many line groups as it can take whole; false when it took
  // none (the text is not bytes, or the first group is of another form).
  template <bool Relative>
  bool WordLines() {
    if constexpr (!WordNumbers<TChar>) {
      return false;
    } else {
      const TChar* p = FPos;
      const TChar* const end = FEnd;
      const TChar* last = nullptr;  // the character after the last number taken
      double cx = FX, cy = FY;
      constexpr int32_t BatchSize = 32;
      alignas(TPointF) unsigned char storage[BatchSize * sizeof(TPointF)];
      TPointF* const batch = reinterpret_cast<TPointF*>(storage);
      int32_t batched = 0;
      // Takes the group at q, whose WordGroupReach characters are at hand,
      // and moves q to the next; after is the character after its numbers.
      auto group = [&](const TChar*& q, const TChar*& after) __attribute__((always_inline)) {
        const TChar* s = q;
        const TChar* next;
        double x, y;
        if (!WordInteger(s, next, x)) return false;
        s = next;
        if (!WordInteger(s, next, y)) return false;
        const double px = Relative ? cx + x : x, py = Relative ? cy + y : y;
        if (Relative && !Fits(px, py)) return false;  // left for Segment to fail on
        if (batched == BatchSize) {
          FSink.Lines(batch, batched);
          batched = 0;
        }
        new (batch + batched++) TPointF(ToPoint(px, py));
        cx = px;
        cy = py;
        after = s;
        q = next;
        return true;
      };
      while (end - p >= WordGroupReach && group(p, last)) {
      }
      if (end - p < WordGroupReach && p < end) {
        // The groups nearer the end are read from a copy padded with zeros,
        // which end no number: a number that the text ends in is left to
        // Segment.
        TChar tail[2 * WordGroupReach] = {};
        const std::ptrdiff_t size = end - p;
        std::memcpy(tail, p, std::size_t(size) * sizeof(TChar));
        const TChar* q = tail;
        const TChar* after = nullptr;
        while (q - tail < size && group(q, after)) {
        }
        if (after != nullptr) last = p + (after - tail);
      }
      if (last == nullptr) return false;
      FSink.Lines(batch, batched);
      // The separator after the last number taken, as Number skips it: the
      // next group may start after more than one character.
      FPos = last;
      SkipSeparator();
      SetCurrent(cx, cy, TPrevious::None);
      return true;
    }
  }

  // ---- commands

  // A move and the lines that further coordinate pairs after it draw.
  template <bool Relative>
  bool Move() {
    const double ox = Relative ? FX : 0, oy = Relative ? FY : 0;
    double x, y;
    const bool words = AtWordInteger() && WordPair(x, y);
    if (!words && !Pair(x, y)) return false;
    const double px = ox + x, py = oy + y;
    if (Relative && !Fits(px, py)) return false;
    FSink.Move(ToPoint(px, py));
    SetCurrent(px, py, TPrevious::None);
    FStartX = px;
    FStartY = py;
    constexpr Char lines = Relative ? u'l' : u'L';
    return !AtNumber() || Groups<lines>(words);
  }

  // The command's coordinate groups, as long as numbers follow. Lines are
  // tried as a run of whole numbers until a group is not one; Words tells
  // that the group before was one (no quick look needed).
  template <Char Command>
  bool Groups(bool Words = false) {
    bool words = Command == u'L' || Command == u'l';
    do {
      if (words) {
        if ((Words || AtWordInteger()) && WordLines<Command == u'l'>()) continue;
        words = false;
      }
      if (!Segment<Command>()) return false;
    } while (AtNumber());
    return true;
  }

  // Reads and draws one coordinate group of the command; false on an error.
  template <Char Command>
  bool Segment() {
    constexpr bool relative = Command >= u'a';
    constexpr Char upper = relative ? Char(Command - (u'a' - u'A')) : Command;
    const double ox = relative ? FX : 0, oy = relative ? FY : 0;
    double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if constexpr (upper == u'L') {
      return Pair(x, y) && Line<relative>(ox + x, oy + y);
    } else if constexpr (upper == u'H') {
      return Number(x) && Line<relative>(ox + x, FY);
    } else if constexpr (upper == u'V') {
      return Number(y) && Line<relative>(FX, oy + y);
    } else if constexpr (upper == u'C') {
      if (!Pair(x1, y1) || !Pair(x2, y2) || !Pair(x, y)) return false;
      return Cubic<relative>(ox + x1, oy + y1, ox + x2, oy + y2, ox + x, oy + y);
    } else if constexpr (upper == u'S') {
      if (!Pair(x2, y2) || !Pair(x, y)) return false;
      Reflect(TPrevious::Cubic, x1, y1);
      return Cubic(x1, y1, ox + x2, oy + y2, ox + x, oy + y);
    } else if constexpr (upper == u'Q') {
      if (!Pair(x1, y1) || !Pair(x, y)) return false;
      return Quadratic(ox + x1, oy + y1, ox + x, oy + y);
    } else if constexpr (upper == u'T') {
      if (!Pair(x, y)) return false;
      Reflect(TPrevious::Quadratic, x1, y1);
      return Quadratic(x1, y1, ox + x, oy + y);
    } else {
      static_assert(upper == u'A');
      double rx = 0, ry = 0, rotation = 0;
      bool largeArc = false, sweep = false;
      if (!Pair(rx, ry) || !Number(rotation) || !Flag(largeArc) || !Flag(sweep) || !Pair(x, y)) return false;
      return Arc(rx, ry, rotation, largeArc, sweep, ox + x, oy + y);
    }
  }

  // The first control point of a smooth curve: the previous control point
  // mirrored in the current point when the previous command drew a curve of
  // the same family, else the current point.
  void Reflect(TPrevious family, double& x, double& y) const {
    const bool mirror = FPrevious == family;
    x = mirror ? 2 * FX - FControlX : FX;
    y = mirror ? 2 * FY - FControlY : FY;
  }

  // Each drawing step appends its points only when a Single holds them all:
  // a relative coordinate or a reflected control point can reach beyond
  // what each number read could, and that is an error like a number out of
  // range. (A point beyond a Single would be written as text that does not
  // read back.) Every number read lies within a Single (Number fails for
  // any other), and so does the current point, so the points of absolute
  // commands made of them alone are not checked again: Checked is false.
  template <bool Checked = true>
  bool Line(double x, double y) {
    if (Checked && !Fits(x, y)) return false;
    FSink.Line(ToPoint(x, y));
    SetCurrent(x, y, TPrevious::None);
    return true;
  }
  template <bool Checked = true>
  [[gnu::noinline]] bool Cubic(double x1, double y1, double x2, double y2, double x, double y) {
    if (Checked && !Fits(x1, y1, x2, y2, x, y)) return false;
    FSink.Curve(ToPoint(x1, y1), ToPoint(x2, y2), ToPoint(x, y));
    FControlX = x2;
    FControlY = y2;
    SetCurrent(x, y, TPrevious::Cubic);
    return true;
  }
  // The cubic with the same curve: its control points lie two thirds of the
  // way from each end point to the quadratic control point.
  bool Quadratic(double qx, double qy, double x, double y) {
    const double x1 = FX + 2.0 / 3 * (qx - FX), y1 = FY + 2.0 / 3 * (qy - FY);
    const double x2 = x + 2.0 / 3 * (qx - x), y2 = y + 2.0 / 3 * (qy - y);
    if (!Fits(qx, qy, x1, y1, x2, y2, x, y)) return false;
    FSink.Curve(ToPoint(x1, y1), ToPoint(x2, y2), ToPoint(x, y));
    FControlX = qx;
    FControlY = qy;
    SetCurrent(x, y, TPrevious::Quadratic);
    return true;
  }
  void Close() {
    FSink.Close();
    SetCurrent(FStartX, FStartY, TPrevious::None);
  }

  // Endpoint to centre parameterisation of the SVG implementation notes
  // (F.6.5, with the radii correction of F.6.6). An arc whose angles are not
  // finite or whose curves reach beyond a Single (radii grown past what
  // their squares can hold) is an error of the path data, like a number out
  // of range.
  bool Arc(double rx, double ry, double rotation, bool largeArc, bool sweep, double x, double y) {
    const double x1 = FX, y1 = FY;
    if (x1 == x && y1 == y) {  // the arc is left out
      FPrevious = TPrevious::None;
      return true;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) return Line(x, y);  // a straight line
    const double phi = DegToRad(std::fmod(rotation, 360.0));
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (x1 - x) / 2, dy = (y1 - y) / 2;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1) {  // radii too small to reach: grow them until they just do
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double numerator = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    const double root = std::sqrt(std::max(0.0, numerator / denominator)) * (largeArc == sweep ? -1 : 1);
    const double cxp = root * rx * y1p / ry;
    const double cyp = -root * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y) / 2;

    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && delta > 0) delta -= 2 * Pi;
    if (sweep && delta < 0) delta += 2 * Pi;
    const bool appended = Detail::AppendArcCurves(FSink.Arc(), cx, cy, rx, ry, phi, theta1, delta, ToPoint(x, y));
    FSink.ArcAppended();
    if (!appended) return false;
    SetCurrent(x, y, TPrevious::None);
    return true;
  }

  static TPointF ToPoint(double x, double y) { return TPointF(float(x), float(y)); }
  void SetCurrent(double x, double y, TPrevious previous) {
    FX = x;
    FY = y;
    FPrevious = previous;
  }

  // The last character that is neither a digit nor a point (the start
  // when there is none): no run of digits and points goes past it.
  static const TChar* QuickEnd(TText text) {
    const TChar* p = text.data() + text.size();
    while (p != text.data() && (IsDigit(p[-1]) || p[-1] == u'.')) --p;
    return p == text.data() ? p : p - 1;
  }

  const TChar* FPos;
  const TChar* FEnd;
  const TChar* FQuickEnd;
  TSink& FSink;
  double FX = 0, FY = 0;                // current point
  double FStartX = 0, FStartY = 0;      // start of the current figure
  double FControlX = 0, FControlY = 0;  // last control point of the previous curve
  TPrevious FPrevious = TPrevious::None;
};

}  // namespace

void TKxPathData::SetPathString(StringView S) { ReadPathString(S); }

void TKxPathData::SetPathString(std::string_view Utf8) { ReadPathString(Utf8); }

template <class TChar>
void TKxPathData::ReadPathString(std::basic_string_view<TChar> S) {
  Detail::TUpdateScope update(this);
  Clear();
  // Appends as MoveTo, LineTo, CurveTo and ClosePath do, straight to the
  // storage: the sink knows whether a figure is open, and the reading is one
  // change, reported when the sink goes (also when the reading fails).
  class TSink {
  public:
    explicit TSink(TKxPathData& Path) : FPath(Path) {}
    ~TSink() {
      if (!FPath.IsEmpty()) FPath.DoChange();  // inside the update bracket: only marks the change
    }
    TSink(const TSink&) = delete;
    TSink& operator=(const TSink&) = delete;

    void Move(const TPointF& P) {
      FPath.StoreMoveTo(P);
      FOpen = true;
    }
    void Line(const TPointF& P) {
      Open();
      FPath.StoreLineTo(P);
    }
    void Lines(const TPointF* P, int32_t Count) {
      Open();
      FPath.StoreLinesTo(P, Count);
    }
    void Curve(const TPointF& C1, const TPointF& C2, const TPointF& P) {
      Open();
      FPath.StoreCurveTo(C1, C2, P);
    }
    void Close() {
      if (!FOpen) return;
      FPath.StoreClose();
      FOpen = false;
    }
    TKxPathData& Arc() { return FPath; }
    void ArcAppended() { FOpen = FPath.FigureOpen(); }

  private:
    void Open() {
      if (FOpen) return;
      FPath.EnsureFigure();
      FOpen = true;
    }
    TKxPathData& FPath;
    bool FOpen = false;  // the path is empty after Clear
  };
  StoreBeginRefill();
  {
    TSink sink(*this);
    TPathStringReader<TChar, TSink>(S, sink).Read();
  }
  // Not on an exception: the storage then keeps what was appended as it is.
  StoreEndRefill();
  update.End();
}

String TKxPathData::GetPathString() const {
  String out;
  // Numbers are written from the shortest decimal of each Single, so that
  // they come out as "0.1" and not as the widened 0.100000001490116.
  auto number = [&](float v) {
    if (FFormatStr.empty()) {
      out += FloatToStr(Detail::ShortestDecimal(v), USFormatSettings);
      return;
    }
    const std::size_t before = out.size();
    AppendFormattedSingle(out, v, FFormatStr, true);
    if (out.size() == before) out += u'0';  // a picture such as "#" writes nothing for 0
  };
  auto point = [&](const TPointF& p) {
    number(p.X);
    out += u',';
    number(p.Y);
  };
  const int32_t count = StoredCount();
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) out += u' ';
    switch (StoredPoint(i).Kind) {
      case TKxPathPointKind::kpkMoveTo:
        out += u'M';
        point(StoredPoint(i).Point);
        break;
      case TKxPathPointKind::kpkLineTo:
        out += u'L';
        point(StoredPoint(i).Point);
        break;
      case TKxPathPointKind::kpkCurveTo:
        out += u'C';
        point(StoredPoint(i).Point);
        out += u' ';
        point(StoredPoint(i + 1).Point);
        out += u' ';
        point(StoredPoint(i + 2).Point);
        i += 2;
        break;
      case TKxPathPointKind::kpkClose:
        out += u'Z';
        break;
    }
  }
  return out;
}

}  // namespace KX_GRAPHICS_NAMESPACE
