// textPath: characters placed along a referenced path element.
#include <cmath>
#include <numbers>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/Text.Internal.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Writers.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TPointF;

namespace {

// Gives the heading from S to P in degrees, measured from the +X axis toward +Y. For example,
// S=(0,0) and P=(0,1) give atan2(1,0) = 90.
float Direction(const TPointF& S, const TPointF& P) {
  return std::atan2(P.Y - S.Y, P.X - S.X) * 180 / std::numbers::pi_v<float>;
}

// Sets the raw value on the length it was given and returns that same length, so a new length can
// be filled and added to a list in one expression.
TSVGLength* NewPixelLength(TSVGLength* Length, float Value) {
  Length->SetRaw(Value);
  return Length;
}

}  // namespace

TSVGTextPath::TSVGTextPath(TSVGDocument* AOwner)
    : TSVGCustomTextContentChild(AOwner), FPath(System::NewOwned<TKxPathData>()) {
  // The range handler reads FLength each time it is asked, so the start offset is bounded by the
  // path length from the most recent PreparePath. Before any path is prepared, that range is 0..0.
  FStartOffset.reset(CreateLength(
      [this](TSVGLength*, float& Min, float& Max, bool& DoRange) {
        Min = 0;
        Max = float(FLength);
        DoRange = true;
      },
      [this](System::TObject* Sender, TSVGUnitFactors& Factors) { UnitFactorsHandler(Sender, Factors); }));
}

// Unregisters from the referenced element so that it no longer notifies this object once it is
// freed. A reference to itself was never registered, so it is skipped.
TSVGTextPath::~TSVGTextPath() {
  if (!FReference.empty() && GetOwner()) {
    TSVGGraphicElement* e = nullptr;
    if (GetOwner()->GetAllItems()->TryGetGraphicElement(FReference, e) && e && e != this)
      e->RemoveChangeNotification(this);
  }
}

TSVGElementTypes TSVGTextPath::ChildSVGTypes() const {
  return SVGDescriptiveElements +
         TSVGElementTypes{TSVGElementType::etTSpan, TSVGElementType::etTRef, TSVGElementType::etALink};
}

// Returns the positions that CalculateXYRotate computed along the path. An index outside the list
// gives 0.
float TSVGTextPath::GetX(int Index) { return Index >= 0 && Index < FX->Count() ? FX->GetItem(Index)->GetValue() : 0; }
float TSVGTextPath::GetY(int Index) { return Index >= 0 && Index < FY->Count() ? FY->GetItem(Index)->GetValue() : 0; }
// Always 0: any dx or dy has already been folded into the distance along the path, or into the
// normal offset, before a position is stored.
float TSVGTextPath::GetDX(int) { return 0; }
float TSVGTextPath::GetDY(int) { return 0; }
float TSVGTextPath::GetRotate(int Index) {
  return Index >= 0 && std::size_t(Index) < FRotate.size() ? FRotate[std::size_t(Index)] : 0;
}
bool TSVGTextPath::IsXSpecified(int Index) { return Index >= 0 && Index < FX->Count(); }
bool TSVGTextPath::IsYSpecified(int Index) { return Index >= 0 && Index < FY->Count(); }

// A character counts as clipped when it has no computed distance or when its distance falls
// outside 0..FLength. For example, with FLength 100, distances 0 and 100 are drawn and 100.5 is
// clipped.
bool TSVGTextPath::IsCharClipped(int Index) {
  if (Index < 0 || std::size_t(Index) >= FCharDistances.size()) return true;
  const float d = FCharDistances[std::size_t(Index)];
  return !(d >= 0 && d <= FLength);
}

// The x and y lists are produced from the path, so assignments to them are ignored.
void TSVGTextPath::SetX(TSVGLengths*) {}
void TSVGTextPath::SetY(TSVGLengths*) {}
bool TSVGTextPath::ShouldDrawTextAllAtOnce() { return false; }
bool TSVGTextPath::IsOnPath() { return true; }

