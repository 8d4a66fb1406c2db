// The FMX canvas that records what it draws as SVG: which elements each
// public drawing call leaves in the document, how a fill and a stroke of one
// shape merge, gradients and their ids, images, drawing through a wrapped
// canvas (each primitive once), scenes and clears between recorded calls,
// lifetimes in either order, and a recording saved, read back and drawn
// against the same calls drawn directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "components/fmx/FMX.Kx.SVG.DesignCanvas.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "tests/platform/fmx/FmxTestPixels.h"
#include "tests/svg/components/DesignCanvasTestSupport.h"

namespace {

using namespace KxFmx;
using namespace KxTest;
using Fmx::TAlphaColor;
using Fmx::TBrushKind;
using Fmx::TCanvas;
using Fmx::TGradientStyle;
using Fmx::TPolygon;
using FmxTest::PixelAt;
using System::New;
using System::NewOwned;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

TObjectPtr<TSVGDesignCanvas> NewCanvas(TCanvas* Target, TSVGDocument* Doc) {
  return TObjectPtr<TSVGDesignCanvas>(New<TSVGDesignCanvas>(Target, Doc));
}

TObjectPtr<Fmx::TBitmap> NewBitmap(int32_t Width, int32_t Height, TAlphaColor Color) {
  auto bitmap = NewOwned<Fmx::TBitmap>(Width, Height);
  bitmap->Clear(Color);
  return bitmap;
}

void SolidFill(TCanvas* C, TAlphaColor Color) {
  C->GetFill()->SetKind(TBrushKind::Solid);
  C->GetFill()->SetColor(Color);
}

void SolidStroke(TCanvas* C, TAlphaColor Color, float Thickness = 2) {
  C->GetStroke()->SetKind(TBrushKind::Solid);
  C->GetStroke()->SetColor(Color);
  C->GetStroke()->SetThickness(Thickness);
}

// Two stops, Color0 at 0 and Color1 at 1, left to right when linear.
void MakeGradient(Fmx::TBrush* Brush, TGradientStyle Style, TAlphaColor Color0, TAlphaColor Color1) {
  Brush->SetKind(TBrushKind::Gradient);
  Fmx::TGradient* g = Brush->GetGradient();
  g->SetStyle(Style);
  g->SetPoints({{Color0, 0}, {Color1, 1}});
  g->SetStartPosition(TPointF(0, 0));
  g->SetStopPosition(TPointF(1, 0));
}

// The document's children but its defs elements.
std::vector<TSVGElement*> Recorded(TSVGDocument* Doc) {
  std::vector<TSVGElement*> list;
  for (int i = 0; i < Doc->Count(); ++i)
    if (!dynamic_cast<TSVGDefs*>(Doc->GetItem(i))) list.push_back(Doc->GetItem(i));
  return list;
}

// The type names of the recorded elements, joined by blanks.
std::string Types(TSVGDocument* Doc) {
  std::string s;
  for (TSVGElement* e : Recorded(Doc)) s += (s.empty() ? "" : " ") + System::StringToUTF8(e->GetSVGTypeName());
  return s;
}

TSVGGraphicElement* Last(TSVGDocument* Doc) { return Graphic(Doc->GetItem(Doc->Count() - 1)); }

// Whether the document's first child is an empty defs element.
bool StartsWithEmptyDefs(TSVGDocument* Doc) {
  return Doc->Count() > 0 && dynamic_cast<TSVGDefs*>(Doc->GetItem(0)) && Doc->GetItem(0)->Count() == 0;
}

void AddTriangle(Fmx::TPathData& Path, float Left) {
  Path.MoveTo(TPointF(Left, 2));
  Path.LineTo(TPointF(Left + 20, 4));
  Path.LineTo(TPointF(Left + 6, 18));
  Path.ClosePath();
}

const TRectF R(10, 10, 40, 30);

// ---------------------------------------------------------------------------
// Construction

TEST(FmxDesignCanvas, WithoutACanvasItRecordsAndNeverDraws) {
  auto canvas = NewCanvas(nullptr, nullptr);
  EXPECT_EQ(canvas->GetDrawCanvas(), nullptr);
  EXPECT_FALSE(canvas->GetEnableDrawing());
  canvas->SetEnableDrawing(true);
  EXPECT_FALSE(canvas->GetEnableDrawing());
  EXPECT_TRUE(canvas->GetEnableSVG());
  EXPECT_TRUE(canvas->GetMatrix() == TMatrix::Identity());
  ASSERT_TRUE(StartsWithEmptyDefs(canvas->GetSVG()));
  EXPECT_EQ(canvas->GetSVG()->Count(), 1);
  SolidFill(canvas.get(), 0xFFFF0000);
  canvas->FillRect(R, 1);
  EXPECT_EQ(Types(canvas->GetSVG()), "rect");
}

TEST(FmxDesignCanvas, WithACanvasDrawingCanBeSwitched) {
  auto bitmap = NewBitmap(4, 4, 0xFFFFFFFF);
  auto doc = NewOwned<TSVGDocument>(nullptr);
  auto canvas = NewCanvas(bitmap->GetCanvas(), doc.get());
  EXPECT_EQ(canvas->GetSVG(), doc.get());
  EXPECT_EQ(canvas->GetDrawCanvas(), bitmap->GetCanvas());
  EXPECT_TRUE(canvas->GetEnableDrawing());
  EXPECT_TRUE(StartsWithEmptyDefs(doc.get()));
  // Drawing off leaves the wrapped canvas alone and records all the same.
  canvas->SetEnableDrawing(false);
  SolidFill(canvas.get(), 0xFF0000FF);
  canvas->FillRect(TRectF(0, 0, 4, 4), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(Types(doc.get()), "rect");
  canvas->SetEnableDrawing(true);
  canvas->SetEnableSVG(false);
  canvas->FillRect(TRectF(0, 0, 4, 4), 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 2, 2), 0xFF0000FFu);
  EXPECT_EQ(Types(doc.get()), "rect");
}

// The design canvas serves no bitmap: no handle, nothing to map.
TEST(FmxDesignCanvas, ServesNoBitmap) {
  struct TProbe : TSVGDesignCanvas {
    using TSVGDesignCanvas::TSVGDesignCanvas;
    void Run() {
      Fmx::TBitmapData data;
      uintptr_t handle = DoInitializeBitmap(8, 8, 1);
      EXPECT_EQ(handle, 0u);
      EXPECT_FALSE(DoMapBitmap(handle, Fmx::TMapAccess::Read, data));
      EXPECT_EQ(data.Data, nullptr);
      DoUnmapBitmap(handle, data);
      DoFinalizeBitmap(handle);
    }
  };
  TObjectPtr<TProbe> probe(New<TProbe>(nullptr, nullptr));
  probe->Run();
}

// ---------------------------------------------------------------------------
// What each call records, and merging

struct TRecordCase {
  const char* Name;
  std::function<void(TSVGDesignCanvas*)> Calls;
  const char* Types;
};

TEST(FmxDesignCanvas, CallsRecordTheirElementsAndAFillMergesWithItsStroke) {
  Fmx::TPathData triangle, other;
  AddTriangle(triangle, 2);
  AddTriangle(other, 30);
  const TPolygon polygon{TPointF(2, 2), TPointF(22, 4), TPointF(8, 18)};
  const TRecordCase cases[] = {
      {"fill and stroke of a rect", [](auto* c) { c->FillRect(R, 1), c->DrawRect(R, 1); }, "rect"},
      {"stroke then fill of a rect", [](auto* c) { c->DrawRect(R, 1), c->FillRect(R, 1); }, "rect"},
      {"other opacity", [](auto* c) { c->FillRect(R, 1), c->DrawRect(R, 0.5f); }, "rect rect"},
      {"other rectangle", [](auto* c) { c->FillRect(R, 1), c->DrawRect(TRectF(0, 0, 5, 5), 1); }, "rect rect"},
      {"stroke twice", [](auto* c) { c->DrawRect(R, 1), c->DrawRect(R, 1); }, "rect rect"},
      {"fill twice", [](auto* c) { c->FillRect(R, 1), c->FillRect(R, 1); }, "rect rect"},
      {"other matrix",
       [](auto* c) {
         c->FillRect(R, 1);
         c->SetMatrix(TMatrix::CreateTranslation(5, 0));
         c->DrawRect(R, 1);
       },
       "rect rect"},
      {"fill and stroke of an ellipse", [](auto* c) { c->FillEllipse(R, 1), c->DrawEllipse(R, 1); }, "ellipse"},
      {"rect then ellipse", [](auto* c) { c->FillRect(R, 1), c->DrawEllipse(R, 1); }, "rect ellipse"},
      {"fill and stroke of a path", [&](auto* c) { c->FillPath(&triangle, 1), c->DrawPath(&triangle, 1); }, "path"},
      {"other path", [&](auto* c) { c->FillPath(&triangle, 1), c->DrawPath(&other, 1); }, "path path"},
      {"polygon filled and stroked", [&](auto* c) { c->FillPolygon(polygon, 1), c->DrawPolygon(polygon, 1); }, "path"},
      {"polygon stroked over its path", [&](auto* c) { c->FillPath(&triangle, 1), c->DrawPolygon(polygon, 1); },
       "path"},
      {"no polygon", [](auto* c) { c->FillPolygon({}, 1), c->DrawPolygon({}, 1); }, ""},
      {"lines never merge",
       [](auto* c) {
         c->DrawLine({1, 1}, {5, 5}, 1), c->DrawLine({1, 1}, {5, 5}, 1);
       },
       "line line"},
      {"empty rect fill", [](auto* c) { c->FillRect(TRectF(5, 5, 5, 9), 1); }, ""},
  };
  for (const TRecordCase& test : cases) {
    SCOPED_TRACE(test.Name);
    auto canvas = NewCanvas(nullptr, nullptr);
    SolidFill(canvas.get(), 0xFFFF0000);
    SolidStroke(canvas.get(), 0xFF0000FF);
    test.Calls(canvas.get());
    EXPECT_EQ(Types(canvas->GetSVG()), test.Types);
  }
}

// The merged element has both paints; a lone stroke or fill has the other
// paint none; the geometry, matrix and opacity are the call's.
TEST(FmxDesignCanvas, RecordedElementsCarryTheCallsPaintGeometryAndMatrix) {
  auto canvas = NewCanvas(nullptr, nullptr);
  TSVGDocument* doc = canvas->GetSVG();
  SolidFill(canvas.get(), 0xFFFF0000);
  SolidStroke(canvas.get(), 0xFF0000FF, 3);
  const TMatrix m = TMatrix::CreateScaling(2, 2) * TMatrix::CreateTranslation(4, 6);
  canvas->SetMatrix(m);
  canvas->FillRect(R, 0.75f);
  canvas->DrawRect(R, 0.75f);
  auto* rect = dynamic_cast<TSVGRectangle*>(Last(doc));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetBrush()->GetKind(), TBrushKind::Solid);
  EXPECT_EQ(rect->GetBrush()->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(rect->GetPen()->GetKind(), TBrushKind::Solid);
  EXPECT_EQ(rect->GetPen()->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(rect->GetPen()->GetThickness(), 3);
  EXPECT_TRUE(rect->GetBoundsRect() == R);
  EXPECT_TRUE(rect->GetMatrix() == m);
  EXPECT_FLOAT_EQ(rect->GetOpacity(), 0.75f);

  canvas->SetMatrix(TMatrix::Identity());
  Fmx::TPathData triangle;
  AddTriangle(triangle, 2);
  canvas->DrawPath(&triangle, 1);
  auto* path = dynamic_cast<TSVGPathElement*>(Last(doc));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetPen()->GetKind(), TBrushKind::Solid);
  EXPECT_EQ(path->GetBrush()->GetKind(), TBrushKind::None);
  EXPECT_EQ(path->GetData()->GetCount(), triangle.GetCount());

  canvas->FillEllipse(TRectF(10, 20, 50, 40), 1);
  auto* ellipse = dynamic_cast<TSVGEllipse*>(Last(doc));
  ASSERT_NE(ellipse, nullptr);
  EXPECT_EQ(ellipse->GetCenterX()->GetValue(), 30);
  EXPECT_EQ(ellipse->GetCenterY()->GetValue(), 30);
  EXPECT_EQ(ellipse->GetRadiusX()->GetValue(), 20);
  EXPECT_EQ(ellipse->GetRadiusY()->GetValue(), 10);
  EXPECT_EQ(ellipse->GetPen()->GetKind(), TBrushKind::None);

  canvas->DrawLine(TPointF(1, 2), TPointF(30, 40), 0.5f);
  auto* line = dynamic_cast<TSVGLine*>(Last(doc));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetStartX()->GetValue(), 1);
  EXPECT_EQ(line->GetStartY()->GetValue(), 2);
  EXPECT_EQ(line->GetEndX()->GetValue(), 30);
  EXPECT_EQ(line->GetEndY()->GetValue(), 40);
  EXPECT_EQ(line->GetBrush()->GetKind(), TBrushKind::None);
  EXPECT_FLOAT_EQ(line->GetOpacity(), 0.5f);
}

