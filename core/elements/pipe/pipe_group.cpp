// pipe/pipe_group: reading, forming and writing the straight pipes (NAME.T10 and NAME.K10).
#include "pipe/pipe_group.h"

#include <analysislib/analysislib.h>

#include <cmath>
#include <memory>
#include <set>

#include "kavelcore/coreerror.h"
#include "kavelcore/jobwrite.h"
#include "spring/spring_group.h"

namespace kpipe {

using kcore::core_stop;
using kcore::core_stop_at;
using kcore::Vec12;

namespace {

// Turns the lines of a PIPE segment into frame members with tube sections and derives from them
// the stiffness, loads, masses, end forces and element files of the pipes. Reading fills a
// FrameGroup that PipeElements takes over; form then builds one Formed record per member, in
// member order, and the methods that use formed_ need it to have run. End forces are S x + T: form
// stores S, and initial gives T. The equation loads, the recovered forces and the T10 records take
// T from that one method, so a change to it reaches all three alike.
std::string num(int v) { return std::to_string(v); }

// Written as the row count in the head of each T10 record, while the loops that fill the record
// run to a literal 12, so the two must change together.
constexpr int kTangentRows = 12;
constexpr double kPi = 3.14159265358979323846;

// The terms a pipe's record takes: the twelve freedoms of its two ends.
constexpr size_t kMaxPipeEquations = 12;

}  // namespace

// Lines are taken by position: the header, then nprop property lines, then the pipes. An empty
// segment returns a group without members.
kcore::FrameGroup read_pipe_input(const kcore::Segment& s, const kcore::Model& m) {
  kcore::FrameGroup g;
  g.name = "PIPE";
  g.type = 10;
  if (s.lines.empty()) return g;
  const kcore::DataLine& h = s.lines[0];
  h.known_keys("PIPE", alib::schema::kPipeHead);
  int z = 0;
  h.leading(&g.nprop, 1);
  if (h.ints("Z", &z, 1) > 0 && z == -1) g.self_weight = true;
  // The header counts as a line too: with nprop = 3, one property line and one pipe, 4 lines are
  // needed and 3 are there, so the run stops. This check keeps the next loop inside s.lines.
  if (g.nprop < 1 || static_cast<size_t>(g.nprop) + 1 > s.lines.size())
    core_stop_at(h, "CORE-01", "PIPE gives " + num(g.nprop) + " property lines and holds fewer",
                 "PIPE 给出 " + num(g.nprop) + " 个特性行, 实际少于此数");
  for (int k = 1; k <= g.nprop; ++k) {
    const kcore::DataLine& l = s.lines[static_cast<size_t>(k)];
    l.known_keys("PIPE", alib::schema::kPipeProperty);
    kcore::check_material_values(l);
    kcore::Property p;
    p.number = k;
    double D = 0, t = 0;
    l.reals("D", &D, 1);
    l.reals("T", &t, 1);
    l.reals("E", &p.mat.E, 1);
    l.reals("G", &p.mat.G, 1);
    l.reals("W", &p.mat.weight, 1);
    l.reals("M", &p.mat.density, 1);
    l.reals("C", &p.mat.alpha, 1);
    // The negated comparisons also refuse a value that is not a number. A wall of exactly half the
    // diameter passes and gives a solid bar, d = 0.
    if (!(D > 0) || !(t > 0) || 2 * t > D || !(p.mat.E > 0))
      core_stop_at(l, "CORE-18",
                   "PIPE property line " + num(k) +
                       " needs a diameter D=, a wall T= of at most half of it and a "
                       "modulus E=, all above zero",
                   "PIPE 的第 " + num(k) + " 号特性行需要大于零的外径 D=, 不超过其一半的壁厚 T= 和弹性模量 E=");
    // Without a G the shear modulus is that of a Poisson ratio of zero: E = 2.06e8 gives G =
    // 1.03e8.
    if (!(p.mat.G > 0)) p.mat.G = p.mat.E / 2;
    p.has_material = true;
    const double d = D - 2 * t;
    kcore::SectionProps sp;
    // For D = 0.2 and t = 0.01, d is 0.18, so A = 0.00597, I22 = I33 = 2.70e-5 and J = 5.40e-5.
    // For a circular tube the torsion constant equals the polar moment I22 + I33.
    sp.A = kPi * (D * D - d * d) / 4;
    sp.I22 = sp.I33 = kPi * (D * D * D * D - d * d * d * d) / 64;
    sp.J = 2 * sp.I33;
    p.at_i = p.at_j = sp;
    g.props.push_back(p);
  }
  std::set<int> seen;
  for (size_t i = static_cast<size_t>(g.nprop) + 1; i < s.lines.size(); ++i) {
    const kcore::DataLine& l = s.lines[i];
    int lead[3] = {0, 0, 0};
    // A line without a positive leading number is passed over without a message, before its keys
    // are checked.
    if (l.leading(lead, 3) < 1 || lead[0] < 1) continue;
    l.known_keys("PIPE", alib::schema::kPipe);
    kcore::Member e;
    e.number = lead[0];
    e.node_i = lead[1];
    e.node_j = lead[2];
    e.line_no = l.line_no;
    e.loads.assign(static_cast<size_t>(m.cases), 0);
    const std::string who = "PIPE member " + num(e.number), who_zh = "PIPE 单元 " + num(e.number);
    if (!seen.insert(e.number).second) core_stop_at(l, "CORE-11", who + " is given twice", who_zh + " 重复");
    // The nodes are looked up in the model here, so the joints must have been read before this
    // segment.
    for (const int n : {e.node_i, e.node_j})
      if (n < 1 || n > m.nodes || !m.node[static_cast<size_t>(n)].defined)
        core_stop_at(l, "CORE-02", "Node " + num(n) + " of " + who + " does not exist",
                     who_zh + " 的节点 " + num(n) + " 不存在");
    l.ints("M", &e.prop, 1);
    if (e.prop < 1 || e.prop > g.nprop)
      core_stop_at(l, "CORE-03",
                   "Property line " + num(e.prop) + " of " + who + " does not exist (the group gives lines 1 to " +
                       num(g.nprop) + ")",
                   who_zh + " 的特性行 " + num(e.prop) + " 不存在 (本组特性行为 1 至 " + num(g.nprop) + ")");
    double v[3] = {0, 0, 0};
    // DIR3 is read last, so it decides the axis when a line gives both.
    for (const int k : {2, 3})
      if (l.reals(k == 2 ? "DIR2" : "DIR3", v, 3) >= 0) {
        e.axis_kind = k;
        e.axis_vec = {v[0], v[1], v[2]};
      }
    l.reals("EGRF", &e.stiff_factor, 1);
    const kcore::Vec3& p = m.node[static_cast<size_t>(e.node_i)].xyz;
    const kcore::Vec3& q = m.node[static_cast<size_t>(e.node_j)].xyz;
    // Catches one node given for both ends as well as two nodes at the same place; such a pipe has
    // no direction for its member axis.
    if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) < 1e-9)
      core_stop_at(l, "CORE-04", who + " has zero length", who_zh + " 的长度为零");
    g.members.push_back(e);
  }
  return g;
}

