#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdiplus/GdiPlusRecorder.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"

namespace {

using namespace GdiPlusTest;

constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kBlue = 0xFF0000FF;
constexpr ARGB kHalfRed = 0x80FF0000;
constexpr INT kSize = 64;

// A white bitmap and a graphics on it.
struct TSurface {
  TSurface() {
    Bitmap = NewBitmap(kSize, kSize);
    EXPECT_EQ(GdipGetImageGraphicsContext(Bitmap, &Graphics), Ok);
    EXPECT_EQ(GdipGraphicsClear(Graphics, kWhite), Ok);
  }
  ~TSurface() {
    EXPECT_EQ(GdipDeleteGraphics(Graphics), Ok);
    EXPECT_EQ(GdipDisposeImage(Bitmap), Ok);
  }
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;

  std::vector<ARGB> Pixels() const {
    std::vector<ARGB> pixels;
    for (INT y = 0; y < kSize; ++y)
      for (INT x = 0; x < kSize; ++x) pixels.push_back(PixelAt(Bitmap, x, y));
    return pixels;
  }

  GpBitmap* Bitmap = nullptr;
  GpGraphics* Graphics = nullptr;
};

// One saved setting: how it is set and read, and two values it reads back as
// given.
struct TSetting {
  std::string Name;
  std::function<GpStatus(GpGraphics*, double)> Set;
  std::function<double(GpGraphics*)> Get;
  double First;
  double Second;
};

template <typename T>
std::function<double(GpGraphics*)> Getter(GpStatus (*get)(GpGraphics*, T*)) {
  return [get](GpGraphics* g) {
    T value{};
    EXPECT_EQ(get(g, &value), Ok);
    return static_cast<double>(value);
  };
}

template <typename T>
std::function<GpStatus(GpGraphics*, double)> Setter(GpStatus (*set)(GpGraphics*, T)) {
  return [set](GpGraphics* g, double value) { return set(g, static_cast<T>(value)); };
}

const std::vector<TSetting>& Settings() {
  static const std::vector<TSetting> settings = {
      {"smoothing", Setter(GdipSetSmoothingMode), Getter(GdipGetSmoothingMode), SmoothingModeAntiAlias,
       SmoothingModeNone},
      {"pixel offset", Setter(GdipSetPixelOffsetMode), Getter(GdipGetPixelOffsetMode), PixelOffsetModeHalf,
       PixelOffsetModeHighQuality},
      {"compositing mode", Setter(GdipSetCompositingMode), Getter(GdipGetCompositingMode), CompositingModeSourceCopy,
       CompositingModeSourceOver},
      {"compositing quality", Setter(GdipSetCompositingQuality), Getter(GdipGetCompositingQuality),
       CompositingQualityHighSpeed, 3},
      {"interpolation", Setter(GdipSetInterpolationMode), Getter(GdipGetInterpolationMode), 5, 7},
      {"text rendering", Setter(GdipSetTextRenderingHint), Getter(GdipGetTextRenderingHint), TextRenderingHintAntiAlias,
       1},
      {"text contrast", Setter(GdipSetTextContrast), Getter(GdipGetTextContrast), 2, 10},
      {"page unit", Setter(GdipSetPageUnit), Getter(GdipGetPageUnit), UnitPixel, UnitPoint},
      {"page scale", Setter(GdipSetPageScale), Getter(GdipGetPageScale), 2, 0.5},
      {"rendering origin", [](GpGraphics* g, double v) { return GdipSetRenderingOrigin(g, INT(v), INT(v) + 1); },
       [](GpGraphics* g) {
         INT x = 0, y = 0;
         EXPECT_EQ(GdipGetRenderingOrigin(g, &x, &y), Ok);
         EXPECT_EQ(y, x + 1);
         return double(x);
       },
       3, 7},
  };
  return settings;
}

void SetAll(GpGraphics* g, bool second) {
  for (const TSetting& s : Settings()) ASSERT_EQ(s.Set(g, second ? s.Second : s.First), Ok) << s.Name;
}

void ExpectAll(GpGraphics* g, bool second) {
  for (const TSetting& s : Settings()) EXPECT_EQ(s.Get(g), second ? s.Second : s.First) << s.Name;
}

std::vector<REAL> Transform(GpGraphics* g) {
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix(&m), Ok);
  EXPECT_EQ(GdipGetWorldTransform(g, m), Ok);
  std::vector<REAL> elements(6);
  EXPECT_EQ(GdipGetMatrixElements(m, elements.data()), Ok);
  EXPECT_EQ(GdipDeleteMatrix(m), Ok);
  return elements;
}

