// timehistory: time-history data, its data-file segment, library sections and project section.
#include "model/timehistory.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <analysislib/periodic_table.h>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/prjfields.h"
#include "model/vekstore.h"
#include "kavellib/biostream.h"
#include "kavellib/blockvector.h"
#include "kavellib/kavelfunc.h"

HistoryLoad InitHistoryLoad() {
  HistoryLoad h;
  h.node = -1;
  h.curve = static_cast<int32_t>(Model().timeCurves.size());
  h.accelDir[0] = 1.0f;
  return h;
}

void AddTimeCurve(TimeCurve c) {
  auto it = std::lower_bound(Model().timeCurves.begin(), Model().timeCurves.end(), c.number,
                             [](const TimeCurve& t, int n) { return t.number < n; });
  if (it != Model().timeCurves.end() && it->number == c.number)
    *it = std::move(c);
  else
    Model().timeCurves.insert(it, std::move(c));
}

// ---------------------------------------------------------------------------------------------
// Data-file segment

static bool IsZeroVector(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(v[i]) > 0.0001f) return false;
  return true;
}

static void WriteSix(FILE* f, const char* key, const std::array<float, 6>& v) {
  std::fprintf(f, "%s%.4g %.4g %.4g %.4g %.4g %.4g ", key, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// Makes the curve numbers 1 .. n in table order and rewrites the applications. An application
// whose curve does not exist keeps its number, is reported, and is marked in skip[] so that
// neither file carries it with a number that now names another curve.
static void RenumberCurves(std::vector<char>& skip) {
  const int n = static_cast<int>(Model().timeCurves.size());
  const int H = n ? Model().timeCurves.back().number : 0;
  std::vector<int> map(static_cast<size_t>(std::max(H, 0)), 0);
  bool changed = false;
  for (int p = 0; p < n; ++p) {
    int id = Model().timeCurves[static_cast<size_t>(p)].number;
    if (id >= 1 && id <= H) map[static_cast<size_t>(id - 1)] = p + 1;
    changed = changed || id != p + 1;
    Model().timeCurves[static_cast<size_t>(p)].number = p + 1;
  }
  if (changed) {
    ClearUndoHistory(Model());
    UI().SetModelModified(true);
  }
  skip.assign(Model().historyLoads.size(), 0);
  for (size_t i = 0; i < Model().historyLoads.size(); ++i) {
    HistoryLoad& a = Model().historyLoads[i];
    if (a.curve >= 1 && a.curve <= H && map[static_cast<size_t>(a.curve - 1)] > 0) {
      a.curve = map[static_cast<size_t>(a.curve - 1)];
    } else {
      UI().ShowMessageBox(
          CString(FormatC("时程分析参数中的作用在%d号节点上加载组的曲线编号有问题，请修改此错误输入。", a.node)));
      skip[i] = 1;
    }
  }
}

namespace {

// A value as the step module reads it back from the data file: the writer's rounding applied.
double AsWritten(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return std::strtod(text, nullptr);
}

// Table points the step module fills for curve c: its own points, or for a periodic table curve the
// points that continue it through its period (alib::periodic_table_points on the values as written).
// A curve with a harmonic term has no periodic table; one the module refuses keeps its own count.
int64_t TablePointsNeeded(const TimeCurve& c) {
  const int64_t own = static_cast<int64_t>(c.points.size());
  const bool harmonic = std::fabs(c.harmonicA) > 0.0001f && std::fabs(c.harmonicTs) > 0.0001f;
  if (c.period <= 0.0001f || harmonic) return own;
  const double P = AsWritten("%.4g", c.period);
  double Tp = AsWritten("%.4g", c.periodStart);
  if (Tp == 0.0) Tp = P;
  std::vector<double> T;
  for (const auto& pt : c.points) {
    const double t = AsWritten("%.5g", pt.first);
    if (t > P) break;
    if (!T.empty() && !(t > T.back())) return own;
    T.push_back(t);
  }
  if (T.size() < 2) return own;
  return std::max(own, alib::periodic_table_points(T.data(), static_cast<int32_t>(T.size()), P, Tp));
}

}  // namespace

void HistoryData::WriteDataSection(FILE* f, int nodeCount) {
  if (!analysisOn) return;
  if (Model().timeCurves.empty() || Model().historyLoads.empty()) {
    UI().ShowMessageBox(
        "尽管参数中要求进行时程分析，但是没有输入时间曲线或者没有把时间曲线施加到节点上，故无法进行形成时程分析数据！");
    return;
  }
  std::vector<char> skip;
  RenumberCurves(skip);

  std::fputs(method == 1 ? "\nDYNAMIC\n" : "\nSTEP\n", f);
  // T= is the table size of every curve: the largest point count, or more where a periodic curve's
  // continuation needs more points to cover its period (a shorter table would stop the step module).
  int64_t longest = 0;
  for (const TimeCurve& c : Model().timeCurves) longest = std::max(longest, TablePointsNeeded(c));
  std::fprintf(f, DATA_KEYS(alib::schema::kStepHead, "%1d %1d %1d T=%1lld %d D=%.5f O=%d "), outputPoints, stepCount,
               dampingOn, static_cast<long long>(longest), static_cast<int>(Model().timeCurves.size()), timeStep,
               outputStartStep);
  std::fprintf(f, DATA_KEYS(alib::schema::kStepHead, "S=%d "), outputKind);
  if (method == 1) {
    std::fprintf(f, DATA_KEYS(alib::schema::kDynamicHead, "K=%d V="), static_cast<int>(modeNumbers.size()));
    for (int16_t m : modeNumbers) std::fprintf(f, "%d ", m);
    std::fputs("\n", f);
  } else {
    std::fprintf(f, DATA_KEYS(alib::schema::kStepHead, "W=%d %d %d "), outputKind != 1, outputKind != 2,
                 outputKind != 3);
    std::fputs(method == 2   ? DATA_KEYS(alib::schema::kStepHead, "P=0.5 1/6 1.37\n")
               : method == 3 ? DATA_KEYS(alib::schema::kStepHead, "P=0.5 1/6 2\n")
                             : DATA_KEYS(alib::schema::kStepHead, "P=0.5 0.25 1\n"),
               f);
  }
  if (dampingOn) {
    std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "E=%.3g %.3g "), rayleighCk, rayleighCm);
    if (method == 1) {
      std::fputs(DATA_KEYS(alib::schema::kDynamicLine, "D="), f);
      int run = 0;
      for (size_t i = 0; i < modeDamping.size(); ++i) {
        std::fprintf(f, "%.3g ", modeDamping[i]);
        if (++run == 15 && i + 1 < modeDamping.size()) {
          std::fputs("&\n", f);
          run = 0;
        }
      }
    }
    std::fputs("\n", f);
  }

  for (const TimeCurve& c : Model().timeCurves) {
    std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "N=%d J=1.0 "), static_cast<int>(c.points.size()));
    if (c.period > 0.0001f)
      std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "C=%.4g %.4g "), c.period, c.periodStart);
    if (std::fabs(c.harmonicA) > 0.0001f && std::fabs(c.harmonicTs) > 0.0001f)
      std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "S=%.4f %.3g %.4g %.4g %.4g %.4g "), c.harmonicA, c.harmonicB,
                   c.harmonicTs, c.harmonicTo, c.harmonicTf, c.harmonicTt);
    if (c.points.empty()) std::fputs("\n", f);
    for (size_t b = 0; b < c.points.size(); b += 5) {
      const size_t e = std::min(c.points.size(), b + 5);
      std::fputs(DATA_KEYS(alib::schema::kStepLine, "T="), f);
      for (size_t i = b; i < e; ++i) std::fprintf(f, "%.5g ", c.points[i].first);
      std::fputs(DATA_KEYS(alib::schema::kStepLine, "F="), f);
      for (size_t i = b; i < e; ++i) std::fprintf(f, "%.5g ", c.points[i].second);
      std::fputs("\n", f);
    }
  }

  for (size_t i = 0; i < Model().historyLoads.size(); ++i) {
    if (skip[i]) continue;
    const HistoryLoad& a = Model().historyLoads[i];
    int count = 1;
    // A line longer than 15 values continues before the next group.
    auto wrap = [&] {
      if (count > 15) {
        std::fputs("&\n", f);
        count = 0;
      }
    };
    if (a.node == -1)
      std::fprintf(f, "1 %d ", nodeCount);
    else
      std::fprintf(f, "%d ", a.node);
    if (a.curve > 0) std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "L=%d "), a.curve);
    if (!IsZeroVector(a.forceDir.data(), 6)) {
      WriteSix(f, DATA_KEYS(alib::schema::kStepLine, "F="), a.forceDir);
      count = 7;
    }
    if (!IsZeroVector(a.initialVel.data(), 6)) {
      WriteSix(f, DATA_KEYS(alib::schema::kStepLine, "V="), a.initialVel);
      count += 6;
    }
    if (method != 1) {
      if (!IsZeroVector(a.initialAcc.data(), 6)) {
        wrap();
        WriteSix(f, DATA_KEYS(alib::schema::kStepLine, "A="), a.initialAcc);
        count += 6;
      }
      if (!IsZeroVector(a.nonPropDamping.data(), 6)) {
        wrap();
        WriteSix(f, DATA_KEYS(alib::schema::kStepLine, "C="), a.nonPropDamping);
        count += 6;
      }
    }
    const bool anyFlag = a.angularAccel[0] || a.angularAccel[1] || a.angularAccel[2];
    if (!IsZeroVector(a.accelDir.data(), 3) || anyFlag) {
      wrap();
      std::fprintf(f, DATA_KEYS(alib::schema::kStepLine, "D=%.4g %.4g %.4g %d %d %d "), a.accelDir[0], a.accelDir[1],
                   a.accelDir[2], a.angularAccel[0], a.angularAccel[1], a.angularAccel[2]);
      count += 6;
    }
    if (method == 1 && !IsZeroVector(a.rotationCentre.data(), 3)) {
      wrap();
      std::fprintf(f, DATA_KEYS(alib::schema::kDynamicLine, "R=%.4g %.4g %.4g "), a.rotationCentre[0],
                   a.rotationCentre[1], a.rotationCentre[2]);
    }
    std::fputs("\n", f);
  }
}

