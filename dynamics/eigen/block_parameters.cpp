// block_parameters: the heading of every eigen module's print file, and the data line and listing of
// the two block methods that share their keys (Ritz vectors from RITZ, block Lanczos from LANCZOS).
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

void print_eigen_banner(std::string_view title, int blank_lines) {
  std::string stars = "  ";
  for (int i = 0; i < 32; ++i) stars += "* ";
  std::string version = "Version 6.0, Released in January 2003";
  version.resize(40, ' ');
  Fmt f;
  f.nl().nl().A(title).nl().nl();
  f.A(stars).nl();
  f.A("  * * *   E V A L U A T I O N  O F  E I G E N V A L U E   * * * *").nl();
  f.A(stars).nl();
  f.A("  ").A(version).nl();
  for (int i = 0; i < blank_lines; ++i) f.nl();
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

// The first logical line of the segment; keys absent from it keep their defaults.
int default_block_iterations(int V, int64_t n, int64_t D) {
  const double v = V, nn = static_cast<double>(n), dd = static_cast<double>(D);
  const double ratio = 0.5 * nn * dd * dd / (3.0 * nn * v * v + 2.0 * nn * v + 10.0 * v * v * v);
  return static_cast<int>(std::max(4.0, std::min(std::floor(ratio), 1.0e9)));
}

void read_block_parameters(const char* segment, BlockParameters& bp) {
  int32_t st = 0;
  alib::find_data_segment(segment, st);
  alib::read_data_line();
  auto geti = [&st](const char* key, int& v) {
    int32_t x = v;
    alib::get_int_values(key, &x, 1, st);
    v = x;
  };
  auto getr = [&st](const char* key, double& v) { alib::get_real_values(key, &v, 1, st); };
  bp = BlockParameters{};
  geti("V", bp.V);
  geti("P", bp.P);
  getr("C", bp.C);
  getr("ERROR", bp.ERROR);
  bp.B = std::max(bp.V / 3, 1);
  geti("B", bp.B);
  geti("M", bp.M);
  geti("STURM", bp.STURM);
  geti("ITE", bp.ITE);
  geti("IMAX", bp.IMAX);
  getr("STEP", bp.STEP);
  if (bp.STURM != 0) {
    bp.STURM = 1;
    bp.ITE = 1;
  }
}

void print_block_parameters(const BlockParameters& bp, const EigenRun& er, bool closing_line) {
  Fmt f;
  f.nl().nl();
  auto item = [&f](const char* label, int v) { f.X(1).A(label).I(8, v).nl(); };
  item(" NUMBER OF RITZ VECTORS                = ", bp.V);
  item(" NUMBER OF EIGENVECTORS                = ", bp.P);
  item(" ANALYSIS CODE                         = ", bp.M);
  item(" ITERATION FLAG (0 - NO,  1 - YES)     = ", bp.ITE);
  item(" STURM CHECK FLAG (0 - NO,  1 - YES)   = ", bp.STURM);
  item(" NUMBER OF RITZ VECTORS IN A GROUP     = ", bp.B);
  f.X(1).A(" NORM OF SPATIAL DISTRIBUTION OF LOAD  = ").F(8, 3, bp.C).nl();
  f.X(1).A(" EIGEN MODE TOLERANCE                  = ").E(8, 1, bp.ERROR).nl();
  f.nl().nl();
  item(" NUMBER OF EQUATION                    = ", er.n);
  item(" NUMBER OF SUPER EQUATION              = ", er.w42);
  item(" NUMBER OF UNFACTORED STIFFNESS BLOCKS = ", er.w47);
  item(" NUMBER OF FACTORED STIFFNESS BLOCKS   = ", er.w48);
  item(" MAX. NUMBER OF INTEGERS IN A BLOCK    = ", er.w45);
  item(" MAX. NUMBER OF REALS IN A BLOCK       = ", er.w46);
  if (closing_line) f.nl();
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

void write_block_modes(EigenRun& er, int P, const BlockParameters& bp) {
  const int32_t n = er.n, nodes = er.nnodes;
  const int R = er.rigid_count;
  // The iteration's arrays go; the output arrays take their place.
  alib::mp_delete("*", "MS");
  alib::mp_delete("*", "XX");
  alib::mp_delete("*", "XL");
  const ModeOutputArrays out = define_mode_output_arrays(nodes, n, P, true);
  alib::job_record().int7 = P;
  double* EIG = alib::mp_reals(std::max(alib::mp_locate("EIG", "LN"), 1));
  double* ERR = alib::mp_reals(std::max(alib::mp_locate("ERROR", "LN"), 1));
  print_eigenvalues(EIG, ERR, P, R);
  // A single run reports its modes untested: each is held against ERROR. An iterated run has accepted
  // each mode on its error norm or on an eigenvalue that no longer moves (by 0.1·ERROR² relative),
  // whose error norm may lie a little above ERROR: there a mode is named only beyond ten times ERROR.
  // Nor below the rounding level of the residual itself: with a factor of K − σ·M in double precision
  // the error norm of a converged mode of a slender member settles between 1e-7 and 1e-6 and moves
  // with the order of the factor's sums, so an ERROR far below that names modes that are as good as
  // the arithmetic allows.
  constexpr double kResidualFloor = 1.0e-6;
  if (!bp.iterating())
    warn_unconverged_modes(ERR, P, R, bp.ERROR, "; ITE=1 iterates until the modes converge",
                           "; 用 ITE=1 迭代直至振型收敛");
  else
    warn_unconverged_modes(ERR, P, R, std::max(10.0 * bp.ERROR, kResidualFloor), "", "");
  mode_direction_output(er, kVecUnit, EIG, out.DISP, out.ID, out.XYZ, out.LPRTC, out.MAS, out.DIR, n, nodes, P, R);
}

ModeOutputArrays define_mode_output_arrays(int32_t nodes, int32_t n, int P, bool with_mass) {
  auto pr = [](const char* name, int32_t d1, int32_t d2, int32_t type) {
    return std::max(alib::mp_define(name, "PR", d1, d2, 0, type, alib::mpUp), 1);
  };
  ModeOutputArrays a{};
  a.ID = alib::mp_ints(pr("ID", nodes, 7, alib::kInt));
  a.XYZ = alib::mp_reals(pr("XYZ", nodes, 3, alib::kReal));
  a.LPRTC = alib::mp_ints(pr("LPRTC", nodes, 0, alib::kInt));
  a.DISP = alib::mp_reals(pr("DISP", n, 0, alib::kReal));
  a.MAS = with_mass ? alib::mp_reals(pr("MAS", n, 0, alib::kReal)) : nullptr;
  a.DIR = alib::mp_reals(pr("DIR", 6, P, alib::kReal));
  return a;
}

}  // namespace kavel::eigen
