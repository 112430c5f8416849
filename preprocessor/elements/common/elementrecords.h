// elementrecords: the element sections of the library file, written alike for every kind.
#pragma once

#include <cstdint>

#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/valuearray.h"

// The element section tag of the library file: one record per element of the table, in table
// order. Every kind's record starts alike: the element number, the storey counted from 2 (the
// project's -1, elements above every storey, becomes 1) and the layer counted from 1; fill(e, d)
// sets the rest.
template <class Record, class Table, class Fill>
void WriteLibraryElements(bofstream& lib, const char* tag, const Table& table, Fill fill) {
  COrderedVector<Record> records(table.GetCount(), 128);
  for (int p = 0; p < table.GetCount(); ++p) {
    const auto& e = *table.GetAt(p);
    Record d;
    d.number = e.number;
    d.storey = static_cast<int16_t>(e.storey + 2);
    d.layer = static_cast<int16_t>(e.layer + 1);
    fill(e, d);
    records.Add(d);
  }
  WriteTableSection(lib, tag, records);
}

// A record's load list from an element's: the entries that name a load record (value above 0).
template <class RecordLoads>
void CopyLoadRecordNumbers(const LoadCaseList& from, RecordLoads& to) {
  for (int i = 0; i < from.GetCount(); ++i)
    if (from.GetAt(i).GetInt() > 0) to.Insert(from.GetAt(i).loadCase, from.GetAt(i).GetInt());
}