// Only path elements qualify. Any other graphic element with that id gives nullptr through the
// dynamic_cast.
TSVGGraphicElement* TSVGTextPath::GetPathElement() {
  TSVGGraphicElement* e = nullptr;
  if (FReference.empty() || !GetOwner()) return nullptr;
  if (!GetOwner()->GetAllItems()->TryGetGraphicElement(FReference, e)) return nullptr;
  return dynamic_cast<TSVGPathElement*>(e);
}

// Clears the stale flag and then copies the target's data with its matrix already applied. When no
// path element is found, FPath stays empty, PreparePath fails, and no characters get positions.
void TSVGTextPath::RetrievePath() {
  FUpdatePath = false;
  auto* element = dynamic_cast<TSVGPathElement*>(GetPathElement());
  System::TSilentScope silent(FPath.get());
  FPath->Clear();
  if (element) {
    FPath->Assign(element->GetData());
    FPath->ApplyMatrix(element->GetMatrix());
  }
}

// The path is fetched lazily. The reference setter, NotifyListener, loading and Clear all set
// FUpdatePath.
TKxPathData* TSVGTextPath::GetPath() {
  if (FUpdatePath) RetrievePath();
  return FPath.get();
}

// The path assigned here stays until the next reference change or target notification marks it
// stale again.
void TSVGTextPath::SetPath(TKxPathData* Value) {
  FPath->Assign(Value);
  FUpdatePath = false;
}

// Moves the change registration from the old target to the new one. Edits to the target then reach
// NotifyListener and cause a refetch. A self-reference is never registered.
void TSVGTextPath::SetReference(const String& Value) {
  if (Value == FReference) return;
  TSVGGraphicElement* e = nullptr;
  if (!FReference.empty() && GetOwner() && GetOwner()->GetAllItems()->TryGetGraphicElement(FReference, e) && e &&
      e != this)
    e->RemoveChangeNotification(this);
  FReference = Value;
  e = nullptr;
  if (!FReference.empty() && GetOwner() && GetOwner()->GetAllItems()->TryGetGraphicElement(FReference, e) && e &&
      e != this)
    e->ChangeNotification(this);
  FUpdatePath = true;
  Change(this);
}

void TSVGTextPath::SetMethod(TSVGTextPathMethod Value) {
  if (Value == FMethod) return;
  FMethod = Value;
  Change(this);
}

void TSVGTextPath::SetSpacing(TSVGTextPathSpacing Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Change(this);
}

// There is no equality check, so every call reports a change.
void TSVGTextPath::SetStartOffset(TSVGLength* Value) {
  FStartOffset->Assign(Value);
  Change(this);
}

// Reached when the referenced element changes: its geometry is refetched on the next GetPath.
void TSVGTextPath::NotifyListener(TSVGElement* Sender) {
  FUpdatePath = true;
  inherited::NotifyListener(Sender);
}

// Flattens a copy of the path with tolerance 0.25 and concatenates every polygon's vertices and
// distances into one flat list. Each polygon contributes only as many vertices as both of its
// lists hold. The last distance becomes FLength.
bool TSVGTextPath::PreparePath() {
  FPoints.clear();
  FDistances.clear();
  FPointIndex = 0;
  FLength = 0;
  System::TObjectPtr<TKxPathData> flat(System::NewOwned<TKxPathData>());
  flat->Assign(GetPath());
  flat->Flatten(0.25f);
  const std::vector<std::vector<float>> distances = flat->GetDistances();
  const std::vector<std::vector<TPointF>> polygons = flat->ToPolygons();
  for (std::size_t p = 0; p < polygons.size() && p < distances.size(); ++p)
    for (std::size_t v = 0; v < polygons[p].size() && v < distances[p].size(); ++v) {
      FPoints.push_back(polygons[p][v]);
      FDistances.push_back(distances[p][v]);
    }
  if (FPoints.empty()) return false;
  FLength = FDistances.back();
  return true;
}

