// The combination phase through the whole chain (kavelrun: core, eigen module, response spectrum,
// kavelcomb): a cantilever wall of two storeys with masses at its floors under a spectrum along X.
//
// Oracles: the static base shear of the wall is the load above it; the earthquake case's base shear is
// the CQC sum of the modal base forces, each the inertia forces of its mode, Q_i lambda_i phi_i^T M r,
// formed here from the mode shapes, the floor masses and the factors of NAME.CQC (no wall section code);
// a displacement combination's earthquake part is the result reader's own spectrum displacement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <analysislib/system_record.h>
#include <kavelresult/DResult.h>
#include <kavelresult/cqc_file.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/tests/kavelrun_job.h"

namespace fs = std::filesystem;

namespace {

using kjob::slurp;

// A value of type T at byte offset off of a job file's bytes.
template <class T>
T value_at(const std::string& bytes, size_t off) {
  T v;
  std::memcpy(&v, bytes.data() + off, sizeof v);
  return v;
}

constexpr double kP = 50, kL = 4, kH = 3, kMass = 10;

// Two storeys of wall, width kL along X and height kH each, fixed at the base (nodes 1, 2); load case 1
// pushes the top (nodes 5, 6) along X with kP; the floors (nodes 3 to 6) carry kMass each along X.
// The dynamic part is the response spectrum along X (modes by Ritz vectors), or the given segment.
const char* const kSpectrum =
    "RITZ\nV=4 P=4 ERROR=0.00001 ITE=1 STURM=1\n\n"
    "SPEC\nN=1 F=1 Q=1 I=8 1 M=2 1 S=1 K=4 V=1 2 3 4 \nD=1.00000 0.00000 0 M=0\n"
    "E=0 0 D=0.05 0.05 0.05 0.05 \n\n";
std::string wall_job(const std::string& combinations, const std::string& dynamic = kSpectrum) {
  std::ostringstream t;
  t << "SYSTEM:\nN=6 L=1 U=1 0 UNIT=0\n\n";
  t << dynamic;
  t << combinations;
  t << "RESTRAINT\n1 2 R=1 1 1 1 1 1\n\n";
  t << "MASS\n3 6 1 M=" << kMass << " 0 0 0 0 0\n\n";
  t << "LOADS\n5 L=1 F=" << kP / 2 << " 0 0 0 0 0\n6 L=1 F=" << kP / 2 << " 0 0 0 0 0\n\nJOINT\n";
  for (int k = 0; k <= 2; ++k) {
    t << 2 * k + 1 << " C=0 0 " << kH * k << "\n";
    t << 2 * k + 2 << " C=" << kL << " 0 " << kH * k << "\n";
  }
  t << "\nWALL\nM=1 I=0 0 0 O=2 T=0\n1 U=0.2 E=3E7 A=1E-5\n";
  for (int k = 1; k <= 2; ++k)
    t << k << " M=1 Q=" << 2 * k - 1 << " " << 2 * k << " " << 2 * k + 1 << " " << 2 * k + 2
      << " N=1 E=0 P=1 H=0.2 L=0 ACT=1\n";
  return t.str() + "\n";
}

struct Chain {
  fs::path dir;
  std::string log;
  bool ok = false;
  Chain(const char* tag, const std::string& data) {
    dir = fs::temp_directory_path() / ("kavelcomb_" + std::string(tag) + "_" + std::to_string(::getpid()));
    const kjob::JobRun run = kjob::run_job(dir, "WALLEQ", data);
    log = run.out;
    ok = run.status == 0;
  }
  ~Chain() { fs::remove_all(dir); }
  std::string path(const char* ext) const { return (dir / (std::string("WALLEQ.") + ext)).string(); }
};

// The earthquake case's base shear of the wall along X, signed as the force programs sign a CQC value
// (by the mode with the largest factor), from the modes, the floor masses and NAME.CQC.
double spectrum_base_shear(const Chain& c) {
  alib::JobRecord r;
  if (!alib::read_job_record_file(c.path("SYS"), r)) return NAN;
  const int neq = r.int5, nm = r.control_word(8);
  kresult::CqcFile f;
  if (nm < 1 || !kresult::read_cqc_file(c.path("CQC"), nm, 1, f)) return NAN;
  const std::string vec = slurp(c.path("VEC")), ids = slurp(c.path("ID"));
  std::vector<double> V(size_t(nm), 0.0);
  size_t d = 0;
  for (int i = 0; i < nm; ++i) {
    const size_t base = size_t(f.VecRecords[size_t(i)] - 1) * size_t(neq + 1) * 8;
    double L = 0;
    for (int node = 3; node <= 6; ++node) {
      const int eqx = value_at<int32_t>(ids, 24 + size_t(node - 1) * 4);
      if (eqx > 0) L += kMass * value_at<double>(vec, base + size_t(eqx - 1) * 8);
    }
    const double lambda = value_at<double>(vec, base + size_t(neq) * 8);
    V[size_t(i)] = f.q(size_t(i), 0) * lambda * L;
    if (std::fabs(f.q(size_t(i), 0)) > std::fabs(f.q(d, 0))) d = size_t(i);
  }
  double s = 0;
  for (int i = 0; i < nm; ++i)
    for (int j = 0; j < nm; ++j) s += f.rho(size_t(i), size_t(j)) * V[size_t(i)] * V[size_t(j)];
  return V[d] < 0 ? -std::sqrt(s) : std::sqrt(s);
}

// In-plane shear Q11 at the base of the lower wall in load combination k.
double base_shear(const Chain& c, int k) {
  DResult r;
  if (r.SetFileName(c.path("SYS").c_str(), 6) != 1) return NAN;
  CSortedIDVector<DWallForce> table(0, 16);
  if (r.GetOneCombAllWallForce(k, table) != 1) return NAN;
  const DWallForce* w = table.GetByID(1);
  return w && w->GetBlock(DWallForce::kWhole) ? w->GetBlock(DWallForce::kWhole)[1] : NAN;
}

}  // namespace

