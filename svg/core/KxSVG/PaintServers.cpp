// Painting with paint servers, shared by both builds: a fill or stroke that
// names a gradient or a pattern is drawn through an image brush. A gradient
// is rendered pixel by pixel over the device area the shape covers (so that
// spread methods, focal points and any transform, skew included, come out
// as SVG defines them), or, for a linear gradient whose vector is upright or
// level on the device, along one row or column stretched across the area; a
// pattern's tile is drawn once at device resolution
// and repeated along its lattice by the brush's transform. The pattern
// element's attributes are read and written here too.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Files.Internal.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Transforms.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

// The largest image a gradient is rendered into; a larger area is rendered
// coarser and stretched.
constexpr double kMaxGradientPixels = 2048.0 * 2048.0;

bool IsFiniteMatrix(const TMatrix& M) {
  return std::isfinite(M.m11) && std::isfinite(M.m12) && std::isfinite(M.m21) && std::isfinite(M.m22) &&
         std::isfinite(M.m31) && std::isfinite(M.m32);
}

// The device area a fill or stroke of DevicePath can reach, within the
// canvas, on whole pixels (one spare pixel around); empty when nothing.
TRectF PaintArea(TSVGPath* DevicePath, bool Stroke, TSVGCanvas* Canvas) {
  TRectF r = DevicePath->GetBounds();
  if (Stroke) {
    const float miter = std::max(1.0f, float(Canvas->GetPen()->GetMiterLimit()));
    const float grow = Canvas->GetPen()->GetThickness() / 2 * miter;
    if (!std::isfinite(grow)) return TRectF();
    r = TRectF(r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow);
  }
  const TRectF c = SVGCanvasBounds(Canvas);
  r = TRectF(std::max(r.Left, c.Left), std::max(r.Top, c.Top), std::min(r.Right, c.Right),
             std::min(r.Bottom, c.Bottom));
  if (!(r.Right > r.Left) || !(r.Bottom > r.Top)) return TRectF();
  return TRectF(std::floor(r.Left) - 1, std::floor(r.Top) - 1, std::ceil(r.Right) + 1, std::ceil(r.Bottom) + 1);
}

void PaintImage(TSVGCanvas* Canvas, TSVGPath* DevicePath, bool Stroke, TSVGBitmap* Image,
                const TMatrix& ImageToDevice) {
  if (Stroke)
    SVGStrokePathWithImage(Canvas, DevicePath, Image, ImageToDevice);
  else
    SVGFillPathWithImage(Canvas, DevicePath, Image, ImageToDevice);
}

// The longest strip a linear gradient is rendered into.
constexpr double kMaxStripPixels = 16384;

