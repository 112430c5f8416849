// vekapp: autosave decision, about text.
#include "model/vekapp.h"

#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "base/clock.h"

bool AutoSaveTimer::OnIdle(long lCount, bool more, bool panning) {
  uint64_t now = GetClock().NowMs();
  if (!m_started) {
    m_started = true;
    m_lastAutoSave = now;
  }
  if (panning) more = true;
  if (lCount >= 0 && lCount <= 2) return true;
  if (lCount == 3) {
    int64_t interval = store.project.autoSaveInterval;
    if (static_cast<int64_t>(now - m_lastAutoSave) > interval) {
      ++attempts;
      SaveProject(true);  // writes nothing while the job has no name
      m_lastAutoSave = now;
    }
    return true;
  }
  return more;
}

CString AboutVersionText(int v) { return CString(FormatC("Vek %d.%d.%d 版", v / 100, (v % 100) / 10, v % 10)); }
