// check_solver_data: the solver's control words, the stored-factor decision and the fluid added mass.
#include <analysislib/analysislib.h>

#include "eigen/eigen_services.h"

namespace kavel::eigen {

void begin_eigen_run(EigenRun& run, std::string_view program, std::string_view print_ext) {
  alib::start_run(program, 1);
  run.pdelta = alib::has_switch("/R") != 0;
  if (run.pdelta)
    alib::open_print_file_append(print_ext);
  else
    alib::open_print_file(print_ext);
}

void check_solver_data(EigenRun& run) {
  const alib::JobRecord& rec = alib::job_record();
  run.n = rec.int5;
  run.nnodes = rec.int3;
  run.w44 = alib::get_cw44();
  run.w45 = alib::get_cw45();
  run.w46 = alib::get_cw46();
  run.w42 = alib::get_cw42();
  run.w43 = alib::get_cw43();
  run.w49 = alib::get_cw49();
  run.w50 = alib::get_cw50();
  run.w47 = alib::get_cw47();
  run.w48 = alib::get_cw48();
  // The runs of the block table are summed in 64 bits: words damaged towards 2^31 would wrap around.
  run.block_total = static_cast<int32_t>(alib::checked_total("EIGEN-27", "Block Table Runs (Control Words 47 To 50)",
                                                             {run.w47, run.w48, run.w49, run.w50}));
  run.w55 = alib::get_cw55();
  run.w41 = alib::get_cw41();

  // Bits 0-1 describe NAME.KX (1 formed, 3 formed and factored), bits 2-3 NAME.KR the same way.
  // A run on a matrix whose two bits are 0 has no stiffness to work on: a job whose record carries
  // only the P-Delta bits must not be taken as holding a factor of the plain stiffness.
  const int32_t bits = run.pdelta ? (run.w41 >> 2) & 3 : run.w41 & 3;
  if (run.w41 < 1 || (!run.pdelta && bits == 0))
    alib::lib_error(2, "SOLVE-22X", "Sparse global stiffness matrix has not been formed", "稀疏总体刚度矩阵还没有形成");
  if (run.pdelta && (run.w41 & 4) == 0)
    alib::lib_error(2, "SOLVE-23X", "Sparse global P-Delta stiffness matrix has not been formed",
                    "稀疏总体 P-Delta 刚度矩阵还没有形成");
  run.stored_factor = bits == 1 ? 0 : 1;
  if (run.stored_factor) run.rigid_count = alib::get_cw54();
  if (run.w55 == 0)
    alib::lib_error(2, "SOLVE-24X", "Global Mass matrix does not contain non-zero terms", "总体质量矩阵没有非零元素");

  int32_t not_found = 1;
  alib::find_header("FLUI", not_found);
  if (not_found == 0 && alib::get_cw30() == 0) {
    alib::lib_error(1, "FLUID-51", "Date segement \"FLUID\" found, no fluid mass was evaluated",
                    "发现数据段\"FLUID\"，但流体质量未计算");
    not_found = 1;
  }
  if (not_found != 0) {
    run.fluid = false;
    run.n1 = 0;
    run.n1_second = 0;
    return;
  }
  alib::put_lines({alib::kScreen, alib::kPrintUnit},
                  "\n * NOTE * The effect of fluid to solid has been considered\n\n");
  alib::open_job_file(kIafUnit, "IAF", 2);
  alib::open_job_file(kIe3Unit, "IE3", 2);
  int32_t n1 = 0, second = 0;
  if (!alib::read_record_pieces(kIafUnit, {{&n1, 4}, {&second, 4}}) || n1 < 0)
    alib::lib_error(2, "EIGEN-21", "Fluid interface file NAME.IAF cannot be read", "流体界面文件 NAME.IAF 无法读取");
  run.fluid = true;
  run.n1 = n1;
  run.n1_second = second;
}

void read_fluid_interface(EigenRun& run, const int32_t* INVPN, int32_t* ITFS) {
  const int32_t n1 = run.n1;
  bool ok = alib::read_record_pieces(kIafUnit, {{ITFS, static_cast<size_t>(n1) * 4}});
  for (int32_t j = 0; ok && j < n1; ++j) {
    // An interface entry is 0 (no equation) or a job equation; anything else is a broken file.
    if (ITFS[j] < 0 || ITFS[j] > run.n)
      ok = false;
    else if (ITFS[j] > 0)
      ITFS[j] = INVPN[ITFS[j] - 1];
  }
  if (!ok)
    alib::lib_error(2, "EIGEN-21", "Fluid interface file NAME.IAF cannot be read", "流体界面文件 NAME.IAF 无法读取");
}

}  // namespace kavel::eigen
