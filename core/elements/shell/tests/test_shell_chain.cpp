// Plates and shells through the chain: the analysis core forms and solves the model, the shell stress
// program recovers the stresses from the element file and the displacements. Checked against closed
// forms (uniform strain and constant curvature patches of distorted elements, the simply supported
// square plate of the thin-plate series solution) and the published value of the elliptic membrane
// benchmark.
#include <gtest/gtest.h>

#include <analysislib/element_files.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/tests/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A job folder with the data file JOB; runs the core and the shell program in it.
struct Job {
  fs::path dir;
  explicit Job(const std::string& text) {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("kavel_shell_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "JOB", std::ios::binary) << text;
  }
  ~Job() { fs::remove_all(dir); }
  int run(const char* program, std::string* out = nullptr) const {
    const std::string cmd = "cd '" + dir.string() + "' && LC_ALL=C " + program + " JOB > run.out 2>&1";
    const int st = std::system(cmd.c_str());
    if (out) *out = slurp(dir / "run.out");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  // Framed records of an unformatted sequential job file.
  std::vector<std::string> records(const char* ext) const {
    const std::string b = slurp(dir / (std::string("JOB.") + ext));
    std::vector<std::string> out;
    for (size_t p = 0; p + 8 <= b.size();) {
      int32_t n;
      std::memcpy(&n, &b[p], 4);
      out.push_back(b.substr(p + 4, n));
      p += 8 + n;
    }
    return out;
  }
  // Displacement (dof 0..5) of node n in load case 1, from NAME.ID and NAME.DIS.
  double disp(int n, int dof) const {
    const auto id = records("ID");
    int32_t nn;
    std::memcpy(&nn, id[0].data(), 4);
    int32_t eq;
    std::memcpy(&eq, id[1].data() + 4 * (static_cast<size_t>(dof) * nn + n - 1), 4);
    if (eq <= 0) return 0.0;
    const std::string dis = slurp(dir / "JOB.DIS");
    double v;
    std::memcpy(&v, dis.data() + 8 * (eq - 1), 8);
    return v;
  }
  // Nodal average in global axes of combination 1 (NAME.A14): component j of node n (1-based), with
  // 0 sxx, 1 syy, 3 sxy, 6 Mxx, 7 Myy, 8 Mxy.
  double average(int nnode, int n, int j) const {
    const std::string a = slurp(dir / "JOB.A14");
    double v = NAN;
    const size_t at = (static_cast<size_t>(j) * nnode + n - 1) * 8;
    if (at + 8 <= a.size()) std::memcpy(&v, a.data() + at, 8);
    return v;
  }
};

// ---------------------------------------------------------------------------------------------
// Models

constexpr double kE = 3e7, kNu = 0.3, kT = 0.2;

struct Mesh {
  std::vector<std::array<double, 2>> xy;
  std::vector<std::array<int, 4>> quads;  // corners in order; a triangle repeats corner 3
};

// Data file of a flat mesh in the XY plane: restraints per node from `restraint`, prescribed values
// from `prescribed` (dof, value), one load line and formulation F.
std::string data_file(const Mesh& m, const std::function<std::string(int)>& restraint,
                      const std::function<std::vector<std::pair<int, double>>(int)>& prescribed,
                      const std::string& load, int formulation, const std::string& node_loads = "") {
  std::string t;
  char b[512];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%zu L=1 U=1 0 UNIT=0\n\nJOINT\n", m.xy.size());
  t += b;
  for (size_t i = 0; i < m.xy.size(); ++i) {
    std::snprintf(b, sizeof b, "%zu C=%.15g %.15g 0\n", i + 1, m.xy[i][0], m.xy[i][1]);
    t += b;
  }
  t += "\nRESTRAINT\n";
  for (size_t i = 0; i < m.xy.size(); ++i)
    t += std::to_string(i + 1) + " R=" + restraint(static_cast<int>(i + 1)) + "\n";
  std::string disp;
  for (size_t i = 0; i < m.xy.size(); ++i)
    for (auto [dof, v] : prescribed(static_cast<int>(i + 1))) {
      const char* dir[] = {"1 0 0", "0 1 0", "0 0 1"};
      std::snprintf(b, sizeof b, "%zu DIR1=%s T=%d %s=%.15g\n", i + 1, dir[dof % 3], dof < 3 ? 1 : 0,
                    dof < 3 ? "U" : "R", v);
      disp += b;
    }
  if (!disp.empty()) t += "\nDISPLACEMENT\n" + disp;
  if (!node_loads.empty()) t += "\nLOADS\n" + node_loads;
  std::snprintf(b, sizeof b, "\nSHELL\nM=1 L=1 F=%d S=2 O=2 I=0\n1 U=%g E=%g A=0\n1 1 2 3 4 %s\n", formulation, kNu, kE,
                load.c_str());
  t += b;
  return t + shellfix::element_lines(m.quads, kT) + "\n";
}

// Square grid of n x n elements over [0, a]^2; triangles split each square along its diagonal 1-3.
Mesh grid(int n, double a, bool triangles) {
  Mesh m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.xy.push_back({a * i / n, a * j / n});
  m.quads = shellfix::grid_cells(n, n, triangles);
  return m;
}

// The distorted five-element patch in 0.24 x 0.12 (four outer corners, four inner nodes); with
// triangles every quadrilateral is split along its diagonal 1-3.
Mesh patch(bool triangles) {
  Mesh m;
  m.xy = {{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12}, {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
  const std::array<int, 4> q[5] = {{1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  for (const auto& e : q) {
    if (triangles) {
      m.quads.push_back({e[0], e[1], e[2], e[2]});
      m.quads.push_back({e[0], e[2], e[3], e[3]});
    } else {
      m.quads.push_back(e);
    }
  }
  return m;
}

const std::string kCore = KAVELCORE, kPlate = PLATEFORCE;

struct Variant {
  const char* name;
  bool triangles;
  int formulation;
};
const Variant kVariants[] = {
    {"quadrilateral", false, 0}, {"hybrid", false, 1}, {"triangle", true, 0}, {"triangle_in_hybrid_group", true, 1}};

// ---------------------------------------------------------------------------------------------

// Corner results of one element from NAME.U41 and NAME.U42 (option O=1), turned to global axes:
// v[0..2] sxx, syy, sxy; v[3..5] Mxx, Myy, Mxy.
struct CornerValues {
  int node;
  double v[6];
};
std::vector<std::array<CornerValues, 4>> element_results(const Job& job) {
  auto rd = [](const std::string& r, size_t& p, auto& x) {
    std::memcpy(&x, r.data() + p, sizeof x);
    p += sizeof x;
  };
  const auto u41 = job.records("U41"), u42 = job.records("U42");
  std::vector<std::array<CornerValues, 4>> out;
  size_t a = 0, b = 0;
  while (a < u41.size()) {
    size_t p = 0;
    int32_t kind, number, ncomb;
    double t, R[12];
    rd(u41[a], p, kind), rd(u41[a], p, number), rd(u41[a], p, ncomb), rd(u41[a], p, t);
    for (double& r : R) rd(u41[a], p, r);
    ++a;
    const double c = R[0], s = R[1];  // e1 in the XY plane
    // local (11, 22, 12) to global (xx, yy, xy)
    auto turn = [&](const double l[3], double g[3]) {
      g[0] = c * c * l[0] + s * s * l[1] - 2 * c * s * l[2];
      g[1] = s * s * l[0] + c * c * l[1] + 2 * c * s * l[2];
      g[2] = c * s * l[0] - c * s * l[1] + (c * c - s * s) * l[2];
    };
    std::array<CornerValues, 4> e{};
    if (kind != 2) {
      ++a;  // combination 1
      for (int j = 0; j < 4; ++j, ++a) {
        size_t q = 0;
        double l[3];
        rd(u41[a], q, e[j].node);
        for (double& x : l) rd(u41[a], q, x);
        turn(l, e[j].v);
      }
    }
    if (kind != 1) {
      ++b;
      for (int j = 0; j < 4; ++j) {
        size_t q = 0;
        rd(u42[b], q, e[j].node);
        ++b;
        double l[3];
        q = 0;
        for (double& x : l) rd(u42[b], q, x);
        ++b;
        turn(l, e[j].v + 3);
      }
    }
    out.push_back(e);
  }
  return out;
}

// Patch tests driven through the boundary: the four outer nodes carry the prescribed values of a
// linear membrane field or of the constant-curvature (Kirchhoff) plate field, the four inner nodes are
// solved. The inner nodes take the field's values, and the element(s) inside them (whose corners are
// all inner nodes) show the field's stresses or moments at every corner. (The stress program works
// from the solved equations only, so elements with prescribed corners are not looked at.)
struct PatchField {
  double ex = 0, ey = 0, gxy = 0, k1 = 0, k2 = 0, k12 = 0;
  // values of dof 0..4 (X, Y, Z, RX, RY) at (x, y): w = -(k1 x^2 + k2 y^2 + k12 x y) / 2, thx = w,y, thy = -w,x
  double at(int dof, double x, double y) const {
    switch (dof) {
      case 0: return ex * x + 0.5 * gxy * y;
      case 1: return ey * y + 0.5 * gxy * x;
      case 2: return -(k1 * x * x + k2 * y * y + k12 * x * y) / 2;
      case 3: return -(k2 * y + k12 * x / 2);
      default: return k1 * x + k12 * y / 2;
    }
  }
};

// The patch: its mesh, which nodes are on the boundary, and the elements whose corners are all inside.
struct Patch {
  Mesh mesh;
  std::function<bool(int)> boundary;
  std::vector<size_t> inner;  // 0-based element indices
};
Patch distorted(bool triangles) {
  return {patch(triangles), [](int n) { return n <= 4; },
          triangles ? std::vector<size_t>{8, 9} : std::vector<size_t>{4}};
}
// 3 x 3 rectangles over the same 0.24 x 0.12: four inner nodes, one inner element.
Patch rectangles() {
  Mesh m = grid(3, 1.0, false);
  for (auto& p : m.xy) p[0] *= 0.24, p[1] *= 0.12;
  return {m,
          [](int n) {
            const int i = (n - 1) % 4, j = (n - 1) / 4;
            return i == 0 || i == 3 || j == 0 || j == 3;
          },
          {4}};
}

void run_patch(const Variant& v, const Patch& pt, const PatchField& f, bool membrane) {
  const Mesh& m = pt.mesh;
  auto boundary = pt.boundary;
  const std::vector<int> dofs = membrane ? std::vector<int>{0, 1} : std::vector<int>{2, 3, 4};
  const std::string text = data_file(
      m,
      [&](int n) {
        if (boundary(n)) return membrane ? "1 1 1 1 1 0" : "1 1 1 1 1 1";
        return membrane ? "0 0 1 1 1 0" : "1 1 0 0 0 1";
      },
      [&](int n) {
        std::vector<std::pair<int, double>> pv;
        if (boundary(n))
          for (int d : dofs) pv.push_back({d, f.at(d, m.xy[n - 1][0], m.xy[n - 1][1])});
        return pv;
      },
      "P=0 0 0 0", v.formulation);
  std::string t = text;
  t.replace(t.find("S=2 O=2"), 7, "S=2 O=1");
  Job job(t);
  std::string out;
  // the prescribed corners draw the warning that their values do not reach the recovered stresses
  ASSERT_EQ(job.run(kCore.c_str(), &out), 1) << out;
  EXPECT_NE(out.find("recovered without the prescribed values"), std::string::npos) << out;
  ASSERT_EQ(job.run(kPlate.c_str(), &out), 0) << out;
  for (int n = 1; n <= static_cast<int>(m.xy.size()); ++n)
    for (int d : dofs) {
      if (boundary(n)) continue;
      const double want = f.at(d, m.xy[n - 1][0], m.xy[n - 1][1]);
      EXPECT_NEAR(job.disp(n, d), want, 1e-9 * 1e-3) << v.name << " node " << n << " dof " << d;
    }
  const double c = kE / (1 - kNu * kNu), D = c * kT * kT * kT / 12;
  const double want[6] = {c * (f.ex + kNu * f.ey), c * (kNu * f.ex + f.ey), c * (1 - kNu) / 2 * f.gxy,
                          D * (f.k1 + kNu * f.k2), D * (kNu * f.k1 + f.k2), D * (1 - kNu) / 2 * f.k12};
  const auto res = element_results(job);
  for (size_t e : pt.inner) {
    ASSERT_LT(e, res.size());
    for (int j = 0; j < (v.triangles ? 3 : 4); ++j)
      for (int k = membrane ? 0 : 3; k < (membrane ? 3 : 6); ++k)
        EXPECT_NEAR(res[e][j].v[k], want[k], 1e-6 * std::fabs(want[membrane ? 0 : 3]))
            << v.name << " element " << e + 1 << " corner " << j + 1 << " component " << k;
  }
}

TEST(ShellChain, DistortedMembranePatchGivesUniformStress) {
  PatchField f;
  f.ex = 1e-3, f.ey = -0.5e-3, f.gxy = 0.8e-3;
  for (const Variant& v : {kVariants[0], kVariants[2]}) run_patch(v, distorted(v.triangles), f, true);
}

// The hybrid plate interpolates w with four bilinear corners and a centre bubble, which on a distorted
// quadrilateral cannot hold the quadratic w of constant curvature: it meets this field exactly on
// rectangles and converges on distorted meshes (the square plate below).
TEST(ShellChain, ConstantMomentPlatePatchIsExact) {
  PatchField f;
  f.k1 = 0.002, f.k2 = -0.001, f.k12 = 0.0015;
  run_patch(kVariants[0], distorted(false), f, false);
  run_patch(kVariants[2], distorted(true), f, false);
  run_patch(kVariants[1], rectangles(), f, false);
  run_patch(kVariants[3], distorted(true), f, false);
}

// Simply supported square plate (w and the rotation along each edge held), uniform pressure q, nu = 0.3,
// 8 x 8 mesh: centre deflection 0.00406 q a^4 / D and centre moments 0.0479 q a^2 of the thin-plate
// solution. The plate (a / t = 20) is thin enough that its transverse shear adds about 1 % to the
// deflection; the bounds allow that and the mesh's error.
TEST(ShellChain, SimplySupportedSquarePlate) {
  const int n = 8;
  const double a = 4.0, q = 10.0;
  const double D = kE * kT * kT * kT / (12 * (1 - kNu * kNu));
  for (const Variant& v : kVariants) {
    const Mesh m = grid(n, a, v.triangles);
    auto restraint = [&](int node) {
      const int i = (node - 1) % (n + 1), j = (node - 1) / (n + 1);
      const bool ex = i == 0 || i == n, ey = j == 0 || j == n;
      return std::string("1 1 ") + (ex || ey ? "1 " : "0 ") + (ex ? "1 " : "0 ") + (ey ? "1 " : "0 ") + "1";
    };
    Job job(data_file(
        m, restraint, [](int) { return std::vector<std::pair<int, double>>{}; }, "P=-10 -10 -10 -10", v.formulation));
    std::string out;
    ASSERT_EQ(job.run(kCore.c_str(), &out), 0) << out;
    ASSERT_EQ(job.run(kPlate.c_str(), &out), 0) << out;
    const int centre = (n / 2) * (n + 1) + n / 2 + 1, nn = (n + 1) * (n + 1);
    const double w = -job.disp(centre, 2), w0 = 0.00406 * q * a * a * a * a / D;
    EXPECT_NEAR(w / w0, 1.0, 0.03) << v.name << ": w = " << w;
    RecordProperty(std::string(v.name) + "_deflection_ratio", std::to_string(w / w0));
    const double m0 = 0.0479 * q * a * a;
    for (int k : {6, 7}) {
      const double M = std::fabs(job.average(nn, centre, k));
      EXPECT_NEAR(M / m0, 1.0, 0.04) << v.name << ": moment " << k << " = " << M;
      RecordProperty(std::string(v.name) + "_moment_ratio_" + std::to_string(k), std::to_string(M / m0));
    }
  }
}

// NAFEMS LE1: quarter of an elliptic membrane (inner ellipse semi-axes 2 and 1, outer 3.25 and 2.75,
// thickness 0.1, E = 210000, nu = 0.3) under an outward pressure of 10 on the outer edge: sigma_yy at
// D = (2, 0) is 92.7. The mesh maps a rectangle onto the ring; the edge pressure enters as the
// consistent node forces of the straight outer segments.
TEST(ShellChain, EllipticMembraneStressAtD) {
  const int nr = 8, nt = 24;
  Mesh m;
  const double pi = 3.14159265358979323846;
  for (int j = 0; j <= nt; ++j)
    for (int i = 0; i <= nr; ++i) {
      const double r = double(i) / nr, th = 0.5 * pi * j / nt;
      m.xy.push_back({(2 + 1.25 * r) * std::cos(th), (1 + 1.75 * r) * std::sin(th)});
    }
  auto node = [&](int i, int j) { return j * (nr + 1) + i + 1; };
  for (int j = 0; j < nt; ++j)
    for (int i = 0; i < nr; ++i) m.quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  std::vector<std::array<double, 2>> F(m.xy.size(), {0, 0});
  const double p = 10, t = 0.1;
  for (int j = 0; j < nt; ++j) {
    const int a = node(nr, j), b = node(nr, j + 1);
    const double dx = m.xy[b - 1][0] - m.xy[a - 1][0], dy = m.xy[b - 1][1] - m.xy[a - 1][1];
    // outward normal times length: (dy, -dx) points away from the origin for this traversal
    for (int k : {a, b}) F[k - 1][0] += 0.5 * p * t * dy, F[k - 1][1] += -0.5 * p * t * dx;
  }
  std::string loads;
  char b[256];
  for (size_t k = 0; k < F.size(); ++k)
    if (F[k][0] != 0 || F[k][1] != 0) {
      std::snprintf(b, sizeof b, "%zu L=1 F=%.15g %.15g 0 0 0 0\n", k + 1, F[k][0], F[k][1]);
      loads += b;
    }
  auto restraint = [&](int n) {
    const int j = (n - 1) / (nr + 1);
    return std::string(j == nt ? "1 " : "0 ") + (j == 0 ? "1 " : "0 ") + "1 1 1 0";
  };
  std::string text = data_file(
      m, restraint, [](int) { return std::vector<std::pair<int, double>>{}; }, "P=0 0 0 0", 0, loads);
  // the ring's own material and thickness
  auto sub = [&](const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  char mat[64], thick[64], tt[64];
  std::snprintf(mat, sizeof mat, "E=%g", kE);
  std::snprintf(thick, sizeof thick, "H=%g %g", kT, kT);
  std::snprintf(tt, sizeof tt, "H=%g %g", t, t);
  sub(mat, "E=210000");
  sub(thick, tt);
  Job job(text);
  std::string out;
  ASSERT_EQ(job.run(kCore.c_str(), &out), 0) << out;
  ASSERT_EQ(job.run(kPlate.c_str(), &out), 0) << out;
  const double syy = job.average(static_cast<int>(m.xy.size()), node(0, 0), 1);
  EXPECT_NEAR(syy / 92.7, 1.0, 0.05) << "sigma_yy at D = " << syy;
  RecordProperty("sigma_yy_at_D", std::to_string(syy));
}

}  // namespace

namespace {

// Faulty SHELL input stops the core with its coded message and leaves no solver or element file.
TEST(ShellChain, BadInputStopsWithCodedMessage) {
  const std::string head =
      "SYSTEM:\nN=4 L=1 U=1 0 UNIT=0\n\nJOINT\n1 C=0 0 0\n2 C=1 0 0\n3 C=1 1 0\n4 C=0 1 0\n\n"
      "RESTRAINT\n1 2 R=1 1 1 1 1 1\n\nSHELL\n";
  struct Case {
    const char* body;
    const char* code;
  } cases[] = {
      {"M=1 L=1\n1 U=0.3 E=3E7\n1 1 2 3 4 P=1 1 1 1\n1 M=1 Q=1 2 4 9 E=0 H=0.2 0.2 O=1 L=1\n", "CORE-02"},
      {"M=1 L=1\n1 U=0.3 E=3E7\n1 1 2 3 4 P=1 1 1 1\n1 M=2 Q=1 2 4 3 E=0 H=0.2 0.2 O=1 L=1\n", "CORE-06"},
      {"M=1 L=1\n1 U=0.3 E=3E7\n1 1 2 3 4 P=1 1 1 1\n1 M=1 Q=1 2 4 3 E=0 H=0 0 O=1 L=1\n", "CORE-06"},
      {"M=1 L=1\n1 U=0.3\n1 1 2 3 4 P=1 1 1 1\n1 M=1 Q=1 2 4 3 E=0 H=0.2 0.2 O=1 L=1\n", "CORE-06"},
      {"M=1 L=1\n1 U=0.3 E=3E7\n1 1 2 3 4 P=1 1 1 1\n1 M=1 Q=1 2 4 3 E=0 H=0.2 0.2 O=1 L=2\n", "CORE-09"},
      {"M=1 L=1\n1 U=0.3 E=3E7\n1 1 2 3 4 P=1 1 1 1\n1 M=1 Q=1 3 4 2 E=0 H=0.2 0.2 O=1 L=1\n", "CORE-16"},
      {"M=2 L=1\n1 U=0.3 E=3E7\n", "CORE-01"},
  };
  for (const Case& c : cases) {
    Job job(head + c.body + "\n");
    std::string out;
    EXPECT_EQ(job.run(kCore.c_str(), &out), 2) << c.body << out;
    EXPECT_NE(out.find(std::string("ERROR:") + c.code), std::string::npos) << c.body << out;
    for (const char* ext : {"JOB.T14", "JOB.DIS", "JOB.KX"}) EXPECT_FALSE(fs::exists(job.dir / ext)) << c.body << ext;
  }
}

}  // namespace

namespace {

// A slab whose nodes a rigid floor ties to a master node (held by grounded springs and loaded in plan):
// the master takes the whole plan load, the floor moves the slab rigidly in its plane, so no corner shows
// membrane stress, and the plate moments under pressure (freedoms the floor does not carry) are those of
// the same slab held in plan at every node.
TEST(ShellChain, RigidFloorSlabMovesRigidlyInPlane) {
  const int n = 4;
  const Mesh m = grid(n, 4.0, false);
  const int nn = (n + 1) * (n + 1);
  auto edge = [&](int node) {
    const int i = (node - 1) % (n + 1), j = (node - 1) / (n + 1);
    return i == 0 || i == n || j == 0 || j == n;
  };
  auto build = [&](bool floor) {
    std::string t = data_file(
        m, [&](int node) { return std::string("1 1 ") + (edge(node) ? "1" : "0") + " 0 0 1"; },
        [](int) { return std::vector<std::pair<int, double>>{}; }, "P=-10 -10 -10 -10", 0);
    t.replace(t.find("S=2 O=2"), 7, "S=2 O=1");
    if (!floor) return t;
    // the master node after the slab's nodes, held by springs in X, Y and about Z
    char b[512];
    std::snprintf(b, sizeof b, "N=%d ", nn + 1);
    t.replace(t.find("N=25 "), 5, b);
    std::snprintf(b, sizeof b, "%d C=2 2 0\n\nRESTRAINT\n%d R=0 0 1 1 1 0\n", nn + 1, nn + 1);
    t.replace(t.find("\nRESTRAINT\n"), 11, b);
    std::snprintf(b, sizeof b,
                  "\nMASTER\n1 %d M=%d\n\nLSPRING\n1 N=%d 0 T=0 K=1000 DIR1=1 0 0\n2 N=%d 0 T=0 K=1000 DIR1=0 1 0\n"
                  "3 N=%d 0 T=1 K=1000 DIR1=0 0 1\n\nLOADS\n%d L=1 F=10 5 0 0 0 20\n",
                  nn, nn + 1, nn + 1, nn + 1, nn + 1, nn + 1);
    t.replace(t.find("\nSHELL\n"), 0, b);
    return t;
  };
  Job held(build(false)), tied(build(true));
  std::string out;
  ASSERT_EQ(held.run(kCore.c_str(), &out), 0) << out;
  ASSERT_EQ(held.run(kPlate.c_str(), &out), 0) << out;
  ASSERT_EQ(tied.run(kCore.c_str(), &out), 0) << out;
  ASSERT_EQ(tied.run(kPlate.c_str(), &out), 0) << out;
  const double th = tied.disp(nn + 1, 5);
  ASSERT_NEAR(th, 20.0 / 1000, 1e-9);  // the springs carry the whole load
  const auto a = element_results(held), b = element_results(tied);
  ASSERT_EQ(a.size(), b.size());
  const double scale = kE * std::fabs(th);  // membrane stress of a strain as large as the rotation
  for (size_t e = 0; e < a.size(); ++e)
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(b[e][j].v[k], 0.0, 1e-9 * scale) << "element " << e + 1 << " corner " << j + 1;
      for (int k = 3; k < 6; ++k)
        EXPECT_NEAR(b[e][j].v[k], a[e][j].v[k], 1e-9 * std::fabs(a[0][0].v[3]) + 1e-12) << "element " << e + 1;
    }
}

}  // namespace

namespace {

// A uniform temperature rise T in the load case the SHELL header marks (T=1): a slab free to expand
// carries no stress; held in plan at every node it carries -E alpha T / (1 - nu) in both directions.
TEST(ShellChain, TemperatureOfFreeAndHeldSlab) {
  const Mesh m = grid(3, 3.0, false);
  const double alpha = 1e-5, dT = 25.0;
  const double held_stress = -kE * alpha * dT / (1 - kNu);
  for (bool held : {false, true}) {
    std::string t = data_file(
        m,
        [&](int n) -> std::string {
          if (held) return "1 1 1 1 1 0";
          return n == 1 ? "1 1 1 1 1 0" : n == 4 ? "0 1 1 1 1 0" : "0 0 1 1 1 0";
        },
        [](int) { return std::vector<std::pair<int, double>>{}; }, "P=0 0 0 0", 0);
    t.replace(t.find("F=0 S=2 O=2 I=0"), 15, "F=0 S=2 O=2 I=0 T=1");
    t.replace(t.find(" A=0\n"), 5, " A=1E-5\n");
    t.replace(t.find("\nSHELL\n"), 0, "\nTEMPERATURE\n1 16 T=25\n");
    Job job(t);
    std::string out;
    ASSERT_EQ(job.run(kCore.c_str(), &out), 0) << out;
    ASSERT_EQ(job.run(kPlate.c_str(), &out), 0) << out;
    for (int n = 1; n <= 16; ++n) {
      const double want = held ? held_stress : 0.0;
      EXPECT_NEAR(job.average(16, n, 0), want, 1e-9 * std::fabs(held_stress))
          << (held ? "held" : "free") << " node " << n;
      EXPECT_NEAR(job.average(16, n, 1), want, 1e-9 * std::fabs(held_stress))
          << (held ? "held" : "free") << " node " << n;
      EXPECT_NEAR(job.average(16, n, 3), 0.0, 1e-9 * std::fabs(held_stress))
          << (held ? "held" : "free") << " node " << n;
    }
    if (!held) EXPECT_NEAR(job.disp(16, 0), alpha * dT * 3.0, 1e-12) << "free expansion of the far corner";
    // The element file read through its own field lists: every record filled exactly, the read-ahead
    // file naming the same equations, the temperature case carrying the initial stresses.
    const auto t14 = job.records("T14"), k14 = job.records("K14");
    ASSERT_EQ(t14.size(), 2 * k14.size());
    ASSERT_EQ(k14.size(), 9u);
    for (size_t e = 0; e < k14.size(); ++e) {
      alib::ShellHead h;
      alib::ShellValues v;
      alib::ReadAheadRecord k;
      ASSERT_TRUE(alib::decode_fields(t14[2 * e], h));
      ASSERT_TRUE(alib::decode_fields(t14[2 * e + 1], v, 1));
      ASSERT_TRUE(alib::decode_fields(k14[e], k));
      EXPECT_TRUE(alib::check(h, 16 * 6, 16, 4096));
      EXPECT_EQ(k.eq, h.eq);
      EXPECT_EQ(h.mflag, 0);
      EXPECT_EQ(v.factors, std::vector<double>{1.0});
    }
  }
}

}  // namespace

namespace {

// Half of a slab tied to a rigid floor against the same slab whose half is a very stiff plate: the
// elements of the other half, whose corners on the seam are slaves of the floor, show the same
// membrane stresses (to the stiff plate's compliance), so the slave corners enter the stresses through
// their master's freedoms and its rotation.
TEST(ShellChain, RigidFloorSeamStressesMatchAStiffRegion) {
  const int n = 4;
  auto node = [&](int i, int j) { return j * (n + 1) + i + 1; };
  auto model = [&](bool floor) {
    std::string t = "SYSTEM:\nN=" + std::to_string(floor ? 26 : 25) + " L=1 U=1 0 UNIT=0\n\nJOINT\n";
    char b[256];
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        std::snprintf(b, sizeof b, "%d C=%d %d 0\n", node(i, j), i, j);
        t += b;
      }
    const int hold = floor ? 26 : node(2, 2);  // where the springs and the torque act
    if (floor) t += "26 C=2 2 0\n";
    t += "\nRESTRAINT\n";
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        t += std::to_string(node(i, j)) + (floor && i <= 2 ? " R=1 1 1 1 1 1\n" : " R=0 0 1 1 1 0\n");
    if (floor) {
      t += "26 R=0 0 1 1 1 0\n\nMASTER\n";
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= 2; ++i) t += std::to_string(node(i, j)) + " M=26\n";
    }
    std::snprintf(
        b, sizeof b,
        "\nLSPRING\n1 N=%d 0 T=0 K=1E4 DIR1=1 0 0\n2 N=%d 0 T=0 K=1E4 DIR1=0 1 0\n3 N=%d 0 T=1 K=1E4 DIR1=0 0 1\n"
        "\nLOADS\n%d L=1 F=0 0 0 0 0 50\n",
        hold, hold, hold, hold);
    t += b;
    for (int j = 0; j <= n; ++j) {
      std::snprintf(b, sizeof b, "%d L=1 F=30 %d 0 0 0 0\n", node(n, j), 10 * (j - 2));
      t += b;
    }
    t += "\nSHELL\nM=2 L=1 S=2 O=1 I=0\n1 U=0.3 E=3E7 A=0\n2 U=0.3 E=3E11 A=0\n1 1 2 3 4 P=0 0 0 0\n";
    int e = 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        std::snprintf(b, sizeof b, "%d M=%d Q=%d %d %d %d E=0 H=0.2 0.2 O=1 L=1 ACT=1\n", ++e, !floor && i < 2 ? 2 : 1,
                      node(i, j), node(i + 1, j), node(i, j + 1), node(i + 1, j + 1));
        t += b;
      }
    return t + "\n";
  };
  Job tied(model(true)), stiff(model(false));
  std::string out;
  for (Job* job : {&tied, &stiff}) {
    ASSERT_EQ(job->run(kCore.c_str(), &out), 0) << out;
    ASSERT_EQ(job->run(kPlate.c_str(), &out), 0) << out;
  }
  const auto a = element_results(tied), b = element_results(stiff);
  ASSERT_EQ(a.size(), b.size());
  double big = 0;
  for (size_t e = 0; e < a.size(); ++e)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 3; ++k) big = std::max(big, std::fabs(b[e][j].v[k]));
  ASSERT_GT(big, 1.0);
  for (int jr = 0; jr < n; ++jr)
    for (int i = 2; i < n; ++i) {
      const size_t e = static_cast<size_t>(jr * n + i);
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(a[e][j].v[k], b[e][j].v[k], 1e-3 * big)
              << "element " << e + 1 << " corner " << j + 1 << " component " << k;
    }
}

}  // namespace
