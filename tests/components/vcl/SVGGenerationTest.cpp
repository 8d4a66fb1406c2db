// Controls generated from a document's elements: which control stands for
// which element, where it is placed and what it shows, and how the controls,
// their owners and the document may be freed in any order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "components/vcl/KxSVGCtrls.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Use.h"
#include "tests/support/ControlPaint.h"

namespace {

using namespace KxVcl;
using KxTest::InkBounds;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::String;
using System::TMatrix;
using System::TRect;
using System::TRectF;
using Vcl::TPanel;

constexpr uint32_t WhitePixel = 0xFFFFFFFF;
constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;
constexpr uint32_t GreenPixel = 0xFF00FF00;

const String TwoCircles =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
    u"<g id='g'>"
    u"<circle id='c1' cx='20' cy='20' r='10' fill='red' stroke='blue' stroke-width='2'/>"
    u"<circle id='c2' cx='60' cy='50' r='20' fill='#00ff00' stroke='none'/>"
    u"</g></svg>";

System::TObjectPtr<TSVGDocument> Load(const String& Text) {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(Text);
  return doc;
}

TPanel* NewPanel(int32_t Width = 100, int32_t Height = 100) {
  TPanel* panel = New<TPanel>(nullptr);
  panel->SetColor(Vcl::clWhite);
  panel->SetBounds(0, 0, Width, Height);
  return panel;
}

TSVGElement* Find(TSVGDocument* Doc, const String& Id) {
  TSVGElement* e = nullptr;
  Doc->GetAllItems()->TryGetValue(Id, e);
  return e;
}

// The generated controls the panel holds, in its Controls order.
std::vector<Vcl::TControl*> Generated(TPanel* Panel) {
  std::vector<Vcl::TControl*> list;
  for (int i = 0; i < Panel->GetControlCount(); ++i)
    if (System::GetPropInfo(Panel->GetControl(i)->ClassType(), u"SVGID")) list.push_back(Panel->GetControl(i));
  return list;
}

String SVGIDOf(System::TObject* Control) {
  return System::GetPropInfo(Control->ClassType(), u"SVGID")->GetStr(Control);
}

// Generates the controls of a whole document into Panel (its client
// rectangle), recording the (element, control) pairs.
std::vector<std::pair<TSVGElement*, Vcl::TControl*>> Generate(TSVGDocument* Doc, TPanel* Panel) {
  std::vector<std::pair<TSVGElement*, Vcl::TControl*>> made;
  const TRect r = Panel->GetClientRect();
  Doc->GenerateControls(Panel, TRectF(0, 0, float(r.Width()), float(r.Height())),
                        [&](TSVGElement* e, Vcl::TControl* c) { made.emplace_back(e, c); });
  return made;
}

TEST(SVGControlGeneration, AGroupOfTwoCirclesGivesTwoLayoutsAndTwoPathControls) {
  auto doc = Load(TwoCircles);
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  ASSERT_EQ(made.size(), 4u);
  // In generation order: the document, the group, then the circles; all of
  // them children of the panel and owned by it.
  const char16_t* ids[] = {doc->GetID().c_str(), u"g", u"c1", u"c2"};
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].first->GetID(), ids[i]);
    EXPECT_EQ(SVGIDOf(made[i].second), made[i].first->GetID());
    EXPECT_EQ(made[i].second->GetParent(), panel);
    EXPECT_EQ(made[i].second->GetOwner(), panel);
    EXPECT_EQ(made[i].second->GetTag(), reinterpret_cast<intptr_t>(made[i].first));
  }
  EXPECT_TRUE(made[0].second->Is<TKxSVGLayout>());
  EXPECT_TRUE(made[1].second->Is<TKxSVGLayout>());
  auto* c1 = dynamic_cast<TKxSVGPath*>(made[2].second);
  auto* c2 = dynamic_cast<TKxSVGPath*>(made[3].second);
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(Generated(panel).size(), 4u);

  // Each path control covers the panel from its origin to the far corner
  // of the circle, plus the stroke; its path is in panel coordinates.
  EXPECT_EQ(c1->GetBoundsRect(), TRect(0, 0, 32, 32));
  EXPECT_EQ(c1->GetWrapMode(), Kx::TKxPathWrapMode::pwOriginal);
  EXPECT_EQ(c1->GetData()->GetBounds(), TRectF(10, 10, 30, 30));
  EXPECT_EQ(c1->GetFill()->GetColor(), Kx::TKxGPColor(0xFFFF0000));
  EXPECT_EQ(c1->GetStroke()->GetKind(), Kx::TKxGPBrushKind::bkSolid);
  EXPECT_EQ(c1->GetStroke()->GetColor(), Kx::TKxGPColor(0xFF0000FF));
  EXPECT_FLOAT_EQ(c1->GetStroke()->GetThickness(), 2.0f);
  EXPECT_EQ(c2->GetData()->GetBounds(), TRectF(40, 30, 80, 70));
  EXPECT_EQ(c2->GetBoundsRect(), TRect(0, 0, 81, 71));  // a stroke of none still counts its width
  EXPECT_EQ(c2->GetFill()->GetColor(), Kx::TKxGPColor(0xFF00FF00));
  EXPECT_EQ(c2->GetStroke()->GetKind(), Kx::TKxGPBrushKind::bkNone);

  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 20, 20, RedPixel));
  // The path shape moves its path by half a stroke width: the ring lies
  // a little below y 10.
  EXPECT_TRUE(PixelNear(pixels.get(), 21, 11, BluePixel, 40));
  EXPECT_TRUE(PixelNear(pixels.get(), 21, 8, WhitePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 60, 50, GreenPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 90, 90, WhitePixel));
  Free(panel);
}

