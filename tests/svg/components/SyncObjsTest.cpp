// The background jobs, the server thread and the one-shot threads, in both
// builds. The test thread is the main thread: deliveries wait until it
// serves them (CheckSynchronize, PumpUntil). Documents and jobs are
// instrumented so that every test sees what was freed, and the sanitizers
// see what was freed twice or never.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Com.h"
#include "svg/components/KxSVGSyncObjs.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/MainThreadQueue.h"
#include "tests/support/Raises.h"
#include "tests/support/SVGTestSurface.h"

using namespace KX_SVG_NAMESPACE;
using System::TSimpleEvent;
using System::TWaitResult;

namespace {

constexpr char16_t kPicture[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
    u"<rect id='r' x='0' y='0' width='100' height='50' fill='#FF0000'/>"
    u"<rect id='half' x='50' y='0' width='50' height='50' fill='#0000FF'/>"
    u"<metadata id='m'/></svg>";

// A document that counts its destruction.
class TCountedDocument : public TSVGDocument {
public:
  explicit TCountedDocument(std::atomic<int>* Freed) : TSVGDocument(nullptr), FFreed(Freed) {}
  ~TCountedDocument() override { ++*FFreed; }

private:
  std::atomic<int>* FFreed;
};

TSVGDocument* NewPicture() {
  TSVGDocument* doc = System::New<TSVGDocument>(nullptr);
  doc->LoadFromText(kPicture);
  return doc;
}

// What happened to the named jobs, in order.
struct TJobLog {
  std::mutex Lock;
  std::vector<std::string> Executed, Freed, Delivered;
  void Add(std::vector<std::string>& To, const std::string& Name) {
    std::lock_guard<std::mutex> lock(Lock);
    To.push_back(Name);
  }
  std::vector<std::string> Get(const std::vector<std::string>& From) {
    std::lock_guard<std::mutex> lock(Lock);
    return From;
  }
};

// A job of class J that writes its runs and its end into a log.
template <class J>
class TNamed : public J {
public:
  template <class... Args>
  TNamed(TJobLog* Log, std::string Name, Args&&... args)
      : J(std::forward<Args>(args)...), FLog(Log), FName(std::move(Name)) {}
  ~TNamed() override { FLog->Add(FLog->Freed, FName); }
  bool Execute() override {
    FLog->Add(FLog->Executed, FName);
    return J::Execute();
  }
  const std::string& Name() const { return FName; }

private:
  TJobLog* FLog;
  std::string FName;
};
using TNamedPaintJob = TNamed<TSVGPaintJob>;
using TNamedLoadJob = TNamed<TSVGLoadJob>;
using TNamedJob = TNamed<TSVGServerJob>;

std::string NameOf(TSVGServerJob* Job) {
  if (auto* p = dynamic_cast<TNamedPaintJob*>(Job)) return p->Name();
  if (auto* l = dynamic_cast<TNamedLoadJob*>(Job)) return l->Name();
  if (auto* j = dynamic_cast<TNamedJob*>(Job)) return j->Name();
  return "?";
}

// A job that raises from Execute.
class TRaisingJob : public TNamedJob {
public:
  using TNamedJob::TNamedJob;
  bool Execute() override {
    TNamedJob::Execute();
    throw System::Exception(u"job failed");
  }
};

// A server whose jobs wait for Gate before they run (when set before the
// server starts), and which tells when one is waiting.
class TTestServer : public TSVGServerThread {
  KX_CLASS(TTestServer, TSVGServerThread)
public:
  explicit TTestServer(bool Suspended, TSimpleEvent* Gate = nullptr) : TSVGServerThread(Suspended), FGate(Gate) {}
  TSimpleEvent Holding;
  bool WaitEventSignalled() { return GetWaitEvent()->WaitFor(0) == TWaitResult::wrSignaled; }

protected:
  bool ExecuteJob(TSVGServerJob* Job) override {
    if (FGate) {
      Holding.SetEvent();
      FGate->WaitFor(KxTest::kPatience);
    }
    return inherited::ExecuteJob(Job);
  }

private:
  TSimpleEvent* FGate;
};

// Takes each delivered job, logs it with the thread it came on, and frees
// it; a paint job's document stays (Keep), a load job's goes with it unless
// kept.
struct TDelivery {
  explicit TDelivery(TJobLog* L) : Log(L) {}
  TJobLog* Log;
  std::vector<std::thread::id> Threads;
  std::vector<TSVGDocument*> LoadedDocuments;  // taken from load jobs, freed by the test
  void Take(System::TObject* Sender) {
    auto* server = static_cast<TSVGServerThread*>(Sender);
    TSVGJobList::TLockScope scope(*server->GetOutJobs());
    ASSERT_GT(scope.List().Count(), 0);
    TSVGServerJob* job = scope.List()[0];
    scope.List().Delete(0);
    Threads.push_back(std::this_thread::get_id());
    Log->Add(Log->Delivered, NameOf(job));
    if (job->Is<TSVGPaintJob>()) job->SetSVG(nullptr);
    if (job->Is<TSVGLoadJob>()) {
      LoadedDocuments.push_back(job->GetSVG());
      job->SetSVG(nullptr);
    }
    System::Free(job);
  }
  ~TDelivery() {
    for (TSVGDocument* d : LoadedDocuments) System::Free(d);
  }
};

System::TStream* TextStream(const std::string& Text) {
  auto* stream = System::New<System::TMemoryStream>();
  stream->Write(Text.data(), int64_t(Text.size()));
  stream->SetPosition(0);
  return stream;
}

const std::string kPictureUtf8 = System::StringToUTF8(kPicture);

// ---------------------------------------------------------------------------
// The queue

// The newest paint job for a document replaces the older ones, which go
// without the document; a load job is never merged.
TEST(SVGServerThreadTest, RunsTheNewestPaintJobPerDocumentThenTheLoad) {
  std::atomic<int> freedA{0}, freedB{0};
  auto* a = System::New<TCountedDocument>(&freedA);
  a->LoadFromText(kPicture);
  auto* b = System::New<TCountedDocument>(&freedB);
  TJobLog log;
  TDelivery delivery(&log);
  {
    auto server = System::NewOwned<TTestServer>(true);
    server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "P1", a, 10.0f, 10.0f));
    server->GetJobs()->Add(System::New<TNamedLoadJob>(&log, "L", TextStream(kPictureUtf8), b));
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "P2", a, 20.0f, 20.0f));
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "P3", a, 30.0f, 30.0f));
    server->Start();
    ASSERT_TRUE(KxTest::PumpUntil([&] { return log.Get(log.Delivered).size() == 2; }));
  }
  EXPECT_EQ(log.Get(log.Executed), (std::vector<std::string>{"P3", "L"}));
  EXPECT_EQ(log.Get(log.Delivered), (std::vector<std::string>{"P3", "L"}));
  EXPECT_EQ(log.Get(log.Freed), (std::vector<std::string>{"P1", "P2", "P3", "L"}));
  for (std::thread::id id : delivery.Threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(freedA, 0);
  EXPECT_EQ(freedB, 0) << "the load job's document went to the handler";
  ASSERT_EQ(delivery.LoadedDocuments.size(), 1u);
  EXPECT_EQ(delivery.LoadedDocuments[0], b);
  System::Free(a);
  EXPECT_EQ(freedA, 1);
}

