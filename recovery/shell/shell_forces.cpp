// recovery/shell/shell_forces: plateforce, stresses of the plate and shell elements
//
// For every element of NAME.T14 the corner matrices (membrane 12 x 24, plate 20 x 24, local result
// axes against global freedoms) meet the displacement vectors once; every combination then works on the
// 12 or 20 per-vector values. Results go to the print file and to NAME.P14, NAME.I14, NAME.U41 and
// NAME.U42; with O = 2 the last two are merged into NAME.U43, which the nodal averaging reads back
// to produce NAME.A14 (global averages, direct access, nine records of nnode reals per combination)
// and NAME.A41 (averages returned to every element's local axes).
#include "shell/shell_forces.h"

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
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "framework/load_cases.h"
#include "framework/output_elements.h"
#include "framework/recovery_run.h"
#include "framework/services.h"
#include "framework/text_format.h"
#include "framework/vector_store.h"
#include "shell/shell_kernels.h"

namespace kavel::recovery {

namespace {
// Units: NAME.K14 then NAME.A14 on 1, NAME.I14 then NAME.TPF on 2, NAME.U42 then NAME.A41 on 3,
// NAME.U41 on 4, NAME.P14 then NAME.U43 on 7, NAME.T14 on 8.
constexpr int K_UNIT = 1, A14_UNIT = 1, I_UNIT = 2, TPF_UNIT = 2, U42_UNIT = 3, A41_UNIT = 3, U41_UNIT = 4, P_UNIT = 7,
              U43_UNIT = 7, T_UNIT = 8;
// Equation lists longer than this are damaged records, not shells.
constexpr int MAX_EQS = 4096;

// Also the stop for values that read well but cannot be used: an element that needs data or
// matrices no earlier record gave, or a thickness that is not positive. The averaging calls it
// too, since the thickness in NAME.U43 was carried over from NAME.T14.
[[noreturn]] void bad_t14() {
  coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file \"T14\"", "应力(内力)-位移文件 T14 错误");
}
// One record of a file of the program through its field list (analysislib/result_files.h).
template <class R, class... Ctx>
void put_record(int unit, const char* ext, R& r, const Ctx&... ctx) {
  if (!alib::write_fields(unit, r, ctx...)) force_write_stop(ext);
}
void put_combination(int unit, const char* ext, int c) {
  alib::CombinationRecord r{c};
  put_record(unit, ext, r);
}
void echo(const std::string& s) { put_line2(ECHO, PRINT, s); }

struct Options {
  int I = 0, O = 2, S = 2;
};

void legend(const Options& op) {
  echo("");
  echo("");
  echo(" Use for membrane stresses : ");
  if (op.I == 0) {
    echo("  NODE#" + blanks(12) + "σ1" + blanks(17) + "σ2" + blanks(16) + "σ12");
    echo("");
    echo(" Use for plate bending moments :");
    echo("  NODE#" + blanks(12) + "M11" + blanks(17) + "M22" + blanks(17) + "M12");
    echo(blanks(19) + "Q31" + blanks(17) + "Q32");
    echo("");
  } else {
    echo(blanks(7) + "  NODE#" + blanks(12) + "σ1" + blanks(17) + "σ2" + blanks(16) + "σ12");
    echo(blanks(7) + "  SIDE#" + blanks(12) + " Nt" + blanks(17) + " Ns");
    echo("");
    echo(" Use for plate bending moments :");
    echo(blanks(7) + "  NODE#" + blanks(12) + "M11" + blanks(17) + "M22" + blanks(17) + "M12");
    echo(blanks(26) + "Q31" + blanks(17) + "Q32");
    echo(blanks(7) + "  SIDE#" + blanks(12) + "Mb " + blanks(17) + "Mt " + blanks(17) + "Qs");
  }
}

// The membrane (12 rows) and the plate (20 rows) part of an element: what a combination's results are
// called in the finite-value check and in their heading line.
struct PartOfElement {
  int rows;
  const char* what;
  const char* heading;
};

// A combination's opening for one part: its results combined from the part's vector columns (their
// earthquake columns already filled by combine_modal_cqc) and held finite, the heading printed for a
// printed element, the combination's number written to NAME.I14.
void open_combination(const PartOfElement& part, const CombinationState& cs, int c, const double* columns, double* out,
                      int number, bool printed, const Options& op) {
  combine_with_modal_done(cs, cs.multipliers(c), columns, out, part.rows, part.rows);
  // The check stands before the heading and the record, so a value that is not finite is caught
  // before this combination leaves a trace in the output.
  alib::check_finite(std::span<const double>(out, part.rows), part.what, number);
  if (printed) {
    echo(" LOAD#  " + std::string(" ") + fmt_i(c, 3) + "  " + part.heading + "   " + std::string(32, '-'));
    echo("");
  }
  if (op.I >= 1) put_combination(I_UNIT, "I14", c);
}

// The heading of a nodal-average table after blank_lines empty lines: its title, the combination, the
// stress and the moment column lines.
void average_heading(int blank_lines, const char* title, int c, const std::string& stresses,
                     const std::string& moments) {
  for (int k = 0; k < blank_lines; ++k) echo("");
  for (const std::string& line : {std::string(title), std::string(), "   LOAD COMBINATION NUMBER = " + fmt_i(c, 4),
                                  std::string(), stresses, moments, std::string(), std::string()})
    echo(line);
}

// The node number ends in column 13 and the values follow in fields of 20; the shear line of a
// plate corner starts with 13 blanks to fall under the same columns.
std::string node_line(int node, const double* v, int n) {
  std::string s = blanks(8) + fmt_i(node, 5);
  for (int k = 0; k < n; ++k) s += fmt_e(v[k], 20, 6);
  return s;
}
// The prefix is 1 + 5 + 1 + 5 + 1 = 13 characters, the same as in node_line, so side and node
// values line up.
std::string side_line(int a, int b, const double* v, int n) {
  std::string s = " " + fmt_i(a, 5) + "_" + fmt_i(b, 5) + ":";
  for (int k = 0; k < n; ++k) s += fmt_e(v[k], 20, 6);
  return s;
}

// ---- element loop ------------------------------------------------------------------------------------
Options shell_element_loop(const CombinationState& cs, const OutputElements& dele, VectorStore& vs, int count,
                           int nstat, int nnode, int neq, const std::vector<int32_t>& ID,
                           const std::vector<double>& XYZ) {
  alib::open_job_file(P_UNIT, "P14", 1);
  Options op;
  DataLines::read_line();
  DataLines::ints("I", &op.I, 1);
  DataLines::ints("O", &op.O, 1);
  DataLines::ints("S", &op.S, 1);
  if (op.S < 0 || op.S > 2)
    coded_stop(2, "LIB-03", "Invalid Switch Value: S=" + std::to_string(op.S),
               "无效的开关值: S=" + std::to_string(op.S));
  if (op.O > 0) {
    alib::open_job_file(U41_UNIT, "U41", 1);
    alib::open_job_file(U42_UNIT, "U42", 1);
  }
  legend(op);
  if (op.I != 0) {
    alib::open_job_file(I_UNIT, "I14", 1);
    if (op.I >= 1) {
      alib::ResultCounts head{count, cs.ncomb};
      put_record(I_UNIT, "I14", head);
    }
  }
  // The coordinates are stored by columns: nnode x values first, then nnode y values.
  const double* X = XYZ.data();
  const double* Y = XYZ.data() + nnode;
  const int ncol = cs.nv + cs.nseis;
  std::vector<double> RM(12 * static_cast<std::size_t>(ncol)), RP(20 * static_cast<std::size_t>(ncol));
  std::vector<alib::ShellPlotStresses> PB(static_cast<std::size_t>(std::max(cs.ncomb, 1)));
  ShellData d;
  // matrices as built for the element that read them; every element corrects its own copy
  double Cm0[288] = {}, q0[12] = {}, Cp0[480] = {}, Cm[288], Cp[480];
  // These flags tell what the stored data and matrices can serve. They outlive an element because
  // one with mflag 3 has no data record and works with what an earlier element left.
  bool have_data = false, have_m = false, have_p = false;
  alib::RecordIn rec;
  alib::FieldBatch u41, u42;  // one element's corner records for NAME.U41 and NAME.U42
  alib::ShellHead head;
  const std::vector<int32_t>& eqs = head.eq;
  for (int k = 0; k < count; ++k) {
    if (vs.block_starts(k)) read_displacement_vectors(vs, cs);
    // The head is checked against neq, nnode and the list limit before its nodes and equations are
    // used as indexes.
    if (!alib::read_fields(T_UNIT, rec, head) || !alib::check(head, neq, nnode, MAX_EQS)) bad_t14();
    // Kind 1 has the membrane part alone, kind 2 the plate part alone, and another kind has both;
    // this is why the tests below read kind != 2 for membrane and kind != 1 for plate.
    const int kind = head.kind, flag = head.flag, mflag = head.mflag, number = head.number;
    const std::array<int32_t, 4>& nodes = head.nodes;
    // A triangle is stored as a quadrilateral whose fourth node repeats the third.
    const bool tri = nodes[2] == nodes[3];
    const int nc = tri ? 3 : 4;
    if (mflag != 3) {
      // New data make the stored matrices stale, so both flags drop here and come back only for
      // the parts that are built again below.
      if (!alib::read_fields(T_UNIT, rec, d, nstat)) bad_t14();
      have_data = true;
      have_m = have_p = false;
    } else if (!have_data) {
      bad_t14();
    }
    // the shear conversion of the averages divides by the thickness
    if (!(d.t > 0) && (kind != 1 || op.O == 2)) bad_t14();
    const bool printed = dele.printed(number);
    if (printed) {
      echo("");
      echo(blanks(51) + " ELEMENT ID =" + fmt_i(number, 4));
    }
    if (op.I >= 1) {
      alib::ShellSideElement er{number, kind};
      put_record(I_UNIT, "I14", er);
    }
    // The head goes to NAME.U41 for a plate-only element as well: the merge walks the elements by
    // these heads, and NAME.U42 has none of its own. It is written directly, ahead of the batched
    // corner records that belong to it.
    if (op.O > 0) {
      alib::ShellForceHead h{kind, number, cs.ncomb, d.t, {}};
      std::copy_n(d.R, 12, h.R.begin());
      put_record(U41_UNIT, "U41", h);
    }
    if (mflag != 3) {
      double m[288], p[480], q[12];
      ShellData w = d;  // the shear matrix is turned for this element only
      shell_corner_matrices(kind, flag, tri, w, m, q, p);
      if (kind != 2) std::memcpy(Cm0, m, sizeof m), std::memcpy(q0, q, sizeof q), have_m = true;
      if (kind != 1) std::memcpy(Cp0, p, sizeof p), have_p = true;
    }
    // An element that reuses data may be of another kind than the one that built the matrices. If
    // kind 2 read the data and kind 1 follows with mflag 3, no membrane matrix exists and the run
    // stops.
    if ((kind != 2 && !have_m) || (kind != 1 && !have_p)) bad_t14();
    // membrane part
    if (kind != 2) {
      std::fill(RM.begin(), RM.end(), 0.0);
      for (int i = 0; i < cs.nvs; ++i) {
        const int L = cs.VLIST[i];
        // The static columns start at minus q0 times the element's factor for that load case, so
        // q0 = 5 and a factor of 20 give -100. A case number outside 1..nstat gives a factor of
        // zero instead of an index outside the table.
        const double f = (L >= 1 && L <= nstat) ? d.factors[L - 1] : 0.0;
        for (int r = 0; r < 12; ++r) RM[12 * static_cast<std::size_t>(i) + r] = -q0[r] * f;
      }
      // The correction depends on this element's nodes, so it works on a copy; Cm0 must stay as
      // built for later elements with mflag 3.
      std::memcpy(Cm, Cm0, sizeof Cm);
      rigid_floor_correction(Cm, 12, ID.data(), nnode, X, Y, nodes.data());
      apply_stress_matrix(vs, 12, 12, 24, eqs.data(), Cm, RM.data());
      // the modal sums depend on the element alone: once here, not once per combination
      if (cs.nseis > 0) combine_modal_cqc(cs, RM.data(), 12, 12);
      {
        alib::ShellPlotHead ph{nodes, d.tm, {}, {}};
        std::copy_n(d.geo, 15, ph.geo.begin());
        std::copy_n(d.R, 12, ph.R.begin());
        put_record(P_UNIT, "P14", ph);
      }
      for (int c = 1; c <= cs.ncomb; ++c) {
        double r[12];
        const PartOfElement membrane{12, "Membrane Stresses Of Element", "MEMBRANE STRESS"};
        open_combination(membrane, cs, c, RM.data(), r, number, printed, op);
        alib::CombinationRecord cr{c};
        // Corner records are gathered in the batch in the order the merge expects: the combination
        // number, then four corners, for one combination after the other.
        if (op.O > 0 && !u41.add(cr)) force_write_stop("U41");
        for (int j = 0; j < alib::kShellCorners; ++j) {
          if (printed) echo(node_line(nodes[j], r + 3 * j, 3));
          alib::MembraneCorner corner{nodes[j], {r[3 * j], r[3 * j + 1], r[3 * j + 2]}};
          if (op.O > 0 && !u41.add(corner)) force_write_stop("U41");
        }
        std::copy_n(r, 12, PB[static_cast<std::size_t>(c - 1)].s.begin());
        if (op.I >= 1) {
          if (printed) echo("");
          // A side's length is its extent along one local axis: x for sides 1 and 3, y for sides 2
          // and 4.
          const double L[4] = {std::abs(d.x(0) - d.x(1)), std::abs(d.y(1) - d.y(2)), std::abs(d.x(2) - d.x(3)),
                               std::abs(d.y(3) - d.y(0))};
          for (int s = 0; s < 4; ++s) {
            const int a = s, b = (s + 1) % 4;
            const int comp = (s % 2 == 0) ? 1 : 0;  // sides 1 and 3 carry sigma22, 2 and 4 sigma11
            // A side force is the mean of the two corner stresses times tm times the length.
            // Corner values of 10 and 14 with tm = 0.2 and a length of 3 give 12 * 0.2 * 3 = 7.2.
            alib::ShellSideForces side{{nodes[a], nodes[b]},
                                       {(r[3 * a + comp] + r[3 * b + comp]) / 2 * d.tm * L[s],
                                        (r[3 * a + 2] + r[3 * b + 2]) / 2 * d.tm * L[s], 0.0}};
            put_record(I_UNIT, "I14", side, 2);
            if (printed) echo(side_line(nodes[a], nodes[b], side.v.data(), 2));
          }
          if (printed) echo("");
        }
      }
      if (!alib::write_field_records(P_UNIT, PB.data(), static_cast<std::size_t>(cs.ncomb))) force_write_stop("P14");
      // the element's U41 records, every combination, in one write
      if (op.O > 0 && !u41.write(U41_UNIT)) force_write_stop("U41");
    }
    // plate part
    if (kind != 1) {
      // Unlike the membrane columns, the plate columns start at zero, with no load term.
      std::fill(RP.begin(), RP.end(), 0.0);
      std::memcpy(Cp, Cp0, sizeof Cp);
      rigid_floor_correction(Cp, 20, ID.data(), nnode, X, Y, nodes.data());
      apply_stress_matrix(vs, 20, 20, 24, eqs.data(), Cp, RP.data());
      if (cs.nseis > 0) combine_modal_cqc(cs, RP.data(), 20, 20);
      for (int c = 1; c <= cs.ncomb; ++c) {
        double p[20];
        const PartOfElement plate{20, "Plate Moments Of Element", "PLATE    MOMENT"};
        open_combination(plate, cs, c, RP.data(), p, number, printed, op);
        alib::CombinationRecord cr{c};
        if (op.O > 0 && !u42.add(cr)) force_write_stop("U42");
        for (int j = 0; j < 4; ++j) {
          double* v = p + 5 * j;
          // A corner holds M11, M22, M12 and two shears. The shears are brought to the order and
          // sign of Q31, Q32 here: flag 0 reverses the sign for quadrilaterals and leaves
          // triangles alone, another flag exchanges the two. v points into p, so the side forces
          // below use the adjusted values; this loop has to finish before them.
          if (flag == 0) {
            if (!tri) v[3] = -v[3], v[4] = -v[4];
          } else {
            std::swap(v[3], v[4]);
          }
          // The repeated fourth corner of a triangle is not printed, but its records still go to
          // NAME.U42, because the readers count on four corners per element.
          if (printed && (nc == 4 || j != 3)) {
            echo(node_line(nodes[j], v, 3));
            echo(blanks(13) + fmt_e(v[3], 20, 6) + fmt_e(v[4], 20, 6));
          }
          if (op.O > 0) {
            alib::PlateCornerShear shear{nodes[j], {v[3], v[4]}};
            alib::PlateCornerMoments moments{{v[0], v[1], v[2]}};
            if (!u42.add(shear) || !u42.add(moments)) force_write_stop("U42");
          }
        }
        if (op.I >= 1) {
          if (printed) echo("");
          for (int s = 0; s < nc; ++s) {
            const int a = s, b = (s + 1) % nc;
            double L;
            if (tri && s == 2)
              L = std::abs(d.x(2) - d.x(0));
            else
              L = s % 2 == 0 ? std::abs(d.x(a) - d.x(b)) : std::abs(d.y(a) - d.y(b));
            // Sides 1 and 3 take M22 and Q32, sides 2 and 4 take M11 and Q31. The results are per
            // unit length, so the mean is multiplied by the length alone: moments of 6 and 10 on a
            // side of 3 give 24.
            const int mb = (s % 2 == 0) ? 1 : 0, qs = (s % 2 == 0) ? 4 : 3;
            alib::ShellSideForces side{{nodes[a], nodes[b]},
                                       {(p[5 * a + mb] + p[5 * b + mb]) / 2 * L, (p[5 * a + 2] + p[5 * b + 2]) / 2 * L,
                                        (p[5 * a + qs] + p[5 * b + qs]) / 2 * L}};
            put_record(I_UNIT, "I14", side, 3);
            if (printed) echo(side_line(nodes[a], nodes[b], side.v.data(), 3));
          }
          if (printed) echo("");
        }
      }
      // the element's U42 records, every combination, in one write
      if (op.O > 0 && !u42.write(U42_UNIT)) force_write_stop("U42");
    }
  }
  // Unit 7 must be free before the merge opens NAME.U43 on it.
  alib::close_unit(P_UNIT);
  // a negative I leaves NAME.I14 empty; it is closed here all the same so that unit 2 is free for
  // the averaging scratch file
  if (op.I != 0) alib::close_unit(I_UNIT);
  return op;
}

// ---- merge of NAME.U41 and NAME.U42 into NAME.U43 ----------------------------------------------------
// One record from a unit into the batch for NAME.U43, through its field list.
template <class R>
void carry(int from, const char* ext, alib::RecordIn& rec, alib::FieldBatch& u43) {
  // The type R fixes the layout, so the calls must follow the order in which the element loop
  // wrote the records; a wrong type would put all later reads out of step.
  R r;
  if (!alib::read_fields(from, rec, r)) force_read_stop(ext);
  if (!u43.add(r)) force_write_stop("U43");
}

// Brings the two files into one order that can be read straight through: for an element and a
// combination a head, then the membrane records, then the plate records. In the source files all
// combinations of an element's part stand together under a single head, or under none in NAME.U42.
void merge_shell_results() {
  alib::rewind_unit(U41_UNIT);
  alib::rewind_unit(U42_UNIT);
  alib::open_job_file(U43_UNIT, "U43", 1);
  alib::RecordIn rec;
  alib::FieldBatch u43;  // one element's merged records, every combination
  alib::ShellForceHead h;
  // NAME.U41 sets the pace: its end closes the loop normally, while a head cut short stops the
  // run.
  for (alib::FieldRead got; (got = alib::next_fields(U41_UNIT, rec, h)) != alib::FieldRead::kEnd;) {
    if (got == alib::FieldRead::kShort) force_read_stop("U41");
    // The merged head is repeated for every combination, so it leaves out their number; the
    // averaging gets that from its caller.
    alib::ShellMergedHead mh{h.kind, h.number, h.t, h.R};
    for (int c = 1; c <= h.combinations; ++c) {
      if (!u43.add(mh)) force_write_stop("U43");
      if (h.membrane()) {
        carry<alib::CombinationRecord>(U41_UNIT, "U41", rec, u43);
        for (int j = 0; j < alib::kShellCorners; ++j) carry<alib::MembraneCorner>(U41_UNIT, "U41", rec, u43);
      }
      if (h.plate()) {
        carry<alib::CombinationRecord>(U42_UNIT, "U42", rec, u43);
        for (int j = 0; j < alib::kShellCorners; ++j) {
          carry<alib::PlateCornerShear>(U42_UNIT, "U42", rec, u43);
          carry<alib::PlateCornerMoments>(U42_UNIT, "U42", rec, u43);
        }
      }
    }
    if (!u43.write(U43_UNIT)) force_write_stop("U43");
  }
  alib::close_unit(-U41_UNIT);
}

// ---- nodal averaging ---------------------------------------------------------------------------------
// R(i, k): component i of local axis k.
struct Axes {
  double m[3][3];
  explicit Axes(const double* R) {
    // R holds the three axes in groups of four values, of which the fourth is passed over:
    // component 1 of axis 2, counting from 0, is R[9].
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) m[i][k] = R[4 * k + i];
  }
  // R A R^T
  void to_global(const double A[3][3], double G[3][3]) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) s += m[i][a] * A[a][b] * m[j][b];
        G[i][j] = s;
      }
  }
  // R^T G R
  void to_local(const double G[3][3], double A[3][3]) const {
    // This undoes to_global as long as the three axes are orthogonal unit vectors.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double s = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) s += m[a][i] * G[a][b] * m[b][j];
        A[i][j] = s;
      }
  }
};

