// libFuzzer target of the result reader: a small valid job in a per-process folder, one of its result
// files (or its job record, node table or coordinates) replaced by the input, then every query that
// reads that file with numbers inside and outside the job's ranges. A query must answer 0 with its
// output zeroed or emptied, or 1; never read out of bounds, loop for ever or allocate far beyond the
// file.
//
// Input: byte 0 picks the file kind (one more value: two files, bytes 1 and 2 their kinds, bytes 3-4
// where the rest is split); the rest is the file. KAVEL_FUZZ_KIND=EXT (or TWO) holds every input to
// one kind. With KAVEL_FUZZ_WRITE_SEEDS=DIR the target writes a well-formed input of every kind into
// DIR and exits.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kavelresult/DResult.h"
#include "result/tests/result_bytes.h"

namespace fs = std::filesystem;

namespace {

// ---- The job: four nodes, eleven equations ----
// Node 1 is the master of a rigid floor (X 1, Y 2, RZ 3); node 2 its slave keeping Z (4); node 3 free
// in all six directions (5..10); node 4 carried by node 3 as a rigid body, keeping RX (11).
constexpr int kNodes = 4, kNeq = 11;
// Kept small and mostly different, so an answer that mixes up two counts tends to show. The force
// files carry kForceComb in their own first record, and the checks of those files ask for numbers
// around it.
constexpr int kCases = 2, kDispComb = 2, kForceComb = 2, kModes = 3, kSpecDir = 2, kSpecModes = 2, kSteps = 3;

// Gives numbers that tell their place: value(2, 3) is 0.023. Within the small ranges used here two
// different index pairs do not meet, so a value read from the wrong slot differs from the right
// one.
double value(int a, int b) { return 0.01 * a + 0.001 * b; }

// Builds the job record as one record of 232 words, zero except for the counts set here. histKind
// goes in as given, so the caller can make the record fit the step file under test.
std::string sys_bytes(int histKind) {
  std::vector<int32_t> w(232, 0);
  // Takes offsets from the start of the file, while w starts after the four bytes that open the
  // record. Offset 680 therefore lands in word (680 - 4) / 4 = 169.
  auto at = [&](int fileOffset) -> int32_t& { return w[size_t(fileOffset - 4) / 4]; };
  at(680) = kCases;
  at(684) = kNodes;
  at(692) = kNeq;
  at(700) = kModes;
  // Counts from 1: cw(1) is offset 704 and cw(24) is 704 + 4 * 23 = 796, which is word 198 of the
  // 232.
  auto cw = [&](int k) -> int32_t& { return at(704 + 4 * (k - 1)); };
  cw(1) = 5;
  cw(7) = kSpecDir;
  cw(8) = kSpecModes;
  cw(12) = kSteps;
  cw(13) = histKind;
  cw(23) = kDispComb;
  cw(24) = kForceComb;
  Bytes r;
  r.raw(w.data(), w.size() * 4);
  return Bytes().rec(r).b;
}

std::string id_bytes() {
  // columns X, Y, Z, RX, RY, RZ, master; node after node within a column
  const int32_t ID[7][kNodes] = {{1, 0, 5, 0}, {2, 0, 6, 0},  {0, 4, 7, 0}, {0, 0, 8, 11},
                                 {0, 0, 9, 0}, {3, 0, 10, 0}, {0, 1, 0, -3}};
  Bytes h, v;
  // The head gives rows, columns and their product, here 4, 7 and 28, and the value record must
  // hold that many numbers. The coordinates, masses and directions below use the same head of
  // three.
  h.i(kNodes).i(7).i(7 * kNodes);
  for (auto& col : ID)
    for (int32_t x : col) v.i(x);
  return Bytes().rec(h).rec(v).b;
}

std::string xyz_bytes() {
  const double X[3][kNodes] = {{0, 1, 2, 2.5}, {0, 0.5, 0, 1}, {3, 3, 0, 0.5}};
  Bytes h, v;
  h.i(kNodes).i(3).i(3 * kNodes);
  for (auto& col : X)
    for (double x : col) v.d(x);
  return Bytes().rec(h).rec(v).b;
}

// Plain doubles with no record around them: each result takes kNeq + 1 = 12 doubles, so result r
// starts at byte (r - 1) * 96. The twelfth is 100 * r, far from the equation values, so a reader
// that is off by one slot gives a visibly wrong number.
std::string direct_bytes(int records) {
  Bytes b;
  for (int r = 1; r <= records; ++r)
    for (int e = 0; e <= kNeq; ++e) b.d(e == kNeq ? 100.0 * r : value(r, e));
  return b.b;
}

std::string mas_bytes() {
  Bytes h, v;
  h.i(kNeq).i(1).i(kNeq);
  for (int e = 0; e < kNeq; ++e) v.d(1.0 + e);
  return Bytes().rec(h).rec(v).b;
}

// Also without records around the rows: nine rows of one double per node for each combination, 18
// rows in all. Combination 2 starts at row 9, which is double 36. A node's nine values therefore
// lie kNodes doubles apart.
std::string stress_bytes() {
  Bytes b;
  for (int r = 0; r < kForceComb * 9; ++r)
    for (int n = 0; n < kNodes; ++n) b.d(value(r, n));
  return b.b;
}

// One row of six doubles, the payload that the frame and wall files repeat. six(1) holds 0.010 to
// 0.015.
Bytes six(int a) {
  Bytes r;
  for (int c = 0; c < 6; ++c) r.d(value(a, c));
  return r;
}

// Frame-shaped force files: two members with two and three sections.
std::string frame_bytes() {
  Bytes b;
  b.rec(Bytes().i(2).i(kForceComb));
  for (int m = 1; m <= 2; ++m) {
    // Member 1 gets two sections at 0 and 1, member 2 three at 0, 0.5 and 1. With n at least 2 the
    // division by n - 1 below is never by zero.
    const int n = m + 1;
    Bytes h;
    h.i(10 + m).i(m).i(n);
    for (int s = 0; s < n; ++s) h.d(s / double(n - 1));
    b.rec(h);
    // One record per section, all combinations of a member together before the next member: 2 * 2
    // = 4 records for member 11 and 2 * 3 = 6 for member 12. Reading one combination thus means
    // stepping over the others.
    for (int c = 0; c < kForceComb * n; ++c) b.rec(six(c));
  }
  return b.b;
}

// End-force files: values per combination record fixed (U6 12, U8 1) or in the head (U10).
std::string end_bytes(int values, bool inHead) {
  Bytes b;
  b.rec(Bytes().i(2).i(kForceComb));
  for (int m = 1; m <= 2; ++m) {
    // With inHead the argument values is not used: the members take 12 and 18 numbers, so a reader
    // cannot carry the size of one member over to the next.
    const int v = inHead ? (m == 1 ? 12 : 18) : values;
    Bytes h;
    h.i(20 + m);
    if (inHead) h.i(v);
    b.rec(h);
    for (int c = 0; c < kForceComb; ++c) {
      Bytes r;
      for (int q = 0; q < v; ++q) r.d(value(c, q));
      b.rec(r);
    }
  }
  return b.b;
}

// Each spring has a head of three integers and then one record with a single double per
// combination, the smallest payload among the force files.
std::string spring_bytes() {
  Bytes b;
  b.rec(Bytes().i(2).i(kForceComb));
  for (int s = 1; s <= 2; ++s) {
    b.rec(Bytes().i(s).i(s).i(s + 1));
    for (int c = 0; c < kForceComb; ++c) b.rec(Bytes().d(value(s, c)));
  }
  return b.b;
}

// Walls: one without opening and both groups, one with a window and the in-plane group only.
std::string wall_bytes() {
  Bytes b;
  b.rec(Bytes().i(2).i(kForceComb));
  b.rec(Bytes().i(1).i(1).i(0).i(0).i(0));
  for (int k = 0; k < 2 * 1 * kForceComb; ++k) b.rec(six(k));
  b.rec(Bytes().i(2).i(2).i(1).i(0).i(1));
  for (int k = 0; k < 1 * 5 * kForceComb; ++k) b.rec(six(k));
  return b.b;
}

// Here the combination is the outer loop and the element the inner one, the reverse of the frame,
// end, spring and wall files. Both elements come back in every combination with their head, and
// with 3 and 4 corners the blocks differ in length.
std::string shell_bytes() {
  Bytes b;
  b.rec(Bytes().i(2).i(kForceComb));
  for (int c = 0; c < kForceComb; ++c)
    for (int e = 1; e <= 2; ++e) {
      const int n = e == 1 ? 3 : 4;
      b.rec(Bytes().i(e).i(n));
      for (int k = 0; k < n; ++k) {
        Bytes r;
        for (int q = 0; q < 8; ++q) r.d(value(k, q));
        b.rec(r);
      }
    }
  return b.b;
}

// Steel check: member 5 checked for both combinations, member 6 skipped, member 7 for one.
std::string check_bytes() {
  Bytes b;
  b.rec(Bytes().i(3).i(kForceComb));
  // Nothing in a member's head says how many rows follow, and these counts give 4, 0 and 2. What
  // sets a row apart from the next head is its length: 18 doubles and an integer against two
  // integers and two doubles.
  const int checked[] = {kForceComb, 0, 1};
  for (int m = 0; m < 3; ++m) {
    const int n = 2;
    Bytes h;
    h.i(5 + m).i(n);
    for (int s = 0; s < n; ++s) h.d(s);
    b.rec(h);
    for (int c = 0; c < checked[m] * n; ++c) {
      Bytes r;
      for (int q = 0; q < 18; ++q) r.d(value(c, q));
      r.i(c % 3);
      b.rec(r);
    }
  }
  return b.b;
}

std::string cqc_bytes() {
  Bytes rec, Q, rho;
  rec.i(2).i(1);
  // Gives 0.5, -1.5, -1.5, 0.5, so both signs occur.
  for (int q = 0; q < kSpecModes * kSpecDir; ++q) Q.d(q % 3 == 0 ? 0.5 : -1.5);
  // A symmetric matrix with ones on the diagonal and 0.25 elsewhere.
  for (int i = 0; i < kSpecModes; ++i)
    for (int j = 0; j < kSpecModes; ++j) rho.d(i == j ? 1.0 : 0.25);
  return Bytes().rec(Bytes().d(0.0)).rec(rec).rec(Q).rec(rho).b;
}

std::string dir_bytes() {
  Bytes h, v;
  h.i(6).i(kModes).i(6 * kModes);
  for (int q = 0; q < 6 * kModes; ++q) v.d(value(q, 1));
  return Bytes().rec(h).rec(v).b;
}

// BUC and CST share this layout except for the record of factors, which stands between the head
// and the vectors and is written for BUC. The head's count therefore governs the factors as well
// as the number of vectors.
std::string series_bytes(bool factors, int count) {
  Bytes b;
  b.rec(Bytes().i(count).i(kNeq));
  if (factors) {
    Bytes f;
    for (int k = 0; k < count; ++k) f.d(1.0 + k);
    b.rec(f);
  }
  for (int k = 0; k < count; ++k) {
    Bytes v;
    for (int e = 0; e < kNeq; ++e) v.d(value(k, e));
    b.rec(v);
  }
  return b.b;
}

// ---- File kinds ----

enum Group {
  kNode,
  kDisp,
  kVec,
  kMass,
  kHist,
  kStress,
  kFrame,
  kEnd,
  kSpring,
  kWall,
  kShell,
  kCheck,
  kSpectrum,
  kSeries
};

// Ties a file extension to the set of queries that run_group makes for it.
struct Kind {
  const char* ext;
  Group group;
};

// The position in this table is the value that byte 0 of an input picks, so moving or inserting an
// entry changes what stored inputs mean. write_seeds also counts on SYS being entry 0 and on SYS,
// ID and XYZ being the first three.
const Kind kKinds[] = {
    {"SYS", kNode},     {"ID", kNode},      {"XYZ", kNode},   {"DIS", kDisp},   {"VEC", kVec},    {"MAS", kMass},
    {"RES", kHist},     {"VEL", kHist},     {"ACC", kHist},   {"A2", kStress},  {"A14", kStress}, {"A11", kStress},
    {"A17", kStress},   {"A18", kStress},   {"U3", kFrame},   {"U30", kFrame},  {"U7", kFrame},   {"U6", kEnd},
    {"U8", kEnd},       {"U10", kEnd},      {"U31", kSpring}, {"U5", kWall},    {"A41", kShell},  {"FGV", kCheck},
    {"CQC", kSpectrum}, {"DIR", kSpectrum}, {"BUC", kSeries}, {"CST", kSeries},
};
constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

// Any extension other than VEL and ACC gives 1, so jobs without a step file under test get the
// same record as jobs with RES.
int hist_kind(const std::string& ext) { return ext == "VEL" ? 2 : ext == "ACC" ? 3 : 1; }

// The well-formed file of a kind, as the job above has it.
std::string good_file(const std::string& ext) {
  if (ext == "SYS") return sys_bytes(1);
  if (ext == "ID") return id_bytes();
  if (ext == "XYZ") return xyz_bytes();
  if (ext == "DIS") return direct_bytes(kCases + kDispComb);
  if (ext == "VEC") return direct_bytes(kModes);
  if (ext == "MAS") return mas_bytes();
  if (ext == "RES" || ext == "VEL" || ext == "ACC") return direct_bytes(kSteps);
  // Stands after the test for ACC, which also begins with A and would otherwise get a stress file.
  // A41 is left out here because it is a shell file with a layout of its own.
  if (ext[0] == 'A' && ext != "A41") return stress_bytes();
  if (ext == "U3" || ext == "U30" || ext == "U7") return frame_bytes();
  if (ext == "U6") return end_bytes(12, false);
  if (ext == "U8") return end_bytes(1, false);
  if (ext == "U10") return end_bytes(0, true);
  if (ext == "U31") return spring_bytes();
  if (ext == "U5") return wall_bytes();
  if (ext == "A41") return shell_bytes();
  if (ext == "FGV") return check_bytes();
  if (ext == "CQC") return cqc_bytes();
  if (ext == "DIR") return dir_bytes();
  if (ext == "BUC") return series_bytes(true, 2 * kForceComb);
  if (ext == "CST") return series_bytes(false, 3);
  return {};
}

// ---- The per-process job folder ----

std::string g_dir;
std::string g_file;  // bytes of the last file the input became
// May hold a path twice, once for the well-formed file and once for the input that replaced it;
// the second removal then finds nothing, which does no harm.
std::vector<std::string> g_written;
int g_kind = -1;                  // KAVEL_FUZZ_KIND=EXT (or TWO): every input is of that kind, whatever its byte 0
uint64_t g_runs[kKindCount + 1];  // runs per kind; the last slot counts the two-file runs

void print_runs() {
  std::fprintf(stderr, "runs per kind:");
  for (int k = 0; k <= kKindCount; ++k)
    std::fprintf(stderr, " %s=%llu", k < kKindCount ? kKinds[k].ext : "two", (unsigned long long)g_runs[k]);
  std::fprintf(stderr, "\n");
}

// Runs through atexit, so on a normal end. A failed check traps instead, which skips exit handlers
// and leaves the folder behind. The error code keeps remove_all from throwing during exit.
void remove_dir() {
  print_runs();
  if (!g_dir.empty()) {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  }
}

// Opening with "wb" cuts an earlier file of the same name, so the last call for an extension wins,
// and g_file holds the bytes of the last call for any extension. With n = 0 the file is still
// made, empty, which is a case of its own for the reader. A file that cannot be written traps, as
// the queries would otherwise run on a different job than the input describes.
void write_file(const std::string& ext, const char* p, size_t n) {
  g_file.assign(p, n);
  const std::string path = g_dir + "/JOB." + ext;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) __builtin_trap();
  if (n && std::fwrite(p, 1, n, f) != n) __builtin_trap();
  std::fclose(f);
  g_written.push_back(path);
}
void write_file(const std::string& ext, const std::string& s) { write_file(ext, s.data(), s.size()); }

