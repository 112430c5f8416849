// settings: option records, their project-file forms and the unit system.
#include "model/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "kavellib/records.h"

// ---------------------------------------------------------------------------------------------
// Unit systems

UnitNames UnitSystemNames(int code) {
  switch (code) {
    case 0: return {"千牛", "米", "吨"};
    case 1: return {"千牛", "厘米", "百吨"};
    case 2: return {"牛", "米", "千克"};
    case 3: return {"毫牛", "毫米", "千克"};
    default: return {"牛", "毫米", "吨"};
  }
}

double UnitSystemGravity(int code) {
  if (code == 1) return 980.0;
  if (code >= 3) return 9800.0;
  return 9.8;
}

// ---------------------------------------------------------------------------------------------
// ProjectData

ProjectData::ProjectData() { std::strcpy(labelFont.faceName, "宋体"); }

void ProjectData::SetDefaults() {
  *this = ProjectData();
  SetUnitSystem(0, false);
}

void ProjectData::SetUnitSystem(int code, bool convert) {
  ClearUndoHistory(Model());
  if (convert && code != unitSystem) ConvertUnits(unitSystem, code);
  unitSystem = static_cast<uint8_t>(code);
  gravity = static_cast<float>(UnitSystemGravity(code));
  units = UnitSystemNames(code);
}

void ProjectData::ConvertUnits(int oldCode, int newCode) {
  const double L = DCommonData::DimensionFactor(newCode) / DCommonData::DimensionFactor(oldCode);
  const double M = DCommonData::MassFactor(newCode) / DCommonData::MassFactor(oldCode);
  const double F = DCommonData::ForceFactor(newCode) / DCommonData::ForceFactor(oldCode);
  Model().project.textSize *= L;
  Model().viewSettings.ScaleUnits(L);
  if (ViewTransformHooks().scale)
    ViewTransformHooks().scale(L);
  else
    Model().viewTransform.Scale(L);
  Model().storeyConfig.ScaleUnits(L);
  RunUnitScalers(Model(), F, M, L);
}

template <class A>
void ProjectData::Fields(A& a, int V) {
  a.Skipped(jobName, 12);
  a.Field(undoLimit);
  a.Field(autoSaveInterval);
  a.Field(prestressLoadCase);
  a.Field(reserved0);
  a.Field(gravity);
  // the 76-byte block
  a.Field(BulkNodeMode);
  a.Field(BulkElementMode);
  a.Field(NoSplitAtNodes);
  a.Field(ShellOrientCCW);
  a.Field(unitSystem);
  a.Field(allowWallVerticalMerge);
  a.Field(splitStoreyWallsOnly);
  a.Field(autoPan);
  a.Field(temperatureLoadCase);
  a.Field(outputSectionCount);
  a.Field(solidsWithRotations);
  a.Field(loadDisplayScale);
  a.Field(bucklingAnalysis);
  a.Field(SplitAtAutoMeshNodes);
  a.Field(WallSubdivH);
  a.Field(WallSubdivV);
  a.Field(reserved51);
  // the rest in the file's order
  a.Field(reservedFactor);
  a.Field(commonCase1);
  a.Field(commonCase2);
  a.Field(OutputElementForces);
  a.Field(SortMode);
  a.Field(zoomRatio);
  a.Field(formCombinations);
  a.Field(fixLevelZeroNodes);
  a.Field(commonFactor1);
  a.Field(commonFactor2);
  a.Field(axisGridCount);
  a.Field(axisGridsOn);
  a.Field(commonByte);
  a.Field(reservedByte);
  a.Field(hingedBeamsBoundRegions);
  a.Field(SelfWeightFromMaterials);
  a.Field(windConvertDir1);
  a.Field(reservedSwitch);
  a.Field(windConvertDir2);
  a.Field(reserved4);
  a.Field(currentLoadCase);
  if (V >= 600) a.Field(textSize);
  if constexpr (!A::kLoading) return;
  // Values older files lack or kept otherwise take their defaults.
  if (V < 600) textSize = 0.5;
  if (V < 610) undoLimit = 1000;
  if (V < 520 || autoSaveInterval < 120000) autoSaveInterval = 1800000;
  if (V <= 610) prestressLoadCase = 1;
  if (WallSubdivH < 1 || WallSubdivH > 4) WallSubdivH = 1;
  if (WallSubdivV < 1 || WallSubdivV > 4) WallSubdivV = 1;
  if (V < 480) loadDisplayScale = 1.0f;
  if (V <= 400) temperatureLoadCase = 1, outputSectionCount = 1;
  // The unit system is applied without scaling: the file's values are already in its units.
  // An unknown code from a damaged file is taken as the last system rather than left to index
  // the name tables.
  if (V < 520) {
    unitSystem = 0;
    ShellOrientCCW = 1;
  } else {
    unitSystem = std::min<uint8_t>(unitSystem, 4);
  }
  gravity = static_cast<float>(UnitSystemGravity(unitSystem));
  units = UnitSystemNames(unitSystem);
  if (V < 600) autoPan = 0, splitStoreyWallsOnly = 0;
}
PRJ_RECORD_FIELDS(ProjectData)

