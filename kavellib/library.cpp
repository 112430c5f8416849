// kavellib/library: reading whole library files section by section.
#include "kavellib/library.h"

#include <cstring>

void DLibraryReader::ClearAll() {
  for (Entry& e : m_entries) {
    e.clear();
    if (e.seen) *e.seen = false;
  }
}

int DLibraryReader::ReadFile(const char* path) {
  bifstream s;
  if (!s.Open(path)) return kNotOpen;
  int r = Read(s);
  s.Close();
  return r;
}

int DLibraryReader::Read(bifstream& s) {
  m_failedTag.clear();
  if (!s.IsOpen()) return kNotOpen;
  if (!s.ReadHeader()) return kBadHeader;
  for (;;) {
    char tag[kavel::kTagBytes];
    int32_t length = 0;
    int h = s.ReadSectionHead(tag, length);
    if (h == 0) return kOk;
    if (h < 0) {
      ClearAll();
      return kBadSection;
    }
    Entry* hit = nullptr;
    for (Entry& e : m_entries)
      if (std::strcmp(e.tag.c_str(), tag) == 0) {
        hit = &e;
        break;
      }
    if (!hit) {
      if (!s.SkipBytes(length)) {
        ClearAll();
        return kBadSection;
      }
      continue;
    }
    s.BeginSection(length);
    bool ok = hit->read(s) && !s.Fail();
    s.EndSection();
    if (!ok || s.Fail()) {
      m_failedTag = hit->tag;
      ClearAll();
      return kBadSection;
    }
    if (hit->seen) *hit->seen = true;
  }
}
