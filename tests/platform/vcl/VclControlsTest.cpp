/*
 * Checks how controls keep their bounds, parents, owners, window records, messages, painting and
 * mouse targets, and how an image control copies and draws its picture. TBlock and TWindow are
 * probe controls: each exposes as public fields the colours, hit answers and counters a test sets
 * or reads. NewPanel makes a parentless top-level panel, and NewChild places a control inside it.
 * Painting goes through PaintControl, and each test checks a few pixels by their coordinates.
 * Tests free the top-level panel last, which also frees the controls it still holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/vcl/Vcl.Controls.h"
#include "platform/vcl/Vcl.ExtCtrls.h"
#include "tests/support/ControlPaint.h"

namespace {

using namespace Vcl;
using KxTest::PaintControl;
using KxTest::PixelNear;
using System::Free;
using System::New;
using System::TPoint;
using System::TRect;

constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t Green = 0xFF00FF00;

// A graphic control that fills a rectangle of its own in a colour, runs a
// hook while it paints, and answers CM_HITTEST as told.
class TBlock : public TGraphicControl {
  // Paint records whether the canvas was bound, fills Area (or the whole client rectangle if Area
  // is empty) unless Fill is clNone, then runs the hook; CMHitTest stores the point and answers
  // Hit.
  KX_CLASS_REF(TBlock, TGraphicControl, System::TComponentClassRef)
public:
  explicit TBlock(System::TComponent* AOwner) : TGraphicControl(AOwner) {}
  TColor Fill = clBlue;
  TRect Area{0, 0, 0, 0};  // empty: the whole control
  std::function<void(TBlock*)> OnPaintHook;
  bool Hit = true;
  TPoint LastHitPoint{-999, -999};
  bool CanvasBoundWhilePainting = false;
  int Resizes = 0;

protected:
  // The hook runs after the fill, so code that frees controls during painting still leaves this
  // control's own pixels drawn.
  void Paint() override {
    CanvasBoundWhilePainting = GetCanvas()->IsPainting();
    if (Fill != clNone) {
      GetCanvas()->GetBrush()->SetColor(Fill);
      GetCanvas()->FillRect(Area.IsEmpty() ? GetClientRect() : Area);
    }
    if (OnPaintHook) OnPaintHook(this);
  }
  void CMHitTest(TCMHitTest& Message) override {
    LastHitPoint = TPoint(Message.XPos, Message.YPos);
    Message.Result = Hit ? 1 : 0;
  }
  // Counts before calling the base, so Resizes shows how many times the base class chose to call
  // Resize.
  void Resize() override {
    ++Resizes;
    TGraphicControl::Resize();
  }
};

// A windowed control that answers WM_NCHITTEST as told and erases nothing.
class TWindow : public TCustomControl {
  // Accepting controls lets tests nest blocks and windows inside it. When Transparent is set, it
  // answers HTTRANSPARENT to hit tests and reports erasing as done, so whatever lies beneath stays
  // visible.
  KX_CLASS_REF(TWindow, TCustomControl, System::TComponentClassRef)
public:
  explicit TWindow(System::TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(GetControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
  }
  bool Transparent = false;
  std::function<void()> OnPaintHook;

protected:
  void WMNCHitTest(Winapi::TWMNCHitTest& Message) override {
    if (Transparent)
      Message.Result = Winapi::HTTRANSPARENT;
    else
      TCustomControl::WMNCHitTest(Message);
  }
  void WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) override {
    if (Transparent)
      Message.Result = 1;
    else
      TCustomControl::WMEraseBkgnd(Message);
  }
  void Paint() override {
    if (OnPaintHook) OnPaintHook();
  }
};

TPanel* NewPanel(TColor Color, int W, int H) {
  TPanel* panel = New<TPanel>(nullptr);
  panel->SetColor(Color);
  panel->SetBounds(0, 0, W, H);
  return panel;
}

// Owns the child through Parent unless another owner is given. Bounds are set before parenting, so
// the child arrives at its final place.
template <class T>
T* NewChild(TWinControl* Parent, int L, int T_, int W, int H, System::TComponent* Owner = nullptr) {
  T* child = New<T>(Owner ? Owner : Parent);
  child->SetBounds(L, T_, W, H);
  child->SetParent(Parent);
  return child;
}

// SetBounds(5,6,20,10) gives the bounds (5,6,25,16) and counts one invalidation. SetLeft(7)
// invalidates again but is no resize, and repeating the same bounds adds nothing, hence
// invalidated + 2. A negative width is clamped to 0; changing 20 to 0 is the second resize.
TEST(VclControl, BoundsResizeAndInvalidation) {
  TBlock* block = New<TBlock>(nullptr);
  EXPECT_EQ(block->GetBoundsRect(), TRect(0, 0, 0, 0));
  const int invalidated = block->GetInvalidateCount();
  block->SetBounds(5, 6, 20, 10);
  EXPECT_EQ(block->Resizes, 1);
  EXPECT_EQ(block->GetBoundsRect(), TRect(5, 6, 25, 16));
  EXPECT_EQ(block->GetClientRect(), TRect(0, 0, 20, 10));
  EXPECT_TRUE(block->GetInvalidated());
  EXPECT_EQ(block->GetInvalidateCount(), invalidated + 1);
  block->SetLeft(7);  // a move is no resize
  EXPECT_EQ(block->Resizes, 1);
  block->SetBounds(7, 6, 20, 10);  // nothing changes
  EXPECT_EQ(block->GetInvalidateCount(), invalidated + 2);
  block->SetWidth(-4);
  EXPECT_EQ(block->GetWidth(), 0);
  EXPECT_EQ(block->Resizes, 2);
  Free(block);
}

// Graphic controls are listed first and windowed ones after them, each group in the order it was
// added. That is why g1 and g2 take indices 0 and 1 even though w1 was added first.
TEST(VclControl, ControlsListGraphicControlsBelowWindowsInZOrder) {
  TPanel* panel = NewPanel(clRed, 50, 50);
  TWindow* w1 = NewChild<TWindow>(panel, 0, 0, 10, 10);
  TBlock* g1 = NewChild<TBlock>(panel, 0, 0, 10, 10);
  TWindow* w2 = NewChild<TWindow>(panel, 0, 0, 10, 10);
  TBlock* g2 = NewChild<TBlock>(panel, 0, 0, 10, 10);
  ASSERT_EQ(panel->GetControlCount(), 4);
  EXPECT_EQ(panel->GetControl(0), g1);
  EXPECT_EQ(panel->GetControl(1), g2);
  EXPECT_EQ(panel->GetControl(2), w1);
  EXPECT_EQ(panel->GetControl(3), w2);
  EXPECT_THROW(panel->GetControl(4), System::EListError);
  EXPECT_TRUE(panel->ContainsControl(g2));

  g1->SetParent(w1);
  EXPECT_EQ(panel->GetControlCount(), 3);
  EXPECT_EQ(g1->GetParent(), w1);
  EXPECT_EQ(g1->GetClientOrigin(), TPoint(0, 0));
  // With w1 at (4,5) and g1 at left 2 inside it, client point (1,1) maps to (4+2+1, 5+0+1) =
  // (7,6). The panel sits at the origin and adds nothing.
  w1->SetBounds(4, 5, 10, 10);
  g1->SetLeft(2);
  EXPECT_EQ(g1->ClientToScreen(TPoint(1, 1)), TPoint(7, 6));
  EXPECT_EQ(g1->ScreenToClient(TPoint(7, 6)), TPoint(1, 1));
  EXPECT_EQ(g1->GetTopLevel(), panel);

  // A control can't be its own parent, and the panel can't move inside its own descendant inner;
  // both throw.
  EXPECT_THROW(w1->SetParent(w1), System::EInvalidOperation);
  TWindow* inner = NewChild<TWindow>(w1, 0, 0, 5, 5);
  EXPECT_THROW(panel->SetParent(inner), System::EInvalidOperation);
  Free(panel);
}

// Freeing a control removes it from its parent's list and from its owner's list, so c leaves both
// (3 to 2). Freeing the parent frees a and b even though owner owns them; each then leaves owner,
// whose count falls to 0.
TEST(VclControl, ParentFreesChildrenItDoesNotOwnAndChildrenLeaveOnFree) {
  TPanel* owner = New<TPanel>(nullptr);  // owns, but is not the parent
  TPanel* parent = NewPanel(clRed, 50, 50);
  TBlock* a = NewChild<TBlock>(parent, 0, 0, 5, 5, owner);
  TWindow* b = NewChild<TWindow>(parent, 0, 0, 5, 5, owner);
  TBlock* c = NewChild<TBlock>(parent, 0, 0, 5, 5, owner);
  Free(c);  // leaves both its parent and its owner
  EXPECT_EQ(parent->GetControlCount(), 2);
  EXPECT_EQ(owner->GetComponentCount(), 2);
  Free(parent);  // frees a and b, which leave their owner
  EXPECT_EQ(owner->GetComponentCount(), 0);
  Free(owner);
  (void)a;
  (void)b;
}

// Runs both orders of freeing. The window's handle is allocated first, so window records are torn
// down too. The third control has owner as its owner but the owned window as its parent, so either
// free reaches it along two paths.
TEST(VclControl, OwnerFreedBeforeAndAfterTheParentOfItsControls) {
  for (bool ownerFirst : {true, false}) {
    SCOPED_TRACE(ownerFirst ? "owner first" : "parent first");
    TPanel* owner = New<TPanel>(nullptr);
    TPanel* parent = NewPanel(clRed, 50, 50);
    NewChild<TBlock>(parent, 0, 0, 5, 5, owner);
    TWindow* window = NewChild<TWindow>(parent, 0, 0, 5, 5, owner);
    NewChild<TBlock>(window, 0, 0, 5, 5, owner);  // owned by owner, parented by an owned window
    window->GetHandle();
    if (ownerFirst) {
      Free(owner);
      EXPECT_EQ(parent->GetControlCount(), 0);
      Free(parent);
    } else {
      Free(parent);
      EXPECT_EQ(owner->GetComponentCount(), 0);
      Free(owner);
    }
  }
}

// Asking for the child's handle creates the panel's window first, and the child's window record
// points to the panel's window as its parent.
TEST(VclControl, WindowsAreRecordsWithStyleWords) {
  TPanel* panel = NewPanel(clRed, 50, 50);
  TWindow* child = NewChild<TWindow>(panel, 0, 0, 10, 10);
  EXPECT_FALSE(panel->HandleAllocated());
  Winapi::HWND handle = child->GetHandle();  // the parent's window comes first
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(Winapi::GetParent(handle), panel->GetHandle());
  const Winapi::LONG_PTR style = Winapi::GetWindowLongPtr(panel->GetHandle(), Winapi::GWL_STYLE);
  EXPECT_TRUE(style & Winapi::WS_CLIPCHILDREN);  // a panel accepts controls
  EXPECT_TRUE(Winapi::GetWindowLongPtr(handle, Winapi::GWL_STYLE) & Winapi::WS_CHILD);
  // SetWindowLongPtr returns the previous word, which is 0 here. An index the record doesn't know
  // reads as 0.
  EXPECT_EQ(Winapi::SetWindowLongPtr(handle, Winapi::GWL_EXSTYLE, Winapi::WS_EX_TRANSPARENT), 0);
  EXPECT_EQ(Winapi::GetWindowLongPtr(handle, Winapi::GWL_EXSTYLE), Winapi::WS_EX_TRANSPARENT);
  EXPECT_EQ(Winapi::GetWindowLongPtr(handle, 12345), 0);

  // Once the child's window is destroyed, the old handle is no longer a window and its style reads
  // 0.
  child->SetParent(nullptr);  // leaving the parent destroys the window
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_FALSE(Winapi::IsWindow(handle));
  EXPECT_EQ(Winapi::GetWindowLongPtr(handle, Winapi::GWL_STYLE), 0);
  Winapi::HWND panelHandle = panel->GetHandle();
  Free(panel);  // frees the child it still owns
  EXPECT_FALSE(Winapi::IsWindow(panelHandle));
}

// PointToLParam packs both coordinates into one value. The unpacked x of -3 shows that each half
// is read back as signed. A message with no handler returns 0.
TEST(VclControl, MessagesReachTheirHandlers) {
  TPanel* panel = NewPanel(clRed, 50, 50);
  TBlock* block = NewChild<TBlock>(panel, 0, 0, 10, 10);
  EXPECT_EQ(block->Perform(CM_HITTEST, 0, Winapi::PointToLParam(TPoint(-3, 7))), 1);
  EXPECT_EQ(block->LastHitPoint, TPoint(-3, 7));  // signed halves survive
  EXPECT_EQ(panel->Perform(Winapi::WM_NCHITTEST, 0, 0), Winapi::HTCLIENT);
  EXPECT_EQ(panel->Perform(CM_HITTEST, 0, 0), Winapi::HTCLIENT);
  EXPECT_EQ(panel->Perform(0x7777, 1, 2), 0);

  EXPECT_TRUE(panel->GetRedrawEnabled());
  // Each WM_SETREDRAW flips the redraw flag and is counted by direction, so one off and one on
  // give 1 and 1.
  panel->Perform(Winapi::WM_SETREDRAW, 0, 0);
  EXPECT_FALSE(panel->GetRedrawEnabled());
  panel->Perform(Winapi::WM_SETREDRAW, 1, 0);
  EXPECT_TRUE(panel->GetRedrawEnabled());
  EXPECT_EQ(panel->GetRedrawOffCount(), 1);
  EXPECT_EQ(panel->GetRedrawOnCount(), 1);
  Free(panel);
}

// Panel 40x30 in red, block at (10,5) sized 10x10: (10,5) and (19,14) are its first and last
// pixels, and (20,14) falls just past its right edge, where red shows. The hollow block and the
// hidden block leave red; the hidden one is never painted.
TEST(VclControlPaint, ChildrenPaintOverTheirParentAtTheirPlace) {
  TPanel* panel = NewPanel(clRed, 40, 30);
  TBlock* block = NewChild<TBlock>(panel, 10, 5, 10, 10);
  TBlock* hollow = NewChild<TBlock>(panel, 25, 5, 10, 10);
  hollow->Fill = clNone;  // paints nothing: the panel shows through
  TBlock* hidden = NewChild<TBlock>(panel, 0, 0, 5, 5);
  hidden->SetVisible(false);
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 5, 5, Red));
  EXPECT_TRUE(PixelNear(pixels.get(), 10, 5, Blue));
  EXPECT_TRUE(PixelNear(pixels.get(), 19, 14, Blue));
  EXPECT_TRUE(PixelNear(pixels.get(), 20, 14, Red));
  EXPECT_TRUE(PixelNear(pixels.get(), 30, 10, Red));
  EXPECT_TRUE(PixelNear(pixels.get(), 2, 2, Red));
  // The canvas is bound only during Paint. A finished paint clears the invalidated flag, and
  // painting once counts once.
  EXPECT_TRUE(block->CanvasBoundWhilePainting);
  EXPECT_FALSE(block->GetCanvas()->IsPainting());
  EXPECT_EQ(block->GetPaintCount(), 1);
  EXPECT_FALSE(block->GetInvalidated());
  EXPECT_EQ(hidden->GetPaintCount(), 0);
  Free(panel);
}

TEST(VclControlPaint, AControlPaintsAlikeIntoItsOwnSurfaceAndIntoALargerTarget) {
  // Its own surface (its size, at the origin) is painted on directly; a
  // larger target at an offset gets the same pixels in the control's area,
  // and nothing outside it changes.
  TPanel* panel = NewPanel(clRed, 20, 10);
  // Block at (5,2) sized 6x4 covers x 5..10 and y 2..5, so (6,3) is blue and (1,1) is red.
  TBlock* block = NewChild<TBlock>(panel, 5, 2, 6, 4);
  block->Fill = clBlue;
  auto own = PaintControl(panel);
  auto large = System::NewOwned<TBitmap>(40, 30);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) large->ScanLine(y)[x] = White;
  // At offset (7,9), the panel's 20x10 area covers x 7..26 and y 9..18 of the target. Each pixel
  // there must equal the pixel at (x-7, y-9) of the panel's own surface, and every pixel outside
  // must stay white.
  panel->PaintTo(large.get(), 7, 9);
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 7 && x < 27 && y >= 9 && y < 19;
      ASSERT_EQ(large->Pixels(x, y), inside ? own->Pixels(x - 7, y - 9) : White) << x << ", " << y;
    }
  EXPECT_TRUE(PixelNear(own.get(), 6, 3, Blue));
  EXPECT_TRUE(PixelNear(own.get(), 1, 1, Red));
  Free(panel);
}

// glass spans 10..29 on both axes and paints nothing, so (12,12) shows the panel's red. Its child
// at (5,5) lands at (15,15)..(19,19), and the test reads clLime there as Green.
TEST(VclControlPaint, TransparentPixelsShowWhatLiesBeneathThroughNestedWindows) {
  TPanel* panel = NewPanel(clRed, 40, 40);
  TWindow* glass = NewChild<TWindow>(panel, 10, 10, 20, 20);
  glass->Transparent = true;  // erases nothing, paints nothing
  TBlock* inside = NewChild<TBlock>(glass, 5, 5, 5, 5);
  inside->Fill = clLime;
  TWindow* solid = NewChild<TWindow>(panel, 0, 30, 10, 10);
  solid->SetColor(clBlue);
  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 12, 12, Red));
  EXPECT_TRUE(PixelNear(pixels.get(), 16, 16, Green));  // at (10 + 5, 10 + 5)
  EXPECT_TRUE(PixelNear(pixels.get(), 5, 35, Blue));
  Free(panel);
}

// The painter frees a control from inside its own Paint. The lambda captures c and the control
// pointers by reference, so it acts on this pass's controls. parent is transparent, so any cell
// that is never painted shows root's red.
TEST(VclControlPaint, ControlsFreedWhileTheirParentPaints) {
  enum Case { FreeLaterSibling, FreeEarlierSibling, FreeItself, FreeParent };
  for (Case c : {FreeLaterSibling, FreeEarlierSibling, FreeItself, FreeParent}) {
    SCOPED_TRACE(int(c));
    TPanel* root = NewPanel(clRed, 40, 20);
    TWindow* parent = NewChild<TWindow>(root, 0, 0, 40, 20);
    parent->Transparent = true;
    TBlock* first = NewChild<TBlock>(parent, 0, 0, 10, 10);
    TBlock* painter = NewChild<TBlock>(parent, 10, 0, 10, 10);
    TBlock* last = NewChild<TBlock>(parent, 20, 0, 10, 10);
    last->Fill = clLime;
    painter->OnPaintHook = [&](TBlock* self) {
      switch (c) {
        case FreeLaterSibling:
          Free(last);
          break;
        case FreeEarlierSibling:
          Free(first);
          break;
        case FreeItself:
          Free(self);
          break;
        case FreeParent:
          Free(parent);
          break;
      }
    };
    auto pixels = PaintControl(root);
    EXPECT_TRUE(PixelNear(pixels.get(), 15, 5, Blue));  // the painter's own pixels stay
    // Freeing last, or parent (which holds last), before its turn means last is never painted.
    // Freeing first, or the painter itself, still lets last paint green at (25,5).
    if (c == FreeLaterSibling || c == FreeParent)
      EXPECT_TRUE(PixelNear(pixels.get(), 25, 5, Red));  // never painted
    else
      EXPECT_TRUE(PixelNear(pixels.get(), 25, 5, Green));
    Free(root);
  }
}

TEST(VclControlPaint, RepaintPaintsIntoTheTopLevelSurface) {
  TPanel* panel = NewPanel(clRed, 20, 20);
  TBlock* block = NewChild<TBlock>(panel, 0, 0, 5, 5);
  // A top level with no surface gives Repaint nowhere to draw, so only the repaint count moves.
  block->Repaint();  // no surface: counted only
  EXPECT_EQ(block->GetRepaintCount(), 1);
  EXPECT_EQ(block->GetPaintCount(), 0);
  auto surface = System::NewOwned<TBitmap>(20, 20);
  panel->SetSurface(surface.get());
  // With a surface set, Repaint paints the block into it at the block's place. The test expects
  // blue in the block's 5x5 area and red at (10,10).
  block->Repaint();
  EXPECT_EQ(block->GetPaintCount(), 1);
  EXPECT_TRUE(PixelNear(surface.get(), 2, 2, Blue));
  EXPECT_TRUE(PixelNear(surface.get(), 10, 10, Red));
  Free(panel);
}

// The panel and each child share one recorder, which logs the receiving control and the point in
// that control's own coordinates. SendMouseDown returns the control that took the point.
TEST(VclControlMouse, PointsGoToTheTopmostControlThatTakesThem) {
  TPanel* panel = NewPanel(clRed, 100, 100);
  TBlock* below = NewChild<TBlock>(panel, 0, 0, 50, 50);
  TBlock* above = NewChild<TBlock>(panel, 20, 20, 50, 50);
  TWindow* window = NewChild<TWindow>(panel, 40, 40, 40, 40);
  std::vector<std::pair<TControl*, TPoint>> downs;
  auto record = [&](System::TObject* sender, TMouseButton, TShiftState, int x, int y) {
    downs.push_back({static_cast<TControl*>(sender), TPoint(x, y)});
  };
  for (TControl* c : std::initializer_list<TControl*>{panel, below, above, window}) c->SetOnMouseDown(record);

  struct Row {
    TPoint p;
    bool aboveHits, windowTransparent;
    TControl* expected;
    TPoint local;
  };
  // The window at (40,40) gets (45,45) as (5,5). When it is transparent, the point falls to above
  // at (20,20), which sees (25,25). A point outside every child goes to the panel unchanged.
  const Row rows[] = {
      {{10, 10}, true, false, below, {10, 10}},   // only below is there
      {{30, 30}, true, false, above, {10, 10}},   // above is on top
      {{30, 30}, false, false, below, {30, 30}},  // above lets the point through
      {{45, 45}, true, false, window, {5, 5}},    // windows lie above graphic controls
      {{45, 45}, true, true, above, {25, 25}},    // a transparent window passes it on
      {{90, 90}, true, false, panel, {90, 90}},   // nothing but the panel
  };
  for (const Row& row : rows) {
    above->Hit = row.aboveHits;
    window->Transparent = row.windowTransparent;
    downs.clear();
    EXPECT_EQ(SendMouseDown(panel, TMouseButton::mbLeft, {}, row.p), row.expected);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].first, row.expected);
    EXPECT_EQ(downs[0].second, row.local);
  }
  // A disabled control is skipped, so the move at (30,30) reaches below. A point outside the
  // panel, such as x = 200, reaches no control.
  above->SetEnabled(false);
  EXPECT_EQ(SendMouseMove(panel, {}, TPoint(30, 30)), below);
  EXPECT_EQ(SendMouseUp(panel, TMouseButton::mbLeft, {}, TPoint(200, 30)), nullptr);
  Free(panel);
}

// SetGraphic stores a copy, so its pointer differs from source, and it invalidates the image. The
// 4x4 picture is drawn at the top-left corner, and beyond it the panel's red shows.
TEST(VclImage, PictureIsCopiedAndPainted) {
  auto source = System::NewOwned<TBitmap>(4, 4);
  source->GetCanvas()->GetBrush()->SetColor(clBlue);
  source->GetCanvas()->FillRect(TRect(0, 0, 4, 4));
  TPanel* panel = NewPanel(clRed, 20, 20);
  TImage* image = NewChild<TImage>(panel, 0, 0, 20, 20);
  const int invalidated = image->GetInvalidateCount();
  image->GetPicture()->SetGraphic(source.get());
  EXPECT_NE(image->GetPicture()->GetGraphic(), source.get());
  EXPECT_EQ(image->GetPicture()->GetWidth(), 4);
  EXPECT_GT(image->GetInvalidateCount(), invalidated);

  auto pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 1, 1, Blue));
  EXPECT_TRUE(PixelNear(pixels.get(), 10, 10, Red));
  // Centred in 20x20, the picture starts at (20-4)/2 = 8 and covers 8..11, so (9,9) is blue and
  // (1,1) is red. Stretching then fills the whole control, so (16,4) is blue.
  image->SetCenter(true);
  pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 9, 9, Blue));
  EXPECT_TRUE(PixelNear(pixels.get(), 1, 1, Red));
  image->SetStretch(true);
  pixels = PaintControl(panel);
  EXPECT_TRUE(PixelNear(pixels.get(), 16, 4, Blue));

  // Assigning null drops the graphic, but GetBitmap still returns an object.
  image->GetPicture()->Assign(nullptr);
  EXPECT_EQ(image->GetPicture()->GetGraphic(), nullptr);
  EXPECT_NE(image->GetPicture()->GetBitmap(), nullptr);
  Free(panel);
}

}  // namespace
