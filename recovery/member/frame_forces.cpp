// recovery/member/frame_forces: member forces of frame, steel-frame and tapered-frame groups
#include "member/frame_forces.h"

#include <analysislib/element_files.h>
#include <analysislib/job_files.h>
#include <analysislib/messages.h>
#include <analysislib/result_files.h>
#include <analysislib/result_check.h>
#include <analysislib/segment_reader.h>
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
#include "member/frame_sections.h"
#include "member/rein_data.h"
#include "member/section_stresses.h"

namespace kavel::recovery {

namespace {

// Recovers member forces for three kinds of frame group and writes them to the print file and, if
// asked, to a force file. Control lines and the element file's header settle the options and
// sizes, then storage is planned, and the member loop turns displacements into end forces, section
// forces per vector and finally combined forces. While it runs it keeps the largest value of each
// component and a list of sections near it, from which the closing tables are printed. Data lines
// and element records are read strictly in sequence, so the order of the reading steps must not
// change.
constexpr int U_UNIT = 7;
constexpr int T_UNIT = 8;
constexpr int K_UNIT = 2;

// The program's own: its group code (name, keyword and print file in the kind table), whether its
// members taper and whether it looks up the REIN segment.
struct Program {
  // Also the number in the file extensions: type 3 works with T3, U3 and K3.
  int type;
  bool tapered;
  bool rein;
};

Program program_of(FrameKind k) {
  switch (k) {
    case FrameKind::Frame: return {3, false, true};
    case FrameKind::SteelFrame: return {30, false, false};
    default: return {7, true, false};
  }
}

// Starts at zero, so a component that never differs from zero keeps member 0 and is left out of
// the closing table. Section and combination count from 1.
struct Extremum {
  double value = 0.0;
  int member = 0, section = 0, comb = 0;
};

const char* const COMPONENT_LABEL[6] = {"轴   力", "1-2剪力", "1-2弯矩", "1-3剪力", "1-3弯矩", "扭   矩"};

// State of one run for one group. Member data stays in the fields from one member to the next,
// because an element record may give only what changes.
class FrameRun {
 public:
  FrameRun(FrameKind kind, int32_t* work, int64_t words) : p_(program_of(kind)), work_(work), words_(words) {}
  void run();

 private:
  [[noreturn]] void bad_t_file() const {
    std::string n = std::to_string(p_.type);
    coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T" + n,
               "应力(内力)-位移文件 T" + n + " 错误");
  }
  [[noreturn]] void u_write_error() const { force_write_stop("U" + std::to_string(p_.type)); }
  void read_headers();
  void read_tables();
  void banner();
  void member_loop();
  void read_member();
  void next_member_line();
  void section_row(double x, const double F[6]);
  void print_maxima();
  void print_members_within();

