// shellload: the shell-load record, the operations on its shared table, the texts that describe
// loads and their unit scaling.
#include <cmath>
#include <analysislib/data_schema.h>

#include "shell/shell.h"
#include "kavellib/kavelfunc.h"

// ---------------------------------------------------------------------------------------------
// Record

bool ShellLoad::IsEmpty() const {
  // Values under 0.0001 in size count as zero. The direction and the points C and N are not looked
  // at, because without PD or G they carry no load.
  auto small = [](const float* v, int n) {
    for (int i = 0; i < n; ++i)
      if (std::fabs(v[i]) >= 0.0001f) return false;
    return true;
  };
  return small(P, 4) && small(PD, 4) && small(S, 8) && small(T, 8) && small(Q, 8) && small(B, 8) && small(&G, 1);
}

bool ShellLoad::operator==(const ShellLoad& o) const {
  // The members are read as one run of 50 floats: 4 P, 4 PD, 3 dir, 8 each of S, T, Q and B, 3 C,
  // 3 N and G. A new member must keep that run unbroken and change the count here.
  const float *a = Values(), *b = o.Values();
  for (int i = 0; i < 50; ++i)
    if (std::fabs(a[i] - b[i]) >= 0.0001f) return false;
  return true;
}

// A value as "%4.3f" shortened: trailing zeros dropped, empty for zero.
static std::string Short(float v) {
  // The largest float has 39 digits before the point, so 64 bytes hold it with sign, decimals and
  // terminator.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4.3f", v);
  CompressFloatString(buf, 0);
  return buf;
}

// The data-file line of a load: "1 2 3 4 ", then the groups that hold a value. P and PD are
// written in the order of corners 1, 2, 4, 3 (the analysis numbers a quadrilateral's corners
// around the element in that order); edge values keep their stored order.
std::string ShellLoad::LineText() const {
  std::string s = "1 2 3 4 ";
  int col = 12;
  // A group is first built apart and joins the line only if one of its values prints as nonzero.
  // Zeros inside it are written as 0, because a value is identified by its place: a load at corner
  // 1 alone gives 2.5 0 0 0.
  auto group = [&](const char* key, std::initializer_list<float> v, const float* extra, bool first) {
    std::string g = key;
    bool any = false;
    for (float x : v) {
      std::string t = Short(x);
      any = any || !t.empty();
      g += t.empty() ? "0" : t;
      g += ' ';
    }
    if (!any) return;
    // Only PD passes a direction, which follows its values in the same group and is also cut to
    // three decimals.
    if (extra) {
      g += DATA_KEYS(alib::schema::kShellLoad, "D=");
      for (int i = 0; i < 3; ++i) {
        std::string t = Short(extra[i]);
        g += t.empty() ? "0" : t;
        g += ' ';
      }
    }
    // The line is continued only between groups, so a key and its values stay together. The check
    // looks at the length already written, and a line may therefore run past column 70 by one
    // group.
    if (!first && col > 70) s += "  &\n", col = 0;
    s += g;
    col += static_cast<int>(g.size());
  };
  group(DATA_KEYS(alib::schema::kShellLoad, "P="), {P[0], P[1], P[3], P[2]}, nullptr, true);
  group(DATA_KEYS(alib::schema::kShellLoad, "PD="), {PD[0], PD[1], PD[3], PD[2]}, dir, false);
  const char* keys[4] = {DATA_KEYS(alib::schema::kShellLoad, "S="), DATA_KEYS(alib::schema::kShellLoad, "T="),
                         DATA_KEYS(alib::schema::kShellLoad, "Q="), DATA_KEYS(alib::schema::kShellLoad, "B=")};
  const float* arrays[4] = {S, T, Q, B};
  for (int k = 0; k < 4; ++k) {
    const float* a = arrays[k];
    group(keys[k], {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}, nullptr, false);
  }
  // G alone decides here: without a specific weight the points C and N are not written.
  if (std::fabs(G) >= 0.0001f) {
    // This piece carries seven numbers, so it moves to a new line already past column 50.
    if (col > 50) s += "  &\n";
    s += FormatC(DATA_KEYS(alib::schema::kShellLoad, "C=%.6g %.6g %.6g N=%.6g %.6g %.6g G=%.6g "), C[0], C[1], C[2],
                 N[0], N[1], N[2], G);
  }
  s += "\n";
  return s;
}

