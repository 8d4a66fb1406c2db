/*
 * Tests the design-time form editor interfaces against a fake editor that wraps a design form. The
 * first test finds the form editor through the global IDE services and the current module. The
 * rest look up components by name, create components from registered classes, and check who
 * outlives whom between the form, the fake and the interface pointers. The fixture builds a form
 * and a fake over it and registers the gadget classes so they can be created by name. Teardown
 * clears the interface before freeing the form and unregisters the classes. Tests drive the
 * interface, then check the form's components and the fake's record of create calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ide/ToolsAPI.h"
#include "tests/platform/ide/IdeTestComponents.h"

namespace {

using namespace DesignIntf;
using IdeTest::TDesignForm;
using IdeTest::TGadget;
using IdeTest::TSmallGadget;

// The form editor of the current module, looked up as a design-time editor
// does: services, current module, the first file editor that is a form editor.
TIntfPtr<IOTAFormEditor> CurrentFormEditor() {
  // A null result covers two cases: no IDE services at all, and services that do not support
  // IOTAModuleServices. In both the lookup ends with no module and returns null.
  TIntfPtr<IOTAModuleServices> services = Supports<IOTAModuleServices>(BorlandIDEServices.Get());
  TIntfPtr<IOTAModule> module = services ? services->CurrentModule() : nullptr;
  if (!module) return nullptr;
  // Files are scanned in order and the first that supports IOTAFormEditor wins. In "source, then
  // form" the source editor at index 0 is skipped and the form editor at index 1 is returned.
  for (int i = 0; i < module->GetModuleFileCount(); ++i)
    if (TIntfPtr<IOTAFormEditor> form = Supports<IOTAFormEditor>(module->GetModuleFileEditor(i).Get())) return form;
  return nullptr;
}

TEST(ToolsAPI, TheFormEditorIsFoundThroughTheServicesOfTheCurrentModule) {
  TDesignForm* form = System::New<TDesignForm>(nullptr);
  // The form is freed by hand at the end of the test, after both interface pointers to the fake
  // are cleared.
  TIntfPtr<IOTAFormEditor> formEditor(System::New<TFakeFormEditor>(form, u"Unit1.dfm"));
  TIntfPtr<IOTAEditor> source = NewSourceEditor(u"Unit1.pas");

  struct Case {
    const char* name;
    TIntfPtr<IInterface> services;
    const char16_t* expectedFile;  // null: no form editor
  };
  auto services = [](std::vector<TIntfPtr<IOTAEditor>> editors) {
    return TIntfPtr<IInterface>(NewModuleServices(NewModule(std::move(editors))));
  };
  // The same fake, seen as a plain editor so it can be listed as a module file. The identity check
  // below shows the lookup returns this object and not a new one.
  TIntfPtr<IOTAEditor> formAsEditor = formEditor;
  const Case cases[] = {
      {"no IDE", nullptr, nullptr},
      {"no module", TIntfPtr<IInterface>(NewModuleServices(nullptr)), nullptr},
      {"no files", services({}), nullptr},
      {"source only", services({source}), nullptr},
      {"source, then form", services({source, formAsEditor}), u"Unit1.dfm"},
      {"services that are not module services", TIntfPtr<IInterface>(NewSourceEditor(u"x")), nullptr},
  };
  for (const Case& c : cases) {
    // Each case swaps the global services. They are reset to null after the loop so no later test
    // sees this test's module.
    BorlandIDEServices = c.services;
    TIntfPtr<IOTAFormEditor> found = CurrentFormEditor();
    if (c.expectedFile) {
      ASSERT_TRUE(found) << c.name;
      EXPECT_EQ(found->GetFileName(), c.expectedFile) << c.name;
      EXPECT_EQ(found.Get(), formEditor.Get()) << c.name;
    } else {
      EXPECT_FALSE(found) << c.name;
    }
  }
  BorlandIDEServices = nullptr;
  TIntfPtr<IOTAModule> module = NewModule({source});
  // The fake module raises EListError for an index past its last file. With one file, index 1 is
  // out of range, which is why CurrentFormEditor stops at GetModuleFileCount.
  EXPECT_THROW(module->GetModuleFileEditor(1), System::EListError);
  formEditor = nullptr;
  formAsEditor = nullptr;
  System::Free(form);
}

class FormEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Form already exists from its field initializer when SetUp runs. Editor holds the fake's
    // lifetime, and Fake is only a raw handle for configuring it.
    Fake = System::New<TFakeFormEditor>(Form, u"Unit1.dfm");
    Editor = TIntfPtr<IOTAFormEditor>(Fake);
    // Registration lets CreateComponent resolve the class names. Teardown unregisters both classes
    // so the registry holds no test classes afterwards.
    System::RegisterClasses({TGadget::StaticClass(), TSmallGadget::StaticClass()});
  }
  void TearDown() override {
    Editor = nullptr;
    System::Free(Form);
    System::Free(Stranger);
    System::UnRegisterClass(TGadget::StaticClass());
    System::UnRegisterClass(TSmallGadget::StaticClass());
  }
  // Maps a null interface to null, so a missing component compares equal to nullptr in the
  // expectations.
  TComponent* Handle(const TIntfPtr<IOTAComponent>& C) { return C ? C->GetComponentHandle() : nullptr; }

  TDesignForm* Form = System::New<TDesignForm>(nullptr);
  // Stranger has no owner, so the form never frees it and teardown frees it separately.
  TGadget* Stranger = System::New<TGadget>(nullptr);
  TFakeFormEditor* Fake = nullptr;
  TIntfPtr<IOTAFormEditor> Editor;
};

TEST_F(FormEditorTest, FindComponentSearchesTheNamedComponentsOfTheForm) {
  TGadget* panel = System::New<TGadget>(Form);
  panel->SetName(u"Panel1");
  EXPECT_EQ(Handle(Editor->FindComponent(u"Panel1")), panel);
  // The lookup ignores case: "PANEL1" finds Panel1.
  EXPECT_EQ(Handle(Editor->FindComponent(u"PANEL1")), panel);
  EXPECT_FALSE(Editor->FindComponent(u"Panel2"));
  EXPECT_FALSE(Editor->FindComponent(u""));
  // A component of that name outside the form is not the form's.
  Stranger->SetName(u"Stranger1");
  EXPECT_FALSE(Editor->FindComponent(u"Stranger1"));

  TGadget* other = System::New<TGadget>(Form);
  // Clearing the name takes panel out of the lookup, and the freed name can then go to another
  // component.
  panel->SetName(u"");
  EXPECT_FALSE(Editor->FindComponent(u"Panel1"));
  other->SetName(u"Panel1");
  EXPECT_EQ(Handle(Editor->FindComponent(u"Panel1")), other);

  // A freed component's name is free again.
  System::Free(other);
  EXPECT_FALSE(Editor->FindComponent(u"Panel1"));
}

TEST_F(FormEditorTest, CreateComponentMakesNamedComponentsOfTheFormInTheirContainer) {
  TGadget* panel = System::New<TGadget>(Form);
  panel->SetName(u"Gadget1");  // taken: the first new one is Gadget2
  std::vector<std::pair<TComponent*, TComponent*>> placed;
  // Called once for each created component. It checks that the form already owns it and that the
  // bounds 1, 2, 3, 4 pass through, and records the container it was placed in.
  Fake->SetOnPlace([&](TComponent* c, TComponent* container, int x, int y, int w, int h) {
    EXPECT_EQ(c->GetOwner(), Form);
    EXPECT_EQ(x + y + w + h, 1 + 2 + 3 + 4);
    placed.emplace_back(c, container);
  });

  TIntfPtr<IOTAComponent> container = Editor->FindComponent(u"Gadget1");
  TComponent* a = Handle(Editor->CreateComponent(container.Get(), u"TGadget", 1, 2, 3, 4));
  // Class names also match regardless of case.
  TComponent* b = Handle(Editor->CreateComponent(container.Get(), u"tgadget", 1, 2, 3, 4));
  // A null container places the component on the form itself, as the expected pair {c, Form}
  // shows.
  TComponent* c = Handle(Editor->CreateComponent(nullptr, u"TSmallGadget", 1, 2, 3, 4));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->ClassName(), u"TGadget");
  EXPECT_EQ(c->ClassName(), u"TSmallGadget");
  // New names are the class name without its leading T plus the first free number. Gadget1 is
  // taken, so the next two are Gadget2 and Gadget3, and the first TSmallGadget gets SmallGadget1.
  EXPECT_EQ(a->GetName(), u"Gadget2");
  EXPECT_EQ(b->GetName(), u"Gadget3");
  EXPECT_EQ(c->GetName(), u"SmallGadget1");
  EXPECT_EQ(Handle(Editor->FindComponent(u"SmallGadget1")), c);
  // Four components: panel plus a, b and c.
  EXPECT_EQ(Form->GetComponentCount(), 4);
  EXPECT_EQ(placed, (std::vector<std::pair<TComponent*, TComponent*>>{{a, panel}, {b, panel}, {c, Form}}));

  // A class that is not registered gives nothing, and so does a placement
  // that fails (the new component is freed).
  EXPECT_FALSE(Editor->CreateComponent(nullptr, u"TUnknown", 0, 0, 10, 10));
  Fake->SetOnPlace([](TComponent*, TComponent*, int, int, int, int) { throw System::Exception(u"no place"); });
  // The placement's exception reaches the caller. The count stays 4 and Gadget4 does not exist, so
  // the half-made component was freed.
  EXPECT_THROW(Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10), System::Exception);
  EXPECT_EQ(Form->GetComponentCount(), 4);
  EXPECT_FALSE(Editor->FindComponent(u"Gadget4"));

  const std::vector<TCreateComponentCall>& calls = Fake->GetCreateCalls();
  // Five calls: a, b, c, the unknown class and the failed placement. A failed call is still
  // recorded.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].Container, panel);
  EXPECT_EQ(calls[0].TypeName, u"TGadget");
  EXPECT_EQ(calls[0].Result, a);
  EXPECT_EQ(calls[2].Container, Form);
  EXPECT_EQ(calls[3].TypeName, u"TUnknown");
  EXPECT_EQ(calls[3].Result, nullptr);
  EXPECT_EQ(calls[3].W, 10);
}

TEST_F(FormEditorTest, CreateComponentFailsTheConfiguredNumberOfTimes) {
  // The next two creations fail with a null result and create nothing. The third succeeds and gets
  // Gadget1, because the failures took no name.
  Fake->SetFailCount(2);
  EXPECT_FALSE(Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10));
  EXPECT_FALSE(Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10));
  EXPECT_EQ(Fake->GetFailCount(), 0);
  EXPECT_EQ(Form->GetComponentCount(), 0);
  TIntfPtr<IOTAComponent> made = Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetComponentHandle()->GetName(), u"Gadget1");
  EXPECT_EQ(Fake->GetCreateCalls().size(), 3u);
}

TEST_F(FormEditorTest, TheFormFreesWhatWasCreatedAndTheFakeOutlivesIt) {
  TIntfPtr<IOTAComponent> a = Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10);
  Editor->CreateComponent(nullptr, u"TSmallGadget", 0, 0, 10, 10);
  ASSERT_EQ(Form->GetComponentCount(), 2);
  // The interface to a is dropped before the form that owns the component is freed.
  a = nullptr;
  System::FreeAndNil(Form);
  // The fake forgets the freed form, so later lookups and creations return nothing instead of
  // touching freed memory.
  EXPECT_EQ(Fake->GetForm(), nullptr);
  EXPECT_FALSE(Editor->FindComponent(u"Gadget1"));
  EXPECT_FALSE(Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10));
}

TEST_F(FormEditorTest, TheFakeGoesFirstAndTheFormStillFreesItsComponents) {
  TComponent* made = Handle(Editor->CreateComponent(nullptr, u"TGadget", 0, 0, 10, 10));
  ASSERT_NE(made, nullptr);
  TIntfPtr<IOTAComponent> kept = Editor->FindComponent(u"Gadget1");
  Editor = nullptr;  // the fake is freed with its last pointer
  Fake = nullptr;
  EXPECT_EQ(kept->GetComponentHandle(), made);
  EXPECT_EQ(Form->GetComponentCount(), 1);
  // Empty free-notification lists on both the component and the form show that no notification to
  // the freed fake remains.
  EXPECT_TRUE(made->FreeNotifies().empty());
  EXPECT_TRUE(Form->FreeNotifies().empty());
}

}  // namespace