// ---------------------------------------------------------------------------------------------
// ViewSettings, view transform, StoreyConfig, StoreyRange

void ViewSettings::SetDefaults(double clientAspect) {
  *this = ViewSettings();
  maxY = 100 * clientAspect;
}

void ViewSettings::ScaleUnits(double f) {
  maxX *= f, maxY *= f, maxZ *= f;
  minX *= f, minY *= f, minZ *= f;
}

void ViewTransformData::Scale(double f) {
  for (double& c : centre) c *= f;
  for (double& c : window) c *= f;
}

ViewTransformIO& ViewTransformHooks() {
  static ViewTransformIO io;
  return io;
}

void StoreyConfig::Reset() {
  storeyCount = currentStorey = 0;
  std::fill(std::begin(storeyHeight), std::end(storeyHeight), 0.0);
  std::fill(std::begin(storeyElevation), std::end(storeyElevation), 0.0);
  baseElevation = 0;
  std::fill(std::begin(storeyShown), std::end(storeyShown), uint8_t(1));
}

double StoreyConfig::GetElevation(int i) const {
  if (i < 0 || i > storeyCount) return 0;
  if (i == 0) return baseElevation;
  // The 200th storey's top has no slot of its own: it lies one height above the 199th.
  if (i >= kMaxStoreys) return storeyElevation[kMaxStoreys - 2] + storeyHeight[kMaxStoreys - 1];
  return storeyElevation[i - 1];
}

void StoreyConfig::ScaleUnits(double f) {
  for (int i = 0; i < storeyCount && i < kMaxStoreys; ++i) storeyHeight[i] *= f;
  for (int i = 0; i < storeyCount && i < kMaxStoreys - 1; ++i) storeyElevation[i] *= f;
  baseElevation *= f;
}

// int32 count, int32 current, 200 x float64 heights, 199 x float64 elevations, float64 base,
// 202 x uint8 shown flags. Before 600 24 unused bytes follow the base; before 480 there are no
// flags (every storey shown).
template <class A>
void StoreyConfig::Fields(A& a, int V) {
  a.Field(storeyCount);
  a.Field(currentStorey);
  a.Field(storeyHeight);
  a.Field(storeyElevation);
  a.Field(baseElevation);
  if (V < 600) a.Unused(24);
  if (V >= 480)
    a.Field(storeyShown);
  else if constexpr (A::kLoading)
    std::fill(std::begin(storeyShown), std::end(storeyShown), uint8_t(1));
}
PRJ_RECORD_FIELDS(StoreyConfig)

int StoreyRange::SelectLevels() {
  StoreyConfig& sc = Model().storeyConfig;
  int cur = sc.currentStorey;
  if (cur < from || cur > to)
    from = to = cur, step = 1;
  else if (step == 0 || (cur - from) % step != 0)
    step = 1;
  if (step < 1) step = 1;
  int changed = 0;
  for (int s = std::max(from, -1); s <= to && s <= kMaxStoreys; s += step) {
    uint8_t& f = sc.storeyShown[s + 1];
    if (!f) f = 1, changed = 1;
  }
  return changed;
}

// ---------------------------------------------------------------------------------------------
// Second section

// Ten int32 view states, (before 600 4 unused bytes), two int32 input states, ten float64 (the
// box of the shown nodes, view values, the work plane), six int32 restraint switches, then 20
// unused bytes before 600 and 24 more before 400. The current operation is not kept.
template <class A>
void ViewSettings::Fields(A& a, int V) {
  for (int32_t* x : {&viewState0, &viewState1, &projectNamed, &viewState2, &selectMode, &viewState3, &viewState4,
                     &pickMode, &viewState5, &viewMode})
    a.Field(*x);
  if (V < 600) a.Unused(4);
  if constexpr (A::kLoading) currentOperation = 0;
  a.Field(inputState0), a.Field(inputState1);
  for (double* x : {&maxX, &maxY, &maxZ, &minX, &minY, &minZ, &viewStateD0, &viewStateD1, &workPlaneZ, &viewStateD2})
    a.Field(*x);
  a.Field(restraintInput);
  if (V < 600) a.Unused(20);
  if (V < 400) a.Unused(24);
}
PRJ_RECORD_FIELDS(ViewSettings)

