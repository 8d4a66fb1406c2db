/*
 * Builds the image list editor form in code and keeps its working copy of the list, its current
 * index and its views in step. The constructor makes two SVG documents, four previews that share
 * one of them, the actions and their buttons, a memo, a check box, a list view and an open dialog.
 * FormCreate then makes the working image list and binds it to the list view. Changes of the
 * current item go through SetCurrent, which calls UpdateCurrent, except Add, which sets FCurrent
 * and shows the new item itself. The actions edit the collection items and then rebuild the icons
 * with UpdateListView, and their update handlers enable them from FCurrent and the item count.
 */
#include "design/vcl/KxSVGImgListEditor.h"

#include "design/KxSVGRegShared.h"
#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/types/KxSVGUtils.Numbers.h"

namespace KxVcl {

using System::String;
using System::TObject;

namespace {

// The picture the previews show, faded, while no item is current.
constexpr char16_t SSamplePicture[] =
    u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
    u"  <rect x=\"16\" y=\"16\" width=\"224\" height=\"224\" rx=\"32\" fill=\"#E8EEF8\" stroke=\"#4A6FA5\" "
    u"stroke-width=\"8\"/>\n"
    u"  <circle cx=\"96\" cy=\"104\" r=\"40\" fill=\"#F2B134\"/>\n"
    u"  <path d=\"M32 216 L104 136 L152 184 L184 152 L224 216 Z\" fill=\"#4A6FA5\"/>\n"
    u"</svg>";

// Bounds of a control on the form.
void Place(Vcl::TControl* Control, Vcl::TWinControl* Parent, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  Control->SetBounds(Left, Top, Width, Height);
  Control->SetParent(Parent);
}

}  // namespace

TSVGImageListDlg::TSVGImageListDlg(System::TComponent* AOwner) : Vcl::TForm(AOwner) {
  using System::New;
  SetCaption(Kx::SVGImageListDlgCaption);
  SetBorderStyle(Vcl::TFormBorderStyle::bsDialog);
  SetClientWidth(634);
  SetClientHeight(505);
  SetPosition(Vcl::TPosition::poScreenCenter);
  SetParentFont(true);
  SetOnCreate([this](TObject* Sender) { FormCreate(Sender); });
  SetOnShow([this](TObject* Sender) { FormShow(Sender); });

  // The documents first: the previews show SVG.
  auto makeDocument = [this](const char16_t* Name) {
    TKxSVGDocument* d = New<TKxSVGDocument>(this);
    d->SetName(Name);
    d->GetDefaultAspectRatio()->SetAlign(TSVGAlign::saXMidYMid);
    d->SetPreferredLanguage(u"EN");
    // The temporary string list is owned by lines and freed when the lambda returns.
    System::TObjectPtr<System::TStringList> lines(New<System::TStringList>());
    lines->SetText(SSamplePicture);
    d->SetLines(lines.get());
    return d;
  };
  SVG = makeDocument(u"SVG");
  SVGEmpty = makeDocument(u"SVGEmpty");

  Bevel1 = New<Vcl::TBevel>(this);
  Bevel1->SetName(u"Bevel1");
  Bevel1->SetShape(Vcl::TBevelShape::bsFrame);
  Place(Bevel1, this, 8, 8, 513, 289);

  // All four previews draw the one SVG document, so loading or reassigning it changes every size
  // at once. Each uses the same painting handler, which draws on whichever preview sent the event.
  auto makePreview = [this](const char16_t* Name, int32_t Left, int32_t Top, int32_t Size) {
    TKxSVGImage* image = New<TKxSVGImage>(this);
    image->SetName(Name);
    Place(image, this, Left, Top, Size, Size);
    image->SetSVGDocument(SVG);
    image->SetOnPainting([this](TObject* Sender) { KxSVGImage128x128Painting(Sender); });
    return image;
  };
  KxSVGImage128x128 = makePreview(u"KxSVGImage128x128", 21, 24, 128);
  KxSVGImage64x64 = makePreview(u"KxSVGImage64x64", 85, 158, 64);
  KxSVGImage32x32 = makePreview(u"KxSVGImage32x32", 117, 228, 32);
  KxSVGImage16x16 = makePreview(u"KxSVGImage16x16", 133, 266, 16);

  ActionList1 = New<Vcl::TActionList>(this);
  ActionList1->SetName(u"ActionList1");
  // Update is optional: actAdd passes nullptr and stays enabled, while the others get an OnUpdate
  // that enables them from the dialog's state.
  auto makeAction = [this](const char16_t* Name, const char16_t* Caption, void (TSVGImageListDlg::*Execute)(TObject*),
                           void (TSVGImageListDlg::*Update)(TObject*)) {
    Vcl::TAction* action = New<Vcl::TAction>(this);
    action->SetName(Name);
    action->SetCaption(Caption);
    action->SetActionList(ActionList1);
    action->SetOnExecute([this, Execute](TObject* Sender) { (this->*Execute)(Sender); });
    if (Update) action->SetOnUpdate([this, Update](TObject* Sender) { (this->*Update)(Sender); });
    return action;
  };
  using D = TSVGImageListDlg;
  actAdd = makeAction(u"actAdd", u"&Add", &D::actAddExecute, nullptr);
  // Replace and Delete reuse actProportionalUpdate, so, like Proportional, they are enabled only
  // while an item is current.
  actReplace = makeAction(u"actReplace", u"&Replace", &D::actReplaceExecute, &D::actProportionalUpdate);
  actDelete = makeAction(u"actDelete", u"&Delete", &D::actDeleteExecute, &D::actProportionalUpdate);
  actClear = makeAction(u"actClear", u"&Clear", &D::actClearExecute, &D::actClearUpdate);
  actProportional =
      makeAction(u"actProportional", u"&Proportional", &D::actProportionalExecute, &D::actProportionalUpdate);
  // The check box toggles the action, whose state the handler reads.
  actProportional->SetAutoCheck(true);
  // Checked from the start, matching the saXMidYMid alignment the documents are made with.
  actProportional->SetChecked(true);

  auto makeButton = [this](const char16_t* Name, int32_t Left, int32_t Top) {
    Vcl::TButton* button = New<Vcl::TButton>(this);
    button->SetName(Name);
    Place(button, this, Left, Top, 75, 25);
    return button;
  };
  OKBtn = makeButton(u"OKBtn", 540, 8);
  OKBtn->SetCaption(u"OK");
  OKBtn->SetDefault(true);
  OKBtn->SetModalResult(Vcl::mrOk);
  CancelBtn = makeButton(u"CancelBtn", 540, 38);
  CancelBtn->SetCaption(u"Cancel");
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(Vcl::mrCancel);

  mmSVG = New<Vcl::TMemo>(this);
  mmSVG->SetName(u"mmSVG");
  Place(mmSVG, this, 168, 24, 337, 225);
  mmSVG->SetScrollBars(Vcl::TScrollStyle::ssBoth);
  mmSVG->SetWordWrap(false);

  cbProportional = New<Vcl::TCheckBox>(this);
  cbProportional->SetName(u"cbProportional");
  Place(cbProportional, this, 168, 265, 97, 17);
  cbProportional->SetAction(actProportional);

  lvIcons = New<Vcl::TListView>(this);
  lvIcons->SetName(u"lvIcons");
  Place(lvIcons, this, 8, 312, 618, 150);
  lvIcons->SetViewStyle(Vcl::TViewStyle::vsIcon);
  // Automatic drag mode lets an icon be dragged. lvIconsDragOver accepts only drags within this
  // view, and lvIconsDragDrop moves the item.
  lvIcons->SetDragMode(Vcl::TDragMode::dmAutomatic);
  lvIcons->SetHideSelection(false);
  lvIcons->SetOnClick([this](TObject* Sender) { lvIconsClick(Sender); });
  lvIcons->SetOnDragDrop(
      [this](TObject* Sender, TObject* Source, int32_t X, int32_t Y) { lvIconsDragDrop(Sender, Source, X, Y); });
  lvIcons->SetOnDragOver([this](TObject* Sender, TObject* Source, int32_t X, int32_t Y, Vcl::TDragState State,
                                bool& Accept) { lvIconsDragOver(Sender, Source, X, Y, State, Accept); });

  Button1 = makeButton(u"Button1", 8, 472);
  Button1->SetAction(actAdd);
  Button2 = makeButton(u"Button2", 89, 472);
  Button2->SetAction(actReplace);
  Button3 = makeButton(u"Button3", 170, 472);
  Button3->SetAction(actDelete);
  Button4 = makeButton(u"Button4", 251, 472);
  Button4->SetAction(actClear);

  OpenDialog1 = New<Vcl::TOpenDialog>(this);
  OpenDialog1->SetName(u"OpenDialog1");
  OpenDialog1->SetDefaultExt(u".svg");
  OpenDialog1->SetFilter(u"Scalable Vector Graphics (*.svg)|*.svg");
  OpenDialog1->SetOptions(Vcl::TOpenOptions{Vcl::TOpenOption::ofHideReadOnly, Vcl::TOpenOption::ofFileMustExist,
                                            Vcl::TOpenOption::ofEnableSizing});
}

void TSVGImageListDlg::FormCreate(TObject*) {
  // The working list is made here and not in the constructor; its 128 x 128 size gives the list
  // view's large icons.
  SVGImageList1 = System::New<TKxSVGImageList>(this);
  SVGImageList1->SetName(u"SVGImageList1");
  SVGImageList1->SetSize(128, 128);
  lvIcons->SetLargeImages(SVGImageList1);
  // FCurrent already holds -1, so SetCurrent returns at once here; the first UpdateCurrent is the
  // one in FormShow.
  SetCurrent(-1);
}

void TSVGImageListDlg::FormShow(TObject*) {
  UpdateCurrent();
  UpdateListView();
}

void TSVGImageListDlg::Initialize(TKxSVGImageList* aImageList) {
  // A null list leaves the working copy and the caption as they are. SVGImageList1 must already
  // exist, so this needs FormCreate to have run.
  if (!aImageList) return;
  SVGImageList1->Assign(aImageList);
  SetCaption(Kx::SVGImageListCaption(aImageList));
}

void TSVGImageListDlg::SetCurrent(int Value) {
  // An unchanged value returns before the clamp and before the refresh.
  if (Value == FCurrent) return;
  // Example: with 3 images, 5 becomes 2 and -7 becomes -1; with none, last is -1, so every value
  // becomes -1.
  if (Value < -1) Value = -1;
  // Clamped by the images, which follow the items.
  const int last = SVGImageList1->GetCount() - 1;
  if (Value > last) Value = last;
  FCurrent = Value;
  UpdateCurrent();
}

void TSVGImageListDlg::SetPreviewOpacity(float Value) {
  for (TKxSVGImage* preview : {KxSVGImage128x128, KxSVGImage64x64, KxSVGImage32x32, KxSVGImage16x16})
    preview->SetOpacity(Value);
}

void TSVGImageListDlg::UpdateCurrent() {
  if (FCurrent == -1) {
    // With no item current, the preview document takes the sample picture from SVGEmpty and the
    // previews are drawn at half opacity.
    SVG->GetSVG()->Assign(SVGEmpty->GetSVG());
    mmSVG->Clear();
    SetPreviewOpacity(0.5f);
  } else {
    // FCurrent is used as an item index without a check here, so it must lie within the items.
    TSVGCollectionItem* item = SVGImageList1->GetItems()->GetItem(FCurrent);
    mmSVG->SetLines(item->GetLines());
    SVG->LoadSVGFromStrings(item->GetLines());
    SetPreviewOpacity(1);
  }
  // The list view's selection follows FCurrent; -1 selects no icon.
  lvIcons->SetItemIndex(FCurrent);
}

void TSVGImageListDlg::UpdateListView() {
  Vcl::TListItems* items = lvIcons->GetItems();
  {
    // The rebuild runs inside the items' update scope, which ends when the block closes and before
    // the selection is set again.
    System::TUpdateScope<Vcl::TListItems> update(items);
    items->Clear();
    for (int i = 0; i < SVGImageList1->GetItems()->Count(); ++i) {
      Vcl::TListItem* item = items->Add();
      // Item i shows image i of the working list, which is the view's large image list, and is
      // captioned by its index, for example 0, 1, 2.
      item->SetImageIndex(i);
      item->SetCaption(System::IntToStr(i));
    }
  }
  lvIcons->SetItemIndex(FCurrent);
}

void TSVGImageListDlg::KxSVGImage128x128Painting(TObject* Sender) {
  auto* preview = dynamic_cast<TKxSVGImage*>(Sender);
  if (!preview) return;
  // Each preview gets a focus rectangle over its whole client area, which marks its bounds.
  preview->GetCanvas()->DrawFocusRect(preview->GetClientRect());
}

// A click that leaves no icon selected gives -1, which clears the current item.
void TSVGImageListDlg::lvIconsClick(TObject*) { SetCurrent(lvIcons->GetItemIndex()); }

void TSVGImageListDlg::lvIconsDragOver(TObject* Sender, TObject* Source, int32_t, int32_t, Vcl::TDragState,
                                       bool& Accept) {
  Accept = Source == lvIcons && Sender == lvIcons;
}

void TSVGImageListDlg::lvIconsDragDrop(TObject* Sender, TObject* Source, int32_t X, int32_t Y) {
  if (Source != Sender) return;
  // Nothing to move without a selected icon.
  Vcl::TListItem* selected = lvIcons->GetSelected();
  if (!selected) return;
  TSVGCollection* items = SVGImageList1->GetItems();
  // A selected icon whose index has no collection item is ignored.
  if (selected->GetIndex() >= items->Count()) return;
  Vcl::TListItem* target = lvIcons->GetItemAt(X, Y);
  // Dropping on an icon moves the item to that icon's index, and dropping on empty space moves it
  // to the end. With 4 items, dragging 0 onto icon 2 gives index 2, and onto empty space gives
  // index 3. FCurrent is not changed.
  items->GetItem(selected->GetIndex())->SetIndex(target ? target->GetIndex() : items->Count() - 1);
  UpdateListView();
}

void TSVGImageListDlg::LoadItem(TSVGCollectionItem* Item, const String& FileName) {
  {
    // The item parses its text once, when the bracket closes.
    System::TUpdateScope<System::TStrings> update(Item->GetLines());
    Item->GetLines()->LoadFromFile(FileName);
    // Lines longer than SVGImageListMaxLineLength (256) are split before the scope ends and the
    // item parses.
    SVGSplitLines(Item->GetLines(), SVGImageListMaxLineLength);
    // The scope ends here, so the text is parsed before the memo takes the lines.
    update.End();
  }
  mmSVG->SetLines(Item->GetLines());
  // No UpdateCurrent here: the previews already show the file the caller loaded into SVG, so only
  // their opacity is restored.
  SetPreviewOpacity(1);
  UpdateListView();
}

void TSVGImageListDlg::actAddExecute(TObject*) {
  if (!OpenDialog1->Execute()) return;
  const String fileName = OpenDialog1->GetFileName();
  // The preview document reads the file itself, and the new item reads it again in LoadItem.
  SVG->GetSVG()->LoadFromFile(fileName);
  TSVGCollectionItem* item = SVGImageList1->GetItems()->Add();
  // Set directly to the new item's index, without SetCurrent's clamp or refresh.
  FCurrent = SVGImageList1->GetItems()->Count() - 1;
  LoadItem(item, fileName);
}

void TSVGImageListDlg::actReplaceExecute(TObject*) {
  // Without a current item there is nothing to replace, and the open dialog is not shown.
  if (FCurrent < 0 || FCurrent >= SVGImageList1->GetItems()->Count()) return;
  if (!OpenDialog1->Execute()) return;
  const String fileName = OpenDialog1->GetFileName();
  SVG->GetSVG()->LoadFromFile(fileName);
  LoadItem(SVGImageList1->GetItems()->GetItem(FCurrent), fileName);
}

void TSVGImageListDlg::actDeleteExecute(TObject*) {
  TSVGCollection* items = SVGImageList1->GetItems();
  if (FCurrent < 0 || FCurrent >= items->Count()) return;
  items->Delete(FCurrent);
  // Deleting the last item moves the current one back: with 3 items, deleting index 2 sets 1, and
  // deleting the only item sets -1 through SetCurrent's clamp.
  if (FCurrent >= items->Count()) SetCurrent(FCurrent - 1);
  // Runs even when SetCurrent already did, so a deletion in the middle shows the item that moved
  // into FCurrent's place.
  UpdateCurrent();
  UpdateListView();
}

void TSVGImageListDlg::actClearExecute(TObject*) {
  SVGImageList1->GetItems()->Clear();
  // This refreshes the memo and previews to the sample only when FCurrent was not already -1.
  SetCurrent(-1);
  // The list view would otherwise keep the icons of the cleared items.
  UpdateListView();
}

void TSVGImageListDlg::actProportionalExecute(TObject*) {
  // AutoCheck has already toggled the action, so this is the new state.
  const bool checked = actProportional->GetChecked();
  // The preview document keeps proportions with centred alignment or stretches with saNone, and
  // the current item, if there is one, stores the same choice.
  SVG->GetSVG()->GetAspectRatio()->SetAlign(checked ? TSVGAlign::saXMidYMid : TSVGAlign::saNone);
  if (FCurrent >= 0 && FCurrent < SVGImageList1->GetItems()->Count())
    SVGImageList1->GetItems()->GetItem(FCurrent)->SetProportional(checked);
}

void TSVGImageListDlg::actProportionalUpdate(TObject* Sender) {
  // Shared by Replace, Delete and Proportional, each of which is enabled only while an item is
  // current.
  if (auto* action = dynamic_cast<Vcl::TAction*>(Sender)) action->SetEnabled(FCurrent != -1);
}

void TSVGImageListDlg::actClearUpdate(TObject* Sender) {
  // Clear is enabled only while the working list holds items.
  if (auto* action = dynamic_cast<Vcl::TAction*>(Sender)) action->SetEnabled(SVGImageList1->GetItems()->Count() > 0);
}

}  // namespace KxVcl
