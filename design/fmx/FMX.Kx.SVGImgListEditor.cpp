/*
 * Builds and runs a modal dialog that edits an SVG image list, laying out its whole form, row
 * styles, image lists and actions in code in the constructor. Initialize copies the list being
 * edited into SVGImageList1, which every edit changes, and into LocalSVGImageList1, a preview copy
 * whose sizes are scaled by 2 and which supplies the images of the icon and layer rows; the
 * actions keep both lists in the same order, item for item. FCurrent and FCurrentDest select the
 * source item and destination in view. The Update methods rebuild list rows from those selections.
 * Edits typed into a row come back through DoScaleChange, DoLayerChange and DoLayerGlyphChange,
 * which find the row's size or layer and write it.
 */
#include "design/fmx/FMX.Kx.SVGImgListEditor.h"

#include <cmath>
#include <utility>

#include "common/KxFMXCommon/FMX.Kx.Graphics.h"
#include "design/KxSVGRegShared.h"
#include "platform/ide/DesignUI.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Numbers.h"

namespace KxFmx {

using System::New;
using System::String;
using System::TObject;

namespace {

// Prompt of the name query shown when a source is added.
constexpr char16_t SEnterSourceName[] = u"Enter new source name";

// Style names that the style book registers and that rows look up, so the two uses must stay the
// same strings.
constexpr char16_t SSizeItemStyle[] = u"customitem";
constexpr char16_t SLayerItemStyle[] = u"customlayeritem";

// The parts of a layer row that hold its source rectangle, in the order
// left, top, width, height.
constexpr const char16_t* SLayerRectParts[] = {u"left", u"top", u"width", u"height"};

// The button icons: ImageList1's sources, in the order of their images.
struct TButtonIcon {
  const char16_t* Name;
  const char16_t* Body;
};
// The order here sets the image indexes the actions ask for: New 0, Replace 1, Delete 2, UpArrow
// 3, DownArrow 4, Clear 5.
constexpr TButtonIcon SButtonIcons[] = {
    {u"New", u"<path d='M24 8v32M8 24h32' stroke='#2E7D32' stroke-width='6'/>"},
    {u"Replace", u"<path d='M10 18h24l-6-6M38 30H14l6 6' stroke='#1565C0' stroke-width='4' fill='none'/>"},
    {u"Delete", u"<path d='M12 12l24 24M36 12L12 36' stroke='#C62828' stroke-width='6'/>"},
    {u"UpArrow", u"<path d='M24 8L8 28h10v12h12V28h10z' fill='#455A64'/>"},
    {u"DownArrow", u"<path d='M24 40L8 20h10V8h12v12h10z' fill='#455A64'/>"},
    {u"Clear", u"<rect x='10' y='10' width='28' height='28' fill='none' stroke='#6D4C41' stroke-width='4'/>"},
};

// Wraps an icon body in a 48 by 48 viewBox, the same size ImageList1 renders at.
String IconText(const TButtonIcon& Icon) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 48 48'>") + Icon.Body + u"</svg>";
}

// The name of a file without its folders and its last extension
// (".../star.svg" gives "star").
String FileNameWithoutExtension(const String& FileName) {
  // Both separators are searched, so "C:\\a\\b.svg" and "/a/b.svg" both give "b".
  const std::size_t slash = FileName.find_last_of(u"/\\");
  String name = slash == String::npos ? FileName : FileName.substr(slash + 1);
  const std::size_t dot = name.rfind(u'.');
  // A dot at the start is kept, so ".svg" stays ".svg" rather than becoming empty, and only the
  // last extension goes: "a.b.svg" gives "a.b".
  if (dot != String::npos && dot > 0) name.erase(dot);
  return name;
}

// The text of a row's part, by its style data; empty when the part has no
// text.
String PartText(Fmx::TListBoxItem* Row, System::StringView Name) {
  // Style data is a variant; any value that is not a string gives the empty string.
  const Fmx::TValue value = Row->GetStylesData(Name);
  const String* text = std::get_if<String>(&value);
  return text ? *text : String();
}

// A number of a source rectangle as a layer row shows it.
String RectText(float Value) { return System::IntToStr(int64_t(std::lround(Value))); }

// Makes a part with no owner, parented to Parent when given and to Resource otherwise; its style
// name is what rows use to find it and to set its data.
template <class T>
T* StylePart(Fmx::TFmxObject* Resource, const char16_t* Name, Fmx::TFmxObject* Parent = nullptr) {
  T* part = New<T>(nullptr);
  part->SetStyleName(Name);
  part->SetParent(Parent ? Parent : Resource);
  return part;
}

// A size row: the scale to choose or type, and the width and height.
void BuildSizeItemStyle(Fmx::TFmxObject* Resource) {
  // The part names "scale", "width" and "height" are the ones CreateSizeItem fills and
  // DoScaleChange reads back.
  StylePart<Fmx::TLabel>(Resource, u"scalecaption")->SetText(u"Scale");
  StylePart<Fmx::TComboEdit>(Resource, u"scale");
  StylePart<Fmx::TLabel>(Resource, u"sizecaption")->SetText(u"Size");
  StylePart<Fmx::TEdit>(Resource, u"width")->SetTextPrompt(u"Width");
  StylePart<Fmx::TEdit>(Resource, u"height")->SetTextPrompt(u"Height");
}

// A layer row: the source it shows with its glyph, and its rectangle as
// whole numbers of any sign (the handler takes their absolute values).
void BuildLayerItemStyle(Fmx::TFmxObject* Resource) {
  StylePart<Fmx::TComboBox>(Resource, u"source");
  StylePart<Fmx::TGlyph>(Resource, u"glyphstyle");
  const char16_t* captions[] = {u"Left", u"Top", u"Width", u"Height"};
  // Each part gets a caption named after it, such as "leftcaption" for "left".
  for (int i = 0; i < 4; ++i) {
    StylePart<Fmx::TLabel>(Resource, (String(SLayerRectParts[i]) + u"caption").c_str())->SetText(captions[i]);
    auto* number = StylePart<Fmx::TNumberBox>(Resource, SLayerRectParts[i]);
    number->SetValueType(Fmx::TNumValueType::Integer);
    // The range allows negative input; DoLayerChange turns it into its absolute value.
    number->SetMin(-1e6);
    number->SetMax(1e6);
  }
}

// The collection item of Sizes that Object is, compared by address only (a
// row may outlive the size it was made for).
TSVGSize* FindSize(TSVGSizes* Sizes, TObject* Object) {
  // A null list or object finds nothing; otherwise a linear search over the items.
  if (!Sizes || !Object) return nullptr;
  for (int i = 0; i < Sizes->Count(); ++i)
    if (static_cast<TObject*>(Sizes->GetItem(i)) == Object) return Sizes->GetItem(i);
  return nullptr;
}

// The size of the first bitmap item of the source named Name, (0, 0) when
// the list has no such source or the source no bitmap item.
System::TRectF FirstBitmapRect(TKxSVGImageList* List, const String& Name) {
  // A name with no source gives an index of -1 and so an empty rectangle.
  const int index = List->GetSource()->IndexOf(Name);
  if (index < 0) return System::TRectF();
  Fmx::TMultiResBitmap* bitmaps = List->GetSource()->GetItem(index)->GetMultiResBitmap();
  // For a first bitmap of 32 by 24 the result is (0, 0, 32, 24), with the origin always at zero.
  if (bitmaps->Count() == 0) return System::TRectF();
  const Fmx::TBitmap* first = bitmaps->GetItem(0)->GetBitmap();
  return System::TRectF(0, 0, float(first->GetWidth()), float(first->GetHeight()));
}

}  // namespace

