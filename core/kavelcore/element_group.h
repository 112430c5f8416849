// kavelcore/element_group: one element group of the model, whatever its kind.
//
// The core handles every kind through this interface. A group is read from its data-file segment (the
// kind's reader in the kind table, element_kinds.h), then, once the equations are numbered, formed:
// equation maps, element matrices and fixed-end loads. The driver asks it for the element matrices
// (assembly and symbolic preparation), its load vectors, masses and node forces (the equilibrium check),
// and finally for its element file NAME.T<type> and its records of NAME.PL.
//
// Order. Groups are formed, assembled and written in the order of the model's list: the data file's
// order of the segments, the spring group last. Element k of a group is always the same element, so
// that the matrices summed into the global stiffness come in a fixed order and the job files of two runs
// are identical.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kavelcore/model.h"

namespace alib {
class FieldBatch;
}

namespace kcore {

struct Assembly;

class ElementGroup {
 public:
  virtual ~ElementGroup() = default;

  // Group code of the job record and of the element file NAME.T<type>.
  virtual int type() const = 0;
  // The four letters of the job record ("FRAM", "SHEL" ...).
  virtual std::string word() const = 0;
  // Elements of the group (after reading).
  virtual int count() const = 0;
  // Element matrices of the group: one per element for most kinds; a kind that meshes its elements
  // internally (walls) forms one per mesh cell. equations(k) and stiffness(k) run over these.
  virtual size_t matrices() const { return static_cast<size_t>(count()); }
  // The group's line of the print file's model summary.
  virtual std::string summary() const = 0;

  // Forms the elements once the equations are numbered (a.dofs and the prescribed values are set).
  virtual void form(const Model& m, const Assembly& a) = 0;
  // Equations of element k (1-based, ascending, each once): the coupling of the symbolic preparation.
  virtual const std::vector<int>& equations(size_t k) const = 0;
  // Stiffness of element k over equations(k), row-major. Once one matrix of the group has been formed,
  // several threads may form matrices of the group at the same time.
  virtual void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const = 0;
  // Adds the equivalent node loads of element loads and prescribed displacements of every load case.
  virtual void add_loads(const Model&, const Assembly&, std::vector<std::vector<double>>&) const {}
  // Adds the masses of the group's elements, from their materials' density (mass per volume), lumped to
  // their nodes: M[node][X, Y, Z, RX, RY, RZ], global axes, mass units (rotary terms mass x L^2). Called
  // once the group is formed; the assembly then gathers these masses to the equations exactly as it
  // gathers the MASS segment's, rigid-floor masters included. The kinds whose formulation carries no
  // rotary inertia add translational masses only; the kinds without material mass (springs, penalty
  // couplings) add none.
  virtual void add_node_masses(const Model&, std::vector<std::array<double, 6>>&) const {}
  // Equilibrium check of load case c: adds the forces of the elements on their nodes, global axes,
  // into F[node][dof], and the element loads applied (X, Y, Z) into load.
  virtual void node_forces(const Model&, const Assembly&, const std::vector<double>&, int,
                           std::vector<std::array<double, 6>>&, std::array<double, 3>&) const {}
  // Construction stage of element matrix k (1 = built first). The construction-stage analysis adds
  // the matrix from its stage on.
  virtual int stage(size_t) const { return 1; }
  // Adds the equivalent node loads of the first load case (the loads the construction-stage analysis
  // applies) of the elements built in construction stage s. A kind without stages of its own applies
  // all of them in the first stage.
  virtual void add_stage_loads(const Model& m, const Assembly& a, int s, std::vector<double>& rhs) const;
  // Equilibrium check: forces of grounded elements, added to the support reactions (X, Y, Z).
  virtual void ground_reactions(const std::vector<double>&, std::array<double, 3>&) const {}

  // A kind whose element file holds matrices formed with its stiffness (a solid's stress matrices) may
  // write that file in the stiffness pass instead of forming its elements again for it: the pass calls
  // open_element_file, then stiffness_and_records for every matrix k (the stiffness as stiffness(k)
  // gives it, and element k's records of the file gathered into `records`), writes the records in
  // element order on the element unit, and calls close_element_file. write_element_file then has
  // nothing left to write.
  virtual bool file_with_stiffness() const { return false; }
  virtual void open_element_file() const {}
  virtual void stiffness_and_records(size_t k, std::vector<int>& eq, std::vector<double>& Ke, alib::FieldBatch&) const {
    stiffness(k, eq, Ke);
  }
  virtual void close_element_file() const {}

  // NAME.PL records of the group (see write_element_list); false on a write error.
  virtual bool write_element_list(int) const { return true; }
  // The group's element file(s): NAME.T<type> and its read-ahead file where the kind has one.
  virtual void write_element_file(const Model& m, const Assembly& a) const = 0;
  // Result files the core itself writes from the static displacements x[c] of every load case (the
  // wall forces file); none for the kinds whose recovery program does that.
  virtual void write_results(const Model&, const Assembly&, const std::vector<std::vector<double>>&) const {}
};

}  // namespace kcore
