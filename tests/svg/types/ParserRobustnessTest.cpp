// Robustness of the value parsers: seeded random texts over the characters
// that matter in SVG values, mutations of valid values and a few huge inputs
// go through every parser and reader of the value types. Each must give its
// result or raise an exception of the library (System::Exception and its
// descendants); any other exception is a fault. The sanitizer build checks
// what a test cannot: no crash, no undefined behaviour, no leak.
//
// The generators are seeded with fixed numbers, so every run sees the same
// inputs and a failure names the input that caused it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.UIConsts.h"
#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"
#include "svg/types/KxSVGUtils.h"
#include "tests/support/RootStreaming.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::StringView;
using System::TObjectPtr;

namespace {

// ---------------------------------------------------------------------------
// Inputs

using TRandom = std::mt19937;

// The pieces random texts are made of: number syntax, units, colour and
// reference syntax, keywords, selector and transform syntax, blanks and
// control characters, and text beyond ASCII (unpaired surrogates and NUL too).
const std::vector<String>& Fragments() {
  // Built once, on the first call, by an immediately invoked lambda; the one vector is then shared
  // by RandomText, Mutate and every test that draws fragments from it. Every entry is at least one
  // code unit long, which Mutate relies on when it takes a fragment's first unit.
  static const std::vector<String> fragments = [] {
    std::vector<String> f = {
        u"0",
        u"1",
        u"2",
        u"5",
        u"9",
        u"00",
        u"12",
        u"3.5",
        u"+",
        u"-",
        u".",
        u"e",
        u"E",
        u"e-",
        u"e+",
        u",",
        u" ",
        u"  ",
        u"\t",
        u"\n",
        u"\r",
        u"\r\n",
        u"%",
        u"px",
        u"pt",
        u"pc",
        u"mm",
        u"cm",
        u"in",
        u"em",
        u"ex",
        u"deg",
        u"grad",
        u"rad",
        u"#",
        u"a",
        u"b",
        u"c",
        u"d",
        u"f",
        u"A",
        u"F",
        u"g",
        u"x",
        u"z",
        u"(",
        u")",
        u"'",
        u"\"",
        u"url(",
        u"url(#",
        u"uri(#",
        u"rgb(",
        u"RGB(",
        u"rect(",
        u"new ",
        u"inherit",
        u"none",
        u"auto",
        u"normal",
        u"currentColor",
        u"red",
        u"transparent",
        u"visible",
        u"middle",
        u"end",
        u"italic",
        u"bold",
        u"underline",
        u"line-through",
        u"square",
        u"round",
        u"bevel",
        u"sub",
        u"super",
        u"baseline",
        u"xMidYMid",
        u"defer",
        u"slice",
        u"meet",
        u"larger",
        u"smaller",
        u"xx-large",
        u"crosshair",
        u"pointer",
        u"matrix(",
        u"translate(",
        u"scale(",
        u"rotate(",
        u"skewX(",
        u"skewY(",
        u"[",
        u"]",
        u"=",
        u"^=",
        u"~=",
        u"|=",
        u"$=",
        u"*=",
        u"*",
        u">",
        u":",
        u"lang(",
        u"/*",
        u"*/",
        u"/",
        u"data:",
        u"image/png",
        u";",
        u";base64,",
        u"base64",
        u"==",
        u"Infinity",
        u"-Infinity",
        u"INF",
        u"NAN",
        u"1e38",
        u"1e39",
        u"-3.5e38",
        u"1e-46",
        u"1e-400",
        u"1e999999999999",
        u"99999999999999999999",
        u"$",
        u"0x",
        u"$FF",
        u"claRed",
        u"ipFill",
        u"ipStroke",
        u"serif",
        u"monospace",
        u"\u00e9",
        u"\u00a0",
        u"\u4e2d",
        u"\U0001F600",
        u"\uFEFF",
        u"\uFFFF",
        u"\u2028",
    };
    // A universal character name cannot name a surrogate in C++, so these four one-unit entries
    // are made from the code unit itself rather than written as literals in the list above.
    f.push_back(String(1, char16_t(0xD800)));  // unpaired high surrogate
    f.push_back(String(1, char16_t(0xDFFF)));  // unpaired low surrogate
    f.push_back(String(1, char16_t(0)));       // NUL
    f.push_back(String(1, char16_t(0x1F)));
    return f;
  }();
  // A reference to the static vector, so callers never copy the fragment list.
  return fragments;
}

// An index in [0, N), for example 0 to 4 for N = 5. For N = 0 it gives 0 without dividing, so a
// caller with an empty range gets 0 rather than a division by zero; a caller that then indexes
// must have checked for emptiness itself.
std::size_t Below(TRandom& Random, std::size_t N) { return N == 0 ? 0 : std::size_t(Random() % N); }

// A random code unit: mostly printable ASCII, sometimes anything at all.
char16_t RandomUnit(TRandom& Random) {
  // Three draws in four take this branch and give 0x20 plus 0..0x5E, which is printable ASCII from
  // the blank to '~'. The fourth keeps the draw's low 16 bits: any unit at all, NUL and lone
  // surrogates included.
  if (Random() % 4 != 0) return char16_t(0x20 + Below(Random, 0x5F));
  return char16_t(Random() & 0xFFFF);
}

// Up to MaxPieces fragments, with the odd random code unit among them.
String RandomText(TRandom& Random, std::size_t MaxPieces) {
  // Fetched once before the loop, so the function-local static is not looked up again for each
  // piece.
  const std::vector<String>& fragments = Fragments();
  String text;
  // Between 0 and MaxPieces pieces, so an empty text is one of the possible results.
  const std::size_t pieces = Below(Random, MaxPieces + 1);
  for (std::size_t i = 0; i < pieces; ++i) {
    // One piece in ten is a single random code unit; the other nine are whole fragments.
    if (Random() % 10 == 0)
      text += RandomUnit(Random);
    else
      text += fragments[Below(Random, fragments.size())];
  }
  // The pieces are joined with nothing between them, so fragments run together: "1e" followed by
  // "px" gives "1epx".
  return text;
}

// Sample changed once or a few times: cut (prefix, suffix or a middle part),
// a part duplicated, a character replaced, a fragment inserted.
String Mutate(TRandom& Random, String Sample) {
  // One to three changes, each applied to the result of the one before.
  const int changes = 1 + int(Below(Random, 3));
  for (int k = 0; k < changes; ++k) {
    // The size is read again in each round because the change before may have shortened or
    // lengthened the text.
    const std::size_t n = Sample.size();
    // The position runs from 0 to n inclusive, so cuts and inserts can also fall at the very end
    // of the text.
    const std::size_t at = Below(Random, n + 1);
    switch (Random() % 6) {
      case 0:
        // Keeps only the first at units.
        Sample.resize(at);
        break;
      case 1:
        // Drops the first at units and keeps the rest.
        Sample.erase(0, at);
        break;
      case 2:
        // The count drawn is at most n - at, so the erase never reaches past the end. For "abcdef"
        // with at = 2 and a count of 3, the result is "abf".
        Sample.erase(at, Below(Random, n - at + 1));
        break;
      case 3:
        // Duplicates a piece in place: for "abc" with at = 1 and length 2, the piece "bc" is
        // inserted at 1, which gives "abcbc".
        Sample.insert(at, Sample.substr(at, Below(Random, n - at + 1)));
        break;
      case 4:
        // The guard is needed because Below(Random, 0) gives 0, and index 0 does not exist in an
        // empty text.
        if (n > 0)
          Sample[Below(Random, n)] =
              Random() % 2 ? RandomUnit(Random) : Fragments()[Below(Random, Fragments().size())][0];
        // The replacement is either a random unit or the first unit of a fragment, so it can be
        // half of a surrogate pair, a quote or a digit.
        break;
      default:
        // Every other draw (5 out of 6) inserts a whole fragment at the chosen position.
        Sample.insert(at, Fragments()[Below(Random, Fragments().size())]);
        break;
    }
  }
  // Sample arrives by value, so the caller's sample is left as it was.
  return Sample;
}

// Long texts of a few thousand characters in the syntax of each kind of
// value: a parser that slows down more than in proportion to its input shows
// here. Lists that make one object per item get these rather than the huge
// inputs (HugeInputs below), where a million items would only measure the
// allocator.
const std::vector<String>& LongInputs() {
  // Made once, like the fragment list, and appended to the corpus of every group.
  static const std::vector<String> inputs = [] {
    // Joins Count copies of Piece; "1.5,-2e3 " taken 400 times, for example, gives 3600 units.
    const auto repeat = [](StringView Piece, int Count) {
      String text;
      for (int i = 0; i < Count; ++i) text += Piece;
      return text;
    };
    // Each entry strains one kind of scanner: long number lists, runs of separators, deep
    // parentheses, unclosed brackets and quotes, overlapping comment marks, long hex colours, long
    // mantissas and repeated selector parts.
    return std::vector<String>{
        repeat(u"1.5,-2e3 ", 400),
        String(4000, u','),
        u"rgb(" + String(3000, u',') + u")",
        u"translate(" + String(3000, u'(') + u"1)" + repeat(u"scale(1)", 300),
        String(2000, u'[') + String(2000, u'"'),
        repeat(u"/*/", 1000),
        u"#" + String(3000, u'f'),
        u"1" + String(3000, u'0') + u"e-3000",
        repeat(u"\",", 1500),
        repeat(u"a:b.c[d] ", 300),
    };
  }();
  // The same ten texts for every group of parsers.
  return inputs;
}

// How many random texts every group of parsers sees, and how many mutations
// of its samples. With these the sanitizer build runs the file in a second or
// two; a one-off deeper search raises them.
constexpr int RandomTextCount = 600;
// With the 600 random texts, these 400 mutations and the ten long texts, every group's corpus
// holds 1010 inputs plus its own samples.
constexpr int MutationCount = 400;

// The random texts, made once for all groups.
const std::vector<String>& RandomTexts() {
  // The seed is fixed at 1000, so every run and every group sees the same 600 texts.
  static const std::vector<String> texts = [] {
    TRandom random(1000);
    std::vector<String> t;
    // The piece limit cycles from 1 to 24 (i = 23 gives 24, i = 24 gives 1 again), so short and
    // long texts are mixed all through the list.
    for (int i = 0; i < RandomTextCount; ++i) t.push_back(RandomText(random, 1 + i % 24));
    return t;
  }();
  // Returned by reference: each Corpus call copies these texts into its own vector.
  return texts;
}

// The inputs of one group of parsers: its samples as they are, the random
// texts, mutations of the samples and the long texts.
std::vector<String> Corpus(uint32_t Seed, const std::vector<String>& Samples) {
  // Each group passes its own seed, so its mutations differ from those of other groups but stay
  // the same from run to run.
  TRandom random(Seed);
  // The samples come first, unchanged, so the valid values are also checked as they are.
  std::vector<String> corpus(Samples);
  // RandomTexts() is called twice here, but both calls return the same static vector, so the begin
  // and end iterators belong to one range.
  corpus.insert(corpus.end(), RandomTexts().begin(), RandomTexts().end());
  // Samples must not be empty: Below would give 0, and indexing an empty vector at 0 is out of
  // range.
  for (int i = 0; i < MutationCount; ++i) corpus.push_back(Mutate(random, Samples[Below(random, Samples.size())]));
  // The long inputs go last. For NumbersAndLengths, with 18 samples, the corpus is 18 + 600 + 400
  // + 10 = 1028 inputs.
  corpus.insert(corpus.end(), LongInputs().begin(), LongInputs().end());
  // Returned by value; every test keeps its own corpus.
  return corpus;
}

// ---------------------------------------------------------------------------
// Running a parser

// The input as readable text for a failure message: ASCII as it is, other
// code units as \uXXXX, long texts cut.
std::string Show(StringView S) {
  // Failure messages are narrow text, so each code unit is either kept as one char or spelled out
  // as an escape.
  std::string out;
  // At most the first 160 units are shown, so a huge input cannot flood the test log.
  for (std::size_t i = 0; i < S.size() && i < 160; ++i) {
    const char16_t c = S[i];
    // Only 0x20 to 0x7E are copied as they are; a control character, a surrogate or anything
    // beyond ASCII is escaped.
    if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
      out += buffer;
    }
  }
  // The full length is added, so a cut text still tells how long the input was.
  if (S.size() > 160) out += "... (" + std::to_string(S.size()) + " characters)";
  // Show never throws on any input, so it can be used inside failure messages.
  return out;
}

