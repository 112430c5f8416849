// recovery/member/warp_forces: end forces of thin-walled members
#include <analysislib/array_files.h>
#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/result_check.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "framework/load_cases.h"
#include "framework/output_elements.h"
#include "framework/recovery_run.h"
#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"
#include "member/small_members.h"

namespace kavel::recovery {

// Recovers the end forces of thin-walled members from NAME.T6 and the displacement vectors, prints
// them and, with O above 0, writes them to NAME.U6. For a member the loop first brings its stored
// data up to date, then forms one column of twelve end values per vector as loads minus matrix
// times displacements. The modal columns follow, the columns are combined per load combination,
// and resolve_warp_end_forces turns the result into axial force, shears, moments and torque.
// Matrices, loads and angles stay in one member object between records, so the records must be
// taken in file order.
void resolve_warp_end_forces(const double C[12], double ta, double tb, double out[12]) {
  // Cosine and sine come straight from the tangent, without the angle itself. With ta = 0.75, ca
  // is 0.8 and sa is 0.6, so C[0] = 10 and C[1] = 5 give an axial force of 11 and a Q2 of 2.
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

[[noreturn]] void bad_t6() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T6", "应力(内力)-位移文件 T6 错误");
}
}  // namespace

void run_warp_member_forces(int32_t* work, int64_t words) {
  RecoveryRun run = begin_recovery(6, "CFRAME");
  auto& [group, count, cs, dele, nlc, nnode, neq, ncol] = run;
  VectorStore vs;
  // Sizes are in 32-bit words, two per real: twelve loads per load case, twelve results per
  // column, the freedom table rounded up to an even count, and three coordinates per node.
  plan_vectors(vs, run, work, words, 2LL * 12 * nlc + 2LL * 12 * ncol + (7LL * nnode + 1) / 2 * 2 + 2LL * 3 * nnode,
               K_UNIT);
  alib::print_unit_system();
  for (int u : {SCREEN, PRINT}) {
    put_banner(u, {2, 8, {"* * * *    C F R A M E   M E M B E R   F O R C E S      * * * *"}, 8, false});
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
    if (!open_force_file(run, U_UNIT)) force_write_stop("U6");
  }

  std::vector<double> RES(12 * static_cast<std::size_t>(ncol));
  // The member's record pair stands for the records after it until the next pair: a span-load record
  // (kind 2) replaces its loads, a freedom record (kind 3) its equations.
  alib::RecordIn rec;
  alib::WarpHead head;
  alib::WarpValues member;
  alib::WarpSpanLoads loads;
  bool have = false;
  // NAME.U6 (layout: alib::LinkForceHead, alib::LinkForces)
  constexpr auto kU6 = alib::LinkForceFile::kThinWalled;
  alib::LinkForceHead uhead;
  uhead.values = alib::link_force_values(kU6);
  alib::LinkForces uforces;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    // records of NAME.T6 (layouts: analysislib/element_files.h)
    if (!alib::read_fields(T_UNIT, rec, head)) bad_t6();
    const int number = head.number;
    if (head.kind == 1) {
      if (!alib::read_fields(T_UNIT, rec, member, nlc)) bad_t6();
      have = true;
    } else if (head.kind == 2) {
      if (!have || !alib::read_fields(T_UNIT, rec, loads, nlc)) bad_t6();
      // A span-load record brings both equations and loads; the matrices, rotation and end angles
      // of the last pair stay in force.
      member.eq = loads.eq;
      member.P.swap(loads.P);
    } else {
      if (!have || head.count < 12) bad_t6();
      std::copy_n(head.eq.begin(), 12, member.eq.begin());
    }
    // The equation numbers pick rows of the displacement vectors, so one above neq must stop the
    // run before the lookup below.
    for (int j = 0; j < 12; ++j)
      if (member.eq[j] > neq) bad_t6();
    const bool printed = dele.printed(number);
    if (printed) {
      put_line2(ECHO, PRINT, "");
      put_line2(ECHO, PRINT, blanks(8) + "NUMBER OF MEMBER :" + fmt_i(number, 12));
    }
    if (O > 0) {
      uhead.number = number;
      if (!alib::write_fields(U_UNIT, uhead, kU6)) force_write_stop("U6");
    }
    for (int v = 0; v < ncol; ++v) {
      double* res = &RES[12 * static_cast<std::size_t>(v)];
      // The first nvs columns start from the member's loads of case VLIST[v], counted from 1; the
      // later ones start at zero.
      if (v < cs.nvs) {
        const double* Pc = &member.P[12 * static_cast<std::size_t>(cs.VLIST[v] - 1)];
        for (int j = 0; j < 12; ++j) res[j] = Pc[j];
      } else {
        for (int j = 0; j < 12; ++j) res[j] = 0.0;
      }
      // Columns from nv on have no displacement vector; combine_modal_cqc fills them after this
      // loop.
      if (v >= cs.nv) continue;
      double d[12], u[12];
      for (int j = 0; j < 12; ++j) {
        // Rows count from 1, and a row of 0 or less means the freedom has no displacement in the
        // vector, so it enters as zero.
        int q = vs.row(member.eq[j]);
        d[j] = q > 0 ? vs.column(v)[q - 1] : 0.0;
      }
      // u = T d with T = diag(R, R, R, R), R(i, j) = r[i + 3 j]
      for (int blk = 0; blk < 4; ++blk)
        for (int a = 0; a < 3; ++a) {
          double s = 0.0;
          for (int b = 0; b < 3; ++b) s += member.R[a + 3 * b] * d[3 * blk + b];
          u[3 * blk + a] = s;
        }
      // rows 1-6 of K are X (end I), rows 7-12 are Y (end J); both stored row by row
      for (int row = 0; row < 12; ++row) {
        // Row 8, for instance, is the third row of Y and starts at Y[24].
        const double* Krow = &(row < 6 ? member.X : member.Y)[12 * static_cast<std::size_t>(row % 6)];
        double s = 0.0;
        for (int j = 0; j < 12; ++j) s += Krow[j] * u[j];
        res[row] -= s;
      }
    }
    if (cs.nseis > 0) combine_modal_cqc(cs, RES.data(), 12, 12);  // the member's alone: once, not per combination
    for (int n = 1; n <= cs.ncomb; ++n) {
      double C[12], out[12];
      combine_with_modal_done(cs, cs.multipliers(n), RES.data(), C, 12, 12);
      resolve_warp_end_forces(C, member.ta, member.tb, out);
      // The check comes after the resolution, so it covers the very values that are printed and
      // written.
      alib::check_finite(out, "End Forces Of Member", number);
      if (printed) {
        put_line2(ECHO, PRINT, blanks(2) + fmt_i(n, 2) + blanks(2) + std::string(73, '-'));
        for (int end = 0; end < 2; ++end) {
          std::string line;
          for (int c = 0; c < 6; ++c) line += fmt_f(out[6 * end + c], 13, 5);
          put_line2(ECHO, PRINT, line);
        }
      }
      if (O > 0) {
        uforces.f.assign(out, out + 12);
        if (!alib::write_fields(U_UNIT, uforces, uhead)) force_write_stop("U6");
      }
    }
  }
  alib::close_unit(T_UNIT);
  if (O > 0) alib::close_unit(U_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  end_recovery(*run.kind, EndLine::Long);
}

}  // namespace kavel::recovery
