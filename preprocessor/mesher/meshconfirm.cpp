// meshconfirm: the mesher run with its result report and question.
#include "mesher/meshconfirm.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/interaction.h"
#include "mesher/areamesher.h"
#include "base/CString.h"

namespace {

double Cross(const MeshPoint* o, const MeshPoint* a, const MeshPoint* b) {
  return (a->x - o->x) * (b->y - o->y) - (a->y - o->y) * (b->x - o->x);
}

// Counter-clockwise and convex after the turn: every corner turns left by more than a hair of
// the quadrilateral's own size (a straight corner makes a degenerate shell).
bool TurnAndCheckQuad(MeshQuad& q) {
  if (Cross(q.v[0], q.v[1], q.v[2]) < 0) std::swap(q.v[1], q.v[3]);
  double scale = 0;
  for (int k = 0; k < 4; ++k) {
    const double dx = q.v[(k + 1) % 4]->x - q.v[k]->x, dy = q.v[(k + 1) % 4]->y - q.v[k]->y;
    scale = std::max(scale, dx * dx + dy * dy);
  }
  for (int k = 0; k < 4; ++k)
    if (!(Cross(q.v[k], q.v[(k + 1) % 4], q.v[(k + 2) % 4]) > 1e-9 * scale)) return false;
  return true;
}

}  // namespace

bool RunAutoMesh(AreaMesher& mesher, bool quadsOnly, bool noDialogs) {
  // The mesher's own warnings and failures reach the user unless the caller routed them.
  if (!mesher.messageBox) mesher.messageBox = [](const char* text) { UI().ShowMessageBox(CString(text)); };
  if (!mesher.Generate(1, 10)) return false;
  const int paired =
      quadsOnly ? mesher.SplitTrianglePairsToQuads(80, 10, 1, 10) : mesher.MergeTrianglePairs(80, 10, 1, 10);
  if (!paired) return false;
  if (!noDialogs) UI().ShowStatusText("自动剖分完毕！");
  bool allKept = true;
  std::vector<MeshQuad*> kept;
  for (MeshQuad* q : mesher.quadrilaterals) {
    if (TurnAndCheckQuad(*q)) {
      kept.push_back(q);
    } else {
      delete q;
      allKept = false;
    }
  }
  mesher.quadrilaterals.swap(kept);
  if (MeshDialogs().preview) MeshDialogs().preview(mesher);
  if (noDialogs) return true;
  std::string text = quadsOnly ? FormatC("四边形个数:%d。", static_cast<int>(mesher.quadrilaterals.size()))
                               : FormatC("三角形个数:%d，四边形个数:%d。", static_cast<int>(mesher.triangles.size()),
                                         static_cast<int>(mesher.quadrilaterals.size()));
  if (!allKept) text += "有些不合理的四边形被删除了，必须采用手工生成局部修改！";
  text += "\n是否接受该次自动剖分?";
  if (MeshDialogs().askAccept) return MeshDialogs().askAccept(CString(text.c_str()));
  return UI().ShowMessageBox(CString(text.c_str()), kMbYesNo | kMbIconQuestion) == kIdYes;
}
