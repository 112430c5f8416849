// The sample building of samples/building (3 storeys of 3.6 m over a 2 x 2 bay steel frame: 36
// nodes, 27 columns and 36 beams, steel user sections, dead and live beam loads, node masses,
// Ritz modes, two load combinations) built in Vek's store: the fixture of the export tests and
// of the view's drawing tests. The rigid floors are left to the caller.
#pragma once

#include <utility>
#include <vector>

#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "region/regionedit.h"
#include "model/exportcontext.h"
#include "model/othersections.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

inline FrameElement& SampleFrame(int n) { return *FrameData().table.GetByID(n); }

inline SfrSect SampleUserSection(const float T[7], const float V[8], float A, const float I[2], const float S[2],
                                 float J) {
  SfrSect s;
  s.kind = 2;
  for (int i = 0; i < 7; ++i) s.P[i] = T[i];
  for (int i = 0; i < 8; ++i) s.P[7 + i] = V[i];
  s.P[15] = s.P[16] = A;
  s.P[17] = I[0], s.P[18] = I[1];
  s.P[24] = S[0], s.P[25] = S[1];
  s.P[43] = J;
  s.s[0] = 1;
  s.H = 3;
  return s;
}
// The building's steel (material 1) and its two user sections: 1 the columns', 2 the beams'.
inline void AddSampleSteelAndSections() {
  MaterialRecord steel;
  steel.name = "Q235";
  steel.grade = 0, steel.E = 2.06e8, steel.nu = 0.3, steel.weight = 78.5, steel.density = 7.85, steel.alpha = 1.2e-5;
  Model().materials.Add(steel);
  const float T1[7] = {0.021f, 0.4f, 0.021f, 0.4f, 0.4f, 0.013f, 0.358f};
  const float V1[8] = {0.00327f, 0.00327f, 0.00112f, 0.00112f, 0.00327f, 0.00327f, 0.00112f, 0.00112f};
  const float I1[2] = {0.000654f, 0.000224f}, S1[2] = {0.00465f, 0.014f};
  const float T2[7] = {0.016f, 0.2f, 0.016f, 0.2f, 0.5f, 0.01f, 0.468f};
  const float V2[8] = {0.00184f, 0.00184f, 0.000214f, 0.000214f, 0.00184f, 0.00184f, 0.000214f, 0.000214f};
  const float I2[2] = {0.00046f, 2.14e-05f}, S2[2] = {0.00468f, 0.00533f};
  Model().steelSections.Add(SampleUserSection(T1, V1, 0.0215f, I1, S1, 2.73e-06f));
  Model().steelSections.Add(SampleUserSection(T2, V2, 0.0111f, I2, S2, 7.02e-07f));
}

inline void BuildSampleBuilding() {
  AddSampleSteelAndSections();
  MakeTestStoreys(3, 3.6);
  for (int s = 0; s <= 3; ++s)
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix) AddNode({6.0 * ix, 5.0 * iy, 3.6 * s});
  for (int n = 1; n <= 9; ++n) Model().nodes.GetByID(n)->restraint = 63;
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  FrameLoad dead, live;
  double p[2] = {0, -1}, q1[2] = {-15, -15}, q2[2] = {-6, -6};
  dead.distributed[2].AddPolyline(2, p, q1, 0);
  live.distributed[2].AddPolyline(2, p, q2, 0);
  const int d = FindOrAddFrameLoad(dead), l = FindOrAddFrameLoad(live);
  auto node = [](int s, int iy, int ix) { return s * 9 + iy * 3 + ix + 1; };
  for (int s = 1; s <= 3; ++s) {
    Model().currentProperty.steelSection = 1;
    for (int n = 1; n <= 9; ++n) SampleFrame(AddFrameElement((s - 1) * 9 + n, s * 9 + n, false)).outputSections = 0;
    Model().currentProperty.steelSection = 2;
    std::vector<std::pair<int, int>> beams;
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 2; ++ix) beams.push_back({node(s, iy, ix), node(s, iy, ix + 1)});
    for (int ix = 0; ix < 3; ++ix)
      for (int iy = 0; iy < 2; ++iy) beams.push_back({node(s, iy, ix), node(s, iy + 1, ix)});
    for (auto [a, b] : beams) {
      FrameElement& e = SampleFrame(AddFrameElement(a, b, false));
      e.outputSections = 3;
      e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, d));
      e.loads.SetCaseValue(LoadCaseEntry::WithNumber(2, l));
    }
  }
  Vector6 m;
  m.v[2] = 8;
  const int mi = FindOrAddNodeMassVector(m);
  for (int n = 10; n <= 36; ++n) Model().nodes.GetByID(n)->massIndex = mi;
  RequestModes(12);
  Combination c1, c2;
  c1.items.AddItem(1, 1.2f), c1.items.AddItem(2, 1.4f);
  c2.items.AddItem(1, 1.35f), c2.items.AddItem(2, 0.98f);
  Model().loadCombinations = {c1, c2};
}

