// postprocessor/view/ScenePainter: drawing primitives of Posta's view in OpenGL and GDI.
#include "view/ScenePainter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "doc/PlaneGeometry.h"
#include "gdi/metafile.h"
#include "view/DxfExport.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "doc/ViewRecords.h"
#include "gdi/CDC.h"
#include "gl/wgl.h"

namespace {

void GlColour(COLORREF c) {
  const GLubyte rgb[3] = {GLubyte(GetRValue(c)), GLubyte(GetGValue(c)), GLubyte(GetBValue(c))};
  glColor3ubv(rgb);
}

// A font of the settings' face at a pixel height and angle (degrees).
void MakeTextFont(CFont& f, int height, double angle) {
  const TextFont& t = PostaSettings().options.fontText;
  const int tenth = static_cast<int>(angle * 10);
  f.CreateFont(-std::max(1, height), 0, tenth, tenth, t.weight, t.italic, t.underline, t.strikeOut, t.charSet, 0, 0, 0,
               t.pitchAndFamily, t.faceName);
}

// Runs out() with font f, a transparent background, text colour c and alignment align selected into
// dc, then puts back what was selected before: the device context is the view's, shared with
// everything else drawn in the frame.
template <class F>
void WithTextState(CDC* dc, CFont& f, COLORREF c, UINT align, F out) {
  CFont* of = dc->SelectObject(&f);
  const int om = dc->SetBkMode(TRANSPARENT);
  const COLORREF oc = dc->SetTextColor(c);
  const UINT oa = dc->SetTextAlign(align);
  out();
  dc->SetTextAlign(oa), dc->SetTextColor(oc), dc->SetBkMode(om), dc->SelectObject(of);
}

// While a DXF output is open every GDI stroke and text is also written as an entity in window
// pixels, on the layer of the object it belongs to ("0" when none is named).
const char* LayerOf(const char* layer) { return layer && *layer ? layer : "0"; }
void DxfLine(int x1, int y1, int x2, int y2, const char* layer) {
  if (DxfWriting()) g_dxfWriter.ScreenLine(x1, y1, x2, y2, LayerOf(layer));
}
void DxfText(int x, int y, float line, double angle, const std::string& text, double height, const char* layer,
             UINT align) {
  if (DxfWriting()) g_dxfWriter.ScreenText(x, y, line, angle, text.c_str(), height, LayerOf(layer), int(align));
}
}  // namespace

ScenePainter& TheScenePainter() {
  static ScenePainter painter;
  return painter;
}

ScenePainter::ScenePainter() = default;

ScenePainter::~ScenePainter() {
  if (m_quadric) gluDeleteQuadric(m_quadric);
}

void ScenePainter::Capture(int width, int height, const double* mv, const double* proj, double pixelsPerUnit) {
  viewport[0] = 0, viewport[1] = 0, viewport[2] = width, viewport[3] = height;
  std::copy(mv, mv + 16, modelview);
  std::copy(proj, proj + 16, projection);
  pixelScale = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
}

int ScenePainter::ProjectToWindow(const double* p, int& x, int& y, float* depth) const {
  double wx = 0, wy = 0, wz = 0;
  if (!gluProject(p[0], p[1], p[2], modelview, projection, viewport, &wx, &wy, &wz)) {
    x = y = 0;
    return 0;
  }
  // A point of a coordinate that is not a finite number (a damaged NAME.XYZ) lies nowhere: 0, and its
  // pixel far off the window; a point far off the view is held within +-2^29 pixels, so that no sum or
  // difference of window pixels (the lines, the DXF output) leaves the integers.
  constexpr double limit = 1 << 29;
  auto pixel = [](double v) { return static_cast<int>(v > limit ? limit : v < -limit ? -limit : v); };
  if (!std::isfinite(wx) || !std::isfinite(wy)) {
    x = y = -(1 << 29);
    return 0;
  }
  x = pixel(wx);
  y = pixel(viewport[3] - wy);
  if (depth) *depth = static_cast<float>(wz);
  return 1;
}

int ScenePainter::UnProject(double x, double y, double depth, double* p) const {
  return gluUnProject(x, viewport[3] - y, depth, modelview, projection, viewport, &p[0], &p[1], &p[2]) ? 1 : 0;
}

int ScenePainter::IsFrontFacing(const double* p1, const double* p2, const double* p3) const {
  const Vector3 n = Vector3::FromPoints(p1, p2).Cross(Vector3::FromPoints(p1, p3));
  // The third row of the model-view matrix (column-major storage).
  const Vector3 row(modelview[2], modelview[6], modelview[10]);
  return n.Dot(row) > -1e-7 ? 1 : 0;
}

