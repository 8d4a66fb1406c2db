// Entering and leaving COM on the calling thread. Nothing in this library
// needs COM (the XML reader is libxml2), but code written to the platform's
// rule still enters COM on a thread before it reads XML there and leaves it
// afterwards. Both calls are counted per thread, so tests can check that
// every entry is paired with an exit, also when the work between them fails.
#pragma once

#include "platform/rtl/KxPlatformRtlExport.h"
#include "platform/rtl/System.h"

namespace System {

constexpr HRESULT S_FALSE = 1;

// S_OK when the thread enters COM, S_FALSE when it is in COM already. Either
// way the call is balanced by one CoUninitialize. Reserved must be null.
KX_RTL_API HRESULT CoInitialize(void* Reserved);
KX_RTL_API void CoUninitialize();

// How often the calling thread has entered and left COM since it started.
struct TComCalls {
  int Initialize = 0;
  int Uninitialize = 0;
  // Entries not yet left.
  int Depth() const { return Initialize - Uninitialize; }
};
KX_RTL_API TComCalls ComCallsOfThisThread();

}  // namespace System
