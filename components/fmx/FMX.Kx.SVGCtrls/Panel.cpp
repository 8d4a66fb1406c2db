/*
 * Implements the element controls that stand for parts of an SVG tree, enters them into the
 * element tree's control table and hooks, and implements the panel that rebuilds them. The path
 * control keeps its published Data and a laid-out copy, FCurrent. Every change of Data, the wrap
 * mode or the size rebuilds FCurrent, and Paint and PointInObject read only that copy. The panel
 * turns each change of document, root id, wrap mode, scale or size into GenerateControls. That
 * call frees the old SVGID children and has GeneratePanelControls build new ones. FGenerating and
 * FGenerationPending hold back nested requests until the running pass ends.
 */
#include "components/fmx/FMX.Kx.SVGCtrls/Panel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "platform/rtl/System.TypInfo.h"
#include "svg/components/KxSVGCtrls.Panel.Internal.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Document.h"

namespace KxFmx {

using System::String;
using System::TComponentStateItem;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

// True when State is in the component's state set; used here for csDesigning, csDestroying and
// csLoading.
bool IsBeing(const System::TComponent* Component, TComponentStateItem State) {
  return Component->GetComponentState().Contains(State);
}

// The shape controls' own defaults: opaque black fill, no stroke, neither
// of which a stream stores.
void SetShapeDefaults(Fmx::TShape* Shape) {
  Shape->GetFill()->SetColor(0xFF000000);
  Shape->GetFill()->SetDefaultColor(0xFF000000);
  Shape->GetStroke()->SetKind(Fmx::TBrushKind::None);
  Shape->GetStroke()->SetDefaultKind(Fmx::TBrushKind::None);
}

// At design time, unless locked or painted into another canvas.
bool IsDesignedFreely(const Fmx::TControl* Control) {
  return IsBeing(Control, TComponentStateItem::csDesigning) && !Control->GetLocked() && !Control->IsInPaintTo();
}

// The published SVGID is what Generate frees by and what FindControl searches by, so every element
// control publishes it through this.
template <class T>
void PublishSVGID(System::TPublished<T>& p) {
  p.Property(u"SVGID", &T::GetSVGID, &T::SetSVGID);
}

}  // namespace

void TKxSVGLayout::DeclarePublished(System::TPublished<TKxSVGLayout>& p) { PublishSVGID(p); }

void TKxSVG_Image::DeclarePublished(System::TPublished<TKxSVG_Image>& p) { PublishSVGID(p); }

TKxSVGCircle::TKxSVGCircle(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) { SetShapeDefaults(this); }

void TKxSVGCircle::DeclarePublished(System::TPublished<TKxSVGCircle>& p) { PublishSVGID(p); }

TKxSVGEllipse::TKxSVGEllipse(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) { SetShapeDefaults(this); }

void TKxSVGEllipse::DeclarePublished(System::TPublished<TKxSVGEllipse>& p) { PublishSVGID(p); }

TKxSVGLine::TKxSVGLine(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) { SetShapeDefaults(this); }

void TKxSVGLine::DeclarePublished(System::TPublished<TKxSVGLine>& p) { PublishSVGID(p); }

TKxSVGRectangle::TKxSVGRectangle(System::TComponent* AOwner) : TKxSVGElementControl(AOwner) { SetShapeDefaults(this); }

void TKxSVGRectangle::DeclarePublished(System::TPublished<TKxSVGRectangle>& p) { PublishSVGID(p); }

// ---------------------------------------------------------------------------
// TKxSVGPath

TKxSVGPath::TKxSVGPath(System::TComponent* AOwner)
    : TKxSVGElementControl(AOwner),
      FData(System::New<KxFmxCommon::TKxPathData>()),
      FCurrent(System::New<KxFmxCommon::TKxPathData>()) {
  // Stretch matches the published default of WrapMode, so a stream stores the mode only when it
  // differs.
  SetShapeDefaults(this);
  FWrapMode = Fmx::TPathWrapMode::Stretch;
  // Every change of Data re-lays FCurrent and repaints through DoChanged.
  FData->SetOnChange([this](System::TObject* Sender) { DoChanged(Sender); });
}

TKxSVGPath::~TKxSVGPath() {
  // The handler is cleared before FData is freed, so no change notification from it reaches this
  // control while it is being destroyed.
  FData->SetOnChange(nullptr);
  System::Free(FCurrent);
  System::Free(FData);
}

