// Threads, the main thread's queue, the shared list, events, critical
// sections and the COM counters. The test thread is the main thread: it
// loaded the library. Waits that the code under test should end are bounded
// loosely (seconds), so a fault fails the test instead of hanging it; a wait
// that should run out is short and proves only that nothing happened yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/System.Classes.Threads.h"
#include "platform/rtl/System.Com.h"
#include "platform/rtl/System.SyncObjs.h"
#include "tests/support/Raises.h"

using namespace System;
using KxTest::ExpectRaises;

namespace {

// Long enough for any healthy wait on a loaded machine.
constexpr uint32_t kPatience = 10000;
// Long enough for a thread to get on with what it should not be doing.
constexpr uint32_t kGrace = 50;

// A thread whose Execute is a function of the test. Ran is signalled when
// Execute starts; Destroyed, when the thread object's destructor runs.
class TTestThread : public TThread {
  KX_CLASS(TTestThread, TThread)
public:
  using TBody = std::function<void(TTestThread&)>;
  TTestThread(bool CreateSuspended, TBody Body, TSimpleEvent* Destroyed = nullptr)
      : TThread(CreateSuspended), FBody(std::move(Body)), FDestroyed(Destroyed) {}
  ~TTestThread() override {
    if (FDestroyed) FDestroyed->SetEvent();
  }

