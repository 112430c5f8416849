// timehistory: the input of a dynamic time-history analysis.
//
// One set of common parameters (Model().history), a table of time curves (Model().timeCurves: load
// or ground-acceleration histories as (time, value) points, with an optional periodic
// continuation and an optional superposed harmonic A·e^(B·t)·sin{2π(t−To)/Ts} on Tf ≤ t ≤ Tt)
// and the list of curve applications (Model().historyLoads: a curve acting on one node or on all
// nodes, its directions, initial conditions and non-proportional damping).
//
// They travel in project section 14, in the analysis data file as the "DYNAMIC" (modal
// superposition) or "STEP" (step-by-step integration) segment, and in the library file as
// "HISTCOMM", "HISTCURV" and "HISTLOAD".
//
// Project section 14, little-endian:
//   28 bytes   outputPoints, outputStartStep, stepCount (int32), timeStep (float32),
//              dampingOn (int32), rayleighCk, rayleighCm (float32)
//   4 + 4n     int32 n, n x float32 modeDamping
//   4 + 2m     int32 m, m x int16 modeNumbers
//   3          analysisOn, method, outputKind (bytes)
//   int32 curve count, then per curve (ascending number): int32 number, int32 p,
//              p x (float32 time, float32 value), 8 x float32 (period, periodStart, A, B, Ts,
//              To, Tf, Tt). Before version 680: int16 number and 4 skipped bytes.
//   int32 application count, then 155 bytes each: int32 node, int32 curve, 6 x float32 each of
//              forceDir, initialDisp, initialVel, initialAcc, nonPropDamping, 3 x float32
//              accelDir, 3 bytes angularAccel, 3 x float32 rotationCentre. Before version 680:
//              int16 curve and six unsigned bytes for forceDir (135 bytes).
//   Before version 600 the section holds at most an obsolete block tagged "DYNAMIC.TMP".
#pragma once

class VekStore;

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/prjio.h"
#include "kavellib/records.h"

class bofstream;

struct HistoryData {
  int32_t outputPoints = 20;    // time points at which results are output
  int32_t outputStartStep = 1;  // integration step at which output starts
  int32_t stepCount = 2000;     // integration steps
  float timeStep = 0.01f;       // seconds; the analysis spans stepCount x timeStep
  int32_t dampingOn = 0;
  float rayleighCk = 0;  // stiffness-proportional Rayleigh coefficient
  float rayleighCm = 0;  // mass-proportional Rayleigh coefficient
  // Damping ratio of each superposed mode, parallel to modeNumbers; may be shorter (a mode
  // without an entry has damping 0).
  std::vector<float> modeDamping = std::vector<float>(10, 0.0f);
  std::vector<int16_t> modeNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  uint8_t analysisOn = 0;
  uint8_t method = 1;      // 1 modal superposition, 2 Wilson (low damping), 3 Wilson (high), 4 Newmark
  uint8_t outputKind = 1;  // 1 displacements, 2 velocities, 3 accelerations

  // The time-history segment of the data file (nothing when the analysis is off). Makes the
  // curve numbers consecutive first (the applications follow). nodeCount: the nodes of the
  // exported model, generated master nodes included.
  void WriteDataSection(FILE* f, int nodeCount);
  // "HISTCOMM", "HISTCURV" and "HISTLOAD" (nothing without a curve and an application).
  void WriteLibrary(bofstream& s);
  // Project section 14: these settings, then the curves and the applications of the model.
  template <class A>
  void Fields(A& a, int version);
};

struct TimeCurve {
  int32_t number = 0;                           // >= 1; made consecutive by the export
  std::vector<std::pair<float, float>> points;  // (time in seconds, value) in input order
  float period = 0;                             // period of the continuation; 0 none
  float periodStart = 0;                        // time after which the curve repeats
  float harmonicA = 0, harmonicB = 0, harmonicTs = 0, harmonicTo = 0, harmonicTf = 0, harmonicTt = 0;

  // The project-file record.
  template <class A>
  void Fields(A& a, int version);

  // Replaces the points with those of a one- or two-column text file ("time value", or values
  // at equal intervals, asked for with the value dialog). 1 when read; 0 when the file cannot
  // be opened, its first line holds no number, or the interval was not given (points kept).
  int ImportHistoryCurveFile(const char* path);
  // Replaces the points with wave k (0-based) of the earthquake-wave library at libPath:
  // groups under "[" lines (ended by an empty line, the next "[" line or the end of the file),
  // a first line with N= (sample count, >= 1), I= (values per line, 1-15), D= (time step in
  // seconds, >= 1.0E-6), samples under F= on that line and the following ones; sample j is the
  // point (j·D, value). 0 with the points unchanged when the library or the wave is missing,
  // 0 with the points emptied when N, I or D is wrong or a value lies beyond float32; 1 when
  // read (a count other than N is reported and the samples kept).
  int ReadDynamicLibCurve(const char* libPath, int k);
};

// The header lines of the wave library (the picker's list, wave k at position k); false, with
// the library's two messages, when the file cannot be opened.
bool DynamicLibWaveTitles(const char* libPath, std::vector<std::string>& titles);

// A curve application ("加载节点组"): the library record itself.
using HistoryLoad = DHistoryLoad;
// A new application: all nodes, the last curve, acceleration along X.
HistoryLoad InitHistoryLoad();

// Adds a curve under its number (replacing one of the same number), keeping the order.
void AddTimeCurve(TimeCurve c);

// Project section 14 into its slot, the clear hook of the tables.
void InstallTimeHistory(VekStore& store);
