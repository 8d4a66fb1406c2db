/*
 * Renders each SVG item of a collection into a bitmap at the list's size, drawing at Quality times
 * that size and scaling down when Quality is above 1, and draws disabled images in grayscale or
 * embossed monochrome. Items report edits to their collection, which passes additions, deletions
 * and changes to the list (SVGNotification, SVGChanged); the list then adds, replaces or remakes
 * images and forwards the same calls to its dependent lists. A list with a master takes its items
 * and drawing from that master. The counters FRegenerations and FItemChanges, the FMaking stack
 * and TItemWatch let a making under way notice, after code it ran, that a regeneration started,
 * the item changed or the item was freed.
 */
#include "components/vcl/KxSVGImgList.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "graphics/KxGdiPlusGraphics.Canvas.h"
#include "graphics/KxGdiPlusGraphics.Image.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/win/Winapi.Windows.h"
#include "svg/components/KxSVGImgList.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KxVcl {

using System::String;
using System::TObject;
using System::TObjectPtr;
using System::TPersistent;
using System::TRectF;

namespace {

// Upper bound of Quality: SetQuality clamps to 1..8, so a 16 x 16 list draws at up to 128 x 128
// before scaling down.
inline constexpr int32_t MaxQuality = 8;

// A GDI+ canvas over a VCL canvas, for as long as it lives.
TObjectPtr<Kx::TKxGPCanvas> CanvasOver(Vcl::TCanvas* Canvas) { return System::NewOwned<Kx::TKxGPCanvas>(Canvas); }

// The document drawn into aRect as its view matrix places it.
void DrawFitted(TSVGDocument* Document, TSVGCanvas* Canvas, const TRectF& aRect) {
  const System::TMatrix m = Document->FitToRect(aRect);
  Document->Draw(Document->GetViewMatrix(m, aRect), Canvas, aRect);
}

// Makes Cache (once) and gives it Width x Height, which drawings at another
// size need: a cache kept at its first size would crop or keep stale pixels.
Vcl::TBitmap* SizedCache(Vcl::TBitmap*& Cache, int32_t Width, int32_t Height, bool Monochrome) {
  // Monochrome is set only when the cache is made; later calls only resize, so each cache keeps
  // the mode it was first given.
  if (!Cache) {
    Cache = System::New<Vcl::TBitmap>();
    Cache->SetMonochrome(Monochrome);
  }
  Cache->SetSize(Width, Height);
  return Cache;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGCollectionItem

TSVGCollectionItem::TSVGCollectionItem(System::TCollection* Collection)
    : TCollectionItem(Collection),
      FLines(System::New<System::TStringList>()),
      FSVG(System::New<TSVGDocument>(nullptr)) {
  // Editing Lines reloads the document from the joined text.
  FLines->SetOnChange([this](TObject* Sender) { LinesChanged(Sender); });
  FSVG->GetDefaultAspectRatio()->SetAlign(TSVGAlign::saXMidYMid);
  // Every change of the document, including one made by reloading Lines, goes through SVGChanged
  // to the collection.
  FSVG->SetOnChange([this](TObject* Sender) { SVGChanged(Sender); });
}

// Watches are released first, so a making under way sees the item as gone; the handlers are
// cleared before freeing so that neither object calls back into this item while it is destroyed.
TSVGCollectionItem::~TSVGCollectionItem() {
  TItemWatch::Release(FWatches);
  FLines->SetOnChange(nullptr);
  FSVG->SetOnChange(nullptr);
  System::Free(FLines);
  System::Free(FSVG);
}

TSVGCollection* TSVGCollectionItem::GetCollection() const {
  // Null when the item is not held by a TSVGCollection; SVGChanged then forwards nothing.
  return dynamic_cast<TSVGCollection*>(TCollectionItem::GetCollection());
}

// The content is copied into the item's own document; the item never takes Value itself.
void TSVGCollectionItem::SetSVG(TSVGDocument* Value) { FSVG->Assign(Value); }

void TSVGCollectionItem::DeclarePublished(System::TPublished<TSVGCollectionItem>& p) {
  p.Property(u"EmbedSVGAsBinary", &TSVGCollectionItem::GetEmbedSVGAsBinary, &TSVGCollectionItem::SetEmbedSVGAsBinary)
      .Default(false);
  // Lines is streamed only as text; when EmbedSVGAsBinary holds, the document goes through the
  // SVGX property instead.
  p.Property(u"Lines", &TSVGCollectionItem::GetLines, &TSVGCollectionItem::SetLines)
      .Stored([](TSVGCollectionItem* Item) { return !Item->FEmbedSVGAsBinary; });
  p.Property(u"Proportional", &TSVGCollectionItem::GetProportional, &TSVGCollectionItem::SetProportional).Default(true);
}

void TSVGCollectionItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TSVGCollectionItem*>(Source);
  // Any other source is handled by the inherited Assign.
  if (!item) return inherited::Assign(Source);
  FProportional = item->FProportional;
  FEmbedSVGAsBinary = item->FEmbedSVGAsBinary;
  AssignItemSource(FLines, FSVG, item->FLines, item->FSVG, item->FEmbedSVGAsBinary);
  // Changed(false) updates this item alone, which reaches the list's SVGChanged through
  // TSVGCollection::Update.
  Changed(false);
}

String TSVGCollectionItem::GetDisplayName() const {
  const String& title = FSVG->GetTitle();
  // An untitled document falls back to the inherited display name.
  return title.empty() ? inherited::GetDisplayName() : title;
}

void TSVGCollectionItem::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  SetItemProportional(FSVG, Value);
}

