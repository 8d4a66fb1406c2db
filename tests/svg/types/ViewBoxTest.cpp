/*
 * Tests TSVGViewBox, TSVGPreserveAspectRatio, ParseAspectRatio, the published properties of these
 * classes and their binary streaming. A view box holds four TSVGLength objects: X, Y, Width and
 * Height. It has a Specified flag and one OnChange notification. The fixtures count notifications,
 * so each test states how many changes an operation fires. Any change of a length, once notified,
 * makes the box Specified, while Clear and an Assign from an unspecified source make it
 * unspecified. BeginUpdate and EndUpdate nest, and only the outermost EndUpdate fires the single
 * batched change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "svg/types/KxSVGTypes.h"
#include "tests/support/PublishedProperties.h"
#include "tests/support/RootStreaming.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::CopyPublished;
using KxTest::IsStored;
using KxTest::PublishedNames;
using KxTest::StreamInto;
using System::String;
using System::TObjectPtr;
using System::TRectF;

namespace {

// A view box whose changes are counted.
class TViewBoxTest : public testing::Test {
protected:
  // SetUp runs before every test, so each one starts from a fresh box and a zero count.
  void SetUp() override {
    Box.reset(System::New<TSVGViewBox>());
    Box->SetOnChange([this](System::TObject* sender) {
      // The sender is always the box itself, even when the change started in one of its lengths.
      EXPECT_EQ(sender, Box.get());
      ++Changes;
    });
  }
  TObjectPtr<TSVGViewBox> Box;
  int Changes = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// TSVGViewBox

TEST_F(TViewBoxTest, ANewViewBoxIsEmptyAndNotSpecified) {
  EXPECT_FALSE(Box->GetSpecified());
  EXPECT_EQ(Box->GetRect(), TRectF());
  EXPECT_EQ(Box->ToString(u"0.###", 0, 100), u"0 0 0 0");
  EXPECT_EQ(Changes, 0);
}

TEST(SVGViewBoxTest, CreatedFromARectangle) {
  // The four floats are left, top, right and bottom, so width = 110 − 10 = 100 and height = 70 −
  // 20 = 50. The rectangle overload gives the same box.
  auto a = System::NewOwned<TSVGViewBox>(10.0f, 20.0f, 110.0f, 70.0f);
  auto b = System::NewOwned<TSVGViewBox>(TRectF(10, 20, 110, 70));
  for (TSVGViewBox* box : {a.get(), b.get()}) {
    EXPECT_EQ(box->GetX()->GetValue(), 10.0f);
    EXPECT_EQ(box->GetY()->GetValue(), 20.0f);
    EXPECT_EQ(box->GetWidth()->GetValue(), 100.0f);
    EXPECT_EQ(box->GetHeight()->GetValue(), 50.0f);
    EXPECT_EQ(box->GetRect(), TRectF(10, 20, 110, 70));
    EXPECT_TRUE(box->GetSpecified());
  }
  // The class reference makes an empty one.
  TSVGViewBoxClass cls = TSVGViewBox::StaticClass();
  // Creating through the class reference with no arguments gives an empty box that is not
  // Specified.
  TObjectPtr<TSVGViewBox> c(cls->Create());
  EXPECT_FALSE(c->GetSpecified());
}

TEST_F(TViewBoxTest, SettingTheRectangleFiresOneChange) {
  // Four lengths change, but only one notification comes out.
  Box->SetRect(TRectF(10, 20, 110, 70));
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Box->GetSpecified());
  EXPECT_EQ(Box->GetLeft(), 10.0f);
  EXPECT_EQ(Box->GetTop(), 20.0f);
  EXPECT_EQ(Box->GetRight(), 110.0f);
  EXPECT_EQ(Box->GetBottom(), 70.0f);
  // A reversed rectangle keeps its signed size.
  Box->SetRect(TRectF(10, 20, 0, 0));
  EXPECT_EQ(Box->GetWidth()->GetValue(), -10.0f);
  EXPECT_EQ(Box->GetHeight()->GetValue(), -20.0f);
}

TEST_F(TViewBoxTest, RightAndBottomSetTheAbsoluteSize) {
  Box->SetLeft(10);
  Box->SetTop(30);
  EXPECT_EQ(Changes, 2);
  // SetRight stores the absolute distance from the left edge: |5 − 10| = 5 and |25 − 10| = 15.
  // SetBottom(0) with a top of 30 gives a height of 30.
  Box->SetRight(5);
  EXPECT_EQ(Box->GetWidth()->GetValue(), 5.0f);
  Box->SetRight(25);
  EXPECT_EQ(Box->GetWidth()->GetValue(), 15.0f);
  Box->SetBottom(0);
  EXPECT_EQ(Box->GetHeight()->GetValue(), 30.0f);
  EXPECT_EQ(Changes, 5);
  // The same size again is no change.
  Box->SetRight(25);
  EXPECT_EQ(Changes, 5);
}

TEST_F(TViewBoxTest, ClearLeavesItUnspecifiedWithOneChange) {
  Box->SetRect(TRectF(1, 2, 3, 4));
  Changes = 0;
  // Clear resets all four lengths and Specified together with one notification.
  Box->Clear();
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Box->GetSpecified());
  EXPECT_EQ(Box->GetRect(), TRectF());
  // Any later change of a length specifies it again.
  Box->GetX()->SetRaw(1);
  EXPECT_TRUE(Box->GetSpecified());
  EXPECT_EQ(Changes, 2);
}

// Clear and Assign inside an update of the caller's: the change that closes
// that update keeps what they left, unless a length changed after them.
TEST_F(TViewBoxTest, ClearAndAssignInsideAnEnclosingUpdate) {
  // Clear and an Assign from an unspecified source mark the box as unspecified. Setting a length
  // afterwards overrides that mark, but setting a length before them does not.
  auto blank = System::NewOwned<TSVGViewBox>();
  auto specified = System::NewOwned<TSVGViewBox>(TRectF(0, 0, 5, 5));
  struct Case {
    const char* what;
    std::function<void()> inside;
    bool specifiedAfter;
  };
  const std::vector<Case> cases = {
      {"Clear alone", [&] { Box->Clear(); }, false},
      {"Clear, then a length",
       [&] {
         Box->Clear();
         Box->GetX()->SetRaw(1);
       },
       true},
      {"a length, then Clear",
       [&] {
         Box->GetX()->SetRaw(1);
         Box->Clear();
       },
       false},
      {"Assign of an unspecified box", [&] { Box->Assign(blank.get()); }, false},
      {"Assign of an unspecified box, then a length",
       [&] {
         Box->Assign(blank.get());
         Box->GetY()->SetRaw(2);
       },
       true},
      {"Clear, then Assign of a specified box",
       [&] {
         Box->Clear();
         Box->Assign(specified.get());
       },
       true},
      {"Assign of a specified box, then Clear",
       [&] {
         Box->Assign(specified.get());
         Box->Clear();
       },
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from a specified box and a zero count.
    Box->SetRect(TRectF(1, 2, 3, 4));
    Changes = 0;
    Box->BeginUpdate();
    c.inside();
    // While the update is open, nothing is notified, whatever the case does.
    EXPECT_EQ(Changes, 0) << c.what;
    Box->EndUpdate();
    EXPECT_EQ(Changes, 1) << c.what;
    EXPECT_EQ(Box->GetSpecified(), c.specifiedAfter) << c.what;
    // What Clear or Assign kept is spent by that change: the next one specifies.
    Box->GetWidth()->SetRaw(Box->GetWidth()->GetRaw() + 1);
    EXPECT_TRUE(Box->GetSpecified()) << c.what;
  }
}

TEST_F(TViewBoxTest, UpdatesBatchTheChanges) {
  Box->BeginUpdate();
  Box->BeginUpdate();
  Box->GetX()->SetRaw(1);
  Box->GetY()->SetRaw(2);
  Box->GetWidth()->SetRaw(3);
  Box->GetHeight()->SetRaw(4);
  // The inner EndUpdate only decrements the nesting, so nothing is notified yet.
  Box->EndUpdate();
  EXPECT_EQ(Changes, 0);
  EXPECT_FALSE(Box->GetSpecified());  // not until the closing notification
  Box->EndUpdate();
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Box->GetSpecified());
  // An EndUpdate without a BeginUpdate does nothing, and later updates still batch.
  Box->EndUpdate();
  EXPECT_EQ(Changes, 1);
  Box->BeginUpdate();
  Box->GetX()->SetRaw(5);
  EXPECT_EQ(Changes, 1);
  Box->EndUpdate();
  EXPECT_EQ(Changes, 2);
}

TEST_F(TViewBoxTest, AssignCopiesTheLengthsAndSpecified) {
  auto src = System::NewOwned<TSVGViewBox>(TRectF(0, 0, 100, 50));
  // The unit is copied along with the value.
  src->GetWidth()->SetUnit(TSVGUnit::suInches);
  Box->Assign(src.get());
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Box->GetSpecified());
  EXPECT_EQ(Box->GetWidth()->GetUnit(), TSVGUnit::suInches);
  EXPECT_FLOAT_EQ(Box->GetRect().Right, 100.0f);
  // Assign does not take the source's handlers.
  EXPECT_EQ(Changes, 1);
  // A later change to the source does not reach the target's handler.
  src->GetX()->SetRaw(9);
  EXPECT_EQ(Changes, 1);

  // An unspecified source leaves the view box unspecified, with one change.
  auto blank = System::NewOwned<TSVGViewBox>();
  Box->Assign(blank.get());
  EXPECT_EQ(Changes, 2);
  EXPECT_FALSE(Box->GetSpecified());
  EXPECT_EQ(Box->GetRect(), TRectF());

  auto length = System::NewOwned<TSVGLength>();
  try {
    // Assign accepts only view boxes. A single TSVGLength is refused with a message naming both
    // classes.
    Box->Assign(length.get());
    FAIL() << "no exception";
  } catch (const System::EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TSVGLength to a TSVGViewBox");
  }
}

TEST_F(TViewBoxTest, PercentagesMapThroughTheLengthsRanges) {
  // A raw 0.5 marked as a percentage, with the range handler giving 0..400, makes a width of 200.
  // The right edge is then 10 + 200 = 210.
  Box->GetWidth()->Initialize(0.5f, true, TSVGUnit::suPercent);
  Box->GetWidth()->SetOnRange([](TSVGLength*, float& min, float& max, bool&) { min = 0, max = 400; });
  Box->GetX()->SetRaw(10);
  EXPECT_EQ(Box->GetRight(), 210.0f);
  // The width is printed as its percentage, not as the 200 it resolves to.
  EXPECT_EQ(Box->ToString(u"0.###", 0, 100), u"10 0 50% 0");
}

TEST_F(TViewBoxTest, UnitFactorsHandlerIsSetOnAllFourLengths) {
  EXPECT_EQ(Box->GetUnitFactors(), SVGUnitFactors);
  int calls = 0;
  // The box passes its handler on to each length. Setting the font-size factor to 10 makes 2
  // font-size units resolve to 20 in every one of them.
  Box->SetOnUnitFactors([&](System::TObject*, TSVGUnitFactors& f) {
    ++calls;
    f[std::size_t(TSVGUnit::suFontSize)] = 10;
  });
  EXPECT_TRUE(bool(Box->GetOnUnitFactors()));
  for (TSVGLength* l : {Box->GetX(), Box->GetY(), Box->GetWidth(), Box->GetHeight()}) {
    l->Initialize(2, false, TSVGUnit::suFontSize);
    EXPECT_EQ(l->GetValue(), 20.0f);
  }
  EXPECT_EQ(Box->GetUnitFactors()[std::size_t(TSVGUnit::suFontSize)], 10.0f);
  // The handler runs at least once per length value read plus once for GetUnitFactors, so the test
  // only checks a lower bound.
  EXPECT_GE(calls, 5);
}

TEST_F(TViewBoxTest, ToStringJoinsTheFourLengths) {
  Box->SetRect(TRectF(0, 0, 100, 50));
  EXPECT_EQ(Box->ToString(u"0.###", 0, 100), u"0 0 100 50");
  // The format "0.#" keeps one decimal, so 1.23456 mm is written as "1.2mm".
  Box->GetX()->Initialize(1.23456f, false, TSVGUnit::suMillimeters);
  EXPECT_EQ(Box->ToString(u"0.#", 0, 100), u"1.2mm 0 100 50");
}

// ---------------------------------------------------------------------------
// TSVGPreserveAspectRatio

namespace {

class TAspectRatioTest : public testing::Test {
protected:
  void SetUp() override {
    // The constructor sets the defaults (xMidYMid, no defer, no slice), which are also the
    // starting values.
    Ratio.reset(System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false));
    Ratio->SetOnChange([this](System::TObject*) { ++Changes; });
  }
  TObjectPtr<TSVGPreserveAspectRatio> Ratio;
  int Changes = 0;
};

}  // namespace

TEST_F(TAspectRatioTest, ToStringWithAndWithoutCompact) {
  struct Case {
    TSVGAlign Align;
    bool Defer, Slice, Compact;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {TSVGAlign::saXMidYMid, false, false, false, u"xMidYMid meet"},
      {TSVGAlign::saXMidYMid, false, false, true, u"xMidYMid"},
      {TSVGAlign::saXMidYMid, true, true, false, u"defer xMidYMid slice"},
      {TSVGAlign::saXMidYMid, true, true, true, u"defer xMidYMid slice"},
      {TSVGAlign::saXMinYMax, true, false, true, u"defer xMinYMax"},
      {TSVGAlign::saNone, false, false, false, u"none meet"},
  };
  for (const Case& c : cases) {
    Ratio->SetAlign(c.Align);
    Ratio->SetDefer(c.Defer);
    Ratio->SetSlice(c.Slice);
    EXPECT_EQ(Ratio->ToString(c.Compact), c.Expected);
  }
}

TEST_F(TAspectRatioTest, SettersNotifyOnlyOnChange) {
  // Setting the values the ratio already holds fires nothing.
  Ratio->SetAlign(TSVGAlign::saXMidYMid);
  Ratio->SetDefer(false);
  Ratio->SetSlice(false);
  EXPECT_EQ(Changes, 0);
  Ratio->SetAlign(TSVGAlign::saXMaxYMax);
  Ratio->SetDefer(true);
  Ratio->SetSlice(true);
  EXPECT_EQ(Changes, 3);
  Ratio->Clear();
  EXPECT_EQ(Changes, 4);
  EXPECT_EQ(Ratio->GetAlign(), TSVGAlign::saXMidYMid);
  EXPECT_FALSE(Ratio->GetDefer());
  EXPECT_FALSE(Ratio->GetSlice());
  // Clear restores the defaults and notifies even when nothing changes.
  Ratio->Clear();  // Clear always notifies
  EXPECT_EQ(Changes, 5);
}

TEST_F(TAspectRatioTest, AssignCopiesValuesAndDefaults) {
  // The source's defaults are saNone, defer and slice. Its current alignment is then changed to
  // xMinYMin.
  auto src = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saNone, true, true);
  src->SetAlign(TSVGAlign::saXMinYMin);
  // Assign copies the current values and also the defaults, which is why Clear afterwards returns
  // to the source's saNone.
  Ratio->Assign(src.get());
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Ratio->GetAlign(), TSVGAlign::saXMinYMin);
  EXPECT_TRUE(Ratio->GetDefer());
  EXPECT_TRUE(Ratio->GetSlice());
  EXPECT_EQ(Ratio->GetDefaultAlign(), TSVGAlign::saNone);
  EXPECT_TRUE(Ratio->GetDefaultDefer());
  EXPECT_TRUE(Ratio->GetDefaultSlice());
  Ratio->Clear();
  EXPECT_EQ(Ratio->GetAlign(), TSVGAlign::saNone);

  auto box = System::NewOwned<TSVGViewBox>();
  // An Assign from a view box raises EConvertError without notifying, so the count stays at 2.
  EXPECT_THROW(Ratio->Assign(box.get()), System::EConvertError);
  EXPECT_EQ(Changes, 2);
}

TEST_F(TAspectRatioTest, ParseAspectRatio) {
  struct Case {
    const char16_t* Text;
    TSVGAlign Align;
    bool Defer, Slice;
  };
  const Case cases[] = {
      {u"defer xMinYMax slice", TSVGAlign::saXMinYMax, true, true},
      {u"xMidYMid  meet", TSVGAlign::saXMidYMid, false, false},
      {u"defer", TSVGAlign::saNone, false, false},
      {u"XMidYMid", TSVGAlign::saNone, false, false},  // case-sensitive
      {u"  xMaxYMin slice  ", TSVGAlign::saXMaxYMin, false, true},
      {u"xMinYMid Slice", TSVGAlign::saXMinYMid, false, false},
      {u"none", TSVGAlign::saNone, false, false},
      {u"defer xMinYMin", TSVGAlign::saXMinYMin, true, false},
      {u"defer xMinYMin meet", TSVGAlign::saXMinYMin, true, false},
      {u"Defer xMinYMin", TSVGAlign::saNone, false, false},
      {u"xMaxYMax slice trailing words", TSVGAlign::saXMaxYMax, false, true},
      {u"xMaxYMax\tslice", TSVGAlign::saNone, false, false},  // only spaces separate words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Text));
    // Every field is preset to the opposite of what the case expects, so each check proves that
    // the parser wrote that field.
    Ratio->SetAlign(TSVGAlign::saXMaxYMid);
    Ratio->SetDefer(!c.Defer);
    Ratio->SetSlice(!c.Slice);
    ParseAspectRatio(c.Text, Ratio.get());
    EXPECT_EQ(Ratio->GetAlign(), c.Align);
    EXPECT_EQ(Ratio->GetDefer(), c.Defer);
    EXPECT_EQ(Ratio->GetSlice(), c.Slice);
  }
}

TEST_F(TAspectRatioTest, ParsingNotifiesOnlyWhatChanges) {
  // Empty or blank text leaves the ratio untouched, so no change fires.
  ParseAspectRatio(u"", Ratio.get());
  ParseAspectRatio(u"   ", Ratio.get());
  EXPECT_EQ(Changes, 0);
  ParseAspectRatio(u"xMidYMid meet", Ratio.get());  // what it holds already
  EXPECT_EQ(Changes, 0);
  ParseAspectRatio(u"xMidYMid slice", Ratio.get());
  EXPECT_EQ(Changes, 1);
  // Alignment and defer both change while slice stays on, and each changed field fires its own
  // notification: 1 + 2 = 3.
  ParseAspectRatio(u"defer xMinYMin slice", Ratio.get());
  EXPECT_EQ(Changes, 3);
}

// ---------------------------------------------------------------------------
// Published properties

TEST(SVGViewBoxPublishedTest, ViewBoxRoundTrip) {
  // The published names come back in declared order. X is class-typed and holds a TSVGLength.
  EXPECT_EQ(PublishedNames(TSVGViewBox::StaticClass()), (std::vector<String>{u"X", u"Y", u"Width", u"Height"}));
  const System::TPropInfo* x = System::GetPropInfo(TSVGViewBox::StaticClass(), u"X");
  EXPECT_EQ(x->Kind, System::TTypeKind::tkClass);
  EXPECT_EQ(x->ClassType, TSVGLength::StaticClass());

  auto src = System::NewOwned<TSVGViewBox>(TRectF(-5, 2.5f, 95, 52.5f));
  src->GetHeight()->Initialize(0.5f, true, TSVGUnit::suPercent);
  auto dst = System::NewOwned<TSVGViewBox>();
  // The copy goes through the published properties, yet it keeps the percentage height and marks
  // the target as Specified.
  CopyPublished(src.get(), dst.get());
  EXPECT_EQ(dst->ToString(u"0.###", 0, 100), u"-5 2.5 100 50%");
  EXPECT_TRUE(dst->GetSpecified());

  // The class-typed setter assigns into the owned length.
  TSVGLength* before = dst->GetX();
  auto l = System::NewOwned<TSVGLength>(3.0f, false, TSVGUnit::suCentimeters);
  // The class-typed setter assigns into the box's own length rather than replacing the pointer, so
  // GetX returns the same object with the new unit.
  x->SetObj(dst.get(), l.get());
  EXPECT_EQ(dst->GetX(), before);
  EXPECT_EQ(dst->GetX()->GetUnit(), TSVGUnit::suCentimeters);
}

TEST(SVGViewBoxPublishedTest, AspectRatioStoredRulesAndRoundTrip) {
  EXPECT_EQ(PublishedNames(TSVGPreserveAspectRatio::StaticClass()),
            (std::vector<String>{u"Align", u"Defer", u"Slice"}));
  auto r = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, true);
  // A property that equals its default is not stored. Once it differs, it is.
  EXPECT_FALSE(IsStored(r.get(), u"Align"));
  EXPECT_FALSE(IsStored(r.get(), u"Defer"));
  EXPECT_FALSE(IsStored(r.get(), u"Slice"));
  r->SetAlign(TSVGAlign::saXMaxYMin);
  r->SetDefer(true);
  r->SetSlice(false);
  EXPECT_TRUE(IsStored(r.get(), u"Align"));
  EXPECT_TRUE(IsStored(r.get(), u"Defer"));
  EXPECT_TRUE(IsStored(r.get(), u"Slice"));

  auto dst = System::NewOwned<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, true);
  CopyPublished(r.get(), dst.get());
  EXPECT_EQ(dst->ToString(false), u"defer xMaxYMin meet");
  // The class reference passes the defaults.
  TSVGPreserveAspectRatioClass cls = TSVGPreserveAspectRatio::StaticClass();
  // The class reference's Create passes the defaults, which also become the current values, giving
  // "defer none".
  TObjectPtr<TSVGPreserveAspectRatio> made(cls->Create(TSVGAlign::saNone, true, false));
  EXPECT_EQ(made->ToString(true), u"defer none");
}

// ---------------------------------------------------------------------------
// Binary streaming of the published properties

TEST(SVGValueStreamTest, ViewBoxRoundTrip) {
  auto src = System::NewOwned<TSVGViewBox>(TRectF(-5, 2.5f, 95, 52.5f));
  src->GetX()->SetUnit(TSVGUnit::suMillimeters);
  src->GetHeight()->Initialize(0.5f, true, TSVGUnit::suPercent);
  auto dst = System::NewOwned<TSVGViewBox>();
  int changes = 0;
  dst->SetOnChange([&](System::TObject*) { ++changes; });
  // StreamInto writes the published properties of the source and reads them into the target. The
  // reading fires at least one change on the target.
  StreamInto(src.get(), dst.get());
  EXPECT_EQ(dst->ToString(u"0.###", 0, 100), src->ToString(u"0.###", 0, 100));
  EXPECT_EQ(dst->GetX()->GetUnit(), TSVGUnit::suMillimeters);
  EXPECT_FLOAT_EQ(dst->GetLeft(), -5.0f);
  EXPECT_TRUE(dst->GetHeight()->GetIsPercent());
  EXPECT_TRUE(dst->GetSpecified());
  EXPECT_GT(changes, 0);

  // An empty view box writes nothing of its lengths and reads back empty.
  auto empty = System::NewOwned<TSVGViewBox>();
  auto dst2 = System::NewOwned<TSVGViewBox>();
  // A stream from an empty box carries no lengths, so the target stays empty and unspecified.
  StreamInto(empty.get(), dst2.get());
  EXPECT_EQ(dst2->ToString(u"0.###", 0, 100), u"0 0 0 0");
  EXPECT_FALSE(dst2->GetSpecified());
}

TEST(SVGValueStreamTest, AutoLengthRoundTrip) {
  struct Case {
    bool Automatic;
    float Raw;
    TSVGUnit Unit;
    bool IsPercent;
  };
  const Case cases[] = {{true, 0, TSVGUnit::suNone, false},
                        {false, 2.5f, TSVGUnit::suFontSize, false},
                        {false, 0.1f, TSVGUnit::suPercent, true},
                        {true, -3, TSVGUnit::suPoints, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Raw);
    // Automatic, the raw value, the unit and IsPercent are all streamed, so each of them reads
    // back unchanged in every case.
    auto src = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipLetterSpacing);
    src->Initialize(c.Raw, false, c.Unit);
    src->SetIsPercent(c.IsPercent);
    src->SetAutomatic(c.Automatic);
    src->SetParentValue(true);  // never stored
    auto dst = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipLetterSpacing);
    StreamInto(src.get(), dst.get());
    EXPECT_EQ(dst->GetAutomatic(), c.Automatic);
    EXPECT_EQ(dst->GetRaw(), c.Raw);
    EXPECT_EQ(dst->GetUnit(), c.Unit);
    EXPECT_EQ(dst->GetIsPercent(), c.IsPercent);
    EXPECT_FALSE(dst->IsParentValue());
  }
  // A stream of one class reads into another only along its ancestry.
  auto a = System::NewOwned<TSVGStylePropertyAutoLength>(TSVGStyleProperty::ipKerning);
  auto box = System::NewOwned<TSVGViewBox>();
  // Reading a stream into an object whose class is not along the writer's ancestry raises
  // EReadError.
  EXPECT_THROW(StreamInto(a.get(), box.get()), System::EReadError);
}
