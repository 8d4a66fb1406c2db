// Pens: the strokes of the graphics layer.
#pragma once

#include <memory>

#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// A stroke: width, kind and colour, transform, caps (custom ones included),
// join, dashes, alignment, miter limit and compound lines. A solid pen strokes
// in its colour; any other kind strokes with a brush the pen owns and creates
// on first use, so gradient, texture and hatch strokes work like fills.
//
// Each setter pushes its value into a live GDI+ pen; a new GDI+ pen gets them
// all. The brush and the custom caps belong to the pen alone (no canvas).
class KX_GRAFIX_API TKxGPPen : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPPen, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  // A solid black pen one unit wide.
  explicit TKxGPPen(TKxGPCanvas* AOwner);
  TKxGPPen(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor);
  ~TKxGPPen() override;

  // From a pen: every setting, and copies of the brush and custom caps the
  // source has made. From a VCL TPen: colour (opaque), kind, dash and width.
  // Fires no change event of its own.
  void Assign(System::TPersistent* Source) override;
  // Made on first use, with every setting pushed once; null for kind none.
  void* GetHandle() override;
  // Scales the alpha of the colour by Opacity (below 1) and prepares the
  // brush, when there is one. Returns this pen.
  TKxGPGraphicsObject* Prepare(const System::TRectF& aRect, float Opacity) override;
  void Update() override;

  float GetThickness() const { return FThickness; }
  void SetThickness(float Value);
  TKxGPBrushKind GetKind() const { return FKind; }
  void SetKind(TKxGPBrushKind Value);
  TKxGPColor GetColor() const { return FColor; }
  void SetColor(TKxGPColor Value);
  // Always pushed; fires no change.
  const System::TMatrix& GetMatrix() const;
  void SetMatrix(const System::TMatrix& Value);
  TKxGPLineCap GetStartCap() const { return FStartCap; }
  void SetStartCap(TKxGPLineCap Value);
  TKxGPLineCap GetEndCap() const { return FEndCap; }
  void SetEndCap(TKxGPLineCap Value);
  TKxGPStrokeJoin GetJoin() const { return FJoin; }
  void SetJoin(TKxGPStrokeJoin Value);
  // dcUnused is ignored.
  TKxGPDashCap GetDashCap() const { return FDashCap; }
  void SetDashCap(TKxGPDashCap Value);
  TKxGPStrokeDash GetDash() const { return FDash; }
  void SetDash(TKxGPStrokeDash Value);
  TKxGPPenAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TKxGPPenAlignment Value);
  // Values below 1 are stored as 1.
  float GetMiterLimit() const { return FMiterLimit; }
  void SetMiterLimit(float Value);
  // The dashes of the custom dash style, in multiples of the width. They
  // reach GDI+ only while Dash is sdCustom. Not checked; see SetCustomDash.
  const TKxGPDashArray& GetDashArray() const { return FDashArray; }
  void SetDashArray(const TKxGPDashArray& Value);
  float GetDashOffset() const { return FDashOffset; }
  void SetDashOffset(float Value);
  // A sorted, even number of values in [0, 1]; anything else raises
  // EGDIPException and changes nothing. The GDI+ pen is made if there is
  // none; a pen of kind none keeps the array for the pen it makes later.
  const TKxGPDashArray& GetCompoundArray() const;
  void SetCompoundArray(const TKxGPDashArray& Value);
  // Custom dashes with an offset; an element that is not positive raises
  // EGDIPException and changes nothing.
  void SetCustomDash(const TKxGPDashArray& Dash, float Offset);

  TKxGPBrushKind GetDefaultKind() const { return FDefaultKind; }
  void SetDefaultKind(TKxGPBrushKind Value) { FDefaultKind = Value; }
  TKxGPColor GetDefaultColor() const { return FDefaultColor; }
  void SetDefaultColor(TKxGPColor Value) { FDefaultColor = Value; }

  // The brush of non-solid strokes, made on first read. The setter copies.
  TKxGPBrush* GetBrush();
  void SetBrush(TKxGPBrush* Value);
  // The caps of the lcCustom cap style, made on first read. The setters copy.
  TKxGPCustomLineCap* GetCustomStartCap();
  void SetCustomStartCap(TKxGPCustomLineCap* Value);
  TKxGPCustomLineCap* GetCustomEndCap();
  void SetCustomEndCap(TKxGPCustomLineCap* Value);
  bool HasBrush() const { return FBrush != nullptr; }

  bool IsColorStored() const { return FColor != FDefaultColor; }
  bool IsKindStored() const { return FKind != FDefaultKind; }
  bool IsMiterLimitStored() const { return FMiterLimit != 10.0f; }
  bool IsThicknessStored() const { return FThickness != 1.0f; }

protected:
  // As above, with the miter limit starting at AMiterLimit (at least 1): for
  // a descendant whose pens start with another limit.
  TKxGPPen(TKxGPCanvas* aOwner, TKxGPBrushKind ADefaultKind, TKxGPColor ADefaultColor, float AMiterLimit);

  void ReleaseHandle() override;
  // The brush or a custom cap changed.
  void ObjectChanged(System::TObject* Sender);

  TKxGPBrush* FBrush = nullptr;
  TKxGPCustomLineCap* FCustomStartCap = nullptr;
  TKxGPCustomLineCap* FCustomEndCap = nullptr;

private:
  GdiPlus::GpPen* Native() const { return static_cast<GdiPlus::GpPen*>(FHandle); }
  void AssignPen(TKxGPPen* Source);
  bool CanTakeInPlace(const TKxGPPen* Source) const;
  void AssignVclPen(const Vcl::TPen* Source);
  void StoreColor(TKxGPColor Value);
  TKxGPCustomLineCap* NewCap();
  static bool UsesCustomCap(TKxGPLineCap Cap, TKxGPCustomLineCap* Custom);
  void RefreshCustomCap(bool Start);
  void PushStartCap();
  void PushEndCap();
  void PushDashArray();
  // The settings most pens keep at their defaults (the identity transform,
  // no compound lines), made when one is given another value.
  struct TExtras {
    System::TMatrix Matrix;
    TKxGPDashArray CompoundArray;
  };
  TExtras& Extras();
  void StoreMatrix(const System::TMatrix& Value);

  // The small fields fill whole words between the pointers and the dash
  // array (every element's stroke is one of these).
  float FThickness = 1.0f;
  TKxGPBrushKind FKind = TKxGPBrushKind::bkSolid;
  TKxGPColor FColor = 0xFF000000u;
  float FMiterLimit = 10.0f;
  std::unique_ptr<TExtras> FExtras;
  TKxGPLineCap FStartCap = TKxGPLineCap::lcFlat;
  TKxGPStrokeJoin FJoin = TKxGPStrokeJoin::sjMiter;
  TKxGPDashCap FDashCap = TKxGPDashCap::dcFlat;
  TKxGPStrokeDash FDash = TKxGPStrokeDash::sdSolid;
  TKxGPPenAlignment FAlignment = TKxGPPenAlignment::paCenter;
  TKxGPLineCap FEndCap = TKxGPLineCap::lcFlat;
  TKxGPDashArray FDashArray;
  float FDashOffset = 0;
  TKxGPBrushKind FDefaultKind = TKxGPBrushKind::bkSolid;
  TKxGPColor FDefaultColor = 0xFF000000u;
};

}  // namespace Kx
