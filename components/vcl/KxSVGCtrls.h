// The VCL components (the unit KxSVGCtrls): the document component, and the
// controls that SVG documents generate, one per element: each carries the id of the element it stands for in its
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
#include "svg/components/KxSVGCtrls.Document.h"
#include "svg/types/KxSVGUtils.Images.h"

// The unit's sections.
#include "components/vcl/KxSVGCtrls/ThreadImage.h"

namespace KxVcl {

// The document component of the VCL build (see KxSVGCtrls.Document.h).
class KX_SVG_API TKxSVGDocument : public TKxCustomSVGDocument {
  KX_CLASS_REF(TKxSVGDocument, TKxCustomSVGDocument, System::TComponentClassRef)
public:
  explicit TKxSVGDocument(System::TComponent* AOwner) : TKxCustomSVGDocument(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxSVGDocument>& p) { PublishDocument(p, true); }
};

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

// What the panel tells of each control it generates.
using TSVGSenderControlElementEvent =
    std::function<void(System::TObject* Sender, TSVGElement* Element, Vcl::TControl* Control)>;

// A panel that turns a document component's document into controls, one per
// element, placed and sized where the element is drawn when the document
// (or the element named by SVGRootID) is fitted into the client area. It is
// a viewer of the document component and regenerates its controls on every
// change of the document and every resize; references to generated controls
// do not survive either. Children without a published SVGID (controls the
// application placed) stay; those with one are freed by each regeneration.
class KX_SVG_API TKxSVGPanel : public Vcl::TPanel, public ISVGViewer {
  KX_CLASS_REF(TKxSVGPanel, Vcl::TPanel, System::TComponentClassRef)
public:
  // iwFit, ScaleOriginal 1, 100 x 100.
  explicit TKxSVGPanel(System::TComponent* AOwner);
  // Leaves the document component (nothing is regenerated), then the
  // component's end.
  void BeforeDestruction() override;

  TKxCustomSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  // Leaves the old component's viewers (unless it is being freed), joins the
  // new one's, and regenerates.
  void SetSVGDocument(TKxCustomSVGDocument* Value);
  const System::String& GetSVGRootID() const { return FSVGRootID; }
  void SetSVGRootID(const System::String& Value);
  TSVGImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TSVGImageWrapMode Value);
  float GetScaleOriginal() const { return FScaleOriginal; }
  // Unless equal: clamped to [0.01, 100] (not a number gives 0.01), then
  // regenerates.
  void SetScaleOriginal(float Value);
  const TSVGSenderControlElementEvent& GetOnGenerateControl() const { return FOnGenerateControl; }
  void SetOnGenerateControl(TSVGSenderControlElementEvent Value) { FOnGenerateControl = std::move(Value); }
  // The root, read from the document (GetSVGRoot) whenever it is asked for:
  // an element the document has freed since is not found.
  TSVGGraphicElement* SVGRoot() { return GetSVGRoot(); }

  // Leaves the document component without regenerating: the generated
  // controls stay.
  void ClearSVGDocument();
  // With redrawing switched off (on again at the end, also when it raises):
  // frees the generated children and makes new ones for the root. An
  // exception of OnGenerateControl passes on. A handler that frees the
  // control it is handed, or the panel, stops the generation there: the
  // controls made so far stay (less the freed one), and a freed panel is not
  // touched again.
  void GenerateControls();
  // The first owned component, depth first, that publishes SVGID with this
  // value and is a control; null when none. Components that are not
  // controls are searched through but never found.
  Vcl::TControl* FindControl(const System::String& SVGID);

  // The viewer.
  void DoSVGChanged(System::TObject* Sender) override;
  using Vcl::TPanel::GetComponent;
  System::TComponent* GetComponent() override { return this; }
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void Loaded() override;
  static void DeclarePublished(System::TPublished<TKxSVGPanel>& p);

protected:
  virtual void DoCallback(TSVGElement* Element, Vcl::TControl* Control);
  // Null without a document component; the document without SVGRootID;
  // else the graphic element of that id, or null.
  virtual TSVGGraphicElement* GetSVGRoot();
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;
  // Every resize regenerates (when there is a root).
  void Resize() override;

private:
  System::String FSVGRootID;
  TKxCustomSVGDocument* FSVGDocument = nullptr;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  float FScaleOriginal = 1;
  TSVGSenderControlElementEvent FOnGenerateControl;
};

// The unit's initialization and finalization, called by the library's
// start-up with the element tree's units.
void InitializeKxSVGCtrls();
void FinalizeKxSVGCtrls();

}  // namespace KxVcl

// The image and screen controls, which need the declarations above.
#include "components/vcl/KxSVGCtrls/Image.h"
