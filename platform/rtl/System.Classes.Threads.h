// Threads: an object whose Execute runs on a thread of its own, the queue
// through which other threads run work on the main thread (Synchronize, served
// by CheckSynchronize), and a list that threads share under a lock.
//
// The main thread is the thread that loaded this library (in a program, the
// one that runs main), unless a test names another with SetMainThreadID. It
// stands for the thread of the user interface: what another thread hands to
// it with Synchronize runs when the main thread calls CheckSynchronize, where
// an application's message loop would, and while the main thread waits for a
// thread in TThread::WaitFor.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Generics.Collections.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.TypInfo.h"

namespace System {

KX_EXCEPTION(EThread, Exception)

inline constexpr char16_t SThreadStarted[] = u"Cannot start a thread that has been started already";
inline constexpr char16_t SThreadNotStarted[] = u"Cannot wait for a thread that has not been started";
inline constexpr char16_t SThreadWaitForItself[] = u"A thread cannot wait for itself";
inline constexpr char16_t SCheckSynchronizeNotMain[] =
    u"CheckSynchronize called from a thread that is not the main thread";

KX_ENUM(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical)

using TThreadMethod = std::function<void()>;
using TThreadID = std::thread::id;

KX_RTL_API TThreadID MainThreadID();
// For tests that play the main thread on a thread of their own.
KX_RTL_API void SetMainThreadID(TThreadID ID);

// Runs the methods that other threads have handed to the main thread with
// Synchronize, in the order they came, waiting up to Timeout milliseconds for
// one when none is waiting. True when it ran at least one. A method that
// raises does not stop the others: its exception goes back to the thread that
// handed it over. Only the main thread may call it (EThread otherwise).
KX_RTL_API bool CheckSynchronize(int Timeout = 0);

// A thread of execution: a descendant overrides Execute, which runs on the new
// thread and returns soon after Terminated has become true.
//
// Create a thread with System::New and free it with System::Free (or hold it
// in a TObjectPtr), never with new and delete, so that it starts only after
// every constructor has run and stops before any destructor runs:
//  - created with CreateSuspended false, it starts in AfterConstruction;
//    created suspended, it runs nothing until Start;
//  - Free runs BeforeDestruction first, which terminates the thread (so the
//    most derived TerminatedSet runs) and waits for it while the whole object
//    is still alive. A thread never started is freed without running Execute.
// A descendant that overrides AfterConstruction calls the inherited one last
// (it starts the thread); one that overrides BeforeDestruction calls the
// inherited one first (it stops the thread). A running thread deleted
// without Free ends the process when its handle goes (std::thread's rule).
//
// With FreeOnTerminate the thread frees itself once Execute has returned;
// nobody else may free it or wait for it then.
//
// An exception that leaves Execute ends the thread and is kept as
// FatalException.
class KX_RTL_API TThread : public TObject {
  KX_CLASS(TThread, TObject)
public:
  explicit TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}
  ~TThread() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Starts a thread created suspended; EThread when it has been started.
  void Start();
  // Asks the thread to end: Terminated becomes true, then TerminatedSet runs
  // on the calling thread.
  void Terminate();
  // Waits until Execute has returned. On the main thread it meanwhile runs
  // what threads hand over with Synchronize, so a thread that is blocked in
  // Synchronize can finish. EThread for a thread that was never started and
  // when a thread waits for itself.
  void WaitFor();

  bool GetTerminated() const { return FTerminated; }
  bool GetStarted() const;
  // Execute has returned.
  bool GetFinished() const { return FFinished; }
  // The id of the thread once started.
  TThreadID GetThreadID() const;
  // Stored only: every thread runs at the system's normal priority.
  TThreadPriority GetPriority() const { return FPriority; }
  void SetPriority(TThreadPriority Value) { FPriority = Value; }
  bool GetFreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
  // The exception that ended Execute; null when Execute returned.
  std::exception_ptr GetFatalException() const;

  // Runs Method on the main thread: at once when called there; from another
  // thread by handing it over, waking the main thread and blocking until the
  // main thread has run it. An exception that Method raises is raised again in
  // the calling thread. Thread is the calling thread's object, or null.
  static void Synchronize(TThread* Thread, TThreadMethod Method);

protected:
  virtual void Execute() = 0;
  // Runs when Terminate has set Terminated: a thread that waits for
  // something wakes itself here.
  virtual void TerminatedSet() {}
  void Synchronize(TThreadMethod Method) { Synchronize(this, std::move(Method)); }

private:
  void Run();

  const bool FCreateSuspended;
  mutable std::mutex FLock;  // guards what follows up to FFatalException
  std::thread FHandle;
  TThreadID FThreadID;
  bool FStarted = false;
  std::exception_ptr FFatalException;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<TThreadPriority> FPriority{TThreadPriority::tpNormal};
};

// A list that threads share. Every access to the list goes through LockList,
// which hands it over once the calling thread holds the list's lock, and
// UnlockList, which lets the next thread in (TLockScope pairs them); the
// thread holding the lock may take it again. Add, Remove and Clear lock by
// themselves. Duplicates rules what Add does with an item the list holds
// already: dupIgnore (the default) leaves the list as it is, dupAccept adds it
// again and dupError raises EListError "Duplicates not allowed". The list
// owns none of its items.
template <class T>
class KX_RTL_API TThreadList : public TObject {
  KX_GENERIC_CLASS(TThreadList, T)
public:
  using inherited = TObject;

  // Holds the list locked from its construction to its destruction.
  class TLockScope {
  public:
    explicit TLockScope(TThreadList& Owner) : FOwner(Owner), FList(Owner.LockList()) {}
    ~TLockScope() { FOwner.UnlockList(); }
    TLockScope(const TLockScope&) = delete;
    TLockScope& operator=(const TLockScope&) = delete;
    TList<T>& List() const { return *FList; }

  private:
    TThreadList& FOwner;
    TList<T>* FList;
  };

  TList<T>* LockList() {
    FLock.lock();
    return FList.get();
  }
  void UnlockList() { FLock.unlock(); }

  void Add(const T& Item) {
    TLockScope scope(*this);
    if (FDuplicates == TDuplicates::dupAccept || FList->IndexOf(Item) < 0)
      FList->Add(Item);
    else if (FDuplicates == TDuplicates::dupError)
      throw EListError(SGenericDuplicateItem);
  }
  // Takes the first occurrence of the item out.
  void Remove(const T& Item) {
    TLockScope scope(*this);
    FList->Remove(Item);
  }
  void Clear() {
    TLockScope scope(*this);
    FList->Clear();
  }

  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }

private:
  std::recursive_mutex FLock;
  TObjectPtr<TList<T>> FList = NewOwned<TList<T>>();
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

}  // namespace System
