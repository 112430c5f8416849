// garv_listings: headings, the per-member summary lines of the print file NAME.SA2 and the detail
// listing NAME.SGV, the slenderness and local-stability summaries and the material tables.
#include <cmath>

#include <analysislib/analysislib.h>

#include "garv/garv.h"

namespace garv {

namespace {

// These two units carry parallel reports of the same member: SA2 gets a line for the governing
// item plus limits that need attention, while SGV lists the checked items one by one. A new line
// has to fit the columns of its own unit, since the headings, rules and rows are aligned only by
// hand-padded text.
const int SA2 = alib::kPrintUnit;
const int SGV = kSgvUnit;

// Closes a result row with the combination and the position at which the maximum occurred; the
// driver stores that position in metres.
std::string tail(const Maxima& m) { return fmt_i(m.comb, 3) + fmt_f(m.pos, 10, 2); }
std::string sga(const Maxima& m) { return fmt_f(m.s, 10, 2); }

// SGV verdict texts: prefix + band.
std::string band_text(const char* prefix, double r) {
  // Indexed directly by verdict(), which must therefore return 0, 1 or 2. The shorter texts are
  // padded to the width of the longest so that the ratio after them stays in its column.
  static const char* const t[3] = {"过于安全  ", "满足要求  ", "不满足要求"};
  return std::string(prefix) + t[verdict(r)];
}

// The 24 blanks stand in for the number and type columns. Counting a Chinese character as two
// columns, 24 + 10 puts the stress at column 34, as 7 + 14 + 13 does in the axial strength line.
void sgv_stability(const Maxima& m) {
  alib::put_line(SGV, blanks(24) + "稳定正应力" + sga(m) + band_text("   整体稳定:  ", m.r) + fmt_f(m.r, 10, 3) +
                          "   内力组合" + tail(m));
}

// SA2 lines of axial members: verdict and item columns shift by two when the verdict is longer.
void sa2_axial(int number, const Maxima& m, bool stability) {
  // Verdict plus item must total 28 columns: 14 + 14 normally, 16 + 12 for the longer verdict.
  // Changing one text means changing its partner.
  static const char* const v[3] = {"      过于安全", "      满足要求", "      不满足要求"};
  const int b = verdict(m.r);
  const char* item =
      stability ? (b == 2 ? "    整体稳定" : "      整体稳定") : (b == 2 ? "        强度" : "          强度");
  alib::put_line(SA2, fmt_i(number, 7) + "    轴力构件" + v[b] + item + fmt_f(m.r, 11, 3) + "      内力组合" + tail(m));
}

}  // namespace

void dashes(int unit, int n) { alib::put_line(unit, std::string(n, '-')); }

void write_headings(const Run& run) {
  alib::put_line(SA2, "");
  alib::put_line(SA2, std::string("    构件号 ") + "  构件类型" + "    检验结果" + "       控制项目" +
                          (run.dim == 2 ? "    应力比" : "     应力比") + "     荷载组合号" + "     位置");
  alib::put_line(SA2, "");
  dashes(SA2, 83);
  alib::put_line(SGV, "");
  alib::put_line(SGV, std::string("    构件号 ") + "  构件类型" + "    检验项目" + "       数值" + "       检验结果" +
                          "             应力比" + "   荷载组合号" + "     位置");
  alib::put_line(SGV, "");
  dashes(SGV, 103);
  // The driver rules off this unit after each member under the same output_level condition, so the
  // two tests must stay in step.
  if (run.output_level > 0) {
    alib::put_line(kDgvUnit, "");
    alib::put_line(kDgvUnit, std::string("    构件号 ") + "  构件类型" + "    检验项目" + "      数值" + blanks(13) +
                                 "检验结果" + "         应力比" + "   荷载组合号" + "     位置");
    alib::put_line(kDgvUnit, "");
    dashes(kDgvUnit, 103);
  }
}

// Works from maxima gathered over all checked combinations and sections. The governing item is
// picked by stress magnitude; the ratio, combination and position printed are those stored with
// that stress. kind is the highest kind met at any section, so a member classified 1 at one
// section and 4 at another is reported as 4.
void print_member_summary(const MemberSummary& m, int number) {
  const Maxima &s1 = m.strength, &s2 = m.stability, &s3 = m.shear;
  const double a1 = std::fabs(s1.s), a2 = std::fabs(s2.s), a3 = std::fabs(s3.s);
  if (m.kind == 1) {
    alib::put_line(SGV, fmt_i(number, 7) + "    轴力构件  " + "   强度正应力" + sga(s1) +
                            band_text("       强度:  ", s1.r) + fmt_f(s1.r, 10, 3) + "   内力组合" + tail(s1));
    if (s2.s != 0.0) sgv_stability(s2);
    // Equal stresses report stability here, whereas the eccentric branch below gives a tie to
    // strength.
    if (a1 <= a2)
      sa2_axial(number, s2, true);
    else
      sa2_axial(number, s1, false);
  } else if (m.kind == 2) {
    alib::put_line(SGV, fmt_i(number, 7) + "    受弯构件  " + "   强度正应力" + sga(s1) +
                            band_text("   抗弯强度:  ", s1.r) + fmt_f(s1.r, 10, 3) + "   内力组合" + tail(s1));
    alib::put_line(SGV, blanks(24) + "    剪应力" + sga(s3) + band_text("   抗剪强度:  ", s3.r) + fmt_f(s3.r, 10, 3) +
                            "   内力组合" + tail(s3));
    sgv_stability(s2);
    // v1 varies in width and is balanced by the item text, while v2 is padded to a fixed 13
    // columns. Both layouts fill 40 columns between member number and ratio: 12 + 28 for strength,
    // 16 + 13 + 11 for shear and stability.
    static const char* const v1[3] = {"      过于安全", "      满足要求", "      不满足要求"};
    static const char* const v2[3] = {"  过于安全   ", "  满足要求   ", "  不满足要求 "};
    // One line for the governing item; a tie of strength and shear above stability takes strength.
    if (a3 > a1 && a3 > a2) {
      alib::put_line(SA2, fmt_i(number, 7) + "    受弯构件    " + v2[verdict(s3.r)] + "   抗剪强度" +
                              fmt_f(s3.r, 11, 3) + "      内力组合" + tail(s3));
    } else if (a2 >= a1 && a2 >= a3) {
      // Stability wins its ties: strength 150, stability 150 and shear 120 end here, as do three
      // equal stresses.
      alib::put_line(SA2, fmt_i(number, 7) + "    受弯构件    " + v2[verdict(s2.r)] + "   整体稳定" +
                              fmt_f(s2.r, 11, 3) + "      内力组合" + tail(s2));
    } else {
      const int b = verdict(s1.r);
      alib::put_line(SA2, fmt_i(number, 7) + "    受弯构件" + v1[b] + (b == 2 ? "    抗弯强度" : "      抗弯强度") +
                              fmt_f(s1.r, 11, 3) + "      内力组合" + tail(s1));
    }
  } else if (m.kind == 4 || m.kind == 5) {
    alib::put_line(SGV, fmt_i(number, 7) + "    偏心受力构件" + " 强度正应力" + sga(s1) +
                            band_text("       强度:  ", s1.r) + fmt_f(s1.r, 10, 3) + "   内力组合" + tail(s1));
    if (s2.s != 0.0) sgv_stability(s2);
    static const char* const v[3] = {"  过于安全 ", "  满足要求 ", "  不满足要求 "};
    if (a1 < a2) {
      const int b = verdict(s2.r);
      alib::put_line(SA2, fmt_i(number, 7) + "    偏心受力构件" + v[b] + (b == 2 ? "   整体稳定" : "     整体稳定") +
                              fmt_f(s2.r, 11, 3) + "      内力组合" + tail(s2));
    } else {
      const int b = verdict(s1.r);
      alib::put_line(SA2, fmt_i(number, 7) + "    偏心受力构件" + v[b] + (b == 2 ? "       强度" : "         强度") +
                              fmt_f(s1.r, 11, 3) + "      内力组合" + tail(s1));
    }
  } else {
    // Members with negative Q arrive here because the driver skips their checks and never raises
    // their kind.
    alib::put_line(SA2, fmt_i(number, 7) + "          构件 ICODE=-1  不作验算");
    alib::put_line(SGV, fmt_i(number, 7) + "      构件 ICODE=-1  不作验算");
  }
}

void print_slenderness_summary(double lam2, double lam3, double N, const MemberRecord& m) {
  // The sign of N selects the limit, compression Y1 or tension Y2. The driver passes 1.0 if any
  // checked combination compressed the member, so only the sign matters. A zero N or zero limit
  // prints nothing, which also keeps the divisions below from dividing by zero.
  const double allow = N > 0 ? m.Y1 : (N < 0 ? m.Y2 : 0.0);
  if (allow == 0.0) return;
  const double lm = std::max(lam2, lam3);
  // SA2 shows only the larger slenderness. With lam2 = 90, lam3 = 120 and a limit of 150 it names
  // axis 3 with ratio 0.800; reaching the limit exactly still satisfies.
  alib::put_line(SA2, blanks(23) + (lm <= allow ? "  满足要求  " : "  不满足要求") +
                          (lam3 < lam2 ? "   2轴长细比" : "   3轴长细比") + fmt_f(lm / allow, 11, 3) +
                          "      内力无关" + "       位置无关");
  for (int axis : {2, 3}) {
    const double l = axis == 2 ? lam2 : lam3;
    alib::put_line(SGV, blanks(24) + (axis == 2 ? " 2轴长细比" : " 3轴长细比") + fmt_f(l, 10, 2) +
                            (l <= allow ? "     长细比:  满足要求  " : "     长细比:  不满足要求") +
                            fmt_f(l / allow, 10, 3) + "   内力无关" + "      位置无关");
  }
}

// Also closes the member's block with the rules at the end, on every path. The driver draws the
// same rules itself when it doesn't call this, so a member gets them once.
void print_local_stability_summary(const CheckContext& c, double flange_ratio, double flange_limit, double web_limit,
                                   double web_stability_ratio, int gov_kind, int s) {
  const auto local = [](double r) { return r > 1.0 ? "   局部稳定:  不满足要求" : "   局部稳定:  满足要求  "; };
  if ((s >= 1 && s <= 4) || (s >= 9 && s <= 13)) {
    alib::put_line({SA2, SGV}, blanks(24) + " 型钢不必计算局部稳定性!");
  } else if (s >= 81) {
    alib::put_line(SA2, blanks(24) + " [注]: 格构式柱的单肢局部稳定性未作计算!");
  } else {
    if (flange_ratio > 0 && s != 24) {
      // Shape 15 takes its limit from the yield strength instead of flange_limit: fy = 235 gives
      // 100, fy = 345 gives about 68.1.
      const double limit = s == 15 ? 23500.0 / c.fy : flange_limit;
      const char* item = s == 15 ? "截面宽厚比" : "翼缘宽厚比";
      if (limit > 0) {
        const double r = flange_ratio / limit;
        alib::put_line(SGV, blanks(24) + item + fmt_f(flange_ratio, 10, 2) + local(r) + fmt_f(r, 10, 3) +
                                "   内力无关" + "      位置无关");
        // SA2 hears of the flange only when the limit is exceeded.
        if (r > 1.0)
          alib::put_line(
              SA2, blanks(24) + " 不满足要求" + "  " + item + fmt_f(r, 11, 3) + "      内力无关" + "       位置无关");
      }
    }
    const double ht = safe_div(c.sec.h0, c.sec.tw);
    // For bending members the verdict uses the ratio the driver passes from the web check; ht is
    // merely displayed beside it.
    if (gov_kind == 2 && s > 4) {
      alib::put_line(SGV, blanks(24) + "腹板高厚比" + fmt_f(ht, 10, 2) + local(web_stability_ratio) +
                              fmt_f(web_stability_ratio, 10, 3) + "   内力无关" + "      位置无关");
    } else if (gov_kind != 2 && web_limit > 0 && s != 11 && s != 12 && s != 13 && s != 15) {
      // With h0 = 600 and tw = 10, ht is 60: a limit of 80 gives 0.75 and an SGV line only, a
      // limit of 50 gives 1.2 and an SA2 line too.
      const double r = ht / web_limit;
      alib::put_line(SGV, blanks(24) + "腹板高厚比" + fmt_f(ht, 10, 2) + local(r) + fmt_f(r, 10, 3) + "   内力无关" +
                              "      位置无关");
      if (r > 1.0)
        alib::put_line(
            SA2, blanks(24) + " 不满足要求" + "  腹板高厚比" + fmt_f(r, 11, 3) + "      内力无关" + "       位置无关");
    }
  }
  dashes(SA2, 83);
  dashes(SGV, 103);
}

// length_m and weight_kg are indexed by member position and section_length by section number less
// one; the driver fills them in its member loop, so this must run after it.
void print_material_tables(const Run& run, const std::vector<double>& length_m, const std::vector<double>& weight_kg,
                           const std::vector<double>& section_length, double total_weight) {
  // Takes a 1-based section number. An unnamed section yields blanks, and the name is padded or
  // cut to 30 bytes to hold the columns.
  const auto name30 = [&](int s) {
    std::string n = (s >= 1 && s <= (int)run.names.size()) ? run.names[s - 1] : std::string();
    n.resize(30, ' ');
    return n;
  };
  const auto title = [&](const char* t, int indent) {
    alib::put_line(SGV, "   ");
    alib::put_line(SGV, "   ");
    alib::put_line(SGV, " " + blanks(indent) + t);
    alib::put_line(SGV, "   ");
  };
  title("<< 材料表 >>", 40);
  alib::put_line(
      SGV,
      " " + std::string("   构件号       截面                           长度(m)     小计重量(kg)           合计(t)"));
  alib::put_line(SGV, " " + std::string(91, '-'));
  for (int i = 0; i < run.NE; ++i)
    alib::put_line(SGV, " " + fmt_i(i + 1, 7) + blanks(8) + name30(run.members[i].M) + fmt_f(length_m[i], 8, 3) +
                            fmt_f(weight_kg[i], 15, 3));
  alib::put_line(SGV, " " + std::string(91, '-'));
  alib::put_line(SGV, " " + blanks(72) + fmt_f(total_weight / 1000.0, 15, 3) + " 吨");

  title("<< 总材料表 >>", 39);
  alib::put_line(
      SGV,
      " " + std::string("  材料号      截面                           长度(m)      小计重量(kg)           合计(t)"));
  alib::put_line(SGV, " " + std::string(91, '-'));
  // Weight is recomputed from the summed length with the driver's formula, area in mm² and length
  // in m giving kg: 5000 · 12 · 7.85 / 1000 = 471.
  for (int s = 1; s <= run.M; ++s)
    alib::put_line(SGV, " " + fmt_i(s, 7) + blanks(8) + name30(s) + fmt_f(section_length[s - 1], 8, 3) +
                            fmt_f(section_length[s - 1] * run.sections[s - 1].As * 7.85 / 1000.0, 15, 3));
  alib::put_line(SGV, " " + std::string(91, '-'));
  // The total is the driver's sum over members, converted from kg to t, not a sum of the rows
  // above.
  alib::put_line(SGV, " " + blanks(72) + fmt_f(std::fabs(total_weight) / 1000.0, 15, 3) + " 吨");
}

}  // namespace garv
