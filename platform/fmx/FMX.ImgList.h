// The image list of the FMX substitute, and the glyph control that shows
// one of its images.
//
// An FMX image list keeps two collections:
// - Source: named pictures, each a multi-resolution bitmap (bitmap items,
//   each a bitmap and the display scale it is meant for);
// - Destination: the images that controls show by index, each a stack of
//   layers; a layer names a source (compared without regard to case) and
//   the part of it it shows (SourceRect, in units of a scale-1 bitmap).
// Every change of either collection, down to the pixels of a bitmap item,
// ends in the list's Change: OnChange, then OnChanged, and every image link
// (a glyph's) hears of it. Changes inside a collection's update batch are
// reported once, when the batch ends.
//
// Ownership: the list owns both collections; each source owns its
// multi-resolution bitmap, which owns its bitmap items and their bitmaps;
// each destination owns its layers. Setters of owned objects copy. Image
// links do not own their list: a list that is freed leaves every link
// without a list (and tells it); a link that is freed leaves its list.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/fmx/KxPlatformFmxExport.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.h"

namespace Fmx {

class TCustomImageList;

// ---------------------------------------------------------------------------
// Multi-resolution bitmaps

// One picture of a multi-resolution bitmap: a bitmap and the display scale
// it is meant for (a bitmap item of scale 2 holds twice the pixels of its
// picture's scale-1 size). The bitmap's own BitmapScale follows Scale.
class KX_FMX_API TBitmapItem : public System::TCollectionItem {
  KX_CLASS_REF(TBitmapItem, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TBitmapItem(System::TCollection* Collection);
  ~TBitmapItem() override;

  // From a bitmap item: its pixels and scale.
  void Assign(System::TPersistent* Source) override;

  // Owned, never null; empty at first. The setter copies the pixels.
  TBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  // 1 at first; values that are not positive and finite count as 1.
  float GetScale() const { return FScale; }
  void SetScale(float Value);

private:
  TBitmap* FBitmap;
  float FScale = 1;
};

// The bitmap items of one picture, in the order they were added. A change
// of an item (its pixels or scale), or of the list, fires OnChange.
class KX_FMX_API TMultiResBitmap : public System::TOwnedCollection {
  KX_CLASS(TMultiResBitmap, System::TOwnedCollection)
public:
  explicit TMultiResBitmap(System::TPersistent* AOwner);

  TBitmapItem* Add();
  TBitmapItem* GetItem(int Index) const;
  // The item that best shows the picture at Scale: of the items with a
  // non-empty bitmap, the one of the smallest scale at least Scale, else
  // the one of the largest scale; null when every bitmap is empty.
  TBitmapItem* ItemForScale(float Scale) const;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  void Update(System::TCollectionItem* Item) override;

private:
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Sources

// A named picture of an image list. Names are not checked for uniqueness
// here: whoever fills the list keeps them apart.
class KX_FMX_API TSourceItem : public System::TCollectionItem {
  KX_CLASS_REF(TSourceItem, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TSourceItem(System::TCollection* Collection);
  ~TSourceItem() override;

  // From a source: its name and a copy of its bitmap items.
  void Assign(System::TPersistent* Source) override;
  System::String GetDisplayName() const override;

  const System::String& GetName() const { return FName; }
  void SetName(const System::String& Value);
  // Owned, never null. The setter copies the bitmap items.
  TMultiResBitmap* GetMultiResBitmap() const { return FMultiResBitmap; }
  void SetMultiResBitmap(TMultiResBitmap* Value);

private:
  System::String FName;
  TMultiResBitmap* FMultiResBitmap;
};

class KX_FMX_API TSourceCollection : public System::TOwnedCollection {
  KX_CLASS(TSourceCollection, System::TOwnedCollection)
public:
  explicit TSourceCollection(TCustomImageList* AOwner);

  TSourceItem* Add();
  TSourceItem* Insert(int Index);
  TSourceItem* GetItem(int Index) const;
  // The index of the first source whose name equals Name without regard to
  // case; -1 when none.
  int IndexOf(System::StringView Name) const;
  using TCollection::IndexOf;

protected:
  // Tells the owning list.
  void Update(System::TCollectionItem* Item) override;
};

// ---------------------------------------------------------------------------
// Destinations

// One layer of a destination: the source it shows, by name, and the part of
// that source (Left, Top, Right, Bottom in units of the source's scale-1
// picture).
class KX_FMX_API TLayer : public System::TCollectionItem {
  KX_CLASS_REF(TLayer, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TLayer(System::TCollection* Collection);
  ~TLayer() override;

  // From a layer: name and source rectangle.
  void Assign(System::TPersistent* Source) override;
  System::String GetDisplayName() const override;

  const System::String& GetName() const { return FName; }
  void SetName(const System::String& Value);
  // Owned; the setter copies. A change of it is a change of the layer.
  TBounds* GetSourceRect() const { return FSourceRect; }
  void SetSourceRect(TBounds* Value) { FSourceRect->Assign(Value); }

  // Published: Name, SourceRect.
  static void DeclarePublished(System::TPublished<TLayer>& p);

private:
  System::String FName;
  TBounds* FSourceRect;
};

// The layers of a destination, the first at the bottom. A change fires
// OnChange.
class KX_FMX_API TLayers : public System::TOwnedCollection {
  KX_CLASS(TLayers, System::TOwnedCollection)
public:
  explicit TLayers(System::TPersistent* AOwner);

