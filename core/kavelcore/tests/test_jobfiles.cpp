// The job files of a run: the solver files pass the symbolic checker, the job record and array files
// have their layouts, and the frame element file reproduces the member end forces the way the frame
// recovery forms them (stress rows times displacements plus the span-load values).
#include <gtest/gtest.h>
#include <unistd.h>

#include <analysislib/analysislib.h>
#include <analysislib/element_files.h>
#include <analysislib/solver_files.h>
#include "symbolic/symbolic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kavelcore/core_run.h"
#include "kavelcore/tests/helpers.h"
#include "kavelcore/held_freedoms.h"
#include "kavelcore/jobwrite.h"

namespace fs = std::filesystem;

namespace {

std::string sample_text() {
  std::ifstream in(std::string(KAVEL_TEST_SOURCE_DIR) + "/samples/building/BUILD3", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TempJob {
  fs::path dir, old;
  explicit TempJob(const std::string& name, const std::string& text) {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("kavelcore_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
    fs::current_path(dir);
  }
  ~TempJob() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

int run_job(const std::string& name) {
  alib::RunScope run;
  alib::set_job_name(name);
  try {
    kcore::run_core();
  } catch (const alib::RunStop& s) {
    alib::close_all_units();
    return s.status;
  }
  alib::close_all_units();
  return alib::last_message_level() == 1 ? 1 : 0;
}

std::vector<unsigned char> bytes(const std::string& f) {
  std::ifstream in(f, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}
int32_t i4(const std::vector<unsigned char>& b, size_t off) {
  int32_t v;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

TEST(JobFiles, SampleBuildingFilesAreConsistent) {
  const std::string text = sample_text();
  ASSERT_FALSE(text.empty());
  TempJob job("BUILD3", text);
  ASSERT_EQ(run_job("BUILD3"), 0);
  {
    alib::RunScope run;
    alib::set_job_name("BUILD3");
    alib::read_name_sys();
    const kavel::symbolic::FileCheck chk = kavel::symbolic::check_solver_files("KX");
    EXPECT_TRUE(chk.ok) << (chk.problems.empty() ? "" : chk.problems[0]);
    alib::close_all_units();
  }
  const auto sys = bytes("BUILD3.SYS");
  ASSERT_EQ(sys.size(), 936u);
  EXPECT_EQ(i4(sys, 684), 39);  // nodes
  EXPECT_EQ(i4(sys, 692), 90);  // equations
  EXPECT_EQ(i4(sys, 680), 2);   // static load cases
  EXPECT_EQ(i4(sys, 236), 63);  // SFRAME members
  EXPECT_EQ(i4(sys, 456), 30);  // its type
  EXPECT_EQ(i4(sys, 704), 5);   // static solution complete
  // The job asks for modes (RITZ): the stiffness formed and factorized, its factor kept in NAME.KX
  // behind the stiffness blocks and its 90 reciprocal pivots in NAME.TIA, no rigid-body mode.
  EXPECT_EQ(i4(sys, 704 + 4 * 40), 3);
  EXPECT_EQ(i4(sys, 704 + 4 * 53), 0);
  EXPECT_EQ(bytes("BUILD3.TIA").size(), (4u + 12u + 4u) + (4u + 8u * 90u + 4u));
  EXPECT_EQ(bytes("SYSTEM"), sys);
  const auto id = bytes("BUILD3.ID");
  EXPECT_EQ(i4(id, 4), 39);
  EXPECT_EQ(i4(id, 8), 7);
  EXPECT_EQ(i4(id, 24 + 4 * (6 * 39 + 9)), 37);  // node 10 is tied to master 37
  EXPECT_EQ(bytes("BUILD3.DIS").size(), 2u * 8u * 91u);
  EXPECT_EQ(bytes("BUILD3.AA2").size(), 2u * (8u + 44u * 8u + 6u * 4u));
}

// NAME.IAX as the core writes it, read through its field list with the counts of the control words:
// each record is the file's framed record (taken apart here by its length words), and the file ends
// after the fourth. Cut short, the checker names the record that lost its end.
TEST(JobFiles, SolverIndexFileReadsBackThroughItsFieldList) {
  TempJob job("BUILD3", sample_text());
  ASSERT_EQ(run_job("BUILD3"), 0);
  alib::RunScope run;
  alib::set_job_name("BUILD3");
  alib::read_name_sys();
  const alib::IaxShape shape{alib::get_cw42(),
                             int64_t(alib::get_cw47()) + alib::get_cw48() + alib::get_cw49() + alib::get_cw50()};
  alib::IaxRecords iax;
  alib::open_job_file(14, "IAX", 2);
  ASSERT_EQ(alib::read_iax_records(14, iax, shape), 0);
  alib::close_unit(14);
  const auto file = bytes("BUILD3.IAX");
  size_t at = 0;
  for (const std::vector<int32_t>* rec : {&iax.rec1, &iax.rec2, &iax.rec3, &iax.rec4}) {
    ASSERT_LE(at + 4, file.size());
    const int32_t len = i4(file, at);
    ASSERT_EQ(size_t(len), 4 * rec->size());
    ASSERT_LE(at + 8 + size_t(len), file.size());
    for (size_t k = 0; k < rec->size(); ++k) EXPECT_EQ(i4(file, at + 4 + 4 * k), (*rec)[k]);
    EXPECT_EQ(i4(file, at + 4 + size_t(len)), len);
    at += 8 + size_t(len);
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(iax.rec1.size(), size_t(shape.ns));
  EXPECT_EQ(iax.rec3[2], alib::get_cw47());

  const size_t record4 = file.size() - 8 - 4 * iax.rec4.size();
  for (const auto& [cut, record] : {std::pair<size_t, int>{file.size() - 4, 4}, {record4 - 1, 3}, {5, 1}}) {
    std::ofstream("BUILD3.IAX", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(cut));
    const kavel::symbolic::FileCheck chk = kavel::symbolic::check_solver_files("KX");
    EXPECT_FALSE(chk.ok) << cut;
    ASSERT_FALSE(chk.problems.empty());
    EXPECT_EQ(chk.problems[0], "NAME.IAX record " + std::to_string(record) + " has the wrong length");
  }
  alib::close_all_units();
}

// Portal with a rigid floor, member loads, rigid zones and a release.
std::string portal_text() {
  return "SYSTEM:\nN=5 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n4 R=1 1 1 1 1 1\n5 R=0 0 1 1 1 0\n2 3 R=1 1 0 0 "
         "0 1\n\n"
         "LOADS\n5 L=1 F=10 3 0 0 0 2\n\nJOINT\n1 C=0 0 0\n2 C=0 0 3\n3 C=5 0 3\n4 C=5 0 0\n5 C=2.5 0 3\n\n"
         "FRAME\n2 1 3 Z=-1 O=2\n1 N=1 B=0.5 0.4 U=30 W=25 C=1E-5\n2 N=2 B=0.3 0.012 0.3 0.02 0.46 0.02 E=2E8 W=78 "
         "C=1E-5\n"
         "1 PZ=0 -8 -0.6 -12 FY=-0.3 5 MXX=2 1.5\n"
         "1 2 1 M=1 DIR3=1 0 0 T=0 E=0 0.3 R=0 0 0 0 0 0 L=0 ACT=1\n"
         "2 2 3 M=2 DIR2=0 0 1 T=2 E=0.2 0.2 R=0 1 0 0 0 0 L=1 ACT=1\n"
         "3 3 4 M=1 DIR3=1 0 0 T=0 E=0.3 0 R=0 0 0 0 0 0 L=0 ACT=1\n\nMASTER\n2 3 M=5\n\n";
}

TEST(JobFiles, ElementFileRowsReproduceMemberEndForces) {
  const std::string text = portal_text();
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text, m, a);
  auto x = kt::dense_solve(a);
  for (const kcore::MemberCalc* pm : kcore::frame_members(a)) {
    const kcore::MemberCalc& mc = *pm;
    const std::array<double, 6> Z = kt::stress_row_forces(mc, x[0]);
    const std::vector<double> P = kcore::member_span_values(m, a, mc, 0);
    const double L = mc.fm.length();
    // End forces at I as the frame recovery forms them.
    const double E1 = Z[2] + P[0], E2 = (Z[0] + Z[1]) / L - P[1], E3 = -Z[0] + P[5];
    const double E4 = -(Z[3] + Z[4]) / L - P[2], E5 = Z[3] - P[4], E6 = Z[5] + P[3];
    // Reference: F = K_local T u + fixed-end forces.
    kcore::Vec12 ug{}, ul, F;
    for (int i = 0; i < 12; ++i)
      for (size_t k = 0; k < mc.map.eq.size(); ++k) ug[i] += mc.map.c(i, k) * x[0][mc.map.eq[k] - 1];
    mc.fm.to_local(ug, ul);
    const kcore::Mat12 Kl = mc.fm.k_local();
    for (int i = 0; i < 12; ++i) {
      F[i] = mc.fixed_local[0][i];
      for (int j = 0; j < 12; ++j) F[i] += Kl[i][j] * ul[j];
    }
    // Section forces at I: axial tension, shears as end forces, moments as the recovery's signs.
    const double tol = 1e-9 * (1.0 + std::fabs(F[0]) + std::fabs(F[1]) + std::fabs(F[5]));
    EXPECT_NEAR(E1, -F[0], tol);
    EXPECT_NEAR(E3, -F[5], tol);
    EXPECT_NEAR(E5, F[4], tol);
    EXPECT_NEAR(E6, -F[3], tol);
    // The recovery's shears at I: moment difference over L plus the span-load values.
    EXPECT_NEAR(E2, F[1], tol);
    EXPECT_NEAR(E4, F[2], tol);
  }
}

// NAME.T3 and NAME.K3 as the core wrote them, read back through the element file's field lists on a
// job unit: every record filled exactly and passing its checker, the stress rows, span values and
// equations those the core formed for each member.
TEST(JobFiles, FrameElementFileReadsBackThroughItsLayout) {
  const std::string text = portal_text();
  kcore::Model m;
  kcore::Assembly a;
  kt::load(text, m, a);
  TempJob job("PORTAL", text);
  ASSERT_EQ(run_job("PORTAL"), 0);
  alib::RunScope run;
  alib::set_job_name("PORTAL");
  const int nlc = m.cases;
  alib::open_job_file(3, "T3", 2);
  alib::RecordIn rec;
  alib::FrameHeader h;
  ASSERT_TRUE(alib::read_fields(3, rec, h));
  EXPECT_EQ(rec.remaining(), 0u);
  EXPECT_TRUE(alib::check(h));
  EXPECT_EQ(h.nsect, 2);
  EXPECT_EQ(h.nlgrp, 1);
  alib::FrameSections sec;
  ASSERT_TRUE(alib::read_fields(3, rec, sec, h));
  EXPECT_EQ(rec.remaining(), 0u);
  alib::FrameLoadTable loads;
  ASSERT_TRUE(alib::read_fields(3, rec, loads, h));
  EXPECT_EQ(rec.remaining(), 0u);
  EXPECT_TRUE(alib::check(loads, h));
  const int32_t neq = a.dofs.neq;
  for (const kcore::MemberCalc* mc : kcore::frame_members(a)) {
    alib::FrameMemberHead mh;
    alib::FrameMemberValues mv;
    ASSERT_TRUE(alib::read_fields(3, rec, mh));
    EXPECT_EQ(rec.remaining(), 0u);
    ASSERT_TRUE(alib::check(mh, neq));
    ASSERT_TRUE(alib::read_fields(3, rec, mv, h, mh, nlc));
    EXPECT_EQ(rec.remaining(), 0u);
    std::vector<int> eq;
    std::vector<double> S;
    kcore::member_stress_rows(*mc, eq, S);
    EXPECT_EQ(mh.number, mc->member->number);
    EXPECT_EQ(std::vector<int>(mh.eq.begin(), mh.eq.end()), eq);
    EXPECT_EQ(mv.S, S);
    EXPECT_EQ(mv.length, mc->fm.length());
    for (int c = 0; c < nlc; ++c) {
      const std::vector<double> P = kcore::member_span_values(m, a, *mc, c);
      EXPECT_TRUE(std::equal(P.begin(), P.end(), mv.P.begin() + c * h.span_values())) << "member " << mh.number;
    }
  }
  EXPECT_FALSE(alib::read_record(3, rec));
  alib::close_unit(3);
  alib::open_job_file(3, "K3", 2);
  size_t members = 0;
  for (alib::ReadAheadRecord k; alib::read_fields(3, rec, k); ++members) EXPECT_EQ(k.code, 3);
  EXPECT_EQ(members, kcore::frame_members(a).size());
  alib::close_all_units();
}

TEST(JobFiles, MechanismStopsAndLeavesNoSolverFiles) {
  // A beam pinned at both ends in every rotation cannot carry torsion: a mechanism.
  const std::string text =
      "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 0 0 0\n2 R=1 1 1 0 0 0\n\n"
      "JOINT\n1 C=0 0 0\n2 C=4 0 0\n\nFRAME\n1 0 0 O=2\n1 N=1 B=0.5 0.3 E=3E7 C=0\n"
      "1 1 2 M=1 DIR2=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0 ACT=1\n\n";
  TempJob job("MECH", text);
  EXPECT_EQ(run_job("MECH"), 2);
  EXPECT_FALSE(fs::exists("MECH.KX"));
  EXPECT_FALSE(fs::exists("MECH.DIS"));
  EXPECT_FALSE(fs::exists("MECH.T3"));
}

// An X-braced portal whose braces are pinned (end moments released) at the crossing node: nothing
// stiffens that node across the frame's plane (Y) nor about its normal (RY). The core holds those two
// freedoms with a warning naming the node, the run goes on, and the reactions balance the loads.
std::string pinned_braces() {
  return "SYSTEM:\nN=5 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 2 R=1 1 1 1 1 1\n\n"
         "JOINT\n1 C=0 0 0\n2 C=6 0 0\n3 C=0 0 4\n4 C=6 0 4\n5 C=3 0 2\n\n"
         "LOADS\n3 L=1 F=100 0 -50 0 0 0\n4 L=1 F=0 0 -50 0 0 0\n\n"
         "FRAME\n2 0 0\n1 N=1 B=0.5 0.3 E=3E7\n2 N=7 B=0.04 0.05 E=2E8\n"
         "1 3 1 M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n"
         "2 4 2 M=1 DIR2=1 0 0 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n"
         "3 3 4 M=1 DIR3=0 0 1 T=0 E=0 0 R=0 0 0 0 0 0 L=0\n"
         "4 5 1 M=2 DIR3=0 1 0 T=0 E=0 0 R=1 1 0 1 1 0 L=0\n"
         "5 4 5 M=2 DIR3=0 1 0 T=0 E=0 0 R=1 1 0 1 1 0 L=0\n"
         "6 5 2 M=2 DIR3=0 1 0 T=0 E=0 0 R=1 1 0 1 1 0 L=0\n"
         "7 3 5 M=2 DIR3=0 1 0 T=0 E=0 0 R=1 1 0 1 1 0 L=0\n\n";
}

TEST(JobFiles, PinnedBraceCrossingIsHeldAndBalances) {
  kcore::Model m;
  kcore::Assembly a;
  kt::load(pinned_braces(), m, a);
  const auto free = kcore::unstiffened_freedoms(m, a);
  EXPECT_EQ(free, (std::vector<std::pair<int, int>>{{5, 1}, {5, 4}}));
  EXPECT_EQ(kcore::hold_unstiffened_freedoms(m, a), 2);
  EXPECT_EQ(m.node[5].restraint, (1 << 1) | (1 << 4));
  EXPECT_TRUE(kcore::unstiffened_freedoms(m, a).empty());
  const auto x = kt::dense_solve(a);
  const kcore::Balance b = kcore::static_balance(m, a, x)[0];
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.reaction[k] + b.load[k], 0.0, 1e-8 * b.magnitude[k] + 1e-12) << k;
  EXPECT_NEAR(b.load[0], 100, 1e-12);
  EXPECT_NEAR(b.load[2], -100, 1e-12);

  // The program: a warning (CORE-55 naming node 5), not a stop.
  TempJob job("PINNED", pinned_braces());
  EXPECT_EQ(run_job("PINNED"), 1);
  std::ifstream in("PINNED.RCD", std::ios::binary);
  const std::string rcd((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(rcd.find("## WARNING:CORE-55"), std::string::npos) << rcd;
  EXPECT_NE(rcd.find("node 5 Y RY"), std::string::npos) << rcd;
  EXPECT_TRUE(fs::exists("PINNED.DIS"));
}

}  // namespace
