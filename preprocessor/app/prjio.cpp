// prjio: the FILE* adapters of the project-file byte streams.
#include "app/prjio.h"

#include <algorithm>
#include <cstdlib>

int PrjWriter::WithFile(int (*fn)(FILE*, void*), void* ctx) {
  char* mem = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&mem, &len);
  if (!fp) return 0;
  int ok = fn(fp, ctx);
  if (fclose(fp) != 0) ok = 0;
  if (mem) {
    if (ok) Bytes(mem, len);
    free(mem);
  }
  return ok;
}

bool PrjReader::FillTo(size_t end) {
  if (end > m_size) return false;
  if (end <= m_avail) return true;
  if (!m_source) return false;
  // 256 KiB a read: a quarter of a core's second-level cache, so the chunk is still there
  // when the decoding reaches it, and few enough reads that their own cost stays small.
  constexpr size_t kChunk = size_t{1} << 18;
  const size_t want = std::min(m_size, std::max(end, m_avail + kChunk));
  while (m_avail < want) {
    const size_t got = std::fread(m_buffer + m_avail, 1, want - m_avail, m_source);
    m_avail += got;
    if (got == 0) {
      // The file ended early (it shrank under us) or could not be read on: its data is what
      // was read, and the rest is missing like the rest of a cut file.
      m_size = m_avail;
      m_source = nullptr;
      break;
    }
  }
  if (m_avail == m_size) m_source = nullptr;
  return end <= m_avail;
}

int PrjReader::WithFile(int (*fn)(FILE*, void*), void* ctx) {
  if (m_fail) return 0;
  // The memory stream sees the whole rest of the data.
  FillTo(m_size);
  size_t left = m_size - m_pos;
  // fmemopen refuses a zero-sized buffer; one spare byte that is never part of the data
  // would be wrong, so an empty remainder gets a one-byte dummy and a limit of zero bytes
  // through an immediate EOF check.
  static const uint8_t empty = 0;
  FILE* fp = fmemopen(const_cast<uint8_t*>(left ? m_p + m_pos : &empty), left ? left : 1, "rb");
  if (!fp) {
    m_fail = true;
    return 0;
  }
  if (!left) fseek(fp, 1, SEEK_SET);
  int ok = fn(fp, ctx);
  long used = ftell(fp);
  fclose(fp);
  if (!left) used = 0;
  if (used < 0 || static_cast<size_t>(used) > left) {
    m_fail = true;
    return 0;
  }
  m_pos += static_cast<size_t>(used);
  if (!ok) m_fail = true;
  return ok;
}
