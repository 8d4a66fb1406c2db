/*
 * Tests for TKxGPCustomLineCap, which keeps an outline path and stroke settings and builds a GDI+
 * custom line cap handle from them on demand. A TCallRecorder, active while a TRecordingScope
 * lives, captures flat-API calls so tests can check which native calls happen, in what order and
 * with which arguments, and can inject results. Path data stays as text until GetPath is called.
 * GetHandle then creates the native cap and pushes each setting. Later setters either push into
 * the live handle or, for the fill choice and path edits, drop it so the next GetHandle builds it
 * again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

using namespace Kx;
using namespace System;
using GdiPlus::TCallRecorder;
using GdiPlus::TRecordingScope;

namespace {

// Converts to UTF-8 so gtest can compare and print the texts as std::string.
std::string Utf8(const String& s) { return StringToUTF8(s); }

// Each test gets a fresh ownerless cap, freed in TearDown, so no handle, path or OnChange handler
// carries over from one test to the next.
struct CapFixture : testing::Test {
  void SetUp() override { Cap = New<TKxGPCustomLineCap>(nullptr); }
  void TearDown() override { Free(Cap); }
  TKxGPCustomLineCap* Cap = nullptr;
};

using CustomLineCap = CapFixture;

TEST_F(CustomLineCap, StartsWithDefaultsAndNoOutline) {
  EXPECT_EQ(Cap->GetWidthScale(), 1.0f);
  EXPECT_EQ(Cap->GetBaseCap(), TKxGPLineCap::lcFlat);
  EXPECT_EQ(Cap->GetStartCap(), TKxGPLineCap::lcFlat);
  EXPECT_EQ(Cap->GetEndCap(), TKxGPLineCap::lcFlat);
  EXPECT_EQ(Cap->GetJoin(), TKxGPStrokeJoin::sjMiter);
  EXPECT_FALSE(Cap->GetUsePathAsFill());
  EXPECT_EQ(Cap->GetBaseInset(), 0.0f);
  EXPECT_FALSE(Cap->IsValid());
  EXPECT_EQ(Utf8(Cap->GetPathData()), "");
}

TEST_F(CustomLineCap, PathDataIsKeptAsTextUntilThePathIsAskedFor) {
  int changes = 0;
  Cap->SetOnChange([&](TObject*) { ++changes; });
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    Cap->SetPathData(u"M-1 0 L0 1 L1 0 Z");
    EXPECT_TRUE(Cap->IsValid());
    EXPECT_EQ(Utf8(Cap->GetPathData()), "M-1 0 L0 1 L1 0 Z") << "the text as given";
  }
  EXPECT_TRUE(recorder.Calls().empty()) << "no native path yet";
  EXPECT_EQ(changes, 1);

  // Asking for the path parses the text. The writer puts commas between coordinates and a space
  // after each command, so the read-back text differs from the input.
  EXPECT_EQ(Utf8(Cap->GetPath()->GetData()), "M-1,0 L0,1 L1,0 Z ");
  EXPECT_EQ(Utf8(Cap->GetPathData()), "M-1,0 L0,1 L1,0 Z ") << "read through the path now";
  // Once made, the path object is kept and handed out again.
  EXPECT_EQ(Cap->GetPath(), Cap->GetPath());

  changes = 0;
  Cap->SetPathData(u"M0 0 L1 1");
  EXPECT_EQ(changes, 1) << "the path's one change is the cap's";
  EXPECT_EQ(Utf8(Cap->GetPath()->GetData()), "M0,0 L1,1 ");
}

TEST_F(CustomLineCap, NativeCapIsMadeFromThePathWithEveryValue) {
  Cap->SetPathData(u"M-1 0 L0 1 L1 0");
  Cap->SetBaseCap(TKxGPLineCap::lcRound);
  Cap->SetBaseInset(0.5f);
  Cap->SetJoin(TKxGPStrokeJoin::sjRound);
  Cap->SetStartCap(TKxGPLineCap::lcSquare);
  Cap->SetEndCap(TKxGPLineCap::lcTriangle);
  Cap->SetWidthScale(2);

  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // GetHandle creates the native cap lazily; the recorder then holds one create call followed by
  // one call per setting, in the order checked below.
  ASSERT_NE(Cap->GetHandle(), nullptr);
  const auto create = recorder.CallsTo("GdipCreateCustomLineCap");
  ASSERT_EQ(create.size(), 1u);
  // Argument 0 is the fill path and argument 1 the stroke path; with UsePathAsFill false, only the
  // stroke slot carries the path handle.
  EXPECT_EQ(create[0].Pointer(0), nullptr) << "stroked, not filled";
  EXPECT_EQ(create[0].Pointer(1), Cap->GetPath()->GetHandle());
  EXPECT_EQ(create[0].Int(2), GdiPlus::LineCapRound);
  // Arguments 2 and 3 of the create call carry the base cap and base inset, so those two settings
  // are pushed once more after creation.
  EXPECT_EQ(create[0].Float(3), 0.5);

  std::vector<std::string> pushes;
  for (const auto& call : recorder.Calls())
    if (call.Name.starts_with("GdipSetCustomLineCap")) pushes.emplace_back(call.Name);
  EXPECT_THAT(pushes, testing::ElementsAre("GdipSetCustomLineCapBaseCap", "GdipSetCustomLineCapBaseInset",
                                           "GdipSetCustomLineCapStrokeJoin", "GdipSetCustomLineCapStrokeCaps",
                                           "GdipSetCustomLineCapWidthScale"));
  const auto caps = recorder.CallsTo("GdipSetCustomLineCapStrokeCaps");
  EXPECT_EQ(caps[0].Int(1), GdiPlus::LineCapSquare);
  EXPECT_EQ(caps[0].Int(2), GdiPlus::LineCapTriangle);

  // Reading back through the flat API checks that the values reached the native cap, not only that
  // the calls were made.
  float widthScale = 0;
  GdiPlus::INT join = 0;
  GdiPlus::GdipGetCustomLineCapWidthScale(static_cast<GdiPlus::GpCustomLineCap*>(Cap->GetHandle()), &widthScale);
  GdiPlus::GdipGetCustomLineCapStrokeJoin(static_cast<GdiPlus::GpCustomLineCap*>(Cap->GetHandle()), &join);
  EXPECT_EQ(widthScale, 2.0f);
  EXPECT_EQ(join, GdiPlus::LineJoinRound);
}

TEST_F(CustomLineCap, SettersPushIntoALiveCapAndSkipUnchangedValues) {
  Cap->SetPathData(u"M-1 0 L0 1 L1 0");
  // Getting the handle first makes the cap live, so the setters below must update it in place.
  void* handle = Cap->GetHandle();
  int changes = 0;
  Cap->SetOnChange([&](TObject*) { ++changes; });

  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    Cap->SetBaseInset(1.5f);
    // An equal value is skipped, with no push and no OnChange, so three setter calls give two
    // changes and one inset push.
    Cap->SetBaseInset(1.5f);
    Cap->SetEndCap(TKxGPLineCap::lcRound);
  }
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(Cap->GetHandle(), handle) << "updated in place";
  EXPECT_EQ(recorder.CallsTo("GdipSetCustomLineCapBaseInset").size(), 1u);
  const auto caps = recorder.CallsTo("GdipSetCustomLineCapStrokeCaps");
  ASSERT_EQ(caps.size(), 1u);
  // Start and end caps travel in one call, so changing only the end cap also resends the untouched
  // start cap, lcFlat.
  EXPECT_EQ(caps[0].Int(1), GdiPlus::LineCapFlat) << "both caps are sent together";
  EXPECT_EQ(caps[0].Int(2), GdiPlus::LineCapRound);
  float inset = 0;
  GdiPlus::GdipGetCustomLineCapBaseInset(static_cast<GdiPlus::GpCustomLineCap*>(handle), &inset);
  EXPECT_EQ(inset, 1.5f);
}

TEST_F(CustomLineCap, FillChoiceAndPathChangesMakeTheCapAgain) {
  Cap->SetPathData(u"M-1 0 L0 1 L1 0");
  Cap->GetHandle();
  int changes = 0;
  Cap->SetOnChange([&](TObject*) { ++changes; });

  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // Switching to fill drops the live handle rather than pushing, since the path moves from the
  // stroke slot to the fill slot of the create call.
  Cap->SetUsePathAsFill(true);
  EXPECT_FALSE(Cap->HandleAllocated());
  Cap->GetHandle();
  auto create = recorder.CallsTo("GdipCreateCustomLineCap");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].Pointer(0), Cap->GetPath()->GetHandle()) << "filled now";
  EXPECT_EQ(create[0].Pointer(1), nullptr);

  // Editing the path through GetPath also drops the cap. The two deletes are this one and the one
  // from SetUsePathAsFill; each fires OnChange once.
  Cap->GetPath()->LineTo(2, 2);
  EXPECT_FALSE(Cap->HandleAllocated());
  EXPECT_EQ(recorder.CallsTo("GdipDeleteCustomLineCap").size(), 2u);
  EXPECT_EQ(changes, 2);
}

TEST_F(CustomLineCap, AnchorBaseCapsPassTheirNativeValue) {
  Cap->SetPathData(u"M-1 0 L0 1 L1 0");
  Cap->GetHandle();
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // libgdiplus refuses anchor caps as base caps; the values sent are what
  // is tested here.
  recorder.InjectFailure("GdipSetCustomLineCapBaseCap", GdiPlus::Ok);
  // The injected result is Ok, so both base-cap calls complete and their arguments can be checked.
  Cap->SetBaseCap(TKxGPLineCap::lcArrowAnchor);
  Cap->SetUsePathAsFill(true);
  Cap->GetHandle();

  const auto set = recorder.CallsTo("GdipSetCustomLineCapBaseCap");
  // The first call comes from SetBaseCap on the live handle; SetUsePathAsFill then drops the
  // handle, and GetHandle makes it again and sets the base cap once more.
  ASSERT_EQ(set.size(), 2u) << "by the setter and by the new cap";
  EXPECT_EQ(set[0].Int(1), GdiPlus::LineCapArrowAnchor);
  EXPECT_EQ(set[1].Int(1), GdiPlus::LineCapArrowAnchor);
  EXPECT_EQ(recorder.CallsTo("GdipCreateCustomLineCap")[0].Int(2), GdiPlus::LineCapArrowAnchor);
}

TEST_F(CustomLineCap, AFailedPushLeavesNoHalfMadeCap) {
  Cap->SetPathData(u"M-1 0 L0 1 L1 0");
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  // The width scale is the last setting pushed, so the failure comes after the native cap exists.
  // The one delete shows that cap is released before the exception leaves GetHandle.
  recorder.InjectFailure("GdipSetCustomLineCapWidthScale", GdiPlus::InvalidParameter);
  EXPECT_THROW(Cap->GetHandle(), EGDIPException);
  EXPECT_FALSE(Cap->HandleAllocated());
  EXPECT_EQ(recorder.CallsTo("GdipDeleteCustomLineCap").size(), 1u);
}

TEST_F(CustomLineCap, AssignCopiesEverySettingAndTheOutline) {
  TKxGPCustomLineCap* source = New<TKxGPCustomLineCap>(nullptr);
  source->SetPathData(u"M0 0 L2 0 L1 1 Z");
  source->SetBaseCap(TKxGPLineCap::lcTriangle);
  source->SetBaseInset(0.25f);
  source->SetJoin(TKxGPStrokeJoin::sjBevel);
  source->SetStartCap(TKxGPLineCap::lcRound);
  source->SetEndCap(TKxGPLineCap::lcSquare);
  source->SetWidthScale(3);
  source->SetUsePathAsFill(true);

  Cap->SetPathData(u"M5 5 L6 6");
  Cap->GetHandle();
  Cap->Assign(source);
  // The target had a live handle, so Assign must drop it as well as copy each setting.
  EXPECT_FALSE(Cap->HandleAllocated()) << "made again with the copied values";
  EXPECT_EQ(Cap->GetBaseCap(), TKxGPLineCap::lcTriangle);
  EXPECT_EQ(Cap->GetBaseInset(), 0.25f);
  EXPECT_EQ(Cap->GetJoin(), TKxGPStrokeJoin::sjBevel);
  EXPECT_EQ(Cap->GetStartCap(), TKxGPLineCap::lcRound);
  EXPECT_EQ(Cap->GetEndCap(), TKxGPLineCap::lcSquare);
  EXPECT_EQ(Cap->GetWidthScale(), 3.0f);
  EXPECT_TRUE(Cap->GetUsePathAsFill());
  EXPECT_EQ(Utf8(Cap->GetPathData()), "M0,0 L2,0 L1,1 Z ");
  // The outline is copied into the cap's own path, not shared with the source.
  EXPECT_NE(Cap->GetPath(), source->GetPath());

  // An empty source empties the outline too.
  TKxGPCustomLineCap* empty = New<TKxGPCustomLineCap>(nullptr);
  Cap->Assign(empty);
  EXPECT_FALSE(Cap->IsValid());
  EXPECT_EQ(Utf8(Cap->GetPathData()), "");
  Free(empty);
  Free(source);

  TKxGPPath* path = New<TKxGPPath>(nullptr);
  // Assign takes only another cap; a plain path raises EConvertError. SetPath with an empty path
  // leaves the cap without an outline.
  EXPECT_THROW(Cap->Assign(path), EConvertError);
  Cap->SetPath(path);
  EXPECT_FALSE(Cap->IsValid());
  Free(path);
}

// The cap's path is not registered with the canvas, so neither freeing order frees it twice. The
// clone keeps the cap's owner and gets its own copy of the outline.
TEST(CustomLineCapOwnership, ThePathBelongsToTheCapAloneInEveryFreeingOrder) {
  for (const bool canvasFirst : {true, false}) {
    TKxGPCanvas* canvas = New<TKxGPCanvas>(nullptr);
    auto* cap = New<TKxGPCustomLineCap>(canvas);
    cap->SetPathData(u"M0 0 L1 1");
    TKxGPPath* path = cap->GetPath();
    EXPECT_FALSE(canvas->OwnsGPObject(path));
    cap->GetHandle();
    auto* copy = static_cast<TKxGPCustomLineCap*>(cap->Clone());
    EXPECT_EQ(copy->GetOwner(), canvas);
    EXPECT_EQ(Utf8(copy->GetPathData()), "M0,0 L1,1 ");
    if (canvasFirst) {
      Free(canvas);  // frees both caps and, through them, their paths
    } else {
      Free(copy);
      Free(cap);
      Free(canvas);
    }
  }
}

}  // namespace
