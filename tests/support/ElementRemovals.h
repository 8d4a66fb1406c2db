// The ways an element shown by a viewer (by its id) leaves its document,
// for the viewers' tests of both builds. The document holds a group "g"
// with the rectangle "r" first in it; each road takes "r" away and frees it.
#pragma once

#include <functional>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"

namespace KxTest {

// A red rectangle "r" (left half) in a group "g", and a blue one "s" (right
// half) after it.
inline const char16_t* RemovableRect() {
  return u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><g id='g'>"
         u"<rect id='r' x='0' y='0' width='50' height='100' fill='red'/>"
         u"<rect id='s' x='50' y='0' width='50' height='100' fill='blue'/></g></svg>";
}

struct TElementRemoval {
  const char* Name;
  // Takes "r" out of Doc and frees it; Show runs where a viewer may still
  // show it (taken out, not freed yet).
  std::function<void(KX_SVG_NAMESPACE::TSVGDocument* Doc, const std::function<void()>& Show)> Remove;
  // Whether the document tells of a change once "r" is freed.
  bool Told = true;
};

inline KX_SVG_NAMESPACE::TSVGElement* ElementOf(KX_SVG_NAMESPACE::TSVGDocument* Doc, const char16_t* ID) {
  KX_SVG_NAMESPACE::TSVGElement* element = nullptr;
  return Doc->GetAllItems()->TryGetValue(ID, element) ? element : nullptr;
}

inline const TElementRemoval ElementRemovals[] = {
    {"deleted from its parent", [](auto* d, auto&) { ElementOf(d, u"g")->GetItems()->Delete(0); }},
    {"freed", [](auto* d, auto&) { System::Free(ElementOf(d, u"r")); }},
    {"its group deleted", [](auto* d, auto&) { d->GetItems()->Delete(0); }},
    {"its group freed", [](auto* d, auto&) { System::Free(ElementOf(d, u"g")); }},
    {"group cleared", [](auto* d, auto&) { ElementOf(d, u"g")->Clear(); }},
    // Taken out first and shown so, freed by its new owner later: the
    // document is not told of that.
    {"extracted, then freed",
     [](auto* d, auto& Show) {
       auto* r = ElementOf(d, u"g")->GetItems()->Extract(ElementOf(d, u"r"));
       Show();
       System::Free(r);
     },
     false},
};

}  // namespace KxTest
