// stability/construction_stages: the displacements of a structure built and loaded stage by stage.
//
// Stage s solves K_s dU_s = P_s and accumulates U_s = U_(s-1) + dU_s, where
//   K_s  the stiffness of the elements of stages 1..s (an element's stage is clamped into 1..n), the
//        equations no built element reaches yet held by a diagonal term of the structure's own size
//        (their increment is zero: those nodes are put in place unmoved when they are built);
//   P_s  the loads of load case 1 that come with stage s: the element loads of its elements and the
//        node loads of the nodes whose first element belongs to it.
// Over all stages the P_s add up to load case 1. Each stage's matrix has the pattern of the whole
// structure, so it is written into NAME.KST with the job's symbolic data and factored by the sparse
// solver; the file is deleted afterwards.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stability/stability.h"

namespace kcore {

std::vector<std::vector<double>> construction_stages(const Model& m, const Assembly& a,
                                                     const kavel::symbolic::SymbolicData& sd, int n) {
  std::vector<std::vector<double>> out;
  const int neq = a.dofs.neq;
  if (n < 2 || neq < 1) return out;
  auto clamp_stage = [&](int s) { return std::clamp(s, 1, n); };
  // The stage loads and the staged displacements: two tables of stages x equations (two words a value),
  // held against the work array before either is sized.
  alib::check_storage(4 * int64_t(n) * neq, alib::get_cw06() > 0 ? alib::get_cw06() : alib::kMaxWorkWords);

  // Stage of every element matrix and the first stage that reaches each equation.
  struct Item {
    const ElementGroup* g;
    size_t k;
    int stage;
  };
  std::vector<Item> items;
  std::vector<int> act(size_t(neq), n + 1);
  int lo = 1, hi = n;
  for (const auto& g : a.groups)
    for (size_t k = 0; k < g->matrices(); ++k) {
      const int raw = g->stage(k);
      lo = std::min(lo, raw);
      hi = std::max(hi, raw);
      const int s = clamp_stage(raw);
      items.push_back({g.get(), k, s});
      for (int e : g->equations(k)) act[size_t(e - 1)] = std::min(act[size_t(e - 1)], s);
    }

  // Loads of load case 1 by stage.
  std::vector<std::vector<double>> P(size_t(n), std::vector<double>(size_t(neq), 0.0));
  for (const auto& g : a.groups)
    for (int t = lo; t <= hi; ++t) g->add_stage_loads(m, a, t, P[size_t(clamp_stage(t) - 1)]);
  for (const NodeLoad& nl : m.node_loads) {
    if (nl.load_case != 1) continue;
    const EqMap em = element_map(m, a.dofs, {nl.node});
    int s = n + 1;
    for (int e : em.eq) s = std::min(s, act[size_t(e - 1)]);
    if (s > n) s = 1;  // a node no element reaches (a support spring's node, say): built first
    add_to_equations(em, nl.f.data(), 6, 1.0, P[size_t(s - 1)]);
  }
  // The stages' loads are load case 1 split up: a sum that differs shows a kind whose loads the
  // split does not cover.
  {
    double scale = 0.0, diff = 0.0;
    for (int e = 0; e < neq; ++e) {
      double sum = 0.0;
      for (int s = 0; s < n; ++s) sum += P[size_t(s)][size_t(e)];
      scale = std::max(scale, std::fabs(a.rhs[0][size_t(e)]));
      diff = std::max(diff, std::fabs(sum - a.rhs[0][size_t(e)]));
    }
    if (diff > 1e-9 * std::max(scale, 1e-300))
      alib::lib_error(1, "CORE-63", "The construction stages do not apply all loads of load case 1",
                      "施工阶段没有施加工况1的全部荷载");
  }

  std::vector<int> eq;
  std::vector<double> Ke, U(size_t(neq), 0.0);
  for (int s = 1; s <= n; ++s) {
    kavel::symbolic::StiffnessValues K(sd);
    for (const Item& it : items) {
      if (it.stage > s) continue;
      it.g->stiffness(it.k, eq, Ke);
      K.add_element(eq.data(), static_cast<int>(eq.size()), Ke.data());
    }
    double sum = 0.0;
    int built = 0;
    for (int e = 1; e <= neq; ++e)
      if (act[size_t(e - 1)] <= s) {
        sum += std::fabs(K.entry(e, e));
        ++built;
      }
    const double hold = built > 0 && sum > 0.0 ? sum / built : 1.0;
    for (int e = 1; e <= neq; ++e)
      if (act[size_t(e - 1)] > s) K.add(e, e, hold);
    kavel::symbolic::write_stiffness_file(sd, K, "KST");
    std::vector<double> dU = P[size_t(s - 1)];
    bool mechanism = false;
    {
      kavel::solver::StaticOptions o;
      o.stiffness_ext = "KST";
      kavel::solver::StaticSolver solver(o);
      solver.factor();
      mechanism = solver.zero_pivots() > 0;
      if (!mechanism) solver.solve(dU.data(), 1);
      solver.close();
    }
    if (!mechanism)
      for (double v : dU) mechanism = mechanism || !std::isfinite(v);
    if (mechanism) {
      std::remove(alib::job_file_path("KST").c_str());
      const std::string t = std::to_string(s);
      alib::lib_error(1, "CORE-64",
                      "The structure of construction stage " + t + " is a mechanism: no staged displacements",
                      "施工阶段 " + t + " 的结构为机构, 不输出施工模拟位移");
      return {};
    }
    for (int e = 0; e < neq; ++e)
      if (act[size_t(e)] <= s) U[size_t(e)] += dU[size_t(e)];
    out.push_back(U);
  }
  std::remove(alib::job_file_path("KST").c_str());
  return out;
}

std::vector<std::vector<double>> displacement_combinations(const StabilityInput& in,
                                                           const std::vector<std::vector<double>>& x,
                                                           const std::vector<double>* final_stage) {
  std::vector<std::vector<double>> out;
  const size_t neq = x.empty() ? 0 : x[0].size();
  for (const CombinationLine& c : in.displacement) {
    std::vector<double> v(neq, 0.0);
    for (size_t k = 0; k < c.C.size() && k < x.size(); ++k)
      if (c.C[k] != 0.0)
        for (size_t e = 0; e < neq; ++e) v[e] += c.C[k] * x[k][e];
    if (c.cact != 0.0) {
      // The construction stages end with the loads of load case 1 on the finished structure; a job
      // without stages builds it at once.
      const std::vector<double>& U = final_stage ? *final_stage : x[0];
      for (size_t e = 0; e < neq; ++e) v[e] += c.cact * U[e];
    }
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace kcore
