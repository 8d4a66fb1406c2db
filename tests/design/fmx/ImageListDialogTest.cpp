// The FMX image list editor dialog: the working and preview lists, the
// caption, the current item, size rows and layer rows edited through their
// parts, adding, deleting and moving sources, destinations and layers, the
// actions' enablement, a scripted run closed with OK or Cancel, and the
// dialog freed with its parts in every order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "design/fmx/FMX.Kx.SVGImgListEditor.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/ide/DesignUI.h"
#include "platform/rtl/System.SysUtils.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGTypes.Values.h"
#include "tests/support/Raises.h"

namespace {

using namespace KxFmx;
using Fmx::TListBoxItem;
using System::Free;
using System::New;
using System::String;
using System::TObjectPtr;

String DataFile(const char* Name) { return System::UTF8ToString(std::string(KX_TEST_DATA "/design/fmx/") + Name); }

String Square(const char16_t* Colour) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10' fill='") +
         Colour + u"'/></svg>";
}

// What the editor may change in a list: per item its name, text,
// Proportional and sizes; per destination its layers.
struct TListState {
  std::vector<std::string> Items;
  std::vector<std::string> Destinations;
  bool operator==(const TListState&) const = default;
};
std::string Text(const String& S) { return System::StringToUTF8(S); }
std::string SizesOf(TSVGSizes* Sizes) {
  std::string text;
  for (int i = 0; i < Sizes->Count(); ++i) {
    TSVGSize* size = Sizes->GetItem(i);
    text += Text(System::Format(u"[%.2f %d %d]", {size->GetScale(), size->GetWidth(), size->GetHeight()}));
  }
  return text;
}
TListState StateOf(TKxSVGImageList* List) {
  TListState state;
  for (int i = 0; i < List->GetItems()->Count(); ++i) {
    TSVGCollectionItem* item = List->GetItems()->GetItem(i);
    state.Items.push_back(Text(item->GetName()) + "|" + Text(item->GetLines()->GetText()) + "|" +
                          (item->GetProportional() ? "p" : "s") + "|" + SizesOf(item->GetSizes()));
  }
  state.Items.push_back("defaults " + SizesOf(List->GetDefaultSizes()));
  for (int i = 0; i < List->GetDestination()->Count(); ++i) {
    Fmx::TLayers* layers = List->GetDestination()->GetItem(i)->GetLayers();
    std::string text;
    for (int j = 0; j < layers->Count(); ++j) {
      const System::TRectF& r = layers->GetItem(j)->GetSourceRect()->GetRect();
      text += Text(layers->GetItem(j)->GetName()) +
              Text(System::Format(u"(%g %g %g %g)", {r.Left, r.Top, r.Right, r.Bottom}));
    }
    state.Destinations.push_back(text);
  }
  return state;
}
std::vector<String> NamesOf(TKxSVGImageList* List) {
  std::vector<String> names;
  for (int i = 0; i < List->GetItems()->Count(); ++i) names.push_back(List->GetItems()->GetItem(i)->GetName());
  return names;
}

template <class T>
T* Part(TListBoxItem* Row, const char16_t* Name) {
  auto* part = dynamic_cast<T*>(Row->FindStyleResource(Name));
  EXPECT_NE(part, nullptr) << Text(Name);
  return part;
}

class FmxImageListDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    DesignIntf::DesignUI().Reset();
    // The library's own hooks (to the IDE's) step aside for the test's.
    FLibraryOpenDialog = Fmx::SetOpenDialogHook(nullptr);
    FLibraryShowModal = Fmx::SetShowModalHook(nullptr);
    Form->SetName(u"Form1");
    List = New<TKxSVGImageList>(Form.get());
    List->SetName(u"ImageList1");
    for (const char16_t* colour : {u"red", u"lime", u"blue"}) AddItem(List, colour);
  }
  void TearDown() override {
    Fmx::SetOpenDialogHook(std::move(FLibraryOpenDialog));
    Fmx::SetShowModalHook(std::move(FLibraryShowModal));
    DesignIntf::DesignUI().Reset();
  }
  Fmx::TOpenDialogHook FLibraryOpenDialog;
  Fmx::TShowModalHook FLibraryShowModal;
  static void AddItem(TKxSVGImageList* Target, const char16_t* Name) {
    TSVGCollectionItem* item = Target->GetItems()->Add();
    item->GetLines()->SetText(Square(Name));
    item->SetName(Name);
  }
  // A dialog as the editor verb shows it.
  TObjectPtr<TSVGImageListDlg> Shown(TKxSVGImageList* Source) {
    TObjectPtr<TSVGImageListDlg> dialog(New<TSVGImageListDlg>(nullptr));
    dialog->Initialize(Source);
    dialog->FormShow(dialog.get());
    return dialog;
  }
  // The open dialog answers File (nothing: cancelled).
  static void Pick(std::optional<String> File) {
    Fmx::SetOpenDialogHook([File](Fmx::TOpenDialog* Dialog) {
      if (!File) return false;
      Dialog->SetFileName(*File);
      return true;
    });
  }
  // The name query answers Name, or keeps the proposal when it is empty.
  static void Answer(const String& Name, bool Ok = true) {
    DesignIntf::DesignUI().SetOnInputQuery([Name, Ok](const String&, const String&, String& Value) {
      if (!Name.empty()) Value = Name;
      return Ok;
    });
  }
  // Both lists hold the same items in the same order.
  static void ExpectInStep(TSVGImageListDlg* Dialog) {
    EXPECT_EQ(NamesOf(Dialog->SVGImageList1), NamesOf(Dialog->LocalSVGImageList1));
    EXPECT_EQ(Dialog->LocalSVGImageList1->GetDestination()->Count(), Dialog->LocalSVGImageList1->GetItems()->Count());
    EXPECT_EQ(Dialog->lbIcons->GetCount(), Dialog->SVGImageList1->GetItems()->Count());
  }

  TObjectPtr<System::TComponent> Form = System::NewOwned<System::TComponent>(nullptr);
  TKxSVGImageList* List = nullptr;
};

