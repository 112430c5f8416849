// towerjob: the data file of a large building for timing the whole analysis chain, written as the
// pre-processor writes its data files. A steel frame of 8 x 8 bays (6 m, storeys of 3.6 m) with
// welded H columns at every grid point and H beams along every grid line, concrete floor slabs of
// four shells per bay, and concrete walls around the central 2 x 2 bays as the core. Three load
// cases: dead (beams and slabs), live (beams) and wind along X on the windward face's nodes. Ritz
// modes of the floor masses, a response spectrum along X and along Y, and force combinations with
// the earthquake terms.
// Every storey's slab mesh has (2 * bays + 1)^2 nodes of six freedoms; 25 storeys give 43,350
// equations.
#pragma once

#include <cstdio>
#include <string>

namespace chainbench {

struct Tower {
  int storeys = 25;
  int bays = 8;      // along X and along Y
  int coreFrom = 3;  // the core's walls stand on grid lines coreFrom and coreFrom + 2
  int modes = 40;    // Ritz modes (P) combined by the spectrum
  int vectors = 60;  // Ritz vectors (V)
  double bay = 6.0, storey = 3.6;
};

// The number of the slab-mesh node (i, j) on level k (0 = ground), i and j in half bays.
inline int TowerNode(const Tower& t, int i, int j, int k) {
  const int m = 2 * t.bays + 1;
  return k * m * m + j * m + i + 1;
}

inline int TowerEquations(const Tower& t) {
  const int m = 2 * t.bays + 1;
  return 6 * m * m * t.storeys;
}

// Writes the data file PATH; false when it cannot be written.
inline bool WriteTowerJob(const std::string& path, const Tower& t) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const int m = 2 * t.bays + 1, levels = t.storeys + 1, nodes = m * m * levels;
  const double h = t.bay / 2;
  auto node = [&](int i, int j, int k) { return TowerNode(t, i, j, k); };
  std::fprintf(f, "C\nC A %d-storey steel frame of %d x %d bays with concrete slabs and a walled core\nC\n", t.storeys,
               t.bays, t.bays);
  std::fprintf(f, "SYSTEM:\nN=%d L=3 U=1 0 UNIT=0\n\n", nodes);
  std::fprintf(f, "RITZ\nV=%d P=%d ERROR=0.00001 ITE=1 STURM=1\n\n", t.vectors, t.modes);
  std::fprintf(f, "SPEC\nN=2 F=1 Q=1 I=8 1 M=2 1 S=1 K=%d V=", t.modes);
  for (int v = 1; v <= t.modes; ++v) std::fprintf(f, "%d ", v);
  std::fprintf(f, "\nD=1.00000 0.00000 0 M=0\nD=0.00000 1.00000 0 M=0\nE=0 0 D=");
  for (int v = 1; v <= t.modes; ++v) std::fprintf(f, "0.05 ");
  std::fprintf(f, "\n\n");
  std::fprintf(f,
               "FORCE\n 1 C=1.2 1.4 0  T=0 \n 2 C=1.35 0.98 0  T=0 \n 3 C=1.2 1.4 1.4  T=0 \n"
               " 4 C=1.2 0.6 0 E=1.3  T=1 \n 5 C=1.2 0.6 0 E=0 1.3  T=1 \n 6 C=1.2 0.6 0.28 E=1.3  T=1 \n\n");
  std::fprintf(f, "RESTRAINT\n1 %d 1 R=1  1  1  1  1  1  \n\n", m * m);

  // Floor masses along X and Y: 0.8 t/m2 over each slab node's share of the floor.
  std::fprintf(f, "MASS\n");
  for (int k = 1; k < levels; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const double share = (i == 0 || i == m - 1 ? 0.5 : 1.0) * (j == 0 || j == m - 1 ? 0.5 : 1.0);
        std::fprintf(f, "%d M=%g %g 0 0 0 0 \n", node(i, j, k), 0.8 * h * h * share, 0.8 * h * h * share);
      }
  std::fprintf(f, "\n");

