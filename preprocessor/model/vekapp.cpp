// vekapp: autosave decision, about text.
#include "model/vekapp.h"

#include <unistd.h>

#include <climits>

#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "base/clock.h"

// Counts 0 to 2 return true without a test; the interval is checked only at count 3, and later
// counts return more, which panning forces to true.
bool AutoSaveTimer::OnIdle(long lCount, bool more, bool panning) {
  uint64_t now = GetClock().NowMs();
  if (!m_started) {
    m_started = true;
    // The first call starts the clock, so no save comes before a full interval has passed.
    m_lastAutoSave = now;
  }
  if (panning) more = true;
  if (lCount >= 0 && lCount <= 2) return true;
  if (lCount == 3) {
    int64_t interval = store.project.autoSaveInterval;
    if (static_cast<int64_t>(now - m_lastAutoSave) > interval) {
      ++attempts;
      SaveProject(true);  // writes nothing while the job has no name
      // The interval restarts whether or not SaveProject wrote anything.
      m_lastAutoSave = now;
    }
    return true;
  }
  return more;
}

// The last two parts take one digit each: 680 gives 6.8.0.
CString AboutVersionText(int v) { return CString(FormatC("Vek %d.%d.%d 版", v / 100, (v % 100) / 10, v % 10)); }

namespace {
// The folder of the running program file ("." when it cannot be read).
std::string ExecutableFolder() {
  char exe[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink adds no terminator, so the returned length bounds the string.
  const std::string path = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

struct ProgramFolderPart {
  static constexpr PartLife kLife = PartLife::kSession;
  std::string folder;
};
}  // namespace

std::string& ProgramFolder() { return Model().part<ProgramFolderPart>().folder; }

std::string ProgramFilePath(const char* name, bool help) {
  const std::string file = name ? name : "";
  if (help) return ExecutableFolder() + "/HELP/" + file;
  std::string& folder = ProgramFolder();
  // Filled on first use; a folder set earlier through ProgramFolder() is kept. Help paths ignore
  // it.
  if (folder.empty()) folder = ExecutableFolder() + "/Vek";
  return folder + "/" + file;
}
