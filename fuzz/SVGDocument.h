// The body of the document-loader target for one build of the SVG core:
// included once by SVGDocument_vcl.cpp and once by SVGDocument_fmx.cpp
// (KX_FMX defined). A document that loads is drawn into a small bitmap and
// hit-tested at a few points, then saved as XML and as a binary stream, and
// both must load again.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/System.Classes.h"
#include "svg/core/KxSVG/Document.h"

namespace KX_SVG_NAMESPACE {

namespace SVGDocumentFuzz {

// The drawing and hit-testing roads on a 64 x 64 bitmap.
inline void DrawAndHitTest(TSVGDocument* Document) {
  System::TObjectPtr<TSVGBitmap> bitmap(SVGNewBitmap(64, 64));
  TSVGCanvas* canvas = bitmap->GetCanvas();
  const System::TRectF area(0, 0, 64, 64);
  KxFuzz::Survives("Draw", [&] { Document->Draw(canvas, area); });
  for (const System::TPointF& point : {System::TPointF(1, 1), System::TPointF(32, 32), System::TPointF(60, 20)})
    KxFuzz::Survives("ElementAtPos", [&] { Document->ElementAtPos(canvas, point, area, {}); });
}

inline void ReadAll(const System::String& Text) {
  auto document = System::NewOwned<TSVGDocument>(nullptr);
  if (!KxFuzz::Survives("LoadFromText", [&] { document->LoadFromText(Text); })) return;
  DrawAndHitTest(document.get());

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
