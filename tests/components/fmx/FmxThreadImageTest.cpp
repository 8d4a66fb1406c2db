// The FMX thread image control: its source and settings, loading and
// painting through its server thread, pending jobs, delivery on the main
// thread (the test thread, which serves deliveries with PumpUntil),
// destruction while the server works, hit testing, and a stress run over
// several controls. These tests also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "components/fmx/FMX.Kx.SVGCtrls/ThreadImage.h"
#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Messaging.h"
#include "platform/rtl/System.Classes.Threads.h"
#include "platform/rtl/System.SyncObjs.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/components/fmx/FmxRecordingCanvas.h"
#include "tests/platform/fmx/FmxTestPixels.h"
#include "tests/support/MainThreadQueue.h"

// The tests both builds share, under this suite.
#define KX_THREAD_IMAGE_SUITE FmxThreadImageTest
#include "tests/svg/components/ThreadImageTests.h"

using namespace KxFmx;
using namespace KxTest;

namespace {

// The control painted alone into a bitmap of its size.
System::TObjectPtr<Fmx::TBitmap> PaintControl(Fmx::TControl* Control) {
  // The bitmap takes the control's width and height cut to whole pixels, and PaintTo draws over
  // the control's local rect, so pixel (x, y) of the result is point (x, y) of the control.
  auto bitmap = System::NewOwned<Fmx::TBitmap>(int32_t(Control->GetWidth()), int32_t(Control->GetHeight()));
  Control->PaintTo(bitmap->GetCanvas(), Control->GetLocalRect());
  return bitmap;
}

// Samples every second pixel in each direction. The bitmap counts as blank when none of them has a
// nonzero top byte, the alpha of the pixel value; colour channels are ignored, and a bitmap of
// zero width or height is blank too.
bool Blank(Fmx::TBitmap* Bitmap) {
  for (int32_t y = 0; y < Bitmap->GetHeight(); y += 2)
    for (int32_t x = 0; x < Bitmap->GetWidth(); x += 2)
      if (FmxTest::PixelAt(Bitmap, x, y) >> 24) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Loading and painting

TEST(FmxThreadImageTest, TextIsLoadedThenPaintedOnTheServerAndShown) {
  // The third constructor argument counts the server threads the control starts. The checks below
  // expect one after the first source and no more after painting.
  int servers = 0;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, nullptr, &servers);
  // Quality is set before any source, so the first render uses it: the default 100 x 100 size
  // times 2 gives the 200 x 200 box named below.
  image->SetQuality(2);
  EXPECT_EQ(image->GetServerThread(), nullptr) << "a display setting without a source starts nothing";
  SetText(image.get(), kPicture);
  ASSERT_NE(image->GetServerThread(), nullptr);
  EXPECT_EQ(servers, 1);
  EXPECT_EQ(image->GetServerThread()->GetPriority(), System::TThreadPriority::tpLower);
  // PumpUntil serves main-thread deliveries until the bitmap arrives. The ASSERT ends the test if
  // it never comes.
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // Fitted into 200 x 200 (the size times the quality).
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{200, 100}));
  // The 200 x 100 bitmap is fitted into the 100 x 100 control, so it fills half its height. Row 50
  // shows red at x 20 and blue at x 80, and row 10 stays transparent.
  auto picture = PaintControl(image.get());
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(picture.get(), 20, 50), 0xFFFF0000, 8));
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(picture.get(), 80, 50), 0xFF0000FF, 8));
  EXPECT_EQ(FmxTest::PixelAt(picture.get(), 50, 10) >> 24, 0u) << "nothing above the picture";
  // One paint job in all: painting the control on the test thread reuses the delivered bitmap and
  // queues no second render.
  EXPECT_EQ(image->PaintsRun, 1);
  EXPECT_EQ(servers, 1);
  // Supports gives the interface or null; the interface must hand out the same bitmap the control
  // holds.
  auto* object = static_cast<Fmx::IBitmapObject*>(System::Supports(image.get(), Fmx::IID_IBitmapObject));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetBitmap(), image->GetBitmap());
}

