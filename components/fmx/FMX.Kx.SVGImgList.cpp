/*
 * Keeps SVG pictures as collection items and renders each into the framework image list's source
 * collection, one source per item at the same index. Each item owns its SVG text, its document and
 * a TSVGSizes list. Changes pass from the item through TSVGCollection to TKxSVGImageList, which
 * re-renders that item's source; Loaded, Quality and a change reported without an item rebuild all
 * sources. Change handlers can re-enter the list while a picture is drawn, so FRegenerations,
 * FItemChanges, the FMaking list and TItemWatch let a drawing learn that its item was freed or
 * changed, or that the drawing was superseded. While the list loads or is destroyed, item
 * notifications are ignored.
 */
#include "components/fmx/FMX.Kx.SVGImgList.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Platform.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Math.h"
#include "platform/rtl/System.Scopes.h"
#include "svg/components/KxSVGImgList.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Viewports.h"

namespace KxFmx {

using System::String;
using System::TObject;
using System::TObjectPtr;
using System::TPersistent;
using System::TRectF;

namespace {

// The smallest side a size keeps: any smaller width or height becomes 16.
inline constexpr int32_t MinSizeSide = 16;
// The scale range of a size: below 1, or NaN, gives 1; above 100 gives 100.
inline constexpr float MinSizeScale = 1;
inline constexpr float MaxSizeScale = 100;
// The highest supersampling factor SetQuality accepts.
inline constexpr int32_t MaxQuality = 8;
// The longest trailing number that counts as a name's index.
inline constexpr size_t MaxNameIndexDigits = 5;

// ASCII digits only; digits of other scripts do not count as a name index.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An update batch of Sources for as long as it lives: the changes made meanwhile
// reach the list's change handler once, at its end (End, so that what the
// handler raises is passed on), when nothing here is touched any more.
auto SourcesUpdate(Fmx::TSourceCollection* Sources) {
  Sources->BeginUpdate();
  return System::TScopeExit([Sources] { Sources->EndUpdate(); });
}

// The scale ChooseSize gets: the default display's.
float ScreenScale() { return Fmx::GetDisplayMetrics().ScreenScale; }

// A bitmap side times the quality, kept within what a bitmap side can be
// (a bitmap of that many pixels then refuses the size).
int32_t Supersampled(int32_t Side, int32_t Quality) {
  // The product is taken in 64 bits so it cannot wrap first. Example: side 300000000 at quality 8
  // gives 2400000000, clamped to INT32_MAX; a negative side gives 0.
  return int32_t(std::clamp<int64_t>(int64_t(Side) * Quality, 0, INT32_MAX));
}

// Raises the count of Value for the lifetime of the scope.
class TCountScope {
public:
  // Used by TSVGCollectionItem::Assign to keep FUpdateCount raised for a block, even when the
  // block throws.
  explicit TCountScope(int& Value) : FValue(Value) { ++FValue; }
  ~TCountScope() { --FValue; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

private:
  int& FValue;
};

// A canvas scene for the lifetime of the scope.
class TSceneScope {
public:
  // EndScene runs on scope exit, so a draw that throws still closes the scene.
  explicit TSceneScope(Fmx::TCanvas* Canvas) : FCanvas(Canvas) { FCanvas->BeginScene(); }
  ~TSceneScope() { FCanvas->EndScene(); }
  TSceneScope(const TSceneScope&) = delete;
  TSceneScope& operator=(const TSceneScope&) = delete;

private:
  Fmx::TCanvas* FCanvas;
};

}  // namespace

// ---------------------------------------------------------------------------
// TSVGSize

TSVGSize::TSVGSize(System::TCollection* Collection) : TCollectionItem(Collection) {
  // Not in the collection yet: the setters change nothing else.
  const int count = Collection ? Collection->Count() : 0;
  // The new size starts one scale above the last size in the collection, or at 1 when there is
  // none.
  const auto* last = count > 0 ? dynamic_cast<const TSVGSize*>(Collection->GetItem(count - 1)) : nullptr;
  SetScale(last ? last->FScale + 1 : 1);
  // The side is the clamped scale times 32: scale 1 gives 32 x 32, scale 2 gives 64 x 64, and the
  // largest is 3200.
  const int32_t side = int32_t(System::Round(double(FScale) * 16 * 2));
  SetWidth(side);
  SetHeight(side);
}

void TSVGSize::Assign(TPersistent* Source) {
  // Another size is copied field by field, bypassing the setters' clamps, and reports one change
  // instead of three.
  auto* size = dynamic_cast<TSVGSize*>(Source);
  if (!size) return inherited::Assign(Source);
  FScale = size->FScale;
  FHeight = size->FHeight;
  FWidth = size->FWidth;
  Changed(false);
}

String TSVGSize::GetDisplayName() const {
  // Shown as width and height, e.g. "32, 32".
  const String name = System::IntToStr(FWidth) + u", " + System::IntToStr(FHeight);
  return name.empty() ? inherited::GetDisplayName() : name;
}

void TSVGSize::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  // Compared with the raw value before clamping: SetHeight(8) stores 16.
  FHeight = std::max(Value, MinSizeSide);
  Changed(false);
}

void TSVGSize::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = std::max(Value, MinSizeSide);
  Changed(false);
}

