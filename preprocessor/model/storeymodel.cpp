// storeymodel: nodes and element kinds through the storey commands.
#include "model/storeymodel.h"

#include <algorithm>

#include "model/modelkinds.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/vekstore.h"

// Shift in z for a node when the storey elevations change from E to N, both indexed by storey with
// the base at 0. A node on storey s takes its level's shift, with s capped at the top level; a
// negative s marks a node on no level, whose shift is interpolated from z. With E = 0, 3, 6 and N
// = 0, 4, 8, such a node at 4.5 moves by 1 + 1 * 1.5 / 3 = 1.5.
double StoreyShiftOfNode(double z, int s, const std::vector<double>& E, const std::vector<double>& N) {
  const int top = static_cast<int>(std::min(E.size(), N.size())) - 1;
  if (top < 1) return 0;
  auto D = [&](int k) { return N[static_cast<size_t>(k)] - E[static_cast<size_t>(k)]; };
  if (s >= 1) return D(std::min(s, top));
  if (s == 0 || z <= 0) return 0;
  if (z >= E[static_cast<size_t>(top)]) return D(top);
  // Ends with z below E[k] and, for k > 1, not below E[k - 1], so e1 - e0 cannot be zero.
  int k = 1;
  while (k < top && E[static_cast<size_t>(k)] <= z) ++k;
  if (k == 1) return E[1] != 0 ? z * D(1) / E[1] : 0;
  const double e0 = E[static_cast<size_t>(k - 1)], e1 = E[static_cast<size_t>(k)];
  return D(k - 1) + (D(k) - D(k - 1)) * (z - e0) / (e1 - e0);
}

static void HeightsChanged(VekStore& store, const std::vector<double>& oldE, const std::vector<double>& newE) {
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    // The shift must be taken from the old z, so a node may pass here once per change.
    n->z += StoreyShiftOfNode(n->z, n->storey, oldE, newE);
  }
}

static void StoreyInserted(VekStore& store, int k, double h) {
  const double zk = store.storeyConfig.GetElevation(k);
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    // The lists of the storeys above k have moved up one place already; the nodes follow.
    if (n->storey > k) {
      ++n->storey;
      // A free node exactly at the top of storey k stays; only those above it rise.
      n->z += h;
    } else if (n->storey < 0 && n->z > zk) {
      n->z += h;
    }
  }
  for (const ElementKindHooks* kind : ElementKindsShellsFirst())
    if (kind->storeyInserted) kind->storeyInserted(k, h);
}

static void DeleteStoreyContent(VekStore& store, int s, double B, double T) {
  // Elements go first, because the node pass spares nodes whose elementCount is not zero.
  for (const ElementKindHooks* kind : ElementKindsShellsFirst())
    if (kind->deleteStoreyContent) kind->deleteStoreyContent(s, B, T);
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    if (n->elementCount != 0) continue;
    const bool inside = n->storey < 0 && n->z > B && n->z < T;
    if (n->storey == s || n->storey == s - 1 || inside) n->shown = 0;
  }
  DeleteMarkedNodes();
}

static void StoreyDeleted(VekStore& store, int s, double h) {
  const double B = store.storeyConfig.GetElevation(s - 1);
  for (int p = 0; p < store.nodes.GetCount(); ++p) {
    ModelNode* n = store.nodes.GetAt(p);
    if (n->storey >= s) {
      n->z -= h;
      // Nodes of the deleted storey's top join the level below: for s = 3, storeys 3 and 4 become
      // 2 and 3.
      n->storey = static_cast<int16_t>(n->storey == s ? s - 1 : n->storey - 1);
    } else if (n->storey < 0 && n->z > B) {
      n->z -= h;
    }
  }
  for (const ElementKindHooks* kind : ElementKindsShellsFirst())
    if (kind->storeyDeleted) kind->storeyDeleted(s);
  // Sorting waits until z and storey are final, as both may decide the order.
  SortNodes(store, false, true, nullptr, 0);
}

void InstallStoreyModelHooks() {
  StoreyModelHooks& h = StoreyCommandHooks();
  h.heightsChanged = HeightsChanged;
  h.storeyInserted = StoreyInserted;
  h.deleteStoreyContent = DeleteStoreyContent;
  h.storeyDeleted = StoreyDeleted;
}