  Program p_;
  const alib::ElementKind* kind_ = nullptr;
  int32_t* work_;
  int64_t words_;
  CombinationState cs_;
  OutputElements dele_;
  VectorStore vs_;
  int count_ = 0;  // members of the group
  int nlc_ = 0;    // static load cases of the job (columns of P in the element file)
  // Only the sign of O_ matters here: above zero the force file is written and the list of members
  // near the maxima is printed. N_ stays 0 for tapered members.
  int O_ = 2, N_ = 0;
  double rmax_ = 0.95;
  bool rein_ = false;
  int unit_code_ = 0;
  // element-file header and the current member's records (layouts: analysislib/element_files.h)
  alib::FrameHeader layout_;
  alib::FrameMemberHead head_;
  alib::FrameMemberValues values_;
  int nsect_ = 0, nlgrp_ = 0, nskip_ = 0, ntpts_ = 0, ntab_ = 0, nlval_ = 0, nlitem_ = 0;
  int nsv_ = 6, npr_ = 9;  // section values per section type, span-load values per load case
  std::vector<double> SINGLE, SECV;
  SpanLoadTable loads_;
  double rows_[12][3] = {};
  // current member
  int m_ = 0, kindrec_ = 0, number_ = 0, code_ = 0, sectype_ = 1;
  double L_ = 1.0, a_ = 0.0, b_ = 0.0, r_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<int32_t> EQ;
  std::vector<double> S, P;
  std::vector<int32_t> LG;
  // Becomes true at the first full record; shorter records lean on the matrix, length and axes
  // kept from it.
  bool have_matrix_ = false;
  int smcols_ = 0;  // columns of S of the last full record
  // member line
  int T_ = 0, G_ = 0, left_ = 0, ns_ = 2;
  ReinMember reinm_;
  SectionStresses stresses_;
  double lf_ = 1.0;
  // per-vector and per-section work
  std::vector<double> Z, E, FS, R, X;
  double A5_[5] = {};
  Extremum max_[6];
  // Sections that may reach RMAX times the final maxima: every section with a component at or above
  // RMAX times its maximum so far (the final maximum is never smaller, so no listed section is
  // missed). When the list fills, sections that have fallen below RMAX times the grown maxima are
  // dropped; only when most of it still qualifies is the list formed from the force file read back.
  struct Candidate {
    int member, section, comb;
    double F[6];
  };
  std::vector<Candidate> cand_;
  bool cand_overflow_ = false;
  static constexpr std::size_t MAX_CANDIDATES = 1u << 19;
  void add_candidate(int section, int comb, const double* F);
};

// Keeps a copy of the six forces, so the closing list normally needs no second pass over the force
// file. Both adding and dropping keep the order member, combination, section, which is also the
// order of that file.
void FrameRun::add_candidate(int section, int comb, const double* F) {
  if (cand_.size() == MAX_CANDIDATES) {
    std::erase_if(cand_, [&](const Candidate& cd) {
      for (int c = 0; c < 6; ++c)
        if (std::fabs(cd.F[c]) > 0.0 && std::fabs(cd.F[c]) >= rmax_ * max_[c].value) return false;
      return true;
    });
    // Dropping costs a pass over the whole list. If more than half survives, such passes would
    // come too often, so the list is given up and its memory released.
    if (cand_.size() > MAX_CANDIDATES / 2) {
      cand_overflow_ = true;
      cand_.clear();
      cand_.shrink_to_fit();
      return;
    }
  }
  Candidate cd{number_, section, comb, {}};
  for (int c = 0; c < 6; ++c) cd.F[c] = F[c];
  cand_.push_back(cd);
}

// Takes the sizes that all later reads of the element file depend on. ntpts_ and ntab_ stay 0 for
// tapered members, which switches the stress tables off.
void FrameRun::read_headers() {
  alib::RecordIn rec;
  layout_.tapered = p_.tapered;
  if (!alib::read_fields(T_UNIT, rec, layout_) || !alib::check(layout_)) bad_t_file();
  nsect_ = layout_.nsect;
  nlgrp_ = layout_.nlgrp;
  nskip_ = layout_.nskip;
  nlval_ = layout_.nlval;
  nlitem_ = layout_.nlitem;
  if (!p_.tapered) {
    ntpts_ = layout_.ntpts;
    ntab_ = layout_.ntab;
  }
}

// Called from member_loop, after run() has taken any stress tables from the same file: the section
// values and the load table stand between those and the first member.
void FrameRun::read_tables() {
  alib::RecordIn rec;
  alib::FrameSections sections;
  if (!alib::read_fields(T_UNIT, rec, sections, layout_)) bad_t_file();
  SINGLE = std::move(sections.area);
  SECV = std::move(sections.values);
  loads_ = SpanLoadTable{};
  if (nlgrp_ > 0) {
    alib::FrameLoadTable t;
    if (!alib::read_fields(T_UNIT, rec, t, layout_) || !alib::check(t, layout_)) bad_t_file();
    loads_.GLAST.assign(t.group_end.begin(), t.group_end.end());
    loads_.D = std::move(t.values);
    loads_.ILAST.resize(nlitem_);
    loads_.ITYPE.resize(nlitem_);
    // The file holds the two integers of an item side by side: item 2 (counted from 0) has its
    // ILAST at place 4 and its ITYPE at place 5.
    for (int i = 0; i < nlitem_; ++i) {
      loads_.ILAST[i] = t.item_pairs[2 * i];
      loads_.ITYPE[i] = t.item_pairs[2 * i + 1];
    }
  }
}

// Needs N_ already read, since a nonzero N_ selects the longer heading that also explains the
// stress tables.
void FrameRun::banner() {
  alib::print_unit_system();
  for (int u : {SCREEN, PRINT}) {
    if (p_.tapered)
      put_banner(u, {2, 2, {"* * * *    V F R A M E    M E M B E R   F O R C E S     * * * *"}, 4, false});
    else if (N_ == 0)
      put_banner(u, {2, 2, {"* * * *     F R A M E    M E M B E R   F O R C E S      * * * *"}, 4, false});
    else
      put_banner(u, {2,
                     2,
                     {"* *      F R A M E   M E M B E R   F O R C E S   A N D      * *",
                      "* *  S T R E S S E S  A T  S P E C I F I E D  S E C T I O N * *"},
                     4,
                     false});
    put_line(u, "");
    if (p_.tapered || N_ == 0) {
      put_line(u, " 内 力:");
      put_line(u, "");
      put_line(u, " 荷  载   距I端" + blanks(19) + "1-2 平面内" + blanks(14) + "1-3 平面内");
      put_line(u, " 组合号   距 离    轴力        剪力        弯矩        剪力        弯矩        扭矩");
      put_line(u, "");
    } else {
      put_line(u, "");
      put_line(u, " 内 力:");
      put_line(u, "");
      put_line(u, "      距I端" + blanks(23) + "1-2 平面内" + blanks(14) + "1-3 平面内");
      put_line(u, "      距 离        轴力        剪力        弯矩        剪力        弯矩        扭矩");
      put_line(u, "");
      put_line(u, "");
      put_line(u, " 指 定 截 面 的 最 大 应 力:");
      put_line(u, "");
      put_line(u, "   截  面   3&X-轴            1-2平面内弯矩引   1-3平面内弯矩引    扭矩引起的");
      put_line(u, "   类型号   夹  角  断面号     起的最大正应力    起的最大正应力    最大剪应力");
      put_line(u, "");
      put_line(u, "");
      put_line(u, " 指 定 截 面 各 点 的 应 力:");
      put_line(u, "");
      put_line(u, "    断面号    X-Y 坐标     3-2坐标        轴向正应力     X方向剪应力    Y方向剪应力");
      put_line(u, "");
      put_line(u, "");
    }
  }
}

// Record kind 1 replaces everything, kind 2 only the span loads, and any other kind repeats the
// previous member with new equations and number. S, P and LG are swapped, not copied, so their old
// storage can serve the next read.
void FrameRun::read_member() {
  alib::RecordIn rec;
  if (!alib::read_fields(T_UNIT, rec, head_) || !alib::check(head_, vs_.neq)) bad_t_file();
  m_ = head_.count;
  kindrec_ = head_.kind;
  number_ = head_.number;
  EQ.assign(head_.eq.begin(), head_.eq.end());
  if (kindrec_ == 1) {
    if (!alib::read_fields(T_UNIT, rec, values_, layout_, head_, nlc_)) bad_t_file();
    code_ = values_.code;
    sectype_ = values_.sectype;
    L_ = values_.length;
    a_ = values_.rigid_i;
    b_ = values_.rigid_j;
    std::copy(values_.axes.begin(), values_.axes.end(), r_);
    S.swap(values_.S);
    P.swap(values_.P);
    LG.swap(values_.LG);
    // the section type indexes the section values (tapered members and the reinforcement file use them)
    const bool uses_section = p_.tapered || rein_;
    // Written as a negation so that a length that is not a number is refused as well. Without
    // section use the type is checked only when the group has sections.
    if (!(L_ > 0.0) || (uses_section && (sectype_ < 1 || sectype_ > nsect_)) ||
        (!uses_section && nsect_ > 0 && (sectype_ < 1 || sectype_ > nsect_)))
      bad_t_file();
    have_matrix_ = true;
    smcols_ = m_;
    // Depends on the axes alone, so it is renewed just with a full record and stays valid for the
    // shorter ones.
    direction_rows(r_, rows_);
  } else if (kindrec_ == 2) {
    // span loads only; the rest is the member's before, which must exist and have as many equations
    if (!have_matrix_ || smcols_ != m_) bad_t_file();
    alib::FrameSpanLoads loads;
    if (!alib::read_fields(T_UNIT, rec, loads, layout_, nlc_)) bad_t_file();
    P.swap(loads.P);
    LG.swap(loads.LG);
  } else {
    // The number of equations must agree because the old matrix is multiplied with this member's
    // new equation list.
    if (!have_matrix_ || smcols_ != m_) bad_t_file();
  }
}

// One line serves a run of members: G=3 covers this member and the next three. A key missing from
// the line leaves its value as the line before set it.
void FrameRun::next_member_line() {
  DataLines::read_line();
  DataLines::ints("T", &T_, 1);
  DataLines::ints("G", &G_, 1);
  if (T_ > 9) {
    coded_message(1, "FRAME-51", "Number of output section required more than 9", "要求输出的截面数多于 9");
    // Nine inner sections plus the two ends make 11, the size of the section arrays in
    // member_loop.
    T_ = 9;
  }
  if (T_ < 0) T_ = 0;
  ns_ = std::max(T_ + 2, 2);
  left_ = std::max(G_, 0) + 1;
  if (rein_) reinm_.read_keys();
  if (ntab_ > 0) stresses_.member_line(sectype_);
}

// Prints up to the last nonzero component. Forces {10, 0, 5, 0, 0, 0} give three columns, the zero
// in the middle included, while a row of zeros shows only its distance.
void FrameRun::section_row(double x, const double F[6]) {
  int k = 0;
  double big = 0.0;
  for (int c = 0; c < 6; ++c) {
    if (F[c] != 0.0) k = c + 1;
  }
  for (int c = 0; c < k; ++c) big = std::max(big, std::fabs(F[c]));
  std::string line = blanks(3) + fmt_f(x, 8, 2);
  // A single large value turns the whole row to exponent form, so that its columns stay alike and
  // none overflows its 12 places.
  for (int c = 0; c < k; ++c) line += big >= 999999.0 ? fmt_e(F[c], 12, 4) : fmt_f(F[c], 12, 3);
  put_line2(ECHO, PRINT, line);
}

// Handles members in element-file order, which the block reading relies on. For each one the
// forces go from Z (element matrix times displacements) to E (end forces), FS (per section and
// vector) and R (combined).
void FrameRun::member_loop() {
  const int nv = cs_.nv, ncol = cs_.nv + cs_.nseis;
  Z.assign(6 * static_cast<std::size_t>(nv), 0.0);
  E.assign(6 * static_cast<std::size_t>(nv), 0.0);
  const int nsmax = 11;
  // Component c of vector v at section s lies at (s*ncol+v)*6+c, so one section's vectors stand
  // together as the combination routines get them. With ncol=4, section 2 starts at 48.
  FS.assign(static_cast<std::size_t>(nsmax) * 6 * ncol, 0.0);
  R.assign(static_cast<std::size_t>(nsmax) * 6, 0.0);
  X.assign(nsmax, 0.0);
  read_tables();
  if (rein_) reinm_.defaults(lf_);
  for (auto& m : max_) m = Extremum{};
  std::vector<alib::SectionForces> ubuf;  // a member's section records of every combination, written in one call
  alib::FrameForceHead head;

  for (int i = 0; i < count_; ++i) {
    // Must come before the member's products: out of core, V holds only the equations of the
    // current block.
    if (vs_.block_starts(i)) read_displacement_vectors(vs_, cs_);
    read_member();
    // The member record is read first, because the line's stress setup needs the section type of
    // this member.
    if (left_ == 0) next_member_line();
    --left_;
    const bool printed = dele_.printed(number_);
    if (printed) {
      if (p_.tapered) {
        put_line2(ECHO, PRINT, "");
        put_line2(ECHO, PRINT, " # MEM." + fmt_i(number_, 5) + " " + std::string(40, '-'));
      } else {
        put_line2(ECHO, PRINT, "");
        put_line2(ECHO, PRINT, "");
        put_line2(ECHO, PRINT, " 单元号: " + fmt_i(number_, 8) + " ------------------------------------");
      }
    }
    // Each tapered section type has 13 values in SECV, so type 3 starts at place 26.
    if (p_.tapered) gauss5_section_properties(&SECV[static_cast<std::size_t>(sectype_ - 1) * 13], A5_);
    const int ns = ns_;
    // Sections are evenly spaced between the rigid ends. L=6, a=b=0.3 and three sections give 0.3,
    // 3.0 and 5.7. ns is at least 2, so the divisor is never zero.
    for (int s = 0; s < ns; ++s) X[s] = a_ + s * (L_ - a_ - b_) / (ns - 1);
    if (O_ > 0) {
      head.number = number_, head.code = code_, head.sections = ns;
      head.position.assign(X.begin(), X.begin() + ns);
      // The head goes out before the member's section forces; reading back takes the number of
      // sections from it.
      if (!alib::write_fields(U_UNIT, head)) u_write_error();
    }
    if (rein_)
      write_rein_member(reinm_, a_, b_, SINGLE[sectype_ - 1], &SECV[static_cast<std::size_t>(sectype_ - 1) * 6],
                        L_ - a_ - b_);

    // per-vector end forces
    std::fill(Z.begin(), Z.end(), 0.0);
    // apply_stress_matrix adds, hence the clearing of Z just before.
    apply_stress_matrix(vs_, 6, 6, m_, EQ.data(), S.data(), Z.data());
    for (int v = 0; v < nv; ++v) {
      // Static vectors stand first and VLIST gives their load case, counted from 1. The other
      // vectors carry no span loads and pass a null pointer.
      const double* Pc = v < cs_.nvs ? &P[static_cast<std::size_t>(cs_.VLIST[v] - 1) * npr_] : nullptr;
      end_forces(&Z[6 * static_cast<std::size_t>(v)], L_, Pc, &E[6 * static_cast<std::size_t>(v)]);
    }
    // per-vector section forces, section by section
    for (int s = 0; s < ns; ++s) {
      const double x = X[s];
      double W = 0.0, Mw = 0.0;
      if (p_.tapered && x > 1e-5 * L_) {
        double Ai[5];
        gauss5_interpolate(Ai, A5_, 0.0, x / L_);
        W = x * gauss5_quadrature(Ai, 0);
        Mw = x * x * gauss5_quadrature(Ai, 1);
      }
      double* Fs = &FS[static_cast<std::size_t>(s) * 6 * ncol];
      for (int v = 0; v < nv; ++v) {
        double* F = Fs + 6 * static_cast<std::size_t>(v);
        if (v < cs_.nvs) {
          const int c = cs_.VLIST[v] - 1;
          const double* Pc = &P[static_cast<std::size_t>(c) * npr_];
          section_from_end_forces(&E[6 * static_cast<std::size_t>(v)], x, Pc + 6, F);
          if (p_.tapered) {
            // Places 9 to 11 exist only in the 12-value load columns of tapered members; with 9
            // values per case this would read into the next case.
            F[0] -= W * Pc[9];
            F[1] += W * Pc[10];
            F[2] += Mw * Pc[10];
            F[3] += W * Pc[11];
            F[4] += Mw * Pc[11];
          }
          // A group number of zero or less means that this load case puts no load group on the
          // member.
          if (LG[c] > 0) add_load_group(loads_, LG[c], rows_, x, L_, F);
        } else {
          section_from_end_forces(&E[6 * static_cast<std::size_t>(v)], x, nullptr, F);
        }
      }
      // Done once per section ahead of the combinations, since every combination below uses the
      // same modal result.
      if (cs_.nseis > 0) combine_modal_cqc(cs_, Fs, 6, 6);
    }
    // combinations
    ubuf.resize(static_cast<std::size_t>(ns) * cs_.ncomb);
    for (int n = 1; n <= cs_.ncomb; ++n) {
      const double* M = cs_.multipliers(n);
      for (int s = 0; s < ns; ++s) {
        double* Rs = &R[6 * static_cast<std::size_t>(s)];
        combine_with_modal_done(cs_, M, &FS[static_cast<std::size_t>(s) * 6 * ncol], Rs, 6, 6);
        // check_finite is called only when a value has already failed, with the member number for
        // its message.
        if (!(std::isfinite(Rs[0]) && std::isfinite(Rs[1]) && std::isfinite(Rs[2]) && std::isfinite(Rs[3]) &&
              std::isfinite(Rs[4]) && std::isfinite(Rs[5])))
          alib::check_finite(std::span<const double>(Rs, 6), "Section Forces Of Member", number_);
        bool near = false;
        for (int c = 0; c < 6; ++c) {
          const double v = std::fabs(Rs[c]);
          // Strictly greater, so of equal values the first one met is reported.
          if (v > max_[c].value) max_[c] = {v, number_, s + 1, n};
          // The maximum has just been updated, so a section that sets a new one is always listed.
          // With RMAX 0.95 and a maximum of 100, a value of 95 is listed and 94 is not. The test
          // against zero keeps unloaded sections out.
          near = near || (v > 0.0 && v >= rmax_ * max_[c].value);
        }
        if (near && O_ > 0 && !cand_overflow_) add_candidate(s + 1, n, Rs);
      }
      if (rein_) write_rein_type(cs_.TYPE[n - 1]);
      if (printed) {
        put_line2(ECHO, PRINT, "");
        if (!stresses_.wanted() && N_ == 0) {
          put_line2(ECHO, PRINT, " " + fmt_i(n, 3));
          for (int s = 0; s < ns; ++s) section_row(X[s], &R[6 * static_cast<std::size_t>(s)]);
        } else {
          put_line2(ECHO, PRINT, "   荷载组合号:" + fmt_i(n, 3));
          put_line2(ECHO, PRINT, "");
          put_line2(ECHO, PRINT, "     内 力:");
          put_line2(ECHO, PRINT, "");
          double mean = 0.0;
          for (int s = 0; s < ns; ++s) {
            section_row(X[s], &R[6 * static_cast<std::size_t>(s)]);
            mean += R[6 * static_cast<std::size_t>(s)];
          }
          // Gets the mean axial force over the member's sections besides the forces themselves.
          stresses_.print(R.data(), ns, mean / ns);
        }
      }
      if (O_ > 0)
        for (int s = 0; s < ns; ++s)
          std::copy_n(&R[6 * static_cast<std::size_t>(s)], 6, ubuf[static_cast<std::size_t>(n - 1) * ns + s].f.begin());
    }
    // The records lie combination by combination, with the sections inside each one;
    // print_members_within reads them back in the same nesting.
    if (O_ > 0 && !alib::write_field_records(U_UNIT, ubuf.data(), static_cast<std::size_t>(ns) * cs_.ncomb))
      u_write_error();
  }
}

void FrameRun::print_maxima() {
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, "");
    put_line(u, " 内 力 分 量 的 最 大 值");
    put_line(u, std::string(78, '-'));
    put_line(u, "     内力分量         最大值      单元号  断面位置号  荷载组合号");
  }
  // A component whose maximum is 1e-6 or less is treated as absent and gets no line.
  for (int c = 0; c < 6; ++c) {
    if (!(max_[c].value > 1e-6)) continue;
    put_line2(ECHO, PRINT,
              blanks(6) + COMPONENT_LABEL[c] + fmt_f(max_[c].value, 15, 3) + blanks(3) + fmt_i(max_[c].member, 8) +
                  blanks(5) + fmt_i(max_[c].section, 3) + blanks(9) + fmt_i(max_[c].comb, 3));
  }
}

