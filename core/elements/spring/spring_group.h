// core/elements/spring/spring_group: the springs of LSPRING as one element group (code 31).
#pragma once

#include <vector>

#include <analysislib/result_files.h>

#include "kavelcore/assemble.h"
#include "kavelcore/element_group.h"

namespace kcore {

// An element of one force along a line: dir gives the force's unit direction over the 6 x nodes
// freedoms of its nodes, k its stiffness. Its force over the element's equations (S . x(eq)) and its
// stiffness k v v^T over them, v the direction carried onto the equations. Springs and bars share it.
std::vector<double> line_coefficients(const EqMap& map, const std::vector<double>& dir, double k);
void line_stiffness(const EqMap& map, const std::vector<double>& dir, double k, std::vector<int>& eq,
                    std::vector<double>& Ke);

// NAME.PL records of a group of two-node members (each with number, node_i, node_j): the group's
// head, then number, I and J of each; false on a write error.
template <class Members>
bool write_two_node_list(int unit, int type, const Members& members) {
  alib::ElementListRecord r{0, type, {}};
  bool ok = alib::write_fields(unit, r);
  for (const auto& e : members) {
    r = {2, e.number, {e.node_i, e.node_j}};
    ok = ok && alib::write_fields(unit, r);
  }
  return ok;
}

// One spring: its single row of force coefficients over its equations.
struct SpringCalc {
  const Spring* spring;
  EqMap map;
  std::vector<double> S;        // force = S . x(eq)
  std::vector<double> dof_dir;  // coefficients over the 6 * nodes freedoms
};

class SpringElements : public ElementGroup {
 public:
  explicit SpringElements(const Model& m) : count_(static_cast<int>(m.springs.size())) {}

  int type() const override { return 31; }
  std::string word() const override { return "SPRI"; }
  int count() const override { return count_; }
  std::string summary() const override;
  void form(const Model& m, const Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return springs[k].map.eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  // The forces of the prescribed displacements of its nodes (a link whose anchor settles) as node loads.
  void add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  // A spring between two nodes passes its force to both: at a supported node (a link anchored to a
  // held neighbour) that force is part of the support's reaction.
  void node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  void ground_reactions(const std::vector<double>& x, std::array<double, 3>& reaction) const override;
  void write_element_file(const Model& m, const Assembly& a) const override;

  std::vector<SpringCalc> springs;

 private:
  int count_;
};

}  // namespace kcore
