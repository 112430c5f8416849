// recovery/solid/plane_stresses: flatstress, stresses of the plane and axisymmetric elements
//
// Elements lie in the global Y-Z plane (radius along Y, axis along Z for the axisymmetric kinds). The
// plane kind of NAME.T2's header fixes the components of every element:
//   0  σrr σzz σθθ σrz (axisymmetric)            1, 2, 3  σYY σZZ σXX σYZ (XX set to 0 at nodes in 2, 3)
//   4  σrr σzz σθθ σrz σrθ σzθ (axisymmetric with hoop shear)
// Stresses come at the four stress points (±g, ±g) of quadrilaterals (three of them in triangles) and are
// extrapolated to the nodes; the axisymmetric kinds extrapolate r·σ and divide by the node's radius.
// NAME.U2 holds one record per output point and combination: element, combination, then Y and Z of a
// stress point or the node number, then the components. With O = 2 the node values are averaged into
// the direct file NAME.A2: record 9(c-1)+k, k = 1..6 the components (beyond their count 0), 7..9 σmax,
// σmin, angle (σ1, σ2, σ3 in kind 4), 8 bytes a node.
#include "solid/plane_stresses.h"
#include "solid/principal_stress.h"

#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/load_cases.h"
#include "framework/output_elements.h"
#include "framework/recovery_run.h"
#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"

