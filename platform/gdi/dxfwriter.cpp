// platform/gdi/dxfwriter: groups, sections, tables and entities of the DXF output.
#include "gdi/dxfwriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/paths.h"

// Writes DXF drawings as pairs of a group code and a value, from either 3D model coordinates or
// screen coordinates. Open starts a scratch file beside the target; the header, tables and blocks
// come next, then BeginEntities, the drawing calls and Finish, which ends the file and renames the
// scratch over the target. The first write error is latched in m_failed, later output is skipped,
// and Close then removes the scratch and leaves the target as it was. Drawing calls without an
// open file do nothing. The screen methods also share the rectangle stored by
// WriteScreenHeaderSection, which they need to turn y upwards.
DxfWriter g_dxfWriter;

namespace {
const double kRadToDeg = 57.29577951308232;
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross(const double a[3], const double b[3], double o[3]) {
  // Computed in a temporary so that o may be the same array as a or b.
  double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  o[0] = r[0];
  o[1] = r[1];
  o[2] = r[2];
}
void Unit(double v[3]) {
  double l = std::sqrt(Dot(v, v));
  // A vector of almost no length is left as it is, which avoids a division by zero; callers then
  // get a result that is not of unit length.
  if (l > 1e-10) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}
// Direction angle in radians in [0, 2 pi).
double Angle2D(double x, double y) {
  const double pi = 3.14159265358979323846;
  // A nearly vertical direction is settled here because y / x would blow up. A vector with both
  // parts near zero gets angle 0.
  if (std::fabs(x) < 1e-6) return y > 1e-6 ? pi / 2 : y < -1e-6 ? 3 * pi / 2 : 0;
  // atan covers only the right half plane, so the quadrant is restored below: (-1, -1) gives 45 +
  // 180 = 225 degrees and (1, -1) gives -45 + 360 = 315.
  double t = std::atan(y / x);
  if (x < 0)
    t += pi;
  else if (y < 0)
    t += 2 * pi;
  return t;
}
}  // namespace

void DxfWriter::Failed(const char* what, int err) {
  if (m_failed) return;  // the first failure is the one to report
  m_failed = true;
  m_error = std::string(what) + ": " + std::strerror(err);
}

