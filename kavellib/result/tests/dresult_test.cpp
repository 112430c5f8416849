// kavelresult tests: jobs run by our own programs (analysis core, beamforce, vecmodes, girderforce),
// read back through DResult and compared with closed forms, the programs' print files and mass
// orthonormality; hand-written step-response files; damaged and missing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kavelresult/DResult.h"
#include "result/tests/result_bytes.h"

namespace fs = std::filesystem;

namespace {

// A scratch job folder; the programs run from the build's bin folder.
struct JobDir {
  fs::path dir;
  std::string name;
  explicit JobDir(const std::string& job) : name(job) {
    std::string t = (fs::temp_directory_path() / "dresultXXXXXX").string();
    dir = mkdtemp(t.data());
  }
  ~JobDir() { fs::remove_all(dir); }
  std::string base() const { return (dir / name).string(); }
  std::string file(const std::string& ext) const { return base() + (ext.empty() ? "" : "." + ext); }
  int run(const std::string& program) const {
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(KAVEL_TEST_BINARY_DIR) + "/bin/" + program +
                            "' " + name + " > " + program + ".out 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string text(const std::string& ext) const {
    std::ifstream f(file(ext), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void write(const std::string& ext, const std::string& bytes) const {
    std::ofstream(file(ext), std::ios::binary) << bytes;
  }
  void truncate(const std::string& ext, int64_t drop) const {
    fs::resize_file(file(ext), fs::file_size(file(ext)) - drop);
  }
};

// Cantilever of length 2 along X, fixed at node 1; load case 1 pulls the tip down in Z, load case 2
// pushes it along Y. Axis 2 is global Z, so I33 = 3e-5 resists the Z load and I22 = 1.2e-5 the Y load.
constexpr double kL = 2.0, kE = 2e8, kI33 = 3e-5, kI22 = 1.2e-5, kPz = 10.0, kPy = 5.0;
const char* kCantilever =
    "SYSTEM:\r\nN=2 L=2 U=1 0 UNIT=0\r\n\r\n"
    "RESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\n"
    "LOADS\r\n2 L=1 F=0 0 -10 0 0 0\r\n2 L=2 F=0 5 0 0 0 0\r\n\r\n"
    "JOINT\r\n1 C=0 0 0\r\n2 C=2 0 0\r\n\r\n"
    "FRAME\r\n1 0 0 O=2\r\n1 A=0.01 J=2E-5 I=3E-5 1.2E-5 G=8E7 E=2E8 C=0\r\n"
    "1 1 2 M=1 DIR2=0 0 1 T=9 L=0\r\n\r\n";

class Cantilever : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    job = new JobDir("CANT");
    job->write("", kCantilever);
    ASSERT_EQ(job->run("kavelcore"), 0) << job->text("");
    ASSERT_EQ(job->run("beamforce"), 0);
  }
  static void TearDownTestSuite() {
    delete job;
    job = nullptr;
  }
  static JobDir* job;
};
JobDir* Cantilever::job = nullptr;

// Member forces as the force program printed them: after the member-force banner, a combination number
// alone on a line, then one line per section (position and six forces, three decimals, trailing zero
// components left off); members in file order, up to the table of maxima. next reads the members one
// after the other from the force file.
template <class Next>
void expect_forces_as_printed(const std::string& print, Next next, int& members) {
  const size_t banner = print.find("F R A M E    M E M B E R   F O R C E S");
  ASSERT_NE(banner, std::string::npos);
  const size_t start = print.find('\n', banner);
  const size_t maxima = print.find("\xC4\xDA \xC1\xA6 \xB7\xD6 \xC1\xBF \xB5\xC4", start);  // the maxima heading
  std::istringstream pf(print.substr(start, maxima == std::string::npos ? std::string::npos : maxima - start));
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(pf, line)) {
    std::istringstream ls(line);
    std::vector<double> v;
    double x;
    while (ls >> x) v.push_back(x);
    if (v.size() >= 2 && v.size() <= 7 && ls.eof()) {
      v.resize(7, 0.0);
      rows.push_back(v);
    }
  }
  std::ifstream in;
  DFrameMemberForces m;
  size_t row = 0;
  members = 0;
  while (next(in, m)) {
    ++members;
    for (const auto& block : m.force)
      for (size_t s = 0; s < m.position.size(); ++s, ++row) {
        ASSERT_LT(row, rows.size());
        EXPECT_NEAR(rows[row][0], m.position[s], 0.006);
        for (int c = 0; c < 6; ++c)
          EXPECT_NEAR(rows[row][1 + c], block[s * 6 + c], 0.0006) << "member " << m.number << " row " << row;
      }
  }
  EXPECT_GT(members, 0);
  EXPECT_EQ(row, rows.size());
}

}  // namespace

