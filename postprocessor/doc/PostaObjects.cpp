// postprocessor/doc/PostaObjects: the process-wide objects of Posta's document side.
#include "doc/PostaObjects.h"

#include "analysis/ProcessManager.h"

namespace {
PostaUi g_defaultUi;
PostaUi* g_ui = nullptr;
}  // namespace

PostaUi& ThePostaUi() { return g_ui ? *g_ui : g_defaultUi; }
void SetPostaUi(PostaUi* ui) { g_ui = ui; }

DResult& TheResult() {
  static DResult r;
  return r;
}

CProcessManager& TheProcessManager() {
  static CProcessManager pm;
  return pm;
}
