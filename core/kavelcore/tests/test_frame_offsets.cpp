// Members whose ends lie off their nodes (ECC=): closed forms of an offset cantilever, the same member
// modelled with its nodes at the ends, and the rigid-body motions of an offset member.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame_group.h"
#include "kavelcore/tests/helpers.h"
#include "kavelcore/jobwrite.h"

namespace {

const double E = 2.0e8, G = 8.0e7;
const double A = 0.01, J = 2.0e-5, I3 = 3.0e-5, I2 = 1.2e-5;

kcore::Vec3 cross(const kcore::Vec3& a, const kcore::Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// One member from node 1 (fixed) at xi to node 2 at xj, with the member-line items `items` and the
// load `load` ("F=...") at node 2 in load case 1; member load record 1 is `record` when not empty.
std::string one_member(const kcore::Vec3& xi, const kcore::Vec3& xj, const std::string& items, const std::string& load,
                       const std::string& record = "") {
  char b[2048];
  std::snprintf(b, sizeof b,
                "SYSTEM:\nN=2 L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 R=1 1 1 1 1 1\n\nLOADS\n2 L=1 %s\n\n"
                "JOINT\n1 C=%.17g %.17g %.17g\n2 C=%.17g %.17g %.17g\n\n"
                "FRAME\n1 %d 2 O=2\n1 A=%g J=%g I=%g %g S=0.004 0.005 G=%g E=%g W=25 C=1E-5\n%s"
                "1 1 2 M=1 %s T=0 R=0 0 0 0 0 0 L=%d ACT=1\n\n",
                load.c_str(), xi[0], xi[1], xi[2], xj[0], xj[1], xj[2], record.empty() ? 0 : 1, A, J, I3, I2, G, E,
                record.c_str(), items.c_str(), record.empty() ? 0 : 1);
  return b;
}

// A cantilever along X (axis 2 up, so axis 3 is -Y) whose member runs a distance e above its nodes,
// pulled along its axis at the free node. The pull acts e below the member: the member carries the
// axial force P and the constant moment P e (tension at the bottom), which turns the tip by P e L / EI
// and lifts it by P e L^2 / 2EI; the tip node, e below the turning end, moves further out by the
// rotation times e. The support takes -P and no moment: the load and the support lie on one line.
TEST(FrameOffsets, OffsetCantileverUnderAxialPullMatchesClosedForms) {
  const double L = 4.0, P = 10.0, e = 0.3;
  kcore::Model m;
  kcore::Assembly a;
  char items[128];
  std::snprintf(items, sizeof items, "DIR2=0 0 1 E=0 0 ECC=%g 0 %g 0", e, e);
  char load[64];
  std::snprintf(load, sizeof load, "F=%g 0 0 0 0 0", P);
  kt::load(one_member({0, 0, 0}, {L, 0, 0}, items, load), m, a);
  const auto x = kt::dense_solve(a);
  const auto u = kcore::node_displacements(m, a, x[0], 0);
  const double th = P * e * L / (E * I3);
  EXPECT_LT(kt::rel(u[2][0], P * L / (E * A) + th * e), 1e-9);
  EXPECT_LT(kt::rel(u[2][2], P * e * L * L / (2 * E * I3)), 1e-9);
  EXPECT_LT(kt::rel(u[2][4], -th), 1e-9);
  EXPECT_NEAR(u[2][1], 0.0, 1e-12);
  const auto bal = kcore::static_balance(m, a, x);
  ASSERT_EQ(bal[0].supports.size(), 1u);
  const double want[6] = {-P, 0, 0, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(bal[0].supports[0].f[k], want[k], 1e-9 * P) << k;

  // The element file's rows give the forces at the member's ends: M3 at I and J (the moment about
  // axis 3 = -Y on the member from its ends), the axial force, nothing in the other plane.
  const kcore::MemberCalc& mc = *kcore::frame_members(a)[0];
  EXPECT_NEAR(mc.fm.length(), L, 1e-15);
  const std::array<double, 6> Z = kt::stress_row_forces(mc, x[0]);
  const double rows[6] = {-P * e, P * e, P, 0, 0, 0};  // m3 I, m3 J, -f1 I, m2 I, m2 J, -m1 I
  for (int z = 0; z < 6; ++z) EXPECT_NEAR(Z[z], rows[z], 1e-9 * P) << z;
}

// The same member modelled twice: with its nodes on the member's ends and no offsets, and with the
// nodes off the ends and ECC= taking them there. The support is fixed, so the offset end I is held
// too; the node load at node 2 reaches end J as F and M - e x F. The free node then moves with the end
// as a rigid body: u_node = u_end - r x e. Member loads, rigid zones and self-weight ride along.
TEST(FrameOffsets, OffsetMemberEqualsTheMemberBetweenItsEnds) {
  struct Case {
    const char* dir;  // member-line axis item
    kcore::Vec3 v;    // its vector
    int kind;         // 2: v gives axis 2, 3: axis 3
    double ecc[4];
  } cases[] = {
      {"DIR2=0 0 1", {0, 0, 1}, 2, {0.3, 0, 0.3, 0}},
      {"DIR2=0 0 1", {0, 0, 1}, 2, {0.25, -0.1, -0.2, 0.15}},
      {"DIR3=0.2 0.6 0.8", {0.2, 0.6, 0.8}, 3, {0, 0.4, 0.1, -0.3}},
  };
  const kcore::Vec3 xi{1, 2, 0.5}, xj{5, 3, 1.5};
  const double F[6] = {3, -4, 7, 1.5, -2, 2.5};
  for (const Case& c : cases) {
    // Axes the nodes give (the reference vector's rule), and the offsets in global axes.
    kcore::Vec3 d{xj[0] - xi[0], xj[1] - xi[1], xj[2] - xi[2]};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const kcore::Vec3 e1{d[0] / L, d[1] / L, d[2] / L};
    kcore::Vec3 e2, e3;
    if (c.kind == 2) {
      e3 = cross(e1, c.v);
      const double n = std::sqrt(e3[0] * e3[0] + e3[1] * e3[1] + e3[2] * e3[2]);
      for (double& t : e3) t /= n;
      e2 = cross(e3, e1);
    } else {
      e2 = cross(c.v, e1);
      const double n = std::sqrt(e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2]);
      for (double& t : e2) t /= n;
      e3 = cross(e1, e2);
    }
    kcore::Vec3 oi, oj, ei, ej;
    for (int k = 0; k < 3; ++k) {
      oi[k] = c.ecc[0] * e2[k] + c.ecc[1] * e3[k];
      oj[k] = c.ecc[2] * e2[k] + c.ecc[3] * e3[k];
      ei[k] = xi[k] + oi[k];
      ej[k] = xj[k] + oj[k];
    }
    const kcore::Vec3 mj = cross(oj, {F[0], F[1], F[2]});
    char load_off[160], load_end[160], items_off[160], items_end[160];
    std::snprintf(load_off, sizeof load_off, "F=%.17g %.17g %.17g %.17g %.17g %.17g", F[0], F[1], F[2], F[3], F[4],
                  F[5]);
    std::snprintf(load_end, sizeof load_end, "F=%.17g %.17g %.17g %.17g %.17g %.17g", F[0], F[1], F[2], F[3] - mj[0],
                  F[4] - mj[1], F[5] - mj[2]);
    std::snprintf(items_off, sizeof items_off, "%s E=0.3 0.2 ECC=%.17g %.17g %.17g %.17g", c.dir, c.ecc[0], c.ecc[1],
                  c.ecc[2], c.ecc[3]);
    std::snprintf(items_end, sizeof items_end, "%s E=0.3 0.2", c.dir);
    const std::string record = "1 PZ=0 -2 -1 -3 F2=1.5 4 M11=-0.7 2 T=15 2 -3\n";
    std::string text_off = one_member(xi, xj, items_off, load_off, record);
    std::string text_end = one_member(ei, ej, items_end, load_end, record);
    for (std::string* t : {&text_off, &text_end}) t->replace(t->find("1 1 2 O=2"), 9, "1 1 2 Z=-1 O=2");
    kcore::Model mo, me;
    kcore::Assembly ao, ae;
    kt::load(text_off, mo, ao);
    kt::load(text_end, me, ae);
    const auto uo = kcore::node_displacements(mo, ao, kt::dense_solve(ao)[0], 0);
    const auto ue = kcore::node_displacements(me, ae, kt::dense_solve(ae)[0], 0);
    const kcore::Vec3 r{ue[2][3], ue[2][4], ue[2][5]};
    const kcore::Vec3 rxe = cross(r, oj);
    double scale = 0;
    for (int k = 0; k < 6; ++k) scale = std::max(scale, std::fabs(ue[2][k]));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(uo[2][k], ue[2][k] - rxe[k], 1e-9 * scale) << c.dir << " " << k;
      EXPECT_NEAR(uo[2][3 + k], ue[2][3 + k], 1e-9 * scale) << c.dir << " " << 3 + k;
    }
    // The supports: the offset member's node takes the end's force and its moment about the node.
    const auto bo = kcore::static_balance(mo, ao, kt::dense_solve(ao));
    const auto be = kcore::static_balance(me, ae, kt::dense_solve(ae));
    const double* fo = bo[0].supports[0].f.data();
    const double* fe = be[0].supports[0].f.data();
    const kcore::Vec3 mi = cross(oi, {fe[0], fe[1], fe[2]});
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(fo[k], fe[k], 1e-9 * (1 + std::fabs(fe[k]))) << c.dir << " " << k;
      EXPECT_NEAR(fo[3 + k], fe[3 + k] + mi[k], 1e-9 * (1 + std::fabs(fe[3 + k]))) << c.dir << " " << 3 + k;
    }
  }
}

