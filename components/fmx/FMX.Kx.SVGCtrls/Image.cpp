/*
 * Shows an SVG document's chosen root element in an FMX control and places bitmaps for the image
 * controls. TKxSVGImage renders the root into FBitmap (UpdateBitmap). The bitmap's size comes from
 * the control's size times Quality and from the wrap mode. Paint then lays that bitmap out with
 * DrawPlacedBitmap: either whole, by wrap mode, or in nine pieces when margins are set; TTileRun
 * does the tiling. Every setter that changes the picture goes through PictureChanged, which only
 * marks the bitmap stale; GetBitmap rebuilds it on the next paint. When not buffered, Paint draws
 * the document straight onto the canvas, and hit tests map the point through the wrap mode's
 * rectangle before asking the root for an element.
 */
#include "components/fmx/FMX.Kx.SVGCtrls/Image.h"

#include <algorithm>
#include <cmath>

#include "components/fmx/FMX.Kx.SVGCtrls.h"
#include "components/fmx/FMX.Kx.SVGCtrls/Controls.Internal.h"
#include "platform/rtl/System.Math.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace KxFmx {

using System::TObject;
using System::TPointF;
using System::TRectF;

// ---------------------------------------------------------------------------
// Placement

namespace {

// One run of tiles: the strip of the bitmap repeated over the area, in the
// directions asked for (stretched in the other), each tile showing the
// leading part of the strip where the area cuts it; destinations divided
// by Scale.
struct TTileRun {
  Fmx::TCanvas* Canvas;
  Fmx::TBitmap* Bitmap;
  float Opacity;

  // An empty source or destination is skipped, so a zero margin or a strip with no area never
  // reaches the canvas.
  void Draw(const TRectF& Src, const TRectF& Dst, bool HighSpeed) const {
    if (Src.IsEmpty() || Dst.IsEmpty()) return;
    Canvas->DrawBitmap(Bitmap, Src, Dst, Opacity, HighSpeed);
  }

