// axisgrid: spacing form, intersection points, snapping, line editing and the project section.
#include "view/axisgrid.h"
#include <algorithm>
#include <cmath>

#include "model/prjfields.h"

namespace {
// Radians per degree. Angles enter and leave the class in degrees, while rotation is held in
// radians.
const double kDeg = 0.017453292519943295;
const int kMaxGrids = 20;
const int32_t kMaxLines = 100000;  // per family in a file; far beyond any real grid
}  // namespace

// Polar and orthogonal grids are placed here, eccentric ones by SetRect; both write the same
// rotation field.
void AxisGrid::SetOrigin(double x, double y, double rotDeg) {
  origin[0] = x;
  origin[1] = y;
  rotation = rotDeg * kDeg;
}
void AxisGrid::GetOrigin(double& x, double& y, double& rotDeg) const {
  x = origin[0];
  y = origin[1];
  rotDeg = rotation * 57.29577951308232;
}
// The corners come in as point pairs but are stored as x0, x1, y0, y1, so indices 0 and 2 form A.
// Storing as float means GetRect returns the rounded values.
void AxisGrid::SetRect(double x0, double y0, double x1, double y1, double rotDeg) {
  rect[0] = (float)x0;
  rect[1] = (float)x1;
  rect[2] = (float)y0;
  rect[3] = (float)y1;
  rotation = rotDeg * kDeg;
}
void AxisGrid::GetRect(double& x0, double& y0, double& x1, double& y1, double& rotDeg) const {
  x0 = rect[0];
  x1 = rect[1];
  y0 = rect[2];
  y1 = rect[3];
  rotDeg = rotation * 57.29577951308232;
}

// Turns absolute positions into steps from the previous line, the first step counting from 0:
// positions 1, 4, 9 give 1, 3, 5. Numbers are rewritten from the index; flag and selection are
// copied along.
void AxisGrid::GetLineLists(std::vector<AxisLine>& f1, std::vector<AxisLine>& f2) const {
  auto form = [](const std::vector<AxisLine>& in, std::vector<AxisLine>& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
      AxisLine g = in[i];
      g.number = (int32_t)i + 1;
      g.position = in[i].position - (i ? in[i - 1].position : 0);
      out.push_back(g);
    }
  };
  form(lines1, f1);
  form(lines2, f2);
}

