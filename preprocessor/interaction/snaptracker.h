// snaptracker: snapping the cursor to what is drawn on the work plane while a command picks
// model points.
//
// The model drawing pass collects the candidates: Reset, then every beam-column and wall adds
// its segment (AddLineCandidate), every node not already a segment end its point
// (AddPointCandidate) and the axis grids their intersections (AddGridPointCandidate); collecting
// is switched on at the end of the pass. On every mouse move the view runs Search: the nearest
// candidate within 30 pixels becomes the snap point, shown by an XOR mark with a short label, and
// a click takes it (DistanceInput). Snap kinds: 1 node, 2 segment end, 3 grid point, 4 midpoint,
// 5 foot of the perpendicular from the last point, 6 point on a tracking line (a segment's line
// or its extension, or a perpendicular to it), 7 intersection of two tracking lines.
//
// Margins of the search (pixels): a point-like snap (kinds 1-5) beats a tracking line unless the
// line is at least 10 pixels nearer; a new tracking line must be within 1 pixel of the kept one
// and nearer its base; an intersection wins when it is 2 pixels nearer than the best so far.
#pragma once
#include <cstdint>
#include <vector>

#include "view/axisgriddraw.h"  // ApproxHypot, HitTestSegment
#include "base/CString.h"
#include "model/vekstore.h"

// The eight snap switches, one byte 'Y' or 'N' each, in the order the project file keeps them.
struct SnapOptions {
  char& enabled() { return Bytes()[0]; }
  char& endPoints() { return Bytes()[1]; }
  char& gridPoints() { return Bytes()[2]; }
  char& midPoints() { return Bytes()[3]; }
  char& perpendicular() { return Bytes()[4]; }
  char& onLine() { return Bytes()[5]; }
  char& intersection() { return Bytes()[6]; }
  char& trackPerpendiculars() { return Bytes()[7]; }
  static char* Bytes() { return Model().snapOptions; }
  // "捕捉:" and the short names of the switches that are on (the tool box shows it).
  static CString Describe();
  static void Enable(bool on) { Bytes()[0] = on ? 'Y' : 'N'; }
  // Every switch 'Y' (with `on`) or its default.
  static void SetDefaults();
};

struct TrackSegment {
  double A[3], B[3];
};
struct TrackPoint {
  double p[3];
};

class SnapTracker {
 public:
  static constexpr PartLife kLife = PartLife::kSession;
  SnapTracker();

  // Empties the candidate lists; with sizeNodeMap the node map is sized to the last node number.
  void Reset(bool sizeNodeMap);
  int AddLineCandidate(const double A[3], const double B[3], int nodeA, int nodeB);
  int AddPointCandidate(const double p[3], int node);
  void AddGridPointCandidate(const double p[3]);
  bool IsMarked(int node) const;
  void Mark(int node);

  // The search on a mouse move at view pixel (x, y); last is the last entered model point
  // (ignored without hasLast).
  void Search(const double* last, bool hasLast, int x, int y);
  // The snap point; false when there is none.
  bool GetSnap(double out[3]) const;
  // On a left click: the snap point (for a tracking line, the typed distance along it); false
  // when there is no snap or the distance was cancelled.
  bool DistanceInput(double out[3]);
  void ShowMark();
  void EraseMarks();
  void ScaleCandidates(double factor);

  double snapPoint[3] = {0, 0, 0};
  double baseA[3] = {0, 0, 0}, baseB[3] = {0, 0, 0};
  uint8_t tickA = 0, tickB = 0;
  std::vector<TrackSegment> segments;
  std::vector<TrackPoint> points;
  std::vector<TrackPoint> gridPoints;
  char markShown = 'N';
  char valid = 'N';
  int16_t snapKind = 0;
  std::vector<uint8_t> nodeMarks;  // one byte per node number 1..n (index 0 unused)
  uint8_t collecting = 1;
  // The throttle: the search runs at most every 100-200 ms by the candidate count. Tests and
  // the benchmark switch it off.
  bool throttle = true;
  uint64_t lastSearchMs = 0;

 private:
  bool OnWorkPlane(const double p[3]) const;
  void DrawMark();
};
SnapTracker& Snap();
