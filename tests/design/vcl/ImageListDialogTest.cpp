// The image list editor dialog: caption, current item, actions and their
// enablement, adding from files, reordering, and the editor verb's OK and
// Cancel around a scripted run of edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <optional>
#include <vector>

#include "components/vcl/KxSVGImgList.h"
#include "design/vcl/KxSVGImgListEditor.h"
#include "design/vcl/KxSVGReg.h"
#include "platform/ide/DesignUI.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/ControlPaint.h"

namespace {

using namespace KxVcl;
using System::Free;
using System::New;
using System::String;

String DataFile(const char* Name) { return System::UTF8ToString(std::string(KX_TEST_DATA "/design/vcl/") + Name); }

String Square(const char16_t* Colour) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='") +
         Colour + u"'/></svg>";
}

void AddItem(TKxSVGImageList* List, const char16_t* Colour) {
  List->GetItems()->Add()->GetLines()->SetText(Square(Colour));
}

// What an item holds that the editor may change.
struct TItemState {
  String Text;
  bool Proportional;
  bool operator==(const TItemState&) const = default;
};
std::vector<TItemState> StateOf(TKxSVGImageList* List) {
  std::vector<TItemState> state;
  for (int i = 0; i < List->GetItems()->Count(); ++i) {
    TSVGCollectionItem* item = List->GetItems()->GetItem(i);
    state.push_back({item->GetLines()->GetText(), item->GetProportional()});
  }
  return state;
}

class ImageListDialogTest : public ::testing::Test {
protected:
  void TearDown() override {
    DesignIntf::DesignUI().SetOnShowModal(nullptr);
    DesignIntf::DesignUI().SetOnOpenDialog(nullptr);
  }
  // A dialog shown on a list of three items.
  System::TObjectPtr<TSVGImageListDlg> Shown(TKxSVGImageList* List) {
    System::TObjectPtr<TSVGImageListDlg> dialog(New<TSVGImageListDlg>(nullptr));
    dialog->Initialize(List);
    dialog->FormShow(dialog.get());
    return dialog;
  }
  void Pick(std::optional<String> File) {
    DesignIntf::DesignUI().SetOnOpenDialog([File](System::TObject*) { return File; });
  }
  System::TObjectPtr<System::TComponent> Form = System::NewOwned<System::TComponent>(nullptr);
  TKxSVGImageList* List = MakeList();

private:
  TKxSVGImageList* MakeList() {
    Form->SetName(u"Form1");
    TKxSVGImageList* list = New<TKxSVGImageList>(Form.get());
    list->SetName(u"ImageList1");
    for (const char16_t* colour : {u"red", u"lime", u"blue"}) AddItem(list, colour);
    return list;
  }
};

TEST_F(ImageListDialogTest, TheCaptionNamesTheListAndItsOwner) {
  System::TObjectPtr<TSVGImageListDlg> dialog(New<TSVGImageListDlg>(nullptr));
  EXPECT_EQ(dialog->GetCaption(), u"Dialog");
  EXPECT_EQ(dialog->GetCurrent(), -1);
  EXPECT_EQ(dialog->SVGImageList1->GetWidth(), 128);
  EXPECT_EQ(dialog->lvIcons->GetLargeImages(), dialog->SVGImageList1);
  dialog->Initialize(List);
  EXPECT_EQ(dialog->GetCaption(), u"Form1.ImageList1 SVG Image List");
  EXPECT_EQ(StateOf(dialog->SVGImageList1), StateOf(List));
  EXPECT_EQ(dialog->SVGImageList1->GetWidth(), List->GetWidth());

  System::TObjectPtr<TKxSVGImageList> orphan(New<TKxSVGImageList>(nullptr));
  orphan->SetName(u"ImageList1");
  dialog->Initialize(orphan.get());
  EXPECT_EQ(dialog->GetCaption(), u"ImageList1 SVG Image List");
}

