// ipc: Unix-socket transport of registered messages, posts and WM_COPYDATA.
#include "ipc/ipc.h"
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <time.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include "msg/CWnd.h"

namespace {
const uint32_t kMagic = 0x314C564B;

// Exists in memory only: Transact writes the fields one by one and Serve reads them back by
// offset, so struct padding stays off the wire.
struct Header {
  uint32_t kind, message;
  uint64_t wParam;
  int64_t lParam;
  uint64_t dwData;
  uint32_t cbData;
};
// 40 bytes: the magic, then the Header fields in order at offsets 4, 8, 12, 20, 28 and 36.
// Transact's writes and Serve's reads must keep this same layout.
const size_t kHeaderBytes = 4 + 4 + 4 + 8 + 8 + 8 + 4;

void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += (char)((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b += (char)((v >> (8 * i)) & 0xFF);
}
uint32_t Get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint64_t Get64(const unsigned char* p) { return Get32(p) | ((uint64_t)Get32(p + 4) << 32); }

// Deadlines in milliseconds of the monotonic clock (the real one: time-outs of other
// processes do not follow a test's fake clock).
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
// Clamped at 0 because poll takes a negative time-out as none and would wait for ever.
int LeftMs(int64_t end) {
  int64_t d = end - NowMs();
  return d < 0 ? 0 : (int)d;
}

// Moves exactly n bytes or fails. The deadline is absolute, so each wait gets only the time that
// is left.
bool IoAll(int fd, void* buf, size_t n, bool write, int64_t end) {
  char* p = (char*)buf;
  while (n > 0) {
    pollfd pf{fd, (short)(write ? POLLOUT : POLLIN), 0};
    if (poll(&pf, 1, LeftMs(end)) <= 0) return false;
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would by default
    // end the process.
    ssize_t r = write ? send(fd, p, n, MSG_NOSIGNAL) : recv(fd, p, n, 0);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

bool MakeAddr(const std::string& path, sockaddr_un& a) {
  memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  // Leaves one byte of sun_path for the terminating zero set by memset: with 108 bytes, a 107-byte
  // path fits.
  if (path.size() >= sizeof a.sun_path) return false;
  memcpy(a.sun_path, path.c_str(), path.size());
  return true;
}

// Remote handles: index into the table of socket paths seen by IpcEnumWindows.
std::map<HWND, std::string>& Remotes() {
  static std::map<HWND, std::string> m;
  return m;
}

// Runs one request on its own connection; sending and the reply share one deadline. On false
// *result is untouched, and after a time-out the receiver may still have handled the message, so a
// retry can deliver it twice. The handle must come from an earlier IpcEnumWindows in this process.
bool Transact(HWND h, const Header& hd, const void* data, int timeoutMs, LRESULT* result) {
  auto it = Remotes().find(h);
  if (it == Remotes().end()) return false;
  sockaddr_un a;
  if (!MakeAddr(it->second, a)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int64_t end = NowMs() + timeoutMs;
  bool ok = false;
  if (connect(fd, (sockaddr*)&a, sizeof a) == 0 || errno == EINPROGRESS || errno == EAGAIN) {
    std::string b;
    Put32(b, kMagic);
    Put32(b, hd.kind);
    Put32(b, hd.message);
    Put64(b, hd.wParam);
    Put64(b, (uint64_t)hd.lParam);
    Put64(b, hd.dwData);
    Put32(b, hd.cbData);
    if (hd.cbData) b.append((const char*)data, hd.cbData);
    unsigned char r[8];
    if (IoAll(fd, b.data(), b.size(), true, end) && IoAll(fd, r, 8, false, end)) {
      if (result) *result = (LRESULT)Get64(r);
      ok = true;
    }
  }
  close(fd);
  return ok;
}
}  // namespace

std::string IpcDir() {
  std::string dir;
  if (const char* e = getenv("KAVEL_IPC_DIR"); e && *e)
    dir = e;
  else if (const char* r = getenv("XDG_RUNTIME_DIR"); r && *r)
    dir = std::string(r) + "/kavel";
  else
    dir = "/tmp/kavel-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  struct stat st;
  // lstat does not follow a symbolic link, so a link in place of the folder fails S_ISDIR. A
  // folder that already existed is checked too: mode 0750 is refused, as 0750 & 077 leaves 050.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
    return std::string();
  return dir;
}

CIpcServer::~CIpcServer() { Close(); }

bool CIpcServer::Listen(HWND target) {
  Close();
  std::string dir = IpcDir();
  if (dir.empty()) return false;
  m_path = dir + "/" + std::to_string(getpid()) + ".sock";
  sockaddr_un a;
  if (!MakeAddr(m_path, a)) return false;
  // A file left by an ended process with the same pid would make bind fail with EADDRINUSE.
  unlink(m_path.c_str());
  m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (m_fd < 0) return false;
  if (bind(m_fd, (sockaddr*)&a, sizeof a) != 0 || listen(m_fd, 16) != 0) {
    Close();
    return false;
  }
  chmod(m_path.c_str(), 0600);
  m_target = target;
  return true;
}

void CIpcServer::Close() {
  // The path is removed only while a socket is held, so a repeated Close does nothing.
  if (m_fd >= 0) {
    close(m_fd);
    unlink(m_path.c_str());
  }
  m_fd = -1;
}

int CIpcServer::Poll(int timeoutMs) {
  if (m_fd < 0) return 0;
  int served = 0;
  for (;;) {
    pollfd pf{m_fd, POLLIN, 0};
    // Only the first wait uses timeoutMs; later rounds take just what is already queued. With 100
    // ms and three clients waiting, all three are served and the call returns 3 without waiting
    // out the time.
    if (poll(&pf, 1, served ? 0 : timeoutMs) <= 0) break;
    int conn = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) break;
    Serve(conn);
    close(conn);
    ++served;
  }
  return served;
}

void CIpcServer::Serve(int conn) {
  // One limit covers header and block, because Serve runs inside Poll and a silent client holds up
  // the others. A return without a reply makes the sender's call fail.
  int64_t end = NowMs() + 2000;
  unsigned char h[kHeaderBytes];
  if (!IoAll(conn, h, sizeof h, false, end) || Get32(h) != kMagic) return;
  Header hd{Get32(h + 4), Get32(h + 8), Get64(h + 12), (int64_t)Get64(h + 20), Get64(h + 28), Get32(h + 36)};
  // Must come before the allocation: cbData has 32 bits, so 0xFFFFFFFF + 1 would wrap to an empty
  // buffer.
  if (hd.cbData > kIpcMaxCopyData) return;
  // One spare byte: the block handed to the window is always NUL-terminated.
  std::vector<char> data(hd.cbData + 1, 0);
  if (hd.cbData && !IoAll(conn, data.data(), hd.cbData, false, end)) return;
  LRESULT result = 0;
  if (hd.kind == 2) {
    if (hd.message == WM_COPYDATA) return;  // a block cannot outlive its request
    // Queued for the window; a window gone since the look-up takes nothing (the sender sees 0).
    result = PostMessageA(m_target, hd.message, (WPARAM)hd.wParam, (LPARAM)hd.lParam) ? 1 : 0;
  } else if (hd.message == WM_COPYDATA) {
    // The struct and its buffer end with this call, so a handler must copy what it keeps.
    COPYDATASTRUCT cds{(ULONG_PTR)hd.dwData, hd.cbData, data.data()};
    result = SendMessageA(m_target, WM_COPYDATA, (WPARAM)hd.wParam, (LPARAM)&cds);
  } else {
    result = SendMessageA(m_target, hd.message, (WPARAM)hd.wParam, (LPARAM)hd.lParam);
  }
  std::string r;
  Put64(r, (uint64_t)result);
  // A fresh deadline, as the handler may have used up the first one.
  IoAll(conn, r.data(), r.size(), true, NowMs() + 2000);
}

std::vector<HWND> IpcEnumWindows() {
  std::vector<HWND> out;
  std::string dir = IpcDir();
  if (dir.empty()) return out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  std::string self = std::to_string(getpid()) + ".sock";
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // The length test comes first, since size() - 5 would wrap on names such as "..".
    if (n.size() < 6 || n.compare(n.size() - 5, 5, ".sock") != 0 || n == self) continue;
    long pid = atol(n.c_str());
    std::string path = dir + "/" + n;
    // The socket of a program that ended without closing it is left over: remove it.
    if (pid > 0 && kill((pid_t)pid, 0) != 0 && errno == ESRCH) {
      unlink(path.c_str());
      continue;
    }
    // Derived from the pid, so repeated enumerations give a program the same handle: pid 1234
    // becomes 0x40000000000004D2.
    HWND h = kRemoteHwndBit | (HWND)(pid > 0 ? pid : 0);
    Remotes()[h] = path;
    out.push_back(h);
  }
  closedir(d);
  return out;
}

bool IpcSendMessageTimeout(HWND h, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT* result) {
  Header hd{1, message, (uint64_t)wParam, (int64_t)lParam, 0, 0};
  return Transact(h, hd, nullptr, timeoutMs, result);
}

bool IpcPostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // A post still blocks for up to 2 s, but for the receiver's acknowledgement and not for the
  // handler.
  Header hd{2, message, (uint64_t)wParam, (int64_t)lParam, 0, 0};
  return Transact(h, hd, nullptr, 2000, nullptr);
}

bool IpcSendCopyData(HWND h, HWND from, const COPYDATASTRUCT& cds, int timeoutMs, LRESULT* result) {
  if (cds.cbData > kIpcMaxCopyData) return false;
  Header hd{1, WM_COPYDATA, (uint64_t)from, 0, (uint64_t)cds.dwData, cds.cbData};
  return Transact(h, hd, cds.lpData, timeoutMs, result);
}
