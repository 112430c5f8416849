// exportcontext: the node-mass accumulator and the failure state of one export pass.
#include "model/exportcontext.h"

#include <cmath>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "model/vekstore.h"

// Turns loads into node masses for one export pass and keeps the pass's failure state.
// AddResultantMass divides a load's resultant by Gravity() and passes each node its share through
// AddLoadMass, which books it in massAcc and moves the horizontal part to the master of a tied
// node. massAcc must already hold N() entries, otherwise the masses are dropped without a message.
double ExportContext::MassFactor(int loadCase) const { return store.eigen.massFactors.FactorOf(loadCase); }

bool ExportContext::NegativeZOnly() const { return store.eigen.negativeZOnly != 0; }

double ExportContext::Gravity() const {
  double g = store.project.gravity;
  // A zero or negative project gravity falls back to the unit system's value, because
  // AddResultantMass divides by the result.
  return g > 1e-12 ? g : UnitSystemGravity(store.project.unitSystem);
}

void ExportContext::AddLoadMass(int n, double m) {
  if (n < 1 || n > nodes || massAcc.size() < static_cast<size_t>(N())) return;
  const ModelNode* node = store.nodes.IsValidID(n) ? store.nodes.GetByID(n) : nullptr;
  int master = node ? node->master : 0;
  auto& a = massAcc[static_cast<size_t>(n - 1)];
  a[2] += m;
  if (master >= 1 && master <= N()) {
    auto& b = massAcc[static_cast<size_t>(master - 1)];
    b[0] += m, b[1] += m;
    double mx, my;
    if (master > nodes && static_cast<size_t>(master - nodes - 1) < masterPoints.size()) {
      mx = masterPoints[static_cast<size_t>(master - nodes - 1)][0];
      my = masterPoints[static_cast<size_t>(master - nodes - 1)][1];
    } else {
      const ModelNode* mn = store.nodes.IsValidID(master) ? store.nodes.GetByID(master) : nullptr;
      mx = mn ? mn->x : node->x, my = mn ? mn->y : node->y;
    }
    // node is not null here, since a missing node leaves master at 0. A slave 3 and 4 away from
    // its master with m = 2 adds (9 + 16) * 2 = 50.
    double dx = mx - node->x, dy = my - node->y;
    b[3] += (dx * dx + dy * dy) * m;
  } else {
    a[0] += m, a[1] += m;
  }
}

void ExportContext::AddResultantMass(const double R[3], double f, const int* nodeList, const double* share, int count,
                                     double threshold) {
  if (f < 0.00001) return;
  double g = Gravity();
  double m;
  if (NegativeZOnly()) {
    if (R[2] > threshold) return;
    m = -R[2] * f / g;
  } else {
    m = std::sqrt(R[0] * R[0] + R[1] * R[1] + R[2] * R[2]) * f / g;
  }
  for (int i = 0; i < count; ++i) AddLoadMass(nodeList[i], share[i] * m);
}

void ExportContext::Fail(const char* message) {
  // The first message is kept for the driver; later failures still show their own box.
  if (!failed) failMessage = message ? message : "";
  failed = 1;
  if (message && *message) UI().ShowMessageBox(CString(message), kMbOk | kMbIconStop);
}

FloorExportHooks& FloorHooks() {
  static FloorExportHooks h;
  return h;
}
