// libraryparams: the parameter converters of the library import: response spectrum, eigen and
// reinforcement options, load and displacement combinations, time curves and time-history loads.
// Unlike the elements these replace the model's settings as a whole (curves and loads of the
// time history are appended).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/timehistory.h"
#include "model/vekstore.h"
#include "base/CString.h"
#include "import/librarymodel.h"

namespace {

// Direction angle of the vector (x, y) in degrees, 0 <= angle < 360.
double AngleDeg(double x, double y) {
  // atan2 gives -180 to 180 degrees, so negative results are shifted by a full turn: (0, -1) gives
  // -90 and becomes 270.
  double a = std::atan2(y, x) * 57.29577951308232;
  if (a < 0) a += 360.0;
  // A tiny negative angle such as -1e-15 plus 360 rounds to exactly 360.0; this second wrap turns
  // it into 0 and keeps the upper bound exclusive.
  if (a >= 360.0) a -= 360.0;
  return a;
}

}  // namespace

// Copies the scalar settings first, then reduces the direction records, in table order, to at most
// two horizontal ones and one vertical. The curve is taken from the first kept direction that
// names one.
void LibraryModel::ConvertSpectrum() {
  if (spectrumDirs.GetCount() > 3 || spectrumCurves.GetCount() > 1)
    UI().ShowMessageBox(
        FormatC("由于%s最多只能支持3个方向的地震和一条自定义反应谱曲线，而需导入的库文件超过此限制，%s将作一定的截取！",
                "Vek", "Vek"));
  SpectrumData& s = Model().spectrum;
  const DSpectrum& d = spectrum;
  s.seismicGrade = d.grade;
  s.intensity = d.intensity;
  s.frequency = d.frequency;
  s.alphaMax = d.alphaMax;
  s.siteCategory = d.siteCategory;
  s.designGroup = d.designGroup;
  s.Tg = d.Tg;
  s.periodReduction = d.periodReduction;
  s.curveKind = d.curveKind;
  s.combination = d.combination;
  s.beta = d.beta;
  s.Ck = d.Ck;
  s.Cm = d.Cm;
  s.modeNumbers.clear();
  s.damping.clear();
  for (const DNumFactors::Entry& e : d.damping.items) s.modeNumbers.push_back(e.index), s.damping.push_back(e.value);

  // All three flags start off, so a direction the model had before stays on only if the file
  // brings one to fill its place.
  s.direction1 = s.direction2 = s.vertical = 0;
  int curve = 0;
  for (int p = 0; p < spectrumDirs.GetCount(); ++p) {
    const DSpectrumDir& r = *spectrumDirs.GetAt(p);
    const double x = r.dir[0], y = r.dir[1], z = r.dir[2];
    // The sum of absolute components only sorts the vector into purely vertical or purely
    // horizontal. An inclined one such as (1, 0, 1) fits neither branch and is dropped.
    const double h = std::fabs(x) + std::fabs(y);
    bool taken = false;
    if (h < 0.001 && std::fabs(z) > 0.001) {
      if (!s.vertical) s.vertical = 1, taken = true;
    } else if (h > 0.001 && std::fabs(z) < 0.001) {
      if (!s.direction1)
        s.direction1 = 1, s.angle1 = static_cast<float>(AngleDeg(x, y)), taken = true;
      else if (!s.direction2)
        s.direction2 = 1, s.angle2 = static_cast<float>(AngleDeg(x, y)), taken = true;
    }
    // A surplus direction cannot choose the curve, since taken stays false for it. Setting the
    // kind to 0 overrides the value copied from the record above, so this has to run after that
    // copy.
    if (taken && !curve && r.curve > 0) {
      curve = r.curve;
      s.curveKind = 0;
    }
  }
  if (curve && spectrumCurves.IsValidID(curve)) {
    const DSpectrumCurve& c = *spectrumCurves.GetByID(curve);
    s.curve.clear();
    // The second bound stops at the end of the stored values when the count of the record is
    // larger.
    for (int i = 0; i < c.GetCount() && i < static_cast<int>(c.value.size()); ++i)
      s.curve.emplace_back(c.period[static_cast<size_t>(i)], c.value[static_cast<size_t>(i)]);
  }
}

void LibraryModel::ConvertEigen() {
  EigenOptions& o = Model().eigen;
  o.computeModes = eigen.compute;
  o.modeCount = eigen.modes;
  // Derived, not read from the file: 9 modes give 18 vectors.
  o.vectorCount = 2 * eigen.modes;
  o.method = eigen.method;
  o.sturmCheck = eigen.sturm;
}

void LibraryModel::ConvertReinforcement() {
  ReinforceOptions& r = Model().reinforce;
  const DReinforce& d = reinforce;
  r.formData = d.form;
  // The order of these pointers is the order of the values in the library record: value[0] goes to
  // tensile, value[8] to columnStirrupDia. Swapping two entries would misassign settings without
  // any error.
  float* v[9] = {&r.tensile,        &r.compressive, &r.beamZone,       &r.columnZone,      &r.seismicBeamZone,
                 &r.minColumnRatio, &r.axialRatio,  &r.beamStirrupDia, &r.columnStirrupDia};
  for (int i = 0; i < 9; ++i) *v[i] = d.value[static_cast<size_t>(i)];
  r.beamLegs = d.legs[0], r.columnLegs = d.legs[1];
  r.stirrupStrength = d.stirrup[0], r.torsionRatio = d.stirrup[1], r.torqueReduction = d.stirrup[2];
}

