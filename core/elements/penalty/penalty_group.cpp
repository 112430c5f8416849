// penalty/penalty_group: reading, forming and assembling the penalty couplings.
#include "penalty/penalty_group.h"

#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "kavelcore/coreerror.h"

namespace kpenalty {

using kcore::core_stop;
using kcore::core_stop_at;

namespace {
// Reads penalty couplings, hands them to the model as one element group and turns each into a
// stiffness and load contribution. read_penalty_input() checks the lines, and form() then lays out
// each element's coefficients over six freedoms per node with its equation map. The penalty
// factors wait until stiffness(), add_loads() or node_forces() is first called, because
// ensure_penalties() needs the matrices of the other groups; all groups must therefore be formed
// before any of these three calls.
std::string num(int v) { return std::to_string(v); }
}  // namespace

// Sorts lines by their keys: M or N marks an element, G a coefficient row, and two leading numbers
// without these keys a group header. A coefficient row belongs to the last header read, and an
// element's group must stand above it. An empty segment gives an empty input.
PenaltyInput read_penalty_input(const kcore::Segment& s, const kcore::Model& m) {
  PenaltyInput in;
  if (s.lines.empty()) return in;
  s.lines[0].known_keys("PENALTY", alib::schema::kPenaltyHead);
  int lead[3] = {0, 0, 0};
  s.lines[0].leading(lead, 3);
  const int count = lead[0];
  // Points at the rows of the current group inside the map; std::map does not move its values on
  // insertion, so it stays valid as groups are added.
  std::vector<std::array<double, 6>>* cur = nullptr;
  int cur_no = 0, cur_nodes = 0;
  std::set<int> seen;
  for (size_t i = 1; i < s.lines.size(); ++i) {
    const kcore::DataLine& l = s.lines[i];
    int v[3] = {0, 0, 0};
    const int nv = l.leading(v, 3);
    if (l.has("M") || l.has("N")) {
      l.known_keys("PENALTY", alib::schema::kPenalty);
      PenaltyElementLine e;
      e.number = v[0];
      e.line_no = l.line_no;
      const std::string who = "PENALTY element " + num(e.number), who_zh = "PENALTY 单元 " + num(e.number);
      // The insert both tests and records the number, so a second element with the same number is
      // refused.
      if (nv < 1 || e.number < 1 || !seen.insert(e.number).second)
        core_stop_at(l, "CORE-23", who + ": missing or repeated element number", who_zh + ": 单元号缺少或重复");
      l.ints("M", &e.group, 1);
      int nd[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      const int nn = l.ints("N", nd, 8);
      for (int k = 0; k < nn; ++k) {
        // The range is tested before m.node is indexed, and the order of these conditions must
        // stay.
        if (nd[k] < 1 || nd[k] > m.nodes || !m.node[nd[k]].defined)
          core_stop_at(l, "CORE-02", "Node " + num(nd[k]) + " of " + who + " does not exist",
                       who_zh + " 的节点 " + num(nd[k]) + " 不存在");
        e.nodes.push_back(nd[k]);
      }
      l.reals("U", &e.U, 1);
      // Group numbers start at 1, so an element left at the default group 0 finds no group and is
      // refused.
      const auto g = in.groups.find(e.group);
      if (g == in.groups.end())
        core_stop_at(l, "CORE-03", who + ": coefficient group " + num(e.group) + " does not exist",
                     who_zh + " 的系数组 " + num(e.group) + " 不存在");
      // Fewer coefficient rows than nodes are accepted, and the extra nodes get zeros in form(): 2
      // rows for 3 nodes leave the last 6 of 18 coefficients at 0. More rows than nodes would make
      // form() write past the end of its vector.
      if (e.nodes.empty() || g->second.size() > e.nodes.size())
        core_stop_at(l, "CORE-23", who + ": the nodes do not match coefficient group " + num(e.group),
                     who_zh + " 的节点与系数组 " + num(e.group) + " 不符");
      in.elems.push_back(e);
    } else if (l.has("G")) {
      l.known_keys("PENALTY", alib::schema::kPenaltyCoefficients);
      // Row numbers are local to the group, from 1 to the node count in its header, and not node
      // numbers of the model.
      if (!cur || nv < 1 || v[0] < 1 || v[0] > cur_nodes)
        core_stop("CORE-23", "PENALTY line " + num(l.line_no) + ": coefficients outside a group's nodes: " + l.text,
                  "PENALTY 第 " + num(l.line_no) + " 行: 系数不属于任何系数组的节点: " + l.text);
      std::array<double, 6> c{0, 0, 0, 0, 0, 0};
      l.reals("G", c.data(), 6);
      (*cur)[v[0] - 1] = c;
    } else if (nv >= 2) {
      l.known_keys("PENALTY", alib::schema::kPenaltyHead);
      cur_no = v[0];
      cur_nodes = v[1];
      // The repeat test must precede in.groups[cur_no] below, which creates the entry. The limit
      // of 8 matches the node array of an element line.
      if (cur_no < 1 || cur_nodes < 1 || cur_nodes > 8 || in.groups.count(cur_no))
        core_stop("CORE-23", "PENALTY line " + num(l.line_no) + ": bad coefficient group header: " + l.text,
                  "PENALTY 第 " + num(l.line_no) + " 行: 系数组头行错误: " + l.text);
      cur = &in.groups[cur_no];
      cur->assign(cur_nodes, {0, 0, 0, 0, 0, 0});
    } else {
      core_stop("CORE-23", "PENALTY line " + num(l.line_no) + " is not understood: " + l.text,
                "PENALTY 第 " + num(l.line_no) + " 行无法识别: " + l.text);
    }
  }
  // The count in the first line is compared after all lines are read, so a lost or surplus element
  // line stops the run.
  if (static_cast<int>(in.elems.size()) != count)
    core_stop(
        "CORE-01",
        "PENALTY holds " + num(static_cast<int>(in.elems.size())) + " element lines, its header gives " + num(count),
        "PENALTY 的单元行数 " + num(static_cast<int>(in.elems.size())) + " 与头行给出的 " + num(count) + " 不符");
  return in;
}

void read_penalty_segment(const kcore::Segment& s, kcore::Model& m) {
  PenaltyInput in = read_penalty_input(s, m);
  // A segment without elements adds no group, even if it defines coefficient groups.
  if (!in.elems.empty()) m.elements.push_back(std::make_shared<PenaltyElements>(std::move(in)));
}

std::string PenaltyElements::summary() const {
  return alib::Fmt().A(" PENALTY GROUP: COUPLINGS =").I(8, static_cast<int64_t>(in_.elems.size())).str();
}

// Keeps the address of the assembly for ensure_penalties(), so it must outlive this group's use.
// Clearing scaled_ makes the penalties be worked out afresh for the new model state.
void PenaltyElements::form(const kcore::Model& m, const kcore::Assembly& a) {
  asm_ = &a;
  scaled_ = false;
  formed_.clear();
  for (const PenaltyElementLine& e : in_.elems) {
    Formed f;
    f.map = kcore::element_map(m, a.dofs, e.nodes);
    f.c.assign(6 * e.nodes.size(), 0.0);
    const auto& G = in_.groups.at(e.group);
    for (size_t i = 0; i < G.size(); ++i)
      for (int d = 0; d < 6; ++d) f.c[6 * i + d] = G[i][d];
    // With all coefficients zero the element would have no stiffness and tie nothing, so it is
    // refused.
    bool any = false;
    for (double v : f.c) any = any || v != 0;
    if (!any)
      core_stop("CORE-23", "PENALTY element " + num(e.number) + " has no coefficients",
                "PENALTY 单元 " + num(e.number) + " 没有约束系数");
    formed_.push_back(std::move(f));
  }
}

// The penalties, once every group is formed: the largest diagonal term of the other groups' element
// matrices at the translations of each element's nodes.
void PenaltyElements::ensure_penalties() const {
  if (scaled_) return;
  scaled_ = true;
  const int neq = asm_->dofs.neq;
  // Equation numbers start at 1, so slot 0 stays unused; freedoms without an equation have no
  // positive number and are passed over.
  std::vector<double> diag(static_cast<size_t>(neq) + 1, 0.0);
  std::vector<char> wanted(static_cast<size_t>(neq) + 1, 0);
  for (size_t k = 0; k < formed_.size(); ++k)
    for (int n : in_.elems[k].nodes)
      for (int d = 0; d < 3; ++d)
        if (const int e = asm_->dofs.id[n][d]; e > 0) wanted[e] = 1;
  std::vector<int> eq;
  std::vector<double> Ke;
  for (const auto& g : asm_->groups) {
    // This group's own matrices depend on the penalties being worked out here, so they are left
    // out.
    if (g.get() == this) continue;
    for (size_t k = 0; k < g->matrices(); ++k) {
      const std::vector<int>& ge = g->equations(k);
      // Forming a matrix is the costly part, so elements that touch none of the wanted equations
      // are skipped.
      if (std::none_of(ge.begin(), ge.end(), [&](int e) { return e > 0 && wanted[e]; })) continue;
      g->stiffness(k, eq, Ke);
      const size_t n = eq.size();
      for (size_t r = 0; r < n; ++r)
        if (eq[r] > 0 && wanted[eq[r]]) diag[eq[r]] += Ke[r * n + r];
    }
  }
  double top = 0;
  for (double v : diag) top = std::max(top, v);
  for (size_t k = 0; k < formed_.size(); ++k) {
    double d = 0;
    for (int n : in_.elems[k].nodes)
      for (int c = 0; c < 3; ++c)
        if (const int e = asm_->dofs.id[n][c]; e > 0) d = std::max(d, diag[e]);
    // Nodes held all round by supports: any stiffness of the model sets the scale.
    formed_[k].k = kPenaltyFactor * (d > 0 ? d : top > 0 ? top : 1.0);
  }
}

// Builds k c c^T over all the element's freedoms, then reduces it to equations: c = (1, -1) with k
// = 100 gives rows (100, -100) and (-100, 100).
void PenaltyElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  ensure_penalties();
  const Formed& f = formed_[k];
  const size_t nd = f.c.size();
  std::vector<double> K(nd * nd);
  for (size_t i = 0; i < nd; ++i)
    for (size_t j = 0; j < nd; ++j) K[i * nd + j] = f.k * f.c[i] * f.c[j];
  eq = f.map.eq;
  Ke = kcore::reduce_to_equations(f.map, K.data(), static_cast<int>(nd));
}

void PenaltyElements::add_loads(const kcore::Model& m, const kcore::Assembly& a,
                                std::vector<std::vector<double>>& rhs) const {
  ensure_penalties();
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    const PenaltyElementLine& e = in_.elems[k];
    for (int c = 0; c < m.cases; ++c) {
      // k (U - c . u_prescribed) c
      double g = e.U;
      // Prescribed motion shifts the target. For u1 - u2 = 0 with u1 held at 0.002, g is -0.002,
      // and the load on u2 is k times 0.002, which against its stiffness k pulls u2 to 0.002.
      for (size_t i = 0; i < e.nodes.size(); ++i)
        if (a.has_prescribed[e.nodes[i]])
          for (int d = 0; d < 6; ++d) g -= f.c[6 * i + d] * a.prescribed[c][e.nodes[i]][d];
      if (g == 0) continue;
      std::vector<double> v(f.c.size());
      for (size_t i = 0; i < v.size(); ++i) v[i] = f.k * g * f.c[i];
      kcore::add_to_equations(f.map, v.data(), static_cast<int>(v.size()), 1.0, rhs[c]);
    }
  }
}

