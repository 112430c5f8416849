// wall/wall_model: the WALL group of the analysis data file.
//
// A wall is a plane quadrilateral panel between four nodes: N1 and N2 the lower corners, N3 above N1
// and N4 above N2 (outline N1 -> N2 -> N4 -> N3). Its axes: 1 along N1 -> N2, 3 the normal
// (N2 - N1) x (N3 - N1), 2 = 3 x 1 (up the wall). It may hold one rectangular opening, measured in its
// plane: width B1 along axis 1, height B2, sill B3 above the lower edge, left distance B4 from the
// N1-N3 side; a sill of zero is a door.
//
// Lines of the group: the header "M=materials [L=load records] [Z=-1] ..."; one material line per
// material ("n [M=mass] [W=weight] [U=poisson] [I=grade] [E=modulus] A=expansion"); one line per load
// record ("k 2 3 4 P=S7 S=S1 .. S6"); then the element lines
// "n M=material Q=N1 N2 N3 N4 N=kind E=e [P=1] H=thickness [B=B1 B2 B3 B4 | R=h v] [ECC=e] L=... ACT=s".
//
// Load records: S1..S6 are line loads (force per length) in the wall's plane, normal to an edge and
// pointing into the wall (compression positive), varying linearly along the edge: S1 at N2 and S2 at
// N4 on the right edge, S3 at N4 and S4 at N3 on the top edge, S5 at N3 and S6 at N1 on the left edge.
// S7 is a uniform pressure on the face (force per area), acting along (N3 - N1) x (N2 - N1).
// ECC= is the offset of the wall's plane from its nodes along the normal (N2 - N1) x (N3 - N1).
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kavelcore/datasegments.h"

namespace kcore {

struct WallMaterial {
  double E = 0, nu = 0, weight = 0, density = 0, alpha = 0;
};

struct WallLoadRecord {
  std::array<double, 7> S{};  // S1..S7
};

struct Wall {
  int number = 0;
  int material = 0;           // 1-based material line
  std::array<int, 4> node{};  // N1, N2, N3, N4
  int opening_kind = 1;       // 1 none, 2 one rectangular opening
  double thickness = 0;
  std::array<double, 4> B{};  // B1 width, B2 height, B3 sill, B4 left distance
  int sub_h = 1, sub_v = 1;   // requested subdivisions (R=) of a wall without opening
  double eccentricity = 0;
  std::vector<int> loads;  // load record per load case (0 none)
  int line_no = 0;

  bool has_opening() const { return opening_kind == 2; }
  bool is_door() const { return has_opening() && B[2] <= 1e-5; }
};

struct WallGroup {
  bool self_weight = false;
  std::vector<WallMaterial> materials;
  std::vector<WallLoadRecord> load_records;
  std::vector<Wall> walls;
};

// Reads the WALL segment. unit is the job's unit-system code (concrete moduli by grade), cases the
// number of load cases (the length of a wall's load list); nodes gives the model's nodes.
// Throws CoreError for a header that promises more lines than the group holds, a wall whose material,
// node or load record does not exist, a wall of zero thickness or degenerate outline, and an opening
// that does not lie inside its wall, and more than 255 subdivisions along a side.
struct WallNodeAccess {
  virtual ~WallNodeAccess() = default;
  virtual int count() const = 0;
  virtual bool defined(int n) const = 0;
  virtual std::array<double, 3> xyz(int n) const = 0;
};
void read_wall_segment(const Segment& s, int unit, int cases, const WallNodeAccess& nodes, WallGroup& g,
                       std::vector<std::string>& warnings);

// The distance between two points.
inline double point_distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace kcore