// Creates every component of the form with this form as owner, so they go when the dialog goes;
// handlers are lambdas that forward to the member methods.
TSVGImageListDlg::TSVGImageListDlg(System::TComponent* AOwner) : Fmx::TForm(AOwner) {
  SetName(u"SVGImageListDlg");
  SetCaption(Kx::SVGImageListDlgCaption);
  SetBorderStyle(Fmx::TFmxFormBorderStyle::ToolWindow);
  SetClientWidth(800);
  SetClientHeight(600);
  SetOnCreate([this](TObject* Sender) { FormCreate(Sender); });
  SetOnShow([this](TObject* Sender) { FormShow(Sender); });

  // Non-visual components first: the controls refer to them.
  StyleBook1 = New<Fmx::TStyleBook>(this);
  StyleBook1->SetName(u"StyleBook1");
  // Registers the builders under the style names that CreateSizeItem and CreateLayerItem later set
  // as each row's style lookup.
  StyleBook1->AddStyle(SSizeItemStyle, BuildSizeItemStyle);
  StyleBook1->AddStyle(SLayerItemStyle, BuildLayerItemStyle);
  SetStyleBook(StyleBook1);

  // Shared by Add and Replace; only .svg files are offered.
  OpenDialog1 = New<Fmx::TOpenDialog>(this);
  OpenDialog1->SetName(u"OpenDialog1");
  OpenDialog1->SetDefaultExt(u".svg");
  OpenDialog1->SetFilter(u"Scalable Vector Graphics (*.svg)|*.svg");
  OpenDialog1->SetTitle(u"Add SVG...");

  // Three lists: the edited copy, the preview copy with doubled sizes, and the list that holds the
  // button icons.
  auto makeList = [this](const char16_t* Name) {
    TKxSVGImageList* list = New<TKxSVGImageList>(this);
    list->SetName(Name);
    return list;
  };
  SVGImageList1 = makeList(u"SVGImageList1");
  LocalSVGImageList1 = makeList(u"LocalSVGImageList1");
  ImageList1 = makeList(u"ImageList1");
  // Takes the list's first default size as given and renders the icons at 48 by 48 to match
  // IconText's viewBox.
  ImageList1->GetDefaultSizes()->GetItem(0)->SetSize(48, 48);
  for (const TButtonIcon& icon : SButtonIcons) {
    TSVGCollectionItem* item = ImageList1->GetItems()->Add();
    item->GetLines()->SetText(IconText(icon));
    item->SetName(icon.Name);
  }
  // Run once, after all icons are in, as the add and sync paths also do after they change items.
  ImageList1->GenerateDestinations();

  // SVG is the document every preview shows; SVGEmpty is the blank UpdateCurrent copies into it
  // when no item is current.
  auto makeDocument = [this](const char16_t* Name) {
    TKxFmxSVGDocument* document = New<TKxFmxSVGDocument>(this);
    document->SetName(Name);
    document->SetEmbedSVGAsBinary(true);
    return document;
  };
  SVG = makeDocument(u"SVG");
  SVGEmpty = makeDocument(u"SVGEmpty");

  ActionList1 = New<Fmx::TActionList>(this);
  ActionList1->SetName(u"ActionList1");
  using D = TSVGImageListDlg;
  auto makeAction = [this](const char16_t* Name, const char16_t* Text, const char16_t* Hint, int32_t ImageIndex,
                           void (D::*Execute)(TObject*)) {
    Fmx::TAction* action = New<Fmx::TAction>(this);
    action->SetName(Name);
    action->SetText(Text);
    action->SetHint(Hint);
    action->SetImageIndex(ImageIndex);
    action->SetActionList(ActionList1);
    action->SetOnExecute([this, Execute](TObject* Sender) { (this->*Execute)(Sender); });
    action->SetOnUpdate([this](TObject* Sender) { ActionUpdate(Sender); });
    return action;
  };
  // An image index of -1 gives the action no icon.
  actOK = makeAction(u"actOK", u"OK", u"", -1, &D::actOKExecute);
  actCancel = makeAction(u"actCancel", u"Cancel", u"", -1, &D::actCancelExecute);
  actAdd = makeAction(u"actAdd", u"Add", u"Add Source SVG", 0, &D::actAddExecute);
  actReplace = makeAction(u"actReplace", u"Replace", u"Replace Currently Selected Source SVG with other SVG", 1,
                          &D::actReplaceExecute);
  actDelete = makeAction(u"actDelete", u"Delete", u"Delete Currently Selected Source SVG", 2, &D::actDeleteExecute);
  actClear = makeAction(u"actClear", u"Clear", u"Clear All Source SVGs", 5, &D::actClearExecute);
  actUp = makeAction(u"actUp", u"", u"Move Source SVG Up In Image List", 3, &D::actUpExecute);
  actDown = makeAction(u"actDown", u"", u"Move Source SVG Down In Image List", 4, &D::actDownExecute);
  actProportional =
      makeAction(u"actProportional", u"Proportional", u"Render SVG Proportionally", -1, &D::actProportionalExecute);
  // The switch turns the action over; the handler reads its state.
  actProportional->SetAutoCheck(true);
  // Only a starting value: UpdateCurrent sets it from the current item or clears it.
  actProportional->SetChecked(true);
  actLBAdd = makeAction(u"actLBAdd", u"Add", u"Add Default Scale Size", 0, &D::actLBAddExecute);
  actLBDelete =
      makeAction(u"actLBDelete", u"Delete", u"Delete Currently Selected Default Scale Size", 2, &D::actLBDeleteExecute);
  actLBClear = makeAction(u"actLBClear", u"Clear", u"Clear All Default Scale Sizes", 5, &D::actLBClearExecute);
  actSVGSizeAdd =
      makeAction(u"actSVGSizeAdd", u"", u"Add Size for Currently Selected Source SVG", 0, &D::actSVGSizeAddExecute);
  actSVGSizeDelete = makeAction(u"actSVGSizeDelete", u"", u"Delete Size ", 2, &D::actSVGSizeDeleteExecute);
  actSVGSizeClear = makeAction(u"actSVGSizeClear", u"", u"Clear All Sizes", 5, &D::actSVGSizeClearExecute);
  actAddDest = makeAction(u"actAddDest", u"Add", u"Add Destination", 0, &D::actAddDestExecute);
  actDeleteDest =
      makeAction(u"actDeleteDest", u"Delete", u"Delete Currently Selected Destination", 2, &D::actDeleteDestExecute);
  actAddLayer = makeAction(u"actAddLayer", u"Add", u"Add Layer to Destination Image", 0, &D::actAddLayerExecute);
  actDeleteLayer =
      makeAction(u"actDeleteLayer", u"Delete", u"Delete Currently Selected Layer", 2, &D::actDeleteLayerExecute);
  actLayerUp = makeAction(u"actLayerUp", u"actLayerUp", u"Move Layer Up", 3, &D::actLayerUpExecute);
  actLayerDown = makeAction(u"actLayerDown", u"actLayerDown", u"Move Source Layer Down", 4, &D::actLayerDownExecute);

  // Parents a control and sets its bounds in one step; every button is 80 by 25.
  auto place = [](Fmx::TControl* Control, Fmx::TFmxObject* Parent, float Left, float Top, float Width, float Height) {
    Control->SetParent(Parent);
    Control->SetBounds(Left, Top, Width, Height);
  };
  auto makeButton = [this, &place](const char16_t* Name, Fmx::TFmxObject* Parent, float Left, float Top,
                                   Fmx::TAction* Action) {
    Fmx::TButton* button = New<Fmx::TButton>(this);
    button->SetName(Name);
    place(button, Parent, Left, Top, 80, 25);
    button->SetAction(Action);
    return button;
  };
  auto makeListBox = [this, &place](const char16_t* Name, Fmx::TFmxObject* Parent, float Left, float Top, float Width,
                                    float Height) {
    Fmx::TListBox* listBox = New<Fmx::TListBox>(this);
    listBox->SetName(Name);
    place(listBox, Parent, Left, Top, Width, Height);
    return listBox;
  };
  auto makeTab = [this](const char16_t* Name, Fmx::TTabControl* Parent, const char16_t* Text) {
    Fmx::TTabItem* tab = New<Fmx::TTabItem>(this);
    tab->SetName(Name);
    tab->SetText(Text);
    tab->SetParent(Parent);
    return tab;
  };
  auto makeGroupBox = [this, &place](const char16_t* Name, Fmx::TFmxObject* Parent, const char16_t* Text, float Left,
                                     float Top, float Width, float Height) {
    Fmx::TGroupBox* box = New<Fmx::TGroupBox>(this);
    box->SetName(Name);
    box->SetText(Text);
    place(box, Parent, Left, Top, Width, Height);
    return box;
  };

  // OK and Cancel sit beside the tab control, outside both tabs.
  btnOK = makeButton(u"btnOK", this, 712, 8, actOK);
  btnCancel = makeButton(u"btnCancel", this, 712, 40, actCancel);

  TabControl1 = New<Fmx::TTabControl>(this);
  TabControl1->SetName(u"TabControl1");
  place(TabControl1, this, 8, 8, 697, 585);

  // Tab 0 of TabControl1; FormCreate opens tab 1 instead.
  tiDefaultScales = makeTab(u"tiDefaultScales", TabControl1, u"Default Scale Sizes");
  lbDefaultScales = makeListBox(u"lbDefaultScales", tiDefaultScales, 0, 0, 697, 520);
  lbDefaultScales->SetItemHeight(32);
  btnLBAdd = makeButton(u"btnLBAdd", tiDefaultScales, 8, 528, actLBAdd);
  btnLBDelete = makeButton(u"btnLBDelete", tiDefaultScales, 96, 528, actLBDelete);
  btnLBClear = makeButton(u"btnLBClear", tiDefaultScales, 184, 528, actLBClear);

  // Tab 1 holds the sources in its upper box and the destinations with their layers in its lower
  // box.
  tiImageList = makeTab(u"tiImageList", TabControl1, u"Image List");
  GroupBox1 = makeGroupBox(u"GroupBox1", tiImageList, u"List of Images", 8, 360, 681, 193);
  btnAddDest = makeButton(u"btnAddDest", GroupBox1, 8, 24, actAddDest);
  btnDeleteDest = makeButton(u"btnDeleteDest", GroupBox1, 8, 56, actDeleteDest);
  lbDest = makeListBox(u"lbDest", GroupBox1, 96, 24, 240, 161);
  // Each destination row shows image i of SVGImageList1, where i is the destination's index, as
  // UpdateDestListBox sets it.
  lbDest->SetItemHeight(48);
  lbDest->SetImages(SVGImageList1);
  lbDest->SetOnChange([this](TObject* Sender) { lbDestChange(Sender); });
  GroupBox3 = makeGroupBox(u"GroupBox3", GroupBox1, u"Layers", 344, 16, 329, 169);
  lbLayers = makeListBox(u"lbLayers", GroupBox3, 8, 20, 225, 141);
  // Layer rows draw their glyphs from the preview copy.
  lbLayers->SetImages(LocalSVGImageList1);
  btnAddLayer = makeButton(u"btnAddLayer", GroupBox3, 241, 20, actAddLayer);
  btnDeleteLayer = makeButton(u"btnDeleteLayer", GroupBox3, 241, 52, actDeleteLayer);
  btnLayerUp = makeButton(u"btnLayerUp", GroupBox3, 241, 84, actLayerUp);
  btnLayerDown = makeButton(u"btnLayerDown", GroupBox3, 241, 116, actLayerDown);

  GroupBox2 = makeGroupBox(u"GroupBox2", tiImageList, u"Source of Images", 8, 8, 681, 345);
  Panel1 = New<Fmx::TPanel>(this);
  Panel1->SetName(u"Panel1");
  place(Panel1, GroupBox2, 8, 20, 665, 317);
  // All four previews render the same SVG document at different sizes and draw a focus frame in
  // PreviewPaint.
  auto makePreview = [this, &place](const char16_t* Name, float Left, float Top, float Size) {
    TKxSVGImage* preview = New<TKxSVGImage>(this);
    preview->SetName(Name);
    place(preview, Panel1, Left, Top, Size, Size);
    preview->SetSVGDocument(SVG);
    preview->SetOnPaint([this](TObject* Sender) { PreviewPaint(Sender); });
    return preview;
  };
  KxSVGImage128x128 = makePreview(u"KxSVGImage128x128", 16, 8, 128);
  KxSVGImage64x64 = makePreview(u"KxSVGImage64x64", 80, 136, 64);
  KxSVGImage32x32 = makePreview(u"KxSVGImage32x32", 112, 200, 32);
  KxSVGImage16x16 = makePreview(u"KxSVGImage16x16", 128, 232, 16);
  swProportional = New<Fmx::TSwitch>(this);
  swProportional->SetName(u"swProportional");
  place(swProportional, Panel1, 16, 256, 60, 27);
  // The switch and its label share the action, so either one toggles it and ActionUpdate enables
  // both together.
  swProportional->SetAction(actProportional);
  lblProportional = New<Fmx::TLabel>(this);
  lblProportional->SetName(u"lblProportional");
  place(lblProportional, Panel1, 84, 260, 100, 17);
  lblProportional->SetAction(actProportional);

  TabControl2 = New<Fmx::TTabControl>(this);
  TabControl2->SetName(u"TabControl2");
  place(TabControl2, Panel1, 152, 8, 481, 209);
  tiSizes = makeTab(u"tiSizes", TabControl2, u"Sizes");
  lbScales = makeListBox(u"lbScales", tiSizes, 0, 0, 385, 181);
  lbScales->SetItemHeight(32);
  btnSVGSizeAdd = makeButton(u"btnSVGSizeAdd", tiSizes, 393, 8, actSVGSizeAdd);
  btnSVGSizeDelete = makeButton(u"btnSVGSizeDelete", tiSizes, 393, 40, actSVGSizeDelete);
  btnSVGSizeClear = makeButton(u"btnSVGSizeClear", tiSizes, 393, 72, actSVGSizeClear);
  tiSVGText = makeTab(u"tiSVGText", TabControl2, u"SVG Text");
  mmSVG = New<Fmx::TMemo>(this);
  mmSVG->SetName(u"mmSVG");
  place(mmSVG, tiSVGText, 0, 0, 481, 181);
  // The Sizes tab opens first; the SVG Text tab shows the current item's lines.
  TabControl2->SetTabIndex(0);

  lbIcons = makeListBox(u"lbIcons", Panel1, 152, 224, 417, 88);
  // Icon row i shows image i of the preview copy, which holds only because both lists keep the
  // same order.
  lbIcons->SetImages(LocalSVGImageList1);
  lbIcons->SetOnChange([this](TObject* Sender) { lbIconsChange(Sender); });
  btnAdd = makeButton(u"btnAdd", Panel1, 577, 224, actAdd);
  btnReplace = makeButton(u"btnReplace", Panel1, 577, 252, actReplace);
  btnDelete = makeButton(u"btnDelete", Panel1, 577, 280, actDelete);
  btnClear = makeButton(u"btnClear", Panel1, 16, 288, actClear);
  btnUp = makeButton(u"btnUp", Panel1, 100, 288, actUp);
  btnDown = makeButton(u"btnDown", Panel1, 184, 288, actDown);
}

