// The clip of the graphics layer's canvas around a drawn document: a
// viewport clips what reaches beyond it where the canvas would show it, and
// the canvas's clip, matrix, paint and settings come back on every exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/Element.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KxVcl;
using KxTest::NewDocument;
using SVGTest::ExpectProbes;
using SVGTest::TProbe;
using SVGTest::TSVGTestSurface;
using System::String;
using System::TMatrix;
using System::TRectF;

namespace {

constexpr uint32_t kNone = 0x00000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

// A document of 40 x 40 whose square reaches 20 beyond its viewport on
// every side; the viewport clips a unit beyond its edges.
const char16_t* const kOverflowing =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
    u"<rect x='-20' y='-20' width='80' height='80' fill='red'/></svg>";

// What a caller may have set on the canvas before handing it to a drawing.
struct TCanvasState {
  TRectF Clip;
  TMatrix Matrix;
  TSVGColor Brush;
  Kx::TKxGPSmoothingMode Smoothing;
  Kx::TKxGPPixelOffsetMode PixelOffset;
  Kx::TKxGPCompositingQuality Quality;
};

TCanvasState StateOf(TSVGCanvas* Canvas) {
  return {Canvas->GetClipRegion()->GetBounds(), Canvas->GetMatrix(),          Canvas->GetBrush()->GetColor(),
          Canvas->GetSmoothingMode(),           Canvas->GetPixelOffsetMode(), Canvas->GetCompositingQuality()};
}

void ExpectState(TSVGCanvas* Canvas, const TCanvasState& Expected) {
  const TCanvasState s = StateOf(Canvas);
  EXPECT_EQ(s.Clip, Expected.Clip);
  EXPECT_EQ(s.Matrix, Expected.Matrix);
  EXPECT_EQ(s.Brush, Expected.Brush);
  EXPECT_EQ(s.Smoothing, Expected.Smoothing);
  EXPECT_EQ(s.PixelOffset, Expected.PixelOffset);
  EXPECT_EQ(s.Quality, Expected.Quality);
  for (int i = 0; i < Canvas->SaveStateCount(); ++i) EXPECT_FALSE(Canvas->SaveStates(i)->GetAssigned()) << i;
}

// How a drawing goes wrong: a drawing handler raises in the document's or
// the square's BeginDraw (a handler keeps the viewport's clip), or GDI+
// refuses to fill the square (no handler).
enum class TRaise { None, InTheDocument, InTheSquare, InTheFill };

std::vector<uint32_t> PixelsOf(TSVGTestSurface& Surface, int Size) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) pixels.push_back(Surface.Pixel(x, y));
  return pixels;
}

}  // namespace