void TSVGCollectionItem::LinesChanged(TObject*) { LoadItemText(FSVG, FLines->GetText()); }

void TSVGCollectionItem::SVGChanged(TObject*) {
  // When FollowDefaultAspectRatio reports true, the change goes no further than the item.
  if (FollowDefaultAspectRatio(FSVG)) return;
  if (TSVGCollection* collection = GetCollection()) collection->SVGChanged(this);
}

void TSVGCollectionItem::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument is HasData: SVGX is written only while EmbedSVGAsBinary holds.
  Filer->DefineProperty(
      u"SVGX", [this](System::TReader* Reader) { ReadSVG(Reader); },
      [this](System::TWriter* Writer) { WriteSVG(Writer); }, FEmbedSVGAsBinary);
}

void TSVGCollectionItem::ReadSVG(System::TReader* Reader) { ReadItemSVG(Reader, FSVG); }

void TSVGCollectionItem::WriteSVG(System::TWriter* Writer) { WriteItemSVG(Writer, FSVG); }

// ---------------------------------------------------------------------------
// TSVGCollection

TSVGCollection::TSVGCollection(TKxSVGImageList* AOwner) : TOwnedCollection(AOwner, TSVGCollectionItem::StaticClass()) {}

// The collection is made with TSVGCollectionItem's class, so the items it creates are of that
// class.
TSVGCollectionItem* TSVGCollection::Add() { return static_cast<TSVGCollectionItem*>(TOwnedCollection::Add()); }

TSVGCollectionItem* TSVGCollection::Insert(int Index) {
  return static_cast<TSVGCollectionItem*>(TOwnedCollection::Insert(Index));
}

TSVGCollectionItem* TSVGCollection::FindItemID(int ID) const {
  return static_cast<TSVGCollectionItem*>(TOwnedCollection::FindItemID(ID));
}

TSVGCollectionItem* TSVGCollection::GetItem(int Index) const {
  return static_cast<TSVGCollectionItem*>(TOwnedCollection::GetItem(Index));
}

// The item at Index stays in place and takes a copy of Value.
void TSVGCollection::SetItem(int Index, TSVGCollectionItem* Value) { GetItem(Index)->Assign(Value); }

// Null when the owner is not a TKxSVGImageList.
TKxSVGImageList* TSVGCollection::GetImageList() const { return dynamic_cast<TKxSVGImageList*>(GetOwner()); }

