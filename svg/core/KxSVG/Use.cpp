// The use road: the target lookup, the expansion of the target in the use
// element's place (lent parent, cycle guard), its mapping, drawing, hit
// testing, bounds, shape and clip contribution, the reference listener, and
// loading and saving. Shared by both builds.
#include <algorithm>
#include <cmath>

#include "platform/rtl/System.Math.h"
#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Streams.Internal.h"
#include "svg/core/KxSVG/Use.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;
using System::TRectF;

namespace {

// An svg or symbol target: mapped through its viewBox into a viewport.
TSVGCustomViewBox* AsViewport(TSVGGraphicElement* Target) {
  if (dynamic_cast<TSVGDocument*>(Target) || dynamic_cast<TSVGSymbol*>(Target))
    return static_cast<TSVGCustomViewBox*>(Target);
  return nullptr;
}

// A symbol read without a viewBox (its size mirrors the viewBox it was
// given): its content stays in the use element's user space, unscaled.
bool IsUnmappedSymbol(TSVGGraphicElement* Target) {
  return dynamic_cast<TSVGSymbol*>(Target) && Target->TSVGGraphicElement::GetBoundsRect().IsEmpty();
}

bool NeedsVisibility(TSVGPointerEvents Kind) {
  using PE = TSVGPointerEvents;
  return Kind == PE::peVisiblePainted || Kind == PE::peVisibleFill || Kind == PE::peVisibleStroke ||
         Kind == PE::peVisible;
}

// The expansions made on this thread inside the outermost one under way.
// Use elements whose targets hold use elements expand them in turn, and
// the counts multiply: ten levels of ten uses each would draw a shape ten
// billion times. Past kMostNestedExpansions, an outermost expansion expands
// nothing more, so one use costs at most that many, whatever it names; and
// past kMostNestedExpansionsPerPass, nor does any other in the same draw of
// a document or hit test (TSVGUsePass), so that many use elements naming
// one such target do not add up either.
struct TExpansionCount {
  int Active = 0;        // expansions under way
  int Nested = 0;        // made inside the outermost one under way
  int Passes = 0;        // passes under way
  int NestedInPass = 0;  // made inside outermost expansions of the outermost pass under way
};
constexpr int kMostNestedExpansions = 10000;
constexpr int kMostNestedExpansionsPerPass = 100000;

[[gnu::noinline]] TExpansionCount& ThreadExpansions() {
  thread_local TExpansionCount count;
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// The expansion

// One expansion of the target by a use element, for the life of the object:
// the use element is marked expanding, and with Lend the target takes the
// use element as its parent. Both are undone on every exit. Nothing is
// expanded (Target() is null) when the use element is expanding already,
// when it has no target, when SVGMaxUseNesting expansions are under way,
// when the outermost expansion or the pass under
// way has made as many as it may (TExpansionCount), or (with Lend) when
// the target is an ancestor of the use element or the use element itself,
// which would make it contain itself.
class TSVGUse::TExpansion {
public:
  TExpansion(const TSVGUse* Use, bool Lend) : FUse(Use) {
    if (Use->FExpanding) return;
    TExpansionCount& count = ThreadExpansions();
    if (count.Active >= SVGMaxUseNesting) return;
    if (count.Active == 0) {
      count.Nested = 0;
    } else {
      if (count.Nested >= kMostNestedExpansions) return;
      if (count.Passes > 0 && count.NestedInPass >= kMostNestedExpansionsPerPass) return;
      ++count.Nested;
      ++count.NestedInPass;
    }
    TSVGGraphicElement* target = Use->GetTarget();
    // A use element that names itself shows nothing.
    if (!target || target == Use) return;
    if (Lend) {
      for (TSVGElement* e = Use->GetParent(); e; e = e->GetParent())
        if (e == target) return;
    }
    System::TRestoreScope expanding(Use->FExpanding, true);
    if (Lend) {
      TSVGElement* parent = target->GetParent();
      target->SetParent(const_cast<TSVGUse*>(Use));
      FLent = true;
      FParent = parent;
    }
    expanding.Release();
    FTarget = target;
    ++count.Active;
  }
  ~TExpansion() {
    if (!FTarget) return;
    --ThreadExpansions().Active;
    if (FLent) FTarget->SetParent(FParent);
    FUse->FExpanding = false;
  }
  TExpansion(const TExpansion&) = delete;
  TExpansion& operator=(const TExpansion&) = delete;

  TSVGGraphicElement* Target() const { return FTarget; }

private:
  const TSVGUse* FUse;
  TSVGGraphicElement* FTarget = nullptr;
  TSVGElement* FParent = nullptr;
  bool FLent = false;
};

TSVGUsePass::TSVGUsePass() {
  TExpansionCount& count = ThreadExpansions();
  if (count.Passes++ == 0) count.NestedInPass = 0;
}

TSVGUsePass::~TSVGUsePass() { --ThreadExpansions().Passes; }

TSVGGraphicElement* TSVGUse::GetTarget() const {
  TSVGDocument* owner = GetOwner();
  TSVGGraphicElement* target = nullptr;
  if (FReference.empty() || !owner || !owner->GetAllItems()->TryGetGraphicElement(FReference, target)) return nullptr;
  return target;
}

TRectF TSVGUse::TargetRect(TSVGGraphicElement* Target) {
  const float x = GetX(), y = GetY();
  const TRectF tb = Target->GetBoundsRect();
  if (!AsViewport(Target) || (IsUnmappedSymbol(Target) && (GetWidth() <= 0 || GetHeight() <= 0)))
    return {tb.Left + x, tb.Top + y, tb.Right + x, tb.Bottom + y};
  // A symbol's own x and y mirror its viewBox; an svg keeps its position.
  const bool symbol = dynamic_cast<TSVGSymbol*>(Target) != nullptr;
  const float left = symbol ? x : x + tb.Left, top = symbol ? y : y + tb.Top;
  // A symbol with a viewBox takes 100 % of the use element's viewport for
  // a side the use element does not give.
  const auto side = [&](float Given, float Own, bool Width) {
    if (Given > 0) return Given;
    if (!symbol) return Own;
    float viewport = 0;
    return SVGViewportSide(this, Width, viewport) && viewport > 0 ? viewport : Own;
  };
  const float w = side(GetWidth(), tb.Width(), true);
  const float h = side(GetHeight(), tb.Height(), false);
  return {left, top, left + w, top + h};
}

TMatrix TSVGUse::TargetMatrix(TSVGGraphicElement* Target, const TMatrix& aMatrix) {
  if (TSVGCustomViewBox* view = AsViewport(Target); view && !IsUnmappedSymbol(Target)) {
    // The size a use element gives an svg without a viewBox resizes its
    // viewport only: the content keeps its scale.
    const TRectF rect = TargetRect(Target);
    if (!view->GetViewBox()->GetSpecified() && dynamic_cast<TSVGDocument*>(Target))
      return TMatrix::CreateTranslation(rect.Left, rect.Top) * aMatrix;
    return view->GetViewMatrix(TMatrix::Identity(), rect) * aMatrix;
  }
  return TMatrix::CreateTranslation(GetX(), GetY()) * aMatrix;
}

// ---------------------------------------------------------------------------
// Drawing and hit testing

bool TSVGUse::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  TExpansion expansion(this, true);
  TSVGGraphicElement* target = expansion.Target();
  if (!target) return false;
  TSVGCustomViewBox* view = AsViewport(target);
  if (!view) {
    target->Draw(TargetMatrix(target, aMatrix), Canvas, aRect);
    return true;
  }
  // A viewport target draws as its own Draw would, into the use element's
  // rectangle.
  if (!target->ShouldDraw()) return true;
  TSVGCanvasStateScope state(Canvas);
  // A symbol without viewBox clips only to a size the use element gives.
  const bool sized = !IsUnmappedSymbol(target) || (GetWidth() > 0 && GetHeight() > 0);
  if (sized && !view->IsOverflow() && GetOptions().Contains(TSVGOption::soApplyClipping))
    SVGClipToRect(Canvas, TargetRect(target), aMatrix);
  target->InternalDraw(TargetMatrix(target, aMatrix), Canvas, aRect);
  state.Restore();
  return true;
}

TSVGGraphicElement* TSVGUse::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TPointF& Pt,
                                                    const TRectF& aRect, TSVGFindOptions Options) {
  TExpansion expansion(this, true);
  TSVGGraphicElement* target = expansion.Target();
  if (!target) return nullptr;
  TSVGGraphicElement* found = nullptr;
  if (!AsViewport(target)) {
    found = target->ElementAtPos(TargetMatrix(target, aMatrix), Canvas, Pt, aRect, Options);
  } else {
    // The viewport's own exclusions, then its content through the mapping.
    const TSVGPointerEvents kind = target->GetPointerEvents();
    if (kind == TSVGPointerEvents::peNone) return nullptr;
    if (NeedsVisibility(kind) && !target->ShouldDraw() && !Options.Contains(TSVGFindOption::foFindHiddenElements))
      return nullptr;
    if (!Options.Contains(TSVGFindOption::foFindDisabled) && !target->IsEnabled()) return nullptr;
    found = target->InternalElementAtPos(TargetMatrix(target, aMatrix), Canvas, Pt, aRect, Options);
  }
  return found ? DoOnElementFound(this) : nullptr;
}

