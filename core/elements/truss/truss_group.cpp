// truss/truss_group: reading, forming and writing the bars (NAME.T8 and its read-ahead file NAME.K8).
#include "truss/truss_group.h"

#include <analysislib/analysislib.h>

#include <cmath>
#include <memory>
#include <set>

#include "kavelcore/coreerror.h"
#include "kavelcore/jobwrite.h"
#include "spring/spring_group.h"

namespace ktruss {

using kcore::core_stop;
using kcore::core_stop_at;

namespace {

std::string num(int v) { return std::to_string(v); }

// The most equations a bar's element file record takes: the three translations of each end. A bar
// whose ends follow rigid floors reaches the masters' freedoms as well and cannot be written.
constexpr size_t kMaxBarEquations = 6;

}  // namespace

TrussInput read_truss_input(const kcore::Segment& s, const kcore::Model& m) {
  TrussInput in;
  if (s.lines.empty()) return in;
  const kcore::DataLine& h = s.lines[0];
  h.known_keys("TRUSS", alib::schema::kTrussHead);
  int np = 0, z = 0;
  h.leading(&np, 1);
  // Only the exact value -1 switches self weight on; another value of Z leaves it off.
  if (h.ints("Z", &z, 1) > 0 && z == -1) in.self_weight = true;
  // The added 1 counts the header. With np=5 and five lines in the segment, 6 > 5 and the group is
  // refused. Testing np < 1 first keeps a negative count out of the unsigned conversion and the
  // loops below.
  if (np < 1 || static_cast<size_t>(np) + 1 > s.lines.size())
    core_stop_at(h, "CORE-01", "TRUSS gives " + num(np) + " property lines and holds fewer",
                 "TRUSS 给出 " + num(np) + " 个特性行, 实际少于此数");
  // The header occupies index 0, so property line k sits at index k and is stored at props[k - 1].
  for (int k = 1; k <= np; ++k) {
    const kcore::DataLine& l = s.lines[static_cast<size_t>(k)];
    l.known_keys("TRUSS", alib::schema::kTrussProperty);
    kcore::check_material_values(l);
    TrussProperty p;
    l.reals("A", &p.A, 1);
    l.reals("E", &p.mat.E, 1);
    l.reals("W", &p.mat.weight, 1);
    l.reals("M", &p.mat.density, 1);
    l.reals("C", &p.mat.alpha, 1);
    // Without a modulus and an area the bar has no stiffness and its nodes would be left free.
    if (!(p.A > 0) || !(p.mat.E > 0))
      core_stop_at(l, "CORE-18", "TRUSS property line " + num(k) + " needs an area A= and a modulus E= above zero",
                   "TRUSS 的第 " + num(k) + " 号特性行需要大于零的截面面积 A= 和弹性模量 E=");
    in.props.push_back(p);
  }
  std::set<int> seen;
  for (size_t i = static_cast<size_t>(np) + 1; i < s.lines.size(); ++i) {
    const kcore::DataLine& l = s.lines[i];
    int lead[3] = {0, 0, 0};
    // A line without a positive leading number is skipped, not refused. Missing node numbers stay
    // 0 and fail the node check below.
    if (l.leading(lead, 3) < 1 || lead[0] < 1) continue;
    l.known_keys("TRUSS", alib::schema::kTruss);
    Bar b;
    b.number = lead[0];
    b.node_i = lead[1];
    b.node_j = lead[2];
    b.line_no = l.line_no;
    const std::string who = "TRUSS member " + num(b.number), who_zh = "TRUSS 单元 " + num(b.number);
    if (!seen.insert(b.number).second) core_stop_at(l, "CORE-11", who + " is given twice", who_zh + " 重复");
    // The range is tested before m.node is indexed; node numbers start at 1, and a number within
    // range must also have been defined.
    for (const int n : {b.node_i, b.node_j})
      if (n < 1 || n > m.nodes || !m.node[static_cast<size_t>(n)].defined)
        core_stop_at(l, "CORE-02", "Node " + num(n) + " of " + who + " does not exist",
                     who_zh + " 的节点 " + num(n) + " 不存在");
    // The property number starts at 0, which lies outside 1 to np, so a bar that leaves it at 0 is
    // refused instead of taking some default line.
    l.ints("M", &b.prop, 1);
    if (b.prop < 1 || b.prop > np)
      core_stop_at(l, "CORE-03",
                   "Property line " + num(b.prop) + " of " + who + " does not exist (the group gives lines 1 to " +
                       num(np) + ")",
                   who_zh + " 的特性行 " + num(b.prop) + " 不存在 (本组特性行为 1 至 " + num(np) + ")");
    l.reals("EGRF", &b.stiff_factor, 1);
    const kcore::Vec3& p = m.node[static_cast<size_t>(b.node_i)].xyz;
    const kcore::Vec3& q = m.node[static_cast<size_t>(b.node_j)].xyz;
    // form() divides by this length, so coincident ends must be stopped here.
    if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) < 1e-9)
      core_stop_at(l, "CORE-04", who + " has zero length", who_zh + " 的长度为零");
    in.bars.push_back(b);
  }
  return in;
}

