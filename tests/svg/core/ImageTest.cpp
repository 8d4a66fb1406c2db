// The image element: pictures from files (PNG, JPEG, BMP, GIF), data: URIs
// and nested .svg files; placement by every preserveAspectRatio with the
// overflow cut; opacity, bounds, hit test, saving, copying; and the
// failures: reference cycles, the nesting limit, missing, corrupt and
// oversized pictures, documents that may read no files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/types/KxSVGUtils.Images.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using SVGTest::TSVGTestSurface;
using System::String;
using System::TMatrix;
using System::TRectF;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// Per build: whether an enlarged opaque picture stays opaque up to its
// edges (the VCL build samples its edges by clamping).
constexpr bool kEdgesClamped = !SVGIsFmxBuild;

// ---------------------------------------------------------------------------
// Pictures written by the GDI+ encoders

// A picture of W x H pixels: Color(x, y) gives each pixel.
using TPixelFn = uint32_t (*)(int X, int Y, int W, int H);
uint32_t AllRed(int, int, int, int) { return kRed; }
// The left half red, the right half blue.
uint32_t RedBlue(int X, int, int W, int) { return X < W / 2 ? kRed : kBlue; }

GdiPlus::CLSID EncoderFor(const std::u16string& MimeType) {
  using namespace GdiPlus;
  UINT count = 0, size = 0;
  EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  std::vector<BYTE> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  EXPECT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
  for (UINT i = 0; i < count; ++i)
    if (MimeType == codecs[i].MimeType) return codecs[i].Clsid;
  ADD_FAILURE() << "no encoder for " << System::StringToUTF8(MimeType);
  return CLSID{};
}

void WritePicture(const fs::path& Path, const std::u16string& MimeType, int W, int H, TPixelFn Color) {
  using namespace GdiPlus;
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(W, H, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) GdipBitmapSetPixel(bitmap, x, y, Color(x, y, W, H));
  const CLSID clsid = EncoderFor(MimeType);
  const String name = System::UTF8ToString(Path.string());
  const GpStatus status = GdipSaveImageToFile(bitmap, name.c_str(), &clsid, nullptr);
  GdipDisposeImage(bitmap);
  ASSERT_EQ(status, Ok);
}

std::string ReadBytes(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& Path, const std::string& Text) {
  std::ofstream out(Path, std::ios::binary);
  out << Text;
}

std::string Base64(const std::string& Bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < Bytes.size(); i += 3) {
    const uint32_t n = uint32_t(uint8_t(Bytes[i])) << 16 |
                       (i + 1 < Bytes.size() ? uint32_t(uint8_t(Bytes[i + 1])) << 8 : 0) |
                       (i + 2 < Bytes.size() ? uint32_t(uint8_t(Bytes[i + 2])) : 0);
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += i + 1 < Bytes.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < Bytes.size() ? digits[n & 63] : '=';
  }
  return out;
}

// A folder of its own for each test, removed afterwards.
class TImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    FFolder = fs::temp_directory_path() /
              ("kx-image-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + KxTest::BuildName);
    fs::create_directories(FFolder);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(FFolder, error);
  }
  fs::path Path(const std::string& Name) const { return FFolder / Name; }
  String Name(const std::string& Name) const { return System::UTF8ToString(Path(Name).string()); }

  // A document read from a file of this folder.
  System::TObjectPtr<TSVGDocument> LoadFile(const std::string& File, const std::string& Text) {
    WriteText(Path(File), Text);
    auto doc = NewDocument();
    doc->LoadFromFile(Name(File));
    return doc;
  }

  fs::path FFolder;
};

std::string Svg(const std::string& Body, const std::string& Size = "width=\"100\" height=\"100\"") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + Size + ">" + Body +
         "</svg>";
}

TSVGImage* FirstImage(TSVGElement* Parent) {
  for (int i = 0; i < Parent->Count(); ++i) {
    if (auto* image = dynamic_cast<TSVGImage*>(Parent->GetItem(i))) return image;
    if (TSVGImage* inner = FirstImage(Parent->GetItem(i))) return inner;
  }
  return nullptr;
}

void DrawDocument(TSVGDocument* Doc, TSVGTestSurface& Surface, float Size = 100) {
  const TRectF r(0, 0, Size, Size);
  Doc->Draw(Doc->GetViewMatrix(Doc->FitToRect(r), r), Surface.Canvas(), r);
}

bool Near(uint32_t A, uint32_t B, int Tolerance = 40) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((A >> shift) & 0xFF), b = int((B >> shift) & 0xFF);
    if (a - b > Tolerance || b - a > Tolerance) return false;
  }
  return true;
}

uint32_t Alpha(uint32_t Color) { return Color >> 24; }

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

