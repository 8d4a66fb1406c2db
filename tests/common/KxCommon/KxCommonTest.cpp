/*
 * Exercises the KxCommon character helpers, the number and circular-range helpers, the priority
 * list, the object queue and one table error message. Each test builds its own objects. The locale
 * test changes the process-wide locale and then restores it. The character cases mix ASCII with
 * non-ASCII letters so that classification and case mapping are checked beyond the ASCII range.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/KxCommon/CommonInterfaces.h"
#include "common/KxCommon/DataStructures.h"
#include "common/KxCommon/HelperFunctions.h"

using namespace Kx;
using namespace System;

namespace {

TEST(KxCommonCharacters, ClassesAndCases) {
  EXPECT_TRUE(KxIsDigit(u'7'));
  EXPECT_FALSE(KxIsDigit(u'\u0663'));  // Arabic-Indic three is no ASCII digit
  for (Char c : {u'a', u'Z', u'5', u'\u00E9', u'\u0416', u'\u4E2D', u'\u0663'})
    EXPECT_TRUE(KxIsLetterOrDigit(c)) << int(c);
  // Char(0xD800) is a lone surrogate code unit, so it is expected to count as neither letter nor
  // digit.
  for (Char c : {u'-', u'#', u' ', u'\u00A0', Char(0xD800)}) EXPECT_FALSE(KxIsLetterOrDigit(c)) << int(c);
  for (Char c : {u' ', u'\t', u'\n', u'\r'}) EXPECT_TRUE(KxIsWhiteSpace(c));
  // Vertical tab, form feed and no-break space must be rejected, so only space, tab, newline and
  // carriage return count as whitespace.
  for (Char c : {u'\v', u'\f', u'\u00A0', u'x'}) EXPECT_FALSE(KxIsWhiteSpace(c));
  EXPECT_TRUE(KxIsLower(u'q'));
  EXPECT_TRUE(KxIsLower(u'\u00E9'));
  EXPECT_FALSE(KxIsLower(u'Q'));
  EXPECT_EQ(KxToLower(u'\u00C9'), u'\u00E9');
  EXPECT_EQ(KxToUpper(u'\u0436'), u'\u0416');
  EXPECT_EQ(KxLowerCase(u"Stroke-WIDTH \u00C9"), u"stroke-width \u00E9");
  EXPECT_TRUE(KxCharInSet(u',', u" ,;"));
  EXPECT_FALSE(KxCharInSet(u'.', u" ,;"));
}

TEST(KxCommonCharacters, DoNotDependOnTheProcessLocale) {
  // The setlocale result is copied first because a later setlocale call may overwrite the returned
  // string. Restoring it afterwards keeps the following tests off the "C" locale.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(KxIsLetterOrDigit(u'\u00E9'));
  EXPECT_EQ(KxToLower(u'\u00C9'), u'\u00E9');
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(KxCommonNumbers, FloatEqualsPDivAndCircularRanges) {
  // A difference of 0.00005 is within the 0.0001 tolerance, while 0.0002 is not.
  EXPECT_TRUE(FloatEquals(1, 1.00005, 0.0001));
  EXPECT_FALSE(FloatEquals(1, 1.0002, 0.0001));
  // A zero divisor returns the third argument instead of dividing; otherwise the result is the
  // quotient, 1/4 = 0.25.
  EXPECT_EQ(PDiv(1, 0, 7), 7);
  EXPECT_EQ(PDiv(1, 4, 7), 0.25);
  struct Case {
    int Bottom, Item, TopInc;
    bool Expected;
  };
  // Bottom is exclusive and TopInc inclusive, so (2,2,5) fails and (2,5,5) passes. When Bottom
  // exceeds TopInc the range wraps: with 6 and 2, the items 7, 1 and 2 pass while 4 and 6 fail.
  for (const Case& c :
       {Case{2, 3, 5, true}, Case{2, 2, 5, false}, Case{2, 5, 5, true}, Case{2, 6, 5, false}, Case{6, 1, 2, true},
        Case{6, 7, 2, true}, Case{6, 2, 2, true}, Case{6, 4, 2, false}, Case{6, 6, 2, false}})
    EXPECT_EQ(InCircularRange(c.Bottom, c.Item, c.TopInc), c.Expected) << c.Bottom << " " << c.Item << " " << c.TopInc;
}

TEST(KxCommonPriorityList, AscendingPriorityThenInsertionOrder) {
  TObject a, b, c, d, e;
  TPriorityList list;
  list.Add(&a, 5);
  list.Add(&b, 1);
  list.Add(&c, 5);
  list.Add(&d, 1);
  list.Add(&e, -3);
  ASSERT_EQ(list.Count(), 5);
  // Lower priority comes first, and equal priorities keep insertion order, so b precedes d and a
  // precedes c.
  const TObject* expected[] = {&e, &b, &d, &a, &c};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Items(i), expected[i]) << i;
  EXPECT_THROW(list.Items(5), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Items(-1), EArgumentOutOfRangeException);
}

TEST(KxCommonQueue, FirstInFirstOut) {
  TObject a, b;
  TKxObjectQueue queue;
  // Popping an empty queue yields null rather than raising.
  EXPECT_EQ(queue.Pop(), nullptr);
  queue.Push(&a);
  queue.Push(&b);
  EXPECT_EQ(queue.Peek(), &a);
  EXPECT_EQ(queue.Pop(), &a);
  EXPECT_EQ(queue.Count(), 1);
  EXPECT_EQ(queue.Pop(), &b);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(KxCommonQueue, ItemCountsFromTheOldestAndChecksItsIndex) {
  TObject a, b, c;
  TKxObjectQueue queue;
  for (TObject* o : {&a, &b, &c}) queue.Push(o);
  queue.Pop();  // the head moves past a
  EXPECT_EQ(queue.Item(0), &b);
  EXPECT_EQ(queue.Item(1), &c);
  // -1 would reach a, popped but still stored; 2 and 3 lie past the newest.
  for (int bad : {-1, 2, 3}) {
    try {
      queue.Item(bad);
      ADD_FAILURE() << bad;
    } catch (const EArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), u"Argument out of range");
    }
  }
}

TEST(KxCommonErrors, EmptyTableMessage) {
  try {
    // The STableEmpty string becomes the message, and ClassName reports the thrown class even when
    // it is caught as the Exception base.
    throw EGHashtableError(STableEmpty);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"The hash table is empty.");
    EXPECT_EQ(String(e.ClassName()), u"EGHashtableError");
  }
  // Both interface IDs are pinned in braced text form, so any change to either constant fails
  // here.
  EXPECT_EQ(GUIDToString(IID_IStringIterator), u"{F83E4162-A296-11D3-B992-00C04F8EDA5F}");
  EXPECT_EQ(GUIDToString(IID_IObjectIterator), u"{E1A337B8-D59B-11D3-B9BF-00C04F8EDA5F}");
}

}  // namespace
