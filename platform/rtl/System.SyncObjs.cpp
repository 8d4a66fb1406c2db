#include "platform/rtl/System.SyncObjs.h"

#include <chrono>

namespace System {

// Notifies while it holds the lock: a waiter that returns may free the event
// at once, and must not find SetEvent still working on it.
void TSimpleEvent::SetEvent() {
  std::lock_guard<std::mutex> lock(FLock);
  FSignaled = true;
  FChanged.notify_all();
}

void TSimpleEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(FLock);
  FSignaled = false;
}

TWaitResult TSimpleEvent::WaitFor(uint32_t Timeout) {
  std::unique_lock<std::mutex> lock(FLock);
  const auto signaled = [this] { return FSignaled; };
  if (Timeout == INFINITE) {
    FChanged.wait(lock, signaled);
    return TWaitResult::wrSignaled;
  }
  return FChanged.wait_for(lock, std::chrono::milliseconds(Timeout), signaled) ? TWaitResult::wrSignaled
                                                                               : TWaitResult::wrTimeout;
}

}  // namespace System
