// The controls that SVG documents generate, one per element (the unit
// KxSVGCtrls): each carries the id of the element it stands for in its
// published SVGID, by which the document's panel finds and replaces the
// controls it made.
//
// What is declared here stands on the graphics layer alone: the layout that
// stands for containers, the path control for basic shapes and paths, and
// the picture control for images. The text control, the panel and the
// control table of the element registry come with the element tree.
#pragma once

#include "svg/KxSVGExport.h"

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.ExtCtrls.h"

namespace KxVcl {

// Stands for svg, g, use, switch, symbol, pattern and marker elements: a
// transparent graphic control that paints nothing of its own.
class KX_SVG_API TKxSVGLayout : public Kx::TKxCustomTransparentGraphicControl {
  KX_CLASS_REF(TKxSVGLayout, Kx::TKxCustomTransparentGraphicControl, System::TComponentClassRef)
public:
  explicit TKxSVGLayout(System::TComponent* AOwner) : Kx::TKxCustomTransparentGraphicControl(AOwner) {}
  const System::String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const System::String& Value) { FSVGID = Value; }
  static void DeclarePublished(System::TPublished<TKxSVGLayout>& p);

protected:
  System::String FSVGID;
};

// Stands for circle, ellipse, rect, line, polyline, polygon and path
// elements: a path shape whose path is stretched over the control.
class KX_SVG_API TKxSVGPath : public Kx::TKxGPPathShape {
  KX_CLASS_REF(TKxSVGPath, Kx::TKxGPPathShape, System::TComponentClassRef)
public:
  explicit TKxSVGPath(System::TComponent* AOwner);
  const System::String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const System::String& Value) { FSVGID = Value; }
  static void DeclarePublished(System::TPublished<TKxSVGPath>& p);

protected:
  System::String FSVGID;
};

// Stands for image elements: the platform's picture control.
class KX_SVG_API TKxSVG_Image : public Vcl::TImage {
  KX_CLASS_REF(TKxSVG_Image, Vcl::TImage, System::TComponentClassRef)
public:
  explicit TKxSVG_Image(System::TComponent* AOwner) : Vcl::TImage(AOwner) {}
  const System::String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const System::String& Value) { FSVGID = Value; }
  static void DeclarePublished(System::TPublished<TKxSVG_Image>& p);

protected:
  System::String FSVGID;
};

}  // namespace KxVcl
