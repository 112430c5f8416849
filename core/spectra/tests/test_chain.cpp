// The sample building's response-spectrum case through the whole chain (kavelrun: core, vecmodes,
// kavelspec, girderforce, garv). NAME.CQC against factors formed here from the eigen module's own
// direction factors (NAME.DIR) and the hand form of the code spectrum; the result reader's spectrum
// displacement of a floor against the CQC sum of the mode shapes; its mass participation against the
// floor masses; the force program combining the earthquake cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <analysislib/system_record.h>
#include <kavelresult/DResult.h>
#include <kavelresult/cqc_file.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int32_t i4(const std::string& b, size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}
double r8(const std::string& b, size_t off) {
  double v;
  std::memcpy(&v, b.data() + off, 8);
  return v;
}

// Building code at 5 % damping: alpha_max 0.16 (intensity 8, frequent), Tg 0.35 s (site 2, group 1).
double alpha(double T) {
  const double a = 0.16, Tg = 0.35;
  if (T < 0.1) return (0.45 + 5.5 * T) * a;
  if (T <= Tg) return a;
  if (T <= 5 * Tg) return std::pow(Tg / T, 0.9) * a;
  return (std::pow(0.2, 0.9) - 0.02 * (std::min(T, 6.0) - 5 * Tg)) * a;
}

double rho(double wi, double wj, double z) {
  const double r = wj / wi;
  return 8 * z * z * (1 + r) * std::pow(r, 1.5) / ((1 - r * r) * (1 - r * r) + 4 * z * z * r * (1 + r) * (1 + r));
}

}  // namespace

// Runs the chain on the sample building in a fresh folder, its response-spectrum segment replaced when one is given.
fs::path run_sample(const char* tag, const std::string& segment) {
  const fs::path dir = fs::temp_directory_path() / ("kavelspec_" + std::string(tag) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string text = slurp(fs::path(KAVEL_TEST_SOURCE_DIR) / "samples/building/BUILD3");
  if (!segment.empty()) {
    const size_t a = text.find("SPEC\r\n"), b = text.find("\r\n\r\n", a);
    if (a == std::string::npos || b == std::string::npos) return {};
    text.replace(a, b + 2 - a, segment);
  }
  std::ofstream(dir / "BUILD3", std::ios::binary) << text;
  const std::string bin = std::string(KAVEL_TEST_BINARY_DIR) + "/bin";
  const std::string cmd = "cd '" + dir.string() + "' && '" + bin + "/kavelrun' BUILD3 > run.log 2>&1";
  const int rc = std::system(cmd.c_str());
  if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
    ADD_FAILURE() << slurp(dir / "run.log");
    return {};
  }
  return dir;
}

