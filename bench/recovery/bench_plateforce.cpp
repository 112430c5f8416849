// bench/recovery/bench_plateforce: plateforce on a 300 x 300 shell slab over 20 combinations
//
// The job (a flat slab of distorted quadrilaterals, five static load cases, twenty combinations) is
// written once. BM_IoFloor reads NAME.T14 and NAME.DIS and writes files of the sizes of the result
// files the element phase leaves (NAME.P14, NAME.U41, NAME.U42) in 1 MB blocks; BM_Plateforce runs
// the program with O=1 (element results, no averaging), printing element 1 only (DELE), in core and
// with a work array that forces element blocks. Environment: BENCH_SIDE overrides the 300 elements
// per side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "recovery/tests/shell_fixture.h"

using namespace rtest;

namespace {

struct BigSlab {
  std::unique_ptr<JobDir> job;
  long long out_bytes = 0;
  int side = 300;
  BigSlab() {
    if (const char* s = std::getenv("BENCH_SIDE")) side = std::atoi(s);
    const int nlc = 5, ncomb = 20;
    job = std::make_unique<JobDir>("BIG");
    Mesh m;
    for (int j = 0; j <= side; ++j)
      for (int i = 0; i <= side; ++i) m.nodes.push_back({i + 0.1 * std::sin(0.7 * i * j), j + 0.1 * std::cos(i + j)});
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const int a = j * (side + 1) + i + 1;
        m.elems.push_back({{a, a + 1, a + side + 2, a + side + 1}, 0.01 * (i % 7)});
      }
    Material mat;
    mat.factors.assign(nlc, 0.1);
    std::string opts = "O=1\nCOMB\n";
    for (int n = 1; n <= ncomb; ++n) {
      opts += std::to_string(n) + " C=";
      for (int c = 0; c < nlc; ++c)
        opts += std::to_string(1.0 + 0.01 * ((n * 7 + c * 3) % 11)) + (c + 1 < nlc ? "," : "\n");
    }
    opts += "0\nDELE\nM=14\n1\n0\n0";
    const std::size_t neq = 6 * m.nodes.size();
    std::vector<std::vector<double>> dis(nlc, std::vector<double>(neq));
    for (int v = 0; v < nlc; ++v)
      for (std::size_t q = 0; q < neq; ++q) dis[v][q] = 1e-3 * std::sin(0.37 * static_cast<double>(q) + v);
    write_job(*job, m, mat, nlc, opts, dis, 16 * 1048576);
    const long long ne = static_cast<long long>(m.elems.size());
    // P14: element record + ncomb records of 12 reals; U41: header + ncomb x (c + 4 node records);
    // U42: ncomb x (c + 8 node records); 8 framing bytes per record
    out_bytes = ne * ((8 + 16 + 8 + 120 + 96) + ncomb * (8 + 96)) +
                ne * ((8 + 12 + 8 + 96) + ncomb * ((8 + 4) + 4 * (8 + 28))) +
                ne * ncomb * ((8 + 4) + 4 * ((8 + 20) + (8 + 24)));
  }
};

BigSlab& big() {
  static BigSlab b;
  return b;
}

void BM_IoFloor(benchmark::State& st) {
  BigSlab& b = big();
  std::vector<char> buf(1 << 20);
  for (auto _ : st) {
    for (const char* ext : {"T14", "DIS"}) {
      std::FILE* f = std::fopen(b.job->path(ext).c_str(), "rb");
      while (std::fread(buf.data(), 1, buf.size(), f) > 0) {
      }
      std::fclose(f);
    }
    std::FILE* f = std::fopen(b.job->path("UFLOOR").c_str(), "wb");
    for (long long left = b.out_bytes; left > 0; left -= static_cast<long long>(buf.size()))
      std::fwrite(buf.data(), 1, static_cast<size_t>(std::min<long long>(left, buf.size())), f);
    std::fclose(f);
  }
}
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Plateforce(benchmark::State& st) {
  BigSlab& b = big();
  const std::string args = st.range(0) ? "/K:20000" : "";
  for (auto _ : st)
    if (b.job->run("plateforce", args) != 0) st.SkipWithError(b.job->text("plateforce.out").c_str());
}
BENCHMARK(BM_Plateforce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
