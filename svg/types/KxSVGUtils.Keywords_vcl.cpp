/*
 * Maps an SVG text alignment onto the matching Kx::TKxGPStringAlignment value, case by case.
 */
#include "svg/types/KxSVGUtils.Keywords.h"

namespace KX_SVG_NAMESPACE {

Kx::TKxGPStringAlignment GetTextAlign(TSVGTextAlign Align) {
  switch (Align) {
    case TSVGTextAlign::staCenter:
      return Kx::TKxGPStringAlignment::saCenter;
    case TSVGTextAlign::staLeading:
      return Kx::TKxGPStringAlignment::saLeading;
    case TSVGTextAlign::staTrailing:
      return Kx::TKxGPStringAlignment::saTrailing;
  }
  // A value outside the three cases reads as saLeading, the same result as staLeading.
  return Kx::TKxGPStringAlignment::saLeading;
}

}  // namespace KX_SVG_NAMESPACE
