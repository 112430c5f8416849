// Walls through the analysis core as a process, results read back through the record library's reader:
// a cantilever wall against beam theory with shear, and the wall forces equilibrium demands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "kavelcore/tests/job_folder.h"
#include "kavelresult/DResult.h"

namespace fs = std::filesystem;

namespace {

struct Folder : kt::JobFolder {
  Folder() : kt::JobFolder("kavelwall_chain") {}
};

int run_core(const std::string& job, std::string& out) {
  out.clear();
  FILE* p = ::popen(("LC_ALL=C " + std::string(KAVELCORE) + " " + job + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// A stack of walls of width L along X, one per storey of height h, fixed at the base, a load P along X
// shared by the two top corners. The storey given by opening_storey (1-based, 0 none) has the opening.
std::string stack_job(int storeys, double L, double h, double P, const std::string& sub, int opening_storey,
                      const std::string& opening) {
  std::ostringstream t;
  const int n = 2 * (storeys + 1);
  t << "SYSTEM:\nN=" << n << " L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 2 R=1 1 1 1 1 1\n\n";
  t << "LOADS\n" << n - 1 << " L=1 F=" << P / 2 << " 0 0 0 0 0\n" << n << " L=1 F=" << P / 2 << " 0 0 0 0 0\n\nJOINT\n";
  for (int k = 0; k <= storeys; ++k) {
    t << 2 * k + 1 << " C=0 0 " << h * k << "\n";
    t << 2 * k + 2 << " C=" << L << " 0 " << h * k << "\n";
  }
  t << "\nWALL\nM=1 I=0 0 0 O=2 T=0\n1 U=0.2 E=3E7 A=1E-5\n";
  for (int k = 1; k <= storeys; ++k) {
    t << k << " M=1 Q=" << 2 * k - 1 << " " << 2 * k << " " << 2 * k + 1 << " " << 2 * k + 2;
    if (k == opening_storey)
      t << " N=2 E=0 P=1 H=0.2 B=" << opening;
    else
      t << " N=1 E=0 P=1 H=0.2 " << sub;
    t << " L=0 ACT=1\n";
  }
  return t.str() + "\n";
}

}  // namespace

// Tip deflection P H^3 / (3 E I) + P H / (k G A), k = 5/6, within 3 %; wall forces of every storey:
// shear P and moment -P (H - z) at both ends, no axial force.
TEST(WallChain, CantileverWallAgainstBeamTheoryAndSectionForces) {
  const int storeys = 4;
  const double L = 3, h = 3, P = 100, t = 0.2, E = 3e7, nu = 0.2, H = storeys * h;
  Folder f;
  std::ofstream("WALLS", std::ios::binary) << stack_job(storeys, L, h, P, "R=2 2", 0, "");
  std::string out;
  ASSERT_EQ(run_core("walls", out), 0) << out;

  DResult r;
  ASSERT_EQ(r.SetFileName("WALLS.SYS", 2 * (storeys + 1)), 1);
  std::vector<double> d(size_t(6 * 2 * (storeys + 1)));
  ASSERT_EQ(r.GetOneCondDisp(1, d.data()), 1);
  const int top1 = 2 * storeys + 1, top2 = top1 + 1;
  const double tip = (d[size_t(6 * (top1 - 1))] + d[size_t(6 * (top2 - 1))]) / 2;
  const double I = t * L * L * L / 12, A = t * L, G = E / (2 * (1 + nu));
  const double beam = P * H * H * H / (3 * E * I) + P * H / (5.0 / 6.0 * G * A);
  EXPECT_NEAR(tip / beam, 1.0, 0.03) << "tip " << tip << " beam theory " << beam;

  CSortedIDVector<DWallForce> table(0, 16);
  ASSERT_EQ(r.GetOneCombAllWallForce(1, table), 1);
  ASSERT_EQ(table.GetCount(), storeys);
  for (int k = 1; k <= storeys; ++k) {
    const DWallForce* w = table.GetByID(k);
    ASSERT_NE(w, nullptr);
    const double* b = w->GetBlock(DWallForce::kWhole);
    ASSERT_NE(b, nullptr);
    const double zl = h * (k - 1), zu = h * k;
    const double want[6] = {0, P, -P * (H - zl), 0, P, -P * (H - zu)};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(b[c], want[c], 1e-6 * P * H) << "wall " << k << " value " << c;
    for (int c = 6; c < 12; ++c) EXPECT_NEAR(b[c], 0.0, 1e-6 * P * H) << "wall " << k << " value " << c;
  }
  // The listing NAME.F5 holds the same values: the first wall's lower end, N22 Q11 M33 Q33 M11 M12.
  std::ifstream f5("WALLS.F5", std::ios::binary);
  std::stringstream text;
  text << f5.rdbuf();
  const std::string listing = text.str();
  const size_t at = listing.find("       1  WHOLE   LOWER");
  ASSERT_NE(at, std::string::npos) << listing;
  std::istringstream row(listing.substr(at + 23, listing.find('\r', at) - at - 23));
  double v[6];
  for (double& x : v) row >> x;
  EXPECT_NEAR(v[1], P, 1e-3 * P);
  EXPECT_NEAR(v[2], -P * H, 1e-3 * P * H);
  EXPECT_NE(listing.find("LOAD CASE       1"), std::string::npos);
}

// A storey with a window and one with a door: the piers share the storey shear and, with the axial
// forces' couple, the storey moment; the whole-wall cuts of the window storey carry P and P (H - z).
TEST(WallChain, WallsWithOpeningsKeepEquilibrium) {
  const int storeys = 3;
  const double L = 6, h = 3, P = 80, H = storeys * h;
  for (const char* opening : {"1.5 1.2 0.9 2.1", "1.2 2.4 0 2.4"}) {
    Folder f;
    std::ofstream("OPEN", std::ios::binary) << stack_job(storeys, L, h, P, "", 2, opening);
    std::string out;
    ASSERT_EQ(run_core("open", out), 0) << out;
    DResult r;
    ASSERT_EQ(r.SetFileName("OPEN.SYS", 2 * (storeys + 1)), 1);
    CSortedIDVector<DWallForce> table(0, 16);
    ASSERT_EQ(r.GetOneWallAllCombForce(2, table), 1);
    const DWallForce* w = table.GetByID(1);
    ASSERT_NE(w, nullptr);
    const double* left = w->GetBlock(DWallForce::kLeft);
    const double* right = w->GetBlock(DWallForce::kRight);
    const double* above = w->GetBlock(DWallForce::kAbove);
    ASSERT_TRUE(left && right && above) << opening;
    const bool door = std::string(opening).find(" 0 ") != std::string::npos;
    ASSERT_EQ(w->GetBlock(DWallForce::kWhole) != nullptr, !door) << opening;
    ASSERT_EQ(w->GetBlock(DWallForce::kBelow) != nullptr, !door) << opening;
    // Storey shear through the two piers at their lower and upper ends.
    EXPECT_NEAR(left[1] + right[1], P, 1e-6 * P) << opening;
    EXPECT_NEAR(left[4] + right[4], P, 1e-6 * P) << opening;
    // No net axial force across the piers (no vertical load).
    EXPECT_NEAR(left[0] + right[0], 0.0, 1e-6 * P) << opening;
    if (!door) {
      const double* whole = w->GetBlock(DWallForce::kWhole);
      EXPECT_NEAR(whole[1], P, 1e-6 * P);
      EXPECT_NEAR(whole[2], -P * (H - h), 1e-6 * P * H);
      EXPECT_NEAR(whole[5], -P * (H - 2 * h), 1e-6 * P * H);
    }
    // The storey below and above carry the same storey shear.
    ASSERT_EQ(r.GetOneCombAllWallForce(1, table), 1);
    for (int k : {1, 3}) EXPECT_NEAR(table.GetByID(k)->GetBlock(DWallForce::kWhole)[1], P, 1e-6 * P) << k;
  }
}

// A cantilever stack of walls whose plane lies e off its nodes (ECC=), under a vertical load P on the
// top nodes: the load acts e off the walls' plane, so every storey carries the constant out-of-plane
// moment P e (M11 at both ends, beside N = -P), and the top moves out of the plane by P e H^2 / (2 E I),
// I = L t^3 / 12 (nu = 0), towards the side of the nodes. Without ECC the top does not move out of
// the plane, nor under the walls' own weight, which acts in their plane wherever it lies.
TEST(WallChain, EccentricWallsCarryTheMomentOfTheirOffset) {
  const int storeys = 3;
  const double L = 3, h = 3, t = 0.2, E = 3e7, H = storeys * h, W = 25 * L * t * H;
  const struct {
    double e, P;
    bool weight;
  } cases[] = {{0.15, 120, false}, {0.0, 120, false}, {0.15, 0, true}};
  for (const auto& c : cases) {
    Folder f;
    std::string job = stack_job(storeys, L, h, c.P, "R=2 2", 0, "");
    auto replace_all = [&](const std::string& from, const std::string& to) {
      for (size_t p = job.find(from); p != std::string::npos; p = job.find(from, p + to.size()))
        job.replace(p, from.size(), to);
    };
    std::ostringstream half, ecc;
    half << c.P / 2;
    ecc << " ECC=" << c.e << " L=0 ACT=1";
    replace_all("F=" + half.str() + " 0 0 0 0 0", "F=0 0 -" + half.str() + " 0 0 0");
    replace_all(" L=0 ACT=1", ecc.str());
    replace_all("U=0.2", c.weight ? "U=0 W=25" : "U=0");
    if (c.weight) replace_all("WALL\nM=1 ", "WALL\nM=1 Z=-1 ");
    std::ofstream("ECC", std::ios::binary) << job;
    std::string out;
    ASSERT_EQ(run_core("ecc", out), 0) << out;
    EXPECT_EQ(out.find("eccentricity"), std::string::npos) << out;
    DResult r;
    ASSERT_EQ(r.SetFileName("ECC.SYS", 2 * (storeys + 1)), 1);
    std::vector<double> d(size_t(6 * 2 * (storeys + 1)));
    ASSERT_EQ(r.GetOneCondDisp(1, d.data()), 1);
    // The walls' normal (N2 - N1) x (N3 - N1) is -Y: their plane lies at y = -e, the nodes on its +Y side.
    const double I = L * t * t * t / 12, want = c.P * c.e * H * H / (2 * E * I),
                 scale = 120 * 0.15 * H * H / (2 * E * I);
    for (int n : {2 * storeys + 1, 2 * storeys + 2})
      EXPECT_NEAR(d[size_t(6 * (n - 1) + 1)], want, 0.01 * scale) << "e " << c.e << " node " << n;
    CSortedIDVector<DWallForce> table(0, 16);
    ASSERT_EQ(r.GetOneCombAllWallForce(1, table), 1);
    for (int k = 1; k <= storeys; ++k) {
      const double* b = table.GetByID(k)->GetBlock(DWallForce::kWhole);
      ASSERT_NE(b, nullptr);
      const double above = c.P + (c.weight ? W * (storeys - k) / storeys : 0.0);
      EXPECT_NEAR(b[3], -above, 1e-6 * 120) << "N, upper end of wall " << k;
      EXPECT_NEAR(std::fabs(b[6]), c.P * c.e, 1e-6 * 120) << "M11 lower end, wall " << k;
      EXPECT_NEAR(b[9], b[6], 1e-6 * 120) << "M11 upper end, wall " << k;
    }
  }
}

// With a FORCE segment the file holds its combinations: the factored sums of the load cases.
TEST(WallChain, CombinationsOfTheForceSegment) {
  const double P = 50, h = 3;
  Folder f;
  std::ofstream("COMB", std::ios::binary) << stack_job(2, 4, h, P, "", 0, "") << "FORCE\n 1 C=1.5 T=0\n 2 C=-1 T=0\n\n";
  std::string out;
  ASSERT_EQ(run_core("comb", out), 0) << out;
  DResult r;
  ASSERT_EQ(r.SetFileName("COMB.SYS", 6), 1);
  CSortedIDVector<DWallForce> table(0, 16);
  ASSERT_EQ(r.GetOneWallAllCombForce(1, table), 1);
  ASSERT_EQ(table.GetCount(), 2);
  const double factor[2] = {1.5, -1};
  for (int c = 1; c <= 2; ++c) {
    const double* b = table.GetByID(c)->GetBlock(DWallForce::kWhole);
    EXPECT_NEAR(b[1], factor[c - 1] * P, 1e-6 * P) << c;
    EXPECT_NEAR(b[2], -factor[c - 1] * P * 2 * h, 1e-6 * P * h) << c;
  }
}

// The sample building with walls, slabs and a column runs through the whole chain (core, Ritz
// vectors, member forces, shell stresses); in the dead-load combination the storey-1 walls and the
// column carry the building's whole weight to the ground: walls 205.35 m2 x 0.2 m x 25, slabs
// 3 x 30 m2 x (0.15 m x 25 + 2), column 3 x 3.3 m x 0.4 x 0.4 x 25 = 1583.85 kN.
TEST(WallChain, SampleBuildingThroughTheChain) {
  const char* src = std::getenv("KAVEL_SOURCE_DIR");
  const fs::path sample = fs::path(src ? src : KAVEL_TEST_SOURCE_DIR) / "samples" / "walls" / "WALLS2";
  Folder f;
  fs::copy_file(sample, "WALLS2");
  std::string out;
  FILE* p = ::popen(("LC_ALL=C " + std::string(KAVELRUN) + " WALLS2 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int st = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  for (const char* program : {"kavelcore", "vecmodes", "beamforce", "plateforce"})
    EXPECT_NE(out.find(std::string("kavelrun: ") + program), std::string::npos) << program << "\n" << out;
  EXPECT_TRUE(fs::exists("WALLS2.F14") && fs::exists("WALLS2.U5") && fs::exists("WALLS2.VEC"));

  DResult r;
  ASSERT_EQ(r.SetFileName("WALLS2.SYS", 50), 1);
  CSortedIDVector<DWallForce> walls(0, 16);
  ASSERT_EQ(r.GetOneCombAllWallForce(2, walls), 1);
  ASSERT_EQ(walls.GetCount(), 12);
  double N = 0;
  for (int w = 1; w <= 4; ++w) {
    const DWallForce* f1 = walls.GetByID(w);
    ASSERT_NE(f1, nullptr);
    if (const double* whole = f1->GetBlock(DWallForce::kWhole))
      N += whole[0];
    else  // the door: its piers stand on the ground
      N += f1->GetBlock(DWallForce::kLeft)[0] + f1->GetBlock(DWallForce::kRight)[0];
  }
  CSortedIDVector<DFrameForce> frames(0, 16);
  ASSERT_EQ(r.GetOneCombAllFrameForce(2, frames), 1);
  const DFrameForce* column = frames.GetByID(1);
  ASSERT_NE(column, nullptr);
  ASSERT_GE(column->GetSectionCount(), 2);
  N += column->sections.back()[1];  // the section at the lower end
  EXPECT_NEAR(N, -1583.85, 1e-6 * 1583.85);
}