TEST_F(FmxImageListDialogTest, InitializeCopiesTheListTwiceAndNamesItInTheCaption) {
  TObjectPtr<TSVGImageListDlg> dialog(New<TSVGImageListDlg>(nullptr));
  EXPECT_EQ(dialog->GetCaption(), u"Dialog");
  EXPECT_EQ(dialog->GetCurrent(), -1);
  EXPECT_EQ(dialog->TabControl1->GetTabIndex(), 1);
  EXPECT_EQ(dialog->lbLayers->GetItemHeight(), 100);
  EXPECT_EQ(dialog->GetClientWidth(), 800);
  EXPECT_EQ(dialog->ImageList1->GetCount(), 6);

  dialog->Initialize(List);
  EXPECT_EQ(dialog->GetCaption(), u"Form1.ImageList1 SVG Image List");
  EXPECT_EQ(dialog->GetCurrent(), 0);
  EXPECT_EQ(StateOf(dialog->SVGImageList1), StateOf(List));
  // The preview copy: the same items with their scale-1 sizes doubled, and
  // one destination per item.
  EXPECT_EQ(NamesOf(dialog->LocalSVGImageList1), NamesOf(List));
  TSVGSize* local = dialog->LocalSVGImageList1->GetItems()->GetItem(0)->GetSizes()->GetItem(0);
  EXPECT_EQ(local->GetWidth(), 64);
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->GetItem(0)->GetSizes()->GetItem(0)->GetWidth(), 32);
  EXPECT_EQ(dialog->LocalSVGImageList1->GetCount(), 3);
  EXPECT_EQ(dialog->lbDefaultScales->GetCount(), 1);
  EXPECT_EQ(dialog->lbScales->GetCount(), 1);
  EXPECT_EQ(dialog->mmSVG->GetText(), Square(u"red") + u"\n");
  EXPECT_EQ(dialog->KxSVGImage64x64->GetOpacity(), 1.0f);

  TObjectPtr<TKxSVGImageList> orphan(New<TKxSVGImageList>(nullptr));
  orphan->SetName(u"ImageList1");
  dialog->Initialize(orphan.get());
  EXPECT_EQ(dialog->GetCaption(), u"ImageList1 SVG Image List");
  EXPECT_EQ(dialog->GetCurrent(), -1);
  EXPECT_EQ(dialog->lbScales->GetCount(), 0);
  EXPECT_EQ(dialog->KxSVGImage16x16->GetOpacity(), 0.5f);
  // The edited list is left alone.
  EXPECT_EQ(List->GetItems()->Count(), 3);
}

TEST_F(FmxImageListDialogTest, TheCurrentItemAndDestinationAreLimitedAndShown) {
  List->GenerateDestinations();
  auto dialog = Shown(List);
  EXPECT_EQ(dialog->lbIcons->GetCount(), 3);
  EXPECT_EQ(dialog->lbIcons->GetListItem(2)->GetImageIndex(), 2);
  EXPECT_EQ(dialog->lbDest->GetCount(), 3);
  EXPECT_EQ(dialog->lbDest->GetListItem(1)->GetText(), u"1");
  struct Case {
    int Value, Current;
  };
  for (const Case& c : {Case{10, 2}, Case{-5, -1}, Case{1, 1}}) {
    dialog->SetCurrent(c.Value);
    EXPECT_EQ(dialog->GetCurrent(), c.Current) << c.Value;
    EXPECT_EQ(dialog->lbIcons->GetItemIndex(), c.Current) << c.Value;
  }
  // Choosing a row makes its item current.
  dialog->lbIcons->SetItemIndex(0);
  EXPECT_EQ(dialog->GetCurrent(), 0);
  dialog->lbDest->SetItemIndex(2);
  EXPECT_EQ(dialog->GetCurrentDest(), 2);
  ASSERT_EQ(dialog->lbLayers->GetCount(), 1);
  TListBoxItem* layer = dialog->lbLayers->GetListItem(0);
  EXPECT_EQ(Part<Fmx::TComboBox>(layer, u"source")->GetText(), u"blue");
  EXPECT_EQ(Part<Fmx::TComboBox>(layer, u"source")->GetItems()->GetText(), u"blue\nlime\nred\n");
  EXPECT_EQ(Part<Fmx::TGlyph>(layer, u"glyphstyle")->GetImageIndex(), 2);
  EXPECT_EQ(std::get<int64_t>(layer->GetStylesData(u"glyphstyle.ImageIndex")), 2);
  EXPECT_EQ(Part<Fmx::TNumberBox>(layer, u"width")->GetText(), u"32");
  dialog->SetCurrentDest(7);
  EXPECT_EQ(dialog->GetCurrentDest(), 2);
  // No current item: no destination either.
  dialog->SetCurrent(-1);
  EXPECT_EQ(dialog->GetCurrentDest(), -1);
  EXPECT_EQ(dialog->lbLayers->GetCount(), 0);
  EXPECT_FALSE(dialog->actProportional->GetChecked());
}