// Each raster format, from a file beside the document and from a data: URI,
// is drawn into the image's rectangle.
TEST_F(TImageTest, RasterFormatsFromFilesAndDataUris) {
  struct TFormat {
    const char* File;
    const char16_t* Mime;
  };
  const TFormat formats[] = {
      {"pic.png", u"image/png"}, {"pic.jpg", u"image/jpeg"}, {"pic.bmp", u"image/bmp"}, {"pic.gif", u"image/gif"}};
  for (const TFormat& f : formats) {
    SCOPED_TRACE(f.File);
    WritePicture(Path(f.File), f.Mime, 8, 8, AllRed);
    const std::string uri = "data:" + System::StringToUTF8(f.Mime) + ";base64," + Base64(ReadBytes(Path(f.File)));
    for (const std::string& href : {std::string(f.File), uri}) {
      auto doc =
          LoadFile("doc.svg", Svg("<image x=\"20\" y=\"20\" width=\"40\" height=\"40\" xlink:href=\"" + href + "\"/>"));
      TSVGImage* image = FirstImage(doc.get());
      ASSERT_NE(image, nullptr);
      ASSERT_NE(image->GetBitmap(), nullptr);
      EXPECT_EQ(SVGBitmapSize(image->GetBitmap()), (System::TSize{8, 8}));
      TSVGTestSurface surface(100, 100);
      DrawDocument(doc.get(), surface);
      EXPECT_TRUE(Near(surface.Pixel(40, 40), kRed)) << std::hex << surface.Pixel(40, 40);
      EXPECT_TRUE(Near(surface.Pixel(22, 57), kRed)) << std::hex << surface.Pixel(22, 57);
      EXPECT_EQ(Alpha(surface.Pixel(15, 40)), 0u);
      EXPECT_EQ(Alpha(surface.Pixel(65, 40)), 0u);
    }
  }
}

// An opaque 4 x 4 picture drawn at 80 x 80 (and turned) covers its
// rectangle opaque up to the edges, and nothing beyond them.
TEST_F(TImageTest, AnEnlargedOpaquePictureDoesNotFadeAtItsEdges) {
  WritePicture(Path("small.png"), u"image/png", 4, 4, AllRed);
  for (const char* transform : {"", "rotate(90 50 50)"}) {
    SCOPED_TRACE(transform);
    auto doc = LoadFile("doc.svg", Svg("<image x=\"10\" y=\"10\" width=\"80\" height=\"80\" transform=\"" +
                                       std::string(transform) + "\" xlink:href=\"small.png\"/>"));
    TSVGTestSurface surface(100, 100);
    DrawDocument(doc.get(), surface);
    for (const System::TPoint& p : {System::TPoint{11, 50}, System::TPoint{88, 50}, System::TPoint{50, 11},
                                    System::TPoint{50, 88}, System::TPoint{11, 11}, System::TPoint{88, 88}}) {
      if (kEdgesClamped) {
        EXPECT_EQ(Alpha(surface.Pixel(p.X, p.Y)), 0xFFu) << p.X << ", " << p.Y;
      }
      EXPECT_TRUE(Near(surface.Pixel(p.X, p.Y) | 0xFF000000u, kRed)) << p.X << ", " << p.Y;
    }
    for (const System::TPoint& p : {System::TPoint{8, 50}, System::TPoint{91, 50}, System::TPoint{50, 8}})
      EXPECT_EQ(Alpha(surface.Pixel(p.X, p.Y)), 0u) << p.X << ", " << p.Y;
  }
}

// A nested .svg file is rendered at its viewBox size, or without one at the
// image's size, and drawn like a raster picture.
TEST_F(TImageTest, NestedSvgPictures) {
  WriteText(Path("inner.svg"), Svg("<rect width=\"10\" height=\"10\" fill=\"blue\"/>",
                                   "width=\"10\" height=\"10\" viewBox=\"0 0 10 10\""));
  WriteText(Path("plain.svg"), Svg("<rect width=\"64\" height=\"48\" fill=\"blue\"/>", ""));
  auto doc = LoadFile("doc.svg", Svg("<image x=\"10\" y=\"10\" width=\"40\" height=\"40\" xlink:href=\"inner.svg\"/>"
                                     "<image x=\"0\" y=\"60\" width=\"64\" height=\"48\" xlink:href=\"plain.svg\"/>"));
  auto* first = static_cast<TSVGImage*>(doc->GetItem(0));
  auto* second = static_cast<TSVGImage*>(doc->GetItem(1));
  // A picture with a viewBox is rendered at the size it takes in the image.
  EXPECT_EQ(SVGBitmapSize(first->GetBitmap()), (System::TSize{40, 40}));
  EXPECT_EQ(SVGBitmapSize(second->GetBitmap()), (System::TSize{64, 48}));
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(30, 30), kBlue)) << std::hex << surface.Pixel(30, 30);
  EXPECT_TRUE(Near(surface.Pixel(30, 80), kBlue)) << std::hex << surface.Pixel(30, 80);
  EXPECT_EQ(Alpha(surface.Pixel(55, 30)), 0u);
}

// A picture without viewBox keeps its own scale in a smaller image: only
// the part inside the image's size shows (the rectangle at 0..10 does, the
// one at 30..50 does not).
TEST_F(TImageTest, NestedSvgWithoutViewBoxIsNotScaled) {
  WriteText(Path("big.svg"), Svg("<rect width=\"10\" height=\"10\" fill=\"blue\"/>"
                                 "<rect x=\"30\" y=\"30\" width=\"20\" height=\"20\" fill=\"red\"/>",
                                 "width=\"50\" height=\"50\""));
  auto doc = LoadFile("doc.svg", Svg("<image x=\"0\" y=\"0\" width=\"25\" height=\"25\" xlink:href=\"big.svg\"/>"));
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(5, 5), kBlue)) << std::hex << surface.Pixel(5, 5);
  for (int p : {12, 18, 23}) EXPECT_EQ(Alpha(surface.Pixel(p, p)), 0u) << p;
}

