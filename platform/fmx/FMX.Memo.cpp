// The memo of the FMX substitute.
#include "platform/fmx/FMX.Memo.h"

#include "platform/rtl/System.TypInfo.h"

namespace Fmx {

// The memo owns its lines: the TStringList made here is freed in the destructor, and Text is
// always read from and written to it.
TMemo::TMemo(System::TComponent* AOwner) : TStyledControl(AOwner), FLines(System::New<System::TStringList>()) {}

TMemo::~TMemo() { System::Free(FLines); }

void TMemo::SetData(const TValue& Value) {
  if (const auto* s = std::get_if<System::String>(&Value)) SetText(*s);
}

// Only Lines is published; Text is derived from the lines, so it has no storage of its own.
void TMemo::DeclarePublished(System::TPublished<TMemo>& p) { p.Property(u"Lines", &TMemo::GetLines, &TMemo::SetLines); }

}  // namespace Fmx