// ---------------------------------------------------------------------------------------------
// Library sections

void HistoryData::WriteLibrary(bofstream& s) {
  if (Model().timeCurves.empty() || Model().historyLoads.empty()) return;

  DHistory h;
  h.kind = !analysisOn ? 0 : method == 1 ? 1 : 2;
  h.outputPoints = static_cast<int16_t>(outputPoints);
  h.outputStart = static_cast<int16_t>(outputStartStep);
  h.stepCount = static_cast<int16_t>(stepCount);
  h.timeStep = timeStep;
  h.outputMask = static_cast<uint8_t>(1u << std::clamp(outputKind - 1, 0, 2));
  h.dampingOn = static_cast<uint8_t>(dampingOn);
  h.Ck = rayleighCk;
  h.Cm = rayleighCm;
  h.modes.Clear();
  for (size_t i = 0; i < modeNumbers.size(); ++i)
    h.modes.Insert(modeNumbers[i], i < modeDamping.size() ? modeDamping[i] : 0.0, 1);
  if (method == 2) h.params = {0.5f, 1.0f / 6, 1.37f};
  if (method == 3) h.params = {0.5f, 1.0f / 6, 2.0f};
  if (method == 4) h.params = {0.5f, 0.25f, 1.0f};
  s.WriteTag("HISTCOMM");
  s.BeginSection();
  h.Serialize(s);
  s.EndSection();

  CSortedIDVector<DHistoryCurve> curves(0, 128);
  for (size_t i = 0; i < Model().timeCurves.size(); ++i) {
    const TimeCurve& c = Model().timeCurves[i];
    DHistoryCurve r;
    r.number = static_cast<int32_t>(i + 1);
    r.SetCurveBuffer(static_cast<int>(c.points.size()));
    for (size_t j = 0; j < c.points.size(); ++j) {
      r.time[j] = c.points[j].first;
      r.value[j] = c.points[j].second;
    }
    r.params = {c.period,     c.periodStart, c.harmonicA,  c.harmonicB,
                c.harmonicTs, c.harmonicTo,  c.harmonicTf, c.harmonicTt};
    curves.Add(r);
  }
  s.WriteTag("HISTCURV");
  s.BeginSection();
  curves.Write(s);
  s.EndSection();

  // The curves travel under their positions 1 .. n: each application names its curve by that
  // position (the data-file writer has already made them equal when the analysis is on; with
  // the analysis off the model's own numbers are mapped here). An application whose curve is
  // missing is left out rather than pointing at another curve.
  COrderedVector<DHistoryLoad> loads(0, 128);
  for (const HistoryLoad& a : Model().historyLoads) {
    auto it = std::find_if(Model().timeCurves.begin(), Model().timeCurves.end(),
                           [&](const TimeCurve& c) { return c.number == a.curve; });
    if (it == Model().timeCurves.end()) continue;
    DHistoryLoad r = a;
    r.curve = static_cast<int32_t>(it - Model().timeCurves.begin() + 1);
    loads.Add(r);
  }
  s.WriteTag("HISTLOAD");
  s.BeginSection();
  loads.Write(s);
  s.EndSection();
}

