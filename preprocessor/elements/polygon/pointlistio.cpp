// pointlistio: the file form of point lists and project section 24 (the meshing boundaries).
// Kept apart from the drawing and picking of point lists, so that the readers build without the
// view's raster device (the fuzz target of the project sections compiles them on their own).
#include <algorithm>
#include <cstring>

#include "model/modelstore.h"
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

int PointList::Write(FILE* f) const {
  uint8_t b[8];
  auto put32 = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
    return std::fwrite(b, 1, 4, f) == 4;
  };
  if (!put32(static_cast<int32_t>(m_points.size()))) return 0;
  for (const Point& p : m_points)
    for (double v : p) {
      uint64_t u;
      std::memcpy(&u, &v, 8);
      for (int k = 0; k < 8; ++k) b[k] = static_cast<uint8_t>(u >> (8 * k));
      if (std::fwrite(b, 1, 8, f) != 8) return 0;
    }
  return 1;
}

int PointList::Read(FILE* f) {
  m_points.clear();
  uint8_t b[8];
  if (std::fread(b, 1, 4, f) != 4) return 0;
  const int32_t n = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  if (n < 0) return 0;
  // The points are appended as they are read, so a count beyond the file costs no memory.
  for (int32_t i = 0; i < n; ++i) {
    Point p;
    for (double& v : p) {
      if (std::fread(b, 1, 8, f) != 8) {
        m_points.clear();
        return 0;
      }
      uint64_t u = 0;
      for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(b[k]) << (8 * k);
      std::memcpy(&v, &u, 8);
    }
    m_points.push_back(p);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Project section 24: int32 count of boundaries, then each in the PointList form.

namespace {

int WriteBoundaries(FILE* f, void*) {
  uint8_t b[4];
  const int32_t n = static_cast<int32_t>(Model().meshBoundaries.size());
  for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * k));
  if (std::fwrite(b, 1, 4, f) != 4) return 0;
  for (const auto& boundary : Model().meshBoundaries) {
    PointList L;
    L.Set(static_cast<int>(boundary.size()), boundary.data());
    if (!L.Write(f)) return 0;
  }
  return 1;
}

int ReadBoundaries(FILE* f, void*) {
  Model().meshBoundaries.clear();
  uint8_t b[4];
  if (std::fread(b, 1, 4, f) != 4) return 0;
  const int32_t n = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  if (n < 0) return 0;
  for (int32_t i = 0; i < n; ++i) {
    PointList L;
    if (!L.Read(f)) {
      Model().meshBoundaries.clear();
      return 0;
    }
    std::vector<std::array<double, 3>> boundary(static_cast<size_t>(L.Count()));
    for (int k = 0; k < L.Count(); ++k) boundary[static_cast<size_t>(k)] = L[k];
    Model().meshBoundaries.push_back(std::move(boundary));
  }
  return 1;
}

void WriteSection(PrjWriter& w) { w.WithFile(WriteBoundaries, nullptr); }
int ReadSection(PrjReader& r, int) { return r.WithFile(ReadBoundaries, nullptr) && !r.Fail() ? 1 : 0; }

}  // namespace

void InstallScreenPolygons() { ProjectSectionSlot(24) = {"meshing boundaries", WriteSection, ReadSection}; }