// A second fill of the same shape paints over the first: it is a new
// element, never a replacement of the first one's paint.
TEST(FmxDesignCanvas, APaintAlreadyGivenIsNeverReplaced) {
  auto canvas = NewCanvas(nullptr, nullptr);
  SolidFill(canvas.get(), 0xFFFF0000);
  canvas->FillRect(R, 1);
  MakeGradient(canvas->GetFill(), TGradientStyle::Linear, 0x80000000, 0x8000FF00);
  canvas->FillRect(R, 1);
  EXPECT_EQ(Types(canvas->GetSVG()), "rect rect");
  EXPECT_EQ(Graphic(Recorded(canvas->GetSVG())[0])->GetBrush()->GetColor(), 0xFFFF0000u);
  // A stroke that paints nothing does not complete an element either.
  canvas->GetStroke()->SetKind(TBrushKind::None);
  canvas->DrawRect(R, 1);
  EXPECT_EQ(Types(canvas->GetSVG()), "rect rect rect");
}

TEST(FmxDesignCanvas, BitmapsRecordTheirPlacement) {
  auto canvas = NewCanvas(nullptr, nullptr);
  auto picture = NewBitmap(8, 8, 0xFF00FF00);
  canvas->SetMatrix(TMatrix::CreateTranslation(3, 0));
  canvas->DrawBitmap(picture.get(), TRectF(0, 0, 8, 8), TRectF(10, 20, 110, 70), 0.5f);
  canvas->DrawBitmap(nullptr, TRectF(0, 0, 8, 8), TRectF(10, 20, 110, 70), 1);
  ASSERT_EQ(Types(canvas->GetSVG()), "image");
  auto* image = dynamic_cast<TSVGImage*>(Last(canvas->GetSVG()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetX(), 10);
  EXPECT_EQ(image->GetY(), 20);
  EXPECT_EQ(image->GetWidth(), 100);
  EXPECT_EQ(image->GetHeight(), 50);
  EXPECT_FLOAT_EQ(image->GetOpacity(), 0.5f);
  EXPECT_EQ(image->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
  EXPECT_TRUE(image->IsOverflow());
  EXPECT_TRUE(image->GetMatrix() == TMatrix::CreateTranslation(3, 0));
  // The image is the candidate for merging now: a rectangle after it is new.
  SolidFill(canvas.get(), 0xFFFF0000);
  canvas->FillRect(TRectF(10, 20, 110, 70), 0.5f);
  EXPECT_EQ(Types(canvas->GetSVG()), "image rect");
}

// ---------------------------------------------------------------------------
// Gradients

TEST(FmxDesignCanvas, GradientsGoIntoDefsWithIdsThatSurviveSaving) {
  auto canvas = NewCanvas(nullptr, nullptr);
  TSVGDocument* doc = canvas->GetSVG();
  MakeGradient(canvas->GetFill(), TGradientStyle::Linear, 0xFFFF0000, 0x800000FF);
  MakeGradient(canvas->GetStroke(), TGradientStyle::Radial, 0xFF00FF00, 0xFF000000);
  canvas->GetStroke()->SetThickness(4);
  canvas->FillRect(R, 1);
  canvas->DrawRect(R, 1);
  ASSERT_EQ(Types(doc), "rect");
  TSVGElement* defs = doc->GetItem(0);
  ASSERT_EQ(defs->Count(), 2);
  auto* linear = dynamic_cast<TSVGLinearGradient*>(defs->GetItem(0));
  auto* radial = dynamic_cast<TSVGRadialGradient*>(defs->GetItem(1));
  ASSERT_NE(linear, nullptr);
  ASSERT_NE(radial, nullptr);
  const String fillId = linear->GetID(), strokeId = radial->GetID();
  EXPECT_EQ(fillId.rfind(u"linearGradient", 0), 0u);
  EXPECT_EQ(strokeId.rfind(u"radialGradient", 0), 0u);
  EXPECT_TRUE(LettersAndDigits(fillId)) << System::StringToUTF8(fillId);
  EXPECT_TRUE(LettersAndDigits(strokeId)) << System::StringToUTF8(strokeId);
  auto* rect = Last(doc);
  EXPECT_EQ(rect->GetBrush()->GetURI(), fillId);
  EXPECT_EQ(rect->GetPen()->GetURI(), strokeId);
  // Geometry and stops, in fractions of the painted box.
  EXPECT_TRUE(linear->GetBoundingBoxUnits());
  EXPECT_EQ(linear->GetX1(), 0);
  EXPECT_EQ(linear->GetX2(), 1);
  EXPECT_EQ(linear->GetY2(), 0);
  EXPECT_EQ(radial->GetCX(), 0.5f);
  EXPECT_EQ(radial->GetR(), 0.5f);
  const std::vector<TSVGGradientStopValue> stops = linear->GetStops();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[1].Offset, 1);
  EXPECT_EQ(stops[1].Color, 0x800000FFu);

  // Saved and read back, both paints still name their gradients.
  auto copy = NewOwned<TSVGDocument>(nullptr);
  copy->LoadFromText(SaveText(doc));
  auto* element = Last(copy.get());
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->GetBrush()->GetURI(), fillId);
  EXPECT_EQ(element->GetPen()->GetURI(), strokeId);
  EXPECT_TRUE(copy->GetAllItems()->ContainsKey(fillId));
  EXPECT_TRUE(copy->GetAllItems()->ContainsKey(strokeId));
  // A stop's alpha is kept as its stop-opacity.
  TSVGElement* read = nullptr;
  ASSERT_TRUE(copy->GetAllItems()->TryGetValue(fillId, read));
  auto* readLinear = dynamic_cast<TSVGLinearGradient*>(read);
  ASSERT_NE(readLinear, nullptr);
  const std::vector<TSVGGradientStopValue> readStops = readLinear->GetStops();
  ASSERT_EQ(readStops.size(), 2u);
  EXPECT_TRUE(FmxTest::NearColor(readStops[1].Color, 0x800000FF));
}