TEST(SVGControlGeneration, ShapeControlsTakeTheDeviceGeometryAndStroke) {
  struct Case {
    const char16_t* Body;
    TRect Bounds;
    TRectF Path;
    float Stroke;
  };
  const Case cases[] = {
      // A 10 x 10 rectangle at (5, 5) with stroke width 2 and the identity.
      {u"<rect id='s' x='5' y='5' width='10' height='10' stroke='black' stroke-width='2'/>", TRect(0, 0, 17, 17),
       TRectF(5, 5, 15, 15), 2},
      // Nested transforms multiply into the path and the stroke width.
      {u"<g transform='translate(10 10)'><g transform='scale(2)'>"
       u"<rect id='s' x='5' y='5' width='10' height='10' stroke='black' stroke-width='2'/></g></g>",
       TRect(0, 0, 44, 44), TRectF(20, 20, 40, 40), 4},
      // A non-scaling stroke keeps its width.
      {u"<g transform='scale(2)'><line id='s' x1='0' y1='5' x2='20' y2='5' stroke='black' stroke-width='3'"
       u" vector-effect='non-scaling-stroke'/></g>",
       TRect(0, 0, 43, 13), TRectF(0, 10, 40, 10), 3},
      {u"<path id='s' d='M10 10 L30 10 L30 20 Z' stroke='black' stroke-width='1'/>", TRect(0, 0, 31, 21),
       TRectF(10, 10, 30, 20), 1},
      {u"<polygon id='s' points='50,0 60,20 40,20' fill-rule='evenodd' stroke='black' stroke-width='1'/>",
       TRect(0, 0, 61, 21), TRectF(40, 0, 60, 20), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.Body));
    auto doc = Load(u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>" +
                    String(c.Body) + u"</svg>");
    TPanel* panel = NewPanel();
    const auto made = Generate(doc.get(), panel);
    auto* path = made.empty() ? nullptr : dynamic_cast<TKxSVGPath*>(made.back().second);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(SVGIDOf(path), u"s");
    EXPECT_EQ(path->GetBoundsRect(), c.Bounds);
    const TRectF b = path->GetData()->GetBounds();
    EXPECT_NEAR(b.Left, c.Path.Left, 0.01f);
    EXPECT_NEAR(b.Top, c.Path.Top, 0.01f);
    EXPECT_NEAR(b.Right, c.Path.Right, 0.01f);
    EXPECT_NEAR(b.Bottom, c.Path.Bottom, 0.01f);
    EXPECT_NEAR(path->GetStroke()->GetThickness(), c.Stroke, 0.001f);
    Free(panel);
  }
}

