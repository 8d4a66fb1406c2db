// The folder of the W3C SVG 1.1 test documents: the environment's
// KX_W3C_SVG_DIR, else the suite in the shared folder beside the checkout,
// as the build names it. Tests that use the suite skip what is not there.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace KxTest {

inline std::filesystem::path W3CSuiteFolder() {
  const char* dir = std::getenv("KX_W3C_SVG_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(KX_W3C_SVG_DIR);
}

}  // namespace KxTest
