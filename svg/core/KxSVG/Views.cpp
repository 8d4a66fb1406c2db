// The view road: bounds under a matrix, fitting a rectangle into another,
// view matrices of elements, viewports and documents, and the mapping of a
// viewBox with its preserveAspectRatio into a target rectangle.
#include <algorithm>
#include <cmath>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Numbers.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TRectF;

namespace {

// Matrices that agree within the tolerance of the graphics helpers.
bool MatrixEquals(const TMatrix& a, const TMatrix& b) {
  // A NaN in either matrix fails the test written as not-less-or-equal, so such matrices never
  // count as equal; the check is element by element over all nine entries.
  constexpr float eps = 0.00001f;
  const float av[] = {a.m11, a.m12, a.m13, a.m21, a.m22, a.m23, a.m31, a.m32, a.m33};
  const float bv[] = {b.m11, b.m12, b.m13, b.m21, b.m22, b.m23, b.m31, b.m32, b.m33};
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(av[i] - bv[i]) <= eps)) return false;
  return true;
}

// translate(-Origin) x scale x translate(Target).
TMatrix ViewMatrix(float OriginX, float OriginY, float ScaleX, float ScaleY, float TranslateX, float TranslateY) {
  // Points multiply on the left, as in the bounds code below, so the origin shift happens first,
  // then the scale, then the move. Example: origin (10,10), scale 2, target (5,5) sends (10,10) to
  // (0,0), then (0,0), then (5,5).
  return TMatrix::CreateTranslation(-OriginX, -OriginY) * TMatrix::CreateScaling(ScaleX, ScaleY) *
         TMatrix::CreateTranslation(TranslateX, TranslateY);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGElement

TRectF TSVGElement::GetBoundsRect() { return {}; }

void TSVGElement::SetBoundsRect(const TRectF&) {}

// Maps all four corners and keeps their extremes, so rotation or mirroring still yields an
// axis-aligned box. Example: bounds 0,0,10,20 under a scale of -1 in x give corners at x 0 and
// -10, so the result is -10,0,0,20.
TRectF TSVGElement::GetBoundsRect(const TMatrix& aMatrix) {
  const TRectF b = GetBoundsRect();
  // The identity case returns the bounds untouched, with no round-off from multiplying.
  if (MatrixEquals(aMatrix, TMatrix::Identity())) return b;
  const System::TPointF corners[] = {
      System::TPointF{b.Left, b.Top} * aMatrix, System::TPointF{b.Right, b.Top} * aMatrix,
      System::TPointF{b.Right, b.Bottom} * aMatrix, System::TPointF{b.Left, b.Bottom} * aMatrix};
  TRectF r{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
  for (const System::TPointF& p : corners) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

TMatrix TSVGElement::FitToRect(const TRectF& aRect, const TRectF& SourceRect) {
  // A source with no width or height would divide by zero; identity leaves the element where it
  // is.
  if (SourceRect.Width() == 0 || SourceRect.Height() == 0) return TMatrix::Identity();
  // Example: source 10,10,30,20 (20 by 10) into target 0,0,100,100 scales by 5 and 10, and source
  // corner (10,10) lands on (0,0).
  return ViewMatrix(SourceRect.Left, SourceRect.Top, aRect.Width() / SourceRect.Width(),
                    aRect.Height() / SourceRect.Height(), aRect.Left, aRect.Top);
}

TMatrix TSVGElement::FitToRect(const TRectF& aRect) { return FitToRect(aRect, GetBoundsRect(TMatrix::Identity())); }

TMatrix TSVGElement::GetViewMatrix(const TRectF& aRect) { return GetViewMatrix(TMatrix::Identity(), aRect); }

// At this level the old transformation is ignored: the element's own untransformed bounds are
// fitted into aRect.
TMatrix TSVGElement::GetViewMatrix(const TMatrix&, const TRectF& aRect) { return FitToRect(aRect); }

TMatrix TSVGElement::GetViewMatrix(const System::TRect& aRect) { return GetViewMatrix(TRectF(aRect)); }

TMatrix TSVGElement::GetViewMatrix(const TMatrix& OldTransformation, const System::TRect& aRect) {
  return GetViewMatrix(OldTransformation, TRectF(aRect));
}

// Starts at this element and climbs through parents; viewport elements whose viewBox is
// unspecified are passed over, and nullptr means none up the chain has one.
TSVGCustomViewBox* TSVGElement::GetNearestViewBox() {
  // The class reference answers as dynamic_cast would, without its walk.
  for (TSVGElement* e = this; e; e = e->GetParent())
    if (e->Is<TSVGCustomViewBox>())
      if (auto* view = static_cast<TSVGCustomViewBox*>(e); view->GetViewBox()->GetSpecified()) return view;
  return nullptr;
}

TRectF TSVGElement::GetNearestViewport(const TRectF& aRect) {
  if (TSVGCustomViewBox* view = GetNearestViewBox()) return view->DrawnViewBoxRect();
  return aRect;
}

// Scales the point by the ratio of viewBox side to aRect side, then shifts it by the viewBox's
// left and top. Example: aRect 200 wide, viewBox 0 0 100 50, Pt.X 50 gives 25. Without a specified
// viewBox the point comes back unchanged.
System::TPointF TSVGElement::ScreenToLocal(const System::TPointF& Pt, const TRectF& aRect) {
  TSVGCustomViewBox* view = GetNearestViewBox();
  if (!view) return Pt;
  TSVGViewBox* box = view->GetViewBox();
  return {Pt.X / aRect.Width() * box->GetWidth()->GetValue() + box->GetLeft(),
          Pt.Y / aRect.Height() * box->GetHeight()->GetValue() + box->GetTop()};
}

// ---------------------------------------------------------------------------
// TSVGCustomViewBox

TSVGCustomViewBox::TSVGCustomViewBox(TSVGDocument* AOwner) : TSVGCustomGroup(AOwner) {
  // The viewBox is owned through a smart pointer; its changes and unit factor requests are routed
  // back to this element.
  FViewBox.reset(System::New<TSVGViewBox>());
  FViewBox->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  FViewBox->SetOnUnitFactors(
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
  // A viewport clips its content unless told otherwise.
  SetOwnOverflow(false);
}

// The aspect ratio is held by raw pointer and freed here; the viewBox goes with its smart pointer.
TSVGCustomViewBox::~TSVGCustomViewBox() { System::Free(FAspectRatio); }

// The aspect ratio is built before the inherited AfterConstruction runs, so it already exists
// during that step.
void TSVGCustomViewBox::AfterConstruction() {
  FAspectRatio = CreateAspectRatio();
  FAspectRatio->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  inherited::AfterConstruction();
}

TSVGPreserveAspectRatio* TSVGCustomViewBox::CreateAspectRatio() {
  return System::New<TSVGPreserveAspectRatio>(TSVGAlign::saXMidYMid, false, false);
}

void TSVGCustomViewBox::SetViewBox(TSVGViewBox* Value) {
  FViewBox->SetSpecified(true);
  FViewBox->Assign(Value);
}

// The silent scope stores the rectangle without passing through the change path set in the
// constructor; GetBoundsRect relies on this, since it writes the viewBox from inside a getter.
void TSVGCustomViewBox::SetViewBoxSilently(const TRectF& Value) {
  System::TSilentScope silent(FViewBox.get());
  FViewBox->SetRect(Value);
}

// Symbols call this after loading and after stream reading, so their x, y, width and height mirror
// the viewBox.
void TSVGCustomViewBox::CopyViewBoxToGeometry() {
  const TRectF box = FViewBox->GetRect();
  SetX(box.Left);
  SetY(box.Top);
  SetWidth(box.Width());
  SetHeight(box.Height());
}

// The viewBox and aspect ratio are copied only from another viewport element; the inherited
// properties are copied from any source.
void TSVGCustomViewBox::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGCustomViewBox*>(Source)) {
    FViewBox->Assign(source->FViewBox.get());
    FAspectRatio->Assign(source->FAspectRatio);
  }
  inherited::AssignProperties(Source);
}

// All resets run inside one update scope, and overflow returns to the clipping default set in the
// constructor.
void TSVGCustomViewBox::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FAspectRatio->Clear();
  FViewBox->Clear();
  SetOwnOverflow(false);
  FEmptyViewport = false;
  update.End();
}

bool TSVGCustomViewBox::IsStored(TSVGStyleProperty aStyleProperty, const System::String& aValue) {
  // Hidden overflow is this element's default, so only other values are stored.
  if (aStyleProperty == TSVGStyleProperty::ipOverflow) return aValue != u"hidden";
  return inherited::IsStored(aStyleProperty, aValue);
}

void TSVGCustomViewBox::DefineProperties(System::TFiler* Filer) {
  Filer->DefineProperty(
      u"ViewBoxSpecified", [this](System::TReader* Reader) { ReadViewBoxSpecified(Reader); },
      [this](System::TWriter* Writer) { WriteViewBoxSpecified(Writer); }, true);
  inherited::DefineProperties(Filer);
}

// Reads the graphic element's bounds directly, not this class's override, which itself calls here.
// An outermost document keeps only its size: 10,20,110,70 becomes 0,0,100,50.
TRectF TSVGCustomViewBox::OwnViewport() {
  const TRectF own = TSVGGraphicElement::GetBoundsRect();
  if (GetSVGType() != TSVGElementType::etDoc || GetOwner()) return own;
  return {0, 0, own.Width(), own.Height()};
}

// Only an outermost document without a viewBox can be relative; a viewBox or an owner makes its
// size fixed.
bool TSVGCustomViewBox::HasRelativeSize() {
  if (GetSVGType() != TSVGElementType::etDoc || GetOwner() || FViewBox->GetSpecified()) return false;
  return GetWidthU()->GetIsPercent() || GetHeightU()->GetIsPercent();
}

bool TSVGCustomViewBox::RelativeViewportSide(bool Width, float& Size) {
  const float target = Width ? FTargetWidth : FTargetHeight;
  // The target comes from NoteDrawnTarget; before any positive target is noted, or when the size
  // is not relative, Size is left untouched. The negated test also rejects NaN.
  if (!(target > 0) || !HasRelativeSize()) return false;
  TSVGLength* side = Width ? GetWidthU() : GetHeightU();
  // A percentage holds its fraction: of the target's side.
  Size = side->GetIsPercent() ? target * side->GetPixels() : side->GetValue();
  return true;
}

void TSVGCustomViewBox::NoteDrawnTarget(const TRectF& Target) {
  const float w = Target.Width(), h = Target.Height();
  // Only a change of size matters; drawing again into the same size keeps the current layout.
  if (w == FTargetWidth && h == FTargetHeight) return;
  FTargetWidth = w;
  FTargetHeight = h;
  // A relative size depends on the target, so a new target forces a reset, for example going from
  // 200 by 100 to 400 by 100.
  if (HasRelativeSize()) Reset();
}

TRectF TSVGCustomViewBox::OverflowClipRect() {
  // An empty rectangle means no clip: overflow is visible, clipping is turned off in the options,
  // or the size is relative.
  if (IsOverflow() || !GetOptions().Contains(TSVGOption::soApplyClipping) || HasRelativeSize()) return {};
  return GetClipRect();
}

TRectF TSVGCustomViewBox::GetBoundsRect() {
  const bool current = DrawnViewCurrent();
  // Cached bounds are reused only while a drawn-view scope is current and only if the specified
  // flag matches the one they were computed with, since the branch below can clear that flag.
  if (current && FDrawn.HasBounds && FDrawn.BoundsSpecified == FViewBox->GetSpecified()) return FDrawn.Bounds;
  TSVGDocument* owner = GetOwner();
  TRectF bounds;
  // A document that is its own owner, or has none, and holds a viewBox takes the viewBox as its
  // bounds.
  if (FViewBox->GetSpecified() && (!owner || owner == this)) {
    bounds = DrawnViewBoxRect();
  } else {
    bounds = OwnViewport();
    if (bounds.IsEmpty()) {
      // A viewport without a size takes its content's: the viewBox holds
      // them, unspecified (a getter that stores; kept for the drawing and
      // placement code that reads the viewBox afterwards).
      bounds = inherited::GetBoundsRect();
      SetViewBoxSilently(bounds);
      FViewBox->SetSpecified(false);
      // The cached box is dropped because the viewBox was just rewritten; DrawnViewBox must read
      // it again.
      FDrawn.HasBox = false;
    }
  }
  if (current) {
    FDrawn.Bounds = bounds;
    FDrawn.BoundsSpecified = FViewBox->GetSpecified();
    FDrawn.HasBounds = true;
  }
  return bounds;
}

TRectF TSVGCustomViewBox::GetBoundsRect(const TMatrix& aMatrix) {
  // The element's own matrix applies first, then aMatrix.
  return TSVGElement::GetBoundsRect(GetMatrix() * aMatrix);
}

TRectF TSVGCustomViewBox::ViewportRect() {
  TSVGDocument* owner = GetOwner();
  // Nested documents and ones without a viewBox take their bounds, which may themselves come from
  // content.
  if ((owner && owner != this) || !FViewBox->GetSpecified()) return GetBoundsRect();
  return DrawnViewBoxRect();
}

// Scopes nest through a depth counter; only the outermost sets up the cache, inner ones only
// count.
TSVGCustomViewBox::TDrawnViewScope::TDrawnViewScope(TSVGCustomViewBox* View) : FView(View) {
  TDrawnView& drawn = View->FDrawn;
  if (drawn.Depth++ > 0) return;
  // The outermost document hears every change of the elements below it.
  TSVGDocument* document = View->GetOwner();
  if (!document) document = dynamic_cast<TSVGDocument*>(View);
  // Follows owners up to the topmost document, stopping at one that owns itself and after at most
  // 1024 steps so that a cycle of owners cannot loop forever.
  for (int depth = 0; document && depth < 1024; ++depth) {
    TSVGDocument* outer = document->GetOwner();
    if (!outer || outer == document) break;
    document = outer;
  }
  drawn.Document = document;
  drawn.HasBounds = drawn.HasBox = false;
  // The change stamp taken here lets DrawnViewCurrent notice edits made while drawing.
  if (document) drawn.Stamp = document->GetChangeStamp();
}

TSVGCustomViewBox::TDrawnViewScope::~TDrawnViewScope() {
  TDrawnView& drawn = FView->FDrawn;
  // Only the last scope to close clears the cache and the document link.
  if (--drawn.Depth > 0) return;
  drawn.Document = nullptr;
  drawn.HasBounds = drawn.HasBox = false;
}

bool TSVGCustomViewBox::DrawnViewCurrent() {
  // False outside any scope or when no document was found: callers then compute afresh and cache
  // nothing.
  if (FDrawn.Depth <= 0 || !FDrawn.Document) return false;
  const uint64_t stamp = FDrawn.Document->GetChangeStamp();
  // A changed stamp drops both cached values but still reports current, so the caller recomputes
  // and fills the cache again.
  if (stamp != FDrawn.Stamp) {
    FDrawn.Stamp = stamp;
    FDrawn.HasBounds = FDrawn.HasBox = false;
  }
  return true;
}

// Within a current scope the viewBox is read once and then served from the cache; outside one,
// every call reads it.
void TSVGCustomViewBox::DrawnViewBox(float& X, float& Y, float& W, float& H) {
  const bool current = DrawnViewCurrent();
  if (current && FDrawn.HasBox) {
    X = FDrawn.BoxX, Y = FDrawn.BoxY, W = FDrawn.BoxW, H = FDrawn.BoxH;
    return;
  }
  X = FViewBox->GetLeft();
  Y = FViewBox->GetTop();
  W = FViewBox->GetWidth()->GetValue();
  H = FViewBox->GetHeight()->GetValue();
  if (!current) return;
  FDrawn.BoxX = X, FDrawn.BoxY = Y, FDrawn.BoxW = W, FDrawn.BoxH = H;
  FDrawn.HasBox = true;
}

TRectF TSVGCustomViewBox::DrawnViewBoxRect() {
  float x, y, w, h;
  DrawnViewBox(x, y, w, h);
  // Converts left, top, width and height into left, top, right and bottom.
  return {x, y, x + w, y + h};
}

TSVGGraphicElement* TSVGCustomViewBox::ElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                    const System::TPointF& Pt, const TRectF& aRect,
                                                    TSVGFindOptions Options) {
  // Hit testing builds the same matrix that the Draw methods pass to InternalDraw, so hits line up
  // with what was drawn.
  const TMatrix m = GetViewMatrix(ViewportRect()) * aMatrix;
  return InternalElementAtPos(m, Canvas, Pt, aRect, Options);
}

