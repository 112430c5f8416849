// wind: static wind loads of the building load code (GB 50009-2001).
//
// The characteristic wind pressure at a point of the structure is
//     w = β(z) · μz(z) · μs · w0
// with w0 the basic pressure of the wind direction, μz the height factor of the terrain class,
// μs the shape coefficient of the loaded face and β either the gust factor βgz (cladding) or the
// wind-vibration factor βz = 1 + ξ·φ·ν / μz of the main structure (ξ pulsation amplification,
// ν pulsation influence, φ first-mode shape). The code's tables are in metres and kN/m²; the
// model may be in any unit system, so heights are divided by the system's length factor D and
// w0·T1² is read at w0·D²/F (F the force factor). Pressures are returned in the model's unit.
//
// Two wind directions, each with its angle, basic pressure and windward widths. Beam-columns and
// walls carry a face number per direction (windward1, windward2: 1-based positions in
// Model().windwardList, 0 none); the node-load export turns those faces into loads of load cases 3
// (direction 1) and 4 (direction 2).
//
// Project section 11, little-endian, packed:
//   angle[2], basicPressure[2], height, baseWidth[2], topWidth[2], period, heightCorrection
//   (float32 each, 44 bytes), terrain, vibration (uint8), groundZ (float32), cladding,
//   structureKind, tower, codeModeShape, pointChain (uint8), int32 n, n mode points (x, y, z,
//   φx, φy as float32: 20 bytes), modeScale[2] (float32). Files before version 600 hold an older
//   record that is skipped: 36 bytes before 470, 37 up to 519, 46 up to 599.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/prjio.h"
#include "model/vekstore.h"

struct ModeShapePoint {
  float x = 0, y = 0, z = 0;  // model coordinates (z above the ground)
  float phiX = 0, phiY = 0;   // first-mode displacement along X and Y
  // The mode value along a direction at angle a (radians).
  double Directional(double a) const;
};

struct WindParams {
  float angle[2] = {0, 90};               // degrees, directions 1 and 2
  float basicPressure[2] = {0.4f, 0.4f};  // w0, model pressure unit
  float height = 70;                      // H above the ground
  float baseWidth[2] = {30, 30};
  float topWidth[2] = {30, 30};
  float period = 1.5f;         // T1, seconds
  float heightCorrection = 1;  // η on μz
  uint8_t terrain = 1;         // 0 A, 1 B, 2 C, 3 D
  uint8_t vibration = 1;       // 1 βz, 0 β = 1
  float groundZ = 0;           // model z of the ground
  uint8_t cladding = 0;        // 1: gust factor βgz instead of βz
  uint8_t structureKind = 2;   // 0 steel, 1 steel with infill walls, 2 concrete and masonry
  uint8_t tower = 0;           // towering structure: mode shape by top/base width ratio
  uint8_t codeModeShape = 1;   // 1 code table, 0 modePoints
  uint8_t pointChain = 1;      // 1 nearest by height only, 0 scattered points
  std::vector<ModeShapePoint> modePoints;
  float modeScale[2] = {1, 1};  // 1 / largest directional mode value of modePoints

  // z in metres above the ground.
  double HeightFactor(double z);
  double GustFactor(double z) const;
  double PulsationFactor(int d) const;
  double PulsationInfluence(int d, double z) const;
  // φ at a model point.
  double ModeShape(int d, const double p[3]) const;
  // βz at a model point, z metres above the ground, with μz there.
  double VibrationFactor(int d, const double p[3], double z, double muZ) const;
  // Characteristic pressure of direction d (1 or 2) at model point p with shape coefficient μs;
  // 0 below the ground.
  double WindPressure(int d, const double p[3], double mus);
  void NormalizeModeShapes();
  // Unit change: forces times f, lengths times l.
  void Scale(double f, double l);
  // The project-file record (kept from version 600; older layouts are passed over).
  template <class A>
  void Fields(A& a, int version);
};
// The model store's part of the wind loads: the wind parameters.
struct WindState {
  // Never rebuilt by the store: the kind's clear hook empties the tables (keeping their
  // blocks), and the input records keep their values across ClearModel as they always did.
  static constexpr PartLife kLife = PartLife::kSession;
  WindParams params;
};
inline WindState& WindData() { return Model().part<WindState>(); }

// The wind data check: clamps the option bytes, repairs negative sizes and η (with messages).
void CheckWindParams();

// A windward face: how many storeys it reaches down from the member's storey, and its shape
// coefficient. Stored in Model().windwardList as 5 packed bytes (uint8, float32).
struct WindFace {
  uint8_t storeys = 1;
  float shapeCoef = 0.6f;
  bool IsEmpty() const;
  bool operator==(const WindFace& o) const;
  // For a member of storey s: the band height (elevation of s minus that of the storey the face
  // reaches down to) and the coefficient; 1 when the face applies.
  int GetSpan(int s, double& height, double& coefficient) const;
  std::array<uint8_t, 5> Pack() const;
  static WindFace Unpack(const std::array<uint8_t, 5>& b);
};
// Face k (1-based) of Model().windwardList; an empty face when k is out of range.
WindFace WindFaceAt(int k);
// The 1-based position of an equal face in Model().windwardList, appended when missing; 0 for an
// empty face.
int FindOrAddWindFace(const WindFace& f);
// The face the wind face dialog edits (Model().currentWindFace).
WindFace CurrentWindFace();
void SetCurrentWindFace(const WindFace& f);

// Gives the selected horizontal beam-columns and the selected walls of a storey the current
// face for direction d (1 or 2), in one undo group.
void AssignWindFaces(int d);

// The wind parameter dialog's import of its mode-shape table (X, Y, Z, X-mode, Y-mode per row)
// from a text file: every line that starts with five numbers gives a row, its cells formatted
// "%g"; other lines (headings, short lines) are passed over. false, with "无法打开选择的文件！",
// when the file cannot be opened (rows unchanged).
bool ImportModeShapeRows(const char* path, std::vector<std::array<std::string, 5>>& rows);

// Project section 11 and the unit scaling.
void InstallWind();
