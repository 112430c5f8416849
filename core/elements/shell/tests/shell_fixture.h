// Test fixture shared by the shell suites: the cells of a structured grid and their SHELL element lines.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace shellfix {

// Corners in order of the cells of a grid of nx x ny cells whose nodes are numbered from 1 row by row
// (nx + 1 to a row); with triangles every cell is split along its diagonal 1-3 (a triangle repeats its
// corner 3).
inline std::vector<std::array<int, 4>> grid_cells(int nx, int ny, bool triangles) {
  std::vector<std::array<int, 4>> cells;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int c1 = j * (nx + 1) + i + 1, c2 = c1 + 1, c3 = c2 + nx + 1, c4 = c1 + nx + 1;
      if (triangles) {
        cells.push_back({c1, c2, c3, c3});
        cells.push_back({c1, c3, c4, c4});
      } else {
        cells.push_back({c1, c2, c3, c4});
      }
    }
  return cells;
}

// The SHELL element lines of the cells, numbered from 1: material 1, shell kind, thickness t, load
// line 1 in load case 1.
inline std::string element_lines(const std::vector<std::array<int, 4>>& cells, double t) {
  std::string s;
  char b[256];
  int e = 0;
  for (const auto& q : cells) {
    if (q[2] == q[3])
      std::snprintf(b, sizeof b, "%d M=1 Q=%d %d %d E=0 H=%g %g O=1 L=1 ACT=1\n", ++e, q[0], q[1], q[2], t, t);
    else  // the data file lists corners 1, 2, 4, 3
      std::snprintf(b, sizeof b, "%d M=1 Q=%d %d %d %d E=0 H=%g %g O=1 L=1 ACT=1\n", ++e, q[0], q[1], q[3], q[2], t, t);
    s += b;
  }
  return s;
}

}  // namespace shellfix
