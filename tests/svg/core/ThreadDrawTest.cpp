// Several threads, each loading and drawing documents of its own at the same
// time (text, gradients, patterns, images, clip paths, markers): every
// thread's pixels are those of the same document drawn alone. The threads
// start together on a fresh process, so fonts, faces and families are made
// for the first time while others make them too. These tests also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/support/ThreadDrawDocuments.h"

namespace {

using namespace KX_SVG_NAMESPACE;
using KxTest::TThreadDrawDocument;

constexpr int kWidth = 120, kHeight = 90;

// The document loaded afresh and drawn, stretched over a transparent bitmap.
std::vector<uint32_t> LoadAndDraw(const TThreadDrawDocument& Document) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  if (Document.File.empty())
    doc->LoadFromText(System::UTF8ToString(Document.Text));
  else
    doc->LoadFromFile(System::UTF8ToString(Document.File.string()));
  SVGTest::TSVGTestSurface surface(kWidth, kHeight);
  DrawSVGWrapped(surface.Canvas(), doc.get(), System::TRectF(0, 0, kWidth, kHeight), TSVGImageWrapMode::iwStretch, 1,
                 false);
  return surface.Pixels();
}

TEST(SVGThreadDrawTest, ThreadsDrawingDocumentsOfTheirOwnDrawWhatOneThreadDraws) {
  const std::vector<TThreadDrawDocument> documents = KxTest::ThreadDrawDocuments();
  KxTest::ExpectThreadsWorkAsOneThread(
      4, 3, documents.size(), [&](std::size_t I) { return LoadAndDraw(documents[I]); },
      [&](std::size_t I) { return documents[I].Name; });
}

}  // namespace
