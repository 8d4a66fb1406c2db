// The panel and the image control of the VCL substitute.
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

}  // namespace Vcl
