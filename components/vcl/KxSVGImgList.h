// The SVG image list (the unit KxSVGImgList): an image list whose pictures
// are SVG documents, one per item of an owned collection.
//
// The list renders every item into a bitmap of its size (supersampled by
// Quality, over BkColor) and keeps the platform list's images in step with
// the items, so that whatever draws from the images shows the icons. Its own
// DoDraw draws the documents as vectors, and disabled icons gray (through
// MakeGrayscaleBitmap) or embossed (a GrayscaleFactor of 0).
//
// A list with a MasterImageList has no items of its own: it shows the
// master's items at its own size, and its drawing goes through the master.
// Lists cannot depend on each other in a circle ("Circular reference
// detected"). Freeing a master leaves its dependents without master and
// without images; freeing a dependent takes it out of its master.
//
// Streaming: the items (their text, or with EmbedSVGAsBinary their document's
// binary form as "SVGX"); never the images, which are made again once the
// items are read.
#pragma once

#include "svg/KxSVGExport.h"

#include <cstdint>
#include <vector>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Classes.h"
#include "platform/vcl/Vcl.ImgList.h"

namespace Kx {
class TKxGPBitmap;
}

namespace KxVcl {

// The document of the VCL build of the element tree (KxSVG/Document.h).
class TSVGDocument;
class TSVGCollection;
class TKxSVGImageList;
class TItemWatch;

// One icon: its SVG text (Lines) and the document made from it, always
// shown with the alignment that Proportional chooses (centred keeping its
// aspect, or stretched), whatever its preserveAspectRatio says.
class KX_SVG_API TSVGCollectionItem : public System::TCollectionItem {
  KX_CLASS_REF(TSVGCollectionItem, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TSVGCollectionItem(System::TCollection* Collection);
  ~TSVGCollectionItem() override;

  // From an item: Proportional and EmbedSVGAsBinary as they are, then the
  // document (an embedded one without text) or the text; then a change.
  void Assign(System::TPersistent* Source) override;
  // The document's title, else the class name.
  System::String GetDisplayName() const override;

  static void DeclarePublished(System::TPublished<TSVGCollectionItem>& p);

  TSVGCollection* GetCollection() const;
  bool GetEmbedSVGAsBinary() const { return FEmbedSVGAsBinary; }
  void SetEmbedSVGAsBinary(bool Value) { FEmbedSVGAsBinary = Value; }
  // Setting copies the lines; a change loads the document from the text
  // (parse errors propagate), or clears it when the text is empty.
  System::TStrings* GetLines() const { return FLines; }
  void SetLines(System::TStrings* Value) { FLines->Assign(Value); }
  bool GetProportional() const { return FProportional; }
  void SetProportional(bool Value);
  TSVGDocument* GetSVG() const { return FSVG; }
  void SetSVG(TSVGDocument* Value);

protected:
  // "SVGX": the document's binary form, while EmbedSVGAsBinary.
  void DefineProperties(System::TFiler* Filer) override;
  virtual void LinesChanged(System::TObject* Sender);
  // Realigns the document, or tells the collection.
  virtual void SVGChanged(System::TObject* Sender);

private:
  friend class TSVGCollection;
  friend class TKxSVGImageList;
  void ReadSVG(System::TReader* Reader);
  void WriteSVG(System::TWriter* Writer);

  System::TStringList* FLines;  // owned
  TSVGDocument* FSVG;           // owned
  bool FProportional = true;
  bool FEmbedSVGAsBinary = false;
  // The lists making the item's picture, told when it leaves or is freed.
  TItemWatch* FWatches = nullptr;
};

// The items of a list, which hears of every addition, deletion and change.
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

protected:
  void Notify(System::TCollectionItem* Item, System::TCollectionNotification Action) override;
  void Update(System::TCollectionItem* Item) override;
  virtual void SVGChanged(TSVGCollectionItem* Item);

private:
  friend class TSVGCollectionItem;
};

class KX_SVG_API TKxSVGImageList : public Vcl::TImageList {
  KX_CLASS_REF(TKxSVGImageList, Vcl::TImageList, System::TComponentClassRef)
public:
  explicit TKxSVGImageList(System::TComponent* AOwner);
  void AfterConstruction() override;
  // Leaves its master and lets every dependent leave this one, the last
  // first, before the component's own teardown.
  void BeforeDestruction() override;
  ~TKxSVGImageList() override;

  // From an SVG list: Quality, size and items, then the platform list's
  // copy (images and settings); from other sources the platform's.
  void Assign(System::TPersistent* Source) override;

  static void DeclarePublished(System::TPublished<TKxSVGImageList>& p);

