// slenderness: flexural slenderness of a member, torsional-flexural equivalents of singly symmetric
// shapes, angle formulas, equivalent slenderness of laced and battened columns and the limb warnings.
#include <algorithm>
#include <cmath>

#include "lib/steel_check.h"

namespace garv {

double torsional_flexural_slenderness(double lambda, double A, double e0, double i0sq, double It, double Iw,
                                      double lw) {
  // λz² = i0²·A / (It/25.7 + Iω/lω²); a shape without warping stiffness passes Iw = 0.
  const double denom = It / 25.7 + (Iw > 0.0 && lw > 0.0 ? Iw / (lw * lw) : 0.0);
  const double lz2 = safe_div(i0sq * A, denom);
  const double l2 = lambda * lambda;
  const double s = l2 + lz2;
  const double disc = std::max(0.0, s * s - 4.0 * (1.0 - e0 * e0 / i0sq) * l2 * lz2);
  return std::sqrt(s + std::sqrt(disc)) / 1.41421;
}

namespace {

// I-section with unequal flanges, measured from the outer face of the negative flange.
double tf_i_section(const Section& q, double lambda, double lw) {
  const double d = q.h - q.t1 - q.t;
  const double A = q.b1 * q.t1 + q.b * q.t + d * q.tw;
  const double yc = ((d + q.t + q.t1 / 2) * q.b1 * q.t1 + q.b * q.t * q.t / 2 + (d / 2 + q.t) * d * q.tw) / A;
  const double hf = q.h - q.t1 / 2 - q.t / 2;
  const double I1 = q.b1 * q.b1 * q.b1 * q.t1, I2 = q.b * q.b * q.b * q.t;
  const double ys = hf * I1 / (I2 + I1) + q.t / 2;
  const double e0 = ys - yc;
  const double It = (q.b1 * std::pow(q.t1, 3) + q.b * std::pow(q.t, 3) + d * std::pow(q.tw, 3)) / 3.0;
  const double Iw = (I2 * I1 / (I2 + I1)) * hf * hf / 12.0;
  const double i0sq = e0 * e0 + q.I33 / q.As + q.I22 / q.As;
  return torsional_flexural_slenderness(lambda, A, e0, i0sq, It, Iw, lw);
}

// T-section, measured from the free end of the stem; shear centre at the flange mid-plane.
double tf_t_section(const Section& q, double lambda) {
  const double hs = q.h - q.t1;
  const double A = hs * q.tw + q.b1 * q.t1;
  const double yc = (hs * q.tw * hs / 2 + (hs + q.t1 / 2) * q.b1 * q.t1) / A;
  const double e0 = (q.h - q.t1 / 2) - yc;
  const double It = (hs * std::pow(q.tw, 3) + q.b1 * std::pow(q.t1, 3)) / 3.0;
  const double i0sq = e0 * e0 + q.I33 / q.As + q.I22 / q.As;
  return torsional_flexural_slenderness(lambda, A, e0, i0sq, It, 0.0, 0.0);
}

// Channel: centroid from the outer web face, shear centre on the other side of the web centre line.
double tf_channel(const Section& q, double lambda, double lw) {
  const double d = q.h - q.t1 - q.t;
  const double A = q.b * q.t + q.b1 * q.t1 + d * q.tw;
  const double xc = (q.b1 * q.b1 * q.t1 + q.b * q.b * q.t + d * q.tw * q.tw) / (2 * A);
  const double bp = q.b - q.tw / 2;
  const double hf = q.h - q.t1 / 2 - q.t / 2;
  const double e0 = 3 * bp * bp * q.t / (6 * bp * q.t + hf * q.tw) + xc;
  const double It = (q.b1 * std::pow(q.t1, 3) + q.b * std::pow(q.t, 3) + d * std::pow(q.tw, 3)) / 3.0;
  const double Iw = ((3 * bp * q.t + 2 * hf * q.tw) / (6 * bp * q.t + hf * q.tw)) * bp * bp * bp * hf * hf * q.t / 12.0;
  const double i0sq = e0 * e0 + q.I33 / q.As + q.I22 / q.As;
  return torsional_flexural_slenderness(lambda, A, e0, i0sq, It, Iw, lw);
}

}  // namespace

void member_slenderness(CheckContext& c, int shape, int kind) {
  const Section& q = c.sec;
  double lam2 = safe_div(c.L2eff, std::sqrt(q.I22 / q.As));
  double lam3 = safe_div(c.L3eff, std::sqrt(q.I33 / q.As));

  switch (shape) {
    case 6:
    case 8: lam2 = tf_i_section(q, lam2, c.L2eff); break;
    case 26: lam3 = tf_i_section(q, lam3, c.L3eff); break;
    case 17: lam2 = tf_t_section(q, lam2); break;
    case 27: lam3 = tf_t_section(q, lam3); break;
    case 16: lam2 = tf_channel(q, lam2, c.L2eff); break;
    case 28: lam3 = tf_channel(q, lam3, c.L2eff); break;
    default: break;
  }

  if (shape == 9 || shape == 13) {
    // Angles: leg width b1/2, leg thickness t1, unbraced length L2eff.
    const double bl = q.b1 / 2, t1 = q.t1, l = c.L2eff;
    const double q4 = std::pow(bl, 4), lt2 = l * l * t1 * t1;
    const double qq = safe_div(q.b1 * q.b1, 4.0 * t1 * l);
    if (shape == 9) {
      const double r = safe_div(q.b1, q.h);
      if (r > 1.8 && r < 2.2) {
        lam2 = qq <= 0.58 ? lam2 * (1 + 0.475 * q4 / lt2) : 3.9 * bl / t1 * (1 + lt2 / (18.6 * q4));
      } else if (r < 2.0) {
        lam2 = qq <= 0.48 ? lam2 * (1 + 1.09 * q4 / lt2) : 5.1 * bl / t1 * (1 + lt2 / (17.4 * q4));
      } else {
        lam2 = qq <= 0.56 ? lam2 : 3.7 * bl / t1 * (1 + lt2 / (52.7 * q4));
      }
    } else {
      lam2 = qq <= 0.54 ? lam2 * (1 + 0.85 * q4 / lt2) : 4.78 * bl / t1 * (1 + lt2 / (13.5 * q4));
    }
  }

  if (shape >= 81) {
    const double lam1 = std::max(safe_div(q.l1, std::sqrt(q.I12 / q.A1)), safe_div(q.l1, std::sqrt(q.I22L / q.A2)));
    c.lam1 = lam1;
    const bool laced = c.Lf != 0;
    if (shape == 81 || shape == 82) {
      lam3 = laced ? std::sqrt(lam3 * lam3 + 27.0 * q.As / q.A1x) : std::sqrt(lam3 * lam3 + lam1 * lam1);
    } else if (shape == 83) {
      if (laced) {
        // For four-limb columns the lacing-angle slot holds the lacing area of the other plane.
        lam2 = std::sqrt(lam2 * lam2 + 40.0 * q.As / q.theta);
        lam3 = std::sqrt(lam3 * lam3 + 40.0 * q.As / q.A1x);
      } else {
        lam2 = std::sqrt(lam2 * lam2 + lam1 * lam1);
        lam3 = std::sqrt(lam3 * lam3 + lam1 * lam1);
      }
    } else if (shape == 84 && laced) {
      const double th = q.theta * 0.01745329277777778;
      const double cc = std::cos(th) * std::cos(th);
      lam2 = std::sqrt(lam2 * lam2 + 42.0 * q.As / (cc * q.A1x));
      lam3 = std::sqrt(lam3 * lam3 + 42.0 * q.As / ((1.5 - cc) * q.A1x));
    }

    // One limb between lacing or batten points must not be more slender than the column allows.
    if (c.N > 0 && kind == 1 && c.out) {
      double lmax = std::max(lam2, lam3);
      if (laced) {
        if (lam1 > 0.7 * lmax && c.first(kCntW9415))
          c.out->print(blanks(24) + " *W9415* 单个构件的长细比 =" + fmt_f(lam1, 8, 2) + " > 0.7*Smax (" +
                       fmt_f(0.7 * lmax, 8, 2) + ")");
      } else {
        lmax = std::max(lmax, 50.0);
        if ((lam1 > 40.0 || lam1 > 0.5 * lmax) && c.first(kCntW9414))
          c.out->print(blanks(24) + " *W9414* 单个构件的长细比 =" + fmt_f(lam1, 8, 2) + " > 40.0 or" +
                       fmt_f(0.5 * lmax, 8, 2));
      }
    }
  }
  c.lam2 = lam2;
  c.lam3 = lam3;
}

}  // namespace garv