void SetTransform(GpGraphics* g, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &m), Ok);
  ASSERT_EQ(GdipSetWorldTransform(g, m), Ok);
  ASSERT_EQ(GdipDeleteMatrix(m), Ok);
}

void ClipToEllipse(GpGraphics* g, REAL x, REAL y, REAL w, REAL h, INT mode) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathEllipse(path, x, y, w, h), Ok);
  ASSERT_EQ(GdipSetClipPath(g, path, mode), Ok);
  ASSERT_EQ(GdipDeletePath(path), Ok);
}

// Paints over the whole device: a blue square and a half-transparent red one,
// through whatever transform, clip and settings the graphics has.
void PaintScene(GpGraphics* g) {
  GpSolidFill* blue = nullptr;
  GpSolidFill* red = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kBlue, &blue), Ok);
  ASSERT_EQ(GdipCreateSolidFill(kHalfRed, &red), Ok);
  EXPECT_EQ(GdipFillRectangle(g, blue, -100, -100, 300, 300), Ok);
  EXPECT_EQ(GdipFillEllipse(g, red, 5, 5, 30, 20), Ok);
  EXPECT_EQ(GdipDeleteBrush(blue), Ok);
  EXPECT_EQ(GdipDeleteBrush(red), Ok);
}

// Puts a graphics into a state unlike the ones the tests save.
void Disturb(GpGraphics* g) {
  SetAll(g, true);
  SetTransform(g, 0.5f, 0.2f, -0.3f, 1.5f, 7, -3);
  ASSERT_EQ(GdipSetClipRect(g, 40, 0, 10, 10, CombineModeReplace), Ok);
}

// ---------------------------------------------------------------------------
// What a state holds

TEST(GdiPlusGraphicsState, ARestoreBringsBackEverySettingTheTransformAndTheClip) {
  TSurface s;
  SetAll(s.Graphics, false);
  SetTransform(s.Graphics, 2, 0, 0, 2, 3, 4);
  ASSERT_EQ(GdipSetClipRect(s.Graphics, 1, 2, 10, 12, CombineModeReplace), Ok);
  const std::vector<REAL> transform = Transform(s.Graphics);
  GpRectF clip{};
  ASSERT_EQ(GdipGetClipBounds(s.Graphics, &clip), Ok);

  GraphicsState state = 0;
  ASSERT_EQ(GdipSaveGraphics(s.Graphics, &state), Ok);
  EXPECT_NE(state, 0u);
  Disturb(s.Graphics);
  ASSERT_EQ(GdipRestoreGraphics(s.Graphics, state), Ok);

  ExpectAll(s.Graphics, false);
  EXPECT_EQ(Transform(s.Graphics), transform);
  GpRectF restored{};
  ASSERT_EQ(GdipGetClipBounds(s.Graphics, &restored), Ok);
  EXPECT_FLOAT_EQ(restored.X, clip.X);
  EXPECT_FLOAT_EQ(restored.Y, clip.Y);
  EXPECT_FLOAT_EQ(restored.Width, clip.Width);
  EXPECT_FLOAT_EQ(restored.Height, clip.Height);
}

// Each case sets a transform and a clip on two surfaces; one paints at once,
// the other saves, is disturbed, restores and then paints. The pictures must
// be the same pixel for pixel.
struct TClipCase {
  const char* Name;
  REAL Matrix[6];
  std::function<void(GpGraphics*)> Clip;
};

class GdiPlusGraphicsStateClip : public testing::TestWithParam<TClipCase> {};

// Smoothing, the case's transform and its clip.
void Prepare(GpGraphics* g, const TClipCase& c) {
  ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeAntiAlias), Ok);
  const REAL* m = c.Matrix;
  SetTransform(g, m[0], m[1], m[2], m[3], m[4], m[5]);
  c.Clip(g);
}

// Paints the scene once straight under the case's state, and once after the
// state was saved, changed by change and restored; the two must be the same
// pixel for pixel.
void ExpectRestoredPaintsAsSaved(const TClipCase& c, const std::function<void(GpGraphics*)>& change) {
  TSurface direct;
  Prepare(direct.Graphics, c);
  PaintScene(direct.Graphics);

  TSurface restored;
  Prepare(restored.Graphics, c);
  GraphicsState state = 0;
  ASSERT_EQ(GdipSaveGraphics(restored.Graphics, &state), Ok);
  change(restored.Graphics);
  ASSERT_EQ(GdipRestoreGraphics(restored.Graphics, state), Ok);
  PaintScene(restored.Graphics);

  EXPECT_EQ(restored.Pixels(), direct.Pixels());
}

