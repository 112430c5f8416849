// postprocessor/doc/InfoText: node, element and distance texts; an element's text from its kind's own
// (KindInfoText), whose shared pieces are in doc/KindText.cpp.
#include "doc/InfoText.h"
#include "doc/MemberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/Settings.h"
#include "doc/StressContour.h"
#include "base/CString.h"

namespace {

// The stress block of a solid or plane kind at a node, all combinations.
std::string NodeStressBlock(int node, int which) {
  // The index `which` selects the title here as well as the table and result query below, so all
  // three must keep the order plane, sol21, sol8r, s16; NodeInfoText passes 0 to 3.
  static const char* const kTitle[4] = {"平面单元应力", "4-21节点三维实体单元应力",
                                        "带旋转自由度的非协调三维实体单元应力", "16节点非协调三维实体单元应力"};
  PostaModelStore& m = ModelStore();
  const bool present = which == 0   ? m.planes.GetCount() > 0
                       : which == 1 ? m.sol21s.GetCount() > 0
                       : which == 2 ? m.sol8rs.GetCount() > 0
                                    : m.s16s.GetCount() > 0;
  if (!present) return "";
  DResult& R = TheResult();
  const int combs = R.GetLoadCombNum();
  if (combs <= 0) return "";
  // Nine values per combination, stored one combination after the other; combination c starts at 9
  // * c.
  std::vector<double> v(9 * size_t(combs));
  const int ok = which == 0   ? R.GetOneNodeAllCombPlaneStress(node, v.data())
                 : which == 1 ? R.GetOneNodeAllCombSol21Stress(node, v.data())
                 : which == 2 ? R.GetOneNodeAllCombSol8rStress(node, v.data())
                              : R.GetOneNodeAllCombS16Stress(node, v.data());
  if (!ok) return "";
  const char* names[14];
  GetComponentNames(which == 0 ? 1 : 2, names, false);
  const int planeKind = PostaSettings().options.planeKind;
  std::string s;
  for (int c = 0; c < combs; ++c) {
    const double* x = &v[9 * size_t(c)];
    // A combination whose nine values are all zero to round-off is dropped together with its
    // title, so the printed combination numbers can have gaps.
    if (AllWithin(x, 9, 1e-15)) continue;
    s += FormatC("\r\n  荷载组合%d的%s:", c + 1, kTitle[which]);
    for (int k = 0; k < 9; ++k) {
      if (!names[k]) continue;
      // The row breaks come before components 0 and 6, which puts the three values used for the
      // stress measures below on a row of their own.
      if (k == 0 || k == 6) s += "\r\n";
      s += FormatC("%s=%8.4f ", names[k], x[k]);
    }
    // For plane elements the third principal stress is worked out from the plane kind, except for
    // kind 4, which like the solids takes it from the stored x[8].
    const double third = which == 0 && planeKind != 4 ? PlaneThirdPrincipal(x, planeKind) : x[8];
    double tresca, mises;
    StressMeasures(x[6], x[7], third, tresca, mises);
    s += FormatC("\r\nTresca应力:%8.4f  Von Misses应力:%8.4f", tresca, mises);
  }
  return s;
}

}  // namespace

