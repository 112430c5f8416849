// solid/solid_group: reading, forming and writing the SOL8R and SOL21 groups.
#include "solid/solid_group.h"

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include <algorithm>
#include <cmath>

#include "kavelcore/coreerror.h"
#include "kavelcore/element_threads.h"
#include "kavelcore/jobwrite.h"

namespace ksolid {

using kcore::core_stop;
using kcore::DataLine;

namespace {

// Reads the two kinds of solid group and supplies their stiffness, masses, loads, support forces
// and stress records to the solver. read_solid_input() checks a segment and returns plain data,
// which becomes one SolidElements object in the model. form() has to run before the other passes:
// it stores the model and assembly pointers and fills formed_ with the node lists and equation
// maps they index by element. Element matrices are not kept; element() builds them anew, in full
// or just for geometry and loads. element_load() serves the load totals, right-hand side, support
// forces and stress records alike, so these stay consistent.
std::string num(int v) { return std::to_string(v); }

// Merges the numbered line with its continuation lines. They are read in file order, so a key
// given again further down replaces the earlier value, and a key that is absent leaves the value
// as it was.
void read_material(const DataLine& head, const std::vector<const DataLine*>& more, const std::string& grp,
                   SolidMaterial& mat) {
  std::vector<const DataLine*> lines{&head};
  lines.insert(lines.end(), more.begin(), more.end());
  for (const DataLine* l : lines) {
    l->known_keys(grp.c_str(), alib::schema::kSolidMaterial);
    check_material_values(*l);
    double v = 0;
    if (l->reals("E", &v, 1) > 0) mat.el.E = v;
    if (l->reals("U", &v, 1) > 0) mat.el.nu = v;
    if (l->reals("A", &v, 1) > 0) mat.el.alpha = v;
    if (l->reals("W", &v, 1) > 0) mat.weight = v;
    if (l->reals("M", &v, 1) > 0) mat.density = v;
  }
}

void read_load(const DataLine& l, const std::string& grp, int number, SolidLoadRecord& r) {
  l.known_keys(grp.c_str(), alib::schema::kSolidLoad);
  for (int f = 0; f < 6; ++f) {
    const std::string key = "P" + num(f + 1);
    // Starts from zero for each face, so corners without a value carry no pressure once the face
    // is given. Faces whose key is absent keep what the record already held.
    double v[4] = {0, 0, 0, 0};
    if (l.reals(key.c_str(), v, 4) > 0)
      for (int k = 0; k < 4; ++k) r.p[f][k] = v[k];
  }
  int faces[6] = {0, 0, 0, 0, 0, 0};
  const int nf = l.ints("WATER", faces, 6);
  for (int k = 0; k < nf; ++k)
    if (faces[k] >= 1 && faces[k] <= 6) r.water[faces[k] - 1] = true;
  l.reals("G", &r.g, 1);
  l.reals("C", r.C.data(), 3);
  l.reals("N", r.N.data(), 3);
  // A liquid on flagged faces without a pressing unit weight or a depth direction would silently be
  // left out of the loads.
  if (r.g != 0 && nf > 0)
    check_liquid(l, grp + " load line " + num(number), grp + " 第 " + num(number) + " 号荷载", r.g, r.C.data(),
                 r.N.data());
}

}  // namespace

// Walks the segment with one cursor i: the control line, then the counted materials, then the
// counted loads, and from there output sets and elements in any mixture. The order is fixed
// because the line's place, not a keyword, decides whether it is a material or a load. An empty
// segment gives an empty group.
SolidGroupInput read_solid_input(const kcore::Segment& s, const kcore::Model& m, bool rotations) {
  SolidGroupInput in;
  in.rotations = rotations;
  const std::string grp = rotations ? "SOL8R" : "SOL21";
  if (s.lines.empty()) return in;
  const DataLine& h = s.lines[0];
  h.known_keys(grp.c_str(), alib::schema::kSolidHead);
  int lead[4] = {0, 0, 0, 0};
  h.leading(lead, 4);
  in.nmat = lead[0];
  in.nload = lead[3];
  if (in.nmat < 0 || in.nload < 0)
    core_stop("CORE-01", grp + ": negative material or load count on the control line",
              grp + ": 控制行的材料数或荷载数为负");
  int z = 0;
  // Only the exact value -1 switches the self-weight on.
  if (h.ints("Z", &z, 1) > 0 && z == -1) in.self_weight = true;
  int a = 1;
  if (h.ints("A", &a, 1) > 0) in.flag = a != 0 ? 1 : 0;
  // Sized by the model's number of cases, which must be known before the segment is read. Cases
  // the line does not fill stay at zero, meaning no temperature load.
  in.temperature_cases.assign(m.cases, 0);
  h.ints("T", in.temperature_cases.data(), m.cases);

  size_t i = 1;
  const size_t n = s.lines.size();
  // A line that begins with an integer starts a new item; one that doesn't continues the item
  // before it. The whole segment is split by this test.
  auto lead_int = [&](size_t k, int& v) { return s.lines[k].leading(&v, 1) >= 1; };
  // Materials: a numbered line and the unnumbered lines after it.
  for (int k = 0; k < in.nmat; ++k) {
    int no = 0;
    if (i >= n || !lead_int(i, no))
      core_stop("CORE-01", grp + " holds fewer material lines than its control line gives",
                grp + " 的材料行数少于控制行给出的数目");
    const DataLine& head = s.lines[i++];
    std::vector<const DataLine*> more;
    int dummy = 0;
    while (i < n && !lead_int(i, dummy)) more.push_back(&s.lines[i++]);
    SolidMaterial mat;
    // The number on the line is not kept: materials are counted by position, so lines numbered 5
    // and 9 become materials 1 and 2. Loads below follow the same rule.
    read_material(head, more, grp, mat);
    const std::string who = grp + " material " + num(k + 1), who_zh = grp + " 材料 " + num(k + 1);
    // The negated comparisons also refuse NaN. The open range for nu keeps (1 + nu) * (1 - 2 nu),
    // the divisor in elastic_matrix(), away from zero.
    if (!(mat.el.E > 0) || !(mat.el.nu > -1.0) || !(mat.el.nu < 0.5))
      core_stop("CORE-22", who + ": the modulus must be positive and Poisson's ratio between -1 and 0.5",
                who_zh + ": 弹性模量必须为正, 泊松比必须在 -1 与 0.5 之间");
    in.mats.push_back(mat);
  }
  for (int k = 0; k < in.nload; ++k) {
    int no = 0;
    if (i >= n || !lead_int(i, no))
      core_stop("CORE-01", grp + " holds fewer load lines than its control line gives",
                grp + " 的荷载行数少于控制行给出的数目");
    SolidLoadRecord r;
    read_load(s.lines[i++], grp, k + 1, r);
    in.loads.push_back(r);
  }
  // Output sets and elements.
  std::set<int> seen;
  for (; i < n; ++i) {
    const DataLine& l = s.lines[i];
    int no = 0;
    // An element takes its node line along when it is read, so an unnumbered line met here has no
    // owner.
    if (!lead_int(i, no)) {
      core_stop("CORE-01", grp + " line " + num(l.line_no) + " belongs to no element: " + l.text,
                grp + " 第 " + num(l.line_no) + " 行不属于任何单元: " + l.text);
    }
    // Neither a node count nor a kind marks an output set. The test must come before the element
    // keys are checked, since the two sorts of line allow different keys.
    if (!l.has("J") && !l.has("S")) {
      l.known_keys(grp.c_str(), alib::schema::kSolidSet);
      std::vector<int> pos(kMaxNodes, 0);
      const int np = l.ints("L", pos.data(), kMaxNodes);
      pos.resize(np > 0 ? np : 0);
      // Positions are 1..21 (0 fills a list); a position an element of the set lacks is passed over.
      for (int p : pos)
        if (p < 0 || p > kMaxNodes)
          core_stop("CORE-21",
                    grp + " output set " + num(no) + ", line " + num(l.line_no) + ": node position " + num(p) +
                        " is not 1 to " + num(kMaxNodes),
                    grp + " 输出集 " + num(no) + ", 第 " + num(l.line_no) + " 行: 节点位置 " + num(p) + " 不在 1 到 " +
                        num(kMaxNodes) + " 之间");
      // A set number given again replaces the earlier list. Sets are looked up when the records
      // are written, so they may follow the elements that use them.
      in.sets[no] = pos;
      continue;
    }
    l.known_keys(grp.c_str(), alib::schema::kSolid);
    SolidElementLine e;
    e.number = no;
    e.line_no = l.line_no;
    const std::string who = grp + " element " + num(no), who_zh = grp + " 单元 " + num(no);
    if (no < 1) core_stop_at(l, "CORE-21", who + ": element numbers start at 1", who_zh + ": 单元号必须从 1 开始");
    if (!seen.insert(no).second) core_stop_at(l, "CORE-11", who + " is given twice", who_zh + " 重复");
    l.ints("S", &e.kind, 1);
    // Without O= the element uses the set that bears the number of its kind, so this default has
    // to sit between the two reads.
    e.set = e.kind;
    l.ints("O", &e.set, 1);
    l.ints("J", &e.nnode, 1);
    int mm[2] = {0, 0};
    l.ints("M", mm, 2);
    e.material = mm[0];
    l.ints("ACT", &e.stage, 1);
    e.loads.assign(m.cases, 0);
    l.ints("L", e.loads.data(), m.cases);
    if (e.kind != kHexahedron && e.kind != kWedge && e.kind != kTetrahedron)
      core_stop_at(l, "CORE-21", who + ": unknown solid kind S=" + num(e.kind),
                   who_zh + ": 实体单元类型 S=" + num(e.kind) + " 无法识别");
    if (rotations && e.kind != kHexahedron)
      core_stop_at(l, "CORE-21", who + ": solids with rotations must be hexahedra",
                   who_zh + ": 带转角的三维实体元只能是六面体");
    const int nc = corner_count(e.kind), np = rotations ? 8 : position_count(e.kind);
    // Checked against the full position count of the kind even with rotations: such a line may
    // list edge nodes, which are dropped further down.
    if (e.nnode < nc || e.nnode > position_count(e.kind))
      core_stop_at(l, "CORE-21", who + ": J=" + num(e.nnode) + " nodes do not fit the element's kind",
                   who_zh + ": 节点数 J=" + num(e.nnode) + " 与单元类型不符");
    if (e.material < 1 || e.material > in.nmat)
      core_stop_at(l, "CORE-03", who + ": material " + num(e.material) + " does not exist",
                   who_zh + " 的材料 " + num(e.material) + " 不存在");
    for (int c = 0; c < m.cases; ++c)
      if (e.loads[c] < 0 || e.loads[c] > in.nload)
        core_stop_at(l, "CORE-09", "Load record " + num(e.loads[c]) + " of " + who + " does not exist",
                     who_zh + " 的荷载 " + num(e.loads[c]) + " 不存在");
    // The node line: corners after N=, the further positions after P=.
    if (i + 1 >= n || s.lines[i + 1].leading(&no, 1) >= 1 || !s.lines[i + 1].has("N"))
      core_stop_at(l, "CORE-01", who + " has no node line (N=)", who_zh + " 没有节点行 (N=)");
    // Steps over the node line, so that the loop goes on with the next numbered line. The variable
    // no served as scratch in the test above; the element's number was copied before.
    const DataLine& nl = s.lines[++i];
    nl.known_keys(grp.c_str(), alib::schema::kSolid);
    std::array<int, kMaxNodes> v{};
    nl.ints("N", v.data(), nc);
    for (int p = 0; p < nc; ++p) e.node[p] = v[p];
    if (e.nnode > nc) {
      std::array<int, kMaxNodes> w{};
      nl.ints("P", w.data(), e.nnode - nc);
      // Values after P= continue the numbering behind the corners: for a hexahedron the first one
      // fills position 9. A zero there means that the element has no node at that position.
      for (int p = nc; p < e.nnode; ++p) e.node[p] = w[p - nc];
    }
    // Edge nodes of a solid with rotations are not part of it (it has corners only).
    for (int p = np; p < kMaxNodes; ++p) e.node[p] = 0;
    if (rotations) e.nnode = 8;
    for (int p = 0; p < e.nnode; ++p) {
      const int nd = e.node[p];
      if (p < nc || nd != 0) {
        // The range tests come first because they guard the index into m.node. Corners are
        // required; the further positions are checked only if they are given.
        if (nd < 1 || nd > m.nodes || !m.node[nd].defined)
          core_stop_at(nl, "CORE-02", "Node " + num(nd) + " of " + who + " does not exist",
                       who_zh + " 的节点 " + num(nd) + " 不存在");
      }
    }
    for (int p = 0; p < e.nnode; ++p)
      for (int q = p + 1; q < e.nnode; ++q)
        if (e.node[p] > 0 && e.node[p] == e.node[q])
          core_stop_at(nl, "CORE-21", who + ": node " + num(e.node[p]) + " appears twice",
                       who_zh + ": 节点 " + num(e.node[p]) + " 出现两次");
    in.elems.push_back(e);
  }
  return in;
}

void read_sol8r_segment(const kcore::Segment& s, kcore::Model& m) {
  SolidGroupInput in = read_solid_input(s, m, true);
  // A group without elements adds nothing to the model, even if it holds materials and loads.
  if (!in.elems.empty()) m.elements.push_back(std::make_shared<SolidElements>(std::move(in)));
}

void read_sol21_segment(const kcore::Segment& s, kcore::Model& m) {
  SolidGroupInput in = read_solid_input(s, m, false);
  if (!in.elems.empty()) m.elements.push_back(std::make_shared<SolidElements>(std::move(in)));
}

std::string SolidElements::summary() const {
  return alib::Fmt()
      .A(" ")
      .A(in_.rotations ? "SOL8R" : "SOL21", 6)
      .A(" GROUP: ELEMENTS =")
      .I(8, static_cast<int64_t>(in_.elems.size()))
      .A("  MATERIALS =")
      .I(5, in_.nmat)
      .A("  LOAD LINES =")
      .I(5, in_.nload)
      .str();
}

Shape SolidElements::shape(size_t k) const {
  const SolidElementLine& e = in_.elems[k];
  std::vector<bool> present(position_count(e.kind), false);
  // Position p of the element line decides which shape functions exist, so the same kind serves
  // any permitted choice of edge nodes.
  for (int p = 0; p < e.nnode; ++p) present[p] = e.node[p] > 0;
  return Shape(e.kind, present);
}

SolidElement SolidElements::element(size_t k, bool full) const {
  const SolidElementLine& e = in_.elems[k];
  const Shape s = shape(k);
  std::vector<Vec3> X;
  // Coordinates go in the shape's own node order. Results come back in that order and are paired
  // with formed_[k].nodes, which lists the present positions upwards, so the two orders must
  // agree. model_ is set by form(), and element() can't be used before it.
  for (int p : s.nodes()) X.push_back(model_->node[e.node[p]].xyz);
  return SolidElement(s, X, in_.mats[e.material - 1].el, natural_order(s), in_.rotations, full);
}

void SolidElements::add_node_masses(const kcore::Model&, std::vector<std::array<double, 6>>& M) const {
  for (size_t k = 0; k < in_.elems.size(); ++k) {
    const double rho = in_.mats[size_t(in_.elems[k].material - 1)].density;
    if (!(rho > 0.0)) continue;
    // The light build is enough, since masses need the geometry and no stiffness. Elements without
    // a positive density were skipped before any were built.
    const std::vector<double> m = element(k, false).node_masses(rho);
    const std::vector<int>& nodes = formed_[k].nodes;
    for (size_t i = 0; i < nodes.size() && i < m.size(); ++i)
      for (size_t c = 0; c < 3; ++c) M[size_t(nodes[i])][c] += m[i];
  }
}

void SolidElements::form(const kcore::Model& m, const kcore::Assembly& a) {
  model_ = &m;
  assembly_ = &a;
  file_written_ = false;
  const size_t n = in_.elems.size();
  // Starts with fresh entries, because the node lists are filled with push_back and would double
  // if the model were formed again.
  formed_.assign(n, Formed{});
  load_sum_.assign(m.cases, {0, 0, 0});
  const std::string grp = in_.rotations ? "SOL8R" : "SOL21";
  const int nc = m.cases;
  // The element loads of each case (for their resultants), summed in element order.
  using Loads = std::vector<std::vector<double>>;
  // The third argument is 2048 divided by the number of cases but at least 64: 2048 for one case,
  // 204 for ten, 64 from 32 cases on. The inner max keeps a model without cases from dividing by
  // zero. The first function writes only to entry k and its own loads; the shared totals are
  // touched in the second.
  kcore::form_and_add<Loads>(
      n, kcore::element_threads(n), std::max<size_t>(64, 2048 / size_t(std::max(nc, 1))),
      [&](size_t k, Loads& loads) {
        const SolidElementLine& e = in_.elems[k];
        Formed& f = formed_[k];
        for (int p = 0; p < e.nnode; ++p)
          if (e.node[p] > 0) f.nodes.push_back(e.node[p]);
        f.map = kcore::element_map(m, a.dofs, f.nodes);
        // Marks elements with a node that is restrained in one of the three lowest bits or has a
        // prescribed displacement. node_forces() passes over the others, which saves forming them
        // again.
        for (int nd : f.nodes)
          if ((m.node[nd].restraint & 7) || a.has_prescribed[nd]) f.supported = true;
        // The geometry is checked here, so that a bad element stops the run before any assembly; the
        // resultants of the element loads serve the equilibrium check.
        const SolidElement el = element(k, false);
        if (el.geometry() == Geometry::Degenerate)
          core_stop("CORE-04", grp + " element " + num(e.number) + " (Line " + num(e.line_no) + ") has no volume",
                    grp + " 单元 " + num(e.number) + " (第 " + num(e.line_no) + " 行) 的体积为零");
        if (el.geometry() == Geometry::Inverted)
          core_stop("CORE-21",
                    grp + " element " + num(e.number) + " (Line " + num(e.line_no) +
                        ") is tangled: its volume changes sign inside it (check the node order)",
                    grp + " 单元 " + num(e.number) + " (第 " + num(e.line_no) +
                        " 行) 形状畸变: 单元内体积符号改变 (检查节点顺序)");
        loads.resize(nc);
        std::vector<double> s0;
        // Fills the case's node forces; the held stresses in s0 are not wanted here and are
        // overwritten from case to case.
        for (int c = 0; c < nc; ++c) element_load(el, k, c, loads[c], s0);
      },
      [&](size_t k, const Loads& loads) {
        const size_t nodes = formed_[k].nodes.size();
        // Totals the three translations only, stepping over the rotations when the stride is 6;
        // moments have no part in load_sum_.
        for (int c = 0; c < nc; ++c)
          for (size_t q = 0; q < nodes; ++q)
            for (int d = 0; d < 3; ++d) load_sum_[c][d] += loads[c][q * stride() + d];
      });
}

void SolidElements::element_load(const SolidElement& el, size_t k, int c, std::vector<double>& f,
                                 std::vector<double>& s0) const {
  const SolidElementLine& e = in_.elems[k];
  ElementLoad ld;
  // Record 0, or a case beyond the element's list, means no load record. Self-weight and
  // temperature are still looked at below.
  const int r = c < static_cast<int>(e.loads.size()) ? e.loads[c] : 0;
  const int nf = face_count(e.kind);
  if (r > 0) {
    const SolidLoadRecord& rec = in_.loads[r - 1];
    ld.pressure.assign(nf, {0, 0, 0, 0});
    ld.hydrostatic.assign(nf, false);
    for (int q = 0; q < nf; ++q) {
      // A triangular face holds its three corner values (the fourth repeats the third).
      ld.pressure[q] = rec.p[q];
      // load() looks at four corner values on each face, both to decide whether it is pressed and
      // to sum the pressure, so a value left in the fourth place of a triangle would count.
      if (face_corners(e.kind, q).size() == 3) ld.pressure[q][3] = 0;
      ld.hydrostatic[q] = rec.water[q];
    }
    ld.g = rec.g;
    ld.C = rec.C;
    ld.Nin = rec.N;
  }
  // The self-weight acts in the first case alone, along negative Z.
  if (in_.self_weight && c == 0) ld.body = {0, 0, -in_.mats[e.material - 1].weight};
  if (c < static_cast<int>(in_.temperature_cases.size()) && in_.temperature_cases[c] != 0) {
    bool any = false;
    for (int p = 0; p < e.nnode; ++p)
      if (e.node[p] > 0) {
        // Absent positions are skipped, which gives one value per local node as load() expects.
        ld.dT.push_back(model_->node[e.node[p]].temperature);
        any = any || ld.dT.back() != 0;
      }
    // Dropping a list of zeros lets any() return false and spares the integration.
    if (!any) ld.dT.clear();
  }
  if (!ld.any()) {
    // Callers index these vectors without asking whether there was a load, so they get zeros of
    // full length.
    f.assign(el.matrices().ndof, 0.0);
    s0.assign(el.matrices().nrows, 0.0);
    return;
  }
  el.load(ld, f, s0);
}

// Spreads 3 or 6 values per node to 6 per node, the layout that the equation maps use. With stride
// 3, v[3] to v[5] of the second node land in w[6] to w[8], and its rotations stay zero.
void SolidElements::expand(const std::vector<double>& v, size_t n, std::vector<double>& w) const {
  const int st = stride();
  w.assign(6 * n, 0.0);
  for (size_t q = 0; q < n; ++q)
    for (int d = 0; d < st; ++d) w[6 * q + d] = v[q * st + d];
}

void SolidElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  stiffness_of(k, element(k), eq, Ke);
}