// Returns 1 when the scratch file is ready, 0 with the reason in m_error otherwise. A drawing
// still open from before is thrown away first. After a failure m_file is null, so later drawing
// calls have no effect.
int DxfWriter::Open(const char* path) {
  Abandon();
  m_error.clear();
  m_failed = false;
  std::string target = NativePath(CString(path ? path : ""));
  struct stat st;
  if (target.empty()) {
    m_error = "no file name";
    return 0;
  }
  if (::stat(target.c_str(), &st) == 0) {
    // Renaming over a folder or a device would fail at the end or, worse, replace the device.
    if (!S_ISREG(st.st_mode)) {
      m_error = target + ": not a regular file";
      return 0;
    }
    // Renaming needs permission on the folder, not on the file, so without this test a read-only
    // drawing would be replaced.
    if (::access(target.c_str(), W_OK) != 0) {
      m_error = target + ": " + std::strerror(errno);
      return 0;
    }
    // Follows symbolic links to the real file; a rename onto the link itself would replace the
    // link and leave the file it points to untouched.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  m_target = target;
  // The scratch sits in the target's own folder, because rename cannot move a file from one file
  // system to another.
  m_scratch = target + ".~wr";
  m_file = std::fopen(m_scratch.c_str(), "w");
  if (!m_file) {
    m_error = m_scratch + ": " + std::strerror(errno);
    return 0;
  }
  if (depthBufferFlag) {
    // The flag is cleared while a file is open; Close and Abandon put the saved value back, so one
    // of them must follow a successful Open.
    m_savedDepth = *depthBufferFlag;
    *depthBufferFlag = 0;
  }
  return 1;
}

// The data is flushed and synced before the rename, so the target's name does not come to stand
// for a half-written file. With no file open the result is true, which means a failed Open has to
// be noticed from its own return value.
bool DxfWriter::Close() {
  if (!m_file) return true;
  if (std::fflush(m_file) != 0) Failed("write", errno);
  // ferror remembers an earlier write error, by which time errno may have been cleared, so a
  // general input/output error is the fallback.
  if (std::ferror(m_file)) Failed("write", errno ? errno : EIO);
  if (!m_failed && ::fsync(fileno(m_file)) != 0) Failed("sync", errno);
  // fclose runs even after a failure, since the stream has to be released; its own error still
  // prevents the rename.
  if (std::fclose(m_file) != 0) Failed("close", errno);
  m_file = nullptr;
  if (!m_failed && std::rename(m_scratch.c_str(), m_target.c_str()) != 0) Failed("rename", errno);
  if (m_failed) std::remove(m_scratch.c_str());
  if (depthBufferFlag) *depthBufferFlag = m_savedDepth;
  return !m_failed;
}

// Drops an unfinished drawing: the scratch is removed, the target is not touched and m_error keeps
// its text.
void DxfWriter::Abandon() {
  if (!m_file) return;
  std::fclose(m_file);
  m_file = nullptr;
  std::remove(m_scratch.c_str());
  if (depthBufferFlag) *depthBufferFlag = m_savedDepth;
}

// Every group passes through this method, WriteReal or WriteInt: the code on one line, padded to
// three places, and the value on the next. Testing m_failed here lets callers write a whole
// drawing without checking each step.
void DxfWriter::WriteString(int code, const char* text) {
  if (m_file && !m_failed && std::fprintf(m_file, "%3d\n%s\n", code, text ? text : "") < 0) Failed("write", errno);
}
void DxfWriter::WriteReal(int code, double v) {
  // Reals are written with six decimals, so smaller differences are lost.
  if (m_file && !m_failed && std::fprintf(m_file, "%3d\n%lf\n", code, v) < 0) Failed("write", errno);
}
void DxfWriter::WriteInt(int code, int v) {
  if (m_file && !m_failed && std::fprintf(m_file, "%3d\n%1d\n", code, v) < 0) Failed("write", errno);
}
// Coordinates use codes ten apart: 10 gives 10, 20 and 30, and 210 gives 210, 220 and 230.
void DxfWriter::WritePoint(int code, const double p[3]) {
  WriteReal(code, p[0]);
  WriteReal(code + 10, p[1]);
  WriteReal(code + 20, p[2]);
}

// ---------------------------------------------------------------- Vek

void DxfWriter::WriteHeaderSection() {
  WriteString(0, "SECTION");
  WriteString(2, "HEADER");
  WriteString(9, "$EXTMIN");
  WriteReal(10, 0);
  WriteReal(20, 0);
  WriteReal(30, -480);
  WriteString(9, "$EXTMAX");
  WriteReal(10, 640);
  WriteReal(20, 500);
  WriteReal(30, 0);
  WriteString(0, "ENDSEC");
}

void DxfWriter::WriteLayer(const char* name, const char* lineType, int flags, int colour) {
  WriteString(0, "LAYER");
  WriteString(2, name);
  WriteInt(70, flags);
  WriteInt(62, colour);
  WriteString(6, lineType);
}

// Declares the layers that the chosen display options can use, so the conditions here have to
// follow the drawing code's choice of names.
void DxfWriter::WriteLayerTable(const DxfLayerConditions& c) {
  WriteString(0, "TABLE");
  WriteString(2, "LAYER");
  auto L = [&](bool cond, const char* name, int colour) {
    if (cond) WriteLayer(name, "CONTINUOUS", 2, colour);
  };
  // In mode 0 elements go on layers named after their type. In other modes the program's own
  // layers at the end replace those, while the label and load layers are declared in both.
  bool byType = layerMode == 0;
  L(c.nodes && byType, "NODE", 220);
  L(c.nodes && c.nodeNumbers, "NODENUM", 200);
  L(c.nodes && c.loads, "NODETEMPERATURE", 210);
  L(c.nodes && c.loads && c.nodeLoads, "NODELOAD", 210);
  L(c.frames && c.beamsShown && byType, "BEAM", 1);
  L(c.frames && c.columnsShown && byType, "COLUMN", 10);
  L(c.frames && c.beamsShown && c.elementNumbers, "BEAMNUM", 200);
  L(c.frames && c.columnsShown && c.elementNumbers, "COLUMNNUM", 190);
  L(c.frames && c.beamsShown && c.sectionNames, "BEAMSECTION", 201);
  L(c.frames && c.columnsShown && c.sectionNames, "COLUMNSECTION", 150);
  L(c.frames && c.beamsShown && c.materialLabels, "BEAMMATERIAL", 211);
  L(c.frames && c.columnsShown && c.materialLabels, "COLUMNMATERIAL", 171);
  L(c.loads && c.frameLoads, "FRAMELOAD", 210);
  L(c.thicknessLabels && c.cables, "PRESTRESS", 210);
  L(c.shells && byType, "SHELL", 6);
  L(c.shells && c.elementNumbers, "SHELLNUM", 62);
  L(c.shells && c.materialLabels, "SHELLMATERIAL", 72);
  L(c.shells && c.thicknessLabels, "SHELLTHICKNESS", 82);
  L(c.loads && c.shellLoads, "SHELLLOAD", 210);
  L(c.walls && byType, "WALL", 5);
  L(c.walls, "WALLHOLE", 2);
  L(c.walls && c.elementNumbers, "WALLNUM", 181);
  L(c.walls && c.materialLabels, "WALLMATERIAL", 191);
  L(c.walls && c.thicknessLabels, "WALLTHICKNESS", 201);
  L(c.loads && c.wallLoads, "WALLLOAD", 210);
  L(c.solids && byType, "TSLAB", 233);
  L(c.solids && c.elementNumbers, "TSLABNUM", 221);
  L(c.solids && c.materialLabels, "TSLABMATERIAL", 241);
  L(c.loads && c.solidLoads, "TSLABLOAD", 210);
  L(c.loads && c.regionLoads, "STIFFLOAD", 210);
  if (!byType)
    for (size_t i = 0; i < c.programLayers.size(); ++i)
      WriteLayer(c.programLayers[i].c_str(), "CONTINUOUS", 2, (int)i + 1);
  WriteString(0, "ENDTAB");
}

void DxfWriter::WriteViewportTable(const double dir[3], const double centre[3], double height) {
  WriteString(0, "TABLE");
  WriteString(2, "VPORT");
  WriteInt(70, 2);
  WriteString(0, "VPORT");
  WriteString(2, "*ACTIVE");
  WriteInt(70, 0);
  WriteReal(10, 0);
  WriteReal(20, 0);
  WriteReal(11, 1);
  WriteReal(21, 1);
  WriteReal(12, -0.5594290181353366);
  WriteReal(22, -0.0676111567877342);
  WriteReal(13, 0);
  WriteReal(23, 0);
  WriteReal(14, 1);
  WriteReal(24, 1);
  WriteReal(15, 0);
  WriteReal(25, 0);
  // The three values that come from the caller: the view direction, the target point and the view
  // height in group 40. The other groups are constants.
  WritePoint(16, dir);
  WritePoint(17, centre);
  WriteReal(40, height);
  WriteReal(41, 1.912393162393162);
  WriteReal(42, 50);
  WriteReal(43, 0);
  WriteReal(44, 0);
  WriteReal(50, 0);
  WriteReal(51, 0);
  WriteInt(71, 0);
  WriteInt(72, 100);
  WriteInt(73, 1);
  WriteInt(74, 1);
  WriteInt(75, 0);
  WriteInt(76, 0);
  WriteInt(77, 0);
  WriteInt(78, 0);
  WriteString(0, "ENDTAB");
}

void DxfWriter::WriteTablesSection(const DxfLayerConditions& c, const double dir[3], const double centre[3],
                                   double height) {
  WriteString(0, "SECTION");
  WriteString(2, "TABLES");
  WriteLayerTable(c);
  WriteViewportTable(dir, centre, height);
  WriteString(0, "ENDSEC");
}

void DxfWriter::WriteBlocksSection() {
  WriteString(0, "SECTION");
  WriteString(2, "BLOCKS");
  WriteString(0, "ENDSEC");
}
// Opens the section that holds the drawn entities; EndEntities is its counterpart.
void DxfWriter::BeginEntities() {
  WriteString(0, "SECTION");
  WriteString(2, "ENTITIES");
}
// Also writes the end-of-file mark, so nothing may follow. Finish calls this itself, and a caller
// that uses Finish must not call it as well.
void DxfWriter::EndEntities() {
  WriteString(0, "ENDSEC");
  WriteString(0, "EOF");
}

void DxfWriter::Line(const double p1[3], const double p2[3], const char* layer) {
  if (!m_file) return;
  WriteString(0, "LINE");
  WriteString(8, layer);
  WritePoint(10, p1);
  WritePoint(11, p2);
}

// Mode 5 writes one filled face and mode 6 its four edges as lines; other modes draw nothing. The
// corners go round the outline. A triangle passes its third corner twice.
void DxfWriter::Face(const double p1[3], const double p2[3], const double p3[3], const double p4[3], const char* layer,
                     int mode) {
  if (!m_file) return;
  if (mode == 5) {
    WriteString(0, "3DFACE");
    WriteString(8, layer);
    WritePoint(10, p1);
    WritePoint(11, p2);
    WritePoint(12, p3);
    WritePoint(13, p4);
  } else if (mode == 6) {
    Line(p1, p2, layer);
    Line(p2, p3, layer);
    Line(p3, p4, layer);
    Line(p4, p1, layer);
  }
}

// Builds the object coordinate system that DXF readers derive from a normal. The file carries only
// the normal in group 210, so these axes must follow the standard's rule exactly or circles and
// texts land elsewhere.
void DxfWriter::ObjectAxes(const double normal[3], double a[3][3]) const {
  double n[3] = {normal[0], normal[1], normal[2]};
  // The normal is turned towards the viewer, so that text is not seen from behind.
  if (Dot(n, viewDir) < 0) {
    n[0] = -n[0];
    n[1] = -n[1];
    n[2] = -n[2];
  }
  // Must come before the 1/64 test below, which is defined for a normal of unit length.
  Unit(n);
  double aux[3] = {0, 0, 1};
  // Close to the world Z axis, a cross product with Z would nearly vanish, so Y is used instead.
  // For the normal (0, 0, 1) this gives the axes (1, 0, 0) and (0, 1, 0), the same as the world's.
  if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) {
    aux[1] = 1;
    aux[2] = 0;
  }
  Cross(aux, n, a[0]);
  Unit(a[0]);
  Cross(n, a[0], a[1]);
  a[2][0] = n[0];
  a[2][1] = n[1];
  a[2][2] = n[2];
}

