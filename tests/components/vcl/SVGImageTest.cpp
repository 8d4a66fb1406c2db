// The image and screen controls: their settings, what they paint (against
// the document drawn into a bitmap), hit testing by click and cursor, when
// the cached picture is rendered again, and freeing the controls and the
// document component in every order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "components/vcl/KxSVGCtrls/Image.h"
#include "platform/rtl/System.Classes.Filer.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "svg/core/KxSVG/Document.h"
#include "tests/support/ComponentStreamNames.h"
#include "tests/support/ControlPaint.h"
#include "tests/support/ElementRemovals.h"

namespace {

using namespace KxVcl;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::String;
using System::TPoint;
using Vcl::TMouseButton;

// The expected pixels are 32-bit ARGB words with alpha in the top byte. This is the layout
// Reference reads from its pf32bppARGB bitmap, and Differing compares them one byte at a time.
constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;
constexpr uint32_t Transparent = 0x00000000;
// NaN is passed to the float setters to check that the clamps map it to a bound instead of storing
// it.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Only a viewBox is set on the root, with no width or height. Tests that need a fixed document
// size, such as 50 x 50 tiles, set it on the loaded root afterwards.
String Svg(const char16_t* ViewBox, const char16_t* Body) {
  return String(u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='") + ViewBox + u"'>" + Body + u"</svg>";
}

// A red rectangle over the left half of a square picture.
const String HalfRed = Svg(u"0 0 100 100", u"<rect id='r' x='0' y='0' width='50' height='100' fill='red'/>");

// Round edges, so that the routes compared differ by anti-aliasing only.
const String Circles = Svg(u"0 0 100 100",
                           u"<circle id='a' cx='30' cy='40' r='25' fill='red'/>"
                           u"<circle id='b' cx='70' cy='60' r='20' fill='blue' stroke='lime' stroke-width='4'/>");

// The controls count the renders of their bitmap.
template <class C>
class TCounting : public C {
public:
  using C::C;
  // Rendered bitmaps only, counted in UpdateBitmap below. Calls that find the bitmap fresh are not
  // counted.
  int Renders = 0;
  // How often the control heard of a document change.
  int Told = 0;
  // Runs after the control heard of a document change (it may free it).
  std::function<void()> AfterSVGChanged;
  // Told is counted and the base handler runs before the hook. The base is what marks the bitmap
  // stale. The hook runs last, so a hook that frees this control does so after the control's own
  // handling is done.
  void DoSVGChanged(System::TObject* Sender) override {
    ++Told;
    C::DoSVGChanged(Sender);
    if (AfterSVGChanged) AfterSVGChanged();
  }

protected:
  // A render counts only if the bitmap was stale before the base call and fresh after it. For
  // example, a control of width 0 stays stale through UpdateBitmap and adds nothing, which is what
  // the width-zero test expects (Renders 0).
  void UpdateBitmap() override {
    const bool stale = this->GetNeedBitmapUpdate();
    C::UpdateBitmap();
    if (stale && !this->GetNeedBitmapUpdate()) ++Renders;
  }
};
using TImage = TCounting<TKxSVGImage>;
using TScreen = TCounting<TKxSVGScreen>;

// The text is parsed here, before any viewer is linked, so every view made from the result starts
// with a loaded tree. Owner only decides who frees the component.
TKxSVGDocument* NewDocument(const String& Text, System::TComponent* Owner = nullptr) {
  auto* doc = New<TKxSVGDocument>(Owner);
  doc->GetSVG()->LoadFromText(Text);
  return doc;
}

template <class C>
C* NewView(TKxSVGDocument* Doc, int32_t Width = 100, int32_t Height = 100, System::TComponent* Owner = nullptr) {
  // Owner is not the parent. Tests that paint or click through a panel call SetParent themselves.
  auto* c = New<C>(Owner);
  // The bounds are set before the document is linked, so the first render uses the final size, 100
  // x 100 by default.
  c->SetBounds(0, 0, Width, Height);
  c->SetSVGDocument(Doc);
  return c;
}

// The document drawn into a bitmap of W x H as the image control renders it.
std::vector<uint32_t> Reference(TKxSVGDocument* Doc, int W, int H) {
  // The reference is drawn with high-quality smoothing into a 32-bit ARGB bitmap of exactly W x H.
  // Its two flags are passed as the buffered image route passes them, so the buffered comparison
  // can demand near-equality.
  Kx::TKxGPBitmap bitmap(uint32_t(W), uint32_t(H), Kx::TKxGPPixelFormat::pf32bppARGB);
  DrawSVGToBitmap(&bitmap, Doc->GetSVG(), Kx::TKxGPSmoothingMode::smHighQuality, true, false);
  std::vector<uint32_t> pixels;
  // Pixels are stored row by row, at index y * W + x. Differing indexes Expected the same way and
  // assumes it has the painted bitmap's width.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) pixels.push_back(bitmap.GetPixels(x, y));
  return pixels;
}

// How many pixels of Painted match no pixel of Expected within Reach of
// their place, each channel within Tolerance.
int Differing(const Vcl::TBitmap* Painted, const std::vector<uint32_t>& Expected, int Tolerance, int Reach) {
  const int w = Painted->GetWidth(), h = Painted->GetHeight();
  // Each of the four bytes (alpha and the three colours) must differ by at most Tolerance. For
  // example, 0xFFFF0000 against 0xFFF80808 with Tolerance 8 differs by 0, 7, 8 and 8, so it counts
  // as near.
  auto near = [Tolerance](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > Tolerance) return false;
    return true;
  };
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool found = false;
      // The search window is clipped to the bitmap's edges. Reach 0 compares the same place only.
      // Reach 1 tries up to a 3 x 3 block, so an anti-aliased edge shifted by one pixel still
      // matches. Both loops stop at the first match.
      for (int v = std::max(0, y - Reach); v <= std::min(h - 1, y + Reach) && !found; ++v)
        for (int u = std::max(0, x - Reach); u <= std::min(w - 1, x + Reach) && !found; ++u)
          found = near(Painted->Pixels(x, y), Expected[std::size_t(v * w + u)]);
      count += found ? 0 : 1;
    }
  return count;
}

// Runs Body once with an image control and once with a screen, each
// viewing Doc.
template <class Body>
void EachControl(TKxSVGDocument* Doc, Body body) {
  {
    // The trace labels any failure inside body with the control kind.
    SCOPED_TRACE("image");
    // Each control is made, used and freed before the next one, so Doc never has more than one
    // viewer from this helper at a time.
    TImage* c = NewView<TImage>(Doc);
    body(c);
    Free(c);
  }
  {
    SCOPED_TRACE("screen");
    TScreen* c = NewView<TScreen>(Doc);
    body(c);
    Free(c);
  }
}