// Jobs without a document, and jobs that are not paint jobs, all run; a
// load that fails is delivered like one that worked.
TEST(SVGServerThreadTest, JobsWithoutADocumentAreNeverMerged) {
  TJobLog log;
  TDelivery delivery(&log);
  {
    auto server = System::NewOwned<TTestServer>(true);
    server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
    server->GetJobs()->Add(System::New<TNamedLoadJob>(&log, "L1", TextStream(kPictureUtf8), nullptr));
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "P", nullptr, 10.0f, 10.0f));
    server->GetJobs()->Add(System::New<TNamedLoadJob>(&log, "L2", TextStream("<svg"), nullptr));
    server->Start();
    ASSERT_TRUE(KxTest::PumpUntil([&] { return log.Get(log.Delivered).size() == 3; }));
  }
  EXPECT_EQ(log.Get(log.Delivered), (std::vector<std::string>{"L1", "P", "L2"}));
  ASSERT_EQ(delivery.LoadedDocuments.size(), 2u);
  EXPECT_NE(delivery.LoadedDocuments[0], nullptr) << "a load job without a document makes one";
  EXPECT_NE(delivery.LoadedDocuments[0], delivery.LoadedDocuments[1]);
}

// The server waits in Synchronize until the main thread serves the
// delivery; only then does it take the next job.
TEST(SVGServerThreadTest, ADeliveryBlocksTheServerUntilTheMainThreadServesIt) {
  TJobLog log;
  TDelivery delivery(&log);
  auto server = System::NewOwned<TTestServer>(true);
  server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
  server->GetJobs()->Add(System::New<TNamedJob>(&log, "J1", nullptr));
  server->GetJobs()->Add(System::New<TNamedJob>(&log, "J2", nullptr));
  server->Start();
  // Nobody serves the queue yet.
  for (int i = 0; i < 200 && log.Get(log.Executed).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(log.Get(log.Executed), (std::vector<std::string>{"J1"}));
  EXPECT_TRUE(log.Get(log.Delivered).empty());
  EXPECT_TRUE(System::CheckSynchronize(KxTest::kPatience));
  EXPECT_EQ(log.Get(log.Delivered), (std::vector<std::string>{"J1"}));
  ASSERT_TRUE(KxTest::PumpUntil([&] { return log.Get(log.Delivered).size() == 2; }));
  EXPECT_EQ(log.Get(log.Executed), (std::vector<std::string>{"J1", "J2"}));
}

// A job added to an idle server runs without any signal; Terminate wakes an
// idle server through its event.
TEST(SVGServerThreadTest, AnIdleServerPollsForJobsAndEndsAtOnceWhenTerminated) {
  TJobLog log;
  TDelivery delivery(&log);
  auto server = System::NewOwned<TTestServer>(false);
  server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * TSVGServerThread::IdleWait / 2));
  server->GetJobs()->Add(System::New<TNamedJob>(&log, "late", nullptr));
  ASSERT_TRUE(KxTest::PumpUntil([&] { return log.Get(log.Delivered).size() == 1; }));
  EXPECT_FALSE(server->WaitEventSignalled());
  server->Terminate();
  EXPECT_TRUE(server->WaitEventSignalled());
  const auto start = std::chrono::steady_clock::now();
  server->WaitFor();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Terminated while a job runs: the job is neither delivered nor kept, and a
