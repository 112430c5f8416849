// postprocessor/doc/SteelCheck: maxima and ratios of the steel check, the member's check text and
// the picking of members by a ratio.
#include "doc/SteelCheck.h"

#include <algorithm>
#include <cmath>

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "base/CString.h"

// Reduces steel check records to governing maxima and ratios, and feeds them to member labels, a
// text report and member picking. This table turns the quantity numbers F1..F15 into places in a
// section's array, and F reads through it. SummarizeSteelCheck is the shared step: the display,
// the report and the selection all take their numbers from it. SteelCheckDisplay::Read must run
// before labels are appended, because it fills the values and the largest value that the filter
// needs.
const int kCheckPlace[16] = {0, 1, 2, 4, 5, 6, 7, 3, 8, 11, 13, 14, 15, 16, 17, 18};

namespace {

// k is not range checked and must lie in 0..15; F(s, 9), for example, reads s[11].
double F(const std::array<double, 20>& s, int k) { return s[size_t(kCheckPlace[k])]; }

// A quotient counted only where its limit is not zero.
void Ratio(double& r, double v, double limit) {
  // Keeps the larger of r and the new quotient: -120 against a limit of 150 gives 0.8. With a
  // limit near zero r stays unchanged.
  if (std::fabs(limit) > 1e-8) r = std::max(r, std::fabs(v / limit));
}

const char* const kQuantityCaption[7] = {"强度正应力", "稳定正应力", "剪应力", "2向长细比",
                                         "3向长细比",  "宽厚比",     "高厚比"};
const char* const kRatioLabel[7] = {"强度正应力/限值", "稳定正应力/限值", "    剪应力/限值", " 2向长细比/限值",
                                    " 3向长细比/限值", "    宽厚比/限值", "    高厚比/限值"};

}  // namespace

void SummarizeSteelCheck(CSortedIDVector<DSframeCheck>& records, double ratios[7], double maxima[7]) {
  // Both arrays restart from zero, so a caller can reuse them for the next member, and empty
  // records give zeros.
  std::fill(ratios, ratios + 7, 0.0);
  std::fill(maxima, maxima + 7, 0.0);
  for (int p = 0; p < records.GetCount(); ++p)
    for (const auto& s : records.GetAt(p)->sections) {
      // The first three ratios are stored ready made in the records; the other four are divided
      // here, with F9 and F10 sharing the limit F11.
      ratios[0] = std::max(ratios[0], std::fabs(F(s, 2)));
      ratios[1] = std::max(ratios[1], std::fabs(F(s, 4)));
      ratios[2] = std::max(ratios[2], std::fabs(F(s, 6)));
      Ratio(ratios[3], F(s, 9), F(s, 11));
      Ratio(ratios[4], F(s, 10), F(s, 11));
      Ratio(ratios[5], F(s, 12), F(s, 13));
      Ratio(ratios[6], F(s, 14), F(s, 15));
      static const int kMax[7] = {1, 3, 5, 9, 10, 12, 14};
      for (int q = 0; q < 7; ++q) maxima[q] = std::max(maxima[q], std::fabs(F(s, kMax[q])));
    }
}

void SteelCheckDisplay::Read() {
  Display().SwitchOffRivals(*this);
  values.clear();
  // Leaving after the clear drops the old labels; the quantity test also keeps the array index
  // below within 0..6.
  if (kind == 0 || quantity > 6) return;
  largest = 0;
  PostaUi& ui = ThePostaUi();
  const CString saved = ui.GetStatusText();
  ui.SetStatusText("正在读取校核结果文件……");
  bifstream in;
  int member = 0;
  CSortedIDVector<DSframeCheck> records;
  double ratios[7], maxima[7];
  while (Results().RecycleGetOneSframeCheck(in, member, records)) {
    SummarizeSteelCheck(records, ratios, maxima);
    const double v = kind == 1 ? maxima[quantity] : ratios[quantity];
    largest = std::max(largest, v);
    values[member] = v;
  }
  ui.SetStatusText(saved);
  // With nothing read the display switches itself off, so IsShown turns false.
  if (values.empty()) kind = 0;
}

void SteelCheckDisplay::AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const {
  if (object.type != PictureObject::kMember || object.kind != 2) return;
  auto it = values.find(object.number);
  if (it != values.end() && Display().filter.Passes(it->second, largest)) lines.push_back(FormatC("%.3f", it->second));
}

std::string SteelCheckDisplay::Describe() const {
  if (kind != 1 && kind != 2) return "";
  std::string s = FormatC("所有组合所有截面下的最大[%s]", kQuantityCaption[std::min<int>(quantity, 6)]);
  if (kind == 2) s += "与允许限值的比值";
  return s;
}

std::string SteelCheckText(int member) {
  CSortedIDVector<DSframeCheck> records;
  // The member is looked up first, so the results are not read for a number the model does not
  // hold.
  if (!ModelStore().sframes.Lookup(member) || !TheResult().GetOneSframeAllCombCheck(member, records))
    return "读取校核结果文件失败！";
  return FormatSteelCheckText(member, records);
}

