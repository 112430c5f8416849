// postprocessor/view/ElementDraw: what the area and solid kinds' display tests and drawing share.
#include "view/ElementDraw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "doc/ModelStore.h"
#include "doc/PlaneGeometry.h"
#include "doc/ResultDisplay.h"
#include "view/ScenePainter.h"
#include "doc/Settings.h"
#include "gdi/CDC.h"

namespace {

// Decides whether an area or solid element is shown, picks its colour, and turns node numbers and
// vectors into the coordinate arrays the scene painter draws. ElementShownTest settles what the
// element's own fields can answer and leaves the elevation test of the nodes to its caller.
// Settings, model and painter are fetched anew in each call, so no state is kept here.
const ObjectShowSettings& Show() { return PostaSettings().show; }
const ColorSettings& Colours() { return PostaSettings().colors; }
const DisplayOptions& Opt() { return PostaSettings().options; }
const ElevationFilter& Elev() { return PostaSettings().elevation; }

}  // namespace

const ViewNode* ElementNode(int number) { return number > 0 ? ModelStore().nodes.Lookup(number) : nullptr; }

bool OnPlane(int node) {
  const ViewNode* n = ElementNode(node);
  return n && Elev().IsNodeOnPlane(*n);
}

int ElementShownTest(int number, int stage, int layer, int storey, int type) {
  const IdRangeSettings& r = PostaSettings().ranges;
  const int kind = IdRangeSettings::Of(type);
  // Both ends of the number range are inclusive, and an element of stage 3 appears as soon as
  // curConstrStep is 3.
  if (!Show().Of(type) || number < r.start[kind] || number > r.end[kind] || stage > Opt().curConstrStep) return -1;
  const PostaModelStore& store = ModelStore();
  // Without an elevation both layer and storey must be shown. With one, each counts only if its
  // option is on, so an element on a hidden layer can still return 1 and be judged by its nodes.
  if (!Elev().active) return store.IsLayerShown(layer) && store.IsLevelShown(storey) ? 0 : -1;
  if (Opt().layDispToElev && !store.IsLayerShown(layer)) return -1;
  if (Opt().levDispToElev && !store.IsLevelShown(storey)) return -1;
  return 1;
}

COLORREF ElementColour(bool picked, int layer, int type) {
  if (picked) return Colours().colorPicked;
  if (Colours().colorToLayer) {
    const DLayerBase* L = ModelStore().layers.Lookup(layer);
    // A layer number the store does not hold gives 0, which is black as a COLORREF.
    return L ? L->colour : 0;
  }
  return Colours().Of(type);
}

void DrawFace(const PictureObject& object, int n, const int* nodes, COLORREF c, const char* layer) {
  std::vector<double> P(3 * size_t(n));
  std::vector<int> W(2 * size_t(n));
  std::vector<uint8_t> visible(size_t(n), 0);
  std::vector<double> t(static_cast<size_t>(n));
  const ResultPicture* colours = TheResultDisplay().FaceValues(object, n, nodes, t.data());
  for (int i = 0; i < n; ++i) {
    const ViewNode* v = ElementNode(nodes[i]);
    // A missing node keeps its slot with visible 0 instead of being dropped, so index i means the
    // same corner in P, W, t and nodes.
    if (!v) continue;
    visible[size_t(i)] = 1;
    DisplacedPosition(*v, &P[3 * size_t(i)]);
    W[2 * size_t(i)] = v->winX, W[2 * size_t(i) + 1] = v->winY;
  }
  TheScenePainter().DrawContourFan(n, visible.data(), reinterpret_cast<const double(*)[3]>(P.data()),
                                   reinterpret_cast<const int(*)[2]>(W.data()), colours ? t.data() : nullptr, colours,
                                   c, layer);
}

void DrawElementLabel(const std::vector<std::string>& lines, int x, int y, double angle, bool picked,
                      const char* layer) {
  if (lines.empty()) return;
  TheScenePainter().DrawRotatedLabel(x, y, lines, angle, TA_CENTER | TA_BOTTOM,
                                     picked ? Colours().colorPicked : Colours().colorText, layer);
}

void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, bool outline, COLORREF oc, bool fill,
          COLORREF fc, const char* layer) {
  double q[4][3];
  a.CopyTo(q[0]), b.CopyTo(q[1]), c.CopyTo(q[2]), d.CopyTo(q[3]);
  TheScenePainter().FillPolygon(q, outline, oc, fill, fc, layer);
}
