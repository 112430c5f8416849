// wall/wall_group: the walls of the WALL segment as an element group of the analysis core.
//
// Each wall is meshed (wall_mesh) into four-node panel cells; the mesh's internal nodes become nodes of
// the model, numbered after every node of the data file, so that they get equations like any node. An
// internal node on a wall edge whose two end nodes share a support condition gets that condition (the
// base of a wall on fixed nodes is fixed along its whole length), and on a level edge whose end nodes
// follow one rigid-floor master it follows that master too. The group's elements are the walls (job
// record, NAME.PL, NAME.U5); its element matrices are the cells.
//
// An eccentricity (ECC=) moves the wall's plane along its normal off its nodes: the cells are formed in
// the moved plane and hang on the nodes by rigid offsets (the node's rotation carries the cell corner),
// so the wall's loads reach the nodes with the moments of their offsets, and the wall forces are cut
// sums in the wall's own plane.
//
// Mass of a wall: rho x thickness x area of each mesh cell (openings left out), spread to the cell's
// corners as its weight is; translational.
//
// Loads of a wall, per load case: its load record (S1..S6 line loads on the right, top and left edges,
// S7 the face pressure; wall_model.h) and, with "Z=-1" on the header, in load case 1 its weight
// (unit weight x thickness x area, downwards along -Z).
//
// The wall forces file NAME.U5 holds one record per load combination of the FORCE segment, else of
// COMBINATION (its static factors C= on the load cases), or one per static load case without either
// segment. Earthquake and
// time-history terms need the modules that run after the core: when a combination takes them, the
// combination phase (kavelcomb, recovery/combination) writes the file again with every term.
#pragma once

#include <array>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/element_group.h"
#include "wall/wall_mesh.h"
#include "wall/wall_model.h"
#include "wall/wall_sections.h"

namespace kcore {

class WallElements : public ElementGroup {
 public:
  WallElements(WallGroup g, WallMeshSet mesh, int first_internal);
  // Static factors per combination and load case (empty: one record per load case).
  std::vector<std::vector<double>> combinations;

  int type() const override { return 5; }
  std::string word() const override { return "WALL"; }
  int count() const override { return static_cast<int>(group_.walls.size()); }
  size_t matrices() const override { return cells_.size(); }
  std::string summary() const override;
  void form(const Model& m, const Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return cells_[k].map.eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  void add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  void node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  void add_node_masses(const Model& m, std::vector<std::array<double, 6>>& M) const override;
  bool write_element_list(int unit) const override;
  void write_element_file(const Model&, const Assembly&) const override {}
  void write_results(const Model& m, const Assembly& a, const std::vector<std::vector<double>>& x) const override;

  // Section forces of every wall for the displacements x of load case c (0-based). c < 0: x is no load
  // case (a mode shape, a time-history state): no loads and no prescribed displacements act.
  std::vector<WallSectionForces> section_forces(const Model& m, const Assembly& a, const std::vector<double>& x,
                                                int c) const;
  // The same for several vectors at once, xs[v] (neq values each) of load case cs[v]: [v][wall]. Each
  // cell's stiffness is formed once for all of them. The combination phase (kavelcomb) forms these for
  // every vector after the eigen and step modules.
  std::vector<std::vector<WallSectionForces>> section_forces(const Model& m, const Assembly& a,
                                                             const std::vector<const double*>& xs,
                                                             const std::vector<int>& cs) const;
  const WallGroup& input() const { return group_; }
  const WallMeshSet& mesh() const { return mesh_; }
  int node_of(int ref) const { return ref > 0 ? ref : first_internal_ - 1 - ref; }

 private:
  struct Cell {
    int wall = 0;   // index in the group
    int index = 0;  // index in the wall's mesh cells
    std::array<int, 4> node{};
    EqMap map;
  };
  void cell_stiffness(const Model& m, const Cell& c, double K[24][24]) const;
  // Equivalent node loads of cell c in load case lc (global, 24): face loads (pressure, weight) into
  // area, edge line loads into line.
  void cell_loads(const Model& m, const Cell& c, int lc, double area[24], double line[24]) const;
  // The same at the cell corners (in the wall's plane), before the offsets.
  void corner_loads(const Model& m, const Cell& c, int lc, double area[24], double line[24]) const;
  // Position of a corner of a cell of wall w at node n: the node moved by the wall's offset.
  std::array<double, 3> corner(const Model& m, int w, int n) const;
  // Global displacements of the cell's 24 freedoms (at the nodes).
  void cell_displacements(const Assembly& a, const Cell& c, const double* x, int lc, double u[24]) const;

  WallGroup group_;
  WallMeshSet mesh_;
  const Model* model_ = nullptr;  // the model the group was formed with (node coordinates)
  int first_internal_ = 0;
  std::vector<std::array<std::array<double, 3>, 3>> axes_;
  std::vector<std::array<double, 3>> offsets_;  // per wall, its eccentricity along its normal
  std::vector<Cell> cells_;
  std::vector<size_t> first_cell_;  // per wall, its first cell in cells_
};

// Reader of the kind table: reads the WALL segment, meshes the walls, adds the internal nodes to the
// model and appends the group.
void read_wall_group(const Segment& s, Model& m);

}  // namespace kcore