// A nested document without width and height fills the image's viewport,
// and its lengths in percent refer to that viewport, also two pictures deep
// (an image of 100 % inside a picture of an image) and for a document whose
// own width is a percentage of the image's. A width of 0 renders nothing.
TEST_F(TImageTest, NestedSvgTakesTheImageViewport) {
  const std::string fill = "<rect width=\"100%\" height=\"100%\" fill=\"blue\"/>";
  WriteText(Path("level2.svg"), Svg(fill, ""));
  WriteText(Path("level1.svg"), Svg("<image width=\"100%\" height=\"100%\" xlink:href=\"level2.svg\"/>", ""));
  WriteText(Path("half.svg"), Svg(fill, "width=\"50%\""));
  WriteText(Path("zero.svg"), Svg(fill, "width=\"0\""));
  auto doc = LoadFile("doc.svg", Svg("<image width=\"50%\" height=\"40\" xlink:href=\"level1.svg\"/>"
                                     "<image y=\"60\" width=\"100\" height=\"40\" xlink:href=\"half.svg\"/>"
                                     "<image x=\"60\" width=\"40\" height=\"40\" xlink:href=\"zero.svg\"/>"));
  auto* nested = static_cast<TSVGImage*>(doc->GetItem(0));
  auto* half = static_cast<TSVGImage*>(doc->GetItem(1));
  EXPECT_EQ(SVGBitmapSize(nested->GetBitmap()), (System::TSize{50, 40}));
  EXPECT_EQ(SVGBitmapSize(half->GetBitmap()), (System::TSize{100, 40}));
  EXPECT_EQ(static_cast<TSVGImage*>(doc->GetItem(2))->GetBitmap(), nullptr);
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  for (auto [x, y] : {std::pair{2, 2}, {46, 36}, {2, 97}, {46, 62}})
    EXPECT_TRUE(Near(surface.Pixel(x, y), kBlue)) << x << "," << y << " " << std::hex << surface.Pixel(x, y);
  for (auto [x, y] : {std::pair{54, 20}, {80, 20}, {20, 45}, {54, 80}, {97, 97}})
    EXPECT_EQ(Alpha(surface.Pixel(x, y)), 0u) << x << "," << y;
}

// ".SVG" in capitals names a raster picture, read as one.
TEST_F(TImageTest, CapitalSvgExtensionIsRaster) {
  WritePicture(Path("pic.SVG"), u"image/png", 5, 3, AllRed);
  auto doc = LoadFile("doc.svg", Svg("<image width=\"10\" height=\"10\" xlink:href=\"pic.SVG\"/>"));
  EXPECT_EQ(SVGBitmapSize(FirstImage(doc.get())->GetBitmap()), (System::TSize{5, 3}));
}

// ---------------------------------------------------------------------------
// Placement

// The placement rules: meet, slice and none, with each alignment.
TEST_F(TImageTest, AlignPlacesThePicture) {
  struct TCase {
    int W, H;
    TRectF Rect;
    const char16_t* Aspect;
    TRectF Expected;
  };
  const TCase cases[] = {
      {100, 50, TRectF(0, 0, 200, 200), u"xMidYMid meet", TRectF(0, 50, 200, 150)},
      {100, 50, TRectF(0, 0, 200, 200), u"xMidYMid slice", TRectF(-100, 0, 300, 200)},
      {100, 50, TRectF(0, 0, 400, 100), u"xMidYMid", TRectF(100, 0, 300, 100)},
      {100, 50, TRectF(0, 0, 400, 100), u"xMaxYMax", TRectF(200, 0, 400, 100)},
      {50, 100, TRectF(0, 0, 300, 200), u"xMinYMin meet", TRectF(0, 0, 100, 200)},
      {50, 100, TRectF(0, 0, 300, 200), u"none", TRectF(0, 0, 300, 200)},
      {100, 50, TRectF(0, 0, 200, 200), u"xMinYMax meet", TRectF(0, 100, 200, 200)},
      {100, 50, TRectF(0, 0, 200, 200), u"xMaxYMin slice", TRectF(-200, 0, 200, 200)},
      {50, 100, TRectF(10, 10, 110, 60), u"xMidYMax slice", TRectF(10, -140, 110, 60)},
  };
  auto image = System::NewOwned<TSVGImage>(nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Aspect));
    const std::string file = "p" + std::to_string(c.W) + "x" + std::to_string(c.H) + ".png";
    if (!fs::exists(Path(file))) WritePicture(Path(file), u"image/png", c.W, c.H, AllRed);
    image->SetReference(Name(file));
    ParseAspectRatio(c.Aspect, image->GetAspectRatio());
    const TRectF r = image->Align(c.Rect);
    EXPECT_FLOAT_EQ(r.Left, c.Expected.Left);
    EXPECT_FLOAT_EQ(r.Top, c.Expected.Top);
    EXPECT_FLOAT_EQ(r.Right, c.Expected.Right);
    EXPECT_FLOAT_EQ(r.Bottom, c.Expected.Bottom);
  }
}