// Tip displacements against P L^3 / 3EI and P L^2 / 2EI; both call forms of binding.
TEST_F(Cantilever, LoadCaseDisplacementsAndCounts) {
  DResult r;
  ASSERT_EQ(r.SetFileName((job->base() + ".SYS").c_str(), 0), 1);
  EXPECT_EQ(r.GetNodeNum(), 2);
  EXPECT_EQ(r.GetCondNum(), 2);
  EXPECT_EQ(r.GetModeNum(), 0);
  EXPECT_EQ(r.GetHistStepNum(), 0);
  char buf[260];
  r.GetFileName(buf, "DIS");
  EXPECT_EQ(std::string(buf), job->file("DIS"));
  r.GetFileName(buf, nullptr);
  EXPECT_EQ(std::string(buf), job->base());

  DResult b;
  ASSERT_EQ(b.SetFileName(job->base().c_str(), 2), 1);
  double d[12], e[12];
  ASSERT_EQ(b.GetOneCondDisp(1, d), 1);
  EXPECT_NEAR(d[6 + 2], -kPz * kL * kL * kL / (3 * kE * kI33), 1e-10);
  EXPECT_NEAR(std::fabs(d[6 + 4]), kPz * kL * kL / (2 * kE * kI33), 1e-10);
  for (int k : {0, 1, 3, 5}) EXPECT_NEAR(d[6 + k], 0.0, 1e-12) << k;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(d[k], 0.0);  // the support
  ASSERT_EQ(b.GetOneCondDisp(2, e), 1);
  EXPECT_NEAR(e[6 + 1], kPy * kL * kL * kL / (3 * kE * kI22), 1e-10);
  EXPECT_NEAR(std::fabs(e[6 + 5]), kPy * kL * kL / (2 * kE * kI22), 1e-10);

  double all[12];
  ASSERT_EQ(b.GetOneNodeAllCondCombDisp(2, all), 1);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(all[k], d[6 + k]);
    EXPECT_EQ(all[6 + k], e[6 + k]);
  }
  // Queries outside the job's results fail and leave zeros.
  for (int k : {0, 3}) EXPECT_EQ(b.GetOneCondDisp(k, d), 0);
  EXPECT_EQ(d[8], 0.0);
  double T = 1.0;
  EXPECT_EQ(b.GetEigenDisp(1, d, T), 0);
  EXPECT_EQ(b.GetOneCombDisp(1, d), 0);
  EXPECT_EQ(b.GetOneHistResDisp(1, d, T), 0);
  EXPECT_EQ(b.SetFileName(job->base().c_str(), 3), 0);  // more nodes than the job has
}

// Forces of each combination against M = P (L - x), V = P; the per-combination, per-member and
// streamed forms give the same numbers.
TEST_F(Cantilever, FrameForcesThreeWays) {
  DResult r;
  ASSERT_EQ(r.SetFileName(job->base().c_str(), 0), 1);
  struct Case {
    int comb, shear, moment;
    double P;
  } cases[] = {{1, 1, 2, kPz}, {2, 3, 4, kPy}};
  DFrameMemberForces whole;
  ASSERT_EQ(r.GetOneFrameAllCombForce(1, whole), 1);
  ASSERT_EQ(whole.force.size(), 2u);
  for (const Case& c : cases) {
    std::vector<DFrameForceResult> f;
    ASSERT_EQ(r.GetOneCombAllFrameForce(c.comb, f), 1);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_GE(f[0].position.size(), 2u);
    EXPECT_EQ(f[0].number, 1);
    for (size_t s = 0; s < f[0].position.size(); ++s) {
      const double x = f[0].position[s];
      EXPECT_NEAR(std::fabs(f[0].force[s * 6 + c.moment]), c.P * (kL - x), 1e-6) << c.comb << " x " << x;
      EXPECT_NEAR(std::fabs(f[0].force[s * 6 + c.shear]), c.P, 1e-6);
      EXPECT_NEAR(f[0].force[s * 6], 0.0, 1e-6);
    }
    EXPECT_EQ(whole.force[c.comb - 1], f[0].force);
  }
  std::ifstream in;
  DFrameMemberForces m;
  ASSERT_EQ(r.RecycleGetOneFrameForce(in, m), 1);
  EXPECT_EQ(m.force, whole.force);
  EXPECT_EQ(r.RecycleGetOneFrameForce(in, m), 0);
  std::vector<DFrameForceResult> f;
  EXPECT_EQ(r.GetOneCombAllFrameForce(3, f), 0);
  EXPECT_EQ(r.GetOneFrameAllCombForce(2, whole), 0);
  EXPECT_EQ(r.GetOneCombAllSframeForce(1, f), 0);  // no steel frames in this job
}

