// viewhelpers: small operations of the view's parameter commands: the shown storey range, the
// work level, the check of the shown number ranges and the text of a local-axis direction.
#pragma once
#include <cstdint>

#include "base/CString.h"

// How an element's local axis is oriented: kind (the axis the direction gives), a flag, and
// the direction.
#pragma pack(push, 1)
struct LocalAxisSpec {
  uint8_t kind = 2;
  uint8_t flag = 0;
  double x = 0, y = 0, z = 1.0;
  // "%d轴的方向为：\r\ndirx=%.4f\r\ndiry=%.4f\r\ndirz=%.4f"
  CString Format() const;
};
#pragma pack(pop)

// The shown number ranges of nodes, beam-columns, walls, shells and solids checked against the
// tables: a first number at or below 0 or above the highest number becomes 1, a last number
// below 0 or above the highest becomes the highest, a step at or below 0 becomes 1.
void ValidateNumberRanges();

// "选择层范围": the shown storey range from three numbers (only with storeys). A range out of
// order or out of the storeys becomes the current storey alone; the current storey moves into
// the range; every storey of the range is shown. 1 on OK.
int EditStoreyRange();
// "请输入工作层(热键：F5)": the work storey (with storeys; its elevation becomes the plan
// height) or "输入平面工作平台的高度" (without). 1 on OK, 0 on Cancel.
int EditWorkLevel();
