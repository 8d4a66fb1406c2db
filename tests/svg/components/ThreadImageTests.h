// What both builds' thread image tests share: a gated server whose paint
// jobs wait for the test, the control made with it, the pictures they load,
// and the tests whose every line holds for both builds. The includer
// includes its build's thread image control first and names its test suite
// in KX_THREAD_IMAGE_SUITE.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/rtl/System.Classes.Threads.h"
#include "platform/rtl/System.SyncObjs.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "tests/support/MainThreadQueue.h"

namespace KxTest {

using namespace KX_SVG_NAMESPACE;
using System::TSimpleEvent;
using System::TWaitResult;

// 100 x 50: red on the left half, blue on the right, the blue one with a
// cross-hair cursor; a metadata element that is not graphic.
constexpr char16_t kPicture[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
    u"<rect id='r' x='0' y='0' width='50' height='50' fill='#FF0000'/>"
    u"<rect id='b' x='50' y='0' width='50' height='50' fill='#0000FF' cursor='crosshair'/>"
    u"<metadata id='m'/></svg>";
constexpr char16_t kGreen[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='80'>"
    u"<rect id='r' x='0' y='0' width='40' height='80' fill='#00FF00'/></svg>";

// A server whose paint jobs wait at Gate (when given) and are counted.
class TGatedServer : public TSVGServerThread {
  KX_CLASS(TGatedServer, TSVGServerThread)
public:
  TGatedServer(TSimpleEvent* Gate, std::atomic<int>* Painted)
      : TSVGServerThread(true), FGate(Gate), FPainted(Painted) {}
  // A paint job waits at the gate.
  TSimpleEvent Holding;

protected:
  bool ExecuteJob(TSVGServerJob* Job) override {
    if (Job->Is<TSVGPaintJob>()) {
      if (FGate) {
        Holding.SetEvent();
        FGate->WaitFor(KxTest::kPatience);
      }
      ++*FPainted;
    }
    return inherited::ExecuteJob(Job);
  }
  // A server that is to end is held no longer.
  void TerminatedSet() override {
    inherited::TerminatedSet();
    if (FGate) FGate->SetEvent();
  }

private:
  TSimpleEvent* FGate;
  std::atomic<int>* FPainted;
};

// The control with a server of the test's: gated when Gate is set before
// the server is made; ServersMade counts the servers.
class TTestThreadImage : public TKxSVGThreadImage {
  KX_CLASS(TTestThreadImage, TKxSVGThreadImage)
public:
  explicit TTestThreadImage(System::TComponent* AOwner, TSimpleEvent* Gate = nullptr, int* ServersMade = nullptr)
      : TKxSVGThreadImage(AOwner), FGate(Gate), FServersMade(ServersMade) {}
  std::atomic<int> PaintsRun{0};
  // Jobs delivered (on the main thread).
  int Delivered = 0;
  TGatedServer* Server() const { return static_cast<TGatedServer*>(GetServerThread()); }
  // The number of queued jobs of class C.
  int Queued(System::TClass C) const {
    TSVGJobList::TLockScope scope(*GetServerThread()->GetJobs());
    int n = 0;
    for (int i = 0; i < scope.List().Count(); ++i) n += scope.List()[i]->InheritsFrom(C);
    return n;
  }
  bool Idle() const {
    if (!GetServerThread()) return true;
    auto empty = [](TSVGJobList* List) {
      TSVGJobList::TLockScope scope(*List);
      return scope.List().Count() == 0;
    };
    return empty(GetServerThread()->GetJobs()) && empty(GetServerThread()->GetOutJobs());
  }
  using TKxSVGThreadImage::ClearPendingJobs;

protected:
  void JobComplete(System::TObject* Sender) override {
    TKxSVGThreadImage::JobComplete(Sender);
    ++Delivered;
  }
  TSVGServerThread* CreateServerThread() override {
    auto* server = System::New<TGatedServer>(FGate, &PaintsRun);
    server->SetPriority(System::TThreadPriority::tpLower);
    server->SetOnJobComplete([this](System::TObject* Sender) { JobComplete(Sender); });
    server->Start();
    if (FServersMade) ++*FServersMade;
    return server;
  }

private:
  TSimpleEvent* FGate;
  int* FServersMade;
};

using TImagePtr = System::TObjectPtr<TTestThreadImage>;

inline void SetText(TKxSVGThreadImage* Image, const char16_t* Text) {
  auto lines = System::NewOwned<System::TStringList>();
  lines->SetText(Text);
  Image->SetLines(lines.get());
}

inline bool HasBitmap(TKxSVGThreadImage* Image) { return Image->GetBitmap() != nullptr; }

template <class TBitmap>
System::TSize SizeOf(TBitmap* Bitmap) {
  return {int32_t(Bitmap->GetWidth()), int32_t(Bitmap->GetHeight())};
}

// Whether the server came to hold a paint job at the gate.
inline bool Held(TTestThreadImage* Image) {
  return PumpUntil([&] { return Image->Server()->Holding.WaitFor(0) == TWaitResult::wrSignaled; });
}

}  // namespace KxTest

// ---------------------------------------------------------------------------
// Pending jobs, with the server held in a paint job

namespace KxTest {

TEST(KX_THREAD_IMAGE_SUITE, QuickChangesLeaveOnePaintJobBehindTheOneRunning) {
  TSimpleEvent gate;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, &gate);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(Held(image.get()));
  for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwStretch, TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwCenter})
    image->SetWrapMode(mode);
  EXPECT_EQ(image->Queued(TSVGPaintJob::StaticClass()), 1);
  // A new load drops every queued job.
  SetText(image.get(), kGreen);
  EXPECT_EQ(image->Queued(TSVGPaintJob::StaticClass()), 0);
  EXPECT_EQ(image->Queued(TSVGLoadJob::StaticClass()), 1);
  image->SetQuality(2);
  EXPECT_EQ(image->Queued(TSVGServerJob::StaticClass()), 1) << "a paint job waits for the document";
  gate.SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return image->Idle() && HasBitmap(image.get()); }));
  // The held job's document was freed meanwhile: it drew nothing, and the
  // picture is the new document's.
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{40, 80})) << "centred at its own size";
}