// A segment without pipe lines adds no group to the model.
void read_pipe_segment(const kcore::Segment& s, kcore::Model& m) {
  kcore::FrameGroup g = read_pipe_input(s, m);
  if (!g.members.empty()) m.elements.push_back(std::make_shared<PipeElements>(std::move(g)));
}

std::string PipeElements::summary() const {
  return alib::Fmt().A(" PIPE GROUP: MEMBERS =").I(8, static_cast<int64_t>(count())).str();
}

// The pipe's mass, rho A L of its tube (the wall alone: a content is a node mass), half at each end.
void PipeElements::add_node_masses(const kcore::Model&, std::vector<std::array<double, 6>>& M) const {
  // formed_[k] and g_.members[k] describe the same pipe. Only the three translations receive mass,
  // and M is indexed by the node number itself.
  for (size_t k = 0; k < formed_.size(); ++k) {
    const std::array<double, 2> me = formed_[k].fm.end_masses();
    const kcore::Member& e = g_.members[k];
    for (int c = 0; c < 3; ++c) {
      M[static_cast<size_t>(e.node_i)][static_cast<size_t>(c)] += me[0];
      M[static_cast<size_t>(e.node_j)][static_cast<size_t>(c)] += me[1];
    }
  }
}

// Clearing first lets a second call rebuild the records instead of appending to them.
void PipeElements::form(const kcore::Model& m, const kcore::Assembly& a) {
  formed_.clear();
  for (const kcore::Member& e : g_.members) {
    Formed f{kcore::FrameMember(m, g_, e), kcore::element_map(m, a.dofs, {e.node_i, e.node_j}), {}, {}};
    const kcore::Mat12 Kl = f.fm.k_local();
    const size_t n = f.map.eq.size();
    f.S.assign(12 * n, 0.0);
    size_t used = 0;
    std::vector<bool> nonzero(n, false);
    for (size_t r = 0; r < 12; ++r) {
      // Row r of K_local T: the global components of the local stiffness row.
      Vec12 row, rg;
      for (size_t j = 0; j < 12; ++j) row[j] = Kl[r][j];
      f.fm.to_global(row, rg);
      for (size_t k = 0; k < n; ++k) {
        double s = 0;
        // map.c(d, k) ties end freedom d to equation k, so S is K_local times the rotation times
        // the map, and multiplies the solution directly.
        for (size_t d = 0; d < 12; ++d) s += rg[d] * f.map.c(d, k);
        f.S[r * n + k] = s;
        if (s != 0.0) nonzero[k] = true;
      }
    }
    // Counts the equations with at least one nonzero coefficient. write_element_file drops columns
    // by the same test, so this limit also bounds how many entries it puts into h.eq.
    for (const bool b : nonzero) used += b;
    if (used > kMaxPipeEquations)
      core_stop("CORE-23",
                "PIPE member " + num(e.number) + " reaches " + num(static_cast<int>(used)) +
                    " equations through rigid floors; a pipe takes at most 12, Line " + num(e.line_no),
                "PIPE 单元 " + num(e.number) + " 经刚性楼板关联 " + num(static_cast<int>(used)) +
                    " 个方程, 管单元最多 12 个, 第 " + num(e.line_no) + " 行");
    // Without the self-weight switch, weight keeps the zeros it was created with.
    if (g_.self_weight) f.weight = f.fm.fixed_end(f.fm.local_loads(nullptr, true));
    formed_.push_back(std::move(f));
  }
}

