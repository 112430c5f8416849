// viewtransform: the one projection between model points and view pixels, the working planes,
// the small vector library of the pre-processor and the view-transform project blocks.
//
// Model points are three float64 in model length units; view coordinates are float64 pixels with
// y growing downwards. The rotation `rows` takes model axes to view axes: row 0 the screen's
// horizontal axis, row 1 the screen's vertical axis (up), row 2 towards the viewer.
#pragma once
#include <functional>
#include "model/prjio.h"
#include "model/vekstore.h"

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
void CopyVector(double out[3], const double v[3]);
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

struct ViewRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Hooks to the rest of the program. Unset hooks do nothing (headless use).
struct ViewHooks {
  // Calls the visitor with the coordinates of every node that the display filter shows on the
  // current work plane (the global switch forced on).
  std::function<void(const std::function<void(const double p[3])>&)> forEachShownNode;
  std::function<void()> invalidateScene;
  std::function<void(int kind)> workPlaneChanged;  // prompt bar and tool box
};

// ---- planes ----
// ElevationPlane, the current elevation, lives in the model store (model/othersections.h).
class NamedElevation : public ElevationPlane {
 public:
  char name[29];
  NamedElevation();
  NamedElevation(const NamedElevation& o) : ElevationPlane(o) { Assign(o); }
  NamedElevation& operator=(const NamedElevation& o) {
    Assign(o);
    return *this;
  }
  void Assign(const NamedElevation& o);
  void SetName(const char* text);
  // The record of a named elevation: 4 float64 coefficients, int32 length with the NUL, the name
  // and its NUL.
  void Save(PrjWriter& w) const;
  // False on a short record. A stored name longer than 28 characters keeps its first 28.
  bool Load(PrjReader& r);
};

// ---- the transform ----
// Projected points far beyond the view (a deep zoom, a damaged value) are clamped to kPixelLimit;
// the drawing clips its lines to a much smaller reach before rasterizing.
inline constexpr int kPixelLimit = 1 << 29;
// The window pixel of a projected coordinate: rounded towards zero, clamped to +-kPixelLimit (a NaN
// goes to -kPixelLimit, off every window).
int PixelOf(double v);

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
  // The project-file block (ViewTransformFields, model/settings.h). A reader of a file before
  // version 671 derives the right vector from the view direction.
  template <class A>
  void Fields(A& a, int version);
  void Save(PrjWriter& w) const;
  // Reads the block as the project version stored it; false on a short block, the transform
  // then left as it was.
  bool Load(PrjReader& r, int version);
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
  int Kind() const;
};

// The view's state, a session part of the model store: the viewport, the work plane, the box
// of the shown nodes, the current elevation plane and the transform.
struct VekViewState {
  static constexpr PartLife kLife = PartLife::kSession;
  ViewRect viewport, clip;
  // 1 plan platform, 2 elevation, 3 3-D platform: the view settings' viewMode itself (one
  // value, saved with the project, read by the element kinds and reset with the settings), so
  // the view and the model can never disagree on the platform.
  int32_t& workPlaneKind = Model().viewSettings.viewMode;
  // The z of the plan platform, likewise the view settings' work plane height: points typed or
  // picked on the platform and the element kinds' work plane meshes lie at one height, which a
  // new project resets and a project file restores.
  double& planPlatformHeight = Model().viewSettings.workPlaneZ;
  double modelBoxMax[3] = {50, 50, 50}, modelBoxMin[3] = {0, 0, 0};  // box of the shown nodes
  double zoomStepRatio = 0.8;                                        // zoom step f, kept in [0.1, 0.9]
  int pickTolerance = 4;                                             // pick tolerance in pixels (a drawing option)
  ViewHooks hooks;  // to the rest of the program; unset hooks do nothing
  ViewTransform transform;
};
inline VekViewState& VekView() { return Model().part<VekViewState>(); }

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
// 2 when three points are collinear. On success Model().elevations.current is set and normalised and the
// elevation platform is made current.
int DefineElevation(const double* pts, int count);

// The direction picker's disc: maps a point of the disc (dx right, dy up from the centre, radius
// in pixels) to the view direction; false outside the disc.
bool DiscToDirection(double dx, double dy, double radius, double dir[3]);
// Marker position (pixels relative to the centre, y up) of a direction on the disc.
void DirectionToDisc(const double dir[3], double radius, int& mx, int& my);