std::string AxisLineLabel(int ordinal, bool lettered) {
  // An ordinal below 1 has no letter form and is written as a number even for a lettered family.
  if (!lettered || ordinal < 1) return std::to_string(ordinal);
  // Bijective base 26: 1 A, 26 Z, 27 AA.
  std::string s;
  // Digits are produced from the right and put in front. For 28, 27 % 26 = 1 gives B, then n = 27
  // / 26 = 1 gives A, so the label is AB.
  for (int n = ordinal; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

int AxisLetterOrdinal(const char* text) {
  if (!text || !*text) return 0;
  long long n = 0;
  for (const char* c = text; *c; ++c) {
    const char u = (*c >= 'a' && *c <= 'z') ? static_cast<char>(*c - 'a' + 'A') : *c;
    if (u < 'A' || u > 'Z') return 0;
    n = n * 26 + (u - 'A' + 1);
    // Checked after each letter, so n never exceeds the limit before the next multiplication and
    // cannot overflow on long text.
    if (n > kMaxLines) return 0;
  }
  return static_cast<int>(n);
}

void AxisGrid::SetLineLists(const std::vector<AxisLine>& f1, const std::vector<AxisLine>& f2) {
  auto build = [](const std::vector<AxisLine>& in, std::vector<AxisLine>& out) {
    out.clear();
    if (in.empty()) return;
    double q = 0;
    // The lines an entry covers take its flag (how the family's lines are labelled).
    auto add = [&](int32_t number, double spacing, unsigned char flag) {
      q += spacing;
      AxisLine g;
      g.number = number;
      g.position = q;
      g.flag = flag;
      out.push_back(g);
    };
    // A list starting above 1 has its missing leading lines filled with the first spacing: a
    // single entry (4, 2) gives lines at 2, 4, 6 and 8.
    for (int32_t n = 1; n < in[0].number && n <= kMaxLines; ++n) add(n, in[0].position, in[0].flag);
    for (size_t k = 0; k < in.size(); ++k) {
      // The last entry covers just its own number. When two neighbours share a number, the earlier
      // one gets an empty range and the later one supplies the line.
      int32_t last = k + 1 < in.size() ? in[k + 1].number - 1 : in[k].number;
      for (int32_t n = in[k].number; n <= last && (int32_t)out.size() < kMaxLines; ++n)
        add(n, in[k].position, in[k].flag);
    }
  };
  build(f1, lines1);
  build(f2, lines2);
}

// Scales lengths only. The second family is scaled for kind 0 alone, since in the polar kinds its
// positions are angles in degrees.
void AxisGrid::Scale(double f) {
  if (kind == 2)
    for (float& v : rect) v = (float)(v * f);
  else {
    origin[0] *= f;
    origin[1] *= f;
  }
  for (AxisLine& g : lines1) g.position *= f;
  if (kind == 0)
    for (AxisLine& g : lines2) g.position *= f;
}

// Rotates counterclockwise, then shifts to the origin, or to A for kind 2. With a rotation of 90
// degrees, (1, 0) lands one unit above that point.
void AxisGrid::ToPlane(double u, double v, double& x, double& y) const {
  double c = std::cos(rotation), s = std::sin(rotation);
  double ox = kind == 2 ? rect[0] : origin[0], oy = kind == 2 ? rect[2] : origin[1];
  x = c * u - s * v + ox;
  y = c * v + s * u + oy;
}

// Appends to out without clearing it, so the caller can gather several grids in one list. A grid
// with either family empty adds nothing.
void AxisGrid::IntersectionPoints(std::vector<std::pair<double, double>>& out) const {
  if (lines1.empty() || lines2.empty()) return;
  for (const AxisLine& a : lines1)
    for (const AxisLine& b : lines2) {
      double x, y;
      if (kind == 0) {
        ToPlane(a.position, b.position, x, y);
        out.push_back({x, y});
      } else if (kind == 1) {
        double r = a.position, t = b.position * kDeg;
        ToPlane(r * std::cos(t), r * std::sin(t), x, y);
        out.push_back({x, y});
      } else {
        double Ax = rect[0], Ay = rect[2], Bx = rect[1], By = rect[3];
        double phi = b.position * kDeg + rotation, ux = std::cos(phi), uy = std::sin(phi);
        // Puts A + t * u into the circle of radius r about B, giving t * t + 2 * p * t + d * d - r
        // * r = 0, with d = A - B. For A (0, 0), B (10, 0), r = 2 and angle 0: p = -10, m = 4, w =
        // 2, so t is 8 and 12.
        double dx = Ax - Bx, dy = Ay - By, p = ux * dx + uy * dy, r = a.position;
        double m = p * p - (dx * dx + dy * dy) + r * r;
        // A slightly negative m is rounding at a tangent line and is kept; fabs below keeps the
        // root real.
        if (m < -1e-10) continue;
        double w = std::sqrt(std::fabs(m));
        double t1 = -p - w, t2 = w - p;
        // A negative t lies behind A, off the radial line. The w test below stops a tangent point
        // from being added twice.
        if (t1 >= 0) out.push_back({Ax + t1 * ux, Ay + t1 * uy});
        if (t2 >= 0 && w != 0) out.push_back({Ax + t2 * ux, Ay + t2 * uy});
      }
    }
}

void RebuildAxisGridPoints() {
  AxisGridState& s = AxisGrids();
  s.points.clear();
  // Reported before the shown test, so the count follows the table even while the grids are
  // hidden.
  if (s.countChanged) s.countChanged((int)s.grids.size());
  if (!s.shown) return;
  for (const auto& g : s.grids) {
    if (!g->visible) continue;
    size_t from = s.points.size();
    g->IntersectionPoints(s.points);
    // Only the points this grid has just added are looked at. The model bounds are widened here
    // and never shrunk.
    for (size_t i = from; i < s.points.size(); ++i) {
      s.modelMax[0] = std::max(s.modelMax[0], s.points[i].first);
      s.modelMin[0] = std::min(s.modelMin[0], s.points[i].first);
      s.modelMax[1] = std::max(s.modelMax[1], s.points[i].second);
      s.modelMin[1] = std::min(s.modelMin[1], s.points[i].second);
    }
  }
}

bool SnapToGridPoint(double a, double b, double tol, double& sa, double& sb) {
  double best = tol;
  bool found = false;
  for (const auto& p : AxisGrids().points) {
    double d = std::hypot(p.first - a, p.second - b);
    // The strict comparison keeps the first of equal distances and excludes a point exactly tol
    // away. Without a hit, sa and sb stay untouched.
    if (d < best) {
      best = d;
      sa = p.first;
      sb = p.second;
      found = true;
    }
  }
  return found;
}

bool DeleteSelectedAxisGrids() {
  auto& v = AxisGrids().grids;
  size_t before = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<AxisGrid>& g) { return g->selectState == 'A'; }),
          v.end());
  if (v.size() == before) return false;
  RebuildAxisGridPoints();
  if (AxisGrids().modified) AxisGrids().modified();
  return true;
}