// ---------------------------------------------------------------------------
// Life cycle

void TSVGImageListDlg::FormCreate(TObject*) {
  // Opens the Image List tab. SetCurrent(-1) clears the view unless FCurrent is already -1.
  TabControl1->SetTabIndex(1);
  SetCurrent(-1);
  // Layer rows hold a combo, a glyph and four numbers, so they need more height than the 32 of
  // size rows.
  lbLayers->SetItemHeight(100);
}

// Refreshes the view once the form shows, after any Initialize call.
void TSVGImageListDlg::FormShow(TObject*) {
  UpdateCurrent();
  UpdateListBox();
}

// A null list leaves the dialog as it is. SVGImageList1 must be filled before LocalSVGImageList1
// because the preview copy is taken from it, then its sizes are doubled and its destinations
// rebuilt.
void TSVGImageListDlg::Initialize(TKxSVGImageList* aImageList) {
  if (!aImageList) return;
  SVGImageList1->Assign(aImageList);
  LocalSVGImageList1->Assign(SVGImageList1);
  LocalSVGImageList1->GetItems()->ScaleSize(1, 2.0f, 2.0f);
  LocalSVGImageList1->GenerateDestinations();
  SetCaption(Kx::SVGImageListCaption(aImageList));
  // Set directly rather than through SetCurrent, which could return early on an equal value; the
  // refreshes are therefore called by hand below.
  FCurrent = SVGImageList1->GetItems()->Count() > 0 ? 0 : -1;
  UpdateCurrent();
  UpdateDestListBox();
  UpdateDefaultScales();
}