TEST(SVGDrawClipTest, AViewportClipsWhatTheCanvasShowsBeyondItAndTheCanvasComesBack) {
  const struct {
    const char* Name;
    int Size;                 // the side of the square canvas
    TRectF CallerClip;        // empty: the caller clips nothing
    TMatrix CallerMatrix;     // the canvas's own transform
    TRectF ClipWhileDrawing;  // the canvas clip the square is filled under
    std::vector<TProbe> Probes;
  } cases[] = {
      // The viewport's clip takes in the whole canvas: without a drawing
      // handler it is left out, with the same pixels.
      {"the viewport covers the canvas",
       40,
       {},
       TMatrix::Identity(),
       {0, 0, 40, 40},
       {{0, 0, kRed}, {39, 39, kRed}, {39, 0, kRed}, {20, 20, kRed}}},
      {"the canvas reaches beyond the viewport",
       60,
       {},
       TMatrix::Identity(),
       {0, 0, 40, 40},
       {{20, 20, kRed}, {39, 39, kRed}, {45, 45, kNone}, {59, 0, kNone}, {0, 59, kNone}}},
      {"the caller clipped the canvas",
       40,
       {0, 0, 10, 10},
       TMatrix::Identity(),
       {0, 0, 10, 10},
       {{5, 5, kRed}, {9, 9, kRed}, {20, 20, kNone}, {0, 39, kNone}}},
      // The canvas's transform maps the clip like the drawing, to half size.
      {"the caller's transform halves the drawing",
       40,
       {},
       TMatrix::CreateScaling(0.5f, 0.5f),
       {0, 0, 40, 40},
       {{15, 15, kRed}, {25, 25, kNone}, {39, 39, kNone}}},
  };
  for (const auto& c : cases) {
    for (TRaise raise : {TRaise::None, TRaise::InTheDocument, TRaise::InTheSquare, TRaise::InTheFill}) {
      SCOPED_TRACE(std::string(c.Name) + ", going wrong " + std::to_string(int(raise)));
      auto doc = NewDocument();
      doc->LoadFromText(String(kOverflowing));
      TSVGElement* square = doc->GetItem(0);
      TSVGTestSurface surface(c.Size, c.Size);
      TSVGCanvas* canvas = surface.Canvas();
      canvas->GetBrush()->SetColor(TSVGColor(kGreen));
      canvas->SetSmoothingMode(Kx::TKxGPSmoothingMode::smNone);
      if (!c.CallerClip.IsEmpty())
        canvas->GetClipRegion()->Combine(c.CallerClip, Kx::TKxGPRegionCombineMode::cmIntersect);
      canvas->SetMatrix(c.CallerMatrix);
      const TCanvasState before = StateOf(canvas);
      TRectF clip;
      if (raise != TRaise::InTheFill)
        doc->SetOnDrawing([&](System::TObject* Sender, TMatrix, TSVGCanvas* Canvas, TRectF, bool& DoDraw) {
          if (Sender == square) clip = Canvas->GetClipRegion()->GetBounds();
          if ((raise == TRaise::InTheDocument && Sender == doc.get()) ||
              (raise == TRaise::InTheSquare && Sender == square))
            throw std::runtime_error("stop");
          DoDraw = true;
        });
      const auto draw = [&] {
        DrawSVGWrapped(canvas, doc.get(), TRectF(0, 0, float(c.Size), float(c.Size)), TSVGImageWrapMode::iwOriginal, 1,
                       false);
      };
      std::vector<uint32_t> pixels;
      if (raise == TRaise::None) {
        draw();
        ExpectProbes(surface, c.Probes);
        EXPECT_EQ(clip, c.ClipWhileDrawing);
        pixels = PixelsOf(surface, c.Size);
        surface.Fill(kNone);
      } else if (raise == TRaise::InTheFill) {
        GdiPlus::TCallRecorder recorder;
        recorder.InjectFailure("GdipFillPath", GdiPlus::OutOfMemory);
        GdiPlus::TRecordingScope scope(recorder);
        EXPECT_THROW(draw(), Kx::EGDIPException);
      } else {
        EXPECT_THROW(draw(), std::runtime_error);
      }
      ExpectState(canvas, before);
      // Without a handler the canvas draws on as before, to the same pixels.
      doc->SetOnDrawing(nullptr);
      draw();
      ExpectState(canvas, before);
      ExpectProbes(surface, c.Probes);
      if (!pixels.empty()) {
        EXPECT_TRUE(PixelsOf(surface, c.Size) == pixels);
      }
    }
  }
}