  // Area is in the units of Strip's tile grid and is divided by Scale only at drawing. Example:
  // strip width 10, area width 25, TileX: tiles land at 0, 10 and 20. The third is cut to 20..25,
  // so its source is the strip's first 5 pixels.
  void Tile(const TRectF& Strip, const TRectF& Area, bool TileX, bool TileY, float Scale, bool HighSpeed) const {
    if (Strip.IsEmpty() || Area.IsEmpty()) return;
    // A strip without a whole pixel to repeat is stretched.
    TileX = TileX && Strip.Width() >= 1;
    TileY = TileY && Strip.Height() >= 1;
    const auto divided = [Scale](const TRectF& R) {
      return TRectF(R.Left / Scale, R.Top / Scale, R.Right / Scale, R.Bottom / Scale);
    };
    if (!TileX && !TileY) {
      Draw(Strip, divided(Area), HighSpeed);
      return;
    }
    const float tw = TileX ? Strip.Width() : Area.Width();
    const float th = TileY ? Strip.Height() : Area.Height();
    // Both quotients are finite: the area has a size and each tile size is
    // at least one pixel (or the whole area).
    const int64_t columns = TileX ? System::Trunc(double(Area.Width()) / tw) + 1 : 0;
    const int64_t rows = TileY ? System::Trunc(double(Area.Height()) / th) + 1 : 0;
    // Counts every tile tried, empty ones included, and stops the whole run at PlacementMaxTiles.
    int laid = 0;
    for (int64_t i = 0; i <= columns; ++i) {
      for (int64_t j = 0; j <= rows; ++j) {
        if (laid++ >= PlacementMaxTiles) return;
        const TRectF tile(Area.Left + float(i) * tw, Area.Top + float(j) * th, Area.Left + float(i + 1) * tw,
                          Area.Top + float(j + 1) * th);
        const TRectF v = TRectF::Intersect(tile, Area);
        if (v.IsEmpty()) continue;
        const TRectF src(Strip.Left, Strip.Top, TileX ? Strip.Left + v.Width() : Strip.Right,
                         TileY ? Strip.Top + v.Height() : Strip.Bottom);
        // Tiles always draw with HighSpeed; the argument applies only to the single stretched draw
        // above.
        Draw(src, divided(v), true);
      }
    }
  }
};

// Margins are taken in bitmap pixels at the edges of the bitmap and in control units at the edges
// of the control. Corners are copied at their own size, edges are stretched or tiled along their
// length by MarginWrapMode, and the centre follows WrapMode. Example: a 30x30 bitmap with margins
// 10 in a 100x50 control gives a top edge from strip 10..20 spread over 10..90.
void DrawNineSlice(const TTileRun& Run, float bw, float bh, const TSVGBitmapPlacement& P) {
  const float L = P.Margins.Left, T = P.Margins.Top, R = P.Margins.Right, B = P.Margins.Bottom;
  const float W = P.Width, H = P.Height;
  const bool hs = P.HighSpeed;
  // Corners at their own size, bottom-right first.
  Run.Draw(TRectF(bw - R, bh - B, bw, bh), TRectF(W - R, H - B, W, H), hs);
  Run.Draw(TRectF(0, 0, L, T), TRectF(0, 0, L, T), hs);
  Run.Draw(TRectF(bw - R, 0, bw, T), TRectF(W - R, 0, W, T), hs);
  Run.Draw(TRectF(0, bh - B, L, bh), TRectF(0, H - B, L, H), hs);
  const bool tileEdges = P.MarginWrapMode == TSVGImageWrapMode::iwTile;
  const auto edge = [&](const TRectF& Strip, const TRectF& Area, bool Horizontal) {
    if (tileEdges)
      Run.Tile(Strip, Area, Horizontal, !Horizontal, 1, hs);
    else
      Run.Draw(Strip, Area, hs);
  };
  edge(TRectF(L, 0, bw - R, T), TRectF(L, 0, W - R, T), true);
  edge(TRectF(0, T, L, bh - B), TRectF(0, T, L, H - B), false);
  edge(TRectF(bw - R, T, bw, bh - B), TRectF(W - R, T, W, H - B), false);
  edge(TRectF(L, bh - B, bw - R, bh), TRectF(L, H - B, W - R, H), true);
  const TRectF centreStrip(L, T, bw - R, bh - B), centreArea(L, T, W - R, H - B);
  if (P.WrapMode == TSVGImageWrapMode::iwTile)
    Run.Tile(centreStrip, centreArea, true, true, 1, hs);
  else
    Run.Draw(centreStrip, centreArea, hs);
}

}  // namespace

// Nothing is drawn for a missing canvas, a missing bitmap or an empty bitmap. Nine pieces take
// precedence over WrapMode.
void DrawPlacedBitmap(Fmx::TCanvas* Canvas, Fmx::TBitmap* Bitmap, const TSVGBitmapPlacement& P) {
  if (!Canvas || !Bitmap || Bitmap->IsEmpty()) return;
  const TTileRun run{Canvas, Bitmap, P.Opacity};
  const float bw = float(Bitmap->GetWidth()), bh = float(Bitmap->GetHeight());
  if (P.NineSlice) {
    DrawNineSlice(run, bw, bh, P);
    return;
  }
  const float s = P.SceneScale;
  const float scale = Bitmap->GetBitmapScale();
  const TRectF whole(0, 0, bw, bh), control(0, 0, P.Width, P.Height);
  // The control in device pixels.
  const TRectF k(0, 0, float(System::Trunc(double(P.Width) * s)), float(System::Trunc(double(P.Height) * s)));
  switch (P.WrapMode) {
    // Shows the top-left part of the bitmap that fits the control, one bitmap pixel per device
    // pixel. Example: a 200x200 bitmap in k = 151x150 draws 151x150 pixels into 100.67x100 units.
    case TSVGImageWrapMode::iwOriginal: {
      const TRectF v = TRectF::Intersect(k, whole);
      run.Draw(TRectF(0, 0, v.Width(), v.Height()), TRectF(0, 0, v.Width() / s, v.Height() / s), P.HighSpeed);
      break;
    }
    case TSVGImageWrapMode::iwFit: {
      // The bitmap's size in control units (its pixels over its bitmap scale) is fitted into the
      // control by RectFit, and the edges are then rounded to whole units.
      TRectF d(0, 0, bw / scale, bh / scale);
      Fmx::RectFit(d, control);
      d = TRectF(float(System::Round(d.Left)), float(System::Round(d.Top)), float(System::Round(d.Right)),
                 float(System::Round(d.Bottom)));
      run.Draw(whole, d, P.HighSpeed);
      break;
    }
    case TSVGImageWrapMode::iwStretch:
      run.Draw(whole, control, P.HighSpeed);
      break;
    case TSVGImageWrapMode::iwTile:
      // Tiles over the control's device-pixel rectangle; each destination is divided by the scene
      // scale.
      run.Tile(whole, k, true, true, s, true);
      break;
    case TSVGImageWrapMode::iwCenter:
      // The bitmap at its own size in control units, centred; a bitmap larger than the control
      // extends past it.
      run.Draw(whole, Fmx::RectCenter(TRectF(0, 0, bw / scale, bh / scale), control), P.HighSpeed);
      break;
  }
}