// ---------------------------------------------------------------------------------------------
// Project section 14

// The number (int32 from 680; int16 and 4 unused bytes before), int32 p and p x (float32 time,
// float32 value), the period, its start and the six harmonic parameters as float32.
template <class A>
void TimeCurve::Fields(A& a, int V) {
  if (V >= 680) {
    a.Field(number);
  } else {
    int16_t n = static_cast<int16_t>(number);
    a.Field(n);
    number = n;
    a.Unused(4);
  }
  int32_t p = static_cast<int32_t>(points.size());
  a.Count(p, 8);
  if constexpr (A::kLoading) points.assign(static_cast<size_t>(p), {});
  for (auto& t : points) a.Field(t.first), a.Field(t.second);
  for (float* v : {&period, &periodStart, &harmonicA, &harmonicB, &harmonicTs, &harmonicTo, &harmonicTf, &harmonicTt})
    a.Field(*v);
}
PRJ_RECORD_FIELDS(TimeCurve)

namespace {
// An application: int32 node, the curve (int32 from 680; int16 before, and the force direction
// as uint8 flags), 5 x 6 float32 (force direction, initial displacement, velocity and
// acceleration, non-proportional damping), 3 float32 acceleration direction, 3 uint8 angular
// switches, 3 float32 rotation centre.
struct HistoryLoadRecord {
  HistoryLoad& a;
  template <class A>
  void Fields(A& ar, int V) {
    ar.Field(a.node);
    if (V >= 680) {
      ar.Field(a.curve);
      ar.Field(a.forceDir);
    } else {
      int16_t c = static_cast<int16_t>(a.curve);
      ar.Field(c);
      a.curve = c;
      for (float& x : a.forceDir) {
        uint8_t b = static_cast<uint8_t>(x);
        ar.Field(b);
        x = b;
      }
    }
    ar.Field(a.initialDisp), ar.Field(a.initialVel), ar.Field(a.initialAcc), ar.Field(a.nonPropDamping);
    ar.Field(a.accelDir), ar.Field(a.angularAccel), ar.Field(a.rotationCentre);
  }
};
}  // namespace