// Gives the equations in the order of the map, including those whose columns write_element_file
// would leave out.
void PipeElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  const Formed& f = formed_[k];
  const kcore::Mat12 Kg = f.fm.k_global();
  eq = f.map.eq;
  Ke = kcore::reduce_to_equations(f.map, &Kg[0][0], 12);
}

// Prescribed displacements of the ends of pipe k in load case c, global axes.
static Vec12 prescribed_ends(const kcore::Member& e, const kcore::Assembly& a, int c) {
  Vec12 u{};
  const int nodes[2] = {e.node_i, e.node_j};
  for (size_t s = 0; s < 2; ++s)
    if (a.has_prescribed[static_cast<size_t>(nodes[s])])
      for (size_t d = 0; d < 6; ++d)
        u[6 * s + d] = a.prescribed[static_cast<size_t>(c)][static_cast<size_t>(nodes[s])][d];
  return u;
}

// The end forces in member axes that do not come from the equations: the self weight's fixed-end
// forces (load case 1) and the forces of the prescribed displacements of the ends.
Vec12 PipeElements::initial(const Formed& f, const kcore::Assembly& a, size_t k, int c) const {
  Vec12 T = c == 0 ? f.weight : Vec12{};
  const Vec12 ug = prescribed_ends(g_.members[k], a, c);
  Vec12 ul;
  f.fm.to_local(ug, ul);
  // The full local stiffness is used because the movement of held freedoms has no column in S.
  const kcore::Mat12 Kl = f.fm.k_local();
  for (size_t r = 0; r < 12; ++r)
    for (size_t j = 0; j < 12; ++j) T[r] += Kl[r][j] * ul[j];
  return T;
}

