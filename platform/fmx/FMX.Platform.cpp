// The list of installed font families, from fontconfig.
#include "platform/fmx/FMX.Platform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <string>

#include "platform/gdiplus/GdiPlusInstalledFonts.h"
#include "platform/rtl/System.SysUtils.h"

namespace Fmx {

using System::String;
using System::StringView;

namespace {

// Every family name of every installed font, once each (compared exactly).
std::vector<String> ListInstalledFamilies() {
  std::vector<String> families;
  // The names arrive in UTF-8 and are converted; duplicates are left for the TFontFamilyList
  // constructor to remove.
  for (const std::string& name : GdiPlus::Support::InstalledFontFamilies()) {
    families.push_back(System::UTF8ToString(name));
  }
  return families;
}

}  // namespace

TFontFamilyList::TFontFamilyList(std::vector<String> Families) {
  // Sorted without regard to case; names that differ only in case count once.
  std::vector<String> keys;
  keys.reserve(Families.size());
  for (const String& family : Families) keys.push_back(System::LowerCase(family));
  std::vector<size_t> order(Families.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // The stable sort keeps input order among names that are equal ignoring case, so of "Arial" and
  // "arial" the one listed first is kept.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  for (size_t i : order) {
    // After sorting, equal keys are adjacent, so comparing with the last kept key is enough to
    // drop repeats.
    if (!FKeys.empty() && FKeys.back() == keys[i]) continue;
    FKeys.push_back(keys[i]);
    FFamilies.push_back(std::move(Families[i]));
  }
}

int32_t TFontFamilyList::IndexOf(StringView Name) const {
  const String key = System::LowerCase(Name);
  // The binary search relies on FKeys being sorted, which the constructor ensures; the position
  // found is also the family's index in FFamilies.
  const auto found = std::lower_bound(FKeys.begin(), FKeys.end(), key);
  if (found == FKeys.end() || *found != key) return -1;
  return int32_t(found - FKeys.begin());
}

const TFontFamilyList& FontFamilyList() {
  // The list is built once, on the first call; fonts installed after that are not seen.
  static const TFontFamilyList list(ListInstalledFamilies());
  return list;
}

namespace {

std::atomic<float> ScreenScale{1};

}  // namespace

TDeviceDisplayMetrics GetDisplayMetrics() {
  TDeviceDisplayMetrics metrics;
  // The scale is atomic, so a read during SetScreenScale gets either the old value or the new one.
  metrics.ScreenScale = ScreenScale.load();
  metrics.LogicalScreenSize = System::TSize{1920, 1080};
  // The logical size is fixed; with a scale of 1.5, the physical size is 2880x1620.
  metrics.PhysicalScreenSize =
      System::TSize{int32_t(std::lround(1920 * metrics.ScreenScale)), int32_t(std::lround(1080 * metrics.ScreenScale))};
  return metrics;
}

// A zero, negative, NaN or infinite scale is stored as 1.
void SetScreenScale(float Value) { ScreenScale = Value > 0 && std::isfinite(Value) ? Value : 1.0f; }

}  // namespace Fmx
