// Text of one build: text, tspan, tref and textPath elements, their content
// model and chunks, layout, drawing, measuring and conversion to outlines.
//
// Character data and the per-character lists. An element's own text is the
// character data read before its first child element; any text after an
// element child becomes an anonymous span, so document order is kept when
// the subtree is chunked or saved. The x, y, dx, dy and rotate lists apply
// to the characters of the whole subtree in document order: a character
// without an entry in its own element's list takes the entry of the
// enclosing element at the character's index within that element.
#pragma once

#include <vector>

#include "svg/KxSVGExport.h"
#include "svg/core/KxSVG/GraphicElement.h"

namespace KX_SVG_NAMESPACE {

class KX_SVG_API TSVGCustomText;

// One character of a chunk: its resolved position values and the element
// that owns it (not owned).
struct TSVGCharChunk {
  float X = 0;
  bool XIsSpecified = false;
  float Y = 0;
  bool YIsSpecified = false;
  float DX = 0;
  float DY = 0;
  float Rotate = 0;  // degrees
  bool IsClipped = false;
  TSVGCustomText* Element = nullptr;
};
using TSVGCharChunks = std::vector<TSVGCharChunk>;

// An anchored run of characters: it starts at an absolute position on the
// inline axis; Chars holds one entry per character of Text.
struct TSVGTextChunk {
  System::String Text;
  TSVGCharChunks Chars;
  void Clear() {
    Text.clear();
    Chars.clear();
  }
};
using TSVGTextChunks = std::vector<TSVGTextChunk>;

// The common model of text, tspan, tref and textPath.
class KX_SVG_API TSVGCustomText : public TSVGGraphicElement {
  KX_SVG_ELEMENT(TSVGCustomText, TSVGGraphicElement, TSVGElementType::etNone)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGCustomText>& p);
  explicit TSVGCustomText(TSVGDocument* AOwner);
  ~TSVGCustomText() override;
  using TSVGGraphicElement::GetX;
  using TSVGGraphicElement::GetY;
  using TSVGGraphicElement::SetX;
  using TSVGGraphicElement::SetY;

  // Inside one update: text, lists and rotate emptied, sizes unmeasured,
  // then the graphic element's Clear.
  void Clear() override;
  // The graphic element's Reset; sizes unmeasured.
  void Reset() override;
  // The graphic element's reading; then the own text when Node is a text
  // node, and the x, y, dx, dy and rotate lists.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The graphic element's writing; the lists (each left out when it holds
  // one zero entry under compact export, or none); then the own text.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // tspan, tref and textPath through the registry (as the element accepts
  // them); a text node before any child element becomes the own text when
  // that is still empty, any other text node an anonymous span; other
  // nodes go to the graphic element's rule.
  int ReadChild(const Xml::IXMLNodePtr& Node) override;
  // An outermost text element settles the white space of its subtree:
  // under xml:space="default" a space that follows another one (also across
  // element boundaries) goes, and so do the leading and trailing ones.
  void DoOnParsedNode(TSVGElement* Element) override;
  // From a text element: text, sizes, lists and rotate; then the graphic
  // element's rule.
  void AssignProperties(System::TPersistent* Source) override;
  // The first list entry when there is one, else the graphic element's.
  float GetX() override;
  float GetY() override;
  // Sets the first entry (appending one to an empty list); Change.
  void SetX(float Value) override;
  void SetY(float Value) override;

  // --- Per-character lookups (index local to the element) -----------------
  // Pixels; a percentage against the nearest viewport's width (x, dx) or
  // height (y, dy). Without an own entry, the enclosing text element's
  // value at the character's index within it; else 0.
  virtual float GetX(int Index);
  virtual float GetY(int Index);
  virtual float GetDX(int Index);
  virtual float GetDY(int Index);
  // Degrees: entry Index, or the last entry beyond the end; without an own
  // list the enclosing element's; else 0.
  virtual float GetRotate(int Index);
  virtual bool IsXSpecified(int Index);
  virtual bool IsYSpecified(int Index);
  virtual bool IsCharClipped(int Index);
  // Whether text is drawn as text rather than as outlines (soUseFillText).
  virtual bool IsFillingText();

