// modeldlghooks: the pick hook's null check and the delivery of a picked direction.
#include "modeldlg/modeldlghooks.h"

#include <cmath>
#include <string>

#include "model/stringtable.h"
#include "ui/afxwin.h"

// False means that no pick was started, and done is then not called.
bool StartPointPick(int code, int count, unsigned promptId, PickedPointsProc done) {
  if (!ModelDialogHooks().startPointPick) return false;
  const char* prompt = StringOf(promptId);  // none for 0: the kind's own prompt
  ModelDialogHooks().startPointPick(code, count, promptId, prompt ? prompt : "", done);
  return true;
}

bool PickedDirection(const double (*points)[3], int count, double d[3]) {
  if (count < 1) return false;
  // A single point is copied as it is, without scaling to unit length.
  for (int k = 0; k < 3; ++k) d[k] = points[0][k];
  if (count < 2) return true;
  for (int k = 0; k < 3; ++k) d[k] = points[1][k] - points[0][k];
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Points (1,0,0) and (4,4,0) give (3,4,0), length 5, hence (0.6,0.8,0). Coinciding points skip
  // the division by zero and leave a near-zero vector, still with true.
  if (len > 1e-10)
    for (int k = 0; k < 3; ++k) d[k] /= len;
  return true;
}

void SendPickedDirection(const DirectionPickTarget& target, const double (*points)[3], int count) {
  double d[3];
  if (!target.wnd || !target.wnd->GetSafeHwnd() || !PickedDirection(points, count, d)) return;
  // SendMessage returns only after the window has handled the message, so the local array is valid
  // meanwhile; a receiver must copy the numbers to keep them.
  target.wnd->SendMessage(target.message, reinterpret_cast<WPARAM>(d), 0);
}
