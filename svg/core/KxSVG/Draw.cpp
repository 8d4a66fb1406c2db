// The drawing road of graphic elements, shared by both builds: fill and
// stroke resolution against the graphic parent, the canvas pen's device
// width and dashes, and the pipeline Draw → InternalDraw → BeginDraw →
// DoInternalDraw → DrawChildren → EndDraw.
//
// Paths are never drawn through a canvas transform: each shape is copied,
// mapped into device space with the accumulated matrix, then filled and
// stroked. Fill and stroke are resolved on every draw (the inherited values
// are copied into the element's own objects with their change events
// muted), so a change anywhere up the tree shows at the next draw.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TRectF;
using P = TSVGStyleProperty;

namespace {

// Mutes the change event of a brush, pen or font while it lives.
template <class T>
class TMutedChange {
public:
  explicit TMutedChange(T* Object) : FObject(Object), FSaved(Object->GetOnChanged()) { Object->SetOnChanged(nullptr); }
  ~TMutedChange() { FObject->SetOnChanged(std::move(FSaved)); }
  TMutedChange(const TMutedChange&) = delete;
  TMutedChange& operator=(const TMutedChange&) = delete;

private:
  T* FObject;
  System::TNotifyEvent FSaved;
};

// Stroke widths below this (but above 0) are drawn with it.
constexpr float kMinStrokeWidth = 1e-12f;

}  // namespace

// ---------------------------------------------------------------------------
// References

TSVGElement* SVGFindReferenced(TSVGDocument* Owner, const System::String& Id) {
  // Nesting is bounded by the file; the count only guards against an owner
  // chain that loops.
  for (int depth = 0; Owner && depth < 1024; ++depth) {
    TSVGElement* element = nullptr;
    if (Owner->GetAllItems()->TryGetValue(Id, element)) return element;
    TSVGDocument* outer = Owner->GetOwner();
    if (outer == Owner) break;
    Owner = outer;
  }
  return nullptr;
}

void SVGKeepZeroLengthDashes(std::vector<float>& Dashes) {
  // A ten-thousandth of the width: no butt-capped pixel shows it, yet the line
  // has a direction there for the caps.
  constexpr float kShortest = 1e-4f;
  float total = 0;
  for (float d : Dashes) total += d;
  if (!(total > 0)) return;
  const std::size_t n = Dashes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Dashes[i] >= kShortest) continue;
    // The longest of the two neighbours pays for the length.
    float& next = Dashes[(i + 1) % n];
    float& previous = Dashes[(i + n - 1) % n];
    float& payer = next >= previous ? next : previous;
    const float take = std::min(kShortest - Dashes[i], payer / 4);
    if (!(take > 0)) continue;
    payer -= take;
    Dashes[i] += take;
  }
}

bool SVGViewportSide(TSVGGraphicElement* Element, bool Width, float& Size) {
  float min = 0;
  bool found = false;
  if (Width)
    Element->LengthRangeViewBoxWidth(nullptr, min, Size, found);
  else
    Element->LengthRangeViewBoxHeight(nullptr, min, Size, found);
  return found;
}

namespace {

// How far, in device pixels, a stroke's outline strays from its curves.
constexpr float kOutlineFlatness = 0.1f;
// Lengths that a matrix stretches by factors differing by less than this
// fraction count as stretched alike: the stroke is then drawn as it stands.
constexpr double kUniformScaleTolerance = 1e-4;
// A lone point is stroked as a line this many widths long along the user
// space's x axis: too short to show, but it gives the caps their direction.
constexpr float kLonePointLength = 1e-4f;

}  // namespace

void SVGStretchRange(const TMatrix& M, double& Largest, double& Smallest) {
  const double a = M.m11, b = M.m12, c = M.m21, d = M.m22;
  const double p = a * a + b * b, q = c * c + d * d, r = a * c + b * d;
  Largest = std::sqrt((p + q) / 2 + std::hypot((p - q) / 2, r));
  Smallest = Largest > 0 ? std::fabs(a * d - b * c) / Largest : 0;
  if (!std::isfinite(Largest) || !std::isfinite(Smallest)) Largest = Smallest = 0;
}