// Forms the element once for both the stiffness and its stress records.
void SolidElements::stiffness_and_records(size_t k, std::vector<int>& eq, std::vector<double>& Ke,
                                          alib::FieldBatch& records) const {
  const SolidElement el = element(k);
  stiffness_of(k, el, eq, Ke);
  element_records(k, el, records);
}

void SolidElements::stiffness_of(size_t k, const SolidElement& el, std::vector<int>& eq,
                                 std::vector<double>& Ke) const {
  const Formed& f = formed_[k];
  const SolidMatrices& M = el.matrices();
  const int st = stride(), nd = M.ndof;
  eq = f.map.eq;
  const size_t m = eq.size();
  if (f.map.direct) {
    // Each equation is one element freedom: pick the rows and columns.
    std::vector<int> dof(m, -1);
    for (int j = 0; j < nd; ++j) {
      // Turns element freedom j into the index with six per node: with stride 3, j = 7 is node 2,
      // direction 1, hence entry 13. Zero or less means no equation, and the freedom is left out.
      const int e = f.map.direct_eq[6 * (j / st) + j % st];
      if (e <= 0) continue;
      // The binary search requires eq in ascending order.
      dof[std::lower_bound(eq.begin(), eq.end(), e) - eq.begin()] = j;
    }
    Ke.assign(m * m, 0.0);
    for (size_t r = 0; r < m; ++r) {
      if (dof[r] < 0) continue;  // a rotation of a conforming solid's node: no stiffness here
      const double* row = &M.K[static_cast<size_t>(dof[r]) * nd];
      for (size_t s = 0; s < m; ++s)
        if (dof[s] >= 0) Ke[r * m + s] = row[dof[s]];
    }
    return;
  }
  const size_t n = f.nodes.size();
  // Some equations combine several node freedoms here, so the matrix is first spread to six
  // freedoms per node and then reduced through the map. Rows for rotations stay zero in a
  // conforming solid.
  std::vector<double> K6(36 * n * n, 0.0);
  for (int i = 0; i < nd; ++i)
    for (int j = 0; j < nd; ++j) K6[(6 * (i / st) + i % st) * 6 * n + 6 * (j / st) + j % st] = M.K[i * nd + j];
  Ke = kcore::reduce_to_equations(f.map, K6.data(), static_cast<int>(6 * n));
}

