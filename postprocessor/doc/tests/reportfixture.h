// Two towers, two storeys: the report fixture of the storey, weight, drift and report tests.
//
// Levels 2 (ground, z = 0), 3 (z = 3) and 4 (z = 6), storey height 3. kN-m-t units. Concrete
// frames of area 0.1 (25 kN/m3, 2.5 t/m3: 2.5 kN and 0.25 t per metre).
//   tower 1: nodes 1 (0,0,0), 2 (4,0,0); 3 (0,0,3), 4 (4,0,3); 5 (0,0,6), 6 (4,0,6)
//            columns 1-3, 2-4 (storey 3), 3-5, 4-6 (storey 4); beams 3-4 (storey 3), 5-6 (storey 4)
//   tower 2: nodes 7 (10,0,0), 8 (10,0,3); column 7-8 and the link beam 4-8 (storey 3; level ends,
//            so it joins the larger tower 2)
// Loads: case 1 node 5 and node 6 Fz = -10, node 8 Fx = 5 and Fz = -20, beam 5-6 uniform global
// Z -2 (-8 in all); case 2 node 3 Fz = -4, node 5 Fz = +3 (upwards). Node 5 carries a mass record of
// Z mass 2. Column 3-5 is built in construction step 2.
#pragma once

#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"

namespace fx {

// Load case 1 of the drift and report tests: displacements X, Y, Z per node (rotations 0), the
// towers swaying in +X and +Y.
inline constexpr double kSway[8][3] = {{0, 0, 0},
                                       {0, 0, 0},
                                       {0.002, 0.001, -0.0001},
                                       {0.004, 0.003, -0.0003},
                                       {0.005, 0.002, 0},
                                       {0.009, 0.006, -0.0002},
                                       {0, 0, 0},
                                       {0.006, -0.002, 0}};

inline void BuildReportFixture() {
  ClearModelStore();
  TheReportModel() = ReportModel(ModelStore(), TheResult());
  PostaSettings().options.unit = 0;
  PostaModelStore& m = ModelStore();
  for (int l = 2; l <= 4; ++l) {
    DLevelBase lv;
    lv.number = static_cast<int16_t>(l), lv.elevation = 3.0f * float(l - 2), lv.height = l == 2 ? 0.0f : 3.0f;
    m.levels.Add(lv);
  }
  const struct {
    double x, z;
    int tower, storey;
  } nodes[] = {{0, 0, 1, 2}, {4, 0, 1, 2}, {0, 3, 1, 3},  {4, 3, 1, 3},
               {0, 6, 1, 4}, {4, 6, 1, 4}, {10, 0, 2, 2}, {10, 3, 2, 3}};
  for (int i = 0; i < 8; ++i) {
    ViewNode v;
    v.number = i + 1, v.xyz = {nodes[i].x, 0, nodes[i].z};
    v.tower = static_cast<uint8_t>(nodes[i].tower), v.storey = static_cast<int16_t>(nodes[i].storey);
    m.nodes.Add(v);
  }
  DMaterial mat;
  mat.number = 1, mat.W = 25, mat.M = 2.5f;
  m.materials.Add(mat);
  ViewFrameSect fs;
  fs.number = 1, fs.area = 0.1;
  SectionTable<ViewFrame>(m).Add(fs);
  const struct {
    int i, j, storey, stage;
  } frames[] = {{1, 3, 3, 1}, {2, 4, 3, 1}, {3, 5, 4, 2}, {4, 6, 4, 1},
                {3, 4, 3, 1}, {5, 6, 4, 1}, {7, 8, 3, 1}, {4, 8, 3, 1}};
  for (int k = 0; k < 8; ++k) {
    ViewFrame e;
    e.number = k + 1, e.nodeI = frames[k].i, e.nodeJ = frames[k].j;
    e.storey = static_cast<int16_t>(frames[k].storey), e.stage = static_cast<int16_t>(frames[k].stage);
    e.section = 1, e.material = 1;
    e.axis = {0, 1, 0};
    m.frames.Add(e);
  }
  DFrameLoad fl;
  fl.number = 1;
  fl.List(DFrameLoad::kDistributed, 2).pos = {-0.0f, -1.0f};
  fl.List(DFrameLoad::kDistributed, 2).val = {-2, -2};
  LoadTable<ViewFrame>(m).Add(fl);
  m.frames.Lookup(6)->loads.Insert(1, 1);
  const struct {
    int node, loadCase;
    float fx, fz;
  } loads[] = {{5, 1, 0, -10}, {6, 1, 0, -10}, {8, 1, 5, -20}, {3, 2, 0, -4}, {5, 2, 0, 3}};
  int r = 0;
  for (const auto& l : loads) {
    DNodeLoad nl;
    nl.number = ++r, nl.value = {l.fx, 0, l.fz, 0, 0, 0};
    m.nodeLoads.Add(nl);
    m.nodes.Lookup(l.node)->loads.Insert(l.loadCase, r);
  }
  DNodeMass nm;
  nm.number = 1, nm.value = {2, 2, 2, 0, 0, 0};
  m.nodeMasses.Add(nm);
  m.nodes.Lookup(5)->mass = 1;
  TheReportModel().BuildStoreys();
}

}  // namespace fx
