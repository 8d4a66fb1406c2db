// Styled controls and the widgets of the FMX substitute: styles built from
// a form's style book with parts reached by name and bound through style
// data; edits, combo edits, number boxes, list boxes, combo boxes and tab
// controls with the events each change fires, once and in order; rows and
// tabs that the application frees.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/fmx/FMX.ComboEdit.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/fmx/FMX.ListBox.h"
#include "platform/fmx/FMX.Memo.h"
#include "platform/fmx/FMX.NumberBox.h"
#include "platform/fmx/FMX.TabControl.h"
#include "platform/rtl/System.SysUtils.h"

namespace {

using Fmx::TComboBox;
using Fmx::TComboEdit;
using Fmx::TEdit;
using Fmx::TFmxObject;
using Fmx::TForm;
using Fmx::TListBox;
using Fmx::TListBoxItem;
using Fmx::TNumberBox;
using Fmx::TValue;
using System::Free;
using System::New;
using System::String;
using System::TNotifyEvent;
using System::TObject;

// Records events as "name:sender" in the order they fire.
struct TEventLog {
  std::vector<std::string> Events;
  TNotifyEvent Record(std::string Name) {
    return [this, Name](TObject* Sender) {
      Events.push_back(Name + ":" + System::StringToUTF8(static_cast<TFmxObject*>(Sender)->GetStyleName()));
    };
  }
};

// Whether two values are alike: of one kind and equal (events: both set
// or both empty).
bool SameValue(const TValue& A, const TValue& B) {
  if (A.index() != B.index()) return false;
  return std::visit(
      [&](const auto& a) {
        using V = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return true;
        else if constexpr (std::is_same_v<V, TNotifyEvent>)
          return bool(a) == bool(std::get<TNotifyEvent>(B));
        else
          return a == std::get<V>(B);
      },
      A);
}

template <class T>
T* Part(TFmxObject* Resource, const char16_t* Name, TFmxObject* Parent = nullptr) {
  auto* part = New<T>(nullptr);
  part->SetStyleName(Name);
  part->SetParent(Parent ? Parent : Resource);
  return part;
}

// A form with a style book of two row styles, as an editor's rows are: a
// size row ("scale" combo edit, "width" and "height" edits) and a layer row
// ("source" combo box, number boxes nested in a layout), and a list box.
class StyledRows : public ::testing::Test {
protected:
  void SetUp() override {
    Form = New<TForm>(nullptr);
    Book = New<Fmx::TStyleBook>(Form);
    Book->AddStyle(u"customitem", [](TFmxObject* r) {
      Part<TComboEdit>(r, u"scale");
      Part<TEdit>(r, u"width");
      Part<TEdit>(r, u"height");
    });
    Book->AddStyle(u"customlayeritem", [](TFmxObject* r) {
      Part<TComboBox>(r, u"source");
      auto* box = Part<Fmx::TLayout>(r, u"rect");
      for (const char16_t* name : {u"left", u"top", u"width", u"height"}) {
        auto* n = Part<TNumberBox>(r, name, box);
        n->SetMin(-1000);
        n->SetMax(1000);
      }
    });
    Form->SetStyleBook(Book);
    List = New<TListBox>(Form);
    List->SetParent(Form);
  }
  void TearDown() override { Free(Form); }

  TListBoxItem* AddRow(const char16_t* Style) {
    auto* item = New<TListBoxItem>(List);
    List->AddObject(item);
    item->SetStyleLookup(Style);
    return item;
  }

