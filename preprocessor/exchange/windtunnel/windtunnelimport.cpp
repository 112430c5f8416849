// windtunnelimport: the static and dynamic pressure files, their application to the shells and
// nodes of the model, and the import command.
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/timehistory.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "shell/shell.h"
#include "kavellib/kavelfunc.h"
#include "view/viewtransform.h"
#include "windtunnel/windtunnel.h"

namespace {

// Far more measured values than a wind tunnel records (8 bytes each): a count above it is a
// damaged file, not a memory problem.
constexpr int64_t kMaxPressureValues = int64_t{1} << 27;

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\x1a") == std::string::npos; }

// The next line that holds something; false at the end of the file. lineNo counts every line.
bool NextDataLine(FILE* fp, std::string& line, int& lineNo) {
  while (ReadTextLine(fp, line)) {
    ++lineNo;
    if (!IsBlank(line)) return true;
  }
  return false;
}

// n leading numbers of a line; false when fewer, or when one lies beyond float32 (the range of
// the shell loads and curve points they end in): such a number is damage, not a measurement.
bool TakeNumbers(const std::string& line, int n, double* v) {
  if (ExtractDoubles(line.c_str(), n, nullptr, v) != n) return false;
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(v[i]) <= FLT_MAX)) return false;
  return true;
}

int64_t FileSize(FILE* fp) {
  struct stat st;
  return ::fstat(fileno(fp), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

struct FileCloser {
  FILE* fp;
  ~FileCloser() {
    if (fp) std::fclose(fp);
  }
};

// The shells the import loads: every shell, or those shown on the current work plane.
bool TakesShell(const ShellElement& e, bool shownOnly) { return !shownOnly || e.IsShown(true, false); }

// Calls fn(shell, normal) for every shell the import loads whose corner nodes are all there; the
// normal is GetNormal's (twice the shell's area long).
template <class Fn>
void ForLoadedShells(bool shownOnly, Fn fn) {
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement& e = *ShellData().table.GetAt(p);
    double c[4][3], nrm[3];
    if (!TakesShell(e, shownOnly) || !e.GetCorners(c)) continue;
    e.GetNormal(nrm);
    fn(e, nrm);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Static pressures

bool WindTunnelData::ReadStaticPressures(const char* path) {
  points.clear();
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) {
    UI().ShowMessageBox("无法打开实验结果文件!");
    return false;
  }
  FileCloser closer{fp};
  std::string line;
  int lineNo = 0;
  int n = 0;
  if (!NextDataLine(fp, line, lineNo) || ExtractInts(line.c_str(), 1, nullptr, &n) != 1 || n < 4) {
    UI().ShowMessageBox("数据文件格式有误, 第一行应该填写点数，并且该点数应该大于等于4!");
    return false;
  }
  // Room for the points the file can hold (a point line has at least 8 bytes: "0 0 0 0\n").
  points.reserve(static_cast<size_t>(std::min<int64_t>(n, FileSize(fp) / 8 + 1)));
  bool reported = false;
  for (int i = 0; i < n; ++i) {
    if (!NextDataLine(fp, line, lineNo)) {
      points.clear();
      UI().ShowMessageBox("数据文件的行数不够，该行数应该等于第一行填写的点数！");
      return false;
    }
    double v[4];
    if (!TakeNumbers(line, 4, v)) {
      // The text names no line, so one box says it for every short line of the file.
      if (!reported) UI().ShowMessageBox("某行中的数据少于4个！");
      reported = true;
      continue;
    }
    points.push_back({v[0], v[1], v[2], v[3]});
  }
  return !points.empty();
}

void WindTunnelData::ConvertPressuresToShellLoads(bool replace) {
  const int lc = Model().project.currentLoadCase;
  Model().undo.BeginGroup();
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement* e = ShellData().table.GetAt(p);
    if (!TakesShell(*e, shownOnly)) continue;
    double c[4][3], nrm[3];
    if (!e->GetCorners(c)) continue;
    e->GetNormal(nrm);
    if (!NormalizeVector(nrm)) continue;  // a degenerate shell has no face to load
    ShellLoad W;
    const LoadCaseEntry* cur = e->loads.FindCase(lc);
    if (!replace && cur && cur->GetInt() >= 1 && cur->GetInt() <= ShellData().loads.GetCount())
      W = ShellData().loads.GetAt(cur->GetInt() - 1);
    const int corners = e->CornerCount();
    for (int k = 0; k < corners; ++k) W.P[k] = static_cast<float>(W.P[k] + Evaluate(c[k], nrm));
    if (corners == 3) W.P[3] = 0;
    const int before = ShellData().loads.GetCount();
    const int n = FindOrAddShellLoad(W);
    Model().undo.Add(new ShellLoadListUndo(*e, before));
    e->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, n));
  }
  Model().undo.EndGroup();
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Pressure histories