// Rigid-body motions of the nodes move an offset member without straining it, whatever its offsets,
// rigid zones and releases: K_global times each of the six motions is zero. Members between their
// offset ends are straight lines between those ends; a member kept on the line of its nodes would fail
// here as soon as its two ends are offset differently.
TEST(FrameOffsets, RigidBodyMotionsLeaveOffsetMembersUnstrained) {
  const kcore::Vec3 xi{0.5, -1, 2}, xj{3, 2.5, 4};
  for (const char* items : {"DIR3=0 0 1 E=0.2 0.4 ECC=0.3 -0.2 -0.25 0.35", "DIR2=0 0 1 E=0 0 ECC=0 0.5 0 0",
                            "DIR0=0 0 0 E=0.1 0 ECC=0.6 0.1 0.6 0.1"}) {
    std::string t = one_member(xi, xj, items, "F=1 0 0 0 0 0");
    t.replace(t.find("R=0 0 0 0 0 0"), 13, "R=0 0.5 0 1 0 0");
    kcore::Model m;
    kcore::Assembly a;
    kt::load(t, m, a);
    const kcore::MemberCalc& mc = *kcore::frame_members(a)[0];
    const kcore::Mat12 K = mc.fm.k_global();
    double big = 0;
    for (const auto& r : K)
      for (double v : r) big = std::max(big, std::fabs(v));
    const kcore::Vec3 c{1.0, 0.5, 3.0};  // any centre of rotation
    for (int mode = 0; mode < 6; ++mode) {
      kcore::Vec12 u{};
      for (int s = 0; s < 2; ++s) {
        const kcore::Vec3& x = s == 0 ? xi : xj;
        if (mode < 3) {
          u[6 * s + mode] = 1;
        } else {
          kcore::Vec3 w{0, 0, 0};
          w[mode - 3] = 1;
          const kcore::Vec3 t3 = cross(w, {x[0] - c[0], x[1] - c[1], x[2] - c[2]});
          for (int k = 0; k < 3; ++k) u[6 * s + k] = t3[k];
          u[6 * s + 3 + (mode - 3)] = 1;
        }
      }
      for (int i = 0; i < 12; ++i) {
        double f = 0;
        for (int j = 0; j < 12; ++j) f += K[i][j] * u[j];
        EXPECT_NEAR(f, 0.0, 1e-10 * big * 5) << items << " mode " << mode << " row " << i;
      }
    }
  }
}

}  // namespace
