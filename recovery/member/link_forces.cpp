// recovery/member/link_forces: spring, truss and pipe member forces
#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/result_check.h>
#include <analysislib/run_context.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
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

namespace {
// Recovers the forces of spring, truss or pipe members and reports them per load combination. For
// each member the stress matrix and initial values come from the T file, the matrix is applied to
// the displacement vectors, and the resulting columns are combined, checked, printed and, if
// wanted, written to the U file. The three kinds share this one path and differ in record layout,
// number of values and print format. Members are handled strictly in file order, because the T
// records are read sequentially and the displacement vectors are loaded by blocks of members.
constexpr int U_UNIT = 7, T_UNIT = 8, K_UNIT = 1;
constexpr int PIPE_LD = alib::kPipeRows;  // values of a bend: six at I, at the middle and at J

// The program's own: its group code (name, keyword and print file in the kind table), the data segment
// of its options and the most equations of one member.
struct LinkProgram {
  // Also the number in the file extensions: 31 gives T31 and U31.
  int type;
  const char* segment;  // nullptr: none, the force file is always written
  // Sizes S and is the limit passed to the head check; it must not exceed the 12 entries of eqs in
  // the member loop.
  int maxeq;
};

// The default branch serves pipes, so a new kind without its own case would be read as a pipe.
LinkProgram program_of(LinkKind k) {
  switch (k) {
    case LinkKind::Spring: return {31, nullptr, 6};
    case LinkKind::Truss: return {8, "TRUS", 6};
    default: return {10, "PIPE", 12};
  }
}
}  // namespace

