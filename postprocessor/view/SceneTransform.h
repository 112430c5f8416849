// postprocessor/view/SceneTransform: the view transform of a frame from the view state.
//
// Model-view: translate to the centre c of the model box, the platform's rotation, translate by
// -c. View volume: the box corners through the model-view matrix, x and y widened by 5 % of their
// span on both sides and the narrower one widened to the viewport's aspect; depth margin
// (maxD + 5) / s while a deformed shape is shown, else 5 % of the depth span and at least 1.
// Projection: the volume moved by the pan and widened by 1/zoom, orthographic.
// Matrices are 4 x 4 doubles in OpenGL's column order.
#pragma once

struct ViewState;

struct SceneMatrices {
  double modelview[16];
  double projection[16];
  double pixelScale = 0;  // pixels per model unit
};

// Computes the extents of the view state for a viewport of width x height pixels (stored in the
// view state: viewport, volume, near and far depths; the recentre flag is consumed) and the two
// matrices. `reach` (model length) is how far drawings may stand out of the model box in any
// direction, as a force diagram's ordinates do: the view volume holds the box grown by it.
void ComputeSceneMatrices(ViewState& vs, int width, int height, bool deformedShown, int maxD, SceneMatrices& out,
                          double reach = 0);
// Loads the matrices into the current OpenGL context with the viewport.
void ApplySceneMatrices(const SceneMatrices& m, int width, int height);
