// viewtransform: the one projection between model points and view pixels, the working planes,
// the small vector library of the pre-processor and the view-transform project blocks.
//
// Model points are three float64 in model length units; view coordinates are float64 pixels with
// y growing downwards. The rotation `rows` takes model axes to view axes: row 0 the screen's
// horizontal axis, row 1 the screen's vertical axis (up), row 2 towards the viewer.
#pragma once
#include <functional>
#include "bytestream.h"

// ---- vector functions on three float64 (outputs may alias inputs) ----
void TransformVector(const double rows[3][3], const double v[3], double out[3], bool transposed);
void AddVector(const double a[3], const double b[3], double out[3]);
void SubVector(const double a[3], const double b[3], double out[3]);
void ScaleVector(double v[3], double s);
double DotProduct(const double a[3], const double b[3]);
void CrossProduct(const double a[3], const double b[3], double out[3]);
double VectorLength(const double v[3]);
double VectorLengthF(const float v[3]);
bool NormalizeVector(double v[3]);
bool NormalizeVectorSafe(float v[3]);
void RotatePoint2D(double x, double y, double& ox, double& oy, double angle);
void CopyVector(double out[3], const double v[3]);
void AssignVector(float out[3], const double v[3]);
double TriangleArea(const double p1[3], const double p2[3], const double p3[3]);
void MirrorPointAcrossPlane(const double p[3], double out[3], const double plane[4]);
double VectorAngle2D(double x, double y);
void RotateAboutAxis(const double axis[3], double angleDeg, const double in[3], double out[3], bool axisIsUnit);
double LineAngleDeg(double x1, double y1, double x2, double y2);
double ScreenLineAngleDeg(double x1, double y1, double x2, double y2);
double PlaneLineAngleDeg(const double p1[3], const double p2[3]);
void BuildLocalAxes(const double d[3], double X[3], double Y[3], double Z[3], bool faceViewer);
bool ScreenDirection(double v[3]);

struct IntPair {
  int a, b;
  IntPair() : a(0), b(0) {}
};

// ---- view state that the settings record of the model store will own ----
struct ViewRect { int left = 0, top = 0, right = 0, bottom = 0; };
extern ViewRect ViewportRect, ClipRect;
extern int WorkPlaneKind;          // 1 plan platform, 2 elevation, 3 3-D platform
extern double PlanPlatformHeight;  // z of the plan platform
extern double ModelBoxMax[3], ModelBoxMin[3];  // box of the shown nodes
extern double ZoomStepRatio;       // zoom step f, kept in [0.1, 0.9]
extern double PointOnPlaneTolerance;  // default 0.001

// Hooks to the rest of the program. Unset hooks do nothing (headless use).
struct ViewHooks {
  // Calls the visitor with the coordinates of every node that the display filter shows on the
  // current work plane (the global switch forced on).
  std::function<void(const std::function<void(const double p[3])>&)> forEachShownNode;
  std::function<void()> invalidateScene;
  std::function<void(int kind)> workPlaneChanged;  // prompt bar and tool box
};
extern ViewHooks g_viewHooks;

// ---- planes ----
class ElevationPlane {
public:
  double a = 0, b = 0, c = 0, d = 0;
  double origin[3] = {0, 0, 0};  // point of the plane nearest to the model origin

  void Clear() { a = b = c = d = 0; }
  void Set(double A, double B, double C, double D) { a = A; b = B; c = C; d = D; }
  void Assign(const ElevationPlane& o) { a = o.a; b = o.b; c = o.c; d = o.d; }
  ElevationPlane& operator=(const ElevationPlane& o) { Assign(o); return *this; }
  ElevationPlane() = default;
  ElevationPlane(const ElevationPlane& o) { Assign(o); }
  double Coef(int i) const;
  void GetNormal(double n[3]) const { n[0] = a; n[1] = b; n[2] = c; }
  void GetOrigin(double o[3]) const { o[0] = origin[0]; o[1] = origin[1]; o[2] = origin[2]; }
  void Normalize();
  bool IsSame(const ElevationPlane& o) const;
  bool Contains(const double p[3]) const;
  bool ContainsBoth(const double p1[3], const double p2[3]) const { return Contains(p1) && Contains(p2); }
  void Scale(double f);
  void Flip() { a = -a; b = -b; c = -c; d = -d; }
};
extern ElevationPlane CurrentElevation;