// Drawn with every alignment, met and sliced: a 20 x 10 picture (left half
// red, right half blue) in a 40 x 40 image at (10, 10). Met, it fills rows
// by the y alignment; sliced, the x alignment decides which part shows, and
// nothing lands outside the image.
TEST_F(TImageTest, EveryPreserveAspectRatioDrawn) {
  WritePicture(Path("rb.png"), u"image/png", 20, 10, RedBlue);
  const char* xs[] = {"xMin", "xMid", "xMax"};
  const char* ys[] = {"YMin", "YMid", "YMax"};
  for (int xi = 0; xi < 3; ++xi)
    for (int yi = 0; yi < 3; ++yi)
      for (bool slice : {false, true}) {
        const std::string aspect = std::string(xs[xi]) + ys[yi] + (slice ? " slice" : " meet");
        SCOPED_TRACE(aspect);
        auto doc = LoadFile("doc.svg", Svg("<image x=\"10\" y=\"10\" width=\"40\" height=\"40\" "
                                           "preserveAspectRatio=\"" +
                                           aspect + "\" xlink:href=\"rb.png\"/>"));
        TSVGTestSurface surface(100, 100);
        DrawDocument(doc.get(), surface);
        if (!slice) {
          // 40 x 20, its top at 10, 20 or 30.
          const int top = 10 + 10 * yi;
          EXPECT_TRUE(Near(surface.Pixel(15, top + 5), kRed));
          EXPECT_TRUE(Near(surface.Pixel(45, top + 15), kBlue));
          const int emptyRow = yi == 0 ? 45 : 14;
          EXPECT_EQ(Alpha(surface.Pixel(30, emptyRow)), 0u) << emptyRow;
        } else {
          // 80 x 40, cut to the image: the left, middle or right part.
          const uint32_t left = xi == 2 ? kBlue : kRed;
          const uint32_t right = xi == 0 ? kRed : kBlue;
          EXPECT_TRUE(Near(surface.Pixel(13, 30), left)) << std::hex << surface.Pixel(13, 30);
          EXPECT_TRUE(Near(surface.Pixel(47, 30), right)) << std::hex << surface.Pixel(47, 30);
          EXPECT_EQ(Alpha(surface.Pixel(5, 30)), 0u);
          EXPECT_EQ(Alpha(surface.Pixel(55, 30)), 0u);
        }
      }
  // none: stretched over the whole rectangle.
  auto doc = LoadFile("doc.svg", Svg("<image x=\"10\" y=\"10\" width=\"40\" height=\"40\" preserveAspectRatio=\"none\" "
                                     "xlink:href=\"rb.png\"/>"));
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(13, 13), kRed));
  EXPECT_TRUE(Near(surface.Pixel(47, 47), kBlue));
  EXPECT_EQ(Alpha(surface.Pixel(30, 55)), 0u);
}

// Opacity, transform, zero size.
TEST_F(TImageTest, OpacityTransformAndEmptySize) {
  WritePicture(Path("red.png"), u"image/png", 4, 4, AllRed);
  auto doc = LoadFile("doc.svg", Svg("<image width=\"20\" height=\"20\" opacity=\"0.5\" xlink:href=\"red.png\"/>"
                                     "<image transform=\"translate(50 50)\" width=\"20\" height=\"20\" "
                                     "xlink:href=\"red.png\"/>"
                                     "<image x=\"30\" width=\"0\" height=\"20\" xlink:href=\"red.png\"/>"));
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_NEAR(double(Alpha(surface.Pixel(10, 10))), 128, 3);
  EXPECT_TRUE(Near(surface.Pixel(60, 60), kRed));
  EXPECT_EQ(Alpha(surface.Pixel(45, 45)), 0u);
  auto* empty = static_cast<TSVGImage*>(doc->GetItem(2));
  EXPECT_FALSE(empty->DoInternalDraw(TMatrix::Identity(), surface.Canvas(), TRectF(0, 0, 100, 100)));
}

// ---------------------------------------------------------------------------
// Bounds, hit test, saving, copying

TEST_F(TImageTest, BoundsAndHitTest) {
  WritePicture(Path("red.png"), u"image/png", 4, 4, AllRed);
  auto doc = LoadFile("doc.svg", Svg("<image x=\"20\" y=\"30\" width=\"40\" height=\"20\" preserveAspectRatio=\"none\" "
                                     "xlink:href=\"red.png\"/>"));
  TSVGImage* image = FirstImage(doc.get());
  const TRectF b = image->GetBoundsRect();
  EXPECT_EQ(b, TRectF(20, 30, 60, 50));
  TSVGTestSurface surface(100, 100);
  const TRectF r(0, 0, 100, 100);
  EXPECT_EQ(doc->ElementAtPos(surface.Canvas(), System::TPointF(25, 35), r, {}), image);
  EXPECT_EQ(doc->ElementAtPos(surface.Canvas(), System::TPointF(65, 45), r, {}), nullptr);
  EXPECT_EQ(doc->ElementAtPos(surface.Canvas(), System::TPointF(45, 55), r, {}), nullptr);
}

