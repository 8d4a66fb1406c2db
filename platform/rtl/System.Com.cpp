/*
 * Counts this thread's COM entries and exits, so an outermost entry can be told from a nested one.
 */
#include "platform/rtl/System.Com.h"

namespace System {

namespace {
thread_local TComCalls ThisThreadCalls;
}  // namespace

HRESULT CoInitialize(void*) {
  // Only an outermost entry leaves a depth of 1; a second entry without an exit gives 2 and
  // returns S_FALSE.
  return ++ThisThreadCalls.Initialize - ThisThreadCalls.Uninitialize == 1 ? S_OK : S_FALSE;
}

void CoUninitialize() { ++ThisThreadCalls.Uninitialize; }

TComCalls ComCallsOfThisThread() { return ThisThreadCalls; }

}  // namespace System