  TForm* Form = nullptr;
  Fmx::TStyleBook* Book = nullptr;
  TListBox* List = nullptr;
};

TEST_F(StyledRows, PartsAreRealControlsFoundByNameBelowTheRow) {
  TListBoxItem* row = AddRow(u"CustomItem");  // style names ignore case
  auto* width = dynamic_cast<TEdit*>(row->FindStyleResource(u"WIDTH"));
  ASSERT_NE(width, nullptr);
  // Walking up from a part reaches the row, then the list box.
  TFmxObject* up = width;
  while (up && !dynamic_cast<TListBoxItem*>(up)) up = up->GetParent();
  EXPECT_EQ(up, row);
  EXPECT_EQ(row->GetResourceLink()->GetParent(), row);
  EXPECT_NE(dynamic_cast<TComboEdit*>(row->FindStyleResource(u"scale")), nullptr);
  EXPECT_EQ(row->FindStyleResource(u"source"), nullptr);

  // Nested parts are found too; each row has parts of its own.
  TListBoxItem* layer1 = AddRow(u"customlayeritem");
  TListBoxItem* layer2 = AddRow(u"customlayeritem");
  auto* left1 = dynamic_cast<TNumberBox*>(layer1->FindStyleResource(u"left"));
  ASSERT_NE(left1, nullptr);
  EXPECT_NE(left1, layer2->FindStyleResource(u"left"));
  EXPECT_EQ(left1->GetParent()->GetStyleName(), u"rect");

  // No style: no lookup, a style the book lacks, a row outside a scene.
  EXPECT_EQ(AddRow(u"")->FindStyleResource(u"width"), nullptr);
  EXPECT_EQ(AddRow(u"missing")->FindStyleResource(u"width"), nullptr);
  auto* loose = New<TListBoxItem>(nullptr);
  loose->SetStyleLookup(u"customitem");
  EXPECT_EQ(loose->FindStyleResource(u"width"), nullptr);
  EXPECT_FALSE(loose->ApplyStyleLookup());
  Free(loose);
}

TEST_F(StyledRows, StylesDataReachesPartsAndTheirProperties) {
  TListBoxItem* row = AddRow(u"customitem");
  TListBoxItem* layer = AddRow(u"customlayeritem");
  row->SetStylesData(u"scale", String(u"1.50"));
  row->SetStylesData(u"scale.Items.Text", String(u"1\n1.25\n1.50\n2"));
  row->SetStylesData(u"width", String(u"32"));
  layer->SetStylesData(u"source.Items.Text", String(u"a\nb"));
  layer->SetStylesData(u"source.ItemIndex", int64_t(1));
  layer->SetStylesData(u"left", String(u"-20"));
  layer->SetStylesData(u"top.Value", 7.0);

  auto* scale = static_cast<TComboEdit*>(row->FindStyleResource(u"scale"));
  EXPECT_EQ(scale->GetText(), u"1.50");
  EXPECT_EQ(scale->GetItems()->Count(), 4);
  EXPECT_EQ(scale->GetItemIndex(), 2);
  EXPECT_EQ(static_cast<TComboBox*>(layer->FindStyleResource(u"source"))->GetText(), u"b");

  struct Case {
    TListBoxItem* Row;
    const char16_t* Index;
    TValue Expected;
  };
  const Case cases[] = {
      {row, u"scale", String(u"1.50")},
      {row, u"width.Text", String(u"32")},
      {row, u"scale.Items.Text", String(u"1\n1.25\n1.50\n2\n")},
      {row, u"height", String()},
      {layer, u"left", String(u"-20")},
      {layer, u"left.Value", -20.0},
      {layer, u"top.Value", 7.0},
      {layer, u"source.ItemIndex", int64_t(1)},
      {layer, u"source", int64_t(1)},
      // Names no part bears and properties a part lacks read as nothing.
      {row, u"nosuch", TValue()},
      {row, u"nosuch.Text", TValue()},
      {row, u"width.NoSuch", TValue()},
      {row, u"width.Items.Text", TValue()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Index));
    EXPECT_TRUE(SameValue(c.Row->GetStylesData(c.Index), c.Expected));
  }

  // Values for missing parts are ignored; a value of the wrong kind raises
  // and leaves the property as it was.
  EXPECT_NO_THROW(row->SetStylesData(u"nosuch.Text", String(u"x")));
  EXPECT_NO_THROW(row->SetStylesData(u"width.NoSuch", String(u"x")));
  EXPECT_THROW(row->SetStylesData(u"width.Text", int64_t(5)), System::EInvalidCast);
  EXPECT_THROW(layer->SetStylesData(u"source.ItemIndex", String(u"1")), System::EInvalidCast);
  EXPECT_THROW(row->SetStylesData(u"width.OnChange", String(u"x")), System::EInvalidCast);
  EXPECT_TRUE(SameValue(row->GetStylesData(u"width"), String(u"32")));
}