// The same, with the clip reset before the change: libgdiplus loses memory
// moving some combined clips to a new transform.
void ExpectRestoredStatePaintsAsSaved(const TClipCase& c, void (*change)(GpGraphics*)) {
  ExpectRestoredPaintsAsSaved(c, [change](GpGraphics* graphics) {
    ASSERT_EQ(GdipResetClip(graphics), Ok);
    change(graphics);
  });
}

TEST_P(GdiPlusGraphicsStateClip, ARestoredStatePaintsAsTheSavedOne) {
  ExpectRestoredStatePaintsAsSaved(GetParam(), Disturb);
}

// The same with the transform left as it was saved: only the clip changes
// (as around a clipped element), and the restore brings the clip back under
// the unchanged transform.
TEST_P(GdiPlusGraphicsStateClip, AClipChangedUnderTheSavedTransformComesBack) {
  ExpectRestoredStatePaintsAsSaved(GetParam(), [](GpGraphics*) {});
}

// Changes made after a save that leaves the clip alone (a restore then has
// nothing of the clip to set back) or moves it only to put it back; with
// every clip case, the restored picture is the saved one.
void SettingsOnly(GpGraphics* g) { SetAll(g, true); }
void TransformThereAndBack(GpGraphics* g) {
  ASSERT_EQ(GdipTranslateWorldTransform(g, 5, -2, MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g, -5, 2, MatrixOrderAppend), Ok);
}
void PageScaleThereAndBack(GpGraphics* g) {
  REAL scale = 0;
  ASSERT_EQ(GdipGetPageScale(g, &scale), Ok);
  ASSERT_EQ(GdipSetPageScale(g, scale * 2), Ok);
  ASSERT_EQ(GdipSetPageScale(g, scale), Ok);
}
void InnerStateClipped(GpGraphics* g) {
  GraphicsState inner = 0;
  ASSERT_EQ(GdipSaveGraphics(g, &inner), Ok);
  // Reset first: libgdiplus loses memory combining with some clips.
  ASSERT_EQ(GdipResetClip(g), Ok);
  ASSERT_EQ(GdipSetClipRect(g, 40, 0, 10, 10, CombineModeReplace), Ok);
  ASSERT_EQ(GdipRestoreGraphics(g, inner), Ok);
}
void InnerStateUnclipped(GpGraphics* g) {
  GraphicsState inner = 0;
  ASSERT_EQ(GdipSaveGraphics(g, &inner), Ok);
  SetAll(g, true);
  ASSERT_EQ(GdipRestoreGraphics(g, inner), Ok);
}
void ClipTranslated(GpGraphics* g) { ASSERT_EQ(GdipTranslateClip(g, 3, 1), Ok); }

struct TStateChange {
  const char* Name;
  void (*Change)(GpGraphics*);
};

void ExpectRestoredAfterEach(const TClipCase& c, const std::vector<TStateChange>& changes) {
  for (const auto& change : changes) {
    SCOPED_TRACE(change.Name);
    ExpectRestoredPaintsAsSaved(c, change.Change);
  }
}

TEST_P(GdiPlusGraphicsStateClip, ARestoreAfterChangesThatLeaveTheClipAloneKeepsIt) {
  ExpectRestoredAfterEach(GetParam(), {{"nothing", [](GpGraphics*) {}},
                                       {"settings only", SettingsOnly},
                                       {"an inner state clipped and restored", InnerStateClipped},
                                       {"an inner state restored without clip", InnerStateUnclipped}});
}

// Moving the transform, the page mapping or the clip itself counts as moving
// the clip, even when put back. Under a scale and a rectangle clip only:
// libgdiplus loses memory moving a clip under a turn or an ellipse.
TEST(GdiPlusGraphicsState, ARestoreAfterTheClipMovedAndCameBackGivesTheSavedClip) {
  const TClipCase scaledRect{"scaled_rect", {2.5f, 0, 0, 2.5f, 1.25f, 3}, [](GpGraphics* g) {
                               ASSERT_EQ(GdipSetClipRect(g, 3, 2, 17, 11, CombineModeReplace), Ok);
                             }};
  ExpectRestoredAfterEach(scaledRect, {{"transform moved and put back", TransformThereAndBack},
                                       {"page scale moved and put back", PageScaleThereAndBack},
                                       {"clip translated", ClipTranslated}});
}