// ---------------------------------------------------------------------------
// Current item and destination

TSVGCollectionItem* TSVGImageListDlg::CurrentItem() const {
  TSVGCollection* items = SVGImageList1->GetItems();
  // Yields nullptr for -1 and for any index left past the end after items were deleted.
  return FCurrent >= 0 && FCurrent < items->Count() ? items->GetItem(FCurrent) : nullptr;
}

// Like CurrentItem, but for destinations by FCurrentDest: nullptr when out of range.
Fmx::TDestinationItem* TSVGImageListDlg::CurrentDestination() const {
  Fmx::TDestinationCollection* destinations = SVGImageList1->GetDestination();
  return FCurrentDest >= 0 && FCurrentDest < destinations->Count() ? destinations->GetItem(FCurrentDest) : nullptr;
}

// The equality test runs before clamping, so an index past the end is still clamped and refreshed:
// with 3 items, 7 gives 2, and with no items any value gives -1.
void TSVGImageListDlg::SetCurrent(int Value) {
  if (Value == FCurrent) return;
  Value = std::max(-1, std::min(Value, SVGImageList1->GetItems()->Count() - 1));
  FCurrent = Value;
  UpdateCurrent();
}

// Clamps the same way against the destinations, then rebuilds the layer rows of the new one.
void TSVGImageListDlg::SetCurrentDest(int Value) {
  if (Value == FCurrentDest) return;
  Value = std::max(-1, std::min(Value, SVGImageList1->GetDestination()->Count() - 1));
  FCurrentDest = Value;
  UpdateLayersListBox();
}

// The previews are dimmed to 0.5 when no item is current and shown at 1 otherwise.
void TSVGImageListDlg::SetPreviewOpacity(float Value) {
  for (TKxSVGImage* preview : {KxSVGImage128x128, KxSVGImage64x64, KxSVGImage32x32, KxSVGImage16x16})
    preview->SetOpacity(Value);
}

// With a current item, loads its lines, SVG, proportional flag and sizes into the view and moves
// to destination 0. Without one, shows the empty document dimmed and clears the sizes and
// destination.
void TSVGImageListDlg::UpdateCurrent() {
  if (TSVGCollectionItem* item = CurrentItem()) {
    mmSVG->SetLines(item->GetLines());
    SVG->GetSVG()->Clear();
    SVG->GetSVG()->Assign(item->GetSVG());
    actProportional->SetChecked(item->GetProportional());
    SetPreviewOpacity(1);
    UpdateScales();
    // Has an effect only when FCurrentDest is not already 0; an equal value leaves the layer rows
    // as they were.
    SetCurrentDest(0);
  } else {
    SVG->GetSVG()->Assign(SVGEmpty->GetSVG());
    mmSVG->Clear();
    SetPreviewOpacity(0.5f);
    actProportional->SetChecked(false);
    lbScales->Clear();
    SetCurrentDest(-1);
  }
  // SelectRow keeps this programmatic selection from coming back through lbIconsChange into
  // SetCurrent.
  SelectRow(lbIcons, FCurrent);
}

