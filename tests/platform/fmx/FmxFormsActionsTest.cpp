// Forms, actions and the open dialog of the FMX substitute: controls bound
// to actions, the modal hook and the modal result, the open-dialog hook,
// and a form of widgets freed in every order the application may choose.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fmx/FMX.ActnList.h"
#include "platform/fmx/FMX.ComboEdit.h"
#include "platform/fmx/FMX.Dialogs.h"
#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/fmx/FMX.ListBox.h"
#include "platform/fmx/FMX.Memo.h"
#include "platform/fmx/FMX.NumberBox.h"
#include "platform/fmx/FMX.StdCtrls.h"
#include "platform/fmx/FMX.TabControl.h"

namespace {

using Fmx::TAction;
using Fmx::TActionList;
using Fmx::TButton;
using Fmx::TForm;
using Fmx::TSwitch;
using System::Free;
using System::New;
using System::String;
using System::TObject;

// Sets a process hook for one test and puts the former one back.
template <class Hook, Hook (*Set)(Hook)>
class THookScope {
public:
  // The constructor installs the new hook through Set and keeps what Set returns, which is the
  // hook that was in place before, so the destructor can put it back. Scopes nested in one test
  // therefore undo in reverse order.
  explicit THookScope(Hook h) : FPrevious(Set(std::move(h))) {}
  // The former hook is restored when the scope ends, even when a failed ASSERT returns from the
  // test early, so no hook outlives its test.
  ~THookScope() { Set(std::move(FPrevious)); }

private:
  Hook FPrevious;
};
using TModalScope = THookScope<Fmx::TShowModalHook, &Fmx::SetShowModalHook>;
using TOpenScope = THookScope<Fmx::TOpenDialogHook, &Fmx::SetOpenDialogHook>;

// The form owns the list, the action and both controls, so the final Free(form) frees all of them.
// The button and label take text, hint and image index when they are bound, and take enabled and
// text again on each later change of the action.
TEST(FmxActions, BoundControlsFollowTheAction) {
  auto* form = New<TForm>(nullptr);
  auto* list = New<TActionList>(form);
  auto* act = New<TAction>(form);
  act->SetActionList(list);
  act->SetText(u"Replace");
  act->SetHint(u"Replace Currently Selected Source SVG with other SVG");
  act->SetImageIndex(1);
  auto* button = New<TButton>(form);
  button->SetParent(form);
  button->SetAction(act);
  auto* label = New<Fmx::TLabel>(form);
  label->SetAction(act);
  EXPECT_EQ(button->GetText(), u"Replace");
  EXPECT_EQ(button->GetHint(), act->GetHint());
  EXPECT_EQ(button->GetImageIndex(), 1);
  act->SetEnabled(false);
  act->SetText(u"Other");
  EXPECT_FALSE(button->GetEnabled());
  EXPECT_FALSE(label->GetEnabled());
  EXPECT_EQ(label->GetText(), u"Other");
  // The clients are expected in binding order. The label has no parent, so a control counts as a
  // client without being placed on a form.
  EXPECT_EQ(act->GetClients(), (std::vector<Fmx::TStyledControl*>{button, label}));
  EXPECT_EQ(list->GetActionCount(), 1);
  EXPECT_EQ(act->GetIndex(), 0);
  Free(form);
}

// Execute is expected to call OnUpdate before OnExecute. When the update leaves the action
// disabled, Execute skips OnExecute and returns false, as the three-entry log shows.
TEST(FmxActions, ExecuteUpdatesFirstAndRunsOnlyWhenEnabled) {
  auto* act = New<TAction>(nullptr);
  std::vector<std::string> log;
  bool enable = true;
  act->SetOnUpdate([&](TObject* Sender) {
    log.push_back("update");
    static_cast<TAction*>(Sender)->SetEnabled(enable);
  });
  act->SetOnExecute([&](TObject*) { log.push_back("execute"); });
  EXPECT_TRUE(act->Execute());
  enable = false;
  EXPECT_FALSE(act->Execute());
  EXPECT_EQ(log, (std::vector<std::string>{"update", "execute", "update"}));

  // A click on a bound button executes the action; an OnClick of the
  // button's own takes its place.
  enable = true;
  auto* button = New<TButton>(nullptr);
  button->SetAction(act);
  // The second Execute left the action disabled, and binding copies that, so the button starts
  // disabled although enable is true again.
  EXPECT_FALSE(button->GetEnabled());  // a disabled button takes no clicks
  act->Update();                       // where the idle loop would
  EXPECT_TRUE(button->GetEnabled());
  log.clear();
  // Without an OnClick of its own, the click executes the action, logging update then execute.
  // After SetOnClick, the next click logs only "click", so the button's handler replaces the
  // action instead of adding to it.
  Fmx::SendClick(button, 1, 1);
  button->SetOnClick([&](TObject*) { log.push_back("click"); });
  Fmx::SendClick(button, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "execute", "click"}));
  // Freeing the action first must clear the button's link, so the later Free(button) has no action
  // to unbind from.
  Free(act);  // before the button
  EXPECT_EQ(button->GetAction(), nullptr);
  Free(button);
}

