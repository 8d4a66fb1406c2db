/*
 * Composes each image of an image list from named layers cut out of multi-resolution source
 * bitmaps, and lets links and glyph controls follow the list's changes. Changes travel upward
 * through callbacks. A bitmap's or bounds' OnChange calls its item's Changed. The owning
 * collection's Update then either fires its own OnChange into the next item up (multi-resolution
 * bitmap, layers) or, for the source and destination collections, calls the list's Change. Change
 * fires OnChange, OnChanged and then each registered TImageLink. Links join through SetImages, and
 * the list clears each link's pointer when it goes away.
 */
#include "platform/fmx/FMX.ImgList.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/System.SysUtils.h"

namespace Fmx {

using System::String;
using System::TObject;
using System::TPersistent;
using System::TRectF;

namespace {

// Zero, negative, infinite and NaN scales all fall back to 1 (NaN fails Value > 0), so a stored
// scale can always multiply pixel sizes; e.g. ValidScale(-2) gives 1, ValidScale(1.5f) gives 1.5.
float ValidScale(float Value) { return Value > 0 && std::isfinite(Value) ? Value : 1.0f; }

}  // namespace

// ---------------------------------------------------------------------------
// TBitmapItem

TBitmapItem::TBitmapItem(System::TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(System::New<TBitmap>()) {
  // Any change of the bitmap becomes a change of this item, which the owning collection hears
  // through Update.
  FBitmap->SetOnChange([this](TObject*) { Changed(false); });
}

TBitmapItem::~TBitmapItem() {
  // The callback is cleared before freeing, so the bitmap's teardown cannot call Changed on an
  // item that is being destroyed.
  FBitmap->SetOnChange(nullptr);
  System::Free(FBitmap);
}

void TBitmapItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TBitmapItem*>(Source);
  if (!item) return inherited::Assign(Source);
  // Returning on self-assignment keeps SetBitmap from assigning the bitmap to itself.
  if (item == this) return;
  // Scale is copied before SetBitmap so that SetBitmap stamps the new scale onto the copied
  // pixels; it needs no ValidScale, since every stored scale already passed through it.
  FScale = item->FScale;
  SetBitmap(item->FBitmap);  // a change, as the pixels are copied
}

void TBitmapItem::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  // The scale is re-applied after Assign so the bitmap's own scale matches this item's Scale,
  // whatever the assigned bitmap carried.
  FBitmap->SetBitmapScale(FScale);
}

void TBitmapItem::SetScale(float Value) {
  Value = ValidScale(Value);
  // The value is validated before comparing, so setting 0 on an item of scale 1 counts as no
  // change and fires nothing.
  if (Value == FScale) return;
  FScale = Value;
  FBitmap->SetBitmapScale(Value);
  Changed(false);
}

// ---------------------------------------------------------------------------
// TMultiResBitmap

TMultiResBitmap::TMultiResBitmap(TPersistent* AOwner) : TOwnedCollection(AOwner, TBitmapItem::StaticClass()) {}

// The static casts rely on the collection being built with TBitmapItem's class, so every item it
// creates is a TBitmapItem.
TBitmapItem* TMultiResBitmap::Add() { return static_cast<TBitmapItem*>(TOwnedCollection::Add()); }

TBitmapItem* TMultiResBitmap::GetItem(int Index) const {
  return static_cast<TBitmapItem*>(TOwnedCollection::GetItem(Index));
}

// With non-empty items of scales 1, 2 and 3: Scale 1.5 picks 2, and Scale 4 finds no item above
// and falls back to 3. The strict comparisons keep the first of equal scales.
TBitmapItem* TMultiResBitmap::ItemForScale(float Scale) const {
  TBitmapItem* above = nullptr;    // the smallest scale at least Scale
  TBitmapItem* largest = nullptr;  // the largest scale
  for (int i = 0; i < Count(); ++i) {
    TBitmapItem* item = GetItem(i);
    if (item->GetBitmap()->IsEmpty()) continue;
    if (item->GetScale() >= Scale && (!above || item->GetScale() < above->GetScale())) above = item;
    if (!largest || item->GetScale() > largest->GetScale()) largest = item;
  }
  return above ? above : largest;
}