// Without this a file of one input would still lie in the folder for the next, and a finding would
// depend on the inputs before it.
void clear_files() {
  for (const std::string& p : g_written) std::remove(p.c_str());
  g_written.clear();
}

// ---- Checks of an answer ----

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A buffer of n doubles filled with a marker; after a failed query every value must be zero.
struct Out {
  std::vector<double> v;
  // Eight guard doubles follow the n asked for. At least one more is there for n = 0, so p()
  // points at real storage even then; that first double is left out of the bounded check.
  explicit Out(size_t n) : v(std::max<size_t>(n, 1) + 8, 7.0) {}
  double* p() { return v.data(); }
  void failed(int r, size_t n) {
    // A query that answered 1 may put anything in the n values, so those are not looked at here.
    if (r) return;
    for (size_t k = 0; k < n; ++k) check(v[k] == 0.0);
  }
  // Nothing written past the n values the caller sized for.
  void bounded(size_t n) {
    for (size_t k = std::max<size_t>(n, 1); k < v.size(); ++k) check(v[k] == 7.0);
  }
};

// Two answers that must agree bit for bit (NaN included).
void same(const double* a, const double* b, size_t n) { check(n == 0 || std::memcmp(a, b, n * sizeof(double)) == 0); }

// Numbers to ask for around a count: out of range below, the ends, just beyond, far beyond.
std::vector<int> numbers(int count) {
  // Small counts make some numbers repeat: a count of 2 gives 2 twice, and a count of 0 makes 1
  // the number just beyond. Callers must not expect the list to be sorted or free of repeats.
  std::vector<int> k = {INT_MIN, -1, 0, 1, 2, count, count + 1, 40000, INT_MAX};
  return k;
}

