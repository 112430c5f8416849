// postprocessor/view/ElementDraw: what the area kinds' (plane elements, shells, walls) display tests
// and drawing share, and the display test the solids share with them: faces in the element colour
// or the colour codes of a shown picture that colours them, number labels (with the shown pictures'
// lines), filled quadrilaterals. Each kind's own test and drawing stand in its folder (postprocessor/
// kinds/).
#pragma once

#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "base/afxtypes.h"

class Vector3;
struct PictureObject;

// Steps 1 and 2 of every element display test (the kind's show box, number range, construction
// step), and the layer and storey conditions of an elevation: -1 when the element is hidden, 0 when
// it is shown without an elevation, 1 when the caller still has to test its nodes against the
// elevation. `type` is the kind's group code.
int ElementShownTest(int number, int stage, int layer, int storey, int type);
template <class E>
int ElementShownTest(const E& e) {
  return ElementShownTest(e.number, e.stage, e.layer, e.storey, E::kType);
}

// The node of an element's slot: null for an empty slot (0) or a missing node.
const ViewNode* ElementNode(int number);
// Whether the node of that number lies on the current elevation plane.
bool OnPlane(int node);

// The colour an element is drawn in: the picked colour, its layer's, or its kind's.
COLORREF ElementColour(bool picked, int layer, int type);
template <class E>
COLORREF ElementColour(const E& e) {
  return ElementColour(e.picked != 0, e.layer, E::kType);
}

// The face of the object through the listed nodes: filled with hidden-line drawing (in the colour
// codes of a shown picture that colours it, else in one colour), its outline in wire frame.
void DrawFace(const PictureObject& object, int n, const int* nodes, COLORREF c, const char* layer);
// Number labels (and wall force texts) of an element at its label anchor.
void DrawElementLabel(const std::vector<std::string>& lines, int x, int y, double angle, bool picked,
                      const char* layer);
// The quadrilateral a b c d: its outline in colour oc, its face filled in colour fc.
void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, bool outline, COLORREF oc, bool fill,
          COLORREF fc, const char* layer);
