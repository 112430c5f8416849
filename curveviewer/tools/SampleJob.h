// SampleJob: writes a small finished time-history job (NAME.SYS, NAME.ID and the response
// files of the chosen kinds) whose responses are known in closed form:
//   displacement of free node n (2..N), degree of freedom d (0..5), at time t:
//     u = A·sin(ω t + φ),  A = 0.001·n·(d + 1),  ω = 2π·f,  f = 0.5 + 0.1·d,  φ = 0.3·n,
//   velocity u' and acceleration u'' its derivatives. Node 1 is a fixed support (no equations).
// Output point i (1..S) lies at t = i·dt. The system record names the first kind written as the
// run's kind; the files of further kinds stand for runs of those kinds on the same analysis
// (written after NAME.ID), which readers offer too. A file older than NAME.ID is a leftover of an
// earlier analysis, which readers must ignore.
#pragma once
#include <string>

struct SampleJobSpec {
  int nodes = 5;
  int steps = 40;
  double dt = 0.05;
  int kinds = 7;  // bit 0 displacement (RES), bit 1 velocity (VEL), bit 2 acceleration (ACC)
};

double SampleResponse(int kind, int node, int dof, double t);
// Writes dir/NAME.SYS, NAME.ID and NAME.RES/VEL/ACC; false when a file cannot be written.
bool WriteSampleJob(const std::string& dir, const std::string& name, const SampleJobSpec& spec);