void TSVGCustomViewBox::DrawElementParent(TMatrix& aMatrix, TSVGCanvas* Canvas, TRectF& aRect) {
  // Parents run first, so the matrix and clip build up from the outermost element down.
  if (TSVGGraphicElement* parent = GetGraphicParent()) parent->DrawElementParent(aMatrix, Canvas, aRect);
  if (!ShouldDraw()) return;
  // The overflow clip uses the matrix before this viewport's view matrix; the clipping after it
  // uses the matrix that includes it.
  OverflowClipping(aMatrix, Canvas, aRect);
  aMatrix = GetViewMatrix(ViewportRect()) * aMatrix;
  PerformClipping(aMatrix, Canvas, aRect);
}

void TSVGCustomViewBox::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                                        const TSVGControlElementEvent& Callback) {
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  // The view matrix is computed from the control's matrix and replaces it instead of being
  // multiplied onto it.
  Matrix = GetViewMatrix(Matrix, aRect);
}

void TSVGCustomViewBox::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // An svg element with a width or height of 0 is not drawn; a negative one
  // is an error of the document.
  FEmptyViewport = false;
  if (GetSVGType() == TSVGElementType::etDoc) {
    if (GetWidthU()->GetRaw() < 0 || GetHeightU()->GetRaw() < 0)
      throw ESVGException(
          System::Format(SNegativeViewportSize, {ParseAttrString(Node, u"width"), ParseAttrString(Node, u"height")}));
    FEmptyViewport = (Node->HasAttribute(u"width") && GetWidthU()->GetRaw() == 0) ||
                     (Node->HasAttribute(u"height") && GetHeightU()->GetRaw() == 0);
  }
  // An svg inside another without a width or height fills the enclosing
  // viewport on that side, as if "100%" were written; the size is taken in
  // pixels, so that setting the bounds later keeps its meaning.
  if (GetSVGType() == TSVGElementType::etDoc && GetOwner() && GetOwner() != this) {
    // Sides written in the attributes are kept; for a missing one the upper end of the range found
    // is taken, and with none found the length stays as it is.
    auto fill = [&](const char16_t* Name, TSVGLength* Length, bool Width) {
      if (Node->HasAttribute(Name)) return;
      float min = 0, max = 0;
      bool found = false;
      if (Width)
        LengthRangeViewBoxWidth(Length, min, max, found);
      else
        LengthRangeViewBoxHeight(Length, min, max, found);
      if (found) Length->SetPixels(max);
    };
    fill(u"width", GetWidthU(), true);
    fill(u"height", GetHeightU(), false);
  }
  // Even without a viewBox attribute the viewBox holds the viewport rectangle, unspecified, which
  // GetViewMatrix reads through DrawnViewBox.
  SetViewBoxSilently(OwnViewport());
  const System::String text = ParseAttrString(Node, u"viewBox");
  FViewBox->SetSpecified(!text.empty());
  if (!text.empty()) ParseRect(text, FViewBox.get());
  ParseAspectRatio(ParseAttrString(Node, u"preserveAspectRatio"), FAspectRatio);
}

