// The FMX side of the document stream tests: compiled with KX_FMX.
#include "DocumentStream.h"

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"

using namespace KX_SVG_NAMESPACE;

namespace {

// Renders an element as class#id followed by its children's trees in brackets, separated by
// spaces; a leaf gets no brackets. The form matches the VCL test's Tree, so the two strings
// compare directly.
std::string Tree(TSVGElement* E) {
  std::string s = System::StringToUTF8(E->ClassName()) + "#" + System::StringToUTF8(E->GetID());
  if (E->Count() == 0) return s;
  s += "[";
  for (int i = 0; i < E->Count(); ++i) s += (i ? " " : "") + Tree(E->GetItem(i));
  return s + "]";
}

}  // namespace

namespace CrossBuild {

// Parses the SVG text, writes the document's binary stream into a memory stream and copies exactly
// GetSize bytes out.
std::vector<uint8_t> SaveFmxDocumentStream(const std::u16string& svg) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(svg);
  System::TMemoryStream stream;
  doc->SaveToBinaryStream(&stream);
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

std::string LoadFmxDocumentStream(const std::vector<uint8_t>& bytes) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(bytes.size()));
  doc->LoadFromBinaryStream(stream.get());
  return Tree(doc.get());
}

std::string FmxTreeOf(const std::u16string& svg) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(svg);
  return Tree(doc.get());
}

}  // namespace CrossBuild
