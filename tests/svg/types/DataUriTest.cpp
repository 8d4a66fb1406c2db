// Images from data: URIs: the base64 decoder, the private temporary folder,
// the naming of its files, loading, and who owns the bitmap afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/System.SysUtils.h"
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
namespace fs = std::filesystem;

namespace {

// A 3 x 2 PNG: red, lime, blue over white, black and transparent.
constexpr char16_t PngBase64[] =
    u"iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAGElEQVR42mP4z8DwHwwZ/gNJIGAACQABAKB5CvaVBSMtAAAAAElFTkSuQmCC";

// ---------------------------------------------------------------------------
// The two builds' bitmaps

int Width(TSVGBitmap* Bitmap) { return int(Bitmap->GetWidth()); }
int Height(TSVGBitmap* Bitmap) { return int(Bitmap->GetHeight()); }

#if defined(KX_FMX)
uint32_t Pixel(TSVGBitmap* Bitmap, int X, int Y) {
  Fmx::TBitmapData data;
  if (!Bitmap->Map(Fmx::TMapAccess::Read, data)) return 0xDEADBEEF;
  const uint32_t color = data.GetPixel(X, Y);
  Bitmap->Unmap(data);
  return color;
}
// A new bitmap of the build is empty.
bool IsNewEmptyBitmap(TSVGBitmap* Bitmap) { return Bitmap->IsEmpty(); }
#else
uint32_t Pixel(TSVGBitmap* Bitmap, int X, int Y) { return Bitmap->GetPixels(X, Y); }
// A new bitmap of the graphics layer holds one pixel.
bool IsNewEmptyBitmap(TSVGBitmap* Bitmap) { return Width(Bitmap) == 1 && Height(Bitmap) == 1; }
#endif

TSVGBitmap* NewBitmap(int W, int H) {
  TSVGBitmap* bitmap = System::New<TSVGBitmap>();
  bitmap->SetSize(W, H);
  return bitmap;
}

void ExpectTestPicture(TSVGBitmap* Bitmap) {
  ASSERT_NE(Bitmap, nullptr);
  ASSERT_EQ(Width(Bitmap), 3);
  ASSERT_EQ(Height(Bitmap), 2);
  EXPECT_EQ(Pixel(Bitmap, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Bitmap, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(Bitmap, 2, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(Bitmap, 0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(Bitmap, 1, 1), 0xFF000000u);
  EXPECT_EQ(Pixel(Bitmap, 2, 1) >> 24, 0u);
}

fs::path TempFolder() { return fs::path(System::StringToUTF8(SVG_TEMP_PATH)); }

std::size_t FilesInTempFolder() {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(TempFolder())) {
    (void)entry;
    ++n;
  }
  return n;
}

bool IsHexDigits(const String& s) {
  return std::all_of(s.begin(), s.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  });
}

class DataURITest : public ::testing::Test {
protected:
  void TearDown() override { EXPECT_EQ(FilesInTempFolder(), 0u) << "files left in " << TempFolder(); }
};

// ---------------------------------------------------------------------------
// Base64

TEST(SVGBase64Test, Decodes) {
  const std::pair<const char16_t*, std::string> cases[] = {
      {u"", ""},
      {u"TQ==", "M"},
      {u"TWE=", "Ma"},
      {u"TWFu", "Man"},
      {u"TWFuTQ==", "ManM"},
      {u" T W\tF u\r\n", "Man"},
      {u"TW E =", "Ma"},
      {u"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& [text, expected] : cases) {
    const std::vector<uint8_t> bytes = DecodeBase64(text);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << System::StringToUTF8(text);
  }
}

TEST(SVGBase64Test, RefusesWhatIsNotBase64) {
  for (const char16_t* text : {u"T", u"TQ", u"TWE", u"TQ=", u"T===", u"====", u"=", u"TQ==TQ==", u"TQ==A", u"TWFu=",
                               u"TW-u", u"TW_u", u"TW%u", u"TWF\u00e9", u"!!!!"})
    EXPECT_THROW(DecodeBase64(text), System::EConvertError) << System::StringToUTF8(text);
}

// ---------------------------------------------------------------------------
// The temporary folder and its file names

TEST(SVGDataURIFolderTest, IsPrivateAndNamedByAGUID) {
  ASSERT_FALSE(SVG_TEMP_PATH.empty());
  ASSERT_EQ(SVG_TEMP_PATH.back(), u'/');
  const fs::path folder = TempFolder().parent_path();
  const String name = System::UTF8ToString(folder.filename().string());
  ASSERT_EQ(name.size(), 5u + 32u);
  EXPECT_EQ(name.substr(0, 5), u"KXCL_");
  EXPECT_TRUE(IsHexDigits(name.substr(5)));

  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(SVGDataURIFolderTest, FileNames) {
  const struct {
    String Subtype;
    String Extension;
  } cases[] = {
      {u"png", u".png"},
      {u"svg+xml", u".svg+xml"},
      {u"x-icon", u".x-icon"},
      {u"vnd.microsoft.icon", u".vnd.microsoft.icon"},
      {String(20, u'a'), u"." + String(20, u'a')},
      // Anything that is not 1 to 20 of A-Z a-z 0-9 . + - gives no extension.
      {u"", u""},
      {String(21, u'a'), u""},
      {String(300, u'a'), u""},
      {u"png/../../x", u""},
      {u"../x", u""},
      {u"a\\b", u""},
      {u"c:x", u""},
      {u"png x", u""},
      {u"p\u00e9g", u""},
      {String(u"png\0x", 5), u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Subtype));
    const String name = DataURITempFileName(c.Subtype);
    ASSERT_EQ(name.substr(0, SVG_TEMP_PATH.size()), SVG_TEMP_PATH);
    const String rest = name.substr(SVG_TEMP_PATH.size());
    ASSERT_EQ(rest.size(), 32 + c.Extension.size());
    EXPECT_TRUE(IsHexDigits(rest.substr(0, 32)));
    EXPECT_EQ(rest.substr(32), c.Extension);
    EXPECT_EQ(IsDataURIExtension(c.Subtype), !c.Extension.empty());
  }
  EXPECT_NE(DataURITempFileName(u"png"), DataURITempFileName(u"png"));
}

TEST(SVGDataURIFolderTest, GoesWithItsContentsAtUnloadAndComesBackAtLoad) {
  const String before = SVG_TEMP_PATH;
  const fs::path folder = TempFolder();

  // A nested initialization keeps the folder.
  InitializeSVGUtilsColors();
  FinalizeSVGUtilsColors();
  ASSERT_EQ(SVG_TEMP_PATH, before);
  ASSERT_TRUE(fs::is_directory(folder));

  fs::create_directory(folder / "sub");
  std::ofstream(folder / "sub" / "file.png") << "x";
  std::ofstream(folder / "left.png") << "x";
  FinalizeSVGUtilsColors();
  EXPECT_TRUE(SVG_TEMP_PATH.empty());
  EXPECT_FALSE(fs::exists(folder));

  // Without the folder an image cannot be decoded: a clear error, and the
  // bitmap made for it is freed.
  EXPECT_THROW(LoadBitmapFromDataURI(u"data:image/png;base64," + String(PngBase64), nullptr), System::EFCreateError);
  TSVGBitmap* given = NewBitmap(5, 4);
  EXPECT_THROW(LoadBitmapFromDataURI(u"data:image/png;base64," + String(PngBase64), given), System::EFCreateError);
  EXPECT_EQ(Width(given), 5);
  System::Free(given);

  InitializeSVGUtilsColors();
  ASSERT_FALSE(SVG_TEMP_PATH.empty());
  EXPECT_NE(SVG_TEMP_PATH, before);
  EXPECT_TRUE(fs::is_directory(TempFolder()));
}

// ---------------------------------------------------------------------------
// Loading

TEST_F(DataURITest, LoadsAPngWithLineBreaksAndBlanks) {
  String text = PngBase64;
  for (std::size_t at : {100u, 64u, 30u, 7u}) text.insert(at, at % 2 ? u"\r\n" : u" \n ");
  TSVGBitmap* bitmap = LoadBitmapFromDataURI(u"data:image/png;base64," + text, nullptr);
  ExpectTestPicture(bitmap);
  System::Free(bitmap);
}

TEST_F(DataURITest, HeaderForms) {
  const std::vector<String> headers = {u"data:image/png;base64,", u"DATA:IMAGE/PNG;BASE64,",
                                       u"data:image/png;charset=x;base64,", u"data:image/png/../../x;base64,",
                                       u"data:image/" + String(300, u'p') + u";base64,", u"data:image/;base64,",
                                       // no media type: an image told by its bytes
                                       u"data:;base64,", u"data: ;charset=x;base64,"};
  for (const String& header : headers) {
    SCOPED_TRACE(System::StringToUTF8(header));
    TSVGBitmap* given = NewBitmap(5, 4);
    TSVGBitmap* bitmap = LoadBitmapFromDataURI(header + PngBase64, given);
    EXPECT_EQ(bitmap, given);
    ExpectTestPicture(bitmap);
    System::Free(bitmap);
  }
}

TEST_F(DataURITest, OtherTextLeavesTheBitmapAlone) {
  const std::vector<String> texts = {u"",
                                     u"pic.png",
                                     u"data:text/plain;base64,SGVsbG8=",
                                     u"data:image/png," + String(PngBase64),
                                     u"data:base64," + String(PngBase64),
                                     u"data:image/png;base64 ," + String(PngBase64),
                                     u"data:x;image/png;base64," + String(PngBase64),
                                     u" data:image/png;base64," + String(PngBase64)};
  for (const String& text : texts) {
    SCOPED_TRACE(System::StringToUTF8(text));
    TSVGBitmap* given = NewBitmap(5, 4);
    EXPECT_EQ(LoadBitmapFromDataURI(text, given), given);
    EXPECT_EQ(Width(given), 5);
    EXPECT_EQ(Height(given), 4);
    System::Free(given);

    TSVGBitmap* made = LoadBitmapFromDataURI(text, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(IsNewEmptyBitmap(made));
    System::Free(made);
  }
}

TEST_F(DataURITest, BadBase64ReachesTheCallerAndKeepsTheBitmap) {
  for (const String& payload : {String(u"!!!!"), String(PngBase64) + u"A", String(u"iVBO%2B")}) {
    const String text = u"data:image/png;base64," + payload;
    SCOPED_TRACE(System::StringToUTF8(payload));
    TSVGBitmap* given = NewBitmap(5, 4);
    EXPECT_THROW(LoadBitmapFromDataURI(text, given), System::EConvertError);
    EXPECT_EQ(Width(given), 5);
    System::Free(given);
    EXPECT_THROW(LoadBitmapFromDataURI(text, nullptr), System::EConvertError);
  }
}

TEST_F(DataURITest, APictureThatDoesNotLoadGivesANewEmptyBitmap) {
  // "hello, world" is base64 well enough but no picture; nothing at all; a
  // PNG cut short; a 92-byte BMP declaring 8203 x 65280 pixels.
  const std::vector<String> texts = {
      u"data:image/png;base64,aGVsbG8sIHdvcmxk",
      u"data:image/gif;base64,R0lGODlh",
      u"data:image/png;base64,",
      u"data:image/png;base64",
      u"data:image/png;base64," + String(PngBase64).substr(0, 64),
      u"data:image/bmp;base64,Qk1cAAAAAAAAADYAAAAoAAAACyAAAAD/"
      u"AAABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="};
  for (const String& text : texts) {
    SCOPED_TRACE(System::StringToUTF8(text));
    // The given bitmap is freed by the call; the result is the caller's.
    TSVGBitmap* given = NewBitmap(5, 4);
    TSVGBitmap* result = LoadBitmapFromDataURI(text, given);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(IsNewEmptyBitmap(result));
    System::Free(result);

    result = LoadBitmapFromDataURI(text, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(IsNewEmptyBitmap(result));
    System::Free(result);
  }
}

TEST_F(DataURITest, ThreadsLoadAtTheSameTime) {
  const String text = u"data:image/png;base64," + String(PngBase64);
  std::vector<std::thread> threads;
  std::vector<int> loaded(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 8; ++i) {
        TSVGBitmap* bitmap = LoadBitmapFromDataURI(text, nullptr);
        if (Width(bitmap) == 3 && Height(bitmap) == 2 && Pixel(bitmap, 2, 0) == 0xFF0000FFu) ++loaded[t];
        System::Free(bitmap);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int n : loaded) EXPECT_EQ(n, 8);
}

}  // namespace
