// What every fuzz target shares: the input as text, and the rule that a
// reader ends in its result or in an exception of the library. Any other
// exception, a crash, undefined behaviour or a leak is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <typeinfo>

#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.h"

namespace KxFuzz {

// The input read as UTF-8 (the form the library's texts arrive in).
inline System::String TextOf(const uint8_t* Data, std::size_t Size) {
  return System::UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
}

// Stops the run with a message: libFuzzer saves the input that did it.
[[noreturn]] inline void Fail(const char* What, const char* Detail = "") {
  std::fprintf(stderr, "fuzz finding: %s %s\n", What, Detail);
  std::abort();
}

// Runs Read; an exception of the library is an answer, any other one is a
// finding.
template <class F>
bool Survives(const char* What, F&& Read) {
  try {
    Read();
    return true;
  } catch (const System::Exception&) {
    return false;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz finding: %s raised %s: %s\n", What, typeid(e).name(), e.what());
    std::abort();
  }
}

}  // namespace KxFuzz