// A clip set on one graphics while another holds a saved state: the other's
// restore gives its own clip back.
TEST(GdiPlusGraphicsState, AClipSetOnAnotherGraphicsLeavesASavedStateWhole) {
  auto clip = [](GpGraphics* g) { ASSERT_EQ(GdipSetClipRect(g, 3, 2, 17, 11, CombineModeReplace), Ok); };
  TSurface direct;
  clip(direct.Graphics);
  PaintScene(direct.Graphics);

  TSurface restored;
  TSurface other;
  clip(restored.Graphics);
  GraphicsState state = 0;
  ASSERT_EQ(GdipSaveGraphics(restored.Graphics, &state), Ok);
  ASSERT_EQ(GdipSetClipRect(other.Graphics, 40, 0, 10, 10, CombineModeReplace), Ok);
  ASSERT_EQ(GdipRestoreGraphics(restored.Graphics, state), Ok);
  PaintScene(restored.Graphics);
  EXPECT_EQ(restored.Pixels(), direct.Pixels());
}

void NoClip(GpGraphics*) {}
void RectClip(GpGraphics* g) { ASSERT_EQ(GdipSetClipRect(g, 3, 2, 17, 11, CombineModeReplace), Ok); }
void EllipseClip(GpGraphics* g) { ClipToEllipse(g, 2, 1, 25, 18, CombineModeReplace); }
void EmptyClip(GpGraphics* g) { ASSERT_EQ(GdipSetClipRect(g, 3, 2, 0, 0, CombineModeReplace), Ok); }
void CombinedRects(GpGraphics* g) {
  RectClip(g);
  ASSERT_EQ(GdipSetClipRect(g, 8, 5, 17, 11, CombineModeUnion), Ok);
}
void CombinedPaths(GpGraphics* g) {
  ASSERT_EQ(GdipResetClip(g), Ok);
  EllipseClip(g);
  ClipToEllipse(g, 6, 4, 25, 18, CombineModeIntersect);
}
// libgdiplus keeps a clip made right after a reset under a transform in
// world terms; a restore must place it as it was drawn.
void ClipAfterReset(GpGraphics* g) {
  ASSERT_EQ(GdipResetClip(g), Ok);
  RectClip(g);
}

INSTANTIATE_TEST_SUITE_P(TransformsAndClips, GdiPlusGraphicsStateClip,
                         testing::Values(TClipCase{"identity_none", {1, 0, 0, 1, 0, 0}, NoClip},
                                         TClipCase{"identity_rect", {1, 0, 0, 1, 0, 0}, RectClip},
                                         TClipCase{"scaled_rect", {2.5f, 0, 0, 2.5f, 1.25f, 3}, RectClip},
                                         TClipCase{"scaled_ellipse", {2.5f, 0, 0, 1.5f, 1.25f, 3}, EllipseClip},
                                         TClipCase{"turned_rect", {1.732f, 1, -1, 1.732f, 20, 2}, RectClip},
                                         TClipCase{"turned_ellipse", {1.732f, 1, -1, 1.732f, 20, 2}, EllipseClip},
                                         TClipCase{"turned_none", {1.732f, 1, -1, 1.732f, 20, 2}, NoClip},
                                         TClipCase{"scaled_empty", {2, 0, 0, 2, 0, 0}, EmptyClip},
                                         TClipCase{"scaled_rects", {2, 0, 0, 3, -1, 0}, CombinedRects},
                                         TClipCase{"scaled_paths", {2, 0, 0, 3, -1, 0}, CombinedPaths},
                                         TClipCase{"turned_paths", {1.732f, 1, -1, 1.732f, 20, 2}, CombinedPaths},
                                         TClipCase{
                                             "turned_after_reset", {1.732f, 1, -1, 1.732f, 20, 2}, ClipAfterReset}),
                         [](const testing::TestParamInfo<TClipCase>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// Nesting and tokens

// Three states saved one inside the other, each with its own smoothing mode
// and translation.
class GdiPlusGraphicsStateNesting : public testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      Mark(i);
      ASSERT_EQ(GdipSaveGraphics(FSurface.Graphics, &FStates[i]), Ok);
    }
    Mark(3);
  }

  void Mark(int level) {
    ASSERT_EQ(GdipSetSmoothingMode(FSurface.Graphics, level % 2 ? SmoothingModeAntiAlias : SmoothingModeNone), Ok);
    SetTransform(FSurface.Graphics, 1, 0, 0, 1, REAL(level), 0);
  }

  void ExpectLevel(int level) {
    EXPECT_EQ(Transform(FSurface.Graphics)[4], REAL(level));
    INT smoothing = 0;
    ASSERT_EQ(GdipGetSmoothingMode(FSurface.Graphics, &smoothing), Ok);
    EXPECT_EQ(smoothing, level % 2 ? SmoothingModeAntiAlias : SmoothingModeNone);
  }

  TSurface FSurface;
  GraphicsState FStates[3] = {};
};