TEST_F(ImageListDialogTest, TheCurrentItemIsClampedAndShown) {
  auto dialog = Shown(List);
  EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->lvIcons->GetItems()->GetItem(i)->GetCaption(), System::IntToStr(i));
  // No current item: the faded sample and an empty memo.
  EXPECT_EQ(dialog->KxSVGImage16x16->GetOpacity(), 0.5f);
  EXPECT_EQ(dialog->mmSVG->GetLines()->Count(), 0);

  struct Case {
    int value, expected;
  };
  for (const Case& c : {Case{10, 2}, Case{-5, -1}, Case{1, 1}, Case{-1, -1}}) {
    dialog->SetCurrent(c.value);
    EXPECT_EQ(dialog->GetCurrent(), c.expected) << c.value;
    EXPECT_EQ(dialog->lvIcons->GetItemIndex(), c.expected) << c.value;
  }
  dialog->SetCurrent(1);
  EXPECT_EQ(dialog->mmSVG->GetLines()->GetText(), Square(u"lime") + u"\n");
  EXPECT_EQ(dialog->KxSVGImage128x128->GetOpacity(), 1.0f);
  // A click in the list view makes the clicked item current.
  dialog->lvIcons->SetItemIndex(2);
  dialog->lvIcons->Click();
  EXPECT_EQ(dialog->GetCurrent(), 2);
}

TEST_F(ImageListDialogTest, PreviewsPaintAFocusFrameAroundThePicture) {
  auto dialog = Shown(List);
  // The sample picture keeps a margin; the frame runs along the edges.
  System::TObjectPtr<Vcl::TBitmap> faded = KxTest::PaintControl(dialog->KxSVGImage128x128);
  EXPECT_EQ(KxTest::InkBounds(faded.get(), 0xFFFFFFFF), System::TRect(0, 0, 128, 128));
  dialog->SetCurrent(0);  // a red square over the whole preview
  System::TObjectPtr<Vcl::TBitmap> red = KxTest::PaintControl(dialog->KxSVGImage128x128);
  EXPECT_TRUE(KxTest::PixelNear(red.get(), 64, 64, 0xFFFF0000));
}

TEST_F(ImageListDialogTest, ActionsAreEnabledByTheCurrentItemAndTheCount) {
  auto dialog = Shown(List);
  struct Case {
    const char* name;
    int current;
    bool clear;  // empty the list first
    bool replace, del, proportional, clearEnabled;
  };
  const Case cases[] = {
      {"no current item", -1, false, false, false, false, true},
      {"an item", 0, false, true, true, true, true},
      {"an empty list", -1, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.clear) dialog->actClear->Execute();
    dialog->SetCurrent(c.current);
    dialog->ActionList1->UpdateActions();
    EXPECT_TRUE(dialog->actAdd->GetEnabled()) << c.name;
    EXPECT_EQ(dialog->actReplace->GetEnabled(), c.replace) << c.name;
    EXPECT_EQ(dialog->actDelete->GetEnabled(), c.del) << c.name;
    EXPECT_EQ(dialog->actProportional->GetEnabled(), c.proportional) << c.name;
    EXPECT_EQ(dialog->actClear->GetEnabled(), c.clearEnabled) << c.name;
    // The buttons follow their actions.
    EXPECT_EQ(dialog->Button2->GetEnabled(), c.replace) << c.name;
    EXPECT_EQ(dialog->cbProportional->GetEnabled(), c.proportional) << c.name;
  }
  EXPECT_EQ(dialog->Button1->GetCaption(), u"&Add");
  EXPECT_EQ(dialog->cbProportional->GetCaption(), u"&Proportional");
  // Cleared: the list view keeps no icons of the cleared items.
  EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 0);
  // A disabled button runs nothing.
  dialog->Button3->Click();
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 0);
}

TEST_F(ImageListDialogTest, DeletingKeepsAValidCurrentItem) {
  auto dialog = Shown(List);
  dialog->SetCurrent(2);
  dialog->Button3->Click();
  EXPECT_EQ(dialog->GetCurrent(), 1);
  EXPECT_EQ(StateOf(dialog->SVGImageList1).size(), 2u);
  EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 2);
  dialog->SetCurrent(0);
  dialog->Button3->Click();
  EXPECT_EQ(dialog->GetCurrent(), 0);
  EXPECT_EQ(dialog->mmSVG->GetLines()->GetText(), Square(u"lime") + u"\n");
  // The only item: nothing current, the faded sample, an empty memo.
  dialog->Button3->Click();
  EXPECT_EQ(dialog->GetCurrent(), -1);
  EXPECT_EQ(dialog->mmSVG->GetLines()->Count(), 0);
  EXPECT_EQ(dialog->KxSVGImage64x64->GetOpacity(), 0.5f);
  EXPECT_EQ(dialog->SVG->GetSVG()->Count(), dialog->SVGEmpty->GetSVG()->Count());
  EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 0);
  EXPECT_EQ(StateOf(List).size(), 3u);  // the designed list is untouched
}

