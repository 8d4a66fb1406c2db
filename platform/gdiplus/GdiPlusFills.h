// Inside the binding: filling a path so that every pixel is painted once
// (see GdiPlusFills.cpp).
#pragma once

#include "platform/gdiplus/GdiPlusTypes.h"

namespace GdiPlus::Adapted {

GpStatus FillPathOnce(GpGraphics* graphics, GpBrush* brush, GpPath* path);

}  // namespace GdiPlus::Adapted
