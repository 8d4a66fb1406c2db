// The ".svg" codec loading files into FMX bitmap surfaces on several threads
// at once, through the codec manager as FMX bitmaps load them: every thread
// gets the pixels one thread alone gets. These tests also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCodec.h"
#include "platform/fmx/FMX.Surfaces.h"
#include "platform/rtl/System.h"
#include "tests/support/ThreadDrawDocuments.h"

namespace {

using Fmx::TBitmapSurface;

// The files of the documents: the W3C ones where they are, the others
// written into a folder of the test's own, removed with the object.
class TDocumentFiles {
public:
  TDocumentFiles() {
    FFolder = std::filesystem::temp_directory_path() / ("kx-codecthreads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(FFolder);
    for (const KxTest::TThreadDrawDocument& document : KxTest::ThreadDrawDocuments()) {
      std::filesystem::path file = document.File;
      if (file.empty()) {
        file = FFolder / (document.Name + ".svg");
        std::ofstream(file, std::ios::binary) << document.Text;
      }
      FNames.push_back(System::UTF8ToString(file.string()));
    }
  }
  ~TDocumentFiles() {
    std::error_code error;
    std::filesystem::remove_all(FFolder, error);
  }
  TDocumentFiles(const TDocumentFiles&) = delete;
  TDocumentFiles& operator=(const TDocumentFiles&) = delete;

  const std::vector<System::String>& Names() const { return FNames; }

private:
  std::filesystem::path FFolder;
  std::vector<System::String> FNames;
};

// The file loaded through the codec manager: its size and every pixel.
std::vector<uint32_t> Load(const System::String& FileName) {
  TBitmapSurface surface;
  if (!Fmx::TBitmapCodecManager::LoadFromFile(FileName, &surface, 0)) return {};
  std::vector<uint32_t> pixels{uint32_t(surface.GetWidth()), uint32_t(surface.GetHeight())};
  for (int32_t y = 0; y < surface.GetHeight(); ++y)
    for (int32_t x = 0; x < surface.GetWidth(); ++x) pixels.push_back(surface.GetPixel(x, y));
  return pixels;
}

TEST(SVGCodecThreads, ThreadsLoadingFilesAtOnceGetWhatOneThreadGets) {
  ASSERT_EQ(Fmx::TBitmapCodecManager::CodecClassOf(u".svg"), KxFmx::TKxSVGCodec::StaticClass());
  const TDocumentFiles files;
  const std::vector<System::String>& names = files.Names();
  KxTest::ExpectThreadsWorkAsOneThread(
      4, 2, names.size(), [&](std::size_t I) { return Load(names[I]); },
      [&](std::size_t I) { return System::StringToUTF8(names[I]); });
}

}  // namespace
