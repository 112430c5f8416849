// postprocessor/doc/ReportText: the calculation report's course and the sections that need no
// storey model of their own (general data, construction maxima, modes, buckling factors).
#include "doc/ReportText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "ui/afxwin.h"

namespace {

// Eighteen entries, the same bound that ReportOrdinal tests; a longer report needs both changed
// together.
const char* const kOrdinals[] = {"一、",   "二、",   "三、",   "四、",   "五、",   "六、",
                                 "七、",   "八、",   "九、",   "一十、", "十一、", "十二、",
                                 "十三、", "十四、", "十五、", "十六、", "十七、", "十八、"};

// Displacement blocks of the reader: nodes x 6 doubles, node n at 6 (n - 1).
std::vector<double> Block(DResult& r) { return std::vector<double>(size_t(std::max(r.GetNodeNum(), 0)) * 6, 0.0); }

// Takes its counts from the store and the reader, but the number of towers from model.towers, so
// the storeys must be built before it runs.
void WriteGeneralInfo(const PostaModelStore& m, DResult& r, FILE* f) {
  static const char* const kUnits[5][3] = {{"米", "千牛", "吨"},
                                           {"厘米", "千牛", "百吨"},
                                           {"米", "牛顿", "千克"},
                                           {"毫米", "毫牛", "千克"},
                                           {"毫米", "牛顿", "吨"}};
  const int unit = PostaSettings().options.unit;
  // The table has rows for units 0 to 4; a higher unit leaves the line out instead of reading past
  // the table.
  if (unit <= 4)
    std::fprintf(f, "     计算过程采用的单位制——长度单位:%s   重量和力的单位:%s   质量单位:%s\n\n", kUnits[unit][0],
                 kUnits[unit][1], kUnits[unit][2]);
  const ReportModel& model = TheReportModel();
  const bool storeyed = model.IsStoreyed();
  if (!storeyed)
    std::fprintf(f, "      结构为不分层结构");
  else
    std::fprintf(f, "      结构总层数:%7d            塔数:%7d", m.levels.GetCount() - 2, int(model.towers.size()));
  if (r.GetConstrStepNum() < 2)
    std::fprintf(f, "\n");
  else
    std::fprintf(f, "    施工模拟步数:%7d\n", r.GetConstrStepNum());
  std::fprintf(f, "        节点总数:%7d        工况总数:%7d      位移组合数:%7d      荷载组合数:%7d\n",
               m.nodes.GetCount(), r.GetCondNum(), r.GetDispCombNum(), r.GetLoadCombNum());
  std::fprintf(f, "          振型数:%7d    时程分析步数:%7d      地震方向数:%7d      失稳模态数:%7d\n", r.GetModeNum(),
               r.GetHistStepNum(), r.GetSpecDirNum(), r.GetBuckleNum());
  if (storeyed && model.detail) {
    std::fprintf(f, "\n     层号          层高         标高\n");
    // The first level record gets no row. Numbers are printed less two, as in the storey tables,
    // so level number 3 shows as 1 in each of them.
    for (int p = 1; p < m.levels.GetCount(); ++p) {
      const DLevelBase* lv = m.levels.GetAt(p);
      std::fprintf(f, "    %3d   %13.3f %13.3f\n", lv->number - 2, double(lv->height), double(lv->elevation));
    }
  }
}

void WriteMaximaLine(const PostaModelStore& m, FILE* f, char axis, double u, int node) {
  // A node the store does not hold still gets its line, with its coordinates printed as zeros.
  const ViewNode* v = m.nodes.Lookup(node);
  std::fprintf(f, "      U%c=%-10.3f  %5d      x=%-10.3f y=%-10.3f z=%-10.3f\n", axis, u * 1000, node,
               v ? v->xyz[0] : 0.0, v ? v->xyz[1] : 0.0, v ? v->xyz[2] : 0.0);
}

// Construction step i reports the reader's construction result i, the displacements accumulated at
// the end of that step, over the nodes that exist by then.
void WriteConstructionMaxima(const PostaModelStore& m, DResult& r, FILE* f) {
  // One block serves all steps. With no nodes it is empty, and the loop condition then stops
  // before anything is read into it.
  std::vector<double> disp = Block(r);
  const int count = r.GetNodeNum();
  bool headed = false;
  for (int i = 1; i <= r.GetConstrStepNum() && !disp.empty(); ++i) {
    // A step the reader cannot deliver is left out, and the later steps keep their own numbers.
    if (!r.GetOneConstrDisp(i, disp.data())) continue;
    double big[3] = {0, 0, 0};
    // Node 1 stands in when no displacement differs from zero, so the line then reads 0.000 at
    // node 1.
    int node[3] = {1, 1, 1};
    for (int p = 0; p < m.nodes.GetCount(); ++p) {
      const ViewNode* v = m.nodes.GetAt(p);
      // firstStep was set by BuildStoreys; a node that first exists in step 3 is passed over in
      // steps 1 and 2. The number test keeps the index below inside the displacement block.
      if (v->firstStep > i || v->number < 1 || v->number > count) continue;
      for (int d = 0; d < 3; ++d) {
        const double u = disp[6 * size_t(v->number - 1) + size_t(d)];
        // Magnitudes are compared but the signed value is kept: -0.012 beats 0.010 and prints as
        // -12.000. On a tie the node met first stays.
        if (std::fabs(u) > std::fabs(big[d])) big[d] = u, node[d] = v->number;
      }
    }
    // Written with the first step that can be read, so the column heading never stands above an
    // empty table.
    if (!headed) std::fprintf(f, "\n    最大位移(*1000)  所在节点号        相应的坐标\n"), headed = true;
    std::fprintf(f, "    第%d步施工模拟:\n", i);
    for (int d = 0; d < 3; ++d) WriteMaximaLine(m, f, "xyz"[d], big[d], node[d]);
  }
}

// Per storey of one mode: the mean X, Y, Z of its nodes, the rotation in degrees and the torsion
// measure (mean tangential motion about the storey's centre of gravity).
struct StoreyMode {
  double mean[3] = {0, 0, 0}, rotation = 0, torsion = 0;
};

// Works on the storey's node list and on s.centre, which ComputeWeights fills, so the weights must
// be computed first. v holds one mode shape, six values a node, and count is the number of nodes
// it covers.
StoreyMode ModeOfStorey(const PostaModelStore& m, const StoreyWeight& s, const std::vector<double>& v, int count) {
  StoreyMode r;
  std::vector<const ViewNode*> nodes;
  for (int n : s.lists[kReportNodes])
    if (const ViewNode* p = m.nodes.Lookup(n)) nodes.push_back(p);
  // An empty storey returns zeros, which also keeps the divisions by the node count below from
  // dividing by zero.
  if (nodes.empty()) return r;
  auto u = [&](const ViewNode* p, int d) {
    // A node numbered beyond the block counts as not moving, yet it still takes part in the
    // divisor of the means.
    return p->number <= count ? v[6 * size_t(p->number - 1) + size_t(d)] : 0.0;
  };
  for (const ViewNode* p : nodes)
    for (int d = 0; d < 3; ++d) r.mean[d] += u(p, d);
  for (double& x : r.mean) x /= double(nodes.size());
  const double xc = s.centre[0], yc = s.centre[1];
  for (const ViewNode* p : nodes) {
    // The storey's mean motion is taken off first, so a pure translation adds nothing to the
    // torsion.
    const double dx = u(p, 0) - r.mean[0], dy = u(p, 1) - r.mean[1];
    // The signs make (ty, tx) the counter-clockwise tangent at the node. For an offset of (3, 4)
    // from the centre, tx = 3, ty = -4 and len = 5; a turn of 0.01 gives dx = -0.04 and dy = 0.03,
    // hence (0.16 + 0.09) / 5 = 0.05, which is 0.01 times the radius.
    const double ty = yc - p->xyz[1], tx = p->xyz[0] - xc;
    if (std::fabs(ty) > 1e-8) r.rotation += dx / ty;
    if (std::fabs(tx) > 1e-8) r.rotation += dy / tx;
    const double len = std::sqrt(tx * tx + ty * ty);
    // A node on the centre has no tangential direction; it adds nothing but still counts in the
    // mean.
    if (len >= 1e-10) r.torsion += (dx * ty + dy * tx) / len;
  }
  r.rotation = r.rotation / double(nodes.size()) * 57.29577951308232;
  r.torsion /= double(nodes.size());
  return r;
}

// Prints the modes two abreast. Each pair is read, reduced to one StoreyMode for each storey,
// judged for its dominant direction and then printed, with the storey rows only for a storeyed
// model with details.
void WriteModes(const PostaModelStore& m, DResult& r, FILE* f) {
  const ReportModel& model = TheReportModel();
  const int modes = r.GetModeNum(), count = r.GetNodeNum();
  const bool storeyed = model.IsStoreyed();
  std::vector<double> v[2] = {Block(r), Block(r)};
  if (v[0].empty()) return;
  for (int i = 1; i <= modes; i += 2) {
    // With five modes the pairs are 1-2 and 3-4, and mode 5 stands alone with n = 1; v[1], rows[1]
    // and dir[1] are then not used.
    const int n = i < modes ? 2 : 1;
    double period[2] = {0, 0};
    // The two modes share their lines, so a pair is left out whole when either of them cannot be
    // read.
    if (!r.GetEigenDisp(i, v[0].data(), period[0]) || (n == 2 && !r.GetEigenDisp(i + 1, v[1].data(), period[1])))
      continue;
    // Storey values of each mode (towers and storeys in order) and the dominant direction.
    std::vector<StoreyMode> rows[2];
    const char* dir[2];
    for (int k = 0; k < n; ++k) {
      // Sums of absolute storey values for X, Y, Z and torsion. Absolute values keep storeys that
      // swing in opposite directions, as in higher modes, from cancelling out.
      double ind[4] = {0, 0, 0, 0};
      for (const auto& [tn, t] : model.towers)
        for (const auto& [sn, s] : t.storeys) {
          const StoreyMode sm = ModeOfStorey(m, s, v[k], count);
          rows[k].push_back(sm);
          for (int d = 0; d < 3; ++d) ind[d] += std::fabs(sm.mean[d]);
          ind[3] += std::fabs(sm.torsion);
        }
      int big = 0;
      // The strict comparison leaves a tie with the earlier direction, so X wins over Y, and
      // torsion must exceed all three translations.
      for (int d = 1; d < 4; ++d)
        if (ind[d] > ind[big]) big = d;
      static const char* const kNames[4] = {"X向", "Y向", "Z向", "扭转"};
      dir[k] = kNames[big];
    }
    std::fprintf(f, "\n         第%d振型: 周期=%.4f (秒)", i, period[0]);
    if (n == 2) std::fprintf(f, "                        第%d振型: 周期=%.4f (秒)", i + 1, period[1]);
    std::fprintf(f, "\n           振型方向: 以%s为主", dir[0]);
    if (n == 2) std::fprintf(f, "                              振型方向: 以%s为主", dir[1]);
    std::fprintf(f, "\n");
    if (!storeyed || !model.detail) continue;
    std::fprintf(f, "\n      特征向量:");
    if (n == 2) std::fprintf(f, "                                          特征向量:");
    std::fprintf(f, "\n层号     X-向     Y-向     Z-向  Z-转角(度)   ");
    if (n == 2) std::fprintf(f, "  层号    X-向      Y-向       Z-向  Z-转角(度)");
    std::fprintf(f, "\n");
    size_t row = 0;
    for (const auto& [tn, t] : model.towers) {
      if (model.towers.size() > 1) std::fprintf(f, "    %d号塔:\n", tn);
      for (const auto& [sn, s] : t.storeys) {
        // Counted before the skip below: rows holds an entry for every storey, also those not
        // printed, and the index would slip against it otherwise.
        const size_t at = row++;
        if (sn <= 1 || s.lists[kReportNodes].empty()) continue;
        const StoreyMode& a = rows[0][at];
        std::fprintf(f, " %2d %9.4f %9.4f %9.4f %9.4f", sn - 2, a.mean[0], a.mean[1], a.mean[2], a.rotation);
        if (n == 2) {
          const StoreyMode& b = rows[1][at];
          std::fprintf(f, "      %2d %9.4f %9.4f %9.4f %9.4f", sn - 2, b.mean[0], b.mean[1], b.mean[2], b.rotation);
        }
        std::fprintf(f, "\n");
      }
    }
  }
}

// The reader delivers two factors for each load combination, side by side: lam[0] and lam[1]
// belong to combination 1, lam[2] and lam[3] to combination 2.
void WriteBucklingFactors(DResult& r, FILE* f) {
  std::vector<double> lam(size_t(std::max<int>(r.GetBuckleNum(), 0)));
  if (lam.empty() || !r.GetBuckleFactor(lam.data())) return;
  std::fprintf(f, "\t荷载组合数 荷载比例因子λ1  荷载比例因子λ2  结构不失稳时荷载因子的有效取值范围\n");
  for (size_t k = 0; k + 1 < lam.size(); k += 2) {
    const double l1 = lam[k], l2 = lam[k + 1];
    std::string range;
    // The signs of the two factors choose the range: 2.5 and 4 give λ < 2.5; 3 and -2 give -2 < λ
    // < 3; -2 and -5 give λ > -2; -2 and 3 give -2 < λ < 3.
    if (l1 >= 0 && l2 >= 0)
      range = FormatC(" λ < %.4f", l1);
    else if (l1 >= 0)
      range = FormatC("%.4f < λ < %.4f", l2, l1);
    else if (l2 <= 0)
      range = FormatC(" λ > %.4f", l1);
    else
      range = FormatC("%.4f < λ < %.4f", l1, l2);
    std::fprintf(f, "\t    %2d      %10.4f      %10.4f   \t%s\n", int(k / 2 + 1), l1, l2, range.c_str());
  }
}

// The heading of the storey displacement tables, for a storeyed structure with details.
void WriteTableHeading(FILE* f) {
  // Tests the same two settings as the per-storey tables of weights and modes; without storeys or
  // details no column heading is printed.
  if (!TheReportModel().IsStoreyed() || !TheReportModel().detail) return;
  std::fprintf(
      f, "%s%s%s",
      TheReportModel().driftMethod == 0 ? "          层间位移取上下两层节点位移平均值的差，角度单位为度\n"
                                        : "         层间位移取柱和墙上下位移差的最大值，角度单位为度\n",
      "     最大位移(*1000)  |  平均位移(*1000)  |位移的最大/平均 |       最大相对位移         | 层间位移(*1000)  "
      "层间相对位移   |转角和层间转角 相对转角 层间相对转角\n",
      " 层  Xmax  Ymax  Zmax |  Xave Yave  Zave  |   X   Y    Z   |  Xmax/H   Ymax/H   Zmax/H  |  △Ux   △Uy    "
      "△Ux/h   △Uy/h | θ*100 △θ*100  θ/H   △θ/h\n");
}

}  // namespace