// Written back as read: the reference unchanged, preserveAspectRatio without
// a viewBox, the geometry.
TEST_F(TImageTest, SaveRoundTrip) {
  auto doc = NewDocument();
  doc->LoadFromText(System::UTF8ToString(
      Svg("<image x=\"5\" y=\"6\" width=\"70\" height=\"80\" preserveAspectRatio=\"xMinYMax slice\" "
          "xlink:href=\"a/b.png\"/><image width=\"1\" height=\"2\" xlink:href=\"data:image/png;base64,AAAA\"/>")));
  System::TMemoryStream stream;
  doc->SaveToStream(&stream);
  const std::string text(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
  for (const char* part : {"xlink:href=\"a/b.png\"", "preserveAspectRatio=\"xMinYMax slice\"", "x=\"5\"", "y=\"6\"",
                           "width=\"70\"", "height=\"80\"", "xlink:href=\"data:image/png;base64,AAAA\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(text));
  auto* image = static_cast<TSVGImage*>(again->GetItem(0));
  EXPECT_EQ(image->GetReference(), u"a/b.png");
  EXPECT_EQ(image->GetAspectRatio()->GetAlign(), TSVGAlign::saXMinYMax);
  EXPECT_TRUE(image->GetAspectRatio()->GetSlice());
  EXPECT_EQ(image->GetBoundsRect(), TRectF(5, 6, 75, 86));
}

// A clone holds a picture of its own: either may go first.
TEST_F(TImageTest, CopiesOwnTheirPictures) {
  WritePicture(Path("red.png"), u"image/png", 4, 4, AllRed);
  auto doc = LoadFile("doc.svg", Svg("<image width=\"20\" height=\"20\" xlink:href=\"red.png\"/>"));
  System::TObjectPtr<TSVGElement> copy(doc->Clone(nullptr));
  auto* original = FirstImage(doc.get());
  auto* cloned = FirstImage(copy.get());
  ASSERT_NE(cloned->GetBitmap(), nullptr);
  EXPECT_NE(cloned->GetBitmap(), original->GetBitmap());
  doc.reset();
  TSVGTestSurface surface(100, 100);
  DrawDocument(static_cast<TSVGDocument*>(copy.get()), surface);
  EXPECT_TRUE(Near(surface.Pixel(10, 10), kRed));
  cloned->Clear();
  EXPECT_EQ(cloned->GetBitmap(), nullptr);
  EXPECT_TRUE(cloned->GetReference().empty());
}

// ---------------------------------------------------------------------------
// Files the document may read

// Relative names are read from the document's folder; a document read from
// a text has no folder, so only absolute names reach files.
TEST_F(TImageTest, RelativeReferencesResolveAgainstTheDocument) {
  fs::create_directories(Path("sub"));
  WritePicture(Path("sub/red.png"), u"image/png", 4, 4, AllRed);
  auto doc = LoadFile("sub/doc.svg", Svg("<image width=\"20\" height=\"20\" xlink:href=\"red.png\"/>"
                                         "<image width=\"20\" height=\"20\" xlink:href=\"../sub/red.png\"/>"
                                         "<svg width=\"50\" height=\"50\"><image width=\"20\" height=\"20\" "
                                         "xlink:href=\"red.png\"/></svg>"));
  EXPECT_NE(static_cast<TSVGImage*>(doc->GetItem(0))->GetBitmap(), nullptr);
  EXPECT_NE(static_cast<TSVGImage*>(doc->GetItem(1))->GetBitmap(), nullptr);
  // An image of a nested svg reads from the folder of the outermost document.
  EXPECT_NE(FirstImage(doc->GetItem(2))->GetBitmap(), nullptr);
  EXPECT_EQ(doc->GetFileName(), Name("sub/doc.svg"));

  auto text = NewDocument();
  text->LoadFromText(
      System::UTF8ToString(Svg("<image width=\"20\" height=\"20\" xlink:href=\"sub/red.png\"/>"
                               "<image width=\"20\" height=\"20\" xlink:href=\"" +
                               Path("sub/red.png").string() + "\"/>")));
  EXPECT_TRUE(text->GetFileName().empty());
  EXPECT_EQ(static_cast<TSVGImage*>(text->GetItem(0))->GetBitmap(), nullptr);
  EXPECT_NE(static_cast<TSVGImage*>(text->GetItem(1))->GetBitmap(), nullptr);
}

// soRefuseFileReferences: no file is read, nested pictures included; data:
// URIs still are.
TEST_F(TImageTest, RefusedFileReferences) {
  WritePicture(Path("red.png"), u"image/png", 4, 4, AllRed);
  const std::string uri = "data:image/png;base64," + Base64(ReadBytes(Path("red.png")));
  WriteText(Path("doc.svg"), Svg("<image width=\"20\" height=\"20\" xlink:href=\"red.png\"/>"
                                 "<image width=\"20\" height=\"20\" xlink:href=\"" +
                                 Path("red.png").string() +
                                 "\"/>"
                                 "<image width=\"20\" height=\"20\" xlink:href=\"" +
                                 uri + "\"/>"));
  auto doc = NewDocument();
  EXPECT_FALSE(doc->GetOptions().Contains(TSVGOption::soRefuseFileReferences));
  doc->SetOptions(doc->GetOptions() + TSVGOptions{TSVGOption::soRefuseFileReferences});
  doc->LoadFromFile(Name("doc.svg"));
  EXPECT_EQ(static_cast<TSVGImage*>(doc->GetItem(0))->GetBitmap(), nullptr);
  EXPECT_EQ(static_cast<TSVGImage*>(doc->GetItem(1))->GetBitmap(), nullptr);
  EXPECT_NE(static_cast<TSVGImage*>(doc->GetItem(2))->GetBitmap(), nullptr);
  // Setting a reference later is refused as well.
  auto* image = static_cast<TSVGImage*>(doc->GetItem(2));
  image->SetReference(Name("red.png"));
  EXPECT_EQ(image->GetBitmap(), nullptr);
}

// ---------------------------------------------------------------------------
// Failures

// A picture that names itself, two that name each other, and a chain longer
// than the nesting limit: each ends, and what is drawn is drawn.
TEST_F(TImageTest, ReferenceCyclesAndNestingEnd) {
  const std::string image = "<image width=\"50\" height=\"50\" xlink:href=\"";
  WriteText(Path("self.svg"), Svg("<rect width=\"10\" height=\"10\" fill=\"red\"/>" + image + "self.svg\"/>"));
  WriteText(Path("a.svg"),
            Svg("<rect x=\"60\" y=\"60\" width=\"10\" height=\"10\" fill=\"red\"/>" + image + "b.svg\"/>"));
  WriteText(Path("b.svg"), Svg("<rect width=\"100\" height=\"100\" fill=\"blue\"/>" + image + "a.svg\"/>"));
  const int chain = SVGMaxImageNesting + 4;
  for (int i = 0; i < chain; ++i)
    WriteText(Path("c" + std::to_string(i) + ".svg"), Svg("<rect width=\"100\" height=\"100\" fill=\"red\"/>" + image +
                                                          "c" + std::to_string(i + 1) + ".svg\"/>"));
  WriteText(Path("c" + std::to_string(chain) + ".svg"), Svg("<rect width=\"100\" height=\"100\" fill=\"blue\"/>"));

  auto self = NewDocument();
  self->LoadFromFile(Name("self.svg"));
  EXPECT_EQ(FirstImage(self.get())->GetBitmap(), nullptr);

  auto a = NewDocument();
  a->LoadFromFile(Name("a.svg"));
  TSVGImage* toB = FirstImage(a.get());
  ASSERT_NE(toB->GetBitmap(), nullptr);
  TSVGTestSurface surface(100, 100);
  DrawDocument(a.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(30, 30), kBlue)) << std::hex << surface.Pixel(30, 30);
  EXPECT_TRUE(Near(surface.Pixel(65, 65), kRed));

  auto c = NewDocument();
  c->LoadFromFile(Name("c0.svg"));
  EXPECT_NE(FirstImage(c.get())->GetBitmap(), nullptr);
  TSVGTestSurface deep(100, 100);
  DrawDocument(c.get(), deep);
  EXPECT_TRUE(Near(deep.Pixel(5, 5), kRed)) << std::hex << deep.Pixel(5, 5);

  // A chain within the limit is drawn to its end.
  auto shortChain = NewDocument();
  shortChain->LoadFromFile(Name("c" + std::to_string(chain - 2) + ".svg"));
  TSVGTestSurface end(100, 100);
  DrawDocument(shortChain.get(), end);
  EXPECT_TRUE(Near(end.Pixel(1, 1), kBlue)) << std::hex << end.Pixel(1, 1);
}

// Twelve pictures, each naming the next six times: the pictures rendered
// inside one outermost picture share one budget (the nesting limit alone
// would allow 6^8 renders), so reading ends, and every outermost picture,
// rendered first, holds its picture.
TEST_F(TImageTest, MultiplyingNestedPicturesShareABudget) {
  const int levels = 12;
  for (int level = 0; level < levels; ++level) {
    std::string body = "<rect width=\"60\" height=\"10\" fill=\"blue\"/>";
    for (int i = 0; level + 1 < levels && i < 6; ++i)
      body += "<image x=\"" + std::to_string(10 * i) + "\" width=\"10\" height=\"10\" xlink:href=\"m" +
              std::to_string(level + 1) + ".svg\"/>";
    WriteText(Path("m" + std::to_string(level) + ".svg"), Svg(body, "width=\"60\" height=\"10\""));
  }
  auto doc = NewDocument();
  doc->LoadFromFile(Name("m0.svg"));
  ASSERT_EQ(doc->Count(), 7);
  for (int i = 1; i < 7; ++i) {
    auto* image = dynamic_cast<TSVGImage*>(doc->GetItem(i));
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->GetBitmap(), nullptr) << i;
  }
  TSVGTestSurface surface(60, 10);
  doc->Draw(TMatrix::Identity(), surface.Canvas(), TRectF(0, 0, 60, 10));
  EXPECT_TRUE(Near(surface.Pixel(55, 5), kBlue)) << std::hex << surface.Pixel(55, 5);
}

// Missing and corrupt pictures draw nothing and raise nothing; a data: URI
// that does not decode keeps the picture held before.
TEST_F(TImageTest, MissingAndCorruptPictures) {
  WriteText(Path("bad.png"), std::string("\x89PNG\r\n\x1a\n garbage", 17));
  WriteText(Path("bad.svg"), "<svg><rect");
  auto doc = LoadFile("doc.svg", Svg("<image width=\"20\" height=\"20\" xlink:href=\"missing.png\"/>"
                                     "<image width=\"20\" height=\"20\" xlink:href=\"bad.png\"/>"
                                     "<image width=\"20\" height=\"20\" xlink:href=\"bad.svg\"/>"
                                     "<image width=\"20\" height=\"20\" xlink:href=\"data:image/png;base64,AAAA\"/>"));
  EXPECT_EQ(static_cast<TSVGImage*>(doc->GetItem(0))->GetBitmap(), nullptr);
  EXPECT_EQ(static_cast<TSVGImage*>(doc->GetItem(1))->GetBitmap(), nullptr);
  TSVGTestSurface surface(100, 100);
  EXPECT_NO_THROW(DrawDocument(doc.get(), surface));
  for (int y = 0; y < 30; y += 3)
    for (int x = 0; x < 30; x += 3) EXPECT_EQ(Alpha(surface.Pixel(x, y)), 0u) << x << "," << y;

  WritePicture(Path("red.png"), u"image/png", 4, 4, AllRed);
  auto image = System::NewOwned<TSVGImage>(nullptr);
  image->SetReference(u"data:image/png;base64," + System::UTF8ToString(Base64(ReadBytes(Path("red.png")))));
  TSVGBitmap* held = image->GetBitmap();
  ASSERT_NE(held, nullptr);
  image->SetReference(u"data:image/png;base64,not*base64");
  EXPECT_EQ(image->GetBitmap(), held);
  EXPECT_EQ(SVGBitmapSize(held), (System::TSize{4, 4}));
}

// A nested picture declared huge is rendered no larger than the limit.
TEST_F(TImageTest, HugeNestedPictureIsCapped) {
  struct TLimit {
    int32_t Saved = MAX_SVGIMAGE_SIZE;
    ~TLimit() { MAX_SVGIMAGE_SIZE = Saved; }
  } limit;
  MAX_SVGIMAGE_SIZE = 64;
  WriteText(Path("huge.svg"), Svg("<rect width=\"100000\" height=\"50000\" fill=\"blue\"/>",
                                  "width=\"100000\" height=\"50000\" viewBox=\"0 0 100000 50000\""));
  auto doc = LoadFile("doc.svg", Svg("<image width=\"100\" height=\"100\" xlink:href=\"huge.svg\"/>"
                                     "<image width=\"1e9\" height=\"1e9\" xlink:href=\"plain.svg\"/>"));
  WriteText(Path("plain.svg"), Svg("<rect width=\"10\" height=\"10\" fill=\"blue\"/>", ""));
  auto* image = static_cast<TSVGImage*>(doc->GetItem(0));
  EXPECT_EQ(SVGBitmapSize(image->GetBitmap()), (System::TSize{64, 32}));
  auto* unsized = static_cast<TSVGImage*>(doc->GetItem(1));
  unsized->SetReference(Name("plain.svg"));
  EXPECT_EQ(SVGBitmapSize(unsized->GetBitmap()), (System::TSize{64, 64}));
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(50, 50), kBlue));
}

