/*
 * Implements the VCL controls that stand for SVG elements, the panel that builds them, and the
 * unit's start-up. At initialization, the element tree's control table maps element kinds to these
 * classes. Four hooks let the tree fill a path, switch it to original wrapping, copy text or set a
 * picture; each hook answers false or null for controls of other classes. The panel registers as a
 * viewer of a document component. Property changes, document changes and resizes reach
 * DoSVGChanged, which, outside loading and destruction, runs GenerateControls; Loaded runs
 * GenerateControls once directly. GenerateControls frees the children carrying SVGID and builds
 * new ones from the root fitted into the client area.
 */
#include "components/vcl/KxSVGCtrls.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/System.Scopes.h"
#include "platform/win/Winapi.Messages.h"
#include "svg/components/KxSVGCtrls.Panel.Internal.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.h"

namespace KxVcl {

void TKxSVGLayout::DeclarePublished(System::TPublished<TKxSVGLayout>& p) {
  p.Property(u"SVGID", &TKxSVGLayout::GetSVGID, &TKxSVGLayout::SetSVGID);
}

TKxSVGPath::TKxSVGPath(System::TComponent* AOwner) : Kx::TKxGPPathShape(AOwner) {
  // Generated paths stretch over their bounds until SetPathOriginal switches one to its original
  // coordinates.
  SetWrapMode(Kx::TKxPathWrapMode::pwStretch);
}

void TKxSVGPath::DeclarePublished(System::TPublished<TKxSVGPath>& p) {
  p.Property(u"SVGID", &TKxSVGPath::GetSVGID, &TKxSVGPath::SetSVGID);
}

// The text element is created with a null argument and freed in the destructor.
TKxSVGText::TKxSVGText(System::TComponent* AOwner) : Kx::TKxGPShape(AOwner), FSVGText(System::New<TSVGText>(nullptr)) {}

TKxSVGText::~TKxSVGText() { System::Free(FSVGText); }

void TKxSVGText::SetSVGText(TSVGText* Value) { FSVGText->Assign(Value); }

void TKxSVGText::Paint(Kx::TKxGPCanvas* G, const System::TMatrix& M, float) {
  const System::TRect r = GetBoundsRect();
  FSVGText->Draw(M, G, System::TRectF(float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)));
}

void TKxSVGText::DeclarePublished(System::TPublished<TKxSVGText>& p) {
  p.Property(u"SVGID", &TKxSVGText::GetSVGID, &TKxSVGText::SetSVGID);
  p.Property(u"SVGText", &TKxSVGText::GetSVGText, &TKxSVGText::SetSVGText);
  PublishShape(p, false);
}

void TKxSVG_Image::DeclarePublished(System::TPublished<TKxSVG_Image>& p) {
  p.Property(u"SVGID", &TKxSVG_Image::GetSVGID, &TKxSVG_Image::SetSVGID);
}

// ---------------------------------------------------------------------------
// What the element tree asks of the controls

