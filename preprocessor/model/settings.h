// settings: the process-wide option and settings records of a project.
//
// ProjectData (project options, first project section), ViewSettings, the view-transform block,
// StoreyConfig, DrawOptions, StoreyRange and ElementFilter (the second section, in that order),
// the eigen counts with the response-spectrum record and the hidden-line switch (the tenth
// section), the eigen options (the tagged "EIGEN" block) and the current property (the last
// section). Each record is written field by field with the width it has in memory; the readers
// take the older layouts by the version of the file being read and fill what those lack.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/modelstore.h"
#include "model/prjio.h"
#include "base/CString.h"

// Unit systems: code 0 kN-m-t, 1 kN-cm-100t, 2 N-m-kg, 3 mN-mm-kg, 4 (and above) N-mm-t.
struct UnitNames {
  const char* force;
  const char* length;
  const char* mass;
};
UnitNames UnitSystemNames(int code);
double UnitSystemGravity(int code);

struct LogFontSpec {
  int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1;
  char faceName[32] = {};
};

struct ProjectData {
  char jobName[12] = {};  // at most 8 bytes and a NUL; bytes 9..11 unused
  int32_t undoLimit = 1000;
  int32_t autoSaveInterval = 5400000;  // milliseconds
  int16_t prestressLoadCase = 1;
  int16_t reserved0 = 0;
  float gravity = 9.8f;
  // --- the 76-byte block, written as it lies ---
  int16_t BulkNodeMode = 0;
  int16_t BulkElementMode = 0;
  int16_t NoSplitAtNodes = 0;
  int16_t ShellOrientCCW = 1;
  uint8_t unitSystem = 0;
  uint8_t allowWallVerticalMerge = 0;
  uint8_t splitStoreyWallsOnly = 0;
  uint8_t autoPan = 0;
  int16_t temperatureLoadCase = 1;
  int16_t outputSectionCount = 3;
  uint8_t solidsWithRotations = 1;
  float loadDisplayScale = 1.0f;
  uint8_t bucklingAnalysis = 0;
  uint8_t SplitAtAutoMeshNodes = 0;
  uint8_t WallSubdivH = 1;
  uint8_t WallSubdivV = 1;
  uint8_t reserved51[51] = {};
  // --- end of the block ---
  int32_t snapTargetSize = 8;  // not saved
  int32_t OutputElementForces = 1;
  // The numbering order of nodes and elements, saved with the project: 1 z,x,y  2 z,y,x  3 x,y,z
  // 4 x,z,y  5 y,x,z  6 y,z,x  7 by storey  8 by layer (20: the export's own order, while it runs).
  int32_t SortMode = 1;
  double zoomRatio = 0.8;
  int32_t formCombinations = 1;
  int32_t fixLevelZeroNodes = 1;
  int32_t axisGridCount = 0;
  uint8_t axisGridsOn = 0;
  uint8_t commonByte = 1;
  uint8_t reservedByte = 1;
  float reservedFactor = 1.0f;
  int16_t commonCase1 = 1, commonCase2 = 1;
  float commonFactor1 = 0, commonFactor2 = 0;
  int8_t hingedBeamsBoundRegions = 0;
  int32_t SelfWeightFromMaterials = 1;
  int32_t windConvertDir1 = 1;
  int32_t windConvertDir2 = 1;
  int32_t reservedSwitch = 1;
  int32_t reserved4[4] = {};
  int32_t currentLoadCase = 1;
  double textSize = 0.5;
  LogFontSpec labelFont;  // not saved
  // Unit names of the current system (GBK texts), set with the unit system.
  UnitNames units = UnitSystemNames(0);

  ProjectData();
  void SetDefaults();
  // Clears the undo history; with convert, converts the model from the current system to the
  // new one first; then stores the code, the gravity and the unit names.
  void SetUnitSystem(int code, bool convert);
  // Converts every stored quantity of the model from unit system oldCode to newCode.
  static void ConvertUnits(int oldCode, int newCode);
  // The project-file record, 196 bytes (188 before version 600). The job name in it is not
  // read: a project takes its name from its file's.
  template <class A>
  void Fields(A& a, int version);
};

