// time_functions: the time functions f_k(t) of the STEP segment (tables, a harmonic term, periodic
// repetition), the load vector P(t) = Σ f_k(t)·FL_k, and the node lines of loads, ground
// accelerations, initial values and concentrated dampers.
//
// Table of function k (FT): maxpts times t_1..t_maxpts, then maxpts values F_1..F_maxpts; entries
// beyond the points read stay 0. CIR(1..2): period P (≤ 0 not periodic) and start of periodicity Tp.
// SIN(1..6): A, B, Ts, T0, t1, t2 of A·exp(B·t)·sin(2π·(t − T0)/Ts), acting for t1 ≤ t ≤ t2.
#include <analysislib/analysislib.h>
#include <analysislib/periodic_table.h>

#include <cmath>
#include <span>
#include <string>

#include "timemarch/timemarch.h"

namespace kavel::step {

namespace {

using alib::Fmt;
using alib::kEchoUnit;
using alib::kPrintUnit;
using alib::kScreen;

[[noreturn]] void bad_function(int32_t k, const char* what) {
  alib::put_line({kScreen, kPrintUnit}, Fmt().A(" *** TIME FUNCTION").I(4, k).A(": ").A(what).str());
  alib::lib_error(2, "STEP-07", "Invalid time function input", "不正确的时间函数输入");
  throw alib::RunStop{2};  // not reached: a level-2 message stops the run
}

[[noreturn]] void bad_periodic(int32_t k, const char* what) {
  alib::put_line({kScreen, kPrintUnit}, Fmt().A(" *** TIME FUNCTION").I(4, k).A(": ").A(what).str());
  alib::lib_error(2, "STEP-06", "Invalid periodic function input", "不正确的周期时间函数");
  throw alib::RunStop{2};
}

// Reads the table lines of one function: points p.. of up to c values a line, until N points are in.
// A line with fewer values ends at its last nonzero time; the next line continues after it.
void read_table(int32_t k, double* T, double* F, int32_t N, int32_t I, double D) {
  int32_t st = 0, p = 1, count = 0;
  int32_t c = std::min(I, N);
  for (;;) {
    if (D == 0.0) alib::get_real_values("T", T + (p - 1), c, st);
    alib::get_real_values("F", F + (p - 1), c, st);
    int32_t taken = 0;
    for (int32_t e = p; e < p + c; ++e) {
      if (e > 1 && T[e - 1] == 0.0) break;
      ++taken;
    }
    count += taken;
    if (count >= N) break;
    // A line that adds no point would make the reading run on through the rest of the data file.
    if (taken == 0) bad_function(k, "TABLE LINE WITHOUT A POINT");
    alib::read_data_line();
    p = count + 1;
    if (p + c > N) c = N - p + 1;
  }
}

void print_table(const double* T, const double* F, int32_t maxpts) {
  Fmt f;
  f.nl();
  for (int r = 0; r < 4; ++r) f.X(5).A("Ti").X(7).A("F(Ti)").X(1);
  f.nl();
  for (int32_t i = 0; i < maxpts; ++i) {
    f.X(1).E(9, 3, T[i]).X(1).E(9, 3, F[i]);
    if (i % 4 == 3 || i == maxpts - 1) f.nl();
  }
  alib::put_lines({kEchoUnit, kPrintUnit}, f.str());
}

}  // namespace

void read_time_functions(const StepParams& p, TimeFunctions& tf) {
  alib::put_lines({kScreen, kPrintUnit},
                  "\n            "
                  "   * * * *   T I M E  F U N C T I O N   * * * *");
  const int32_t maxpts = tf.maxpts;
  for (int32_t k = 1; k <= tf.nfunc; ++k) {
    double* cir = tf.CIR + 2 * (k - 1);
    double* sn = tf.SIN + 6 * (k - 1);
    double* T = tf.FT + 2 * static_cast<int64_t>(maxpts) * (k - 1);
    double* F = T + maxpts;
    for (int32_t i = 0; i < 2 * maxpts; ++i) T[i] = 0.0;
    cir[0] = cir[1] = 0.0;
    for (int i = 0; i < 6; ++i) sn[i] = 0.0;
    int32_t I = 10, N = maxpts, st = 0;
    double D = 0.0, J = 1.0;

    alib::read_data_line();
    alib::get_int_values("N", &N, 1, st);
    alib::get_real_values("C", cir, 2, st);
    alib::get_real_values("S", sn, 6, st);
    alib::get_real_values("D", &D, 1, st);
    alib::get_int_values("I", &I, 1, st);
    alib::get_real_values("J", &J, 1, st);
    if (N == 0) N = maxpts;
    // The table holds maxpts points: more would be written past it.
    if (N < 0 || N > maxpts) bad_function(k, "MORE POINTS THAN THE TABLE HOLDS (T=)");
    if (I < 1) bad_function(k, "VALUES PER LINE BELOW 1 (I=)");
    if (sn[5] == 0.0) sn[5] = p.nsteps * p.dt;
    if (D != 0.0)
      for (int32_t i = 0; i < maxpts; ++i) T[i] = D * i;
    const double A = sn[0], B = sn[1], Ts = sn[2], T0 = sn[3], t1 = sn[4], t2 = sn[5];
    if (A == 0.0) read_table(k, T, F, N, I, D);

    alib::put_lines({kEchoUnit, kPrintUnit}, Fmt().nl().nl().A("        TIME FUNCTION NUMBER  = ").I(4, k).str());
    if (A != 0.0) {
      // The harmonic term divides by its period.
      if (Ts == 0.0) bad_function(k, "HARMONIC TERM WITH Ts = 0");
      Fmt f;
      f.nl().A(" THERE IS A A*exp(B*t)*sin(6.28*(t-T0)/Ts) IN THE TIME").A(" FUNCTION").nl();
      f.X(3).A("A=").E(11, 4, A).X(3).A("B=").E(11, 4, B).X(3).A("Ts=").E(11, 4, Ts).X(3).A("T0=").E(11, 4, T0).nl();
      f.A("   WHEN   ").E(11, 3, t1).A(" <= T <=").E(10, 3, t2);
      alib::put_lines({kEchoUnit, kPrintUnit}, f.str());
      for (int32_t i = 0; i < maxpts; ++i)
        if (t1 <= T[i] && T[i] <= t2) F[i] = A * std::exp(B * T[i]) * std::sin(6.283185307179586 * (T[i] - T0) / Ts);
    }
    const double P = cir[0];
    if (P > 0.0) {
      if (cir[1] == 0.0) cir[1] = P;
      const double Tp = cir[1];
      sn[0] = J * sn[0];
      Fmt f;
      f.nl().A("  THIS TIME FUNCTION IS PERIODIC AFTER T =").E(13, 4, Tp).nl();
      f.A("                                  PERIOD =").E(13, 4, P);
      alib::put_lines({kEchoUnit, kPrintUnit}, f.str());
      // A harmonic function without a table time step has no table: its period acts through the
      // time shift alone.
      if (A != 0.0 && D == 0.0) {
        print_table(T, F, maxpts);
        continue;
      }
      // Points of one period: the leading points read with t ≤ P (the zero tail is not data).
      int32_t m = 0;
      while (m < N && T[m] <= P) ++m;
      bool any = false;
      for (int32_t i = 0; i < m; ++i) any = any || F[i] != 0.0;
      if (m == 0 || !any) alib::lib_error(2, "STEP-04", "No periodic function input", "没有输入周期时间函数");
      if (F[m - 1] - F[0] >= 1.0e-5)
        alib::lib_error(2, "STEP-06", "Invalid periodic function input", "不正确的周期时间函数");
      // One point cannot be repeated forward, and times that do not ascend do not advance the table.
      if (m < 2) bad_periodic(k, "ONE POINT IN THE PERIOD");
      for (int32_t j = 1; j < m; ++j)
        if (!(T[j] > T[j - 1])) bad_periodic(k, "TIMES DO NOT ASCEND");
      // The evaluation maps every time into (Tp - P, Tp + P), so the repeated table must reach Tp + P:
      // points 2..m shifted by whole periods until one lies at or beyond it. A table of maxpts points
      // that ends short of it would give the load 0 for the rest of each period.
      const int64_t needed = alib::periodic_table_points(T, m, P, Tp);
      if (needed > maxpts) {
        const std::string what = "PERIODIC TABLE OF " + std::to_string(m) + " POINTS NEEDS " + std::to_string(needed) +
                                 " TABLE POINTS TO REACH T =" + Fmt().E(11, 4, Tp + P).str() +
                                 ", THE STEP LINE'S T= GIVES " + std::to_string(maxpts);
        bad_periodic(k, what.c_str());
      }
      int32_t pos = m;  // 0-based next position
      for (int64_t r = 1; pos < maxpts; ++r)
        for (int32_t j = 1; j < m && pos < maxpts; ++j, ++pos) {
          const double t = T[j] + static_cast<double>(r) * P;
          T[pos] = t;
          F[pos] = (Tp > P && P < t && t < Tp) ? 0.0 : F[j];
        }
    } else {
      for (int32_t i = 0; i < maxpts; ++i) F[i] *= J;
    }
    print_table(T, F, maxpts);
  }
}

double time_function_value(const double* cir, const double* sn, const double* ft, int32_t maxpts, double t) {
  const double P = cir[0], Tp = cir[1];
  const double tp = P > 0.0 ? t - P * std::trunc((t - Tp) / P) : t;
  double h = 0.0;
  const double A = sn[0], B = sn[1], Ts = sn[2], T0 = sn[3], t1 = sn[4], t2 = sn[5];
  if (Ts != 0.0 && tp >= t1 && tp <= t2) h = A * std::exp(B * tp) * std::sin(6.2832 * (tp - T0) / Ts);
  // With a harmonic term the table holds only its samples (for the print): the term counts once.
  if (A != 0.0) return h;
  const double* T = ft;
  const double* F = ft + maxpts;
  if (maxpts < 2 || tp < T[0]) return h;
  for (int32_t k = 1; k < maxpts; ++k)
    if (tp <= T[k]) {
      const double span = T[k] - T[k - 1];
      return span != 0.0 ? h + F[k - 1] + (tp - T[k - 1]) * (F[k] - F[k - 1]) / span : h + F[k - 1];
    }
  return h;
}

void step_load_vector(double* WK, const TimeFunctions& tf, double t) {
  const int32_t n = tf.n;
  for (int32_t i = 0; i < n; ++i) WK[i] = 0.0;
  for (int32_t k = 0; k < tf.nfunc; ++k) {
    const double f = time_function_value(tf.CIR + 2 * k, tf.SIN + 6 * k,
                                         tf.FT + 2 * static_cast<int64_t>(tf.maxpts) * k, tf.maxpts, t);
    if (f != 0.0) alib::add_scaled_reals(WK, tf.FL + static_cast<int64_t>(n) * k, f, n);
  }
}

void read_step_loads(const StepParams& p, const int32_t* INVPN, TimeFunctions& tf, double* DVAC, double* XM,
                     int32_t* ID) {
  alib::put_lines({kScreen, kPrintUnit}, "\n\n          * * * *  R E A D  I N I T I A L  V A L U E S  * * * *\n\n");
  const int32_t n = p.n, nodes = p.nodes;
  for (int64_t i = 0; i < 6LL * nodes; ++i)
    if (ID[i] >= 1) ID[i] = INVPN[ID[i] - 1];
  alib::read_real_vector_file(std::span<double>(XM, static_cast<size_t>(n)), "MAS", n, INVPN);
  alib::zero_reals(tf.FL, n * tf.nfunc);
  alib::zero_reals(DVAC, 4 * n);
  double* d = DVAC;
  double* v = DVAC + n;
  double* a = DVAC + 2 * n;
  double* c = DVAC + 3 * n;
  for (;;) {
    double U[7] = {}, V[7] = {}, A[7] = {}, C[7] = {}, Fv[7] = {}, D[3] = {};
    alib::read_data_line();
    alib::echo_data_line();
    int32_t st = 0, ns[3] = {0, 0, 0}, L[3] = {0, 0, 0};
    alib::get_int_values(" ", ns, 3, st);
    alib::get_int_values("L", L, 3, st);
    if (ns[0] < 1) break;
    int32_t kind = 1;
    alib::check_number_string(ns[0], ns[1], ns[2], nodes, kind);
    if (L[0] < 1) L[0] = 1;
    kind = 2;
    alib::check_number_string(L[0], L[1], L[2], tf.nfunc, kind);
    alib::get_real_values("U", U, 7, st);
    alib::get_real_values("V", V, 7, st);
    alib::get_real_values("A", A, 7, st);
    alib::get_real_values("C", C, 7, st);
    alib::get_real_values("F", Fv, 7, st);
    alib::get_real_values("D", D, 3, st);
    const double dn = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    if (dn != 0.0)
      for (double& x : D) x /= dn;
    const int32_t count = (ns[1] + ns[2] - ns[0]) / ns[2];
    const int32_t lcount = (L[1] + L[2] - L[0]) / L[2];
    for (int32_t r = 0; r < count; ++r) {
      const int32_t node = ns[0] + r * ns[2];
      for (int j = 0; j < 6; ++j) {
        const int32_t e = ID[(node - 1) + static_cast<int64_t>(j) * nodes];
        if (e < 1) continue;
        if (U[6] != 1.0) d[e - 1] += U[j];
        if (V[6] != 1.0) v[e - 1] += V[j];
        if (A[6] != 1.0) a[e - 1] += A[j];
        if (C[6] != 1.0) c[e - 1] += C[j];
        for (int32_t q = 0; q < lcount; ++q) {
          double* FL = tf.FL + static_cast<int64_t>(n) * (L[0] + q * L[2] - 1);
          if (Fv[6] != 1.0) FL[e - 1] += Fv[j];
          if (dn != 0.0 && j < 3) FL[e - 1] -= D[j] * XM[e - 1];
        }
      }
    }
  }
}

}  // namespace kavel::step
