// SYSTEM segment and unit systems; numbering strings; the DPRI displacement print.
#include "analysislib/tests/test_util.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using alibtest::expect_stop;
using alibtest::read_file;
using alibtest::screen_of;
using alibtest::write_file;

class Units : public alibtest::JobDir {
 protected:
  // Replaces FRAME1 with a data file whose SYSTEM segment holds this one line, then reads it. The
  // run state comes from SetUp and is not renewed here, so a second call in the same test reads on
  // top of what the first one left. A stop during the read fails the test through screen_of.
  void system(const std::string& line) {
    alibtest::write_data_file("FRAME1", line);
    screen_of([] {
      alib::open_data_file();
      alib::read_system_segment();
    });
  }
};

TEST_F(Units, CodesFactorsAndGravity) {
  // The factors hang together: mass is force / length and gravity is 9.8 * length, e.g. UNIT=3
  // gives 1e6 / 1000 = 1000 and 9.8 * 1000 = 9800. The two numbers after UNIT=-1 are reciprocals
  // of the factors, so 0.001 becomes 1000. Fractions round to the nearest code (1.6 to 2, -0.5 to
  // -1); codes outside -1..4 fall back to 0.
  struct Case {
    const char* line;
    int32_t code;
    double force, length, mass, gravity;
  } cases[] = {
      {"UNIT=0", 0, 1, 1, 1, 9.8},        {"UNIT=1", 1, 1, 100, 0.01, 980},
      {"UNIT=2", 2, 1000, 1, 1000, 9.8},  {"UNIT=3", 3, 1e6, 1000, 1000, 9800},
      {"UNIT=4", 4, 1000, 1000, 1, 9800}, {"UNIT=-1,0.001,0.001", -1, 1000, 1000, 1, 9800},
      {"UNIT=-1", -1, 1, 1, 1, 9.8},      {"UNIT=7", 0, 1, 1, 1, 9.8},
      {"UNIT=-2", 0, 1, 1, 1, 9.8},       {"UNIT=1.6", 2, 1000, 1, 1000, 9.8},
      {"UNIT=-0.5", -1, 1, 1, 1, 9.8},    {"W=3", 0, 1, 1, 1, 9.8},
  };
  // Order matters here: the bare UNIT=-1 follows the row that set its own factors, and so shows
  // that they return to 1 instead of carrying over.
  for (const Case& c : cases) {
    system(c.line);
    EXPECT_EQ(alib::get_cw33(), c.code) << c.line;
    EXPECT_DOUBLE_EQ(alib::force_factor(c.code), c.force) << c.line;
    EXPECT_DOUBLE_EQ(alib::length_factor(c.code), c.length) << c.line;
    EXPECT_DOUBLE_EQ(alib::mass_factor(c.code), c.mass) << c.line;
    EXPECT_DOUBLE_EQ(alib::gravity(), c.gravity) << c.line;
  }
}

TEST_F(Units, SwitchesThresholdAndBlock) {
  // Without U= the echo stays on, while an empty U= counts as 0. The second number of U= is the
  // print switch.
  struct Case {
    const char* line;
    int32_t echo, print;
    double frtl;
  } cases[] = {{"UNIT=2", 1, 0, 8.0},
               {"U=0", 0, 0, 8.0},
               {"U=", 0, 0, 8.0},
               {"U=0,1 FRTL=6.5", 0, 1, 6.5},
               {"U=1", 1, 0, 6.5}};  // the threshold is kept for the run once read
  for (const Case& c : cases) {
    system(c.line);
    EXPECT_EQ(alib::screen_echo_switch(), c.echo) << c.line;
    EXPECT_EQ(alib::print_switch(), c.print) << c.line;
    EXPECT_EQ(alib::frtl(), c.frtl) << c.line;
  }
  // Back to code 2, whose factors 1000, 1 and 1000 appear in the block as their reciprocals
  // 0.10E-02, 1.00 and 0.10E-02.
  system("UNIT=2");
  alib::open_text_unit(10, "FRAME1.OUT", 'w');
  std::string out = screen_of([] { alib::print_unit_system(); });
  alib::close_unit(10);
  std::string rule = "  " + std::string(79, '-');
  std::string block = "\r\n" + rule +
                      "\r\n  单  位  制: 牛顿-  米-千克      单位转换系数:     力          长度         质量\r\n" +
                      "  重力加速度: " + alib::format_F(14, 2, 9.8) + std::string(17, ' ') +
                      "     0.10E-02         1.00     0.10E-02\r\n" + rule + "\r\n";
  EXPECT_EQ(read_file("FRAME1.OUT"), block);
}