// The restore scope sets FSelectingRow for the call and puts its old value back on exit, even when
// an exception is thrown.
void TSVGImageListDlg::SelectRow(Fmx::TListBox* ListBox, int Index) {
  System::TRestoreScope<bool> selecting(FSelectingRow, true);
  ListBox->SetItemIndex(Index);
}

// Reacts only to selections made by the user, not to those made through SelectRow.
void TSVGImageListDlg::lbIconsChange(TObject*) {
  if (!FSelectingRow) SetCurrent(lbIcons->GetItemIndex());
}

void TSVGImageListDlg::lbDestChange(TObject*) {
  if (!FSelectingRow) SetCurrentDest(lbDest->GetItemIndex());
}

// Senders that are not controls, or have no canvas yet, are ignored; the fill kind is set before
// the focus rectangle is drawn around the control's local bounds.
void TSVGImageListDlg::PreviewPaint(TObject* Sender) {
  auto* preview = dynamic_cast<Fmx::TControl*>(Sender);
  Fmx::TCanvas* canvas = preview ? preview->GetCanvas() : nullptr;
  if (!canvas) return;
  canvas->GetFill()->SetKind(Fmx::TBrushKind::Solid);
  KxFmxCommon::TFMXCanvasHelper(canvas).DrawFocusRect(preview->GetLocalRect(), 1);
}

// ---------------------------------------------------------------------------
// Rows

void TSVGImageListDlg::UpdateListBox() {
  {
    // The update scope brackets the rebuild so the list box redraws once; each item gets one row
    // whose image index is its position.
    System::TUpdateScope<Fmx::TListBox> update(lbIcons);
    lbIcons->Clear();
    for (int i = 0; i < SVGImageList1->GetItems()->Count(); ++i) {
      Fmx::TListBoxItem* row = New<Fmx::TListBoxItem>(lbIcons);
      lbIcons->AddObject(row);
      row->SetImageIndex(i);
    }
  }
  // Selection is restored after the bracket ends and the rows exist.
  SelectRow(lbIcons, FCurrent);
  UpdateDestListBox();
}

// Rows show their destination index as text and as image index.
void TSVGImageListDlg::UpdateDestListBox() {
  {
    System::TUpdateScope<Fmx::TListBox> update(lbDest);
    lbDest->Clear();
    for (int i = 0; i < SVGImageList1->GetDestination()->Count(); ++i) {
      Fmx::TListBoxItem* row = New<Fmx::TListBoxItem>(lbDest);
      lbDest->AddObject(row);
      row->SetText(System::IntToStr(i));
      row->SetImageIndex(i);
    }
  }
  // Keeps the selection in range after destinations were removed: with 3 destinations and
  // FCurrentDest 2, deleting one gives 1, and none left gives -1. Set directly, so the layer rows
  // are rebuilt explicitly below.
  FCurrentDest = std::min(FCurrentDest, lbDest->GetCount() - 1);
  SelectRow(lbDest, FCurrentDest);
  UpdateLayersListBox();
}

// Each entry pairs a source name with its source item as the attached object.
void TSVGImageListDlg::BuildSources(System::TStrings* Sources) const {
  Fmx::TSourceCollection* sources = SVGImageList1->GetSource();
  for (int i = 0; i < sources->Count(); ++i) Sources->AddObject(sources->GetItem(i)->GetName(), sources->GetItem(i));
}

// No current destination leaves the layer list empty. The source names are sorted, so a combo
// index is a position in that sorted list and not a source index.
void TSVGImageListDlg::UpdateLayersListBox() {
  System::TUpdateScope<Fmx::TListBox> update(lbLayers);
  lbLayers->Clear();
  Fmx::TDestinationItem* destination = CurrentDestination();
  if (!destination) return;
  System::TObjectPtr<System::TStringList> sources(New<System::TStringList>());
  sources->SetSorted(true);
  BuildSources(sources.get());
  Fmx::TLayers* layers = destination->GetLayers();
  for (int i = 0; i < layers->Count(); ++i) CreateLayerItem(layers->GetItem(i), sources.get());
  // Selects the first row so the layer actions have a target.
  lbLayers->SetItemIndex(0);
}

// Row position i stands for layer i; LayerOf depends on rows being made in layer order.
void TSVGImageListDlg::CreateLayerItem(Fmx::TLayer* Layer, System::TStrings* Sources) {
  Fmx::TListBoxItem* row = New<Fmx::TListBoxItem>(lbLayers);
  lbLayers->AddObject(row);
  row->SetStyleLookup(SLayerItemStyle);
  if (auto* combo = dynamic_cast<Fmx::TComboBox*>(row->FindStyleResource(u"source"))) {
    combo->SetItems(Sources);
    // A layer name missing from the sources gives index -1, leaving the combo with nothing chosen.
    combo->SetItemIndex(Sources->IndexOf(Layer->GetName()));
    combo->SetOnChange([this](TObject* Sender) { DoLayerGlyphChange(Sender); });
  }
  if (auto* glyph = dynamic_cast<Fmx::TGlyph*>(row->FindStyleResource(u"glyphstyle"))) {
    glyph->SetImages(LocalSVGImageList1);
    // The glyph uses the source's index in SVGImageList1, not the sorted combo position.
    glyph->SetImageIndex(SVGImageList1->GetSource()->IndexOf(Layer->GetName()));
  }
  const System::TRectF& rect = Layer->GetSourceRect()->GetRect();
  const float values[] = {rect.Left, rect.Top, rect.Width(), rect.Height()};
  // Values are set before any change handler exists, so filling the row does not call
  // DoLayerChange; a width of 31.6 shows as "32".
  for (int i = 0; i < 4; ++i) row->SetStylesData(SLayerRectParts[i], RectText(values[i]));
  for (const char16_t* part : SLayerRectParts)
    row->SetStylesData(String(part) + u".OnChange",
                       System::TNotifyEvent([this](TObject* Sender) { DoLayerChange(Sender); }));
}

// The tag object ties the row to its size; SizeOf later finds the size again by that address.
void TSVGImageListDlg::CreateSizeItem(Fmx::TListBox* ListBox, TSVGSize* Size) {
  Fmx::TListBoxItem* row = New<Fmx::TListBoxItem>(ListBox);
  ListBox->AddObject(row);
  row->SetStyleLookup(SSizeItemStyle);
  row->SetTagObject(Size);
  // A scale of 1.5 shows as "1.50".
  row->SetStylesData(u"scale", System::Format(u"%.2f", {Size->GetScale()}));
  String choices = u"1\n";
  // The choices come out as 1, 1.25, 1.33, 1.50, 1.60, 2, 3 and 4, one per line.
  for (double scale : {1.25, 1.33, 1.5, 1.6}) choices += System::Format(u"%.2f", {scale}) + u"\n";
  choices += u"2\n3\n4";
  row->SetStylesData(u"scale.Items.Text", choices);
  row->SetStylesData(u"width", System::IntToStr(Size->GetWidth()));
  row->SetStylesData(u"height", System::IntToStr(Size->GetHeight()));
  // Handlers are attached last, after the values, so filling the row does not fire them; closing
  // the scale popup also counts as a change.
  const System::TNotifyEvent change = [this](TObject* Sender) { DoScaleChange(Sender); };
  for (const char16_t* event : {u"scale.OnChange", u"scale.OnClosePopup", u"width.OnChange", u"height.OnChange"})
    row->SetStylesData(event, change);
}

