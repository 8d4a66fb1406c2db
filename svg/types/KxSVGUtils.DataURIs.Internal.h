// The pieces of the data: URI reader (KxSVGUtils.DataURIs.cpp) that the
// unit's tests reach directly: the base64 decoder, the naming of the
// temporary files and the loader of one build (KxSVGUtils.DataURIs_vcl.cpp,
// KxSVGUtils.DataURIs_fmx.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

// The bytes of base64 text (the standard alphabet, padded with '=' to a
// multiple of four characters); blanks, tabs and line breaks anywhere are
// skipped. Any other character, missing or misplaced padding raise
// EConvertError "Invalid base64 data".
KX_SVG_API std::vector<uint8_t> DecodeBase64(System::StringView Text);

// Whether a media subtype may serve as a file extension: 1 to 20 of the
// characters A-Z a-z 0-9 . + -.
KX_SVG_API bool IsDataURIExtension(System::StringView Subtype);

// A new file name in SVG_TEMP_PATH: a new GUID of 32 hexadecimal digits,
// followed by "." and the subtype when IsDataURIExtension accepts it.
KX_SVG_API System::String DataURITempFileName(System::StringView Subtype);

// Loads the picture file into Bitmap (of the build); raises when it does not
// load.
void LoadDataURIFile(const System::String& FileName, TSVGBitmap* Bitmap);

}  // namespace KX_SVG_NAMESPACE
