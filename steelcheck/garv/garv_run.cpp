// garv_run: the driver of the steel check and its member loop.
//
// For every member of the steel-frame group, every selected load combination and every output section
// the forces of NAME.U30 are converted to N and mm (N compression positive), the section is classified,
// checked by the rules of its kind, and its results are written to NAME.FGV; per member the governing
// results go to the listings.
//
// NAME.FGV (unformatted sequential): record 1 (NE, NC) int32; per member a header (member number, T)
// int32 + T positions (float64, model length units); then per selected combination and section one
// record of 18 float64 and one int32:
//   1 strength stress  2 its ratio  3 f  4 stability stress  5 its ratio  6 shear stress  7 its ratio
//   8 fv  9 effective-length factor about the 2-axis  10 about the 3-axis  11 slenderness about the
//   2-axis  12 allowable slenderness  13 slenderness about the 3-axis  14 allowable slenderness
//   15 flange width-thickness ratio  16 its limit  17 web depth-thickness ratio  18 its limit
//   19 governing-item code of the member's largest stability stress so far.
// A section record holds 148 bytes and a member header 8 + 8·T, so a reader tells them apart by length;
// members that are not checked have a header and no section records.
// Fields a section does not compute are 0. An unbounded stress (a beam-column at or beyond its
// amplification limit) is written as +∞ with an unbounded ratio: not satisfied.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include <analysislib/analysislib.h>
#include <analysislib/result_files.h>
#include <analysislib/drivers.h>

#include "garv/garv.h"

