// core/elements/frame/frame_group: forming, assembling and writing the frame groups (NAME.T3, T30, T7, K<n>).
#include "frame/frame_group.h"

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include <optional>

#include "kavelcore/element_threads.h"
#include "kavelcore/jobwrite.h"

namespace kcore {

// Turns each frame group of the model into elements. form() builds one MemberCalc per member line,
// holding its geometry, equation map and fixed-end forces per load case, and the assembly calls
// read from these, so form() must come first. stiffness() and the load routines feed the
// equations, and node_forces() puts the solved displacements back through the same matrices. Each
// MemberCalc points into the model given to form(), so that model must stay alive and its member
// lists unmoved while the group is in use.
MemberCalc::MemberCalc(const Model& m, const FrameGroup& g, const Member& e, const DofMap& d)
    : group(&g), member(&e), fm(m, g, e), map(element_map(m, d, {e.node_i, e.node_j})) {}

std::string FrameElements::word() const { return type_ == 3 ? "FRAM" : type_ == 30 ? "SFRA" : "VFRA"; }

// Needs form() to have run, since that is what sets group_.
std::string FrameElements::summary() const {
  const FrameGroup& g = *group_;
  return alib::Fmt()
      .A(" ")
      .A(g.name, 6)
      .A(" GROUP: MEMBERS =")
      .I(8, static_cast<int64_t>(g.members.size()))
      .A("  PROPERTY LINES =")
      .I(5, g.nprop)
      .A("  LOAD LINES =")
      .I(5, g.nload)
      .str();
}

// Adds to what other members have already put at a shared node, on the three translations; the
// rotational entries of M stay as they are.
void FrameElements::add_node_masses(const Model&, std::vector<std::array<double, 6>>& M) const {
  for (const MemberCalc& mc : members) {
    const std::array<double, 2> me = mc.fm.end_masses();
    for (int k = 0; k < 3; ++k) {
      M[static_cast<size_t>(mc.member->node_i)][k] += me[0];
      M[static_cast<size_t>(mc.member->node_j)][k] += me[1];
    }
  }
}

void FrameElements::form(const Model& m, const Assembly& a) {
  const FrameGroup& g = m.groups[index_];
  group_ = &g;
  const int nc = m.cases;
  const size_t n = g.members.size();
  auto fixed_ends = [&](const Member& e, MemberCalc& mc) {
    mc.fixed_local.assign(nc, Vec12{});
    for (int c = 0; c < nc; ++c) {
      // Load records are numbered from 1: a value of 3 picks g.loads[2], while 0, or a case beyond
      // the member's list, means no record.
      const int r = c < static_cast<int>(e.loads.size()) ? e.loads[c] : 0;
      // Self-weight belongs to the first load case alone; the cable factor is zero for a member
      // without cables or a case beyond the prestress list.
      const bool sw = g.self_weight && c == 0;
      const double pre = e.cables.empty() || c >= static_cast<int>(g.prestress.size()) ? 0.0 : g.prestress[c];
      // A case with nothing to apply keeps the zero vector assigned above, so later code can index
      // fixed_local by case without a test.
      if (r <= 0 && !sw && pre == 0.0) continue;
      LocalLoads ld = mc.fm.local_loads(r > 0 ? &g.loads[r - 1] : nullptr, sw);
      if (pre != 0.0) mc.fm.add_cables(g, e, pre, ld);
      mc.fixed_local[c] = mc.fm.fixed_end(ld);
    }
  };
  members.clear();
  // Room for all members at once, so that appending does not reallocate and move those already
  // built.
  members.reserve(n);
  const int threads = element_threads(n);
  if (threads <= 1) {
    // Formed in place: a member's matrices are large.
    for (const Member& e : g.members) fixed_ends(e, members.emplace_back(m, g, e, a.dofs));
    return;
  }
  // A batch at a time on the threads, each member moved into its place in member order.
  form_and_add<std::optional<MemberCalc>>(
      n, threads, 1024,
      [&](size_t k, std::optional<MemberCalc>& slot) {
        const Member& e = g.members[k];
        // MemberCalc has no default constructor, so the slot is an optional that stays empty until
        // the member is built inside it.
        fixed_ends(e, slot.emplace(m, g, e, a.dofs));
      },
      [&](size_t, std::optional<MemberCalc>& slot) { members.push_back(std::move(*slot)); });
}

void FrameElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  const MemberCalc& mc = members[k];
  const Mat12 Kg = mc.fm.k_global();
  eq = mc.map.eq;
  Ke = reduce_to_equations(mc.map, &Kg[0][0], 12);
}