TSVGPath* SVGNewStrokeOutline(TSVGPath* Shape, const TMatrix& aMatrix, TSVGPenBase* DevicePen, float MinWidth) {
  double largest = 0, smallest = 0;
  SVGStretchRange(aMatrix, largest, smallest);
  // Stretched alike in every direction, or flattened onto a line or a point.
  if (!(largest - smallest > kUniformScaleTolerance * largest) || !(smallest > 0)) return nullptr;
  // The scale the canvas pen's width and dashes were set with.
  const double scale = KxGraphics::KxMatrixMultiply(1.0f, aMatrix);
  const float thickness = DevicePen->GetThickness();
  if (!(scale > 0) || !(thickness > 0) || !std::isfinite(thickness) || SVGIsPathEmpty(Shape)) return nullptr;
  System::TObjectPtr<TSVGPenBase> pen = SVGNewPenLike(DevicePen);
  const float width = float(std::max(thickness / scale, MinWidth / smallest));
  pen->SetThickness(width);
  if (pen->GetDash() == SVGStrokeDashCustom && !pen->GetDashArray().empty()) {
    // The dashes stay in widths; the canvas pen's offset is in device
    // pixels (see SetCanvasPen), widening counts it in widths.
    const auto dashes = pen->GetDashArray();
    pen->SetCustomDash(dashes, DevicePen->GetDashOffset() / thickness);
  }
  System::TObjectPtr<TSVGPath> outline(SVGNewDrawPath(Shape, TSVGFillRule::frNonZero));
  if (const TRectF extent = outline->GetBounds(); extent.Width() == 0 && extent.Height() == 0) {
    outline->Clear();
    outline->MoveTo(extent.TopLeft());
    outline->LineTo(System::TPointF(extent.Left + width * kLonePointLength, extent.Top));
  }
  // The outline keeps its device flatness in the direction stretched most.
  SVGWidenPath(outline.get(), pen.get(), float(kOutlineFlatness / largest));
  outline->ApplyMatrix(aMatrix);
  return outline.release();
}

namespace {

// The device width, in the direction aMatrix shrinks most, of the stroke
// that DevicePen (a canvas pen set for aMatrix) draws once made in user space.
double ThinnestSide(const TMatrix& aMatrix, TSVGPenBase* DevicePen) {
  double largest = 0, smallest = 0;
  SVGStretchRange(aMatrix, largest, smallest);
  const double scale = KxGraphics::KxMatrixMultiply(1.0f, aMatrix);
  return scale > 0 ? DevicePen->GetThickness() / scale * smallest : 0;
}

// The colour currentColor names at Element: its color, black (as browsers
// start it) where no element up the inheritance sets one.
TSVGColor CurrentColorOf(TSVGGraphicElement* Element) {
  TSVGGraphicElement* e = Element;
  while (e->IsInherited(P::ipColor))
    if (TSVGGraphicElement* parent = e->GetGraphicParent())
      e = parent;
    else
      return TSVGColor(0xFF000000);
  return e->GetColor();
}

}  // namespace

// ---------------------------------------------------------------------------
// Fill and stroke resolution

TSVGBrush* TSVGGraphicElement::GetBrush(const TMatrix& aMatrix, const TRectF& BoundingRect,
                                        const TRectF& ViewportRect) {
  TSVGBrush* brush = GetOwnBrush();
  TMutedChange<TSVGBrush> mute(brush);
  TSVGGraphicElement* parent = GetGraphicParent();
  const bool fill = parent && IsInherited(P::ipFill), opacity = parent && IsInherited(P::ipFillOpacity);
  if (fill || opacity) {
    // The parent is resolved once for both: asking it twice would double
    // the work at every level above, and a deep nesting would never end.
    TSVGBrush* pb = parent->GetBrush(aMatrix, BoundingRect, ViewportRect);
    if (fill) {
      brush->SetColor(pb->GetColor());
      brush->SetKind(pb->GetKind());
      brush->SetURI(pb->GetURI());
    }
    if (opacity) brush->SetOpacity(pb->GetOpacity());
  }
  if (FFillCurrentColor && !fill) brush->SetColor(CurrentColorOf(this));
  // A fill naming a paint server keeps its fallback colour and kind here;
  // the server paints when the shape is drawn (SVGPaintWithServer).
  FBrushChanged = false;
  return brush;
}