TEST(FmxActions, HandlersMayFreeTheirAction) {
  // OnUpdate frees the action: Execute stops there.
  auto* act = New<TAction>(nullptr);
  bool executed = false;
  // The update handler frees its own action. Execute is expected to return false without running
  // OnExecute, and act is not freed a second time.
  act->SetOnUpdate([](TObject* Sender) { Free(Sender); });
  act->SetOnExecute([&](TObject*) { executed = true; });
  EXPECT_FALSE(act->Execute());
  EXPECT_FALSE(executed);

  // A bound switch whose OnSwitch frees the action while the action tells
  // its controls of a change: the other controls are left alone.
  act = New<TAction>(nullptr);
  auto* sw = New<TSwitch>(nullptr);
  auto* button = New<TButton>(nullptr);
  sw->SetAction(act);
  button->SetAction(act);
  // SetChecked tells each bound control of the change, and the switch's handler frees the action
  // during that. Both controls, the button included, are expected to end with no action.
  sw->SetOnSwitch([&](TObject*) { Free(act); });
  act->SetChecked(true);
  EXPECT_EQ(sw->GetAction(), nullptr);
  EXPECT_EQ(button->GetAction(), nullptr);
  Free(sw);
  Free(button);
}

// With AutoCheck set, a click on the bound switch flips the switch and the action together. The
// log shows OnSwitch firing before OnExecute, which already sees Checked false.
TEST(FmxActions, SwitchAndCheckedActionAgree) {
  auto* act = New<TAction>(nullptr);
  act->SetAutoCheck(true);
  act->SetChecked(true);
  std::vector<std::string> log;
  act->SetOnExecute([&](TObject* Sender) {
    log.push_back(static_cast<TAction*>(Sender)->GetChecked() ? "execute:on" : "execute:off");
  });
  auto* sw = New<TSwitch>(nullptr);
  sw->SetOnSwitch([&](TObject* Sender) {
    log.push_back(static_cast<TSwitch*>(Sender)->GetIsChecked() ? "switch:on" : "switch:off");
  });
  // Taking Checked from the action fires OnSwitch, which gives the leading "switch:on" in the log.
  sw->SetAction(act);  // takes Checked
  EXPECT_TRUE(sw->GetIsChecked());
  Fmx::SendClick(sw, 1, 1);
  EXPECT_FALSE(sw->GetIsChecked());
  EXPECT_FALSE(act->GetChecked());
  // Checking the action turns the bound switch on and fires OnSwitch, but it does not run
  // OnExecute; that is the last "switch:on".
  act->SetChecked(true);
  EXPECT_EQ(log, (std::vector<std::string>{"switch:on", "switch:off", "execute:off", "switch:on"}));

  // Without an action a click only turns the switch over.
  sw->SetAction(nullptr);
  log.clear();
  Fmx::SendClick(sw, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"switch:off"}));
  EXPECT_TRUE(act->GetChecked());
  Free(sw);
  Free(act);
}

