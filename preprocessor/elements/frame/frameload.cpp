// frameload: point-list algebra, the load record and its table.
#include "frame/frameload.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/elementtable.h"
#include "kavellib/kavelfunc.h"
#include "kavellib/records.h"

namespace {
// One absolute tolerance serves positions, load values and element lengths alike, so relative
// positions closer than 0.00001 of the length count as the same point.
constexpr double kEps = 1e-5;
bool Near(double a, double b) { return std::fabs(a - b) < kEps; }
}  // namespace

// The load keys of a load line, each with its "=" (the schema's text).
namespace {
constexpr const alib::schema::LineSchema& kLoadLine = alib::schema::kFrameLoad;
}  // namespace
// The order is fixed as three groups of six (polylines, moments, forces): entry g * 6 + d is the
// key of List(g, d), and Describe and DataLineText index it that way.
const char* const kFrameLoadKeys[18] = {kLoadLine["PX"].c_str(),  kLoadLine["PY"].c_str(),  kLoadLine["PZ"].c_str(),
                                        kLoadLine["P1"].c_str(),  kLoadLine["P2"].c_str(),  kLoadLine["P3"].c_str(),
                                        kLoadLine["MXX"].c_str(), kLoadLine["MYY"].c_str(), kLoadLine["MZZ"].c_str(),
                                        kLoadLine["M11"].c_str(), kLoadLine["M22"].c_str(), kLoadLine["M33"].c_str(),
                                        kLoadLine["FX"].c_str(),  kLoadLine["FY"].c_str(),  kLoadLine["FZ"].c_str(),
                                        kLoadLine["F1"].c_str(),  kLoadLine["F2"].c_str(),  kLoadLine["F3"].c_str()};

// ---------------------------------------------------------------------------------------------
// Point lists

void FrameLoadPoints::Set(int n, const float* p, const float* v) {
  // The list is emptied before p and v are read, so neither may point into its own arrays.
  Clear();
  for (int i = 0; i < n; ++i) Append(p[i], v[i]);
}

void FrameLoadPoints::SetFromDoubles(int n, const double* p, const double* v) {
  Clear();
  for (int i = 0; i < n; ++i) Append(p[i], v[i]);
}

// Positions and values are parallel arrays and must keep equal lengths. Nothing is sorted here;
// the polyline code relies on its callers to append in ascending order.
void FrameLoadPoints::Append(double p, double v) {
  positions.push_back(static_cast<float>(p));
  values.push_back(static_cast<float>(v));
}

void FrameLoadPoints::InsertAt(int index, double p, double v) {
  index = std::clamp(index, 0, Count());
  positions.insert(positions.begin() + index, static_cast<float>(p));
  values.insert(values.begin() + index, static_cast<float>(v));
}

void FrameLoadPoints::RemoveAt(int index) {
  if (index < 0 || index >= Count()) return;
  positions.erase(positions.begin() + index);
  values.erase(values.begin() + index);
}

// Only values count: an empty list is zero, and so is one whose points all carry no load.
bool FrameLoadPoints::IsZero() const {
  for (float v : values)
    if (std::fabs(v) > kEps) return false;
  return true;
}

// Compares point by point, so the same load shape written with an extra point on a straight
// stretch counts as different.
bool FrameLoadPoints::operator==(const FrameLoadPoints& o) const {
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (std::fabs(positions[i] - o.positions[i]) > kEps || std::fabs(values[i] - o.values[i]) > kEps) return false;
  return true;
}

// Relative positions are stored as negative fractions of the element length, absolute ones as
// positive distances. Since 0 fits both forms, the first nonzero position decides: {0, -0.5, -1}
// is relative, {0, 3} absolute, and a list with nothing but zeros counts as absolute.
bool FrameLoadPoints::IsRelative() const {
  for (float p : positions)
    if (std::fabs(p) > kEps) return p < 0;
  return false;
}

// Classification of a position list: bit 1 relative positions present, bit 2 absolute.
template <class T>
static int Forms(const T* p, int n) {
  // The result stays 0 when every position is 0, which agrees with either form; 3 means that both
  // forms are mixed.
  int f = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < -kEps) f |= 1;
    if (p[i] > kEps) f |= 2;
  }
  return f;
}

