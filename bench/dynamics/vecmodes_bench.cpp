// vecmodes_bench: natural modes of an n x n x n mesh of 8-node bricks (base fixed, lumped mass) by
// vecmodes, krylmodes and subspmodes, beside Spectra's shift-invert Lanczos on a CHOLMOD factor of the
// same matrices.
//
//   cmake -S . -B build-bench -DKAVEL_BUILD_BENCH=ON && cmake --build build-bench -j4 --target vecmodes_bench
//   OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 build-bench/bin/vecmodes_bench [--mesh=24]
//
// Counters: eq (equations), fact (factorizations), solves_per_mode (right-hand sides solved per mode),
// rel_diff (largest relative difference of the eigenvalues between the two solvers).
#include <benchmark/benchmark.h>

#include <Eigen/CholmodSupport>
#include <Eigen/Sparse>
#include <Spectra/MatOp/SparseSymMatProd.h>
#include <Spectra/SymGEigsShiftSolver.h>

#include <analysislib/analysislib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "testing/job_fixture.h"
#include "krylmodes/lanczos.h"
#include "vecmodes/ritz.h"
#include "subspmodes/subspace.h"

namespace {

int g_mesh = 24;

// Stiffness of a cube of side h (8 nodes, 2 x 2 x 2 Gauss points), nodes ordered z-layer by
// z-layer, each counter-clockwise from (-,-); three translations per node.
std::array<double, 576> hex8_stiffness(double E, double nu, double h) {
  const double lam = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
  double D[6][6] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i][j] = lam;
  for (int i = 0; i < 3; ++i) D[i][i] += 2 * mu;
  for (int i = 3; i < 6; ++i) D[i][i] = mu;
  const int sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  const int sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  std::array<double, 576> ke{};
  const double g = 1.0 / std::sqrt(3.0), detj = h * h * h / 8.0;
  for (int p = 0; p < 8; ++p) {
    const double x = g * sx[p], y = g * sy[p], z = g * sz[p];
    double B[6][24] = {};
    for (int a = 0; a < 8; ++a) {
      const double dx = 0.125 * sx[a] * (1 + y * sy[a]) * (1 + z * sz[a]) * 2 / h;
      const double dy = 0.125 * sy[a] * (1 + x * sx[a]) * (1 + z * sz[a]) * 2 / h;
      const double dz = 0.125 * sz[a] * (1 + x * sx[a]) * (1 + y * sy[a]) * 2 / h;
      B[0][3 * a] = dx;
      B[3][3 * a] = dy;
      B[5][3 * a] = dz;
      B[1][3 * a + 1] = dy;
      B[3][3 * a + 1] = dx;
      B[4][3 * a + 1] = dz;
      B[2][3 * a + 2] = dz;
      B[4][3 * a + 2] = dy;
      B[5][3 * a + 2] = dx;
    }
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        double s = 0.0;
        for (int r = 0; r < 6; ++r)
          for (int c = 0; c < 6; ++c) s += B[r][i] * D[r][c] * B[c][j];
        ke[i + 24 * j] += s * detj;
      }
  }
  return ke;
}

struct Mesh {
  vectest::Model model;
  std::array<double, 576> ke;
  Eigen::SparseMatrix<double> K, M;
};

