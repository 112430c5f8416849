// building_job: the generated building of Posta's benchmarks, written once per process as a
// library file (lib/JOB.*) and as the job files the analysis leaves (job/JOB.*).
//   50 x 50 nodes a floor, 20 floors (50,000 nodes): 47,500 columns (steel members), 49,000 beams
//   (frame members), 3,500 floor shells; 100,000 elements.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kavellib/library.h"

namespace postabench {

constexpr int NX = 50, NY = 50, NZ = 20, N = NX * NY * NZ;

// Emits the low byte first whatever the host's byte order. The cast to unsigned keeps the shift
// well defined for negative values: 300 becomes 2C 01 00 00.
inline void Put32(std::vector<unsigned char>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i)));
}
// The double's bits are copied into an integer first, because shifts need an integer and memcpy
// avoids an aliasing violation.
inline void Put64(std::vector<unsigned char>& b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}
// One sequential record: the payload's byte count stands before and after it. Three words give 12,
// the 12 payload bytes and 12 again, 20 bytes in all.
inline void Framed(std::vector<unsigned char>& out, const std::vector<int32_t>& w) {
  Put32(out, static_cast<int32_t>(4 * w.size()));
  for (int32_t x : w) Put32(out, x);
  Put32(out, static_cast<int32_t>(4 * w.size()));
}
inline void Save(const std::string& path, const std::vector<unsigned char>& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}
// One-based number with i running fastest, then j, then k. Node(49, 49, 19) = 47,500 + 2,450 + 49
// + 1 = 50,000 = N, so the numbers have no gaps.
inline int Node(int i, int j, int k) { return k * NX * NY + j * NX + i + 1; }

struct Job {
  std::string dir;
  std::vector<std::string> libraryFiles, jobFiles;
};

