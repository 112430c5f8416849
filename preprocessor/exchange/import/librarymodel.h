// librarymodel: the library import store and the import of a library file NAME.DKV into the
// open model.
//
// The file is read whole into LibraryModel, whose tables hold the file's own record classes
// (one table per section). The user then picks the kinds of data to take; the storeys of the
// file are checked against the model's, and the chosen records are converted into the model's
// records and appended to its tables. Nothing in the model is replaced: nodes, elements and
// springs get new numbers (the lowest free ones), named properties merge by name, load records
// by value. The parameters (spectrum, eigen, reinforcement, combinations, time history) replace
// the model's settings as a whole.
//
// Number maps. Every reference of the file is a library number (1-based); a map is an int
// vector indexed by number - 1 and sized by the highest number of its table. A reference that
// is 0, negative, above the map's size, or maps to 0 takes the field's default (storey -1,
// every other field 0); an element whose nodes do not all map is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kavellib/blockvector.h"
#include "kavellib/records.h"

class LibraryModel {
 public:
  // Selection items, in the order of the selection dialog.
  enum Item {
    kStoreysLayers = 0,
    kMaterials,
    kNodes,
    kFrames,
    kSteelFrames,
    kTaperedFrames,
    kWalls,
    kShells,
    kSolids21,
    kSolids8R,
    kPlanes,
    kSpectrum,
    kEigen,
    kReinforce,
    kLoadCombinations,
    kDispCombinations,
    kHistory,
    kItemCount
  };
  // The dialog's label of an item (GBK).
  static const char* ItemLabel(int item);

  LibraryModel();
  ~LibraryModel();
  LibraryModel(const LibraryModel&) = delete;
  LibraryModel& operator=(const LibraryModel&) = delete;

  // The whole import: 1 when records were merged into the model, 0 when the file was not read,
  // the user cancelled, or the file's storeys do not fit the model (the model is then left
  // exactly as it was, and the caller keeps its undo history).
  int ImportLibraryFile(const char* path);
  // Reads the file into the store; 1 on success, 0 (message shown, store empty) when the file
  // cannot be opened, its header is not a library file's or a section is malformed.
  int ReadLibraryFile(const char* path);
  // The selection dialog and the dependency rules; 1 on OK, 0 on cancel.
  int SelectImportItems();

  // Number maps of one import.
  struct Maps {
    std::vector<int> storey, layer, material, node, cable;
  };
  // Builds the five maps from the tables read.
  void BuildMaps(Maps& m) const;
  // The storey check and adoption and the layer merge; 1 to go on, 0 to convert nothing (the
  // model is then unchanged).
  int ConvertStoreysAndLayers(std::vector<int>& storeyMap, std::vector<int>& layerMap);

  // Record converters.
  void ConvertCables(std::vector<int>& cableMap);
  void ConvertMaterials(std::vector<int>& materialMap);
  void ConvertNodes(std::vector<int>& nodeMap, const std::vector<int>& storeyMap, const std::vector<int>& layerMap);
  void ConvertFrames(const Maps& m);
  void ConvertSteelFrames(const Maps& m);
  void ConvertTaperedFrames(const Maps& m);
  void ConvertWalls(const Maps& m);
  void ConvertShells(const Maps& m);
  void ConvertSolids21(const Maps& m);
  void ConvertSolids8R(const Maps& m);

  // Parameter converters.
  void ConvertSpectrum();
  void ConvertEigen();
  void ConvertReinforcement();
  void ConvertLoadCombinations();
  void ConvertDisplacementCombinations();
  void ConvertTimeHistory(const std::vector<int>& nodeMap);

  // Selection flags: set by the reader for every item a section was read for, cleared by the
  // user in the selection dialog.
  uint8_t flags[kItemCount] = {};

  // One table per section.
  CSortedIDVector<DLevelBase> levels{0, 128};              // LEVELINF
  CSortedIDVector<DLayerBase> layers{0, 128};              // LAYERINF
  CSortedIDVector<DMaterial> materials{0, 128};            // MATERIAL
  CSortedIDVector<DNodeMass> nodeMasses{0, 128};           // NODEMASS
  CSortedIDVector<DNodeLoad> nodeLoads{0, 128};            // NODELOAD
  CSortedIDVector<DNodeSpring> nodeSprings{0, 128};        // NODESPRI
  CSortedIDVector<DNodeBase> nodes{0, 128};                // NODEELEM
  COrderedVector<DNodeDisplacement> nodeDisps{0, 128};     // NODEDISP
  CSortedIDVector<DFrameLoad> frameLoads{0, 128};          // FRAMELOA
  CSortedIDVector<DFrameSect> frameSects{0, 128};          // FRAMESEC
  CSortedIDVector<FrameLibRecord> frames{0, 128};          // FRAMEELE
  CSortedIDVector<DTightWire> cables{0, 128};              // FRAMETIW (after either member group)
  CSortedIDVector<DFrameLoad> steelLoads{0, 128};          // SFRAMLOA
  CSortedIDVector<DSframeSect> steelSects{0, 128};         // SFRAMSEC
  CSortedIDVector<DSframeBase> steelFrames{0, 128};        // SFRAMELE
  CSortedIDVector<DFrameLoad> taperedLoads{0, 128};        // VFRAMLOA
  CSortedIDVector<DVframeSect> taperedSects{0, 128};       // VFRAMSEC
  CSortedIDVector<FrameLibRecord> taperedFrames{0, 128};   // VFRAMELE
  CSortedIDVector<DWallLoad> wallLoads{0, 128};            // WALLLOAD
  CSortedIDVector<DWallBase> walls{0, 128};                // WALLELEM
  CSortedIDVector<DShellLoad> shellLoads{0, 128};          // SHELLLOA
  CSortedIDVector<DShellBase> shells{0, 128};              // SHELLELE
  CSortedIDVector<DSol21Load> sol21Loads{0, 128};          // SOL21LOA
  CSortedIDVector<DSol21Base> sol21{0, 128};               // SOL21ELE
  CSortedIDVector<DSol21Load> sol8rLoads{0, 128};          // SOL8RLOA
  CSortedIDVector<DSol8rBase> sol8r{0, 128};               // SOL8RELE
  DSpectrum spectrum;                                      // SPECDATA
  COrderedVector<DSpectrumDir> spectrumDirs{0, 128};       // SPECTDIR
  CSortedIDVector<DSpectrumCurve> spectrumCurves{0, 128};  // SPECCURV
  DEigen eigen;                                            // EIGENCOM
  DReinforce reinforce;                                    // REINCOMM
  COrderedVector<DCombFactor> loadCombinations{0, 128};    // FORCECOM
  COrderedVector<DCombFactor> dispCombinations{0, 128};    // DISPCOMB
  DHistory history;                                        // HISTCOMM
  CSortedIDVector<DHistoryCurve> historyCurves{0, 128};    // HISTCURV
  COrderedVector<DHistoryLoad> historyLoads{0, 128};       // HISTLOAD (the record has no number)

 private:
  void ConvertFrameFamily(int family, const Maps& m);
};

// The import command: asks nothing more (the caller chose the path), runs the import and, when
// records were merged, marks the document modified and empties the undo history (an import
// cannot be undone). Returns the import's result.
int ImportLibraryCommand(const char* path);
