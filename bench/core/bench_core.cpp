// bench_core: generated models: the analysis core's reading and assembly plus the symbolic preparation,
// against the factorization of the same stiffness by the sparse solver. The element matrices are summed
// on every core (fill_s) and again on one thread (fill_1thread_s; fill_identical: the same bits).
// Frame buildings (fixed bases, no rigid floors, every node with six equations):
//   20 storeys, 10 x 10 bays:  2,541 nodes,  14,520 equations
//   40 storeys, 20 x 20 bays: 18,081 nodes, 105,840 equations
// Flat shell slabs of n x n quadrilaterals (edges held in Z, one corner held in plan):
//   100 x 100: 10,201 nodes, about 61,000 equations; 300 x 300: 90,601 nodes, about 543,000 equations
// Brick blocks of n x n x n 8-node solids (base held, self-weight and a pressure on the top face):
//   SOL21 40 x 40 x 40: 68,921 nodes, 201,720 equations; SOL8R 20 x 20 x 20: 9,261 nodes, 52,920 equations
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <analysislib/analysislib.h>
#include "solver/static_solve.h"
#include "symbolic/symbolic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "kavelcore/assemble.h"
#include "kavelcore/element_group.h"
#include "kavelcore/datasegments.h"
#include "kavelcore/readmodel.h"
#include "kavelcore/stiffness_fill.h"

namespace {

std::string building(int storeys, int bays) {
  const int n1 = bays + 1, per = n1 * n1;
  std::string t;
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=1 U=1 0 UNIT=0\n\nRESTRAINT\n1 %d 1 R=1  1  1  1  1  1  \n\nJOINT\n",
                per * (storeys + 1), per);
  t += b;
  for (int s = 0; s <= storeys; ++s)
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < n1; ++i) {
        std::snprintf(b, sizeof b, "%d C=%.6f %.6f %.6f\n", s * per + j * n1 + i + 1, 6.0 * i, 6.0 * j, 3.6 * s);
        t += b;
      }
  t += "\nFRAME\n2 1 2 Z=-1 O=2 \n1 N=1 B=0.6 0.6 U=30 W=25 C=1.2e-05\n2 N=1 B=0.6 0.3 U=30 W=25 C=1.2e-05\n"
       "1 PZ=0 -20 -1 -20  \n";
  int e = 0;
  for (int s = 1; s <= storeys; ++s) {
    for (int k = 0; k < per; ++k) {
      std::snprintf(b, sizeof b, "%d %d %d M=1 DIR3=1 0 0 T=0 E=0 0 R=0  0  0  0  0  0  L=0 ACT=1 \n", ++e,
                    s * per + k + 1, (s - 1) * per + k + 1);
      t += b;
    }
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < bays; ++i) {
        const int a = s * per + j * n1 + i + 1;
        std::snprintf(b, sizeof b, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 ACT=1 \n", ++e, a, a + 1);
        t += b;
        const int c = s * per + i * n1 + j + 1;
        std::snprintf(b, sizeof b, "%d %d %d M=2 DIR2=0 0 1 T=3 E=0 0 R=0  0  0  0  0  0  L=1 ACT=1 \n", ++e, c,
                      c + n1);
        t += b;
      }
  }
  t += "\n";
  return t;
}

// A square shell slab of n x n elements, 0.5 m each, 0.2 m thick, under 10 kN/m2.
std::string slab(int n) {
  const int n1 = n + 1;
  std::string t;
  t.reserve(static_cast<size_t>(n1) * n1 * 40 + static_cast<size_t>(n) * n * 60);
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=1 U=1 0 UNIT=0\n\nJOINT\n", n1 * n1);
  t += b;
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n1; ++i) {
      std::snprintf(b, sizeof b, "%d C=%.6f %.6f 0\n", j * n1 + i + 1, 0.5 * i, 0.5 * j);
      t += b;
    }
  t += "\nRESTRAINT\n1 R=1 1 1 0 0 0\n2 R=0 1 1 0 0 0\n";
  for (int j = 0; j < n1; ++j)
    for (int i = 0; i < n1; ++i)
      if ((i == 0 || i == n || j == 0 || j == n) && j * n1 + i + 1 > 2) {
        std::snprintf(b, sizeof b, "%d R=0 0 1 0 0 0\n", j * n1 + i + 1);
        t += b;
      }
  t += "\nSHELL\nM=1 L=1 S=2 O=2 I=0\n1 U=0.2 E=3E7 A=1E-5 W=25\n1 1 2 3 4 P=-10 -10 -10 -10\n";
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int c1 = j * n1 + i + 1;
      std::snprintf(b, sizeof b, "%d M=1 Q=%d %d %d %d E=0 H=0.2 0.2 O=1 L=1 ACT=1\n", ++e, c1, c1 + 1, c1 + n1,
                    c1 + n1 + 1);
      t += b;
    }
  return t + "\n";
}