TEST(SVGControlGeneration, PolygonFillRuleAndDashesReachThePathControl) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<g transform='scale(2)'>"
      u"<polygon id='p' points='0,0 10,0 10,10' fill-rule='evenodd' stroke='black' stroke-width='1'"
      u" stroke-dasharray='4 2' stroke-dashoffset='1'/>"
      u"<polyline id='q' points='0,0 10,0 10,10' fill-rule='nonzero'/></g></svg>");
  TPanel* panel = NewPanel();
  Generate(doc.get(), panel);
  std::vector<TKxSVGPath*> paths;
  for (Vcl::TControl* c : Generated(panel))
    if (auto* p = dynamic_cast<TKxSVGPath*>(c)) paths.push_back(p);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0]->GetData()->GetFillMode(), Kx::TKxFillMode::kfmEvenOdd);
  EXPECT_EQ(paths[1]->GetData()->GetFillMode(), Kx::TKxFillMode::kfmNonZero);
  // Dashes in multiples of the device width (2): 4 and 2 user units scale
  // by 2 and divide by 2; the offset goes in device pixels.
  Kx::TKxGPPen* stroke = paths[0]->GetStroke();
  EXPECT_FLOAT_EQ(stroke->GetThickness(), 2.0f);
  ASSERT_EQ(stroke->GetDash(), Kx::TKxGPStrokeDash::sdCustom);
  ASSERT_EQ(stroke->GetDashArray().size(), 2u);
  EXPECT_FLOAT_EQ(stroke->GetDashArray()[0], 4.0f);
  EXPECT_FLOAT_EQ(stroke->GetDashArray()[1], 2.0f);
  Free(panel);
}

TEST(SVGControlGeneration, ATextElementGivesATextControlThatDrawsItsCopy) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
      u"<text id='t' x='10' y='40' font-family='DejaVu Sans' font-size='20' fill='blue'>Hello"
      u"<desc>greeting</desc></text></svg>");
  TPanel* panel = NewPanel(200, 100);
  const auto made = Generate(doc.get(), panel);
  ASSERT_EQ(made.size(), 2u);
  auto* text = dynamic_cast<TKxSVGText*>(made[1].second);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SVGIDOf(text), u"t");
  EXPECT_EQ(text->GetHint(), u"greeting\n");  // the description's text, line break and all
  // Its own copy, without a document.
  TSVGText* copy = text->GetSVGText();
  EXPECT_NE(copy, made[1].first);
  EXPECT_EQ(copy->GetOwner(), nullptr);
  EXPECT_EQ(copy->GetText(), u"Hello");
  EXPECT_FALSE(text->GetClipChildren());
  // The control reaches from the panel's origin past the text's position.
  EXPECT_EQ(text->GetLeft(), 0);
  EXPECT_EQ(text->GetTop(), 0);
  EXPECT_GT(text->GetWidth(), 10 + 30);
  EXPECT_GT(text->GetHeight(), 40);
  // Drawn in blue to the right of x = 10, ending at the baseline.
  auto pixels = PaintControl(panel);
  const TRect ink = InkBounds(pixels.get(), WhitePixel);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Left, 9);
  EXPECT_LE(ink.Bottom, 42);
  EXPECT_GT(ink.Width(), 30);
  // It publishes neither fill nor stroke.
  EXPECT_EQ(System::GetPropInfo(text->ClassType(), u"Fill"), nullptr);
  EXPECT_EQ(System::GetPropInfo(text->ClassType(), u"Stroke"), nullptr);
  EXPECT_NE(System::GetPropInfo(text->ClassType(), u"SVGText"), nullptr);
  // The document goes first; the control keeps drawing its copy.
  doc.reset();
  auto again = PaintControl(panel);
  EXPECT_EQ(InkBounds(again.get(), WhitePixel), ink);
  Free(panel);
}

