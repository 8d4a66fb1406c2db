/*
 * Tests the design-time registration log and the component and property editors built from it.
 * Registrations() is shared state that the fixtures clear around each test. EditorClassFor and
 * EditorFor resolve editors against it. Property editors are created through their class
 * references over a selection of two gadgets, with a TDesigner that counts Modified calls so the
 * tests can see whether a change was reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ide/DesignIntf.h"
#include "tests/platform/ide/IdeTestComponents.h"

namespace {

using namespace DesignIntf;
using IdeTest::TGadget;
using IdeTest::TSmallGadget;
using System::TTypeKind;

// An editor with two verbs: 0 marks the designed form modified, 1 does
// nothing.
class TTouchEditor : public TDefaultEditor {
  KX_CLASS_REF(TTouchEditor, TDefaultEditor, TComponentEditorClassRef)
public:
  using TDefaultEditor::TDefaultEditor;
  int GetVerbCount() override { return 2; }
  // An index outside 0..1 yields an empty verb.
  String GetVerb(int Index) override { return Index == 0 ? u"Touch" : Index == 1 ? u"Nothing" : u""; }
  void ExecuteVerb(int Index) override {
    // Only verb 0 reports a change, which is the count the lifetime test checks.
    if (Index == 0) GetDesigner()->Modified();
  }
};

class TOtherEditor : public TDefaultEditor {
  KX_CLASS_REF(TOtherEditor, TDefaultEditor, TComponentEditorClassRef)
public:
  using TDefaultEditor::TDefaultEditor;
};

// A string property offering a fixed list.
class TChoiceProperty : public TStringProperty {
  KX_CLASS_REF(TChoiceProperty, TStringProperty, TPropertyEditorClassRef)
public:
  using TStringProperty::TStringProperty;
  TPropertyAttributes GetAttributes() override {
    // Adds paValueList to the inherited set, so the test expects multi-select, revertable and
    // value list together.
    return TStringProperty::GetAttributes() + TPropertyAttributes{TPropertyAttribute::paValueList};
  }
  void GetValues(const TGetStrProc& Proc) override {
    // The values are deliberately unsorted; the test expects GetValues to pass them on in this
    // order.
    for (const char16_t* v : {u"b.svg", u"a.svg"}) Proc(v);
  }
  // Both helpers expose GetObjectPropOf to the tests, reading an object-valued property of the
  // component at Index in the selection.
  System::TObject* LinesOf(int Index) const { return GetObjectPropOf(Index, u"Lines"); }
  System::TObject* ObjectOf(int Index, System::StringView Name) const { return GetObjectPropOf(Index, Name); }
};

class RegistrationTest : public ::testing::Test {
protected:
  // Registrations() outlives the test, so it is cleared on both sides to keep each test from
  // seeing another's entries.
  void SetUp() override { Registrations().Clear(); }
  void TearDown() override { Registrations().Clear(); }
};

// Seven calls of different kinds must appear as seven entries in call order, each keeping the
// arguments of its own kind.
TEST_F(RegistrationTest, KeepsEveryCallInOrderWithItsArguments) {
  SplashScreenServices()->AddPluginBitmap(u"Gadgets", u"SPLASH");
  RegisterComponents(u"Page", {TGadget::StaticClass(), TSmallGadget::StaticClass()});
  RegisterComponentEditor(TGadget::StaticClass(), TTouchEditor::StaticClass());
  RegisterPropertyEditor(TTypeKind::tkString, TGadget::StaticClass(), u"Filename", TChoiceProperty::StaticClass());
  StartClassGroup(System::TComponent::StaticClass());
  ActivateClassGroup(System::TComponent::StaticClass());
  GroupDescendentsWith(TGadget::StaticClass(), System::TComponent::StaticClass());

  const std::vector<TRegistration>& log = Registrations().GetItems();
  ASSERT_EQ(log.size(), 7u);
  using K = TRegistrationKind;
  const K kinds[] = {K::rkSplashBitmap,    K::rkComponents,         K::rkComponentEditor,     K::rkPropertyEditor,
                     K::rkStartClassGroup, K::rkActivateClassGroup, K::rkGroupDescendentsWith};
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].Kind, kinds[i]) << i;
  EXPECT_EQ(log[0].Caption, u"Gadgets");
  EXPECT_EQ(log[0].ResourceName, u"SPLASH");
  EXPECT_EQ(log[1].Page, u"Page");
  EXPECT_EQ(log[1].Classes, (std::vector<System::TClass>{TGadget::StaticClass(), TSmallGadget::StaticClass()}));
  EXPECT_EQ(log[2].ComponentClass, TGadget::StaticClass());
  EXPECT_EQ(log[2].ComponentEditor, TTouchEditor::StaticClass());
  EXPECT_EQ(log[3].PropertyType, TTypeKind::tkString);
  EXPECT_EQ(log[3].ComponentClass, TGadget::StaticClass());
  EXPECT_EQ(log[3].PropertyName, u"Filename");
  // The editor class is compared by name.
  EXPECT_EQ(log[3].PropertyEditor->ClassName(), u"TChoiceProperty");
  EXPECT_EQ(log[4].ComponentClass, System::TComponent::StaticClass());
  EXPECT_EQ(log[6].ComponentClass, TGadget::StaticClass());
  EXPECT_EQ(log[6].GroupClass, System::TComponent::StaticClass());
}

// Resolution rules traced case by case: no registration gives TDefaultEditor, a later registration
// for the same class wins, an ancestor's editor serves a descendant, the class's own registration
// beats a later ancestor one, and a descendant's editor never serves its parent.
TEST_F(RegistrationTest, EditorForPicksTheNearestClassAndTheLastRegistrationOfIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<System::TComponentClass, TComponentEditorClass>> registrations;
    System::TComponentClass component;
    TComponentEditorClass expected;
  };
  const TComponentEditorClass touch = TTouchEditor::StaticClass(), other = TOtherEditor::StaticClass();
  const Case cases[] = {
      {"none registered", {}, TGadget::StaticClass(), TDefaultEditor::StaticClass()},
      {"last of one class",
       {{TGadget::StaticClass(), touch}, {TGadget::StaticClass(), other}},
       TGadget::StaticClass(),
       other},
      {"ancestor's editor", {{TGadget::StaticClass(), touch}}, TSmallGadget::StaticClass(), touch},
      {"own class beats a later ancestor registration",
       {{TSmallGadget::StaticClass(), touch}, {TGadget::StaticClass(), other}},
       TSmallGadget::StaticClass(),
       touch},
      {"a descendant's editor does not serve the parent",
       {{TSmallGadget::StaticClass(), touch}},
       TGadget::StaticClass(),
       TDefaultEditor::StaticClass()},
  };
  for (const Case& c : cases) {
    // Registrations accumulate, so each case starts from an empty log.
    Registrations().Clear();
    for (const auto& [cls, editor] : c.registrations) RegisterComponentEditor(cls, editor);
    EXPECT_EQ(Registrations().EditorClassFor(c.component), c.expected) << c.name;
  }
}

TEST_F(RegistrationTest, EditorsCountModifiedAndOutliveOrPrecedeTheirComponent) {
  RegisterComponentEditor(TGadget::StaticClass(), TTouchEditor::StaticClass());
  TDesigner designer;
  TGadget* gadget = System::New<TGadget>(nullptr);
  // The TGadget registration above makes EditorFor return a TTouchEditor bound to this component
  // and designer.
  System::TObjectPtr<TComponentEditor> editor = EditorFor(gadget, &designer);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), u"TTouchEditor");
  EXPECT_EQ(editor->GetComponent(), gadget);
  EXPECT_EQ(editor->GetDesigner(), &designer);
  std::vector<String> verbs;
  for (int i = 0; i < editor->GetVerbCount(); ++i) verbs.push_back(editor->GetVerb(i));
  EXPECT_EQ(verbs, (std::vector<String>{u"Touch", u"Nothing"}));
  // Verb 1 does nothing, so the count stays 0; verb 0 twice brings it to 2.
  editor->ExecuteVerb(1);
  EXPECT_EQ(designer.GetModifiedCount(), 0);
  editor->ExecuteVerb(0);
  editor->ExecuteVerb(0);
  EXPECT_EQ(designer.GetModifiedCount(), 2);

  // The component goes first, then its editor.
  System::Free(gadget);
  editor.reset();

  // The editor goes first; the default editor has no verbs.
  TSmallGadget* small = System::New<TSmallGadget>(nullptr);
  // With the log cleared, EditorFor falls back to TDefaultEditor, which has no verbs and answers
  // an empty string for any index.
  Registrations().Clear();
  System::TObjectPtr<TComponentEditor> plain = EditorFor(small, &designer);
  EXPECT_EQ(plain->ClassName(), u"TDefaultEditor");
  EXPECT_EQ(plain->GetVerbCount(), 0);
  EXPECT_EQ(plain->GetVerb(0), u"");
  plain.reset();
  System::Free(small);

  // A null component is rejected with EArgumentException.
  EXPECT_THROW(EditorFor(nullptr, &designer), System::EArgumentException);
}

// A property editor over two gadgets, made through its class reference as
// the IDE makes it from a registration.
class PropertyEditorTest : public ::testing::Test {
protected:
  // Distinct file names show which component a read came from.
  void SetUp() override {
    First->SetFilename(u"first.svg");
    Second->SetFilename(u"second.svg");
  }
  // Creates the editor through the class reference with the fixture's designer, both gadgets as
  // the selection, and the property name as given.
  System::TObjectPtr<TPropertyEditor> Make(const String& PropName, TPropertyEditorClass Cls) {
    return System::TObjectPtr<TPropertyEditor>(
        Cls->Create(&Designer, TDesignerSelection{First.get(), Second.get()}, PropName));
  }
  TDesigner Designer;
  System::TObjectPtr<TGadget> First = System::NewOwned<TGadget>(nullptr);
  System::TObjectPtr<TGadget> Second = System::NewOwned<TGadget>(nullptr);
};

// GetValue reads only the first component. SetValue writes every selected component but reports
// one Modified. Indices 2 and -1 lie outside the two-item selection and raise EListError.
TEST_F(PropertyEditorTest, ReadsTheFirstComponentAndWritesAllOfThemOnce) {
  auto editor = Make(u"filename", TStringProperty::StaticClass());
  EXPECT_EQ(editor->PropCount(), 2);
  EXPECT_EQ(editor->GetComponent(1), Second.get());
  EXPECT_EQ(editor->GetName(), u"filename");
  EXPECT_EQ(editor->GetValue(), u"first.svg");
  editor->SetValue(u"both.svg");
  EXPECT_EQ(First->GetFilename(), u"both.svg");
  EXPECT_EQ(Second->GetFilename(), u"both.svg");
  EXPECT_EQ(Designer.GetModifiedCount(), 1);
  EXPECT_THROW(editor->GetComponent(2), System::EListError);
  EXPECT_THROW(editor->GetComponent(-1), System::EListError);
}

// Missing is no property, Count is an integer, Lines is an object and Title has no setter. So only
// Title can be read, giving "Gadget", and every write raises without touching a gadget or the
// designer.
TEST_F(PropertyEditorTest, PropertiesThatAreNotWritableStringsRaiseAndChangeNothing) {
  struct Case {
    const char16_t* prop;
    bool readable;
  };
  const Case cases[] = {{u"Missing", false}, {u"Count", false}, {u"Lines", false}, {u"Title", true}};
  for (const Case& c : cases) {
    auto editor = Make(c.prop, TStringProperty::StaticClass());
    if (c.readable)
      EXPECT_EQ(editor->GetValue(), u"Gadget");
    else
      EXPECT_THROW(editor->GetValue(), EPropertyError);
    EXPECT_THROW(editor->SetValue(u"x"), EPropertyError);
  }
  EXPECT_EQ(First->GetFilename(), u"first.svg");
  EXPECT_EQ(Designer.GetModifiedCount(), 0);
}

TEST_F(PropertyEditorTest, AttributesValuesAndObjectProperties) {
  using A = TPropertyAttribute;
  // The base editor carries only paRevertable, has an empty value and no value list, and its Edit
  // reports no change.
  auto base = Make(u"Filename", TPropertyEditor::StaticClass());
  EXPECT_EQ(base->GetAttributes(), TPropertyAttributes{A::paRevertable});
  EXPECT_EQ(base->GetValue(), u"");
  std::vector<String> none;
  base->GetValues([&](const String& s) { none.push_back(s); });
  EXPECT_TRUE(none.empty());
  base->Edit();
  EXPECT_EQ(Designer.GetModifiedCount(), 0);

  // The string editor adds paMultiSelect to the base attributes.
  EXPECT_EQ(Make(u"Filename", TStringProperty::StaticClass())->GetAttributes(),
            (TPropertyAttributes{A::paMultiSelect, A::paRevertable}));

  auto choice = Make(u"Filename", TChoiceProperty::StaticClass());
  EXPECT_EQ(choice->GetAttributes(), (TPropertyAttributes{A::paMultiSelect, A::paRevertable, A::paValueList}));
  std::vector<String> values;
  choice->GetValues([&](const String& s) { values.push_back(s); });
  EXPECT_EQ(values, (std::vector<String>{u"b.svg", u"a.svg"}));

  auto* typed = static_cast<TChoiceProperty*>(choice.get());
  // Reads the Lines object of the second selected gadget.
  EXPECT_EQ(typed->LinesOf(1), Second->GetLines());
  EXPECT_EQ(typed->ObjectOf(0, u"Filename"), nullptr);  // not of class kind
  // A name that is not a published property also gives nullptr.
  EXPECT_EQ(typed->ObjectOf(0, u"SVGDocument"), nullptr);
}

// With no components, PropCount is 0 and GetValue raises EListError because there is no component
// 0.
TEST_F(PropertyEditorTest, AnEmptySelectionHasNoFirstComponent) {
  System::TObjectPtr<TPropertyEditor> editor(
      TStringProperty::StaticClass()->Create(&Designer, TDesignerSelection{}, u"Filename"));
  EXPECT_EQ(editor->PropCount(), 0);
  EXPECT_THROW(editor->GetValue(), System::EListError);
}

}  // namespace
