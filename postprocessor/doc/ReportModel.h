// postprocessor/doc/ReportModel: the calculation report's towers and storeys, their weights,
// masses, gravity loads, centres of gravity and load sums, and the report options.
//
// Storey numbers are the level numbers of the model (2 is the ground storey; texts print the
// number minus 2). Storey 1 of a tower gathers what belongs to no storey. Load blocks hold six
// doubles per load case (index = load case - 1): Fx, Fy, Fz, Mx, My, Mz in global axes.
//
// The object is process-wide: job loading builds the towers and storeys (BuildStoreys), clearing the
// model store removes them (Clear). The options and gravity factors outlive a report; the per-case
// blocks live only while a report is written (PrepareLoads .. FreeLoads).
//
// Members are split over ReportModel.cpp (the object itself: finding towers and storeys, clearing,
// freeing the per-case blocks and work arrays; it reads neither the store nor the results),
// ReportStoreys.cpp (sorting the store into towers and storeys, weights and load sums, the weights
// and load sections) and DriftTables.cpp (displacement and storey drift tables); ReportText writes the report itself.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "doc/PostaKinds.h"
#include "kavellib/records.h"

class DResult;
struct PostaModelStore;

// Record lists of a storey: the nodes' (0), then each kind's from its line (PostaKind::report); the
// weights per kind leave out the node list (weight index = list index - 1). The names are for the
// code that speaks of one kind.
// clang-format off
enum ReportList : int {
  kReportNodes = 0,
  kReportSframes = PostaKindOf(30)->report, kReportFrames = PostaKindOf(3)->report, kReportTrusses = PostaKindOf(8)->report,
  kReportCframes = PostaKindOf(6)->report, kReportVframes = PostaKindOf(7)->report, kReportPipes = PostaKindOf(10)->report,
  kReportPlanes = PostaKindOf(2)->report, kReportBricks = PostaKindOf(12)->report, kReportSol21s = PostaKindOf(11)->report,
  kReportSol8rs = PostaKindOf(17)->report, kReportS16s = PostaKindOf(18)->report, kReportShells = PostaKindOf(14)->report,
  kReportWalls = PostaKindOf(5)->report, kReportListCount = 1 + kReportKindCount
};
// clang-format on

using LoadBlock = std::vector<std::array<double, 6>>;

struct StoreyWeight {
  int number = 0;
  std::vector<int> lists[kReportListCount];  // record numbers by kind
  double weight = 0, mass = 0, gravity = 0;
  LoadBlock loads;
  double centre[3] = {0, 0, 0};
  // Work values of the displacement tables; empty when the storey has none.
  std::vector<double> work;
  bool IsEmpty() const;
};

struct ReportTower {
  int number = 0;
  std::map<int, StoreyWeight> storeys;  // by storey number
  double weight = 0, mass = 0, gravity = 0;
  LoadBlock loads;
};

class ReportModel {
 public:
  // The report of the model in `store` with the results of `results`.
  ReportModel(PostaModelStore& store, DResult& results);

  // Structure totals.
  double weight = 0, mass = 0, gravity = 0;
  LoadBlock loads;
  double kindWeight[kReportKindCount] = {};
  std::map<int, ReportTower> towers;  // by tower number

  // Options.
  uint8_t driftMethod = 0;     // 0 storey averages, 1 columns and walls
  DNumFactors gravityFactors;  // (load case, factor)
  uint8_t centreMethod = 1;    // 0 by element weight, 1 by gravity load
  uint8_t detail = 1;          // per-storey tables

  // The record, created (with its tower) when missing and `create` is set; numbers below 1 give
  // none.
  ReportTower* GetTower(int number, bool create);
  StoreyWeight* GetStorey(int tower, int storey, bool create);
  const StoreyWeight* FindStorey(int tower, int storey) const;

  // Sorts the store's nodes and elements into towers and storeys, sets each node's floor flag and
  // first construction step (of `steps`; by default the result reader's construction steps).
  // Called once the model is read.
  void BuildStoreys();
  void BuildStoreys(int steps);
  // Removes the towers, zeroes the totals and per-kind weights, frees the per-case totals and
  // empties the gravity factors.
  void Clear();
  // Zeroed per-case blocks (six doubles per load case; by default the result reader's cases) for
  // the structure, every tower and storey; FreeLoads frees them. An empty gravity factor list of a
  // job with load cases gets case 1 with factor 1.
  void PrepareLoads();
  void PrepareLoads(int caseCount);
  void FreeLoads();
  // Weights, masses, gravity loads and centres of every storey, tower and the structure.
  void ComputeWeights();
  // A zeroed work array of n doubles for every storey, or none.
  void AllocWork(int n);
  void FreeWork();

  // Sections of the calculation report (f: a text stream; lines end in "\n").
  void WriteWeights(FILE* f) const;
  void WriteLoads(FILE* f) const;
  // The displacement and storey drift table of one result (`disp`: six doubles per node, node n at
  // 6 (n - 1), for nodeCount nodes), or, with `history` set, of the whole time history, whose steps
  // are read here (disp and nodeCount are then not used).
  void WriteDisplacements(FILE* f, const double* disp, int nodeCount, bool history);

  // More than two level records.
  bool IsStoreyed() const;
  int LoadCaseCount() const { return static_cast<int>(loads.size()); }

 private:
  PostaModelStore* m_store;
  DResult* m_results;
};

ReportModel& TheReportModel();