// Evaluates the remaining gap g = c . u - U and returns k g c as the forces at the nodes. The
// applied-load total is left untouched, so U does not count as an outside load.
void PenaltyElements::node_forces(const kcore::Model&, const kcore::Assembly& a, const std::vector<double>& x, int c,
                                  std::vector<std::array<double, 6>>& F, std::array<double, 3>&) const {
  ensure_penalties();
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    const PenaltyElementLine& e = in_.elems[k];
    double g = -e.U;
    for (size_t i = 0; i < e.nodes.size(); ++i)
      for (int d = 0; d < 6; ++d) {
        // The full displacement is the prescribed part plus the part from the solved equations;
        // add_loads() used the same prescribed values, so both must refer to case c.
        double u = a.has_prescribed[e.nodes[i]] ? a.prescribed[c][e.nodes[i]][d] : 0.0;
        for (size_t q = 0; q < f.map.eq.size(); ++q) u += f.map.c(6 * i + d, q) * x[f.map.eq[q] - 1];
        g += f.c[6 * i + d] * u;
      }
    for (size_t i = 0; i < e.nodes.size(); ++i)
      for (int d = 0; d < 6; ++d) F[e.nodes[i]][d] += f.k * g * f.c[6 * i + d];
  }
}

}  // namespace kpenalty
