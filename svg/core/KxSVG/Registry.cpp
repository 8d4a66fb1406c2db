// The element-type registry: element classes and control classes (with the
// controls' hooks) by element type, and the lookups of classes by name and
// of types by class.
#include <algorithm>
#include <vector>

#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// The table is a function-local static, so it is built on the first call, whatever order other
// statics call it in; the two tables below work the same way.
TSVGElementTypeClasses& SVGClasses() {
  static TSVGElementTypeClasses classes{};
  return classes;
}

TSVGControlTypeClasses& SVGControlClasses() {
  static TSVGControlTypeClasses classes{};
  return classes;
}

TSVGControlHooks& SVGControlHooks() {
  static constinit TSVGControlHooks hooks;
  return hooks;
}

// A later registration for the same type replaces the earlier class.
void RegisterSVGClass(TSVGElementType aType, TSVGElementClass aClass) { SVGClasses()[std::size_t(aType)] = aClass; }

namespace {

std::vector<TSVGElementClass>& SVGVariantClasses() {
  static std::vector<TSVGElementClass> classes;
  return classes;
}

}  // namespace

void RegisterSVGVariantClass(TSVGElementClass aClass) {
  std::vector<TSVGElementClass>& classes = SVGVariantClasses();
  // A null class, or one already listed, is ignored, so a second registration of the same class
  // keeps one entry.
  if (aClass && std::find(classes.begin(), classes.end(), aClass) == classes.end()) classes.push_back(aClass);
}

// Returns the first class whose Name equals ClassName, or null if none does. The per-type table is
// searched first, in type order, so it wins over a variant class of the same name.
TSVGElementClass GetSVGClass(System::StringView ClassName) {
  for (TSVGElementClass cls : SVGClasses())
    if (cls && System::StringView(cls->Name) == ClassName) return cls;
  for (TSVGElementClass cls : SVGVariantClasses())
    if (System::StringView(cls->Name) == ClassName) return cls;
  return nullptr;
}

// Works like GetSVGClass, but throws EClassNotFound where GetSVGClass would return null.
TSVGElementClass FindSVGClass(System::StringView ClassName) {
  if (TSVGElementClass cls = GetSVGClass(ClassName)) return cls;
  throw System::EClassNotFound(System::Format(System::SClassNotFound, {System::String(ClassName)}));
}

// Only the per-type table is searched, so a variant class and an unregistered class both give
// etNone. The null test on each slot also makes a null aClass give etNone rather than matching an
// empty slot.
TSVGElementType GetElementType(System::TClass aClass) {
  const TSVGElementTypeClasses& classes = SVGClasses();
  for (std::size_t i = 0; i < classes.size(); ++i)
    if (classes[i] && classes[i] == aClass) return static_cast<TSVGElementType>(i);
  return TSVGElementType::etNone;
}

}  // namespace KX_SVG_NAMESPACE
