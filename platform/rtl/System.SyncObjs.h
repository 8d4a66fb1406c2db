// Objects that threads wait on or take turns through: an event that stays
// signalled until it is reset, and a critical section a thread may enter
// again while it holds it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.TypInfo.h"
#include "platform/rtl/System.h"

namespace System {

// How a wait ended. Only wrSignaled and wrTimeout occur here; the others are
// kept so that code written for the platform's full list compiles.
KX_ENUM(TWaitResult, wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion)

// A timeout that never runs out, in milliseconds.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// An event with manual reset: SetEvent releases every waiter, present and
// future, until ResetEvent. Created not signalled unless asked.
class KX_RTL_API TSimpleEvent : public TObject {
  KX_CLASS(TSimpleEvent, TObject)
public:
  explicit TSimpleEvent(bool InitialState = false) : FSignaled(InitialState) {}

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled (wrSignaled) or Timeout milliseconds
  // have passed (wrTimeout); a Timeout of 0 only looks.
  TWaitResult WaitFor(uint32_t Timeout = INFINITE);

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FSignaled;
};

// A lock that the thread holding it may take again: each Enter is paired with
// a Leave, and the section is free once the outermost Leave has run. Acquire
// and Release are the same pair under the names every synchronisation object
// shares.
class KX_RTL_API TCriticalSection : public TObject {
  KX_CLASS(TCriticalSection, TObject)
public:
  void Enter() { FLock.lock(); }
  void Leave() { FLock.unlock(); }
  // Enters when no other thread holds the section; false otherwise.
  bool TryEnter() { return FLock.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

private:
  std::recursive_mutex FLock;
};

// Holds a critical section from its construction to its destruction, so an
// exception never leaves the section entered.
class TCriticalSectionScope {
public:
  explicit TCriticalSectionScope(TCriticalSection& Section) : FSection(Section) { FSection.Enter(); }
  ~TCriticalSectionScope() { FSection.Leave(); }
  TCriticalSectionScope(const TCriticalSectionScope&) = delete;
  TCriticalSectionScope& operator=(const TCriticalSectionScope&) = delete;

private:
  TCriticalSection& FSection;
};

}  // namespace System