constexpr size_t kMaxBuffer = size_t(1) << 20;  // doubles a fuzzed count may make the caller allocate

// Takes 64 bits so that callers can multiply a count from a damaged job record before the test
// without overflow. For six values per node the largest N that passes is 174762, as 174762 * 6 =
// 1048572. Negative counts are refused before the cast to unsigned.
bool buffer_ok(int64_t n) { return n >= 0 && uint64_t(n) <= kMaxBuffer; }

// ---- Queries by group ----

void node_vectors(DResult& r) {
  // The node count comes from the reader, which may have it from a fuzzed job record, so it is
  // tested before any buffer is sized by it.
  const int N = r.GetNodeNum();
  if (!buffer_ok(int64_t(N) * 6)) return;
  const size_t n = size_t(N) * 6;
  using Vec = int (DResult::*)(int, double*);
  const Vec vecs[] = {&DResult::GetOneCondDisp, &DResult::GetOneCombDisp, &DResult::GetOneSpecDirDisp,
                      &DResult::GetOneBuckleDisp, &DResult::GetOneConstrDisp};
  // Runs parallel to vecs: entry q is the count that belongs to query q, so the two lists must
  // change together.
  const int counts[] = {r.GetCondNum(), r.GetDispCombNum(), r.GetSpecDirNum(), r.GetBuckleNum(), r.GetConstrStepNum()};
  for (int q = 0; q < 5; ++q)
    for (int k : numbers(counts[q])) {
      Out o(n);
      const int res = (r.*vecs[q])(k, o.p());
      o.failed(res, n);
      o.bounded(n);
    }
  for (int k : numbers(r.GetModeNum())) {
    Out o(n);
    // Starts at a value other than zero, so the test below shows that a failed query really wrote
    // the zero. The period p2 and the times in history start at 9.0 for the same reason.
    double period = 9.0;
    const int res = r.GetEigenDisp(k, o.p(), period);
    o.failed(res, n);
    o.bounded(n);
    check(res || period == 0.0);
    double p2 = 9.0;
    check(r.GetPeriod(k, p2) || p2 == 0.0);
  }
  {
    Out o(n);
    o.failed(r.GetAllNodeMass(o.p()), n);
    o.bounded(n);
  }
  // Summed in 64 bits, as two counts from a damaged record could overflow an int. The first test
  // below also refuses a negative sum before all * n turns it into an unsigned number.
  const int64_t all = int64_t(r.GetCondNum()) + r.GetDispCombNum();
  if (buffer_ok(all * 6) && buffer_ok(all * n))
    for (int node : numbers(N)) {
      Out o(size_t(all) * 6);
      const int res = r.GetOneNodeAllCondCombDisp(node, o.p());
      o.failed(res, size_t(all) * 6);
      o.bounded(size_t(all) * 6);
      // One node over all results is the node's slice of each result.
      if (res && all <= 64)
        for (int k = 1; k <= all; ++k) {
          // Results are numbered cases first, then combinations: with two cases, k = 3 is
          // combination 1. For node 3 and k = 4 the comparison takes doubles 12 to 17 of the whole
          // result and 18 to 23 of the node's answer.
          Out one(n);
          const int ok =
              k <= r.GetCondNum() ? r.GetOneCondDisp(k, one.p()) : r.GetOneCombDisp(k - r.GetCondNum(), one.p());
          // The node query has just succeeded for all results, so here a single result that is
          // refused counts as a contradiction.
          check(ok);
          same(one.p() + size_t(node - 1) * 6, o.p() + size_t(k - 1) * 6, 6);
        }
    }
  if (buffer_ok(int64_t(r.GetBuckleNum()))) {
    Out o(size_t(r.GetBuckleNum()));
    o.failed(r.GetBuckleFactor(o.p()), size_t(r.GetBuckleNum()));
    o.bounded(size_t(r.GetBuckleNum()));
  }
  if (buffer_ok(int64_t(r.GetConstrStepNum()) * 6))
    for (int node : numbers(N)) {
      const size_t m = size_t(r.GetConstrStepNum()) * 6;
      Out o(m);
      const int res = r.GetOneNodeAllConstrDisp(node, o.p());
      o.failed(res, m);
      o.bounded(m);
      if (res && r.GetConstrStepNum() <= 64)
        for (int k = 1; k <= r.GetConstrStepNum(); ++k) {
          Out one(n);
          check(r.GetOneConstrDisp(k, one.p()));
          same(one.p() + size_t(node - 1) * 6, o.p() + size_t(k - 1) * 6, 6);
        }
    }
}