void DxfWriter::Circle(const double centre[3], double radius, const double normal[3], const char* layer) {
  if (!m_file) return;
  double a[3][3];
  ObjectAxes(normal, a);
  // The centre is expressed along the object axes by dot products, as CIRCLE expects it. The axes
  // must come from the same call that supplies the normal written at the end.
  double c[3] = {Dot(a[0], centre), Dot(a[1], centre), Dot(a[2], centre)};
  WriteString(0, "CIRCLE");
  WriteString(8, layer);
  WritePoint(10, c);
  WriteReal(40, radius);
  WritePoint(210, a[2]);
}

// Centres a text along the segment p1 to p2, shifted sideways by offset text heights times 1.3.
// Both ends are first brought into object coordinates, because the angle and the shift are
// measured in that plane.
void DxfWriter::Text(const double p1[3], const double p2[3], const double normal[3], double offset, const char* text,
                     double widthFactor, double height, double oblique, const char* style, const char* layer) {
  if (!m_file) return;
  double a[3][3];
  ObjectAxes(normal, a);
  double q1[3] = {Dot(a[0], p1), Dot(a[1], p1), Dot(a[2], p1)}, q2[3] = {Dot(a[0], p2), Dot(a[1], p2), Dot(a[2], p2)};
  double mid[3] = {(q1[0] + q2[0]) / 2, (q1[1] + q2[1]) / 2, (q1[2] + q2[2]) / 2};
  double angle = Angle2D(q2[0] - q1[0], q2[1] - q1[1]) * kRadToDeg;
  // Text that would read right to left is turned round and kept on the same side of the segment.
  if (angle > 90 && angle < 270) {
    // Brings the angle between -90 and 90 degrees. For 180 degrees and offset 0.2, the angle
    // becomes 0 and the offset -1.6: the shift was -0.26 heights in y and is now -2.08, still
    // below the segment. Exactly 90 or 270 degrees is left alone.
    angle -= 180;
    offset = -offset - 1.4;
  }
  double r = angle / kRadToDeg;
  // The shift runs along the segment's direction turned by a quarter circle to the left, so a
  // positive offset moves a horizontal text up.
  double dx = -std::sin(r) * offset * height * 1.3, dy = std::cos(r) * offset * height * 1.3;
  WriteString(0, "TEXT");
  WriteString(8, layer);
  WriteReal(10, q1[0] + dx);
  WriteReal(20, q1[1] + dy);
  WriteReal(30, q1[2]);
  WriteReal(40, height);
  WriteString(1, text);
  // With the justification in groups 72 and 73 set, readers place the text by this second point,
  // the middle of the segment.
  WriteReal(11, mid[0] + dx);
  WriteReal(21, mid[1] + dy);
  WriteReal(31, mid[2]);
  // Angle, width factor and slant are left out when they equal the DXF defaults of 0, 1 and 0.
  if (std::fabs(angle) > 0.0001) WriteReal(50, angle);
  if (std::fabs(widthFactor - 1) > 0.0001) WriteReal(41, widthFactor);
  if (std::fabs(oblique) > 0.0001) WriteReal(51, oblique);
  if (style && *style) WriteString(7, style);
  WriteInt(72, 1);
  WriteInt(73, 1);
  WritePoint(210, a[2]);
}

