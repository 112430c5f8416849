// prjio: the FILE* adapters of the project-file byte streams.
#include "model/prjio.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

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

// 256 KiB a read: a quarter of a core's second-level cache, so the chunk is still there when
// the decoding reaches it, and few enough reads that their own cost stays small. The window
// holds a chunk and the bytes of a record cut by the chunk's end.
static constexpr size_t kChunk = size_t{1} << 18;
static constexpr size_t kWindow = kChunk + (size_t{1} << 16);

PrjReader::PrjReader(FILE* source, std::vector<uint8_t>& window, size_t size)
    : m_p(nullptr), m_size(size), m_source(source), m_file(source), m_window(&window) {
  m_fileStart = std::ftell(source);
  if (window.size() < kWindow) {
    try {
      window.resize(kWindow);
    } catch (const std::bad_alloc&) {
      // Grown on the first read instead; when that fails too the data ends there.
    }
  }
  PointAtWindow();
}

bool PrjReader::FillTo(size_t end) {
  if (end > m_size) return false;
  if (end <= m_avail) return true;
  if (!m_source) return false;
  std::vector<uint8_t>& w = *m_window;
  // The bytes before the read position are behind the decoding: the ones after it move to the
  // window's start, and the window grows when even then the bytes up to end do not fit.
  if (end - m_base > w.size()) {
    const size_t live = m_avail - m_pos;
    if (live) std::memmove(w.data(), w.data() + (m_pos - m_base), live);
    m_base = m_pos;
    if (end - m_base > w.size()) {
      try {
        w.resize(std::max(end - m_base, 2 * w.size()));
      } catch (const std::bad_alloc&) {
        PointAtWindow();
        m_size = m_avail;
        m_source = nullptr;
        return false;
      }
    }
    PointAtWindow();
  }
  // Fill the window as far as it goes (a chunk at least, when the window moved).
  const size_t want = std::min(m_size, m_base + w.size());
  while (m_avail < want) {
    const size_t got = std::fread(w.data() + (m_avail - m_base), 1, want - m_avail, m_source);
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

bool PrjReader::Reread(size_t pos) {
  if (!m_file || m_fileStart < 0 || pos > static_cast<size_t>(LONG_MAX - m_fileStart) ||
      std::fseek(m_file, m_fileStart + static_cast<long>(pos), SEEK_SET) != 0)
    return false;
  // Nothing in the window now; the bytes from pos on are read as the decoding reaches them.
  m_base = m_avail = m_pos = pos;
  m_source = m_avail < m_size ? m_file : nullptr;
  PointAtWindow();
  return true;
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
