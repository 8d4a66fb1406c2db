// Section of KxSVG.h: selector matching and the cascade.
//
// A selector is matched as CSS defines it: compound selectors joined by the
// descendant (blank), child (">"), adjacent (+) and general sibling (~)
// combinators, tested from the element at the right end outwards. A selector
// this matcher cannot read matches nothing.
//
// The cascade orders the declaration sets that reach an element, first
// applied first (later ones win): its presentation attributes, the matching
// rules that are not important (by specificity, then in the order the rules
// were created), its style attribute, then the important rules (by
// specificity + 1, then creation), and last an important style attribute.
#pragma once

#include <vector>

#include "svg/core/KxSVG/StyleRules.h"

namespace KX_SVG_NAMESPACE {

// The specificity of a selector that matches: ids, then classes, attribute
// tests and pseudo-classes, then element names, each counted up to 999 and
// weighted 1 000 000, 1 000 and 1, so no count spills into the next.
inline constexpr int SVGSpecificityCountLimit = 999;

// The specificity with which Selector matches Element; -1 when it does not
// match or cannot be read. Attribute tests read the element's attributes
// through TSVGElement::GetSelectorAttribute.
KX_SVG_API int SVGMatchSelector(TSVGElement* Element, System::StringView Selector);

// The declaration sets that apply to Element, in the order they are to be
// applied: its own presentation attributes and style attribute (either may
// be null) and the enabled rules of its owner document that match it.
KX_SVG_API std::vector<TSVGStyle*> SVGCascade(TSVGElement* Element, TSVGStyle* PresentationAttributes,
                                              TSVGStyle* StyleAttribute);

// The value of the property Name that wins among Declarations (as SVGCascade
// orders them): the last one given, without its "!important"; '' when none.
KX_SVG_API System::String SVGCascadedValue(const std::vector<TSVGStyle*>& Declarations, const System::String& Name);

// The paint-server reference a fill or stroke keeps after a declaration
// Value: a url() reference (with or without a fallback) names its target, a
// value not given ('') keeps Current, and any other value (a colour, none,
// inherit) removes the reference, so a later colour overrides a paint server.
KX_SVG_API System::String SVGPaintURIAfter(const System::String& Value, const System::String& Current);

// Splits an element's own declarations from its node: the presentation
// attributes into PresentationAttributes and the declarations of its style
// attribute into StyleAttribute.
KX_SVG_API void SVGReadOwnDeclarations(const Xml::IXMLNodePtr& Node, TSVGStyle* PresentationAttributes,
                                       TSVGStyle* StyleAttribute);

}  // namespace KX_SVG_NAMESPACE