std::string FormatSteelCheckText(int member, CSortedIDVector<DSframeCheck>& records) {
  std::string detail =
      "\r\n******详细校核结果，F1*15的意义为:**********************\r\n"
      "F1=强度正应力 F2=强度正应力比值 F3=稳定正应力     F4=稳定正应力比值\r\n"
      "F5=剪应力     F6=剪应力比值     F7=抗弯强度设计值 F8=抗剪强度设计值\r\n"
      "F9 =2向长细比 F10=3向长细比     F11=长细比限值\r\n"
      "F12=宽厚比    F13=宽厚比限值    F14=高厚比        F15=高厚比限值\r\n";
  // Clean the sections first: a stress or ratio without its partner (a product below 1e-8) is
  // shown, and counted, as zero.
  for (int p = 0; p < records.GetCount(); ++p)
    for (auto& s : records.GetAt(p)->sections) {
      // F5 = 120 with F6 = 0 has product 0, so both become zero. A pair with opposite signs is
      // zeroed too.
      auto clean = [&s](int a, int b) {
        double& x = s[size_t(kCheckPlace[a])];
        double& y = s[size_t(kCheckPlace[b])];
        if (x * y < 1e-8) x = y = 0;
      };
      clean(5, 6), clean(12, 13), clean(14, 15);
    }
  for (int p = 0; p < records.GetCount(); ++p) {
    const auto& S = records.GetAt(p)->sections;
    for (size_t j = 0; j < S.size(); ++j) {
      const auto& s = S[j];
      detail += FormatC("------组合%d下的第%d个截面:\r\n", p + 1, int(j + 1));
      detail += FormatC("F1 =%8.3f F2 =%8.3f F3 =%8.3f F4 =%8.3f\r\nF5 =%8.3f F6 =%8.3f F7 =%8.3f F8 =%8.3f\r\n",
                        F(s, 1), F(s, 2), F(s, 3), F(s, 4), F(s, 5), F(s, 6), F(s, 7), F(s, 8));
      detail += FormatC("F9 =%8.3f F10=%8.3f F11=%8.3f\r\nF12=%8.3f F13=%8.3f F14=%8.3f F15=%8.3f\r\n", F(s, 9),
                        F(s, 10), F(s, 11), F(s, 12), F(s, 13), F(s, 14), F(s, 15));
    }
  }
  double ratios[7], maxima[7];
  // This has to follow the cleaning, so that the summary agrees with the figures listed in the
  // detail.
  SummarizeSteelCheck(records, ratios, maxima);
  std::string summary = "******综合所有组合所有截面的安全系数:******************\r\n";
  for (int q = 0; q < 7; ++q) {
    const double r = ratios[q];
    // A zero ratio gets no line, which covers quantities without a usable limit.
    if (r < 1e-8) continue;
    // The over-safe verdict is limited to the three stress ratios: 0.25 earns it for q = 0, but
    // for q = 3 it counts as satisfied.
    const char* verdict = r >= 1 ? "[不满足要求]" : (q < 3 && r < 0.3) ? "[过于安全]" : "[满足要求]";
    summary += FormatC("%s:%8.3f  ", kRatioLabel[q], r) + verdict + "\r\n";
  }
  return FormatC("%d号钢梁柱的的校核结果:\r\n", member) + summary + detail;
}

void ShowSteelCheckText(int pickCount, const int* picked) {
  if (pickCount != 1) return;
  ThePostaUi().ShowInfo(SteelCheckText(picked[0]).c_str());
}

void SteelSelection::SetValues(double v1, double v2) {
  // Select relies on val1 <= val2 when it tests the interval.
  val1 = std::min(v1, v2);
  val2 = std::max(v1, v2);
}

int SteelSelection::Select(PostaModelStore& m, DResult& results) {
  if (pickedMode == 1) m.UnpickAll();
  PostaUi& ui = ThePostaUi();
  const CString saved = ui.GetStatusText();
  ui.SetStatusText("正在读取校核结果文件……");
  CSortedIDVector<DSframeCheck> records(0, 128);
  bifstream in;
  int member = 0, picked = 0;
  const double eps = 0.000001;
  double ratios[7], maxima[7];
  while (results.RecycleGetOneSframeCheck(in, member, records)) {
    ViewSframe* s = m.sframes.Lookup(member);
    // Results for a member that is not in the model are passed over and not counted.
    if (!s) continue;
    SummarizeSteelCheck(records, ratios, maxima);
    const double q = ratios[std::clamp(quantity, 0, 6)];
    // eps lets a ratio on a bound qualify under either condition. With the default bounds -0.05
    // and 1 and condition 1, ratios from 0.999999 upwards are picked, since ratios are not
    // negative.
    const bool hit = condition == 0 ? (q >= val1 - eps && q <= val2 + eps) : (q <= val1 + eps || q >= val2 - eps);
    // The count includes members that were already picked before this run.
    if (hit) s->picked = 1, ++picked;
  }
  ui.SetStatusText(saved);
  return picked;
}
