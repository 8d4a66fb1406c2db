// Whole pictures drawn by svg2png against reference PNGs kept beside their
// documents in the test data (drawn once by svg2png and checked by eye): a
// net that catches any change of a picture. Anti-aliasing may move a little,
// so a pixel matches when every channel is within a small tolerance, and a
// few edge pixels may miss.
//
// After an intended change of the drawing, a reference is drawn again with
//   svg2png tests/data/svg/reference/NAME.svg tests/data/svg/reference/NAME.png
// and checked by eye before it is committed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/KxGdiPlusGraphics.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChannelTolerance = 24;
// The share of pixels that may be further off (edges where coverage rounds
// the other way).
constexpr double kMissedShare = 0.005;

System::TObjectPtr<Kx::TKxGPBitmap> LoadPNG(const fs::path& Path) {
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>();
  bitmap->LoadFromFile(System::UTF8ToString(Path.string()));
  return bitmap;
}

int ChannelDistance(uint32_t A, uint32_t B) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF));
    if (d > most) most = d;
  }
  return most;
}

class ReferencePicture : public testing::TestWithParam<const char*> {};

TEST_P(ReferencePicture, Svg2PngDrawsTheReference) {
  const fs::path folder = fs::path(KX_TEST_DATA) / "svg" / "reference";
  const fs::path document = folder / (std::string(GetParam()) + ".svg");
  const fs::path reference = folder / (std::string(GetParam()) + ".png");
  const fs::path output =
      fs::temp_directory_path() / ("reference-" + std::to_string(getpid()) + "-" + GetParam() + ".png");
  const std::string command = "'" + std::string(KX_SVG2PNG) + "' '" + document.string() + "' '" + output.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  auto drawn = LoadPNG(output);
  auto expected = LoadPNG(reference);
  fs::remove(output);
  ASSERT_EQ(drawn->GetWidth(), expected->GetWidth());
  ASSERT_EQ(drawn->GetHeight(), expected->GetHeight());
  int missed = 0, worst = 0, firstX = -1, firstY = -1;
  for (uint32_t y = 0; y < expected->GetHeight(); ++y)
    for (uint32_t x = 0; x < expected->GetWidth(); ++x) {
      const int d = ChannelDistance(drawn->GetPixels(int(x), int(y)), expected->GetPixels(int(x), int(y)));
      if (d <= kChannelTolerance) continue;
      if (missed++ == 0) firstX = int(x), firstY = int(y);
      if (d > worst) worst = d;
    }
  const double pixels = double(expected->GetWidth()) * expected->GetHeight();
  EXPECT_LE(missed, int(pixels * kMissedShare))
      << missed << " pixels differ, the first at (" << firstX << ", " << firstY << "), by up to " << worst;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ReferencePicture, testing::Values("strokes", "paths", "clip-markers", "viewports"),
                         [](const testing::TestParamInfo<const char*>& Info) {
                           std::string name = Info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