void ShellLoad::WriteShellLoadLine(FILE* f) const {
  std::string s = LineText();
  std::fwrite(s.data(), 1, s.size(), f);
}

// ---------------------------------------------------------------------------------------------
// Table

int FindOrAddShellLoad(const ShellLoad& load) {
  return FindOrAddLoad(ShellData().loads, load, [](const ShellLoad& l) { return l.IsEmpty(); });
}

void PurgeUnusedShellLoads() {
  Shells::PurgeLoads(ShellData().loads, [](const ShellLoad& l) { return l.IsEmpty(); });
}

void ScaleShellLoad(ShellLoad& d, double f, double l) {
  // Here f is the factor for forces and l the one for lengths, and l must not be zero. From kN and
  // m to N and mm both are 1000, so a P of 5 becomes 5 * 1000 / 1000000 = 0.005, while an edge
  // load S of 2 stays 2.
  auto mul = [](float* v, int n, double k) {
    for (int i = 0; i < n; ++i) v[i] = static_cast<float>(v[i] * k);
  };
  mul(d.P, 4, f / (l * l));
  mul(d.PD, 4, f / (l * l));
  mul(d.S, 8, f / l);
  mul(d.T, 8, f / l);
  mul(d.Q, 8, f / l);
  // B is a moment per length, so the two length factors cancel and only the force factor remains.
  // The direction dir has no unit and is not scaled at all.
  mul(d.B, 8, f);
  mul(d.C, 3, l);
  mul(d.N, 3, l);
  mul(&d.G, 1, f / (l * l * l));
}

// ---------------------------------------------------------------------------------------------
// Texts

CString DescribeShellLoad(const ShellLoad& d, bool triangle) {
  // An edge has two values, so a triangle shows 3 corner values and 6 edge values, a quadrilateral
  // 4 and 8. Whatever stands in the unused places is not shown.
  const int n = triangle ? 3 : 4;
  std::string s;
  auto big = [](const float* v, int k) {
    for (int i = 0; i < k; ++i)
      if (std::fabs(v[i]) >= 0.0001f) return true;
    return false;
  };
  static const char* const tri[6] = {
      "面外分布荷载P\r\n三个角点的值P1-P3为:", "任意方向的面荷载PD\r\n三个角点的值PD1-PD3为:",
      "面内边法向荷载S\r\n三条边的值S1-S8为:", "面内边切向荷载T\r\n三条边的值T1-T8为:",
      "面外边界线荷载Q\r\n三条边的值Q1-Q8为:", "面外边界弯矩B\r\n三条边的值B1-B8为:"};
  static const char* const quad[6] = {
      "面外分布荷载P\r\n四个角点的值P1-P4为:", "任意方向的面荷载PD\r\n四个角点的值PD1-PD4为:",
      "面内边法向荷载S\r\n四条边的值S1-S8为:", "面内边切向荷载T\r\n四条边的值T1-T8为:",
      "面外边界线荷载Q\r\n四条边的值Q1-Q8为:", "面外边界弯矩B\r\n四条边的值B1-B8为:"};
  const float* groups[6] = {d.P, d.PD, d.S, d.T, d.Q, d.B};
  const int counts[6] = {n, n, 2 * n, 2 * n, 2 * n, 2 * n};
  for (int g = 0; g < 6; ++g) {
    if (!big(groups[g], counts[g])) continue;
    s += FormatC("\r\n  %s", triangle ? tri[g] : quad[g]);
    // Q is displayed with its sign reversed against the stored value, as in DescribeShellLoadDef;
    // the two texts have to change together.
    const double sign = g == 4 ? -1 : 1;
    // Values go two to a text line, and the third corner value of a triangle is left alone on the
    // last one.
    for (int i = 0; i < counts[g]; i += 2) {
      std::string a = FormatC("%.3f", sign * groups[g][i]);
      if (i + 1 < counts[g])
        s += FormatC("\r\n%s %s", a.c_str(), FormatC("%.3f", sign * groups[g][i + 1]).c_str());
      else
        s += "\r\n" + a;
    }
    if (g == 1) s += FormatC("\r\n方向=%.3f %.3f %.3f", d.dir[0], d.dir[1], d.dir[2]);
  }
  // A point C or N without G is enough to show this block, although LineText writes it only for a
  // nonzero G.
  if (big(d.C, 3) || big(d.N, 3) || big(&d.G, 1)) {
    s += FormatC("\r\n  %s", "静水压");
    s += FormatC("\r\nC=%.3f %.3f %.3f(液面点)\r\nN=%.3f %.3f %.3f(液内点)\r\n液体比重=%.3f", d.C[0], d.C[1], d.C[2],
                 d.N[0], d.N[1], d.N[2], d.G);
  }
  return s;
}

