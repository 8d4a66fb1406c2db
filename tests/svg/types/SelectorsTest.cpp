/*
 * Checks that TokenizeSelector turns CSS-style selector text into the expected sequence of typed
 * tokens, and that selectors with an unfinished attribute test throw an ESVGException. Both the
 * actual and the expected token lists are turned into text by Describe before they are compared. A
 * failing case therefore prints the two lists side by side. SCOPED_TRACE names the selector that
 * failed. The table's comments group the rules: combinators, ids, classes, pseudo-classes, the
 * universal selector, attribute operators, and characters that simply stay part of a name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "svg/types/KxSVGUtils.Selectors.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using T = TSVGSelectorTokenType;

namespace {

// gtest prints and compares std::string readably, so String values are turned into UTF-8 before
// they are compared.
std::string Utf8(const String& S) { return System::StringToUTF8(S); }

// "sttString 'rect', sttHasChild 'g'": readable in a failure message.
std::string Describe(const TSVGSelectorTokens& Tokens) {
  // An empty token list gives the empty string, so an empty expected list matches only a result
  // with no tokens.
  std::string text;
  for (const TSVGSelectorToken& token : Tokens) {
    // The separator goes before every token except the first, giving for example "sttString 'g',
    // sttHasChild 'rect'".
    if (!text.empty()) text += ", ";
    text += Utf8(System::EnumName(token.TokenType)) + " '" + Utf8(token.Value) + "'";
  }
  return text;
}

// One row of the table: the selector text and the tokens it must yield, in order.
struct TCase {
  const char16_t* Selector;
  TSVGSelectorTokens Expected;
};

TEST(TokenizeSelectorTest, TokensOfSelectors) {
  // Each combinator is stored as the type of the token that follows it. For example, "g > rect"
  // yields the plain name "g" and then "rect" typed sttHasChild. Id, class and colon tokens hold
  // the name without its leading character.
  const TCase cases[] = {
      {u"rect", {{T::sttString, u"rect"}}},
      {u"  rect  ", {{T::sttString, u"rect"}}},
      {u"", {}},
      // Combinators are carried by the token after them.
      {u"g rect", {{T::sttString, u"g"}, {T::sttHasDescendant, u"rect"}}},
      {u"a b  c", {{T::sttString, u"a"}, {T::sttHasDescendant, u"b"}, {T::sttHasDescendant, u"c"}}},
      {u"g > rect", {{T::sttString, u"g"}, {T::sttHasChild, u"rect"}}},
      {u"g>rect", {{T::sttString, u"g"}, {T::sttHasChild, u"rect"}}},
      {u"g > rect circle", {{T::sttString, u"g"}, {T::sttHasChild, u"rect"}, {T::sttHasDescendant, u"circle"}}},
      {u"a + b", {{T::sttString, u"a"}, {T::sttHasFollower, u"b"}}},
      {u"a+b c", {{T::sttString, u"a"}, {T::sttHasFollower, u"b"}, {T::sttHasDescendant, u"c"}}},
      // Ids, classes and pseudo-classes.
      {u"rect.big#r1", {{T::sttString, u"rect"}, {T::sttClassChar, u"big"}, {T::sttIDHashChar, u"r1"}}},
      {u"#id", {{T::sttIDHashChar, u"id"}}},
      {u".c1.c2", {{T::sttClassChar, u"c1"}, {T::sttClassChar, u"c2"}}},
      {u"a:hover", {{T::sttString, u"a"}, {T::sttColonChar, u"hover"}}},
      {u"text:lang(en)", {{T::sttString, u"text"}, {T::sttColonChar, u"lang"}, {T::sttLanguage, u"en"}}},
      {u"text:lang( 'de' ) tspan",
       {{T::sttString, u"text"}, {T::sttColonChar, u"lang"}, {T::sttLanguage, u"de"}, {T::sttString, u"tspan"}}},
      {u":lang(fr", {{T::sttColonChar, u"lang"}, {T::sttLanguage, u"fr"}}},
      // A blank after a token that is no name loses the descendant relation.
      {u"g .c", {{T::sttString, u"g"}, {T::sttClassChar, u"c"}}},
      {u"g#a > .b", {{T::sttString, u"g"}, {T::sttIDHashChar, u"a"}, {T::sttHasChild, u""}, {T::sttClassChar, u"b"}}},
      // The universal selector.
      {u"*", {{T::sttUniversalChar, u""}}},
      {u"* rect", {{T::sttUniversalChar, u""}, {T::sttString, u"rect"}}},
      {u"*.c", {{T::sttUniversalChar, u""}, {T::sttClassChar, u"c"}}},
      // Attribute tests.
      {u"[x]", {{T::sttHasAttribute, u"x"}}},
      {u"rect[x]", {{T::sttString, u"rect"}, {T::sttHasAttribute, u"x"}}},
      {u"[fill=\"red\"]", {{T::sttHasAttribute, u"fill"}, {T::sttExactMatch, u"red"}}},
      {u"[class~=a]", {{T::sttHasAttribute, u"class"}, {T::sttContainsWord, u"a"}}},
      {u"[href^='http']", {{T::sttHasAttribute, u"href"}, {T::sttPrefixMatch, u"http"}}},
      {u"[href$=.png]", {{T::sttHasAttribute, u"href"}, {T::sttSuffixMatch, u".png"}}},
      {u"[title*=x]", {{T::sttHasAttribute, u"title"}, {T::sttSubstringMatch, u"x"}}},
      {u"[lang|=en]", {{T::sttHasAttribute, u"lang"}, {T::sttDashMatch, u"en"}}},
      {u"[ x = 'a b' ]", {{T::sttHasAttribute, u"x"}, {T::sttExactMatch, u"a b"}}},
      {u"[x='a\"]", {{T::sttHasAttribute, u"x"}, {T::sttExactMatch, u"a"}}},  // quotes go one at each end
      {u"[x!y]", {{T::sttHasAttribute, u"x!y"}}},
      {u"[x=a", {{T::sttHasAttribute, u"x"}, {T::sttExactMatch, u"a"}}},
      {u"[x=]", {{T::sttHasAttribute, u"x"}, {T::sttExactMatch, u""}}},
      {u"rect[x=1] circle",
       {{T::sttString, u"rect"}, {T::sttHasAttribute, u"x"}, {T::sttExactMatch, u"1"}, {T::sttString, u"circle"}}},
      // Other characters are part of names.
      {u"svg|rect,g", {{T::sttString, u"svg|rect,g"}}},
  };
  // Cases are checked with EXPECT rather than ASSERT, so one wrong case does not hide the results
  // of the cases after it.
  for (const TCase& c : cases) {
    SCOPED_TRACE(Utf8(c.Selector));
    // Comparing the described text checks the type and value of every token in order. A missing or
    // extra token shows up as a shorter or longer string.
    EXPECT_EQ(Describe(TokenizeSelector(c.Selector)), Describe(c.Expected));
  }
}

// Each input opens a '[' whose test is left incomplete: an operator character with no '=', a
// missing name or value, or a missing ']'. By contrast, "[x=a" in the table above is accepted.
TEST(TokenizeSelectorTest, UnfinishedAttributeTestsRaise) {
  for (const char16_t* selector : {u"[x^y]", u"[x", u"rect[", u"[x~]", u"[x|", u"g [ x $", u"[x*]=y"}) {
    SCOPED_TRACE(Utf8(selector));
    // If no exception is thrown, ADD_FAILURE records the failure and the loop goes on. An
    // exception of any other type escapes the catch and fails the test as a whole.
    try {
      TokenizeSelector(selector);
      ADD_FAILURE() << "no exception";
    } catch (const ESVGException& e) {
      // The message repeats the whole selector as given, not just the faulty part. For example, "g
      // [ x $" gives "Invalid selector: g [ x $".
      EXPECT_EQ(Utf8(e.Message()), "Invalid selector: " + Utf8(selector));
    }
  }
}

}  // namespace
