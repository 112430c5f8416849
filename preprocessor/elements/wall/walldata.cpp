// walldata: what walls write to the analysis data file and the library file, the five wall
// checks of the data check, and the wall information texts.
#include "wall/walldata.h"

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <analysislib/data_schema.h>

#include "model/interaction.h"
#include "model/modelkinds.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "kavellib/biostream.h"
#include "kavellib/records.h"

// Turns wall elements into analysis data lines, library records and information texts, and checks
// them before the data is used. BuildExportWallLoads must run before the load writers: it gathers
// the distinct loads in WallData().exportLoads, and a load's 1-based position there is its number
// in the load lines and in the library section. The checks report through message boxes and the
// selected flag of the walls concerned. Some also correct the model, by swapping a wall's node
// pairs or moving its nodes, so CheckWalls keeps a set order.
static std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Output beyond 511 characters is cut without notice. Longer texts are therefore put together from
// several calls, each with its own limit.
static std::string Format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// ---------------------------------------------------------------------------------------------
// Data file

std::string WallElement::DataLineText(int n, const int* caseLoads) const {
  // The fields are appended in a fixed order; P, B, R and ECC appear only when their condition
  // holds.
  std::string s = Format("%1d ", number);
  s += Format(DATA_KEYS(alib::schema::kWall, "M=%1d "), material);
  s += Format(DATA_KEYS(alib::schema::kWall, "Q=%1d %1d %1d %1d N=%1d "), nodes[0], nodes[1], nodes[2], nodes[3],
              openingKind);
  s += Format(DATA_KEYS(alib::schema::kWall, "E=%1d "), eCode);
  if (pFlag) s += DATA_KEYS(alib::schema::kWall, "P=1 ");
  s += Format(DATA_KEYS(alib::schema::kWall, "H=%.6g "), thickness);
  // A wall with openingKind 2 writes its four opening values and never the R subdivision. Other
  // walls write R only when the project divides them more than once in at least one direction.
  if (openingKind == 2)
    s += Format(DATA_KEYS(alib::schema::kWall, "B=%.6g %.6g %.6g %.6g "), opening[0], opening[1], opening[2],
                opening[3]);
  else if (Model().project.WallSubdivH > 1 || Model().project.WallSubdivV > 1)
    s += Format(DATA_KEYS(alib::schema::kWall, "R=%d %d "), Model().project.WallSubdivH, Model().project.WallSubdivV);
  if (std::fabs(eccentricity) > 0.0001) s += Format(DATA_KEYS(alib::schema::kWall, "ECC=%.4g "), eccentricity);
  // Finds the last case that carries a load, so trailing unloaded cases are left off. With n = 3
  // and caseLoads {0, 4, 0}, last becomes 2; a null caseLoads leaves it 0.
  int last = 0;
  for (int k = 0; k < n; ++k)
    if (caseLoads && caseLoads[k] > 0) last = k + 1;
  s += LoadListText(last, caseLoads);
  s += Format(DATA_KEYS(alib::schema::kWall, "ACT=%d \n"), stage);
  return s;
}

void WallElement::WriteDataLine(FILE* f, int n, const int* caseLoads) const {
  std::string s = DataLineText(n, caseLoads);
  std::fwrite(s.data(), 1, s.size(), f);
}

// Equal loads share one number: if three walls carry loads A, B and A in case 1, exportLoads holds
// A and B and the row for case 1 reads 1, 2, 1.
std::vector<std::vector<int>> BuildExportWallLoads(int loadCases) {
  // Starting from an empty list keeps the numbering from 1 on every call; numbers from an earlier
  // table no longer apply.
  WallData().exportLoads.clear();
  // The rows are as wide as the highest wall number, not the wall count, because they are indexed
  // by number and numbers may have gaps.
  const int W = WallData().table.GetCount() ? WallData().table.LastID() : 0;
  std::vector<std::vector<int>> table(static_cast<size_t>(std::max(loadCases, 0)),
                                      std::vector<int>(static_cast<size_t>(W), 0));
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    const WallElement* w = WallData().table.GetAt(p);
    for (int i = 0; i < w->loads.GetCount(); ++i) {
      const LoadCaseEntry& e = w->loads.GetAt(i);
      const int k = e.GetInt();
      // Skips entries whose case lies outside the table or whose 1-based load index has no record;
      // both are used as subscripts below.
      if (e.loadCase < 1 || e.loadCase > loadCases || k < 1 || k > WallData().loads.GetCount()) continue;
      const WallLoad& ld = WallData().loads.GetAt(k - 1);
      // A zero load gets no number, so its cell stays 0 just like that of an unloaded wall.
      if (ld.IsZero()) continue;
      int pos = 0;
      // The search ends at the first equal record. Positions count from 1, which leaves 0 free to
      // mean "not found".
      for (size_t j = 0; j < WallData().exportLoads.size() && !pos; ++j)
        if (WallData().exportLoads[j] == ld) pos = static_cast<int>(j) + 1;
      if (!pos) {
        WallData().exportLoads.push_back(ld);
        pos = static_cast<int>(WallData().exportLoads.size());
      }
      // If a wall has several entries for the same case, the last nonzero one overwrites the
      // others.
      table[static_cast<size_t>(e.loadCase - 1)][static_cast<size_t>(w->number - 1)] = pos;
    }
  }
  return table;
}