TEST_F(GdiPlusGraphicsStateNesting, TokensAreDistinct) {
  EXPECT_NE(FStates[0], FStates[1]);
  EXPECT_NE(FStates[1], FStates[2]);
  EXPECT_NE(FStates[0], FStates[2]);
}

TEST_F(GdiPlusGraphicsStateNesting, RestoredInOrderEachComesBack) {
  for (int i = 2; i >= 0; --i) {
    ASSERT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[i]), Ok);
    ExpectLevel(i);
  }
}

TEST_F(GdiPlusGraphicsStateNesting, RestoringAnOuterStateDiscardsTheInnerOnes) {
  ASSERT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[1]), Ok);
  ExpectLevel(1);
  // The inner state went with it: restoring it answers Ok and changes nothing.
  Mark(3);
  EXPECT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[2]), Ok);
  ExpectLevel(3);
  // The same state again is gone too.
  EXPECT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[1]), Ok);
  ExpectLevel(3);
  ASSERT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[0]), Ok);
  ExpectLevel(0);
}

TEST_F(GdiPlusGraphicsStateNesting, TheOutermostFirstLeavesNothingToRestore) {
  ASSERT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[0]), Ok);
  ExpectLevel(0);
  Mark(3);
  for (GraphicsState state : FStates) EXPECT_EQ(GdipRestoreGraphics(FSurface.Graphics, state), Ok);
  ExpectLevel(3);
  // Saving goes on with new tokens.
  GraphicsState again = 0;
  ASSERT_EQ(GdipSaveGraphics(FSurface.Graphics, &again), Ok);
  for (GraphicsState state : FStates) EXPECT_NE(again, state);
  Mark(1);
  ASSERT_EQ(GdipRestoreGraphics(FSurface.Graphics, again), Ok);
  ExpectLevel(3);
}

TEST_F(GdiPlusGraphicsStateNesting, ATokenNeverHandedOutIsRefusedAndChangesNothing) {
  EXPECT_EQ(GdipRestoreGraphics(FSurface.Graphics, 0), InvalidParameter);
  EXPECT_EQ(GdipRestoreGraphics(FSurface.Graphics, FStates[2] + 1000), InvalidParameter);
  ExpectLevel(3);
  // A graphics that never saved knows no token at all.
  TSurface other;
  EXPECT_EQ(GdipRestoreGraphics(other.Graphics, FStates[0]), InvalidParameter);
  ExpectLevel(3);
}

TEST(GdiPlusGraphicsState, MissingArgumentsAreRefused) {
  TSurface s;
  GraphicsState state = 0;
  EXPECT_EQ(GdipSaveGraphics(nullptr, &state), InvalidParameter);
  EXPECT_EQ(GdipSaveGraphics(s.Graphics, nullptr), InvalidParameter);
  EXPECT_EQ(GdipRestoreGraphics(nullptr, 1), InvalidParameter);
  EXPECT_EQ(GdipDeleteGraphics(nullptr), InvalidParameter);
}

TEST(GdiPlusGraphicsState, AGraphicsHoldsAtMost512States) {
  TSurface s;
  ASSERT_EQ(GdipSetClipRect(s.Graphics, 1, 1, 5, 5, CombineModeReplace), Ok);
  std::vector<GraphicsState> states(512);
  for (GraphicsState& state : states) ASSERT_EQ(GdipSaveGraphics(s.Graphics, &state), Ok);
  GraphicsState beyond = 0;
  EXPECT_EQ(GdipSaveGraphics(s.Graphics, &beyond), OutOfMemory);
  ASSERT_EQ(GdipRestoreGraphics(s.Graphics, states[1]), Ok);
  ASSERT_EQ(GdipSaveGraphics(s.Graphics, &beyond), Ok);
  ASSERT_EQ(GdipRestoreGraphics(s.Graphics, states[0]), Ok);
  EXPECT_EQ(GdipRestoreGraphics(s.Graphics, beyond), Ok);  // discarded with the first
}