// Every damaged or missing file gives failure, never numbers.
TEST_F(Cantilever, DamagedAndMissingFiles) {
  struct Case {
    const char* what;
    const char* ext;
    int64_t drop;  // bytes cut from the end; -1 removes the file
    int (*query)(DResult&);
  };
  static double d[12];
  static std::vector<DFrameForceResult> f;
  static DFrameMemberForces m;
  const Case cases[] = {
      {"short record", "SYS", 10, [](DResult&) { return 1; }},
      {"no record", "SYS", -1, [](DResult&) { return 1; }},
      {"node table cut", "ID", 4, [](DResult&) { return 1; }},
      {"no node table", "ID", -1, [](DResult&) { return 1; }},
      {"last case cut", "DIS", 8, [](DResult& r) { return r.GetOneCondDisp(2, d); }},
      {"no displacements", "DIS", -1, [](DResult& r) { return r.GetOneCondDisp(1, d); }},
      {"force block cut", "U3", 20, [](DResult& r) { return r.GetOneCombAllFrameForce(1, f); }},
      {"force block cut, member", "U3", 20, [](DResult& r) { return r.GetOneFrameAllCombForce(1, m); }},
      {"header only", "U3", 0, [](DResult& r) { return r.GetOneCombAllFrameForce(1, f); }},
      {"no forces", "U3", -1, [](DResult& r) { return r.GetOneCombAllFrameForce(2, f); }},
      {"no masses", "MAS", -1, [](DResult& r) { return r.GetAllNodeMass(d); }},
  };
  for (const Case& c : cases) {
    JobDir copy(job->name);
    for (const auto& e : fs::directory_iterator(job->dir)) fs::copy(e.path(), copy.dir / e.path().filename());
    if (c.drop < 0)
      fs::remove(copy.file(c.ext));
    else if (c.drop > 0)
      copy.truncate(c.ext, c.drop);
    else
      fs::resize_file(copy.file(c.ext), 16);
    DResult r;
    const int bound = r.SetFileName(copy.base().c_str(), 0);
    const bool binding = std::string(c.ext) == "SYS" || std::string(c.ext) == "ID";
    if (binding) {
      EXPECT_EQ(bound, 0) << c.what;
      continue;
    }
    ASSERT_EQ(bound, 1) << c.what;
    EXPECT_EQ(c.query(r), 0) << c.what;
  }
  // Only the damaged last case is refused: the first still reads.
  JobDir copy(job->name);
  for (const auto& e : fs::directory_iterator(job->dir)) fs::copy(e.path(), copy.dir / e.path().filename());
  copy.truncate("DIS", 8);
  DResult r;
  ASSERT_EQ(r.SetFileName(copy.base().c_str(), 0), 1);
  EXPECT_EQ(r.GetOneCondDisp(1, d), 1);
  // A damaged combination count in the force file's header is refused, not multiplied out.
  {
    std::fstream u(copy.file("U3"), std::ios::in | std::ios::out | std::ios::binary);
    const int32_t huge = 0x7fffffff;
    u.seekp(8);
    u.write(reinterpret_cast<const char*>(&huge), 4);
  }
  EXPECT_EQ(r.GetOneCombAllFrameForce(1, f), 0);
  std::ifstream in;
  EXPECT_EQ(r.RecycleGetOneFrameForce(in, m), 0);
}

