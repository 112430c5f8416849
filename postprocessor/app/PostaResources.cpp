// PostaResources: Posta's templates and control ids for the shared balloon hint and value dialog.
#include "app/PostaResources.h"

namespace {
const DlgTemplate kHintTemplate = {"", 139, 61, {{WndKind::Static, 1079, "prompt", 8, 8, 123, 20, true, {}}}};
const DlgTemplate kValueEditTemplate = {"通用编辑对话框模板",
                                        142,
                                        55,
                                        {{WndKind::Button, IDOK, "确定", 14, 32, 50, 14, true, {}},
                                         {WndKind::Button, IDCANCEL, "取消", 78, 32, 50, 14, true, {}}}};
}  // namespace

const BalloonResources kPostaBalloon = {&kHintTemplate, 1079};
const ValueEditResources kPostaValueEdit = {&kValueEditTemplate, 1104};
