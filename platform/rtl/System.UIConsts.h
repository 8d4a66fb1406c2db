// The alpha-colour identifier table: the SVG and CSS colour keywords as
// "cla" identifiers ("claAliceblue" ... "claYellowgreen") with their opaque
// $AARRGGBB values, and the conversions between colours and their texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.h"

namespace System {

// 32-bit colour, $AARRGGBB.
using TAlphaColor = uint32_t;

struct TAlphaColorIdent {
  TAlphaColor Value;
  const Char* Name;
};

// The 147 colour keywords of SVG 1.1 and CSS 3, in alphabetical order, each
// with alpha $FF. Keywords that share a value (aqua and cyan, fuchsia and
// magenta, the gray and grey spellings) are all listed; the first in the
// order stands for the value when a colour is turned into its name.
KX_RTL_API std::span<const TAlphaColorIdent> AlphaColorIdents();

// The colour of an identifier ("claRed"), compared without regard to case.
KX_RTL_API bool IdentToAlphaColor(StringView Ident, TAlphaColor& Color);
// The identifier of the first entry that has the value.
KX_RTL_API bool AlphaColorToIdent(TAlphaColor Color, String& Ident);

// The name of a colour of the table without its "cla" prefix ("Red"), or "#"
// followed by eight hexadecimal digits, alpha first ("#80FF0000").
KX_RTL_API String AlphaColorToString(TAlphaColor Value);
// A colour from its text: a name of the table with or without "cla" (any
// case); "#" followed by hexadecimal digits; or an integer as StrToInt reads
// it (decimal, or hexadecimal after '$' or "0x"). Any other text raises
// EConvertError "'%s' is not a valid integer value".
KX_RTL_API TAlphaColor StringToAlphaColor(StringView Value);

}  // namespace System
