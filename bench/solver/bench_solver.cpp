// bench_solver: factor and solve times of the sparse LDLᵀ solver on generated structural matrices.
//
//   bash bench/solver/run.sh [filter]      (builds build-bench/ and runs on one core)
//
// Models: brick meshes n×n×n of 8-node elements (3 equations per node) and shell-like grids n×n
// of 4-node elements (6 equations per node); values are sums of random positive semi-definite
// element matrices plus a small diagonal. Every solver gets the same METIS order.
#include <benchmark/benchmark.h>

#include <analysislib/run_context.h>

#include <cstdio>
#include <map>
#include <memory>

#include "support.h"

#ifdef KAVEL_HAVE_REFERENCES
#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <suitesparse/cholmod.h>
#endif

namespace {

using namespace kt;

struct Quiet : kavel::solver::SolverReports {
  void screen(const std::string&) override {}
} quiet;

struct Problem {
  Model model;
  sym::SymbolicData d;
  std::unique_ptr<sym::StiffnessValues> K;
};

Problem& problem(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<Problem>> cache;
  auto& p = cache[{kind, n}];
  if (!p) {
    p = std::make_unique<Problem>();
    p->model = kind == 0 ? grid(n + 1, n + 1, n + 1, 3, 1) : grid(n + 1, n + 1, 1, 6, 1);
    sym::SymbolicOptions opt;
    p->d = sym::prepare(p->model.graph, opt);
    p->K = std::make_unique<sym::StiffnessValues>(p->d);
    fill(p->model, p->d, *p->K, 1e-3);
  }
  return *p;
}

// Our factorization; memory_share < 1 runs out of core with that share of the factor in memory.
void ours_factor(benchmark::State& state, int kind, double memory_share) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  int C = 30;
  if (memory_share < 1.0)
    C = std::max(1, int(memory_share * p.d.factor_entries() / p.d.w46) - 1);
  Loaded run(p.d, *p.K, C, C);
  run.st.reports = &quiet;
  for (auto _ : state) run.factor();
  state.counters["neq"] = p.d.neq;
  state.counters["blocks"] = p.d.w48;
  state.counters["in_core_blocks"] = run.st.blocks_in_core;
  state.counters["factor_nnz"] = p.d.factor_entries();
  state.counters["GFLOP/s"] = benchmark::Counter(p.d.factor_flops() * 1e-9 * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.SetLabel(kavel::solver::kernel_isa());
}

void ours_solve(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.factor();
  std::vector<double> b(p.d.neq, 1.0);
  for (auto _ : state) {
    std::vector<double> x = b;
    kavel::solver::sparse_solve(run.st, 1, x.data(), run.ints.data(), run.reals.data(), 1, 0);
    benchmark::DoNotOptimize(x.data());
  }
}

#ifdef KAVEL_HAVE_REFERENCES
// The lower triangle in solver order (the METIS order) as a compressed column matrix.
Eigen::SparseMatrix<double> permuted(const Problem& p) {
  const auto& d = p.d;
  const auto inv = d.invpn();
  std::vector<Eigen::Triplet<double>> t;
  t.reserve(p.K->reals().size());
  std::vector<int> job_of(d.neq);
  for (int e = 0; e < d.neq; ++e) job_of[inv[e] - 1] = e;
  // Walk the stored trapezoids directly: supernode s, column c, rows through its stiffness list.
  for (int s = 1; s <= d.ns; ++s) {
    const int w = d.width(s);
    std::vector<int> rows;
    for (int k = d.ia(s - 1, 1); k < d.ia(s, 1); ++k)
      for (int q = 0; q < d.width(d.ROWA[k]); ++q) rows.push_back(d.super(d.ROWA[k] - 1, 1) + q);
    const int m = int(rows.size());
    const double* trap = p.K->reals().data() + d.ia(s - 1, 2);
    for (int c = 0; c < w; ++c)
      for (int r = c; r < m; ++r) t.emplace_back(rows[r], d.super(s - 1, 1) + c, trap[long(c) * m - long(c) * (c + 1) / 2 + r]);
  }
  Eigen::SparseMatrix<double> A(d.neq, d.neq);
  A.setFromTriplets(t.begin(), t.end());
  return A;
}

void eigen_factor(benchmark::State& state, int kind) {
  Problem& p = problem(kind, int(state.range(0)));
  auto A = permuted(p);
  for (auto _ : state) {
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::NaturalOrdering<int>> ldlt(A);
    benchmark::DoNotOptimize(ldlt.info());
  }
}

struct Cholmod {
  cholmod_common c;
  cholmod_sparse* A = nullptr;
  cholmod_factor* L = nullptr;
  Cholmod(const Problem& p, bool supernodal) {
    cholmod_start(&c);
    c.nmethods = 1;
    c.method[0].ordering = CHOLMOD_NATURAL;
    c.postorder = 0;
    c.supernodal = supernodal ? CHOLMOD_SUPERNODAL : CHOLMOD_SIMPLICIAL;
    c.final_ll = 0;
    auto E = permuted(p);
    E.makeCompressed();
    A = cholmod_allocate_sparse(E.rows(), E.cols(), E.nonZeros(), 1, 1, -1, CHOLMOD_REAL, &c);
    std::copy(E.outerIndexPtr(), E.outerIndexPtr() + E.cols() + 1, static_cast<int*>(A->p));
    std::copy(E.innerIndexPtr(), E.innerIndexPtr() + E.nonZeros(), static_cast<int*>(A->i));
    std::copy(E.valuePtr(), E.valuePtr() + E.nonZeros(), static_cast<double*>(A->x));
    L = cholmod_analyze(A, &c);
  }
  ~Cholmod() {
    cholmod_free_factor(&L, &c);
    cholmod_free_sparse(&A, &c);
    cholmod_finish(&c);
  }
};

void cholmod_factor_bench(benchmark::State& state, int kind, bool supernodal) {
  Problem& p = problem(kind, int(state.range(0)));
  Cholmod ch(p, supernodal);
  for (auto _ : state) cholmod_factorize(ch.A, ch.L, &ch.c);
  state.counters["GFLOP/s"] = benchmark::Counter(p.d.factor_flops() * 1e-9 * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}

void cholmod_solve_bench(benchmark::State& state, int kind) {
  Problem& p = problem(kind, int(state.range(0)));
  Cholmod ch(p, true);
  cholmod_factorize(ch.A, ch.L, &ch.c);
  cholmod_dense* b = cholmod_ones(p.d.neq, 1, CHOLMOD_REAL, &ch.c);
  for (auto _ : state) {
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, ch.L, b, &ch.c);
    cholmod_free_dense(&x, &ch.c);
  }
  cholmod_free_dense(&b, &ch.c);
}
#endif

}  // namespace

BENCHMARK_CAPTURE(ours_factor, brick, 0, 1.0)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_factor, brick_out_of_core, 0, 0.1)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_solve, brick, 0)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours_factor, shell, 1, 1.0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_solve, shell, 1)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef KAVEL_HAVE_REFERENCES
BENCHMARK_CAPTURE(cholmod_factor_bench, brick_supernodal, 0, true)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(cholmod_factor_bench, brick_simplicial, 0, false)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(eigen_factor, brick, 0)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(cholmod_solve_bench, brick, 0)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cholmod_factor_bench, shell_supernodal, 1, true)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(cholmod_solve_bench, shell, 1)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

BENCHMARK_MAIN();
