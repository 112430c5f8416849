// Two finished runs of one model compared value by value: the displacements of every load case and
// the shapes and periods of every mode. The road uses it to show that the data file a window program
// wrote and a hand-written or separately run one give the same answers.
#pragma once

#include <string>

#include "kavelresult/DResult.h"

struct RunComparison {
  std::string error;  // why the runs could not be compared; empty when they were, whole
  int nodes[2] = {0, 0}, cases[2] = {0, 0}, modes[2] = {0, 0};
  // The largest difference |a - b| / (1 + |b|) over every displacement, mode-shape value and period,
  // and the largest |b| among the values compared: a comparison of nothing but zeros proves nothing.
  double worst = 0, largest = 0;
  double period1[2] = {0, 0};  // mode 1's period in each run, when there are modes
};

// Compares the load cases' displacements and the modes of two runs already bound by SetFileName.
// Runs that differ in their counts of nodes, load cases or modes are not compared (`error`).
RunComparison CompareRuns(DResult& a, DResult& b);
