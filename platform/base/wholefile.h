// platform/base/wholefile: a file written whole or not at all.
//
// The bytes go to a scratch file beside the target (its name + ".~wr"), which is flushed, synced,
// closed and only then renamed over the target: a full disk, a failed write or a failed close leaves
// no half file and an older file of that name as it was. A target that exists and is not a regular
// file (a device such as /dev/full, a pipe) cannot be replaced by a rename (for a privileged user the
// rename would replace the device itself): it is written in place, every write and the close
// checked. Paths are the file system's (NativePath of the system's GBK names).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class WholeFileWriter {
 public:
  WholeFileWriter() = default;
  ~WholeFileWriter() { Abandon(); }
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // False, the reason in `error` ("PATH: reason"), when the target cannot be written: an empty name,
  // a scratch file (or a device) that cannot be opened.
  bool Open(const std::string& target, std::string& error);
  // Writes on; the first failure is kept for Commit.
  void Write(const void* data, size_t n);
  // Flush, sync, close and rename: false, the reason in `error` and nothing left behind, when any
  // of them failed.
  bool Commit(std::string& error);
  // Drops what was written: the target keeps its old contents.
  void Abandon();
  bool IsOpen() const { return m_file != nullptr; }
  const std::string& Target() const { return m_target; }

 private:
  void Fail(int err);
  std::string m_target, m_scratch;  // m_scratch empty: the target is written in place
  std::FILE* m_file = nullptr;
  int m_err = 0;  // the first failure's errno
};

// The whole of `data` as the file `target`, through WholeFileWriter.
bool WriteWholeFile(const std::string& target, const void* data, size_t n, std::string& error);