void FrameRun::print_members_within() {
  double limit[6];
  bool active[6];
  for (int c = 0; c < 6; ++c) {
    // Without this a component that is zero throughout would have the limit 0, and every section
    // would reach it.
    active[c] = max_[c].value > 1e-6;
    limit[c] = max_[c].value * rmax_;
  }
  for (int u : {SCREEN, PRINT}) {
    put_line(u, "");
    put_line(u, "");
    put_line(u, "");
    put_line(u, " 内 力 分 量 值 达 到" + fmt_f(rmax_ * 100.0, 5, 1) + "% 最 大 值 的 单 元");
    put_line(u, " 及 其 内 力 值");
    put_line(u, std::string(113, '-'));
    put_line(u,
             "    单元号 断面位置号 荷载组合号 内力分量标记     轴力     1-2剪力     1-2弯矩     1-3剪力      1-3弯矩  "
             "     扭矩");
  }
  // Tests again against the final maxima, because candidates were chosen while the maxima were
  // still growing. The marks show which components qualify: axial force and 1-2 moment alone give
  // *0*000.
  auto row = [&](int member, int s, int n, const double* F) {
    std::string marks;
    bool any = false;
    for (int c = 0; c < 6; ++c) {
      bool hit = active[c] && std::fabs(F[c]) >= limit[c];
      any = any || hit;
      marks += hit ? '*' : '0';
    }
    if (!any) return;
    std::string line =
        fmt_i(member, 8) + blanks(3) + fmt_i(s, 5) + blanks(7) + fmt_i(n, 5) + blanks(6) + blanks(8 - 6) + marks;
    for (int c = 0; c < 6; ++c) line += fmt_f(F[c], 12, 3);
    put_line2(ECHO, PRINT, line);
  };
  if (!cand_overflow_) {
    for (const Candidate& cd : cand_) row(cd.member, cd.section, cd.comb, cd.F);
    return;
  }
  // read the force file back
  alib::rewind_unit(U_UNIT);
  alib::RecordIn rec;
  auto bad = [&]() { force_read_stop("U" + std::to_string(p_.type)); };
  alib::ResultCounts counts;
  // The counts at the head of the file are read only to get past them; the loops use the run's own
  // counts.
  if (!alib::read_fields(U_UNIT, rec, counts)) bad();
  alib::FrameForceHead head;
  alib::SectionForces F;
  for (int i = 0; i < count_; ++i) {
    if (!alib::read_fields(U_UNIT, rec, head)) bad();
    for (int n = 1; n <= cs_.ncomb; ++n)
      for (int s = 1; s <= head.sections; ++s) {
        if (!alib::read_fields(U_UNIT, rec, F)) bad();
        row(head.number, s, n, F.f.data());
      }
  }
}

