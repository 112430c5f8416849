// solid/solid_group: the solid element groups SOL8R (8-node solids with rotations, element file
// NAME.T17) and SOL21 (4- to 21-node conforming solids, NAME.T11) of the analysis core.
//
// Data segment of a group, as the pre-processor writes it (comment lines left out):
//   control line  "nmat 1 0 nload E=21 3 I=3 3 [Z=-1] [O=2] [P=1 1 ..] [T=0 .. 1] [A=0|1]"
//                 Z=-1: self-weight (unit weight of the material, along -Z) in load case 1; T=: a 1 marks
//                 the load case in which the node temperatures of TEMPERATURE act; A=0: no element
//                 stresses wanted (the element file's flag).
//   nmat materials "i 1 [W=unit weight] [M=density]" with, on the line(s) after it, "[U=Poisson's
//                 ratio] [E=modulus] A=expansion coefficient".
//   nload loads   "k [P<f>=p1 p2 p3 p4 ..] [WATER=faces G=unit weight C=x y z N=x y z]": pressures at the
//                 corners of face f (1-based face table of the kind), hydrostatic pressure on the listed
//                 faces with the liquid surface through C and the depth growing towards N.
//   output sets   "s L=positions": the node positions whose stresses an element of set s gives.
//   elements      "number S=kind O=set J=nodes M=material 0 L=load per case ACT=stage" and on the next
//                 line "N=corners [P=edge nodes]": kind 1 hexahedron, 2 tetrahedron, 3 wedge; node
//                 positions as in solid_shape (1-based here), 0 for an absent edge node.
// Mass: each element's rho V (density M= of its material) lumped to its nodes (SolidElement::node_masses),
// translational, added to the MASS segment's node masses.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_group.h"
#include "kavelcore/model.h"
#include "solid/solid_element.h"

namespace ksolid {

struct SolidMaterial {
  Elastic el;
  double weight = 0, density = 0;
};

struct SolidLoadRecord {
  std::array<std::array<double, 4>, 6> p{};  // face corner pressures
  std::array<bool, 6> water{};
  double g = 0;
  Vec3 C{0, 0, 0}, N{0, 0, 0};
};

struct SolidElementLine {
  int number = 0;
  int kind = 1;
  int set = 1;
  int nnode = 0;                      // J=
  std::array<int, kMaxNodes> node{};  // by position, 0 absent
  int material = 0;                   // 1-based
  std::vector<int> loads;             // load record per load case, 0 none
  int stage = 1;
  int line_no = 0;
};

struct SolidGroupInput {
  bool rotations = false;  // SOL8R
  int nmat = 0, nload = 0;
  bool self_weight = false;
  int flag = 1;
  std::vector<int> temperature_cases;  // per load case, non-zero: node temperatures act
  std::vector<SolidMaterial> mats;
  std::vector<SolidLoadRecord> loads;
  std::map<int, std::vector<int>> sets;  // output set -> 1-based positions
  std::vector<SolidElementLine> elems;
};

// Readers of the SOL8R and SOL21 segments (the kind table's entries).
void read_sol8r_segment(const kcore::Segment& s, kcore::Model& m);
void read_sol21_segment(const kcore::Segment& s, kcore::Model& m);
// The group's input from its segment (CoreError on bad input).
SolidGroupInput read_solid_input(const kcore::Segment& s, const kcore::Model& m, bool rotations);

class SolidElements : public kcore::ElementGroup {
 public:
  explicit SolidElements(SolidGroupInput in) : in_(std::move(in)) {}

  int type() const override { return in_.rotations ? 17 : 11; }
  std::string word() const override { return in_.rotations ? "SOL8" : "SOL2"; }
  int count() const override { return static_cast<int>(in_.elems.size()); }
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
  bool file_with_stiffness() const override { return true; }
  void open_element_file() const override;
  void stiffness_and_records(size_t k, std::vector<int>& eq, std::vector<double>& Ke,
                             alib::FieldBatch& records) const override;
  void close_element_file() const override;

  const SolidGroupInput& input() const { return in_; }
  // Element k formed: its matrices over the element freedoms (3 or 6 per node); full = false: its
  // geometry and load resultants only (see SolidElement).
  SolidElement element(size_t k, bool full = true) const;
  // Loads of element k in load case c, over the element freedoms, and the held stresses at its nodes.
  void element_load(const SolidElement& e, size_t k, int c, std::vector<double>& f, std::vector<double>& s0) const;

 private:
  struct Formed {
    kcore::EqMap map;
    std::vector<int> nodes;  // present nodes in position order
    bool supported = false;  // touches a support or a prescribed displacement
  };
  Shape shape(size_t k) const;
  int stride() const { return in_.rotations ? 6 : 3; }
  // Element freedoms (stride per node) -> the node freedoms (6 per node) of the equation map.
  void expand(const std::vector<double>& v, size_t n, std::vector<double>& w) const;
  void stiffness_of(size_t k, const SolidElement& el, std::vector<int>& eq, std::vector<double>& Ke) const;
  // Element k's columns in its file: its freedoms' equations, or its equations through rigid floors.
  std::vector<int> columns(size_t k) const;
  // Element k's records A and B of its file, from the element formed with its stress matrix.
  void element_records(size_t k, const SolidElement& el, alib::FieldBatch& out) const;

  SolidGroupInput in_;
  const kcore::Model* model_ = nullptr;
  const kcore::Assembly* assembly_ = nullptr;
  mutable bool file_written_ = false;  // by the stiffness pass
  std::vector<Formed> formed_;
  std::vector<std::array<double, 3>> load_sum_;  // per load case: the element loads' resultant
};

}  // namespace ksolid
