// The presentation road of graphic elements: the inherit flags, every
// presentation property's inheriting getter and setter, the objects an
// element makes on first use (fill, stroke, font, style, lengths), the
// percentage ranges of the nearest viewport, and the defaults that
// construction and Clear restore.
#include <cmath>
#include <cstring>

#include "platform/rtl/System.SysUtils.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PropertyTable.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Transforms.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using P = TSVGStyleProperty;

// The set runs from ipAlignmentBaseline to ipWritingMode. It is built on the first call as a
// function-local static and returned by copy.
TSVGStyleProperties SVGAllStyleProperties() {
  static const TSVGStyleProperties all = SVGEnumRange(P::ipAlignmentBaseline, P::ipWritingMode);
  return all;
}

// The default inherit flags are every style property plus ipNone, minus the properties that are
// not inherited.
TSVGStyleProperties SVGDefaultInherits() {
  static const TSVGStyleProperties inherits =
      (SVGAllStyleProperties() + TSVGStyleProperties{P::ipNone}) - SVGNonInheritedStyleProperties;
  return inherits;
}

namespace {

// Getters that return const String& refer to this when no reference block exists; returning a
// temporary would leave them with a dangling reference.
const String& EmptyString() {
  static const String empty;
  return empty;
}

}  // namespace

// ---------------------------------------------------------------------------
// Inherit flags

void TSVGGraphicElement::ResetPresentation() {
  // The transform goes back to none, and the inherit flags go back to the defaults. They are
  // copied into the Inherits set when one exists, so the set and FInheritsValue agree.
  FTransform.reset();
  FInheritsValue = SVGDefaultInherits();
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) inherits->SetValue(FInheritsValue);
  FOpacity = 1;
  FColor = TSVGColor{};
  FFillCurrentColor = false;
  FStrokeCurrentColor = false;
  FEnableBackground = false;
  FDisplayNone = false;
  ResetKeywordProperties();
  // The reference strings are dropped, but the rare block itself is kept.
  if (FParts.Rare) FParts.Rare->References.reset();
  FAttributes = SVGAllStyleProperties();
}

void TSVGGraphicElement::ResetKeywordProperties() {
  // Each row of the keyword table writes its own default into this element through SetField.
  for (const TSVGPresentationProperty* row : SVGKeywordProperties()) row->SetField(*this, row->Default);
}

TSVGGraphicElement::TRareParts& TSVGGraphicElement::RareParts() {
  // The rare block is made on the first write. Readers that must not allocate go through Part or
  // check FParts.Rare instead.
  if (!FParts.Rare) FParts.Rare = std::make_unique<TRareParts>();
  return *FParts.Rare;
}

const System::TRectF& TSVGGraphicElement::GetClipOffsets() const {
  // With no rare block, a static zero rectangle is returned, so reading never allocates.
  static const System::TRectF none{};
  return FParts.Rare ? FParts.Rare->ClipOffsets : none;
}

bool TSVGGraphicElement::SetClipOffsets(const System::TRectF& Value) {
  // Returns whether the value changed. Setting the zero rectangle on an element with no rare block
  // returns false and makes no block.
  if (GetClipOffsets() == Value) return false;
  RareParts().ClipOffsets = Value;
  return true;
}

TSVGStylePropertiesSet* TSVGGraphicElement::GetInherits() {
  // The set is made on the first request and seeded from FInheritsValue. From then on, edits made
  // through it reach FInheritsValue through InheritsChanged.
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) return inherits;
  auto* inherits = System::New<TSVGStylePropertiesSet>();
  RareParts().Inherits.reset(inherits);
  // The value is set before the change handler is attached, so seeding sends no change.
  inherits->SetValue(FInheritsValue);
  inherits->SetOnChange([this](System::TObject* Sender) { InheritsChanged(Sender); });
  return inherits;
}

void TSVGGraphicElement::InheritsChanged(System::TObject* Sender) {
  // The set's value is copied back first, so any listener reached through the propagation sees the
  // new flags.
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) FInheritsValue = inherits->GetValue();
  PropagateObjectPropChange(Sender);
}

void TSVGGraphicElement::SetInherited(TSVGStyleProperty aProperty, bool Value) {
  // Nothing happens when the flag already holds Value.
  if (FInheritsValue.Contains(aProperty) == Value) return;
  // When the set exists, the edit goes through it, and its OnChange updates FInheritsValue and
  // propagates. This keeps the two copies on one path.
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) {
    inherits->SetSet(aProperty, Value);
    return;
  }
  // Without a set, the flag is edited directly and the same notification is sent by hand.
  if (Value)
    FInheritsValue.Include(aProperty);
  else
    FInheritsValue.Exclude(aProperty);
  InheritsChanged(this);
}

