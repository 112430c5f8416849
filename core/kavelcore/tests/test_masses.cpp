// The elements' own masses from their material density: every group that carries a density lumps
// rho times its volume to its nodes by the rule of its kind (checked against hand volumes); a frame with
// MASS lines and density gets the sum in NAME.MAS, read back raw and held against a hand sum of lumped
// masses, rigid floor included; and a cantilever column without a MASS line, through the core and the
// subspace module, has the first period of the uniform cantilever with distributed mass.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kavelcore/floor_mass.h"
#include "kavelcore/tests/helpers.h"
#include "kavelcore/tests/job_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.141592653589793;

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int run(const std::string& program, const std::string& job) {
  const int st = std::system(("LC_ALL=C " + program + " " + job + " > run.log 2>&1").c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// An array file of the core (a record of rows, columns and count, then a record of the values): the
// values, read without the service library.
template <typename T>
std::vector<T> array_file(const std::string& name) {
  const std::string b = slurp(name);
  if (b.size() < 24) return {};
  int32_t head[3];
  std::memcpy(head, b.data() + 4, 12);
  std::vector<T> v(static_cast<size_t>(head[2]));
  if (b.size() < 24 + v.size() * sizeof(T)) return {};
  std::memcpy(v.data(), b.data() + 24, v.size() * sizeof(T));
  return v;
}

// SYSTEM, JOINT and RESTRAINT of a model whose node 1 is fixed and whose other nodes are free.
std::string nodes(const std::vector<std::array<double, 3>>& xyz) {
  std::ostringstream f;
  f << "SYSTEM\nN=" << xyz.size() << " L=1\n\nJOINT\n";
  for (size_t k = 0; k < xyz.size(); ++k)
    f << k + 1 << " C=" << xyz[k][0] << " " << xyz[k][1] << " " << xyz[k][2] << "\n";
  f << "\nRESTRAINT\n1 R=1 1 1 1 1 1\n\n";
  return f.str();
}

// The 20-node brick over [0,a]x[0,b]x[0,c]: corners, then the edge nodes in the order of the element line.
std::vector<std::array<double, 3>> brick20(double a, double b, double c) {
  const double X[8][3] = {{0, 0, 0}, {a, 0, 0}, {a, b, 0}, {0, b, 0}, {0, 0, c}, {a, 0, c}, {a, b, c}, {0, b, c}};
  const int E[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::vector<std::array<double, 3>> p;
  for (const auto& x : X) p.push_back({x[0], x[1], x[2]});
  for (const auto& e : E)
    p.push_back({(X[e[0]][0] + X[e[1]][0]) / 2, (X[e[0]][1] + X[e[1]][1]) / 2, (X[e[0]][2] + X[e[1]][2]) / 2});
  return p;
}

const char* kSolidHead =
    "1 1 0 0 O=2\n1 1 M=2.5\n U=0.2 E=3e7 A=1e-5\n1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"
    "2 L=1 2 3 4 5 6 7 8 9 10\n3 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";

}  // namespace

// One element (or one wall) per group: the group's mass is rho V of the hand volume, and each node
// takes its kind's share. Shares: a uniform member or bar half at each end; the tapered member
// (A from 0.32 at I to 0.16 at J, linear) rho L (2 A_I + A_J) / 6 at I and rho L (A_I + 2 A_J) / 6 at
// J; a rectangular shell a quarter at each corner, a triangle a third; a rectangular brick an eighth at
// each corner; the 20-node brick 7/248 at a corner and 2/31 at an edge node (its consistent mass's
// diagonal, sum_k int N_k^2 = 248 / 7 int N_corner^2); a wall the cells' area without its window.
TEST(ElementMasses, EveryGroupLumpsItsDensityToItsNodes) {
  const double pipe_A = kPi * (0.2 * 0.2 - 0.18 * 0.18) / 4;
  const double steel_A = 2 * 0.3 * 0.015 + 0.27 * 0.01;  // H300*300*10*15
  const std::string col = nodes({{0, 0, 0}, {0, 0, 4}});
  std::string b20 = nodes(brick20(1, 2, 3)) + "SOL21\n" + kSolidHead + "1 S=1 O=1 J=20 M=1 0 L=0 ACT=1\nN=";
  for (int k = 1; k <= 8; ++k) b20 += std::to_string(k) + " ";
  b20 += "&\nP=";
  for (int k = 9; k <= 20; ++k) b20 += std::to_string(k) + " ";
  b20 += "\n";
  const std::string box8 =
      nodes({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}});
  struct Case {
    const char* kind;
    std::string text;
    double mass;                                // rho V by hand
    std::vector<std::pair<int, double>> share;  // node, mass
  } cases[] = {
      {"FRAME",
       col + "FRAME\n1 0 0\n1 N=1 B=0.4 0.3 E=3E7 W=25 M=2.5\n" +
           "1 2 1 M=1 DIR3=1 0 0 T=0 E=0.3 0 R=0 0 0 0 0 0 L=0\n",
       2.5 * 0.12 * 4,
       {{1, 0.6}, {2, 0.6}}},
      {"SFRAME",
       col + "SFRAME\n1 0 0\n1 Z=H300*300*10*15 H=3 0 L=0 0 0 0 E=2.06E8 W=78.5 M=7.85\n"
             "1 2 1 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n",
       7.85 * steel_A * 4,
       {{1, 7.85 * steel_A * 2}, {2, 7.85 * steel_A * 2}}},
      {"VFRAME",
       col + "VFRAME\n1 0 0\n1 BI=0.4 DI=0.8 BJ=0.4 DJ=0.4 E=3E7 M=2.5\n1 1 2 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 "
             "L=0\n",
       2.5 * 4 * (0.32 + 0.16) / 2,
       {{1, 2.5 * 4 * (2 * 0.32 + 0.16) / 6}, {2, 2.5 * 4 * (0.32 + 2 * 0.16) / 6}}},
      {"TRUSS",
       nodes({{0, 0, 0}, {3, 4, 0}}) + "TRUSS\n1\nA=0.01 E=2E8 M=7.85\n1 1 2 M=1\n",
       7.85 * 0.01 * 5,
       {{1, 7.85 * 0.01 * 2.5}, {2, 7.85 * 0.01 * 2.5}}},
      {"PIPE",
       nodes({{0, 0, 0}, {5, 0, 0}}) + "PIPE\n1\nD=0.2 T=0.01 E=2E8 M=7.85\n1 1 2 M=1\n",
       7.85 * pipe_A * 5,
       {{1, 7.85 * pipe_A * 2.5}, {2, 7.85 * pipe_A * 2.5}}},
      {"SHELL",
       nodes({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 0}, {4, 0, 0}}) +
           "SHELL\nM=1 L=0\n1 M=2.5 W=25 U=0.2 E=3E7 A=1E-5\n1 M=1 Q=1 2 3 4 E=0 H=0.2 0.2 L=0\n"
           "2 M=1 Q=2 5 4 E=0 H=0.2 0.2 L=0\n",
       2.5 * 0.2 * (6 + 3),
       {{1, 0.75}, {3, 0.75}, {2, 0.75 + 0.5}, {4, 0.75 + 0.5}, {5, 0.5}}},
      {"WALL",
       nodes({{0, 0, 0}, {6, 0, 0}, {0, 0, 3.6}, {6, 0, 3.6}}) +
           "WALL\nM=1 L=0\n1 M=2.5 W=25 U=0.2 I=30 E=3E+07 A=1e-05\n"
           "1 M=1 Q=1 2 3 4 N=2 E=0 P=1 H=0.2 B=1.2 1.5 0.9 2 L=0 ACT=1\n",
       2.5 * 0.2 * (6 * 3.6 - 1.2 * 1.5),
       {}},
      {"SOL8R",
       box8 + "SOL8R\n" + kSolidHead + "1 S=1 O=1 J=8 M=1 0 L=0 ACT=1\nN=1 2 3 4 5 6 7 8\n",
       15.0,
       {{1, 15.0 / 8}, {7, 15.0 / 8}}},
      {"SOL21", b20, 15.0, {{1, 15.0 * 7 / 248}, {8, 15.0 * 7 / 248}, {9, 15.0 * 2 / 31}, {20, 15.0 * 2 / 31}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    kcore::Model m;
    kcore::Assembly a;
    ASSERT_NO_THROW(kt::load(c.text, m, a));
    ASSERT_EQ(a.groups.size(), 1u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.group_mass[0][k], c.mass, 1e-12 * c.mass);
    std::vector<std::array<double, 6>> M(static_cast<size_t>(m.nodes) + 1, {0, 0, 0, 0, 0, 0});
    a.groups[0]->add_node_masses(m, M);
    double sum = 0;
    for (const auto& n : M) {
      sum += n[0];
      EXPECT_EQ(n[0], n[2]);  // alike in X, Y and Z
      EXPECT_EQ(n[1], n[2]);
      EXPECT_GE(n[0], 0.0);
      for (int k = 3; k < 6; ++k) EXPECT_EQ(n[k], 0.0);  // no rotary inertia
    }
    EXPECT_NEAR(sum, c.mass, 1e-12 * c.mass);
    for (const auto& [node, want] : c.share) EXPECT_NEAR(M[size_t(node)][0], want, 1e-12 * c.mass) << "node " << node;
  }
}

// A portal frame (columns 0.4 x 0.4 m, 4 m; a beam 0.3 x 0.6 m, 6 m; density 2.5 t/m3) with a rigid
// floor: 10 t and 50 t m2 on the master, 2 t in Z at node 3. Lumped by hand: each column 1.6 t, 0.8 t at
// each end; the beam 2.7 t, 1.35 t at each end; so 2.15 t at each top node, and the bases' 0.8 t stand
// on the supports. The master gathers the top nodes' X and Y masses and, about its point (3 m away in
// X), their Y masses' inertia 2 x 2.15 x 3^2 in RZ; each top node keeps its Z mass.
TEST(ElementMasses, FrameWithMassLinesAndDensityGetsTheSumInTheMassFile) {
  kt::JobFolder f("kavelcore_mass");
  std::ofstream("PORTAL", std::ios::binary)
      << "SYSTEM:\r\nN=5 L=1 U=1 0 UNIT=0\r\n\r\nRESTRAINT\r\n1 2 1 R=1 1 1 1 1 1\r\n3 4 1 R=1 1 0 0 0 1\r\n"
         "5 R=0 0 1 1 1 0\r\n\r\nMASTER\r\n3 4 1 M=5\r\n\r\nMASS\r\n5 M=10 10 0 0 0 50\r\n3 M=0 0 2 0 0 0\r\n\r\n"
         "JOINT\r\n1 C=0 0 0\r\n2 C=6 0 0\r\n3 C=0 0 4\r\n4 C=6 0 4\r\n5 C=3 0 4\r\n\r\n"
         "FRAME\r\n2 0 0 O=2\r\n1 N=1 B=0.4 0.4 E=3E7 W=25 M=2.5\r\n2 N=1 B=0.6 0.3 E=3E7 W=25 M=2.5\r\n"
         "1 3 1 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\r\n2 4 2 M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\r\n"
         "3 3 4 M=2 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0\r\n";
  ASSERT_EQ(run(KAVELCORE, "PORTAL"), 0) << slurp("run.log");
  const std::vector<int32_t> id = array_file<int32_t>("PORTAL.ID");
  const std::vector<double> mass = array_file<double>("PORTAL.MAS");
  ASSERT_EQ(id.size(), 35u);
  auto at = [&](int node, int dof) {
    const int e = id[size_t(dof) * 5 + size_t(node - 1)];
    return e > 0 && size_t(e) <= mass.size() ? mass[size_t(e - 1)] : -1.0;
  };
  const double top = 0.8 + 1.35;
  EXPECT_NEAR(at(5, 0), 10 + 2 * top, 1e-12);
  EXPECT_NEAR(at(5, 1), 10 + 2 * top, 1e-12);
  EXPECT_NEAR(at(5, 5), 50 + 2 * top * 9, 1e-12);
  EXPECT_NEAR(at(3, 2), 2 + top, 1e-12);
  EXPECT_NEAR(at(4, 2), top, 1e-12);
  EXPECT_EQ(at(3, 3), 0.0);  // the members carry no rotary inertia
  double sum = 0;
  for (double v : mass) sum += v;
  EXPECT_NEAR(sum, 2 * (10 + 2 * top) + 50 + 18 * top + 2 + 2 * top, 1e-12);

  // The print file says where the mass comes from.
  const std::string cor = slurp("PORTAL.COR");
  const size_t s = cor.find("M A S S   S U M M A R Y");
  ASSERT_NE(s, std::string::npos);
  const std::string table = cor.substr(s, cor.find("S T A T I C", s) - s);
  EXPECT_NE(table.find("  NODE MASSES (MASS)                   0.100000E+02   0.100000E+02   0.200000E+01"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("  ELEMENTS OF GROUP 1 (FRAM)           0.590000E+01   0.590000E+01   0.590000E+01"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("  TOTAL                                0.159000E+02   0.159000E+02   0.790000E+01"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("  ON THE FREE EQUATIONS                0.143000E+02   0.143000E+02   0.630000E+01"),
            std::string::npos)
      << table;
}

// A cantilever column of N members, 12 m, A = 0.12 m2, I = 0.0016 and 0.0009 m4 (no shear deformation),
// E = 3E7 kN/m2, density 2.5 t/m3 and no MASS line. Its first mode bends about the weaker axis with the
// period of the uniform cantilever with distributed mass m = rho A:
//   T1 = 2 pi / 1.875104^2 sqrt(m L^4 / (E I)) = 0.85778 s.
// The lumped masses (half a member at each node, the base's half on the support) make the period of N
// members longer by about 0.46 / N^2: +2.87 % with 4 members (0.88236 s), +0.18 % with 16 (0.85931 s);
// each within 0.5 / N^2, the finer mesh sixteen times closer.
TEST(ElementMasses, CantileverColumnHasTheClosedFormFirstPeriod) {
  const double L = 12, A = 0.12, I = 0.0009, E = 3e7, rho = 2.5;
  const double T1 = 2 * kPi / (1.875104068711961 * 1.875104068711961) * std::sqrt(rho * A * std::pow(L, 4) / (E * I));
  double error[2] = {0, 0};
  const int counts[2] = {4, 16};
  for (int c = 0; c < 2; ++c) {
    const int n = counts[c];
    SCOPED_TRACE(std::to_string(n) + " members");
    kt::JobFolder f("kavelcore_cantilever");
    std::ostringstream t;
    t << "SYSTEM:\r\nN=" << n + 1 << " L=1 U=1 0 UNIT=0\r\n\r\nEIGEN\r\nV=3 C=1E-12\r\n\r\n"
      << "RESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\nJOINT\r\n";
    for (int k = 0; k <= n; ++k) t << k + 1 << " C=0 0 " << L * k / n << "\r\n";
    t << "\r\nFRAME\r\n1 0 0 O=2\r\n1 A=" << A << " I=0.0016 " << I << " J=0.002 E=" << E << " M=" << rho << "\r\n";
    for (int k = 1; k <= n; ++k)
      t << k << " " << k + 1 << " " << k << " M=1 DIR3=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\r\n";
    std::ofstream("COLUMN", std::ios::binary) << t.str();
    ASSERT_EQ(run(KAVELCORE, "COLUMN"), 0) << slurp("run.log");
    ASSERT_EQ(run(SUBSPMODES, "COLUMN"), 0) << slurp("run.log");
    // NAME.VEC: per mode a record of the neq shape values and the eigenvalue.
    const int neq = 6 * n;
    const std::string vec = slurp("COLUMN.VEC");
    ASSERT_GE(vec.size(), size_t(neq + 1) * 8);
    double lambda;
    std::memcpy(&lambda, vec.data() + size_t(neq) * 8, 8);
    const double T = 2 * kPi / std::sqrt(lambda);
    error[c] = T / T1 - 1;
    std::printf("cantilever column of %2d members: T1 = %.5f s, closed form %.5f s, %+.3f %%\n", n, T, T1,
                100 * error[c]);
    EXPECT_LT(std::fabs(error[c]), 0.5 / (n * n)) << T << " s against " << T1 << " s";
  }
  EXPECT_LT(std::fabs(error[1]), std::fabs(error[0]) / 10);
}

// A rigid floor 8 × 6 m of four slaves around a master at its middle: equal masses centre on the
// master (no warning); 30 t more at one corner move the centre by 30/70 of the half diagonal (5 m),
// 2.14 m, far beyond 1 % of the 10 m floor.
TEST(FloorMass, CentreAwayFromTheMasterIsFound) {
  auto text = [](double heavy) {
    char mass[64];
    std::snprintf(mass, sizeof mass, "1 M=%g %g 0 0 0 0\n", heavy, heavy);
    return std::string(
               "SYSTEM:\nN=6 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n6 R=1 1 1 1 1 1\n1 4 R=1 1 1 1 1 1\n"
               "5 R=0 0 1 1 1 0\n\nJOINT\n1 C=0 0 3\n2 C=8 0 3\n3 C=8 6 3\n4 C=0 6 3\n5 C=4 3 3\n"
               "6 C=4 3 0\n\nMASTER\n1 4 M=5\n\nMASS\n") +
           mass +
           "2 4 M=10 10 0 0 0 0\n\nFRAME\n1 0 0\n1 N=1 B=0.5 0.5 E=3E7\n"
           "1 5 6 M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n\n";
  };
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text(10), m, a);
  EXPECT_TRUE(kcore::floor_mass_offsets(m, a).empty());
  kcore::Model m2;
  kcore::Assembly a2;
  kt::load(text(40), m2, a2);
  const auto off = kcore::floor_mass_offsets(m2, a2);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].master, 5);
  EXPECT_NEAR(off[0].mass, 70, 1e-12);
  EXPECT_NEAR(off[0].size, 10, 1e-12);
  EXPECT_NEAR(off[0].offset, 5.0 * 30 / 70, 1e-12);
  // A run that asks for modes warns of that floor by its master node; without modes it says nothing.
  kt::JobFolder f("kavelcore_floor");
  std::ofstream("FLOOR", std::ios::binary) << text(40) + "RITZ\nP=2\n\n";
  EXPECT_EQ(run(KAVELCORE, "FLOOR"), 1) << slurp("run.log");  // a warning
  EXPECT_NE(slurp("FLOOR.RCD").find("CORE-56"), std::string::npos) << slurp("FLOOR.RCD");
  EXPECT_NE(slurp("FLOOR.RCD").find("master node 5"), std::string::npos) << slurp("FLOOR.RCD");
  std::ofstream("FLAT", std::ios::binary) << text(40);
  EXPECT_EQ(run(KAVELCORE, "FLAT"), 0) << slurp("run.log");
  EXPECT_EQ(slurp("FLAT.RCD").find("CORE-56"), std::string::npos);
}
