// lanczos_driver: the natural-mode analysis of krylmodes from the LANCZOS segment to NAME.VEC, NAME.DIR
// and the print file NAME.LAN.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "eigen/block_run.h"
#include "krylmodes/lanczos.h"

namespace kavel::lanczos {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

LanczosStatistics g_statistics;

}  // namespace

const LanczosStatistics& last_lanczos_statistics() { return g_statistics; }

void lanczos_driver() {
  LanczosRun lr;
  eigen::EigenRun& er = lr.er;
  // "/LOAD:" is read for its range only; this module makes no use of it.
  [[maybe_unused]] const int load =
      std::clamp(alib::switch_value("/LOAD:") == 0 ? 6 : alib::switch_value("/LOAD:"), 1, 6);
  eigen::begin_eigen_run(er, "KRYLMODES", "LAN");
  eigen::print_eigen_banner("    Sparse Blocked Band Lanczos Method --- \" KRYLMODES \"", 2);
  eigen::check_solver_data(er);
  eigen::read_block_parameters("LANCZOS", lr);

  // The solver's sizes come from the job record; its pivot test takes the FRTL of the SYSTEM segment.
  solver::sizes_from_job_record(lr.sp);
  lr.sp.zero_threshold = alib::frtl();
  solver::sparse_setup(lr.sp);
  const int32_t n = er.n;
  eigen::define_block_mass(er, lr, lr.sp);
  if (er.pdelta)
    alib::put_lines({kScreen, kPrintUnit},
                    "\n\n E V A L U A T I O N   E I G E N V A L U E S   W I T H   P - D E L T A   E F F E C T\n\n\n");

  lr.L = er.w55;
  const int64_t D = n > 0 ? static_cast<int64_t>(er.w46) * er.w48 / n : 0;
  eigen::size_block_run(lr, eigen::BlockMethod::kLanczos, lr.L, n, D);
  lr.Vtot = lr.V;
  er.V = lr.V;
  er.B = er.Bfinal = lr.B;
  er.M = lr.M;

  eigen::define_block_arrays(lr, lr.P, lr.V);
  eigen::print_block_parameters(lr, lr.er, false);
  eigen::open_block_files(er, lr, lr.sp, lr.fw);
  lanczos_core(lr);
  // Without a single mode no program after this one has anything to work on: the run stops here
  // rather than handing the chain an empty mode file.
  if (lr.P <= 0)
    alib::lib_error(2, "EIGEN-28", "No mode converged: the job has no modes for the programs that follow",
                    "没有任何振型收敛: 后续程序没有可用的振型");

  g_statistics = eigen::run_statistics(er, lr.fw, lr.P);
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
