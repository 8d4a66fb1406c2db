// The widgets of dialogs: actions and the controls linked to them, forms
// and their modal results, the list view, the open dialog and messages.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/vcl/Vcl.ActnList.h"
#include "platform/vcl/Vcl.ComCtrls.h"
#include "platform/vcl/Vcl.Dialogs.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "platform/vcl/Vcl.Forms.h"
#include "platform/vcl/Vcl.StdCtrls.h"

namespace {

using namespace Vcl;
using System::Free;
using System::New;
using System::String;
using System::TObject;

// Handlers are process-wide: every test leaves them empty.
class DialogWidgetsTest : public ::testing::Test {
protected:
  // The modal, open-dialog and message handlers are process-wide, so each test resets them here,
  // and a handler that captures a test's locals can't outlive that test.
  void TearDown() override {
    SetShowModalHandler(nullptr);
    SetOpenDialogHandler(nullptr);
    SetShowMessageHandler(nullptr);
  }
};

// A form whose constructor builds a button and sets OnCreate, as a form
// read from its resource does.
class TTestForm : public TForm {
  KX_CLASS_REF(TTestForm, TForm, System::TComponentClassRef)
public:
  // The button exists before OnCreate fires, so CreatedWithButton shows OnCreate ran after
  // construction. OnShow counts each time the form is shown.
  explicit TTestForm(System::TComponent* AOwner) : TForm(AOwner) {
    OK = New<TButton>(this);
    OK->SetParent(this);
    OK->SetModalResult(mrOk);
    SetOnCreate([this](TObject*) { CreatedWithButton = OK != nullptr; });
    SetOnShow([this](TObject*) { ++Shows; });
  }
  TButton* OK = nullptr;
  bool CreatedWithButton = false;
  int Shows = 0;
};

TEST_F(DialogWidgetsTest, ActionsRunOnlyWhileEnabledAndTheirControlsFollowThem) {
  TForm* form = New<TForm>(nullptr);
  TActionList* list = New<TActionList>(form);
  TAction* action = New<TAction>(form);
  action->SetActionList(list);
  action->SetCaption(u"&Add");
  int runs = 0;
  bool enable = false;
  action->SetOnExecute([&](TObject* sender) {
    EXPECT_EQ(sender, action);
    ++runs;
  });
  // Execute runs OnUpdate first, and with enable false the action disables itself. Execute then
  // returns false, and the linked button follows the action into the disabled state.
  action->SetOnUpdate([&](TObject*) { action->SetEnabled(enable); });
  TButton* button = New<TButton>(form);
  button->SetParent(form);
  button->SetAction(action);
  TCheckBox* box = New<TCheckBox>(form);
  box->SetParent(form);
  box->SetAction(action);
  EXPECT_EQ(button->GetCaption(), u"&Add");

  // Execute updates first: disabled by the update, it does not run.
  EXPECT_FALSE(action->Execute());
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(button->GetEnabled());
  button->Click();  // disabled: nothing
  EXPECT_EQ(runs, 0);
  enable = true;
  // UpdateActions runs OnUpdate again, now with enable true, which re-enables both the action and
  // the button.
  list->UpdateActions();
  EXPECT_TRUE(button->GetEnabled());
  button->Click();
  EXPECT_EQ(runs, 1);

  // AutoCheck toggles before the handler; the box shows the action's state.
  action->SetAutoCheck(true);
  bool seen = false;
  // With AutoCheck, Checked is toggled before OnExecute runs, so the handler sees true. The check
  // box mirrors the action's Checked on each click.
  action->SetOnExecute([&](TObject*) { seen = action->GetChecked(); });
  box->Click();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(box->GetChecked());
  box->Click();
  EXPECT_FALSE(box->GetChecked());
  Free(form);
}

// Each order frees one party early and then frees the form. The form owns everything, so the rest
// must unlink cleanly.
TEST_F(DialogWidgetsTest, ActionsListsAndControlsMayBeFreedInAnyOrder) {
  enum Order { ActionFirst, ListFirst, ControlFirst, FormOnly };
  for (Order order : {ActionFirst, ListFirst, ControlFirst, FormOnly}) {
    TForm* form = New<TForm>(nullptr);
    TActionList* list = New<TActionList>(form);
    TAction* a = New<TAction>(form);
    TAction* b = New<TAction>(form);
    a->SetActionList(list);
    b->SetActionList(list);
    TButton* button = New<TButton>(form);
    button->SetAction(a);
    TCheckBox* box = New<TCheckBox>(form);
    box->SetAction(a);
    switch (order) {
      case ActionFirst:
        // Freeing the action clears it from both linked controls and from its list, leaving only b
        // in the list.
        Free(a);
        EXPECT_EQ(button->GetAction(), nullptr);
        EXPECT_EQ(box->GetAction(), nullptr);
        ASSERT_EQ(list->GetActionCount(), 1);
        EXPECT_EQ(list->GetAction(0), b);
        button->Click();  // no action: nothing happens
        break;
      case ListFirst:
        // The freed list unlinks its actions, and clearing an already empty link must not throw.
        Free(list);
        EXPECT_EQ(a->GetActionList(), nullptr);
        a->SetActionList(nullptr);
        break;
      case ControlFirst:
        // The box keeps its link after the button goes, and still follows the action's caption.
        Free(button);
        a->SetCaption(u"still linked to the box");
        EXPECT_EQ(box->GetCaption(), u"still linked to the box");
        break;
      case FormOnly:
        break;
    }
    Free(form);
  }
  TActionList* list = New<TActionList>(nullptr);
  EXPECT_THROW(list->GetAction(0), System::EListError);
  Free(list);
}

// OnCreate has already run by this point. With no handler, ShowModal returns mrCancel, but OnShow
// still fires.
TEST_F(DialogWidgetsTest, ShowModalAsksTheHandlerAndButtonsSetTheFormsResult) {
  TTestForm* form = New<TTestForm>(nullptr);
  EXPECT_TRUE(form->CreatedWithButton);  // OnCreate after the constructor

  // No handler: cancelled.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(form->Shows, 1);

  struct Case {
    const char* name;
    bool click;
    TModalResult answer;
    TModalResult expected;
  };
  // ShowModal clears the modal result to mrNone before calling the handler. An answer other than
  // mrNone wins. If the handler answers mrNone, a button click that set the result decides. If
  // nothing set it, the result is mrCancel.
  const Case cases[] = {
      {"the handler answers", false, mrOk, mrOk},
      {"the OK button closes", true, mrNone, mrOk},
      {"nothing closes", false, mrNone, mrCancel},
      {"the answer wins over the button", true, mrCancel, mrCancel},
  };
  for (const Case& c : cases) {
    SetShowModalHandler([&](TCustomForm* f) {
      EXPECT_EQ(f, form);
      EXPECT_EQ(f->GetModalResult(), mrNone) << c.name;
      if (c.click) form->OK->Click();
      return c.answer;
    });
    EXPECT_EQ(form->ShowModal(), c.expected) << c.name;
    EXPECT_EQ(form->GetModalResult(), c.expected) << c.name;
  }
  EXPECT_EQ(GetParentForm(form->OK), form);
  EXPECT_EQ(GetParentForm(nullptr), nullptr);

  // A button whose action frees its form (and the button with it) leaves
  // the form's modal result alone.
  TAction* close = New<TAction>(nullptr);
  close->SetOnExecute([&](TObject*) { Free(form); });
  form->OK->SetAction(close);
  form->OK->Click();
  Free(close);

  // The application owns what it is given and frees it when asked.
  TForm* owned = New<TForm>(Application());
  EXPECT_EQ(owned->GetOwner(), Application());
  Free(owned);
}

// Four items captioned "0" to "3". Selecting 2 and deleting 0 moves the selection to index 1,
// still caption "2". Deleting index 1 then removes that item, and the selection becomes -1.
TEST_F(DialogWidgetsTest, ListViewSelectionFollowsItsItems) {
  TListView* view = New<TListView>(nullptr);
  TListItems* items = view->GetItems();
  for (int i = 0; i < 4; ++i) items->Add()->SetCaption(System::IntToStr(i));
  EXPECT_EQ(items->GetItem(2)->GetIndex(), 2);

  view->SetItemIndex(2);
  EXPECT_EQ(view->GetSelected(), items->GetItem(2));
  items->Delete(0);  // the selection moves with its item
  EXPECT_EQ(view->GetItemIndex(), 1);
  EXPECT_EQ(view->GetSelected()->GetCaption(), u"2");
  items->Delete(1);  // and is lost with it
  EXPECT_EQ(view->GetItemIndex(), -1);
  EXPECT_EQ(view->GetSelected(), nullptr);
  // Out-of-range indices select nothing. Delete(5) throws, since only two items remain.
  for (int bad : {-2, 5}) {
    view->SetItemIndex(bad);
    EXPECT_EQ(view->GetItemIndex(), -1);
  }
  EXPECT_THROW(items->Delete(5), System::EListError);
  view->SetItemIndex(1);
  // Clearing inside an update pair leaves the update count balanced at 0 and drops the selection.
  items->BeginUpdate();
  items->Clear();
  items->EndUpdate();
  EXPECT_EQ(items->GetUpdateCount(), 0);
  EXPECT_EQ(view->GetItemIndex(), -1);
  Free(view);
}

TEST_F(DialogWidgetsTest, ListViewFindsItemsInItsIconGridAndPassesDragsOn) {
  TListView* view = New<TListView>(nullptr);
  TImageList* images = New<TImageList>(nullptr);
  images->SetSize(48, 48);
  view->SetLargeImages(images);
  // Width 200 with 48-pixel images fits two 80-pixel cells per row. Items 0 and 1 fill row 0, and
  // item 2 is the first cell of row 1 (y 80..159).
  view->SetBounds(0, 0, 200, 300);  // two cells of 80 to a row
  for (int i = 0; i < 3; ++i) view->GetItems()->Add();
  struct Case {
    int32_t x, y;
    int expected;  // -1: none
  };
  // (85,85) would be a fourth item that doesn't exist. (170,5) is past the second column, and
  // (-1,5) lies left of the grid.
  const Case cases[] = {{0, 0, 0}, {79, 79, 0}, {80, 0, 1}, {5, 85, 2}, {85, 85, -1}, {170, 5, -1}, {-1, 5, -1}};
  for (const Case& c : cases) {
    Vcl::TListItem* item = view->GetItemAt(c.x, c.y);
    EXPECT_EQ(item ? item->GetIndex() : -1, c.expected) << c.x << "," << c.y;
  }
  // A freed image list leaves the view; cells fall back to 32 + spacing.
  Free(images);
  EXPECT_EQ(view->GetLargeImages(), nullptr);
  // With no images, a cell is 32 + spacing wide, and item 1 starting at 64 means that spacing is
  // 32.
  EXPECT_EQ(view->GetItemRect(1).Left, 64);

  // Without OnDragOver, a drag is refused. The handler accepts only drags from the view itself, so
  // a null source is refused.
  EXPECT_FALSE(view->DragOver(view, 0, 0, TDragState::dsDragMove));
  std::vector<std::pair<TObject*, int32_t>> drops;
  view->SetOnDragOver(
      [&](TObject* sender, TObject* source, int32_t, int32_t, TDragState, bool& accept) { accept = sender == source; });
  view->SetOnDragDrop([&](TObject*, TObject* source, int32_t x, int32_t) { drops.emplace_back(source, x); });
  EXPECT_TRUE(view->DragOver(view, 0, 0, TDragState::dsDragMove));
  EXPECT_FALSE(view->DragOver(nullptr, 0, 0, TDragState::dsDragMove));
  view->DragDrop(view, 7, 0);
  EXPECT_EQ(drops, (std::vector<std::pair<TObject*, int32_t>>{{view, 7}}));
  int clicks = 0;
  view->SetOnClick([&](TObject*) { ++clicks; });
  view->Click();
  EXPECT_EQ(clicks, 1);
  Free(view);
}

// Whichever list or view is created last is freed first by the form. imagesLast is true in every
// order except OwnerFreesViewFirst, which is why the creation order flips there.
TEST_F(DialogWidgetsTest, AViewAndItsImagesMayBeFreedInAnyOrder) {
  enum Order { ImagesFirst, ViewFirst, OwnerFreesImagesFirst, OwnerFreesViewFirst };
  for (Order order : {ImagesFirst, ViewFirst, OwnerFreesImagesFirst, OwnerFreesViewFirst}) {
    TForm* form = New<TForm>(nullptr);
    // The owner frees the last one first.
    const bool imagesLast = order != OwnerFreesViewFirst;
    TImageList* images = imagesLast ? nullptr : New<TImageList>(form);
    TListView* view = New<TListView>(form);
    if (imagesLast) images = New<TImageList>(form);
    view->SetLargeImages(images);
    switch (order) {
      case ImagesFirst:
        Free(images);
        EXPECT_EQ(view->GetLargeImages(), nullptr);
        break;
      case ViewFirst:
        Free(view);
        // When the view is freed, it removes itself from the image list's free notifications.
        EXPECT_TRUE(images->FreeNotifies().empty());
        break;
      default:
        break;
    }
    Free(form);
  }
}

TEST_F(DialogWidgetsTest, OpenDialogsAndMessagesGoToTheirHandlers) {
  TOpenDialog* dialog = New<TOpenDialog>(nullptr);
  // The default options are ofHideReadOnly and ofEnableSizing, and the filter index starts at 1.
  // The ordinal checks fix where these options sit in the enumeration.
  EXPECT_EQ(dialog->GetOptions(), (TOpenOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing}));
  EXPECT_EQ(dialog->GetFilterIndex(), 1);
  EXPECT_EQ(int(TOpenOption::ofShowHelp), 4);
  EXPECT_EQ(int(TOpenOption::ofPathMustExist), 8);
  EXPECT_EQ(int(TOpenOption::ofFileMustExist), 9);
  dialog->SetFileName(u"old.svg");
  EXPECT_FALSE(dialog->Execute());  // no handler: cancelled
  std::optional<String> pick;
  SetOpenDialogHandler([&](TOpenDialog* d) {
    EXPECT_EQ(d, dialog);
    return pick;
  });
  // An empty answer from the handler cancels and leaves the file name unchanged. A path in the
  // answer makes Execute return true and become the new file name.
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->GetFileName(), u"old.svg");
  pick = u"/tmp/new.svg";
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->GetFileName(), u"/tmp/new.svg");
  Free(dialog);

  // With no handler set, a message is dropped, so heard holds only the later one.
  ShowMessage(u"nobody hears");
  std::vector<String> heard;
  SetShowMessageHandler([&](const String& text) { heard.push_back(text); });
  ShowMessage(u"Parent is nil");
  EXPECT_EQ(heard, std::vector<String>{u"Parent is nil"});
}

TEST_F(DialogWidgetsTest, MemoOwnsItsLines) {
  TMemo* memo = New<TMemo>(nullptr);
  System::TStringList* lines = New<System::TStringList>();
  lines->Add(u"<svg/>");
  // SetLines copies the lines, so the memo keeps its line after the source list is freed.
  memo->SetLines(lines);
  Free(lines);
  EXPECT_EQ(memo->GetLines()->Count(), 1);
  memo->Clear();
  EXPECT_EQ(memo->GetLines()->Count(), 0);
  Free(memo);
}

}  // namespace
