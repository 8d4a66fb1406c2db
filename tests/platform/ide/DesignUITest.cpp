/*
 * Tests the DesignUI singleton that stands in for the IDE's dialogs, message boxes and cursor.
 * Each call either goes to a hook set by the test or gives a cancelling answer, and either way the
 * call is recorded. Because the object is shared, the fixture resets it before and after each
 * test, and Reset also drops the hooks and the recorded history.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ide/DesignUI.h"
#include "tests/platform/ide/IdeTestComponents.h"

namespace {

using namespace DesignIntf;

class DesignUITest : public ::testing::Test {
protected:
  void SetUp() override { DesignUI().Reset(); }
  void TearDown() override { DesignUI().Reset(); }
  TDesignUI& UI = DesignUI();
};

// Without hooks, ShowModal gives mrCancel, the open dialog gives no file, and InputQuery returns
// false with the value untouched. The messages and queries are still recorded.
TEST_F(DesignUITest, UnsetHooksAnswerAsAUserWhoCancels) {
  System::TObjectPtr<IdeTest::TDesignForm> form = System::NewOwned<IdeTest::TDesignForm>(nullptr);
  EXPECT_EQ(UI.ShowModal(form.get()), mrCancel);
  EXPECT_EQ(UI.OpenDialogExecute(nullptr), std::nullopt);
  String value = u"star";
  EXPECT_FALSE(UI.InputQuery(u"Add", u"Enter new source name", value));
  EXPECT_EQ(value, u"star");
  EXPECT_EQ(UI.GetCursor(), System::crDefault);
  UI.ShowMessage(u"Parent is nil");
  EXPECT_EQ(UI.GetMessages(), std::vector<String>{u"Parent is nil"});
  ASSERT_EQ(UI.GetInputQueries().size(), 1u);
  EXPECT_EQ(UI.GetInputQueries()[0].Prompt, u"Enter new source name");
  EXPECT_EQ(UI.GetInputQueries()[0].Default, u"star");
}

TEST_F(DesignUITest, HooksDriveTheDialogsAndEveryCallIsRecorded) {
  System::TObjectPtr<IdeTest::TDesignForm> form = System::NewOwned<IdeTest::TDesignForm>(nullptr);
  System::TObject* shown = nullptr;
  UI.SetOnShowModal([&](System::TObject* f) {
    shown = f;
    return mrOk;
  });
  UI.SetOnOpenDialog([](System::TObject*) { return std::optional<String>(u"/tmp/star.svg"); });
  std::vector<String> heard;
  UI.SetOnShowMessage([&](const String& s) { heard.push_back(s); });
  EXPECT_EQ(UI.ShowModal(form.get()), mrOk);
  EXPECT_EQ(shown, form.get());
  EXPECT_EQ(UI.OpenDialogExecute(nullptr), std::optional<String>(u"/tmp/star.svg"));
  UI.ShowMessage(u"one");
  UI.ShowMessage(u"two");
  EXPECT_EQ(heard, (std::vector<String>{u"one", u"two"}));
  EXPECT_EQ(UI.GetMessages(), heard);

  // The query sees the default; its answer counts only when it says True.
  struct Case {
    bool answer;
    const char16_t* typed;
    const char16_t* expected;
  };
  // The hook always sees "star" first. Answering true with nothing typed keeps "star", true with
  // "comet" gives "comet", and false with "comet" leaves "star". The edited value therefore comes
  // back only when the hook answers true.
  const Case cases[] = {{true, nullptr, u"star"}, {true, u"comet", u"comet"}, {false, u"comet", u"star"}};
  for (const Case& c : cases) {
    UI.SetOnInputQuery([&](const String& caption, const String& prompt, String& v) {
      EXPECT_EQ(caption, u"Add");
      EXPECT_EQ(prompt, u"Enter new source name");
      EXPECT_EQ(v, u"star");
      if (c.typed) v = c.typed;
      return c.answer;
    });
    String value = u"star";
    EXPECT_EQ(UI.InputQuery(u"Add", u"Enter new source name", value), c.answer);
    EXPECT_EQ(value, c.expected);
  }
  // One query is recorded for each case.
  EXPECT_EQ(UI.GetInputQueries().size(), 3u);

  UI.SetCursor(System::crHourGlass);
  UI.SetCursor(System::crDefault);
  // Every cursor set is kept in order, and GetCursor returns the last one.
  EXPECT_EQ(UI.GetCursors(), (std::vector<System::TCursor>{System::crHourGlass, System::crDefault}));
  EXPECT_EQ(UI.GetCursor(), System::crDefault);

  // After Reset the hooks are gone, so ShowModal cancels again and the history is empty.
  UI.Reset();
  EXPECT_EQ(UI.ShowModal(form.get()), mrCancel);
  EXPECT_TRUE(UI.GetMessages().empty());
  EXPECT_TRUE(UI.GetCursors().empty());
}

// Resource names match regardless of case, and Reset forgets them.
TEST_F(DesignUITest, ResourcesAreNamesOnly) {
  UI.AddResource(u"TKXSVGIMAGE");
  UI.AddResource(u"TKxSVGImage");
  EXPECT_TRUE(UI.HasResource(u"tkxsvgimage"));
  EXPECT_FALSE(UI.HasResource(u"TKXSVGPANEL"));
  UI.Reset();
  EXPECT_FALSE(UI.HasResource(u"TKXSVGIMAGE"));
}

}  // namespace