namespace kavel::recovery {

Principal2d plane_principal_2d(const double* s) {
  const double m = (s[0] + s[1]) / 2, h = (s[0] - s[1]) / 2;
  const double R = std::sqrt(h * h + s[3] * s[3]);
  Principal2d p{m + R, m - R, 0.0};
  if (std::abs(p.smax - s[0]) > 1e-5 || std::abs(s[3]) > 1e-5) p.angle = std::atan2(p.smax - s[0], s[3]) * 57.29577951;
  return p;
}

namespace {
constexpr int K_UNIT = 1, A_UNIT = 1, A21_UNIT = 2, U_UNIT = 7, T_UNIT = 8;
constexpr int MAX_DOF = 27;

[[noreturn]] void bad_t2() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T2", "应力(内力)-位移文件 T2 错误");
}
void echo(const std::string& s) { put_line2(ECHO, PRINT, s); }

// Natural coordinates of the nine node slots: corners, mid-sides, centre.
constexpr double SLOT_XI[9] = {1, -1, -1, 1, 0, -1, 0, 1, 0};
constexpr double SLOT_ETA[9] = {1, 1, -1, -1, 1, 0, -1, 0, 0};
// Slot visiting orders (0-based) and the triangle's extrapolation rows (coefficients of points 2, 3, 4)
constexpr int QUAD_ORDER[9] = {0, 4, 1, 7, 8, 5, 3, 6, 2};
constexpr int TRI_ORDER[6] = {0, 3, 1, 5, 4, 2};
constexpr double TRI_ROW[6][3] = {
    {-1.29099444848, 1.14549722412, 1.14549722412},  {1.14549722412, -1.29099444848, 1.14549722412},
    {1.14549722412, 1.14549722412, -1.29099444848},  {-0.07274861218, -0.07274861218, 1.14549722412},
    {1.14549722412, -0.07274861218, -0.07274861218}, {-0.07274861218, 1.14549722412, -0.07274861218}};

// Record A and the record B its kind announces (layouts: analysislib/element_files.h), with the node
// coordinates by slot and the stress points taken from B's geometry.
struct PlaneRecord {
  alib::PlaneHead a;
  alib::PlaneValues b;
  double NY[9] = {}, NZ[9] = {};  // node coordinates by slot
  double PY[5] = {}, PZ[5] = {};  // stress points
  bool stresses() const { return a.kind == 1; }
};

// Each record filled exactly by its fields, the equations within the job's equations and the slots
// within its nodes.
void read_plane_record(alib::RecordIn& rec, PlaneRecord& e, int rows, int nstat, int neq, int nnode) {
  if (!alib::read_fields(T_UNIT, rec, e.a) || rec.remaining() != 0 || !alib::check(e.a, neq, MAX_DOF, nnode)) bad_t2();
  if (!e.a.has_values()) return;
  if (!alib::read_fields(T_UNIT, rec, e.b, e.a, rows, nstat) || rec.remaining() != 0) bad_t2();
  const double* geo = e.b.geometry.data();
  // the pairs come packed in slot order; slot i takes the i-th pair of the existing slots
  int k = 0;
  for (int s = 0; s < 9; ++s) {
    e.NY[s] = e.NZ[s] = 0.0;
    if (e.a.slots[s] != 0 && k < 9) e.NY[s] = geo[2 * k], e.NZ[s] = geo[2 * k + 1], ++k;
  }
  std::memcpy(e.PY, geo + 18, sizeof e.PY);
  std::memcpy(e.PZ, geo + 23, sizeof e.PZ);
}

void print_plane_heading(int pk, int S) {
  echo("");
  echo("");
  if (pk == 4) {
    if (S == 1 || S == 3) {
      echo(" EL# LD# NODE     σrr      σzz      σθθ    σrz" + blanks(7) + "σrθ    σzθ ");
    } else {
      echo("      STRESSES  AT  INTEGRATION  POINTS ");
      echo(" EL# LD#");
      echo("      Y        Z       σrr      σzz     σθθ" + blanks(6) + "σrz      σrθ    σzθ ");
    }
    if (S == 3 || S == 4) {
      echo(blanks(19) + "σ1                σ2                 σ3");
      echo(blanks(19) + "N1(Nr,Nz,Nθ)      N2(Nr,Nz,Nθ)      N3(Nr,Nz,Nθ)");
      echo("");
    }
    return;
  }
  const bool ax = pk == 0;
  const std::string a = ax ? "σrr" : "σYY", b = ax ? "σzz" : "σZZ", c = ax ? "σθθ" : "σXX", d = ax ? "σrz" : "σYZ";
  switch (S) {
    case 1:
      echo(" EL# LD# NODE        " + a + "           " + b + "      " + "     " + c +
           (ax ? "         " : "           ") + d);
      break;
    case 2:
      echo(" EL# LD#");
      echo("      Y        Z           " + a + "           " + b + "      " + "     " + c +
           (ax ? "         " : "           ") + d);
      break;
    case 3:
      if (ax)
        echo(" EL# LD# NODE    σrr      σzz      σθθ    σrz" + blanks(4) + " σmax     σmin   ANGLE");
      else
        echo(" EL# LD# NODE    σYY      σZZ      σXX      σYZ" + blanks(4) + " σmax    σmin    ANGLE");
      break;
    default:
      echo(" EL# LD#");
      if (ax)
        echo("    Y      Z       σrr      σzz      σθθ    σrz   " + std::string("  σmax    σmin    ANGLE"));
      else
        echo("    Y      Z       σYY      σZZ      σXX      σYZ   " + std::string("  σmax     σmin    ANGLE"));
  }
}

// The two principal lines of plane kind 4 (indent 11): σ1 10X σ2 20X σ3, then N1 7X N2 7X N3.
void principal_3d_lines(const double* g) {
  double a[9] = {g[0], g[3], g[4], g[3], g[1], g[5], g[4], g[5], g[2]}, v[9], s[3];
  jacobi_principal_3d(a, v, s);
  echo(blanks(11) + fmt_f(s[0], 10, 3) + blanks(10) + fmt_f(s[1], 10, 3) + blanks(20) + fmt_f(s[2], 10, 3));
  std::string l = blanks(11);
  for (int i = 0; i < 3; ++i) {
    if (i) l += blanks(7);
    for (int k = 0; k < 3; ++k) l += fmt_f(v[3 * k + i], 6, 2);
  }
  echo(l);
}

struct Options {
  int S = 1, O = 2;
};

// Returns the number of U2 records written.
long long plane_element_loop(const CombinationState& cs, const OutputElements& dele, VectorStore& vs, const Options& op,
                             int pk, double g, int count, int nstat, int neq, int nnode) {
  const int NC = pk == 4 ? 6 : 4, rows = 4 * NC;
  const int ncol = cs.nv + cs.nseis;
  const double rg = 1.0 / g;
  double XI[9], ETA[9];
  for (int s = 0; s < 9; ++s) XI[s] = SLOT_XI[s] * rg, ETA[s] = SLOT_ETA[s] * rg;
  print_plane_heading(pk, op.S);
  std::vector<double> V(static_cast<std::size_t>(rows) * std::max(ncol, 1));
  // An element's NAME.U2 records, every combination, written in one call: at the stress points, or at
  // the nodes when S asks for node values.
  alib::FieldBatch OUT;
  alib::PlaneStressRecord out;
  const alib::PlanePoint at = (op.S == 2 || op.S == 4) ? alib::PlanePoint::kStressPoint : alib::PlanePoint::kNode;
  PlaneRecord e;
  alib::RecordIn rec;
  long long written = 0;
  // radius weighting of the axisymmetric kinds: components 1..4 (kind 4's hoop shears 5 and 6 are not)
  const bool weighted = pk == 0 || pk == 4;
  constexpr int nweighted = 4;
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    read_plane_record(rec, e, rows, nstat, neq, nnode);
    // an element record without its stress-displacement matrix has no stresses to give
    if (!e.stresses()) continue;
    const bool printed = dele.printed(e.a.number);
    std::fill(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(rows) * ncol, 0.0);
    for (int c = 0; c < cs.nvs; ++c) {
      const int L = cs.VLIST[c];
      const double f = (L >= 1 && L <= nstat) ? e.b.load[L - 1] : 0.0;
      double* col = &V[static_cast<std::size_t>(c) * rows];
      for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k) col[NC * p + k] = e.b.U[4 * p + k] * f;
    }
    apply_stress_matrix(vs, rows, rows, e.a.count, e.a.eq.data(), e.b.S.data(), V.data());
    const bool tri = e.a.shape == 1;
    int records = 0;
    if (cs.nseis > 0) combine_modal_cqc(cs, V.data(), rows, rows);  // the element's alone: once, not per combination
    for (int c = 1; c <= cs.ncomb; ++c) {
      double G[24];
      combine_with_modal_done(cs, cs.multipliers(c), V.data(), G, rows, rows);
      if (printed) echo(fmt_i(e.a.number, pk == 4 ? 5 : 4) + fmt_i(c, 3) + " " + std::string(70, '-'));
      out.element = e.a.number, out.combination = c;
      if (op.S == 2 || op.S == 4) {
        for (int p = 0; p < 4; ++p) {
          const double* s = G + NC * p;
          if (printed) {
            std::string l;
            if (pk != 4) {
              if (op.S == 2) {
                l = fmt_f(e.PY[p], 9, 2) + fmt_f(e.PZ[p], 9, 2);
                for (int k = 0; k < 4; ++k) l += fmt_f(s[k], 15, 3);
              } else {
                const Principal2d pr = plane_principal_2d(s);
                l = fmt_f(e.PY[p], 7, 1) + fmt_f(e.PZ[p], 7, 1);
                for (int k = 0; k < 4; ++k) l += fmt_f(s[k], 10, 3);
                l += fmt_f(pr.smax, 10, 3) + fmt_f(pr.smin, 10, 3) + fmt_f(pr.angle, 6, 1);
              }
              echo(l);
            } else {
              l = fmt_f(e.PY[p], 9, 3) + fmt_f(e.PZ[p], 9, 3);
              for (int k = 0; k < 6; ++k) l += fmt_f(s[k], 10, 3);
              echo(l);
              if (op.S == 4) principal_3d_lines(s);
            }
          }
          if (op.O != 0) {
            out.y = e.PY[p], out.z = e.PZ[p];
            std::copy_n(s, NC, out.s.begin());
            if (!OUT.add(out, at, NC)) force_write_stop("U2");
            ++records;
          }
        }
      } else {
        const int nslots = tri ? 6 : 9;
        for (int j = 0; j < nslots; ++j) {
          const int slot = tri ? TRI_ORDER[j] : QUAD_ORDER[j];
          if (e.a.slots[slot] == 0) continue;
          const double ry = e.NY[slot];
          if (weighted && ry == 0.0) continue;  // a node on the axis: r·σ / r has no value there
          double s[6];
          for (int k = 0; k < NC; ++k) {
            const bool w = weighted && k < nweighted;
            double gp[4];
            for (int p = 0; p < 4; ++p) gp[p] = G[NC * p + k] * (w ? e.PY[p] : 1.0);
            double val;
            if (tri) {
              val = TRI_ROW[slot][0] * gp[1] + TRI_ROW[slot][1] * gp[2] + TRI_ROW[slot][2] * gp[3];
            } else {
              const double x = XI[slot], y = ETA[slot];
              val = ((1 + x) * (1 + y) * gp[0] + (1 - x) * (1 + y) * gp[1] + (1 - x) * (1 - y) * gp[2] +
                     (1 + x) * (1 - y) * gp[3]) /
                    4;
            }
            s[k] = w ? val / ry : val;
          }
          if (pk == 2 || pk == 3) s[2] = 0.0;
          if (printed) {
            std::string l;
            if (pk != 4) {
              l = blanks(7) + fmt_i(e.a.slots[slot], 5);
              if (op.S == 1) {
                for (int k = 0; k < 4; ++k) l += fmt_f(s[k], 15, 3);
              } else {
                const Principal2d pr = plane_principal_2d(s);
                for (int k = 0; k < 4; ++k) l += fmt_f(s[k], 10, 3);
                l += fmt_f(pr.smax, 10, 3) + fmt_f(pr.smin, 10, 3) + fmt_f(pr.angle, 7, 2);
              }
              echo(l);
            } else {
              l = blanks(6) + fmt_i(e.a.slots[slot], 5);
              for (int k = 0; k < 6; ++k) l += fmt_f(s[k], 10, 3);
              echo(l);
              if (op.S == 3) principal_3d_lines(s);
            }
          }
          if (op.O != 0) {
            out.node = e.a.slots[slot];
            std::copy_n(s, NC, out.s.begin());
            if (!OUT.add(out, at, NC)) force_write_stop("U2");
            ++records;
          }
        }
      }
    }
    if (op.O != 0 && records > 0 && !OUT.write(U_UNIT)) force_write_stop("U2");
    if (op.O != 0) written += records;
  }
  return written;
}

