// Style property sets, the SVG exception and its messages, the option set,
// selector tokens and other small shared types.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"
#include "svg/KxSVGExport.h"
#include "svg/types/KxSVGTypes.Keywords.h"

namespace KX_SVG_NAMESPACE {

// Document options. The FMX build has one more (soApplyFillRule, one of the
// binding's KX_SVG_BUILD_OPTIONS), so every option after it has another
// ordinal there: options cross between the builds by name, never by ordinal.
// soRefuseFileReferences (never a default) makes the document read no file
// that it names (image pictures), for documents from untrusted sources.
KX_SVG_ENUM(TSVGOption, soSkipUnknownXML, soUseLocaleForLanguage, soEnforceUniqueID, soApplyClipping, soCompactExport,
            soExportUnknownXML, soExportDisabled, soExportOptimizedBinaryStyleProperties, soFMXRadialGradientPatch,
            soUseFillText, KX_SVG_BUILD_OPTIONS soNoOptimizeFillSimpleText, soRefuseFileReferences)
constexpr std::size_t SVGOptionCount = SVGEnumCount<TSVGOption>;
using TSVGOptions = System::TSet<TSVGOption, SVGOptionCount>;

// The options of a new document: 443 = skip unknown XML, locale for language,
// apply clipping, compact export, export unknown XML, optimized binary style
// properties, FMX radial gradient patch.
KX_SVG_API TSVGOptions SVGDefaultOptions();
// The default options of the build's document components: 443 in the VCL
// build; 1467 (the same plus soApplyFillRule) in the FMX build.
KX_SVG_API TSVGOptions SVGDefaultComponentOptions();

// ---------------------------------------------------------------------------
// Style property sets

// A persistent set of style properties: a graphic element records with it
// which properties it inherits and which it writes as style declarations.
// Every property but ipNone is published as a Boolean named after its
// identifier without "ip" (AlignmentBaseline ... WritingMode), so the set
// streams member by member.
class KX_SVG_API TSVGStylePropertiesSet : public System::TPersistent {
  KX_CLASS(TSVGStylePropertiesSet, System::TPersistent)
public:
  static void DeclarePublished(System::TPublished<TSVGStylePropertiesSet>& p);

  // Membership of one property; a value outside the enumeration reads False
  // and cannot be set.
  bool GetSet(TSVGStyleProperty Index) const { return FValue.Contains(Index); }
  void SetSet(TSVGStyleProperty Index, bool Value);

  const TSVGStyleProperties& GetValue() const { return FValue; }
  void SetValue(const TSVGStyleProperties& Value);

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

  // Takes the members of another set (one change at most); any other source
  // goes to the inherited Assign.
  void Assign(System::TPersistent* Source) override;

  // The identifiers of the members in ordinal order, joined by ", "
  // ("ipFill, ipStroke"); an empty set gives the empty text.
  static System::String ToString(const TSVGStyleProperties& aValue);
  virtual System::String ToString() const;
  // Replaces the members with the identifiers listed in aValue (separated by
  // commas, blanks around them ignored, compared case-sensitively); ipNone
  // and texts that are no identifier are skipped.
  void FromString(System::StringView aValue);

protected:
  virtual void Change();

private:
  TSVGStyleProperties FValue;
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Selector tokens

struct KX_SVG_API TSVGSelectorToken {
  TSVGSelectorTokenType TokenType = TSVGSelectorTokenType::sttNone;
  System::String Value;

  TSVGSelectorToken() = default;
  TSVGSelectorToken(TSVGSelectorTokenType aTokenType, System::String aValue)
      : TokenType(aTokenType), Value(std::move(aValue)) {}

  // The type's identifier, its text in parentheses and the quoted value:
  // sttClassChar(.) = "big".
  System::String ToString() const;