// Finds the first vertex whose distance is at least D and interpolates linearly from the vertex
// before it. For example, du=10, dv=20 and D=15 give t=0.5, the midpoint. A D beyond the last
// vertex returns false.
bool TSVGTextPath::PointAt(float D, TPointF& P, float& Angle) {
  if (FPoints.empty()) return false;
  // The cursor moves on from where it stopped; a jump back starts again.
  if (FPointIndex >= FPoints.size() || (FPointIndex > 0 && D <= FDistances[FPointIndex - 1])) FPointIndex = 0;
  while (FPointIndex < FPoints.size() && D > FDistances[FPointIndex]) ++FPointIndex;
  if (FPointIndex >= FPoints.size()) return false;
  if (FPointIndex == 0) {
    // At or before the start: the first vertex, along the first segment.
    P = FPoints[0];
    Angle = FPoints.size() > 1 ? Direction(FPoints[0], FPoints[1]) : 0;
    return true;
  }
  const TPointF u = FPoints[FPointIndex - 1], v = FPoints[FPointIndex];
  const float du = FDistances[FPointIndex - 1], dv = FDistances[FPointIndex];
  // A D that lands on the vertex takes that vertex directly. The angle is still taken from the
  // segment that ends there.
  if (std::fabs(dv - D) < 0.0001f)
    P = v;
  else {
    const float t = (D - du) / (dv - du);
    P = TPointF(u.X + (v.X - u.X) * t, u.Y + (v.Y - u.Y) * t);
  }
  Angle = Direction(u, P);
  return true;
}

// Loads the element's font into the canvas and scales it by the variant scale. A size that is not
// positive measures as 0. A space uses the face's space advance per em times the size, or the
// width of a hyphen when that advance is negative.
float TSVGTextPath::GlyphWidth(TSVGCanvas* Canvas, TSVGCustomText* Element, System::Char C, float Scale) {
  TSVGFontBase* font = Canvas->GetFont();
  font->Assign(Element->GetTextFont());
  if (Scale != 1) font->SetSize(font->GetSize() * Scale);
  if (!(font->GetSize() > 0)) return 0;
  // A space advances by the face's own space (a hyphen's width where the
  // face gives none, see SVGSpaceAdvance).
  if (C == u' ')
    if (const float s = SVGSpaceAdvance(Element, SVGTextFace(font)); s >= 0) return s * font->GetSize();
  return SVGTextAdvance(Canvas, C == u' ' ? String(u"-") : String(1, C));
}

float TSVGTextPath::Kerning(TSVGCanvas* Canvas, System::Char First, System::Char Second, float Scale) {
  // With no previous character (0 at the start of the text), or with kerning that is not
  // automatic, the pair adds nothing. This element's own font is used, scaled by Scale.
  if (!First || !GetKerning()->GetAutomatic()) return 0;
  TSVGFontBase* font = Canvas->GetFont();
  font->Assign(GetTextFont());
  const Kx::TKxFace* face = font->GetSize() > 0 ? SVGTextFace(font) : nullptr;
  return face ? Kx::KxFaceKerning(face, First, Second) * font->GetSize() * Scale : 0;
}

// Takes the step from the origin for a glyph of this width, using word spacing for a space and
// letter spacing otherwise. X+Y is used as the distance along the path, so a step that is
// horizontal or vertical both move the text forward.
float TSVGTextPath::Advance(TSVGCustomText* Element, System::Char C, float Width) {
  const TPointF a = Element->NextTextPosition(TPointF(0, 0), TPointF(Width, Element->GetTextFont()->GetSize()), C,
                                              Element->GetKerning(),
                                              C == u' ' ? Element->GetWordSpacing() : Element->GetLetterSpacing());
  return a.X + a.Y;
}

