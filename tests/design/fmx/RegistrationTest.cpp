// Registration of the FMX components with the IDE, the component editors'
// verbs and help, the create-controls verb through the fake form editor, and
// the property editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGImgList.h"
#include "design/fmx/FMX.Kx.SVGImgListEditor.h"
#include "design/fmx/FMX.Kx.SVGReg.h"
#include "platform/fmx/FMX.Dialogs.h"
#include "platform/fmx/FMX.Edit.h"
#include "platform/fmx/FMX.Forms.h"
#include "platform/ide/DesignUI.h"
#include "platform/ide/ToolsAPI.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/design/DesignTestSupport.h"
#include "tests/design/fmx/FmxDesignedForm.h"

namespace {

using namespace KxFmx;
using namespace DesignIntf;
using System::Free;
using System::New;
using System::String;
using System::TClass;
using namespace KxTest;

String DataFile(const char* Name) { return System::UTF8ToString(std::string(KX_TEST_DATA "/design/fmx/") + Name); }

class FmxDesignTest : public TDesignFixture {};

// ---------------------------------------------------------------------------
// Registration

TEST_F(FmxDesignTest, RegisterRecordsTheCallsInOrder) {
  Register();
  using K = TRegistrationKind;
  const TClass image = TKxSVGImage::StaticClass(), thread = TKxSVGThreadImage::StaticClass(),
               text = TKxSVGText::StaticClass(), path = TKxSVGPath::StaticClass(), panel = TKxSVGPanel::StaticClass(),
               layout = TKxSVGLayout::StaticClass(), list = TKxSVGImageList::StaticClass(),
               document = TKxFmxSVGDocument::StaticClass(), rectangle = TKxSVGRectangle::StaticClass(),
               line = TKxSVGLine::StaticClass(), ellipse = TKxSVGEllipse::StaticClass(),
               circle = TKxSVGCircle::StaticClass();
  const TClass help = TSVGGetHelpEditor::StaticClass(), listEditor = TFMXSVGImageListEditor::StaticClass(),
               create = TFMXSVGCreateControlsEditor::StaticClass(), file = TSVGFilenameProperty::StaticClass(),
               root = TFMXSVGRootIDProperty::StaticClass();
  ExpectRegistrations({
      {K::rkComponents, {image, thread}, nullptr, nullptr, nullptr},
      {K::rkComponents, {text}, nullptr, nullptr, nullptr},
      {K::rkComponents, {path}, nullptr, nullptr, nullptr},
      {K::rkComponents, {panel}, nullptr, nullptr, nullptr},
      {K::rkComponents, {layout}, nullptr, nullptr, nullptr},
      {K::rkComponents, {list}, nullptr, nullptr, nullptr},
      {K::rkComponentEditor, {}, image, help, nullptr},
      {K::rkComponentEditor, {}, thread, help, nullptr},
      {K::rkComponentEditor, {}, text, help, nullptr},
      {K::rkComponentEditor, {}, path, help, nullptr},
      {K::rkComponentEditor, {}, layout, help, nullptr},
      {K::rkComponentEditor, {}, list, listEditor, nullptr},
      {K::rkPropertyEditor, {}, thread, file, u"Filename"},
      {K::rkComponents, {document}, nullptr, nullptr, nullptr},
      {K::rkComponents, {rectangle}, nullptr, nullptr, nullptr},
      {K::rkComponents, {line}, nullptr, nullptr, nullptr},
      {K::rkComponents, {ellipse}, nullptr, nullptr, nullptr},
      {K::rkComponents, {circle}, nullptr, nullptr, nullptr},
      {K::rkComponentEditor, {}, document, help, nullptr},
      {K::rkComponentEditor, {}, rectangle, help, nullptr},
      {K::rkComponentEditor, {}, line, help, nullptr},
      {K::rkComponentEditor, {}, ellipse, help, nullptr},
      {K::rkComponentEditor, {}, circle, help, nullptr},
      {K::rkComponentEditor, {}, panel, create, nullptr},
      {K::rkPropertyEditor, {}, document, file, u"Filename"},
      {K::rkPropertyEditor, {}, image, root, u"SVGRootID"},
      {K::rkPropertyEditor, {}, panel, root, u"SVGRootID"},
  });
  const std::vector<TRegistration>& log = Registrations().GetItems();
  // The picture control that panels generate is never on the palette.
  for (const TRegistration& r : log)
    EXPECT_EQ(std::count(r.Classes.begin(), r.Classes.end(), TKxSVG_Image::StaticClass()), 0);
  // The IDE picks the registered editors; the element controls that were
  // not registered get the default editor.
  EXPECT_EQ(Registrations().EditorClassFor(circle), TSVGGetHelpEditor::StaticClass());
  EXPECT_EQ(Registrations().EditorClassFor(TKxSVG_Image::StaticClass()), TDefaultEditor::StaticClass());
}

// ---------------------------------------------------------------------------
// Verbs and help

TEST_F(FmxDesignTest, EditorsListTheirVerbsAndOpenTheHelpTopicOfTheClass) {
  Register();
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  const std::vector<TVerbCase> cases = {
      {New<TKxSVGImage>(form.get()), {u"Help..."}, 0, u"FMX_Kx_SVGCtrls_TKxSVGImage"},
      {New<TKxSVGPath>(form.get()), {u"Help..."}, 0, u"FMX_Kx_SVGCtrls_TKxSVGPath"},
      {New<TKxSVGThreadImage>(form.get()), {u"Help..."}, 0, u"FMX_Kx_SVGCtrls_TKxSVGThreadImage"},
      {New<TKxFmxSVGDocument>(form.get()), {u"Help..."}, 0, u"FMX_Kx_SVGCtrls_TKxFmxSVGDocument"},
      {New<TKxSVGCircle>(form.get()), {u"Help..."}, 0, u"FMX_Kx_SVGCtrls_TKxSVGCircle"},
      {New<TKxSVGPanel>(form.get()), {u"Help...", u"Create SVG Controls..."}, 0, u"FMX_Kx_SVGCtrls_TKxSVGPanel"},
      {New<TKxSVGImageList>(form.get()),
       {u"&Edit SVG Image List...", u"Help..."},
       1,
       u"FMX_Kx_SVGImgList_TKxSVGImageList"},
  };
  ExpectVerbsAndHelp(cases, Designer);

  // The image list editor moves its help verb only when asked for the count.
  ExpectHelpVerbMovesOnCount<TFMXSVGImageListEditor>(New<TKxSVGImageList>(form.get()), Designer,
                                                     u"FMX_Kx_SVGImgList_TKxSVGImageList");
}

// ---------------------------------------------------------------------------
// Create controls

using TDesignedForm = TFmxDesignedForm;

// The classes the retry registers for streaming.
const std::vector<System::TComponentClass>& RetryClasses() {
  static const std::vector<System::TComponentClass> classes{
      TKxFmxSVGDocument::StaticClass(), TKxSVGText::StaticClass(),      TKxSVGPath::StaticClass(),
      TKxSVGRectangle::StaticClass(),   TKxSVGLine::StaticClass(),      TKxSVGEllipse::StaticClass(),
      TKxSVG_Image::StaticClass(),      TKxSVGCircle::StaticClass(),    TKxSVGLayout::StaticClass(),
      TKxSVGPanel::StaticClass(),       TKxSVGImageList::StaticClass(), TKxSVGImage::StaticClass(),
      TKxSVGThreadImage::StaticClass()};
  return classes;
}

TEST_F(FmxDesignTest, CreateControlsMakesTheControlsThroughTheFormEditorAndDetachesThePanel) {
  Register();
  TDesignedForm d;
  InstallSentinel();
  System::TObjectPtr<TComponentEditor> editor = EditorFor(d.Panel, &Designer);
  ASSERT_EQ(editor->GetVerb(1), u"Create SVG Controls...");
  const std::size_t logged = Registrations().GetItems().size();
  editor->ExecuteVerb(1);

  EXPECT_EQ(d.CreatedTypes(), (std::vector<String>{u"TKxSVGLayout", u"TKxSVGLayout", u"TKxSVGPath", u"TKxSVGPath"}));
  d.ExpectMadeOnTheForm();
  // Each control went into the control of its element's parent: the svg
  // element's layout into the panel, the group's into it, the circles' into
  // the group's.
  const std::vector<TCreateComponentCall>& calls = d.Fake->GetCreateCalls();
  EXPECT_EQ(calls[0].Container, d.Panel);
  EXPECT_EQ(calls[1].Container, calls[0].Result);
  EXPECT_EQ(calls[2].Container, calls[1].Result);
  EXPECT_EQ(calls[3].Container, calls[1].Result);
  ASSERT_EQ(d.Panel->GetChildrenCount(), 1);
  EXPECT_EQ(d.Panel->GetChild(0), calls[0].Result);
  auto* group = dynamic_cast<Fmx::TFmxObject*>(calls[1].Result);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildrenCount(), 2);
  EXPECT_EQ(dynamic_cast<TKxSVGPath*>(calls[3].Result)->GetSVGID(), u"c2");
  EXPECT_NE(d.Form->FindComponent(u"KxSVGPath2"), nullptr);
  EXPECT_EQ(d.Panel->GetSVGDocument(), nullptr);
  EXPECT_TRUE(SentinelRestored());
  // No class groups in the FMX library.
  EXPECT_EQ(Registrations().GetItems().size(), logged);