// ---------------------------------------------------------------------------
// Drawing through a wrapped canvas

// A design canvas wrapped in another one records what reaches its
// primitives: each of the outer canvas's primitives once.
TEST(FmxDesignCanvas, EachPrimitiveReachesTheWrappedCanvasOnce) {
  auto inner = NewCanvas(nullptr, nullptr);
  auto outer = NewCanvas(inner.get(), nullptr);
  SolidFill(outer.get(), 0x80FF0000);
  SolidStroke(outer.get(), 0xFF0000FF);
  const TPolygon polygon{TPointF(2, 2), TPointF(22, 4), TPointF(8, 18)};
  outer->FillPolygon(polygon, 0.5f);
  outer->DrawPolygon(polygon, 1);
  outer->FillRect(R, 1);
  outer->DrawEllipse(R, 1);
  outer->DrawLine({1, 1}, {2, 2}, 1);
  EXPECT_EQ(Types(inner->GetSVG()), Types(outer->GetSVG()));
  EXPECT_EQ(Types(inner->GetSVG()), "path path rect ellipse line");
}

// A translucent polygon is painted once on the wrapped canvas.
TEST(FmxDesignCanvas, TranslucentPolygonIsPaintedOnce) {
  auto bitmap = NewBitmap(20, 20, 0xFFFFFFFF);
  auto canvas = NewCanvas(bitmap->GetCanvas(), nullptr);
  SolidFill(canvas.get(), 0xFF000000);
  canvas->FillPolygon({TPointF(0, 0), TPointF(20, 0), TPointF(20, 20), TPointF(0, 20)}, 0.5f);
  EXPECT_TRUE(FmxTest::NearColor(PixelAt(bitmap.get(), 10, 10), 0xFF808080));
}