// The shipped project of the sample building: the building with the floors and the earthquake
// of its hand-kept data file. Each storey's plan is one rigid floor; its mass centre falls on the
// middle node (6, 5), which becomes the floor's master and carries the floor's 72 t in X and Y
// and 1464 t m2 about Z (a 12 x 10 m plate) as a node mass beside the node's own 8 t in Z. The
// spectrum (intensity 8, site 2, 5 % damping) acts along X and Y on the 12 modes; combinations
// 3 and 4 add it, along X and along Y, to dead and live load.
inline void BuildSampleBuildingProject() {
  BuildSampleBuilding();
  for (int s = 1; s <= 3; ++s) {
    const std::vector<std::array<double, 4>> plane = {{0, 0, 1, -3.6 * s}};
    DefineRegions(0, plane, {{-1, -1}, {13, -1}, {13, 11}, {-1, 11}});
  }
  Vector6 floor;
  floor.v[0] = floor.v[1] = 72, floor.v[2] = 8, floor.v[5] = 1464;
  const int fi = FindOrAddNodeMassVector(floor);
  for (int n : {14, 23, 32}) Model().nodes.GetByID(n)->massIndex = fi;
  SpectrumData& sp = Model().spectrum;
  sp.direction1 = sp.direction2 = 1;
  sp.angle1 = 0, sp.angle2 = 90;
  sp.intensity = 8, sp.frequency = 1, sp.siteCategory = 2, sp.designGroup = 1, sp.curveKind = 1;
  sp.combination = 1;
  sp.periodReduction = 1;
  sp.modeNumbers.clear();
  for (int m = 1; m <= 12; ++m) sp.modeNumbers.push_back(static_cast<int16_t>(m));
  sp.damping.assign(12, 0.05f);
  Combination ex, ey;
  ex.items.AddItem(1, 1.2f), ex.items.AddItem(2, 0.6f), ex.E[0] = 1.3f;
  ey.items.AddItem(1, 1.2f), ey.items.AddItem(2, 0.6f), ey.E[1] = 1.3f;
  Model().loadCombinations.push_back(ex);
  Model().loadCombinations.push_back(ey);
}

// The rigid floors stood in for by the floor hooks: one generated master node per storey at
// (6, 5), the storey's nodes tied to it, the storey's masses (72 t in X and Y, 1464 t m2 about
// Z) at the master. In metres and tonnes only.
inline int SampleCreateMasters(ExportContext& ctx) {
  ctx.masterPoints.clear();
  ctx.masterLevels.clear();
  for (int s = 1; s <= 3; ++s) ctx.masterPoints.push_back({6, 5, 3.6 * s}), ctx.masterLevels.push_back(s);
  return 3;
}
inline void SampleTieSlaves(ExportContext& ctx) {
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    ModelNode& n = *Model().nodes.GetAt(p);
    if (n.storey >= 1) n.master = ctx.nodes + n.storey, n.restraint |= 1 | 2 | 32;
  }
}
inline void SampleAddMasses(ExportContext& ctx) {
  for (int s = 1; s <= 3; ++s) {
    auto& a = ctx.massAcc[static_cast<size_t>(ctx.nodes + s - 1)];
    a[0] += 72, a[1] += 72, a[3] += 1464;
  }
}
inline void InstallSampleFloors() {
  FloorHooks().createMasters = SampleCreateMasters;
  FloorHooks().tieSlaves = SampleTieSlaves;
  FloorHooks().addMasses = SampleAddMasses;
}
