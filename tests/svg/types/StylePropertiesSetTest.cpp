/*
 * Tests TSVGStylePropertiesSet, an object that holds a set of TSVGStyleProperty values, publishes
 * one Boolean property per enumeration member and reports changes through OnChange. It also checks
 * TSVGSelectorToken::ToString and the formatted SVG message strings. CountedSet attaches a handler
 * that counts notifications and records the sender. Each test can therefore state exactly how many
 * changes an operation fired. SetSet, SetValue, FromString, Assign and the published setters all
 * change membership, and the tests show that each of them notifies only when the membership really
 * differs.
 */
#include <gtest/gtest.h>

#include "platform/rtl/System.SysUtils.h"
#include "svg/types/KxSVGTypes.h"

using namespace KX_SVG_NAMESPACE;
using System::String;
using System::StringView;
using SP = TSVGStyleProperty;

namespace {

// A set that counts its change events.
struct CountedSet {
  // The set is created through System::New and held by a TObjectPtr, so it lives exactly as long
  // as the CountedSet that holds it.
  System::TObjectPtr<TSVGStylePropertiesSet> Set{System::New<TSVGStylePropertiesSet>()};
  int Changes = 0;
  System::TObject* LastSender = nullptr;
  CountedSet() {
    // The handler captures this, so it updates the counters of the object built here.
    Set->SetOnChange([this](System::TObject* sender) {
      ++Changes;
      LastSender = sender;
    });
  }
};

}  // namespace

TEST(SVGStylePropertiesSetTest, PublishedBooleanPerPropertyInOrder) {
  // The class's published properties, in declared order: 54 of them, from AlignmentBaseline to
  // WritingMode.
  const auto& props = System::GetPropList(TSVGStylePropertiesSet::StaticClass());
  ASSERT_EQ(props.size(), 54u);
  EXPECT_EQ(props.front()->Name, u"AlignmentBaseline");
  EXPECT_EQ(props.back()->Name, u"WritingMode");

  CountedSet s;
  for (std::size_t i = 0; i < props.size(); ++i) {
    const System::TPropInfo& info = *props[i];
    // Property i stands for enumeration ordinal i + 1 because ordinal 0 has no published property.
    // For example, the first property, AlignmentBaseline, belongs to ipAlignmentBaseline.
    const auto prop = static_cast<SP>(i + 1);
    SCOPED_TRACE(System::StringToUTF8(info.Name));
    // Each enumeration name is "ip" followed by the property name.
    EXPECT_EQ(u"ip" + info.Name, System::EnumName(prop));
    EXPECT_EQ(info.Kind, System::TTypeKind::tkEnumeration);
    EXPECT_EQ(info.EnumType, &System::BooleanInfo());
    ASSERT_FALSE(info.IsReadOnly());
    // Each property sets and reads the membership of its own ordinal only.
    info.SetOrd(s.Set.get(), 1);
    EXPECT_EQ(s.Set->GetValue(), TSVGStyleProperties{prop});
    EXPECT_EQ(info.GetOrd(s.Set.get()), 1);
    EXPECT_TRUE(s.Set->GetSet(prop));
    // Clearing the member again leaves the set empty, so the next iteration starts from nothing.
    info.SetOrd(s.Set.get(), 0);
    EXPECT_TRUE(s.Set->GetValue().Empty());
    EXPECT_EQ(info.GetOrd(s.Set.get()), 0);
  }
  // Each property fires one change when added and one when removed: 2 × 54 = 108.
  EXPECT_EQ(s.Changes, 2 * 54);
  EXPECT_EQ(s.LastSender, s.Set.get());
  // The lookup by name ignores case ("strokewidth" finds StrokeWidth), while ipNone has no
  // published property at all.
  EXPECT_NE(System::GetPropInfo(TSVGStylePropertiesSet::StaticClass(), u"strokewidth"), nullptr);
  EXPECT_EQ(System::GetPropInfo(TSVGStylePropertiesSet::StaticClass(), u"None"), nullptr);
}