// The first title is empty so that the kind, 1 to 9, is the index.
static const char* const kKindTitles[10] = {"",
                                            "--面外垂直分布荷载--",
                                            "--任意方向的面外分布荷载--",
                                            "--面内边界法向线荷载--",
                                            "--面内边界切向线荷载--",
                                            "--面外边界线荷载--",
                                            "--面外边界分布弯矩--",
                                            "--静水压荷载--",
                                            "--四点插值面外垂直分布荷载--",
                                            "--四点插值任意方向的面外分布荷载--"};

CString DescribeShellLoadDef(const ShellLoadDef& d) {
  // This test also guards the title lookup below, so a new kind needs both a title and a wider
  // range.
  if (d.kind < 1 || d.kind > 9) return "板壳荷载参数类型有误!";
  const double* v = d.values;
  std::string s;
  // Any mode other than 1 or 2 reads as deletion. Kind 7 gets no such word, because its modes 1
  // and 2 have the same effect in ApplyDefinition.
  if (d.kind != 7) s = d.mode == 1 ? "叠加" : d.mode == 2 ? "替换" : "删除";
  int title = d.kind;
  // Deleting an interpolated load clears the same values as deleting the plain one, so it takes
  // the plain title: 8 becomes 1 and 9 becomes 2.
  if (d.mode == 3 && (d.kind == 8 || d.kind == 9)) title = d.kind - 7;
  if (d.kind == 7)
    s = kKindTitles[7];
  else
    s += kKindTitles[title];
  // A deletion uses none of the values, so the title is the whole text.
  if (d.mode == 3) return s;
  auto points = [&]() {
    for (int k = 0; k < 4; ++k)
      s += FormatC("\r\np%dxyz=%3.3f\r\n%3.3f %3.3f", k + 1, d.points[k][0], d.points[k][1], d.points[k][2]);
  };
  auto area = [&]() { s += d.projected ? "\r\n沿投影面积计算分布荷载:" : "\r\n沿板壳面积计算分布荷载:"; };
  switch (d.kind) {
    case 1:
      for (int i = 0; i < 4; ++i) s += FormatC("\r\nP%1d=%4.3f", i + 1, v[i]);
      break;
    case 2:
      area();
      for (int i = 0; i < 4; ++i) s += FormatC("\r\nPD%1d=%4.3f", i + 1, v[i]);
      // Places 4 to 6 hold the direction for kinds 2 and 9, the same layout that ProjectionFactor
      // reads.
      s += FormatC("\r\nDirx=%4.3f\r\nDiry=%4.3f\r\nDirz=%4.3f", v[4], v[5], v[6]);
      break;
    case 3:
    case 4:
    case 5:
    case 6: {
      const char* key = d.kind == 3 ? "S" : d.kind == 4 ? "T" : d.kind == 5 ? "Q" : "B";
      const double sign = d.kind == 5 ? -1 : 1;
      // All eight edge values are listed, since a definition is not tied to a shape;
      // ApplyDefinition drops the last two for triangles.
      for (int i = 0; i < 8; ++i) s += FormatC("\r\n%s%1d=%4.3f", key, i + 1, sign * v[i]);
      break;
    }
    case 7:
      // For kind 7 the values are C in places 0 to 2, N in 3 to 5 and G in 6.
      s += FormatC("\r\n比重G=%4.3f", v[6]);
      for (int i = 0; i < 3; ++i) s += FormatC("\r\nC%c=%4.3f", "xyz"[i], v[i]);
      for (int i = 0; i < 3; ++i) s += FormatC("\r\nN%c=%4.3f", "xyz"[i], v[3 + i]);
      break;
    case 8:
      s += FormatC("\r\nP1=%3.2f P2=%3.2f\r\nP3=%3.2f P4=%3.2f", v[0], v[1], v[2], v[3]);
      points();
      break;
    case 9:
      area();
      s += FormatC("\r\nP1=%3.2f P2=%3.2f\r\nP3=%3.2f P4=%3.2f", v[0], v[1], v[2], v[3]);
      s += FormatC("\r\nDirxyz=%4.3f\r\n%4.3f %4.3f", v[4], v[5], v[6]);
      points();
      break;
  }
  return s;
}