// A linear gradient's parameter is an affine function of the device point,
// constant along lines across its vector. Where those lines run along a
// device axis (an upright or level vector, as most are), every row (or
// column) of the area's pixels is the same: the gradient is rendered into
// one row (or column) and the image brush stretches it across the area.
// The strip's pixels sit on the device pixels, so each pixel takes the
// colour at its centre, as pixel by pixel. False, with nothing drawn, for
// any other vector (the caller renders the area pixel by pixel: a slanted
// strip would be drawn through the brush's filtered, slower transform).
bool PaintLinearStrip(TSVGCustomGradient* Gradient, const TRectF& BBox, TSVGPath* DevicePath, bool Stroke,
                      const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& Area, const TRectF& Viewport,
                      float Opacity, bool Gray) {
  const TMatrix toUser = aMatrix.Inverse();
  const double w = Area.Width(), h = Area.Height();
  if (!(w <= kMaxStripPixels) || !(h <= kMaxStripPixels)) return false;
  // The parameter at pixel centres of three corners of the area.
  const float left = Area.Left + 0.5f, top = Area.Top + 0.5f, right = Area.Right - 0.5f, bottom = Area.Bottom - 0.5f;
  const double t0 = Gradient->UserParameterAt(TPointF(left, top) * toUser, BBox, Viewport);
  const double tx = Gradient->UserParameterAt(TPointF(right, top) * toUser, BBox, Viewport);
  const double ty = Gradient->UserParameterAt(TPointF(left, bottom) * toUser, BBox, Viewport);
  if (!std::isfinite(t0) || !std::isfinite(tx) || !std::isfinite(ty)) return false;
  // A change across the whole area under a fraction of one step of the
  // colour ramp is no change.
  constexpr double kFlat = 1e-4;
  const bool level = std::fabs(ty - t0) < kFlat, upright = std::fabs(tx - t0) < kFlat;
  if (level == upright) return false;
  // One pixel per device pixel along the strip; across it, its one row or
  // column is stretched over the area (and a pixel more each side), so the
  // brush never repeats it there.
  const int32_t pw = level ? int32_t(w) : 1, ph = level ? 1 : int32_t(h);
  if (pw <= 0 || ph <= 0) return false;
  TMatrix stripToDevice;
  if (level) {
    stripToDevice.m22 = float(h + 2);
    stripToDevice.m31 = Area.Left;
    stripToDevice.m32 = Area.Top - 1;
  } else {
    stripToDevice.m11 = float(w + 2);
    stripToDevice.m31 = Area.Left - 1;
    stripToDevice.m32 = Area.Top;
  }
  // It outlives the bitmap drawn from it.
  const std::size_t count = std::size_t(pw) * std::size_t(ph);
  std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);
  if (!Gradient->RenderPixels(pixels.get(), pw, ph, stripToDevice * toUser, BBox, Viewport, Opacity)) return true;
  if (Gray)
    for (std::size_t i = 0; i < count; ++i) pixels[i] = SVGColorToGrayscale(pixels[i]);
  System::TObjectPtr<TSVGBitmap> image(SVGNewBitmapOver(pw, ph, pixels.get()));
  PaintImage(Canvas, DevicePath, Stroke, image.get(), stripToDevice);
  return true;
}

bool PaintGradient(TSVGCustomGradient* Gradient, TSVGGraphicElement* Element, const TRectF& BBox, TSVGPath* DevicePath,
                   bool Stroke, const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect, float Opacity,
                   bool Gray) {
  // Bounding-box units over a box without area: the gradient is ignored.
  if (Gradient->GetBoundingBoxUnits() && !(BBox.Width() > 0 && BBox.Height() > 0)) return false;
  if (!(Opacity > 0)) return true;
  const TRectF area = PaintArea(DevicePath, Stroke, Canvas);
  if (area.IsEmpty() || aMatrix.Determinant() == 0 || !IsFiniteMatrix(aMatrix)) return true;
  const TRectF viewport = Element->GetNearestViewport(aRect);
  if (dynamic_cast<TSVGLinearGradient*>(Gradient) &&
      PaintLinearStrip(Gradient, BBox, DevicePath, Stroke, aMatrix, Canvas, area, viewport, Opacity, Gray))
    return true;
  const double w = area.Width(), h = area.Height();
  const double k = std::min(1.0, std::sqrt(kMaxGradientPixels / (w * h)));
  const int32_t pw = std::max(1, int32_t(std::ceil(w * k))), ph = std::max(1, int32_t(std::ceil(h * k)));
  const TMatrix pixelToDevice =
      TMatrix::CreateScaling(float(w / pw), float(h / ph)) * TMatrix::CreateTranslation(area.Left, area.Top);
  // Every pixel is rendered, so the buffer starts uninitialised; it
  // outlives the bitmap drawn from it.
  const std::size_t count = std::size_t(pw) * std::size_t(ph);
  std::unique_ptr<uint32_t[]> pixels(new uint32_t[count]);
  if (!Gradient->RenderPixels(pixels.get(), pw, ph, pixelToDevice * aMatrix.Inverse(), BBox, viewport, Opacity))
    return true;
  // Grey pixels are the pixels of grey stops: the grey is a weighted sum
  // of the channels, as the interpolation between stops is.
  if (Gray)
    for (std::size_t i = 0; i < count; ++i) pixels[i] = SVGColorToGrayscale(pixels[i]);
  System::TObjectPtr<TSVGBitmap> image(SVGNewBitmapOver(pw, ph, pixels.get()));
  PaintImage(Canvas, DevicePath, Stroke, image.get(), pixelToDevice);
  return true;
}

}  // namespace