// The settings as int32 and float32 in turn, int32 n and n float32 mode dampings, int32 m and m
// int16 mode numbers, three uint8 switches, int32 and the curves, int32 and the applications.
// Before 600 the section held an obsolete block headed "DYNAMIC.TMP" (or nothing), passed over
// with the current data kept.
template <class A>
void HistoryData::Fields(A& a, int V) {
  if (V < 600) {
    if constexpr (A::kLoading) {
      if (!a.Tag("DYNAMIC.TMP", 12)) return;
      a.Unused(16);
      int32_t k = 0;
      a.Count(k, 4);
      a.Unused(4 * static_cast<size_t>(k) + 8 + 17 + (V >= 400 ? 4 : 0) + (V >= 520 ? 2 : 0));
    }
    return;
  }
  a.Field(outputPoints), a.Field(outputStartStep), a.Field(stepCount), a.Field(timeStep), a.Field(dampingOn);
  a.Field(rayleighCk), a.Field(rayleighCm);
  int32_t n = static_cast<int32_t>(modeDamping.size());
  a.Count(n, 4);
  if constexpr (A::kLoading) modeDamping.assign(static_cast<size_t>(n), 0.0f);
  for (float& v : modeDamping) a.Field(v);
  int32_t m = static_cast<int32_t>(modeNumbers.size());
  a.Count(m, 2);
  if constexpr (A::kLoading) modeNumbers.assign(static_cast<size_t>(m), 0);
  for (int16_t& v : modeNumbers) a.Field(v);
  a.Field(analysisOn), a.Field(method), a.Field(outputKind);

  std::vector<TimeCurve>& curves = Model().timeCurves;
  int32_t nc = static_cast<int32_t>(curves.size());
  a.Count(nc, 40);
  if constexpr (A::kLoading) {
    // Kept under their numbers as they are added: a file's repeated number keeps the last.
    curves.clear();
    curves.reserve(static_cast<size_t>(nc));
    for (int32_t i = 0; i < nc && !a.Fail(); ++i) {
      TimeCurve c;
      c.Fields(a, V);
      AddTimeCurve(std::move(c));
    }
  } else {
    for (TimeCurve& c : curves) c.Fields(a, V);
  }
  std::vector<HistoryLoad>& loads = Model().historyLoads;
  int32_t na = static_cast<int32_t>(loads.size());
  a.Count(na, V >= 680 ? 155 : 135);
  if constexpr (A::kLoading) loads.assign(static_cast<size_t>(na), HistoryLoad{});
  for (HistoryLoad& h : loads) HistoryLoadRecord{h}.Fields(a, V);
}
PRJ_RECORD_FIELDS(HistoryData)