// Superposes a polyline on this one. Both are brought to positive coordinates in the form of the
// existing list, added segment by segment, and turned back to negative if that form is relative. A
// refusal returns 0 before anything has been changed.
int FrameLoadPoints::AddPolyline(int n, const double* p, const double* v, const double* elementLength) {
  int oldForm = Forms(positions.data(), Count());
  int newForm = Forms(p, n);
  if (newForm == 3) {
    UI().ShowMessageBox("插入的折线荷载作用点的表示方法混用了相对位置和绝对位置,荷载处理无效!");
    return 0;
  }
  if (oldForm == 3) {
    UI().ShowMessageBox("单元原有的折线荷载作用点的表示方法混用了相对位置和绝对位置, 请删除单元原有的折线荷载!");
    return 0;
  }
  // Differing forms can only be reconciled through the element length, so without it they are
  // refused. A form of 0 on either side conflicts with nothing.
  if (oldForm && newForm && oldForm != newForm && !elementLength) {
    UI().ShowMessageBox("同一类型的折线荷载作用点的表示方法不能混用相对位置和绝对位置,荷载处理无效!");
    return 0;
  }
  const double L = elementLength ? *elementLength : 0;
  std::vector<double> x(p, p + n);
  if (newForm == 1)
    for (double& t : x) t = -t;
  // The existing list is relative and stays so: absolute new positions become fractions held
  // within the element. With L = 6, a new position 3 becomes 0.5 and 7 becomes 1.
  if (oldForm == 1) {
    for (float& t : positions) t = -t;
    if (newForm == 2)
      for (double& t : x) t = L > 0 ? std::clamp(t / L, 0.0, 1.0) : 0.0;
  } else if (oldForm == 2 && newForm == 1) {
    // Here the existing list is absolute, so the new fractions become distances: 0.5 on a length
    // of 6 gives 3.
    for (double& t : x) t = std::clamp(t, 0.0, 1.0) * L;
  }
  for (int j = 0; j + 1 < n; ++j) AddSegment(x[j], v[j], x[j + 1], v[j + 1]);
  // Restores the negative sign of relative positions, also when the list had no form of its own
  // and takes over that of the new polyline.
  if (oldForm == 1 || (oldForm == 0 && newForm == 1))
    for (float& t : positions) t = -t;
  return 1;
}