TEST_F(FmxImageListDialogTest, SizeRowsShowTheSizeAndTakeEditsBack) {
  auto dialog = Shown(List);
  TSVGSize* size = dialog->SVGImageList1->GetItems()->GetItem(0)->GetSizes()->GetItem(0);
  size->SetScale(1.5f);
  dialog->UpdateScales();
  TListBoxItem* row = dialog->lbScales->GetListItem(0);
  auto* scale = Part<Fmx::TComboEdit>(row, u"scale");
  auto* width = Part<Fmx::TEdit>(row, u"width");
  auto* height = Part<Fmx::TEdit>(row, u"height");
  EXPECT_EQ(scale->GetText(), u"1.50");
  EXPECT_EQ(scale->GetItems()->GetText(), u"1\n1.25\n1.33\n1.50\n1.60\n2\n3\n4\n");
  EXPECT_EQ(width->GetText(), u"32");

  // Choosing 1.33 from the list, then typing widths: the size's limits hold.
  scale->SetItemIndex(2);
  EXPECT_NEAR(size->GetScale(), 1.33f, 1e-6);
  struct Case {
    const char16_t* Width;
    int32_t Stored;
  };
  for (const Case& c : {Case{u"40", 40}, Case{u"8", 16}}) {
    width->SetText(c.Width);
    EXPECT_EQ(size->GetWidth(), c.Stored) << Text(c.Width);
  }
  height->SetText(u"48");
  EXPECT_EQ(size->GetHeight(), 48);

  // A bad number raises and leaves the whole size as it was, also when the
  // scale is edited while the width does not parse.
  EXPECT_THROW(width->SetText(u"4x"), System::EConvertError);
  EXPECT_THROW(scale->SetText(u"3"), System::EConvertError);
  EXPECT_NEAR(size->GetScale(), 1.33f, 1e-6);
  EXPECT_EQ(size->GetWidth(), 16);
  EXPECT_EQ(size->GetHeight(), 48);
  EXPECT_THROW(scale->SetText(u"x"), System::EConvertError);
  EXPECT_NEAR(size->GetScale(), 1.33f, 1e-6);
}

TEST_F(FmxImageListDialogTest, SizeEditsBringThePreviewCopyInStep) {
  auto dialog = Shown(List);
  TListBoxItem* row = dialog->lbScales->GetListItem(0);
  Part<Fmx::TEdit>(row, u"width")->SetText(u"40");
  TSVGSize* local = dialog->LocalSVGImageList1->GetItems()->GetItem(0)->GetSizes()->GetItem(0);
  EXPECT_EQ(local->GetWidth(), 80);
  EXPECT_EQ(local->GetHeight(), 64);
  EXPECT_EQ(dialog->LocalSVGImageList1->GetDestination()->Count(), 3);

  // Default sizes: edited, added, deleted and cleared with their rows.
  TListBoxItem* defaultRow = dialog->lbDefaultScales->GetListItem(0);
  Part<Fmx::TEdit>(defaultRow, u"height")->SetText(u"20");
  EXPECT_EQ(dialog->SVGImageList1->GetDefaultSizes()->GetItem(0)->GetHeight(), 20);
  EXPECT_TRUE(dialog->actLBAdd->Execute());
  EXPECT_EQ(dialog->lbDefaultScales->GetCount(), 2);
  EXPECT_EQ(Part<Fmx::TComboEdit>(dialog->lbDefaultScales->GetListItem(1), u"scale")->GetText(), u"2.00");
  EXPECT_FALSE(dialog->actLBDelete->Execute());  // no row selected
  dialog->lbDefaultScales->SetItemIndex(0);
  EXPECT_TRUE(dialog->actLBDelete->Execute());
  ASSERT_EQ(dialog->SVGImageList1->GetDefaultSizes()->Count(), 1);
  EXPECT_FLOAT_EQ(dialog->SVGImageList1->GetDefaultSizes()->GetItem(0)->GetScale(), 2);
  EXPECT_TRUE(dialog->actLBClear->Execute());
  EXPECT_EQ(dialog->lbDefaultScales->GetCount(), 0);
  EXPECT_EQ(dialog->SVGImageList1->GetDefaultSizes()->Count(), 0);

  // The current item's sizes likewise.
  TSVGSizes* sizes = dialog->SVGImageList1->GetItems()->GetItem(0)->GetSizes();
  EXPECT_TRUE(dialog->actSVGSizeAdd->Execute());
  EXPECT_EQ(sizes->Count(), 2);
  EXPECT_EQ(dialog->lbScales->GetCount(), 2);
  dialog->lbScales->SetItemIndex(1);
  EXPECT_TRUE(dialog->actSVGSizeDelete->Execute());
  EXPECT_EQ(sizes->Count(), 1);
  EXPECT_TRUE(dialog->actSVGSizeClear->Execute());
  EXPECT_EQ(sizes->Count(), 0);
  EXPECT_EQ(dialog->lbScales->GetCount(), 0);
}

