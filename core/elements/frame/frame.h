// core/elements/frame/frame: the 3-D frame member: local axes, stiffness, stress rows and fixed-end forces.
//
// Formulation. The member runs from node I to node J (length L). Rigid end zones of lengths a and b lie
// along axis 1; the flexible part between them has length Lc = L - a - b. The flexible part carries six
// basic forces free of rigid-body modes: axial force N (tension positive), torque T, and in each bending
// plane the two end moments. Its basic flexibility is the exact Euler-Bernoulli one, integrated along
// the member so that tapered sections are handled too, plus the shear flexibility 1/(G As) where the
// section gives a shear area:  F = int m_k m_l / EI + s_k s_l / (G As).  An end release of fraction r
// (0 rigid, 1 hinged) adds an end spring of flexibility r/(1-r) * Lc/(4 EI); r = 1 removes the basic force.
// K = B^T inv(F) B, where B maps the twelve node displacements (through the rigid zones) to the basic
// deformations. Member loads enter through the basic system (axially and torsionally held at node I,
// pinned at both flexible ends in bending): its deformations v0 and reactions F0 give the fixed-end
// forces  F_fixed = -B^T Kb v0 + F0.
//
// End offsets (eccentricities). An end may lie off its node across the member: the offset e runs from
// the node to the end, given along axes 2 and 3 of the axes the two nodes define. The member then runs
// between its two ends (its axes follow that line with the same reference vector, its length is the
// distance of the ends), and rigid links carry the node's motion to the end: u_end = u + r x e.
// Everything above (K, B, the fixed-end forces) is at the member's ends; to_local, to_global,
// k_global and at_nodes pass through the links, so the nodes see the member through them.
//
// Local node degrees of freedom: u1 u2 u3 r1 r2 r3 at I, then at J, in member axes. Forces on the member
// from its nodes: F = K u + F_fixed. Bending "in the 1-2 plane" is about axis 3 (I33), "in the 1-3 plane"
// about axis 2 (I22).
#pragma once

#include <array>
#include <vector>

#include "kavelcore/model.h"

namespace kcore {

using Mat12 = std::array<std::array<double, 12>, 12>;
using Vec12 = std::array<double, 12>;

// Member loads in member axes: linearly varying segments and point loads; x from node I.
struct LocalLoads {
  struct Seg {
    double xa, xb;
    Vec3 qa, qb;  // force per length along axes 1..3 at xa and xb
  };
  struct Point {
    double x;
    Vec3 f;  // force along axes 1..3
    Vec3 m;  // moment about axes 1..3
  };
  std::vector<Seg> segs;
  std::vector<Point> points;
  double t1 = 0, t2 = 0, t3 = 0;  // temperature change and gradients along axes 2 and 3
};

class FrameMember {
 public:
  // Throws CoreError when the local axes cannot be formed.
  FrameMember(const Model& m, const FrameGroup& g, const Member& e);

  double length() const { return L_; }
  double rigid_i() const { return a_; }
  double rigid_j() const { return b_; }
  // Rows e1, e2, e3 of the member axes in global components.
  const std::array<Vec3, 3>& axes() const { return R_; }
  // Stiffness in member axes at the nodes, and in global axes.
  Mat12 k_local() const;
  Mat12 k_global() const;
  // Member loads of one load record (and self-weight when asked) in member axes.
  LocalLoads local_loads(const MemberLoad* rec, bool self_weight) const;
  // Adds the pull of the member's cables, their tensions times factor, to ld (see the .cpp).
  void add_cables(const FrameGroup& g, const Member& e, double factor, LocalLoads& ld) const;
  // Fixed-end forces in member axes (forces on the member from its nodes with both nodes held).
  Vec12 fixed_end(const LocalLoads& ld) const;
  bool tapered() const { return p_->tapered; }
  const Property& property() const { return *p_; }
  // Uniform self-weight per length along axes 1..3.
  Vec3 self_weight() const;
  // The member's mass from its material density rho (mass per volume) lumped to its ends, as the
  // self-weight is spread: over the whole length L, rigid end zones included, m_I = int rho A (1 - x/L)
  // and m_J = int rho A x/L (x from end I). A uniform member puts rho A L / 2 at each end; a tapered
  // one more at its heavier end. Translational only: the member carries no rotary inertia.
  std::array<double, 2> end_masses() const;
  // Transformation T with u_local = T u_global: global node displacements to the displacements of the
  // member's ends in member axes (the axes, then the end offsets); to_global is T^T, end forces in
  // member axes to node forces in global axes.
  void to_local(const Vec12& g, Vec12& l) const;
  void to_global(const Vec12& l, Vec12& g) const;
  // A matrix over the end freedoms (member axes) over the node freedoms in member axes: A^T M A, with
  // A the end offsets (M itself without offsets); and M A alone (end forces from node displacements).
  Mat12 at_nodes(const Mat12& Ml) const;
  Mat12 offset_columns(const Mat12& Ml) const;

 private:
  struct Sec {
    double EA, GJ, EI3, EI2, GA2, GA3;
  };
  Sec section_at(double x) const;
  template <typename F>
  void integrate(const std::vector<double>& breaks, F f) const;

  const Property* p_;
  double L_, a_, b_, Lc_;
  double alpha_;
  double weight_;  // force per length (unit weight times area at mid-length)
  std::array<Vec3, 3> R_;
  bool has_offset_ = false;
  Vec3 off_[2]{};  // end offsets at I and J in member axes
  double B_[6][12];
  double Kb_[6][6];
  bool released_[6];
};

}  // namespace kcore