System::HRESULT TKxSVGPath::QueryInterface(const System::TGUID& iid, void** obj) {
  if (iid == Fmx::IID_IPathObject) {
    *obj = static_cast<Fmx::IPathObject*>(this);
    return System::S_OK;
  }
  return TKxSVGElementControl::QueryInterface(iid, obj);
}

void TKxSVGPath::DeclarePublished(System::TPublished<TKxSVGPath>& p) {
  PublishSVGID(p);
  p.Property(u"Data", &TKxSVGPath::GetPathData, &TKxSVGPath::SetPathData);
  // The default matches the constructor's mode; only another mode is written to a stream.
  p.Property(u"WrapMode", &TKxSVGPath::GetWrapMode, &TKxSVGPath::SetWrapMode).Default(Fmx::TPathWrapMode::Stretch);
}

void TKxSVGPath::SetWrapMode(Fmx::TPathWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  UpdatePath();
  Repaint();
}

void TKxSVGPath::DoChanged(System::TObject*) {
  UpdatePath();
  Repaint();
}

void TKxSVGPath::Loaded() {
  TKxSVGElementControl::Loaded();
  // Loaded lays out FCurrent once streaming is done, but not for a control already being
  // destroyed.
  if (!IsBeing(this, TComponentStateItem::csDestroying)) UpdatePath();
}

void TKxSVGPath::Resize() {
  TKxSVGElementControl::Resize();
  // Fit and Stretch depend on the shape rectangle, so a new size lays the path out again.
  UpdatePath();
}

// Worked Stretch case: data bounds (10,20)-(30,25) in a 100 x 50 shape rectangle are moved by
// (-10,-20), then scaled by 100/20 = 5 and 50/5 = 10.
void TKxSVGPath::UpdatePath() {
  if (FData->IsEmpty()) {
    // Empty data leave FCurrent empty: Paint then draws only the design frame, and PointInObject
    // falls back to the rectangle.
    FCurrent->Clear();
    return;
  }
  const TRectF b = FData->GetBounds();
  const TRectF sr = GetShapeRect();
  switch (FWrapMode) {
    case Fmx::TPathWrapMode::Original:
      FCurrent->Assign(FData);
      break;
    case Fmx::TPathWrapMode::Fit: {
      TRectF fitted = b;
      KxFmxCommon::FitRect(fitted, sr, false);
      FCurrent->Assign(FData);
      FCurrent->FitToRect(fitted);
      break;
    }
    case Fmx::TPathWrapMode::Stretch:
      // An axis on which the data have no extent (a horizontal or vertical
      // line) is only moved, never divided by its zero extent.
      FCurrent->Assign(FData);
      FCurrent->Translate(-b.Left, -b.Top);
      FCurrent->Scale(b.Width() > 0 ? sr.Width() / b.Width() : 1, b.Height() > 0 ? sr.Height() / b.Height() : 1);
      break;
    case Fmx::TPathWrapMode::Tile:
      FCurrent->Assign(FData);
      FCurrent->Translate(-b.Left, -b.Top);
      break;
  }
}

int TKxSVGPath::TileCount(float Extent, float Tile) {
  // Examples: Extent 100 and Tile 30 give 3.33, so 3; Extent 45 and Tile 30 give 1.5, which rounds
  // to 2. A zero Tile gives infinity, clamped to 256, and 0/0 gives NaN, so 0.
  const double n = std::nearbyint(double(Extent) / double(Tile));
  return std::isnan(n) ? 0 : int(std::clamp(n, 0.0, double(kMaxTilesPerSide)));
}

void TKxSVGPath::FillAndStroke(Fmx::TCanvas* Canvas, const KxFmxCommon::TKxPathData& Path, float Opacity) {
  // A fill of kind None skips the fill pass; the stroke is always drawn.
  if (Canvas->GetFill()->GetKind() != Fmx::TBrushKind::None) Path.FillPath(Canvas, Opacity);
  Path.DrawPath(Canvas, Opacity);
}