namespace {

// u (element freedoms) of the prescribed displacements of load case c.
bool prescribed_u(const kcore::Assembly& a, const std::vector<int>& nodes, int st, int c, std::vector<double>& u) {
  // Sized and cleared even when nothing is prescribed: node_forces() ignores the result and goes
  // on adding to u.
  u.assign(nodes.size() * st, 0.0);
  bool any = false;
  for (size_t q = 0; q < nodes.size(); ++q)
    if (a.has_prescribed[nodes[q]])
      for (int d = 0; d < st; ++d) {
        u[q * st + d] = a.prescribed[c][nodes[q]][d];
        any = any || u[q * st + d] != 0;
      }
  return any;
}

}  // namespace

void SolidElements::add_loads(const kcore::Model& m, const kcore::Assembly& a,
                              std::vector<std::vector<double>>& rhs) const {
  // Equivalent node loads of one element for each case (node freedoms, 6 per node); none when the
  // element has no loads and no prescribed displacements.
  struct Terms {
    bool loaded = false;
    std::vector<std::vector<double>> w;
  };
  const size_t n = formed_.size();
  const int nc = m.cases;
  // Works in two steps as form() does: the first function computes one element's terms and leaves
  // rhs alone, the second adds them to the equations.
  kcore::form_and_add<Terms>(
      n, kcore::element_threads(n), std::max<size_t>(64, 2048 / size_t(std::max(nc, 1))),
      [&](size_t k, Terms& t) {
        const Formed& fm = formed_[k];
        const SolidElementLine& e = in_.elems[k];
        // Only elements with loads or prescribed displacements are formed again.
        bool loaded = in_.self_weight;
        for (int c = 0; c < nc && !loaded; ++c) loaded = e.loads[c] > 0 || in_.temperature_cases[c] != 0;
        for (int nd : fm.nodes) loaded = loaded || a.has_prescribed[nd];
        t.loaded = loaded;
        // Leaves w unsized; the adding function tests the loaded flag before it looks at it.
        if (!loaded) return;
        // The stiffness is needed only to move prescribed displacements to the right-hand side and for
        // the incompatible modes' share of a temperature load.
        bool full = in_.rotations && std::any_of(in_.temperature_cases.begin(), in_.temperature_cases.end(),
                                                 [](int v) { return v != 0; });
        // A prescribed displacement needs K, which a light build leaves empty. Testing full before
        // the product below is therefore necessary, and loses nothing because such a node always
        // sets it.
        for (int nd : fm.nodes) full = full || a.has_prescribed[nd];
        const SolidElement el = element(k, full);
        const SolidMatrices& M = el.matrices();
        std::vector<double> f, s0, u;
        t.w.resize(nc);
        for (int c = 0; c < nc; ++c) {
          element_load(el, k, c, f, s0);
          if (full && prescribed_u(a, fm.nodes, stride(), c, u))
            for (int i = 0; i < M.ndof; ++i)
              for (int j = 0; j < M.ndof; ++j) f[i] -= M.K[i * M.ndof + j] * u[j];
          expand(f, fm.nodes.size(), t.w[c]);
        }
      },
      [&](size_t k, const Terms& t) {
        if (!t.loaded) return;
        for (int c = 0; c < nc; ++c)
          kcore::add_to_equations(formed_[k].map, t.w[c].data(), static_cast<int>(t.w[c].size()), 1.0, rhs[c]);
      });
}

