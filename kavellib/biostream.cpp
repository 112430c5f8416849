// kavellib/biostream: binary record streams of the library file.
#include "kavellib/biostream.h"

#include <algorithm>
#include <cstring>

using kavel::detail::GetLE;
using kavel::detail::PutLE;

// The result of fclose is dropped here, so a writer that must know whether its last bytes were
// flushed has to call Close itself.
biobase::~biobase() {
  if (m_fp) std::fclose(m_fp);
}

int biobase::Seek(long long offset, int origin) {
  if (!m_fp) return 0;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  if (fseeko(m_fp, static_cast<off_t>(offset), whence) != 0) {
    m_fail = 1;
    return 0;
  }
  m_pos = ftello(m_fp);
  m_eof = 0;
  return 1;
}

int biobase::Close() {
  // Joins any earlier failure with the result of fclose. The flags are reset below, so the return
  // value is the last chance to learn of either; closing a stream that is not open returns 0.
  int ok = !m_fail;
  if (m_fp) {
    if (std::fclose(m_fp) != 0) ok = 0;
    m_fp = nullptr;
  } else {
    ok = 0;
  }
  m_pos = 0;
  m_eof = 0;
  m_fail = 0;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// bofstream

int bofstream::Open(const char* name, const char* mode) {
  if (m_fp) Close();
  m_sections.clear();
  m_fail = 0;
  m_eof = 0;
  m_pos = 0;
  if (!name) return 0;
  m_fp = std::fopen(name, mode ? mode : "wb");
  return m_fp != nullptr;
}

int bofstream::Write(const void* buffer, size_t n) {
  if (!m_fp) {
    m_fail = 1;
    return 0;
  }
  if (n == 0) return 1;
  size_t w = std::fwrite(buffer, 1, n, m_fp);
  // Counts the bytes that were written even when the write falls short. Section lengths are
  // computed from m_pos, so it must follow the file.
  m_pos += static_cast<long long>(w);
  if (w != n) {
    m_fail = 1;
    return 0;
  }
  return 1;
}

void bofstream::WriteHeader() {
  Write(kavel::kLibraryMagic, sizeof kavel::kLibraryMagic);
  *this << kavel::kFormatVersion;
}

void bofstream::WriteTag(const char* tag) {
  char b[kavel::kTagBytes] = {};
  // Copies at most kTagBytes - 1 characters into a zeroed field, so a longer tag is cut and a
  // terminator remains, which ReadSectionHead insists on.
  std::strncpy(b, tag, kavel::kTagBytes - 1);
  Write(b, kavel::kTagBytes);
}

void bofstream::BeginSection() {
  // Remembers where the length word stands and writes 0 in its place until EndSection knows the
  // size. The stack lets sections nest, closed innermost first.
  m_sections.push_back(m_pos);
  *this << int32_t{0};
}

void bofstream::EndSection() {
  if (m_sections.empty() || !m_fp) {
    m_fail = 1;
    return;
  }
  long long start = m_sections.back();
  m_sections.pop_back();
  long long end = m_pos;
  // The length word itself is not counted: a section begun at 100 and ended at 124 has length 20.
  long long len = end - start - 4;
  if (len < 0 || len > INT32_MAX) {
    m_fail = 1;
    return;
  }
  unsigned char b[4];
  PutLE(b, static_cast<int32_t>(len));
  // The length is patched with fwrite directly, because Write would advance m_pos. The second seek
  // puts the file back at the end for whatever is written next.
  if (fseeko(m_fp, static_cast<off_t>(start), SEEK_SET) != 0 || std::fwrite(b, 1, 4, m_fp) != 4 ||
      fseeko(m_fp, static_cast<off_t>(end), SEEK_SET) != 0)
    m_fail = 1;
}

bofstream& bofstream::operator<<(int32_t v) {
  unsigned char b[4];
  PutLE(b, v);
  Write(b, 4);
  return *this;
}

bofstream& bofstream::operator<<(uint8_t v) {
  Write(&v, 1);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// bifstream

bifstream::~bifstream() = default;

// Takes ownership of fp: it is closed here if the seek fails, and otherwise by Close or the
// destructor.
int bifstream::Attach(FILE* fp) {
  if (m_fp) Close();
  m_limits.clear();
  m_fail = 0;
  m_eof = 0;
  m_pos = 0;
  m_fp = fp;
  if (!m_fp) return 0;
  if (fseeko(m_fp, 0, SEEK_END) != 0) {
    std::fclose(m_fp);
    m_fp = nullptr;
    return 0;
  }
  m_size = ftello(m_fp);
  fseeko(m_fp, 0, SEEK_SET);
  m_filePos = 0;
  m_bufOff = 0;
  m_bufLen = 0;
  m_limit = m_size;
  return 1;
}

int bifstream::Open(const char* name) {
  if (!name) return 0;
  return Attach(std::fopen(name, "rb"));
}

// Fills the buffer in every case: bytes that could not be read are set to zero. A failure is
// sticky, so later reads return zeros until the stream is closed or attached again.
int bifstream::Read(void* buffer, size_t n) {
  if (!m_fp || m_fail) {
    std::memset(buffer, 0, n);
    m_fail = 1;
    return 0;
  }
  if (n == 0) return 1;
  // Reading stops at the current section's limit, not just at the end of the file. With m_limit
  // 120 and m_pos 110, a request for 16 bytes gets 10, then 6 zeros, and sets both flags.
  long long left = m_limit - m_pos;
  if (left < 0) left = 0;
  size_t want = n;
  if (static_cast<long long>(want) > left) want = static_cast<size_t>(left);
  char* out = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < want) {
    const long long at = m_pos + static_cast<long long>(got);
    if (at >= m_bufOff && at < m_bufOff + static_cast<long long>(m_bufLen)) {
      size_t k = std::min(want - got, static_cast<size_t>(m_bufOff + static_cast<long long>(m_bufLen) - at));
      std::memcpy(out + got, m_buf.data() + (at - m_bufOff), k);
      got += k;
      continue;
    }
    // m_filePos tracks the position of the FILE itself, apart from the logical m_pos, so
    // sequential reading needs no seek.
    if (m_filePos != at) {
      if (fseeko(m_fp, static_cast<off_t>(at), SEEK_SET) != 0) break;
      m_filePos = at;
    }
    if (want - got >= kBufferBytes) {  // a large block goes straight to the caller
      size_t k = std::fread(out + got, 1, want - got, m_fp);
      m_filePos += static_cast<long long>(k);
      got += k;
      if (k == 0) break;
      continue;
    }
    // Sequential reading fills the whole buffer; a read after a jump takes one small block, so
    // that reading scattered records costs no more than the jumps themselves.
    const bool sequential = at == m_bufOff + static_cast<long long>(m_bufLen);
    if (m_buf.empty()) m_buf.resize(kBufferBytes);
    size_t k = std::fread(m_buf.data(), 1, sequential ? kBufferBytes : 4096, m_fp);
    m_filePos += static_cast<long long>(k);
    m_bufOff = at;
    m_bufLen = k;
    if (k == 0) break;
  }
  m_pos += static_cast<long long>(got);
  if (got != n) {
    std::memset(static_cast<char*>(buffer) + got, 0, n - got);
    m_eof = 1;
    m_fail = 1;
    return 0;
  }
  return 1;
}

// Points p at the unread buffered bytes and returns their count without moving m_pos. Near the
// limit the count may be below kWindowBytes, and 0 means none are available. The next refill
// overwrites the bytes behind p.
size_t bifstream::RefilledWindow(const unsigned char*& p) {
  if (m_fail || !m_fp) return 0;
  long long end = std::min(m_bufOff + static_cast<long long>(m_bufLen), m_limit);
  if ((m_pos < m_bufOff || end - m_pos < kWindowBytes) && end < m_limit) {
    FillBuffer();
    end = std::min(m_bufOff + static_cast<long long>(m_bufLen), m_limit);
  }
  if (m_pos < m_bufOff || end <= m_pos) return 0;
  p = reinterpret_cast<const unsigned char*>(m_buf.data()) + (m_pos - m_bufOff);
  return static_cast<size_t>(end - m_pos);
}

// Slides the unread bytes to the front and reads on behind them. With 100 bytes buffered from
// offset 0 and m_pos at 90, 10 bytes are kept and reading resumes at offset 100.
void bifstream::FillBuffer() {
  if (m_buf.empty()) m_buf.resize(kBufferBytes);
  const long long bufEnd = m_bufOff + static_cast<long long>(m_bufLen);
  size_t keep = 0;
  if (m_pos >= m_bufOff && m_pos < bufEnd) {
    keep = static_cast<size_t>(bufEnd - m_pos);
    std::memmove(m_buf.data(), m_buf.data() + (m_pos - m_bufOff), keep);
  }
  m_bufOff = m_pos;
  m_bufLen = keep;
  const long long from = m_pos + static_cast<long long>(keep);
  if (m_filePos != from) {
    if (fseeko(m_fp, static_cast<off_t>(from), SEEK_SET) != 0) return;
    m_filePos = from;
  }
  const size_t k = std::fread(m_buf.data() + keep, 1, kBufferBytes - keep, m_fp);
  m_filePos += static_cast<long long>(k);
  m_bufLen += k;
}

bifstream& bifstream::operator>>(int32_t& v) {
  unsigned char b[4] = {};
  Read(b, 4);
  v = GetLE<int32_t>(b);
  return *this;
}

bifstream& bifstream::operator>>(uint8_t& v) {
  v = 0;
  Read(&v, 1);
  return *this;
}

int bifstream::ReadHeader() {
  char magic[8] = {};
  int32_t version = 0;
  if (!Read(magic, sizeof magic)) return 0;
  *this >> version;
  if (m_fail) return 0;
  // Older versions down to 1 are accepted and newer ones refused. A mismatch returns 0 without
  // setting m_fail.
  return std::memcmp(magic, kavel::kLibraryMagic, sizeof magic) == 0 && version >= 1 &&
         version <= kavel::kFormatVersion;
}

int bifstream::ReadCount(int32_t& n, long long minItemBytes) {
  n = 0;
  *this >> n;
  if (m_fail) {
    n = 0;
    return 0;
  }
  if (minItemBytes < 1) minItemBytes = 1;
  // Refuses a count the remaining bytes cannot hold, before a caller sizes anything by it: 1000
  // items of 8 bytes need 8000 bytes left.
  if (n < 0 || static_cast<long long>(n) * minItemBytes > Remaining()) {
    n = 0;
    m_fail = 1;
    return 0;
  }
  return 1;
}

// Returns 1 for a valid head, 0 when nothing remains, and -1 for a damaged head or a stream
// already failed.
int bifstream::ReadSectionHead(char tag[kavel::kTagBytes], int32_t& length) {
  length = 0;
  std::memset(tag, 0, kavel::kTagBytes);
  if (!m_fp || m_fail) return -1;
  if (Remaining() == 0) {
    m_eof = 1;
    return 0;
  }
  if (Remaining() < kavel::kTagBytes + 4) {
    m_fail = 1;
    m_eof = 1;
    return -1;
  }
  Read(tag, kavel::kTagBytes);
  *this >> length;
  if (m_fail || std::memchr(tag, '\0', kavel::kTagBytes) == nullptr || length < 0 || length > Remaining()) {
    m_fail = 1;
    return -1;
  }
  return 1;
}

void bifstream::BeginSection(int32_t length) {
  m_limits.push_back(m_limit);
  long long end = m_pos + (length > 0 ? length : 0);
  // An inner section cannot reach past the one around it.
  if (end > m_limit) end = m_limit;
  m_limit = end;
}

void bifstream::EndSection() {
  if (m_limits.empty()) {
    m_fail = 1;
    return;
  }
  long long end = m_limit;
  m_limit = m_limits.back();
  m_limits.pop_back();
  // Jumps to the section's end however much was read, so unread content is skipped. m_fail is left
  // as it was.
  if (m_fp) m_pos = end;
  m_eof = 0;
}

int bifstream::Seek(long long offset, int origin) {
  if (!m_fp) return 0;
  long long target = origin == 0 ? offset : origin == 1 ? m_pos + offset : m_size + offset;
  if (target < 0) {
    m_fail = 1;
    return 0;
  }
  // Only the logical position moves; the next read does any file seek. A target past the limit is
  // accepted here, but reading bytes there fails.
  m_pos = target;
  m_eof = 0;
  return 1;
}