TSVGPen* TSVGGraphicElement::GetPen(const TMatrix& aMatrix, [[maybe_unused]] const TRectF& aRect) {
  TSVGPen* pen = GetOwnPen();
  TMutedChange<TSVGPen> mute(pen);
  if (TSVGGraphicElement* parent = GetGraphicParent()) {
    TSVGPen* pp = parent->GetPen(aMatrix, parent->GetBoundsRect());
    if (IsInherited(P::ipStroke)) {
      pen->SetColor(pp->GetColor());
      pen->SetKind(pp->GetKind());
      pen->SetURI(pp->GetURI());
    }
    if (IsInherited(P::ipStrokeWidth)) {
      pen->SetThicknessIsPercent(pp->GetThicknessIsPercent());
      pen->SetThicknessPreferredUnit(pp->GetThicknessPreferredUnit());
      pen->SetThickness(pp->GetThickness());
    }
    if (IsInherited(P::ipStrokeOpacity)) pen->SetOpacity(pp->GetOpacity());
    if (IsInherited(P::ipStrokeLinecap)) SVGCopyPenCaps(pen, pp);
    if (IsInherited(P::ipStrokeMiterLimit)) pen->SetMiterLimit(pp->GetMiterLimit());
    if (IsInherited(P::ipStrokeLineJoin)) pen->SetJoin(pp->GetJoin());
    if (IsInherited(P::ipStrokeDashOffset)) pen->SetSVGDashOffset(pp->GetSVGDashOffset());
    if (IsInherited(P::ipStrokeDasharray)) {
      // A solid parent makes the child solid as well (SVG inherits "none").
      if (pp->GetDash() == SVGStrokeDashCustom)
        pen->SetCustomDash(pp->TSVGPenBase::GetDashArray(), pp->GetSVGDashOffset()->GetValue());
      else
        pen->SetDash(pp->GetDash());
    }
  }
  if (FStrokeCurrentColor && !(GetGraphicParent() && IsInherited(P::ipStroke))) pen->SetColor(CurrentColorOf(this));
  FPenChanged = false;
  return pen;
}

// Resolved on every call, as the forms with arguments are: a parent's
// change does not reach its children's flags. While the element is being
// read, its own values as they stand.
TSVGBrush* TSVGGraphicElement::GetBrush() {
  if (FElementState.Contains(TSVGElementStateFlag::esReading)) return GetOwnBrush();
  const TRectF b = GetBoundsRect();
  return GetBrush(TMatrix::Identity(), b, GetNearestViewport(b));
}

TSVGPen* TSVGGraphicElement::GetPen() {
  if (FElementState.Contains(TSVGElementStateFlag::esReading)) return GetOwnPen();
  return GetPen(TMatrix::Identity(), GetBoundsRect());
}

TSVGFont* TSVGGraphicElement::GetFont() {
  TSVGFont* font = GetOwnFont();
  TSVGGraphicElement* parent = GetGraphicParent();
  if (!parent || FElementState.Contains(TSVGElementStateFlag::esReading)) return font;
  // Resolved on every call, as the fill and the stroke are: a parent's
  // change does not reach its children's flags, so a kept result could be
  // stale. Only values that differ are set, so the face is resolved again
  // only when it changes.
  TMutedChange<TSVGFont> mute(font);
  TSVGFont* pf = parent->GetFont();
  if (IsInherited(P::ipFontFamily)) SVGCopyFontFace(font, pf);
  if (IsInherited(P::ipFontSize) && font->GetSize() != pf->GetSize()) font->SetSize(pf->GetSize());
  if (IsInherited(P::ipFontWeight) && font->GetWeight() != pf->GetWeight()) font->SetWeight(pf->GetWeight());
  auto copyStyle = [&](TSVGFrameworkFontStyle style) {
    TSVGFrameworkFontStyles styles = font->GetStyle();
    if (styles.Contains(style) == pf->GetStyle().Contains(style)) return;
    if (pf->GetStyle().Contains(style))
      styles.Include(style);
    else
      styles.Exclude(style);
    font->SetStyle(styles);
  };
  if (IsInherited(P::ipFontStyle)) copyStyle(TSVGFrameworkFontStyle::fsItalic);
  if (IsInherited(P::ipFontVariant) && font->GetFontVariant() != pf->GetFontVariant())
    font->SetFontVariant(pf->GetFontVariant());
  if (IsInherited(P::ipTextDecoration)) {
    copyStyle(TSVGFrameworkFontStyle::fsUnderline);
    copyStyle(TSVGFrameworkFontStyle::fsStrikeOut);
    if (!(font->GetExtendStyles() == pf->GetExtendStyles())) font->SetExtendStyles(pf->GetExtendStyles());
  }
  FFontChanged = false;
  return font;
}