// Adds K u - f of the elements at supports to the node forces F. The load totals of the case go in
// first and cover the whole group, including the elements skipped below. Nothing is cleared here,
// so F and load gather the contributions of several groups.
void SolidElements::node_forces(const kcore::Model&, const kcore::Assembly& a, const std::vector<double>& x, int c,
                                std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  for (int d = 0; d < 3; ++d) load[d] += load_sum_[c][d];
  std::vector<double> f, s0, u;
  const int st = stride();
  for (size_t k = 0; k < formed_.size(); ++k) {
    const Formed& fm = formed_[k];
    if (!fm.supported) continue;  // only the forces on supports are asked for
    const SolidElement el = element(k);
    const SolidMatrices& M = el.matrices();
    prescribed_u(a, fm.nodes, st, c, u);
    for (int j = 0; j < M.ndof; ++j) {
      const size_t dof = 6 * (j / st) + j % st;
      // Equation numbers start at 1, hence x[eq - 1]. The sum goes on top of the prescribed values
      // already in u, which completes the element's displacements.
      for (size_t q = 0; q < fm.map.eq.size(); ++q) u[j] += fm.map.c(dof, q) * x[fm.map.eq[q] - 1];
    }
    element_load(el, k, c, f, s0);
    for (int i = 0; i < M.ndof; ++i) {
      double s = -f[i];
      for (int j = 0; j < M.ndof; ++j) s += M.K[i * M.ndof + j] * u[j];
      F[fm.nodes[i / st]][i % st] += s;
    }
  }
}

