// The SVG element tree of one build (KxVcl, or KxFmx with KX_FMX defined):
// the element-type registry, the element base, the document, style rules,
// graphic elements, containers, viewports, paint servers, markers, images
// and use, with their loading, saving, cascade, drawing and hit testing, and
// the drawing of a part of a document.
//
// What this layer promises the next:
// - Loading resolves everything that belongs to the document as written:
//   every element's class from its name through the registry, its id in the
//   document's id table, the style sheets as rules, and the presentation
//   attributes and style declarations as each element's own properties with
//   their inherit flags.
// - Drawing resolves what depends on where and how an element is drawn:
//   inherited properties (through the parent chain), lengths in pixels
//   (through the document's unit factors and the nearest viewport), and
//   paint servers, clip paths and markers (through their references).
// - The document owns its tree; every element owns its children and values.
#pragma once

#include "svg/KxSVGBinding.h"
#include "svg/KxSVGExport.h"
#include "svg/core/KxSVG/Cascade.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/PartialDrawing.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Use.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGTypes.h"
#include "svg/types/KxSVGUtils.h"

namespace KX_SVG_NAMESPACE {

// The element tree's unit start-up and shut-down: enters the element classes
// of the tree's own sections into the element-type registry (and, once the
// generated controls exist, their classes into the control table). Called
// once each, from the library's start-up and shut-down; registry entries are
// never taken out.
KX_SVG_API void InitializeKxSVG();
KX_SVG_API void FinalizeKxSVG();

}  // namespace KX_SVG_NAMESPACE
