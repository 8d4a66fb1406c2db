// Colours, URIs and data URIs: paint colours, references to other elements
// (the url(#...) and #... forms), embedded images given as data: URIs, and
// the removal of CSS comments before a style sheet is parsed.
//
// Colours are $AARRGGBB words (alpha in the top byte, 0 is transparent
// black), the form of the build's colour type.
#pragma once

#include <cstdint>

#include "platform/rtl/System.SysUtils.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Colours

// The colour of a paint value. S is trimmed; keywords are case-sensitive.
//  - "none" sets IsNone and gives Default;
//  - IsInherit := (text = "inherit") or (IsInherit and text = ""); an
//    inherited or empty text gives Default;
//  - "currentColor" gives CurrentColor and leaves IsNone as it is;
//  - any other text clears IsNone and is read as a colour:
//    "#" followed by exactly 3 or 6 hexadecimal digits ("#f0a" is "#ff00aa";
//    characters other than letters and digits are skipped) gives the opaque
//    colour; any other count, or a letter that is not a hexadecimal digit,
//    raises EConvertError;
//    "rgb(r, g, b)" (the "rgb(" in any case) with integers or percentages
//    (Trunc(v * 255 / 100)) gives the opaque colour, each channel clamped to
//    0..255 and a missing one 0; a part that is neither an integer nor a
//    number followed by "%" raises EConvertError; parts after the third are
//    checked and not used;
//    a colour keyword ("red", in any case) gives its colour, an unknown name
//    gives Default.
KX_SVG_API TSVGColor ParseColor(const System::String& S, TSVGColor Default, bool& IsNone, bool& IsInherit,
                                TSVGColor CurrentColor);

// Color with its alpha byte replaced by Round(Opacity * 255), kept within 0..255.
KX_SVG_API uint32_t SetColorOpacity(uint32_t Color, float Opacity);

// The grey of Color, alpha kept: Round(0.56 * R + 0.33 * G + 0.11 * B) in
// each of red, green and blue.
KX_SVG_API uint32_t SVGColorToGrayscale(uint32_t Color);

// ---------------------------------------------------------------------------
// References

// A reference in a paint value. S is trimmed; "#" followed by an id gives the
// id, but a "#" followed by exactly 3 or 6 hexadecimal digits is a colour and
// comes back unchanged; "url(#id)" or "uri(#id)" (any case) gives the id; any
// other text (a file name, an external IRI) comes back unchanged.
KX_SVG_API System::String ParseURI(const System::String& S);
// The same after the inherit convention: Default for an empty or inherited
// text and for an empty result.
KX_SVG_API System::String ParseURI(const System::String& S, const System::String& Default, bool& IsInherit);
// The attribute Name of Node through ParseURI, or Default when the node has
// no such attribute. A non-empty NamespacePrefix ("xlink") names the
// namespace of the attribute through the prefix's declaration on the node or
// its ancestors.
KX_SVG_API System::String ParseURI(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                   const System::String& Default, const System::String& NamespacePrefix);

// Same-document references only: the id of "#id", "url(#id)" or "uri(#id)";
// '' for everything else, a hex colour ("#abc") included.
KX_SVG_API System::String ParseLocalURI(const System::String& S);
// The same after the inherit convention: Default for an empty or inherited
// text and for an empty result.
KX_SVG_API System::String ParseLocalURI(const System::String& S, const System::String& Default, bool& IsInherit);

// The target of an element reference (an href): S is trimmed; "#" followed by
// an id gives the id, whatever the id looks like ("#bad" gives "bad");
// "url(#id)" or "uri(#id)" (any case) gives the id; any other text (a file
// name, an external IRI, a data: URI) comes back unchanged.
KX_SVG_API System::String ParseElementReference(const System::String& S);
// The attribute Name of Node through ParseElementReference, or Default when
// the node has no such attribute; NamespacePrefix as for ParseURI.
KX_SVG_API System::String ParseElementReference(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                                const System::String& Default, const System::String& NamespacePrefix);
// The href text of a reference to the element with that id: one "#"
// followed by the id ('' for an empty id). It reads back through
// ParseElementReference as the same id.
KX_SVG_API System::String ElementReferenceToString(const System::String& Id);

// ---------------------------------------------------------------------------
// Style sheet text

// S without its CSS comments: repeatedly the first "/*" up to the first "*/"
// that begins at least two characters after it is cut out. An unterminated
// comment and everything after it stays.
KX_SVG_API System::String RemoveComments(const System::String& S);

// ---------------------------------------------------------------------------
// Data URIs (KxSVGUtils.DataURIs.cpp)

// The folder of the decoded images of data: URIs: the temporary path of the
// system followed by "KXCL_", a GUID of 32 hexadecimal digits and "/". It is
// made, private to the user, when the library loads, and removed with its
// contents when the library unloads; empty while there is no such folder.
extern KX_SVG_API const System::String& SVG_TEMP_PATH;

// Makes the folder on the first call; every call is matched by one
// FinalizeSVGUtilsColors. The library calls the pair once, at load and at
// unload.
KX_SVG_API void InitializeSVGUtilsColors();
// Removes the folder, with everything in it, on the call that matches the
// first InitializeSVGUtilsColors.
KX_SVG_API void FinalizeSVGUtilsColors();

// Fills a bitmap from a data: URI ("data:" in any case). Result is Bitmap,
// or a new empty bitmap when Bitmap is null. Only a base64 image
// ("data:image/png;base64,...") is read; any other data: URI, and any other
// text, leaves the bitmap unchanged. The picture is decoded into a file of
// its own in SVG_TEMP_PATH (named by a new GUID, with the media subtype as
// extension when it is 1 to 20 of the characters A-Z a-z 0-9 . + -), loaded
// from there, and the file deleted.
// When the picture does not load, Result (the given bitmap included) is
// freed and a new empty bitmap is returned. Base64 text that does not decode
// raises EConvertError, a file that cannot be made or written EFCreateError
// or EWriteError; the given bitmap is then left as it was (a bitmap made here
// is freed).
// The caller replaces its bitmap with the result.
KX_SVG_API TSVGBitmap* LoadBitmapFromDataURI(const System::String& S, TSVGBitmap* Bitmap);

}  // namespace KX_SVG_NAMESPACE
