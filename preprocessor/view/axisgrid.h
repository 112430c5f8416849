// axisgrid: named construction grids of the work plane: an orthogonal grid (lines x = position
// and y = position in the grid's rotated frame), a polar grid (arcs of radius = position and
// radial lines at angle = position degrees) and an eccentric polar grid (radial lines from A,
// arcs about B). Up to 20 grids; their intersection points serve snapping.
//
// Project section (little-endian), per grid: int32 name length L, L name bytes (no terminator),
// int32 kind, 8 + 8 bytes placement (double origin x, y; or float x0, x1 and float y0, y1 for
// the eccentric grid), double rotation (radians), byte draw state, byte selection state, one
// skipped byte in versions 371-599, int32 counts of both families, 14 bytes per line (int32
// number, double position, byte flag, byte selected), byte visible (from version 600). Before
// version 600 an int32 n and n records of 16 bytes follow the grids.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "model/prjio.h"
#include "model/vekstore.h"

// One line of an axis grid family: its number, its position along the grid's axis, and the
// key, stored and selected bytes.
struct AxisLine {
  int32_t number = 0;
  double position = 0;
  unsigned char key = 1;   // ordered by number
  unsigned char flag = 1;  // kAxisLineNumbered, or kAxisLineLettered (saved with the project)
  unsigned char selected = 0;
};
// A line's stored flag byte: the line is labelled by its ordinal as a number (1, 2, 3 ...) or as
// letters (A, B, ... Z, AA, AB ...), as engineers name the lines of one direction.
enum : unsigned char { kAxisLineNumbered = 1, kAxisLineLettered = 2 };
// The label of the family's line with the ordinal (1-based).
std::string AxisLineLabel(int ordinal, bool lettered);
// The ordinal that a name made of letters only stands for (A or a = 1, Z = 26, AA = 27); 0 for
// any other text (empty, digits, or so long that it would overflow).
int AxisLetterOrdinal(const char* text);

class AxisGrid {
 public:
  int32_t kind = 0;              // 0 orthogonal, 1 polar, 2 eccentric polar
  double origin[2] = {0, 0};     // kinds 0 and 1
  float rect[4] = {0, 0, 0, 0};  // kind 2: x0, x1, y0, y1 (A = (x0, y0), B = (x1, y1))
  double rotation = 0;           // radians
  unsigned char drawState = 'A', selectState = 'B', visible = 1;
  std::string name;
  std::vector<AxisLine> lines1, lines2;  // in number order

  void SetOrigin(double x, double y, double rotDeg);
  void GetOrigin(double& x, double& y, double& rotDeg) const;
  void SetRect(double x0, double y0, double x1, double y1, double rotDeg);
  void GetRect(double& x0, double& y0, double& x1, double& y1, double& rotDeg) const;
  void SetName(const std::string& n) { name = n; }
  void Assign(const AxisGrid& o) { *this = o; }
  // Spacing form: entry i is (number i + 1, position i - position i-1).
  void GetLineLists(std::vector<AxisLine>& f1, std::vector<AxisLine>& f2) const;
  void SetLineLists(const std::vector<AxisLine>& f1, const std::vector<AxisLine>& f2);
  void Scale(double f);
  // Intersection points in plane coordinates, in the order of family 1 then family 2.
  void IntersectionPoints(std::vector<std::pair<double, double>>& out) const;
  // Local grid point to plane coordinates.
  void ToPlane(double u, double v, double& x, double& y) const;
  // The grid's record in the project section (the layout above).
  template <class A>
  void Fields(A& a, int version);
};

struct AxisGridState {
  static constexpr PartLife kLife = PartLife::kSession;  // emptied by its clear hook
  std::vector<std::unique_ptr<AxisGrid>> grids;          // the grid table, at most 20
  std::vector<std::pair<double, double>> points;         // intersection points of the visible grids
  bool shown = true;                                     // axis grids shown
  bool validInElevations = false;                        // "所有轴网在立面下也都有效"
  double minNodeSpacing = 0.01;
  double modelMax[2] = {0, 0}, modelMin[2] = {0, 0};  // widened by every grid point
  std::function<void(const char*)> message;           // message boxes
  std::function<void(const char*)> balloon;           // short notices
  std::function<void()> modified;                     // model marked modified
  std::function<void(int)> countChanged;              // the project's grid count follows the table
};
// The axis grids of the model store.
inline AxisGridState& AxisGrids() { return Model().part<AxisGridState>(); }

void RebuildAxisGridPoints();
// Snap in work-plane coordinates: the nearest grid point within tol (the first on ties).
bool SnapToGridPoint(double a, double b, double tol, double& sa, double& sb);
bool DeleteSelectedAxisGrids();
bool DeleteSelectedGridLines();
// Adds (add true) or moves an axis line by dx (family 1) or dy (family 2) from the selected line
// of each grid. Returns whether anything changed.
bool AddOrMoveGridLine(bool add, double dx, double dy);

// The project section: the grids of the table by one field list.
void SaveAxisGrids(PrjWriter& w, const AxisGridState& s);
// Reads count grids as the version stored them; false on a short or inconsistent section, the
// table then left empty.
bool LoadAxisGrids(PrjReader& r, int version, int count, AxisGridState& s);
// Plugs the section into the project file's section table and the grid table into ClearModel.
void InstallAxisGridSection();
