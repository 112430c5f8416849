// frameexport: the beam-column kind's part of the analysis export.
//
// The three groups FRAME (concrete), SFRAME (steel) and VFRAME (tapered) of the data file with
// their library sections, the cable table and the three section tables, the element load
// tables of one export pass and the loads turned into node masses. Registered in the export
// fields of the kind's ElementKindHooks by InstallFrameKind.
#pragma once

#include <cstdint>
#include <vector>

#include "model/exportcontext.h"
#include "model/modelkinds.h"
#include "model/vekstore.h"
#include "frame/frameload.h"

// Element load tables of one pass: per group kind (0 concrete, 1 steel, 2 tapered) the
// distinct load records, and per load case c (index c - 1) and element number e (index
// e - 1) the 1-based number of the element's record in its group's table (0 none). Loads of
// the floor regions are merged into them before the groups are written.
struct FrameExportTables {
  std::vector<FrameLoad> loads[3];
  std::vector<std::vector<int32_t>> caseLoads;
  // Number of an equal record in the group's table (appended when there is none).
  int FindOrAdd(int kind, const FrameLoad& load);
  // Drops the records no element refers to, numbering the rest 1.. in table order.
  void Compact();
  void Clear();
};
// The model store's part of the export: the beam-column load tables of one export pass.
struct FrameExportState {
  static constexpr PartLife kLife = PartLife::kSession;  // built and freed by each export pass
  FrameExportTables tables;
};
inline FrameExportTables& FrameExportData() { return Model().part<FrameExportState>().tables; }

// The group of an element's load records (0 concrete, 1 steel, 2 tapered).
int FrameExportGroupOf(const struct FrameElement& e);
// The highest load case of the beam-column loads (wind marks raise it to 3 or 4 when the
// project converts wind shapes).
int FrameMaxLoadCase();
// Builds the load tables for L load cases: a prestress is turned into an axial temperature
// change (message when the element cannot give E, A and the expansion coefficient).
int BuildFrameLoadTables(ExportContext& ctx);
// The resultant force of a load record on an element (global components).
void FrameLoadResultant(const struct FrameElement& e, const FrameLoad& load, double R[3]);
// Group of kind 0, 1 or 2; 0 after ctx.Fail when an element has no section or material.
int WriteFrameGroup(ExportContext& ctx, int kind);
void WriteCableTable(ExportContext& ctx);
void WriteSectionTables(ExportContext& ctx);

// Puts the export fields into the kind's hooks.
// The beam-column kind's export hooks, taken by name into its ElementKindHooks.
struct FrameExportHooks {
  static bool ExportHasOneWay();
  static void ExportSort();
  static void ExportRotationCounts(std::vector<int>& count);
  static int ExportMaxLoadCase() { return FrameMaxLoadCase(); }
  static int ExportPrepare(ExportContext& ctx) { return BuildFrameLoadTables(ctx); }
  static void ExportLoadMasses(ExportContext& ctx);
  static void ExportSectionTables(ExportContext& ctx) { WriteSectionTables(ctx); }
  static int ExportGroups(ExportContext& ctx);
  static void ExportFinish() { FrameExportData().Clear(); }
};
