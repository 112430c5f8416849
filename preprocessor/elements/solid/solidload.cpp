// solidload: the solid-load record and its shared table, the load command, the load texts, the
// generation settings and the generation of solids by extrusion.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/interaction.h"
#include "app/othersections.h"
#include "app/settings.h"
#include "app/tables.h"
#include "elements/solid/solid.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"

// ---------------------------------------------------------------------------------------------
// Record

bool SolidLoad::IsZero() const {
  for (float p : P)
    if (p <= -1e-4f || p >= 1e-4f) return false;
  for (uint8_t w : water)
    if (w) return false;
  return std::fabs(G) < 1e-4f;
}

bool SolidLoad::operator==(const SolidLoad& o) const {
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
  for (int i = 0; i < 24; ++i)
    if (!near(P[i], o.P[i])) return false;
  for (int i = 0; i < 3; ++i)
    if (!near(C[i], o.C[i]) || !near(N[i], o.N[i])) return false;
  return near(G, o.G) && std::memcmp(water, o.water, sizeof water) == 0;
}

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
    const float* p = P + 4 * (k - 1);
    bool any = false;
    for (int j = 0; j < 4; ++j) any = any || p[j] <= -1e-4f || p[j] >= 1e-4f;
    if (any) {
      s += FormatC("\r\n第%d个面上作用有分布压荷载:", k);
      for (int j = 0; j < n; ++j) s += FormatC("\r\n第%d点(节点%d)上的值=%.3f", j + 1, nodes[j], p[j]);
    }
    if (water[k - 1] && std::fabs(G) >= 1e-4f) {
      hydro = true;
      faces += FormatC("%1d ", k);
    }
  }
  if (hydro) {
    s += FormatC("\r\n面%s上作用有静水压作用:", faces.c_str());
    s += FormatC("\r\nC=%.3f %.3f %.3f(液面点)\r\nN=%.3f %.3f %.3f(液内点)\r\n液体比重=%.3f", C[0], C[1], C[2], N[0], N[1], N[2], G);
  }
  return s;
}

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
    s += "WATER=";
    for (int k = 1; k <= 6; ++k)
      if (water[k - 1]) s += FormatC("%1d ", k);
    s += FormatC("G=%.3f ", G);
    s += "C=";
    for (float c : C) s += FormatC("%.3f ", c);
    s += "N=";
    for (float c : N) s += FormatC("%.3f ", c);
  }
  return s + "\n";
}

// Project form: 24 x float32 pressures, 6 x uint8 flags, float32 G, 3 x float32 C, 3 x float32
// N. Files before version 520 hold 4 x float64, the four pressures of face 5.
void SolidLoad::Write(PrjWriter& w) const {
  for (float p : P) w.F32(p);
  for (uint8_t f : water) w.U8(f);
  w.F32(G);
  for (float c : C) w.F32(c);
  for (float c : N) w.F32(c);
}

void SolidLoad::Read(PrjReader& r, int V) {
  *this = SolidLoad();
  if (V < 520) {
    for (int j = 0; j < 4; ++j) P[16 + j] = static_cast<float>(r.F64());
    return;
  }
  for (float& p : P) p = r.F32();
  for (uint8_t& f : water) f = r.U8();
  G = r.F32();
  for (float& c : C) c = r.F32();
  for (float& c : N) c = r.F32();
}

int FindOrAddSolidLoad(const SolidLoad& l) {
  if (l.IsZero()) return 0;
  for (int i = 0; i < SolidLoadArray.GetCount(); ++i)
    if (SolidLoadArray.GetAt(i) == l) return i + 1;
  if (!SolidLoadArray.Add(l)) {
    UI().ShowMessageBox("单元荷载工况太多");
    return 0;
  }
  return SolidLoadArray.GetCount();
}

void PurgeUnusedSolidLoads() {
  const int m = SolidLoadArray.GetCount();
  std::vector<int> renum(static_cast<size_t>(m) + 1, 0);
  for (int p = 0; p < SolidTable.GetCount(); ++p) {
    LoadCaseList& L = SolidTable.GetAt(p)->loads;
    for (int i = L.GetCount() - 1; i >= 0; --i) {
      const int n = L.GetAt(i).GetInt();
      if (L.GetAt(i).loadCase == 0 || n < 1 || n > m || SolidLoadArray.GetAt(n - 1).IsZero())
        L.RemoveAt(i);
      else
        renum[static_cast<size_t>(n)] = 1;
    }
  }
  CValueArray<SolidLoad> kept(0, 128);
  for (int i = 1; i <= m; ++i)
    if (renum[static_cast<size_t>(i)]) {
      kept.Add(SolidLoadArray.GetAt(i - 1));
      renum[static_cast<size_t>(i)] = kept.GetCount();
    }
  SolidLoadArray = kept;
  for (int p = 0; p < SolidTable.GetCount(); ++p) {
    LoadCaseList& L = SolidTable.GetAt(p)->loads;
    for (int i = 0; i < L.GetCount(); ++i) L.ElementAt(i)->SetInt(renum[static_cast<size_t>(L.GetAt(i).GetInt())]);
  }
}