  // Setting leaves the master, then copies the items.
  TSVGCollection* GetItems() const { return FItems; }
  void SetItems(TSVGCollection* Value);
  // 1 to 8: the factor of supersampling.
  int32_t GetQuality() const { return FQuality; }
  void SetQuality(int32_t Value);
  // A new size regenerates the images; SetSize always does.
  void SetWidth(int32_t Value);
  void SetHeight(int32_t Value);
  void SetSize(int32_t AWidth, int32_t AHeight);
  TKxSVGImageList* GetMasterImageList() const { return FMasterImageList; }
  // Raises ESVGException "Circular reference detected" for itself or a list
  // that depends on this one, leaving everything as it was.
  void SetMasterImageList(TKxSVGImageList* Value);
  int GetDependentImageListCount() const { return int(FDependentImageLists.size()); }
  TKxSVGImageList* GetDependentImageList(int Index) const;

  // A new bitmap (the caller frees it) of Item's document at Width x Height
  // (0: the list's), over BkColor, supersampled by Quality.
  virtual Vcl::TBitmap* GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height);
  // Makes every image again, as one change.
  virtual void RegenerateBitmaps();

protected:
  // Appends Item's bitmap when it comes last (else the collection's update
  // that follows makes every image), and passes it on to every dependent.
  virtual void AddBitmap(TSVGCollectionItem* Item);
  virtual void AddDependent(TKxSVGImageList* List);
  virtual void RemoveDependent(TKxSVGImageList* List);
  // Appends the bitmaps of the items (the master's, when there is one) to
  // List, at List's size; not to List's dependents, whose images stay as
  // they are. A regeneration of List begun meanwhile ends this one.
  virtual void RegenerateBitmaps(TKxSVGImageList* List);
  virtual void SVGNotification(TSVGCollectionItem* Item, System::TCollectionNotification Action);
  // Item's image made again (every image for null, or for an item whose
  // image is not made yet and that no regeneration under way comes to),
  // here and in every dependent. A change reported while an image is made
  // (by a hook or a drawing event) has that image made again, up to a few
  // times; then the image made last stands, though it may show the item as
  // it was before the last change. An item freed or taken out meanwhile is
  // left alone: the images follow the items once their collection reports
  // the change.
  virtual void SVGChanged(TSVGCollectionItem* Item);
  virtual void CheckCircular(TKxSVGImageList* List);
  virtual TSVGCollection* CreateSVGCollection();
  void Notification(System::TComponent* AComponent, System::TOperation Operation) override;
  void DoDraw(int Index, Vcl::TCanvas* Canvas, int32_t X, int32_t Y, uint32_t Style, bool Enabled) override;
  void DoDraw(int Index, Vcl::TCanvas* Canvas, int32_t X, int32_t Y, int32_t CX, int32_t CY, uint32_t Style,
              uint8_t AGrayscaleFactor, bool Enabled) override;
  // The images are never streamed.
  void ReadData(System::TStream*) override {}
  void WriteData(System::TStream*) override {}

private:
  friend class TSVGCollection;
  void DrawItem(TSVGCollectionItem* Item, Vcl::TCanvas* Canvas, const System::TRectF& aRect);
  // A new bitmap of the watched item at the list's size (the caller frees
  // it), made again while code run by the making reported an item change
  // (it may be this one's); null when the item went meanwhile, or when a
  // regeneration began meanwhile, which has made every image.
  Vcl::TBitmap* MakeBitmap(const TItemWatch& Item);

  TSVGCollection* FItems = nullptr;                    // owned
  std::vector<TKxSVGImageList*> FDependentImageLists;  // not owned
  TKxSVGImageList* FMasterImageList = nullptr;
  int32_t FQuality = 1;
  Vcl::TBitmap* FMonoBitmap = nullptr;            // owned cache
  Vcl::TBitmap* FGrayscaleBitmap = nullptr;       // owned cache
  Kx::TKxGPBitmap* FSupersampleBitmap = nullptr;  // owned cache of GenerateBitmap
  // Counts the regenerations begun: one set off while the images are made
  // (an item deleted meanwhile) makes the whole set, and the outer one stops.
  uint64_t FRegenerations = 0;
  // Counts the item changes reported (SVGChanged): a bitmap made while one
  // was reported may show an item as it was.
  uint64_t FItemChanges = 0;
  // The pictures being made here, the innermost last.
  std::vector<const TItemWatch*> FMaking;
  // Regenerations of this list's images under way: they come to every item
  // still without its image.
  int FRegenerating = 0;
};

// Grays a 32-bit bitmap: B, G and R of each pixel become
// Round(Factor / 255 * (0.299 R + 0.587 G + 0.114 B)), alpha stays.
KX_SVG_API void MakeGrayscaleBitmap(Vcl::TBitmap* Bitmap, uint8_t Factor);

}  // namespace KxVcl
