// postprocessor/doc/SectionForce: resultants across a cut line through plane (membrane) elements.
//
// A cut line P1 P2 crosses elements; the piece inside one element is a segment [s1, s2] in line
// fractions (0 at P1, 1 at P2) carrying, per load combination, five values at each end: normal
// stress across the line, in-plane shear along it, transverse shear, bending moment about the
// line, twisting moment (plane elements fill the first two). Stresses vary linearly along a
// segment, so the trapezoid sums below are exact for the element's linear edge interpolation.
//
// Resultant axes: 2 along the line, 1 the other in-plane direction, 3 normal to the elements.
// Per combination the resultants are forces = (axial, shear 1-2, moment 1-2) and
// moments = (torque, shear 1-3, moment 1-3); the moments are taken about the middle of the part
// of the line that the segments cover.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct IntegralSegment {
  double t = 0;           // thickness (plane) or 0 unused
  double s1 = 0, s2 = 0;  // line fractions of the ends
  int count = 0;          // load combinations
  std::vector<double> start, end;  // count x 5 values at s1 and at s2
  void Allocate(int n) {
    count = n;
    start.assign(size_t(n) * 5, 0.0);
    end.assign(size_t(n) * 5, 0.0);
  }
};

struct SectionResultants {
  int count = 0;
  std::vector<double> forces;   // count x (axial, shear 1-2, moment 1-2)
  std::vector<double> moments;  // count x (torque, shear 1-3, moment 1-3)
  int16_t level = 1;            // highest storey number of the contributing elements
  // 1 when the second triple was computed by this calculation. Cleared at the start of every
  // calculation so that a line that yields nothing never shows stale shell resultants.
  uint8_t hasSecond = 0;
  void Reset(int n) {
    count = n < 0 ? 0 : n;
    forces.assign(size_t(count) * 3, 0.0);
    moments.assign(size_t(count) * 3, 0.0);
    hasSecond = 0;
  }
};

// A crossing of the line with an element edge: the edge's corner positions, the line fraction s
// and the edge fraction t.
struct LineCrossing {
  int c0 = 0, c1 = 0;
  double s = 0, t = 0;
};

// Crossings of line p1 p2 with the closed outline of n corners (edge k from corner k to k+1).
// At most two; a crossing at an edge's end corner skips the next edge so a corner counts once.
int FindLineCrossings(const double* p1, const double* p2, const double (*corners)[3], int n, LineCrossing out[2]);
// True when the two segments share more than 0.005 of the line.
bool SegmentsOverlap(const IntegralSegment& a, const IntegralSegment& b);
// Orders the segment and cuts it at P1 and P2 when it sticks out (values interpolated).
void ClipSegment(IntegralSegment& seg);
// Adds the segments' resultants (line length from p1 p2). shellRule adds the second triple and
// sets hasSecond. Nothing happens when the segments cover less than 1e-8 of length.
void SumLineSegments(const double* p1, const double* p2, const std::vector<IntegralSegment>& segs, bool shellRule,
                     SectionResultants& out);

// Node stresses of all combinations: count x 9 doubles (yy, zz, ?, yz, ...); false when unread.
using PlaneStressReader = std::function<bool(int node, double* values)>;

// Line through the plane elements of the model store (elements in Y-Z planes). Nothing is
// computed when the plane kind is 0 or 4, when the line has an X part, or no element qualifies.
// Returns true when at least one segment was integrated.
bool IntegrateLineThroughPlanes(const double* p1, const double* p2, int planeKind, double tolerance, int combinations,
                                const PlaneStressReader& read, SectionResultants& out);