// One row for each default size of the edited list.
void TSVGImageListDlg::UpdateDefaultScales() {
  System::TUpdateScope<Fmx::TListBox> update(lbDefaultScales);
  lbDefaultScales->Clear();
  TSVGSizes* sizes = SVGImageList1->GetDefaultSizes();
  for (int i = 0; i < sizes->Count(); ++i) CreateSizeItem(lbDefaultScales, sizes->GetItem(i));
}

// No current item leaves the sizes list empty.
void TSVGImageListDlg::UpdateScales() {
  System::TUpdateScope<Fmx::TListBox> update(lbScales);
  lbScales->Clear();
  TSVGCollectionItem* item = CurrentItem();
  if (!item) return;
  for (int i = 0; i < item->GetSizes()->Count(); ++i) CreateSizeItem(lbScales, item->GetSizes()->GetItem(i));
}

// Climbs from the sender, such as an edit inside a row, to its first list box row ancestor;
// nullptr when there is none or the sender is not an FMX object.
Fmx::TListBoxItem* TSVGImageListDlg::RowOf(TObject* Sender) {
  auto* object = dynamic_cast<Fmx::TFmxObject*>(Sender);
  while (object && !dynamic_cast<Fmx::TListBoxItem*>(object)) object = object->GetParent();
  return static_cast<Fmx::TListBoxItem*>(object);
}

// The row's list box tells which collection to search; a row whose size was deleted, or one in any
// other list, gives nullptr.
TSVGSize* TSVGImageListDlg::SizeOf(Fmx::TListBoxItem* Row) const {
  if (!Row) return nullptr;
  if (Row->GetListBox() == lbDefaultScales) return FindSize(SVGImageList1->GetDefaultSizes(), Row->GetTagObject());
  TSVGCollectionItem* item = CurrentItem();
  if (Row->GetListBox() == lbScales && item) return FindSize(item->GetSizes(), Row->GetTagObject());
  return nullptr;
}

// Maps a row to the layer at the same position in the current destination; rows of other lists, or
// positions past the end, give nullptr.
Fmx::TLayer* TSVGImageListDlg::LayerOf(Fmx::TListBoxItem* Row) const {
  Fmx::TDestinationItem* destination = CurrentDestination();
  if (!Row || Row->GetListBox() != lbLayers || !destination) return nullptr;
  const int index = Row->GetIndex();
  Fmx::TLayers* layers = destination->GetLayers();
  return index >= 0 && index < layers->Count() ? layers->GetItem(index) : nullptr;
}

// ---------------------------------------------------------------------------
// Editing rows

void TSVGImageListDlg::SyncLocalItem(int Index) {
  TSVGCollection* items = SVGImageList1->GetItems();
  TSVGCollection* localItems = LocalSVGImageList1->GetItems();
  if (Index < 0 || Index >= items->Count() || Index >= localItems->Count()) return;
  TSVGCollectionItem* local = localItems->GetItem(Index);
  local->Assign(items->GetItem(Index));
  local->GetSizes()->ScaleSize(1, 2.0f, 2.0f);
  LocalSVGImageList1->GenerateDestinations();
}

// Rows without a size of their own, such as ones whose size was deleted, are ignored.
void TSVGImageListDlg::DoScaleChange(TObject* Sender) {
  Fmx::TListBoxItem* row = RowOf(Sender);
  TSVGSize* size = SizeOf(row);
  if (!size) return;
  // All three first, so that a bad number leaves the size as it was.
  const double scale = System::StrToFloat(PartText(row, u"scale"));
  const int32_t width = System::StrToInt(PartText(row, u"width"));
  const int32_t height = System::StrToInt(PartText(row, u"height"));
  {
    // The collection's update bracket groups the three changes; End is called before syncing so
    // the sync sees the finished size.
    System::TUpdateScope<System::TCollection> update(size->GetCollection());
    size->SetScale(float(scale));
    size->SetWidth(width);
    size->SetHeight(height);
    update.End();
  }
  // Resynced even for a default-size row, so the preview of the current item stays up to date.
  if (CurrentItem()) SyncLocalItem(FCurrent);
}

// FLayerChanging stops the write-back below, which fires OnChange again, from re-entering here or
// DoLayerGlyphChange.
void TSVGImageListDlg::DoLayerChange(TObject* Sender) {
  if (FLayerChanging) return;
  System::TRestoreScope<bool> guard(FLayerChanging, true);
  Fmx::TListBoxItem* row = RowOf(Sender);
  Fmx::TLayer* layer = LayerOf(row);
  if (!layer) return;
  float values[4];
  // Negative input is made positive: "-12.6" becomes 12.6. The row then shows "13", while the
  // rectangle keeps the unrounded 12.6.
  for (int i = 0; i < 4; ++i) values[i] = float(std::fabs(System::StrToFloat(PartText(row, SLayerRectParts[i]))));
  for (int i = 0; i < 4; ++i) row->SetStylesData(SLayerRectParts[i], RectText(values[i]));
  // A row whose combo names no source keeps its layer's name and glyph.
  auto* combo = dynamic_cast<Fmx::TComboBox*>(row->FindStyleResource(u"source"));
  if (combo && combo->GetItemIndex() >= 0) {
    const String name = combo->GetText();
    layer->SetName(name);
    if (auto* glyph = dynamic_cast<Fmx::TGlyph*>(row->FindStyleResource(u"glyphstyle")))
      glyph->SetImageIndex(SVGImageList1->GetSource()->IndexOf(name));
  }
  // Width and height become the right and bottom edges: left 10, top 5, width 20, height 30 give
  // (10, 5, 30, 35).
  layer->GetSourceRect()->SetRect(System::TRectF(values[0], values[1], values[0] + values[2], values[1] + values[3]));
}

