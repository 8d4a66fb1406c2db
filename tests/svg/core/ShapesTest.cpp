/*
 * Checks the SVG shape elements (circle, ellipse, line, rect, polyline, polygon and path): which
 * class each tag creates, how each turns its geometry attributes into an outline and bounds, and
 * how it reads, writes, copies and clears that geometry. Each test makes its own document with
 * NewDocument, then either reads one element through ReadOne or creates shapes with New. It then
 * compares results from GetShape, GetBoundsRect and the saved text. Hit tests and outline bounds
 * go through a TKxPathData copy of the outline, because the VCL path cannot answer them alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::ParseXml;
using System::New;
using System::String;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

namespace {

// Per build: the graphics path's point count.
template <class P>
int PointCount(P* Path) {
  // The requires-expression picks GetCount when the build's path type has it and Count otherwise;
  // the discarded branch is not instantiated, so the helper compiles in either build.
  if constexpr (requires { Path->GetCount(); })
    return Path->GetCount();
  else
    return Path->Count();
}
// The outline as path data (the VCL path answers geometric queries only on
// a canvas).
TObjectPtr<TKxPathData> Data(TSVGPath* Path) {
  // Each call copies the shape's current outline into a fresh path data object, so Inside and
  // Bounds always see the outline as it is at that moment.
  TObjectPtr<TKxPathData> data(New<TKxPathData>());
  data->Assign(Path);
  return data;
}
bool Inside(TSVGPath* Path, const TPointF& Pt) { return Data(Path)->PointInPath(Pt); }
TRectF Bounds(TSVGPath* Path) { return Data(Path)->GetBounds(); }

// Each edge is compared on its own; the default tolerance suits exact geometry, and callers pass
// 0.5 where the outline may approximate a curve.
void ExpectRect(const TRectF& Actual, const TRectF& Expected, float Tolerance = 1e-3f) {
  EXPECT_NEAR(Actual.Left, Expected.Left, Tolerance);
  EXPECT_NEAR(Actual.Top, Expected.Top, Tolerance);
  EXPECT_NEAR(Actual.Right, Expected.Right, Tolerance);
  EXPECT_NEAR(Actual.Bottom, Expected.Bottom, Tolerance);
}

// The only child of a document read from Text (an svg element around it).
TSVGGraphicElement* ReadOne(TSVGDocument* Doc, const char16_t* Text) {
  auto xml = ParseXml(Text);
  Doc->LoadFromXML(xml.Node);
  // EXPECT rather than ASSERT lets the test go on; a wrong count, or a child that is not a graphic
  // element, yields nullptr, which every caller stops on with ASSERT_NE.
  EXPECT_EQ(Doc->Count(), 1);
  return Doc->Count() == 1 ? dynamic_cast<TSVGGraphicElement*>(Doc->GetItem(0)) : nullptr;
}

// The text goes to UTF-8 so that Has can search it with plain char literals.
std::string Saved(TSVGElement* Element) { return System::StringToUTF8(Element->ToString()); }

bool Has(const std::string& Text, const char* Part) { return Text.find(Part) != std::string::npos; }

}  // namespace

// Each case checks three things: the element-type table maps the type to the class, reading the
// tag creates that class, and an element without geometry builds an empty outline (two points for
// the line).
TEST(SVGShapesTest, EveryShapeAndThePathAreRegisteredUnderTheirElementNames) {
  using T = TSVGElementType;
  const struct {
    const char16_t* Svg;
    T Type;
    System::TClass Class;
    int Points;
  } cases[] = {
      {u"<svg><circle/></svg>", T::etCircle, TSVGCircle::StaticClass(), 0},
      {u"<svg><ellipse/></svg>", T::etEllipse, TSVGEllipse::StaticClass(), 0},
      // A line of length 0 keeps its segment, for caps to draw.
      {u"<svg><line/></svg>", T::etLine, TSVGLine::StaticClass(), 2},
      {u"<svg><rect/></svg>", T::etRectangle, TSVGRectangle::StaticClass(), 0},
      {u"<svg><polyline/></svg>", T::etPolyline, TSVGPolyline::StaticClass(), 0},
      {u"<svg><polygon/></svg>", T::etPolygon, TSVGPolygon::StaticClass(), 0},
      {u"<svg><path/></svg>", T::etPath, TSVGPathElement::StaticClass(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Svg));
    // SVGClasses is indexed by the enumerator's numeric value.
    EXPECT_EQ(SVGClasses()[std::size_t(c.Type)], c.Class);
    auto doc = NewDocument();
    TSVGGraphicElement* e = ReadOne(doc.get(), c.Svg);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ClassType(), c.Class);
    EXPECT_EQ(e->GetSVGType(), c.Type);
    // Without geometry the outline is empty (but for the line).
    EXPECT_EQ(PointCount(e->GetShape()), c.Points);
  }
}

// GetBoundsRect must match exactly, while the outline's own bounds get 0.5 of slack; In and Out
// test the filled area, not just the box.
TEST(SVGShapesTest, BoundsAndOutlinesFollowTheGeometryAttributes) {
  const struct {
    const char16_t* Svg;
    TRectF Bounds;
    TPointF In, Out;
  } cases[] = {
      {u"<svg><circle cx='50' cy='40' r='10'/></svg>", {40, 30, 60, 50}, {50, 40}, {41, 31}},
      {u"<svg><ellipse cx='50' cy='40' rx='20' ry='5'/></svg>", {30, 35, 70, 45}, {65, 40}, {50, 46}},
      {u"<svg><polygon points='0,0 10,0 10,10'/></svg>", {0, 0, 10, 10}, {8, 2}, {2, 8}},
      {u"<svg><path d='M10 10 h20 v20 h-20 z'/></svg>", {10, 10, 30, 30}, {20, 20}, {31, 20}},
      // A cubic bulging beyond its end points: its extreme counts.
      {u"<svg><path d='M0 0 C0 40 40 40 40 0 Z'/></svg>", {0, 0, 40, 30}, {20, 20}, {20, 31}},
  };
  // Circle: centre (50,40) with radius 10 gives 40..60 by 30..50; (41,31) is inside that box but
  // about 12.7 from the centre, so it is outside the outline. Cubic: y(t) = 120·t·(1−t) peaks at
  // 30 when t = 0.5, so the bounds stop at 30 although the control points reach 40.
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Svg));
    auto doc = NewDocument();
    TSVGGraphicElement* e = ReadOne(doc.get(), c.Svg);
    ASSERT_NE(e, nullptr);
    ExpectRect(e->GetBoundsRect(), c.Bounds);
    TSVGPath* shape = e->GetShape();
    ExpectRect(Bounds(shape), c.Bounds, 0.5f);
    EXPECT_TRUE(Inside(shape, c.In));
    EXPECT_FALSE(Inside(shape, c.Out));
  }
}

// A zero or negative radius, a zero ry, and empty path or point data each build no outline at all.
TEST(SVGShapesTest, DegenerateShapesHaveNoOutline) {
  const char16_t* cases[] = {
      u"<svg><circle cx='5' cy='5' r='0'/></svg>",
      u"<svg><circle cx='5' cy='5' r='-4'/></svg>",
      u"<svg><ellipse cx='5' cy='5' rx='3' ry='0'/></svg>",
      u"<svg><path d=''/></svg>",
      u"<svg><polyline points=''/></svg>",
  };
  for (const char16_t* svg : cases) {
    SCOPED_TRACE(System::StringToUTF8(svg));
    auto doc = NewDocument();
    TSVGGraphicElement* e = ReadOne(doc.get(), svg);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(PointCount(e->GetShape()), 0);
  }
  auto doc = NewDocument();
  TObjectPtr<TSVGRectangle> rect(New<TSVGRectangle>(doc.get()));
  // A width of 0 (left equals right) makes the rectangle degenerate even with a height of 10.
  rect->SetBoundsRect({0, 0, 0, 10});
  EXPECT_EQ(PointCount(rect->GetShape()), 0);
}

TEST(SVGShapesTest, TheOutlineFollowsEveryChangeOfTheGeometry) {
  auto doc = NewDocument();
  TObjectPtr<TSVGCircle> circle(New<TSVGCircle>(doc.get()));
  EXPECT_EQ(PointCount(circle->GetShape()), 0);
  // The outline is rebuilt after every setter, so each check below reflects only the changes made
  // before it.
  circle->SetX(20);
  circle->SetY(20);
  // On a circle the width is the radius: centre (20,20) with radius 5 gives bounds 15..25.
  circle->SetWidth(5);
  EXPECT_EQ(circle->GetHeight(), 5);  // one radius
  ExpectRect(Bounds(circle->GetShape()), {15, 15, 25, 25}, 0.5f);
  // Changing the radius length object directly also reaches the outline: radius 10 gives 10..30.
  circle->GetRadius()->SetPixels(10);
  ExpectRect(Bounds(circle->GetShape()), {10, 10, 30, 30}, 0.5f);

  TObjectPtr<TSVGPolygon> polygon(New<TSVGPolygon>(doc.get()));
  polygon->SetPolygon(u"0,0 10,0 10,10");
  EXPECT_TRUE(Inside(polygon->GetShape(), {8, 2}));
  // (2,15) lies outside the triangle but inside the new 20 by 20 square, so the hit proves that
  // the points were replaced.
  polygon->SetPoints({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  EXPECT_TRUE(Inside(polygon->GetShape(), {2, 15}));

  TObjectPtr<TSVGPathElement> path(New<TSVGPathElement>(doc.get()));
  path->GetData()->SetPathString(u"M0 0 H10 V10 Z");
  EXPECT_TRUE(Inside(path->GetShape(), {8, 2}));
  path->GetData()->Clear();
  EXPECT_EQ(PointCount(path->GetShape()), 0);
}

TEST(SVGShapesTest, ALineKeepsItsEndPointsAndAOneUnitBoundsOnAFlatSide) {
  auto doc = NewDocument();
  auto* line = dynamic_cast<TSVGLine*>(ReadOne(doc.get(), u"<svg><line x1='0' y1='5' x2='10' y2='5'/></svg>"));
  ASSERT_NE(line, nullptr);
  // A horizontal line has a height of 0 but reports bounds one unit tall, 5..6.
  ExpectRect(line->GetBoundsRect(), {0, 5, 10, 6});
  EXPECT_EQ(line->GetWidth(), 10);
  EXPECT_EQ(line->GetHeight(), 0);
  EXPECT_EQ(PointCount(line->GetShape()), 2);
  // Width and height move the end point; a negative width is kept.
  line->SetWidth(-4);
  // The end point moves to start.X + width = 0 + (−4); GetWidth reports the size, 4.
  EXPECT_EQ(line->GetEndPoint().X, -4);
  EXPECT_EQ(line->GetWidth(), 4);
  ExpectRect(line->GetBoundsRect(), {-4, 5, 0, 6});  // normalised
  // A zero-length line keeps its segment, for the caps to draw.
  line->SetWidth(0);
  EXPECT_EQ(PointCount(line->GetShape()), 2);
}

// Each rectangle starts at 100 by 40 with radii 2 and 3, so the cases show what loading changes.
// rx=30: ry copies 30 and is cut to 40/2 = 20. rx=70: rx is cut to 100/2 = 50. A negative or
// unreadable rx becomes 0, and ry follows it unless ry is given.
TEST(SVGShapesTest, RectangleRadiiCopyEachOtherAndStayWithinHalfTheSides) {
  const struct {
    const char16_t* Svg;
    float RX, RY;
  } cases[] = {
      {u"<rect rx='30'/>", 30, 20},  // ry copies rx, then is limited to 40 / 2
      {u"<rect ry='8'/>", 8, 8},          {u"<rect rx='70' ry='5'/>", 50, 5},
      {u"<rect rx='-3'/>", 0, 0},         {u"<rect rx='-3' ry='4'/>", 0, 4},
      {u"<rect rx='abc' ry='4'/>", 0, 4}, {u"<rect/>", 2, 3},  // neither given: the radii stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Svg));
    auto doc = NewDocument();
    TObjectPtr<TSVGRectangle> rect(New<TSVGRectangle>(doc.get()));
    rect->SetWidth(100);
    rect->SetHeight(40);
    rect->GetRX()->SetPixels(2);
    rect->GetRY()->SetPixels(3);
    auto xml = ParseXml(c.Svg);
    rect->LoadFromXML(xml.Node);
    EXPECT_NEAR(rect->GetRX()->GetValue(), c.RX, 1e-4);
    EXPECT_NEAR(rect->GetRY()->GetValue(), c.RY, 1e-4);
  }
}

TEST(SVGShapesTest, RoundedCornersCutTheRectangle) {
  auto doc = NewDocument();
  TObjectPtr<TSVGRectangle> rect(New<TSVGRectangle>(doc.get()));
  // A 40 by 40 square with square corners contains (1,1).
  rect->SetBoundsRect({0, 0, 40, 40});
  EXPECT_TRUE(Inside(rect->GetShape(), {1, 1}));
  TObjectPtr<TSVGLength> r(New<TSVGLength>());
  r->SetPixels(10);
  rect->SetRX(r.get());
  rect->SetRY(r.get());
  // With radius 10 the corner at (1,1) is cut away, while (20,1), the middle of the top edge,
  // stays inside.
  EXPECT_FALSE(Inside(rect->GetShape(), {1, 1}));
  EXPECT_TRUE(Inside(rect->GetShape(), {20, 1}));
  // Negative radii give square corners; too large ones half the side.
  r->SetPixels(-3);
  rect->SetRX(r.get());
  EXPECT_EQ(rect->GetRX()->GetValue(), 0);
  r->SetPixels(90);
  rect->SetRY(r.get());
  EXPECT_EQ(rect->GetRY()->GetValue(), 20);
  // The caller's length stays the caller's.
  EXPECT_NE(rect->GetRY(), r.get());
}

TEST(SVGShapesTest, PathLengthIsTheAuthorsOrTheMeasuredOne) {
  auto doc = NewDocument();
  auto* given =
      dynamic_cast<TSVGPathElement*>(ReadOne(doc.get(), u"<svg><path d='M0 0 L10 0' pathLength='100'/></svg>"));
  ASSERT_NE(given, nullptr);
  // The given length is 100 over a measured length of 10, so the ratio is 100 / 10 = 10, and the
  // attribute is written back.
  EXPECT_DOUBLE_EQ(given->GetPathLength(), 100);
  EXPECT_NEAR(given->GetLengthRatio(), 10, 1e-9);
  EXPECT_TRUE(Has(Saved(given), "pathLength=\"100\""));

  auto doc2 = NewDocument();
  auto* measured = dynamic_cast<TSVGPathElement*>(ReadOne(doc2.get(), u"<svg><path d='M0 0 L10 0'/></svg>"));
  ASSERT_NE(measured, nullptr);
  // Without the attribute, GetPathLength returns the measured length, the ratio is 1, and nothing
  // is written.
  EXPECT_NEAR(measured->GetPathLength(), 10, 1e-9);
  EXPECT_NEAR(measured->GetLengthRatio(), 1, 1e-9);
  EXPECT_FALSE(Has(Saved(measured), "pathLength"));

  // A path of length 0 has no ratio; an unreadable pathLength is not given.
  auto doc3 = NewDocument();
  // The segment from (5,5) to (5,5) measures 0; the ratio reads 0 for it, and 'x' is not taken as
  // a pathLength.
  auto* dot = dynamic_cast<TSVGPathElement*>(ReadOne(doc3.get(), u"<svg><path d='M5 5 L5 5' pathLength='x'/></svg>"));
  ASSERT_NE(dot, nullptr);
  EXPECT_FALSE(dot->HasPathLength());
  EXPECT_EQ(dot->GetLengthRatio(), 0);
}

// The path data is read as the document gives it: references resolved, and
// a character outside ASCII ends it where it stands.
TEST(SVGShapesTest, PathDataIsReadAsTheDocumentGivesIt) {
  // Character references become a space, a comma and a newline. A non-ASCII character stops the
  // data: in the third case the L has only the 3 before the stop, so only the move remains; a
  // leading emoji leaves nothing.
  const struct {
    const char16_t* element;
    const char16_t* same;  // path data that reads to the same points
  } cases[] = {
      {u"<path d='M1&#x20;2&#44;3 4&#x0A;5 6'/>", u"M1 2,3 4 5 6"},
      {u"<path d='M1 2 L3 4 \u00E9 5 6'/>", u"M1 2 L3 4"},
      {u"<path d='M1 2 L3\u4E004'/>", u"M1 2"},
      {u"<path d='\U0001F600M1 2'/>", u""},
      {u"<path d=' M 10,20 30,40 Z '/>", u"M10 20 L30 40 Z"},
      {u"<path d=''/>", u""},
      {u"<path/>", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.element));
    auto doc = NewDocument();
    // The element is wrapped in an svg root so that ReadOne sees it as the only child.
    auto* path = dynamic_cast<TSVGPathElement*>(ReadOne(doc.get(), (u"<svg>" + String(c.element) + u"</svg>").c_str()));
    ASSERT_NE(path, nullptr);
    TObjectPtr<TKxPathData> expected(New<TKxPathData>());
    expected->SetPathString(c.same);
    // The count is checked on its own so that a mismatch shows how many points differ before
    // Equals is checked.
    EXPECT_EQ(path->GetData()->GetCount(), expected->GetCount());
    EXPECT_TRUE(path->GetData()->Equals(expected.get()));
  }
}

TEST(SVGShapesTest, EditingThePathDataChangesTheDocument) {
  auto doc = NewDocument();
  int changes = 0;
  // The handler counts every change the document reports; the counter is reset after Add, so only
  // the data edits are counted.
  doc->SetOnChange([&](System::TObject*) { ++changes; });
  TSVGPathElement* path = New<TSVGPathElement>(doc.get());
  doc->Add(path);
  changes = 0;
  path->GetData()->SetPathString(u"M0 0 L5 5");
  EXPECT_GT(changes, 0);
  changes = 0;
  TObjectPtr<TKxPathData> other(New<TKxPathData>());
  other->SetPathString(u"M1 1 L2 2");
  // Replacing the data as a whole also reports a change, and the element then holds data equal to
  // the argument.
  path->SetData(other.get());
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(path->GetData()->Equals(other.get()));
}

TEST(SVGShapesTest, ShapesWriteTheirGeometry) {
  auto doc = NewDocument();
  // Compact export is off first, so the values written at 0 can be told apart from those left out.
  TSVGOptions options = doc->GetOptions();
  options.Exclude(TSVGOption::soCompactExport);
  doc->SetOptions(options);
  TObjectPtr<TSVGCircle> circle(New<TSVGCircle>(doc.get()));
  circle->SetY(4);
  circle->SetWidth(3);
  // The circle writes cx="0" here, while the line below leaves x1 out at 0.
  EXPECT_TRUE(Has(Saved(circle.get()), "cx=\"0\""));
  EXPECT_TRUE(Has(Saved(circle.get()), "r=\"3\""));

  TObjectPtr<TSVGLine> line(New<TSVGLine>(doc.get()));
  line->SetY(2);
  line->SetWidth(7);
  const std::string l = Saved(line.get());
  EXPECT_FALSE(Has(l, "x1="));  // left out at 0 without compact export
  EXPECT_TRUE(Has(l, "y1=\"2\"")) << l;
  EXPECT_TRUE(Has(l, "x2=\"7\"")) << l;

  TObjectPtr<TSVGPolyline> polyline(New<TSVGPolyline>(doc.get()));
  EXPECT_FALSE(Has(Saved(polyline.get()), "points"));
  // "1 2, 3.5 4" reads as two points and is written back as comma-joined pairs separated by
  // spaces.
  polyline->SetPolygon(u"1 2, 3.5 4");
  EXPECT_EQ(polyline->GetPoints().size(), 2u);
  EXPECT_TRUE(Has(Saved(polyline.get()), "points=\"1,2 3.5,4\"")) << Saved(polyline.get());

  TObjectPtr<TSVGPathElement> path(New<TSVGPathElement>(doc.get()));
  EXPECT_FALSE(Has(Saved(path.get()), " d="));
  path->GetData()->SetPathString(u"M1 2 L3 4");
  // Path data is written with commas inside each coordinate pair.
  EXPECT_TRUE(Has(Saved(path.get()), "d=\"M1,2 L3,4\"")) << Saved(path.get());

  TObjectPtr<TSVGRectangle> rect(New<TSVGRectangle>(doc.get()));
  // Bounds (1,2)–(11,22) give a width of 11 − 1 = 10; ry is written at 0 beside rx = 3.
  rect->SetBoundsRect({1, 2, 11, 22});
  rect->GetRX()->SetPixels(3);
  const std::string r = Saved(rect.get());
  EXPECT_TRUE(Has(r, "width=\"10\"")) << r;
  EXPECT_TRUE(Has(r, "rx=\"3\"")) << r;
  EXPECT_TRUE(Has(r, "ry=\"0\"")) << r;

  // Compact export leaves zero lengths out.
  options.Include(TSVGOption::soCompactExport);
  doc->SetOptions(options);
  EXPECT_FALSE(Has(Saved(circle.get()), "cx="));
  // A zero radius beside another stays: left out, it would take the other.
  EXPECT_TRUE(Has(Saved(rect.get()), "ry=\"0\""));
  // With both radii 0, compact export leaves both attributes out.
  rect->GetRX()->SetPixels(0);
  EXPECT_FALSE(Has(Saved(rect.get()), "rx="));
  EXPECT_FALSE(Has(Saved(rect.get()), "ry="));
}

TEST(SVGShapesTest, PercentagesAreReadAndWrittenBack) {
  auto doc = NewDocument();
  auto* line = dynamic_cast<TSVGLine*>(ReadOne(doc.get(), u"<svg><line x1='50%' x2='100%' y2='3'/></svg>"));
  ASSERT_NE(line, nullptr);
  // The percentage unit is kept on reading, so it is written back as a percentage rather than as a
  // resolved number.
  EXPECT_TRUE(line->GetStartX()->GetIsPercent());
  const std::string text = Saved(line);
  EXPECT_TRUE(Has(text, "x1=\"50%\"")) << text;
  EXPECT_TRUE(Has(text, "x2=\"100%\"")) << text;
}

TEST(SVGShapesTest, CopyingAndClearingCarryTheOwnGeometry) {
  auto doc = NewDocument();
  TObjectPtr<TSVGRectangle> a(New<TSVGRectangle>(doc.get()));
  a->SetBoundsRect({0, 0, 20, 20});
  a->GetRX()->SetPixels(4);
  a->GetRY()->SetPixels(5);
  TObjectPtr<TSVGRectangle> b(New<TSVGRectangle>(doc.get()));
  // Assign copies both radii; Clear then brings rx back to 0.
  b->Assign(a.get());
  EXPECT_EQ(b->GetRX()->GetValue(), 4);
  EXPECT_EQ(b->GetRY()->GetValue(), 5);
  b->Clear();
  EXPECT_EQ(b->GetRX()->GetValue(), 0);

  TObjectPtr<TSVGPolyline> line(New<TSVGPolyline>(doc.get()));
  line->SetPolygon(u"0 0 5 5 9 0");
  TObjectPtr<TSVGPolygon> polygon(New<TSVGPolygon>(doc.get()));
  // A polyline's points go into a polygon, which closes them, so (5,2) lies inside the triangle
  // (0,0) (5,5) (9,0).
  polygon->Assign(line.get());
  EXPECT_EQ(polygon->GetPoints().size(), 3u);
  EXPECT_TRUE(Inside(polygon->GetShape(), {5, 2}));
  polygon->Clear();
  EXPECT_TRUE(polygon->GetPoints().empty());
  EXPECT_EQ(PointCount(polygon->GetShape()), 0);

  TObjectPtr<TSVGPathElement> p(New<TSVGPathElement>(doc.get()));
  p->GetData()->SetPathString(u"M0 0 L4 0");
  p->SetPathLength(8);
  TObjectPtr<TSVGPathElement> q(New<TSVGPathElement>(doc.get()));
  q->Assign(p.get());
  EXPECT_EQ(q->GetData()->GetCount(), 2);
  EXPECT_FALSE(q->HasPathLength());  // the pathLength is not copied
  // Clear empties both the path data and the given pathLength.
  p->Clear();
  EXPECT_TRUE(p->GetData()->IsEmpty());
  EXPECT_FALSE(p->HasPathLength());
}

TEST(SVGShapesTest, CreatePathOpensOrClosesTheFigure) {
  auto doc = NewDocument();
  TObjectPtr<TSVGPolyline> line(New<TSVGPolyline>(doc.get()));
  // With no points even a closed path is empty, so closing adds nothing to an empty figure.
  TObjectPtr<TKxPathData> none(line->CreatePath(true));
  EXPECT_TRUE(none->IsEmpty());
  line->SetPolygon(u"0 0 10 0 10 10");
  TObjectPtr<TKxPathData> open(line->CreatePath(false));
  TObjectPtr<TKxPathData> closed(line->CreatePath(true));
  // Three points give three entries open; closing adds one close entry, four in all.
  EXPECT_EQ(open->GetCount(), 3);
  EXPECT_EQ(closed->GetCount(), 4);
}

// Setting the bounds a shape gives leaves it as it was, and setting other
// bounds gives exactly those: a circle and an ellipse keep their centre and
// radii, a line its direction (and its flat side flat).
TEST(SVGShapesTest, SettingTheBoundsItGivesLeavesAShapeUnchanged) {
  const struct {
    const char16_t* Svg;
    TRectF Bounds;
    TRectF Other;
  } cases[] = {
      {u"<circle cx='50' cy='40' r='10'/>", {40, 30, 60, 50}, {0, 0, 30, 30}},
      {u"<ellipse cx='50' cy='40' rx='20' ry='10'/>", {30, 30, 70, 50}, {10, 20, 50, 30}},
      {u"<line x1='30' y1='5' x2='10' y2='25'/>", {10, 5, 30, 25}, {0, 0, 40, 10}},
      {u"<line x1='0' y1='5' x2='10' y2='5'/>", {0, 5, 10, 6}, {0, 7, 20, 8}},
      {u"<rect x='5' y='6' width='7' height='8'/>", {5, 6, 12, 14}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Svg));
    auto doc = NewDocument();
    auto* shape = ReadOne(doc.get(), (u"<svg>" + String(c.Svg) + u"</svg>").c_str());
    ASSERT_NE(shape, nullptr);
    const std::string saved = Saved(shape);
    ExpectRect(shape->GetBoundsRect(), c.Bounds);
    // Setting the bounds the shape reports must leave the saved text identical, so no rounding or
    // recomputation may change an attribute.
    shape->SetBoundsRect(shape->GetBoundsRect());
    EXPECT_EQ(Saved(shape), saved);
    shape->SetBoundsRect(c.Other);
    // The flat line given {0,7,20,8} stays flat: its one-unit bounds match the target exactly.
    ExpectRect(shape->GetBoundsRect(), c.Other);
  }
  // A line that runs up and to the left keeps running so.
  auto doc = NewDocument();
  auto* line = dynamic_cast<TSVGLine*>(ReadOne(doc.get(), u"<svg><line x1='30' y1='25' x2='10' y2='5'/></svg>"));
  ASSERT_NE(line, nullptr);
  // The line runs from (30,25) to (10,5), so the new start takes the box's bottom-right (4,2) and
  // the end its top-left (0,0).
  line->SetBoundsRect({0, 0, 4, 2});
  EXPECT_EQ(line->GetStartPoint(), TPointF(4, 2));
  EXPECT_EQ(line->GetEndPoint(), TPointF(0, 0));
}
