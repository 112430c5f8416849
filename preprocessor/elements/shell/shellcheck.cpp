// shellcheck: the shell checks of the model data check: materials, thicknesses (with the
// removal of repeated corners), and the warnings about membranes and plates.
#include <cmath>
#include <vector>

#include "model/interaction.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "shell/shell.h"

// Runs three passes over the shell table that report through message boxes. The material and
// thickness passes select the shells they object to and return 0 when there was one, 1 when there
// was none. The thickness pass also rewrites corner lists and lowers the nodes' elementCount, and
// the type pass starts from those counts, so it sees the reduced values when it runs later. The
// type pass only warns or, on a Yes, sets types to 0, and its result is 1 in every case.
int CheckShellMaterials() {
  bool found = false;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement* e = ShellData().table.GetAt(p);
    if (e->material != 0) continue;
    e->selected = 1;
    if (!found)
      UI().ShowMessageBox(FormatC("第%1d号板壳单元材料数据不全，它被设置成选中状态!", e->number), kMbIconStop);
    found = true;
  }
  return found ? 0 : 1;
}

// One flag, shown, serves both the thickness and the isolation message, so a run shows at most one
// of them, while each shell concerned is still selected.
int CheckShellThickness() {
  bool shown = false, found = false;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement* e = ShellData().table.GetAt(p);
    if (e->thickness[0] + e->thickness[1] + e->thickness[2] + e->thickness[3] < 1e-6f) {
      e->selected = 1, found = true;
      if (!shown)
        UI().ShowMessageBox(FormatC("第%1d号板壳单元厚度数据不全，它被设置成选中状态!", e->number), kMbIconStop);
      shown = true;
    }
    // Isolated means that each corner is a valid node whose elementCount is 1, the use by this
    // shell itself. The test on more than 4 nodes keeps a model made of a single quadrilateral
    // from being reported.
    bool alone = true;
    for (int k = 0; k < e->CornerCount(); ++k)
      if (!Model().nodes.IsValidID(e->nodes[k]) || Model().nodes.GetByID(e->nodes[k])->elementCount != 1) alone = false;
    if (alone && Model().nodes.GetCount() > 4) {
      e->selected = 1, found = true;
      if (!shown)
        UI().ShowMessageBox(FormatC("第%1d号板壳单元是孤立单元，它被设置成选中状态!", e->number), kMbIconStop);
      shown = true;
    }
    // Repeated corners: a quadrilateral with two equal neighbouring corners is a triangle.
    // Each corner removed takes the shell's use off its node once.
    int32_t* c = e->nodes;
    // Corners (5, 7, 7, 9) become (5, 7, 9, 0) with dropped = 7. The last branch needs c[3] > 0,
    // as 0 marks an empty fourth place.
    int dropped = 0;
    if (c[0] == c[1])
      dropped = c[1], c[1] = c[2], c[2] = c[3], c[3] = 0;
    else if (c[1] == c[2])
      dropped = c[2], c[2] = c[3], c[3] = 0;
    else if (c[2] == c[3] && c[3] > 0)
      dropped = c[3], c[3] = 0;
    if (dropped > 0 && Model().nodes.IsValidID(dropped)) {
      ModelNode* m = Model().nodes.GetByID(dropped);
      if (m->elementCount > 0) --m->elementCount;
    }
  }
  return found ? 0 : 1;
}