  // Execute's own view of the thread, for the body.
  void Sync(TThreadMethod Method) { Synchronize(std::move(Method)); }
  TSimpleEvent Ran;
  std::atomic<int> Executions{0};

protected:
  void Execute() override {
    ++Executions;
    Ran.SetEvent();
    if (FBody) FBody(*this);
  }

private:
  TBody FBody;
  TSimpleEvent* FDestroyed;
};

using TTestThreadPtr = TObjectPtr<TTestThread>;

TTestThreadPtr StartThread(TTestThread::TBody Body) { return NewOwned<TTestThread>(false, std::move(Body)); }

// Serves the main thread's queue until Done holds; false when it never does.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = int(kPatience)) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    CheckSynchronize(10);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Synchronize

TEST(Synchronize, FromAWorkerBlocksUntilTheMainThreadRunsIt) {
  ASSERT_EQ(MainThreadID(), std::this_thread::get_id());
  TSimpleEvent handing, returned;
  std::thread::id ranOn;
  bool returnedBeforeRun = true;
  auto thread = StartThread([&](TTestThread& self) {
    handing.SetEvent();
    self.Sync([&] {
      ranOn = std::this_thread::get_id();
      returnedBeforeRun = returned.WaitFor(0) == TWaitResult::wrSignaled;
    });
    returned.SetEvent();
  });
  ASSERT_EQ(handing.WaitFor(kPatience), TWaitResult::wrSignaled);
  // Nobody serves the queue: the worker stays in Synchronize.
  EXPECT_EQ(returned.WaitFor(kGrace), TWaitResult::wrTimeout);
  EXPECT_TRUE(CheckSynchronize(int(kPatience)));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(returnedBeforeRun);
  EXPECT_EQ(returned.WaitFor(kPatience), TWaitResult::wrSignaled);
  thread->WaitFor();
  EXPECT_FALSE(CheckSynchronize()) << "the queue is empty again";
}

TEST(Synchronize, OnTheMainThreadRunsAtOnce) {
  std::thread::id ranOn;
  TThread::Synchronize(nullptr, [&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // Its exception leaves as it is.
  ExpectRaises<EConvertError>([] { TThread::Synchronize(nullptr, [] { throw EConvertError(u"bad"); }); }, u"bad");
}

// The exception of a synchronized method reaches the thread that handed it
// over, with its class and message, and does not stop the methods after it.
TEST(Synchronize, AnExceptionOfTheMethodIsRaisedInTheWorker) {
  struct TOutcome {
    std::string Caught;  // "class: message"
    bool Ran = false;
  };
  TOutcome raising, quiet;
  auto handOver = [](TOutcome& outcome, TThreadMethod method) {
    return StartThread([&outcome, method](TTestThread& self) {
      try {
        self.Sync(method);
      } catch (const Exception& e) {
        outcome.Caught = StringToUTF8(e.ClassName()) + ": " + e.what();
      }
    });
  };
  auto first = handOver(raising, [&] {
    raising.Ran = true;
    throw EListError(u"out of bounds");
  });
  auto second = handOver(quiet, [&] { quiet.Ran = true; });
  EXPECT_TRUE(PumpUntil([&] { return raising.Ran && quiet.Ran; }));
  first->WaitFor();
  second->WaitFor();
  EXPECT_EQ(raising.Caught, "EListError: out of bounds");
  EXPECT_EQ(quiet.Caught, "");
}

TEST(Synchronize, CheckSynchronizeIsTheMainThreadsAlone) {
  EXPECT_FALSE(CheckSynchronize(0));
  EXPECT_FALSE(CheckSynchronize(kGrace)) << "waits, then finds nothing";
  std::string raised;
  auto thread = StartThread([&](TTestThread&) { raised = KxTest::ErrorOf([] { CheckSynchronize(); }); });
  thread->WaitFor();
  EXPECT_EQ(raised, StringToUTF8(SCheckSynchronizeNotMain));

  // A test may make another thread the main one for a while.
  std::thread other([] {
    const TThreadID main = MainThreadID();
    SetMainThreadID(std::this_thread::get_id());
    std::thread::id ranOn;
    TThread::Synchronize(nullptr, [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(CheckSynchronize());
    SetMainThreadID(main);
  });
  other.join();
  EXPECT_EQ(MainThreadID(), std::this_thread::get_id());
}

// ---------------------------------------------------------------------------
// Waiting for a thread serves the queue

// Freeing a thread that waits in Synchronize neither deadlocks nor loses the
// method: WaitFor runs it on the main thread before any destructor has run.
TEST(ThreadWaitFor, OnTheMainThreadServesAPendingSynchronize) {
  TSimpleEvent handing, destroyed;
  std::atomic<bool> ran{false}, threadWasWhole{false};
  TTestThread* thread = New<TTestThread>(
      false,
      [&](TTestThread& self) {
        handing.SetEvent();
        self.Sync([&] {
          ran = true;
          // Reads the object: the sanitizer catches a destroyed one.
          threadWasWhole = destroyed.WaitFor(0) == TWaitResult::wrTimeout && self.Executions == 1;
        });
      },
      &destroyed);
  ASSERT_EQ(handing.WaitFor(kPatience), TWaitResult::wrSignaled);
  Free(thread);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(threadWasWhole);
  EXPECT_EQ(destroyed.WaitFor(0), TWaitResult::wrSignaled);
}

// A synchronized method that frees another thread whose method waits behind
// it in the queue: freeing serves that method, so neither waits for ever.
TEST(ThreadWaitFor, ASynchronizedMethodMayFreeAThreadQueuedBehindIt) {
  TSimpleEvent firstHanding, secondHanding;
  TTestThread* second = nullptr;
  std::atomic<bool> secondRan{false};
  bool firstRan = false;
  auto first = StartThread([&](TTestThread& self) {
    firstHanding.SetEvent();
    self.Sync([&] {
      Free(second);
      firstRan = true;
    });
  });
  ASSERT_EQ(firstHanding.WaitFor(kPatience), TWaitResult::wrSignaled);
  second = New<TTestThread>(false, [&](TTestThread& self) {
    // Behind the first in the queue, most likely.
    std::this_thread::sleep_for(std::chrono::milliseconds(kGrace));
    secondHanding.SetEvent();
    self.Sync([&] { secondRan = true; });
  });
  ASSERT_EQ(secondHanding.WaitFor(kPatience), TWaitResult::wrSignaled);
  std::this_thread::sleep_for(std::chrono::milliseconds(kGrace));
  EXPECT_TRUE(PumpUntil([&] { return firstRan; }));
  EXPECT_TRUE(secondRan);
  first->WaitFor();
}

// Waiting from a thread that is not the main one only waits.
TEST(ThreadWaitFor, FromAnotherThread) {
  TSimpleEvent go;
  auto worker = StartThread([&](TTestThread&) { go.WaitFor(kPatience); });
  std::atomic<bool> workerFinished{false};
  auto waiter = StartThread([&](TTestThread&) {
    worker->WaitFor();
    workerFinished = worker->GetFinished();
  });
  EXPECT_EQ(waiter->Ran.WaitFor(kPatience), TWaitResult::wrSignaled);
  go.SetEvent();
  waiter->WaitFor();
  EXPECT_TRUE(workerFinished);
}

// ---------------------------------------------------------------------------
// Life of a thread

TEST(ThreadLife, CreatedSuspendedRunsNothingUntilStarted) {
  auto thread = NewOwned<TTestThread>(true, nullptr);
  EXPECT_FALSE(thread->GetStarted());
  EXPECT_EQ(thread->Ran.WaitFor(kGrace), TWaitResult::wrTimeout);
  EXPECT_EQ(thread->Executions, 0);
  ExpectRaises<EThread>([&] { thread->WaitFor(); }, SThreadNotStarted);

  EXPECT_EQ(thread->GetPriority(), TThreadPriority::tpNormal);
  thread->SetPriority(TThreadPriority::tpLower);
  EXPECT_EQ(thread->GetPriority(), TThreadPriority::tpLower);

  thread->Start();
  EXPECT_TRUE(thread->GetStarted());
  thread->WaitFor();
  EXPECT_EQ(thread->Executions, 1);
  EXPECT_TRUE(thread->GetFinished());
  EXPECT_NE(thread->GetThreadID(), std::this_thread::get_id());
  ExpectRaises<EThread>([&] { thread->Start(); }, SThreadStarted);
  thread->WaitFor();  // again: returns at once
}

// Every state in which an owner may free a thread. Execute runs until it
// sees Terminated.
TEST(ThreadLife, FreedInEveryState) {
  struct Case {
    const char* what;
    bool suspended;
    std::function<void(TTestThread&)> before;  // on the main thread, before Free
    int executions;
  };
  const std::vector<Case> cases = {
      {"never started", true, [](TTestThread&) {}, 0},
      {"terminated, never started", true, [](TTestThread& t) { t.Terminate(); }, 0},
      {"running", false, [](TTestThread& t) { t.Ran.WaitFor(kPatience); }, 1},
      {"just started", false, [](TTestThread&) {}, 1},  // Execute runs, Terminated or not
      {"terminated and finished", false,
       [](TTestThread& t) {
         t.Terminate();
         t.WaitFor();
       },
       1},
      {"terminated, then started", true,
       [](TTestThread& t) {
         t.Terminate();
         t.Start();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSimpleEvent destroyed;
    std::atomic<int> executions{0};
    std::atomic<bool> sawTerminated{false};
    auto* thread = New<TTestThread>(
        c.suspended,
        [&](TTestThread& self) {
          ++executions;
          while (!self.GetTerminated()) std::this_thread::yield();
          sawTerminated = true;
        },
        &destroyed);
    c.before(*thread);
    Free(thread);
    EXPECT_EQ(destroyed.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(executions, c.executions);
    EXPECT_EQ(sawTerminated.load(), c.executions == 1);
  }
}

// An idle thread waits on an event that its TerminatedSet signals: Terminate
// wakes it at once, by Free as well as by an explicit call.
class TIdleThread : public TThread {
  KX_CLASS(TIdleThread, TThread)
public:
  // LastWait: how the thread's last wait ended.
  explicit TIdleThread(std::atomic<TWaitResult>& LastWait) : TThread(false), FLastWait(LastWait) {}
  TSimpleEvent Waiting;

protected:
  void Execute() override {
    while (!GetTerminated()) {
      Waiting.SetEvent();
      FLastWait = FWake.WaitFor(kPatience * 6);
    }
  }
  void TerminatedSet() override {
    inherited::TerminatedSet();
    FWake.SetEvent();
  }

private:
  std::atomic<TWaitResult>& FLastWait;
  TSimpleEvent FWake;
};

TEST(ThreadLife, TerminateWakesAnIdleThreadThroughTerminatedSet) {
  for (bool byFree : {false, true}) {
    SCOPED_TRACE(byFree ? "Free" : "Terminate, WaitFor");
    std::atomic<TWaitResult> lastWait{TWaitResult::wrError};
    TIdleThread* thread = New<TIdleThread>(lastWait);
    ASSERT_EQ(thread->Waiting.WaitFor(kPatience), TWaitResult::wrSignaled);
    if (!byFree) {
      thread->Terminate();
      thread->WaitFor();
      EXPECT_TRUE(thread->GetFinished());
    }
    Free(thread);
    EXPECT_EQ(lastWait, TWaitResult::wrSignaled) << "woken, not timed out";
  }
}

TEST(ThreadLife, AnExceptionLeavingExecuteEndsTheThread) {
  auto thread = StartThread([](TTestThread&) { throw EStreamError(u"broken"); });
  thread->WaitFor();
  EXPECT_TRUE(thread->GetFinished());
  ASSERT_TRUE(thread->GetFatalException());
  ExpectRaises<EStreamError>([&] { std::rethrow_exception(thread->GetFatalException()); }, u"broken");

  auto quiet = StartThread(nullptr);
  quiet->WaitFor();
  EXPECT_FALSE(quiet->GetFatalException());
}

TEST(ThreadLife, WaitForItselfRaises) {
  std::string raised;
  auto thread = StartThread([&](TTestThread& self) { raised = KxTest::ErrorOf([&] { self.WaitFor(); }); });
  thread->WaitFor();
  EXPECT_EQ(raised, StringToUTF8(SThreadWaitForItself));
}

TEST(ThreadLife, FreeOnTerminateFreesItself) {
  TSimpleEvent go, destroyed;
  auto* thread = New<TTestThread>(
      true, [&](TTestThread&) { go.WaitFor(kPatience); }, &destroyed);
  thread->SetFreeOnTerminate(true);
  thread->Start();
  go.SetEvent();
  EXPECT_EQ(destroyed.WaitFor(kPatience), TWaitResult::wrSignaled);
}

// ---------------------------------------------------------------------------
// COM counters

TEST(ComCalls, CountedPerThread) {
  const TComCalls mainBefore = ComCallsOfThisThread();
  EXPECT_EQ(CoInitialize(nullptr), mainBefore.Depth() == 0 ? S_OK : S_FALSE);
  TComCalls fresh, nested, left;
  std::vector<HRESULT> results;
  auto thread = StartThread([&](TTestThread&) {
    fresh = ComCallsOfThisThread();
    results.push_back(CoInitialize(nullptr));
    results.push_back(CoInitialize(nullptr));
    nested = ComCallsOfThisThread();
    CoUninitialize();
    CoUninitialize();
    left = ComCallsOfThisThread();
    results.push_back(CoInitialize(nullptr));  // entering again after leaving
    CoUninitialize();
  });
  thread->WaitFor();
  EXPECT_EQ(fresh.Initialize, 0);
  EXPECT_EQ(fresh.Uninitialize, 0);
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_FALSE, S_OK}));
  EXPECT_EQ(nested.Depth(), 2);
  EXPECT_EQ(left.Initialize, 2);
  EXPECT_EQ(left.Depth(), 0);
  CoUninitialize();
  const TComCalls mainAfter = ComCallsOfThisThread();
  EXPECT_EQ(mainAfter.Initialize, mainBefore.Initialize + 1) << "the worker's calls are its own";
  EXPECT_EQ(mainAfter.Depth(), mainBefore.Depth());
}

// ---------------------------------------------------------------------------
// The shared list

std::vector<int> ItemsOf(TThreadList<int>& list) {
  TThreadList<int>::TLockScope scope(list);
  return std::vector<int>(scope.List().begin(), scope.List().end());
}

TEST(ThreadList, Duplicates) {
  struct Case {
    TDuplicates duplicates;
    std::vector<int> items;  // after adding 1, 2, 1
    bool raises;
  };
  const std::vector<Case> cases = {
      {TDuplicates::dupIgnore, {1, 2}, false},
      {TDuplicates::dupAccept, {1, 2, 1}, false},
      {TDuplicates::dupError, {1, 2}, true},
  };
  for (Case c : cases) {
    SCOPED_TRACE(StringToUTF8(EnumName(c.duplicates)));
    auto list = NewOwned<TThreadList<int>>();
    list->SetDuplicates(c.duplicates);
    list->Add(1);
    list->Add(2);
    if (c.raises)
      ExpectRaises<EListError>([&] { list->Add(1); }, SGenericDuplicateItem);
    else
      list->Add(1);
    EXPECT_EQ(ItemsOf(*list), c.items);
    list->Remove(1);
    c.items.erase(c.items.begin());
    EXPECT_EQ(ItemsOf(*list), c.items) << "Remove takes the first one";
    list->Clear();
    EXPECT_EQ(ItemsOf(*list), std::vector<int>{});
  }
  EXPECT_EQ(TThreadList<int>().GetDuplicates(), TDuplicates::dupIgnore);
}

// The thread holding the lock may take it again; an exception inside a lock
// scope lets the lock go.
TEST(ThreadList, LockIsReentrantAndScoped) {
  TThreadList<int> list;
  TList<int>* locked = list.LockList();
  list.Add(7);  // locks again on this thread
  EXPECT_EQ(locked->Count(), 1);
  list.UnlockList();
  try {
    TThreadList<int>::TLockScope scope(list);
    scope.List().Add(8);
    throw EAbort(u"stop");
  } catch (const EAbort&) {
  }
  std::atomic<bool> added{false};
  auto other = StartThread([&](TTestThread&) {
    list.Add(9);
    added = true;
  });
  other->WaitFor();
  EXPECT_TRUE(added);
  EXPECT_EQ(ItemsOf(list), (std::vector<int>{7, 8, 9}));
}

// Threads change the list at once, each through Add and Remove and through a
// read-modify-write of one item under LockList: no change is lost.
TEST(ThreadList, UnderContention) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  TThreadList<int> list;
  list.SetDuplicates(TDuplicates::dupAccept);
  list.Add(0);  // the counter at index 0
  TSimpleEvent go;
  std::vector<TTestThreadPtr> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.push_back(StartThread([&list, &go, t](TTestThread&) {
      go.WaitFor(kPatience);
      const int mine = 1000 * (t + 1);
      for (int i = 0; i < kRounds; ++i) {
        list.Add(mine + i);
        {
          TThreadList<int>::TLockScope scope(list);
          TList<int>& items = scope.List();
          items.SetItem(0, items[0] + 1);
        }
        if (i % 2 == 1) list.Remove(mine + i);
      }
    }));
  go.SetEvent();
  for (auto& thread : threads) thread->WaitFor();
  const std::vector<int> items = ItemsOf(list);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], kThreads * kRounds);
  std::vector<int> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kRounds; i += 2) expected.push_back(1000 * (t + 1) + i);
  std::vector<int> rest(items.begin() + 1, items.end());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, expected);
}

