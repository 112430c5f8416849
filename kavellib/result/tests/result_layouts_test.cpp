// kavelresult tests of the result files' layouts: each file kind is written record by record through
// the field lists the recovery programs, the core and the steel check write with
// (analysislib/result_files.h), framed as the service library frames a sequential record, and read
// back through the result reader; every value must come back in its place. The same file with one
// count damaged must be refused (0, output emptied), never read out of bounds.
#include <gtest/gtest.h>

#include <analysislib/result_files.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kavelresult/DResult.h"
#include "result/tests/result_bytes.h"
#include "result/tests/small_job.h"

namespace {

// A file's records encoded through their field lists, each framed (length, data, length).
struct FieldFile {
  Bytes b;
  template <class R, class... Ctx>
  FieldFile& put(R r, const Ctx&... ctx) {
    alib::RecordOut out;
    alib::RecordArchive a(out);
    r.fields(a, ctx...);
    EXPECT_TRUE(a.ok());
    b.rec(Bytes().raw(out.data().data(), out.size()));
    return *this;
  }
};

constexpr int kComb = 2;
// A distinct value for every place: combination c (from 1), record or section s, component k.
double value(int c, int s, int k) { return 1000.0 * c + 10.0 * s + k + 0.25; }

// The file of one kind with a count set to `damaged` (0: the sound file).
using Writer = std::function<std::string(int32_t damaged)>;
// Reads the file back and checks every value; returns the reader's answer.
using Reader = std::function<int(DResult&)>;

struct Kind {
  const char* name;
  const char* ext;
  Writer write;
  Reader read;
};

std::string frame_file(int32_t damaged) {
  FieldFile f;
  f.put(alib::ResultCounts{1, kComb});
  alib::FrameForceHead h{7, 1, 2, {0.0, 3.0}};
  if (damaged) h.sections = damaged;  // the positions stay two
  alib::RecordOut out;
  alib::RecordArchive a(out);
  h.fields(a);  // a writer's run and count disagree: nothing is encoded through the list
  EXPECT_EQ(a.ok(), damaged == 0);
  if (damaged) {
    f.b.rec(Bytes().i(7).i(1).i(damaged).d(0.0).d(3.0));
  } else {
    f.put(h);
  }
  for (int c = 1; c <= kComb; ++c)
    for (int s = 0; s < 2; ++s) {
      alib::SectionForces r;
      for (int k = 0; k < 6; ++k) r.f[size_t(k)] = value(c, s, k);
      f.put(r);
    }
  return f.b.b;
}

int read_frame(DResult& r) {
  DFrameMemberForces m;
  const int ok = r.GetOneFrameAllCombForce(7, m);
  if (!ok) {
    EXPECT_TRUE(m.force.empty());
    return ok;
  }
  EXPECT_EQ(m.position, (std::vector<double>{0.0, 3.0}));
  EXPECT_EQ(m.code, 1);
  EXPECT_EQ(m.force.size(), size_t(kComb));
  for (int c = 1; c <= kComb; ++c)
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 6; ++k) EXPECT_EQ(m.force[size_t(c - 1)][size_t(6 * s + k)], value(c, s, k));
  return ok;
}

// A bend pipe: 18 values a combination, the count in the head.
std::string pipe_file(int32_t damaged) {
  constexpr auto kind = alib::LinkForceFile::kPipe;
  FieldFile f;
  f.put(alib::ResultCounts{1, kComb});
  alib::LinkForceHead h;
  h.number = 4, h.values = damaged ? damaged : 18;
  f.put(h, kind);
  h.values = 18;
  for (int c = 1; c <= kComb; ++c) {
    alib::LinkForces v;
    for (int k = 0; k < 18; ++k) v.f.push_back(value(c, 0, k));
    f.put(v, h);
  }
  return f.b.b;
}

int read_pipe(DResult& r) {
  DMemberEndForces m;
  const int ok = r.GetOnePipeAllCombForce(4, m);
  if (!ok) return ok;
  EXPECT_EQ(m.values, 18);
  for (int c = 1; c <= kComb; ++c)
    for (int k = 0; k < 18; ++k) EXPECT_EQ(m.force[size_t((c - 1) * 18 + k)], value(c, 0, k));
  return ok;
}

