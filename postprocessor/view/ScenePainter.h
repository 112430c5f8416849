// postprocessor/view/ScenePainter: the one drawing context of Posta's view.
//
// Every stroke, face and text of the view goes through it. With hidden-line drawing on (`gl`) the
// model-space primitives draw with OpenGL into the scene bitmap, depth-tested; off, the painter
// projects the points itself and draws GDI strokes on the memory DC. Texts, arrows and window
// lines are always GDI. The off-screen renderer writes its whole colour buffer back when it
// finishes, so in OpenGL mode the GDI drawing of a frame is kept in order and run over the
// finished scene by Flush (texts lie on top of the model, as they are drawn last anyway).
//
// While a DXF output is open (the frame is then a wire frame) every GDI stroke, node marker and
// text is also written to it as a LINE, CIRCLE or TEXT entity in window pixels on the layer the
// caller names; a filled quadrilateral gives its four edges, an arrow its shaft and head edges.
//
// Window coordinates are ints, y growing downwards from the top of the window; model coordinates
// are doubles. Projection uses the viewport and the two matrices captured once per drawing pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/afxtypes.h"
#include "doc/ResultDisplay.h"

class CDC;
class ViewNode;
struct GLUquadric;

// The pictures draw their overlays on it as on any canvas.
class ScenePainter : public PictureCanvas {
 public:
  ScenePainter();
  ~ScenePainter() override;
  ScenePainter(const ScenePainter&) = delete;
  ScenePainter& operator=(const ScenePainter&) = delete;

  CDC* dc = nullptr;               // the device context drawing goes to (the view's memory DC)
  bool gl = false;                 // OpenGL (hidden-line drawing) or GDI
  int viewport[4] = {0, 0, 0, 0};  // 0, 0, window width, window height
  double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double pixelScale = 1;  // pixels per model unit of the frame
  int fontHeight = 12;    // text height in pixels of the frame (from charSize)

  // Viewport (0, 0, width, height) and the matrices of the frame.
  void Capture(int width, int height, const double* mv, const double* proj, double pixelsPerUnit);

  // Model point to window pixel (y downwards), truncated; the window depth (0 near .. 1 far) when
  // asked. 0 when the projection fails (a singular matrix).
  int ProjectToWindow(const double* p, int& x, int& y, float* depth = nullptr) const override;
  int TextHeight() const override { return fontHeight; }
  int UnProject(double x, double y, double depth, double* p) const;
  // 1 when the triangle's normal faces the viewer.
  int IsFrontFacing(const double* p1, const double* p2, const double* p3) const;
  // Direction angle of the segment on screen, counter-clockwise, 0 <= angle < 360.
  double ScreenAngleOfSegment(const double* p, const double* q) const;

  // Model-space primitives.
  void DrawLine(const double* p, const double* q, COLORREF c, const char* layer);
  void DrawSegments(int n, const double (*starts)[3], const double (*ends)[3], COLORREF c, const char* layer);
  void FillPolygon(const double (*corners)[3], bool outline, COLORREF outlineColour, bool fill, COLORREF fillColour,
                   const char* layer);
  // A polygon of n points drawn as a fan around the mean of its visible points, each point in the
  // colour code the picture `colours` gives its value (0..1) when values are given, else one
  // colour.
  void DrawContourFan(int n, const uint8_t* visible, const double (*points)[3], const int (*window)[2],
                      const double* values, const ResultPicture* colours, COLORREF c, const char* layer);
  // Straight member between the displaced positions of two nodes.
  void DrawMemberLine(const ViewNode& I, const ViewNode& J, COLORREF c, const char* layer);
  // The deformed cubic curve of a member from its end displacements and rotations, in `segments`.
  void DrawDeformedMember(const ViewNode& I, const ViewNode& J, const double* rotI, const double* rotJ, COLORREF c,
                          const char* layer, int segments = 8);
  void DrawNodeMarker(const ViewNode& n, int size, COLORREF c);

  // Window-space drawing (always GDI).
  void DrawLabel(const double* p, const std::string& text, UINT align, int tenthsOfPoint, const char* face, COLORREF c,
                 const char* layer);
  void DrawLabels(int n, const double (*points)[3], const std::vector<std::string>& texts, UINT align, double angle,
                  COLORREF c, const char* layer);
  void DrawRotatedLabel(int x, int y, const std::vector<std::string>& lines, double angle, UINT align, COLORREF c,
                        const char* layer);
  void DrawWindowText(int x, int y, const std::string& text, double angle, UINT align, int height, COLORREF c,
                      const char* layer) override;
  void DrawArrow(int x1, int y1, int x2, int y2, COLORREF c, const char* layer) override;
  void DrawWindowLine(int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF c, const char* layer) override;

  // Runs a GDI drawing now (GDI mode) or after the OpenGL scene is finished (OpenGL mode).
  void Gdi(std::function<void()> draw);
  // OpenGL mode: draws the outlines kept for the frame (the context still current); the scene
  // is then complete but not yet finished into the DIB.
  void EndScene();
  // OpenGL mode: finishes the scene into the DIB, then runs the GDI drawing kept for it.
  void Flush();

  // Outlines of filled OpenGL polygons: polygon offset units (negative: towards the viewer).
  double wireOffset = -5000000;
  bool wire = true;

 private:
  void WindowLine(int x1, int y1, int x2, int y2, COLORREF c);
  // An outline of a filled face, kept for EndScene: `mode` GL_QUADS or GL_POLYGON, the corners.
  void KeepOutline(unsigned mode, int n, const double (*corners)[3], const uint8_t* visible, COLORREF c);
  std::vector<std::function<void()>> m_overlay;
  // Outlines of the frame in drawing order. Every outline is drawn in line mode with the same
  // polygon offset, and each switch of that state makes the software renderer bin and hand over
  // what it has so far; so they are drawn together after the faces, in one stretch of that
  // state. Order among the outlines is kept (ties at the clamped depth 0 go to the later one); a
  // face or line never ties with an outline pulled towards the viewer, so the picture is the
  // same as drawing each outline right after its face.
  struct OutlineRun {
    unsigned mode;
    int count;
    COLORREF colour;
  };
  std::vector<OutlineRun> m_outlines;
  std::vector<double> m_outlineXyz;
  // Lines not yet handed to OpenGL: the end points as floats (what the renderer keeps of a double
  // vertex) and their colours. They go out as one vertex array before any other OpenGL drawing,
  // so the order of drawing, and with it the picture, is that of the calls; the buffers keep
  // their capacity from frame to frame.
  void FlushLines();
  std::vector<float> m_lineXyz;
  std::vector<uint8_t> m_lineRgb;
  GLUquadric* m_quadric = nullptr;
};

// The painter of the process (the view owns its use).
ScenePainter& TheScenePainter();

// Fills the polygon of window points (even-odd rule, pixel centres) with a colour: GDI's Polygon
// with a null pen.
void FillWindowPolygon(CDC* dc, const int (*pts)[2], int n, COLORREF c);