// ---------------------------------------------------------------------------
// Settings

TEST(KxSVGImageControls, DefaultsAndClamps) {
  // With no document linked, the setters and defaults must still work, and the clamps must not
  // depend on a picture.
  EachControl(nullptr, [](auto* c) {
    EXPECT_TRUE(c->GetBuffered());
    EXPECT_EQ(c->GetQuality(), 1);
    EXPECT_EQ(c->GetWrapMode(), TSVGImageWrapMode::iwFit);
    EXPECT_EQ(c->GetScaleOriginal(), 1.0f);
    EXPECT_EQ(c->GetOpacity(), 1.0f);
    // A new control starts stale: nothing has been rendered yet.
    EXPECT_TRUE(c->GetNeedBitmapUpdate());
    struct Case {
      const char* name;
      float value, expected;
    };
    // Opacity is clamped to the range 0 to 1, and NaN goes to 0 (fully transparent) rather than
    // staying NaN.
    const Case opacity[] = {{"-1", -1, 0}, {"2", 2, 1}, {"NaN", NaN, 0}, {"0.25", 0.25f, 0.25f}};
    for (const Case& k : opacity) {
      c->SetOpacity(k.value);
      EXPECT_EQ(c->GetOpacity(), k.expected) << "Opacity " << k.name;
    }
    // ScaleOriginal is clamped to the range 0.01 to 100. Zero, negative values and NaN all go to
    // the lower bound, so a later division by the scale never divides by zero.
    const Case scale[] = {{"0", 0, 0.01f}, {"150", 150, 100}, {"NaN", NaN, 0.01f}, {"-3", -3, 0.01f}, {"2", 2, 2}};
    for (const Case& k : scale) {
      c->SetScaleOriginal(k.value);
      EXPECT_EQ(c->GetScaleOriginal(), k.expected) << "ScaleOriginal " << k.name;
    }
    // Quality is clamped to the range 1 to 8, so a value of 0 or below becomes 1 and 9 becomes 8.
    for (auto [value, expected] : {std::pair{0, 1}, {9, 8}, {-5, 1}, {3, 3}}) {
      c->SetQuality(value);
      EXPECT_EQ(c->GetQuality(), expected) << "Quality " << value;
    }
  });
}

// Every setter must invalidate exactly once when its value changes and not at all when the value
// is set again. Only the settings that change the rendered picture may mark the bitmap stale.
// Opacity, turning buffering off and the transform repaint from the existing bitmap.
TEST(KxSVGImageControls, EachSetterMarksStaleAndInvalidatesAsItShould) {
  // (setter, whether it marks the bitmap stale); each is applied to a
  // control whose bitmap was just rendered, then applied again unchanged.
  struct Case {
    const char* name;
    std::function<void(TKxSVGImage*)> set;
    bool stale;
  };
  const Case cases[] = {
      {"Opacity", [](TKxSVGImage* c) { c->SetOpacity(0.5f); }, false},
      {"Quality", [](TKxSVGImage* c) { c->SetQuality(2); }, true},
      {"ScaleOriginal", [](TKxSVGImage* c) { c->SetScaleOriginal(2); }, true},
      {"WrapMode", [](TKxSVGImage* c) { c->SetWrapMode(TSVGImageWrapMode::iwStretch); }, true},
      {"SVGRootID", [](TKxSVGImage* c) { c->SetSVGRootID(u"r"); }, true},
      {"DrawElementInPlace", [](TKxSVGImage* c) { c->SetDrawElementInPlace(true); }, true},
      {"Buffered False", [](TKxSVGImage* c) { c->SetBuffered(false); }, false},
      {"Transform", [](TKxSVGImage* c) { c->GetTransform()->SetRotationAngle(30); }, false},
  };
  TKxSVGDocument* doc = NewDocument(HalfRed);
  for (const Case& k : cases) {
    TImage* c = NewView<TImage>(doc);
    // This renders, so the stale flag is clear before the setter runs and any staleness afterwards
    // comes from the setter.
    c->GetBitmap();
    ASSERT_FALSE(c->GetNeedBitmapUpdate());
    const int before = c->GetInvalidateCount();
    k.set(c);
    EXPECT_EQ(c->GetNeedBitmapUpdate(), k.stale) << k.name;
    EXPECT_EQ(c->GetInvalidateCount(), before + 1) << k.name;
    k.set(c);  // the same value again
    // The count is unchanged, so setting an equal value must be detected before invalidating.
    EXPECT_EQ(c->GetInvalidateCount(), before + 1) << k.name << " again";
    Free(c);
  }
  // Buffered back on marks stale.
  TImage* c = NewView<TImage>(doc);
  // Buffering is turned off, then the bitmap is requested, then buffering is turned on again.
  // Switching back on must leave the bitmap stale, whatever the request did while unbuffered.
  c->SetBuffered(false);
  c->GetBitmap();
  c->SetBuffered(true);
  EXPECT_TRUE(c->GetNeedBitmapUpdate());
  Free(c);
  Free(doc);
}

// IsBuffered reports the route actually used and GetBuffered reports the setting. Opacity below
// one and tile mode both force the bitmap route even when Buffered is false.
TEST(KxSVGImageControls, OpacityBelowOneOrTilesKeepAnUnbufferedControlBuffered) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* c = NewView<TImage>(doc);
  c->SetBuffered(false);
  EXPECT_FALSE(c->IsBuffered());
  c->SetOpacity(0.5f);
  EXPECT_TRUE(c->IsBuffered());
  c->SetOpacity(1);
  c->SetWrapMode(TSVGImageWrapMode::iwTile);
  EXPECT_TRUE(c->IsBuffered());
  // Rendered once, because the tiles are painted from the bitmap.
  PaintControl(c, 0);
  EXPECT_EQ(c->Renders, 1);  // painted from the bitmap
  c->SetWrapMode(TSVGImageWrapMode::iwFit);
  // Back in fit mode with Buffered false, painting draws the document directly and leaves the
  // render count at one.
  PaintControl(c, 0);
  EXPECT_EQ(c->Renders, 1);  // drawn directly
  Free(c);
  Free(doc);
}