// Springs: two springs, the second to the ground.
std::string spring_file(int32_t damaged) {
  constexpr auto kind = alib::LinkForceFile::kSpring;
  FieldFile f;
  f.put(alib::ResultCounts{damaged ? damaged : 2, kComb});
  for (int s = 1; s <= 2; ++s) {
    alib::LinkForceHead h;
    h.number = 10 + s, h.nodes = {s, s == 1 ? 2 : 0}, h.values = 1;
    f.put(h, kind);
    for (int c = 1; c <= kComb; ++c) f.put(alib::LinkForces{{value(c, s, 0)}}, h);
  }
  return f.b.b;
}

int read_springs(DResult& r) {
  for (int c = 1; c <= kComb; ++c) {
    std::vector<DSpringForceResult> out;
    if (!r.GetOneCombAllSpringForce(c, out)) {
      EXPECT_TRUE(out.empty());
      return 0;
    }
    EXPECT_EQ(out.size(), 2u);
    for (int s = 1; s <= 2 && size_t(s) <= out.size(); ++s) {
      EXPECT_EQ(out[size_t(s - 1)].number, 10 + s);
      EXPECT_EQ(out[size_t(s - 1)].nodeJ, s == 1 ? 2 : 0);
      EXPECT_EQ(out[size_t(s - 1)].force, value(c, s, 0));
    }
  }
  return 1;
}

// A wall with a door: left, right and above, in-plane and out-of-plane groups.
std::string wall_file(int32_t damaged) {
  FieldFile f;
  f.put(alib::ResultCounts{1, damaged ? damaged : kComb});
  const alib::WallForceHead h{3, 2, 0, 1, 0};
  f.put(h);
  std::array<int, 5> region{};
  const int n = alib::wall_regions(h, region);
  EXPECT_EQ(n, 3);
  for (int g = 0; g < h.groups(); ++g)
    for (int p = 0; p < n; ++p)
      for (int c = 1; c <= kComb; ++c) {
        alib::SectionForces r;
        for (int k = 0; k < 6; ++k) r.f[size_t(k)] = value(c, region[size_t(p)], 6 * g + k);
        f.put(r);
      }
  return f.b.b;
}

int read_wall(DResult& r) {
  CSortedIDVector<DWallForce> table;
  const int ok = r.GetOneWallAllCombForce(3, table);
  if (!ok) {
    EXPECT_EQ(table.GetSize(), 0);
    return ok;
  }
  EXPECT_EQ(table.GetSize(), kComb);
  for (int c = 1; c <= kComb && c <= table.GetSize(); ++c) {
    const DWallForce& w = table[c - 1];
    EXPECT_EQ(w.GetBlock(DWallForce::kWhole), nullptr);
    EXPECT_EQ(w.GetBlock(DWallForce::kBelow), nullptr);
    for (int b : {DWallForce::kLeft, DWallForce::kRight, DWallForce::kAbove})
      for (int k = 0; k < 12; ++k) EXPECT_EQ(w.GetBlock(b)[k], value(c, b, k));
  }
  return ok;
}

// Shells: a triangle and a quadrilateral, every combination alike.
std::string shell_file(int32_t damaged) {
  FieldFile f;
  f.put(alib::ResultCounts{2, kComb});
  for (int c = 1; c <= kComb; ++c)
    for (int e = 1; e <= 2; ++e) {
      const int corners = e == 1 ? 3 : 4;
      alib::ShellCornerHead h{20 + e, corners};
      if (damaged && c == kComb && e == 2) {
        f.b.rec(Bytes().i(20 + e).i(damaged));  // a corner count the list refuses
      } else {
        f.put(h);
      }
      for (int j = 0; j < corners; ++j) {
        alib::ShellCornerValues v;
        for (int k = 0; k < 8; ++k) v.v[size_t(k)] = value(c, 10 * e + j, k);
        f.put(v);
      }
    }
  return f.b.b;
}

int read_shells(DResult& r) {
  CSortedIDVector<DShellForce> table;
  const int ok = r.GetOneShellAllCombForce(22, table);
  if (!ok) {
    EXPECT_EQ(table.GetSize(), 0);
    return ok;
  }
  EXPECT_EQ(table.GetSize(), kComb);
  for (int c = 1; c <= kComb && c <= table.GetSize(); ++c) {
    const DShellForce& s = table[c - 1];
    EXPECT_EQ(s.GetCornerCount(), 4);
    for (int j = 0; j < s.GetCornerCount(); ++j)
      for (int k = 0; k < 8; ++k) EXPECT_EQ(s.corners[size_t(j)][size_t(k)], value(c, 20 + j, k));
  }
  return ok;
}