// Example: 0.5 gives 1, and 250 gives 100.
void TSVGSize::SetScale(float Value) {
  if (Value == FScale) return;
  // NaN is not at least 1.
  FScale = !(Value >= MinSizeScale) ? MinSizeScale : std::min(Value, MaxSizeScale);
  Changed(false);
}

void TSVGSize::SetSize(int32_t aWidth, int32_t aHeight) {
  // Sets both sides with one change notification and no equality check, so it always reports.
  FWidth = std::max(aWidth, MinSizeSide);
  FHeight = std::max(aHeight, MinSizeSide);
  Changed(false);
}

void TSVGSize::DeclarePublished(System::TPublished<TSVGSize>& p) {
  p.Property(u"Height", &TSVGSize::GetHeight, &TSVGSize::SetHeight);
  p.Property(u"Width", &TSVGSize::GetWidth, &TSVGSize::SetWidth);
  p.Property(u"Scale", &TSVGSize::GetScale, &TSVGSize::SetScale);
}

// ---------------------------------------------------------------------------
// TSVGSizes

TSVGSizes::TSVGSizes(TPersistent* AOwner) : TOwnedCollection(AOwner, TSVGSize::StaticClass()) {}

TSVGSize* TSVGSizes::Add() { return static_cast<TSVGSize*>(TOwnedCollection::Add()); }

TSVGSize* TSVGSizes::Insert(int Index) { return static_cast<TSVGSize*>(TOwnedCollection::Insert(Index)); }

TSVGSize* TSVGSizes::FindItemID(int ID) const { return static_cast<TSVGSize*>(TOwnedCollection::FindItemID(ID)); }

TSVGSize* TSVGSizes::GetItem(int Index) const { return static_cast<TSVGSize*>(TOwnedCollection::GetItem(Index)); }

// Copies into the existing item; the collection keeps its own object.
void TSVGSizes::SetItem(int Index, TSVGSize* Value) { GetItem(Index)->Assign(Value); }

// Returns the index of the size for a display scale, or -1 when there are no sizes.
int TSVGSizes::ChooseSize(float aScale) const {
  // Three decimals, ties to even.
  const double wanted = std::nearbyint(double(aScale) / 0.001) * 0.001;
  if (Count() == 0) return -1;
  for (int i = 0; i < Count(); ++i)
    if (System::SameValue(double(GetItem(i)->GetScale()), wanted, 0.0001)) return i;
  // Otherwise the first size is kept unless a later one is both strictly closer and larger than
  // wanted. With scales 1, 2, 3 and wanted 1.75 the result is index 1 (0.25 away and above). With
  // wanted 1.5, scale 2 is only as close as scale 1, so index 0 stays.
  int chosen = 0;
  for (int i = 1; i < Count(); ++i) {
    const double scale = GetItem(i)->GetScale();
    if (std::fabs(scale - wanted) < std::fabs(double(GetItem(chosen)->GetScale()) - wanted) && scale > wanted)
      chosen = i;
  }
  return chosen;
}

void TSVGSizes::ScaleSize(float Scale, float DX, float DY) {
  // Both factors must be positive; NaN fails the test as well and raises.
  if (!(DX > 0 && DY > 0)) throw ESVGException(System::Format(SInvalidScaling, {double(DX), double(DY)}));
  for (int i = 0; i < Count(); ++i) {
    TSVGSize* size = GetItem(i);
    // Scale -1 selects every size; any other value selects the sizes of that scale. Example: width
    // 32 with DX 1.5 becomes 48, and results below 16 become 16.
    if (Scale == -1 || System::SameValue(size->GetScale(), Scale))
      size->SetSize(int32_t(System::Round(double(size->GetWidth()) * DX)),
                    int32_t(System::Round(double(size->GetHeight()) * DY)));
  }
}

