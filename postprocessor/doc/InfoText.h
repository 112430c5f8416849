// postprocessor/doc/InfoText: the information texts of a picked node, element or pair of points.
//
// Texts are built from the model store and the results DResult returns, with CR LF line breaks, and
// are shown through ThePostaUi().ShowInfo. A result that cannot be read leaves its block out; the
// rest of the text is written.
#pragma once

#include <cstdint>
#include <string>

#include "doc/PostaKinds.h"

// The pick bit of group code `type` (0 for a code Posta does not show). A search of its own rather
// than PostaKindOf: the enum below needs it as a constant, and with the sanitizers' null checks the
// compiler will not fold a test of a table entry's address against null.
constexpr int PickBitOf(int type) {
  for (const PostaKind& k : kPostaKinds)
    if (k.type == type) return k.pick;
  return 0;
}

// Pick kind codes of Posta: the nodes' bit, then each kind's bit from its line (PostaKind::pick). The
// names are for the code that speaks of one kind.
// clang-format off
enum PickKind : int {
  kPickNode = 1,
  kPickFrame = PickBitOf(3), kPickSframe = PickBitOf(30), kPickTruss = PickBitOf(8),
  kPickCframe = PickBitOf(6), kPickVframe = PickBitOf(7), kPickPipe = PickBitOf(10),
  kPickPlane = PickBitOf(2), kPickThreed = PickBitOf(12), kPickSol21 = PickBitOf(11),
  kPickSol8r = PickBitOf(17), kPickS16 = PickBitOf(18), kPickShell = PickBitOf(14),
  kPickWall = PickBitOf(5), kPickIntegral = PickBitOf(kIntegrationItems)
};
// clang-format on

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
// The open result's load cases and displacement combinations (0 and 0 without results); returns
// their sum, the number of displacement slots of a node.
int CaseAndCombinationCounts(int& cases, int& combs);
// 1 when every one of the n values lies in [-tolerance, tolerance].
int AllWithin(const double* values, int n, double tolerance);

// What the kinds' own texts (KindInfoText, in their folders) share.
// "包含的节点有:" and the node numbers above 0 of the list.
std::string NodeList(const int32_t* nodes, int n);
// Keeps, per column, the signed value of largest magnitude (the first of equals).
void KeepLargest(double* best, const double* v, int n);
