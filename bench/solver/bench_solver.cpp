// bench_solver: factor and solve times of the sparse LDLᵀ solver on generated structural matrices,
// beside CHOLMOD's supernodal factorization on the same matrix and order.
//
//   bash bench/solver/run.sh [filter]      (builds build-bench/ and runs on the machine's cores)
//
// Models: brick meshes n×n×n of 8-node elements (3 equations per node) and shell-like grids n×n
// of 4-node elements (6 equations per node); values are sums of random positive semi-definite
// element matrices plus a small diagonal. Every solver gets the same METIS order.
//
// Names carry the model and size, so a filter picks a subset: "brick/n:24", "shell", "n:40" (the
// 40³ brick takes minutes on one thread). Ours runs "cold" (a fresh solver state: the first
// factorization of the process for that model) and "warm" (the same state factored a second
// time), each with one thread and with every core (threads:N); CHOLMOD runs with 1, 2, 4 and every
// OpenBLAS thread and no OpenMP threads of its own (see main). ours_scaling reports the parallel
// efficiency T1 / (p·Tp) for 2, 4 and 8 threads of warm runs; ours_cold_warm times cold and warm
// in pairs, round after round (on one thread and every core with CHOLMOD beside them in each round),
// and reports the medians. Rates are per wall-clock second.
// Each of our runs reports its wall seconds by phase (assemble_s: row lists and stiffness into the
// trapezoids; earlier_s: updates from blocks of earlier reduction blocks; factor_s; write_s: the
// factored records), its page faults and its system seconds; ours_files runs the modules' own path
// (solver files on disk, cold and warm in one solver object). ours_kernels times each kernel set the
// processor has (avx2, avx512) on one thread and every core; multiply_add_peak measures the
// machine's multiply-add ceiling (independent 4-wide fused multiply-adds) with one thread and every
// core, and each factorization, ours and CHOLMOD's, reports its flop rate as a share of the ceiling
// on its threads (peak_share); memory_bandwidth measures the machine's
// memory bandwidth with one thread and every core, the ceiling of the update kernels, which read
// about 1.3 bytes of source per multiply or add on the bricks (3-wide targets, 6-wide sources) when
// each target reads its sources alone; first_touch measures the cost of memory new to the process
// (a cold run's records), on memory the machine hands back to its host after a pause and on memory
// it still backs; ours_chains times every core without and with chains of
// targets (the top separators' targets factored together, window by window of their rows below, so
// that a source's rows come from memory once for the chain).
// KAVEL_BENCH_BRICK=N adds an N³ brick (e.g. 32: the 40³ brick's shape in a third of its time).
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <analysislib/job_files.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>
#include "solver/static_solve.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "solver/tests/support.h"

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

// The cores the process may run on (a run confined to some cores, e.g. by taskset, names and runs
// its cases with that many threads rather than crowding them with one for each core of the machine);
// KAVEL_BENCH_CORES=N names another count (e.g. 8 on a machine shared with other work).
const int kCores = [] {
  if (const char* env = std::getenv("KAVEL_BENCH_CORES"); env && std::atoi(env) > 0) return std::atoi(env);
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return int(std::max(1u, std::thread::hardware_concurrency()));
}();

// Blocks in core for a share of the factor (1: all of it, the usual in-core run).
int blocks_in_core(const Problem& p, double memory_share) {
  if (memory_share >= 1.0) return 30;
  return std::max(1, int(memory_share * p.d.factor_entries() / p.d.w46) - 1);
}

