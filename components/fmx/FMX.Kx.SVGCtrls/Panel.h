// Section of FMX.Kx.SVGCtrls.h: the panel that turns a document, or one
// graphic element of it, into a tree of FMX controls, and the element
// controls it makes.
//
// Each element control carries the id of the element it stands for
// (SVGID) and the element's SVG transformation (SVGMatrix), which it folds
// into its local matrix after the framework has computed it from position,
// size, scale and rotation: local matrix = framework matrix x SVGMatrix. The
// layout stands for containers, the path control for basic shapes and
// paths, the text control for text and the picture control for images; the
// circle, ellipse, line and rectangle controls are never generated, they
// are there for forms that place them by hand.
//
// The panel is a viewer of a document component. It regenerates its
// controls on every change of the document, the root id, the wrap mode or
// the scale, on every resize while it has a root, and once after loading.
// A regeneration frees every child that publishes SVGID, the controls the
// application placed among them included; references to generated controls
// do not survive it (an application that keeps one asks for a free
// notification). Other children stay.
#pragma once

#include <functional>

#include "svg/KxSVGExport.h"

#include "common/KxFMXCommon/FMX.Kx.Graphics.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Objects.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/components/KxSVGCtrls.Document.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KxFmx {

class TSVGText;
class TKxFmxSVGDocument;
class TSVGGenerationWatch;

// What every element control adds to its FMX base: the element's id and
// its SVG matrix, folded into the local matrix on every matrix change.
template <class TBase>
class TKxSVGElementControl : public TBase {
public:
  explicit TKxSVGElementControl(System::TComponent* AOwner) : TBase(AOwner) {}

  const System::String& GetSVGID() const { return FSVGID; }
  void SetSVGID(const System::String& Value) { FSVGID = Value; }
  const System::TMatrix& GetSVGMatrix() const { return FSVGMatrix; }
  // Stores M and folds it into the local matrix at once.
  void SetSVGMatrix(const System::TMatrix& M) {
    FSVGMatrix = M;
    DoMatrixChanged(nullptr);
  }

protected:
  // The framework's local matrix, recomputed without turning the control
  // (a whole turn there and back), then times SVGMatrix; then the control
  // repaints unless it is being painted into another canvas or updated.
  void DoMatrixChanged(System::TObject* Sender) override {
    if (FUpdatingMatrix) return;
    FUpdatingMatrix = true;
    System::TScopeExit updated([this] { FUpdatingMatrix = false; });
    this->SetRotationAngle(this->GetRotationAngle() + 360);
    TBase::DoMatrixChanged(Sender);
    this->SetRotationAngle(this->GetRotationAngle() - 360);
    this->SetLocalMatrix(KxFmxCommon::KxMatrixMultiply(this->GetLocalMatrix(), FSVGMatrix));
    this->RecalcAbsolute();
    this->RecalcUpdateRect();
    if (this->HasDisablePaintEffect()) this->UpdateEffects();
    if (!this->IsInPaintTo() && !this->IsUpdating()) this->Repaint();
  }

  bool FUpdatingMatrix = false;
  System::String FSVGID;

private:
  System::TMatrix FSVGMatrix;
};

// Stands for svg, g, use, switch, symbol, marker and pattern elements.
class KX_SVG_API TKxSVGLayout : public TKxSVGElementControl<Fmx::TLayout> {
  KX_CLASS_REF(TKxSVGLayout, Fmx::TLayout, System::TComponentClassRef)
public:
  explicit TKxSVGLayout(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxSVGLayout>& p);
};