// Adds one linearly varying load to the list, which must hold ascending, nonnegative positions. A
// jump in the load is kept as two points at the same position, the left value first. Segments
// without length or load are ignored and return 0.
int FrameLoadPoints::AddSegment(double xa, double qa, double xb, double qb) {
  if (std::fabs(qa) + std::fabs(qb) < kEps || std::fabs(xa - xb) < kEps) return 0;
  if (xa > xb) {
    std::swap(xa, xb);
    std::swap(qa, qb);
  }
  if (Count() == 0) {
    Append(xa, qa);
    Append(xb, qb);
    return 1;
  }
  const double p0 = positions.front(), q0 = values.front();
  // The segment ends before the list starts. A gap is bridged by a stretch of zero load, or the
  // two loads would be joined by a slope: 5 from 1 to 2 put before {4:10, 6:10} gives 1:5, 2:5,
  // 2:0, 4:0, 4:10, 6:10.
  if (xb < p0 + kEps) {
    InsertAt(0, xa, qa);
    // Where the two touch, a second point at p0 is needed only if the values differ and so form a
    // jump.
    if (Near(xb, p0)) {
      if (std::fabs(qb - q0) > kEps) InsertAt(1, xb, qb);
    } else {
      InsertAt(1, xb, qb);
      InsertAt(2, xb, 0);
      InsertAt(3, p0, 0);
    }
    return 1;
  }
  const double pn = positions.back(), qn = values.back();
  // The same at the other end: the segment starts where the list stops or beyond it, with a zero
  // stretch over any gap.
  if (xa > pn - kEps) {
    if (Near(xa, pn)) {
      if (std::fabs(qa - qn) > kEps) Append(xa, qa);
      Append(xb, qb);
    } else {
      Append(pn, 0);
      Append(xa, 0);
      Append(xa, qa);
      Append(xb, qb);
    }
    return 1;
  }
  // Overlap. old(x): the list's value before the change.
  const FrameLoadPoints before = *this;
  // Reads the snapshot, since the list itself gains points while the ends are placed. Outside its
  // range the old load is 0.
  auto old = [&before](double x) {
    int n = before.Count();
    if (n == 0 || x < before.positions[0] || x > before.positions[n - 1]) return 0.0;
    for (int i = 0; i + 1 < n; ++i) {
      double a = before.positions[i], b = before.positions[i + 1];
      if (x >= a && x <= b) {
        // Two points at one position would give a division by zero, so the right-hand value is
        // taken.
        if (b - a < 1e-12) return static_cast<double>(before.values[i + 1]);
        return before.values[i] + (before.values[i + 1] - before.values[i]) * (x - a) / (b - a);
      }
    }
    return static_cast<double>(before.values[n - 1]);
  };
  auto s = [&](double x) { return qa + (qb - qa) * (x - xa) / (xb - xa); };
  // O becomes the index of the point where the new load starts and L of the one where it ends.
  // Both already include their share, so the closing loop adds s(x) strictly between them.
  int O = 0;
  bool leftInside = false;
  if (xa < p0 + kEps) {
    // The segment starts before the list. The point (p0, 0) marks the old load's start and gets
    // its share in the closing loop: 5 from 0 to 4 on {2:10, 6:10} gives 0:5, 2:5, 2:15, 4:15,
    // 4:10, 6:10.
    if (xa <= p0 - kEps) {
      InsertAt(0, xa, qa);
      InsertAt(1, p0, 0);
    } else {
      values[0] = static_cast<float>(values[0] + qa);
    }
    O = 0;
  } else {
    leftInside = true;
    // After the loop i is the first point beyond xa. It is at least 1, because the first point
    // lies before xa in this branch.
    int i = 0;
    while (i < Count() && positions[i] <= xa + kEps) ++i;
    if (Near(positions[i - 1], xa)) {
      // The list drops by exactly qa at xa, as the end of the preceding segment of the same
      // polyline leaves it. Adding qa to the right-hand value would close the jump, so that point
      // is removed: 3:15, 3:10 with qa = 5 becomes the single point 3:15.
      if (i >= 2 && Near(positions[i - 2], positions[i - 1]) && std::fabs(values[i - 2] - values[i - 1] - qa) < kEps) {
        RemoveAt(i - 1);
        O = i - 2;
      } else if (std::fabs(qa) > kEps) {
        InsertAt(i, positions[i - 1], values[i - 1] + qa);
        O = i;
      } else {
        O = i - 1;
      }
    } else {
      // No point exists at xa, so the old value is inserted first and, if qa is not zero, a second
      // point that makes the jump.
      double u = old(xa);
      InsertAt(i, xa, u);
      O = i;
      if (std::fabs(qa) > kEps) {
        InsertAt(i + 1, xa, u + qa);
        O = i + 1;
      }
    }
  }
  int L = 0;
  const double last = positions.back();
  if (xb > last - kEps) {
    if (xb >= last + kEps) {
      // The old load ends here, so a zero point is set at its end; the closing loop raises it to
      // s(last), and the new load runs on alone to xb.
      Append(last, 0);
      Append(xb, qb);
    } else {
      values.back() = static_cast<float>(values.back() + qb);
    }
    L = Count() - 1;
  } else if (leftInside && O + 1 < Count() && xb < positions[O + 1] - kEps) {
    // Both ends fall between the same two old points, so no old point needs raising. The second
    // insertion goes in front of the first, which leaves the loaded value to the left of the old
    // one.
    double u2 = old(xb);
    InsertAt(O + 1, xb, u2);
    if (std::fabs(qb) > kEps) InsertAt(O + 1, xb, u2 + qb);
    return 1;
  } else {
    // k is the last point clearly left of xb, so k + 1 is the first point at or beyond it.
    int k = -1;
    for (int j = 0; j < Count(); ++j)
      if (positions[j] < xb - kEps) k = j;
    if (k + 1 < Count() && Near(positions[k + 1], xb)) {
      // The list already rises by exactly qb at xb. Loading the left side levels the jump, so its
      // left point goes and the right one is kept.
      if (k + 2 < Count() && Near(positions[k + 2], positions[k + 1]) &&
          std::fabs(values[k + 2] - values[k + 1] - qb) < kEps) {
        RemoveAt(k + 1);
      } else if (std::fabs(qb) > kEps) {
        // The loaded value is inserted before the existing point, which stays as the old value to
        // the right of xb.
        InsertAt(k + 1, positions[k + 1], values[k + 1] + qb);
      }
    } else {
      double u2 = old(xb);
      InsertAt(k + 1, xb, u2);
      if (std::fabs(qb) > kEps) InsertAt(k + 1, xb, u2 + qb);
    }
    L = k + 1;
  }
  // The end points are left out because qa and qb have already been added there; including them
  // would count the load twice.
  for (int j = O + 1; j < L; ++j) values[j] = static_cast<float>(values[j] + s(positions[j]));
  return 1;
}