TEST(SVGControlGeneration, AMirroredTextControlGrowsABoundedNumberOfTimes) {
  // Every corner of the control maps below zero under a mirror: the
  // control doubles a limited number of times and generation ends.
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<text id='t' x='10' y='40' transform='scale(-1 1)'>Hi</text></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(made[1].second->Is<TKxSVGText>());
  EXPECT_GT(made[1].second->GetWidth(), 0);
  Free(panel);
}

TEST(SVGControlGeneration, HiddenAndNonRenderedElements) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<g id='hidden' display='none'><rect id='inner' width='10' height='10'/></g>"
      u"<rect id='invisible' width='10' height='10' visibility='hidden'/>"
      u"<defs><rect id='def' width='10' height='10'/></defs>"
      u"<a id='link'><rect id='linked' width='10' height='10'/></a>"
      u"<switch id='sw'><rect id='first' width='10' height='10'/><rect id='second' width='10' height='10'/></switch>"
      u"</svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  std::vector<String> ids;
  for (const auto& [e, c] : made) ids.push_back(e->GetID());
  // defs and a get no control, and nothing below them does; a switch
  // generates its chosen child only.
  EXPECT_EQ(ids, (std::vector<String>{doc->GetID(), u"hidden", u"inner", u"invisible", u"sw", u"first"}));
  auto visible = [&](const String& Id) {
    for (const auto& [e, c] : made)
      if (e->GetID() == Id) return c->GetVisible();
    ADD_FAILURE() << "no control for " << System::StringToUTF8(Id);
    return false;
  };
  EXPECT_FALSE(visible(u"hidden"));
  EXPECT_FALSE(visible(u"invisible"));
  EXPECT_TRUE(visible(u"first"));
  // What does not draw does not paint.
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 5, 5, 0xFF000000));  // only the chosen switch child
  Free(panel);
  auto doc2 = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<rect id='invisible' width='10' height='10' visibility='hidden'/></svg>");
  TPanel* panel2 = NewPanel();
  Generate(doc2.get(), panel2);
  auto clear = PaintControl(panel2);
  EXPECT_TRUE(PixelNear(clear.get(), 5, 5, WhitePixel));
  Free(panel2);
}

TEST(SVGControlGeneration, HintTagAndIdFollowTheElement) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<rect id='a' width='10' height='10'><title>A title</title></rect>"
      u"<rect id='b' width='10' height='10'><title>B title</title><desc>B desc</desc></rect></svg>");
  auto* a = Find(doc.get(), u"a");
  auto* b = Find(doc.get(), u"b");
  auto layout = System::NewOwned<TKxSVGLayout>(nullptr);
  auto path = System::NewOwned<TKxSVGPath>(nullptr);
  path->Assign(a);
  EXPECT_EQ(path->GetHint(), u"A title");
  EXPECT_EQ(SVGIDOf(path.get()), u"a");
  EXPECT_EQ(path->GetTag(), reinterpret_cast<intptr_t>(a));
  path->GetData()->Clear();
  path->SetDesigning(true);  // a designed control keeps its tag
  path->Assign(b);
  EXPECT_EQ(path->GetHint(), u"B desc\n");
  EXPECT_EQ(path->GetTag(), reinterpret_cast<intptr_t>(a));
  // A plain control takes tag and hint; it has no SVGID to set.
  auto plain = System::NewOwned<TPanel>(nullptr);
  plain->Assign(b);
  EXPECT_EQ(plain->GetTag(), reinterpret_cast<intptr_t>(b));
  EXPECT_EQ(plain->GetHint(), u"B desc\n");
  layout->Assign(doc.get());
  EXPECT_EQ(SVGIDOf(layout.get()), doc->GetID());
}

