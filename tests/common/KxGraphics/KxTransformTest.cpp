// Position, transform and rectangle objects of KxGraphics.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/System.Math.h"
#include "tests/common/KxGraphics/KxGraphicsUnderTest.h"

using namespace System;
using namespace KxGraphicsUnderTest;

namespace {

template <class T>
using Owned = System::TObjectPtr<T>;

void ExpectPointNear(const TPointF& actual, const TPointF& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.X, expected.X, eps);
  EXPECT_NEAR(actual.Y, expected.Y, eps);
}

// Each setter raises OnChange only when the value really differs: SetX(5) and SetY(6) count as
// two, SetPoint({5, 6}) then matches and adds none, and the Assign below adds one, giving 3.
TEST(KxPosition, ReportsRealChanges) {
  Owned<TKxPosition> position(New<TKxPosition>(TPointF(1, 2)));
  int changes = 0;
  // The handler captures the count by reference and checks that the sender is the position object
  // itself.
  position->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, position.get());
    ++changes;
  });
  EXPECT_EQ(position->GetPoint(), TPointF(1, 2));
  // GetVector gives the point with 1 as its third component.
  EXPECT_EQ(position->GetVector(), TVector(1, 2, 1));
  position->SetX(5);
  position->SetY(6);
  position->SetPoint({5, 6});  // unchanged: no event
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(position->GetPoint(), TPointF(5, 6));

  Owned<TKxPosition> other(New<TKxPosition>(TPointF(-1, -1)));
  position->Assign(other.get());
  EXPECT_EQ(position->GetPoint(), TPointF(-1, -1));
  EXPECT_EQ(changes, 3);
  Owned<TKxObjectKxRect> rect(New<TKxObjectKxRect>());
  // Assign takes only a position as its source; a rectangle object raises EConvertError.
  EXPECT_THROW(position->Assign(rect.get()), EConvertError);
}

TEST(KxTransform, DefaultsGiveTheIdentity) {
  Owned<TKxTransform> transform(New<TKxTransform>());
  // The rotation centre is a fraction of the shape, so (0.5, 0.5) is its middle; with scale 1 and
  // position 0 the matrix is the identity.
  EXPECT_EQ(transform->GetRotationCenter()->GetPoint(), TPointF(0.5f, 0.5f));
  EXPECT_EQ(transform->GetScale()->GetPoint(), TPointF(1, 1));
  EXPECT_EQ(transform->GetPosition()->GetPoint(), TPointF(0, 0));
  EXPECT_TRUE(KxMatrixEquals(transform->GetMatrix(), KxIdentityMatrix, 1e-6f));
}

TEST(KxTransform, ScalesAndRotatesAboutTheCentreOfTheShapeThenMoves) {
  Owned<TKxTransform> transform(New<TKxTransform>());
  // The transform asks this callback for the shape's rectangle to place the rotation centre: 0.5
  // of 100 x 50 is (50, 25).
  transform->SetOnGetShapeRect([&](TObject* sender, TRectF& rect) {
    EXPECT_EQ(sender, transform.get());
    rect = TRectF(0, 0, 100, 50);
  });
  // Centre (50, 25). Scale 2 then a quarter turn: (60, 25) -> (70, 25) -> (50, 45).
  transform->GetScale()->SetPoint({2, 2});
  transform->SetRotationAngle(90);
  // (60, 25) lies (10, 0) from the centre; scale 2 gives (20, 0), the quarter turn gives (0, 20),
  // and adding the centre back gives (50, 45).
  ExpectPointNear(KxMatrixMultiply(TPointF(60, 25), transform->GetMatrix()), {50, 45});
  // The centre is a fixed point of both the scale and the rotation.
  ExpectPointNear(KxMatrixMultiply(TPointF(50, 25), transform->GetMatrix()), {50, 25});
  transform->GetPosition()->SetPoint({10, -5});
  // Position is applied last: (50, 45) moved by (10, -5) is (60, 40).
  ExpectPointNear(KxMatrixMultiply(TPointF(60, 25), transform->GetMatrix()), {60, 40});
  // The centre is a fraction of the shape: the top-left corner turns in place.
  transform->GetRotationCenter()->SetPoint({0, 0});
  // Centre (0, 0) is the shape's corner, which stays put under scale and rotation and is then
  // moved by the position.
  ExpectPointNear(KxMatrixMultiply(TPointF(0, 0), transform->GetMatrix()), {10, -5});
}