// The form starts owning seven components: the list, three actions and three controls. Freeing
// cancel, then the list, which takes ok with it, leaves the four counted below.
TEST(FmxActions, ListFreedBeforeItsControlsTakesItsActions) {
  auto* form = New<TForm>(nullptr);
  auto* list = New<TActionList>(form);
  auto* ok = New<TAction>(form);
  auto* cancel = New<TAction>(form);
  auto* outside = New<TAction>(form);
  ok->SetActionList(list);
  cancel->SetActionList(list);
  auto* b1 = New<TButton>(form);
  auto* b2 = New<TButton>(form);
  auto* sw = New<TSwitch>(form);
  for (Fmx::TStyledControl* c : std::initializer_list<Fmx::TStyledControl*>{b1, b2, sw}) c->SetParent(form);
  b1->SetAction(ok);
  b2->SetAction(cancel);
  sw->SetAction(cancel);
  // cancel is bound to two controls. Freeing it drops the list's count from two to one and unbinds
  // both controls.
  Free(cancel);  // one action first: it leaves the list
  EXPECT_EQ(list->GetActionCount(), 1);
  EXPECT_EQ(b2->GetAction(), nullptr);
  EXPECT_EQ(sw->GetAction(), nullptr);
  Free(list);  // frees the actions it holds
  EXPECT_EQ(b1->GetAction(), nullptr);
  EXPECT_EQ(form->GetComponentCount(), 4);  // three controls and the action outside the list
  // outside was never put in a list, so it has none to lose.
  EXPECT_EQ(outside->GetActionList(), nullptr);
  // b1 lost its action when the list freed ok, so this click must find nothing bound.
  Fmx::SendClick(b1, 1, 1);  // nothing to execute
  Free(form);
}

// A form as a dialog is: its handlers set in the constructor.
class TTestForm : public TForm {
public:
  // The tests expect "create" in the log, so OnCreate has to be set here, before the form fires
  // it.
  explicit TTestForm(System::TComponent* AOwner) : TForm(AOwner) {
    SetOnCreate([this](TObject*) { Log.push_back("create"); });
    SetOnShow([this](TObject*) { Log.push_back("show"); });
    OK = New<TAction>(this);
    // Setting the modal result here is what lets the "executes the OK action" case end with mrOk
    // even though its hook returns mrNone.
    OK->SetOnExecute([this](TObject*) { SetModalResult(System::mrOk); });
  }
  // Each case compares the whole log, so the order create, show, loop is part of what is checked.
  std::vector<std::string> Log;
  TAction* OK;
};

