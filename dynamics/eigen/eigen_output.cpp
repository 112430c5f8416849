// eigen_output: the final eigenvalue table, the mode shapes with their direction factors (NAME.DIR),
// and the progress lines of a block iteration.
// Text blocks are handed to put_lines with every line ended by '\n', so "\n\nA\n\n" is two empty
// lines, the line A and one empty line.
#include <analysislib/analysislib.h>

#include <cmath>
#include <span>
#include <string>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

using alib::Fmt;
using alib::kEchoUnit;
using alib::kPrintUnit;
using alib::kScreen;

void frequency_period(double lambda, double& f, double& T) {
  f = 0.0;
  T = 0.0;
  if (!(lambda > 0.0)) return;  // zero, negative (no real root) or NaN
  const double w = std::sqrt(lambda);
  f = w / kTwoPi;
  T = 1.0 / f;
}

namespace {

// I4 i, E15.6 lambda, 1X, F13.6 f, 1X, F13.6 T, 3X, E10.4 error norm
Fmt& eigen_row(Fmt& f, int i, double lambda, double err) {
  double fr = 0.0, T = 0.0;
  frequency_period(lambda, fr, T);
  return f.I(4, i).E(15, 6, lambda).X(1).F(13, 6, fr).X(1).F(13, 6, T).X(3).E(10, 4, err);
}

}  // namespace

void print_eigenvalues(const double* eig, const double* err, int count, int rigid) {
  alib::check_finite(std::span<const double>(eig, static_cast<size_t>(count > 0 ? count : 0)), "Eigenvalues");
  alib::put_lines({kScreen, kPrintUnit}, "\n\n\n F I N A L   R E S U L T   O F   E I G E N V A L U E S\n\n\n");
  if (rigid != 0) {
    Fmt f;
    f.A(" DEGREE OF FREEDOM OF RIGID BODY    = ").I(4, rigid);
    alib::put_line({kPrintUnit, kScreen}, f.str());
  }
  alib::put_lines({kPrintUnit, kScreen}, "\n EIGEN#  EIGENVALUE  FREQUENCY<HZ>  PERIOD <SEC>  ERROR NORM\n\n");
  for (int i = 1; i <= count; ++i) {
    Fmt f;
    eigen_row(f, i, eig[i - 1], err[i - 1]);
    alib::put_line({kScreen, kPrintUnit}, f.str());
  }
}

int warn_unconverged_modes(const double* err, int count, int rigid, double tolerance, std::string_view hint,
                           std::string_view hint_zh) {
  // A mode is named when its error norm ||K x - lambda M x|| / (lambda ||M x||) is above the tolerance
  // or not a number; the list stops after 20 numbers so that the message keeps to a few lines.
  constexpr int kListed = 20;
  std::string list;
  int named = 0;
  for (int i = rigid + 1; i <= count; ++i) {
    if (err[i - 1] <= tolerance) continue;
    if (++named <= kListed) list += " " + std::to_string(i);
  }
  if (named == 0) return 0;
  if (named > kListed) list += " ... (" + std::to_string(named) + ")";
  Fmt t;
  t.E(9, 1, tolerance);
  std::string tol = t.str();
  tol.erase(0, tol.find_first_not_of(' '));
  alib::lib_error(1, "EIGEN-16",
                  "Mode(s)" + list + " Not Converged: Error Norm Above The Tolerance " + tol + std::string(hint),
                  "振型" + list + " 未收敛: 误差范数超过容许值 " + tol + std::string(hint_zh));
  return named;
}

void warn_modes_missing() {
  alib::lib_error(1, "EIGEN-14", "Not all requested modes converged; the accepted modes are kept",
                  "未能求得全部振型，保留已收敛的振型");
}

void print_iteration(const EigenRun& run, const double* ev, const double* err) {
  Fmt head;
  head.A("      ------ Iteration ").I(4, run.iteration);
  alib::put_line({kScreen, kPrintUnit}, head.str());
  const int rows = std::min(run.NA + 2, run.NK);
  for (int i = 1; i <= rows; ++i) {
    Fmt f;
    f.X(12);
    eigen_row(f, run.F + i, ev[i - 1], err[i - 1]);
    if (i <= run.NA) f.A("  Conv.");
    alib::put_line({kScreen, kPrintUnit}, f.str());
  }
}