// 1 without a control or scene, and for a scale that is not positive and finite (NaN fails s > 0).
float ControlSceneScale(const Fmx::TControl* Control) {
  const Fmx::TScene* scene = Control ? Control->GetScene() : nullptr;
  const float s = scene ? scene->GetSceneScale() : 1;
  return s > 0 && std::isfinite(s) ? s : 1;
}

// ---------------------------------------------------------------------------
// What the image and thread image controls share

namespace {

constexpr Fmx::TAlphaColor DesignFrameColor = 0xA0909090;

}  // namespace

void DrawDesignFrame(const Fmx::TControl* Control, Fmx::TCanvas* Canvas) {
  if (!Control->GetComponentState().Contains(System::TComponentStateItem::csDesigning) || Control->GetLocked() ||
      Control->IsInPaintTo())
    return;
  // Inset by half a unit so that the one-unit line falls inside the local rectangle.
  TRectF frame = Control->GetLocalRect();
  frame.Inflate(-0.5f, -0.5f);
  Canvas->DrawDashRect(frame, 0, 0, Control->GetAbsoluteOpacity(), DesignFrameColor);
}

TSVGBitmapPlacement ControlPlacement(const Fmx::TControl* Control, TSVGImageWrapMode WrapMode,
                                     TSVGImageWrapMode MarginWrapMode, Fmx::TBounds* Margins,
                                     bool DisableInterpolation) {
  TSVGBitmapPlacement placement;
  placement.Width = Control->GetWidth();
  placement.Height = Control->GetHeight();
  placement.SceneScale = ControlSceneScale(Control);
  placement.WrapMode = WrapMode;
  placement.MarginWrapMode = MarginWrapMode;
  placement.Margins = Margins->GetRect();
  // Any non-zero margin switches DrawPlacedBitmap to nine pieces.
  placement.NineSlice = !Margins->MarginEmpty();
  placement.HighSpeed = DisableInterpolation;
  placement.Opacity = Control->GetAbsoluteOpacity();
  return placement;
}

// The scratch bitmap belongs to Scratch: the returned canvas is usable only while Scratch holds
// it.
Fmx::TCanvas* HitTestCanvas(const Fmx::TControl* Control, System::TObjectPtr<Fmx::TBitmap>& Scratch) {
  Fmx::TScene* scene = Control->GetScene();
  if (Fmx::TCanvas* canvas = scene ? scene->GetCanvas() : nullptr) return canvas;
  Scratch.reset(System::New<Fmx::TBitmap>(1, 1));
  return Scratch->GetCanvas();
}

// Example: a 120-wide control over a 100x100 bitmap in iwFit is true. In iwOriginal, iwTile or
// iwCenter it is always false, and shrinking never asks.
bool GrownPastBitmap(const Fmx::TControl* Control, TSVGImageWrapMode WrapMode, const Fmx::TBitmap* Bitmap) {
  return (WrapMode == TSVGImageWrapMode::iwFit || WrapMode == TSVGImageWrapMode::iwStretch) && Bitmap &&
         (Control->GetWidth() > float(Bitmap->GetWidth()) || Control->GetHeight() > float(Bitmap->GetHeight()));
}

// ---------------------------------------------------------------------------
// TKxSVGImage

