// recovery/member/section_stresses: normal and shear stresses at chosen sections and points of frame members
#include "member/section_stresses.h"

#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/segment_reader.h>

#include <algorithm>
#include <cmath>

#include "framework/services.h"
#include "framework/text_format.h"

namespace kavel::recovery {

// Computes normal and shear stresses at given points of member sections. read_tables loads the
// section tables and uses section_static_moments to complete each point's row with its coordinates
// in the section axes and the width and static moment of the cuts through it. Then, for each
// member, member_line selects stations and table, and print combines these with the section
// forces. So read_tables must come first, and member_line before each member's print. Rows are
// eight values: x, y, the turned coordinates, then width and moment for the cut at y and for the
// cut at x.
void section_static_moments(int kind, const double B[12], double row[8]) {
  double x = row[0], y = row[1];
  double XW = 0, XM = 0, YW = 0, YM = 0;
  // Table values are numbered from 1 here, so b(7) is B[6]; print indexes the same array from 0.
  auto b = [&](int k) { return B[k - 1]; };
  // coordinates in the section axes, turned by the angle except for the ring sector
  double X3 = x - b(7), Y2 = y - b(8);
  if (b(12) != 0.0 && kind != 8) {
    const double cs = std::cos(b(12)), sn = std::sin(b(12));
    const double x3 = X3 * cs + Y2 * sn, y2 = Y2 * cs - X3 * sn;
    X3 = x3, Y2 = y2;
  }
  if (kind == 1) {
    XW = b(1);
    // First moment of the part beyond the cut, zero at the edge: width 2, depth 4 and y = 0 give 2
    // * (16 / 4) / 2 = 4, the half area 4 times its arm 1.
    XM = b(1) * (b(4) * b(4) / 4 - y * y) / 2;
    YW = b(4);
    YM = b(4) * (b(1) * b(1) / 4 - x * x) / 2;
  } else if (kind >= 2 && kind <= 4) {
    // three bands stacked from y = 0 downward, band k of width Bk and depth B(k+3)
    double top = 0, A = 0, S = 0;
    for (int k = 1; k <= 3; ++k) {
      double bottom = top + b(k + 3);
      XW = b(k);
      if (y < bottom) {
        A += (y - top) * b(k);
        S += b(k) * (y * y - top * top) / 2;
        break;
      }
      A += b(k) * b(k + 3);
      S += b(k) * (bottom * bottom - top * top) / 2;
      // A point exactly on a band boundary keeps the width of the band above it.
      if (y == bottom) break;
      top = bottom;
    }
    // A and S are area and first moment about y = 0 of the part above the cut; this moves the
    // moment to the centroid. One band of width 2 and depth 4 with centroid 2, cut at y = 1, has A
    // = 2 and S = 1, so XM = 3.
    XM = -(S - A * b(8));
    if (kind == 2 && std::fabs(x) <= b(3) / 2) {
      YW += b(6);
      YM += (b(3) * b(3) / 4 - x * x) * b(6);
    }
    if (std::fabs(x) <= b(1) / 2) {
      YW += b(4);
      YM += (b(1) * b(1) / 4 - x * x) * b(4);
    }
    if (std::fabs(x) <= b(2) / 2) {
      YW += b(5);
      YM += (b(2) * b(2) / 4 - x * x) * b(5);
    }
    // A point outside the counted bands has YM = 0; the substitute width merely keeps the later
    // division defined.
    if (YW < 1e-7) YW = b(4);
    YM /= 2;
  } else if (kind == 5 || kind == 6) {
    // angles and channels, coordinates from the outer corner
    double t1, w1, d, t2, w3;
    // t1 is the thickness, w1 the width of the first leg or flange, d the depth down to the end of
    // the web, t2 the web length beyond the first flange and w3 the width of a channel's second
    // flange. An angle has none, so w3 = 0.
    if (kind == 5) {
      t1 = b(3), w1 = b(2), d = b(1), t2 = b(1) - b(3), w3 = 0;
    } else {
      t1 = b(4), w1 = b(2), d = b(4) + b(3), t2 = b(3), w3 = b(1);
    }
    double S, A;
    // The small allowance keeps a point typed on the inner edge of the flange in the flange, with
    // its full width.
    if (y < t1 + 1e-5) {
      XW = w1, S = w1 * y * y / 2, A = w1 * y;
    } else if (y < d + 1e-5) {
      XW = t1, S = t1 * (y * y + t1 * w1 - t1 * t1) / 2, A = t1 * (w1 + y - t1);
    } else {
      XW = w3;
      S = w3 * (y * y - d * d) / 2 + t1 * (d * d + t1 * w1 - t1 * t1) / 2;
      A = w3 * (y - d) + t1 * (w1 + t2);
    }
    double T, F;
    if (x <= t1) {
      double c = kind == 5 ? d : t1 + d;
      YW = c, T = c * x * x / 2, F = c * x;
    } else {
      YW = t1, T = t1 * x * x / 2 + t2 * t1 * t1 / 2, F = t1 * (t2 + x);
      if (kind == 6) {
        // The second flange adds area only up to its own width, and the cut crosses two flanges
        // only while x is within it.
        double xp = std::min(x, w3);
        if (x <= w3) YW = 2 * t1;
        T += t1 * xp * xp / 2;
        F += t1 * xp;
      }
    }
    XM = -(S - A * b(8));
    YM = -(T - F * b(7));
  } else if (kind == 7 || kind == 8) {
    // rings centred on the origin; kind 8 a ring sector of half-angle B3 degrees
    const double R = kind == 7 ? b(2) : b(1) + b(2);
    const double r0 = b(1);
    double rr = std::sqrt(x * x + y * y);
    // A point in the hole or outside the ring is replaced by (-R, 0), also in row[0] and row[1];
    // widths and moments are then taken there.
    if (rr > R || rr < r0) {
      x = -R, y = 0;
      row[0] = x, row[1] = y;
    }
    auto chord = [](double r, double t) { return r > std::fabs(t) ? 2 * std::sqrt(r * r - t * t) : 0.0; };
    // First moment of the circle segment beyond distance t. For r = 5 and t = 3 the chord is 8 and
    // the moment 2/3 * 64 = 42.67. A ring is the outer circle minus the inner one, and beyond the
    // radius both functions return 0.
    auto cut = [](double r, double t) { return r > std::fabs(t) ? 2.0 / 3.0 * std::pow(r * r - t * t, 1.5) : 0.0; };
    XW = chord(R, y) - chord(r0, y);
    XM = cut(R, y) - cut(r0, y);
    YW = chord(R, x) - chord(r0, x);
    YM = cut(R, x) - cut(r0, x);
    if (kind == 8) {
      const double al = b(3) * 3.14159265 / 180;
      // Half-angle of the outer arc cut off at x. The clamp keeps rounding of x / R from leaving
      // the domain of asin.
      const double be = 1.570796325 - std::fabs(std::asin(std::max(-1.0, std::min(1.0, x / R))));
      if (be > al) {
        YW -= 2 * (R * std::sin(be) + x * std::tan(al));
        YM = -(YM + 2.0 / 3.0 *
                        (std::pow(R * std::sin(al), 3) - std::pow(std::max(0.0, R * R - x * x), 1.5) -
                         std::tan(al) * (x * x * x + std::pow(R * std::cos(al), 3))));
      }
      // b(9) is the area, so this term moves the moment to the centroid at b(7).
      YM = -(YM + b(7) * b(9));
      const double ta = std::tan(al);
      const double ry = std::sqrt(std::max(0.0, R * R - y * y));
      // The strip at height y runs from the radial edge, at |y| / tan(al), to the outer arc. Below
      // r0 * sin(al) the inner arc bounds it instead, and the next block replaces both values.
      XW = ry - std::fabs(y) / ta;
      XM = (y * y * std::fabs(y) / ta + std::pow(ry, 3) - R * R * R * std::cos(al)) / 3;
      if (std::fabs(y) < r0 * std::sin(al)) {
        const double r0y = std::sqrt(std::max(0.0, r0 * r0 - y * y));
        XW = ry - r0y;
        XM = (std::pow(ry, 3) - std::pow(r0y, 3) - (R * R * R - r0 * r0 * r0) * std::cos(al)) / 3;
      }
    }
  } else if (kind == 9) {
    // box, coordinates from the centre
    const double w = b(1) / 2, h = b(2) / 2, e = h + b(3);
    if (std::fabs(x) < w - b(4) || std::fabs(x) > w) {
      // Between the webs the cut crosses just the two flanges. The second term is the whole web,
      // of area 2 * h * b(4), at the arm w - b(4) / 2.
      YW = 2 * b(3), YM = (w * w - x * x) * b(3) + (2 * w - b(4)) * h * b(4);
    } else {
      YW = 2 * e, YM = (w * w - x * x) * e;
    }
    if (std::fabs(y) < h || std::fabs(y) > e) {
      XW = 2 * b(4), XM = (e * e - y * y) * b(4) + (h + e) * (w - b(4)) * b(3);
    } else {
      XW = b(1), XM = (e * e - y * y) * w;
    }
  } else if (kind == 10) {
    const double h = b(2) / 2, c = b(3) / 2, v = b(1) - c;
    // Distances from the centre of the web, which is b(3) thick with x counted from its edge.
    // Beyond the web a cut at constant x meets a single flange of thickness b(4), reaching out to
    // v.
    const double D = std::fabs(x - c), H = std::fabs(y - h);
    if (D <= c) {
      YW = b(2), YM = (c * c - D * D) * b(2) / 2 + (v * v - c * c) * b(4) / 2;
    } else {
      YW = b(4), YM = (v * v - D * D) * b(4) / 2;
    }
    if (H >= h - b(4)) {
      XW = b(1), XM = b(1) * (h * h - H * H) / 2;
    } else {
      XW = b(3), XM = ((h - b(4)) * (h - b(4)) - H * H) * b(3) / 2 + b(1) * b(4) * (2 * h - b(4)) / 2;
    }
  }
  // A kind outside 1 to 10 leaves widths and moments at zero.
  row[2] = X3, row[3] = Y2, row[4] = XW, row[5] = XM, row[6] = YW, row[7] = YM;
}

// Reads the tables from the unit and then one data line for each of the nsect section types, so it
// must be called with the data file standing before those lines. Returns false if the record
// cannot be read or a point count is out of range; T_ may then be partly filled.
bool SectionStresses::read_tables(int unit, int nsect, int ntab, int ntpts, int N) {
  N_ = N;
  alib::RecordIn rec;
  // A table's points are the X= and Y= values of one data line: counts beyond that come from a damaged
  // header and size nothing.
  constexpr int kMaxLinePoints = alib::kLogicalLine / 2;
  alib::FrameStressTables tables;
  if (!alib::read_fields(unit, rec, tables, int32_t(ntab))) return false;
  T_.assign(ntab, StressTable{});
  for (int k = 0; k < ntab; ++k) {
    StressTable& t = T_[static_cast<std::size_t>(k)];
    const int32_t* head = &tables.heads[3 * static_cast<std::size_t>(k)];
    t.sectype = head[0], t.kind = head[1], t.np = head[2];
    // Tested before the allocation, so a wrong count never sets the size of PT.
    if (t.np < 0 || t.np > ntpts || t.np > kMaxLinePoints) return false;
    t.PT.assign(static_cast<std::size_t>(t.np) * 8, 0.0);
    std::copy_n(&tables.values[12 * static_cast<std::size_t>(k)], 12, t.B);
    std::copy_n(&tables.moduli[2 * static_cast<std::size_t>(k)], 2, t.defmod);
  }
  W_.assign(3 * static_cast<std::size_t>(nsect), 0.0);
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, blanks(23) + "S T A T I C      M O M E N T");
    put_line(u, " SEC.");
    put_line(u, " TYPE" + blanks(2) + "COOR.IN X-Y" + blanks(5) + "COOR.IN 3-2" + blanks(3) + "X-WIDTH" + blanks(3) +
                    "X-MOMENT" + blanks(4) + "Y-WIDTH" + blanks(3) + "Y-MOMENT");
  }
  std::size_t next = 0;
  for (int i = 1; i <= nsect; ++i) {
    DataLines::read_line();
    double* w = &W_[3 * static_cast<std::size_t>(i - 1)];
    DataLines::reals("Q", w, 3);
    // Tables are used in file order, at most one per line, which requires ascending section types.
    // Lines without a table still supply their Q values.
    if (next < T_.size() && T_[next].sectype <= i) {
      StressTable& t = T_[next++];
      // A zero in the first two Q values falls back to the table's moduli; the third has no such
      // default.
      if (w[0] == 0.0) w[0] = t.defmod[0];
      if (w[1] == 0.0) w[1] = t.defmod[1];
      if (t.np > 0) {
        std::vector<double> X(t.np, 0.0), Y(t.np, 0.0);
        DataLines::reals("X", X.data(), t.np);
        DataLines::reals("Y", Y.data(), t.np);
        for (int p = 0; p < t.np; ++p) {
          double* row = t.point(p);
          row[0] = X[p], row[1] = Y[p];
          section_static_moments(t.kind, t.B, row);
          std::string line = " " + fmt_i(t.kind, 2);
          for (int c = 0; c < 4; ++c) line += " " + fmt_f(row[c], 7, 3);
          line += " " + fmt_f(row[4], 7, 3) + " " + fmt_f(row[5], 13, 3) + " " + fmt_f(row[6], 7, 3) + " " +
                  fmt_f(row[7], 13, 3);
          // Printed before the replacement below, so the listing shows the real width instead of
          // 1e10.
          put_line2(ECHO, PRINT, line);
          // a zero width gives no shear stress
          if (row[4] < 1e-5) row[4] = 1e10;
          if (row[6] < 1e-5) row[6] = 1e10;
        }
      }
    }
  }
  if (N == 2) {
    for (int u : {SCREEN, PRINT}) {
      put_line(u, "");
      put_line(u, "");
      put_line(u, blanks(22) + "S E C T I O N    M O D U L U S");
      put_line(u, "");
      put_line(u, blanks(4) + "#MAT" + blanks(13) + "BENDING MOD." + blanks(12) + "SHEARING MOD.");
    }
    for (int i = 0; i < nsect; ++i) {
      const double* w = &W_[3 * static_cast<std::size_t>(i)];
      if (w[0] == 0.0) continue;
      put_line2(ECHO, PRINT,
                blanks(2) + fmt_i(i + 1, 6) + fmt_f(w[0], 16, 3) + fmt_f(w[1], 16, 3) + fmt_f(w[2], 16, 3));
    }
  }
  return true;
}