void TSVGCustomViewBox::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // An unspecified viewBox and its preserveAspectRatio are left out of the saved XML.
  if (!FViewBox->GetSpecified()) return;
  SaveAttrString(Node, u"viewBox", FViewBox->ToString(GetFormatStr(), 0, 100), false, true);
  const System::String aspect = FAspectRatio->ToString(IsCompactXML());
  SaveAttrString(Node, u"preserveAspectRatio", aspect, aspect.empty(), true);
}

void TSVGCustomViewBox::ReadViewBoxSpecified(System::TReader* Reader) {
  const bool specified = Reader->ReadBoolean();
  // A stream marking the viewBox unspecified carries no box, so it is rebuilt from x, y, width and
  // height.
  if (!specified) FViewBox->SetRect({GetX(), GetY(), GetX() + GetWidth(), GetY() + GetHeight()});
  FViewBox->SetSpecified(specified);
}

void TSVGCustomViewBox::WriteViewBoxSpecified(System::TWriter* Writer) {
  Writer->WriteBoolean(FViewBox->GetSpecified());
}

void TSVGCustomViewBox::DefineView(const TRectF& aRect, TSVGPreserveAspectRatio* AspectRatio, float& TranslateX,
                                   float& TranslateY, float& ScaleX, float& ScaleY) {
  float x, y, w, h;
  DrawnViewBox(x, y, w, h);
  // Every positive side maps onto the target, however small (a unit
  // viewBox on a 100 x 100 viewport scales by 100); a side of 0 or less
  // maps nothing and keeps the scale 1.
  ScaleX = w > 0 ? aRect.Width() / w : 1;
  ScaleY = h > 0 ? aRect.Height() / h : 1;
  const TSVGAlign align = AspectRatio->GetAlign();
  if (align == TSVGAlign::saNone) return;
  // Meet takes the smaller scale so all of the viewBox fits; slice takes the larger so it covers
  // the target.
  const float scale = AspectRatio->GetSlice() ? std::max(ScaleX, ScaleY) : std::min(ScaleX, ScaleY);
  ScaleX = ScaleY = scale;
  // The codes run in rows of three with x changing fastest; a code with neither middle nor maximum
  // on a side keeps the incoming translation there. Example: viewBox 50 by 100 into 0,0,200,200
  // gives scales 4 and 2, meet picks 2, and centring sets TranslateX to 100 - 50 + 0 = 50.
  const int code = int(align);
  const bool xMid = code == 2 || code == 5 || code == 8;
  const bool xMax = code == 3 || code == 6 || code == 9;
  const bool yMid = code >= 4 && code <= 6;
  const bool yMax = code >= 7;
  if (xMid) TranslateX = aRect.Width() / 2 - w * ScaleX / 2 + aRect.Left;
  if (xMax) TranslateX = aRect.Right - w * ScaleX;
  if (yMid) TranslateY = aRect.Height() / 2 - h * ScaleY / 2 + aRect.Top;
  if (yMax) TranslateY = aRect.Bottom - h * ScaleY;
}