namespace {

// What the dynamic import gathers at a node carrying shells.
struct NodeAccumulator {
  int node = 0;
  int shells = 0;
  double normal[3] = {};
  double force = 0;
  int32_t idx[4] = {-1, -1, -1, -1};  // quadrilateral, or the nearest point and -1 three times
  float xi = 0, eta = 0;
};

// The dynamic file, read whole before the model is touched.
struct PressureSeries {
  int n = 0, m = 0;
  std::vector<WindTunnelPoint> points;
  std::vector<double> pressure;  // point i, sample k at i·m + k
  std::vector<double> times;     // of the last point
};

bool ReadPressureSeries(FILE* fp, PressureSeries& S) {
  std::string line;
  int lineNo = 0;
  int nm[2] = {};
  if (!NextDataLine(fp, line, lineNo) || ExtractInts(line.c_str(), 2, nullptr, nm) != 2 || nm[0] < 1 || nm[1] < 2) {
    UI().ShowMessageBox("实验结果文件第一行的格式有误！");
    return false;
  }
  S.n = nm[0], S.m = nm[1];
  const int64_t total = static_cast<int64_t>(S.n) * S.m;
  // A sample line has at least 4 bytes ("0 0\n"): a file too short for its counts is cut off.
  if (total > FileSize(fp) / 4 + 1) {
    UI().ShowMessageBox("实验结果文件的数据不完整，其中的数据个数少于第一行填写的点数与采样数！");
    return false;
  }
  try {
    if (total > kMaxPressureValues) throw std::bad_alloc();
    S.pressure.resize(static_cast<size_t>(total));
    S.times.resize(static_cast<size_t>(S.m));
    S.points.resize(static_cast<size_t>(S.n));
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("数据量过大，无法分配必须的内存，请降低每个点的采样频率！");
    return false;
  }
  UI().ShowStatusText("正在准备数据...");
  auto fault = [&](bool ended) {
    if (ended)
      UI().ShowMessageBox("实验结果文件的数据不完整，其中的数据个数少于第一行填写的点数与采样数！");
    else
      UI().ShowMessageBox(CString(FormatC("实验结果文件第%d行的数据有误！", lineNo)));
    return false;
  };
  for (int i = 0; i < S.n; ++i) {
    if (!NextDataLine(fp, line, lineNo)) return fault(true);
    std::replace(line.begin(), line.end(), '[', ' ');
    std::replace(line.begin(), line.end(), ']', ' ');
    double v[4];
    if (!TakeNumbers(line, 4, v)) return fault(false);
    S.points[static_cast<size_t>(i)] = {v[1], v[2], v[3], 0};
    for (int k = 0; k < S.m; ++k) {
      if (!NextDataLine(fp, line, lineNo)) return fault(true);
      if (!TakeNumbers(line, 2, v)) return fault(false);
      S.pressure[static_cast<size_t>(i) * static_cast<size_t>(S.m) + static_cast<size_t>(k)] = v[1];
      if (i == S.n - 1) S.times[static_cast<size_t>(k)] = v[0];
    }
  }
  // The curves run on the last point's clock: it must advance, or the time step and the
  // curve points would be meaningless.
  for (int k = 1; k < S.m; ++k)
    if (!(S.times[static_cast<size_t>(k)] > S.times[static_cast<size_t>(k - 1)])) {
      UI().ShowMessageBox("实验结果文件中的采样时间必须逐点增加！");
      return false;
    }
  return true;
}

}  // namespace

