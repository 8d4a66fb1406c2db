// Section of KxSVG.h: viewports (the view box base of svg, symbol, image,
// pattern and marker), symbol and switch.
#pragma once

#include "svg/core/KxSVG/Containers.h"

namespace KX_SVG_NAMESPACE {

// A container that maps its own user space (viewBox, preserveAspectRatio)
// into a target rectangle.
class KX_SVG_API TSVGCustomViewBox : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGCustomViewBox, TSVGCustomGroup, TSVGElementType::etNone)
public:
  explicit TSVGCustomViewBox(TSVGDocument* AOwner);
  ~TSVGCustomViewBox() override;
  // Makes the aspect ratio through the dynamic CreateAspectRatio.
  void AfterConstruction() override;

  using TSVGCustomGroup::GetViewMatrix;
  // The view matrix for aRect (see DefineView).
  System::TMatrix GetViewMatrix(const System::TMatrix& OldTransformation, const System::TRectF& aRect) override;
  void AssignProperties(System::TPersistent* Source) override;

  // --- New virtual slots, in slot order -----------------------------------
  virtual void OverflowClipping(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect);
  virtual void ReadViewBoxSpecified(System::TReader* Reader);
  virtual void WriteViewBoxSpecified(System::TWriter* Writer);
  // --- Dynamic ------------------------------------------------------------
  // xMidYMid meet by default.
  virtual TSVGPreserveAspectRatio* CreateAspectRatio();

  // Scale and alignment offsets of the own viewBox inside aRect. The caller
  // presets the translations to aRect's corner; mid and max alignment
  // overwrite them. A side of 0 or less scales by 1; any positive side
  // scales by the target's size over it.
  void DefineView(const System::TRectF& aRect, TSVGPreserveAspectRatio* AspectRatio, float& TranslateX,
                  float& TranslateY, float& ScaleX, float& ScaleY);

  TSVGPreserveAspectRatio* GetAspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(TSVGPreserveAspectRatio* Value) { FAspectRatio->Assign(Value); }
  TSVGViewBox* GetViewBox() const { return FViewBox.get(); }
  // Marks the view box specified, then assigns.
  void SetViewBox(TSVGViewBox* Value);

private:
  TSVGPreserveAspectRatio* FAspectRatio = nullptr;  // owned
  System::TObjectPtr<TSVGViewBox> FViewBox;
};

// The element types a symbol and a marker accept.
KX_SVG_API const TSVGElementTypes& SVGSymbolChildTypes();

// symbol
class KX_SVG_API TSVGSymbol : public TSVGCustomViewBox {
  KX_SVG_ELEMENT(TSVGSymbol, TSVGCustomViewBox, TSVGElementType::etSymbol)
public:
  using TSVGCustomViewBox::TSVGCustomViewBox;
  TSVGElementTypes ChildSVGTypes() const override { return SVGSymbolChildTypes(); }
};

// switch: draws its first child whose conditions pass.
class KX_SVG_API TSVGSwitch : public TSVGCustomGroup {
  KX_SVG_ELEMENT(TSVGSwitch, TSVGCustomGroup, TSVGElementType::etSwitch)
public:
  using TSVGCustomGroup::TSVGCustomGroup;
  TSVGElementTypes ChildSVGTypes() const override;
};

}  // namespace KX_SVG_NAMESPACE