void TSVGCollection::Notify(System::TCollectionItem* Item, System::TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  auto* item = static_cast<TSVGCollectionItem*>(Item);
  // An extracted item leaves the collection without being freed; releasing its watches makes
  // makings under way treat it as gone.
  if (Action == System::TCollectionNotification::cnExtracting) TItemWatch::Release(item->FWatches);
  if (TKxSVGImageList* list = GetImageList()) list->SVGNotification(item, Action);
}

// A null Item (an update of all items) reaches the list as a regeneration of every image.
void TSVGCollection::Update(System::TCollectionItem* Item) { SVGChanged(static_cast<TSVGCollectionItem*>(Item)); }

void TSVGCollection::SVGChanged(TSVGCollectionItem* Item) {
  if (TKxSVGImageList* list = GetImageList()) list->SVGChanged(Item);
}

// ---------------------------------------------------------------------------
// TKxSVGImageList

TKxSVGImageList::TKxSVGImageList(System::TComponent* AOwner) : TImageList(AOwner) {}

void TKxSVGImageList::AfterConstruction() {
  inherited::AfterConstruction();
  FItems = CreateSVGCollection();
  // 32-bit colour depth, matching the published default of ColorDepth.
  TImageList::SetColorDepth(Vcl::TColorDepth::cd32Bit);
}

void TKxSVGImageList::BeforeDestruction() {
  // Destroying marks the component csDestroying, so a RegenerateBitmaps set off by the steps below
  // returns at once.
  Destroying();
  SetOnChange(nullptr);
  SetMasterImageList(nullptr);
  // Each dependent takes itself out of the list as it leaves.
  for (int i = GetDependentImageListCount() - 1; i >= 0; --i)
    if (i < GetDependentImageListCount())
      FDependentImageLists[size_t(i)]->Notification(this, System::TOperation::opRemove);
  // Drops any dependent that did not remove itself.
  FDependentImageLists.clear();
  inherited::BeforeDestruction();
}

TKxSVGImageList::~TKxSVGImageList() {
  // The caches may never have been made.
  System::Free(FItems);
  System::Free(FMonoBitmap);
  System::Free(FGrayscaleBitmap);
  System::Free(FSupersampleBitmap);
}

TSVGCollection* TKxSVGImageList::CreateSVGCollection() { return System::New<TSVGCollection>(this); }

void TKxSVGImageList::DeclarePublished(System::TPublished<TKxSVGImageList>& p) {
  using L = TKxSVGImageList;
  p.Property(u"ColorDepth", &L::GetColorDepth, &L::SetColorDepth).Default(Vcl::TColorDepth::cd32Bit);
  p.Property(u"Items", &L::GetItems, &L::SetItems);
  // Quality 1 draws directly, without a supersample bitmap.
  p.Property(u"Quality", &L::GetQuality, &L::SetQuality).Default(1);
  p.Property(u"Height", &L::GetHeight, &L::SetHeight).Default(16);
  p.Property(u"Width", &L::GetWidth, &L::SetWidth).Default(16);
  // A reference by name to another list of the same form, set once the whole
  // form is read.
  p.Property(u"MasterImageList", &L::GetMasterImageList, &L::SetMasterImageList);
}

void TKxSVGImageList::Assign(TPersistent* Source) {
  if (auto* list = dynamic_cast<TKxSVGImageList*>(Source)) {
    // A self-assignment returns before Clear would wipe the images.
    if (list == this) return;
    Clear();
    // FQuality is set directly, so only the size setters and SetItems regenerate, and the size
    // setters only on a change.
    FQuality = list->FQuality;
    SetWidth(list->GetWidth());
    SetHeight(list->GetHeight());
    SetItems(list->FItems);
  }
  inherited::Assign(Source);
}

void TKxSVGImageList::SetItems(TSVGCollection* Value) {
  // A list given items of its own stops following a master.
  SetMasterImageList(nullptr);
  FItems->Assign(Value);
}

