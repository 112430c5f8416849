// geometry: tolerance-aware predicates, intersections, planes, small solvers, arcs and the
// point-in-polygon test shared by the pre-processor's commands and element kinds.
//
// The distance tolerance is GeomTol(), the plan node spacing of the drawing options (0.01 length
// units by default). Points are three float64. The three functions that report (plane, four-point
// interpolation, arc) show their message boxes through the model's interaction.
#pragma once
#include <vector>

// The plan node spacing of the drawing options (Model().drawOptions.NodeSpacing).
double GeomTol();

struct PixelPt {
  int x, y;
};

bool IsSegmentOffView(int x1, int y1, int x2, int y2);
bool IsQuadOffView(const PixelPt p[4]);
bool IsOutsideView(int x, int y);
bool IsStrictlyInsideBox(double x, double y, double x1, double y1, double x2, double y2);
bool IsPointOnSegment(const double P[3], const double A[3], const double B[3], bool includeEnds, double* distance);
bool TurnsClockwise(const double A[3], const double B[3], const double C[3]);
bool IsConvexPolygon(int n, const double (*pts)[3]);
bool IsConvexQuad(const double a[3], const double b[3], const double c[3], const double d[3]);
bool IsRightAngle(const double A[3], const double B[3], const double C[3]);
bool LinePassesPixel(PixelPt P, PixelPt A, PixelPt B);
int LineStepCount(PixelPt A, PixelPt B);
// Pixels are drawn within kLineReach of the window's origin: no window or printed page is wider. Points
// projected from coordinates far beyond the view (a deep zoom, a damaged value) are clamped to
// kPixelLimit (view/viewtransform.h), and lines are clipped to the reach before they are rasterized.
inline constexpr int kLineReach = 1 << 16;
// Clips A-B to the square of +-kLineReach; false when no part of it lies there. tA and tB (when
// given) receive the line parameters of the clipped ends (0 at A, 1 at B).
bool ClipLineToReach(PixelPt& A, PixelPt& B, double* tA = nullptr, double* tB = nullptr);
// The pixels of A-B (Bresenham), clipped to the reach first; an end within the reach is exact.
void RasterizeLine(PixelPt A, PixelPt B, std::vector<PixelPt>& out, bool includeEnd);
bool ProjectPointOnSegment(const double A[3], const double B[3], const double P[3], double Q[3], bool limit, double* t);

// Intersection of the lines A1-A2 and B1-B2 (segments unless infinite; their ends excluded unless
// allowEnds), solved in the plane that drops the largest component of the directions' cross
// product and checked in the dropped one; X is the point on B. tol is the distance tolerance.
bool IntersectLines(const double A1[3], const double A2[3], const double B1[3], const double B2[3], double X[3],
                    bool infinite, bool allowEnds, double tol = GeomTol());
bool PlaneFromThreePoints(const double A[3], const double B[3], const double C[3], double plane[4], bool report);
// Gaussian elimination with row exchange for n <= 3 unknowns (matrix rows of three). Returns
// false, leaving x untouched, when a pivot vanishes (the points or rows given are degenerate).
bool SolveSmallLinearSystem(const double m[3][3], const double rhs[3], double x[3], int n);
// Natural coordinates (xi, eta) of P in the four-node quadrilateral P1..P4 (x and y used).
bool QuadNaturalCoords(const double* const corners[4], const double P[3], double& xi, double& eta);
bool InterpolateFourPoints(const double A[3], const double B[3], const double C[3], const double D[3],
                           const double values[4], const double P[3], double& value);
bool BuildAxisFrame(const double A1[3], const double A2[3], const double B1[3], const double B2[3], double axes[3][3],
                    double origin[3]);
void ToLocalFrame(const double axes[3][3], const double origin[3], const double p[3], double out[3]);
void FromLocalFrame(const double axes[3][3], const double origin[3], const double p[3], double out[3]);
void HelicalTransformPoint(const double P[3], const double S[3], const double E[3], double dr, double angleDeg,
                           double dz, double Q[3]);

// Arc from picked data on the plan or elevation platform (false on the 3-D platform). points are
// model points (the third may carry only a typed number in its x); kind 1..6. Angles in radians,
// counter-clockwise in the work plane, end >= start.
bool ConstructArc(const double pts[3][3], int kind, bool quiet, double centre[3], double& start, double& end,
                  double& radius);
// The same on work-plane coordinates.
bool ConstructArc2D(const double p1[2], const double p2[2], const double p3[2], int kind, double centre[2],
                    double& start, double& end, double& radius);

// 1 inside, 0 outside, boundary on the outline (within GeomTol()).
int IsPointInPolygon(int n, const double* xs, const double* ys, double px, double py, int boundary);
