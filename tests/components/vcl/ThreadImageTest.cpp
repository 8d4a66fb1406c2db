// The thread image control: its source and settings, loading and painting
// through its server thread, pending jobs, delivery on the main thread (the
// test thread, which serves deliveries with PumpUntil), destruction while
// the server works, hit testing, and a stress run over several controls.
// These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "components/vcl/KxSVGCtrls/ThreadImage.h"
#include "platform/rtl/System.Classes.Threads.h"
#include "platform/rtl/System.SyncObjs.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/ControlPaint.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/PublishedProperties.h"

// The tests both builds share, under this suite.
#define KX_THREAD_IMAGE_SUITE ThreadImageTest
#include "tests/svg/components/ThreadImageTests.h"

using namespace KxVcl;
using namespace KxTest;

namespace {

// ---------------------------------------------------------------------------
// Loading and painting

TEST(ThreadImageTest, TextIsLoadedThenPaintedOnTheServerAndShown) {
  // The counter goes to the test control as its third argument; it must read 1 once text is set
  // and still 1 after the bitmap arrives and the panel is painted, so loading and painting go
  // through one server thread.
  int servers = 0;
  auto panel = System::NewOwned<Vcl::TPanel>(nullptr);
  panel->SetBounds(0, 0, 100, 100);
  auto* image = System::New<TTestThreadImage>(panel.get(), nullptr, &servers);
  image->SetParent(panel.get());
  // Quality is set before any source, so it only matters for the later render: the bitmap is made
  // at the control size times 2, which is why the fitted picture comes out 200 wide rather than
  // 100.
  image->SetQuality(2);
  EXPECT_EQ(image->GetServerThread(), nullptr) << "a display setting without a source starts nothing";
  SetText(image, kPicture);
  // The setter itself starts the server: the pointer is non-null before anything has been pumped.
  ASSERT_NE(image->GetServerThread(), nullptr);
  EXPECT_EQ(servers, 1);
  EXPECT_EQ(image->GetServerThread()->GetPriority(), System::TThreadPriority::tpLower);
  // The bitmap appears only after the server's result is delivered on the main thread, and this
  // thread serves those deliveries inside PumpUntil, so a plain wait here would never see it.
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image); }));
  // Fitted into 200 x 200 (the size times the quality).
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{200, 100}));
  // The 200 x 100 bitmap is drawn into the 100 x 100 control as 100 x 50, so (20, 50) lies in the
  // left, red part and (80, 50) in the right, blue part, while rows 10 and 90 lie outside the
  // picture.
  auto picture = KxTest::PaintControl(panel.get());
  EXPECT_TRUE(KxTest::PixelNear(picture.get(), 20, 50, 0xFFFF0000));
  EXPECT_TRUE(KxTest::PixelNear(picture.get(), 80, 50, 0xFF0000FF));
  EXPECT_EQ(picture->Pixels(50, 10), picture->Pixels(50, 90)) << "the background above and below the picture";
  // One load leads to exactly one paint job; a second one here would mean that painting the panel
  // asked the server to render again.
  EXPECT_EQ(image->PaintsRun, 1);
  EXPECT_EQ(servers, 1);
}

TEST(ThreadImageTest, AFileIsLoadedAndAMissingOneRaisesFromTheSetter) {
  // The process id in the name keeps runs of this suite in parallel apart in the shared temporary
  // directory.
  const auto path = std::filesystem::temp_directory_path() / ("kxthreadimage-" + std::to_string(::getpid()) + ".svg");
  {
    // The stream lives in its own block so that it is closed, with all its bytes written, before
    // the control opens the file.
    System::TFileStream out(System::UTF8ToString(path.string()), System::fmCreate);
    const std::string text = System::StringToUTF8(kGreen);
    out.Write(text.data(), int64_t(text.size()));
  }
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  image->SetFilename(System::UTF8ToString(path.string()));
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // The picture is fitted into 100 x 100 as 50 x 100, so the document is twice as tall as it is
  // wide.
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{50, 100}));
  // The file is removed only after the load, and the checks below still find the bitmap it
  // produced.
  std::filesystem::remove(path);

  // The open error is raised by the setter on the calling thread, not later by the server.
  EXPECT_THROW(image->SetFilename(u"/nonexistent/picture.svg"), System::EFOpenError);
  EXPECT_TRUE(HasBitmap(image.get())) << "the picture of the file read before stays";
  EXPECT_TRUE(image->Idle()) << "no job for the file that is not there";
  // Reading the earlier file left the text empty, so the lines do not keep a copy of a file's
  // content.
  EXPECT_EQ(image->GetLines()->Count(), 0);
}