// Calls Call: an answer or a library exception is fine; any other exception
// escaping is a fault, reported with the input. Returns true when the call
// gave an answer.
template <class F>
bool Survives(const char* What, StringView Input, F&& Call) {
  // Call's result is ignored here; the checks inside Call report through gtest's EXPECT macros on
  // their own.
  try {
    Call();
    // An answer counts as survival even when an EXPECT inside Call failed, since those failures
    // are recorded separately.
    return true;
  } catch (const System::Exception& e) {
    (void)e.what();  // the message of any text converts
    // Handlers are tried in order, so a library exception is taken by the first handler and is
    // never reported.
    return false;
  } catch (const std::exception& e) {
    // Any other standard exception is recorded with its dynamic type and message, and the input is
    // shown through Show. An exception of any other type leaves Survives, and gtest then reports
    // it for the whole test.
    ADD_FAILURE() << What << ": " << typeid(e).name() << " (" << e.what() << ") escaped for \"" << Show(Input) << "\"";
    return false;
  }
}

// Every input of the corpus through Check.
template <class F>
void ForEachInput(const std::vector<String>& Corpus, F&& Check) {
  // Check gets each input by const reference, in corpus order, so state the caller shares between
  // inputs carries over from one input to the next.
  for (const String& input : Corpus) Check(input);
}

// A document's factors: 16px font with an 8px x-height, 50 for percentages.
constexpr TSVGUnitFactors DocumentFactors{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 16.0f, 8.0f, 50.0f};

// Equal within what the writer's 15 digits and its identity tolerance lose.
bool SameMatrix(const System::TMatrix& A, const System::TMatrix& B) {
  // The nine fields are copied into arrays so one loop can compare them.
  const float a[] = {A.m11, A.m12, A.m13, A.m21, A.m22, A.m23, A.m31, A.m32, A.m33};
  const float b[] = {B.m11, B.m12, B.m13, B.m21, B.m22, B.m23, B.m31, B.m32, B.m33};
  // The tolerance is 1e-5 plus 1e-6 of the expected value: for b = 1000, any a within 0.00101 of
  // it passes.
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(a[i] - b[i]) <= 1e-5f + 1e-6f * std::fabs(b[i]))) return false;
  // The test is written as !(difference <= bound) so that a NaN, which fails every comparison,
  // makes the matrices unequal.
  return true;
}

// True only when all nine fields are neither infinite nor NaN.
bool FiniteMatrix(const System::TMatrix& M) {
  const float m[] = {M.m11, M.m12, M.m13, M.m21, M.m22, M.m23, M.m31, M.m32, M.m33};
  for (float v : m)
    if (!std::isfinite(v)) return false;
  return true;
}

// The files left in the folder of the data: images.
std::size_t FilesLeftByDataURIs() {
  // Every entry of the folder is counted, files and folders alike.
  std::size_t n = 0;
  // With the error_code overloads, a missing or unreadable folder ends the loop with the count at
  // 0 instead of throwing.
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(System::StringToUTF8(SVG_TEMP_PATH), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return n;
}

// A pen of kind none in opaque black, with no owner; the caller owns it.
TSVGPen* NewPen() { return System::New<TSVGPen>(SVGBrushKindNone, 0xFF000000u); }
TSVGFont* NewFont() { return System::New<TSVGFont>(); }

}  // namespace

// ---------------------------------------------------------------------------
// Numbers, lengths and lists

