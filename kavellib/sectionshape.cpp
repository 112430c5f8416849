// sectionshape: the table of section shapes, their areas and their properties.
#include "kavellib/sectionshape.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace kavel {

namespace {

constexpr double kPi = 3.141592653589793;

constexpr SectionShape kShapes[kSectionShapeCount] = {
    {1, "%sX%s", 2, {"截面高h", "截面宽b"}, "\r\nh=%.6g\r\nb=%.6g", true},
    {2,
     "I%sX%sX%sX%sX%sX%s",
     6,
     {"上翼缘宽b1", "腹板厚b2", "下翼缘宽b3", "上翼缘厚d1", "腹板高d2", "下翼缘厚d3"},
     "\r\nb1=%.6g\r\nb2=%.6g\r\nb3=%.6g\r\nd1=%.6g\r\nd2=%.6g\r\nd3=%.6g",
     true},
    {3,
     "T%sX%sX%sX%s",
     4,
     {"上翼缘宽b1", "腹板厚b2", "上翼缘厚d1", "腹板高d2"},
     "\r\nb1=%.6g\r\nb2=%.6g\r\nd1=%.6g\r\nd2=%.6g",
     true},
    {4,
     "DT%sX%sX%sX%s",
     4,
     {"腹板厚b1", "下翼缘宽b2", "腹板高d1", "下翼缘厚d2"},
     "\r\nb1=%.6g\r\nb2=%.6g\r\nd1=%.6g\r\nd2=%.6g",
     true},
    // Unequal legs give principal axes turned from the legs: no stiffness along the member's axes.
    {5, "L%sX%sX%s", 3, {"宽度a", "高度b", "厚度t"}, "\r\nb=%.6g\r\na=%.6g\r\nt=%.6g", false},
    {6,
     "C%sX%sX%sX%s",
     4,
     {"上翼缘宽b1", "下翼缘厚b2", "腹板高h", "厚度t"},
     "\r\nb1=%.6g\r\nb2=%.6g\r\nh=%.6g\r\nt=%.6g",
     true},
    {7, "O%sX%s", 2, {"内半径r", "外半径R"}, "\r\nr=%.6g\r\nR=%.6g", true},
    {8, "CO%sX%sX%s", 3, {"内半径r", "厚度t", "角度的1/2α(度)"}, "\r\nr=%.6g\r\nt=%.6g\r\nα=%.6g", true},
    {9,
     "[]%sX%sX%sX%s",
     4,
     {"宽度b", "高度h", "横板厚t1", "竖板厚t2"},
     "\r\nb=%.6g\r\nh=%.6g\r\nt1=%.6g\r\nt2=%.6g",
     true},
    // Point-symmetric: the principal axes are turned from the flanges.
    {10,
     "Z%sX%sX%sX%s",
     4,
     {"上下翼缘宽b", "高度(含上下板)h", "竖板厚tw", "翼缘厚tf"},
     "\r\nb=%.6g\r\nh=%.6g\r\ntw=%.6g\r\ntf=%.6g",
     false},
    {11,
     nullptr,
     6,
     {"面积A", "抗扭刚度因子J[I33+I22]", "绕3轴的惯性矩I33", "绕2轴的惯性矩I22", "2方向的剪切面积A2",
      "3方向的剪切面积A3"},
     "\r\nA=%.6g\r\nJ=%.6g\r\nI33=%.6g\r\nI22=%.6g\r\nA2=%.6g\r\nA3=%.6g",
     true},
};

// A rectangle of the section: y along axis 2, z along axis 3.
struct Rect {
  double y0, y1, z0, z1;
};

// St Venant constant of a solid a × b rectangle (series approximation, within 4 % for every ratio).
double RectTorsion(double a, double b) {
  if (a < b) std::swap(a, b);
  if (b <= 0.0) return 0.0;
  const double r = b / a;
  return a * b * b * b * (1.0 / 3.0 - 0.21 * r * (1.0 - r * r * r * r / 12.0));
}

// Properties of a section made of n rectangles that touch but do not overlap.
bool FromRects(const Rect* R, int n, SectionShapeProps& p) {
  if (n == 0) return false;
  double A = 0, Sy = 0, Sz = 0;
  for (int k = 0; k < n; ++k) {
    const Rect& r = R[k];
    if (!(r.y1 > r.y0 && r.z1 > r.z0)) return false;
    const double a = (r.y1 - r.y0) * (r.z1 - r.z0);
    A += a;
    Sy += a * 0.5 * (r.y0 + r.y1);
    Sz += a * 0.5 * (r.z0 + r.z1);
  }
  const double yc = Sy / A, zc = Sz / A;
  for (int k = 0; k < n; ++k) {
    const Rect& r = R[k];
    const double h = r.y1 - r.y0, b = r.z1 - r.z0, a = h * b;
    const double dy = 0.5 * (r.y0 + r.y1) - yc, dz = 0.5 * (r.z0 + r.z1) - zc;
    p.I33 += b * h * h * h / 12.0 + a * dy * dy;
    p.I22 += h * b * b * b / 12.0 + a * dz * dz;
    p.J += RectTorsion(h, b);
  }
  p.A = A;
  return true;
}

// The annular sector of inner radius r, thickness t and half-angle a (radians), symmetric about
// axis 2. A half-angle of π closes it into a ring.
bool Sector(double r, double t, double a, SectionShapeProps& p) {
  if (!(r >= 0 && t > 0 && a > 0 && a <= kPi * (1 + 1e-12))) return false;
  const double ro = r + t, r2 = ro * ro - r * r, r3 = ro * ro * ro - r * r * r, r4 = ro * ro * ro * ro - r * r * r * r;
  const double s = std::sin(a), c = std::cos(a);
  p.A = a * r2;
  const double yc = 2.0 * s * r3 / (3.0 * p.A);  // centroid from the centre along the bisector
  p.I33 = r4 / 4.0 * (a + s * c) - p.A * yc * yc;
  p.I22 = r4 / 4.0 * (a - s * c);
  p.J = a >= kPi * (1 - 1e-12) ? kPi * r4 / 2.0 : RectTorsion(2.0 * a * (r + 0.5 * t), t);
  return true;
}

}  // namespace

