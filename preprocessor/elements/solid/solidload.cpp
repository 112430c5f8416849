// solidload: the solid-load record and its shared table, the load command, the load texts, the
// generation settings and the generation of solids by extrusion.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/prjfields.h"
#include "common/quadgrid.h"
#include "solid/solid.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"

// ---------------------------------------------------------------------------------------------
// Record

bool SolidLoad::IsZero() const {
  // The pressures are tested one by one, not summed, so +5 and -5 on two corners still count as a
  // load.
  for (float p : P)
    if (p <= -1e-4f || p >= 1e-4f) return false;
  for (uint8_t w : water)
    if (w) return false;
  // C and N are not looked at: a record that holds nothing but the two liquid points counts as
  // zero, while a set water flag alone has already made it non-zero above.
  return std::fabs(G) < 1e-4f;
}

// Equality allows a difference below 1e-4 in each number, so it is not transitive: 0 equals
// 0.00008 and 0.00008 equals 0.00016, but 0 does not equal 0.00016. The flags are compared byte by
// byte.
bool SolidLoad::operator==(const SolidLoad& o) const {
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
  for (int i = 0; i < 24; ++i)
    if (!near(P[i], o.P[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (!near(C[i], o.C[i]) || !near(N[i], o.N[i])) return false;
  return near(G, o.G) && std::memcmp(water, o.water, sizeof water) == 0;
}

// F and L are the factors for force and length: pressures scale by F/L², the specific weight by
// F/L³, the points by L. With F=1000 and L=100, a pressure of 5 becomes 0.5 and a G of 10 becomes
// 0.01.
void SolidLoad::ScaleUnits(double F, double L) {
  for (float& p : P) p = static_cast<float>(p * F / (L * L));
  G = static_cast<float>(G * F / (L * L * L));
  for (int i = 0; i < 3; ++i) C[i] = static_cast<float>(C[i] * L), N[i] = static_cast<float>(N[i] * L);
}

CString SolidLoad::Describe(const SolidElement& e) const {
  std::string s, faces;
  bool hydro = false;
  for (int k = 1; k <= e.FaceCount(); ++k) {
    int nodes[4], flag = 0;
    const int n = e.GetFace(k, nodes, flag);
    // Face numbers start at 1 and each face owns four consecutive pressures, so face 5 starts at
    // P[16].
    const float* p = P + 4 * (k - 1);
    bool any = false;
    for (int j = 0; j < 4; ++j) any = any || p[j] <= -1e-4f || p[j] >= 1e-4f;
    if (any) {
      s += FormatC("\r\n第%d个面上作用有分布压荷载:", k);
      for (int j = 0; j < n; ++j) s += FormatC("\r\n第%d点(节点%d)上的值=%.3f", j + 1, nodes[j], p[j]);
    }
    // A water flag has an effect only together with a specific weight, so a flagged face is not
    // listed while G is zero.
    if (water[k - 1] && std::fabs(G) >= 1e-4f) {
      hydro = true;
      faces += FormatC("%1d ", k);
    }
  }
  if (hydro) {
    s += FormatC("\r\n面%s上作用有静水压作用:", faces.c_str());
    s += FormatC("\r\nC=%.3f %.3f %.3f(液面点)\r\nN=%.3f %.3f %.3f(液内点)\r\n液体比重=%.3f", C[0], C[1], C[2], N[0],
                 N[1], N[2], G);
  }
  return s;
}

// Unlike Describe, this needs no element: it goes through all six faces and writes four values for
// a loaded one, even where the element's face is a triangle. WriteSolidGroup puts the load's
// number in front. The line end is written even when no face is loaded.
std::string SolidLoad::LineText() const {
  std::string s;
  for (int k = 1; k <= 6; ++k) {
    const float* p = P + 4 * (k - 1);
    bool any = false;
    for (int j = 0; j < 4; ++j) any = any || p[j] <= -1e-4f || p[j] >= 1e-4f;
    if (any) s += FormatC("P%1d=%.3f %.3f %.3f %.3f ", k, p[0], p[1], p[2], p[3]);
  }
  bool flagged = false;
  for (uint8_t w : water) flagged = flagged || w;
  if (std::fabs(G) > 1e-4f && flagged) {
    s += DATA_KEYS(alib::schema::kSolidLoad, "WATER=");
    for (int k = 1; k <= 6; ++k)
      if (water[k - 1]) s += FormatC("%1d ", k);
    s += FormatC(DATA_KEYS(alib::schema::kSolidLoad, "G=%.3f "), G);
    s += DATA_KEYS(alib::schema::kSolidLoad, "C=");
    for (float c : C) s += FormatC("%.3f ", c);
    s += DATA_KEYS(alib::schema::kSolidLoad, "N=");
    for (float c : N) s += FormatC("%.3f ", c);
  }
  return s + "\n";
}

// Project form: 24 x float32 pressures, 6 x uint8 flags, float32 G, 3 x float32 C, 3 x float32
// N. Files before version 520 hold 4 x float64, the four pressures of face 5.
template <class A>
void SolidLoad::Fields(A& a, int V) {
  // The old form fills face 5 only, so the record is cleared first; otherwise the other faces, the
  // flags and the liquid data would keep what the object held before loading.
  if constexpr (A::kLoading) *this = SolidLoad();
  if (V < 520) {
    for (int j = 0; j < 4; ++j) a.AsFloat64(P[16 + j]);
    return;
  }
  a.Field(P);
  a.Field(water);
  a.Field(G);
  a.Field(C);
  a.Field(N);
}
PRJ_RECORD_FIELDS(SolidLoad)

int FindOrAddSolidLoad(const SolidLoad& l) {
  return FindOrAddLoad(
      SolidData().loads, l, [](const SolidLoad& x) { return x.IsZero(); }, "单元荷载工况太多");
}

void PurgeUnusedSolidLoads() {
  Solids::PurgeLoads(SolidData().loads, [](const SolidLoad& l) { return l.IsZero(); });
}

bool SolidLoadDef::Interpolate(const double p[3], double& v) const {
  // values[0..3] belong to points[0..3] in that order. ApplySolidLoads takes a false result as a
  // reason to leave the face's pressures alone.
  return InterpolateFourPoints(points[0], points[1], points[2], points[3], values, p, v);
}

// The meaning of values depends on kind: four corner pressures for 1; C in 0 to 2, N in 3 to 5 and
// G in 6 for 2; the pressures at the four given points for 3. The water load has no adding mode,
// as ApplySolidLoads replaces C, N and G.
CString DescribeSolidLoad(const SolidLoadDef& d) {
  const double* v = d.values;
  switch (d.kind) {
    case 1: {
      std::string s = FormatC(d.mode == 1 ? "叠加%s:" : "替换%s:", "分布荷载");
      for (int i = 0; i < 4; ++i) s += FormatC("\r\nP%1d=%.6g", i + 1, v[i]);
      return s;
    }
    case 2:
      return std::string("静水压荷载:") + FormatC("\r\n比重G=%.6g\r\nCxyz=%.6g\r\n%.6g %.6g\r\nNxyz=%.6g\r\n%.6g %.6g",
                                                  v[6], v[0], v[1], v[2], v[3], v[4], v[5]);
    case 3: {
      std::string s = FormatC(d.mode == 1 ? "叠加%s:" : "替换%s:", "插值分布荷载");
      s += FormatC("\r\n四点处的荷载值与坐标:\r\n%.6g %.6g\r\n%.6g %.6g", v[0], v[1], v[2], v[3]);
      for (int k = 0; k < 4; ++k)
        s += FormatC("\r\np%dxyz=%.6g %.6g %.6g", k + 1, d.points[k][0], d.points[k][1], d.points[k][2]);
      return s;
    }
    default: return "荷载类型错误!";
  }
}

// Generation settings, then the load definition: uint8 genMode, uint8 layers, float32 height,
// uint8 kind, uint8 mode, 7 x float64 values, 4 x 3 float64 points (160 bytes). Before version
// 520: 4 unused bytes, the layers as an int32 (from 341), a material (as before 600), 32 unused
// bytes.
template <class A>
void SolidInput::Fields(A& a, int V) {
  if (V < 520) {
    a.Unused(4);
    if (V > 340) a.AsInt32(layers);
    // The old form stores neither setting, so loading sets 20-node hexahedra (mode 3 in
    // ExtrudeFace) and a height of 2.
    if constexpr (A::kLoading) genMode = 3, height = 2.0f;
  } else {
    a.Field(genMode);
    a.Field(layers);
    a.Field(height);
  }
  // The material is read only to move past it. This also holds for versions 520 to 599, where it
  // lies between the height and the load definition, so the block must stay at this place.
  if (V < 600) {
    MaterialRecord drop;
    drop.Fields(a, V);
  }
  if (V < 520) return a.Unused(32);
  a.Field(definition.kind);
  a.Field(definition.mode);
  a.Field(definition.values);
  a.Field(definition.points);
}
PRJ_RECORD_FIELDS(SolidInput)

// ---------------------------------------------------------------------------------------------
// The load command

void ApplySolidLoads() {
  if (Model().viewSettings.viewMode == 3) {
    UI().ShowMessageBox("只能在平面和立面工作平台下施加三维实体单元荷载.");
    return;
  }
  const int32_t shown = Model().drawOptions.showLoads;
  Model().drawOptions.showLoads = 1;
  const SolidLoadDef& d = SolidData().input.definition;
  const bool plan = Model().viewSettings.viewMode == 1;
  // The load goes on the element's face in the work plane; an element without one is left alone.
  auto edit = [&](SolidElement& e, SolidLoad& W) {
    // An element that belongs to a storey is tested at that storey's elevation, not at the current
    // work plane; the work plane's Z serves elements without a storey and models without storeys.
    const double level = e.storey >= 0 && Model().storeyConfig.storeyCount > 0
                             ? Model().storeyConfig.GetElevation(e.storey)
                             : Model().viewSettings.workPlaneZ;
    const int face = e.FaceInPlane(plan, level);
    if (face == 0) return false;
    int nodes[4], flag = 0;
    const int n = e.GetFace(face, nodes, flag);
    float* item = W.P + 4 * (face - 1);
    if (d.kind == 1) {
      // Mode 1 adds to the present pressure, another mode replaces it: with 5 on the corner and 3
      // given, the result is 8 or 3.
      for (int i = 0; i < n; ++i) item[i] = static_cast<float>(d.mode == 1 ? item[i] + d.values[i] : d.values[i]);
    } else if (d.kind == 2) {
      // A record has one C, N and G for its six faces, so a water load on a second face also
      // changes the liquid acting on faces flagged earlier.
      for (int i = 0; i < 3; ++i)
        W.C[i] = static_cast<float>(d.values[i]), W.N[i] = static_cast<float>(d.values[3 + i]);
      W.G = static_cast<float>(d.values[6]);
      W.water[face - 1] = std::fabs(d.values[6]) > 1e-4 ? 1 : 0;
    } else if (d.kind == 3) {
      double v[4];
      bool ok = true;
      // The corner values are first collected in v and written only when each one succeeded, so a
      // face is never left half changed.
      for (int i = 0; i < n && ok; ++i) {
        const ModelNode* m = Model().nodes.IsValidID(nodes[i]) ? Model().nodes.GetByID(nodes[i]) : nullptr;
        const double q[3] = {m ? m->x : 0, m ? m->y : 0, m ? m->z : 0};
        ok = m && d.Interpolate(q, v[i]);
      }
      if (ok)
        for (int i = 0; i < n; ++i) item[i] = static_cast<float>(d.mode == 1 ? item[i] + v[i] : v[i]);
    }
    // A triangular face has no fourth corner, but IsZero, the comparison and the texts read four
    // slots. Repeating the third value keeps an old number from staying there.
    if (n == 3 && d.kind != 2) item[3] = item[2];
    return true;
  };
  Solids::EditSelectedLoads(edit, FindOrAddSolidLoad);
  Model().drawOptions.showLoads = shown;
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Generation

void WorkPlaneNormal(double n[3]) {
  // The vertical normal serves plan view and is also the fallback when the elevation's plane has
  // no usable direction.
  n[0] = 0, n[1] = 0, n[2] = 1;
  if (Model().viewSettings.viewMode != 2) return;
  double E[4];
  Model().elevations.current.GetCoefs(E);
  const double L = std::sqrt(E[0] * E[0] + E[1] * E[1] + E[2] * E[2]);
  if (L < 1e-12) return;
  // ExtrudeFace multiplies the normal by a thickness, so it must have unit length: coefficients 0,
  // 3, 4 give 0, 0.6, 0.8.
  for (int i = 0; i < 3; ++i) n[i] = E[i] / L;
}

static bool Point(int n, double p[3]) {
  if (!Model().nodes.IsValidID(n)) return false;
  const ModelNode* m = Model().nodes.GetByID(n);
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
  return true;
}

static int NodeAt(const double p[3]) { return AddNode({p[0], p[1], p[2]}); }

// Returns 0 when an end node is invalid; ExtrudeFace finds that in its check of the whole node
// list.
static int NodeBetween(int a, int b) {
  double A[3], B[3];
  if (!Point(a, A) || !Point(b, B)) return 0;
  const double M[3] = {(A[0] + B[0]) / 2, (A[1] + B[1]) / 2, (A[2] + B[2]) / 2};
  return NodeAt(M);
}

// The near face turns counter-clockwise seen from the viewer (the work plane's normal points
// to the viewer), the solids grow away from the viewer: the far face lies on the near face's
// negative side, as the shape check of solids requires.
bool ExtrudeFace(const int* face) {
  // Modes 1 and 3 make hexahedra with 8 and 20 nodes, modes 2 and 4 wedges with 6 and 15.
  const int mode = SolidData().input.genMode;
  const int c = (mode == 2 || mode == 4) ? 3 : 4;
  const int kind = c == 3 ? kSolidWedge : kSolidHexahedron;
  const bool quadratic = mode == 3 || mode == 4;
  std::vector<int> nearF(face, face + c);
  double nrm[3], X[4][3];
  WorkPlaneNormal(nrm);
  for (int i = 0; i < c; ++i)
    if (!Point(nearF[static_cast<size_t>(i)], X[i])) return false;
  double u[3], v[3];
  for (int a = 0; a < 3; ++a) u[a] = X[1][a] - X[0][a], v[a] = X[2][a] - X[0][a];
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  // A negative product means the corners turn clockwise for the viewer. Swapping the second and
  // last corner reverses the turn and keeps the first: 1 2 3 4 becomes 1 4 3 2, and 1 2 3 becomes
  // 1 3 2.
  if (w[0] * nrm[0] + w[1] * nrm[1] + w[2] * nrm[2] < 0) std::swap(nearF[1], nearF[static_cast<size_t>(c - 1)]);
  // At least one layer, which also keeps the division below from dividing by zero.
  const int layers = std::max<int>(1, SolidData().input.layers);
  double depth = SolidData().input.height;
  // In plan view of a storey model the storey's own height replaces the height setting, so the
  // layers together fill the storey. Storey 1 has index 0.
  if (Model().viewSettings.viewMode == 1 && Model().storeyConfig.storeyCount > 0 &&
      Model().storeyConfig.currentStorey >= 1 && Model().storeyConfig.currentStorey <= kMaxStoreys)
    depth = Model().storeyConfig.storeyHeight[Model().storeyConfig.currentStorey - 1];
  const double t = depth / layers;
  for (int L = 0; L < layers; ++L) {
    std::vector<int> farF(static_cast<size_t>(c));
    for (int i = 0; i < c; ++i) {
      double p[3];
      if (!Point(nearF[static_cast<size_t>(i)], p)) return false;
      for (int a = 0; a < 3; ++a) p[a] -= t * nrm[a];
      // A failure ends the extrusion here, but the layers added before it stay in the model.
      if ((farF[static_cast<size_t>(i)] = NodeAt(p)) <= 0) return false;
    }
    std::vector<int> list(nearF);
    list.insert(list.end(), farF.begin(), farF.end());
    // The order is fixed: corners near then far, then mid-edge nodes of the near face, of the far
    // face, and of the edges joining them. A hexahedron gets 8+4+4+4=20, a wedge 6+3+3+3=15.
    if (quadratic) {
      for (const std::vector<int>* F : {&nearF, &farF})
        for (int i = 0; i < c; ++i)
          list.push_back(NodeBetween((*F)[static_cast<size_t>(i)], (*F)[static_cast<size_t>((i + 1) % c)]));
      for (int i = 0; i < c; ++i)
        list.push_back(NodeBetween(nearF[static_cast<size_t>(i)], farF[static_cast<size_t>(i)]));
      for (int n : list)
        if (n <= 0) return false;
    }
    AddSolid(kind, list.data(), static_cast<int>(list.size()));
    // The far face becomes the next layer's near face, so adjoining layers share their corner
    // nodes. With a depth of 3 and two layers, the faces lie at 0, 1.5 and 3.
    nearF = farF;
  }
  return true;
}

bool MeshQuadAndExtrude(const double P[4][3]) {
  int* counts = LastQuadCounts<SolidElement>();
  // When AskQuadCounts returns false, the second operand is not evaluated and nothing is meshed.
  return AskQuadCounts(counts) &&
         MeshQuadrilateral(P, counts[0], counts[1], [](const int f[4]) { return ExtrudeFace(f); });
}
