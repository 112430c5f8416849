// recovery/tests/link_programs_test: linkforce, barforce, tubeforce and warpforce by statics
#include <gtest/gtest.h>

#include <cmath>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {
const char* DATA_HEAD = "SYSTEM\nUNIT=0 U=1\n";

SysSpec sys_of(int nstat, int nnode, int neq, const char* word, int count, int type) {
  return group_sys(nstat, nnode, neq, word, count, type);
}

// Per member of a U-file: the member record and the combination records.
struct LinkForces {
  int count = 0, ncomb = 0;
  std::vector<RecIn> head;
  std::vector<std::vector<RecIn>> combs;
};
LinkForces read_link(const JobDir& job, const std::string& ext) {
  auto recs = job.records(ext);
  LinkForces out;
  out.count = recs[0].i();
  out.ncomb = recs[0].i();
  std::size_t k = 1;
  for (int m = 0; m < out.count; ++m) {
    out.head.push_back(recs[k++]);
    out.combs.emplace_back(recs.begin() + k, recs.begin() + k + out.ncomb);
    k += out.ncomb;
  }
  return out;
}
}  // namespace

// A spring S = (1000, -1000) between equations 5 and 9 gives 1000 (d5 - d9); with one earthquake
// case over two modes and rho = I, the CQC value is the square root of the sum of squares, signed
// by the mode with the largest factor.
TEST(Linkforce, SpringStaticAndCqcEqualsSrss) {
  JobDir job;
  SysSpec s = sys_of(1, 2, 10, "SPRI", 1, 31);
  s.cw[7] = 1;
  s.cw[8] = 2;
  job.sys(s);
  job.data(std::string(DATA_HEAD) + "SPRING\nO=0\n");
  job.seq("T31", {Rec().i(2).i(11).i(12).i(13).i(4).i(5).i(9), Rec().d(1000.0).d(-1000.0)});
  std::vector<double> d(10, 0.0);
  d[4] = 3e-3;
  d[8] = 1e-3;
  job.direct("DIS", {d}, 10);
  std::vector<double> m1(10, 0.0), m2(10, 0.0);
  m1[4] = 1e-3;  // mode 1: spring force 1
  m2[8] = 2e-3;  // mode 2: spring force -2
  job.direct("VEC", {m1, m2}, 10);
  const double Q1 = 3.0, Q2 = -4.0;
  job.seq("CQC", {Rec().d(0.0), Rec().i(1).i(2), Rec().d(Q1).d(Q2), Rec().d(1).d(0).d(0).d(1)});
  ASSERT_EQ(job.run("linkforce"), 0) << job.text("linkforce.out");
  LinkForces f = read_link(job, "U31");
  ASSERT_EQ(f.count, 1);
  ASSERT_EQ(f.ncomb, 2);  // the static case and the earthquake case, each alone
  RecIn h = f.head[0];
  EXPECT_EQ(h.i(), 4);
  EXPECT_EQ(h.i(), 11);
  EXPECT_EQ(h.i(), 12);
  EXPECT_NEAR(f.combs[0][0].d(), 1000.0 * (3e-3 - 1e-3), 1e-12);
  // factored modal forces 3 * 1 and -4 * -2 = 8; mode 2 dominates and its value is positive
  EXPECT_NEAR(f.combs[0][1].d(), std::sqrt(9.0 + 64.0), 1e-12);
  EXPECT_NE(job.text(job.path("F31")).find("S P R I N G"), std::string::npos);
}

// Two bars at 45 degrees carry a load P hung from their common node: N = P / sqrt(2) each, plus the
// initial value of the element file; DELE prints only member 2, the force file holds both.
TEST(Barforce, TwoBarTrussByStatics) {
  const double EA = 1.0e5, L = std::sqrt(2.0), P = 7.0, k = EA / L, s = 1.0 / std::sqrt(2.0);
  JobDir job;
  job.sys(sys_of(1, 3, 2, "TRUS", 2, 8));
  job.data(std::string(DATA_HEAD) + "TRUSS\nO=1\nDELE\nM=8\n2\n0\n0\n");
  // node C has equations 1 (x) and 2 (y); the supports are restrained
  job.seq(
      "T8",
      {Rec().i(4).i(1).i(1).is({0, 0, 1, 2}), Rec().i(0).d(0.0).ds({0.25, 0, 0, 0}).ds({-k * s, k * s, k * s, -k * s}),
       Rec().i(4).i(1).i(2).is({0, 0, 1, 2}), Rec().i(0).d(0.0).ds({0, 0, 0, 0}).ds({k * s, k * s, -k * s, -k * s})});
  job.direct("DIS", {{0.0, -P * L / EA}}, 2);
  ASSERT_EQ(job.run("barforce"), 0) << job.text("barforce.out");
  LinkForces f = read_link(job, "U8");
  ASSERT_EQ(f.count, 2);
  EXPECT_NEAR(f.combs[0][0].d(), P / std::sqrt(2.0) + 0.25, 1e-9);
  EXPECT_NEAR(f.combs[1][0].d(), P / std::sqrt(2.0), 1e-9);
  std::string print = job.text(job.path("F8"));
  EXPECT_EQ(print.find("MEM.#       1"), std::string::npos);
  EXPECT_NE(print.find("MEM.#       2"), std::string::npos);
  EXPECT_NE(job.text("barforce.out").find("I N T E R N A L  F O R C E S  F I L E"), std::string::npos);
}

