// timemarch_bench: 1,000 steps of the step loop against 1,000 plain solves with the same factor.
//
//   cmake -S . -B build-bench -DKAVEL_BUILD_BENCH=ON && cmake --build build-bench -j4 --target timemarch_bench
//   build-bench/bin/timemarch_bench [--grid=10] [--floors=150]
//
// Model: a tower of axial bars on a grid of grid × grid nodes per floor and `floors` floors above a
// fixed base (edges, face and body diagonals between neighbouring nodes), three translations a node:
// 10 × 10 × 150 gives 45,000 equations. The effective stiffness K + diag(c·m) is factorized once into
// NAME.LX with every factored block held in core; then
//   solves/1000  1,000 forward and back substitutions of one right-hand side;
//   steps/1000   the step loop of 1,000 Newmark steps with Rayleigh damping (load vector, effective
//                load, one solve, update, nothing written).
//   steps_without_solve/1000  the same loop with the solve left out.
// Counter ratio (on steps) = time of the steps / time of the solves.
#include <benchmark/benchmark.h>

#include <analysislib/analysislib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "solver/sparse.h"
#include "symbolic/symbolic.h"
#include "timemarch/timemarch.h"

namespace {

namespace fs = std::filesystem;
namespace sym = kavel::symbolic;
namespace solver = kavel::solver;
namespace step = kavel::step;

int g_grid = 10, g_floors = 150;
constexpr int kSteps = 1000;

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

struct Problem {
  fs::path dir, old;
  std::unique_ptr<alib::RunScope> scope;
  int n = 0;
  solver::SparseState st;
  std::unique_ptr<solver::SparseArrays> arrays;
  std::vector<int32_t> ints;
  std::vector<double> reals;
  // Step data (solver order).
  step::StepParams p;
  step::StepConstants c{};
  std::vector<double> CIR, SIN, FT, FL, WK, WKP, VC, XM, D, V, A, CC, Q;
  std::vector<int32_t> OUT;
  double solve_seconds = 0.0;

  Problem() { build(); }
  ~Problem() {
    for (int u : {1, 2, 3}) alib::close_unit(u);
    scope.reset();
    fs::current_path(old);
    fs::remove_all(dir);
  }

  void build() {
    old = fs::current_path();
    dir = fs::temp_directory_path() / ("timemarch_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    scope = std::make_unique<alib::RunScope>();
    alib::set_job_name("BENCH");

    const int G = g_grid, F = g_floors;
    auto node = [&](int i, int j, int k) { return i + G * (j + G * (k - 1)); };  // 0-based, floors 1..F
    const int nodes = G * G * F;
    n = 3 * nodes;
    sym::GroupGraph g;
    g.width.assign(nodes, 3);
    struct Bar {
      int a, b;  // node indices, -1 for a base node
      double dx[3];
    };
    std::vector<Bar> bars;
    for (int k = 0; k <= F; ++k)
      for (int j = 0; j < G; ++j)
        for (int i = 0; i < G; ++i)
          for (int dk = 0; dk <= 1; ++dk)
            for (int dj = -1; dj <= 1; ++dj)
              for (int di = -1; di <= 1; ++di) {
                // Each neighbour pair once: upward, or in the floor towards larger (j, i).
                if (dk == 0 && (dj < 0 || (dj == 0 && di <= 0))) continue;
                const int i2 = i + di, j2 = j + dj, k2 = k + dk;
                if (i2 < 0 || i2 >= G || j2 < 0 || j2 >= G || k2 > F) continue;
                if (k == 0 && k2 == 0) continue;
                Bar b{k == 0 ? -1 : node(i, j, k), node(i2, j2, k2), {1.0 * di, 1.2 * dj, 0.9 * dk}};
                bars.push_back(b);
                if (b.a >= 0) g.couple(b.a, b.b);
              }
    sym::SymbolicOptions opt;
    sym::SymbolicData sd = sym::prepare(g, opt);
    sym::StiffnessValues K(sd);
    for (const Bar& b : bars) {
      double L2 = 0.0;
      for (double x : b.dx) L2 += x * x;
      const double L = std::sqrt(L2), ea = 2.0e5;
      double ke[36];
      for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 3; ++s) {
          const double v = ea / L * (b.dx[r] / L) * (b.dx[s] / L);
          ke[r + 6 * s] = ke[r + 3 + 6 * (s + 3)] = v;
          ke[r + 3 + 6 * s] = ke[r + 6 * (s + 3)] = -v;
        }
      int eqs[6];
      for (int d = 0; d < 3; ++d) {
        eqs[d] = b.a >= 0 ? sd.first_eq[b.a] + d + 1 : 0;
        eqs[d + 3] = sd.first_eq[b.b] + d + 1;
      }
      K.add_element(eqs, 6, ke);
    }
    sym::write_solver_files(sd, K);
    alib::JobRecord& rec = alib::job_record();
    rec.int3 = nodes;
    rec.int5 = rec.int6 = n;
    sym::store_control_words(sd);

    solver::sizes_from_job_record(st);
    arrays = std::make_unique<solver::SparseArrays>(st);
    solver::symbolic_io(st);
    solver::build_permutation(st);

    // Step data: Newmark with Rayleigh damping, one lateral load history on the top floor.
    p.nout = 1;
    p.nsteps = kSteps;
    p.maxpts = 200;
    p.nfunc = 1;
    p.dt = 0.005;
    p.E1 = 0.001;
    p.E2 = 0.2;
    p.n = n;
    p.nodes = nodes;
    c = step::step_constants(p);
    CIR.assign(2, 0.0);
    SIN.assign(6, 0.0);
    FT.assign(2 * p.maxpts, 0.0);
    for (int i = 0; i < p.maxpts; ++i) {
      FT[i] = 0.05 * i;
      FT[p.maxpts + i] = std::sin(0.7 * i) * (1.0 + 0.01 * i);
    }
    for (auto* v : {&FL, &WK, &WKP, &VC, &XM, &D, &V, &A, &CC, &Q}) v->assign(n, 0.0);
    for (int e = 1; e <= n; ++e) XM[st.INVPN[e - 1] - 1] = 1.0 + 0.1 * (e % 7);
    for (int q = 0; q < G * G; ++q) FL[st.INVPN[3 * (G * G * (F - 1) + q)] - 1] = 10.0;
    OUT = {kSteps};
    step::step_stiffness_diagonal(c, XM.data(), CC.data(), VC.data(), n);

    alib::open_direct_file(1, "NZP", 2, 0, 0, st.w44, 0, 0);
    alib::open_direct_file(2, "LX", 1, 0, 0, st.w45, st.w46, 0);
    alib::open_direct_file(3, "KX", 2, 0, 0, st.w45, st.w46, 0);
    st.pattern_unit = 1;
    st.stiffness_unit = 3;
    st.block_unit = 2;
    st.pivot_mode = 2;
    const int C = std::clamp(st.w48, 1, 30);
    st.blocks_in_core = C;
    ints.assign(2 * static_cast<size_t>(C + 1) * st.w45, 0);
    reals.assign(static_cast<size_t>(C + 1) * st.w46, 0.0);
    solver::sparse_factor(st, ints.data(), reals.data(), VC.data(), 1.0);
    st.slots = C;
    std::fill(std::begin(st.resident), std::end(st.resident), 0);
  }