TEST_F(StyledRows, EventsBoundThroughStylesDataFireOnceWithThePartAsSender) {
  TEventLog log;
  TListBoxItem* first = AddRow(u"customitem");
  TListBoxItem* second = AddRow(u"customitem");
  for (TListBoxItem* row : {first, second}) {
    row->SetStylesData(u"scale.Items.Text", String(u"1\n1.33\n2"));
    for (const char16_t* index : {u"scale.OnChange", u"scale.OnClosePopup", u"width.OnChange"})
      row->SetStylesData(index, log.Record(System::StringToUTF8(index)));
  }
  EXPECT_TRUE(std::holds_alternative<TNotifyEvent>(first->GetStylesData(u"width.OnChange")));
  List->SetItemIndex(0);

  // An edit in the row that is not selected: the sender leads to its row.
  auto* width = static_cast<TEdit*>(second->FindStyleResource(u"width"));
  TListBoxItem* senderRow = nullptr;
  width->SetOnChangeTracking([&](TObject* Sender) {
    for (auto* up = static_cast<TFmxObject*>(Sender); up && !senderRow; up = up->GetParent())
      senderRow = dynamic_cast<TListBoxItem*>(up);
  });
  width->SetText(u"8");
  width->SetText(u"8");  // the same text fires nothing
  EXPECT_EQ(senderRow, second);
  EXPECT_EQ(log.Events, (std::vector<std::string>{"width.OnChange:width"}));

  // Choosing a row of the drop-down list: the text changes, then the list closes.
  log.Events.clear();
  auto* scale = static_cast<TComboEdit*>(second->FindStyleResource(u"scale"));
  scale->DropDown();
  scale->SetItemIndex(1);
  scale->CloseDropDown();
  scale->CloseDropDown();  // already closed
  EXPECT_EQ(scale->GetText(), u"1.33");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"scale.OnChange:scale", "scale.OnClosePopup:scale"}));

  // Unbinding through style data.
  log.Events.clear();
  second->SetStylesData(u"width.OnChange", TValue());
  width->SetText(u"9");
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(StyledRows, ANewLookupOrAFreedPartLeavesNoDanglingParts) {
  TListBoxItem* row = AddRow(u"customitem");
  Fmx::TFmxObjectGuard width(row->FindStyleResource(u"width"));
  row->SetStyleLookup(u"customlayeritem");
  EXPECT_TRUE(width.Destroyed());
  EXPECT_NE(row->FindStyleResource(u"source"), nullptr);
  EXPECT_EQ(row->FindStyleResource(u"scale"), nullptr);

  // Parts and the resource freed by the application.
  Free(row->FindStyleResource(u"source"));
  EXPECT_EQ(row->FindStyleResource(u"source"), nullptr);
  Free(row->GetResourceLink());
  EXPECT_EQ(row->GetResourceLink(), nullptr);
  EXPECT_NE(row->FindStyleResource(u"source"), nullptr);  // built again
  row->NeedStyleLookup();
  EXPECT_EQ(row->GetResourceLink(), nullptr);

  // A style book freed before the form: built rows keep their parts, new
  // rows get none.
  TListBoxItem* built = AddRow(u"customitem");
  ASSERT_NE(built->FindStyleResource(u"width"), nullptr);
  Free(Book);
  EXPECT_EQ(Form->GetStyleBook(), nullptr);
  EXPECT_NE(built->FindStyleResource(u"width"), nullptr);
  EXPECT_EQ(AddRow(u"customitem")->FindStyleResource(u"width"), nullptr);
}

TEST_F(StyledRows, AStyleThatFailsToBuildLeavesNoParts) {
  bool fail = true;
  Book->AddStyle(u"fragile", [&](TFmxObject* r) {
    Part<TEdit>(r, u"width");
    if (fail) throw System::EInvalidOperation(u"no style");
  });
  TListBoxItem* row = AddRow(u"fragile");
  EXPECT_THROW(row->FindStyleResource(u"width"), System::EInvalidOperation);
  EXPECT_EQ(row->GetResourceLink(), nullptr);
  EXPECT_EQ(row->GetChildrenCount(), 0);
  fail = false;
  EXPECT_NE(row->FindStyleResource(u"width"), nullptr);
}