// Loads at the same position are summed and vanish when they cancel; others are appended in no
// particular order. Positions are compared as stored, so the caller must pass them in the list's
// own form.
void FrameLoadPoints::AddConcentrated(int n, const double* p, const double* v) {
  for (int i = 0; i < n; ++i) {
    if (std::fabs(v[i]) <= kEps) continue;
    bool merged = false;
    for (int j = 0; j < Count(); ++j) {
      if (std::fabs(positions[j] - p[i]) < kEps) {
        double sum = values[j] + v[i];
        if (std::fabs(sum) <= kEps)
          RemoveAt(j);
        else
          values[j] = static_cast<float>(sum);
        merged = true;
        break;
      }
    }
    if (!merged) Append(p[i], v[i]);
  }
}

// Drops polyline points that do not change the load. It runs backwards so that a removal does not
// shift the points still to be visited.
void FrameLoadPoints::Simplify() {
  for (int i = Count() - 1; i >= 1; --i) {
    if (i >= Count()) continue;
    if (Near(positions[i - 1], positions[i])) {
      // A jump at the very start or end has an outer side that covers no length, so only the inner
      // point is kept.
      if (i == 1) {
        RemoveAt(0);
        break;
      }
      // Of three points at one position the middle one has no effect, and neither has a second
      // point with the same value.
      if (i == Count() - 1 || Near(positions[i + 1], positions[i]) || std::fabs(values[i - 1] - values[i]) < kEps) {
        RemoveAt(i);
        continue;
      }
    }
    if (i > 0 && i < Count() - 1) {
      // This cross product is zero when point i lies on the line through its neighbours; at a real
      // jump it is not.
      double d = (positions[i + 1] - positions[i - 1]) * (values[i] - values[i - 1]) -
                 (values[i + 1] - values[i - 1]) * (positions[i] - positions[i - 1]);
      if (std::fabs(d) < kEps) RemoveAt(i);
    }
  }
  // A single point spans no length and therefore carries no distributed load.
  if (Count() == 1) Clear();
}