// NAME.PL: the conforming solids as 21 slots in the post-processor's layout (a wedge's edge nodes from
// slot 9, slots 7 and 8 empty; a tetrahedron's from slot 9, slots 5 to 8 empty), the solids with
// rotations as their eight corners.
bool SolidElements::write_element_list(int unit) const {
  static_assert(kMaxNodes <= alib::kMaxListNodes);
  alib::ElementListRecord r{0, type(), {}};
  bool ok = alib::write_fields(unit, r);
  for (const SolidElementLine& e : in_.elems) {
    r.nodes = {};
    const int nc = corner_count(e.kind);
    // Moves edge nodes of wedges and tetrahedra up to slot 9 and beyond: with 6 corners, p = 6
    // goes to index 8, and with 4 corners p = 4 does too. Hexahedra keep their positions.
    for (int p = 0; p < e.nnode; ++p) r.nodes[size_t(p < nc || e.kind == kHexahedron ? p : p - nc + 8)] = e.node[p];
    // Trailing empty slots are cut from the count but the corners are not, so a wedge without edge
    // nodes is written with a count of 6.
    int count = in_.rotations ? 8 : kMaxNodes;
    while (count > nc && r.nodes[size_t(count - 1)] == 0) --count;
    r.count = count, r.number = e.number;
    // After the first failed write the remaining records are skipped and false is returned.
    ok = ok && alib::write_fields(unit, r);
  }
  return ok;
}

