// The CSS selector tokenizer: one selector of a style rule as the flat token
// list that the selector matcher walks.
#pragma once

#include "platform/rtl/System.SysUtils.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Values.h"

namespace KX_SVG_NAMESPACE {

// The tokens of one selector (one item of a comma-separated group; the caller
// splits groups). A combinator is no token of its own: the token after it
// carries it as its type (sttHasDescendant, sttHasChild, sttHasFollower). An
// attribute test gives an sttHasAttribute token with the attribute's name,
// followed by the test's token with the value; ":lang(en)" gives an
// sttColonChar token "lang" and an sttLanguage token "en". One pair of quotes
// around a value is dropped; escapes are not interpreted.
//
// Only an attribute test whose operator is incomplete ("[x^y]") or that is
// never closed ("[x") raises: ESVGException "Invalid selector: %s".
KX_SVG_API TSVGSelectorTokens TokenizeSelector(System::StringView S);

}  // namespace KX_SVG_NAMESPACE
