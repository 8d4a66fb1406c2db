// Paths: figures of lines and cubic curves with a fill rule, held by a GDI+
// path and built through a pen-plotter interface.
#pragma once

#include <iterator>
#include <memory>
#include <utility>

#include "common/KxVclCommon/KxGraphics.h"
#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGrafixExport.h"

namespace Kx {

// Lets range-for walk an enumerator with MoveNext and GetCurrent. The
// iterator owns its enumerator, so a loop sees the snapshot the enumerator
// was made over.
template <class TEnumerator>
class TKxGPEnumeratorIterator {
public:
  using value_type = decltype(std::declval<const TEnumerator&>().GetCurrent());
  using difference_type = std::ptrdiff_t;

  explicit TKxGPEnumeratorIterator(TEnumerator Enumerator) : FEnumerator(std::move(Enumerator)) {
    FValid = FEnumerator.MoveNext();
  }
  value_type operator*() const { return FEnumerator.GetCurrent(); }
  TKxGPEnumeratorIterator& operator++() {
    FValid = FEnumerator.MoveNext();
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const TKxGPEnumeratorIterator& It, std::default_sentinel_t) { return !It.FValid; }

private:
  TEnumerator FEnumerator;
  bool FValid = false;
};

// A vector path: an ordered list of points, each with its kind, grouped into
// figures, with a fill rule.
//
// The points live in a GDI+ path created on first use. Readers of points go
// through a cache (Reload) that every change marks stale. The pen-plotter
// interface (MoveTo, LineTo, CurveTo, ClosePath and their relative and smooth
// forms) keeps a current point; operations that append whole figures leave it
// to be read back from the native path when next asked for.
//
// Every change ends with Changed, which fires OnChange unless a
// BeginUpdate/EndUpdate bracket is open; the bracket fires once at its end.
// Operations that append or change figures return the path, for chaining.
class KX_GRAFIX_API TKxGPPath : public TKxGPGraphicsObject {
  KX_CLASS_REF(TKxGPPath, TKxGPGraphicsObject, TKxGPGraphicsObjectClassRef)
public:
  // Enumerators over a snapshot of the point cache: changes of the path made
  // after an enumerator was created do not reach it.
  class TPathPointEnumerator {
  public:
    explicit TPathPointEnumerator(TKxGPPathData AList) : FList(std::move(AList)) {}
    bool MoveNext() { return ++Index < static_cast<int32_t>(FList.Points.size()); }
    TKxGPPathPoint GetCurrent() const { return {FList.Kinds[Index], FList.Points[Index]}; }
    int32_t Index = -1;

  private:
    TKxGPPathData FList;
  };
  class TPointEnumerator {
  public:
    explicit TPointEnumerator(TKxGPPoints AList) : FList(std::move(AList)) {}
    bool MoveNext() { return ++Index < static_cast<int32_t>(FList.size()); }
    System::TPointF GetCurrent() const { return FList[Index]; }
    int32_t Index = -1;

  private:
    TKxGPPoints FList;
  };
  class TKindEnumerator {
  public:
    explicit TKindEnumerator(TKxGPPathPointKindArray AList) : FList(std::move(AList)) {}
    bool MoveNext() { return ++Index < static_cast<int32_t>(FList.size()); }
    TKxGPPathPointKind GetCurrent() const { return FList[Index]; }
    int32_t Index = -1;

  private:
    TKxGPPathPointKindArray FList;
  };

