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
  if (lr.IMAX == 0) lr.IMAX = eigen::default_block_iterations(lr.V, n, D);
  lr.Vtot = lr.V;
}

void lanczos_driver()
{
  LanczosRun lr;
  eigen::EigenRun& er = lr.er;
  // "/LOAD:" is read for its range only; this module makes no use of it.
  [[maybe_unused]] const int load = std::clamp(alib::switch_value("/LOAD:") == 0 ? 6 : alib::switch_value("/LOAD:"), 1, 6);
  eigen::begin_eigen_run(er, "KRYLMODES", "LAN");
  eigen::print_eigen_banner("    Sparse Blocked Band Lanczos Method --- \" KRYLMODES \"", true, 2);
  eigen::check_solver_data(er);
  eigen::read_block_parameters("LANCZOS", lr);

  // The solver's sizes come from the job record; its pivot test takes the FRTL of the SYSTEM segment.
  solver::sizes_from_job_record(lr.sp);
  lr.sp.zero_threshold = alib::frtl();
  solver::sparse_setup(lr.sp);
  const int32_t n = er.n;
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
  eigen::print_block_parameters(lr, lr.er, false);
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
  const int P = lr.P;
  const int R = er.rigid_count;
  eigen::write_block_modes(er, P, lr);

  alib::put_lines({kScreen, kPrintUnit}, "\n E N D  O F  \" K R Y L M O D E S \"\n\n");
  alib::close_unit(eigen::kNzpUnit);
  alib::close_unit(eigen::kVecUnit);
  alib::close_unit(-eigen::kTemUnit);
  alib::set_cw54(R);
  alib::write_system_files();
}

}  // namespace kavel::lanczos