bool SVGPaintWithServer(TSVGGraphicElement* Element, const String& URI, const TRectF& BBox, TSVGPath* DevicePath,
                        bool Stroke, const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect, float Opacity,
                        bool Gray) {
  TSVGDocument* owner = Element->GetOwner();
  TSVGElement* server = nullptr;
  if (URI.empty() || !owner || !owner->GetAllItems()->TryGetValue(URI, server)) return false;
  if (auto* gradient = dynamic_cast<TSVGCustomGradient*>(server))
    return PaintGradient(gradient, Element, BBox, DevicePath, Stroke, aMatrix, Canvas, aRect, Opacity, Gray);
  if (auto* pattern = dynamic_cast<TSVGPattern*>(server))
    return pattern->Paint(Element, BBox, DevicePath, Stroke, aMatrix, Canvas, aRect, Opacity);
  return false;
}

// ---------------------------------------------------------------------------
// TSVGPattern

TSVGPattern* TSVGPattern::GetReferencedPattern() const {
  TSVGDocument* owner = GetOwner();
  TSVGElement* element = nullptr;
  if (FHref.empty() || !owner || !owner->GetAllItems()->TryGetValue(FHref, element)) return nullptr;
  return dynamic_cast<TSVGPattern*>(element);
}

namespace {

TSVGPattern* ReferencedPattern(const TSVGPattern* Pattern) { return Pattern->GetReferencedPattern(); }

}  // namespace

const TSVGPattern* TSVGPattern::FindSpecified(uint32_t Bit) const {
  return SVGFindInServerChain(this, ReferencedPattern,
                              [Bit](const TSVGPattern* p) { return (p->FSpecified & Bit) != 0; });
}

TSVGPattern* TSVGPattern::FindViewBox() {
  return SVGFindInServerChain(this, ReferencedPattern, [](TSVGPattern* p) { return p->GetViewBox()->GetSpecified(); });
}

TSVGPattern* TSVGPattern::FindContent() {
  return SVGFindInServerChain(this, ReferencedPattern, [](TSVGPattern* p) {
    for (int i = 0; i < p->Count(); ++i)
      if (dynamic_cast<TSVGGraphicElement*>(p->GetItem(i))) return true;
    return false;
  });
}

bool TSVGPattern::GetBoundingBoxUnits() const {
  const TSVGPattern* p = FindSpecified(paUnits);
  return p ? p->FBoundingBoxUnits : true;
}

bool TSVGPattern::GetContentBoundingBoxUnits() const {
  const TSVGPattern* p = FindSpecified(paContentUnits);
  return p ? p->FContentBoundingBoxUnits : false;
}

TMatrix TSVGPattern::GetPatternTransform() const {
  const TSVGPattern* p = FindSpecified(paTransform);
  return p ? p->FPatternTransform : TMatrix::Identity();
}

void TSVGPattern::SetBoundingBoxUnits(bool Value) {
  FBoundingBoxUnits = Value;
  FSpecified |= paUnits;
}

void TSVGPattern::SetContentBoundingBoxUnits(bool Value) {
  FContentBoundingBoxUnits = Value;
  FSpecified |= paContentUnits;
}

void TSVGPattern::SetPatternTransform(const TMatrix& Value) {
  FPatternTransform = Value;
  FSpecified |= paTransform;
}

void TSVGPattern::SetTile(float X, float Y, float Width, float Height) {
  FTileX = X;
  FTileY = Y;
  FTileWidth = Width;
  FTileHeight = Height;
  FSpecified |= paX | paY | paWidth | paHeight;
  FPercent &= ~(paX | paY | paWidth | paHeight);
}