// Local node values (s11, s22, s12, Q31, Q32, M11, M22, M12) to the 12 global values.
void node_to_global(const Axes& ax, double t, const double v[8], double out[12]) {
  // A shear force per unit length becomes the peak stress of a parabolic distribution over the
  // thickness: Q = 12 with t = 0.3 gives 1.5 * 12 / 0.3 = 60. In this form it can turn with the
  // membrane stresses as one tensor; t must not be zero.
  const double t13 = 1.5 * v[3] / t, t23 = 1.5 * v[4] / t;
  const double S[3][3] = {{v[0], v[2], t13}, {v[2], v[1], t23}, {t13, t23, 0}};
  const double M[3][3] = {{v[5], v[7], 0}, {v[7], v[6], 0}, {0, 0, 0}};
  double G[3][3], H[3][3];
  ax.to_global(S, G);
  ax.to_global(M, H);
  // Mxy stands before Mzz so that the first nine values are the ones the global table prints and
  // NAME.A14 stores. The other three are kept because the way back to local axes needs the full
  // tensor.
  const double o[12] = {G[0][0], G[1][1], G[2][2], G[0][1], G[0][2], G[1][2],
                        H[0][0], H[1][1], H[0][1], H[2][2], H[0][2], H[1][2]};
  std::memcpy(out, o, sizeof o);
}

