// The garv program on small jobs written here byte by byte from the file layouts: results checked by
// hand against the design formulas, listings against the result file, and the refusals of bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- an independent writer and reader of framed unformatted records --------------------------------
struct Rec {
  std::vector<unsigned char> b;
  Rec& i4(int32_t v) {
    put(&v, 4);
    return *this;
  }
  Rec& r8(double v) {
    put(&v, 8);
    return *this;
  }
  Rec& raw(const void* p, size_t n) {
    put(p, n);
    return *this;
  }
  void put(const void* p, size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    b.insert(b.end(), c, c + n);
  }
};

void write_records(const fs::path& p, const std::vector<Rec>& recs) {
  std::ofstream f(p, std::ios::binary);
  for (const Rec& r : recs) {
    int32_t n = static_cast<int32_t>(r.b.size());
    f.write(reinterpret_cast<const char*>(&n), 4);
    f.write(reinterpret_cast<const char*>(r.b.data()), n);
    f.write(reinterpret_cast<const char*>(&n), 4);
  }
}

std::vector<std::vector<unsigned char>> read_records(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::vector<unsigned char>> out;
  int32_t n, m;
  while (f.read(reinterpret_cast<char*>(&n), 4)) {
    std::vector<unsigned char> d(n);
    f.read(reinterpret_cast<char*>(d.data()), n);
    f.read(reinterpret_cast<char*>(&m), 4);
    EXPECT_EQ(n, m);
    out.push_back(std::move(d));
  }
  return out;
}

