// Numbers, lengths and lists: parsing attribute and property texts.
//
// Every attribute reader of the element tree goes through these functions.
// Numbers are read with '.' as the decimal separator whatever the locale, and
// with a grammar of the library's own: optional blanks, an optional sign,
// digits with an optional '.' and fraction, an optional exponent ('e' or 'E'
// with an optional sign), optional blanks. Nothing else converts (no digit
// grouping, "inf", "nan" or hexadecimal), and neither do values beyond the
// range of Single; values too small for it become zero.
//
// The inherit convention of the parsers that take IsInherit: the text is
// trimmed, then IsInherit := (text = "inherit") or (IsInherit and text = "");
// an inherited or empty text gives the Default (or leaves the object as it
// is) and nothing is parsed.
#pragma once

#include <vector>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.Types.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Lengths.h"
#include "svg/types/KxSVGTypes.ViewBox.h"

namespace KX_SVG_NAMESPACE {

using System::EAssertionFailed;

// ---------------------------------------------------------------------------
// Numbers

// The number of S (trimmed), or Default when it does not convert. "Infinity"
// and "-Infinity" in any case give 1e8 and -1e8.
KX_SVG_API float ParseNumber(System::StringView S, float Default, bool& IsInherit);

// One number per token of the list S (comma, space, line feed and carriage
// return separate; a sign or a second point starts a new number): token i
// reads with Defaults[i] (0 beyond the defaults) as its default.
KX_SVG_API std::vector<float> ParseNumbers(System::StringView S, const std::vector<float>& Defaults);
// Empty when Node has no attribute Name.
KX_SVG_API std::vector<float> ParseNumbers(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                           const std::vector<float>& Defaults);

// ---------------------------------------------------------------------------
// Lengths

// A length in pixels: the number times the factor of its unit suffix, which
// is stored in Unit. An empty text gives Default and leaves Unit as it is; a
// number that does not convert reads as Default (scaled by the unit found).
// Reads "Infinity" and "-Infinity" as +-1e8.
KX_SVG_API float ParseLength(System::StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors);
// The same with the inherit convention, and without the Infinity keywords.
KX_SVG_API float ParseLength(System::StringView S, float Default, bool& IsInherit, TSVGUnit& Unit,
                             const TSVGUnitFactors& UnitFactors);
// Reads S into Length: the unit found (converting the length to it), the
// number as Raw (kept when it does not convert), IsPercent for '%'. An empty
// text leaves Length as it is. Returns Length.
KX_SVG_API TSVGLength* ParseLength(System::StringView S, TSVGLength* Length);
// Default when Node has no attribute Name.
KX_SVG_API float ParseLength(const Xml::IXMLNodePtr& Node, const System::String& Name, float Default, TSVGUnit& Unit,
                             const TSVGUnitFactors& UnitFactors);
KX_SVG_API float ParseLength(const Xml::IXMLNodePtr& Node, const System::String& Name, float Default, bool& IsInherit,
                             TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors);

// ---------------------------------------------------------------------------
// Percentages: a length, or for a value with '%' a point of a range.

// As ParseLength; a percentage v gives v / 100.
KX_SVG_API float ParsePercent(System::StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors);
// As ParseLength; a percentage v gives Min + (Max - Min) * v / 100.
KX_SVG_API float ParsePercent(System::StringView S, float Default, TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors,
                              float Min, float Max);
// The same with the inherit convention.
KX_SVG_API float ParsePercent(System::StringView S, float Default, bool& IsInherit, TSVGUnit& Unit,
                              const TSVGUnitFactors& UnitFactors, float Min, float Max);
// Reads S into Length; a percentage v is stored as Raw Min + (Max - Min) * v /
// 100 (so '50%' with 0..1 is Raw 0.5, unit suPercent). Returns Length.
KX_SVG_API TSVGLength* ParsePercent(System::StringView S, TSVGLength* Length, float Min, float Max);
// The same with the inherit convention.
KX_SVG_API TSVGLength* ParsePercent(System::StringView S, TSVGLength* Length, bool& IsInherit, float Min, float Max);
// The attribute Name of Node; Default, or Length unchanged, when it is absent.
KX_SVG_API float ParsePercent(const Xml::IXMLNodePtr& Node, const System::String& Name, float Default, TSVGUnit& Unit,
                              const TSVGUnitFactors& UnitFactors, float Min, float Max);
KX_SVG_API float ParsePercent(const Xml::IXMLNodePtr& Node, const System::String& Name, float Default, bool& IsInherit,
                              TSVGUnit& Unit, const TSVGUnitFactors& UnitFactors, float Min, float Max);
KX_SVG_API TSVGLength* ParsePercent(const Xml::IXMLNodePtr& Node, const System::String& Name, TSVGLength* Length,
                                    float Min, float Max);
KX_SVG_API TSVGLength* ParsePercent(const Xml::IXMLNodePtr& Node, const System::String& Name, TSVGLength* Length,
                                    bool& IsInherit, float Min, float Max);

// ---------------------------------------------------------------------------
// Lists

// The number tokens of Values. Every character of Delimiters separates; a
// '+' or '-' starts a new token unless it begins one or follows 'e' or 'E',
// and so does a second '.' (one after 'e' or 'E' is always taken). A token of
// one character at the very end is kept only when it is a digit.
// SplitNumbers("10-5,.5.5 1e-3", ", ") gives "10", "-5", ".5", ".5", "1e-3".
KX_SVG_API std::vector<System::String> SplitNumbers(System::StringView Values, System::StringView Delimiters);

// A dash array: one length or percentage (Min..Max) per token, with Units and
// IsPercent filled per token; an odd number of values is repeated once.
KX_SVG_API std::vector<float> ParseDashes(System::StringView S, std::vector<bool>& IsPercent, TSVGUnits& Units,
                                          const TSVGUnitFactors& UnitFactors, float Min, float Max);

// Reads a list of lengths into Lengths: surplus lengths are freed, existing
// ones are read in place (ParsePercent with Min and Max) and further ones are
// made by OnCreate(0) (plain TSVGLength objects when OnCreate is not set).
// Returns Lengths.
KX_SVG_API TSVGLengths* ParseLengths(System::StringView S, TSVGLengths* Lengths, const TSVGLengthCreateEvent& OnCreate,
                                     float Min, float Max);
// Lengths is cleared when Node has no attribute Name.
KX_SVG_API TSVGLengths* ParseLengths(const Xml::IXMLNodePtr& Node, const System::String& Name, TSVGLengths* Lengths,
                                     const TSVGLengthCreateEvent& OnCreate, float Min, float Max);

// The points of a list of numbers taken in pairs (x, y); an odd last number is
// ignored. A token that is not a number raises EConvertError.
KX_SVG_API KxGraphics::TKxPoints ParsePoints(System::StringView S);
// Empty when Node has no attribute Name.
KX_SVG_API KxGraphics::TKxPoints ParsePoints(const Xml::IXMLNodePtr& Node, const System::String& Name);

// The rectangle of exactly four lengths (left, top, width, height), separated
// by commas, spaces or line breaks; any other count gives (0, 0, 0, 0).
KX_SVG_API System::TRectF ParseRect(System::StringView S, const TSVGUnitFactors& UnitFactors);
// Reads up to four lengths, split as above, into X, Y, Width and Height of
// ViewBox in this order; a shorter list changes only the leading lengths, an
// empty text clears the view box. Returns ViewBox.
KX_SVG_API TSVGViewBox* ParseRect(System::StringView S, TSVGViewBox* ViewBox);

// Appends the trimmed, non-empty pieces of S split at every character of
// Separators to Strings (which is not cleared first), in one update. An empty
// text clears Strings.
KX_SVG_API void ParseStringList(System::TStrings* Strings, System::StringView S, System::StringView Separators);
// The pieces ParseStringList makes of S, joined by Joiner into Value; false
// (Value untouched) when there are none.
KX_SVG_API bool JoinStringListPieces(System::StringView S, System::StringView Separators, System::Char Joiner,
                                     System::String& Value);
// Fills Strings with the pieces of the attribute Name of Node, as
// ParseStringList; an attribute with an empty value gives one empty string,
// an absent attribute an empty list.
KX_SVG_API void ParseRequiredStringList(const Xml::IXMLNodePtr& Node, const System::String& Name,
                                        System::TStrings* Strings, System::StringView Separators);
// The same for an attribute's text, Value (null for an absent attribute).
KX_SVG_API void ParseRequiredStringList(const System::StringView* Value, System::TStrings* Strings,
                                        System::StringView Separators);

// Breaks the path data of lines longer than MaxLength into several lines, at
// the spaces and commas of the d attribute of a path element: every segment
// but the last is at least MaxLength characters long, and the segments of a
// line add up to the line. Lines whose d value does not end on the line stay
// whole. Raises EAssertionFailed "SVGSplitLines Failed" should a split line
// not add up (Lines is then left as it was for that line).
KX_SVG_API void SVGSplitLines(System::TStrings* Lines, int MaxLength);

// ---------------------------------------------------------------------------
// Text cleaning

// A copy of Values with every entry trimmed and the entries that are then
// empty left out, in the same order.
KX_SVG_API std::vector<System::String> CleanArray(const std::vector<System::String>& Values);

// Collapses runs of spaces to one and drops empty words; keeps one leading
// and one trailing space when the text (without its outer line breaks) begins
// or ends with white space.
KX_SVG_API System::String CleanText(System::StringView S);

// The unit that a value's suffix names; called with the last two characters
// of the value. Compares with "px", "pt", "pc", "mm", "cm", "in", "em", "ex"
// and "%" regardless of case; otherwise suPercent when S ends with '%', else
// suNone.
KX_SVG_API TSVGUnit GetSVGUnit(System::StringView S);

}  // namespace KX_SVG_NAMESPACE