TEST(FmxEdits, TextChangesFireChangeTrackingThenChangeOnce) {
  TEventLog log;
  auto* form = New<TForm>(nullptr);
  auto* edit = New<TEdit>(form);
  auto* combo = New<TComboEdit>(form);
  auto* number = New<TNumberBox>(form);
  for (Fmx::TCustomEdit* e : std::initializer_list<Fmx::TCustomEdit*>{edit, combo, number}) {
    e->SetStyleName(e->ClassName());
    e->SetOnChangeTracking(log.Record("tracking"));
    e->SetOnChange(log.Record("change"));
  }
  edit->SetText(u"a");
  edit->SetText(u"a");
  combo->GetItems()->SetText(u"x\ny");
  combo->SetItemIndex(1);
  combo->SetItemIndex(1);
  number->SetValue(5);
  number->SetText(u"5");  // the same value
  EXPECT_EQ(log.Events, (std::vector<std::string>{"tracking:TEdit", "change:TEdit", "tracking:TComboEdit",
                                                  "change:TComboEdit", "tracking:TNumberBox", "change:TNumberBox"}));

  // A handler that frees its edit ends the events there.
  log.Events.clear();
  edit->SetOnChangeTracking([&](TObject* Sender) {
    log.Record("tracking")(Sender);
    Free(edit);
  });
  edit->SetText(u"b");
  EXPECT_EQ(log.Events, (std::vector<std::string>{"tracking:TEdit"}));
  Free(form);
}

TEST(FmxEdits, ComboEditIndexFollowsItsText) {
  auto* combo = New<TComboEdit>(nullptr);
  combo->GetItems()->SetText(u"1\n1.25\n1.33");
  EXPECT_EQ(combo->GetItemIndex(), -1);
  combo->SetText(u"1.25");
  EXPECT_EQ(combo->GetItemIndex(), 1);
  combo->SetItemIndex(5);  // outside: nothing
  EXPECT_EQ(combo->GetText(), u"1.25");
  combo->GetItems()->Delete(0);
  EXPECT_EQ(combo->GetItemIndex(), 0);
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->GetText(), u"");
  Free(combo);
}

TEST(FmxEdits, NumberBoxClampsRoundsAndRefusesText) {
  auto* box = New<TNumberBox>(nullptr);
  EXPECT_EQ(box->GetText(), u"0");
  struct Case {
    const char16_t* Typed;
    double Value;
    const char16_t* Text;
  };
  const Case cases[] = {
      {u"42", 42, u"42"}, {u"7.6", 8, u"8"}, {u"250", 100, u"100"}, {u"-20", 0, u"0"},
      {u"abc", 0, u"0"},  {u"", 0, u"0"},    {u" 12 ", 12, u"12"},  {u"1e1", 10, u"10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Typed));
    box->SetText(c.Typed);
    EXPECT_EQ(box->GetValue(), c.Value);
    EXPECT_EQ(box->GetText(), c.Text);
  }
  box->SetValueType(Fmx::TNumValueType::Float);
  box->SetValue(2.5);
  EXPECT_EQ(box->GetText(), u"2.50");
  box->SetMax(1);  // clamps the value
  EXPECT_EQ(box->GetValue(), 1);
  box->SetMin(5);  // Max follows
  EXPECT_EQ(box->GetMax(), 5);
  EXPECT_EQ(box->GetValue(), 5);
  Free(box);
}

// A handler that rewrites its own box (the absolute value of a typed
// number) re-enters once; a guard flag keeps the second call short.
TEST(FmxEdits, NumberBoxHandlerRewritingItsTextReentersOnce) {
  auto* box = New<TNumberBox>(nullptr);
  box->SetMin(-1000);
  box->SetMax(1000);
  int calls = 0;
  bool changing = false;
  box->SetOnChange([&](TObject* Sender) {
    ++calls;
    if (changing) return;
    changing = true;
    auto* self = static_cast<TNumberBox*>(Sender);
    self->SetText(System::FloatToStr(std::abs(System::StrToFloat(self->GetText()))));
    changing = false;
  });
  box->SetText(u"-20");
  EXPECT_EQ(box->GetText(), u"20");
  EXPECT_EQ(box->GetValue(), 20);
  EXPECT_EQ(calls, 2);
  Free(box);
}

TEST(FmxMemo, LinesAndText) {
  auto* memo = New<Fmx::TMemo>(nullptr);
  memo->SetText(u"a\nb");
  EXPECT_EQ(memo->GetLines()->Count(), 2);
  memo->GetLines()->Add(u"c");
  EXPECT_EQ(memo->GetLines()->GetStrings(2), u"c");
  memo->Clear();
  EXPECT_EQ(memo->GetText(), u"");
  Free(memo);
}

TEST(FmxListBox, SelectionFiresOnChangeOnceAndFollowsRowsThatLeave) {
  auto* list = New<TListBox>(nullptr);
  std::vector<int> changes;
  list->SetOnChange([&](TObject*) { changes.push_back(list->GetItemIndex()); });
  list->SetItemHeight(48);
  std::vector<TListBoxItem*> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(New<TListBoxItem>(list));
    rows.back()->SetText(System::IntToStr(i));
    list->AddObject(rows.back());
  }
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(rows[2]->GetIndex(), 2);
  EXPECT_EQ(rows[3]->GetHeight(), 48);
  EXPECT_THROW(list->GetListItem(4), System::EListError);

  list->SetItemIndex(2);
  list->SetItemIndex(2);
  rows[3]->SetIsSelected(true);
  list->SetItemIndex(9);  // outside: no selection
  rows[1]->SetIsSelected(true);
  EXPECT_EQ(changes, (std::vector<int>{2, 3, -1, 1}));
  EXPECT_TRUE(rows[1]->GetIsSelected());
  EXPECT_EQ(list->GetSelected(), rows[1]);

  // Rows freed or moved by the application leave; the selection follows
  // without firing.
  changes.clear();
  Free(rows[0]);
  EXPECT_EQ(list->GetItemIndex(), 0);
  EXPECT_EQ(list->GetSelected(), rows[1]);
  rows[1]->SetParent(nullptr);
  EXPECT_EQ(list->GetItemIndex(), -1);
  EXPECT_EQ(rows[1]->GetListBox(), nullptr);
  Free(rows[1]);
  list->SetItemIndex(1);
  EXPECT_EQ(list->GetSelected(), rows[3]);
  changes.clear();
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetItemIndex(), -1);
  EXPECT_TRUE(changes.empty());
  Free(list);
}

