// truss/truss_group: the TRUSS group (code 8), pin-ended bars that carry axial force alone.
//
// A bar of area A and modulus E between nodes I and J, with e the unit vector from I to J and L its
// length, has the stiffness (EA / L) v v^T over the translations of its two nodes, v = (-e, +e). Its
// axial force (tension positive) is N = (EA / L) e . (u_J - u_I). The bar has no rotations of its own:
// a node that only bars meet must be held against rotation in RESTRAINT.
//
// Mass: half of the bar's rho A L (density M= of its property line) at each end node, translational.
//
// Self weight (Z=-1 on the header) adds, in load case 1, half of the bar's weight W A L downwards to
// each end node; the axial force barforce reports is then the one at mid-length, where the weight's
// share along an inclined bar changes sign. A prescribed displacement of an end node enters the axial
// force through the initial value of the element file, so the force barforce recovers includes it.
//
// Data segment:
//   "np [Z=-1] [O=2]"                      header: np property lines (O: barforce's force file)
//   np lines "A=area E=modulus [W=unit weight] [M=density] [C=expansion]"
//   per bar: "k i j M=p [EGRF=factor]"
#pragma once

#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_group.h"
#include "kavelcore/model.h"

namespace ktruss {

struct TrussProperty {
  double A = 0;
  kcore::Material mat;
};

struct Bar {
  int number = 0;
  int node_i = 0, node_j = 0;
  int prop = 0;  // 1-based property line
  double stiff_factor = 1.0;
  int line_no = 0;
};

struct TrussInput {
  bool self_weight = false;
  std::vector<TrussProperty> props;
  std::vector<Bar> bars;
};

TrussInput read_truss_input(const kcore::Segment& s, const kcore::Model& m);
void read_truss_segment(const kcore::Segment& s, kcore::Model& m);

class TrussElements : public kcore::ElementGroup {
 public:
  explicit TrussElements(TrussInput in) : in_(std::move(in)) {}

  int type() const override { return 8; }
  std::string word() const override { return "TRUS"; }
  int count() const override { return static_cast<int>(in_.bars.size()); }
  std::string summary() const override;
  void form(const kcore::Model& m, const kcore::Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return formed_[k].map.eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  void add_loads(const kcore::Model& m, const kcore::Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  void node_forces(const kcore::Model& m, const kcore::Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  void add_node_masses(const kcore::Model& m, std::vector<std::array<double, 6>>& M) const override;
  bool write_element_list(int unit) const override;
  void write_element_file(const kcore::Model& m, const kcore::Assembly& a) const override;

  // Axial force of bar k (tension positive) in load case c from the solved equations x.
  double axial_force(const kcore::Assembly& a, size_t k, const std::vector<double>& x, int c) const;

 private:
  struct Formed {
    kcore::EqMap map;
    std::vector<double> dir;  // (-e, 0, 0, 0, +e, 0, 0, 0) over the 12 node freedoms
    std::vector<double> S;    // axial force = S . x(eq)
    double k = 0;             // EA / L times the stiffness factor
    double half_weight = 0;   // W A L / 2 at each end (with Z=-1)
    double half_mass = 0;     // rho A L / 2 at each end, translational (density M=)
  };
  // The axial force of bar f from the prescribed displacements of its nodes in load case c.
  double prescribed_force(const Formed& f, const Bar& b, const kcore::Assembly& a, int c) const;
  static void weight_loads(const Formed& f, std::vector<double>& rhs);

  TrussInput in_;
  std::vector<Formed> formed_;
};

}  // namespace ktruss