// A load combination's wall forces are the sum of its factored cases: the static shear kP and the
// earthquake case's shear, added algebraically (E), in the direction of the static part (A), or as the
// root of squares (Q, here without a static part).
TEST(CombinationChain, WallForcesTakeTheEarthquakeCase) {
  Chain c("wall", wall_job("FORCE\n 1 C=1.2 E=1 T=1\n 2 C=1 A=1 T=1\n 3 C=0 Q=1 T=1\n 4 C=1 T=0\n\n"));
  ASSERT_TRUE(c.ok) << c.log;
  EXPECT_NE(c.log.find("kavelcomb"), std::string::npos) << c.log;
  const double V = spectrum_base_shear(c);
  ASSERT_TRUE(std::isfinite(V));
  ASSERT_GT(std::fabs(V), 1e-3 * kP);
  const double tol = 1e-6 * (kP + std::fabs(V));
  EXPECT_NEAR(base_shear(c, 1), 1.2 * kP + V, tol);
  EXPECT_NEAR(base_shear(c, 2), kP + std::fabs(V), tol);
  EXPECT_NEAR(base_shear(c, 3), std::fabs(V), tol);
  EXPECT_NEAR(base_shear(c, 4), kP, tol);
  EXPECT_NE(slurp(c.path("COR")).find("SEISMIC LOADS INCLUDED"), std::string::npos);
}

// Without a combination segment every static case and then every earthquake case is a combination of its
// own, as in every force file.
TEST(CombinationChain, WithoutCombinationsEachCaseStandsAlone) {
  Chain c("cases", wall_job(""));
  ASSERT_TRUE(c.ok) << c.log;
  const double V = spectrum_base_shear(c);
  ASSERT_TRUE(std::isfinite(V));
  const double tol = 1e-6 * (kP + std::fabs(V));
  EXPECT_NEAR(base_shear(c, 1), kP, tol);
  EXPECT_NEAR(base_shear(c, 2), V, tol);
  EXPECT_TRUE(std::isnan(base_shear(c, 3)));
}

// A displacement combination with an earthquake factor: its record less its static part is the result
// reader's spectrum displacement of the direction; a static combination keeps what the core wrote.
TEST(CombinationChain, DisplacementCombinationsTakeTheEarthquakeCase) {
  Chain c("disp", wall_job("COMBINATION\n 1 C=1 E=1 T=1\n 2 C=0.5 T=0\n 3 C=2 E=-0.5 T=1\n\n"));
  ASSERT_TRUE(c.ok) << c.log;
  DResult r;
  ASSERT_EQ(r.SetFileName(c.path("SYS").c_str(), 6), 1);
  std::vector<double> u(36), spec(36), comb(36);
  ASSERT_EQ(r.GetOneCondDisp(1, u.data()), 1);
  ASSERT_EQ(r.GetOneSpecDirDisp(1, spec.data()), 1);
  const size_t top = size_t(5 - 1) * 6;  // node 5, X
  ASSERT_GT(std::fabs(spec[top]), 1e-9);
  const double factor[3][2] = {{1, 1}, {0.5, 0}, {2, -0.5}};
  for (int k = 1; k <= 3; ++k) {
    ASSERT_EQ(r.GetOneCombDisp(k, comb.data()), 1) << k;
    for (size_t q : {top, top + 6, size_t(3 - 1) * 6})
      EXPECT_NEAR(comb[q], factor[k - 1][0] * u[q] + factor[k - 1][1] * spec[q],
                  1e-9 * (std::fabs(u[q]) + std::fabs(spec[q])))
          << "combination " << k << " value " << q;
  }
}