// ---------------------------------------------------------------------------
// Events and critical sections

TEST(SimpleEvent, ManualReset) {
  TSimpleEvent event;
  EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
  EXPECT_EQ(event.WaitFor(kGrace), TWaitResult::wrTimeout);
  // One SetEvent releases every waiter and stays signalled.
  std::vector<TTestThreadPtr> waiters;
  std::atomic<int> released{0};
  for (int i = 0; i < 3; ++i)
    waiters.push_back(StartThread([&](TTestThread&) {
      if (event.WaitFor(kPatience) == TWaitResult::wrSignaled) ++released;
    }));
  for (auto& waiter : waiters) waiter->Ran.WaitFor(kPatience);
  event.SetEvent();
  for (auto& waiter : waiters) waiter->WaitFor();
  EXPECT_EQ(released, 3);
  EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
  EXPECT_EQ(TSimpleEvent(true).WaitFor(0), TWaitResult::wrSignaled);
}

TEST(CriticalSection, ReentrantAndExclusive) {
  TCriticalSection section;
  auto tryFromAnotherThread = [&] {
    bool entered = false;
    auto thread = StartThread([&](TTestThread&) {
      entered = section.TryEnter();
      if (entered) section.Leave();
    });
    thread->WaitFor();
    return entered;
  };
  section.Enter();
  section.Acquire();  // again, on the same thread
  section.Leave();
  EXPECT_FALSE(tryFromAnotherThread()) << "still held once";
  section.Release();
  EXPECT_TRUE(tryFromAnotherThread());
  try {
    TCriticalSectionScope scope(section);
    EXPECT_FALSE(tryFromAnotherThread());
    throw EAbort(u"stop");
  } catch (const EAbort&) {
  }
  EXPECT_TRUE(tryFromAnotherThread()) << "the scope left the section";
}

}  // namespace