const SectionShape* FindSectionShape(int code) {
  return code >= 1 && code <= kSectionShapeCount ? &kShapes[code - 1] : nullptr;
}

int SectionShapeDimensions(int code) {
  const SectionShape* s = FindSectionShape(code);
  return s ? s->dimensions : 0;
}

double SectionShapeArea(int code, const double B[6]) {
  switch (code) {
    case 1: return B[0] * B[1];
    case 2: return B[0] * B[3] + B[1] * B[4] + B[2] * B[5];
    case 3:
    case 4: return B[0] * B[2] + B[1] * B[3];
    case 5: return B[2] * (B[0] + B[1] - B[2]);
    case 6: return B[3] * (B[0] + B[1] + B[2]);
    case 7: return kPi * (B[1] * B[1] - B[0] * B[0]);
    case 8: return B[2] * kPi / 180.0 * B[1] * (2 * B[0] + B[1]);
    case 9: return 2 * (B[0] * B[2] + B[3] * (B[1] - 2 * B[2]));
    case 10: return 2 * B[0] * B[3] + B[2] * (B[1] - 2 * B[3]);
    case 11: return B[0];
    default: return 0;
  }
}

bool SectionShapeProperties(int code, const double B[6], SectionShapeProps& p) {
  p = SectionShapeProps{};
  Rect R[3];
  int n = 0;
  switch (code) {
    case 1:  // B1 along axis 2, B2 along axis 3
      R[n++] = {0, B[0], -0.5 * B[1], 0.5 * B[1]};
      break;
    case 2:    // three bands from the top: band k is Bk wide (axis 3) and B(k+3) deep (axis 2)
    case 3:    // two bands, B1 × B3 over B2 × B4
    case 4: {  // the same two bands, the narrow one on top
      const int bands = code == 2 ? 3 : 2;
      double y = 0;
      for (int k = 0; k < bands; ++k) {
        if (B[k] < 0 || B[k + bands] < 0) return false;
        if (B[k] > 0 && B[k + bands] > 0) R[n++] = {y - B[k + bands], y, -0.5 * B[k], 0.5 * B[k]};
        y -= B[k + bands];
      }
      break;
    }
    case 6:  // channel: flanges B1 and B2 of thickness B4 on a web of clear depth B3 and thickness B4
      R[n++] = {B[2] + B[3], B[2] + 2 * B[3], 0, B[0]};
      R[n++] = {B[3], B[3] + B[2], 0, B[3]};
      R[n++] = {0, B[3], 0, B[1]};
      break;
    case 7: {  // ring: inner radius B1, outer radius B2
      const double ri = B[0], ro = B[1];
      if (ro <= 0 || ri < 0 || ri >= ro) return false;
      p.A = kPi * (ro * ro - ri * ri);
      p.I33 = p.I22 = kPi * (ro * ro * ro * ro - ri * ri * ri * ri) / 4.0;
      p.J = 2.0 * p.I33;
      return true;
    }
    case 8: return Sector(B[0], B[1], B[2] * kPi / 180.0, p);
    case 9: {  // box: B1 wide (axis 3), B2 deep (axis 2), flanges B3 thick, webs B4 thick
      const double b = B[0], h = B[1], tf = B[2], tw = B[3];
      if (b <= 2 * tw || h <= 2 * tf || tf <= 0 || tw <= 0) return false;
      p.A = b * h - (b - 2 * tw) * (h - 2 * tf);
      p.I33 = (b * h * h * h - (b - 2 * tw) * std::pow(h - 2 * tf, 3)) / 12.0;
      p.I22 = (h * b * b * b - (h - 2 * tf) * std::pow(b - 2 * tw, 3)) / 12.0;
      const double am = (b - tw) * (h - tf);
      p.J = 4.0 * am * am / (2.0 * (b - tw) / tf + 2.0 * (h - tf) / tw);
      return true;
    }
    case 11:  // the properties themselves; a torsion constant of 0 is I33 + I22
      if (!(B[0] > 0) || B[1] < 0 || B[2] < 0 || B[3] < 0 || B[4] < 0 || B[5] < 0) return false;
      p.A = B[0];
      p.J = B[1] > 0 ? B[1] : B[2] + B[3];
      p.I33 = B[2];
      p.I22 = B[3];
      p.As2 = B[4];
      p.As3 = B[5];
      return true;
    default: return false;  // the angle and the Z, and codes outside the table
  }
  return FromRects(R, n, p);
}