// paint job leaves its document to its producer.
TEST(SVGServerThreadTest, TerminationMidJobFreesTheJobButNotTheDocument) {
  std::atomic<int> freed{0};
  auto* doc = System::New<TCountedDocument>(&freed);
  doc->LoadFromText(kPicture);
  TJobLog log;
  TDelivery delivery(&log);
  TSimpleEvent gate;
  {
    auto server = System::NewOwned<TTestServer>(true, &gate);
    server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "P", doc, 50.0f, 50.0f));
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "queued", nullptr, 50.0f, 50.0f));
    server->Start();
    ASSERT_EQ(server->Holding.WaitFor(KxTest::kPatience), TWaitResult::wrSignaled);
    server->Terminate();
    gate.SetEvent();
    server->WaitFor();
    EXPECT_EQ(log.Get(log.Executed), (std::vector<std::string>{"P"})) << "the job was under way";
    EXPECT_EQ(log.Get(log.Freed), (std::vector<std::string>{"P"}));
    // The owner frees what is still queued.
    FreeServerJobs(server->GetJobs());
    FreeServerJobs(server->GetOutJobs());
  }
  EXPECT_TRUE(log.Get(log.Delivered).empty());
  EXPECT_EQ(log.Get(log.Freed), (std::vector<std::string>{"P", "queued"}));
  EXPECT_EQ(freed, 0);
  System::Free(doc);
}