TEST(SVGParserRobustnessTest, NumbersAndLengths) {
  // Samples cover plain and signed numbers, each unit, the inherit keyword, values at and beyond
  // the range of Single, and a malformed "1.2.3".
  const std::vector<String> corpus =
      Corpus(1001, {u"12.5", u" -3e2 ", u".5", u"1e-3", u"Infinity", u"-infinity", u"10px", u"2.5mm", u"50%", u"1em",
                    u"-.5ex", u"3in", u"inherit", u"1e38", u"1e39cm", u"0.0001pc", u"+7pt", u"1.2.3"});
  // One length is reused for all inputs, so each parse starts from whatever the previous input
  // left in it.
  auto length = System::NewOwned<TSVGLength>();
  // Counts the inputs for which ParseNumber answered. The check after the loop makes sure the
  // finiteness test inside actually ran at least once.
  int answered = 0;
  ForEachInput(corpus, [&](const String& s) {
    answered += Survives("ParseNumber", s, [&] {
      bool inherit = false;
      // The default of -1 is finite, so the finiteness test covers the case where no number is
      // read.
      const float v = ParseNumber(s, -1.0f, inherit);
      // A number in the range of Single, the Infinity keywords' 1e8, or the default.
      EXPECT_TRUE(std::isfinite(v)) << Show(s);
    });
    Survives("ParseLength", s, [&] {
      TSVGUnit unit = TSVGUnit::suNone;
      bool inherit = true;
      (void)ParseLength(s, 0.0f, unit, DocumentFactors);
      (void)ParseLength(s, 1.0f, inherit, unit, DocumentFactors);
      // The unit is used as an index elsewhere, so it must stay below SVGUnitCount whatever the
      // text.
      EXPECT_LT(std::size_t(unit), SVGUnitCount);
    });
    Survives("ParseLength into a length", s, [&] {
      // After the parse, GetValue and ToString read the stored state, so a value the parser left
      // half-set is also exercised.
      ParseLength(s, length.get());
      (void)length->GetValue();
      (void)length->ToString(u"0.###", 0, 1);
    });
    Survives("ParsePercent", s, [&] {
      TSVGUnit unit = TSVGUnit::suNone;
      bool inherit = false;
      (void)ParsePercent(s, 0.0f, unit, DocumentFactors);
      (void)ParsePercent(s, 0.0f, unit, DocumentFactors, -10.0f, 10.0f);
      (void)ParsePercent(s, 0.0f, inherit, unit, DocumentFactors, 0.0f, 1.0f);
    });
    Survives("ParsePercent into a length", s, [&] {
      bool inherit = false;
      // Both calls write into the same reused length; the second passes the extreme bounds FLT_MAX
      // and -FLT_MAX.
      ParsePercent(s, length.get(), 0, 1);
      ParsePercent(s, length.get(), inherit, FLT_MAX, -FLT_MAX);
    });
  });
  // At least one of the 1028 inputs must parse; otherwise the loop above would have checked
  // nothing.
  EXPECT_GT(answered, 0);
}

TEST(SVGParserRobustnessTest, Lists) {
  const std::vector<String> corpus =
      Corpus(1002, {u"10,20 30-40", u"1e-3.5.5", u"5 5 10%", u"0 0 100 50", u"1px 2mm 3in 4%", u"a, b,,c",
                    u"  serif , 'Times New Roman'", u"1,2,3,4,5", u"-1-1-1", u"4 2"});
  // Six delimiter sets, among them the empty set, a letter and number punctuation; round % 6 gives
  // each input one of them.
  const std::vector<String> delimiters = {u", \n\r", u",", u" ", u"", u"e", u"-+."};
  auto lengths = System::NewOwned<TSVGLengths>();
  auto box = System::NewOwned<TSVGViewBox>();
  auto strings = System::NewOwned<System::TStringList>();
  // Counted across the whole corpus; it picks the delimiter set and the length factory for each
  // input.
  std::size_t round = 0;
  ForEachInput(corpus, [&](const String& s) {
    ++round;
    Survives("ParseNumbers", s, [&] { (void)ParseNumbers(s, {1, 2, 3}); });
    Survives("SplitNumbers", s, [&] {
      std::size_t total = 0;
      // Splitting only drops delimiters, so the tokens together are never longer than the text.
      for (const String& token : SplitNumbers(s, delimiters[round % delimiters.size()])) total += token.size();
      EXPECT_LE(total, s.size());
    });
    Survives("ParseDashes", s, [&] {
      std::vector<bool> isPercent;
      TSVGUnits units;
      const std::vector<float> dashes = ParseDashes(s, isPercent, units, DocumentFactors, 0, 1);
      // The test expects an even number of dashes, whatever the text.
      EXPECT_EQ(dashes.size() % 2, 0u);
      // The percent flags and the units are parallel lists, one entry per dash read.
      EXPECT_EQ(isPercent.size(), units.size());
    });
    Survives("ParseLengths", s, [&] {
      // Alternately with plain lengths and with lengths of a property.
      const TSVGLengthCreateEvent onCreate =
          round % 2 ? TSVGLengthCreateEvent() : TSVGLengthCreateEvent([](float) -> TSVGLength* {
            return System::New<TSVGStylePropertyLength>(TSVGStyleProperty::ipFontSize);
          });
      ParseLengths(s, lengths.get(), onCreate, 0, 100);
      // The reused list is cleared once it holds more than 64 items, so its count stays small
      // across the corpus.
      if (lengths->Count() > 64) lengths->Clear();
    });
    Survives("ParsePoints", s, [&] {
      // Every point read must have finite coordinates.
      for (const System::TPointF& p : ParsePoints(s)) EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
    });
    Survives("ParseRect", s, [&] { (void)ParseRect(s, DocumentFactors); });
    Survives("ParseRect into a view box", s, [&] {
      // The box is reused, and GetRect and ToString read whatever the parse left in it.
      ParseRect(s, box.get());
      (void)box->GetRect();
      (void)box->ToString(u"0.###", 0, 1);
    });
    Survives("ParseStringList", s, [&] {
      // Cleared first, so the list holds only this input's items.
      strings->Clear();
      // The same delimiter set as SplitNumbers, chosen by round.
      ParseStringList(strings.get(), s, delimiters[round % delimiters.size()]);
    });
    Survives("CleanText", s, [&] { (void)CleanText(s); });
    // CleanArray gets tokens from a split on blanks.
    Survives("CleanArray", s, [&] { (void)CleanArray(SplitNumbers(s, u" ")); });
    // The unit found in any text must be a valid index below SVGUnitCount.
    Survives("GetSVGUnit", s, [&] { EXPECT_LT(std::size_t(GetSVGUnit(s)), SVGUnitCount); });
  });
}

TEST(SVGParserRobustnessTest, SplitLines) {
  // The samples are SVG element lines, including one cut inside its d attribute and a number list
  // on its own.
  const std::vector<String> corpus =
      Corpus(1003, {u"<path d=\"M10,10 L20,20 30,30 z\"/>", u"<path  d = \"M 1 2 3 4 5 6 7 8 9\" fill=\"red\"/>",
                    u"<path id=\"a d\" d=\"M0 0\"/>", u"<g><path d=\"M1,1", u"1 2 3 4 5\"/>"});
  // A separate seed from the corpus's, used only for the line lengths.
  TRandom random(1004);
  auto lines = System::NewOwned<System::TStringList>();
  // Shared by both calls below: it loads the text, joins the lines before and after splitting, and
  // compares the two.
  const auto check = [&](const String& text, int maxLength) {
    Survives("SVGSplitLines", text, [&] {
      lines->SetText(text);
      String before;
      // The lines are joined without separators, so only the text matters and not where the lines
      // break.
      for (int i = 0; i < lines->Count(); ++i) before += lines->GetStrings(i);
      SVGSplitLines(lines.get(), maxLength);
      // Lines are split, never changed or lost.
      String after;
      for (int i = 0; i < lines->Count(); ++i) after += lines->GetStrings(i);
      // Splitting may move line boundaries, but the joined text must stay the same.
      EXPECT_EQ(after, before) << Show(text) << " at " << maxLength;
    });
  };
  // The text as it stands (line breaks make several lines), and as the value
  // of a path element's d attribute.
  ForEachInput(corpus, [&](const String& s) {
    // Below(random, 40) - 2 runs from -2 to 37, so zero and negative limits are tried as well.
    const int maxLength = int(Below(random, 40)) - 2;
    check(s, maxLength);
    // Wrapped as a path's d attribute, the input reaches the part of the splitter that breaks long
    // attribute values.
    check(u"<path d=\"" + s + u"\"/>", maxLength);
  });
}