namespace {

// Replaces the target list, keeping the table order of the records; their library numbers are not
// carried over.
void ConvertCombinationList(COrderedVector<DCombFactor>& from, std::vector<Combination>& to) {
  to.clear();
  for (int p = 0; p < from.GetCount(); ++p) {
    const DCombFactor& d = *from.GetAt(p);
    Combination c;
    for (const DNumFactors::Entry& e : d.factors.items) c.items.AddItem(e.index, e.value);
    // Indices 1 to 3 go to E[0] to E[2], so index 2 sets E[1]. Others, such as 7, are left out
    // because they would fall outside those three places.
    for (const DNumFactors::Entry& e : d.quake.items)
      if (e.index >= 1 && e.index <= 3) c.E[e.index - 1] = e.value;
    c.cact = d.cact;
    to.push_back(c);
  }
}

}  // namespace

void LibraryModel::ConvertLoadCombinations() { ConvertCombinationList(loadCombinations, Model().loadCombinations); }
void LibraryModel::ConvertDisplacementCombinations() {
  ConvertCombinationList(dispCombinations, Model().dispCombinations);
}

// nodeMap is indexed by library node number minus 1 and gives the model number, or 0 for a node
// not imported. Curves must be converted before the loads, which look up their new numbers in
// curveMap.
void LibraryModel::ConvertTimeHistory(const std::vector<int>& nodeMap) {
  // Curves are appended under new numbers, after the model's highest.
  const int H = historyCurves.GetCount() ? historyCurves.LastID() : 0;
  // One slot for each number up to H, so gaps in the numbering stay 0: with curve 4 alone there
  // are four slots and only the last is filled.
  std::vector<int> curveMap(static_cast<size_t>(H), 0);
  int next = 0;
  for (const TimeCurve& t : Model().timeCurves) next = std::max(next, static_cast<int>(t.number));
  for (int p = 0; p < historyCurves.GetCount(); ++p) {
    const DHistoryCurve& d = *historyCurves.GetAt(p);
    TimeCurve t;
    t.number = ++next;
    for (int i = 0; i < d.GetCount() && i < static_cast<int>(d.value.size()); ++i)
      t.points.emplace_back(d.time[static_cast<size_t>(i)], d.value[static_cast<size_t>(i)]);
    const auto& q = d.params;
    t.period = q[0], t.periodStart = q[1], t.harmonicA = q[2], t.harmonicB = q[3];
    t.harmonicTs = q[4], t.harmonicTo = q[5], t.harmonicTf = q[6], t.harmonicTt = q[7];
    AddTimeCurve(t);
    curveMap[static_cast<size_t>(d.number - 1)] = t.number;
  }

  // Applications: node -1 is the whole structure; other nodes and positive curves go through
  // the maps; the rest of the record is taken as it is.
  for (int p = 0; p < historyLoads.GetCount(); ++p) {
    HistoryLoad h = *historyLoads.GetAt(p);
    if (h.node < -1 || h.node == 0 || h.node > static_cast<int>(nodeMap.size())) continue;
    // Guards the curveMap index below. Without curves in the file H is 0, so a load with a
    // positive curve number is dropped.
    if (h.curve > H) continue;
    if (h.node != -1) {
      h.node = nodeMap[static_cast<size_t>(h.node - 1)];
      if (h.node == 0) continue;  // a node the import did not take
    }
    if (h.curve > 0) {
      h.curve = curveMap[static_cast<size_t>(h.curve - 1)];
      if (h.curve == 0) continue;  // no curve of that number in the file
    }
    Model().historyLoads.push_back(h);
  }

  // Settings.
  const DHistory& d = history;
  HistoryData& c = Model().history;
  c.outputPoints = d.outputPoints;
  c.outputStartStep = d.outputStart;
  c.stepCount = d.stepCount;
  c.timeStep = d.timeStep;
  c.dampingOn = d.dampingOn;
  c.rayleighCk = d.Ck;
  c.rayleighCm = d.Cm;
  c.analysisOn = d.kind != 0;
  const float theta = d.params[2];
  // Kind 1 decides alone; otherwise theta does, with strict limits: 1.4 and exactly 1.5 give 2,
  // anything above gives 3, and 1.0 or less gives 4.
  c.method = d.kind == 1 ? 1 : theta > 1.5f ? 3 : theta > 1.0f ? 2 : 4;
  // The lowest bit wins: mask 3 gives 1, mask 2 gives 2, and a mask with neither bit gives 3.
  c.outputKind = (d.outputMask & 1) ? 1 : (d.outputMask & 2) ? 2 : 3;
  c.modeNumbers.clear();
  c.modeDamping.clear();
  // Both lists grow together so that equal positions belong to the same mode; entries with index 0
  // or below are left out of both.
  for (const DNumFactors::Entry& e : d.modes.items)
    if (e.index > 0) c.modeNumbers.push_back(e.index), c.modeDamping.push_back(e.value);
}