// A root ID is looked up among graphic elements. An ID naming metadata resolves to no root, just
// like an unknown ID, and so does the control's picture.
TEST(KxSVGImageControls, RootByIdReadsGraphicElementsOnly) {
  TKxSVGDocument* doc = NewDocument(
      Svg(u"0 0 100 100", u"<metadata id='m'/><g id='g'><rect id='r' width='10' height='10' fill='red'/></g>"));
  TImage* c = NewView<TImage>(doc);
  // With no root ID set, the document's own root is shown.
  EXPECT_EQ(c->GetSVGRoot(), doc->GetSVG());
  c->SetSVGRootID(u"r");
  ASSERT_NE(c->GetSVGRoot(), nullptr);
  EXPECT_EQ(c->GetSVGRoot()->GetID(), u"r");
  for (const char16_t* id : {u"m", u"nope"}) {
    c->SetSVGRootID(id);
    EXPECT_EQ(c->GetSVGRoot(), nullptr) << System::StringToUTF8(id);
    // With no root, the buffered bitmap is a 1 x 1 transparent pixel rather than null. Painting
    // through either route leaves no ink.
    TSVGBitmap* bitmap = c->GetBitmap();  // buffered: empty
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 1u);
    EXPECT_EQ(bitmap->GetHeight(), 1u);
    EXPECT_EQ(bitmap->GetPixels(0, 0), 0u);
    EXPECT_EQ(KxTest::InkBounds(PaintControl(c, 0).get(), 0), System::TRect());
    c->SetBuffered(false);
    EXPECT_EQ(KxTest::InkBounds(PaintControl(c, 0).get(), 0), System::TRect());
    // Buffering is restored, so the next ID starts from the buffered route again.
    c->SetBuffered(true);
  }
  Free(c);
  Free(doc);
}

TEST(KxSVGImageControls, AbsoluteMatrixComposesWithAParentThatComposes) {
  // A windowed parent that composes transforms, moved by (5, 7).
  class TMovedPanel : public Vcl::TPanel, public Kx::IKxGPControl {
  public:
    using Vcl::TPanel::TPanel;
    // The panel reports a fixed translation as its absolute matrix, so the control's absolute
    // matrix can be checked as its own matrix composed with this one.
    System::TMatrix GetAbsoluteMatrix() override { return System::TMatrix::CreateTranslation(5, 7); }
    System::TMatrix GetMatrix() override { return GetAbsoluteMatrix(); }
    float GetOpacity() override { return 1; }
    void SetOpacity(float) override {}
    System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override {
      if (iid != Kx::IID_IKxGPControl) return Vcl::TPanel::QueryInterface(iid, obj);
      *obj = static_cast<Kx::IKxGPControl*>(this);
      return System::S_OK;
    }
    // Both reference-count calls return a constant. Interface references taken from the panel
    // therefore never free it; its life follows Free alone.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
  };
  auto* parent = New<TMovedPanel>(nullptr);
  // The panel owns the control but is not yet its parent, so until SetParent the absolute matrix
  // is only the control's own transform.
  TImage* c = NewView<TImage>(nullptr, 100, 100, parent);
  c->GetTransform()->GetPosition()->SetPoint(System::TPointF(10, 0));
  EXPECT_EQ(c->GetMatrix(), System::TMatrix::CreateTranslation(10, 0));
  EXPECT_EQ(c->GetAbsoluteMatrix(), System::TMatrix::CreateTranslation(10, 0));
  c->SetParent(parent);
  // The offsets compose: (10, 0) from the control plus (5, 7) from the parent gives (15, 7).
  EXPECT_EQ(c->GetAbsoluteMatrix(), System::TMatrix::CreateTranslation(15, 7));
  // The control answers the same interface itself. Opacity set through the interface is the value
  // GetOpacity reads back.
  auto* gp = static_cast<Kx::IKxGPControl*>(System::Supports(c, Kx::IID_IKxGPControl));
  ASSERT_NE(gp, nullptr);
  gp->SetOpacity(0.5f);
  EXPECT_EQ(c->GetOpacity(), 0.5f);
  EXPECT_NE(System::Supports(c, IID_ISVGViewer), nullptr);
  // The panel owns the control, so freeing the panel frees both.
  Free(parent);
}

// ---------------------------------------------------------------------------
// Painting

TEST(KxSVGImageControls, PaintsTheHalfRedSquare) {
  // The image leaves the right half transparent. The screen fills it with its colour, so the same
  // probe reads blue there.
  TKxSVGDocument* doc = NewDocument(HalfRed);
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "direct");
    TImage* image = NewView<TImage>(doc);
    image->SetBuffered(buffered);
    auto pixels = PaintControl(image, 0);
    EXPECT_TRUE(PixelNear(pixels.get(), 25, 50, RedPixel));
    EXPECT_TRUE(PixelNear(pixels.get(), 75, 50, Transparent));
    Free(image);
    TScreen* screen = NewView<TScreen>(doc);
    screen->SetBuffered(buffered);
    screen->SetColor(Vcl::clBlue);
    pixels = PaintControl(screen, 0);
    EXPECT_TRUE(PixelNear(pixels.get(), 25, 50, RedPixel));
    EXPECT_TRUE(PixelNear(pixels.get(), 75, 50, BluePixel));
    Free(screen);
  }
  Free(doc);
}

// The reference is drawn once and compared against both routes, so the two routes are checked
// against each other as well.
TEST(KxSVGImageControls, ImagePaintsWhatTheDocumentDrawsIntoABitmap) {
  TKxSVGDocument* doc = NewDocument(Circles);
  const std::vector<uint32_t> expected = Reference(doc, 100, 100);
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "direct");
    TImage* c = NewView<TImage>(doc);
    c->SetBuffered(buffered);
    auto pixels = PaintControl(c, 0);
    // The same pixels, but for the anti-aliased edges of the direct route,
    // which draws over 100 pixels where the bitmap draws over 99.
    if (buffered)
      EXPECT_EQ(Differing(pixels.get(), expected, 8, 0), 0);
    else
      EXPECT_LT(Differing(pixels.get(), expected, 64, 1), 100);
    const System::TRect ink = KxTest::InkBounds(pixels.get(), 0);  // (5, 15, 92, 82) drawn
    // Circle a spans x 5 to 55 and y 15 to 65. Circle b has radius 20 plus half of a 4-wide
    // stroke, which gives 22, so it spans x 48 to 92 and y 38 to 82. Together they give the ink
    // box (5, 15, 92, 82).
    EXPECT_NEAR(ink.Left, 5, 1);
    EXPECT_NEAR(ink.Top, 15, 1);
    EXPECT_NEAR(ink.Right, 92, 1);
    EXPECT_NEAR(ink.Bottom, 82, 1);
    Free(c);
  }
  Free(doc);
}