  friend bool operator==(const TSVGSelectorToken&, const TSVGSelectorToken&) = default;
};
using TSVGSelectorTokens = std::vector<TSVGSelectorToken>;

// ---------------------------------------------------------------------------
// Errors

// The exception of every SVG error, raised with one of the messages below
// (through System::Format where they take arguments).
KX_EXCEPTION(ESVGException, System::Exception)

inline constexpr char16_t SDocNotSVG[] = u"Not a valid SVG";
inline constexpr char16_t SDocEmpty[] = u"Empty XML document";
inline constexpr char16_t SNegativeViewportSize[] = u"The width or height of an svg element is negative: %s, %s";
inline constexpr char16_t SCircularReference[] = u"Circular reference detected";
inline constexpr char16_t SUnknownSVGElement[] = u"Unknown SVG element <%s> in document: %s";
inline constexpr char16_t SInvalidSVGDoc[] = u"Invalid SVG document, contains \"doc\" node";
inline constexpr char16_t SInvalidTransform[] = u"Invalid transformation: %s";
inline constexpr char16_t SInvalidMatrix[] = u"Invalid matrix: %s";
inline constexpr char16_t SInvalidTransformationMatrix[] = u"Invalid %s transformation matrix: %s";
inline constexpr char16_t SInvalidSelector[] = u"Invalid selector: %s";
inline constexpr char16_t SInvalidScaling[] = u"Invalid scaling values: %f and %f";
inline constexpr char16_t SInvalidChildType[] = u"SVG element <%s> does not allow children of <%s> element type";
inline constexpr char16_t SNameNotUnique[] = u"Name <%s> is not unique";
inline constexpr char16_t sSVGImageFile[] = u"Scalable Vector Graphics File";
inline constexpr char16_t sSVGInvalidOperation[] = u"Invalid operation for SVG";
inline constexpr char16_t sSVGUnsupportedOperation[] = u"Unsupported operation for SVG";
inline constexpr char16_t sSVGUnsupportedFileOperation[] = u"Unsupported operation for SVG file";
inline constexpr char16_t SElementParentSetToSelf[] = u"An svg element cannot have itself as its parent";

// ---------------------------------------------------------------------------
// Small shared types

using TSVGPointList = std::vector<System::TPointF>;

// Asks whether a property of the asking object is inherited.
using TSVGIsInheritedEvent =
    std::function<void(System::TObject* Sender, TSVGStyleProperty aProperty, bool& IsInherited)>;

// A text that copies share rather than duplicate, and that takes the room of
// one pointer while it is empty: what nearly every holder leaves empty (a
// paint's server reference, a style rule's selector) or many hold alike (the
// class text of the elements read in one load, which keep one copy of each).
// It never changes in place: assigning another text replaces it.
class KX_SVG_API TSVGSharedText {
public:
  TSVGSharedText() = default;
  // A new text of its own (none for an empty one).
  explicit TSVGSharedText(System::StringView Text);
  TSVGSharedText(const TSVGSharedText& Other) noexcept : FBlock(Other.FBlock) {
    if (FBlock) FBlock->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  TSVGSharedText(TSVGSharedText&& Other) noexcept : FBlock(Other.FBlock) { Other.FBlock = nullptr; }
  TSVGSharedText& operator=(TSVGSharedText Other) noexcept {
    std::swap(FBlock, Other.FBlock);
    return *this;
  }
  ~TSVGSharedText() {
    if (FBlock) Release();
  }
  System::StringView Get() const {
    return FBlock ? System::StringView(FBlock->Chars(), FBlock->Size) : System::StringView();
  }
  System::String ToString() const { return System::String(Get()); }
  bool IsEmpty() const { return !FBlock; }
  // Where the text lives (null when empty), to be asked for ahead of use.
  const void* Storage() const { return FBlock; }

private:
  // The count, the length and the characters, in one block.
  struct TBlock {
    std::atomic<int32_t> Refs{1};
    uint32_t Size = 0;
    char16_t* Chars() { return reinterpret_cast<char16_t*>(this + 1); }
  };
  void Release() noexcept;
  TBlock* FBlock = nullptr;
};

}  // namespace KX_SVG_NAMESPACE
