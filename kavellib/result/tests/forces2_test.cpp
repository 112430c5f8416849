// kavelresult force-table tests: wall (U5) and shell (A41) force files written byte by byte from their
// layouts with values that encode their own place, read back by combination, by element and streamed;
// member end-force files turned into records and stations; a tapered cantilever through the analysis
// core and taperforce against statics; cut, damaged and missing files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kavelresult/DResult.h"
#include "result/tests/result_bytes.h"

namespace fs = std::filesystem;

namespace {

// A job folder with a minimal job record and node table (the reader needs both to bind).
struct Job {
  fs::path dir;
  explicit Job(int combinations, int nodes = 4) {
    std::string t = (fs::temp_directory_path() / "forces2XXXXXX").string();
    dir = mkdtemp(t.data());
    std::vector<int32_t> w(232, 0);
    w[680 / 4] = nodes;
    w[688 / 4] = 1;
    w[(700 + 4 * 23) / 4] = combinations;
    Bytes sys, idh, id;
    sys.raw(w.data(), w.size() * 4);
    write("SYS", Bytes().rec(sys).b);
    idh.i(nodes).i(7).i(7 * nodes);
    for (int k = 0; k < 7 * nodes; ++k) id.i(k == 0 ? 1 : 0);
    write("ID", Bytes().rec(idh).rec(id).b);
  }
  ~Job() { fs::remove_all(dir); }
  std::string base() const { return (dir / "JOB").string(); }
  std::string file(const std::string& ext) const { return base() + "." + ext; }
  void write(const std::string& ext, const std::string& bytes) const {
    std::ofstream(file(ext), std::ios::binary) << bytes;
  }
  void cut(const std::string& ext, int drop) const { fs::resize_file(file(ext), fs::file_size(file(ext)) - drop); }
  void bind(DResult& r) const { ASSERT_EQ(r.SetFileName(base().c_str(), 0), 1); }
};

// Calls of a streamed read on a fresh stream until it gives 0; the failing call leaves the number 0,
// the table empty and the stream closed.
template <class T, class Read>
int streamed(Read read, CSortedIDVector<T>& table) {
  bifstream in;
  int number = -1, count = 0;
  while (read(in, number, table)) ++count;
  EXPECT_EQ(number, 0);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_FALSE(in.IsOpen());
  return count;
}

// ---------------------------------------------------------------------------------------------
// Walls

struct WallSpec {
  int I[5];
  int groups, regions;
  std::vector<int> blocks;  // block index of each region in file order
};

// Wall 4 without opening (both groups), wall 7 with a door (in-plane only), wall 9 with a window.
const WallSpec kWalls[] = {
    {{4, 1, 0, 0, 0}, 2, 1, {DWallForce::kWhole}},
    {{7, 2, 1, 1, 0}, 1, 3, {DWallForce::kLeft, DWallForce::kRight, DWallForce::kAbove}},
    {{9, 2, 0, 0, 1},
     2,
     5,
     {DWallForce::kWhole, DWallForce::kLeft, DWallForce::kRight, DWallForce::kAbove, DWallForce::kBelow}},
};
constexpr int kWallComb = 2;

// Value j (0..5) of group g, region p, combination c of wall w.
double wall_value(int w, int g, int p, int c, int j) { return 10000.0 * w + 1000 * g + 100 * p + 10 * c + j; }

std::string wall_file() {
  Bytes u;
  u.rec(Bytes().i(3).i(kWallComb));
  for (const WallSpec& w : kWalls) {
    Bytes h;
    for (int v : w.I) h.i(v);
    u.rec(h);
    for (int g = 0; g < w.groups; ++g)
      for (int p = 0; p < w.regions; ++p)
        for (int c = 1; c <= kWallComb; ++c) {
          Bytes r;
          for (int j = 0; j < 6; ++j) r.d(wall_value(w.I[0], g, p, c, j));
          u.rec(r);
        }
  }
  return u.b;
}

// The record of combination c must hold, per region, the in-plane six then the out-of-plane six
// (zeros without that group), and no other block.
void expect_wall(const WallSpec& w, int c, const DWallForce& f) {
  uint8_t mask = 0;
  for (int p = 0; p < w.regions; ++p) {
    mask |= uint8_t(1u << w.blocks[size_t(p)]);
    const double* b = f.GetBlock(w.blocks[size_t(p)]);
    ASSERT_NE(b, nullptr);
    for (int j = 0; j < 6; ++j) {
      EXPECT_EQ(b[j], wall_value(w.I[0], 0, p, c, j));
      EXPECT_EQ(b[6 + j], w.groups == 2 ? wall_value(w.I[0], 1, p, c, j) : 0.0);
    }
  }
  EXPECT_EQ(f.present, mask);
}

TEST(WallForces, ByCombinationByWallAndStreamed) {
  Job job(kWallComb);
  job.write("U5", wall_file());
  DResult r;
  job.bind(r);
  CSortedIDVector<DWallForce> table;
  for (int c = 1; c <= kWallComb; ++c) {
    ASSERT_EQ(r.GetOneCombAllWallForce(c, table), 1);
    ASSERT_EQ(table.GetSize(), 3);
    for (const WallSpec& w : kWalls) {
      ASSERT_TRUE(table.IsValidID(w.I[0]));
      expect_wall(w, c, *table.GetByID(w.I[0]));
    }
  }
  EXPECT_EQ(r.GetOneCombAllWallForce(kWallComb + 1, table), 0);
  EXPECT_EQ(table.GetSize(), 0);

  // Streamed: walls in file order, one record per combination keyed by combination number; the
  // per-wall query gives the same records.
  bifstream in;
  int wall = -1, seen = 0;
  while (r.RecycleGetOneWallForce(in, wall, table)) {
    const WallSpec& w = kWalls[seen++];
    ASSERT_EQ(wall, w.I[0]);
    ASSERT_EQ(table.GetSize(), kWallComb);
    CSortedIDVector<DWallForce> one;
    ASSERT_EQ(r.GetOneWallAllCombForce(wall, one), 1);
    for (int c = 1; c <= kWallComb; ++c) {
      expect_wall(w, c, *table.GetByID(c));
      EXPECT_EQ(*one.GetByID(c), *table.GetByID(c));
    }
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(wall, 0);
  EXPECT_FALSE(in.IsOpen());
  EXPECT_EQ(r.GetOneWallAllCombForce(5, table), 0);
}

// A wall without opening becomes two stations (lower and upper edge) of N22, Q11, M33, Q33, M11, M12;
// walls with an opening give nothing.
TEST(WallForces, StationsOfWallsWithoutOpening) {
  Job job(kWallComb);
  job.write("U5", wall_file());
  DResult r;
  job.bind(r);
  CSortedIDVector<DWallForce> table;
  ASSERT_EQ(r.GetOneCombAllWallForce(2, table), 1);
  DFrameForce f;
  ASSERT_EQ(f.CopyFrom(*table.GetByID(4), 3.0), 1);
  EXPECT_EQ(f.number, 4);
  ASSERT_EQ(f.GetSectionCount(), 2);
  const double* b = table.GetByID(4)->GetBlock(DWallForce::kWhole);
  const std::array<double, 7> lower = {0.0, b[0], b[1], b[2], b[8], b[6], b[7]};
  const std::array<double, 7> upper = {3.0, b[3], b[4], b[5], b[11], b[9], b[10]};
  EXPECT_EQ(f.sections[0], lower);
  EXPECT_EQ(f.sections[1], upper);
  for (int w : {7, 9}) {
    EXPECT_EQ(f.CopyFrom(*table.GetByID(w), 3.0), 0) << w;
    EXPECT_EQ(f.GetSectionCount(), 0);
  }
}

// Cut files, a count that claims more than the file holds, a missing file.
TEST(WallForces, DamagedAndMissingFiles) {
  Job job(kWallComb);
  DResult r;
  job.bind(r);
  CSortedIDVector<DWallForce> table;
  auto walls = [&](bifstream& in, int& wall, CSortedIDVector<DWallForce>& t) {
    return r.RecycleGetOneWallForce(in, wall, t);
  };
  EXPECT_EQ(r.GetOneCombAllWallForce(1, table), 0);  // no U5
  EXPECT_EQ(streamed(walls, table), 0);

  job.write("U5", wall_file());
  job.cut("U5", 4);
  ASSERT_EQ(r.GetOneCombAllWallForce(1, table), 0);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(streamed(walls, table), 2);  // the window wall is cut
  EXPECT_EQ(r.GetOneWallAllCombForce(4, table), 1);
  EXPECT_EQ(r.GetOneWallAllCombForce(9, table), 0);
  EXPECT_EQ(table.GetSize(), 0);

  // A billion combinations of a short file are refused before anything is read or allocated.
  Bytes u;
  u.rec(Bytes().i(1).i(1 << 30)).rec(Bytes().i(1).i(1).i(0).i(0).i(0));
  job.write("U5", u.b);
  EXPECT_EQ(r.GetOneCombAllWallForce(1, table), 0);
  EXPECT_EQ(streamed(walls, table), 0);
  EXPECT_EQ(r.GetOneWallAllCombForce(1, table), 0);
}

// ---------------------------------------------------------------------------------------------
// Shells

// Element 5 is a quadrilateral, element 8 a triangle; three combinations.
constexpr int kShellComb = 3;
const int kShells[2][2] = {{5, 4}, {8, 3}};

double shell_value(int e, int c, int corner, int j) { return 1000.0 * e + 100 * c + 10 * corner + j; }

std::string shell_file() {
  Bytes a;
  a.rec(Bytes().i(2).i(kShellComb));
  for (int c = 1; c <= kShellComb; ++c)
    for (const auto& s : kShells) {
      a.rec(Bytes().i(s[0]).i(s[1]));
      for (int k = 0; k < s[1]; ++k) {
        Bytes r;
        for (int j = 0; j < 8; ++j) r.d(shell_value(s[0], c, k, j));
        a.rec(r);
      }
    }
  return a.b;
}

void expect_shell(int e, int corners, int c, const DShellForce& f) {
  ASSERT_EQ(f.GetCornerCount(), corners);
  for (int k = 0; k < corners; ++k)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(f.corners[size_t(k)][size_t(j)], shell_value(e, c, k, j));
}

TEST(ShellForces, ByCombinationByElementAndStreamed) {
  Job job(kShellComb);
  job.write("A41", shell_file());
  DResult r;
  job.bind(r);
  CSortedIDVector<DShellForce> table;
  for (int c = kShellComb; c >= 1; --c) {
    ASSERT_EQ(r.GetOneCombAllShellForce(c, table), 1);
    ASSERT_EQ(table.GetSize(), 2);
    for (const auto& s : kShells) expect_shell(s[0], s[1], c, *table.GetByID(s[0]));
  }
  EXPECT_EQ(r.GetOneCombAllShellForce(0, table), 0);
  EXPECT_EQ(r.GetOneCombAllShellForce(kShellComb + 1, table), 0);

  for (const auto& s : kShells) {
    ASSERT_EQ(r.GetOneShellAllCombForce(s[0], table), 1);
    ASSERT_EQ(table.GetSize(), kShellComb);
    for (int c = 1; c <= kShellComb; ++c) expect_shell(s[0], s[1], c, *table.GetByID(c));
  }
  EXPECT_EQ(r.GetOneShellAllCombForce(6, table), 0);
  EXPECT_EQ(table.GetSize(), 0);

  bifstream in;
  int comb = -1, expected = 0;
  while (r.RecycleGetAllShellForce(in, comb, table)) {
    ASSERT_EQ(comb, ++expected);
    for (const auto& s : kShells) expect_shell(s[0], s[1], comb, *table.GetByID(s[0]));
  }
  EXPECT_EQ(expected, kShellComb);
  EXPECT_EQ(comb, 0);
  EXPECT_FALSE(in.IsOpen());

  // A stream moved between calls no longer knows its combination: the read stops.
  bifstream moved;
  ASSERT_EQ(r.RecycleGetAllShellForce(moved, comb, table), 1);
  moved.Seek(0, 0);
  EXPECT_EQ(r.RecycleGetAllShellForce(moved, comb, table), 0);
  EXPECT_EQ(table.GetSize(), 0);
}

TEST(ShellForces, DamagedAndMissingFiles) {
  Job job(kShellComb);
  DResult r;
  job.bind(r);
  CSortedIDVector<DShellForce> table;
  auto combinations = [&](bifstream& in, int& comb, CSortedIDVector<DShellForce>& t) {
    return r.RecycleGetAllShellForce(in, comb, t);
  };
  EXPECT_EQ(r.GetOneCombAllShellForce(1, table), 0);
  EXPECT_EQ(streamed(combinations, table), 0);

  // A cut file is refused whole, as the other force files are.
  job.write("A41", shell_file());
  job.cut("A41", 8);
  for (int c = 1; c <= kShellComb; ++c) EXPECT_EQ(r.GetOneCombAllShellForce(c, table), 0);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(r.GetOneShellAllCombForce(5, table), 0);
  EXPECT_EQ(streamed(combinations, table), 0);

  // A later combination that lists other elements than the first is damaged.
  std::string moved = shell_file();
  const int32_t other = 6;
  std::memcpy(&moved[16 + 2 * (16 + 4 * 72 + 16 + 3 * 72) + 4], &other, 4);  // element 5 of combination 3
  job.write("A41", moved);
  EXPECT_EQ(r.GetOneShellAllCombForce(5, table), 0);
  EXPECT_EQ(r.GetOneShellAllCombForce(8, table), 1);

  // A corner count of 5, and counts far beyond the file.
  std::string bad = shell_file();
  const int32_t five = 5;
  std::memcpy(&bad[16 + 8], &five, 4);  // first element head: (number, corners)
  job.write("A41", bad);
  EXPECT_EQ(r.GetOneCombAllShellForce(1, table), 0);
  for (auto [n, c] : {std::pair{1 << 30, 1}, std::pair{1, 1 << 30}, std::pair{-1, 1}}) {
    job.write("A41", Bytes().rec(Bytes().i(n).i(c)).b + shell_file().substr(16));
    EXPECT_EQ(r.GetOneCombAllShellForce(1, table), 0) << n << " " << c;
    EXPECT_EQ(r.GetOneShellAllCombForce(5, table), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Truss, thin-walled and pipe records

constexpr int kEndComb = 2;

// value j of member m, combination c
double end_value(int m, int c, int j) { return 100.0 * m + 10 * c + j; }

std::string end_file(const std::vector<std::pair<int, int>>& members, bool valuesInHead) {
  Bytes u;
  u.rec(Bytes().i(int32_t(members.size())).i(kEndComb));
  for (auto [m, n] : members) {
    Bytes h;
    h.i(m);
    if (valuesInHead) h.i(n);
    u.rec(h);
    for (int c = 1; c <= kEndComb; ++c) {
      Bytes r;
      for (int j = 0; j < n; ++j) r.d(end_value(m, c, j));
      u.rec(r);
    }
  }
  return u.b;
}

TEST(MemberRecords, TrussThinWalledAndPipeTablesAndStations) {
  Job job(kEndComb);
  job.write("U8", end_file({{3, 1}, {6, 1}}, false));
  job.write("U6", end_file({{2, 12}}, false));
  job.write("U10", end_file({{4, 12}, {5, 18}}, true));
  DResult r;
  job.bind(r);
  const double L = 4.0;
  DFrameForce f;

  CSortedIDVector<DTrussForce> truss;
  ASSERT_EQ(r.GetOneCombAllTrussForce(2, truss), 1);
  ASSERT_EQ(truss.GetSize(), 2);
  EXPECT_EQ(truss.GetByID(6)->force, end_value(6, 2, 0));
  ASSERT_EQ(f.CopyFrom(*truss.GetByID(6), L), 1);
  ASSERT_EQ(f.GetSectionCount(), 2);
  EXPECT_EQ(f.sections[1], (std::array<double, 7>{L, end_value(6, 2, 0), 0, 0, 0, 0, 0}));

  CSortedIDVector<DCframeForce> thin;
  ASSERT_EQ(r.GetOneCombAllCframeForce(1, thin), 1);
  ASSERT_EQ(f.CopyFrom(*thin.GetByID(2), 0.0), 1);
  ASSERT_EQ(f.GetSectionCount(), 2);
  for (int j = 0; j < 6; ++j) {
    EXPECT_EQ(f.sections[0][size_t(j + 1)], end_value(2, 1, j));
    EXPECT_EQ(f.sections[1][size_t(j + 1)], end_value(2, 1, 6 + j));
  }
  EXPECT_EQ(f.sections[1][0], 0.0);

  // A straight pipe has ends I and J, a bend also the middle at half the length.
  CSortedIDVector<DPipeForce> pipe;
  ASSERT_EQ(r.GetOneCombAllPipeForce(2, pipe), 1);
  const DPipeForce& straight = *pipe.GetByID(4);
  const DPipeForce& bend = *pipe.GetByID(5);
  EXPECT_EQ(straight.threeSections, 0);
  EXPECT_EQ(bend.threeSections, 1);
  ASSERT_EQ(f.CopyFrom(straight, L), 1);
  ASSERT_EQ(f.GetSectionCount(), 2);
  EXPECT_EQ(f.sections[1][0], L);
  EXPECT_EQ(f.sections[1][1], end_value(4, 2, 6));
  ASSERT_EQ(f.CopyFrom(bend, L), 1);
  ASSERT_EQ(f.GetSectionCount(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(f.sections[size_t(s)][0], L * s / 2);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(f.sections[size_t(s)][size_t(j + 1)], end_value(5, 2, 6 * s + j));
  }

  // Streamed member by member, one record per combination; the same as the per-member tables.
  bifstream in;
  int member = 0, count = 0;
  CSortedIDVector<DPipeForce> one;
  while (r.RecycleGetOnePipeForce(in, member, pipe)) {
    ++count;
    ASSERT_EQ(pipe.GetSize(), kEndComb);
    ASSERT_EQ(r.GetOnePipeAllCombForce(member, one), 1);
    for (int c = 1; c <= kEndComb; ++c) {
      EXPECT_EQ(*pipe.GetByID(c), *one.GetByID(c));
      EXPECT_EQ(pipe.GetByID(c)->force[0], end_value(member, c, 0));
    }
  }
  EXPECT_EQ(count, 2);
  bifstream tin;
  std::vector<int> members;
  while (r.RecycleGetOneTrussForce(tin, member, truss)) {
    members.push_back(member);
    EXPECT_EQ(truss.GetByID(2)->force, end_value(member, 2, 0));
  }
  EXPECT_EQ(members, (std::vector<int>{3, 6}));
  ASSERT_EQ(r.GetOneCframeAllCombForce(2, thin), 1);
  EXPECT_EQ(thin.GetByID(2)->force[11], end_value(2, 2, 11));

  job.cut("U10", 4);
  EXPECT_EQ(r.GetOneCombAllPipeForce(1, pipe), 0);
  EXPECT_EQ(pipe.GetSize(), 0);
  auto pipes = [&](bifstream& in, int& m, CSortedIDVector<DPipeForce>& t) {
    return r.RecycleGetOnePipeForce(in, m, t);
  };
  EXPECT_EQ(streamed(pipes, pipe), 1);
}

// The new records through the library streams: payload sizes and a round trip.
TEST(MemberRecords, PayloadsRoundTrip) {
  DWallForce w;
  w.number = 12;
  double v[12];
  for (int j = 0; j < 12; ++j) v[j] = j + 0.5;
  w.SetBlock(DWallForce::kLeft, v);
  w.SetBlock(DWallForce::kBelow, v);
  DShellForce s;
  s.number = 3;
  s.corners.assign(3, {1, 2, 3, 4, 5, 6, 7, 8});
  DPipeForce p;
  p.number = 2;
  p.threeSections = 1;
  p.force[17] = -4;
  bcountstream n;
  w.Fields(n);
  EXPECT_EQ(n.bytes, 4 + 1 + 2 * 96);
  n.bytes = 0;
  s.Fields(n);
  EXPECT_EQ(n.bytes, 4 + 2 + 3 * 64);

  const fs::path path = fs::temp_directory_path() / ("forces2_" + std::to_string(::getpid()) + ".bin");
  {
    bofstream out(path.string().c_str());
    w.Serialize(out);
    s.Serialize(out);
    p.Serialize(out);
    ASSERT_EQ(out.Close(), 1);
  }
  bifstream in(path.string().c_str());
  DWallForce w2;
  DShellForce s2;
  DPipeForce p2;
  w2.Serialize(in);
  s2.Serialize(in);
  p2.Serialize(in);
  EXPECT_FALSE(in.Fail());
  EXPECT_EQ(w2, w);
  EXPECT_EQ(w2.GetBlock(DWallForce::kWhole), nullptr);
  EXPECT_EQ(s2, s);
  EXPECT_EQ(p2, p);
  in.Close();
  fs::remove(path);
}

// ---------------------------------------------------------------------------------------------
// Tapered members through the analysis core and taperforce

// A tapered cantilever of length 4 along X, fixed at node 1, deeper at the root; load case 1 pulls the
// tip down in Z (axis 2), load case 2 pushes it along Y. Statically determinate: at distance x from
// the root the shear is the tip load and the moment the tip load times (L - x), whatever the taper.
constexpr double kL = 4.0, kPz = 10.0, kPy = 5.0;
const char* kTapered =
    "SYSTEM:\r\nN=2 L=2 U=1 0 UNIT=0\r\n\r\n"
    "RESTRAINT\r\n1 R=1 1 1 1 1 1\r\n\r\n"
    "LOADS\r\n2 L=1 F=0 0 -10 0 0 0\r\n2 L=2 F=0 5 0 0 0 0\r\n\r\n"
    "JOINT\r\n1 C=0 0 0\r\n2 C=4 0 0\r\n\r\n"
    "VFRAME\r\n1 0 0 O=2\r\n1 BI=0.3 DI=0.6 BJ=0.3 DJ=0.3 G=8E7 E=2E8 C=0\r\n"
    "1 1 2 M=1 DIR2=0 0 1 T=5 L=0\r\n\r\n";

struct Chain {
  fs::path dir;
  Chain() {
    std::string t = (fs::temp_directory_path() / "taperXXXXXX").string();
    dir = mkdtemp(t.data());
    std::ofstream(dir / "TAPER", std::ios::binary) << kTapered;
  }
  ~Chain() { fs::remove_all(dir); }
  int run(const std::string& program) const {
    const std::string cmd = "cd '" + dir.string() + "' && '" + std::string(KAVEL_TEST_BINARY_DIR) + "/bin/" + program +
                            "' TAPER > " + program + ".out 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
};

TEST(TaperedForces, CantileverAgainstStatics) {
  Chain job;
  ASSERT_EQ(job.run("kavelcore"), 0);
  ASSERT_EQ(job.run("taperforce"), 0);
  DResult r;
  ASSERT_EQ(r.SetFileName((job.dir / "TAPER").string().c_str(), 0), 1);
  const double P[2][2] = {{kPz, 0.0}, {0.0, kPy}};  // |load| along axis 2 and axis 3 per combination
  std::vector<CSortedIDVector<DFrameForce>> byComb(2);
  for (int c = 1; c <= 2; ++c) {
    CSortedIDVector<DFrameForce>& t = byComb[size_t(c - 1)];
    ASSERT_EQ(r.GetOneCombAllVframeForce(c, t), 1);
    ASSERT_EQ(t.GetSize(), 1);
    const DFrameForce& f = *t.GetByID(1);
    ASSERT_EQ(f.GetSectionCount(), 7);  // a tapered member is cut into six equal parts
    EXPECT_NEAR(f.sections[0][0], 0.0, 1e-12);
    EXPECT_NEAR(f.sections[6][0], kL, 1e-12);
    for (const auto& s : f.sections) {
      const double x = s[0];
      EXPECT_NEAR(s[1], 0.0, 1e-9);                                     // axial
      EXPECT_NEAR(std::fabs(s[2]), P[c - 1][0], 1e-9) << x;             // shear, 1-2 plane
      EXPECT_NEAR(std::fabs(s[3]), P[c - 1][0] * (kL - x), 1e-9) << x;  // moment, 1-2 plane
      EXPECT_NEAR(std::fabs(s[4]), P[c - 1][1], 1e-9) << x;             // shear, 1-3 plane
      EXPECT_NEAR(std::fabs(s[5]), P[c - 1][1] * (kL - x), 1e-9) << x;  // moment, 1-3 plane
      EXPECT_NEAR(s[6], 0.0, 1e-9);                                     // torsion
    }
  }
  // The member over all combinations and the streamed read give the same records.
  CSortedIDVector<DFrameForce> member;
  ASSERT_EQ(r.GetOneVframeAllCombForce(1, member), 1);
  bifstream in;
  int number = 0;
  CSortedIDVector<DFrameForce> streamed;
  ASSERT_EQ(r.RecycleGetOneVframeForce(in, number, streamed), 1);
  EXPECT_EQ(number, 1);
  for (int c = 1; c <= 2; ++c) {
    EXPECT_EQ(member.GetByID(c)->sections, byComb[size_t(c - 1)].GetByID(1)->sections);
    EXPECT_EQ(*streamed.GetByID(c), *member.GetByID(c));
  }
  EXPECT_EQ(r.RecycleGetOneVframeForce(in, number, streamed), 0);
  EXPECT_EQ(number, 0);
  // The vector form reads the same file.
  std::vector<DFrameForceResult> rows;
  ASSERT_EQ(r.GetOneCombAllVframeForce(2, rows), 1);
  EXPECT_EQ(rows[0].force[6 * 2 + 4], byComb[1].GetByID(1)->sections[2][5]);
}

}  // namespace
