// The test thread as the main thread of an application: it serves what other
// threads hand over with Synchronize, where a message loop would.
#pragma once

#include <chrono>
#include <functional>

#include "platform/rtl/System.Classes.Threads.h"

namespace KxTest {

// Long enough for any healthy wait on a loaded machine, in milliseconds.
inline constexpr int kPatience = 20000;

// Serves the main thread's queue until Done holds; false when it never does
// within TimeoutMs.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = kPatience) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    System::CheckSynchronize(5);
  }
  return true;
}

}  // namespace KxTest