void TSVGGraphicElement::ResourceGetInherited(System::TObject*, TSVGStyleProperty aProperty, bool& IsInherited) {
  // The sender is ignored; the answer comes from this element's flags. Fonts and paints ask here.
  IsInherited = FInheritsValue.Contains(aProperty);
}

TSVGStylePropertiesSet* TSVGGraphicElement::GetPreferredStyles() {
  // While the flag is set, the request climbs to the parent, and so on up the chain. An element
  // without a graphic parent uses its own set.
  if (FParentPreferredStyles)
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetPreferredStyles();
  if (TSVGStylePropertiesSet* preferred = Part(&TRareParts::PreferredStyles)) return preferred;
  // The own set is made on the first request, and its changes reach ObjectPropChange.
  auto* preferred = System::New<TSVGStylePropertiesSet>();
  RareParts().PreferredStyles.reset(preferred);
  preferred->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  return preferred;
}

// Unlike GetPreferredStyles this makes nothing, so it can return null.
TSVGStylePropertiesSet* TSVGGraphicElement::PeekPreferredStyles() {
  if (FParentPreferredStyles)
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->PeekPreferredStyles();
  return Part(&TRareParts::PreferredStyles);
}

void TSVGGraphicElement::SetPreferredStyles(TSVGStylePropertiesSet* Value) {
  // The own set, whatever the parent link says.
  System::TRestoreScope parentStyles(FParentPreferredStyles, false);
  // With the parent link cleared for this scope, the set assigned to is always the element's own,
  // made if needed.
  GetPreferredStyles()->Assign(Value);
  parentStyles.Release();
}

// ---------------------------------------------------------------------------
// The setter rule

template <class F, class T, class G>
bool TSVGGraphicElement::StoreValue(F& Field, T Value, TSVGStyleProperty aProperty, G Effective) {
  // A store is skipped only when the own field already holds Value and the property is either not
  // inherited or already shows Value. Example: own opacity 1, inherited from a parent at 0.5;
  // SetOpacity(1) stores it, clears the flag, and the element now shows 1. Effective is a lambda,
  // so the parent is only asked when needed.
  if (Value == Field && (!IsInherited(aProperty) || Value == Effective())) return false;
  Field = Value;
  SetInherited(aProperty, false);
  Change(this);
  return true;
}

// An inheriting getter: the parent's getter while the flag is set.
#define KX_INHERITED_GETTER(Type, Name, Field, Property)                               \
  Type TSVGGraphicElement::Get##Name() {                                               \
    if (IsInherited(Property))                                                         \
      if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->Get##Name(); \
    return Field;                                                                      \
  }
