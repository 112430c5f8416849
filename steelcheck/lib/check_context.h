// check_context: the state every steel member check reads (section, forces, strengths, member values).
//
// Units throughout the checks: newtons and millimetres (stresses N/mm², moments N·mm, lengths mm).
// Sign conventions: N is compression positive; M2, M3 keep the sign of the member force file
// (M3 bends in the member's 1-2 plane about its 3-axis, M2 in the 1-3 plane about its 2-axis);
// V2, V3 are magnitudes.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace garv {

constexpr double kYoung = 206000.0;           // E of structural steel, N/mm²
constexpr double kPi2E = 2033138.5666948177;  // π²·E, the Euler numerator (no material divisor)
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row of the section table: 44 reals (mm, mm², mm³, mm⁴) and 6 integers, in file order.
struct Section {
  double As = 0, S2 = 0, S3 = 0, W3 = 0, W31 = 0, W2 = 0, W21 = 0, I33 = 0, I22 = 0, tmax = 0;
  double An = 0, Wn3 = 0, Wn31 = 0, Wn2 = 0, Wn21 = 0, t1 = 0, b1 = 0, t = 0, b = 0, h = 0;
  double tw = 0, hw = 0, h0 = 0, b0 = 0, a = 0;
  double A1 = 0, I13 = 0, I12 = 0, W13 = 0, W131 = 0, W12 = 0, W121 = 0;   // limb 1
  double A2 = 0, I23 = 0, I22L = 0, W23 = 0, W231 = 0, W22 = 0, W221 = 0;  // limb 2
  double l1 = 0, A1x = 0, theta = 0, n1n = 0, alphab = 0;
  int grade = 3, unused = 0, shape = 1, lattice = 0, limb1 = 0, limb2 = 0;

  static Section from_values(const double* v44, const int* i6);
  void to_values(double* v44, int* i6) const;
};

// Named slots of the per-member message counters: each note is written once per member.
enum Counter {
  kCntAxialLine,
  kCntEccLine,
  kCntBendLine,
  kCntW9414,
  kCntW9415,
  kCntW9408,
  kCntBoxNoCalc,
  kCntBoxByDetail,
  kCntOnlyI,
  kCntIloadPositive,
  kCntOnlyDoubleI,
  kCntXiLow,
  kCntXiHigh,
  kCntOnlyIShape,
  kCntL1Over10,
  kCntOnlyChannel,
  kCntRolledIload,
  kCntAmax,
  kCntAmin,
  kCntH1Range,
  kCounterCount = 50
};

// Where the checks write their lines. Lines carry no line end; the program adds it.
struct CheckOutput {
  virtual ~CheckOutput() = default;
  virtual void print(std::string_view line) = 0;   // print file
  virtual void detail(std::string_view line) = 0;  // detail listing
  virtual void check(std::string_view line) = 0;   // check-detail file
};

// A sink that drops everything (for callers that only want numbers).
struct NullOutput final : CheckOutput {
  void print(std::string_view) override {}
  void detail(std::string_view) override {}
  void check(std::string_view) override {}
};

struct PlasticFactors {
  double g3p = 1.0, g3n = 1.0, g2p = 1.0, g2n = 1.0;
};

// The check context: filled by the member loop before each call, read (and partly written) by the checks.
struct CheckContext {
  // Section forces of the current section and combination.
  double N = 0, M2 = 0, M3 = 0, V2 = 0, V3 = 0;
  // Design strengths (N/mm²).
  double f = 215, fv = 125, fy = 235;
  Section sec;

  // Member values.
  int Q = 0, Ibeam = 5, Iload = 1, D = 0;
  double Z1 = 1, Z2 = 1, Z3 = 1, Z4 = 1;
  double ast = 0, h1 = 0, a1 = 0, kM = 1, kV = 1, Fc = 0;
  bool spacing_given = false;
  double L2eff = 0, L3eff = 0, L = 0;
  int member = 0;
  double position = 0;  // m from the first section
  int comb = 0;
  double dynamic = 0;
  double output_level = 0;
  int Lf = 0;              // 1 laced, 0 battened
  int stability_flag = 0;  // -1 once the member's overall stability is known not to be computed
  std::array<int, kCounterCount> counters{};

  // Values the checks leave for later routines of the same section.
  double lam2 = 0, lam3 = 0, lam1 = 0;
  PlasticFactors gamma;
  int class3 = 2, class2 = 2;
  double y1 = 0, y2 = 0;  // lattice: distances of the limb centroids from the column axis

  // Remembered between calls for the whole run.
  int last_class_row = 2;  // row of the stability-coefficient table used last
  int last_group = 0;      // thickness group used last (0: none yet)

  CheckOutput* out = nullptr;

  // True the first time the counter fires for this member.
  bool first(Counter c) { return counters[c]++ == 0; }
  void start_member() {
    counters.fill(0);
    stability_flag = 0;
  }
};

// Formatting in the fixed-column forms of the listings: a value too wide for its field prints as asterisks.
std::string fmt_i(long long v, int w);
std::string fmt_f(double v, int w, int d);
std::string blanks(int n);

// a / b with the conventions the checks need: 0 when a is 0, unbounded when b is 0 otherwise.
inline double safe_div(double a, double b) {
  if (a == 0.0) return 0.0;
  if (b == 0.0) return kInf;
  return a / b;
}

}  // namespace garv
