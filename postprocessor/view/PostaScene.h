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

#include "doc/ResultDisplay.h"
#include "view/SceneTransform.h"
#include "gdi/CDC.h"
#include "gl/wgl.h"

// "OPENGL初始化失败!"
extern const char* const kGLSetupFailed;
// The message when a rendering context cannot be made.
extern const char* const kGLContextFailed;

// One printed page of the view. The page is the printer context's (0, 0, HORZRES, VERTRES).
struct PagePrint {
  bool viaBitmap = false;                 // render through the scene bitmap and stretch it onto the page
  bool preview = false;                   // print preview: the bitmap takes the width of the client rectangle
  int clientWidth = 0, clientHeight = 0;  // the view window, pixels
  uint64_t physicalMemory = 0;            // bytes; 0: the machine's
};

struct PostaModelStore;

class PostaScene : public ResultView {
 public:
  // The scene of the model in `store` with the pictures of `display`.
  PostaScene(PostaModelStore& store, ResultDisplay& display);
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
  // One printed page onto the printer context `dc`. The displacement amplitude maxD is scaled
  // from the window to the page (maxD x max(page) / max(window), truncated) and the print colours
  // applied; both are restored afterwards, as is hidden-line drawing. A bitmap print renders a
  // bitmap of the page's aspect on white (halved until it can be made) and stretches it onto the
  // page; otherwise GDI draws the wire frame straight onto the page at its resolution. The scene
  // bitmap and transform then hold the print until the window asks for a new frame (the end of
  // the print job does). False without a page or when the bitmap cannot be rendered.
  bool PrintPage(CDC* dc, const PagePrint& page);
  // The drawing pass over the whole model (the OpenGL state and transform already set).
  void DrawWholeModel(bool rebuild, bool fast);

  const CDib& Bitmap() const { return m_bitmap; }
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
  // The frame as GDI strokes onto `dc` with a width x height viewport (metafile, wire-frame print).
  void DrawGdiFrame(CDC* dc, int width, int height);
  void DrawAxisGlyph();
  // Integration lines and rectangles: shown flag, screen handle, outline.
  void DrawIntegralItems();
  void DrawCaption();
  void DrawLegend(const std::vector<uint32_t>& palette);

  PostaModelStore& m_store;
  ResultDisplay& m_display;
  CDib m_bitmap;
  CDC m_dc;
  HGLRC m_context = nullptr;
  SceneMatrices m_matrices{};
  bool m_rebuild = true;
  bool m_whiteClear = false;  // a bitmap print clears to white paper, not to the background colour
  int m_width = 640, m_height = 480;
};

class IntegralItem;
// An integration item is drawn when integration items are shown and, without an elevation, its
// storey is shown; on an elevation a line needs both ends on the plane, a rectangle two corners.
bool IsIntegralItemShown(const PostaModelStore& m, const IntegralItem& item);

// Saves a 32-bit picture as a BMP, GIF, PNG or JPG file by the path's extension (GIF when none
// fits); false when the coder or the file refuses.
bool SavePicture(const CDib& dib, const std::string& path);
