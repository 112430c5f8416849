// modeldlghooks: what the model dialogs ask of the window shell around them: starting a point
// pick on the prompt bar and finding the open parameter display panel. The shell installs the
// hooks; headless (null) a pick does not start and no panel is found.
#pragma once

#include "model/vekapp.h"
#include "model/vekstore.h"

class CParaDispDlg;
class CWnd;

// The points of a finished pick, in model coordinates.
typedef void (*PickedPointsProc)(const double (*points)[3], int count);

struct ModelDialogShellHooks {
  static constexpr PartLife kLife = PartLife::kSession;
  // Starts an input operation (code) that picks count points, with the prompt of the string
  // resource promptId (text given), and calls done with them when they are all picked.
  void (*startPointPick)(int code, int count, unsigned promptId, const char* prompt, PickedPointsProc done) = nullptr;
  // The first parameter display panel among the open modeless dialogs, or null.
  CParaDispDlg* (*findParaDispPanel)() = nullptr;
  // Starts an element pick (code) of the kinds the selection filter allows, confirmed with
  // Enter, with the prompt of string promptId; done runs on the confirmed selection.
  void (*startSelection)(int code, unsigned promptId, const char* prompt, void (*done)()) = nullptr;
  // Starts an input operation of the prompt bar by its code (the mesh boundary operations 500,
  // 501 and 502 with their callbacks), replacing a running one of the codes 500 .. 502.
  void (*startOperation)(int code, unsigned promptId, const char* prompt) = nullptr;
  // Ends the running input operation when its code lies in [first, last].
  void (*endOperation)(int first, int last) = nullptr;
  // The build's ability to iterate tension-only and compression-only members and springs: the
  // spring panels offer their one-way choices only with it.
  int oneWayIteration = 1;
};
inline ModelDialogShellHooks& ModelDialogHooks() { return Model().part<ModelDialogShellHooks>(); }

// Starts a pick through the hook with the prompt of string promptId; false when no shell is there
// to run it.
bool StartPointPick(int code, int count, unsigned promptId, PickedPointsProc done);

// The pictures of the program's data folder are found by ProgramFilePath (model/vekapp.h).

// The direction a pick gives: the point itself for one point, else the unit vector from the
// first to the second point. False without points.
bool PickedDirection(const double (*points)[3], int count, double d[3]);

// The window waiting for a direction pick and the message that brings it the direction.
struct DirectionPickTarget {
  CWnd* wnd = nullptr;
  unsigned message = 0;
};
// Sends the direction of the points (as above) to the target, the address of the three numbers
// in wParam; nothing when the target has gone or no point came.
void SendPickedDirection(const DirectionPickTarget& target, const double (*points)[3], int count);

// A pick of `count` points whose direction goes to the window that started it. Each family of
// windows (the type Family) has its own waiting window, so that picks of different families
// standing on the prompt bar's stack together each reach their own; within a family a later
// pick takes the place of an earlier one. A window that goes first calls Forget as it goes, and
// its direction then reaches nobody.
template <class Family>
struct DirectionPick {
  static void Start(CWnd* wnd, unsigned message, int code, int count, unsigned promptId) {
    Waiting().target = DirectionPickTarget{wnd, message};
    StartPointPick(code, count, promptId, Picked);
  }
  static void Forget(const CWnd* wnd) {
    if (Waiting().target.wnd == wnd) Waiting().target = DirectionPickTarget();
  }

 private:
  struct Part {
    static constexpr PartLife kLife = PartLife::kSession;
    DirectionPickTarget target;
  };
  static Part& Waiting() { return Model().part<Part>(); }
  static void Picked(const double (*points)[3], int count) { SendPickedDirection(Waiting().target, points, count); }
};