// Stands for circle, ellipse, rect, line, polyline, polygon and path
// elements: a shape that draws its path data (Data) by its wrap mode:
//   Original  at the data's own coordinates, clipped to the control when
//             it clips its children;
//   Fit       fitted into the shape rectangle, aspect kept, centred;
//   Stretch   moved to the origin and stretched over the shape rectangle
//             (an axis on which the data have no extent keeps scale 1);
//   Tile      moved to the origin and repeated over the control, clipped
//             like Original (data without width or height are drawn once).
// Hit tests follow the drawn shape, except in Tile mode, at design time
// and without a canvas, where the control's rectangle counts.
class KX_SVG_API TKxSVGPath : public TKxSVGElementControl<Fmx::TShape>, public Fmx::IPathObject {
  KX_CLASS_REF(TKxSVGPath, Fmx::TShape, System::TComponentClassRef)
public:
  // Most tiles drawn along one side in Tile mode, so that data a hair wide
  // cannot stall painting.
  static constexpr int kMaxTilesPerSide = 256;
  // How many more tiles of width (or height) Tile (> 0) a side of Extent
  // takes in Tile mode: Extent / Tile rounded (halves to even), from 0 to
  // kMaxTilesPerSide.
  static int TileCount(float Extent, float Tile);

  // Fill opaque black and stroke none, both the defaults; Stretch.
  explicit TKxSVGPath(System::TComponent* AOwner);
  ~TKxSVGPath() override;

  // The published "Data".
  KxFmxCommon::TKxPathData* GetPathData() const { return FData; }
  // Copies Value into Data (which re-lays the path and repaints).
  void SetPathData(KxFmxCommon::TKxPathData* Value) { FData->Assign(Value); }
  // The path as it is drawn, laid out by the wrap mode.
  const KxFmxCommon::TKxPathData* GetCurrent() const { return FCurrent; }
  Fmx::TPathWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(Fmx::TPathWrapMode Value);

  bool PointInObject(float X, float Y) override;
  void Loaded() override;

  // The path object (uncounted).
  Fmx::TPathData* GetPath() override { return FData; }
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  static void DeclarePublished(System::TPublished<TKxSVGPath>& p);

protected:
  void Paint() override;
  void Resize() override;
  void DoChanged(System::TObject* Sender);
  void UpdatePath();

private:
  // Fills (when the canvas fill has a kind) and strokes Path.
  void FillAndStroke(Fmx::TCanvas* Canvas, const KxFmxCommon::TKxPathData& Path, float Opacity);

  KxFmxCommon::TKxPathData* FData;
  KxFmxCommon::TKxPathData* FCurrent;
  Fmx::TPathWrapMode FWrapMode = Fmx::TPathWrapMode::Original;
};

// Stands for text elements: owns a copy of the text element (no document)
// and draws it with the identity matrix into its bounds rectangle.
class KX_SVG_API TKxSVGText : public TKxSVGElementControl<Fmx::TText> {
  KX_CLASS_REF(TKxSVGText, Fmx::TText, System::TComponentClassRef)
public:
  explicit TKxSVGText(System::TComponent* AOwner);
  ~TKxSVGText() override;
  TSVGText* GetSVGText() const { return FSVGText; }
  // Copies Value into the owned text element.
  void SetSVGText(TSVGText* Value);
  static void DeclarePublished(System::TPublished<TKxSVGText>& p);

protected:
  void Paint() override;

private:
  TSVGText* FSVGText;
};

// Stands for image elements: the framework's picture control.
class KX_SVG_API TKxSVG_Image : public TKxSVGElementControl<Fmx::TImage> {
  KX_CLASS_REF(TKxSVG_Image, Fmx::TImage, System::TComponentClassRef)
public:
  explicit TKxSVG_Image(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) {}
  static void DeclarePublished(System::TPublished<TKxSVG_Image>& p);
};

// Shape controls for forms: never generated. Fill opaque black and stroke
// none, both the defaults.
class KX_SVG_API TKxSVGCircle : public TKxSVGElementControl<Fmx::TCircle> {
  KX_CLASS_REF(TKxSVGCircle, Fmx::TCircle, System::TComponentClassRef)
public:
  explicit TKxSVGCircle(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGCircle>& p);
};

