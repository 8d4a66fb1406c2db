// The clip of the graphics layer's canvas around a drawn document: a
// viewport clips what reaches beyond it where the canvas would show it, and
// the canvas's clip, matrix, paint and settings come back on every exit.
#include <gtest/gtest.h>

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
