// Geometry helpers of the VCL helper package: matrices, vectors, points and
// rectangles, the path model TKxPathData with its SVG path-data reader and
// writer, and the small persistent geometry objects (position, transform,
// rectangle).
//
// Matrices are System::TMatrix applied to row vectors (p' = p x M); the
// product A x B applies A first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/KxVclCommon/KxVclCommonExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Math.Vectors.h"
#include "platform/rtl/System.SysUtils.h"
#include "platform/rtl/System.Types.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Kx {

// ---------------------------------------------------------------------------
// Types and constants

// Corners of a rectangle; the ordinals are the bits of the set (0 to 3).
enum class TKxCorner { kcTopLeft, kcTopRight, kcBottomLeft, kcBottomRight };
using TKxCorners = System::TSet<TKxCorner, 4>;

// Sides of a rectangle; the ordinals are the bits of the set (0 to 3).
enum class TKxSide { ksTop, ksLeft, ksBottom, ksRight };
using TKxSides = System::TSet<TKxSide, 4>;

// How a corner of a rectangle with radii is shaped: a quarter ellipse, a
// straight cut, a concave quarter ellipse, or a concave notch.
enum class TKxCornerType { kctRound, kctBevel, kctInnerRound, kctInnerLine };

enum class TKxFillMode { kfmEvenOdd, kfmNonZero };

using TKxPoints = std::vector<System::TPointF>;
using TCanvasPoints = std::vector<System::TPoint>;

inline constexpr System::TMatrix KxIdentityMatrix = System::TMatrix::Identity();

// Numbers in documents are always read and written with these: '.' as the
// decimal separator, whatever the user's locale.
inline constexpr System::TFormatSettings USFormatSettings{u'.', u','};

// ---------------------------------------------------------------------------
// Matrices

// A x B: A is applied first.
KX_VCLCOMMON_API System::TMatrix KxMatrixMultiply(const System::TMatrix& A, const System::TMatrix& B);
// The point P mapped by M.
KX_VCLCOMMON_API System::TPointF KxMatrixMultiply(const System::TPointF& P, const System::TMatrix& M);
// The length L scaled by M: L times the square root of the absolute
// determinant of M's linear part, so a uniform scale s gives s x L, rotations
// keep L, and a non-uniform scale gives the geometric mean of its factors.
KX_VCLCOMMON_API float KxMatrixMultiply(float L, const System::TMatrix& M);
// V x M.
KX_VCLCOMMON_API System::TVector KxMatrixTransform(const System::TMatrix& M, const System::TVector& V);
// True when every entry of A lies within Epsilon of B's.
KX_VCLCOMMON_API bool KxMatrixEquals(const System::TMatrix& A, const System::TMatrix& B, float Epsilon);
// True only for the exact identity.
KX_VCLCOMMON_API bool IsIdentityMatrix(const System::TMatrix& M);

KX_VCLCOMMON_API System::TMatrix CreateTranslateKxMatrix(float DX, float DY);
KX_VCLCOMMON_API System::TMatrix CreateScaleKxMatrix(float SX, float SY);
// Rotation by Angle radians in the sense of SVG's rotate(): positive angles
// turn the x axis towards the y axis, so pi/2 maps (1, 0) to (0, 1).
KX_VCLCOMMON_API System::TMatrix CreateRotationKxMatrix(float Angle);
// The same rotation about Center.
KX_VCLCOMMON_API System::TMatrix CreateRotationKxMatrix(const System::TPointF& Center, float Angle);

// ---------------------------------------------------------------------------
// Vectors (X, Y and the homogeneous W). Sums and differences work on all
// three components; products, lengths and normalisation on X and Y only.

KX_VCLCOMMON_API System::TVector KxVector(float X, float Y, float W);
KX_VCLCOMMON_API System::TVector KxVector(const System::TPointF& P, float W);
KX_VCLCOMMON_API System::TVector KxVectorAdd(const System::TVector& A, const System::TVector& B);
KX_VCLCOMMON_API System::TVector KxVectorSubtract(const System::TVector& A, const System::TVector& B);
KX_VCLCOMMON_API float KxVectorDotProduct(const System::TVector& A, const System::TVector& B);
// V with X and Y scaled to length 1 and W kept; a zero vector stays zero.
KX_VCLCOMMON_API System::TVector KxVectorNormalize(const System::TVector& V);
KX_VCLCOMMON_API float KxVectorLength(const System::TVector& V);
// The squared length.
KX_VCLCOMMON_API float KxVectorNorm(const System::TVector& V);

// ---------------------------------------------------------------------------
// Points