TEST(FmxThreadImageTest, AFileIsLoadedAndAMissingOneRaisesFromTheSetter) {
  // The process id in the name keeps parallel test processes from sharing one file.
  const auto path =
      std::filesystem::temp_directory_path() / ("kxfmxthreadimage-" + std::to_string(::getpid()) + ".svg");
  {
    // The stream lives in its own block so it is destroyed, and the file released, before the
    // control opens the path.
    System::TFileStream out(System::UTF8ToString(path.string()), System::fmCreate);
    const std::string text = System::StringToUTF8(kGreen);
    out.Write(text.data(), int64_t(text.size()));
  }
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  image->SetFilename(System::UTF8ToString(path.string()));
  EXPECT_EQ(image->GetLines()->Count(), 0) << "the file replaces the text";
  // Idle is awaited as well, so the size check sees the bitmap of the last job, the file's 50 x
  // 100 picture, not one left from the text set just before.
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()) && image->Idle(); }));
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{50, 100}));
  std::filesystem::remove(path);

  // The missing file is reported synchronously, from the setter on the calling thread; per the
  // checks below, no job is queued and the old bitmap stays.
  EXPECT_THROW(image->SetFilename(u"/nonexistent/picture.svg"), System::EFOpenError);
  EXPECT_TRUE(HasBitmap(image.get())) << "the picture of the file read before stays";
  EXPECT_FALSE(Blank(PaintControl(image.get()).get()));
  EXPECT_TRUE(image->Idle()) << "no job for the file that is not there";
}

TEST(FmxThreadImageTest, SettingTheFileNameQueuesOneLoadAndTextClearsIt) {
  // The gate holds the server in its job until SetEvent, so later requests stay queued and can be
  // counted.
  TSimpleEvent gate;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, &gate);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(Held(image.get()));
  const auto path =
      std::filesystem::temp_directory_path() / ("kxfmxthreadimage-one-" + std::to_string(::getpid()) + ".svg");
  {
    System::TFileStream out(System::UTF8ToString(path.string()), System::fmCreate);
    const std::string text = System::StringToUTF8(kGreen);
    out.Write(text.data(), int64_t(text.size()));
  }
  // The file is read while the server is still held, so its load joins the queue behind the held
  // job.
  image->SetFilename(System::UTF8ToString(path.string()));
  EXPECT_EQ(image->Queued(TSVGLoadJob::StaticClass()), 1) << "clearing the lines reloads nothing of its own";
  EXPECT_EQ(image->GetLines()->Count(), 0);
  // Text set after the file clears the file name, yet the load count stays one: the pending load
  // is not doubled.
  SetText(image.get(), kPicture);
  EXPECT_EQ(image->GetFilename(), u"");
  EXPECT_EQ(image->Queued(TSVGLoadJob::StaticClass()), 1);
  // Releasing the gate lets the held job run and then the single remaining load.
  gate.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return image->Idle() && HasBitmap(image.get()); }));
  std::filesystem::remove(path);
}

// Settings by table: the value set and the value read back.
TEST(FmxThreadImageTest, SettersStoreTheirValuesAsTheRulesSay) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  EXPECT_EQ(image->GetDPI(), 96);
  EXPECT_EQ(image->GetOptions().ToBits(), 1467u);
  EXPECT_EQ(image->GetQuality(), 1);
  EXPECT_EQ(image->GetWidth(), 100);
  EXPECT_EQ(image->GetHeight(), 100);
  EXPECT_EQ(image->GetWrapMode(), TSVGImageWrapMode::iwFit);
  EXPECT_EQ(image->GetMarginWrapMode(), TSVGImageWrapMode::iwStretch);
  EXPECT_EQ(image->GetDefaultAspectRatio()->GetAlign(), TSVGAlign::saXMidYMid);
  // Each row pairs a setter with its getter. The expected column shows the clamping: DPI 5 reads
  // back 10, quality is held to 1..8, and ScaleOriginal to 0.01..100.
  const struct {
    const char* Name;
    std::function<void()> Set;
    std::function<double()> Get;
    double Expected;
  } cases[] = {
      {"DPI 5", [&] { image->SetDPI(5); }, [&] { return image->GetDPI(); }, 10},
      {"DPI 150", [&] { image->SetDPI(150); }, [&] { return image->GetDPI(); }, 150},
      {"Quality 0", [&] { image->SetQuality(0); }, [&] { return image->GetQuality(); }, 1},
      {"Quality 9", [&] { image->SetQuality(9); }, [&] { return image->GetQuality(); }, 8},
      {"ScaleOriginal 0", [&] { image->SetScaleOriginal(0); }, [&] { return image->GetScaleOriginal(); }, 0.01f},
      {"ScaleOriginal 150", [&] { image->SetScaleOriginal(150); }, [&] { return image->GetScaleOriginal(); }, 100},
  };
  // All rows act on one control in order, and SCOPED_TRACE names the row that fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Set();
    EXPECT_DOUBLE_EQ(c.Get(), c.Expected);
  }
  // None of these setters starts a server while there is no source.
  EXPECT_EQ(image->GetServerThread(), nullptr) << "still no source";
}