// The switches at their stored widths (12 unused bytes after the first three before 480), the
// node spacings, and from 520 the two wind-direction switches. Older files get the defaults of
// what they lacked: no section labels up to 600, columns shown as beams before 520, the vertical
// node spacing before 500 (or unset in 500).
template <class A>
void DrawOptions::Fields(A& a, int V) {
  a.Field(showNodeNumbers), a.Field(showElementNumbers), a.Field(showAxisLabels);
  if (V < 480) a.Unused(12);
  for (uint8_t* x : {&reserved0, &sectionLabelMode, &showTowerNumbers, &showSupports, &showOrientation,
                     &showShellWindCoefficients, &showDoubleLines, &ShowEccentricity})
    a.Field(*x);
  a.Field(showWalls), a.Field(showBeams), a.Field(showColumns);
  for (int32_t* x : {&showShells, &showSmallRegions, &showAxisGrids, &showLoads, &showRegions}) a.Field(*x);
  a.Field(showNodes), a.Field(showReleases);
  for (int32_t* x : {&showSolids, &showThickness, &showSections, &showMaterials}) a.Field(*x);
  a.Field(reserved4), a.Field(NodeSpacing), a.Field(VerticalNodeSpacing);
  if constexpr (A::kLoading) {
    if (V <= 600) sectionLabelMode = 0;
    if (V < 520) showColumns = showBeams;
    if (V < 500 || (V == 500 && VerticalNodeSpacing < 0.00001f)) VerticalNodeSpacing = 0.002f;
  }
  if (V >= 520) a.Field(showWindDir1), a.Field(showWindDir2);
}
PRJ_RECORD_FIELDS(DrawOptions)

namespace {
// (Before 600 4 unused bytes), the storey range and the five number ranges of the element
// filter as int32 from, to, step, (from 400 to 599 12 unused bytes).
struct ShownRanges {
  template <class A>
  void Fields(A& a, int V) {
    if (V < 600) a.Unused(4);
    NumberRange& s = Model().storeyRange;
    a.Field(s.from), a.Field(s.to), a.Field(s.step);
    for (NumberRange& n : Model().elementFilter.ranges) a.Field(n.from), a.Field(n.to), a.Field(n.step);
    if (V >= 400 && V < 600) a.Unused(12);
  }
};
}  // namespace

void WriteSystemConfiguration(PrjWriter& w) {
  UI().ShowStatusText("正存入系统配置信息...");
  SaveRecord(w, Model().viewSettings);
  if (ViewTransformHooks().save)
    ViewTransformHooks().save(w);
  else
    SaveRecord(w, Model().viewTransform);
  SaveRecord(w, Model().storeyConfig);
  SaveRecord(w, Model().drawOptions);
  SaveRecord(w, ShownRanges{});
}

