// lanczos_driver: the natural-mode analysis of krylmodes from the LANCZOS segment to NAME.VEC, NAME.DIR
// and the print file NAME.LAN.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "lanczos.h"

namespace kavel::lanczos {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

void banner()
{
  std::string stars = "  ";
  for (int i = 0; i < 32; ++i) stars += "* ";
  std::string version = "Version 6.0, Released in January 2003";
  version.resize(40, ' ');
  Fmt f;
  f.nl().nl().A("    Sparse Blocked Band Lanczos Method --- \" KRYLMODES \"").nl().nl();
  f.A(stars).nl();
  f.A("  * * *   E V A L U A T I O N  O F  E I G E N V A L U E   * * * *").nl();
  f.A(stars).nl();
  f.A("  ").A(version).nl().nl();
  f.A("  Structure with rigid body degree of freedom is not allowed").nl().nl().nl();
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

void listing(const LanczosRun& lr)
{
  const eigen::EigenRun& er = lr.er;
  Fmt f;
  f.nl().nl();
  auto item = [&f](const char* label, int v) { f.X(1).A(label).I(8, v).nl(); };
  item(" NUMBER OF RITZ VECTORS                = ", lr.V);
  item(" NUMBER OF EIGENVECTORS                = ", lr.P);
  item(" ANALYSIS CODE                         = ", lr.M);
  item(" ITERATION FLAG (0 - NO,  1 - YES)     = ", lr.ITE);
  item(" STURM CHECK FLAG (0 - NO,  1 - YES)   = ", lr.STURM);
  item(" NUMBER OF RITZ VECTORS IN A GROUP     = ", lr.B);
  f.X(1).A(" NORM OF SPATIAL DISTRIBUTION OF LOAD  = ").F(8, 3, lr.C).nl();
  f.X(1).A(" EIGEN MODE TOLERANCE                  = ").E(8, 1, lr.ERROR).nl();
  f.nl().nl();
  item(" NUMBER OF EQUATION                    = ", er.n);
  item(" NUMBER OF SUPER EQUATION              = ", er.w42);
  item(" NUMBER OF UNFACTORED STIFFNESS BLOCKS = ", er.w47);
  item(" NUMBER OF FACTORED STIFFNESS BLOCKS   = ", er.w48);
  item(" MAX. NUMBER OF INTEGERS IN A BLOCK    = ", er.w45);
  item(" MAX. NUMBER OF REALS IN A BLOCK       = ", er.w46);
  alib::put_lines({kScreen, kPrintUnit}, f.str());
}

// The first logical line of the LANCZOS segment; keys absent from it keep their defaults.
void read_parameters(LanczosRun& lr)
{
  int32_t st = 0;
  alib::find_data_segment("LANCZOS", st);
  alib::read_data_line();
  auto geti = [&st](const char* key, int& v) {
    int32_t x = v;
    alib::get_int_values(key, &x, 1, st);
    v = x;
  };
  auto getr = [&st](const char* key, double& v) { alib::get_real_values(key, &v, 1, st); };
  lr.V = 12;
  lr.P = 0;
  lr.C = 0.01;
  lr.ERROR = 0.001;
  lr.M = 1;
  lr.STURM = 0;
  lr.ITE = 0;
  lr.STEP = 0.98;
  geti("V", lr.V);
  geti("P", lr.P);
  getr("C", lr.C);
  getr("ERROR", lr.ERROR);
  lr.B = std::max(lr.V / 3, 1);
  geti("B", lr.B);
  geti("M", lr.M);
  geti("STURM", lr.STURM);
  geti("ITE", lr.ITE);
  lr.IMAX = 0;
  geti("IMAX", lr.IMAX);
  getr("STEP", lr.STEP);
  if (lr.STURM != 0) {
    lr.STURM = 1;
    lr.ITE = 1;
  }
}

LanczosStatistics g_statistics;

}  // namespace

const LanczosStatistics& last_lanczos_statistics() { return g_statistics; }

void lanczos_sizes(LanczosRun& lr, int64_t D)
{
  const int L = lr.L;
  const int64_t n = lr.er.n;
  if (lr.P <= 0) lr.P = std::min(L, 4);
  lr.P = std::min(lr.P, L);
  // A block holds at least one vector; a B of 0 or less from the data line is taken as 1.
  lr.B = std::max(std::min(lr.B, L), 1);
  if (lr.V == 0) lr.V = 2 * std::min(4, static_cast<int>(std::sqrt(static_cast<double>(D)) + 1.0));
  lr.V = std::max(lr.V, 1);
  const int G = std::min(std::max(2 * lr.B, lr.V), L);
  const int H = lr.ITE == 1 ? G : std::max(lr.P, G);
  lr.V = std::min((H + lr.B - 1) / lr.B * lr.B, L);
  if (lr.ITE == 0 && lr.V < lr.P) lr.V = (lr.P + lr.B - 1) / lr.B * lr.B;
  while (lr.V % lr.B != 0) --lr.B;
  if (lr.B == L) lr.B = 1;
  if (lr.IMAX == 0) {
    // In doubles: the products leave the 32-bit range on large models.
    const double V = lr.V, nn = static_cast<double>(n), dd = static_cast<double>(D);
    const double ratio = 0.5 * nn * dd * dd / (3.0 * nn * V * V + 2.0 * nn * V + 10.0 * V * V * V);
    lr.IMAX = static_cast<int>(std::max(4.0, std::min(std::floor(ratio), 1.0e9)));
  }
  lr.Vtot = lr.V;
}

void lanczos_driver()
{
  LanczosRun lr;
  eigen::EigenRun& er = lr.er;
  // "/LOAD:" is read for its range only; this module makes no use of it.
  [[maybe_unused]] const int load = std::clamp(alib::switch_value("/LOAD:") == 0 ? 6 : alib::switch_value("/LOAD:"), 1, 6);
  alib::start_run("KRYLMODES", 1);
  er.pdelta = alib::has_switch("/R") != 0;
  if (er.pdelta)
    alib::open_print_file_append("LAN");
  else
    alib::open_print_file("LAN");
  banner();
  eigen::check_solver_data(er);
  read_parameters(lr);

  // The solver's sizes come from the job record; its pivot test takes the FRTL of the SYSTEM segment.
  solver::sizes_from_job_record(lr.sp);
  lr.sp.zero_threshold = alib::frtl();
  solver::sparse_setup(lr.sp);
  const int32_t n = er.n, nodes = er.nnodes;
  lr.XM = alib::mp_reals(std::max(alib::mp_define("XM", "MS", n, 0, 0, alib::kReal, alib::mpUp), 1));
  lr.AMTAM = alib::mp_reals(std::max(alib::mp_define("AMTAM", "MS", 2 * er.n1, 0, 0, alib::kReal, alib::mpUp), 1));
  lr.ITFS = alib::mp_ints(std::max(alib::mp_define("ITFS", "MS", er.n1, 0, 0, alib::kInt, alib::mpUp), 1));
  if (er.fluid) eigen::read_fluid_interface(er, lr.sp.INVPN, lr.ITFS);
  if (er.pdelta)
    alib::put_lines({kScreen, kPrintUnit},
                    "\n\n E V A L U A T I O N   E I G E N V A L U E S   W I T H   P - D E L T A   E F F E C T\n\n\n");

  lr.L = er.w55;
  const int64_t D = n > 0 ? static_cast<int64_t>(er.w46) * er.w48 / n : 0;
  lanczos_sizes(lr, D);
  er.V = lr.V;
  er.B = er.Bfinal = lr.B;
  er.M = lr.M;

  auto defr = [](const char* name, int32_t d1, int32_t d2) {
    return alib::mp_reals(std::max(alib::mp_define(name, "LN", d1, d2, 0, alib::kReal, alib::mpUp), 1));
  };
  lr.EIG = defr("EIG", lr.P, 0);
  lr.ERR = defr("ERROR", lr.P, 0);
  lr.OEV = defr("OEV", lr.V, 0);
  lr.EV = defr("EV", lr.V, 0);
  lr.BEAT = defr("BEAT", lr.V, 0);
  lr.PROJ = defr("PROJ", lr.V, lr.V);
  listing(lr);
  alib::open_direct_file(eigen::kTemUnit, "TEM", 1, 0, 0, 0, n + 1, 0);
  alib::open_direct_file(eigen::kVecUnit, "VEC", 1, 0, 0, 0, n + 1, 0);
  solver::locate_arrays(lr.sp);
  alib::read_real_vector_file(std::span<double>(lr.XM, static_cast<size_t>(n)), "MAS", n, lr.sp.INVPN);

  lr.fw.sp = &lr.sp;
  lr.fw.Z = alib::mp_free_words();
  lr.fw.scratch = alib::mp_ints(alib::mp_low_pointer());
  lr.fw.mx_unit = eigen::kMxUnit;
  lanczos_core(lr);

  g_statistics.factorizations = lr.fw.factorizations;
  g_statistics.solve_columns = lr.fw.solves;
  g_statistics.runs = er.iteration;
  g_statistics.modes = lr.P;
  alib::mp_delete("*", "MS");
  alib::mp_delete("*", "XX");
  alib::mp_delete("*", "XL");
  const int P = lr.P;
  const int R = er.rigid_count;
  auto pr = [](const char* name, int32_t d1, int32_t d2, int32_t type) {
    return std::max(alib::mp_define(name, "PR", d1, d2, 0, type, alib::mpUp), 1);
  };
  int32_t* ID = alib::mp_ints(pr("ID", nodes, 7, alib::kInt));
  double* XYZ = alib::mp_reals(pr("XYZ", nodes, 3, alib::kReal));
  int32_t* LPRTC = alib::mp_ints(pr("LPRTC", nodes, 0, alib::kInt));
  double* DISP = alib::mp_reals(pr("DISP", n, 0, alib::kReal));
  double* MAS = alib::mp_reals(pr("MAS", n, 0, alib::kReal));
  double* DIR = alib::mp_reals(pr("DIR", 6, P, alib::kReal));
  alib::job_record().int7 = P;
  double* EIG = alib::mp_reals(std::max(alib::mp_locate("EIG", "LN"), 1));
  double* ERR = alib::mp_reals(std::max(alib::mp_locate("ERROR", "LN"), 1));
  eigen::print_eigenvalues(EIG, ERR, P, R);
  eigen::mode_direction_output(er, eigen::kVecUnit, EIG, DISP, ID, XYZ, LPRTC, MAS, DIR, n, nodes, P, R);

  alib::put_lines({kScreen, kPrintUnit}, "\n E N D  O F  \" K R Y L M O D E S \"\n\n");
  alib::close_unit(eigen::kNzpUnit);
  alib::close_unit(eigen::kVecUnit);
  alib::close_unit(-eigen::kTemUnit);
  alib::set_cw54(R);
  alib::write_system_files();
}

}  // namespace kavel::lanczos