TSVGControl* TSVGUse::GenerateControls(TSVGControl* Parent, const TMatrix& aMatrix, const TRectF&,
                                       const TSVGControlElementEvent& Callback) {
  TSVGControl* control = CreateControl(Parent);
  if (!control) return nullptr;
  AssignTo(SVGControlPersistent(control));
  if (Callback) Callback(this, control);
  // The bounds with the target's, taken before the target is lent.
  TRectF r = GetBoundsRect();
  TExpansion expansion(this, true);
  TSVGGraphicElement* target = expansion.Target();
  if (!target) return control;
  const TPointF p1 = r.TopLeft() * aMatrix, p2 = r.BottomRight() * aMatrix;
  const int32_t w = int32_t(System::Round(std::max(std::abs(p2.X - p1.X), 1.0f)));
  const int32_t h = int32_t(System::Round(std::max(std::abs(p2.Y - p1.Y), 1.0f)));
  TMatrix m = GetMatrix() * aMatrix;
  TSVGCustomViewBox* view = AsViewport(target);
  if (view && !IsUnmappedSymbol(target)) {
    // The target's viewBox maps into the device rectangle of the use
    // element's viewport, where the control stands.
    const int32_t left = KxGraphics::CanvasRound(p1.X), top = KxGraphics::CanvasRound(p1.Y);
    SVGSetControlBounds(control, System::TRect(left, top, left + w, top + h));
    const TRectF box = TargetRect(target);
    const TPointF b1 = box.TopLeft() * m, b2 = box.BottomRight() * m;
    r = TRectF(std::min(b1.X, b2.X), std::min(b1.Y, b2.Y), std::max(b1.X, b2.X), std::max(b1.Y, b2.Y));
    m = view->GetViewMatrix(m, r);
  } else {
    SVGSetControlBounds(control, System::TRect(0, 0, w, h));
    m = TMatrix::CreateTranslation(GetX(), GetY()) * m;
  }
  target->GenerateControls(control, m, r, Callback);
  return control;
}

