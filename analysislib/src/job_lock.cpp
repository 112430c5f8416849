// analysislib/job_lock: the advisory lock of a job folder's job (NAME.LCK).
#include <analysislib/job_lock.h>

#include <analysislib/file_names.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace alib {

namespace {

std::string lock_path(const std::string& folder, std::string_view job) {
  std::string dir = folder.empty() ? std::string(".") : folder;
  std::string name(job);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::string path = dir + "/" + name + ".LCK";
  const std::string found = find_file_nocase(path);
  return found.empty() ? path : found;
}

// The lock file open close-on-exec, created when missing; read-only when the folder or the file refuses
// writing (flock needs no write access). -1 when neither opens.
int open_lock_file(const std::string& path) {
  int fd = -1;
  do fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// True when fd is open on the file at path and holds its lock: flock on a descriptor that already holds
// the lock succeeds, while the lock of another open of the file refuses it.
bool holds_lock_of(int fd, const std::string& path) {
  struct stat a, b;
  if (::fstat(fd, &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
  if (a.st_dev != b.st_dev || a.st_ino != b.st_ino) return false;
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

}  // namespace

JobLock::~JobLock() { release(); }

void JobLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

JobLock::State JobLock::take(const std::string& folder, std::string_view job) {
  release();
  // A lock that cannot be taken never lets the run go on unguarded: another run of the job may be
  // working in the folder at this moment, and two runs would overwrite each other's job files.
  const int fd = open_lock_file(lock_path(folder, job));
  if (fd < 0) return State::unavailable;
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    fd_ = fd;
    return State::held;
  }
  const int why = errno;
  ::close(fd);
  return why == EWOULDBLOCK ? State::busy : State::unavailable;
}

JobLock::State JobLock::take_or_join(const std::string& folder, std::string_view job) {
  if (const char* v = std::getenv(kJobLockVariable); v && *v) {
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    if (end && *end == '\0' && fd >= 0 && fd <= 1 << 20 && holds_lock_of(static_cast<int>(fd), lock_path(folder, job)))
      return State::chain;
  }
  return take(folder, job);
}

void JobLock::inherit_in_child(int fd) {
  if (fd >= 0) ::fcntl(fd, F_SETFD, 0);
}

JobLockMessage job_busy_message(std::string_view job) {
  const std::string n(job);
  return {"LIB-11", "Another Run Of Job " + n + " Is In Progress In This Folder: Wait For Its End",
          "本目录中工程 " + n + " 的另一次运行正在进行: 请等待其结束"};
}

JobLockMessage job_lock_unavailable_message(std::string_view job) {
  const std::string n(job);
  return {"LIB-17",
          "The Lock File " + n + ".LCK Of Job " + n +
              " Can Be Neither Created Nor Opened And Locked In This Folder: No Run Of The Job Is Started",
          "本目录中工程 " + n + " 的锁文件 " + n + ".LCK 既不能建立也不能打开加锁: 不开始该工程的运行"};
}

JobLockMessage job_lock_message(JobLock::State state, std::string_view job) {
  return state == JobLock::State::busy ? job_busy_message(job) : job_lock_unavailable_message(job);
}

}  // namespace alib
