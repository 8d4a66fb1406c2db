// Test helpers for the library's exceptions: the message a call raises, or a
// check that it raises a given class with a given message.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/System.SysUtils.h"

namespace KxTest {

// The message (UTF-8) of the System::Exception that f raises; "" when it
// raises none.
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const System::Exception& e) {
    return e.what();
  }
  return "";
}

// Expects f to raise an E with the message; any other exception escapes.
template <class E, class F>
void ExpectRaises(F&& f, const System::String& message) {
  try {
    f();
    ADD_FAILURE() << "no exception; expected " << System::StringToUTF8(message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace KxTest
