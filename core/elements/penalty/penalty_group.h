// penalty/penalty_group: the PENALTY group, penalty couplings that tie the rotations of a node of a beam,
// shell or wall to the solids that share the node (the solids' nodes carry translations only).
//
// Each penalty element is one linear constraint over the freedoms of its nodes,
//     g(u) = sum over nodes i, freedoms d (X, Y, Z, RX, RY, RZ) of G_i[d] u_i[d] - U = 0,
// and adds the energy 1/2 k g^2: stiffness k c c^T and, for U != 0, the load k U c (c the coefficients
// G over the element's freedoms). The pre-processor writes, for a rotation theta about axis k of the
// coupled node N3 and two solid nodes N1, N2 a distance L apart across that axis, the constraint
//     u_o(N1) - u_o(N2) - L (w . theta(N3)) = 0,
// the relative displacement along axis o that a rigid rotation theta of the solid around the node gives.
// The penalty k is kPenaltyFactor times the largest diagonal stiffness of the other groups at the
// translations of the element's nodes, so that the tie holds to about 1/kPenaltyFactor of the solids'
// own deformation whatever the units, without spoiling the factorization.
//
// Data segment:
//   "count nn nt"                        elements (nn, nt as written; not needed)
//   per coefficient group: "g nodes terms" then one line per node "i G=c1 c2 .. c6" (missing trailing
//                                          coefficients are 0)
//   per element:            "m M=group N=n1 n2 n3 U=value ACT=stage"
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_group.h"
#include "kavelcore/model.h"

namespace kpenalty {

constexpr double kPenaltyFactor = 1.0e4;

struct PenaltyElementLine {
  int number = 0;
  int group = 0;
  std::vector<int> nodes;
  double U = 0;
  int line_no = 0;
};

struct PenaltyInput {
  std::map<int, std::vector<std::array<double, 6>>> groups;  // group -> coefficients per local node
  std::vector<PenaltyElementLine> elems;
};

void read_penalty_segment(const kcore::Segment& s, kcore::Model& m);
PenaltyInput read_penalty_input(const kcore::Segment& s, const kcore::Model& m);

class PenaltyElements : public kcore::ElementGroup {
 public:
  explicit PenaltyElements(PenaltyInput in) : in_(std::move(in)) {}

  // No element file and no recovery program: the group's code 0 names none.
  int type() const override { return 0; }
  std::string word() const override { return "PENA"; }
  int count() const override { return static_cast<int>(in_.elems.size()); }
  std::string summary() const override;
  void form(const kcore::Model& m, const kcore::Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return formed_[k].map.eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  void add_loads(const kcore::Model& m, const kcore::Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  void node_forces(const kcore::Model& m, const kcore::Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  void write_element_file(const kcore::Model&, const kcore::Assembly&) const override {}

  // The penalty of element k (after the first assembly call).
  double penalty(size_t k) const { return formed_[k].k; }

 private:
  struct Formed {
    kcore::EqMap map;
    std::vector<double> c;  // 6 x nodes coefficients
    mutable double k = 0;
  };
  void ensure_penalties() const;

  PenaltyInput in_;
  const kcore::Assembly* asm_ = nullptr;
  std::vector<Formed> formed_;
  mutable bool scaled_ = false;
};

}  // namespace kpenalty