KX_VCLCOMMON_API System::TPointF KxPoint(float X, float Y);
KX_VCLCOMMON_API System::TPointF KxPoint(const System::TVector& V);
KX_VCLCOMMON_API System::TPointF KxPoint(const System::TPoint& P);
// Equal within the platform's default single-precision tolerance per
// coordinate, so that rounding noise does not make two vertices differ.
KX_VCLCOMMON_API bool PointsEqual(const System::TPointF& P1, const System::TPointF& P2);
// P1 + (P2 - P1) x F.
KX_VCLCOMMON_API System::TPointF KxCenterPoint(const System::TPointF& P1, const System::TPointF& P2, float F);

// ---------------------------------------------------------------------------
// Rectangles (edges: left, top, right, bottom)

KX_VCLCOMMON_API System::TRectF KxRect(float L, float T, float R, float B);
KX_VCLCOMMON_API System::TRectF KxRect(const System::TRect& R);
KX_VCLCOMMON_API System::TRectF KxRect(const System::TPointF& TopLeft, const System::TPointF& BottomRight);
KX_VCLCOMMON_API System::TRectF RectToKxRect(const System::TRect& R);
// Each edge truncated toward zero.
KX_VCLCOMMON_API System::TRect KxRectToRect(const System::TRectF& R);
KX_VCLCOMMON_API float KxRectWidth(const System::TRectF& R);
KX_VCLCOMMON_API float KxRectHeight(const System::TRectF& R);
// Left <= Right and Top <= Bottom, in place or as a copy.
KX_VCLCOMMON_API void KxNormalizeRect(System::TRectF& R);
KX_VCLCOMMON_API System::TRectF FixRect(const System::TRectF& R);
KX_VCLCOMMON_API void OffsetKxRect(System::TRectF& R, float DX, float DY);
// Moves every side outwards by DX or DY (inwards for negative values).
KX_VCLCOMMON_API void KxInflateRect(System::TRectF& R, float DX, float DY);
// Scales R, keeping its aspect ratio, to the largest size that lies inside
// Bounds (small rectangles grow, large ones shrink) and centres it there.
// Both are normalised first. A side of zero length follows the scale of the
// other; when both are zero R becomes the empty rectangle at Bounds' centre.
// SnapToPixels rounds the result's edges to whole numbers (halves to even),
// as the placement of bitmaps wants.
KX_VCLCOMMON_API void FitRect(System::TRectF& R, const System::TRectF& Bounds, bool SnapToPixels);

// Whole-pixel values for the canvas: rounded, halves to even, and clamped to
// the 32-bit range (a NaN gives 0).
KX_VCLCOMMON_API int32_t CanvasRound(float Value);
KX_VCLCOMMON_API System::TPoint CanvasPoint(const System::TPointF& P);
KX_VCLCOMMON_API System::TRect CanvasRect(const System::TRectF& R);
// "#RRGGBB" of the colour's low three bytes, as a style rule writes it;
// clNone gives "none". System colours cannot be resolved here: their index
// bits are written as they stand.
KX_VCLCOMMON_API System::String CanvasColorToString(Vcl::TColor Color);

// ---------------------------------------------------------------------------
// Path model

// Kind of a stored point. A cubic curve is three consecutive kpkCurveTo
// points (two control points and the end point); a close point records the
// start of the figure it closes.
enum class TKxPathPointKind : uint8_t { kpkMoveTo = 0, kpkLineTo = 1, kpkCurveTo = 2, kpkClose = 3 };

struct KX_VCLCOMMON_API TKxPathPoint {
  System::TPointF Point;
  TKxPathPointKind Kind = TKxPathPointKind::kpkMoveTo;
  friend bool operator==(const TKxPathPoint&, const TKxPathPoint&) = default;
};

// An ordered list of figures made of lines and cubic curves, with a fill
// rule. Every change fires OnChange, once per BeginUpdate/EndUpdate bracket.
//
// Drawing follows SVG: a line or curve with no open figure (on an empty path
// or after ClosePath) first starts a figure at the current point, and
// ClosePath moves the current point back to the figure's start.
class KX_VCLCOMMON_API TKxPathData : public System::TPersistent {
  KX_CLASS(TKxPathData, System::TPersistent)
public:
  // Curve tolerance that callers pass to Flatten and that the measuring
  // operations use.
  static constexpr float DefaultFlatness = 0.25f;

  TKxPathData() = default;