TRectF TSVGPattern::GetTileRect(const TRectF& BBox, const TRectF& Viewport) const {
  const bool bbox = GetBoundingBoxUnits();
  // A value with its percent flag, from the pattern of the chain that gives it.
  auto value = [&](uint32_t Bit, float TSVGPattern::*Field, float Size) {
    const TSVGPattern* p = FindSpecified(Bit);
    if (!p) return 0.0f;
    const float v = p->*Field;
    if (bbox) return v * Size;
    return (p->FPercent & Bit) ? v * Size : v;
  };
  const float sw = bbox ? BBox.Width() : Viewport.Width(), sh = bbox ? BBox.Height() : Viewport.Height();
  const float x = value(paX, &TSVGPattern::FTileX, sw), y = value(paY, &TSVGPattern::FTileY, sh);
  const float w = value(paWidth, &TSVGPattern::FTileWidth, sw), h = value(paHeight, &TSVGPattern::FTileHeight, sh);
  const float left = bbox ? BBox.Left + x : x, top = bbox ? BBox.Top + y : y;
  return TRectF(left, top, left + w, top + h);
}

bool TSVGPattern::Paint(TSVGGraphicElement* Referrer, const TRectF& BBox, TSVGPath* DevicePath, bool Stroke,
                        const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect, float Opacity) {
  if (FInUse || !(Opacity > 0)) return true;
  TSVGInUse inUse(FInUse);
  const TRectF& bbox = BBox;
  const bool bboxUnits = GetBoundingBoxUnits(), bboxContent = GetContentBoundingBoxUnits();
  // SVG paints nothing with a bounding box of no area where it counts.
  if ((bboxUnits || bboxContent) && !(bbox.Width() > 0 && bbox.Height() > 0)) return true;
  const TRectF tile = GetTileRect(bbox, Referrer->GetNearestViewport(aRect));
  const float w = tile.Width(), h = tile.Height();
  if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
  // Tile space (origin at the tile's corner) to the device.
  const TMatrix tileToDevice = TMatrix::CreateTranslation(tile.Left, tile.Top) * GetPatternTransform() * aMatrix;
  if (!IsFiniteMatrix(tileToDevice) || tileToDevice.Determinant() == 0) return true;
  // Device pixels per tile unit along each side, the tile kept within the
  // cap (and at least a pixel a side).
  const double sx = std::hypot(tileToDevice.m11, tileToDevice.m12), sy = std::hypot(tileToDevice.m21, tileToDevice.m22);
  double pw = std::ceil(w * sx), ph = std::ceil(h * sy);
  if (!std::isfinite(pw) || !std::isfinite(ph)) return true;
  const double fit = std::min(1.0, double(kMaxTileSide) / std::max(pw, ph));
  const int32_t iw = std::max(1, int32_t(std::ceil(pw * fit))), ih = std::max(1, int32_t(std::ceil(ph * fit)));
  // Content to tile space.
  TMatrix content = TMatrix::Identity();
  if (TSVGPattern* box = FindViewBox()) {
    float tx = 0, ty = 0, vsx = 1, vsy = 1;
    box->DefineView(TRectF(0, 0, w, h), box->GetAspectRatio(), tx, ty, vsx, vsy);
    content = TMatrix::CreateTranslation(-box->GetViewBox()->GetLeft(), -box->GetViewBox()->GetTop()) *
              TMatrix::CreateScaling(vsx, vsy) * TMatrix::CreateTranslation(tx, ty);
  } else if (bboxContent) {
    content = TMatrix::CreateScaling(bbox.Width(), bbox.Height());
  }
  const TMatrix tileToPixel = TMatrix::CreateScaling(float(iw / double(w)), float(ih / double(h)));
  const TMatrix contentToPixel = content * tileToPixel;
  System::TObjectPtr<TSVGBitmap> image(SVGNewBitmap(iw, ih));
  if (TSVGPattern* holder = FindContent()) {
    TSVGCanvas* tileCanvas = image->GetCanvas();
    const TRectF tileRect(0, 0, float(iw), float(ih));
    SVGBeginScene(tileCanvas);
    System::TScopeExit endScene([tileCanvas] { SVGEndScene(tileCanvas); });
    for (int i = 0; i < holder->Count(); ++i)
      if (auto* child = dynamic_cast<TSVGGraphicElement*>(holder->GetItem(i)))
        child->Draw(contentToPixel, tileCanvas, tileRect);
    endScene.End();
  }
  SVGScaleBitmapAlpha(image.get(), Opacity);
  const TMatrix pixelToDevice = TMatrix::CreateScaling(float(w / double(iw)), float(h / double(ih))) * tileToDevice;
  PaintImage(Canvas, DevicePath, Stroke, image.get(), pixelToDevice);
  return true;
}