namespace {
constexpr int kUnit = kcore::kElementUnit;
}  // namespace

// NAME.T17 / NAME.T11 (layout: alib::SolidFileHeader, SolidHead, SolidValues): record A of kind 1 with
// 21 node numbers by position, record B with every output point printed and none a corner point. The
// columns are the element freedoms (3 or 6 per node, 0 where restrained) or, for an element on a rigid
// floor's slave nodes, the element's equations. NAME.K17 / NAME.K11: the read-ahead file.
//
// The stress matrices are formed with the stiffness: the stiffness pass opens the file, gathers every
// element's records where it forms its matrices (stiffness_and_records) and writes them in element
// order, so that no element is formed a second time for its file.
void SolidElements::write_element_file(const kcore::Model&, const kcore::Assembly&) const {
  // Nothing is left to do if the stiffness pass has already closed the file. form() clears the
  // flag, so a newly formed model gets a new file.
  if (file_written_) return;
  open_element_file();
  alib::FieldBatch records;
  for (size_t k = 0; k < formed_.size(); ++k) {
    element_records(k, element(k), records);
    if (!records.write(kUnit)) kcore::write_error();
  }
  close_element_file();
}

void SolidElements::open_element_file() const {
  alib::open_job_file(kUnit, "T" + num(type()), 1);
  alib::SolidFileHeader header{in_.flag};
  kcore::put_fields(header);
}