void factor_counters(benchmark::State& state, const Problem& p, const Loaded& run) {
  state.counters["neq"] = p.d.neq;
  state.counters["blocks"] = p.d.w48;
  state.counters["in_core_blocks"] = run.st.blocks_in_core;
  state.counters["factor_nnz"] = p.d.factor_entries();
  state.counters["parallel_blocks"] = run.st.parallel_blocks;
  // The update coefficients the passes of batches and chains made, and the target columns they
  // covered: the work a pass on several threads could do again in each window (compare with one
  // thread's).
  state.counters["coef_makings"] = double(run.st.coefficient_makings);
  state.counters["coef_columns"] = double(run.st.coefficient_columns);
  state.counters["GFLOP/s"] =
      benchmark::Counter(p.d.factor_flops() * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
  state.SetLabel(kavel::solver::kernel_isa());
}

// Thread seconds of the last factorization's passes on several threads by what the threads did
// (th_targets_s: targets one at a time; th_chain_own_s, th_chain_windows_s: chains' own rows and
// their windows below; th_shared_s: shared targets' parts and windows; th_wait_s: waiting), and
// th_busy: the threads kept busy on average over the in-core factorization's wall time, and
// split_ranges: the row ranges of chains' own rows that threads other than the chain's took, and
// outer_passes: the passes of sources from outside chains made window by window.
void thread_counters(benchmark::State& state, const kavel::solver::SparseState& st) {
  const auto& t = st.thread_seconds;
  state.counters["th_targets_s"] = t.targets;
  state.counters["th_chain_own_s"] = t.chain_own;
  state.counters["th_chain_windows_s"] = t.chain_windows;
  state.counters["th_shared_s"] = t.shared;
  state.counters["th_wait_s"] = t.waiting;
  const double busy = t.targets + t.chain_own + t.chain_windows + t.shared;
  if (st.phase_seconds.factor > 0) state.counters["th_busy"] = busy / st.phase_seconds.factor;
  state.counters["split_ranges"] = st.split_ranges;
  state.counters["outer_passes"] = st.outer_passes;
}

// Processor seconds of every thread of the process (a loaded machine stretches the wall clock, much
// less this).
double process_cpu() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Minor page faults and system processor seconds of the process so far.
void fault_count(double& faults, double& sys) {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  faults = double(u.ru_minflt);
  sys = double(u.ru_stime.tv_sec) + 1e-6 * double(u.ru_stime.tv_usec);
}

double now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// The machine's multiply-add ceiling in GFLOP/s on `threads` threads at once: independent fused
// multiply-adds (two flops a lane, ten chains per thread so that no result waits on the one before),
// 8-wide where the processor has AVX-512 (the factorization then runs its AVX-512 kernels), else
// 4-wide where it has AVX2 with FMA; otherwise 0. Measured once per thread count.
[[gnu::target("avx2,fma")]] double madd_chains(long n) {
  typedef double v4 __attribute__((vector_size(32)));
  v4 a[10];
  for (int j = 0; j < 10; ++j) a[j] = v4{1.0 + j * 1e-9, 1.0, 1.0, 1.0};
  const v4 b = {0.9999999, 0.9999999, 0.9999999, 0.9999999}, c = {1e-9, 1e-9, 1e-9, 1e-9};
  for (long i = 0; i < n; ++i)
#pragma GCC unroll 10
    for (int j = 0; j < 10; ++j) a[j] = __builtin_ia32_vfmaddpd256(a[j], b, c);
  double sum = 0;
  for (int j = 0; j < 10; ++j) sum += a[j][0];
  return sum;
}
[[gnu::target("avx512f")]] double madd_chains_512(long n) {
  __m512d a[10];
  for (int j = 0; j < 10; ++j) a[j] = _mm512_set1_pd(1.0 + j * 1e-9);
  const __m512d b = _mm512_set1_pd(0.9999999), c = _mm512_set1_pd(1e-9);
  for (long i = 0; i < n; ++i)
#pragma GCC unroll 10
    for (int j = 0; j < 10; ++j) a[j] = _mm512_fmadd_pd(a[j], b, c);
  double sum = 0;
  for (int j = 0; j < 10; ++j) sum += _mm512_cvtsd_f64(a[j]);
  return sum;
}
double madd_peak_gflops(int threads) {
  static std::map<int, double> measured;
  if (auto it = measured.find(threads); it != measured.end()) return it->second;
  double g = 0;
  const bool wide = __builtin_cpu_supports("avx512f");
  if (wide || (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))) {
    const long n = 100000000;
    const double flops = wide ? 160.0 : 80.0;  // per step of the chains
    std::vector<double> sums(static_cast<size_t>(threads));
    for (int rep = 0; rep < 3; ++rep) {
      const double t0 = now();
      std::vector<std::thread> pool;
      for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] { sums[size_t(t)] = wide ? madd_chains_512(n) : madd_chains(n); });
      for (auto& t : pool) t.join();
      g = std::max(g, flops * 1e-9 * double(n) * threads / (now() - t0));
    }
    benchmark::DoNotOptimize(sums.data());
  }
  return measured[threads] = g;
}
// peak_share: the run's flops per second over the machine's multiply-add ceiling on its threads.
void peak_share(benchmark::State& state, const Problem& p, double seconds, int threads) {
  if (const double peak = madd_peak_gflops(threads); peak > 0 && seconds > 0)
    state.counters["peak_share"] = 1e-9 * p.d.factor_flops() / seconds / peak;
}

