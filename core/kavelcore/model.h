// kavelcore/model: the structure as the analysis data file describes it, in the job's units.
//
// Nodes are numbered 1..nodes (generated rigid-floor master nodes included, after the model's own).
// Degrees of freedom per node, in this order everywhere: X, Y, Z, RX, RY, RZ.
// Restraint bits of a node: 1 X, 2 Y, 4 Z, 8 RX, 16 RY, 32 RZ (set = restrained). For a node listed in
// MASTER the bits X, Y and RZ mean "carried by the master node", not a support.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kcore {

using Vec3 = std::array<double, 3>;

class ElementGroup;

struct Node {
  Vec3 xyz{0, 0, 0};
  bool defined = false;
  int restraint = 0;
  int master = 0;  // rigid-floor master node, 0 none
  int tower = 1;
  int level = -1;
  double temperature = 0.0;
  std::array<double, 6> mass{0, 0, 0, 0, 0, 0};
};

struct NodeLoad {
  int node = 0;
  int load_case = 0;  // 1-based
  std::array<double, 6> f{0, 0, 0, 0, 0, 0};
};

struct Spring {
  int number = 0;
  int node1 = 0, node2 = 0;
  int kind = 0;  // 0 axial, 1 torsional
  double k = 0.0;
  Vec3 dir{1, 0, 0};    // grounded springs only
  double factor = 1.0;  // KRF: stiffness factor of a switched-off one-way spring
  int line_no = 0;      // its line in the data file
};

struct PrescribedDisp {
  int node = 0;
  Vec3 dir{0, 0, 0};
  int kind = 1;                // 1 translation, 0 rotation
  std::vector<double> values;  // value i belongs to load case i
};

// Cross-section properties in the member axes: 2 and 3 are the section axes, I33 bends in the 1-2 plane.
struct SectionProps {
  double A = 0, J = 0, I33 = 0, I22 = 0;
  double As2 = 0, As3 = 0;  // shear areas; 0 = no shear deformation in that plane
};

struct Material {
  double E = 0, G = 0, weight = 0, density = 0, alpha = 0;
};

// One property line of a beam-column group: section and material.
struct Property {
  int number = 0;
  bool tapered = false;
  SectionProps at_i, at_j;  // equal unless tapered
  int shape = 0;            // concrete/tapered shape kind, 0 for given properties
  std::array<double, 6> dims_i{}, dims_j{};
  Material mat;
  bool has_material = false;
  // Steel user values (for the steel check table), in the order of the data-file groups.
  bool steel = false;
  int steel_shape = 0;  // K=, or the steel check class of a designation (0: by b/h)
  std::array<double, 7> T{};
  std::array<double, 8> V{};
  std::array<double, 2> Aa{};
  std::array<double, 4> Ii{};
  std::array<double, 3> F{};
  std::array<double, 4> S{};
  double Jt = 0;
  int grade_code = 1;
};

// One polyline or point list of a member load record: type code of the element file and (pos, value) pairs.
struct LoadItem {
  int type = 0;            // 1..18 as the element files code them
  std::vector<double> pv;  // pos, value, pos, value ...
};

struct MemberLoad {
  int number = 0;
  double t1 = 0, t2 = 0, t3 = 0;  // axial temperature change and gradients along axes 2, 3
  std::vector<LoadItem> items;
};

// A prestress cable of a group's cable table: a parabola through its offsets from the members' axes
// at its start, middle and end (along member axis 2), pulled with its tension over its length.
struct Cable {
  int number = 0;
  double sag[3] = {0, 0, 0};  // start, middle, end
  double tension = 0;
  double length = 0;
};

// A cable on a member: the distances of the member's ends I and J from the cable's start.
struct MemberCable {
  int cable = 0;  // index into FrameGroup::cables
  double at_i = 0, at_j = 0;
};

struct Member {
  int number = 0;
  int node_i = 0, node_j = 0;
  int prop = 0;       // 1-based property line of the group
  int axis_kind = 0;  // 2: vector gives axis 2, 3: gives axis 3, 0: default
  Vec3 axis_vec{0, 0, 0};
  int out_sections = 0;
  double rigid_i = 0, rigid_j = 0;
  std::array<double, 4> ecc{};      // end offsets: I along axis 2, I along 3, J along 2, J along 3
  std::array<double, 6> release{};  // fractions: M3 at I, M3 at J, axial, M2 at I, M2 at J, torsion
  double stiff_factor = 1.0;        // EGRF
  std::vector<int> loads;           // load record number per load case (0 none)
  std::vector<MemberCable> cables;  // MPL=
  int stage = 1;                    // construction stage in which the member is built (ACT=)
  int line_no = 0;
};

struct FrameGroup {
  std::string name;  // FRAME, SFRAME, VFRAME
  int type = 0;      // 3, 30, 7
  int nprop = 0, nload = 0, maxpts = 0, ncable = 0;
  bool self_weight = false;
  std::vector<Property> props;
  std::vector<MemberLoad> loads;
  std::vector<Cable> cables;      // the cable lines after the load records (PRE=)
  std::vector<double> prestress;  // P=: factor of the cables' tensions per load case
  std::vector<Member> members;
};

// One storey of the storey tables (the static drifts of NAME.COR, the earthquake drifts of NAME.SPR):
// a rigid floor's master node, its tower, its level and the storey height below it.
struct Storey {
  int master = 0;
  int tower = 1;
  double z = 0, height = 0;
};

struct Model {
  int unit = 0;            // unit-system code
  int nodes = 0;           // N of SYSTEM
  int cases = 1;           // L of SYSTEM
  std::vector<Node> node;  // index 1..nodes
  std::vector<NodeLoad> node_loads;
  std::vector<Spring> springs;
  std::vector<PrescribedDisp> prescribed;
  std::vector<FrameGroup> groups;  // the frame groups' input (FRAME, SFRAME, VFRAME)
  // Every element group, frames and springs included, in the data file's order, the spring group last.
  std::vector<std::shared_ptr<ElementGroup>> elements;
  std::string eigen;  // RITZ, LANCZOS, EIGEN or empty
  int modes = 0;
  bool time_history = false;
  std::vector<std::string> warnings;
};

// Unit factors of the unit-system codes: force units per kN, length units per metre, mass units per tonne.
double force_per_kN(int unit);
double length_per_m(int unit);
double mass_per_t(int unit);

}  // namespace kcore
