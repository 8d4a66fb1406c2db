// The family names of the installed fonts, read from fontconfig: the binding
// checks names against them, and the platform substitutes list them.
#pragma once

#include <string>
#include <vector>

#include "platform/gdiplus/KxPlatformGdiPlusExport.h"

namespace GdiPlus::Support {

// Every family name of every installed font (a font may give several), in
// UTF-8 and in fontconfig's order, each once (compared exactly); empty names
// are left out. Read afresh on every call.
KX_GDIPLUS_API std::vector<std::string> InstalledFontFamilies();

}  // namespace GdiPlus::Support