double ScenePainter::ScreenAngleOfSegment(const double* p, const double* q) const {
  int x1, y1, x2, y2;
  ProjectToWindow(p, x1, y1);
  ProjectToWindow(q, x2, y2);
  return ScreenAngle(x1, -y1, x2, -y2);
}

void ScenePainter::Gdi(std::function<void()> draw) {
  if (gl)
    m_overlay.push_back(std::move(draw));
  else if (dc)
    draw();
}

void ScenePainter::KeepOutline(unsigned mode, int n, const double (*corners)[3], const uint8_t* visible, COLORREF c) {
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (!visible || visible[i]) m_outlineXyz.insert(m_outlineXyz.end(), corners[i], corners[i] + 3), ++kept;
  if (kept) m_outlines.push_back({mode, kept, c});
}

void ScenePainter::FlushLines() {
  if (m_lineXyz.empty()) return;
  if (gl) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_lineXyz.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, m_lineRgb.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(m_lineXyz.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  m_lineXyz.clear();
  m_lineRgb.clear();
}

void ScenePainter::EndScene() {
  FlushLines();
  if (m_outlines.empty()) return;
  if (gl) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, static_cast<GLfloat>(wireOffset));
    const double* p = m_outlineXyz.data();
    for (const OutlineRun& r : m_outlines) {
      GlColour(r.colour);
      glBegin(r.mode);
      for (int i = 0; i < r.count; ++i, p += 3) glVertex3dv(p);
      glEnd();
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
  }
  m_outlines.clear();
  m_outlineXyz.clear();
}

void ScenePainter::Flush() {
  if (gl) glFinish();
  m_lineXyz.clear();
  m_lineRgb.clear();
  m_outlines.clear();
  m_outlineXyz.clear();
  std::vector<std::function<void()>> todo;
  todo.swap(m_overlay);
  if (dc)
    for (auto& f : todo) f();
}

void ScenePainter::WindowLine(int x1, int y1, int x2, int y2, COLORREF c) {
  CPen pen(PS_SOLID, 0, c);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  dc->SetPixel(x2, y2, c);  // the end pixel too: a member reaches its node
  dc->SelectObject(old);
}

void ScenePainter::DrawLine(const double* p, const double* q, COLORREF c, const char* layer) {
  DrawSegments(1, reinterpret_cast<const double(*)[3]>(p), reinterpret_cast<const double(*)[3]>(q), c, layer);
}

void ScenePainter::DrawSegments(int n, const double (*starts)[3], const double (*ends)[3], COLORREF c,
                                const char* layer) {
  if (n <= 0) return;
  if (gl) {
    const uint8_t rgb[3] = {uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c))};
    for (int i = 0; i < n; ++i) {
      for (const double* p : {starts[i], ends[i]}) {
        m_lineXyz.insert(m_lineXyz.end(), {float(p[0]), float(p[1]), float(p[2])});
        m_lineRgb.insert(m_lineRgb.end(), rgb, rgb + 3);
      }
    }
    return;
  }
  if (!dc) return;
  for (int i = 0; i < n; ++i) {
    int x1, y1, x2, y2;
    // A line with an end that lies nowhere is left out of the picture and of the DXF output.
    if (!ProjectToWindow(starts[i], x1, y1) || !ProjectToWindow(ends[i], x2, y2)) continue;
    WindowLine(x1, y1, x2, y2, c);
    DxfLine(x1, y1, x2, y2, layer);
  }
}

void ScenePainter::FillPolygon(const double (*corners)[3], bool outline, COLORREF outlineColour, bool fill,
                               COLORREF fillColour, const char* layer) {
  if (gl) {
    FlushLines();
    if (fill) {
      GlColour(fillColour);
      glBegin(GL_QUADS);
      for (int i = 0; i < 4; ++i) glVertex3dv(corners[i]);
      glEnd();
    }
    if (outline) KeepOutline(GL_QUADS, 4, corners, nullptr, outlineColour);
    return;
  }
  if (!dc) return;
  int w[4][2];
  // A face with a corner that lies nowhere is left out like a line with such an end.
  for (int i = 0; i < 4; ++i)
    if (!ProjectToWindow(corners[i], w[i][0], w[i][1])) return;
  if (fill) FillWindowPolygon(dc, w, 4, fillColour);
  if (outline)
    for (int i = 0; i < 4; ++i) WindowLine(w[i][0], w[i][1], w[(i + 1) % 4][0], w[(i + 1) % 4][1], outlineColour);
  // The drawing takes the quadrilateral's boundary whether it is outlined or only filled.
  for (int i = 0; i < 4; ++i) DxfLine(w[i][0], w[i][1], w[(i + 1) % 4][0], w[(i + 1) % 4][1], layer);
}

