// platform/base/wholefile: a file written through a scratch file and a rename.
#include "base/wholefile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Collects a file's bytes in a scratch file and moves it over the target only at Commit;
// WriteWholeFile runs the whole sequence in one call. Write and Commit share m_err: after the
// first failure the later writes, flush, sync and rename are skipped, and Commit reports that
// failure and clears up through Abandon. Targets that exist but are neither regular files nor
// folders get no scratch name and are written directly.
bool WholeFileWriter::Open(const std::string& target, std::string& error) {
  Abandon();
  m_err = 0;
  m_target = target;
  if (target.empty()) {
    error = "no file name";
    return false;
  }
  // A folder goes the scratch file's way too: the rename over it fails, and nothing is left.
  struct stat st;
  const bool inPlace = ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  m_scratch = inPlace ? std::string() : target + ".~wr";
  const std::string& name = inPlace ? target : m_scratch;
  m_file = std::fopen(name.c_str(), "wb");
  if (!m_file) {
    // Built before the clear below, because name may refer to m_scratch itself.
    error = name + ": " + std::strerror(errno);
    m_scratch.clear();
    return false;
  }
  return true;
}

void WholeFileWriter::Fail(int err) {
  // A zero err becomes EIO, since m_err == 0 stands for no failure.
  if (!m_err) m_err = err ? err : EIO;
}

void WholeFileWriter::Write(const void* data, size_t n) {
  if (m_file && !m_err && n > 0 && std::fwrite(data, 1, n, m_file) != n) Fail(errno);
}

bool WholeFileWriter::Commit(std::string& error) {
  if (!m_file) {
    error = m_target + ": not open";
    return false;
  }
  if (!m_err && std::fflush(m_file) != 0) Fail(errno);
  // A device or pipe has nothing to sync.
  if (!m_err && !m_scratch.empty() && ::fsync(fileno(m_file)) != 0) Fail(errno);
  if (std::fclose(m_file) != 0) Fail(errno);
  // Cleared so that Abandon, here or in the destructor, does not close the stream twice.
  m_file = nullptr;
  if (!m_err && !m_scratch.empty() && std::rename(m_scratch.c_str(), m_target.c_str()) != 0) Fail(errno);
  if (m_err) {
    error = m_target + ": " + std::strerror(m_err);
    Abandon();
    return false;
  }
  m_scratch.clear();
  return true;
}

void WholeFileWriter::Abandon() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  if (!m_scratch.empty()) std::remove(m_scratch.c_str());
  m_scratch.clear();
}

bool WriteWholeFile(const std::string& target, const void* data, size_t n, std::string& error) {
  WholeFileWriter w;
  if (!w.Open(target, error)) return false;
  w.Write(data, n);
  return w.Commit(error);
}