// ---------------------------------------------------------------------------
// Transforms

TEST(SVGParserRobustnessTest, Transforms) {
  // The samples include values at the edge of Single, chained items, numbers with no separators
  // and bare number lists.
  const std::vector<String> corpus =
      Corpus(1101, {u"translate(10) rotate(45 5 5)", u"matrix(1 0 0 1 10 20)", u"scale(2,3)skewX(30)",
                    u"skewY(-10) , translate(1e38 -1e38)", u"rotate(1e30)", u"scale(3e38) scale(3e38)",
                    u"matrix(1,2,3,4,5,6) translate(-5-5)", u"rotate(90 1e38 1e38)", u"10 20", u"1e-3,2e3"});
  using TItemParser = System::TMatrix (*)(StringView);
  // Function pointers, so the loop below can tell which parser it is calling by comparing
  // addresses.
  const std::pair<const char*, TItemParser> items[] = {
      {"ParseMatrix", &ParseMatrix},           {"ParseTranslateMatrix", &ParseTranslateMatrix},
      {"ParseScaleMatrix", &ParseScaleMatrix}, {"ParseRotateMatrix", &ParseRotateMatrix},
      {"ParseSkewXMatrix", &ParseSkewXMatrix}, {"ParseSkewYMatrix", &ParseSkewYMatrix},
  };
  // Counts the inputs whose transformation parsed; it must be at least one at the end.
  int answered = 0;
  ForEachInput(corpus, [&](const String& s) {
    answered += Survives("ParseTransformation", s, [&] {
      const System::TMatrix m = ParseTransformation(s);
      const String text = SVGTransformationToString(m);
      // A matrix of finite numbers is written so that it reads back.
      if (FiniteMatrix(m)) {
        // SameMatrix allows for the digits the writer keeps.
        const System::TMatrix back = ParseTransformation(text);
        EXPECT_TRUE(SameMatrix(back, m)) << Show(s) << " written as " << Show(text);
      }
    });
    for (const auto& item : items) {
      const char* name = item.first;
      const TItemParser parse = item.second;
      Survives(name, s, [&] {
        const System::TMatrix m = parse(s);
        // One item of finite numbers in the range of Single.
        if (parse == &ParseMatrix || parse == &ParseTranslateMatrix || parse == &ParseScaleMatrix) {
          EXPECT_TRUE(FiniteMatrix(m)) << name << " " << Show(s);
        }
        (void)SVGTransformationToString(m);
      });
    }
  });
  // At least one input must parse, so the round trip above ran.
  EXPECT_GT(answered, 0);
}

// ---------------------------------------------------------------------------
// Colours, references, comments and data: URIs

TEST(SVGParserRobustnessTest, ColorsAndReferences) {
  // The samples include short and long hex colours, rgb with percent and out-of-range parts,
  // keywords, references, comments and values beyond the range of Single.
  const std::vector<String> corpus =
      Corpus(1201, {u"#f0a", u"#FF00aa", u"rgb(10, 20%, 300)", u"RGB( 1e2% ,0,0)", u"rgb(1.5%,2,3,4)", u"red", u"none",
                    u"inherit", u"currentColor", u"url(#grad)", u"uri(#a b)", u"#id", u"file.svg#x", u"a /* b */ c",
                    u"/*/ x */*/", u"rgb(1e308%,0,0)", u"rgb(-1e308%,0,0)", u"rgb(99999999999,0,0)"});
  ForEachInput(corpus, [&](const String& s) {
    Survives("ParseColor", s, [&] {
      bool none = false, inherit = false;
      (void)ParseColor(s, 0x12345678u, none, inherit, 0xFF00FF00u);
    });
    Survives("ParseURI", s, [&] {
      bool inherit = false;
      (void)ParseURI(s);
      (void)ParseURI(s, u"default", inherit);
    });
    Survives("ParseLocalURI", s, [&] {
      bool inherit = true;
      (void)ParseLocalURI(s);
      (void)ParseLocalURI(s, u"default", inherit);
    });
    Survives("ParseElementReference", s, [&] {
      // An id written back reads as the same id (one that ends in a blank
      // loses the blank: the reader trims the text).
      const String id = ParseElementReference(s);
      // The comparison is on code units, so any unit above the blank qualifies, non-ASCII ones
      // included. An id such as "a " is skipped.
      if (id.empty() || id.back() > u' ') {
        EXPECT_EQ(ParseElementReference(ElementReferenceToString(id)), id) << Show(s);
      }
    });
    // Removing comments never makes the text longer.
    Survives("RemoveComments", s, [&] { EXPECT_LE(RemoveComments(s).size(), s.size()); });
    // Four characters decode to at most three bytes, plus slack for a short last group: a ten-char
    // input allows 10 * 3 / 4 + 3 = 10 bytes.
    Survives("DecodeBase64", s, [&] { EXPECT_LE(DecodeBase64(s).size(), s.size() * 3 / 4 + 3); });
    Survives("IsDataURIExtension", s, [&] { (void)IsDataURIExtension(s); });
    Survives("StringToAlphaColor", s, [&] {
      // Both colour readers get the same text; only survival is checked.
      System::TAlphaColor color;
      (void)System::IdentToAlphaColor(s, color);
      (void)System::StringToAlphaColor(s);
    });
  });
}