// Asks for whole steps and for one node over all steps, for displacement, velocity and
// acceleration in turn, and compares the two ways of reading. st and nd are parallel lists.
void history(DResult& r) {
  const int N = r.GetNodeNum();
  // Held in 64 bits so that steps * 6 cannot overflow before buffer_ok sees it.
  const int64_t steps = r.GetHistStepNum();
  if (!buffer_ok(int64_t(N) * 6) || !buffer_ok(steps * 6)) return;
  using Step = int (DResult::*)(int, double*, double&);
  using Node = int (DResult::*)(int, double*, double*);
  const Step st[] = {&DResult::GetOneHistResDisp, &DResult::GetOneHistResVel, &DResult::GetOneHistResAcc};
  const Node nd[] = {&DResult::GetOneNodeAllHistResDisp, &DResult::GetOneNodeAllHistResVel,
                     &DResult::GetOneNodeAllHistResAcc};
  for (int q = 0; q < 3; ++q) {
    for (int k : numbers(int(steps))) {
      Out o(size_t(N) * 6);
      double t = 9.0;
      const int res = (r.*st[q])(k, o.p(), t);
      o.failed(res, size_t(N) * 6);
      o.bounded(size_t(N) * 6);
      check(res || t == 0.0);
    }
    for (int node : numbers(N)) {
      Out o{size_t(steps) * 6}, t{size_t(steps)};
      const int res = (r.*nd[q])(node, o.p(), t.p());
      o.failed(res, size_t(steps) * 6);
      t.failed(res, size_t(steps));
      o.bounded(size_t(steps) * 6);
      t.bounded(size_t(steps));
      if (res && steps <= 64)
        for (int k = 1; k <= steps; ++k) {
          // The whole step also reads the other nodes (see the stresses below).
          Out one{size_t(N) * 6};
          double time;
          // A refused step is accepted here if the reader has recorded a fault. An answer of 0
          // without one traps, since the same step was just read for this node.
          if (!(r.*st[q])(k, one.p(), time)) {
            check(r.LastFault().kind != DResultFault::kNone);
            continue;
          }
          same(one.p() + size_t(node - 1) * 6, o.p() + size_t(k - 1) * 6, 6);
          same(&time, t.p() + (k - 1), 1);
        }
    }
  }
}

