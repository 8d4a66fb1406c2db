/*
 * Writes numbers, lengths, points and rectangles as SVG attribute text. Every number goes through
 * SVGNumberToString, which formats it with AppendFormattedSingle and appends the unit's suffix;
 * the list writers join those texts with their separator, and PixelsToSVGUnit is the separate
 * conversion of a pixel value into a unit's scale.
 */
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

System::String SVGNumberToString(float Value, TSVGUnit Unit, const System::String& Format) {
  System::String result;
  KxGraphics::AppendFormattedSingle(result, Value, Format, false);
  // The range check leaves suNone and suPixels without a suffix and keeps the index inside
  // SVGUnitStrings.
  if (int(Unit) > int(TSVGUnit::suPixels) && std::size_t(Unit) < SVGUnitCount)
    result += SVGUnitStrings[std::size_t(Unit)];
  return result;
}

System::String SVGNumbersToString(const std::vector<float>& Values, const System::String& Format,
                                  const System::String& Separator) {
  System::String result;
  for (std::size_t i = 0; i < Values.size(); ++i) {
    if (i > 0) result += Separator;
    result += SVGNumberToString(Values[i], TSVGUnit::suNone, Format);
  }
  return result;
}

System::String SVGLengthToString(float Value, bool IsPercent, TSVGUnit Unit, const System::String& Format, float Min,
                                 float Max) {
  // With IsPercent, Value 0.25, Min 0 and Max 200 write 50; Min 10 and Max 30 write 15.
  return SVGNumberToString(IsPercent ? Min + (Max - Min) * Value : Value, Unit, Format);
}

System::String SVGLengthToString(const TSVGLength* Length, const System::String& Format, float Min, float Max) {
  return SVGNumberToString(Length->GetPercentValue(Min, Max), Length->GetUnit(), Format);
}

System::String SVGLengthsToString(const TSVGLengths* Lengths, const System::String& Format, float Min, float Max,
                                  const System::String& Separator) {
  System::String result;
  // An empty list, like an empty vector in SVGNumbersToString, gives an empty string.
  for (int i = 0; i < Lengths->Count(); ++i) {
    if (i > 0) result += Separator;
    result += SVGLengthToString((*Lengths)[i], Format, Min, Max);
  }
  return result;
}

float PixelsToSVGUnit(float Value, TSVGUnit Unit, const TSVGUnitFactors& UnitFactors) {
  switch (Unit) {
    case TSVGUnit::suNone:
    case TSVGUnit::suPixels:
      return Value;
    case TSVGUnit::suPercent:
      // A fraction is written as a percentage: 0.5 gives 50.
      return Value * 100;
    default:
      return Value / UnitFactor(UnitFactors, Unit);
  }
}

System::String SVGPointToString(const System::TPointF& Point, TSVGUnit Unit, const System::String& Format) {
  return SVGNumberToString(Point.X, Unit, Format) + u',' + SVGNumberToString(Point.Y, Unit, Format);
}

System::String SVGPointsToString(std::span<const System::TPointF> Points, TSVGUnit Unit, const System::String& Format) {
  System::String result;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    if (i > 0) result += u' ';
    result += SVGPointToString(Points[i], Unit, Format);
  }
  return result;
}

System::String SVGRectToString(const System::TRectF& Rect, TSVGUnit Unit, const System::String& Format) {
  // The last two numbers are the width and height, not the right and bottom edges.
  return SVGNumberToString(Rect.Left, Unit, Format) + u' ' + SVGNumberToString(Rect.Top, Unit, Format) + u' ' +
         SVGNumberToString(Rect.Width(), Unit, Format) + u' ' + SVGNumberToString(Rect.Height(), Unit, Format);
}

}  // namespace KX_SVG_NAMESPACE
