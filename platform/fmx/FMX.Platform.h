// Platform services of the FMX substitute: the list of installed font
// families, read from fontconfig, and the metrics of the (headless) display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.h"

namespace Fmx {

// The family names of the installed fonts (every name a font gives itself,
// once each), sorted without regard to case.
class KX_FMX_API TFontFamilyList {
public:
  explicit TFontFamilyList(std::vector<System::String> Families);

  int32_t Count() const { return int32_t(FFamilies.size()); }
  const System::String& Family(int32_t Index) const { return FFamilies.at(size_t(Index)); }
  const std::vector<System::String>& Families() const { return FFamilies; }
  // The index of Name (compared without regard to ASCII case); -1 when no
  // installed font has that family name.
  int32_t IndexOf(System::StringView Name) const;

private:
  std::vector<System::String> FFamilies;
  std::vector<System::String> FKeys;  // lower-case, in the same order
};

// The installed families, read once on first use (thread-safe).
KX_FMX_API const TFontFamilyList& FontFamilyList();

// The display: 1920 x 1080 logical pixels at 96 pixels per inch and scale 1
// until a test sets another screen scale (the physical size follows it).
struct KX_FMX_API TDeviceDisplayMetrics {
  System::TSize PhysicalScreenSize;
  System::TSize LogicalScreenSize;
  float ScreenScale = 1;
  int32_t PixelsPerInch = 96;
};

KX_FMX_API TDeviceDisplayMetrics GetDisplayMetrics();
// Values that are not positive and finite count as 1. New scenes take this
// scale; existing ones keep theirs.
KX_FMX_API void SetScreenScale(float Value);

}  // namespace Fmx
