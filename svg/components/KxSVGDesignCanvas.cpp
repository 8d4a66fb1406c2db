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

}  // namespace

TSVGElement* NewKeeper() { return System::New<TSVGElement>(nullptr); }

void Keep(TSVGElement* Keeper, TSVGElement* Element) {
  Keeper->StopListeningToAll();
  if (Element) Element->ChangeNotification(Keeper);
}

void AppendKept(TSVGDocument* SVG, TSVGElement* Keeper, System::TObjectPtr<TSVGElement> Element) {
  // Kept first: freeing it (the document's handlers may) ends the keeping.
  Keep(Keeper, Element.get());
  SVG->Add(Element.get());
  Element.release();
}

void AppendDefs(TSVGDocument* SVG, TSVGElement* Defs) {
  AppendKept(SVG, Defs, System::TObjectPtr<TSVGElement>(NewElement<TSVGDefs>(SVG)));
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

System::String AddToDefs(TSVGDocument* SVG, TSVGElement* Defs, System::TObjectPtr<TSVGCustomGradient> Gradient) {
  TSVGDefs* defs = Kept<TSVGDefs>(Defs);
  // Both live: the comparison follows nothing freed.
  if (!defs || defs->GetParent() != SVG) {
    AppendDefs(SVG, Defs);
    defs = Kept<TSVGDefs>(Defs);
  }
  const System::String id = Gradient->GetID();
  // A defs element that the document's handlers took away again as it came
  // leaves the gradient to the document itself.
  TSVGElement* parent = defs && defs->GetParent() == SVG ? static_cast<TSVGElement*>(defs) : SVG;
  parent->Add(Gradient.get());
  Gradient.release();
  return id;
}

void AppendRecorded(TSVGDocument* SVG, TSVGElement* Last, TSVGGraphicElement* Element, const System::TMatrix& Matrix,
                    float Opacity) {
  System::TObjectPtr<TSVGElement> owned(Element);
  Element->SetMatrix(Matrix);
  Element->SetOpacity(Opacity);
  AppendKept(SVG, Last, std::move(owned));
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
