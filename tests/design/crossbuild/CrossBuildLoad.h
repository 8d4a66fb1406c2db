// What the two sides of the design-time test of both builds share.
#pragma once

namespace KxDesignCrossBuild {

// Registers the component classes of both builds as their libraries do when
// they load, the FMX build's first or last: the first takes the class names
// that both builds have.
void LoadBuilds(bool FmxFirst);

}  // namespace KxDesignCrossBuild