  // --- Text ------------------------------------------------------------------
  virtual System::String GetText();
  // Nothing when equal; otherwise stores it, sizes unmeasured, Change.
  virtual void SetText(const System::String& Value);
  // The own text followed by every child text element's line text.
  System::String GetLineText();

  // --- Lists -----------------------------------------------------------------
  TSVGLengths* GetXList() const { return FX.get(); }
  TSVGLengths* GetYList() const { return FY.get(); }
  TSVGLengths* GetDXList() const { return FDX.get(); }
  TSVGLengths* GetDYList() const { return FDY.get(); }
  const std::vector<float>& GetRotateList() const { return FRotate; }
  // Each replaces the list by a clone of Value; Change.
  virtual void SetX(TSVGLengths* Value);
  virtual void SetY(TSVGLengths* Value);
  void SetDX(TSVGLengths* Value);
  void SetDY(TSVGLengths* Value);
  void SetRotate(const std::vector<float>& Value);
  // The lists as text and from text.
  System::String GetXStr();
  System::String GetYStr();
  System::String GetDXStr();
  System::String GetDYStr();
  System::String GetRotateStr();
  void SetXStr(const System::String& Value);
  void SetYStr(const System::String& Value);
  void SetDXStr(const System::String& Value);
  void SetDYStr(const System::String& Value);
  void SetRotateStr(const System::String& Value);

  float GetTextWidth() const { return FTextWidth; }
  // The font the element's characters are laid out with: a copy of the
  // resolved font (GetFont), taken once per element during a layout and at
  // every call outside one.
  TSVGFont* GetTextFont();
  float GetTextHeight() const { return FTextHeight; }

  // --- Layout state ----------------------------------------------------------
  // The stored position; else the enclosing text's; else (first x, first y).
  System::TPointF GetCurrentTextPosition();
  // Stores P in the element and every enclosing text element.
  void SetCurrentTextPosition(const System::TPointF& P);
  // Stores Value and advances every enclosing text element's index by the
  // same increment.
  void SetCurrentTextIndex(unsigned Value);
  unsigned GetCurrentTextIndex() const { return FCurrentTextIndex; }

