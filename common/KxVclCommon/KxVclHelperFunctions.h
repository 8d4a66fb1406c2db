// Helpers of the VCL helper package that are not geometry: the help display.
#pragma once

#include <cstdint>

#include "common/KxVclCommon/KxVclCommonExport.h"
#include "platform/rtl/System.h"

namespace Kx {

// The arguments of a help request. RootKey is a registry root handle
// (HKEY_CURRENT_USER and the like).
struct TKxHelpRequest {
  System::String RegistryKey;
  System::String HelpFile;
  System::String ValueName;
  System::String Topic;
  uintptr_t RootKey = 0;
};

// Would open Topic in HelpFile, found under the folder that the registry
// value ValueName of RegistryKey below RootKey names. There is no help viewer
// on this platform: the call only records its arguments for
// LastHelpRequest.
KX_VCLCOMMON_API void DisplayHelpWindow(const System::String& RegistryKey, const System::String& HelpFile,
                                        const System::String& ValueName, const System::String& Topic,
                                        uintptr_t RootKey);

// The arguments of the last DisplayHelpWindow call (all empty before the first).
KX_VCLCOMMON_API const TKxHelpRequest& LastHelpRequest();

}  // namespace Kx
