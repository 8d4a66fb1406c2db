// The ".svg" codec: the size a document loads at, the thumbnail, the validity
// check, the refusal to save, loading through the codec manager into FMX
// bitmaps, and the registration removed and made again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "components/fmx/FMX.Kx.SVGCodec.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Surfaces.h"
#include "platform/rtl/System.Classes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/types/KxSVGTypes.Values.h"
#include "svg/types/KxSVGUtils.Images.h"
#include "tests/support/Raises.h"

using namespace KxFmx;
using Fmx::TBitmapCodecManager;
using Fmx::TBitmapSurface;
using System::String;

namespace {

constexpr Fmx::TAlphaColor Red = 0xFFFF0000;

// A stream holding Text, at Prefix's length past its start (Prefix comes
// first).
class TTextStream : public System::TMemoryStream {
public:
  explicit TTextStream(const std::string& Text, const std::string& Prefix = "") {
    const std::string all = Prefix + Text;
    Write(all.data(), int64_t(all.size()));
    SetPosition(int64_t(Prefix.size()));
  }
};

// A file that lives as long as the object.
class TTempFile {
public:
  TTempFile(const std::string& Content, const std::string& Extension) {
    static int counter = 0;
    FPath = std::filesystem::temp_directory_path() /
            ("kx-fmxcodec-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + Extension);
    std::ofstream(FPath, std::ios::binary) << Content;
  }
  ~TTempFile() { std::filesystem::remove(FPath); }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  String Name() const { return System::UTF8ToString(FPath.string()); }

private:
  std::filesystem::path FPath;
};

std::string Svg(const std::string& Attributes, const std::string& Content = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + Attributes + ">" + Content + "</svg>";
}

// The box of the pixels that are not transparent: left, top, right, bottom
// (exclusive); all 0 when there is none.
struct TBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TBox PaintedBox(const TBitmapSurface& Surface) {
  TBox box{Surface.GetWidth(), Surface.GetHeight(), 0, 0};
  for (int32_t y = 0; y < Surface.GetHeight(); ++y)
    for (int32_t x = 0; x < Surface.GetWidth(); ++x)
      if ((Surface.GetPixel(x, y) >> 24) != 0) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Right == 0 ? TBox{} : box;
}

// A surface holding one blue pixel, to see that a failed load leaves it alone.
void MarkSurface(TBitmapSurface& Surface) {
  Surface.SetSize(1, 1);
  Surface.SetPixel(0, 0, 0xFF0000FF);
}
void ExpectMarked(const TBitmapSurface& Surface) {
  EXPECT_EQ(Surface.GetWidth(), 1);
  EXPECT_EQ(Surface.GetHeight(), 1);
  EXPECT_EQ(Surface.GetPixel(0, 0), 0xFF0000FFu);
}

}  // namespace

TEST(SVGCodec, LoadsAtTheDocumentsSizeEachSideLimitedOnItsOwn) {
  struct Case {
    const char* Name;
    std::string Text;
    uint32_t MaxSizeLimit;
    int32_t Width, Height;
  };
  const Case cases[] = {
      {"viewBox without width or height", Svg("viewBox=\"0 0 48 24\""), 0, 48, 24},
      {"width over the limit", Svg("width=\"10000\" height=\"500\""), 0, 8096, 500},
      {"both over the limit", Svg("width=\"9000\" height=\"8100\""), 0, 8096, 8096},
      {"the size limit asked for is not used", Svg("width=\"400\" height=\"400\""), 100, 400, 400},
      {"width from the attribute, height from the viewBox", Svg("width=\"30\" viewBox=\"0 0 10 20\""), 0, 30, 20},
      {"halves round to even", Svg("width=\"10.5\" height=\"11.5\""), 0, 10, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TKxSVGCodec codec;
    TTextStream stream(c.Text);
    TBitmapSurface surface;
    ASSERT_TRUE(codec.LoadFromStream(&stream, &surface, c.MaxSizeLimit));
    EXPECT_EQ(surface.GetWidth(), c.Width);
    EXPECT_EQ(surface.GetHeight(), c.Height);
  }
}

TEST(SVGCodec, ALongDocumentIsSqueezedIntoTheLimitedSide) {
  // The blue band is the document's last tenth: cut off it would not show;
  // squeezed with the document, it covers the bitmap's last tenth.
  TKxSVGCodec codec;
  TTextStream stream(Svg("width=\"10000\" height=\"500\"",
                         "<rect width=\"9000\" height=\"500\" fill=\"red\"/>"
                         "<rect x=\"9000\" width=\"1000\" height=\"500\" fill=\"blue\"/>"));
  TBitmapSurface surface;
  ASSERT_TRUE(codec.LoadFromStream(&stream, &surface, 0));
  ASSERT_EQ(surface.GetWidth(), 8096);
  EXPECT_EQ(surface.GetPixel(100, 250), Red);
  EXPECT_EQ(surface.GetPixel(7200, 250), Red);
  EXPECT_EQ(surface.GetPixel(8000, 250), 0xFF0000FFu);
}

TEST(SVGCodec, ASizeWithoutAreaLoadsNothing) {
  struct Case {
    std::string Text;
    bool Negative;  // a side of the document's size is below 0
  };
  const Case cases[] = {
      {Svg("viewBox=\"0 0 -48 24\""), true},
      {Svg("viewBox=\"0 0 48 -24\""), true},
      {Svg("viewBox=\"0 0 0 10\""), false},
      {Svg("width=\"0.4\" height=\"10\""), false},  // rounds to 0
  };
  for (const auto& [text, negative] : cases) {
    SCOPED_TRACE(text);
    {
      System::TObjectPtr<TSVGDocument> document = System::NewOwned<TSVGDocument>(nullptr);
      TTextStream stream(text);
      document->LoadFromStream(&stream);
      const System::TPointF size = SVGDocumentSize(document.get());
      EXPECT_EQ(size.X < 0 || size.Y < 0, negative) << size.X << " x " << size.Y;
    }
    TKxSVGCodec codec;
    TTextStream stream(text);
    TBitmapSurface surface;
    MarkSurface(surface);
    EXPECT_FALSE(codec.LoadFromStream(&stream, &surface, 0));
    ExpectMarked(surface);
  }
}

TEST(SVGCodec, ThumbnailFitsTheDocumentIntoTheSizeAskedFor) {
  TTempFile file(Svg("width=\"200\" height=\"100\"", "<rect width=\"200\" height=\"100\" fill=\"red\"/>"), ".svg");
  TKxSVGCodec codec;
  TBitmapSurface surface;
  ASSERT_TRUE(codec.LoadThumbnailFromFile(file.Name(), 64, 64, true, &surface));
  EXPECT_EQ(surface.GetWidth(), 64);
  EXPECT_EQ(surface.GetHeight(), 64);
  const TBox box = PaintedBox(surface);
  EXPECT_NEAR(box.Right - box.Left, 64, 1);
  EXPECT_NEAR(box.Bottom - box.Top, 32, 2);
  // The size query reads the file's own size, not limited.
  EXPECT_EQ(codec.GetImageSize(file.Name()), System::TPointF(200, 100));
  TTempFile large(Svg("width=\"9000\" height=\"10\""), ".svg");
  EXPECT_EQ(codec.GetImageSize(large.Name()), System::TPointF(9000, 10));
}

TEST(SVGCodec, RefusesToSave) {
  TKxSVGCodec codec;
  TBitmapSurface surface;
  surface.SetSize(2, 2);
  System::TMemoryStream stream;
  KxTest::ExpectRaises<ESVGException>([&] { codec.SaveToStream(&stream, &surface, u".svg", nullptr); },
                                      u"Unsupported operation for SVG");
  KxTest::ExpectRaises<ESVGException>([&] { codec.SaveToFile(u"/nonexistent/x.svg", &surface, nullptr); },
                                      u"Unsupported operation for SVG");
  EXPECT_EQ(stream.GetSize(), 0);
  // The manager does not ask a codec that cannot save.
  EXPECT_FALSE(TBitmapCodecManager::SaveToStream(&stream, &surface, u".svg"));
}

TEST(SVGCodec, ValidityCheckLooksAtTheRootAndPutsTheStreamBack) {
  struct Case {
    const char* Text;
    bool Valid;
  };
  const Case cases[] = {
      {"<svg/>", true},   {"<svg xmlns=\"http://www.w3.org/2000/svg\"><nonsense/></svg>", true},  // not checked further
      {"<html/>", false}, {"garbage", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    for (const std::string prefix : {"", "xyz"}) {
      TTextStream stream(c.Text, prefix);
      TKxSVGCodec codec;
      EXPECT_EQ(codec.IsValid(&stream), c.Valid);
      EXPECT_EQ(stream.GetPosition(), int64_t(prefix.size()));
    }
  }
  TKxSVGCodec codec;
  EXPECT_FALSE(codec.IsValid(nullptr));
}

TEST(SVGCodec, LoadingErrorsPassOnAndLeaveTheSurfaceAlone) {
  struct Case {
    const char* Text;
    const char16_t* Message;  // null: the XML parser's own message
  };
  const Case cases[] = {
      {"<html/>", SDocNotSVG},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"-20\" height=\"10\"/>",
       u"The width or height of an svg element is negative: -20, 10"},
      {"<svg><unclosed></svg>", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TKxSVGCodec codec;
    TTextStream stream(c.Text);
    TBitmapSurface surface;
    MarkSurface(surface);
    if (c.Message)
      KxTest::ExpectRaises<ESVGException>([&] { codec.LoadFromStream(&stream, &surface, 0); }, c.Message);
    else
      EXPECT_THROW(codec.LoadFromStream(&stream, &surface, 0), System::Exception);
    ExpectMarked(surface);
  }
  TKxSVGCodec codec;
  TBitmapSurface surface;
  MarkSurface(surface);
  EXPECT_THROW(codec.LoadFromFile(u"/nonexistent/picture.svg", &surface, 0), System::Exception);
  EXPECT_THROW(codec.GetImageSize(u"/nonexistent/picture.svg"), System::Exception);
  ExpectMarked(surface);
}

TEST(SVGCodec, FmxBitmapsLoadSvgFilesThroughTheManager) {
  ASSERT_TRUE(TBitmapCodecManager::IsExtensionSupported(u".SVG"));  // registered when the library loaded
  EXPECT_EQ(TBitmapCodecManager::DescriptionOf(u".svg"), u"Scalable Vector Graphics File");
  const std::string text =
      Svg("width=\"40\" height=\"20\"", "<rect x=\"20\" width=\"20\" height=\"20\" fill=\"red\"/>");
  TTempFile file(text, ".svg");
  Fmx::TBitmap bitmap(1, 1);
  bitmap.LoadFromFile(file.Name());
  EXPECT_EQ(bitmap.GetWidth(), 40);
  EXPECT_EQ(bitmap.GetHeight(), 20);
  TBitmapSurface surface;
  surface.Assign(&bitmap);
  EXPECT_EQ(surface.GetPixel(5, 10), 0u);  // transparent where nothing is drawn
  EXPECT_EQ(surface.GetPixel(30, 10), Red);
  EXPECT_EQ(TBitmapCodecManager::GetImageSize(file.Name()), System::TPointF(40, 20));

  // A stream is recognised by its content; what the validity check read is
  // put back before the load, from where the stream stood.
  TTextStream stream(text, "junk");
  Fmx::TBitmap fromStream;
  fromStream.LoadFromStream(&stream);
  EXPECT_EQ(fromStream.GetWidth(), 40);

  // A file that is not SVG: the document's error, the bitmap unchanged.
  TTempFile html("<html/>", ".svg");
  KxTest::ExpectRaises<ESVGException>([&] { bitmap.LoadFromFile(html.Name()); }, SDocNotSVG);
  TTempFile broken("<svg", ".svg");
  EXPECT_THROW(bitmap.LoadFromFile(broken.Name()), System::Exception);
  EXPECT_EQ(bitmap.GetWidth(), 40);
  surface.Assign(&bitmap);
  EXPECT_EQ(surface.GetPixel(30, 10), Red);
  // No area: no codec loads it.
  TTempFile empty(Svg("width=\"0\" height=\"0\""), ".svg");
  EXPECT_THROW(bitmap.LoadFromFile(empty.Name()), Fmx::EBitmapLoadingFailed);
  EXPECT_EQ(bitmap.GetWidth(), 40);
}

TEST(SVGCodec, UnregisteredAndRegisteredAgain) {
  TTempFile file(Svg("width=\"8\" height=\"6\""), ".svg");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    UnregisterSVGCodec();
    EXPECT_FALSE(TBitmapCodecManager::IsExtensionSupported(u".svg"));
    UnregisterSVGCodec();  // twice is harmless
    Fmx::TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(file.Name()), Fmx::EBitmapLoadingFailed);
    RegisterSVGCodec();
    RegisterSVGCodec();  // once more replaces the registration
    bitmap.LoadFromFile(file.Name());
    EXPECT_EQ(bitmap.GetWidth(), 8);
    EXPECT_EQ(bitmap.GetHeight(), 6);
  }
  // Another codec registered for ".svg" in its place is not removed.
  TBitmapCodecManager::RegisterBitmapCodecClass(u".svg", u"Other", Fmx::TCustomBitmapCodec::StaticClass(), false);
  UnregisterSVGCodec();
  EXPECT_EQ(TBitmapCodecManager::CodecClassOf(u".svg"), Fmx::TCustomBitmapCodec::StaticClass());
  RegisterSVGCodec();
  EXPECT_EQ(TBitmapCodecManager::CodecClassOf(u".svg"), TKxSVGCodec::StaticClass());
}