// The sample building: periods against the eigen print file, mode shapes mass-orthonormal under the
// node masses, a spectrum direction combined from them, and steel-frame forces against the force
// program's print file, member by member.
TEST(SampleBuilding, ModesAndSteelFrameForces) {
  const fs::path sample = fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / "building" / "BUILD3";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample building";
  JobDir job("BUILD3");
  fs::copy_file(sample, job.file(""));
  ASSERT_EQ(job.run("kavelcore"), 0);
  ASSERT_EQ(job.run("vecmodes"), 0);
  ASSERT_EQ(job.run("girderforce"), 0);
  ASSERT_EQ(job.run("garv"), 0);

  DResult r;
  ASSERT_EQ(r.SetFileName((job.base() + ".SYS").c_str(), 0), 1);
  const int N = r.GetNodeNum(), P = r.GetModeNum();
  ASSERT_GT(P, 0);

  // Period column of the last eigenvalue table.
  std::string riz = job.text("RIZ");
  const size_t at = riz.rfind("EIGEN#");
  ASSERT_NE(at, std::string::npos);
  std::istringstream table(riz.substr(riz.find('\n', at)));
  std::vector<double> periods;
  std::string line;
  while (std::getline(table, line) && static_cast<int>(periods.size()) < P) {
    std::istringstream ls(line);
    int i;
    double lambda, f, T, err;
    if (ls >> i >> lambda >> f >> T >> err) periods.push_back(T);
  }
  ASSERT_EQ(static_cast<int>(periods.size()), P);

  std::vector<double> mass(size_t(N) * 6);
  ASSERT_EQ(r.GetAllNodeMass(mass.data()), 1);
  std::vector<std::vector<double>> shape(P, std::vector<double>(size_t(N) * 6));
  for (int k = 1; k <= P; ++k) {
    double T = 0;
    ASSERT_EQ(r.GetEigenDisp(k, shape[k - 1].data(), T), 1);
    EXPECT_NEAR(T, periods[k - 1], 1e-6) << "mode " << k;
  }
  for (int i = 0; i < P; ++i)
    for (int j = 0; j <= i; ++j) {
      double s = 0;
      for (size_t q = 0; q < mass.size(); ++q) s += mass[q] * shape[i][q] * shape[j][q];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-8) << i + 1 << " " << j + 1;
    }

  // The spectrum taken along X over every mode, the factors the participation factors worked out
  // from the shapes and node masses, the modes uncorrelated: the participation ratio from the eigen
  // module's direction factors, and the direction's displacements, against the shapes mode by mode.
  {
    std::vector<double> gamma(size_t(P), 0.0), rho(size_t(P) * size_t(P), 0.0);
    double total = 0;
    for (int n = 0; n < N; ++n) total += mass[size_t(n) * 6];
    Bytes head, list, factors, corr;
    head.d(0.0);
    for (int k = 0; k < P; ++k) {
      for (int n = 0; n < N; ++n) gamma[size_t(k)] += mass[size_t(n) * 6] * shape[size_t(k)][size_t(n) * 6];
      rho[size_t(k) * size_t(P + 1)] = 1.0;
      list.i(k + 1);
      factors.d(gamma[size_t(k)]);
    }
    for (double c : rho) corr.d(c);
    job.write("CQC", framed(head) + framed(list) + framed(factors) + framed(corr));
    std::string sys = job.text("SYS");
    const int32_t one = 1;
    std::memcpy(&sys[704 + 4 * 6], &one, 4);  // word 7: one earthquake direction
    std::memcpy(&sys[704 + 4 * 7], &P, 4);    // word 8: modes of the spectrum analysis
    job.write("SYS", sys);
    DResult s;
    ASSERT_EQ(s.SetFileName(job.base().c_str(), 0), 1);
    COrderedVector<DSpectrumDir> dirs;
    DSpectrumDir x;
    x.dir = {1, 0, 0};
    dirs.InsertAt(0, x);
    double ratio = 0, effective = 0;
    ASSERT_EQ(s.GetSpecMassPartRatio(dirs, nullptr, &ratio), 1);
    for (double g : gamma) effective += g * g;
    EXPECT_NEAR(ratio, effective / total, 1e-9);
    EXPECT_GT(ratio, 0.5);
    std::vector<double> e(size_t(N) * 6);
    ASSERT_EQ(s.GetOneSpecDirDisp(1, e.data()), 1);
    size_t dom = 0;
    for (size_t k = 1; k < gamma.size(); ++k)
      if (std::fabs(gamma[k]) > std::fabs(gamma[dom])) dom = k;
    for (size_t q = 0; q < e.size(); ++q) {
      double sum = 0;
      for (int k = 0; k < P; ++k) sum += std::pow(gamma[size_t(k)] * shape[size_t(k)][q], 2);
      const double dominant = gamma[dom] * shape[dom][q];
      const double want = std::copysign(std::sqrt(sum), dominant == 0 ? 1.0 : dominant);
      EXPECT_NEAR(e[q], want, 1e-12 + 1e-9 * std::fabs(want)) << q;
    }
  }
  double T;
  std::vector<double> d(size_t(N) * 6);
  EXPECT_EQ(r.GetEigenDisp(P + 1, d.data(), T), 0);

  int members = 0;
  expect_forces_as_printed(
      job.text("F30"), [&](std::ifstream& in, DFrameMemberForces& m) { return r.RecycleGetOneSframeForce(in, m); },
      members);
  DFrameMemberForces m;

  // Steel-check results: members in the force file's order with its sections and combinations, and
  // every strength ratio the stress over the design strength.
  std::ifstream checks, forces;
  std::vector<DSframeCheckResult> c;
  int number = 0, checked = 0;
  while (r.RecycleGetOneSframeCheck(checks, number, c)) {
    ASSERT_EQ(r.RecycleGetOneSframeForce(forces, m), 1);
    ASSERT_EQ(number, m.number);
    ASSERT_EQ(c.size(), m.force.size());
    for (const auto& comb : c)
      for (size_t s = 0; s < m.position.size(); ++s) {
        const double* st = &comb.station[s * 20];
        EXPECT_EQ(st[0], m.position[s]);
        ASSERT_GT(st[3], 0.0);
        EXPECT_NEAR(st[2], std::fabs(st[1]) / st[3], 1e-9) << "member " << number;
      }
    ++checked;
  }
  EXPECT_EQ(checked, members);
  ASSERT_EQ(r.GetOneSframeAllCombCheck(m.number, c), 1);

  // The record tables streamed through the record stream hold the same numbers, one record per
  // combination: check results against the vector reads, forces against the per-member tables.
  {
    bifstream tc, tf;
    std::ifstream vc;
    CSortedIDVector<DSframeCheck> ct;
    CSortedIDVector<DFrameForce> ft, one;
    int n1 = 0, n2 = 0, n3 = 0;
    while (r.RecycleGetOneSframeCheck(tc, n1, ct)) {
      ASSERT_EQ(r.RecycleGetOneSframeCheck(vc, n2, c), 1);
      ASSERT_EQ(r.RecycleGetOneSframeForce(tf, n3, ft), 1);
      ASSERT_EQ(n1, n2);
      ASSERT_EQ(n1, n3);
      ASSERT_EQ(ct.GetSize(), static_cast<int>(c.size()));
      ASSERT_EQ(ft.GetSize(), static_cast<int>(c.size()));
      ASSERT_EQ(r.GetOneSframeAllCombForce(n1, one), 1);
      for (int k = 1; k <= ct.GetSize(); ++k) {
        const DSframeCheck& rec = *ct.GetByID(k);
        for (int s = 0; s < rec.GetSectionCount(); ++s)
          for (int q = 0; q < 20; ++q)
            EXPECT_EQ(rec.sections[size_t(s)][size_t(q)], c[size_t(k - 1)].station[size_t(s) * 20 + q]);
        EXPECT_EQ(*ft.GetByID(k), *one.GetByID(k));
      }
    }
    EXPECT_EQ(n1, 0);
    EXPECT_EQ(r.RecycleGetOneSframeCheck(vc, n2, c), 0);
    CSortedIDVector<DSframeCheck> byMember;
    ASSERT_EQ(r.GetOneSframeAllCombCheck(m.number, byMember), 1);
    EXPECT_EQ(byMember.GetSize(), static_cast<int>(m.force.size()));
  }
  EXPECT_EQ(r.GetOneSframeAllCombCheck(100000, c), 0);
  // A cut last record loses the last member, never gives it half-read.
  job.truncate("FGV", 10);
  std::ifstream cut;
  checked = 0;
  while (r.RecycleGetOneSframeCheck(cut, number, c)) ++checked;
  EXPECT_EQ(checked, members - 1);
  EXPECT_EQ(r.GetOneSframeAllCombCheck(m.number, c), 0);
  EXPECT_TRUE(c.empty());
}