void SolidElements::close_element_file() const {
  alib::close_unit(kUnit);
  // The column lists come from columns(), as do those in the element records, so the two files
  // describe the same columns in the same order.
  std::vector<std::vector<int>> cols(formed_.size());
  for (size_t k = 0; k < formed_.size(); ++k) cols[k] = columns(k);
  kcore::write_read_ahead_file("K" + num(type()), cols);
  file_written_ = true;
}

std::vector<int> SolidElements::columns(size_t k) const {
  const Formed& fm = formed_[k];
  // Without a direct map the columns are the element's equations. Otherwise there is one per
  // element freedom, which may be zero.
  if (!fm.map.direct) return fm.map.eq;
  const int st = stride(), nd = st * static_cast<int>(fm.nodes.size());
  std::vector<int> eqs(nd);
  for (int j = 0; j < nd; ++j) eqs[j] = fm.map.direct_eq[6 * (j / st) + j % st];
  return eqs;
}

// Gathers one element's head and stress values into the batch. el must be a full build, because
// the stress matrix S is empty in a light one.
void SolidElements::element_records(size_t k, const SolidElement& el, alib::FieldBatch& out) const {
  const std::string grp = in_.rotations ? "SOL8R" : "SOL21";
  const int st = stride(), nc = model_->cases;
  const kcore::Assembly& a = *assembly_;
  const Formed& fm = formed_[k];
  const SolidElementLine& e = in_.elems[k];
  const SolidMatrices& M = el.matrices();
  const int nd = M.ndof;
  // Output points: the present positions of the element's set, in set order.
  std::array<int, kMaxNodes> local;
  // Maps a position to its index among the present nodes, with -1 for none. With positions 1 to 8
  // and 10 present, position 10 has index 8, and that index finds its rows in S.
  local.fill(-1);
  {
    int q = 0;
    for (int p = 0; p < e.nnode; ++p)
      if (e.node[p] > 0) local[p] = q++;
  }
  std::vector<int> pts;  // 0-based positions
  const auto it = in_.sets.find(e.set);
  if (it != in_.sets.end()) {
    // Keeps the order of the set and drops zeros, absent positions and repeats. If the set number
    // is unknown, all present positions are taken in ascending order.
    for (int p : it->second)
      if (p >= 1 && p <= kMaxNodes && local[p - 1] >= 0 && std::find(pts.begin(), pts.end(), p - 1) == pts.end())
        pts.push_back(p - 1);
  } else {
    for (int p = 0; p < kMaxNodes; ++p)
      if (local[p] >= 0) pts.push_back(p);
  }
  const int np = static_cast<int>(pts.size()), nr = 6 * np;
  const std::vector<int> eqs = columns(k);
  // A 21-node solid with three freedoms per node just reaches 63. Through a map that isn't direct,
  // an element can depend on more equations than it has freedoms of its own.
  if (eqs.size() > 63)
    core_stop("CORE-21", grp + " element " + num(e.number) + " has more than 63 freedoms through rigid-floor masters",
              grp + " 单元 " + num(e.number) + " 经刚性楼板主节点后自由度多于 63 个");
  alib::SolidValues vb;
  std::vector<double>& S = vb.S;  // nr x ncol, column by column
  S.assign(eqs.size() * nr, 0.0);
  if (fm.map.direct) {
    for (int j = 0; j < nd; ++j)
      for (int q = 0; q < np; ++q)
        for (int r = 0; r < 6; ++r)
          S[static_cast<size_t>(j) * nr + 6 * q + r] = M.S[static_cast<size_t>(j) * M.nrows + 6 * local[pts[q]] + r];
  } else {
    for (size_t c2 = 0; c2 < eqs.size(); ++c2)
      for (int j = 0; j < nd; ++j) {
        // The stress column of an equation is the sum of the freedom columns, each times the share
        // that freedom takes of the equation.
        const double cf = fm.map.c(6 * (j / st) + j % st, c2);
        if (cf == 0) continue;
        for (int q = 0; q < np; ++q)
          for (int r = 0; r < 6; ++r)
            S[c2 * nr + 6 * q + r] += cf * M.S[static_cast<size_t>(j) * M.nrows + 6 * local[pts[q]] + r];
      }
  }
  alib::SolidHead ha;
  ha.count = static_cast<int32_t>(eqs.size());
  ha.number = e.number;
  ha.kind = 1;
  ha.eq.assign(eqs.begin(), eqs.end());
  ha.nodes.assign(kMaxNodes, 0);
  for (int p = 0; p < e.nnode; ++p) ha.nodes[p] = e.node[p];
  vb.np = vb.nprt = np;
  vb.nc = 0;
  vb.nr = nr;
  for (int p : pts) vb.code.push_back(p + 1);
  std::vector<double> f, s0, u, held;
  for (int c = 0; c < nc; ++c) {
    element_load(el, k, c, f, s0);
    held.assign(M.nrows, 0.0);
    // Stresses with the free equations at zero: those of the element loads, plus those of the
    // prescribed displacements added below. The part that follows the solution comes from the
    // columns of S.
    for (int r = 0; r < M.nrows; ++r) held[r] = s0[r];
    if (prescribed_u(a, fm.nodes, st, c, u))
      for (int j = 0; j < nd; ++j)
        if (u[j] != 0)
          for (int r = 0; r < M.nrows; ++r) held[r] += M.S[static_cast<size_t>(j) * M.nrows + r] * u[j];
    for (int q = 0; q < np; ++q)
      for (int r = 0; r < 6; ++r) vb.SL.push_back(held[6 * local[pts[q]] + r]);
  }
  // The head goes in before the values that belong to it, and a failure of either one ends in
  // write_error().
  if (!out.add(ha, kMaxNodes) || !out.add(vb, ha, nc)) kcore::write_error();
}

}  // namespace ksolid
