// modelstore: the process-wide model store and the one place that empties it.
//
// The model is a set of process-wide tables and records (settings.h, tables.h, storeys.h and
// the element kinds' tables). ClearModel empties every table in a fixed order; the element
// kinds hook their own tables into that order, so a test or a New starts from an empty model.
// The option records, the storey configuration and the layer table are not touched by
// ClearModel: SetDefaultSettings or the project reader sets them.
#pragma once

#include <cstdint>

// Stages of ClearModel, in the order they run. The store empties its own tables at its
// stages; a kind registers its table's clear function at the stage of its kind.
enum ClearStage {
  kClearWalls = 2,         // wall table, wall loads
  kClearRegionsSolids = 3, // regions, solids, solid loads
  kClearWindward = 4,      // windward-element list of the wind loads
  // 5: the autosave copy of the current job is deleted
  kClearMaterials = 6,
  kClearNodes = 7,         // nodes, node load and mass vectors, springs, displacements
  kClearFrames = 8,        // beam-columns and beam-column loads (the section tables with them)
  kClearShells = 9,
  kClearTimeHistory = 10,
  // 11: the per-storey records
  kClearAxisGrids = 12,
  kClearGridPoints = 13,   // axis-grid intersection points, marking record
  kClearLists = 14,        // combinations, cables, meshing boundaries
  kClearUndo = 15,
  kClearOperations = 16,   // interactive input operations
};
void RegisterClearHook(int stage, void (*fn)());
void ClearModel();

// Extra defaults of SetDefaultSettings (view transform refresh, elevation tolerance, ...).
void RegisterDefaultSettingsHook(void (*fn)());
void RunDefaultSettingsHooks();

// The version of the project file being read; the program's own version outside a read.
inline constexpr int kProjectVersion = 685;
extern int16_t PrjReadVersion;
