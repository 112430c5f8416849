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

void ProjectData::SetLabelAngle(double radians) {
  labelFont.escapement = labelFont.orientation = static_cast<int32_t>(radians * 572.9577951308232);
}

void ProjectData::SetUnitSystem(int code, bool convert) {
  ClearUndoHistory();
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
  RunUnitScalers(F, M, L);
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

void ViewSettings::IncludePoint(const double p[3]) {
  maxX = std::max(maxX, p[0]), maxY = std::max(maxY, p[1]), maxZ = std::max(maxZ, p[2]);
  minX = std::min(minX, p[0]), minY = std::min(minY, p[1]), minZ = std::min(minZ, p[2]);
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

static void SaveViewTransformBlock(PrjWriter& w) {
  const ViewTransformData& t = Model().viewTransform;
  for (double v : t.centre) w.F64(v);
  w.F64(t.zoom);
  for (double v : t.rows) w.F64(v);
  for (double v : t.viewDir) w.F64(v);
  for (double v : t.viewRight) w.F64(v);
  for (double v : t.window) w.F64(v);
}

static void LoadViewTransformBlock(PrjReader& r, int V) {
  ViewTransformData& t = Model().viewTransform;
  if (V < 400) {
    r.Skip(272);
    return;
  }
  if (V < 480) {
    r.Skip(256);
    return;
  }
  for (double& v : t.centre) v = r.F64();
  t.zoom = r.F64();
  for (double& v : t.rows) v = r.F64();
  if (V <= 670) r.Skip(1);
  for (double& v : t.viewDir) v = r.F64();
  if (V > 670)
    for (double& v : t.viewRight) v = r.F64();
  for (double& v : t.window) v = r.F64();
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

void WriteSystemConfiguration(PrjWriter& w) {
  UI().ShowStatusText("正存入系统配置信息...");
  const ViewSettings& v = Model().viewSettings;
  for (int32_t x : {v.viewState0, v.viewState1, v.projectNamed, v.viewState2, v.selectMode, v.viewState3, v.viewState4,
                    v.pickMode, v.viewState5, v.viewMode})
    w.I32(x);
  w.I32(v.inputState0);
  w.I32(v.inputState1);
  for (double x :
       {v.maxX, v.maxY, v.maxZ, v.minX, v.minY, v.minZ, v.viewStateD0, v.viewStateD1, v.workPlaneZ, v.viewStateD2})
    w.F64(x);
  for (int32_t x : v.restraintInput) w.I32(x);

  if (ViewTransformHooks().save)
    ViewTransformHooks().save(w);
  else
    SaveViewTransformBlock(w);

  SaveRecord(w, Model().storeyConfig);

  const DrawOptions& d = Model().drawOptions;
  w.I32(d.showNodeNumbers);
  w.I32(d.showElementNumbers);
  w.I32(d.showAxisLabels);
  for (uint8_t x : {d.reserved0, d.sectionLabelMode, d.showTowerNumbers, d.showSupports, d.showOrientation,
                    d.showShellWindCoefficients, d.showDoubleLines, d.ShowEccentricity})
    w.U8(x);
  w.I32(d.showWalls);
  w.I16(d.showBeams);
  w.I16(d.showColumns);
  for (int32_t x : {d.showShells, d.showSmallRegions, d.showAxisGrids, d.showLoads, d.showRegions}) w.I32(x);
  w.I16(d.showNodes);
  w.I16(d.showReleases);
  for (int32_t x : {d.showSolids, d.showThickness, d.showSections, d.showMaterials}) w.I32(x);
  w.U8(d.reserved4[0]);
  w.Bytes(d.reserved4 + 1, 3);
  w.F64(d.NodeSpacing);
  w.F32(d.VerticalNodeSpacing);
  w.U8(d.showWindDir1);
  w.U8(d.showWindDir2);

  w.I32(Model().storeyRange.from);
  w.I32(Model().storeyRange.to);
  w.I32(Model().storeyRange.step);
  for (const NumberRange& n : Model().elementFilter.ranges) {
    w.I32(n.from);
    w.I32(n.to);
    w.I32(n.step);
  }
}

int ReadSystemConfiguration(PrjReader& r, int V) {
  UI().ShowStatusText("正装入系统配置信息...");
  ViewSettings& v = Model().viewSettings;
  for (int32_t* x : {&v.viewState0, &v.viewState1, &v.projectNamed, &v.viewState2, &v.selectMode, &v.viewState3,
                     &v.viewState4, &v.pickMode, &v.viewState5, &v.viewMode})
    *x = r.I32();
  if (V < 600) r.Skip(4);
  v.currentOperation = 0;
  v.inputState0 = r.I32();
  v.inputState1 = r.I32();
  for (double* x : {&v.maxX, &v.maxY, &v.maxZ, &v.minX, &v.minY, &v.minZ, &v.viewStateD0, &v.viewStateD1, &v.workPlaneZ,
                    &v.viewStateD2})
    *x = r.F64();
  for (int32_t& x : v.restraintInput) x = r.I32();
  if (V < 600) r.Skip(20);
  if (V < 400) r.Skip(24);

  if (ViewTransformHooks().load)
    ViewTransformHooks().load(r, V);
  else
    LoadViewTransformBlock(r, V);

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

  DrawOptions& d = Model().drawOptions;
  d.showNodeNumbers = r.I32();
  d.showElementNumbers = r.I32();
  d.showAxisLabels = r.I32();
  if (V < 480) r.Skip(12);
  for (uint8_t* x : {&d.reserved0, &d.sectionLabelMode, &d.showTowerNumbers, &d.showSupports, &d.showOrientation,
                     &d.showShellWindCoefficients, &d.showDoubleLines, &d.ShowEccentricity})
    *x = r.U8();
  d.showWalls = r.I32();
  d.showBeams = r.I16();
  d.showColumns = r.I16();
  for (int32_t* x : {&d.showShells, &d.showSmallRegions, &d.showAxisGrids, &d.showLoads, &d.showRegions}) *x = r.I32();
  d.showNodes = r.I16();
  d.showReleases = r.I16();
  for (int32_t* x : {&d.showSolids, &d.showThickness, &d.showSections, &d.showMaterials}) *x = r.I32();
  r.Bytes(d.reserved4, 4);
  d.NodeSpacing = r.F64();
  d.VerticalNodeSpacing = r.F32();
  if (V <= 600) d.sectionLabelMode = 0;
  if (V < 520) d.showColumns = d.showBeams;
  if (V < 500 || (V == 500 && d.VerticalNodeSpacing < 0.00001f)) d.VerticalNodeSpacing = 0.002f;
  if (V >= 520) {
    d.showWindDir1 = r.U8();
    d.showWindDir2 = r.U8();
  }

  if (V < 600) r.Skip(4);
  Model().storeyRange.from = r.I32();
  Model().storeyRange.to = r.I32();
  Model().storeyRange.step = r.I32();
  for (NumberRange& n : Model().elementFilter.ranges) {
    n.from = r.I32();
    n.to = r.I32();
    n.step = r.I32();
  }
  if (V >= 400 && V < 600) r.Skip(12);
  return r.Fail() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Spectrum, eigen options, tenth section

void SpectrumData::Save(PrjWriter& w) const {
  w.F32(angle1);
  w.F32(angle2);
  w.U8(direction1);
  w.U8(direction2);
  w.U8(vertical);
  w.U8(seismicGrade);
  w.F32(intensity);
  w.U8(frequency);
  w.F32(alphaMax);
  w.F32(siteCategory);
  w.U8(designGroup);
  w.F32(Tg);
  w.F32(periodReduction);
  w.U8(curveKind);
  w.U8(combination);
  w.F32(Ck);
  w.F32(Cm);
  w.F32(beta);
  size_t m = std::min(modeNumbers.size(), damping.size());
  w.I32(static_cast<int32_t>(m));
  for (size_t i = 0; i < m; ++i) {
    w.I16(modeNumbers[i]);
    w.F32(damping[i]);
  }
  w.I32(static_cast<int32_t>(curve.size()));
  for (auto& p : curve) {
    w.F32(p.first);
    w.F32(p.second);
  }
}

void SpectrumData::Load(PrjReader& r, int V) {
  if (V < 520) {
    r.Skip(V < 460 ? 16 : 18);
    return;
  }
  if (V < 600) {
    r.Skip(40);
    int k = r.I16();
    if (k < 0 || !r.Skip(4 * static_cast<size_t>(k) + 1)) r.SetFail();
    return;
  }
  angle1 = r.F32();
  angle2 = r.F32();
  direction1 = r.U8();
  direction2 = r.U8();
  vertical = r.U8();
  seismicGrade = r.U8();
  intensity = r.F32();
  frequency = r.U8();
  alphaMax = r.F32();
  siteCategory = r.F32();
  designGroup = r.U8();
  Tg = r.F32();
  periodReduction = r.F32();
  curveKind = r.U8();
  combination = r.U8();
  Ck = r.F32();
  Cm = r.F32();
  if (V >= 681) beta = r.F32();
  int32_t m = r.Count(6);
  modeNumbers.clear();
  damping.clear();
  for (int32_t i = 0; i < m; ++i) {
    modeNumbers.push_back(r.I16());
    damping.push_back(r.F32());
  }
  int32_t p = r.Count(8);
  curve.clear();
  for (int32_t i = 0; i < p; ++i) {
    float t = r.F32();
    curve.emplace_back(t, r.F32());
  }
}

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

void EigenOptions::Save(PrjWriter& w) const {
  w.Bytes("EIGEN", 6);
  w.U8(computeModes);
  w.U8(method);
  w.I32(static_cast<int32_t>(massFactors.items.size()));
  for (auto& i : massFactors.items) {
    w.I16(i.first);
    w.F32(i.second);
  }
  w.U8(negativeZOnly);
  w.U8(sturmCheck);
}

void EigenOptions::Load(PrjReader& r, int V) {
  size_t at = r.Pos();
  char tag[6];
  if (r.Remaining() < 6) return;  // no block; a cut file is caught by the sections after
  r.Bytes(tag, 6);
  if (std::memcmp(tag, "EIGEN", 6) != 0) {
    r.Seek(at);
    return;
  }
  computeModes = r.U8();
  method = r.U8();
  massFactors.items.clear();
  if (V >= 520) {
    int32_t n = r.Count(6);
    for (int32_t i = 0; i < n; ++i) {
      int16_t c = r.I16();
      massFactors.AddItem(c, r.F32());
    }
  } else {
    for (int16_t c = 1; c <= 10; ++c) massFactors.AddItem(c, r.F32());
  }
  negativeZOnly = r.U8();
  sturmCheck = r.U8();
}

void WriteEigenSpectrumSection(PrjWriter& w) {
  w.I32(Model().eigen.vectorCount);
  w.I32(Model().eigen.modeCount);
  Model().spectrum.Save(w);
  w.I32(Model().hiddenLine);
}

int ReadEigenSpectrumSection(PrjReader& r, int V) {
  Model().eigen.vectorCount = r.I32();
  Model().eigen.modeCount = r.I32();
  Model().spectrum.Load(r, V);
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
