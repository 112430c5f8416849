// kavelresult tests of damaged job files: each case is a small file that once made the reader read
// out of bounds, overflow, allocate far beyond the file or give a wrong answer. Every query must
// answer 0 with its output zeroed or emptied (or bind nothing), and leave a sound file readable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kavelresult/DResult.h"
#include "result/tests/result_bytes.h"
#include "result/tests/small_job.h"

namespace fs = std::filesystem;

// A master column holding the most negative integer: its negation overflows and would have let the
// node pass as a rigid-body slave of a node far outside the table.
TEST(DamagedFiles, NodeTableWithImpossibleMaster) {
  for (int32_t master : {INT32_MIN, -kNodes - 1, kNodes + 1}) {
    Job job;
    job.sys({});
    auto ID = default_id();
    ID[6 * kNodes + 2] = master;
    job.id(ID);
    job.xyz();
    DResult r;
    EXPECT_EQ(r.SetFileName(job.base().c_str(), 0), 0) << master;
    EXPECT_FALSE(r.IsBound());
  }
}

// Frame force files whose members have no output sections: their blocks take no bytes, so a damaged
// combination count must not make the reader build one empty block per claimed combination.
TEST(DamagedFiles, FrameMemberWithoutSections) {
  Job job;
  job.sys({{cw(24), 2}});
  job.id(default_id());
  job.xyz();
  DResult r;
  ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1);
  struct Case {
    const char* what;
    int32_t combinations;
    int answer;  // of the member queries
  };
  const Case cases[] = {{"two combinations", 2, 1}, {"sixteen million combinations", 1 << 24, 0}};
  for (const Case& c : cases) {
    Bytes u;
    u.rec(Bytes().i(1).i(c.combinations)).rec(Bytes().i(7).i(1).i(0));
    job.write("U3", u.b);
    DFrameMemberForces m;
    EXPECT_EQ(r.GetOneFrameAllCombForce(7, m), c.answer) << c.what;
    EXPECT_EQ(m.force.size(), size_t(c.answer ? c.combinations : 0)) << c.what;
    std::ifstream in;
    EXPECT_EQ(r.RecycleGetOneFrameForce(in, m), c.answer) << c.what;
    CSortedIDVector<DFrameForce> table;
    bifstream bin;
    int member = -1;
    EXPECT_EQ(r.RecycleGetOneFrameForce(bin, member, table), c.answer) << c.what;
    EXPECT_EQ(table.GetSize(), c.answer ? c.combinations : 0) << c.what;
    std::vector<DFrameForceResult> rows;
    EXPECT_EQ(r.GetOneCombAllFrameForce(1, rows), c.answer) << c.what;
    EXPECT_EQ(rows.size(), size_t(c.answer)) << c.what;
  }
}

// The spectrum modes are NAME.VEC records named by NAME.CQC: a record the file lacks is refused, and a
// huge one with a huge equation count must not overflow the file-size check into reading a record
// of gigabytes.
TEST(DamagedFiles, SpectrumModeRecordsOutsideTheJob) {
  struct Case {
    const char* what;
    int32_t neq;
    int32_t record;
  };
  const Case cases[] = {{"record beyond the file", kNeq, 4},
                        {"record zero", kNeq, 0},
                        {"huge record, huge equation count", INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    Job job;
    job.sys({{692, c.neq}, {700, 2}, {cw(7), 1}, {cw(8), 2}});
    job.id(default_id());
    job.xyz();
    Bytes vec;
    for (int k = 0; k < 3 * (kNeq + 1); ++k) vec.d(0.5);
    job.write("VEC", vec.b);
    job.write("CQC", framed(Bytes().d(0.0)) + framed(Bytes().i(c.record).i(1)) + framed(Bytes().d(1.0).d(2.0)) +
                         framed(Bytes().d(1.0).d(0.0).d(0.0).d(1.0)));
    DResult r;
    ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1) << c.what;
    std::vector<double> d(kNodes * 6, 7.0), ratio(1, 7.0);
    EXPECT_EQ(r.GetOneSpecDirDisp(1, d.data()), 0) << c.what;
    EXPECT_EQ(d, std::vector<double>(kNodes * 6, 0.0)) << c.what;
    COrderedVector<DSpectrumDir> dirs;
    DSpectrumDir x;
    x.dir = {1, 0, 0};
    dirs.InsertAt(0, x);
    EXPECT_EQ(r.GetSpecMassPartRatio(dirs, nullptr, ratio.data()), 0) << c.what;
    EXPECT_EQ(ratio[0], 0.0) << c.what;
  }
}

