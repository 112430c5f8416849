// recovery/member/section_stresses: normal and shear stresses at chosen sections and points of frame members
#pragma once
#include <string>
#include <vector>

namespace kavel::recovery {

// Stress table of a section type, from the element file: shape kind 1..10, shape values B1..B12 (B7, B8
// centroid in the point coordinates; B9 area; B10, B11 second moments for bending in the 1-2 and 1-3
// planes; B12 angle of axis 3 to the x axis of the points, radians), default section moduli, and np
// points with their columns X, Y, X3, Y2, X-WIDTH, X-MOMENT, Y-WIDTH, Y-MOMENT.
struct StressTable {
  int sectype = 0, kind = 0, np = 0;
  double B[12] = {};
  double defmod[2] = {};
  std::vector<double> PT;  // np x 8, row by row
  double* point(int i) { return &PT[static_cast<std::size_t>(i) * 8]; }
  const double* point(int i) const { return &PT[static_cast<std::size_t>(i) * 8]; }
};

// Coordinates in the section axes, widths and static moments of the part cut off, for a point (x, y)
// given in the table's coordinates (columns 3..8 of the point row); x and y may be replaced (kinds 7, 8:
// a point outside the ring goes to (-R, 0)).
void section_static_moments(int kind, const double B[12], double row[8]);

class SectionStresses {
 public:
  // Reads the stress-table record of the element file (false on a read error), then the section lines
  // of the segment with their keys Q, X and Y, and prints the static moments (and with N = 2 the moduli).
  bool read_tables(int unit, int nsect, int ntab, int ntpts, int N);
  // At a new member line: the J list and the table of the member's section type.
  void member_line(int sectype);
  bool wanted() const { return !J_.empty(); }
  // Stresses of one combination at the member's J sections; F holds 6 forces per section.
  void print(const double* F, int ns, double mean_axial) const;

 private:
  std::vector<StressTable> T_;
  std::vector<double> W_;  // 3 per section type
  std::vector<int> J_;
  int table_ = -1;  // table of the current member line
  int sectype_ = 0;
  int N_ = 0;
};

}  // namespace kavel::recovery