void ScenePainter::DrawContourFan(int n, const uint8_t* visible, const double (*points)[3], const int (*window)[2],
                                  const double* values, const ResultPicture* colours, COLORREF c, const char* layer) {
  if (n <= 0) return;
  if (!gl) {
    if (!dc) return;
    // Outline through the visible window points, closing at point 0.
    int prev = -1;
    for (int i = 0; i <= n; ++i) {
      const int k = i % n;
      if (!visible[k]) continue;
      if (prev >= 0) {
        WindowLine(window[prev][0], window[prev][1], window[k][0], window[k][1], c);
        DxfLine(window[prev][0], window[prev][1], window[k][0], window[k][1], layer);
      }
      prev = k;
      if (i == n) break;
    }
    return;
  }
  FlushLines();
  if (values && colours) {
    const ResultPicture& sc = *colours;
    double centre[3] = {0, 0, 0}, cv = 0;
    int m = 0;
    for (int i = 0; i < n; ++i)
      if (visible[i]) {
        for (int d = 0; d < 3; ++d) centre[d] += points[i][d];
        cv += values[i];
        ++m;
      }
    if (m == 0) return;
    for (double& v : centre) v /= m;
    cv /= m;
    const COLORREF centreColour = sc.FaceColour(cv);
    glBegin(GL_TRIANGLES);
    int prev = visible[0] ? 0 : -1;
    for (int i = 1; i <= n; ++i) {
      const int k = i % n;
      if (!visible[k]) continue;
      if (prev >= 0) {
        GlColour(sc.FaceColour(values[prev]));
        glVertex3dv(points[prev]);
        GlColour(sc.FaceColour(values[k]));
        glVertex3dv(points[k]);
        GlColour(centreColour);
        glVertex3dv(centre);
      }
      prev = k;
    }
    glEnd();
  } else {
    GlColour(c);
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i)
      if (visible[i]) glVertex3dv(points[i]);
    glEnd();
  }
  if (wire) KeepOutline(GL_POLYGON, n, points, visible, c ^ 0x555555);
}

void ScenePainter::DrawMemberLine(const ViewNode& I, const ViewNode& J, COLORREF c, const char* layer) {
  // A member at a node that lies nowhere (a coordinate of a damaged NAME.XYZ that is not a finite
  // number) is left out, as DrawSegments leaves out such a line.
  auto lies = [](const ViewNode& n) {
    double p[3];
    DisplacedPosition(n, p);
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  };
  if (!lies(I) || !lies(J)) return;
  if (gl) {
    double p[3], q[3];
    DisplacedPosition(I, p);
    DisplacedPosition(J, q);
    DrawLine(p, q, c, layer);
    return;
  }
  if (!dc) return;
  WindowLine(I.winX, I.winY, J.winX, J.winY, c);
  DxfLine(I.winX, I.winY, J.winX, J.winY, layer);
}

void ScenePainter::DrawDeformedMember(const ViewNode& I, const ViewNode& J, const double* rI, const double* rJ,
                                      COLORREF c, const char* layer, int segments) {
  const double scale = TheResultDisplay().DisplacementScale();
  const Vector3 A(I.xyz.data()), B(J.xyz.data());
  const Vector3 A1 = A + Vector3(I.disp), B1 = B + Vector3(J.disp);
  Vector3 e = B - A;
  const double L = e.Length();
  if (L > 1e-15) e *= 1 / L;
  // Tangent of the curve at an end from the end's rotation vector r: the axis turned by the
  // rotation's component about the axis' normal in the plane of e and r.
  auto tangent = [&](const double* rot) {
    const Vector3 r(rot);
    Vector3 p = r.Cross(e);
    p.Normalize();
    const Vector3 n = e.Cross(p);
    const double th = n.Dot(r);
    return (e * std::cos(th) + p * std::sin(th)) * L;
  };
  const Vector3 tI = tangent(rI), tJ = tangent(rJ);
  const Vector3 c2 = (B1 - A1) * 3 - tI * 2 - tJ;
  const Vector3 c3 = (A1 - B1) * 2 + tI + tJ;
  double prev[3];
  DisplacedPosition(I, prev);
  for (int k = 1; k <= segments; ++k) {
    const double s = double(k) / segments;
    const Vector3 C = A1 + tI * s + c2 * (s * s) + c3 * (s * s * s);
    const Vector3 D = A + (B - A) * s;
    const Vector3 P = D + (C - D) * scale;
    double next[3];
    P.CopyTo(next);
    DrawLine(prev, next, c, layer);
    std::copy(next, next + 3, prev);
  }
}

