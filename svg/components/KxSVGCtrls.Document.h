// The body of the document component, shared by both builds: a non-visual
// component that holds one SVG document and shares it with the controls that
// show it (its viewers). Each build's component class derives from it and
// publishes its properties through PublishDocument.
//
// Sources. The document comes from one of three sources at a time:
//   - Filename: setting it clears Lines and loads the file at once, or, while
//     the component is read from a component stream, in Loaded;
//   - Lines: every change of the lines empties Filename, switches embedding
//     off and reloads the document from the text at once (also while it is
//     being read). The lines are text already decoded: an encoding that their
//     XML declaration names is ignored;
//   - "SVGX": while EmbedSVGAsBinary is set, neither Filename nor Lines is
//     stored; the document itself is, as the defined property "SVGX".
// The published properties are read in declaration order, so the settings
// declared after Lines (Options, PreferredLanguage) are not yet in force
// while streamed lines are parsed.
//
// Change chain. Every change of the document outside an update batch runs
// Change: OnChanging, each viewer's DoSVGChanged in list order (Sender: this
// component), OnChange. The document tells of a removed element once it is
// freed, so a viewer that looks its root up then no longer finds it. A viewer that leaves the list (or is freed) while
// the others hear of a change is not told afterwards.
//
// Lifetime. Viewers and the component hear of each other's end through free
// notification: a freed viewer leaves Viewers; a freed component tells every
// viewer first (they drop their reference and, seeing csDestroying, leave
// the list alone), then frees the document, the list and the lines.
#pragma once

#include <vector>

#include "common/KxCommon/KxGenerics.Collections.h"
#include "platform/rtl/System.Classes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/types/KxSVGTypes.Viewers.h"

namespace KX_SVG_NAMESPACE {

// The element that a viewer of Document shows for RootID: the document
// itself without an id; else the graphic element of that id in the
// document's id table, unless it is being freed; null otherwise, and
// without a document. An element stays in the table until it is freed (or
// renamed), so the answer is only good until the document next changes:
// viewers ask again whenever they use their root and keep no element
// between calls.
KX_SVG_API TSVGGraphicElement* FindSVGRoot(TSVGDocument* Document, const System::String& RootID);

using TSVGViewerList = Kx::TKxAssignList<ISVGViewer*>;

class KX_SVG_API TKxCustomSVGDocument : public System::TComponent {
  KX_CLASS_REF(TKxCustomSVGDocument, System::TComponent, System::TComponentClassRef)
public:
  explicit TKxCustomSVGDocument(System::TComponent* AOwner);
  // Makes the document (CreateSVGDocument, which a descendant may
  // override) with the build's component options, then joins the owner: the
  // document and the forwarded settings and events are there from then on,
  // not yet in a descendant's constructor.
  void AfterConstruction() override;
  ~TKxCustomSVGDocument() override;

  TSVGDocument* GetSVG() const { return FSVG; }
  TSVGViewerList* GetViewers() const { return FViewers; }
  // Copies Value's viewers (Assign).
  void SetViewers(TSVGViewerList* Value);

  const System::String& GetFilename() const { return FFilename; }
  // Nothing when equal. Else stores it, clears Lines (without reloading from
  // them) and the document, and, unless the component is being loaded,
  // loads the file; load errors propagate.
  void SetFilename(const System::String& Value);
  System::TStrings* GetLines() const { return FLines; }
  // Lines.Assign(Value), which reloads the document.
  void SetLines(System::TStrings* Value);
  bool GetEmbedSVGAsBinary() const { return FEmbedSVGAsBinary; }
  void SetEmbedSVGAsBinary(bool Value) { FEmbedSVGAsBinary = Value; }

  // Clears the document; then, when Lines holds a line, parses their text
  // into it. Parse errors propagate, leaving the document cleared or partly
  // loaded.
  void LoadSVGFromStrings(System::TStrings* Lines);

