// The controls SVG documents generate, as far as they stand without the
// element tree.
#include <gtest/gtest.h>

#include "components/vcl/KxSVGCtrls.h"
#include "tests/support/ControlPaint.h"

namespace {

using namespace KxVcl;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::TPoint;
using Vcl::TPanel;

constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;

// What the document's panel does with a control: read its SVGID, if it
// publishes one.
const System::TPropInfo* SVGIDOf(System::TObject* Control) {
  return System::GetPropInfo(Control->ClassType(), u"SVGID");
}

TEST(KxSVGControls, EachGeneratedClassPublishesItsElementId) {
  TPanel* panel = New<TPanel>(nullptr);
  const System::TComponentClass classes[] = {TKxSVGLayout::StaticClass(), TKxSVGPath::StaticClass(),
                                             TKxSVG_Image::StaticClass()};
  for (System::TComponentClass cls : classes) {
    System::TComponent* made = cls->Create(panel);  // as the element tree creates them
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetOwner(), panel);
    const System::TPropInfo* id = SVGIDOf(made);
    ASSERT_NE(id, nullptr) << System::StringToUTF8(cls->ClassName());
    EXPECT_EQ(id->GetStr(made), u"");
    id->SetStr(made, u"c1");
    EXPECT_EQ(id->GetStr(made), u"c1");
  }
  EXPECT_EQ(SVGIDOf(panel), nullptr);  // a plain control has none
  Free(panel);
}

TEST(KxSVGControls, PathControlStretchesItsPathAndLayoutShowsWhatLiesBeneath) {
  TPanel* panel = New<TPanel>(nullptr);
  panel->SetColor(Vcl::clRed);
  panel->SetBounds(0, 0, 100, 50);
  auto* layout = New<TKxSVGLayout>(panel);
  layout->SetBounds(0, 0, 100, 50);
  layout->SetParent(panel);
  auto* path = New<TKxSVGPath>(panel);
  EXPECT_EQ(path->GetWrapMode(), Kx::TKxPathWrapMode::pwStretch);
  path->SetBounds(50, 0, 50, 50);
  path->SetParent(panel);
  path->GetStroke()->SetKind(Kx::TKxGPBrushKind::bkNone);
  path->GetFill()->SetColor(0xFF0000FF);
  path->GetData()->AddEllipse(System::TRectF(0, 0, 2, 2));
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 25, 25, RedPixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 75, 25, BluePixel));
  EXPECT_TRUE(PixelNear(pixels.get(), 52, 2, RedPixel));
  // The path control lies above the layout; the layout, like any graphic
  // control, takes what reaches it.
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(75, 25)), path);
  EXPECT_EQ(Vcl::SendMouseDown(panel, Vcl::TMouseButton::mbLeft, {}, TPoint(25, 25)), layout);
  Free(panel);
}

TEST(KxSVGControls, GeneratedControlsCanBeFreedWhilePlainOnesStay) {
  // Regeneration frees, from the last child to the first, every control
  // that publishes SVGID; a control the user placed stays.
  TPanel* panel = New<TPanel>(nullptr);
  auto* mine = New<TPanel>(panel);
  mine->SetParent(panel);
  for (int i = 0; i < 3; ++i) {
    New<TKxSVGLayout>(panel)->SetParent(panel);
    New<TKxSVGPath>(panel)->SetParent(panel);
    New<TKxSVG_Image>(panel)->SetParent(panel);
  }
  for (int i = panel->GetControlCount() - 1; i >= 0; --i)
    if (SVGIDOf(panel->GetControl(i))) Free(panel->GetControl(i));
  ASSERT_EQ(panel->GetControlCount(), 1);
  EXPECT_EQ(panel->GetControl(0), mine);
  EXPECT_EQ(panel->GetComponentCount(), 1);
  Free(panel);
}

}  // namespace