void TSVGSizes::ScaleSize(float Scale, int32_t aWidth, int32_t aHeight) {
  for (int i = 0; i < Count(); ++i) {
    TSVGSize* size = GetItem(i);
    // The same selection, but this overload sets absolute sides.
    if (Scale == -1 || System::SameValue(size->GetScale(), Scale)) size->SetSize(aWidth, aHeight);
  }
}

void TSVGSizes::Update(System::TCollectionItem* Item) {
  inherited::Update(Item);
  // The owning item sets FOnChange to SizeChanged, which passes the change on to the image list.
  if (FOnChange) FOnChange(Item);
}

// ---------------------------------------------------------------------------
// TSVGCollectionItem

TSVGCollectionItem::TSVGCollectionItem(System::TCollection* Collection)
    : TCollectionItem(Collection),
      FLines(System::New<System::TStringList>()),
      FSVG(System::New<TSVGDocument>(nullptr)),
      FSizes(System::New<TSVGSizes>(this)) {
  // Editing the text reloads the document; the document's own change event then reaches
  // SVGChanged.
  FLines->SetOnChange([this](TObject* Sender) { LinesChanged(Sender); });
  FSVG->GetDefaultAspectRatio()->SetAlign(TSVGAlign::saXMidYMid);
  FSVG->SetOnChange([this](TObject* Sender) { SVGChanged(Sender); });
  // The list's default sizes are copied before FSizes gets its change handler, so this copy
  // reports nothing.
  if (Collection)
    if (auto* list = dynamic_cast<TKxSVGImageList*>(Collection->GetOwner())) FSizes->Assign(list->GetDefaultSizes());
  FSizes->SetOnChange([this](TObject* Sender) { SizeChanged(Sender); });
  // Example: with no other item named "Item" plus a number, the name stays "Item 0"; if "Item 0"
  // already exists, it becomes "Item 1".
  FName = UniqueName(u"Item 0", Collection);
}

TSVGCollectionItem::~TSVGCollectionItem() {
  // Watches on this item are released first, before any member is freed.
  TItemWatch::Release(FWatches);
  FLines->SetOnChange(nullptr);
  FSVG->SetOnChange(nullptr);
  FSizes->SetOnChange(nullptr);
  System::Free(FLines);
  System::Free(FSVG);
  System::Free(FSizes);
}

TSVGCollection* TSVGCollectionItem::GetCollection() const {
  return dynamic_cast<TSVGCollection*>(TCollectionItem::GetCollection());
}

void TSVGCollectionItem::DeclarePublished(System::TPublished<TSVGCollectionItem>& p) {
  using I = TSVGCollectionItem;
  p.Property(u"EmbedSVGAsBinary", &I::GetEmbedSVGAsBinary, &I::SetEmbedSVGAsBinary).Default(false);
  p.Property(u"Sizes", &I::GetSizes, &I::SetSizes);
  // The text is streamed only when the picture is not embedded as binary; otherwise the SVGX
  // property from DefineProperties carries it.
  p.Property(u"Lines", &I::GetLines, &I::SetLines).Stored([](I* Item) { return !Item->FEmbedSVGAsBinary; });
  p.Property(u"Proportional", &I::GetProportional, &I::SetProportional).Default(true);
  p.Property(u"Name", &I::GetName, &I::SetName);
}

void TSVGCollectionItem::Assign(TPersistent* Source) {
  auto* item = dynamic_cast<TSVGCollectionItem*>(Source);
  if (!item) return inherited::Assign(Source);
  if (item == this) return;
  {
    // The steps below tell nobody; the change comes once, at the end.
    TCountScope update(FUpdateCount);
    // Made unique against this item's collection first, since SetName raises on a clash. SetName's
    // NameChanged still reports at once, because it does not check FUpdateCount.
    SetName(UniqueName(item->FName, TCollectionItem::GetCollection()));
    FSizes->Assign(item->FSizes);
    FProportional = item->FProportional;
    FEmbedSVGAsBinary = item->FEmbedSVGAsBinary;
    AssignItemSource(FLines, FSVG, item->FLines, item->FSVG, item->FEmbedSVGAsBinary);
  }
  // Once FUpdateCount is back down, a single Changed reports the whole copy.
  Changed(false);
}

