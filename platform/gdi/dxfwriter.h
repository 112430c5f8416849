// platform/gdi/dxfwriter: the one DXF output object of Vek and Posta. While it holds an open file,
// drawing routines also emit DXF entities through it.
//
// Every group is two text lines: the code printed "%3d\n", then the value: a string "%s\n", a
// real "%lf\n" (six decimals, "C" locale) or an integer "%1d\n".
//
// The drawing is written to a scratch file beside the target ("NAME.~wr") and renamed over the
// target only when the whole file reached the disk (Close or Finish). An output that is opened
// again, abandoned, destroyed with the writer or fails on any write leaves no file behind, and an
// older file of the target's name stays as it was. Every write is checked; the first failure is
// kept in LastError and reported by Close.
//
// Vek writes model coordinates (HEADER with fixed extents, TABLES with the layer and viewport
// tables, empty BLOCKS, then the ENTITIES of one redraw); Posta writes window pixels with y
// turned upwards (y' = bottom - y) and its own layer pairs.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Which layers the layer table declares (the display switches and what the model holds).
struct DxfLayerConditions {
  bool nodes = false, nodeNumbers = false, loads = false, nodeLoads = false;
  bool frames = false, beamsShown = false, columnsShown = false;
  bool elementNumbers = false, sectionNames = false, materialLabels = false, thicknessLabels = false;
  bool frameLoads = false, cables = false;
  bool shells = false, shellLoads = false;
  bool walls = false, wallLoads = false;
  bool solids = false, solidLoads = false;
  bool regionLoads = false;
  std::vector<std::string> programLayers;  // the model's drawing layers, in table order
};

// A layer pair of Posta's drawing: the strokes' layer and their labels' layer, each with its colour
// number. A pair that is off is not declared.
struct DxfScreenLayer {
  const char* name = nullptr;
  int colour = 0;
  const char* text = nullptr;
  int textColour = 0;
  bool on = false;
};
// Posta's layer pairs in the order the table declares them.
using DxfScreenLayers = std::vector<DxfScreenLayer>;

class DxfWriter {
 public:
  DxfWriter() = default;
  ~DxfWriter() { Abandon(); }
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  // Abandons an output still open, then opens the scratch file of `path` (a path of the system,
  // GBK). Saves the depth-buffer switch (when one is attached) and turns it off, so that no
  // hidden-line pass drops geometry. 0 (with LastError) when the scratch file cannot be made, or
  // when the target exists and is not a writable regular file (a folder, a device, a read-only
  // file); a symbolic link is followed and the file it names is replaced.
  int Open(const char* path);
  // Ends the output as it stands: flushes it to the disk and renames it over the target. False
  // (the scratch file removed, the target untouched, the reason in LastError) when any write
  // failed; true without an open output.
  bool Close();
  // Drops an open output: the scratch file is removed, the target untouched.
  void Abandon();
  bool IsOpen() const { return m_file != nullptr; }
  const std::string& LastError() const { return m_error; }

  void WriteString(int code, const char* text);
  void WriteReal(int code, double v);
  void WriteInt(int code, int v);
  void WritePoint(int code, const double p[3]);  // codes code, code+10, code+20

  // ---- Vek: model space ----
  void WriteHeaderSection();
  // viewDir: the view direction; extentsCentre: centre of the model box; viewHeight: the height of
  // the current view window in model units.
  void WriteTablesSection(const DxfLayerConditions& c, const double viewDir[3], const double extentsCentre[3],
                          double viewHeight);
  void WriteLayerTable(const DxfLayerConditions& c);
  void WriteLayer(const char* name, const char* lineType, int flags, int colour);
  void WriteViewportTable(const double viewDir[3], const double extentsCentre[3], double viewHeight);
  void WriteBlocksSection();
  void BeginEntities();
  void EndEntities();  // ENDSEC, EOF

  void Line(const double p1[3], const double p2[3], const char* layer);
  void Face(const double p1[3], const double p2[3], const double p3[3], const double p4[3], const char* layer,
            int mode);
  void Circle(const double centre[3], double radius, const double normal[3], const char* layer);
  void Text(const double p1[3], const double p2[3], const double normal[3], double offset, const char* text,
            double widthFactor, double height, double oblique, const char* style, const char* layer);
  void LocalText(const double p[3], const double normal[3], double offset, double angle, const char* text,
                 double widthFactor, double height, double oblique, const char* style, const char* layer);
  void Solid(const double (*pts)[3], int count, double thickness, const char* layer);
  // Faces of a solid element (kind 8 hexahedron, 6 wedge, 4 tetrahedron) as 3DFACE entities.
  void SolidFaces(const double (*nodes)[3], int kind, const char* layer);

  // ---- Posta: window pixels ----
  struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  void WriteScreenHeaderSection(const ScreenRect& r);
  void WriteScreenTablesSection(const DxfScreenLayers& l, const ScreenRect& r);
  void WriteScreenLayerTable(const DxfScreenLayers& l);
  void WriteScreenVportTable(const ScreenRect& r);
  void ScreenLine(int x1, int y1, int x2, int y2, const char* layer);
  void ScreenCircle(int x, int y, int radius, const char* layer);
  void ScreenText(int x, int y, float lineOffset, double angleDeg, const char* text, double height, const char* layer,
                  int alignFlags);
  // ENDSEC, EOF and Close; true without an open file.
  bool Finish();

  unsigned char layerMode = 0;     // 0 layers by element type, 1 by the program's drawing layers
  int* depthBufferFlag = nullptr;  // the view's switch, saved by Open and restored by Close
  double viewDir[3] = {0.26534633, -0.926921, 0.26534633};  // for turning normals to the viewer
  ScreenRect screen;                                        // Posta's viewport

 private:
  void Failed(const char* what, int err);
  // Turns the normal towards the viewer and builds the object coordinate system of DXF's
  // arbitrary axis rule; returns the rows X, Y, N.
  void ObjectAxes(const double normal[3], double axes[3][3]) const;
  FILE* m_file = nullptr;
  std::string m_target, m_scratch;  // native paths of the output
  bool m_failed = false;            // a write of the open output failed
  std::string m_error;
  int m_savedDepth = 0;
};

extern DxfWriter g_dxfWriter;