// Step responses written by hand: a rigid floor whose master (node 1) carries X, Y and RZ, and a
// slave (node 2) one metre along X and half a metre along Y from it; velocities of three steps.
TEST(StepResponse, ByStepByNodeAndDamagedFile) {
  JobDir job("HIST");
  Bytes sys;
  std::vector<int32_t> w(232, 0);
  w[676 / 4] = 0;             // no static cases
  w[680 / 4] = 2;             // nodes
  w[688 / 4] = 3;             // equations
  w[(700 + 4 * 11) / 4] = 3;  // word 12: output steps
  w[(700 + 4 * 12) / 4] = 2;  // word 13: velocities
  sys.raw(w.data(), w.size() * 4);
  job.write("SYS", framed(sys));
  Bytes idh, id, xyzh, xyz;
  idh.i(2).i(7).i(14);
  // columns X, Y, Z, RX, RY, RZ, master
  for (int32_t v : {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 1}) id.i(v);
  xyzh.i(2).i(3).i(6);
  for (double v : {0.0, 1.0, 0.0, 0.5, 3.0, 3.0}) xyz.d(v);
  job.write("ID", framed(idh) + framed(id));
  job.write("XYZ", framed(xyzh) + framed(xyz));
  std::string vel;
  for (int k = 1; k <= 3; ++k) {
    Bytes rec;
    rec.d(1.0 * k).d(2.0 * k).d(0.1 * k).d(0.02 * k);
    vel += rec.b;
  }
  job.write("VEL", vel);

  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  EXPECT_EQ(r.GetHistStepNum(), 3);
  EXPECT_EQ(r.GetHistKind(), 2);
  double v[12], t = 0;
  ASSERT_EQ(r.GetOneHistResVel(2, v, t), 1);
  EXPECT_DOUBLE_EQ(t, 0.04);
  const double master[6] = {2, 4, 0, 0, 0, 0.2};
  const double slave[6] = {2 - 0.5 * 0.2, 4 + 1.0 * 0.2, 0, 0, 0, 0.2};
  for (int c = 0; c < 6; ++c) {
    EXPECT_DOUBLE_EQ(v[c], master[c]) << c;
    EXPECT_DOUBLE_EQ(v[6 + c], slave[c]) << c;
  }
  double h[18], times[3];
  ASSERT_EQ(r.GetOneNodeAllHistResVel(2, h, times), 1);
  for (int c = 0; c < 6; ++c) EXPECT_DOUBLE_EQ(h[6 + c], slave[c]);
  EXPECT_DOUBLE_EQ(times[2], 0.06);
  EXPECT_EQ(r.GetOneNodeAllHistResDisp(2, h, times), 0);  // the run kept velocities only
  EXPECT_EQ(r.GetOneHistResAcc(1, v, t), 0);
  EXPECT_EQ(r.GetOneHistResVel(4, v, t), 0);

  job.truncate("VEL", 8);
  EXPECT_EQ(r.GetOneHistResVel(3, v, t), 0);
  EXPECT_EQ(r.GetOneHistResVel(2, v, t), 1);
  EXPECT_EQ(r.GetOneNodeAllHistResVel(1, h, times), 0);
  EXPECT_EQ(times[0], 0.0);
}