// Our factorization with range(1) threads. Cold: the first factorization of a fresh state (its
// record store and buffers never used); warm: the second of the same state. memory_share < 1 runs
// out of core with that share of the factor in memory.
void ours_factor(benchmark::State& state, int kind, bool warm, double memory_share) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  const int C = blocks_in_core(p, memory_share);
  Loaded run(p.d, *p.K, C, C);
  run.st.reports = &quiet;
  run.st.threads = int(state.range(1));
  if (warm) run.factor();
  const double cpu0 = process_cpu();
  double f0, s0, f1, s1;
  fault_count(f0, s0);
  const double t0 = now();
  for (auto _ : state) run.factor();
  const double seconds = (now() - t0) / double(state.iterations());
  fault_count(f1, s1);
  state.counters["cpu_s"] = process_cpu() - cpu0;
  peak_share(state, p, seconds, std::max(1, int(state.range(1))));
  state.counters["sys_s"] = s1 - s0;
  state.counters["faults"] = f1 - f0;
  const auto& ph = run.st.phase_seconds;
  state.counters["assemble_s"] = ph.assemble;
  state.counters["earlier_s"] = ph.earlier;
  state.counters["factor_s"] = ph.factor;
  state.counters["write_s"] = ph.write;
  thread_counters(state, run.st);
  factor_counters(state, p, run);
}

// Touches `bytes` of fresh memory on huge pages, a write a page, on `threads` threads at once, and
// frees it; returns the wall seconds of the touch. A virtual machine hands memory its guest has freed
// back to its host after a pause of a few seconds (free-page reporting), and the first use of such
// memory again costs the host's backing of it, page by page, on top of the guest's clearing; memory
// freed just now comes back to the next allocations already backed.
double touch_fresh(size_t bytes, int threads) {
  void* q = nullptr;
  if (posix_memalign(&q, size_t(2) << 20, bytes) != 0) return 0;
  madvise(q, bytes, MADV_HUGEPAGE);
  const double t0 = now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([=] {
      const size_t lo = bytes / size_t(threads) * size_t(t),
                   hi = t + 1 == threads ? bytes : lo + bytes / size_t(threads);
      kavel::solver::touch_pages(static_cast<char*>(q) + lo, hi - lo, false);
    });
  for (auto& t : pool) t.join();
  const double seconds = now() - t0;
  std::free(q);
  return seconds;
}

// The machine's cost of memory new to the process: 1 GB on huge pages touched on range(0) threads,
// returned_s after a pause of 5 s (memory the machine may have handed back to its host meanwhile),
// reused_s right after the same bytes were touched and freed (memory the machine still backs).
void first_touch(benchmark::State& state) {
  const int threads = int(state.range(0));
  const size_t gb = size_t(1) << 30;
  double returned = 0, reused = 0;
  for (auto _ : state) {
    sleep(5);
    returned = touch_fresh(gb, threads);
    reused = touch_fresh(gb, threads);
  }
  state.counters["returned_s"] = returned;
  state.counters["reused_s"] = reused;
}