// A setter of the rule.
#define KX_INHERITED_SETTER(Type, Name, Field, Property)                \
  void TSVGGraphicElement::Set##Name(Type Value) {                      \
    StoreValue(Field, Value, Property, [this] { return Get##Name(); }); \
  }
// Each line below defines the getter and setter of one property. Some properties get only their
// getter here; their setters are written by hand further down.
#define KX_INHERITED_PROPERTY(Type, Name, Field, Property) \
  KX_INHERITED_GETTER(Type, Name, Field, Property)         \
  KX_INHERITED_SETTER(Type, Name, Field, Property)

KX_INHERITED_PROPERTY(TSVGDirection, Direction, FDirection, P::ipDirection)
KX_INHERITED_PROPERTY(TSVGAlignmentBaseline, AlignmentBaseline, FAlignmentBaseline, P::ipAlignmentBaseline)
KX_INHERITED_PROPERTY(TSVGDominantBaseline, DominantBaseline, FDominantBaseline, P::ipDominantBaseline)
KX_INHERITED_PROPERTY(TSVGGlyphOrientationHorizontal, GlyphOrientationHorizontal, FGlyphOrientationHorizontal,
                      P::ipGlyphOrientationHorizontal)
KX_INHERITED_PROPERTY(TSVGGlyphOrientationVertical, GlyphOrientationVertical, FGlyphOrientationVertical,
                      P::ipGlyphOrientationVertical)
KX_INHERITED_PROPERTY(TSVGWritingMode, WritingMode, FWritingMode, P::ipWritingMode)
KX_INHERITED_PROPERTY(TSVGColor, Color, FColor, P::ipColor)
KX_INHERITED_PROPERTY(TSVGColorInterpolation, ColorInterpolation, FColorInterpolation, P::ipColorInterpolation)
KX_INHERITED_PROPERTY(TSVGColorRendering, ColorRendering, FColorRendering, P::ipColorRendering)
KX_INHERITED_PROPERTY(TSVGTextAlign, TextAlign, FTextAlign, P::ipTextAnchor)
KX_INHERITED_PROPERTY(TSVGShapeRendering, ShapeRendering, FShapeRendering, P::ipShapeRendering)
KX_INHERITED_PROPERTY(TSVGTextRendering, TextRendering, FTextRendering, P::ipTextRendering)
KX_INHERITED_PROPERTY(TSVGVectorEffect, VectorEffect, FVectorEffect, P::ipVectorEffect)
KX_INHERITED_GETTER(TSVGFillRule, ClipRule, FClipRule, P::ipClipRule)
KX_INHERITED_GETTER(TSVGFillRule, FillRule, FFillRule, P::ipFillRule)
KX_INHERITED_SETTER(TSVGFillRule, FillRule, FFillRule, P::ipFillRule)
KX_INHERITED_GETTER(float, Opacity, FOpacity, P::ipOpacity)
KX_INHERITED_GETTER(System::TCursor, Cursor, FCursor, P::ipCursor)
KX_INHERITED_GETTER(TSVGPointerEvents, PointerEvents, FPointerEvents, P::ipPointerEvents)

#undef KX_INHERITED_PROPERTY
#undef KX_INHERITED_SETTER
#undef KX_INHERITED_GETTER

void TSVGGraphicElement::SetClipRule(TSVGFillRule Value) {
  // A changed clip rule marks the clipping as stale.
  if (StoreValue(FClipRule, Value, P::ipClipRule, [this] { return GetClipRule(); })) FClippingChanged = true;
}

void TSVGGraphicElement::SetOpacity(float Value) {
  // NaN fails both tests and gives 0.
  const float v = Value >= 0 ? (Value > 1 ? 1.0f : Value) : 0.0f;
  // v is Value clamped to 0..1: 1.5 stores 1 and -0.2 stores 0.
  StoreValue(FOpacity, v, P::ipOpacity, [this] { return GetOpacity(); });
}

void TSVGGraphicElement::SetCursor(System::TCursor Value) {
  // Unlike StoreValue, the comparison is with the effective cursor. Setting the cursor the element
  // already inherits therefore keeps the inherit flag and sends no change.
  if (Value == GetCursor()) return;
  FCursor = Value;
  SetInherited(P::ipCursor, false);
  Change(this);
}

// Sets the cursor as the element's own without sending any change.
void TSVGGraphicElement::SetOwnCursor(System::TCursor Value) {
  FCursor = Value;
  FInheritsValue.Exclude(P::ipCursor);
  if (TSVGStylePropertiesSet* inherits = Part(&TRareParts::Inherits)) {
    // The set's handler is detached while it is updated, so InheritsChanged does not run and
    // nothing propagates. The handler is then put back.
    System::TNotifyEvent onChange = inherits->GetOnChange();
    inherits->SetOnChange(nullptr);
    inherits->SetValue(FInheritsValue);
    inherits->SetOnChange(std::move(onChange));
  }
}

void TSVGGraphicElement::SetPointerEvents(TSVGPointerEvents Value) {
  // As with the cursor, a value equal to the effective one changes nothing and keeps the inherit
  // flag.
  if (Value == GetPointerEvents()) return;
  FPointerEvents = Value;
  SetInherited(P::ipPointerEvents, false);
  Change(this);
}

bool TSVGGraphicElement::IsOverflow() {
  // The parent's value is used while the flag is set; without a graphic parent, the own value is.
  if (IsInherited(P::ipOverflow))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->IsOverflow();
  return FOverflow;
}

void TSVGGraphicElement::SetOverflow(bool Value) {
  // Overflow takes part in clipping, so a stored change marks the clipping as stale.
  if (StoreValue(FOverflow, Value, P::ipOverflow, [this] { return IsOverflow(); })) FClippingChanged = true;
}

bool TSVGGraphicElement::IsEnableBackground() {
  if (IsInherited(P::ipEnableBackground))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->IsEnableBackground();
  return FEnableBackground;
}

void TSVGGraphicElement::SetEnableBackground(bool Value) {
  StoreValue(FEnableBackground, Value, P::ipEnableBackground, [this] { return IsEnableBackground(); });
}

bool TSVGGraphicElement::GetVisible() {
  // Display and visibility are one flag: it is the parent's only while
  // both are inherited.
  if (IsInherited(P::ipDisplay) && IsInherited(P::ipVisibility))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetVisible();
  return FVisible;
}

void TSVGGraphicElement::SetVisible(bool Value) {
  // The inherited state is read before anything changes, because the flags are cleared below.
  const bool inherited = IsInherited(P::ipDisplay) && IsInherited(P::ipVisibility);
  // Setting true always clears display none, even when the call then returns without storing
  // anything.
  if (Value) FDisplayNone = false;
  // The same rule as StoreValue, with the two flags acting as one.
  if (Value == FVisible && (!inherited || Value == GetVisible())) return;
  FVisible = Value;
  SetInherited(P::ipDisplay, false);
  SetInherited(P::ipVisibility, false);
  Change(this);
}

float TSVGGraphicElement::GetAbsoluteOpacity() {
  // The product of the opacities up the chain. Example: 0.5 under a parent at 0.8 that has no
  // parent of its own gives 0.4.
  const float opacity = GetOpacity();
  if (TSVGGraphicElement* parent = GetGraphicParent()) return opacity * parent->GetAbsoluteOpacity();
  return opacity;
}

// ---------------------------------------------------------------------------
// References

TSVGGraphicElement::TReferences& TSVGGraphicElement::References() {
  // Makes both the rare block and the reference block when either is missing.
  std::unique_ptr<TReferences>& references = RareParts().References;
  if (!references) references = std::make_unique<TReferences>();
  return *references;
}

const String& TSVGGraphicElement::GetClipURI() const {
  // With no reference block, the shared empty string is returned.
  return PeekReferences() ? PeekReferences()->Clip : EmptyString();
}

void TSVGGraphicElement::SetReference(String TReferences::*Field, const String& Value, TSVGStyleProperty aProperty,
                                      bool Effective) {
  TReferences* references = PeekReferences();
  const String& own = references ? references->*Field : EmptyString();
  // Effective is worked out by the caller: it is true when the property is inherited and Value
  // equals the inherited value.
  if (Value == own && (!IsInherited(aProperty) || Effective)) return;
  // Storing makes the reference block when none exists yet.
  References().*Field = Value;
  SetInherited(aProperty, false);
  Change(this);
}

void TSVGGraphicElement::SetClipURI(const String& Value) {
  // The effective reference is the own one: clip-path inheritance is the
  // clip lookup's.
  const String& own = GetClipURI();
  if (Value == own) return;
  References().Clip = Value;
  SetInherited(P::ipClipPath, false);
  // A changed clip reference marks the clipping as stale as well as signalling the change.
  FClippingChanged = true;
  Change(this);
}

// The getter follows the parent while the property is inherited. The setter works out the
// effective value before SetReference, which may then make the block.
#define KX_REFERENCE_PROPERTY(Name, Field, Property)                                   \
  const String& TSVGGraphicElement::Get##Name() {                                      \
    if (IsInherited(Property))                                                         \
      if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->Get##Name(); \
    TReferences* references = PeekReferences();                                        \
    return references ? references->Field : EmptyString();                             \
  }                                                                                    \
  void TSVGGraphicElement::Set##Name(const String& Value) {                            \
    const bool effective = IsInherited(Property) && Value == Get##Name();              \
    SetReference(&TReferences::Field, Value, Property, effective);                     \
  }

