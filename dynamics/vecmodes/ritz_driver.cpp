// ritz_driver: the natural-mode analysis of vecmodes from the RITZ segment to NAME.VEC, NAME.DIR and
// the print file NAME.RIZ.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ritz.h"

namespace kavel::ritz {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

RitzStatistics g_statistics;

}  // namespace

const RitzStatistics& last_ritz_statistics() { return g_statistics; }

void ritz_counts(RitzRun& rr, int64_t q)
{
  const int L = rr.L;
  const int64_t n = rr.er.n;
  if (rr.P <= 0) rr.P = std::min(L, 4);
  rr.P = std::min(rr.P, L);
  // A block needs at least one vector; a B of 0 or less from the data line is taken as 1.
  rr.B = std::max(std::min(rr.B, L), 1);
  if (rr.V == 0) rr.V = 2 * std::min(4, static_cast<int>(std::sqrt(static_cast<double>(q)) + 1.0));
  rr.V = std::max(rr.V, 1);
  const int t = std::min(L, std::max(2 * rr.B, rr.V));
  const int u = rr.ITE != 0 ? t : std::max(rr.P, t);
  rr.V = std::min(L, (u + rr.B - 1) / rr.B * rr.B);
  while (rr.V % rr.B != 0) --rr.B;
  if (rr.IMAX == 0) rr.IMAX = eigen::default_block_iterations(rr.V, n, q);
}

void ritz_driver()
{
  RitzRun rr;
  eigen::EigenRun& er = rr.er;
  eigen::begin_eigen_run(er, "VECMODES", "RIZ");
  eigen::print_eigen_banner("    Sparse Blocked Band Ritz-Vector Method --- \" VECMODES \"", true, 2);
  eigen::check_solver_data(er);
  eigen::read_block_parameters("RITZ", rr);
  if (er.pdelta)
    alib::put_lines({kScreen, kPrintUnit},
                    "\n\n E V A L U A T I O N   E I G E N V A L U E S   W I T H   P - D E L T A   E F F E C T\n\n\n");

  // The solver's sizes come from the job record; its pivot test takes the FRTL of the SYSTEM segment.
  solver::sizes_from_job_record(rr.sp);
  rr.sp.zero_threshold = alib::frtl();
  solver::sparse_setup(rr.sp);
  const int32_t n = er.n;
  rr.XM = alib::mp_reals(std::max(alib::mp_define("XM", "MS", n, 0, 0, alib::kReal, alib::mpUp), 1));
  rr.AMTAM = alib::mp_reals(std::max(alib::mp_define("AMTAM", "MS", 2 * er.n1, 0, 0, alib::kReal, alib::mpUp), 1));
  rr.ITFS = alib::mp_ints(std::max(alib::mp_define("ITFS", "MS", er.n1, 0, 0, alib::kInt, alib::mpUp), 1));
  if (er.fluid) eigen::read_fluid_interface(er, rr.sp.INVPN, rr.ITFS);

  rr.L = er.w55;
  const int64_t q = n > 0 ? static_cast<int64_t>(er.w46) * er.w48 / n : 0;
  ritz_counts(rr, q);
  rr.Vf = rr.V;
  rr.Bf = rr.B;
  er.V = rr.V;
  er.B = er.Bfinal = rr.B;
  er.M = rr.M;
  eigen::print_block_parameters(rr, rr.er, true);

  auto defr = [](const char* name, int32_t d1, int32_t d2) {
    return alib::mp_reals(std::max(alib::mp_define(name, "LN", d1, d2, 0, alib::kReal, alib::mpUp), 1));
  };
  rr.EIG = defr("EIG", rr.P, 0);
  rr.ERR = defr("ERROR", rr.P, 0);
  rr.OEV = defr("OEV", rr.V, 0);
  rr.EV = defr("EV", rr.V, 0);
  rr.BEAT = defr("BEAT", rr.V, 0);
  rr.PROJ = defr("PROJ", rr.V, rr.V);
  alib::open_direct_file(eigen::kTemUnit, "TEM", 1, 0, 0, 0, n + 1, 0);
  alib::open_direct_file(eigen::kVecUnit, "VEC", 1, 0, 0, 0, n + 1, 0);
  solver::locate_arrays(rr.sp);
  alib::read_real_vector_file(std::span<double>(rr.XM, static_cast<size_t>(n)), "MAS", n, rr.sp.INVPN);

  rr.fw.sp = &rr.sp;
  rr.fw.mx_unit = eigen::kMxUnit;
  rr.fw.Z = alib::mp_free_words();
  rr.fw.scratch = alib::mp_ints(alib::mp_low_pointer());
  ritz_core(rr);

  g_statistics.factorizations = rr.fw.factorizations;
  g_statistics.solve_columns = rr.fw.solves;
  g_statistics.iterations = er.iteration;
  g_statistics.modes = rr.P;
  const int P = rr.P;
  const int R = er.rigid_count;
  eigen::write_block_modes(er, P, rr);

  alib::put_lines({kScreen, kPrintUnit}, "\n E N D  O F  \" V E C M O D E S \"\n\n");
  alib::close_unit(1);
  alib::close_unit(eigen::kVecUnit);
  alib::close_unit(-eigen::kTemUnit);
  alib::set_cw54(R);
  alib::write_system_files();
}

}  // namespace kavel::ritz