TEST_F(Units, NumberingStrings) {
  struct Case {
    // Last, increment and kind are written back by the call. A last of 0 becomes the first number,
    // and an increment of 0 becomes 1 or, for a falling string such as 10 to 1, -1. An increment
    // of 2 cannot reach 10 from 1, since 9 is not a multiple of 2. Kinds 1 and 2 stop on a bad
    // string; 5, 6 and 9 return with kind set to 0, and 9 does so silently.
    int32_t first, last, inc, limit, kind;
    int32_t want_last, want_inc, want_kind;
    int status;  // 0 returns, 2 stops
    const char* code;
  } cases[] = {
      {5, 0, 0, 10, 1, 5, 1, 1, 0, nullptr},     {10, 1, 0, 10, 1, 1, -1, 1, 0, nullptr},
      {1, 10, -1, 10, 1, 10, -1, 1, 0, nullptr}, {1, 10, 2, 10, 1, 10, 2, 1, 2, "LIB-35"},
      {1, 11, 1, 10, 1, 11, 1, 1, 2, "LIB-32"},  {0, 3, 1, 10, 1, 3, 1, 1, 2, "LIB-32"},
      {-4, 3, 1, 10, 2, 3, 1, 2, 2, "LIB-33"},   {1, 10, 2, 10, 6, 10, 2, 0, 0, "LIB-37"},
      {1, 99, 1, 10, 5, 99, 1, 0, 0, "LIB-33"},  {1, 99, 1, 10, 9, 99, 1, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    int32_t f = c.first, l = c.last, i = c.inc, k = c.kind;
    auto call = [&] { alib::check_number_string(f, l, i, c.limit, k); };
    std::string out = c.status ? expect_stop(c.status, call) : screen_of(call);
    // The wanted values are compared only for calls that return; in the stopping rows they are not
    // checked.
    if (c.status == 0) {
      EXPECT_EQ(l, c.want_last);
      EXPECT_EQ(i, c.want_inc);
      EXPECT_EQ(k, c.want_kind);
    }
    if (c.code)
      EXPECT_NE(out.find(c.code), std::string::npos) << c.first << " " << c.last << " " << c.inc << "\n" << out;
    else
      EXPECT_EQ(out.find("##"), std::string::npos) << out;
  }
}

class Dpri : public Units {
 protected:
  // Node table of 12 nodes: node 1 free in U(X), U(Y), R(Z) only; node 3 fixed; node 4 a rigid-floor
  // slave of node 2 at dx = 2; node 5 a rigid-body slave of node 2.
  void SetUp() override {
    // The base must run first: it makes the scratch directory and the run state that the tests
    // need.
    Units::SetUp();
    N = 12;
    // Seven columns of N entries, stored column after column: columns 0 to 5 hold the equation
    // numbers of the six directions, 0 meaning none, and column 6 holds the master node. Node n is
    // at row n - 1.
    ID.assign(7 * N, 0);
    XYZ.assign(3 * N, 0.0);
    int32_t e = 0;
    // Nine nodes get three equations each, 27 in all: node 1 has 1 to 3, node 2 has 4 to 6, node 6
    // has 7 to 9.
    for (int32_t n = 1; n <= N; ++n) {
      if (n == 3 || n == 4 || n == 5) continue;
      for (int k : {1, 2, 6}) ID[(k - 1) * N + (n - 1)] = ++e;
    }
    ID[6 * N + 3] = 2;     // node 4 follows node 2 (rigid floor)
    ID[6 * N + 4] = -2;    // node 5 follows node 2 (rigid body)
    XYZ[0 * N + 3] = 2.0;  // node 4 at x = 2, node 2 at the origin
    XYZ[2 * N + 4] = 1.0;  // node 5 at z = 1
    V.assign(e, 0.0);
    // Equation numbers count from 1 and V from 0, hence the - 1: node 2's U(X) is equation 4,
    // stored in V[3].
    V[ID[0 * N + 1] - 1] = 0.1;
    V[ID[1 * N + 1] - 1] = 0.2;
    V[ID[5 * N + 1] - 1] = 0.01;
  }
  int32_t N;
  std::vector<int32_t> ID;
  std::vector<double> XYZ, V;
};

TEST_F(Dpri, SelectionFromTheSegment) {
  // The first string gives 1, 4, 7, 10; the second names node 4 again, which must not be listed
  // twice, so the count is 4 and not 5.
  write_file("FRAME1", "SYSTEM\nUNIT=0\nDPRI\n1 10 3\n4 4 0\nRITZ\n");
  screen_of([] { alib::open_data_file(); });
  std::vector<int32_t> list(N);
  alib::read_print_nodes(ID.data(), list.data(), N);
  ASSERT_EQ(alib::print_node_count(), 4);
  EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 4), (std::vector<int32_t>{1, 4, 7, 10}));

  // A lone 0 selects no node at all, unlike a file without the DPRI segment, which selects every
  // node.
  write_file("FRAME1", "SYSTEM\nUNIT=0\nDPRI\n0\n");
  screen_of([] { alib::open_data_file(); });
  alib::read_print_nodes(ID.data(), list.data(), N);
  EXPECT_EQ(alib::print_node_count(), 0);

  // Node 13 is past the table of 12, so the string is echoed and the run stops.
  write_file("FRAME1", "SYSTEM\nUNIT=0\nDPRI\n1 13 1\n");
  screen_of([] { alib::open_data_file(); });
  std::string out = expect_stop(2, [&] { alib::read_print_nodes(ID.data(), list.data(), N); });
  EXPECT_NE(out.find(" *** Undefined Data String        1      13       1"), std::string::npos);
  EXPECT_NE(out.find("## ERROR:LIB-32"), std::string::npos);
}

