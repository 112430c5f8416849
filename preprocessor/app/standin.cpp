// standin: a titled dialog with only an OK button.
#include "app/standin.h"

int RunStandInDialog(const char* title, CWnd* parent) {
  const DlgTemplate tpl = {title, 160, 50, {{WndKind::Button, IDOK, "确定", 55, 28, 50, 14, true, {}}}};
  CDialog dlg(&tpl, parent);
  return dlg.DoModal();
}
