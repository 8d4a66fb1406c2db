// Section of KxSVG.h: the document, root of a tree and owner of what its
// elements share: the id table, the style rules, the gradient, marker and
// pattern lists, the options, resolution and unit factors, the number
// format, the events, and the batching of changes.
#pragma once

#include <functional>
#include <vector>

#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KX_SVG_NAMESPACE {

class TSVGCustomGradient;
class TSVGMarker;
class TSVGPattern;

// A document's elements by id. It never owns them.
class KX_SVG_API TSVGElementTable : public Kx::TKxStringObjectHashTable<TSVGElement> {
  KX_CLASS(TSVGElementTable, Kx::TKxStringObjectHashTable<TSVGElement>)
public:
  using inherited::inherited;
  // The graphic element under Key. False when the key is absent and also
  // when it names an element that is not a graphic element (metadata,
  // script, placeholders), which can never be a reference target.
  bool TryGetGraphicElement(const System::String& Key, TSVGGraphicElement*& Element) const;

private:
  friend class TSVGElement;
  using inherited::TryAdd;
  using inherited::TryAddQuiet;
};

// A document's style rules by selector. The rules belong to the document
// that the table serves: a rule that leaves the table by removal, by a
// replaced value or by clearing is freed, also inside an update batch (where
// the handlers hear nothing), once the batch is over and the table no longer
// holds it; an extracted rule is handed to the caller. The table frees the
// rules it still holds when it goes.
class KX_SVG_API TSVGStyleTable : public Kx::TKxStringObjectHashTable<TSVGStyle> {
  KX_CLASS(TSVGStyleTable, Kx::TKxStringObjectHashTable<TSVGStyle>)
public:
  using inherited::inherited;
  ~TSVGStyleTable() override;

  void BeginUpdate() override;
  void EndUpdate() override;
  // As one batch, so a rule that comes back with the new content stays.
  void Assign(System::TPersistent* Source) override;

protected:
  void ValueNotify(TSVGStyle* const& Value, System::Generics::TCollectionNotification Action) override;

private:
  // Frees the dropped rules that the table no longer holds.
  void FreeDropped();

  std::vector<TSVGStyle*> FDropped;
  int FBatch = 0;
};

// Events of the document (Sender first).
using TSVGParserNodeEvent = std::function<void(System::TObject* Sender, const Xml::IXMLNodePtr& Node)>;
using TSVGElementEvent = std::function<void(System::TObject* Sender, TSVGElement* Element)>;
using TSVGStyleEvent = std::function<void(System::TObject* Sender, TSVGStyle* aStyle)>;
using TSVGSavingElementEvent =
    std::function<void(System::TObject* Sender, TSVGElement* Element, const Xml::IXMLNodePtr& Node, bool& DoSave)>;
using TSVGSaveElementEvent =
    std::function<void(System::TObject* Sender, TSVGElement* Element, const Xml::IXMLNodePtr& Node)>;
using TSVGGraphicElementFoundEvent = std::function<void(System::TObject* Sender, TSVGGraphicElement*& Element)>;
using TSVGShouldDrawQEvent = std::function<void(System::TObject* Sender, bool& DoDraw)>;
using TSVGDrawingQEvent = std::function<void(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas,
                                             System::TRectF aRect, bool& DoDraw)>;
using TSVGDrawingEvent =
    std::function<void(System::TObject* Sender, System::TMatrix Matrix, TSVGCanvas* Canvas, System::TRectF aRect)>;
using TSVGDrawingModificationEvent = std::function<void(System::TObject* Sender, System::TMatrix& aMatrix,
                                                        TSVGCanvas* Canvas, System::TRectF& aRect, bool& DoDefault)>;

// ---------------------------------------------------------------------------
// Preferred user-interface languages

// The user's preferred languages, best first, as language tags ("en-US").
using TSVGLanguagesProvider = std::function<std::vector<System::String>()>;

