// axisgridfields: the axis grids of the model as the axis grid dialog edits them: per grid its
// name, kind, placement (origin and rotation in degrees, and for the eccentric polar grid the
// arc centre relative to the origin), visibility and its two families of lines as (number,
// spacing from the previous line). The model's grid table is read into such copies and
// replaced by them; the dialog never touches the table itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct AxisGridFields {
  std::string name;
  int kind = 0;  // 0 orthogonal, 1 polar, 2 eccentric polar
  double x = 0, y = 0, rotation = 0, dx = 0, dy = 0;
  int visible = 1;
  std::vector<std::pair<int, double>> lines1, lines2;
  // A family whose lines are named by letters (A, B, C ...) rather than by numbers.
  bool letters1 = false, letters2 = false;
};

inline constexpr int kMaxAxisGrids = 20;
// Copies of every grid of the model, and the flag that makes them valid in elevations.
std::vector<AxisGridFields> ReadAxisGridFields(bool& validInElevations);
// A new grid as the grid table makes one, with the name.
AxisGridFields NewAxisGridFields(const std::string& name);
// Replaces the model's grids by the copies, stores the flag and rebuilds the grid points.
void StoreAxisGridFields(const std::vector<AxisGridFields>& grids, bool validInElevations);
