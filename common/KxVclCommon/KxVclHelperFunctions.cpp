// The help display.
#include "common/KxVclCommon/KxVclHelperFunctions.h"

namespace Kx {

namespace {

TKxHelpRequest& LastRequest() {
  static TKxHelpRequest request;
  return request;
}

}  // namespace

void DisplayHelpWindow(const System::String& RegistryKey, const System::String& HelpFile,
                       const System::String& ValueName, const System::String& Topic, uintptr_t RootKey) {
  // Each call replaces the whole record, so only the latest request is kept.
  LastRequest() = {RegistryKey, HelpFile, ValueName, Topic, RootKey};
}

// Returns a reference to that one record, so a later call changes what it shows.
const TKxHelpRequest& LastHelpRequest() { return LastRequest(); }

}  // namespace Kx