void stresses(DResult& r) {
  const int N = r.GetNodeNum(), LC = r.GetLoadCombNum();
  // The factor 4 leaves room for the node lists below, whose longest has three entries and needs 3
  // * LC * 9 doubles.
  if (!buffer_ok(int64_t(N) * 9) || !buffer_ok(int64_t(LC) * 9 * 4)) return;
  using Comb = int (DResult::*)(int, double*);
  const Comb comb[] = {&DResult::GetOneCombPlaneStress, &DResult::GetOneCombShellStress,
                       &DResult::GetOneCombSol21Stress, &DResult::GetOneCombSol8rStress, &DResult::GetOneCombS16Stress};
  const Comb node[] = {&DResult::GetOneNodeAllCombPlaneStress, &DResult::GetOneNodeAllCombShellStress,
                       &DResult::GetOneNodeAllCombSol21Stress, &DResult::GetOneNodeAllCombSol8rStress,
                       &DResult::GetOneNodeAllCombS16Stress};
  using Some = int (DResult::*)(int, const int*, double*);
  // These three match entries 2 to 4 of node, which is why the comparison further down uses q + 2.
  const Some some[] = {&DResult::GetSomeNodeSol21Stress, &DResult::GetSomeNodeSol8rStress,
                       &DResult::GetSomeNodeS16Stress};
  for (int q = 0; q < 5; ++q) {
    for (int k : numbers(LC)) {
      Out o(size_t(N) * 9);
      o.failed((r.*comb[q])(k, o.p()), size_t(N) * 9);
      o.bounded(size_t(N) * 9);
    }
    for (int n : numbers(N)) {
      Out o(size_t(LC) * 9);
      const int res = (r.*node[q])(n, o.p());
      o.failed(res, size_t(LC) * 9);
      o.bounded(size_t(LC) * 9);
      if (res && LC <= 64)
        for (int k = 1; k <= LC; ++k) {
          // The whole combination also reads the other nodes: it may meet a value no analysis
          // produces where node n's own values were sound, and then says so.
          Out one(size_t(N) * 9);
          if (!(r.*comb[q])(k, one.p())) {
            check(r.LastFault().kind != DResultFault::kNone);
            continue;
          }
          same(one.p() + size_t(n - 1) * 9, o.p() + size_t(k - 1) * 9, 9);
        }
    }
  }
  // A repeated node, nodes out of order, one below the range, one above it, and an empty list, for
  // which the data pointer may be null. One bad entry makes the whole list fail, and then all m
  // values must be zero.
  const std::vector<std::vector<int>> lists = {{1, N, 1}, {N, 2}, {0}, {N + 1}, {}};
  for (int q = 0; q < 3; ++q)
    for (const auto& l : lists) {
      const size_t m = l.size() * size_t(LC) * 9;
      Out o(m);
      const int res = (r.*some[q])(int(l.size()), l.data(), o.p());
      o.failed(res, m);
      o.bounded(m);
      // A node list is the one-node answers side by side (the list kinds are the last three).
      for (size_t i = 0; res && i < l.size(); ++i) {
        Out one(size_t(LC) * 9);
        check((r.*node[q + 2])(l[i], one.p()));
        // Each listed node takes LC * 9 doubles: with two combinations the third entry of {1, N,
        // 1} starts at double 36 and must repeat the first.
        same(one.p(), o.p() + i * size_t(LC) * 9, size_t(LC) * 9);
      }
    }
}

// Calls of a streamed read until it answers 0; a file of n bytes cannot give more than n members.
template <class Call>
void stream_until_zero(Call call) {
  // Turns a read that never ends into a trap: the 100000th successful call fails the check.
  int calls = 0;
  while (call()) check(++calls < 100000);
}

// Reads one file in three ways (by combination, member after member, and by member number), each
// into plain vectors and into ID tables, and holds the answers against each other.
void frames(DResult& r, const std::string& ext) {
  using VComb = int (DResult::*)(int, std::vector<DFrameForceResult>&);
  using TComb = int (DResult::*)(int, CSortedIDVector<DFrameForce>&);
  using VMem = int (DResult::*)(int, DFrameMemberForces&);
  using TMem = int (DResult::*)(int, CSortedIDVector<DFrameForce>&);
  using VRec = int (DResult::*)(std::ifstream&, DFrameMemberForces&);
  using TRec = int (DResult::*)(bifstream&, int&, CSortedIDVector<DFrameForce>&);
  VComb vc;
  TComb tc;
  VMem vm;
  TMem tm;
  VRec vr;
  TRec tr;
  // The two forms of a query share one name; the type of the pointer on the left picks the
  // overload. The branches differ in names alone, so what follows is the same for all three
  // extensions.
  if (ext == "U3") {
    vc = &DResult::GetOneCombAllFrameForce, tc = &DResult::GetOneCombAllFrameForce;
    vm = &DResult::GetOneFrameAllCombForce, tm = &DResult::GetOneFrameAllCombForce;
    vr = &DResult::RecycleGetOneFrameForce, tr = &DResult::RecycleGetOneFrameForce;
  } else if (ext == "U30") {
    vc = &DResult::GetOneCombAllSframeForce, tc = &DResult::GetOneCombAllSframeForce;
    vm = &DResult::GetOneSframeAllCombForce, tm = &DResult::GetOneSframeAllCombForce;
    vr = &DResult::RecycleGetOneSframeForce, tr = &DResult::RecycleGetOneSframeForce;
  } else {
    vc = &DResult::GetOneCombAllVframeForce, tc = &DResult::GetOneCombAllVframeForce;
    vm = &DResult::GetOneVframeAllCombForce, tm = &DResult::GetOneVframeAllCombForce;
    vr = &DResult::RecycleGetOneVframeForce, tr = &DResult::RecycleGetOneVframeForce;
    std::vector<DFrameForceResult> rows;
    for (int k : numbers(kForceComb)) check(r.GetOneCombAllTaperForce(k, rows) || rows.empty());
  }
  std::vector<DFrameForceResult> rows;
  CSortedIDVector<DFrameForce> table;
  for (int k : numbers(kForceComb)) {
    // Read as: if the query answers 0, its output is empty. rows and table are used again from
    // call to call on purpose, so a failed query that leaves the previous answer in place is
    // caught.
    check((r.*vc)(k, rows) || rows.empty());
    check((r.*tc)(k, table) || table.GetCount() == 0);
    for (const auto& row : rows) check(row.force.size() == row.position.size() * 6);
  }
  // 11 and 12 are the members of the well-formed file and 13 is just beyond them. The stream below
  // adds the numbers it meets, so a fuzzed file is also asked for members it really has.
  std::vector<int> members = {INT_MIN, -1, 0, 11, 12, 13, INT_MAX};
  std::vector<DFrameMemberForces> streamed;
  {
    // Starts closed: the first call opens the stream, later calls go on from where it stands, and
    // the call that answers 0 must close it and empty the output.
    std::ifstream in;
    DFrameMemberForces m;
    stream_until_zero([&] {
      const int res = (r.*vr)(in, m);
      if (res) {
        members.push_back(m.number);
        for (const auto& f : m.force) check(f.size() == m.position.size() * 6);
        streamed.push_back(m);
      }
      return res;
    });
    check(m.force.empty() && !in.is_open());
  }
  // Combination k of every member, read by combination, equals block k of the streamed member.
  for (int k = 1; !streamed.empty() && k <= int(std::min<size_t>(streamed[0].force.size(), 8)); ++k) {
    // Rows are paired with streamed members by position, which makes sense only if both reads gave
    // the same number of members. A damaged file can make one of them stop earlier.
    if (!(r.*vc)(k, rows) || rows.size() != streamed.size()) continue;
    for (size_t i = 0; i < rows.size(); ++i) {
      check(rows[i].number == streamed[i].number && rows[i].code == streamed[i].code);
      check(rows[i].position.size() == streamed[i].position.size());
      same(rows[i].position.data(), streamed[i].position.data(), rows[i].position.size());
      // The loop limit came from the first member's blocks, so this must hold for the others
      // before block k - 1 is taken.
      check(size_t(k) <= streamed[i].force.size());
      same(rows[i].force.data(), streamed[i].force[size_t(k - 1)].data(), rows[i].force.size());
    }
  }
  {
    bifstream in;
    // Starts at -1, so the test for 0 after the last call shows that the reader set it.
    int member = -1;
    stream_until_zero([&] { return (r.*tr)(in, member, table); });
    check(member == 0 && table.GetCount() == 0 && !in.IsOpen());
  }
  // By now the list holds the fixed numbers and the streamed ones, in this order and with possible
  // repeats.
  for (int member : members) {
    DFrameMemberForces m;
    check((r.*vm)(member, m) || m.force.empty());
    check((r.*tm)(member, table) || table.GetCount() == 0);
  }
}