  // A change of the document no longer replaces them.
  d.Doc->GetLines()->SetText(TwoCircles);
  EXPECT_EQ(d.Panel->GetChild(0), calls[0].Result);
  EXPECT_NE(d.Form->FindComponent(u"KxSVGPath2"), nullptr);
  EXPECT_EQ(Designer.GetModifiedCount(), 0);
}

TEST_F(FmxDesignTest, CreateControlsRetriesOnceAndStopsOnEveryErrorWithTheConstructorRestored) {
  Register();
  using TIde = TIdeState;
  struct Case {
    const char* name;
    int failures;
    bool foreignPanel;  // Panel1 is not a component of the form
    TIde ide;
    const char* error;  // null: no exception
    std::size_t calls;
  };
  const Case cases[] = {
      {"one failure: registered again and retried", 1, false, TIde::FormEditor, nullptr, 5},
      {"two failures", 2, false, TIde::FormEditor, "Unable to create component: TKxSVGLayout", 2},
      {"an unknown parent", 0, true, TIde::FormEditor, "Unable to find component: Panel1", 0},
      {"no form editor", 0, false, TIde::NoFormEditor, nullptr, 0},
      {"no current module", 0, false, TIde::NoModule, nullptr, 0},
      {"no IDE services", 0, false, TIde::NoServices, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDesignedForm d;
    InstallSentinel();
    d.Fake->SetFailCount(c.failures);
    // The retry registers the classes anew: take them out of the framework's
    // registry first (the retry of every case with a failure puts them back).
    if (c.failures > 0)
      for (System::TComponentClass cls : RetryClasses()) Fmx::UnRegisterFmxClasses({cls});
    TKxSVGPanel* panel = d.Panel;
    System::TObjectPtr<TKxSVGPanel> foreign;
    if (c.foreignPanel) {
      foreign = d.NewForeignPanel();
      panel = foreign.get();
    }
    SetIdeState(c.ide);
    const std::size_t messages = DesignUI().GetMessages().size();
    System::TObjectPtr<TComponentEditor> editor = EditorFor(panel, &Designer);
    ExecuteVerbExpecting(editor.get(), 1, c.error);
    // A generation that ended in an error leaves the panel its document.
    if (c.error) {
      EXPECT_EQ(panel->GetSVGDocument(), d.Doc);
    }
    EXPECT_EQ(d.Fake->GetCreateCalls().size(), c.calls);
    EXPECT_TRUE(SentinelRestored());
    if (c.failures > 0) {
      for (System::TComponentClass cls : RetryClasses())
        EXPECT_EQ(Fmx::GetFmxClass(cls->ClassName()), cls) << System::StringToUTF8(cls->ClassName());
    }
    if (c.ide != TIde::FormEditor) {
      // Stopped with a message before anything was generated.
      ASSERT_EQ(DesignUI().GetMessages().size(), messages + 1);
      EXPECT_EQ(panel->GetSVGDocument(), d.Doc);
      EXPECT_EQ(GSentinelCalls, 1);  // only SentinelRestored's own call
    } else {
      EXPECT_EQ(DesignUI().GetMessages().size(), messages);
    }
    if (!c.error && c.ide == TIde::FormEditor) {
      EXPECT_EQ(panel->GetSVGDocument(), nullptr);
    }
  }
}

// The retry registers the framework's classes where the form editor looks
// for them.
TEST_F(FmxDesignTest, CreateControlsRetriesWithTheClassesWhereTheFormEditorFindsThem) {
  Register();
  TDesignedForm d;
  for (System::TComponentClass cls : RetryClasses()) {
    Fmx::UnRegisterFmxClasses({cls});
    System::UnRegisterClass(cls);
  }
  System::TObjectPtr<TComponentEditor> editor = EditorFor(d.Panel, &Designer);
  editor->ExecuteVerb(1);
  EXPECT_EQ(d.CreatedTypes(),
            (std::vector<String>{u"TKxSVGLayout", u"TKxSVGLayout", u"TKxSVGLayout", u"TKxSVGPath", u"TKxSVGPath"}));
  EXPECT_EQ(d.Panel->GetSVGDocument(), nullptr);
  for (System::TComponentClass cls : RetryClasses())
    EXPECT_EQ(Fmx::GetFmxClass(cls->ClassName()), cls) << System::StringToUTF8(cls->ClassName());
  // As the library registers them when it loads.
  InitializeFmxKxSVGCtrls();
}

TEST_F(FmxDesignTest, AFailedCreationLeavesTheFormAsItWas) {
  Register();
  ExpectAFailedCreationLeavesTheFormAsItWas<TDesignedForm>(
      Designer, [](TKxSVGPanel* Panel) { return Panel->GetChildrenCount(); });
}

TEST_F(FmxDesignTest, CreateControlWithoutParentOnlyTellsTheUser) {
  ExpectCreateControlWithoutParentOnlyTellsTheUser<TFMXSVGCreateControlsEditor, TKxSVGPanel, TKxSVGImage>(Designer);
}

// The designed components belong to the form, and sit in the panel's tree:
// the form, the panel, the generated controls and the component editor may
// go in any order.
TEST_F(FmxDesignTest, CreatedControlsOutliveOrFollowThePanelAndTheFormInAnyOrder) {
  Register();
  enum class TFirst { Form, Panel, Control, Editor };
  for (TFirst first : {TFirst::Form, TFirst::Panel, TFirst::Control, TFirst::Editor}) {
    SCOPED_TRACE(int(first));
    auto d = std::make_unique<TDesignedForm>();
    System::TObjectPtr<TComponentEditor> editor = EditorFor(d->Panel, &Designer);
    editor->ExecuteVerb(1);
    ASSERT_EQ(d->Fake->GetCreateCalls().size(), 4u);
    System::TComponent* path = d->Fake->GetCreateCalls()[2].Result;
    switch (first) {
      case TFirst::Form:
        d.reset();
        editor.reset();
        break;
      case TFirst::Panel:
        // The panel takes the controls inside it along.
        Free(d->Panel);
        EXPECT_EQ(d->Form->FindComponent(u"KxSVGPath1"), nullptr);
        EXPECT_EQ(d->Form->FindComponent(u"KxSVGLayout1"), nullptr);
        d.reset();
        break;
      case TFirst::Control:
        Free(path);
        EXPECT_EQ(d->Form->FindComponent(u"KxSVGPath1"), nullptr);
        EXPECT_NE(d->Form->FindComponent(u"KxSVGPath2"), nullptr);
        editor.reset();
        d.reset();
        break;
      case TFirst::Editor:
        editor.reset();
        EXPECT_NE(d->Form->FindComponent(u"KxSVGPath1"), nullptr);
        d.reset();
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Property editors

TEST_F(FmxDesignTest, TheFilenameEditorOpensAnSVGDialogAndKeepsTheValueOnCancel) {
  System::TObjectPtr<TKxFmxSVGDocument> doc(New<TKxFmxSVGDocument>(nullptr));
  ExpectFilenameDialog<TSVGFilenameProperty, Fmx::TOpenDialog, Fmx::TOpenOption>(
      doc.get(), Designer, Fmx::Application(), DataFile("star.svg"));
}

TEST_F(FmxDesignTest, TheRootIdEditorOffersTheIdsOfGraphicElements) {
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  TKxFmxSVGDocument* doc = New<TKxFmxSVGDocument>(form.get());
  TKxSVGImage* image = New<TKxSVGImage>(form.get());
  image->SetSVGDocument(doc);
  TKxSVGPanel* panel = New<TKxSVGPanel>(form.get());
  panel->SetSVGDocument(doc);
  TKxSVGImage* bare = New<TKxSVGImage>(form.get());      // no document attached
  TKxSVGLayout* layout = New<TKxSVGLayout>(form.get());  // no such property

  auto values = [&](System::TPersistent* component) {
    TFMXSVGRootIDProperty editor(&Designer, {component}, u"SVGRootID");
    std::vector<String> list;
    editor.GetValues([&](const String& s) { list.push_back(s); });
    std::sort(list.begin(), list.end());  // as the IDE does (paSortList)
    return list;
  };
  struct Case {
    const char16_t* svg;
    std::vector<String> ids;
  };
  const Case cases[] = {
      // Elements without ids.
      {u"<svg xmlns='http://www.w3.org/2000/svg'><g><rect width='1' height='1'/></g></svg>", {}},
      // A group and metadata: the group only.
      {u"<svg xmlns='http://www.w3.org/2000/svg'><g id='a'/><metadata id='m'/></svg>", {u"a"}},
      // Definitions, clip paths, patterns, markers, symbols and unsupported
      // elements draw nothing when shown as the root.
      {NothingDrawnAsRoot, {u"a"}},
      // Gradients are not offered; nested graphic elements are.
      {u"<svg xmlns='http://www.w3.org/2000/svg'><defs><linearGradient id='lg'/><radialGradient id='rg'/></defs>"
       u"<g id='a'><rect id='r' width='1' height='1' fill='url(#lg)'/></g></svg>",
       {u"a", u"r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.svg));
    doc->GetLines()->SetText(c.svg);
    EXPECT_EQ(values(image), c.ids);
    EXPECT_EQ(values(panel), c.ids);
  }
  EXPECT_TRUE(values(bare).empty());
  EXPECT_TRUE(values(layout).empty());

  // The elements travel with their ids.
  TFMXSVGRootIDProperty editor(&Designer, {image}, u"SVGRootID");
  System::TObjectPtr<System::TStringList> list(New<System::TStringList>());
  editor.GetValueList(list.get());
  ASSERT_EQ(list->Count(), 2);
  for (int i = 0; i < list->Count(); ++i)
    EXPECT_EQ(dynamic_cast<TSVGElement*>(list->GetObjects(i))->GetID(), list->GetStrings(i));
  // No component at all: nothing.
  TFMXSVGRootIDProperty none(&Designer, {}, u"SVGRootID");
  list->Clear();
  none.GetValueList(list.get());
  EXPECT_EQ(list->Count(), 0);
  // The document component goes before the editor's user does.
  Free(doc);
  EXPECT_TRUE(values(image).empty());

  using A = TPropertyAttribute;
  EXPECT_EQ(editor.GetAttributes(),
            (TPropertyAttributes{A::paValueList, A::paMultiSelect, A::paSortList, A::paRevertable}));
}

// ---------------------------------------------------------------------------
// The image list editor's verb

String Square(const char16_t* Colour) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' fill='") +
         Colour + u"'/></svg>";
}

// What the list holds that the editor may change.
struct TListState {
  struct TItem {
    String Name;
    String Text;
    bool Proportional;
    bool operator==(const TItem&) const = default;
  };
  std::vector<TItem> Items;
  std::vector<std::vector<float>> DefaultSizes;  // scale, width, height
  int Sources;
  bool operator==(const TListState&) const = default;
};
TListState StateOf(TKxSVGImageList* List) {
  TListState state;
  for (int i = 0; i < List->GetItems()->Count(); ++i) {
    TSVGCollectionItem* item = List->GetItems()->GetItem(i);
    state.Items.push_back({item->GetName(), item->GetLines()->GetText(), item->GetProportional()});
  }
  for (int i = 0; i < List->GetDefaultSizes()->Count(); ++i) {
    TSVGSize* size = List->GetDefaultSizes()->GetItem(i);
    state.DefaultSizes.push_back({size->GetScale(), float(size->GetWidth()), float(size->GetHeight())});
  }
  state.Sources = List->GetSource()->Count();
  return state;
}

// Open on three items, add one from a file under a name of one's own, move
// one, change a default size, delete one, then close with OK or Cancel.
TEST_F(FmxDesignTest, TheImageListVerbHandsBackTheListOnlyOnOK) {
  Register();
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  form->SetName(u"Form1");
  TKxSVGImageList* list = New<TKxSVGImageList>(form.get());
  list->SetName(u"ImageList1");
  for (const char16_t* colour : {u"red", u"lime", u"blue"}) {
    TSVGCollectionItem* item = list->GetItems()->Add();
    item->SetName(colour);
    item->GetLines()->SetText(Square(colour));
  }
  const TListState original = StateOf(list);
  ASSERT_EQ(original.Items.size(), 3u);
  ASSERT_EQ(original.DefaultSizes, (std::vector<std::vector<float>>{{1, 32, 32}}));

  DesignUI().SetOnOpenDialog([](System::TObject*) { return std::optional<String>(DataFile("star.svg")); });
  DesignUI().SetOnInputQuery([](const String&, const String& Prompt, String& Value) {
    EXPECT_EQ(Prompt, u"Enter new source name");
    EXPECT_EQ(Value, u"star");
    Value = u"gold star";
    return true;
  });
  for (System::TModalResult close : {System::mrOk, System::mrCancel}) {
    SCOPED_TRACE(close == System::mrOk ? "OK" : "Cancel");
    TDesigner designer;
    TListState edited;
    TSVGImageListDlg* seen = nullptr;
    DesignUI().SetOnShowModal([&](System::TObject* shown) {
      auto* dialog = dynamic_cast<TSVGImageListDlg*>(shown);
      seen = dialog;
      if (!dialog) return System::mrCancel;
      EXPECT_EQ(dialog->GetOwner(), Fmx::Application());
      EXPECT_EQ(dialog->GetCaption(), u"Form1.ImageList1 SVG Image List");
      EXPECT_EQ(StateOf(dialog->SVGImageList1), StateOf(list));  // initialized with the list
      dialog->actAdd->Execute();                                 // red, lime, blue, gold star
      dialog->SetCurrent(0);
      dialog->actDown->Execute();  // lime, red, blue, gold star
      Fmx::TListBoxItem* row = dialog->lbDefaultScales->GetListItem(0);
      auto* width = row ? dynamic_cast<Fmx::TEdit*>(row->FindStyleResource(u"width")) : nullptr;
      EXPECT_NE(width, nullptr);
      if (width) width->SetText(u"40");  // the default size 40 x 32
      dialog->SetCurrent(2);
      dialog->actDelete->Execute();  // lime, red, gold star
      edited = StateOf(dialog->SVGImageList1);
      (close == System::mrOk ? dialog->actOK : dialog->actCancel)->Execute();
      return System::mrNone;  // the action's result
    });
    System::TObjectPtr<TComponentEditor> editor = EditorFor(list, &designer);
    editor->ExecuteVerb(0);
    ASSERT_NE(seen, nullptr);
    const std::vector<String> names = {u"lime", u"red", u"gold star"};
    ASSERT_EQ(edited.Items.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(edited.Items[i].Name, names[i]);
    EXPECT_EQ(edited.DefaultSizes, (std::vector<std::vector<float>>{{1, 40, 32}}));
    if (close == System::mrOk) {
      EXPECT_EQ(StateOf(list), edited);
      EXPECT_EQ(designer.GetModifiedCount(), 1);
    } else {
      EXPECT_EQ(StateOf(list), original);
      EXPECT_EQ(designer.GetModifiedCount(), 0);
    }
    // The dialog was freed.
    EXPECT_EQ(Fmx::Application()->GetComponentCount(), 0);
    // Back to the three items for the next round.
    TKxSVGImageList* copy = New<TKxSVGImageList>(nullptr);
    for (const TListState::TItem& i : original.Items) {
      TSVGCollectionItem* item = copy->GetItems()->Add();
      item->SetName(i.Name);
      item->GetLines()->SetText(i.Text);
    }
    list->Assign(copy);
    Free(copy);
    ASSERT_EQ(StateOf(list), original);
  }

  // Without a modal hook the dialog closes at once, as cancelled; a list
  // that the dialog cannot edit is left alone.
  TDesigner designer;
  DesignUI().SetOnShowModal(nullptr);
  System::TObjectPtr<TComponentEditor> editor = EditorFor(list, &designer);
  editor->ExecuteVerb(0);
  EXPECT_EQ(StateOf(list), original);
  EXPECT_EQ(designer.GetModifiedCount(), 0);
  TKxSVGImage* image = New<TKxSVGImage>(form.get());
  TFMXSVGImageListEditor other(image, &designer);
  other.ExecuteVerb(0);
  EXPECT_EQ(Fmx::Application()->GetComponentCount(), 0);
}

}  // namespace