// An SVG picture is rendered at the size it takes on the device when it is
// drawn: a small picture drawn large stays sharp, a huge one drawn small
// costs no more than its size, and a copy keeps its own picture.
TEST_F(TImageTest, SvgPicturesRenderAtTheirSizeOnTheDevice) {
  WriteText(Path("halves.svg"), Svg("<rect width=\"1\" height=\"2\" fill=\"blue\"/>", "viewBox=\"0 0 2 2\""));
  WriteText(Path("huge.svg"), Svg("<rect width=\"100000\" height=\"100000\" fill=\"blue\"/>",
                                  "width=\"100000\" height=\"100000\" viewBox=\"0 0 100000 100000\""));
  auto doc = LoadFile("doc.svg", Svg("<image width=\"50\" height=\"50\" xlink:href=\"halves.svg\"/>"
                                     "<image x=\"80\" y=\"80\" width=\"20\" height=\"20\" xlink:href=\"huge.svg\"/>"));
  auto* halves = static_cast<TSVGImage*>(doc->GetItem(0));
  auto* huge = static_cast<TSVGImage*>(doc->GetItem(1));
  EXPECT_EQ(SVGBitmapSize(halves->GetBitmap()), (System::TSize{50, 50}));
  EXPECT_EQ(SVGBitmapSize(huge->GetBitmap()), (System::TSize{20, 20}));
  for (const int size : {200, 100}) {
    SCOPED_TRACE(size);
    TSVGTestSurface surface(size, size);
    DrawDocument(doc.get(), surface, float(size));
    const int k = size / 100;
    EXPECT_EQ(SVGBitmapSize(halves->GetBitmap()), (System::TSize{50 * k, 50 * k}));
    EXPECT_EQ(SVGBitmapSize(huge->GetBitmap()), (System::TSize{20 * k, 20 * k}));
    // Sharp at the middle of the picture: no blur across it.
    EXPECT_TRUE(Near(surface.Pixel(24 * k, 25 * k), kBlue)) << std::hex << surface.Pixel(24 * k, 25 * k);
    EXPECT_EQ(Alpha(surface.Pixel(26 * k, 25 * k)), 0u);
    EXPECT_TRUE(Near(surface.Pixel(90 * k, 90 * k), kBlue));
  }
  // A copy draws its own picture after the source's document is freed.
  auto source = LoadFile("source.svg", Svg("<image width=\"50\" height=\"50\" xlink:href=\"halves.svg\"/>"));
  auto other = NewDocument();
  System::TObjectPtr<TSVGElement> copy(source->GetItem(0)->Clone(other.get()));
  source.reset();
  TSVGTestSurface surface(100, 100);
  static_cast<TSVGImage*>(copy.get())->Draw(TMatrix::Identity(), surface.Canvas(), TRectF(0, 0, 100, 100));
  EXPECT_TRUE(Near(surface.Pixel(10, 25), kBlue));
  EXPECT_EQ(Alpha(surface.Pixel(40, 25)), 0u);
}