// Shares the re-entry guard with DoLayerChange, because the numbers it writes back fire their
// OnChange.
void TSVGImageListDlg::DoLayerGlyphChange(TObject* Sender) {
  if (FLayerChanging) return;
  System::TRestoreScope<bool> guard(FLayerChanging, true);
  Fmx::TListBoxItem* row = RowOf(Sender);
  Fmx::TLayer* layer = LayerOf(row);
  auto* combo = dynamic_cast<Fmx::TComboBox*>(Sender);
  // A combo with nothing chosen changes nothing.
  if (!layer || !combo || combo->GetItemIndex() < 0) return;
  const String name = combo->GetText();
  layer->SetName(name);
  if (auto* glyph = dynamic_cast<Fmx::TGlyph*>(row->FindStyleResource(u"glyphstyle")))
    glyph->SetImageIndex(SVGImageList1->GetSource()->IndexOf(name));
  // Choosing a source resets the rectangle to that source's first bitmap, for example (0, 0, 48,
  // 48), or to empty when it has none.
  const System::TRectF rect = FirstBitmapRect(SVGImageList1, name);
  layer->GetSourceRect()->SetRect(rect);
  const float values[] = {rect.Left, rect.Top, rect.Width(), rect.Height()};
  for (int i = 0; i < 4; ++i) row->SetStylesData(SLayerRectParts[i], RectText(values[i]));
}

// ---------------------------------------------------------------------------
// Actions

void TSVGImageListDlg::actOKExecute(TObject*) { SetModalResult(System::mrOk); }

void TSVGImageListDlg::actCancelExecute(TObject*) { SetModalResult(System::mrCancel); }

// Loads the file, then breaks lines longer than SVGImageListMaxLineLength, all inside one update
// bracket.
void TSVGImageListDlg::LoadLines(TSVGCollectionItem* Item, const String& FileName) {
  // The item parses its text once, when the bracket closes.
  System::TUpdateScope<System::TStrings> update(Item->GetLines());
  Item->GetLines()->LoadFromFile(FileName);
  SVGSplitLines(Item->GetLines(), SVGImageListMaxLineLength);
  update.End();
}

// A cancelled file dialog does nothing. The cursor is restored on every exit, including an
// exception.
void TSVGImageListDlg::actAddExecute(TObject*) {
  if (!OpenDialog1->Execute()) return;
  const String fileName = OpenDialog1->GetFileName();
  DesignIntf::DesignUI().SetCursor(System::crHourGlass);
  System::TScopeExit restoreCursor([] { DesignIntf::DesignUI().SetCursor(System::crDefault); });

  TSVGCollection* items = SVGImageList1->GetItems();
  TSVGCollection* localItems = LocalSVGImageList1->GetItems();
  // Kept so that a failure can put the selection back where it was.
  const int previous = FCurrent;
  TSVGCollectionItem* item = items->Add();
  TSVGCollectionItem* local = nullptr;
  try {
    // Set directly so the load and naming below act on the new item.
    FCurrent = item->GetIndex();
    LoadLines(item, fileName);
    String name = FileNameWithoutExtension(fileName);
    DesignIntf::DesignUI().InputQuery(GetCaption(), SEnterSourceName, name);
    item->SetName(name);
    // A copy of an item takes a name no other item of its list has, by a
    // wider rule than renaming: names that differ only in case or in blanks
    // around them are the same, and the copy gets the next free number
    // ("B1"). The preview copy is such a copy, and so is the edited list on
    // OK: the item takes the name they give it.
    local = localItems->Add();
    local->Assign(item);
    item->SetName(local->GetName());
  } catch (...) {
    // Neither list keeps the item, so that both keep the same items.
    if (local) localItems->Delete(local->GetIndex());
    items->Delete(item->GetIndex());
    SetCurrent(previous);
    throw;
  }
  // Only after both lists hold the item does the copy get its doubled sizes and its destinations
  // rebuilt.
  local->GetSizes()->ScaleSize(1, 2.0f, 2.0f);
  LocalSVGImageList1->GenerateDestinations();
  UpdateCurrent();
  UpdateListBox();
}

// Needs a current item and a chosen file. The file goes into the preview document and into the
// item's lines, then the preview copy is synced from the item.
void TSVGImageListDlg::actReplaceExecute(TObject*) {
  TSVGCollectionItem* item = CurrentItem();
  if (!item || !OpenDialog1->Execute()) return;
  const String fileName = OpenDialog1->GetFileName();
  DesignIntf::DesignUI().SetCursor(System::crHourGlass);
  System::TScopeExit restoreCursor([] { DesignIntf::DesignUI().SetCursor(System::crDefault); });
  SVG->GetSVG()->LoadFromFile(fileName);
  LoadLines(item, fileName);
  mmSVG->SetLines(item->GetLines());
  SetPreviewOpacity(1);
  SyncLocalItem(FCurrent);
  UpdateCurrent();
  UpdateListBox();
}

// Removes the same index from both lists; the guard on the preview copy only skips a missing
// entry.
void TSVGImageListDlg::actDeleteExecute(TObject*) {
  if (!CurrentItem()) return;
  TSVGCollection* items = SVGImageList1->GetItems();
  TSVGCollection* localItems = LocalSVGImageList1->GetItems();
  items->Delete(FCurrent);
  if (FCurrent < localItems->Count()) localItems->Delete(FCurrent);
  LocalSVGImageList1->GenerateDestinations();
  // Steps back when the last item went: with 3 items and the current one at 2, the current becomes
  // 1, and deleting the only item gives -1.
  if (FCurrent >= items->Count()) SetCurrent(FCurrent - 1);
  // Needed when FCurrent did not change, so the item that moved into that slot is shown.
  UpdateCurrent();
  UpdateListBox();
  UpdateDestListBox();
}

// Empties the items of both lists and the preview copy's destinations, then clears the view.
void TSVGImageListDlg::actClearExecute(TObject*) {
  SVGImageList1->GetItems()->Clear();
  LocalSVGImageList1->GetItems()->Clear();
  LocalSVGImageList1->GetDestination()->Clear();
  SetCurrent(-1);
  UpdateListBox();
}

// Moves the item one place up in both lists, and SetCurrent follows it so the selection stays on
// the same source.
void TSVGImageListDlg::actUpExecute(TObject*) {
  if (!CurrentItem() || FCurrent == 0) return;
  const int index = FCurrent;
  SVGImageList1->GetItems()->GetItem(index)->SetIndex(index - 1);
  if (index < LocalSVGImageList1->GetItems()->Count())
    LocalSVGImageList1->GetItems()->GetItem(index)->SetIndex(index - 1);
  SetCurrent(index - 1);
}

// The last item cannot move down; the preview copy moves only when it has the target position.
void TSVGImageListDlg::actDownExecute(TObject*) {
  const int index = FCurrent;
  if (!CurrentItem() || index >= SVGImageList1->GetItems()->Count() - 1) return;
  SVGImageList1->GetItems()->GetItem(index)->SetIndex(index + 1);
  if (index + 1 < LocalSVGImageList1->GetItems()->Count())
    LocalSVGImageList1->GetItems()->GetItem(index)->SetIndex(index + 1);
  SetCurrent(index + 1);
}

