// What both builds' design canvases share (the components' own, not
// installed): the elements they record and how a recorded paint keeps its
// colour's alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/rtl/System.SysUtils.h"
#include "svg/KxSVGBinding.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"

namespace KX_SVG_NAMESPACE {

// The registry's class for an element type is not the class the canvas
// records that type with.
inline constexpr char16_t SDesignCanvasClass[] = u"The element class registered for %s is not %s";

// A new element of the registry's class for T's element type, owned by
// Owner; that class must be T or derive from it.
template <class T>
T* NewElement(TSVGDocument* Owner) {
  TSVGElementClass cls = SVGClasses()[std::size_t(T::SVGType())];
  System::TObjectPtr<TSVGElement> element(cls ? cls->Create(Owner) : nullptr);
  if (!dynamic_cast<T*>(element.get()))
    throw ESVGException(
        System::Format(SDesignCanvasClass, {SVGElementTypeNames[T::SVGType()], T::StaticClass()->ClassName()}));
  return static_cast<T*>(element.release());
}

// The canvas keeps two elements of the document between calls: its defs
// element and the element recorded last. The caller may clear the document
// or free either of them, and a new element may then be made at a freed
// address; so the canvas holds no address of them but a keeper for each: an
// element of no document that listens to the one kept. An element drops its
// listeners when it is freed (or cleared), and the keeper then keeps
// nothing.
//
// A new keeper, keeping nothing.
TSVGElement* NewKeeper();
// Keeper keeps Element (null: nothing) from now on.
void Keep(TSVGElement* Keeper, TSVGElement* Element);

// The element Keeper keeps while it lives (and is not being freed) and is
// a T; else null.
template <class T>
T* Kept(const TSVGElement* Keeper) {
  const std::vector<TSVGElement*>& kept = Keeper->GetListenedTo();
  auto* element = kept.empty() ? nullptr : dynamic_cast<T*>(kept.front());
  if (!element || element->GetElementState().Contains(TSVGElementStateFlag::esDestroying)) return nullptr;
  return element;
}

// Appends Element (which it takes) to SVG; Keeper keeps it, unless the
// document's handlers free it meanwhile.
void AppendKept(TSVGDocument* SVG, TSVGElement* Keeper, System::TObjectPtr<TSVGElement> Element);

// Appends a new empty defs element to SVG, kept by Defs.
void AppendDefs(TSVGDocument* SVG, TSVGElement* Defs);

// A new gradient element (radial or linear), not yet in the document, whose
// id reads back from a paint's url(#...) and which the writer keeps: the
// element's name and the letters and digits of its automatic id, made
// unique in SVG.
TSVGCustomGradient* NewGradient(TSVGDocument* SVG, bool Radial);

// Adds Gradient (which it takes) to the defs element that Defs keeps, or to
// a new one when that is gone or no child of SVG any more (the caller took
// it out or freed it). Gives the gradient's id.
System::String AddToDefs(TSVGDocument* SVG, TSVGElement* Defs, System::TObjectPtr<TSVGCustomGradient> Gradient);

// Appends Element (which it takes) to SVG with the matrix and opacity of
// the call; Last keeps it.
void AppendRecorded(TSVGDocument* SVG, TSVGElement* Last, TSVGGraphicElement* Element, const System::TMatrix& Matrix,
                    float Opacity);

// The element that Last keeps as a T that a fill (or a stroke) of the same
// geometry may complete: still the document's last child, of T's element
// type, without that paint yet, with the same matrix and opacity. Null
// otherwise; the caller compares the geometry.
template <class T>
T* MergeCandidate(TSVGDocument* SVG, const TSVGElement* Last, bool Stroke, const System::TMatrix& Matrix,
                  float Opacity) {
  T* element = Kept<T>(Last);
  const int count = SVG->Count();
  // Both live: the comparison follows nothing freed.
  if (!element || count == 0 || SVG->GetItem(count - 1) != element) return nullptr;
  if (element->GetSVGType() != T::SVGType()) return nullptr;
  const TSVGBrushKind kind = Stroke ? element->GetPen()->GetKind() : element->GetBrush()->GetKind();
  if (kind != SVGBrushKindNone) return nullptr;
  if (!(element->GetMatrix() == Matrix) || element->GetOpacity() != Opacity) return nullptr;
  return element;
}

// An ellipse element inscribed in R, and whether E is that ellipse.
void SetEllipseRect(TSVGEllipse* E, const System::TRectF& R);
bool IsEllipseRect(TSVGEllipse* E, const System::TRectF& R);

// The alpha of a colour, from 0 to 1.
inline float AlphaOf(uint32_t Color) { return float(Color >> 24) / 255; }

// A solid paint's colour alpha becomes the paint's opacity (which the writer
// saves as fill-opacity or stroke-opacity) and the colour turns opaque: the
// paint draws as translucent as the canvas drew it, faded once, and reads
// back as it is held. Other kinds do not paint with the colour and keep it.
template <class TPaint>
void AlphaToOpacity(TPaint* Paint) {
  if (Paint->GetKind() != SVGBrushKindSolid) return;
  const uint32_t color = Paint->GetColor();
  Paint->SetOpacity(Paint->GetOpacity() * AlphaOf(color));
  Paint->SetColor(color | 0xFF000000u);
}

}  // namespace KX_SVG_NAMESPACE