  // Views of the path's point kinds and points. The path owns one of each;
  // they read its cache as it is when an enumerator is made.
  class TKindCollection {
  public:
    explicit TKindCollection(TKxGPPath* APath) : FPath(APath) {}
    // The live number of points of the path.
    int32_t Count() const;
    TKindEnumerator GetEnumerator() const;
    // The kinds of the path as they are now (the cache is refreshed first).
    TKxGPPathPointKindArray ToArray() const;
    TKxGPEnumeratorIterator<TKindEnumerator> begin() const { return TKxGPEnumeratorIterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

  private:
    TKxGPPath* FPath;
  };
  class TPointCollection {
  public:
    explicit TPointCollection(TKxGPPath* APath) : FPath(APath) {}
    int32_t Count() const;
    TPointEnumerator GetEnumerator() const;
    TKxGPPoints ToArray() const;
    TKxGPEnumeratorIterator<TPointEnumerator> begin() const { return TKxGPEnumeratorIterator(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

  private:
    TKxGPPath* FPath;
  };

  explicit TKxGPPath(TKxGPCanvas* AOwner = nullptr);
  ~TKxGPPath() override;

  // From a TKxGPPath: its figures and fill rule. From a TKxPathData: its fill
  // mode, then its figures drawn through MoveTo, LineTo, CurveTo and
  // ClosePath, each step notified. Other sources are asked to assign
  // themselves.
  void Assign(System::TPersistent* Source) override;
  void* GetHandle() override;

  // A copy of the figures and fill rule owned by aCanvas, or by this path's
  // owner when aCanvas is nil. The caller frees it.
  using TKxGPGraphicsObject::Clone;
  TKxGPPath* Clone(TKxGPCanvas* aCanvas);

  void BeginUpdate() { ++FUpdateCount; }
  // Closing the outermost bracket fires the change.
  void EndUpdate();
  // Marks the point and bounds caches stale.
  void Modified() {
    FIsModified = true;
    FBoundsValid = false;
  }
  // The number of points of the native path.
  int32_t Count();
  // Empties the path; the current point becomes (0, 0).
  void Clear();

  TKxGPFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TKxGPFillMode Value);

  // The path as SVG-style path data, and back (see SetPathString).
  System::String GetData() { return GetPathString(); }
  void SetData(const System::String& Value) { SetPathString(Value); }

  // --- Pen plotter -------------------------------------------------------

  // The current point; read from the native path after operations that
  // appended whole figures.
  System::TPointF LastPoint();
  // Starts a new figure at P. Nothing is appended: a figure that is only a
  // move leaves no points.
  TKxGPPath* MoveTo(const System::TPointF& P);
  TKxGPPath* MoveTo(float x1, float y1) { return MoveTo(System::TPointF(x1, y1)); }
  TKxGPPath* MoveToRel(const System::TPointF& P);
  // Begins a new figure without closing the current one.
  TKxGPPath* StartPath();
  TKxGPPath* LineTo(const System::TPointF& P);
  TKxGPPath* LineTo(float x1, float y1) { return LineTo(System::TPointF(x1, y1)); }
  TKxGPPath* LineToRel(const System::TPointF& P);
  TKxGPPath* HLineTo(float X);
  TKxGPPath* VLineTo(float Y);
  TKxGPPath* HLineToRel(float X);
  TKxGPPath* VLineToRel(float Y);
  TKxGPPath* CurveTo(const System::TPointF& ControlPoint1, const System::TPointF& ControlPoint2,
                     const System::TPointF& EndPoint);
  // All three points are offsets from the current point before the segment.
  TKxGPPath* CurveToRel(const System::TPointF& ControlPoint1, const System::TPointF& ControlPoint2,
                        const System::TPointF& EndPoint);
  // The first control point mirrors the point before the last one about the
  // current point, whatever kind of segment that was; with fewer than three
  // points it is ControlPoint2.
  TKxGPPath* SmoothCurveTo(const System::TPointF& ControlPoint2, const System::TPointF& EndPoint);
  TKxGPPath* SmoothCurveToRel(const System::TPointF& ControlPoint2, const System::TPointF& EndPoint);
  // Closes the current figure. The current point stays its last vertex.
  TKxGPPath* ClosePath();

  // --- Whole figures -------------------------------------------------------

