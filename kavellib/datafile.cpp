// kavellib/datafile: the analysis data text file for the window programs.
#include "kavellib/datafile.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "analysislib/job_files.h"
#include "analysislib/messages.h"
#include "analysislib/run_context.h"
#include "analysislib/segment_reader.h"

namespace {

std::string KeyName(const char* key) {
  std::string k(key ? key : "");
  while (!k.empty() && (k.back() == '=' || k.back() == ' ')) k.pop_back();
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// Runs one call of the segment reader; a fault it reports ends the call, not the program.
template <class F>
bool Guarded(F f) {
  try {
    f();
    return true;
  } catch (const alib::RunStop&) {
    return false;
  }
}

}  // namespace

DKavelDataFile::~DKavelDataFile() { Close(); }

int DKavelDataFile::Open(const char* path, int mode) {
  Close();
  if (!path || mode != 1) return 0;
  m_open = alib::open_text_unit(alib::kDataUnit, path, 'r') ? 1 : 0;
  if (m_open) alib::set_data_line("");
  return m_open;
}

void DKavelDataFile::Close() {
  if (m_open) alib::close_unit(alib::kDataUnit);
  m_open = 0;
}

int DKavelDataFile::GotoSection(const char* name) {
  if (!m_open || !name) return 0;
  int32_t flag = 1;
  if (!Guarded([&] { alib::find_header(name, flag); })) return 0;
  alib::set_data_line("");
  return flag == 0;
}

int DKavelDataFile::ReadOneLine() {
  if (!m_open) return 0;
  int32_t before = alib::data_line_counter();
  if (!Guarded([] { alib::read_data_line(); })) return 0;
  return alib::data_line_counter() != before;
}

namespace {

template <class T, class R>
int Extract(const char* key, int n, T* out, int& last, R readReal) {
  last = 0;
  if (n <= 0 || !out) return 0;
  std::string k = KeyName(key);
  std::vector<double> v(static_cast<size_t>(n));
  int32_t status = -1;
  bool ok = Guarded([&] {
    if (k.empty()) {
      // Leading numbers: tokens from column 1 while they are numbers.
      int32_t col = 1, found = 1;
      status = 0;
      for (int i = 0; i < n && found; ++i) {
        double x = 0;
        readReal(col, x, found);
        if (found) v[static_cast<size_t>(i)] = x, status = i + 1;
      }
      if (status == 0) status = -1;
    } else {
      alib::get_real_values(k, v.data(), n, status);
    }
  });
  if (!ok || status < 0) return 0;
  last = status;
  for (int i = 0; i < status && i < n; ++i) out[i] = static_cast<T>(v[static_cast<size_t>(i)]);
  return 1;
}

void ReadReal(int32_t& col, double& x, int32_t& found) { alib::read_real_token(col, x, found); }

}  // namespace

int DKavelDataFile::ExtractDoubles(const char* key, int n, double* out) {
  if (!m_open) return 0;
  return Extract(key, n, out, m_lastCount, ReadReal);
}

int DKavelDataFile::ExtractFloats(const char* key, int n, float* out) {
  if (!m_open) return 0;
  return Extract(key, n, out, m_lastCount, ReadReal);
}

int DKavelDataFile::ExtractInts(const char* key, int n, int* out) {
  if (!m_open) return 0;
  std::vector<double> d(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) d[static_cast<size_t>(i)] = out[i];
  int r = Extract(key, n, d.data(), m_lastCount, ReadReal);
  for (int i = 0; i < m_lastCount; ++i) {
    double x = d[static_cast<size_t>(i)];
    out[i] = static_cast<int>(x < 0 ? x - 0.5 : x + 0.5);
  }
  return r;
}

int DKavelDataFile::IsBlankLine() const {
  std::string_view l = alib::data_line();
  return l.find_first_not_of(' ') == std::string_view::npos;
}

std::string DKavelDataFile::GetLine() const {
  std::string l(alib::data_line());
  while (!l.empty() && l.back() == ' ') l.pop_back();
  return l;
}