std::string WallLoadLinesText() {
  std::string s;
  for (int k = 1; k <= static_cast<int>(WallData().exportLoads.size()); ++k) {
    const WallLoad& ld = WallData().exportLoads[static_cast<size_t>(k - 1)];
    s += Format("%d ", k);
    s += "2 3 4 ";
    // The seventh component comes first, as P; the remaining six follow in order after S.
    s += Format(DATA_KEYS(alib::schema::kWallLoad, "P=%.2f"), ld.S[6]);
    s += DATA_KEYS(alib::schema::kWallLoad, " S=");
    for (int i = 0; i < 6; ++i) s += Format("%.2f ", ld.S[i]);
    s += "\n";
  }
  return s;
}

void WriteWallLoads(FILE* f, bofstream& lib) {
  std::string s = WallLoadLinesText();
  std::fwrite(s.data(), 1, s.size(), f);
  CSortedIDVector<DWallLoad> records(0, 128);
  for (int k = 1; k <= static_cast<int>(WallData().exportLoads.size()); ++k) {
    const WallLoad& ld = WallData().exportLoads[static_cast<size_t>(k - 1)];
    DWallLoad d;
    // Must match the number WallLoadLinesText gives the same load, since both count exportLoads
    // from 1.
    d.number = k;
    d.pressure = static_cast<float>(ld.S[6]);
    for (int i = 0; i < 6; ++i) d.edge[static_cast<size_t>(i)] = static_cast<float>(ld.S[i]);
    records.Add(d);
  }
  lib.WriteTag("WALLLOAD");
  lib.BeginSection();
  records.Write(lib);
  lib.EndSection();
}

// ---------------------------------------------------------------------------------------------
// Checks

static const ModelNode* Node(int n) { return Model().nodes.IsValidID(n) ? Model().nodes.GetByID(n) : nullptr; }

// A missing node gives length 0, so CheckWallSizes treats such a wall as too short once other
// walls have a length.
static double NodeDistance(int a, int b) {
  const ModelNode* A = Node(a);
  const ModelNode* B = Node(b);
  if (!A || !B) return 0;
  return std::sqrt((A->x - B->x) * (A->x - B->x) + (A->y - B->y) * (A->y - B->y) + (A->z - B->z) * (A->z - B->z));
}

// Every wall without a material is selected, but the single message names only the first one
// found.
int CheckWallMaterials() {
  int first = 0;
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    WallElement* w = WallData().table.GetAt(p);
    if (w->material != 0) continue;
    w->selected = 1;
    if (!first) first = w->number;
  }
  if (!first) return 1;
  UI().ShowMessageBox(Format("第%1d号墙单元材料数据不全，它被设置成选中状态!", first).c_str(), kMbIconStop);
  return 0;
}

int CheckWallOpenings() {
  for (int p = 0; p < WallData().table.GetCount(); ++p) WallData().table.GetAt(p)->CheckOpening();
  return 1;
}

// Puts nodes[0] and nodes[1] on the lower edge, which the repair in CheckWallRectangles relies on.
// It returns 1 even when walls get selected.
int CheckWallStoreys() {
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    WallElement* w = WallData().table.GetAt(p);
    const ModelNode* N1 = Node(w->nodes[0]);
    const ModelNode* N3 = Node(w->nodes[2]);
    // Swaps only when the first node is higher by more than the vertical spacing. With z = 3 for
    // N1, z = 0 for N3 and a spacing of 0.01, 0.01 < 3 holds and both pairs are exchanged, so each
    // node keeps its partner above or below.
    if (N1 && N3 && N3->z + Model().drawOptions.VerticalNodeSpacing < N1->z) {
      w->selected = 1;
      std::swap(w->nodes[0], w->nodes[2]);
      std::swap(w->nodes[1], w->nodes[3]);
    }
    if (Model().storeyConfig.storeyCount > 0) {
      bool off = false;
      for (int n : w->nodes) {
        const ModelNode* N = Node(n);
        // A node that doesn't exist counts as lying on no storey.
        off = off || !N || N->storey < 0;
      }
      if (off &&
          UI().ShowMessageBox(
              Format("第%1d号墙单元有节点不在任何层上！这是否是你所期望的? 如果否，它将被设置成选中状态!", w->number)
                  .c_str(),
              kMbYesNo) != kIdYes)
        w->selected = 1;
    }
  }
  return 1;
}