// Both item and list changes land here; the owning TSourceItem set OnChange to call its own
// Changed, which passes the change one level up.
void TMultiResBitmap::Update(System::TCollectionItem*) {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TSourceItem

TSourceItem::TSourceItem(System::TCollection* Collection)
    : TCollectionItem(Collection), FMultiResBitmap(System::New<TMultiResBitmap>(this)) {
  // Forwards changes of the bitmap items to this source, so the source collection's Update reaches
  // the image list.
  FMultiResBitmap->SetOnChange([this](TObject*) { Changed(false); });
}

TSourceItem::~TSourceItem() {
  FMultiResBitmap->SetOnChange(nullptr);
  System::Free(FMultiResBitmap);
}

void TSourceItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TSourceItem*>(Source);
  if (!item) return inherited::Assign(Source);
  if (item == this) return;
  FName = item->FName;
  // Name is copied without Changed; the single report at the end of the bitmap copy also covers
  // the new name.
  FMultiResBitmap->Assign(item->FMultiResBitmap);  // one change, at its end
}

// An empty name falls back to the base class's display name.
String TSourceItem::GetDisplayName() const { return FName.empty() ? inherited::GetDisplayName() : FName; }

void TSourceItem::SetName(const String& Value) {
  // Names are compared exactly here, although IndexOf ignores case, so renaming "Icon" to "icon"
  // still fires a change.
  if (Value == FName) return;
  FName = Value;
  Changed(false);
}

// Copies Value's items into the owned list; the pointer passed in is not kept.
void TSourceItem::SetMultiResBitmap(TMultiResBitmap* Value) { FMultiResBitmap->Assign(Value); }

// ---------------------------------------------------------------------------
// TSourceCollection

TSourceCollection::TSourceCollection(TCustomImageList* AOwner) : TOwnedCollection(AOwner, TSourceItem::StaticClass()) {}

TSourceItem* TSourceCollection::Add() { return static_cast<TSourceItem*>(TOwnedCollection::Add()); }

TSourceItem* TSourceCollection::Insert(int Index) { return static_cast<TSourceItem*>(TOwnedCollection::Insert(Index)); }

TSourceItem* TSourceCollection::GetItem(int Index) const {
  return static_cast<TSourceItem*>(TOwnedCollection::GetItem(Index));
}

// A linear scan with SameText, so the first of two equal names wins; Draw calls this once per
// layer.
int TSourceCollection::IndexOf(System::StringView Name) const {
  for (int i = 0; i < Count(); ++i)
    if (System::SameText(GetItem(i)->GetName(), Name)) return i;
  return -1;
}

void TSourceCollection::Update(System::TCollectionItem*) {
  // Any source change, from any item, becomes the list's Change; nothing happens when the owner is
  // not an image list.
  if (auto* list = dynamic_cast<TCustomImageList*>(GetOwner())) list->Change();
}

// ---------------------------------------------------------------------------
// TLayer, TLayers

TLayer::TLayer(System::TCollection* Collection) : TCollectionItem(Collection), FSourceRect(System::New<TBounds>()) {
  // A change of the bounds becomes a change of this layer.
  FSourceRect->SetOnChange([this](TObject*) { Changed(false); });
}

TLayer::~TLayer() {
  FSourceRect->SetOnChange(nullptr);
  System::Free(FSourceRect);
}

void TLayer::Assign(TPersistent* Source) {
  auto* layer = dynamic_cast<TLayer*>(Source);
  if (!layer) return inherited::Assign(Source);
  if (layer == this) return;
  FName = layer->FName;
  FSourceRect->Assign(layer->FSourceRect);  // a change
  // Changed runs after the copy so that a new name is reported along with the rectangle.
  Changed(false);
}

String TLayer::GetDisplayName() const { return FName.empty() ? inherited::GetDisplayName() : FName; }

void TLayer::SetName(const String& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed(false);
}

void TLayer::DeclarePublished(System::TPublished<TLayer>& p) {
  p.Property(u"Name", &TLayer::GetName, &TLayer::SetName);
  p.Property(u"SourceRect", &TLayer::GetSourceRect, &TLayer::SetSourceRect);
}

TLayers::TLayers(TPersistent* AOwner) : TOwnedCollection(AOwner, TLayer::StaticClass()) {}

TLayer* TLayers::Add() { return static_cast<TLayer*>(TOwnedCollection::Add()); }

TLayer* TLayers::Insert(int Index) { return static_cast<TLayer*>(TOwnedCollection::Insert(Index)); }

TLayer* TLayers::GetItem(int Index) const { return static_cast<TLayer*>(TOwnedCollection::GetItem(Index)); }

