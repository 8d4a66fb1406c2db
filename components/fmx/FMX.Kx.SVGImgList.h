// The FMX SVG image list (the unit FMX.Kx.SVGImgList): an FMX image list
// whose pictures are SVG documents.
//
// The list keeps a collection of named SVG items, each with candidate render
// sizes (a width, a height and the display scale the size is meant for). It
// keeps the framework's Source collection in step with the items: one source
// per item, at the item's index and with the item's name, whose
// multi-resolution bitmap holds the item rendered at the size that
// ChooseSize picks for the default display's screen scale, as a bitmap item
// of that size's scale. An item none of whose sizes fits (it has none) has a
// source without bitmap items. Controls show the icons through Destination
// (layers that name sources), which GenerateDestinations builds on request
// and nothing else changes.
//
// The sources follow every change: an item added, deleted, moved or
// renamed, its text, document, sizes or Proportional changed, the Quality
// changed. While the list is being read from a stream the items' changes
// are left alone; Loaded makes every source once.
//
// Item names are unique among the items of a list (compared with case);
// a new or copied item takes a free name made of a base and a number.
//
// Streaming: Quality, Destination, DefaultSizes and the items (their text,
// or with EmbedSVGAsBinary their document's binary form as "SVGX"); never
// the sources, which are made again once the items are read. Setting SVG
// copies the document only: an item whose picture is set that way and that
// is not embedded is stored with its (old) Lines.
#pragma once

#include "svg/KxSVGExport.h"

#include <cstdint>
#include <vector>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.ImgList.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Classes.h"

namespace KxFmx {

// The document of the FMX build of the element tree (KxSVG/Document.h).
class TSVGDocument;
class TSVGCollection;
class TKxSVGImageList;
class TItemWatch;

// ---------------------------------------------------------------------------
// Sizes

// One candidate render size: Width x Height pixels, for a display of Scale.
// Width and Height are at least 16 and Scale lies in 1 .. 100 when set
// through the setters; Assign copies them as they are.
class KX_SVG_API TSVGSize : public System::TCollectionItem {
  KX_CLASS_REF(TSVGSize, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  // Scale: the last size's scale in Collection plus 1, or 1 for the first;
  // Width and Height: Round(Scale x 32).
  explicit TSVGSize(System::TCollection* Collection);

  // From a size: Scale, Height and Width as they are; then a change.
  void Assign(System::TPersistent* Source) override;
  // "Width, Height".
  System::String GetDisplayName() const override;

  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value);
  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t Value);
  float GetScale() const { return FScale; }
  void SetScale(float Value);
  // Both at least 16; a change in any case.
  void SetSize(int32_t aWidth, int32_t aHeight);

  // Published: Height, Width, Scale, all always stored (a size read back
  // starts from the size its place in the collection gives it, so a value
  // left out would not come back).
  static void DeclarePublished(System::TPublished<TSVGSize>& p);

private:
  int32_t FHeight = 32;
  int32_t FWidth = 32;
  float FScale = 1;
};

// The candidate sizes of an item (or a list's defaults). Every change of a
// size or of the collection fires OnChange, once per update batch.
class KX_SVG_API TSVGSizes : public System::TOwnedCollection {
  KX_CLASS(TSVGSizes, System::TOwnedCollection)
public:
  explicit TSVGSizes(System::TPersistent* AOwner);

  TSVGSize* Add();
  TSVGSize* Insert(int Index);
  TSVGSize* FindItemID(int ID) const;
  TSVGSize* GetItem(int Index) const;
  // Copies Value into the size at Index.
  void SetItem(int Index, TSVGSize* Value);

