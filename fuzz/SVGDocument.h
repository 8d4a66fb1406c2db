// The body of the document-loader target for one build of the SVG core:
// included once by SVGDocument_vcl.cpp and once by SVGDocument_fmx.cpp
// (KX_FMX defined). A document that loads is saved as XML and as a binary
// stream, and both must load again.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/System.Classes.h"
#include "svg/core/KxSVG/Document.h"

namespace KX_SVG_NAMESPACE {

namespace SVGDocumentFuzz {

inline void ReadAll(const System::String& Text) {
  auto document = System::NewOwned<TSVGDocument>(nullptr);
  if (!KxFuzz::Survives("LoadFromText", [&] { document->LoadFromText(Text); })) return;

  auto xml = System::NewOwned<System::TMemoryStream>();
  if (KxFuzz::Survives("SaveToStream", [&] { document->SaveToStream(xml.get()); })) {
    xml->SetPosition(0);
    auto again = System::NewOwned<TSVGDocument>(nullptr);
    if (!KxFuzz::Survives("LoadFromStream of a saved document", [&] { again->LoadFromStream(xml.get()); }))
      KxFuzz::Fail("a saved document does not load again");
  }

  auto binary = System::NewOwned<System::TMemoryStream>();
  if (KxFuzz::Survives("SaveToBinaryStream", [&] { document->SaveToBinaryStream(binary.get()); })) {
    binary->SetPosition(0);
    auto again = System::NewOwned<TSVGDocument>(nullptr);
    if (!KxFuzz::Survives("LoadFromBinaryStream of a saved document",
                          [&] { again->LoadFromBinaryStream(binary.get()); }))
      KxFuzz::Fail("a saved binary stream does not load again");
  }
}

}  // namespace SVGDocumentFuzz

}  // namespace KX_SVG_NAMESPACE