TMatrix TSVGCustomViewBox::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  const bool specified = FViewBox->GetSpecified();
  // With no viewBox and no alignment only the diagonal scale of the old transformation is kept,
  // then moved to the target corner.
  if (!specified && FAspectRatio->GetAlign() == TSVGAlign::saNone)
    return TMatrix::CreateScaling(OldTransformation.m11, OldTransformation.m22) *
           TMatrix::CreateTranslation(aRect.Left, aRect.Top);
  float tx = aRect.Left, ty = aRect.Top, sx = 1, sy = 1;
  // An unspecified viewBox with an alignment keeps scale 1 and the target corner; its origin still
  // shifts: a stored box at 10,20 into a target at 0,0 sends (10,20) to (0,0).
  if (specified) DefineView(aRect, FAspectRatio, tx, ty, sx, sy);
  float x, y, w, h;
  DrawnViewBox(x, y, w, h);
  return ViewMatrix(x, y, sx, sy, tx, ty);
}

// ---------------------------------------------------------------------------
// TSVGSymbol

void TSVGSymbol::Draw(const TMatrix&, TSVGCanvas*, const TRectF&) {}

// Symbols are neither drawn nor hit directly, so nothing is ever found here.
TSVGGraphicElement* TSVGSymbol::ElementAtPos(const TMatrix&, TSVGCanvas*, const System::TPointF&, const TRectF&,
                                             TSVGFindOptions) {
  return nullptr;
}

