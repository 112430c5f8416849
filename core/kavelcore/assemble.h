// kavelcore/assemble: equation numbering, element equation maps, the global stiffness and the loads.
//
// Job numbering: node by node in node order, within a node its free degrees of freedom X..RZ in order, so
// the equations of one node are consecutive (at most six: the groups the symbolic preparation takes as
// supernodes). A restrained freedom has no equation. A node tied to a rigid-floor master has no equations
// for X, Y and RZ: they follow the master (master-slave constraint of a rigid diaphragm in plan):
//     u_s = u_m - rz_m (y_s - y_m),   v_s = v_m + rz_m (x_s - x_m),   rz_s = rz_m.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kavelcore/element_group.h"
#include "kavelcore/model.h"

namespace kcore {

struct DofMap {
  int neq = 0;
  std::vector<std::array<int, 6>> id;  // [node][dof]: equation (1-based) or 0
  std::vector<int> first_eq;           // [node]: first equation of the node's group (0 none)
  std::vector<int> group_size;         // [node]: equations of the node
};

DofMap number_equations(const Model& m);

// The global freedoms of an element's nodes expressed through equations: dof d (0..6n-1) is
// sum_k C[d][k] * x(eq[k]).  Equations are listed once, ascending.
struct EqMap {
  std::vector<int> eq;     // 1-based equation numbers
  std::vector<double> Cv;  // [6 * nodes][eq.size()], row by row; empty when direct
  double c(size_t dof, size_t k) const {
    return direct ? (direct_eq[dof] == eq[k] ? 1.0 : 0.0) : Cv[dof * eq.size() + k];
  }
  double& cref(size_t dof, size_t k) { return Cv[dof * eq.size() + k]; }
  bool direct = true;          // no constraint: eq[k] are the node freedoms themselves
  std::vector<int> direct_eq;  // 6 * nodes entries, 0 restrained (only when direct)
};

EqMap element_map(const Model& m, const DofMap& d, const std::vector<int>& nodes);

// Lower triangle of the symmetric stiffness in compressed columns (job numbering, 0-based indices):
// column j holds rows i >= j, ascending, the diagonal first.
struct SparseLower {
  int n = 0;
  std::vector<int64_t> colptr;
  std::vector<int> row;
  std::vector<double> val;
  double& at(int i, int j);                                                   // i >= j, must be in the pattern
  void multiply(const std::vector<double>& x, std::vector<double>& y) const;  // y = K x (full symmetric)
};

// Element matrix over the element's equations: Ke = C^T K C (K: ndof x ndof row-major over the
// element's node freedoms, global axes), row-major over em.eq.
std::vector<double> reduce_to_equations(const EqMap& em, const double* K, int ndof);
// rhs[eq] += sign * C^T f for a force vector f over the element's node freedoms.
void add_to_equations(const EqMap& em, const double* f, int ndof, double sign, std::vector<double>& rhs);

struct Assembly {
  DofMap dofs;
  // The model's element groups, formed (same order as Model::elements).
  std::vector<std::shared_ptr<ElementGroup>> groups;
  std::vector<std::vector<double>> rhs;  // per load case, neq
  // Prescribed values of restrained freedoms: [case][node][dof] (only nodes listed).
  std::vector<std::vector<std::array<double, 6>>> prescribed;
  std::vector<bool> has_prescribed;  // [node]
  std::vector<double> mass;          // neq lumped masses
  int mass_terms = 0;
  // The masses by their origin, X, Y and Z, before they are gathered to the equations (a mass at a
  // support is counted here, though it never moves): the MASS segment's, and each group's from its
  // material density (same order as groups).
  std::array<double, 3> line_mass{0, 0, 0};
  std::vector<std::array<double, 3>> group_mass;
  // Elements of all groups together.
  size_t element_count() const;
};

// Element data, equation maps, load vectors and masses (no global matrix).
void assemble(const Model& m, Assembly& a);
// Adds the lumped mass of node n (X, Y, Z, RX, RY, RZ) to the diagonal mass M over the equations. A mass
// at a restrained freedom is dropped (the support carries it). A node tied to a rigid-floor master
// gives its X and Y masses to the master's X and Y and their inertia about the master's point,
// m (y - ym)^2 and m (x - xm)^2, together with its own RZ inertia, to the master's RZ; the diagonal
// mass keeps no coupling between the master's translations and its rotation, so the floor's centre of
// mass is taken at its master.
void add_node_mass(const Model& m, const DofMap& d, int n, const std::array<double, 6>& mass, std::vector<double>& M);
// Matrix of element k (counted through the groups in order) over its equations, row-major.
void element_stiffness(const Assembly& a, size_t k, std::vector<int>& eq, std::vector<double>& Ke);
// The global stiffness as a compressed lower triangle (reference and checks).
void build_csr(const Assembly& a, SparseLower& K);

// Forces of the supports (restrained freedoms) per load case and the sums of reactions and loads.
struct Balance {
  std::array<double, 3> load{0, 0, 0};      // applied node and member loads, X, Y, Z
  std::array<double, 3> reaction{0, 0, 0};  // support forces, X, Y, Z
  // Sum of the magnitudes of the single support forces and node loads: the scale of the round-off in
  // the two sums (a model loaded only by prescribed displacements has a zero load sum).
  std::array<double, 3> magnitude{0, 0, 0};
  // Forces and moments of the supports on the structure, per supported node in node order (global X, Y,
  // Z, RX, RY, RZ; 0 in the free and the master-carried directions), and the part of the reaction sums
  // that grounded springs carry.
  struct Support {
    int node = 0;
    std::array<double, 6> f{0, 0, 0, 0, 0, 0};
  };
  std::vector<Support> supports;
  std::array<double, 3> grounded{0, 0, 0};
};
std::vector<Balance> static_balance(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x);

// Displacements of every node (6 per node) from the equations, rigid-floor slaves included.
std::vector<std::array<double, 6>> node_displacements(const Model& m, const Assembly& a, const std::vector<double>& x,
                                                      int load_case);

}  // namespace kcore
