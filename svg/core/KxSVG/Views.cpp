// The view road: bounds under a matrix, fitting a rectangle into another,
// view matrices of elements, viewports and documents, and the mapping of a
// viewBox with its preserveAspectRatio into a target rectangle.
#include <algorithm>
#include <cmath>

#include "svg/core/KxSVG.h"

namespace KX_SVG_NAMESPACE {

using System::TMatrix;
using System::TRectF;

namespace {

// Matrices that agree within the tolerance of the graphics helpers.
bool MatrixEquals(const TMatrix& a, const TMatrix& b) {
  constexpr float eps = 0.00001f;
  const float av[] = {a.m11, a.m12, a.m13, a.m21, a.m22, a.m23, a.m31, a.m32, a.m33};
  const float bv[] = {b.m11, b.m12, b.m13, b.m21, b.m22, b.m23, b.m31, b.m32, b.m33};
  for (int i = 0; i < 9; ++i)
    if (!(std::fabs(av[i] - bv[i]) <= eps)) return false;
  return true;
}

// translate(-Origin) x scale x translate(Target).
TMatrix ViewMatrix(float OriginX, float OriginY, float ScaleX, float ScaleY, float TranslateX, float TranslateY) {
  return TMatrix::CreateTranslation(-OriginX, -OriginY) * TMatrix::CreateScaling(ScaleX, ScaleY) *
         TMatrix::CreateTranslation(TranslateX, TranslateY);
}

}  // namespace

// ---------------------------------------------------------------------------
// TSVGElement

TRectF TSVGElement::GetBoundsRect() { return {}; }

void TSVGElement::SetBoundsRect(const TRectF&) {}

TRectF TSVGElement::GetBoundsRect(const TMatrix& aMatrix) {
  const TRectF b = GetBoundsRect();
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
  if (SourceRect.Width() == 0 || SourceRect.Height() == 0) return TMatrix::Identity();
  return ViewMatrix(SourceRect.Left, SourceRect.Top, aRect.Width() / SourceRect.Width(),
                    aRect.Height() / SourceRect.Height(), aRect.Left, aRect.Top);
}

TMatrix TSVGElement::FitToRect(const TRectF& aRect) { return FitToRect(aRect, GetBoundsRect(TMatrix::Identity())); }

TMatrix TSVGElement::GetViewMatrix(const TRectF& aRect) { return GetViewMatrix(TMatrix::Identity(), aRect); }

TMatrix TSVGElement::GetViewMatrix(const TMatrix&, const TRectF& aRect) { return FitToRect(aRect); }

TMatrix TSVGElement::GetViewMatrix(const System::TRect& aRect) { return GetViewMatrix(TRectF(aRect)); }

TMatrix TSVGElement::GetViewMatrix(const TMatrix& OldTransformation, const System::TRect& aRect) {
  return GetViewMatrix(OldTransformation, TRectF(aRect));
}

TSVGCustomViewBox* TSVGElement::GetNearestViewBox() {
  for (TSVGElement* e = this; e; e = e->GetParent())
    if (auto* view = dynamic_cast<TSVGCustomViewBox*>(e); view && view->GetViewBox()->GetSpecified()) return view;
  return nullptr;
}

TRectF TSVGElement::GetNearestViewport(const TRectF& aRect) {
  if (TSVGCustomViewBox* view = GetNearestViewBox()) return view->GetViewBox()->GetRect();
  return aRect;
}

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
  FViewBox.reset(System::New<TSVGViewBox>());
  FViewBox->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  FViewBox->SetOnUnitFactors(
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
}

TSVGCustomViewBox::~TSVGCustomViewBox() { System::Free(FAspectRatio); }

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

void TSVGCustomViewBox::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGCustomViewBox*>(Source)) {
    FAspectRatio->Assign(source->FAspectRatio);
    FViewBox->Assign(source->FViewBox.get());
  }
  inherited::AssignProperties(Source);
}

void TSVGCustomViewBox::DefineView(const TRectF& aRect, TSVGPreserveAspectRatio* AspectRatio, float& TranslateX,
                                   float& TranslateY, float& ScaleX, float& ScaleY) {
  const float w = FViewBox->GetWidth()->GetValue();
  const float h = FViewBox->GetHeight()->GetValue();
  // Every positive side maps onto the target, however small (a unit
  // viewBox on a 100 x 100 viewport scales by 100); a side of 0 or less
  // maps nothing and keeps the scale 1.
  ScaleX = w > 0 ? aRect.Width() / w : 1;
  ScaleY = h > 0 ? aRect.Height() / h : 1;
  const TSVGAlign align = AspectRatio->GetAlign();
  if (align == TSVGAlign::saNone) return;
  const float scale = AspectRatio->GetSlice() ? std::max(ScaleX, ScaleY) : std::min(ScaleX, ScaleY);
  ScaleX = ScaleY = scale;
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
  if (!specified && FAspectRatio->GetAlign() == TSVGAlign::saNone)
    return TMatrix::CreateScaling(OldTransformation.m11, OldTransformation.m22) *
           TMatrix::CreateTranslation(aRect.Left, aRect.Top);
  float tx = aRect.Left, ty = aRect.Top, sx = 1, sy = 1;
  if (specified) DefineView(aRect, FAspectRatio, tx, ty, sx, sy);
  return ViewMatrix(FViewBox->GetLeft(), FViewBox->GetTop(), sx, sy, tx, ty);
}

void TSVGCustomViewBox::OverflowClipping(const TMatrix&, TSVGCanvas*, const TRectF&) {}

void TSVGCustomViewBox::ReadViewBoxSpecified(System::TReader* Reader) { FViewBox->SetSpecified(Reader->ReadBoolean()); }

void TSVGCustomViewBox::WriteViewBoxSpecified(System::TWriter* Writer) {
  Writer->WriteBoolean(FViewBox->GetSpecified());
}

// ---------------------------------------------------------------------------
// TSVGDocument

TMatrix TSVGDocument::GetViewMatrix(const TMatrix& OldTransformation, const TRectF& aRect) {
  const bool specified = GetViewBox()->GetSpecified();
  if (!specified && GetAspectRatio()->GetAlign() == TSVGAlign::saNone &&
      FDefaultAspectRatio->GetAlign() == TSVGAlign::saNone)
    return inherited::GetViewMatrix(OldTransformation, aRect);
  float tx = aRect.Left, ty = aRect.Top, sx = 1, sy = 1;
  DefineView(aRect, specified ? GetAspectRatio() : FDefaultAspectRatio, tx, ty, sx, sy);
  return ViewMatrix(GetViewBox()->GetLeft(), GetViewBox()->GetTop(), sx, sy, tx, ty);
}

}  // namespace KX_SVG_NAMESPACE