bool DeleteSelectedGridLines() {
  bool any = false;
  for (auto& g : AxisGrids().grids) {
    g->selectState = 'B';
    for (auto* fam : {&g->lines1, &g->lines2})
      for (int i = (int)fam->size() - 1; i >= 0; --i) {
        if (!(*fam)[i].selected) continue;
        // Copied before the erase, which destroys the line. The index runs downwards, so erasing
        // does not shift lines still to be visited.
        int32_t num = (*fam)[i].number;
        fam->erase(fam->begin() + i);
        for (AxisLine& l : *fam)
          if (l.number > num) {
            --l.number;
            l.key = 1;
          }
        any = true;
      }
  }
  if (any) {
    RebuildAxisGridPoints();
    if (AxisGrids().modified) AxisGrids().modified();
  }
  return any;
}

bool AddOrMoveGridLine(bool add, double dx, double dy) {
  AxisGridState& s = AxisGrids();
  // Refused only when both shifts are below the minimum, as one of them is normally zero.
  if (std::fabs(dx) < s.minNodeSpacing && std::fabs(dy) < s.minNodeSpacing) {
    if (s.message)
      s.message(add ? "距离值小于节点最小间距，没有增加新的轴线!" : "距离值小于节点最小间距，不能移动轴线!");
    return false;
  }
  bool any = false;
  for (auto& g : s.grids) {
    g->selectState = 'B';
    AxisLine* ref = nullptr;
    std::vector<AxisLine>* fam = nullptr;
    double d = 0;
    // The first selected line of each family is taken (and deselected); a second-family line
    // wins over a first-family one.
    auto take = [&](std::vector<AxisLine>& lines, double shift) {
      for (AxisLine& l : lines)
        if (l.selected) {
          l.selected = 0;
          ref = &l;
          fam = &lines;
          d = shift;
          return;
        }
    };
    take(g->lines1, dx);
    take(g->lines2, dy);
    if (!ref) continue;
    if (!add) {
      ref->position += d;
      any = true;
      continue;
    }
    double pos = ref->position + d;
    for (const AxisLine& l : *fam)
      if (std::fabs(l.position - pos) < 0.00001) {
        if (s.balloon) s.balloon("轴线已存在!");
        // Grids handled earlier in the loop may already have changed, so their points and the
        // modified mark are brought up to date before leaving.
        if (any) {
          RebuildAxisGridPoints();
          if (s.modified) s.modified();
        }
        return any;
      }
    int n = (int)fam->size();
    // Gives -1 for a family with falling positions, so the same comparisons serve both directions.
    // For 10, 6, 2 and a new line at 8, -10 < -8 < -6 yields number 2.
    double gdir = fam->front().position > fam->back().position ? -1 : 1;
    int32_t number = -1;
    if (gdir * pos < gdir * fam->front().position)
      number = 1;
    else if (gdir * pos > gdir * fam->back().position)
      number = n + 1;
    else
      for (int k = 1; k < n; ++k)
        if (gdir * (*fam)[k - 1].position < gdir * pos && gdir * pos < gdir * (*fam)[k].position) {
          number = k + 1;
          break;
        }
    if (number < 0) {
      if (s.message) s.message("非法的轴线号!");
      if (any) {
        RebuildAxisGridPoints();
        if (s.modified) s.modified();
      }
      return any;
    }
    // Makes room for the new number first; the insertion below relies on line number k standing at
    // index k - 1.
    for (AxisLine& l : *fam)
      if (l.number >= number) ++l.number;
    AxisLine nl;
    nl.number = number;
    nl.position = pos;
    nl.flag = fam->front().flag;  // labelled as the family's lines are
    fam->insert(fam->begin() + (number - 1), nl);
    any = true;
  }
  if (any) {
    RebuildAxisGridPoints();
    if (s.modified) s.modified();
  }
  return any;
}

