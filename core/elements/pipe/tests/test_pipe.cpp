// Straight pipes of the PIPE group against the closed forms of a cantilever tube: bending P L^3 / 3 E I,
// stretching P L / E A and twisting T L / G J of its free end, and the end forces of statics. Reference
// solve: a dense factorization of the assembled stiffness (Eigen).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "kavelcore/tests/helpers.h"
#include "pipe/pipe_group.h"

namespace {

constexpr double kE = 2.06e8, kD = 0.2, kT = 0.01, kL = 3.0, kP = 10.0, kTorque = 5.0;
constexpr double kPi = 3.14159265358979323846;

// A tube along X from the clamped node 1 to node 2; case 1 P down, case 2 P along X, case 3 a torque
// about X at node 2.
std::string cantilever(const char* header = "1 O=2") {
  std::ostringstream f;
  f << "SYSTEM\nN=2 L=3\n\nJOINT\n1 C=0 0 0\n2 C=" << kL << " 0 0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 F=0 0 "
    << -kP << " 0 0 0\n2 L=2 F=" << kP << " 0 0 0 0 0\n2 L=3 F=0 0 0 " << kTorque << " 0 0\n\nPIPE\n"
    << header << "\nD=" << kD << " T=" << kT << " E=" << kE << " W=78.5\n1 1 2 M=1\n\n";
  return f.str();
}

}  // namespace

TEST(Pipe, CantileverTubeBendsStretchesAndTwistsAsABeam) {
  kcore::Model m;
  kcore::Assembly a;
  kt::load(cantilever(), m, a);
  const auto x = kt::dense_solve(a);
  const auto* pipes = dynamic_cast<const kpipe::PipeElements*>(a.groups.at(0).get());
  ASSERT_NE(pipes, nullptr);
  const double d = kD - 2 * kT, A = kPi * (kD * kD - d * d) / 4, I = kPi * (std::pow(kD, 4) - std::pow(d, 4)) / 64;
  const double G = kE / 2, J = 2 * I;
  const auto tip = [&](int c) { return kcore::node_displacements(m, a, x[static_cast<size_t>(c)], c)[2]; };
  EXPECT_NEAR(tip(0)[2], -kP * kL * kL * kL / (3 * kE * I), 1e-9 * kP * kL * kL * kL / (3 * kE * I));
  EXPECT_NEAR(tip(1)[0], kP * kL / (kE * A), 1e-9 * kP * kL / (kE * A));
  EXPECT_NEAR(tip(2)[3], kTorque * kL / (G * J), 1e-9 * kTorque * kL / (G * J));
  // End forces in member axes (1 along X, 2 up), on the member from its nodes: at J the node's load,
  // at I its reaction; the clamp carries the moment P L about axis 3.
  const double want[3][12] = {{0, kP, 0, 0, 0, kP * kL, 0, -kP, 0, 0, 0, 0},
                              {-kP, 0, 0, 0, 0, 0, kP, 0, 0, 0, 0, 0},
                              {0, 0, 0, -kTorque, 0, 0, 0, 0, 0, kTorque, 0, 0}};
  for (int c = 0; c < 3; ++c) {
    const kcore::Vec12 f = pipes->end_forces(a, 0, x[static_cast<size_t>(c)], c);
    for (size_t r = 0; r < 12; ++r) EXPECT_NEAR(f[r], want[c][r], 1e-9 * kP * kL) << "case " << c + 1 << " row " << r;
  }
}