  // The document's settings.
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FSVG->GetDefaultAspectRatio(); }
  void SetDefaultAspectRatio(TSVGPreserveAspectRatio* Value) { FSVG->SetDefaultAspectRatio(Value); }
  TSVGColorInterpolation GetDefaultColorInterpolation() const { return FSVG->GetDefaultColorInterpolation(); }
  void SetDefaultColorInterpolation(TSVGColorInterpolation Value) { FSVG->SetDefaultColorInterpolation(Value); }
  TSVGColorRendering GetDefaultColorRendering() const { return FSVG->GetDefaultColorRendering(); }
  void SetDefaultColorRendering(TSVGColorRendering Value) { FSVG->SetDefaultColorRendering(Value); }
  TSVGShapeRendering GetDefaultShapeRendering() const { return FSVG->GetDefaultShapeRendering(); }
  void SetDefaultShapeRendering(TSVGShapeRendering Value) { FSVG->SetDefaultShapeRendering(Value); }
  TSVGTextRendering GetDefaultTextRendering() const { return FSVG->GetDefaultTextRendering(); }
  void SetDefaultTextRendering(TSVGTextRendering Value) { FSVG->SetDefaultTextRendering(Value); }
  int32_t GetDPI() const { return FSVG->GetDPI(); }
  void SetDPI(int32_t Value) { FSVG->SetDPI(Value); }
  TSVGOptions GetOptions() const { return FSVG->GetOptions(); }
  void SetOptions(TSVGOptions Value) { FSVG->SetOptions(Value); }
  System::String GetPreferredLanguage() const { return FSVG->GetPreferredLanguage(); }
  void SetPreferredLanguage(const System::String& Value) { FSVG->SetPreferredLanguage(Value); }

  // Own events.
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const System::TNotifyEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(System::TNotifyEvent Value) { FOnChanging = std::move(Value); }
  // The document's events, kept in the document, which fires them itself.
  const TSVGDrawingModificationEvent& GetOnDisableAppearance() const { return FSVG->GetOnDisableAppearance(); }
  void SetOnDisableAppearance(TSVGDrawingModificationEvent V) { FSVG->SetOnDisableAppearance(std::move(V)); }
  const TSVGDrawingQEvent& GetOnDrawing() const { return FSVG->GetOnDrawing(); }
  void SetOnDrawing(TSVGDrawingQEvent V) { FSVG->SetOnDrawing(std::move(V)); }
  const TSVGDrawingEvent& GetOnDrawn() const { return FSVG->GetOnDrawn(); }
  void SetOnDrawn(TSVGDrawingEvent V) { FSVG->SetOnDrawn(std::move(V)); }
  const System::TNotifyEvent& GetOnLoading() const { return FSVG->GetOnLoading(); }
  void SetOnLoading(System::TNotifyEvent V) { FSVG->SetOnLoading(std::move(V)); }
  const System::TNotifyEvent& GetOnLoaded() const { return FSVG->GetOnLoaded(); }
  void SetOnLoaded(System::TNotifyEvent V) { FSVG->SetOnLoaded(std::move(V)); }
  const TSVGGraphicElementFoundEvent& GetOnElementFound() const { return FSVG->GetOnElementFound(); }
  void SetOnElementFound(TSVGGraphicElementFoundEvent V) { FSVG->SetOnElementFound(std::move(V)); }
  const TSVGParserNodeEvent& GetOnParsingNode() const { return FSVG->GetOnParsingNode(); }
  void SetOnParsingNode(TSVGParserNodeEvent V) { FSVG->SetOnParsingNode(std::move(V)); }
  const TSVGElementEvent& GetOnParsedNode() const { return FSVG->GetOnParsedNode(); }
  void SetOnParsedNode(TSVGElementEvent V) { FSVG->SetOnParsedNode(std::move(V)); }
  const TSVGSavingElementEvent& GetOnSavingElement() const { return FSVG->GetOnSavingElement(); }
  void SetOnSavingElement(TSVGSavingElementEvent V) { FSVG->SetOnSavingElement(std::move(V)); }
  const TSVGSaveElementEvent& GetOnSavedElement() const { return FSVG->GetOnSavedElement(); }
  void SetOnSavedElement(TSVGSaveElementEvent V) { FSVG->SetOnSavedElement(std::move(V)); }
  const TSVGStyleEvent& GetOnAddStyle() const { return FSVG->GetOnAddStyle(); }
  void SetOnAddStyle(TSVGStyleEvent V) { FSVG->SetOnAddStyle(std::move(V)); }
  const TSVGStyleEvent& GetOnRemoveStyle() const { return FSVG->GetOnRemoveStyle(); }
  void SetOnRemoveStyle(TSVGStyleEvent V) { FSVG->SetOnRemoveStyle(std::move(V)); }

