// Helpers shared by the sources of the VCL graphics unit.
#pragma once

#include <memory>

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

}  // namespace Vcl::Internal
