// exportcontext: what one pass of the analysis export lends the element kinds' writers.
//
// The export writes the analysis data file NAME (text) and the library file NAME.DKV (record
// stream) in one pass, block after block. Each element kind plugs its own blocks in through
// the export fields of ElementKindHooks (modelkinds.h); the driver calls them at their place in
// the fixed order of the blocks and hands them this context: the two open files, the node and
// load-case counts of the analysis, the node-mass accumulator and the failure state.
//
// Node numbering during the pass: the model's nodes are 1 .. nodes (renumbered in table
// order), the master nodes the rigid floors generate are nodes + 1 .. nodes + masters.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class bofstream;
class VekStore;

struct ExportContext {
  explicit ExportContext(VekStore& store) : store(store) {}
  VekStore& store;           // the model being exported
  FILE* data = nullptr;      // the analysis data file, opened in text mode
  bofstream* lib = nullptr;  // the library stream; a closed stream swallows every write
  int nodes = 0;             // nodes of the model
  int masters = 0;           // generated master nodes (E)
  int loadCases = 1;         // L, at least 1
  int fromAnalysis = 0;      // 1 when the analysis control runs the export (iteration steps too)

  // Node masses turned from loads (filled only when modes are computed): one entry per node and
  // generated master node, index number - 1: mass X, Y, Z and rotational mass about Z.
  std::vector<std::array<double, 4>> massAcc;
  // Position (X, Y, Z) and storey of each generated master node, index number - nodes - 1.
  std::vector<std::array<double, 3>> masterPoints;
  std::vector<int> masterLevels;
  // MASS record number of each node and master node (0 none), index number - 1.
  std::vector<int32_t> massMap;

  int N() const { return nodes + masters; }

  // The mass factor of a load case in the eigen options (0 when the case is not listed) and
  // the "negative Z only" switch; the gravity of the job's unit system.
  double MassFactor(int loadCase) const;
  bool NegativeZOnly() const;
  double Gravity() const;

  // Mass m taken from a load at node n (1-based): X, Y and Z of the node; when the node is tied
  // to a rigid floor, X and Y go to its master together with the rotational mass
  // (dx^2 + dy^2) * m about the master point, Z stays at the node.
  void AddLoadMass(int n, double m);
  // The whole mass of a load with resultant R shared to the nodes list with shares s[i]: the
  // rule of the eigen options (|R| normally; -R_Z with "negative Z only", nothing when R_Z is
  // above threshold). f is the load case's mass factor.
  void AddResultantMass(const double R[3], double f, const int* nodes, const double* share, int count,
                        double threshold = -0.0001);

  // A writer that meets an incomplete record (no section, no material) shows its message and
  // fails the export: the driver stops, reports failure and no analysis starts.
  int failed = 0;
  std::string failMessage;
  void Fail(const char* message);
};

// What the rigid floors and floor regions do in an export pass (set by their own code; every
// field may stay null, and then the pass has no generated master nodes).
struct FloorExportHooks {
  // Creates the master nodes of the floors that have none among the model's nodes: returns
  // their number E and fills ctx.masterPoints and ctx.masterLevels (status
  // "正在形成刚性楼板质心...").
  int (*createMasters)(ExportContext& ctx) = nullptr;
  // Ties the slave nodes to their master (ModelNode::master) and restrains them in X, Y and
  // rotation about Z.
  void (*tieSlaves)(ExportContext& ctx) = nullptr;
  // The floors' own masses (and those of their loads) into ctx.massAcc.
  void (*addMasses)(ExportContext& ctx) = nullptr;
  // Hands the region loads to the beam-columns' and walls' element load tables.
  void (*transferLoads)(ExportContext& ctx) = nullptr;
  // The highest load case of the floor loads (0 none), so that the pass counts their cases.
  int (*maxLoadCase)() = nullptr;
};
FloorExportHooks& FloorHooks();