String TSVGCollectionItem::GetDisplayName() const { return FName.empty() ? inherited::GetDisplayName() : FName; }

void TSVGCollectionItem::SetSVG(TSVGDocument* Value) { FSVG->Assign(Value); }

void TSVGCollectionItem::SetProportional(bool Value) {
  if (Value == FProportional) return;
  FProportional = Value;
  SetItemProportional(FSVG, Value);
}

// Splits a trailing number of 1 to 5 digits off Name: "Item 12" gives "Item " and 12. An all-digit
// name, a name without digits, or one with 6 or more trailing digits stays whole, with Index -1.
void TSVGCollectionItem::SeparateNameIndex(String& Name, int& Index) {
  Index = -1;
  size_t start = Name.size();
  while (start > 0 && IsDigit(Name[start - 1])) --start;
  const size_t digits = Name.size() - start;
  if (digits == 0 || digits > MaxNameIndexDigits || start == 0) return;
  Index = int(System::StrToInt(Name.substr(start)));
  Name.resize(start);
}

String TSVGCollectionItem::UniqueName(const String& Name, System::TCollection* Collection) const {
  String base = System::Trim(Name);
  // Without a collection, the trimmed name is returned unchecked.
  if (!Collection) return base;
  int own = -1;
  // Bases are compared without regard to case. A clash means another item has the same base and
  // the same index, where no number counts as index -1.
  SeparateNameIndex(base, own);
  int largest = -1;
  bool clash = false;
  for (int i = 0; i < Collection->Count(); ++i) {
    auto* other = dynamic_cast<TSVGCollectionItem*>(Collection->GetItem(i));
    if (!other || other == this) continue;
    String otherBase = System::Trim(other->FName);
    int index = -1;
    SeparateNameIndex(otherBase, index);
    if (!System::SameText(otherBase, base)) continue;
    largest = std::max(largest, index);
    if (index == own) clash = true;
  }
  // Example: with others "Item 0" and "Item 3", the name "Item 0" clashes, the largest index is 3,
  // and the result is "Item 4". "Item" against "item" clashes at index -1 and gives "Item1".
  if (clash) return base + System::IntToStr(std::max(largest + 1, 1));
  return own >= 0 ? base + System::IntToStr(own) : base;
}

void TSVGCollectionItem::CheckUnique(const String& Name) const {
  System::TCollection* collection = TCollectionItem::GetCollection();
  if (!collection) return;
  for (int i = 0; i < collection->Count(); ++i) {
    auto* other = dynamic_cast<TSVGCollectionItem*>(collection->GetItem(i));
    // An exact, case-sensitive comparison, unlike UniqueName's SameText; it raises ESVGException
    // and leaves FName unchanged.
    if (other && other != this && other->FName == Name) throw ESVGException(System::Format(SNameNotUnique, {Name}));
  }
}

void TSVGCollectionItem::SetName(const String& Value) {
  if (Value == FName) return;
  String name = Value;
  int index = -1;
  SeparateNameIndex(name, index);
  // Rebuilt from the parsed number, so leading zeros go: "Item 007" becomes "Item 7".
  if (index >= 0) name += System::IntToStr(index);
  CheckUnique(name);
  FName = name;
  NameChanged();
}

void TSVGCollectionItem::LinesChanged(TObject*) { LoadItemText(FSVG, FLines->GetText()); }

void TSVGCollectionItem::SizeChanged(TObject*) {
  // Silent while Assign holds FUpdateCount raised.
  if (FUpdateCount != 0) return;
  if (TSVGCollection* collection = GetCollection()) collection->SVGChanged(this);
}

void TSVGCollectionItem::SVGChanged(TObject*) {
  // FollowDefaultAspectRatio is asked first, before the update count; when it returns true, the
  // change goes no further.
  if (FollowDefaultAspectRatio(FSVG)) return;
  if (FUpdateCount != 0) return;
  if (TSVGCollection* collection = GetCollection()) collection->SVGChanged(this);
}

void TSVGCollectionItem::NameChanged() {
  if (TSVGCollection* collection = GetCollection()) collection->NameChanged(this);
}