class NamedElevation : public ElevationPlane {
public:
  char name[29];
  NamedElevation();
  NamedElevation(const NamedElevation& o) : ElevationPlane(o) { Assign(o); }
  NamedElevation& operator=(const NamedElevation& o) { Assign(o); return *this; }
  void Assign(const NamedElevation& o);
  void SetName(const char* text);
  void Save(ByteWriter& w) const;
  // False on a short block. A stored name longer than 28 characters keeps its first 28.
  bool Load(ByteReader& r);
};

// ---- the transform ----
class ViewTransform {
public:
  double centre[3][2];
  double zoom;
  double rows[3][3];
  double viewDir[3];
  double viewRight[3];
  double window[4];  // xMax, xMin, yMax, yMin

  ViewTransform();
  void CopyFrom(const ViewTransform& o);
  double PixelsPerUnit() const;
  void WorldToView(const double p[3], double out[2], double* depth) const;
  void WorldToViewXY(const double p[3], double& X, double& Y, double* depth) const;
  void WorldToScreen(const double p[3], int& X, int& Y, double* depth) const;
  void PixelToWorld(double px, double py, double out[3]) const;
  void PixelToPlane(double px, double py, double& a, double& b) const;
  void ToPlaneCoords(const double p[3], double& a, double& b) const;
  void FromPlaneCoords(double a, double b, double out[3]) const;
  void PlaneToView(double a, double b, double& X, double& Y, double* depth) const;
  void PlaneToScreen(double a, double b, int& X, int& Y, double* depth) const;
  void GetPlaneNormal(double n[3]) const;
  void SetViewDirection(double x, double y, double z);
  void SetAxesFromDirection();
  void ComputeViewExtents();
  void Refresh(bool recomputeBox, bool resetDirection, bool resetCentre);
  void Scale(double f);
  void Save(ByteWriter& w) const;
  // Reads the block as the project version stored it; false on a short block.
  bool Load(ByteReader& r, int version);
  void ZoomIn();
  void ZoomOut();
  void ZoomByWheel(int delta, double cx, double cy);
  void PanUp();
  void PanDown();
  void PanLeft();
  void PanRight();
  void FitAll();
  // Standard views, commands 32787-32798 (index 0 front .. 5 bottom); only on the 3-D platform.
  bool SetStandardView(int index, bool oblique);

private:
  int Kind() const { int k = WorkPlaneKind - 1; return k < 0 || k > 2 ? 0 : k; }
};
extern ViewTransform g_viewTransform;

// Callbacks of the view input operations on two pixel points (x1, y1), (x2, y2).
void PanCallback(double x1, double y1, double x2, double y2);
// Ignores a window without width or height (corners sharing a pixel row or column). Returns
// whether the zoom changed.
bool ZoomWindowCallback(double x1, double y1, double x2, double y2);
void ZoomDragCallback(double x1, double y1, double x2, double y2);
void RotateDragCallback(double x1, double y1, double x2, double y2);

// Work-plane switch (commands 32827-32829): returns whether the kind changed.
bool SetWorkPlaneKind(int kind);
// Elevation by two or three points. Returns 0 on success, 1 when two points lie on a vertical line,
// 2 when three points are collinear. On success CurrentElevation is set and normalised and the
// elevation platform is made current.
int DefineElevation(const double* pts, int count);

// The direction picker's disc: maps a point of the disc (dx right, dy up from the centre, radius
// in pixels) to the view direction; false outside the disc.
bool DiscToDirection(double dx, double dy, double radius, double dir[3]);
// Marker position (pixels relative to the centre, y up) of a direction on the disc.
void DirectionToDisc(const double dir[3], double radius, int& mx, int& my);