// The preferred languages of the environment: LANGUAGE (a ':' list), else
// the first of LC_ALL, LC_MESSAGES and LANG that is set; "en_US.UTF-8"
// gives "en-US"; the C and POSIX locales name no language. GetEnv reads a
// variable (null when unset).
KX_SVG_API std::vector<System::String> SVGLanguagesFromEnvironment(
    const std::function<const char*(const char*)>& GetEnv);
// The preferred languages through the current provider (the process
// environment unless replaced).
KX_SVG_API std::vector<System::String> SVGPreferredUILanguages();
// Replaces the provider (null restores the environment) and returns the
// previous one; tests put a fixed list in place.
KX_SVG_API TSVGLanguagesProvider SetSVGPreferredUILanguagesProvider(TSVGLanguagesProvider Provider);

// ---------------------------------------------------------------------------
// TSVGDocument

// The number format of a new document.
inline constexpr char16_t SVGDefaultFormatStr[] = u"0.###";
// The resolution of a new document, and the least one it takes.
inline constexpr int32_t SVGDefaultDPI = 96;
inline constexpr int32_t SVGMinimumDPI = 10;
// The font size the em and ex factors use while a document has no font.
inline constexpr float SVGDefaultFontSize = 11;
// A number format whose result does not read back as a number.
inline constexpr char16_t SInvalidFormatStr[] = u"Invalid number format: %s";