  // --- Chunking --------------------------------------------------------------
  // Appends the element's characters to Chunks (a chunk starts at every
  // absolute position on the inline axis), then its children's.
  virtual void ChunkText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks);
  virtual void ChunkChildrenText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks);
  // Clears the position flag and running index of the subtree before a
  // layout pass.
  void ResetTextState();

  // --- Layout ----------------------------------------------------------------
  // The text-anchor as an alignment; a text element with right-to-left
  // direction swaps leading and trailing (content children do not).
  virtual TSVGTextAlign GetTextAlign();
  // Old advanced past aChar whose glyph box is K (width, height): along x
  // for horizontal writing, along y for vertical, by the side of the box
  // that the glyph orientation turns onto the inline axis, plus the kerning
  // length when it is not automatic (0 adds nothing), plus aSpacing when
  // that is not automatic.
  System::TPointF NextTextPosition(const System::TPointF& Old, const System::TPointF& K, System::Char aChar,
                                   TSVGStylePropertyAutoLength* aKerning, TSVGStylePropertyAutoLength* aSpacing);
  // The offset of the baseline from the top of a line of aText's font:
  // (0, ascent + 0.5), moved by aText's horizontal baseline shift. Content
  // children ask their text parent.
  virtual System::TPointF GetBaseline(TSVGCustomText* aText);
  // P on the baseline moved to the centre of the element's Kind line (each
  // decoration has a line of its own), as the face's post and OS/2 tables
  // place it: underline and line-through where the font says, overline at
  // the ascender.
  virtual System::TPointF GetDecorationPoint(const System::TPointF& P, TSVGTextDecoration Kind);
  // The thickness of that line: the font's underline thickness (its
  // strikeout size for line-through).
  float GetDecorationThickness(TSVGTextDecoration Kind);
  // The horizontal orientation a character is drawn at.
  TSVGGlyphOrientationHorizontal GetGlyphOrientation(System::Char aChar);
  // The rotation of a glyph about Center by its orientation, then by Angle
  // degrees.
  virtual System::TMatrix GetGlyphRotationMatrix(System::Char aChar, float Angle, const System::TPointF& Center);
  // Whether a run can be filled as a whole rather than glyph by glyph.
  virtual bool ShouldDrawTextAllAtOnce();

  // --- Drawing ---------------------------------------------------------------
  // The outermost text element lays out the whole subtree (glyph outlines
  // placed per element, each chunk aligned by its anchor); then every
  // element fills and strokes its own glyphs with its own paint.
  bool DoInternalDraw(const System::TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TRectF& aRect) override;
  // The outermost text element lays out first (with Canvas; without one
  // the last layout stays), then children and own glyphs are tested.
  TSVGGraphicElement* InternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                           const System::TPointF& Pt, const System::TRectF& aRect,
                                           TSVGFindOptions Options) override;
  // The element's glyph outlines (their bounds under foUseBoundingBox);
  // nothing without glyphs.
  TSVGGraphicElement* DoInternalElementAtPos(const System::TMatrix& aMatrix, TSVGCanvas* Canvas,
                                             const System::TPointF& Pt, const System::TRectF& aRect,
                                             TSVGFindOptions Options) override;
  // The glyph outlines of the element from the last layout, in the
  // outermost text element's user space (made on first use).
  TSVGPath* GetGlyphPath();
  // Lays out the subtree of this (outermost) element into the glyph paths,
  // measuring with Canvas's font; the canvas state is restored afterwards.
  // Every element's measured size becomes the size of its glyphs. Glyph
  // outlines are made at the size they are drawn, DeviceScale times the
  // font size (text small in user units under a large scale keeps its
  // shapes), and scaled to the user space.
  void LayoutText(TSVGCanvas* Canvas, float DeviceScale = 1);
  // The glyph outlines of the element with its decorations (see
  // GetGlyphPath); drawing lays them out afresh.
  TSVGPath* GetShape() override;
  // The decoration lines of the element from the last layout (filled
  // outlines of one line per decorated element).
  TSVGPath* GetDecorationPath();

  // --- Measuring and conversion ----------------------------------------------
  // DoMeasureText with the canvas font kept.
  System::TSizeF MeasureText(TSVGCanvas* Canvas);
  // The stored size when measured (and text is drawn as outlines); else the
  // extent of the own text (after the font variant's case change) in the
  // own font, widened by every text child's width and raised to the
  // highest.
  virtual System::TSizeF DoMeasureText(TSVGCanvas* Canvas);
  // Adds the outline of Text in the element's font to Path (non-zero fill),
  // anchored by Align at (X, Y) on its baseline; an overline adds a bar
  // between 0.11 and 0.15 of the measured height. Nothing for empty text.
  virtual void ConvertToPath(TSVGPath* Path, TSVGCanvas* Canvas, const System::String& Text, float X, float Y,
                             TSVGTextAlign Align);
  // Whether the element's characters are placed along a path (their
  // anchors are applied there, not per chunk).
  virtual bool IsOnPath();
  // A character as the font variant shows it. Title case keeps its state
  // in Title between calls (true at the start of a run). Scale becomes
  // 0.66 for a lower-case letter drawn as a small capital, else 1.
  static System::Char VariantChar(TSVGFontVariant Variant, System::Char C, bool& Title, float& Scale);

