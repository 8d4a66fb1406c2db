#include "svg/components/KxSVGDesignCanvas.Internal.h"

namespace KX_SVG_NAMESPACE {

namespace {

// Id with every character other than an ASCII letter or digit left out
// ("ID#12" gives "ID12").
System::String LettersAndDigits(const System::String& Id) {
  System::String result;
  for (char16_t c : Id)
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) result += c;
  return result;
}

// Whether Element is one of Parent's children; Element is compared, never
// followed (it may be gone).
bool IsChild(const TSVGElement* Parent, const TSVGElement* Element) {
  for (int i = 0; Element && i < Parent->Count(); ++i)
    if (Parent->GetItem(i) == Element) return true;
  return false;
}

}  // namespace

TSVGDefs* AppendDefs(TSVGDocument* SVG) {
  System::TObjectPtr<TSVGDefs> defs(NewElement<TSVGDefs>(SVG));
  SVG->Add(defs.get());
  return defs.release();
}

TSVGCustomGradient* NewGradient(TSVGDocument* SVG, bool Radial) {
  System::TObjectPtr<TSVGCustomGradient> element;
  System::String kind;
  if (Radial) {
    element.reset(NewElement<TSVGRadialGradient>(SVG));
    kind = u"radialGradient";
  } else {
    element.reset(NewElement<TSVGLinearGradient>(SVG));
    kind = u"linearGradient";
  }
  System::String id = kind + LettersAndDigits(element->GetID());
  const System::String base = id;
  for (int n = 2; SVG->GetAllItems()->ContainsKey(id); ++n) id = base + u"n" + System::IntToStr(n);
  element->SetID(id);
  return element.release();
}

System::String AddToDefs(TSVGDocument* SVG, TSVGDefs*& Defs, System::TObjectPtr<TSVGCustomGradient> Gradient) {
  if (!IsChild(SVG, Defs)) Defs = AppendDefs(SVG);
  const System::String id = Gradient->GetID();
  Defs->Add(Gradient.get());
  Gradient.release();
  return id;
}

void AppendRecorded(TSVGDocument* SVG, TSVGGraphicElement*& Last, TSVGGraphicElement* Element,
                    const System::TMatrix& Matrix, float Opacity) {
  System::TObjectPtr<TSVGGraphicElement> owned(Element);
  Element->SetMatrix(Matrix);
  Element->SetOpacity(Opacity);
  SVG->Add(Element);
  Last = owned.release();
}

void SetEllipseRect(TSVGEllipse* E, const System::TRectF& R) {
  E->SetX(R.Left + R.Width() / 2);
  E->SetY(R.Top + R.Height() / 2);
  E->SetWidth(R.Width() / 2);
  E->SetHeight(R.Height() / 2);
}

bool IsEllipseRect(TSVGEllipse* E, const System::TRectF& R) {
  return E->GetX() == R.Left + R.Width() / 2 && E->GetY() == R.Top + R.Height() / 2 && E->GetWidth() == R.Width() / 2 &&
         E->GetHeight() == R.Height() / 2;
}

}  // namespace KX_SVG_NAMESPACE
