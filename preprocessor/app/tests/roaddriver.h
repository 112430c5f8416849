// roaddriver: what the road's drivers share on top of the window layer: numbered screenshots of
// the whole screen, commands sent as the menu sends them (after the menu's enable rule), and
// queued answers to the modal windows those commands open. Each driver is a program of its own
// (Vek's part, Posta's part); a failure ends it at once with its reason on the error output.
#pragma once

#include <functional>
#include <string>

#include "ui/afxwin.h"

// Prints "PROGRAM: why" on the error output and ends the process with status 1.
[[noreturn]] void RoadFail(const std::string& why);

// The folder of the pictures and how many are in it already (numbering goes on from there).
void RoadSetShots(const std::string& folder, int taken);
// The whole screen (dialogs and other programs' windows included) into FOLDER/NN-name.png.
void RoadShot(const std::string& name);
// A shot, then "step NN name" on the output: the script checks each such picture.
void RoadStep(const std::string& name);

// Command ID sent to FRAME as the menu sends it, and what it posted run as after a menu click;
// false (nothing sent) when its enable rule disables it.
bool RoadCommand(CFrameWnd* frame, UINT id);
// The dialog that holds the focus (the modal window up now), or null.
CDialog* RoadActiveDialog();
// Queues the answer to the next modal dialog: FILL runs on it, the screen is shot as step SHOT
// (none when empty), then Enter is pressed; a dialog that Enter does not end (the focus on a
// button other than OK) is ended by its OK command.
void RoadAnswerDialog(const std::string& shot, std::function<void(CDialog*)> fill);
// Waits (10 s at most) until every queued answer has found its window; fails naming WHAT.
void RoadWaitAnswered(const char* what);