void TSVGSymbol::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  CopyViewBoxToGeometry();
}

void TSVGSymbol::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  // The geometry is saved along with the viewBox the inherited save writes.
  SVGSaveGeometry(this, Node);
}

void TSVGSymbol::ReadViewBoxSpecified(System::TReader* Reader) {
  inherited::ReadViewBoxSpecified(Reader);
  CopyViewBoxToGeometry();
}

// ---------------------------------------------------------------------------
// TSVGSwitch

TSVGGraphicElement* TSVGSwitch::ChosenChild() {
  // Returns the first graphic child that passes all three tests; other children are skipped, and
  // nullptr means none passed.
  for (int i = 0; i < Count(); ++i)
    if (auto* child = dynamic_cast<TSVGGraphicElement*>(GetItem(i));
        child && child->HasFeatures() && child->HasExtensions() && child->HasLanguages())
      return child;
  return nullptr;
}

void TSVGSwitch::DrawChildren(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  // Only the chosen child is drawn; its siblings are ignored.
  if (TSVGGraphicElement* child = ChosenChild()) child->Draw(aMatrix, Canvas, aRect);
}

TSVGGraphicElement* TSVGSwitch::ChildrenAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                              const TRectF& aRect, TSVGFindOptions Options) {
  TSVGGraphicElement* child = ChosenChild();
  return child ? child->ElementAtPos(aMatrix, Canvas, Pt, aRect, Options) : nullptr;
}

