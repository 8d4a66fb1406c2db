/*
 * Tests the call recorder. While a TRecordingScope is active, each flat call is logged with its
 * name, arguments, status and whether its failure was injected. InjectFailure makes a named call
 * return a chosen status without reaching libgdiplus, and makes creators leave null in their out
 * parameter. The tests also cover one active scope at a time, calls made outside a scope going
 * unrecorded, and no calls being lost when several threads record at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;
using testing::ElementsAre;

TEST(GdiPlusRecorder, SeesEveryCallInOrderWithItsArgumentsAndStatus) {
  GpBitmap* bitmap = NewBitmap(4, 4);
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);

  TCallRecorder recorder;
  GpMatrix* matrix = nullptr;
  REAL elements[6] = {};
  {
    TRecordingScope scope(recorder);
    ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
    ASSERT_EQ(GdipSetMatrixElements(matrix, 1.5f, 0, 0, -2, 0.25f, 7), Ok);
    ASSERT_EQ(GdipGetMatrixElements(matrix, elements), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias), Ok);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 1, 2, 0xFF00FF00), Ok);
    // A call that libgdiplus rejects is still recorded, along with its InvalidParameter status.
    EXPECT_EQ(GdipDeleteMatrix(nullptr), InvalidParameter);
    ASSERT_EQ(GdipDeleteMatrix(matrix), Ok);
  }
  GdipSetSmoothingMode(graphics, SmoothingModeDefault);  // after the scope: not recorded

  EXPECT_THAT(recorder.Names(),
              ElementsAre("GdipCreateMatrix", "GdipSetMatrixElements", "GdipGetMatrixElements", "GdipSetSmoothingMode",
                          "GdipBitmapSetPixel", "GdipDeleteMatrix", "GdipDeleteMatrix"));
  const std::vector<TRecordedCall> calls = recorder.Calls();
  for (const TRecordedCall& call : calls) {
    EXPECT_FALSE(call.Injected) << call.Name;
  }

  // Argument indexes count from 0. For GdipSetMatrixElements, 0 is the matrix, 1 is 1.5, 4 is -2
  // and 5 is 0.25.
  EXPECT_EQ(calls[1].Pointer(0), matrix);
  EXPECT_EQ(calls[1].Float(1), 1.5);
  EXPECT_EQ(calls[1].Float(4), -2.0);
  EXPECT_EQ(calls[1].Float(5), 0.25);
  EXPECT_EQ(calls[2].Pointer(1), elements);
  EXPECT_EQ(calls[3].Pointer(0), graphics);
  EXPECT_EQ(calls[3].Int(1), SmoothingModeAntiAlias);
  // The colour argument must compare equal to 0xFF00FF00, not to a sign-extended negative value.
  EXPECT_EQ(calls[4].Int(3), 0xFF00FF00);  // unsigned values keep their value
  EXPECT_EQ(calls[5].Pointer(0), nullptr);
  EXPECT_EQ(calls[5].Status, InvalidParameter);
  EXPECT_EQ(calls[6].Status, Ok);

  // Reading an integer argument as a float throws bad_variant_access, and index 2 of a
  // two-argument call throws out_of_range.
  EXPECT_THROW(calls[3].Float(1), std::bad_variant_access);
  EXPECT_THROW(calls[3].Int(2), std::out_of_range);
  EXPECT_EQ(recorder.CallsTo("GdipDeleteMatrix").size(), 2u);

  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST(GdiPlusRecorder, AnInjectedFailureSkipsLibgdiplus) {
  GpBitmap* bitmap = NewBitmap(4, 4);
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  recorder.InjectFailure("GdipBitmapSetPixel", ObjectBusy);

  // The bitmap starts all zero, so a pixel still reading 0 shows that the injected failure never
  // reached libgdiplus.
  EXPECT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFFFFFFFF), ObjectBusy);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0u);  // the pixel was never written

  recorder.RemoveFailure("GdipBitmapSetPixel");
  EXPECT_EQ(GdipBitmapSetPixel(bitmap, 0, 0, 0xFFFFFFFF), Ok);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), 0xFFFFFFFFu);

  const std::vector<TRecordedCall> setPixel = recorder.CallsTo("GdipBitmapSetPixel");
  ASSERT_EQ(setPixel.size(), 2u);
  EXPECT_TRUE(setPixel[0].Injected);
  EXPECT_EQ(setPixel[0].Status, ObjectBusy);
  EXPECT_FALSE(setPixel[1].Injected);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

// Each case creates an object through a function of another kind: passed
// through, adapted, implemented by the binding, absent from libgdiplus.
struct TCreatorCase {
  // Also the name passed to InjectFailure and the single name expected in the recording.
  const char* Name;
  std::function<GpStatus(void** object)> Create;
};

// Lets gtest print a case as its name in failure messages.
void PrintTo(const TCreatorCase& creator, std::ostream* out) { *out << creator.Name; }

class GdiPlusInjectedCreator : public testing::TestWithParam<TCreatorCase> {};

TEST_P(GdiPlusInjectedCreator, LeavesNullInTheOutParameter) {
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  recorder.InjectFailure(GetParam().Name, OutOfMemory);
  // The out parameter starts non-null so the test can see the injected failure overwrite it with
  // null.
  int sentinel = 0;
  void* object = &sentinel;

  EXPECT_EQ(GetParam().Create(&object), OutOfMemory);
  EXPECT_EQ(object, nullptr);
  // Only the outer call is recorded, with none from inside it.
  EXPECT_THAT(recorder.Names(), ElementsAre(GetParam().Name));
}

// Declared at namespace scope so the capture-less lambda below can pass it. With the failure
// injected, loading is not expected to read from it.
TMemoryStream gEmptyStream;

INSTANTIATE_TEST_SUITE_P(
    Kinds, GdiPlusInjectedCreator,
    testing::Values(TCreatorCase{"GdipCreateMatrix",
                                 [](void** object) { return GdipCreateMatrix(reinterpret_cast<GpMatrix**>(object)); }},
                    TCreatorCase{"GdipStringFormatGetGenericDefault",
                                 [](void** object) {
                                   return GdipStringFormatGetGenericDefault(reinterpret_cast<GpStringFormat**>(object));
                                 }},
                    TCreatorCase{"GdipLoadImageFromStream",
                                 [](void** object) {
                                   return GdipLoadImageFromStream(&gEmptyStream, reinterpret_cast<GpImage**>(object));
                                 }},
                    TCreatorCase{"GdipCreateBitmapFromDirectDrawSurface",
                                 [](void** object) {
                                   return GdipCreateBitmapFromDirectDrawSurface(nullptr,
                                                                                reinterpret_cast<GpBitmap**>(object));
                                 }}),
    [](const testing::TestParamInfo<TCreatorCase>& info) { return std::string(info.param.Name); });

// The regions array is an input, so an injected failure must leave its pointers as they were.
TEST(GdiPlusRecorder, ArraysOfObjectsAreNotOutParameters) {
  GpRegion* region = nullptr;
  ASSERT_EQ(GdipCreateRegion(&region), Ok);
  GpRegion* regions[1] = {region};
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    recorder.InjectFailure("GdipMeasureCharacterRanges", GenericError);
    EXPECT_EQ(GdipMeasureCharacterRanges(nullptr, u"a", 1, nullptr, nullptr, nullptr, 1, regions), GenericError);
  }
  EXPECT_EQ(regions[0], region);
  EXPECT_EQ(GdipDeleteRegion(region), Ok);
}

// A second scope opened while the first is active throws logic_error. Once the first scope ends,
// the second records on its own.
TEST(GdiPlusRecorder, OnlyOneRecorderAtATime) {
  TCallRecorder first;
  TCallRecorder second;
  {
    TRecordingScope scope(first);
    EXPECT_THROW(TRecordingScope{second}, std::logic_error);
  }
  TRecordingScope scope(second);  // the first one is gone
  GpMatrix* matrix = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
  ASSERT_EQ(GdipDeleteMatrix(matrix), Ok);
  EXPECT_THAT(second.Names(), ElementsAre("GdipCreateMatrix", "GdipDeleteMatrix"));
  EXPECT_TRUE(first.Calls().empty());
}

// Four threads each make 200 get and 200 set calls on a null graphics. These fail in libgdiplus
// but are still recorded.
TEST(GdiPlusRecorder, RecordsCallsFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kCallsPerThread = 200;
  TCallRecorder recorder;
  TRecordingScope scope(recorder);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        REAL x = 0;
        GdipGetPageScale(nullptr, &x);
        GdipSetPageScale(nullptr, static_cast<REAL>(t));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  // No call was lost, and each kept its own thread's argument.
  std::vector<int> setsPerThread(kThreads);
  for (const TRecordedCall& call : recorder.CallsTo("GdipSetPageScale")) {
    // Thread t passed t as the scale, so each recorded value indexes its thread's counter. at()
    // throws if a value outside 0..3 appears.
    ++setsPerThread.at(static_cast<size_t>(call.Float(1)));
  }
  EXPECT_THAT(setsPerThread, testing::Each(kCallsPerThread));
  EXPECT_EQ(recorder.CallsTo("GdipGetPageScale").size(), static_cast<size_t>(kThreads * kCallsPerThread));
}

}  // namespace