// The first call writes all files; later calls return the same Job. The process id in the folder
// name keeps concurrent runs apart, and removing the folder is left to the caller.
inline const Job& Building() {
  static Job job = [] {
    Job j;
    j.dir = std::filesystem::temp_directory_path() / ("bench_postaload." + std::to_string(getpid()));
    std::filesystem::create_directories(j.dir + "/lib");
    std::filesystem::create_directories(j.dir + "/job");
    std::vector<std::array<int, 2>> columns, beams;
    std::vector<std::array<int, 4>> shells;
    // Starts at 1 because each column joins a node to the one directly below it: 19 x 2,500 =
    // 47,500.
    for (int k = 1; k < NZ; ++k)
      for (int jj = 0; jj < NY; ++jj)
        for (int i = 0; i < NX; ++i) columns.push_back({Node(i, jj, k - 1), Node(i, jj, k)});
    // Beams run along i only, 49 per row: 20 x 50 x 49 = 49,000.
    for (int k = 0; k < NZ; ++k)
      for (int jj = 0; jj < NY; ++jj)
        for (int i = 0; i + 1 < NX; ++i) beams.push_back({Node(i, jj, k), Node(i + 1, jj, k)});
    // A floor holds 49 x 49 = 2,401 shells, so the limit fills floor 1 and puts 1,099 on floor 2.
    // All three loops test it; the total of 100,000 elements that Loaded() checks depends on it.
    for (int k = 1; k < NZ && shells.size() < 3500; ++k)
      for (int jj = 0; jj + 1 < NY && shells.size() < 3500; ++jj)
        for (int i = 0; i + 1 < NX && shells.size() < 3500; ++i)
          shells.push_back({Node(i, jj, k), Node(i + 1, jj, k), Node(i + 1, jj + 1, k), Node(i, jj + 1, k)});
    // Inverse of Node(): number 2552 becomes 2551 after the decrement, giving i = 1, jj = 1, k = 1
    // and the point (6.0, 5.0, 3.6).
    auto xyz = [](int n, int c) {
      --n;
      int i = n % NX, jj = n / NX % NY, k = n / (NX * NY);
      return c == 0 ? 6.0 * i : c == 1 ? 5.0 * jj : 3.6 * k;
    };

    // The job files the analysis leaves (the same in both folders: the result reader binds to them).
    std::vector<unsigned char> sys(936, 0), id, pts, pl;
    auto at = [&sys](size_t off, int32_t v) { std::memcpy(&sys[off], &v, 4); };
    // 928 is the payload length, 936 less the two 4-byte length words at offsets 0 and 932.
    at(0, 928), at(932, 928), at(684, N), at(692, 6 * N), at(696, 6 * N), at(924, N);
    Framed(id, {N, 7, 7 * N});
    // Framed by hand, since the values are generated straight into the buffer: 7 columns of N
    // 4-byte words make 28 * N bytes.
    Put32(id, 28 * N);
    // Stored column by column, so the freedom is the outer loop. The 2,500 ground nodes and the
    // seventh column get 0; the first numbered freedom is 6 * 2500 + 1 = 15,001.
    for (int d = 0; d < 7; ++d)
      for (int k = 0; k < N; ++k) Put32(id, d < 6 && k >= NX * NY ? 6 * k + d + 1 : 0);
    Put32(id, 28 * N);
    Framed(pts, {N, 3, 3 * N});
    Put32(pts, 24 * N);
    for (int c = 0; c < 3; ++c)
      for (int k = 1; k <= N; ++k) Put64(pts, xyz(k, c));
    Put32(pts, 24 * N);
    // Numbering continues across the groups: columns 1 to 47,500, beams to 96,500, shells to
    // 100,000. Braced lists evaluate left to right, so ++e is safe there.
    int e = 0;
    Framed(pl, {0, 30});
    for (auto& c : columns) Framed(pl, {2, ++e, c[0], c[1]});
    Framed(pl, {0, 3});
    for (auto& b : beams) Framed(pl, {2, ++e, b[0], b[1]});
    Framed(pl, {0, 14});
    for (auto& s : shells) Framed(pl, {4, ++e, s[0], s[1], s[2], s[3]});
    for (const char* sub : {"/lib/JOB", "/job/JOB"}) {
      Save(j.dir + sub + ".SYS", sys);
      Save(j.dir + sub + ".ID", id);
      Save(j.dir + sub + ".XYZ", pts);
    }
    Save(j.dir + "/job/JOB.PL", pl);

    // The library file of the same building.
    CSortedIDVector<DNodeBase> nodes(N, 1300);
    for (int k = 1; k <= N; ++k) {
      DNodeBase r;
      r.number = k;
      r.xyz = {xyz(k, 0), xyz(k, 1), xyz(k, 2)};
      nodes.Add(r);
    }
    CSortedIDVector<DSframeBase> sframes(0, 1300);
    CSortedIDVector<FrameLibRecord> frames(0, 1300);
    CSortedIDVector<DShellBase> shellTable(0, 1300);
    // Restarts so that the same group order gives each element the number it has in JOB.PL.
    e = 0;
    for (auto& c : columns) {
      DSframeBase r;
      r.number = ++e, r.nodeI = c[0], r.nodeJ = c[1];
      sframes.Add(r);
    }
    for (auto& b : beams) {
      FrameLibRecord r;
      r.number = ++e, r.nodeI = b[0], r.nodeJ = b[1];
      frames.Add(r);
    }
    for (auto& s : shells) {
      DShellBase r;
      r.number = ++e;
      r.nodes = {s[0], s[1], s[2], s[3]};
      shellTable.Add(r);
    }
    DCommonData common;
    bofstream out((j.dir + "/lib/JOB.DKV").c_str());
    out.WriteHeader();
    WriteRecordSection(out, "COMMDATA", common);
    WriteTableSection(out, "NODEELEM", nodes);
    WriteTableSection(out, "SFRAMELE", sframes);
    WriteTableSection(out, "FRAMEELE", frames);
    WriteTableSection(out, "SHELLELE", shellTable);
    out.Close();

    // What each path reads: its model files, and NAME.SYS and NAME.ID again for the result reader.
    j.libraryFiles = {j.dir + "/lib/JOB.SYS", j.dir + "/lib/JOB.DKV", j.dir + "/lib/JOB.SYS", j.dir + "/lib/JOB.ID"};
    j.jobFiles = {j.dir + "/job/JOB.SYS", j.dir + "/job/JOB.ID",  j.dir + "/job/JOB.XYZ",
                  j.dir + "/job/JOB.PL",  j.dir + "/job/JOB.SYS", j.dir + "/job/JOB.ID"};
    return j;
  }();
  return job;
}

}  // namespace postabench