TEST_F(ImageListDialogTest, DraggingMovesTheSelectedItemAndKeepsTheCurrentIndex) {
  auto dialog = Shown(List);
  Vcl::TListView* view = dialog->lvIcons;
  dialog->SetCurrent(1);
  EXPECT_TRUE(view->DragOver(view, 0, 0, Vcl::TDragState::dsDragMove));
  EXPECT_FALSE(view->DragOver(dialog->mmSVG, 0, 0, Vcl::TDragState::dsDragMove));

  // Item 0 dropped on empty space goes to the end.
  view->SetItemIndex(0);
  view->DragDrop(view, 5000, 5000);
  EXPECT_EQ(StateOf(dialog->SVGImageList1)[2].Text, Square(u"red") + u"\n");
  EXPECT_EQ(dialog->GetCurrent(), 1);
  EXPECT_EQ(view->GetItemIndex(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view->GetItems()->GetItem(i)->GetCaption(), System::IntToStr(i));
  // Dropped on an item, it takes that item's place.
  view->SetItemIndex(2);
  const System::TRect cell = view->GetItemRect(0);
  view->DragDrop(view, cell.Left + 1, cell.Top + 1);
  EXPECT_EQ(StateOf(dialog->SVGImageList1)[0].Text, Square(u"red") + u"\n");
  // Another source, or no selected icon: nothing moves.
  const std::vector<TItemState> before = StateOf(dialog->SVGImageList1);
  view->DragDrop(dialog->mmSVG, 5000, 5000);
  view->SetItemIndex(-1);
  view->DragDrop(view, 5000, 5000);
  EXPECT_EQ(StateOf(dialog->SVGImageList1), before);
}

TEST_F(ImageListDialogTest, AddAndReplaceLoadFilesWithLinesSplitForTheList) {
  auto dialog = Shown(List);
  Pick(std::nullopt);
  dialog->Button1->Click();  // cancelled
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 3);

  Pick(DataFile("zigzag.svg"));
  dialog->Button1->Click();
  TSVGCollection* items = dialog->SVGImageList1->GetItems();
  ASSERT_EQ(items->Count(), 4);
  EXPECT_EQ(dialog->GetCurrent(), 3);
  EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 4);
  TSVGCollectionItem* added = items->GetItem(3);
  System::TObjectPtr<System::TStringList> file(New<System::TStringList>());
  file->LoadFromFile(DataFile("zigzag.svg"));
  // The long path line (the file's second) is split at separators into
  // pieces of 256 characters and the few that end the number at the cut;
  // together they are the line.
  const int pieces = added->GetLines()->Count() - file->Count() + 1;
  ASSERT_GT(pieces, 1);
  String joined;
  for (int i = 0; i < added->GetLines()->Count(); ++i) {
    const String line = added->GetLines()->GetStrings(i);
    if (i >= 1 && i < pieces) {
      EXPECT_GE(line.size(), 256u) << i;
      EXPECT_LT(line.size(), 256u + 8) << i;
    }
    joined += line;
  }
  String whole;
  for (int i = 0; i < file->Count(); ++i) whole += file->GetStrings(i);
  EXPECT_EQ(joined, whole);
  // Parsed: the item's document, the previews' and the memo show it.
  EXPECT_NE(added->GetSVG()->GetAllItems()->ToArray().size(), 0u);
  EXPECT_EQ(dialog->mmSVG->GetLines()->GetText(), added->GetLines()->GetText());
  EXPECT_EQ(dialog->KxSVGImage32x32->GetOpacity(), 1.0f);

  // Replace changes the current item only.
  dialog->SetCurrent(0);
  Pick(DataFile("square.svg"));
  dialog->Button2->Click();
  EXPECT_EQ(items->Count(), 4);
  EXPECT_NE(items->GetItem(0)->GetLines()->GetText().find(u"teal"), String::npos);
  EXPECT_EQ(dialog->GetCurrent(), 0);
  // A file that is not there: the list stays as it was.
  Pick(DataFile("missing.svg"));
  EXPECT_ANY_THROW(dialog->Button1->Click());
  EXPECT_EQ(items->Count(), 4);
  // A UTF-16 file is read as such.
  const std::string utf16 = ::testing::TempDir() + "kx-dialog-utf16.svg";
  {
    const std::u16string text =
        u"\uFEFF<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect id='wide' width='4' "
        u"height='4'/></svg>";
    std::ofstream(utf16, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * 2));
  }
  Pick(System::UTF8ToString(utf16));
  dialog->Button1->Click();
  ASSERT_EQ(items->Count(), 5);
  EXPECT_TRUE(items->GetItem(4)->GetSVG()->GetAllItems()->ContainsKey(u"wide"));
  std::remove(utf16.c_str());
}