// Lays this element's own text along the path, placing each glyph's centre at its running
// distance. The lists are emptied first, so a failed PreparePath or a missing canvas leaves no
// positions.
void TSVGTextPath::CalculateXYRotate(TSVGCanvas* Canvas, const TMatrix&) {
  FX->Clear();
  FY->Clear();
  FRotate.clear();
  FCharDistances.clear();
  if (!PreparePath() || !Canvas) return;
  const String text = GetText();
  float start = FStartOffset->GetValue();
  const TSVGTextAlign align = TSVGGraphicElement::GetTextAlign();
  // For non-leading alignment, the whole advance is measured and the start moves back by all of it
  // (end) or by half of it (center). For example, offset 50, width 40 and center give a start of
  // 30.
  if (align != TSVGTextAlign::staLeading) {
    float w = 0;
    bool title = true;
    System::Char previous = 0;
    for (System::Char c : text) {
      float scale = 1;
      const System::Char v = VariantChar(GetTextFont()->GetFontVariant(), c, title, scale);
      w += Kerning(Canvas, previous, v, scale) + Advance(this, v, GlyphWidth(Canvas, this, v, scale));
      previous = v;
    }
    start -= align == TSVGTextAlign::staCenter ? w / 2 : w;
  }
  FCharDistance = start;
  FPointIndex = 0;
  // The enclosing text's x, dx and rotate lists reach the characters it
  // puts on the path: an x is a new distance along it, dx moves along it and
  // rotate turns the glyph further.
  auto* parent = dynamic_cast<TSVGCustomText*>(GetParent());
  // The parent's character index for this element's first character, used to look up the parent's
  // x, dx and rotate for each character.
  const unsigned first = parent ? parent->GetCurrentTextIndex() : 0;
  bool title = true;
  System::Char previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    float scale = 1;
    const System::Char v = VariantChar(GetTextFont()->GetFontVariant(), text[i], title, scale);
    float turn = 0;
    if (parent) {
      const int index = int(first + i);
      if (parent->IsXSpecified(index)) FCharDistance = parent->GetX(index);
      FCharDistance += parent->GetDX(index);
      turn = parent->GetRotate(index);
    }
    FCharDistance += Kerning(Canvas, previous, v, scale);
    previous = v;
    const float g = GlyphWidth(Canvas, this, v, scale);
    // The path point is taken at the glyph's centre, so the glyph's rotation follows the path
    // under its middle.
    FCharDistance += g / 2;
    TPointF p;
    float angle = 0;
    if (!PointAt(FCharDistance, p, angle)) {
      // Beyond the end: placed off the path and clipped.
      p = TPointF(float(FLength) + 1, 0);
      angle = 0;
    }
    FX->Add(NewPixelLength(CreateXLength(), p.X));
    FY->Add(NewPixelLength(CreateYLength(), p.Y));
    FCharDistances.push_back(FCharDistance);
    FRotate.push_back(angle + turn);
    // Removes the half width added before and adds the full advance, so the next glyph starts
    // where this one ends.
    FCharDistance = FCharDistance - g / 2 + Advance(this, v, g);
  }
}

// Places a single character of a chunk on the path and returns the running offset along the
// normal, Offset plus DY. The chunk entry is replaced by an absolute position with dx and dy of 0,
// and its rotation becomes the path angle plus its own rotate. Characters outside 0..FLength are
// marked clipped, but they still advance the distance.
float TSVGTextPath::CalculateXYRotate(TSVGCanvas* Canvas, const TMatrix&, TSVGTextChunk& Chunk, int Index,
                                      float Offset) {
  TSVGCharChunk& r = Chunk.Chars[std::size_t(Index)];
  const float result = Offset + r.DY;
  // A specified x sets a new distance along the path, and dx shifts it. Either one restarts the
  // PointAt cursor from the first vertex.
  if (r.XIsSpecified) {
    FCharDistance = r.X + r.DX;
    FPointIndex = 0;
  } else if (r.DX != 0) {
    FCharDistance += r.DX;
    FPointIndex = 0;
  }
  TSVGCustomText* e = r.Element ? r.Element : this;
  const System::Char c = Chunk.Text[std::size_t(Index)];
  const float g = Canvas ? GlyphWidth(Canvas, e, c, 1) : 0;
  FCharDistance += g / 2;
  if (FCharDistance >= 0 && FCharDistance <= FLength && !FPoints.empty()) {
    TPointF p;
    float angle = 0;
    if (!PointAt(FCharDistance, p, angle)) return result;
    // Pushes the point along the normal, at the path angle plus 90 degrees. For example, at angle
    // 0, an offset of 5 moves it +5 in y.
    if (std::fabs(result) > 0.0001f) {
      const float a = (angle + 90) * std::numbers::pi_v<float> / 180;
      p = TPointF(p.X + result * std::cos(a), p.Y + result * std::sin(a));
    }
    r = TSVGCharChunk{p.X, true, p.Y, true, 0, 0, angle + r.Rotate, false, r.Element};
  } else
    r.IsClipped = true;
  FCharDistance = FCharDistance - g / 2 + Advance(e, c, g);
  return result;
}