KX_REFERENCE_PROPERTY(FilterURI, Filter, P::ipFilter)
KX_REFERENCE_PROPERTY(MarkerStartURI, MarkerStart, P::ipMarkerStart)
KX_REFERENCE_PROPERTY(MarkerMidURI, MarkerMid, P::ipMarkerMid)
KX_REFERENCE_PROPERTY(MarkerEndURI, MarkerEnd, P::ipMarkerEnd)

#undef KX_REFERENCE_PROPERTY

const String& TSVGGraphicElement::GetMask() const {
  TReferences* references = PeekReferences();
  return references ? references->Mask : EmptyString();
}

void TSVGGraphicElement::SetMask(const String& Value) {
  // The mask is trimmed and does not inherit, so no flag is touched. Example: "  url(#m) " is
  // stored as "url(#m)".
  const String text = System::Trim(Value);
  if (text == GetMask()) return;
  References().Mask = text;
  Change(this);
}

TSVGClipPath* TSVGGraphicElement::GetClipURIElement() {
  // While clip-path is inherited, the parent's clip element is used.
  if (IsInherited(P::ipClipPath))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetClipURIElement();
  const String& uri = GetClipURI();
  // An empty reference means no clip.
  if (uri.empty()) return nullptr;
  // The outermost svg is its own document: its clip path is one of its
  // elements.
  TSVGDocument* owner = GetOwner();
  if (!owner) owner = dynamic_cast<TSVGDocument*>(this);
  // The result is null when the reference names something that is not a clip path.
  return dynamic_cast<TSVGClipPath*>(SVGFindReferenced(owner, uri));
}

