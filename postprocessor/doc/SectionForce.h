// postprocessor/doc/SectionForce: resultants across a cut line through plane (membrane) elements
// or plate and shell elements, and over a rectangle cut through solid elements.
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
//
// A rectangle's resultants: axis 2 along its transverse direction, 3 along its other side, 1 normal
// to it; per combination axial (normal traction), shears and moments about the area centroid of the
// section, from the tractions sigma n of the solids' node stresses interpolated over the section.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "kavellib/blockvector.h"
#include "kavellib/records.h"

struct IntegralSegment {
  double t = 0;                    // thickness (plane) or 0 unused
  double s1 = 0, s2 = 0;           // line fractions of the ends
  int count = 0;                   // load combinations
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

// All combinations of one shell's corner forces, one record per combination in combination order,
// in the shell's default axes; false when unread.
using ShellForceReader = std::function<bool(int shell, CSortedIDVector<DShellForce>& table)>;

// Line through plate and shell elements. The first shell whose plane holds both ends of the line
// fixes the reference plane; later shells count when their first three corners lie on it. A shell
// whose normal points against the reference one has its in-plane shear and its moment about the
// line turned, so both orientations add alike. The combination count of `out` drops to the number
// of records a shell returns when that is smaller. Returns true when a segment was integrated.
bool IntegrateLineThroughShells(const double* p1, const double* p2, double tolerance, const ShellForceReader& read,
                                SectionResultants& out);

// One triangle of a rectangle's section, in the rectangle's local (x, y), with the traction
// (t1, t2, t3) of every combination at each vertex (count x 3 per vertex).
struct IntegralTriangle {
  double x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
  int count = 0;
  std::vector<double> t[3];
  double Area() const { return std::fabs((y[1] - y[2]) * (x[0] - x[2]) - (y[0] - y[2]) * (x[1] - x[2])) / 2; }
};

// Adds the triangles' resultants about the section's area centroid: axial U(t3), shears U(t1) and
// U(t2), torque and the two moments from the tractions' first moments (exact for tractions linear
// over each triangle).
void SumRectangleTriangles(const std::vector<IntegralTriangle>& tris, SectionResultants& out);

// Node stresses of one solid: `n` node numbers, out: n x combinations x 9 (sxx, syy, szz, txy, tyz,
// tzx, ...); table 0 SOL21, 1 SOL8R, 2 S16. False when unread.
using SolidStressReader = std::function<bool(int table, int n, const int* nodes, double* values)>;

// Local axes of a rectangle C1 C2 C3 C4 with its transverse direction: e3 the normal
// (C3 - C2) x (C1 - C2), e1 the direction, e2 = e3 x e1. False when either is degenerate.
bool RectangleAxes(const double corners[4][3], const double direction[3], double e1[3], double e2[3], double e3[3]);

// Rectangle through the 21-node, 8-node and 16-node solids: every solid whose section by the
// rectangle's plane lies wholly inside the rectangle adds the tractions over its section. Raises
// out.level to the highest storey of all the solids visited. Returns true when a triangle counted.
bool IntegrateRectangleThroughSolids(const double corners[4][3], const double direction[3], double tolerance,
                                     const SolidStressReader& read, SectionResultants& out);