void TSVGCollectionItem::DefineProperties(System::TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // SVGX is written only when FEmbedSVGAsBinary is set; the last argument tells the filer there is
  // data.
  Filer->DefineProperty(
      u"SVGX", [this](System::TReader* Reader) { ReadSVG(Reader); },
      [this](System::TWriter* Writer) { WriteSVG(Writer); }, FEmbedSVGAsBinary);
}

void TSVGCollectionItem::ReadSVG(System::TReader* Reader) { ReadItemSVG(Reader, FSVG); }

void TSVGCollectionItem::WriteSVG(System::TWriter* Writer) { WriteItemSVG(Writer, FSVG); }

// ---------------------------------------------------------------------------
// TSVGCollection

TSVGCollection::TSVGCollection(TKxSVGImageList* AOwner) : TOwnedCollection(AOwner, TSVGCollectionItem::StaticClass()) {}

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

void TSVGCollection::SetItem(int Index, TSVGCollectionItem* Value) { GetItem(Index)->Assign(Value); }

TKxSVGImageList* TSVGCollection::GetImageList() const { return dynamic_cast<TKxSVGImageList*>(GetOwner()); }

int TSVGCollection::IndexOf(const String& aName) const {
  // The first exact, case-sensitive match, or -1.
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetName() == aName) return i;
  return -1;
}

void TSVGCollection::ScaleSize(float Scale, float DX, float DY) {
  // Each size that changes reports through its item, so every changed size re-renders its item
  // once.
  for (int i = 0; i < Count(); ++i) GetItem(i)->GetSizes()->ScaleSize(Scale, DX, DY);
}

void TSVGCollection::ScaleSize(float Scale, int32_t aWidth, int32_t aHeight) {
  for (int i = 0; i < Count(); ++i) GetItem(i)->GetSizes()->ScaleSize(Scale, aWidth, aHeight);
}

void TSVGCollection::Notify(System::TCollectionItem* Item, System::TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  auto* item = static_cast<TSVGCollectionItem*>(Item);
  // Watches are released on extraction, before the list deletes the source, so a drawing of this
  // item in progress finds it gone.
  if (Action == System::TCollectionNotification::cnExtracting) TItemWatch::Release(item->FWatches);
  if (TKxSVGImageList* list = GetImageList()) list->SVGNotification(item, Action);
}

// A change reported without an item reaches SVGChanged with null, which rebuilds every source.
void TSVGCollection::Update(System::TCollectionItem* Item) { SVGChanged(static_cast<TSVGCollectionItem*>(Item)); }

void TSVGCollection::NameChanged(TSVGCollectionItem* Item) {
  if (TKxSVGImageList* list = GetImageList()) list->NameChanged(Item);
}

void TSVGCollection::SVGChanged(TSVGCollectionItem* Item) {
  if (TKxSVGImageList* list = GetImageList()) list->SVGChanged(Item);
}

// ---------------------------------------------------------------------------
// TKxSVGImageList

TKxSVGImageList::TKxSVGImageList(System::TComponent* AOwner)
    : TCustomImageList(AOwner), FDefaultSizes(System::New<TSVGSizes>(this)) {
  // One default size, at scale 1 and 32 x 32.
  FDefaultSizes->Add();
}

void TKxSVGImageList::AfterConstruction() {
  // Made here, not in the constructor, so that a derived class's override of the virtual
  // CreateSVGCollection is the one called.
  FItems = CreateSVGCollection();
  inherited::AfterConstruction();
}

TKxSVGImageList::~TKxSVGImageList() {
  // The items leave quietly: no source is touched.
  System::Free(FItems);
  System::Free(FDefaultSizes);
}

TSVGCollection* TKxSVGImageList::CreateSVGCollection() { return System::New<TSVGCollection>(this); }

void TKxSVGImageList::DeclarePublished(System::TPublished<TKxSVGImageList>& p) {
  using L = TKxSVGImageList;
  p.Property(u"Quality", &L::GetQuality, &L::SetQuality).Default(1);
  p.Property(u"Destination", &L::GetDestination, &L::SetDestination);
  p.Property(u"DefaultSizes", &L::GetDefaultSizes, &L::SetDefaultSizes);
  p.Property(u"Items", &L::GetItems, &L::SetItems);
}

void TKxSVGImageList::Assign(TPersistent* Source) {
  if (auto* list = dynamic_cast<TKxSVGImageList*>(Source)) {
    if (list == this) return;
    FQuality = list->FQuality;
    // Sources and items are emptied before the copy; the new items then arrive through
    // FItems->Assign, each reporting its addition.
    GetSource()->Clear();
    FItems->Clear();
    FDefaultSizes->Assign(list->FDefaultSizes);
    FItems->Assign(list->FItems);
  }
  inherited::Assign(Source);
}

