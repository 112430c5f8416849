// core/elements/shell/shell_group: reading, forming, assembling and writing the SHELL group
// (element file NAME.T14, read-ahead file NAME.K14).
#include "shell/shell_group.h"

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "kavelcore/coreerror.h"
#include "kavelcore/element_threads.h"
#include "kavelcore/jobwrite.h"
#include "kavellib/records.h"

namespace kcore {
namespace {

constexpr int kUnit = kElementUnit;

std::string num(int n) { return std::to_string(n); }

// Element freedoms of the element file: corner i (X, Y, RZ) at 3i..3i+2, then (RX, RY, Z) at 12+3i..
constexpr int kFileDof[24] = {0, 1, 5, 0, 1, 5, 0, 1, 5, 0, 1, 5, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, 2};

}  // namespace

std::string ShellElements::summary() const {
  return alib::Fmt()
      .A(" SHELL  GROUP: ELEMENTS =")
      .I(8, static_cast<int64_t>(elems.size()))
      .A("  MATERIALS =")
      .I(5, static_cast<int64_t>(mats.size()))
      .A("  LOAD LINES =")
      .I(5, static_cast<int64_t>(loads.size()))
      .str();
}

void ShellElements::form(const Model& m, const Assembly& a) {
  model_ = &m;
  assembly_ = &a;
  file_written_ = false;
  data.assign(elems.size(), ShellElementData{});
  maps.assign(elems.size(), EqMap{});
  temps_.assign(elems.size(), {0, 0, 0, 0});
  form_elements(elems.size(), element_threads(elems.size()), [&](size_t k) {
    const ShellInput& in = elems[k];
    ShellElementData& e = data[k];
    const bool tri = in.nodes[2] == in.nodes[3];
    std::array<std::array<double, 3>, 4> P;
    for (int i = 0; i < 4; ++i) {
      P[i] = m.node[in.nodes[i]].xyz;
      temps_[k][i] = m.node[in.nodes[i]].temperature;
    }
    // The element named with its line in the data file.
    auto who = [&] { return "SHELL element " + num(in.number) + " (Line " + num(in.line_no) + ")"; };
    auto who_zh = [&] { return "SHELL 单元 " + num(in.number) + " (第 " + num(in.line_no) + " 行)"; };
    if (!shell_local_geometry(P, tri, e))
      core_stop("CORE-16", who() + " has coincident or collinear corners", who_zh() + " 的角点重合或共线");
    const ShellMaterial& mt = mats[in.mat - 1];
    e.E = mt.E;
    e.nu = mt.nu;
    e.tm = in.h1;
    e.t = in.h2 > 0 ? in.h2 : in.h1;
    e.plate_factor = in.factor;
    // The hybrid plate is a quadrilateral: collapsed to a triangle it locks (about half the deflection
    // of a thin plate), so triangles keep the side-parameter triangle whatever the group asks.
    e.flag = tri ? 0 : formulation;
    e.kind = in.ecode == 2 || in.h1 <= 0 ? 2 : in.ecode == 1 || in.h2 <= 0 ? 1 : 0;
    switch (shell_stiffness(e, nullptr, nullptr, nullptr)) {
      case kavel::shellkin::Fault::None: break;
      case kavel::shellkin::Fault::Area:
        core_stop("CORE-16", who() + ": area of the triangle <= 0", who_zh() + ": 三角形面积 <= 0");
      case kavel::shellkin::Fault::Jacobian:
        core_stop("CORE-16", who() + ": determinant of the element Jacobian <= 0 (corner order or shape)",
                  who_zh() + ": 单元的Jacobian矩阵行列式 <= 0 (角点次序或形状有误)");
      default:
        core_stop("CORE-16", who() + ": singular element matrices (material or geometry)",
                  who_zh() + ": 单元矩阵奇异 (材料或几何有误)");
    }
    maps[k] = element_map(m, a.dofs, {in.nodes[0], in.nodes[1], in.nodes[2], in.nodes[3]});
  });
}

void ShellElements::global_stiffness(size_t k, double K[576]) const { shell_stiffness(data[k], K, nullptr, nullptr); }

void ShellElements::stiffness(size_t k, std::vector<int>& eq, std::vector<double>& Ke) const {
  double K[576];
  global_stiffness(k, K);
  eq = maps[k].eq;
  Ke = reduce_to_equations(maps[k], K, 24);
}

void ShellElements::element_loads(const Model& m, size_t k, int c, double f[24]) const {
  std::memset(f, 0, 24 * sizeof(double));
  const ShellInput& in = elems[k];
  const ShellElementData& e = data[k];
  double g[24];
  auto add = [&]() {
    for (int i = 0; i < 24; ++i) f[i] += g[i];
  };
  const int r = c < static_cast<int>(in.loads.size()) ? in.loads[c] : 0;
  if (r > 0) {
    const ShellLoad& L = loads[r - 1];
    if (L.P[0] != 0 || L.P[1] != 0 || L.P[2] != 0 || L.P[3] != 0) {
      shell_surface_forces(e, L.P, e.R[2], g);
      add();
    }
    const double dn = std::sqrt(L.dir[0] * L.dir[0] + L.dir[1] * L.dir[1] + L.dir[2] * L.dir[2]);
    if (dn > 0 && (L.PD[0] != 0 || L.PD[1] != 0 || L.PD[2] != 0 || L.PD[3] != 0)) {
      const double d[3] = {L.dir[0] / dn, L.dir[1] / dn, L.dir[2] / dn};
      shell_surface_forces(e, L.PD, d, g);
      add();
    }
    if (L.edges) {
      shell_edge_forces(e, L.S, L.T, L.Q, L.B, g);
      add();
    }
    if (L.G != 0) {
      // corner depths below the surface point C along the unit direction towards N (checked on reading)
      const double v[3] = {L.N[0] - L.C[0], L.N[1] - L.C[1], L.N[2] - L.C[2]};
      const double vn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      double d[4];
      for (int i = 0; i < 4; ++i) {
        const auto& X = m.node[in.nodes[i]].xyz;
        d[i] = ((X[0] - L.C[0]) * v[0] + (X[1] - L.C[1]) * v[1] + (X[2] - L.C[2]) * v[2]) / vn;
      }
      shell_liquid_forces(e, d, L.G, g);
      add();
    }
  }
  const ShellMaterial& mt = mats[in.mat - 1];
  if (c == 0 && self_weight && mt.weight != 0) {
    const double w = mt.weight * e.t, q[4] = {w, w, w, w}, d[3] = {0, 0, -1};
    shell_surface_forces(e, q, d, g);
    add();
  }
  if (e.kind != 2 && c < static_cast<int>(temperature_cases.size()) && temperature_cases[c] != 0 && mt.alpha != 0) {
    double s0[12], Tm[48];
    initial_stresses(k, s0);
    shell_stiffness(e, nullptr, Tm, nullptr);
    shell_initial_stress_forces(e, Tm, s0, g);
    add();
  }
}

// Each element's mass rho t A, with the thickness its weight takes, spread to the corners as a uniform
// surface load is (int N_i dA: a quarter each on a parallelogram, a third on a triangle); translational.
void ShellElements::add_node_masses(const Model&, std::vector<std::array<double, 6>>& M) const {
  for (size_t k = 0; k < elems.size(); ++k) {
    const ShellInput& in = elems[k];
    const double rho = mats[static_cast<size_t>(in.mat - 1)].density;
    if (!(rho > 0.0)) continue;
    const double mt = rho * data[k].t, q[4] = {mt, mt, mt, mt}, up[3] = {0, 0, 1};
    double f[24];
    shell_surface_forces(data[k], q, up, f);
    for (size_t i = 0; i < 4; ++i)
      for (size_t c = 0; c < 3; ++c) M[static_cast<size_t>(in.nodes[i])][c] += f[6 * i + 2];
  }
}

void ShellElements::initial_stresses(size_t k, double s0[12]) const {
  const ShellElementData& e = data[k];
  const ShellMaterial& mt = mats[elems[k].mat - 1];
  // free thermal strain alpha T in both directions: sigma11 = sigma22 = (Dm11 + Dm12) alpha T
  const double c = e.E / (1 - e.nu);
  for (int g = 0; g < 4; ++g) {
    kavel::shellkin::Shape s;
    kavel::shellkin::bilinear(e.x, e.y, kavel::shellkin::kGxi[g], kavel::shellkin::kGeta[g], s);
    double T = 0;
    for (int i = 0; i < 4; ++i) T += s.N[i] * temps_[k][i];
    s0[3 * g] = s0[3 * g + 1] = c * mt.alpha * T;
    s0[3 * g + 2] = 0;
  }
}

namespace {

// Load terms of one shell element: for each load case its equivalent corner loads and, with prescribed
// corner displacements, their forces K·u (subtracted).
struct ShellLoadTerms {
  std::vector<std::array<double, 24>> f, fp;
  bool prescribed = false;
};

}  // namespace

void ShellElements::add_loads(const Model& m, const Assembly& a, std::vector<std::vector<double>>& rhs) const {
  const size_t n = elems.size();
  const int nc = m.cases;
  // Batches of about 2048 element-cases of terms (each 384 bytes) between the sums.
  const size_t batch = std::max<size_t>(64, 2048 / size_t(std::max(nc, 1)));
  form_and_add<ShellLoadTerms>(
      n, element_threads(n), batch,
      [&](size_t k, ShellLoadTerms& t) {
        const auto& nd = elems[k].nodes;
        t.prescribed =
            a.has_prescribed[nd[0]] || a.has_prescribed[nd[1]] || a.has_prescribed[nd[2]] || a.has_prescribed[nd[3]];
        double K[576];
        if (t.prescribed) global_stiffness(k, K);
        t.f.resize(nc);
        t.fp.resize(t.prescribed ? nc : 0);
        for (int c = 0; c < nc; ++c) {
          element_loads(m, k, c, t.f[c].data());
          if (!t.prescribed) continue;
          double up[24];
          for (int i = 0; i < 4; ++i)
            for (int d = 0; d < 6; ++d) up[6 * i + d] = (i == 3 && nd[3] == nd[2]) ? 0.0 : a.prescribed[c][nd[i]][d];
          double* fp = t.fp[c].data();
          for (int i = 0; i < 24; ++i) {
            fp[i] = 0.0;
            for (int j = 0; j < 24; ++j) fp[i] += K[i * 24 + j] * up[j];
          }
        }
      },
      [&](size_t k, const ShellLoadTerms& t) {
        for (int c = 0; c < nc; ++c) {
          add_to_equations(maps[k], t.f[c].data(), 24, 1.0, rhs[c]);
          if (t.prescribed) add_to_equations(maps[k], t.fp[c].data(), 24, -1.0, rhs[c]);
        }
      });
}

void ShellElements::node_forces(const Model& m, const Assembly& a, const std::vector<double>& x, int c,
                                std::vector<std::array<double, 6>>& F, std::array<double, 3>& load) const {
  double K[576], f[24];
  for (size_t k = 0; k < elems.size(); ++k) {
    const EqMap& em = maps[k];
    const auto& nd = elems[k].nodes;
    const bool tri = nd[2] == nd[3];
    double u[24] = {};
    for (int i = 0; i < 24; ++i) {
      if (tri && i >= 18) break;
      for (size_t q = 0; q < em.eq.size(); ++q) u[i] += em.c(i, q) * x[em.eq[q] - 1];
      if (a.has_prescribed[nd[i / 6]]) u[i] += a.prescribed[c][nd[i / 6]][i % 6];
    }
    if (tri)
      for (int i = 18; i < 24; ++i) u[i] = u[i - 6];
    global_stiffness(k, K);
    element_loads(m, k, c, f);
    for (int i = 0; i < 24; ++i) {
      double s = -f[i];
      for (int j = 0; j < 24; ++j) s += K[i * 24 + j] * u[j];
      F[nd[i / 6]][i % 6] += s;
    }
    // applied loads only: the thermal forces are self-equilibrated
    for (int i = 0; i < 4; ++i)
      for (int d = 0; d < 3; ++d) load[d] += f[6 * i + d];
  }
}

bool ShellElements::write_element_list(int unit) const {
  alib::ElementListRecord r{0, 14, {}};
  bool ok = alib::write_fields(unit, r);
  // nodes in the data file's order: corners 1, 2, 4, 3 (a triangle: 1, 2, 3)
  for (const ShellInput& e : elems) {
    const auto& n = e.nodes;
    if (n[2] == n[3])
      r = {3, e.number, {n[0], n[1], n[2]}};
    else
      r = {4, e.number, {n[0], n[1], n[3], n[2]}};
    ok = ok && alib::write_fields(unit, r);
  }
  return ok;
}

// NAME.T14 (layout: alib::ShellHead, alib::ShellValues), per element the 24 equations in the order above
// (0 restrained; a rigid-floor slave corner's X, Y and RZ give its master's equations, as the stress
// program corrects the columns of such corners), matrices flag 0. NAME.K14: the read-ahead file.
// NAME.T14 and its read-ahead file NAME.K14. The membrane and plate recovery matrices come out of the
// element's stiffness: the stiffness pass writes the file (stiffness_and_records), so that no element
// is formed a second time for it.
void ShellElements::write_element_file(const Model&, const Assembly&) const {
  if (file_written_) return;
  open_element_file();
  alib::FieldBatch records;
  for (size_t k = 0; k < elems.size(); ++k) {
    alib::ShellValues v;
    shell_stiffness(data[k], nullptr, v.Tm, v.Tp);
    element_records(k, v, records);
    if (!records.write(kUnit)) write_error();
  }
  close_element_file();
}

void ShellElements::open_element_file() const { alib::open_job_file(kUnit, "T14", 1); }

void ShellElements::close_element_file() const {
  alib::close_unit(kUnit);
  std::vector<std::vector<int>> eqs(elems.size());
  for (size_t k = 0; k < elems.size(); ++k) eqs[k] = file_equations(k);
  write_read_ahead_file("K14", eqs);
  file_written_ = true;
}

void ShellElements::stiffness_and_records(size_t k, std::vector<int>& eq, std::vector<double>& Ke,
                                          alib::FieldBatch& records) const {
  double K[576];
  alib::ShellValues v;
  shell_stiffness(data[k], K, v.Tm, v.Tp);
  eq = maps[k].eq;
  Ke = reduce_to_equations(maps[k], K, 24);
  element_records(k, v, records);
}

// The 24 equations of element k's file: the corners' freedoms in the file's order, a rigid floor's
// slave through its master.
std::vector<int> ShellElements::file_equations(size_t k) const {
  const Model& m = *model_;
  const Assembly& a = *assembly_;
  std::vector<int> eq(24);
  for (int p = 0; p < 24; ++p) {
    const int n = elems[k].nodes[(p % 12) / 3], d = kFileDof[p];
    const int mn = m.node[n].master;
    eq[p] = mn > 0 && (d == 0 || d == 1 || d == 5) ? a.dofs.id[mn][d] : a.dofs.id[n][d];
  }
  return eq;
}

// Element k's records of NAME.T14, v holding its recovery matrices Tm and Tp.
void ShellElements::element_records(size_t k, alib::ShellValues& v, alib::FieldBatch& out) const {
  const int nc = model_->cases;
  const ShellInput& in = elems[k];
  const ShellElementData& e = data[k];
  const std::vector<int> eq = file_equations(k);
  alib::ShellHead h;
  h.kind = e.kind;
  h.flag = e.flag;
  h.count = 24;
  std::copy(in.nodes.begin(), in.nodes.end(), h.nodes.begin());
  h.number = in.number;
  h.eq.assign(eq.begin(), eq.end());
  shell_material_blocks(e, v.Dm, v.Db, v.Ds);
  const ShellMaterial& mt = mats[in.mat - 1];
  const bool thermal = e.kind != 2 && mt.alpha != 0;
  std::fill(std::begin(v.s0), std::end(v.s0), 0.0);
  if (thermal) initial_stresses(k, v.s0);
  for (int i = 0; i < 4; ++i) {
    v.geo[3 * i] = e.x[i];
    v.geo[3 * i + 1] = e.y[i];
    v.geo[3 * i + 2] = e.z[i];
  }
  v.tm = e.tm;
  v.t = e.t;
  for (int l = 0; l < 3; ++l) {
    for (int c = 0; c < 3; ++c) v.R[4 * l + c] = e.R[l][c];
    v.R[4 * l + 3] = 0;
  }
  v.factors.assign(nc, 0.0);
  for (int c = 0; c < nc; ++c)
    v.factors[c] = thermal && c < static_cast<int>(temperature_cases.size()) && temperature_cases[c] != 0 ? 1.0 : 0.0;
  if (!out.add(h) || !out.add(v, nc)) write_error();
}

// ---------------------------------------------------------------------------------------------
// The SHELL segment: header "M= L= [Z=-1] [S= O= I=] [F=] [T=...]", M material lines
// "i [U=nu] [I=grade] [E=] [A=alpha] [W=] [M=]", L shell-load lines "i 1 2 3 4 P= PD= D= S= T= Q= B= C= N= G="
// (P and PD in corner order 1, 2, 4, 3; S, T, Q, B two values per edge in edge order), then element
// lines "n M= Q=c1 c2 c4 c3 E= H=h1 h2 O= L=... ACT=", a triangle "Q=c1 c2 c3".

void read_shell_segment(const Segment& s, Model& m) {
  auto g = std::make_shared<ShellElements>();
  if (s.lines.empty()) return;
  const DataLine& h = s.lines[0];
  h.known_keys("SHELL", alib::schema::kShellHead);
  int nmat = 0, nload = 0, z = 0, f = 0;
  h.ints("M", &nmat, 1);
  h.ints("L", &nload, 1);
  h.ints("Z", &z, 1);
  h.ints("F", &f, 1);
  g->self_weight = z == -1;
  g->formulation = f != 0 ? 1 : 0;
  std::vector<double> tv(m.cases, 0.0);
  if (h.reals("T", tv.data(), m.cases) > 0)
    for (double v : tv) g->temperature_cases.push_back(std::fabs(v) > 0.5 ? 1 : 0);
  size_t i = 1;
  auto need = [&](int count, const char* what, const char* what_zh) {
    if (i + count > s.lines.size())
      core_stop("CORE-01", std::string("SHELL holds fewer ") + what + " lines than its header gives",
                std::string("SHELL 的") + what_zh + "行数少于头行给出的数目");
  };
  need(nmat, "material", "材料");
  for (int k = 0; k < nmat; ++k, ++i) {
    const DataLine& l = s.lines[i];
    l.known_keys("SHELL", alib::schema::kShellMaterial);
    check_material_values(l);
    ShellMaterial mt;
    double grade = 0;
    l.reals("U", &mt.nu, 1);
    l.reals("I", &grade, 1);
    l.reals("E", &mt.E, 1);
    l.reals("A", &mt.alpha, 1);
    l.reals("W", &mt.weight, 1);
    l.reals("M", &mt.density, 1);
    if (mt.E <= 0 && grade > 1) mt.E = DMaterial::GetElasticModuleFromConcret(grade, m.unit);
    if (!(mt.E > 0) || !(mt.nu > -1 && mt.nu < 0.5))
      core_stop_at(l, "CORE-06",
                   "SHELL material line " + num(k + 1) + " gives no modulus E or a Poisson's ratio outside (-1, 0.5)",
                   "SHELL 第 " + num(k + 1) + " 号材料没有弹性模量或泊松比不在 (-1, 0.5) 内");
    g->mats.push_back(mt);
  }
  need(nload, "load", "荷载");
  for (int k = 0; k < nload; ++k, ++i) {
    const DataLine& l = s.lines[i];
    l.known_keys("SHELL", alib::schema::kShellLoad);
    ShellLoad ld;
    double v[8] = {};
    if (l.reals("P", v, 4) > 0) ld.P[0] = v[0], ld.P[1] = v[1], ld.P[2] = v[3], ld.P[3] = v[2];
    std::fill(v, v + 8, 0.0);
    if (l.reals("PD", v, 4) > 0) ld.PD[0] = v[0], ld.PD[1] = v[1], ld.PD[2] = v[3], ld.PD[3] = v[2];
    l.reals("D", ld.dir, 3);
    for (auto [key, values] : {std::pair{"S", ld.S}, {"T", ld.T}, {"Q", ld.Q}, {"B", ld.B}}) {
      l.reals(key, values, 8);
      for (int j = 0; j < 8; ++j) ld.edges |= values[j] != 0;
    }
    l.reals("C", ld.C, 3);
    l.reals("N", ld.N, 3);
    l.reals("G", &ld.G, 1);
    if (ld.G != 0)
      check_liquid(l, "SHELL load line " + num(k + 1), "SHELL 第 " + num(k + 1) + " 号荷载", ld.G, ld.C, ld.N);
    g->loads.push_back(ld);
  }
  std::set<int> seen;
  for (; i < s.lines.size(); ++i) {
    const DataLine& l = s.lines[i];
    int number = 0;
    if (l.leading(&number, 1) < 1 || number < 1) continue;
    l.known_keys("SHELL", alib::schema::kShell);
    ShellInput e;
    e.number = number;
    e.line_no = l.line_no;
    const std::string who = "SHELL element " + num(number), who_zh = "SHELL 单元 " + num(number);
    if (!seen.insert(number).second) core_stop_at(l, "CORE-11", who + " is given twice", who_zh + " 重复");
    l.ints("M", &e.mat, 1);
    int q[4] = {0, 0, 0, 0};
    const int nq = l.ints("Q", q, 4);
    l.ints("E", &e.ecode, 1);
    double hh[2] = {0, 0};
    l.reals("H", hh, 2);
    e.h1 = hh[0], e.h2 = hh[1];
    l.reals("O", &e.factor, 1);
    if (nq == 3 || q[3] <= 0 || q[3] == q[2])
      e.nodes = {q[0], q[1], q[2], q[2]};
    else
      e.nodes = {q[0], q[1], q[3], q[2]};  // file order 1, 2, 4, 3
    for (int n : e.nodes)
      if (n < 1 || n > m.nodes || !m.node[n].defined)
        core_stop_at(l, "CORE-02", "Node " + num(n) + " of " + who + " does not exist",
                     who_zh + " 的节点 " + num(n) + " 不存在");
    if (e.nodes[0] == e.nodes[1] || e.nodes[1] == e.nodes[2] || e.nodes[0] == e.nodes[2] || e.nodes[3] == e.nodes[0] ||
        e.nodes[3] == e.nodes[1])
      core_stop_at(l, "CORE-16", who + " repeats a corner node", who_zh + " 的角点重复");
    if (e.mat < 1 || e.mat > nmat)
      core_stop_at(l, "CORE-06", who + " refers to material " + num(e.mat) + ", which SHELL does not give",
                   who_zh + " 的材料号 " + num(e.mat) + " 不存在");
    if (!(e.h1 > 0) && !(e.h2 > 0))
      core_stop_at(l, "CORE-06", who + " has no thickness (H=)", who_zh + " 没有厚度 (H=)");
    if (!(e.factor > 0)) e.factor = 1.0;
    std::vector<int> lv(m.cases, 0);
    if (l.ints("L", lv.data(), m.cases) > 0)
      for (int c = 0; c < m.cases; ++c)
        if (lv[c] < 0 || lv[c] > nload)
          core_stop_at(l, "CORE-09", who + " refers to load line " + num(lv[c]) + ", which SHELL does not give",
                       who_zh + " 的荷载号 " + num(lv[c]) + " 不存在");
    e.loads = lv;
    g->elems.push_back(std::move(e));
  }
  // A triangle has three edges: the values a load line gives for a fourth edge do not act on it.
  std::set<int> looked;
  for (const ShellInput& e : g->elems) {
    if (e.nodes[2] != e.nodes[3]) continue;
    for (int r : e.loads) {
      if (r <= 0 || !looked.insert(r).second) continue;
      const ShellLoad& L = g->loads[r - 1];
      bool fourth = false;
      for (const double* v : {L.S, L.T, L.Q, L.B}) fourth |= v[6] != 0 || v[7] != 0;
      if (fourth)
        m.warnings.push_back("SHELL load line " + num(r) +
                             " gives edge loads on a fourth edge, which the triangles using it do not have");
    }
  }
  // The stress program recovers from the solved equations: a prescribed value at a corner moves the
  // structure but does not reach the element's stresses.
  std::set<int> held;
  for (const PrescribedDisp& p : m.prescribed) held.insert(p.node);
  for (const ShellInput& e : g->elems)
    if (held.count(e.nodes[0]) || held.count(e.nodes[1]) || held.count(e.nodes[2]) || held.count(e.nodes[3])) {
      m.warnings.push_back("SHELL element " + num(e.number) +
                           " (and maybe others) has a corner with a prescribed displacement: the shell stresses "
                           "are recovered without the prescribed values");
      break;
    }
  if (!g->elems.empty()) m.elements.push_back(g);
}

}  // namespace kcore