TEST(SVGParserRobustnessTest, ColorArithmeticOnAnyNumber) {
  // The opacities run from zero through the tiniest and largest floats to both infinities and NaN.
  const float numbers[] = {0.0f,
                           -0.0f,
                           1.0f,
                           0.5f,
                           -1.0f,
                           2.0f,
                           1e-45f,
                           FLT_MIN,
                           FLT_MAX,
                           -FLT_MAX,
                           1e30f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (float opacity : numbers) {
    // The top byte is the alpha; the colour's other three bytes are fixed so that a change to them
    // shows.
    const uint32_t color = SetColorOpacity(0x80123456u, opacity);
    // Whatever the opacity, only the top byte may change: the low 24 bits stay 0x123456.
    EXPECT_EQ(color & 0x00FFFFFFu, 0x123456u) << opacity;
    (void)SVGColorToGrayscale(color);
  }
  // NaN gives an alpha of 0.
  EXPECT_EQ(SetColorOpacity(0, std::numeric_limits<float>::quiet_NaN()) >> 24, 0u);
  // Positive infinity gives the full 255.
  EXPECT_EQ(SetColorOpacity(0, std::numeric_limits<float>::infinity()) >> 24, 255u);
}

TEST(SVGParserRobustnessTest, DataURIsWithRandomPayloads) {
  // Few cases: each one that decodes makes and deletes a file.
  TRandom random(1202);
  // Heads vary in case, leave the subtype empty, drop the base64 marker or the media type, and one
  // has a lone surrogate in the subtype.
  const String heads[] = {u"data:image/png;base64,",
                          u"DATA:image/x;BASE64,",
                          u"data:image/;base64,",
                          u"data:text/plain;base64,",
                          u"data:image/png,",
                          u"data:;base64,",
                          u"data:",
                          u"data:image/" + String(1, char16_t(0xD800)) + u";base64,"};
  // The alphabet is base64's own plus the padding sign, a line break and a blank, so payloads
  // decode, partly decode or fail.
  const String alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\n ";
  for (int i = 0; i < 24; ++i) {
    String payload;
    // Payloads are 0 to 39 units long; every fourth round (i % 4 == 3) uses random units instead
    // of the alphabet.
    const std::size_t n = Below(random, 40);
    for (std::size_t k = 0; k < n; ++k)
      payload += i % 4 == 3 ? RandomUnit(random) : alphabet[Below(random, alphabet.size())];
    const String uri = heads[Below(random, std::size(heads))] + payload;
    Survives("LoadBitmapFromDataURI", uri, [&] {
      // With no bitmap given, whatever comes back is the test's own and is freed at once.
      TSVGBitmap* bitmap = LoadBitmapFromDataURI(uri, nullptr);
      System::Free(bitmap);
    });
    Survives("LoadBitmapFromDataURI into a bitmap", uri, [&] {
      // The given bitmap is the test's own until the call returns.
      TSVGBitmap* given = System::New<TSVGBitmap>();
      TSVGBitmap* result = nullptr;
      try {
        result = LoadBitmapFromDataURI(uri, given);
      } catch (...) {
        System::Free(given);  // left as it was: still the caller's
        // Rethrown, so Survives still sees the exception and judges its type.
        throw;
      }
      System::Free(result);  // the given bitmap, or its replacement
    });
  }
  // Every decode that writes a file must have removed it by the time the loop ends.
  EXPECT_EQ(FilesLeftByDataURIs(), 0u);
}

namespace {

// Standard base64 with padding, used to wrap the damaged pictures in data URIs.
std::string Base64(const std::vector<uint8_t>& Bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Runs over whole three-byte groups only; four bytes give one group and leave one byte over.
  for (; i + 2 < Bytes.size(); i += 3) {
    const uint32_t v = uint32_t(Bytes[i]) << 16 | uint32_t(Bytes[i + 1]) << 8 | Bytes[i + 2];
    // The 24 bits are split into four 6-bit indexes, the highest first.
    for (int k = 3; k >= 0; --k) out += alphabet[(v >> (6 * k)) & 63];
  }
  // One byte over gives two characters and "==": four bytes encode to 8 characters in all.
  if (i + 1 == Bytes.size()) {
    const uint32_t v = uint32_t(Bytes[i]) << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == Bytes.size()) {
    const uint32_t v = uint32_t(Bytes[i]) << 16 | uint32_t(Bytes[i + 1]) << 8;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  // Empty input gives an empty text.
  return out;
}

// Writes the low byte first, for example V = 70 with Bytes = 4 gives 70, 0, 0, 0. At + Bytes must
// lie within B.
void PutLE(std::vector<uint8_t>& B, std::size_t At, uint32_t V, int Bytes) {
  for (int k = 0; k < Bytes; ++k) B[At + k] = uint8_t(V >> (8 * k));
}

// A 2 x 2 bitmap file of 24 bits per pixel.
std::vector<uint8_t> SmallBmp() {
  // A 54-byte header followed by 16 bytes of pixels, 70 bytes in all.
  std::vector<uint8_t> b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The size field holds the vector's size, 70.
  PutLE(b, 2, uint32_t(b.size()), 4);
  PutLE(b, 10, 54, 4);
  PutLE(b, 14, 40, 4);
  PutLE(b, 18, 2, 4);
  PutLE(b, 22, 2, 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, 24, 2);
  PutLE(b, 34, 16, 4);
  // The pixels get varied bytes: byte 54 is 54 * 37 = 1998, stored as 1998 mod 256 = 206.
  for (std::size_t i = 54; i < b.size(); ++i) b[i] = uint8_t(i * 37);
  return b;
}

// A 1 x 1 GIF.
std::vector<uint8_t> SmallGif() {
  // The test only damages copies; this list stays as it is.
  return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
          0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
          0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
}

}  // namespace

TEST(SVGParserRobustnessTest, DamagedPicturesInDataURIs) {
  // A fixed seed, so each damaged picture is the same on every run.
  TRandom random(1203);
  // Damaged PNG files are left out: the PNG decoder of libgdiplus leaks its
  // table of row pointers whenever libpng stops on an error.
  const std::pair<const char16_t*, std::vector<uint8_t>> pictures[] = {{u"bmp", SmallBmp()}, {u"gif", SmallGif()}};
  for (int i = 0; i < 24; ++i) {
    // Even rounds damage the bitmap and odd rounds the GIF.
    const auto& [subtype, original] = pictures[i % 2];
    std::vector<uint8_t> bytes = original;
    // One to four changes per picture.
    const int changes = 1 + int(Below(random, 4));
    for (int k = 0; k < changes; ++k) {
      // bytes is never empty here (see the refill below), so the index is always in range.
      const std::size_t at = Below(random, bytes.size());
      switch (random() % 4) {
        case 0:
          bytes[at] = uint8_t(random());
          break;
        case 1:
          bytes[at] = 0xFF;
          break;
        case 2:
          // Cuts the file at the position; at 0 the file becomes empty until the refill below.
          bytes.resize(at);
          break;
        default:
          // Inserts a random byte before the position, making the file one byte longer.
          bytes.insert(bytes.begin() + long(at), uint8_t(random()));
          break;
      }
      // Keeps at least one byte, so the next draw and the encoding have something to work on.
      if (bytes.empty()) bytes.push_back(0);
    }
    // Base64 yields ASCII only, so reading it as UTF-8 keeps every character.
    const String uri = u"data:image/" + String(subtype) + u";base64," + System::UTF8ToString(Base64(bytes));
    // With no bitmap given, the result is freed at once.
    Survives("LoadBitmapFromDataURI", uri, [&] { System::Free(LoadBitmapFromDataURI(uri, nullptr)); });
  }
  // No decode may leave its temporary file behind.
  EXPECT_EQ(FilesLeftByDataURIs(), 0u);
}

// ---------------------------------------------------------------------------
// Presentation properties

TEST(SVGParserRobustnessTest, PresentationProperties) {
  // Samples cover keywords of each property, font family lists with unbalanced quotes, cursors,
  // clip rects, angles, font sizes and percentages.
  const std::vector<String> corpus = Corpus(1301, {u"inherit",
                                                   u"none",
                                                   u"auto",
                                                   u"visible",
                                                   u"hidden",
                                                   u"new 0 0 100 100",
                                                   u"accumulate",
                                                   u"4",
                                                   u"round",
                                                   u"square",
                                                   u"bevel",
                                                   u"italic",
                                                   u"middle",
                                                   u"end",
                                                   u"'Times New Roman', serif",
                                                   u"\"a,b\", 'c",
                                                   u"underline",
                                                   u"blink",
                                                   u"url(\"a.cur\"), pointer",
                                                   u"rect(1px 2px 3px 4px)",
                                                   u"rect(auto)",
                                                   u"90deg",
                                                   u"100 grad",
                                                   u"3.14 rad",
                                                   u"larger",
                                                   u"smaller",
                                                   u"xx-large",
                                                   u"2em",
                                                   u"150%",
                                                   u"1e38in",
                                                   u"normal",
                                                   u"sub",
                                                   u"super",
                                                   u"-30%",
                                                   u"5 10 15",
                                                   u"1e-30",
                                                   u"270"});
  // These objects are made once and reused for every input, so each parse starts from the state
  // the input before left behind.
  auto families = System::NewOwned<System::TStringList>();
  auto autoLength = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipLetterSpacing);
  auto shift = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  auto inherits = System::NewOwned<TSVGStylePropertiesSet>();
  auto pen = TObjectPtr<TSVGPen>(NewPen());
  auto font = TObjectPtr<TSVGFont>(NewFont());
  std::size_t round = 0;
  ForEachInput(corpus, [&](const String& s) {
    ++round;
    // The inherit flag starts true on even rounds and false on odd ones, so the parsers see either
    // starting value.
    bool inherit = round % 2 == 0;
    Survives("keyword properties", s, [&] {
      (void)ParseAlignmentBaseline(s, TSVGAlignmentBaseline::abAuto, inherit);
      (void)ParseDominantBaseline(s, TSVGDominantBaseline::dbAuto, inherit);
      (void)ParseColorInterpolation(s, TSVGColorInterpolation::sciAuto, inherit);
      (void)ParseColorRendering(s, TSVGColorRendering::clrnAuto, inherit);
      (void)ParseShapeRendering(s, TSVGShapeRendering::srnAuto, inherit);
      (void)ParseTextRendering(s, TSVGTextRendering::txrnAuto, inherit);
      (void)ParseDirection(s, TSVGDirection::dirLeftToRight, inherit);
      (void)ParseGlyphOrientationHorizontal(s, TSVGGlyphOrientationHorizontal::oh0Deg, inherit);
      (void)ParseGlyphOrientationVertical(s, TSVGGlyphOrientationVertical::ovAuto, inherit);
      (void)ParseWritingMode(s, TSVGWritingMode::wmLeftRight_TopBottom, inherit);
      (void)ParsePointerEvents(s, TSVGPointerEvents::peVisiblePainted, inherit);
      (void)ParseFillRule(s, TSVGFillRule::frNonZero, inherit);
      (void)ParseVectorEffect(s, TSVGVectorEffect::veNone, inherit);
      (void)ParseFontVariant(s, TSVGFontVariant::fvNormal, inherit);
      (void)ParseFontWeight(s, TSVGFontWeight::fwNormal, inherit);
      (void)ParseTextPathMethod(s, TSVGTextPathMethod::tpmAlign);
      (void)ParseTextPathSpacing(s, TSVGTextPathSpacing::tpsExact);
      (void)ParseMarkerUnit(s, TSVGMarkerUnit::muStrokeWidth);
      (void)ParseCoordinateSystemUnit(s, TSVGCoordinateSystemUnit::csuObjectBoundingBox);
      (void)ParseGradientSpread(s, TSVGGradientSpread::gsPad);
    });
    // Booleans are passed as the defaults for display, visibility and overflow.
    Survives("ParseDisplay/ParseVisible/ParseOverflow", s, [&] {
      (void)ParseDisplay(s, true, inherit);
      (void)ParseVisible(s, true, inherit);
      (void)ParseOverflow(s, false, inherit);
    });
    Survives("ParseEnableBackground", s, [&] {
      // A non-empty rectangle is passed, so the parser starts from a rectangle that is already
      // set.
      System::TRectF rect(1, 2, 3, 4);
      (void)ParseEnableBackground(s, true, rect, inherit, DocumentFactors);
    });
    // The miter limit must be finite whatever the text.
    Survives("ParseMiterLimit", s, [&] { EXPECT_TRUE(std::isfinite(ParseMiterLimit(s, 4, inherit))) << Show(s); });
    Survives("ParseLineCap/ParseLineJoin", s, [&] {
      (void)ParseLineCap(s, TSVGStrokeCap{}, inherit);
      (void)ParseLineJoin(s, TSVGStrokeJoin{}, inherit);
    });
    Survives("ParseFontStyle", s, [&] { (void)ParseFontStyle(s, {}, inherit); });
    // staLeading is passed as the default anchor.
    Survives("ParseTextAnchor", s, [&] { (void)ParseTextAnchor(s, TSVGTextAlign::staLeading, inherit); });
    Survives("ParseFontFamily", s, [&] { ParseFontFamily(s, families.get(), inherit); });
    Survives("ParseCursor", s, [&] { (void)ParseCursor(s, System::crDefault, inherit); });
    // The same fixed rectangle is passed as the default clip for every input.
    Survives("ParseClipRect", s, [&] { (void)ParseClipRect(s, System::TRectF(1, 2, 3, 4), inherit, DocumentFactors); });
    Survives("ParseAngle", s, [&] {
      bool isAuto = false;
      (void)ParseAngle(s, 0, isAuto);
    });
    // 12 and 16 are passed as the two font-size arguments together with the document factors.
    Survives("ParseFontSize", s, [&] { (void)ParseFontSize(s, 12, 16, inherit, DocumentFactors); });
    Survives("ParseKerning/ParseSpacing", s, [&] {
      // Kerning and spacing parse into the same auto length, one after the other.
      ParseKerning(s, autoLength.get(), DocumentFactors);
      ParseSpacing(s, autoLength.get(), DocumentFactors);
      (void)autoLength->GetValue();
    });
    Survives("ParseBaselineShift", s, [&] {
      // The shift value is read after the parse, whatever the parse left in it.
      ParseBaselineShift(s, shift.get());
      (void)shift->GetValue();
    });
    Survives("ParseDashArray", s, [&] {
      // The offset is another corpus entry chosen by round, so each dash array is paired with some
      // other text as its offset.
      const String& offset = corpus[round % corpus.size()];
      // The pen and the inherits set are shared, so dash state from earlier inputs stays in them.
      ParseDashArray(s, offset, pen.get(), inherits.get(), DocumentFactors);
      (void)pen->GetCustomDashArray();
    });
    Survives("TSVGPen::SetCustomDashArray", s, [&] {
      // The pen's own setter gets the raw text as well, beside ParseDashArray.
      pen->SetCustomDashArray(s);
      (void)pen->GetCustomDashArray();
    });
    // The font looks every family up among the installed fonts: a few hundred
    // texts are enough.
    if (round % 16 == 0)
      Survives("ParseTextDecoration/font families", s, [&] {
        // With this group's 37 samples the corpus has 1047 inputs, and round % 16 == 0 picks 65 of
        // them.
        ParseTextDecoration(s, font.get(), inherit);
        // A flag of its own, so the family parse does not change the inherit value used by the
        // other parsers.
        bool familyInherit = false;
        // Parsing into the font's own list means FamiliesToString then lists the families this
        // input produced.
        ParseFontFamily(s, font->GetFamilies(), familyInherit);
        (void)font->FamiliesToString();
      });
  });
}

// ---------------------------------------------------------------------------
// Selectors, keywords, aspect ratios and property sets

TEST(SVGParserRobustnessTest, SelectorsAndKeywords) {
  // The samples include selectors of several kinds, aspect ratio values, property set lists and
  // names of elements and keywords.
  const std::vector<String> corpus = Corpus(
      1401, {u"svg > g.big #id", u"a[href^='http']", u"text:lang(en)", u"*", u"rect + circle", u"[x]", u"[x=\"1\"]",
             u"[x~=y]", u"p:first-child", u"xMidYMid slice", u"defer xMinYMax meet", u"none", u"ipFill, ipStroke",
             u"ipNone,,ipOpacity", u"svg", u"missing-glyph", u"crosshair", u"90deg", u"auto"});
  // One aspect ratio is reused, so each parse starts from the state the input before left behind.
  auto ratio = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false);
  auto set = System::NewOwned<TSVGStylePropertiesSet>();
  ForEachInput(corpus, [&](const String& s) {
    Survives("TokenizeSelector", s, [&] {
      // Every token is written back as text.
      for (const TSVGSelectorToken& token : TokenizeSelector(s)) (void)token.ToString();
    });
    Survives("keyword lookups", s, [&] {
      (void)GetSVGElementType(s);
      (void)GetSVGFeatureSupport(s);
      (void)GetSVGAlign(s);
      (void)GetSVGAlignmentBaseline(s);
      (void)GetSVGBaselineShift(s);
      (void)GetSVGDominantBaseline(s);
      (void)GetSVGTextPathMethod(s);
      (void)GetSVGTextPathSpacing(s);
      (void)GetSVGColorInterpolation(s);
      (void)GetSVGColorRendering(s);
      (void)GetSVGShapeRendering(s);
      (void)GetSVGTextRendering(s);
      (void)GetSVGDirection(s);
      (void)GetSVGWritingMode(s);
      (void)GetSVGPointerEvents(s);
      (void)GetSVGFillRule(s);
      (void)GetSVGVectorEffect(s);
      (void)GetSVGStyleProperty(s);
      (void)GetSVGMarkerUnit(s);
      (void)GetSVGGradientUnit(s);
      (void)GetSVGGradientSpread(s);
      (void)GetSVGGenericFontFamily(s);
      (void)GetSVGFontAbsSize(s);
      (void)GetSVGFontWeight(s);
      (void)GetSVGFontStyle(s);
      (void)GetSVGFontVariant(s);
      (void)GetSVGTextAnchor(s);
      (void)GetSVGTextDecoration(s);
      (void)GetSVGSelectorTokenType(s);
      (void)GetSVGCursor(s);
      (void)GetSVGGlyphOrientationHorizontal(s);
      (void)GetSVGGlyphOrientationVertical(s);
      (void)GetSVGFontFamily(s);
    });
    Survives("ParseAspectRatio", s, [&] {
      // Written back without the defer flag.
      ParseAspectRatio(s, ratio.get());
      (void)ratio->ToString(false);
    });
    Survives("TSVGStylePropertiesSet::FromString", s, [&] {
      // A text that is not a valid property list must either throw a library exception or leave
      // some set that writes and reads back.
      set->FromString(s);
      // What it writes reads back as the same set.
      auto copy = System::NewOwned<TSVGStylePropertiesSet>();
      // A fresh set each time, so the comparison is not affected by earlier state.
      copy->FromString(set->ToString());
      EXPECT_EQ(copy->GetValue(), set->GetValue()) << Show(s);
    });
  });
}