// The same three reads into ID tables, written once for the three end-force types. T is named in
// the call so that the overload taking CSortedIDVector<T> is picked. members comes from the caller
// with the streamed numbers already added.
template <class T>
void end_tables(DResult& r, int (DResult::*comb)(int, CSortedIDVector<T>&),
                int (DResult::*mem)(int, CSortedIDVector<T>&),
                int (DResult::*rec)(bifstream&, int&, CSortedIDVector<T>&), const std::vector<int>& members) {
  CSortedIDVector<T> table;
  for (int k : numbers(kForceComb)) check((r.*comb)(k, table) || table.GetCount() == 0);
  for (int m : members) check((r.*mem)(m, table) || table.GetCount() == 0);
  bifstream in;
  int member = -1;
  stream_until_zero([&] { return (r.*rec)(in, member, table); });
  check(member == 0 && table.GetCount() == 0 && !in.IsOpen());
}

void ends(DResult& r, const std::string& ext) {
  using VComb = int (DResult::*)(int, std::vector<DMemberEndForces>&);
  using VMem = int (DResult::*)(int, DMemberEndForces&);
  using VRec = int (DResult::*)(std::ifstream&, DMemberEndForces&);
  VComb vc;
  VMem vm;
  VRec vr;
  if (ext == "U6")
    vc = &DResult::GetOneCombAllCframeForce, vm = &DResult::GetOneCframeAllCombForce,
    vr = &DResult::RecycleGetOneCframeForce;
  else if (ext == "U8")
    vc = &DResult::GetOneCombAllTrussForce, vm = &DResult::GetOneTrussAllCombForce,
    vr = &DResult::RecycleGetOneTrussForce;
  else
    vc = &DResult::GetOneCombAllPipeForce, vm = &DResult::GetOnePipeAllCombForce, vr = &DResult::RecycleGetOnePipeForce;
  std::vector<DMemberEndForces> rows;
  for (int k : numbers(kForceComb)) {
    check((r.*vc)(k, rows) || rows.empty());
    // One combination gives one row of values per member, while the streamed member below holds
    // all its combinations one behind the other.
    for (const auto& m : rows) check(m.force.size() == size_t(m.values));
  }
  std::vector<int> members = {INT_MIN, -1, 0, 21, 22, 23, INT_MAX};
  std::vector<DMemberEndForces> streamed;
  {
    std::ifstream in;
    DMemberEndForces m;
    stream_until_zero([&] {
      const int res = (r.*vr)(in, m);
      if (res) {
        members.push_back(m.number);
        // values is tested first, as the remainder by zero would be undefined. The rest says that
        // a member holds whole combinations.
        check(m.values > 0 && m.force.size() % size_t(m.values) == 0);
        streamed.push_back(m);
      }
      return res;
    });
    check(m.force.empty() && !in.is_open());
  }
  for (int k = 1; k <= 8 && !streamed.empty(); ++k) {
    if (!(r.*vc)(k, rows) || rows.size() != streamed.size()) continue;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& s = streamed[i];
      check(rows[i].number == s.number && rows[i].values == s.values);
      // Must come before the pointer is moved. With 12 values, combination 2 is doubles 12 to 23,
      // so a member needs at least 24.
      check(size_t(k) * size_t(s.values) <= s.force.size());
      same(rows[i].force.data(), s.force.data() + size_t(k - 1) * size_t(s.values), size_t(s.values));
    }
  }
  for (int member : members) {
    DMemberEndForces m;
    check((r.*vm)(member, m) || m.force.empty());
  }
  // Second pass over the same file through the ID tables, with the member numbers the first pass
  // collected.
  if (ext == "U6")
    end_tables<DCframeForce>(r, &DResult::GetOneCombAllCframeForce, &DResult::GetOneCframeAllCombForce,
                             &DResult::RecycleGetOneCframeForce, members);
  else if (ext == "U8")
    end_tables<DTrussForce>(r, &DResult::GetOneCombAllTrussForce, &DResult::GetOneTrussAllCombForce,
                            &DResult::RecycleGetOneTrussForce, members);
  else
    end_tables<DPipeForce>(r, &DResult::GetOneCombAllPipeForce, &DResult::GetOnePipeAllCombForce,
                           &DResult::RecycleGetOnePipeForce, members);
}

void springs(DResult& r) {
  std::vector<DSpringForceResult> rows;
  CSortedIDVector<DSpringForce> table;
  for (int k : numbers(kForceComb)) {
    check(r.GetOneCombAllSpringForce(k, rows) || rows.empty());
    check(r.GetOneCombAllSpringForce(k, table) || table.GetCount() == 0);
  }
}