// A document drawn with a drawing handler keeps its viewport's clip; one
// without may leave it out. Either way every pixel is the same, whatever the
// content combines with that clip later.
TEST(SVGDrawClipTest, ADocumentDrawsTheSamePixelsWhetherItsViewportClipIsSetOrLeftOut) {
  const struct {
    const char* Name;
    const char16_t* Content;
  } cases[] = {
      {"plain shapes",
       u"<g><circle cx='20' cy='20' r='15.3' fill='red'/><rect x='-5' y='30' width='50' height='20'/></g>"},
      {"a clip path",
       u"<clipPath id='c'><circle cx='20' cy='20' r='13.7'/></clipPath>"
       u"<rect x='-20' y='-20' width='80' height='80' fill='red' clip-path='url(#c)'/>"},
      {"a marker",
       u"<marker id='m' markerWidth='6' markerHeight='6' refX='3' refY='3'><circle cx='3' cy='3' r='4'/></marker>"
       u"<path d='M5 5 L35 20 L5 35' stroke='blue' fill='none' marker-mid='url(#m)'/>"},
      {"a nested viewport",
       u"<svg x='5.5' y='5.5' width='20' height='20' viewBox='0 0 10 10'>"
       u"<circle cx='5' cy='5' r='7' fill='red' clip-path='url(#c)'/></svg>"
       u"<clipPath id='c'><rect x='1.3' y='1.3' width='7' height='9'/></clipPath>"},
      {"a gradient",
       u"<radialGradient id='g' r='0.3'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
       u"</radialGradient><ellipse cx='20' cy='20' rx='25' ry='12.5' fill='url(#g)'/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>") + c.Content +
                      u"</svg>");
    std::vector<uint32_t> drawn[2];
    for (bool handler : {true, false}) {
      doc->SetOnDrawing(handler ? TSVGDrawingQEvent([](System::TObject*, TMatrix, TSVGCanvas*, TRectF, bool&) {})
                                : TSVGDrawingQEvent());
      TSVGTestSurface surface(40, 40);
      DrawSVGWrapped(surface.Canvas(), doc.get(), TRectF(0, 0, 40, 40), TSVGImageWrapMode::iwOriginal, 1, false);
      drawn[handler] = PixelsOf(surface, 40);
    }
    EXPECT_TRUE(drawn[0] == drawn[1]);
  }
}

namespace {

// The pixels of a document drawn stretched over a surface of Width x Height.
std::vector<uint32_t> DrawnPixels(const String& Text, int Width, int Height) {
  auto doc = NewDocument();
  doc->LoadFromText(Text);
  TSVGTestSurface surface(Width, Height);
  DrawSVGWrapped(surface.Canvas(), doc.get(), TRectF(0, 0, float(Width), float(Height)), TSVGImageWrapMode::iwStretch,
                 1, false);
  return surface.Pixels();
}

size_t DifferentPixels(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
  size_t count = A.size() == B.size() ? 0 : std::max(A.size(), B.size());
  for (size_t i = 0; i < std::min(A.size(), B.size()); ++i) count += A[i] != B[i];
  return count;
}

}  // namespace