// Settles the cases that need no cut: a zero load leaves both parts empty, and a cut at one end
// hands the whole list to the other part. False tells the caller to cut, and then L, b and L - b
// are all nonzero and can be divided by.
bool FrameLoadPoints::SplitAtEnd(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const {
  first.Clear();
  second.Clear();
  if (IsZero() || std::fabs(L) < kEps) return true;
  if (std::fabs(b) < kEps) {
    second = *this;
    return true;
  }
  if (std::fabs(L - b) < kEps) {
    first = *this;
    return true;
  }
  return false;
}

void FrameLoadPoints::SplitPolyline(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const {
  if (SplitAtEnd(L, b, first, second)) return;
  const bool rel = IsRelative();
  // The cut is measured in the list's own form, and the lambda below makes relative positions
  // positive, so one loop serves both.
  const double cut = rel ? b / L : b;
  const int n = Count();
  auto at = [&](int k) { return rel ? -static_cast<double>(positions[k]) : static_cast<double>(positions[k]); };
  for (int k = 0; k < n; ++k) {
    double x = at(k), v = values[k];
    if (x < cut - kEps) {
      first.Append(x, v);
      if (k + 1 < n && at(k + 1) > cut + kEps) {
        double x1 = at(k + 1), v1 = values[k + 1];
        // The value at the cut ends the first part and starts the second: {0:0, 6:6} cut at 2
        // gives {0:0, 2:2} and {0:2, 4:6}.
        double u = v + (v1 - v) * (cut - x) / (x1 - x);
        first.Append(cut, u);
        second.Append(0, u);
      }
    } else if (std::fabs(x - cut) <= kEps) {
      first.Append(x, v);
      second.Append(x - cut, v);
    } else {
      second.Append(x - cut, v);
    }
  }
  // One point left over means that the load merely touches the cut from the other side.
  if (first.Count() == 1) first.Clear();
  if (second.Count() == 1) second.Clear();
  // Fractions of the whole become negative fractions of each part. With L = 6 and b = 2, the end
  // of the first part is 1/3 of the whole and becomes -1.
  if (rel) {
    for (float& p : first.positions)
      if (p != 0) p = static_cast<float>(-p / (b / L));
    for (float& p : second.positions)
      if (p != 0) p = static_cast<float>(-p / ((L - b) / L));
  }
}

void FrameLoadPoints::SplitConcentrated(double L, double b, FrameLoadPoints& first, FrameLoadPoints& second) const {
  if (SplitAtEnd(L, b, first, second)) return;
  const bool rel = IsRelative();
  for (int k = 0; k < Count(); ++k) {
    double e = rel ? -positions[k] * L : positions[k];
    // Each load goes to one part only, a load exactly at the cut to the first; giving it to both
    // would double it. For L = 6 and b = 2, the relative position -0.5 lies at 3 and becomes -0.25
    // of the second part.
    if (e <= b)
      first.Append(rel ? -(e / b) : e, values[k]);
    else
      second.Append(rel ? -((e - b) / (L - b)) : e - b, values[k]);
  }
}

void FrameLoadPoints::Mirror(double length) {
  const bool rel = IsRelative();
  for (float& p : positions) {
    bool r = rel ? p <= 0 : false;
    p = static_cast<float>(r ? -1.0 - p : length - p);
  }
  // The mirrored points run backwards: keep ascending positions.
  std::reverse(positions.begin(), positions.end());
  std::reverse(values.begin(), values.end());
}

// Puts the lists of two elements with lengths a and b on one element that runs in the direction of
// first. Orientation 1 places second ahead of first and 2 behind it; 3 and 4 do the same with
// second mirrored. Neither input may be this list, which is cleared before they are read.
void FrameLoadPoints::Join(double a, double b, const FrameLoadPoints& first, const FrameLoadPoints& second,
                           int orientation) {
  Clear();
  const double q = a + b;
  if ((first.IsZero() && second.IsZero()) || std::fabs(q) < kEps) return;
  if (std::fabs(a) < kEps) {
    *this = second;
    if (orientation == 3 || orientation == 4) Mirror(q);
    return;
  }
  if (std::fabs(b) < kEps) {
    *this = first;
    return;
  }
  // The form of first decides that of the result, so an empty first gives absolute positions.
  const bool relResult = first.IsRelative();
  FrameLoadPoints A, B;
  double e = 0, g = 0;
  switch (orientation) {
    // A is the leading part with length e, B the trailing one with length g.
    case 1: A = second, B = first, e = b, g = a; break;
    case 2: A = first, B = second, e = a, g = b; break;
    case 3: A = second, A.Mirror(b), B = first, e = b, g = a; break;
    default: A = first, B = second, B.Mirror(b), e = a, g = b; break;
  }
  const bool relA = A.IsRelative(), relB = B.IsRelative();
  for (int k = 0; k < A.Count(); ++k) {
    double h = A.positions[k];
    // A relative h is already negative, hence the signs: -0.5 on a leading part of 2 in a total of
    // 6 gives -1/6, or 1 as an absolute position.
    double x = relA ? (relResult ? h * e / q : -h * e) : (relResult ? -h / q : h);
    Append(x, A.values[k]);
  }
  for (int k = 0; k < B.Count(); ++k) {
    double h = B.positions[k];
    // The trailing part is also shifted by e: with e = 2, g = 4 and q = 6, -0.5 gives -4/6, or 4
    // as an absolute position.
    double x = relB ? (relResult ? (h * g - e) / q : e - h * g) : (relResult ? -(e + h) / q : e + h);
    Append(x, B.values[k]);
  }
}

void FrameLoadPoints::ScaleUnits(double valueFactor, double lengthFactor) {
  // Negative positions are fractions without a unit and must not be scaled.
  for (float& p : positions)
    if (p > 0) p = static_cast<float>(p * lengthFactor);
  for (float& v : values) v = static_cast<float>(v * valueFactor);
}

// "%.3f" compacted. The last position of a polyline is printed as it is: shortening it (as an
// older writer did, by 0.0005) moves the end of a load that reaches end J off the element.
std::string FrameLoadPoints::FormatDataText() const {
  // Each number is followed by a blank, which is where DataLineText may cut a line.
  std::string out;
  char buf[64];
  for (int i = 0; i < Count(); ++i) {
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(positions[i]));
    out += CompressFloatString(buf, 1);
    out += ' ';
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(values[i]));
    out += CompressFloatString(buf, 1);
    out += ' ';
  }
  return out;
}