void TKxSVGImageList::Loaded() {
  // Item notifications were ignored during loading, so all sources are built here in one pass,
  // before the base's Loaded.
  RegenerateBitmaps();
  inherited::Loaded();
}

void TKxSVGImageList::SetItems(TSVGCollection* Value) { FItems->Assign(Value); }

void TKxSVGImageList::SetDefaultSizes(TSVGSizes* Value) { FDefaultSizes->Assign(Value); }

void TKxSVGImageList::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // Example: 0 gives 1 and 20 gives 8; every source is then rendered again.
  FQuality = std::clamp(Value, 1, MaxQuality);
  RegenerateBitmaps();
}

// True while loading or destroying; SVGNotification, SVGChanged and NameChanged then do nothing.
bool TKxSVGImageList::IgnoresItems() const {
  const System::TComponentState state = GetComponentState();
  return state.Contains(System::TComponentStateItem::csLoading) ||
         state.Contains(System::TComponentStateItem::csDestroying);
}

Fmx::TSourceItem* TKxSVGImageList::SourceOf(TSVGCollectionItem* Item) const {
  const int index = Item->GetIndex();
  // Null when no source exists yet at the item's index, e.g. while a rebuild has not reached it.
  if (index < 0 || index >= GetSource()->Count()) return nullptr;
  return GetSource()->GetItem(index);
}

Fmx::TBitmap* TKxSVGImageList::GenerateBitmap(TSVGCollectionItem* Item, int32_t Width, int32_t Height) {
  // Drawn at Quality times the size, then reduced. Example: 32 x 32 at Quality 2 gives a 64 x 64
  // bitmap and r = (0, 0, 63, 63).
  const TRectF r(0, 0, float(Supersampled(Width, FQuality)) - 1, float(Supersampled(Height, FQuality)) - 1);
  TObjectPtr<Fmx::TBitmap> large =
      System::NewOwned<Fmx::TBitmap>(Supersampled(Width, FQuality), Supersampled(Height, FQuality));
  {
    TSceneScope scene(large->GetCanvas());
    large->GetCanvas()->Clear(0);
    TSVGDocument* document = Item->GetSVG();
    document->Draw(document->GetViewMatrix(document->FitToRect(r), r), large->GetCanvas(), r);
  }
  // At Quality 1 the large bitmap is already the wanted size and goes to the caller as is; the
  // caller owns the returned bitmap.
  if (FQuality <= 1) return large.release();
  TObjectPtr<Fmx::TBitmap> result = System::NewOwned<Fmx::TBitmap>(Width, Height);
  {
    TSceneScope scene(result->GetCanvas());
    result->GetCanvas()->Clear(0);
    // Scaled down with HighSpeed off, so the reduction is interpolated.
    result->GetCanvas()->DrawBitmap(large.get(), r, TRectF(0, 0, float(Width), float(Height)), 1, false);
  }
  return result.release();
}

void TKxSVGImageList::AddSource(TSVGCollectionItem* Item) {
  TItemWatch item(Item, Item->FWatches);
  {
    // Every item has its source, so that the n-th source is the n-th item's.
    auto update = SourcesUpdate(GetSource());
    GetSource()->Add()->SetName(Item->GetName());
    update.End();
  }
  // The change handler may have freed the item meanwhile.
  if (!item.Get()) return;
  // A size for the current screen scale; with no sizes, the source keeps no bitmap item.
  const int chosen = Item->GetSizes()->ChooseSize(ScreenScale());
  if (chosen >= 0) AddSVGSize(Item, Item->GetSizes()->GetItem(chosen));
}