void TKxSVGPath::Paint() {
  Fmx::TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  const float opacity = GetAbsoluteOpacity();
  if (!FCurrent->IsEmpty()) {
    canvas->SetFill(GetFill());
    canvas->SetStroke(GetStroke());
    if (FWrapMode == Fmx::TPathWrapMode::Fit || FWrapMode == Fmx::TPathWrapMode::Stretch) {
      FillAndStroke(canvas, *FCurrent, opacity);
    } else if (FWrapMode == Fmx::TPathWrapMode::Original || FWrapMode == Fmx::TPathWrapMode::Tile) {
      // The saved state is restored on every exit from this block, exceptions included, so the
      // clip set below never outlives the tiles.
      System::TObjectPtr<Fmx::TCanvasSaveState> state(canvas->SaveState());
      System::TScopeExit restore([&] { canvas->RestoreState(state.get()); });
      if (GetClipChildren()) canvas->IntersectClipRect(GetLocalRect());
      const TRectF b = FCurrent->GetBounds();
      if (FWrapMode == Fmx::TPathWrapMode::Original || !(b.Width() > 0) || !(b.Height() > 0)) {
        // Data without width or height make no row or column of tiles:
        // they are drawn once.
        FillAndStroke(canvas, *FCurrent, opacity);
      } else {
        const TRectF sr = GetShapeRect();
        // TileCount values are extra tiles: the loops are inclusive, so 100 wide with 30-wide
        // tiles gives columns 3 and four tiles, at x = 0, 30, 60 and 90 when sr.Left is 0. The
        // most drawn is 257 x 257.
        const int columns = TileCount(GetWidth(), b.Width()), rows = TileCount(GetHeight(), b.Height());
        KxFmxCommon::TKxPathData tile;
        for (int i = 0; i <= columns; ++i)
          for (int j = 0; j <= rows; ++j) {
            // Translate accumulates, so each tile starts again from FCurrent before being moved to
            // its own place.
            tile.Assign(FCurrent);
            tile.Translate(sr.Left + float(i) * (b.Width() + 2 * sr.Left),
                           sr.Top + float(j) * (b.Height() + 2 * sr.Top));
            FillAndStroke(canvas, tile, opacity);
          }
      }
    }
  }
  // At design time an unlocked control outlines its rectangle with a grey dashed frame, drawn half
  // a unit inside so it stays within the control.
  if (IsDesignedFreely(this)) {
    TRectF r = GetLocalRect();
    r.Inflate(-0.5f, -0.5f);
    canvas->DrawDashRect(r, 0, 0, opacity, 0xA0909090);
  }
}

bool TKxSVGPath::PointInObject(float X, float Y) {
  Fmx::TCanvas* canvas = GetCanvas();
  if (IsDesignedFreely(this) || !canvas || FCurrent->IsEmpty() || FWrapMode == Fmx::TPathWrapMode::Tile)
    return TKxSVGElementControl::PointInObject(X, Y);
  // The point arrives in absolute coordinates and is tested against the laid-out path, not against
  // Data.
  return canvas->PtInPath(AbsoluteToLocal(TPointF(X, Y)), FCurrent);
}

// ---------------------------------------------------------------------------
// TKxSVGText

TKxSVGText::TKxSVGText(System::TComponent* AOwner)
    : TKxSVGElementControl(AOwner), FSVGText(System::New<TSVGText>(nullptr)) {}

TKxSVGText::~TKxSVGText() { System::Free(FSVGText); }

// The control keeps its own text element; Value stays the caller's.
void TKxSVGText::SetSVGText(TSVGText* Value) { FSVGText->Assign(Value); }

void TKxSVGText::DeclarePublished(System::TPublished<TKxSVGText>& p) {
  PublishSVGID(p);
  p.Property(u"SVGText", &TKxSVGText::GetSVGText, &TKxSVGText::SetSVGText);
}

void TKxSVGText::Paint() {
  if (Fmx::TCanvas* canvas = GetCanvas()) FSVGText->Draw(TMatrix::Identity(), canvas, GetBoundsRect());
}

// ---------------------------------------------------------------------------
// What the element tree asks of the controls

namespace {

// Each hook checks the control's class: a control of another class yields null, false or no
// change, which tells the element tree that it did not take the data.
TKxPathData* PathData(System::TPersistent* Control) {
  auto* path = dynamic_cast<TKxSVGPath*>(Control);
  return path ? path->GetPathData() : nullptr;
}

void SetPathOriginal(TSVGControl* Control) {
  if (auto* path = dynamic_cast<TKxSVGPath*>(Control)) path->SetWrapMode(Fmx::TPathWrapMode::Original);
}

bool SetText(System::TPersistent* Control, TSVGText* Text) {
  auto* text = dynamic_cast<TKxSVGText*>(Control);
  if (!text) return false;
  text->SetSVGText(Text);
  return true;
}

bool SetPicture(System::TPersistent* Control, TSVGBitmap* Bitmap) {
  auto* image = dynamic_cast<TKxSVG_Image*>(Control);
  if (!image) return false;
  image->SetBitmap(Bitmap);
  return true;
}

void SetPictureMatrix(TSVGControl* Control, const TMatrix& M) {
  if (auto* image = dynamic_cast<TKxSVG_Image*>(Control)) image->SetSVGMatrix(M);
}

}  // namespace

