// postprocessor/doc/StressContour: stress and shell-force contours of plane, shell and solid elements.
//
// The picture is coloured in two passes: the faces are drawn with a pure-green code whose intensity
// (10..255) encodes the normalised value, interpolated across each face, and every such pixel of
// the finished frame is then replaced by the palette colour of its green level. This file keeps the
// data (one value per node, or four corner values per shell in its local axes), the value range,
// the green code, the palette, the pixel remap and the legend's slices and labels.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "doc/ResultPicture.h"

struct DiagramValue {
  int32_t number = 0;
  double value[4] = {0, 0, 0, 0};  // corners in corner order; a triangle repeats its third
};

struct StressContour : ResultPicture {
  uint8_t kind = 0;  // 0 off, 1 plane, 2 shells (global axes), 3 shells (local axes), 4 SOL21, 5 SOL8R, 6 S16
  uint8_t component = 0;
  double maximum = 1.0, minimum = 0.0;
  uint8_t envelope = 0;                       // 0 current combination, 1 largest value, 2 value of largest magnitude
  std::vector<double> nodeValues;             // kinds 1, 2, 4, 5, 6: node n at n - 1
  std::map<int, DiagramValue> elementValues;  // kind 3
  uint8_t userRange = 0;
  double userMin = 0.0, userMax = 1.0;

  bool IsShown() const override { return kind != 0; }
  void Clear() override { kind = 0, nodeValues.clear(), elementValues.clear(); }
  unsigned ExclusionGroups() const override { return kDisplacementValuesGroup | kElementValuesGroup; }
  // Built again for the new combination (envelopes too: they are read afresh).
  bool SourceChanged(ResultSource s) override;
  // Builds the data (current combination or envelope) and its range; 0 with message 143 on failure.
  // The pictures sharing a group with it are switched off first.
  int Show();
  int BuildCurrent();
  int BuildEnvelope();
  void ComputeRange();
  // The component limited to the kind's last index (a larger one becomes 0).
  int LimitedComponent() const;
  // The contour value of one node from its nine values.
  double NodeValue(const double* nine) const;
  double Normalise(double x) const;
  // 0x00BBGGRR: green 10 + trunc(245 t), or the background outside 0..1.
  uint32_t ValueColour(double t) const;

  // Legend geometry of a drawing area W x H with font height h and n colours.
  using LegendSlice = ResultLegend::Slice;
  using LegendLabel = ResultLegend::Label;
  void Legend(const std::vector<uint32_t>& palette, int W, int H, int h, std::vector<LegendSlice>& slices,
              std::vector<LegendLabel>& labels, int& tickCount) const;
  // The same geometry with the component's name as the title; false while off.
  bool Legend(const std::vector<uint32_t>& palette, int W, int H, int h, ResultLegend& out) const override;
  unsigned FrameNeeds() const override { return kNeedsColouredFaces; }
  // Planes (kind 1), shells (2: node values, 3: corner values) and solids of the contour's kind.
  // A plane's or shell's node without a value takes the range's low end; a solid's, 0.
  bool FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const override;
  COLORREF FaceColour(double t) const override { return ValueColour(t); }
};

// The title of a stress contour's legend: the component's name in the name set of the contour
// kind (empty for a component the kind does not have).
std::string LegendTitle(int kind, int component);

// Tresca (half the largest difference) and von Mises (root of the summed squared differences over 6)
// of three principal values, in any order.
void StressMeasures(double s1, double s2, double s3, double& tresca, double& mises);
// The third principal value of a plane node by the job's plane-element kind: value 8 for kind 4,
// 0 for kind 2, the out-of-plane normal stress (value 2) otherwise.
double PlaneThirdPrincipal(const double* nine, int planeKind);

// The n-colour palette (10, 20 or 191 entries) as 0x00BBGGRR, smallest value first.
std::vector<uint32_t> ContourPalette(int n);
// Palette index of a green level.
inline int ContourPaletteIndex(int green, int n) { return (green < 10 ? 0 : green - 10) * (n - 1) / 245; }
