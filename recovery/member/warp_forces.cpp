// recovery/member/warp_forces: end forces of thin-walled members
#include <analysislib/array_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_check.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "../framework/load_cases.h"
#include "../framework/output_elements.h"
#include "../framework/services.h"
#include "../framework/text_format.h"
#include "../framework/vector_store.h"
#include "small_members.h"

namespace kavel::recovery {

void resolve_warp_end_forces(const double C[12], double ta, double tb, double out[12]) {
  const double ca = 1.0 / std::sqrt(ta * ta + 1.0), sa = ta * ca;
  const double cb = 1.0 / std::sqrt(tb * tb + 1.0), sb = tb * cb;
  out[0] = ca * C[0] + sa * C[1];
  out[1] = sa * C[0] - ca * C[1];
  out[2] = sa * C[3] - ca * C[4];
  out[3] = -C[2];
  out[4] = C[5];
  out[5] = ca * C[3] + sa * C[4];
  out[6] = -(cb * C[6] + sb * C[7]);
  out[7] = cb * C[7] - sb * C[6];
  out[8] = cb * C[10] - sb * C[9];
  out[9] = C[8];
  out[10] = -C[11];
  out[11] = -(cb * C[9] + sb * C[10]);
}

namespace {
constexpr int U_UNIT = 7, T_UNIT = 8, K_UNIT = 1;
// The first record lists the member's freedoms: two ends of six, and a warping freedom each.
constexpr int MAX_WARP_EQS = 14;

[[noreturn]] void bad_t6() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T6", "应力(内力)-位移文件 T6 错误");
}
[[noreturn]] void bad_u6() {
  coded_stop(2, "FORCE-11", "Error in writing internal-force file U6", "写内力文件 U6 时发生错误");
}
}  // namespace