TEST(KxTransform, ChangesOfItsPartsReachItsEvent) {
  Owned<TKxTransform> transform(New<TKxTransform>());
  int changes = 0;
  transform->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, transform.get());
    ++changes;
  });
  transform->SetRotationAngle(10);
  // The same angle again raises no event, so the four changes counted are the first angle, the
  // centre, the scale and the position.
  transform->SetRotationAngle(10);
  transform->GetRotationCenter()->SetX(0.25f);
  transform->GetScale()->SetY(3);
  transform->GetPosition()->SetPoint({1, 1});
  EXPECT_EQ(changes, 4);

  Owned<TKxPosition> value(New<TKxPosition>(TPointF(7, 8)));
  transform->SetPosition(value.get());  // copied in, still owned by the caller
  EXPECT_EQ(transform->GetPosition()->GetPoint(), TPointF(7, 8));
  // The transform keeps its own position object and only takes the values.
  EXPECT_NE(transform->GetPosition(), value.get());
  // Copying in a different point is one more change.
  EXPECT_EQ(changes, 5);
}

TEST(KxTransform, AssignCopiesEverythingWithOneChange) {
  Owned<TKxTransform> source(New<TKxTransform>());
  source->SetRotationAngle(45);
  source->GetRotationCenter()->SetPoint({0, 1});
  source->GetScale()->SetPoint({2, 3});
  source->GetPosition()->SetPoint({4, 5});
  Owned<TKxTransform> copy(New<TKxTransform>());
  int changes = 0;
  copy->SetOnChange([&](TObject*) { ++changes; });
  copy->Assign(source.get());
  EXPECT_EQ(changes, 1);
  source.reset();  // the copy holds values, not the source's parts
  EXPECT_EQ(copy->GetRotationAngle(), 45);
  EXPECT_EQ(copy->GetRotationCenter()->GetPoint(), TPointF(0, 1));
  EXPECT_EQ(copy->GetScale()->GetPoint(), TPointF(2, 3));
  EXPECT_EQ(copy->GetPosition()->GetPoint(), TPointF(4, 5));

  Owned<TKxTransform> same(New<TKxTransform>());
  same->SetOnChange([&](TObject*) { ++changes; });
  Owned<TKxTransform> defaults(New<TKxTransform>());
  same->Assign(defaults.get());  // nothing differs: no event
  // Assigning a transform to itself changes nothing, so no event fires.
  copy->Assign(copy.get());
  EXPECT_EQ(changes, 1);
  copy->GetScale()->SetX(1);  // events still flow after an Assign
  EXPECT_EQ(changes, 2);
}

TEST(KxObjectKxRect, HoldsAndCopiesARectangle) {
  Owned<TKxObjectKxRect> a(New<TKxObjectKxRect>(TRectF(1, 2, 3, 4)));
  Owned<TKxObjectKxRect> b(New<TKxObjectKxRect>());
  // A default rectangle object holds an empty TRectF.
  EXPECT_EQ(b->GetRect(), TRectF());
  b->Assign(a.get());
  a->SetRect({0, 0, 1, 1});
  // Assign copied the value, so the later change to a does not reach b.
  EXPECT_EQ(b->GetRect(), TRectF(1, 2, 3, 4));
  Owned<TKxPosition> position(New<TKxPosition>());
  EXPECT_THROW(b->Assign(position.get()), EConvertError);
}

}  // namespace
