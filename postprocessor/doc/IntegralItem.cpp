// postprocessor/doc/IntegralItem: integration items, their numbering in a table, integral set files *.int.
#include "doc/IntegralItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kavellib/blockvector.h"

IntegralItem& IntegralItem::operator=(const IntegralItem& o) {
  if (this == &o) return *this;
  id = o.id, level = o.level, kind = o.kind;
  std::memcpy(corner, o.corner, sizeof corner);
  std::memcpy(direction, o.direction, sizeof direction);
  hasSecond = o.hasSecond, count = o.count;
  forces = o.forces, moments = o.moments;
  return *this;
}

bool IntegralItem::IsEqual(const IntegralItem& o) const {
  if ((kind != 0) != (o.kind != 0)) return false;
  for (int i = 0; i < PointCount(); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(corner[i][k] - o.corner[i][k]) > 1e-5) return false;
  return true;
}

int FindEqualItem(CSortedIDVector<IntegralItem>& table, const IntegralItem& item, int* newId) {
  int equal = 0, free = 0, highest = 0;
  for (int p = 0; p < table.GetCount(); ++p) {
    const IntegralItem* o = table.GetAt(p);
    if (!equal && o->IsEqual(item)) equal = o->id;
    highest = std::max(highest, o->id);
  }
  // Items are kept in ascending number: the first gap from 1 is the lowest free number.
  for (int n = 1; n <= highest + 1 && !free; ++n)
    if (!table.IsValidID(n)) free = n;
  if (newId) *newId = free ? free : highest + 1;
  return equal;
}

int DeleteIntegralItem(CSortedIDVector<IntegralItem>& table, int id) {
  if (!table.IsValidID(id)) return 0;
  IntegralItem* it = table.GetByID(id);
  it->visible = 0;
  return table.Remove(*it);
}

namespace {
// The file record's fields, read and written alike: a line keeps its two ends, a rectangle its four
// corners and its direction.
template <class Stream, class Item>
void RecordFields(Stream& s, Item& it) {
  s& it.id;
  s& it.kind;
  if (it.kind) {
    s& it.corner[0];
    s& it.corner[1];
  } else {
    for (auto& c : it.corner) s& c;
    s& it.direction;
  }
}
}  // namespace

void IntegralItem::Read(bifstream& s) { RecordFields(s, *this); }

void IntegralItem::Write(bofstream& s) const { RecordFields(s, *this); }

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