// Rebuilds both tensors from the order set in node_to_global and turns them to the element's axes.
// Whatever the mean has in local 33, or in moments outside the element's plane, is dropped.
void global_to_node(const Axes& ax, double t, const double g[12], double v[8]) {
  const double G[3][3] = {{g[0], g[3], g[4]}, {g[3], g[1], g[5]}, {g[4], g[5], g[2]}};
  const double H[3][3] = {{g[6], g[8], g[10]}, {g[8], g[7], g[11]}, {g[10], g[11], g[9]}};
  double L[3][3], K[3][3];
  ax.to_local(G, L);
  ax.to_local(H, K);
  v[0] = L[0][0], v[1] = L[1][1], v[2] = L[0][1];
  // The factor 2/3 undoes the 1.5 of node_to_global: a stress of 60 with t = 0.3 gives 12 again.
  // The element's own thickness is used, so neighbours of different thickness get different shears
  // from the same average.
  v[3] = t * L[2][0] * 0.66666666666667;
  v[4] = t * L[2][1] * 0.66666666666667;
  v[5] = K[0][0], v[6] = K[1][1], v[7] = K[0][1];
}

// Averages B combinations per pass, reading NAME.U43 from the start in each pass, so that memory
// bounds the work and not the number of combinations. A pass sums the global corner values per
// node, divides by the number of elements there, then prints and stores the means.
void shell_nodal_average(int nnode, int ncomb, int B, int S, int count) {
  if (S >= 1) alib::open_job_file(TPF_UNIT, "TPF", 1);
  std::vector<int32_t> counter(nnode, 0);
  std::vector<double> acc(12 * static_cast<std::size_t>(nnode) * B);
  alib::RecordIn rec;
  auto need = [&](bool ok) {
    if (!ok) force_read_stop("U43");
  };
  // With ncomb = 10 and B = 4 there are three passes: combinations 1 to 4, 5 to 8, and 9 to 10.
  const int passes = (ncomb + B - 1) / B;
  for (int pass = 0; pass < passes; ++pass) {
    const int c0 = pass * B + 1, c1 = std::min((pass + 1) * B, ncomb);
    std::fill(acc.begin(), acc.end(), 0.0);
    alib::rewind_unit(U43_UNIT);
    for (int e = 0; e < count; ++e) {
      for (int c = 1; c <= ncomb; ++c) {
        alib::ShellMergedHead mh;
        need(alib::read_fields(U43_UNIT, rec, mh));
        // Combinations outside the pass are stepped over by record count: 1 + 4 = 5 for a membrane
        // part, 1 + 8 = 9 for a plate part, 14 for both. These counts must change with the layout
        // written by merge_shell_results.
        if (c < c0 || c > c1) {
          const int skip =
              (mh.membrane() ? 1 + alib::kShellCorners : 0) + (mh.plate() ? 1 + 2 * alib::kShellCorners : 0);
          for (int r = 0; r < skip; ++r) need(alib::skip_record(U43_UNIT));
          continue;
        }
        // A part the element lacks stays zero, yet the element still counts in the mean at its
        // nodes.
        double v[4][8] = {};
        std::array<int32_t, 4> nodes{};
        alib::CombinationRecord cn;
        if (mh.membrane()) {
          need(alib::read_fields(U43_UNIT, rec, cn));
          alib::MembraneCorner corner;
          for (int j = 0; j < alib::kShellCorners; ++j) {
            need(alib::read_fields(U43_UNIT, rec, corner));
            nodes[j] = corner.node;
            std::copy_n(corner.s.begin(), 3, v[j]);
          }
        }
        if (mh.plate()) {
          need(alib::read_fields(U43_UNIT, rec, cn));
          alib::PlateCornerShear shear;
          alib::PlateCornerMoments moments;
          for (int j = 0; j < alib::kShellCorners; ++j) {
            need(alib::read_fields(U43_UNIT, rec, shear) && alib::read_fields(U43_UNIT, rec, moments));
            nodes[j] = shear.node;
            std::copy_n(shear.q.begin(), 2, v[j] + 3);
            std::copy_n(moments.m.begin(), 3, v[j] + 5);
          }
        }
        // The number read must match the loop; a difference means the reading has lost its place
        // in the file. With both parts present it is the plate's number that is compared.
        if (cn.number != c) coded_stop(2, "PLATEFORCE-??", "Mismatching of load combination #", "载荷组合号不正确");
        // A triangle enters its repeated node once, both in the sum and in the count.
        const int nn = nodes[2] == nodes[3] ? 3 : 4;
        for (int j = 0; j < nn; ++j)
          if (nodes[j] < 1 || nodes[j] > nnode) force_read_stop("U43");
        const double t = mh.t;
        if (!(t > 0)) bad_t14();
        // Combination 1 falls in the first pass alone, so elements are counted and their axes
        // saved a single time. The counter is therefore not cleared between passes, unlike acc.
        if (c == 1) {
          for (int j = 0; j < nn; ++j) ++counter[nodes[j] - 1];
          alib::ShellAxesRecord axes{mh.R, nodes, mh.number, t};
          if (S >= 1) put_record(TPF_UNIT, "TPF", axes);
        }
        const Axes ax(mh.R.data());
        for (int j = 0; j < nn; ++j) {
          double g[12];
          node_to_global(ax, t, v[j], g);
          // The sums lie by combination of the pass, then node, then twelve components; the tables
          // below rely on the same order.
          double* a = &acc[12 * (static_cast<std::size_t>(c - c0) * nnode + nodes[j] - 1)];
          for (int q = 0; q < 12; ++q) a[q] += g[q];
        }
      }
    }
    for (int c = c0; c <= c1; ++c)
      for (int nd = 0; nd < nnode; ++nd)
        if (counter[nd] != 0) {
          // Nodes without a shell element have a count of zero; they are left out of the division
          // and keep zero values.
          double* a = &acc[12 * (static_cast<std::size_t>(c - c0) * nnode + nd)];
          const double f = 1.0 / counter[nd];
          for (int q = 0; q < 12; ++q) a[q] *= f;
        }
    if (S != 1) {
      std::vector<double> comp(nnode);
      for (int c = c0; c <= c1; ++c) {
        const double* base = &acc[12 * static_cast<std::size_t>(c - c0) * nnode];
        average_heading(1, "  --- NODAL AVERAGE STRESSES IN GLOBAL COORDINATE -------", c,
                        "  NODE      σxx        σyy       σzz       σxy      σzx      σzy",
                        blanks(47) + "Mxx       Myy       Mxy");
        for (int nd = 0; nd < nnode; ++nd) {
          const double* a = base + 12 * static_cast<std::size_t>(nd);
          std::string l1 = " " + fmt_i(nd + 1, 5) + blanks(3), l2 = blanks(42);
          for (int q = 0; q < 6; ++q) l1 += fmt_e(a[q], 11, 4);
          for (int q = 6; q < 9; ++q) l2 += fmt_e(a[q], 11, 4);
          echo(l1);
          echo(l2);
        }
        // One record holds one component for all nodes, so the values are gathered across the
        // nodes first. The record number comes from the combination and component, which lets
        // later passes add their records without reading earlier ones.
        for (int j = 0; j < 9; ++j) {
          for (int nd = 0; nd < nnode; ++nd) comp[nd] = base[12 * static_cast<std::size_t>(nd) + j];
          if (!alib::write_direct_raw(A14_UNIT, alib::stress_record(c, j + 1), comp.data(), 8 * comp.size()))
            force_write_stop("A14");
        }
      }
    }
    if (S >= 1) {
      for (int c = c0; c <= c1; ++c) {
        const double* base = &acc[12 * static_cast<std::size_t>(c - c0) * nnode];
        average_heading(2, "  --- NODAL AVERAGE STRESSES IN LOCAL COORDINATE -------", c,
                        "  NODE        σ1          σ2         σ12      Q31      Q32",
                        blanks(40) + "M11      M22      M12");
        // The axes records are read again for each combination, in the element order of the first
        // pass.
        alib::rewind_unit(TPF_UNIT);
        alib::ShellAxesRecord axes;
        for (alib::FieldRead got; (got = alib::next_fields(TPF_UNIT, rec, axes)) != alib::FieldRead::kEnd;) {
          if (got == alib::FieldRead::kShort) force_read_stop("TPF");
          const std::array<int32_t, 4>& nodes = axes.nodes;
          const int number = axes.number;
          const double t = axes.t;
          const int nn = nodes[2] == nodes[3] ? 3 : 4;
          echo("");
          echo(blanks(51) + " ELEMENT ID =" + fmt_i(number, 4));
          echo("  " + std::string(67, '-'));
          echo("");
          // NAME.A41 (layout: alib::ShellCornerHead, alib::ShellCornerValues)
          alib::ShellCornerHead eh{number, nn};
          if (!alib::write_fields(A41_UNIT, eh)) force_write_stop("A41");
          const Axes ax(axes.R.data());
          for (int j = 0; j < nn; ++j) {
            alib::ShellCornerValues corner;
            double* v = corner.v.data();
            // The nodal mean is shared, but each element sees it in its own axes, so a node is
            // printed and written once per element that meets there.
            global_to_node(ax, t, base + 12 * static_cast<std::size_t>(nodes[j] - 1), v);
            std::string l1 = " " + fmt_i(nodes[j], 5) + blanks(3), l2 = blanks(31);
            for (int q = 0; q < 5; ++q) l1 += fmt_e(v[q], 11, 4);
            for (int q = 5; q < 8; ++q) l2 += fmt_e(v[q], 11, 4);
            echo(l1);
            echo(l2);
            if (!alib::write_fields(A41_UNIT, corner)) force_write_stop("A41");
          }
        }
      }
    }
  }
}
}  // namespace