// The scene of the design canvas is a scene of the wrapped canvas: its
// bitmap hears of the change once, at the end.
TEST(FmxDesignCanvas, ScenesArePassedOn) {
  auto bitmap = NewBitmap(4, 4, 0xFFFFFFFF);
  int changes = 0;
  bitmap->SetOnChange([&](System::TObject*) { ++changes; });
  auto canvas = NewCanvas(bitmap->GetCanvas(), nullptr);
  ASSERT_TRUE(canvas->BeginScene());
  SolidFill(canvas.get(), 0xFFFF0000);
  canvas->FillRect(TRectF(0, 0, 4, 4), 1);
  EXPECT_EQ(changes, 0);
  canvas->EndScene();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PixelAt(bitmap.get(), 1, 1), 0xFFFF0000u);
  canvas->SetEnableDrawing(false);
  canvas->BeginScene();
  canvas->EndScene();
  EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------
// Scenes and clears between recorded calls

struct TResetCase {
  const char* Name;
  std::function<void(TSVGDesignCanvas*)> Reset;
};

const TResetCase ResetCases[] = {
    {"scene", [](TSVGDesignCanvas* c) { c->EndScene(), c->BeginScene(); }},
    {"clear", [](TSVGDesignCanvas* c) { c->Clear(0xFFFFFFFF); }},
    {"clear rect", [](TSVGDesignCanvas* c) { c->ClearRect(TRectF(0, 0, 1, 1)); }},
    {"caller's clear", [](TSVGDesignCanvas* c) { c->GetSVG()->Clear(); }},
};

