// pipe/pipe_group: the PIPE group (code 10), straight pipe runs as beam-columns of a circular tube.
//
// A pipe of outer diameter D and wall thickness t is a frame member (core/elements/frame) of the tube
// section A = pi (D^2 - d^2) / 4, I22 = I33 = pi (D^4 - d^4) / 64, J = 2 I, d = D - 2 t, without shear
// deformation. Its element file gives the twelve end forces in member axes (axial force, shears along
// axes 2 and 3, torque, moments about axes 2 and 3, at I then at J; the forces on the member from its
// nodes) as S x + T over its equations, T holding the fixed-end forces of its self weight and the share
// of prescribed displacements of its ends. Every pipe is a straight (TANGENT) run: bends are not formed.
//
// Data segment:
//   "np [Z=-1] [O=2]"                           header: np property lines (O: tubeforce's force file)
//   np lines "D=outer T=wall E=modulus [G=shear modulus] [W=unit weight] [M=density] [C=expansion]"
//   per pipe: "k i j M=p [DIR2=x y z | DIR3=x y z] [EGRF=factor]"
#pragma once

#include <string>
#include <vector>

#include "kavelcore/assemble.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/element_group.h"
#include "frame/frame.h"
#include "kavelcore/model.h"

namespace kpipe {

// The pipes as a frame group (name PIPE): tube properties and the members.
kcore::FrameGroup read_pipe_input(const kcore::Segment& s, const kcore::Model& m);
void read_pipe_segment(const kcore::Segment& s, kcore::Model& m);

class PipeElements : public kcore::ElementGroup {
 public:
  explicit PipeElements(kcore::FrameGroup g) : g_(std::move(g)) {}

  int type() const override { return 10; }
  std::string word() const override { return "PIPE"; }
  int count() const override { return static_cast<int>(g_.members.size()); }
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

  // End forces of pipe k in member axes (on the member from its nodes) in load case c.
  kcore::Vec12 end_forces(const kcore::Assembly& a, size_t k, const std::vector<double>& x, int c) const;

 private:
  struct Formed {
    kcore::FrameMember fm;
    kcore::EqMap map;
    std::vector<double> S;  // 12 x eq, row-major: end forces = S x(eq) + T
    kcore::Vec12 weight{};  // fixed-end forces of the self weight, member axes (load case 1)
  };
  kcore::Vec12 initial(const Formed& f, const kcore::Assembly& a, size_t k, int c) const;

  kcore::FrameGroup g_;
  std::vector<Formed> formed_;
};

}  // namespace kpipe