// ---------------------------------------------------------------------------------------------
// Curves from files

static bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\x1a") == std::string::npos; }

int TimeCurve::ImportHistoryCurveFile(const char* path) {
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) {
    UI().ShowMessageBox("无法打开荷载数据文件!");
    return 0;
  }
  std::string line;
  double v[2] = {};
  ReadTextLine(fp, line);
  const int columns = ExtractDoubles(line.c_str(), 2, nullptr, v);
  if (columns == 0) {
    UI().ShowMessageBox("荷载数据文件第一行没有数据!");
    std::fclose(fp);
    return 0;
  }
  double interval = 0;
  if (columns == 1) {
    std::vector<double> values = {0.001};
    if (!UI().InputValues("等时间间隔的曲线", {CString("输入曲线相邻数据点的时间间隔(秒):")}, values) ||
        values.empty()) {
      std::fclose(fp);
      return 0;
    }
    interval = values[0];
  }
  std::rewind(fp);
  points.clear();
  // A blank line (a trailing line end, an empty line between blocks) holds no point and is
  // passed over; a line with the wrong count of numbers is reported by its line number and
  // gives no point, so that one bad line cannot put a half-read value into the curve.
  int lineNo = 0, j = 0;
  while (ReadTextLine(fp, line)) {
    ++lineNo;
    if (IsBlank(line)) continue;
    const int got = ExtractDoubles(line.c_str(), columns, nullptr, v);
    if (got != columns) {
      UI().ShowMessageBox(CString(FormatC("荷载数据文件第%d行格式有误!", lineNo)));
      ++j;
      continue;
    }
    if (columns == 1)
      points.emplace_back(static_cast<float>(j * interval), static_cast<float>(v[0]));
    else
      points.emplace_back(static_cast<float>(v[0]), static_cast<float>(v[1]));
    ++j;
  }
  std::fclose(fp);
  return 1;
}

// The wave library: groups under header lines beginning with "[", read whole (a long line is
// never split into pieces that could pass for a header).
static bool IsWaveHeader(const std::string& line) { return !line.empty() && line[0] == '['; }

static FILE* OpenWaveLibrary(const char* libPath) {
  FILE* fp = libPath ? std::fopen(libPath, "rb") : nullptr;
  if (!fp) {
    UI().ShowMessageBox(CString(FormatC("无法打开相应库文件%s", libPath ? libPath : "")));
    UI().ShowMessageBox("无法打开DYNAMIC.LIB文件, 此文件必须与当前正在执行的程序放在一个文件夹内！");
  }
  return fp;
}