const Mesh& mesh() {
  static std::unique_ptr<Mesh> cache;
  if (cache) return *cache;
  cache = std::make_unique<Mesh>();
  Mesh& ms = *cache;
  const int N = g_mesh, np = N + 1;
  const double h = 1.0, rho = 2.5, E = 3.0e7, nu = 0.2;
  ms.ke = hex8_stiffness(E, nu, h);
  vectest::Model& md = ms.model;
  md.nodes = np * np * np;
  md.ID.assign(static_cast<size_t>(md.nodes) * 7, 0);
  md.XYZ.assign(static_cast<size_t>(md.nodes) * 3, 0.0);
  auto node = [np](int i, int j, int k) { return i + np * (j + np * k); };
  int eq = 0;
  for (int k = 0; k < np; ++k)
    for (int j = 0; j < np; ++j)
      for (int i = 0; i < np; ++i) {
        const int p = node(i, j, k);
        md.XYZ[p] = i * h;
        md.XYZ[p + md.nodes] = j * h;
        md.XYZ[p + 2 * md.nodes] = k * h;
        if (k == 0) continue;
        for (int d = 0; d < 3; ++d) md.ID[p + static_cast<size_t>(d) * md.nodes] = ++eq;
      }
  md.n = eq;
  md.m.assign(eq, 0.0);
  std::vector<Eigen::Triplet<double>> tk;
  const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int k = 0; k < N; ++k)
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i) {
        vectest::Element el;
        el.ke = ms.ke.data();
        for (const auto& c : corner) {
          const int p = node(i + c[0], j + c[1], k + c[2]);
          for (int d = 0; d < 3; ++d) el.eqs.push_back(md.ID[p + static_cast<size_t>(d) * md.nodes]);
        }
        for (int a = 0; a < 24; ++a) {
          const int ea = el.eqs[a];
          if (ea <= 0) continue;
          md.m[ea - 1] += rho * h * h * h / 8.0;
          for (int b = 0; b < 24; ++b) {
            const int eb = el.eqs[b];
            if (eb > 0 && eb >= ea) tk.emplace_back(eb - 1, ea - 1, ms.ke[a + 24 * b]);
          }
        }
        md.elements.push_back(std::move(el));
      }
  ms.K.resize(eq, eq);
  ms.K.setFromTriplets(tk.begin(), tk.end());
  ms.M.resize(eq, eq);
  std::vector<Eigen::Triplet<double>> tm;
  for (int i = 0; i < eq; ++i) tm.emplace_back(i, i, md.m[i]);
  ms.M.setFromTriplets(tm.begin(), tm.end());
  return ms;
}

std::map<int, std::vector<double>> g_spectra, g_vecmodes, g_krylmodes, g_subspmodes;

void report_difference(benchmark::State& state, int p, const std::map<int, std::vector<double>>& ours = g_vecmodes) {
  const auto a = g_spectra.find(p);
  const auto b = ours.find(p);
  if (a == g_spectra.end() || b == ours.end()) return;
  double worst = 0.0;
  for (int j = 0; j < p && j < static_cast<int>(b->second.size()); ++j)
    worst = std::max(worst, std::fabs(a->second[j] - b->second[j]) / a->second[j]);
  state.counters["rel_diff"] = worst;
}

// (K - sigma M)^-1 x through a CHOLMOD supernodal factor.
class CholmodShiftInvert {
 public:
  using Scalar = double;
  CholmodShiftInvert(const Eigen::SparseMatrix<double>& K, const Eigen::SparseMatrix<double>& M) : K_(K), M_(M) {}
  Eigen::Index rows() const { return K_.rows(); }
  Eigen::Index cols() const { return K_.cols(); }
  void set_shift(double sigma) {
    Eigen::SparseMatrix<double> A = K_ - sigma * M_;
    llt_.compute(A);
  }
  void perform_op(const double* x, double* y) const {
    Eigen::Map<const Eigen::VectorXd> xv(x, rows());
    Eigen::Map<Eigen::VectorXd> yv(y, rows());
    yv = llt_.solve(xv);
  }

 private:
  const Eigen::SparseMatrix<double>& K_;
  const Eigen::SparseMatrix<double>& M_;
  Eigen::CholmodSupernodalLLT<Eigen::SparseMatrix<double>, Eigen::Lower> llt_;
};

void BM_Spectra(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  const Mesh& ms = mesh();
  std::vector<double> values;
  for (auto _ : state) {
    CholmodShiftInvert op(ms.K, ms.M);
    Spectra::SparseSymMatProd<double, Eigen::Lower> bop(ms.M);
    Spectra::SymGEigsShiftSolver<CholmodShiftInvert, Spectra::SparseSymMatProd<double, Eigen::Lower>,
                                 Spectra::GEigsMode::ShiftInvert>
        solver(op, bop, p, std::min<int>(2 * p + 20, ms.model.n), 0.0);
    solver.init();
    solver.compute(Spectra::SortRule::LargestMagn, 1000, 1e-10, Spectra::SortRule::SmallestAlge);
    Eigen::VectorXd ev = solver.eigenvalues();
    values.assign(ev.data(), ev.data() + ev.size());
    state.counters["solves_per_mode"] = static_cast<double>(solver.num_operations()) / p;
  }
  g_spectra[p] = values;
  state.counters["eq"] = ms.model.n;
  report_difference(state, p);
}

