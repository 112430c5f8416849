// The block methods' shared run rules: the sizes of a run from the RITZ and LANCZOS values as read, the
// candidates a check examines, and the acceptance of the candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eigen/block_run.h"

using kavel::eigen::BlockMethod;
using kavel::eigen::BlockParameters;

namespace {

constexpr BlockMethod kRitz = BlockMethod::kRitz;
constexpr BlockMethod kLanczos = BlockMethod::kLanczos;

// B as the reader defaults it: max(V/3, 1). D is the mean column height of the factor.
TEST(BlockRun, SizesFromTheDataLine) {
  struct Case {
    BlockMethod method;
    int L, V, P, B, ITE;
    int64_t D;
    int wantV, wantP, wantB;
  };
  const Case cases[] = {
      {kRitz, 100, 12, 0, 4, 0, 100, 12, 4, 4},    // the defaults
      {kRitz, 100, 12, 10, 5, 0, 100, 15, 10, 5},  // B = 5: V rounded up to 15
      {kRitz, 100, 12, 10, 7, 0, 100, 14, 10, 7},
      {kRitz, 3, 12, 0, 4, 0, 100, 3, 3, 3},        // few mass terms: one block of them all
      {kRitz, 5, 12, 8, 4, 0, 100, 5, 5, 1},        // B falls from 4 to 1 so that it divides V
      {kRitz, 100, 0, 0, 1, 0, 100, 8, 4, 1},       // V from the square-root rule (D = 100)
      {kRitz, 100, 12, 30, 4, 1, 100, 12, 30, 4},   // with iteration V does not grow to P
      {kRitz, 100, 12, 4, 0, 0, 100, 12, 4, 1},     // a B of 0 is taken as 1
      {kLanczos, 100, 12, 0, 4, 0, 100, 12, 4, 4},  // the defaults
      {kLanczos, 100, 0, 0, 1, 0, 4, 6, 4, 1},      // V from the column height: D = 4 gives 6
      {kLanczos, 100, 0, 0, 1, 0, 81, 8, 4, 1},     // D of 9 or more gives 8
      {kLanczos, 100, 12, 10, 5, 0, 100, 15, 10, 5},
      {kLanczos, 12, 12, 0, 5, 0, 100, 12, 4, 4},  // B = 5, L = 12: V stays 12, B drops to 4
      {kLanczos, 3, 12, 8, 4, 0, 100, 3, 3, 1},    // P and V cut to L; B equal to L runs as 1
      {kLanczos, 100, 12, 30, 4, 1, 100, 12, 30, 4},
      {kLanczos, 100, 12, 30, 4, 0, 100, 32, 30, 4},  // without iteration V covers P
      // Any ITE other than 0 iterates, in the sizes as in the check: V is not grown to P.
      {kLanczos, 100, 12, 30, 4, 2, 100, 12, 30, 4},
      {kRitz, 100, 12, 30, 4, 2, 100, 12, 30, 4},
      {kLanczos, 100, 12, 30, 4, -1, 100, 12, 30, 4},
  };
  for (const Case& c : cases) {
    BlockParameters bp;
    bp.V = c.V, bp.P = c.P, bp.B = c.B, bp.ITE = c.ITE, bp.IMAX = 0;
    kavel::eigen::size_block_run(bp, c.method, c.L, 1000, c.D);
    const char* m = c.method == kRitz ? "Ritz" : "Lanczos";
    EXPECT_EQ(bp.V, c.wantV) << m << " L=" << c.L << " V=" << c.V << " P=" << c.P << " B=" << c.B << " ITE=" << c.ITE;
    EXPECT_EQ(bp.P, c.wantP) << m << " L=" << c.L << " P=" << c.P;
    EXPECT_EQ(bp.B, c.wantB) << m << " L=" << c.L << " V=" << c.V << " B=" << c.B;
    EXPECT_EQ(bp.V % bp.B, 0) << m;
    if (!bp.iterating()) {
      EXPECT_GE(bp.V, bp.P) << m << ": one pass must give every mode";
    }
    EXPECT_GE(bp.IMAX, 4);
  }
  // An IMAX on the data line is used unchanged.
  BlockParameters given;
  given.IMAX = 7;
  kavel::eigen::size_block_run(given, kRitz, 100, 1000, 100);
  EXPECT_EQ(given.IMAX, 7);
}

TEST(BlockRun, CandidatesExamined) {
  struct Case {
    int ITE, P, V, NC, want;
  };
  const Case cases[] = {
      {0, 10, 12, 0, 10},                     // one pass: every mode wanted
      {0, 10, 12, 3, 7},  {1, 10, 12, 0, 4},  // iterating: max(4, V/3)
      {1, 10, 30, 0, 10},                     // V/3 = 10
      {1, 10, 30, 8, 2},                      // no more than are still wanted
      {1, 10, 3, 0, 3},                       // no more than V
      {1, 10, 12, 12, 0},                     // never below 0
      {2, 10, 12, 0, 4},
  };
  for (const Case& c : cases) {
    BlockParameters bp;
    bp.ITE = c.ITE, bp.P = c.P;
    EXPECT_EQ(kavel::eigen::candidates_examined(bp, c.V, c.NC), c.want) << "ITE=" << c.ITE << " V=" << c.V;
  }
}

// An iterating run accepts candidates in order while they pass, on the error norm or on an eigenvalue
// that no longer moves, and keeps the rest for the next comparison; a norm that is not a number passes
// nothing. A single pass takes them all.
TEST(BlockRun, AcceptanceOfCandidates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int ITE;
    std::vector<double> EV, BEAT, OEV;
    int wantNC, wantNA;
  };
  const Case cases[] = {
      {1, {1.0, 2.0, 3.0, 4.0}, {1e-5, 1e-2, 1e-5, 1e-5}, {0, 0, 0, 0}, 1, 1},    // stops at the second
      {1, {1.0, 2.0, 3.0, 4.0}, {1e-5, 1e-2, 1e-5, 1e-5}, {0, 2.0, 0, 0}, 4, 4},  // ... unless it stands still
      {1, {1.0, 2.0, 3.0, 4.0}, {nan, 1e-5, 1e-5, 1e-5}, {0, 0, 0, 0}, 0, 0},     // no number: not accepted
      {1, {1.0, nan, 3.0, 4.0}, {1e-5, 1e-2, 1e-5, 1e-5}, {0, nan, 0, 0}, 1, 1},
      {0, {1.0, 2.0, 3.0, 4.0}, {1e-5, 1e-2, nan, 1e-5}, {0, 0, 0, 0}, 0, 0},  // one pass: NC unchanged
  };
  for (const Case& c : cases) {
    BlockParameters bp;
    bp.ITE = c.ITE, bp.P = 6, bp.ERROR = 1e-3;
    kavel::eigen::EigenRun er;
    er.NC = 0;
    er.NK = 4;
    kavel::eigen::BlockArrays a;
    std::vector<double> EV = c.EV, BEAT = c.BEAT, OEV = c.OEV, EIG(6, -1.0), ERR(6, -1.0);
    a.EV = EV.data(), a.BEAT = BEAT.data(), a.OEV = OEV.data(), a.EIG = EIG.data(), a.ERR = ERR.data();
    kavel::eigen::accept_candidates(er, a, bp, 4);
    EXPECT_EQ(er.NC, c.wantNC) << "ITE=" << c.ITE;
    if (!bp.iterating()) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(EIG[k], c.EV[k]);
      continue;
    }
    EXPECT_EQ(er.NA, c.wantNA);
    EXPECT_EQ(er.F, 4);
    for (int k = 0; k < c.wantNC; ++k) EXPECT_EQ(EIG[k], c.EV[k]);
    // The candidates left keep their eigenvalues for the next check.
    for (int k = c.wantNA; k < 4; ++k) EXPECT_TRUE(OEV[k - c.wantNA] == c.EV[k] || std::isnan(c.EV[k]));
  }
}

}  // namespace