protected:
  // Items of the x and dx lists (percentages of the viewport's width) and
  // of the y and dy lists (of its height).
  TSVGLength* CreateXLength();
  TSVGLength* CreateYLength();
  // The parent when it is a text element.
  TSVGCustomText* GetTextParent() const;
  // Whether the writing mode runs top to bottom.
  bool IsVertical();

  float FTextWidth = -1;
  float FTextHeight = -1;
  System::String FText;
  std::vector<float> FRotate;
  System::TObjectPtr<TSVGLengths> FX;
  System::TObjectPtr<TSVGLengths> FY;
  System::TObjectPtr<TSVGLengths> FDX;
  System::TObjectPtr<TSVGLengths> FDY;
  // The glyphs' box of the subtree from the last layout (outermost element
  // only; valid while FTextWidth is measured).
  System::TRectF FTextBox;
  bool FTextBoxValid = false;

private:
  // Entry Index of List in pixels (see GetX(int)).
  float ListValue(TSVGLengths* List, int Index);
  bool IsAbsolute(int Index);
  // Drops the spaces xml:space="default" collapses across the subtree, in
  // document order; AfterSpace tells whether the text so far ends in one.
  void CollapseSpaces(bool& AfterSpace, TSVGCustomText*& Last);

  // The text was read under xml:space="preserve".
  bool FPreserveSpace = false;

  System::TPointF FCurrentTextPosition;
  bool FCurrentTextPositionSpecified = false;
  // Characters of the subtree chunked so far in this pass.
  unsigned FCurrentTextIndex = 0;
  // Where the element's characters start within the enclosing text
  // element's characters (its index when the element began chunking).
  unsigned FTextStart = 0;
  System::TObjectPtr<TSVGPath> FGlyphs;
  System::TObjectPtr<TSVGPath> FDecorations;
  System::TObjectPtr<TSVGFont> FTextFont;
  bool FTextFontValid = false;

protected:
  // A glyph drawn as text (soUseFillText): the character, its font size and
  // the matrix from its line box at the origin to user space.
  struct TFilledGlyph {
    System::Char Char;
    float Size;
    System::TMatrix Matrix;
  };
  std::vector<TFilledGlyph> FFilledGlyphs;
};

// text
class KX_SVG_API TSVGText : public TSVGCustomText {
  KX_SVG_ELEMENT(TSVGText, TSVGCustomText, TSVGElementType::etText)
public:
  using TSVGCustomText::GetBoundsRect;
  using TSVGCustomText::TSVGCustomText;
  TSVGElementTypes ChildSVGTypes() const override;
  TSVGTextAlign GetTextAlign() override;
  // After a layout, the box of every glyph of the subtree where it is
  // drawn (anchors applied). Before one, from the position of the first
  // character: the measured size when there is one, else an estimate of
  // length × font size wide and 1.1 × font size high (each scaled by the
  // own transform), above the baseline.
  System::TRectF GetBoundsRect() override;

protected:
  // A generated text control takes a copy of the element (its child
  // clipping off); then the graphic element's rule.
  void AssignTo(System::TPersistent* Dest) override;
  // The graphic element's hook with the own transform applied first; then
  // a path control takes a copy of the glyph outlines, and a text control
  // is sized to hold the measured text.
  void DoModifyControl(TSVGControl* Control, System::TMatrix& Matrix, System::TRectF& aRect,
                       const TSVGControlElementEvent& Callback) override;
};

// The common base of the elements inside text.
class KX_SVG_API TSVGCustomTextContentChild : public TSVGCustomText {
  KX_SVG_ELEMENT(TSVGCustomTextContentChild, TSVGCustomText, TSVGElementType::etNone)
public:
  using TSVGCustomText::GetBoundsRect;
  using TSVGCustomText::TSVGCustomText;
  // The box of the text element it belongs to (a paint server in
  // objectBoundingBox units spans the whole text).
  System::TRectF GetBoundsRect() override;
  TSVGTextAlign GetTextAlign() override;
  System::TPointF GetBaseline(TSVGCustomText* aText) override;
  bool ShouldDrawTextAllAtOnce() override;
};

