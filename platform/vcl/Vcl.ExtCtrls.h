// The panel, the image control and the bevel of the VCL substitute.
#pragma once

#include "platform/vcl/KxPlatformVclExport.h"

#include "platform/vcl/Vcl.Controls.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

// A windowed container that fills itself with its colour (clBtnFace).
class KX_VCL_API TPanel : public TCustomControl {
  KX_CLASS_REF(TPanel, TCustomControl, System::TComponentClassRef)
public:
  // 185 x 41, opaque, accepts controls.
  explicit TPanel(System::TComponent* AOwner);

protected:
  void Paint() override;
};

// A graphic control that shows a picture: at its top-left corner, centred
// (Center), or stretched over the whole control (Stretch).
class KX_VCL_API TImage : public TGraphicControl {
  KX_CLASS_REF(TImage, TGraphicControl, System::TComponentClassRef)
public:
  // 105 x 105.
  explicit TImage(System::TComponent* AOwner);
  ~TImage() override;

  TPicture* GetPicture() const { return FPicture; }
  // Copies Value's graphic in.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool GetCenter() const { return FCenter; }
  void SetCenter(bool Value);

  // Published: Picture, Stretch, Center.
  static void DeclarePublished(System::TPublished<TImage>& p);

protected:
  void Paint() override;

private:
  TPicture* FPicture;
  bool FStretch = false;
  bool FCenter = false;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

// A graphic control that only frames part of its parent; it paints nothing
// here.
class KX_VCL_API TBevel : public TGraphicControl {
  KX_CLASS_REF(TBevel, TGraphicControl, System::TComponentClassRef)
public:
  // 50 x 50, a lowered box.
  explicit TBevel(System::TComponent* AOwner);

  TBevelShape GetShape() const { return FShape; }
  void SetShape(TBevelShape Value) { FShape = Value; }
  TBevelStyle GetStyle() const { return FStyle; }
  void SetStyle(TBevelStyle Value) { FStyle = Value; }

private:
  TBevelShape FShape = TBevelShape::bsBox;
  TBevelStyle FStyle = TBevelStyle::bsLowered;
};

}  // namespace Vcl
