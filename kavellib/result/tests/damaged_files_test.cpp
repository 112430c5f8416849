// kavelresult tests of damaged job files: each case is a small file that once made the reader read
// out of bounds, overflow, allocate far beyond the file or give a wrong answer. Every query must
// answer 0 with its output zeroed or emptied (or bind nothing), and leave a sound file readable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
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
