// Bookkeeping of linear-gradient brushes that the brush copy and delete
// functions share (see GdiPlusLineGradients.cpp).
#pragma once

#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus::Adapted {

// A copy of a line brush keeps the original's built-in and caller transforms.
void CopyLineGradientEntry(const GpBrush* from, const GpBrush* to);
// A deleted brush is forgotten before libgdiplus frees it.
void ForgetLineGradient(const GpBrush* brush);
// Sets a line brush's transform, made invertible first (GdiPlusTransforms.cpp).
GpStatus SetRegularLineTransform(GpLineGradient* brush, const GpMatrix* matrix);

}  // namespace GdiPlus::Adapted