// Counts from 1; a number outside 1 to 18 gives an empty text, so the heading appears without an
// ordinal.
const char* ReportOrdinal(int k) { return k >= 1 && k <= 18 ? kOrdinals[k - 1] : ""; }

// Expects ComputeWeights to have run, since the weight, load and mode sections print or use its
// results. Sections without data are skipped.
void WriteReportSections(const PostaModelStore& m, DResult& r, FILE* f) {
  ReportModel& model = TheReportModel();
  int section = 0;
  // The number advances only when a heading is written, so skipped sections leave no gap: without
  // load cases the displacement section becomes the third. Each format must hold exactly one %s.
  auto heading = [f, &section](const char* fmt) { std::fprintf(f, fmt, ReportOrdinal(++section)); };

  std::fprintf(f, "\n                              KAVEL计算结果报告\n");
  std::fprintf(f, "\n      [注：如果打印为******表示该数值大于999999，(*1000)表示相应数值为实际数值放大1000]\n");

  heading("\n\n%s总体信息\n\n");
  WriteGeneralInfo(m, r, f);

  // No line end here: the next print completes the heading with the centre method in use.
  heading("\n\n%s单元重量、质量(含荷载转化成的质量)、重力荷载和重心");
  std::fprintf(f, model.centreMethod == 1 ? "(按重力荷载计算)\n" : "(按单元重量计算)\n");
  std::fprintf(f, "注: 节点自由度被约束后会造成部分质量的丢失!\n\n");
  model.WriteWeights(f);

  if (r.GetCondNum() > 0) {
    heading("\n\n%s各工况的荷载(不含单元自重、温度、预应力等)\n\n");
    model.WriteLoads(f);
  }

  // One buffer shared by all displacement tables; each successful read overwrites the case before
  // it, so a table must be written before the next read.
  std::vector<double> disp = Block(r);
  const int count = r.GetNodeNum();
  // One displacement table for each of n cases: get(i, disp) fills case i's node displacements and
  // says whether it could; a case it cannot read is left out, titled or not.
  auto eachCase = [&](int n, const char* title, auto get) {
    for (int i = 1; i <= n && !disp.empty(); ++i)
      if (get(i, disp.data())) {
        std::fprintf(f, title, i);
        model.WriteDisplacements(f, disp.data(), count, false);
      }
  };
  heading("\n\n%s工况和组合的位移结果\n");
  WriteTableHeading(f);
  eachCase(r.GetCondNum(), "\n 工况%d:\n", [&](int i, double* d) { return r.GetOneCondDisp(i, d); });
  eachCase(r.GetDispCombNum(), "\n 位移组合%d:\n", [&](int i, double* d) { return r.GetOneCombDisp(i, d); });

  // A single step is not a staged construction, and the general data likewise name the step count
  // only from 2 on.
  if (r.GetConstrStepNum() > 1) {
    heading("\n\n%s各步施工模拟的最大位移结果\n");
    WriteConstructionMaxima(m, r, f);
  }

  // Only the lowest bit of the history kind counts here: kinds 1 and 3 give the section, kind 2
  // does not.
  if (r.GetHistStepNum() > 0 && (r.GetHistKind() & 1)) {
    heading("\n\n%s时程分析时间段内的最大位移结果\n");
    WriteTableHeading(f);
    model.WriteDisplacements(f, nullptr, 0, true);
  }

  if (r.GetModeNum() > 0) {
    heading("\n\n%s振型与周期\n");
    WriteModes(m, r, f);
  }

  if (r.GetSpecDirNum() > 0) {
    const auto& dirs = m.specDirs;
    std::vector<double> ratio(size_t(std::max(dirs.GetCount(), 1)), 0.0);
    // When the ratios cannot be read, their section takes no number and the seismic displacements
    // follow directly.
    if (dirs.GetCount() > 0 && r.GetSpecMassPartRatio(dirs, nullptr, ratio.data())) {
      heading("\n\n%s地震反应谱计算的振型参与质量系数\n");
      for (int i = 1; i <= dirs.GetCount(); ++i) std::fprintf(f, " 方向%d:%.4f ", i, ratio[size_t(i - 1)]);
    }
    heading("\n\n%s地震位移结果\n");
    WriteTableHeading(f);
    eachCase(r.GetSpecDirNum(), "\n 第%d个地震方向:\n", [&](int i, double* d) { return r.GetOneSpecDirDisp(i, d); });
  }

  // The buckling section below needs only the reader, so the load sums can go before it.
  // WriteCalculationReport calls FreeLoads again after closing the file, so it has to bear a
  // repeated call.
  model.FreeLoads();

  if (r.GetBuckleNum() > 0) {
    heading("\n\n%s结构整体失稳计算\n");
    WriteBucklingFactors(r, f);
  }
}