template <class A>
void FrameLoadPoints::Fields(A& a, int) {
  int16_t n = static_cast<int16_t>(Count());
  a.Count(n, 8);
  // On loading, both arrays take the size of the count just read, so the loops below serve reading
  // and writing alike. All positions come before all values.
  if constexpr (A::kLoading) {
    positions.assign(static_cast<size_t>(n), 0.0f);
    values.assign(static_cast<size_t>(n), 0.0f);
  }
  for (float& p : positions) a.Field(p);
  for (float& v : values) a.Field(v);
}
PRJ_RECORD_FIELDS(FrameLoadPoints)

// ---------------------------------------------------------------------------------------------
// Load record

bool FrameLoad::IsZero() const {
  if (std::fabs(prestress) > kEps || std::fabs(t1) > kEps || std::fabs(t2) > kEps || std::fabs(t3) > kEps) return false;
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d)
      if (!List(g, d).IsZero()) return false;
  return true;
}

bool FrameLoad::operator==(const FrameLoad& o) const {
  if (std::fabs(prestress - o.prestress) > kEps || std::fabs(t1 - o.t1) > kEps || std::fabs(t2 - o.t2) > kEps ||
      std::fabs(t3 - o.t3) > kEps)
    return false;
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d)
      if (!(List(g, d) == o.List(g, d))) return false;
  return true;
}

void FrameLoad::ScaleUnits(double F, double L) {
  prestress = static_cast<float>(prestress * F);
  // Each group has its own unit: force per length, force times length, and force. Temperatures do
  // not depend on these units and stay as they are.
  for (int d = 0; d < 6; ++d) {
    distributed[d].ScaleUnits(F / L, L);
    moments[d].ScaleUnits(F * L, L);
    forces[d].ScaleUnits(F, L);
  }
}

void FrameLoad::Split(double L, double b, FrameLoad& first, FrameLoad& second) const {
  first.Clear();
  second.Clear();
  // Prestress and temperatures act along the whole element, so each part gets them in full, while
  // the point lists are cut.
  first.prestress = second.prestress = prestress;
  first.t1 = second.t1 = t1;
  first.t2 = second.t2 = t2;
  first.t3 = second.t3 = t3;
  for (int d = 0; d < 6; ++d) {
    distributed[d].SplitPolyline(L, b, first.distributed[d], second.distributed[d]);
    moments[d].SplitConcentrated(L, b, first.moments[d], second.moments[d]);
    forces[d].SplitConcentrated(L, b, first.forces[d], second.forces[d]);
  }
}

void FrameLoad::Join(double a, double b, const FrameLoad& first, const FrameLoad& second, int orientation) {
  // The result is built in a local record, so first or second may be this record. Prestress and
  // temperatures are averaged, which gives back the common value when the two parts agree.
  FrameLoad out;
  out.prestress = (first.prestress + second.prestress) / 2;
  out.t1 = (first.t1 + second.t1) / 2;
  out.t2 = (first.t2 + second.t2) / 2;
  out.t3 = (first.t3 + second.t3) / 2;
  for (int d = 0; d < 6; ++d) {
    out.distributed[d].Join(a, b, first.distributed[d], second.distributed[d], orientation);
    // Only polylines may be simplified. In a concentrated list every point is a load of its own:
    // of three equal forces at 1, 2 and 3 the middle one lies on the line of the others and would
    // be lost.
    out.distributed[d].Simplify();
    out.moments[d].Join(a, b, first.moments[d], second.moments[d], orientation);
    out.forces[d].Join(a, b, first.forces[d], second.forces[d], orientation);
  }
  *this = out;
}

CString FrameLoad::Describe() const {
  std::string s;
  char buf[128];
  if (std::fabs(prestress) > kEps) {
    std::snprintf(buf, sizeof buf, "\r\n  轴向预应力:%.3f", prestress);
    s += buf;
  }
  if (std::fabs(t1) + std::fabs(t2) + std::fabs(t3) > kEps) {
    s += "\r\n  温度荷载:";
    if (std::fabs(t1) > kEps) {
      std::snprintf(buf, sizeof buf, "\r\n  轴向整体升温%.2f度", t1);
      s += buf;
    }
    if (std::fabs(t2) > kEps || std::fabs(t3) > kEps) {
      std::snprintf(buf, sizeof buf, "\r\n   截面2,3方向的温度梯度:\r\n   %.2f度和%.2f度", t2, t3);
      s += buf;
    }
  }
  static const char* const labels[3] = {"折线荷载", "跨内集中弯矩", "跨内集中力"};
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d) {
      const FrameLoadPoints& P = List(g, d);
      // Tests for points rather than load, so a list whose values are all zero is still shown.
      if (P.Count() == 0) continue;
      std::snprintf(buf, sizeof buf, "\r\n  %s%s", labels[g], kFrameLoadKeys[g * 6 + d]);
      s += buf;
      for (int i = 0; i < P.Count(); ++i) {
        std::snprintf(buf, sizeof buf, "\r\n  %.3f %.3f", P.positions[i], P.values[i]);
        s += buf;
      }
    }
  return CString(s.c_str());
}

