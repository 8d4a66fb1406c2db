/*
 * Tests of the FMX value classes: brushes and their gradients, stroke brushes, fonts, path data,
 * enum name lookup, the colour record and the font family list. Most tests attach a TChangeCounter
 * to an object's OnChanged event. They check that a setter fires one notification for a real
 * change and none when the value is already set, and that Assign copies everything in a single
 * notification. The Assign tests also check which fields pass between related classes, which are
 * kept and which sources are refused. The font family tests read the installed list and also build
 * lists from given names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/FMX.Platform.h"

namespace {

using namespace Fmx;
using System::TPointF;

// Counts the change notifications of an object.
struct TChangeCounter {
  // Only the lambda from Handler increments this; tests set it back to 0 when they want to count
  // one step on its own.
  int Count = 0;
  System::TNotifyEvent Handler() {
    // The lambda captures this, so the counter must stay at its address while the handler is
    // attached; a copy of the counter would not see the increments.
    return [this](System::TObject*) { ++Count; };
  }
};

TEST(FmxBrush, NewBrushTakesItsDefaults) {
  // The constructor's kind and colour become both the current values and the defaults, as the next
  // four checks show.
  auto brush = System::NewOwned<TBrush>(TBrushKind::Gradient, 0xFF123456);
  EXPECT_EQ(brush->GetKind(), TBrushKind::Gradient);
  EXPECT_EQ(brush->GetColor(), 0xFF123456u);
  EXPECT_EQ(brush->GetDefaultKind(), TBrushKind::Gradient);
  EXPECT_EQ(brush->GetDefaultColor(), 0xFF123456u);
  // A new gradient runs from black to white, top to bottom.
  ASSERT_EQ(brush->GetGradient()->GetPointCount(), 2);
  EXPECT_EQ(brush->GetGradient()->GetPoints()[0], (TGradientPoint{TAlphaColors::Black, 0}));
  EXPECT_EQ(brush->GetGradient()->GetPoints()[1], (TGradientPoint{TAlphaColors::White, 1}));
  // (0, 1) is the stop point of the top-to-bottom run described above.
  EXPECT_EQ(brush->GetGradient()->GetStopPosition(), TPointF(0, 1));
}

TEST(FmxBrush, EverySetterNotifiesOncePerRealChange) {
  auto brush = System::NewOwned<TBrush>(TBrushKind::Solid, TAlphaColors::Black);
  TChangeCounter changes;
  brush->SetOnChanged(changes.Handler());
  // The name goes to SCOPED_TRACE, so a failing expectation says which setter broke.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  // The cases run in order on the same brush, so each starts from what the one before left: the
  // stop at 0.5 joins the default two, SetPoints then replaces all of them with one blue stop, and
  // ClearPoints finally empties them.
  const TCase cases[] = {
      {"kind", [&] { brush->SetKind(TBrushKind::Gradient); }},
      {"colour", [&] { brush->SetColor(TAlphaColors::Red); }},
      {"gradient style", [&] { brush->GetGradient()->SetStyle(TGradientStyle::Radial); }},
      {"gradient stop added", [&] { brush->GetGradient()->AddPoint(TAlphaColors::Red, 0.5f); }},
      {"gradient stops set",
       [&] {
         brush->GetGradient()->SetPoints({{TAlphaColors::Blue, 0}});
       }},
      {"gradient start", [&] { brush->GetGradient()->SetStartPosition(TPointF(0.5f, 0)); }},
      {"gradient stop", [&] { brush->GetGradient()->SetStopPosition(TPointF(1, 1)); }},
      {"gradient cleared", [&] { brush->GetGradient()->ClearPoints(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Reset per case so that each case's count starts from zero.
    changes.Count = 0;
    c.Change();
    EXPECT_EQ(changes.Count, 1);
    c.Change();  // the same value again changes nothing
    // Adding the same stop again appends a second point at 0.5, which is a real change, so that
    // case alone expects 2; every other setter repeated with its own value leaves the count at 1,
    // including ClearPoints on a list that is already empty.
    EXPECT_EQ(changes.Count, c.Name == std::string("gradient stop added") ? 2 : 1);
  }
}

TEST(FmxBrush, AssignCopiesKindColourAndGradientOnceButNotTheDefaults) {
  auto source = System::NewOwned<TBrush>(TBrushKind::None, TAlphaColors::White);
  // Kind and colour are changed after construction so that the source's defaults (None, White)
  // differ from its current values, which lets the test tell which of the two Assign copies.
  source->SetKind(TBrushKind::Gradient);
  source->SetColor(0x80FF0000);
  source->GetGradient()->SetPoints({{TAlphaColors::Red, 0.25f}, {TAlphaColors::Blue, 0.75f}});
  source->GetGradient()->SetStyle(TGradientStyle::Radial);
  auto target = System::NewOwned<TBrush>(TBrushKind::Solid, TAlphaColors::Black);
  TChangeCounter changes;
  target->SetOnChanged(changes.Handler());
  target->Assign(source.get());
  // One notification for the whole Assign, although kind, colour, points and style all change.
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(target->GetKind(), TBrushKind::Gradient);
  EXPECT_EQ(target->GetColor(), 0x80FF0000u);
  EXPECT_EQ(target->GetGradient()->GetPoints(), source->GetGradient()->GetPoints());
  EXPECT_EQ(target->GetGradient()->GetStyle(), TGradientStyle::Radial);
  EXPECT_EQ(target->GetDefaultKind(), TBrushKind::Solid);
  EXPECT_EQ(target->GetDefaultColor(), TAlphaColors::Black);
  // The copy is the target's own.
  source->GetGradient()->ClearPoints();
  EXPECT_EQ(target->GetGradient()->GetPointCount(), 2);
  // Assigning a brush to itself fires no notification.
  target->Assign(target.get());
  EXPECT_EQ(changes.Count, 1);
  // SetGradient copies too, and counts as a change of the brush.
  target->SetGradient(source->GetGradient());
  EXPECT_EQ(target->GetGradient()->GetPointCount(), 0);
  EXPECT_EQ(changes.Count, 2);
}

TEST(FmxBrush, AssignFromAnotherKindOfObjectRaises) {
  auto brush = System::NewOwned<TBrush>(TBrushKind::Solid, TAlphaColors::Black);
  auto font = System::NewOwned<TFont>();
  // A font, a null source and the reverse direction are each refused with EConvertError rather
  // than ignored.
  EXPECT_THROW(brush->Assign(font.get()), System::EConvertError);
  EXPECT_THROW(brush->Assign(nullptr), System::EConvertError);
  EXPECT_THROW(font->Assign(brush.get()), System::EConvertError);
}

TEST(FmxGradient, InterpolatesBetweenSortedStopsAndHoldsTheEndColours) {
  auto gradient = System::NewOwned<TGradient>();
  // The stops are given out of order; once sorted they are transparent red at 0, opaque black at
  // 0.5 and white at 1.
  gradient->SetPoints({{0xFFFFFFFF, 1}, {0xFF000000, 0.5f}, {0x00FF0000, 0}});
  // Positions before the first stop hold its colour, and positions after the last stop hold the
  // last stop's colour.
  EXPECT_EQ(gradient->InterpolateColor(-1), 0x00FF0000u);
  EXPECT_EQ(gradient->InterpolateColor(0), 0x00FF0000u);
  // Halfway between 0x00FF0000 and 0xFF000000 each channel lies midway: alpha 0x00 to 0xFF gives
  // 0x80, red 0xFF to 0x00 gives 0x80, so 0x80800000.
  EXPECT_EQ(gradient->InterpolateColor(0.25f), 0x80800000u);
  // Between black at 0.5 and white at 1 alpha stays 0xFF and each colour channel is midway, 0x80.
  EXPECT_EQ(gradient->InterpolateColor(0.75f), 0xFF808080u);
  EXPECT_EQ(gradient->InterpolateColor(2), 0xFFFFFFFFu);
  gradient->ClearPoints();
  // With no stops there is nothing to interpolate, and the result is 0.
  EXPECT_EQ(gradient->InterpolateColor(0.5f), 0u);
}

TEST(FmxStrokeBrush, DefaultsAndDashStyles) {
  auto stroke = System::NewOwned<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black);
  EXPECT_EQ(stroke->GetThickness(), 1);
  EXPECT_EQ(stroke->GetCap(), TStrokeCap::Flat);
  EXPECT_EQ(stroke->GetJoin(), TStrokeJoin::Miter);
  EXPECT_EQ(stroke->GetDash(), TStrokeDash::Solid);
  EXPECT_EQ(stroke->GetMiterLimit(), 4);
  EXPECT_TRUE(stroke->GetDashArray().empty());
  // Each standard style brings a fixed pattern of dash and gap lengths; Solid comes last to check
  // that switching back empties the array.
  const std::pair<TStrokeDash, TDashArray> styles[] = {
      {TStrokeDash::Dash, {3, 1}},
      {TStrokeDash::Dot, {1, 1}},
      {TStrokeDash::DashDot, {3, 1, 1, 1}},
      {TStrokeDash::DashDotDot, {3, 1, 1, 1, 1, 1}},
      {TStrokeDash::Solid, {}},
  };
  for (const auto& [dash, array] : styles) {
    stroke->SetDash(dash);
    // The message names the style through EnumName, so a failure shows which entry differed.
    EXPECT_EQ(stroke->GetDashArray(), array) << std::string(System::StringToUTF8(System::EnumName(dash)));
  }
}

TEST(FmxStrokeBrush, CustomDashesAndTheirNotifications) {
  auto stroke = System::NewOwned<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black);
  TChangeCounter changes;
  stroke->SetOnChanged(changes.Handler());
  // Setting a custom array and offset together switches the style to Custom and fires one
  // notification.
  stroke->SetCustomDash({2, 0.5f}, 1.5f);
  EXPECT_EQ(stroke->GetDash(), TStrokeDash::Custom);
  EXPECT_EQ(stroke->GetDashArray(), (TDashArray{2, 0.5f}));
  EXPECT_EQ(stroke->GetDashOffset(), 1.5f);
  EXPECT_EQ(changes.Count, 1);
  stroke->SetCustomDash({2, 0.5f}, 1.5f);
  EXPECT_EQ(changes.Count, 1);
  // Custom keeps the array that is set; a standard style replaces it.
  stroke->SetDash(TStrokeDash::Custom);
  EXPECT_EQ(stroke->GetDashArray(), (TDashArray{2, 0.5f}));
  stroke->SetDash(TStrokeDash::Dot);
  // A standard style also resets the offset given to SetCustomDash to 0.
  EXPECT_EQ(stroke->GetDashOffset(), 0);
  EXPECT_EQ(changes.Count, 2);
  // An empty custom array falls back to Solid with an empty array, as one change.
  stroke->SetCustomDash({}, 3);
  EXPECT_EQ(stroke->GetDash(), TStrokeDash::Solid);
  EXPECT_TRUE(stroke->GetDashArray().empty());
  EXPECT_EQ(changes.Count, 3);
  stroke->SetThickness(2.5f);
  stroke->SetCap(TStrokeCap::Round);
  stroke->SetJoin(TStrokeJoin::Bevel);
  stroke->SetMiterLimit(10);
  stroke->SetThickness(2.5f);
  // Four real changes (thickness, cap, join, miter limit) take the count from 3 to 7; the repeated
  // thickness of 2.5 adds none.
  EXPECT_EQ(changes.Count, 7);
}

TEST(FmxStrokeBrush, AssignCopiesTheStrokeOnlyFromAStrokeBrush) {
  auto source = System::NewOwned<TStrokeBrush>(TBrushKind::Solid, TAlphaColors::Black);
  source->SetThickness(3);
  source->SetCap(TStrokeCap::Round);
  source->SetJoin(TStrokeJoin::Round);
  source->SetMiterLimit(7);
  source->SetCustomDash({1, 2}, 0.5f);
  source->SetColor(TAlphaColors::Lime);
  source->SetKind(TBrushKind::Gradient);

  // The target starts with other values than the source in every checked field, so each check
  // below proves a copy.
  auto target = System::NewOwned<TStrokeBrush>(TBrushKind::None, TAlphaColors::White);
  TChangeCounter changes;
  target->SetOnChanged(changes.Handler());
  target->Assign(source.get());
  // All stroke fields, kind and colour arrive in a single notification.
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(target->GetThickness(), 3);
  EXPECT_EQ(target->GetCap(), TStrokeCap::Round);
  EXPECT_EQ(target->GetJoin(), TStrokeJoin::Round);
  EXPECT_EQ(target->GetMiterLimit(), 7);
  EXPECT_EQ(target->GetDash(), TStrokeDash::Custom);
  EXPECT_EQ(target->GetDashArray(), (TDashArray{1, 2}));
  EXPECT_EQ(target->GetDashOffset(), 0.5f);
  EXPECT_EQ(target->GetColor(), TAlphaColors::Lime);
  EXPECT_EQ(target->GetKind(), TBrushKind::Gradient);
  // The defaults stay the target's own.
  EXPECT_EQ(target->GetDefaultKind(), TBrushKind::None);

  // A plain brush gives only kind, colour and gradient.
  auto plain = System::NewOwned<TBrush>(TBrushKind::Solid, TAlphaColors::Blue);
  // From a plain TBrush only kind, colour and gradient are copied; the thickness of 3 stays.
  target->Assign(plain.get());
  EXPECT_EQ(target->GetColor(), TAlphaColors::Blue);
  EXPECT_EQ(target->GetKind(), TBrushKind::Solid);
  EXPECT_EQ(target->GetThickness(), 3);
  // And a plain brush takes only that from a stroke brush.
  plain->Assign(source.get());
  EXPECT_EQ(plain->GetColor(), TAlphaColors::Lime);
  EXPECT_EQ(plain->GetKind(), TBrushKind::Gradient);
}

TEST(FmxFont, DefaultsSettersAndAssign) {
  auto font = System::NewOwned<TFont>();
  EXPECT_EQ(font->GetFamily(), u"DejaVu Sans");
  EXPECT_EQ(font->GetDefaultFamily(), u"DejaVu Sans");
  EXPECT_EQ(font->GetSize(), 12);
  EXPECT_TRUE(font->GetStyle().Empty());
  TChangeCounter changes;
  font->SetOnChanged(changes.Handler());
  font->SetFamily(u"DejaVu Serif");
  font->SetSize(20);
  font->SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
  font->SetFamily(u"DejaVu Serif");
  font->SetSize(20);
  font->SetStyle({TFontStyle::fsUnderline, TFontStyle::fsBold});
  // Three real changes; the repeats, including the same styles in the other order, are equal
  // values and fire nothing.
  EXPECT_EQ(changes.Count, 3);

  auto copy = System::NewOwned<TFont>();
  TChangeCounter copyChanges;
  copy->SetOnChanged(copyChanges.Handler());
  // The copy of family, size and style arrives in one notification.
  copy->Assign(font.get());
  EXPECT_EQ(copyChanges.Count, 1);
  EXPECT_EQ(copy->GetFamily(), u"DejaVu Serif");
  EXPECT_EQ(copy->GetSize(), 20);
  EXPECT_EQ(copy->GetStyle(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
}

TEST(FmxEnums, PublishedEnumerationsKnowTheirIdentifiers) {
  EXPECT_EQ(System::EnumName(TBrushKind::Resource), u"Resource");
  EXPECT_EQ(System::EnumName(TStrokeCap::Round), u"Round");
  EXPECT_EQ(System::EnumName(TStrokeJoin::Bevel), u"Bevel");
  EXPECT_EQ(System::EnumName(TFontStyle::fsStrikeOut), u"fsStrikeOut");
  EXPECT_EQ(System::EnumValue<TStrokeDash>(u"DashDotDot"), TStrokeDash::DashDotDot);
  // A name that is not an identifier of the enum gives nullopt rather than a value.
  EXPECT_EQ(System::EnumValue<TBrushKind>(u"Hatch"), std::nullopt);
  // Six identifiers: the five standard styles tested above and Custom.
  EXPECT_EQ(System::EnumInfoOf<TStrokeDash>().Count(), 6);
  EXPECT_EQ(int(TTextAlign::Trailing), 2);
}

TEST(FmxAlphaColor, RecordViewOfTheBytes) {
  TAlphaColorRec rec(0x80112233);
  EXPECT_EQ(rec.A, 0x80);
  EXPECT_EQ(rec.R, 0x11);
  EXPECT_EQ(rec.G, 0x22);
  EXPECT_EQ(rec.B, 0x33);
  // Writing a field changes the converted value: setting A to 0xFF turns 0x80112233 into
  // 0xFF112233.
  rec.A = 0xFF;
  EXPECT_EQ(TAlphaColor(rec), 0xFF112233u);
}

TEST(FmxPathData, FiguresCurvesAndBounds) {
  auto path = System::NewOwned<TPathData>();
  TChangeCounter changes;
  path->SetOnChanged(changes.Handler());
  EXPECT_TRUE(path->IsEmpty());
  EXPECT_TRUE(path->GetBounds().IsEmpty());
  // With no figure open, ClosePath stores nothing and fires no notification.
  path->ClosePath();  // nothing to close
  EXPECT_EQ(changes.Count, 0);
  // A line with no figure opens one at the origin.
  path->LineTo(TPointF(10, 0));
  // Two entries: the implied MoveTo at (0, 0) and the LineTo itself.
  ASSERT_EQ(path->GetCount(), 2);
  EXPECT_EQ(path->GetPoint(0).Kind, TPathPointKind::MoveTo);
  EXPECT_EQ(path->GetPoint(0).Point, TPointF(0, 0));
  // The curve adds three entries, bringing the count to 5, and ClosePath adds one more, for 6.
  path->CurveTo(TPointF(10, 10), TPointF(-5, 20), TPointF(0, 10));
  path->ClosePath();
  ASSERT_EQ(path->GetCount(), 6);
  EXPECT_EQ(path->GetPoint(4).Kind, TPathPointKind::CurveTo);
  EXPECT_EQ(path->GetPoint(5).Kind, TPathPointKind::Close);
  // The close entry carries the start point of its figure, (0, 0).
  EXPECT_EQ(path->GetPoint(5).Point, TPointF(0, 0));
  // The bounds cover every stored point, including the control point (-5, 20): x from -5 to 10, y
  // from 0 to 20.
  EXPECT_EQ(path->GetBounds(), System::TRectF(-5, 0, 10, 20));
  // Three notifications, one each for LineTo (although it stored two entries), CurveTo and
  // ClosePath.
  EXPECT_EQ(changes.Count, 3);
  // After a close, the next figure starts where the closed one started.
  path->MoveTo(TPointF(3, 4));
  path->ClosePath();
  path->LineTo(TPointF(5, 5));
  EXPECT_EQ(path->GetPoint(8).Kind, TPathPointKind::MoveTo);
  EXPECT_EQ(path->GetPoint(8).Point, TPointF(3, 4));
  // An index past the end throws rather than returning a default point.
  EXPECT_THROW(path->GetPoint(100), std::out_of_range);

  auto copy = System::NewOwned<TPathData>();
  copy->Assign(path.get());
  EXPECT_EQ(copy->GetCount(), path->GetCount());
  path->Clear();
  EXPECT_TRUE(path->IsEmpty());
  // The copy keeps its ten entries after the source is cleared.
  EXPECT_EQ(copy->GetCount(), 10);
}

TEST(FmxFontFamilyList, FindsAnInstalledFamilyWithoutRegardToCase) {
  const TFontFamilyList& list = FontFamilyList();
  // Each call returns the same list object.
  EXPECT_EQ(&FontFamilyList(), &list);
  ASSERT_GT(list.Count(), 0);
  const int32_t index = list.IndexOf(u"DejaVu Sans");
  ASSERT_GE(index, 0);
  EXPECT_EQ(list.Family(index), u"DejaVu Sans");
  // Matching ignores case but needs the whole name; a prefix or an empty string finds nothing.
  EXPECT_EQ(list.IndexOf(u"dejavu SANS"), index);
  EXPECT_EQ(list.IndexOf(u"No Such Family Anywhere"), -1);
  EXPECT_EQ(list.IndexOf(u"DejaVu"), -1);
  EXPECT_EQ(list.IndexOf(u""), -1);
}

TEST(FmxFontFamilyList, SortsAndMergesNamesThatDifferOnlyInCase) {
  // Names equal but for case merge into the first one given ("alpha" before "ALPHA", "Beta" before
  // "beta"), and the list is sorted without regard to case.
  TFontFamilyList list({u"Zeta", u"alpha", u"Beta", u"ALPHA", u"beta"});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Family(0), u"alpha");
  EXPECT_EQ(list.Family(1), u"Beta");
  EXPECT_EQ(list.Family(2), u"Zeta");
  EXPECT_EQ(list.IndexOf(u"zeta"), 2);
  EXPECT_EQ(list.IndexOf(u"Gamma"), -1);
  // An empty list finds nothing.
  EXPECT_EQ(TFontFamilyList({}).IndexOf(u"Zeta"), -1);
}

}  // namespace