TEST(KxSVGImageControls, QualityScalesTheRenderedSize) {
  // A 100 x 50 picture fitted into the control's size times Quality,
  // computed without overflow for a huge control.
  struct Case {
    int width, height, quality;
    uint32_t bitmapWidth, bitmapHeight;
  };
  TKxSVGDocument* doc = NewDocument(Svg(u"0 0 100 50", u"<rect width='100' height='50' fill='red'/>"));
  // A 100 x 50 picture fitted into 100 x 100 is 100 x 50, and Quality 2 doubles it to 200 x 100.
  // In the second case the width times 8 would be 2.4e9, which is past the int32 maximum. The
  // height limits the fit instead: 20 x 10 times 8 gives 160 x 80.
  for (const Case& k : {Case{100, 100, 2, 200, 100}, Case{300000000, 10, 8, 160, 80}}) {
    TImage* c = NewView<TImage>(doc, k.width, k.height);
    c->SetQuality(k.quality);
    TSVGBitmap* bitmap = c->GetBitmap();
    EXPECT_EQ(bitmap->GetWidth(), k.bitmapWidth) << k.width;
    EXPECT_EQ(bitmap->GetHeight(), k.bitmapHeight) << k.width;
    // The 200 x 100 bitmap is drawn down into a 100 x 50 area. The probes near the top and in the
    // middle show that it does not cover the control's full height.
    if (k.width == 100) {  // drawn scaled down into the fitted rectangle
      auto pixels = PaintControl(c, 0);
      EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, RedPixel));
      EXPECT_TRUE(PixelNear(pixels.get(), 50, 10, Transparent));
    }
    Free(c);
  }
  Free(doc);
}

TEST(KxSVGImageControls, TilesOpacityAndOwnTransform) {
  // A 50 x 50 picture: red on its left half.
  TKxSVGDocument* doc = NewDocument(Svg(u"0 0 50 50", u"<rect width='25' height='50' fill='red'/>"));
  // A fixed 50 x 50 size makes each tile 50 pixels wide. For example, x 60 folds to 10, which is
  // red, and x 85 folds to 35, which is not.
  doc->GetSVG()->SetWidth(50);
  doc->GetSVG()->SetHeight(50);
  struct Probe {
    int x, y;
    uint32_t color;
  };
  struct Case {
    const char* name;
    std::function<void(TImage*)> set;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"tiles",
       [](TImage* c) { c->SetWrapMode(TSVGImageWrapMode::iwTile); },
       {{10, 10, RedPixel}, {35, 10, Transparent}, {60, 60, RedPixel}, {85, 90, Transparent}}},
      {"opacity", [](TImage* c) { c->SetOpacity(0.5f); }, {{25, 50, 0x80FF0000}, {75, 50, Transparent}}},
      {"moved",
       [](TImage* c) { c->GetTransform()->GetPosition()->SetPoint(System::TPointF(50, 0)); },
       {{25, 50, Transparent}, {75, 50, RedPixel}}},
  };
  for (const Case& k : cases)
    for (bool buffered : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (buffered ? " buffered" : " direct"));
      TImage* c = NewView<TImage>(doc);
      c->SetBuffered(buffered);
      k.set(c);
      auto pixels = PaintControl(c, 0);
      // A tolerance of 10 per byte absorbs blending and anti-aliasing around the probes.
      for (const Probe& p : k.probes) EXPECT_TRUE(PixelNear(pixels.get(), p.x, p.y, p.color, 10));
      Free(c);
    }
  Free(doc);
}

// Opacity and rotation are applied when the cached bitmap is painted, so they repaint without
// rendering. Only a change to the document itself marks the bitmap stale.
TEST(KxSVGImageControls, OpacityAndTransformRepaintWithoutRendering) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* c = NewView<TImage>(doc);
  PaintControl(c, 0);
  EXPECT_EQ(c->Renders, 1);
  c->SetOpacity(0.5f);
  c->GetTransform()->SetRotationAngle(10);
  PaintControl(c, 0);
  EXPECT_EQ(c->Renders, 1);
  doc->GetSVG()->LoadFromText(Circles);  // the document tells its viewers
  EXPECT_TRUE(c->GetNeedBitmapUpdate());
  PaintControl(c, 0);
  // The next paint renders the new document once.
  EXPECT_EQ(c->Renders, 2);
  Free(c);
  Free(doc);
}

// The group moves the rectangle to x 50 to 100. Shown alone and stretched, it fills the control.
// Drawn in place, it keeps the group's translation and covers only the right half.
TEST(KxSVGImageControls, DrawElementInPlaceKeepsTheAncestorsTransforms) {
  TKxSVGDocument* doc = NewDocument(
      Svg(u"0 0 100 100", u"<g transform='translate(50 0)'><rect id='r' width='50' height='100' fill='red'/></g>"));
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "direct");
    TImage* c = NewView<TImage>(doc);
    c->SetBuffered(buffered);
    c->SetSVGRootID(u"r");
    c->SetWrapMode(TSVGImageWrapMode::iwStretch);
    auto alone = PaintControl(c, 0);  // stretched over the whole control
    EXPECT_TRUE(PixelNear(alone.get(), 25, 50, RedPixel));
    EXPECT_TRUE(PixelNear(alone.get(), 75, 50, RedPixel));
    c->SetDrawElementInPlace(true);
    auto placed = PaintControl(c, 0);  // where it stands in the document
    EXPECT_TRUE(PixelNear(placed.get(), 25, 50, Transparent));
    EXPECT_TRUE(PixelNear(placed.get(), 75, 50, RedPixel));
    Free(c);
  }
  Free(doc);
}

