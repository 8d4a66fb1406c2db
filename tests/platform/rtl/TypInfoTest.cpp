/*
 * Exercises the runtime type information of enumerations and published properties. KX_ENUM and
 * KX_CLASS register the types, and each class's static DeclarePublished lists its properties
 * through a TPublished builder. GetPropList and GetPropInfo then read the merged lists back. The
 * tests expect inherited properties to come first, in declaration order. A name published again,
 * matched without regard to case, takes the parent's place without changing the parent's own list.
 * Accessors reach the declared getters and setters, and Default and Stored decide what ShouldStore
 * returns.
 */
#include <gtest/gtest.h>

#include "platform/rtl/System.Classes.h"

using namespace System;

namespace {

// TShade gets ordinals 0, 1 and 2 in the order written, and the set and SetOrd tests below pass
// those ordinals as raw numbers.
KX_ENUM(TShade, shNone, shLight,
        shDark)  // identifiers may span lines

class TSwatch : public TPersistent {
  KX_CLASS(TSwatch, TPersistent)
public:
  static void DeclarePublished(TPublished<TSwatch>& p) {
    // The default is given as an enum value but is read back from TPropInfo::Default as an int64_t
    // ordinal; ShouldStore is false while the value equals it.
    p.Property(u"Shade", &TSwatch::GetShade, &TSwatch::SetShade).Default(TShade::shNone);
    // Weight has no default, only a Stored rule, so the lambda alone decides: FWeight 0 is skipped
    // and 1 is stored. Its float type is reported as ftSingle.
    p.Property(
         u"Weight", [](TSwatch* s) { return s->FWeight; }, [](TSwatch* s, float v) { s->FWeight = v; })
        .Stored([](TSwatch* s) { return s->FWeight != 0; });
    // The default set {shLight} equals FShades' initial value, so a fresh object does not store
    // Shades; clearing it to {} makes it stored.
    p.Property(
         u"Shades", [](TSwatch* s) { return s->FShades; }, [](TSwatch* s, TSet<TShade, 3> v) { s->FShades = v; })
        .Default(TSet<TShade, 3>{TShade::shLight});
    // Visible declares neither a default nor a Stored rule, and DefaultsAndStoredRules expects
    // ShouldStore to return true for it; bool maps to BooleanInfo as its EnumType.
    p.Property(
        u"Visible", [](TSwatch* s) { return s->FVisible; }, [](TSwatch* s, bool v) { s->FVisible = v; });
  }
  TShade GetShade() const { return FShade; }
  void SetShade(TShade v) { FShade = v; }
  TShade FShade = TShade::shNone;
  float FWeight = 0;
  TSet<TShade, 3> FShades{TShade::shLight};
  bool FVisible = true;
};

class TLabelledSwatch : public TSwatch {
  KX_CLASS(TLabelledSwatch, TSwatch)
public:
  static void DeclarePublished(TPublished<TLabelledSwatch>& p) {
    p.Property(u"Caption", &TLabelledSwatch::GetCaption, &TLabelledSwatch::SetCaption);
    // With only a getter the entry is read-only, and the TSwatch* return type gives kind tkClass
    // with ClassType TSwatch.
    p.Property(u"Inner", &TLabelledSwatch::GetInner);  // read-only object property
  }
  const String& GetCaption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TSwatch* GetInner() const { return FInner.get(); }
  String FCaption;
  TObjectPtr<TSwatch> FInner{New<TSwatch>()};
};

// Declares nothing of its own: inherits its parent's list unchanged.
class TPlainSwatch : public TLabelledSwatch {
  KX_CLASS(TPlainSwatch, TLabelledSwatch)
};

// Publishes its parent's Shade again, with another default and setter.
class TDarkSwatch : public TLabelledSwatch {
  KX_CLASS(TDarkSwatch, TLabelledSwatch)
public:
  static void DeclarePublished(TPublished<TDarkSwatch>& p) {
    // Extra is new to this class, so it comes after every inherited property, at the end of the
    // list.
    p.Property(
        u"Extra", [](TDarkSwatch*) { return 1; }, [](TDarkSwatch*, int) {});
    // The lowercase name still matches the parent's Shade: the entry keeps Shade's first position
    // but takes this name, setter and default.
    p.Property(u"shade", &TDarkSwatch::GetShade, &TDarkSwatch::SetDarkShade).Default(TShade::shDark);
  }
  // Maps shNone to shDark, so writing ordinal 0 through the republished property leaves shDark.
  void SetDarkShade(TShade v) { FShade = v == TShade::shNone ? TShade::shDark : v; }
};

}  // namespace