// A segment without bars adds no group to the model, even if its property lines were valid.
void read_truss_segment(const kcore::Segment& s, kcore::Model& m) {
  TrussInput in = read_truss_input(s, m);
  if (!in.bars.empty()) m.elements.push_back(std::make_shared<TrussElements>(std::move(in)));
}

std::string TrussElements::summary() const {
  return alib::Fmt().A(" TRUSS GROUP: MEMBERS =").I(8, static_cast<int64_t>(count())).str();
}

// Works from the masses that form() computed, so before form() it adds nothing. Only the three
// translations receive mass, and the values are added to what other groups have already put at the
// node.
void TrussElements::add_node_masses(const kcore::Model&, std::vector<std::array<double, 6>>& M) const {
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Bar& b = in_.bars[k];
    for (size_t c = 0; c < 3; ++c) {
      M[static_cast<size_t>(b.node_i)][c] += formed_[k].half_mass;
      M[static_cast<size_t>(b.node_j)][c] += formed_[k].half_mass;
    }
  }
}

// Rebuilds everything derived from the input, in the order of in_.bars: formed_[k] must belong to
// bars[k], because the other methods use one index for both. It needs the equation numbering in
// a.dofs.
void TrussElements::form(const kcore::Model& m, const kcore::Assembly& a) {
  formed_.clear();
  for (const Bar& b : in_.bars) {
    const kcore::Vec3& p = m.node[static_cast<size_t>(b.node_i)].xyz;
    const kcore::Vec3& q = m.node[static_cast<size_t>(b.node_j)].xyz;
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double L = std::hypot(d[0], d[1], d[2]);
    const TrussProperty& pr = in_.props[static_cast<size_t>(b.prop - 1)];
    Formed f;
    f.map = kcore::element_map(m, a.dofs, {b.node_i, b.node_j});
    f.dir.assign(12, 0.0);
    for (int c = 0; c < 3; ++c) {
      f.dir[static_cast<size_t>(c)] = -d[c] / L;
      f.dir[static_cast<size_t>(6 + c)] = d[c] / L;
    }
    // EGRF scales the stiffness alone; weight and mass below use the unscaled area.
    f.k = pr.mat.E * pr.A / L * b.stiff_factor;
    if (in_.self_weight) f.half_weight = 0.5 * pr.mat.weight * pr.A * L;
    f.half_mass = 0.5 * pr.mat.density * pr.A * L;
    f.S = kcore::line_coefficients(f.map, f.dir, f.k);
    // Only nonzero coefficients count towards the limit, matching write_element_file, which leaves
    // the zero ones out.
    size_t terms = 0;
    for (const double v : f.S) terms += v != 0.0;
    if (terms > kMaxBarEquations)
      core_stop("CORE-23",
                "TRUSS member " + num(b.number) + " reaches " + num(static_cast<int>(terms)) +
                    " equations through rigid floors; a bar takes at most 6, Line " + num(b.line_no),
                "TRUSS 单元 " + num(b.number) + " 经刚性楼板关联 " + num(static_cast<int>(terms)) +
                    " 个方程, 杆单元最多 6 个, 第 " + num(b.line_no) + " 行");
    formed_.push_back(std::move(f));
  }
}

void TrussElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  const Formed& f = formed_[k];
  kcore::line_stiffness(f.map, f.dir, f.k, eq, Ke);
}

// Sums k times dir times the prescribed displacement over both ends. For a vertical bar with its
// upper end as I, dir[2] = 1; with k = 1e5, raising that end by 0.001 gives N = 100, a tension.
double TrussElements::prescribed_force(const Formed& f, const Bar& b, const kcore::Assembly& a, int c) const {
  const int nodes[2] = {b.node_i, b.node_j};
  double N = 0;
  for (size_t i = 0; i < 12; ++i) {
    const int n = nodes[i / 6];
    if (a.has_prescribed[static_cast<size_t>(n)])
      N += f.k * f.dir[i] * a.prescribed[static_cast<size_t>(c)][static_cast<size_t>(n)][i % 6];
  }
  return N;
}