// Opacity is kept as set; painting takes it as the nearer of 0 and 1: a
// negative one shows nothing, one above 1 the opaque picture.
TEST(ThreadImageTest, AnOpacityOutsideZeroToOnePaintsAsTheNearerEnd) {
  auto panel = System::NewOwned<Vcl::TPanel>(nullptr);
  panel->SetBounds(0, 0, 100, 100);
  auto* image = System::New<TTestThreadImage>(panel.get());
  image->SetParent(panel.get());
  SetText(image, kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image); }));
  // Both negative values must paint like 0 and 1.5 like 1; (20, 50) lies inside the red part of
  // the picture.
  for (float opacity : {-1.0f, -0.5f, 1.5f}) {
    SCOPED_TRACE(opacity);
    image->SetOpacity(opacity);
    // Only painting limits the value; the getter returns exactly what was set.
    EXPECT_EQ(image->GetOpacity(), opacity);
    auto picture = KxTest::PaintControl(panel.get());
    // (50, 10) lies above the 100 x 50 picture, so it holds the bare background to compare
    // against.
    if (opacity < 0)
      EXPECT_EQ(picture->Pixels(20, 50), picture->Pixels(50, 10)) << "the background, as above the picture";
    else
      EXPECT_EQ(picture->Pixels(20, 50), 0xFFFF0000u);
  }
}

// Settings by table: the value set and the value read back.
TEST(ThreadImageTest, SettersStoreTheirValuesAsTheRulesSay) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  EXPECT_EQ(image->GetDefaultShapeRendering(), TSVGShapeRendering::srnAuto);
  EXPECT_EQ(image->GetDPI(), 96);
  EXPECT_EQ(image->GetOptions(), SVGDefaultOptions());
  EXPECT_EQ(image->GetWidth(), 100);
  EXPECT_EQ(image->GetHeight(), 100);
  EXPECT_TRUE(image->GetInterceptMouse());
  // Each case pairs a setter with its getter, so one loop checks settings of different types
  // through double: DPI 5 reads back 10, Quality 0 and 9 read back 1 and 8, ScaleOriginal 0 and
  // 150 read back 0.01 and 100, and Opacity keeps both 1.5 and -1.
  const struct {
    const char* Name;
    std::function<void()> Set;
    std::function<double()> Get;
    double Expected;
  } cases[] = {
      {"DPI 5", [&] { image->SetDPI(5); }, [&] { return image->GetDPI(); }, 10},
      {"DPI 150", [&] { image->SetDPI(150); }, [&] { return image->GetDPI(); }, 150},
      {"Opacity 1.5", [&] { image->SetOpacity(1.5f); }, [&] { return image->GetOpacity(); }, 1.5},
      {"Opacity -1", [&] { image->SetOpacity(-1); }, [&] { return image->GetOpacity(); }, -1},
      {"Quality 0", [&] { image->SetQuality(0); }, [&] { return image->GetQuality(); }, 1},
      {"Quality 9", [&] { image->SetQuality(9); }, [&] { return image->GetQuality(); }, 8},
      {"ScaleOriginal 0", [&] { image->SetScaleOriginal(0); }, [&] { return image->GetScaleOriginal(); }, 0.01f},
      {"ScaleOriginal 150", [&] { image->SetScaleOriginal(150); }, [&] { return image->GetScaleOriginal(); }, 100},
  };
  // All cases run on one control in order, and each overwrites only its own setting.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    EXPECT_DOUBLE_EQ(c.Get(), c.Expected);
  }
  // None of the setters in the table starts a server while the control has neither text nor a
  // file.
  EXPECT_EQ(image->GetServerThread(), nullptr) << "still no source";
}