// Options come first, then sizes, storage and headings, and only then the members.
void FrameRun::run() {
  const std::string ext = std::to_string(p_.type);
  RecoveryRun opened = begin_recovery(p_.type, alib::element_kind(p_.type)->keyword, [&](RecoveryRun&) {
    unit_code_ = alib::get_cw33();
    lf_ = alib::length_factor(unit_code_);
    // find_header moves the reading place in the data file, so this search must not be moved below
    // the read_line that fetches the control line.
    if (p_.rein && DataLines::find_header("REIN")) {
      alib::open_job_file(RN_UNIT, "RN", 1);
      read_rein_options(unit_code_);
      rein_ = true;
    }
  });
  kind_ = opened.kind;
  count_ = opened.count;
  cs_ = std::move(opened.cs);
  dele_ = std::move(opened.dele);
  DataLines::read_line();
  // O, RMAX and N are all keys of this one line; no further line is read before N has been taken.
  DataLines::ints("O", &O_, 1);
  if (O_ > 0) {
    alib::open_job_file(U_UNIT, "U" + ext, 1);
    alib::ResultCounts head{count_, cs_.ncomb};
    if (!alib::write_fields(U_UNIT, head)) u_write_error();
  }
  alib::open_job_file(T_UNIT, "T" + ext, 2);
  DataLines::reals("RMAX", &rmax_, 1);
  // A ratio outside (0, 1] falls back to 0.95; above 1 not even the maximum itself would be
  // listed.
  if (rmax_ <= 0.0 || rmax_ > 1.0) rmax_ = 0.95;
  read_headers();
  if (!p_.tapered) DataLines::ints("N", &N_, 1);
  // Both widths must be set before the word count and the member loop, which step through section
  // values and span loads with them.
  nsv_ = p_.tapered ? 13 : 6;
  npr_ = p_.tapered ? 12 : 9;
  nlc_ = opened.nstat;
  vs_.neq = opened.neq;

  // words taken below the vectors: combination state, output list, load table, section values,
  // the member's span loads and the per-vector and per-section arrays
  const int ncol = opened.ncol;
  long long F = cs_.words() + dele_.words();
  // Integers take one word, rounded up to an even count, and reals two. With nlgrp=3, nlitem=4,
  // nlval=20 this adds 12+40 = 52 words.
  F += (nlgrp_ + 2LL * nlitem_ + 1) / 2 * 2 + 2LL * nlval_;
  F += 2LL * nsect_ * (1 + nsv_);
  F += (nlc_ + 1) / 2 * 2 + 2LL * npr_ * nlc_;
  F += 2LL * 6 * cs_.nv * 2 + 2LL * 11 * 6 * ncol + 2LL * 11 * 7;
  check_storage(F, words_);
  P.assign(static_cast<std::size_t>(npr_) * nlc_, 0.0);
  LG.assign(nlc_, 0);
  // section lines (read for their stress points when the element file has stress tables), load-group
  // lines and further lines of the segment
  if (ntab_ > 0) {
    // Reads the stress tables from the element file, so it has to stand between read_headers and
    // the section tables read in member_loop.
    if (!stresses_.read_tables(T_UNIT, nsect_, ntab_, ntpts_, N_))
      coded_stop(2, "FORCE-10", "Bad Stress(Internal forces)-Displacement file T3 or T30",
                 "应力(内力)-位移文件 T3 或 T30 错误");
  } else {
    if (!alib::skip_data_lines(nsect_)) bad_t_file();
  }
  // The element file counts the segment's section, load-group and further lines: they must be there.
  if (!alib::skip_data_lines(int64_t(nlgrp_) + nskip_)) bad_t_file();
  // The vectors get what remains of the work array above the F words counted so far.
  plan_vector_store(vs_, work_, F, words_, cs_.nv, vs_.neq, count_, K_UNIT, "K" + ext);
  banner();
  member_loop();
  print_maxima();
  if (O_ > 0) print_members_within();
  alib::close_unit(T_UNIT);
  // The read-ahead file was opened only for an out-of-core plan.
  if (vs_.out_of_core) alib::close_unit(K_UNIT);
  if (O_ > 0) alib::close_unit(U_UNIT);
  if (rein_) alib::close_unit(RN_UNIT);
  end_recovery(*kind_, EndLine::Short);
}

}  // namespace

void run_frame_member_forces(FrameKind kind, int32_t* work, int64_t words) {
  FrameRun run(kind, work, words);
  run.run();
}

}  // namespace kavel::recovery