bool DynamicLibWaveTitles(const char* libPath, std::vector<std::string>& titles) {
  titles.clear();
  FILE* fp = OpenWaveLibrary(libPath);
  if (!fp) return false;
  std::string line;
  while (ReadTextLine(fp, line))
    if (IsWaveHeader(line)) titles.push_back(line);
  std::fclose(fp);
  return true;
}

int TimeCurve::ReadDynamicLibCurve(const char* libPath, int k) {
  if (k < 0) return 0;
  FILE* fp = OpenWaveLibrary(libPath);
  if (!fp) return 0;
  std::unique_ptr<FILE, int (*)(FILE*)> closer(fp, std::fclose);
  std::string line;
  int headers = 0;
  while (headers < k + 1 && ReadTextLine(fp, line))
    if (IsWaveHeader(line)) ++headers;
  if (headers < k + 1) {
    UI().ShowMessageBox("读取dynamic.lib文件时发生错误！");
    return 0;
  }
  points.clear();
  int N = 0, I = 0;
  double D = 0;
  bool first = true;
  while (ReadTextLine(fp, line)) {
    if (IsBlank(line) || IsWaveHeader(line)) break;
    if (first) {
      first = false;
      ExtractInts(line.c_str(), 1, "N=", &N);
      ExtractInts(line.c_str(), 1, "I=", &I);
      ExtractDoubles(line.c_str(), 1, "D=", &D);
      std::string errors;
      if (N < 1) errors += "数据总数\"N=\"必须大于0\n";
      if (I < 1 || I > 15) errors += "每一行的数据个数\"I=\"必须在1-15之间\n";
      if (!(D >= 1.0e-6)) errors += "时间间隔\"D=\"必须大于1.0E-6\n";
      if (!errors.empty()) {
        UI().ShowMessageBox(CString(errors));
        return 0;
      }
      // N comes from the file: room for what a wave plausibly holds, the rest as it arrives.
      try {
        points.reserve(static_cast<size_t>(std::min(N, 1 << 16)));
      } catch (const std::bad_alloc&) {
        UI().ShowMessageBox("内存不够, 无法继续!");
        return 0;
      }
    }
    double F[15];
    const int got = ExtractDoubles(line.c_str(), I, "F=", F);
    for (int i = 0; i < got; ++i) {
      const size_t j = points.size();
      const double t = static_cast<double>(j) * D;
      // Curve points are float32: a sample or a time beyond its range is a damaged file.
      if (!(std::fabs(F[i]) <= FLT_MAX) || !(t <= FLT_MAX)) {
        points.clear();
        UI().ShowMessageBox(CString(FormatC("dynamic.lib文件中的第%d个数据超出范围！", static_cast<int>(j + 1))));
        return 0;
      }
      try {
        points.emplace_back(static_cast<float>(t), static_cast<float>(F[i]));
      } catch (const std::bad_alloc&) {
        UI().ShowMessageBox("内存不够, 无法继续!");
        return 0;
      }
    }
  }
  if (first) {  // a header followed at once by the end of its group: N, I and D never given
    UI().ShowMessageBox(
        "数据总数\"N=\"必须大于0\n每一行的数据个数\"I=\"必须在1-15之间\n时间间隔\"D=\"必须大于1.0E-6\n");
    return 0;
  }
  if (points.size() != static_cast<size_t>(N)) UI().ShowMessageBox("实际读取的数据个数与N=后填写的数据总数不符！");
  return 1;
}

// ---------------------------------------------------------------------------------------------

static void WriteSection(PrjWriter& w) { SaveRecord(w, Model().history); }
static int ReadSection(PrjReader& r, int V) { return LoadRecord(r, V, Model().history) ? 1 : 0; }
static void ClearTables(VekStore& store) {
  store.timeCurves.clear();
  store.historyLoads.clear();
}

void InstallTimeHistory(VekStore& store) {
  ProjectSectionSlot(store, 14) = {"time history", WriteSection, ReadSection};
  RegisterClearHook(store, kClearTimeHistory, ClearTables);
}