class KX_SVG_API TSVGDocument : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGDocument, TSVGCustomViewBox, TSVGElementType::etDoc)
public:
  // A document is normally made without owner; a nested svg element is a
  // document owned by the enclosing one.
  explicit TSVGDocument(TSVGDocument* AOwner);
  ~TSVGDocument() override;
  // The element's construction (an owned document takes an automatic id),
  // then the defaults: 100 x 100 with the viewBox (0, 0, 100, 100), the
  // preferred languages of the user.
  void AfterConstruction() override;
  // The element's (children freed while the document stays silent), then
  // every element still registered forgets this document, and the style
  // rules are freed. A document with no living document above it empties
  // its id table before the tree goes (the elements outside the tree forget
  // it first), so freeing the tree touches neither the table nor the
  // document's notifications.
  void BeforeDestruction() override;

  // The document's own published settings (after the element's).
  static void DeclarePublished(System::TPublished<TSVGDocument>& p);

  // --- Overrides ----------------------------------------------------------
  using TSVGCustomViewBox::DoShouldDraw;
  using TSVGCustomViewBox::Draw;
  using TSVGCustomViewBox::GetViewMatrix;
  TSVGUnitFactors GetUnitFactors() override;
  bool IsCompactXML() override;
  TSVGOptions GetOptions() override;
  void AssignProperties(System::TPersistent* Source) override;
  TSVGElement* Clone(TSVGDocument* aOwner) override;
  TSVGElementTypes ChildSVGTypes() const override;
  void Clear() override;
  System::TMatrix GetViewMatrix(const System::TMatrix& OldTransformation, const System::TRectF& aRect) override;
  void Draw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The inherited change (an owned document forwards it), then OnChange
  // unless updating or being destroyed.
  void Change(TSVGElement* Sender) override;
  // The own list's notifications get the element's handling first; every
  // notification then fires the element events (not while updating or
  // being destroyed) and a change.
  void ElementNotification(System::TObject* Sender, TSVGElement* Item, TSVGElementNotification Action) override;
  // An svg node only: cleared, then the whole load with the loading events,
  // the rules applied at the end (also after a failure, OnLoaded fires).
  void LoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The element factory of a document: style sheets into the rule table,
  // registered classes, entity references as groups, else the base rule.
  int ReadChild(const Xml::IXMLNodePtr& Node) override;
  // The namespaces, the inherited attributes, x, y, width, height (the
  // zeros left out when compact) and version 1.1.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void DoOnParsingNode(TSVGElement* Element, const Xml::IXMLNodePtr& Node) override;
  void DoOnParsedNode(TSVGElement* Element) override;
  TSVGGraphicElement* DoOnElementFound(TSVGGraphicElement* Element) override;
  bool DoOnSavingElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) override;
  void DoOnSavedElement(TSVGElement* Element, const Xml::IXMLNodePtr& Node) override;
  bool DoDrawing(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                 const System::TRectF& aRect) override;
  void DoDrawn(TSVGElement* Sender, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
               const System::TRectF& aRect) override;
  bool DoDisableAppearance(TSVGElement* Sender, System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                           System::TRectF& aRect) override;

  // --- New virtual and dynamic methods ------------------------------------
  // Marks the gradient, marker and pattern lists stale.
  virtual void AllItemsNotify(System::TObject* Sender, TSVGElement* Item, TSVGElementNotification Action);
  // Added: OnAddStyle; extracted: OnRemoveStyle; removed: OnRemoveStyle (the
  // table frees the rule afterwards); then Change(Self).
  virtual void StyleNotify(System::TObject* Sender, TSVGStyle* Item, TSVGElementNotification Action);
  // Rebuilds the three lists from the id table.
  virtual void UpdateElementLists();
  // An SVG 1.1 feature string that the library supports (exact match).
  virtual bool SupportsFeature(const System::String& Feature);
  // Some part of Language (split at commas and blanks) names the language
  // of some preferred one: the same tag, or the same primary subtag of two
  // letters or more (en accepts en-US, en-GB accepts en-US), ignoring case.
  virtual bool SupportsLanguage(const System::String& Language);
  // Cuts a style sheet into rules (DoAddStyle for each selector).
  virtual void ReadStyles(const System::String& Text);
  // The style sheet of a style element: each CDATA section, then the
  // element's text when it is a single text node.
  virtual void ReadStyles(const Xml::IXMLNodePtr& Node);
  // Adds the declarations to the rule of Selector, made when absent.
  virtual TSVGStyle* DoAddStyle(const System::String& Selector, const System::String& Declarations);
  virtual void DoLoading();
  virtual void DoLoaded();

  // Loading. The file is opened for reading, other writers denied; the
  // stream is read from its position with the encoding the content names;
  // a text is parsed as the characters it holds. Malformed XML raises the
  // XML layer's parse error (with line and column) before anything changes.
  void LoadFromFile(const System::String& FileName);
  virtual void LoadFromStream(System::TStream* Stream);
  virtual void LoadFromText(const System::String& Text);
  // "Empty XML document" without a document element, "Not a valid SVG"
  // when it is not named svg (any namespace); else the node load.
  void LoadFromXML(const Xml::IXMLDocumentPtr& XML);

  // Whether a source holds an SVG document. Strict: a full load into a
  // temporary document succeeds; else the document element is named svg.
  // Any error on the way (unreadable file, malformed XML) gives false.
  static bool IsValidSVG(const System::String& FileName, bool StrictVerification);
  static bool IsValidSVG(System::TStream* Stream, bool StrictVerification);
  static bool IsValidSVG(bool StrictVerification, const System::String& Text);
  static bool IsValidSVG(const Xml::IXMLDocumentPtr& XML, bool StrictVerification);

  // Saving. The text is made in memory first: a stream receives it whole
  // or, when anything fails (an event handler, the line splitter), not at
  // all. A file is written to a new file beside it and renamed over it, so a
  // failure leaves the previous file as it was and nothing else behind.
  // SplitPathLines above 32 breaks long path data into lines of at least
  // that length.
  void SaveToFile(const System::String& FileName, int SplitPathLines = 0);
  virtual void SaveToStream(System::TStream* Stream, int SplitPathLines = 0);
  // Binary property streams: the document as a root object with its stored
  // properties and its tree as nested child items. Loading clears the
  // document first and is one update: a failed read keeps what was read,
  // balances the update count and fires one change. Files are written as
  // SaveToFile writes them.
  virtual void SaveToBinaryStream(System::TStream* Stream);
  virtual void LoadFromBinaryStream(System::TStream* Stream);
  void SaveToBinaryFile(const System::String& FileName);
  void LoadFromBinaryFile(const System::String& FileName);
  // A new root "svg" element of XML, filled by SaveToXML.
  void SaveToXML(const Xml::IXMLDocumentPtr& XML);
  using TSVGCustomViewBox::SaveToXML;

  // --- Drawing one element, or the part before or after it ----------------
  using TSVGCustomViewBox::DrawElement;
  // When the document may draw and Element is visible: Element drawn where
  // it stands, inside its ancestors' transforms and clip paths (aMatrix is
  // the document's view matrix; without it, the view matrix for aRect).
  virtual void DrawElement(TSVGGraphicElement* Element, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                           const System::TRectF& aRect);
  void DrawElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const System::TRectF& aRect);
  // The document drawn up to Element (IncludeElement: up to and with it),
  // or from after Element (IncludeElement: from Element on), through a
  // TSVGDrawEventWrapper that takes over the drawing events for the while.
  // Nothing when the document may not draw, or for the document itself
  // without IncludeElement. The drawing events are the application's again
  // afterwards, also after an exception.
  virtual void DrawBeforeElement(TSVGGraphicElement* Element, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                 const System::TRectF& aRect, bool IncludeElement);
  void DrawBeforeElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const System::TRectF& aRect,
                         bool IncludeElement);
  virtual void DrawAfterElement(TSVGGraphicElement* Element, const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                const System::TRectF& aRect, bool IncludeElement);
  void DrawAfterElement(TSVGGraphicElement* Element, TSVGCanvas* Canvas, const System::TRectF& aRect,
                        bool IncludeElement);

  // --- Non-virtual --------------------------------------------------------
  // OnShouldDraw with DoDraw preset to Value.
  bool DoShouldDraw(TSVGElement* Element, bool Value);

  TSVGElementTable* GetAllItems() const { return FAllItems.get(); }
  TSVGStyleTable* GetStyles() const { return FStyles.get(); }
  // Made on first use; rebuilt when the id table changed.
  const std::vector<TSVGCustomGradient*>& GetGradients();
  const std::vector<TSVGMarker*>& GetMarkers();
  const std::vector<TSVGPattern*>& GetPatterns();

  // Nothing when equal to GetOptions; else stores, Reset, Change(Self).
  void SetOptions(const TSVGOptions& Value);
  // The file the document was last read from by LoadFromFile, as an
  // absolute name; empty after reading a stream or a text. The relative file
  // references of its images name files in that file's folder.
  const System::String& GetFileName() const { return FFileName; }
  int32_t GetDPI() const { return FDPI; }
  // Values below 10 give 10; the unit factors follow. No change is signalled.
  void SetDPI(int32_t Value);
  // The factors of the resolution (em and ex unscaled).
  const TSVGUnitFactors& GetStoredUnitFactors() const { return FUnitFactors; }
  // Counts the changes of the document and of every element it holds (and
  // of its resolution): what was read from them while drawing holds as long
  // as the count stays.
  uint64_t GetChangeStamp() const { return FChangeStamp; }
  const System::String& GetFormatStr() const { return FFormatStr; }
  // Tries the format on 123.45 first: a format whose result does not read
  // back as a number raises EConvertError and the old format stays. No
  // change is signalled.
  void SetFormatStr(const System::String& Value);
  bool IsFormatStrStored() const { return FFormatStr != SVGDefaultFormatStr; }
  TSVGPreserveAspectRatio* GetDefaultAspectRatio() const { return FDefaultAspectRatio; }
  void SetDefaultAspectRatio(TSVGPreserveAspectRatio* Value) { FDefaultAspectRatio->Assign(Value); }
  TSVGShapeRendering GetDefaultShapeRendering() const { return FDefaultShapeRendering; }
  void SetDefaultShapeRendering(TSVGShapeRendering Value);
  TSVGColorRendering GetDefaultColorRendering() const { return FDefaultColorRendering; }
  void SetDefaultColorRendering(TSVGColorRendering Value);
  TSVGTextRendering GetDefaultTextRendering() const { return FDefaultTextRendering; }
  void SetDefaultTextRendering(TSVGTextRendering Value);
  TSVGColorInterpolation GetDefaultColorInterpolation() const { return FDefaultColorInterpolation; }
  void SetDefaultColorInterpolation(TSVGColorInterpolation Value);
  // The families this document supplies fonts for itself (font-face
  // elements), in the order read; kept by binary streams. The fonts are not
  // loaded: text set in them draws with an installed face in their place.
  const std::vector<System::String>& GetFontFaceFamilies() const { return FFontFaceFamilies; }
  void AddFontFaceFamily(const System::String& Family);
  // The preferred languages as comma text.
  System::String GetPreferredLanguage() const;
  void SetPreferredLanguage(const System::String& Value);
  System::TStrings* GetPrefLanguages() const { return FPrefLanguages.get(); }
  void SetPrefLanguages(System::TStrings* Value) { FPrefLanguages->Assign(Value); }

  const TSVGParserNodeEvent& GetOnParsingNode() const { return FOnParsingNode; }
  void SetOnParsingNode(TSVGParserNodeEvent Value) { FOnParsingNode = std::move(Value); }
  const TSVGElementEvent& GetOnParsedNode() const { return FOnParsedNode; }
  void SetOnParsedNode(TSVGElementEvent Value) { FOnParsedNode = std::move(Value); }
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TSVGDrawingQEvent& GetOnDrawing() const { return FOnDrawing; }
  void SetOnDrawing(TSVGDrawingQEvent Value) { FOnDrawing = std::move(Value); }
  const TSVGDrawingEvent& GetOnDrawn() const { return FOnDrawn; }
  void SetOnDrawn(TSVGDrawingEvent Value) { FOnDrawn = std::move(Value); }
  const TSVGStyleEvent& GetOnAddStyle() const { return FOnAddStyle; }
  void SetOnAddStyle(TSVGStyleEvent Value) { FOnAddStyle = std::move(Value); }
  const TSVGStyleEvent& GetOnRemoveStyle() const { return FOnRemoveStyle; }
  void SetOnRemoveStyle(TSVGStyleEvent Value) { FOnRemoveStyle = std::move(Value); }
  const TSVGSaveElementEvent& GetOnSavedElement() const { return FOnSavedElement; }
  void SetOnSavedElement(TSVGSaveElementEvent Value) { FOnSavedElement = std::move(Value); }
  const TSVGSavingElementEvent& GetOnSavingElement() const { return FOnSavingElement; }
  void SetOnSavingElement(TSVGSavingElementEvent Value) { FOnSavingElement = std::move(Value); }
  const TSVGGraphicElementFoundEvent& GetOnElementFound() const { return FOnElementFound; }
  void SetOnElementFound(TSVGGraphicElementFoundEvent Value) { FOnElementFound = std::move(Value); }
  const TSVGDrawingModificationEvent& GetOnDisableAppearance() const { return FOnDisableAppearance; }
  void SetOnDisableAppearance(TSVGDrawingModificationEvent Value) { FOnDisableAppearance = std::move(Value); }
  const TSVGElementEvent& GetOnAddElement() const { return FOnAddElement; }
  void SetOnAddElement(TSVGElementEvent Value) { FOnAddElement = std::move(Value); }
  const TSVGElementEvent& GetOnRemoveElement() const { return FOnRemoveElement; }
  void SetOnRemoveElement(TSVGElementEvent Value) { FOnRemoveElement = std::move(Value); }
  const TSVGShouldDrawQEvent& GetOnShouldDraw() const { return FOnShouldDraw; }
  void SetOnShouldDraw(TSVGShouldDrawQEvent Value) { FOnShouldDraw = std::move(Value); }
  const System::TNotifyEvent& GetOnLoaded() const { return FOnLoaded; }
  void SetOnLoaded(System::TNotifyEvent Value) { FOnLoaded = std::move(Value); }
  const System::TNotifyEvent& GetOnLoading() const { return FOnLoading; }
  void SetOnLoading(System::TNotifyEvent Value) { FOnLoading = std::move(Value); }

