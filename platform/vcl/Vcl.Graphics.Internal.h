// Helpers shared by the sources of the VCL graphics unit.
#pragma once

#include <memory>

#include "platform/gdiplus/GdiPlusTypes.h"

namespace Vcl::Internal {

// Owns a GDI+ object and releases it with the GDI+ function Release.
template <auto Release>
struct TGdipRelease {
  template <class T>
  void operator()(T* object) const {
    Release(object);
  }
};
template <class T, auto Release>
using TGdipPtr = std::unique_ptr<T, TGdipRelease<Release>>;

// Values of the GDI+ enumerations that both sources pass.
inline constexpr GdiPlus::INT kUnitPixel = 2;
inline constexpr GdiPlus::INT kCombineModeIntersect = 1;

}  // namespace Vcl::Internal