TEST(SVGStylePropertiesSetTest, ChangesFireOnlyWhenMembershipChanges) {
  CountedSet s;
  s.Set->SetSet(SP::ipFill, true);
  // Adding a member that is already present fires nothing, so the count stays at 1.
  s.Set->SetSet(SP::ipFill, true);
  EXPECT_EQ(s.Changes, 1);
  // Removing a property that is not a member is no change either.
  s.Set->SetSet(SP::ipStroke, false);
  EXPECT_EQ(s.Changes, 1);
  s.Set->SetSet(SP::ipFill, false);
  EXPECT_EQ(s.Changes, 2);

  s.Set->SetValue({SP::ipFill, SP::ipStroke});
  // The same members in another order make an equal value, so only the first SetValue counts.
  s.Set->SetValue({SP::ipStroke, SP::ipFill});
  EXPECT_EQ(s.Changes, 3);

  // An ordinal beyond the enumeration reads False and cannot be set.
  const auto outside = static_cast<SP>(60);
  EXPECT_FALSE(s.Set->GetSet(outside));
  s.Set->SetSet(outside, true);
  s.Set->SetSet(static_cast<SP>(-1), true);
  EXPECT_EQ(s.Changes, 3);
  EXPECT_EQ(s.Set->GetValue(), (TSVGStyleProperties{SP::ipFill, SP::ipStroke}));

  // Without a handler a change is silent.
  s.Set->SetOnChange(nullptr);
  // With the handler removed, the membership still changes; only the notification is gone.
  s.Set->SetSet(SP::ipClip, true);
  EXPECT_EQ(s.Changes, 3);
  EXPECT_TRUE(s.Set->GetSet(SP::ipClip));
}

TEST(SVGStylePropertiesSetTest, ToStringAndFromString) {
  EXPECT_EQ(TSVGStylePropertiesSet::ToString({}), u"");
  // The names come out sorted and joined by ", ", whatever order the members were given in.
  EXPECT_EQ(TSVGStylePropertiesSet::ToString({SP::ipStroke, SP::ipFill}), u"ipFill, ipStroke");
  EXPECT_EQ(TSVGStylePropertiesSet::ToString({SP::ipWritingMode, SP::ipNone}), u"ipNone, ipWritingMode");

  CountedSet s;
  // Unknown names such as ipBogus are dropped, and so is ipNone, even though ToString prints it.
  s.Set->FromString(u"ipFill, ipStroke,ipBogus, ipNone");
  EXPECT_EQ(s.Set->GetValue(), (TSVGStyleProperties{SP::ipFill, SP::ipStroke}));
  EXPECT_EQ(s.Set->ToString(), u"ipFill, ipStroke");
  // A whole parse fires at most one change, however many members it adds.
  EXPECT_EQ(s.Changes, 1);

  // The previous members are replaced; identifiers are case-sensitive.
  s.Set->FromString(u"\tipClip ,ipfill,,ipClip, ipWritingMode ");
  EXPECT_EQ(s.Set->GetValue(), (TSVGStyleProperties{SP::ipClip, SP::ipWritingMode}));
  EXPECT_EQ(s.Changes, 2);
  // The same members in another order leave the set as it was, so no change fires.
  s.Set->FromString(u"ipWritingMode,ipClip");
  EXPECT_EQ(s.Changes, 2);

  // The empty text clears the set, with one change only when it held members.
  s.Set->FromString(u"");
  EXPECT_TRUE(s.Set->GetValue().Empty());
  EXPECT_EQ(s.Changes, 3);
  s.Set->FromString(u"");
  // Both texts yield an empty set, which the set already is, so no change fires.
  s.Set->FromString(u" , ,ipBogus");
  EXPECT_EQ(s.Changes, 3);

  // Every identifier reads back.
  TSVGStyleProperties all = SVGEnumRange(SP::ipAlignmentBaseline, SP::ipWritingMode);
  // Every member survives the round trip through ToString and FromString.
  s.Set->FromString(TSVGStylePropertiesSet::ToString(all));
  EXPECT_EQ(s.Set->GetValue(), all);
}

TEST(SVGStylePropertiesSetTest, Assign) {
  CountedSet a, b;
  a.Set->SetValue({SP::ipFill, SP::ipOpacity});
  b.Set->SetValue({SP::ipFill, SP::ipOpacity});
  // The counter is reset so that only Assign's own notifications are counted.
  b.Changes = 0;
  // Assigning an equal value fires nothing.
  b.Set->Assign(a.Set.get());
  EXPECT_EQ(b.Changes, 0);

  a.Set->SetValue({SP::ipStroke});
  b.Set->Assign(a.Set.get());
  EXPECT_EQ(b.Changes, 1);
  EXPECT_EQ(b.Set->GetValue(), TSVGStyleProperties{SP::ipStroke});
  // The source keeps its own handler and members.
  EXPECT_EQ(a.Set->GetValue(), TSVGStyleProperties{SP::ipStroke});

  // Any other source goes to the inherited Assign, which refuses it.
  auto collection = System::NewOwned<System::TCollection>(System::TCollectionItem::StaticClass());
  try {
    b.Set->Assign(collection.get());
    FAIL() << "assigned a collection";
  } catch (const System::EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TCollection to a TSVGStylePropertiesSet");
  }
  // A null source also raises EConvertError. The target keeps its members and fires no change.
  EXPECT_THROW(b.Set->Assign(nullptr), System::EConvertError);
  EXPECT_EQ(b.Set->GetValue(), TSVGStyleProperties{SP::ipStroke});
  EXPECT_EQ(b.Changes, 1);
}