std::string SectionShapeRefusal(int code, const double B[6], const std::string& name) {
  const SectionShape* s = FindSectionShape(code);
  char buf[512];
  if (!s) {
    std::snprintf(buf, sizeof buf, "截面\"%s\"的截面种类%d无效，请重新选择截面种类！", name.c_str(), code);
    return buf;
  }
  if (!s->analysed) {
    std::snprintf(buf, sizeof buf,
                  "截面\"%s\"为%s形截面，其主轴与构件的局部坐标轴不重合，分析程序无法采用。"
                  "请改用自定义截面，输入其主轴的惯性矩，并使构件的局部坐标轴沿主轴方向！",
                  name.c_str(), code == 5 ? "L" : "Z");
    return buf;
  }
  SectionShapeProps p;
  if (SectionShapeProperties(code, B, p)) return std::string();
  if (code == 7)
    std::snprintf(buf, sizeof buf, "截面\"%s\"的内半径r必须小于外半径R！", name.c_str());
  else if (code == 8)
    std::snprintf(buf, sizeof buf, "截面\"%s\"的厚度t必须大于0，角度的1/2α必须在0到180度之间！", name.c_str());
  else if (code == 11)
    std::snprintf(buf, sizeof buf, "截面\"%s\"的面积A必须大于0，其它参数不能为负数！", name.c_str());
  else
    std::snprintf(buf, sizeof buf, "截面\"%s\"的尺寸构不成截面(尺寸须大于0，板厚不能超过截面的宽度和高度)！",
                  name.c_str());
  return buf;
}

}  // namespace kavel
