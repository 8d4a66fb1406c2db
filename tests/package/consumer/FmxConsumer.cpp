// A program outside the tree that uses the installed FMX build of the SVG
// core: it reads a length into a length object and looks the object's
// published properties up. The package defines KX_FMX for it. The property's
// enumeration must be the very name table the program sees, so the
// identifiers of an enumeration exist once across the library and the program.
#include <cstdio>

#include "platform/rtl/System.TypInfo.h"
#include "svg/types/KxSVGTypes.Lengths.h"
#include "svg/types/KxSVGUtils.Numbers.h"

#ifndef KX_FMX
#error "linking KxFMXSVG defines KX_FMX"
#endif

using KxFmx::TSVGLength;
using KxFmx::TSVGUnit;

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "FmxConsumer: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  auto length = System::NewOwned<TSVGLength>();
  KxFmx::ParseLength(u"0.25in", length.get());
  Check(length->GetUnit() == TSVGUnit::suInches && length->GetRaw() == 0.25f, "\"0.25in\" reads as 0.25 inches");
  Check(length->GetPixels() == 24.0f, "0.25 inches are 24 pixels");
  Check(System::EnumName(length->GetUnit()) == u"suInches", "the unit's identifier");

  Check(length->ClassType() == TSVGLength::StaticClass(), "the length's metaclass is the one the program sees");
  Check(length->InheritsFrom(System::TPersistent::StaticClass()), "a length is persistent");
  const System::TPropInfo* unit = System::GetPropInfo(length->ClassType(), u"aUnit");
  Check(unit != nullptr, "the published property aUnit is found");
  Check(unit && unit->EnumType == &System::EnumInfoOf<TSVGUnit>(), "the property's enumeration is the program's");

  if (failures == 0) std::puts("FmxConsumer: ok");
  return failures == 0 ? 0 : 1;
}
