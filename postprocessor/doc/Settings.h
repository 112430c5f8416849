// postprocessor/doc/Settings: Posta's display settings and view state, and the elevation filter.
//
// Each record loads itself from and saves itself to the profile (POSTA.INI), section "Settings".
// Integer keys are decimal; "binary" keys are the profile's byte encoding. The records are
// process-wide (PostaSettings()); ResetPostaSettings() puts every record back to its constructor
// values for a test.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/profile.h"
#include "doc/PostaKinds.h"

class ViewNode;

// Objects shown (1) or not: the kinds' boxes by their flags (kinds' order, a frame kind's beams then
// its columns), then the texts and marks.
struct ObjectShowSettings {
  std::array<uint8_t, kKindShowBoxes> kinds = [] {
    std::array<uint8_t, kKindShowBoxes> f{};
    f.fill(1);
    return f;
  }();
  uint8_t showElementID = 0, showNodeID = 0, showNode = 0, showLDir = 0;
  // The flags as the object page and the profile number them: the kinds' boxes, then these four.
  enum { kElementIdFlag = kKindShowBoxes, kNodeIdFlag, kNodeFlag, kLDirFlag, kFlags };
  uint8_t& Flag(int f);
  uint8_t Flag(int f) const { return const_cast<ObjectShowSettings*>(this)->Flag(f); }
  // The box of the kind of group code `type` (a frame kind's beams) and a frame kind's columns.
  uint8_t& Of(int type) { return kinds[static_cast<size_t>(PostaKindOf(type)->box.flag)]; }
  uint8_t Of(int type) const { return kinds[static_cast<size_t>(PostaKindOf(type)->box.flag)]; }
  uint8_t& ColumnsOf(int type) { return kinds[static_cast<size_t>(PostaKindOf(type)->column.flag)]; }
  uint8_t ColumnsOf(int type) const { return kinds[static_cast<size_t>(PostaKindOf(type)->column.flag)]; }
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
};

// Shown number range of each kind: the nodes' (kNode), then the kinds' with a range in the kinds'
// order (PostaKind::idRange).
struct IdRangeSettings {
  enum { kNode = 0 };
  static constexpr int kKinds =
      1 + static_cast<int>(std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.idRange >= 0; }));
  // The range of the kind of group code `type`.
  static constexpr int Of(int type) { return PostaKindOf(type)->idRange; }
  uint8_t resetIDRange = 1;
  int32_t start[kKinds] = {};
  int32_t end[kKinds] = {};
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
  // Every range := the first and last record number of its table (0, 0 for an empty table).
  void ResetToModel();
};

// Colours (COLORREF 0x00BBGGRR): each kind's by its line, then the others.
struct ColorSettings {
  uint8_t colorToLayer = 0;  // draw every object in its layer's colour
  uint8_t printBlack = 1;
  std::array<uint32_t, kPostaKindCount> kinds = [] {
    std::array<uint32_t, kPostaKindCount> c{};
    for (const PostaKind& k : kPostaKinds) c[static_cast<size_t>(k.line)] = k.colour;
    return c;
  }();
  uint32_t colorNode = 0x80FF, colorDeform = 0xFF00C0, colorPicked = 0xFF, colorBack = 0, colorText = 0xFFFFFF,
           colorForce = 0x40FF00, colorPriStr1 = 0xFF0000, colorPriStr2 = 0xFF;
  // The colour of the kind of group code `type`.
  uint32_t& Of(int type) { return kinds[static_cast<size_t>(PostaKindOf(type)->line)]; }
  uint32_t Of(int type) const { return kinds[static_cast<size_t>(PostaKindOf(type)->line)]; }
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
  // Black print: with printBlack on and hidden-line drawing off, every colour but the background
  // (and the layer-colour flag) goes to a saved copy and becomes 0; RestoreColors brings them back.
  void ApplyPrintColors(bool hide);
  void RestoreColors(bool hide);

 private:
  std::vector<uint32_t> m_saved;
  uint8_t m_savedToLayer = 0;
};

// The text font: the 60 bytes of a LOGFONT, little-endian: height, width, escapement,
// orientation, weight (int32 each), italic, underline, strike-out, charset, output precision,
// clip precision, quality, pitch and family (one byte each), face name (32 bytes).
struct TextFont {
  int32_t height = -12, width = 0, escapement = 0, orientation = 0, weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1, outPrecision = 0, clipPrecision = 0, quality = 0,
          pitchAndFamily = 0x20;  // FF_SWISS
  char faceName[32] = {};
  static constexpr int kBytes = 60;
  void ToBytes(unsigned char* b) const;
  void FromBytes(const unsigned char* b);
  // Escapement and orientation := degrees x 10, truncated.
  void SetAngleDegrees(double degrees);
  bool operator==(const TextFont& o) const;
};