void BM_Vecmodes(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  const Mesh& ms = mesh();
  vectest::Job job("bench" + std::to_string(p));
  // A basis of three times the modes wanted in groups of six (the width of the solver's vector
  // groups) converges in two to four iterations.
  const std::string ritz = "P=" + std::to_string(p) + " V=" + std::to_string(3 * p) + " B=6 ITE=1 ERROR=1.0E-5";
  job.write(ms.model, ritz, {}, "", 0.0, 512 * 262144);
  const kavel::ritz::RitzStatistics* st = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    vectest::patch_control_word(41, 1);  // factorize every time, as the reference does
    state.ResumeTiming();
    if (job.run() > 1) state.SkipWithError("vecmodes stopped");
    st = &kavel::ritz::last_ritz_statistics();
  }
  const vectest::Modes modes = vectest::read_vec(job.dir / "JOB.VEC", ms.model.n, p);
  g_vecmodes[p] = modes.lambda;
  std::sort(g_vecmodes[p].begin(), g_vecmodes[p].end());
  state.counters["eq"] = ms.model.n;
  if (st) {
    state.counters["fact"] = st->factorizations;
    state.counters["solves_per_mode"] = static_cast<double>(st->solve_columns) / p;
    state.counters["iterations"] = st->iterations;
  }
  report_difference(state, p);
}

// Runs the module on the mesh job (factorizing every time, as the reference does) and keeps its sorted
// eigenvalues.
std::vector<double> run_module(benchmark::State& state, const vectest::Module& module, const std::string& line, int p) {
  const Mesh& ms = mesh();
  vectest::Job job(module.program + std::to_string(p), module);
  job.write(ms.model, line, {}, "", 0.0, 512 * 262144);
  for (auto _ : state) {
    state.PauseTiming();
    vectest::patch_control_word(41, 1);
    state.ResumeTiming();
    if (job.run() > 1) state.SkipWithError((module.program + " stopped").c_str());
  }
  std::vector<double> values = vectest::read_vec(job.dir / "JOB.VEC", ms.model.n, p).lambda;
  std::sort(values.begin(), values.end());
  state.counters["eq"] = ms.model.n;
  return values;
}

void BM_Krylmodes(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  // Runs of four times the modes wanted (at least 100 vectors) in blocks of six, the width of the
  // solver's vector groups: one or two runs accept all P.
  const std::string line =
      "P=" + std::to_string(p) + " V=" + std::to_string(std::max(100, 4 * p)) + " B=6 ITE=1 ERROR=1.0E-5";
  g_krylmodes[p] = run_module(state, {"krylmodes", "LANCZOS", "LAN", kavel::lanczos::lanczos_driver}, line, p);
  const kavel::lanczos::LanczosStatistics& st = kavel::lanczos::last_lanczos_statistics();
  state.counters["fact"] = st.factorizations;
  state.counters["solves_per_mode"] = static_cast<double>(st.solve_columns) / p;
  state.counters["iterations"] = st.iterations;
  report_difference(state, p, g_krylmodes);
}

void BM_Subspmodes(benchmark::State& state) {
  const int p = static_cast<int>(state.range(0));
  // Shifts with Sturm checks after each budget of iterations; the subspace size follows the column
  // height of the factor.
  const std::string line = "V=" + std::to_string(p) + " C=1.0E-11 STURM=1";
  g_subspmodes[p] = run_module(state, {"subspmodes", "EIGEN", "EIG", kavel::subspace::subspace_driver}, line, p);
  const kavel::subspace::SubspaceStatistics& st = kavel::subspace::last_subspace_statistics();
  state.counters["fact"] = st.factorizations;
  state.counters["solves_per_mode"] = static_cast<double>(st.solve_columns) / p;
  state.counters["iterations"] = st.iterations;
  report_difference(state, p, g_subspmodes);
}

}  // namespace

BENCHMARK(BM_Spectra)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Vecmodes)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Krylmodes)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Subspmodes)->Arg(20)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--mesh=", 7) == 0) g_mesh = std::atoi(argv[i] + 7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