TEST_F(Dpri, DisplacementLinesFollowMasters) {
  write_file("FRAME1", "SYSTEM\nUNIT=0\n");
  screen_of([] { alib::open_data_file(); });
  std::vector<int32_t> list(N);
  alib::read_print_nodes(ID.data(), list.data(), N);
  EXPECT_EQ(alib::print_node_count(), N);
  alib::open_text_unit(10, "FRAME1.OUT", 'w');
  alib::open_null_unit(16);
  alib::print_node_displacements(V.data(), ID.data(), XYZ.data(), list.data(), static_cast<int32_t>(V.size()), N);
  alib::close_unit(10);
  std::string p = read_file("FRAME1.OUT");
  // The heading is 7 characters for the node, 12 for each of three directions and 2 for the line
  // end: 45.
  EXPECT_EQ(p.substr(0, 45), "  JOINT        U(X)        U(Y)        R(Z)\r\n");
  EXPECT_NE(p.find("      2 0.10000E+00 0.20000E+00 0.10000E-01\r\n"), std::string::npos);
  EXPECT_NE(p.find("      4 0.10000E+00 0.22000E+00 0.10000E-01\r\n"), std::string::npos);  // 0.2 + 2 * 0.01
  // The rigid-body slave takes its master's translations; its offset along Z adds nothing because
  // the master turns only about Z. Its own R(Z) prints as zero although the master's is 0.01.
  EXPECT_NE(p.find("      5 0.10000E+00 0.20000E+00 0.00000E+00\r\n"), std::string::npos);
  EXPECT_EQ(p.find("      3 "), std::string::npos);  // fixed node: no line
}

// The printed directions are those in which some node moves, not those of node 1 (a building's
// first node is usually a fixed support).
TEST_F(Dpri, DirectionsActiveAnywhereInTheModel) {
  write_file("FRAME1", "SYSTEM\nUNIT=0\n");
  screen_of([] { alib::open_data_file(); });
  struct Case {
    const char* what;
    std::function<void(std::vector<int32_t>&)> edit;
    const char* heading;
  } cases[] = {
      {"node 1 free", [](std::vector<int32_t>&) {}, "  JOINT        U(X)        U(Y)        R(Z)\r\n"},
      {"node 1 fixed",
       [&](std::vector<int32_t>& id) {
         for (int k = 0; k < 6; ++k) id[k * N] = 0;
       },
       "  JOINT        U(X)        U(Y)        R(Z)\r\n"},
      {"node 1 fixed, node 12 free in U(Z)",
       [&](std::vector<int32_t>& id) {
         for (int k = 0; k < 6; ++k) id[k * N] = 0;
         id[2 * N + 11] = 99;
       },
       "  JOINT        U(X)        U(Y)        U(Z)        R(Z)\r\n"},
      {"only a rigid-body slave and its rotating master",
       [&](std::vector<int32_t>& id) {
         // Clears the six direction columns but keeps the master column, so the slaves still have
         // their master.
         std::fill(id.begin(), id.begin() + 6 * N, 0);
         // Node 5 lies off its master along Z only, so this turn moves it in Y alone, yet U(Z) is
         // headed too: the directions follow from the coupling, not from the actual offsets or the
         // values in V.
         id[3 * N + 1] = 1;  // node 2 turns about X; node 5 follows it as a rigid body
         // Node 4 is released so that node 5 is the only slave left.
         id[6 * N + 3] = 0;
       },
       "  JOINT        U(Y)        U(Z)        R(X)\r\n"},
  };
  for (const Case& c : cases) {
    // Each case edits its own copy, so changes do not pile up from one case to the next.
    std::vector<int32_t> id = ID;
    c.edit(id);
    std::vector<int32_t> list(N);
    alib::read_print_nodes(id.data(), list.data(), N);
    alib::open_text_unit(10, "FRAME1.OUT", 'w');
    alib::open_null_unit(16);
    alib::print_node_displacements(V.data(), id.data(), XYZ.data(), list.data(), static_cast<int32_t>(V.size()), N);
    alib::close_unit(10);
    const std::string p = read_file("FRAME1.OUT");
    // Takes the first line with its line end. Without any newline, npos + 1 wraps to 0 and the
    // empty text fails the comparison.
    EXPECT_EQ(p.substr(0, p.find('\n') + 1), c.heading) << c.what;
  }
}

}  // namespace