TEST(SVGStylePropertiesSetTest, HandlerMayFreeAnotherSet) {
  // A change handler that frees a second set while the first is changing.
  auto* first = System::New<TSVGStylePropertiesSet>();
  auto* second = System::New<TSVGStylePropertiesSet>();
  // FreeAndNil frees the second set and sets the captured pointer, taken by reference, to nullptr
  // inside the first set's notification.
  first->SetOnChange([&second](System::TObject*) { System::FreeAndNil(second); });
  first->SetSet(SP::ipFill, true);
  EXPECT_EQ(second, nullptr);
  first->SetSet(SP::ipFill, false);
  // The first set is held by a raw pointer, so it has to be freed here.
  System::Free(first);
}

TEST(SVGSelectorTokenTest, ToString) {
  // The type name is followed by the token's symbol in parentheses and then the quoted value.
  // sttString has no symbol, and sttHasDescendant's symbol is a space.
  EXPECT_EQ(TSVGSelectorToken(TSVGSelectorTokenType::sttClassChar, u"big").ToString(), u"sttClassChar(.) = \"big\"");
  EXPECT_EQ(TSVGSelectorToken(TSVGSelectorTokenType::sttString, u"rect").ToString(), u"sttString() = \"rect\"");
  EXPECT_EQ(TSVGSelectorToken(TSVGSelectorTokenType::sttHasDescendant, u"").ToString(), u"sttHasDescendant( ) = \"\"");
  EXPECT_EQ(TSVGSelectorToken().ToString(), u"sttNone() = \"\"");
  // A type outside the enumeration prints no name and no text.
  EXPECT_EQ(TSVGSelectorToken(static_cast<TSVGSelectorTokenType>(40), u"x").ToString(), u"() = \"x\"");

  // Tokens can be brace-initialised from a type and a value, and indexing returns them in the
  // order given.
  TSVGSelectorTokens tokens{{TSVGSelectorTokenType::sttIDHashChar, u"a"}, {TSVGSelectorTokenType::sttLanguage, u"en"}};
  EXPECT_EQ(tokens[1].TokenType, TSVGSelectorTokenType::sttLanguage);
  EXPECT_EQ(tokens[1].Value, u"en");
}

TEST(SVGExceptionTest, MessagesFormatExactly) {
  struct Case {
    String Message;
    const char16_t* Expected;
  };
  using System::Format;
  // Format fills the placeholders in order. Floating-point arguments come out with two decimals,
  // so 1.5 and 0.0 give "1.50" and "0.00".
  const Case cases[] = {
      {SDocNotSVG, u"Not a valid SVG"},
      {SDocEmpty, u"Empty XML document"},
      {SCircularReference, u"Circular reference detected"},
      {Format(SUnknownSVGElement, {u"foo", u"ntElement"}), u"Unknown SVG element <foo> in document: ntElement"},
      {SInvalidSVGDoc, u"Invalid SVG document, contains \"doc\" node"},
      {Format(SInvalidTransform, {u"skew(1"}), u"Invalid transformation: skew(1"},
      {Format(SInvalidMatrix, {u"1 2"}), u"Invalid matrix: 1 2"},
      {Format(SInvalidTransformationMatrix, {u"rotate", u"1 2 3 4"}), u"Invalid rotate transformation matrix: 1 2 3 4"},
      {Format(SInvalidSelector, {u"a["}), u"Invalid selector: a["},
      {Format(SInvalidScaling, {1.5, 0.0}), u"Invalid scaling values: 1.50 and 0.00"},
      {Format(SInvalidChildType, {u"rect", u"g"}), u"SVG element <rect> does not allow children of <g> element type"},
      {Format(SNameNotUnique, {u"id1"}), u"Name <id1> is not unique"},
      {sSVGImageFile, u"Scalable Vector Graphics File"},
      {sSVGInvalidOperation, u"Invalid operation for SVG"},
      {sSVGUnsupportedOperation, u"Unsupported operation for SVG"},
      {sSVGUnsupportedFileOperation, u"Unsupported operation for SVG file"},
      {SElementParentSetToSelf, u"An svg element cannot have itself as its parent"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Message, c.Expected);

  try {
    // Caught as the System::Exception base class, the object still reports ESVGException as its
    // class name. what() returns the formatted message as UTF-8.
    throw ESVGException(Format(SUnknownSVGElement, {u"blink", u"x.svg"}));
  } catch (const System::Exception& e) {
    EXPECT_EQ(StringView(e.ClassName()), StringView(u"ESVGException"));
    EXPECT_STREQ(e.what(), "Unknown SVG element <blink> in document: x.svg");
  }
}