TEST_F(FmxImageListDialogTest, AddingLoadsTheFileAndAsksForTheName) {
  auto dialog = Shown(List);
  // A cancelled open dialog adds nothing.
  Pick(std::nullopt);
  dialog->actAdd->Execute();
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 3);
  EXPECT_TRUE(DesignIntf::DesignUI().GetCursors().empty());

  Pick(DataFile("star.svg"));
  dialog->actAdd->Execute();
  ASSERT_EQ(DesignIntf::DesignUI().GetInputQueries().size(), 1u);
  const DesignIntf::TInputQueryCall& query = DesignIntf::DesignUI().GetInputQueries()[0];
  EXPECT_EQ(query.Caption, u"Form1.ImageList1 SVG Image List");
  EXPECT_EQ(query.Prompt, u"Enter new source name");
  EXPECT_EQ(query.Default, u"star");
  // An unanswered query keeps the proposal.
  TSVGCollectionItem* item = dialog->SVGImageList1->GetItems()->GetItem(3);
  EXPECT_EQ(item->GetName(), u"star");
  EXPECT_EQ(dialog->GetCurrent(), 3);
  EXPECT_EQ(dialog->lbIcons->GetItemIndex(), 3);
  EXPECT_EQ(dialog->OpenDialog1->GetFilter(), u"Scalable Vector Graphics (*.svg)|*.svg");
  EXPECT_EQ(dialog->OpenDialog1->GetTitle(), u"Add SVG...");
  ExpectInStep(dialog.get());
  EXPECT_EQ(dialog->LocalSVGImageList1->GetItems()->GetItem(3)->GetSizes()->GetItem(0)->GetWidth(), 64);
  EXPECT_EQ(DesignIntf::DesignUI().GetCursors(),
            (std::vector<System::TCursor>{System::crHourGlass, System::crDefault}));
  // The text was split where it may be; the file's long path line is gone.
  System::TStrings* lines = item->GetLines();
  ASSERT_GT(lines->Count(), 3);
  for (int i = 0; i < lines->Count(); ++i) EXPECT_LE(lines->GetStrings(i).size(), 300u) << i;
  EXPECT_EQ(dialog->mmSVG->GetText(), lines->GetText());

  // An answer renames.
  Answer(u"sun");
  dialog->actAdd->Execute();
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->GetItem(4)->GetName(), u"sun");
  ExpectInStep(dialog.get());
}

TEST_F(FmxImageListDialogTest, ANameClashLeavesBothListsAsTheyWere) {
  auto dialog = Shown(List);
  dialog->SetCurrent(1);
  DesignIntf::DesignUI().Reset();
  Pick(DataFile("star.svg"));
  Answer(u"lime");
  KxTest::ExpectRaises<ESVGException>([&] { dialog->actAdd->Execute(); }, u"Name <lime> is not unique");
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 3);
  ExpectInStep(dialog.get());
  EXPECT_EQ(dialog->GetCurrent(), 1);
  EXPECT_EQ(dialog->lbIcons->GetItemIndex(), 1);
  EXPECT_EQ(dialog->mmSVG->GetText(), Square(u"lime") + u"\n");
  EXPECT_EQ(DesignIntf::DesignUI().GetCursors().back(), System::crDefault);

  // A cancelled query keeps the proposal, which may clash too.
  Answer(String());
  dialog->actAdd->Execute();
  Answer(u"moon", /*Ok=*/false);
  KxTest::ExpectRaises<ESVGException>([&] { dialog->actAdd->Execute(); }, u"Name <star> is not unique");
  EXPECT_EQ(NamesOf(dialog->SVGImageList1), (std::vector<String>{u"red", u"lime", u"blue", u"star"}));
  ExpectInStep(dialog.get());
  EXPECT_EQ(dialog->GetCurrent(), 3);

  // So does a file that does not load.
  Pick(DataFile("missing.svg"));
  EXPECT_ANY_THROW(dialog->actAdd->Execute());
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 4);
  ExpectInStep(dialog.get());

  // The lists still act on the same items.
  dialog->SetCurrent(1);
  dialog->actDelete->Execute();
  EXPECT_EQ(NamesOf(dialog->SVGImageList1), (std::vector<String>{u"red", u"blue", u"star"}));
  ExpectInStep(dialog.get());
  dialog->actDown->Execute();
  EXPECT_EQ(NamesOf(dialog->LocalSVGImageList1), (std::vector<String>{u"red", u"star", u"blue"}));
}

// A name that differs from another only in case or in blanks around it
// clashes in a copy of the list: the working list shows the name that the
// preview copy and, on OK, the edited list store.
TEST_F(FmxImageListDialogTest, AnAddedItemIsNamedAsTheCopiesNameIt) {
  struct Case {
    const char16_t* typed;
    const char16_t* stored;
  };
  for (const Case& c : {Case{u"LIME", u"LIME1"}, Case{u" lime ", u"lime1"}, Case{u"  sun ", u"sun"},
                        Case{u"Lime7", u"Lime7"}, Case{u"Item 007", u"Item 7"}}) {
    SCOPED_TRACE(Text(c.typed));
    auto dialog = Shown(List);
    Pick(DataFile("star.svg"));
    Answer(c.typed);
    dialog->actAdd->Execute();
    EXPECT_EQ(NamesOf(dialog->SVGImageList1), (std::vector<String>{u"red", u"lime", u"blue", c.stored}));
    ExpectInStep(dialog.get());
    // The source the list made for the item bears the name too.
    EXPECT_EQ(dialog->SVGImageList1->GetSource()->IndexOf(c.stored), 3);
    // OK hands the names over as they are shown.
    TObjectPtr<TKxSVGImageList> edited(New<TKxSVGImageList>(nullptr));
    edited->Assign(dialog->SVGImageList1);
    EXPECT_EQ(NamesOf(edited.get()), NamesOf(dialog->SVGImageList1));
  }
}