TEST(SpectrumChain, SampleBuildingResponseSpectrumCase) {
  const fs::path dir = run_sample("chain", "");
  ASSERT_FALSE(dir.empty());

  alib::JobRecord r;
  ASSERT_TRUE(alib::read_job_record_file((dir / "BUILD3.SYS").string(), r));
  const int nodes = r.int3, neq = r.int5;
  ASSERT_EQ(r.control_word(7), 2);   // directions X and Y
  ASSERT_EQ(r.control_word(8), 12);  // modes 1..12
  const int nm = 12;

  // Modes (records of neq shape values and the eigenvalue), direction factors and equations.
  const std::string vec = slurp(dir / "BUILD3.VEC"), dirf = slurp(dir / "BUILD3.DIR"), ids = slurp(dir / "BUILD3.ID");
  ASSERT_GE(vec.size(), size_t(nm) * (neq + 1) * 8);
  ASSERT_EQ(dirf.size(), 20u + 8u + 48u * nm);
  auto phi = [&](int mode, int eq) { return r8(vec, (size_t(mode - 1) * (neq + 1) + size_t(eq - 1)) * 8); };
  auto lambda = [&](int mode) { return phi(mode, neq + 1); };
  auto Mdir = [&](int mode, int d) { return r8(dirf, 24 + (size_t(mode - 1) * 6 + 3 + size_t(d)) * 8); };

  kresult::CqcFile f;
  ASSERT_TRUE(kresult::read_cqc_file((dir / "BUILD3.CQC").string(), nm, 2, f));
  for (int i = 1; i <= nm; ++i) {
    EXPECT_EQ(f.VecRecords[size_t(i - 1)], i);
    const double w = std::sqrt(lambda(i)), T = 2 * 3.141592653589793 / w;
    for (int e = 0; e < 2; ++e) {
      const double Q = Mdir(i, e) * alpha(T) * 9.8 / lambda(i);
      EXPECT_NEAR(f.q(size_t(i - 1), size_t(e)), Q, 1e-9 * std::fabs(f.q(0, 0)) + 1e-9 * std::fabs(Q)) << i << " " << e;
    }
    for (int j = 1; j <= nm; ++j)
      EXPECT_NEAR(f.rho(size_t(i - 1), size_t(j - 1)), i == j ? 1.0 : rho(w, std::sqrt(lambda(j)), 0.05), 1e-12);
  }

  // The top floor's master node (39) in X through the result reader against the CQC sum of the modes.
  const int top = 39;
  const int eqx = i4(ids, 24 + size_t(top - 1) * 4);
  ASSERT_GT(eqx, 0);
  double sum = 0.0;
  for (int i = 1; i <= nm; ++i)
    for (int j = 1; j <= nm; ++j)
      sum += f.rho(size_t(i - 1), size_t(j - 1)) * f.q(size_t(i - 1), 0) * phi(i, eqx) * f.q(size_t(j - 1), 0) *
             phi(j, eqx);
  DResult res;
  ASSERT_EQ(res.SetFileName((dir / "BUILD3").string().c_str(), 0), 1);
  ASSERT_EQ(res.GetSpecModeNum(), nm);
  std::vector<double> disp(size_t(nodes) * 6);
  ASSERT_EQ(res.GetOneSpecDirDisp(1, disp.data()), 1);
  EXPECT_GT(std::sqrt(sum), 1e-4);
  EXPECT_NEAR(std::fabs(disp[size_t(top - 1) * 6]), std::sqrt(sum), 1e-12 * std::sqrt(sum));

  // Mass participation in X. The three floors carry 72 t each in X, and the steel members their own
  // mass (density 7.85 t/m3): 27 columns of 0.0215 m2 over 3.6 m, 18 beams of 0.0111 m2 over 6 m and 18
  // over 5 m, less the lower halves of the 9 ground columns, which stand on the supports.
  const double column = 0.0215 * 3.6 * 7.85, moving = 216.0 + 27 * column + 18 * 0.0111 * 11 * 7.85 - 9 * column / 2;
  COrderedVector<DSpectrumDir> dirs;
  DSpectrumDir x;
  x.dir = {1, 0, 0};
  dirs.InsertAt(0, x);
  double ratio = 0.0, eff = 0.0;
  ASSERT_EQ(res.GetSpecMassPartRatio(dirs, nullptr, &ratio), 1);
  for (int i = 1; i <= nm; ++i) eff += Mdir(i, 0) * Mdir(i, 0);
  EXPECT_NEAR(ratio, eff / moving, 1e-10);
  EXPECT_GT(ratio, 0.9);

  // The storey drifts of JOB.SPR against the modal drifts of the three floors' masters (37, 38, 39;
  // 3.6 m storeys) combined here by CQC: Q and rho as formed above from the modes alone.
  const std::string spr = slurp(dir / "BUILD3.SPR");
  const size_t table = spr.find("S T O R E Y   D R I F T S   U N D E R   T H E   E A R T H Q U A K E");
  ASSERT_NE(table, std::string::npos) << spr;
  for (int e = 0; e < 2; ++e) {
    const size_t at = spr.find(" EARTHQUAKE DIRECTION    " + std::to_string(e + 1), table);
    ASSERT_NE(at, std::string::npos);
    std::istringstream rows(spr.substr(spr.find("RATIO Y", at) + 7));
    double largest[2] = {0, 0};
    for (int s = 0; s < 3; ++s) {
      const int master = 37 + s;
      int tower = 0, node = 0;
      double z, h, u[3], d[2], q[2];
      rows >> tower >> node >> z >> h >> u[0] >> u[1] >> u[2] >> d[0] >> d[1] >> q[0] >> q[1];
      ASSERT_EQ(node, master);
      EXPECT_EQ(tower, 1);
      EXPECT_NEAR(z, 3.6 * (s + 1), 1e-9);
      EXPECT_NEAR(h, 3.6, 1e-9);
      for (int k = 0; k < 2; ++k) {
        const int eq = i4(ids, 24 + (size_t(k) * nodes + size_t(master - 1)) * 4);
        const int below = s == 0 ? 0 : i4(ids, 24 + (size_t(k) * nodes + size_t(master - 2)) * 4);
        ASSERT_GT(eq, 0);
        auto modal = [&](int i) {
          const double w = std::sqrt(lambda(i)), T = 2 * 3.141592653589793 / w;
          const double Q = Mdir(i, e) * alpha(T) * 9.8 / lambda(i);
          return Q * (phi(i, eq) - (below > 0 ? phi(i, below) : 0.0));
        };
        double v = 0.0;
        for (int i = 1; i <= nm; ++i)
          for (int j = 1; j <= nm; ++j)
            v += (i == j ? 1.0 : rho(std::sqrt(lambda(i)), std::sqrt(lambda(j)), 0.05)) * modal(i) * modal(j);
        const double drift = std::sqrt(v);
        const double scale = std::max(std::fabs(d[e]), 1e-12);  // the drift along the direction
        EXPECT_NEAR(d[k], drift, 6e-4 * scale) << "direction " << e + 1 << " storey " << s + 1 << " drift " << k;
        EXPECT_NEAR(q[k], drift / 3.6, 6e-3 * scale / 3.6);  // printed to three figures
        largest[k] = std::max(largest[k], drift / 3.6);
      }
    }
    // The largest drift ratio of the direction along it.
    const size_t line = spr.find(e == 0 ? "LARGEST DRIFT RATIO X =" : "LARGEST DRIFT RATIO Y =", at);
    ASSERT_NE(line, std::string::npos);
    EXPECT_NEAR(std::stod(spr.substr(line + 23, 11)), largest[e], 6e-4 * largest[e]);
    EXPECT_GT(largest[e], 1e-5);
  }

  // The steel members' forces hold the four combinations, the last two with the earthquake cases.
  const std::string u30 = slurp(dir / "BUILD3.U30");
  ASSERT_GE(u30.size(), 12u);
  EXPECT_EQ(i4(u30, 8), 4);
  EXPECT_NE(slurp(dir / "BUILD3.F30").find("SEISMIC LOADS INCLUDED"), std::string::npos);
  EXPECT_NE(slurp(dir / "BUILD3.SPR").find("R E S P O N S E   S P E C T R U M"), std::string::npos);
  fs::remove_all(dir);
}

