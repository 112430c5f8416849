// nodeloads: the node loads of an analysis export.
//
// At export the loads the user put on nodes are completed by the wind on the windward
// beam-columns and walls (direction 1 into load case 3, direction 2 into load case 4) and, for
// nodes of rigid floors, carried to the floor's master point: the master takes the slave's Fx, Fy
// and Mz plus the moment of Fx, Fy about the master point. Components that a node's restraint
// fixes are dropped. The result is the LOADS segment of the data file and the library sections
// NODELOAD (the load vectors) and NODEELEM (the nodes and the generated master points).
//
// Everything works on copies: the model's Model().nodeLoadVectors and node load lists are unchanged.
// Loads are shared: points with equal loads refer to one vector, and a vector is appended only
// where wind, a floor transfer or a restraint changes a load.
#pragma once

#include <cstdio>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "model/exportcontext.h"
#include "model/nodes.h"

// What the wind code lends the node-load export (set by the wind library; every field may stay
// null: then there is no wind).
struct WindExportHooks {
  // Calls fn(d, nodeA, nodeB, h, coefficient) for every windward edge of direction d (1, 2):
  // beam-columns (ends I, J), then walls (upper corners N3, N4), for each direction whose
  // switch is on, where the element's face applies to its storey (h the face's band height).
  void (*visitWindEdges)(const std::function<void(int, int, int, double, double)>& fn) = nullptr;
  // Characteristic wind pressure of direction d at a model point with shape coefficient μs.
  double (*pressure)(int d, const double p[3], double mus) = nullptr;
  // Angle of wind direction d, degrees.
  double (*angle)(int d) = nullptr;
};
WindExportHooks& WindHooks();

// Per point 1 .. n + e: the (load case, 1-based vector index) entries, sorted by load case.
using PointLoadList = std::vector<std::pair<int, int>>;

// The working state of one export (exposed for the tests).
struct NodeLoadAssembly {
  explicit NodeLoadAssembly(VekStore& store) : store(store) {}
  VekStore& store;  // the model whose node loads are assembled
  int n = 0, e = 0;
  std::vector<std::array<double, 3>> masterPoints;  // master point k at index k - 1
  std::vector<int> masterLevels;
  std::vector<PointLoadList> pointLoads;         // index point - 1
  std::vector<Vector6> workVectors;              // index vector - 1
  std::vector<std::array<double, 3>> forces[2];  // wind directions 1, 2: Fx, Fy, Mz per point

  // Copies of the node loads and store.nodeLoadVectors; the master points from the export.
  void Begin(const ExportContext& ctx);
  // Coordinates of point m (a node, or master point m - n).
  void PointXY(int m, double& x, double& y) const;
  // The vector index of point p for case c (0 none), and setting it (0 removes the entry).
  int CaseIndex(int p, int c) const;
  void SetCase(int p, int c, int index);
  // Appends a vector; its 1-based index.
  int Append(const Vector6& v);
  // One windward edge of direction d with band height h and shape coefficient.
  void AddWindOnEdge(int d, int a, int b, double h, double coefficient);
  // Wind into cases 3 and 4, then the floor transfer and the restraints.
  void Assemble();
};

// The six components of a load, each "%.6g "; a component that the restraint of node
// pointNumber (1 .. node count) fixes is written as 0.
void WriteLoadComponents(VekStore& store, const Vector6& v, FILE* f, int pointNumber);

// LOADS, NODELOAD and NODEELEM of an export pass (ctx.massMap gives the NODEMASS numbers).
void WriteNodeLoadSegment(ExportContext& ctx);
