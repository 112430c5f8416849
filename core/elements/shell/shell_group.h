// core/elements/shell/shell_group: the SHELL group (plates, membranes and shells, code 14).
#pragma once

#include <array>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_group.h"
#include "shell/shell_element.h"

namespace alib {
struct ShellValues;
}

namespace kcore {

struct ShellMaterial {
  double E = 0, nu = 0, weight = 0, density = 0, alpha = 0;
};

// One shell-load line, corner values in corner order 1..4 (the data file lists P and PD as 1, 2, 4, 3;
// the edge values in edge order, two per edge). Senses and units of the edge values: shell_edge_forces.
struct ShellLoad {
  double P[4] = {};   // perpendicular to the element, along its local axis 3, force per area
  double PD[4] = {};  // along the direction D, force per area
  double dir[3] = {0, 0, -1};
  double S[8] = {}, T[8] = {}, Q[8] = {};  // edge forces per length
  double B[8] = {};                        // edge moments, moment per length
  // Liquid: the pressure G * depth, the depth measured from the surface point C along the unit
  // direction from C towards the point N inside the liquid; none when G is 0.
  double C[3] = {}, N[3] = {}, G = 0;
  bool edges = false;  // some edge value is not 0
};

struct ShellInput {
  int number = 0;
  std::array<int, 4> nodes{};  // corners 1..4 in order; a triangle repeats corner 3
  int mat = 0;                 // material line, 1-based
  int ecode = 0;               // 0 shell, 1 membrane, 2 plate
  double h1 = 0, h2 = 0;       // membrane and plate thickness
  double factor = 1.0;         // O=: factor on the plate rigidities
  std::vector<int> loads;      // shell-load line per load case (0 none)
  int line_no = 0;
};

class ShellElements : public ElementGroup {
 public:
  int type() const override { return 14; }
  std::string word() const override { return "SHEL"; }
  int count() const override { return static_cast<int>(elems.size()); }
  std::string summary() const override;
  void form(const Model& m, const Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return maps[k].eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  void add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  void node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  void add_node_masses(const Model& m, std::vector<std::array<double, 6>>& M) const override;
  bool write_element_list(int unit) const override;
  void write_element_file(const Model& m, const Assembly& a) const override;
  bool file_with_stiffness() const override { return true; }
  void open_element_file() const override;
  void stiffness_and_records(size_t k, std::vector<int>& eq, std::vector<double>& Ke,
                             alib::FieldBatch& records) const override;
  void close_element_file() const override;

  // Input
  int formulation = 0;                 // F= of the header: plate formulation of every element
  bool self_weight = false;            // Z=-1: self-weight in load case 1
  std::vector<int> temperature_cases;  // T= of the header: 1 for a load case with the node temperatures
  std::vector<ShellMaterial> mats;
  std::vector<ShellLoad> loads;
  std::vector<ShellInput> elems;

  // Formed
  std::vector<ShellElementData> data;
  std::vector<EqMap> maps;

  // Global element matrix (24 x 24 row-major, corners' X..RZ) of element k.
  void global_stiffness(size_t k, double K[576]) const;
  // Equivalent corner loads of element k in load case c (global axes, 24).
  void element_loads(const Model& m, size_t k, int c, double f[24]) const;
  // Thermal initial membrane stresses of element k at the 2 x 2 points (node temperatures).
  void initial_stresses(size_t k, double s0[12]) const;

 private:
  std::vector<int> file_equations(size_t k) const;
  void element_records(size_t k, alib::ShellValues& v, alib::FieldBatch& out) const;
  std::vector<std::array<double, 4>> temps_;  // corner temperatures per element
  const Model* model_ = nullptr;
  const Assembly* assembly_ = nullptr;
  mutable bool file_written_ = false;  // by the stiffness pass
};

// Reads a SHELL segment into a ShellElements group of m.elements.
void read_shell_segment(const Segment& s, Model& m);

}  // namespace kcore