TEST(FmxThreadImageTest, AControlWithoutSourcePaintsNothingAndStartsNoThread) {
  int servers = 0;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, nullptr, &servers);
  // Every display setting and the size change while no source is set. The canvas below then
  // records whether any bitmap gets drawn.
  image->SetQuality(3);
  image->SetWrapMode(TSVGImageWrapMode::iwTile);
  image->SetDPI(120);
  image->SetScaleOriginal(2);
  image->SetSVGRootID(u"r");
  image->SetSize(300, 40);
  FmxTest::TRecordingCanvas canvas;
  // TRecordingCanvas logs each DrawBitmap call, so an empty log means PaintTo drew no bitmap.
  image->PaintTo(&canvas, image->GetLocalRect());
  EXPECT_TRUE(canvas.Draws.empty());
  EXPECT_EQ(servers, 0);
  EXPECT_EQ(image->GetServerThread(), nullptr);
}

// A root id renders only that element; one that names no graphic element
// leaves the control without a picture.
TEST(FmxThreadImageTest, TheRootIdChoosesWhatIsRendered) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // The text brought two deliveries, so a count of 3 marks the one caused by this root id.
  image->SetSVGRootID(u"b");
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 3; }));
  ASSERT_NE(image->GetBitmap(), nullptr);
  // Rendering only element b gives a square bitmap, and its centre is blue.
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{100, 100}));
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(PaintControl(image.get()).get(), 50, 50), 0xFF0000FF, 8));

  image->SetSVGRootID(u"m");
  // The fourth delivery follows the root id "m". Per the comment above, it names no graphic
  // element, so the bitmap is dropped.
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 4; }));
  EXPECT_EQ(image->GetBitmap(), nullptr) << "the old bitmap went";
  EXPECT_TRUE(Blank(PaintControl(image.get()).get()));
}

TEST(FmxThreadImageTest, GrowingPastTheBitmapRendersAgainAndTheSceneScaleRepaints) {
  // The scene owns the image once it becomes its parent, so the image is made with New and freed
  // with the scene.
  auto scene = System::NewOwned<Fmx::TScene>(nullptr);
  auto* image = System::New<TTestThreadImage>(nullptr);
  image->SetParent(scene.get());
  SetText(image, kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image); }));
  // 50 x 50 fits within the current 100 x 50 bitmap, so no job is queued.
  image->SetSize(50, 50);
  EXPECT_TRUE(image->Idle());
  // 300 x 300 is larger than the bitmap, so a second paint job runs and delivers a 300 x 150
  // picture.
  image->SetSize(300, 300);
  ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 3; }));
  EXPECT_EQ(image->PaintsRun, 2);
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{300, 150}));
  const int repaints = image->GetRepaintCount();
  // Changing the scene scale repaints the control exactly once and renders nothing.
  scene->SetSceneScale(2);
  EXPECT_EQ(image->GetRepaintCount(), repaints + 1);
  EXPECT_TRUE(image->Idle()) << "a scale change repaints without rendering";
}