// The stations are cleared for each member, so a line without J makes print do nothing for it. If
// several tables share the section type, the last one is used.
void SectionStresses::member_line(int sectype) {
  J_.clear();
  int j[11] = {0};
  int n = DataLines::ints("J", j, 11);
  for (int k = 0; k < n && k < 11; ++k) J_.push_back(j[k]);
  sectype_ = sectype;
  table_ = -1;
  for (std::size_t t = 0; t < T_.size(); ++t)
    if (T_[t].sectype == sectype) table_ = static_cast<int>(t);
}

// F holds six section forces per station for ns stations, in the component order of the frame
// section functions.
void SectionStresses::print(const double* F, int ns, double mean_axial) const {
  if (J_.empty()) return;
  const StressTable* t = table_ >= 0 ? &T_[table_] : nullptr;
  const bool shaped = t && t->kind >= 1 && t->kind <= 10;
  const double* w = sectype_ >= 1 && 3 * static_cast<std::size_t>(sectype_) <= W_.size()
                        ? &W_[3 * static_cast<std::size_t>(sectype_ - 1)]
                        : nullptr;
  const double W1 = w ? w[0] : 0, W2 = w ? w[1] : 0, W3 = w ? w[2] : 0;
  if (N_ == 2) {
    put_line2(ECHO, PRINT, "");
    put_line2(ECHO, PRINT, "     指 定 截 面 的 最 大 应 力:");
    put_line2(ECHO, PRINT, "");
  }
  const std::string head = shaped ? blanks(3) + fmt_i(t->kind, 3) + " " + fmt_f(t->B[11], 11, 4) : "";
  // Without an area W3 a nonzero mean axial force yields no stress value; a zero force prints 0
  // without any division.
  if (W3 == 0.0 && mean_axial != 0.0) {
    if (shaped) put_line2(ECHO, PRINT, head);
  } else {
    const double r = mean_axial == 0.0 ? 0.0 : mean_axial / W3;
    put_line2(ECHO, PRINT, (shaped ? head + blanks(41) : blanks(59)) + fmt_f(r, 14, 3));
  }
  for (int j : J_) {
    // Stations are numbered from 1, and those the member does not have are passed over, here and
    // in the point loop.
    if (j <= 0 || j > ns) continue;
    const double* Fj = F + 6 * static_cast<std::size_t>(j - 1);
    put_line2(ECHO, PRINT, blanks(5) + std::string(70, '-'));
    if (N_ == 2)
      put_line2(ECHO, PRINT,
                blanks(20) + fmt_i(j, 3) + blanks(8) + fmt_f(W1 != 0.0 ? std::fabs(Fj[2] / W1) : 0.0, 14, 3) +
                    fmt_f(W2 != 0.0 ? std::fabs(Fj[4] / W2) : 0.0, 14, 3));
    else
      put_line2(ECHO, PRINT, blanks(20) + fmt_i(j, 3));
  }
  put_line2(ECHO, PRINT, "");
  put_line2(ECHO, PRINT, "     指 定 截 面 各 点 的 应 力:");
  put_line2(ECHO, PRINT, "");
  if (!t || t->np <= 0) return;
  const double* B = t->B;
  auto over = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
  const double cs = std::cos(B[11]), sn = std::sin(B[11]);
  for (int j : J_) {
    if (j <= 0 || j > ns) continue;
    const double* Fj = F + 6 * static_cast<std::size_t>(j - 1);
    for (int p = 0; p < t->np; ++p) {
      const double* row = t->point(p);
      // Axial part minus the two bending parts, with B[8] the area and B[9], B[10] the moments of
      // inertia. Force 100 on area 10 and moment 50 on inertia 100 at row[3] = 2 give 10 - 2 * 0.5
      // = 9 when the other moment is zero.
      const double sigma = over(Fj[0], B[8]) - row[3] * over(Fj[2], B[9]) - row[2] * over(Fj[4], B[10]);
      // Shear force times static moment over inertia times width. A width replaced by 1e10 in
      // read_tables brings the result to practically zero.
      const double ta = over(Fj[1] * row[5], B[9] * row[4]);
      const double tb = over(Fj[3] * row[7], B[10] * row[6]);
      // Turns the shear stresses from the section axes back to the x and y directions, the inverse
      // of the turn applied to the coordinates in section_static_moments.
      const double tx = tb * cs - ta * sn, ty = ta * cs + tb * sn;
      std::string line = blanks(2) + fmt_i(j, 4);
      for (int c = 0; c < 4; ++c) line += " " + fmt_f(row[c], 6, 2);
      line += " " + fmt_f(sigma, 14, 3) + " " + fmt_f(tx, 14, 3) + " " + fmt_f(ty, 14, 3);
      put_line2(ECHO, PRINT, line);
    }
  }
}

}  // namespace kavel::recovery