TEST(KxSVGImageControls, ScreenClearsToItsColour) {
  // After a resize the whole screen is filled with its colour (system
  // colours resolved), also without a document; a root without area
  // clears it as well.
  TScreen* screen = NewView<TScreen>(nullptr);
  // A system colour must be resolved to a real pixel value before the screen clears with it.
  screen->SetColor(Vcl::clBtnFace);
  auto pixels = PaintControl(screen, 0);
  EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, 0xFFF0F0F0, 0));
  // The screen declares itself opaque, which matches it clearing every pixel.
  EXPECT_TRUE(screen->GetControlStyle().Contains(Vcl::TControlStyleItem::csOpaque));
  TKxSVGDocument* doc = NewDocument(Svg(u"0 0 100 100", u"<g id='empty'/><rect id='r' width='9' height='9'/>"));
  screen->SetSVGDocument(doc);
  // A root with no area must still clear the screen on both routes instead of leaving old pixels.
  screen->SetSVGRootID(u"empty");
  for (bool buffered : {true, false}) {
    screen->SetBuffered(buffered);
    pixels = PaintControl(screen, 0);
    EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, 0xFFF0F0F0, 0)) << buffered;
  }
  // Its bitmap is opaque: the colour where the picture is transparent.
  screen->SetSVGRootID(u"");
  screen->SetColor(Vcl::clBlue);
  screen->SetBuffered(true);
  TSVGBitmap* bitmap = screen->GetBitmap();
  ASSERT_EQ(bitmap->GetWidth(), 100u);
  // The background colour is written into the bitmap itself, so the bitmap pixel is fully opaque
  // blue.
  EXPECT_EQ(bitmap->GetPixels(50, 50), 0xFF0000FFu);
  Free(screen);
  Free(doc);
}

// At design time a dashed frame is drawn, so each edge row is searched for at least one frame
// pixel rather than probing a single fixed one.
TEST(KxSVGImageControls, DesignTimeFrame) {
  // Dashes: some pixel of the top edge is the frame's translucent grey, on
  // nothing (image) or on the screen's white.
  struct Case {
    Vcl::TGraphicControl* control;
    uint32_t frame, inside;
  };
  auto* image = NewView<TImage>(nullptr);
  auto* screen = NewView<TScreen>(nullptr);
  screen->SetColor(Vcl::clWhite);
  for (const Case& k : {Case{image, 0xA0909090, Transparent}, Case{screen, 0xFFB9B9B9, 0xFFFFFFFF}}) {
    k.control->SetDesigning(true);
    auto pixels = PaintControl(k.control, 0);
    auto frameAlong = [&](int y) {
      bool found = false;
      for (int x = 0; x < 100 && !found; ++x) found = PixelNear(pixels.get(), x, y, k.frame, 12);
      return found;
    };
    EXPECT_TRUE(frameAlong(0));
    EXPECT_TRUE(frameAlong(99));
    EXPECT_TRUE(PixelNear(pixels.get(), 50, 50, k.inside));
    // Design mode is turned off and the size changed and restored before painting again, and the
    // top row must then show no frame.
    k.control->SetDesigning(false);
    k.control->SetBounds(0, 0, 100, 99);
    k.control->SetBounds(0, 0, 100, 100);
    pixels = PaintControl(k.control, 0);
    EXPECT_FALSE(frameAlong(0));
  }
  Free(image);
  Free(screen);
}

// ---------------------------------------------------------------------------
// Hit testing

// Four 25 x 25 cells of a 50 x 50 picture; the top-left one is an element.
const String Cell = Svg(u"0 0 50 50",
                        u"<rect id='cell' width='25' height='25' fill='red' cursor='pointer'/>"
                        u"<rect id='clear' x='25' y='25' width='25' height='25' fill='none'/>");

// The control is 150 x 100 and the picture 50 x 50. In tile mode the tiles repeat every 50 pixels:
// x 110 folds to 10, on the cell; x 135 folds to 35, off it; y 60 folds to 10.
TEST(KxSVGImageControls, ClicksReportTheElementUnderThePoint) {
  TKxSVGDocument* doc = NewDocument(Cell);
  doc->GetSVG()->SetWidth(50);
  doc->GetSVG()->SetHeight(50);
  struct Case {
    const char* name;
    TSVGImageWrapMode mode;
    TPoint at;
    const char16_t* expected;  // null: no element
  };
  const Case cases[] = {
      {"fit, on the cell", TSVGImageWrapMode::iwFit, {40, 20}, u"cell"},
      {"fit, off it", TSVGImageWrapMode::iwFit, {80, 20}, nullptr},
      {"first tile", TSVGImageWrapMode::iwTile, {10, 10}, u"cell"},
      {"third tile", TSVGImageWrapMode::iwTile, {110, 10}, u"cell"},
      {"third tile, off", TSVGImageWrapMode::iwTile, {135, 10}, nullptr},
      {"second row", TSVGImageWrapMode::iwTile, {10, 60}, u"cell"},
  };
  EachControl(doc, [&](auto* c) {
    c->SetBounds(0, 0, 150, 100);
    std::vector<TSVGGraphicElement*> seen;
    int clicks = 0;
    // The handler records every report, including a null element, so a click over nothing still
    // counts as one call.
    c->SetOnClickElement([&](System::TObject* Sender, TSVGGraphicElement* E) {
      EXPECT_EQ(Sender, c);
      seen.push_back(E);
      ++clicks;
    });
    for (const Case& k : cases) {
      c->SetWrapMode(k.mode);
      seen.clear();
      // A right-button release is used here. Any mouse-up is hit-tested and reported once.
      Vcl::SendMouseUp(c, TMouseButton::mbRight, {}, k.at);
      ASSERT_EQ(seen.size(), 1u) << k.name;
      if (k.expected) {
        ASSERT_NE(seen[0], nullptr) << k.name;
        EXPECT_EQ(seen[0]->GetID(), k.expected) << k.name;
      } else {
        EXPECT_EQ(seen[0], nullptr) << k.name;
      }
    }
    // Not at design time.
    c->SetDesigning(true);
    // At design time the mouse-up reports nothing, so the count stays at one per case.
    Vcl::SendMouseUp(c, TMouseButton::mbLeft, {}, TPoint(10, 10));
    EXPECT_EQ(clicks, int(std::size(cases)));
  });
  Free(doc);
}

TEST(KxSVGImageControls, APictureWithoutAreaHitsNothing) {
  // An empty root, a root without area (a rectangle of width 0) or
  // a document without size: no tile to fold into, no division by its
  // size; the click reports no element and the cursor stays.
  TKxSVGDocument* doc =
      NewDocument(Svg(u"0 0 100 100", u"<g id='empty'/><rect id='flat' width='0' height='10' cursor='pointer'/>"));
  TKxSVGDocument* blank = NewDocument(u"<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>");
  struct Case {
    TKxSVGDocument* doc;
    const char16_t* root;
  };
  for (const Case& k : {Case{doc, u"empty"}, Case{doc, u"flat"}, Case{doc, u"gone"}, Case{blank, u""}})
    for (TSVGImageWrapMode mode : {TSVGImageWrapMode::iwTile, TSVGImageWrapMode::iwFit, TSVGImageWrapMode::iwOriginal})
      EachControl(k.doc, [&](auto* c) {
        // Failures are labelled with the root ID and the numeric wrap mode of the case.
        SCOPED_TRACE(System::StringToUTF8(k.root) + " mode " + std::to_string(int(mode)));
        c->SetSVGRootID(k.root);
        c->SetWrapMode(mode);
        c->SetCursor(System::crCross);
        c->SetCursorTracking(true);
        int clicks = 0;
        c->SetOnClickElement([&](System::TObject*, TSVGGraphicElement* E) {
          EXPECT_EQ(E, nullptr);
          ++clicks;
        });
        // Cursor tracking over nothing must leave the cursor that was set.
        Vcl::SendMouseMove(c, {}, TPoint(5, 5));
        EXPECT_EQ(c->GetCursor(), System::crCross);
        Vcl::SendMouseUp(c, TMouseButton::mbLeft, {}, TPoint(5, 5));
        EXPECT_EQ(clicks, 1);
        // Painting afterwards must also cope with a picture that has no area.
        PaintControl(c, 0);
      });
  Free(doc);
  Free(blank);
}

