// Vek's templates for the shared window parts.
#include "ui/kitresources.h"

namespace {
const DlgTemplate kVekHintTemplate = {"", 139, 61, {{WndKind::Static, 1020, "prompt", 8, 8, 123, 20, true, {}}}};
const DlgTemplate kVekValueEditTemplate = {"通用编辑对话框模板",
                                           116,
                                           44,
                                           {{WndKind::Button, IDOK, "确定", 8, 24, 45, 14, true, {}},
                                            {WndKind::Button, IDCANCEL, "取消", 63, 24, 45, 14, true, {}}}};
}  // namespace

const BalloonResources kVekBalloon = {&kVekHintTemplate, 1020};
const ValueEditResources kVekValueEdit = {&kVekValueEditTemplate, 103};