// A time-history state enters as the force programs take it: ETI algebraically, ATI in the direction of
// the static part. The displacement combination's time term is the result reader's record of that step.
TEST(CombinationChain, TimeHistoryTermsOfStepOutputPoints) {
  const std::string step =
      "STEP\n5 50 0 T=5 1 D=0.01 S=1\nN=5 T=0 0.1 0.2 0.3 0.4 F=0 2.0 0 -2.0 0\n3 6 1 L=1 D=1 0 0\n0\n\n";
  Chain c("step", wall_job("FORCE\n 1 C=1 ETI=3 1.5 T=1\n 2 C=1 ATI=3 1.5 T=1\n 3 C=1 T=0\n\n"
                           "COMBINATION\n 1 C=1 ETI=3 1.5 T=1\n\n",
                           step));
  ASSERT_TRUE(c.ok) << c.log;
  EXPECT_NE(c.log.find("kavelcomb"), std::string::npos) << c.log;
  const double tol = 1e-9 * kP;
  EXPECT_NEAR(base_shear(c, 3), kP, 1e-6 * kP);
  const double Vt = base_shear(c, 1) - kP;
  EXPECT_GT(std::fabs(Vt), 1e-6 * kP);
  EXPECT_NEAR(base_shear(c, 2) - kP, std::fabs(Vt), tol);

  DResult r;
  ASSERT_EQ(r.SetFileName(c.path("SYS").c_str(), 6), 1);
  std::vector<double> u(36), hist(36), comb(36);
  double time = 0;
  ASSERT_EQ(r.GetOneCondDisp(1, u.data()), 1);
  ASSERT_EQ(r.GetOneHistResDisp(3, hist.data(), time), 1);
  ASSERT_EQ(r.GetOneCombDisp(1, comb.data()), 1);
  const size_t top = size_t(5 - 1) * 6;
  ASSERT_GT(std::fabs(hist[top]), 1e-12);
  for (size_t q : {top, top + 6, size_t(3 - 1) * 6})
    EXPECT_NEAR(comb[q], u[q] + 1.5 * hist[q], 1e-9 * (std::fabs(u[q]) + std::fabs(hist[q]))) << q;
}

// The phase reads the model again: a data file changed since the core ran is refused with a coded stop
// (status 2) naming the count that differs with both its values, and the results stay as they were.
TEST(CombinationChain, ChangedDataFileIsRefused) {
  struct Case {
    const char* from;
    const char* to;
    const char* extra_at;  // a line inserted before this text ("" none)
    const char* extra;
    const char* names;  // the count the message names
  } cases[] = {
      {"N=6 L=1", "N=7 L=1", "\nWALL\n", "7 C=9 0 0\n", " equations, the job "},
      {"N=6 L=1", "N=6 L=2", "", "", " load cases, the job "},
  };
  for (const Case& k : cases) {
    Chain c("changed", wall_job("FORCE\n 1 C=1.2 E=1 T=1\n\n"));
    ASSERT_TRUE(c.ok) << c.log;
    const std::string u5 = slurp(c.path("U5"));
    std::string text = slurp(c.dir / "WALLEQ");
    text.replace(text.find(k.from), std::string(k.from).size(), k.to);
    if (*k.extra_at) text.insert(text.find(std::string("\n") + k.extra_at) + 1, k.extra);
    std::ofstream(c.dir / "WALLEQ", std::ios::binary) << text;
    const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin/kavelcomb";
    const int rc = std::system(("cd '" + c.dir.string() + "' && '" + bin + "' WALLEQ > comb.log 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    const std::string log = slurp(c.dir / "comb.log");
    EXPECT_NE(log.find("CORE-70"), std::string::npos) << log;
    // "(<data file's count><names><job's count>)": two different numbers.
    const size_t at = log.find(k.names);
    ASSERT_NE(at, std::string::npos) << log;
    const size_t open = log.rfind('(', at);
    ASSERT_NE(open, std::string::npos) << log;
    const long mine = std::stol(log.substr(open + 1, at - open - 1));
    const long job = std::stol(log.substr(at + std::string(k.names).size()));
    EXPECT_NE(mine, job) << log;
    EXPECT_EQ(slurp(c.path("U5")), u5);
  }
}
