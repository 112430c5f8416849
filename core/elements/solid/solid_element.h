// solid/solid_element: element matrices of the two solid kinds.
//
// Units: lengths, forces and stresses in the job's units; strains dimensionless; temperatures in the
// units of the expansion coefficient. Strain and stress components, in this order everywhere:
//   XX, YY, ZZ, XY, YZ, XZ   (shear strains are engineering strains, gamma = 2 eps).
// Stress = D (strain - alpha dT (1, 1, 1, 0, 0, 0)), D isotropic linear elastic.
//
// The conforming solid (4 to 21 nodes): 3 freedoms per node (X, Y, Z translations), isoparametric
// displacement field with the shape functions of solid_shape, K = int B^T D B dV.
//
// The 8-node solid with rotations: 6 freedoms per node (X, Y, Z, RX, RY, RZ). Its displacement field is
// the trilinear field plus the nine incompatible modes (1 - xi^2), (1 - eta^2), (1 - zeta^2) in each
// direction; their derivatives are taken with the Jacobian of the centre and scaled by det J0 / det J,
// so that their strains integrate to zero over any element and a distorted mesh still reproduces a
// uniform stress exactly. The node rotations are tied to the rotation of the material,
//   omega = 1/2 curl u   (the skew part of the displacement gradient, incompatible modes included),
// through the energy 1/2 gamma int |theta - omega|^2 dV with theta interpolated trilinearly from the
// node rotations and gamma = kRotationTie * G. A rigid rotation (u = Omega x r, theta = Omega) and a
// pure bending state (where the incompatible modes make omega match a smooth theta) cost nothing, so the
// tie gives the rotations stiffness without stiffening the element in bending; a beam or shell that
// shares the node transmits its moment through it. The incompatible modes are condensed out of the
// element (static condensation), and are recovered from the node freedoms for the stresses.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "solid/solid_shape.h"

namespace ksolid {

using Vec3 = std::array<double, 3>;

constexpr double kRotationTie = 1.0;

struct Elastic {
  double E = 0, nu = 0;
  double alpha = 0;  // thermal expansion coefficient
};

void elastic_matrix(const Elastic& m, double D[6][6]);

// Loads of one element in one load case.
struct ElementLoad {
  Vec3 body{0, 0, 0};  // force per volume
  // Face pressures (force per area, positive pushing into the solid) at the face corners, per face of
  // the kind's face table; and a hydrostatic pressure g * depth on the flagged faces, depth measured
  // from the surface point C along the unit direction towards the point N inside the liquid (negative
  // depth: no pressure).
  std::vector<std::array<double, 4>> pressure;  // empty or face_count entries
  std::vector<bool> hydrostatic;                // empty or face_count entries
  double g = 0;
  Vec3 C{0, 0, 0}, Nin{0, 0, 0};
  std::vector<double> dT;  // temperature change per local node (empty: none)
  bool any() const;
};

// Matrices of one element. Freedom order: node by node (local node order), per node 3 (X, Y, Z) for the
// conforming solid, 6 (X, Y, Z, RX, RY, RZ) for the solid with rotations.
struct SolidMatrices {
  int ndof = 0;
  std::vector<double> K;  // ndof x ndof, row-major, symmetric
  // Stresses at the output points (the element's nodes, local order): 6 rows per point;
  // S[dof * nrows + row], i.e. column by column.
  int nrows = 0;
  std::vector<double> S;
};

// Status of the element's geometry.
enum class Geometry { Ok, Degenerate, Inverted };

class SolidElement {
 public:
  // rotations: the 8-node solid with rotational freedoms (kind must be a hexahedron of 8 nodes).
  // full = false: the geometry only (its check and volume) and load() without the held stresses and
  // without the share of the incompatible modes (which carries no resultant): the resultants of the
  // loads at a fraction of the cost.
  SolidElement(const Shape& shape, const std::vector<Vec3>& X, const Elastic& mat, int order, bool rotations,
               bool full = true);
  Geometry geometry() const { return geom_; }
  double volume() const { return volume_; }
  const SolidMatrices& matrices() const { return M_; }
  // Equivalent node forces of a load (ndof) and the stresses it causes with the nodes held
  // (nrows, the element-load stresses of the output points).
  void load(const ElementLoad& ld, std::vector<double>& f, std::vector<double>& s0) const;
  // The element's mass rho V (rho: mass per volume) lumped to its nodes (local order) by scaling the
  // diagonal of the consistent mass: node k takes rho V s_k / sum s, s_k = int N_k^2 dV. Every share is
  // positive, also at the corners of an element with edge nodes, where int N_k dV is negative; the
  // shares sum to rho V. Translational: the rotations of the 8-node solid carry no inertia.
  std::vector<double> node_masses(double rho) const;

 private:
  struct Point {
    double N[kMaxNodes];
    double dN[kMaxNodes][3];  // d/dx, d/dy, d/dz
    double Na[3][3];          // incompatible modes: d(P_m)/dx_k (corrected)
    double dV;                // |det J| w
    Vec3 x;                   // physical point
  };
  bool point(const std::array<double, 3>& xi, double w, Point& p) const;
  void strain_rows(const Point& p, std::vector<double>& B) const;  // 6 x (nq + na)
  void tie_rows(const Point& p, std::vector<double>& R) const;     // 3 x (nq + na)
  void build();

  Shape shape_;
  std::vector<Vec3> X_;
  Elastic mat_;
  double D_[6][6];
  int order_;
  bool rot_;
  bool full_;
  int nq_ = 0, na_ = 0;
  double J0inv_[3][3];
  double det0_ = 0;
  double sign_ = 1;  // sign of det J over the element
  Geometry geom_ = Geometry::Ok;
  double volume_ = 0;
  SolidMatrices M_;
  // Condensation of the incompatible modes: a = A q + Kaa^-1 Fa.
  std::vector<double> A_;    // na x nq
  std::vector<double> Kaa_;  // na x na, Cholesky factor (lower, row-major)
  std::vector<double> Kaq_;  // na x nq (for the loads)
  std::vector<double> Bp_;   // strain rows at the output points over q and a: per point 6 x (nq + na)
};

}  // namespace ksolid