void walls(DResult& r) {
  CSortedIDVector<DWallForce> table;
  for (int k : numbers(kForceComb)) check(r.GetOneCombAllWallForce(k, table) || table.GetCount() == 0);
  // Exactly seven fixed numbers: the list of streamed walls below starts at index 7, so adding or
  // dropping one here means changing that offset too.
  std::vector<int> members = {INT_MIN, -1, 0, 1, 2, 3, INT_MAX};
  bifstream in;
  int wall = -1;
  stream_until_zero([&] {
    const int res = r.RecycleGetOneWallForce(in, wall, table);
    if (res) members.push_back(wall);
    return res;
  });
  check(wall == 0 && table.GetCount() == 0 && !in.IsOpen());
  for (int m : members) check(r.GetOneWallAllCombForce(m, table) || table.GetCount() == 0);
  // A wall of one combination equals that combination of the wall, for walls numbered once.
  const std::vector<int> walls(members.begin() + 7, members.end());
  CSortedIDVector<DWallForce> byWall;
  for (int k = 1; k <= 4; ++k) {
    if (!r.GetOneCombAllWallForce(k, table)) continue;
    for (int w : walls) {
      // Tables are looked up by number, so a number that occurs twice in the file does not say
      // which wall is meant and is left out.
      if (std::count(walls.begin(), walls.end(), w) != 1 || !r.GetOneWallAllCombForce(w, byWall)) continue;
      // The two tables have different keys: the first is looked up by wall number, the second by
      // combination number.
      const DWallForce* a = table.GetByID(w);
      const DWallForce* b = byWall.GetByID(k);
      check(a && b && a->present == b->present);
      // Bit q of present says whether block q is there. The masks are equal by now, so testing one
      // is enough, and blocks that are absent are not compared.
      for (int q = 0; q < DWallForce::kBlocks; ++q)
        if ((a->present >> q) & 1) same(a->blocks[size_t(q)].data(), b->blocks[size_t(q)].data(), 12);
    }
  }
}

void shells(DResult& r) {
  CSortedIDVector<DShellForce> table;
  for (int k : numbers(kForceComb)) check(r.GetOneCombAllShellForce(k, table) || table.GetCount() == 0);
  // Elements 1 and 2 are in the well-formed file; 3 is just beyond.
  for (int m : {INT_MIN, -1, 0, 1, 2, 3, INT_MAX}) check(r.GetOneShellAllCombForce(m, table) || table.GetCount() == 0);
  bifstream in;
  // Unlike the member streams, a call here gives one whole combination, so c is a combination
  // number.
  int c = -1;
  stream_until_zero([&] { return r.RecycleGetAllShellForce(in, c, table); });
  check(c == 0 && table.GetCount() == 0 && !in.IsOpen());
  // An element of one combination equals that combination of the element, when the table of the
  // combination holds every element of the run (numbers given once).
  int32_t elements = -1;
  // Reads the element count from the first record, past the four bytes that open it; twelve bytes
  // cover those and the record's two integers. For a shorter file elements stays -1, which no
  // table count equals, so the comparison is skipped.
  if (g_file.size() >= 12) std::memcpy(&elements, g_file.data() + 4, 4);
  CSortedIDVector<DShellForce> byElement;
  for (int k = 1; k <= 4; ++k) {
    if (!r.GetOneCombAllShellForce(k, table) || table.GetCount() != elements) continue;
    // At most eight elements per combination, as each of them reads the file again.
    for (int pos = 0; pos < std::min(table.GetCount(), 8); ++pos) {
      const int e = table.GetIDAt(pos);
      if (!r.GetOneShellAllCombForce(e, byElement)) continue;  // another combination may be damaged
      const DShellForce* a = table.GetByID(e);
      const DShellForce* b = byElement.GetByID(k);
      check(a && b && a->corners.size() == b->corners.size());
      for (size_t q = 0; q < a->corners.size(); ++q) same(a->corners[q].data(), b->corners[q].data(), 8);
    }
  }
}

void checks(DResult& r) {
  // 5, 6 and 7 are the members of the well-formed file, 6 being the one without rows, and 8 is
  // absent. Numbers met in the first stream are added.
  std::vector<int> members = {INT_MIN, -1, 0, 5, 6, 7, 8, INT_MAX};
  {
    std::ifstream in;
    int member = -1;
    std::vector<DSframeCheckResult> out;
    stream_until_zero([&] {
      const int res = r.RecycleGetOneSframeCheck(in, member, out);
      if (res) members.push_back(member);
      return res;
    });
    check(member == 0 && out.empty() && !in.is_open());
  }
  {
    bifstream in;
    int member = -1;
    CSortedIDVector<DSframeCheck> table;
    stream_until_zero([&] { return r.RecycleGetOneSframeCheck(in, member, table); });
    check(member == 0 && table.GetCount() == 0 && !in.IsOpen());
  }
  for (int m : members) {
    std::vector<DSframeCheckResult> out;
    check(r.GetOneSframeAllCombCheck(m, out) || out.empty());
    CSortedIDVector<DSframeCheck> table;
    check(r.GetOneSframeAllCombCheck(m, table) || table.GetCount() == 0);
  }
}

void spectrum(DResult& r) {
  node_vectors(r);
  COrderedVector<DSpectrumDir> dirs;
  for (float x : {1.0f, 0.0f, -2.0f}) {
    DSpectrumDir d;
    // Gives the directions (1, 0, 0.5), (0, 1, 0.5) and (-2, 3, 0.5): none has unit length and one
    // has a negative part.
    d.dir = {x, 1.0f - x, 0.5f};
    dirs.InsertAt(dirs.GetSize(), d);
  }
  // The job has three modes, so 4 is just beyond. The empty list and the null pointer after the
  // loop are separate cases.
  const std::vector<std::vector<int>> lists = {{1, 2, 3}, {3}, {0}, {4}, {INT_MAX}, {}};
  for (const auto& l : lists) {
    Out o(3);
    o.failed(r.GetSpecMassPartRatio(dirs, &l, o.p()), 3);
    o.bounded(3);
  }
  Out o(3);
  o.failed(r.GetSpecMassPartRatio(dirs, nullptr, o.p()), 3);
  o.bounded(3);
}

