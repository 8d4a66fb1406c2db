/*
 * Implements the small shared SVG values: the default option set, the style property set, selector
 * token text and shared text storage. The style property set sends every change through SetSet or
 * SetValue, which call Change only when the membership really differs; Assign and FromString both
 * end in SetValue. Shared text keeps the reference count, the length and the characters in one raw
 * block, which is freed when the last holder releases it.
 */
#include "svg/types/KxSVGTypes.Values.h"

#include <algorithm>
#include <new>

#include "platform/rtl/System.SysUtils.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::StringView;

// Seven options start on. Those not listed here, such as soEnforceUniqueID and
// soRefuseFileReferences, start off.
TSVGOptions SVGDefaultOptions() {
  return {TSVGOption::soSkipUnknownXML,        TSVGOption::soUseLocaleForLanguage,
          TSVGOption::soApplyClipping,         TSVGOption::soCompactExport,
          TSVGOption::soExportUnknownXML,      TSVGOption::soExportOptimizedBinaryStyleProperties,
          TSVGOption::soFMXRadialGradientPatch};
}

// ---------------------------------------------------------------------------
// TSVGStylePropertiesSet

namespace {

// The number of enumerators. It bounds the publishing loop, the range check and ToString.
constexpr int StylePropertyCount = int(SVGEnumCount<TSVGStyleProperty>);

// Rejects values cast from out-of-range integers before they reach the set.
bool IsStyleProperty(TSVGStyleProperty p) { return int(p) >= 0 && int(p) < StylePropertyCount; }

}  // namespace

void TSVGStylePropertiesSet::DeclarePublished(System::TPublished<TSVGStylePropertiesSet>& p) {
  // One Boolean per property in ordinal order, named after the identifier
  // without its "ip" prefix; ipNone has none.
  for (int i = 1; i < StylePropertyCount; ++i) {
    const auto prop = static_cast<TSVGStyleProperty>(i);
    // Drops the two-letter prefix, so "ipFill" is published as "Fill". Each lambda captures its
    // own prop by value, so every accessor stays bound to its own property.
    const String name = System::EnumName(prop).substr(2);
    p.Property(
        name.c_str(), [prop](TSVGStylePropertiesSet* self) { return self->GetSet(prop); },
        [prop](TSVGStylePropertiesSet* self, bool value) { self->SetSet(prop, value); });
  }
}

void TSVGStylePropertiesSet::SetSet(TSVGStyleProperty Index, bool Value) {
  // Returns early for an out-of-range index or when nothing would change, so Change fires only
  // when membership really changes.
  if (!IsStyleProperty(Index) || FValue.Contains(Index) == Value) return;
  if (Value)
    FValue.Include(Index);
  else
    FValue.Exclude(Index);
  Change();
}

void TSVGStylePropertiesSet::SetValue(const TSVGStyleProperties& Value) {
  if (FValue == Value) return;
  FValue = Value;
  Change();
}

void TSVGStylePropertiesSet::Assign(System::TPersistent* Source) {
  // A null source, or a source of another type, falls through to the inherited Assign.
  if (Source && Source->Is<TSVGStylePropertiesSet>()) {
    SetValue(static_cast<TSVGStylePropertiesSet*>(Source)->FValue);
    return;
  }
  inherited::Assign(Source);
}

void TSVGStylePropertiesSet::Change() {
  if (FOnChange) FOnChange(this);
}

String TSVGStylePropertiesSet::ToString(const TSVGStyleProperties& aValue) {
  String result;
  // Starts at 0, so an ipNone member put in through SetSet or SetValue is written out too.
  for (int i = 0; i < StylePropertyCount; ++i) {
    const auto prop = static_cast<TSVGStyleProperty>(i);
    if (!aValue.Contains(prop)) continue;
    if (!result.empty()) result += u", ";
    result += System::EnumName(prop);
  }
  return result;
}

String TSVGStylePropertiesSet::ToString() const { return ToString(FValue); }

void TSVGStylePropertiesSet::FromString(StringView aValue) {
  TSVGStyleProperties collected;
  while (true) {
    // Worked example for "ipFill, ipStroke": the comma is found at 6 and "ipFill" is taken. After
    // removing 7 characters, " ipStroke" has no comma, so it is trimmed, included, and the loop
    // ends. Unknown items are skipped.
    const std::size_t comma = aValue.find(u',');
    const String item = System::Trim(aValue.substr(0, comma));
    if (auto prop = System::EnumValue<TSVGStyleProperty>(item); prop && *prop != TSVGStyleProperty::ipNone)
      collected.Include(*prop);
    if (comma == StringView::npos) break;
    aValue.remove_prefix(comma + 1);
  }
  // The collected set replaces the whole value with at most one change.
  SetValue(collected);
}

// ---------------------------------------------------------------------------
// TSVGSelectorToken

String TSVGSelectorToken::ToString() const {
  const int ord = int(TokenType);
  // The range is checked before SVGSelectorTokenTypes is indexed, so an unknown type gets empty
  // parentheses.
  const bool known = ord >= 0 && ord < int(SVGEnumCount<TSVGSelectorTokenType>);
  String result = System::EnumName(TokenType);
  result += u'(';
  if (known) result += SVGSelectorTokenTypes[TokenType];
  result += u") = \"";
  result += Value;
  result += u'"';
  return result;
}

// ---------------------------------------------------------------------------
// TSVGSharedText

TSVGSharedText::TSVGSharedText(StringView Text) {
  // An empty text leaves FBlock null and allocates nothing.
  if (Text.empty()) return;
  // One allocation holds the header followed by the characters, and Chars() points just past the
  // header. For "abc" the size is sizeof(TBlock) plus 6 bytes.
  void* room = ::operator new(sizeof(TBlock) + Text.size() * sizeof(char16_t));
  FBlock = new (room) TBlock();
  FBlock->Size = uint32_t(Text.size());
  std::copy(Text.begin(), Text.end(), FBlock->Chars());
}

void TSVGSharedText::Release() noexcept {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder. acq_rel
  // ordering makes the other holders' use visible before the block is destroyed.
  if (FBlock->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  FBlock->~TBlock();
  ::operator delete(FBlock);
}

}  // namespace KX_SVG_NAMESPACE
