// A canvas that records the bitmap draws and dashed frames painted on it
// (and draws them as well), for tests of where a control lays its picture.
#pragma once

#include <vector>

#include "platform/fmx/FMX.Graphics.h"

namespace FmxTest {

struct TBitmapDraw {
  System::TRectF Src, Dst;
  float Opacity;
  bool HighSpeed;
};

// The bitmap drawn on: a base made before the canvas and freed after it.
struct TRecordingTarget {
  Fmx::TBitmap Target;
};

class TRecordingCanvas : private TRecordingTarget, public Fmx::TCanvas {
public:
  explicit TRecordingCanvas(int32_t Width = 400, int32_t Height = 300) : Fmx::TCanvas(&Target) {
    Target.SetSize(Width, Height);
  }
  ~TRecordingCanvas() override = default;

  void DrawBitmap(Fmx::TBitmap* ABitmap, const System::TRectF& SrcRect, const System::TRectF& DstRect, float AOpacity,
                  bool HighSpeed) override {
    Draws.push_back({SrcRect, DstRect, AOpacity, HighSpeed});
    Fmx::TCanvas::DrawBitmap(ABitmap, SrcRect, DstRect, AOpacity, HighSpeed);
  }
  void DrawDashRect(const System::TRectF& ARect, float XRadius, float YRadius, float AOpacity,
                    Fmx::TAlphaColor AColor) override {
    Frames.push_back(ARect);
    Fmx::TCanvas::DrawDashRect(ARect, XRadius, YRadius, AOpacity, AColor);
  }

  std::vector<TBitmapDraw> Draws;
  std::vector<System::TRectF> Frames;
};

}  // namespace FmxTest