// ---- nodal averages -------------------------------------------------------------------------------------
// records: the U2 records the element loop wrote; every pass must read them all back.
void plane_nodal_average(double* cols, int32_t* counts, double* acc, int nnode, int ncomb, int B, int pk,
                         long long records) {
  const int NC = pk == 4 ? 6 : 4;
  const std::size_t N = static_cast<std::size_t>(nnode);
  put_section_title("* * * * *   P L A N E    A V E R A G E   S T R E S S  * * * * *");
  alib::open_direct_file(A21_UNIT, "A21", 1, 0, 0, 0, nnode, 0);
  alib::RecordIn rec;
  for (int c0 = 1; c0 <= ncomb; c0 += B) {
    const int c1 = std::min(c0 + B - 1, ncomb);
    std::fill(acc, acc + 6 * N * (c1 - c0 + 1), 0.0);
    // counts are taken afresh in every pass, so that every pass divides by the same numbers
    std::fill(counts, counts + nnode, 0);
    alib::rewind_unit(U_UNIT);
    long long read = 0;
    alib::PlaneStressRecord r;
    for (alib::FieldRead got;
         (got = alib::next_fields(U_UNIT, rec, r, alib::PlanePoint::kNode, NC)) != alib::FieldRead::kEnd;) {
      ++read;
      if (got == alib::FieldRead::kShort || rec.remaining() != 0 || r.combination < 1 || r.combination > ncomb ||
          r.node < 1 || r.node > nnode)
        force_read_stop("U2");
      const int c = r.combination, nd = r.node - 1;
      const double* s = r.s.data();
      if (c == 1) ++counts[nd];
      if (c < c0 || c > c1) continue;
      double* a = acc + 6 * (N * (c - c0) + nd);
      for (int k = 0; k < NC; ++k) a[k] += s[k];
    }
    if (read != records) force_read_stop("U2");
    for (int c = c0; c <= c1; ++c)
      for (std::size_t nd = 0; nd < N; ++nd)
        if (counts[nd] != 0) {
          const double f = 1.0 / counts[nd];
          double* a = acc + 6 * (N * (c - c0) + nd);
          for (int k = 0; k < 6; ++k) a[k] *= f;
        }
    for (int c = c0; c <= c1; ++c) {
      echo("");
      echo("   NUMBER OF LOADS COMBINATION = " + fmt_i(c, 4));
      echo("");
      if (pk == 0)
        echo("  NODE     σrr       σzz       σθθ     σrz" + blanks(4) + " σmax      σmin    ANGLE");
      else if (pk == 4) {
        echo("  NODE     σrr       σzz       σθθ     σrz" + blanks(4) + "  σrθ   σzθ");
        echo(blanks(12) + "σ1                  σ2                  σ3");
        echo(blanks(12) + "N1(Nr,Nz,Nθ)        N2(Nr,Nz,Nθ)       N3(Nr,Nz,Nθ)");
      } else {
        echo("  NODE      σYY      σZZ       σXX       σYZ" + blanks(4) + " σ(MAX)    σ(MIN)   ANGLE");
      }
      echo("");
      for (std::size_t nd = 0; nd < N; ++nd) {
        const double* a = acc + 6 * (N * (c - c0) + nd);
        std::string l = " " + fmt_i(static_cast<long long>(nd) + 1, 5);
        if (pk != 4) {
          const Principal2d pr = plane_principal_2d(a);
          for (int k = 0; k < 4; ++k) l += fmt_e(a[k], 11, 4);
          l += fmt_e(pr.smax, 11, 4) + fmt_e(pr.smin, 11, 4) + fmt_f(pr.angle, 7, 2);
          echo(l);
          cols[nd] = pr.smax, cols[N + nd] = pr.smin, cols[2 * N + nd] = pr.angle;
        } else {
          double t[9] = {a[0], a[3], a[4], a[3], a[1], a[5], a[4], a[5], a[2]}, v[9], s[3];
          jacobi_principal_3d(t, v, s);
          for (int k = 0; k < 6; ++k) l += fmt_e(a[k], 11, 4);
          echo(l);
          echo(blanks(6) + fmt_e(s[0], 11, 4) + blanks(15) + fmt_e(s[1], 11, 4) + blanks(15) + fmt_e(s[2], 11, 4));
          std::string d = blanks(6);
          for (int i = 0; i < 3; ++i) {
            if (i) d += blanks(8);
            for (int k = 0; k < 3; ++k) d += fmt_f(v[3 * k + i], 6, 3);
          }
          echo(d);
          cols[nd] = s[0], cols[N + nd] = s[1], cols[2 * N + nd] = s[2];
        }
      }
      for (int k = 0; k < 3; ++k)
        if (!alib::write_direct_raw(A21_UNIT, 3LL * (c - 1) + k + 1, cols + k * N, 8 * N)) force_write_stop("A21");
    }
    std::vector<double> comp(N);
    for (int c = c0; c <= c1; ++c) {
      for (int k = 0; k < 6; ++k) {
        for (std::size_t nd = 0; nd < N; ++nd) comp[nd] = acc[6 * (N * (c - c0) + nd) + k];
        if (!alib::write_direct_raw(A_UNIT, alib::stress_record(c, k + 1), comp.data(), 8 * N)) force_write_stop("A2");
      }
      for (int k = 0; k < 3; ++k) {
        if (!alib::read_direct_raw(A21_UNIT, 3LL * (c - 1) + k + 1, cols + k * N, 8 * N)) force_read_stop("A21");
        if (!alib::write_direct_raw(A_UNIT, alib::stress_record(c, 7 + k), cols + k * N, 8 * N)) force_write_stop("A2");
      }
    }
  }
  alib::close_unit(-A21_UNIT);
}
}  // namespace

