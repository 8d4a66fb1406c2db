// Speed of the SVG path-data reader and writer of TKxPathData on a large
// path written the way minifying tools write them: relative commands,
// arcs, and numbers run together wherever the grammar allows; and of the
// reader on many short outlines of whole numbers, as maps hold them.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/KxVclCommon/KxGraphics.h"

using namespace System;
using namespace Kx;

namespace {

// Writes pseudo-random path data until it is at least MinLength characters.
class TPathTextMaker {
public:
  String Make(std::size_t minLength) {
    FText = u"M100 100";
    while (FText.size() < minLength) AddCommand();
    return FText;
  }

private:
  // Deterministic, so every run reads the same text.
  double Random(double lo, double hi) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return lo + (hi - lo) * double(FState >> 11) / double(1ull << 53);
  }

  // A number with up to three decimals, without a leading zero, separated
  // from the previous one only where the grammar needs it.
  void Number(double lo, double hi) {
    char buffer[32];
    const int decimals = int(Random(0, 4));
    const auto end =
        std::to_chars(buffer, buffer + sizeof(buffer), Random(lo, hi), std::chars_format::fixed, decimals).ptr;
    std::string text(buffer, end);
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    const bool runTogether = text[0] == '-' || (text[0] == '.' && FLastHadPoint) || FAfterCommand;
    if (!runTogether) FText += Random(0, 1) < 0.8 ? u' ' : u',';
    FText.append(text.begin(), text.end());
    FLastHadPoint = text.find('.') != std::string::npos;
    FAfterCommand = false;
  }
  void Command(char16_t letter) {
    FText += letter;
    FAfterCommand = true;
  }
  void Flag() {
    FText += Random(0, 1) < 0.5 ? u'0' : u'1';  // flags need no separators
    FLastHadPoint = false;
  }

  void AddCommand() {
    const double pick = Random(0, 1);
    if (pick < 0.35) {
      Command(u'c');
      for (int i = 0; i < 6; ++i) Number(-20, 20);
    } else if (pick < 0.5) {
      Command(u's');
      for (int i = 0; i < 4; ++i) Number(-20, 20);
    } else if (pick < 0.65) {
      Command(u'l');
      Number(-30, 30);
      Number(-30, 30);
    } else if (pick < 0.75) {
      Command(u'h');
      Number(-30, 30);
      Command(u'v');
      Number(-30, 30);
    } else if (pick < 0.85) {
      Command(u'a');
      Number(1, 25);
      Number(1, 25);
      Number(0, 90);
      FText += u' ';
      Flag();
      Flag();
      Number(-30, 30);
      Number(-30, 30);
    } else if (pick < 0.95) {
      Command(u'q');
      for (int i = 0; i < 4; ++i) Number(-20, 20);
      Command(u't');
      Number(-20, 20);
      Number(-20, 20);
    } else {
      Command(u'z');
      Command(u'm');
      Number(-50, 50);
      Number(-50, 50);
    }
  }

  String FText;
  uint64_t FState = 0x2545F4914F6CDD1Dull;
  bool FLastHadPoint = false;
  bool FAfterCommand = false;
};

const String& LargePathText() {
  static const String text = TPathTextMaker().Make(2 * 1024 * 1024);
  return text;
}

// Bytes are characters of the path text: the size of the ASCII attribute
// value in a file.
void BM_ReadPathString(benchmark::State& state) {
  const String& text = LargePathText();
  TKxPathData* path = New<TKxPathData>();
  for (auto _ : state) {
    path->SetPathString(text);
    benchmark::DoNotOptimize(path->GetCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["points"] = path->GetCount();
  Free(path);
}
BENCHMARK(BM_ReadPathString)->Unit(benchmark::kMillisecond);

// Outlines like the areas of a map: "M x,y x,y ... Z", twenty pairs of
// numbers below 10000 each, whole or with Decimals decimals.
std::vector<String> MakeOutlineTexts(int Decimals) {
  std::vector<String> result;
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto number = [&](String& s) {
    std::string digits = std::to_string(next() % 10000);
    if (Decimals > 0) digits += "." + std::to_string(next() % 1000 + 1000).substr(4 - std::size_t(Decimals));
    s.append(digits.begin(), digits.end());
  };
  for (int n = 0; n < 1000; ++n) {
    String s = u"M";
    for (int p = 0; p < 20; ++p) {
      s += u' ';
      number(s);
      s += u',';
      number(s);
    }
    s += u" Z";
    result.push_back(std::move(s));
  }
  return result;
}

// The outlines in whole numbers (0) or with two decimals (2).
const std::vector<String>& OutlineTexts(int64_t Decimals) {
  static const std::vector<String> whole = MakeOutlineTexts(0), decimal = MakeOutlineTexts(2);
  return Decimals == 0 ? whole : decimal;
}

// Items are points read; the argument is the outlines' decimals.
void BM_ReadOutlines(benchmark::State& state) {
  const std::vector<String>& texts = OutlineTexts(state.range(0));
  TKxPathData* path = New<TKxPathData>();
  int64_t points = 0;
  for (auto _ : state) {
    for (const String& text : texts) {
      path->SetPathString(text);
      points += path->GetCount();
    }
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(points);
  Free(path);
}
BENCHMARK(BM_ReadOutlines)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The same outlines read from their UTF-8 bytes, as a document's loading
// reads them.
void BM_ReadOutlineBytes(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const String& text : OutlineTexts(state.range(0))) texts.push_back(StringToUTF8(text));
  TKxPathData* path = New<TKxPathData>();
  int64_t points = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      path->SetPathString(std::string_view(text));
      points += path->GetCount();
    }
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(points);
  Free(path);
}
BENCHMARK(BM_ReadOutlineBytes)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void WritePathString(benchmark::State& state, const String& format) {
  TKxPathData* path = New<TKxPathData>();
  path->SetPathString(LargePathText());
  path->SetFormatStr(format);
  std::size_t written = 0;
  for (auto _ : state) {
    const String text = path->GetPathString();
    written = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
  Free(path);
}

void BM_WritePathString(benchmark::State& state) { WritePathString(state, u""); }
BENCHMARK(BM_WritePathString)->Unit(benchmark::kMillisecond);

void BM_WritePathStringFormatted(benchmark::State& state) { WritePathString(state, u"0.###"); }
BENCHMARK(BM_WritePathStringFormatted)->Unit(benchmark::kMillisecond);

}  // namespace
