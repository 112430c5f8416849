// selectfilter: the kinds of objects a selection addresses.
//
// The view's selection input (click, window, line, polygon) reaches only the kinds switched on
// here, and the commands that act on "the selected elements" act on these kinds alone: a material
// command started for columns leaves a selected wall alone. A command sets the flags before it
// starts its selection; the picking itself (SelectAtPoint and the area selections) lives with the
// input operations (interaction/selection.h), which know every element kind.
//
// Beams are the horizontal beam-columns of a storey model and columns the others; a model
// without storeys only knows beam-columns, which either flag selects.
#pragma once

#include "base/CString.h"
#include "model/vekstore.h"

struct SelectFilter {
  // The window shell's state between commands: never reset with the model.
  static constexpr PartLife kLife = PartLife::kSession;
  // In this order (SaveTo / RestoreFrom copy them as eleven bytes).
  bool nodes = true, beams = true, columns = true, walls = true, shells = true, solids = true;
  bool meshBoundaries = false, smallRegions = false, axisLines = false;
  bool gridLines = false;  // any line of an axis grid
  bool regions = false;    // rigid and load-guide regions

  static constexpr int kFlagCount = 11;
  // The i-th flag in the order above.
  bool& Flag(int i) { return this->*kOrder()[i]; }
  bool Flag(int i) const { return this->*kOrder()[i]; }

  // "各种类型的单元以及节点" when nodes to solids are all on, else the enabled kinds' names joined
  // by "、" in flag order; "需要的对象" when none is on.
  CString Describe() const;
  // Nodes to solids on (the rest as they are).
  void SelectAll() { nodes = beams = columns = walls = shells = solids = true; }
  void Clear() { *this = Off(); }
  // Small regions, axis lines, grid lines and regions off (copy and move commands).
  void ClearRegionAndAxisKinds() { smallRegions = axisLines = gridLines = regions = false; }
  bool OnlyNodes() const;
  // One of the kinds that are picked one at a time by a click (axis lines, grid lines, regions).
  bool AnySingleClickKind() const { return axisLines || gridLines || regions; }
  void SaveTo(uint8_t out[kFlagCount]) const;
  void RestoreFrom(const uint8_t in[kFlagCount]);

  // Each clears the filter first when asked, then turns its kind(s) on. No enabler exists for
  // grid lines (the axis grid commands set the flag themselves).
  void EnableNodes(bool clear) { Enable(clear, &SelectFilter::nodes); }
  void EnableBeams(bool clear) { Enable(clear, &SelectFilter::beams); }
  void EnableColumns(bool clear) { Enable(clear, &SelectFilter::columns); }
  void EnableBeamColumns(bool clear) {
    Enable(clear, &SelectFilter::beams);
    columns = true;
  }
  void EnableWalls(bool clear) { Enable(clear, &SelectFilter::walls); }
  void EnableShells(bool clear) { Enable(clear, &SelectFilter::shells); }
  void EnableSolids(bool clear) { Enable(clear, &SelectFilter::solids); }
  void EnableMeshBoundaries(bool clear) { Enable(clear, &SelectFilter::meshBoundaries); }
  void EnableSmallRegions(bool clear) { Enable(clear, &SelectFilter::smallRegions); }
  void EnableAxisLines(bool clear) { Enable(clear, &SelectFilter::axisLines); }
  void EnableRegions(bool clear) { Enable(clear, &SelectFilter::regions); }

  static SelectFilter Off() {
    SelectFilter f;
    for (int i = 0; i < kFlagCount; ++i) f.Flag(i) = false;
    return f;
  }

 private:
  using Member = bool SelectFilter::*;
  static const Member* kOrder() {
    static const Member order[kFlagCount] = {
        &SelectFilter::nodes,     &SelectFilter::beams,     &SelectFilter::columns,        &SelectFilter::walls,
        &SelectFilter::shells,    &SelectFilter::solids,    &SelectFilter::meshBoundaries, &SelectFilter::smallRegions,
        &SelectFilter::axisLines, &SelectFilter::gridLines, &SelectFilter::regions};
    return order;
  }
  void Enable(bool clear, bool SelectFilter::*flag) {
    if (clear) Clear();
    this->*flag = true;
  }
};
inline SelectFilter& SelectionFilter() { return Model().part<SelectFilter>(); }

inline bool SelectFilter::OnlyNodes() const {
  if (!nodes) return false;
  for (int i = 1; i < kFlagCount; ++i)
    if (Flag(i)) return false;
  return true;
}

inline void SelectFilter::SaveTo(uint8_t out[kFlagCount]) const {
  for (int i = 0; i < kFlagCount; ++i) out[i] = Flag(i) ? 1 : 0;
}

inline void SelectFilter::RestoreFrom(const uint8_t in[kFlagCount]) {
  for (int i = 0; i < kFlagCount; ++i) Flag(i) = in[i] != 0;
}

inline CString SelectFilter::Describe() const {
  if (nodes && beams && columns && walls && shells && solids) return "各种类型的单元以及节点";
  CString s;
  auto add = [&s](bool on, const char* name) {
    if (!on) return;
    if (!s.IsEmpty()) s += "、";
    s += name;
  };
  add(nodes, "节点");
  if (beams && columns)
    add(true, "梁柱单元");
  else
    add(beams, "梁单元"), add(columns, "柱单元");
  add(walls, "墙单元");
  add(shells, "板壳单元");
  add(solids, "三维实体元");
  add(meshBoundaries, "剖分边界");
  add(smallRegions, "小封闭区域");
  add(axisLines, "轴线");
  add(gridLines, "轴网上的任意一根轴线");
  add(regions, "刚性/导载区域");
  return s.IsEmpty() ? CString("需要的对象") : s;
}