// Forwards to the owning destination item, which set OnChange to call its Changed.
void TLayers::Update(System::TCollectionItem*) {
  if (FOnChange) FOnChange(this);
}

// ---------------------------------------------------------------------------
// TDestinationItem, TDestinationCollection

TDestinationItem::TDestinationItem(System::TCollection* Collection)
    : TCollectionItem(Collection), FLayers(System::New<TLayers>(this)) {
  // A change of the layers becomes a change of this destination, and the destination collection
  // then tells the list.
  FLayers->SetOnChange([this](TObject*) { Changed(false); });
}

TDestinationItem::~TDestinationItem() {
  FLayers->SetOnChange(nullptr);
  System::Free(FLayers);
}

void TDestinationItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TDestinationItem*>(Source);
  if (!item) return inherited::Assign(Source);
  if (item == this) return;
  FLayers->Assign(item->FLayers);  // one change, at its end
}

void TDestinationItem::DeclarePublished(System::TPublished<TDestinationItem>& p) {
  p.Property(u"Layers", &TDestinationItem::GetLayers, &TDestinationItem::SetLayers);
}

TDestinationCollection::TDestinationCollection(TCustomImageList* AOwner)
    : TOwnedCollection(AOwner, TDestinationItem::StaticClass()) {}

TDestinationItem* TDestinationCollection::Add() { return static_cast<TDestinationItem*>(TOwnedCollection::Add()); }

TDestinationItem* TDestinationCollection::Insert(int Index) {
  return static_cast<TDestinationItem*>(TOwnedCollection::Insert(Index));
}

TDestinationItem* TDestinationCollection::GetItem(int Index) const {
  return static_cast<TDestinationItem*>(TOwnedCollection::GetItem(Index));
}

void TDestinationCollection::Update(System::TCollectionItem*) {
  // Any destination change becomes the list's Change, as for sources.
  if (auto* list = dynamic_cast<TCustomImageList*>(GetOwner())) list->Change();
}

// ---------------------------------------------------------------------------
// TCustomImageList

TCustomImageList::TCustomImageList(System::TComponent* AOwner)
    : TComponent(AOwner),
      FSource(System::New<TSourceCollection>(this)),
      FDestination(System::New<TDestinationCollection>(this)) {}

void TCustomImageList::BeforeDestruction() {
  // Destroying runs first so that Change, which checks csDestroying, stays silent while the list
  // is torn down.
  Destroying();
  // Each link leaves with its list gone; a handler may free other links.
  while (!FLinks.empty()) {
    TImageLink* link = FLinks.back();
    // The link is popped before its handler runs. A handler that frees another link, which calls
    // RemoveLink, then finds a vector that no longer holds the popped one.
    FLinks.pop_back();
    // Clearing FImages first means the link's later SetImages or destructor no longer reaches this
    // list; handlers get nullptr as sender.
    link->FImages = nullptr;
    if (link->FOnChange) link->FOnChange(nullptr);
  }
  inherited::BeforeDestruction();
}

TCustomImageList::~TCustomImageList() {
  for (TImageLink* link : FLinks) link->FImages = nullptr;  // a list deleted without Free
  System::Free(FDestination);
  System::Free(FSource);
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list) return inherited::Assign(Source);
  if (list == this) return;
  // Each collection reports its copy once; the list hears two changes.
  FSource->Assign(list->FSource);
  FDestination->Assign(list->FDestination);
}

void TCustomImageList::Loaded() {
  inherited::Loaded();
  // After the list is read, one Change tells handlers and links of the loaded content.
  Change();
}

void TCustomImageList::Change() {
  // Change is silent once csDestroying is set, which BeforeDestruction ensures before links are
  // dropped.
  if (GetComponentState().Contains(System::TComponentStateItem::csDestroying)) return;
  DoChange();
}

void TCustomImageList::DoChange() {
  if (FOnChange) FOnChange(this);
  if (FOnChanged) FOnChanged(this);
  // A handler may free links (or their controls): each one still linked
  // hears once.
  const std::vector<TImageLink*> links = FLinks;
  for (TImageLink* link : links) {
    // The live vector is checked, not the copy. With links A and B, if A's handler frees B, B is
    // skipped.
    if (std::find(FLinks.begin(), FLinks.end(), link) == FLinks.end()) continue;
    if (link->FOnChange) link->FOnChange(this);
  }
}