// A cube of n x n x n bricks, 0.5 m each, of the solids without (SOL21) or with rotations (SOL8R).
std::string block(int n, bool rotations) {
  const int n1 = n + 1, per = n1 * n1;
  std::string t;
  t.reserve(static_cast<size_t>(per) * n1 * 40 + static_cast<size_t>(n) * n * n * 80);
  char b[256];
  std::snprintf(b, sizeof b, "SYSTEM:\nN=%d L=1 U=1 0 UNIT=0\n\nJOINT\n", per * n1);
  t += b;
  for (int k = 0; k < n1; ++k)
    for (int j = 0; j < n1; ++j)
      for (int i = 0; i < n1; ++i) {
        std::snprintf(b, sizeof b, "%d C=%.6f %.6f %.6f\n", k * per + j * n1 + i + 1, 0.5 * i, 0.5 * j, 0.5 * k);
        t += b;
      }
  const char* rot = rotations ? "0 0 0" : "1 1 1";
  std::snprintf(b, sizeof b, "\nRESTRAINT\n1 %d 1 R=1 1 1 %s\n%d %d 1 R=0 0 0 %s\n\n%s\n", per, rot, per + 1, per * n1,
                rot, rotations ? "SOL8R" : "SOL21");
  t += b;
  t += "1 1 0 1 E=21 3 I=3 3 Z=-1 O=2 P=1 T=0\n1 1  W=25 M=2.5\n U=0.2 E=3e+07 A=1e-05\n1 P5=10 10 10 10\n"
       "1 L=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n";
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int lo = k * per + j * n1 + i + 1, hi = lo + per;
        std::snprintf(b, sizeof b, "%d S=1 O=1 J=8 M=1 0 L=%d ACT=1\nN=%d %d %d %d %d %d %d %d\n", ++e,
                      k == n - 1 ? 1 : 0, hi, hi + 1, hi + n1 + 1, hi + n1, lo, lo + 1, lo + n1 + 1, lo + n1);
        t += b;
      }
  return t + "\n";
}

// Model text of a benchmark's arguments: (0, storeys, bays) a building, (1, n, 0) a slab, (2, n, 0) a
// block of conforming bricks, (2, n, 1) a block of bricks with rotations.
std::string model_text(const benchmark::State& st) {
  if (st.range(0) == 2) return block(static_cast<int>(st.range(1)), st.range(2) != 0);
  return st.range(0) == 0 ? building(static_cast<int>(st.range(1)), static_cast<int>(st.range(2)))
                          : slab(static_cast<int>(st.range(1)));
}

struct Prepared {
  kcore::Model m;
  kcore::Assembly a;
  kavel::symbolic::SymbolicData sd;
};

// Reading, member formulation, loads, symbolic preparation and the filled stiffness values.
double since(std::chrono::steady_clock::time_point& t) {
  const auto now = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(now - t).count();
  t = now;
  return s;
}

struct Phases {
  double read = 0, assemble = 0, symbolic = 0, fill = 0, fill_one = 0;  // fill: every core; fill_one: one thread
  bool same = false;                                                    // both fills gave the same bits
};