TEST(FmxThreadImageTest, PaintsItsBitmapInNinePiecesWhenMarginsAreSet) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));  // 100 x 50
  // Margins of 10 on each side cut the bitmap into nine pieces, each drawn with its own DrawBitmap
  // call.
  image->GetSVGMargins()->SetRect(System::TRectF(10, 10, 10, 10));
  image->SetSize(300, 200);
  // Waits for the render that the resize causes, so the bitmap size read next is final.
  ASSERT_TRUE(PumpUntil([&] { return image->Idle(); }));
  const System::TSize size = SizeOf(image->GetBitmap());
  FmxTest::TRecordingCanvas canvas;
  image->PaintTo(&canvas, image->GetLocalRect());
  // The first draw is the bottom-right corner. The last 10 x 10 pixels of the bitmap go to the
  // last 10 x 10 of the 300 x 200 control, 290..300 by 190..200.
  ASSERT_EQ(canvas.Draws.size(), 9u);
  EXPECT_EQ(canvas.Draws[0].Src,
            System::TRectF(float(size.cx - 10), float(size.cy - 10), float(size.cx), float(size.cy)));
  EXPECT_EQ(canvas.Draws[0].Dst, System::TRectF(290, 190, 300, 200));
}

// ---------------------------------------------------------------------------
// Pending jobs, with the server held in a paint job (more in the shared
// tests)

// A click while the server is about to draw the document: the hit test and
// the draw take turns on the document, and the click sees the whole tree.
TEST(FmxThreadImageTest, HitTestsWhileAPaintJobIsUnderWay) {
  TSimpleEvent gate;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, &gate);
  image->SetSize(100, 50);
  std::vector<System::String> clicked;
  image->SetOnClickElement(
      [&](System::TObject*, TSVGGraphicElement* e) { clicked.push_back(e ? e->GetID() : u"(none)"); });
  SetText(image.get(), kPicture);
  ASSERT_TRUE(Held(image.get()));
  // A second thread opens the gate after 5 ms, so the clicks below overlap the held job and its
  // draw on the server.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gate.SetEvent();
  });
  // Point 75, 25 of the 100 x 50 control lies in element b. All 20 clicks come from the main
  // thread.
  for (int i = 0; i < 20; ++i) Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 75, 25);
  opener.join();
  ASSERT_TRUE(PumpUntil([&] { return image->Idle() && HasBitmap(image.get()); }));
  ASSERT_EQ(clicked.size(), 20u);
  // Each click must report b, never "(none)", so the hit test sees the whole tree even while the
  // server holds the document.
  for (const System::String& id : clicked) EXPECT_EQ(id, u"b");
}

// ---------------------------------------------------------------------------
// Destruction while the server works

// Freed while a paint job is held, with jobs queued behind it, alone or
// with its parent: in every state the control's jobs and documents go with
// it (LeakSanitizer).
TEST(FmxThreadImageTest, FreedWhileAPaintJobRunsWithJobsQueued) {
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
  // Every case runs twice: once freeing the control itself, then leaving it to its parent.
  for (bool byParent : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (byParent ? ", freed by its parent" : ""));
      // The gate is declared before the controls, so it outlives them; it is never set, so each
      // control is freed while its server still waits.
      TSimpleEvent gate;
      auto* parent = System::New<Fmx::TLayout>(nullptr);
      auto* image = System::New<TTestThreadImage>(nullptr, &gate);
      image->SetParent(parent);
      SetText(image, kPicture);
      // The server is held in the paint job when Then runs, so the jobs Then adds stay queued.
      ASSERT_TRUE(Held(image));
      c.Then(image);
      // When the parent frees it, only the parent is freed, and the child goes with it.
      if (!byParent) System::Free(image);
      System::Free(parent);
    }
  }
}

// ---------------------------------------------------------------------------
// Hit testing