void TSVGSwitch::GenerateChildControls(TSVGControl* Control, const TMatrix& Matrix, const TRectF& aRect,
                                       const TSVGControlElementEvent& Callback) {
  if (TSVGGraphicElement* child = ChosenChild()) child->GenerateControls(Control, Matrix, aRect, Callback);
}

// Calls TSVGElement's test directly, skipping the overrides of the classes in between.
bool TSVGSwitch::DoShouldDraw() { return TSVGElement::DoShouldDraw(); }

// ---------------------------------------------------------------------------
// TSVGDocument

TMatrix TSVGDocument::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  const bool specified = GetViewBox()->GetSpecified();
  // A relative size is only moved to the target corner, with no scaling.
  if (HasRelativeSize()) return TMatrix::CreateTranslation(aRect.Left, aRect.Top);
  if (!specified && GetAspectRatio()->GetAlign() == TSVGAlign::saNone &&
      FDefaultAspectRatio->GetAlign() == TSVGAlign::saNone)
    return inherited::GetViewMatrix(OldTransformation, aRect);
  float tx = aRect.Left, ty = aRect.Top, sx = 1, sy = 1;
  // Without a viewBox the default aspect ratio decides the fit in place of the element's own.
  DefineView(aRect, specified ? GetAspectRatio() : FDefaultAspectRatio, tx, ty, sx, sy);
  // An svg nested in another without a viewBox puts the origin of its user
  // space at its viewport's corner (its x and y move its content); its
  // unspecified viewBox holds x and y, which would cancel that move.
  // The outermost one has no position: its x and y move nothing (unless
  // its viewBox holds its content's bounds, for want of a size).
  TSVGDocument* owner = GetOwner();
  // Origin 0,0 ignores the x and y held in the unspecified viewBox. Example: viewBox holding 10,20
  // and target corner 0,0 leaves content point (10,20) at (10,20).
  if (!specified && ((owner && owner != this) || !OwnViewport().IsEmpty())) return ViewMatrix(0, 0, sx, sy, tx, ty);
  float x, y, w, h;
  DrawnViewBox(x, y, w, h);
  return ViewMatrix(x, y, sx, sy, tx, ty);
}

}  // namespace KX_SVG_NAMESPACE
