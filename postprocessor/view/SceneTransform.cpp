// postprocessor/view/SceneTransform: model-view, view volume and projection of a frame.
#include "view/SceneTransform.h"

#include <algorithm>
#include <cmath>

#include "doc/Settings.h"
#include "gl/wgl.h"

namespace {

// c = a b (column-major 4 x 4).
void Multiply(const double* a, const double* b, double* c) {
  // The product is built in a local array because c may be the same array as a, as in the second
  // Multiply of ComputeSceneMatrices; writing to c directly would destroy entries still to be
  // read.
  double r[16];
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = s;
    }
  std::copy(r, r + 16, c);
}

void Translation(double x, double y, double z, double* m) {
  std::fill(m, m + 16, 0.0);
  m[0] = m[5] = m[10] = m[15] = 1;
  m[12] = x, m[13] = y, m[14] = z;
}

}  // namespace

void ComputeSceneMatrices(ViewState& vs, int width, int height, bool deformedShown, int maxD, SceneMatrices& out,
                          double reach) {
  ViewPlatform& plat = vs.Current();
  const double* b = vs.box;
  const double c[3] = {(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2};
  double t1[16], t2[16];
  Translation(c[0], c[1], c[2], t1);
  Translation(-c[0], -c[1], -c[2], t2);
  Multiply(t1, plat.rot, out.modelview);
  Multiply(out.modelview, t2, out.modelview);

  // Raw volume: the eight box corners in eye coordinates.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  // Bits 0, 1 and 2 of k choose the lower or upper x, y and z: k = 5 takes b[1], b[2], b[5], the
  // corner at x max, y min, z max.
  for (int k = 0; k < 8; ++k) {
    const double p[3] = {b[k & 1 ? 1 : 0], b[k & 2 ? 3 : 2], b[k & 4 ? 5 : 4]};
    for (int r = 0; r < 3; ++r) {
      const double* m = out.modelview;
      const double v = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
      lo[r] = std::min(lo[r], v), hi[r] = std::max(hi[r], v);
    }
  }
  for (int r = 0; r < 2; ++r) {
    // The 1e-6 floor keeps a flat box from giving a zero span, which would be a divisor below. A
    // span of 100 with reach 2 gets 7 on each side and becomes 114.
    const double w = std::max(0.05 * (hi[r] - lo[r]), 1e-6) + std::max(reach, 0.0);
    lo[r] -= w, hi[r] += w;
  }
  // A viewport of zero size counts as one pixel here, so the aspect stays finite.
  const double W = std::max(width, 1), H = std::max(height, 1);
  const double sx = hi[0] - lo[0], sy = hi[1] - lo[1];
  if (sx / sy < W / H) {
    // Spans of 100 x 100 in 800 x 600 pixels give grow = (133.3 - 100) / 2, so x gains about 16.7
    // on each side.
    const double grow = (sy * W / H - sx) / 2;
    lo[0] -= grow, hi[0] += grow;
  } else {
    const double grow = (sx * H / W - sy) / 2;
    lo[1] -= grow, hi[1] += grow;
  }
  vs.viewport[0] = 0, vs.viewport[1] = 0, vs.viewport[2] = width, vs.viewport[3] = height;
  vs.volume[0] = lo[0], vs.volume[1] = hi[0], vs.volume[2] = lo[1], vs.volume[3] = hi[1];

  auto window = [&](double* w) {
    w[0] = lo[0] - plat.panX, w[1] = hi[0] - plat.panX, w[2] = lo[1] - plat.panY, w[3] = hi[1] - plat.panY;
    // Zoom 2 on a window 100 wide gives push = -25, leaving 50 about the same centre. A zoom near
    // zero is not applied, since 1/zoom would blow up.
    if (std::fabs(plat.zoom) > 1e-10)
      for (int k = 0; k < 4; k += 2) {
        const double push = (w[k + 1] - w[k]) * (1 / plat.zoom - 1) / 2;
        w[k] -= push, w[k + 1] += push;
      }
  };
  double w[4];
  // Pan and zoom are kept as long as the moved window still meets the volume; they are reset only
  // when the model would be wholly out of sight.
  if (vs.recentre) {
    vs.recentre = 0;
    window(w);
    const bool overlaps = w[0] < hi[0] && w[1] > lo[0] && w[2] < hi[1] && w[3] > lo[1];
    if (!overlaps) plat.panX = plat.panY = 0, plat.zoom = 1;
  }
  // Evaluated again because the block above may have reset pan and zoom.
  window(w);
  out.pixelScale = vs.GetPixelScale();
  // Dividing by pixelScale turns pixels into model length: maxD 20 at 5 pixels per unit gives a
  // margin of 5.
  const double margin =
      deformedShown && out.pixelScale > 0 ? (maxD + 5) / out.pixelScale : std::max(0.05 * (hi[2] - lo[2]), 1.0);
  vs.depthNear = lo[2] - margin;
  vs.depthFar = hi[2] + margin;

  // glOrtho (left, right, bottom, top, -far, -near).
  const double l = w[0], r = w[1], bo = w[2], t = w[3], n = -vs.depthFar, f = -vs.depthNear;
  double* P = out.projection;
  std::fill(P, P + 16, 0.0);
  P[0] = 2 / (r - l);
  P[5] = 2 / (t - bo);
  P[10] = -2 / (f - n);
  P[12] = -(r + l) / (r - l);
  P[13] = -(t + bo) / (t - bo);
  P[14] = -(f + n) / (f - n);
  P[15] = 1;
}

void ApplySceneMatrices(const SceneMatrices& m, int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(m.projection);
  // Loaded last, so the model-view stack stays the current one for matrix calls that follow.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(m.modelview);
  glViewport(0, 0, width, height);
}
