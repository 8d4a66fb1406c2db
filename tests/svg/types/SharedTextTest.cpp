// The text that copies share: what each copy reads while the others are
// replaced, moved or freed, in any order and from several threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;
using System::String;

TEST(SVGSharedTextTest, AnEmptyTextHoldsNothing) {
  for (const TSVGSharedText& t : {TSVGSharedText(), TSVGSharedText(u"")}) {
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.Storage(), nullptr);
    EXPECT_EQ(t.Get(), u"");
    EXPECT_EQ(t.ToString(), String());
  }
}

TEST(SVGSharedTextTest, CopiesShareOneTextThatOutlivesEachOfThem) {
  // Which copy goes first: the original, the copy, or the copy of the copy.
  for (int first = 0; first < 3; ++first) {
    SCOPED_TRACE(first);
    std::vector<TSVGSharedText> copies;
    copies.emplace_back(u"url(#grad1)");
    copies.push_back(copies[0]);
    copies.push_back(copies[1]);
    EXPECT_EQ(copies[1].Storage(), copies[0].Storage());
    EXPECT_EQ(copies[2].Storage(), copies[0].Storage());
    copies.erase(copies.begin() + first);
    for (const TSVGSharedText& t : copies) EXPECT_EQ(t.Get(), u"url(#grad1)");
    // Replacing one copy leaves the other as it was.
    copies[0] = TSVGSharedText(u"other");
    EXPECT_EQ(copies[0].Get(), u"other");
    EXPECT_EQ(copies[1].Get(), u"url(#grad1)");
    copies[1] = TSVGSharedText();
    EXPECT_TRUE(copies[1].IsEmpty());
  }
}

TEST(SVGSharedTextTest, MovingAndSelfAssignmentKeepTheText) {
  TSVGSharedText a(u"abc");
  TSVGSharedText& alias = a;
  a = alias;
  EXPECT_EQ(a.Get(), u"abc");
  TSVGSharedText b(std::move(a));
  EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(b.Get(), u"abc");
  a = std::move(b);
  EXPECT_EQ(a.Get(), u"abc");
}

TEST(SVGSharedTextTest, ThreadsCopyAndFreeOneText) {
  const TSVGSharedText shared(u"a class text read by a background load");
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&shared] {
      for (int n = 0; n < 10000; ++n) {
        TSVGSharedText copy = shared;
        TSVGSharedText again = std::move(copy);
        if (again.Get().size() != shared.Get().size()) std::abort();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.Get(), u"a class text read by a background load");
}
