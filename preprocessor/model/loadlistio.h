// loadlistio: the load list of a node or element record in the project file, written and read
// (by a PrjReader or a measured PrjCursor), in the current form and the slots of old layouts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "kavellib/valuearray.h"
#include "model/prjio.h"

// The record a load list names for load case c in a table numbered from 1, or null when it
// names none or a number outside the table.
template <class Table>
auto CaseRecord(const LoadCaseList& L, int c, const Table& table) -> decltype(&table.GetAt(0)) {
  const LoadCaseEntry* entry = L.FindCase(c);
  if (!entry) return nullptr;
  const int k = entry->GetInt();
  if (k < 1 || k > table.GetCount()) return nullptr;
  return &table.GetAt(k - 1);
}

// The load list of a node or element record in the project file: int32 k, then k x (int16
// load case, int32 value) in case order. Reading empties the list and sizes it to its k
// entries; a count that cannot fit in the bytes left fails the reader.
// The reader takes a PrjReader or a PrjCursor.
void WriteLoadCaseList(PrjWriter& w, const LoadCaseList& L);
// The count and entries of a list stored at p (4 + 6 x count bytes), for a record writer that
// took its record's room at once.
[[gnu::always_inline]] inline void StoreLoadCaseList(uint8_t* p, const LoadCaseList& L) {
  const int k = L.GetCount();
  PrjStoreI32(p, k);
  p += 4;
  for (const LoadCaseEntry *e = L.GetData(), *end = e + k; e != end; ++e, p += 6) {
    PrjStoreI16(p, static_cast<int16_t>(e->loadCase));
    PrjStoreI32(p + 2, e->GetInt());
  }
}
// The entries of a measured list: k (>= 0) entries of 6 bytes at p, in their file form. Entries
// in case order go straight to the end of the list; from the first that does not (a repeated or
// out-of-order case, a zero value) the rest take SetCaseValue's path, out of line.
void AppendLoadEntriesInOrder(LoadCaseList& L, const uint8_t* p, const uint8_t* end);
[[gnu::always_inline]] inline void ReadLoadEntries(LoadCaseList& L, const uint8_t* p, int32_t k) {
  L.RemoveAll();
  if (k <= 0) return;
  // A list read from a file is sized to its entries (a command adding a case grows it).
  if (L.GetCapacity() < k) L.SetCapacity(k);
  const uint8_t* const end = p + 6 * static_cast<size_t>(k);
  for (; p != end; p += 6)
    if (!L.TryAppendCaseValue(PrjLoadI16(p), static_cast<uint32_t>(PrjLoadI32(p + 2)))) break;
  if (p != end) [[unlikely]]
    AppendLoadEntriesInOrder(L, p, end);
}

template <class In>
[[gnu::always_inline]] inline void ReadLoadCaseList(In& r, LoadCaseList& L) {
  L.RemoveAll();
  const int32_t k = r.Count(6);
  if constexpr (std::is_same_v<In, PrjCursor>) {
    // Over a measured record the entries are walked by their own pointer and the cursor moved
    // past them once, so the cursor's registers need not be kept aside during the walk.
    const uint8_t* p = r.Here();
    r.Skip(6 * static_cast<size_t>(std::max(k, 0)));
    ReadLoadEntries(L, p, k);
  } else {
    if (k > 0 && L.GetCapacity() < k) L.SetCapacity(k);
    for (int32_t i = 0; i < k && !r.Fail(); ++i) {
      const int16_t lc = r.I16();
      const int32_t value = r.I32();
      L.AppendCaseValue(lc, static_cast<uint32_t>(value));
    }
  }
}

// The load list of an element record before version 520: one int32 slot per load case from 1
// on (5 slots in versions 361 to 400, else 10), 0 where the case has no load. Empties L first.
// The reader takes a PrjReader or a PrjCursor.
template <class In>
void ReadLoadCaseSlots(In& r, int version, LoadCaseList& L) {
  L.RemoveAll();
  const int slots = (version > 360 && version <= 400) ? 5 : 10;
  for (int i = 0; i < slots; ++i) {
    const int32_t v = r.I32();
    if (v > 0) L.SetCaseValue(LoadCaseEntry::WithNumber(i + 1, v));
  }
}