// work and words describe the caller's workspace for the displacement vectors, counted in 32-bit
// words. Read and write errors are reported through the stop functions, not through a return
// value.
void run_link_member_forces(LinkKind kind, int32_t* work, int64_t words) {
  const LinkProgram p = program_of(kind);
  const std::string ext = std::to_string(p.type);
  auto bad_t = [&]() {
    coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T" + ext,
               "应力(内力)-位移文件 T" + ext + " 错误");
  };
  RecoveryRun run = begin_recovery(p.type, p.segment);
  auto& [group, count, cs, dele, nlc, nnode, neq, ncol] = run;
  // Only O > 0 is tested, so 1 and 2 act alike here, and 0 or less suppresses the force file while
  // printing goes on.
  int O = 2;
  if (p.segment) {
    DataLines::read_line();
    DataLines::ints("O", &O, 1);
  } else {
    O = 1;
  }
  if (O > 0) {
    if (!open_force_file(run, U_UNIT)) force_write_stop("U" + ext);
  }
  alib::open_job_file(T_UNIT, "T" + ext, 2);

  // Leading dimension of S and RES. Pipes use 18 even for a tangent with 12 rows, so column
  // offsets stay the same for every member.
  const int ld = kind == LinkKind::Pipe ? PIPE_LD : 1;
  // Initial values per load case in T: 18 for a pipe, 4 for a truss, none for a spring.
  const int tper = kind == LinkKind::Pipe ? PIPE_LD : (kind == LinkKind::Truss ? 4 : 0);
  VectorStore vs;
  // Room for T and RES is counted in 32-bit words, two per double: a pipe group with 3 load cases
  // and 5 columns gives 2 * 18 * 3 + 2 * 18 * 5 = 288. The LL factors keep the product in 64 bits.
  plan_vectors(vs, run, work, words, 2LL * tper * nlc + 2LL * ld * ncol, K_UNIT);

  const std::string title = kind == LinkKind::Spring ? "* * * *     S P R I N G   M E M B E R   F O R C E S     * * * *"
                            : kind == LinkKind::Truss
                                ? "* * * *      T R U S S   M E M B E R   F O R C E S      * * * *"
                                : "* * * *" + blanks(6) + spaced("TUBEFORCE") + blanks(4) +
                                      "M E M B E R    F O R C E S" + blanks(6) + "* * * *";
  for (int u : {SCREEN, PRINT}) {
    put_banner(u, {2, 2, {title}, 3, false});
    put_line(u, "");
  }
  alib::print_unit_system();
  for (int u : {PRINT, SCREEN}) {
    put_line(u, "");
    put_line(u, "");
    if (kind == LinkKind::Spring)
      put_line(u, "    LOAD COMB.#" + blanks(15) + " Spring force");
    else if (kind == LinkKind::Truss)
      put_line(u, "    LOAD COMB.#" + blanks(15) + " Axial force");
    else {
      put_line(u, " LOAD   NODE     AXIAL     2-DIR.     3-DIR.   TORSIONAL    2-DIR.     3-DIR.");
      put_line(u, " COMB.  POINT    FORCE      SHEAR      SHEAR     MOMENT     MOMENT     MOMENT");
      put_line(u, "    #");
    }
  }

  // A spring has tper = 0; the maximum with 1 still gives T a nonzero size per load case.
  std::vector<double> S(static_cast<std::size_t>(ld) * p.maxeq), T(static_cast<std::size_t>(std::max(tper, 1)) * nlc);
  std::vector<double> RES(static_cast<std::size_t>(ld) * ncol);
  alib::RecordIn rec;
  alib::SpringHead spring;
  alib::SpringCoefficients spring_values;
  alib::TrussHead truss;
  alib::TrussValues truss_values;
  alib::PipeHead pipe;
  alib::PipeValues pipe_values;
  const alib::LinkForceFile ufile = kind == LinkKind::Spring  ? alib::LinkForceFile::kSpring
                                    : kind == LinkKind::Truss ? alib::LinkForceFile::kTruss
                                                              : alib::LinkForceFile::kPipe;
  alib::LinkForces uforces;
  for (int i = 0; i < count; ++i) {
    // Has to precede apply_stress_matrix, which takes this member's displacements from vs.
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    int32_t eqs[12] = {};
    int n = 0, k = 1, number = 0;
    int32_t i12[2] = {0, 0};
    // records A and B (layouts: analysislib/element_files.h)
    if (kind == LinkKind::Spring) {
      // The order within the condition matters: the head is read and checked first, since the
      // layout of the values record depends on it, and a failed test skips the remaining reads.
      if (!alib::read_fields(T_UNIT, rec, spring) || !alib::check(spring, neq, p.maxeq) ||
          !alib::read_fields(T_UNIT, rec, spring_values, spring))
        bad_t();
      n = spring.count;
      i12[0] = spring.node1;
      i12[1] = spring.node2;
      number = spring.number;
      std::copy(spring.eq.begin(), spring.eq.end(), eqs);
      std::copy(spring_values.S.begin(), spring_values.S.end(), S.begin());
    } else if (kind == LinkKind::Truss) {
      if (!alib::read_fields(T_UNIT, rec, truss) || !alib::check(truss, neq, p.maxeq) ||
          !alib::read_fields(T_UNIT, rec, truss_values, truss, nlc))
        bad_t();
      n = truss.count;
      number = truss.number;
      std::copy(truss.eq.begin(), truss.eq.end(), eqs);
      std::copy(truss_values.T.begin(), truss_values.T.end(), T.begin());
      std::copy(truss_values.S.begin(), truss_values.S.end(), S.begin());
    } else {
      if (!alib::read_fields(T_UNIT, rec, pipe) || !alib::check(pipe, neq, p.maxeq) ||
          !alib::read_fields(T_UNIT, rec, pipe_values, pipe, nlc))
        bad_t();
      n = pipe.count;
      k = pipe.rows;
      number = pipe.number;
      std::copy(pipe.eq.begin(), pipe.eq.end(), eqs);
      // S is k x n column by column; spread to the leading dimension of 18
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < k; ++c)
          S[static_cast<std::size_t>(j) * ld + c] = pipe_values.S[static_cast<std::size_t>(j) * k + c];
      // Same spreading for the initial values: for k = 12, case 2 (from 0), row 3 moves from 2 *
      // 12 + 3 = 27 to 2 * 18 + 3 = 39. Rows 12 to 17 may still hold a previous bend's values, so
      // later steps must stay within ncomp rows.
      for (int c = 0; c < nlc; ++c)
        for (int r = 0; r < k; ++r)
          T[static_cast<std::size_t>(c) * ld + r] = pipe_values.T[static_cast<std::size_t>(c) * k + r];
    }
    const int ncomp = kind == LinkKind::Pipe ? k : 1;
    // The output list governs printing alone; forces of unlisted members are still computed,
    // checked and written to the U file.
    const bool printed = dele.printed(number);
    const bool bending = kind == LinkKind::Pipe && k == 18;
    if (printed) {
      put_line2(ECHO, PRINT, "");
      if (kind == LinkKind::Pipe)
        put_line2(ECHO, PRINT,
                  " MEMBER" + fmt_i(number, 5) + blanks(3) + (bending ? "BENDING" : "TANGENT") + " PIPE" + blanks(2) +
                      std::string(28, '-'));
      else
        put_line2(ECHO, PRINT, blanks(13) + "MEM.#" + fmt_i(number, 8) + blanks(2) + std::string(40, '-'));
    }
    // NAME.U<n> (layout: alib::LinkForceHead, alib::LinkForces)
    alib::LinkForceHead uhead;
    // One head goes out per member, followed by one force record for each combination; a reader
    // depends on this order and on uhead.values for the record length.
    uhead.number = number;
    if (kind == LinkKind::Spring) uhead.nodes = {i12[0], i12[1]};
    uhead.values = ncomp;
    if (O > 0 && !alib::write_fields(U_UNIT, uhead, ufile)) force_write_stop("U" + ext);
    // per-vector results: initial values of the static vectors, then S times the displacements
    std::fill(RES.begin(), RES.end(), 0.0);
    // The static vectors occupy the first nvs columns of RES. VLIST holds load case numbers from
    // 1, hence the minus 1. A truss takes the first of its four values per case, and a spring
    // starts from zero.
    for (int v = 0; v < cs.nvs; ++v) {
      const int c = cs.VLIST[v] - 1;
      if (kind == LinkKind::Truss)
        RES[v] = T[4 * static_cast<std::size_t>(c)];
      else if (kind == LinkKind::Pipe)
        for (int r = 0; r < k; ++r) RES[static_cast<std::size_t>(v) * ld + r] = T[static_cast<std::size_t>(c) * ld + r];
    }
    apply_stress_matrix(vs, ld, ncomp, n, eqs, S.data(), RES.data());
    double Rc[PIPE_LD];
    // Must stand after the product with the displacements and before the loop, because
    // combine_with_modal_done expects modal columns that are already combined.
    if (cs.nseis > 0) combine_modal_cqc(cs, RES.data(), ld, ncomp);  // the member's alone: once, not per combination
    for (int nc = 1; nc <= cs.ncomb; ++nc) {
      // Fills ncomp entries of Rc; the rest stay uninitialised, so each use below is bounded by
      // ncomp or k.
      combine_with_modal_done(cs, cs.multipliers(nc), RES.data(), Rc, ld, ncomp);
      // Checked before output, for members that are not printed as well.
      alib::check_finite(std::span<const double>(Rc, static_cast<std::size_t>(ncomp)), "Forces Of Member", number);
      if (printed) {
        if (kind == LinkKind::Spring)
          put_line2(PRINT, ECHO, blanks(3) + fmt_i(nc, 6) + blanks(13) + fmt_f(Rc[0], 15, 4));
        else if (kind == LinkKind::Truss)
          put_line2(PRINT, ECHO, blanks(3) + fmt_i(nc, 6) + blanks(13) + fmt_f(Rc[0], 20, 4));
        else if (k == 12 || k == 18) {
          auto vals = [&](int first, bool trailing) {
            std::string s;
            for (int c = 0; c < 6; ++c)
              s += trailing ? fmt_1pe(Rc[first + c], 10, 3) + " " : " " + fmt_1pe(Rc[first + c], 10, 3);
            return s;
          };
          put_line2(PRINT, ECHO, " " + fmt_i(nc, 4) + blanks(9) + "I " + vals(0, false));
          if (bending) put_line2(PRINT, ECHO, blanks(8) + "MID." + vals(6, true));
          // The last six values belong to J: they start at 6 for a tangent (k = 12) and at 12 for
          // a bend (k = 18).
          put_line2(PRINT, ECHO, blanks(9) + "J " + vals(k - 6, false));
        }
      }
      if (O > 0) {
        uforces.f.assign(Rc, Rc + ncomp);
        if (!alib::write_fields(U_UNIT, uforces, uhead)) force_write_stop("U" + ext);
      }
    }
  }
  alib::close_unit(T_UNIT);
  if (O > 0) {
    alib::close_unit(U_UNIT);
    const char* label = kind == LinkKind::Pipe ? " % % % I N N E R  F O R C E S  F I L E = "
                                               : " % % % I N T E R N A L  F O R C E S  F I L E = ";
    put_line(SCREEN, "");
    put_line(SCREEN, label + ("\"" + alib::job_name() + ".U" + ext + "\""));
    put_line(SCREEN, "");
    put_line(SCREEN, "");
  }
  // K_UNIT is in use only when the vectors did not fit in memory.
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  end_recovery(*run.kind, EndLine::Long);
}

}  // namespace kavel::recovery