void core_and_symbolic(const std::string& text, Prepared& p, std::unique_ptr<kavel::symbolic::StiffnessValues>& K,
                       Phases* ph = nullptr) {
  auto t = std::chrono::steady_clock::now();
  kcore::DataFile df;
  df.parse(text);
  p.m = kcore::Model{};
  kcore::read_model(df, p.m);
  const double t_read = since(t);
  kcore::assemble(p.m, p.a);
  const double t_asm = since(t);
  namespace sym = kavel::symbolic;
  const int neq = p.a.dofs.neq;
  std::vector<int> group_of_eq(neq + 1, -1);
  sym::GroupGraph g;
  for (int n = 1; n <= p.m.nodes; ++n)
    if (p.a.dofs.group_size[n] > 0) {
      const int gi = static_cast<int>(g.width.size());
      g.width.push_back(p.a.dofs.group_size[n]);
      for (int k = 0; k < p.a.dofs.group_size[n]; ++k) group_of_eq[p.a.dofs.first_eq[n] + k] = gi;
    }
  std::vector<int> gl;
  for (const auto& grp : p.a.groups)
    for (size_t k = 0; k < grp->matrices(); ++k) {
      gl.clear();
      for (int q : grp->equations(k)) gl.push_back(group_of_eq[q]);
      std::sort(gl.begin(), gl.end());
      gl.erase(std::unique(gl.begin(), gl.end()), gl.end());
      g.couple_all(gl.data(), static_cast<int>(gl.size()));
    }
  p.sd = sym::prepare(g, sym::SymbolicOptions{});
  const double t_sym = since(t);
  K = std::make_unique<sym::StiffnessValues>(p.sd);
  kcore::fill_stiffness(p.a, *K);
  const double t_fill = since(t);
  if (ph) {
    // The same sum on one thread: its time, and the check that every thread count gives the same bits.
    kavel::symbolic::StiffnessValues K1(p.sd);
    kcore::fill_stiffness(p.a, K1, 1);
    const double t_fill1 = since(t);
    *ph = Phases{t_read, t_asm,   t_sym,
                 t_fill, t_fill1, std::memcmp(K1.reals().data(), K->reals().data(), 8 * K1.reals().size()) == 0};
  }
}

void BM_AssemblyAndSymbolic(benchmark::State& st) {
  const std::string text = model_text(st);
  for (auto _ : st) {
    Prepared p;
    std::unique_ptr<kavel::symbolic::StiffnessValues> K;
    Phases ph;
    core_and_symbolic(text, p, K, &ph);
    benchmark::DoNotOptimize(K->reals().data());
    st.counters["read_s"] = ph.read;
    st.counters["elements_s"] = ph.assemble;
    st.counters["symbolic_s"] = ph.symbolic;
    st.counters["fill_s"] = ph.fill;
    st.counters["fill_1thread_s"] = ph.fill_one;
    st.counters["fill_identical"] = ph.same ? 1 : 0;
    st.counters["equations"] = p.a.dofs.neq;
    st.counters["nodes"] = p.m.nodes;
  }
}

void BM_Factorization(benchmark::State& st) {
  const std::string text = model_text(st);
  Prepared p;
  std::unique_ptr<kavel::symbolic::StiffnessValues> K;
  core_and_symbolic(text, p, K);
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_core_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  {
    alib::RunScope run;
    alib::set_job_name("BENCH");
    alib::JobRecord& r = alib::job_record();
    r.int5 = r.int6 = p.a.dofs.neq;
    kavel::symbolic::write_solver_files(p.sd, *K, nullptr);
    kavel::symbolic::store_control_words(p.sd);
    for (auto _ : st) {
      kavel::solver::StaticSolver s;
      s.factor();
      benchmark::DoNotOptimize(s.zero_pivots());
    }
    st.counters["equations"] = p.a.dofs.neq;
    st.counters["factor_entries"] = p.sd.factor_entries();
    st.counters["GFlop"] = p.sd.factor_flops() * 1e-9;
    alib::close_all_units();
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_AssemblyAndSymbolic)
    ->Args({0, 20, 10})
    ->Args({0, 40, 20})
    ->Args({1, 100, 0})
    ->Args({1, 300, 0})
    ->Args({2, 40, 0})
    ->Args({2, 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Factorization)
    ->Args({0, 20, 10})
    ->Args({0, 40, 20})
    ->Args({1, 100, 0})
    ->Args({1, 300, 0})
    ->Args({2, 40, 0})
    ->Args({2, 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