void ScenePainter::DrawNodeMarker(const ViewNode& n, int size, COLORREF c) {
  if (gl) {
    FlushLines();
    if (!m_quadric) {
      m_quadric = gluNewQuadric();
      gluQuadricDrawStyle(m_quadric, GLU_FILL);
      gluQuadricNormals(m_quadric, GLU_NONE);
      gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
      gluQuadricTexture(m_quadric, GL_FALSE);
    }
    double p[3];
    DisplacedPosition(n, p);
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    glPolygonMode(GL_FRONT, GL_FILL);
    GlColour(c);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(p[0], p[1], p[2]);
    gluSphere(m_quadric, size / pixelScale, 12, 6);
    glPopMatrix();
    glPolygonMode(GL_FRONT, mode[0]);
    glPolygonMode(GL_BACK, mode[1]);
    return;
  }
  if (!dc) return;
  CPen pen(PS_SOLID, 0, c);
  CBrush brush(c);
  CPen* op = dc->SelectObject(&pen);
  CBrush* ob = dc->SelectObject(&brush);
  dc->Ellipse(n.winX - size, n.winY - size, n.winX + size + 1, n.winY + size + 1);
  dc->SelectObject(op);
  dc->SelectObject(ob);
  if (DxfWriting()) g_dxfWriter.ScreenCircle(n.winX, n.winY, size, "NODE");
}

void ScenePainter::DrawLabel(const double* p, const std::string& text, UINT align, int tenthsOfPoint, const char* face,
                             COLORREF c, const char* layer) {
  int x, y;
  ProjectToWindow(p, x, y);
  DxfText(x, y, 0, 0, text, tenthsOfPoint / 10.0, layer, align);
  Gdi([this, x, y, text, align, tenthsOfPoint, face = std::string(face ? face : ""), c] {
    CFont f;
    // Points to pixels at the device's vertical resolution.
    const int px = std::max(1, tenthsOfPoint * dc->GetDeviceCaps(LOGPIXELSY) / 720);
    f.CreateFont(-px, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face.c_str());
    WithTextState(dc, f, c, align, [&] { dc->TextOut(x, y, text.c_str()); });
  });
}

void ScenePainter::DrawLabels(int n, const double (*points)[3], const std::vector<std::string>& texts, UINT align,
                              double angle, COLORREF c, const char* layer) {
  for (int i = 0; i < n && i < static_cast<int>(texts.size()); ++i) {
    int x, y;
    ProjectToWindow(points[i], x, y);
    DrawWindowText(x, y, texts[size_t(i)], angle, align, fontHeight, c, layer);
  }
}

void ScenePainter::DrawRotatedLabel(int x, int y, const std::vector<std::string>& lines, double angle, UINT align,
                                    COLORREF c, const char* layer) {
  if (angle > 90 && angle <= 270) angle -= 180;
  const double th = angle * M_PI / 180;
  const int h = -fontHeight;  // a negative height moves the lines downwards for horizontal text
  // Line i of the drawing lies i text heights below line 0 across the text direction, as on the
  // screen (a positive line offset would stack the lines upwards).
  for (size_t i = 0; i < lines.size(); ++i) DxfText(x, y, -float(i), angle, lines[i], fontHeight, layer, align);
  Gdi([this, x, y, lines, angle, th, h, align, c] {
    CFont f;
    MakeTextFont(f, fontHeight, angle);
    WithTextState(dc, f, c, align, [&] {
      for (size_t i = 0; i < lines.size(); ++i)
        dc->TextOut(x + static_cast<int>(-double(i) * h * std::sin(th)),
                    y + static_cast<int>(-double(i) * h * std::cos(th)), lines[i].c_str());
    });
  });
}

void ScenePainter::DrawWindowText(int x, int y, const std::string& text, double angle, UINT align, int height,
                                  COLORREF c, const char* layer) {
  DxfText(x, y, 0, angle, text, height, layer, align);
  Gdi([this, x, y, text, angle, align, height, c] {
    CFont f;
    MakeTextFont(f, height, angle);
    WithTextState(dc, f, c, align, [&] { dc->TextOut(x, y, text.c_str()); });
  });
}