TKxSVGImage::TKxSVGImage(System::TComponent* AOwner)
    : Fmx::TControl(AOwner),
      FBitmap(System::New<Fmx::TBitmap>()),
      FSVGMargins(System::New<Fmx::TBounds>(TRectF(0, 0, 0, 0))) {
  SetSize(100, 100);
  // Repaints when the scale changes; the id is kept so the destructor can unsubscribe.
  FScaleChangedId = Fmx::TMessageManager::DefaultManager().SubscribeToMessage(
      Fmx::TScaleChangedMessage::StaticClass(), [this](TObject*, Fmx::TMessageBase*) { Repaint(); });
}

TKxSVGImage::~TKxSVGImage() {
  // Removes this viewer from the document's list before the control's own objects are freed.
  SetSVGDocument(nullptr);
  Fmx::TMessageManager::DefaultManager().Unsubscribe(Fmx::TScaleChangedMessage::StaticClass(), FScaleChangedId);
  System::Free(FSVGMargins);
  System::Free(FBitmap);
}

void TKxSVGImage::DeclarePublished(System::TPublished<TKxSVGImage>& p) {
  using T = TKxSVGImage;
  p.Property(u"Buffered", &T::GetBuffered, &T::SetBuffered).Default(true);
  p.Property(u"Cursor", &T::GetCursor, &T::SetCursor).Default(System::crDefault);
  p.Property(u"CursorTracking", &T::GetCursorTracking, &T::SetCursorTracking).Default(false);
  p.Property(u"DisableInterpolation", &T::GetDisableInterpolation, &T::SetDisableInterpolation).Default(false);
  p.Property(u"FindOptions", &T::GetFindOptions, &T::SetFindOptions).Default(TSVGFindOptions());
  p.Property(u"MarginWrapMode", &T::GetMarginWrapMode, &T::SetMarginWrapMode).Default(TSVGImageWrapMode::iwStretch);
  p.Property(u"Quality", &T::GetQuality, &T::SetQuality).Default(2);
  p.Property(u"ScaleOriginal", &T::GetScaleOriginal, &T::SetScaleOriginal);
  p.Property(u"SVGDocument", &T::GetSVGDocument, &T::SetSVGDocument);
  p.Property(u"SVGMargins", &T::GetSVGMargins, &T::SetSVGMargins);
  p.Property(u"SVGRootID", &T::GetSVGRootID, &T::SetSVGRootID);
  p.Property(u"WrapMode", &T::GetWrapMode, &T::SetWrapMode).Default(TSVGImageWrapMode::iwFit);
}

System::HRESULT TKxSVGImage::QueryInterface(const System::TGUID& iid, void** obj) {
  if (iid == IID_ISVGViewer) {
    *obj = static_cast<ISVGViewer*>(this);
    return System::S_OK;
  }
  if (iid == Fmx::IID_IBitmapObject) {
    *obj = static_cast<Fmx::IBitmapObject*>(this);
    return System::S_OK;
  }
  return Fmx::TControl::QueryInterface(iid, obj);
}

bool TKxSVGImage::Designing() const { return GetComponentState().Contains(System::TComponentStateItem::csDesigning); }

// Only marks the bitmap stale; GetBitmap rebuilds it when Paint next asks.
void TKxSVGImage::PictureChanged() {
  FNeedBitmapUpdate = true;
  Repaint();
}

void TKxSVGImage::SetBuffered(bool Value) {
  if (Value == FBuffered) return;
  FBuffered = Value;
  // Off keeps a stale mark: opacity, tiling or margins may still paint
  // from the bitmap.
  FNeedBitmapUpdate = FNeedBitmapUpdate || Value;
  Repaint();
}

void TKxSVGImage::SetQuality(int32_t Value) {
  if (Value == FQuality) return;
  // Clamped to 1..8: 0 becomes 1, 20 becomes 8.
  FQuality = std::clamp(Value, 1, 8);
  PictureChanged();
}

void TKxSVGImage::SetSVGDocument(TKxFmxSVGDocument* Value) { AttachSVGDocument(Value, true); }

void TKxSVGImage::AttachSVGDocument(TKxFmxSVGDocument* Value, bool LeaveOld) {
  if (Value == FSVGDocument) return;
  // LeaveOld is false for a document that is being destroyed: its list of viewers may already be
  // going.
  if (FSVGDocument && LeaveOld) FSVGDocument->GetViewers()->Remove(static_cast<ISVGViewer*>(this));
  FSVGDocument = Value;
  if (Value) Value->GetViewers()->Add(static_cast<ISVGViewer*>(this));
  PictureChanged();
}