// Cold and warm in pairs: each round a fresh state factored twice with range(1) threads, its first
// factorization (cold) and its second (warm) timed back to back, so that the machine's own swings
// (a virtual machine's speed may change by a quarter from one minute to the next) weigh on both
// alike. Reports the medians over the rounds of cold_ms, warm_ms and of each round's cold/warm,
// with the least and the largest ratio. Each round then does the same with a second fresh state
// whose cold run starts on memory the machine still backs (touch_fresh of the factor's bytes right
// before it): backed_cold_over_warm and its range, the cold run's own cost without the host's. On
// one thread and on every core each round also factors with CHOLMOD supernodal (a fresh factor, as
// many OpenBLAS threads) right after ours: cholmod_ms, and the medians of its time over our warm and
// cold ones (above 1: ours ahead). KAVEL_BENCH_PAIRS rounds (default 3; 2 on the 40³ brick).
double reference_factor_seconds(const Problem& p, int blas);  // < 0: no reference in this build
void ours_cold_warm(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  const char* r = std::getenv("KAVEL_BENCH_PAIRS");
  const int rounds = r && std::atoi(r) > 0 ? std::atoi(r) : (state.range(0) == 40 ? 2 : 3);
  const int threads = int(state.range(1));
  std::vector<double> cold, warm, ratio, backed, reference, over_warm, over_cold;
  auto pair = [&](bool back, double& c, double& w) {
    Loaded run(p.d, *p.K, 30, 30);
    run.st.reports = &quiet;
    run.st.threads = threads;
    if (back) touch_fresh(size_t(p.d.factor_entries()) * 10, kCores);  // the records' 8 bytes an entry, and more
    const double t0 = now();
    run.factor();
    const double t1 = now();
    run.factor();
    const double t2 = now();
    c = 1e3 * (t1 - t0);
    w = 1e3 * (t2 - t1);
  };
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      double c, w;
      pair(false, c, w);
      cold.push_back(c);
      warm.push_back(w);
      ratio.push_back(c / w);
      pair(true, c, w);
      backed.push_back(c / w);
      if (threads != 1 && threads != kCores) continue;
      if (const double s = reference_factor_seconds(p, threads); s > 0) {
        reference.push_back(1e3 * s);
        over_warm.push_back(reference.back() / warm.back());
        over_cold.push_back(reference.back() / cold.back());
      }
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  };
  state.counters["cold_ms"] = median(cold);
  state.counters["warm_ms"] = median(warm);
  state.counters["cold_over_warm"] = median(ratio);
  state.counters["least_ratio"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["largest_ratio"] = *std::max_element(ratio.begin(), ratio.end());
  state.counters["backed_cold_over_warm"] = median(backed);
  state.counters["backed_least"] = *std::min_element(backed.begin(), backed.end());
  state.counters["backed_largest"] = *std::max_element(backed.begin(), backed.end());
  if (!reference.empty()) {
    state.counters["cholmod_ms"] = median(reference);
    state.counters["cholmod_over_warm"] = median(over_warm);
    state.counters["cholmod_over_cold"] = median(over_cold);
  }
}

// Warm factorizations of one state with 1, 2, 4 and 8 threads; eff_p = T1 / (p·Tp); cpuP_s the
// processor seconds of the run on P threads.
void ours_scaling(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.st.threads = 1;
  run.factor();
  std::map<int, double> seconds, cpu;
  for (auto _ : state) {
    for (int t : {1, 2, 4, 8}) {
      run.st.threads = t;
      const double t0 = now(), c0 = process_cpu();
      run.factor();
      seconds[t] = now() - t0;
      cpu[t] = process_cpu() - c0;
    }
  }
  for (const auto& [t, sec] : seconds) {
    state.counters["T" + std::to_string(t) + "_ms"] = 1e3 * sec;
    // Processor seconds of all threads: beyond T1's, what waiting, spinning and the threads' fight
    // for memory bandwidth cost.
    state.counters["cpu" + std::to_string(t) + "_s"] = cpu[t];
    if (t > 1) state.counters["eff" + std::to_string(t)] = seconds[1] / (t * sec);
  }
  state.counters["neq"] = p.d.neq;
}

// Warm factorizations of one state with each kernel set the processor has (base, avx2, avx512), on
// one thread and on every core: <set>_<threads>_ms. The sets give the same factor (avx2 and avx512
// the same bytes); only the time differs.
void ours_kernels(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.st.threads = 1;
  run.factor();
  for (auto _ : state) {
    for (const char* isa : {"avx2", "avx512"}) {
      if (!kavel::solver::use_kernels(isa)) continue;
      for (int t : {1, kCores}) {
        run.st.threads = t;
        const double t0 = now();
        run.factor();
        state.counters[std::string(isa) + "_" + std::to_string(t) + "_ms"] = 1e3 * (now() - t0);
      }
    }
  }
  kavel::solver::use_kernels(nullptr);
}

// Settings "A:B[:C],..." from the environment variable `name` (else from `fallback`), C 0 where
// absent.
std::vector<std::array<int, 3>> settings_from(const char* name, const char* fallback) {
  std::vector<std::array<int, 3>> out;
  const char* named = std::getenv(name);
  for (const char* c = named && *named ? named : fallback; *c;) {
    int a = 0, b = 0, x = 0, used = 0;
    if (std::sscanf(c, "%d:%d%n", &a, &b, &used) != 2) break;
    c += used;
    if (std::sscanf(c, ":%d%n", &x, &used) == 1) c += used;
    out.push_back({a, b, x});
    if (*c == ',') ++c;
  }
  return out;
}