// A new control writes only what is always stored; a changed setting is
// written.
TEST(ThreadImageTest, OnlyChangedSettingsAreStored) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  // Each of these is still at its default on a new control, and none of them is written.
  for (const char16_t* name :
       {u"Cursor", u"CursorTracking", u"DefaultColorInterpolation", u"DefaultColorRendering", u"DefaultShapeRendering",
        u"DefaultTextRendering", u"DPI", u"Options", u"Quality", u"WrapMode"})
    EXPECT_FALSE(KxTest::IsStored(image.get(), name)) << System::StringToUTF8(name);
  // These two are written even at their default values.
  EXPECT_TRUE(KxTest::IsStored(image.get(), u"Opacity"));
  EXPECT_TRUE(KxTest::IsStored(image.get(), u"ScaleOriginal"));
  // Moving a setting away from its default is enough for it to be written.
  image->SetDefaultShapeRendering(TSVGShapeRendering::srnGeometricPrecision);
  image->SetQuality(4);
  EXPECT_TRUE(KxTest::IsStored(image.get(), u"DefaultShapeRendering"));
  EXPECT_TRUE(KxTest::IsStored(image.get(), u"Quality"));
}

// Text wins over a file name; a file name empties the text without a load
// of its own.
TEST(ThreadImageTest, LinesAndFilenameReplaceEachOther) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  // The name is checked when it is set: it is not taken, and no server is started for it.
  EXPECT_THROW(image->SetFilename(u"/nonexistent/a.svg"), System::EFOpenError);
  EXPECT_EQ(image->GetFilename(), u"") << "a name that cannot be opened is not taken";
  EXPECT_EQ(image->GetServerThread(), nullptr);
  // Text starts a load even though the file name set before failed, and the file name stays empty.
  SetText(image.get(), kPicture);
  EXPECT_EQ(image->GetFilename(), u"");
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
}

TEST(ThreadImageTest, AControlWithoutSourcePaintsNothingAndStartsNoThread) {
  int servers = 0;
  // The counter tells whether any setting below started a server thread.
  auto image = System::NewOwned<TTestThreadImage>(nullptr, nullptr, &servers);
  image->SetQuality(3);
  image->SetWrapMode(TSVGImageWrapMode::iwTile);
  image->SetDPI(120);
  image->SetScaleOriginal(2);
  image->SetSVGRootID(u"r");
  image->SetDefaultColorRendering(TSVGColorRendering::clrnOptimizeSpeed);
  // Only a change of size counts as a setting here; the position stays at the origin.
  image->SetBounds(0, 0, 300, 40);
  // With no source, painting over white must leave every pixel white, so InkBounds finds nothing.
  auto picture = KxTest::PaintControl(image.get(), 0xFFFFFFFF);
  EXPECT_TRUE(KxTest::InkBounds(picture.get(), 0xFFFFFFFF).IsEmpty());
  EXPECT_EQ(servers, 0);
  EXPECT_EQ(image->GetServerThread(), nullptr);
}

// A root id renders only that element; one that names no graphic element
// leaves the control without a picture.
TEST(ThreadImageTest, TheRootIdChoosesWhatIsRendered) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // Setting the text leads to two deliveries, the load and then the paint, so the third delivery
  // is the new render for root b.
  image->SetSVGRootID(u"b");
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 3; }));
  ASSERT_NE(image->GetBitmap(), nullptr);
  // The element b alone, fitted into 100 x 100, fills it, so b is square.
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{100, 100}));
  auto picture = KxTest::PaintControl(image.get(), 0xFFFFFFFF);
  EXPECT_TRUE(KxTest::PixelNear(picture.get(), 50, 50, 0xFF0000FF));

  // m names no graphic element; its render is the fourth delivery and leaves no bitmap, as the
  // check below shows.
  image->SetSVGRootID(u"m");
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 4; }));
  EXPECT_EQ(image->GetBitmap(), nullptr) << "the old bitmap went";
  picture = KxTest::PaintControl(image.get(), 0xFFFFFFFF);
  EXPECT_TRUE(KxTest::InkBounds(picture.get(), 0xFFFFFFFF).IsEmpty());
}

