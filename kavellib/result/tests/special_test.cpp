// kavelresult tests of the spectrum, buckling and construction-stage queries and of the node-list
// stresses: files written byte by byte with values chosen here, read back and compared with the node
// kinematics and the modal combination worked out independently; damaged and missing files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recovery/tests/job_fixture.h"
#include "kavelresult/DResult.h"

using rtest::JobDir;
using rtest::Rec;

namespace {

namespace fs = std::filesystem;

void cut(const JobDir& job, const std::string& ext, int64_t drop) {
  fs::resize_file(job.path(ext), fs::file_size(job.path(ext)) - drop);
}

// Three nodes, five equations. Node 1 is the master of a rigid floor (X 1, Y 2, RZ 3); node 2 is
// its slave at (1, 0.5, 0) keeping its own Z (equation 4); node 3 at (2, 0, 0) moves in X alone
// (equation 5). A slave's in-plane motion is the master's: ux = UX - dy RZ, uy = UY + dx RZ.
constexpr int kNodes = 3, kNeq = 5;

void write_model(JobDir& job, std::map<int, int> cw) {
  rtest::SysSpec s;
  s.nstat = 0;
  s.nnode = kNodes;
  s.neq = kNeq;
  s.cw = std::move(cw);
  job.sys(s);
  // columns X, Y, Z, RX, RY, RZ, master; node after node within a column
  job.seq("ID", {Rec().i(kNodes).i(7).i(7 * kNodes),
                 Rec().is({1, 0, 5, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0})});
  job.seq("XYZ", {Rec().i(kNodes).i(3).i(3 * kNodes), Rec().ds({0, 1, 2, 0, 0.5, 0, 0, 0, 0})});
}

// Node values of an equation vector, by the floor kinematics above.
std::vector<double> node_values(const std::vector<double>& e) {
  std::vector<double> d(kNodes * 6, 0.0);
  d[0] = e[0], d[1] = e[1], d[5] = e[2];
  d[6 + 0] = e[0] - 0.5 * e[2], d[6 + 1] = e[1] + 1.0 * e[2], d[6 + 2] = e[3], d[6 + 5] = e[2];
  d[12 + 0] = e[4];
  return d;
}

const std::vector<std::vector<double>> kModes = {
    {0.3, -0.1, 0.02, 0.5, 0.7}, {-0.4, 0.25, -0.05, 0.1, 0.2}, {0.1, 0.6, 0.03, -0.8, 0.05}};

}  // namespace

// Two earthquake directions over three spectrum modes stored out of order in NAME.VEC, with
// correlated modes: each node value against the double sum written out here, the sign from the mode
// of the largest factor; a direction whose factors are all zero gives zeros.
TEST(SpectrumDirections, ModalCombinationOfNodeValues) {
  JobDir job;
  write_model(job, {{7, 2}, {8, 3}});
  std::vector<std::vector<double>> vec;
  for (const auto& m : kModes) {
    vec.push_back(m);
    vec.back().push_back(100.0);  // eigenvalue
  }
  job.direct("VEC", vec, kNeq);
  const std::vector<int> records = {2, 1, 3};
  const std::vector<double> Q = {0.5, -2.0, 0.25, /* direction 2 */ 0, 0, 0};
  const double rho[3][3] = {{1.0, 0.3, 0.1}, {0.3, 1.0, 0.2}, {0.1, 0.2, 1.0}};
  std::vector<double> R;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) R.push_back(rho[i][j]);
  job.seq("CQC", {Rec().d(0.0), Rec().is(records), Rec().ds(Q), Rec().ds(R)});

  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1);
  EXPECT_EQ(r.GetSpecDirNum(), 2);
  EXPECT_EQ(r.GetSpecModeNum(), 3);
  double d[kNodes * 6];
  ASSERT_EQ(r.GetOneSpecDirDisp(1, d), 1);
  std::vector<std::vector<double>> shape;
  for (int rec : records) shape.push_back(node_values(kModes[size_t(rec - 1)]));
  for (int q = 0; q < kNodes * 6; ++q) {
    double sum = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        sum += rho[i][j] * Q[size_t(i)] * shape[size_t(i)][q] * Q[size_t(j)] * shape[size_t(j)][q];
    const double dominant = Q[1] * shape[1][q];  // |Q| largest for the second spectrum mode
    EXPECT_NEAR(d[q], std::copysign(std::sqrt(sum), dominant == 0 ? 1.0 : dominant), 1e-14) << q;
  }
  // The slave's X differs from combining equations first and carrying the result over.
  EXPECT_GT(std::fabs(d[6]), 0.0);

  ASSERT_EQ(r.GetOneSpecDirDisp(2, d), 1);
  for (double x : d) EXPECT_EQ(x, 0.0);

  for (int k : {0, 3}) EXPECT_EQ(r.GetOneSpecDirDisp(k, d), 0);
  cut(job, "VEC", 8);  // the third record loses its eigenvalue: mode 3 is unreadable
  d[0] = 1.0;
  EXPECT_EQ(r.GetOneSpecDirDisp(1, d), 0);
  EXPECT_EQ(d[0], 0.0);
  job.direct("VEC", vec, kNeq);
  cut(job, "CQC", 4);
  EXPECT_EQ(r.GetOneSpecDirDisp(1, d), 0);
  fs::remove(job.path("CQC"));
  EXPECT_EQ(r.GetOneSpecDirDisp(1, d), 0);
}