// Steel-check results: one member of two sections, both combinations checked.
std::string check_file(int32_t damaged) {
  FieldFile f;
  f.put(alib::ResultCounts{1, kComb});
  if (damaged)
    f.b.rec(Bytes().i(9).i(damaged).d(0.0).d(2.0));
  else
    f.put(alib::CheckMemberHead{9, 2, {0.0, 2.0}});
  for (int c = 1; c <= kComb; ++c)
    for (int s = 0; s < 2; ++s) {
      alib::CheckSectionRecord v;
      for (int k = 0; k < 18; ++k) v.v[size_t(k)] = value(c, s, k);
      v.code = c;
      f.put(v);
    }
  return f.b.b;
}

int read_check(DResult& r) {
  std::vector<DSframeCheckResult> out;
  const int ok = r.GetOneSframeAllCombCheck(9, out);
  if (!ok) {
    EXPECT_TRUE(out.empty());
    return ok;
  }
  EXPECT_EQ(out.size(), size_t(kComb));
  for (int c = 1; c <= kComb && size_t(c) <= out.size(); ++c)
    for (int s = 0; s < 2; ++s) {
      const double* st = &out[size_t(c - 1)].station[size_t(s) * 20];
      EXPECT_EQ(st[0], s ? 2.0 : 0.0);
      for (int k = 0; k < 18; ++k) EXPECT_EQ(st[1 + k], value(c, s, k));
      EXPECT_EQ(st[19], c);
    }
  return ok;
}

// Node stresses: direct records of one double a node, placed by stress_record; damaged, the file
// ends one record early.
std::string stress_file(int32_t damaged) {
  const int64_t records = alib::stress_record(kComb, alib::kStressComponents) - (damaged ? 1 : 0);
  std::vector<double> file(size_t(records) * kNodes, 0.0);
  for (int c = 1; c <= kComb; ++c)
    for (int j = 1; j <= alib::kStressComponents; ++j) {
      const int64_t rec = alib::stress_record(c, j);
      if (rec > records) continue;
      for (int n = 0; n < kNodes; ++n) file[size_t(rec - 1) * kNodes + size_t(n)] = value(c, n, j);
    }
  return Bytes().raw(file.data(), file.size() * 8).b;
}

int read_stress(DResult& r) {
  std::vector<double> v(size_t(kNodes) * 9, -1.0);
  for (int c = 1; c <= kComb; ++c) {
    if (!r.GetOneCombShellStress(c, v.data())) return 0;
    for (int n = 0; n < kNodes; ++n)
      for (int j = 1; j <= 9; ++j) EXPECT_EQ(v[size_t(n) * 9 + size_t(j - 1)], value(c, n, j));
  }
  return 1;
}

// clang-format off
const Kind kKinds[] = {
    {"frame forces", "U3", frame_file, read_frame},
    {"pipe end forces", "U10", pipe_file, read_pipe},
    {"spring forces", "U31", spring_file, read_springs},
    {"wall forces", "U5", wall_file, read_wall},
    {"shell corner values", "A41", shell_file, read_shells},
    {"steel-check results", "FGV", check_file, read_check},
    {"node stresses", "A14", stress_file, read_stress},
};
// clang-format on

// The job of kComb load combinations, the reader bound to it.
bool bind(const Job& job, DResult& r) {
  job.sys({{cw(24), kComb}});
  job.id(default_id());
  job.xyz();
  return r.SetFileName(job.base().c_str(), 0) == 1;
}

}  // namespace

TEST(ResultLayouts, EveryKindReadsBackWhatItsFieldListsWrote) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    Job job;
    DResult r;
    ASSERT_TRUE(bind(job, r));
    job.write(k.ext, k.write(0));
    EXPECT_EQ(k.read(r), 1);
  }
}

// A count far beyond what the record or the file holds: refused before it sizes anything.
TEST(ResultLayouts, EveryKindRefusesADamagedCount) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    Job job;
    DResult r;
    ASSERT_TRUE(bind(job, r));
    job.write(k.ext, k.write(1 << 28));
    EXPECT_EQ(k.read(r), 0);
  }
}
