// Text through the binding on several threads at once: font families made by
// name and generically, fonts, their metrics, string formats, measuring,
// text drawn and turned into paths, and regions made of such paths. Each
// thread must get what one thread alone gets. These tests also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

// What one round of text work answers, compared whole between threads.
struct TTextAnswers {
  std::vector<int> Values;
  bool operator==(const TTextAnswers&) const = default;
};

void Note(TTextAnswers& Answers, GpStatus Status) { Answers.Values.push_back(int(Status)); }

// Families: installed, aliased, missing (no family) and generic; each with
// its metrics, a font, a measured and a drawn string, the string as a path
// and that path as a region.
TTextAnswers TextRound(int Start) {
  TTextAnswers answers;
  const char16_t* names[] = {u"DejaVu Sans",    u"Liberation Serif", u"Arial",
                             u"No Such Family", u"FreeMono",         u"Noto Sans"};
  constexpr int kNames = int(sizeof names / sizeof names[0]);
  GpBitmap* bitmap = NewBitmap(64, 32);
  GpGraphics* graphics = nullptr;
  Note(answers, GdipGetImageGraphicsContext(bitmap, &graphics));
  GpBrush* brush = nullptr;
  GdipCreateSolidFill(0xFF000000, reinterpret_cast<GpSolidFill**>(&brush));
  for (int k = 0; k < kNames + 1; ++k) {
    const int n = (k + Start) % (kNames + 1);
    GpFontFamily* family = nullptr;
    if (n == kNames)
      Note(answers, GdipGetGenericFontFamilySerif(&family));
    else
      Note(answers, GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR*>(names[n]), nullptr, &family));
    if (!family) continue;
    for (INT style : {INT(FontStyleRegular), INT(FontStyleBold | FontStyleItalic)}) {
      UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
      Note(answers, GdipGetEmHeight(family, style, &em));
      Note(answers, GdipGetCellAscent(family, style, &ascent));
      Note(answers, GdipGetCellDescent(family, style, &descent));
      Note(answers, GdipGetLineSpacing(family, style, &spacing));
      answers.Values.insert(answers.Values.end(), {em, ascent, descent, spacing});
      GpFont* font = nullptr;
      Note(answers, GdipCreateFont(family, 12, style, UnitPixel, &font));
      GpStringFormat* format = nullptr;
      Note(answers, GdipCreateStringFormat(0, 0, &format));
      GpStringFormat* typographic = nullptr;
      Note(answers, GdipStringFormatGetGenericTypographic(&typographic));
      const WCHAR* text = reinterpret_cast<const WCHAR*>(u"AVAT Hg");
      const GpRectF layout{0, 0, 0, 0};
      GpRectF box{};
      INT fitted = 0, lines = 0;
      Note(answers, GdipMeasureString(graphics, text, -1, font, &layout, format, &box, &fitted, &lines));
      answers.Values.insert(answers.Values.end(), {int(box.Width * 64), int(box.Height * 64), fitted, lines});
      Note(answers, GdipDrawString(graphics, text, -1, font, &layout, typographic, brush));
      GpPath* path = nullptr;
      Note(answers, GdipCreatePath(FillModeAlternate, &path));
      Note(answers, GdipAddPathString(path, text, -1, family, style, 12, &layout, typographic));
      INT points = 0;
      Note(answers, GdipGetPointCount(path, &points));
      answers.Values.push_back(points);
      GpRegion* region = nullptr;
      Note(answers, GdipCreateRegionPath(path, &region));
      UINT scans = 0;
      GpMatrix* identity = nullptr;
      GdipCreateMatrix(&identity);
      Note(answers, GdipGetRegionScansCount(region, &scans, identity));
      answers.Values.push_back(int(scans));
      GdipDeleteMatrix(identity);
      GdipDeleteRegion(region);
      GdipDeletePath(path);
      GdipDeleteStringFormat(typographic);
      GdipDeleteStringFormat(format);
      GdipDeleteFont(font);
    }
    GdipDeleteFontFamily(family);
  }
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
  return answers;
}

TEST(GdiPlusThreads, TextOnSeveralThreadsAtOnceAnswersAsOnOne) {
  constexpr int kThreads = 4, kRounds = 6;
  std::vector<std::vector<TTextAnswers>> answers(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) answers[std::size_t(t)].push_back(TextRound(t + round));
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t)
    for (int round = 0; round < kRounds; ++round)
      EXPECT_TRUE(answers[std::size_t(t)][std::size_t(round)] == TextRound(t + round))
          << "thread " << t << ", round " << round;
}

}  // namespace
