#include "platform/rtl/System.Classes.Threads.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>

namespace System {

namespace {

std::atomic<TThreadID> GMainThreadID{std::this_thread::get_id()};

bool OnMainThread() { return std::this_thread::get_id() == GMainThreadID.load(); }

// A method handed to the main thread. It lives on the stack of the thread
// that handed it over, which waits until Done.
struct TSyncRequest {
  TThreadMethod Method;
  std::exception_ptr Error;
  bool Done = false;
};

// The main thread's queue. Changed wakes whoever waits for the queue: the
// main thread for a new request or for a thread that finished, a thread for
// its request done. Never destroyed, so that a thread that frees itself while
// the process ends still finds it.
struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TSyncRequest*> Pending;
};

TSyncQueue& SyncQueue() {
  static TSyncQueue& queue = *new TSyncQueue;
  return queue;
}

// Runs the requests waiting now, one at a time, taking each from the queue
// only when its turn comes: a request whose method waits for a thread serves
// the requests behind it meanwhile (WaitFor), so none is left stranded.
bool ServeSynchronize() {
  TSyncQueue& queue = SyncQueue();
  std::size_t waiting;
  {
    std::lock_guard<std::mutex> lock(queue.Lock);
    waiting = queue.Pending.size();
  }
  bool ran = false;
  for (; waiting > 0; --waiting) {
    TSyncRequest* request;
    {
      std::lock_guard<std::mutex> lock(queue.Lock);
      if (queue.Pending.empty()) break;
      request = queue.Pending.front();
      queue.Pending.pop_front();
    }
    try {
      request->Method();
    } catch (...) {
      request->Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(queue.Lock);
      request->Done = true;
    }
    queue.Changed.notify_all();
    ran = true;
  }
  return ran;
}

}  // namespace

TThreadID MainThreadID() { return GMainThreadID.load(); }

void SetMainThreadID(TThreadID ID) { GMainThreadID.store(ID); }

bool CheckSynchronize(int Timeout) {
  if (!OnMainThread()) throw EThread(SCheckSynchronizeNotMain);
  if (Timeout > 0) {
    TSyncQueue& queue = SyncQueue();
    std::unique_lock<std::mutex> lock(queue.Lock);
    queue.Changed.wait_for(lock, std::chrono::milliseconds(Timeout), [&] { return !queue.Pending.empty(); });
  }
  return ServeSynchronize();
}

void TThread::Synchronize(TThread*, TThreadMethod Method) {
  if (OnMainThread()) {
    Method();
    return;
  }
  TSyncRequest request;
  request.Method = std::move(Method);
  TSyncQueue& queue = SyncQueue();
  {
    std::unique_lock<std::mutex> lock(queue.Lock);
    queue.Pending.push_back(&request);
    queue.Changed.notify_all();
    queue.Changed.wait(lock, [&] { return request.Done; });
  }
  if (request.Error) std::rethrow_exception(request.Error);
}

// ---------------------------------------------------------------------------
// TThread

TThread::~TThread() {
  // Joined by BeforeDestruction, detached by a thread that frees itself, or
  // never started: a joinable handle here means the thread was deleted
  // without Free while it ran, and std::thread ends the process.
}

void TThread::AfterConstruction() {
  inherited::AfterConstruction();
  if (!FCreateSuspended) Start();
}

void TThread::BeforeDestruction() {
  bool started;
  TThreadID id;
  {
    std::lock_guard<std::mutex> lock(FLock);
    started = FStarted;
    id = FThreadID;
  }
  // A thread that frees itself (FreeOnTerminate) has finished its Execute.
  if (started && id != std::this_thread::get_id()) {
    Terminate();
    WaitFor();
  }
  inherited::BeforeDestruction();
}

void TThread::Start() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FStarted) throw EThread(SThreadStarted);
  FHandle = std::thread([this] { Run(); });
  FThreadID = FHandle.get_id();
  FStarted = true;
}

void TThread::Run() {
  std::exception_ptr fatal;
  try {
    Execute();
  } catch (...) {
    fatal = std::current_exception();
  }
  const bool freeSelf = FFreeOnTerminate;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FFatalException = fatal;
    if (freeSelf) FHandle.detach();
  }
  // Once finished, a waiting thread may free this object: nothing below
  // touches it unless it frees itself.
  TSyncQueue& queue = SyncQueue();
  {
    std::lock_guard<std::mutex> lock(queue.Lock);
    FFinished = true;
  }
  queue.Changed.notify_all();
  if (freeSelf) Free(this);
}

void TThread::Terminate() {
  FTerminated = true;
  TerminatedSet();
}

void TThread::WaitFor() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FStarted) throw EThread(SThreadNotStarted);
    if (FThreadID == std::this_thread::get_id()) throw EThread(SThreadWaitForItself);
  }
  const bool serve = OnMainThread();
  TSyncQueue& queue = SyncQueue();
  {
    std::unique_lock<std::mutex> lock(queue.Lock);
    while (!FFinished) {
      if (serve && !queue.Pending.empty()) {
        lock.unlock();
        ServeSynchronize();
        lock.lock();
      } else {
        queue.Changed.wait(lock);
      }
    }
  }
  std::lock_guard<std::mutex> lock(FLock);
  if (FHandle.joinable()) FHandle.join();
}

bool TThread::GetStarted() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FStarted;
}

TThreadID TThread::GetThreadID() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FThreadID;
}

std::exception_ptr TThread::GetFatalException() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFatalException;
}

}  // namespace System
