// libgdiplus refuses a singular or non-finite matrix as a world, pen or brush
// transform (InvalidParameter), and the drawing then goes on untransformed.
// A singular transform collapses what it draws onto a line or a point, so
// nothing should show; an SVG scale(0) is the common case. The binding nudges
// such a matrix by a millionth of its size until it can be inverted, which
// libgdiplus accepts and which still draws nothing one could see; a matrix
// with a NaN or an infinity becomes a scale by 1e-7, which draws nothing
// either.

#include <cmath>

#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus::Adapted {

using Detail::CallChecked;
using Detail::Table;

namespace {

bool Invertible(const REAL (&m)[6]) {
  for (REAL v : m)
    if (!std::isfinite(v)) return false;
  const double det = double(m[0]) * m[3] - double(m[1]) * m[2];
  return det != 0 && std::isfinite(det);
}

// Makes m invertible; false when it already was.
bool Regularize(REAL (&m)[6]) {
  if (Invertible(m)) return false;
  bool finite = true;
  for (REAL v : m) finite = finite && std::isfinite(v);
  if (finite) {
    const double size = std::fabs(m[0]) + std::fabs(m[1]) + std::fabs(m[2]) + std::fabs(m[3]);
    const REAL nudge = REAL(size > 0 ? size * 1e-6 : 1e-7);
    m[0] += nudge;
    m[3] += nudge;
    if (Invertible(m)) return true;
  }
  const REAL tiny[6] = {1e-7f, 0, 0, 1e-7f, 0, 0};
  for (int i = 0; i < 6; ++i) m[i] = tiny[i];
  return true;
}

// Calls set with the matrix itself when libgdiplus accepts it, else with a
// regularized copy.
template <class Setter>
GpStatus SetRegular(const GpMatrix* matrix, Setter set) {
  REAL m[6];
  if (!matrix || CallChecked(Table().GdipGetMatrixElements, matrix, m) != Ok || !Regularize(m))
    return set(const_cast<GpMatrix*>(matrix));
  GpMatrix* copy = nullptr;
  GpStatus status = CallChecked(Table().GdipCreateMatrix2, m[0], m[1], m[2], m[3], m[4], m[5], &copy);
  if (status != Ok) return status;
  status = set(copy);
  CallChecked(Table().GdipDeleteMatrix, copy);
  return status;
}

}  // namespace

GpStatus SetRegularLineTransform(GpLineGradient* brush, const GpMatrix* matrix) {
  return SetRegular(matrix, [&](GpMatrix* m) { return CallChecked(Table().GdipSetLineTransform, brush, m); });
}

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  Detail::NoteClipMayMove();
  return SetRegular(matrix, [&](GpMatrix* m) { return CallChecked(Table().GdipSetWorldTransform, graphics, m); });
}

GpStatus GdipSetPenTransform(GpPen* pen, GpMatrix* matrix) {
  return SetRegular(matrix, [&](GpMatrix* m) { return CallChecked(Table().GdipSetPenTransform, pen, m); });
}

GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix) {
  return SetRegular(matrix, [&](GpMatrix* m) { return CallChecked(Table().GdipSetTextureTransform, brush, m); });
}

GpStatus GdipSetPathGradientTransform(GpPathGradient* brush, GpMatrix* matrix) {
  return SetRegular(matrix, [&](GpMatrix* m) { return CallChecked(Table().GdipSetPathGradientTransform, brush, m); });
}

}  // namespace GdiPlus::Adapted