protected:
  TSVGDocument* GetChildOwner() const override { return const_cast<TSVGDocument*>(this); }
  // The viewport's defined properties, then "FontFaceFamilies" (a list of
  // strings) when the document declares fonts of its own.
  void DefineProperties(System::TFiler* Filer) override;

private:
  friend class TSVGElement;
  friend class TSVGNoAutomaticIDScope;
  friend class TSVGStylePass;

  void CalcUnitFactors();
  // Whether the document and every document above it are between
  // BeginUpdate and EndUpdate, so that a change fires no OnChange.
  bool BatchesChanges() const {
    for (const TSVGElement* d = this; d; d = d->FOwner != d ? d->FOwner : nullptr)
      if (d->FUpdateCount <= 0) return false;
    return true;
  }
  // Frees every rule and empties the style table.
  void FreeStyles();

  TSVGParserNodeEvent FOnParsingNode;
  System::TObjectPtr<TSVGElementTable> FAllItems;
  System::TObjectPtr<TSVGStyleTable> FStyles;
  TSVGElementEvent FOnParsedNode;
  System::TNotifyEvent FOnChange;
  TSVGDrawingQEvent FOnDrawing;
  TSVGDrawingEvent FOnDrawn;
  TSVGOptions FOptions;
  TSVGPreserveAspectRatio* FDefaultAspectRatio = nullptr;  // owned
  System::TObjectPtr<System::TStringList> FPrefLanguages;
  int32_t FDPI = SVGDefaultDPI;
  TSVGUnitFactors FUnitFactors{};
  uint64_t FChangeStamp = 0;
  // The style pass under way over the document's tree (null when none):
  // the changes of the element it styles wait for it.
  TSVGStylePass* FStylePass = nullptr;
  TSVGShapeRendering FDefaultShapeRendering = TSVGShapeRendering::srnGeometricPrecision;
  TSVGColorRendering FDefaultColorRendering = TSVGColorRendering::clrnAuto;
  TSVGTextRendering FDefaultTextRendering = TSVGTextRendering::txrnAuto;
  TSVGColorInterpolation FDefaultColorInterpolation = TSVGColorInterpolation::sciSRGB;
  std::vector<System::String> FFontFaceFamilies;
  TSVGStyleEvent FOnAddStyle;
  TSVGStyleEvent FOnRemoveStyle;
  TSVGSaveElementEvent FOnSavedElement;
  TSVGSavingElementEvent FOnSavingElement;
  TSVGGraphicElementFoundEvent FOnElementFound;
  TSVGDrawingModificationEvent FOnDisableAppearance;
  System::String FFormatStr = SVGDefaultFormatStr;
  std::vector<TSVGCustomGradient*> FGradients;
  std::vector<TSVGMarker*> FMarkers;
  std::vector<TSVGPattern*> FPatterns;
  TSVGElementEvent FOnAddElement;
  TSVGElementEvent FOnRemoveElement;
  bool FAllItemsModified = true;
  // The document is being freed with no living document above it: its
  // tree goes as a whole, so freed elements skip the id table (emptied
  // first) and the notifications no one can receive any more.
  bool FTearingDown = false;
  // The next element made for the document takes no automatic id (an
  // element about to read an id of its own).
  bool FNoAutomaticIDNext = false;
  System::String FFileName;
  // LoadFromFile is reading through LoadFromStream.
  bool FLoadingFile = false;
  TSVGShouldDrawQEvent FOnShouldDraw;
  System::TNotifyEvent FOnLoaded;
  System::TNotifyEvent FOnLoading;
};

}  // namespace KX_SVG_NAMESPACE
