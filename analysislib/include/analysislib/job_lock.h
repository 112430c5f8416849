// analysislib/job_lock: one run at a time on a job folder's job.
//
// Two runs of one job in one folder overwrite each other's job files between the programs of the chain
// and leave results that belong to neither run. A run therefore holds an exclusive advisory lock
// (flock) on the file NAME.LCK beside the job's files from before its first program to after its last.
// The kernel drops the lock when the holder's last descriptor closes, so a killed run never leaves the
// job locked; the empty file itself stays (removing it would let two runs lock two different files).
//
// Who takes it:
//   - kavelrun and the process manager's chain (Vek's analysis command): before the first program. The
//     programs of the chain inherit the locked descriptor and find its number in the environment
//     variable KAVEL_JOB_LOCK; a module that finds it there, open on this job's NAME.LCK and locked by
//     that very descriptor, belongs to the chain and goes on.
//   - A module started alone (GARV from Posta, a module from a shell): for its own run.
// A second run on a locked job is refused at once with LIB-11 (status 2); nothing of the job is
// touched. A lock that cannot be taken (NAME.LCK neither created nor opened: a dangling symbolic link,
// a loop of links, another user's file that this user may not open, a read-only folder without the
// file; or a file system that refuses the lock) refuses the run the same way with LIB-17: a run without
// the lock could race another run of the job unseen.
#pragma once

#include <string>
#include <string_view>

namespace alib {

inline constexpr const char* kJobLockVariable = "KAVEL_JOB_LOCK";

class JobLock {
 public:
  enum class State { held, chain, busy, unavailable };

  JobLock() = default;
  ~JobLock();  // releases (closes the descriptor); never reports
  JobLock(const JobLock&) = delete;
  JobLock& operator=(const JobLock&) = delete;

  // Takes the lock of the job in folder ("" or "." the current one) without waiting: held when this
  // object now holds it; busy when another run holds it; unavailable when the lock file can be neither
  // created nor opened, or the file system refuses the lock.
  State take(const std::string& folder, std::string_view job);
  // As take, but first looks for the lock its chain passed down (KAVEL_JOB_LOCK): chain when the
  // inherited descriptor holds this job's lock.
  State take_or_join(const std::string& folder, std::string_view job);
  void release();

  // The descriptor a chain hands to its programs (-1 when none is held); it is opened close-on-exec,
  // so only a program started with inherit_in_child in its child keeps it.
  int descriptor() const { return fd_; }
  // For the child between fork and exec: keeps the descriptor open across the exec (async-signal-safe).
  static void inherit_in_child(int fd);

 private:
  int fd_ = -1;
};

// The coded message of a refused run (code, English, Chinese).
struct JobLockMessage {
  std::string code;
  std::string en;
  std::string zh;
};
JobLockMessage job_busy_message(std::string_view job);
JobLockMessage job_lock_unavailable_message(std::string_view job);
// The refusal of a run whose lock was not held or joined (busy or unavailable).
JobLockMessage job_lock_message(JobLock::State state, std::string_view job);

}  // namespace alib
