// windtunnel: wind pressures measured on a building model in a wind tunnel, turned into shell
// loads (one pressure per measuring point) or into node load histories (a pressure series per
// point).
//
// The pressure at a target point (a shell corner, a node) is interpolated from the measuring
// points: among the candidate points nearest to the target, every four that form a convex
// quadrilateral in the target's tangent plane are rated (target inside, normal deviation,
// distortion, area, fold, distance) and the best one interpolates bilinearly at the target's
// natural coordinates ξ, η. Without a usable quadrilateral the nearest point's pressure is
// taken. Pressures and coordinates are in the model's units; a positive pressure acts against
// the shell's normal (the shell's corner pressures P1..P4 take it as it stands).
//
// Static file (text): line 1 the point count n (at least 4), then n lines "X Y Z p".
// Dynamic file (text): line 1 the point count n and the samples per point m (m >= 2); then for
// every point one line "[ number X Y Z ]" (the brackets count as blanks) followed by m lines
// "time pressure". The sampling times of the last point time the node curves.
// Lines are read whole, however long; blank lines between data lines are passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CString.h"
#include "model/vekstore.h"

struct WindTunnelPoint {
  double x = 0, y = 0, z = 0;
  double p = 0;  // pressure
};

// The rating of one quadrilateral of measuring points (angles in degrees, length units).
struct QuadQuality {
  double area = 0;        // the two triangles (1, 2, 3) and (3, 4, 1)
  double distortion = 0;  // 90° minus the smallest corner angle
  double distance = 0;    // target to the centroid of the four points
  double deviation = 0;   // angle between the quadrilateral's normal and the target normal (<= 90°)
  double fold = 0;        // angle between the two triangles' normals (<= 90°)
};

// Gift wrapping of n points in the plane (xs, ys): out receives the indices of the hull's
// corners counter-clockwise from the lowest-left point, count their number. A point within
// 1e-10 (cross product) of a hull edge is not a corner. 1 when every point is a corner.
int ConvexHull2D(int n, const double* xs, const double* ys, int* out, int& count);

class WindTunnelData {
 public:
  // Settings of the import dialog.
  uint8_t shownOnly = 0;       // 1: only the shells shown on the current work plane are loaded
  uint8_t candidateCount = 8;  // nearest measuring points considered for the quadrilaterals
  uint8_t planeFilter = 0;     // 1: candidates farther than planeTolerance from the target plane are skipped
  double planeTolerance = 1.0;

  // The target and what Locate found.
  double target[3] = {};
  double normal[3] = {};     // unit normal at the target (zero: no plane known)
  double planeConstant = 0;  // -(normal · target)
  double xi = 0, eta = 0;
  std::vector<WindTunnelPoint> points;
  // Candidates while locating; afterwards the chosen quadrilateral (four indices in hull order)
  // or the nearest point (one index); empty without measuring points.
  std::vector<int32_t> candidates;

  void SetTarget(const double point[3], const double n[3]);
  void Locate();
  // The pressure at the point (set and locate unless skipLocate, which reuses the last
  // location with the points' current pressures); 0 without measuring points.
  double Evaluate(const double point[3], const double n[3], bool skipLocate = false);
  // Bilinear value over four point indices at (ξ, η), or the first index's pressure when the
  // others are negative.
  double Interpolate(const int32_t idx[4], double xi, double eta) const;

  // The static file into `points`; false (with its message) when it cannot be used.
  bool ReadStaticPressures(const char* path);
  // Adds the interpolated pressures to the corner pressures of every (shown) shell in the current
  // load case, or replaces its load of that case; one undo group.
  void ConvertPressuresToShellLoads(bool replace);
  // The dynamic file into one time curve per loaded node (numbered like the node) applied along
  // the node's inward normal, and the time-history parameters for it. false when nothing changed.
  bool ImportPressureHistories(const char* path);

 private:
  // Rates four candidates (indices into points); false when they are not a convex
  // quadrilateral around which the target's natural coordinates exist. On success order holds
  // the four in hull order and inside, q, cxi, ceta are set.
  bool RateQuad(const int32_t four[4], const double X[3], const double Y[3], int32_t order[4], bool& inside,
                QuadQuality& q, double& cxi, double& ceta) const;
};

// The import dialog's model (dialog 357 "处理风洞实验的风压分布结果").
class CWindTunnelDataDlg {
 public:
  explicit CWindTunnelDataDlg(const WindTunnelData& d);
  // OK: the four settings back into the data.
  void StoreSettings(WindTunnelData& d) const;

  int shownOnly = 0;
  int candidateCount = 8;
  int planeFilter = 0;
  double planeTolerance = 1.0;
  CString path;     // the data file
  int dynamic = 0;  // 1: the pressure-history file
  int replace = 1;  // static pressures replace the shells' out-of-plane loads of the current case
};

// What the window shell installs for the import, a session part of the model store.
struct WindTunnelShellHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // How the window layer runs the dialog: kIdOk or kIdCancel. Null (headless): Cancel.
  int (*runDataDialog)(CWindTunnelDataDlg& dlg) = nullptr;
};
inline WindTunnelShellHooks& WindTunnelHooks() { return Model().part<WindTunnelShellHooks>(); }

// The view command "导入风洞实验结果".
void ImportWindTunnelPressures(WindTunnelData& d);
