// recovery/tests/job_fixture: job folders of hand-made job files for the recovery programs
//
// Everything here writes the files byte by byte from their documented layouts, independently of the
// library the programs use: the job system record (936 bytes), framed sequential records, direct
// vector files, and the data file. The programs are run as processes from the test's own folder.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace rtest {

struct Rec {
  std::vector<unsigned char> b;
  Rec& i(int32_t v) {
    unsigned char c[4];
    std::memcpy(c, &v, 4);
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  Rec& d(double v) {
    unsigned char c[8];
    std::memcpy(c, &v, 8);
    b.insert(b.end(), c, c + 8);
    return *this;
  }
  Rec& is(const std::vector<int>& v) {
    for (int x : v) i(x);
    return *this;
  }
  Rec& ds(const std::vector<double>& v) {
    for (double x : v) d(x);
    return *this;
  }
};

// Reader of a framed record.
struct RecIn {
  std::vector<unsigned char> b;
  std::size_t p = 0;
  int32_t i() {
    int32_t v;
    std::memcpy(&v, &b[p], 4);
    p += 4;
    return v;
  }
  double d() {
    double v;
    std::memcpy(&v, &b[p], 8);
    p += 8;
    return v;
  }
};

struct Group {
  std::string word;
  int count, type;
};

struct SysSpec {
  int nstat = 1, nnode = 2, neq = 6;
  std::vector<Group> groups;
  std::map<int, int> cw;  // control words by number (1-based)
};

// Job record of one element group.
inline SysSpec group_sys(int nstat, int nnode, int neq, const char* word, int count, int type) {
  SysSpec s;
  s.nstat = nstat;
  s.nnode = nnode;
  s.neq = neq;
  s.groups = {{word, count, type}};
  return s;
}

class JobDir {
 public:
  explicit JobDir(const std::string& name = "JOB") : name_(name) {
    // the programs are built beside the test executable
    bin_ = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    std::string tmpl = (std::filesystem::temp_directory_path() / "recovXXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    dir_ = mkdtemp(buf.data());
  }
  ~JobDir() {
    if (!std::getenv("KEEP_JOB_DIRS")) std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& ext) const { return dir_ + "/" + name_ + (ext.empty() ? "" : "." + ext); }
  const std::string& dir() const { return dir_; }

  void sys(const SysSpec& s) {
    std::vector<unsigned char> r(928, 0);
    auto put = [&](std::size_t off, int32_t v) { std::memcpy(&r[off - 4], &v, 4); };  // offsets from file start
    std::string nm = name_;
    nm.resize(10, ' ');
    nm += static_cast<char>(name_.size() + 2);
    nm += 'C';
    std::memcpy(&r[0], nm.data(), 12);
    for (int g = 0; g < 55; ++g) std::memcpy(&r[12 + 4 * g], "    ", 4);
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
      std::string w = s.groups[g].word;
      w.resize(4, ' ');
      std::memcpy(&r[12 + 4 * g], w.data(), 4);
      put(236 + 4 * g, s.groups[g].count);
      put(456 + 4 * g, s.groups[g].type);
    }
    put(676, 0);
    put(680, s.nstat);
    put(684, s.nnode);
    put(688, static_cast<int32_t>(s.groups.size()));
    put(692, s.neq);
    put(696, s.neq);
    put(700, 0);
    std::map<int, int> cw = s.cw;
    if (!cw.count(1)) cw[1] = 5;        // static solution complete
    if (!cw.count(6)) cw[6] = 1 << 20;  // work-array size in words
    for (auto [k, v] : cw) put(704 + 4 * (k - 1), v);
    Rec rec;
    rec.b = r;
    seq_to(path("SYS"), {rec});
    seq_to(dir_ + "/SYSTEM", {rec});
  }
  void data(const std::string& text) {
    std::ofstream f(path(""), std::ios::binary);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) f << line << "\r\n";
  }
  void seq(const std::string& ext, const std::vector<Rec>& recs) { seq_to(path(ext), recs); }
  // Direct vector file: records of neq + 1 reals; record k holds vectors[k-1] (padded with zeros).
  void direct(const std::string& ext, const std::vector<std::vector<double>>& vectors, int neq) {
    std::ofstream f(path(ext), std::ios::binary);
    for (const auto& v : vectors) {
      std::vector<double> r(neq + 1, 0.0);
      for (std::size_t k = 0; k < v.size() && k < r.size(); ++k) r[k] = v[k];
      f.write(reinterpret_cast<const char*>(r.data()), 8 * r.size());
    }
  }
  int run(const std::string& program, const std::string& args = "") const {
    std::string cmd =
        "cd '" + dir_ + "' && '" + bin_ + "/" + program + "' " + name_ + " " + args + " > " + program + ".out 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string text(const std::string& file) const {
    std::ifstream f(file.find('/') == std::string::npos ? dir_ + "/" + file : file, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string bytes(const std::string& ext) const { return text(path(ext)); }
  bool exists(const std::string& ext) const { return std::filesystem::exists(path(ext)); }
  std::vector<RecIn> records(const std::string& ext) const {
    std::string s = bytes(ext);
    std::vector<RecIn> out;
    std::size_t p = 0;
    while (p + 8 <= s.size()) {
      int32_t n;
      std::memcpy(&n, &s[p], 4);
      RecIn r;
      r.b.assign(s.begin() + p + 4, s.begin() + p + 4 + n);
      int32_t n2;
      std::memcpy(&n2, &s[p + 4 + n], 4);
      if (n2 != n) break;
      out.push_back(r);
      p += 8 + n;
    }
    return out;
  }

 private:
  static void seq_to(const std::string& file, const std::vector<Rec>& recs) {
    std::ofstream f(file, std::ios::binary);
    for (const Rec& r : recs) {
      int32_t n = static_cast<int32_t>(r.b.size());
      f.write(reinterpret_cast<const char*>(&n), 4);
      f.write(reinterpret_cast<const char*>(r.b.data()), n);
      f.write(reinterpret_cast<const char*>(&n), 4);
    }
  }
  std::string name_, dir_, bin_;
};

// ---- frame members: textbook stiffness of a straight prismatic member along global X ----------------
// Freedoms per node: u v w rx ry rz; member freedoms: node I then node J. The basic forces are the end
// moments about axis 3 at I and J, the axial force, the end moments about axis 2 at I and J, and the torque.
inline std::vector<double> frame_stress_matrix(double E, double A, double I22, double I33, double G, double J,
                                               double L) {
  std::vector<double> S(6 * 12, 0.0);
  auto s = [&](int row, int col) -> double& { return S[col * 6 + row]; };
  const double k3 = E * I33 / L, k2 = E * I22 / L;
  // about axis 3 (plane 1-2): m = EI/L (4 thI + 2 thJ - 6 (vJ - vI)/L)
  s(0, 5) = 4 * k3, s(0, 11) = 2 * k3, s(0, 1) = 6 * k3 / L, s(0, 7) = -6 * k3 / L;
  s(1, 5) = 2 * k3, s(1, 11) = 4 * k3, s(1, 1) = 6 * k3 / L, s(1, 7) = -6 * k3 / L;
  s(2, 0) = -E * A / L, s(2, 6) = E * A / L;
  // about axis 2 (plane 1-3), w along 3: m = EI/L (4 thI + 2 thJ + 6 (wJ - wI)/L)
  s(3, 4) = 4 * k2, s(3, 10) = 2 * k2, s(3, 2) = -6 * k2 / L, s(3, 8) = 6 * k2 / L;
  s(4, 4) = 2 * k2, s(4, 10) = 4 * k2, s(4, 2) = -6 * k2 / L, s(4, 8) = 6 * k2 / L;
  s(5, 3) = -G * J / L, s(5, 9) = G * J / L;
  return S;
}

struct FrameMember {
  int number = 1;
  std::vector<int> eqs;
  int kind = 1;
  int code = 0, sectype = 1;
  double L = 1.0;
  std::vector<double> S, P;  // S 6 x m, P npr x nlc
  std::vector<int> LG;
  double a = 0, b = 0;
  std::vector<double> r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

struct FrameFile {
  std::vector<int> header;  // 7 integers (6 for tapered members)
  std::vector<Rec> tables;  // stress-table record, when the header announces tables
  std::vector<double> single, secv;
  std::vector<int> lint;  // load table integers (empty: no load table)
  std::vector<double> lval;
  std::vector<FrameMember> members;
};

inline void write_frame_files(JobDir& job, const std::string& n, const FrameFile& ff) {
  std::vector<Rec> recs, krecs;
  recs.push_back(Rec().is(ff.header));
  for (const Rec& t : ff.tables) recs.push_back(t);
  recs.push_back(Rec().ds(ff.single).ds(ff.secv));
  if (!ff.lint.empty()) recs.push_back(Rec().is(ff.lint).ds(ff.lval));
  for (const auto& m : ff.members) {
    recs.push_back(Rec().i(static_cast<int>(m.eqs.size())).i(m.kind).i(m.number).is(m.eqs));
    if (m.kind == 1)
      recs.push_back(Rec().i(m.code).i(m.sectype).d(m.L).ds(m.S).ds(m.P).is(m.LG).d(m.a).d(m.b).ds(m.r));
    else if (m.kind == 2)
      recs.push_back(Rec().ds(m.P).is(m.LG));
    krecs.push_back(Rec().i(static_cast<int>(m.eqs.size())).i(0).i(3).is(m.eqs));
  }
  job.seq("T" + n, recs);
  job.seq("K" + n, krecs);
}

// A chain of members along X, member i between nodes i and i + 1 (equations 6 i + 1 .. 6 i + 12), one
// section type, span-load data from fill() per member, no load groups.
template <class Fill>
FrameFile frame_chain(int nmem, int nlc, double E, double A, double I2, double I3, double G, double J,
                      double (*length)(int), Fill&& fill) {
  FrameFile ff;
  ff.header = {1, 0, 0, 0, 0, 0, 0};
  ff.single = {0.0};
  ff.secv.assign(6, 0.0);
  for (int i = 0; i < nmem; ++i) {
    FrameMember m;
    m.number = i + 1;
    m.L = length(i);
    for (int k = 0; k < 12; ++k) m.eqs.push_back(6 * i + k + 1);
    m.S = frame_stress_matrix(E, A, I2, I3, G, J, m.L);
    m.P.assign(9 * nlc, 0.0);
    for (auto& p : m.P) p = fill();
    m.LG.assign(nlc, 0);
    ff.members.push_back(std::move(m));
  }
  return ff;
}

// Section records of a frame force file (after the header): per member, positions and forces.
struct FrameForces {
  int count = 0, ncomb = 0;
  struct Member {
    int number, code;
    std::vector<double> x;
    std::vector<std::array<double, 6>> F;  // ncomb x ns, combination-major
  };
  std::vector<Member> members;
  const std::array<double, 6>& at(int member, int comb, int section) const {
    const auto& m = members[member];
    return m.F[static_cast<std::size_t>(comb) * m.x.size() + section];
  }
};

inline FrameForces read_frame_forces(const JobDir& job, const std::string& ext) {
  auto recs = job.records(ext);
  FrameForces out;
  std::size_t k = 0;
  out.count = recs[k].i();
  out.ncomb = recs[k].i();
  ++k;
  for (int m = 0; m < out.count; ++m) {
    FrameForces::Member mm;
    mm.number = recs[k].i();
    mm.code = recs[k].i();
    int ns = recs[k].i();
    for (int s = 0; s < ns; ++s) mm.x.push_back(recs[k].d());
    ++k;
    for (int c = 0; c < out.ncomb * ns; ++c, ++k) {
      std::array<double, 6> f;
      for (auto& v : f) v = recs[k].d();
      mm.F.push_back(f);
    }
    out.members.push_back(mm);
  }
  return out;
}

// Two thin-walled members whose end values are known in closed form, with the node files, NAME.T6 and
// NAME.DIS of one load case (d_q = 0.01 q). Member 1 spans equations 1..12 with unit transformations,
// zero end angles and stiffness rows that pick one freedom each (X(r, r) = 10 (r + 1),
// Y(r, 6 + r) = -5 (r + 1)); member 2 reuses its matrices (kind 2) with end I restrained and end J at
// equations 1..6. Returns each member's end values P - K d in the force file's order: axial, Q2, M2,
// Q3, M3, torque at end I, then at end J.
inline std::array<std::array<double, 12>, 2> write_thin_walled_pair(JobDir& job) {
  job.seq("XYZ", {Rec().i(2).i(3).i(6), Rec().ds({0, 1, 0, 0, 0, 0})});
  job.seq("ID", {Rec().i(2).i(7).i(14), Rec().is({1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12, 0, 0})});
  std::vector<double> Y(72, 0.0), X(72, 0.0), P1(12, 0.0), P2(12, 0.0);
  for (int r = 0; r < 6; ++r) {
    X[12 * r + r] = 10.0 * (r + 1);      // row r of X picks freedom r
    Y[12 * r + 6 + r] = -5.0 * (r + 1);  // row r of Y picks freedom 6 + r
  }
  P1[0] = 1.0;
  P2[6] = 2.0;
  std::vector<int> e1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<int> e2 = {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  std::vector<double> R = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  job.seq("T6", {Rec().i(12).i(1).i(1).is(e1), Rec().i(1).i(0).d(0.0).d(0.0).is(e1).ds(Y).ds(X).ds(P1).ds(R),
                 Rec().i(12).i(2).i(2).is(e2), Rec().is(e2).ds(P2)});
  std::vector<double> d(12);
  for (int q = 0; q < 12; ++q) d[q] = 0.01 * (q + 1);
  job.direct("DIS", {d}, 12);
  // C: combined end values in the element's order, then resolved into the file's order and signs
  double C1[12], C2[12];
  for (int r = 0; r < 6; ++r) {
    C1[r] = P1[r] - 10.0 * (r + 1) * d[r];
    C1[6 + r] = P1[6 + r] + 5.0 * (r + 1) * d[6 + r];
    C2[r] = P2[r];
    C2[6 + r] = P2[6 + r] + 5.0 * (r + 1) * d[r];
  }
  auto order = [](const double* C) {
    return std::array<double, 12>{C[0], -C[1], -C[4], -C[2], C[5], C[3], -C[6], C[7], C[10], C[8], -C[11], -C[9]};
  };
  return {order(C1), order(C2)};
}

}  // namespace rtest