// ---------------------------------------------------------------------------
// Huge inputs

TEST(SVGParserRobustnessTest, HugeInputs) {
  // A megabyte of digits, 100 000 nested parentheses and a million commas,
  // each through the scanners that read that kind of text: they must neither
  // overflow the stack nor take time or memory out of proportion.
  const String digits(1 << 20, u'7');
  // 200 000 units: every opening parenthesis first, then every closing one, nested as deep as they
  // can be.
  const String parentheses = String(100000, u'(') + String(100000, u')');
  // A million commas with no numbers between them.
  const String commas(1000000, u',');
  auto lines = System::NewOwned<System::TStringList>();
  auto families = System::NewOwned<System::TStringList>();
  bool inherit = false;

  // This run of digits lies far beyond the range of Single, and the test expects the default of -1
  // back.
  Survives("ParseNumber", digits, [&] { EXPECT_EQ(ParseNumber(digits, -1.0f, inherit), -1.0f); });
  Survives("ParseMatrix", digits, [&] { (void)ParseMatrix(digits); });
  // '7' is a base64 character, and 1 << 20 = 1048576 is a multiple of 4, so all of it decodes:
  // 786432 bytes.
  Survives("DecodeBase64", digits, [&] { EXPECT_EQ(DecodeBase64(digits).size(), digits.size() / 4 * 3); });
  Survives("SVGSplitLines", digits, [&] {
    lines->Clear();
    // One line holding a megabyte-long d attribute.
    lines->Add(u"<path d=\"" + digits + u"\"/>");
    SVGSplitLines(lines.get(), 80);
  });

  // The nesting sits inside a translate item.
  Survives("ParseTransformation", parentheses, [&] { (void)ParseTransformation(u"translate" + parentheses); });
  Survives("TokenizeSelector", parentheses, [&] { (void)TokenizeSelector(parentheses); });
  Survives("ParseClipRect", parentheses,
           [&] { (void)ParseClipRect(u"rect" + parentheses, System::TRectF(1, 2, 3, 4), inherit, DocumentFactors); });
  Survives("ParseFontFamily", parentheses, [&] { ParseFontFamily(parentheses, families.get(), inherit); });

  // Commas alone hold no number, so the result is empty.
  Survives("ParseNumbers", commas, [&] { EXPECT_TRUE(ParseNumbers(commas, {}).empty()); });
  Survives("ParseRect", commas, [&] { (void)ParseRect(commas, DocumentFactors); });
  Survives("ParseColor", commas, [&] {
    bool none = false;
    (void)ParseColor(u"rgb(" + commas + u")", 0, none, inherit, 0);
  });
  // A comment with no end is left as it is: the text must come back unchanged.
  Survives("RemoveComments", commas, [&] { EXPECT_EQ(RemoveComments(u"/*" + commas), u"/*" + commas); });
  Survives("SetCommaText", commas, [&] {
    // Inside quotes the commas do not split, so the list holds one item.
    lines->SetCommaText(u"\"" + commas + u"\"");
    EXPECT_EQ(lines->Count(), 1);
  });
  Survives("SVGSplitLines", commas, [&] {
    lines->Clear();
    lines->Add(u"<path d=\"" + commas + u"\"/>");
    // A 4000-unit limit on a line of about a million units.
    SVGSplitLines(lines.get(), 4000);
  });
}

