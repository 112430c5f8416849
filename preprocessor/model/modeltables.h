// modeltables: the whole model store at once: installing its owners, emptying it, its default
// settings, and the whole-model operations over its tables (renumbering, deletion of unused
// data, the data check).
//
// This file is above every owner of a table (settings, tables, storeys, nodes and the kinds'
// placeholders): it calls them, and none of them calls it.
#pragma once

class VekStore;

// Plugs the store's own sections, clear hooks and unit scalers in (once). ClearModel,
// SetDefaultSettings and the project reader and writer call it first.
void InstallModelStore(VekStore& store);

// Empties every table of the model in a fixed order (the settings records, the storey
// configuration and the layer table stay: SetDefaultSettings or the project reader sets them).
void ClearModel(VekStore& store);

// Returns the option records, the layer table and the current property to their defaults.
void SetDefaultSettings(VekStore& store);

// Numbers the node, beam-column, shell, wall, solid and spring tables 1 .. n in the order of
// their old numbers and rewrites every reference; when any table changed, the undo history is
// cleared (its records hold old numbers) and the document marked modified. 1 when changed.
int RenumberModel(VekStore& store);

// Deletes the materials no element uses and renumbers the elements' material numbers (an
// out-of-range number becomes 0).
void DeleteUnusedMaterials(VekStore& store);
// Deletes unused materials, node load vectors and the kinds' unreferenced load records.
void DeleteUnusedData(VekStore& store);

// The repairs and reports of the data check that concern the tables as a whole: record
// numbers, mode lists of the spectrum, time-history curves, the stability option, prescribed
// displacements on missing nodes.
void CheckModelConsistency(VekStore& store);
// The data check: merges coincident nodes, checks supports, free nodes, the tables and every
// kind's checks; faulty elements and nodes are left selected. 1 when nothing was found.
int CheckData(VekStore& store);

// The apply step of the material commands (beam-columns, columns, walls, shells, solids): every
// selected element of the kinds the selection filter addresses takes the current material, in
// one undo group (a current material out of range becomes the last one).
void AssignCurrentMaterial(VekStore& store);