void TSVGUse::BuildClipRegion(TSVGClipRegion* aRegion, const TMatrix& aMatrix, const TRectF& aRect) {
  if (!IsEnabled()) return;
  TExpansion expansion(this, true);
  TSVGGraphicElement* target = expansion.Target();
  // A hidden target (display none included) adds nothing, as it draws
  // nothing; one that inherits its visibility takes this element's. Only
  // shapes and text are clipping geometry: a group or a symbol adds nothing.
  if (!target || !target->GetVisible()) return;
  const TSVGElementType type = target->GetSVGType();
  if (type != TSVGElementType::etText && !SVGShapeElements.Contains(type)) return;
  target->BuildClipRegion(aRegion, TMatrix::CreateTranslation(GetX(), GetY()) * GetMatrix() * aMatrix, aRect);
}

// ---------------------------------------------------------------------------
// Bounds, shape and the tree

TRectF TSVGUse::GetBoundsRect() {
  TExpansion expansion(this, false);
  TSVGGraphicElement* target = expansion.Target();
  return target ? TargetRect(target) : inherited::GetBoundsRect();
}

TRectF TSVGUse::GetBoundsRect(const TMatrix& aMatrix) {
  const TRectF r = inherited::GetBoundsRect(aMatrix);
  if (r.Width() != 0 && r.Height() != 0) return r;
  TExpansion expansion(this, true);
  TSVGGraphicElement* target = expansion.Target();
  if (!target || AsViewport(target)) return r;
  return target->GetBoundsRect(TMatrix::CreateTranslation(GetX(), GetY()) * GetMatrix() * aMatrix);
}

