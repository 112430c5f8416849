// tracel-sendnode SYSFILE NODE [DIRECTION [KIND]]: hands a node over to the running curve
// viewer the way the post-processor does: finds the window answering "ARE_YOU_TRACEL"
// (200 ms per window), sends the job's system file in a 260-byte WM_COPYDATA block
// (dwData 1), then posts "TRACELACCEPTNODE" with the node, direction (low word) and
// response kind (high word).
// The job is opened here first, so a missing job, a job without time-history results, a node
// the job lacks or a kind it does not hold is refused before anything is sent.
// Exit status: 0 handed over; 1 no curve viewer answered or it did not take the node;
// 2 bad arguments, or the job or node does not exist.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include "base/gbk.h"
#include "base/paths.h"
#include "doc/ResultHistory.h"
#include "ipc/ipc.h"
#include "msg/CCmdTarget.h"

namespace {
const char* const kUsage = "usage: tracel-sendnode SYSFILE NODE [DIRECTION 0-7 [KIND 1-3]]\n";

// A whole decimal integer within [lo, hi].
bool ParseInt(const char* s, long lo, long hi, int& out) {
  errno = 0;
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  if (end == s || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  out = (int)v;
  return true;
}

int Refuse(const std::string& why) {
  fprintf(stderr, "tracel-sendnode: %s\n", why.c_str());
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  int node = 0, dir = 0, kind = 1;
  if (argc < 3 || argc > 5 || !ParseInt(argv[2], INT_MIN, INT_MAX, node) ||
      (argc > 3 && !ParseInt(argv[3], 0, 7, dir)) || (argc > 4 && !ParseInt(argv[4], 1, 3, kind))) {
    fprintf(stderr, "%s", kUsage);
    return 2;
  }

  // The viewer runs in another folder: it is handed the absolute path, in the system's GBK.
  CString given(Utf8ToGbk(argv[1]));
  CString sys = ResolvePathNoCase(given);
  char abs[PATH_MAX];
  if (sys.IsEmpty() || !realpath(GbkToUtf8(sys.str()).c_str(), abs))
    return Refuse(std::string("no job system file ") + argv[1]);
  CResultHistory job;
  if (!job.SetFileName(CString(Utf8ToGbk(abs)))) return Refuse(GbkToUtf8(job.LastError().str()));
  const int N = job.GetNodeCount(), kinds = ReadableHistoryKinds(job);
  if (kinds == 0) return Refuse(std::string("the job ") + abs + " holds no time-history results");
  if (dir != 7 && (node < 1 || node > N))
    return Refuse("node " + std::to_string(node) + " is not in the job (nodes 1 to " + std::to_string(N) + ")");
  static const char* const kKindNames[3] = {"displacement", "velocity", "acceleration"};
  if (!(kinds & (1 << (kind - 1))))
    return Refuse(std::string("the job holds no ") + kKindNames[kind - 1] + " histories");

  const std::string path = Utf8ToGbk(abs);
  if (path.size() >= 260) return Refuse("path longer than 259 bytes");
  UINT are = RegisterWindowMessageA("ARE_YOU_TRACEL"), accept = RegisterWindowMessageA("TRACELACCEPTNODE");
  HWND found = 0;
  for (HWND h : IpcEnumWindows()) {
    LRESULT r = 0;
    if (IpcSendMessageTimeout(h, are, 0, 0, 200, &r) && (UINT)r == are) {
      found = h;
      break;
    }
  }
  if (!found) {
    fprintf(stderr, "tracel-sendnode: no curve viewer is running\n");
    return 1;
  }
  char block[260] = {0};
  memcpy(block, path.data(), path.size());
  COPYDATASTRUCT cds{1, sizeof block, block};
  LRESULT r = 0;
  if (!IpcSendCopyData(found, 0, cds, 10000, &r) ||
      !IpcPostMessage(found, accept, (WPARAM)node, MAKELPARAM(dir, kind))) {
    fprintf(stderr, "tracel-sendnode: the curve viewer did not take the node\n");
    return 1;
  }
  return 0;
}