void TKxSVGImageList::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // Compared before clamping: with FQuality 8, a Value of 20 clamps to 8 and still regenerates; a
  // Value of 0 becomes 1.
  FQuality = std::clamp(Value, 1, MaxQuality);
  RegenerateBitmaps();
}

void TKxSVGImageList::SetWidth(int32_t Value) {
  if (Value == GetWidth()) return;
  TImageList::SetWidth(Value);
  RegenerateBitmaps();
}

void TKxSVGImageList::SetHeight(int32_t Value) {
  if (Value == GetHeight()) return;
  TImageList::SetHeight(Value);
  RegenerateBitmaps();
}

void TKxSVGImageList::SetSize(int32_t AWidth, int32_t AHeight) {
  // Unlike SetWidth and SetHeight, regenerates even when the size is unchanged.
  TImageList::SetSize(AWidth, AHeight);
  RegenerateBitmaps();
}

TKxSVGImageList* TKxSVGImageList::GetDependentImageList(int Index) const {
  if (Index < 0 || Index >= GetDependentImageListCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  return FDependentImageLists[size_t(Index)];
}

void TKxSVGImageList::SetMasterImageList(TKxSVGImageList* Value) {
  // A list cannot be its own master.
  if (Value == this) throw ESVGException(SCircularReference);
  if (Value == FMasterImageList) return;
  // Rejects a master that already depends on this list, directly or through other lists.
  if (Value) CheckCircular(Value);
  // Leaving a master detaches from it; leaving own items clears them, since a list with a master
  // uses the master's items.
  if (FMasterImageList)
    FMasterImageList->RemoveDependent(this);
  else
    FItems->Clear();
  FMasterImageList = Value;
  if (Value) Value->AddDependent(this);
  // Remakes the images from the new source, or from the list's own (now empty) items.
  RegenerateBitmaps();
}

// Depth first through the dependent tree: if A is B's master, A.SetMasterImageList(B) finds B
// among A's dependents and throws.
void TKxSVGImageList::CheckCircular(TKxSVGImageList* List) {
  for (TKxSVGImageList* dependent : FDependentImageLists) {
    if (dependent == List) throw ESVGException(SCircularReference);
    dependent->CheckCircular(List);
  }
}

// Duplicates are not checked; SetMasterImageList returns early for an unchanged master before
// adding.
void TKxSVGImageList::AddDependent(TKxSVGImageList* List) { FDependentImageLists.push_back(List); }

void TKxSVGImageList::RemoveDependent(TKxSVGImageList* List) {
  auto it = std::find(FDependentImageLists.begin(), FDependentImageLists.end(), List);
  // Removes the first match only.
  if (it != FDependentImageLists.end()) FDependentImageLists.erase(it);
}

void TKxSVGImageList::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  auto* list = dynamic_cast<TKxSVGImageList*>(AComponent);
  if (Operation != System::TOperation::opRemove || !list) return;
  // A removed master is dropped, which also clears own items and regenerates.
  if (list == FMasterImageList) SetMasterImageList(nullptr);
  RemoveDependent(list);
}