// After the document is emptied the element recorded before is forgotten:
// the stroke of the same rectangle is a fresh element (and nothing reads
// the freed one), and a gradient goes into a new defs element.
TEST(FmxDesignCanvas, EmptiedDocumentForgetsTheLastElementAndTheDefs) {
  for (const TResetCase& test : ResetCases) {
    SCOPED_TRACE(test.Name);
    auto bitmap = NewBitmap(4, 4, 0xFFFFFFFF);
    auto canvas = NewCanvas(bitmap->GetCanvas(), nullptr);
    TSVGDocument* doc = canvas->GetSVG();
    ASSERT_TRUE(canvas->BeginScene());
    SolidFill(canvas.get(), 0xFFFF0000);
    canvas->FillRect(R, 1);
    test.Reset(canvas.get());
    SolidStroke(canvas.get(), 0xFF0000FF);
    canvas->DrawRect(R, 1);
    ASSERT_EQ(Types(doc), "rect");
    EXPECT_EQ(Last(doc)->GetBrush()->GetKind(), TBrushKind::None);
    MakeGradient(canvas->GetFill(), TGradientStyle::Linear, 0xFFFF0000, 0xFF0000FF);
    canvas->FillEllipse(R, 1);
    ASSERT_EQ(Types(doc), "rect ellipse");
    // The defs element in the document holds the gradient (a caller's
    // clear gets a new defs element at the end).
    TSVGElement* defs = nullptr;
    for (int i = 0; i < doc->Count(); ++i)
      if (dynamic_cast<TSVGDefs*>(doc->GetItem(i))) defs = doc->GetItem(i);
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(defs->Count(), 1);
    EXPECT_EQ(defs->GetItem(0)->GetID(), Last(doc)->GetBrush()->GetURI());
    canvas->EndScene();
  }
}

