// recovery/solid/solid_forces: hexaforce, quadhexforce and incompforce, stresses of the point-stress solids
//
// The analysis core writes for every element of the group a stress-displacement matrix S (NR rows, six
// per output point, by n element freedoms) and the stresses of the element's own loads in each static
// case. The element loop forms S.d for every displacement vector once, combines, prints, and writes the
// stresses of the element's nodal output points to NAME.U<n>. With O = 2 the nodal averaging reads
// NAME.U<n> back, averages every node over the elements that list it, adds the principal stresses and
// writes the direct file NAME.A<n>: record 9(c-1)+k holds component k of every node (8 bytes a node),
// k = 1..6 the stresses XX YY ZZ XY YZ XZ (or RR, θθ, ZZ, Rθ, θZ, RZ about the Z axis), k = 7..9 the
// principal stresses σ1 >= σ2 >= σ3; 72 bytes per node per combination in all.
#include "solid/solid_forces.h"

#include <analysislib/array_files.h>
#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/numbering.h>
#include <analysislib/segment_reader.h>
#include <analysislib/system_record.h>
#include <analysislib/unit_system.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "framework/load_cases.h"
#include "framework/output_elements.h"
#include "framework/recovery_run.h"
#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"
#include "solid/principal_stress.h"

namespace kavel::recovery {

namespace {
// Units: NAME.K<n> and later NAME.A<n> on 1, NAME.U<n> on 7, NAME.T<n> on 8.
constexpr int K_UNIT = 1, A_UNIT = 1, U_UNIT = 7, T_UNIT = 8;
// Fixed limits of one element: freedoms, output points, stress rows.
constexpr int MAX_DOF = 63, MAX_POINTS = alib::kMaxSolidForcePoints, MAX_ROWS = 162;

// The program's own (its name, group keyword and print file are the kind table's).
struct Variant {
  int type;             // element type number
  const char* segment;  // data segment of the options
  const char* code;     // prefix of the group's own messages
  int nlist;            // node numbers carried by record A
  std::string ext(const char* letter) const { return letter + std::to_string(type); }
};

const Variant& variant(SolidKind k) {
  static const Variant v[3] = {{17, "SOL8RE", "SOL8R", 21}, {11, "SOL21", "SOL21", 21}, {18, "S16E", "S16E", 16}};
  return v[static_cast<int>(k)];
}

void echo(const std::string& s) { put_line2(ECHO, PRINT, s); }

[[noreturn]] void bad_t(const Variant& v) {
  const std::string t = v.ext("T");
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file " + t, "应力(内力)-位移文件 " + t + " 错误");
}

struct Options {
  int O = 2, R = 0;
};

// One element of NAME.T<n> (records A and B: alib::SolidHead, alib::SolidValues), in the arrays the
// loop uses; record B is absent for kind 3.
struct SolidRecord {
  int n = 0, number = 0, kind = 0;
  int NP = 0, NPRT = 0, NC = 0, NR = 0;
  int32_t EQ[MAX_DOF] = {}, NODES[21] = {}, CODE[MAX_POINTS] = {};
  std::vector<double> S, SL;
  bool has_b = false;
  alib::SolidHead head;
  alib::SolidValues values;
};

// Reads one element; every count is checked against its array and the record's true size, every
// equation against the job's equations and every node of a nodal output point against its nodes.
void read_solid_record(const Variant& v, alib::RecordIn& rec, SolidRecord& e, int nstat, int neq, int nnode) {
  alib::SolidHead& h = e.head;
  if (!alib::read_fields(T_UNIT, rec, h, v.nlist) || rec.remaining() != 0 || !alib::check(h, neq, MAX_DOF)) bad_t(v);
  e.n = h.count, e.number = h.number, e.kind = h.kind;
  std::copy(h.eq.begin(), h.eq.end(), e.EQ);
  std::copy(h.nodes.begin(), h.nodes.end(), e.NODES);
  e.has_b = e.kind != 3;
  if (!e.has_b) {
    // no stresses of its own: nothing of the element before may stand for it
    e.NP = e.NPRT = e.NC = e.NR = 0;
    return;
  }
  alib::SolidValues& b = e.values;
  if (!alib::read_fields(T_UNIT, rec, b, h, nstat) || rec.remaining() != 0 || !alib::check(b, h, nnode, MAX_POINTS))
    bad_t(v);
  e.NP = b.np, e.NPRT = b.nprt, e.NC = b.nc, e.NR = b.nr;
  std::copy(b.code.begin(), b.code.end(), e.CODE);
  e.S.swap(b.S);
  e.SL.swap(b.SL);
}

std::string point_line(int code, const char* mark, const double* r) {
  std::string s = blanks(2) + fmt_i(code, 6) + mark + " ";
  for (int k = 0; k < 6; ++k) s += fmt_e(r[k], 11, 4);
  return s;
}

void solid_element_loop(const Variant& v, const CombinationState& cs, const OutputElements& dele, VectorStore& vs,
                        const Options& op, int count, int nstat, int neq, int nnode) {
  const int ncol = cs.nv + cs.nseis;
  std::vector<double> V(static_cast<std::size_t>(MAX_ROWS) * std::max(ncol, 1)), R(MAX_ROWS);
  alib::FieldBatch OUT;  // the element's U records, every combination, written in one call
  alib::SolidForceValues point_stresses;
  SolidRecord e;
  alib::RecordIn rec;
  const std::string uext = v.ext("U");
  for (int i = 0; i < count; ++i) {
    if (vs.block_starts(i)) read_displacement_vectors(vs, cs);
    read_solid_record(v, rec, e, nstat, neq, nnode);
    const bool printed = dele.printed(e.number);
    const bool output = e.has_b && e.NPRT > 0;
    if (printed) {
      echo("");
      echo(" ELEMENT NUMBER = " + fmt_i(e.number, 8));
      if (!output)
        echo(blanks(28) + "**** THIS ELEMENT IS NOT SPECIFIED TO OUTPUT");
      else
        echo("  NODE #" + blanks(8) + "SIG-XX" + blanks(5) + "SIG-YY" + blanks(5) + "SIG-ZZ" + blanks(5) + "SIG-XY" +
             blanks(5) + "SIG-YZ" + blanks(5) + "SIG-XZ");
    }
    const int m = std::max(0, e.NP - e.NC);
    alib::SolidForceHead head;
    head.number = e.number, head.points = m;
    for (int p = 0; p < m; ++p) head.nodes[p] = e.NODES[e.CODE[e.NC + p] - 1];
    if (op.O > 0 && !alib::write_fields(U_UNIT, head)) force_write_stop(uext);
    if (!e.has_b || e.NR == 0) {
      // an element without stresses (or whose output set names none of its points) still gives its
      // NCOMB (empty) combination records
      point_stresses.s.clear();
      for (int c = 1; op.O > 0 && c <= cs.ncomb; ++c)
        if (!OUT.add(point_stresses, alib::SolidForceHead{})) force_write_stop(uext);
      if (op.O > 0 && !OUT.write(U_UNIT)) force_write_stop(uext);
      continue;
    }
    const int NR = e.NR;
    element_vector_results(vs, cs, NR, nstat, e.n, e.EQ, e.S.data(), e.SL.data(), V.data());
    point_stresses.s.resize(static_cast<std::size_t>(6) * m);
    if (cs.nseis > 0) combine_modal_cqc(cs, V.data(), NR, NR);  // the element's alone: once, not per combination
    for (int c = 1; c <= cs.ncomb; ++c) {
      combine_with_modal_done(cs, cs.multipliers(c), V.data(), R.data(), NR, NR);
      std::copy_n(&R[6 * e.NC], 6 * m, point_stresses.s.begin());
      if (op.O > 0 && !OUT.add(point_stresses, head)) force_write_stop(uext);
      if (output && printed) {
        echo(blanks(5) + "LOAD COMBINATION NUMBER = " + fmt_i(c, 3));
        for (int p = 0; p < e.NPRT; ++p) {
          if (p < e.NC)
            echo(point_line(e.CODE[p], "**", &R[6 * p]));
          else
            echo(point_line(e.NODES[e.CODE[p] - 1], "  ", &R[6 * p]));
        }
      }
    }
    if (op.O > 0 && !OUT.write(U_UNIT)) force_write_stop(uext);
  }
}

// ---- nodal averages --------------------------------------------------------------------------------------
void read_stress_print_nodes(std::vector<char>& flags, int nnode) {
  if (!DataLines::find_header("DPRI")) {
    std::fill(flags.begin(), flags.end(), 1);
    return;
  }
  std::fill(flags.begin(), flags.end(), 0);
  for (;;) {
    DataLines::read_line();
    int v[3] = {0, 0, 0};
    DataLines::ints(" ", v, 3);
    if (v[0] == 0) break;
    int32_t kind = 1;
    alib::check_number_string(v[0], v[1], v[2], nnode, kind);
    if (v[2] == 0) continue;
    for (long long k = v[0]; v[2] > 0 ? k <= v[1] : k >= v[1]; k += v[2])
      if (k >= 1 && k <= nnode) flags[k - 1] = 1;
  }
}

void average_heading(int R) {
  echo("");
  echo("");
  if (R != 1)
    echo("  LOAD #" + blanks(4) + "SIG-XX" + blanks(6) + "SIG-YY" + blanks(6) + "SIG-ZZ" + blanks(6) + "SIG-XY" +
         blanks(6) + "SIG-YZ" + blanks(6) + "SIG-XZ");
  else
    echo("  LOAD #" + blanks(4) + "SIG-RR" + blanks(6) + "SIG-θθ" + blanks(5) + "SIG-ZZ" + blanks(6) + "SIG-Rθ" +
         blanks(5) + "SIG-θZ" + blanks(5) + "SIG-RZ");
  for (const std::string& line : principal_heading(5)) echo(line);
  echo("");
  echo("");
}

// A Jacobi solution that stopped at 50 sweeps: a warning in hexaforce (the run goes on with the last
// sweep's values), an error in the other two.
void jacobi_failed(const Variant& v, bool fatal) {
  const std::string en = "Too many iterations in finding principle stresses by jacobi method",
                    zh = "用Jacobi方法求特征值(即主应力)时迭代次数过多";
  const std::string code = std::string(v.code) + "-57";
  if (fatal) coded_stop(2, code.c_str(), en, zh);
  put_line(SCREEN, "too many iterations in jacobi");
  coded_message(1, code.c_str(), en, zh);
}

// acc: per combination of the pass and node, its 9 components: ((c - c0) * nnode + node) * 9 + k, so that an
// element's update of a node touches one stretch of memory; the A records are gathered from it.
void nodal_average_stresses(const Variant& v, SolidKind kind, const std::vector<char>& flags, int32_t* counts,
                            const double* XYZ, double* acc, int nnode, int ncomb, int count, int R, int B) {
  average_heading(R);
  const std::string uext = v.ext("U"), aext = v.ext("A");
  alib::RecordIn rec;
  alib::SolidForceHead head;
  alib::SolidForceValues values;
  const std::size_t stride = static_cast<std::size_t>(nnode);
  std::vector<double> column(stride);
  for (int c0 = 1; c0 <= ncomb; c0 += B) {
    const int b = std::min(B, ncomb - c0 + 1);
    alib::rewind_unit(U_UNIT);
    std::fill(counts, counts + nnode, 0);
    std::fill(acc, acc + 9 * stride * b, 0.0);
    for (int e = 0; e < count; ++e) {
      if (!alib::read_fields(U_UNIT, rec, head) || rec.remaining() != 0) force_read_stop(uext);
      const int m = head.points;
      const int32_t* nodes = head.nodes.data();
      for (int j = 0; j < m; ++j) {
        if (nodes[j] < 1 || nodes[j] > nnode) force_read_stop(uext);
        ++counts[nodes[j] - 1];
      }
      // records outside the pass are read through, not sought past: a seek per record costs a
      // buffer refill each, reading on costs a copy
      for (int c = 1; c < c0; ++c)
        if (!alib::read_record(U_UNIT, rec)) force_read_stop(uext);
      for (int c = 0; c < b; ++c) {
        if (!alib::read_fields(U_UNIT, rec, values, head) || rec.remaining() != 0) force_read_stop(uext);
        const double* s = values.s.data();
        double* a = acc + 9 * stride * c;
        for (int j = 0; j < m; ++j) {
          double* an = a + 9 * static_cast<std::size_t>(nodes[j] - 1);
          for (int k = 0; k < 6; ++k) an[k] += s[6 * j + k];
        }
      }
      for (int c = c0 + b; c <= ncomb; ++c)
        if (!alib::read_record(U_UNIT, rec)) force_read_stop(uext);
    }
    // Plain averages and the principal stresses of the Cartesian averages, node by node: independent
    // of each other, so they are shared among threads; the listing and the messages follow in node order.
    std::vector<unsigned char> converged(stride * b, 1);
    auto principal_range = [&](std::size_t from, std::size_t to) {
      for (std::size_t nd = from; nd < to; ++nd) {
        if (counts[nd] == 0) continue;
        for (int c = 0; c < b; ++c) {
          double* a = acc + (c * stride + nd) * 9;
          for (int k = 0; k < 6; ++k) a[k] /= counts[nd];
          const Principal p = principal_stress_point(a, false);
          for (int k = 0; k < 3; ++k) a[6 + k] = p.sigma[k];
          converged[c * stride + nd] = p.converged;
        }
      }
    };
    const std::size_t work_items = stride * static_cast<std::size_t>(b);
    const unsigned threads = work_items < 20000 ? 1u : std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    if (threads == 1) {
      principal_range(0, stride);
    } else {
      std::vector<std::thread> pool;
      for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(principal_range, stride * t / threads, stride * (t + 1) / threads);
      for (std::thread& th : pool) th.join();
    }
    for (int nd = 0; nd < nnode; ++nd) {
      if (counts[nd] == 0) continue;
      const bool print = flags[nd] != 0;
      if (print) echo("");
      if (print)
        echo(" NODE NUMBER = " + fmt_i(nd + 1, 8) + "     NUMBER OF CONNECTED ELEMENTS = " + fmt_i(counts[nd], 8));
      double cs = 1.0, sn = 0.0;
      if (R == 1) {
        const double X = XYZ[nd], Y = XYZ[stride + nd], r = std::sqrt(X * X + Y * Y);
        if (r <= 1e-6) {
          if (kind == SolidKind::Solid8) {
            for (int u : {int(SCREEN), 11, int(PRINT)}) {
              put_line(u, "");
              put_line(u, "  *** Wrong node number" + fmt_i(nd + 1, 6) + " with coordinates and zero");
              put_line(u, "      projection in XY plane" + fmt_f(X, 12, 6) + fmt_f(Y, 12, 6) + fmt_f(r, 12, 6));
            }
            alib::lib_error_numbered(2, "XY.Projection", 5);
          }
          for (int u : {int(SCREEN), 11, int(PRINT)}) {
            put_line(u, "");
            put_line(u, "  *** Node number =" + fmt_i(nd + 1, 6));
          }
          coded_message(1, (std::string(v.code) + "-54").c_str(),
                        "Stress output point is on Z-axis of cylindrical coordinate",
                        "在柱坐标下求平均应力时,应力输出点在Z轴上");
        } else {
          cs = X / r, sn = Y / r;
        }
      }
      for (int c = 0; c < b; ++c) {
        double s[6];
        for (int k = 0; k < 6; ++k) s[k] = acc[(c * stride + nd) * 9 + k];
        double out[6];
        std::memcpy(out, s, sizeof out);
        if (R == 1) {
          const double c2 = cs * cs, s2 = sn * sn, cn = cs * sn;
          out[0] = c2 * s[0] + s2 * s[1] + 2 * cn * s[3];
          out[1] = s2 * s[0] + c2 * s[1] - 2 * cn * s[3];
          out[2] = s[2];
          out[3] = (c2 - s2) * s[3] + cn * (s[1] - s[0]);
          out[4] = cs * s[4] - sn * s[5];
          out[5] = cs * s[5] + sn * s[4];
        }
        if (print) {
          echo("");
          std::string l = fmt_i(c0 + c, 5) + blanks(2);
          for (double x : out) l += fmt_e(x, 12, 4);
          echo(l);
        }
        if (!converged[c * stride + nd]) jacobi_failed(v, kind != SolidKind::Solid8);
        if (print) print_principal(principal_stress_point(s, true));
        if (R == 1)
          for (int k = 0; k < 6; ++k) acc[(c * stride + nd) * 9 + k] = out[k];
      }
    }
    for (int c = 0; c < b; ++c)
      for (int k = 0; k < 9; ++k) {
        const double* a = acc + 9 * stride * c + k;
        for (std::size_t nd = 0; nd < stride; ++nd) column[nd] = a[9 * nd];
        if (!alib::write_direct_raw(A_UNIT, alib::stress_record(c0 + c, k + 1), column.data(), 8 * stride))
          force_write_stop(aext);
      }
  }
}

void banner(SolidKind kind) {
  std::string ver(alib::version_text());
  ver.resize(40, ' ');
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    if (kind == SolidKind::Incompatible16) {
      put_line(u, " " + repeat("* ", 39));
      put_line(u, " " + repeat("* ", 2) + "1 6  N O D E  I N C O M P A T I B L E  E L E M E N T  S T R E S S E S" +
                      repeat(" *", 2));
      put_line(u, " " + repeat("* ", 39));
      put_line(u, "  " + ver);
    } else {
      const char* title = kind == SolidKind::Solid8 ? "  8  N O D E  S O L I D  E L E M E N T  F O R C E  "
                                                    : " 2 1  N O D E  S O L I D  E L E M E N T  F O R C E ";
      put_line(u, "  " + repeat("* ", 32));
      put_line(u, "  " + repeat("* ", 3) + title + repeat(" *", 3));
      put_line(u, "  " + repeat("* ", 32));
      put_line(u, "");
      put_line(u, (kind == SolidKind::Solid8 ? "   " : "    ") + ver);
    }
    put_line(u, "");
  }
  alib::print_unit_system();
}
}  // namespace

