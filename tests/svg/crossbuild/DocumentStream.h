// What the FMX side of the document stream tests hands to the VCL side:
// bytes and texts, no type of either build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CrossBuild {

// The binary stream of an FMX document loaded from SVG text.
std::vector<uint8_t> SaveFmxDocumentStream(const std::u16string& svg);

// An FMX document loaded from a binary stream, as the tree it holds ("class#id[...]").
std::string LoadFmxDocumentStream(const std::vector<uint8_t>& bytes);

// The tree of an FMX document loaded from SVG text, in the same form.
std::string FmxTreeOf(const std::u16string& svg);

}  // namespace CrossBuild