double r8_at(const std::vector<unsigned char>& d, size_t k) {
  double v;
  std::memcpy(&v, d.data() + 8 * k, 8);
  return v;
}
int32_t i4_at(const std::vector<unsigned char>& d, size_t off) {
  int32_t v;
  std::memcpy(&v, d.data() + off, 4);
  return v;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Job system record: 928 bytes (name, 55 group words, counts, types, 7 integers, 55 control words, 2).
Rec job_record(const std::string& name, int members, int nodes) {
  Rec r;
  char nm[12];
  std::memset(nm, ' ', 12);
  std::memcpy(nm, name.data(), name.size());
  nm[10] = static_cast<char>(name.size() + 2);
  nm[11] = 'C';
  r.raw(nm, 12);
  for (int g = 0; g < 55; ++g) r.raw(g == 0 ? "SFRA" : "    ", 4);
  for (int g = 0; g < 55; ++g) r.i4(g == 0 ? members : 0);
  for (int g = 0; g < 55; ++g) r.i4(g == 0 ? 30 : 0);
  const int32_t ints[7] = {0, 1, nodes, 1, 0, 0, 0};
  for (int32_t v : ints) r.i4(v);
  for (int w = 1; w <= 55; ++w) r.i4(w == 1 ? 5 : 0);
  r.i4(0).i4(0);
  return r;
}

// Welded I-column of the worked example: A = 21 520 mm², W = 4.076e6 mm³, flanges 400×20, web 460×12;
// I33 gives λ3 = 64.4 over 10 m, I22 gives λ2 = 30 over 3 m.
Rec section_record() {
  double v[44] = {};
  const double As = 21520, i3 = 10000 / 64.4, i2 = 100;
  v[0] = As;  // As
  v[1] = 8.0e5;
  v[2] = 2.3e6;             // S2, S3
  v[3] = v[4] = 4.076e6;    // W3, W31
  v[5] = v[6] = 1.067e6;    // W2, W21
  v[7] = As * i3 * i3;      // I33
  v[8] = As * i2 * i2;      // I22
  v[9] = 20;                // tmax
  v[10] = As;               // An
  v[11] = v[12] = 4.076e6;  // Wn3, Wn31
  v[13] = v[14] = 1.067e6;  // Wn2, Wn21
  v[15] = 20;
  v[16] = 400;
  v[17] = 20;
  v[18] = 400;  // t1, b1, t, b
  v[19] = 500;
  v[20] = 12;
  v[21] = 460;
  v[22] = 460;                               // h, tw, hw, h0
  const int32_t iv[6] = {3, 0, 5, 0, 0, 0};  // Q235, welded I
  Rec r;
  r.raw(v, sizeof v).raw(iv, sizeof iv);
  return r;
}

struct Job {
  fs::path dir;
  std::string name = "GJ1";
  int status = -1;

  explicit Job(const std::string& tag) {
    dir = fs::temp_directory_path() / ("garv_test_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Job() {
    if (!std::getenv("GARV_KEEP")) fs::remove_all(dir);
  }

  void text(const std::string& file, const std::string& body) { std::ofstream(dir / file, std::ios::binary) << body; }

  // Member forces: per member (number, T = 2, positions 0 and 10 m), per combination two sections of
  // six forces (axial tension positive, V2, M3, V3, M2, torsion), kN and kN·m.
  void forces(const std::vector<int>& numbers, const std::vector<std::vector<std::array<double, 6>>>& f, int nc,
              int sections = 2, const std::vector<double>& lengths = {}) {
    std::vector<Rec> recs;
    recs.push_back(Rec().i4(static_cast<int32_t>(numbers.size())).i4(nc));
    for (size_t m = 0; m < numbers.size(); ++m) {
      Rec h;
      h.i4(numbers[m]).i4(1).i4(sections);
      const double len = m < lengths.size() ? lengths[m] : 10.0;
      for (int s = 0; s < sections; ++s) h.r8(len * s / (sections - 1));
      recs.push_back(h);
      for (int c = 0; c < nc; ++c)
        for (int s = 0; s < sections; ++s) {
          Rec r;
          for (double v : f[m][(c * sections + s) % f[m].size()]) r.r8(v);
          recs.push_back(r);
        }
    }
    write_records(dir / (name + ".U30"), recs);
  }

  void common(int members) {
    write_records(dir / (name + ".SYS"), {job_record(name, members, 4)});
    Rec xyz_head, xyz;
    xyz_head.i4(4).i4(3).i4(12);
    const double X[12] = {0, 0, 5, 5, 0, 0, 0, 3, 0, 10, 10, 0};
    xyz.raw(X, sizeof X);
    write_records(dir / (name + ".XYZ"), {xyz_head, xyz});
    write_records(dir / (name + ".AA2"), {section_record()});
  }

  void run() {
    // The program is built beside this test executable.
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path() / "garv";
    ASSERT_TRUE(fs::exists(bin)) << bin;
    const std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() + "' " + name + " /K:100 > screen.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string file(const std::string& ext) const { return slurp(dir / (name + "." + ext)); }
};

const char* kData =
    "SYSTEM\r\nUNIT=0\r\n"
    "FORC\r\n1 C=1 T=0\r\n2 C=1.2 T=1\r\n0\r\n"
    "SFRAME\r\n1 0 O=2 U=1\r\n1 Z=H500X400X12X20\r\n"
    "1 M=1 O=1 0.3 Q=4\r\n2 O=1 1 Q=0\r\n3 Q=-1\r\n0\r\nEND\r\n";

}  // namespace

// Column (kind 4) of the worked example, a beam (classified per section) and an unchecked member.
TEST(GarvProgram, CheckedMembersMatchHandCalculation) {
  Job job("hand");
  job.common(3);
  job.text("GJ1", kData);
  const std::array<double, 6> col = {-1600, 0, 400, 0, 0, 0};
  const std::array<double, 6> col2 = {-1920, 0, 480, 0, 0, 0};
  const std::array<double, 6> beam1 = {0, 200, 300, 0, 0, 0};
  const std::array<double, 6> beam2 = {0, 200, 0, 0, 0, 0};
  job.forces({1, 2, 3}, {{col, col, col2, col2}, {beam1, beam2}, {beam1}}, 2);
  job.run();
  ASSERT_EQ(job.status, 0) << slurp(job.dir / "screen.txt");

  const auto recs = read_records(job.dir / "GJ1.FGV");
  // (NE, NC); member 1: header + 2×2 sections; member 2 likewise; member 3 (not checked): header only.
  ASSERT_EQ(recs.size(), 12u);
  EXPECT_EQ(i4_at(recs[0], 0), 3);
  EXPECT_EQ(i4_at(recs[0], 4), 2);
  EXPECT_EQ(i4_at(recs[1], 0), 1);
  EXPECT_EQ(i4_at(recs[1], 4), 2);
  EXPECT_DOUBLE_EQ(r8_at(std::vector<unsigned char>(recs[1].begin() + 8, recs[1].end()), 1), 10.0);
  ASSERT_EQ(recs[2].size(), 18u * 8 + 4);

  // Column, combination 1: strength |M/(γWn) + N/An| = 93.46 + 74.35; in-plane stability 201.2
  // (φ = 0.784, N'E = π²EA/λ²); f = 205 (20 mm plate), fv = 120.
  const auto& a = recs[2];
  EXPECT_NEAR(r8_at(a, 0), 167.81, 0.05);
  EXPECT_NEAR(r8_at(a, 1), 167.81 / 205, 0.0005);
  EXPECT_EQ(r8_at(a, 2), 205);
  EXPECT_NEAR(r8_at(a, 3), 201.2, 0.2);
  EXPECT_NEAR(r8_at(a, 4), 201.2 / 205, 0.001);
  EXPECT_EQ(r8_at(a, 7), 120);
  EXPECT_DOUBLE_EQ(r8_at(a, 8), 0.3);
  EXPECT_DOUBLE_EQ(r8_at(a, 9), 1.0);
  EXPECT_NEAR(r8_at(a, 10), 30.0, 1e-9);
  EXPECT_EQ(r8_at(a, 11), 150);
  EXPECT_NEAR(r8_at(a, 12), 64.4, 1e-9);
  EXPECT_NEAR(r8_at(a, 14), 9.7, 1e-12);         // (400 − 12)/2/20
  EXPECT_EQ(r8_at(a, 15), 15);                   // flange limit of beam-columns
  EXPECT_NEAR(r8_at(a, 16), 460.0 / 12, 1e-12);  // h0/tw
  EXPECT_NEAR(r8_at(a, 17), 16 * 1.0968 + 0.5 * 64.4 + 25, 0.01);
  EXPECT_EQ(i4_at(a, 144), 3);  // in-plane stability governs
  // Combination 2 is dynamic: no plastic reserve, |M/Wn + N/An| = 117.76 + 89.22.
  EXPECT_NEAR(r8_at(recs[4], 0), 206.98, 0.05);

  // Beam, combination 1, section 1: equivalent stress √(σ² + 3τ²)/1.1 with σ = 67.71 at the web edge
  // and τ = V·S/(I·tw) = 73.88; stability M/(φb·W) with φb = 1.07 − 100²/44000; shear ratio τ/fv.
  const auto& b = recs[7];
  EXPECT_NEAR(r8_at(b, 0), 131.61, 0.05);
  EXPECT_NEAR(r8_at(b, 3), 87.34, 0.05);
  EXPECT_NEAR(r8_at(b, 5), 73.88, 0.05);
  EXPECT_NEAR(r8_at(b, 6), 73.88 / 120, 0.001);
  // Section 2 carries no force at all: an (empty) axial section, every check field 0.
  const auto& b2 = recs[8];
  EXPECT_EQ(r8_at(b2, 0), 0.0);
  EXPECT_EQ(r8_at(b2, 3), 0.0);
  EXPECT_EQ(r8_at(b2, 5), 0.0);
  EXPECT_EQ(r8_at(b2, 14), 0.0);

  // Listings carry the numbers of the result file.
  const std::string sa2 = job.file("SA2"), sgv = job.file("SGV");
  // Column: stability governs and is not satisfied in combination 2 (251.7/205).
  EXPECT_NE(sa2.find("      1    偏心受力构件  不满足要求    整体稳定      1.228      内力组合  2      0.00"),
            std::string::npos)
      << sa2;
  EXPECT_NE(sa2.find("      2    受弯构件      满足要求      抗弯强度      0.642      内力组合  1      0.00"),
            std::string::npos);
  EXPECT_NE(sa2.find("      3          构件 ICODE=-1  不作验算"), std::string::npos);
  EXPECT_NE(sgv.find("   剪应力     73.88   抗剪强度:  满足要求       0.616   内力组合  1      0.00"),
            std::string::npos);
  EXPECT_NE(sgv.find("<< 材料表 >>"), std::string::npos);
  EXPECT_NE(sa2.find("\"G A R V \"结束"), std::string::npos);
  EXPECT_FALSE(fs::exists(job.dir / "GJ1.SAT"));
}

// Input the program must refuse with a coded message rather than check wrongly.
TEST(GarvProgram, RefusesInconsistentInput) {
  struct Case {
    const char* tag;
    std::vector<int> numbers;
    int sections;
    std::string data;
    const char* code;
  };
  const std::string base = "SYSTEM\r\nUNIT=0\r\nSFRAME\r\n1 0 O=2\r\n1 Z=S\r\n";
  const std::string two = base + "1 M=1\r\n2 M=1\r\n0\r\n";
  const Case cases[] = {
      {"order", {2, 1}, 2, two, "GARV-01"},
      {"many", {1, 2}, 12, two, "GARV-04"},
      {"section", {1, 2}, 2, base + "1 M=1\r\n2 M=2\r\n0\r\n", "GARV-02"},
      {"count", {1, 2}, 2, base + "1 M=1\r\n0\r\n", "GARV-01"},
      {"oflag",
       {1, 2},
       2,
       "SYSTEM\r\nUNIT=0\r\nSFRAME\r\n1 0\r\n1 Z=S\r\n1\r\n2\r\n0\r\n",
       "InternalForce.Output.Flag 10"},
  };
  const std::array<double, 6> f = {-100, 0, 10, 0, 0, 0};
  for (const Case& k : cases) {
    Job job(k.tag);
    job.common(2);
    job.text("GJ1", k.data);
    job.forces(k.numbers, {{f}, {f}}, 1, k.sections);
    job.run();
    EXPECT_EQ(job.status, 2) << k.tag;
    EXPECT_NE(job.file("RCD").find(k.code), std::string::npos) << k.tag << "\n" << job.file("RCD");
  }
}

// A truncated force file ends the run with a message, not with results made of missing forces.
TEST(GarvProgram, TruncatedForceFile) {
  Job job("trunc");
  job.common(2);
  job.text("GJ1", "SYSTEM\r\nUNIT=0\r\nSFRAME\r\n1 0 O=2\r\n1 Z=S\r\n1 M=1\r\n2 M=1\r\n0\r\n");
  const std::array<double, 6> f = {-100, 0, 10, 0, 0, 0};
  job.forces({1, 2}, {{f}, {f}}, 1);
  const fs::path u30 = job.dir / "GJ1.U30";
  fs::resize_file(u30, fs::file_size(u30) - 30);
  job.run();
  EXPECT_EQ(job.status, 2);
  EXPECT_NE(job.file("RCD").find("GARV-05"), std::string::npos);
}

// A chord whose unbraced length of 6 m is reduced by the forces of its neighbours (100 and 60 kN of
// compression): β = 0.75 + 0.25·60/100 = 0.9, factor 6000·0.9/6000 = 0.9 about the 3-axis.
TEST(GarvProgram, ChordLengthFromNeighbourForces) {
  Job job("chord");
  job.common(3);
  job.text("GJ1",
           "SYSTEM\r\nUNIT=0\r\nSFRAME\r\n1 0 O=2\r\n1 Z=S\r\n"
           "1 M=1 O=-6 K=2 3 Q=1\r\n2 O=1 1\r\n3\r\n0\r\n");
  const std::array<double, 6> c1 = {-50, 0, 0, 0, 0, 0}, c2 = {-100, 0, 0, 0, 0, 0}, c3 = {-60, 0, 0, 0, 0, 0};
  job.forces({1, 2, 3}, {{c1}, {c2}, {c3}}, 1, 2, {6.0, 6.0, 6.0});
  job.run();
  ASSERT_EQ(job.status, 0) << slurp(job.dir / "screen.txt");
  const auto recs = read_records(job.dir / "GJ1.FGV");
  ASSERT_GE(recs.size(), 3u);
  EXPECT_NEAR(r8_at(recs[2], 9), 0.9, 1e-12);  // about the 3-axis
  EXPECT_DOUBLE_EQ(r8_at(recs[2], 8), 1.0);    // the 2-axis keeps its factor
  EXPECT_NEAR(r8_at(recs[2], 12), 0.9 * 6000 / (10000 / 64.4), 1e-9);
  EXPECT_FALSE(fs::exists(job.dir / "GJ1.SAT"));
}

// An axial member whose slenderness (λ3 = 3 × 64.4 = 193.2) lies between the compression limit 150
// and the tension limit 250 fails the compression limit when any combination compresses it, whatever
// the order of the combinations; each section's own record keeps its own limit.
TEST(GarvProgram, SlendernessLimitOfCompressionWhenAnyCombinationCompresses) {
  const std::array<double, 6> pull = {50, 0, 0, 0, 0, 0}, push = {-50, 0, 0, 0, 0, 0};
  const double lam3 = 3 * 64.4;
  struct Case {
    const char* tag;
    std::vector<std::array<double, 6>> combinations;  // axial tension positive
    double allow;
  };
  const Case cases[] = {
      {"push_pull", {push, pull}, 150},
      {"pull_push", {pull, push}, 150},
      {"pull_push_pull", {pull, push, pull}, 150},
      {"pull_pull", {pull, pull}, 250},
  };
  for (const Case& k : cases) {
    Job job(k.tag);
    job.common(1);
    std::string forc = "FORC\r\n";
    const int nc = static_cast<int>(k.combinations.size());
    for (int c = 1; c <= nc; ++c) forc += std::to_string(c) + " C=1 T=0\r\n";
    job.text("GJ1", "SYSTEM\r\nUNIT=0\r\n" + forc + "0\r\nSFRAME\r\n1 0 O=2\r\n1 Z=S\r\n1 M=1 O=3 0.3 Q=1\r\n0\r\n");
    std::vector<std::array<double, 6>> f;
    for (const auto& c : k.combinations) f.insert(f.end(), {c, c});
    job.forces({1}, {f}, nc);
    job.run();
    ASSERT_EQ(job.status, 0) << k.tag << "\n" << slurp(job.dir / "screen.txt");

    const std::string verdict = k.allow == 150 ? "  不满足要求" : "  满足要求  ";
    std::ostringstream ratio;
    ratio.setf(std::ios::fixed);
    ratio.precision(3);
    ratio.width(11);
    ratio << lam3 / k.allow;
    EXPECT_NE(job.file("SA2").find(std::string(23, ' ') + verdict + "   3轴长细比" + ratio.str()), std::string::npos)
        << k.tag << "\n"
        << job.file("SA2");

    // Per-section records: λ3 and the limit of that section's own sign.
    const auto recs = read_records(job.dir / "GJ1.FGV");
    ASSERT_EQ(recs.size(), 2u + 2u * nc) << k.tag;
    for (int c = 0; c < nc; ++c) {
      const auto& r = recs[2 + 2 * c];
      EXPECT_NEAR(r8_at(r, 12), lam3, 1e-9) << k.tag;
      EXPECT_EQ(r8_at(r, 13), k.combinations[c][0] < 0 ? 150 : 250) << k.tag << " combination " << c + 1;
    }
  }
}
