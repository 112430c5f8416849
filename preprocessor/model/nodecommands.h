// nodecommands: what the node commands do to the model once the nodes or points are chosen.
//
// Each command works on the selected nodes in table order (or on the points the prompt bar
// delivers), inside one undo group where it changes nodes, and marks the document modified.
// The panels fill the input records below; the view collects the picks. Springs and
// prescribed displacements push no undo records.
#pragma once

class VekStore;

#include <cstdint>
#include <vector>

#include "model/nodes.h"

// The node load panel: value, component (1 .. 6: Fx, Fy, Fz, Mx, My, Mz) and operation
// (1 set, 2 add, 3 subtract, 4 set the component to 0, 5 clear all six), acting on the
// current load case.
struct NodeLoadInputRecord {
  double value = 0;
  uint8_t component = 3;
  uint8_t operation = 1;
};

// The spring panels: kind (0 axial, 1 torsional), the flag that makes the direction run from
// the node to the given point, one-way kind, the direction or the point, the stiffness, the
// two values of the distributed shell springs, and the mode (1 replaces the grounded springs
// of a node, otherwise adds to them).
struct SpringInputRecord {
  uint8_t kind = 0;
  int32_t toPoint = 0;
  uint8_t oneWay = 0;
  double vector[3] = {0, 0, 1};
  double stiffness = 0;
  double shellValue = 0;
  int32_t shellA = 0, shellB = 0;
  int32_t mode = 1;
};

void ApplyNodeLoad(VekStore& store);
void ApplyNodeTemperature(VekStore& store);
void ApplyNodeTower(VekStore& store);
void ApplyNodeRestraint(VekStore& store);
void ApplyNodeMass(VekStore& store);
void ApplyGroundSpring(VekStore& store);
void ApplyLinkSpring(VekStore& store, const NodePoint& a, const NodePoint& b);
void ReverseGroundSprings(VekStore& store);
void ApplyPrescribedDisplacement(VekStore& store);
// Cuts the walls through every selected node, then splits the beam-columns on it (the kinds'
// split hooks).
void SplitElementsAtNodes(VekStore& store);
void ShowNodeInfo(VekStore& store);
void ShowPointDistance(VekStore& store, const NodePoint& a, const NodePoint& b);
// Picked points of the generation mode: 1 one, 4 two (segment), 5 four (corners A, B, C, D),
// 7 four (two lines A-B and C-D). Mode 6 (arcs) is the view's arc generator.
void GenerateNodes(VekStore& store, const std::vector<NodePoint>& points);
void GenerateQuadNodes(VekStore& store, const NodePoint& A, const NodePoint& B, const NodePoint& C, const NodePoint& D);
// Returns true when the prompt bar gets '#' so that the next point can be typed at once.
bool AddNodeAtTypedPoint(VekStore& store, const NodePoint& p);
void AddNodeAtRelativePoint(VekStore& store, const NodePoint& p);

// Selects the nodes shown (in the storey range) strictly inside the rectangle; a selected
// node is unselected with toggle. True when any node was hit.
bool SelectNodesInRect(VekStore& store, double ax, double ay, double bx, double by, bool toggle, bool storeyRange);
// The nearest shown node strictly within r = 3 x the pick target of the point; true when one
// was hit.
bool PickNode(VekStore& store, double x, double y, bool toggle, double pickTarget);

// What the node commands plug into the store (unit scaling of their inputs).
void InstallNodeCommands(VekStore& store);