namespace garv {

namespace {

struct UnitOutput final : CheckOutput {
  void print(std::string_view line) override { alib::put_line(alib::kPrintUnit, line); }
  void detail(std::string_view line) override { alib::put_line(kSgvUnit, line); }
  void check(std::string_view line) override { alib::put_line(kDgvUnit, line); }
};

// Sections whose values a check divides by must hold them.
void check_section(const Section& s, int number, int member, const CheckContext& c) {
  if (s.grade < 1 || s.grade > 4)
    garv_error(" *** SECTION " + std::to_string(number) + " OF MEMBER " + std::to_string(member) + ": GRADE " +
                   std::to_string(s.grade),
               "GARV-10", "Steel Grade Code Out Of Range", "钢材等级代码超出范围");
  std::string what;
  if (!(s.As > 0))
    what = "AREA";
  else if (!(s.An > 0))
    what = "NET AREA";
  else if (!(s.I33 > 0) || !(s.I22 > 0))
    what = "MOMENT OF INERTIA";
  else if (s.shape >= 81 &&
           (!(s.A1 > 0) || !(s.A2 > 0) || !(s.I12 > 0) || !(s.I22L > 0) || !(s.I13 > 0) || !(s.I23 > 0) || !(s.a > 0)))
    what = "LIMB AREA, INERTIA OR DISTANCE";
  else if (s.shape >= 81 && c.Lf != 0 && !(s.A1x > 0))
    what = "LACING AREA";
  else if (s.shape == 83 && c.Lf != 0 && !(s.theta > 0))
    what = "LACING AREA OF THE SECOND PLANE";
  else if (s.shape == 84 && c.Lf != 0 && !(std::cos(s.theta * 0.01745329277777778) != 0.0))
    what = "LACING ANGLE";
  if (what.empty()) return;
  garv_error(" *** SECTION " + std::to_string(number) + " OF MEMBER " + std::to_string(member) + ": " + what, "GARV-06",
             "Zero Area Or Inertia In Section Table", "截面表中面积或惯性矩为零");
}

// NAME.FGV (layout: alib::ResultCounts, alib::CheckMemberHead, alib::CheckSectionRecord).
void write_fgv(const std::vector<double>& v, int code) {
  alib::check_finite(std::span<const double>(v.data(), 18), "Steel Check Results Of A Member");
  alib::CheckSectionRecord r;
  std::copy_n(v.begin(), r.v.size(), r.v.begin());
  r.code = code;
  if (!alib::write_fields(kFgvUnit, r))
    garv_error(" *** " + alib::job_file_path("FGV"), "GARV-09", "Job File Write Error", "作业文件写入错误");
}

void update(Maxima& m, double s, double r, int comb, double pos, int code = 1) {
  if (s > m.s) {
    m.s = s;
    m.r = r;
    m.comb = comb;
    m.pos = pos;
    m.code = code;
  }
}

}  // namespace

void steel_check_members(Run& run) {
  UnitOutput out;
  read_dynamic_flags(run);
  read_check_options(run);
  {
    alib::ResultCounts counts{run.NE, run.NC};
    alib::write_fields(kFgvUnit, counts);
  }
  read_section_table(run);
  read_section_names(run);
  read_member_properties(run);
  if (static_cast<int>(run.members.size()) != run.NE)
    garv_error(" *** MEMBER LINES GIVE " + std::to_string(run.members.size()) + " MEMBERS, THE GROUP HAS " +
                   std::to_string(run.NE),
               "GARV-01", "Member Lines Do Not Match The Internal Force File", "构件数据与内力文件不一致");
  build_axial_force_file(run);
  write_headings(run);

  std::vector<double> length_m(run.NE, 0.0), weight_kg(run.NE, 0.0), section_length(run.M, 0.0);
  double total_weight = 0.0;
  CheckContext c;
  c.out = &out;
  c.output_level = run.output_level;

  for (int i = 0; i < run.NE; ++i) {
    const MemberRecord& m = run.members[i];
    MemberSummary sum;
    c.start_member();
    c.N = c.M2 = c.M3 = c.V2 = c.V3 = 0.0;
    c.lam2 = c.lam3 = c.lam1 = 0.0;
    WebState web;
    double flange_ratio = 0.0, flange_limit = 0.0, web_limit = 0.0;
    int gov_code = 1;  // item code belonging to the largest stability stress so far
    // Compressed in some checked combination: the member's slenderness is then held to the
    // compression limit, however the combinations are ordered.
    bool compressed = false;

    // Member header.
    double x[kMaxSections] = {};
    const int ns = read_member_header(m, x);
    const int number = m.number;
    {
      alib::CheckMemberHead head{number, ns, std::vector<double>(x, x + ns)};
      alib::write_fields(kFgvUnit, head);
    }

    // Section of the member.
    c.sec = run.sections[m.M - 1];
    const Section& q = c.sec;
    const int shape = q.shape;
    c.Lf = q.lattice == 0 ? 1 : 0;
    if (m.Q >= 0) check_section(q, m.M, m.number, c);
    if (shape >= 81 && q.As > 0) {
      c.y1 = q.A2 * q.a / q.As;
      c.y2 = q.A1 * q.a / q.As;
    }
    steel_design_strengths(c, q.grade, q.tmax);

    // Member values.
    c.Q = m.Q;
    c.Ibeam = m.Ibeam;
    c.Iload = m.Iload == 0 ? 1 : m.Iload;
    c.D = m.D;
    c.Z1 = m.Z[0];
    c.Z2 = m.Z[1];
    c.Z3 = m.Z[2];
    c.Z4 = m.Z[3];
    c.ast = m.ast;
    c.h1 = m.h1;
    c.a1 = m.a1;
    c.kM = m.kM;
    c.kV = m.kV;
    c.Fc = m.Fc;
    c.spacing_given = m.ast != 0.0;
    c.member = m.number;
    c.L = ns > 0 ? (x[ns - 1] - x[0]) * run.fl : 0.0;

    double F[kMaxSections][6];
    alib::RecordIn rec;
    alib::SectionForces f;
    for (int comb = 1; comb <= run.NC; ++comb) {
      for (int j = 0; j < ns; ++j) {
        if (!alib::read_fields(kU30Unit, rec, f)) force_file_error(number);
        std::copy_n(f.f.begin(), 6, F[j]);
      }
      if (run.selected[comb - 1] == 0 || m.Q < 0) continue;
      c.comb = comb;
      c.dynamic = run.dynamic[comb - 1];
      double AL1 = m.AL1, AL2 = m.AL2;
      effective_length_factor(run, m, 9, AL2, AL1, c.L, comb);
      effective_length_factor(run, m, 8, AL2, AL1, c.L, comb);

      // End-moment ratio of the combination for the lateral-torsional coefficient of beams.
      double end_ratio = 0.0;
      if (ns > 0) {
        const double mfirst = F[0][2] * run.ff * run.fl, mlast = F[ns - 1][2] * run.ff * run.fl;
        end_ratio = mlast != 0.0 ? mfirst / mlast : 0.0;
        if (end_ratio > 1.0) end_ratio = 1.0 / end_ratio;
      }

      for (int j = 0; j < ns; ++j) {
        c.L2eff = AL2 * c.L;
        c.L3eff = AL1 * c.L;
        if (shape == 13) steel_design_strengths(c, q.grade, q.tmax);
        c.N = -F[j][0] * run.ff;
        c.V2 = std::fabs(F[j][1] * run.ff);
        c.M3 = F[j][2] * run.ff * run.fl;
        c.V3 = std::fabs(F[j][3] * run.ff);
        c.M2 = F[j][4] * run.ff * run.fl;
        c.position = x[j] * run.fl / 1000.0;

        const int kind = m.Q != 0 ? m.Q : classify_member_forces(c);
        sum.kind = std::max(sum.kind, kind);

        CheckResult r;
        bool checked = true, slender = false;
        if (kind == 1) {
          member_slenderness(c, shape, kind);
          r = check_axial_member(c, c.N, c.lam2, c.lam3, q.n1n, q.An, q.As, shape, 1);
          slender = true;
        } else if (kind == 2) {
          if (shape <= 80) {
            const int flag_before = c.stability_flag;
            r = check_bending_member(c, shape, end_ratio, web);
            slender = flag_before != -1 && shape != 14 && c.stability_flag != -1;
          } else {
            checked = false;
          }
        } else if (kind == 4 || kind == 5) {
          r = check_eccentric_member(c, shape, kind);
          slender = true;
        } else {
          checked = false;
        }

        if (checked) {
          update(sum.strength, r.stress, r.ratio, comb, c.position);
          const double before = sum.stability.s;
          update(sum.stability, r.stab, r.stab_ratio, comb, c.position, r.code);
          if (sum.stability.s != before) gov_code = r.code;
          if (kind == 2) update(sum.shear, r.third, r.third_ratio, comb, c.position);
        }

        double fr = 0.0, fl = 0.0, wr = 0.0, wl = 0.0;
        if (c.output_level >= 0 && (kind == 2 || ((kind == 1 || kind == 4 || kind == 5) && c.N > 0))) {
          const PlateLimits p = plate_slenderness_limits(c, flange_ratio, shape, kind);
          flange_ratio = p.flange_ratio;
          flange_limit = p.flange_limit;
          web_limit = p.web_limit;
          fr = p.flange_ratio;
          fl = p.flange_limit;
          wl = p.web_limit;
          local_limit_overrides(c, fr, fl, wl, wr, kind, shape);
          flange_limit = fl;
        }
        double allow = 0.0;
        if (kind == 1 || kind == 4 || kind == 5) {
          allow = c.N > 0 ? m.Y1 : m.Y2;
          if (c.N > 0) compressed = true;
        }

        std::vector<double> v(18, 0.0);
        if (checked) {
          v[0] = r.stress;
          v[1] = r.ratio;
          v[2] = c.f;
          v[3] = r.stab;
          v[4] = r.stab_ratio;
          v[5] = r.third;
          v[6] = r.third_ratio;
          v[7] = c.fv;
        }
        v[8] = AL2;
        v[9] = AL1;
        if (slender) {
          v[10] = c.lam2;
          v[11] = allow;
          v[12] = c.lam3;
          v[13] = allow;
        }
        v[14] = fr;
        v[15] = fl;
        v[16] = wr;
        v[17] = wl;
        write_fgv(v, gov_code);
      }
    }

    // Member totals.
    length_m[i] = c.L / 1000.0;
    weight_kg[i] = q.As * length_m[i] * 7.85 / 1000.0;
    total_weight += weight_kg[i];
    if (m.M >= 1 && m.M <= run.M) section_length[m.M - 1] += length_m[i];

    const bool local = c.output_level >= 0 && (c.N > 0 || sum.kind == 2);
    if (local && m.Q >= 0 && sum.kind > 0) {
      const PlateLimits p = plate_slenderness_limits(c, flange_ratio, shape, sum.kind);
      flange_ratio = p.flange_ratio;
      flange_limit = p.flange_limit;
      web_limit = p.web_limit;
      double wr = 0.0;
      local_limit_overrides(c, flange_ratio, flange_limit, web_limit, wr, sum.kind, shape);
    }
    print_member_summary(sum, m.number);
    if (sum.kind == 1 || sum.kind == 4 || sum.kind == 5) {
      member_slenderness(c, shape, 2);
      print_slenderness_summary(c.lam2, c.lam3, compressed ? 1.0 : c.N, m);
    }
    if (local && run.NC > 0 && run.selected[run.NC - 1] != 0 && m.Q >= 0 && sum.kind > 0) {
      print_local_stability_summary(c, flange_ratio, flange_limit, web_limit, web.ratio, sum.kind, shape);
    } else {
      dashes(alib::kPrintUnit, 83);
      dashes(kSgvUnit, 103);
    }
    if (c.output_level > 0) dashes(kDgvUnit, 103);
  }
  print_material_tables(run, length_m, weight_kg, section_length, total_weight);
}

}  // namespace garv

