// The controls that SVG documents generate, one per element (the unit
// KxSVGCtrls): each carries the id of the element it stands for in its
// published SVGID, by which the document's panel finds and replaces the
// controls it made.
//
// The layout stands for containers, the path control for basic shapes and
// paths, the text control for text and the picture control for images. The
// unit's initialization enters them into the element tree's control table
// (SVGControlClasses) and fills the table's hooks (SVGControlHooks) through
// which the elements fill and place them as they generate them.
#pragma once

#include "svg/KxSVGExport.h"

#include "graphics/KxGdiPlusCtrls.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.ExtCtrls.h"

// The unit's sections.
#include "components/vcl/KxSVGCtrls/ThreadImage.h"

namespace KxVcl {

// The text element of the VCL build of the element tree (KxSVG.Text.h).
class TSVGText;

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

// Stands for text elements: a shape control that owns a copy of the text
// element (no document) and draws it into its bounds rectangle. It
// publishes neither Fill nor Stroke: the text paints with its own.
class KX_SVG_API TKxSVGText : public Kx::TKxGPShape {
  KX_CLASS_REF(TKxSVGText, Kx::TKxGPShape, System::TComponentClassRef)
public:
  explicit TKxSVGText(System::TComponent* AOwner);
  ~TKxSVGText() override;
  const System::String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const System::String& Value) { FSVGID = Value; }
  TSVGText* GetSVGText() const { return FSVGText; }
  // Copies Value into the owned text element.
  void SetSVGText(TSVGText* Value);
  // Draws the text element with M into the bounds rectangle (in the
  // parent's coordinates); the opacity is not used.
  void Paint(Kx::TKxGPCanvas* G, const System::TMatrix& M, float O) override;
  static void DeclarePublished(System::TPublished<TKxSVGText>& p);

protected:
  using Kx::TKxGPShape::Paint;
  System::String FSVGID;

private:
  TSVGText* FSVGText;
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

// The unit's initialization and finalization, called by the library's
// start-up with the element tree's units.
void InitializeKxSVGCtrls();
void FinalizeKxSVGCtrls();

}  // namespace KxVcl