void TSVGGraphicElement::SetCanvasPen(TSVGCanvas* Canvas, const TMatrix& aMatrix, bool ScaleStroke) {
  const TRectF* bounds = FDrawFrame ? FDrawFrame->Bounds : nullptr;
  TSVGPen* pen = GetPen(TMatrix::Identity(), bounds ? *bounds : GetBoundsRect());
  Canvas->SetPen(pen);
  TSVGPenBase* cp = Canvas->GetPen();
  float w = cp->GetThickness();
  // Percentages of the stroke are of the viewport's normalised diagonal: of
  // its viewBox, or of the size of an svg without one (false when there is
  // no viewport).
  const auto diagonal = [this](float& Diagonal) {
    float vw = 0, vh = 0;
    if (!SVGViewportSide(this, true, vw) || !SVGViewportSide(this, false, vh)) return false;
    Diagonal = std::sqrt(vw * vw + vh * vh) / std::sqrt(2.0f);
    return true;
  };
  if (float d = 0; pen->GetThicknessIsPercent() && diagonal(d)) w = d * pen->GetThickness();
  // A width of 0 or less (or NaN) paints no stroke at all; the graphics
  // layer would draw any thinner pen as a one-pixel line.
  if (!(w > 0)) {
    cp->SetKind(SVGBrushKindNone);
    return;
  }
  const float s = ScaleStroke ? KxGraphics::KxMatrixMultiply(w, aMatrix) / w : 1.0f;
  if (!(s > 0)) {
    cp->SetKind(SVGBrushKindNone);
    return;
  }
  w *= s;
  if (!(w >= kMinStrokeWidth)) w = kMinStrokeWidth;
  cp->SetThickness(w);
  if (!ScaleStroke || cp->GetKind() == SVGBrushKindNone || cp->GetDash() != SVGStrokeDashCustom) return;
  // The canvas pen measures dashes in multiples of its width.
  auto dashes = cp->GetDashArray();
  float offset = pen->GetSVGDashOffset()->GetValue();
  const std::vector<bool>& percent = pen->GetDashArrayIsPercent();
  float d = 0;
  if ((pen->GetSVGDashOffset()->GetIsPercent() || std::find(percent.begin(), percent.end(), true) != percent.end()) &&
      diagonal(d)) {
    // An odd list was doubled: the flags repeat with it.
    for (std::size_t i = 0; i < dashes.size() && !percent.empty(); ++i)
      if (percent[i % percent.size()]) dashes[i] *= d;
    if (pen->GetSVGDashOffset()->GetIsPercent()) offset *= d;
  }
  for (std::size_t i = dashes.size(); i-- > 0;) {
    const float d = dashes[i] * s / w;
    if (d >= 0)
      dashes[i] = d;
    else
      dashes.erase(dashes.begin() + std::ptrdiff_t(i));
  }
  SVGKeepZeroLengthDashes(dashes);
  // The offset goes in device pixels: libgdiplus (over cairo) measures it
  // so, where GDI+ counts it in pen widths.
  if (!dashes.empty()) cp->SetCustomDash(dashes, offset * s);
}

// ---------------------------------------------------------------------------
// The pipeline

void TSVGGraphicElement::Draw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (ShouldDraw()) InternalDraw(aMatrix, Canvas, aRect);
}

namespace {

// The elements being drawn or hit-tested inside one another on this thread.
[[gnu::noinline]] int& ThreadNesting() {
  thread_local int nesting = 0;
  return nesting;
}

}  // namespace

TSVGNestingScope::TSVGNestingScope() { ++ThreadNesting(); }

TSVGNestingScope::~TSVGNestingScope() { --ThreadNesting(); }