// A bend (18 values) and a straight pipe (12): initial values plus S times the displacements; the
// bend prints three point lines per combination.
TEST(Tubeforce, BendAndTangentMembers) {
  JobDir job;
  job.sys(sys_of(1, 2, 3, "PIPE", 2, 10));
  job.data(std::string(DATA_HEAD) + "PIPE\nO=2\n");
  std::vector<double> S18(18 * 2), T18(18), S12(12 * 1), T12(12);
  for (int i = 0; i < 36; ++i) S18[i] = i + 1.0;
  for (int i = 0; i < 18; ++i) T18[i] = 100.0 * i;
  for (int i = 0; i < 12; ++i) S12[i] = -1.0 - i, T12[i] = 0.5;
  std::vector<int> eq12(12, 0);
  eq12[0] = 1;
  eq12[1] = 3;
  std::vector<int> eq12b(12, 0);
  eq12b[0] = 2;
  job.seq("T10", {Rec().i(2).i(18).i(5).i(0).is(eq12), Rec().ds(S18).ds(T18), Rec().i(1).i(12).i(6).i(0).is(eq12b),
                  Rec().ds(S12).ds(T12)});
  const double d1 = 0.1, d2 = 0.2, d3 = 0.3;
  job.direct("DIS", {{d1, d2, d3}}, 3);
  ASSERT_EQ(job.run("tubeforce"), 0) << job.text("tubeforce.out");
  LinkForces f = read_link(job, "U10");
  ASSERT_EQ(f.count, 2);
  RecIn h = f.head[0];
  EXPECT_EQ(h.i(), 5);
  EXPECT_EQ(h.i(), 18);
  RecIn r = f.combs[0][0];
  for (int c = 0; c < 18; ++c) EXPECT_NEAR(r.d(), T18[c] + S18[c] * d1 + S18[18 + c] * d3, 1e-12);
  RecIn r2 = f.combs[1][0];
  ASSERT_EQ(r2.b.size(), 96u);
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(r2.d(), 0.5 + S12[c] * d2, 1e-12);
  std::string print = job.text(job.path("F10"));
  EXPECT_NE(print.find("BENDING PIPE"), std::string::npos);
  EXPECT_NE(print.find("TANGENT PIPE"), std::string::npos);
  EXPECT_NE(print.find("MID."), std::string::npos);
}

// Thin-walled members: end values P - K T d, resolved with zero angles; the second member reuses the
// matrices of the first (kind 2) with its own equations and fixed-end data.
TEST(Warpforce, EndForcesAndReuse) {
  JobDir job;
  job.sys(sys_of(1, 2, 12, "CFRA", 2, 6));
  job.data(std::string(DATA_HEAD) + "CFRAME\nO=2\n");
  const auto want = write_thin_walled_pair(job);
  ASSERT_EQ(job.run("warpforce"), 0) << job.text("warpforce.out");
  auto recs = job.records("U6");
  ASSERT_EQ(recs.size(), 1u + 2 * 2);
  RecIn r1 = recs[2];
  for (double v : want[0]) EXPECT_NEAR(r1.d(), v, 1e-12);
  RecIn r2 = recs[4];
  for (double v : want[1]) EXPECT_NEAR(r2.d(), v, 1e-12);
  EXPECT_NE(job.text(job.path("F6")).find(" E N D   O F  \" W A R P F O R C E \"  "), std::string::npos);
}

