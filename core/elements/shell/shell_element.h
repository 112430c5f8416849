// core/elements/shell/shell_element: the flat four-node shell element of the analysis core.
//
// Membrane: bilinear quadrilateral with four quadratic modes (corrected to zero mean strain) condensed
// at element level; the condensation coefficients Tm (mode k = sum_j Tm(j, k) q_j over the twelve local
// membrane freedoms) go to the element file, so that the stress program rebuilds exactly these strains.
// The corner rotation about the normal (drilling freedom) carries a small penalty stiffness tying it to
// the in-plane rotation of the continuum, (v,x - u,y)/2, at the 2 x 2 points: it keeps the freedom from
// being singular without touching rigid-body motion, the membrane stresses or the patch test.
// Plate, formulation 0: bilinear Mindlin quadrilateral with side-based assumed shear, or the triangle
// with side parameters; K = sum over the points of B^T D B (2 x 2 Gauss, triangle: side midpoints).
// Plate, formulation 1: five-node hybrid element, K = Gm^T Hm^-1 Gm + Gs^T Hs^-1 Gs; the centre node is
// condensed (coefficients Tp), and Db, Ds of the element file hold flexibilities.
// All matrices come from the shared kinematics (shell_kinematics.h) the stress program uses.
//
// Local axes: e3 normal to the element (diagonal cross product, or the triangle's normal), e1 along
// side 1-2 projected on the element plane, e2 = e3 x e1; origin at the mean of the corners. A triangle
// repeats corner 3 as corner 4.
#pragma once

#include <array>

#include "kinematics/shell_kinematics.h"

namespace kcore {

struct ShellElementData {
  int kind = 0;  // 0 shell (membrane and plate), 1 membrane only, 2 plate only
  int flag = 0;  // plate formulation: 0 Mindlin/assumed shear (triangle: side parameters), else hybrid
  bool triangle = false;
  double x[4] = {}, y[4] = {}, z[4] = {};  // local corner coordinates (z: warping offsets)
  double R[3][3] = {};                     // rows e1, e2, e3 in global components
  double tm = 0, t = 0;                    // membrane thickness, plate thickness
  double E = 0, nu = 0;                    // Young's modulus, Poisson's ratio
  double plate_factor = 1.0;               // factor on the bending and shear rigidities
};

// Local axes and corner coordinates from the corner positions P (global). False when the corners do not
// span a plane (coincident or collinear).
bool shell_local_geometry(const std::array<std::array<double, 3>, 4>& P, bool triangle, ShellElementData& e);

// Material blocks as the element file stores them (3 x 3 and 2 x 2, column by column): Dm plane-stress
// stiffness (force/area), Db, Ds bending and shear rigidities (flexibilities for the hybrid formulation),
// multiplied (divided) by plate_factor.
void shell_material_blocks(const ShellElementData& e, double Dm[9], double Db[9], double Ds[4]);

// Stiffness in global axes, 24 x 24 row-major over the corner freedoms X, Y, Z, RX, RY, RZ of corners
// 1..4 (corner-major), and the condensation coefficients Tm (12 x 4) and Tp (12 x 3), row by row.
// Any output pointer may be null. Returns the kinematics' fault (Jacobian, area, singular blocks).
kavel::shellkin::Fault shell_stiffness(const ShellElementData& e, double* K, double* Tm, double* Tp);

// Membrane strain-to-corner-load row: for an initial membrane stress s0 (sigma11, sigma22, sigma12) at
// each 2 x 2 point, the equivalent corner forces in global axes (24, same order as the stiffness),
// f = int (B_q + B_a Tm^T)^T s0 tm dA, consistent with the condensed membrane.
void shell_initial_stress_forces(const ShellElementData& e, const double Tm[48], const double s0[12], double f[24]);

// Consistent corner forces (24, global axes) of a surface load per unit area varying bilinearly from
// the corner values q[4] along the unit global direction d.
void shell_surface_forces(const ShellElementData& e, const double q[4], const double d[3], double f[24]);

// Consistent corner loads (24, global axes) of loads along the element's edges. Edge k runs from corner k
// to corner k + 1, the last one back to corner 1 (a triangle has three edges and ignores values 7 and 8);
// each array holds two values per edge, at its first and at its second corner, varying linearly along
// the edge, per unit length of the edge:
//   S  force in the element's plane, normal to the edge, positive towards the element's inside;
//   T  force in the element's plane along the edge, positive from corner k towards corner k + 1;
//   Q  force normal to the element, positive against the local axis 3 (against a positive pressure);
//   B  moment about the edge, positive turning about the direction from corner k to corner k + 1.
// Any array may be null. A linear line load v shares L (2 va + vb) / 6 and L (va + 2 vb) / 6 between the
// edge's corners, the work of the load on the element's linear edge displacements and rotations.
void shell_edge_forces(const ShellElementData& e, const double S[8], const double T[8], const double Q[8],
                       const double B[8], double f[24]);

// Consistent corner forces (24, global axes) of a liquid's pressure g * depth where the depth is
// positive, acting along the local axis 3 as a positive pressure does. The depth varies over the element
// as the position does, from the corner depths d[4] (a triangle repeats corner 3). An element the
// liquid's surface crosses is integrated on cells halved towards the surface line down to 1/1024 of the
// element's side (relative error about 1e-6); the other elements are integrated exactly.
void shell_liquid_forces(const ShellElementData& e, const double d[4], double g, double f[24]);

}  // namespace kcore