template <class A>
void AxisGrid::Fields(A& a, int V) {
  int32_t L = static_cast<int32_t>(name.size());
  a.Count(L, 1);
  // Bytes fills the string in place, so it must have its full length beforehand.
  if constexpr (A::kLoading) name.assign(static_cast<size_t>(L), '\0');
  a.Bytes(name.data(), name.size());
  a.Field(kind);
  // Kind is read first because it selects the placement; both forms take 16 bytes.
  if (kind == 2)
    a.Field(rect);
  else
    a.Field(origin);
  a.Field(rotation);
  a.Field(drawState), a.Field(selectState);
  if (V >= 371 && V <= 599) a.Unused(1);
  // Counts must fit the bytes that are left before anything is allocated for them.
  int32_t n1 = static_cast<int32_t>(lines1.size()), n2 = static_cast<int32_t>(lines2.size());
  // 14 is the stored size of a line: 4 + 8 + 1 + 1 bytes. The key is not stored, so loaded lines
  // keep its default of 1.
  a.Count(n1, 14), a.Count(n2, 14);
  if constexpr (A::kLoading) lines1.assign(static_cast<size_t>(n1), {}), lines2.assign(static_cast<size_t>(n2), {});
  for (auto* fam : {&lines1, &lines2})
    for (AxisLine& l : *fam) a.Field(l.number), a.Field(l.position), a.Field(l.flag), a.Field(l.selected);
  if (V >= 600)
    a.Field(visible);
  else if constexpr (A::kLoading)
    visible = 1;
}

namespace {
// The section: the grids (their count travels in the project options), then before version 600
// an int32 n and n records of 16 bytes that are passed over.
struct AxisGridSection {
  std::vector<std::unique_ptr<AxisGrid>>& grids;
  template <class A>
  void Fields(A& a, int V) {
    for (auto& g : grids) {
      g->Fields(a, V);
      // After a failure the position in the data is no longer meaningful, so no further grid is
      // read.
      if (a.Fail()) return;
    }
    if (V < 600) {
      int32_t n = 0;
      a.Count(n, 16);
      a.Unused(16 * static_cast<size_t>(n));
    }
  }
};
}  // namespace

void SaveAxisGrids(PrjWriter& w, const AxisGridState& s) {
  // The section holds a mutable reference because loading fills the same structure, hence the
  // cast.
  SaveRecord(w, AxisGridSection{const_cast<AxisGridState&>(s).grids});
}

bool LoadAxisGrids(PrjReader& r, int version, int count, AxisGridState& s) {
  // Emptied first and refilled only after the whole section has been read, so a failure leaves no
  // partial table.
  s.grids.clear();
  if (count < 0 || count > kMaxGrids) return false;
  std::vector<std::unique_ptr<AxisGrid>> read;
  // The section walks existing grids and carries no count of its own, so they are created
  // beforehand.
  for (int i = 0; i < count; ++i) read.push_back(std::make_unique<AxisGrid>());
  AxisGridSection section{read};
  if (!LoadRecord(r, version, section)) return false;
  s.grids = std::move(read);
  RebuildAxisGridPoints();
  return true;
}
