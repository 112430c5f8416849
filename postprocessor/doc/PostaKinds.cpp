// postprocessor/doc/PostaKinds: the records the store holds of a kind.
#include "doc/PostaKinds.h"

#include "doc/ModelStore.h"

int KindRecordCount(const PostaModelStore& m, const PostaKind& k) {
  if (k.type == kIntegrationItems) return m.integrals.GetCount();
  int n = 0;
  WithKindTable(m, k.type, [&](const auto& table) { n = table.GetCount(); });
  return n;
}