// ---------------------------------------------------------------------------
// Several graphics

TEST(GdiPlusGraphicsState, TwoGraphicsKeepTheirOwnStates) {
  TSurface a;
  TSurface b;
  SetTransform(a.Graphics, 1, 0, 0, 1, 1, 0);
  SetTransform(b.Graphics, 1, 0, 0, 1, 2, 0);
  GraphicsState sa = 0;
  GraphicsState sb = 0;
  ASSERT_EQ(GdipSaveGraphics(a.Graphics, &sa), Ok);
  ASSERT_EQ(GdipSaveGraphics(b.Graphics, &sb), Ok);
  SetTransform(a.Graphics, 1, 0, 0, 1, 10, 0);
  SetTransform(b.Graphics, 1, 0, 0, 1, 20, 0);
  GraphicsState sa2 = 0;
  ASSERT_EQ(GdipSaveGraphics(a.Graphics, &sa2), Ok);

  ASSERT_EQ(GdipRestoreGraphics(a.Graphics, sa), Ok);
  EXPECT_EQ(Transform(a.Graphics)[4], 1);
  EXPECT_EQ(Transform(b.Graphics)[4], 20);
  ASSERT_EQ(GdipRestoreGraphics(b.Graphics, sb), Ok);
  EXPECT_EQ(Transform(b.Graphics)[4], 2);
  EXPECT_EQ(Transform(a.Graphics)[4], 1);
}

// States left outstanding are freed with their graphics (the leak checker
// sees to that), and a graphics made afterwards, at whatever address, starts
// with none.
TEST(GdiPlusGraphicsState, DeletingAGraphicsDropsItsStates) {
  for (int round = 0; round < 8; ++round) {
    TSurface s;
    SetTransform(s.Graphics, 1, 0, 0, 1, 5, 0);
    EXPECT_EQ(GdipRestoreGraphics(s.Graphics, 1), InvalidParameter);
    EXPECT_EQ(Transform(s.Graphics)[4], 5);
    ClipToEllipse(s.Graphics, 0, 0, 20, 20, CombineModeReplace);
    GraphicsState state = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(GdipSaveGraphics(s.Graphics, &state), Ok);
    SetTransform(s.Graphics, 1, 0, 0, 1, 9, 0);
  }
}

TEST(GdiPlusGraphicsState, GraphicsOnSeveralThreadsSaveAndRestoreApart) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 20; ++round) {
        TSurface s;
        GraphicsState outer = 0;
        SetTransform(s.Graphics, 1, 0, 0, 1, REAL(t), 0);
        if (GdipSaveGraphics(s.Graphics, &outer) != Ok) ++failures[t];
        for (int i = 0; i < 10; ++i) {
          GraphicsState inner = 0;
          SetTransform(s.Graphics, 1, 0, 0, 1, REAL(100 + i), 0);
          if (GdipSaveGraphics(s.Graphics, &inner) != Ok) ++failures[t];
          if (GdipRestoreGraphics(s.Graphics, inner) != Ok) ++failures[t];
        }
        if (GdipRestoreGraphics(s.Graphics, outer) != Ok || Transform(s.Graphics)[4] != REAL(t)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// ---------------------------------------------------------------------------
// Recording

TEST(GdiPlusGraphicsState, TheRecorderSeesSavesAndRestoresAndCanFailThem) {
  TSurface s;
  TCallRecorder recorder;
  {
    TRecordingScope scope(recorder);
    GraphicsState state = 0;
    ASSERT_EQ(GdipSaveGraphics(s.Graphics, &state), Ok);
    ASSERT_EQ(GdipRestoreGraphics(s.Graphics, state), Ok);
    recorder.InjectFailure("GdipSaveGraphics", OutOfMemory);
    EXPECT_EQ(GdipSaveGraphics(s.Graphics, &state), OutOfMemory);
  }
  EXPECT_EQ(recorder.Names(),
            (std::vector<std::string>{"GdipSaveGraphics", "GdipRestoreGraphics", "GdipSaveGraphics"}));
  EXPECT_TRUE(recorder.Calls().back().Injected);
}

}  // namespace