// Builds the text in a fixed order: position, load cases, combinations, construction stages,
// stresses, then one shell. A result that cannot be read only loses its own part, while an unknown
// node gives an empty string, which ShowNodeInfo takes as nothing to show.
std::string NodeInfoText(int number) {
  PostaModelStore& m = ModelStore();
  const ViewNode* node = m.nodes.Lookup(number);
  if (!node) return "";
  const DLayerBase* layer = m.layers.Lookup(node->layer);
  // Storey numbers print two lower than they are stored, as in the drift table: stored storey 3
  // appears as 1.
  std::string s = FormatC("%d号节点, 坐标:(%.4g %.4g %.4g)\r\n楼层号:%d  图层:%s", number, node->xyz[0], node->xyz[1],
                          node->xyz[2], node->storey - 2, layer ? layer->name.c_str() : "");
  DResult& R = TheResult();
  const char* row = "\r\n%10.2E %10.2E %10.2E %10.2E %10.2E %10.2E";
  auto rowText = [row](const double* d) { return FormatC(row, d[0], d[1], d[2], d[3], d[4], d[5]); };
  int cases, combs;
  const int n = CaseAndCombinationCounts(cases, combs);
  if (n > 0) {
    std::vector<double> d(6 * size_t(n));
    if (R.GetOneNodeAllCondCombDisp(number, d.data())) {
      for (int k = 0; k < cases; ++k)
        s += FormatC("\r\n  工况%d的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(k)]);
      // The combinations follow the load cases in the same buffer: with 3 cases, combination 2 (k
      // = 1) starts at value 6 * 4 = 24.
      for (int k = 0; k < combs; ++k)
        s += FormatC("\r\n  位移组合%d的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(cases + k)]);
    }
  }
  // Construction stages: one row for every step of the job (the steps before the node is built
  // show its zero displacements), so that no computed step is missing from the text.
  const int steps = R.IsBound() ? R.GetConstrStepNum() : 0;
  if (steps > 0) {
    std::vector<double> d(6 * size_t(steps));
    if (R.GetOneNodeAllConstrDisp(number, d.data()))
      for (int k = 0; k < steps; ++k)
        s += FormatC("\r\n  第%d步施工模拟的位移: Ux Uy Uz Rx Ry Rz", k + 1) + rowText(&d[6 * size_t(k)]);
  }
  // The result must be bound before NodeStressBlock is called, since that function queries it
  // without checking.
  if (R.IsBound())
    for (int b = 0; b < 4; ++b) s += NodeStressBlock(number, b);
  // The first shell that has the node at a corner.
  for (int p = 0; p < m.shells.GetCount(); ++p) {
    const ViewShell& e = *m.shells.GetAt(p);
    const int nc = e.GetNodeNum();
    int corner = -1;
    // Only the first GetNodeNum() slots are compared, so an unused slot cannot match. The search
    // runs on after a hit, so a node listed twice is taken at its last slot.
    for (int k = 0; k < nc; ++k)
      if (e.nodes[size_t(k)] == number) corner = k;
    if (corner < 0) continue;
    CSortedIDVector<DShellForce> t;
    if (R.IsBound() && R.GetOneShellAllCombForce(e.number, t)) {
      const char* names[14];
      GetComponentNames(4, names, false);
      const double th = ShellThick(e);
      s += FormatC("\r\n在%d号板壳所处平面内的应力和内力分量(分量的意义可参考应力云图的对话框)", e.number);
      for (int q = 0; q < t.GetCount(); ++q) {
        const DShellForce& f = *t.GetAt(q);
        // The corner was found in the model's shell, but the force record has its own corner
        // count; a record too short for that slot is passed over instead of being read past its
        // end.
        if (corner >= f.GetCornerCount()) continue;
        const auto& v = f.corners[size_t(corner)];
        s += FormatC("\r\n  荷载组合%d: ", f.number);
        for (int k = 0; k < 8; ++k) s += FormatC("%s=%.4f ", names[k], v[size_t(k)]);
        double sf[6];
        // The eight stored values are followed by six surface stresses derived from them and the
        // shell thickness; they take names 8 to 13, so the order of sf must match that of the
        // names.
        SurfaceStresses(v, th, sf);
        s += FormatC("\r\n      %s=%.4f %s=%.4f %s=%.4f %s=%.4f %s=%.4f %s=%.4f", names[8], sf[0], names[9], sf[1],
                     names[10], sf[2], names[11], sf[3], names[12], sf[4], names[13], sf[5]);
      }
    }
    // Stops at the first shell with the node even when its forces could not be read; no later
    // shell is tried in its place.
    break;
  }
  return s;
}

// Nodes are answered here, before the lookup of element kinds. An unknown bit gives an empty name,
// never null, and ElementInfoText relies on that to reject the kind.
const char* PickKindName(int bit) {
  if (bit == kPickNode) return "节点";
  const PostaKind* k = PostaKindOfPick(bit);
  return k ? k->name : "";
}

std::string ElementInfoText(int kind, int number) {
  const char* name = kind == kPickNode ? "" : PickKindName(kind);
  if (!*name || number <= 0) return "";
  PostaModelStore& m = ModelStore();
  const std::string head = FormatC("%d号%s", number, name);
  switch (kind) {
    case kPickIntegral:
      // An integral item carries its own forces, so this text needs no bound result. A number that
      // is not in the table leaves the switch and ends in the empty string.
      if (const IntegralItem* e = m.integrals.Lookup(number)) {
        // Resultants per combination: in-plane (axial, shear 1-2, moment 1-2), then out of the
        // plane (shear 1-3, moment 1-3, torsion) when the item has them.
        std::string s = head + "的内力积分结果:\r\n" +
                        (e->IsLine() ? "沿着积分线为2轴，面内另一方向为1轴，垂直平面的方向为3轴"
                                     : "矩形横向(捕捉时的水平向)为2轴，纵向为3轴，面外为1轴");
        for (int i = 0; i < e->count; ++i) {
          const double* f = e->Forces(i);
          const double* t = e->Moments(i);
          s += FormatC("\r\n组合%d的内力:", i + 1) +
               FormatC("\r\n  轴力=%.4f 12平面内的剪力=%.4f 弯矩=%.4f", f[0], f[1], f[2]);
          // The second triple is stored with torsion first but printed last, hence the order 1, 2,
          // 0.
          if (e->hasSecond) s += FormatC("\r\n  13平面内的剪力=%.4f 弯矩=%.4f 扭矩=%.4f", t[1], t[2], t[0]);
        }
        return s;
      }
      break;
    default:
      // A kind that brings its own text (KindInfoText of its record, declared in its folder), or
      // one with a node list.
      if (const PostaKind* k = PostaKindOfPick(kind)) {
        std::string s;
        WithKindTable(m, k->type, [&](const auto& table) {
          // The choice is made at compile time for each table type. The GetAt(0) inside `requires`
          // is never executed, so an empty table does no harm; a kind with neither a text nor a
          // node list leaves s empty.
          if constexpr (requires { KindInfoText(*table.GetAt(0)); }) {
            if (const auto* e = table.Lookup(number)) s = head + KindInfoText(*e);
          } else if constexpr (requires { table.GetAt(0)->nodes.size(); }) {
            // Without a text of its own: the number and every slot of the node list.
            if (const auto* e = table.Lookup(number)) s = head + NodeList(e->nodes.data(), int(e->nodes.size()));
          }
        });
        return s;
      }
      break;
  }
  return "";
}

std::string PointDistanceText(const double* p1, const double* p2) {
  const Vector3 d = Vector3::FromPoints(p1, p2);
  return FormatC("坐标差:%.4f %.4f %.4f", d[0], d[1], d[2]) + FormatC("\r\n长度: %.4f", d.Length());
}

// Several picked nodes are accepted but only the first is described, unlike ShowElementInfo, which
// stays silent unless exactly one element is picked.
void ShowNodeInfo(int count, const int* numbers) {
  if (count < 1) return;
  const std::string s = NodeInfoText(numbers[0]);
  if (!s.empty()) ThePostaUi().ShowInfo(s.c_str());
}

// The count is tested first because numbers[0] and kinds[0] may be read only when there is an
// entry.
void ShowElementInfo(int count, const int* numbers, const int* kinds) {
  if (count != 1 || numbers[0] <= 0) return;
  const std::string s = ElementInfoText(kinds[0], numbers[0]);
  if (!s.empty()) ThePostaUi().ShowInfo(s.c_str());
}

// Needs no test for empty text as the two functions above do, because PointDistanceText writes its
// labels for any two points, even coinciding ones.
void ShowPointDistance(const double* p1, const double* p2) { ThePostaUi().ShowInfo(PointDistanceText(p1, p2).c_str()); }
