// loadlistio: the load lists of project records (see loadlistio.h).
#include "model/loadlistio.h"

void AppendLoadEntriesInOrder(LoadCaseList& L, const uint8_t* p, const uint8_t* end) {
  for (; p != end; p += 6) L.AppendCaseValue(PrjLoadI16(p), static_cast<uint32_t>(PrjLoadI32(p + 2)));
}

void WriteLoadCaseList(PrjWriter& w, const LoadCaseList& L) {
  StoreLoadCaseList(w.Extend(4 + 6 * static_cast<size_t>(L.GetCount())), L);
}