TEST_F(ImageListDialogTest, ProportionalSwitchesTheCurrentItemAndThePreview) {
  auto dialog = Shown(List);
  EXPECT_TRUE(dialog->cbProportional->GetChecked());
  dialog->SetCurrent(1);
  dialog->cbProportional->Click();
  EXPECT_FALSE(dialog->cbProportional->GetChecked());
  EXPECT_FALSE(dialog->SVGImageList1->GetItems()->GetItem(1)->GetProportional());
  EXPECT_EQ(dialog->SVG->GetSVG()->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
  dialog->cbProportional->Click();
  EXPECT_TRUE(dialog->SVGImageList1->GetItems()->GetItem(1)->GetProportional());
  EXPECT_EQ(dialog->SVG->GetSVG()->GetAspectRatio()->GetAlign(), TSVGAlign::saXMidYMid);
  // Without a current item the action does not run.
  dialog->SetCurrent(-1);
  dialog->cbProportional->Click();
  EXPECT_TRUE(dialog->cbProportional->GetChecked());
}

// Open on three items, add one from a file, move one, switch one's
// Proportional, delete one, then close with OK or Cancel.
TEST_F(ImageListDialogTest, TheEditorVerbHandsBackTheListOnlyOnOK) {
  Register();
  for (System::TModalResult close : {System::mrOk, System::mrCancel}) {
    SCOPED_TRACE(close == System::mrOk ? "OK" : "Cancel");
    DesignIntf::TDesigner designer;
    const std::vector<TItemState> original = StateOf(List);
    std::vector<TItemState> edited;
    TSVGImageListDlg* seen = nullptr;
    Pick(DataFile("square.svg"));
    DesignIntf::DesignUI().SetOnShowModal([&](System::TObject* form) {
      auto* dialog = dynamic_cast<TSVGImageListDlg*>(form);
      seen = dialog;
      if (!dialog) return System::mrCancel;
      EXPECT_EQ(dialog->GetCaption(), u"Form1.ImageList1 SVG Image List");
      EXPECT_EQ(dialog->lvIcons->GetItems()->GetCount(), 3);  // shown
      dialog->Button1->Click();                               // add
      dialog->lvIcons->SetItemIndex(0);                       // move the first to the end
      dialog->lvIcons->DragDrop(dialog->lvIcons, 5000, 5000);
      dialog->SetCurrent(1);
      dialog->cbProportional->Click();  // the second item stretched
      dialog->SetCurrent(0);
      dialog->Button3->Click();  // delete the first
      edited = StateOf(dialog->SVGImageList1);
      (close == System::mrOk ? dialog->OKBtn : dialog->CancelBtn)->Click();
      return System::mrNone;  // the button's result
    });
    System::TObjectPtr<DesignIntf::TComponentEditor> editor = DesignIntf::EditorFor(List, &designer);
    editor->ExecuteVerb(0);
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_FALSE(edited[0].Proportional);
    if (close == System::mrOk) {
      EXPECT_EQ(StateOf(List), edited);
      EXPECT_EQ(designer.GetModifiedCount(), 1);
      EXPECT_EQ(List->GetCount(), 3);  // the images follow the items
    } else {
      EXPECT_EQ(StateOf(List), original);
      EXPECT_EQ(designer.GetModifiedCount(), 0);
    }
    // The dialog was freed.
    EXPECT_EQ(Vcl::Application()->GetComponentCount(), 0);
    // Back to three plain items for the next round.
    List->GetItems()->Clear();
    for (const TItemState& s : original) {
      TSVGCollectionItem* item = List->GetItems()->Add();
      item->GetLines()->SetText(s.Text);
      item->SetProportional(s.Proportional);
    }
  }
}

}  // namespace