void TrussElements::weight_loads(const Formed& f, std::vector<double>& rhs) {
  if (f.half_weight == 0.0) return;
  double w[12] = {};
  w[2] = w[8] = -f.half_weight;
  kcore::add_to_equations(f.map, w, 12, 1.0, rhs);
}

void TrussElements::add_loads(const kcore::Model& m, const kcore::Assembly& a,
                              std::vector<std::vector<double>>& rhs) const {
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    // Outside the case loop on purpose: self weight belongs to the first load case only.
    weight_loads(f, rhs[0]);
    for (int c = 0; c < m.cases; ++c) {
      // A settling end strains the bar: its force acts on the free freedoms of both ends.
      const double N = prescribed_force(f, in_.bars[k], a, c);
      if (N == 0.0) continue;
      std::vector<double> v(12);
      for (size_t i = 0; i < 12; ++i) v[i] = N * f.dir[i];
      // The prescribed part of stiffness times displacement is known, so it moves to the
      // right-hand side with its sign reversed. axial_force() adds the same N back after the
      // solve.
      kcore::add_to_equations(f.map, v.data(), 12, -1.0, rhs[static_cast<size_t>(c)]);
    }
  }
}

// Adds the force from prescribed displacements to that from the solved ones; leaving out the first
// would lose the effect of a settling support. Equation numbers are 1-based, hence the - 1 into x.
double TrussElements::axial_force(const kcore::Assembly& a, size_t k, const std::vector<double>& x, int c) const {
  const Formed& f = formed_[k];
  double N = prescribed_force(f, in_.bars[k], a, c);
  for (size_t i = 0; i < f.map.eq.size(); ++i) N += f.S[i] * x[static_cast<size_t>(f.map.eq[i] - 1)];
  return N;
}

void TrussElements::node_forces(const kcore::Model&, const kcore::Assembly& a, const std::vector<double>& x, int c,
                                std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    const Bar& b = in_.bars[k];
    const double N = axial_force(a, k, x, c);
    const int nodes[2] = {b.node_i, b.node_j};
    for (size_t i = 0; i < 12; ++i) F[static_cast<size_t>(nodes[i / 6])][i % 6] += N * f.dir[i];
    // The self weight is applied at the ends; the support of the ends carries it back.
    if (c == 0 && f.half_weight != 0.0) {
      F[static_cast<size_t>(b.node_i)][2] += f.half_weight;
      F[static_cast<size_t>(b.node_j)][2] += f.half_weight;
      // Both halves enter the total applied load, downwards, so it matches the two upward shares
      // added to F.
      load[2] -= 2.0 * f.half_weight;
    }
  }
}

bool TrussElements::write_element_list(int unit) const { return kcore::write_two_node_list(unit, type(), in_.bars); }

// NAME.T8 (layout: alib::TrussHead, alib::TrussValues): the axial force's coefficients over the bar's
// equations, zero ones left out, and per static load case four initial values, the first the axial
// force of the prescribed displacements of its ends.
void TrussElements::write_element_file(const kcore::Model& m, const kcore::Assembly& a) const {
  alib::open_job_file(kcore::kElementUnit, "T8", 1);
  alib::TrussHead h;
  alib::TrussValues v;
  std::vector<std::vector<int>> eqs;
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& f = formed_[k];
    // The two records are reused from bar to bar, so the previous bar's lists must be emptied
    // first.
    h.eq.clear();
    v.S.clear();
    for (size_t i = 0; i < f.map.eq.size(); ++i)
      if (f.S[i] != 0.0) {
        h.eq.push_back(f.map.eq[i]);
        v.S.push_back(f.S[i]);
      }
    h.count = static_cast<int32_t>(h.eq.size());
    h.kind = 1;
    h.number = in_.bars[k].number;
    v.unit = m.unit;
    v.factor = 1.0;
    // Four values per case, zeroed for each bar; case c starts at 4c and only that first value is
    // filled.
    v.T.assign(4 * static_cast<size_t>(m.cases), 0.0);
    for (int c = 0; c < m.cases; ++c) v.T[4 * static_cast<size_t>(c)] = prescribed_force(f, in_.bars[k], a, c);
    kcore::put_fields(h);
    kcore::put_fields(v, h, static_cast<int32_t>(m.cases));
    // Keeps the same filtered equations, in bar order, for the K8 file, which is written after T8
    // is closed.
    eqs.emplace_back(h.eq.begin(), h.eq.end());
  }
  alib::close_unit(kcore::kElementUnit);
  kcore::write_read_ahead_file("K8", eqs);
}

}  // namespace ktruss
