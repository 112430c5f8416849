// postprocessor/doc/ReportTowers: the tower an element belongs to in the report's storey tables.
#pragma once

// Two-node member (and a wall by its first two corners): the tower of the end lying more than
// 0.001 higher; ends within 0.001 in Z take the larger tower number. 0 when an end is missing.
int MemberTower(int nodeI, int nodeJ);
// Element with a node list: the first node's tower, taken over by every node lying more than 0.001
// above the first node (the last such wins; lower nodes change nothing); when every node lies
// within 0.001 of the first node's Z, the largest tower among them. Non-positive or missing node
// numbers are skipped; 0 when none exists.
int ElementTower(const int* nodes, int n);

class DNumFactors;
// Adds an element's or node's per-case sums (6 doubles per load case) to a storey's block and
// returns its gravity load: the sum over the gravity factors (case c, factor f) of f x (-Fz of
// case c), for the cases whose Fz points down. Cases outside 1..caseCount add nothing.
double AddLoads(const double (*sums)[6], double (*block)[6], int caseCount, const DNumFactors& factors);
