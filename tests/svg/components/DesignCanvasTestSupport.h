// What both builds' design canvas tests share: the saved text of a
// recording, the shape of the ids the canvas gives, and the distance of two
// colours.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/System.Classes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KxTest {

using namespace KX_SVG_NAMESPACE;

inline TSVGGraphicElement* Graphic(TSVGElement* E) { return dynamic_cast<TSVGGraphicElement*>(E); }

// The document as the writer saves it.
inline System::String SaveText(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream);
  return System::UTF8ToString(
      std::string_view(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())));
}

// Whether Id is not empty and only ASCII letters and digits.
inline bool LettersAndDigits(const System::String& Id) {
  return !Id.empty() && std::all_of(Id.begin(), Id.end(), [](char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  });
}

// The largest difference of two ARGB colours in one channel.
inline int ChannelDistance(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return d;
}

}  // namespace KxTest