  // The index of the size for a display of aScale (rounded to three
  // decimals): the first size of that scale (within 0.0001); else, from the
  // first size on, a later size replaces the one kept when its scale is
  // above the wanted one and strictly closer to it. -1 without sizes.
  virtual int ChooseSize(float aScale) const;
  // Multiplies the width by DX and the height by DY (rounded, limits
  // applying) of every size of scale Scale (all sizes for Scale -1).
  // ESVGException "Invalid scaling values: %f and %f" unless both factors
  // are positive, before anything changes. Mind the overloads: the factors
  // are floats (ScaleSize(1, 2.0f, 2.0f) doubles), where whole numbers pick
  // the form below (ScaleSize(1, 2, 2) sets 2 x 2, that is 16 x 16).
  void ScaleSize(float Scale, float DX, float DY);
  // Gives every size of scale Scale (all for -1) aWidth x aHeight.
  void ScaleSize(float Scale, int32_t aWidth, int32_t aHeight);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  void Update(System::TCollectionItem* Item) override;

private:
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Items

// One icon: its SVG text (Lines), the document made from it (always shown
// with the alignment Proportional chooses, whatever its preserveAspectRatio
// says), its candidate sizes and its name.
class KX_SVG_API TSVGCollectionItem : public System::TCollectionItem {
  KX_CLASS_REF(TSVGCollectionItem, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  // Sizes: a copy of the list's DefaultSizes when Collection belongs to a
  // list; name: the first free "Item N".
  explicit TSVGCollectionItem(System::TCollection* Collection);
  ~TSVGCollectionItem() override;

  // From an item, as one change at the end: a free name made from its
  // name, its sizes, Proportional and EmbedSVGAsBinary as they are, then the
  // document (an embedded one without text) or the text.
  void Assign(System::TPersistent* Source) override;
  // The name, else the class name.
  System::String GetDisplayName() const override;

  static void DeclarePublished(System::TPublished<TSVGCollectionItem>& p);

  TSVGCollection* GetCollection() const;
  bool GetEmbedSVGAsBinary() const { return FEmbedSVGAsBinary; }
  void SetEmbedSVGAsBinary(bool Value) { FEmbedSVGAsBinary = Value; }
  // Owned; the setter copies.
  TSVGSizes* GetSizes() const { return FSizes; }
  void SetSizes(TSVGSizes* Value) { FSizes->Assign(Value); }
  // Setting copies the lines; a change loads the document from the text
  // (parse errors propagate), or clears it when the text is empty.
  System::TStrings* GetLines() const { return FLines; }
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
  bool GetProportional() const { return FProportional; }
  void SetProportional(bool Value);
  const System::String& GetName() const { return FName; }
  // Leading zeros of a trailing number go ("Icon 007" is "Icon 7"); a name
  // that another item of the collection has raises ESVGException "Name <%s>
  // is not unique" and changes nothing.
  void SetName(const System::String& Value);
  // Owned; the setter copies the document only (not Lines).
  TSVGDocument* GetSVG() const { return FSVG; }
  void SetSVG(TSVGDocument* Value);

  // Splits a name ending in 1 to 5 digits after at least one other
  // character into the part before them (Name) and their number (Index);
  // other names stay whole, with Index -1.
  static void SeparateNameIndex(System::String& Name, int& Index);
  // ESVGException "Name <%s> is not unique" when another item of the
  // collection has exactly Name.
  void CheckUnique(const System::String& Name) const;

protected:
  // "SVGX": the document's binary form, while EmbedSVGAsBinary.
  void DefineProperties(System::TFiler* Filer) override;
  // Name trimmed, made free among the other items of Collection: names whose
  // base equals its base (without regard to case) clash when their numbers
  // are equal (no number counts as one); a clash takes the base and one
  // more than the largest number seen (at least 1).
  virtual System::String UniqueName(const System::String& Name, System::TCollection* Collection) const;
  virtual void LinesChanged(System::TObject* Sender);
  virtual void SizeChanged(System::TObject* Sender);
  // Realigns the document, or tells the collection.
  virtual void SVGChanged(System::TObject* Sender);
  virtual void NameChanged();

private:
  friend class TSVGCollection;
  friend class TKxSVGImageList;
  void ReadSVG(System::TReader* Reader);
  void WriteSVG(System::TWriter* Writer);

  System::TStringList* FLines;  // owned
  TSVGDocument* FSVG;           // owned
  bool FProportional = true;
  TSVGSizes* FSizes;  // owned
  int FUpdateCount = 0;
  System::String FName;
  bool FEmbedSVGAsBinary = false;
  // The lists making the item's picture, told when it leaves or is freed.
  TItemWatch* FWatches = nullptr;
};

// The items of a list, which hears of every addition, deletion, move,
// rename and change.
class KX_SVG_API TSVGCollection : public System::TOwnedCollection {
  KX_CLASS(TSVGCollection, System::TOwnedCollection)
public:
  explicit TSVGCollection(TKxSVGImageList* AOwner);