bool TSVGNestingScope::Allowed() const { return ThreadNesting() <= SVGMaxDrawNesting; }

void TSVGGraphicElement::InternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const TSVGNestingScope nesting;
  if (!nesting.Allowed()) return;
  const TMatrix m = GetMatrix() * aMatrix;
  // An element drawn again inside its own drawing (a marker or a use that
  // reaches it) keeps the outer drawing's saved state for that drawing's
  // EndDraw.
  System::TRestoreScope outer(FCanvasState, nullptr);
  TDrawFrame frame;
  System::TRestoreScope outerFrame(FDrawFrame, &frame);
  // BeginDraw restores its own saves when it raises.
  const bool ok = BeginDraw(m, Canvas, aRect);
  System::TScopeExit end([this, Canvas] { EndDraw(Canvas); });
  if (ok) DoInternalDraw(m, Canvas, aRect);
  DrawChildren(m, Canvas, aRect);
  DoDrawn(this, m, Canvas, aRect);
  end.End();
}

bool TSVGGraphicElement::BeginDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  const TRectF bounds = GetBoundsRect();
  FCanvasState = SVGSaveCanvas(Canvas);
  // When a step below raises, the saved state goes back to the canvas's
  // pool, not leaked.
  System::TScopeExit restore([this, Canvas] { SVGRestoreCanvas(Canvas, FCanvasState); });
  Canvas->SetBrush(GetBrush(aMatrix, bounds, GetNearestViewport(aRect)));
  {
    TDrawFrame unlinked;  // for a BeginDraw outside InternalDraw
    System::TRestoreScope drawBounds((FDrawFrame ? FDrawFrame : &unlinked)->Bounds, &bounds);
    SetCanvasPen(Canvas, aMatrix, GetVectorEffect() == TSVGVectorEffect::veNone);
  }
  // Text sets the canvas font from its own before each use, so the font
  // is resolved here only where someone else may read it: text, and the
  // owner's drawing events, which see the canvas as the element left it.
  if (CanvasFontObserved()) Canvas->GetFont()->Assign(GetFont());
  if (!IsEnabled()) DisableAppearance(aMatrix, Canvas, aRect);
  SVGApplyRenderingHints(this, Canvas);
  PerformClipping(aMatrix, Canvas, aRect);
  const bool result = DoDrawing(this, aMatrix, Canvas, aRect);
  restore.Release();
  return result;
}

bool TSVGGraphicElement::CanvasFontObserved() {
  if (TSVGDocument* owner = GetOwner();
      owner && (owner->GetOnDrawing() || owner->GetOnDrawn() || owner->GetOnDisableAppearance()))
    return true;
  return Is<TSVGCustomText>();
}

void TSVGGraphicElement::DisableAppearance(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  TMatrix m = aMatrix;
  TRectF r = aRect;
  if (!DoDisableAppearance(this, m, Canvas, r)) return;
  // Solid paint turns grey here, gradient paint as it is rendered; a
  // pattern's tile keeps its colours.
  if (FDrawFrame) FDrawFrame->GrayPaint = true;
  Canvas->GetBrush()->SetColor(TSVGColor(SVGColorToGrayscale(Canvas->GetBrush()->GetColor())));
  Canvas->GetPen()->SetColor(TSVGColor(SVGColorToGrayscale(Canvas->GetPen()->GetColor())));
}

void TSVGGraphicElement::EndDraw(TSVGCanvas* Canvas) { SVGRestoreCanvas(Canvas, FCanvasState); }

bool TSVGGraphicElement::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  TSVGPath* shape = GetShape();
  if (!shape || SVGIsPathEmpty(shape)) return false;
  DrawPath(shape, aMatrix, Canvas, aRect);
  return true;
}

