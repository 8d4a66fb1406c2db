// Bounds and the fitting and centring of rectangles.
#include "platform/fmx/FMX.Types.h"

#include <cmath>

namespace Fmx {

using System::TRectF;

bool GlobalUseGPUCanvas = false;

namespace {

// An absolute tolerance of 0.0001, used by the emptiness tests only.
bool SameSingle(float A, float B) { return std::abs(A - B) <= 1e-4f; }

bool SameRect(const TRectF& A, const TRectF& B) {
  return SameSingle(A.Left, B.Left) && SameSingle(A.Top, B.Top) && SameSingle(A.Right, B.Right) &&
         SameSingle(A.Bottom, B.Bottom);
}

}  // namespace

TBounds::TBounds(const TRectF& ADefaultValue) : FRect(ADefaultValue), FDefaultValue(ADefaultValue) {}

void TBounds::Assign(System::TPersistent* Source) {
  auto* bounds = dynamic_cast<TBounds*>(Source);
  if (!bounds) return inherited::Assign(Source);
  SetRect(bounds->FRect);
}

void TBounds::SetRect(const TRectF& Value) {
  // An exact comparison here, so even a change smaller than the tolerance fires OnChange.
  if (FRect == Value) return;
  FRect = Value;
  if (FOnChange) FOnChange(this);
}

// Compares with the all-zero rectangle, whatever the default is.
bool TBounds::MarginEmpty() const { return SameRect(FRect, TRectF()); }

bool TBounds::Empty() const { return SameRect(FRect, FDefaultValue); }

void TBounds::DeclarePublished(System::TPublished<TBounds>& p) {
  p.Property(u"Left", &TBounds::GetLeft, &TBounds::SetLeft);
  p.Property(u"Top", &TBounds::GetTop, &TBounds::SetTop);
  p.Property(u"Right", &TBounds::GetRight, &TBounds::SetRight);
  p.Property(u"Bottom", &TBounds::GetBottom, &TBounds::SetBottom);
}

float RectFit(TRectF& R, const TRectF& BoundsRect) {
  // Sizes are taken in double for the division below.
  const double w = R.Width(), h = R.Height();
  const double bw = BoundsRect.Width(), bh = BoundsRect.Height();
  const System::TPointF centre = BoundsRect.CenterPoint();
  // Written as !(x > 0) so that NaN sizes also take this branch.
  if (!(w > 0) || !(h > 0) || !(bw > 0) || !(bh > 0)) {
    R = TRectF(centre.X, centre.Y, centre.X, centre.Y);
    return 1;
  }
  // The larger ratio makes both sides fit: R 200 x 100 in 100 x 100 gives ratios 2 and 1, so 2, a
  // 100 x 50 rectangle centred, and 2 returned; R 50 x 50 gives 0.5 and grows to 100 x 100.
  const double ratio = std::max(w / bw, h / bh);
  const double fw = w / ratio, fh = h / ratio;
  R = TRectF(float(centre.X - fw / 2), float(centre.Y - fh / 2), float(centre.X + fw / 2), float(centre.Y + fh / 2));
  return float(ratio);
}

TRectF RectCenter(const TRectF& R, const TRectF& BoundsRect) {
  const float w = R.Width(), h = R.Height();
  // R wider than BoundsRect gives a negative offset, so it overhangs both sides equally; R 40 wide
  // in bounds from 0 to 100 starts at 30.
  const float left = BoundsRect.Left + (BoundsRect.Width() - w) / 2;
  const float top = BoundsRect.Top + (BoundsRect.Height() - h) / 2;
  return TRectF(left, top, left + w, top + h);
}

}  // namespace Fmx