void TSVGPattern::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  SVGLoadServerCoordinates(Node,
                           {{u"x", &FTileX, paX},
                            {u"y", &FTileY, paY},
                            {u"width", &FTileWidth, paWidth},
                            {u"height", &FTileHeight, paHeight}},
                           FSpecified, FPercent);
  String href = ParseAttrString(Node, u"href", String(), u"xlink");
  if (href.empty()) href = ParseAttrString(Node, u"href");
  FHref = ParseElementReference(System::Trim(href));
  const String units = System::Trim(ParseAttrString(Node, u"patternUnits"));
  if (units == u"userSpaceOnUse")
    SetBoundingBoxUnits(false);
  else if (units == u"objectBoundingBox")
    SetBoundingBoxUnits(true);
  const String contentUnits = System::Trim(ParseAttrString(Node, u"patternContentUnits"));
  if (contentUnits == u"userSpaceOnUse")
    SetContentBoundingBoxUnits(false);
  else if (contentUnits == u"objectBoundingBox")
    SetContentBoundingBoxUnits(true);
  if (Node->HasAttribute(u"patternTransform"))
    SetPatternTransform(ReadTransformAttribute(ParseAttrString(Node, u"patternTransform")));
}

void TSVGPattern::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveServerCoordinates(Node,
                           {{u"x", &FTileX, paX},
                            {u"y", &FTileY, paY},
                            {u"width", &FTileWidth, paWidth},
                            {u"height", &FTileHeight, paHeight}},
                           FSpecified, FPercent, GetFormatStr());
  if (!FHref.empty()) SaveAttrString(Node, u"xlink:href", ElementReferenceToString(FHref), false, false);
  if (FSpecified & paUnits)
    SaveAttrString(Node, u"patternUnits", FBoundingBoxUnits ? u"objectBoundingBox" : u"userSpaceOnUse", false, true);
  if (FSpecified & paContentUnits)
    SaveAttrString(Node, u"patternContentUnits", FContentBoundingBoxUnits ? u"objectBoundingBox" : u"userSpaceOnUse",
                   false, true);
  if ((FSpecified & paTransform) && !(FPatternTransform == TMatrix::Identity()))
    SaveAttrString(Node, u"patternTransform", SVGTransformationToString(FPatternTransform), false, true);
}

void TSVGPattern::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGPattern*>(Source)) {
    FHref = source->FHref;
    FSpecified = source->FSpecified;
    FPercent = source->FPercent;
    FTileX = source->FTileX;
    FTileY = source->FTileY;
    FTileWidth = source->FTileWidth;
    FTileHeight = source->FTileHeight;
    FBoundingBoxUnits = source->FBoundingBoxUnits;
    FContentBoundingBoxUnits = source->FContentBoundingBoxUnits;
    FPatternTransform = source->FPatternTransform;
  }
  inherited::AssignProperties(Source);
}

}  // namespace KX_SVG_NAMESPACE
