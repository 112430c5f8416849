// SampleJob: the closed-form job files.
#include "tools/SampleJob.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Builds the files of a time-history job in memory, byte by byte with the low byte first, and
// writes each buffer in one go. WriteSampleJob lays out the system record, then the equation
// table, then one response file per chosen kind, filled from SampleResponse. The first failed
// write ends the run, and files already written stay on disk.
void Put32(std::vector<unsigned char>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(((uint32_t)v >> (8 * i)) & 0xFF));
}
void PutD(std::vector<unsigned char>& b, double v) {
  uint64_t u;
  memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b.push_back((unsigned char)((u >> (8 * i)) & 0xFF));
}
bool Save(const std::string& path, const std::vector<unsigned char>& b) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose runs even after a short write, so the handle is released, and its result counts because
  // buffered bytes may fail only then.
  return fclose(f) == 0 && ok;
}
}  // namespace

double SampleResponse(int kind, int node, int dof, double t) {
  if (node <= 1) return 0.0;
  const double pi = 3.14159265358979323846;
  // For node 2, dof 0: A = 0.002, w = π, phi = 0.6.
  double A = 0.001 * node * (dof + 1), w = 2 * pi * (0.5 + 0.1 * dof), phi = 0.3 * node;
  switch (kind) {
    case 1: return A * std::sin(w * t + phi);
    case 2: return A * w * std::cos(w * t + phi);
    default: return -A * w * w * std::sin(w * t + phi);
  }
}

bool WriteSampleJob(const std::string& dir, const std::string& name, const SampleJobSpec& s) {
  std::string base = dir + "/" + name;
  int N = s.nodes, neq = 6 * (N - 1);
  // System record: 928 data bytes between two length words.
  std::vector<unsigned char> sys;
  Put32(sys, 928);
  char job[12];
  memset(job, ' ', sizeof job);
  memcpy(job, name.c_str(), name.size() < 10 ? name.size() : 10);
  job[10] = (char)(name.size() + 2);
  job[11] = 'C';
  sys.insert(sys.end(), job, job + 12);
  sys.insert(sys.end(), 220, ' ');
  for (int i = 0; i < 110; ++i) Put32(sys, 0);
  int ints[7] = {0, 0, N, 0, neq, neq, 0};
  for (int v : ints) Put32(sys, v);
  // The lowest set bit wins: kinds = 6 (velocity and acceleration) gives 2.
  int firstKind = (s.kinds & 1) ? 1 : (s.kinds & 2) ? 2 : 3;
  for (int k = 1; k <= 55; ++k) Put32(sys, k == 12 ? s.steps : k == 13 ? firstKind : 0);
  Put32(sys, N);
  Put32(sys, 0);
  Put32(sys, 928);
  // 936 is the 928 data bytes (12 + 220 + 440 + 28 + 220 + 8) plus two 4-byte length words.
  if (sys.size() != 936 || !Save(base + ".SYS", sys)) return false;

  // Equation numbers: node 1 fixed; node n free, equations 6(n-2)+1 .. 6(n-2)+6; column 7 none.
  std::vector<unsigned char> id;
  Put32(id, 12);
  Put32(id, N);
  Put32(id, 7);
  Put32(id, N * 7);
  Put32(id, 12);
  Put32(id, N * 7 * 4);
  // Column by column, nodes running fastest; node 3 with d = 2 gets 6 + 2 + 1 = 9.
  for (int d = 0; d < 7; ++d)
    for (int n = 1; n <= N; ++n) Put32(id, (n == 1 || d == 6) ? 0 : 6 * (n - 2) + d + 1);
  Put32(id, N * 7 * 4);
  if (!Save(base + ".ID", id)) return false;

  static const char* const ext[3] = {".RES", ".VEL", ".ACC"};
  for (int k = 0; k < 3; ++k) {
    if (!(s.kinds & (1 << k))) continue;
    std::vector<unsigned char> r;
    for (int i = 1; i <= s.steps; ++i) {
      double t = i * s.dt;
      // Each step holds 6(N-1) values and then its time: 25 doubles for 5 nodes.
      for (int n = 2; n <= N; ++n)
        for (int d = 0; d < 6; ++d) PutD(r, SampleResponse(k + 1, n, d, t));
      PutD(r, t);
    }
    if (!Save(base + ext[k], r)) return false;
  }
  return true;
}