void run_warp_member_forces(int32_t* work, int64_t words) {
  alib::start_run("WARPFORCE", 1);
  alib::open_print_file("F6");
  int32_t count = 0;
  alib::check_element_attached(6, "CFRAME", count);
  CombinationState cs;
  read_load_cases(cs, 0);
  OutputElements dele = read_output_elements(count, 6);
  DataLines::find_segment("CFRAME");
  const int nlc = std::max(0, alib::job_record().int2);
  const int nnode = std::max(0, alib::job_record().int3);
  const int neq = alib::job_record().int5;
  const int ncol = cs.nv + cs.nseis;
  long long F = cs.words() + dele.words() + 2LL * 12 * nlc + 2LL * 12 * ncol + (7LL * nnode + 1) / 2 * 2 +
                2LL * 3 * nnode;
  check_storage(F, words);
  VectorStore vs;
  plan_vector_store(vs, work, F, words, cs.nv, neq, count, K_UNIT, "K6");
  alib::print_unit_system();
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, blanks(8) + repeat("* ", 32));
    put_line(u, blanks(8) + "* * * *    C F R A M E   M E M B E R   F O R C E S      * * * *");
    put_line(u, blanks(8) + repeat("* ", 32));
    put_line(u, blanks(8) + std::string(alib::version_text()));
    put_line(u, "");
    put_line(u, " LOAD AXIAL          2 DIRECTION                3 DIRECTION           AXIAL");
    put_line(u, " COMB FORCE      SHEAR         MOMENT       SHEAR         MOMENT      TORQUE");
    put_line(u, "                   Q2            M2           Q3            M3          T");
  }
  alib::open_job_file(T_UNIT, "T6", 2);
  // node coordinates and freedoms of the job (shapes checked by the readers)
  {
    std::vector<double> XYZ(3 * static_cast<std::size_t>(nnode));
    std::vector<int32_t> ID(7 * static_cast<std::size_t>(nnode));
    int32_t r = nnode, c = 3;
    alib::read_real_array_file(XYZ, "XYZ", r, c);
    alib::read_equation_table(ID, nnode, neq);
  }
  DataLines::read_line();
  int O = 2;
  DataLines::ints("O", &O, 1);
  if (O > 0) {
    alib::open_job_file(U_UNIT, "U6", 1);
    int32_t head[2] = {count, cs.ncomb};
    if (!alib::write_record_pieces(U_UNIT, {{head, 8}})) bad_u6();
  }

  std::vector<double> Xm(72), Ym(72), P(12 * static_cast<std::size_t>(nlc)), RES(12 * static_cast<std::size_t>(ncol));
  double R[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, ta = 0, tb = 0;
  int32_t e[12] = {};
  bool have = false;
  alib::RecordIn rec;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    int32_t head[3];
    if (!alib::read_record(T_UNIT, rec) || !rec.ints(head, 3)) bad_t6();
    const int m = head[0], k = head[1], number = head[2];
    if (m < 0 || m > MAX_WARP_EQS) bad_t6();
    int32_t first[MAX_WARP_EQS] = {};
    if (!rec.ints(first, m)) bad_t6();
    if (k == 1) {
      int32_t nn[2];
      if (!alib::read_record(T_UNIT, rec) || !rec.ints(nn, 2) || !rec.r8(ta) || !rec.r8(tb) || !rec.ints(e, 12) ||
          !rec.reals(Ym.data(), 72) || !rec.reals(Xm.data(), 72) || !rec.reals(P.data(), P.size()) || !rec.reals(R, 9))
        bad_t6();
      have = true;
    } else if (k == 2) {
      if (!have) bad_t6();
      if (!alib::read_record(T_UNIT, rec) || !rec.ints(e, 12) || !rec.reals(P.data(), P.size())) bad_t6();
    } else {
      if (!have || m < 12) bad_t6();
      for (int j = 0; j < 12; ++j) e[j] = first[j];
    }
    for (int j = 0; j < 12; ++j)
      if (e[j] > neq) bad_t6();
    const bool printed = dele.printed(number);
    if (printed) {
      put_line2(ECHO, PRINT, "");
      put_line2(ECHO, PRINT, blanks(8) + "NUMBER OF MEMBER :" + fmt_i(number, 12));
    }
    if (O > 0) {
      int32_t nb = number;
      if (!alib::write_record_pieces(U_UNIT, {{&nb, 4}})) bad_u6();
    }
    for (int v = 0; v < ncol; ++v) {
      double* res = &RES[12 * static_cast<std::size_t>(v)];
      if (v < cs.nvs) {
        const double* Pc = &P[12 * static_cast<std::size_t>(cs.VLIST[v] - 1)];
        for (int j = 0; j < 12; ++j) res[j] = Pc[j];
      } else {
        for (int j = 0; j < 12; ++j) res[j] = 0.0;
      }
      if (v >= cs.nv) continue;
      double d[12], u[12];
      for (int j = 0; j < 12; ++j) {
        int q = vs.row(e[j]);
        d[j] = q > 0 ? vs.column(v)[q - 1] : 0.0;
      }
      // u = T d with T = diag(R, R, R, R), R(i, j) = r[i + 3 j]
      for (int blk = 0; blk < 4; ++blk)
        for (int a = 0; a < 3; ++a) {
          double s = 0.0;
          for (int b = 0; b < 3; ++b) s += R[a + 3 * b] * d[3 * blk + b];
          u[3 * blk + a] = s;
        }
      // rows 1-6 of K are X (end I), rows 7-12 are Y (end J); both stored row by row
      for (int row = 0; row < 12; ++row) {
        const double* Krow = row < 6 ? &Xm[12 * static_cast<std::size_t>(row)] : &Ym[12 * static_cast<std::size_t>(row - 6)];
        double s = 0.0;
        for (int j = 0; j < 12; ++j) s += Krow[j] * u[j];
        res[row] -= s;
      }
    }
    for (int n = 1; n <= cs.ncomb; ++n) {
      double C[12], out[12];
      combine_element_results(cs, cs.multipliers(n), RES.data(), C, 12, 12);
      resolve_warp_end_forces(C, ta, tb, out);
      alib::check_finite(out, "End Forces Of Member", number);
      if (printed) {
        put_line2(ECHO, PRINT, blanks(2) + fmt_i(n, 2) + blanks(2) + std::string(73, '-'));
        for (int end = 0; end < 2; ++end) {
          std::string line;
          for (int c = 0; c < 6; ++c) line += fmt_f(out[6 * end + c], 13, 5);
          put_line2(ECHO, PRINT, line);
        }
      }
      if (O > 0 && !alib::write_record_pieces(U_UNIT, {{out, 96}})) bad_u6();
    }
  }
  alib::close_unit(T_UNIT);
  if (O > 0) alib::close_unit(U_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  alib::write_system_files();
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, " E N D   O F  \" " + spaced("WARPFORCE") + " \"  ");
    put_line(u, "");
  }
}

}  // namespace kavel::recovery