// A fitted picture re-renders when the control grows past its bitmap, not
// when it shrinks.
TEST(ThreadImageTest, GrowingPastTheBitmapRendersAgain) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // The 100 x 50 bitmap already covers a 50 x 50 control, so no job is started: the server stays
  // idle.
  image->SetBounds(0, 0, 50, 50);
  EXPECT_TRUE(image->Idle());
  // 300 x 300 is past the bitmap, so one paint job runs, with no new load: Delivered reaches 3 and
  // PaintsRun 2.
  image->SetBounds(0, 0, 300, 300);
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 3; }));
  EXPECT_EQ(image->PaintsRun, 2);
  // The 2:1 picture fitted into 300 x 300 gives 300 x 150.
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{300, 150}));
}

// ---------------------------------------------------------------------------
// Pending jobs, with the server held in a paint job (more in the shared
// tests)

// ---------------------------------------------------------------------------
// Destruction while the server works

// Freed while a paint job is held, with jobs queued behind it: in every
// state the control's jobs and documents go with it (LeakSanitizer).
TEST(ThreadImageTest, FreedWhileAPaintJobRunsWithJobsQueued) {
  const struct {
    const char* Name;
    std::function<void(TTestThreadImage*)> Then;
  } cases[] = {
      {"nothing queued", [](TTestThreadImage*) {}},
      {"a paint job queued", [](TTestThreadImage* i) { i->SetWrapMode(TSVGImageWrapMode::iwTile); }},
      {"a load queued", [](TTestThreadImage* i) { SetText(i, kGreen); }},
      {"a load and a paint queued",
       [](TTestThreadImage* i) {
         SetText(i, kGreen);
         i->SetQuality(3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The gate goes to the control as its second argument, and the server stays in its paint job
    // until the gate is set; no case here ever sets it.
    TSimpleEvent gate;
    auto* image = System::New<TTestThreadImage>(nullptr, &gate);
    SetText(image, kPicture);
    // Holding is signaled once the server is inside the paint job; WaitFor(0) only polls it, so
    // PumpUntil keeps serving deliveries while it waits.
    ASSERT_TRUE(PumpUntil([&] { return image->Server()->Holding.WaitFor(0) == TWaitResult::wrSignaled; }));
    // Each case queues its jobs behind the paint job that is held.
    c.Then(image);
    // The control is freed with the gate still unset; each pass then builds a fresh gate and
    // control.
    System::Free(image);
  }
}

// ---------------------------------------------------------------------------
// Hit testing

TEST(ThreadImageTest, ClicksReportTheElementOfTheWholeDocument) {
  auto panel = System::NewOwned<Vcl::TPanel>(nullptr);
  panel->SetBounds(0, 0, 400, 100);
  auto* image = System::New<TTestThreadImage>(panel.get());
  image->SetParent(panel.get());
  std::vector<System::String> clicked;
  image->SetOnClickElement(
      [&](System::TObject*, TSVGGraphicElement* e) { clicked.push_back(e ? e->GetID() : u"(none)"); });
  // A click before any document makes no call at all; it does not report a null element.
  Vcl::SendMouseUp(panel.get(), Vcl::TMouseButton::mbLeft, {}, {10, 10});
  EXPECT_TRUE(clicked.empty()) << "no document yet";
  SetText(image, kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image); }));
  // The rendered root is b, but hit tests still see the whole document.
  image->SetSVGRootID(u"b");  // hit tests still see the whole document
  image->SetBounds(0, 0, 400, 100);
  image->SetWrapMode(TSVGImageWrapMode::iwTile);
  // Waiting until the server is idle ensures the tiled paint and the root change are both done
  // before clicking.
  ASSERT_TRUE(PumpUntil([&] { return image->Idle(); }));
  const struct {
    System::TPoint P;
    System::String Expected;
  } clicks[] = {
      {{10, 10}, u"r"},  {{60, 10}, u"b"}, {{210, 10}, u"r"},  // the third tile folds onto the first
      {{260, 40}, u"b"}, {{10, 60}, u"r"},                     // the second row
  };
  // Each click must produce exactly one call, so the list is cleared before each one.
  for (const auto& c : clicks) {
    clicked.clear();
    Vcl::SendMouseUp(panel.get(), Vcl::TMouseButton::mbLeft, {}, c.P);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], c.Expected) << c.P.X << ", " << c.P.Y;
  }
}

