// ipc: window messages between the programs of one user over Unix sockets.
//
// Every program that shows a top-level window listens on <dir>/<pid>.sock, where <dir> is
// $KAVEL_IPC_DIR, else $XDG_RUNTIME_DIR/kavel, else /tmp/kavel-<uid>; the folder is made with
// mode 0700 and refused when another user owns it or others may enter it. Another program
// enumerates the sockets as top-level windows and sends, posts, or sends WM_COPYDATA to them.
//
// Wire format, little-endian, one request per connection:
//   request  u32 magic 0x314C564B ("KVL1"), u32 kind (1 send, 2 post), u32 message,
//            u64 wParam, i64 lParam, u64 dwData, u32 cbData, then cbData bytes (WM_COPYDATA)
//   reply    i64 result (a post is answered at once with 1, after queuing)
// The receiver hands a WM_COPYDATA block to its window in a buffer one byte longer than
// cbData holding a terminating NUL, so a path in it is always bounded and terminated.
#pragma once
#include <string>
#include <vector>
#include "msg/afxmsg.h"

// Handles of windows of other processes carry this bit.
constexpr HWND kRemoteHwndBit = (HWND)1 << 62;
constexpr uint32_t kIpcMaxCopyData = 1u << 20;

class CIpcServer {
 public:
  ~CIpcServer();
  // Starts listening for the given local window; false when the folder or socket cannot be made.
  bool Listen(HWND target);
  void Close();
  int Fd() const { return m_fd; }
  // Serves the requests waiting now, or arriving within timeoutMs (0: only those waiting).
  int Poll(int timeoutMs);
  const std::string& Path() const { return m_path; }

 private:
  void Serve(int conn);
  int m_fd = -1;
  HWND m_target = 0;
  std::string m_path;
};

// The folder of the sockets (created if missing); empty when it is unsafe or cannot be made.
std::string IpcDir();
// Top-level windows of the other running programs of this user.
std::vector<HWND> IpcEnumWindows();
// Sends a message and waits for its result at most timeoutMs; false on time-out or failure.
bool IpcSendMessageTimeout(HWND h, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result);
bool IpcPostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COPYDATA: the block is copied to the receiver; waits for the handler's result.
bool IpcSendCopyData(HWND h, HWND from, const COPYDATASTRUCT& cds, int timeoutMs, LRESULT* result);