class KX_SVG_API TKxSVGEllipse : public TKxSVGElementControl<Fmx::TEllipse> {
  KX_CLASS_REF(TKxSVGEllipse, Fmx::TEllipse, System::TComponentClassRef)
public:
  explicit TKxSVGEllipse(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGEllipse>& p);
};

class KX_SVG_API TKxSVGLine : public TKxSVGElementControl<Fmx::TLine> {
  KX_CLASS_REF(TKxSVGLine, Fmx::TLine, System::TComponentClassRef)
public:
  explicit TKxSVGLine(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGLine>& p);
};

class KX_SVG_API TKxSVGRectangle : public TKxSVGElementControl<Fmx::TRectangle> {
  KX_CLASS_REF(TKxSVGRectangle, Fmx::TRectangle, System::TComponentClassRef)
public:
  explicit TKxSVGRectangle(System::TComponent* AOwner);
  static void DeclarePublished(System::TPublished<TKxSVGRectangle>& p);
};

// What the panel tells of each control it generates.
using TSVGSenderControlElementEvent =
    std::function<void(System::TObject* Sender, TSVGElement* Element, Fmx::TControl* Control)>;

// The panel (a layout that clips its children; 100 x 100, iwFit, scale 1).
class KX_SVG_API TKxSVGPanel : public Fmx::TLayout, public ISVGViewer {
  KX_CLASS_REF(TKxSVGPanel, Fmx::TLayout, System::TComponentClassRef)
public:
  explicit TKxSVGPanel(System::TComponent* AOwner);
  // Leaves the document component (nothing is regenerated), then the
  // control's end.
  void BeforeDestruction() override;

  TKxFmxSVGDocument* GetSVGDocument() const { return FSVGDocument; }
  // Nothing when the same. Leaves the old component's viewers (unless it is
  // being freed), joins the new one's, and regenerates.
  void SetSVGDocument(TKxFmxSVGDocument* Value);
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

  // Frees the generated children and makes new ones for the root, fitted
  // into the panel by the wrap mode. An exception of OnGenerateControl
  // passes on and leaves the controls made so far. A request that comes
  // while the panel generates (from OnGenerateControl, say, by a resize or
  // a change of the document) is carried out once the running generation
  // is over, never inside it. A handler that frees the control it is
  // handed, or the panel, stops the generation there: the controls made so
  // far stay (less the freed one), and a freed panel is not touched again.
  void GenerateControls();
  // The first control, depth first over the children in child order, that
  // publishes SVGID with this value; null when none. Children that are not
  // controls are searched through but never found.
  Fmx::TControl* FindControl(const System::String& SVGID);
  // Leaves the document component without regenerating: the generated
  // controls stay.
  void ClearSVGDocument();

  // The viewer.
  void DoSVGChanged(System::TObject* Sender) override;
  using Fmx::TLayout::GetComponent;
  System::TComponent* GetComponent() override { return this; }
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  void Loaded() override;
  static void DeclarePublished(System::TPublished<TKxSVGPanel>& p);

  // Most generations that one request runs when requests keep coming while
  // the panel generates.
  static constexpr int kMaxGenerationPasses = 8;

protected:
  virtual void DoCallback(TSVGElement* Element, Fmx::TControl* Control);
  // Null without a document component; the document without SVGRootID;
  // else the graphic element of that id, or null.
  virtual TSVGGraphicElement* GetSVGRoot();
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;
  void Resize() override;

private:
  void Generate(TSVGGenerationWatch& Watch);

  System::String FSVGRootID;
  TKxFmxSVGDocument* FSVGDocument = nullptr;
  TSVGSenderControlElementEvent FOnGenerateControl;
  float FScaleOriginal = 1;
  TSVGImageWrapMode FWrapMode = TSVGImageWrapMode::iwFit;
  bool FGenerating = false;
  bool FGenerationPending = false;
};

// The section's part of the unit's initialization: enters the element
// controls into the element tree's control table and fills its hooks (both
// live in this library).
void FillControlTable();

}  // namespace KxFmx
