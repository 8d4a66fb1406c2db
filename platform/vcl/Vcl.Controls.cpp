/*
 * Builds the control tree, its message dispatch, its software paint cycle and its mouse hit
 * testing. PaintTo gives each control a bitmap of its own size, seeded from the target. The
 * virtual PaintSurface paints into it: a windowed control erases, paints itself, then walks its
 * children through a cursor that InsertControl and RemoveControl shift, so the walk keeps its
 * place when handlers change the tree. Guards on a control's list are cleared by its destructor,
 * so every paint step checks Destroyed() before touching the control again. Mouse routing uses
 * FindIn: windowed children are asked through WM_NCHITTEST, then graphic children through
 * CM_HITTEST.
 */
#include "platform/vcl/Vcl.Controls.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"

namespace Vcl {

using namespace GdiPlus;
using System::TPoint;
using System::TRect;
using Winapi::HDC;
using Winapi::LRESULT;
using Winapi::TMessage;

namespace {

// Copies the W x H pixels at (X, Y) of From to (0, 0) of To, or back, as far
// as both bitmaps reach.
void CopyPixels(TBitmap* Big, int32_t X, int32_t Y, TBitmap* Small, bool ToSmall) {
  const int32_t w = Small->GetWidth(), h = Small->GetHeight();
  // Clips the column range to both bitmaps: with Big 100 wide, X = 90 and Small 20 wide, x0 = 0
  // and x1 = min(20, 10) = 10, so 10 pixels per row move; with X = -5 the first 5 columns of Small
  // are skipped.
  const int32_t x0 = std::max(0, -X), x1 = std::min(w, Big->GetWidth() - X);
  const int32_t y0 = std::max(0, -Y), y1 = std::min(h, Big->GetHeight() - Y);
  // Nothing overlaps, for instance a control lying wholly outside its parent's bitmap.
  if (x0 >= x1 || y0 >= y1) return;
  for (int32_t y = y0; y < y1; ++y) {
    // Each pixel is one uint32_t, so a row segment is (x1 - x0) * 4 bytes and the pointers step by
    // whole pixels.
    uint32_t* big = Big->ScanLine(Y + y) + X + x0;
    uint32_t* small = Small->ScanLine(y) + x0;
    if (ToSmall)
      std::memcpy(small, big, size_t(x1 - x0) * 4);
    else
      std::memcpy(big, small, size_t(x1 - x0) * 4);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() {
  // Drops the handle before FreeScratch deletes the scratch context it may still name.
  SetHandle(nullptr);
  FreeScratch();
}

void TControlCanvas::BeginPaint(HDC DC) {
  FPainting = true;
  SetHandle(DC);
}

void TControlCanvas::EndPaint() {
  FPainting = false;
  SetHandle(nullptr);
}

void TControlCanvas::CreateHandle() {
  // The scratch bitmap and context are made once and reused by each later CreateHandle until the
  // canvas is freed.
  if (!FScratchGraphics) {
    GpBitmap* bitmap = nullptr;
    if (GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &bitmap) != Ok) return;
    GpGraphics* graphics = nullptr;
    // On failure the bitmap is disposed so nothing leaks, and the canvas is left without a handle.
    if (GdipGetImageGraphicsContext(bitmap, &graphics) != Ok) {
      GdipDisposeImage(bitmap);
      return;
    }
    FScratchBitmap = bitmap;
    FScratchGraphics = graphics;
  }
  SetHandle(FScratchGraphics);
}

void TControlCanvas::FreeScratch() {
  // The context is deleted before the bitmap it draws on; exchange nulls each field so a second
  // call does nothing.
  if (FScratchGraphics) GdipDeleteGraphics(std::exchange(FScratchGraphics, nullptr));
  if (FScratchBitmap) GdipDisposeImage(std::exchange(FScratchBitmap, nullptr));
}

// ---------------------------------------------------------------------------
// TControlGuard

TControlGuard::TControlGuard(TControl* AControl) : FControl(AControl), FNext(AControl->FGuards) {
  // Pushes the guard onto the head of the control's list; the destructor unlinks it from wherever
  // it sits, so guards need not end in reverse order.
  AControl->FGuards = this;
}

TControlGuard::~TControlGuard() {
  // A null control means ~TControl already cleared this guard and dropped the whole list, so there
  // is nothing to unlink.
  if (!FControl) return;
  for (TControlGuard** p = &FControl->FGuards; *p; p = &(*p)->FNext)
    if (*p == this) {
      *p = FNext;
      break;
    }
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(System::TComponent* AOwner) : System::TComponent(AOwner) {
  FControlStyle = {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents, TControlStyleItem::csSetCaption,
                   TControlStyleItem::csDoubleClicks};
}

TControl::~TControl() {
  // Detaches the whole list first, then nulls each guard's control so Destroyed() reports true to
  // every cycle still holding one.
  for (TControlGuard* g = std::exchange(FGuards, nullptr); g;) {
    TControlGuard* next = g->FNext;
    g->FControl = nullptr;
    g = next;
  }
  if (FParent) FParent->RemoveControl(this);
}

void TControl::DeclarePublished(System::TPublished<TControl>& p) {
  p.Property(u"Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent) {
    if (AParent == this) throw System::EInvalidOperation(u"A control cannot be its own parent");
    // Only a windowed control can have descendants, so the cycle check is needed only for one;
    // ContainsControl walks up from AParent looking for this control.
    auto* self = dynamic_cast<TWinControl*>(this);
    if (self && self->ContainsControl(AParent))
      throw System::EInvalidOperation(u"A control cannot be the parent of its parent");
  }
  // Leaves the old parent first so cursors and invalidation of both parents are updated.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Negative sizes are clamped before the comparison, so SetBounds(0, 0, -5, 20) on a 0 x 20
  // control changes nothing.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // A move alone invalidates but does not call Resize.
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  if (sized) Resize();
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Invalidate();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Invalidate();
}

void TControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::Invalidate() {
  FInvalidated = true;
  ++FInvalidateCount;
}

void TControl::MarkPainted() {
  FInvalidated = false;
  ++FPaintCount;
}

void TControl::Repaint() {
  ++FRepaintCount;
  TControl* top = GetTopLevel();
  auto* window = dynamic_cast<TWinControl*>(top);
  // Paints the whole tree from the top-level control at (0, 0); when the surface has the top-level
  // control's size, PaintTo paints on it directly.
  if (window && window->FSurface) top->PaintTo(window->FSurface, 0, 0);
}

TControl* TControl::GetTopLevel() {
  TControl* c = this;
  while (c->FParent) c = c->FParent;
  return c;
}

LRESULT TControl::Perform(Winapi::UINT Msg, Winapi::WPARAM WParam, Winapi::LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& Message) { Dispatch(Message); }

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case Winapi::WM_ERASEBKGND: {
      Winapi::TWMEraseBkgnd m;
      // The device context travels in WParam, as WM_ERASEBKGND carries it.
      m.DC = reinterpret_cast<HDC>(Message.WParam);
      WMEraseBkgnd(m);
      Message.Result = m.Result;
      return;
    }
    case Winapi::WM_NCHITTEST: {
      // The point is unpacked from LParam and narrowed into the record's 16-bit fields; the
      // handler's Result is copied back to the caller.
      const TPoint p = Winapi::LParamToPoint(Message.LParam);
      Winapi::TWMNCHitTest m;
      m.XPos = int16_t(p.X);
      m.YPos = int16_t(p.Y);
      WMNCHitTest(m);
      Message.Result = m.Result;
      return;
    }
    case CM_HITTEST: {
      const TPoint p = Winapi::LParamToPoint(Message.LParam);
      TCMHitTest m;
      m.XPos = int16_t(p.X);
      m.YPos = int16_t(p.Y);
      CMHitTest(m);
      Message.Result = m.Result;
      return;
    }
    case CM_COLORCHANGED:
      CMColorChanged(Message);
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

void TControl::WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) { Message.Result = 0; }

void TControl::WMNCHitTest(Winapi::TWMNCHitTest& Message) { Message.Result = Winapi::HTCLIENT; }

void TControl::CMHitTest(TCMHitTest& Message) { Message.Result = Winapi::HTCLIENT; }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

TPoint TControl::GetClientOrigin() const {
  TPoint origin;
  // Sums Left and Top up to and including the top-level control: a parent at (10, 20) holding a
  // child at (5, 5) gives the child an origin of (15, 25).
  for (const TControl* c = this; c; c = c->FParent) origin = origin + TPoint(c->FLeft, c->FTop);
  return origin;
}

TPoint TControl::ClientToScreen(const TPoint& P) const { return P + GetClientOrigin(); }

TPoint TControl::ScreenToClient(const TPoint& P) const { return P - GetClientOrigin(); }

void TControl::Resize() {
  if (FOnResize) FOnResize(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::PaintSurface(TBitmap*) { MarkPainted(); }

void TControl::PaintTo(TBitmap* Target, int32_t X, int32_t Y) {
  // Controls with zero width or height are skipped before any bitmap is allocated.
  if (!Target || !FVisible || FWidth <= 0 || FHeight <= 0) return;
  // The control may be freed while it paints: nothing below touches it after
  // PaintSurface. A target that is the control's own surface (its size, at
  // the origin) is painted on directly; any other gets the control's area
  // copied out and back.
  if (X == 0 && Y == 0 && Target->GetWidth() == FWidth && Target->GetHeight() == FHeight) {
    PaintSurface(Target);
    return;
  }
  // Example: a 50 x 30 control painted at (10, 10) into a 200 x 100 target gets a 50 x 30 bitmap
  // here, filled from target pixels (10..59, 10..39), painted, then copied back over the same
  // area.
  auto surface = System::NewOwned<TBitmap>(FWidth, FHeight);
  CopyPixels(Target, X, Y, surface.get(), true);
  PaintSurface(surface.get());
  CopyPixels(Target, X, Y, surface.get(), false);
}

// ---------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(System::TComponent* AOwner)
    : TControl(AOwner), FCanvas(System::New<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() { System::Free(FCanvas); }

void TGraphicControl::PaintSurface(TBitmap* Surface) {
  // The dirty mark is cleared before Paint, so an Invalidate made during Paint stays set.
  MarkPainted();
  const HDC dc = Surface->GetCanvas()->GetHandle();
  // Paint may free the control and its canvas with it; the guard keeps EndPaint from touching a
  // freed canvas, on the normal path and when Paint throws.
  TControlGuard guard(this);
  FCanvas->BeginPaint(dc);
  try {
    Paint();
  } catch (...) {
    if (!guard.Destroyed()) FCanvas->EndPaint();
    throw;
  }
  if (!guard.Destroyed()) FCanvas->EndPaint();
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(System::TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Leaves the parent while still a windowed control.
  if (GetParent()) GetParent()->RemoveControl(this);
  // Children go from last to first, so each index stays valid; each is removed before being freed
  // so its own destructor finds no parent to call back into.
  while (GetControlCount() > 0) {
    TControl* child = GetControl(GetControlCount() - 1);
    RemoveControl(child);
    System::Free(child);
  }
  // The window goes only after every child and its window are gone.
  DestroyHandle();
}

TControl* TWinControl::GetControl(int Index) const {
  const int graphic = int(FControls.size());
  if (Index < 0 || Index >= GetControlCount())
    throw System::EListError(System::Format(System::SListIndexError, {Index}));
  // Example: with 2 graphic and 3 windowed children, index 3 maps to FWinControls[1].
  return Index < graphic ? FControls[std::size_t(Index)] : FWinControls[std::size_t(Index - graphic)];
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->GetParent())
    if (c == this) return true;
  return false;
}

void TWinControl::ShiftCursors(int Index, int Delta) {
  for (TCursor* c = FCursors; c; c = c->Link)
    if (c->Next > Index) c->Next += Delta;
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  int index;
  if (auto* window = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(window);
    // A windowed child goes to the end of the combined order; a graphic one to the end of the
    // graphic group, just before the windows.
    index = GetControlCount() - 1;
  } else {
    FControls.push_back(AControl);
    index = int(FControls.size()) - 1;
  }
  // Example: graphic children [A, B], window W and a walk with Next = 2; inserting graphic C at
  // index 2 moves Next to 3, so W is still painted next and C waits for the next paint.
  ShiftCursors(index - 1, 1);
  AControl->FParent = this;
  AControl->Invalidate();
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // Found by address in both lists: a control that leaves from its own
  // destructor no longer has its full dynamic type.
  int index = -1;
  auto wit = std::find_if(FWinControls.begin(), FWinControls.end(),
                          [AControl](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  if (wit != FWinControls.end()) {
    TWinControl* window = *wit;
    // The index is taken in the combined order, graphic controls first, so cursors shift by the
    // same numbering GetControl uses.
    index = int(FControls.size() + (wit - FWinControls.begin()));
    FWinControls.erase(wit);
    // A windowed child that leaves loses its window, and the windows of its children with it.
    window->DestroyHandle();
  } else {
    auto it = std::find(FControls.begin(), FControls.end(), AControl);
    if (it != FControls.end()) {
      index = int(it - FControls.begin());
      FControls.erase(it);
    }
  }
  // Example: with Next = 3, removing index 1 moves Next to 2, so the control that was at 3 is
  // still painted next; removing index 3 itself leaves Next alone and the following control slides
  // into place.
  if (index >= 0) ShiftCursors(index, -1);
  AControl->FParent = nullptr;
  Invalidate();
}

Winapi::HWND TWinControl::GetHandle() {
  // The window is created lazily on first request.
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Style = Winapi::WS_CLIPSIBLINGS;
  if (GetParent()) Params.Style |= Winapi::WS_CHILD;
  if (GetControlStyle().Contains(TControlStyleItem::csAcceptsControls)) Params.Style |= Winapi::WS_CLIPCHILDREN;
  if (GetVisible()) Params.Style |= Winapi::WS_VISIBLE;
  Params.X = GetLeft();
  Params.Y = GetTop();
  Params.Width = GetWidth();
  Params.Height = GetHeight();
  // Asking for the parent's handle creates the parent's window first.
  Params.WndParent = GetParent() ? GetParent()->GetHandle() : nullptr;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  TCreateParams params;
  CreateParams(params);
  FHandle = Winapi::CreateWindowRecord(params.Style, params.ExStyle, params.WndParent);
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children first, then this window; exchange nulls FHandle before the window is destroyed.
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  Winapi::DestroyWindow(std::exchange(FHandle, nullptr));
}

void TWinControl::Dispatch(TMessage& Message) {
  if (Message.Msg == Winapi::WM_SETREDRAW)
    WMSetRedraw(Message);
  else
    TControl::Dispatch(Message);
}

void TWinControl::WMEraseBkgnd(Winapi::TWMEraseBkgnd& Message) {
  // With clNone or no context nothing is filled, yet Result is still 1.
  if (GetColor() != clNone && Message.DC) {
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(ColorToARGB(GetColor()), &brush) == Ok) {
      const TRect r = GetClientRect();
      // Fills the client rectangle through the GDI+ graphics behind the context; the brush is
      // deleted after the fill.
      GdipFillRectangle(Winapi::GraphicsOfDC(Message.DC), brush, float(r.Left), float(r.Top), float(r.Width()),
                        float(r.Height()));
      GdipDeleteBrush(brush);
    }
  }
  Message.Result = 1;
}

void TWinControl::WMSetRedraw(TMessage& Message) {
  // Any nonzero WParam switches redrawing on; each switch is counted in its own direction.
  FRedrawEnabled = Message.WParam != 0;
  if (FRedrawEnabled)
    ++FRedrawOnCount;
  else
    ++FRedrawOffCount;
  Message.Result = 0;
}

void TWinControl::PaintSurface(TBitmap* Surface) {
  MarkPainted();
  const HDC dc = Surface->GetCanvas()->GetHandle();
  TControlGuard guard(this);
  // Erase and PaintWindow run handlers that may free this control, so each step checks the guard
  // before going on.
  Perform(Winapi::WM_ERASEBKGND, reinterpret_cast<Winapi::WPARAM>(dc), 0);
  if (guard.Destroyed()) return;
  PaintWindow(Surface, dc);
  if (guard.Destroyed()) return;
  PaintChildren(Surface);
}

void TWinControl::PaintWindow(TBitmap*, HDC) {}

void TWinControl::PaintChildren(TBitmap* Surface) {
  // The cursor follows insertions and removals made while children paint,
  // and the guard tells when a child's handler freed this control.
  TCursor cursor{0, FCursors};
  // Cursors form a stack on the control, so a nested walk over the same control, for instance from
  // a Repaint inside a child's paint, gets its own cursor.
  FCursors = &cursor;
  TControlGuard guard(this);
  auto unlink = [&] {
    // If this control was freed, FCursors belonged to it and must not be touched.
    if (guard.Destroyed()) return;
    for (TCursor** p = &FCursors; *p; p = &(*p)->Link)
      if (*p == &cursor) {
        *p = cursor.Link;
        break;
      }
  };
  try {
    while (!guard.Destroyed() && cursor.Next < GetControlCount()) {
      // Next is advanced before the child paints, so changes made during its paint treat that
      // child as already passed.
      TControl* child = GetControl(cursor.Next++);
      child->PaintTo(Surface, child->GetLeft(), child->GetTop());
    }
  } catch (...) {
    unlink();
    throw;
  }
  unlink();
}

// ---------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(System::TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(System::New<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { System::Free(FCanvas); }

void TCustomControl::PaintWindow(TBitmap*, HDC DC) {
  // Same guard pattern as TGraphicControl::PaintSurface: EndPaint runs only while the control
  // still exists, on both the normal and the exception path.
  TControlGuard guard(this);
  FCanvas->BeginPaint(DC);
  try {
    Paint();
  } catch (...) {
    if (!guard.Destroyed()) FCanvas->EndPaint();
    throw;
  }
  if (!guard.Destroyed()) FCanvas->EndPaint();
}

// ---------------------------------------------------------------------------
// Mouse input

namespace {

TControl* FindIn(TControl* Control, const TPoint& P, TPoint& Local) {
  if (auto* window = dynamic_cast<TWinControl*>(Control)) {
    const int count = window->GetControlCount();
    // Windows from the top down; HTTRANSPARENT passes the point on.
    for (int i = count - 1; i >= 0; --i) {
      // Windowed children sit at the end of Controls, so the walk from the top stops at the first
      // graphic control.
      auto* child = dynamic_cast<TWinControl*>(window->GetControl(i));
      if (!child) break;
      if (!child->GetVisible() || !child->GetEnabled()) continue;
      // P is in this window's client coordinates; subtracting the child's Left and Top gives the
      // child's coordinates.
      const TPoint p = P - child->GetBoundsRect().TopLeft();
      if (!child->GetClientRect().Contains(p)) continue;
      const TPoint screen = child->ClientToScreen(p);
      // WM_NCHITTEST receives a screen point, as the system sends it; a transparent child lets the
      // search try the windows beneath.
      if (child->Perform(Winapi::WM_NCHITTEST, 0, Winapi::PointToLParam(screen)) == Winapi::HTTRANSPARENT) continue;
      // The first window that takes the point owns the search: its own children are tried, and the
      // graphic controls of this window are not.
      return FindIn(child, p, Local);
    }
    // Then the graphic controls of this window, from the top down.
    for (int i = count - 1; i >= 0; --i) {
      TControl* child = window->GetControl(i);
      if (dynamic_cast<TWinControl*>(child)) continue;
      // Graphic controls are tested against their bounds in this window's coordinates, then asked
      // through CM_HITTEST with a local point; a result of 0 passes to the control beneath.
      if (!child->GetVisible() || !child->GetEnabled() || !child->GetBoundsRect().Contains(P)) continue;
      const TPoint p = P - child->GetBoundsRect().TopLeft();
      if (child->Perform(CM_HITTEST, 0, Winapi::PointToLParam(p)) != 0) {
        Local = p;
        return child;
      }
    }
  }
  // No child took the point, so the control itself is the target, with P unchanged as its local
  // point.
  Local = P;
  return Control;
}

}  // namespace

TControl* FindControlAtPoint(TControl* Root, const TPoint& P, TPoint& Local) {
  // Only Visible is checked for Root; Enabled is checked only on the children FindIn tries.
  if (!Root || !Root->GetVisible() || !Root->GetClientRect().Contains(P)) return nullptr;
  return FindIn(Root, P, Local);
}

TControl* SendMouseDown(TControl* Root, TMouseButton Button, TShiftState Shift, const TPoint& P) {
  TPoint local;
  TControl* target = FindControlAtPoint(Root, P, local);
  // The handler may free the target; the pointer is returned only for comparison.
  if (target) target->MouseDown(Button, Shift, local.X, local.Y);
  return target;
}

TControl* SendMouseMove(TControl* Root, TShiftState Shift, const TPoint& P) {
  TPoint local;
  TControl* target = FindControlAtPoint(Root, P, local);
  if (target) target->MouseMove(Shift, local.X, local.Y);
  return target;
}

TControl* SendMouseUp(TControl* Root, TMouseButton Button, TShiftState Shift, const TPoint& P) {
  TPoint local;
  TControl* target = FindControlAtPoint(Root, P, local);
  if (target) target->MouseUp(Button, Shift, local.X, local.Y);
  return target;
}

}  // namespace Vcl