// Spring forces from a force file written byte by byte: two springs, three combinations.
TEST(SpringForces, ByCombinationAndDamagedFile) {
  JobDir job("SPR");
  std::vector<int32_t> w(232, 0);
  w[680 / 4] = 2;  // nodes
  w[688 / 4] = 1;  // equations
  Bytes sys, idh, id, head;
  sys.raw(w.data(), w.size() * 4);
  job.write("SYS", framed(sys));
  idh.i(2).i(7).i(14);
  for (int k = 0; k < 14; ++k) id.i(k == 1 ? 1 : 0);
  job.write("ID", framed(idh) + framed(id));
  head.i(2).i(3);
  std::string u = framed(head);
  for (int s = 0; s < 2; ++s) {
    Bytes r;
    r.i(7 + s).i(1).i(2);
    u += framed(r);
    for (int c = 1; c <= 3; ++c) u += framed(Bytes().d(10.0 * (s + 1) + c));
  }
  job.write("U31", u);
  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  std::vector<DSpringForceResult> f;
  ASSERT_EQ(r.GetOneCombAllSpringForce(3, f), 1);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].number, 8);
  EXPECT_EQ(f[1].nodeJ, 2);
  EXPECT_EQ(f[0].force, 13.0);
  EXPECT_EQ(f[1].force, 23.0);
  EXPECT_EQ(r.GetOneCombAllSpringForce(4, f), 0);
  CSortedIDVector<DSpringForce> table;
  ASSERT_EQ(r.GetOneCombAllSpringForce(2, table), 1);
  ASSERT_EQ(table.GetSize(), 2);
  ASSERT_EQ(table.IsValidID(8), 8);
  EXPECT_EQ(table.GetByID(8)->force[0], 22.0);
  job.truncate("U31", 4);
  EXPECT_EQ(r.GetOneCombAllSpringForce(1, table), 0);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(r.GetOneCombAllSpringForce(1, f), 0);
  EXPECT_TRUE(f.empty());
}

