// Messages of the VCL substitute.
#pragma once

namespace Vcl {

inline constexpr char16_t SInvalidCanvasOperation[] = u"Invalid canvas operation";
inline constexpr char16_t SNoCanvasHandle[] = u"Canvas does not allow drawing";
inline constexpr char16_t SInvalidBitmap[] = u"Bitmap image is not valid";
inline constexpr char16_t SInvalidIcon[] = u"Icon image is not valid";
inline constexpr char16_t SScanLine[] = u"Scan line index out of range";
inline constexpr char16_t SOutOfResources[] = u"Out of system resources";
// The %s takes a string argument when the message is passed through a formatting routine such as
// System::Format.
inline constexpr char16_t SNoOwner[] = u"%s has no owner";
inline constexpr char16_t SUnknownExtension[] = u"Unknown picture file extension (.%s)";
inline constexpr char16_t SUnknownClipboardFormat[] = u"Unsupported clipboard format";
inline constexpr char16_t SChangeGraphicSize[] = u"Cannot change the size of a %s";
// Unlike the others, this is a plain word with no placeholder.
inline constexpr char16_t SAllFilter[] = u"All";

}  // namespace Vcl