TEST_F(FmxImageListDialogTest, ReplacingLoadsTheFileIntoTheCurrentItemOfBothLists) {
  auto dialog = Shown(List);
  dialog->SetCurrent(1);
  Pick(std::nullopt);
  dialog->actReplace->Execute();
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->GetItem(1)->GetLines()->GetText(), Square(u"lime") + u"\n");
  EXPECT_TRUE(DesignIntf::DesignUI().GetCursors().empty());

  Pick(DataFile("star.svg"));
  dialog->actReplace->Execute();
  TSVGCollectionItem* item = dialog->SVGImageList1->GetItems()->GetItem(1);
  TSVGCollectionItem* local = dialog->LocalSVGImageList1->GetItems()->GetItem(1);
  EXPECT_EQ(item->GetName(), u"lime");  // the name stays
  EXPECT_GT(item->GetLines()->Count(), 3);
  EXPECT_EQ(local->GetLines()->GetText(), item->GetLines()->GetText());
  EXPECT_EQ(local->GetSizes()->GetItem(0)->GetWidth(), 64);
  EXPECT_EQ(dialog->mmSVG->GetText(), item->GetLines()->GetText());
  EXPECT_EQ(dialog->GetCurrent(), 1);
  ExpectInStep(dialog.get());
  EXPECT_EQ(DesignIntf::DesignUI().GetCursors(),
            (std::vector<System::TCursor>{System::crHourGlass, System::crDefault}));
  // A file that does not load changes nothing and gives the cursor back.
  Pick(DataFile("missing.svg"));
  EXPECT_ANY_THROW(dialog->actReplace->Execute());
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->GetItem(1)->GetLines()->GetText(), local->GetLines()->GetText());
  EXPECT_EQ(DesignIntf::DesignUI().GetCursors().back(), System::crDefault);
}

TEST_F(FmxImageListDialogTest, DeletingKeepsAValidCurrentItem) {
  auto dialog = Shown(List);
  struct Step {
    int Current;
    int After;
    std::vector<String> Names;
  };
  const Step steps[] = {
      {1, 1, {u"red", u"blue"}},  // the next item moves up
      {1, 0, {u"red"}},           // the last: the previous one becomes current
      {0, -1, {}},                // the only one: none
  };
  for (const Step& s : steps) {
    dialog->SetCurrent(s.Current);
    dialog->actDelete->Execute();
    EXPECT_EQ(dialog->GetCurrent(), s.After);
    EXPECT_EQ(NamesOf(dialog->SVGImageList1), s.Names);
    ExpectInStep(dialog.get());
  }
  EXPECT_EQ(dialog->KxSVGImage128x128->GetOpacity(), 0.5f);
  EXPECT_FALSE(dialog->actProportional->GetChecked());
  EXPECT_EQ(dialog->mmSVG->GetLines()->Count(), 0);
  EXPECT_EQ(dialog->lbScales->GetCount(), 0);
  EXPECT_FALSE(dialog->actDelete->Execute());
}