// Node-averaged stresses from an averaging file written byte by byte: three nodes, two load
// combinations; value 100 c + 10 j + node for component j.
TEST(NodeStresses, ByCombinationByNodeAndDamagedFile) {
  JobDir job("AVG");
  std::vector<int32_t> w(232, 0);
  w[680 / 4] = 3;             // nodes
  w[688 / 4] = 1;             // equations
  w[(700 + 4 * 23) / 4] = 2;  // word 24: force combinations
  Bytes sys, idh, id, avg;
  sys.raw(w.data(), w.size() * 4);
  job.write("SYS", framed(sys));
  idh.i(3).i(7).i(21);
  for (int k = 0; k < 21; ++k) id.i(k == 0 ? 1 : 0);
  job.write("ID", framed(idh) + framed(id));
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 9; ++j)
      for (int n = 1; n <= 3; ++n) avg.d(100.0 * c + 10 * j + n);
  job.write("A17", avg.b);
  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  EXPECT_EQ(r.GetLoadCombNum(), 2);
  double v[27], h[18];
  ASSERT_EQ(r.GetOneCombSol8rStress(2, v), 1);
  for (int n = 1; n <= 3; ++n)
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(v[(n - 1) * 9 + j - 1], 200.0 + 10 * j + n);
  ASSERT_EQ(r.GetOneNodeAllCombSol8rStress(3, h), 1);
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(h[(c - 1) * 9 + j - 1], 100.0 * c + 10 * j + 3);
  EXPECT_EQ(r.GetOneCombSol8rStress(3, v), 0);
  EXPECT_EQ(r.GetOneCombShellStress(1, v), 0);  // no shells in this job
  job.truncate("A17", 8);
  EXPECT_EQ(r.GetOneCombSol8rStress(2, v), 0);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(r.GetOneCombSol8rStress(1, v), 1);
  EXPECT_EQ(r.GetOneNodeAllCombSol8rStress(1, h), 0);
}

// The sample building shaken along X by the step program: step count and times against the step
// print file, and each node's history the same as the step-by-step reads.
TEST(SampleBuilding, StepResponseAgainstPrintFile) {
  const fs::path sample = fs::path(KAVEL_TEST_SOURCE_DIR) / "samples" / "building" / "BUILD3";
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample building";
  JobDir job("BUILD3");
  fs::copy_file(sample, job.file(""));
  {
    std::ofstream out(job.file(""), std::ios::binary | std::ios::app);
    out << "\r\nSTEP\r\n15 20 0 T=8 1 D=0.001\r\nN=8 T=0 0.1 0.2 0.35 0.5 0.6 0.8 1.0 "
           "F=0 1.5 -2.0 2.5 -1.0 0.5 -0.3 0\r\n1 39 L=1 D=1 0 0\r\n0\r\n";
  }
  ASSERT_EQ(job.run("kavelcore"), 0);
  ASSERT_EQ(job.run("timemarch"), 0);
  std::vector<double> printed;
  std::istringstream stp(job.text("STP"));
  std::string line;
  while (std::getline(stp, line)) {
    const size_t at = line.find("RESPONSE AT TIME");
    if (at != std::string::npos) printed.push_back(std::stod(line.substr(at + 16)));
  }
  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  const int S = r.GetHistStepNum(), N = r.GetNodeNum();
  ASSERT_EQ(S, static_cast<int>(printed.size()));
  EXPECT_EQ(r.GetHistKind(), 1);
  std::vector<double> step(size_t(N) * 6), hist(size_t(S) * 6), times(S);
  const int node = 12;  // a floor node carried by its master
  ASSERT_EQ(r.GetOneNodeAllHistResDisp(node, hist.data(), times.data()), 1);
  for (int k = 1; k <= S; ++k) {
    double t = 0;
    ASSERT_EQ(r.GetOneHistResDisp(k, step.data(), t), 1);
    EXPECT_NEAR(t, printed[k - 1], 5e-7);
    EXPECT_EQ(times[k - 1], t);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(hist[size_t(k - 1) * 6 + c], step[size_t(node - 1) * 6 + c]);
  }
  double largest = 0;
  for (int k = 0; k < S; ++k) largest = std::max(largest, std::fabs(hist[size_t(k) * 6]));
  EXPECT_GT(largest, 0.0);  // the floor moves along X
  EXPECT_EQ(r.GetOneHistResVel(1, step.data(), times[0]), 0);
}

