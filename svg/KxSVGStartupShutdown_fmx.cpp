// The component units of the FMX library: none yet, so the control table and
// its hooks stay empty until an application fills them.
#include "svg/KxSVGStartupShutdown.Internal.h"

namespace KxFmx {

void InitializeSVGComponentUnits() {}

void FinalizeSVGComponentUnits() {}

}  // namespace KxFmx
