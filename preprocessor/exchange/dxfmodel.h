// dxfmodel: the DXF import's model side. The drawing read by ImportDxf (plain records) becomes
// storeys, nodes, materials, concrete sections, beam-columns, walls and shells of Vek's model store.
#pragma once

#include <vector>

struct DxfImportResult;

struct DxfModelSummary {
  bool opened = false;
  bool storeyModel = false;
  bool cleared = false;   // the model was cleared for the drawing's storeys
  int storeyCount = 0;    // storeys of the model after the import
  int frameRecords = 0;   // lines and polyline segments that became beam-columns
  int columnRecords = 0;  // columns (circles, closed outlines) placed below their points
  int framesCreated = 0;  // beam-column elements that exist now and did not before
  int wallsCreated = 0;   // wall elements made below wall lines and vertical faces
  int shellsCreated = 0;  // plates/shells made from level or sloping faces
};

// The whole import command on a file: reads the drawing (questions through the interaction
// interface), empties the undo history, sets up the storeys and creates the elements.
// 1 when the drawing was read (even when it produced nothing), 0 when the file could not be
// opened.
int ImportDxfIntoModel(const char* path, DxfModelSummary* summary = nullptr);

// Builds the storey configuration for count elevations (storey tops above the base 0). With
// clear the model is emptied first, keeping the drawing-layer table and the current layer;
// without it the existing storeys' lists are kept and the table only grows. false only when
// the storey lists cannot be allocated ("内存不够, 无法继续!").
bool ImportDxfStoreys(const std::vector<double>& elevations, bool clear);

// The model side on a read drawing (the part of ImportDxfIntoModel after the reading).
void CreateDxfModel(const DxfImportResult& r, DxfModelSummary& s);
