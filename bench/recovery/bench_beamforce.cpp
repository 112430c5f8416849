// bench/recovery/bench_beamforce: beamforce on 20,000 members x 50 combinations x 11 sections
//
// The job (a chain of members along X, five static load cases, fifty combinations) is written once.
// BM_IoFloor reads the element and displacement files and writes a file of the force file's size,
// in 1 MB blocks; BM_IoFloorRecords does the same through the service library's record calls, one
// record at a time as the force file is laid out; BM_Beamforce runs the program in core and with a
// work array that forces the out-of-core blocks. Only member 1 is printed (DELE), as a large job would be run.
// BM_LoadCaseCountCheck times beamforce's refusal of load-case counts up to 2^16.
// Environment: BENCH_MEMBERS overrides the member count.
#include <benchmark/benchmark.h>

#include <analysislib/job_files.h>
#include <analysislib/run_context.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "recovery/tests/job_fixture.h"

using namespace rtest;

namespace {

struct BigJob {
  std::unique_ptr<JobDir> job;
  long long ubytes = 0;
  int members = 20000;
  BigJob() {
    if (const char* m = std::getenv("BENCH_MEMBERS")) members = std::atoi(m);
    const int nlc = 5, ncomb = 50, nnode = members + 1, neq = 6 * nnode;
    job = std::make_unique<JobDir>("BIG");
    SysSpec s;
    s.nstat = nlc;
    s.nnode = nnode;
    s.neq = neq;
    s.groups = {{"FRAM", members, 3}};
    s.cw[6] = 4 * 1048576;
    job->sys(s);
    std::string data = "SYSTEM\nUNIT=0 U=1\nFRAME\nO=2\n1\nT=9 G=" + std::to_string(members - 1) + "\nCOMB\n";
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int n = 1; n <= ncomb; ++n) {
      data += std::to_string(n) + " C=";
      for (int c = 0; c < nlc; ++c) data += std::to_string(1.0 + 0.5 * u(rng)) + (c + 1 < nlc ? "," : "\n");
    }
    data += "0\nDELE\nM=3\n1\n0\n0\n";
    job->data(data);
    FrameFile ff = frame_chain(
        members, nlc, 3e7, 0.12, 1e-3, 2e-3, 1.2e7, 5e-4, [](int i) { return 3.0 + 0.001 * (i % 100); },
        [&] { return 10.0 * u(rng); });
    write_frame_files(*job, "3", ff);
    std::vector<std::vector<double>> dis(nlc, std::vector<double>(neq));
    for (auto& v : dis)
      for (auto& x : v) x = 1e-3 * u(rng);
    job->direct("DIS", dis, neq);
    // header + per member (record of 3 ints and 11 positions) + ncomb x 11 section records
    ubytes = 16 + static_cast<long long>(members) * ((8 + 12 + 88) + ncomb * 11 * 56);
  }
};

BigJob& big() {
  static BigJob b;
  return b;
}

void BM_IoFloor(benchmark::State& st) {
  BigJob& b = big();
  std::vector<char> buf(1 << 20);
  for (auto _ : st) {
    long long got = 0;
    for (const char* ext : {"T3", "DIS"}) {
      std::FILE* f = std::fopen(b.job->path(ext).c_str(), "rb");
      size_t n;
      while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) got += static_cast<long long>(n);
      std::fclose(f);
    }
    std::FILE* f = std::fopen(b.job->path("UFLOOR").c_str(), "wb");
    for (long long left = b.ubytes; left > 0; left -= static_cast<long long>(buf.size()))
      std::fwrite(buf.data(), 1, static_cast<size_t>(std::min<long long>(left, buf.size())), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
  }
  std::remove(b.job->path("UFLOOR").c_str());
  st.counters["MB_written"] = static_cast<double>(b.ubytes) / 1e6;
}

void BM_IoFloorRecords(benchmark::State& st) {
  BigJob& b = big();
  const int neq = 6 * (b.members + 1), ncomb = 50, ns = 11;
  std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(b.job->dir());
  std::vector<double> v(neq), sec(6, 1.0), x(ns, 0.5);
  for (auto _ : st) {
    alib::RunScope run;
    alib::set_job_name("BIG");
    alib::open_job_file(8, "T3", 2);
    alib::RecordIn rec;
    long long got = 0;
    while (alib::read_record(8, rec)) got += static_cast<long long>(rec.size());
    alib::close_unit(8);
    alib::open_direct_file(14, "DIS", 2, 0, 0, 0, neq + 1, 0);
    for (int k = 1; k <= 5; ++k) alib::read_direct_raw(14, k, v.data(), 8 * v.size());
    alib::close_unit(14);
    alib::open_job_file(7, "UFL", 1);
    int32_t head[3] = {b.members, ncomb, ns};
    alib::write_record_pieces(7, {{head, 8}});
    for (int m = 0; m < b.members; ++m) {
      alib::write_record_pieces(7, {{head, 12}, {x.data(), 8 * x.size()}});
      for (int r = 0; r < ncomb * ns; ++r) alib::write_record_pieces(7, {{sec.data(), 48}});
    }
    alib::close_unit(-7);
    benchmark::DoNotOptimize(got);
  }
  std::filesystem::current_path(old);
}

void BM_Beamforce(benchmark::State& st, const char* args) {
  BigJob& b = big();
  for (auto _ : st) {
    int rc = b.job->run("beamforce", args);
    if (rc != 0) st.SkipWithError("beamforce failed");
  }
  auto recs = b.job->bytes("U3").size();
  st.counters["U3_MB"] = static_cast<double>(recs) / 1e6;
}

// beamforce refusing a load-case count its NAME.DIS cannot hold (range(0) = the count, the file holding
// five cases), and, range(1) = 1, a count the file holds but whose default combinations (no combination
// segment: every case alone) would form a square table larger than the work array. Either is checked
// before anything is sized: the time of a refused start, the same at every count.
void BM_LoadCaseCountCheck(benchmark::State& st) {
  const int count = static_cast<int>(st.range(0));
  const bool held = st.range(1) != 0;
  const int members = 10, nlc = 5, neq = 6 * (members + 1);
  JobDir job("CASES");
  SysSpec s;
  s.nstat = count;
  s.nnode = members + 1;
  s.neq = neq;
  s.groups = {{"FRAM", members, 3}};
  s.cw[6] = 4 * 1048576;
  job.sys(s);
  job.data("SYSTEM\nUNIT=0 U=1\nFRAME\nO=2\n1\nT=9 G=" + std::to_string(members - 1) + "\n");
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  FrameFile ff = frame_chain(
      members, nlc, 3e7, 0.12, 1e-3, 2e-3, 1.2e7, 5e-4, [](int) { return 3.0; }, [&] { return 10.0 * u(rng); });
  write_frame_files(job, "3", ff);
  job.direct("DIS", std::vector<std::vector<double>>(nlc, std::vector<double>(neq, 1e-3)), neq);
  if (held) std::filesystem::resize_file(job.path("DIS"), uintmax_t(count) * 8 * (neq + 1));
  for (auto _ : st)
    if (job.run("beamforce") == 0) st.SkipWithError("beamforce ran on a count it should refuse");
}

BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadCaseCountCheck)
    ->ArgsProduct({{1 << 8, 1 << 14, 1 << 16}, {0}})
    ->Args({1 << 14, 1})
    ->Args({1 << 16, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_IoFloorRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Beamforce, in_core, "")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// 2 megawords hold a sixth of the equations per block: six blocks of members
BENCHMARK_CAPTURE(BM_Beamforce, out_of_core, "/M:2")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