// ClearPendingJobs with a paint job drops only the paint jobs after the
// last load job.
TEST(KX_THREAD_IMAGE_SUITE, APaintJobReplacesOnlyThePaintJobsAfterTheLastLoad) {
  TSimpleEvent gate;
  auto image = System::NewOwned<TTestThreadImage>(nullptr, &gate);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(Held(image.get()));
  TSVGJobList* jobs = image->GetServerThread()->GetJobs();
  jobs->Add(System::New<TSVGPaintJob>(nullptr, 1.0f, 1.0f));
  jobs->Add(System::New<TSVGLoadJob>(nullptr));
  jobs->Add(System::New<TSVGPaintJob>(nullptr, 2.0f, 2.0f));
  jobs->Add(System::New<TSVGPaintJob>(nullptr, 3.0f, 3.0f));
  image->ClearPendingJobs(System::New<TSVGPaintJob>(nullptr, 4.0f, 4.0f));
  {
    TSVGJobList::TLockScope scope(*jobs);
    ASSERT_EQ(scope.List().Count(), 3);
    EXPECT_EQ(static_cast<TSVGPaintJob*>(scope.List()[0])->GetDefaultWidth(), 1.0f);
    EXPECT_TRUE(scope.List()[1]->Is<TSVGLoadJob>());
    EXPECT_EQ(static_cast<TSVGPaintJob*>(scope.List()[2])->GetDefaultWidth(), 4.0f);
  }
  image->ClearPendingJobs(nullptr);
  EXPECT_EQ(image->Queued(TSVGServerJob::StaticClass()), 0);
  gate.SetEvent();
}

// ---------------------------------------------------------------------------
// A source that cannot be read

// A file name that cannot be opened raises from the setter and leaves the
// control as it was: its text, its document and its picture.
TEST(KX_THREAD_IMAGE_SUITE, AFileThatCannotBeOpenedLeavesTheControlAsItWas) {
  auto image = System::NewOwned<TTestThreadImage>(nullptr);
  SetText(image.get(), kPicture);
  ASSERT_TRUE(PumpUntil([&] { return HasBitmap(image.get()) && image->Idle(); }));
  EXPECT_THROW(image->SetFilename(u"/nonexistent/picture.svg"), System::EFOpenError);
  EXPECT_EQ(image->GetFilename(), u"");
  ASSERT_EQ(image->GetLines()->Count(), 1);
  EXPECT_EQ(image->GetLines()->GetStrings(0), kPicture);
  ASSERT_TRUE(HasBitmap(image.get()));
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{100, 50}));
  // The document is still there: a new display setting paints it again
  // without loading it.
  const int delivered = image->Delivered;
  image->SetQuality(2);
  EXPECT_EQ(image->Queued(TSVGLoadJob::StaticClass()), 0);
  ASSERT_TRUE(PumpUntil([&] { return image->Idle() && image->Delivered > delivered; }));
  EXPECT_EQ(SizeOf(image->GetBitmap()), (System::TSize{200, 100}));
}

// ---------------------------------------------------------------------------
// Destruction while the server works

// The server is blocked in delivering the load: freeing the control serves
// the delivery, which queues nothing and starts no thread.
TEST(KX_THREAD_IMAGE_SUITE, FreedWhileADeliveryIsPending) {
  int servers = 0;
  auto* image = System::New<TTestThreadImage>(nullptr, nullptr, &servers);
  SetText(image, kPicture);
  TSVGServerThread* server = image->GetServerThread();
  for (;;) {
    TSVGJobList::TLockScope out(*server->GetOutJobs());
    if (out.List().Count() == 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  System::Free(image);
  EXPECT_EQ(servers, 1);
  EXPECT_FALSE(System::CheckSynchronize()) << "nothing left for the main thread";
}

}  // namespace KxTest
