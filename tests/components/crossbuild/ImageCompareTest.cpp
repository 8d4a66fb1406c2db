// The same documents shown by the FMX image control and by the VCL image
// control: the pictures agree but for anti-aliasing along edges, except
// where the FMX build draws differently on purpose (it has no clip paths).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ImageRender.h"

using CrossBuild::TPixels;

namespace {

// Pixels further apart than this in any channel count as different.
constexpr int kChannelTolerance = 48;
// The share of pixels that may differ: anti-aliased edges. Both builds
// draw through the same rasterizer, so today the pictures are the same to
// a unit or two of a channel; the margin leaves room for either build to
// place an edge half a pixel apart.
constexpr double kEdgeShare = 0.01;

struct TDifference {
  // Pixels beyond the channel tolerance, as a share of all pixels.
  double Share = 0;
  // The largest channel difference anywhere.
  int Largest = 0;
};

int ChannelDifference(uint32_t A, uint32_t B) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8)
    largest = std::max(largest, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return largest;
}

TDifference Compare(const TPixels& A, const TPixels& B) {
  TDifference d;
  int different = 0;
  for (size_t i = 0; i < A.Data.size(); ++i) {
    const int c = ChannelDifference(A.Data[i], B.Data[i]);
    d.Largest = std::max(d.Largest, c);
    different += c > kChannelTolerance;
  }
  d.Share = A.Data.empty() ? 0 : double(different) / double(A.Data.size());
  return d;
}

// The share of pixels that are not the white background.
double InkShare(const TPixels& P) {
  size_t ink = 0;
  for (uint32_t c : P.Data) ink += ChannelDifference(c, 0xFFFFFFFF) > kChannelTolerance;
  return P.Data.empty() ? 0 : double(ink) / double(P.Data.size());
}

constexpr int32_t kSize = 120;

// Documents of 100 x 100 shown fitted in 120 x 120, so that both builds
// scale them.
struct TDocumentCase {
  const char* Name;
  const char16_t* Svg;
};

const TDocumentCase kDocuments[] = {
    {"shapes",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
     u"<rect x='5' y='5' width='40' height='30' fill='#C02020' stroke='#202080' stroke-width='3'/>"
     u"<circle cx='70' cy='25' r='18' fill='#20A020'/>"
     u"<ellipse cx='30' cy='70' rx='22' ry='12' fill='#E0C000' stroke='#000000' stroke-width='2'/>"
     u"<polygon points='60,60 95,65 80,95' fill='#8020C0'/></svg>"},
    {"paths and strokes",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
     u"<path d='M10 80 C 30 10, 70 10, 90 80 Z' fill='#3060C0' stroke='#000000' stroke-width='4' "
     u"stroke-linejoin='round'/>"
     u"<polyline points='10,10 40,30 70,10 95,30' fill='none' stroke='#C03000' stroke-width='5' "
     u"stroke-linecap='round'/></svg>"},
    {"linear gradient",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><defs>"
     u"<linearGradient id='g' x1='0' y1='0' x2='1' y2='0'>"
     u"<stop offset='0' stop-color='#FF0000'/><stop offset='1' stop-color='#0000FF'/></linearGradient></defs>"
     u"<rect x='0' y='0' width='100' height='100' fill='url(#g)'/></svg>"},
    {"radial gradient",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><defs>"
     u"<radialGradient id='g' cx='0.5' cy='0.5' r='0.5'>"
     u"<stop offset='0' stop-color='#FFFF00'/><stop offset='1' stop-color='#008000'/></radialGradient></defs>"
     u"<circle cx='50' cy='50' r='45' fill='url(#g)'/></svg>"},
    {"text",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
     u"<text x='10' y='40' font-family='DejaVu Sans' font-size='24' fill='#000080'>Kx</text>"
     u"<text x='10' y='80' font-family='DejaVu Sans' font-size='16' font-weight='bold' fill='#800000'>SVG</text>"
     u"</svg>"},
    {"transforms",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
     u"<g transform='translate(50 50) rotate(30)'><rect x='-30' y='-10' width='60' height='20' fill='#008080'/>"
     u"</g><g transform='matrix(0.5 0 0 1.5 10 5)'><circle cx='20' cy='10' r='8' fill='#C000C0'/></g></svg>"},
    {"opacity",
     u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
     u"<rect x='10' y='10' width='60' height='60' fill='#FF0000'/>"
     u"<rect x='30' y='30' width='60' height='60' fill='#0000FF' fill-opacity='0.5'/>"
     u"<g opacity='0.5'><circle cx='30' cy='75' r='15' fill='#00A000'/></g></svg>"},
};

// Clipped to the left half: the VCL build clips, the FMX build has no clip
// paths and draws the whole circle.
constexpr char16_t kClipped[] =
    u"<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><defs>"
    u"<clipPath id='c'><rect x='0' y='0' width='50' height='100'/></clipPath></defs>"
    u"<rect x='0' y='0' width='1' height='1' fill='#FFFFFF'/><rect x='99' y='99' width='1' height='1' fill='#FFFFFF'/>"
    u"<circle cx='50' cy='50' r='40' fill='#0000FF' clip-path='url(#c)'/></svg>";

}  // namespace

TEST(ImageCrossBuild, FmxAndVclImagesAgreeButForAntiAliasing) {
  for (bool buffered : {false, true}) {
    for (const TDocumentCase& c : kDocuments) {
      SCOPED_TRACE(std::string(c.Name) + (buffered ? ", buffered" : ", direct"));
      const TPixels fmx = CrossBuild::RenderFmxImage(c.Svg, kSize, kSize, buffered);
      const TPixels vcl = CrossBuild::RenderVclImage(c.Svg, kSize, kSize, buffered);
      ASSERT_EQ(fmx.Data.size(), vcl.Data.size());
      const TDifference d = Compare(fmx, vcl);
      EXPECT_LE(d.Share, kEdgeShare) << "largest channel difference " << d.Largest;
      // Neither is blank: the pictures are there to compare.
      EXPECT_GT(InkShare(fmx), 0.03);
      EXPECT_GT(InkShare(vcl), 0.03);
      RecordProperty(std::string(c.Name) + (buffered ? "-buffered" : "-direct"),
                     std::to_string(d.Share) + " max " + std::to_string(d.Largest));
    }
  }
}

TEST(ImageCrossBuild, OnlyTheVclBuildClips) {
  const TPixels fmx = CrossBuild::RenderFmxImage(kClipped, kSize, kSize, false);
  const TPixels vcl = CrossBuild::RenderVclImage(kClipped, kSize, kSize, false);
  // Left of the clip edge both show the circle; right of it only FMX does.
  EXPECT_LE(ChannelDifference(fmx.At(30, 60), vcl.At(30, 60)), kChannelTolerance);
  EXPECT_LE(ChannelDifference(vcl.At(30, 60), 0xFF0000FF), kChannelTolerance);
  EXPECT_LE(ChannelDifference(vcl.At(90, 60), 0xFFFFFFFF), kChannelTolerance);
  EXPECT_LE(ChannelDifference(fmx.At(90, 60), 0xFF0000FF), kChannelTolerance);
}