// Warm factorizations of one state on every core without chains (each target's rows shared out
// on their own: chains_off_ms) and with chains of G targets in windows of up to R rows (G<G>_R<R>_ms),
// after one of each to warm the state; KAVEL_BENCH_CHAINS="G:R,G:R:KB,..." names the settings (default
// 32:256,32:512, the first the solver's own; KB: the source kilobytes a window may read for one
// target, in place of half the second-level cache, _KB<KB> in the name). All give the same factor; chained_targets
// counts the targets of the last setting's chains.
void ours_chains(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.st.threads = kCores;
  struct Setting {
    int g, r, kb;
  };
  std::vector<Setting> settings = {{0, 256, 0}};
  for (const auto& [g, r, kb] : settings_from("KAVEL_BENCH_CHAINS", "32:256,32:512")) settings.push_back({g, r, kb});
  auto set = [&](const Setting& x) {
    run.st.chain_targets = x.g;
    run.st.chain_rows = x.r;
    run.st.chain_cache_bytes = int64_t(x.kb) * 1024;
  };
  for (const Setting& x : settings) {
    set(x);
    run.factor();
  }
  for (auto _ : state) {
    for (const Setting& x : settings) {
      set(x);
      const double t0 = now(), c0 = process_cpu();
      run.factor();
      const std::string name = x.g > 0 ? "G" + std::to_string(x.g) + "_R" + std::to_string(x.r) +
                                             (x.kb > 0 ? "_KB" + std::to_string(x.kb) : std::string())
                                       : std::string("chains_off");
      state.counters[name + "_ms"] = 1e3 * (now() - t0);
      state.counters[name + "_cpu_s"] = process_cpu() - c0;
    }
  }
  state.counters["chained_targets"] = run.st.chained_targets;
  state.counters["neq"] = p.d.neq;
}

// Warm factorizations of one state on one thread with batches of up to B chain targets whose rows
// are taken in windows of KB kilobytes of the batch's targets (B<B>_KB<KB>_ms; KB 0: the solver's
// own, four times the second-level cache), each setting run `rounds` times in turn after one of each
// to warm the state, so that a loaded machine weighs on every setting alike.
// KAVEL_BENCH_BATCHES="B:KB,..." names the settings (default 8:100000, 16:0, 32:0: batches of 8 in
// one window, of 16, and the solver's own); KAVEL_BENCH_ROUNDS the rounds (default 2). All give the
// same factor.
void ours_batches(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.st.threads = 1;
  const auto settings = settings_from("KAVEL_BENCH_BATCHES", "8:100000,16:0,32:0");
  const char* r = std::getenv("KAVEL_BENCH_ROUNDS");
  const int rounds = r && std::atoi(r) > 0 ? std::atoi(r) : 2;
  auto set = [&](const std::array<int, 3>& x) {
    run.st.batch_targets = x[0];
    run.st.batch_cache_bytes = int64_t(x[1]) * 1024;
  };
  for (const auto& x : settings) {
    set(x);
    run.factor();
  }
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round)
      for (const auto& x : settings) {
        set(x);
        const double t0 = now();
        run.factor();
        const std::string name =
            "B" + std::to_string(x[0]) + "_KB" + std::to_string(x[1]) + "_r" + std::to_string(round) + "_ms";
        state.counters[name] = 1e3 * (now() - t0);
      }
  }
  state.counters["neq"] = p.d.neq;
}