TEST(SVGControlGeneration, TheControlConstructorTakesOverCreation) {
  auto doc = Load(TwoCircles);
  TPanel* panel = NewPanel();
  std::vector<String> asked;
  TSVGElement::ControlConstructor() = [&](const TSVGElement* e, TSVGControl*, TSVGControl*& result) {
    asked.push_back(e->GetID());
    // No control for the group: its circles get none either.
    if (e->GetID() == u"g") return;
    result = New<TKxSVGLayout>(panel);
    result->SetParent(panel);
  };
  const auto made = Generate(doc.get(), panel);
  TSVGElement::ControlConstructor() = nullptr;
  EXPECT_EQ(asked, (std::vector<String>{doc->GetID(), u"g"}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(panel->GetControlCount(), 1);
  // Without a parent there is nothing to generate.
  EXPECT_EQ(doc->GenerateControls(nullptr, TRectF(0, 0, 10, 10), nullptr), nullptr);
  Free(panel);
}

TEST(SVGControlGeneration, ControlsBesideAGraphicControlJoinItsParentAndOwner) {
  auto doc = Load(TwoCircles);
  TSVGElement* c1 = Find(doc.get(), u"c1");
  TPanel* panel = NewPanel();
  auto* holder = New<TKxSVGLayout>(panel);
  holder->SetParent(panel);
  TSVGControl* made = c1->CreateControl(holder);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetParent(), panel);
  EXPECT_EQ(made->GetOwner(), panel);
  // A graphic control with neither owner nor parent keeps what is made
  // beside it: freeing it frees the control.
  auto* lone = New<TKxSVGLayout>(nullptr);
  TSVGControl* kept = c1->CreateControl(lone);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetOwner(), lone);
  EXPECT_EQ(kept->GetParent(), nullptr);
  Free(lone);
  // Types without a control class make none.
  EXPECT_EQ(Find(doc.get(), u"g")->CreateControl(nullptr), nullptr);
  Free(panel);
}

TEST(SVGControlGeneration, AClassThatMakesNoControlIsRefused) {
  auto doc = Load(TwoCircles);
  TSVGControlClass& entry = SVGControlClasses()[std::size_t(TSVGElementType::etCircle)];
  const TSVGControlClass saved = entry;
  entry = System::TComponent::StaticClass();
  TPanel* panel = NewPanel();
  EXPECT_THROW(Find(doc.get(), u"c1")->CreateControl(panel), ESVGException);
  entry = saved;
  EXPECT_EQ(panel->GetComponentCount(), 0);
  Free(panel);
}

TEST(SVGControlGeneration, MarkersGenerateTheirContentAtEveryVertex) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<defs><marker id='m' markerWidth='4' markerHeight='4' refX='2' refY='2' markerUnits='userSpaceOnUse'>"
      u"<circle id='dot' cx='2' cy='2' r='2' fill='red'/></marker></defs>"
      u"<polyline id='p' points='10,10 50,10 50,50' stroke='black' stroke-width='2' fill='none'"
      u" marker-start='url(#m)' marker-mid='url(#m)' marker-end='url(#m)'/></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  std::vector<TRectF> dots;
  for (const auto& [e, c] : made)
    if (e->GetID() == u"dot") dots.push_back(dynamic_cast<TKxSVGPath*>(c)->GetData()->GetBounds());
  // One dot centred on each vertex, in the panel beside the polyline's control.
  ASSERT_EQ(dots.size(), 3u);
  const System::TPointF vertices[] = {{10, 10}, {50, 10}, {50, 50}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR((dots[i].Left + dots[i].Right) / 2, vertices[i].X, 0.01f) << i;
    EXPECT_NEAR((dots[i].Top + dots[i].Bottom) / 2, vertices[i].Y, 0.01f) << i;
    EXPECT_NEAR(dots[i].Width(), 4, 0.01f) << i;
  }
  EXPECT_EQ(Generated(panel).size(), 5u);
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, RedPixel, 40));
  Free(panel);
}