// Here the document has no fixed size, so the picture is fitted into the 100 x 100 control. The
// point (20, 20) lands on the cell, which has cursor='pointer'. The point (80, 80) lands on the
// unfilled rectangle, which is not hit.
TEST(KxSVGImageControls, CursorFollowsTheElementUnderTheMouse) {
  TKxSVGDocument* doc = NewDocument(Cell);
  EachControl(doc, [&](auto* c) {
    c->SetCursor(System::crCross);
    Vcl::SendMouseMove(c, {}, TPoint(20, 20));
    EXPECT_EQ(c->GetCursor(), System::crCross);  // tracking off
    c->SetCursorTracking(true);
    Vcl::SendMouseMove(c, {}, TPoint(20, 20));
    // The pointer cursor maps to the hand cursor while over the cell.
    EXPECT_EQ(c->GetCursor(), System::crHandPoint);
    Vcl::SendMouseMove(c, {}, TPoint(80, 80));
    EXPECT_EQ(c->GetCursor(), System::crCross);
    Vcl::SendMouseMove(c, {}, TPoint(20, 20));
    // A cursor set while over an element becomes the one restored on leaving it.
    c->SetCursor(System::crIBeam);  // remembered while over an element
    Vcl::SendMouseMove(c, {}, TPoint(80, 80));
    EXPECT_EQ(c->GetCursor(), System::crIBeam);
  });
  Free(doc);
}

// ---------------------------------------------------------------------------
// Rendering again

TEST(KxSVGImageControls, ResizeRendersAgainOnlyWhenAFittedBitmapIsTooSmall) {
  // Fit and stretch render for the control's size, so growing either side past the bitmap marks it
  // stale and shrinking reuses it. Original and center do not depend on the control's size.
  TKxSVGDocument* doc = NewDocument(HalfRed);
  struct Case {
    TSVGImageWrapMode mode;
    int width, height;
    bool stale;
  };
  const Case cases[] = {
      {TSVGImageWrapMode::iwFit, 80, 80, false},        {TSVGImageWrapMode::iwFit, 120, 100, true},
      {TSVGImageWrapMode::iwStretch, 100, 60, false},   {TSVGImageWrapMode::iwStretch, 100, 101, true},
      {TSVGImageWrapMode::iwOriginal, 300, 300, false}, {TSVGImageWrapMode::iwCenter, 300, 300, false},
  };
  for (const Case& k : cases) {
    TScreen* c = NewView<TScreen>(doc);
    c->SetWrapMode(k.mode);
    c->GetBitmap();
    c->SetBounds(0, 0, k.width, k.height);
    EXPECT_EQ(c->GetNeedBitmapUpdate(), k.stale) << int(k.mode) << " " << k.width << "x" << k.height;
    Free(c);
  }
  Free(doc);
}

TEST(KxSVGImageControls, WidthZeroKeepsTheBitmapStaleUntilSized) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  EachControl(doc, [](auto* c) {
    // With width 0 the bitmap is not rendered and stays stale, so a later resize still renders.
    c->SetWidth(0);
    c->GetBitmap();
    EXPECT_TRUE(c->GetNeedBitmapUpdate());
    EXPECT_EQ(c->Renders, 0);
    c->SetWidth(40);
    // The fresh bitmap follows the new width of 40.
    EXPECT_EQ(c->GetBitmap()->GetWidth(), 40u);
    EXPECT_FALSE(c->GetNeedBitmapUpdate());
  });
  Free(doc);
}

// ---------------------------------------------------------------------------
// Lifetime

TEST(KxSVGImageControls, DocumentComponentFreedBeforeItsViewers) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* image = NewView<TImage>(doc);
  TScreen* screen = NewView<TScreen>(doc);
  image->GetBitmap();
  // Both controls registered as viewers when they were linked.
  EXPECT_EQ(doc->GetViewers()->Count(), 2);
  // Freeing the document must unlink every viewer and clear its root, leaving each control with an
  // empty 1 x 1 picture.
  Free(doc);
  EXPECT_EQ(image->GetSVGDocument(), nullptr);
  EXPECT_EQ(screen->GetSVGDocument(), nullptr);
  EXPECT_EQ(image->GetSVGRoot(), nullptr);
  EXPECT_EQ(image->GetBitmap()->GetWidth(), 1u);  // an empty picture
  EXPECT_EQ(KxTest::InkBounds(PaintControl(image, 0).get(), 0), System::TRect());
  Free(image);
  Free(screen);
}

TEST(KxSVGImageControls, ViewersFreedBeforeTheirDocumentComponent) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* image = NewView<TImage>(doc);
  TScreen* screen = NewView<TScreen>(doc);
  // Each freed viewer removes itself from the document's list and from its free notifications.
  Free(screen);
  EXPECT_EQ(doc->GetViewers()->Count(), 1);
  Free(image);
  EXPECT_EQ(doc->GetViewers()->Count(), 0);
  EXPECT_TRUE(doc->FreeNotifies().empty());
  // With no viewers left, a reload must touch no freed control.
  doc->GetSVG()->LoadFromText(Circles);  // tells no one
  Free(doc);
}