namespace {

// Null tells the caller the control has no path to fill.
TKxPathData* PathData(System::TPersistent* Control) {
  auto* path = dynamic_cast<TKxSVGPath*>(Control);
  return path ? path->GetData() : nullptr;
}

void SetPathOriginal(TSVGControl* Control) {
  if (auto* path = dynamic_cast<TKxSVGPath*>(Control)) path->SetWrapMode(Kx::TKxPathWrapMode::pwOriginal);
}

// False tells the caller the control is not a text control. Child clipping is switched off before
// the text is copied in.
bool SetText(System::TPersistent* Control, TSVGText* Text) {
  auto* text = dynamic_cast<TKxSVGText*>(Control);
  if (!text) return false;
  text->SetClipChildren(false);
  text->GetSVGText()->Assign(Text);
  return true;
}

// Through PNG, so that alpha survives.
bool SetPicture(System::TPersistent* Control, TSVGBitmap* Bitmap) {
  auto* image = dynamic_cast<TKxSVG_Image*>(Control);
  if (!image) return false;
  // Searches the GDI+ encoder list for PNG by format id; without one the image cannot be placed
  // and an ESVGException is raised.
  const Kx::TKxGPImageCodecInfos& encoders = Kx::TKxGPImage::GetEncoders();
  const auto png = std::find_if(encoders.begin(), encoders.end(),
                                [](const Kx::TKxGPImageCodecInfo& c) { return c.FormatID == Kx::ImageFormatPNG; });
  if (png == encoders.end()) throw ESVGException(u"No PNG encoder");
  System::TMemoryStream stream;
  // The bitmap is encoded to PNG in memory, rewound and read back as a VCL bitmap; that temporary
  // bitmap is freed on return, after SetGraphic.
  Bitmap->SaveToStream(&stream, png->Clsid);
  stream.SetPosition(0);
  System::TObjectPtr<Vcl::TBitmap> picture(System::New<Vcl::TBitmap>());
  picture->LoadFromStream(&stream);
  image->GetPicture()->SetGraphic(picture.get());
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKxSVGPanel

TKxSVGPanel::TKxSVGPanel(System::TComponent* AOwner) : Vcl::TPanel(AOwner) { SetBounds(GetLeft(), GetTop(), 100, 100); }

void TKxSVGPanel::BeforeDestruction() {
  // Destroying sets csDestroying first, so the DoSVGChanged reached through
  // SetSVGDocument(nullptr) returns without regenerating.
  Destroying();
  SetSVGDocument(nullptr);
  Vcl::TPanel::BeforeDestruction();
}

System::HRESULT TKxSVGPanel::QueryInterface(const System::TGUID& iid, void** obj) {
  // The panel answers ISVGViewer itself; because _AddRef and _Release return -1, no reference
  // count is kept for it.
  if (iid == IID_ISVGViewer) {
    *obj = static_cast<ISVGViewer*>(this);
    return System::S_OK;
  }
  return Vcl::TPanel::QueryInterface(iid, obj);
}

void TKxSVGPanel::DeclarePublished(System::TPublished<TKxSVGPanel>& p) {
  p.Property(u"SVGDocument", &TKxSVGPanel::GetSVGDocument, &TKxSVGPanel::SetSVGDocument);
  // SVGRootID is stored only when non-empty and ScaleOriginal only when not 1, the values a new
  // panel starts with.
  p.Property(u"SVGRootID", &TKxSVGPanel::GetSVGRootID, &TKxSVGPanel::SetSVGRootID).Stored([](TKxSVGPanel* panel) {
    return !panel->GetSVGRootID().empty();
  });
  p.Property(u"WrapMode", &TKxSVGPanel::GetWrapMode, &TKxSVGPanel::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
  p.Property(u"ScaleOriginal", &TKxSVGPanel::GetScaleOriginal, &TKxSVGPanel::SetScaleOriginal)
      .Stored([](TKxSVGPanel* panel) { return panel->GetScaleOriginal() != 1; });
}

namespace {

bool IsBeing(const System::TComponent* Component, System::TComponentStateItem State) {
  return Component->GetComponentState().Contains(State);
}

bool HasSVGID(const System::TObject* Object) {
  // A control counts as generated when its class publishes a string SVGID, so an application class
  // publishing one is freed and found like the unit's own.
  const System::TPropInfo* prop = System::GetPropInfo(Object->ClassType(), u"SVGID");
  return prop && prop->Kind == System::TTypeKind::tkString;
}

}  // namespace

void TKxSVGPanel::SetSVGDocument(TKxCustomSVGDocument* Value) {
  if (Value == FSVGDocument) return;
  // The viewer registration moves before FSVGDocument changes, and regeneration then reads the new
  // document.
  SwitchViewerDocument(this, FSVGDocument, Value);
  FSVGDocument = Value;
  DoSVGChanged(FSVGDocument);
}

void TKxSVGPanel::SetSVGRootID(const System::String& Value) {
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
  // The test compares the unclamped value: setting 500 twice stores 100 each time and regenerates
  // both times.
  if (Value == FScaleOriginal) return;
  FScaleOriginal = ClampScaleOriginal(Value);
  DoSVGChanged(FSVGDocument);
}

TSVGGraphicElement* TKxSVGPanel::GetSVGRoot() {
  return FindSVGRoot(FSVGDocument ? FSVGDocument->GetSVG() : nullptr, FSVGRootID);
}

void TKxSVGPanel::DoSVGChanged(System::TObject*) {
  // During loading, Loaded regenerates once at the end; during destruction nothing is regenerated.
  if (IsBeing(this, System::TComponentStateItem::csLoading) || IsBeing(this, System::TComponentStateItem::csDestroying))
    return;
  GenerateControls();
}

void TKxSVGPanel::DoCallback(TSVGElement* Element, Vcl::TControl* Control) {
  if (FOnGenerateControl) FOnGenerateControl(this, Element, Control);
}

void TKxSVGPanel::GenerateControls() {
  // The watch notices when a handler frees the panel or the control it was handed.
  TSVGGenerationWatch watch(this);
  Perform(Winapi::WM_SETREDRAW, 0, 0);
  // Redrawing comes back on at scope exit, including after an exception, unless the panel was
  // freed.
  System::TScopeExit redraw([&] {
    if (!watch.PanelFreed()) Perform(Winapi::WM_SETREDRAW, 1, 0);
  });
  // Freeing one child may free others, so each step clamps i to the current count minus one. For
  // example, with 5 children, if freeing index 4 also frees index 3, the next i is min(3, 2) = 2.
  for (int i = GetControlCount() - 1; i >= 0; i = std::min(i - 1, GetControlCount() - 1)) {
    Vcl::TControl* control = GetControl(i);
    if (HasSVGID(control)) System::Free(control);
  }
  // Read after the old controls are gone (freeing them may change the
  // document).
  if (TSVGGraphicElement* root = GetSVGRoot()) {
    const System::TRect client = GetClientRect();
    System::TRectF r(float(client.Left), float(client.Top), float(client.Right), float(client.Bottom));
    // m maps document coordinates into r according to the wrap mode and ScaleOriginal.
    const System::TMatrix m = FitPanelRoot(root, r, FWrapMode, FScaleOriginal);
    TSVGControlElementEvent callback;
    // The callback exists only when there is a handler, and it runs through the watch so that a
    // freed control or panel stops generation.
    if (FOnGenerateControl)
      callback = [&](TSVGElement* Element, Vcl::TControl* Control) {
        watch.Call(Control, [&] { DoCallback(Element, Control); });
      };
    // On false the repaint below is skipped; the scope exit still restores redrawing if the panel
    // lives.
    if (!GeneratePanelControls(root, this, m, r, watch, callback)) return;
  }
  // Redrawing is restored before the repaint, so the repaint is not suppressed.
  redraw.End();
  if (GetParent())
    GetParent()->Repaint();
  else
    Repaint();
}

Vcl::TControl* TKxSVGPanel::FindControl(const System::String& SVGID) {
  // The lambda recurses by receiving itself as self. It walks ownership, not parenting: the
  // components Owner owns, then the ones they own.
  auto search = [&](auto& self, System::TComponent* Owner) -> Vcl::TControl* {
    for (int i = 0; i < Owner->GetComponentCount(); ++i) {
      System::TComponent* component = Owner->GetComponent(i);
      auto* control = dynamic_cast<Vcl::TControl*>(component);
      // HasSVGID is checked first, so GetPropInfo here does not return null.
      if (control && HasSVGID(control) && System::GetPropInfo(control->ClassType(), u"SVGID")->GetStr(control) == SVGID)
        return control;
      if (Vcl::TControl* found = self(self, component)) return found;
    }
    return nullptr;
  };
  return search(search, this);
}

void TKxSVGPanel::ClearSVGDocument() {
  if (!FSVGDocument) return;
  // The generated controls stay, because neither SwitchViewerDocument nor DoSVGChanged runs.
  FSVGDocument->GetViewers()->Remove(this);
  FSVGDocument = nullptr;
}

void TKxSVGPanel::Loaded() {
  Vcl::TPanel::Loaded();
  // Regeneration was suppressed while csLoading was set, so the loaded panel builds its controls
  // once here.
  if (FSVGDocument) GenerateControls();
}

void TKxSVGPanel::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  Vcl::TPanel::Notification(AComponent, Operation);
  // Losing the document component goes through SetSVGDocument, whose regeneration finds no root
  // and only frees the generated controls.
  if (Operation == System::TOperation::opRemove && AComponent == FSVGDocument) SetSVGDocument(nullptr);
}

void TKxSVGPanel::Resize() {
  Vcl::TPanel::Resize();
  // Without a root, a resize leaves the controls as they are.
  if (GetSVGRoot()) DoSVGChanged(FSVGDocument);
}

// ---------------------------------------------------------------------------
// Unit initialization

namespace {

// The component classes this unit declares (their unit name is the unit's).
const std::vector<System::TComponentClass>& KxSVGCtrlsClasses() {
  // The list is built once, on the first call.
  static const std::vector<System::TComponentClass> classes{
      TKxSVGDocument::StaticClass(), TKxSVGText::StaticClass(),        TKxSVGPath::StaticClass(),
      TKxSVG_Image::StaticClass(),   TKxSVGLayout::StaticClass(),      TKxSVGPanel::StaticClass(),
      TKxSVGImage::StaticClass(),    TKxSVGThreadImage::StaticClass(), TKxSVGScreen::StaticClass()};
  return classes;
}

}  // namespace

void InitializeKxSVGCtrls() {
  // Whatever streams these components creates them by class name. A
  // process that holds both builds has the FMX build's panel and element
  // controls under the same names, and component streams know one class
  // per name: each class joins unless its name is taken.
  for (System::TComponentClass cls : KxSVGCtrlsClasses()) {
    if (!System::GetClass(cls->Name)) System::RegisterClass(cls);
    // The unit name is set for every class, including those whose name was already taken.
    System::RegisterUnitName(cls, u"KxSVGCtrls");
  }
  using T = TSVGElementType;
  // The table is indexed by the numeric value of the element type; kinds not set here keep their
  // entries.
  TSVGControlTypeClasses& table = SVGControlClasses();
  for (T t : {T::etDoc, T::etGroup, T::etUse, T::etSwitch, T::etMarker, T::etSymbol, T::etPattern})
    table[std::size_t(t)] = TKxSVGLayout::StaticClass();
  table[std::size_t(T::etImage)] = TKxSVG_Image::StaticClass();
  for (T t : {T::etCircle, T::etEllipse, T::etRectangle, T::etLine, T::etPolyline, T::etPolygon, T::etPath})
    table[std::size_t(t)] = TKxSVGPath::StaticClass();
  table[std::size_t(T::etText)] = TKxSVGText::StaticClass();
  TSVGControlHooks& hooks = SVGControlHooks();
  hooks.PathData = PathData;
  hooks.SetPathOriginal = SetPathOriginal;
  hooks.SetText = SetText;
  hooks.SetPicture = SetPicture;
}

void FinalizeKxSVGCtrls() {
  // Only the unit names are cleared; the class registrations, the table and the hooks stay as
  // initialization set them.
  for (System::TComponentClass cls : KxSVGCtrlsClasses()) System::RegisterUnitName(cls, u"");
}

}  // namespace KxVcl