TEST(SVGControlGeneration, AMarkerNamedInsideItsOwnContentStopsThere) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<defs><marker id='m' markerWidth='4' markerHeight='4'>"
      u"<path id='inner' d='M0 0 L2 2' stroke='black' marker-start='url(#m)'/></marker></defs>"
      u"<line id='l' x1='0' y1='0' x2='20' y2='0' stroke='black' marker-start='url(#m)' marker-end='url(#m)'/>"
      u"<line id='z' x1='5' y1='5' x2='5' y2='5' stroke='black' marker-start='url(#m)'/></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  int inner = 0;
  for (const auto& [e, c] : made) inner += e->GetID() == u"inner";
  // Once at each end of l, and once at the start of the zero-length z.
  EXPECT_EQ(inner, 3);
  Free(panel);
}

TEST(SVGControlGeneration, APictureControlTakesACopyOfTheImageBitmap) {
  // The hook the image element fills its control through.
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(4u, 3u, Kx::TKxGPPixelFormat::pf32bppARGB);
  bitmap->SetPixels(1, 1, 0x80FF0000);
  auto picture = System::NewOwned<TKxSVG_Image>(nullptr);
  ASSERT_TRUE(SVGSetPictureControlBitmap(picture.get(), bitmap.get()));
  Vcl::TBitmap* copy = picture->GetPicture()->GetBitmap();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 4);
  EXPECT_EQ(copy->GetHeight(), 3);
  EXPECT_TRUE(PixelNear(copy, 1, 1, 0x80FF0000, 2));  // alpha kept
  bitmap.reset();                                     // a copy: the picture keeps it
  EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);
  // Nothing for other controls or without a bitmap.
  auto path = System::NewOwned<TKxSVGPath>(nullptr);
  auto other = System::NewOwned<Kx::TKxGPBitmap>(2u, 2u, Kx::TKxGPPixelFormat::pf32bppARGB);
  EXPECT_FALSE(SVGSetPictureControlBitmap(path.get(), other.get()));
  EXPECT_FALSE(SVGSetPictureControlBitmap(picture.get(), nullptr));
  EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);
}

TEST(SVGControlGeneration, AnImageGivesAPictureControlWithItsPictureAndBounds) {
  // A 4 x 2 opaque red PNG.
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
      u"<image id='i' x='10.4' y='20' width='40' height='20.6' xlink:href='data:image/png;base64,"
      u"iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAE0lEQVR4nGP8z8DwnwEJMDGgAQA/JwIC6pw8sQAAAABJRU5ErkJggg=='/>"
      u"<image id='none' width='5' height='5'/></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  ASSERT_EQ(made.size(), 3u);
  auto* picture = dynamic_cast<TKxSVG_Image*>(made[1].second);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(made[1].first, Find(doc.get(), u"i"));
  EXPECT_EQ(picture->GetSVGID(), u"i");
  EXPECT_EQ(picture->GetBoundsRect(), TRect(10, 20, 50, 41));
  Vcl::TBitmap* copy = picture->GetPicture()->GetBitmap();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetWidth(), 4);
  EXPECT_EQ(copy->GetHeight(), 2);
  EXPECT_TRUE(PixelNear(copy, 3, 1, RedPixel, 2));
  // Without a picture: the control, placed, shows nothing.
  auto* empty = dynamic_cast<TKxSVG_Image*>(made[2].second);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetBoundsRect(), TRect(0, 0, 5, 5));
  EXPECT_EQ(empty->GetPicture()->GetWidth(), 0);
  // The document goes first; the pictures are the controls' own.
  doc.reset();
  EXPECT_EQ(picture->GetPicture()->GetWidth(), 4);
  Free(panel);
}