using namespace garv;

void run_steel_check(int32_t* /*work*/, int32_t words) {
  alib::start_run("GARV", 1);
  alib::open_print_file("SA2");
  std::string stars;
  for (int k = 0; k < 37; ++k) stars += " *";
  const std::initializer_list<int> both = {alib::kScreen, alib::kPrintUnit};
  alib::put_line(both, stars);
  alib::put_line(both, " * * *                         钢 结 构 校 核 程 序                  * * *");
  alib::put_line(both, stars);
  alib::put_line(both, "");
  alib::put_line(both, "");

  Run run;
  int32_t ne = 0;
  alib::check_element_attached(30, "SFRAME", ne);
  run.NE = ne;

  int32_t flag, st;
  alib::find_header("SPEC", flag);
  if (flag == 0) {
    alib::read_data_line();
    int32_t n[1] = {1};
    alib::get_int_values("N", n, 1, st);
    run.Nspec = n[0];
  }

  alib::find_data_segment("SFRAME", st);
  alib::read_data_line();
  int32_t ml[2] = {0, 0};
  alib::get_int_values(" ", ml, 2, st);
  if (ml[0] == 0) alib::get_int_values("M", &ml[0], 1, st);
  if (ml[1] == 0) alib::get_int_values("L", &ml[1], 1, st);
  run.M = std::max(ml[0], 0);
  run.L = std::max(ml[1], 0);
  for (int k = 0; k < run.M + run.L; ++k) alib::read_data_line();

  // Pre-scan of the member lines: the largest member number they generate.
  run.Nmax = run.NE;
  while (true) {
    alib::read_data_line();
    int32_t n[1] = {0}, G[6] = {0, 0, 0, 0, 0, 0};
    alib::get_int_values(" ", n, 1, st);
    if (n[0] <= 0) break;
    alib::get_int_values("G", G, 6, st);
    const int g1 = std::max(G[0], 0), g2 = G[1] == 0 ? 1 : G[1];
    for (int k = 0; k <= g1; ++k) run.Nmax = std::max(run.Nmax, n[0] + k * g2);
  }

  // A model whose nodes all share X, Y or Z with node 1 is plane.
  const int32_t nodes = alib::job_record().int3;
  std::vector<double> xyz(static_cast<size_t>(std::max(nodes, 1)) * 3);
  int32_t rows = nodes, cols = 3;
  alib::read_real_array_file(std::span<double>(xyz), "XYZ", rows, cols);
  run.dim = 3;
  for (int d = 0; d < 3 && run.dim == 3 && rows > 0; ++d) {
    bool same = true;
    for (int k = 1; k < rows && same; ++k)
      same = xyz[static_cast<size_t>(d) * rows + k] == xyz[static_cast<size_t>(d) * rows];
    if (same) run.dim = 2;
  }

  alib::open_job_file(kU30Unit, "U30", 2);
  {
    alib::RecordIn rec;
    alib::ResultCounts counts;
    if (!alib::read_fields(kU30Unit, rec, counts))
      garv_error(" *** " + alib::job_file_path("U30"), "GARV-05", "Internal Force File Ends Early Or Is Damaged",
                 "内力文件不完整或已损坏");
    // Each member holds at least one section record of 48 bytes (and its framing) per combination:
    // a count the file cannot hold is damage, not a size to allocate and walk.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(alib::job_file_path("U30"), ec);
    const int64_t nc = counts.combinations;
    if (!ec &&
        nc * std::max<int64_t>(run.NE, 1) * alib::framed_bytes(alib::SectionForces{}) > static_cast<int64_t>(bytes))
      garv_error(" *** " + alib::job_file_path("U30"), "GARV-05", "Internal Force File Ends Early Or Is Damaged",
                 "内力文件不完整或已损坏");
    run.NC = static_cast<int>(nc);
  }

  // Storage of the arrays of the run, in 4-byte words.
  const int64_t NC = run.NC, M = run.M, NE = run.NE;
  const auto even = [](int64_t w) { return (w + 1) / 2 * 2; };
  const int64_t need = 2 * NC + 88 * M + 36 * NE + even(15 * NE) + even(6 * M) + even(NC) + even(NC) + 2 * NC +
                       even(run.Nmax) + 2 * int64_t(std::max(run.Nspec, 0));
  alib::check_storage(need, words);

  steel_check_members(run);

  alib::close_unit(-kSatUnit);
  {
    std::error_code ec;  // a scratch file left by an earlier run goes too
    std::filesystem::remove(alib::job_file_path("SAT"), ec);
  }
  alib::close_unit(kSgvUnit);
  alib::close_unit(kDgvUnit);
  alib::close_unit(kFgvUnit);
  alib::close_unit(kU30Unit);
  alib::write_system_files();
  alib::put_line(both, "");
  alib::put_line(both, "");
  alib::put_line(both, "   \"G A R V \"结束");
  alib::put_line(both, "");
  alib::put_line(both, "");
}