struct ViewSettings {
  int32_t viewState0 = 0, viewState1 = 0;
  int32_t projectNamed = 0;
  int32_t viewState2 = 0;
  int32_t selectMode = 0;
  int32_t viewState3 = 0, viewState4 = 0;
  int32_t pickMode = 1;
  int32_t viewState5 = 1;
  int32_t viewMode = 1;          // 1 plan, 2 elevation, 3 three-dimensional
  int32_t currentOperation = 0;  // not saved
  int32_t inputState0 = 1, inputState1 = 0;
  double maxX = 100, maxY = 75, maxZ = 150;
  double minX = 0, minY = 0, minZ = 0;
  double viewStateD0 = 0, viewStateD1 = 0;
  double workPlaneZ = 0;
  double viewStateD2 = 0;
  int32_t restraintInput[6] = {};

  // clientAspect: client height / client width of the view (no view: 0.75).
  void SetDefaults(double clientAspect = 0.75);
  void ScaleUnits(double f);
  // The project-file record.
  template <class A>
  void Fields(A& a, int version);
};

// The view-transform block of the second section, over any holder of its six arrays (the
// store's ViewTransformData, the view's own transform): 6 float64 centre (x, y of each work
// plane), float64 zoom, 9 float64 rows, (up to 670 one unused byte), 3 float64 view direction,
// (from 671) 3 float64 right vector, 4 float64 model window; 208 bytes. Before 480 a block of
// 256 bytes (272 before 400) the view no longer reads.
template <class A, class T>
void ViewTransformFields(A& a, int V, T& t) {
  if (V < 480) {
    a.Unused(V < 400 ? 272 : 256);
    return;
  }
  a.Field(t.centre), a.Field(t.zoom), a.Field(t.rows);
  if (V <= 670) a.Unused(1);
  a.Field(t.viewDir);
  if (V > 670) a.Field(t.viewRight);
  a.Field(t.window);
}

// The view-transform block's values in the store. The view owns their meaning; the store keeps
// them so that a project round-trips without a view.
struct ViewTransformData {
  double centre[6] = {};
  double zoom = 1;
  double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double viewDir[3] = {0, 0, -1};
  double viewRight[3] = {1, 0, 0};
  double window[4] = {};
  void Scale(double f);
  // The project-file record (ViewTransformFields).
  template <class A>
  void Fields(A& a, int version) {
    ViewTransformFields(a, version, *this);
  }
};

inline constexpr int kMaxStoreys = 200;

struct StoreyConfig {
  int32_t storeyCount = 0;
  int32_t currentStorey = 0;
  double storeyHeight[200] = {};     // storey i + 1 at index i
  double storeyElevation[199] = {};  // top of storey i at index i - 1
  double baseElevation = 0;
  uint8_t storeyShown[202];  // storey k at index k + 1

  StoreyConfig() { Reset(); }
  void Reset();
  double GetElevation(int i) const;
  void ScaleUnits(double f);
  // The project-file record, 3,410 bytes (settings.cpp gives its layout).
  template <class A>
  void Fields(A& a, int version);
};

struct DrawOptions {
  int32_t showNodeNumbers = 0, showElementNumbers = 0, showAxisLabels = 1;
  uint8_t reserved0 = 1;
  uint8_t sectionLabelMode = 0;
  uint8_t showTowerNumbers = 0, showSupports = 0, showOrientation = 1, showShellWindCoefficients = 1,
          showDoubleLines = 1, ShowEccentricity = 1;
  int32_t showWalls = 1;
  int16_t showBeams = 1, showColumns = 1;
  int32_t showShells = 1, showSmallRegions = 1, showAxisGrids = 1, showLoads = 0, showRegions = 1;
  int16_t showNodes = 1, showReleases = 1;
  int32_t showSolids = 1, showThickness = 0, showSections = 0, showMaterials = 0;
  uint8_t reserved4[4] = {};
  double NodeSpacing = 0.01;
  float VerticalNodeSpacing = 0.002f;
  uint8_t showWindDir1 = 0, showWindDir2 = 0;

  void SetDefaults() { *this = DrawOptions(); }
  // The project-file record.
  template <class A>
  void Fields(A& a, int version);
};

struct NumberRange {
  int32_t from = 1, to = 1, step = 1;
  bool Contains(int n) const { return n >= from && n <= to && step != 0 && (n - from) % step == 0; }
};

struct StoreyRange : NumberRange {
  void Reset() { from = to = step = 1; }
  // Puts the current storey into the range and sets the shown flag of every storey of the
  // range; 1 when a flag changed.
  int SelectLevels();
};

