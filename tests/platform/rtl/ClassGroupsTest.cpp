// Class groups of the class registry: two frameworks with classes of the
// same names, each framework a group, lookups by name that honour the
// active group, and classes that join a group by name.
#include <gtest/gtest.h>

#include "platform/rtl/System.Classes.Filer.h"
#include "platform/rtl/System.Classes.Groups.h"

namespace {

using namespace System;

class TLeftBase : public TComponent {
  KX_CLASS_REF(TLeftBase, TComponent, TComponentClassRef)
public:
  using TComponent::TComponent;
};
class TRightBase : public TComponent {
  KX_CLASS_REF(TRightBase, TComponent, TComponentClassRef)
public:
  using TComponent::TComponent;
};

namespace Left {
class TWidget : public TLeftBase {
  KX_CLASS_REF(TWidget, TLeftBase, TComponentClassRef)
public:
  using TLeftBase::TLeftBase;
};
}  // namespace Left

namespace Right {
class TWidget : public TRightBase {
  KX_CLASS_REF(TWidget, TRightBase, TComponentClassRef)
public:
  using TRightBase::TRightBase;
};
class TOnlyRight : public TRightBase {
  KX_CLASS_REF(TOnlyRight, TRightBase, TComponentClassRef)
public:
  using TRightBase::TRightBase;
};
// Not a descendant of the framework's base: joins its group by name.
class TList : public TComponent {
  KX_CLASS_REF(TList, TComponent, TComponentClassRef)
public:
  using TComponent::TComponent;
};
}  // namespace Right

namespace Plain {
// A class of the default group that bears the framework's name.
class TWidget : public TComponent {
  KX_CLASS_REF(TWidget, TComponent, TComponentClassRef)
public:
  using TComponent::TComponent;
};
}  // namespace Plain

// The registry is process-wide: each test takes its classes and groups out
// again and activates none.
class ClassGroups : public ::testing::Test {
protected:
  void TearDown() override {
    for (TComponentClass c :
         {Left::TWidget::StaticClass(), Right::TWidget::StaticClass(), Right::TOnlyRight::StaticClass(),
          Right::TList::StaticClass(), Plain::TWidget::StaticClass()})
      UnRegisterClass(c);
    for (TClass c :
         {TClass(TLeftBase::StaticClass()), TClass(TRightBase::StaticClass()), TClass(Right::TList::StaticClass())})
      UnGroupClass(c);
    ActivateClassGroup(nullptr);
  }
};

TEST_F(ClassGroups, NamesAreUniqueWithinAGroupOnly) {
  RegisterClass(Left::TWidget::StaticClass());
  // Both in the default group: the name is taken.
  EXPECT_THROW(RegisterClass(Right::TWidget::StaticClass()), EFilerError);
  StartClassGroup(TRightBase::StaticClass());
  RegisterClass(Right::TWidget::StaticClass());
  RegisterClass(Right::TWidget::StaticClass());  // again: nothing
  EXPECT_EQ(ClassGroupOf(Right::TWidget::StaticClass()), TRightBase::StaticClass());
  EXPECT_EQ(ClassGroupOf(Left::TWidget::StaticClass()), nullptr);
  // Until a group is activated, the first registered class of a name.
  EXPECT_EQ(GetClass(u"twidget"), Left::TWidget::StaticClass());
  EXPECT_EQ(GetGroupClass(TRightBase::StaticClass(), u"TWidget"), Right::TWidget::StaticClass());
  EXPECT_EQ(GetGroupClass(TLeftBase::StaticClass(), u"TWidget"), Left::TWidget::StaticClass());
}

TEST_F(ClassGroups, LookupsHonourTheActiveGroup) {
  StartClassGroup(TLeftBase::StaticClass());
  StartClassGroup(TRightBase::StaticClass());
  RegisterClasses({Left::TWidget::StaticClass(), Right::TWidget::StaticClass(), Right::TOnlyRight::StaticClass()});
  struct Case {
    TClass active;
    TComponentClass widget;     // found for "TWidget"
    TComponentClass onlyRight;  // found for "TOnlyRight"
  };
  const Case cases[] = {
      {Left::TWidget::StaticClass(), Left::TWidget::StaticClass(), nullptr},
      {TRightBase::StaticClass(), Right::TWidget::StaticClass(), Right::TOnlyRight::StaticClass()},
      {TLeftBase::StaticClass(), Left::TWidget::StaticClass(), nullptr},
      // A class of no group activates the default group only.
      {TComponent::StaticClass(), nullptr, nullptr},
      {nullptr, Left::TWidget::StaticClass(), Right::TOnlyRight::StaticClass()},
  };
  TClass previous = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active ? StringToUTF8(c.active->ClassName()) : "none");
    EXPECT_EQ(ActivateClassGroup(c.active), previous);
    previous = c.active;
    EXPECT_EQ(GetClass(u"TWidget"), c.widget);
    EXPECT_EQ(GetClass(u"TOnlyRight"), c.onlyRight);
    if (!c.onlyRight) {
      EXPECT_THROW(FindClass(u"TOnlyRight"), EClassNotFound);
    }
    // The groups answer for themselves whatever is active.
    EXPECT_EQ(GetGroupClass(TRightBase::StaticClass(), u"TOnlyRight"), Right::TOnlyRight::StaticClass());
  }

  // A default-group class of the same name: the active group's goes first;
  // with the other group active, the default group's is found.
  RegisterClass(Plain::TWidget::StaticClass());
  ActivateClassGroup(TRightBase::StaticClass());
  EXPECT_EQ(GetClass(u"TWidget"), Right::TWidget::StaticClass());
  UnRegisterClass(Left::TWidget::StaticClass());
  ActivateClassGroup(TLeftBase::StaticClass());
  EXPECT_EQ(GetClass(u"TWidget"), Plain::TWidget::StaticClass());
}

TEST_F(ClassGroups, AClassJoinsAGroupByNameAndLeavesItAgain) {
  StartClassGroup(TRightBase::StaticClass());
  // Registered before it joins: membership follows the groups as they are.
  RegisterClass(Right::TList::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TList::StaticClass()), nullptr);
  GroupDescendentsWith(Right::TList::StaticClass(), Right::TWidget::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TList::StaticClass()), TRightBase::StaticClass());
  ActivateClassGroup(TLeftBase::StaticClass());
  EXPECT_EQ(GetClass(u"TList"), nullptr);
  ActivateClassGroup(Right::TList::StaticClass());
  EXPECT_EQ(GetClass(u"TList"), Right::TList::StaticClass());
  // Joining a class of the default group leaves every group.
  GroupDescendentsWith(Right::TList::StaticClass(), TComponent::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TList::StaticClass()), nullptr);
  GroupDescendentsWith(Right::TList::StaticClass(), TRightBase::StaticClass());
  UnGroupClass(Right::TList::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TList::StaticClass()), nullptr);
  // A group whose leaders are all gone ends.
  UnGroupClass(TRightBase::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TWidget::StaticClass()), nullptr);
  StartClassGroup(TRightBase::StaticClass());
  EXPECT_EQ(ClassGroupOf(Right::TWidget::StaticClass()), TRightBase::StaticClass());
}

}  // namespace
