// recovery/member/frame_sections: section forces of frame members from end forces and span loads
#pragma once
#include <vector>

namespace kavel::recovery {

// Section force components, in this order everywhere: 1 axial force (tension +), 2 shear in the 1-2
// plane, 3 moment in the 1-2 plane, 4 shear in the 1-3 plane, 5 moment in the 1-3 plane, 6 torsion.
// Along the member (x from end I): dF3/dx = F2, dF5/dx = F4, and a distributed load q along local
// axis 2 (3) gives dF2/dx = q (dF4/dx = q), along axis 1 dF1/dx = -q.
//
// Basic forces Z of the stress-displacement product S*d (6 per vector):
//   Z1 end moment about axis 3 at I, Z2 the same at J, Z3 axial force, Z4 end moment about axis 2 at I,
//   Z5 the same at J, Z6 torque (the part beyond the cut acting on the part before it).
// Fixed-end data P(1..6) of a static load case are the forces the fixed member exerts on its joint at
// end I, in member axes (forces along 1, 2, 3, moments about 1, 2, 3).

// Load table of the element file: per load group the number of its last load item; per item the
// number of its last value in D and its type code.
struct SpanLoadTable {
  std::vector<int> GLAST;         // nlgrp
  std::vector<int> ILAST, ITYPE;  // nlitem
  std::vector<double> D;          // nlval
};

// Direction table rows 1..12 (index 0..11) of three components each, from the member's direction
// matrix r1..r9 ((r1,r2,r3) = global X along member axes 1,2,3, and so on).
void direction_rows(const double r[9], double rows[12][3]);

// End forces E (6) of one vector from its basic forces Z and, for a static vector, the fixed-end data P.
void end_forces(const double Z[6], double L, const double* P, double E[6]);

// Adds to F (6 values at position x) the effect of the load items of group g (1-based) between end I
// and x, for a member of length L.
void add_load_group(const SpanLoadTable& tab, int g, const double rows[12][3], double x, double L, double F[6]);

// Section forces at x from end forces E and the uniform loads q1, q2, q3 along the member axes.
inline void section_from_end_forces(const double E[6], double x, const double* q, double F[6]) {
  F[0] = E[0];
  F[1] = E[1];
  F[2] = E[2] + x * E[1];
  F[3] = E[3];
  F[4] = E[4] + x * E[3];
  F[5] = E[5];
  if (q) {
    F[0] -= x * q[0];
    F[1] += x * q[1];
    F[2] += 0.5 * x * x * q[1];
    F[3] += x * q[2];
    F[4] += 0.5 * x * x * q[2];
  }
}

// Five-point Gauss-Legendre rule on [0, 1] of the tapered members.
extern const double GAUSS5_XI[5];
extern const double GAUSS5_W[5];
// Cross-section areas at the five Gauss points from the thirteen values of a section type:
// D1..D6 at end I, D1..D6 at end J, the shape code.
void gauss5_section_properties(const double sec[13], double A[5]);
// Values at a + (b - a) * xi_k of the degree-4 polynomial through (xi_j, f_j).
void gauss5_interpolate(double out[5], const double f[5], double a, double b);
// kind 0: sum w_k f_k; kind 1: sum w_k (1 - xi_k) f_k; otherwise 0.
double gauss5_quadrature(const double f[5], int kind);

}  // namespace kavel::recovery