// The cases show how the result is chosen. A hook's own answer other than mrNone wins. mrNone
// falls back to any result set during the hook, such as mrOk from the OK action, and otherwise to
// mrCancel. With no hook the result is mrCancel and "loop" never appears.
TEST(FmxForms, ShowModalRunsTheHookAfterOnShow) {
  struct Case {
    const char* Name;
    std::function<System::TModalResult(TForm*)> Hook;
    bool SetHook;
    System::TModalResult Expected;
  };
  const Case cases[] = {
      {"answers ok", [](TForm*) { return System::mrOk; }, true, System::mrOk},
      {"executes the OK action",
       [](TForm* f) {
         static_cast<TTestForm*>(f)->OK->Execute();
         return System::mrNone;
       },
       true, System::mrOk},
      {"closes the form", [](TForm*) { return System::mrNone; }, true, System::mrCancel},
      {"no hook", nullptr, false, System::mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* form = New<TTestForm>(nullptr);
    form->SetClientWidth(800);
    form->SetClientHeight(600);
    // Presetting mrOk checks that ShowModal clears the result first. Otherwise the last two cases
    // would end with mrOk instead of mrCancel.
    form->SetModalResult(System::mrOk);  // an earlier result does not count
    bool visible = false;
    // An empty TShowModalHook means no hook at all. The wrapper records visibility inside the loop
    // and logs "loop" before handing over to the case's hook. The scope ends with each iteration.
    TModalScope scope(c.SetHook ? Fmx::TShowModalHook([&](TForm* f) {
      visible = f->GetVisible();
      static_cast<TTestForm*>(f)->Log.push_back("loop");
      return c.Hook(f);
    })
                                : Fmx::TShowModalHook());
    EXPECT_EQ(form->ShowModal(), c.Expected);
    EXPECT_EQ(form->GetModalResult(), c.Expected);
    // The form is expected hidden after ShowModal however it ended, while visible shows it was
    // shown during the hook.
    EXPECT_FALSE(form->GetVisible());
    EXPECT_EQ(visible, c.SetHook);
    std::vector<std::string> expected{"create", "show"};
    if (c.SetHook) expected.push_back("loop");
    EXPECT_EQ(form->Log, expected);
    EXPECT_EQ(form->GetClientWidth(), 800);
    Free(form);
  }
}

// The hook frees the shown form and answers mrOk. ShowModal is expected to return mrCancel
// instead, and the test does not free the form again.
TEST(FmxForms, AFormFreedWhileShownAnswersCancel) {
  auto* form = New<TTestForm>(nullptr);
  TModalScope scope([](TForm* f) {
    Free(f);
    return System::mrOk;
  });
  EXPECT_EQ(form->ShowModal(), System::mrCancel);
}

TEST(FmxDialogs, OpenDialogExecutesThroughTheHook) {
  auto* dialog = New<Fmx::TOpenDialog>(nullptr);
  dialog->SetDefaultExt(u".svg");
  dialog->SetFilter(u"Scalable Vector Graphics (*.svg)|*.svg");
  dialog->SetTitle(u"Add SVG...");
  Fmx::TOpenOptions options = dialog->GetOptions();
  options.Include(Fmx::TOpenOption::ofShowHelp);
  options.Include(Fmx::TOpenOption::ofFileMustExist);
  dialog->SetOptions(options);
  // These pin the ordinals of three options, so reordering TOpenOption fails here.
  EXPECT_EQ(int(Fmx::TOpenOption::ofShowHelp), 4);
  EXPECT_EQ(int(Fmx::TOpenOption::ofPathMustExist), 8);
  EXPECT_EQ(int(Fmx::TOpenOption::ofFileMustExist), 9);
  EXPECT_FALSE(dialog->Execute());  // no hook: cancelled
  {
    String seen;
    // The hook sees the title and options set above. It reports a choice by setting FileName, and
    // its true becomes Execute's result.
    TOpenScope scope([&](Fmx::TOpenDialog* d) {
      seen = d->GetTitle();
      EXPECT_TRUE(d->GetOptions().Contains(Fmx::TOpenOption::ofFileMustExist));
      d->SetFileName(u"/tmp/star.svg");
      return true;
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(seen, u"Add SVG...");
    EXPECT_EQ(dialog->GetFileName(), u"/tmp/star.svg");
  }
  {
    // A hook returning false reads as a cancel. The scope's closing brace removes it again before
    // the dialog is freed.
    TOpenScope scope([](Fmx::TOpenDialog*) { return false; });
    EXPECT_FALSE(dialog->Execute());
  }
  Free(dialog);
}

// A form holding one of each widget, as an editor's dialog does, freed in
// the orders an application may choose: the form alone, or first one of
// its parts.
struct TWidgetForm {
  // The struct frees nothing itself; every pointer dies with the form, directly or through its
  // parent. Each case frees one part first and then the form.
  TForm* Form;
  Fmx::TStyleBook* Book;
  TActionList* Actions;
  TAction* Act;
  Fmx::TTabControl* Tabs;
  Fmx::TTabItem* Tab;
  Fmx::TListBox* List;
  Fmx::TListBoxItem* Row;
  TSwitch* Switch;
  TButton* Button;
  Fmx::TGroupBox* Group;
  Fmx::TPanel* Panel;
  Fmx::TMemo* Memo;
  Fmx::TComboBox* Combo;
  Fmx::TOpenDialog* Dialog;
  // A bare component serves as the list box's images, so the "images first" case checks that the
  // list box lets go of it.
  System::TComponent* Images;

  TWidgetForm() {
    Form = New<TForm>(nullptr);
    Book = New<Fmx::TStyleBook>(Form);
    // The style callback makes an unowned edit named "width" and parents it under the resource r,
    // which is where FindStyleResource finds it later.
    Book->AddStyle(u"customitem", [](Fmx::TFmxObject* r) {
      auto* e = New<Fmx::TEdit>(nullptr);
      e->SetStyleName(u"width");
      e->SetParent(r);
    });
    Form->SetStyleBook(Book);
    Actions = New<TActionList>(Form);
    Act = New<TAction>(Form);
    Act->SetActionList(Actions);
    Tabs = New<Fmx::TTabControl>(Form);
    Tabs->SetParent(Form);
    Tab = New<Fmx::TTabItem>(Form);
    Tab->SetParent(Tabs);
    Group = New<Fmx::TGroupBox>(Form);
    Group->SetParent(Tab);
    Panel = New<Fmx::TPanel>(Form);
    Panel->SetParent(Group);
    List = New<Fmx::TListBox>(Form);
    List->SetParent(Group);
    Images = New<System::TComponent>(Form);
    List->SetImages(Images);
    Row = New<Fmx::TListBoxItem>(List);
    Row->SetParent(List);
    Row->SetStyleLookup(u"customitem");
    // The result is dropped. The case "a style part first" looks the same name up again to free
    // that part.
    Row->FindStyleResource(u"width");
    // Selecting the row makes "the selected row first" free the list box's selected item.
    List->SetItemIndex(0);
    Switch = New<TSwitch>(Form);
    Switch->SetParent(Panel);
    // Switch and Button are both clients of Act, so freeing Act or its list has two controls to
    // unbind.
    Switch->SetAction(Act);
    Button = New<TButton>(Form);
    Button->SetParent(Panel);
    Button->SetAction(Act);
    Memo = New<Fmx::TMemo>(Form);
    Memo->SetParent(Tab);
    Combo = New<Fmx::TComboBox>(Form);
    Combo->SetParent(Panel);
    Dialog = New<Fmx::TOpenDialog>(Form);
  }
};

// Each case builds a fresh widget form, frees one part and then the form, which must free the rest
// without touching the part already gone.
TEST(FmxOwnership, AFormOfWidgetsFreesInAnyOrder) {
  struct Case {
    const char* Name;
    std::function<void(TWidgetForm&)> First;
  };
  // The last case frees component 0 until none remain, which ends only if each freed component
  // leaves the form's list.
  const Case cases[] = {
      {"the form alone", [](TWidgetForm&) {}},
      {"the action list first", [](TWidgetForm& w) { Free(w.Actions); }},
      {"the action first", [](TWidgetForm& w) { Free(w.Act); }},
      {"the style book first", [](TWidgetForm& w) { Free(w.Book); }},
      {"the images first", [](TWidgetForm& w) { Free(w.Images); }},
      {"the tab control first", [](TWidgetForm& w) { Free(w.Tabs); }},
      {"the list box first", [](TWidgetForm& w) { Free(w.List); }},
      {"the selected row first", [](TWidgetForm& w) { Free(w.Row); }},
      {"a style part first", [](TWidgetForm& w) { Free(w.Row->FindStyleResource(u"width")); }},
      {"the panel first", [](TWidgetForm& w) { Free(w.Panel); }},
      {"the bound controls first",
       [](TWidgetForm& w) {
         Free(w.Switch);
         Free(w.Button);
         // Freeing both bound controls must empty the action's client list.
         EXPECT_TRUE(w.Act->GetClients().empty());
       }},
      {"the components in creation order",
       [](TWidgetForm& w) {
         while (w.Form->GetComponentCount() > 0) Free(w.Form->GetComponent(0));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TWidgetForm w;
    c.First(w);
    // For "the form alone" this is the only Free. After "creation order" the form owns nothing and
    // frees only itself.
    Free(w.Form);
  }
}

}  // namespace