// Runs the element loop and then, with O = 2, the merge and the averaging. The order of closing
// and opening matters because units are used twice: a file has to be closed before the next one
// takes over its number.
void run_shell_forces(int32_t* work, int64_t words) {
  RecoveryRun run = begin_recovery(14, "SHELL");
  auto& [group, count, cs, dele, nstat, nnode, neq, ncol] = run;
  auto even = [](long long n) { return (n + 1) / 2 * 2; };
  VectorStore vs;
  // The sizes are in 32-bit words, two per real: 24 and 40 per column are the 12 membrane and 20
  // plate values.
  plan_vectors(vs, run, work, words, 2LL * nstat + 24LL * ncol + 40LL * ncol + even(7LL * nnode) + 6LL * nnode, K_UNIT);
  for (int u : {SCREEN, PRINT}) {
    put_banner(u, {0, 2, {"* * * * *   S H E L L   M E M B E R   F O R C E S   * * * * * *"}, 2, true});
    std::string n1 = "  NOTES :", n2 = "   1. MEMBRANE STRESSES ARE IN FORCE PER UNIT AREA",
                n3 = "   2. BENDING MOMENTS ARE IN MOMEMTS PER UNIT LENGTH";
    n1.resize(57, ' ');
    n2.resize(58, ' ');
    n3.resize(58, ' ');
    put_line(u, n1);
    put_line(u, n2);
    put_line(u, n3);
    put_line(u, "");
  }
  alib::print_unit_system();
  alib::open_job_file(T_UNIT, "T14", 2);
  std::vector<double> XYZ(3 * static_cast<std::size_t>(nnode));
  std::vector<int32_t> ID(7 * static_cast<std::size_t>(nnode));
  {
    int32_t r = nnode, c = 3;
    alib::read_real_array_file(XYZ, "XYZ", r, c);
    r = nnode;
    c = 7;
    alib::read_int_array_file(ID, "ID", r, c);
  }
  const Options op = shell_element_loop(cs, dele, vs, count, nstat, nnode, neq, ID, XYZ);
  alib::close_unit(T_UNIT);
  if (op.O == 2) {
    put_section_title("* * * * *  S H E L L  A V E R A G E   S T R E S S E S * * * * *");
    merge_shell_results();
    // NAME.U42 has to leave unit 3 before NAME.A41 is opened on it, and the vector file, where
    // there is one, has to leave unit 1 before NAME.A14.
    alib::close_unit(-U42_UNIT);
    if (vs.out_of_core) alib::close_unit(K_UNIT);
    const long long b = even(nnode);
    const long long per = 24LL * std::max(nnode, 1);
    // The number of combinations per pass is what fits beside the node counter at 24 words per
    // node. With 100 nodes and 10000 words, (10000 - 101) / 2400 gives 4. The lower bound of zero
    // covers a work array smaller than the counter.
    const long long B = std::min<long long>(cs.ncomb, std::max<long long>(0, (words - b - 1) / per));
    // one combination at least must fit; the memory message otherwise
    check_storage(per * std::max<long long>(B, 1) + b + 1, words);
    if (op.S != 0) {
      alib::open_job_file(A41_UNIT, "A41", 1);
      alib::ResultCounts h{count, cs.ncomb};
      if (!alib::write_fields(A41_UNIT, h)) force_write_stop("A41");
    }
    if (op.S != 1) alib::open_direct_file(A14_UNIT, "A14", 1, 0, 0, 0, nnode, 0);
    // With no combinations or no nodes there is nothing to average; the files are still opened and
    // closed.
    if (cs.ncomb > 0 && nnode > 0)
      shell_nodal_average(nnode, cs.ncomb, static_cast<int>(std::max<long long>(B, 1)), op.S, count);
    if (op.S >= 1) alib::close_unit(-TPF_UNIT);
    alib::close_unit(-U43_UNIT);
    if (op.S != 1) alib::close_unit(A14_UNIT);
    if (op.S != 0) alib::close_unit(A41_UNIT);
  }
  end_recovery(*run.kind, EndLine::Long);
}

}  // namespace kavel::recovery