  // Angles in degrees, clockwise from the positive x axis (the GDI+ arc
  // convention). The arc continues the current figure.
  TKxGPPath* AddArc(float x, float y, float width, float height, float StartAngle, float SweepAngle);
  TKxGPPath* AddPie(float x, float y, float width, float height, float StartAngle, float SweepAngle);
  TKxGPPath* AddEllipse(const System::TRectF& ARect);
  TKxGPPath* AddRectangle(const System::TRectF& ARect);
  // A closed rectangle, clockwise from the top-left corner, whose corners in
  // ACorners are shaped by ACornerType (a value outside the enumeration draws
  // round corners). A radius beyond half the side is cut to half the side,
  // while the corner's control points keep the radius as given.
  TKxGPPath* AddRectangle(const System::TRectF& ARect, float XRadius, float YRadius, TKxCorners ACorners,
                          TKxCornerType ACornerType);
  TKxGPPath* AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
  TKxGPPath* AddBezier(const System::TPointF& Pt1, const System::TPointF& Pt2, const System::TPointF& Pt3,
                       const System::TPointF& Pt4);
  TKxGPPath* AddLine(float x1, float y1, float x2, float y2);
  TKxGPPath* AddLine(const System::TPointF& Pt1, const System::TPointF& Pt2);
  // A closed polygon; fewer than three points change nothing.
  TKxGPPath* AddPolygon(const TKxGPPoints& Points);
  // The outlines of the text laid out in aRect with the font's family, style
  // and Size (taken as the em size in path units; the font's unit is not
  // applied). StringFormat may be nil.
  TKxGPPath* AddText(const System::TRectF& aRect, const System::String& Text, TKxGPFont* Font,
                     TKxGPStringFormat* StringFormat);
  // The same laid out from Pt, in a rectangle measured by the owner canvas,
  // else by the font's owner canvas; with neither, the rectangle is estimated
  // as Size units per character wide and the font's height high.
  TKxGPPath* AddText(const System::TPointF& Pt, const System::String& Text, TKxGPFont* Font,
                     TKxGPStringFormat* StringFormat);
  TKxGPPath* AddPath(TKxGPPath* Path) { return Append(Path, false); }
  // A copy of the other path's figures; with Connect its first figure joins
  // the current one.
  TKxGPPath* Append(TKxGPPath* Path, bool Connect);
  // Marks the last point (not notified).
  TKxGPPath* AddMarker();
  TKxGPPath* ClearMarkers();

  // --- Transformations and derived paths ----------------------------------

  TKxGPPath* ApplyMatrix(const System::TMatrix& M);
  void Scale(float dX, float dY);
  void Translate(float dX, float dY);
  // Maps the bounds onto aRect; nothing for a path without width or height.
  void FitToRect(const System::TRectF& aRect);
  // Replaces curves by lines that stay within Flatness of them.
  TKxGPPath* Flatten(float Flatness);
  // The outline of the area the owner canvas's pen paints when it strokes
  // the path. Raises EGDIPException when the path has no owner canvas.
  TKxGPPath* Widen(float Flatness);
  // The same with aPen, owner or not; raises EGDIPException for a pen of
  // kind bkNone (which has no GDI+ pen).
  TKxGPPath* Widen(TKxGPPen* aPen, float Flatness);
  // The path's outline under the nonzero winding rule, overlaps removed.
  // Raises EGDIPException when the path has no owner canvas.
  TKxGPPath* Outline(float Flatness);
  TKxGPPath* Reverse();
  // Left, top, right and bottom of the points.
  System::TRectF GetBounds();

  // --- Hit tests --------------------------------------------------------------