// Returns 1 once the file is written and closed, 0 when options declines or the file fails.
// options may change the data it is given. The weights and tables walk model.towers as they stand,
// so BuildStoreys must have run before.
int WriteCalculationReport(const PostaModelStore& m, DResult& r,
                           const std::function<bool(ReportOptionData&)>& options) {
  ReportModel& model = TheReportModel();
  // Comes before Load because it enters case 1 with factor 1.0 into an empty gravity factor list;
  // the options then show that row.
  model.PrepareLoads();
  char base[260];
  r.GetFileName(base, "");
  ReportOptionData data;
  data.path = CString(base) + "的计算报告.txt";
  data.Load(model);
  if (!options(data)) {
    model.FreeLoads();
    return 0;
  }
  // Must precede ComputeWeights, which reads the gravity factors and the centre method stored
  // here.
  data.Save(model, r.GetCondNum());

  // The name is GBK like every text of the system ("NAME的计算报告.txt"); the file system takes it
  // in its own encoding, so the file shows under its name in the user's file manager.
  FILE* f = OpenCrlfTextFile(NativePath(data.path).c_str());
  // The file is opened before the weights are computed, so a bad path is reported without that
  // work being done.
  if (!f) {
    model.FreeLoads();
    ThePostaUi().MessageBox("无法创建计算报告文件！");
    return 0;
  }
  PostaUi& ui = ThePostaUi();
  ui.SetStatusText("正在形成计算报告......");
  model.ComputeWeights();
  WriteReportSections(m, r, f);
  // fclose writes out what is still buffered, so a full disk may show only here; its result
  // decides whether the report counts as written.
  const bool written = std::fclose(f) == 0;
  model.FreeLoads();
  ui.SetStatusText("报告形成完毕.");
  if (!written) {
    ui.MessageBox("无法创建计算报告文件！");
    return 0;
  }

  // The finished report opens in the desktop's program for text files.
  AfxShellOpen(data.path);
  return 1;
}