Vcl::TBitmap* TKxSVGImageList::GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) {
  // Zero for either size means the list's own.
  if (Width == 0) Width = GetWidth();
  if (Height == 0) Height = GetHeight();
  // sw and sh are the drawing size: 16 at Quality 4 gives 64, and r spans 0..63.
  const int32_t sw = FQuality * Width, sh = FQuality * Height;
  TObjectPtr<Vcl::TBitmap> result = System::NewOwned<Vcl::TBitmap>(Width, Height);
  const TRectF r(0, 0, float(sw - 1), float(sh - 1));
  // clNone leaves the background transparent.
  auto fillBackground = [this, &result](int32_t W, int32_t H) {
    if (GetBkColor() == Vcl::clNone) return;
    Vcl::TCanvas* canvas = result->GetCanvas();
    canvas->GetBrush()->SetColor(GetBkColor());
    canvas->FillRect(System::TRect(0, 0, W, H));
  };
  // At Quality 1, sw and sh equal Width and Height, so the background fills the whole result.
  if (FQuality == 1) {
    fillBackground(sw, sh);
    DrawFitted(Item->GetSVG(), CanvasOver(result->GetCanvas()).get(), r);
  } else {
    // Kept for the next item of the size: a bitmap made and freed per item
    // gives its memory back to the system each time (ImageListBench: 200
    // icons at 32 x 32, Quality 4: 330 ms made per item, 220 ms kept).
    // Taken out while it is drawn into: code run by the drawing may make
    // bitmaps of its own meanwhile, at another size.
    TObjectPtr<Kx::TKxGPBitmap> large(std::exchange(FSupersampleBitmap, nullptr));
    // Reused only at exactly the drawing size; otherwise a new premultiplied ARGB bitmap replaces
    // it.
    if (!large || int32_t(large->GetWidth()) != sw || int32_t(large->GetHeight()) != sh)
      large.reset(System::New<Kx::TKxGPBitmap>(uint32_t(sw), uint32_t(sh), Kx::TKxGPPixelFormat::pf32bppPARGB));
    // Cleared to transparent, since a reused bitmap still holds the previous item.
    large->GetCanvas()->Clear(0);
    DrawFitted(Item->GetSVG(), large->GetCanvas(), r);
    fillBackground(Width, Height);
    // The large drawing is scaled down onto the result over its background.
    CanvasOver(result->GetCanvas())->DrawImage(large.get(), TRectF(0, 0, float(Width), float(Height)), 1);
    // Put back only if no other bitmap was kept meanwhile; otherwise this one is freed with large.
    if (!FSupersampleBitmap) FSupersampleBitmap = large.release();
  }
  // The caller owns the bitmap.
  return result.release();
}

Vcl::TBitmap* TKxSVGImageList::MakeBitmap(const TItemWatch& Item) {
  // FMaking lets SVGChanged see that this item is being made, and the counters let the loop see
  // what happened while GenerateBitmap ran.
  const uint64_t regeneration = FRegenerations;
  FMaking.push_back(&Item);
  System::TScopeExit made([this] { FMaking.pop_back(); });
  for (int remakes = 0;; ++remakes) {
    const uint64_t changes = FItemChanges;
    TObjectPtr<Vcl::TBitmap> bitmap(GenerateBitmap(Item.Get(), GetWidth(), GetHeight()));
    // Null when a regeneration started during the drawing or the item was freed.
    if (FRegenerations != regeneration || !Item.Get()) return nullptr;
    // Remade while the items changed during the drawing: with FItemChanges 5 at the start and 6
    // after, the loop draws again, up to MaxPictureRemakes extra times, after which the last
    // bitmap is returned anyway.
    if (FItemChanges == changes || remakes == MaxPictureRemakes) return bitmap.release();
  }
}

void TKxSVGImageList::AddBitmap(TSVGCollectionItem* Item) {
  TItemWatch item(Item, Item->FWatches);
  // An item that does not come last (one inserted, or one added while the
  // images are made) waits for the collection's update that follows every
  // addition: it makes the whole set.
  if (Item->GetIndex() == GetCount()) {
    TObjectPtr<Vcl::TBitmap> bitmap(MakeBitmap(item));
    // Index and item are checked again, since the making ran code that may have changed the
    // collection.
    if (bitmap && item.Get() && Item->GetIndex() == GetCount()) Add(bitmap.get(), nullptr);
  }
  // Dependents add the image too, while the item lives.
  for (size_t i = 0; i < FDependentImageLists.size() && item.Get(); ++i) FDependentImageLists[i]->AddBitmap(Item);
}