TEST(SVGControlGeneration, AUseElementGivesALayoutAndTheTargetsControls) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
      u"<defs><rect id='r' width='10' height='20' fill='red'/>"
      u"<symbol id='s' viewBox='0 0 10 10'><circle id='c' cx='5' cy='5' r='5' fill='blue'/></symbol></defs>"
      u"<use id='u1' xlink:href='#r' x='30' y='40'/>"
      u"<use id='u2' xlink:href='#s' x='50' y='50' width='40' height='40'/>"
      u"<use id='u3' xlink:href='#missing' x='1' y='1'/></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  std::vector<String> ids;
  for (const auto& m : made) ids.push_back(m.first->GetID());
  const std::vector<String> expected = {doc->GetID(), u"u1", u"r", u"u2", u"s", u"c", u"u3"};
  ASSERT_EQ(ids, expected);
  // Each use element is assigned to its own layout control.
  for (std::size_t i : {1u, 3u, 6u}) {
    EXPECT_TRUE(made[i].second->Is<TKxSVGLayout>());
    EXPECT_EQ(SVGIDOf(made[i].second), ids[i]);
    EXPECT_EQ(made[i].second->GetTag(), reinterpret_cast<intptr_t>(made[i].first));
  }
  // A shape target: the use's bounds are the shifted target's; the rect's
  // path is shifted by x and y.
  EXPECT_EQ(made[1].second->GetBoundsRect(), TRect(0, 0, 10, 20));
  auto* rect = dynamic_cast<TKxSVGPath*>(made[2].second);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetData()->GetBounds(), TRectF(30, 40, 40, 60));
  // A symbol: its layout stands in the use element's viewport, and its
  // content is scaled into it.
  EXPECT_EQ(made[3].second->GetBoundsRect(), TRect(50, 50, 90, 90));
  auto* circle = dynamic_cast<TKxSVGPath*>(made[5].second);
  ASSERT_NE(circle, nullptr);
  const TRectF b = circle->GetData()->GetBounds();
  EXPECT_NEAR(b.Left, 50, 0.01);
  EXPECT_NEAR(b.Top, 50, 0.01);
  EXPECT_NEAR(b.Right, 90, 0.01);
  EXPECT_NEAR(b.Bottom, 90, 0.01);
  // The targets were lent only while their controls were made.
  EXPECT_FALSE(Find(doc.get(), u"r")->GetParent()->Is<TSVGUse>());
  EXPECT_FALSE(Find(doc.get(), u"s")->GetParent()->Is<TSVGUse>());
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 35, 50, RedPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 70, 70, BluePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 5, 5, WhitePixel));
  Free(panel);
}

TEST(SVGControlGeneration, UseElementsThatReachThemselvesGenerateOnce) {
  // u1 -> g2, which holds u2 -> g1, which holds u1: each use expands once.
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' height='100'>"
      u"<g id='g1'><use id='u1' xlink:href='#g2'/></g><g id='g2'><use id='u2' xlink:href='#g1'/></g></svg>");
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  EXPECT_LT(made.size(), 20u);
  EXPECT_EQ(Find(doc.get(), u"g1")->GetParent(), doc.get());
  EXPECT_EQ(Find(doc.get(), u"g2")->GetParent(), doc.get());
  Free(panel);
}

// ---------------------------------------------------------------------------
// Lifetimes

enum class TFreeOrder { DocumentFirst, PanelFirst, ControlsFirstThenDocument };

class SVGControlLifetime : public ::testing::TestWithParam<TFreeOrder> {};