  TSVGCollectionItem* Add();
  TSVGCollectionItem* Insert(int Index);
  TSVGCollectionItem* FindItemID(int ID) const;
  TSVGCollectionItem* GetItem(int Index) const;
  // Copies Value into the item at Index.
  void SetItem(int Index, TSVGCollectionItem* Value);
  // The owning list; null when the owner is something else.
  TKxSVGImageList* GetImageList() const;
  // The index of the first item named exactly aName; -1 when none.
  int IndexOf(const System::String& aName) const;
  using System::TCollection::IndexOf;
  // TSVGSizes::ScaleSize on every item's sizes.
  void ScaleSize(float Scale, float DX, float DY);
  void ScaleSize(float Scale, int32_t aWidth, int32_t aHeight);

protected:
  void Notify(System::TCollectionItem* Item, System::TCollectionNotification Action) override;
  void Update(System::TCollectionItem* Item) override;
  virtual void NameChanged(TSVGCollectionItem* Item);
  virtual void SVGChanged(TSVGCollectionItem* Item);

private:
  friend class TSVGCollectionItem;
};

// ---------------------------------------------------------------------------
// The list

class KX_SVG_API TKxSVGImageList : public Fmx::TCustomImageList {
  KX_CLASS_REF(TKxSVGImageList, Fmx::TCustomImageList, System::TComponentClassRef)
public:
  // Quality 1; one default size (scale 1, 32 x 32).
  explicit TKxSVGImageList(System::TComponent* AOwner);
  // Makes the items (CreateSVGCollection), then joins the owner.
  void AfterConstruction() override;
  ~TKxSVGImageList() override;

  // From an SVG list: Quality (without regenerating), no sources and no
  // items, then its default sizes and items; then, from any list, the
  // platform list's copy of sources and destinations.
  void Assign(System::TPersistent* Source) override;
  // Makes every source, once the list is read.
  void Loaded() override;

  static void DeclarePublished(System::TPublished<TKxSVGImageList>& p);

  // Owned; the setters copy.
  TSVGCollection* GetItems() const { return FItems; }
  void SetItems(TSVGCollection* Value);
  TSVGSizes* GetDefaultSizes() const { return FDefaultSizes; }
  void SetDefaultSizes(TSVGSizes* Value);
  // 1 to 8: the factor of supersampling. Every setting but the current
  // value makes every source again.
  int32_t GetQuality() const { return FQuality; }
  void SetQuality(int32_t Value);

