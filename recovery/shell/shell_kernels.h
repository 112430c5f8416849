// recovery/shell/shell_kernels: stress matrices of the four-node shell element (membrane and plate)
#pragma once
#include <analysislib/element_files.h>
#include <cstdint>

namespace kavel::recovery {

// Element data of one shell element as the analysis core stores it (second element record of NAME.T14,
// alib::ShellValues). Matrices are 3 x 3 or 2 x 2 column by column; Tm (12 x 4) and Tp (12 x 3) row by
// row; geo: corners 1..4 and a fifth point, (x, y, z) each, local axes; tm the membrane thickness for
// side forces, t the plate thickness.
struct ShellData : alib::ShellValues {
  double x(int i) const { return geo[3 * i]; }
  double y(int i) const { return geo[3 * i + 1]; }
};

// Corner matrices against the 24 element freedoms (corner i: X, Y translations and Z rotation at
// 3i .. 3i + 2, then X, Y rotations and Z translation at 12 + 3i .. 12 + 3i + 2), column by column:
//   Cm 12 x 24  sigma11, sigma22, sigma12 at corner j in rows 3j .. 3j + 2 (local axes),
//   q0 12       the initial membrane stresses extrapolated to the corners,
//   Cp 20 x 24  M11, M22, M12, Q31, Q32 at corner j in rows 5j .. 5j + 4.
// kind 1 membrane only, 2 plate only, other both; flag 0 first plate formulation, else the
// five-node hybrid one. A triangle repeats corner 3 as corner 4 (triangle = true).
// Bad geometry or singular material blocks stop the run with a coded message.
// The plate part replaces d.Ds with the side-aligned shear matrix (first formulation, quadrilateral).
void shell_corner_matrices(int kind, int flag, bool triangle, ShellData& d, double Cm[288], double q0[12],
                           double Cp[480]);

// Membrane point matrix K_g (3 x 16, column by column) at Gauss point g = 0..3 of the 2 x 2 rule.
void shell_membrane_point_matrix(const ShellData& d, int g, double K[48]);

// Expresses a rigid-floor slave corner through its master node: for corner k with master m
// (column 7 of the node table, ID[6 * nnode + s - 1]), column 3k + 2 gains (Y_m - Y_s) column 3k and
// (X_s - X_m) column 3k + 1. M is rows x 24 column by column. Nodes outside 1..nnode are left alone.
void rigid_floor_correction(double* M, int rows, const int32_t* ID, int nnode, const double* X, const double* Y,
                            const int32_t nodes[4]);

// n x n Gauss-Jordan inverse (column by column) without row exchanges; false for a pivot that is zero
// or negligible against the largest diagonal entry.
bool invert_small(double* A, int n);

}  // namespace kavel::recovery
