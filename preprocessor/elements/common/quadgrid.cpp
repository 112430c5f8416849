// quadgrid: the mesh of a quadrilateral that shell and solid generation share.
#include "common/quadgrid.h"

#include <new>
#include <vector>

#include "model/interaction.h"
#include "model/nodes.h"
#include "model/settings.h"
#include "kavellib/kavelfunc.h"

bool AskQuadCounts(int counts[2]) {
  // Asks again until both numbers are at least 1. A cancel leaves counts as they were, and each
  // new question starts from counts, not from the refused entry.
  for (;;) {
    CString text = FormatC("%d %d", counts[0], counts[1]);
    if (!UI().InputText("输入沿边1-2和2-3生成的单元数（数字表示捕捉时第几个点）:", text)) return false;
    int v[2] = {0, 0};
    ExtractInts(text, 2, nullptr, v);
    if (v[0] >= 1 && v[1] >= 1) {
      counts[0] = v[0], counts[1] = v[1];
      return true;
    }
    UI().ShowMessageBox("单元生成数必须大于0！");
  }
}

bool MeshQuadrilateral(const double P[4][3], int m, int n, const std::function<bool(const int face[4])>& cell) {
  // Node numbers of the grid, row after row: m = 3 and n = 2 give 4 x 3 = 12 nodes for 6 cells.
  std::vector<int> id;
  try {
    id.assign(static_cast<size_t>((m + 1) * (n + 1)), 0);
  } catch (const std::bad_alloc&) {
    UI().ShowMessageBox("内存不够, 无法继续!");
    return false;
  }
  for (int r = 0; r <= n; ++r) {
    // A and B are the ends of row r on edges 1-4 and 2-3. With n = 4, row 1 starts a quarter of
    // the way from P[0] to P[3].
    double A[3], B[3];
    for (int a = 0; a < 3; ++a)
      A[a] = P[0][a] + r * (P[3][a] - P[0][a]) / n, B[a] = P[1][a] + r * (P[2][a] - P[1][a]) / n;
    for (int c = 0; c <= m; ++c) {
      const int k = AddNode({A[0] + c * (B[0] - A[0]) / m, A[1] + c * (B[1] - A[1]) / m, A[2] + c * (B[2] - A[2]) / m});
      if (k <= 0) {
        UI().ShowMessageBox("单元生成过程中节点生成失败！");
        return false;
      }
      id[static_cast<size_t>(r * (m + 1) + c)] = k;
    }
  }
  auto at = [&](int r, int c) { return id[static_cast<size_t>(r * (m + 1) + c)]; };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < m; ++c) {
      // With m = 3 a row holds 4 nodes, so the first cell gets id[0], id[1], id[5], id[4].
      const int face[4] = {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)};
      if (!cell(face)) return false;
    }
  return true;
}
