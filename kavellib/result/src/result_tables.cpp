// kavelresult/result_tables: frame and spring forces of one combination as record tables keyed by
// member (spring) number, built over the vector queries.
#include "kavelresult/DResult.h"

namespace {

// File order per section: N, V2, M2 (1-2 plane), V3, M3 (1-3 plane), T; record order: N, V2, V3, T,
// M2, M3.
int fill_frames(int ok, const std::vector<DFrameForceResult>& rows, CSortedIDVector<DFrameForce>& table) {
  table.RemoveAll();
  if (!ok) return 0;
  for (const DFrameForceResult& r : rows) {
    if (r.position.size() > 255) return table.RemoveAll(), 0;  // one byte holds the section count
    DFrameForce f;
    f.number = r.number;
    for (size_t s = 0; s < r.position.size(); ++s) {
      const double* v = &r.force[6 * s];
      f.sections.push_back({r.position[s], v[0], v[1], v[3], v[5], v[2], v[4]});
    }
    if (r.number < 1 || !table.SetAt(r.number - 1, f)) return table.RemoveAll(), 0;
  }
  return 1;
}

}  // namespace

int DResult::GetOneCombAllFrameForce(int k, CSortedIDVector<DFrameForce>& table) {
  std::vector<DFrameForceResult> rows;
  return fill_frames(GetOneCombAllFrameForce(k, rows), rows, table);
}

int DResult::GetOneCombAllSframeForce(int k, CSortedIDVector<DFrameForce>& table) {
  std::vector<DFrameForceResult> rows;
  return fill_frames(GetOneCombAllSframeForce(k, rows), rows, table);
}

int DResult::GetOneCombAllSpringForce(int k, CSortedIDVector<DSpringForce>& table) {
  table.RemoveAll();
  std::vector<DSpringForceResult> rows;
  if (!GetOneCombAllSpringForce(k, rows)) return 0;
  for (const DSpringForceResult& r : rows) {
    DSpringForce s;
    s.number = r.number;
    s.force[0] = r.force;
    if (r.number < 1 || !table.SetAt(r.number - 1, s)) return table.RemoveAll(), 0;
  }
  return 1;
}
