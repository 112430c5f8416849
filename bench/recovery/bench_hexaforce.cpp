// bench/recovery/bench_hexaforce: hexaforce on a 40 x 40 x 40 block of 8-node solids over 20 combinations
//
// The job (a distorted block, five static load cases, twenty combinations, the stresses at the eight
// nodes of every element) is written once, element by element. BM_IoFloor moves the bytes the run
// cannot avoid, in 1 MB blocks: it reads NAME.T17 and NAME.DIS, writes a file of NAME.U17's size,
// reads it back (the averaging pass) and writes a file of NAME.A17's size. BM_Hexaforce runs the
// program with nodal averages (O=2), printing element 1 and node 1 only, in core and with a work array
// that forces element blocks (the averaging then takes several passes). Environment: BENCH_SIDE
// overrides the 40 elements per side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "recovery/tests/solid_fixture.h"

using namespace rtest;

namespace {

constexpr int NLC = 5, NCOMB = 20;

void frame(std::FILE* f, const Rec& r) {
  const int32_t n = static_cast<int32_t>(r.b.size());
  std::fwrite(&n, 4, 1, f);
  std::fwrite(r.b.data(), 1, r.b.size(), f);
  std::fwrite(&n, 4, 1, f);
}

struct BigBlock {
  std::unique_ptr<JobDir> job;
  int side = 40;
  long long ubytes = 0, abytes = 0;
  BigBlock() {
    if (const char* s = std::getenv("BENCH_SIDE")) side = std::atoi(s);
    job = std::make_unique<JobDir>("BIG");
    HexMesh m;
    m.nx = m.ny = m.nz = side;
    m.distort = 0.05;
    const int nn = m.nnode(), neq = 3 * nn;
    SysSpec s = group_sys(NLC, nn, neq, "SOL8", m.elements(), 17);
    // the element phase needs the five vectors (2 x 5 x neq words), the averaging 18 words a node and
    // combination: room for all twenty combinations in one pass
    s.cw[6] = static_cast<int>(std::min<long long>(INT32_MAX, 18LL * NCOMB * nn + 8LL * nn + 4096));
    job->sys(s);
    std::string data = "SYSTEM\nUNIT=0 U=1\nSOL8RE\nO=2\nCOMB\n";
    for (int n = 1; n <= NCOMB; ++n) {
      data += std::to_string(n) + " C=";
      for (int c = 0; c < NLC; ++c)
        data += std::to_string(1.0 + 0.01 * ((n * 7 + c * 3) % 11)) + (c + 1 < NLC ? "," : "\n");
    }
    data += "0\nDELE\nM=17\n1\n0\n0\nDPRI\n1\n0\n";
    job->data(data);
    std::FILE* t = std::fopen(job->path("T17").c_str(), "wb");
    std::FILE* k = std::fopen(job->path("K17").c_str(), "wb");
    frame(t, Rec().i(1));
    const auto local = hex_nodes(Hex::H8);
    for (int e = 0; e < m.elements(); ++e) {
      const auto nodes = m.element_nodes(e);
      std::vector<int> eqs, list(21, 0), codes;
      std::vector<Vec3> X;
      for (int a = 0; a < 8; ++a) {
        for (int d = 0; d < 3; ++d) eqs.push_back(3 * (nodes[a] - 1) + d + 1);
        list[a] = nodes[a];
        X.push_back(m.at(nodes[a]));
        codes.push_back(a + 1);
      }
      frame(t, Rec().i(24).i(e + 1).i(1).is(eqs).is(list));
      frame(k, Rec().i(24).i(0).i(3).is(eqs));
      const int NR = 48;
      std::vector<double> S(NR * 24), SL(NR * NLC);
      for (int p = 0; p < 8; ++p) {
        const auto Sp = hex_stress_matrix(Hex::H8, X, local[p]);
        for (int c = 0; c < 24; ++c)
          for (int r = 0; r < 6; ++r) S[c * NR + 6 * p + r] = Sp[6 * c + r];
      }
      for (std::size_t q = 0; q < SL.size(); ++q) SL[q] = 0.01 * ((e + q) % 7);
      frame(t, Rec().i(8).i(8).i(0).i(NR).is(codes).ds(S).ds(SL));
    }
    std::fclose(t);
    std::fclose(k);
    std::vector<std::vector<double>> dis(NLC, std::vector<double>(neq));
    for (int v = 0; v < NLC; ++v)
      for (int q = 0; q < neq; ++q) dis[v][q] = 1e-4 * std::sin(0.37 * q + v);
    job->direct("DIS", dis, neq);
    const long long ne = m.elements();
    ubytes = ne * ((8 + 8 + 32) + NCOMB * (8 + 384));
    abytes = 72LL * NCOMB * nn;
  }
};

BigBlock& big() {
  static BigBlock b;
  return b;
}

void BM_IoFloor(benchmark::State& st) {
  BigBlock& b = big();
  std::vector<char> buf(1 << 20);
  auto read_all = [&](const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    while (std::fread(buf.data(), 1, buf.size(), f) > 0) {
    }
    std::fclose(f);
  };
  auto write_bytes = [&](const std::string& path, long long bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (long long left = bytes; left > 0; left -= static_cast<long long>(buf.size()))
      std::fwrite(buf.data(), 1, static_cast<size_t>(std::min<long long>(left, buf.size())), f);
    std::fclose(f);
  };
  for (auto _ : st) {
    read_all(b.job->path("T17"));
    read_all(b.job->path("DIS"));
    write_bytes(b.job->path("UFLOOR"), b.ubytes);
    read_all(b.job->path("UFLOOR"));
    write_bytes(b.job->path("AFLOOR"), b.abytes);
  }
}
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Hexaforce(benchmark::State& st) {
  BigBlock& b = big();
  // 2,000,000 words: the five vectors no longer fit, and the averages take several passes
  const std::string args = st.range(0) ? "/M:8" : "";
  for (auto _ : st)
    if (b.job->run("hexaforce", args) != 0) st.SkipWithError(b.job->text("hexaforce.out").c_str());
}
BENCHMARK(BM_Hexaforce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