// The whole text is built in a growing string, so no list is ever dropped however many points
// the record holds.
std::string FrameLoad::DataLineText() const {
  std::string text;
  char buf[160];
  // The three temperatures share one key and are told apart by position, so one nonzero value
  // writes all three.
  if (std::fabs(t1) + std::fabs(t2) + std::fabs(t3) > kEps) {
    std::snprintf(buf, sizeof buf, DATA_KEYS(alib::schema::kFrameLoad, "T=%.3f %.3f %.3f "), t1, t2, t3);
    text += buf;
  }
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d) {
      const FrameLoadPoints& P = List(g, d);
      if (P.Count() == 0) continue;
      text += kFrameLoadKeys[g * 6 + d];
      text += P.FormatDataText();
    }
  if (text.empty()) return "\n";
  // Lines are cut after a blank once they hold more than 65 characters; each continuation
  // starts with a blank.
  std::string out, line;
  for (char c : text) {
    line += c;
    if (c == ' ' && line.size() > 65) {
      out += line;
      out += " &\n";
      line = " ";
    }
  }
  out += line;
  out += " \n";
  return out;
}

void FrameLoad::WriteDataLine(FILE* f) const {
  std::string s = DataLineText();
  std::fwrite(s.data(), 1, s.size(), f);
}

// float32 prestress (from 611), 3 x float32 temperatures (from 521), then the 18 point lists
// group by group.
template <class A>
void FrameLoad::Fields(A& a, int V) {
  // Records of older versions lack the first fields; clearing beforehand keeps stale values out of
  // them.
  if constexpr (A::kLoading) Clear();
  if (V > 610) a.Field(prestress);
  if (V > 520) {
    a.Field(t1);
    a.Field(t2);
    a.Field(t3);
  }
  // The loops stop at the first failure, so a bad count does not lead on to reading the following
  // lists.
  for (int g = 0; g < 3 && !a.Fail(); ++g)
    for (int d = 0; d < 6 && !a.Fail(); ++d) List(g, d).Fields(a, V);
}
PRJ_RECORD_FIELDS(FrameLoad)

void ToLibraryRecord(const FrameLoad& load, int number, DFrameLoad& out) {
  out.number = number;
  out.t1 = load.t1;
  out.t2 = load.t2;
  out.t3 = load.t3;
  for (int g = 0; g < 3; ++g)
    for (int d = 0; d < 6; ++d) {
      const FrameLoadPoints& P = load.List(g, d);
      // The library's List takes the offset of the group's first list (0, 6, 12) where
      // FrameLoad::List takes the group number.
      out.List(g * 6, d).SetPoints(P.Count(), P.positions.data(), P.values.data());
    }
}

int FindOrAddFrameLoad(const FrameLoad& load) {
  return FindOrAddLoad(
      FrameLoadData().loads, load, [](const FrameLoad& l) { return l.IsZero(); }, "梁柱单元荷载太多!");
}

// ---------------------------------------------------------------------------------------------
// Load definition and input