void TSVGGraphicElement::DrawPath(TSVGPath* aPath, const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  System::TObjectPtr<TSVGPath> path(SVGNewDrawPath(aPath, GetFillRule()));
  path->ApplyMatrix(aMatrix);
  const float opacity = GetAbsoluteOpacity();
  const bool gray = FDrawFrame && FDrawFrame->GrayPaint;
  // A fill or stroke that names a gradient or pattern paints with it, laid
  // out on the bounding box of the geometry (a straight line has no area).
  const bool fillServer = !GetOwnBrush()->GetURI().empty(), strokeServer = !GetOwnPen()->GetURI().empty();
  TRectF bbox;
  if (fillServer || strokeServer) {
    bbox = GetBoundsRect().Normalize();
    const TRectF extent = SVGIsPathEmpty(aPath) ? TRectF() : aPath->GetBounds();
    if (extent.Width() == 0) bbox.Right = bbox.Left;
    if (extent.Height() == 0) bbox.Bottom = bbox.Top;
  }
  if (Canvas->GetBrush()->GetKind() != SVGBrushKindNone) {
    const float o = opacity * GetOwnBrush()->GetOpacity();
    SVGFillShape(Canvas, path.get(), o, [&] {
      return fillServer && SVGPaintWithServer(this, GetOwnBrush()->GetURI(), bbox, path.get(), false, aMatrix, Canvas,
                                              aRect, o, gray);
    });
  }
  if (Canvas->GetPen()->GetKind() != SVGBrushKindNone) {
    const float o = opacity * GetOwnPen()->GetOpacity();
    // Where aMatrix stretches some directions more than others, the stroke
    // is outlined in user space and the outline filled: a pen drawn in device
    // space would be as wide all round and dashed by an average scale. A
    // non-scaling stroke is drawn in device space, as it stands. So is a
    // stroke thinner than a pixel on some side on a canvas that does not
    // anti-alias: the pen paints it a pixel wide (as GDI+ paints thin pens),
    // where its outline would lose that side's pixels.
    TSVGPenBase* pen = Canvas->GetPen();
    const bool outlined = GetVectorEffect() == TSVGVectorEffect::veNone &&
                          (SVGCanvasAntialiases(Canvas) || ThinnestSide(aMatrix, pen) >= 1);
    System::TObjectPtr<TSVGPath> outline(outlined ? SVGNewStrokeOutline(aPath, aMatrix, pen) : nullptr);
    TSVGPath* painted = outline ? outline.get() : path.get();
    if (strokeServer &&
        SVGPaintWithServer(this, GetOwnPen()->GetURI(), bbox, painted, !outline, aMatrix, Canvas, aRect, o, gray))
      return;
    if (outline)
      SVGFillWithPen(Canvas, outline.get(), o);
    else
      SVGStrokeShape(Canvas, path.get(), o);
  }
}

void TSVGGraphicElement::DrawChildren(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i))) child->Draw(aMatrix, Canvas, aRect);
}

void TSVGGraphicElement::DrawElement(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw() || !GetVisible()) return;
  TSVGCanvasStateScope state(Canvas);
  TMatrix m = aMatrix;
  TRectF r = aRect;
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->DrawElementParent(m, Canvas, r);
  Draw(m, Canvas, r);
  state.Restore();
}

void TSVGGraphicElement::DrawElementParent(TMatrix& aMatrix, TSVGCanvas* Canvas, TRectF& aRect) {
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->DrawElementParent(aMatrix, Canvas, aRect);
  if (!ShouldDraw()) return;
  aMatrix = GetMatrix() * aMatrix;
  PerformClipping(aMatrix, Canvas, aRect);
}

}  // namespace KX_SVG_NAMESPACE