// A document without area: no element, no division by zero.
TEST(ThreadImageTest, ADocumentWithoutAreaHasNoElementAnywhere) {
  for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwFit, TSVGImageWrapMode::iwOriginal}) {
    auto panel = System::NewOwned<Vcl::TPanel>(nullptr);
    panel->SetBounds(0, 0, 100, 100);
    auto* image = System::New<TTestThreadImage>(panel.get());
    image->SetParent(panel.get());
    image->SetWrapMode(mode);
    std::vector<TSVGGraphicElement*> clicked;
    image->SetOnClickElement([&](System::TObject*, TSVGGraphicElement* e) { clicked.push_back(e); });
    SetText(image, u"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>");
    // Delivered 2 means both the load and the paint of the empty document have arrived.
    ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 2; }));
    Vcl::SendMouseUp(panel.get(), Vcl::TMouseButton::mbLeft, {}, {3, 3});
    // A click that hits nothing still calls the handler once, passing null.
    EXPECT_EQ(clicked, (std::vector<TSVGGraphicElement*>{nullptr}));
  }
}

TEST(ThreadImageTest, CursorTrackingFollowsTheElementsAndFallsBack) {
  auto panel = System::NewOwned<Vcl::TPanel>(nullptr);
  panel->SetBounds(0, 0, 100, 100);
  auto* image = System::New<TTestThreadImage>(panel.get());
  image->SetParent(panel.get());
  image->SetBounds(0, 0, 100, 50);
  // The cursor set here is not what tracking returns to; moving off an element gives crDefault.
  image->SetCursor(System::crIBeam);
  image->SetCursorTracking(true);
  SetText(image, kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image); }));
  const struct {
    System::TPoint P;
    System::TCursor Expected;
  } moves[] = {{{75, 25}, System::crCross}, {{25, 25}, System::crDefault}, {{75, 25}, System::crCross}};
  for (const auto& m : moves) {
    Vcl::SendMouseMove(panel.get(), {}, m.P);
    EXPECT_EQ(image->GetCursor(), m.Expected) << m.P.X;
  }
  // With tracking off, a cursor that is set stays as it was set.
  image->SetCursorTracking(false);
  image->SetCursor(System::crIBeam);
  EXPECT_EQ(image->GetCursor(), System::crIBeam);
}

// ---------------------------------------------------------------------------
// Stress: several controls changed at random while their servers work

// What the control's last settings ask for, rendered here.
System::TObjectPtr<TSVGPaintJob> Expected(TKxSVGThreadImage* Image) {
  // The reference is built apart from the control: a new document gets the control's last settings
  // and text, and a paint job runs synchronously on this thread.
  auto* document = System::New<TSVGDocument>(nullptr);
  document->SetDPI(Image->GetDPI());
  document->SetDefaultShapeRendering(Image->GetDefaultShapeRendering());
  document->SetDefaultColorRendering(Image->GetDefaultColorRendering());
  document->SetDefaultTextRendering(Image->GetDefaultTextRendering());
  document->SetDefaultColorInterpolation(Image->GetDefaultColorInterpolation());
  document->SetOptions(Image->GetOptions());
  document->LoadFromText(Image->GetLines()->GetText());
  // The job size is the control size times the quality; for example 100 x 50 at quality 3 gives
  // 300 x 150.
  auto job = System::NewOwned<TSVGPaintJob>(document, float(Image->GetWidth() * Image->GetQuality()),
                                            float(Image->GetHeight() * Image->GetQuality()));
  job->SetScaleFactor(Image->GetScaleOriginal());
  job->SetWrapMode(Image->GetWrapMode());
  job->SetSVGRootID(Image->GetSVGRootID());
  job->Execute();
  return job;
}