TEST(FmxThreadImageTest, ClicksReportTheElementOfTheWholeDocument) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  std::vector<System::String> clicked;
  image->SetOnClickElement(
      [&](System::TObject*, TSVGGraphicElement* e) { clicked.push_back(e ? e->GetID() : u"(none)"); });
  // No handler call before a document exists.
  Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 10, 10);
  EXPECT_TRUE(clicked.empty()) << "no document yet";
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  // Root id, size and wrap mode all change, but hits still resolve against the whole document.
  image->SetSVGRootID(u"b");  // hit tests still see the whole document
  // The 400 x 100 control tiled with the 100 x 50 bitmap gives four tiles per row and two rows.
  // For example, x 260 maps to 60, which is b.
  image->SetSize(400, 100);
  image->SetWrapMode(TSVGImageWrapMode::iwTile);
  ASSERT_TRUE(PumpUntil([&] { return image->Idle(); }));
  const struct {
    System::TPointF P;
    System::String Expected;
  } clicks[] = {
      {{10, 10}, u"r"},  {{60, 10}, u"b"}, {{210, 10}, u"r"},  // the third tile folds onto the first
      {{260, 40}, u"b"}, {{10, 60}, u"r"},                     // the second row
  };
  for (const auto& c : clicks) {
    clicked.clear();
    // The right button also reports a click, and each click must report once.
    Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbRight, {}, c.P.X, c.P.Y);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], c.Expected) << c.P.X << ", " << c.P.Y;
  }
}

// A document without area: no element, no division by zero.
TEST(FmxThreadImageTest, ADocumentWithoutAreaHasNoElementAnywhere) {
  for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwFit, TSVGImageWrapMode::iwOriginal}) {
    auto image = System::NewOwned<TTestThreadImage>(nullptr);
    image->SetWrapMode(mode);
    std::vector<TSVGGraphicElement*> clicked;
    image->SetOnClickElement([&](System::TObject*, TSVGGraphicElement* e) { clicked.push_back(e); });
    // A 0 x 0 document leaves nothing to scale by in any wrap mode.
    SetText(image.get(), u"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>");
    // Two deliveries, load and paint, put the document in place.
    ASSERT_TRUE(PumpUntil([&] { return image->Delivered == 2; }));
    Fmx::SendMouseUp(image.get(), Fmx::TMouseButton::mbLeft, {}, 3, 3);
    // The handler runs once, with a null element.
    EXPECT_EQ(clicked, (std::vector<TSVGGraphicElement*>{nullptr}));
  }
}

TEST(FmxThreadImageTest, CursorTrackingFollowsTheElementsAndFallsBack) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  image->SetSize(100, 50);
  // IBeam is set before tracking starts. The moves show it is not what tracking falls back to.
  image->SetCursor(System::crIBeam);
  image->SetCursorTracking(true);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()); }));
  const struct {
    System::TPointF P;
    System::TCursor Expected;
  } moves[] = {{{75, 25}, System::crCross}, {{25, 25}, System::crDefault}, {{75, 25}, System::crCross}};
  for (const auto& m : moves) {
    Fmx::SendMouseMove(image.get(), {}, m.P.X, m.P.Y);
    EXPECT_EQ(image->GetCursor(), m.Expected) << m.P.X;
  }
  // With tracking off, a cursor set by hand sticks.
  image->SetCursorTracking(false);
  image->SetCursor(System::crIBeam);
  EXPECT_EQ(image->GetCursor(), System::crIBeam);
}

// ---------------------------------------------------------------------------
// Stress: several controls changed at random while their servers work

// What the control's last settings ask for, rendered here.
System::TObjectPtr<TSVGPaintJob> Expected(TKxSVGThreadImage* Image) {
  // Rebuilds the control's request on the test thread: a document with its DPI, options and text,
  // and a paint job of its size times its quality.
  auto* document = System::New<TSVGDocument>(nullptr);
  document->SetDPI(Image->GetDPI());
  document->SetOptions(Image->GetOptions());
  document->LoadFromText(Image->GetLines()->GetText());
  // Matches the control's own render box, for example 100 x 100 at quality 2 gives 200 x 200.
  auto job = System::NewOwned<TSVGPaintJob>(document, Image->GetWidth() * float(Image->GetQuality()),
                                            Image->GetHeight() * float(Image->GetQuality()));
  job->SetScaleFactor(Image->GetScaleOriginal());
  job->SetWrapMode(Image->GetWrapMode());
  job->SetSVGRootID(Image->GetSVGRootID());
  // The job executes here, synchronously, and not on a server.
  job->Execute();
  return job;
}