// Checked keeps the aspect ratio centred (xMidYMid); unchecked stretches the preview (none). The
// flag is also stored on the current item and its preview copy.
void TSVGImageListDlg::actProportionalExecute(TObject*) {
  const bool checked = actProportional->GetChecked();
  SVG->GetSVG()->GetAspectRatio()->SetAlign(checked ? TSVGAlign::saXMidYMid : TSVGAlign::saNone);
  TSVGCollectionItem* item = CurrentItem();
  if (!item) return;
  item->SetProportional(checked);
  if (FCurrent < LocalSVGImageList1->GetItems()->Count())
    LocalSVGImageList1->GetItems()->GetItem(FCurrent)->SetProportional(checked);
}

// Adds a default size and just one row for it, without rebuilding the list.
void TSVGImageListDlg::actLBAddExecute(TObject*) {
  CreateSizeItem(lbDefaultScales, SVGImageList1->GetDefaultSizes()->Add());
}

// Deletes the selected row's size by its collection index; a row with no size deletes nothing. The
// rows are rebuilt either way.
void TSVGImageListDlg::actLBDeleteExecute(TObject*) {
  if (TSVGSize* size = SizeOf(lbDefaultScales->GetSelected()))
    SVGImageList1->GetDefaultSizes()->Delete(size->GetIndex());
  UpdateDefaultScales();
}

// Clears every default size and rebuilds the now empty list.
void TSVGImageListDlg::actLBClearExecute(TObject*) {
  SVGImageList1->GetDefaultSizes()->Clear();
  UpdateDefaultScales();
}

// Adds a size to the current item and a row for it; with no current item nothing happens.
void TSVGImageListDlg::actSVGSizeAddExecute(TObject*) {
  if (TSVGCollectionItem* item = CurrentItem()) CreateSizeItem(lbScales, item->GetSizes()->Add());
}

// Rebuilding afterwards drops the deleted size's row.
void TSVGImageListDlg::actSVGSizeDeleteExecute(TObject*) {
  TSVGCollectionItem* item = CurrentItem();
  if (!item) return;
  if (TSVGSize* size = SizeOf(lbScales->GetSelected())) item->GetSizes()->Delete(size->GetIndex());
  UpdateScales();
}

// Clears all sizes of the current item and rebuilds its rows.
void TSVGImageListDlg::actSVGSizeClearExecute(TObject*) {
  TSVGCollectionItem* item = CurrentItem();
  if (!item) return;
  item->GetSizes()->Clear();
  UpdateScales();
}

// The new destination is made current before the layer is added, so the layer lands in it; the
// rows are rebuilt afterwards so the new destination has a row.
void TSVGImageListDlg::actAddDestExecute(TObject*) {
  Fmx::TDestinationItem* destination = SVGImageList1->GetDestination()->Add();
  SetCurrentDest(destination->GetIndex());
  actAddLayerExecute(actAddLayer);
  UpdateDestListBox();
}

// With no current item the new layer keeps the default name and rectangle it was created with.
void TSVGImageListDlg::actAddLayerExecute(TObject*) {
  Fmx::TDestinationItem* destination = CurrentDestination();
  if (!destination) return;
  Fmx::TLayer* layer = destination->GetLayers()->Add();
  // The current item's source, looked up by its name: a source that is not
  // there, or has no bitmap item yet, gives an empty rectangle.
  if (TSVGCollectionItem* item = CurrentItem()) {
    layer->SetName(item->GetName());
    layer->GetSourceRect()->SetRect(FirstBitmapRect(SVGImageList1, item->GetName()));
  }
  UpdateLayersListBox();
}

// UpdateDestListBox then pulls FCurrentDest back into range if it was the last destination.
void TSVGImageListDlg::actDeleteDestExecute(TObject*) {
  if (!CurrentDestination()) return;
  SVGImageList1->GetDestination()->Delete(FCurrentDest);
  UpdateDestListBox();
}

// Selects the row before the deleted one: deleting row 2 selects row 1, and deleting row 0 selects
// row 0.
void TSVGImageListDlg::actDeleteLayerExecute(TObject*) {
  Fmx::TListBoxItem* row = lbLayers->GetSelected();
  Fmx::TLayer* layer = LayerOf(row);
  if (!layer) return;
  const int index = layer->GetIndex();
  CurrentDestination()->GetLayers()->Delete(index);
  UpdateLayersListBox();
  lbLayers->SetItemIndex(std::max(index - 1, 0));
}

// The selection follows the moved layer to its new row after the rebuild.
void TSVGImageListDlg::actLayerUpExecute(TObject*) {
  Fmx::TLayer* layer = LayerOf(lbLayers->GetSelected());
  if (!layer || layer->GetIndex() == 0) return;
  const int index = layer->GetIndex() - 1;
  layer->SetIndex(index);
  UpdateLayersListBox();
  lbLayers->SetItemIndex(index);
}

// The last layer cannot move further down.
void TSVGImageListDlg::actLayerDownExecute(TObject*) {
  Fmx::TLayer* layer = LayerOf(lbLayers->GetSelected());
  if (!layer || layer->GetIndex() >= CurrentDestination()->GetLayers()->Count() - 1) return;
  const int index = layer->GetIndex() + 1;
  layer->SetIndex(index);
  UpdateLayersListBox();
  lbLayers->SetItemIndex(index);
}

// One handler for all actions. actOK, actCancel, actAdd and actLBAdd are always enabled; the
// others depend on the current item, the destination or the selected rows.
void TSVGImageListDlg::ActionUpdate(TObject* Sender) {
  auto* action = dynamic_cast<Fmx::TAction*>(Sender);
  if (!action) return;
  const bool current = CurrentItem() != nullptr;
  const int count = SVGImageList1->GetItems()->Count();
  const int layerRow = lbLayers->GetItemIndex();
  bool enabled = true;
  if (action == actReplace || action == actDelete || action == actProportional || action == actSVGSizeAdd ||
      action == actSVGSizeClear || action == actAddDest)
    enabled = current;
  else if (action == actClear)
    enabled = count > 0;
  else if (action == actUp)
    enabled = FCurrent > 0;
  else if (action == actDown)
    // Only a current item can move down.
    enabled = current && FCurrent < count - 1;
  else if (action == actLBDelete)
    enabled = lbDefaultScales->GetItemIndex() >= 0;
  else if (action == actLBClear)
    enabled = lbDefaultScales->GetCount() > 0;
  else if (action == actSVGSizeDelete)
    enabled = lbScales->GetItemIndex() >= 0;
  else if (action == actDeleteDest || action == actAddLayer)
    enabled = CurrentDestination() != nullptr;
  else if (action == actDeleteLayer)
    enabled = layerRow >= 0;
  else if (action == actLayerUp)
    enabled = layerRow > 0;
  else if (action == actLayerDown)
    enabled = layerRow >= 0 && layerRow < lbLayers->GetCount() - 1;
  // Runs on every update of each action, so the enabled state follows the selection without
  // explicit refreshes.
  action->SetEnabled(enabled);
}

}  // namespace KxFmx