// Indexed by element type: types not listed here keep whatever class the table already holds.
void FillControlTable() {
  using T = TSVGElementType;
  TSVGControlTypeClasses& table = SVGControlClasses();
  for (T t : {T::etDoc, T::etGroup, T::etUse, T::etSwitch, T::etSymbol, T::etMarker, T::etPattern})
    table[std::size_t(t)] = TKxSVGLayout::StaticClass();
  for (T t : {T::etCircle, T::etEllipse, T::etRectangle, T::etLine, T::etPolyline, T::etPolygon, T::etPath})
    table[std::size_t(t)] = TKxSVGPath::StaticClass();
  table[std::size_t(T::etText)] = TKxSVGText::StaticClass();
  table[std::size_t(T::etImage)] = TKxSVG_Image::StaticClass();
  TSVGControlHooks& hooks = SVGControlHooks();
  hooks.PathData = PathData;
  hooks.SetPathOriginal = SetPathOriginal;
  hooks.SetText = SetText;
  hooks.SetPicture = SetPicture;
  hooks.SetPictureMatrix = SetPictureMatrix;
}

// ---------------------------------------------------------------------------
// TKxSVGPanel

TKxSVGPanel::TKxSVGPanel(System::TComponent* AOwner) : Fmx::TLayout(AOwner) {
  SetClipChildren(true);
  SetSize(100, 100);
}

void TKxSVGPanel::BeforeDestruction() {
  // Destroying marks the panel csDestroying first, so the DoSVGChanged that
  // SetSVGDocument(nullptr) triggers returns without regenerating.
  Destroying();
  SetSVGDocument(nullptr);
  Fmx::TLayout::BeforeDestruction();
}

System::HRESULT TKxSVGPanel::QueryInterface(const System::TGUID& iid, void** obj) {
  if (iid == IID_ISVGViewer) {
    *obj = static_cast<ISVGViewer*>(this);
    return System::S_OK;
  }
  return Fmx::TLayout::QueryInterface(iid, obj);
}

void TKxSVGPanel::DeclarePublished(System::TPublished<TKxSVGPanel>& p) {
  p.Property(u"SVGDocument", &TKxSVGPanel::GetSVGDocument, &TKxSVGPanel::SetSVGDocument);
  // An empty root id is not written to a stream.
  p.Property(u"SVGRootID", &TKxSVGPanel::GetSVGRootID, &TKxSVGPanel::SetSVGRootID).Stored([](TKxSVGPanel* panel) {
    return !panel->GetSVGRootID().empty();
  });
  // Always stored, whatever its value.
  p.Property(u"ScaleOriginal", &TKxSVGPanel::GetScaleOriginal, &TKxSVGPanel::SetScaleOriginal);
  p.Property(u"WrapMode", &TKxSVGPanel::GetWrapMode, &TKxSVGPanel::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
}

void TKxSVGPanel::SetSVGDocument(TKxFmxSVGDocument* Value) {
  if (Value == FSVGDocument) return;
  SwitchViewerDocument(this, FSVGDocument, Value);
  FSVGDocument = Value;
  DoSVGChanged(FSVGDocument);
}

void TKxSVGPanel::SetSVGRootID(const String& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  DoSVGChanged(nullptr);
}

void TKxSVGPanel::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  DoSVGChanged(FSVGDocument);
}

void TKxSVGPanel::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  // Equality is checked against the unclamped value, so 200 set over a stored 100 regenerates
  // again with 100.
  FScaleOriginal = ClampScaleOriginal(Value);
  DoSVGChanged(FSVGDocument);
}

TSVGGraphicElement* TKxSVGPanel::GetSVGRoot() {
  return FindSVGRoot(FSVGDocument ? FSVGDocument->GetSVG() : nullptr, FSVGRootID);
}

