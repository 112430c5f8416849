// core/elements/frame/frame_group: the beam-column groups FRAME, SFRAME and VFRAME as element groups.
#pragma once

#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/element_group.h"
#include "kavelcore/datasegments.h"
#include "frame/frame.h"

namespace kcore {

// One member ready for the element files and the assembly.
struct MemberCalc {
  MemberCalc(const Model& m, const FrameGroup& g, const Member& e, const DofMap& d);
  const FrameGroup* group;
  const Member* member;
  FrameMember fm;
  EqMap map;
  std::vector<Vec12> fixed_local;  // per load case: fixed-end forces in member axes
};

class FrameElements : public ElementGroup {
 public:
  // The group's input is m.groups[index] of the model it is formed with.
  FrameElements(size_t index, const FrameGroup& g)
      : index_(index), type_(g.type), count_(static_cast<int>(g.members.size())) {}

  int type() const override { return type_; }
  std::string word() const override;
  int count() const override { return count_; }
  std::string summary() const override;
  void form(const Model& m, const Assembly& a) override;
  const std::vector<int>& equations(size_t k) const override { return members[k].map.eq; }
  void stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const override;
  void add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const override;
  void add_node_masses(const Model& m, std::vector<std::array<double, 6>>& M) const override;
  int stage(size_t k) const override { return members[k].member->stage; }
  void add_stage_loads(const Model& m, const Assembly& a, int s, std::vector<double>& rhs) const override;
  void node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int c,
                   std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const override;
  bool write_element_list(int unit) const override;
  void write_element_file(const Model& m, const Assembly& a) const override;

  const FrameGroup& input() const { return *group_; }
  std::vector<MemberCalc> members;  // after form(), in the order of the group's member lines

 private:
  size_t index_;
  int type_, count_;
  const FrameGroup* group_ = nullptr;
};

// Displacements of a member's twelve node freedoms, global axes, from the solved equations x
// (prescribed freedoms left at zero).
Vec12 member_equation_displacements(const MemberCalc& mc, const std::vector<double>& x);
// Adds factor times load case c's prescribed displacements of the member's nodes to u.
void add_prescribed_displacements(const MemberCalc& mc, const Assembly& a, size_t c, double factor, Vec12& u);

// The members of every frame group of a formed model, in group order.
std::vector<const MemberCalc*> frame_members(const Assembly& a);

}  // namespace kcore