bool SamePicture(Fmx::TBitmap* A, Fmx::TBitmap* B) {
  // Two nulls match, one null does not; otherwise sizes must match, then every third pixel must be
  // equal.
  if (!A || !B) return A == B;
  if (!(SizeOf(A) == SizeOf(B))) return false;
  for (int32_t y = 0; y < A->GetHeight(); y += 3)
    for (int32_t x = 0; x < A->GetWidth(); x += 3)
      if (FmxTest::PixelAt(A, x, y) != FmxTest::PixelAt(B, x, y)) return false;
  return true;
}

TEST(FmxThreadImageStressTest, TheLastSettingsWin) {
  // A fixed seed makes each run pick the same steps.
  std::mt19937 random(20261214);
  // Gives 0..n-1.
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const char16_t* sources[] = {kPicture, kGreen,
                               u"<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
                               u"<circle id='r' cx='15' cy='15' r='15' fill='#FF00FF'/></svg>"};
  std::vector<TImagePtr> images;
  int clicks = 0;
  for (int i = 0; i < 4; ++i) {
    images.push_back(System::NewOwned<TTestThreadImage>(nullptr));
    // Cursor tracking makes the mouse moves below hit-test as well.
    images.back()->SetCursorTracking(true);
    images.back()->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { ++clicks; });
  }
  for (int step = 0; step < 400; ++step) {
    TTestThreadImage* image = images[std::size_t(pick(int(images.size())))].get();
    // Nine choices: the default branch changes only opacity.
    switch (pick(9)) {
      case 0:
        SetText(image, sources[pick(3)]);
        break;
      case 1:
        // One of the five wrap modes, by cast.
        image->SetWrapMode(TSVGImageWrapMode(pick(5)));
        break;
      case 2:
        image->SetQuality(1 + pick(3));
        break;
      case 3:
        image->SetDPI(pick(2) ? 96 : 150);
        break;
      case 4:
        image->SetSize(float(10 + pick(110)), float(10 + pick(110)));
        break;
      case 5:
        image->SetSVGRootID(pick(2) ? u"" : u"r");
        break;
      case 6:
        image->SetScaleOriginal(pick(2) ? 0.5f : 2.0f);
        break;
      case 7:
        // Hit tests on the main thread while the servers draw.
        Fmx::SendMouseMove(image, {}, float(pick(100)), float(pick(100)));
        Fmx::SendMouseUp(image, Fmx::TMouseButton::mbLeft, {}, float(pick(100)), float(pick(100)));
        break;
      default:
        image->SetOpacity(pick(2) ? 1.0f : 0.5f);
        break;
    }
    // One step in three serves pending deliveries on the main thread, with 0 or 1 as its argument,
    // so deliveries mix with changes.
    if (pick(3) == 0) System::CheckSynchronize(pick(2));
  }
  for (TImagePtr& image : images) {
    // Tracking is switched off before the pictures are compared.
    image->SetCursorTracking(false);
    // One more display setting makes the last request a whole one.
    image->SetQuality(image->GetQuality() % 3 + 1);
  }
  for (TImagePtr& image : images) {
    // A control that never got text has no picture to compare.
    if (image->GetLines()->Count() == 0) continue;
    auto expected = Expected(image.get());
    // Waits until the server is idle and its bitmap equals the reference built from the current
    // settings.
    ASSERT_TRUE(PumpUntil([&] { return image->Idle() && SamePicture(image->GetBitmap(), expected->GetBitmap()); }));
  }
  // Nothing that comes later changes them.
  PumpUntil([] { return false; }, 3 * int(TSVGServerThread::IdleWait));
  for (TImagePtr& image : images) {
    if (image->GetLines()->Count() == 0) continue;
    auto expected = Expected(image.get());
    // The bitmaps must still match the references after that wait.
    EXPECT_TRUE(SamePicture(image->GetBitmap(), expected->GetBitmap()));
  }
}

}  // namespace