void TKxSVGPanel::DoSVGChanged(System::TObject*) {
  // During loading Loaded regenerates once at the end; during destruction nothing is rebuilt.
  if (IsBeing(this, TComponentStateItem::csLoading) || IsBeing(this, TComponentStateItem::csDestroying)) return;
  GenerateControls();
}

void TKxSVGPanel::DoCallback(TSVGElement* Element, Fmx::TControl* Control) {
  if (FOnGenerateControl) FOnGenerateControl(this, Element, Control);
}

void TKxSVGPanel::GenerateControls() {
  // A request from inside a generation would free the controls the
  // element tree is filling: it waits for the running one to end.
  if (FGenerating) {
    FGenerationPending = true;
    return;
  }
  FGenerating = true;
  TSVGGenerationWatch watch(this);
  // A freed panel's fields must not be written, so the flags are reset only while the panel is
  // alive.
  System::TScopeExit done([&] {
    if (!watch.PanelFreed()) FGenerating = FGenerationPending = false;
  });
  // A request still pending after the last pass is dropped when the flags are reset at exit.
  for (int pass = 0; pass < kMaxGenerationPasses; ++pass) {
    FGenerationPending = false;
    Generate(watch);
    if (watch.PanelFreed()) return;
    if (!FGenerationPending) break;
  }
}

void TKxSVGPanel::Generate(TSVGGenerationWatch& Watch) {
  // Freeing a child may free other children (those it owns): the index
  // follows the list.
  for (int i = GetChildrenCount() - 1; i >= 0; i = std::min(i - 1, GetChildrenCount() - 1)) {
    Fmx::TFmxObject* child = GetChild(i);
    if (!System::IsPublishedProp(child, u"SVGID")) continue;
    RemoveObject(child);
    System::Free(child);
  }
  // Read after the old controls are gone (freeing them may change the
  // document).
  TSVGGraphicElement* root = GetSVGRoot();
  if (!root) return;
  // A document with no children gives no controls.
  if (auto* document = dynamic_cast<TSVGDocument*>(root); document && document->Count() == 0) return;
  // A zero, negative or NaN area fails this test, so nothing is generated.
  if (!(GetWidth() * GetHeight() > 0)) return;
  TRectF r(0, 0, GetWidth(), GetHeight());
  const TMatrix m = FitPanelRoot(root, r, FWrapMode, FScaleOriginal);
  TSVGControlElementEvent callback;
  if (FOnGenerateControl)
    callback = [&](TSVGElement* Element, TSVGControl* Control) {
      // The handler runs inside Watch.Call, so a handler that frees the control or the panel is
      // noticed, and the generation stops there.
      Watch.Call(Control, [&] { DoCallback(Element, Control); });
    };
  GeneratePanelControls(root, this, m, r, Watch, callback);
}

Fmx::TControl* TKxSVGPanel::FindControl(const String& SVGID) {
  auto search = [&](auto& self, Fmx::TFmxObject* Parent) -> Fmx::TControl* {
    for (int i = 0; i < Parent->GetChildrenCount(); ++i) {
      Fmx::TFmxObject* child = Parent->GetChild(i);
      auto* control = dynamic_cast<Fmx::TControl*>(child);
      const System::TPropInfo* id = System::GetPropInfo(child->ClassType(), u"SVGID");
      // Only a string-kind SVGID property counts; children are searched through whether or not
      // they match as controls.
      if (control && id && id->Kind == System::TTypeKind::tkString && id->GetStr(child) == SVGID) return control;
      if (Fmx::TControl* found = self(self, child)) return found;
    }
    return nullptr;
  };
  return search(search, this);
}

void TKxSVGPanel::ClearSVGDocument() {
  if (!FSVGDocument) return;
  FSVGDocument->GetViewers()->Remove(this);
  FSVGDocument = nullptr;
}

void TKxSVGPanel::Loaded() {
  Fmx::TLayout::Loaded();
  if (FSVGDocument) GenerateControls();
}

void TKxSVGPanel::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  Fmx::TLayout::Notification(AComponent, Operation);
  // Freeing the document component detaches it and regenerates, which with no root only frees the
  // generated children.
  if (Operation == System::TOperation::opRemove && AComponent == FSVGDocument) SetSVGDocument(nullptr);
}

void TKxSVGPanel::Resize() {
  Fmx::TLayout::Resize();
  // Without a root a resize changes nothing, so no generation is started.
  if (GetSVGRoot()) DoSVGChanged(FSVGDocument);
}

}  // namespace KxFmx
