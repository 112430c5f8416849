// prjio: the FILE* adapters of the project-file byte streams.
#include "app/prjio.h"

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

int PrjReader::WithFile(int (*fn)(FILE*, void*), void* ctx) {
  if (m_fail) return 0;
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