// The modules' own path: the job's solver files on disk (NAME.IAX, NAME.NZP, NAME.KX in a temporary
// folder) and one StaticSolver that factors twice: cold_ms is its first factorization (factored
// blocks written into a file that ends with the stiffness), warm_ms the second (overwriting them).
void ours_files(benchmark::State& state, int kind) {
  Problem& p = problem(kind, int(state.range(0)));
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_solver_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  const std::string threads = std::to_string(state.range(1));
  setenv("KAVEL_THREADS", threads.c_str(), 1);
  {
    alib::RunScope scope;
    alib::set_job_name("BENCH");
    alib::JobRecord& r = alib::job_record();
    r.int5 = r.int6 = p.d.neq;
    kavel::symbolic::write_solver_files(p.d, *p.K, nullptr);
    kavel::symbolic::store_control_words(p.d);
    for (auto _ : state) {
      kavel::solver::StaticSolver s;
      double f0, s0, f1, s1;
      fault_count(f0, s0);
      const double t0 = now();
      s.factor();
      const double t1 = now();
      fault_count(f1, s1);
      const auto cold = s.state().phase_seconds;
      s.factor();
      const double t2 = now();
      state.counters["cold_write_s"] = cold.write;
      state.counters["cold_assemble_s"] = cold.assemble;
      state.counters["cold_ms"] = 1e3 * (t1 - t0);
      state.counters["warm_ms"] = 1e3 * (t2 - t1);
      state.counters["cold_faults"] = f1 - f0;
      state.counters["cold_sys_s"] = s1 - s0;
      const auto& ph = s.state().phase_seconds;
      state.counters["warm_write_s"] = ph.write;
    }
    alib::close_all_units();
  }
  unsetenv("KAVEL_THREADS");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// The solve of range(2) columns (1: a static load case; 6: one vector group of the eigen modules'
// repeated solves) on range(1) threads, after a factorization on as many.
void ours_solve(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  run.st.reports = &quiet;
  run.st.threads = int(state.range(1));
  run.factor();
  const int n = int(state.range(2));
  std::vector<double> b(size_t(p.d.neq) * n, 1.0);
  for (auto _ : state) {
    std::vector<double> x = b;
    kavel::solver::sparse_solve(run.st, 1, x.data(), run.ints.data(), run.reals.data(), n, 0);
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["parallel_blocks"] = run.st.parallel_solve_blocks;
}

// The product with the stored stiffness (one vector), for comparison with the solve.
void ours_multiply(benchmark::State& state, int kind) {
  alib::RunScope scope;
  Problem& p = problem(kind, int(state.range(0)));
  Loaded run(p.d, *p.K, 30, 30);
  std::vector<double> x(p.d.neq, 1.0), y(p.d.neq);
  for (auto _ : state) {
    std::fill(y.begin(), y.end(), 0.0);
    kavel::solver::sparse_multiply(run.st, 1, x.data(), y.data(), run.ints.data(), run.reals.data(), 1);
    benchmark::DoNotOptimize(y.data());
  }
}

// The multiply-add ceiling above on one thread and on every core.
void multiply_add_peak(benchmark::State& state) {
  for (auto _ : state) state.counters["GFLOP/s"] = madd_peak_gflops(int(state.range(0)));
}

// The memory bandwidth the update kernels can reach on this machine, to set their figures
// against: `threads` threads, each on its own slice of arrays far larger than the caches (256 MB
// each). "read" sums one array (the sources), "update" is y += a·x (a target row read and written
// beside a source row: the update kernel's pattern), "triad" z = x + a·y. Bytes per second count
// every byte read or written once (write-allocate reads not counted).
void memory_bandwidth(benchmark::State& state) {
  const int threads = int(state.range(0));
  const size_t n = size_t(32) << 20;  // doubles per array
  static std::vector<double> x, y, z;
  if (x.empty()) {
    x.assign(n, 1.0);
    y.assign(n, 2.0);
    z.assign(n, 0.0);
  }
  double read_s = 1e30, update_s = 1e30, triad_s = 1e30;
  std::vector<double> sums(size_t(threads) * 8);
  auto run = [&](int kind) {
    const double t0 = now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        const size_t lo = n * t / threads, hi = n * (t + 1) / threads;
        double* X = x.data();
        double* Y = y.data();
        double* Z = z.data();
        if (kind == 0) {
          // Eight independent vector sums, so the adds keep up with memory.
          typedef double v2 __attribute__((vector_size(16)));
          v2 a[8] = {};
          for (size_t i = lo & ~size_t(15); i + 16 <= hi; i += 16)
            for (int k = 0; k < 8; ++k) a[k] += v2{X[i + 2 * k], X[i + 2 * k + 1]};
          for (int k = 1; k < 8; ++k) a[0] += a[k];
          sums[size_t(t) * 8] = a[0][0] + a[0][1];
        } else if (kind == 1) {
          for (size_t i = lo; i < hi; ++i) Y[i] += 1e-9 * X[i];
        } else {
          for (size_t i = lo; i < hi; ++i) Z[i] = X[i] + 1e-9 * Y[i];
        }
      });
    for (auto& t : pool) t.join();
    return now() - t0;
  };
  for (auto _ : state) {
    for (int rep = 0; rep < 3; ++rep) {
      read_s = std::min(read_s, run(0));
      update_s = std::min(update_s, run(1));
      triad_s = std::min(triad_s, run(2));
    }
  }
  benchmark::DoNotOptimize(sums.data());
  const double bytes = 8.0 * double(n);
  state.counters["read_GB/s"] = 1e-9 * bytes / read_s;
  state.counters["update_GB/s"] = 1e-9 * 3 * bytes / update_s;
  state.counters["triad_GB/s"] = 1e-9 * 3 * bytes / triad_s;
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
      for (int r = c; r < m; ++r)
        t.emplace_back(rows[r], d.super(s - 1, 1) + c, trap[long(c) * m - long(c) * (c + 1) / 2 + r]);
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

// OpenBLAS's thread count, set through the library CHOLMOD loaded (false when that BLAS has no
// such switch: the reference then runs with whatever its BLAS uses).
bool blas_threads(int n) {
  using SetThreads = void (*)(int);
  auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
  if (!set) return false;
  set(n);
  return true;
}

double reference_factor_seconds(const Problem& p, int blas) {
  Cholmod ch(p, true);
  if (!blas_threads(blas)) return -1;
  const double t0 = now();
  cholmod_factorize(ch.A, ch.L, &ch.c);
  const double seconds = now() - t0;
  blas_threads(1);
  return seconds;
}

// range(1): BLAS threads under CHOLMOD.
void cholmod_factor_bench(benchmark::State& state, int kind, bool supernodal) {
  Problem& p = problem(kind, int(state.range(0)));
  Cholmod ch(p, supernodal);
  if (!blas_threads(int(state.range(1))))
    state.SetLabel("BLAS thread count not settable");
  else
    state.SetLabel(std::string("OMP_THREAD_LIMIT=") + (std::getenv("OMP_THREAD_LIMIT") ?: "-") +
                   " OMP_WAIT_POLICY=" + (std::getenv("OMP_WAIT_POLICY") ?: "-"));
  const double t0 = now();
  for (auto _ : state) cholmod_factorize(ch.A, ch.L, &ch.c);
  const double seconds = (now() - t0) / double(state.iterations());
  blas_threads(1);
  peak_share(state, p, seconds, int(state.range(1)));
  state.counters["GFLOP/s"] =
      benchmark::Counter(p.d.factor_flops() * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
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
#else
double reference_factor_seconds(const Problem&, int) { return -1; }
#endif

}  // namespace

// Side by side per model: ours cold and warm (1, 2, 4 threads and every core), then CHOLMOD
// supernodal (as many BLAS threads). Sizes: the 24³ and 40³ bricks and the 300×300 shell grid.
inline void thread_counts(benchmark::internal::Benchmark* b, int n) {
  for (int t : {1, 2, 4})
    if (t < kCores) b->Args({n, t});
  b->Args({n, kCores});
}
#define OURS(name, kind, warm, share, n)                                      \
  BENCHMARK_CAPTURE(ours_factor, name, kind, warm, share)                     \
      ->ArgNames({"n", "threads"})                                            \
      ->Apply([](benchmark::internal::Benchmark* b) { thread_counts(b, n); }) \
      ->Unit(benchmark::kMillisecond)                                         \
      ->Iterations(1)                                                         \
      ->UseRealTime()
#ifdef KAVEL_HAVE_REFERENCES
#define CHOLMOD_SUPER(name, kind, n)                                          \
  BENCHMARK_CAPTURE(cholmod_factor_bench, name, kind, true)                   \
      ->ArgNames({"n", "blas_threads"})                                       \
      ->Apply([](benchmark::internal::Benchmark* b) { thread_counts(b, n); }) \
      ->Unit(benchmark::kMillisecond)                                         \
      ->Iterations(1)                                                         \
      ->UseRealTime()
#else
#define CHOLMOD_SUPER(name, kind, n) static_assert(true)
#endif
OURS(brick_cold, 0, false, 1.0, 24);
OURS(brick_warm, 0, true, 1.0, 24);
CHOLMOD_SUPER(brick_supernodal, 0, 24);
OURS(brick_out_of_core_cold, 0, false, 0.1, 24);
OURS(brick_cold, 0, false, 1.0, 40);
OURS(brick_warm, 0, true, 1.0, 40);
CHOLMOD_SUPER(brick_supernodal, 0, 40);
OURS(shell_cold, 1, false, 1.0, 300);
OURS(shell_warm, 1, true, 1.0, 300);
CHOLMOD_SUPER(shell_supernodal, 1, 300);
BENCHMARK_CAPTURE(ours_cold_warm, brick, 0)
    ->ArgNames({"n", "threads"})
    ->Apply([](benchmark::internal::Benchmark* b) { thread_counts(b, 24); })
    ->Apply([](benchmark::internal::Benchmark* b) { thread_counts(b, 40); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours_cold_warm, shell, 1)
    ->ArgNames({"n", "threads"})
    ->Apply([](benchmark::internal::Benchmark* b) { thread_counts(b, 300); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours_files, brick, 0)
    ->ArgNames({"n", "threads"})
    ->Args({24, 1})
    ->Args({24, kCores})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(ours_files, shell, 1)
    ->ArgNames({"n", "threads"})
    ->Args({300, 1})
    ->Args({300, kCores})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(ours_scaling, brick, 0)->ArgName("n")->Arg(24)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_chains, brick, 0)->ArgName("n")->Arg(24)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_chains, shell, 1)->ArgName("n")->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_batches, brick, 0)->ArgName("n")->Arg(24)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_batches, shell, 1)->ArgName("n")->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_kernels, brick, 0)->ArgName("n")->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_kernels, shell, 1)->ArgName("n")->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