// Positions this element's own text before the base class builds the chunks, which read those
// positions through GetX, GetY and GetRotate.
void TSVGTextPath::ChunkText(TSVGCanvas* Canvas, const TMatrix& aMatrix, TSVGTextChunks& Chunks) {
  CalculateXYRotate(Canvas, aMatrix);
  inherited::ChunkText(Canvas, aMatrix, Chunks);
}

void TSVGTextPath::ChunkChildrenText(TSVGCanvas* Canvas, const TMatrix& aMatrix, TSVGTextChunks& Chunks) {
  // Records where the children's characters will start: after the current last chunk's existing
  // characters. Only characters that the children add are placed along the path.
  const std::size_t firstChunk = Chunks.empty() ? 0 : Chunks.size() - 1;
  const std::size_t firstChar = Chunks.empty() ? 0 : Chunks.back().Chars.size();
  inherited::ChunkChildrenText(Canvas, aMatrix, Chunks);
  for (std::size_t c = firstChunk; c < Chunks.size(); ++c) {
    float offset = 0;
    for (std::size_t i = c == firstChunk ? firstChar : 0; i < Chunks[c].Chars.size(); ++i)
      offset = CalculateXYRotate(Canvas, aMatrix, Chunks[c], int(i), offset);
  }
}

void TSVGTextPath::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  // The reference comes from href in the xlink namespace, trimmed and parsed to an id. The path
  // itself is refetched lazily.
  FReference = ParseElementReference(System::Trim(ParseAttrString(Node, u"href", String(), u"xlink")));
  FUpdatePath = true;
  // Cleared first, so a node without startOffset leaves the default value rather than the previous
  // one.
  FStartOffset->Clear();
  if (Node->HasAttribute(u"startOffset")) ParsePercent(Node, u"startOffset", FStartOffset.get(), 0, 1);
  const String method = ParseAttrString(Node, u"method");
  // An absent method or spacing attribute keeps the current value.
  if (!method.empty()) FMethod = GetSVGTextPathMethod(method);
  const String spacing = ParseAttrString(Node, u"spacing");
  if (!spacing.empty()) FSpacing = GetSVGTextPathSpacing(spacing);
}

void TSVGTextPath::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  if (!FReference.empty()) SaveAttrString(Node, u"xlink:href", u"#" + FReference, false, false);
  // A zero offset is written as a plain unitless 0.
  const bool zero = FStartOffset->GetRaw() == 0;
  const String offset = zero ? SVGNumberToString(0, TSVGUnit::suNone, GetFormatStr())
                             : SVGLengthToString(FStartOffset.get(), GetFormatStr(), 0, 100);
  SaveAttrString(Node, u"startOffset", offset, zero && IsCompactXML(), true);
  SaveAttrString(Node, u"method", SVGTextPathMethods[FMethod], false, false);
  SaveAttrString(Node, u"spacing", SVGTextPathSpacings[FSpacing], false, false);
}

void TSVGTextPath::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGTextPath*>(Source)) {
    FCharDistances = source->FCharDistances;
    FStartOffset->Assign(source->FStartOffset.get());
    FMethod = source->FMethod;
    FSpacing = source->FSpacing;
    FLength = source->FLength;
    // SetReference moves the registration and marks the path stale. SetPath, which runs after it,
    // copies the source's resolved path and clears that mark.
    SetReference(source->FReference);
    SetPath(source->GetPath());
  }
  inherited::AssignProperties(Source);
}

// Resets method and spacing to align and exact, and marks the path to be fetched again.
void TSVGTextPath::Clear() {
  inherited::Clear();
  FReference.clear();
  if (FStartOffset) FStartOffset->Clear();
  FCharDistances.clear();
  FMethod = TSVGTextPathMethod::tpmAlign;
  FSpacing = TSVGTextPathSpacing::tpsExact;
  FUpdatePath = true;
}

}  // namespace KX_SVG_NAMESPACE