// Participation ratios from the modes' direction factors and the total masses: a direction vector is
// taken as a direction whatever its length, a zero vector gives 0; each equation's mass counts once.
TEST(SpectrumDirections, MassParticipationRatios) {
  JobDir job;
  write_model(job, {{7, 1}, {8, 2}});
  // three modes in the job; the spectrum analysis takes modes 2 and 1
  {
    std::string sys = job.bytes("SYS");
    const int32_t modes = 3;
    std::memcpy(&sys[700], &modes, 4);
    std::ofstream(job.path("SYS"), std::ios::binary) << sys;
  }
  job.seq("CQC", {Rec().d(0.0), Rec().is({2, 1}), Rec().ds({1.0, 1.0}), Rec().ds({1, 0, 0, 1})});
  // per mode: Mxx, Myy, Mzz, Mx, My, Mz
  job.seq("DIR",
          {Rec().i(6).i(3).i(18), Rec().ds({0, 0, 0, 0.6, 0.8, 0.0, 0, 0, 0, 1.0, 0.0, 0.5, 0, 0, 0, 2.0, 2.0, 2.0})});
  // X: equations 1 (2 t) and 5 (4 t); Y: equation 2 (2 t); Z: equation 4 (3 t); RZ 1.5 t m2 unused
  job.seq("MAS", {Rec().i(kNeq).i(1).i(kNeq), Rec().ds({2, 2, 1.5, 3, 4})});

  COrderedVector<DSpectrumDir> dirs;
  for (std::array<float, 3> v : {std::array<float, 3>{1, 0, 0}, {0, 3, 4}, {0, 0, 0}}) {
    DSpectrumDir rec;
    rec.dir = v;
    dirs.InsertAt(dirs.GetSize(), rec);
  }
  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1);
  double ratio[3];
  ASSERT_EQ(r.GetSpecMassPartRatio(dirs, nullptr, ratio), 1);
  EXPECT_NEAR(ratio[0], (0.36 + 1.0) / 6.0, 1e-15);
  EXPECT_NEAR(ratio[1], (0.48 * 0.48 + 0.4 * 0.4) / (0.36 * 2 + 0.64 * 3), 1e-15);
  EXPECT_EQ(ratio[2], 0.0);
  const std::vector<int> third = {3};
  ASSERT_EQ(r.GetSpecMassPartRatio(dirs, &third, ratio), 1);
  EXPECT_NEAR(ratio[0], 4.0 / 6.0, 1e-15);

  const std::vector<int> beyond = {4};
  EXPECT_EQ(r.GetSpecMassPartRatio(dirs, &beyond, ratio), 0);
  EXPECT_EQ(ratio[0], 0.0);
  EXPECT_EQ(r.GetSpecMassPartRatio(COrderedVector<DSpectrumDir>(), nullptr, ratio), 0);
  cut(job, "DIR", 12);
  EXPECT_EQ(r.GetSpecMassPartRatio(dirs, nullptr, ratio), 0);
}