TEST_F(FmxImageListDialogTest, MovingClearingAndProportionalActOnBothLists) {
  auto dialog = Shown(List);
  dialog->actDown->Execute();
  EXPECT_EQ(dialog->GetCurrent(), 1);
  EXPECT_EQ(NamesOf(dialog->SVGImageList1), (std::vector<String>{u"lime", u"red", u"blue"}));
  ExpectInStep(dialog.get());
  dialog->actUp->Execute();
  dialog->actUp->Execute();  // disabled at the top
  EXPECT_EQ(dialog->GetCurrent(), 0);
  EXPECT_EQ(NamesOf(dialog->LocalSVGImageList1), (std::vector<String>{u"red", u"lime", u"blue"}));

  // The switch turns the action over: the preview and both items follow.
  EXPECT_TRUE(dialog->swProportional->GetIsChecked());
  Fmx::SendClick(dialog->swProportional, 1, 1);
  EXPECT_FALSE(dialog->actProportional->GetChecked());
  EXPECT_FALSE(dialog->SVGImageList1->GetItems()->GetItem(0)->GetProportional());
  EXPECT_FALSE(dialog->LocalSVGImageList1->GetItems()->GetItem(0)->GetProportional());
  EXPECT_EQ(dialog->SVG->GetSVG()->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
  dialog->SetCurrent(1);
  EXPECT_TRUE(dialog->swProportional->GetIsChecked());

  dialog->actClear->Execute();
  EXPECT_EQ(dialog->GetCurrent(), -1);
  EXPECT_EQ(dialog->LocalSVGImageList1->GetCount(), 0);
  ExpectInStep(dialog.get());
}

TEST_F(FmxImageListDialogTest, AddingADestinationAddsALayerForTheCurrentSource) {
  auto dialog = Shown(List);
  dialog->SetCurrent(1);
  EXPECT_TRUE(dialog->actAddDest->Execute());
  Fmx::TDestinationCollection* destinations = dialog->SVGImageList1->GetDestination();
  ASSERT_EQ(destinations->Count(), 1);
  EXPECT_EQ(dialog->GetCurrentDest(), 0);
  EXPECT_EQ(dialog->lbDest->GetCount(), 1);
  EXPECT_EQ(dialog->lbDest->GetItemIndex(), 0);
  Fmx::TLayers* layers = destinations->GetItem(0)->GetLayers();
  ASSERT_EQ(layers->Count(), 1);
  EXPECT_EQ(layers->GetItem(0)->GetName(), u"lime");
  EXPECT_EQ(layers->GetItem(0)->GetSourceRect()->GetRect(), System::TRectF(0, 0, 32, 32));
  ASSERT_EQ(dialog->lbLayers->GetCount(), 1);
  EXPECT_EQ(Part<Fmx::TComboBox>(dialog->lbLayers->GetListItem(0), u"source")->GetText(), u"lime");

  // A source without a bitmap (an item without sizes) gives an empty
  // rectangle; so does a current item whose source has gone.
  dialog->actSVGSizeClear->Execute();
  dialog->actAddLayer->Execute();
  ASSERT_EQ(layers->Count(), 2);
  EXPECT_EQ(layers->GetItem(1)->GetSourceRect()->GetRect(), System::TRectF());
  dialog->SVGImageList1->GetSource()->Clear();
  dialog->actAddLayer->Execute();
  EXPECT_EQ(layers->GetItem(2)->GetName(), u"lime");
  EXPECT_EQ(layers->GetItem(2)->GetSourceRect()->GetRect(), System::TRectF());

  // Layers: deleted (the row above is selected), moved with their rows.
  struct Step {
    Fmx::TAction* Action;
    int Row;       // selected before
    int Selected;  // after
    const char* Names;
  };
  dialog->SVGImageList1->GetItems()->GetItem(0)->SetName(u"a");  // sources again
  layers->GetItem(0)->SetName(u"x");
  layers->GetItem(1)->SetName(u"y");
  layers->GetItem(2)->SetName(u"z");
  dialog->UpdateLayersListBox();
  const Step steps[] = {
      {dialog->actLayerDown, 0, 1, "yxz"},
      {dialog->actLayerUp, 2, 1, "yzx"},
      {dialog->actDeleteLayer, 1, 0, "yx"},
      {dialog->actDeleteLayer, 0, 0, "x"},
  };
  for (const Step& s : steps) {
    dialog->lbLayers->SetItemIndex(s.Row);
    EXPECT_TRUE(s.Action->Execute());
    std::string names;
    for (int i = 0; i < layers->Count(); ++i) names += Text(layers->GetItem(i)->GetName());
    EXPECT_EQ(names, s.Names);
    EXPECT_EQ(dialog->lbLayers->GetItemIndex(), s.Selected);
    EXPECT_EQ(dialog->lbLayers->GetCount(), layers->Count());
  }
  EXPECT_TRUE(dialog->actDeleteDest->Execute());
  EXPECT_EQ(destinations->Count(), 0);
  EXPECT_EQ(dialog->GetCurrentDest(), -1);
  EXPECT_EQ(dialog->lbDest->GetCount(), 0);
  EXPECT_EQ(dialog->lbLayers->GetCount(), 0);
}

TEST_F(FmxImageListDialogTest, LayerEditsTakeAbsoluteValuesIntoTheEditedRowsLayer) {
  List->GenerateDestinations();
  Fmx::TLayers* componentLayers = List->GetDestination()->GetItem(0)->GetLayers();
  componentLayers->Add()->SetName(u"blue");  // a second layer, (0, 0, 0, 0)
  auto dialog = Shown(List);
  Fmx::TLayers* layers = dialog->SVGImageList1->GetDestination()->GetItem(0)->GetLayers();
  ASSERT_EQ(dialog->lbLayers->GetCount(), 2);
  ASSERT_EQ(dialog->lbLayers->GetItemIndex(), 0);  // the first row is selected
  int changes = 0;
  dialog->SVGImageList1->SetOnChange([&](System::TObject*) { ++changes; });

  // An edit in the second row, which is not selected.
  TListBoxItem* row = dialog->lbLayers->GetListItem(1);
  auto* left = Part<Fmx::TNumberBox>(row, u"left");
  left->SetText(u"-20");
  EXPECT_EQ(left->GetText(), u"20");
  EXPECT_EQ(layers->GetItem(1)->GetSourceRect()->GetRect(), System::TRectF(20, 0, 20, 0));
  EXPECT_EQ(layers->GetItem(0)->GetSourceRect()->GetRect(), System::TRectF(0, 0, 32, 32));
  EXPECT_EQ(changes, 1);  // the rewrite of the text did not come back in
  Part<Fmx::TNumberBox>(row, u"width")->SetText(u"-5");
  EXPECT_EQ(layers->GetItem(1)->GetSourceRect()->GetRect(), System::TRectF(20, 0, 25, 0));
  EXPECT_EQ(Part<Fmx::TNumberBox>(row, u"width")->GetText(), u"5");

  // Another source: its name, glyph and first bitmap's rectangle.
  changes = 0;
  auto* source = Part<Fmx::TComboBox>(row, u"source");
  source->SetItemIndex(source->GetItems()->IndexOf(u"lime"));
  EXPECT_EQ(layers->GetItem(1)->GetName(), u"lime");
  EXPECT_EQ(layers->GetItem(1)->GetSourceRect()->GetRect(), System::TRectF(0, 0, 32, 32));
  EXPECT_EQ(Part<Fmx::TGlyph>(row, u"glyphstyle")->GetImageIndex(), 1);
  EXPECT_EQ(Part<Fmx::TNumberBox>(row, u"width")->GetText(), u"32");
  EXPECT_EQ(Part<Fmx::TNumberBox>(row, u"left")->GetText(), u"0");
  EXPECT_EQ(changes, 2);  // name, then rectangle

  // A row whose source is none of the list's keeps its layer's name.
  layers->GetItem(0)->SetName(u"gone");
  dialog->UpdateLayersListBox();
  TListBoxItem* first = dialog->lbLayers->GetListItem(0);
  EXPECT_EQ(Part<Fmx::TComboBox>(first, u"source")->GetItemIndex(), -1);
  EXPECT_EQ(Part<Fmx::TGlyph>(first, u"glyphstyle")->GetImageIndex(), -1);
  Part<Fmx::TNumberBox>(first, u"top")->SetText(u"3");
  EXPECT_EQ(layers->GetItem(0)->GetName(), u"gone");
  EXPECT_EQ(layers->GetItem(0)->GetSourceRect()->GetRect(), System::TRectF(0, 3, 32, 35));
  // The edited component is untouched.
  EXPECT_EQ(componentLayers->GetItem(1)->GetSourceRect()->GetRect(), System::TRectF());
}

TEST_F(FmxImageListDialogTest, ActionsAreEnabledByTheCurrentItemAndTheRows) {
  List->GenerateDestinations();
  struct Case {
    const char* Name;
    int Items;
    int Current;
  };
  // Per action: enabled with no items, with one item current 0, with three
  // items current 2.
  struct Row {
    Fmx::TAction* TSVGImageListDlg::*Action;
    bool Enabled[3];
  };
  using D = TSVGImageListDlg;
  const Row rows[] = {
      {&D::actOK, {true, true, true}},
      {&D::actCancel, {true, true, true}},
      {&D::actAdd, {true, true, true}},
      {&D::actReplace, {false, true, true}},
      {&D::actDelete, {false, true, true}},
      {&D::actClear, {false, true, true}},
      {&D::actUp, {false, false, true}},
      {&D::actDown, {false, false, false}},
      {&D::actProportional, {false, true, true}},
      {&D::actLBAdd, {true, true, true}},
      {&D::actLBDelete, {false, false, false}},
      {&D::actLBClear, {true, true, true}},
      {&D::actSVGSizeAdd, {false, true, true}},
      {&D::actSVGSizeDelete, {false, false, false}},
      {&D::actSVGSizeClear, {false, true, true}},
      {&D::actAddDest, {false, true, true}},
      {&D::actDeleteDest, {false, true, true}},
      {&D::actAddLayer, {false, true, true}},
      {&D::actDeleteLayer, {false, true, true}},
      {&D::actLayerUp, {false, false, false}},
      {&D::actLayerDown, {false, false, false}},
  };
  const Case cases[] = {{"no items", 0, -1}, {"one item", 1, 0}, {"three items", 3, 2}};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(cases[c].Name);
    List->GetItems()->Clear();
    for (int i = 0; i < cases[c].Items; ++i) AddItem(List, (u"item" + System::IntToStr(i)).c_str());
    List->GenerateDestinations();
    auto dialog = Shown(List);
    dialog->SetCurrent(cases[c].Current);
    ASSERT_EQ(dialog->GetCurrent(), cases[c].Current);
    dialog->ActionList1->UpdateActions();
    for (const Row& row : rows)
      EXPECT_EQ((dialog.get()->*row.Action)->GetEnabled(), row.Enabled[c])
          << Text((dialog.get()->*row.Action)->GetName());
  }
  // Selected rows enable the rest: a second layer, a size row, a default row.
  List->GetItems()->Clear();
  AddItem(List, u"red");
  AddItem(List, u"blue");
  List->GenerateDestinations();
  List->GetDestination()->GetItem(0)->GetLayers()->Add();
  auto dialog = Shown(List);
  dialog->lbLayers->SetItemIndex(1);
  dialog->lbScales->SetItemIndex(0);
  dialog->lbDefaultScales->SetItemIndex(0);
  dialog->ActionList1->UpdateActions();
  EXPECT_TRUE(dialog->actLayerUp->GetEnabled());
  EXPECT_FALSE(dialog->actLayerDown->GetEnabled());
  EXPECT_TRUE(dialog->actSVGSizeDelete->GetEnabled());
  EXPECT_TRUE(dialog->actLBDelete->GetEnabled());
  EXPECT_TRUE(dialog->actDown->GetEnabled());
  // Without a current item nothing moves down, whatever the count.
  dialog->SetCurrent(-1);
  dialog->ActionList1->UpdateActions();
  EXPECT_FALSE(dialog->actDown->GetEnabled());
  dialog->actDownExecute(nullptr);
  EXPECT_EQ(NamesOf(dialog->SVGImageList1), (std::vector<String>{u"red", u"blue"}));
}