// Finds nodes used by nothing but membranes (type 1) or nothing but plates (type 2) by
// subtraction: each node starts at its elementCount and loses one for each corner of such a shell.
// A node with elementCount 3 that belongs to three membranes ends at 0 in onlyMembrane; with two
// membranes and a beam it ends at 1.
int CheckShellTypes() {
  const int H = Model().nodes.GetCount() ? Model().nodes.LastID() : 0;
  std::vector<int> onlyMembrane(static_cast<size_t>(H) + 1, 0), onlyPlate(static_cast<size_t>(H) + 1, 0);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode* n = Model().nodes.GetAt(p);
    onlyMembrane[static_cast<size_t>(n->number)] = onlyPlate[static_cast<size_t>(n->number)] = n->elementCount;
  }
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    const ShellElement* e = ShellData().table.GetAt(p);
    if (e->type != 1 && e->type != 2) continue;
    std::vector<int>& cnt = e->type == 1 ? onlyMembrane : onlyPlate;
    for (int k = 0; k < e->CornerCount(); ++k)
      if (e->nodes[k] >= 1 && e->nodes[k] <= H) --cnt[static_cast<size_t>(e->nodes[k])];
  }
  int answer = 0;  // 0 not asked, kIdYes or another answer
  int messages = 0;
  const double vtol = Model().drawOptions.VerticalNodeSpacing;
  for (int p = 0; p < ShellData().table.GetCount(); ++p) {
    ShellElement* e = ShellData().table.GetAt(p);
    if (e->type == 0) continue;
    const int n = e->CornerCount();
    double c[4][3];
    if (!e->GetCorners(c)) continue;
    bool flat = true;
    // Heights are compared with the first corner's, not with each other, within the model's
    // vertical node spacing.
    for (int k = 1; k < n; ++k)
      if (std::fabs(c[k][2] - c[0][2]) > vtol) flat = false;
    if (!flat) {
      // The question comes up once per run; its answer then holds for all later shells that are
      // not level.
      if (answer == 0)
        answer = UI().ShowMessageBox(
            FormatC("第%1d号板壳单元所处的平面并不是水平面, 但它并非壳类型, 在以下情况下是允许和合理的:\n   "
                    "相关的节点全都跟其它类型的单元相连\n否则最好将其改成壳类型, 是否需要%s把它的类型改成壳类型？",
                    e->number, "Vek"),
            kMbYesNo | kMbIconQuestion);
      if (answer == kIdYes) {
        e->type = 0;
        continue;
      }
    }
    bool outOfPlane = false, inPlane = false;
    for (int i = 0; i < e->loads.GetCount(); ++i) {
      // Load entries hold 1-based numbers into the shell load list, hence m - 1 below; numbers
      // outside the list are skipped.
      int m = e->loads.GetAt(i).GetInt();
      if (m < 1 || m > ShellData().loads.GetCount()) continue;
      const ShellLoad& L = ShellData().loads.GetAt(m - 1);
      auto any = [](const float* v, int k) {
        for (int j = 0; j < k; ++j)
          if (std::fabs(v[j]) > 1e-5f) return true;
        return false;
      };
      // Q, B, S and T hold two values per edge, P and PD one per corner, so a triangle reads 6 and
      // 3 of them.
      if (std::fabs(L.G) > 1e-5f || any(L.Q, 2 * n) || any(L.B, 2 * n) || any(L.P, n) || any(L.PD, n))
        outOfPlane = true;
      if (any(L.S, 2 * n) || any(L.T, 2 * n)) inPlane = true;
    }
    (void)inPlane;
    // A membrane without out-of-plane load matters here only if its material has weight; otherwise
    // nothing would be lost at the restrained nodes.
    if (e->type == 1 && !outOfPlane) {
      bool weight = false;
      if (e->material >= 1 && e->material <= Model().materials.GetCount()) {
        const MaterialRecord& m = Model().materials.GetAt(e->material - 1);
        weight = m.grade >= 0.1 || m.weight >= 1e-10;
      }
      if (!weight) continue;
    }
    const std::vector<int>& cnt = e->type == 1 ? onlyMembrane : onlyPlate;
    bool alone = false;
    for (int k = 0; k < n; ++k)
      if (e->nodes[k] >= 1 && e->nodes[k] <= H && cnt[static_cast<size_t>(e->nodes[k])] == 0) alone = true;
    // Both kinds of message share one counter: these warnings stop at 3 and the plate notice below
    // at 4, so a run shows no more than four in total.
    if (alone && messages < 3) {
      ++messages;
      if (e->type == 1)
        UI().ShowMessageBox(
            FormatC("第%1d号板壳单元为膜类型, 相连的部分节点只有膜单元与之相关, %s在生成数据文件时会把这些节点的面外自"
                    "由度约束,  而单元作用有面外荷载或者材料中包含重度,这种情况会引起部分力无法向下传递! "
                    "最好利用导载区域处理这部分荷载.",
                    e->number, "Vek"));
      else
        UI().ShowMessageBox(
            FormatC("第%1d号板壳单元为板类型, 相连的部分节点只有板单元与之相关, %s在生成数据文件时会把这些节点的面内自"
                    "由度约束,  而单元作用有面内荷载,这种情况会引起部分力无法起作用!",
                    e->number, "Vek"));
    }
    if (e->type == 2 && messages < 4) {
      ++messages;
      UI().ShowMessageBox(
          FormatC("第%1d号板壳单元为板类型, 它只有弯曲刚度, 而没有面内(轴向)刚度, 理论上存在这种类型, "
                  "而实际上几乎不存在, 请确认您是否需要这种类型.",
                  e->number));
    }
  }
  return 1;
}