  void solve(double* x) { solver::sparse_solve(st, 1, x, ints.data(), reals.data(), 1, 1); }
};

Problem& problem() {
  static Problem pb;
  return pb;
}

void solves(benchmark::State& state) {
  Problem& pb = problem();
  std::vector<double> x(pb.n);
  for (auto _ : state) {
    const double t0 = now();
    for (int k = 0; k < kSteps; ++k) {
      for (int i = 0; i < pb.n; ++i) x[i] = pb.FL[i];
      pb.solve(x.data());
    }
    pb.solve_seconds = now() - t0;
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["neq"] = pb.n;
  state.counters["blocks"] = pb.st.w48;
}

void steps(benchmark::State& state) {
  const bool with_solve = state.range(0) != 0;
  Problem& pb = problem();
  double seconds = 0.0;
  for (auto _ : state) {
    std::fill(pb.D.begin(), pb.D.end(), 0.0);
    std::fill(pb.V.begin(), pb.V.end(), 0.0);
    std::fill(pb.A.begin(), pb.A.end(), 0.0);
    step::StepState s{pb.WK.data(), pb.WKP.data(), pb.Q.data(),  pb.XM.data(), pb.D.data(),
                      pb.V.data(),  pb.A.data(),   pb.CC.data(), pb.n};
    step::TimeFunctions tf{pb.CIR.data(), pb.SIN.data(), pb.FT.data(), pb.FL.data(), 1, pb.p.maxpts, pb.n};
    const double t0 = now();
    step::step_march(
        pb.p, pb.c, s, tf, pb.OUT.data(),
        [&](double* x) {
          if (with_solve) pb.solve(x);
        },
        [](int32_t, double) {});
    seconds = now() - t0;
    benchmark::DoNotOptimize(pb.D.data());
  }
  state.counters["neq"] = pb.n;
  if (with_solve && pb.solve_seconds > 0.0) state.counters["ratio"] = seconds / pb.solve_seconds;
}

BENCHMARK(solves)->Name("solves/1000")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(steps)->Name("steps/1000")->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
// The same loop without the solve: the cost of the load vector, effective load and update alone.
BENCHMARK(steps)->Name("steps_without_solve/1000")->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--grid=", 7) == 0)
      g_grid = std::atoi(argv[i] + 7);
    else if (std::strncmp(argv[i], "--floors=", 9) == 0)
      g_floors = std::atoi(argv[i] + 9);
    else
      rest.push_back(argv[i]);
  }
  int rc = static_cast<int>(rest.size());
  benchmark::Initialize(&rc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