// Tests the angle at B by the dot product of the edges A-B and B-C, which is 0 when they are
// perpendicular. The product isn't divided by the edge lengths, so the same offset weighs more on
// longer edges: 0.01 along an edge of 6 gives 0.06.
static bool RightAngle(const NodePoint& A, const NodePoint& B, const NodePoint& C) {
  double d = (B.x - A.x) * (C.x - B.x) + (B.y - A.y) * (C.y - B.y) + (B.z - A.z) * (C.z - B.z);
  return std::fabs(d) < 0.1 * Model().drawOptions.NodeSpacing;
}

static bool IsRectangle(const WallElement& w) {
  NodePoint P[4];
  if (!w.GetCorners(P)) return false;
  // Around the outline P1, P2, P4, P3: right angles at P2, P4 and P3.
  return RightAngle(P[0], P[1], P[3]) && RightAngle(P[1], P[3], P[2]) && RightAngle(P[3], P[2], P[0]);
}

// A wall repaired successfully doesn't affect the result; a declined or failed repair selects the
// wall and makes it 0.
int CheckWallRectangles() {
  int result = 1;
  for (int p = 0; p < WallData().table.GetCount(); ++p) {
    WallElement* w = WallData().table.GetAt(p);
    if (IsRectangle(*w)) continue;
    std::string q = Format("第%1d号墙单元并非矩形，可能是由于节点移动所致! 是否让VEK尝试修正此错误？", w->number);
    q += "\n如果选择是VEK将依据上面两个节点的XY坐标修改下面两个节点的XY坐标。\n如果选择否此单元将被设置成选中状态。";
    if (UI().ShowMessageBox(q.c_str(), kMbYesNo) == kIdYes) {
      ModelNode* N1 = Model().nodes.IsValidID(w->nodes[0]) ? Model().nodes.GetByID(w->nodes[0]) : nullptr;
      ModelNode* N2 = Model().nodes.IsValidID(w->nodes[1]) ? Model().nodes.GetByID(w->nodes[1]) : nullptr;
      const ModelNode* N3 = Node(w->nodes[2]);
      const ModelNode* N4 = Node(w->nodes[3]);
      if (N1 && N2 && N3 && N4) {
        // Each undo record is made before its node changes, while the node still holds the old
        // coordinates. Other elements using the node move with it.
        Model().undo.Add(new NodeMoveUndo(*N1));
        N1->x = N3->x, N1->y = N3->y;
        Model().undo.Add(new NodeMoveUndo(*N2));
        N2->x = N4->x, N2->y = N4->y;
      }
      // Only X and Y were copied from the upper nodes, so a wall whose upper edge slopes still
      // fails here.
      if (!IsRectangle(*w)) {
        UI().ShowMessageBox("修复失败, 请您根据坐标差值移动相关的节点，此单元将被设置成选中状态。");
        w->selected = 1;
        result = 0;
      }
    } else {
      w->selected = 1;
      result = 0;
    }
  }
  return result;
}

// Needs two passes, because the length limit depends on the mean over all walls. In the first
// pass, flag lets only one message through; further isolated or zero-thickness walls are selected
// silently.
int CheckWallSizes() {
  const int n = WallData().table.GetCount();
  // Also keeps the mean below from dividing by zero.
  if (n == 0) return 1;
  int flag = 1;
  double sum = 0;
  for (int p = 0; p < n; ++p) {
    WallElement* w = WallData().table.GetAt(p);
    sum += NodeDistance(w->nodes[0], w->nodes[1]);
    // A wall is isolated when all four nodes belong to just one element. With four nodes or fewer
    // in the model the test is off, so a single wall standing alone isn't reported.
    bool isolated = Model().nodes.GetCount() > 4;
    for (int k : w->nodes) {
      const ModelNode* N = Node(k);
      isolated = isolated && N && N->elementCount == 1;
    }
    if (isolated) {
      w->selected = 1;
      if (flag) {
        UI().ShowMessageBox(Format("第%1d号墙单元是孤立单元, 此单元将被设置成选中状态!", w->number).c_str());
        flag = 0;
      }
    }
    if (w->thickness > -1e-6 && w->thickness < 1e-6) {
      w->selected = 1;
      if (flag) {
        UI().ShowMessageBox(Format("%d号墙单元厚度为0，此单元将被设置成选中状态!", w->number).c_str());
        flag = 0;
      }
    }
  }
  // The limit is 5% of the mean length. For lengths 6, 6 and 0.2 the mean is about 4.07 and the
  // limit about 0.203, so the third wall is reported.
  const double threshold = 0.05 * sum / n;
  for (int p = 0; p < n; ++p) {
    WallElement* w = WallData().table.GetAt(p);
    const double L = NodeDistance(w->nodes[0], w->nodes[1]);
    if (L >= threshold) continue;
    w->selected = 1;
    UI().ShowMessageBox(
        Format("第%1d号墙单元太短(长%.4f), 此单元将被设置成选中状态! 建议删除或者与其它梁柱合并。", w->number, L)
            .c_str(),
        kMbIconStop);
    flag = 0;
  }
  return flag;
}

