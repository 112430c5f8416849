// axisgridfields: between the model's axis grid table and the dialog's copies.
#include "analysisdlg/axisgridfields.h"

#include "view/axisgrid.h"

namespace {
// Copies grids out of the table behind AxisGrids() into plain value records, and builds a complete
// new table from such records. Reading goes through one converter that a freshly made grid also
// passes, so a new record starts with the defaults of AxisGrid. Storing replaces the table as a
// whole, then reports the new count and rebuilds the points.
AxisGridFields FieldsOf(const AxisGrid& g) {
  AxisGridFields f;
  f.name = g.name;
  // Kinds other than 0 and 1 are read as 2, and are stored back as 2.
  f.kind = g.kind == 0 || g.kind == 1 ? g.kind : 2;
  if (f.kind == 2) {
    double x1, y1;
    g.GetRect(f.x, f.y, x1, y1, f.rotation);
    // The record keeps the second corner as an offset: corners (10, 5) and (13, 9) give dx 3 and
    // dy 4. StoreAxisGridFields adds them to x and y again.
    f.dx = x1 - f.x, f.dy = y1 - f.y;
  } else {
    g.GetOrigin(f.x, f.y, f.rotation);
  }
  f.visible = g.visible;
  std::vector<AxisLine> a, b;
  g.GetLineLists(a, b);
  for (const AxisLine& l : a) f.lines1.push_back({l.number, l.position});
  for (const AxisLine& l : b) f.lines2.push_back({l.number, l.position});
  // The first line decides for its whole family, and an empty family counts as numbered. On
  // storing, every line of the family gets this one flag.
  f.letters1 = !a.empty() && a.front().flag == kAxisLineLettered;
  f.letters2 = !b.empty() && b.front().flag == kAxisLineLettered;
  return f;
}
}  // namespace

std::vector<AxisGridFields> ReadAxisGridFields(bool& validInElevations) {
  std::vector<AxisGridFields> out;
  for (const auto& g : AxisGrids().grids) out.push_back(FieldsOf(*g));
  validInElevations = AxisGrids().validInElevations;
  return out;
}

AxisGridFields NewAxisGridFields(const std::string& name) {
  AxisGrid g;
  g.SetName(name);
  return FieldsOf(g);
}

void StoreAxisGridFields(const std::vector<AxisGridFields>& grids, bool validInElevations) {
  std::vector<std::unique_ptr<AxisGrid>> table;
  for (const AxisGridFields& f : grids) {
    auto g = std::make_unique<AxisGrid>();
    g->SetName(f.name);
    g->kind = f.kind;
    if (f.kind == 2)
      g->SetRect(f.x, f.y, f.x + f.dx, f.y + f.dy, f.rotation);
    else
      g->SetOrigin(f.x, f.y, f.rotation);
    std::vector<AxisLine> a, b;
    const unsigned char flag1 = f.letters1 ? kAxisLineLettered : kAxisLineNumbered;
    const unsigned char flag2 = f.letters2 ? kAxisLineLettered : kAxisLineNumbered;
    for (const auto& [n, s] : f.lines1) a.push_back(AxisLine{n, s, 1, flag1});
    for (const auto& [n, s] : f.lines2) b.push_back(AxisLine{n, s, 1, flag2});
    g->SetLineLists(a, b);
    g->visible = (unsigned char)(f.visible != 0);
    table.push_back(std::move(g));
  }
  // The table and the flag are both in place before countChanged and the rebuild run, so these
  // work on the new grids.
  AxisGrids().grids = std::move(table);
  AxisGrids().validInElevations = validInElevations;
  if (AxisGrids().countChanged) AxisGrids().countChanged((int)grids.size());
  RebuildAxisGridPoints();
}
