/*
 * Maps an SVG text alignment onto the matching Fmx::TTextAlign value.
 */
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

Fmx::TTextAlign GetTextAlign(TSVGTextAlign Align) {
  switch (Align) {
    case TSVGTextAlign::staCenter:
      return Fmx::TTextAlign::Center;
    case TSVGTextAlign::staLeading:
      return Fmx::TTextAlign::Leading;
    case TSVGTextAlign::staTrailing:
      return Fmx::TTextAlign::Trailing;
  }
  // Any value outside the three cases falls back to leading.
  return Fmx::TTextAlign::Leading;
}

}  // namespace KX_SVG_NAMESPACE