// A loader that has read NAME.ID's values itself (seven columns from byte 24, as a file with the
// usual 12-byte head holds them) hands them to the binding: the result is the binding that reads
// the file, for a sound file and for every damage. Values read at the wrong place (a longer head)
// are not taken; the checks apply to the values handed over as to those read.
TEST(DamagedFiles, NodeTableValuesHandedOverBindAsTheFileDoes) {
  auto bytesAt = [](const std::string& s, size_t at) {
    std::vector<int32_t> v(7 * kNodes, -99);
    if (s.size() >= at) std::memcpy(v.data(), s.data() + at, std::min(v.size() * 4, s.size() - at));
    return v;
  };
  auto idFile = [](std::vector<int32_t> ID, std::vector<int32_t> head, int32_t trailing) {
    Bytes h, v;
    for (int32_t x : head) h.i(x);
    for (int32_t x : ID) v.i(x);
    std::string s = framed(h) + framed(v);
    if (trailing >= 0) std::memcpy(&s[s.size() - 4], &trailing, 4);
    return s;
  };
  const std::vector<int32_t> sound = default_id(), six(sound.begin(), sound.begin() + 6 * kNodes);
  auto stray = sound;
  stray[6 * kNodes + 1] = kNodes + 1;
  const std::vector<int32_t> head = {kNodes, 7, 7 * kNodes};
  const struct Case {
    const char* what;
    std::string file;
    bool binds;
  } cases[] = {
      {"sound", idFile(sound, head, -1), true},
      {"head of 16 bytes: the values start at 28", idFile(sound, {kNodes, 7, 7 * kNodes, 0}, -1), true},
      {"trailing length wrong", idFile(sound, head, 4), false},
      {"six columns", idFile(six, {kNodes, 6, 6 * kNodes}, -1), false},
      {"cut before the trailing length", idFile(sound, head, -1).substr(0, 24 + 28 * kNodes), false},
      {"master outside the nodes", idFile(stray, head, -1), false},
  };
  for (const Case& c : cases) {
    Job job;
    job.sys({{680, 1}});
    job.write("ID", c.file);
    job.xyz();
    Bytes dis;
    for (int k = 0; k <= kNeq; ++k) dis.d(1.5 + k);
    job.write("DIS", dis.b);
    DResult read, handed;
    EXPECT_EQ(read.BindJob(job.base().c_str()), c.binds) << c.what;
    EXPECT_EQ(handed.BindJob(job.base().c_str(), bytesAt(c.file, 24), 24), c.binds) << c.what;
    if (!c.binds) continue;
    std::vector<double> a(kNodes * 6, 7.0), b(kNodes * 6, 8.0);
    ASSERT_EQ(read.GetOneCondDisp(1, a.data()), 1) << c.what;
    ASSERT_EQ(handed.GetOneCondDisp(1, b.data()), 1) << c.what;
    EXPECT_EQ(a, b) << c.what;
    EXPECT_EQ(a[0], 1.5) << c.what;  // node 1 X: equation 1
  }
}

