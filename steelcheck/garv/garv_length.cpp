// garv_length: effective-length factors of members from connected members (frame columns, stepped
// columns) and from the axial forces of chord members, with the first pass over the member forces
// that provides the member lengths and the average axial forces.
//
// NAME.SAT: direct access, record n = member number n, NC reals: the average axial force of the member
// in combinations 1..NC, −(N(first section) + N(last section))/2 in model force units, compression
// positive.
#include <cmath>
#include <vector>

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>

#include "garv/garv.h"

namespace garv {

namespace {

std::vector<double> sat_record(const Run& run, int number) {
  std::vector<double> v(run.NC, 0.0);
  if (run.NC > 0 && !alib::read_direct_raw(kSatUnit, number, v.data(), v.size() * sizeof(double)))
    force_file_error(number);
  return v;
}

const MemberRecord& member_of(const Run& run, int number) { return run.members[run.index[number] - 1]; }

// Section value 8 (I33) or 9 (I22) of a member's section.
double inertia(const Run& run, const MemberRecord& m, int axis) {
  const Section& s = run.sections[m.M - 1];
  return axis == 8 ? s.I33 : s.I22;
}

}  // namespace

void build_axial_force_file(Run& run) {
  if (!run.connected) return;
  alib::open_direct_file(kSatUnit, "SAT", 1, 0, 0, 0, run.NC, 0);
  std::vector<double> avg(run.NC);
  for (int i = 0; i < run.NE; ++i) {
    const MemberRecord& m = run.members[i];
    double x[kMaxSections];
    const int T = read_member_header(m, x);
    const int number = m.number;
    alib::RecordIn rec;
    alib::SectionForces f;
    for (int c = 0; c < run.NC; ++c) {
      double first = 0, last = 0;
      for (int j = 0; j < T; ++j) {
        if (!alib::read_fields(kU30Unit, rec, f)) force_file_error(number);
        if (j == 0) first = f.f[0];
        if (j == T - 1) last = f.f[0];
      }
      avg[c] = -(first + last) / 2.0;
    }
    if (T > 0) run.members[i].length = (x[T - 1] - x[0]) * run.fl;
    if (run.NC > 0 && !alib::write_direct_raw(kSatUnit, number, avg.data(), avg.size() * sizeof(double)))
      garv_error(" *** " + alib::job_file_path("SAT"), "GARV-09", "Job File Write Error", "作业文件写入错误");
  }
  alib::rewind_unit(kU30Unit);
  alib::skip_record(kU30Unit);
}

void effective_length_factor(const Run& run, const MemberRecord& m, int axis, double& AL2w, double& AL1w,
                             double length_mm, int comb) {
  const int c = comb - 1;
  // Chords whose axial force changes between panels: the unbraced length reduced by the force ratio.
  if (AL2w < 0 || AL1w < 0) {
    const double N1 = sat_record(run, m.K[0])[c], N2 = sat_record(run, m.K[1])[c];
    const double beta = chord_factor(N1, N2);
    bool made2 = false, made1 = false;
    if (AL2w < 0) {
      AL2w = std::fabs(AL2w) * run.fl * beta / length_mm;
      made2 = true;
    }
    if (AL1w < 0) {
      AL1w = std::fabs(AL1w) * run.fl * beta / length_mm;
      made1 = true;
    }
    if (m.K[2] != 0) {
      const double N3 = sat_record(run, m.K[2])[c];
      const double mu3 = std::fabs(m.AL3) * run.fl * chord_factor(N3, N2) / length_mm;
      if (made2 && AL2w < mu3) AL2w = mu3;
      if (made1 && AL1w < mu3) AL1w = mu3;
    }
  }

  const double O = axis == 8 ? m.AL1 : m.AL2;
  const int type = static_cast<int>(O);
  if (O != type || type < 21 || type > 26) return;
  const int* K = axis == 8 ? m.K : m.K + 4;
  double K1 = 0, K2 = 0, e1 = 0, e2 = 0;
  const auto len = [&](int number) { return member_of(run, number).length; };

  if (type == 21 || type == 22) {
    const auto beam = [&](int k) { return k > 0 ? run.sections[member_of(run, k).M - 1].I22 / len(k) : 0.0; };
    const auto column = [&](int k) { return inertia(run, member_of(run, k), axis) / len(k); };
    const double own = column(m.number);
    K1 = (beam(K[0]) + beam(K[1])) / (own + (m.C1 != 0 ? column(m.C1) : 0.0));
    if (m.C2 == -1)
      K2 = 0.0;
    else if (m.C2 == -2)
      K2 = 20.0;
    else
      K2 = (beam(K[2]) + beam(K[3])) / (own + (m.C2 > 0 ? column(m.C2) : 0.0));
  } else {
    // Segments of a stepped column: a upper, b lower (one step) or a upper, b middle, c lower (two steps).
    const int na = K[0], nb = K[1], nc = type >= 25 ? K[2] : K[1];
    const double Ia = inertia(run, member_of(run, na), axis), Ib = inertia(run, member_of(run, nb), axis);
    const double Ic = inertia(run, member_of(run, nc), axis);
    const double la = len(na), lb = len(nb), lc = len(nc);
    const double Na = sat_record(run, na)[c], Nb = sat_record(run, nb)[c], Nc = sat_record(run, nc)[c];
    // A segment without compression carries no share of the load parameter.
    const auto eta = [](double l_ratio, double n_ratio, double i_ratio) {
      const double q = n_ratio * i_ratio;
      return (std::isfinite(q) && q > 0.0) ? l_ratio * std::sqrt(q) : 0.0;
    };
    if (type <= 24) {
      K1 = (Ia / Ib) * (lb / la);
      e1 = eta(la / lb, Na / Nb, Ib / Ia);
    } else {
      K1 = (Ia / Ic) * (lc / la);
      K2 = (Ib / Ic) * (lc / lb);
      e1 = eta(la / lc, Na / Nc, Ic / Ia);
      e2 = eta(lb / lc, Nb / Nc, Ic / Ib);
    }
  }

  double lo, hi, mu = 1.0;
  length_factor_bracket(K1, K2, e1, e2, type, lo, hi);
  if (!std::isfinite(K1) || !std::isfinite(K2) || !solve_length_factor(lo, hi, K1, K2, e1, e2, type, mu))
    garv_error(" *** MEMBER " + std::to_string(m.number) + ", COMBINATION " + std::to_string(comb) + ", TYPE " +
                   std::to_string(type) + ", K1 =" + fmt_f(K1, 10, 4) + ", K2 =" + fmt_f(K2, 10, 4),
               "GARV-07", "Effective Length Equation Has No Root In Its Interval", "计算长度系数方程在搜索区间内无解");
  if (type >= 23) {
    const double al3 = m.AL3;
    mu *= al3;
    if (m.number == K[0] && e1 > 0) mu /= e1;
    if (type >= 25 && m.number == K[1] && e2 > 0) mu /= e2;
  }
  (axis == 8 ? AL1w : AL2w) = mu;
}

}  // namespace garv
