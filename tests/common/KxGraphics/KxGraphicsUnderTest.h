// The library whose build of the unit KxGraphics a test program checks: the
// tests of this folder are compiled into the test programs of both helper
// libraries, with KX_FMX defined for KxFMXCommon's. Tests say
// `using namespace KxGraphicsUnderTest;`.
#pragma once

#if defined(KX_FMX)
#include "common/KxFMXCommon/FMX.Kx.Graphics.h"
namespace KxGraphicsUnderTest = ::KxFmxCommon;
#else
#include "common/KxVclCommon/KxGraphics.h"
namespace KxGraphicsUnderTest = ::Kx;
#endif