// Values no analysis produces (not a number, infinite, beyond the bound of 1e30) in the static
// displacements, the mode shapes with their eigenvalues and a step-by-step history: each query
// that meets one answers 0, as for a damaged file, with the file, the record and the value kept
// for the message; the filler real of a NAME.DIS record is no value; the same files without the
// value read back whole.
TEST(DamagedFiles, ValuesNoAnalysisProducesAreRefusedWithTheFileAndRecord) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  // The job: two load cases, two modes, three output steps of displacements (RES).
  auto writeJob = [](const Job& job) {
    job.sys({{680, 2}, {700, 2}, {cw(12), 3}, {cw(13), 1}});
    job.id(default_id());
    job.xyz();
    for (const char* ext : {"DIS", "VEC", "RES"}) {
      Bytes b;
      for (int r = 1; r <= 3; ++r)
        for (int k = 0; k <= kNeq; ++k) b.d(k < kNeq ? 0.001 * r * (k + 1) : 10.0 * r);
      job.write(ext, b.b);
    }
  };
  // Value k (0-based, kNeq the trailing real) of record r of a file set to v.
  auto poke = [](const Job& job, const char* ext, int r, int k, double v) {
    std::fstream f(job.base() + "." + ext, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(((r - 1) * (kNeq + 1) + k) * 8);
    f.write(reinterpret_cast<const char*>(&v), 8);
  };
  static double d[kNodes * 6 * 3], t[3];
  double p = 0;
  struct Case {
    const char* what;
    const char* ext;
    int record, value;
    double v;
    DResultFault::Kind kind;  // kNone: the query reads the record whole
    std::function<int(DResult&)> query;
  } cases[] = {
      {"load case, NaN", "DIS", 2, 0, nan, DResultFault::kNotANumber,
       [](DResult& r) { return r.GetOneCondDisp(2, d); }},
      {"load case, filler", "DIS", 1, kNeq, nan, DResultFault::kNone,
       [](DResult& r) { return r.GetOneCondDisp(1, d); }},
      {"mode, 1e300", "VEC", 1, 3, 1e300, DResultFault::kTooLarge, [&](DResult& r) { return r.GetEigenDisp(1, d, p); }},
      {"eigenvalue, infinite", "VEC", 2, kNeq, inf, DResultFault::kInfinite,
       [&](DResult& r) { return r.GetEigenDisp(2, d, p); }},
      {"eigenvalue, NaN: no period of 0 s", "VEC", 2, kNeq, nan, DResultFault::kNotANumber,
       [&](DResult& r) { return r.GetPeriod(2, p); }},
      {"bound itself", "VEC", 1, 0, -kResultBound, DResultFault::kNone,
       [&](DResult& r) { return r.GetEigenDisp(1, d, p); }},
      {"step, -infinite", "RES", 3, 1, -inf, DResultFault::kInfinite,
       [](DResult& r) { return r.GetOneHistResDisp(3, d, t[0]); }},
      {"node history, time NaN", "RES", 2, kNeq, nan, DResultFault::kNotANumber,
       [](DResult& r) { return r.GetOneNodeAllHistResDisp(3, d, t); }},
      {"node history, another node's value", "RES", 1, 0, -2e30, DResultFault::kTooLarge,
       [](DResult& r) { return r.GetOneNodeAllHistResDisp(3, d, t); }},
  };
  for (const Case& c : cases) {
    p = 0;
    std::fill(std::begin(d), std::end(d), 0.0);
    Job job;
    writeJob(job);
    DResult r;
    ASSERT_EQ(r.SetFileName(job.base().c_str(), 0), 1) << c.what;
    ASSERT_EQ(c.query(r), 1) << c.what << ": the sound file";
    poke(job, c.ext, c.record, c.value, c.v);
    const bool refused = c.kind != DResultFault::kNone;
    EXPECT_EQ(c.query(r), refused ? 0 : 1) << c.what;
    const DResultFault& f = r.LastFault();
    EXPECT_EQ(f.kind, c.kind) << c.what;
    if (!refused) continue;
    EXPECT_EQ(f.file, job.base() + "." + c.ext) << c.what;
    EXPECT_EQ(f.record, c.record) << c.what;
    EXPECT_TRUE(std::isnan(c.v) ? std::isnan(f.value) : f.value == c.v) << c.what;
    EXPECT_EQ(p, 0.0) << c.what << ": no period from a refused record";
    EXPECT_TRUE(std::all_of(d, d + kNodes * 6, [](double x) { return x == 0.0; })) << c.what;
    // The next query that reads sound values forgets the fault.
    EXPECT_EQ(r.GetOneCondDisp(1, d), 1) << c.what;
    EXPECT_EQ(r.LastFault().kind, DResultFault::kNone) << c.what;
  }
}

TEST(DamagedFiles, FaultTextNamesTheFileRecordAndValue) {
  DResultFault f{DResultFault::kNotANumber, "/x/JOB.DIS", 3, 0.0};
  EXPECT_EQ(ResultFaultText(f, "D:\\工程\\JOB.DIS"),
            "结果文件D:\\工程\\JOB.DIS的第3个记录中有非数值(NaN)，文件已损坏，该结果不能显示！");
  f.kind = DResultFault::kTooLarge;
  f.value = -1e300;
  EXPECT_NE(ResultFaultText(f, "JOB.VEC").find("数值-1e+300，"), std::string::npos);
  EXPECT_EQ(ResultFaultText(DResultFault{}, "JOB.VEC"), "");
}
