// modeltables: the whole model store at once: installing its owners, emptying it, its default
// settings, and the whole-model operations over its tables (renumbering, deletion of unused
// data, the data check).
//
// This file is above every owner of a table (settings, tables, storeys, nodes and the kinds'
// placeholders): it calls them, and none of them calls it.
#pragma once

// Plugs the store's own sections, clear hooks and unit scalers in (once). ClearModel,
// SetDefaultSettings and the project reader and writer call it first.
void InstallModelStore();

// Empties every table of the model in a fixed order (the settings records, the storey
// configuration and the layer table stay: SetDefaultSettings or the project reader sets them).
void ClearModel();

// Returns the option records, the layer table and the current property to their defaults.
void SetDefaultSettings();
