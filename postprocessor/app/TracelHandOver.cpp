// TracelHandOver: the registered messages and the hand-over of a node to the curve viewer.
#include "app/TracelHandOver.h"

#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "doc/PostaObjects.h"
#include "analysis/ProcessManager.h"
#include "base/gbk.h"
#include "ipc/ipc.h"
#include "msg/CCmdTarget.h"

const char* const kTracelStartFailed = "程序TRACEL.EXE启动失败!\n可能在找不到相应的执行文件\n";

namespace {

ProgramStarter& Starter() {
  // The starter is built on the first call, so SetProgramStarter can be used at any time, even
  // before main.
  static ProgramStarter starter;
  return starter;
}

// Tracel's executable beside Posta's own.
std::string TracelProgram() {
  char self[PATH_MAX];
  // readlink adds no NUL, so the string is built from the byte count n. On failure the bare name
  // is returned, which Start then looks up in the current folder.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "tracel";
  std::string path(self, size_t(n));
  return path.substr(0, path.rfind('/') + 1) + "tracel";
}

bool Start(const CString& systemFile) {
  // Tracel takes the file name in the terminal's encoding.
  const std::string program = TracelProgram(), argument = GbkToUtf8(systemFile.GetString());
  // A replaced starter takes over completely: the test for an executable file below applies to the
  // real start alone.
  if (Starter()) return Starter()(program, argument);
  return ::access(program.c_str(), X_OK) == 0 && StartDetachedProgram(program, {argument}, std::string());
}

}  // namespace

const TracelMessageIds& TracelMessages() {
  static const TracelMessageIds ids = {RegisterWindowMessageA("ARE_YOU_TRACEL"),
                                       RegisterWindowMessageA("TRACELACCEPTNODE"),
                                       RegisterWindowMessageA("TRACELOPENDATA")};
  return ids;
}

ResponseChoice& TheResponseChoice() {
  static ResponseChoice choice;
  return choice;
}

int AdjustResponseKind(int kind, int flags) {
  // The tests run in sequence, so a kind can move more than once: kind 2 with flags 1 goes to 3,
  // then to 1.
  if (kind == 1 && !(flags & 1)) kind = 2;
  if (kind == 2 && !(flags & 2)) kind = 3;
  if (kind == 3 && !(flags & 4)) kind = 1;
  return kind;
}

void SetProgramStarter(ProgramStarter starter) { Starter() = std::move(starter); }

HWND FindTracelWindow() {
  const UINT are = TracelMessages().areYouTracel;
  for (HWND h : IpcEnumWindows()) {
    LRESULT r = 0;
    // The reply must equal the message id, so a window that merely returns 0 for an unknown
    // message is passed over.
    if (IpcSendMessageTimeout(h, are, 0, 0, 200, &r) && (UINT)r == are) return h;
  }
  return 0;
}

bool StartTracel(const CString& systemFile) {
  if (FindTracelWindow()) return true;
  if (Start(systemFile)) return true;
  ThePostaUi().MessageBox(kTracelStartFailed);
  return false;
}

int HandOverNodeToTracel(int node, const CString& systemFile) {
  HWND w = FindTracelWindow();
  if (!w) {
    if (!Start(systemFile)) {
      ThePostaUi().MessageBox(kTracelStartFailed);
      return 0;
    }
    // The started Tracel gets 300 ms to answer; otherwise the node is dropped silently.
    for (int waited = 0; !w && waited < 300; waited += 20) {
      ::usleep(20000);
      // The count covers the sleeps alone, 15 of 20 ms; the time spent in each search comes on
      // top.
      w = FindTracelWindow();
    }
    if (!w) return 0;
  }
  if (systemFile.IsEmpty()) return 0;
  // The path in a 260-byte block, NUL-terminated; Tracel opens it unless it shows it already.
  const std::string path = systemFile.GetString();
  // The longest path that fits is 259 bytes, as the zeroed block must keep one byte for the NUL.
  if (path.size() >= 260) return 0;
  char block[260] = {0};
  std::memcpy(block, path.data(), path.size());
  COPYDATASTRUCT cds{1, sizeof block, block};
  LRESULT r = 0;
  // The file is sent synchronously and before the node is posted; if that fails, no node follows.
  if (!IpcSendCopyData(w, 0, cds, 10000, &r)) return 0;
  const ResponseChoice& c = TheResponseChoice();
  // Direction 6 with kind 2 is packed as 0x00020006.
  return IpcPostMessage(w, TracelMessages().acceptNode, (WPARAM)node, MAKELPARAM((WORD)c.direction, (WORD)c.kind)) ? 1
                                                                                                                   : 0;
}
