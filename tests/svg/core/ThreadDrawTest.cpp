// Several threads, each loading and drawing documents of its own at the same
// time (text, gradients, patterns, images, clip paths, markers): every
// thread's pixels are those of the same document drawn alone. The threads
// start together on a fresh process, so fonts, faces and families are made
// for the first time while others make them too. These tests also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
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
  constexpr int kThreads = 4, kRounds = 3;
  // [thread][round * documents + document]
  std::vector<std::vector<std::vector<uint32_t>>> drawn(kThreads);
  std::vector<std::string> errors(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      try {
        for (int round = 0; round < kRounds; ++round)
          // Each thread starts at another document, so that different
          // documents (and fonts) are drawn at the same moment.
          for (std::size_t i = 0; i < documents.size(); ++i)
            drawn[std::size_t(t)].push_back(LoadAndDraw(documents[(i + std::size_t(t)) % documents.size()]));
      } catch (const std::exception& e) {
        errors[std::size_t(t)] = e.what();
      }
    });
  for (std::thread& thread : threads) thread.join();

  std::vector<std::vector<uint32_t>> alone;
  for (const TThreadDrawDocument& document : documents) alone.push_back(LoadAndDraw(document));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(errors[std::size_t(t)], "") << "thread " << t;
    ASSERT_EQ(drawn[std::size_t(t)].size(), kRounds * documents.size()) << "thread " << t;
    for (std::size_t k = 0; k < drawn[std::size_t(t)].size(); ++k) {
      const std::size_t d = (k % documents.size() + std::size_t(t)) % documents.size();
      EXPECT_TRUE(drawn[std::size_t(t)][k] == alone[d])
          << "thread " << t << " drew " << documents[d].Name << " otherwise than one thread alone";
    }
  }
}

}  // namespace