  // A new bitmap of Width x Height (the caller frees it): Item's document
  // drawn into (Width x Quality) x (Height x Quality) pixels and, with a
  // Quality above 1, drawn down with interpolation.
  virtual Fmx::TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height);
  // The destinations made again: one per source, in order, of one layer
  // named as the source and showing (0, 0) to the size of its first bitmap
  // item ((0, 0, 0, 0) for a source without one).
  virtual void GenerateDestinations();
  // The first destination with a layer named as Source (without regard to
  // case); null when none.
  virtual Fmx::TDestinationItem* FindDestination(Fmx::TSourceItem* Source) const;
  // Item's source made again.
  virtual void RegenerateBitmaps(TSVGCollectionItem* Item);
  // Every source made again, in one update batch of Source. A regeneration
  // set off meanwhile (an item deleted while the pictures are drawn) makes
  // the whole set, and this one stops.
  void RegenerateBitmaps();

protected:
  virtual TSVGCollection* CreateSVGCollection();
  // Appends Item's source, named as the item, with its picture at the
  // chosen size (no bitmap item when no size fits).
  virtual void AddSource(TSVGCollectionItem* Item);
  // Adds a bitmap item of Size's scale holding Item's picture at Size to
  // the source at Item's index (or, when a change of the item reported
  // meanwhile has given it one, puts the picture into that).
  virtual void AddSVGSize(TSVGCollectionItem* Item, TSVGSize* Size);
  // The source at Item's index takes its name and its picture at the chosen
  // size (no bitmap item when no size fits).
  virtual void RegenerateSource(TSVGCollectionItem* Item);
  // Item's picture at Size into the source at Item's index: into its first
  // bitmap item (its second when it has two or more; a new one when it has
  // none), whose scale becomes Size's.
  virtual void RegenerateSVGSize(TSVGCollectionItem* Item, TSVGSize* Size);
  // Nothing while the list is read or freed. An added item gets its source;
  // an item that leaves takes the source at its index with it.
  virtual void SVGNotification(TSVGCollectionItem* Item, System::TCollectionNotification Action);
  // Nothing while the list is read or freed; Item's source made again, or
  // every source for null. A change reported while a picture is made (by a
  // hook or a drawing event) has that picture made again, up to a few
  // times; then the picture made last stands, though it may show the item
  // as it was before the last change. An item freed or taken out meanwhile
  // is left alone: its source goes with it.
  virtual void SVGChanged(TSVGCollectionItem* Item);
  // Nothing while the list is read or freed; the source at Item's index
  // takes its name.
  virtual void NameChanged(TSVGCollectionItem* Item);

private:
  friend class TSVGCollection;
  bool IgnoresItems() const;
  // The source at Item's index; null when the sources are out of step (in
  // an update batch of the items, whose end makes them all again).
  Fmx::TSourceItem* SourceOf(TSVGCollectionItem* Item) const;
  // A new picture of the watched item at Size (the caller frees it), made
  // again while code run by the making reported an item change (it may be
  // this one's, and it may have changed or freed its sizes: the size is
  // chosen again); Scale is the size's. Null when the item went or a
  // regeneration began meanwhile (which has made every source), and, with
  // Scale 0, when no size fits any more.
  Fmx::TBitmap* MakeBitmap(const TItemWatch& Item, TSVGSize* Size, float& Scale);
  // Item's picture at Size into its source: into its first bitmap item (its
  // second, IntoSecond, when it has two or more; a new one when it has
  // none), whose scale becomes the size's; no picture when no size fits any
  // more.
  void PutPicture(TSVGCollectionItem* Item, TSVGSize* Size, bool IntoSecond);

  TSVGCollection* FItems = nullptr;  // owned
  TSVGSizes* FDefaultSizes;          // owned
  int32_t FQuality = 1;
  // Counts the regenerations begun: a picture made while another
  // regeneration began is dropped, as that one has made the sources.
  uint64_t FRegenerations = 0;
  // Counts the item changes reported (SVGChanged): a picture made while one
  // was reported may show an item as it was.
  uint64_t FItemChanges = 0;
  // The pictures being made here, the innermost last.
  std::vector<const TItemWatch*> FMaking;
};

// The unit's initialization and finalization, called by the library's
// start-up: the list is registered with the FMX classes (RegisterFmxClasses),
// its unit recorded as "FMX.Kx.SVGImgList", and both taken out again.
void InitializeFmxKxSVGImgList();
void FinalizeFmxKxSVGImgList();

}  // namespace KxFmx