// The caller frees the element recorded last and the defs element and puts
// elements of its own of the same classes in their place (made where the
// freed ones were, as like as not): the stroke of the same rectangle does
// not complete the caller's rectangle, and a gradient goes into a defs
// element of the canvas's, not into the caller's.
TEST(FmxDesignCanvas, ElementsOfTheCallersInPlaceOfFreedOnesAreNotTakenForTheRecordedOnes) {
  auto canvas = NewCanvas(nullptr, nullptr);
  TSVGDocument* doc = canvas->GetSVG();
  ASSERT_TRUE(canvas->BeginScene());
  SolidFill(canvas.get(), 0xFFFF0000);
  canvas->FillRect(R, 1);
  System::Free(doc->GetItem(1));
  System::Free(doc->GetItem(0));
  auto* defs = New<TSVGDefs>(doc);
  defs->SetID(u"callers");
  doc->Add(defs);
  auto* rect = New<TSVGRectangle>(doc);
  rect->SetBoundsRect(R);
  rect->GetPen()->SetKind(TBrushKind::None);
  doc->Add(rect);
  SolidStroke(canvas.get(), 0xFF0000FF);
  canvas->DrawRect(R, 1);
  ASSERT_EQ(Types(doc), "rect rect");
  EXPECT_EQ(rect->GetPen()->GetKind(), TBrushKind::None);
  MakeGradient(canvas->GetFill(), TGradientStyle::Linear, 0xFFFF0000, 0xFF0000FF);
  canvas->FillEllipse(R, 1);
  EXPECT_EQ(defs->Count(), 0);
  const System::String uri = Last(doc)->GetBrush()->GetURI();
  TSVGElement* gradient = nullptr;
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(uri, gradient));
  ASSERT_NE(gradient->GetParent(), nullptr);
  EXPECT_EQ(gradient->GetParent()->GetSVGType(), TSVGElementType::etDefs);
  EXPECT_NE(gradient->GetParent()->GetID(), u"callers");
  canvas->EndScene();
}

