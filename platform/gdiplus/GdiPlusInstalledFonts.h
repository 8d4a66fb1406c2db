// The family names of the installed fonts, read from fontconfig: the binding
// checks names against them, and the platform substitutes list them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/KxPlatformGdiPlusExport.h"

namespace GdiPlus::Support {

// Every family name of every installed font (a font may give several), in
// UTF-8 and in fontconfig's order, each once (compared exactly); empty names
// are left out. Read afresh on every call.
KX_GDIPLUS_API std::vector<std::string> InstalledFontFamilies();

// Whether Name (any letter case) is one of the generic families of CSS:
// serif, sans-serif, monospace, cursive, fantasy.
KX_GDIPLUS_API bool IsGenericFontFamily(std::u16string_view Name);
// The family of the face fontconfig chooses for a generic family (asked for
// by fontconfig's own generic name, so its configuration decides), in
// UTF-16; empty when Name is not generic or nothing matches. Kept per name.
KX_GDIPLUS_API std::u16string GenericFontFamilyFace(std::u16string_view Name);

}  // namespace GdiPlus::Support
