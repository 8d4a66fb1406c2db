// The FMX control base: the parent-child tree beside component ownership.
#include <gtest/gtest.h>

#include "platform/fmx/FMX.Controls.h"

namespace {

using Fmx::TControl;
using Fmx::TFmxObject;
using System::Free;
using System::New;

TEST(FmxControls, ParentsFreeTheirChildrenWhoeverOwnsThem) {
  auto* owner = New<System::TComponent>(nullptr);
  auto* root = New<TControl>(nullptr);
  auto* a = New<TControl>(owner);  // owned elsewhere
  auto* b = New<TControl>(root);   // owned by its parent
  auto* c = New<TControl>(nullptr);
  a->SetParent(root);
  b->SetParent(root);
  c->SetParent(b);
  EXPECT_EQ(root->GetChildrenCount(), 2);
  EXPECT_EQ(root->GetChild(1), b);
  EXPECT_EQ(c->GetParent(), b);
  EXPECT_THROW(root->GetChild(2), System::EListError);
  Free(root);  // a, b and c go with it; a leaves its owner
  EXPECT_EQ(owner->GetComponentCount(), 0);
  Free(owner);
}

TEST(FmxControls, ChildrenFreedFirstLeaveTheirParent) {
  auto* root = New<TControl>(nullptr);
  auto* a = New<TControl>(root);
  auto* b = New<TControl>(root);
  a->SetParent(root);
  b->SetParent(root);
  Free(a);
  EXPECT_EQ(root->GetChildrenCount(), 1);
  EXPECT_EQ(root->GetComponentCount(), 1);
  // An owner freed before the parent takes its components out of the tree.
  auto* owner = New<System::TComponent>(nullptr);
  auto* d = New<TControl>(owner);
  d->SetParent(b);
  Free(owner);
  EXPECT_EQ(b->GetChildrenCount(), 0);
  Free(root);
}

TEST(FmxControls, NoObjectLiesBelowItself) {
  auto* root = New<TControl>(nullptr);
  auto* child = New<TControl>(root);
  child->SetParent(root);
  EXPECT_THROW(root->SetParent(root), System::EInvalidOperation);
  EXPECT_THROW(root->SetParent(child), System::EInvalidOperation);
  EXPECT_EQ(root->GetParent(), nullptr);
  child->SetParent(nullptr);  // out of the tree, still owned
  EXPECT_EQ(root->GetChildrenCount(), 0);
  EXPECT_EQ(child->GetOwner(), root);
  Free(root);
}

TEST(FmxControls, BoundsAndStoredProperties) {
  auto control = System::NewOwned<TControl>(nullptr);
  control->SetBoundsRect(System::TRectF(10, 20, 5, 60));
  EXPECT_EQ(control->GetBoundsRect(), System::TRectF(10, 20, 10, 60));  // no negative width
  EXPECT_EQ(control->GetHeight(), 40.0f);
  EXPECT_TRUE(control->GetVisible());
  EXPECT_FALSE(control->GetLocked());
  control->SetTagObject(control.get());
  EXPECT_EQ(control->GetTagObject(), control.get());
  EXPECT_NE(System::GetPropInfo(control->ClassType(), u"Locked"), nullptr);
}

}  // namespace