  // Copies the figures and the fill mode of another path data (one change);
  // other sources are asked to assign themselves (AssignTo).
  void Assign(System::TPersistent* Source) override;
  void Clear();
  bool IsEmpty() const { return FPoints.empty(); }
  int32_t GetCount() const { return int32_t(FPoints.size()); }
  // Raises EArgumentOutOfRangeException for an index outside [0, Count).
  TKxPathPoint GetPoint(int32_t Index) const;
  // Same figures: equal points and kinds. The fill mode is not compared.
  bool Equals(const TKxPathData* Other) const;

  void BeginUpdate() { ++FUpdateCount; }
  // Fires one change when the outermost bracket closes and something changed
  // inside it. An EndUpdate without BeginUpdate does nothing.
  void EndUpdate();

  TKxFillMode GetFillMode() const { return FFillMode; }
  void SetFillMode(TKxFillMode Value);
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

  void MoveTo(const System::TPointF& P);
  void LineTo(const System::TPointF& P);
  void CurveTo(const System::TPointF& C1, const System::TPointF& C2, const System::TPointF& P);
  // Closes the open figure; nothing when no figure is open.
  void ClosePath();

  // Elliptic arc as GDI+ draws it: angles in degrees, measured clockwise
  // (y pointing down) from the positive x axis to the ray through the point
  // on the ellipse; the sweep is clamped to one turn. The arc continues an
  // open figure with a line to its start, else starts a new one.
  void AddArc(const System::TPointF& Center, const System::TPointF& Radius, float StartAngle, float SweepAngle);
  // A closed ellipse inscribed in R, starting at its right-hand point.
  void AddEllipse(const System::TRectF& R);
  // A closed rectangle, clockwise from the top-left corner.
  void AddRectangle(const System::TRectF& R);
  // A closed rectangle whose corners in Corners are shaped by CornerType
  // with radii XRadius and YRadius (each at most half the side). The
  // rectangle is normalised first; negative radii count as 0.
  void AddRectangle(const System::TRectF& R, float XRadius, float YRadius, TKxCorners Corners,
                    TKxCornerType CornerType);
  // An open figure through the points; callers close it when they want.
  void AddPolygon(const TKxPoints& Points);

  // The tight box of the drawn shape: curves count with their extremes, not
  // with their control points. An empty path gives (0, 0, 0, 0).
  System::TRectF GetBounds() const;
  // Maps the bounds onto R (not keeping the aspect ratio); nothing when the
  // bounds have no width or no height.
  void FitToRect(const System::TRectF& R);
  void ApplyMatrix(const System::TMatrix& M);
  void Scale(float SX, float SY);
  void Translate(float DX, float DY);

  // True when P lies inside the filled interior under the fill mode; every
  // figure counts as closed.
  bool PointInPath(const System::TPointF& P) const;
  // Replaces every curve by lines that stay within Tolerance of it (a
  // tolerance that is not positive means DefaultFlatness). A curve gives at
  // most MaxFlattenSegments lines.
  void Flatten(float Tolerance);
  static constexpr int MaxFlattenSegments = 1024;

  // The vertices of every figure; curves are flattened as by the measuring
  // operations (DefaultFlatness, at least MeasureSegments lines each), and a
  // closed figure ends with its start point again.
  std::vector<TKxPoints> ToPolygons() const;
  static constexpr int MeasureSegments = 8;
  // For every polygon of ToPolygons the distance along the path at each
  // vertex. Distances run on from one polygon to the next (a move adds
  // nothing), so the first vertex of the path is at 0 and the last one at
  // GetLength.
  std::vector<std::vector<float>> GetDistances() const;
  double GetLength() const;

  // Replaces the path with SVG 1.1 path data. Bad data keeps what was read
  // before the first error, as SVG renders "up to the error"; nothing is
  // raised for bad text. One change at the end.
  void SetPathString(System::StringView S);
  // Absolute M, L, C and Z commands that SetPathString reads back to the
  // same points and kinds (within the rounding of the number format).
  System::String GetPathString() const;
  // Number format of GetPathString, a FormatFloat picture such as "0.###";
  // empty (the default) means the general FloatToStr format. A picture with
  // digit grouping cannot be read back.
  const System::String& GetFormatStr() const { return FFormatStr; }
  void SetFormatStr(const System::String& Value) { FFormatStr = Value; }

protected:
  // Fires OnChange, or defers it to the closing EndUpdate.
  virtual void DoChange();

private:
  void Append(const System::TPointF& P, TKxPathPointKind Kind);
  // Starts a figure at the current point unless one is open.
  void EnsureFigure();
  // Maps every stored point and the current drawing state.
  template <class F>
  void MapPoints(F&& Map);
  // Calls Figure(begin, end) for each figure's range of point indices.
  template <class F>
  void ForEachFigure(F&& Figure) const;