// Places a text at one point with a given angle, which is in radians and measured in the object
// plane. Unlike Text it does not turn an upside-down text round; the caller chooses the angle.
void DxfWriter::LocalText(const double p[3], const double normal[3], double offset, double angle, const char* text,
                          double widthFactor, double height, double oblique, const char* style, const char* layer) {
  if (!m_file) return;
  double a[3][3];
  ObjectAxes(normal, a);
  double q[3] = {Dot(a[0], p), Dot(a[1], p), Dot(a[2], p)};
  double dx = -std::sin(angle) * offset * height * 1.3, dy = std::cos(angle) * offset * height * 1.3;
  double at[3] = {q[0] + dx, q[1] + dy, q[2]};
  WriteString(0, "TEXT");
  WriteString(8, layer);
  WritePoint(10, at);
  // The same point is written twice because a centred text is placed by the second one.
  WritePoint(11, at);
  WriteReal(40, height);
  WriteString(1, text);
  WriteReal(50, angle * kRadToDeg);
  WriteReal(41, widthFactor);
  WriteReal(51, oblique);
  if (style && *style) WriteString(7, style);
  WriteInt(72, 1);
  WriteInt(73, 0);
  WritePoint(210, a[2]);
}

void DxfWriter::Solid(const double (*pts)[3], int count, double thickness, const char* layer) {
  if (!m_file || count < 3) return;
  // SOLID expects its last two corners crosswise. Corners 0, 1, 2, 3 round a square are written as
  // 0, 1, 3, 2; in plain order the fill would be a bow tie. A triangle repeats its last corner.
  static const int kThree[4] = {0, 1, 2, 2}, kFour[4] = {0, 1, 3, 2};
  const int* order = count == 3 ? kThree : kFour;
  WriteString(0, "SOLID");
  WriteString(8, layer);
  for (int i = 0; i < 4; ++i) WritePoint(10 + i, pts[order[i]]);
  WriteReal(39, thickness);
}

