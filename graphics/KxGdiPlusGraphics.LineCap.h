// Custom line caps: line ends drawn from a path.
#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// A line end described by a path in the pen's width units around the line's
// end point, filled or stroked at the start or end of every open figure a pen
// strokes (a pen holds one for each end).
//
// The outline is given as a path object or as SVG-style path data; the text
// is kept until the path object is first asked for, and from then on the
// path is the one source of the outline. The path belongs to the cap alone
// (it registers with no canvas).
//
// The native cap is created on first use with every current value, and is
// dropped whenever the outline or the fill-or-stroke choice changes. Other
// settings are pushed into a live native cap.
class KX_GRAFIX_API TKxGPCustomLineCap : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPCustomLineCap, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPCustomLineCap(TKxGPCanvas* AOwner = nullptr);
  ~TKxGPCustomLineCap() override;

  // From another cap: every setting and a copy of its outline.
  void Assign(System::TPersistent* Source) override;
  void* GetHandle() override;
  // Pushes every setting into the live native cap, if any.
  void Update() override;
  // Whether there is an outline: a path with points, or path-data text
  // (which is not parsed for this, so text without figures counts).
  virtual bool IsValid();

  // Created on first request from the path-data text.
  TKxGPPath* GetPath();
  // Copies Value into the cap's own path.
  void SetPath(TKxGPPath* Value);
  System::String GetPathData();
  void SetPathData(const System::String& Value);

  TKxGPLineCap GetBaseCap() const { return FBaseCap; }
  void SetBaseCap(TKxGPLineCap Value);
  // The distance between the cap and the line's end.
  float GetBaseInset() const { return FBaseInset; }
  void SetBaseInset(float Value);
  // The caps and the join used when the outline is stroked.
  TKxGPLineCap GetStartCap() const { return FStartCap; }
  void SetStartCap(TKxGPLineCap Value);
  TKxGPLineCap GetEndCap() const { return FEndCap; }
  void SetEndCap(TKxGPLineCap Value);
  TKxGPStrokeJoin GetJoin() const { return FJoin; }
  void SetJoin(TKxGPStrokeJoin Value);
  // The cap's size relative to the pen width.
  float GetWidthScale() const { return FWidthScale; }
  void SetWidthScale(float Value);
  // True fills the outline, False strokes it.
  bool GetUsePathAsFill() const { return FUsePathAsFill; }
  void SetUsePathAsFill(bool Value);

protected:
  void ReleaseHandle() override;
  // The path's change handler: the native cap is made again on next use.
  virtual void PathChanged(System::TObject* Sender);

private:
  GdiPlus::GpCustomLineCap* NativeCap() const { return static_cast<GdiPlus::GpCustomLineCap*>(FHandle); }
  void PushStrokeCaps();

  TKxGPPath* FPath = nullptr;
  TKxGPLineCap FBaseCap = TKxGPLineCap::lcFlat;
  float FWidthScale = 1.0f;
  TKxGPStrokeJoin FJoin = TKxGPStrokeJoin::sjMiter;
  TKxGPLineCap FEndCap = TKxGPLineCap::lcFlat;
  TKxGPLineCap FStartCap = TKxGPLineCap::lcFlat;
  bool FUsePathAsFill = false;
  System::String FPathData;
  float FBaseInset = 0;
};

}  // namespace Kx