void run_solid_forces(SolidKind kind, int32_t* work, int64_t words) {
  const Variant& v = variant(kind);
  RecoveryRun run = begin_recovery(v.type, v.segment);
  auto& [group, count, cs, dele, nstat, nnode, neq, ncol] = run;
  DataLines::read_line();
  Options op;
  DataLines::ints("O", &op.O, 1);
  DataLines::ints("R", &op.R, 1);
  if (op.O > 0) alib::open_job_file(U_UNIT, v.ext("U"), 1);
  alib::open_job_file(T_UNIT, v.ext("T"), 2);
  int32_t flag = 0;
  {
    alib::RecordIn rec;
    alib::SolidFileHeader header;
    if (!alib::read_fields(T_UNIT, rec, header)) bad_t(v);
    flag = header.flag;
  }
  if (kind == SolidKind::Solid21 && flag == 0) {
    for (int u : {int(SCREEN), int(PRINT), 11}) {
      put_line(u, "");
      put_line(u, "  *** IF YOU NEED CALCULATE STRESSES AT SPECIFIED NODES OR OUTPUT POINTS,");
      put_line(u, "    PLEASE EXECUTE \"SOL21\" AND \"quadhexforce\" WITH \"A=1\" IN THE FIRST DATA");
      put_line(u, "    LINE UNDER SEPARATOR \"SOL21\".");
    }
    coded_stop(2, "SOL21-51", "Add \"A=1\" in 1st data line under separator \"SOL21\"",
               "在分隔符下第一行数据中加上\"A=1\"");
  }
  // S (162 x 63), SL (162 x nstat), V (162 x (nv + nseis)) and R (162) in 8-byte words
  VectorStore vs;
  plan_vectors(vs, run, work, words, 2LL * MAX_ROWS * (MAX_DOF + nstat + ncol + 1), K_UNIT);
  banner(kind);
  if (kind == SolidKind::Incompatible16 && flag == 0)
    for (int u : {SCREEN, PRINT}) {
      put_line(u, "");
      put_line(u, "");
      put_line(u, "  THERE IS NO AVERAGE STRESSES REQUIRED IN THIS JOB. IN THIS");
      put_line(u, "  CASE, IF YOU REALLY NEED NODAL AVERAGE STRESS OF SPECIFIED ");
      put_line(u, "  NODES OR POSITIONS, PLEASE EXECUTE \"S16E\" & \"incompforce\" WITH ");
      put_line(u, "  \"O=2\" IN THE FIRST DATA LINE UNDER SEPARATOR \"S16E\"");
      put_line(u, "");
    }
  solid_element_loop(v, cs, dele, vs, op, count, nstat, neq, nnode);
  alib::close_unit(T_UNIT);
  if (vs.out_of_core) alib::close_unit(K_UNIT);
  if (op.O == 2) {
    for (int u : {SCREEN, PRINT}) {
      put_line(u, "");
      put_line(u, "");
      put_line(u, "  " + repeat("* ", 32));
      put_line(u, "  " + repeat("* ", 3) + "    N O D A L   A V E R A G E   S T R E S S E S    " + repeat(" *", 3));
      put_line(u, "  " + repeat("* ", 32));
      if (kind == SolidKind::Incompatible16) {
        put_line(u, "");
        put_line(u, "");
      }
    }
    alib::open_direct_file(A_UNIT, v.ext("A"), 1, 0, 0, 0, nnode, 0);
    // print flags and connected-element counts (one word a node each), coordinates, then the
    // accumulators of B combinations at 9 reals a node
    auto even = [](long long n) { return (n + 1) / 2 * 2; };
    const long long used = 2 * even(nnode) + 6LL * nnode;
    const long long per = 18LL * std::max(nnode, 1);
    const long long B = std::min<long long>(std::max(cs.ncomb, 1), std::max<long long>(0, (words - used) / per));
    // one combination a pass at least, else the memory message
    check_storage(used + per * std::max<long long>(B, 1), words);
    std::vector<char> flags(nnode, 1);
    int32_t* counts = work + even(nnode);
    double* XYZ = reinterpret_cast<double*>(work + 2 * even(nnode));
    double* acc = XYZ + 3LL * nnode;
    // the module main zeroed the work array; only the vector columns of the element loop lie where
    // the counts and coordinates go now (the accumulators are zeroed at every pass)
    std::fill(work, work + used, 0);
    read_stress_print_nodes(flags, nnode);
    if (op.R == 1) {
      int32_t r = nnode, c = 3;
      alib::read_real_array_file(std::span<double>(XYZ, 3 * static_cast<std::size_t>(nnode)), "XYZ", r, c);
    }
    if (cs.ncomb > 0 && nnode > 0)
      nodal_average_stresses(v, kind, flags, counts, XYZ, acc, nnode, cs.ncomb, count, op.R, static_cast<int>(B));
    alib::close_unit(A_UNIT);
  }
  if (op.O > 0) alib::close_unit(U_UNIT);
  end_recovery(*run.kind, EndLine::Short);
}

}  // namespace kavel::recovery