TSVGPath* TSVGUse::GetShape() {
  TExpansion expansion(this, false);
  TSVGGraphicElement* target = expansion.Target();
  return target ? target->GetShape() : inherited::GetShape();
}

bool TSVGUse::HasChild(const TSVGElement* aElement) const {
  if (inherited::HasChild(aElement)) return true;
  TExpansion expansion(this, false);
  TSVGGraphicElement* target = expansion.Target();
  return target && (aElement == target || target->HasChild(aElement));
}

bool TSVGUse::HasDescendant(const TSVGElement* aElement) const {
  if (inherited::HasDescendant(aElement)) return true;
  TExpansion expansion(this, false);
  TSVGGraphicElement* target = expansion.Target();
  return target && target->HasDescendant(aElement);
}

bool TSVGUse::DoShouldDraw() {
  if (!HasFeatures() || !HasExtensions() || !HasLanguages()) return false;
  TSVGGraphicElement* target = GetTarget();
  if (!target) return true;
  return target->IsInherited(TSVGStyleProperty::ipVisibility) ? GetVisible() : target->GetVisible();
}

// ---------------------------------------------------------------------------
// The reference

void TSVGUse::SetReference(const String& Value) {
  if (Value == FReference) return;
  // A use element listens to its target alone.
  StopListeningToAll();
  FReference = Value;
  if (TSVGGraphicElement* target = GetTarget(); target && target != this) target->ChangeNotification(this);
  Change(this);
}

void TSVGUse::NotifyListener(TSVGElement* Sender) {
  inherited::NotifyListener(Sender);
  if (Sender && Sender->GetElementState().Contains(TSVGElementStateFlag::esDestroying)) FReference.clear();
}

void TSVGUse::DeclarePublished(System::TPublished<TSVGUse>& p) {
  p.Property(u"Reference", &TSVGUse::GetReference, &TSVGUse::SetReference).Stored([](TSVGUse* e) {
    return !e->FReference.empty();
  });
  SVGPublishGeometry(p, {u"X", u"Y", u"Width", u"Height"}, {u"Xu", u"Yu", u"WidthU", u"HeightU"});
}

void TSVGUse::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGUse*>(Source)) SetReference(source->FReference);
  inherited::AssignProperties(Source);
}

void TSVGUse::Clear() {
  SetReference(String());
  inherited::Clear();
}

void TSVGUse::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FReference = ParseElementReference(System::Trim(ParseAttrString(Node, u"href", String(), u"xlink")));
}

void TSVGUse::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  SVGSaveGeometry(this, Node);
  if (!FReference.empty()) SaveAttrString(Node, u"xlink:href", ElementReferenceToString(FReference), false, false);
}

}  // namespace KX_SVG_NAMESPACE