Fmx::TBitmap* TKxSVGImageList::MakeBitmap(const TItemWatch& Item, TSVGSize* Size, float& Scale) {
  // Both counters are read before drawing: FRegenerations reveals a full rebuild, and
  // FItemChanges, which counts every item's change, reveals a change made while drawing.
  const uint64_t regeneration = FRegenerations;
  // Listed in FMaking so that SVGChanged leaves this item to the loop below instead of
  // re-rendering it from inside the drawing.
  FMaking.push_back(&Item);
  System::TScopeExit made([this] { FMaking.pop_back(); });
  int32_t width = Size->GetWidth(), height = Size->GetHeight();
  Scale = Size->GetScale();
  for (int remakes = 0;; ++remakes) {
    const uint64_t changes = FItemChanges;
    TObjectPtr<Fmx::TBitmap> bitmap(GenerateBitmap(Item.Get(), width, height));
    // If a rebuild started or the item was freed, the picture is dropped, and Scale keeps a size's
    // value, which is at least 1.
    if (FRegenerations != regeneration || !Item.Get()) return nullptr;
    // If nothing changed during the drawing, or the remake limit is reached, this picture is kept.
    // A change of any item, not only this one, causes a remake.
    if (FItemChanges == changes || remakes == MaxPictureRemakes) return bitmap.release();
    TSVGSizes* sizes = Item.Get()->GetSizes();
    const int chosen = sizes->ChooseSize(ScreenScale());
    if (chosen < 0) {
      // Scale 0 with no bitmap tells PutPicture that no size fits, so it clears the source rather
      // than leave a stale picture.
      Scale = 0;
      return nullptr;
    }
    width = sizes->GetItem(chosen)->GetWidth();
    height = sizes->GetItem(chosen)->GetHeight();
    Scale = sizes->GetItem(chosen)->GetScale();
  }
}

void TKxSVGImageList::PutPicture(TSVGCollectionItem* Item, TSVGSize* Size, bool IntoSecond) {
  TItemWatch item(Item, Item->FWatches);
  float scale = 0;
  TObjectPtr<Fmx::TBitmap> bitmap(MakeBitmap(item, Size, scale));
  // A source is fetched for a new picture, or for clearing when the item lives and no size fits;
  // an abandoned picture changes nothing.
  Fmx::TSourceItem* source = bitmap || (item.Get() && scale == 0) ? SourceOf(Item) : nullptr;
  if (!source) return;
  auto update = SourcesUpdate(GetSource());
  Fmx::TMultiResBitmap* bitmaps = source->GetMultiResBitmap();
  if (!bitmap) {
    bitmaps->Clear();  // no size fits: no picture, not a stale one
  } else {
    Fmx::TBitmapItem* bitmapItem =
        bitmaps->Count() == 0 ? bitmaps->Add() : bitmaps->GetItem(IntoSecond && bitmaps->Count() >= 2 ? 1 : 0);
    bitmapItem->SetScale(scale);
    bitmapItem->SetBitmap(bitmap.get());
  }
  update.End();
}

// A change of the item reported while its picture was made may have given
// the new source its bitmap item already: it takes this newer picture.
void TKxSVGImageList::AddSVGSize(TSVGCollectionItem* Item, TSVGSize* Size) { PutPicture(Item, Size, false); }

void TKxSVGImageList::RegenerateSource(TSVGCollectionItem* Item) {
  TItemWatch item(Item, Item->FWatches);
  Fmx::TSourceItem* source = SourceOf(Item);
  if (!source) return;
  source->SetName(Item->GetName());
  // The change handler, told of a new name, may have freed the item or made
  // the sources again.
  if (!item.Get()) return;
  const int chosen = Item->GetSizes()->ChooseSize(ScreenScale());
  // With no size left, the source's pictures are cleared. The source is looked up again because
  // the rename may have rebuilt the sources.
  if (chosen >= 0)
    RegenerateSVGSize(Item, Item->GetSizes()->GetItem(chosen));
  else if ((source = SourceOf(Item)))
    source->GetMultiResBitmap()->Clear();  // no size fits: no picture, not a stale one
}

void TKxSVGImageList::RegenerateSVGSize(TSVGCollectionItem* Item, TSVGSize* Size) { PutPicture(Item, Size, true); }

// The per-item overload re-renders only that item's source.
void TKxSVGImageList::RegenerateBitmaps(TSVGCollectionItem* Item) { RegenerateSource(Item); }

void TKxSVGImageList::RegenerateBitmaps() {
  // Raising the counter makes any MakeBitmap in progress give up its picture.
  const uint64_t regeneration = ++FRegenerations;
  Fmx::TSourceCollection* sources = GetSource();
  // One update batch around the whole rebuild, with the sources cleared inside it.
  sources->BeginUpdate();
  System::TScopeExit endUpdate([sources] { sources->EndUpdate(); });
  sources->Clear();
  // The items are counted afresh at each step, and the next source is always
  // that of the item at the sources' count: an item that leaves while its
  // picture is made takes its source with it and leaves its place to the
  // next one.
  while (FRegenerations == regeneration && sources->Count() < FItems->Count())
    AddSource(FItems->GetItem(sources->Count()));
}