// The machine's own figures, once on one thread and once on every core.
inline void machine_case(benchmark::internal::Benchmark* b) {
  b->ArgName("threads")->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
BENCHMARK(memory_bandwidth)->Apply(machine_case);
BENCHMARK(first_touch)->Apply(machine_case);
BENCHMARK(multiply_add_peak)->Apply(machine_case);
BENCHMARK_CAPTURE(ours_scaling, shell, 1)->ArgName("n")->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ours_solve, brick, 0)
    ->ArgNames({"n", "threads", "columns"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int c : {1, 6}) b->Args({24, 1, c})->Args({24, kCores, c});
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours_solve, shell, 1)
    ->ArgNames({"n", "threads", "columns"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int c : {1, 6}) b->Args({300, 1, c})->Args({300, kCores, c});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(ours_multiply, brick, 0)->ArgName("n")->Arg(24)->Unit(benchmark::kMillisecond);
#ifdef KAVEL_HAVE_REFERENCES
BENCHMARK_CAPTURE(cholmod_factor_bench, brick_simplicial, 0, false)
    ->ArgNames({"n", "blas_threads"})
    ->Args({24, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(eigen_factor, brick, 0)->ArgName("n")->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(cholmod_solve_bench, brick, 0)->ArgName("n")->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(cholmod_solve_bench, shell, 1)->ArgName("n")->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// CHOLMOD runs parts of its supernodal factorization (the assembly of updates) on an OpenMP team of
// its own, of a fixed size whatever OMP_NUM_THREADS says, and libgomp lets those threads spin after
// each parallel loop, on the very cores OpenBLAS's threads then need for the dense products: with 8
// OpenBLAS threads on 8 cores the 24³ brick took 6 to 8 times as long as with one. And the "one
// thread" runs were not on one core. With OMP_THREAD_LIMIT=1 CHOLMOD's team is its calling thread,
// so a case runs on exactly the OpenBLAS threads it names; that was also its fastest setting on
// every core (sleeping OpenMP threads, OMP_WAIT_POLICY=PASSIVE, cost more in wake-ups than their
// share of the assembly gave back). libgomp reads the limit once, when it starts, so the benchmark
// starts itself again with it unless the caller set a limit or a wait policy of their own.
int main(int argc, char** argv) {
#ifdef KAVEL_HAVE_REFERENCES
  if (!std::getenv("OMP_THREAD_LIMIT") && !std::getenv("OMP_WAIT_POLICY")) {
    setenv("OMP_THREAD_LIMIT", "1", 1);
    execv("/proc/self/exe", argv);  // on failure the run goes on with libgomp's defaults
  }
#endif
  // KAVEL_BENCH_BRICK=N adds the N³ brick (warm on 1, 2 and every thread, cold on 1 and every thread, and
  // its scaling): a size between 24 and 40 shows the large brick's shape in a fraction of its time.
  if (const char* extra = std::getenv("KAVEL_BENCH_BRICK"); extra && std::atoi(extra) > 1) {
    const int n = std::atoi(extra);
    benchmark::RegisterBenchmark("ours_factor/brick_warm_extra",
                                 [](benchmark::State& s) { ours_factor(s, 0, true, 1.0); })
        ->ArgNames({"n", "threads"})
        ->Args({n, 1})
        ->Args({n, 2})
        ->Args({n, kCores})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ours_chains/brick_extra", [](benchmark::State& s) { ours_chains(s, 0); })
        ->ArgName("n")
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("ours_factor/brick_cold_extra",
                                 [](benchmark::State& s) { ours_factor(s, 0, false, 1.0); })
        ->ArgNames({"n", "threads"})
        ->Args({n, 1})
        ->Args({n, kCores})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ours_scaling/brick_extra", [](benchmark::State& s) { ours_scaling(s, 0); })
        ->ArgName("n")
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