void run_plane_stresses(int32_t* work, int64_t words) {
  RecoveryRun run = begin_recovery(2, nullptr);  // the segment after NAME.T2's head, whose stress points set S
  auto& [group, count, cs, dele, nstat, nnode, neq, ncol] = run;
  alib::open_job_file(T_UNIT, "T2", 2);
  alib::PlaneFileHeader header;
  {
    alib::RecordIn rec;
    if (!alib::read_fields(T_UNIT, rec, header) || !alib::check(header)) bad_t2();
  }
  const int32_t pk = header.state;
  DataLines::find_segment("PLAN");
  DataLines::read_line();
  Options op;
  op.S = (pk == 0 || pk == 4) ? 1 : 3;
  DataLines::ints("S", &op.S, 1);
  DataLines::ints("O", &op.O, 1);
  if (op.S < 1 || op.S > 4)
    coded_stop(2, "LIB-03", "Invalid Switch Value: S=" + std::to_string(op.S),
               "无效的开关值: S=" + std::to_string(op.S));
  if (op.O == 2 && (op.S == 2 || op.S == 4)) {
    op.O = 1;
    coded_message(1, "PLANE-04", "Output options conflict", "应力选择输出参数与求节点平均应力指标矛盾");
  }
  if (op.O != 0) alib::open_job_file(U_UNIT, "U2", 1);
  // the element's load values (one real a static case) and the per-vector stresses (24 rows)
  VectorStore vs;
  plan_vectors(vs, run, work, words, 2LL * nstat + 48LL * ncol, K_UNIT);
  for (int u : {SCREEN, PRINT})
    put_banner(u, {2, 5, {"* * * * *   P L A N E    M E M B E R   F O R C E S  * * * * * *"}, 4, true});
  alib::print_unit_system();
  const long long records = plane_element_loop(cs, dele, vs, op, pk, header.g, count, nstat, neq, nnode);
  alib::close_unit(T_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  if (op.O == 2) {
    // The averages are formed from U2 read back: a U2 that lost data stops the run before A2 is made.
    alib::rewind_unit(U_UNIT);
    alib::open_direct_file(A_UNIT, "A2", 1, 0, 0, 0, nnode, 0);
    // three node columns (reals), the counts (one word a node), then 6 reals a node per combination
    auto even = [](long long n) { return (n + 1) / 2 * 2; };
    const long long used = 6LL * nnode + even(nnode);
    const long long per = 12LL * std::max(nnode, 1);
    const long long B = std::min<long long>(std::max(cs.ncomb, 1), std::max<long long>(0, (words - used) / per));
    // no pass can run without room for one combination: the memory message, never an empty pass
    check_storage(used + per * std::max<long long>(B, 1), words);
    double* cols = reinterpret_cast<double*>(work);
    int32_t* counts = work + 6LL * nnode;
    double* acc = reinterpret_cast<double*>(work + used);
    std::fill(work, work + used + per * B, 0);
    if (cs.ncomb > 0 && nnode > 0)
      plane_nodal_average(cols, counts, acc, nnode, cs.ncomb, static_cast<int>(B), pk, records);
    alib::close_unit(A_UNIT);
  }
  if (op.O != 0) alib::close_unit(U_UNIT);
  end_recovery(*run.kind, EndLine::Short);
}

}  // namespace kavel::recovery