// ---------------------------------------------------------------------------
// Transform

String TSVGGraphicElement::GetTransformMatrix() { return SVGTransformationToString(GetMatrix()); }

// An existing transform is overwritten, even with the identity. No block is made for an identity
// matrix. Because the test is bitwise, a matrix holding -0.0 where the identity has 0.0 still gets
// stored.
void TSVGGraphicElement::PutMatrix(const System::TMatrix& Value) {
  if (FTransform)
    *FTransform = Value;
  else if (std::memcmp(&Value, &NoTransform, sizeof(Value)) != 0)  // not the identity, bit for bit
    FTransform = std::make_unique<System::TMatrix>(Value);
}

void TSVGGraphicElement::SetTransformMatrix(const String& Value) {
  // The text is parsed into a matrix; the change is signalled whether or not the matrix differs.
  PutMatrix(ParseTransformation(Value));
  Change(this);
}

void TSVGGraphicElement::SetMatrix(const System::TMatrix& Value) {
  PutMatrix(Value);
  Change(this);
}

// ---------------------------------------------------------------------------
// Owned objects, made on first use

TSVGBrush* TSVGGraphicElement::PeekOwnBrush() const {
  // Reads without making the paints block.
  const TPaints* paints = Part(&TParts::Paints);
  return paints ? paints->Brush.get() : nullptr;
}

TSVGPen* TSVGGraphicElement::PeekOwnPen() const {
  const TPaints* paints = Part(&TParts::Paints);
  return paints ? paints->Pen.get() : nullptr;
}

bool TSVGGraphicElement::TPaints::PaintIsInherited(TSVGStyleProperty aProperty) {
  bool isInherited = false;
  // The sender is null; the answer comes from the owning element's inherit flags.
  Element->ResourceGetInherited(nullptr, aProperty, isInherited);
  return isInherited;
}

void TSVGGraphicElement::TPaints::PaintUnitFactors(TSVGUnitFactors& Factors) {
  Element->UnitFactorsHandler(nullptr, Factors);
}

template <class T>
void TSVGGraphicElement::TPaints::HearOf(T* Paint) {
  // The element pointer is captured, not this block, so paint changes reach the element's
  // PropagateObjectPropChange.
  Paint->SetOnChanged([element = Element](System::TObject* Sender) { element->PropagateObjectPropChange(Sender); });
}

TSVGBrush* TSVGGraphicElement::TPaints::MakeBrush() {
  // The new brush is solid, while the pen made below starts with the kind none.
  TSVGBrush* brush = Brush.Make(SVGBrushKindSolid, TSVGColor(0xFF000000));
  brush->SetPaintOwner(this);
  HearOf(brush);
  return brush;
}

TSVGPen* TSVGGraphicElement::TPaints::MakePen() {
  TSVGPen* pen = Pen.Make(SVGBrushKindNone, TSVGColor(0xFF000000));
  pen->SetPaintOwner(this);
  HearOf(pen);
  return pen;
}

TSVGGraphicElement::TPaints& TSVGGraphicElement::Paints() {
  std::unique_ptr<TPaints>& paints = Parts().Paints;
  if (paints) return *paints;
  // Whoever asks for one of the two asks for the other soon after (the
  // cascade, drawing), so the block is made with both.
  paints = std::make_unique<TPaints>(this);
  // Both objects are made together on the block's first use.
  paints->MakeBrush();
  paints->MakePen();
  return *paints;
}

TSVGBrush* TSVGGraphicElement::GetOwnBrush() {
  if (TSVGBrush* brush = PeekOwnBrush()) return brush;
  TPaints& paints = Paints();
  // A block without a brush gets one made here.
  return paints.Brush ? paints.Brush.get() : paints.MakeBrush();
}