CString FrameLoadShape::Describe() const {
  static const char* const ops[5] = {"替换下面的荷载", "叠加下面的荷载", "减去下面的荷载", "删除此类型荷载",
                                     "删除选中单元在当前工\r\n况下的所有荷载类型"};
  static const char* const dirs[6] = {"X", "Y", "Z", "1", "2", "3"};
  static const char* const types[3] = {"折线荷载", "跨内弯矩", "集中荷载"};
  // Operation, direction and type count from 1; the clamps keep a value outside the range from
  // indexing past the text tables.
  std::string s = ops[std::clamp<int>(operation, 1, 5) - 1];
  char buf[256];
  if (operation != 5) {
    std::snprintf(buf, sizeof buf, "\r\n%s方向的%s", dirs[std::clamp<int>(direction, 1, 6) - 1],
                  types[std::clamp<int>(type, 1, 3) - 1]);
    s += buf;
    if (type == 1) {
      s += "\r\n荷载值为每";
      s += basis == 0 ? "单元长度" : "投影长度";
    }
  }
  if (operation >= 1 && operation <= 3) {
    if (type == 1 && interpolate) {
      s += "\r\n荷载值由插值决定\r\n两个插值点的坐标分别为:\r\n";
      std::snprintf(buf, sizeof buf, " %.3f %.3f %.3f\r\n %.3f %.3f %.3f\r\n两个插值点处的荷载值为:\r\n %.3f %.3f",
                    point1[0], point1[1], point1[2], point2[0], point2[1], point2[2], value1, value2);
      s += buf;
    } else {
      s += "\r\n作用点     荷载值";
      if (points.Count() == 0) s += "\r\n没有数据!!";
      for (int i = 0; i < points.Count(); ++i) {
        std::snprintf(buf, sizeof buf, "\r\n%.3f %.3f", points.positions[i], points.values[i]);
        s += buf;
      }
    }
  }
  return CString(s.c_str());
}

void FrameLoadShape::ScaleUnits(double F, double L) {
  // One factor serves the points and both interpolation values, since all are loads of the chosen
  // type.
  double f = type == 1 ? F / L : type == 2 ? F * L : F;
  points.ScaleUnits(f, L);
  for (int i = 0; i < 3; ++i) point1[i] *= L, point2[i] *= L;
  value1 = static_cast<float>(value1 * f);
  value2 = static_cast<float>(value2 * f);
}

// Replaces the points by a linear load read off at the element's ends. Each node is projected onto
// the line point1-point2, and values outside the two points are extrapolated. With values 0 and 20
// at x = 0 and 10, nodes at x = 2 and 6 give 4 and 12.
void FrameLoadShape::ApplyInterpolation(int nodeI, int nodeJ) {
  if (type != 1 || operation > 3 || !interpolate) return;
  double d[3] = {point2[0] - point1[0], point2[1] - point1[1], point2[2] - point1[2]};
  double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // Coinciding interpolation points define no direction and would divide by zero; the point list
  // then stays as it was.
  if (dd < 1e-8) return;
  double t[2];
  int ends[2] = {nodeI, nodeJ};
  for (int k = 0; k < 2; ++k) {
    NodePoint P{};
    if (Model().nodes.IsValidID(ends[k])) Model().nodes.GetByID(ends[k])->GetPoint(P);
    t[k] = ((P.x - point1[0]) * d[0] + (P.y - point1[1]) * d[1] + (P.z - point1[2]) * d[2]) / dd;
  }
  // Positions 0 and -1 are the two ends in relative form, so the element length is not needed.
  double p[2] = {0, -1}, v[2] = {value1 + (value2 - value1) * t[0], value1 + (value2 - value1) * t[1]};
  points.SetFromDoubles(2, p, v);
}

// uint8 type, direction, basis, operation, the points, then (from 611) uint8 interpolate,
// 2 x 3 float64 interpolation points and 2 x float32 values.
template <class A>
void FrameLoadShape::Fields(A& a, int V) {
  a.Field(type);
  a.Field(direction);
  a.Field(basis);
  a.Field(operation);
  points.Fields(a, V);
  // Older records end here, and the interpolation fields keep the values the object already had.
  if (V <= 610) return;
  a.Field(interpolate);
  a.Field(point1);
  a.Field(point2);
  a.Field(value1);
  a.Field(value2);
}
PRJ_RECORD_FIELDS(FrameLoadShape)

// 3 x float32 temperatures (48 unused bytes before 600), a section record up to 680, then the
// shape (52 unused bytes before 520).
template <class A>
void FrameLoadInput::Fields(A& a, int V) {
  if (V < 600) {
    a.Unused(48);
  } else {
    a.Field(t1);
    a.Field(t2);
    a.Field(t3);
  }
  if (V <= 680) {
    // Processed only to get past its bytes; the content is discarded.
    SectRecord drop;
    drop.Fields(a, V);
  }
  if (V < 520) return a.Unused(52);
  shape.Fields(a, V);
}
PRJ_RECORD_FIELDS(FrameLoadInput)

// ---------------------------------------------------------------------------------------------
// Undo of load changes
