// What the paint value tests of both builds and of each build share: the
// fill, stroke and font values as an element makes them, and an owner that
// answers their inherit questions.
#pragma once

#include "svg/types/KxSVGTypes.Paint.h"

namespace KxTest {

// A brush and a pen of kind none in opaque black, and a new font; no owner.
inline KX_SVG_NAMESPACE::TSVGBrush* NewSVGBrush() {
  return System::New<KX_SVG_NAMESPACE::TSVGBrush>(KX_SVG_NAMESPACE::SVGBrushKindNone, 0xFF000000u);
}
inline KX_SVG_NAMESPACE::TSVGPen* NewSVGPen() {
  return System::New<KX_SVG_NAMESPACE::TSVGPen>(KX_SVG_NAMESPACE::SVGBrushKindNone, 0xFF000000u);
}
inline KX_SVG_NAMESPACE::TSVGFont* NewSVGFont() { return System::New<KX_SVG_NAMESPACE::TSVGFont>(); }

// An owner that answers the inherit questions from a set of properties and
// records who asked.
struct TInheritAnswer {
  KX_SVG_NAMESPACE::TSVGStyleProperties Inherited;
  System::TObject* LastSender = nullptr;
  KX_SVG_NAMESPACE::TSVGIsInheritedEvent Handler() {
    return [this](System::TObject* Sender, KX_SVG_NAMESPACE::TSVGStyleProperty aProperty, bool& IsInherited) {
      LastSender = Sender;
      IsInherited = Inherited.Contains(aProperty);
    };
  }
};

}  // namespace KxTest