// Buckling and construction-stage series: counts from the files, vectors by number with the floor
// kinematics, factors in file order, one node over all steps equal to the step-by-step reads.
TEST(SeriesResults, BucklingAndConstructionStages) {
  JobDir job;
  write_model(job, {});
  const std::vector<double> factors = {1.5, -2.0, 3.0, 0.5};
  std::vector<Rec> buc = {Rec().i(4).i(kNeq), Rec().ds(factors)};
  std::vector<Rec> cst = {Rec().i(3).i(kNeq)};
  auto vector_k = [](int k) {
    std::vector<double> e(kNeq);
    for (int q = 0; q < kNeq; ++q) e[size_t(q)] = 0.1 * k + 0.01 * (q + 1) * (k % 2 ? 1 : -1);
    return e;
  };
  for (int k = 1; k <= 4; ++k) buc.push_back(Rec().ds(vector_k(k)));
  for (int k = 1; k <= 3; ++k) cst.push_back(Rec().ds(vector_k(10 + k)));
  job.seq("BUC", buc);
  job.seq("CST", cst);

  DResult r;
  ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1);
  ASSERT_EQ(r.GetBuckleNum(), 4);
  ASSERT_EQ(r.GetConstrStepNum(), 3);
  double f[4], d[kNodes * 6], all[3 * 6];
  ASSERT_EQ(r.GetBuckleFactor(f), 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f[k], factors[size_t(k)]);
  for (int k = 1; k <= 4; ++k) {
    ASSERT_EQ(r.GetOneBuckleDisp(k, d), 1);
    const auto want = node_values(vector_k(k));
    for (int q = 0; q < kNodes * 6; ++q) EXPECT_DOUBLE_EQ(d[q], want[size_t(q)]) << k << " " << q;
  }
  ASSERT_EQ(r.GetOneNodeAllConstrDisp(2, all), 1);
  for (int k = 1; k <= 3; ++k) {
    ASSERT_EQ(r.GetOneConstrDisp(k, d), 1);
    const auto want = node_values(vector_k(10 + k));
    for (int q = 0; q < kNodes * 6; ++q) EXPECT_DOUBLE_EQ(d[q], want[size_t(q)]);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(all[(k - 1) * 6 + c], d[6 + c]);
  }
  for (int k : {0, 5}) EXPECT_EQ(r.GetOneBuckleDisp(k, d), 0);
  EXPECT_EQ(r.GetOneConstrDisp(4, d), 0);  // steps run from 1 to the count
  EXPECT_EQ(r.GetOneNodeAllConstrDisp(4, all), 0);

  // A cut file loses its last vector, never gives it half-read; a file cut into the factors loses them.
  cut(job, "CST", 8);
  EXPECT_EQ(r.GetOneConstrDisp(3, d), 0);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(r.GetOneConstrDisp(2, d), 1);
  EXPECT_EQ(r.GetOneNodeAllConstrDisp(1, all), 0);
  EXPECT_EQ(all[0], 0.0);
  fs::resize_file(job.path("BUC"), 30);
  EXPECT_EQ(r.GetBuckleFactor(f), 0);
  EXPECT_EQ(f[3], 0.0);
  EXPECT_EQ(r.GetOneBuckleDisp(1, d), 0);
}