TEST_P(SVGControlLifetime, DocumentPanelAndControlsGoInAnyOrder) {
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      u"<g id='g'><circle id='c1' cx='20' cy='20' r='10' fill='red'/>"
      u"<text id='t' x='10' y='80'>Text</text></g></svg>");
  TPanel* panel = NewPanel();
  Generate(doc.get(), panel);
  ASSERT_EQ(Generated(panel).size(), 4u);
  switch (GetParam()) {
    case TFreeOrder::DocumentFirst:
      doc.reset();
      PaintControl(panel);  // the controls need nothing of the document
      Free(panel);
      break;
    case TFreeOrder::PanelFirst:
      Free(panel);
      doc.reset();
      break;
    case TFreeOrder::ControlsFirstThenDocument: {
      const auto controls = Generated(panel);
      for (auto it = controls.rbegin(); it != controls.rend(); ++it) Free(*it);
      EXPECT_EQ(panel->GetComponentCount(), 0);
      doc.reset();
      Free(panel);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SVGControlLifetime,
                         ::testing::Values(TFreeOrder::DocumentFirst, TFreeOrder::PanelFirst,
                                           TFreeOrder::ControlsFirstThenDocument));

TEST(SVGControlLifetime, AnOwnerFreedBeforeTheParentTakesItsControlsAlong) {
  // The panel owns nothing; a separate owner owns every generated control.
  auto doc = Load(TwoCircles);
  TPanel* panel = NewPanel();
  auto* owner = New<System::TComponent>(nullptr);
  TSVGElement::ControlConstructor() = [&](const TSVGElement* e, TSVGControl*, TSVGControl*& result) {
    auto* cls = SVGControlClasses()[std::size_t(e->GetSVGType())];
    result = dynamic_cast<Vcl::TControl*>(cls->Create(owner));
    result->SetParent(panel);
  };
  Generate(doc.get(), panel);
  TSVGElement::ControlConstructor() = nullptr;
  EXPECT_EQ(panel->GetControlCount(), 4);
  Free(owner);  // the controls leave the panel as they go
  EXPECT_EQ(panel->GetControlCount(), 0);
  PaintControl(panel);
  Free(panel);
}

TEST(SVGControlLifetime, ControlsFreedWhileTheirParentPaints) {
  auto doc = Load(TwoCircles);
  TPanel* panel = NewPanel();
  const auto made = Generate(doc.get(), panel);
  ASSERT_EQ(made.size(), 4u);
  // The group's layout paints before the circles: it frees the first
  // circle's control and then itself.
  auto* groupLayout = dynamic_cast<TKxSVGLayout*>(made[1].second);
  Vcl::TControl* c1 = made[2].second;
  groupLayout->SetBounds(0, 0, 100, 100);  // layouts keep the size they were made with
  groupLayout->SetOnPainting([&](System::TObject*) { Free(c1); });
  groupLayout->SetOnPaint([&](System::TObject* Sender) { Free(static_cast<TKxSVGLayout*>(Sender)); });
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 20, 20, WhitePixel));  // gone before its turn
  EXPECT_TRUE(PixelNear(pixels.get(), 60, 50, GreenPixel));
  EXPECT_EQ(Generated(panel).size(), 2u);
  Free(panel);
}

TEST(SVGControlLifetime, ACallbackThatRaisesLeavesTheMadeControlsWithTheirOwner) {
  auto doc = Load(TwoCircles);
  TPanel* panel = NewPanel();
  int calls = 0;
  EXPECT_THROW(doc->GenerateControls(panel, TRectF(0, 0, 100, 100),
                                     [&](TSVGElement*, TSVGControl*) {
                                       if (++calls == 3) throw std::runtime_error("stop");
                                     }),
               std::runtime_error);
  EXPECT_EQ(Generated(panel).size(), 3u);
  // Regenerating frees the old controls first, as the panel does.
  const auto old = Generated(panel);
  for (auto it = old.rbegin(); it != old.rend(); ++it) Free(*it);
  EXPECT_EQ(Generate(doc.get(), panel).size(), 4u);
  Free(panel);
}

}  // namespace
