// Test helpers: node tables and WALL segments from text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kavelcore/coreerror.h"
#include "kavelcore/datasegments.h"
#include "wall/wall_mesh.h"
#include "wall/wall_model.h"

namespace wt {

struct Nodes : kcore::WallNodeAccess {
  std::vector<std::array<double, 3>> p;  // node n at p[n - 1]
  int count() const override { return static_cast<int>(p.size()); }
  bool defined(int n) const override { return n >= 1 && n <= count(); }
  std::array<double, 3> xyz(int n) const override { return p[size_t(n - 1)]; }
  int add(double x, double y, double z) {
    p.push_back({x, y, z});
    return count();
  }
};

// Reads "WALL\n" + body as the group's segment.
inline kcore::WallGroup read(const std::string& body, const Nodes& n, int cases = 2) {
  kcore::DataFile df;
  df.parse("WALL\n" + body);
  kcore::WallGroup g;
  std::vector<std::string> warnings;
  kcore::read_wall_segment(*df.find("WALL"), 0, cases, n, g, warnings);
  return g;
}

// Coordinates of a mesh node ref.
inline std::array<double, 3> at(const kcore::WallMeshSet& s, const Nodes& n, int ref) {
  return ref > 0 ? n.xyz(ref) : s.internal[size_t(-ref - 1)];
}

}  // namespace wt
