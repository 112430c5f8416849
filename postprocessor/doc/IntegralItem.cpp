// postprocessor/doc/IntegralItem: integral set files *.int.
#include "IntegralItem.h"

#include <cstring>

#include "kavellib/blockvector.h"

void IntegralItem::Read(bifstream& s) {
  s & id;
  s & kind;
  if (kind) {
    s & corner[0];
    s & corner[1];
  } else {
    for (auto& c : corner) s & c;
    s & direction;
  }
}

void IntegralItem::Write(bofstream& s) const {
  s & id;
  s & kind;
  if (kind) {
    s & corner[0];
    s & corner[1];
  } else {
    for (const auto& c : corner) s & c;
    s & direction;
  }
}

bool IntegralItem::operator==(const IntegralItem& o) const {
  if (id != o.id || (kind != 0) != (o.kind != 0)) return false;
  int n = PointCount();
  if (std::memcmp(corner, o.corner, sizeof(double) * 3 * static_cast<size_t>(n)) != 0) return false;
  return kind || std::memcmp(direction, o.direction, sizeof direction) == 0;
}

int WriteIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table) {
  bofstream s;
  if (!s.Open(path)) return 0;
  s << static_cast<int32_t>(table.GetCount());
  for (int p = 0; p < table.GetCount(); ++p) table.GetAt(p)->Write(s);
  return s.Close();
}

int ReadIntegralSet(const std::string& path, CSortedIDVector<IntegralItem>& table) {
  table.RemoveAll();
  bifstream s;
  if (!s.Open(path)) return 0;
  int32_t n = 0;
  // Every record takes at least a line's 53 bytes, so the file's size bounds the count.
  if (!s.ReadCount(n, IntegralItem::kLineBytes)) return 0;
  table.SetSize(n);
  IntegralItem work;
  for (int32_t i = 0; i < n; ++i) {
    work.Read(s);
    if (s.Fail()) return 0;
    // A stray number may not make the number map huge (the library tables' rule).
    if (work.id > (1 << 20) && work.id > 64LL * n) return 0;
    if (!table.Add(work)) return 0;
  }
  return 1;
}