void ScenePainter::DrawArrow(int x1, int y1, int x2, int y2, COLORREF c, const char* layer) {
  const double dx = x2 - x1, dy = y2 - y1;
  const int L = static_cast<int>(std::sqrt(dx * dx + dy * dy));
  const double th = ScreenAngle(x1, -y1, x2, -y2) * M_PI / 180;
  const double head = std::min(L / 2.0, 10.0), b = L / 2.0 < 3 ? 0.5 : 2;
  auto at = [&](double u, double w, int out[2]) {
    out[0] = static_cast<int>(x1 + u * std::cos(th) - w * std::sin(th));
    out[1] = static_cast<int>(y1 - (u * std::sin(th) + w * std::cos(th)));
  };
  int tip[2], c1[2], c2[2], base[2];
  at(L, 0, tip), at(L - head, -b, c1), at(L - head, b, c2), at(L - head, 0, base);
  DxfLine(x1, y1, base[0], base[1], layer);
  DxfLine(tip[0], tip[1], c1[0], c1[1], layer);
  DxfLine(c1[0], c1[1], c2[0], c2[1], layer);
  DxfLine(c2[0], c2[1], tip[0], tip[1], layer);
  Gdi([this, x1, y1, tip = std::vector<int>{tip[0], tip[1], c1[0], c1[1], c2[0], c2[1], base[0], base[1]}, c] {
    WindowLine(x1, y1, tip[6], tip[7], c);
    const int tri[3][2] = {{tip[0], tip[1]}, {tip[2], tip[3]}, {tip[4], tip[5]}};
    FillWindowPolygon(dc, tri, 3, c);
    for (int i = 0; i < 3; ++i) WindowLine(tri[i][0], tri[i][1], tri[(i + 1) % 3][0], tri[(i + 1) % 3][1], c);
  });
}

void ScenePainter::DrawWindowLine(int x1, int y1, int x2, int y2, int penStyle, int width, COLORREF c,
                                  const char* layer) {
  DxfLine(x1, y1, x2, y2, layer);
  Gdi([this, x1, y1, x2, y2, penStyle, width, c] {
    CPen pen(penStyle, width, c);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
  });
}

void FillWindowPolygon(CDC* dc, const int (*pts)[2], int n, COLORREF c) {
  if (!dc || n < 3) return;
  if (auto* meta = dynamic_cast<CMetaFileDC*>(dc)) {
    // A recording context keeps the polygon itself rather than its scan lines.
    std::vector<CPoint> p;
    for (int i = 0; i < n; ++i) p.emplace_back(pts[i][0], pts[i][1]);
    CPen none(PS_NULL, 0, c);
    CBrush fill(c);
    CPen* op = meta->SelectObject(&none);
    CBrush* ob = meta->SelectObject(&fill);
    meta->Polygon(p.data(), n);
    meta->SelectObject(op);
    meta->SelectObject(ob);
    return;
  }
  int top = pts[0][1], bottom = pts[0][1];
  for (int i = 1; i < n; ++i) top = std::min(top, pts[i][1]), bottom = std::max(bottom, pts[i][1]);
  const CDib* dib = dc->GetDib();
  if (dib) top = std::max(top, 0), bottom = std::min(bottom, dib->Height() - 1);
  // Crossings are held to just outside the picture, so a polygon reaching far off-screen neither
  // overflows the pixel arithmetic nor changes a visible pixel.
  const double xmin = dib ? -1.0 : double(INT_MIN) + 1.0, xmax = dib ? dib->Width() + 1.0 : double(INT_MAX) - 1.0;
  std::vector<double> xs;
  for (int y = top; y <= bottom; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const int* a = pts[i];
      const int* b = pts[(i + 1) % n];
      if ((a[1] <= yc) == (b[1] <= yc)) continue;
      const double x = a[0] + (yc - a[1]) * (double(b[0]) - a[0]) / (double(b[1]) - a[1]);
      xs.push_back(std::clamp(x, xmin, xmax));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int x0 = static_cast<int>(std::ceil(xs[k] - 0.5)), x1 = static_cast<int>(std::floor(xs[k + 1] - 0.5));
      if (x1 >= x0) dc->FillSolidRect(CRect(x0, y, x1 + 1, y + 1), c);
    }
  }
}
