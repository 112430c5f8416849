// shell_kinematics: strain-displacement kinematics of the four-node shell element, shared by the analysis
// core (element stiffness) and the shell stress program (stress matrices), so that the stresses recovered
// from the displacements are those of the stiffness that produced them.
//
// Local axes e1, e2, e3 of the element; corner coordinates x_i, y_i in those axes; natural corners
// (xi, eta) = (-1, -1), (1, -1), (1, 1), (-1, 1); a triangle repeats corner 3 as corner 4.
//
// Membrane: bilinear u, v plus four quadratic modes (two per direction) corrected to zero mean strain.
//   Strain rows eps11, eps22, gamma12 against (u_i, v_i, thz_i) x 4 corners and the 4 modes (16 columns);
//   the thz columns are zero.
// Plate, first formulation: bilinear rotations, curvatures k11 = d(thy)/dx, k22 = -d(thx)/dy,
//   k12 = d(thy)/dy - d(thx)/dx, against (thx_i, thy_i, w_i) x 4 corners; quadrilateral transverse shear
//   from the four sides (assumed strain), triangle with side parameters (discrete shear triangle).
// Plate, second formulation: five-node hybrid element, assumed moments (7 parameters) and shears (5).
//
// Nothing here allocates, prints or stops: faults come back as a Fault for the caller's coded message.
#pragma once

namespace kavel::shellkin {

enum class Fault { None, Jacobian, Area, Geometry, Singular };

constexpr double kGauss2 = 0.577350269189;     // 1/sqrt(3), the 2 x 2 Gauss abscissa (12 digits)
constexpr double kGauss3 = 0.774596669241483;  // sqrt(0.6), the 3 x 3 Gauss abscissa
extern const double kGxi[4], kGeta[4];         // the 2 x 2 points, nearest corner g first
extern const double kCxi[4], kCeta[4];         // natural corners
extern const double kW3[3];                    // 3 x 3 weights: corner, side and centre points

// Bilinear corner functions, their derivatives in the local axes, and the Jacobian at (xi, eta).
struct Shape {
  double N[4], Nx[4], Ny[4], det, J11, J12, J21, J22;
  double dxi[4], deta[4];
};
// False when det <= 0 (Nx, Ny then not set).
bool bilinear(const double x[4], const double y[4], double xi, double eta, Shape& s);

// Membrane strain rows at (xi, eta): B[j][r], j = 16 columns, r = eps11, eps22, gamma12.
Fault membrane_strain(const double x[4], const double y[4], double xi, double eta, double B[16][3], double& det);

// Transverse shear rigidity of the quadrilateral turned to its side midlines: T diag(Ds11, Ds22) T^T,
// 2 x 2 column by column, T from the midpoints of the sides 2-3 and 3-4 (local axes centred in the element).
Fault quad_shear_matrix(const double x[4], const double y[4], double Ds11, double Ds22, double Ds[4]);

// Quadrilateral plate rows at (xi, eta): curvatures Kb[r][j] (r = k11, k22, k12) and the assumed shear
// strains G[r][j] (2 rows), j over (thx, thy, w) x 4 corners.
Fault quad_plate_strain(const double x[4], const double y[4], double xi, double eta, double Kb[3][12], double G[2][12],
                        double& det);

// Triangle plate (corners 1..3): set-up from the thickness t and Poisson's ratio nu, then the curvature
// rows Bb and shear rows Bs at point g = 0..2 (midpoints of the sides 2-3, 3-1 and 1-2), 9 columns.
struct TrianglePlate {
  double A, b[3], c[3], l2[3], phi[3], B0[3][9], E[3][9];
};
Fault triangle_plate_setup(const double x[4], const double y[4], double t, double nu, TrianglePlate& tp);
void triangle_plate_point(const TrianglePlate& tp, int g, double Bb[3][9], double Bs[2][9]);

// Hybrid plate: Hm (7 x 7, inverted, column by column), Gm (7 x 15), Hs (5 x 5, inverted), Gs (5 x 15),
// from the bending flexibility Dh (3 x 3) and the shear flexibilities Ds11, Ds22. Columns: (thx, thy, w)
// of corners 1..4 and the centre node.
struct HybridPlate {
  double a1, a2, b1, b2;
  double Hm[49], Gm[7][15], Hs[25], Gs[5][15];
};
Fault hybrid_plate_setup(const double x[4], const double y[4], const double Dh[3][3], double Ds11, double Ds22,
                         HybridPlate& hp);
// Assumed moment field Pm (rows M11, M22, M12) and shear field Ps at (xi, eta).
void hybrid_moment_field(const HybridPlate& hp, double xi, double eta, double M[3][7]);
void hybrid_shear_field(const HybridPlate& hp, double xi, double eta, double M[2][5]);

// n x n Gauss-Jordan inverse (column by column) without row exchanges; false for a pivot that is zero
// or negligible against the largest diagonal entry.
bool invert_small(double* A, int n);

}  // namespace kavel::shellkin
