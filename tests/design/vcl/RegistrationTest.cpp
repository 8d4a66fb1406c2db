// Registration with the IDE, the component editors' verbs and help, the
// create-controls verb through the fake form editor, and the property
// editors.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "components/vcl/KxSVGCtrls.h"
#include "components/vcl/KxSVGImgList.h"
#include "design/vcl/KxSVGReg.h"
#include "platform/ide/DesignUI.h"
#include "platform/ide/ToolsAPI.h"
#include "platform/vcl/Vcl.Dialogs.h"
#include "platform/vcl/Vcl.Forms.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/design/DesignTestSupport.h"
#include "tests/design/vcl/VclDesignedForm.h"

namespace {

using namespace KxVcl;
using namespace DesignIntf;
using System::Free;
using System::New;
using System::String;
using System::TClass;
using namespace KxTest;

// Appends Name to KX_TEST_DATA followed by "/design/vcl/" and converts the UTF-8 result to a
// String, so DataFile("square.svg") names the square.svg file in that directory.
String DataFile(const char* Name) { return System::UTF8ToString(std::string(KX_TEST_DATA "/design/vcl/") + Name); }

// Adds nothing to TDesignFixture; the TEST_F cases below only need a fixture type of their own
// that carries its Designer and recorders.
class DesignTest : public TDesignFixture {};

// ---------------------------------------------------------------------------
// Registration

TEST_F(DesignTest, RegisterRecordsTheCallsInOrder) {
  // The expected list below is written in the order Register makes its calls, so reordering
  // registrations in Register changes what this test expects.
  Register();
  using K = TRegistrationKind;
  // The class handles are gathered first so that each expected row stays short.
  const TClass image = TKxSVGImage::StaticClass(), thread = TKxSVGThreadImage::StaticClass(),
               text = TKxSVGText::StaticClass(), path = TKxSVGPath::StaticClass(), panel = TKxSVGPanel::StaticClass(),
               layout = TKxSVGLayout::StaticClass(), list = TKxSVGImageList::StaticClass(),
               document = TKxSVGDocument::StaticClass(), screen = TKxSVGScreen::StaticClass(),
               control = Vcl::TControl::StaticClass();
  // The editor classes are checked by class identity, so replacing one editor class with another
  // fails the matching rows even if the verbs stay the same.
  const TClass help = TSVGGetHelpEditor::StaticClass(), listEditor = TSVGImageListEditor::StaticClass(),
               create = TSVGCreateControlsEditor::StaticClass(), file = TSVGFilenameProperty::StaticClass(),
               root = TSVGRootIDProperty::StaticClass();
  // Each row holds the kind, the component classes, a first class, a second class and the property
  // name. For rkGroupDescendentsWith, the first class is grouped with TControl, which is the
  // second class.
  ExpectRegistrations({
      {K::rkSplashBitmap, {}, nullptr, nullptr, nullptr},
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
      {K::rkComponents, {screen}, nullptr, nullptr, nullptr},
      {K::rkComponentEditor, {}, document, help, nullptr},
      {K::rkComponentEditor, {}, panel, create, nullptr},
      {K::rkComponentEditor, {}, layout, help, nullptr},
      {K::rkPropertyEditor, {}, document, file, u"Filename"},
      {K::rkPropertyEditor, {}, image, root, u"SVGRootID"},
      {K::rkPropertyEditor, {}, screen, root, u"SVGRootID"},
      {K::rkPropertyEditor, {}, panel, root, u"SVGRootID"},
      {K::rkStartClassGroup, {}, control, nullptr, nullptr},
      {K::rkActivateClassGroup, {}, control, nullptr, nullptr},
      {K::rkGroupDescendentsWith, {}, image, control, nullptr},
      {K::rkGroupDescendentsWith, {}, screen, control, nullptr},
      {K::rkGroupDescendentsWith, {}, panel, control, nullptr},
      {K::rkGroupDescendentsWith, {}, thread, control, nullptr},
      {K::rkGroupDescendentsWith, {}, layout, control, nullptr},
      {K::rkGroupDescendentsWith, {}, list, control, nullptr},
      {K::rkGroupDescendentsWith, {}, text, control, nullptr},
      {K::rkGroupDescendentsWith, {}, path, control, nullptr},
  });
  // Asserted rather than expected, because front() on an empty vector would be undefined.
  ASSERT_FALSE(Registrations().GetItems().empty());
  // The splash row is the first record, and the resource it names must be SVGSplashResource.
  EXPECT_EQ(Registrations().GetItems().front().ResourceName, SVGSplashResource);
  // The palette bitmaps are resources of the library.
  for (const char16_t* name : {u"TKXSVGDOCUMENT", u"TKXSVGIMAGE", u"TKXSVGPANEL", u"TKXSVGTHREADIMAGE"})
    EXPECT_TRUE(DesignUI().HasResource(name)) << System::StringToUTF8(name);
}

// ---------------------------------------------------------------------------
// Verbs and help

TEST_F(DesignTest, EditorsListTheirVerbsAndOpenTheHelpTopicOfTheClass) {
  // Register must run first, because the component editors that EditorFor and the verb checks look
  // up come from these registrations.
  Register();
  // The form owns every component made below with New, so freeing the form frees them all.
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  // Each case holds a component, its verbs in order, the index of the help verb and the help
  // topic, which is the unit name, an underscore and the class name. The image list puts its edit
  // verb first, so its help verb is at index 1.
  const std::vector<TVerbCase> cases = {
      {New<TKxSVGImage>(form.get()), {u"Help..."}, 0, u"KxSVGCtrls_TKxSVGImage"},
      {New<TKxSVGDocument>(form.get()), {u"Help..."}, 0, u"KxSVGCtrls_TKxSVGDocument"},
      {New<TKxSVGLayout>(form.get()), {u"Help..."}, 0, u"KxSVGCtrls_TKxSVGLayout"},
      {New<TKxSVGPanel>(form.get()), {u"Help...", u"Create SVG Controls..."}, 0, u"KxSVGCtrls_TKxSVGPanel"},
      {New<TKxSVGImageList>(form.get()), {u"&Edit SVG Image List...", u"Help..."}, 1, u"KxSVGImgList_TKxSVGImageList"},
  };
  // Designer comes from the fixture and is passed to every editor the helper creates.
  ExpectVerbsAndHelp(cases, Designer);

  // The image list editor moves its help verb only when asked for the count.
  ExpectHelpVerbMovesOnCount<TSVGImageListEditor>(New<TKxSVGImageList>(form.get()), Designer,
                                                  u"KxSVGImgList_TKxSVGImageList");
}

// ---------------------------------------------------------------------------
// Create controls

using TDesignedForm = TVclDesignedForm;

// The designed form provides Panel1, showing a document with a group of two circles, inside a fake
// form editor that records each creation.
TEST_F(DesignTest, CreateControlsMakesTheControlsThroughTheFormEditorAndDetachesThePanel) {
  Register();
  TDesignedForm d;
  // The sentinel is checked again through SentinelRestored at the end, so that the generation
  // leaves the state it replaces as it found it.
  InstallSentinel();
  // The panel's editor is TSVGCreateControlsEditor, and its verb 1 is the create-controls verb.
  System::TObjectPtr<TComponentEditor> editor = EditorFor(d.Panel, &Designer);
  ASSERT_EQ(editor->GetVerb(1), u"Create SVG Controls...");
  // Records the size before the verb runs, so that the class-group activation made by the verb can
  // be told apart from the activations Register made.
  const std::size_t logged = Registrations().GetItems().size();
  editor->ExecuteVerb(1);

  // One control per element in document order: the svg element gives a layout, the group gives a
  // layout, and its two circles each give a path.
  EXPECT_EQ(d.CreatedTypes(), (std::vector<String>{u"TKxSVGLayout", u"TKxSVGLayout", u"TKxSVGPath", u"TKxSVGPath"}));
  d.ExpectMadeOnTheForm();
  // The svg element's layout sits in the panel; the others beside their
  // parent's control, named by the form editor.
  EXPECT_EQ(d.Fake->GetCreateCalls()[0].Container, d.Panel);
  // The second creation's container is the first layout, named KxSVGLayout1 by the fake form
  // editor.
  EXPECT_EQ(d.Fake->GetCreateCalls()[1].Container->GetName(), u"KxSVGLayout1");
  EXPECT_NE(d.Form->FindComponent(u"KxSVGPath2"), nullptr);
  // The panel's document is detached once the controls exist.
  EXPECT_EQ(d.Panel->GetSVGDocument(), nullptr);
  EXPECT_TRUE(SentinelRestored());
  // The class group was activated for the verb.
  ASSERT_GT(Registrations().GetItems().size(), logged);
  EXPECT_EQ(Registrations().GetItems().back().Kind, TRegistrationKind::rkActivateClassGroup);

  // A change of the document no longer replaces them.
  d.Doc->GetLines()->SetText(TwoCircles);
  // Because the panel no longer shows the document, setting new text on the document leaves the
  // generated paths on the form.
  EXPECT_NE(d.Form->FindComponent(u"KxSVGPath2"), nullptr);
}

// failures is how many create calls the fake form editor refuses, and calls is how many create
// calls it should see. One failure gives 1 refused call plus 4 successful ones, which is 5. Two
// failures stop after the retry, which is 2 calls.
TEST_F(DesignTest, CreateControlsRetriesOnceAndStopsOnEveryErrorWithTheConstructorRestored) {
  Register();
  struct Case {
    const char* name;
    int failures;
    bool foreignPanel;  // Panel1 is not a component of the form
    TIdeState ide;
    const char* error;  // null: succeeds
    std::size_t calls;
  };
  // The last three IDE states leave error null, because the verb reports them through a DesignUI
  // message instead of raising.
  const Case cases[] = {
      {"one failure: registered again and retried", 1, false, TIdeState::FormEditor, nullptr, 5},
      {"two failures", 2, false, TIdeState::FormEditor, "Unable to create component: TKxSVGLayout", 2},
      {"an unknown parent", 0, true, TIdeState::FormEditor, "Unable to find component: Panel1", 0},
      {"no form editor", 0, false, TIdeState::NoFormEditor, nullptr, 0},
      {"no current module", 0, false, TIdeState::NoModule, nullptr, 0},
      {"no IDE services", 0, false, TIdeState::NoServices, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a fresh form and sentinel, so no state left by one case reaches the next.
    TDesignedForm d;
    InstallSentinel();
    // Counts apply to the first create calls, so 1 makes only the first try fail.
    d.Fake->SetFailCount(c.failures);
    TKxSVGPanel* panel = d.Panel;
    System::TObjectPtr<TKxSVGPanel> foreign;
    if (c.foreignPanel) {
      // The foreign panel is not owned by the form, so the form editor cannot find it by name and
      // no create call is made.
      foreign = d.NewForeignPanel();
      panel = foreign.get();
    }
    // The IDE state is set after the form is built, so the form's construction does not depend on
    // it.
    SetIdeState(c.ide);
    // Baseline for the message count, checked against the IDE state below.
    const std::size_t messages = DesignUI().GetMessages().size();
    System::TObjectPtr<TComponentEditor> editor = EditorFor(panel, &Designer);
    // A null error means the verb must complete without raising.
    ExecuteVerbExpecting(editor.get(), 1, c.error);
    // A generation that ended in an error leaves the panel its document.
    if (c.error) {
      EXPECT_EQ(panel->GetSVGDocument(), d.Doc);
    }
    EXPECT_EQ(d.Fake->GetCreateCalls().size(), c.calls);
    EXPECT_TRUE(SentinelRestored());
    if (c.ide != TIdeState::FormEditor) {
      // Stopped with a message before anything was generated.
      ASSERT_EQ(DesignUI().GetMessages().size(), messages + 1);
      EXPECT_EQ(panel->GetSVGDocument(), d.Doc);
      // In these states nothing reached the replaced constructor, so the only call counted is the
      // one SentinelRestored itself makes.
      EXPECT_EQ(GSentinelCalls, 1);  // only SentinelRestored's own call
    } else {
      // Form-editor runs report failures by raising, not through DesignUI messages.
      EXPECT_EQ(DesignUI().GetMessages().size(), messages);
    }
    if (c.foreignPanel) foreign.reset();
  }
}

TEST_F(DesignTest, AFailedCreationLeavesTheFormAsItWas) {
  Register();
  // The lambda gives the shared helper the panel's child count as the measure of the form's state
  // before and after a failed creation.
  ExpectAFailedCreationLeavesTheFormAsItWas<TDesignedForm>(Designer,
                                                           [](TKxSVGPanel* Panel) { return Panel->GetControlCount(); });
}

TEST_F(DesignTest, CreateControlWithoutParentOnlyTellsTheUser) {
  // Registration is not needed here, because the helper is handed the editor class directly along
  // with the panel and image types.
  ExpectCreateControlWithoutParentOnlyTellsTheUser<TSVGCreateControlsEditor, TKxSVGPanel, TKxSVGImage>(Designer);
}

// ---------------------------------------------------------------------------
// Property editors

TEST_F(DesignTest, TheFilenameEditorOpensAnSVGDialogAndKeepsTheValueOnCancel) {
  // The document has no owner, so the TObjectPtr is what frees it.
  System::TObjectPtr<TKxSVGDocument> doc(New<TKxSVGDocument>(nullptr));
  // square.svg is the file the helper works with when it drives the open dialog of
  // TSVGFilenameProperty through the application.
  ExpectFilenameDialog<TSVGFilenameProperty, Vcl::TOpenDialog, Vcl::TOpenOption>(
      doc.get(), Designer, Vcl::Application(), DataFile("square.svg"));
}

TEST_F(DesignTest, TheRootIdEditorOffersTheDocumentsIdsOfGraphicElements) {
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  TKxSVGDocument* doc = New<TKxSVGDocument>(form.get());
  // The metadata element carries an id but is not a graphic element, so only "a" is offered.
  doc->GetLines()->SetText(u"<svg xmlns='http://www.w3.org/2000/svg'><g id='a'/><metadata id='m'/></svg>");
  TKxSVGImage* image = New<TKxSVGImage>(form.get());
  image->SetSVGDocument(doc);
  // Without a document the editor has no ids to list.
  TKxSVGImage* bare = New<TKxSVGImage>(form.get());      // no document attached
  // TKxSVGLayout has no SVGRootID property, and its list is expected empty.
  TKxSVGLayout* layout = New<TKxSVGLayout>(form.get());  // no such property

  // Each call builds a fresh editor for a single component, so every list reflects the document's
  // current text.
  auto values = [&](System::TPersistent* component) {
    // A fresh editor per call keeps each list tied to the text the document holds at that moment.
    TSVGRootIDProperty editor(&Designer, {component}, u"SVGRootID");
    std::vector<String> list;
    // GetValues reports each id through the callback, in an order the test does not rely on.
    editor.GetValues([&](const String& s) { list.push_back(s); });
    return list;
  };
  EXPECT_EQ(values(image), std::vector<String>{u"a"});
  EXPECT_TRUE(values(bare).empty());
  EXPECT_TRUE(values(layout).empty());
  // Nested elements too (the IDE sorts the drop-down).
  doc->GetLines()->SetText(
      u"<svg xmlns='http://www.w3.org/2000/svg'><g id='a'><rect id='r' width='1' height='1'/></g></svg>");
  // Sorted first, because the editor's order is not fixed and the IDE sorts the drop-down itself.
  std::vector<String> nested = values(image);
  std::sort(nested.begin(), nested.end());
  EXPECT_EQ(nested, (std::vector<String>{u"a", u"r"}));

  // Automatic ids (which the document does not save) and the ids of
  // gradients and their stops name no root.
  doc->GetLines()->SetText(
      u"<svg xmlns='http://www.w3.org/2000/svg'><defs><linearGradient id='lg'><stop id='s0' offset='0'/>"
      u"</linearGradient></defs><rect width='1' height='1'/><g id='a'/></svg>");
  // The rect has no id of its own, and lg and s0 belong to a gradient and its stop, so "a" is the
  // only id left.
  EXPECT_EQ(values(image), std::vector<String>{u"a"});

  // Nor do the elements that draw nothing when shown as the root:
  // definitions, clip paths, patterns, markers, symbols and unsupported
  // elements.
  doc->GetLines()->SetText(NothingDrawnAsRoot);
  // NothingDrawnAsRoot comes from the support header. Of its elements, only "a" qualifies.
  EXPECT_EQ(values(image), std::vector<String>{u"a"});

  // The elements travel with their ids.
  TSVGRootIDProperty editor(&Designer, {image}, u"SVGRootID");
  System::TObjectPtr<System::TStringList> list(New<System::TStringList>());
  // Each object must be the TSVGElement whose ID matches the string at the same index.
  editor.GetValueList(list.get());
  for (int i = 0; i < list->Count(); ++i)
    EXPECT_EQ(dynamic_cast<TSVGElement*>(list->GetObjects(i))->GetID(), list->GetStrings(i));
  // No component at all: nothing.
  TSVGRootIDProperty none(&Designer, {}, u"SVGRootID");
  // An editor for no components must still accept the call.
  none.GetValueList(list.get());

  using A = TPropertyAttribute;
  // paSortList is why the editor's own order does not matter. paMultiSelect lets several
  // components share the property.
  EXPECT_EQ(editor.GetAttributes(),
            (TPropertyAttributes{A::paValueList, A::paMultiSelect, A::paSortList, A::paRevertable}));
}

}  // namespace