// ---------------------------------------------------------------------------
// Writers

TEST(SVGParserRobustnessTest, WritersOnAnyNumber) {
  // The numbers include both zeros, denormals, values on either side of 0.0005 (where three
  // decimals round), large floats, the float extremes and the non-finite values.
  const float numbers[] = {0.0f,
                           -0.0f,
                           1e-45f,
                           -1e-45f,
                           FLT_MIN,
                           1e-10f,
                           -1e-10f,
                           0.0004f,
                           0.0005f,
                           -0.0005f,
                           1.0f,
                           -2.5f,
                           123456.789f,
                           1e15f,
                           1e16f,
                           3e38f,
                           FLT_MAX,
                           -FLT_MAX,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  // Format strings with grouping, an exponent, sections and quoted literals.
  const String formats[] = {u"0.###", u"#,##0.00", u"0.0E+00", u"0;(0);zero", u"'x'0\"E-"};
  auto lengths = System::NewOwned<TSVGLengths>();
  // The list owns one millimetre length per number, non-finite ones included.
  for (float v : numbers) lengths->Add(System::New<TSVGLength>(v, false, TSVGUnit::suMillimeters));
  for (const String& format : formats) {
    for (float v : numbers) {
      // Each number is written in every unit.
      for (std::size_t u = 0; u < SVGUnitCount; ++u) {
        const TSVGUnit unit = TSVGUnit(u);
        const String text = SVGNumberToString(v, unit, format);
        // Only the plain three-decimal format with finite numbers is read back and checked.
        if (format == u"0.###" && std::isfinite(v)) {
          // A finite number reads back to within the three decimals written;
          // one that rounds to zero has no sign.
          if (unit == TSVGUnit::suNone) {
            bool inherit = false;
            // A default of -123, far from every number tested, so a text that reads as nothing at
            // all shows up.
            const float back = ParseNumber(text, -123.0f, inherit);
            // The tolerance is the half-unit of the third decimal plus a small relative part: for
            // 123456.789 that is about 0.1240.
            EXPECT_LE(std::fabs(back - v), 0.0005f + 1e-6f * std::fabs(v)) << Show(text);
          }
          bool inherit = false;
          TSVGUnit readUnit = TSVGUnit::suNone;
          (void)ParseLength(text, 0, inherit, readUnit, SVGUnitFactors);
          if (unit != TSVGUnit::suNone) {
            // The test expects the unit to read back for every unit index except 1, and expects it
            // not to for 1.
            EXPECT_EQ(readUnit == unit, u != 1) << Show(text);
          }
          // 0.0004 and 1e-10 qualify but -0.0005 does not, since its magnitude is not below
          // 0.0005.
          if (std::fabs(v) < 0.0005f) {
            // The text begins with "0": a value that rounds to zero carries no minus sign.
            EXPECT_EQ(text.substr(0, 1), u"0") << v;
          }
        }
        (void)SVGLengthToString(v, u % 2 == 0, unit, format, -FLT_MAX, FLT_MAX);
        (void)PixelsToSVGUnit(v, unit, DocumentFactors);
        (void)SVGPointToString(System::TPointF(v, -v), unit, format);
        (void)SVGRectToString(System::TRectF(v, v, -v, v), unit, format);
      }
    }
    (void)SVGNumbersToString(std::vector<float>(std::begin(numbers), std::end(numbers)), format, u", ");
    (void)SVGLengthsToString(lengths.get(), format, 0, 1, u" ");
  }
  // Non-finite numbers are written as the platform writes them, and do not
  // read back as numbers.
  EXPECT_EQ(SVGNumberToString(std::numeric_limits<float>::quiet_NaN(), TSVGUnit::suNone, u"0.###"), u"NAN");
  // The writer's unit is not appended to the infinite value here.
  EXPECT_EQ(SVGNumberToString(std::numeric_limits<float>::infinity(), TSVGUnit::suPixels, u"0.###"), u"INF");
  EXPECT_EQ(SVGNumberToString(-std::numeric_limits<float>::infinity(), TSVGUnit::suNone, u"0.###"), u"-INF");
  // The smallest denormal rounds to a plain "0".
  EXPECT_EQ(SVGNumberToString(1e-45f, TSVGUnit::suNone, u"0.###"), u"0");
  // The most negative float is written with full precision and an exponent rather than in the
  // three-decimal format.
  EXPECT_EQ(SVGNumberToString(-FLT_MAX, TSVGUnit::suNone, u"0.###"), u"-3.40282346638529E38");
  System::TMatrix m;
  m.m11 = std::numeric_limits<float>::quiet_NaN();
  m.m31 = std::numeric_limits<float>::infinity();
  (void)SVGTransformationToString(m);
}

// ---------------------------------------------------------------------------
// String lists

TEST(SVGParserRobustnessTest, StringListTexts) {
  // The samples include doubled quotes, an unclosed quote, mixed line breaks, empty items and
  // other delimiters.
  const std::vector<String> corpus = Corpus(1501, {u"a,b,c", u"\"a \"\"b\"\"\",c", u" a , b ", u"\"unterminated, x",
                                                   u"one\r\ntwo\rthree\n", u",", u"\"\"", u"'x','y'", u"a;b;;c"});
  TRandom random(1502);
  // Delimiters include the quote characters themselves, a blank, a tab, NUL and a letter.
  const char16_t delimiters[] = {u',', u';', u'|', u'\'', u'"', u' ', u'\t', u'\0', u'a'};
  // The quote characters include a comma, a letter and NUL, so the quote can clash with the text
  // or with the delimiter.
  const char16_t quotes[] = {u'"', u'\'', u',', u'x', u'\0'};
  auto list = System::NewOwned<System::TStringList>();
  auto copy = System::NewOwned<System::TStringList>();
  auto sorted = System::NewOwned<System::TStringList>();
  // Sorted and set to dupError, so comma texts with repeated items go down the duplicate handling.
  sorted->SetSorted(true);
  sorted->SetDuplicates(System::TDuplicates::dupError);
  ForEachInput(corpus, [&](const String& s) {
    // One delimiter, one quote and one strictness are drawn for each input, outside the calls, so
    // the draws are the same whether or not the calls throw.
    const char16_t delimiter = delimiters[Below(random, std::size(delimiters))];
    const char16_t quote = quotes[Below(random, std::size(quotes))];
    const bool strict = random() % 2;
    Survives("SetDelimitedText", s, [&] {
      list->SetDelimiter(delimiter);
      list->SetQuoteChar(quote);
      list->SetStrictDelimiter(strict);
      list->SetDelimitedText(s);
      // The lines written and read again are the same lines, where the
      // delimiter and the quote character are printable and differ.
      if (delimiter > u' ' && quote > u' ' && delimiter != quote) {
        copy->SetDelimiter(delimiter);
        copy->SetQuoteChar(quote);
        copy->SetStrictDelimiter(strict);
        // The copy reads the text the list wrote, with the same settings.
        copy->SetDelimitedText(list->GetDelimitedText());
        EXPECT_TRUE(copy->Equals(list.get())) << Show(s) << " with " << char(delimiter) << char(quote) << strict;
      }
    });
    Survives("SetCommaText", s, [&] {
      list->SetCommaText(s);
      // Comma text uses the list's own fixed delimiter and quote, so every input is checked for a
      // round trip.
      copy->SetCommaText(list->GetCommaText());
      EXPECT_TRUE(copy->Equals(list.get())) << Show(s);
    });
    Survives("SetText", s, [&] {
      list->SetText(s);
      // Plain text lines are also read back and compared.
      copy->SetText(list->GetText());
      EXPECT_TRUE(copy->Equals(list.get())) << Show(s);
    });
    // The sorted list is reused, so each comma text is read into a list that may already hold
    // items.
    Survives("SetCommaText of a sorted list", s, [&] { sorted->SetCommaText(s); });
  });
}

// ---------------------------------------------------------------------------
// Streams of the value objects

TEST(SVGParserRobustnessTest, CorruptedStreams) {
  // Values that use every kind of property: numbers, enumerations, sets,
  // strings, nested objects and string lists.
  auto pen = TObjectPtr<TSVGPen>(NewPen());
  // A dash array mixing a plain number, a percentage and a length.
  pen->SetCustomDashArray(u"5 10% 2mm");
  pen->SetURI(u"grad");
  pen->SetOpacity(0.5f);
  // A nested object with a unit, so the stream holds a sub-object as well.
  pen->GetSVGDashOffset()->Initialize(3, false, TSVGUnit::suPoints);
  auto font = TObjectPtr<TSVGFont>(NewFont());
  // A quoted family and a generic one, so the string list in the stream holds a quoted item too.
  font->GetFamilies()->SetCommaText(u"\"Times New Roman\",serif");
  font->SetWeight(TSVGFontWeight::fw700);
  // A view box made with all four of its numbers.
  auto box = System::NewOwned<TSVGViewBox>(1.0f, 2.0f, 30.0f, 40.0f);
  auto set = System::NewOwned<TSVGStylePropertiesSet>();
  // Three properties, so the set's stream is not empty.
  set->FromString(u"ipFill, ipStroke, ipFontSize");
  auto ratio = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false);
  ratio->SetAlign(TSVGAlign::saXMaxYMin);
  // Align and slice are changed from the constructor's values, so the stream holds values that
  // differ from them.
  ratio->SetSlice(true);

  TRandom random(1601);
  // Writes Source once to a byte buffer; Make supplies a fresh target for every attempt, so no
  // damaged read leaves state for the next attempt.
  const auto attack = [&](const char* What, System::TPersistent* Source, auto Make) {
    const KxTest::Bytes bytes = KxTest::WriteRoot(Source);
    const auto attempt = [&](const KxTest::Bytes& data) {
      try {
        auto target = Make();
        // Reads into the fresh target, which is then written again.
        KxTest::ReadRoot(data, target.get());
        // Whatever was read is written again: every property is read back.
        (void)KxTest::WriteRoot(target.get());
      } catch (const System::Exception&) {
      } catch (const std::exception& e) {
        // Any other standard exception is recorded with the value's name and its dynamic type.
        ADD_FAILURE() << What << ": " << typeid(e).name() << " (" << e.what() << ") escaped";
      }
    };
    // Every proper prefix is read, from zero bytes up to one byte short of the whole stream.
    for (std::size_t length = 0; length < bytes.size(); ++length)
      attempt(KxTest::Bytes(bytes.begin(), bytes.begin() + long(length)));
    // Sixty copies, each with one to three random changes.
    for (int k = 0; k < 60; ++k) {
      KxTest::Bytes data = bytes;
      const int flips = 1 + int(Below(random, 3));
      for (int f = 0; f < flips; ++f) {
        const std::size_t at = Below(random, data.size());
        switch (random() % 3) {
          case 0:
            data[at] = uint8_t(random());
            break;
          case 1:
            // Flips a single bit of the byte at the chosen position.
            data[at] ^= uint8_t(1u << (random() % 8));
            break;
          default:
            // Inserts a random byte, so every byte after it moves one place along.
            data.insert(data.begin() + long(at), uint8_t(random()));
            break;
        }
      }
      attempt(data);
    }
    // Random bytes after a valid head.
    for (int k = 0; k < 20; ++k) {
      // Keeps at most the first 12 bytes, fewer if the stream is shorter, and then adds 0 to 63
      // random bytes.
      KxTest::Bytes data(bytes.begin(), bytes.begin() + long(std::min<std::size_t>(bytes.size(), 12)));
      const std::size_t n = Below(random, 64);
      for (std::size_t i = 0; i < n; ++i) data.push_back(uint8_t(random()));
      attempt(data);
    }
  };
  // Each value gets its own fresh objects of the same class, made by the lambda for every attempt.
  attack("pen", pen.get(), [] { return TObjectPtr<TSVGPen>(NewPen()); });
  attack("font", font.get(), [] { return TObjectPtr<TSVGFont>(NewFont()); });
  attack("view box", box.get(), [] { return System::NewOwned<TSVGViewBox>(); });
  attack("property set", set.get(), [] { return System::NewOwned<TSVGStylePropertiesSet>(); });
  attack("aspect ratio", ratio.get(),
         [] { return System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false); });
}
