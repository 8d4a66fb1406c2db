/*
 * Tests TSVGLength, its style-property descendants and the owning list TSVGLengths with gtest. A
 * length holds a raw number, a unit and a percent flag. Its pixels are the raw number times the
 * unit's factor, taken either from an owner's OnUnitFactors handler or from the default
 * SVGUnitFactors table, and percentages are mapped through an OnRange handler. The style-property
 * classes ask their owner, through OnGetInherited, OnSetInherited and OnGetParent, whether they
 * inherit and from which length; TInheritanceFixture plays that owner with a map and a three-level
 * chain. Other tests cover change notifications, Assign and Clone, class references, list
 * ownership and the published-property storage rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "svg/types/KxSVGTypes.h"
#include "tests/support/PublishedProperties.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::CopyPublished;
using KxTest::IsStored;
using KxTest::PublishedNames;
using System::String;
using System::TObjectPtr;

namespace {

// Every TSVGUnit in the same order as the unit tables, so the pairwise test below walks all 10 ×
// 10 from/to combinations.
constexpr TSVGUnit AllUnits[] = {
    TSVGUnit::suNone,        TSVGUnit::suPixels, TSVGUnit::suPoints,   TSVGUnit::suPicas,       TSVGUnit::suMillimeters,
    TSVGUnit::suCentimeters, TSVGUnit::suInches, TSVGUnit::suFontSize, TSVGUnit::suFontXHeight, TSVGUnit::suPercent};

// A document's factors: 16px font with an 8px x-height.
constexpr TSVGUnitFactors DocumentFactors{1.0f, 1.0f, 1.333f, 15.996f, 3.78f, 37.8f, 96.0f, 16.0f, 8.0f, 1.0f};

// Counts the change notifications of a length.
struct TChangeCounter {
  // Number of OnChange calls since Attach; tests compare it with the exact number of notifications
  // a setter must send, or reset it first.
  int Count = 0;
  // Sender of the last notification, so a test can check that the length passes itself.
  System::TObject* LastSender = nullptr;
  // Replaces the length's OnChange handler with one that captures this, so the counter must stay
  // alive for as long as the length can still notify.
  void Attach(TSVGLength* l) {
    l->SetOnChange([this](System::TObject* s) {
      ++Count;
      LastSender = s;
    });
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Units and conversions

TEST(SVGUnitTest, TablesAndIdentifiers) {
  // Expected suffix and pixel factor for each unit index. The default table gives em, ex and
  // percent a factor of 1, so without an owner those raw numbers pass through to pixels unchanged.
  const char16_t* suffixes[] = {u"", u"px", u"pt", u"pc", u"mm", u"cm", u"in", u"em", u"ex", u"%"};
  const float factors[] = {1, 1, 1.333f, 15.996f, 3.78f, 37.8f, 96, 1, 1, 1};
  for (std::size_t i = 0; i < SVGUnitCount; ++i) {
    EXPECT_EQ(String(SVGUnitStrings[i]), String(suffixes[i])) << i;
    EXPECT_EQ(SVGUnitFactors[i], factors[i]) << i;
  }
  // The enum's type info must agree with the declared enumerators: the count, the name lookup and
  // the reverse lookup.
  EXPECT_EQ(System::EnumInfoOf<TSVGUnit>().Count(), 10);
  EXPECT_EQ(System::EnumName(TSVGUnit::suFontXHeight), u"suFontXHeight");
  EXPECT_EQ(System::EnumValue<TSVGUnit>(u"suPercent"), TSVGUnit::suPercent);
}

// Every pair of units, with the default table and with a document's table:
// changing the unit keeps the pixels, Raw follows, IsPercent follows the new
// unit, and exactly one change is sent (none for the same unit).
TEST(SVGLengthTest, UnitChangeKeepsPixelsForEveryPair) {
  // Runs the whole matrix once against the default table and once with an OnUnitFactors handler
  // that supplies DocumentFactors; table mirrors whichever factors the length will use, so the
  // expectations are computed independently of it.
  for (bool document : {false, true}) {
    const TSVGUnitFactors& table = document ? DocumentFactors : SVGUnitFactors;
    for (TSVGUnit from : AllUnits) {
      for (TSVGUnit to : AllUnits) {
        SCOPED_TRACE(testing::Message() << (document ? "document " : "default ")
                                        << System::StringToUTF8(System::EnumName(from)) << " -> "
                                        << System::StringToUTF8(System::EnumName(to)));
        // Starts at raw 3. The percent flag is set only for suPercent, which matches what SetUnit
        // is expected to produce on the target side.
        auto l = System::NewOwned<TSVGLength>(3.0f, from == TSVGUnit::suPercent, from);
        if (document) l->SetOnUnitFactors([](System::TObject*, TSVGUnitFactors& f) { f = DocumentFactors; });
        TChangeCounter changes;
        changes.Attach(l.get());
        // Pixels are captured before the switch as raw times the source factor; for example, 3 em
        // with DocumentFactors gives 48.
        const float pixels = l->GetPixels();
        EXPECT_FLOAT_EQ(pixels, 3.0f * UnitFactor(table, from));

        l->SetUnit(to);
        EXPECT_EQ(l->GetUnit(), to);
        EXPECT_FLOAT_EQ(l->GetPixels(), pixels);
        // Raw is recomputed so that the pixels stay equal. For example, em to mm with the document
        // table gives 16 × 3 / 3.78 ≈ 12.698.
        EXPECT_FLOAT_EQ(l->GetRaw(), UnitFactor(table, from) * 3.0f / UnitFactor(table, to));
        EXPECT_EQ(l->GetIsPercent(), to == TSVGUnit::suPercent);
        // SetUnit with the same unit sends nothing; any other unit sends exactly one notification,
        // even though unit, raw and flag all change.
        EXPECT_EQ(changes.Count, from == to ? 0 : 1);
      }
    }
  }
}

// Exact equality is used, so the conversion must give exactly 37.8 for 10 × 3.78 and then exactly
// 1.0 for 37.8 / 37.8.
TEST(SVGLengthTest, MillimetresToCentimetres) {
  auto l = System::NewOwned<TSVGLength>(10.0f, false, TSVGUnit::suMillimeters);
  EXPECT_EQ(l->GetPixels(), 37.8f);
  l->SetUnit(TSVGUnit::suCentimeters);
  EXPECT_EQ(l->GetRaw(), 1.0f);
  EXPECT_EQ(l->GetPixels(), 37.8f);
}

// 2 in × 96 = 192 px. Setting 192 again matches and stays silent, while 96 recomputes raw as 96 /
// 96 = 1 and keeps inches as the unit.
TEST(SVGLengthTest, SettingPixelsChangesRawOnlyWhenItDiffers) {
  auto l = System::NewOwned<TSVGLength>(2.0f, false, TSVGUnit::suInches);
  TChangeCounter changes;
  changes.Attach(l.get());
  EXPECT_EQ(l->GetPixels(), 192.0f);
  l->SetPixels(192);
  EXPECT_EQ(l->GetRaw(), 2.0f);
  EXPECT_EQ(changes.Count, 0);
  l->SetPixels(96);
  EXPECT_EQ(l->GetRaw(), 1.0f);
  EXPECT_EQ(l->GetUnit(), TSVGUnit::suInches);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.LastSender, l.get());
  // Value of a plain length is its pixels, and setting it sets them.
  l->SetValue(48);
  // 48 px in inches is 48 / 96 = 0.5 raw, while GetValue reports the pixels rather than the raw
  // number.
  EXPECT_EQ(l->GetRaw(), 0.5f);
  EXPECT_EQ(l->GetValue(), 48.0f);
  EXPECT_EQ(changes.Count, 2);
  // NaN never equals the raw number, so it is stored and announced.
  l->SetPixels(std::nanf(""));
  EXPECT_TRUE(std::isnan(l->GetRaw()));
  EXPECT_EQ(changes.Count, 3);
}

// A document whose em factor is 0 (font size 0): no raw number can give the
// pixels asked for, so the raw number stays and nothing infinite is stored.
TEST(SVGLengthTest, ZeroFactorKeepsTheRawNumber) {
  // Copies the default table and zeroes only the em entry, so the handler below gives the length a
  // table in which em yields no pixels.
  TSVGUnitFactors factors = SVGUnitFactors;
  factors[std::size_t(TSVGUnit::suFontSize)] = 0;
  auto l = System::NewOwned<TSVGLength>(2.0f, false, TSVGUnit::suFontSize);
  l->SetOnUnitFactors([&](System::TObject* sender, TSVGUnitFactors& f) {
    // The handler must receive the length itself as sender.
    EXPECT_EQ(sender, l.get());
    f = factors;
  });
  TChangeCounter changes;
  changes.Attach(l.get());
  // 2 em × 0 = 0 px.
  EXPECT_EQ(l->GetPixels(), 0.0f);
  // Reaching 10 px would need 10 / 0, so raw stays 2 and no change is announced.
  l->SetPixels(10);
  EXPECT_EQ(l->GetRaw(), 2.0f);
  EXPECT_EQ(changes.Count, 0);

  // Changing into the unit without a factor keeps the number as well.
  auto mm = System::NewOwned<TSVGLength>(5.0f, false, TSVGUnit::suMillimeters);
  mm->SetOnUnitFactors([&](System::TObject*, TSVGUnitFactors& f) { f = factors; });
  // Converting 5 mm into em would divide by the zero factor. The unit changes but raw stays 5, so
  // the pixels are 5 × 0 and stay finite.
  mm->SetUnit(TSVGUnit::suFontSize);
  EXPECT_EQ(mm->GetUnit(), TSVGUnit::suFontSize);
  EXPECT_EQ(mm->GetRaw(), 5.0f);
  EXPECT_TRUE(std::isfinite(mm->GetPixels()));
}

TEST(SVGLengthTest, UnitFactorsComeFromTheOwnerOrTheDefaultTable) {
  auto l = System::NewOwned<TSVGLength>(1.5f, false, TSVGUnit::suFontSize);
  // Without an OnUnitFactors handler the default table is used.
  EXPECT_EQ(l->GetUnitFactors(), SVGUnitFactors);
  EXPECT_EQ(l->GetPixels(), 1.5f);
  l->SetOnUnitFactors([](System::TObject*, TSVGUnitFactors& f) { f = DocumentFactors; });
  EXPECT_EQ(l->GetUnitFactors(), DocumentFactors);
  // 1.5 em × 16 = 24 px; installing the handler is enough to change the result, and the length
  // itself is left untouched.
  EXPECT_EQ(l->GetPixels(), 24.0f);
}

// Percentages map their fraction into the range that the owner supplies.
TEST(SVGLengthTest, PercentagesAgainstAReferenceRange) {
  // One case gives the raw number and flag, whether an OnRange handler is installed, the range and
  // DoRange it answers with, and the expected GetValue.
  struct Case {
    const char* Name;
    float Raw;
    bool IsPercent;
    bool HasHandler;
    float Min, Max;
    bool DoRange;
    float Expected;
  };
  // The expected values fit min + Raw × (max − min): 0 + 0.5 × 200 = 100 and 10 + 0.5 × 10 = 15.
  // With DoRange cleared, or with no handler and so 0..1, the 0.5 comes back unchanged, and a
  // non-percent length returns its pixels, 7.
  const Case cases[] = {
      {"range 0..200", 0.5f, true, true, 0, 200, true, 100},
      {"range 10..20", 0.5f, true, true, 10, 20, true, 15},
      {"DoRange False", 0.5f, true, true, 0, 200, false, 0.5f},
      {"no handler: 0..1", 0.5f, true, false, 0, 0, true, 0.5f},
      {"not a percentage ignores the range", 7, false, true, 0, 200, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Percent cases use suPercent and the others suNone; both have factor 1, so pixels equal raw.
    auto l = System::NewOwned<TSVGLength>(c.Raw, c.IsPercent, c.IsPercent ? TSVGUnit::suPercent : TSVGUnit::suNone);
    int calls = 0;
    if (c.HasHandler)
      l->SetOnRange([&](TSVGLength* sender, float& min, float& max, bool& doRange) {
        ++calls;
        EXPECT_EQ(sender, l.get());
        EXPECT_EQ(min, 0.0f);  // the handler starts from 0..1 with DoRange set
        EXPECT_EQ(max, 1.0f);
        EXPECT_TRUE(doRange);
        min = c.Min;
        max = c.Max;
        doRange = c.DoRange;
      });
    EXPECT_FLOAT_EQ(l->GetValue(), c.Expected);
    // The handler runs once per GetValue of a percentage and never for a plain length.
    EXPECT_EQ(calls, c.HasHandler && c.IsPercent ? 1 : 0);
  }
  // Setting the value sets the pixels: no mapping back through the range.
  auto l = System::NewOwned<TSVGLength>(0.5f, true, TSVGUnit::suPercent);
  // The comma operator assigns both bounds, and DoRange keeps the true it was handed.
  l->SetOnRange([](TSVGLength*, float& min, float& max, bool&) { min = 0, max = 200; });
  l->SetValue(0.25f);
  // SetValue stores 0.25 as pixels, which equal raw under suPercent's factor of 1, while GetValue
  // maps it again: 0.25 × 200 = 50.
  EXPECT_EQ(l->GetRaw(), 0.25f);
  EXPECT_EQ(l->GetValue(), 50.0f);
}

TEST(SVGLengthTest, SettersNotifyOnlyOnChange) {
  // A default length is expected to hold raw 0, no percent and suNone, so the three setters below
  // all match and stay silent.
  auto l = System::NewOwned<TSVGLength>();
  TChangeCounter changes;
  changes.Attach(l.get());
  l->SetRaw(0);
  l->SetIsPercent(false);
  l->SetUnit(TSVGUnit::suNone);
  EXPECT_EQ(changes.Count, 0);
  // Of two equal SetRaw calls only the first counts.
  l->SetRaw(4);
  l->SetRaw(4);
  EXPECT_EQ(changes.Count, 1);
  l->SetIsPercent(true);
  l->SetIsPercent(true);
  EXPECT_EQ(changes.Count, 2);
  // Raw and IsPercent are independent of the unit.
  EXPECT_EQ(l->GetUnit(), TSVGUnit::suNone);
}

TEST(SVGLengthTest, ClearInitializeAndToString) {
  // The constructor's percent flag also becomes DefaultIsPercent, which Clear later restores.
  auto l = System::NewOwned<TSVGLength>(0.5f, true, TSVGUnit::suPercent);
  EXPECT_TRUE(l->GetDefaultIsPercent());
  TChangeCounter changes;
  changes.Attach(l.get());
  // ToString maps the fraction through the given 0..100 range (0.5 → 50), formats it with the
  // pattern and appends the unit suffix.
  EXPECT_EQ(l->ToString(u"0.###", 0, 100), u"50%");
  EXPECT_EQ(l->GetPercentValue(10, 20), 15.0f);

  // Initialize replaces raw, flag and unit with one notification and also resets DefaultIsPercent
  // to the new flag.
  l->Initialize(12.5f, false, TSVGUnit::suMillimeters);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(l->GetRaw(), 12.5f);
  EXPECT_FALSE(l->GetIsPercent());
  EXPECT_FALSE(l->GetDefaultIsPercent());
  EXPECT_EQ(l->ToString(u"0.###", 0, 100), u"12.5mm");
  // GetPercentValue maps only percentages; with the flag cleared it returns raw.
  EXPECT_EQ(l->GetPercentValue(0, 100), 12.5f);  // not a percentage: the raw number

  l->SetDefaultIsPercent(true);
  // Clear zeroes raw, drops the unit to suNone and takes IsPercent from DefaultIsPercent (here
  // true), sending one notification.
  l->Clear();
  EXPECT_EQ(changes.Count, 2);
  EXPECT_EQ(l->GetRaw(), 0.0f);
  EXPECT_TRUE(l->GetIsPercent());
  EXPECT_EQ(l->GetUnit(), TSVGUnit::suNone);
  // A zero in suNone prints as a bare 0 even though IsPercent is set.
  EXPECT_EQ(l->ToString(u"0.###", 0, 100), u"0");
}

// ---------------------------------------------------------------------------
// Assign and Clone

TEST(SVGLengthTest, AssignCopiesValuesButNotEvents) {
  // The source differs from a default length in every field, including DefaultIsPercent, so each
  // copied field can be seen.
  auto src = System::NewOwned<TSVGLength>(3.0f, true, TSVGUnit::suPercent);
  src->SetDefaultIsPercent(false);
  int srcChanges = 0;
  src->SetOnChange([&](System::TObject*) { ++srcChanges; });
  auto dst = System::NewOwned<TSVGLength>();
  TChangeCounter changes;
  changes.Attach(dst.get());
  dst->Assign(src.get());
  // Assign sends one notification on the destination, which keeps its own handler, and none on the
  // source.
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(srcChanges, 0);
  EXPECT_EQ(dst->GetRaw(), 3.0f);
  EXPECT_TRUE(dst->GetIsPercent());
  EXPECT_FALSE(dst->GetDefaultIsPercent());
  EXPECT_EQ(dst->GetUnit(), TSVGUnit::suPercent);
  // Assigning a length to itself keeps it.
  dst->Assign(dst.get());
  EXPECT_EQ(dst->GetRaw(), 3.0f);
}

TEST(SVGLengthTest, AssignFromAForeignClassRaises) {
  auto l = System::NewOwned<TSVGLength>(1.0f, false, TSVGUnit::suPixels);
  auto ratio = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false);
  try {
    l->Assign(ratio.get());
    FAIL() << "no exception";
  } catch (const System::EConvertError& e) {
    // The message names both classes, with the source first.
    EXPECT_EQ(e.Message(), u"Cannot assign a TSVGPreserveAspectRatio to a TSVGLength");
  }
  // Null is also refused with EConvertError, and neither failure changes the length.
  EXPECT_THROW(l->Assign(nullptr), System::EConvertError);
  EXPECT_EQ(l->GetRaw(), 1.0f);
  EXPECT_EQ(l->GetUnit(), TSVGUnit::suPixels);
  // A length does not assign itself to another class either.
  EXPECT_THROW(ratio->Assign(l.get()), System::EConvertError);
}

TEST(SVGLengthTest, CloneMakesTheBaseClassWithTheSameValues) {
  auto src = System::NewOwned<TSVGLength>(2.0f, false, TSVGUnit::suCentimeters);
  // Any notification on the source fails the test, which shows that Clone only reads it.
  src->SetOnChange([](System::TObject*) { FAIL() << "the source must not change"; });
  // The test takes ownership of the returned object.
  TObjectPtr<TSVGLength> copy(src->Clone());
  EXPECT_EQ(copy->ClassType(), TSVGLength::StaticClass());
  EXPECT_EQ(copy->GetRaw(), 2.0f);
  EXPECT_EQ(copy->GetUnit(), TSVGUnit::suCentimeters);
  // The copy starts with no OnChange handler.
  EXPECT_FALSE(copy->GetOnChange());

  // Clone of a style-property length keeps its class and property; so do the
  // descendants.
  auto auto_ = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipLetterSpacing);
  auto_->SetAutomatic(false);
  auto_->SetRaw(3);
  // Clone is called through the base pointer, yet the result must still be the derived class with
  // its property, Automatic flag and raw.
  TObjectPtr<TSVGLength> autoCopy(static_cast<TSVGLength*>(auto_.get())->Clone());
  ASSERT_EQ(autoCopy->ClassType(), TSVGStylePropertyAutoLength::StaticClass());
  auto* ac = static_cast<TSVGStylePropertyAutoLength*>(autoCopy.get());
  EXPECT_EQ(ac->GetStyleProperty(), TSVGStyleProperty::ipLetterSpacing);
  EXPECT_FALSE(ac->GetAutomatic());
  EXPECT_EQ(ac->GetRaw(), 3.0f);

  auto shift = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  shift->SetShift(TSVGBaselineShift::bsSuperscript);
  TObjectPtr<TSVGBaselineShiftLength> shiftCopy(shift->Clone());
  EXPECT_EQ(shiftCopy->ClassType(), TSVGBaselineShiftLength::StaticClass());
  EXPECT_EQ(shiftCopy->GetShift(), TSVGBaselineShift::bsSuperscript);
  EXPECT_EQ(shiftCopy->GetStyleProperty(), TSVGStyleProperty::ipBaselineShift);
}

TEST(SVGLengthTest, ClassReferencesCreateTheirClass) {
  // Class references build through Create, so the referenced class, not the reference's static
  // type, decides what is made.
  TSVGLengthClass lengthClass = TSVGLength::StaticClass();
  TObjectPtr<TSVGLength> l(lengthClass->Create());
  EXPECT_EQ(l->ClassName(), u"TSVGLength");

  const TSVGStylePropertyLengthClass classes[] = {TSVGStylePropertyLength::StaticClass(),
                                                  TSVGStylePropertyAutoLength::StaticClass(),
                                                  TSVGBaselineShiftLength::StaticClass()};
  for (TSVGStylePropertyLengthClass cls : classes) {
    // The style-property references take the property as Create's argument, and each product
    // remains a TSVGLength.
    TObjectPtr<TSVGStylePropertyLength> s(cls->Create(TSVGStyleProperty::ipWordSpacing));
    EXPECT_EQ(s->ClassType(), cls);
    EXPECT_TRUE(s->InheritsFrom(TSVGLength::StaticClass()));
    EXPECT_EQ(s->GetStyleProperty(), TSVGStyleProperty::ipWordSpacing);
  }
  TObjectPtr<TSVGStylePropertyLength> a(
      TSVGStylePropertyAutoLength::StaticClass()->Create(TSVGStyleProperty::ipKerning));
  // A freshly created auto length starts automatic.
  EXPECT_TRUE(static_cast<TSVGStylePropertyAutoLength*>(a.get())->GetAutomatic());
  TObjectPtr<TSVGStylePropertyLength> b(
      TSVGBaselineShiftLength::StaticClass()->Create(TSVGStyleProperty::ipBaselineShift));
  // A freshly created baseline-shift length starts at bsBaseline.
  EXPECT_EQ(static_cast<TSVGBaselineShiftLength*>(b.get())->GetShift(), TSVGBaselineShift::bsBaseline);
}

// ---------------------------------------------------------------------------
// Inheritance of presentation properties

namespace {

// Plays the element tree: each length asks it whether it inherits and who its
// parent is. The tree owns its lengths; grandparent <- parent <- child.
template <class T>
class TInheritanceFixture : public testing::Test {
protected:
  // Builds three lengths of the tested class, all for letter spacing, and wires the events of each
  // to the fixture.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      Lengths[i].reset(System::New<T>(TSVGStyleProperty::ipLetterSpacing));
      T* l = Lengths[i].get();
      // Reads the map; operator[] inserts false for an unseen length, so every length starts out
      // not inheriting.
      l->SetOnGetInherited([this](TSVGStylePropertyLength* s, bool& inh) { inh = Inherited[s]; });
      // Writes the flag back and counts calls, so tests can see each time a length begins or ends
      // inheritance.
      l->SetOnSetInherited([this](TSVGStylePropertyLength* s, bool inh) {
        Inherited[s] = inh;
        ++SetInheritedCalls;
      });
      // Index i fixes the chain: 0 has no parent, 1's parent is 0 and 2's parent is 1.
      l->SetOnGetParent([this, i](TSVGStylePropertyLength*, TSVGStylePropertyLength*& p) {
        p = i > 0 ? Lengths[i - 1].get() : nullptr;
      });
      // Each length's notifications are counted separately, indexed like Lengths.
      l->SetOnChange([this, i](System::TObject*) { ++Changes[i]; });
    }
  }
  T* Grand() { return Lengths[0].get(); }
  T* Parent() { return Lengths[1].get(); }
  T* Child() { return Lengths[2].get(); }

  // Owns the three lengths; index 0 is the grandparent.
  TObjectPtr<T> Lengths[3];
  // The element's inherit flag for each length, read and written only through the events.
  std::map<TSVGStylePropertyLength*, bool> Inherited;
  int SetInheritedCalls = 0;
  int Changes[3] = {0, 0, 0};
};

using TStylePropertyLengthTest = TInheritanceFixture<TSVGStylePropertyLength>;
using TAutoLengthTest = TInheritanceFixture<TSVGStylePropertyAutoLength>;
using TBaselineShiftLengthTest = TInheritanceFixture<TSVGBaselineShiftLength>;

}  // namespace

TEST_F(TStylePropertyLengthTest, ValueComesFromTheParentChain) {
  Grand()->SetRaw(7);
  Parent()->SetRaw(5);
  Child()->SetRaw(3);
  // Not inheriting, so the own pixels.
  EXPECT_EQ(Child()->GetValue(), 3.0f);

  Inherited[Child()] = true;  // the element's flag, read through OnGetInherited
  EXPECT_TRUE(Child()->IsParentValue());
  EXPECT_EQ(Child()->GetParentValue(), Parent());
  // With the child flagged, GetValue returns the parent's 5; flagging the parent as well forwards
  // to the grandparent's 7.
  EXPECT_EQ(Child()->GetValue(), 5.0f);
  Inherited[Parent()] = true;
  EXPECT_EQ(Child()->GetValue(), 7.0f);  // two steps up
  // The grandparent's OnGetParent yields null, so it has no parent value.
  EXPECT_EQ(Grand()->GetParentValue(), nullptr);
  Inherited[Grand()] = true;  // no parent: the own value
  EXPECT_EQ(Grand()->GetValue(), 7.0f);
  // The own pixels are untouched by inheritance.
  EXPECT_EQ(Child()->GetPixels(), 3.0f);
}

TEST_F(TStylePropertyLengthTest, SettingAnotherValueEndsTheInheritance) {
  Parent()->SetRaw(5);
  Child()->SetRaw(3);
  Inherited[Child()] = true;
  // Resets the child's counter so that only SetValue's notifications are counted.
  Changes[2] = 0;

  // 9 differs from the inherited 5, so the length clears its flag through OnSetInherited and
  // stores 9 as its own pixels.
  Child()->SetValue(9);
  EXPECT_FALSE(Inherited[Child()]);  // the owner heard of it
  EXPECT_FALSE(Child()->IsParentValue());
  EXPECT_EQ(SetInheritedCalls, 1);
  EXPECT_EQ(Child()->GetValue(), 9.0f);
  EXPECT_EQ(Child()->GetRaw(), 9.0f);
  EXPECT_EQ(Changes[2], 2);  // ParentValue, then the pixels

  // The same value again changes nothing.
  Child()->SetValue(9);
  EXPECT_EQ(Changes[2], 2);
  EXPECT_EQ(SetInheritedCalls, 1);
}

TEST_F(TStylePropertyLengthTest, SettingWhatItAlreadyHoldsAndYieldsChangesNothing) {
  Parent()->SetRaw(4);
  Child()->SetRaw(4);
  Inherited[Child()] = true;
  Changes[2] = 0;
  Child()->SetValue(4);  // own pixels and inherited value both 4
  EXPECT_TRUE(Child()->IsParentValue());
  EXPECT_EQ(Changes[2], 0);
  EXPECT_EQ(SetInheritedCalls, 0);

  // The parent's value, when the own pixels differ, becomes the own value.
  Parent()->SetRaw(6);
  // The own 4 differs from the requested 6 even though the inherited value matches, so inheritance
  // ends and raw becomes 6, with two more notifications.
  Child()->SetValue(6);
  EXPECT_FALSE(Child()->IsParentValue());
  EXPECT_EQ(Child()->GetRaw(), 6.0f);
  EXPECT_EQ(Changes[2], 2);

  // Holding 6 of its own while the parent yields 8: setting 6 ends nothing
  // and changes nothing.
  Parent()->SetRaw(8);
  Child()->SetValue(6);
  EXPECT_EQ(Changes[2], 2);
}

TEST_F(TStylePropertyLengthTest, ParentValueSetterNotifiesOnce) {
  // Turning inheritance on reports it to the owner and notifies once; repeating it does nothing.
  Child()->SetParentValue(true);
  EXPECT_TRUE(Inherited[Child()]);
  EXPECT_EQ(SetInheritedCalls, 1);
  EXPECT_EQ(Changes[2], 1);
  Child()->SetParentValue(true);
  EXPECT_EQ(SetInheritedCalls, 1);
  EXPECT_EQ(Changes[2], 1);
  // The owner may change its flag; the length follows it.
  Inherited[Child()] = false;
  EXPECT_FALSE(Child()->IsParentValue());
}

TEST(SVGStylePropertyLengthTest, FlagIsOwnWithoutBothOwnerEvents) {
  auto l = System::NewOwned<TSVGStylePropertyLength>(TSVGStyleProperty::ipKerning);
  bool ownerFlag = true;
  l->SetOnGetInherited([&](TSVGStylePropertyLength*, bool& inh) { inh = ownerFlag; });
  // Without OnGetParent the owner is not asked.
  EXPECT_FALSE(l->IsParentValue());
  l->SetParentValue(true);
  // SetParentValue stores the flag locally here.
  EXPECT_TRUE(l->IsParentValue());
  // No parent: the own value.
  l->SetRaw(2);
  EXPECT_EQ(l->GetValue(), 2.0f);
  l->Clear();
  // Clear resets the local flag as well as raw.
  EXPECT_FALSE(l->IsParentValue());
  EXPECT_EQ(l->GetRaw(), 0.0f);
}

TEST_F(TStylePropertyLengthTest, AssignAndCloneCarryParentValue) {
  Child()->SetRaw(2);
  Inherited[Child()] = true;
  auto plain = System::NewOwned<TSVGStylePropertyLength>(TSVGStyleProperty::ipWordSpacing);
  // Assign copies the inheritance state read from the source and its raw number, but keeps its own
  // style property.
  plain->Assign(Child());
  EXPECT_TRUE(plain->IsParentValue());
  EXPECT_EQ(plain->GetRaw(), 2.0f);
  EXPECT_EQ(plain->GetStyleProperty(), TSVGStyleProperty::ipWordSpacing);  // not copied

  TObjectPtr<TSVGStylePropertyLength> copy(Child()->Clone());
  EXPECT_TRUE(copy->IsParentValue());
  // The copy has no OnGetParent, so it finds no parent, and GetValue falls back to raw 2 despite
  // the flag.
  EXPECT_EQ(copy->GetParentValue(), nullptr);  // events are not copied
  EXPECT_EQ(copy->GetValue(), 2.0f);

  // From a plain length only the length's values are copied.
  auto base = System::NewOwned<TSVGLength>(8.0f, false, TSVGUnit::suPixels);
  // From a plain length only raw, unit and flag are copied, and the child still inherits as its
  // owner reports.
  Child()->Assign(base.get());
  EXPECT_TRUE(Child()->IsParentValue());
  EXPECT_EQ(Child()->GetRaw(), 8.0f);
  // And a style-property length assigns into a plain one.
  base->Assign(plain.get());
  EXPECT_EQ(base->GetRaw(), 2.0f);
}

TEST_F(TStylePropertyLengthTest, ClearEndsTheInheritance) {
  Child()->SetRaw(3);
  Inherited[Child()] = true;
  // Clear reports the end of inheritance to the owner through OnSetInherited.
  Child()->Clear();
  EXPECT_FALSE(Inherited[Child()]);
  EXPECT_EQ(Child()->GetRaw(), 0.0f);
}

TEST_F(TAutoLengthTest, AutomaticFollowsTheParentUntilSet) {
  EXPECT_TRUE(Child()->GetAutomatic());
  Grand()->SetAutomatic(false);
  Inherited[Child()] = true;
  Inherited[Parent()] = true;
  // The child and the parent both inherit, so the child reads the grandparent's false.
  EXPECT_FALSE(Child()->GetAutomatic());  // from the grandparent
  Changes[2] = 0;

  // True equals the own field but differs from what it reads: set, and the
  // inheritance ends.
  Child()->SetAutomatic(true);
  EXPECT_TRUE(Child()->GetAutomatic());
  EXPECT_FALSE(Inherited[Child()]);
  // Two notifications: one for ending the inheritance and one for the value.
  EXPECT_EQ(Changes[2], 2);
  Child()->SetAutomatic(true);
  EXPECT_EQ(Changes[2], 2);

  Child()->SetAutomatic(false);
  // Clear restores Automatic to true.
  Child()->Clear();
  EXPECT_TRUE(Child()->GetAutomatic());

  // Assign from the same class copies the field; Clone keeps it.
  auto other = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipKerning);
  Parent()->SetAutomatic(false);
  // The parent holds false of its own, and both Assign and Clone carry it.
  other->Assign(Parent());
  EXPECT_FALSE(other->GetAutomatic());
  TObjectPtr<TSVGStylePropertyAutoLength> copy(other->Clone());
  EXPECT_FALSE(copy->GetAutomatic());
}

TEST_F(TBaselineShiftLengthTest, ShiftFollowsTheParentUntilSet) {
  EXPECT_EQ(Child()->GetShift(), TSVGBaselineShift::bsBaseline);
  Parent()->SetShift(TSVGBaselineShift::bsSubscript);
  Inherited[Child()] = true;
  // The child inherits and reads the parent's bsSubscript.
  EXPECT_EQ(Child()->GetShift(), TSVGBaselineShift::bsSubscript);

  // Its own value, but not what it reads: set, and the inheritance ends.
  Child()->SetShift(TSVGBaselineShift::bsBaseline);
  EXPECT_FALSE(Inherited[Child()]);
  EXPECT_EQ(Child()->GetShift(), TSVGBaselineShift::bsBaseline);

  // What it reads, but not its own: set as well.
  Inherited[Child()] = true;
  Child()->SetShift(TSVGBaselineShift::bsSubscript);
  EXPECT_FALSE(Inherited[Child()]);
  Parent()->SetShift(TSVGBaselineShift::bsSuperscript);
  // Once set, the child's own shift no longer follows the parent.
  EXPECT_EQ(Child()->GetShift(), TSVGBaselineShift::bsSubscript);

  Child()->SetShift(TSVGBaselineShift::bsLength);
  Child()->Clear();
  // Clear returns the shift to bsBaseline.
  EXPECT_EQ(Child()->GetShift(), TSVGBaselineShift::bsBaseline);
}

// ---------------------------------------------------------------------------
// TSVGLengths

TEST(SVGLengthsTest, CloneIntoANewList) {
  auto src = System::NewOwned<TSVGLengths>();
  src->Add(System::New<TSVGLength>(1.0f, false, TSVGUnit::suNone));
  src->Add(System::New<TSVGStylePropertyLength>(TSVGStyleProperty::ipKerning));
  // Clone with null builds a new list of new lengths, each keeping its class; the caller owns the
  // list.
  TObjectPtr<TSVGLengths> copy(src->Clone(nullptr));
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_NE((*copy)[0], (*src)[0]);
  EXPECT_EQ((*copy)[0]->GetRaw(), 1.0f);
  EXPECT_EQ((*copy)[1]->ClassType(), TSVGStylePropertyLength::StaticClass());
}

TEST(SVGLengthsTest, CloneReplacesTheItemsOfALongerList) {
  auto src = System::NewOwned<TSVGLengths>();
  src->Add(System::New<TSVGLength>(1.0f, false, TSVGUnit::suNone));
  src->Add(System::New<TSVGLength>(2.0f, true, TSVGUnit::suPercent));
  auto dest = System::NewOwned<TSVGLengths>();
  std::vector<TSVGLength*> old;
  for (int i = 0; i < 3; ++i) {
    old.push_back(System::New<TSVGLength>(float(10 + i), false, TSVGUnit::suNone));
    dest->Add(old.back());
  }
  // Cloning into an existing list returns that list, replaces its three old items with copies and
  // shares no object with the source.
  EXPECT_EQ(src->Clone(dest.get()), dest.get());
  ASSERT_EQ(dest->Count(), 2);  // the three old lengths are freed (the leak checker sees the rest)
  EXPECT_EQ((*dest)[0]->GetRaw(), 1.0f);
  EXPECT_EQ((*dest)[1]->GetRaw(), 2.0f);
  EXPECT_TRUE((*dest)[1]->GetIsPercent());
  for (TSVGLength* item : *dest)
    for (TSVGLength* s : *src) EXPECT_NE(item, s);

  // An empty source empties the destination.
  auto empty = System::NewOwned<TSVGLengths>();
  // An empty source leaves the destination empty.
  empty->Clone(dest.get());
  EXPECT_EQ(dest->Count(), 0);
}

TEST(SVGLengthsTest, CloneIntoItselfKeepsTheList) {
  auto list = System::NewOwned<TSVGLengths>();
  list->Add(System::New<TSVGLength>(1.0f, false, TSVGUnit::suNone));
  list->Add(System::New<TSVGLength>(2.0f, false, TSVGUnit::suNone));
  // Cloning a list into itself returns it with its items and values intact.
  EXPECT_EQ(list->Clone(list.get()), list.get());
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ((*list)[1]->GetRaw(), 2.0f);
}

TEST(SVGLengthsTest, OwnsItsLengths) {
  auto list = System::NewOwned<TSVGLengths>();
  for (int i = 0; i < 4; ++i) list->Add(System::New<TSVGLength>(float(i), false, TSVGUnit::suNone));
  // Starting from raws 0..3, Delete removes 0, Extract hands the new first item (1) to the caller,
  // and Remove of the item at index 1 (3) returns that index, leaving only 2.
  list->Delete(0);
  TObjectPtr<TSVGLength> taken(list->Extract((*list)[0]));
  EXPECT_EQ(taken->GetRaw(), 1.0f);
  EXPECT_EQ(list->Remove((*list)[1]), 1);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ((*list)[0]->GetRaw(), 2.0f);
  // release passes ownership back to the list, which then holds 1 and 2.
  list->Insert(0, taken.release());
  EXPECT_EQ(list->IndexOf((*list)[1]), 1);
  // The rest is freed with the list.
}

// A length that reports when it is freed.
class TWatchedLength : public TSVGLength {
public:
  // Counts its own destruction in the caller's integer, which must outlive the length.
  explicit TWatchedLength(int* freed) : FFreed(freed) {}
  ~TWatchedLength() override { ++*FFreed; }

private:
  int* FFreed;
};

TEST(SVGLengthsTest, IndexesOutsideTheListRaiseAndAnInsertedLengthIsNeverLost) {
  auto list = System::NewOwned<TSVGLengths>();
  int freed = 0;
  list->Add(System::New<TWatchedLength>(&freed));
  // The out-of-bounds message; %d receives the bad index.
  const String message = u"List index out of bounds (%d)";
  // Insert accepts 0..Count, so with one item both -1 and 2 are out of range, and each failed
  // insert still frees its length, bringing freed to 2.
  for (int bad : {-1, 2}) {
    // The list owns what it is handed even when the insertion raises: it frees it.
    try {
      list->Insert(bad, System::New<TWatchedLength>(&freed));
      ADD_FAILURE() << bad;
    } catch (const System::EListError& e) {
      EXPECT_EQ(e.Message(), System::Format(message, {bad}));
    }
  }
  EXPECT_EQ(freed, 2);
  // Reads and deletes accept 0..Count−1, so 1 fails here although it was a valid Insert position.
  for (int bad : {-1, 1}) {
    try {
      list->GetItem(bad);
      ADD_FAILURE() << bad;
    } catch (const System::EListError& e) {
      EXPECT_EQ(e.Message(), System::Format(message, {bad}));
    }
    EXPECT_THROW((*list)[bad], System::EListError);
    EXPECT_THROW(list->Delete(bad), System::EListError);
  }
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(freed, 2);
  list->Insert(1, System::New<TSVGLength>());  // Count itself is the end
  EXPECT_EQ(list->Count(), 2);
  // Freeing the list frees the remaining watched length.
  list.reset();
  EXPECT_EQ(freed, 3);
}

// ---------------------------------------------------------------------------
// Published properties

TEST(SVGLengthPublishedTest, PropertyLists) {
  // Order matters: each descendant appends its own property after those it inherits.
  const std::vector<String> length{u"aUnit", u"Raw", u"Pixels", u"IsPercent"};
  EXPECT_EQ(PublishedNames(TSVGLength::StaticClass()), length);
  std::vector<String> style = length;
  style.push_back(u"ParentValue");
  EXPECT_EQ(PublishedNames(TSVGStylePropertyLength::StaticClass()), style);
  std::vector<String> automatic = style;
  automatic.push_back(u"Automatic");
  EXPECT_EQ(PublishedNames(TSVGStylePropertyAutoLength::StaticClass()), automatic);
  std::vector<String> shift = style;
  shift.push_back(u"Shift");
  EXPECT_EQ(PublishedNames(TSVGBaselineShiftLength::StaticClass()), shift);
  // The type info gives aUnit the TSVGUnit enum and Raw a single-precision float.
  EXPECT_EQ(System::GetPropInfo(TSVGLength::StaticClass(), u"aUnit")->EnumType, &System::EnumInfoOf<TSVGUnit>());
  EXPECT_EQ(System::GetPropInfo(TSVGLength::StaticClass(), u"Raw")->FloatType, System::TFloatType::ftSingle);
}

TEST(SVGLengthPublishedTest, StoredRules) {
  auto l = System::NewOwned<TSVGLength>();
  // A default length stores no unit.
  EXPECT_FALSE(IsStored(l.get(), u"aUnit"));
  // The number is always written: a length's first value is its owner's.
  EXPECT_TRUE(IsStored(l.get(), u"Raw"));
  // Pixels is derived from raw and unit, so it is not stored here.
  EXPECT_FALSE(IsStored(l.get(), u"Pixels"));
  EXPECT_FALSE(IsStored(l.get(), u"IsPercent"));
  l->Initialize(2, false, TSVGUnit::suPixels);
  EXPECT_TRUE(IsStored(l.get(), u"aUnit"));
  EXPECT_TRUE(IsStored(l.get(), u"Raw"));
  EXPECT_FALSE(IsStored(l.get(), u"Pixels"));
  // Switching to suPercent also sets IsPercent, which then differs from DefaultIsPercent false and
  // so is stored.
  l->SetUnit(TSVGUnit::suPercent);
  EXPECT_TRUE(IsStored(l.get(), u"aUnit"));
  EXPECT_TRUE(IsStored(l.get(), u"IsPercent"));  // differs from DefaultIsPercent
  l->SetDefaultIsPercent(true);
  EXPECT_FALSE(IsStored(l.get(), u"IsPercent"));

  auto a = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipKerning);
  a->SetParentValue(true);
  // ParentValue is not stored even when set, and Automatic only once it leaves its default true.
  EXPECT_FALSE(IsStored(a.get(), u"ParentValue"));
  EXPECT_FALSE(IsStored(a.get(), u"Automatic"));
  a->SetAutomatic(false);
  EXPECT_TRUE(IsStored(a.get(), u"Automatic"));

  auto b = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  // Shift is stored once it differs from its starting bsBaseline.
  EXPECT_FALSE(IsStored(b.get(), u"Shift"));
  b->SetShift(TSVGBaselineShift::bsSuperscript);
  EXPECT_TRUE(IsStored(b.get(), u"Shift"));
}

TEST(SVGLengthPublishedTest, RoundTripThroughTheAccessors) {
  struct Case {
    float Raw;
    bool IsPercent;
    TSVGUnit Unit;
  };
  const Case cases[] = {{0, false, TSVGUnit::suNone},        {12.5f, false, TSVGUnit::suNone},
                        {3, false, TSVGUnit::suPixels},      {10, false, TSVGUnit::suMillimeters},
                        {0.5f, true, TSVGUnit::suPercent},   {2, false, TSVGUnit::suFontSize},
                        {-1.25f, false, TSVGUnit::suInches}, {0.25f, true, TSVGUnit::suNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Raw << " " << System::StringToUTF8(System::EnumName(c.Unit)));
    // The percent flag is set separately, so mismatched pairs such as 0.25 with suNone must also
    // survive the copy.
    auto src = System::NewOwned<TSVGLength>(c.Raw, false, c.Unit);
    src->SetIsPercent(c.IsPercent);
    auto dst = System::NewOwned<TSVGLength>();
    // The copy goes through the published accessors only, and every field plus the pixels must
    // match afterwards.
    CopyPublished(src.get(), dst.get());
    EXPECT_EQ(dst->GetRaw(), c.Raw);
    EXPECT_EQ(dst->GetIsPercent(), c.IsPercent);
    EXPECT_EQ(dst->GetUnit(), c.Unit);
    EXPECT_EQ(dst->GetPixels(), src->GetPixels());
  }

  auto a = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipKerning);
  a->Initialize(4, false, TSVGUnit::suPoints);
  a->SetAutomatic(false);
  auto a2 = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipKerning);
  CopyPublished(a.get(), a2.get());
  EXPECT_FALSE(a2->GetAutomatic());
  EXPECT_EQ(a2->GetRaw(), 4.0f);
  EXPECT_EQ(a2->GetUnit(), TSVGUnit::suPoints);

  auto b = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  // The shift is set before Initialize, so Initialize must leave the shift alone for the copy to
  // show bsPercentage.
  b->SetShift(TSVGBaselineShift::bsPercentage);
  b->Initialize(0.2f, true, TSVGUnit::suPercent);
  auto b2 = System::NewOwned<TSVGBaselineShiftLength>(TSVGStyleProperty::ipBaselineShift);
  CopyPublished(b.get(), b2.get());
  EXPECT_EQ(b2->GetShift(), TSVGBaselineShift::bsPercentage);
  EXPECT_EQ(b2->GetRaw(), 0.2f);
  EXPECT_TRUE(b2->GetIsPercent());
}