// ---------------------------------------------------------------------------
// SVG pictures in data: URIs

namespace {

std::string SvgDataUri(const std::string& Text) { return "data:image/svg+xml;base64," + Base64(Text); }

}  // namespace

// A data: URI of an SVG document is rendered as a .svg file is, base64 or
// percent-encoded, and an SVG data: URI inside such a picture too; a
// picture that does not read draws nothing.
TEST_F(TImageTest, SvgPicturesInDataUris) {
  const std::string inner = Svg("<rect width=\"10\" height=\"10\" fill=\"blue\"/>", "viewBox=\"0 0 10 10\"");
  const std::string outer =
      Svg("<image width=\"10\" height=\"10\" xlink:href=\"" + SvgDataUri(inner) + "\"/>", "viewBox=\"0 0 10 10\"");
  const std::string percent =
      "data:image/svg+xml;utf8,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'%3E%3Crect width='10' "
      "height='10' fill='%23f00'/%3E%3C/svg%3E";
  auto doc = NewDocument();
  doc->LoadFromText(System::UTF8ToString(
      Svg("<image width=\"40\" height=\"40\" xlink:href=\"" + SvgDataUri(inner) + "\"/>" +
          "<image x=\"50\" width=\"40\" height=\"40\" xlink:href=\"" + percent + "\"/>" +
          "<image y=\"50\" width=\"40\" height=\"40\" xlink:href=\"" + SvgDataUri(outer) + "\"/>" +
          "<image x=\"50\" y=\"50\" width=\"40\" height=\"40\" xlink:href=\"data:image/svg+xml,%3Csvg\"/>")));
  ASSERT_EQ(doc->Count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_NE(static_cast<TSVGImage*>(doc->GetItem(i))->GetBitmap(), nullptr) << i;
  TSVGTestSurface surface(100, 100);
  DrawDocument(doc.get(), surface);
  EXPECT_TRUE(Near(surface.Pixel(20, 20), kBlue)) << std::hex << surface.Pixel(20, 20);
  EXPECT_TRUE(Near(surface.Pixel(70, 20), kRed)) << std::hex << surface.Pixel(70, 20);
  EXPECT_TRUE(Near(surface.Pixel(20, 70), kBlue)) << std::hex << surface.Pixel(20, 70);
  EXPECT_EQ(Alpha(surface.Pixel(70, 70)), 0u);
  EXPECT_EQ(Alpha(surface.Pixel(45, 45)), 0u);
}

// SVG data: URIs nested inside one another end at the nesting limit: the
// innermost pictures past it stay empty, the rest is drawn.
TEST_F(TImageTest, NestedSvgDataUrisEndAtTheNestingLimit) {
  const auto chain = [](int Depth) {
    // The innermost picture is blue; each one out draws the next over a red
    // ground.
    std::string text = Svg("<rect width=\"10\" height=\"10\" fill=\"blue\"/>", "viewBox=\"0 0 10 10\"");
    for (int i = 0; i < Depth; ++i)
      text = Svg("<rect width=\"10\" height=\"10\" fill=\"red\"/><image width=\"10\" height=\"10\" xlink:href=\"" +
                     SvgDataUri(text) + "\"/>",
                 "viewBox=\"0 0 10 10\"");
    return text;
  };
  for (const auto& [depth, color] :
       {std::pair{SVGMaxImageNesting - 1, kBlue}, std::pair{SVGMaxImageNesting + 2, kRed}}) {
    SCOPED_TRACE(depth);
    auto doc = NewDocument();
    doc->LoadFromText(System::UTF8ToString(chain(depth)));
    TSVGTestSurface surface(100, 100);
    DrawDocument(doc.get(), surface);
    EXPECT_TRUE(Near(surface.Pixel(50, 50), color)) << std::hex << surface.Pixel(50, 50);
  }
}