  // The stored rule of Filename and Lines.
  bool IsNotEmbed() const { return !FEmbedSVGAsBinary; }

  // Inherited; then the named file is loaded, or, for an embedded document,
  // the document's OnLoaded fires with the document as Sender.
  void Loaded() override;

  // The published properties in declaration order, for a build's component
  // class T: the four rendering defaults only where the build has them.
  template <class T>
  static void PublishDocument(System::TPublished<T>& p, bool RenderingDefaults);

protected:
  // OnChanging, each viewer, OnChange.
  virtual void Change();
  // Filename emptied, embedding off, the document reloaded from the lines.
  virtual void LinesChange(System::TObject* Sender);
  // A new document without owner.
  virtual TSVGDocument* CreateSVGDocument();
  // An added viewer and the component hear of each other's end; a removed
  // or extracted one no longer.
  virtual void ViewerNotify(System::TObject* Sender, ISVGViewer* const& Item,
                            System::Generics::TCollectionNotification Action);
  void DefineProperties(System::TFiler* Filer) override;
  // A freed viewer leaves Viewers.
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;

private:
  // The viewers that a running Change is still to tell (innermost first,
  // each linked to the one it runs inside): a viewer that leaves the list
  // meanwhile is struck out of every one while it still lives, so no walk
  // ever compares the address of a freed viewer.
  struct TViewerWalk {
    std::vector<ISVGViewer*> Pending;
    TViewerWalk* Outer;
  };

  void SVGChange(System::TObject* Sender);
  void ReadSVG(System::TReader* Reader);
  void WriteSVG(System::TWriter* Writer);

  TSVGDocument* FSVG = nullptr;  // owned
  System::String FFilename;
  System::TNotifyEvent FOnChange;
  TSVGViewerList* FViewers;     // owned
  System::TStringList* FLines;  // owned
  System::TNotifyEvent FOnChanging;
  bool FEmbedSVGAsBinary = false;
  TViewerWalk* FWalk = nullptr;
};

template <class T>
void TKxCustomSVGDocument::PublishDocument(System::TPublished<T>& p, bool RenderingDefaults) {
  using D = TKxCustomSVGDocument;
  p.Property(u"DefaultAspectRatio", &D::GetDefaultAspectRatio, &D::SetDefaultAspectRatio);
  if (RenderingDefaults) {
    p.Property(u"DefaultColorInterpolation", &D::GetDefaultColorInterpolation, &D::SetDefaultColorInterpolation)
        .Default(TSVGColorInterpolation::sciSRGB);
    p.Property(u"DefaultColorRendering", &D::GetDefaultColorRendering, &D::SetDefaultColorRendering)
        .Default(TSVGColorRendering::clrnAuto);
    p.Property(u"DefaultShapeRendering", &D::GetDefaultShapeRendering, &D::SetDefaultShapeRendering)
        .Default(TSVGShapeRendering::srnGeometricPrecision);
    p.Property(u"DefaultTextRendering", &D::GetDefaultTextRendering, &D::SetDefaultTextRendering)
        .Default(TSVGTextRendering::txrnAuto);
  }
  p.Property(u"DPI", &D::GetDPI, &D::SetDPI).Default(SVGDefaultDPI);
  p.Property(u"EmbedSVGAsBinary", &D::GetEmbedSVGAsBinary, &D::SetEmbedSVGAsBinary).Default(false);
  // An empty name is the default, never stored.
  p.Property(u"Filename", &D::GetFilename, &D::SetFilename).Stored([](T* d) {
    return d->IsNotEmbed() && !d->GetFilename().empty();
  });
  p.Property(u"Lines", &D::GetLines, &D::SetLines).Stored([](T* d) { return d->IsNotEmbed(); });
  p.Property(u"Options", &D::GetOptions, &D::SetOptions).Default(SVGDefaultComponentOptions());
  p.Property(u"PreferredLanguage", &D::GetPreferredLanguage, &D::SetPreferredLanguage);
}

}  // namespace KX_SVG_NAMESPACE
