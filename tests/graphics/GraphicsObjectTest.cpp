/*
 * Checks the lifetime rules of graphics objects: registering with an owning canvas, being freed by
 * hand, by the canvas or by the last interface reference, cloning through the class reference,
 * change events, Assign between classes, and the KxGPObjectAs cast. TTestObject records
 * constructions, destructions and handle use in the global counters. The fixture resets these
 * before each test and checks for zero live objects afterwards, so a leak or a double free shows
 * up even when the test's own checks pass.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/KxGdiPlusGraphics.h"

using namespace Kx;
using namespace System;

namespace {

// A graphics object that counts its lives and its native handles, with a
// convenience constructor beside the dynamic one, as pens and brushes have.
struct Counters {
  int alive = 0;
  int destroyed = 0;
  int handlesCreated = 0;
  int handlesReleased = 0;
};
// Shared by every TTestObject; only tests using the GraphicsObjectTest fixture reset and check it.
Counters counters;

// GetHandle makes its handle on the first call and counts it, and ReleaseHandle counts only when a
// handle is held. As a result, handlesCreated equals handlesReleased once every object has gone.
class TTestObject : public TKxGPGraphicsObject {
  KX_CLASS_REF(TTestObject, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  explicit TTestObject(TKxGPCanvas* AOwner) : TKxGPGraphicsObject(AOwner) { ++counters.alive; }
  // Delegates to the one-argument constructor so that alive is counted only once.
  TTestObject(TKxGPCanvas* AOwner, int value, uint32_t color) : TTestObject(AOwner) {
    Value = value;
    Color = color;
  }
  // The handle is released here, before the counts change, so the counters balance whichever path
  // destroys the object.
  ~TTestObject() override {
    ReleaseHandle();
    --counters.alive;
    ++counters.destroyed;
  }
  void* GetHandle() override {
    if (!FHandle) {
      FHandle = &Value;
      ++counters.handlesCreated;
    }
    return FHandle;
  }
  // A TTestObject source copies both fields and fires one change. Any other class goes to the base
  // Assign, which raises EConvertError for an unrelated class.
  void Assign(TPersistent* source) override {
    if (auto* src = dynamic_cast<TTestObject*>(source)) {
      Value = src->Value;
      Color = src->Color;
      Changed();
    } else {
      TKxGPGraphicsObject::Assign(source);
    }
  }
  int Value = 0;
  uint32_t Color = 0;

protected:
  void ReleaseHandle() override {
    if (FHandle) ++counters.handlesReleased;
    TKxGPGraphicsObject::ReleaseHandle();
  }
};

// A canvas over no device context, freed at the end of the scope; it makes
// no GDI+ call unless drawn on.
struct TCanvasScope {
  // Canvas is declared before OwnObjects, so it exists when the count of objects it registered for
  // itself is taken. Registered subtracts that count to leave only the test's objects.
  TKxGPCanvas* Canvas = New<TKxGPCanvas>(nullptr);
  const int OwnObjects = Canvas->GPObjectCount();  // the canvas's own tools
  ~TCanvasScope() { Free(Canvas); }
  int Registered() const { return Canvas->GPObjectCount() - OwnObjects; }
  TKxGPCanvas* operator->() const { return Canvas; }
};

class GraphicsObjectTest : public ::testing::Test {
protected:
  void SetUp() override { counters = {}; }
  void TearDown() override { EXPECT_EQ(counters.alive, 0) << "an object leaked or was freed twice"; }
};

TEST_F(GraphicsObjectTest, ObjectWithoutOwnerIsInNoListAndItsCloneHasNoOwner) {
  TCanvasScope canvas;
  auto* obj = New<TTestObject>(nullptr, 7, 0xFF00FF00u);
  EXPECT_EQ(obj->GetOwner(), nullptr);
  EXPECT_EQ(canvas.Registered(), 0);

  auto* copy = obj->Clone();
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(canvas.Registered(), 0);
  Free(copy);
  Free(obj);
}

// Freeing b only unregisters it. a and c remain and are freed by the canvas when the scope ends,
// which TearDown then confirms through alive.
TEST_F(GraphicsObjectTest, FreeingAnOwnedObjectOnlyTakesItOutOfTheList) {
  TCanvasScope canvas;
  auto* a = New<TTestObject>(canvas.Canvas);
  auto* b = New<TTestObject>(canvas.Canvas);
  auto* c = New<TTestObject>(canvas.Canvas);
  ASSERT_EQ(canvas.Registered(), 3);

  Free(b);
  EXPECT_EQ(canvas.Registered(), 2);
  EXPECT_TRUE(canvas->OwnsGPObject(a));
  EXPECT_TRUE(canvas->OwnsGPObject(c));
  EXPECT_EQ(counters.alive, 2);
  // The canvas frees the two that are left.
}

// Each round frees a different one of the three first, with handles made on the first and last,
// and then frees the canvas. Every remaining object must be destroyed and every handle released.
TEST_F(GraphicsObjectTest, CanvasFreesWhatIsStillRegisteredInAnyOrder) {
  for (int order = 0; order < 3; ++order) {
    auto* canvas = New<TKxGPCanvas>(nullptr);
    TTestObject* objs[3];
    for (auto*& o : objs) o = New<TTestObject>(canvas);
    objs[0]->GetHandle();
    objs[2]->GetHandle();
    Free(objs[order]);  // one freed by hand first
    Free(canvas);
    EXPECT_EQ(counters.alive, 0);
    EXPECT_EQ(counters.handlesCreated, counters.handlesReleased);
  }
}

// Clone builds the copy through the class reference, keeps the owner and registers the copy with
// it. It copies the fields through Assign and makes no handle.
TEST_F(GraphicsObjectTest, CloneGoesThroughTheDynamicConstructorAndKeepsOwner) {
  TCanvasScope canvas;
  auto* obj = New<TTestObject>(canvas.Canvas, 42, 0x80FF0000u);
  TKxGPGraphicsObject* copy = obj->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ClassType(), TTestObject::StaticClass());
  EXPECT_EQ(copy->GetOwner(), canvas.Canvas);
  EXPECT_TRUE(canvas->OwnsGPObject(copy));
  EXPECT_EQ(static_cast<TTestObject*>(copy)->Value, 42);
  EXPECT_EQ(static_cast<TTestObject*>(copy)->Color, 0x80FF0000u);
  EXPECT_FALSE(copy->HandleAllocated());
}

// A count of 1 after the first reference shows the object starts with none. Dropping that
// reference destroys the object, so there is no Free.
TEST_F(GraphicsObjectTest, TakingAndDroppingAnInterfaceDestroysTheObject) {
  auto* obj = New<TTestObject>(nullptr);
  {
    TIntfPtr<IInterface> ref(obj);
    EXPECT_EQ(obj->RefCount(), 1);
    EXPECT_EQ(counters.alive, 1);
  }
  EXPECT_EQ(counters.destroyed, 1);
}

TEST_F(GraphicsObjectTest, InterfaceHeldObjectOutlivesItsCanvas) {
  TIntfPtr<IInterface> ref;
  TTestObject* obj;
  {
    TCanvasScope canvas;
    obj = New<TTestObject>(canvas.Canvas);
    // The reference keeps the object alive after TCanvasScope frees the canvas at the end of this
    // block.
    ref = TIntfPtr<IInterface>(obj);
  }
  // The canvas let go of the object instead of freeing it under the reference.
  EXPECT_EQ(counters.alive, 1);
  EXPECT_EQ(obj->GetOwner(), nullptr);
  ref.Reset();
  EXPECT_EQ(counters.alive, 0);
}

TEST_F(GraphicsObjectTest, OwnedObjectFreedByItsLastReferenceLeavesTheCanvas) {
  TCanvasScope canvas;
  {
    TIntfPtr<IInterface> ref(New<TTestObject>(canvas.Canvas));
    EXPECT_EQ(canvas.Registered(), 1);
  }
  EXPECT_EQ(canvas.Registered(), 0);
}

// out starts non-null to show that a failed query clears it. The successful query takes a
// reference, which is released by hand so that only keep remains.
TEST_F(GraphicsObjectTest, QueryInterfaceKnowsOnlyIInterface) {
  auto* obj = New<TTestObject>(nullptr);
  TIntfPtr<IInterface> keep(obj);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(obj->QueryInterface(IID_IInterface, &out), S_OK);
  EXPECT_EQ(out, static_cast<IInterface*>(obj));
  obj->_Release();  // the reference QueryInterface took
  const TGUID other = StringToGUID(u"{29B77605-60C2-4986-96FD-FA0C806464DA}");
  EXPECT_EQ(obj->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

// Assign fires OnChange once with the target as sender, and the base Prepare returns the object
// itself.
TEST_F(GraphicsObjectTest, ChangeEventAndBaseBehaviour) {
  auto* obj = New<TTestObject>(nullptr);
  std::vector<TObject*> senders;
  obj->SetOnChange([&](TObject* s) { senders.push_back(s); });
  auto* src = New<TTestObject>(nullptr, 1, 2);
  obj->Assign(src);
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], obj);
  EXPECT_EQ(obj->Prepare(TRectF(0, 0, 10, 10), 0.5f), obj);
  Free(src);
  Free(obj);
}

// The message names the source class first and the target class second.
TEST_F(GraphicsObjectTest, AssignFromAnUnrelatedClassRaises) {
  auto* obj = New<TTestObject>(nullptr);
  auto* plain = New<TKxGPGraphicsObject>(nullptr);
  try {
    plain->Assign(obj);
    FAIL() << "expected EConvertError";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TTestObject to a TKxGPGraphicsObject");
  }
  Free(plain);
  Free(obj);
}

}  // namespace

namespace {

// A pen that names its class, and one that does not (it reads as a TKxGPPen).
class TNamedPen : public TKxGPPen {
  KX_CLASS_REF(TNamedPen, TKxGPPen, TKxGPGraphicsObjectClassRef)
public:
  using TKxGPPen::TKxGPPen;
};
class TUnnamedPen : public TKxGPPen {
public:
  using TKxGPPen::TKxGPPen;
};

}  // namespace

// KxGPObjectAs returns the object when it is of the asked class or a descendant, whether or not
// that class declares a class reference. It returns nullptr for another class or a null argument.
TEST(GraphicsObjectCastTest, FindsTheClassThroughClassReferencesOrElseDynamically) {
  TObjectPtr<TNamedPen> named(New<TNamedPen>(nullptr));
  TObjectPtr<TUnnamedPen> unnamed(New<TUnnamedPen>(nullptr));
  TObjectPtr<TKxGPBrush> brush(New<TKxGPBrush>(nullptr));
  EXPECT_EQ(KxGPObjectAs<TKxGPPen>(named.get()), named.get());
  EXPECT_EQ(KxGPObjectAs<TNamedPen>(named.get()), named.get());
  EXPECT_EQ(KxGPObjectAs<TKxGPPen>(unnamed.get()), unnamed.get());
  EXPECT_EQ(KxGPObjectAs<TUnnamedPen>(unnamed.get()), unnamed.get());
  EXPECT_EQ(KxGPObjectAs<TNamedPen>(unnamed.get()), nullptr);
  EXPECT_EQ(KxGPObjectAs<TKxGPPen>(brush.get()), nullptr);
  EXPECT_EQ(KxGPObjectAs<TKxGPPen>(nullptr), nullptr);

  // Copies between descendants go through the pen's own Assign.
  named->SetThickness(3);
  named->SetColor(TKxGPColor(0xFF102030));
  unnamed->Assign(named.get());
  EXPECT_EQ(unnamed->GetThickness(), 3);
  EXPECT_EQ(unnamed->GetColor(), TKxGPColor(0xFF102030));
  // A brush is not a pen, so the pen's Assign raises.
  EXPECT_THROW(unnamed->Assign(brush.get()), EConvertError);
}