void PipeElements::add_loads(const kcore::Model& m, const kcore::Assembly& a,
                             std::vector<std::vector<double>>& rhs) const {
  for (size_t k = 0; k < formed_.size(); ++k)
    for (int c = 0; c < m.cases; ++c) {
      const Vec12 T = initial(formed_[k], a, k, c);
      Vec12 g;
      formed_[k].fm.to_global(T, g);
      // T acts on the member from its nodes, so the nodes get the opposite: an upward fixed-end
      // force loads its node downward, hence the factor -1.
      kcore::add_to_equations(formed_[k].map, g.data(), 12, -1.0, rhs[static_cast<size_t>(c)]);
    }
}

Vec12 PipeElements::end_forces(const kcore::Assembly& a, size_t k, const std::vector<double>& x, int c) const {
  const Formed& f = formed_[k];
  Vec12 F = initial(f, a, k, c);
  const size_t n = f.map.eq.size();
  // Equation numbers start at 1 and x at 0. x must be the solution of the same case c that selects
  // T.
  for (size_t r = 0; r < 12; ++r)
    for (size_t j = 0; j < n; ++j) F[r] += f.S[r * n + j] * x[static_cast<size_t>(f.map.eq[j] - 1)];
  return F;
}

void PipeElements::node_forces(const kcore::Model&, const kcore::Assembly& a, const std::vector<double>& x, int c,
                               std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    Vec12 g, w;
    f.fm.to_global(end_forces(a, k, x, c), g);
    const kcore::Member& e = g_.members[k];
    for (size_t i = 0; i < 12; ++i) F[static_cast<size_t>(i < 6 ? e.node_i : e.node_j)][i % 6] += g[i];
    if (c == 0) {
      f.fm.to_global(f.weight, w);
      // The fixed-end forces hold the weight up, so the applied load is minus their sum: a 3 long
      // tube of A = 0.00597 and W = 78.5 adds about -1.41 along Z. F and load are added to, so the
      // caller sets their starting values.
      for (size_t d = 0; d < 3; ++d) load[d] -= w[d] + w[6 + d];
    }
  }
}

bool PipeElements::write_element_list(int unit) const { return kcore::write_two_node_list(unit, type(), g_.members); }

// NAME.T10 (layout: alib::PipeHead, alib::PipeValues): twelve rows of end forces over the pipe's
// equations (columns of equations whose coefficients are all zero left out), then twelve initial
// values per static load case.
void PipeElements::write_element_file(const kcore::Model& m, const kcore::Assembly& a) const {
  alib::open_job_file(kcore::kElementUnit, "T10", 1);
  alib::PipeHead h;
  alib::PipeValues v;
  std::vector<std::vector<int>> eqs;
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    const size_t n = f.map.eq.size();
    // Resetting the head returns count to zero, which the h.eq index below relies on.
    h = {};
    h.rows = kTangentRows;
    h.number = g_.members[k].number;
    v.S.clear();
    std::vector<int> used;
    for (size_t j = 0; j < n; ++j) {
      bool any = false;
      for (size_t r = 0; r < 12; ++r) any = any || f.S[r * n + j] != 0.0;
      if (!any) continue;
      h.eq[static_cast<size_t>(h.count++)] = f.map.eq[j];
      used.push_back(f.map.eq[j]);
      // The file takes S column by column, 12 values per kept equation, whereas f.S is stored by
      // rows.
      for (size_t r = 0; r < 12; ++r) v.S.push_back(f.S[r * n + j]);
    }
    v.T.clear();
    for (int c = 0; c < m.cases; ++c) {
      const Vec12 T = initial(f, a, k, c);
      v.T.insert(v.T.end(), T.begin(), T.end());
    }
    kcore::put_fields(h);
    kcore::put_fields(v, h, static_cast<int32_t>(m.cases));
    // Keeps the same equations, in the same order, as the head just written, for the K10 file.
    eqs.push_back(used);
  }
  alib::close_unit(kcore::kElementUnit);
  kcore::write_read_ahead_file("K10", eqs);
}

}  // namespace kpipe
