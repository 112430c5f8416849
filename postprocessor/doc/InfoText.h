// postprocessor/doc/InfoText: the information texts of a picked node, element or pair of points.
//
// Texts are built from the model store and the results DResult returns, with CR LF line breaks, and
// are shown through ThePostaUi().ShowInfo. A result that cannot be read leaves its block out; the
// rest of the text is written.
#pragma once

#include <string>

// Pick kind codes of Posta.
enum PickKind {
  kPickNode = 1,
  kPickFrame = 2,
  kPickSframe = 4,
  kPickTruss = 8,
  kPickCframe = 0x10,
  kPickVframe = 0x20,
  kPickPipe = 0x40,
  kPickPlane = 0x80,
  kPickThreed = 0x100,
  kPickSol21 = 0x200,
  kPickSol8r = 0x400,
  kPickS16 = 0x800,
  kPickShell = 0x1000,
  kPickWall = 0x2000,
  kPickIntegral = 0x4000
};

// Stress and force component names: kind 1 plane (by the job's plane kind), 2 solid, 3 shell in
// global axes, 4 shell in local axes; fourteen slots, null where empty. 0 for another kind.
int GetComponentNames(int kind, const char* names[14], bool longForm);

// Texts; an empty text when the node or element does not exist.
std::string NodeInfoText(int node);
std::string ElementInfoText(int pickKind, int number);
// The short name of a pick kind bit ("节点", "梁柱", ...; the element texts and the hover mark),
// "" for another bit.
const char* PickKindName(int bit);
std::string PointDistanceText(const double* p1, const double* p2);

// The completions of the picks: the text goes to a new information window.
void ShowNodeInfo(int count, const int* numbers);
void ShowElementInfo(int count, const int* numbers, const int* kinds);
void ShowPointDistance(const double* p1, const double* p2);

// Largest distance between a member's deformed curve and its undeformed chord, per load case then
// per displacement combination (the ends' translations included). Slots are 0 when the
// displacements cannot be read. Returns the slot count.
int GetMaxDeflection(int nodeI, int nodeJ, double* values);
// 1 when every one of the n values lies in [-tolerance, tolerance].
int AllWithin(const double* values, int n, double tolerance);
