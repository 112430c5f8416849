// pointlistio: point lists as data, and project section 24 (the meshing boundaries).
// Kept apart from the drawing and picking of point lists, so that the readers build without the
// view's raster device (the fuzz target of the project sections compiles them on their own).
#include <algorithm>
#include <cstring>

#include "model/modelstore.h"
#include "model/othersections.h"
#include "model/vekstore.h"
#include "polygon/screenpolygon.h"

void PointList::Set(int n, const Point* points) {
  m_points.clear();
  if (n > 0 && points) m_points.assign(points, points + n);
}

void PointList::SetSize(int n) {
  if (n == Count()) return;
  m_points.assign(static_cast<size_t>(std::max(n, 0)), Point{});
}

// ---------------------------------------------------------------------------------------------
// Project section 24, the meshing boundaries, in the form the model store keeps.

void InstallScreenPolygons() {
  ProjectSectionSlot(24) = {"meshing boundaries", WriteMeshBoundaries, ReadMeshBoundaries};
}