// tspan (also the anonymous span of text after a child element)
class KX_SVG_API TSVGTextSpan : public TSVGCustomTextContentChild {
  KX_SVG_ELEMENT(TSVGTextSpan, TSVGCustomTextContentChild, TSVGElementType::etTSpan)
public:
  using TSVGCustomTextContentChild::TSVGCustomTextContentChild;
  TSVGElementTypes ChildSVGTypes() const override;
};

// a inside text: a span with a link, drawn as a span of its parent's text
// and written back as "a". The link is not followed; the application reads
// Reference (for example of a hit found with foFindGroups).
class KX_SVG_API TSVGTextLink : public TSVGCustomTextContentChild {
  KX_SVG_ELEMENT(TSVGTextLink, TSVGCustomTextContentChild, TSVGElementType::etALink)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGTextLink>& p);
  // The hand-point cursor.
  explicit TSVGTextLink(TSVGDocument* AOwner);
  TSVGElementTypes ChildSVGTypes() const override;
  // xlink:href as a link's: "#id", "url(#id)" and "uri(#id)" give the id;
  // any other text is kept as written.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // xlink:href as "#id" for an id read so; any other reference as written.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  // Inside one update: the text's Clear, no reference, the hand-point
  // cursor.
  void Clear() override;

  const System::String& GetReference() const { return FReference; }
  // Stores the text; no change is signalled.
  void SetReference(const System::String& Value) { FReference = Value; }

private:
  System::String FReference;
  // The reference was read or set as an external link, written as it is.
  bool FExternal = false;
};

// tref: shows the text of the text element it names.
class KX_SVG_API TSVGTextRef : public TSVGCustomTextContentChild {
  KX_SVG_ELEMENT(TSVGTextRef, TSVGCustomTextContentChild, TSVGElementType::etTRef)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGTextRef>& p);
  using TSVGCustomTextContentChild::TSVGCustomTextContentChild;
  TSVGElementTypes ChildSVGTypes() const override { return SVGDescriptiveElements; }
  // The named text element's text; else the own text.
  System::String GetText() override;
  // xlink:href read straight into the reference.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // "xlink:href" as "#id" when there is one.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  void Clear() override;

  const System::String& GetReference() const { return FReference; }
  // Nothing when equal; otherwise moves the change notification from the
  // element named before to the one named now; Change.
  void SetReference(const System::String& Value);

private:
  TSVGGraphicElement* FindReferenced() const;

  System::String FReference;
};