TEST(KxSVGImageControls, OneOwnerFreesDocumentAndViewersInEitherOrder) {
  // Owned components are freed last first: the document made first goes
  // after its viewers, the one made last before them.
  for (bool documentFirst : {true, false}) {
    // The panel owns everything made with it as owner. Only documentFirst decides whether the
    // document is created before or after the two controls.
    auto* form = New<Vcl::TPanel>(nullptr);
    TKxSVGDocument* doc = documentFirst ? NewDocument(HalfRed, form) : nullptr;
    TImage* image = NewView<TImage>(nullptr, 100, 100, form);
    image->SetParent(form);
    TScreen* screen = NewView<TScreen>(nullptr, 100, 100, form);
    screen->SetParent(form);
    if (!documentFirst) doc = NewDocument(HalfRed, form);
    image->SetSVGDocument(doc);
    screen->SetSVGDocument(doc);
    // Painting first means the controls hold rendered state when the owner frees them.
    PaintControl(form, 0);
    Free(form);
  }
}

TEST(KxSVGImageControls, ControlFreedByItsClickHandler) {
  TKxSVGDocument* doc = NewDocument(Cell);
  // The click is sent through the panel, which finds the child control under the point.
  auto* form = New<Vcl::TPanel>(nullptr);
  form->SetBounds(0, 0, 100, 100);
  TImage* c = NewView<TImage>(doc, 100, 100, form);
  c->SetParent(form);
  // An empty mouse-up handler is set so that the release goes through the handler path before the
  // click is hit-tested.
  c->SetOnMouseUp([&](System::TObject*, TMouseButton, Vcl::TShiftState, int32_t, int32_t) {});
  c->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { Free(c); });
  // The pointer returned is only compared, never used. The control freed itself inside its click
  // handler, so it left both the panel and the document.
  EXPECT_EQ(Vcl::SendMouseUp(form, TMouseButton::mbLeft, {}, TPoint(20, 20)), c);
  EXPECT_EQ(form->GetControlCount(), 0);
  EXPECT_EQ(doc->GetViewers()->Count(), 0);
  // And by the mouse-up handler before the click is hit-tested.
  c = NewView<TImage>(doc, 100, 100, form);
  c->SetParent(form);
  c->SetCursorTracking(true);
  // The mouse-up handler frees the control, so no hit test or click may follow.
  c->SetOnMouseUp([&](System::TObject*, TMouseButton, Vcl::TShiftState, int32_t, int32_t) { Free(c); });
  c->SetOnMouseMove([&](System::TObject*, Vcl::TShiftState, int32_t, int32_t) {});
  c->SetOnClickElement([&](System::TObject*, TSVGGraphicElement*) { ADD_FAILURE() << "clicked a freed control"; });
  Vcl::SendMouseUp(form, TMouseButton::mbLeft, {}, TPoint(20, 20));
  EXPECT_EQ(doc->GetViewers()->Count(), 0);
  Free(form);
  Free(doc);
}

// The controls are registered in this order, so second is freed while the list is being walked
// just after first, and fourth before anyone hears.
TEST(KxSVGImageControls, ControlsFreedWhileTheDocumentTellsOfAChange) {
  // Freed by the component's OnChanging (before the viewers hear), by the
  // viewer before them (while the list is walked), by themselves, and by
  // OnChange (after they heard).
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* first = NewView<TImage>(doc);
  TScreen* second = NewView<TScreen>(doc);
  TImage* third = NewView<TImage>(doc);
  TScreen* fourth = NewView<TScreen>(doc);
  TImage* last = NewView<TImage>(doc);
  // std::exchange nulls each variable as it is freed, so no handler can free the same control
  // twice.
  doc->SetOnChanging([&](System::TObject*) { Free(std::exchange(fourth, nullptr)); });
  first->AfterSVGChanged = [&] { Free(std::exchange(second, nullptr)); };
  third->AfterSVGChanged = [&] { Free(std::exchange(third, nullptr)); };
  doc->SetOnChange([&](System::TObject*) { Free(std::exchange(last, nullptr)); });
  doc->GetSVG()->LoadFromText(Circles);
  // Only first is left. It heard the change and was marked stale.
  EXPECT_EQ(doc->GetViewers()->Count(), 1);
  EXPECT_TRUE(first->GetNeedBitmapUpdate());
  // The handlers are cleared before the document is freed, so freeing runs none of them.
  doc->SetOnChanging(nullptr);
  doc->SetOnChange(nullptr);
  Free(doc);
  EXPECT_EQ(first->GetSVGDocument(), nullptr);
  Free(first);
}

// A control showing one element of its document (SVGRootID), buffered or
// not, while that element leaves the document and is freed in each way the
// tree allows: the control shows nothing more, and painting, resizing,
// clicking and cursor tracking follow nothing freed.
template <class C>
void ShowElementThenRemoveIt(const KxTest::TElementRemoval& Road, bool Buffered) {
  // KxTest::RemovableRect supplies the document and the removal routes run on its root. The
  // control shows only the element with ID r.
  TKxSVGDocument* doc = NewDocument(KxTest::RemovableRect());
  auto* form = New<Vcl::TPanel>(nullptr);
  form->SetBounds(0, 0, 100, 100);
  C* c = NewView<C>(doc, 100, 100, form);
  c->SetParent(form);
  c->SetSVGRootID(u"r");
  c->SetBuffered(Buffered);
  c->SetCursorTracking(true);
  std::vector<TSVGGraphicElement*> clicked;
  c->SetOnClickElement([&](System::TObject*, TSVGGraphicElement* Element) { clicked.push_back(Element); });
  ASSERT_NE(c->GetSVGRoot(), nullptr);
  EXPECT_TRUE(PixelNear(PaintControl(c, 0).get(), 50, 50, RedPixel, 8));
  // The callback paints while the element is leaving, so painting during removal must not follow
  // the departing element.
  Road.Remove(doc->GetSVG(), [&] { PaintControl(c, 0); });
  EXPECT_EQ(c->GetSVGRoot(), nullptr);
  // Resizing both the control and the panel forces a new layout with nothing to show.
  c->SetBounds(0, 0, 120, 120);
  form->SetBounds(0, 0, 120, 120);
  EXPECT_FALSE(PixelNear(PaintControl(c, 0).get(), 50, 50, RedPixel, 64));
  Vcl::SendMouseMove(form, {}, TPoint(50, 50));
  Vcl::SendMouseUp(form, TMouseButton::mbLeft, {}, TPoint(50, 50));
  // Exactly one click is reported, and it names no element.
  EXPECT_EQ(clicked, std::vector<TSVGGraphicElement*>{nullptr});
  Free(form);
  Free(doc);
}

TEST(KxSVGImageControls, ShownElementThatLeavesTheDocumentIsNotFollowed) {
  // Each removal route is run with both routes and both control kinds.
  for (const KxTest::TElementRemoval& road : KxTest::ElementRemovals)
    for (bool buffered : {true, false}) {
      SCOPED_TRACE(std::string(road.Name) + (buffered ? ", buffered" : ", direct"));
      ShowElementThenRemoveIt<TImage>(road, buffered);
      ShowElementThenRemoveIt<TScreen>(road, buffered);
    }
}

