// The canvas that records what it draws as SVG: which elements each drawing
// call leaves in the document, how a fill and a stroke of one shape merge,
// gradients, text and images, drawing switched off, clearing, lifetimes in
// either order, and a recording saved, read back and drawn against the same
// calls drawn directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "components/vcl/KxSVGDesignCanvas.h"
#include "graphics/KxGdiPlusGraphics.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Path.h"
#include "tests/support/Raises.h"
#include "tests/svg/components/DesignCanvasTestSupport.h"

namespace {

using namespace KxVcl;
using namespace KxTest;
using Kx::TKxCorner;
using Kx::TKxCorners;
using Kx::TKxCornerType;
using Kx::TKxGPBrush;
using Kx::TKxGPBrushKind;
using Kx::TKxGPGradientStyle;
using Kx::TKxGPPen;
using Kx::TKxGPStringAlignment;
using Kx::TKxPathData;
using System::New;
using System::NewOwned;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TPointF;
using System::TRectF;

const TKxCorners AllCorners{TKxCorner::kcTopLeft, TKxCorner::kcTopRight, TKxCorner::kcBottomLeft,
                            TKxCorner::kcBottomRight};
constexpr auto Round = TKxCornerType::kctRound;

// A white 32-bit VCL bitmap to draw on.
TObjectPtr<Vcl::TBitmap> WhiteBitmap(int32_t Width, int32_t Height) {
  auto bitmap = NewOwned<Vcl::TBitmap>(Width, Height);
  // Each scan line gets Width opaque white pixels, so AllWhite can later tell whether anything at
  // all reached the target.
  for (int32_t y = 0; y < Height; ++y) std::fill_n(bitmap->ScanLine(y), Width, 0xFFFFFFFFu);
  return bitmap;
}

// True only when every pixel is still opaque white. The tests compare this with whether the canvas
// had a target, so a recording-only canvas that touched the bitmap fails, and so does a drawing
// one that left it alone.
bool AllWhite(Vcl::TBitmap* Bitmap) {
  for (int32_t y = 0; y < Bitmap->GetHeight(); ++y)
    for (int32_t x = 0; x < Bitmap->GetWidth(); ++x)
      if (Bitmap->Pixels(x, y) != 0xFFFFFFFFu) return false;
  return true;
}

// Target may be null: the canvas then draws to no VCL canvas and GetEnableDrawing is false. Doc
// may be null: the canvas then keeps a document of its own, reached through GetSVG.
TObjectPtr<TSVGDesignCanvas> NewCanvas(Vcl::TCanvas* Target, TSVGDocument* Doc) {
  return TObjectPtr<TSVGDesignCanvas>(New<TSVGDesignCanvas>(Target, Doc));
}

// A solid brush with no owner. Colours throughout are 32-bit ARGB, so 0xFFFF0000 is opaque red and
// 0x800000FF is blue at alpha 0x80.
TObjectPtr<TKxGPBrush> SolidBrush(uint32_t Color) {
  auto brush = NewOwned<TKxGPBrush>(nullptr);
  brush->SetColor(Color);
  return brush;
}

// A solid pen, 2 thick unless a width is given. GradientPen starts from one of these and then
// switches its kind.
TObjectPtr<TKxGPPen> SolidPen(uint32_t Color, float Width = 2) {
  auto pen = NewOwned<TKxGPPen>(nullptr);
  pen->SetColor(Color);
  pen->SetThickness(Width);
  return pen;
}

// Two stops, Color0 at 0 and Color1 at 1, horizontal when linear.
void MakeGradient(Kx::TKxGPGradient* Gradient, TKxGPGradientStyle Style, uint32_t Color0, uint32_t Color1) {
  Gradient->SetStyle(Style);
  Gradient->SetColor(Color0);
  Gradient->SetColor1(Color1);
  // The stop point is what the tests read back as the linear gradient's x2 of 1 and y2 of 0. The
  // start point keeps its default unless a test sets it.
  Gradient->GetStopPosition()->SetPoint(TPointF(1, 0));
}

TObjectPtr<TKxGPBrush> GradientBrush(TKxGPGradientStyle Style, uint32_t Color0 = 0xFFFF0000,
                                     uint32_t Color1 = 0xFF0000FF) {
  auto brush = NewOwned<TKxGPBrush>(nullptr);
  // The gradient kind is what makes the canvas write a gradient element into defs and point the
  // paint's URI at it.
  brush->SetKind(TKxGPBrushKind::bkGradient);
  MakeGradient(brush->GetGradient(), Style, Color0, Color1);
  return brush;
}

TObjectPtr<TKxGPPen> GradientPen(TKxGPGradientStyle Style, float Width = 6) {
  // The gradient kind set below overrides the pen's solid black. The gradient lives on the pen's
  // own brush and always runs red to blue.
  auto pen = SolidPen(0xFF000000, Width);
  pen->SetKind(TKxGPBrushKind::bkGradient);
  MakeGradient(pen->GetBrush()->GetGradient(), Style, 0xFFFF0000, 0xFF0000FF);
  return pen;
}

// The document's children after the defs element.
std::vector<TSVGElement*> Recorded(TSVGDocument* Doc) {
  std::vector<TSVGElement*> list;
  // Index 0 is skipped because that is where a document set up by the canvas keeps its defs. A
  // test whose caller cleared the document walks the children itself instead.
  for (int i = 1; i < Doc->Count(); ++i) list.push_back(Doc->GetItem(i));
  return list;
}

// The type names of the recorded elements, joined by blanks.
std::string Types(TSVGDocument* Doc) {
  std::string s;
  // For example, a fill-only rect followed by a line gives "rect line". A document holding nothing
  // past its defs gives an empty string.
  for (TSVGElement* e : Recorded(Doc)) s += (s.empty() ? "" : " ") + System::StringToUTF8(e->GetSVGTypeName());
  return s;
}

// A 16 x 8 opaque picture: red on the left half, blue on the right.
TObjectPtr<Kx::TKxGPBitmap> TwoColourImage() {
  // Pixel (0, 0) is red and every column from x = 8 on is blue. A drawing of a source part that
  // starts at x = 8 can therefore be told from one of the whole image by its first pixel.
  auto image = NewOwned<Kx::TKxGPBitmap>(16u, 8u, Kx::TKxGPPixelFormat::pf32bppARGB);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image->SetPixels(x, y, x < 8 ? 0xFFFF0000u : 0xFF0000FFu);
  return image;
}

// ---------------------------------------------------------------------------
// Construction

TEST(DesignCanvas, StartsWithAnEmptyDefsAndDrawsOnlyOverATarget) {
  auto target = WhiteBitmap(4, 4);
  auto doc = NewOwned<TSVGDocument>(nullptr);
  // The document is given here, so GetSVG must hand back that very object.
  auto drawing = NewCanvas(target->GetCanvas(), doc.get());
  EXPECT_TRUE(drawing->GetEnableDrawing());
  EXPECT_TRUE(drawing->GetEnableSVG());
  EXPECT_EQ(drawing->GetSVG(), doc.get());
  // Construction alone adds one child: an empty defs element, which later gradients are written
  // into.
  ASSERT_EQ(doc->Count(), 1);
  EXPECT_TRUE(dynamic_cast<TSVGDefs*>(doc->GetItem(0)));
  EXPECT_EQ(doc->GetItem(0)->Count(), 0);

  // With neither a target nor a document, the canvas only records. It records into a document it
  // makes, which also starts with only its defs.
  auto recording = NewCanvas(nullptr, nullptr);
  EXPECT_FALSE(recording->GetEnableDrawing());
  ASSERT_TRUE(recording->GetSVG());
  EXPECT_EQ(recording->GetSVG()->Count(), 1);
}

// ---------------------------------------------------------------------------
// Merging a fill and a stroke

TEST(DesignCanvas, FillAndStrokeOfOneShapeMergeIntoOneElement) {
  auto red = SolidBrush(0xFFFF0000);
  auto blue = SolidPen(0xFF0000FF);
  auto green = SolidPen(0xFF00FF00);
  auto radial = GradientBrush(TKxGPGradientStyle::gsLinear);
  auto gradientPen = GradientPen(TKxGPGradientStyle::gsLinear);
  const TRectF r(10, 10, 60, 40);
  TKxPathData path;
  path.MoveTo(TPointF(5, 5));
  path.LineTo(TPointF(50, 10));
  path.LineTo(TPointF(20, 40));
  path.ClosePath();
  using Calls = std::function<void(TSVGDesignCanvas*)>;
  // Each case makes a sequence of calls and states the element types they leave. It also states
  // the fill and stroke kinds of the first recorded element, where bkNone as the stroke means that
  // element is a fill only.
  struct TCase {
    const char* Name;
    Calls Draw;
    const char* Types;
    // The first recorded element's fill and stroke kinds.
    TKxGPBrushKind Fill, Stroke;
  } cases[] = {
      {"fill then stroke",
       [&](TSVGDesignCanvas* c) {
         // Same rectangle, corners, opacity and matrix, so the stroke lands on the rect the fill
         // made.
         c->FillRect(r, 0, 0, {}, 1, red.get(), Round);
         c->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
       },
       "rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkSolid},
      {"stroke then fill",
       [&](TSVGDesignCanvas* c) {
         // The stroke first merges too, and an opacity below 1 does not stop the merge while both
         // calls share it.
         c->DrawRect(r, 0, 0, {}, 0.5f, blue.get(), Round);
         c->FillRect(r, 0, 0, {}, 0.5f, red.get(), Round);
       },
       "rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkSolid},
      {"other opacity",
       [&](TSVGDesignCanvas* c) {
         // Opacities 1 and 0.5 differ, so the stroke gets a rect of its own and the first rect
         // keeps only its fill.
         c->FillRect(r, 0, 0, {}, 1, red.get(), Round);
         c->DrawRect(r, 0, 0, {}, 0.5f, blue.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkNone},
      {"other matrix",
       [&](TSVGDesignCanvas* c) {
         c->FillRect(r, 0, 0, {}, 1, red.get(), Round);
         // A matrix set between the two calls keeps them apart, even though the rectangles are
         // equal in their own coordinates.
         c->SetMatrix(TMatrix::CreateTranslation(1, 0));
         c->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkNone},
      {"other rectangle",
       [&](TSVGDesignCanvas* c) {
         c->FillRect(r, 0, 0, {}, 1, red.get(), Round);
         // A bottom of 41 instead of 40: any change to the bounds prevents the merge.
         c->DrawRect(TRectF(10, 10, 60, 41), 0, 0, {}, 1, blue.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkNone},
      {"ellipse",
       [&](TSVGDesignCanvas* c) {
         // Ellipses merge like rectangles do.
         c->FillEllipse(r, 1, red.get());
         c->DrawEllipse(r, 1, blue.get());
       },
       "ellipse", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkSolid},
      {"ellipse and rect",
       [&](TSVGDesignCanvas* c) {
         // A stroke of another shape over the same bounds does not complete the ellipse.
         c->FillEllipse(r, 1, red.get());
         c->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
       },
       "ellipse rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkNone},
      {"path",
       [&](TSVGDesignCanvas* c) {
         // A fill and a stroke of the same path data merge into one path element.
         c->FillPath(&path, 1, red.get());
         c->DrawPath(&path, 1, blue.get());
       },
       "path", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkSolid},
      {"rounded rectangle",
       [&](TSVGDesignCanvas* c) {
         // Rounded rectangles are recorded as paths, and a fill and stroke of one still merge.
         c->FillRect(r, 5, 5, AllCorners, 1, red.get(), Round);
         c->DrawRect(r, 5, 5, AllCorners, 1, blue.get(), Round);
       },
       "path", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkSolid},
      // A second stroke, of another kind, does not take the place of the
      // first: it becomes an element of its own.
      {"two strokes of different kinds",
       [&](TSVGDesignCanvas* c) {
         c->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
         c->DrawRect(r, 0, 0, {}, 1, gradientPen.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkNone, TKxGPBrushKind::bkSolid},
      {"two fills of different kinds",
       [&](TSVGDesignCanvas* c) {
         c->FillRect(r, 0, 0, {}, 1, red.get(), Round);
         // A second fill, here of the gradient kind, does not replace the first fill: it becomes
         // an element of its own.
         c->FillRect(r, 0, 0, {}, 1, radial.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkSolid, TKxGPBrushKind::bkNone},
      {"two strokes of one kind",
       [&](TSVGDesignCanvas* c) {
         c->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
         // Two strokes of the same solid kind still give two elements, because an element takes
         // one fill and one stroke.
         c->DrawRect(r, 0, 0, {}, 1, green.get(), Round);
       },
       "rect rect", TKxGPBrushKind::bkNone, TKxGPBrushKind::bkSolid},
      {"lines",
       [&](TSVGDesignCanvas* c) {
         // Two identical lines give two line elements.
         c->DrawLine(TPointF(1, 1), TPointF(20, 20), 1, blue.get());
         c->DrawLine(TPointF(1, 1), TPointF(20, 20), 1, blue.get());
       },
       "line line", TKxGPBrushKind::bkNone, TKxGPBrushKind::bkSolid},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case runs once without a target and once with one, and the recorded result must be the
    // same both times.
    for (bool drawing : {false, true}) {
      SCOPED_TRACE(drawing ? "drawing" : "recording only");
      auto target = WhiteBitmap(80, 60);
      // The null document gives each run a fresh document of the canvas's own, so runs never see
      // each other's elements.
      auto canvas = NewCanvas(drawing ? target->GetCanvas() : nullptr, nullptr);
      c.Draw(canvas.get());
      TSVGDocument* doc = canvas->GetSVG();
      EXPECT_EQ(Types(doc), c.Types);
      // at() throws if nothing was recorded, so the check never reads past the end.
      TSVGGraphicElement* first = Graphic(Recorded(doc).at(0));
      EXPECT_EQ(first->GetBrush()->GetKind(), c.Fill);
      EXPECT_EQ(first->GetPen()->GetKind(), c.Stroke);
      // Only the run with a target may change the bitmap, and that run must change it.
      EXPECT_EQ(drawing, !AllWhite(target.get()));
    }
  }
}

TEST(DesignCanvas, MergedRectangleKeepsBothPaintsAndTheOpacity) {
  auto canvas = NewCanvas(nullptr, nullptr);
  auto red = SolidBrush(0xFFFF0000);
  auto blue = SolidPen(0xFF0000FF, 3);
  // The translation is set before both calls. The merged rect carries it as its matrix, while its
  // bounds stay in untransformed coordinates.
  canvas->SetMatrix(TMatrix::CreateTranslation(5, 7));
  canvas->FillRect(TRectF(10, 20, 50, 40), 0, 0, {}, 0.5f, red.get(), Round);
  canvas->DrawRect(TRectF(10, 20, 50, 40), 0, 0, {}, 0.5f, blue.get(), Round);
  auto* rect = dynamic_cast<TSVGRectangle*>(Recorded(canvas->GetSVG()).at(0));
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->GetBoundsRect(), TRectF(10, 20, 50, 40));
  EXPECT_EQ(rect->GetMatrix(), TMatrix::CreateTranslation(5, 7));
  EXPECT_FLOAT_EQ(rect->GetOpacity(), 0.5f);
  EXPECT_EQ(rect->GetBrush()->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(rect->GetPen()->GetColor(), 0xFF0000FFu);
  // The pen's thickness of 3 comes through the merge unchanged.
  EXPECT_FLOAT_EQ(rect->GetPen()->GetThickness(), 3);
}

// Below opacity 1 the graphics layer prepares the pen it strokes with by
// scaling its colour's alpha; the element records the pen as given, faded
// by its opacity alone.
TEST(DesignCanvas, StrokeBelowOpacityOneKeepsThePensColour) {
  auto target = WhiteBitmap(60, 60);
  // The recording-only canvas and the drawing one must both leave the pen's colour at full alpha
  // 0xFF. The 0.5 goes only into the element's opacity.
  for (Vcl::TCanvas* surface : {static_cast<Vcl::TCanvas*>(nullptr), target->GetCanvas()}) {
    auto canvas = NewCanvas(surface, nullptr);
    auto blue = SolidPen(0xFF0000FF);
    canvas->DrawRect(TRectF(10, 10, 50, 40), 0, 0, {}, 0.5f, blue.get(), Round);
    auto* rect = Graphic(Recorded(canvas->GetSVG()).at(0));
    EXPECT_EQ(rect->GetPen()->GetColor(), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(rect->GetOpacity(), 0.5f);
  }
}

// The caller may clear a document it gave the canvas between two calls: the
// element the canvas kept is gone, and a stroke after it is a new element.
TEST(DesignCanvas, KeptElementIsUsedOnlyWhileItIsTheDocumentsLastChild) {
  auto red = SolidBrush(0xFFFF0000);
  auto blue = SolidPen(0xFF0000FF);
  const TRectF r(10, 10, 60, 40);
  // Between is what the caller does after a fill and before a stroke of the same rectangle. Types
  // lists every non-defs child afterwards. Adding a group leaves the kept rect no longer last, so
  // the stroke becomes a third element. Clearing the canvas removes the kept rect just as clearing
  // the document does.
  struct TCase {
    const char* Name;
    std::function<void(TSVGDocument*, TSVGDesignCanvas*)> Between;
    const char* Types;
  } cases[] = {
      {"document cleared", [](TSVGDocument* d, TSVGDesignCanvas*) { d->Clear(); }, "rect"},
      {"element freed", [](TSVGDocument* d, TSVGDesignCanvas*) { System::Free(d->GetItem(d->Count() - 1)); }, "rect"},
      {"element not last", [](TSVGDocument* d, TSVGDesignCanvas*) { d->Add(New<TSVGGroup>(d)); }, "rect g rect"},
      {"canvas cleared", [](TSVGDocument*, TSVGDesignCanvas* c) { c->Clear(0); }, "rect"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewOwned<TSVGDocument>(nullptr);
    // The canvas records into a document the test owns, so the test can change it behind the
    // canvas's back.
    auto canvas = NewCanvas(nullptr, doc.get());
    canvas->FillRect(r, 0, 0, {}, 1, red.get(), Round);
    c.Between(doc.get(), canvas.get());
    canvas->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
    // A document cleared by its owner has no defs element any more.
    std::string types;
    // The defs element is skipped by its type wherever it sits, because Recorded would drop
    // whatever happens to be at index 0.
    for (int i = 0; i < doc->Count(); ++i)
      if (!dynamic_cast<TSVGDefs*>(doc->GetItem(i)))
        types += (types.empty() ? "" : " ") + System::StringToUTF8(doc->GetItem(i)->GetSVGTypeName());
    EXPECT_EQ(types, c.Types);
    // In every case the last child must be a stroke-only rect: the stroke was not merged into
    // anything.
    auto* last = Graphic(doc->GetItem(doc->Count() - 1));
    EXPECT_EQ(last->GetBrush()->GetKind(), TKxGPBrushKind::bkNone);
    EXPECT_EQ(last->GetPen()->GetKind(), TKxGPBrushKind::bkSolid);
  }
}

// ---------------------------------------------------------------------------
// Gradients

TEST(DesignCanvas, GradientsGoIntoDefsWithIdsThatSurviveSaving) {
  struct TCase {
    TKxGPGradientStyle Style;
    bool Stroke;
    TSVGElementType Type;
  } cases[] = {
      {TKxGPGradientStyle::gsLinear, false, TSVGElementType::etLinearGradient},
      {TKxGPGradientStyle::gsRadial, false, TSVGElementType::etRadialGradient},
      {TKxGPGradientStyle::gsLinear, true, TSVGElementType::etLinearGradient},
      {TKxGPGradientStyle::gsRadial, true, TSVGElementType::etRadialGradient},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Stroke ? "stroke " : "fill ") + System::StringToUTF8(SVGElementTypeNames[c.Type]));
    auto canvas = NewCanvas(nullptr, nullptr);
    auto brush = GradientBrush(c.Style);
    auto pen = GradientPen(c.Style);
    // The stroke and fill cases use the same ellipse, so only the paint differs between them.
    if (c.Stroke)
      canvas->DrawEllipse(TRectF(10, 10, 90, 50), 1, pen.get());
    else
      canvas->FillEllipse(TRectF(10, 10, 90, 50), 1, brush.get());
    TSVGDocument* doc = canvas->GetSVG();
    TSVGElement* defs = doc->GetItem(0);
    // Exactly one gradient ends up in defs; each case paints with the gradient only once.
    ASSERT_EQ(defs->Count(), 1);
    TSVGElement* gradient = defs->GetItem(0);
    EXPECT_EQ(gradient->GetSVGType(), c.Type);
    // Two children, one for each stop MakeGradient set.
    EXPECT_EQ(gradient->Count(), 2);
    const String id = gradient->GetID();
    // The id must pass LettersAndDigits and begin with the gradient's element type name.
    EXPECT_TRUE(LettersAndDigits(id)) << System::StringToUTF8(id);
    EXPECT_TRUE(System::StartsText(SVGElementTypeNames[c.Type], id));
    auto* ellipse = Graphic(Recorded(doc).at(0));
    // The paint refers to the gradient by that id through its URI.
    EXPECT_EQ(c.Stroke ? ellipse->GetPen()->GetURI() : ellipse->GetBrush()->GetURI(), id);

    // Read back, the paint still names a gradient of that id.
    auto copy = NewOwned<TSVGDocument>(nullptr);
    // SaveText and LoadFromText carry the document through its text form into a separate copy.
    copy->LoadFromText(SaveText(doc));
    TSVGElement* found = nullptr;
    // The copy's table of all items by id must find the gradient under the same id.
    ASSERT_TRUE(copy->GetAllItems()->TryGetValue(id, found));
    EXPECT_EQ(found->GetSVGType(), c.Type);
    // The last child of the copy is the ellipse, whatever precedes it.
    auto* read = Graphic(copy->GetItem(copy->Count() - 1));
    EXPECT_EQ(c.Stroke ? read->GetPen()->GetURI() : read->GetBrush()->GetURI(), id);
  }
}

TEST(DesignCanvas, GradientStopsAndGeometryComeFromTheGraphicsGradient) {
  auto canvas = NewCanvas(nullptr, nullptr);
  auto linear = GradientBrush(TKxGPGradientStyle::gsLinear, 0xFFFF0000, 0x800000FF);
  // A start at 0.25 along x, together with MakeGradient's stop at (1, 0), yields x1 0.25, x2 1 and
  // y2 0 in bounding-box units.
  linear->GetGradient()->GetStartPosition()->SetPoint(TPointF(0.25f, 0));
  auto radial = GradientBrush(TKxGPGradientStyle::gsRadial, 0xFF00FF00, 0xFF0000FF);
  // The radial gradient's rotation centre becomes its cx and cy. The radius is expected to come
  // out as 0.5.
  radial->GetGradient()->GetRadialTransform()->GetRotationCenter()->SetPoint(TPointF(0.25f, 0.5f));
  canvas->FillRect(TRectF(0, 0, 40, 20), 0, 0, {}, 1, linear.get(), Round);
  canvas->FillRect(TRectF(0, 30, 40, 50), 0, 0, {}, 1, radial.get(), Round);
  TSVGElement* defs = canvas->GetSVG()->GetItem(0);
  // Each gradient brush adds its own gradient to defs, in call order: the linear one first, the
  // radial one second.
  ASSERT_EQ(defs->Count(), 2);

  auto* l = dynamic_cast<TSVGLinearGradient*>(defs->GetItem(0));
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->GetBoundingBoxUnits());
  EXPECT_FLOAT_EQ(l->GetX1(), 0.25f);
  EXPECT_FLOAT_EQ(l->GetX2(), 1);
  EXPECT_FLOAT_EQ(l->GetY2(), 0);
  auto stops = l->GetStops();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].Offset, 0);
  EXPECT_EQ(stops[0].Color, 0xFFFF0000u);
  EXPECT_EQ(stops[1].Offset, 1);
  // The second colour's alpha of 0x80 is kept in the stop colour.
  EXPECT_EQ(stops[1].Color, 0x800000FFu);

  // The graphics layer's radial gradient runs from the rim (offset 0) to
  // the centre (1); SVG's the other way.
  auto* r = dynamic_cast<TSVGRadialGradient*>(defs->GetItem(1));
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->GetCX(), 0.25f);
  EXPECT_FLOAT_EQ(r->GetCY(), 0.5f);
  EXPECT_FLOAT_EQ(r->GetR(), 0.5f);
  stops = r->GetStops();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[0].Offset, 0);
  // The colours swap places: the stop at offset 0 takes the second colour (blue) and the stop at 1
  // takes the first (green).
  EXPECT_EQ(stops[0].Color, 0xFF0000FFu);
  EXPECT_EQ(stops[1].Offset, 1);
  EXPECT_EQ(stops[1].Color, 0xFF00FF00u);
}

// ---------------------------------------------------------------------------
// Images

TEST(DesignCanvas, ImagesAreRecordedOnceWithTheirOpacity) {
  auto image = TwoColourImage();
  // A raw interface pointer that every lambda captures; the image itself stays owned by image.
  Kx::IKxGPImage* i = image.get();
  using Call = std::function<void(TSVGDesignCanvas*, float)>;
  // Dest is the rectangle the element must record. A point form adds the image's own 16 x 8 size,
  // so (4, 6) gives (4, 6, 20, 14). The attributes form adds its 8 x 8 destination size to (1, 2).
  struct TCase {
    const char* Name;
    Call Draw;
    TRectF Dest;
    bool Attributes;  // a form with image attributes: opacity 1
  } cases[] = {
      {"point", [&](TSVGDesignCanvas* c, float o) { c->DrawImage(i, 4.0f, 6.0f, o); }, TRectF(4, 6, 20, 14), false},
      {"integer point", [&](TSVGDesignCanvas* c, float o) { c->DrawImage(i, int32_t(4), int32_t(6), o); },
       TRectF(4, 6, 20, 14), false},
      {"rectangle", [&](TSVGDesignCanvas* c, float o) { c->DrawImage(i, TRectF(10, 10, 42, 26), o); },
       TRectF(10, 10, 42, 26), false},
      {"integer rectangle", [&](TSVGDesignCanvas* c, float o) { c->DrawImage(i, System::TRect(10, 10, 42, 26), o); },
       TRectF(10, 10, 42, 26), false},
      {"source rectangle",
       [&](TSVGDesignCanvas* c, float o) {
         // Only the right half of the image (x 8 to 16) is drawn, stretched over 16 x 16, so the
         // decoded picture starts with blue.
         c->DrawImage(i, TRectF(0, 0, 16, 16), TRectF(8, 0, 16, 8), o, Kx::TKxGPUnit::uPixel);
       },
       TRectF(0, 0, 16, 16), false},
      {"attributes",
       [&](TSVGDesignCanvas* c, float) {
         // This form takes no opacity argument, so the case ignores o and the element's opacity is
         // expected to be 1.
         c->DrawImage(i, 1.0f, 2.0f, 8.0f, 8.0f, 8.0f, 0.0f, 8.0f, 8.0f, Kx::TKxGPUnit::uPixel, nullptr, nullptr,
                      nullptr);
       },
       TRectF(1, 2, 9, 10), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case runs at two opacities, each with and without a target: four runs in all.
    for (float opacity : {1.0f, 0.5f})
      for (bool drawing : {false, true}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity << (drawing ? " drawing" : ""));
        auto target = WhiteBitmap(50, 30);
        auto canvas = NewCanvas(drawing ? target->GetCanvas() : nullptr, nullptr);
        c.Draw(canvas.get(), opacity);
        // ASSERT ends the whole test unless exactly one image was recorded, so the cast below
        // always has an element.
        ASSERT_EQ(Types(canvas->GetSVG()), "image");
        auto* e = dynamic_cast<TSVGImage*>(Recorded(canvas->GetSVG())[0]);
        EXPECT_EQ(e->GetBoundsRect(), c.Dest);
        EXPECT_FLOAT_EQ(e->GetOpacity(), c.Attributes ? 1 : opacity);
        // The picture is embedded in the element as a base64 BMP data URI.
        EXPECT_TRUE(System::StartsText(u"data:image/bmp;base64,", e->GetReference()));
        // No aspect-ratio alignment and overflow on, so the image fills exactly the bounds it was
        // drawn into.
        EXPECT_EQ(e->GetAspectRatio()->GetAlign(), TSVGAlign::saNone);
        EXPECT_TRUE(e->IsOverflow());
        // The picture decoded from the data URI: the source part only.
        ASSERT_TRUE(e->GetBitmap());
        // Cases whose source starts at x = 8 hold only the blue half; the others start with red.
        const bool blueOnly = c.Attributes || std::string(c.Name) == "source rectangle";
        EXPECT_EQ(e->GetBitmap()->GetPixels(0, 0), blueOnly ? 0xFF0000FFu : 0xFFFF0000u);
        EXPECT_EQ(drawing, !AllWhite(target.get()));
      }
  }
}

TEST(DesignCanvas, DestinationPointsAreNeverRecorded) {
  auto image = TwoColourImage();
  Kx::IKxGPImage* i = image.get();
  // The three points place the image's top-left, top-right and bottom-left corners, covering 16 x
  // 8 from the origin.
  const Kx::TKxGPPoints points{TPointF(0, 0), TPointF(16, 0), TPointF(0, 8)};
  const Kx::TCanvasPoints ipoints{System::TPoint(0, 0), System::TPoint(16, 0), System::TPoint(0, 8)};
  // The two forms without a source rectangle draw even while drawing is
  // off; the others only while it is on.
  struct TCase {
    const char* Name;
    std::function<void(TSVGDesignCanvas*)> Draw;
    bool AlwaysDraws;
  } cases[] = {
      {"points", [&](TSVGDesignCanvas* c) { c->DrawImage(i, points, 1); }, true},
      {"integer points", [&](TSVGDesignCanvas* c) { c->DrawImage(i, ipoints, 1); }, true},
      {"points, source",
       [&](TSVGDesignCanvas* c) { c->DrawImage(i, points, TRectF(0, 0, 16, 8), 1, Kx::TKxGPUnit::uPixel); }, false},
      {"integer points, source",
       [&](TSVGDesignCanvas* c) { c->DrawImage(i, ipoints, System::TRect(0, 0, 16, 8), 1, Kx::TKxGPUnit::uPixel); },
       false},
      {"points, attributes",
       [&](TSVGDesignCanvas* c) {
         c->DrawImage(i, points, 0.0f, 0.0f, 16.0f, 8.0f, Kx::TKxGPUnit::uPixel, nullptr, nullptr, nullptr);
       },
       false},
      {"integer points, attributes",
       [&](TSVGDesignCanvas* c) {
         c->DrawImage(i, ipoints, 0, 0, 16, 8, Kx::TKxGPUnit::uPixel, nullptr, nullptr, nullptr);
       },
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case runs with drawing off and then on, over a target.
    for (bool enabled : {false, true}) {
      auto target = WhiteBitmap(20, 10);
      auto canvas = NewCanvas(target->GetCanvas(), nullptr);
      canvas->SetEnableDrawing(enabled);
      c.Draw(canvas.get());
      // A point form leaves no element at all.
      EXPECT_EQ(Types(canvas->GetSVG()), "");
      // (2, 2) lies in the image's red left half, so it turns red only when something was drawn.
      EXPECT_EQ(target->Pixels(2, 2) == 0xFFFF0000u, enabled || c.AlwaysDraws);
    }
    // Without a target the surface of the canvas's own takes them.
    auto canvas = NewCanvas(nullptr, nullptr);
    c.Draw(canvas.get());
    EXPECT_EQ(Types(canvas->GetSVG()), "");
  }
}

// ---------------------------------------------------------------------------
// Drawing off, rounded rectangles, text

TEST(DesignCanvas, DrawingOffLeavesTheTargetAloneButRecordsEverything) {
  auto target = WhiteBitmap(100, 60);
  auto canvas = NewCanvas(target->GetCanvas(), nullptr);
  // Drawing is switched off after construction, with a target in place.
  canvas->SetEnableDrawing(false);
  auto brush = SolidBrush(0xFFFF0000);
  auto pen = SolidPen(0xFF0000FF);
  auto image = TwoColourImage();
  TKxPathData path;
  path.AddEllipse(TRectF(50, 5, 90, 30));
  canvas->FillRect(TRectF(0, 0, 20, 20), 0, 0, {}, 1, brush.get(), Round);
  canvas->DrawRect(TRectF(30, 0, 50, 20), 0, 0, {}, 1, pen.get(), Round);
  // The rounded stroke and the rounded fill use different rectangles, so they stay two paths
  // rather than merging.
  canvas->DrawRect(TRectF(30, 30, 50, 50), 5, 5, AllCorners, 1, pen.get(), Round);
  canvas->FillRect(TRectF(0, 30, 20, 50), 5, 5, AllCorners, 1, brush.get(), Round);
  canvas->FillEllipse(TRectF(60, 30, 90, 50), 1, brush.get());
  canvas->DrawLine(TPointF(0, 55), TPointF(100, 55), 1, pen.get());
  canvas->FillPath(&path, 0.5f, brush.get());
  // The FillText form without a format or font still records a text element.
  canvas->FillText(TRectF(0, 0, 100, 60), u"Text", 1);
  canvas->DrawImage(static_cast<Kx::IKxGPImage*>(image.get()), 70.0f, 0.0f, 1.0f);
  EXPECT_TRUE(AllWhite(target.get()));
  // Nine calls leave nine elements in call order. The first two are a fill and a stroke of
  // different rectangles, so they do not merge.
  EXPECT_EQ(Types(canvas->GetSVG()), "rect rect path path ellipse line path text image");
  // Rounded with radii 0 a rect, rounded a path.
  auto* rounded = dynamic_cast<TSVGPathElement*>(Recorded(canvas->GetSVG())[2]);
  ASSERT_TRUE(rounded);
  // The path must hold exactly what AddRectangle builds from the same rectangle, radii, corners
  // and corner type.
  TKxPathData expected;
  expected.AddRectangle(TRectF(30, 30, 50, 50), 5, 5, AllCorners, Round);
  EXPECT_TRUE(rounded->GetData()->Equals(&expected));
}

TEST(DesignCanvas, RoundedRectanglesAreRecordedOnceWhileDrawing) {
  auto target = WhiteBitmap(60, 60);
  auto canvas = NewCanvas(target->GetCanvas(), nullptr);
  auto pen = SolidPen(0xFF0000FF);
  auto brush = SolidBrush(0xFFFF0000);
  // Radii of 5 with all four corners give a path.
  canvas->DrawRect(TRectF(10, 10, 50, 50), 5, 5, AllCorners, 1, pen.get(), Round);
  EXPECT_EQ(Types(canvas->GetSVG()), "path");
  // Zero radii, or an empty corner set, each give a plain rect. The two strokes do not merge with
  // each other, hence two rects.
  canvas->DrawRect(TRectF(10, 10, 50, 50), 0, 0, AllCorners, 1, pen.get(), Round);
  canvas->DrawRect(TRectF(10, 10, 50, 50), 5, 5, {}, 1, pen.get(), Round);
  EXPECT_EQ(Types(canvas->GetSVG()), "path rect rect");
  // Nothing at all for a rectangle without area.
  canvas->DrawRect(TRectF(10, 10, 10, 50), 5, 5, AllCorners, 1, pen.get(), Round);
  canvas->FillRect(TRectF(10, 10, 50, 10), 5, 5, AllCorners, 1, brush.get(), Round);
  EXPECT_EQ(Types(canvas->GetSVG()), "path rect rect");
  // (10, 30) is on the left edge of the stroked square, where the 2-wide pen covers it fully, so
  // the stroke reached the target.
  EXPECT_EQ(target->Pixels(10, 30), 0xFF0000FFu);
}

TEST(DesignCanvas, TextIsPlacedByTheStringFormatsAlignments) {
  using A = TKxGPStringAlignment;
  // X and Y are the strings the text element must hold. X follows Align across 10 to 110: leading
  // 10, centre 60, trailing 110. Y follows LineAlign down 10 to 30: leading 10, centre 20,
  // trailing 30.
  struct TCase {
    TRectF R;
    A Align, LineAlign;
    const char16_t *X, *Y;
    TSVGTextAlign Anchor;
  } cases[] = {
      {TRectF(10, 10, 110, 30), A::saCenter, A::saCenter, u"60", u"20", TSVGTextAlign::staCenter},
      {TRectF(10, 10, 110, 30), A::saLeading, A::saLeading, u"10", u"10", TSVGTextAlign::staLeading},
      {TRectF(10, 10, 110, 30), A::saTrailing, A::saTrailing, u"110", u"30", TSVGTextAlign::staTrailing},
      // Normalised first.
      {TRectF(110, 30, 10, 10), A::saTrailing, A::saLeading, u"110", u"10", TSVGTextAlign::staTrailing},
      // Written with 15 significant digits, read back as a Single.
      {TRectF(10.1f, 0, 20, 10), A::saLeading, A::saCenter, u"10.1", u"5", TSVGTextAlign::staLeading},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(System::StringToUTF8(c.X));
    auto canvas = NewCanvas(nullptr, nullptr);
    auto font = NewOwned<Kx::TKxGPFont>(nullptr);
    // The text's fill colour is taken from the font's brush.
    font->GetBrush()->SetColor(0xFF008000);
    auto format = NewOwned<Kx::TKxGPStringFormat>(nullptr);
    format->SetAlign(c.Align);
    format->SetLineAlign(c.LineAlign);
    // The opacity argument 0.75 must reach the element.
    canvas->FillText(c.R, u"Hello", format.get(), font.get(), 0.75f);
    auto* text = dynamic_cast<TSVGText*>(Recorded(canvas->GetSVG()).at(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), u"Hello");
    EXPECT_EQ(text->GetXStr(), c.X);
    EXPECT_EQ(text->GetYStr(), c.Y);
    EXPECT_EQ(text->GetTextAlign(), c.Anchor);
    EXPECT_FLOAT_EQ(text->GetOpacity(), 0.75f);
    EXPECT_EQ(text->GetBrush()->GetColor(), 0xFF008000u);
    // Text is recorded as filled, with its stroke kind set to none.
    EXPECT_EQ(text->GetPen()->GetKind(), TKxGPBrushKind::bkNone);
  }
}

// ---------------------------------------------------------------------------
// Clearing, recording off, errors

TEST(DesignCanvas, ClearLeavesOnlyANewEmptyDefs) {
  auto target = WhiteBitmap(20, 20);
  // First without a target, then with one. Only the second run paints the bitmap, which is checked
  // after the loop.
  for (Vcl::TCanvas* surface : {static_cast<Vcl::TCanvas*>(nullptr), target->GetCanvas()}) {
    auto canvas = NewCanvas(surface, nullptr);
    auto brush = GradientBrush(TKxGPGradientStyle::gsLinear);
    canvas->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round);
    // Clear takes a colour, and on a canvas with a target that colour fills the target.
    canvas->Clear(0xFF00FF00);
    TSVGDocument* doc = canvas->GetSVG();
    ASSERT_EQ(doc->Count(), 1);
    EXPECT_TRUE(dynamic_cast<TSVGDefs*>(doc->GetItem(0)));
    EXPECT_EQ(doc->GetItem(0)->Count(), 0);
    // Recording goes on into the new defs.
    canvas->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round);
    EXPECT_EQ(Types(doc), "rect");
    // The gradient of the second fill lands in the new defs.
    EXPECT_EQ(doc->GetItem(0)->Count(), 1);
  }
  // (15, 15) lies outside the 10 x 10 rectangle filled after the clear, so it still shows the
  // clear colour.
  EXPECT_EQ(target->Pixels(15, 15), 0xFF00FF00u);
}

TEST(DesignCanvas, GradientAfterTheCallerClearedTheDocumentGetsANewDefs) {
  auto doc = NewOwned<TSVGDocument>(nullptr);
  auto canvas = NewCanvas(nullptr, doc.get());
  auto brush = GradientBrush(TKxGPGradientStyle::gsRadial);
  // The document is cleared right after construction, so it has no defs and no children left.
  doc->Clear();
  canvas->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round);
  // The canvas puts a new defs first and the rect after it: two children.
  ASSERT_EQ(doc->Count(), 2);
  EXPECT_EQ(doc->GetItem(0)->GetSVGType(), TSVGElementType::etDefs);
  EXPECT_EQ(doc->GetItem(0)->Count(), 1);
  EXPECT_EQ(doc->GetItem(1)->GetSVGType(), TSVGElementType::etRectangle);
}

// The caller frees the element recorded last and the defs element and puts
// elements of its own of the same classes in their place (made where the
// freed ones were, as like as not): the stroke of the same rectangle does
// not complete the caller's rectangle, and a gradient goes into a defs
// element of the canvas's, not into the caller's.
TEST(DesignCanvas, ElementsOfTheCallersInPlaceOfFreedOnesAreNotTakenForTheRecordedOnes) {
  auto doc = NewOwned<TSVGDocument>(nullptr);
  auto canvas = NewCanvas(nullptr, doc.get());
  const TRectF r(10, 10, 60, 40);
  auto red = SolidBrush(0xFFFF0000);
  // The fill leaves defs at index 0 and the rect at index 1.
  canvas->FillRect(r, 0, 0, {}, 1, red.get(), Round);
  // The test frees the rect first and then the defs.
  System::Free(doc->GetItem(1));
  System::Free(doc->GetItem(0));
  // The test adds a defs and a rect of its own. The rect has no stroke and the same bounds the
  // canvas's rect had.
  auto* defs = New<TSVGDefs>(doc.get());
  defs->SetID(u"callers");
  doc->Add(defs);
  auto* rect = New<TSVGRectangle>(doc.get());
  rect->SetBoundsRect(r);
  rect->GetPen()->SetKind(TKxGPBrushKind::bkNone);
  doc->Add(rect);
  auto blue = SolidPen(0xFF0000FF);
  canvas->DrawRect(r, 0, 0, {}, 1, blue.get(), Round);
  // Types skips the test's defs at index 0, leaving the test's rect and a new stroke rect.
  ASSERT_EQ(Types(doc.get()), "rect rect");
  // The test's rect still has no stroke: the canvas did not take it for the rect it recorded.
  EXPECT_EQ(rect->GetPen()->GetKind(), TKxGPBrushKind::bkNone);
  auto gradient = GradientBrush(TKxGPGradientStyle::gsLinear);
  canvas->FillEllipse(r, 1, gradient.get());
  // The test's defs stays empty after a gradient fill.
  EXPECT_EQ(defs->Count(), 0);
  const String uri = Graphic(doc->GetItem(doc->Count() - 1))->GetBrush()->GetURI();
  TSVGElement* element = nullptr;
  // The gradient is found by the fill's URI, and its parent must be a defs element that is not the
  // test's.
  ASSERT_TRUE(doc->GetAllItems()->TryGetValue(uri, element));
  ASSERT_NE(element->GetParent(), nullptr);
  EXPECT_EQ(element->GetParent()->GetSVGType(), TSVGElementType::etDefs);
  EXPECT_NE(element->GetParent()->GetID(), u"callers");
}

TEST(DesignCanvas, RecordingOffRecordsNothing) {
  auto target = WhiteBitmap(20, 20);
  auto canvas = NewCanvas(target->GetCanvas(), nullptr);
  // Recording is off while a target is in place, so drawing goes on.
  canvas->SetEnableSVG(false);
  auto brush = SolidBrush(0xFFFF0000);
  canvas->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round);
  canvas->FillText(TRectF(0, 0, 20, 20), u"a", 1);
  EXPECT_EQ(Types(canvas->GetSVG()), "");
  // (5, 5) lies inside the filled square.
  EXPECT_EQ(target->Pixels(5, 5), 0xFFFF0000u);
}

// Another class registered for an element type than the canvas records
// with: the call raises and leaves the document as it was.
TEST(DesignCanvas, ForeignRegisteredClassRaises) {
  // The class registered for rect is saved so it can be put back.
  const TSVGElementClass previous = SVGClasses()[std::size_t(TSVGElementType::etRectangle)];
  // With TSVGGroup registered for rect, the canvas cannot make the TSVGRectangle it records with.
  RegisterSVGClass(TSVGElementType::etRectangle, TSVGGroup::StaticClass());
  auto canvas = NewCanvas(nullptr, nullptr);
  auto brush = SolidBrush(0xFFFF0000);
  const std::string error =
      KxTest::ErrorOf([&] { canvas->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round); });
  // The registration is restored straight after the call, before anything is checked, so later
  // tests find rect registered as before.
  RegisterSVGClass(TSVGElementType::etRectangle, previous);
  EXPECT_EQ(error, "The element class registered for rect is not TSVGRectangle");
  // The failed call left no element behind.
  EXPECT_EQ(Types(canvas->GetSVG()), "");
}

// A call GDI+ refuses (here an unknown source unit) raises to the caller
// before anything is recorded; with drawing off it is only recorded.
TEST(DesignCanvas, DrawingErrorsReachTheCaller) {
  auto target = WhiteBitmap(20, 20);
  auto canvas = NewCanvas(target->GetCanvas(), nullptr);
  auto image = TwoColourImage();
  auto draw = [&] {
    // The unit argument is the one GDI+ refuses.
    canvas->DrawImage(static_cast<Kx::IKxGPImage*>(image.get()), 0.0f, 0.0f, 8.0f, 8.0f, 0.0f, 0.0f, 8.0f, 8.0f,
                      Kx::TKxGPUnit(77), nullptr, nullptr, nullptr);
  };
  // Drawing comes first, so its error reaches the caller and no element is recorded.
  EXPECT_EQ(KxTest::ErrorOf(draw), "Invalid Parameter for GDI+ function");
  EXPECT_EQ(Types(canvas->GetSVG()), "");
  canvas->SetEnableDrawing(false);
  // With drawing off, the arguments never reach GDI+, so the image is recorded.
  draw();
  EXPECT_EQ(Types(canvas->GetSVG()), "image");
}

// ---------------------------------------------------------------------------
// Round trip: the same calls drawn directly, and recorded, saved, read back
// and drawn

constexpr int32_t TripSize = 100;
// Where the text goes: SVG places its baseline at the point the canvas
// aligns the layout box to, so the text itself is compared apart.
const System::TRect TextBox(2, 84, 98, 99);

// Shapes, paths, gradients, text and images under transforms and opacities.
void PaintTrip(Kx::TKxGPCanvas* C, Kx::TKxGPBitmap* Image) {
  // Every paint object is made inside this function, so both canvases it runs on get equal, fresh
  // ones.
  auto red = SolidBrush(0xFFFF0000);
  auto blue = SolidPen(0xFF0000FF, 2);
  auto green = SolidPen(0xFF00A000, 3);
  auto linear = GradientBrush(TKxGPGradientStyle::gsLinear, 0xFFFFFF00, 0xFF00A0FF);
  auto radial = GradientBrush(TKxGPGradientStyle::gsRadial, 0xFF800080, 0xFFFFFFFF);
  auto stroke = GradientPen(TKxGPGradientStyle::gsLinear, 4);
  auto yellow = SolidBrush(0xFFE0C000);
  // A fill and a stroke of one rectangle.
  C->FillRect(TRectF(4, 4, 34, 24), 0, 0, {}, 1, red.get(), Round);
  // Same rectangle, opacity and matrix as the fill, so on a design canvas the two merge into one
  // rect.
  C->DrawRect(TRectF(4, 4, 34, 24), 0, 0, {}, 1, blue.get(), Round);
  // A stroke alone at 0.5.
  auto wide = SolidPen(0xFF0000FF, 4);
  C->DrawRect(TRectF(38, 4, 50, 20), 0, 0, {}, 0.5f, wide.get(), Round);
  // A linear gradient ellipse, moved and turned, with a stroke at 0.6.
  C->SetMatrix(TMatrix::CreateRotation(0.3f) * TMatrix::CreateTranslation(60, 4));
  C->FillEllipse(TRectF(0, 0, 34, 22), 0.6f, linear.get());
  // Fill and stroke share opacity 0.6 and the matrix, so they merge on a recording canvas.
  C->DrawEllipse(TRectF(0, 0, 34, 22), 0.6f, green.get());
  // A path at half opacity, scaled.
  C->SetMatrix(TMatrix::CreateScaling(1.5f, 1.5f) * TMatrix::CreateTranslation(2, 30));
  TKxPathData path;
  path.MoveTo(TPointF(2, 2));
  path.LineTo(TPointF(28, 6));
  path.CurveTo(TPointF(30, 20), TPointF(10, 24), TPointF(4, 18));
  path.ClosePath();
  // The path is filled at 0.5 and stroked at 1; the opacities differ, so the design canvas records
  // two paths.
  C->FillPath(&path, 0.5f, yellow.get());
  C->DrawPath(&path, 1, blue.get());
  // The matrix is reset so everything after this is placed in plain coordinates.
  C->SetMatrix(TMatrix::Identity());
  // A radial gradient in a rounded rectangle, a stroke with a gradient and
  // a line at 0.5.
  C->FillRect(TRectF(56, 34, 96, 62), 6, 6, AllCorners, 1, radial.get(), Round);
  // The gradient stroke uses zero radii, so it becomes a rect and does not merge with the rounded
  // fill's path.
  C->DrawRect(TRectF(56, 34, 96, 62), 0, 0, {}, 1, stroke.get(), Round);
  C->DrawLine(TPointF(4, 78), TPointF(50, 66), 0.5f, green.get());
  // Images: whole at opacity 1, a part stretched, the whole at 0.5.
  C->DrawImage(static_cast<Kx::IKxGPImage*>(Image), TRectF(60, 66, 76, 74), 1);
  // The left 8 x 8 of the image, its red half, is stretched to 16 x 16.
  C->DrawImage(static_cast<Kx::IKxGPImage*>(Image), TRectF(80, 66, 96, 82), TRectF(0, 0, 8, 8), 1,
               Kx::TKxGPUnit::uPixel);
  // The point form at 0.5 draws the image at its own 16 x 8 size from (60, 75).
  C->DrawImage(static_cast<Kx::IKxGPImage*>(Image), 60.0f, 75.0f, 0.5f);
  // Text.
  auto font = NewOwned<Kx::TKxGPFont>(nullptr);
  font->GetBrush()->SetColor(0xFF000000);
  auto format = NewOwned<Kx::TKxGPStringFormat>(nullptr);
  format->SetAlign(TKxGPStringAlignment::saCenter);
  format->SetLineAlign(TKxGPStringAlignment::saCenter);
  // The text box is converted to floats, and the text is centred both ways within it.
  C->FillText(Kx::RectF(TextBox), u"Text", format.get(), font.get(), 1);
}

TObjectPtr<Kx::TKxGPBitmap> WhiteSurface() {
  // A GDI+ bitmap the size of the round trip, cleared to opaque white, for the direct and the
  // replayed drawings.
  auto surface = NewOwned<Kx::TKxGPBitmap>(uint32_t(TripSize), uint32_t(TripSize), Kx::TKxGPPixelFormat::pf32bppARGB);
  surface->GetCanvas()->Clear(0xFFFFFFFF);
  return surface;
}

// The pixels of A and B that differ by more than Tolerance in some channel
// from every pixel around the same place in the other picture (edges that
// anti-aliasing puts a pixel aside match), outside the rectangles Skip.
std::vector<System::TPoint> Mismatches(Kx::TKxGPBitmap* A, Kx::TKxGPBitmap* B, int Tolerance,
                                       const std::vector<System::TRect>& Skip) {
  std::vector<System::TPoint> result;
  // Coordinates are clamped to the bitmap, so a neighbour past an edge repeats the edge pixel.
  auto at = [](Kx::TKxGPBitmap* bitmap, int x, int y) {
    return bitmap->GetPixels(std::clamp(x, 0, TripSize - 1), std::clamp(y, 0, TripSize - 1));
  };
  for (int y = 0; y < TripSize; ++y)
    for (int x = 0; x < TripSize; ++x) {
      const System::TPoint p(x, y);
      // Pixels inside any Skip rectangle are left out.
      if (std::any_of(Skip.begin(), Skip.end(), [&](const System::TRect& r) { return r.Contains(p); })) continue;
      // d starts at 255 and falls to the closest match among the nine neighbours, checked both
      // ways. For example, an edge shifted one pixel right gives d = 0 at its old place, because
      // the neighbour one to the right matches.
      int d = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          d = std::min({d, ChannelDistance(A->GetPixels(x, y), at(B, x + dx, y + dy)),
                        ChannelDistance(at(A, x + dx, y + dy), B->GetPixels(x, y))});
      if (d > Tolerance) result.push_back(p);
    }
  return result;
}

bool HasInk(Kx::TKxGPBitmap* Bitmap, const System::TRect& R) {
  // True when some pixel of R is more than 128 in channel distance from white. It is used where
  // text may sit at slightly different places, so only its presence is compared.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (ChannelDistance(Bitmap->GetPixels(x, y), 0xFFFFFFFF) > 128) return true;
  return false;
}

// A colour's alpha survives saving: a fill's and a stroke's as their
// opacities, a gradient stop's as its stop-opacity; read back, each paint
// has the colour it was recorded with, and draws as it did.
TEST(DesignCanvas, TranslucentColoursSurviveSaving) {
  const struct {
    const char* Name;
    std::function<void(Kx::TKxGPCanvas*)> Paint;
    const char* Saved;  // in the saved text
  } cases[] = {
      {"fill",
       [](Kx::TKxGPCanvas* C) {
         // Alpha 0x80 sits in the colour itself, with an opacity argument of 1.
         auto blue = SolidBrush(0x800000FF);
         C->FillRect(TRectF(10, 10, 30, 30), 0, 0, {}, 1, blue.get(), Round);
       },
       "fill-opacity"},
      {"fill at 0.5",
       [](Kx::TKxGPCanvas* C) {
         auto blue = SolidBrush(0x800000FF);
         // Alpha 0x80 and opacity 0.5 together; each must survive, and each must apply only once.
         C->FillRect(TRectF(10, 10, 30, 30), 0, 0, {}, 0.5f, blue.get(), Round);
       },
       "fill-opacity"},
      {"stroke",
       [](Kx::TKxGPCanvas* C) {
         auto red = SolidPen(0x80FF0000, 8);
         C->DrawLine(TPointF(4, 20), TPointF(36, 20), 1, red.get());
       },
       "stroke-opacity"},
      {"gradient stop",
       [](Kx::TKxGPCanvas* C) {
         // Both stops carry alpha 0x80, so the first stop, which is the one checked, has it
         // whichever end it is.
         auto linear = GradientBrush(TKxGPGradientStyle::gsLinear, 0x800000FF, 0x800000FF);
         C->FillRect(TRectF(10, 10, 30, 30), 0, 0, {}, 1, linear.get(), Round);
       },
       "stop-opacity"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto direct = WhiteSurface();
    // The direct drawing on a white GDI+ surface gives the reference pixel.
    c.Paint(direct->GetCanvas());
    auto canvas = NewCanvas(nullptr, nullptr);
    c.Paint(canvas.get());
    // The saved text must name the attribute that carries the alpha.
    const String text = SaveText(canvas->GetSVG());
    EXPECT_NE(System::StringToUTF8(text).find(c.Saved), std::string::npos) << System::StringToUTF8(text);
    auto* recorded = Graphic(Recorded(canvas->GetSVG()).at(0));
    ASSERT_TRUE(recorded);
    auto doc = NewOwned<TSVGDocument>(nullptr);
    // A separate document is read from that text.
    doc->LoadFromText(text);
    auto* read = Graphic(Recorded(doc.get()).at(0));
    ASSERT_TRUE(read);
    // Compares a read-back paint with the recorded one: same kind, same colour, and opacity within
    // 0.002.
    auto same = [](auto* Read, auto* Recorded) {
      // A gradient paint reads back as a solid one that names it.
      if (Recorded->GetKind() != TKxGPBrushKind::bkSolid) return;
      EXPECT_EQ(Read->GetKind(), Recorded->GetKind());
      EXPECT_EQ(Read->GetColor(), Recorded->GetColor());
      EXPECT_NEAR(Read->GetOpacity(), Recorded->GetOpacity(), 0.002);
    };
    same(read->GetBrush(), recorded->GetBrush());
    same(read->GetPen(), recorded->GetPen());
    // In the gradient case, the read-back brush names a gradient whose first stop keeps the 0x80
    // alpha.
    if (read->GetBrush()->GetKind() == TKxGPBrushKind::bkGradient) {
      TSVGElement* gradient = nullptr;
      ASSERT_TRUE(doc->GetAllItems()->TryGetValue(read->GetBrush()->GetURI(), gradient));
      const std::vector<TSVGGradientStopValue> stops = dynamic_cast<TSVGCustomGradient*>(gradient)->GetStops();
      ASSERT_EQ(stops.size(), 2u);
      EXPECT_EQ(stops[0].Color, 0x800000FFu);
    }
    // Drawn from memory and read back, the paint is as translucent as the
    // direct drawing (not faded twice, not opaque).
    for (TSVGDocument* d : {canvas->GetSVG(), doc.get()}) {
      auto replay = WhiteSurface();
      // Each document is drawn over the full 100 x 100 onto a fresh white surface.
      d->Draw(replay->GetCanvas(), TRectF(0, 0, float(TripSize), float(TripSize)));
      // (20, 20) lies in every case's painted area, and the replayed pixel may differ from the
      // direct one by at most 8.
      EXPECT_LE(ChannelDistance(direct->GetPixels(20, 20), replay->GetPixels(20, 20)), 8)
          << std::hex << direct->GetPixels(20, 20) << " " << replay->GetPixels(20, 20);
    }
  }
}

TEST(DesignCanvas, RecordingReadBackDrawsLikeTheCanvas) {
  auto image = TwoColourImage();
  auto direct = WhiteSurface();
  // Anti-aliasing is set only on the direct surface.
  direct->GetCanvas()->SetSmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
  PaintTrip(direct->GetCanvas(), image.get());

  auto canvas = NewCanvas(nullptr, nullptr);
  PaintTrip(canvas.get(), image.get());
  auto doc = NewOwned<TSVGDocument>(nullptr);
  // The recording is saved and read into a separate document.
  doc->LoadFromText(SaveText(canvas->GetSVG()));
  // The canvas is freed before the read-back document is drawn, so the replay rests only on what
  // was saved.
  canvas.reset();
  auto replay = WhiteSurface();
  doc->Draw(replay->GetCanvas(), TRectF(0, 0, float(TripSize), float(TripSize)));

  // Outside the gradient-stroked rectangle the graphics layer tiles the
  // gradient (its line gradients have no clamp mode) where SVG pads it.
  const System::TRect strokeOutside(52, 32, 56, 64);
  // A tolerance of 64 per channel, with the text box and the strip beside the gradient-stroked
  // rectangle skipped.
  const std::vector<System::TPoint> far = Mismatches(direct.get(), replay.get(), 64, {TextBox, strokeOutside});
  // No pixel may be farther off than that. The points checked next are tighter, at 16. (38, 12) is
  // on the left edge of the 0.5 stroke, covered by the 4-wide pen. (27, 72) is on the 0.5 line
  // from (4, 78) to (50, 66), where y = 78 - 12 * 23 / 46 = 72. (20, 50) is the third.
  EXPECT_TRUE(far.empty()) << far.size() << " pixels differ, the first at " << far[0].X << ", " << far[0].Y;
  // Strokes and fills at an opacity below 1 are faded once.
  for (const System::TPoint& p : {System::TPoint(38, 12), System::TPoint(20, 50), System::TPoint(27, 72)})
    EXPECT_LE(ChannelDistance(direct->GetPixels(p.X, p.Y), replay->GetPixels(p.X, p.Y)), 16)
        << p.X << ", " << p.Y << std::hex << " " << direct->GetPixels(p.X, p.Y) << " " << replay->GetPixels(p.X, p.Y);
  // For the text only its presence in the text box is checked, on both pictures.
  EXPECT_TRUE(HasInk(direct.get(), TextBox));
  EXPECT_TRUE(HasInk(replay.get(), TextBox));
}

// Drawing through the canvas paints what the graphics layer paints, each
// primitive once (pens and brushes as the caller gave them).
TEST(DesignCanvas, DrawingThroughTheCanvasPaintsLikeTheGraphicsLayer) {
  auto image = TwoColourImage();
  auto direct = WhiteBitmap(TripSize, TripSize);
  auto through = WhiteBitmap(TripSize, TripSize);
  {
    // A plain graphics canvas over one bitmap and a design canvas over another, both running
    // PaintTrip.
    TObjectPtr<Kx::TKxGPCanvas> canvas(New<Kx::TKxGPCanvas>(direct->GetCanvas()));
    PaintTrip(canvas.get(), image.get());
    auto recorder = NewCanvas(through->GetCanvas(), nullptr);
    // The block closes after this call, destroying both canvases before any pixel is read.
    PaintTrip(recorder.get(), image.get());
  }
  // The comparison is exact, so the design canvas must not paint any primitive twice or alter its
  // pen or brush. ASSERT ends the test at the first differing pixel.
  for (int y = 0; y < TripSize; ++y)
    for (int x = 0; x < TripSize; ++x) ASSERT_EQ(direct->Pixels(x, y), through->Pixels(x, y)) << x << ", " << y;
}

// ---------------------------------------------------------------------------
// Lifetimes

TEST(DesignCanvas, CanvasAndDocumentGoInEitherOrder) {
  auto pen = SolidPen(0xFF0000FF);
  auto brush = GradientBrush(TKxGPGradientStyle::gsLinear);
  // A gradient fill and a solid stroke of one rectangle leave one merged rect plus a gradient in
  // defs.
  auto record = [&](TSVGDesignCanvas* c) {
    c->FillRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, brush.get(), Round);
    c->DrawRect(TRectF(0, 0, 10, 10), 0, 0, {}, 1, pen.get(), Round);
  };
  {  // The document first.
    auto* doc = New<TSVGDocument>(nullptr);
    auto canvas = NewCanvas(nullptr, doc);
    record(canvas.get());
    // The document is freed while the canvas lives; the canvas is destroyed afterwards, at the
    // block's end.
    System::Free(doc);
  }
  {  // The canvas first: the document keeps what was recorded.
    auto doc = NewOwned<TSVGDocument>(nullptr);
    auto target = WhiteBitmap(10, 10);
    // A canvas over a target is made on the document and destroyed at once, leaving its defs
    // behind.
    NewCanvas(target->GetCanvas(), doc.get()).reset();
    auto canvas = NewCanvas(nullptr, doc.get());
    record(canvas.get());
    canvas.reset();
    // Types skips only the first child, the first canvas's defs. The second canvas added its own
    // defs, then the merged rect.
    EXPECT_EQ(Types(doc.get()), "defs rect");
    // The gradient is still in the saved text after its canvas is gone.
    EXPECT_NE(SaveText(doc.get()).find(u"linearGradient"), String::npos);
  }
  {  // The target bitmap before the canvas.
    auto target = WhiteBitmap(10, 10);
    auto canvas = NewCanvas(target->GetCanvas(), nullptr);
    record(canvas.get());
    // The target bitmap goes first, and the canvas is destroyed after it at the block's end.
    target.reset();
  }
  {  // A canvas's own document goes with it, its elements with their
     // gradients still in it.
    auto canvas = NewCanvas(nullptr, nullptr);
    // The canvas's own document is destroyed with it at the block's end, its elements and their
    // gradients still inside.
    record(canvas.get());
  }
}

}  // namespace