void TKxSVGImageList::SVGChanged(TSVGCollectionItem* Item) {
  // Lets any making under way see that an item changed and draw again.
  ++FItemChanges;
  std::optional<TItemWatch> item;
  if (Item) item.emplace(Item, Item->FWatches);
  if (Item && IsBeingMade(FMaking, Item)) {
    // The making under way makes it again.
  } else if (Item && Item->GetIndex() < GetCount()) {
    TObjectPtr<Vcl::TBitmap> bitmap(MakeBitmap(*item));
    // Replaced only if the item is still alive and still has an image at its index.
    if (bitmap && item->Get() && Item->GetIndex() < GetCount()) Replace(Item->GetIndex(), bitmap.get(), nullptr);
  } else if (!Item || FRegenerating == 0) {
    // All of them, or an item without its image yet that no regeneration
    // under way comes to: the images fell behind.
    RegenerateBitmaps();
  }
  // Dependents follow unless the item was freed meanwhile.
  for (size_t i = 0; i < FDependentImageLists.size() && (!Item || item->Get()); ++i)
    FDependentImageLists[i]->SVGChanged(Item);
}

void TKxSVGImageList::SVGNotification(TSVGCollectionItem* Item, System::TCollectionNotification Action) {
  // Any addition or deletion among this list's own items ends its use of a master.
  if (FMasterImageList) SetMasterImageList(nullptr);
  switch (Action) {
    case System::TCollectionNotification::cnAdded:
      AddBitmap(Item);
      break;
    case System::TCollectionNotification::cnDeleting:
      // During a regeneration the image may not be made yet.
      if (Item->GetIndex() < GetCount()) Delete(Item->GetIndex());
      break;
    default:
      break;
  }
}

void TKxSVGImageList::RegenerateBitmaps() {
  // Nothing is remade while the list is destroyed.
  if (GetComponentState().Contains(System::TComponentStateItem::csDestroying)) return;
  // FRegenerations marks a new set, stopping any regeneration or making of an earlier one;
  // FRegenerating tells SVGChanged a regeneration is under way.
  ++FRegenerations;
  ++FRegenerating;
  BeginUpdate();
  // Runs also when making an image throws, so the update count stays balanced.
  System::TScopeExit endUpdate([this] {
    --FRegenerating;
    EndUpdate();
  });
  Clear();
  RegenerateBitmaps(this);
}

void TKxSVGImageList::RegenerateBitmaps(TKxSVGImageList* List) {
  // Follows the chain of masters to the one that owns items; images still go into List.
  if (FMasterImageList) return FMasterImageList->RegenerateBitmaps(List);
  // A regeneration of List set off meanwhile has made the whole set: this
  // one stops. The items are counted afresh at each step, and the next
  // image is always that of the item at List's count: an item freed while
  // its image was made leaves its place to the next one.
  const uint64_t regeneration = List->FRegenerations;
  while (List->FRegenerations == regeneration && List->GetCount() < FItems->Count()) {
    TSVGCollectionItem* next = FItems->GetItem(List->GetCount());
    TItemWatch item(next, next->FWatches);
    TObjectPtr<Vcl::TBitmap> bitmap(List->MakeBitmap(item));
    // Added only if the item lives and is still the next one.
    if (bitmap && item.Get() && next->GetIndex() == List->GetCount()) List->Add(bitmap.get(), nullptr);
  }
}

void TKxSVGImageList::DrawItem(TSVGCollectionItem* Item, Vcl::TCanvas* Canvas, const TRectF& aRect) {
  // Draws into aRect as it stands, without the fit matrix that DrawFitted applies.
  Item->GetSVG()->Draw(CanvasOver(Canvas).get(), aRect);
}

void TKxSVGImageList::DoDraw(int Index, Vcl::TCanvas* Canvas, int32_t X, int32_t Y, uint32_t Style, bool Enabled) {
  // The list's size and grayscale factor.
  DoDraw(Index, Canvas, X, Y, GetWidth(), GetHeight(), Style, GetGrayscaleFactor(), Enabled);
}

