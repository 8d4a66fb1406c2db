// What the design-time tests of both builds share: the fixture that gives
// back the IDE's process-wide hooks, a designed form behind the fake form
// editor of the IDE's current module, a control constructor the
// create-controls verb must restore, and the checks of the verbs, the help
// topics, the file name dialog and the create-controls errors. The build's
// own types come in as template arguments.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "common/KxVclCommon/KxVclHelperFunctions.h"
#include "platform/ide/DesignIntf.h"
#include "platform/ide/DesignUI.h"
#include "platform/ide/ToolsAPI.h"
#include "platform/rtl/System.Classes.Groups.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/win/Winapi.Windows.h"
#include "svg/core/KxSVG/Element.h"

// A program may test both builds: what follows is each build's own.
#define KX_DESIGN_TEST_JOIN2(A, B) A##B
#define KX_DESIGN_TEST_JOIN(A, B) KX_DESIGN_TEST_JOIN2(A, B)
#define KX_DESIGN_TEST_NAMESPACE KX_DESIGN_TEST_JOIN(KX_SVG_NAMESPACE, Design)

namespace KxTest {
inline namespace KX_DESIGN_TEST_NAMESPACE {

using namespace ::KX_SVG_NAMESPACE;

// A group of two circles.
inline constexpr char16_t TwoCircles[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    u"<g id='g'><circle id='c1' cx='20' cy='20' r='10'/><circle id='c2' cx='60' cy='50' r='20'/></g></svg>";

// A group "a" beside elements with ids that draw nothing when shown as the
// root.
inline constexpr char16_t NothingDrawnAsRoot[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><defs id='d'/>"
    u"<clipPath id='cp'><rect width='1' height='1'/></clipPath><pattern id='p' width='1' height='1'/>"
    u"<marker id='mk'/><symbol id='sy'><rect width='1' height='1'/></symbol><filter id='f'/>"
    u"<g id='a'/></svg>";

// The IDE's hooks are process-wide: each test sets what it needs and lets
// go of it, and the registration log starts empty.
class TDesignFixture : public ::testing::Test {
protected:
  void SetUp() override { DesignIntf::Registrations().Clear(); }
  void TearDown() override {
    DesignIntf::DesignUI().SetOnShowModal(nullptr);
    DesignIntf::DesignUI().SetOnOpenDialog(nullptr);
    DesignIntf::DesignUI().SetOnShowMessage(nullptr);
    DesignIntf::DesignUI().SetOnInputQuery(nullptr);
    DesignIntf::BorlandIDEServices = nullptr;
    TSVGElement::ControlConstructor() = nullptr;
    DesignIntf::Registrations().Clear();
    System::ActivateClassGroup(nullptr);
  }
  DesignIntf::TDesigner Designer;
};

// A designed form (TForm, of the file FormFile) with a panel named Panel1
// showing a document with a group of two circles, and the IDE whose current
// module has a source editor and the form's editor. Place puts what the
// form editor makes where the build's controls go.
template <class TForm, class TDocument, class TPanel>
struct TDesignedFormOf {
  TForm* Form = System::New<TForm>(nullptr);
  TDocument* Doc = System::New<TDocument>(Form);
  TPanel* Panel = System::New<TPanel>(Form);
  DesignIntf::TFakeFormEditor* Fake;
  DesignIntf::TIntfPtr<DesignIntf::IOTAFormEditor> Editor;

  TDesignedFormOf(const System::String& FormFile, DesignIntf::TFakeFormEditor::TPlaceEvent Place)
      : Fake(System::New<DesignIntf::TFakeFormEditor>(Form, FormFile)), Editor(Fake) {
    using namespace DesignIntf;
    Panel->SetName(u"Panel1");
    Panel->SetParent(Form);
    Doc->GetLines()->SetText(TwoCircles);
    Panel->SetSVGDocument(Doc);
    Fake->SetOnPlace(std::move(Place));
    TIntfPtr<IOTAEditor> source = NewSourceEditor(u"Unit1.pas");
    BorlandIDEServices = TIntfPtr<IInterface>(NewModuleServices(NewModule({source, TIntfPtr<IOTAEditor>(Editor)})));
  }
  ~TDesignedFormOf() {
    DesignIntf::BorlandIDEServices = nullptr;
    Editor = nullptr;
    System::Free(Form);
  }
  TDesignedFormOf(const TDesignedFormOf&) = delete;
  TDesignedFormOf& operator=(const TDesignedFormOf&) = delete;

  // A panel outside the form that takes Panel1's name and shows the form's
  // document; the form's own panel gives the name up.
  System::TObjectPtr<TPanel> NewForeignPanel() {
    System::TObjectPtr<TPanel> foreign(System::New<TPanel>(nullptr));
    Panel->SetName(u"");
    foreign->SetName(u"Panel1");
    foreign->SetSVGDocument(Doc);
    return foreign;
  }

  std::vector<System::String> CreatedTypes() const {
    std::vector<System::String> types;
    for (const DesignIntf::TCreateComponentCall& call : Fake->GetCreateCalls()) types.push_back(call.TypeName);
    return types;
  }
  // Every component the form editor made is of the default place and size
  // and belongs to the form.
  void ExpectMadeOnTheForm() const {
    for (const DesignIntf::TCreateComponentCall& call : Fake->GetCreateCalls()) {
      EXPECT_EQ(call.X + call.Y, 0);
      EXPECT_EQ(call.W, 10);
      EXPECT_EQ(call.H, 10);
      ASSERT_NE(call.Result, nullptr);
      EXPECT_EQ(call.Result->GetOwner(), Form);
    }
  }
};

// One call the registration log must hold.
struct TExpectedRegistration {
  DesignIntf::TRegistrationKind Kind;
  std::vector<System::TClass> Classes;  // rkComponents
  System::TClass Component;             // editors and class groups
  System::TClass Editor;                // component or property editor; the group of rkGroupDescendentsWith
  const char16_t* Property;             // property editors
};

// The registration log holds Expected, in that order: components on the
// palette page "SVG", editors of string properties, a splash bitmap that is
// a resource of the library and has a caption.
inline void ExpectRegistrations(const std::vector<TExpectedRegistration>& Expected) {
  using K = DesignIntf::TRegistrationKind;
  const std::vector<DesignIntf::TRegistration>& log = DesignIntf::Registrations().GetItems();
  ASSERT_EQ(log.size(), Expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    const DesignIntf::TRegistration& r = log[i];
    const TExpectedRegistration& e = Expected[i];
    ASSERT_EQ(r.Kind, e.Kind) << i;
    switch (e.Kind) {
      case K::rkSplashBitmap:
        EXPECT_TRUE(DesignIntf::DesignUI().HasResource(r.ResourceName)) << i;
        EXPECT_FALSE(r.Caption.empty()) << i;
        break;
      case K::rkComponents:
        EXPECT_EQ(r.Page, u"SVG") << i;
        EXPECT_EQ(r.Classes, e.Classes) << i;
        break;
      case K::rkComponentEditor:
        EXPECT_EQ(r.ComponentClass, e.Component) << i;
        EXPECT_EQ(System::TClass(r.ComponentEditor), e.Editor) << i;
        break;
      case K::rkPropertyEditor:
        EXPECT_EQ(r.PropertyType, System::TTypeKind::tkString) << i;
        EXPECT_EQ(r.ComponentClass, e.Component) << i;
        EXPECT_EQ(r.PropertyName, e.Property) << i;
        EXPECT_EQ(System::TClass(r.PropertyEditor), e.Editor) << i;
        break;
      case K::rkGroupDescendentsWith:
        EXPECT_EQ(r.ComponentClass, e.Component) << i;
        EXPECT_EQ(r.GroupClass, e.Editor) << i;
        break;
      default:
        EXPECT_EQ(r.ComponentClass, e.Component) << i;
    }
  }
}

// What the IDE offers the create-controls verb: the designed form's editor
// (as TDesignedFormOf sets it up), a current module without a form editor,
// no current module, or no services at all.
enum class TIdeState { FormEditor, NoFormEditor, NoModule, NoServices };
inline void SetIdeState(TIdeState State) {
  using namespace DesignIntf;
  switch (State) {
    case TIdeState::NoFormEditor:
      BorlandIDEServices = TIntfPtr<IInterface>(NewModuleServices(NewModule({NewSourceEditor(u"Unit1.pas")})));
      break;
    case TIdeState::NoModule:
      BorlandIDEServices = TIntfPtr<IInterface>(NewModuleServices(nullptr));
      break;
    case TIdeState::NoServices:
      BorlandIDEServices = nullptr;
      break;
    case TIdeState::FormEditor:
      break;
  }
}

// A control constructor the create-controls verb must give back.
inline int GSentinelCalls = 0;
inline void InstallSentinel() {
  GSentinelCalls = 0;
  TSVGElement::ControlConstructor() = [](const TSVGElement*, TSVGControl*, TSVGControl*& Result) {
    ++GSentinelCalls;
    Result = nullptr;
  };
}
inline bool SentinelRestored() {
  const int before = GSentinelCalls;
  TSVGControl* result = nullptr;
  if (TSVGElement::ControlConstructor()) TSVGElement::ControlConstructor()(nullptr, nullptr, result);
  return GSentinelCalls == before + 1;
}

// Runs Verb of Editor: with Error, the exception of that message is
// expected; without, none.
inline void ExecuteVerbExpecting(DesignIntf::TComponentEditor* Editor, int Verb, const char* Error) {
  if (!Error) {
    Editor->ExecuteVerb(Verb);
    return;
  }
  try {
    Editor->ExecuteVerb(Verb);
    ADD_FAILURE() << "no exception";
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(), Error);
  }
}

// A component, the verbs of its registered editor, the index of its help
// verb once the IDE has asked for the count, and its help topic.
struct TVerbCase {
  System::TComponent* Component;
  std::vector<System::String> Verbs;
  int HelpVerb;
  const char16_t* Topic;
};

// Each case's editor lists its verbs, offers no verb past them, opens its
// topic of the library's help file and does nothing for an index that is
// no verb; none of it changes the design.
inline void ExpectVerbsAndHelp(const std::vector<TVerbCase>& Cases, DesignIntf::TDesigner& Designer) {
  for (const TVerbCase& c : Cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Topic));
    System::TObjectPtr<DesignIntf::TComponentEditor> editor = DesignIntf::EditorFor(c.Component, &Designer);
    std::vector<System::String> verbs;
    for (int i = 0, n = editor->GetVerbCount(); i < n; ++i) verbs.push_back(editor->GetVerb(i));
    EXPECT_EQ(verbs, c.Verbs);
    EXPECT_EQ(editor->GetVerb(5), u"");
    Kx::DisplayHelpWindow(u"", u"", u"", u"none", 0);
    editor->ExecuteVerb(c.HelpVerb);
    const Kx::TKxHelpRequest& help = Kx::LastHelpRequest();
    EXPECT_EQ(help.Topic, c.Topic);
    EXPECT_EQ(help.RegistryKey, u"\\Software\\Quorvane");
    EXPECT_EQ(help.HelpFile, u"\\help\\KxSVG.chm");
    EXPECT_EQ(help.ValueName, u"InstallDir");
    EXPECT_EQ(help.RootKey, Winapi::HKEY_CURRENT_USER);
    Kx::DisplayHelpWindow(u"", u"", u"", u"none", 0);
    editor->ExecuteVerb(5);
    EXPECT_EQ(Kx::LastHelpRequest().Topic, u"none");
  }
  EXPECT_EQ(Designer.GetModifiedCount(), 0);
}

// The image list editor (TListEditor) of List moves its help verb to 1 only
// when the IDE asks for the count; before, verb 1 opens no help.
template <class TListEditor>
void ExpectHelpVerbMovesOnCount(System::TComponent* List, DesignIntf::TDesigner& Designer, const char16_t* Topic) {
  System::TObjectPtr<DesignIntf::TComponentEditor> editor = DesignIntf::EditorFor(List, &Designer);
  auto* listEditor = dynamic_cast<TListEditor*>(editor.get());
  ASSERT_NE(listEditor, nullptr);
  EXPECT_EQ(listEditor->GetHelpVerb(), 0);
  Kx::DisplayHelpWindow(u"", u"", u"", u"none", 0);
  listEditor->ExecuteVerb(1);
  EXPECT_EQ(Kx::LastHelpRequest().Topic, u"none");
  listEditor->GetVerbCount();
  EXPECT_EQ(listEditor->GetHelpVerb(), 1);
  listEditor->ExecuteVerb(1);
  EXPECT_EQ(Kx::LastHelpRequest().Topic, Topic);
}

// The create-controls editor (TEditor) on a panel: asked for a control
// without a parent it makes none and tells the user; on another component
// the verb does nothing.
template <class TEditor, class TPanel, class TImage>
void ExpectCreateControlWithoutParentOnlyTellsTheUser(DesignIntf::TDesigner& Designer) {
  TPanel* panel = System::New<TPanel>(nullptr);
  TEditor editor(panel, &Designer);
  System::TObjectPtr<TSVGDocument> doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(TwoCircles);
  const std::size_t messages = DesignIntf::DesignUI().GetMessages().size();
  TSVGControl* result = panel;
  editor.CreateControl(doc.get(), nullptr, result);
  EXPECT_EQ(result, nullptr);
  ASSERT_EQ(DesignIntf::DesignUI().GetMessages().size(), messages + 1);
  EXPECT_EQ(DesignIntf::DesignUI().GetMessages().back(), u"Parent is nil");
  TImage* image = System::New<TImage>(nullptr);
  TEditor other(image, &Designer);
  other.ExecuteVerb(1);
  EXPECT_EQ(DesignIntf::DesignUI().GetMessages().size(), messages + 1);
  System::Free(image);
  System::Free(panel);
}

// The file name editor (TEditor) of Doc's "Filename" opens an open dialog
// (TOpenDialog, owned by DialogOwner) for SVG files that must exist,
// starting on the current value; a cancel keeps the value, a chosen File
// (an SVG file) replaces it and loads it; every dialog is freed again.
template <class TEditor, class TOpenDialog, class TOpenOption, class TDocument>
void ExpectFilenameDialog(TDocument* Doc, DesignIntf::TDesigner& Designer, System::TComponent* DialogOwner,
                          const System::String& File) {
  using namespace DesignIntf;
  TEditor editor(&Designer, {Doc}, u"Filename");
  EXPECT_EQ(editor.GetAttributes(),
            (TPropertyAttributes{TPropertyAttribute::paDialog, TPropertyAttribute::paRevertable}));

  std::optional<System::String> pick;
  TOpenDialog* seen = nullptr;
  System::String seenName;
  DesignUI().SetOnOpenDialog([&](System::TObject* dialog) {
    seen = dynamic_cast<TOpenDialog*>(dialog);
    if (seen) {
      EXPECT_EQ(seen->GetOwner(), DialogOwner);
      EXPECT_EQ(seen->GetFilter(), u"All Files (*.*)|*.*|SVG Files (*.svg)|*.svg");
      EXPECT_EQ(seen->GetFilterIndex(), 2);
      EXPECT_EQ(seen->GetOptions(),
                (decltype(seen->GetOptions()){TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing,
                                              TOpenOption::ofShowHelp, TOpenOption::ofPathMustExist,
                                              TOpenOption::ofFileMustExist}));
      seenName = seen->GetFileName();
    }
    return pick;
  });
  editor.Edit();  // cancelled
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(Doc->GetFilename(), u"");
  EXPECT_EQ(Designer.GetModifiedCount(), 0);

  pick = File;
  editor.Edit();
  EXPECT_EQ(Doc->GetFilename(), File);
  EXPECT_EQ(editor.GetValue(), File);
  EXPECT_NE(Doc->GetSVG()->GetAllItems()->ToArray().size(), 0u);
  EXPECT_EQ(Designer.GetModifiedCount(), 1);
  // The dialog starts on the current value, and a cancel keeps it.
  pick.reset();
  editor.Edit();
  EXPECT_EQ(seenName, File);
  EXPECT_EQ(Doc->GetFilename(), File);
  EXPECT_EQ(Designer.GetModifiedCount(), 1);
  // Every dialog was freed again.
  EXPECT_EQ(DialogOwner->GetComponentCount(), 0);
}

// The create-controls verb whose third control cannot be placed on the
// designed form (TDesignedForm): the error goes on, and the form is left as
// it was: the components made before leave it again, and the panel keeps
// its document and shows it (ShownControls counts what it shows). The verb
// then runs as if nothing had happened.
template <class TDesignedForm, class TCount>
void ExpectAFailedCreationLeavesTheFormAsItWas(DesignIntf::TDesigner& Designer, TCount ShownControls) {
  TDesignedForm d;
  const int components = d.Form->GetComponentCount();
  const int shown = ShownControls(d.Panel);
  ASSERT_GT(shown, 0);
  int placed = 0;
  d.Fake->SetOnPlace([&](System::TComponent* c, System::TComponent* container, int x, int y, int w, int h) {
    if (++placed == 3) throw System::Exception(u"No room");
    TDesignedForm::Place(c, container, x, y, w, h);
  });
  System::TObjectPtr<DesignIntf::TComponentEditor> editor = DesignIntf::EditorFor(d.Panel, &Designer);
  ExecuteVerbExpecting(editor.get(), 1, "No room");
  EXPECT_EQ(d.Fake->GetCreateCalls().size(), 3u);
  EXPECT_EQ(d.Form->GetComponentCount(), components);
  EXPECT_EQ(d.Panel->GetSVGDocument(), d.Doc);
  EXPECT_EQ(ShownControls(d.Panel), shown);
  EXPECT_FALSE(TSVGElement::ControlConstructor());

  d.Fake->SetOnPlace(TDesignedForm::Place);
  editor->ExecuteVerb(1);
  EXPECT_EQ(d.Form->GetComponentCount(), components + 4);
  EXPECT_EQ(d.Panel->GetSVGDocument(), nullptr);
  // Once more on the panel without its document: the components made stay.
  editor->ExecuteVerb(1);
  EXPECT_EQ(d.Form->GetComponentCount(), components + 4);
  EXPECT_EQ(d.Fake->GetCreateCalls().size(), 7u);
}

// With both builds in one process, whichever took the class names they
// share (LoadBuilds registers both builds' controls, the FMX build's first
// or last), the create-controls verb that Register registers makes the
// build's own controls (TControl) only: for the group of two circles, two
// layouts (TLayout) and two paths (TPath).
template <class TDesignedForm, class TControl, class TLayout, class TPath>
void ExpectTheBuildsOwnControlsBesideTheOther(DesignIntf::TDesigner& Designer, void (*LoadBuilds)(bool FmxFirst),
                                              void (*Register)()) {
  for (bool fmxFirst : {true, false}) {
    SCOPED_TRACE(fmxFirst ? "FMX first" : "VCL first");
    LoadBuilds(fmxFirst);
    DesignIntf::Registrations().Clear();
    Register();
    TDesignedForm d;
    System::TObjectPtr<DesignIntf::TComponentEditor> editor = DesignIntf::EditorFor(d.Panel, &Designer);
    editor->ExecuteVerb(1);
    std::vector<System::TClass> made;
    for (const DesignIntf::TCreateComponentCall& call : d.Fake->GetCreateCalls())
      if (call.Result) made.push_back(call.Result->ClassType());
    EXPECT_EQ(made, (std::vector<System::TClass>{TLayout::StaticClass(), TLayout::StaticClass(), TPath::StaticClass(),
                                                 TPath::StaticClass()}));
    EXPECT_EQ(d.Panel->GetSVGDocument(), nullptr);
    // Nothing of the other framework joined the form.
    for (int i = 0; i < d.Form->GetComponentCount(); ++i) {
      System::TComponent* c = d.Form->GetComponent(i);
      EXPECT_TRUE(c == d.Doc || dynamic_cast<TControl*>(c)) << System::StringToUTF8(c->ClassName());
    }
  }
}

}  // namespace KX_DESIGN_TEST_NAMESPACE
}  // namespace KxTest