  std::vector<TKxPathPoint> FPoints;
  TKxFillMode FFillMode = TKxFillMode::kfmEvenOdd;
  System::TPointF FCurrent;      // where the next line or curve starts
  System::TPointF FFigureStart;  // start of the last figure
  bool FFigureOpen = false;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
  System::String FFormatStr;
  System::TNotifyEvent FOnChange;
};

// ---------------------------------------------------------------------------
// Persistent geometry objects

// A point that reports its changes.
class KX_VCLCOMMON_API TKxPosition : public System::TPersistent {
  KX_CLASS(TKxPosition, System::TPersistent)
public:
  explicit TKxPosition(const System::TPointF& P = {}) : FPoint(P) {}

  // Copies the point of another position.
  void Assign(System::TPersistent* Source) override;
  System::TPointF GetPoint() const { return FPoint; }
  void SetPoint(const System::TPointF& Value);
  float GetX() const { return FPoint.X; }
  void SetX(float Value) { SetPoint({Value, FPoint.Y}); }
  float GetY() const { return FPoint.Y; }
  void SetY(float Value) { SetPoint({FPoint.X, Value}); }
  // The point as a homogeneous vector (W = 1).
  System::TVector GetVector() const { return System::TVector(FPoint, 1); }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }

protected:
  virtual void DoChange();

private:
  System::TPointF FPoint;
  System::TNotifyEvent FOnChange;
};

// Asked for the rectangle of the shape that a transform turns about.
using TKxShapeRectEvent = std::function<void(System::TObject* Sender, System::TRectF& Rect)>;

// A 2-D placement: rotation by an angle about a centre, scale and position.
// The rotation centre is in fractions of the shape's rectangle, which the
// transform asks for through OnGetShapeRect (without a handler the rectangle
// is empty at the origin). The matrix scales about that centre, then rotates
// about it, then moves by the position:
//   translate(-C) x scale(S) x rotate(angle) x translate(C) x translate(P).
class KX_VCLCOMMON_API TKxTransform : public System::TPersistent {
  KX_CLASS(TKxTransform, System::TPersistent)
public:
  // Angle 0, centre (0.5, 0.5), scale (1, 1), position (0, 0).
  TKxTransform();

  // Copies angle, centre, scale and position of another transform (one change).
  void Assign(System::TPersistent* Source) override;
  System::TMatrix GetMatrix() const;

  // Degrees; positive angles turn the x axis towards the y axis.
  float GetRotationAngle() const { return FRotationAngle; }
  void SetRotationAngle(float Value);
  // The transform owns these; the setters copy the value in.
  TKxPosition* GetRotationCenter() const { return FRotationCenter.get(); }
  void SetRotationCenter(TKxPosition* Value) { FRotationCenter->Assign(Value); }
  TKxPosition* GetScale() const { return FScale.get(); }
  void SetScale(TKxPosition* Value) { FScale->Assign(Value); }
  TKxPosition* GetPosition() const { return FPosition.get(); }
  void SetPosition(TKxPosition* Value) { FPosition->Assign(Value); }

  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TKxShapeRectEvent& GetOnGetShapeRect() const { return FOnGetShapeRect; }
  void SetOnGetShapeRect(TKxShapeRectEvent Value) { FOnGetShapeRect = std::move(Value); }

protected:
  virtual void DoChange();
  virtual System::TRectF DoGetShapeRect() const;

private:
  System::TObjectPtr<TKxPosition> NewPosition(const System::TPointF& P);

  float FRotationAngle = 0;
  System::TObjectPtr<TKxPosition> FRotationCenter;
  System::TObjectPtr<TKxPosition> FScale;
  System::TObjectPtr<TKxPosition> FPosition;
  // Assign collects the changes of its parts into one.
  bool FAssigning = false;
  bool FChangedWhileAssigning = false;
  System::TNotifyEvent FOnChange;
  TKxShapeRectEvent FOnGetShapeRect;
};

// A rectangle held as an object.
class KX_VCLCOMMON_API TKxObjectKxRect : public System::TPersistent {
  KX_CLASS(TKxObjectKxRect, System::TPersistent)
public:
  explicit TKxObjectKxRect(const System::TRectF& R = {}) : FRect(R) {}

  void Assign(System::TPersistent* Source) override;
  const System::TRectF& GetRect() const { return FRect; }
  void SetRect(const System::TRectF& Value) { FRect = Value; }

private:
  System::TRectF FRect;
};

}  // namespace Kx