void TKxSVGImageList::DoDraw(int Index, Vcl::TCanvas* Canvas, int32_t X, int32_t Y, int32_t CX, int32_t CY,
                             uint32_t Style, uint8_t AGrayscaleFactor, bool Enabled) {
  // The master draws its own item at Index.
  if (FMasterImageList) return FMasterImageList->DoDraw(Index, Canvas, X, Y, CX, CY, Style, AGrayscaleFactor, Enabled);
  TSVGCollectionItem* item = FItems->GetItem(Index);
  // Enabled images are drawn from the document at the requested size, not from the stored bitmaps.
  if (Enabled) return DrawItem(item, Canvas, TRectF(float(X), float(Y), float(X + CX), float(Y + CY)));
  const TRectF cell(0, 0, float(CX), float(CY));
  if (AGrayscaleFactor != 0) {
    Vcl::TBitmap* cache = SizedCache(FGrayscaleBitmap, CX, CY, false);
    // Each row of CX pixels is zeroed, so the item is drawn over transparent black.
    for (int32_t y = 0; y < CY; ++y) std::fill_n(cache->ScanLine(y), CX, 0u);
    DrawItem(item, cache->GetCanvas(), cell);
    MakeGrayscaleBitmap(cache, AGrayscaleFactor);
    Canvas->Draw(X, Y, cache);
    return;
  }
  Vcl::TBitmap* mono = SizedCache(FMonoBitmap, CX, CY, true);
  Vcl::TCanvas* monoCanvas = mono->GetCanvas();
  monoCanvas->GetBrush()->SetColor(Vcl::clWhite);
  // White background: only the item's own pixels come out non-white in the mask.
  monoCanvas->FillRect(System::TRect(0, 0, CX, CY));
  DrawItem(item, monoCanvas, cell);
  // Where the icon is black: highlight one pixel down and right, shadow on top.
  for (const auto& [offset, colour] : {std::pair{1, Vcl::clBtnHighlight}, std::pair{0, Vcl::clBtnShadow}}) {
    Canvas->GetBrush()->SetColor(colour);
    const Winapi::HDC dc = Canvas->GetHandle();
    Winapi::SetTextColor(dc, Winapi::COLORREF(Vcl::clWhite));
    Winapi::SetBkColor(dc, Winapi::COLORREF(Vcl::clBlack));
    // With text colour white and background black, this raster operation puts the brush colour
    // where the mask is black and keeps the destination where it is white.
    Winapi::BitBlt(dc, X + offset, Y + offset, CX, CY, monoCanvas->GetHandle(), 0, 0, Winapi::ROP_DSPDxax);
  }
}

void MakeGrayscaleBitmap(Vcl::TBitmap* Bitmap, uint8_t Factor) {
  // Null or empty bitmaps are left as they are.
  if (!Bitmap || Bitmap->GetEmpty()) return;
  const float f = float(Factor / 255.0L);
  for (int32_t y = 0; y < Bitmap->GetHeight(); ++y) {
    uint32_t* row = Bitmap->ScanLine(y);
    for (int32_t x = 0; x < Bitmap->GetWidth(); ++x) {
      const uint32_t p = row[x];
      const long double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Luma weights scaled by Factor / 255: a pure red pixel (255, 0, 0) gives 76 at Factor 255
      // and 38 at Factor 128; alpha is kept.
      const long double gray = std::nearbyint(f * (0.299L * r + 0.587L * g + 0.114L * b));
      const uint32_t v = uint32_t(std::clamp(gray, 0.0L, 255.0L));
      row[x] = (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
  }
}

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeKxSVGImgList() {
  // Whatever streams an image list creates it by class name. A process that
  // holds both builds has the FMX build's list under the same name, and
  // component streams know one class per name: the list joins unless its
  // name is taken.
  if (!System::GetClass(TKxSVGImageList::StaticClass()->Name)) System::RegisterClass(TKxSVGImageList::StaticClass());
  // The unit name is registered even when the class name was already taken.
  System::RegisterUnitName(TKxSVGImageList::StaticClass(), u"KxSVGImgList");
}

// Finalization clears the unit name.
void FinalizeKxSVGImgList() { System::RegisterUnitName(TKxSVGImageList::StaticClass(), u""); }

}  // namespace KxVcl