TEST(PublishedPropertiesTest, PublishedAgainTakesTheParentsPlace) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(TDarkSwatch::StaticClass())) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"shade", u"Weight", u"Shades", u"Visible", u"Caption", u"Inner", u"Extra"}));
  auto s = NewOwned<TDarkSwatch>();
  // Asking for "Shade" finds the entry named "shade", so the lookup ignores case.
  const TPropInfo* shade = GetPropInfo(s->ClassType(), u"Shade");
  EXPECT_EQ(shade->Default, int64_t(TShade::shDark));
  // SetOrd goes through SetDarkShade rather than SetShade, which turns shNone into shDark.
  shade->SetOrd(s.get(), int64_t(TShade::shNone));
  EXPECT_EQ(s->FShade, TShade::shDark);
  // The parent's own list keeps its declaration.
  EXPECT_EQ(GetPropInfo(TSwatch::StaticClass(), u"Shade")->Default, int64_t(TShade::shNone));
}

TEST(EnumInfoTest, IdentifiersByOrdinalAndBack) {
  const TEnumInfo& info = EnumInfoOf<TShade>();
  EXPECT_EQ(info.TypeName(), u"TShade");
  ASSERT_EQ(info.Count(), 3);
  EXPECT_EQ(EnumName(TShade::shDark), u"shDark");
  EXPECT_EQ(EnumValue<TShade>(u"shLight"), TShade::shLight);
  EXPECT_EQ(EnumValue<TShade>(u"shlight"), std::nullopt);  // identifiers compare exactly
  // Ordinals outside 0..Count()-1 give an empty name rather than an error.
  EXPECT_EQ(info.Name(3), u"");
  EXPECT_EQ(info.Name(-1), u"");
  EXPECT_EQ(BooleanInfo().Name(1), u"True");
}

TEST(PublishedPropertiesTest, ParentsFirstInDeclarationOrder) {
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(TPlainSwatch::StaticClass())) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<String>{u"Shade", u"Weight", u"Shades", u"Visible", u"Caption", u"Inner"}));
  // TPersistent contributes no entries of its own.
  EXPECT_EQ(GetPropList(TPersistent::StaticClass()).size(), 0u);
  EXPECT_EQ(GetPropInfo(TPlainSwatch::StaticClass(), u"caption")->Kind, TTypeKind::tkString);
  // A parent's list never holds a child's properties, so the lookup returns nullptr.
  EXPECT_EQ(GetPropInfo(TSwatch::StaticClass(), u"Caption"), nullptr);
}

TEST(PublishedPropertiesTest, KindsAndAccessors) {
  auto s = NewOwned<TLabelledSwatch>();
  const TPropInfo* shade = GetPropInfo(s->ClassType(), u"Shade");
  ASSERT_EQ(shade->Kind, TTypeKind::tkEnumeration);
  // SetOrd takes the raw ordinal: 2 is shDark, the third identifier.
  shade->SetOrd(s.get(), 2);
  EXPECT_EQ(s->FShade, TShade::shDark);

  const TPropInfo* weight = GetPropInfo(s->ClassType(), u"Weight");
  EXPECT_EQ(weight->FloatType, TFloatType::ftSingle);
  // 2.5 is exact in both float and double, so it survives the round trip through the
  // single-precision field unchanged.
  weight->SetFloat(s.get(), 2.5);
  EXPECT_EQ(weight->GetFloat(s.get()), 2.5);

  const TPropInfo* shades = GetPropInfo(s->ClassType(), u"Shades");
  // Sets travel as a vector of member ordinals: {0, 2} is shNone and shDark.
  shades->SetSet(s.get(), {0, 2});
  EXPECT_EQ(shades->GetSet(s.get()), (std::vector<int>{0, 2}));

  const TPropInfo* visible = GetPropInfo(s->ClassType(), u"Visible");
  EXPECT_EQ(visible->EnumType, &BooleanInfo());

  const TPropInfo* inner = GetPropInfo(s->ClassType(), u"Inner");
  EXPECT_EQ(inner->Kind, TTypeKind::tkClass);
  EXPECT_TRUE(inner->IsReadOnly());
  EXPECT_EQ(inner->ClassType, TSwatch::StaticClass());
  EXPECT_EQ(inner->GetObj(s.get()), s->FInner.get());
}

TEST(PublishedPropertiesTest, DefaultsAndStoredRules) {
  auto s = NewOwned<TSwatch>();
  // Looks the property up on the object's class and asks whether it would be written for this
  // instance.
  auto stored = [&](const char16_t* name) { return GetPropInfo(s->ClassType(), name)->ShouldStore(s.get()); };
  EXPECT_FALSE(stored(u"Shade"));   // at its default
  EXPECT_FALSE(stored(u"Weight"));  // the stored rule says no
  EXPECT_FALSE(stored(u"Shades"));  // the default set
  EXPECT_TRUE(stored(u"Visible"));  // no default declared
  s->FShade = TShade::shLight;
  s->FWeight = 1;
  s->FShades = {};
  EXPECT_TRUE(stored(u"Shade"));
  EXPECT_TRUE(stored(u"Weight"));
  EXPECT_TRUE(stored(u"Shades"));
}