bool TCustomImageList::Draw(TCanvas* Canvas, const TRectF& ARect, int Index, float AOpacity) {
  // A null canvas, an index outside the destinations, or an empty or inverted rectangle draws
  // nothing and returns false.
  if (!Canvas || Index < 0 || Index >= GetCount() || ARect.Width() <= 0 || ARect.Height() <= 0) return false;
  const System::TMatrix& m = Canvas->GetMatrix();
  // hypot(m11, m12) is the length of the matrix's x-axis row, its horizontal scale even under
  // rotation; e.g. a 32-wide rectangle at scale 2 is 64 device pixels wide.
  const float deviceWidth = ARect.Width() * std::hypot(m.m11, m.m12);
  bool drawn = false;
  TLayers* layers = FDestination->GetItem(Index)->GetLayers();
  for (int i = 0; i < layers->Count(); ++i) {
    TLayer* layer = layers->GetItem(i);
    const int source = FSource->IndexOf(layer->GetName());
    if (source < 0) continue;
    const TRectF part = layer->GetSourceRect()->GetRect();
    // With 64 device pixels over a part 16 units wide, wanted is 4. A zero-width part asks for
    // scale 1.
    const float wanted = part.Width() > 0 ? deviceWidth / part.Width() : 1;
    TBitmapItem* item = FSource->GetItem(source)->GetMultiResBitmap()->ItemForScale(wanted);
    if (!item) continue;
    TBitmap* bitmap = item->GetBitmap();
    const float s = item->GetScale();
    // SourceRect is in scale-1 units, so it is scaled to the item's pixels and clipped to the
    // bitmap; e.g. part (0,0,16,16) at scale 2 on a 24×24 bitmap gives (0,0,24,24).
    const TRectF pixels = TRectF::Intersect(TRectF(part.Left * s, part.Top * s, part.Right * s, part.Bottom * s),
                                            TRectF(0, 0, float(bitmap->GetWidth()), float(bitmap->GetHeight())));
    if (pixels.IsEmpty()) continue;
    // Every layer is stretched over the whole ARect in order, so later layers cover earlier ones.
    Canvas->DrawBitmap(bitmap, pixels, ARect, AOpacity, false);
    drawn = true;
  }
  return drawn;
}

// No duplicate check here; SetImages calls this only when the list really changes.
void TCustomImageList::AddLink(TImageLink* Link) { FLinks.push_back(Link); }

void TCustomImageList::RemoveLink(TImageLink* Link) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  // Only the first match is removed; an absent link is a no-op.
  if (it != FLinks.end()) FLinks.erase(it);
}

// ---------------------------------------------------------------------------
// TImageLink

TImageLink::~TImageLink() { SetImages(nullptr); }

void TImageLink::SetImages(TCustomImageList* Value) {
  // The early return keeps a link from joining the same list's vector twice.
  if (Value == FImages) return;
  if (FImages) FImages->RemoveLink(this);
  FImages = Value;
  if (Value) Value->AddLink(this);
}

// ---------------------------------------------------------------------------
// TGlyph

TGlyph::TGlyph(System::TComponent* AOwner) : TControl(AOwner) {
  // Any list change repaints, including the list going away (sender null).
  FLink.SetOnChange([this](TObject*) { Repaint(); });
}

// Leaves the list in the destructor body, before the rest of the glyph is torn down.
TGlyph::~TGlyph() { FLink.SetImages(nullptr); }

void TGlyph::SetImages(TCustomImageList* Value) {
  // Setting the same list again neither relinks nor repaints.
  if (Value == FLink.GetImages()) return;
  FLink.SetImages(Value);
  Repaint();
}

void TGlyph::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Repaint();
}

void TGlyph::Paint() {
  // Draw's result is ignored; the initial index -1 simply draws nothing.
  if (TCustomImageList* images = FLink.GetImages())
    images->Draw(GetCanvas(), GetLocalRect(), FImageIndex, GetAbsoluteOpacity());
}

void TGlyph::DeclarePublished(System::TPublished<TGlyph>& p) {
  // The default matches the initial -1, so an unset index is not stored.
  p.Property(u"ImageIndex", &TGlyph::GetImageIndex, &TGlyph::SetImageIndex).Default(-1);
  p.Property(u"Images", &TGlyph::GetImages, &TGlyph::SetImages);
}

}  // namespace Fmx