  std::fprintf(f, "JOINT\n");
  for (int k = 0; k < levels; ++k) {
    std::fprintf(f, "C level %d\n", k);
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) std::fprintf(f, "%d C=%f %f %f\n", node(i, j, k), h * i, h * j, t.storey * k);
  }
  std::fprintf(f, "\n");

  // Wind along X: the windward face's nodes, the load growing with the height.
  std::fprintf(f, "LOADS\n");
  for (int k = 1; k < levels; ++k)
    for (int j = 0; j < m; ++j)
      std::fprintf(f, "%d L=3 F=%g 0 0 0 0 0 \n", node(0, j, k), (j == 0 || j == m - 1 ? 0.5 : 1.0) * (4 + 0.2 * k));
  std::fprintf(f, "\n");

  // Columns at the grid points (top node first), beams between the slab nodes along the grid lines.
  std::fprintf(f,
               "SFRAME\n2 2 2 Z=-1 O=2 \n"
               "1 J=2.73e-06 H=3 0 K=1 V=0.00327 0.00327 0.00112 0.00112 0.00327 0.00327 0.00112 0.00112 &\n"
               " A=0.0215 0.0215 I=0.000654 0.000224 0 0 F=0 0 0 S=0.00465 0.014 0 0 &\n"
               " T=0.021 0.4 0.021 0.4 0.4 0.013 0.358 C=1.2E-5 L=0 0 0 0  G=7.9231e+07 W=78.5 M=7.85 "
               "E=2.06e+08 C=1.2e-05\n"
               "2 J=7.02e-07 H=3 0 K=1 V=0.00184 0.00184 0.000214 0.000214 0.00184 0.00184 0.000214 0.000214 &\n"
               " A=0.0111 0.0111 I=0.00046 2.14e-05 0 0 F=0 0 0 S=0.00468 0.00533 0 0 &\n"
               " T=0.016 0.2 0.016 0.2 0.5 0.01 0.468 C=1.2E-5 L=0 0 0 0  G=7.9231e+07 W=78.5 M=7.85 "
               "E=2.06e+08 C=1.2e-05\n"
               "1 PZ=0 -15 -1 -15  \n2 PZ=0 -6 -1 -6  \n");
  int e = 0;
  for (int k = 1; k < levels; ++k) {
    std::fprintf(f, "C %d --------------- Level %d ---------------\n", k, k);
    for (int j = 0; j < m; j += 2)
      for (int i = 0; i < m; i += 2)
        std::fprintf(f, "%d %d %d M=1 DIR3=1 0 0 T=0 E=0 0 R=0  0  0  0  0  0  L=0 ACT=1 \n", ++e, node(i, j, k),
                     node(i, j, k - 1));
    for (int j = 0; j < m; j += 2)
      for (int i = 0; i + 1 < m; ++i)
        std::fprintf(f, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 2 0 ACT=1 \n", ++e, node(i, j, k),
                     node(i + 1, j, k));
    for (int i = 0; i < m; i += 2)
      for (int j = 0; j + 1 < m; ++j)
        std::fprintf(f, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 2 0 ACT=1 \n", ++e, node(i, j, k),
                     node(i, j + 1, k));
  }
  std::fprintf(f, "\n");

  // The core: a wall panel of half a bay between each pair of slab nodes on its four sides.
  const int c0 = 2 * t.coreFrom, c1 = c0 + 4;
  std::fprintf(f,
               "WALL\nM=1 L=1 Z=-1 I=0 0 0 O=2 T=0 0 \n1 M=2.5 W=25 U=0.2 I=30 E=3E+07 A=1e-05\n"
               "1 2 3 4 P=0.60 S=0.00 0.00 0.00 0.00 0.00 0.00 \n");
  e = 0;
  for (int k = 1; k < levels; ++k) {
    std::fprintf(f, "C %4d --------------- Level %4d ---------------\n", k, k);
    auto wall = [&](int a, int b) {
      std::fprintf(f, "%d M=1 Q=%d %d %d %d N=1 E=0 P=1 H=0.25 L=0 ACT=1 \n", ++e, a - m * m, b - m * m, a, b);
    };
    for (int i = c0; i < c1; ++i) wall(node(i, c0, k), node(i + 1, c0, k)), wall(node(i, c1, k), node(i + 1, c1, k));
    for (int j = c0; j < c1; ++j) wall(node(c0, j, k), node(c0, j + 1, k)), wall(node(c1, j, k), node(c1, j + 1, k));
  }
  std::fprintf(f, "\n");

  // Slabs: four shells a bay; dead and live pressure.
  std::fprintf(f,
               "SHELL\nM=1 L=2 Z=-1 F=0 S=2 O=2 I=0\n1 M=2.5 W=25 U=0.2 I=30 E=3E+07 A=1e-05\n"
               "1 1 2 3 4 PD=2 2 2 2 D=0 0 -1\n2 1 2 3 4 PD=2.5 2.5 2.5 2.5 D=0 0 -1\n");
  e = 0;
  for (int k = 1; k < levels; ++k) {
    std::fprintf(f, "C    %d --------------- Level    %d ---------------\n", k, k);
    for (int j = 0; j + 1 < m; ++j)
      for (int i = 0; i + 1 < m; ++i)
        std::fprintf(f, "%d M=1 Q=%d %d %d %d E=0 H=0.15 0.15 O=1 L=1 2 0 ACT=1\n", ++e, node(i, j, k),
                     node(i + 1, j, k), node(i, j + 1, k), node(i + 1, j + 1, k));
  }
  std::fprintf(f, "\nTOWER\n1 %d T=1\n\nNDLEVEL\n", nodes);
  for (int k = 0; k < levels; ++k) std::fprintf(f, "%d %d L=%d\n", node(0, 0, k), node(m - 1, m - 1, k), k);
  std::fprintf(f, "\n");
  return std::fclose(f) == 0;
}

}  // namespace chainbench
