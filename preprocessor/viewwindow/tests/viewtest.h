// Fixture of the view window's tests: an empty model with every element kind installed, the
// default colours, a picture to draw on and probes at projected model points.
#pragma once

#include <gtest/gtest.h>

#include "view/coloroptions.h"
#include "view/depthdraw.h"
#include "viewwindow/drawmodel.h"
#include "viewwindow/tests/drawnkinds.h"
#include "frame/frameelement.h"
#include "frame/framedraw.h"
#include "frame/framesection.h"
#include "region/region.h"
#include "shell/shelldraw.h"
#include "solid/soliddraw.h"
#include "wall/walldraw.h"
#include "wall/wallkind.h"
#include "gdi/CDib.h"
#include "view/scene.h"
#include "view/viewtransform.h"
#include "model/tests/vektest.h"

class ViewTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallDrawnKinds();
    VekStoreTest::SetUp();
    ViewColors().SetDefaults();
    Scene() = SceneState();
    Depth().buffer.Free();
    VekView().transform = ViewTransform();
    Model().elevations.current.Clear();
    VekView().planPlatformHeight = 0;
  }
  void TearDown() override {
    Scene() = SceneState();
    VekView().hooks = ViewHooks();
    VekStoreTest::TearDown();
  }
  // Fits the view and draws the whole model into a fresh picture in the background colour.
  void Render(int kind, int w = 640, int h = 480, bool hidden = false, int standardView = -1) {
    Scene().depthBufferEnabled = hidden;
    FitViewToModel(w, h, kind);
    if (standardView >= 0) VekView().transform.SetStandardView(standardView, false);
    picture.Create(w, h, ViewColors().back);
    CDC dc(&picture);
    DrawModel(dc, false);
  }
  PixelPt At(double x, double y, double z) const {
    const double p[3] = {x, y, z};
    PixelPt q;
    VekView().transform.WorldToScreen(p, q.x, q.y, nullptr);
    return q;
  }
  COLORREF Probe(double x, double y, double z) const {
    const PixelPt q = At(x, y, z);
    return picture.GetPixel(q.x, q.y);
  }
  // The pixel of the drawn line P-Q (ends projected as every drawing projects them) at a
  // fraction of its steps.
  COLORREF ProbeLine(const double P[3], const double Q[3], double fraction) const {
    std::vector<PixelPt> run;
    RasterizeLine(At(P[0], P[1], P[2]), At(Q[0], Q[1], Q[2]), run, true);
    const PixelPt q = run[static_cast<size_t>(fraction * double(run.size() - 1))];
    return picture.GetPixel(q.x, q.y);
  }
  static COLORREF Colour(int item) { return (COLORREF)ViewColors().items[item - 1]; }
  static COLORREF Back() { return (COLORREF)ViewColors().back; }
  CDib picture;
};