  // Whether the point lies in the interior under the fill rule. With a canvas
  // the point is taken through its world transform; a nil canvas tests the
  // raw path. The forms without a canvas use the owner canvas and raise
  // EGDIPException when there is none.
  bool IsVisiblePathPoint(float x, float y);
  bool IsVisiblePathPoint(const System::TPointF& Pt) { return IsVisiblePathPoint(Pt.X, Pt.Y); }
  bool IsVisiblePathPoint(float x, float y, TKxGPCanvas* aCanvas);
  bool IsVisiblePathPoint(const System::TPointF& Pt, TKxGPCanvas* aCanvas) {
    return IsVisiblePathPoint(Pt.X, Pt.Y, aCanvas);
  }
  // Whether the point lies on the stroke a pen draws; False for a pen of kind
  // bkNone. The forms without a pen use the owner canvas and its pen, and
  // raise EGDIPException without an owner; the others take the canvas as
  // above.
  bool IsOutlineVisiblePathPoint(float x, float y);
  bool IsOutlineVisiblePathPoint(const System::TPointF& Pt) { return IsOutlineVisiblePathPoint(Pt.X, Pt.Y); }
  bool IsOutlineVisiblePathPoint(float x, float y, TKxGPPen* aPen, TKxGPCanvas* aCanvas);
  bool IsOutlineVisiblePathPoint(const System::TPointF& Pt, TKxGPPen* aPen, TKxGPCanvas* aCanvas) {
    return IsOutlineVisiblePathPoint(Pt.X, Pt.Y, aPen, aCanvas);
  }

  // --- Points ----------------------------------------------------------------

  // A fresh copy of the native points and kinds.
  TKxGPPathData GetPathData();
  // Replaces the path by one built from Data, with the current fill rule. The
  // current point becomes Data's last point; empty data empties the path.
  void SetPathData(const TKxGPPathData& Data);
  // Refreshes the point cache when it is stale.
  virtual void Reload();
  // Index must lie below Count.
  TKxGPPathPoint GetPoints(int32_t Index);

  TPathPointEnumerator GetEnumerator();
  TKxGPEnumeratorIterator<TPathPointEnumerator> begin() { return TKxGPEnumeratorIterator(GetEnumerator()); }
  std::default_sentinel_t end() const { return {}; }
  // The views, created on first request; the same objects every time.
  TKindCollection* Kinds();
  TPointCollection* Values();

  // --- Path data ---------------------------------------------------------

  // Reads SVG-style path data into the path, in one change. Bad text is never
  // raised: a command that fails is dropped and reading goes on, which keeps
  // the reader's long-standing quirks (Q and T read but not drawn, no "+"
  // in numbers, a group starting with "." after M, L, C or S is not a
  // continuation, arc flags count only when exactly 1).
  void SetPathString(const System::String& Value);
  // "M", "L" and "C" commands with absolute coordinates and "Z" after a
  // closed figure, each followed by a space: 'M0,0 L10,0 L10,10 Z '.
  System::String GetPathString();

protected:
  void AssignTo(System::TPersistent* Dest) override;
  void Changed() override;
  void ReleaseHandle() override;

  // The SVG elliptical arc from P1, which must be the current point, to P2:
  // radii, x-axis rotation in degrees, the two flags. Converted to cubic
  // segments of at most a quarter turn each.
  void AddArcSvg(const System::TPointF& P1, System::TPointF Radius, float XAxisRotation, bool LargeArc, bool Sweep,
                 const System::TPointF& P2);
  // An arc of the axis-aligned ellipse with the given centre and radii,
  // continuing the current figure from the current point; angles in degrees.
  // Every point appended is mapped by M first.
  void AddArcSvgPart(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle,
                     const System::TMatrix& M = KxIdentityMatrix);

private:
  friend class TKxGPPathDataReader;
  GdiPlus::GpPath* NativePath() { return static_cast<GdiPlus::GpPath*>(GetHandle()); }
  // Records that a whole figure was appended: the current point is read back
  // on demand.
  TKxGPPath* FigureAppended();
  // The figures of Source appended as Assign draws them, without the
  // change events of the single steps.
  void AppendFigures(const TKxPathData* Source);
  [[noreturn]] void RaiseNoOwner();

  bool FIsModified = false;
  TKxGPPathData FPoints;
  // GetBounds's last answer, while FBoundsValid.
  System::TRectF FBounds;
  bool FBoundsValid = false;
  System::TPointF FLastPoint;
  bool FNeedLastPoint = false;
  int32_t FUpdateCount = 0;
  TKxGPFillMode FFillMode = TKxGPFillMode::fmEvenOdd;
  std::unique_ptr<TKindCollection> FKindCollection;
  std::unique_ptr<TPointCollection> FPointCollection;
};

}  // namespace Kx