// Draws a solid element as its outer faces: 6 for 8 nodes, 5 for 6 nodes and 4 for 4 nodes.
// Another kind draws nothing. The tables number the nodes from 1, which leaves 0 free to mark a
// triangle.
void DxfWriter::SolidFaces(const double (*nodes)[3], int kind, const char* layer) {
  static const int kHex[6][4] = {{1, 4, 8, 5}, {2, 3, 7, 6}, {1, 5, 6, 2}, {4, 8, 7, 3}, {1, 2, 3, 4}, {5, 6, 7, 8}};
  static const int kWedge[5][4] = {{2, 1, 4, 5}, {2, 3, 6, 5}, {1, 3, 6, 4}, {1, 2, 3, 0}, {4, 5, 6, 0}};
  static const int kTet[4][4] = {{1, 2, 3, 0}, {1, 3, 4, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}};
  const int(*faces)[4] = nullptr;
  int nf = 0;
  if (kind == 8) {
    faces = kHex;
    nf = 6;
  } else if (kind == 6) {
    faces = kWedge;
    nf = 5;
  } else if (kind == 4) {
    faces = kTet;
    nf = 4;
  }
  for (int f = 0; f < nf; ++f) {
    const int* q = faces[f];
    int d = q[3] ? q[3] : q[2];  // a 0 in the fourth place repeats the third node
    // For the wedge face {1, 2, 3, 0} this passes nodes[0], nodes[1], nodes[2] and nodes[2] again.
    Face(nodes[q[0] - 1], nodes[q[1] - 1], nodes[q[2] - 1], nodes[d - 1], layer, 5);
  }
}