// Equivalent node loads of member mc in load case c: its fixed-end forces and the forces of the
// prescribed displacements of its nodes.
static void member_loads(const MemberCalc& mc, const Assembly& a, int c, std::vector<double>& rhs) {
  Vec12 fg;
  mc.fm.to_global(mc.fixed_local[c], fg);
  // Fixed-end forces act on the member from its nodes; the load on the nodes is their opposite,
  // hence the factor -1.
  add_to_equations(mc.map, fg.data(), 12, -1.0, rhs);
  const int ni = mc.member->node_i, nj = mc.member->node_j;
  // Known displacements give the known forces K u, which move to the right-hand side with a minus
  // sign. The matrix is formed again here, so members without a prescribed node skip it.
  if (a.has_prescribed[ni] || a.has_prescribed[nj]) {
    const Mat12 Kg = mc.fm.k_global();
    Vec12 up{}, f{};
    for (int k = 0; k < 6; ++k) {
      up[k] = a.prescribed[c][ni][k];
      up[6 + k] = a.prescribed[c][nj][k];
    }
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) f[i] += Kg[i][j] * up[j];
    add_to_equations(mc.map, f.data(), 12, -1.0, rhs);
  }
}

// Takes the members whose stage is s, with the loads and prescribed displacements of the first
// load case.
void FrameElements::add_stage_loads(const Model&, const Assembly& a, int s, std::vector<double>& rhs) const {
  for (const MemberCalc& mc : members)
    if (mc.member->stage == s) member_loads(mc, a, 0, rhs);
}

Vec12 member_equation_displacements(const MemberCalc& mc, const std::vector<double>& x) {
  Vec12 u{};
  // Equation numbers start at 1 and x at 0, so equation 7 reads x[6]. The map's coefficients let
  // one freedom depend on several equations.
  for (int i = 0; i < 12; ++i)
    for (size_t k = 0; k < mc.map.eq.size(); ++k) u[i] += mc.map.c(i, k) * x[mc.map.eq[k] - 1];
  return u;
}

void add_prescribed_displacements(const MemberCalc& mc, const Assembly& a, size_t c, double factor, Vec12& u) {
  const int nn[2] = {mc.member->node_i, mc.member->node_j};
  for (int s = 0; s < 2; ++s)
    if (a.has_prescribed[nn[s]])
      for (int k = 0; k < 6; ++k) u[6 * s + k] += factor * a.prescribed[c][nn[s]][k];
}

void FrameElements::add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const {
  const int nc = m.cases;
  for (const MemberCalc& mc : members)
    for (int c = 0; c < nc; ++c) member_loads(mc, a, c, rhs[c]);
}

// Sums K u + F_fixed over the members at each node; x must be the solution of the same case c,
// because the prescribed part and fixed-end forces are taken from c.
void FrameElements::node_forces(const Model&, const Assembly& a, const std::vector<double>& x, int c,
                                std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  for (const MemberCalc& mc : members) {
    Vec12 u = member_equation_displacements(mc, x);
    add_prescribed_displacements(mc, a, static_cast<size_t>(c), 1.0, u);
    const Mat12 Kg = mc.fm.k_global();
    Vec12 fg;
    mc.fm.to_global(mc.fixed_local[c], fg);
    for (int i = 0; i < 12; ++i) {
      double s = fg[i];
      for (int j = 0; j < 12; ++j) s += Kg[i][j] * u[j];
      F[i < 6 ? mc.member->node_i : mc.member->node_j][i % 6] += s;
    }
    // The applied load is minus the sum of the end forces: ends held by +5 and +5 along Z mean a
    // load of -10.
    for (int k = 0; k < 3; ++k) load[k] -= fg[k] + fg[6 + k];
  }
}

bool FrameElements::write_element_list(int unit) const {
  const FrameGroup& g = *group_;
  alib::ElementListRecord r{0, g.type, {}};
  bool ok = alib::write_fields(unit, r);
  for (const Member& e : g.members) {
    r = {2, e.number, {e.node_i, e.node_j}};
    // After a failed write the && skips the remaining records, and the failure is returned.
    ok = ok && alib::write_fields(unit, r);
  }
  return ok;
}

void FrameElements::write_element_file(const Model& m, const Assembly& a) const {
  write_frame_element_file(m, a, *this);
}

// The pointers lead into each group's members vector and go stale when that group is formed again.
std::vector<const MemberCalc*> frame_members(const Assembly& a) {
  std::vector<const MemberCalc*> out;
  for (const auto& g : a.groups)
    if (const auto* f = dynamic_cast<const FrameElements*>(g.get()))
      for (const MemberCalc& mc : f->members) out.push_back(&mc);
  return out;
}

}  // namespace kcore