bool WindTunnelData::ImportPressureHistories(const char* path) {
  const bool hadHistory = !Model().timeCurves.empty() || !Model().historyLoads.empty();
  if (hadHistory &&
      UI().ShowMessageBox("当前的模型中已包含时程分析数据，如果导入实验数据，先前的时程分析数据将丢失，是否继续？",
                          kMbYesNo | kMbIconQuestion) != kIdYes)
    return false;
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) {
    UI().ShowMessageBox("无法打开实验结果文件!");
    return false;
  }
  PressureSeries S;
  {
    FileCloser closer{fp};
    if (!ReadPressureSeries(fp, S)) return false;
  }
  // The file is whole: only now is the earlier time-history input given up.
  Model().timeCurves.clear();
  Model().historyLoads.clear();
  points = S.points;

  // Step 4: every loaded shell adds its normal (twice its area along it) to its corner nodes.
  std::vector<NodeAccumulator> acc;
  std::unordered_map<int, size_t> at;
  ForLoadedShells(shownOnly, [&](const ShellElement& e, const double nrm[3]) {
    for (int k = 0; k < e.CornerCount(); ++k) {
      auto [it, fresh] = at.try_emplace(e.nodes[k], acc.size());
      if (fresh) {
        acc.emplace_back();
        acc.back().node = e.nodes[k];
      }
      NodeAccumulator& a = acc[it->second];
      ++a.shells;
      for (int i = 0; i < 3; ++i) a.normal[i] += nrm[i];
    }
  });
  std::sort(acc.begin(), acc.end(), [](const NodeAccumulator& a, const NodeAccumulator& b) { return a.node < b.node; });
  for (size_t i = 0; i < acc.size(); ++i) at[acc[i].node] = i;

  // Step 5: every node's inward unit normal and its place among the measuring points.
  for (NodeAccumulator& a : acc) {
    if (NormalizeVector(a.normal))
      ScaleVector(a.normal, -1);
    else
      a.normal[0] = a.normal[1] = a.normal[2] = 0;
    const ModelNode* N = Model().nodes.GetByID(a.node);
    const double xyz[3] = {N->x, N->y, N->z};
    Evaluate(xyz, a.normal);
    if (candidates.size() == 4) {
      std::copy(candidates.begin(), candidates.end(), a.idx);
      a.xi = static_cast<float>(xi), a.eta = static_cast<float>(eta);
    } else if (!candidates.empty()) {
      a.idx[0] = candidates[0];
    }
  }

  // Step 6: the node forces at every sampling time.
  UI().ShowStatusText("正在形成节点时间载荷曲线...");
  std::vector<TimeCurve> curves(acc.size());
  for (size_t i = 0; i < acc.size(); ++i) {
    curves[i].number = acc[i].node;
    curves[i].points.reserve(static_cast<size_t>(S.m));
  }
  for (int k = 0; k < S.m; ++k) {
    UI().ShowProgress(static_cast<double>(k) / S.m);
    for (int i = 0; i < S.n; ++i)
      points[static_cast<size_t>(i)].p =
          S.pressure[static_cast<size_t>(i) * static_cast<size_t>(S.m) + static_cast<size_t>(k)];
    ForLoadedShells(shownOnly, [&](const ShellElement& e, const double nrm[3]) {
      double s[3] = {nrm[0], nrm[1], nrm[2]};
      if (!NormalizeVector(s)) return;
      ScaleVector(s, -1);
      const int corners = e.CornerCount();
      const double share = e.GetArea() / corners;
      for (int q = 0; q < corners; ++q) {
        NodeAccumulator& a = acc[at[e.nodes[q]]];
        const double pressure = Interpolate(a.idx, a.xi, a.eta);
        a.force += DotProduct(s, a.normal) * pressure * share;
      }
    });
    const float t = static_cast<float>(S.times[static_cast<size_t>(k)]);
    for (size_t i = 0; i < acc.size(); ++i) {
      curves[i].points.emplace_back(t, static_cast<float>(acc[i].force));
      acc[i].force = 0;
    }
  }
  for (size_t i = 0; i < acc.size(); ++i) {
    HistoryLoad h;
    h.node = acc[i].node;
    h.curve = acc[i].node;
    for (int d = 0; d < 3; ++d) h.forceDir[static_cast<size_t>(d)] = static_cast<float>(acc[i].normal[d]);
    Model().historyLoads.push_back(h);
  }
  Model().timeCurves = std::move(curves);  // ascending node numbers: the table's order

  // Step 7: a step-by-step run over four steps per sampling interval.
  Model().history.outputPoints = 40;
  Model().history.outputStartStep = 1;
  Model().history.stepCount = 4 * S.m;
  Model().history.timeStep = static_cast<float>((S.times[1] - S.times[0]) / 4);
  Model().history.analysisOn = 1;
  UI().SetModelModified(true);
  UI().ShowStatusText("数据处理完毕,请使用时程分析参数对话框!");
  return true;
}

// ---------------------------------------------------------------------------------------------
// The command

static int CancelDialog(CWindTunnelDataDlg&) { return kIdCancel; }

CWindTunnelDataDlg::CWindTunnelDataDlg(const WindTunnelData& d)
    : shownOnly(d.shownOnly),
      candidateCount(d.candidateCount),
      planeFilter(d.planeFilter),
      planeTolerance(d.planeTolerance) {}

void CWindTunnelDataDlg::StoreSettings(WindTunnelData& d) const {
  d.shownOnly = static_cast<uint8_t>(shownOnly != 0);
  d.candidateCount = static_cast<uint8_t>(std::clamp(candidateCount, 0, 255));
  d.planeFilter = static_cast<uint8_t>(planeFilter != 0);
  d.planeTolerance = planeTolerance;
}

void ImportWindTunnelPressures(WindTunnelData& d) {
  CWindTunnelDataDlg dlg(d);
  auto* run = WindTunnelHooks().runDataDialog;
  if ((run ? run : CancelDialog)(dlg) != kIdOk) return;
  dlg.StoreSettings(d);
  if (dlg.path.IsEmpty()) {
    UI().ShowMessageBox("没有输入数据文件名！");
    return;
  }
  if (dlg.dynamic) {
    d.ImportPressureHistories(dlg.path.GetString());
    return;
  }
  if (!d.ReadStaticPressures(dlg.path.GetString())) return;
  UI().ShowStatusText("正在转换风压结果...");
  d.ConvertPressuresToShellLoads(dlg.replace != 0);
  UI().ShowStatusText("转换完毕!");
}