void TKxSVGImage::SetSVGRootID(const System::String& Value) {
  if (Value == FSVGRootID) return;
  FSVGRootID = Value;
  PictureChanged();
}

void TKxSVGImage::SetMarginWrapMode(TSVGImageWrapMode Value) {
  if (Value == FMarginWrapMode) return;
  FMarginWrapMode = Value;
  // Margin wrapping only changes placement, so the bitmap is kept and only a repaint is asked for.
  Repaint();
}

void TKxSVGImage::SetWrapMode(TSVGImageWrapMode Value) {
  if (Value == FWrapMode) return;
  FWrapMode = Value;
  PictureChanged();
}

void TKxSVGImage::SetScaleOriginal(float Value) {
  if (Value == FScaleOriginal) return;
  // Zero, negative or NaN becomes 0.01; values above 100 become 100.
  FScaleOriginal = !(Value > 0) ? 0.01f : std::min(Value, 100.0f);
  PictureChanged();
}

void TKxSVGImage::SetCursor(System::TCursor Value) {
  Fmx::TControl::SetCursor(Value);
  // Kept as the cursor SetCursorFromSVG restores where no element is under the pointer.
  FDefaultCursor = Value;
}

void TKxSVGImage::SetDrawElementInPlace(bool Value) {
  if (Value == FDrawElementInPlace) return;
  FDrawElementInPlace = Value;
  PictureChanged();
}

// Opacity below 1, tiling and margins are drawn only from the bitmap, so they force buffering even
// with Buffered off.
bool TKxSVGImage::IsBuffered() {
  return FBuffered || GetAbsoluteOpacity() < 1 || FWrapMode == TSVGImageWrapMode::iwTile || !FSVGMargins->MarginEmpty();
}

Fmx::TBitmap* TKxSVGImage::GetBitmap() {
  if (FNeedBitmapUpdate) UpdateBitmap();
  return FBitmap;
}

void TKxSVGImage::DoSVGChanged(TObject*) {
  PictureChanged();
  UpdateEffects();
}

TSVGGraphicElement* TKxSVGImage::ReadSVGRoot() {
  return FindSVGRoot(FSVGDocument ? FSVGDocument->GetSVG() : nullptr, FSVGRootID);
}

void TKxSVGImage::UpdateBitmap() {
  TSVGGraphicElement* root = ReadSVGRoot();
  // Without a root the bitmap is emptied but the mark stays, so each paint tries again.
  if (!root) {
    FBitmap->SetSize(0, 0);
    return;
  }
  TSVGDocument* owner = root->GetOwner();
  // Drawn in place, the bounds are the whole document's, so the bitmap keeps the element at its
  // position in the document.
  const TRectF bounds = (FDrawElementInPlace && owner ? static_cast<TSVGGraphicElement*>(owner) : root)
                            ->GetBoundsRect(System::TMatrix::Identity());
  const float width = GetWidth(), height = GetHeight();
  // Returns with the mark still set when nothing can be rendered; the mark clears only when a
  // bitmap is made.
  if (!IsBuffered() || width == 0 || height == 0 || bounds.Width() == 0 || bounds.Height() == 0) return;
  FNeedBitmapUpdate = false;
  // Example: a 100x50 control at Quality 2 asks ScaleSize for 200x100, fitted to the root's bounds
  // by wrap mode and ScaleOriginal.
  const System::TSizeF size = ScaleSize(width * float(FQuality), height * float(FQuality), bounds.Width(),
                                        bounds.Height(), FWrapMode, FScaleOriginal);
  FBitmap->SetSize(int32_t(System::Round(size.cx)), int32_t(System::Round(size.cy)));
  DrawSVGToBitmap(FBitmap, root, true, FDrawElementInPlace);
}

