// ritz_driver: the natural-mode analysis of vecmodes from the RITZ segment to NAME.VEC, NAME.DIR and
// the print file NAME.RIZ.
#include <analysislib/analysislib.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "eigen/block_run.h"
#include "vecmodes/ritz.h"

namespace kavel::ritz {

namespace {

using alib::Fmt;
using alib::kPrintUnit;
using alib::kScreen;

RitzStatistics g_statistics;

}  // namespace

const RitzStatistics& last_ritz_statistics() { return g_statistics; }

void ritz_driver() {
  RitzRun rr;
  eigen::EigenRun& er = rr.er;
  eigen::begin_eigen_run(er, "VECMODES", "RIZ");
  eigen::print_eigen_banner("    Sparse Blocked Band Ritz-Vector Method --- \" VECMODES \"", 2);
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
  eigen::define_block_mass(er, rr, rr.sp);

  rr.L = er.w55;
  const int64_t q = n > 0 ? static_cast<int64_t>(er.w46) * er.w48 / n : 0;
  eigen::size_block_run(rr, eigen::BlockMethod::kRitz, rr.L, n, q);
  rr.Vf = rr.V;
  rr.Bf = rr.B;
  er.V = rr.V;
  er.B = er.Bfinal = rr.B;
  er.M = rr.M;
  eigen::print_block_parameters(rr, rr.er, true);

  eigen::define_block_arrays(rr, rr.P, rr.V);
  eigen::open_block_files(er, rr, rr.sp, rr.fw);
  ritz_core(rr);

  g_statistics = eigen::run_statistics(er, rr.fw, rr.P);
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