TEST(FmxDesignCanvas, BeginningASceneOrClearingLeavesOnlyANewEmptyDefs) {
  for (const TResetCase& test : ResetCases) {
    if (test.Name == std::string("caller's clear")) continue;
    SCOPED_TRACE(test.Name);
    auto canvas = NewCanvas(nullptr, nullptr);
    canvas->BeginScene();
    MakeGradient(canvas->GetFill(), TGradientStyle::Radial, 0xFFFF0000, 0xFF0000FF);
    canvas->FillRect(R, 1);
    canvas->DrawLine({0, 0}, {4, 4}, 1);
    test.Reset(canvas.get());
    EXPECT_EQ(canvas->GetSVG()->Count(), 1);
    EXPECT_TRUE(StartsWithEmptyDefs(canvas->GetSVG()));
    canvas->EndScene();
  }
}

// Whatever frees first, nothing is freed twice or read after it is gone.
TEST(FmxDesignCanvas, CanvasDocumentAndWrappedCanvasGoInEitherOrder) {
  auto record = [](TSVGDesignCanvas* c) {
    c->BeginScene();
    MakeGradient(c->GetFill(), TGradientStyle::Linear, 0xFFFF0000, 0xFF0000FF);
    MakeGradient(c->GetStroke(), TGradientStyle::Radial, 0xFFFF0000, 0xFF0000FF);
    c->FillRect(R, 1);
    c->DrawRect(R, 1);
    c->EndScene();
  };
  {  // The document first.
    auto* doc = New<TSVGDocument>(nullptr);
    auto canvas = NewCanvas(nullptr, doc);
    record(canvas.get());
    System::Free(doc);
  }
  {  // The canvas first: the document keeps what was recorded.
    auto doc = NewOwned<TSVGDocument>(nullptr);
    auto canvas = NewCanvas(nullptr, doc.get());
    record(canvas.get());
    canvas.reset();
    EXPECT_EQ(Types(doc.get()), "rect");
    EXPECT_EQ(doc->GetItem(0)->Count(), 2);
  }
  {  // The wrapped bitmap before the canvas.
    auto bitmap = NewBitmap(8, 8, 0xFFFFFFFF);
    auto canvas = NewCanvas(bitmap->GetCanvas(), nullptr);
    record(canvas.get());
    bitmap.reset();
  }
  {  // A canvas's own document goes with it, gradients and all.
    auto canvas = NewCanvas(nullptr, nullptr);
    record(canvas.get());
  }
}

// ---------------------------------------------------------------------------
// Round trip: the same calls drawn directly, and recorded, saved, read back
// and drawn

constexpr int32_t TripSize = 100;

// Shapes, paths, polygons and gradients under transforms and opacities.
// Each matrix goes to Wrapped as well, when given.
void PaintTrip(TCanvas* C, TCanvas* Wrapped = nullptr) {
  auto setMatrix = [&](const TMatrix& M) {
    C->SetMatrix(M);
    if (Wrapped) Wrapped->SetMatrix(M);
  };
  // A fill and a stroke of one rectangle.
  SolidFill(C, 0xFFFF0000);
  SolidStroke(C, 0xFF0000FF, 2);
  C->FillRect(TRectF(4, 4, 34, 24), 1);
  C->DrawRect(TRectF(4, 4, 34, 24), 1);
  // A stroke alone at 0.5.
  SolidStroke(C, 0xFF0000FF, 4);
  C->DrawRect(TRectF(38, 4, 50, 20), 0.5f);
  // A linear gradient ellipse, moved and turned, with a stroke at 0.6.
  setMatrix(TMatrix::CreateRotation(0.3f) * TMatrix::CreateTranslation(60, 4));
  MakeGradient(C->GetFill(), TGradientStyle::Linear, 0xFFFFFF00, 0xFF00A0FF);
  SolidStroke(C, 0xFF00A000, 3);
  C->FillEllipse(TRectF(0, 0, 34, 22), 0.6f);
  C->DrawEllipse(TRectF(0, 0, 34, 22), 0.6f);
  // A path at half opacity, scaled.
  setMatrix(TMatrix::CreateScaling(1.5f, 1.5f) * TMatrix::CreateTranslation(2, 30));
  Fmx::TPathData path;
  path.MoveTo(TPointF(2, 2));
  path.LineTo(TPointF(28, 6));
  path.CurveTo(TPointF(30, 20), TPointF(10, 24), TPointF(4, 18));
  path.ClosePath();
  SolidFill(C, 0xFFE0C000);
  SolidStroke(C, 0xFF0000FF, 2);
  C->FillPath(&path, 0.5f);
  C->DrawPath(&path, 1);
  setMatrix(TMatrix::Identity());
  // A radial gradient in a rectangle with a gradient stroke, a translucent
  // polygon and a line at 0.5.
  MakeGradient(C->GetFill(), TGradientStyle::Radial, 0xFF800080, 0xFFFFFFFF);
  C->FillRect(TRectF(56, 34, 96, 62), 1);
  MakeGradient(C->GetStroke(), TGradientStyle::Linear, 0xFFFF0000, 0xFF0000FF);
  C->GetStroke()->SetThickness(4);
  C->DrawRect(TRectF(56, 34, 96, 62), 1);
  SolidFill(C, 0x800000FF);
  C->FillPolygon({TPointF(60, 70), TPointF(96, 70), TPointF(78, 96)}, 1);
  SolidStroke(C, 0xFF00A000, 3);
  C->DrawLine(TPointF(4, 78), TPointF(50, 66), 0.5f);
}