void run_group(DResult& r, Group g, const std::string& ext) {
  switch (g) {
    // Every query here depends on the counts or the node table, so all four sets run. Files that
    // write_base does not supply, such as A2, are met as absent.
    case kNode: node_vectors(r), history(r), stresses(r), spectrum(r); break;
    case kDisp:
    case kVec:
    case kMass:
    case kSeries:
      node_vectors(r);
      // For a series file the modes, masses and spectrum files are not written beside it, so these
      // queries then run on a job that lacks them.
      if (g != kDisp) spectrum(r);
      break;
    case kHist: history(r); break;
    case kStress: stresses(r); break;
    case kFrame: frames(r, ext); break;
    case kEnd: ends(r, ext); break;
    case kSpring: springs(r); break;
    case kWall: walls(r); break;
    case kShell: shells(r); break;
    case kCheck: checks(r); break;
    case kSpectrum: spectrum(r); break;
  }
}

// The job's own files every query of a group leans on, written well-formed beside the fuzzed one.
void write_base(Group g, int histKind) {
  auto put = [&](const char* ext) { write_file(ext, good_file(ext)); };
  // Not through put, since good_file gives the job record with step kind 1 whatever is asked for.
  write_file("SYS", sys_bytes(histKind));
  put("ID");
  put("XYZ");
  switch (g) {
    case kNode:
      for (const char* e : {"DIS", "VEC", "MAS", "RES", "A11", "CQC", "DIR", "BUC", "CST"}) put(e);
      break;
    case kVec:
    case kMass:
    case kSpectrum:
      for (const char* e : {"VEC", "MAS", "CQC", "DIR"}) put(e);
      break;
    case kSeries:
      for (const char* e : {"BUC", "CST"}) put(e);
      break;
    // The other groups need just the job record, the node table and the coordinates besides their
    // own file.
    default: break;
  }
}

void write_seeds(const char* dir) {
  fs::create_directories(dir);
  auto seed = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary) << bytes;
  };
  // A seed has the same form as an input: the kind's index in byte 0, then the file as it is.
  for (int k = 0; k < kKindCount; ++k)
    seed(std::string("seed_") + kKinds[k].ext, std::string(1, char(k)) + good_file(kKinds[k].ext));
  // Two files at once: the job record with each kind that depends on its counts.
  for (int k = 3; k < kKindCount; ++k) {
    const std::string a = good_file("SYS"), b = good_file(kKinds[k].ext);
    // The same five bytes that LLVMFuzzerTestOneInput takes apart: the two-file value, entry 0
    // (SYS), entry k, and the split in the machine's own byte order, as it is read back there.
    std::string in(1, char(kKindCount));
    in += char(0), in += char(k);
    // The input takes the split modulo the rest plus one. The rest is a.size() + b.size(), so
    // a.size() comes through unchanged and the files part where they were joined.
    const uint16_t split = uint16_t(a.size());
    in.append(reinterpret_cast<const char*>(&split), 2);
    seed(std::string("seed_SYS_") + kKinds[k].ext, in + a + b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS")) {
    write_seeds(seeds);
    std::exit(0);
  }
  if (const char* kind = std::getenv("KAVEL_FUZZ_KIND")) {
    // Set before the search, so TWO, and any name that is not in the table, means two files.
    g_kind = kKindCount;
    for (int k = 0; k < kKindCount; ++k)
      if (std::string(kind) == kKinds[k].ext) g_kind = k;
  }
  std::string tmpl =
      (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) + "/fuzzresXXXXXX";
  // mkdtemp writes the final name into tmpl itself, so g_dir can be set only after it.
  if (!mkdtemp(tmpl.data())) __builtin_trap();
  g_dir = tmpl;
  // Registered after g_dir and the counters were constructed, so at exit the handler runs before
  // g_dir is destroyed.
  std::atexit(remove_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* p = reinterpret_cast<const char*>(data);
  // With a fixed kind the value of byte 0 is ignored, but the byte is still there and the file
  // starts after it. Otherwise the remainder kKindCount stands for two files.
  const int pick = g_kind >= 0 ? g_kind : data[0] % (kKindCount + 1);
  std::vector<int> kinds;
  ++g_runs[pick];
  static uint64_t total = 0;
  if (++total % 20000 == 0) print_runs();  // a log killed by a finding still tells the counts
  if (pick < kKindCount) {
    kinds = {pick};
  } else {
    if (size < 5) return 0;
    kinds = {data[1] % kKindCount, data[2] % kKindCount};
    // The second kind is counted besides the two-file slot, so the printed counts add up to more
    // than the number of inputs.
    ++g_runs[kinds[1]];
    if (kinds[0] == kinds[1]) return 0;
  }
  // The group of the last file decides the queries; the job record follows the step kind asked for.
  const std::string last = kKinds[kinds.back()].ext;
  const Group g = kKinds[kinds.back()].group;
  const std::string first = kKinds[kinds[0]].ext;
  // Must come before the input is written: it puts down well-formed files, among them SYS, ID and
  // XYZ, and would otherwise overwrite a fuzzed one.
  for (int k : kinds) write_base(kKinds[k].group, hist_kind(last));
  if (kinds.size() == 1) {
    write_file(last, p + 1, size - 1);
  } else {
    uint16_t split;
    std::memcpy(&split, p + 3, 2);
    // The split can fall anywhere from 0 to rest, so either file may be empty. With rest = 10 and
    // split = 25 the first file gets 25 % 11 = 3 bytes and the last one 7.
    const size_t rest = size - 5, at = rest ? split % (rest + 1) : 0;
    write_file(first, p + 5, at);
    // Written last, so g_file holds this file, whose group is queried first.
    write_file(last, p + 5 + at, rest - at);
  }
  DResult r;
  // A job that is refused ends here without a trap, as a damaged job record may well be.
  if (r.SetFileName((g_dir + "/JOB").c_str(), 0)) {
    run_group(r, g, last);
    // Two files of one group, such as U3 and U30, share the pass above, which uses the extension
    // of the last one.
    if (kinds.size() == 2 && kKinds[kinds[0]].group != g) run_group(r, kKinds[kinds[0]].group, first);
    // A caller with fewer nodes than the job: answers stay within the caller's count.
    DResult few;
    if (few.SetFileName((g_dir + "/JOB.SYS").c_str(), 1)) run_group(few, g, last);
  }
  // Reached whether or not the job was accepted; the returns further up leave before any file is
  // written.
  clear_files();
  return 0;
}