  TLayer* Add();
  TLayer* Insert(int Index);
  TLayer* GetItem(int Index) const;

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  void Update(System::TCollectionItem* Item) override;

private:
  System::TNotifyEvent FOnChange;
};

// An image that controls show by its index: a stack of layers.
class KX_FMX_API TDestinationItem : public System::TCollectionItem {
  KX_CLASS_REF(TDestinationItem, System::TCollectionItem, System::TCollectionItemClassRef)
public:
  explicit TDestinationItem(System::TCollection* Collection);
  ~TDestinationItem() override;

  // From a destination: a copy of its layers.
  void Assign(System::TPersistent* Source) override;

  // Owned, never null; the setter copies.
  TLayers* GetLayers() const { return FLayers; }
  void SetLayers(TLayers* Value) { FLayers->Assign(Value); }

  // Published: Layers.
  static void DeclarePublished(System::TPublished<TDestinationItem>& p);

private:
  TLayers* FLayers;
};

class KX_FMX_API TDestinationCollection : public System::TOwnedCollection {
  KX_CLASS(TDestinationCollection, System::TOwnedCollection)
public:
  explicit TDestinationCollection(TCustomImageList* AOwner);

  TDestinationItem* Add();
  TDestinationItem* Insert(int Index);
  TDestinationItem* GetItem(int Index) const;

protected:
  // Tells the owning list.
  void Update(System::TCollectionItem* Item) override;
};

// ---------------------------------------------------------------------------
// The image list

class TImageLink;

class KX_FMX_API TCustomImageList : public System::TComponent {
  KX_CLASS_REF(TCustomImageList, System::TComponent, System::TComponentClassRef)
public:
  explicit TCustomImageList(System::TComponent* AOwner);
  // Every link is left without a list and told so, before the component's
  // own teardown.
  void BeforeDestruction() override;
  ~TCustomImageList() override;

  // From an image list: copies of its sources and destinations, as one
  // change. Others as inherited.
  void Assign(System::TPersistent* Source) override;
  // Once the list is read: one change.
  void Loaded() override;

  // Owned, never null; the setters copy.
  TSourceCollection* GetSource() const { return FSource; }
  void SetSource(TSourceCollection* Value) { FSource->Assign(Value); }
  TDestinationCollection* GetDestination() const { return FDestination; }
  void SetDestination(TDestinationCollection* Value) { FDestination->Assign(Value); }
  // The number of images: the destinations.
  int GetCount() const { return FDestination->Count(); }

  // Draws image Index into ARect of Canvas with AOpacity: its layers from
  // the first, each the SourceRect part of its source's bitmap item that
  // best fits the size it is drawn at (see TMultiResBitmap::ItemForScale),
  // stretched over ARect. Layers that name no source, or whose source has
  // no picture, are left out. False when nothing was drawn (an index
  // outside the list included).
  bool Draw(TCanvas* Canvas, const System::TRectF& ARect, int Index, float AOpacity = 1);

  // Fired by every change (see the unit's header), OnChange first.
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const System::TNotifyEvent& GetOnChanged() const { return FOnChanged; }
  void SetOnChanged(System::TNotifyEvent Value) { FOnChanged = std::move(Value); }

protected:
  // Fires the events and tells the links (DoChange); nothing while the list
  // is being freed.
  virtual void Change();
  virtual void DoChange();

private:
  friend class TImageLink;
  friend class TSourceCollection;
  friend class TDestinationCollection;
  void AddLink(TImageLink* Link);
  void RemoveLink(TImageLink* Link);

  TSourceCollection* FSource;            // owned
  TDestinationCollection* FDestination;  // owned
  std::vector<TImageLink*> FLinks;       // not owned
  System::TNotifyEvent FOnChange;
  System::TNotifyEvent FOnChanged;
};

// What a control holds to show images of a list: it hears every change of
// the list (OnChange), and of the list going away (Images null by then).
class KX_FMX_API TImageLink {
public:
  TImageLink() = default;
  ~TImageLink();
  TImageLink(const TImageLink&) = delete;
  TImageLink& operator=(const TImageLink&) = delete;

  TCustomImageList* GetImages() const { return FImages; }
  // Leaves the list it had and joins Value (null: none).
  void SetImages(TCustomImageList* Value);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

private:
  friend class TCustomImageList;
  TCustomImageList* FImages = nullptr;
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Glyph

// A control that shows image ImageIndex of Images over its local rectangle,
// with its absolute opacity; nothing without a list or for an index that
// the list has no image for. A change of the list, of Images or of
// ImageIndex repaints it.
class KX_FMX_API TGlyph : public TControl {
  KX_CLASS_REF(TGlyph, TControl, System::TComponentClassRef)
public:
  explicit TGlyph(System::TComponent* AOwner);
  ~TGlyph() override;

  TCustomImageList* GetImages() const { return FLink.GetImages(); }
  void SetImages(TCustomImageList* Value);
  // -1 at first: no image.
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  // Published: ImageIndex, Images (a reference by name).
  static void DeclarePublished(System::TPublished<TGlyph>& p);

protected:
  void Paint() override;

private:
  TImageLink FLink;
  int FImageIndex = -1;
};

}  // namespace Fmx