void TKxSVGImage::Paint() {
  Fmx::TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  DrawDesignFrame(this, canvas);
  Fmx::TBitmap* bitmap = GetBitmap();
  const bool buffered = IsBuffered();
  // Buffered with an empty bitmap: only the design frame shows.
  if (buffered && bitmap->IsEmpty()) return;
  if (!buffered) {
    // Unbuffered, the root is drawn from the document on every paint, with no bitmap.
    DrawSVGWrapped(canvas, ReadSVGRoot(), GetLocalRect(), FWrapMode, FScaleOriginal, FDrawElementInPlace);
    return;
  }
  DrawPlacedBitmap(canvas, bitmap,
                   ControlPlacement(this, FWrapMode, FMarginWrapMode, FSVGMargins, FDisableInterpolation));
}

void TKxSVGImage::Resize() {
  Fmx::TControl::Resize();
  // Only growth past the bitmap marks it stale; a shrinking control keeps the larger bitmap.
  if (GrownPastBitmap(this, FWrapMode, FBitmap)) FNeedBitmapUpdate = true;
}

void TKxSVGImage::Notification(System::TComponent* AComponent, System::TOperation Operation) {
  Fmx::TControl::Notification(AComponent, Operation);
  // A document component that is being freed tells its viewers before it
  // frees its list of them: they leave it alone.
  if (Operation == System::TOperation::opRemove && AComponent == FSVGDocument)
    AttachSVGDocument(nullptr, !AComponent->GetComponentState().Contains(System::TComponentStateItem::csDestroying));
}

// ---------------------------------------------------------------------------
// Hit testing

TSVGGraphicElement* TKxSVGImage::ElementAt(TSVGGraphicElement* Root, const TPointF& P, bool FitRoot) {
  // r is where the wrap mode shows the root. WrapModeHitPoint moves P into the root's space, and a
  // point it rejects finds no element.
  const TRectF r = GetWrapModeRect(Root, GetLocalRect(), FWrapMode, FScaleOriginal);
  TPointF p = P;
  if (!WrapModeHitPoint(r, FWrapMode, p)) return nullptr;
  System::TObjectPtr<Fmx::TBitmap> scratch;
  Fmx::TCanvas* canvas = HitTestCanvas(this, scratch);
  // Without fitting, the root is tested in r as it stands. Fitting maps the root into r and, for a
  // document, adds its view matrix. Clicks fit; cursor tracking does not.
  if (!FitRoot) return Root->ElementAtPos(canvas, p, r, FFindOptions);
  System::TMatrix m = Root->FitToRect(r);
  if (auto* document = dynamic_cast<TSVGDocument*>(Root)) m = document->GetViewMatrix(m, r);
  return Root->ElementAtPos(m, canvas, p, r, FFindOptions);
}

void TKxSVGImage::DoElementClick(const TPointF& P) {
  // Without a root (a root id that names no graphic element) there is
  // nothing to test: as without a document.
  if (Designing() || !FOnClickElement) return;
  TSVGGraphicElement* root = ReadSVGRoot();
  if (!root) return;
  TSVGGraphicElement* element = ElementAt(root, P, true);
  // The handler is called with a null element when the click lands on no element.
  FOnClickElement(this, element);
}

void TKxSVGImage::SetCursorFromSVG(const TPointF& P) {
  if (Designing()) return;
  TSVGGraphicElement* root = ReadSVGRoot();
  if (!root) return;
  TSVGGraphicElement* element = ElementAt(root, P, false);
  // Where no element is found, the cursor set on the control comes back.
  Fmx::TControl::SetCursor(element ? element->GetCursor() : FDefaultCursor);
}

void TKxSVGImage::MouseMove(Fmx::TShiftState Shift, float X, float Y) {
  // The inherited handler can run user code that frees the control; the guard stops the rest then.
  Fmx::TFmxObjectGuard guard(this);
  Fmx::TControl::MouseMove(Shift, X, Y);
  if (!guard.Destroyed() && FCursorTracking) SetCursorFromSVG(TPointF(X, Y));
}

void TKxSVGImage::MouseUp(Fmx::TMouseButton Button, Fmx::TShiftState Shift, float X, float Y) {
  Fmx::TFmxObjectGuard guard(this);
  Fmx::TControl::MouseUp(Button, Shift, X, Y);
  if (!guard.Destroyed()) DoElementClick(TPointF(X, Y));
}

}  // namespace KxFmx