// Damaged or missing input stops the run with the coded message, never with a crash or a silent result.
TEST(BadInput, DamagedFilesGiveCodedMessages) {
  struct Case {
    const char* name;
    int spring_n;     // equations of the spring record
    int eq;           // its second equation number
    bool truncate_t;  // element file cut short
    int dis_records;  // records in NAME.DIS (0: no file)
    const char* code;
  } cases[] = {
      {"more than six spring equations", 7, 2, false, 1, "FORCE-10"},
      {"equation beyond the job", 2, 11, false, 1, "FORCE-10"},
      {"element file cut short", 2, 2, true, 1, "FORCE-10"},
      {"no displacement file", 2, 2, false, 0, "LIB-16"},
  };
  for (const Case& c : cases) {
    JobDir job;
    job.sys(sys_of(1, 2, 10, "SPRI", 2, 31));
    job.data(std::string(DATA_HEAD));
    std::vector<int> eqs(c.spring_n, 1);
    eqs[1] = c.eq;
    std::vector<double> S(c.spring_n, 1.0);
    std::vector<Rec> recs = {Rec().i(c.spring_n).i(0).i(0).i(0).i(1).is(eqs), Rec().ds(S)};
    if (!c.truncate_t) recs.insert(recs.end(), recs.begin(), recs.end());
    job.seq("T31", recs);
    if (c.dis_records > 0) job.direct("DIS", {std::vector<double>(10, 1e-3)}, 10);
    EXPECT_EQ(job.run("linkforce"), 2) << c.name;
    EXPECT_NE(job.text("linkforce.out").find(c.code), std::string::npos) << c.name << "\n" << job.text("linkforce.out");
  }
}

// A displacement file shorter than the records the combinations need: the load-case count of the job
// record is more than the file holds, which stops the run before the count sizes anything.
TEST(BadInput, ShortDisplacementFile) {
  JobDir job;
  job.sys(sys_of(2, 2, 10, "SPRI", 1, 31));
  job.data(std::string(DATA_HEAD));
  job.seq("T31", {Rec().i(2).i(0).i(0).i(0).i(1).is({1, 2}), Rec().ds({1.0, -1.0})});
  job.direct("DIS", {std::vector<double>(10, 1e-3)}, 10);  // load case 2 missing
  EXPECT_EQ(job.run("linkforce"), 2);
  EXPECT_NE(job.text("linkforce.out").find("FORCE-13"), std::string::npos) << job.text("linkforce.out");
  EXPECT_NE(job.text("linkforce.out").find("Static Load Cases (NAME.SYS) = 2"), std::string::npos)
      << job.text("linkforce.out");
}

// "DYNAMIC" and "STEP" terms from NAME.RES: pair keys, list keys, algebraic and absolute addition;
// a point beyond the output points stops the run.
TEST(Linkforce, TimeHistoryTerms) {
  auto make = [](JobDir& job, const std::string& comb) {
    SysSpec s = sys_of(1, 2, 2, "SPRI", 1, 31);
    s.cw[10] = 3;
    s.cw[11] = 1;
    s.cw[12] = 3;
    s.cw[13] = 1;
    job.sys(s);
    job.data(std::string(DATA_HEAD) + "COMB\n" + comb + "0\n");
    job.seq("T31", {Rec().i(1).i(0).i(0).i(0).i(1).is({1}), Rec().ds({1000.0})});
    job.direct("DIS", {{-2e-3, 0}}, 2);
    job.direct("RES", {{1e-3, 0}, {2e-3, 0}, {3e-3, 0}}, 2);
  };
  JobDir job;
  make(job, "1 EDI=2,0.5\n2 ED=0,3\n3 ADI=1,1 C=-1\n4 C=1 ATI=3,2\n");
  ASSERT_EQ(job.run("linkforce"), 0) << job.text("linkforce.out");
  LinkForces f = read_link(job, "U31");
  ASSERT_EQ(f.ncomb, 4);
  const double want[4] = {0.5 * 2, 3 * 2, 2 + 1, -2 - 6};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(f.combs[0][c].d(), want[c], 1e-12) << "combination " << c + 1;
  std::string print = job.text(job.path("F31"));
  EXPECT_NE(print.find("\" D Y N A M I C \""), std::string::npos);
  EXPECT_NE(print.find("\" B S T E P \""), std::string::npos);
  JobDir bad;
  make(bad, "1 EDI=4,1\n");
  EXPECT_EQ(bad.run("linkforce"), 2);
  EXPECT_NE(bad.text("linkforce.out").find("FORCES-01"), std::string::npos);
}
