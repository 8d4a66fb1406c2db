// Shapes, text and image controls of the FMX substitute.
//
// A shape fills and strokes its figure inside its shape rectangle: the
// local rectangle inset by half the stroke's thickness when it strokes, so
// that the stroke stays inside the control. A change of the fill or the
// stroke repaints. Shapes draw with their absolute opacity and leave the
// canvas's own fill and stroke unchanged.
#pragma once

#include "platform/fmx/FMX.Controls.h"
#include "platform/fmx/FMX.Graphics.h"
#include "platform/fmx/KxPlatformFmxExport.h"

namespace Fmx {

// How a path shape lays its path data into its rectangle: at the data's own
// coordinates, fitted keeping the aspect, stretched, or tiled.
KX_ENUM(TPathWrapMode, Original, Fit, Stretch, Tile)

class KX_FMX_API TShape : public TControl {
  KX_CLASS_REF(TShape, TControl, System::TComponentClassRef)
public:
  // Fill solid $FFE0E0E0, stroke solid black, one unit thick.
  explicit TShape(System::TComponent* AOwner);
  ~TShape() override;

  // Owned; the setters copy.
  TBrush* GetFill() const { return FFill; }
  void SetFill(TBrush* Value) { FFill->Assign(Value); }
  TStrokeBrush* GetStroke() const { return FStroke; }
  void SetStroke(TStrokeBrush* Value) { FStroke->Assign(Value); }
  // The local rectangle, inset by half the stroke's thickness when the
  // stroke's kind is not None.
  System::TRectF GetShapeRect() const;

  // Published: Fill, Stroke.
  static void DeclarePublished(System::TPublished<TShape>& p);

protected:
  virtual void FillChanged(System::TObject*) { Repaint(); }
  virtual void StrokeChanged(System::TObject*) { Repaint(); }
  // Fills and strokes Path (local coordinates) with the shape's own fill
  // and stroke.
  void PaintShape(const TPathData& Path);

private:
  TBrush* FFill;
  TStrokeBrush* FStroke;
};

// A rectangle filling its shape rectangle.
class KX_FMX_API TRectangle : public TShape {
  KX_CLASS_REF(TRectangle, TShape, System::TComponentClassRef)
public:
  explicit TRectangle(System::TComponent* AOwner) : TShape(AOwner) {}

protected:
  void Paint() override;
};

// The ellipse inscribed in the shape rectangle; only points inside it hit.
class KX_FMX_API TEllipse : public TShape {
  KX_CLASS_REF(TEllipse, TShape, System::TComponentClassRef)
public:
  explicit TEllipse(System::TComponent* AOwner) : TShape(AOwner) {}
  bool PointInObject(float X, float Y) override;

protected:
  void Paint() override;
  // The box of the ellipse: the shape rectangle.
  virtual System::TRectF GetEllipseRect() const { return GetShapeRect(); }
};

// The circle centred in the shape rectangle, as wide as its shorter side.
class KX_FMX_API TCircle : public TEllipse {
  KX_CLASS_REF(TCircle, TEllipse, System::TComponentClassRef)
public:
  explicit TCircle(System::TComponent* AOwner) : TEllipse(AOwner) {}

protected:
  System::TRectF GetEllipseRect() const override;
};

// A stroked line across the shape rectangle, from its top-left to its
// bottom-right corner.
class KX_FMX_API TLine : public TShape {
  KX_CLASS_REF(TLine, TShape, System::TComponentClassRef)
public:
  explicit TLine(System::TComponent* AOwner) : TShape(AOwner) {}

protected:
  void Paint() override;
};

// A control that holds a text, a font and a colour. The substitute's canvas
// draws no text, so it paints nothing itself.
class KX_FMX_API TText : public TControl {
  KX_CLASS_REF(TText, TControl, System::TComponentClassRef)
public:
  explicit TText(System::TComponent* AOwner);
  ~TText() override;
  const System::String& GetText() const { return FText; }
  void SetText(const System::String& Value);
  // Owned; the setter copies.
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor Value);

  // Published: Text.
  static void DeclarePublished(System::TPublished<TText>& p);

private:
  System::String FText;
  TFont* FFont;
  TAlphaColor FColor = TAlphaColors::Black;
};

KX_ENUM(TImageWrapMode, Original, Fit, Stretch, Tile, Center, Place)

// A control that shows a bitmap: Original at its size from the top-left
// corner, Fit fitted into the control keeping its aspect and centred,
// Stretch over the whole control; the other modes show it as Fit does.
class KX_FMX_API TImage : public TControl {
  KX_CLASS_REF(TImage, TControl, System::TComponentClassRef)
public:
  explicit TImage(System::TComponent* AOwner);
  ~TImage() override;
  // Owned; the setter copies. A change of the pixels repaints.
  TBitmap* GetBitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value) { FBitmap->Assign(Value); }
  TImageWrapMode GetWrapMode() const { return FWrapMode; }
  void SetWrapMode(TImageWrapMode Value);

  // Published: WrapMode.
  static void DeclarePublished(System::TPublished<TImage>& p);

protected:
  void Paint() override;

private:
  TBitmap* FBitmap;
  TImageWrapMode FWrapMode = TImageWrapMode::Fit;
};

}  // namespace Fmx