// A viewer frees another while the document tells of a change, and a new
// one joins then (made where the freed one was, as like as not): the new
// one hears of the next change only.
TEST(KxSVGImageControls, AViewerThatJoinsWhileTheDocumentTellsOfAChangeHearsTheNextOne) {
  TKxSVGDocument* doc = NewDocument(HalfRed);
  TImage* first = NewView<TImage>(doc);
  TImage* second = NewView<TImage>(doc);
  TImage* joined = nullptr;
  // The guard makes only the first change free second and make a new view. The new control is
  // created while the document is still telling its viewers of that change.
  first->AfterSVGChanged = [&] {
    if (joined) return;
    Free(std::exchange(second, nullptr));
    joined = NewView<TImage>(doc);
  };
  doc->GetSVG()->SetDefaultShapeRendering(TSVGShapeRendering::srnAuto);
  ASSERT_NE(joined, nullptr);
  // The control that joined mid-notification did not hear that change.
  EXPECT_EQ(joined->Told, 0);
  doc->GetSVG()->SetDefaultShapeRendering(TSVGShapeRendering::srnGeometricPrecision);
  // It hears the next change once, and first has heard both.
  EXPECT_EQ(joined->Told, 1);
  EXPECT_EQ(first->Told, 2);
  Free(joined);
  Free(first);
  Free(doc);
}

TEST(KxSVGImageControls, ComponentStreamRoundTrip) {
  // An owner holding a document component and an image and a screen that
  // view it, once per source of the document: written, read back into a new
  // owner, the controls are linked to the new component again with their
  // settings, and show its document.
  // The unit's start-up registered the classes the stream names.
  for (const char16_t* name : {u"TKxSVGDocument", u"TKxSVGImage", u"TKxSVGScreen"})
    ASSERT_NE(System::GetClass(name), nullptr) << System::StringToUTF8(name);
  // The file source reads HalfRed from disk, so the same picture is written to a temporary file
  // first.
  const std::string file = ::testing::TempDir() + "svg-image-round-trip.svg";
  std::ofstream(file) << System::StringToUTF8(HalfRed);
  enum class Source { File, Lines, Embedded };
  for (Source source : {Source::File, Source::Lines, Source::Embedded}) {
    SCOPED_TRACE(int(source));
    System::TMemoryStream stream;
    {
      System::TObjectPtr<Vcl::TPanel> form = System::NewOwned<Vcl::TPanel>(nullptr);
      form->SetName(u"Form");
      auto* doc = New<TKxSVGDocument>(form.get());
      doc->SetName(u"Doc");
      if (source == Source::File) {
        doc->SetFilename(System::UTF8ToString(file));
      } else {
        doc->GetLines()->SetText(HalfRed);
        doc->SetEmbedSVGAsBinary(source == Source::Embedded);
      }
      auto* image = NewView<TKxSVGImage>(doc, 100, 100, form.get());
      image->SetName(u"Image");
      image->SetQuality(3);
      image->SetOpacity(0.5f);
      image->SetWrapMode(TSVGImageWrapMode::iwTile);
      image->SetScaleOriginal(2);
      image->SetSVGRootID(u"r");
      image->SetCursor(System::crCross);
      image->SetCursorTracking(true);
      image->SetFindOptions(TSVGFindOptions{TSVGFindOption::foFindGroups});
      auto* screen = NewView<TKxSVGScreen>(doc, 100, 100, form.get());
      screen->SetName(u"Screen");
      screen->SetBuffered(false);
      // The panel is written together with the components it owns, and the controls refer to the
      // document by name.
      stream.WriteComponent(form.get());
    }
    {
      const auto names = KxTest::StreamPropertyNames(&stream);
      // Every component's property names are read from the stream to check what was written.
      const std::vector<std::string>& screenNames = names.at("Screen");
      EXPECT_NE(std::find(screenNames.begin(), screenNames.end(), "SVGDocument"), screenNames.end());
      // The screen writes its document link but leaves the default Quality out of the stream.
      EXPECT_EQ(std::find(screenNames.begin(), screenNames.end(), "Quality"), screenNames.end());  // a default
    }

    // The stream is rewound so reading starts from the beginning.
    stream.SetPosition(0);
    System::TObjectPtr<Vcl::TPanel> form = System::NewOwned<Vcl::TPanel>(nullptr);
    // Reading into a new panel must create new components and link the controls to the new
    // document by name.
    stream.ReadComponent(form.get());
    auto* doc = dynamic_cast<TKxSVGDocument*>(form->FindComponent(u"Doc"));
    auto* image = dynamic_cast<TKxSVGImage*>(form->FindComponent(u"Image"));
    auto* screen = dynamic_cast<TKxSVGScreen*>(form->FindComponent(u"Screen"));
    ASSERT_TRUE(doc && image && screen);
    EXPECT_EQ(image->GetSVGDocument(), doc);
    EXPECT_EQ(screen->GetSVGDocument(), doc);
    // Both restored controls registered as viewers again.
    EXPECT_EQ(doc->GetViewers()->Count(), 2);
    ASSERT_NE(image->GetSVGRoot(), nullptr);  // read again once the document was there
    EXPECT_EQ(image->GetSVGRoot()->GetID(), u"r");
    EXPECT_EQ(image->GetQuality(), 3);
    EXPECT_EQ(image->GetOpacity(), 0.5f);
    EXPECT_EQ(image->GetWrapMode(), TSVGImageWrapMode::iwTile);
    EXPECT_EQ(image->GetScaleOriginal(), 2.0f);
    EXPECT_EQ(image->GetCursor(), System::crCross);
    EXPECT_TRUE(image->GetCursorTracking());
    EXPECT_EQ(image->GetFindOptions(), TSVGFindOptions{TSVGFindOption::foFindGroups});
    EXPECT_FALSE(screen->GetBuffered());
    // The screen has Buffered false and is painted from the restored document, so the red half and
    // the blue background show it was loaded.
    screen->SetColor(Vcl::clBlue);
    auto pixels = PaintControl(screen, 0);
    EXPECT_TRUE(PixelNear(pixels.get(), 25, 50, RedPixel));
    EXPECT_TRUE(PixelNear(pixels.get(), 75, 50, BluePixel));
  }
  // The temporary file is deleted after every source has used it.
  std::remove(file.c_str());
}

}  // namespace