bool SolidLoadDef::Interpolate(const double p[3], double& v) const {
  return InterpolateFourPoints(points[0], points[1], points[2], points[3], values, p, v);
}

CString DescribeSolidLoad(const SolidLoadDef& d) {
  const double* v = d.values;
  switch (d.kind) {
    case 1: {
      std::string s = FormatC(d.mode == 1 ? "叠加%s:" : "替换%s:", "分布荷载");
      for (int i = 0; i < 4; ++i) s += FormatC("\r\nP%1d=%.6g", i + 1, v[i]);
      return s;
    }
    case 2:
      return std::string("静水压荷载:") + FormatC("\r\n比重G=%.6g\r\nCxyz=%.6g\r\n%.6g %.6g\r\nNxyz=%.6g\r\n%.6g %.6g", v[6], v[0],
                                                    v[1], v[2], v[3], v[4], v[5]);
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
// uint8 kind, uint8 mode, 7 x float64 values, 4 x 3 float64 points (160 bytes).
void SolidInput::Write(PrjWriter& w) const {
  w.U8(genMode);
  w.U8(layers);
  w.F32(height);
  w.U8(definition.kind);
  w.U8(definition.mode);
  for (double x : definition.values) w.F64(x);
  for (const auto& p : definition.points)
    for (double x : p) w.F64(x);
}

void SolidInput::Read(PrjReader& r, int V) {
  if (V < 520) {
    r.Skip(4);
    if (V > 340) layers = static_cast<uint8_t>(r.I32() & 0xFF);
    genMode = 3;
    height = 2.0f;
  } else {
    genMode = r.U8();
    layers = r.U8();
    height = r.F32();
  }
  if (V < 600) {
    MaterialRecord drop;
    drop.Read(r);
  }
  if (V < 520) {
    r.Skip(32);
    return;
  }
  definition.kind = r.U8();
  definition.mode = r.U8();
  for (double& x : definition.values) x = r.F64();
  for (auto& p : definition.points)
    for (double& x : p) x = r.F64();
}

// ---------------------------------------------------------------------------------------------
// The load command

void ApplySolidLoads() {
  if (g_ViewSettings.viewMode == 3) {
    UI().ShowMessageBox("只能在平面和立面工作平台下施加三维实体单元荷载.");
    return;
  }
  const int32_t shown = g_DrawOptions.showLoads;
  g_DrawOptions.showLoads = 1;
  g_UndoBuffer.BeginGroup();
  const int lc = g_ProjectData.currentLoadCase;
  const SolidLoadDef& d = g_SolidInput.definition;
  const bool plan = g_ViewSettings.viewMode == 1;
  for (int p = 0; p < SolidTable.GetCount(); ++p) {
    SolidElement* e = SolidTable.GetAt(p);
    if (!e->selected) continue;
    e->selected = 0;
    const double level = e->storey >= 0 && g_StoreyConfig.storeyCount > 0 ? g_StoreyConfig.GetElevation(e->storey)
                                                                          : g_ViewSettings.workPlaneZ;
    const int face = e->FaceInPlane(plan, level);
    if (face == 0) continue;
    int nodes[4], flag = 0;
    const int n = e->GetFace(face, nodes, flag);
    SolidLoad W;
    const LoadCaseEntry* cur = e->loads.FindCase(lc);
    if (cur && cur->GetInt() >= 1 && cur->GetInt() <= SolidLoadArray.GetCount()) W = SolidLoadArray.GetAt(cur->GetInt() - 1);
    float* item = W.P + 4 * (face - 1);
    if (d.kind == 1) {
      for (int i = 0; i < n; ++i) item[i] = static_cast<float>(d.mode == 1 ? item[i] + d.values[i] : d.values[i]);
    } else if (d.kind == 2) {
      for (int i = 0; i < 3; ++i) W.C[i] = static_cast<float>(d.values[i]), W.N[i] = static_cast<float>(d.values[3 + i]);
      W.G = static_cast<float>(d.values[6]);
      W.water[face - 1] = std::fabs(d.values[6]) > 1e-4 ? 1 : 0;
    } else if (d.kind == 3) {
      double v[4];
      bool ok = true;
      for (int i = 0; i < n && ok; ++i) {
        const ModelNode* m = NodeTable.IsValidID(nodes[i]) ? NodeTable.GetByID(nodes[i]) : nullptr;
        const double q[3] = {m ? m->x : 0, m ? m->y : 0, m ? m->z : 0};
        ok = m && d.Interpolate(q, v[i]);
      }
      if (ok)
        for (int i = 0; i < n; ++i) item[i] = static_cast<float>(d.mode == 1 ? item[i] + v[i] : v[i]);
    }
    if (n == 3 && d.kind != 2) item[3] = item[2];
    const int before = SolidLoadArray.GetCount();
    const int num = FindOrAddSolidLoad(W);
    g_UndoBuffer.Add(new SolidLoadListUndo(*e, before));
    e->loads.SetCaseValue(LoadCaseEntry::WithNumber(lc, num));
  }
  g_UndoBuffer.EndGroup();
  g_DrawOptions.showLoads = shown;
  UI().SetModelModified(true);
}

// ---------------------------------------------------------------------------------------------
// Generation

void WorkPlaneNormal(double n[3]) {
  n[0] = 0, n[1] = 0, n[2] = 1;
  if (g_ViewSettings.viewMode != 2) return;
  const double* E = g_Elevations.plane;
  const double L = std::sqrt(E[0] * E[0] + E[1] * E[1] + E[2] * E[2]);
  if (L < 1e-12) return;
  for (int i = 0; i < 3; ++i) n[i] = E[i] / L;
}

static bool Point(int n, double p[3]) {
  if (!NodeTable.IsValidID(n)) return false;
  const ModelNode* m = NodeTable.GetByID(n);
  p[0] = m->x, p[1] = m->y, p[2] = m->z;
  return true;
}

static int NodeAt(const double p[3]) { return AddNode({p[0], p[1], p[2]}); }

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
  const int mode = g_SolidInput.genMode;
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
  if (w[0] * nrm[0] + w[1] * nrm[1] + w[2] * nrm[2] < 0) std::swap(nearF[1], nearF[static_cast<size_t>(c - 1)]);
  const int layers = std::max<int>(1, g_SolidInput.layers);
  double depth = g_SolidInput.height;
  if (g_ViewSettings.viewMode == 1 && g_StoreyConfig.storeyCount > 0 && g_StoreyConfig.currentStorey >= 1 &&
      g_StoreyConfig.currentStorey <= kMaxStoreys)
    depth = g_StoreyConfig.storeyHeight[g_StoreyConfig.currentStorey - 1];
  const double t = depth / layers;
  for (int L = 0; L < layers; ++L) {
    std::vector<int> farF(static_cast<size_t>(c));
    for (int i = 0; i < c; ++i) {
      double p[3];
      if (!Point(nearF[static_cast<size_t>(i)], p)) return false;
      for (int a = 0; a < 3; ++a) p[a] -= t * nrm[a];
      if ((farF[static_cast<size_t>(i)] = NodeAt(p)) <= 0) return false;
    }
    std::vector<int> list(nearF);
    list.insert(list.end(), farF.begin(), farF.end());
    if (quadratic) {
      for (const std::vector<int>* F : {&nearF, &farF})
        for (int i = 0; i < c; ++i) list.push_back(NodeBetween((*F)[static_cast<size_t>(i)], (*F)[static_cast<size_t>((i + 1) % c)]));
      for (int i = 0; i < c; ++i) list.push_back(NodeBetween(nearF[static_cast<size_t>(i)], farF[static_cast<size_t>(i)]));
      for (int n : list)
        if (n <= 0) return false;
    }
    AddSolid(kind, list.data(), static_cast<int>(list.size()));
    nearF = farF;
  }
  return true;
}

static int g_SolidGridCounts[2] = {1, 1};

bool MeshQuadAndExtrude(const double P[4][3]) {
  int m = 0, n = 0;
  for (;;) {
    CString text = FormatC("%d %d", g_SolidGridCounts[0], g_SolidGridCounts[1]);
    if (!UI().InputText("输入沿边1-2和2-3生成的单元数（数字表示捕捉时第几个点）:", text)) return false;
    int v[2] = {0, 0};
    ExtractInts(text, 2, nullptr, v);
    m = v[0], n = v[1];
    if (m >= 1 && n >= 1) break;
    UI().ShowMessageBox("单元生成数必须大于0！");
  }
  g_SolidGridCounts[0] = m, g_SolidGridCounts[1] = n;
  std::vector<int> id;
  try {
    id.assign(static_cast<size_t>((m + 1) * (n + 1)), 0);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  for (int r = 0; r <= n; ++r) {
    double A[3], B[3];
    for (int a = 0; a < 3; ++a) A[a] = P[0][a] + r * (P[3][a] - P[0][a]) / n, B[a] = P[1][a] + r * (P[2][a] - P[1][a]) / n;
    for (int c = 0; c <= m; ++c) {
      const double q[3] = {A[0] + c * (B[0] - A[0]) / m, A[1] + c * (B[1] - A[1]) / m, A[2] + c * (B[2] - A[2]) / m};
      const int k = NodeAt(q);
      if (k <= 0) {
        UI().ShowMessageBox("单元生成过程中节点生成失败！");
        return false;
      }
      id[static_cast<size_t>(r * (m + 1) + c)] = k;
    }
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < m; ++c) {
      auto at = [&](int rr, int cc) { return id[static_cast<size_t>(rr * (m + 1) + cc)]; };
      const int face[4] = {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)};
      if (!ExtrudeFace(face)) return false;
    }
  return true;
}