// The record-table form of the frame forces: same numbers as the vector form, the six components
// in file order behind the section position.
TEST_F(Cantilever, FrameForcesAsRecordTable) {
  DResult r;
  ASSERT_EQ(r.SetFileName(job->base().c_str(), 0), 1);
  std::vector<DFrameForceResult> rows;
  CSortedIDVector<DFrameForce> table;
  ASSERT_EQ(r.GetOneCombAllFrameForce(1, rows), 1);
  ASSERT_EQ(r.GetOneCombAllFrameForce(1, table), 1);
  ASSERT_EQ(table.GetSize(), static_cast<int>(rows.size()));
  ASSERT_EQ(table.IsValidID(rows[0].number), rows[0].number);
  const DFrameForce* f = table.GetByID(rows[0].number);
  ASSERT_EQ(f->sections.size(), rows[0].position.size());
  for (size_t s = 0; s < f->sections.size(); ++s) {
    const double* v = &rows[0].force[6 * s];
    const std::array<double, 7> want = {rows[0].position[s], v[0], v[1], v[2], v[3], v[4], v[5]};
    EXPECT_EQ(f->sections[s], want);
  }
  EXPECT_EQ(r.GetOneCombAllFrameForce(99, table), 0);
  EXPECT_EQ(table.GetSize(), 0);
}

// A two-storey concrete portal under a lateral and a gravity load case: every force the reader gives from
// NAME.U3 is the one beamforce printed in NAME.F3, and the base reactions balance the loads.
TEST(Portal, ConcreteFrameForcesAsPrinted) {
  JobDir job("PORT");
  job.write("",
            "SYSTEM:\r\nN=6 L=2 U=1 0 UNIT=0\r\n\r\n"
            "RESTRAINT\r\n1 R=1 1 1 1 1 1\r\n2 R=1 1 1 1 1 1\r\n\r\n"
            "LOADS\r\n5 L=1 F=12 0 0 0 0 0\r\n3 L=1 F=6 0 0 0 0 0\r\n"
            "5 L=2 F=0 0 -40 0 0 0\r\n6 L=2 F=0 0 -40 0 0 0\r\n\r\n"
            "JOINT\r\n1 C=0 0 0\r\n2 C=6 0 0\r\n3 C=0 0 3.5\r\n4 C=6 0 3.5\r\n5 C=0 0 7\r\n6 C=6 0 7\r\n\r\n"
            "FRAME\r\n1 0 0 O=2\r\n1 A=0.16 J=3.6E-3 I=2.13E-3 2.13E-3 G=1.25E7 E=3E7 C=0\r\n"
            "1 1 3 M=1 DIR2=1 0 0 T=3 L=0\r\n2 3 5 M=1 DIR2=1 0 0 T=3 L=0\r\n"
            "3 2 4 M=1 DIR2=1 0 0 T=3 L=0\r\n4 4 6 M=1 DIR2=1 0 0 T=3 L=0\r\n"
            "5 3 4 M=1 DIR2=0 0 1 T=5 L=0\r\n6 5 6 M=1 DIR2=0 0 1 T=5 L=0\r\n\r\n");
  ASSERT_EQ(job.run("kavelcore"), 0) << job.text("kavelcore.out");
  ASSERT_EQ(job.run("beamforce"), 0) << job.text("beamforce.out");
  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  int members = 0;
  expect_forces_as_printed(
      job.text("F3"), [&](std::ifstream& in, DFrameMemberForces& m) { return r.RecycleGetOneFrameForce(in, m); },
      members);
  EXPECT_EQ(members, 6);
  // Equilibrium of the storey cut through the column bases: the column shears add up to the lateral
  // load (18) in case 1 and the axial forces to the gravity load (80) in case 2.
  for (int comb : {1, 2}) {
    std::vector<DFrameForceResult> f;
    ASSERT_EQ(r.GetOneCombAllFrameForce(comb, f), 1);
    ASSERT_EQ(f.size(), 6u);
    double shear = 0, axial = 0;
    for (int member : {1, 3}) {
      const auto& base = f[size_t(member - 1)].force;  // section 1 at node I (the base)
      shear += std::hypot(base[1], base[3]);
      axial += base[0];
    }
    if (comb == 1) EXPECT_NEAR(shear, 18.0, 1e-6);
    if (comb == 2) EXPECT_NEAR(std::fabs(axial), 80.0, 1e-6);
  }
}
