// TracelHandOver: picked nodes handed to the curve viewer Tracel, a program of its own. For every
// node Posta looks for a running Tracel (a top-level window answering "ARE_YOU_TRACEL" with that
// message's id within 200 ms), starts one beside Posta's executable when there is none (and
// waits 300 ms for it), sends it the job's system file in a 260-byte WM_COPYDATA block
// (dwData 1) and posts "TRACELACCEPTNODE" with the node, the response direction (low word) and
// the response kind (high word). No connection is kept: every node searches anew.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/CString.h"
#include "base/afxtypes.h"
#include "msg/afxmsg.h"

struct TracelMessageIds {
  UINT areYouTracel, acceptNode, openData;
};
// The registered messages (registered on first use; the program registers them at start).
const TracelMessageIds& TracelMessages();

// The hand-over parameters of the process: direction 0..2 translations X, Y, Z, 3..5 rotations,
// 6 the root of the sum of the squared translations; kind 1 displacement, 2 velocity,
// 3 acceleration.
struct ResponseChoice {
  int16_t direction = 0;
  int16_t kind = 1;
};
ResponseChoice& TheResponseChoice();
// The kind moved to one the job holds (history flags: 1 displacements, 2 velocities, 4
// accelerations), in the order displacement -> velocity -> acceleration -> displacement, each
// step once.
int AdjustResponseKind(int kind, int historyFlags);

// "程序TRACEL.EXE启动失败!\n可能在找不到相应的执行文件\n"
extern const char* const kTracelStartFailed;

// The running Tracel, or 0.
HWND FindTracelWindow();
// Starts a program with one argument in the current folder without waiting; false when it
// cannot be started. Tests replace it to record or redirect the start.
using ProgramStarter = std::function<bool(const std::string& program, const std::string& argument)>;
void SetProgramStarter(ProgramStarter starter);  // empty: the real start
// The command "启动时程分析专用程序": nothing when Tracel runs; otherwise Tracel is started from
// Posta's own folder on the job (the error message box when it cannot be). True when one runs
// or was started.
bool StartTracel(const CString& systemFile);
// Hands a node over (starting Tracel when none runs). 1 when the node was sent.
int HandOverNodeToTracel(int node, const CString& systemFile);
