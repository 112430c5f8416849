// postprocessor/view/PostaScene: the frame of Posta's view without a window.
//
// The scene owns the off-screen bitmap, its memory device context and the bitmap's OpenGL
// context. A frame recreates the bitmap at the viewport size, sets the OpenGL state from the
// display options (filled and depth-tested with hidden-line drawing, wire frame otherwise), loads
// the view transform, and draws the whole model in its fixed order: node positions, plane
// elements, shells, walls, members (frame, steel frame, truss, curved beam, tapered member, pipe),
// nodes, caption and axis glyph. The window view copies the bitmap to the screen; pictures and
// animation frames are saved from it.
//
// The scene is the result display's view (ResultView): a result that changes asks it for a
// frame, and an animation draws each of its frames through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ResultDisplay.h"
#include "SceneTransform.h"
#include "gdi/CDC.h"
#include "gl/wgl.h"

// "OPENGL初始化失败!"
extern const char* const kGLSetupFailed;
// The message when a rendering context cannot be made.
extern const char* const kGLContextFailed;

class PostaScene : public ResultView {
public:
  PostaScene();
  ~PostaScene() override;
  PostaScene(const PostaScene&) = delete;
  PostaScene& operator=(const PostaScene&) = delete;

  // Pixel format and rendering context of the bitmap; 0 (with the message shown) on failure.
  int Create();
  bool IsCreated() const { return m_context != nullptr; }

  // Draws a frame of width x height pixels into the scene bitmap; false without a context or
  // size. Clears the rebuild flag.
  bool Render(int width, int height);
  // The frame of the last size drawn again as a GDI wire frame onto `dc` (a metafile): the scene
  // bitmap is not touched. False without a size.
  bool RenderToMetafile(CDC* dc);
  // The drawing pass over the whole model (the OpenGL state and transform already set).
  void DrawWholeModel(bool rebuild, bool fast);

  const CDib& Bitmap() const { return m_bitmap; }
  const SceneMatrices& Matrices() const { return m_matrices; }
  bool NeedsRebuild() const { return m_rebuild; }
  // The scene changed: the next paint draws a new frame.
  void InvalidateScene();

  // Called when a frame is asked for (the window invalidates itself) and when an animation's
  // frames are ready (the window starts playback).
  std::function<void()> onInvalidate;
  std::function<void()> onPlay;

  // ResultView
  void Redraw() override { InvalidateScene(); }
  void PaintAndSaveFrame(const std::string& path) override;
  void PostPlay() override;
  double PixelsPerModelLength() const override;

  // Size of the last frame (the animation frames are drawn at it).
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetSize(int width, int height) { m_width = width, m_height = height; }

private:
  void SetupGLState(bool hide, bool contour);
  void DrawAxisGlyph();
  void DrawCaption();
  void DrawLegend(const std::vector<uint32_t>& palette);

  CDib m_bitmap;
  CDC m_dc;
  HGLRC m_context = nullptr;
  SceneMatrices m_matrices{};
  bool m_rebuild = true;
  int m_width = 640, m_height = 480;
};

// Saves a 32-bit picture as a BMP, GIF, PNG or JPG file by the path's extension (GIF when none
// fits); false when the coder or the file refuses.
bool SavePicture(const CDib& dib, const std::string& path);