// Z=-1: the tube's weight w = W A per length in load case 1: the clamp takes w L and the moment
// w L^2 / 2, and the free end drops by w L^4 / 8 E I more.
TEST(Pipe, SelfWeightLoadsTheFirstCase) {
  kcore::Model m, m0;
  kcore::Assembly a, a0;
  kt::load(cantilever("1 Z=-1 O=2"), m, a);
  kt::load(cantilever(), m0, a0);
  const auto x = kt::dense_solve(a), x0 = kt::dense_solve(a0);
  const double d = kD - 2 * kT, A = kPi * (kD * kD - d * d) / 4, I = kPi * (std::pow(kD, 4) - std::pow(d, 4)) / 64;
  const double w = 78.5 * A;
  const double drop =
      kcore::node_displacements(m0, a0, x0[0], 0)[2][2] - kcore::node_displacements(m, a, x[0], 0)[2][2];
  EXPECT_NEAR(drop, w * std::pow(kL, 4) / (8 * kE * I), 1e-9 * drop);
  const auto* pipes = dynamic_cast<const kpipe::PipeElements*>(a.groups.at(0).get());
  const kcore::Vec12 f = pipes->end_forces(a, 0, x[0], 0);
  EXPECT_NEAR(f[1], kP + w * kL, 1e-9 * kP);
  EXPECT_NEAR(f[5], kP * kL + w * kL * kL / 2, 1e-9 * kP * kL);
  const auto bal = kcore::static_balance(m, a, x);
  EXPECT_NEAR(bal[0].load[2], -kP - w * kL, 1e-9 * kP);
  EXPECT_NEAR(bal[0].reaction[2], kP + w * kL, 1e-9 * kP);
  EXPECT_NEAR(bal[1].load[2], 0.0, 1e-12);
}

TEST(Pipe, RefusesSegmentsThatDescribeNoPipe) {
  const std::string good = cantilever();
  struct Case {
    const char* from;
    const char* to;
    const char* code;
  };
  const Case cases[] = {
      {"T=0.01 ", "T=0.2 ", "CORE-18"},           // wall thicker than the radius
      {"D=0.2 ", "", "CORE-18"},                  // no diameter
      {"1 1 2 M=1", "1 1 3 M=1", "CORE-02"},      // node outside SYSTEM's N
      {"1 1 2 M=1", "1 1 2 M=2", "CORE-03"},      // property line not given
      {"1 1 2 M=1", "1 2 2 M=1", "CORE-04"},      // zero length
      {"PIPE\n1 O=2", "PIPE\n3 O=2", "CORE-01"},  // fewer property lines than the header says
  };
  for (const Case& c : cases) EXPECT_EQ(kt::refusal_code(good, c.from, c.to), c.code) << c.to;
}

// The clamp sinks 10 mm and turns 0.001 rad about X in case 2: the tube follows as a rigid body, so
// its end forces stay those of the load alone, which holds only if the initial values of the element
// file carry the clamp's movement (the tube's equations leave the held freedoms out).
TEST(Pipe, MovingClampCarriesTheTubeWithoutForce) {
  kcore::Model m, m0;
  kcore::Assembly a, a0;
  kt::load(cantilever() + "DISPLACEMENT\n1 DIR1=0 0 1 T=1 U=0 -0.01 0\n1 DIR1=1 0 0 T=0 R=0 0.001 0\n\n", m, a);
  kt::load(cantilever(), m0, a0);
  const auto x = kt::dense_solve(a), x0 = kt::dense_solve(a0);
  const auto* pipes = dynamic_cast<const kpipe::PipeElements*>(a.groups.at(0).get());
  const auto* plain = dynamic_cast<const kpipe::PipeElements*>(a0.groups.at(0).get());
  const kcore::Vec12 f = pipes->end_forces(a, 0, x[1], 1), f0 = plain->end_forces(a0, 0, x0[1], 1);
  for (size_t r = 0; r < 12; ++r) EXPECT_NEAR(f[r], f0[r], 1e-9 * kP * kL) << "row " << r;
  const auto u = kcore::node_displacements(m, a, x[1], 1)[2], u0 = kcore::node_displacements(m0, a0, x0[1], 1)[2];
  EXPECT_NEAR(u[2] - u0[2], -0.01, 1e-12);
  EXPECT_NEAR(u[3] - u0[3], 0.001, 1e-12);
}