int ReadSystemConfiguration(PrjReader& r, int V) {
  UI().ShowStatusText("正装入系统配置信息...");
  LoadRecord(r, V, Model().viewSettings);
  if (ViewTransformHooks().load)
    ViewTransformHooks().load(r, V);
  else
    LoadRecord(r, V, Model().viewTransform);

  StoreyConfig& sc = Model().storeyConfig;
  LoadRecord(r, V, sc);
  // The storey tables hold 200 storeys: a count beyond them (or a negative one, other than
  // "no storeys") would make every storey loop run past its arrays.
  if (sc.storeyCount < 0) sc.storeyCount = 0;
  if (sc.storeyCount > kMaxStoreys) {
    r.SetFail();
    return 0;
  }
  sc.currentStorey = std::clamp(sc.currentStorey, 0, sc.storeyCount);

  LoadRecord(r, V, Model().drawOptions);
  ShownRanges ranges;
  return LoadRecord(r, V, ranges) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Spectrum, eigen options, tenth section

// Before 520: 16 bytes (18 from 460); up to 600: 40 bytes, int16 k and 4k + 1 bytes. Since:
// the angles, switches and factors, beta from 681, int32 m and m x (int16 mode, float32
// damping), int32 p and p x (float32 period, float32 coefficient).
template <class A>
void SpectrumData::Fields(A& a, int V) {
  if (V < 520) {
    a.Unused(V < 460 ? 16 : 18);
    return;
  }
  if (V < 600) {
    a.Unused(40);
    int16_t k = 0;
    a.Count(k, 4);
    if (!a.Fail()) a.Unused(4 * static_cast<size_t>(k) + 1);
    return;
  }
  a.Field(angle1), a.Field(angle2);
  a.Field(direction1), a.Field(direction2), a.Field(vertical), a.Field(seismicGrade);
  a.Field(intensity), a.Field(frequency), a.Field(alphaMax), a.Field(siteCategory), a.Field(designGroup);
  a.Field(Tg), a.Field(periodReduction), a.Field(curveKind), a.Field(combination), a.Field(Ck), a.Field(Cm);
  if (V >= 681) a.Field(beta);
  int32_t m = static_cast<int32_t>(std::min(modeNumbers.size(), damping.size()));
  a.Count(m, 6);
  if constexpr (A::kLoading) modeNumbers.assign(static_cast<size_t>(m), 0), damping.assign(static_cast<size_t>(m), 0);
  for (int32_t i = 0; i < m; ++i)
    a.Field(modeNumbers[static_cast<size_t>(i)]), a.Field(damping[static_cast<size_t>(i)]);
  int32_t p = static_cast<int32_t>(curve.size());
  a.Count(p, 8);
  if constexpr (A::kLoading) curve.assign(static_cast<size_t>(p), {});
  for (auto& c : curve) a.Field(c.first), a.Field(c.second);
}
PRJ_RECORD_FIELDS(SpectrumData)

int CombItemArray::AddItem(int16_t loadCase, float factor) {
  bool set = loadCase != 0 && std::fabs(factor) > 0.0001f;
  auto it = std::lower_bound(items.begin(), items.end(), loadCase,
                             [](const std::pair<int16_t, float>& a, int16_t c) { return a.first < c; });
  if (it == items.end() || it->first != loadCase) {
    if (!set) return 0;
    items.insert(it, {loadCase, factor});
    return 1;
  }
  if (set)
    it->second = factor;
  else
    items.erase(it);
  return 1;
}

double CombItemArray::FactorOf(int loadCase) const {
  for (auto& i : items)
    if (i.first == loadCase) return i.second;
  return 0;
}

template <class A>
void CombItemArray::Fields(A& a, int V) {
  std::vector<std::pair<int16_t, float>> list = items;
  if (V >= 520) {
    int32_t n = static_cast<int32_t>(list.size());
    a.Count(n, 6);
    if constexpr (A::kLoading) list.assign(static_cast<size_t>(n), {});
    for (auto& i : list) a.Field(i.first), a.Field(i.second);
  } else {
    std::vector<std::pair<int16_t, float>> slots;
    for (int16_t c = 1; c <= 10; ++c) slots.emplace_back(c, static_cast<float>(FactorOf(c)));
    for (auto& i : slots) a.Field(i.second);
    list = slots;
  }
  if constexpr (A::kLoading) {
    items.clear();
    for (auto& i : list) AddItem(i.first, i.second);
  }
}
PRJ_RECORD_FIELDS(CombItemArray)

// "EIGEN" and its NUL, uint8 compute switch, uint8 method, the mass factors (a combination item
// list), uint8 negative-z switch, uint8 Sturm check.
template <class A>
void EigenOptions::Fields(A& a, int V) {
  if (!a.Tag("EIGEN", 6)) return;
  a.Field(computeModes);
  a.Field(method);
  massFactors.Fields(a, V);
  a.Field(negativeZOnly);
  a.Field(sturmCheck);
}
PRJ_RECORD_FIELDS(EigenOptions)

void WriteEigenSpectrumSection(PrjWriter& w) {
  w.I32(Model().eigen.vectorCount);
  w.I32(Model().eigen.modeCount);
  SaveRecord(w, Model().spectrum);
  w.I32(Model().hiddenLine);
}

int ReadEigenSpectrumSection(PrjReader& r, int V) {
  Model().eigen.vectorCount = r.I32();
  Model().eigen.modeCount = r.I32();
  LoadRecord(r, V, Model().spectrum);
  Model().hiddenLine = r.I32();
  if (r.Fail()) return 0;
  if (Model().hiddenLine != 0) {
    auto alloc = ViewTransformHooks().allocateDepthBuffer;
    if (alloc && !alloc()) {
      UI().ShowMessageBox("内存不够, 无法继续!");
      return 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Current property

void CurrentProperty::Clamp() {
  auto clampTo = [](int16_t& v, int size) {
    if (v <= 0 || v > size) v = static_cast<int16_t>(size);
  };
  clampTo(material, Model().materials.GetCount());
  clampTo(section, Model().sections.GetCount());
  clampTo(steelSection, Model().steelSections.GetCount());
  clampTo(varSection, Model().varSections.GetCount());
  if (sectionKind > 2) sectionKind = 0;
}

// ---------------------------------------------------------------------------------------------

static void WriteCaseVector(FILE* fp, int column, const char* key, int t) {
  std::fputs(key, fp);
  int col = column + 3;
  for (int i = 1; i < t; ++i) {
    std::fputs("0 ", fp);
    col += 2;
    if (col > 140) {
      std::fputs("&\n", fp);
      col = 0;
    }
  }
  std::fputs("1 ", fp);
}

void WriteActivationVector(FILE* fp, int column) {
  WriteCaseVector(fp, column, DATA_KEYS(alib::schema::kWallHead, "T="), Model().project.temperatureLoadCase);
}
void WritePVector(FILE* fp, int column) {
  WriteCaseVector(fp, column, DATA_KEYS(alib::schema::kFrameHead, "P="), Model().project.prestressLoadCase);
}
