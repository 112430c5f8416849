// copycommands: the helical and mirror commands of the selection.
#include "common/copycommands.h"

#include <cmath>

#include "model/interaction.h"
#include "model/modeledit.h"
#include "model/vekstore.h"
#include "common/workplanemesh.h"
#include "kavellib/kavelfunc.h"
#include "view/geometry.h"
#include "view/viewtransform.h"

namespace {

// The axis A1 -> A2 of the helical commands.
bool HelicalAxis(const double (*P)[3], int count, double A1[3], double A2[3]) {
  if (count < 1) return false;
  const WorkPlaneFrame f = CurrentWorkPlane();
  // With a single point the second end lies one normal away: (1, 2, 0) and normal (0, 0, 1) give
  // A2 = (1, 2, 1).
  for (int i = 0; i < 3; ++i) A1[i] = P[0][i], A2[i] = count >= 2 ? P[1][i] : P[0][i] + f.n[i];
  return true;
}

// dR dA dZ from the input box (after the key "O=", else the bare numbers); false on Cancel.
bool AskHelicalSteps(const char* prompt, double v[3]) {
  CString text;
  if (!UI().InputText(prompt, text)) return false;
  // Zeroed first, so a step the text does not supply counts as no change; true means only that the
  // box was confirmed.
  v[0] = v[1] = v[2] = 0;
  if (ExtractDoubles(text, 3, "O=", v) < 1) ExtractDoubles(text, 3, nullptr, v);
  return true;
}

}  // namespace

void OnHelicalCopy(const double (*points)[3], int count) {
  double A1[3], A2[3], v[3];
  // The axis is tested first, so without a picked point no input box opens.
  if (!HelicalAxis(points, count, A1, A2) || !AskHelicalSteps("输入旋转拷贝时半径、角度和高度的变化[O=]dR dA dZ:", v))
    return;
  const int copies = AskCopyCount(Model());
  if (copies <= 0) return;
  CopyRun run;
  run.mode = CopyRun::kHelical;
  run.count = copies;
  // The map below handles points only, so the turn per copy is handed over separately.
  run.helicalAngle = v[1];
  const double dR = v[0], dA = v[1], dZ = v[2];
  run.map = [=](int j, NodePoint& p) {
    const double P[3] = {p.x, p.y, p.z};
    double Q[3];
    // Steps grow with j: for dA = 30 and dZ = 0.5, copy 3 is turned 90 degrees and shifted 1.5
    // along the axis.
    HelicalTransformPoint(P, A1, A2, j * dR, j * dA, j * dZ, Q);
    p = {Q[0], Q[1], Q[2]};
    return true;
  };
  CopySelection(Model(), run);
}

void OnHelicalMove(const double (*points)[3], int count) {
  double A1[3], A2[3], v[3];
  if (!HelicalAxis(points, count, A1, A2) || !AskHelicalSteps("输入旋转时半径、角度和高度的变化[O=]dR dA dZ:", v))
    return;
  // The index is ignored, since a move applies the steps once.
  MoveSelection(Model(), [=](int, NodePoint& p) {
    const double P[3] = {p.x, p.y, p.z};
    double Q[3];
    HelicalTransformPoint(P, A1, A2, v[0], v[1], v[2], Q);
    p = {Q[0], Q[1], Q[2]};
    return true;
  });
}

void OnMirrorCopy(const double (*points)[3], int count) {
  const int mode = Model().viewSettings.viewMode;
  if (count != (mode == 3 ? 3 : 2)) return;
  double C[3] = {points[0][0], points[0][1], points[0][2]};
  if (count == 3) {
    for (int i = 0; i < 3; ++i) C[i] = points[2][i];
  } else if (mode == 1) {
    // Lifting the first point makes the mirror plane vertical: (0, 0, 0) and (5, 0, 0) get C = (0,
    // 0, 10), which is the plane y = 0.
    C[2] += 10.0;
  } else if (mode == 2) {
    const WorkPlaneFrame f = CurrentWorkPlane();
    for (int i = 0; i < 3; ++i) C[i] += f.n[i];
  }
  double plane[4];
  // Points on one line, such as two picks on the same spot, span no plane, and nothing is copied.
  if (!PlaneFromThreePoints(points[0], points[1], C, plane, true)) return;
  CopyRun run;
  run.mode = CopyRun::kMirror;
  run.count = 1;
  run.map = [plane](int, NodePoint& p) {
    const double P[3] = {p.x, p.y, p.z};
    double Q[3];
    MirrorPointAcrossPlane(P, Q, plane);
    p = {Q[0], Q[1], Q[2]};
    return true;
  };
  CopySelection(Model(), run);
}