TSVGPen* TSVGGraphicElement::GetOwnPen() {
  if (TSVGPen* pen = PeekOwnPen()) return pen;
  TPaints& paints = Paints();
  return paints.Pen ? paints.Pen.get() : paints.MakePen();
}

TSVGFont* TSVGGraphicElement::GetOwnFont() {
  // The font is made on first use and starts at the default size.
  if (TSVGFont* font = Part(&TParts::Font)) return font;
  auto* font = System::New<TSVGFont>();
  Parts().Font.reset(font);
  // The size of a cleared font in both builds (a new FMX font is larger),
  // so that making the font never changes what em measures.
  font->SetSize(SVGDefaultFontSize);
  font->SetDefaultSize(SVGDefaultFontSize);
  // The font asks this element whether each of its properties inherits.
  font->SetOnIsInherited([this](System::TObject* Sender, TSVGStyleProperty Property, bool& IsInherited) {
    ResourceGetInherited(Sender, Property, IsInherited);
  });
  font->SetOnChanged([this](System::TObject* Sender) { PropagateObjectPropChange(Sender); });
  return font;
}

float TSVGGraphicElement::GetFontSize() {
  // The font size follows the parent while inherited. Without an own font it is
  // SVGDefaultFontSize.
  if (IsInherited(P::ipFontSize))
    if (TSVGGraphicElement* parent = GetGraphicParent()) return parent->GetFontSize();
  if (TSVGFont* font = Part(&TParts::Font)) return font->GetSize();
  return SVGDefaultFontSize;
}

TSVGUnitFactors TSVGGraphicElement::GetUnitFactors() {
  // The resolution's factors with em and ex of the element's own font size
  // (the document's factors already hold the document's font size, which
  // must not be applied twice).
  TSVGDocument* owner = GetOwner();
  // The element uses the document's stored factors. The document itself, or an element without an
  // owner, uses SVGUnitFactors.
  TSVGUnitFactors factors = owner && owner != this ? owner->GetStoredUnitFactors() : SVGUnitFactors;
  const float size = GetFontSize();
  // em scales by the font size and ex by half of it. Example: size 16 multiplies em by 16 and ex
  // by 8.
  factors[std::size_t(TSVGUnit::suFontSize)] *= size;
  factors[std::size_t(TSVGUnit::suFontXHeight)] *= size * 0.5f;
  return factors;
}

TSVGStyle* TSVGGraphicElement::GetStyle() {
  // Whoever asks for the style may change it.
  FOwnStyleBare = false;
  if (TSVGStyle* style = Part(&TParts::Style)) return style;
  TSVGStyle* style = Parts().Style.Make();
  // Any later change of the style clears the flag again before propagating.
  style->SetOnChange([this](System::TObject* Sender) {
    FOwnStyleBare = false;
    PropagateObjectPropChange(Sender);
  });
  return style;
}

void TSVGGraphicElement::SetStyle(TSVGStyle* Value) { GetStyle()->Assign(Value); }

KxGraphics::TKxObjectKxRect* TSVGGraphicElement::GetBackgroundRect() {
  // The background rectangle is made on first use, in the rare block.
  if (!Part(&TRareParts::BackgroundRect)) RareParts().BackgroundRect.reset(System::New<KxGraphics::TKxObjectKxRect>());
  return Part(&TRareParts::BackgroundRect);
}

TSVGPath* TSVGGraphicElement::GetShape() {
  if (!Part(&TParts::Shape)) Parts().Shape.reset(System::New<TSVGPath>());
  // Asking for the shape marks the shape cache fresh; MarkCachesStale sets it stale again.
  FShapeCacheChanged = false;
  return Part(&TParts::Shape);
}

// ---------------------------------------------------------------------------
// Lengths

TSVGStylePropertyLength* TSVGGraphicElement::LengthParent(TSVGStyleProperty aProperty) {
  // Returns the parent's length for the same property, for the four text-spacing properties only.
  // Any other property, or no graphic parent, gives null. The parent's getter makes its length if
  // needed.
  TSVGGraphicElement* parent = GetGraphicParent();
  if (!parent) return nullptr;
  switch (aProperty) {
    case P::ipBaselineShift:
      return parent->GetBaselineShift();
    case P::ipKerning:
      return parent->GetKerning();
    case P::ipLetterSpacing:
      return parent->GetLetterSpacing();
    case P::ipWordSpacing:
      return parent->GetWordSpacing();
    default:
      return nullptr;
  }
}