// Heads that do not fit the job: another equation count, an absurd count, no file; none may bind a
// count or make the reader allocate what the file cannot hold.
TEST(SeriesResults, ForeignAndDamagedHeads) {
  struct Case {
    const char* what;
    std::vector<Rec> buc;
    int16_t count;
  };
  const std::vector<Case> cases = {
      {"other equation count", {Rec().i(1).i(kNeq + 1), Rec().d(1.0), Rec().ds(std::vector<double>(kNeq + 1))}, 0},
      {"count beyond any job", {Rec().i(1 << 30).i(kNeq), Rec().d(1.0)}, 0},
      {"negative count", {Rec().i(-2).i(kNeq)}, 0},
      {"short head", {Rec().i(4)}, 0},
      {"count larger than the file", {Rec().i(30000).i(kNeq), Rec().d(1.0)}, 30000},
  };
  for (const Case& c : cases) {
    JobDir job;
    write_model(job, {});
    job.seq("BUC", c.buc);
    DResult r;
    ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1) << c.what;
    EXPECT_EQ(r.GetBuckleNum(), c.count) << c.what;
    EXPECT_EQ(r.GetConstrStepNum(), 0) << c.what;
    std::vector<double> f(size_t(std::max<int>(c.count, 1)), 7.0), d(kNodes * 6, 7.0);
    EXPECT_EQ(r.GetBuckleFactor(f.data()), 0) << c.what;
    EXPECT_EQ(r.GetOneBuckleDisp(1, d.data()), 0) << c.what;
    EXPECT_EQ(d[0], 0.0) << c.what;
    EXPECT_EQ(r.GetOneConstrDisp(1, d.data()), 0) << c.what;
  }
}

// Stresses of a node list from the three solid averaging files: each node's block equals the one-node
// query; a node outside the job or a cut file gives 0 and zeros.
TEST(NodeListStresses, SolidAveragingFiles) {
  using Some = int (DResult::*)(int, const int*, double*);
  using One = int (DResult::*)(int, double*);
  struct Kind {
    const char* ext;
    Some some;
    One one;
  };
  const Kind kinds[] = {{"A11", &DResult::GetSomeNodeSol21Stress, &DResult::GetOneNodeAllCombSol21Stress},
                        {"A17", &DResult::GetSomeNodeSol8rStress, &DResult::GetOneNodeAllCombSol8rStress},
                        {"A18", &DResult::GetSomeNodeS16Stress, &DResult::GetOneNodeAllCombS16Stress}};
  constexpr int LC = 2;
  for (const Kind& k : kinds) {
    const double tag = (k.ext[2] - '0') * 0.001;  // tells the three files apart
    auto value = [&](int c, int j, int n) { return 100.0 * c + 10 * j + n + tag; };
    JobDir job;
    write_model(job, {{24, LC}});
    std::ofstream avg(job.path(k.ext), std::ios::binary);
    for (int c = 1; c <= LC; ++c)
      for (int j = 1; j <= 9; ++j)
        for (int n = 1; n <= kNodes; ++n) {
          const double v = value(c, j, n);
          avg.write(reinterpret_cast<const char*>(&v), 8);
        }
    avg.close();
    DResult r;
    ASSERT_EQ(r.SetFileName(job.path("").c_str(), 0), 1);
    const int nodes[] = {3, 1, 3};
    double some[3 * LC * 9], one[LC * 9];
    ASSERT_EQ((r.*k.some)(3, nodes, some), 1) << k.ext;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ((r.*k.one)(nodes[i], one), 1);
      for (int q = 0; q < LC * 9; ++q) EXPECT_EQ(some[i * LC * 9 + q], one[q]) << k.ext << " " << i << " " << q;
    }
    // Every value where the layout puts it: node nodes[i], combination c, component j.
    for (int i = 0; i < 3; ++i)
      for (int c = 1; c <= LC; ++c)
        for (int j = 1; j <= 9; ++j)
          EXPECT_EQ(some[(i * LC + c - 1) * 9 + j - 1], value(c, j, nodes[i]))
              << k.ext << " " << i << " " << c << " " << j;
    const int bad[] = {1, 4};
    EXPECT_EQ((r.*k.some)(2, bad, some), 0);
    EXPECT_EQ(some[0], 0.0);
    cut(job, k.ext, 8);
    EXPECT_EQ((r.*k.some)(1, nodes + 1, some), 0);
    EXPECT_EQ(some[0], 0.0);
  }
}