namespace KX_SVG_NAMESPACE {

// ---------------------------------------------------------------------------
// Entry functions

namespace {

// The element's bounds with width and height times Scale (left and top
// stay).
TRectF ScaledBounds(TSVGGraphicElement* Element, float Scale) {
  TRectF b = Element->GetBoundsRect();
  if (Scale != 1) {
    b.Right = b.Left + b.Width() * Scale;
    b.Bottom = b.Top + b.Height() * Scale;
  }
  return b;
}

TRectF FittedRect(float W, float H, const TRectF& aRect) {
  TRectF r(0, 0, W, H);
  KxGraphics::FitRect(r, aRect, true);
  return {std::nearbyint(r.Left), std::nearbyint(r.Top), std::nearbyint(r.Right), std::nearbyint(r.Bottom)};
}

TRectF CenteredRect(float W, float H, const TRectF& aRect) {
  const float left = (aRect.Width() - W) / 2, top = (aRect.Height() - H) / 2;
  return {left, top, left + W, top + H};
}

// The placement rectangles of a wrap mode for bounds W × H.
std::vector<TRectF> Placements(float W, float H, const TRectF& aRect, TSVGImageWrapMode WrapMode) {
  using M = TSVGImageWrapMode;
  switch (WrapMode) {
    case M::iwOriginal:
      return {TRectF(aRect.Left, aRect.Top, aRect.Left + W, aRect.Top + H)};
    case M::iwFit:
      return {FittedRect(W, H, aRect)};
    case M::iwStretch:
      return {aRect};
    case M::iwTile: {
      // Counted in double: tiny bounds over a large rectangle would give
      // more tiles than an int holds.
      auto count = [](float Extent, float Size) {
        const double n = std::trunc(double(Extent) / double(Size));
        return n >= -2 ? int(std::min(n, double(SVGMaxWrapTiles))) + 2 : 0;
      };
      const int columns = count(aRect.Width(), W), rows = count(aRect.Height(), H);
      std::vector<TRectF> tiles;
      tiles.reserve(std::size_t(std::min(columns * rows, SVGMaxWrapTiles)));
      for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows && int(tiles.size()) < SVGMaxWrapTiles; ++j)
          tiles.emplace_back(W * i, H * j, W * i + W, H * j + H);
      return tiles;
    }
    case M::iwCenter:
      return {CenteredRect(W, H, aRect)};
  }
  return {};
}

void DrawPlaced(TSVGCanvas* Canvas, TSVGGraphicElement* Element, const TRectF& P, bool DrawInPlace) {
  auto* document = dynamic_cast<TSVGDocument*>(Element);
  TSVGDocument* owner = Element->GetOwner();
  if (document && (!owner || owner == document))
    document->Draw(document->GetViewMatrix(document->FitToRect(P), P), Canvas, P);
  else if (DrawInPlace && owner)
    Element->DrawElement(owner->GetViewMatrix(P), Canvas, P);
  else
    Element->Draw(Element->FitToRect(P), Canvas, P);
}

}  // namespace

void DrawSVGWrapped(TSVGCanvas* Canvas, TSVGGraphicElement* Element, const TRectF& aRect, TSVGImageWrapMode WrapMode,
                    float Scale, bool DrawInPlace) {
  if (!Element) return;
  // A viewport's bounds and view are read once for all placements.
  std::optional<TSVGCustomViewBox::TDrawnViewScope> view;
  if (auto* box = dynamic_cast<TSVGCustomViewBox*>(Element)) view.emplace(box);
  const TRectF b = ScaledBounds(Element, Scale);
  if (b.Width() == 0 || b.Height() == 0) return;
  const std::vector<TRectF> placements = Placements(b.Width(), b.Height(), aRect, WrapMode);
  // Each placement leaves the canvas as it found it, on every exit: an
  // element, a viewport and a partial drawing save and restore the canvas
  // around all they change, so no state of its own is saved here.
  if (!SVGBeginScene(Canvas)) return;
  System::TScopeExit endScene([Canvas] { SVGEndScene(Canvas); });
  for (const TRectF& p : placements) DrawPlaced(Canvas, Element, p, DrawInPlace);
  endScene.End();
}

TRectF GetWrapModeRect(TSVGGraphicElement* Element, const TRectF& aRect, TSVGImageWrapMode WrapMode, float Scale) {
  if (!Element) return aRect;
  const TRectF b = ScaledBounds(Element, Scale);
  using M = TSVGImageWrapMode;
  if (b.Width() == 0 || b.Height() == 0) return b;
  switch (WrapMode) {
    case M::iwFit:
      return FittedRect(b.Width(), b.Height(), aRect);
    case M::iwStretch:
      return aRect;
    case M::iwCenter:
      return CenteredRect(b.Width(), b.Height(), aRect);
    default:
      return b;
  }
}

bool WrapModeHitPoint(const TRectF& R, TSVGImageWrapMode WrapMode, System::TPointF& P) {
  if (!(R.Width() > 0) || !(R.Height() > 0)) return false;
  if (WrapMode == TSVGImageWrapMode::iwTile) {
    P.X -= std::trunc(P.X / R.Width()) * R.Width();
    P.Y -= std::trunc(P.Y / R.Height()) * R.Height();
  }
  return true;
}

}  // namespace KX_SVG_NAMESPACE