// Open on three items, add one from a file under a new name, move one,
// change a size, delete one, then close with OK (the editor verb copies the
// working list back) or Cancel (it does not).
TEST_F(FmxImageListDialogTest, AScriptedRunIsHandedBackOnlyOnOK) {
  List->GenerateDestinations();
  for (System::TModalResult close : {System::mrOk, System::mrCancel}) {
    SCOPED_TRACE(close == System::mrOk ? "OK" : "Cancel");
    const TListState original = StateOf(List);
    TListState edited;
    Pick(DataFile("star.svg"));
    Answer(u"sun");
    Fmx::SetShowModalHook([&](Fmx::TForm* Form) {
      auto* dialog = dynamic_cast<TSVGImageListDlg*>(Form);
      if (!dialog) return System::mrCancel;
      EXPECT_EQ(dialog->lbIcons->GetCount(), 3);  // shown
      Fmx::SendClick(dialog->btnAdd, 1, 1);
      dialog->lbIcons->SetItemIndex(0);
      Fmx::SendClick(dialog->btnDown, 1, 1);  // red after lime
      Part<Fmx::TEdit>(dialog->lbScales->GetListItem(0), u"width")->SetText(u"48");
      dialog->lbIcons->SetItemIndex(2);
      Fmx::SendClick(dialog->btnDelete, 1, 1);  // blue
      ExpectInStep(dialog);
      edited = StateOf(dialog->SVGImageList1);
      Fmx::SendClick(close == System::mrOk ? dialog->btnOK : dialog->btnCancel, 1, 1);
      return System::mrNone;  // the button's result
    });
    TObjectPtr<TSVGImageListDlg> dialog(New<TSVGImageListDlg>(nullptr));
    dialog->Initialize(List);
    const System::TModalResult result = dialog->ShowModal();
    EXPECT_EQ(result, close);
    if (result == System::mrOk) List->Assign(dialog->SVGImageList1);
    dialog.reset();
    ASSERT_EQ(edited.Items.size(), 4u);  // three items and the defaults
    EXPECT_EQ(edited.Items[0].substr(0, 5), "lime|");
    EXPECT_NE(edited.Items[1].find("[1.00 48 32]"), std::string::npos);
    EXPECT_EQ(edited.Items[2].substr(0, 4), "sun|");
    if (close == System::mrOk) {
      EXPECT_EQ(StateOf(List), edited);
      EXPECT_EQ(NamesOf(List), (std::vector<String>{u"lime", u"red", u"sun"}));
    } else {
      EXPECT_EQ(StateOf(List), original);
    }
    // Back to the three items for the next round.
    List->GetItems()->Clear();
    for (const char16_t* colour : {u"red", u"lime", u"blue"}) AddItem(List, colour);
    List->GenerateDestinations();
  }
}