// A user curve under SRSS with a period factor, a vertical direction on the curve (no code share), and
// two listed modes the eigen module did not compute: those are left out with a warning, the others'
// factors follow the curve at the reduced periods.
TEST(SpectrumChain, UserCurveVerticalDirectionAndModesNotComputed) {
  std::string v;
  for (int i = 1; i <= 14; ++i) v += std::to_string(i) + " ";
  const std::string segment = "SPEC\r\nN=2 F=0.9 Q=0 I=8 1 M=2 1 U=1 4 K=14 V=" + v +
                              "\r\n1 4 8\r\nT=0 0.1 0.5 2 A=0.1 0.2 0.2 0.05 \r\nD=1.00000 0.00000 0 M=1\r\n"
                              "D=0 0 1 M=1\r\nE=0 0 D=0 0 0 0 0 0 0 0 0 0 0 0 0 0 \r\n";
  const fs::path dir = run_sample("curve", segment);
  ASSERT_FALSE(dir.empty());
  alib::JobRecord r;
  ASSERT_TRUE(alib::read_job_record_file((dir / "BUILD3.SYS").string(), r));
  ASSERT_EQ(r.control_word(7), 2);
  ASSERT_EQ(r.control_word(8), 12);
  const int neq = r.int5, nm = 12;
  const std::string vec = slurp(dir / "BUILD3.VEC"), dirf = slurp(dir / "BUILD3.DIR");
  auto lambda = [&](int mode) { return r8(vec, (size_t(mode - 1) * (neq + 1) + size_t(neq)) * 8); };
  auto Mdir = [&](int mode, int d) { return r8(dirf, 24 + (size_t(mode - 1) * 6 + 3 + size_t(d)) * 8); };
  auto curve = [](double T) {
    const double t[4] = {0, 0.1, 0.5, 2}, a[4] = {0.1, 0.2, 0.2, 0.05};
    if (T >= 2) return 0.05;
    int k = 1;
    while (T > t[k]) ++k;
    return a[k - 1] + (a[k] - a[k - 1]) * (T - t[k - 1]) / (t[k] - t[k - 1]);
  };
  kresult::CqcFile f;
  ASSERT_TRUE(kresult::read_cqc_file((dir / "BUILD3.CQC").string(), nm, 2, f));
  for (int i = 1; i <= nm; ++i) {
    const double T = 0.9 * 2 * 3.141592653589793 / std::sqrt(lambda(i));
    const int axis[2] = {0, 2};
    for (int e = 0; e < 2; ++e) {
      const double Q = Mdir(i, axis[e]) * curve(T) * 9.8 / lambda(i);
      EXPECT_NEAR(f.q(size_t(i - 1), size_t(e)), Q, 1e-9 * std::fabs(Q) + 1e-15) << i << " " << e;
    }
    for (int j = 1; j <= nm; ++j) EXPECT_EQ(f.rho(size_t(i - 1), size_t(j - 1)), i == j ? 1.0 : 0.0);
  }
  EXPECT_NE(slurp(dir / "BUILD3.SPR").find("CORE-42"), std::string::npos);
  EXPECT_NE(slurp(dir / "BUILD3.SPR").find("USER CURVE 1"), std::string::npos);
  fs::remove_all(dir);
}

// A response-spectrum segment without directions: the chain still ends normally and no earthquake case exists, so the
// combinations' E= factors add nothing.
TEST(SpectrumChain, SpecWithoutDirectionsLeavesNoEarthquakeCases) {
  const fs::path dir = run_sample("nodir", "SPEC\r\nN=0 F=1 Q=1 I=8 1 M=2 1 S=1 K=2 V=1 2 \r\nE=0 0 D=0.05 0.05 \r\n");
  ASSERT_FALSE(dir.empty());
  alib::JobRecord r;
  ASSERT_TRUE(alib::read_job_record_file((dir / "BUILD3.SYS").string(), r));
  EXPECT_EQ(r.control_word(7), 0);
  EXPECT_EQ(r.control_word(8), 0);
  EXPECT_FALSE(fs::exists(dir / "BUILD3.CQC"));
  EXPECT_NE(slurp(dir / "run.log").find("kavelspec"), std::string::npos);
  EXPECT_EQ(slurp(dir / "BUILD3.F30").find("SEISMIC LOADS INCLUDED"), std::string::npos);
  fs::remove_all(dir);
}
