// pointlistio: point lists as data.
// Kept apart from the drawing and picking of point lists, so that the readers build without the
// view's raster device (the fuzz target of the project sections compiles them on their own).
#include <algorithm>
#include <cstring>

#include "polygon/screenpolygon.h"

void PointList::Set(int n, const Point* points) {
  m_points.clear();
  if (n > 0 && points) m_points.assign(points, points + n);
}

void PointList::SetSize(int n) {
  if (n == Count()) return;
  m_points.assign(static_cast<size_t>(std::max(n, 0)), Point{});
}