void mode_direction_output(EigenRun& run, int vec_unit, double* eig, double* shape, int32_t* ID, double* XYZ,
                           int32_t* LPRTC, double* mass, double* DIR, int32_t n, int32_t nnodes, int32_t nmodes,
                           int rigid) {
  alib::read_equation_table(std::span<int32_t>(ID, static_cast<size_t>(nnodes) * 7), nnodes, n);
  int32_t rows = n, cols = 1;
  alib::read_real_array_file(std::span<double>(mass, static_cast<size_t>(n)), "MAS", rows, cols);
  rows = nnodes;
  cols = 3;
  alib::read_real_array_file(std::span<double>(XYZ, static_cast<size_t>(nnodes) * 3), "XYZ", rows, cols);
  alib::read_print_nodes(ID, LPRTC, nnodes);

  for (int64_t k = 0; k < 6LL * nmodes; ++k) DIR[k] = 0.0;
  run.record.resize(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= nmodes; ++i) {
    if (!alib::read_direct_raw(vec_unit, i, run.record.data(), (static_cast<size_t>(n) + 1) * 8))
      alib::lib_error(2, "EIGEN-23", "Mode shape file NAME.VEC cannot be read", "振型文件 NAME.VEC 无法读取");
    for (int32_t e = 0; e < n; ++e) shape[e] = run.record[e];
    eig[i - 1] = run.record[n];
    if (i > rigid) {
      double f = 0.0, T = 0.0;
      frequency_period(eig[i - 1], f, T);
      Fmt h;
      h.nl().nl().A(" MODE NUMBER OF VIBRATION = ").I(4, i - rigid).nl();
      h.A("           FREQUENCY <HZ> = ").F(15, 6, f).nl();
      h.A("           PERIOD   <SEC> = ").F(15, 6, T).nl().nl();
      h.A("  DISPLACEMENT \"U\"  AND ROTATION \"R\"").nl().nl();
      alib::put_lines({kPrintUnit, kEchoUnit}, h.str());
    } else {
      Fmt h;
      h.nl().nl().A(" RIGID BODY MODE NUMBER  ").I(3, i).nl();
      h.A("  DISPLACEMENT \"U\"  AND ROTATION \"R\"").nl().nl();
      alib::put_lines({kEchoUnit, kPrintUnit}, h.str());
    }
    alib::print_node_displacements(shape, ID, XYZ, LPRTC, n, nnodes);
    // Direction factors over the translational equations; an equation shared by several nodes (or
    // directions) counts once, at its first appearance.
    double* dir = DIR + 6L * (i - 1);
    for (int d = 1; d <= 3; ++d)
      for (int32_t k = 0; k < nnodes; ++k) {
        const int32_t e = ID[k + static_cast<int64_t>(d - 1) * nnodes];
        if (e <= 0 || e > n) continue;
        dir[d - 1] += mass[e - 1] * shape[e - 1] * shape[e - 1];
        dir[d + 2] += mass[e - 1] * shape[e - 1];
        shape[e - 1] = 0.0;
      }
  }

  Fmt h;
  h.nl().nl().A(" VIBRATION MODE DIRECTION ANALYSIS").nl().nl();
  h.X(2).A("Mode").X(9).A("Mxx").X(9).A("Myy").X(9).A("Mzz").X(10).A("Mx").X(10).A("My").X(10).A("Mz");
  alib::put_lines({kScreen, kPrintUnit}, h.str());
  for (int32_t i = 1; i <= nmodes; ++i) {
    const double* dir = DIR + 6L * (i - 1);
    Fmt f;
    f.I(6, i);
    for (int k = 0; k < 3; ++k) f.F(12, 3, dir[k]);
    for (int k = 3; k < 6; ++k) f.E(12, 3, dir[k]);
    alib::put_line({kScreen, kPrintUnit}, f.str());
  }
  alib::write_real_array_file(DIR, "DIR", 6, nmodes);
}

}  // namespace kavel::eigen
