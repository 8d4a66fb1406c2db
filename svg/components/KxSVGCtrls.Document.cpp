/*
 * Implements the document component: it owns the SVG document, the viewer list and the lines, and
 * wires their change events to its handlers during construction and AfterConstruction. Every
 * document change reaches Change, which tells the viewers from a snapshot. ViewerNotify, called by
 * the list on removal, strikes a leaving viewer out of every snapshot still being walked, and
 * Notification removes freed viewers from the list. The document itself is streamed whole as the
 * SVGX property.
 */
#include "svg/components/KxSVGCtrls.Document.h"

#include <algorithm>
#include <utility>

#include "common/KxCommon/FilerHelper.h"
#include "platform/rtl/System.Scopes.h"

namespace KX_SVG_NAMESPACE {

using System::TComponentStateItem;
using TViewerAction = System::Generics::TCollectionNotification;

TSVGGraphicElement* FindSVGRoot(TSVGDocument* Document, const System::String& RootID) {
  if (!Document || RootID.empty()) return Document;
  TSVGGraphicElement* element = nullptr;
  if (!Document->GetAllItems()->TryGetGraphicElement(RootID, element)) return nullptr;
  // Freeing an element tells of its leaving the tree while its id is still
  // entered.
  return element->GetElementState().Contains(TSVGElementStateFlag::esDestroying) ? nullptr : element;
}

TKxCustomSVGDocument::TKxCustomSVGDocument(System::TComponent* AOwner)
    : System::TComponent(AOwner), FViewers(System::New<TSVGViewerList>()), FLines(System::New<System::TStringList>()) {
  FViewers->SetOnNotify([this](System::TObject* Sender, ISVGViewer* const& Item, TViewerAction Action) {
    ViewerNotify(Sender, Item, Action);
  });
  FLines->SetOnChange([this](System::TObject* Sender) { LinesChange(Sender); });
}

void TKxCustomSVGDocument::AfterConstruction() {
  FSVG = CreateSVGDocument();
  FSVG->SetOptions(SVGDefaultComponentOptions());
  FSVG->SetOnChange([this](System::TObject* Sender) { SVGChange(Sender); });
  inherited::AfterConstruction();
}

// The handlers are unset first, so freeing the document, the list or the lines fires none of them
// on a half-destroyed component.
TKxCustomSVGDocument::~TKxCustomSVGDocument() {
  // The viewers heard of the end before (BeforeDestruction): the list is
  // freed without telling anyone.
  FViewers->SetOnNotify(nullptr);
  FLines->SetOnChange(nullptr);
  if (FSVG) FSVG->SetOnChange(nullptr);
  System::Free(FSVG);
  System::Free(FViewers);
  System::Free(FLines);
}

void TKxCustomSVGDocument::SetViewers(TSVGViewerList* Value) { FViewers->Assign(*Value); }

TSVGDocument* TKxCustomSVGDocument::CreateSVGDocument() { return System::New<TSVGDocument>(nullptr); }

void TKxCustomSVGDocument::Change() {
  if (FOnChanging) FOnChanging(this);
  // A viewer may leave the list (or free itself or another) while it hears
  // of the change: the ones gone are struck out (ViewerNotify). One that
  // joins meanwhile hears of the next change.
  TViewerWalk walk{{FViewers->begin(), FViewers->end()}, FWalk};
  {
    // Sets FWalk for the loop and restores the outer walk on exit, even when a viewer throws.
    System::TRestoreScope<TViewerWalk*> current(FWalk, &walk);
    for (std::size_t i = 0; i < walk.Pending.size(); ++i)
      if (ISVGViewer* viewer = std::exchange(walk.Pending[i], nullptr)) viewer->DoSVGChanged(this);
  }
  if (FOnChange) FOnChange(this);
}

void TKxCustomSVGDocument::SVGChange(System::TObject*) { Change(); }

void TKxCustomSVGDocument::LinesChange(System::TObject*) {
  FFilename.clear();
  FEmbedSVGAsBinary = false;
  LoadSVGFromStrings(FLines);
}

void TKxCustomSVGDocument::LoadSVGFromStrings(System::TStrings* Lines) {
  FSVG->Clear();
  if (Lines->Count() > 0) FSVG->LoadFromText(Lines->GetText());
}

void TKxCustomSVGDocument::SetFilename(const System::String& Value) {
  if (Value == FFilename) return;
  FFilename = Value;
  {
    // Silenced because LinesChange would empty FFilename, which was just set.
    System::TSilentScope silent(FLines);
    FLines->Clear();
  }
  FSVG->Clear();
  // While the component is loading, the load waits for Loaded, after all properties have been
  // read.
  if (!GetComponentState().Contains(TComponentStateItem::csLoading) && !FFilename.empty())
    FSVG->LoadFromFile(FFilename);
}

void TKxCustomSVGDocument::SetLines(System::TStrings* Value) { FLines->Assign(Value); }

void TKxCustomSVGDocument::Loaded() {
  inherited::Loaded();
  if (!FFilename.empty())
    FSVG->LoadFromFile(FFilename);
  else if (FEmbedSVGAsBinary && FSVG->GetOnLoaded())
    FSVG->GetOnLoaded()(FSVG);
}

void TKxCustomSVGDocument::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != System::TOperation::opRemove) return;
  // A component that is not a viewer gives null here and is ignored.
  if (auto* viewer = static_cast<ISVGViewer*>(System::Supports(AComponent, IID_ISVGViewer))) FViewers->Remove(viewer);
}

void TKxCustomSVGDocument::ViewerNotify(System::TObject*, ISVGViewer* const& Item, TViewerAction Action) {
  switch (Action) {
    case TViewerAction::cnAdded:
      // Registers so that this component hears when the added viewer is freed.
      FreeNotification(Item->GetComponent());
      break;
    case TViewerAction::cnExtracted:
    case TViewerAction::cnRemoved:
      // Every walk in progress, nested or outer, loses the viewer while its address is still
      // valid.
      for (TViewerWalk* walk = FWalk; walk; walk = walk->Outer)
        std::replace(walk->Pending.begin(), walk->Pending.end(), Item, static_cast<ISVGViewer*>(nullptr));
      RemoveFreeNotification(Item->GetComponent());
      break;
    default:
      break;
  }
}

void TKxCustomSVGDocument::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument stores SVGX only while embedding is on.
  Filer->DefineProperty(
      u"SVGX", [this](System::TReader* Reader) { ReadSVG(Reader); },
      [this](System::TWriter* Writer) { WriteSVG(Writer); }, FEmbedSVGAsBinary);
}

void TKxCustomSVGDocument::ReadSVG(System::TReader* Reader) { Kx::TReaderHelper::ReadPersistent(Reader, FSVG); }

void TKxCustomSVGDocument::WriteSVG(System::TWriter* Writer) { Kx::TWriterHelper::WritePersistent(Writer, FSVG); }

}  // namespace KX_SVG_NAMESPACE