TEST(FmxListBox, ImagesAndRowDataOutliveNothing) {
  auto* images = New<System::TComponent>(nullptr);
  auto* list = New<TListBox>(nullptr);
  list->SetImages(images);
  auto* row = New<TListBoxItem>(list);
  row->SetParent(list);
  row->SetImageIndex(3);
  row->SetData(TValue(static_cast<TObject*>(images)));
  EXPECT_TRUE(SameValue(row->GetData(), static_cast<TObject*>(images)));
  Free(images);
  EXPECT_EQ(list->GetImages(), nullptr);
  Free(list);
}

TEST(FmxComboBox, ItemIndexFiresOnChangeAndShrinkingChoicesDropIt) {
  auto* combo = New<TComboBox>(nullptr);
  TObject marker;
  combo->GetItems()->Add(u"a");
  combo->GetItems()->AddObject(u"b", &marker);
  int changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  combo->SetItemIndex(1);
  combo->SetItemIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo->GetText(), u"b");
  EXPECT_EQ(combo->GetSelectedObject(), &marker);
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->GetItemIndex(), -1);
  EXPECT_EQ(changes, 2);
  combo->SetItemIndex(1);
  combo->GetItems()->Delete(1);
  EXPECT_EQ(combo->GetItemIndex(), -1);
  EXPECT_EQ(combo->GetSelectedObject(), nullptr);
  EXPECT_EQ(changes, 3);
  Free(combo);
}

TEST(FmxTabControl, TabIndexFiresOnChangeAndFollowsTabsThatLeave) {
  auto* tabs = New<Fmx::TTabControl>(nullptr);
  std::vector<Fmx::TTabItem*> items;
  for (const char16_t* text : {u"Default Scale Sizes", u"Image List", u"Other"}) {
    items.push_back(New<Fmx::TTabItem>(tabs));
    items.back()->SetText(text);
    items.back()->SetParent(tabs);
  }
  std::vector<int> changes;
  tabs->SetOnChange([&](TObject*) { changes.push_back(tabs->GetTabIndex()); });
  EXPECT_EQ(tabs->GetTabIndex(), -1);
  tabs->SetTabIndex(1);
  tabs->SetTabIndex(1);
  tabs->SetActiveTab(items[2]);
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
  EXPECT_TRUE(items[2]->GetIsSelected());
  Free(items[0]);
  EXPECT_EQ(tabs->GetTabIndex(), 1);
  EXPECT_EQ(tabs->GetActiveTab(), items[2]);
  EXPECT_EQ(tabs->GetTab(0), items[1]);
  Free(items[2]);
  EXPECT_EQ(tabs->GetActiveTab(), nullptr);
  EXPECT_EQ(changes.size(), 2u);
  Free(tabs);
}

}  // namespace