struct ElementFilter {
  // Slot kNodeSlot holds the nodes' range, each element kind its own (ElementKindHooks::
  // filterSlot): beam-columns, walls, shells, solids.
  static constexpr int kNodeSlot = 0, kSlots = 5;
  NumberRange ranges[kSlots];
  ElementFilter() { Reset(); }
  void Reset() {
    for (auto& r : ranges) r.from = 1, r.to = 0, r.step = 1;
  }
};

// Response-spectrum settings.
struct SpectrumData {
  float angle1 = 0, angle2 = 90;
  uint8_t direction1 = 0, direction2 = 0, vertical = 0, seismicGrade = 2;
  float intensity = 7;
  uint8_t frequency = 1;
  float alphaMax = 0;
  float siteCategory = 2;
  uint8_t designGroup = 1;
  float Tg = 0;
  float periodReduction = 1.0f;
  uint8_t curveKind = 1;
  uint8_t combination = 0;
  float beta = 2.0f;
  float Ck = 0, Cm = 0;
  std::vector<int16_t> modeNumbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<float> damping = std::vector<float>(10, 0.0f);
  std::vector<std::pair<float, float>> curve;  // (period, coefficient)

  bool HasDirection() const { return direction1 || direction2 || vertical; }
  // The project-file record (kept from version 600; older layouts are passed over).
  template <class A>
  void Fields(A& a, int version);
};

// (load case, factor) items in ascending load-case order, at most one per case.
struct CombItemArray {
  std::vector<std::pair<int16_t, float>> items;
  // The project-file list: int32 n and n x (int16 load case, float32 factor) from version 520,
  // before a float32 per load case 1 .. 10. Read items go in through AddItem, so a file's zero
  // or repeated entries do not stay in the list.
  template <class A>
  void Fields(A& a, int version);
  // A set item (case != 0, |factor| > 0.0001) replaces or is inserted; an unset one removes.
  int AddItem(int16_t loadCase, float factor);
  double FactorOf(int loadCase) const;
};

struct EigenOptions {
  uint8_t computeModes = 0;
  int32_t modeCount = 10;
  int32_t vectorCount = 20;
  uint8_t method = 1;
  CombItemArray massFactors;
  uint8_t negativeZOnly = 1;
  uint8_t sturmCheck = 1;
  EigenOptions() {
    massFactors.AddItem(1, 1.0f);
    massFactors.AddItem(2, 1.0f);
  }
  // The project-file record. Without the "EIGEN" tag at the position the reader goes back and
  // keeps the record.
  template <class A>
  void Fields(A& a, int version);
};

struct CurrentProperty {
  int16_t material = 0;
  uint8_t sectionKind = 0;  // 0 concrete, 1 steel, 2 variable section
  int16_t section = 0, steelSection = 0, varSection = 0;
  // The project-file record, alike in every version: the five numbers in the order above.
  template <class A>
  void Fields(A& a, int) {
    a.Field(material), a.Field(sectionKind), a.Field(section), a.Field(steelSection), a.Field(varSection);
  }
  void Clamp();
};

// The view-transform block's reader and writer: the view replaces them with its own (which
// also derives the right vector of old files); the defaults keep the values in Model().viewTransform.
struct ViewTransformIO {
  void (*save)(PrjWriter& w) = nullptr;
  void (*load)(PrjReader& r, int version) = nullptr;
  void (*scale)(double f) = nullptr;
  // Allocates the hidden-line depth buffer; 0 when the memory cannot be had.
  int (*allocateDepthBuffer)() = nullptr;
};
ViewTransformIO& ViewTransformHooks();

// Second section: view settings, view transform, storeys, drawing options, storey range,
// element filter. The reader fails on a storey count outside 0 .. 200.
void WriteSystemConfiguration(PrjWriter& w);
int ReadSystemConfiguration(PrjReader& r, int version);
// Tenth section: vector count, mode count, spectrum record, hidden-line switch.
void WriteEigenSpectrumSection(PrjWriter& w);
int ReadEigenSpectrumSection(PrjReader& r, int version);

// Group-header vectors of the analysis data file: "T=" (temperature load case) or "P="
// (prestress load case) followed by t - 1 times "0 " and one "1 ". The column count starts at
// column + 3 and grows by 2 per "0 "; past column 140 a "&\n" continues the line.
void WriteActivationVector(FILE* fp, int column);
void WritePVector(FILE* fp, int column);
