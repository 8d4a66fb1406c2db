// What only the VCL helper package has: the helpers on integer points and
// rectangles and on the VCL colour, and the help display.
#include <gtest/gtest.h>

#include "common/KxVclCommon/KxGraphics.h"
#include "common/KxVclCommon/KxVclHelperFunctions.h"

using namespace System;
using namespace Kx;

namespace {

// An integer point converts exactly, sign included.
TEST(KxPoints, FromIntegerPoints) { EXPECT_EQ(KxPoint(TPoint(-3, 7)), TPointF(-3, 7)); }

TEST(KxRects, IntegerRectangleConversion) {
  EXPECT_EQ(KxRect(TRect(1, 2, 3, 4)), TRectF(1, 2, 3, 4));
  EXPECT_EQ(RectToKxRect(TRect(-1, 2, 3, 4)), TRectF(-1, 2, 3, 4));
  // Each side drops its fraction: 1.7 to 1, -1.7 to -1, 4.2 to 4.
  EXPECT_EQ(KxRectToRect(TRectF(1.7f, -1.7f, 3.5f, 4.2f)), TRect(1, -1, 3, 4));  // toward zero
}

TEST(KxCanvas, PointsAndRectanglesRoundHalvesToEven) {
  // 0.5 goes to 0 and 1.5 to 2, unlike the truncation in KxRectToRect.
  EXPECT_EQ(CanvasPoint(TPointF(0.5f, 1.5f)), TPoint(0, 2));
  // 0.4 to 0, 0.6 to 1, 10.5 to 10 and 11.5 to 12.
  EXPECT_EQ(CanvasRect(TRectF(0.4f, 0.6f, 10.5f, 11.5f)), TRect(0, 1, 10, 12));
}

TEST(KxCanvas, ColourText) {
  EXPECT_EQ(CanvasColorToString(Vcl::clRed), u"#FF0000");
  EXPECT_EQ(CanvasColorToString(Vcl::clBlue), u"#0000FF");
  // The value's lowest byte 0x12 is written first, so the colour's bytes appear in reverse order
  // after '#'.
  EXPECT_EQ(CanvasColorToString(Vcl::TColor(0x00563412)), u"#123456");
  EXPECT_EQ(CanvasColorToString(Vcl::clNone), u"none");
}

TEST(KxHelp, DisplayHelpWindowRecordsItsArguments) {
  DisplayHelpWindow(u"\\Software\\Quorvane", u"\\help\\KxSVG.chm", u"InstallDir", u"KxSVGCtrls_TKxSVGImage",
                    0x80000001u);
  // LastHelpRequest hands back the arguments of the latest DisplayHelpWindow call, so each can be
  // checked field by field.
  const TKxHelpRequest& last = LastHelpRequest();
  EXPECT_EQ(last.RegistryKey, u"\\Software\\Quorvane");
  EXPECT_EQ(last.HelpFile, u"\\help\\KxSVG.chm");
  EXPECT_EQ(last.ValueName, u"InstallDir");
  EXPECT_EQ(last.Topic, u"KxSVGCtrls_TKxSVGImage");
  EXPECT_EQ(last.RootKey, 0x80000001u);
}

}  // namespace