// A job that raises does not stop the server: it is delivered, and the next
// job runs.
TEST(SVGServerThreadTest, AJobThatRaisesIsDeliveredAndTheServerGoesOn) {
  TJobLog log;
  TDelivery delivery(&log);
  auto server = System::NewOwned<TTestServer>(true);
  server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
  server->GetJobs()->Add(System::New<TRaisingJob>(&log, "raises", nullptr));
  server->GetJobs()->Add(System::New<TNamedJob>(&log, "next", nullptr));
  server->Start();
  ASSERT_TRUE(KxTest::PumpUntil([&] { return log.Get(log.Delivered).size() == 2; }));
  EXPECT_EQ(log.Get(log.Delivered), (std::vector<std::string>{"raises", "next"}));
  EXPECT_FALSE(server->GetFatalException());
}

// Freeing the server on the main thread while it waits for a delivery
// serves the delivery during the wait; jobs left in the lists are the
// owner's to free, in either order with the server.
TEST(SVGServerThreadTest, FreedWhileADeliveryIsPending) {
  for (bool freeJobsFirst : {false, true}) {
    SCOPED_TRACE(freeJobsFirst ? "jobs freed before the server" : "server freed first");
    std::atomic<int> freed{0};
    auto* doc = System::New<TCountedDocument>(&freed);
    doc->LoadFromText(kPicture);
    TJobLog log;
    TDelivery delivery(&log);
    TTestServer* server = System::New<TTestServer>(true);
    server->SetOnJobComplete([&](System::TObject* s) { delivery.Take(s); });
    server->GetJobs()->Add(System::New<TNamedJob>(&log, "first", nullptr));
    server->GetJobs()->Add(System::New<TNamedPaintJob>(&log, "left", doc, 5.0f, 5.0f));
    server->Start();
    while (log.Get(log.Executed).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TSVGJobList* jobs = server->GetJobs();
    if (freeJobsFirst) FreeServerJobs(jobs);
    server->Terminate();
    server->WaitFor();  // serves the pending delivery
    EXPECT_EQ(log.Get(log.Delivered), (std::vector<std::string>{"first"}));
    if (!freeJobsFirst) FreeServerJobs(jobs);
    System::Free(server);
    EXPECT_EQ(freed, 0);
    System::Free(doc);
  }
}

// ---------------------------------------------------------------------------
// Paint jobs

struct TPaintCase {
  const char* Name;
  std::u16string RootID;
  float Width, Height;
  bool Result;
  int BitmapWidth, BitmapHeight;  // 0: no bitmap
};

TEST(SVGPaintJobTest, RendersTheRootItNamesAtTheFittedSize) {
  const TPaintCase cases[] = {
      {"whole document fitted", u"", 200, 200, true, 200, 100},
      {"element fitted", u"half", 30, 60, true, 30, 30},
      {"no width", u"", 0, 200, true, 0, 0},
      {"not a number", u"", std::numeric_limits<float>::quiet_NaN(), 10, true, 0, 0},
      {"names a non-graphic element", u"m", 100, 100, false, 0, 0},
      {"names nothing", u"nothing", 100, 100, false, 0, 0},
  };
  for (const TPaintCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto job = System::NewOwned<TSVGPaintJob>(NewPicture(), c.Width, c.Height);
    job->SetSVGRootID(c.RootID);
    EXPECT_EQ(job->Execute(), c.Result);
    if (c.BitmapWidth == 0) {
      EXPECT_EQ(job->GetBitmap(), nullptr);
      continue;
    }
    ASSERT_NE(job->GetBitmap(), nullptr);
    EXPECT_EQ(SVGTest::BitmapSize(job->GetBitmap()), (System::TSize{c.BitmapWidth, c.BitmapHeight}));
  }
}

TEST(SVGPaintJobTest, DrawsThePictureClearedAndAgainIntoItsOwnBitmap) {
  auto job = System::NewOwned<TSVGPaintJob>(NewPicture(), 100.0f, 50.0f);
  ASSERT_TRUE(job->Execute());
  TSVGBitmap* first = job->GetBitmap();
  EXPECT_TRUE(SVGTest::Near(SVGTest::BitmapPixel(first, 10, 25), 0xFFFF0000));
  EXPECT_TRUE(SVGTest::Near(SVGTest::BitmapPixel(first, 90, 25), 0xFF0000FF));
  // Again with a root: the same bitmap, resized and cleared.
  job->SetSVGRootID(u"half");
  job->SetWrapMode(TSVGImageWrapMode::iwOriginal);
  ASSERT_TRUE(job->Execute());
  EXPECT_EQ(job->GetBitmap(), first);
  EXPECT_EQ(SVGTest::BitmapSize(first), (System::TSize{50, 50}));
  EXPECT_TRUE(SVGTest::Near(SVGTest::BitmapPixel(first, 10, 25), 0xFF0000FF));
}

TEST(SVGPaintJobTest, SettersClampAndTheConstructorDoesNot) {
  auto job = System::NewOwned<TSVGPaintJob>(nullptr, -5.0f, -6.0f);
  EXPECT_EQ(job->GetDefaultWidth(), -5.0f);
  EXPECT_EQ(job->GetDefaultHeight(), -6.0f);
  EXPECT_EQ(job->GetScaleFactor(), 1.0f);
  EXPECT_EQ(job->GetWrapMode(), TSVGImageWrapMode::iwFit);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float Value, Size, Scale;
  } cases[] = {{-1, 0, 0.01f}, {0, 0, 0.01f}, {nan, 0, 0.01f}, {50, 50, 50}, {100, 100, 100}, {150, 150, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    job->SetDefaultWidth(c.Value);
    job->SetDefaultHeight(c.Value);
    job->SetScaleFactor(c.Value);
    EXPECT_EQ(job->GetDefaultWidth(), c.Size);
    EXPECT_EQ(job->GetDefaultHeight(), c.Size);
    EXPECT_FLOAT_EQ(job->GetScaleFactor(), c.Scale);
  }
}

// A guarded job draws its holder's document only while the lock's
// generation is the one it was made in, preparing it under the lock first.
TEST(SVGGuardedPaintJobTest, DrawsOnlyAnUnchangedGenerationAndPreparesUnderTheLock) {
  const struct {
    const char* Name;
    bool NewGeneration, PrepareRaises, WithDocument;
    bool Result, Prepared;
  } cases[] = {
      {"same generation", false, false, true, true, true},
      {"document replaced since", true, false, true, false, false},
      {"preparation raises", false, true, true, false, true},
      {"no document", false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TSVGDocumentLock lock;
    auto document = System::NewOwned<TSVGDocument>(nullptr);
    document->LoadFromText(kPicture);
    bool prepared = false, heldWhilePreparing = false;
    auto job = System::NewOwned<TSVGGuardedPaintJob>(c.WithDocument ? document.get() : nullptr, 100.0f, 50.0f, &lock,
                                                     [&](TSVGDocument* Document) {
                                                       prepared = true;
                                                       EXPECT_EQ(Document, document.get());
                                                       // Another thread cannot take the lock meanwhile.
                                                       std::thread other([&] {
                                                         heldWhilePreparing = !lock.Lock.try_lock();
                                                         if (!heldWhilePreparing) lock.Lock.unlock();
                                                       });
                                                       other.join();
                                                       Document->SetDPI(120);
                                                       if (c.PrepareRaises) throw System::Exception(u"prepare");
                                                     });
    if (c.NewGeneration) ++lock.Generation;
    EXPECT_EQ(job->Execute(), c.Result);
    EXPECT_EQ(prepared, c.Prepared);
    EXPECT_EQ(heldWhilePreparing, c.Prepared);
    EXPECT_EQ(job->GetBitmap() != nullptr, c.Result);
    EXPECT_EQ(document->GetDPI(), c.Prepared ? 120 : 96);
    // The holder keeps its document.
    job->SetSVG(nullptr);
  }
}

// ---------------------------------------------------------------------------
// Load jobs

TEST(SVGLoadJobTest, AFileThatCannotBeOpenedRaisesAndFreesTheDocument) {
  std::atomic<int> freed{0};
  auto* doc = System::New<TCountedDocument>(&freed);
  EXPECT_THROW(System::New<TSVGLoadJob>(System::String(u"/nonexistent/picture.svg"), doc), System::EFOpenError);
  EXPECT_EQ(freed, 1);
}

TEST(SVGLoadJobTest, LoadsAFileAndEntersCOMOnceForEveryLoad) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kxjobs-" + std::to_string(::getpid()) + ".svg")).string();
  {
    System::TFileStream out(System::UTF8ToString(path), System::fmCreate);
    out.Write(kPictureUtf8.data(), int64_t(kPictureUtf8.size()));
  }
  const struct {
    const char* Name;
    std::function<TSVGLoadJob*()> Make;
    bool Result;
    int Elements;  // in the id table
  } cases[] = {
      {"file", [&] { return System::New<TSVGLoadJob>(System::UTF8ToString(path), nullptr); }, true, 3},
      {"stream", [] { return System::New<TSVGLoadJob>(TextStream(kPictureUtf8), nullptr); }, true, 3},
      {"malformed", [] { return System::New<TSVGLoadJob>(TextStream("<svg><rect></svg>"), nullptr); }, false, 0},
      {"not svg", [] { return System::New<TSVGLoadJob>(TextStream("<html/>"), nullptr); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto job = System::TObjectPtr<TSVGLoadJob>(c.Make());
    const System::TComCalls before = System::ComCallsOfThisThread();
    EXPECT_EQ(job->Execute(), c.Result);
    const System::TComCalls after = System::ComCallsOfThisThread();
    EXPECT_EQ(after.Initialize - before.Initialize, 1);
    EXPECT_EQ(after.Depth(), before.Depth());
    ASSERT_NE(job->GetSVG(), nullptr) << "made for the load, also when it fails";
    EXPECT_EQ(job->GetSVG()->GetAllItems()->Count(), c.Elements);
  }
  std::remove(path.c_str());
  // Without a stream: nothing, not even COM.
  auto empty = System::NewOwned<TSVGLoadJob>(nullptr);
  const System::TComCalls before = System::ComCallsOfThisThread();
  EXPECT_TRUE(empty->Execute());
  EXPECT_EQ(System::ComCallsOfThisThread().Initialize, before.Initialize);
  EXPECT_EQ(empty->GetSVG(), nullptr);
}

// ---------------------------------------------------------------------------
// One-shot threads

TEST(SVGThreadTest, RendersItsDocumentOnce) {
  auto thread = System::NewOwned<TSVGThread>(100.0f, 100.0f, true);
  std::unique_ptr<TSVGDocument, System::TObjectDeleter> source(NewPicture());
  thread->SetSVG(source.get());
  thread->Start();
  thread->WaitFor();
  ASSERT_NE(thread->GetBitmap(), nullptr);
  EXPECT_EQ(SVGTest::BitmapSize(thread->GetBitmap()), (System::TSize{100, 50}));
  EXPECT_TRUE(thread->IsValidSVG());
  // Without area nothing is rendered.
  auto none = System::NewOwned<TSVGThread>(0.0f, 100.0f, false);
  none->WaitFor();
  EXPECT_EQ(none->GetBitmap(), nullptr);
}

TEST(SVGLoadThreadTest, LoadsAndRendersAndTellsWhetherTheLoadWorked) {
  const struct {
    const char* Name;
    std::string Text;
    bool Valid;
  } cases[] = {{"picture", kPictureUtf8, true}, {"malformed", "<svg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto thread = System::NewOwned<TSVGLoadThread>(TextStream(c.Text), 60.0f, 60.0f, true);
    // Assigning the stream it holds changes nothing.
    thread->SetStream(thread->GetStream());
    thread->Start();
    thread->WaitFor();
    EXPECT_EQ(thread->IsValidSVG(), c.Valid);
    EXPECT_EQ(thread->GetBitmap() != nullptr, c.Valid);
  }
  // A replaced stream is freed; a thread that never ran is freed with its stream.
  auto idle = System::NewOwned<TSVGLoadThread>(TextStream("<svg/>"), 1.0f, 1.0f, true);
  idle->SetStream(TextStream(kPictureUtf8));
  EXPECT_THROW(System::New<TSVGLoadThread>(System::String(u"/nonexistent.svg"), 1.0f, 1.0f, false),
               System::EFOpenError);
}

}  // namespace