// textPath: the characters of the element and of its children are placed
// along a referenced path element, each glyph centred on its point and
// turned along the path's direction; glyphs whose centre falls before the
// path's start or beyond its end are not drawn. The method and spacing are
// read and written back but do not change the placement.
class KX_SVG_API TSVGTextPath : public TSVGCustomTextContentChild {
  KX_SVG_ELEMENT(TSVGTextPath, TSVGCustomTextContentChild, TSVGElementType::etTextPath)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGTextPath>& p);
  explicit TSVGTextPath(TSVGDocument* AOwner);
  ~TSVGTextPath() override;
  using TSVGCustomText::GetX;
  using TSVGCustomText::GetY;
  using TSVGCustomText::SetX;
  using TSVGCustomText::SetY;

  TSVGElementTypes ChildSVGTypes() const override;
  // The list entries the placement filled (0 beyond them); no dx, dy.
  float GetX(int Index) override;
  float GetY(int Index) override;
  float GetDX(int Index) override;
  float GetDY(int Index) override;
  float GetRotate(int Index) override;
  bool IsXSpecified(int Index) override;
  bool IsYSpecified(int Index) override;
  // Whether the glyph centre of character Index lies off the path (also
  // for a character that was not placed).
  bool IsCharClipped(int Index) override;
  // The placement owns the lists: setting them does nothing.
  void SetX(TSVGLengths* Value) override;
  void SetY(TSVGLengths* Value) override;
  bool ShouldDrawTextAllAtOnce() override;
  // Every glyph is centred on its point (the layout takes half its width
  // as the baseline's x).
  bool IsOnPath() override;
  // Places the own characters on the path, then chunks; the children's
  // characters are placed after their chunking.
  void ChunkText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks) override;
  void ChunkChildrenText(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunks& Chunks) override;
  void NotifyListener(TSVGElement* Sender) override;
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  void AssignProperties(System::TPersistent* Source) override;
  void Clear() override;

  const System::String& GetReference() const { return FReference; }
  // As for tref; the path is fetched again on next use.
  void SetReference(const System::String& Value);
  TSVGTextPathMethod GetMethod() const { return FMethod; }
  void SetMethod(TSVGTextPathMethod Value);
  TSVGTextPathSpacing GetSpacing() const { return FSpacing; }
  void SetSpacing(TSVGTextPathSpacing Value);
  TSVGLength* GetStartOffset() const { return FStartOffset.get(); }
  void SetStartOffset(TSVGLength* Value);
  // The copy of the referenced path in its parent's user space (fetched
  // when stale); the setter copies into it.
  TKxPathData* GetPath();
  void SetPath(TKxPathData* Value);
  // The referenced element when it is a path element, else null.
  TSVGGraphicElement* GetPathElement();
  // The total length of the flattened path at the last placement.
  double GetLength() const { return FLength; }

protected:
  // Places the own characters (x, y, rotate lists and centre distances).
  virtual void CalculateXYRotate(TSVGCanvas* Canvas, const System::TMatrix& aMatrix);
  // Places record Index of Chunk (a child's character); Offset is the
  // normal offset accumulated over the chunk, the result the new one.
  virtual float CalculateXYRotate(TSVGCanvas* Canvas, const System::TMatrix& aMatrix, TSVGTextChunk& Chunk, int Index,
                                  float Offset);
  virtual void RetrievePath();

private:
  // Flattens the path into the vertices and their distances; false for a
  // path without length.
  bool PreparePath();
  // The point at distance D along the flattened path and the direction
  // there in degrees; false when D lies beyond the last vertex.
  bool PointAt(float D, System::TPointF& P, float& Angle);
  // The advance box width of C in Element's font (a space as "-"), the
  // small-capital scale applied.
  float GlyphWidth(TSVGCanvas* Canvas, TSVGCustomText* Element, System::Char C, float Scale);
  // The font's kerning of the pair in the own font at Scale; 0 without a
  // First character or with a kerning length.
  float Kerning(TSVGCanvas* Canvas, System::Char First, System::Char Second, float Scale);
  // Past C: its advance along the path with Element's spacing.
  float Advance(TSVGCustomText* Element, System::Char C, float Width);

  System::String FReference;
  float FCharDistance = 0;
  TSVGTextPathMethod FMethod = TSVGTextPathMethod::tpmAlign;
  TSVGTextPathSpacing FSpacing = TSVGTextPathSpacing::tpsExact;
  double FLength = 0;
  System::TObjectPtr<TKxPathData> FPath;
  bool FUpdatePath = true;
  // The vertices of the flattened path in order (polygons one after the
  // other) with their distances along it.
  std::vector<System::TPointF> FPoints;
  std::vector<float> FDistances;
  System::TObjectPtr<TSVGLength> FStartOffset;
  // Cursor: the vertex where the running distance was last found.
  std::size_t FPointIndex = 0;
  std::vector<float> FCharDistances;
};

// Enters the text classes into the element-type registry at load (entries
// are never taken out).
KX_SVG_API void InitializeKxSVGText();
KX_SVG_API void FinalizeKxSVGText();

}  // namespace KX_SVG_NAMESPACE