struct DisplayOptions {
  float charSize = 0.5f;  // text height in model units
  TextFont fontText;
  uint8_t SLLayerPara = 1, SLLevelPara = 1, hide = 0, wire = 1;
  double wireOffset = -5000000;
  uint8_t foutside = 0, colornum = 20, columnRect = 1, wallLine = 1, perpElev = 1, levDispToElev = 1, layDispToElev = 1,
          redefShDir = 1;
  double ShDir[6] = {0, 0, 1, 1, 0, 0};
  // Set by job loading, not saved.
  uint8_t unit = 0, planeKind = 2;
  // Current selections (set by job loading, not saved).
  int16_t curLoadCase = 0, curLoadComb = 0, curDispComb = 0, curMode = 0, curHistStep = 0, curSpecDir = 0,
          curBuckle = 0, curConstrStep = 10000;
  int16_t maxD = 40;
  uint8_t dispCurve = 0, orgStruct = 0;
  int16_t picD = 6, timeG = 0, FLenPer = 5;
  uint8_t FOnPlane = 1, forceText = 1, maxFText = 0, fTPerpend = 1, legend = 1;
  // Reads the per-layer and per-storey display keys too, applying them to the store's tables.
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
};

// One working platform: pan, zoom and rotation (4 x 4, OpenGL column order).
struct ViewPlatform {
  double panX = 0, panY = 0, zoom = 1;
  double rot[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct ViewState {
  double box[6] = {0, 0, 0, 0, 0, 0};  // xmin, xmax, ymin, ymax, zmin, zmax
  int32_t viewport[4] = {0, 0, 0, 0};  // left, top, right, bottom (pixels)
  double volume[4] = {0, 0, 0, 0};     // left, right, bottom, top
  double depthNear = 0, depthFar = 0;
  ViewPlatform plat3d, plat2d;
  uint8_t recentre = 0;

  ViewState();
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
  // The platform in use: the elevation platform while the elevation mode is on.
  ViewPlatform& Current();
  const ViewPlatform& Current() const;
  // Standard views 32869..32880, 32881 (perpendicular to the current elevation); 1 when known.
  int SetStandardView(int command);
  // A 3 x 3 matrix given row by row.
  void SetStandardView(const double R[9]);
  // Pixels per model unit (0 while the view volume has no width).
  double GetPixelScale() const;
  void GetPickTolerance(double& t, double& t2) const;
  void ZoomByWheel(int delta, int cursorX, int cursorY);
  // Turns the current platform about a screen axis by `angle` degrees (after its rotation).
  void RotateByDrag(double angle, double ax, double ay, double az);
  // z range of the box from the shown storeys (only with three storey records or more).
  void UpdateLevelRange();
  // Box over the nodes and the integration items' points (with more than one node).
  void ComputeModelBox();
};

struct NamedElevation {
  double A = 0, B = 0, C = 0, D = 0;
  std::string name = "立面名称";
};

// The elevation plane A x + B y + C z + D = 0 and the named elevations.
struct ElevationFilter {
  uint8_t active = 0;  // 0: three-dimensional view, 1: elevation view
  double tolerance = 0.0001;
  double A = 0, B = 0, C = 1, D = 0;
  std::vector<NamedElevation> named;
  uint8_t facing = 0;

  int IsPointOnPlane(const double* p) const;
  int IsNodeOnPlane(const ViewNode& n) const;
  int IsHorizontal() const;
  // The point where the line through first and last meets the plane; 0 when (nearly) parallel.
  int IntersectLine(const double* first, const double* last, double* out) const;
  // Two points: a vertical plane through them (refused when they lie on one vertical); three: the
  // plane through them. 1 when the plane was set (the mode becomes active), 0 otherwise with the
  // record unchanged; `message` gets the refusal text when there is one.
  int DefineFromPoints(const double (*pts)[3], int n, std::string* message = nullptr);
  // Appends the current plane under a name; 0 (with the message) when the name exists.
  int NameCurrent(const std::string& name, std::string* message = nullptr);
  // Makes named elevation i current and active; 0 for a bad index.
  int UseNamed(int i);
  void Load(const CProfile& p);
  void Save(CProfile& p) const;
};

struct PostaSettingsSet {
  ObjectShowSettings show;
  IdRangeSettings ranges;
  ColorSettings colors;
  DisplayOptions options;
  ViewState view;
  ElevationFilter elevation;
};

PostaSettingsSet& PostaSettings();
void ResetPostaSettings();

// The profile of the program: $XDG_CONFIG_HOME/KAVEL/POSTA.INI (folder made on first use).
CProfile& PostaProfile();

// Load and save every record, in the order show, ranges, colours, options, elevation, view.
void LoadPostaSettings(const CProfile& p);
void SavePostaSettings(CProfile& p);