// ---------------------------------------------------------------- Posta

void DxfWriter::WriteScreenHeaderSection(const ScreenRect& r) {
  // Kept for ScreenLine, ScreenCircle and ScreenText, which subtract y from its bottom edge; this
  // call must therefore come before them.
  screen = r;
  WriteString(0, "SECTION");
  WriteString(2, "HEADER");
  WriteString(9, "$EXTMIN");
  WriteInt(10, r.left);
  WriteInt(20, r.top);
  WriteReal(30, 0);
  WriteString(9, "$EXTMAX");
  WriteInt(10, r.right);
  WriteInt(20, r.bottom);
  WriteReal(30, 0);
  WriteString(0, "ENDSEC");
}

void DxfWriter::WriteScreenLayerTable(const DxfScreenLayers& l) {
  WriteString(0, "TABLE");
  WriteString(2, "LAYER");
  // A layer that is switched on brings a second one for its texts, with a colour of its own.
  for (const DxfScreenLayer& x : l)
    if (x.on) {
      WriteLayer(x.name, "CONTINUOUS", 2, x.colour);
      WriteLayer(x.text, "CONTINUOUS", 2, x.textColour);
    }
  // The force diagrams' pair, declared in every drawing.
  WriteLayer("FORCE", "CONTINUOUS", 2, 200);
  WriteLayer("FORCETXT", "CONTINUOUS", 2, 230);
  WriteString(0, "ENDTAB");
}