bool SamePicture(TSVGBitmap* A, TSVGBitmap* B) {
  // Two null bitmaps count as the same picture; a null and a non-null one do not.
  if (!A || !B) return A == B;
  if (!(SizeOf(A) == SizeOf(B))) return false;
  // Only every third pixel of every third row is compared.
  for (int32_t y = 0; y < int32_t(A->GetHeight()); y += 3)
    for (int32_t x = 0; x < int32_t(A->GetWidth()); x += 3)
      if (A->GetPixels(x, y) != B->GetPixels(x, y)) return false;
  return true;
}

TEST(ThreadImageStressTest, TheLastSettingsWin) {
  // A fixed seed makes the sequence of steps the same on every run.
  std::mt19937 random(20261214);
  // pick(n) returns a value from 0 to n - 1.
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const char16_t* sources[] = {kPicture, kGreen,
                               u"<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
                               u"<circle id='r' cx='15' cy='15' r='15' fill='#FF00FF'/></svg>"};
  std::vector<TImagePtr> images;
  for (int i = 0; i < 4; ++i) images.push_back(System::NewOwned<TTestThreadImage>(nullptr));
  // Each of the 400 steps applies one random setter to one of the four controls.
  for (int step = 0; step < 400; ++step) {
    TTestThreadImage* image = images[std::size_t(pick(int(images.size())))].get();
    switch (pick(8)) {
      case 0:
        SetText(image, sources[pick(3)]);
        break;
      case 1:
        // The cast turns 0 to 4 into wrap modes, so all five values must be valid modes.
        image->SetWrapMode(TSVGImageWrapMode(pick(5)));
        break;
      case 2:
        image->SetQuality(1 + pick(3));
        break;
      case 3:
        image->SetDPI(pick(2) ? 96 : 150);
        break;
      case 4:
        // Sizes run from 10 to 119 on each side, so some steps grow a control past its bitmap and
        // others shrink it.
        image->SetBounds(0, 0, 10 + pick(110), 10 + pick(110));
        break;
      case 5:
        image->SetSVGRootID(pick(2) ? u"" : u"r");
        break;
      case 6:
        image->SetScaleOriginal(pick(2) ? 0.5f : 2.0f);
        break;
      default:
        image->SetOpacity(pick(2) ? 1.0f : 0.5f);
        break;
    }
    // About one step in three serves pending deliveries, so results also arrive between changes,
    // not only at the end.
    if (pick(3) == 0) System::CheckSynchronize(pick(2));
  }
  // A control that shrinks keeps its larger bitmap, and one that grows
  // renders again only when its picture is there to compare: one more
  // display setting makes the last request a whole one.
  for (TImagePtr& image : images) image->SetQuality(image->GetQuality() % 3 + 1);
  for (TImagePtr& image : images) {
    // A control that never received text has no source and nothing to compare.
    if (image->GetLines()->Count() == 0) continue;
    auto expected = Expected(image.get());
    // The wait ends only when the server is idle and the delivered bitmap matches the reference
    // rendered from the last settings.
    ASSERT_TRUE(PumpUntil([&] { return image->Idle() && SamePicture(image->GetBitmap(), expected->GetBitmap()); }));
  }
  // Nothing that comes later changes them.
  PumpUntil([] { return false; }, 3 * int(TSVGServerThread::IdleWait));
  // After the pause of three idle waits, the pictures must still match what the last settings ask
  // for.
  for (TImagePtr& image : images) {
    if (image->GetLines()->Count() == 0) continue;
    auto expected = Expected(image.get());
    EXPECT_TRUE(SamePicture(image->GetBitmap(), expected->GetBitmap()));
  }
}

}  // namespace
