// kavellib/datafile: the analysis data text file for the window programs.
#include "kavellib/datafile.h"

#include <cctype>
#include <type_traits>
#include <vector>

namespace {

// Reads analysis data text through an attached file reader and hands out the numbers on the
// current logical line. Open comes first, then GotoSection or ReadOneLine moves the position, and
// the Extract calls work on the line last read. A null file pointer makes each of these return 0.
// Bad lines go through Fault, whose text stays until the next fault or Close.
std::string KeyName(const char* key) {
  std::string k(key ? key : "");
  while (!k.empty() && (k.back() == '=' || k.back() == ' ')) k.pop_back();
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k.empty() ? std::string(" ") : k;  // " ": the line's leading values
}

}  // namespace

DKavelDataFile::~DKavelDataFile() { Close(); }

int DKavelDataFile::Open(const char* path, int mode) {
  // Closing first means that even a refused path or mode leaves no earlier file open.
  Close();
  if (!path || mode != 1) return 0;
  m_fp = std::fopen(path, "rb");
  m_reader.attach(m_fp);
  m_reader.rewind();
  // An empty line here keeps values of the previous file from being extracted before the first
  // ReadOneLine.
  m_line.assign("", 0);
  return m_fp ? 1 : 0;
}

void DKavelDataFile::Close() {
  if (m_fp) std::fclose(m_fp);
  m_fp = nullptr;
  m_reader.attach(nullptr);
  m_fault.clear();
}

void DKavelDataFile::Fault(alib::DataFault fault) {
  const alib::DataFaultText t = alib::data_fault_text(fault);
  // Uses the number and text of m_line, so it must run before another line is read.
  m_fault = "Error appears in Line #" + std::to_string(m_line.number()) + ": " + std::string(m_line.text()) + " (" +
            t.code + " " + t.english + ")";
}

int DKavelDataFile::GotoSection(const char* name) {
  if (!m_fp || !name) return 0;
  m_line.assign("", 0);
  return m_reader.find_segment(name) ? 1 : 0;
}

int DKavelDataFile::ReadOneLine() {
  if (!m_fp) return 0;
  alib::DataFault fault = alib::DataFault::None;
  const bool read = m_reader.read_line(m_line, fault);
  if (fault != alib::DataFault::None) {
    Fault(fault);
    return 0;
  }
  return read ? 1 : 0;
}

template <class T>
int DKavelDataFile::Extract(const char* key, int n, T* out) {
  m_lastCount = 0;
  // The count is already 0 here, so a failed call never leaves an older count behind.
  if (!m_fp || n <= 0 || !out) return 0;
  const std::string k = KeyName(key);
  alib::DataFault fault = alib::DataFault::None;
  int32_t status;
  if constexpr (std::is_same_v<T, int>) {
    // Values go to a scratch array first; a fault therefore leaves the caller's array untouched.
    std::vector<int32_t> v(static_cast<size_t>(n));
    status = m_line.get_ints(k, v.data(), n, fault);
    for (int i = 0; i < status && fault == alib::DataFault::None; ++i) out[i] = v[static_cast<size_t>(i)];
  } else {
    std::vector<double> v(static_cast<size_t>(n));
    status = m_line.get_reals(k, v.data(), n, fault);
    for (int i = 0; i < status && fault == alib::DataFault::None; ++i)
      out[i] = static_cast<T>(v[static_cast<size_t>(i)]);
  }
  if (fault != alib::DataFault::None) {
    Fault(fault);
    return 0;
  }
  // A key that is present without values still succeeds with count 0, whereas a line without
  // leading numbers fails.
  if (status < 0 || (k == " " && status == 0)) return 0;
  m_lastCount = status;
  return 1;
}

int DKavelDataFile::ExtractDoubles(const char* key, int n, double* out) { return Extract(key, n, out); }
int DKavelDataFile::ExtractFloats(const char* key, int n, float* out) { return Extract(key, n, out); }
int DKavelDataFile::ExtractInts(const char* key, int n, int* out) { return Extract(key, n, out); }

int DKavelDataFile::IsBlankLine() const { return m_line.blank() ? 1 : 0; }

std::string DKavelDataFile::GetLine() const { return std::string(m_line.text()); }