// Makes one destination per source, each with one layer named as the source and sized to its first
// bitmap item; a source without one gets an empty rectangle.
void TKxSVGImageList::GenerateDestinations() {
  Fmx::TDestinationCollection* destinations = GetDestination();
  destinations->BeginUpdate();
  System::TScopeExit endUpdate([destinations] { destinations->EndUpdate(); });
  destinations->Clear();
  for (int i = 0; i < GetSource()->Count(); ++i) {
    Fmx::TSourceItem* source = GetSource()->GetItem(i);
    Fmx::TLayer* layer = destinations->Add()->GetLayers()->Add();
    layer->SetName(source->GetName());
    // A source without a bitmap item shows nothing.
    Fmx::TMultiResBitmap* bitmaps = source->GetMultiResBitmap();
    const Fmx::TBitmap* first = bitmaps->Count() > 0 ? bitmaps->GetItem(0)->GetBitmap() : nullptr;
    layer->GetSourceRect()->SetRect(first ? TRectF(0, 0, float(first->GetWidth()), float(first->GetHeight()))
                                          : TRectF());
  }
}

Fmx::TDestinationItem* TKxSVGImageList::FindDestination(Fmx::TSourceItem* Source) const {
  // Null for a null source; otherwise the first destination holding a layer whose name matches
  // without regard to case.
  if (!Source) return nullptr;
  Fmx::TDestinationCollection* destinations = GetDestination();
  for (int i = 0; i < destinations->Count(); ++i) {
    Fmx::TLayers* layers = destinations->GetItem(i)->GetLayers();
    for (int j = 0; j < layers->Count(); ++j)
      if (System::SameText(layers->GetItem(j)->GetName(), Source->GetName())) return destinations->GetItem(i);
  }
  return nullptr;
}

void TKxSVGImageList::SVGNotification(TSVGCollectionItem* Item, System::TCollectionNotification Action) {
  if (IgnoresItems()) return;
  switch (Action) {
    // The new item gets its source and its first picture.
    case System::TCollectionNotification::cnAdded:
      AddSource(Item);
      break;
    case System::TCollectionNotification::cnExtracting: {
      // By index, not by name: source names are found without regard to
      // case, item names are unique only with it.
      const int index = Item->GetIndex();
      // An index outside the sources deletes nothing.
      if (index >= 0 && index < GetSource()->Count()) GetSource()->Delete(index);
      break;
    }
    default:
      break;
  }
}

void TKxSVGImageList::SVGChanged(TSVGCollectionItem* Item) {
  if (IgnoresItems()) return;
  // Counted even for an item being made, which is how MakeBitmap notices the change and remakes
  // the picture.
  ++FItemChanges;
  // An item being made is made again by that making; an item without its
  // source yet is one a regeneration under way still comes to.
  if (!Item)
    RegenerateBitmaps();
  else if (!IsBeingMade(FMaking, Item))
    RegenerateSource(Item);
}

void TKxSVGImageList::NameChanged(TSVGCollectionItem* Item) {
  if (IgnoresItems()) return;
  // A rename only renames the source; the picture is not rendered again.
  if (Fmx::TSourceItem* source = SourceOf(Item)) source->SetName(Item->GetName());
}

// ---------------------------------------------------------------------------
// Unit initialization

void InitializeFmxKxSVGImgList() {
  // The framework's registry always has the list; component streams know one
  // class per name, and the VCL build's list has the same: the list joins
  // them unless its name is taken.
  Fmx::RegisterFmxClasses({TKxSVGImageList::StaticClass()});
  if (!System::GetClass(TKxSVGImageList::StaticClass()->Name)) System::RegisterClass(TKxSVGImageList::StaticClass());
  System::RegisterUnitName(TKxSVGImageList::StaticClass(), u"FMX.Kx.SVGImgList");
}

void FinalizeFmxKxSVGImgList() {
  // The registries outlive this library.
  Fmx::UnRegisterFmxClasses({TKxSVGImageList::StaticClass()});
  System::UnRegisterClass(TKxSVGImageList::StaticClass());
  System::RegisterUnitName(TKxSVGImageList::StaticClass(), u"");
}

}  // namespace KxFmx