// The dialog owns its lists, documents, previews and rows; any of them
// freed first leaves the others to go with the dialog.
TEST_F(FmxImageListDialogTest, TheDialogIsFreedWithItsPartsInAnyOrder) {
  List->GenerateDestinations();
  using D = TSVGImageListDlg;
  struct Case {
    const char* Name;
    std::function<void(D*)> FreeFirst;
  };
  const Case cases[] = {
      {"nothing", [](D*) {}},
      {"the preview list", [](D* d) { Free(d->LocalSVGImageList1); }},
      {"the working list", [](D* d) { Free(d->SVGImageList1); }},
      {"both lists, local first",
       [](D* d) {
         Free(d->LocalSVGImageList1);
         Free(d->SVGImageList1);
       }},
      {"the preview document", [](D* d) { Free(d->SVG); }},
      {"a preview and the panel",
       [](D* d) {
         Free(d->KxSVGImage128x128);
         Free(d->Panel1);
       }},
      {"a layer glyph, then its list box",
       [](D* d) {
         Free(d->lbLayers->GetListItem(0)->FindStyleResource(u"glyphstyle"));
         Free(d->lbLayers);
       }},
      {"the rows",
       [](D* d) {
         d->lbLayers->Clear();
         d->lbScales->Clear();
         d->lbIcons->Clear();
       }},
      {"the action list", [](D* d) { Free(d->ActionList1); }},
      {"the style book", [](D* d) { Free(d->StyleBook1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    D* dialog = New<D>(nullptr);
    dialog->Initialize(List);
    dialog->FormShow(dialog);
    ASSERT_EQ(dialog->lbLayers->GetCount(), 1);
    c.FreeFirst(dialog);
    Free(dialog);
  }
  // The edited list may go before the dialog: the dialog keeps copies only.
  D* dialog = New<D>(nullptr);
  dialog->Initialize(List);
  Form.reset();
  EXPECT_EQ(dialog->SVGImageList1->GetItems()->Count(), 3);
  Free(dialog);
}

TEST_F(FmxImageListDialogTest, PreviewsPaintAFocusFrame) {
  auto dialog = Shown(List);
  TObjectPtr<Fmx::TBitmap> bitmap(New<Fmx::TBitmap>(128, 128));
  bitmap->Clear(0);
  ASSERT_TRUE(bitmap->GetCanvas()->BeginScene());
  dialog->KxSVGImage128x128->PaintTo(bitmap->GetCanvas(), System::TRectF(0, 0, 128, 128));
  bitmap->GetCanvas()->EndScene();
  // A grey frame along the edge around the red picture.
  Fmx::TBitmapData data;
  ASSERT_TRUE(bitmap->Map(Fmx::TMapAccess::Read, data));
  const Fmx::TAlphaColor centre = data.GetPixel(64, 64);
  bool framed = false;
  for (int x = 0; x < 128; ++x) framed = framed || data.GetPixel(x, 0) != centre;
  bitmap->Unmap(data);
  EXPECT_EQ(centre, Fmx::TAlphaColor(0xFFFF0000));
  EXPECT_TRUE(framed);
}

}  // namespace