// A clip whose extent on the device is beyond what libgdiplus masks (about
// 2.1 million pixels) clips as a small clip that cuts the same shapes: the
// drawing neither fails nor crashes, and its pixels are those of the small
// clip's. (The even-odd clip's small twin is its area as one nonzero path:
// libgdiplus's own even-odd masks stray a pixel at corners.)
TEST(SVGDrawClipTest, AClipLargerThanTheDeviceDrawsAsASmallEquivalentClip) {
  const struct {
    const char* Name;
    const char16_t* Svg;  // the document up to its clip path's shape
    const char16_t* LargeClip;
    const char16_t* SmallClip;
    const char16_t* Content;  // after the clip path, drawn with clip-path url(#c)
    int Width, Height;
  } cases[] = {
      {"a page-sized clip path at 1800 px", u"width='300' height='200' viewBox='0 0 300 200'",
       u"<rect width='300' height='200' rx='20'/>", u"<rect x='100' y='50' width='100' height='100'/>",
       u"<circle cx='150' cy='100' r='40' fill='red' clip-path='url(#c)'/>", 1800, 1200},
      {"a clip rectangle 3000 units across at the document's size", u"width='100' height='100'",
       u"<rect x='-1000' y='-1000' width='3000' height='3000'/>", u"<rect width='100' height='100'/>",
       u"<circle cx='50' cy='50' r='30' fill='red' clip-path='url(#c)'/>", 100, 100},
      {"an icon's clip path far beyond its view box, at 32 px", u"width='16' height='16' viewBox='0 0 16 16'",
       u"<path d='m 0 0 h 1024 v 800 h -1024 z'/>", u"<path d='m 0 0 h 16 v 16 h -16 z'/>",
       u"<g clip-path='url(#c)'><path d='M3 3h10v10h-10z' fill='#2e3436'/><circle cx='8' cy='8' r='3' fill='red'/></g>",
       32, 32},
      {"the same icon at 128 px", u"width='16' height='16' viewBox='0 0 16 16'",
       u"<path d='m 0 0 h 1024 v 800 h -1024 z'/>", u"<path d='m 0 0 h 16 v 16 h -16 z'/>",
       u"<g clip-path='url(#c)'><path d='M3 3h10v10h-10z' fill='#2e3436'/><circle cx='8' cy='8' r='3' fill='red'/></g>",
       128, 128},
      {"an even-odd clip with a large subpath, at the document's size", u"width='64' height='64'",
       u"<path clip-rule='evenodd' d='M0 0h10v10h-10zM0 0h1500v1500h-1500z'/>",
       u"<path d='M0 0h64v64h-64zM0 0v10h10v-10z'/>",
       u"<rect width='64' height='64' fill='green' clip-path='url(#c)'/>", 64, 64},
      {"the even-odd clip at 1600 px", u"width='64' height='64'",
       u"<path clip-rule='evenodd' d='M0 0h10v10h-10zM0 0h1500v1500h-1500z'/>",
       u"<path d='M0 0h64v64h-64zM0 0v10h10v-10z'/>",
       u"<rect width='64' height='64' fill='green' clip-path='url(#c)'/>", 1600, 1600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto document = [&](const char16_t* Clip) {
      return String(u"<svg xmlns='http://www.w3.org/2000/svg' ") + c.Svg + u"><clipPath id='c'>" + Clip +
             u"</clipPath>" + c.Content + u"</svg>";
    };
    std::vector<uint32_t> large, small;
    ASSERT_NO_THROW(large = DrawnPixels(document(c.LargeClip), c.Width, c.Height));
    ASSERT_NO_THROW(small = DrawnPixels(document(c.SmallClip), c.Width, c.Height));
    EXPECT_NE(std::count(small.begin(), small.end(), kNone), ptrdiff_t(small.size()));
    EXPECT_EQ(DifferentPixels(large, small), 0u);
  }
}

// A marker under a clip path, its content scaled by a view box and cut at
// its viewport: clipped at both, and (under the leak checker) nothing of
// libgdiplus's copies of the combined clip is lost on the way.
TEST(SVGDrawClipTest, AMarkerUnderAClipPathIsCutAtItsViewportAndAtTheClip) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 50 50'>"
      u"<marker id='m' markerWidth='4' markerHeight='4' refX='2' refY='2' viewBox='0 0 4 4'>"
      u"<circle cx='2' cy='2' r='3' fill='red'/></marker>"
      u"<clipPath id='c'><rect x='0' y='0' width='30' height='50'/></clipPath>"
      u"<path d='M10 10L40 40' stroke='none' fill='none' stroke-width='2' marker-start='url(#m)' "
      u"marker-end='url(#m)' clip-path='url(#c)'/></svg>");
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    TSVGTestSurface surface(100, 100);
    DrawSVGWrapped(surface.Canvas(), doc.get(), TRectF(0, 0, 100, 100), TSVGImageWrapMode::iwStretch, 1, false);
    // The start marker's viewport is 8 x 8 user units about (10, 10): 16 x 16
    // pixels about (20, 20); the circle reaches 12 pixels beyond its centre.
    ExpectProbes(surface, {{20, 20, kRed}, {13, 20, kRed}, {9, 20, kNone}, {20, 9, kNone}});
    // The end marker at (40, 40) lies beyond the clip (x < 30).
    ExpectProbes(surface, {{80, 80, kNone}, {74, 80, kNone}});
  }
}