// The pixels of A and B that differ by more than Tolerance in some channel
// from every pixel around the same place in the other picture (edges that
// anti-aliasing puts a pixel aside match).
std::vector<System::TPoint> Mismatches(Fmx::TBitmap* A, Fmx::TBitmap* B, int Tolerance) {
  std::vector<System::TPoint> result;
  auto at = [](Fmx::TBitmap* bitmap, int x, int y) {
    return PixelAt(bitmap, std::clamp(x, 0, TripSize - 1), std::clamp(y, 0, TripSize - 1));
  };
  for (int y = 0; y < TripSize; ++y)
    for (int x = 0; x < TripSize; ++x) {
      int d = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          d = std::min({d, ChannelDistance(at(A, x, y), at(B, x + dx, y + dy)),
                        ChannelDistance(at(A, x + dx, y + dy), at(B, x, y))});
      if (d > Tolerance) result.emplace_back(x, y);
    }
  return result;
}

TEST(FmxDesignCanvas, RecordingReadBackDrawsLikeTheCanvas) {
  auto direct = NewBitmap(TripSize, TripSize, 0xFFFFFFFF);
  PaintTrip(direct->GetCanvas());

  auto canvas = NewCanvas(nullptr, nullptr);
  canvas->BeginScene();
  PaintTrip(canvas.get());
  canvas->EndScene();
  auto doc = NewOwned<TSVGDocument>(nullptr);
  doc->LoadFromText(SaveText(canvas->GetSVG()));
  // The recording itself, and the recording saved and read back.
  for (TSVGDocument* recording : {canvas->GetSVG(), doc.get()}) {
    SCOPED_TRACE(recording == doc.get() ? "read back" : "recorded");
    auto replay = NewBitmap(TripSize, TripSize, 0xFFFFFFFF);
    recording->Draw(TMatrix::Identity(), replay->GetCanvas(), TRectF(0, 0, float(TripSize), float(TripSize)));

    const std::vector<System::TPoint> far = Mismatches(direct.get(), replay.get(), 64);
    EXPECT_TRUE(far.empty()) << far.size() << " pixels differ, the first at " << far[0].X << ", " << far[0].Y;
    // Fills and strokes below opacity 1, and translucent colours, are faded
    // once.
    for (const System::TPoint& p : {System::TPoint(38, 12), System::TPoint(20, 50), System::TPoint(78, 80)})
      EXPECT_LE(ChannelDistance(PixelAt(direct.get(), p.X, p.Y), PixelAt(replay.get(), p.X, p.Y)), 16)
          << p.X << ", " << p.Y << std::hex << " " << PixelAt(direct.get(), p.X, p.Y) << " "
          << PixelAt(replay.get(), p.X, p.Y);
  }
}

// Drawing through the design canvas paints what the wrapped canvas paints
// itself, each primitive once.
TEST(FmxDesignCanvas, DrawingThroughTheCanvasPaintsLikeTheWrappedCanvas) {
  auto direct = NewBitmap(TripSize, TripSize, 0xFFFFFFFF);
  auto through = NewBitmap(TripSize, TripSize, 0xFFFFFFFF);
  PaintTrip(direct->GetCanvas());
  {
    auto recorder = NewCanvas(through->GetCanvas(), nullptr);
    // The wrapped canvas draws with its own matrix: it follows the
    // recorder's here, as a caller that transforms both would.
    recorder->BeginScene();
    PaintTrip(recorder.get(), through->GetCanvas());
    recorder->EndScene();
  }
  for (int y = 0; y < TripSize; ++y)
    for (int x = 0; x < TripSize; ++x)
      ASSERT_EQ(PixelAt(direct.get(), x, y), PixelAt(through.get(), x, y)) << x << ", " << y;
}

}  // namespace
