// What the sections that declare published properties share (streams
// section): numbers and transforms as text that reads back to the same
// Single, and the geometry lengths of a class.
#pragma once

#include "platform/rtl/System.TypInfo.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

// A number as text that reads back to the same Single.
System::String SVGExactNumber(float Value);
// A matrix as a transform list of its six entries, each as SVGExactNumber
// writes it (the identity too: a paint server tells a given identity from
// none).
System::String SVGExactTransform(const System::TMatrix& M);

// The length objects alone (shapes name them after their attributes; a
// null name is not published).
template <class T>
void SVGPublishGeometryLengths(System::TPublished<T>& p, const char16_t* const (&Lengths)[4]) {
  using G = TSVGGraphicElement;
  using TGet = TSVGLength* (G::*)();
  static constexpr TGet getters[4] = {&G::GetXu, &G::GetYu, &G::GetWidthU, &G::GetHeightU};
  for (int i = 0; i < 4; ++i) {
    if (!Lengths[i]) continue;
    const TGet get = getters[i];
    p.Property(
         Lengths[i], [get](T* e) { return (e->*get)(); }, [get](T* e, TSVGLength* v) { (e->*get)()->Assign(v); })
        .Stored([i](T* e) { return e->PeekGeometry()[std::size_t(i)] != nullptr; });
  }
}

// Declares the geometry of a graphic element class T: the numbers under
// Numbers (x, y, width, height; not stored), then the length objects under
// Lengths, each written while the element has made it.
template <class T>
void SVGPublishGeometry(System::TPublished<T>& p, const char16_t* const (&Numbers)[4],
                        const char16_t* const (&Lengths)[4]) {
  p.Property(
       Numbers[0], [](T* e) { return e->GetX(); }, [](T* e, float v) { e->SetX(v); })
      .Stored(false);
  p.Property(
       Numbers[1], [](T* e) { return e->GetY(); }, [](T* e, float v) { e->SetY(v); })
      .Stored(false);
  p.Property(
       Numbers[2], [](T* e) { return e->GetWidth(); }, [](T* e, float v) { e->SetWidth(v); })
      .Stored(false);
  p.Property(
       Numbers[3], [](T* e) { return e->GetHeight(); }, [](T* e, float v) { e->SetHeight(v); })
      .Stored(false);
  SVGPublishGeometryLengths(p, Lengths);
}

}  // namespace KX_SVG_NAMESPACE
