// modelstore: the registries of the process-wide model store.
//
// The model is a set of process-wide tables and records (settings.h, tables.h, storeys.h,
// nodes.h and the element kinds' tables). This file sits below all of them: it declares only the
// lists through which each owner plugs itself in: its project-file section, the function that
// empties its table at its stage of ClearModel, the scaling of its quantities on a change of
// the unit system, the clearing of undo histories and extra defaults of SetDefaultSettings. The
// lists themselves are a part of the store that lives as long as the program (vekstore.h).
// ClearModel, SetDefaultSettings and the installation of the store's own owners are above
// every owner, in modeltables.h. Registering the same function twice registers it once.
#pragma once

#include <cstdint>

#include "model/prjio.h"

class VekStore;

// Section n (1 .. ProjectSectionCount()) of the project file: its writer and its reader (1 read,
// 0 failed), and the first file version that holds it (older files are read without it). The file
// is the sections in their numbers' order, so a slot's number is its place in the file. An element
// kind puts its own section into the slot its traits name (kSection); the store's placeholders
// fill only empty slots. The slots grow with the highest number asked for.
struct ProjectSection {
  const char* what = "";
  void (*write)(PrjWriter& w) = nullptr;
  int (*read)(PrjReader& r, int version) = nullptr;
  int since = 0;
};
ProjectSection& ProjectSectionSlot(VekStore& store, int n);
// The highest section number a slot was asked for.
int ProjectSectionCount(VekStore& store);

// Stages of ClearModel, in the order they run. The store empties its own tables at its
// stages; a kind registers its table's clear function at the stage of its kind.
enum ClearStage {
  kClearWalls = 2,          // wall table, wall loads
  kClearRegionsSolids = 3,  // regions, solids, solid loads
  kClearWindward = 4,       // windward-element list of the wind loads
  // 5: the autosave copy of the current job is deleted
  kClearMaterials = 6,
  kClearNodes = 7,   // nodes, node load and mass vectors, springs, displacements
  kClearFrames = 8,  // beam-columns and beam-column loads (the section tables with them)
  kClearShells = 9,
  kClearTimeHistory = 10,
  // 11: the per-storey records
  kClearAxisGrids = 12,
  kClearGridPoints = 13,  // axis-grid intersection points, marking record
  kClearLists = 14,       // combinations, cables, meshing boundaries
  kClearUndo = 15,
  kClearOperations = 16,  // interactive input operations
};
// A hook of the store's lists: it acts on the store it is run for.
using StoreHook = void (*)(VekStore& store);
void RegisterClearHook(VekStore& store, int stage, StoreHook fn);
void RunClearStage(VekStore& store, int stage);

// Extra defaults of SetDefaultSettings (layer table, view transform refresh, elevation
// tolerance, ...), run in the order registered.
void RegisterDefaultSettingsHook(VekStore& store, StoreHook fn);
void RunDefaultSettingsHooks(VekStore& store);

// Unit scaling: each owner registers one function that scales its own quantities by the
// force, mass and length ratios of a unit-system change.
using UnitScaler = void (*)(VekStore& store, double F, double M, double L);
void RegisterUnitScaler(VekStore& store, UnitScaler fn);
void RunUnitScalers(VekStore& store, double F, double M, double L);

// Hooks that clear the undo history (the undo buffer registers one).
void RegisterUndoClear(VekStore& store, StoreHook fn);
void ClearUndoHistory(VekStore& store);

// The program's own version of the project file (the store keeps the version being read).
inline constexpr int kProjectVersion = 685;