TSVGStylePropertyLength* TSVGGraphicElement::CreateStylePropertyLength(TSVGStylePropertyLengthClass aClass,
                                                                       TSVGStyleProperty aStyleProperty,
                                                                       const TSVGLengthRangeEvent& aOnRange,
                                                                       const TSVGUnitFactorsEvent& aOnUnitFactors) {
  // The length reports changes to ObjectPropChange. It reads and writes its inherit flag in this
  // element's flags and finds its parent through LengthParent.
  TSVGStylePropertyLength* length = aClass->Create(aStyleProperty);
  length->SetOnChange([this](System::TObject* Sender) { ObjectPropChange(Sender); });
  length->SetOnRange(aOnRange);
  length->SetOnUnitFactors(aOnUnitFactors);
  length->SetOnGetInherited([this](TSVGStylePropertyLength* Sender, bool& IsInherited) {
    IsInherited = this->IsInherited(Sender->GetStyleProperty());
  });
  length->SetOnSetInherited([this](TSVGStylePropertyLength* Sender, bool IsInherited) {
    SetInherited(Sender->GetStyleProperty(), IsInherited);
  });
  length->SetOnGetParent([this](TSVGStylePropertyLength* Sender, TSVGStylePropertyLength*& Parent) {
    Parent = LengthParent(Sender->GetStyleProperty());
  });
  return length;
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::CreateStylePropertyAutoLength(
    TSVGStyleProperty aStyleProperty, const TSVGLengthRangeEvent& aOnRange,
    const TSVGUnitFactorsEvent& aOnUnitFactors) {
  return static_cast<TSVGStylePropertyAutoLength*>(
      CreateStylePropertyLength(TSVGStylePropertyAutoLength::StaticClass(), aStyleProperty, aOnRange, aOnUnitFactors));
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::MakeSpacing(TSVGStyleProperty aProperty) {
  // Percentages of spacing lengths refer to the viewport width.
  return CreateStylePropertyAutoLength(
      aProperty,
      [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
        LengthRangeViewBoxWidth(Sender, Min, Max, DoRange);
      },
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::GetLetterSpacing() {
  if (!Part(&TRareParts::LetterSpacing)) RareParts().LetterSpacing.reset(MakeSpacing(P::ipLetterSpacing));
  return Part(&TRareParts::LetterSpacing);
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::GetKerning() {
  if (!Part(&TRareParts::Kerning)) RareParts().Kerning.reset(MakeSpacing(P::ipKerning));
  return Part(&TRareParts::Kerning);
}

TSVGStylePropertyAutoLength* TSVGGraphicElement::GetWordSpacing() {
  if (!Part(&TRareParts::WordSpacing)) RareParts().WordSpacing.reset(MakeSpacing(P::ipWordSpacing));
  return Part(&TRareParts::WordSpacing);
}

TSVGBaselineShiftLength* TSVGGraphicElement::GetBaselineShift() {
  // The baseline shift gets no range event, only the unit factors.
  if (!Part(&TRareParts::BaselineShift))
    RareParts().BaselineShift.reset(static_cast<TSVGBaselineShiftLength*>(CreateStylePropertyLength(
        TSVGBaselineShiftLength::StaticClass(), P::ipBaselineShift, nullptr,
        [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); })));
  return Part(&TRareParts::BaselineShift);
}

TSVGLength* TSVGGraphicElement::MakeGeometryLength(bool Horizontal) {
  // Horizontal lengths measure percentages against the viewport width, and vertical ones against
  // its height.
  TSVGLengthRangeEvent range;
  if (Horizontal)
    range = [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
      LengthRangeViewBoxWidth(Sender, Min, Max, DoRange);
    };
  else
    range = [this](TSVGLength* Sender, float& Min, float& Max, bool& DoRange) {
      LengthRangeViewBoxHeight(Sender, Min, Max, DoRange);
    };
  return CreateLength(
      range, [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); });
}

TSVGLength* TSVGGraphicElement::MakeGeometry(System::TObjectPtr<TSVGLength> TGeometry::*Member, bool Horizontal) {
  // The geometry block and each of its lengths are made on first use.
  if (!FGeometry) FGeometry = std::make_unique<TGeometry>();
  System::TObjectPtr<TSVGLength>& length = FGeometry.get()->*Member;
  if (!length) length.reset(MakeGeometryLength(Horizontal));
  return length.get();
}

TSVGLength* TSVGGraphicElement::GetXu() { return MakeGeometry(&TGeometry::X, true); }
TSVGLength* TSVGGraphicElement::GetYu() { return MakeGeometry(&TGeometry::Y, false); }
TSVGLength* TSVGGraphicElement::GetWidthU() { return MakeGeometry(&TGeometry::Width, true); }
TSVGLength* TSVGGraphicElement::GetHeightU() { return MakeGeometry(&TGeometry::Height, false); }

float TSVGGraphicElement::GetX() { return GeometryValue(&TGeometry::X, false); }
float TSVGGraphicElement::GetXRaw() { return GeometryValue(&TGeometry::X, true); }
float TSVGGraphicElement::GetY() { return GeometryValue(&TGeometry::Y, false); }
float TSVGGraphicElement::GetYRaw() { return GeometryValue(&TGeometry::Y, true); }
float TSVGGraphicElement::GetHeight() { return GeometryValue(&TGeometry::Height, false); }
float TSVGGraphicElement::GetHeightRaw() { return GeometryValue(&TGeometry::Height, true); }
float TSVGGraphicElement::GetWidth() { return GeometryValue(&TGeometry::Width, false); }
float TSVGGraphicElement::GetWidthRaw() { return GeometryValue(&TGeometry::Width, true); }
void TSVGGraphicElement::SetX(float Value) { GetXu()->SetPixels(Value); }
void TSVGGraphicElement::SetY(float Value) { GetYu()->SetPixels(Value); }
// Negative heights and widths are stored as 0.
void TSVGGraphicElement::SetHeight(float Value) { GetHeightU()->SetPixels(Value >= 0 ? Value : 0); }
void TSVGGraphicElement::SetWidth(float Value) { GetWidthU()->SetPixels(Value >= 0 ? Value : 0); }

namespace {

// The size of the viewport that percentages of Element's lengths refer to:
// the nearest view box's viewBox when it has one, else the nearest
// viewport's own width or height. The geometry of a viewport places it in
// the viewport above, so OwnGeometry starts the search there. False when
// there is none.
bool ViewportSize(TSVGGraphicElement* Element, bool Width, bool OwnGeometry, float& Size) {
  // Example: a rect inside an svg with viewBox 0 0 200 100 gets 200 for width percentages. For an
  // svg's own x or width, the search starts at its parent.
  for (TSVGElement* e = OwnGeometry ? Element->GetParent() : Element; e; e = e->GetParent()) {
    auto* view = dynamic_cast<TSVGCustomViewBox*>(e);
    if (!view) continue;
    TSVGViewBox* box = view->GetViewBox();
    if (box->GetSpecified()) {
      Size = Width ? box->GetWidth()->GetValue() : box->GetHeight()->GetValue();
      return true;
    }
    // The element's own viewport size is not used for its own lengths; the search goes on upward.
    if (view != Element) {
      // The outermost svg of relative size measures the rectangle it is
      // drawn into.
      if (view->RelativeViewportSide(Width, Size)) return Size > 0;
      // A viewport without a size of its own leaves it to the one above.
      Size = Width ? view->GetWidth() : view->GetHeight();
      if (Size > 0) return true;
    }
  }
  return false;
}

}  // namespace

void TSVGGraphicElement::LengthRangeViewBoxWidth(TSVGLength* Sender, float&, float& Max, bool& DoRange) {
  float size = 0;
  // The search starts above the element only for the element's own X or Width lengths.
  const bool ownGeometry = Sender && (Sender == Geometry(&TGeometry::X) || Sender == Geometry(&TGeometry::Width));
  DoRange = ViewportSize(this, true, ownGeometry, size);
  // Max is set only when a size was found; otherwise DoRange false means no range is applied.
  if (DoRange) Max = size;
}

void TSVGGraphicElement::LengthRangeViewBoxHeight(TSVGLength* Sender, float&, float& Max, bool& DoRange) {
  float size = 0;
  const bool ownGeometry = Sender && (Sender == Geometry(&TGeometry::Y) || Sender == Geometry(&TGeometry::Height));
  DoRange = ViewportSize(this, false, ownGeometry, size);
  if (DoRange) Max = size;
}

// ---------------------------------------------------------------------------
// Caches

void TSVGGraphicElement::MarkCachesStale() {
  // Every cache is marked stale: brush, pen, font, clipping and shape.
  FBrushChanged = FPenChanged = FFontChanged = true;
  FClippingChanged = true;
  FShapeCacheChanged = true;
}

}  // namespace KX_SVG_NAMESPACE