void DxfWriter::WriteScreenVportTable(const ScreenRect& r) {
  WriteString(0, "TABLE");
  WriteString(2, "VPORT");
  WriteInt(70, 2);
  WriteString(0, "VPORT");
  WriteString(2, "*ACTIVE");
  WriteInt(70, 0);
  WriteReal(10, 0);
  WriteReal(20, 0);
  WriteReal(11, 1);
  WriteReal(21, 1);
  WriteReal(12, -0.5594290181353366);
  WriteReal(22, -0.0676111567877342);
  WriteReal(13, 0);
  WriteReal(23, 0);
  WriteReal(14, 1);
  WriteReal(24, 1);
  WriteReal(15, 0);
  WriteReal(25, 0);
  // The view looks straight down the Z axis, as the screen drawing is flat.
  WriteReal(16, 0);
  WriteReal(26, 0);
  WriteReal(36, 1);
  // Half of right and bottom is the middle of a rectangle that starts at (0, 0).
  WriteReal(17, r.right * 0.5);
  WriteReal(27, r.bottom * 0.5);
  WriteReal(37, 0);
  WriteInt(40, r.bottom - r.top);
  WriteReal(41, 1.912393162393162);
  WriteReal(42, 50);
  WriteReal(43, 0);
  WriteReal(44, 0);
  WriteReal(50, 0);
  WriteReal(51, 0);
  WriteInt(71, 0);
  WriteInt(72, 100);
  WriteInt(73, 1);
  WriteInt(74, 1);
  WriteInt(75, 0);
  WriteInt(76, 0);
  WriteInt(77, 0);
  WriteInt(78, 0);
  WriteString(0, "ENDTAB");
}

void DxfWriter::WriteScreenTablesSection(const DxfScreenLayers& l, const ScreenRect& r) {
  WriteString(0, "SECTION");
  WriteString(2, "TABLES");
  WriteScreenLayerTable(l);
  WriteScreenVportTable(r);
  WriteString(0, "ENDSEC");
}

void DxfWriter::ScreenLine(int x1, int y1, int x2, int y2, const char* layer) {
  if (!m_file) return;
  WriteString(0, "LINE");
  WriteString(8, layer);
  WriteInt(10, x1);
  // Screen y grows downwards and DXF y upwards: with a bottom edge of 480, y = 10 becomes 470.
  WriteInt(20, screen.bottom - y1);
  WriteInt(11, x2);
  WriteInt(21, screen.bottom - y2);
}

void DxfWriter::ScreenCircle(int x, int y, int radius, const char* layer) {
  if (!m_file) return;
  WriteString(0, "CIRCLE");
  WriteString(8, layer);
  WriteInt(10, x);
  WriteInt(20, screen.bottom - y);
  WriteInt(40, radius);
}

// Takes the angle in degrees, unlike LocalText, and moves the text by lineOffset heights at right
// angles to its direction.
void DxfWriter::ScreenText(int x, int y, float lineOffset, double angleDeg, const char* text, double height,
                           const char* layer, int alignFlags) {
  if (!m_file) return;
  double a = angleDeg * 0.017453292519943295, k = lineOffset * height;
  // The shift is added after y has been flipped, so a positive offset moves a horizontal text up:
  // lineOffset 1 with height 12 raises it by 12.
  double X = x - std::sin(a) * k, Y = (screen.bottom - y) + std::cos(a) * k;
  // The low three bits choose the DXF justification: 0 is left, 2 is right and other values are
  // centred, so 6 gives 1.
  int low = alignFlags & 7, just = low == 0 ? 0 : low == 2 ? 2 : 1;
  WriteString(0, "TEXT");
  WriteString(8, layer);
  WriteReal(10, X);
  WriteReal(20, Y);
  WriteReal(40, height);
  WriteString(1, text);
  WriteReal(11, X);
  WriteReal(21, Y);
  WriteReal(50, angleDeg);
  WriteInt(72, just);
  WriteInt(73, 0);
}

// Ends the entities and the file, then returns what Close reports; true means the target now holds
// the new drawing, or that no file was open.
bool DxfWriter::Finish() {
  if (!m_file) return true;
  EndEntities();
  return Close();
}
