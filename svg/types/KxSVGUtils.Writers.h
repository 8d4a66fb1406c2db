// Number, length, point and rectangle writers: numbers are formatted with a
// format string under the fixed US settings ('.' as decimal separator),
// followed by the unit suffix.
#pragma once

#include <span>
#include <vector>

#include "platform/rtl/System.Types.h"
#include "platform/rtl/System.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"
#include "svg/types/KxSVGTypes.Lengths.h"

namespace KX_SVG_NAMESPACE {

// Value formatted with Format ("0.###"), then the unit's suffix for every unit
// above suPixels. A number that rounds to zero is written without a sign.
KX_SVG_API System::String SVGNumberToString(float Value, TSVGUnit Unit, const System::String& Format);
// The numbers formatted with Format and joined by Separator, without units.
KX_SVG_API System::String SVGNumbersToString(const std::vector<float>& Values, const System::String& Format,
                                             const System::String& Separator);
// A length's number: Min + (Max - Min) * Value when IsPercent, else Value.
KX_SVG_API System::String SVGLengthToString(float Value, bool IsPercent, TSVGUnit Unit, const System::String& Format,
                                            float Min, float Max);
KX_SVG_API System::String SVGLengthToString(const TSVGLength* Length, const System::String& Format, float Min,
                                            float Max);
// Every length written as above, joined by Separator.
KX_SVG_API System::String SVGLengthsToString(const TSVGLengths* Lengths, const System::String& Format, float Min,
                                             float Max, const System::String& Separator);
// Pixels expressed in Unit: unchanged for suNone and suPixels, times 100 for
// suPercent, otherwise divided by the unit's factor.
KX_SVG_API float PixelsToSVGUnit(float Value, TSVGUnit Unit, const TSVGUnitFactors& UnitFactors);
// "x,y".
KX_SVG_API System::String SVGPointToString(const System::TPointF& Point, TSVGUnit Unit, const System::String& Format);
// The points joined by single spaces.
KX_SVG_API System::String SVGPointsToString(std::span<const System::TPointF> Points, TSVGUnit Unit,
                                            const System::String& Format);
// Left, top, width and height joined by single spaces.
KX_SVG_API System::String SVGRectToString(const System::TRectF& Rect, TSVGUnit Unit, const System::String& Format);

}  // namespace KX_SVG_NAMESPACE