int CheckWalls() {
  UI().ShowStatusText("正在检查墙单元数据...");
  int r = CheckWallMaterials();
  // The check stands left of && so that it runs even after an earlier one failed; with r first,
  // the remaining checks would be skipped.
  r = CheckWallOpenings() && r;
  r = CheckWallStoreys() && r;
  r = CheckWallRectangles() && r;
  r = CheckWallSizes() && r;
  return r ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Information

CString WallElement::InfoText(CString* right) const {
  const char* layerName =
      layer >= 0 && layer < Model().layers.layers.GetCount() ? Model().layers.layers.GetAt(layer).name : "";
  std::string s = Format("楼层号:%d 图层:%s\r\n厚度=%.3f", storey, layerName, thickness);
  if (material > 0 && material <= Model().materials.GetCount())
    s += Format("\r\n材料:%s", Model().materials.GetAt(material - 1).name.c_str());
  else
    s += "\r\n没给材料!";
  if (openingKind == 2)
    s += Format("\r\n洞口尺寸：\r\n  洞宽B1=%.3f\r\n  洞高B2=%.3f\r\n  台高B3=%.3f\r\n  左距B4=%.3f", opening[0],
                opening[1], opening[2], opening[3]);
  else
    s += "\r\n--没有开洞--";
  s += Format("\r\n偏心距离=%.3f", eccentricity);
  const int16_t ww[2] = {windward1, windward2};
  for (int d = 0; d < 2; ++d) {
    // The windward numbers are 1-based positions in windwardList; zero, negative or too large ones
    // add no text.
    if (ww[d] <= 0 || static_cast<size_t>(ww[d]) > Model().windwardList.size()) continue;
    const auto& rec = Model().windwardList[static_cast<size_t>(ww[d] - 1)];
    float coefficient;
    // The float's bytes begin right after the record's first element, so they are copied out
    // instead of being read through a float pointer that might be misaligned.
    std::memcpy(&coefficient, rec.data() + 1, 4);
    s += Format("\r\n此单元为%d风向作用面单元:\r\n  迎风面向下延伸%d层\r\n  体型系数:%.2f", d + 1, rec[0], coefficient);
  }
  std::string r;
  for (int i = 0; i < loads.GetCount(); ++i) {
    const int k = loads.GetAt(i).GetInt();
    if (k <= 0) continue;
    if (!r.empty()) r += "\r\n";
    r += Format("工况%d下的荷载:", loads.GetAt(i).loadCase);
    WallLoad ld;
    // A load number beyond the table shows the values of a default-constructed WallLoad.
    if (k <= WallData().loads.GetCount()) ld = WallData().loads.GetAt(k - 1);
    r += Format("\r\nS1=%.3f S2=%.3f\r\nS3=%.3f S4=%.3f\r\nS5=%.3f S6=%.3f\r\nS7=%.3f", ld.S[0], ld.S[1], ld.S[2],
                ld.S[3], ld.S[4], ld.S[5], ld.S[6]);
  }
  // Whether loads exist is judged from the right-hand text, which is built even when the caller
  // passes null for right.
  if (r.empty()) s += "\r\n--此单元没有荷载--";
  if (right) *right = r.c_str();
  return s.c_str();
}

void WallElement::ShowInfo() const {
  CString right;
  CString left = InfoText(&right);
  UI().ShowInfoWindow(Interaction::InfoWindow::kWall, "墙信息显示", left, right);
}

void ShowWallInfo() {
  WallElement* w = TakeFirstSelectedIn(WallData().table);
  if (!w) return;
  w->ShowInfo();
  UI().PumpMessages(500);
}
