// The CSS selector tokenizer.
#include "svg/types/KxSVGUtils.Selectors.h"

#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Text.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::Char;
using System::String;
using System::StringView;

namespace {

// Scans the trimmed selector once, left to right. Name characters gather in FPending, and each
// delimiter flushes them as a token whose type FPendingType took from the delimiter before the
// name. Run moves the tokens out, so each instance serves one Run.
class TSelectorTokenizer {
public:
  // FSelector keeps the untrimmed text only for the error message; both views point into the
  // caller's text, while each token copies its text into a String.
  explicit TSelectorTokenizer(StringView Selector) : FSelector(Selector), FText(TrimView(Selector)) {}

  TSVGSelectorTokens Run() {
    const std::size_t n = FText.size();
    std::size_t i = 0;
    while (i < n) {
      const Char c = FText[i];
      switch (c) {
        case u' ':
          Flush();
          while (i < n && FText[i] == u' ') ++i;
          // Resetting the type makes the next name an sttString, which Emit turns into
          // sttHasDescendant after a name: "g rect" gives sttString "g", then sttHasDescendant
          // "rect".
          FPendingType = TSVGSelectorTokenType::sttNone;
          break;
        case u'(': {
          Flush();
          std::size_t close = FText.find(u')', i + 1);
          // An unclosed "(" takes the rest of the text as the language without raising.
          if (close == StringView::npos) close = n;
          Emit(TSVGSelectorTokenType::sttLanguage, FText.substr(i + 1, close - i - 1));
          i = close < n ? close + 1 : n;
          FPendingType = TSVGSelectorTokenType::sttNone;
          break;
        }
        case u'[':
          Flush();
          // ReadAttributeTest emits the name and test tokens itself and returns the index after
          // "]", or the end.
          i = ReadAttributeTest(i + 1);
          FPendingType = TSVGSelectorTokenType::sttNone;
          break;
        case u'*':
          Flush();
          // A lone "*" still yields a token with empty text, because the final flush tests only
          // the type.
          FPendingType = TSVGSelectorTokenType::sttUniversalChar;
          ++i;
          break;
        case u'#':
        case u'+':
        case u'>':
        case u':':
        case u'.':
          // Blanks after these prefixes are skipped, so "> rect" still gives "rect" as the child.
          Flush();
          FPendingType = CharTokenType(c);
          ++i;
          while (i < n && FText[i] == u' ') ++i;
          break;
        default:
          FPending += c;
          if (FPendingType == TSVGSelectorTokenType::sttNone) FPendingType = TSVGSelectorTokenType::sttString;
          ++i;
          break;
      }
    }
    if (FPendingType != TSVGSelectorTokenType::sttNone) Flush();
    return std::move(FTokens);
  }

private:
  static TSVGSelectorTokenType CharTokenType(Char C) {
    switch (C) {
      case u'#':
        return TSVGSelectorTokenType::sttIDHashChar;
      case u'+':
        return TSVGSelectorTokenType::sttHasFollower;
      case u'>':
        return TSVGSelectorTokenType::sttHasChild;
      case u':':
        return TSVGSelectorTokenType::sttColonChar;
      default:
        return TSVGSelectorTokenType::sttClassChar;
    }
  }

  // Besides "]", these characters start the operators "^=", "$=", "*=", "|=", "~=" and "=";
  // anything else, blanks included, is part of the name, which Emit trims.
  static bool EndsAttributeName(Char C) {
    return C == u'^' || C == u'$' || C == u'*' || C == u'|' || C == u'~' || C == u'=' || C == u']';
  }

  // The test after "[" at From: the attribute's name, then its operator and
  // value. Returns where scanning goes on.
  std::size_t ReadAttributeTest(std::size_t From) {
    const std::size_t n = FText.size();
    std::size_t i = From;
    while (i < n && FText[i] == u' ') ++i;
    const std::size_t nameStart = i;
    while (i < n && !EndsAttributeName(FText[i])) ++i;
    // Neither an operator nor "]" follows the name, as in "[x": raise.
    if (i >= n) RaiseInvalid();
    Emit(TSVGSelectorTokenType::sttHasAttribute, FText.substr(nameStart, i - nameStart));
    if (FText[i] == u']') return i + 1;
    TSVGSelectorTokenType type;
    std::size_t valueStart;
    if (FText[i] == u'=') {
      type = TSVGSelectorTokenType::sttExactMatch;
      valueStart = i + 1;
    } else {
      // An operator character other than "=" needs "=" after it, so "[x^y]" raises; the two
      // characters then choose the type through GetSVGSelectorTokenType.
      if (i + 1 >= n || FText[i + 1] != u'=') RaiseInvalid();
      type = GetSVGSelectorTokenType(String(FText.substr(i, 2)));
      valueStart = i + 2;
    }
    std::size_t close = FText.find(u']', valueStart);
    // An unclosed value, "[x=y", runs to the end of the text without raising.
    if (close == StringView::npos) close = n;
    Emit(type, FText.substr(valueStart, close - valueStart));
    return close < n ? close + 1 : n;
  }

  [[noreturn]] void RaiseInvalid() const { throw ESVGException(System::Format(SInvalidSelector, {FSelector})); }

  // With FPendingType sttNone, Emit stores nothing but still clears FPending.
  void Flush() { Emit(FPendingType, FPending); }

  void Emit(TSVGSelectorTokenType Type, StringView Text) {
    Text = TrimView(Text);
    // The two quote checks are separate: one quote of either kind is dropped at each end, so "'a"
    // also becomes "a".
    if (!Text.empty() && IsQuote(Text.front())) Text.remove_prefix(1);
    if (!Text.empty() && IsQuote(Text.back())) Text.remove_suffix(1);
    if (Type != TSVGSelectorTokenType::sttNone) {
      // A name right after another name (or after a combinator's name) is a
      // descendant of it.
      if (Type == TSVGSelectorTokenType::sttString && !FTokens.empty()) {
        const TSVGSelectorTokenType last = FTokens.back().TokenType;
        if (last == TSVGSelectorTokenType::sttString || last == TSVGSelectorTokenType::sttHasDescendant ||
            last == TSVGSelectorTokenType::sttHasChild || last == TSVGSelectorTokenType::sttHasFollower)
          Type = TSVGSelectorTokenType::sttHasDescendant;
      }
      FTokens.push_back(TSVGSelectorToken(Type, String(Text)));
    }
    FPending.clear();
  }

  StringView FSelector;
  StringView FText;
  String FPending;
  TSVGSelectorTokenType FPendingType = TSVGSelectorTokenType::sttNone;
  TSVGSelectorTokens FTokens;
};

}  // namespace

TSVGSelectorTokens TokenizeSelector(StringView S) { return TSelectorTokenizer(S).Run(); }

}  // namespace KX_SVG_NAMESPACE
