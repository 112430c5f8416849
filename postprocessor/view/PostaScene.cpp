// postprocessor/view/PostaScene: the whole-model frame of Posta's view into the scene bitmap, onto a
// printed page or into a metafile.
#include "view/PostaScene.h"

#include "view/PictureExport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "view/DxfExport.h"
#include "view/ElementDraw.h"
#include "doc/InfoText.h"
#include "view/MemberDraw.h"
#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/ScenePainter.h"
#include "view/SolidDraw.h"
#include "doc/Settings.h"
#include "gdi/dibimage.h"

const char* const kGLSetupFailed = "OPENGL初始化失败!";
const char* const kGLContextFailed =
    "OpenGL RC创建失败! 可能是因为Windows安装了有缺陷的OpenGL驱动程序：OpenGL32.dll和Glu32.dll，"
    "请把KAVEL安装盘中的这两个文件拷贝到KAVEL安装文件夹内，然后再启动此程序！\n";

namespace {

DisplayOptions& Opt() { return PostaSettings().options; }

// What the shown pictures ask of the frame.
bool Needs(const ResultDisplay& rd, unsigned need) { return (rd.FrameNeeds() & need) != 0; }
bool FacesColoured(const ResultDisplay& rd) { return Needs(rd, kNeedsColouredFaces); }
bool WireFrameNeeded(const ResultDisplay& rd) { return Needs(rd, kNeedsWireFrame); }
bool NodesDisplaced(const ResultDisplay& rd) { return Needs(rd, kNeedsDisplacedNodes); }
// How far the shown pictures stand out of the model (model length).
double PicturesReach(const ResultDisplay& rd) { return rd.Reach(); }

// Every k-th record of a table while dragging (k = count / divisor when above 1), else all.
int ThinningStep(int count, int divisor, bool fast) {
  const int k = fast ? count / divisor : 1;
  return k > 1 ? k : 1;
}

template <class Table>
void DrawMembers(PostaModelStore& store, Table& table, int step) {
  const int right = PostaSettings().view.viewport[2], bottom = PostaSettings().view.viewport[3];
  for (int p = 0; p < table.GetCount(); p += step) {
    auto* m = table.GetAt(p);
    m->mode = static_cast<uint8_t>(IsShown(*m));
    if (!m->mode) continue;
    const int nodes[2] = {m->nodeI, m->nodeJ};
    bool visible = true;
    int x, y;
    float depth;
    ScreenBoundsOfNodes(nodes, 2, right, bottom, DxfWriting(), visible, x, y, depth);
    m->winX = x, m->winY = y, m->depth = depth;
    for (int n : nodes)
      if (ViewNode* node = store.nodes.Lookup(n)) node->used = 1;
    Draw(*m);
  }
}

// Plane elements, shells and walls: display test, label anchor and window bounds (an element
// wholly outside the window is not drawn, except into a DXF drawing), nodes marked used, drawing.
// nodesOf gives the nodes that bound an element (into nodes[9]) and their number: its kind's
// ElementOutline.
template <class Table, class Nodes>
void DrawElements(PostaModelStore& store, Table& table, int step, Nodes nodesOf) {
  const int right = PostaSettings().view.viewport[2], bottom = PostaSettings().view.viewport[3];
  for (int p = 0; p < table.GetCount(); p += step) {
    auto* e = table.GetAt(p);
    e->mode = static_cast<uint8_t>(IsShown(*e));
    if (!e->mode) continue;
    int nodes[9];
    const int n = nodesOf(*e, nodes);
    bool visible = true;
    int x, y;
    float depth;
    ScreenBoundsOfNodes(nodes, n, right, bottom, DxfWriting(), visible, x, y, depth);
    e->winX = x, e->winY = y, e->depth = depth;
    if (!visible) continue;
    for (int k = 0; k < n; ++k)
      if (ViewNode* node = store.nodes.Lookup(nodes[k])) node->used = 1;
    Draw(*e);
  }
}

// The contour's green codes of the finished OpenGL scene become the palette's colours: every
// pixel with red and blue 0 that is not the background takes palette entry (green - 10) (n - 1)
// / 245. The background is recognised by its colour, not by its channel sum: a background such
// as RGB(10, 20, 30) sums to a valid green code (60), and those contour pixels would stay green.
void RemapContourColours(CDib& dib, const std::vector<uint32_t>& palette) {
  const uint32_t back = CDib::ToPixel(PostaSettings().colors.colorBack);
  const int n = static_cast<int>(palette.size());
  uint32_t* px = dib.Bits();
  const size_t count = size_t(dib.Width()) * size_t(dib.Height());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = px[i] & 0xFFFFFF;
    if ((p & 0xFF00FF) || p == back) continue;  // red or blue set, or the background
    px[i] = CDib::ToPixel(palette[size_t(ContourPaletteIndex(int(p >> 8), n))]);
  }
}

// Total physical memory in bytes (0 when the system does not say).
uint64_t PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : 0;
}

// Nearest-pixel stretch of the whole bitmap over the whole page.
void StretchOnto(const CDib& from, CDib& page) {
  const int bw = from.Width(), bh = from.Height(), pw = page.Width(), ph = page.Height();
  if (bw <= 0 || bh <= 0) return;
  const uint32_t* src = from.Bits();
  uint32_t* dst = page.Bits();
  for (int y = 0; y < ph; ++y) {
    const uint32_t* row = src + size_t(int64_t(y) * bh / ph) * size_t(bw);
    for (int x = 0; x < pw; ++x) dst[size_t(y) * size_t(pw) + size_t(x)] = row[int64_t(x) * bw / pw];
  }
}

}  // namespace

PostaScene::PostaScene(PostaModelStore& store, ResultDisplay& display) : m_store(store), m_display(display) {
  m_bitmap.Create(10, 10);
  m_dc.Attach(&m_bitmap);
}

PostaScene::~PostaScene() {
  if (wglGetCurrentContext() == m_context) wglMakeCurrent(nullptr, nullptr);
  if (m_context) wglDeleteContext(m_context);
  if (&TheResultView() == this) SetResultView(nullptr);
}

int PostaScene::Create() {
  if (m_context) return 1;
  PIXELFORMATDESCRIPTOR pfd;
  pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI | PFD_DRAW_TO_BITMAP;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;  // the bitmap's bits per pixel
  pfd.cDepthBits = 32;
  int format = ChoosePixelFormat(&m_dc, &pfd);
  if (!format || !SetPixelFormat(&m_dc, format, &pfd)) {
    // Any format the device offers, the first that can be set.
    format = 0;
    const int count = DescribePixelFormat(&m_dc, 1, sizeof pfd, &pfd);
    for (int i = 1; i <= count && !format; ++i)
      if (DescribePixelFormat(&m_dc, i, sizeof pfd, &pfd) && SetPixelFormat(&m_dc, i, &pfd)) format = i;
    if (!format) {
      ThePostaUi().MessageBox(kGLSetupFailed);
      return 0;
    }
  }
  m_context = wglCreateContext(&m_dc);
  if (!m_context) {
    ThePostaUi().MessageBox(kGLContextFailed);
    return 0;
  }
  return 1;
}

void PostaScene::InvalidateScene() {
  m_rebuild = true;
  if (onInvalidate) onInvalidate();
}

double PostaScene::PixelsPerModelLength() const { return PostaSettings().view.GetPixelScale(); }

void PostaScene::PostPlay() {
  if (onPlay) onPlay();
}

void PostaScene::PaintAndSaveFrame(const std::string& path) {
  if (Render(m_width, m_height)) SavePicture(m_bitmap, path);
  m_rebuild = true;  // the window shows the current state again after the animation's frames
}

void PostaScene::SetupGLState(bool hide, bool contour) {
  if (hide) {
    glClearDepth(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(contour ? GL_SMOOTH : GL_FLAT);
  } else {
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glShadeModel(GL_FLAT);
  }
  for (GLenum cap : {GL_ALPHA_TEST, GL_BLEND, GL_COLOR_MATERIAL, GL_DITHER, GL_FOG, GL_LIGHTING, GL_LINE_SMOOTH,
                     GL_LINE_STIPPLE, GL_COLOR_LOGIC_OP, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE})
    glDisable(cap);
  ApplySceneMatrices(m_matrices, m_width, m_height);
  const uint32_t back = m_whiteClear ? RGB(255, 255, 255) : PostaSettings().colors.colorBack;
  glClearColor(GetRValue(back) / 255.0f, GetGValue(back) / 255.0f, GetBValue(back) / 255.0f, 1.0f);
}

bool PostaScene::Render(int width, int height) {
  if (!m_context || width <= 0 || height <= 0) return false;
  m_width = width, m_height = height;
  DisplayOptions& o = Opt();
  const uint8_t savedHide = o.hide;
  // A force diagram and a DXF drawing need the wire frame: every stroke then goes through GDI.
  if (WireFrameNeeded(m_display) || DxfWriting())
    o.hide = 0;
  else if (FacesColoured(m_display))
    o.hide = 1;
  const bool hide = o.hide != 0;

  if (wglGetCurrentContext() == m_context) wglMakeCurrent(nullptr, nullptr);
  m_bitmap.Create(width, height);
  m_dc.Attach(&m_bitmap);
  ViewState& vs = PostaSettings().view;
  ComputeSceneMatrices(vs, width, height, NodesDisplaced(m_display), o.maxD, m_matrices, PicturesReach(m_display));
  if (!wglMakeCurrent(&m_dc, m_context)) {
    o.hide = savedHide;
    return false;
  }
  SetupGLState(hide, FacesColoured(m_display));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  ScenePainter& sp = TheScenePainter();
  sp.dc = &m_dc;
  sp.gl = hide;
  sp.wire = o.wire != 0;
  sp.wireOffset = o.wireOffset;
  if (!hide) {
    // Wire frame: GDI draws every stroke over the cleared picture, OpenGL draws nothing more.
    glFinish();
    wglMakeCurrent(nullptr, nullptr);
  }
  ResultDisplay& rd = m_display;
  if (NodesDisplaced(m_display) && o.orgStruct) {
    rd.FitToFrame(false);
    DrawWholeModel(false, false);
  }
  rd.FitToFrame(true);
  DrawWholeModel(m_rebuild, false);
  if (hide) {
    sp.EndScene();
    glFinish();
    // The renderer writes its colour buffer back on every finish, so the contour's colours are
    // put in once the OpenGL scene is complete (walls and members carry no pure green codes).
    if (FacesColoured(m_display)) {
      const std::vector<uint32_t> palette = ContourPalette(o.colornum == 10 || o.colornum == 191 ? o.colornum : 20);
      RemapContourColours(m_bitmap, palette);
      DrawLegend(palette);
    }
    wglMakeCurrent(nullptr, nullptr);
  }
  sp.Flush();
  m_rebuild = false;
  o.hide = savedHide;
  // A DXF output holds exactly the one frame drawn after the command opened it.
  FinishViewDxf();
  return true;
}

void PostaScene::DrawWholeModel(bool rebuild, bool fast) {
  PostaUi& ui = ThePostaUi();
  const CString savedStatus = ui.GetStatusText();
  ui.SetStatusText("正在形成图形，请稍候......");
  DisplayOptions& o = Opt();
  ViewState& vs = PostaSettings().view;
  const double s = vs.GetPixelScale();
  const int right = m_width, bottom = m_height;

  ScenePainter& sp = TheScenePainter();
  int h = static_cast<int>(s * o.charSize);
  if (h < 1) {
    h = 1;
    if (s > 0) o.charSize = static_cast<float>(1 / s);
  } else if (h > bottom) {
    h = bottom;
    o.charSize = static_cast<float>(bottom / s);
  }
  sp.fontHeight = h;
  sp.Capture(right, bottom, m_matrices.modelview, m_matrices.projection, s);

  PostaModelStore& m = m_store;
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    ViewNode* n = m.nodes.GetAt(p);
    double q[3];
    DisplacedPosition(*n, q);
    int x, y;
    float depth = 0;
    sp.ProjectToWindow(q, x, y, &depth);
    n->winX = x, n->winY = y, n->depth = depth;
    n->used = 0;
    n->visible = x >= 0 && x <= right && y >= 0 && y <= bottom && IsShown(*n) ? 1 : 0;
  }

  DrawSolids(fast);
  // The area elements' pass, then the members', each kind in the lines' order.
  for (const KindPass pass : {kAreaPass, kMemberPass})
    for (const PostaKind& k : kPostaKinds)
      if (k.pass == pass)
        WithKindTable(m, k.type, [&](auto& table) {
          const int step = k.thinning ? ThinningStep(table.GetCount(), k.thinning, fast) : 1;
          using R = std::remove_cvref_t<decltype(*table.GetAt(0))>;
          if constexpr (requires(const R& e, int* nodes) { ElementOutline(e, nodes); })
            DrawElements(m, table, step, [](const R& e, int* nodes) { return ElementOutline(e, nodes); });
          else if constexpr (requires(const R& e) { e.nodeJ; })
            DrawMembers(m, table, step);
        });
  DrawIntegralItems();

  if (PostaSettings().show.showNode) {
    const int count = m.nodes.GetCount();
    const int every = fast && count / 500 >= 2 ? count / 500 : 1;
    for (int p = 0; p < count; ++p) {
      ViewNode* n = m.nodes.GetAt(p);
      if (n->visible && p % every == 0) Draw(*n);
    }
  }
  DrawCaption();
  if (rebuild) DrawAxisGlyph();
  ui.SetStatusText(savedStatus);
}

void PostaScene::DrawLegend(const std::vector<uint32_t>& palette) {
  if (!Opt().legend) return;
  const int h = 11 * m_dc.GetDeviceCaps(LOGPIXELSY) / 72;
  // The first shown picture with a legend draws it (the stress contour is the one coloured).
  ResultLegend legend;
  bool found = false;
  for (const ResultPicture* p : m_display.Pictures())
    if (p->IsShown() && p->Legend(palette, m_width, m_height, h, legend)) {
      found = true;
      break;
    }
  if (!found) return;
  const std::vector<ResultLegend::Slice>& slices = legend.slices;
  const std::vector<ResultLegend::Label>& labels = legend.labels;
  const std::string& title = legend.title;
  ScenePainter& sp = TheScenePainter();
  const COLORREF text = PostaSettings().colors.colorText;
  const COLORREF tick = PostaSettings().colors.colorBack | 0x555555;
  sp.Gdi([this, slices] {
    for (const auto& s : slices) m_dc.FillSolidRect(CRect(s.x, s.y, s.x + s.width, s.y + s.height), s.colour);
  });
  const int x0 = m_width / 80, y0 = x0 + 3 * h / 2, B = 3 * m_height / 5,
            mCount = labels.empty() ? 0 : int(labels.size()) - 1;
  sp.DrawWindowText(x0, y0 - h / 2 - h, title, 0, TA_LEFT | TA_TOP, h, text, "0");
  for (int k = 1; k < mCount; ++k) {
    const int y = y0 + static_cast<int>(double(k) * B / mCount);
    sp.DrawWindowLine(x0, y, 4 * x0, y, PS_SOLID, 1, tick, "0");
  }
  for (const auto& l : labels) sp.DrawWindowText(l.x, l.y, l.text, 0, TA_LEFT | TA_TOP, h, text, "0");
}

void PostaScene::DrawCaption() {
  const std::string caption = m_display.Caption();
  if (caption.empty()) return;
  // Points of the context drawn on: a printed page or metafile has its own resolution.
  const CDC* target = TheScenePainter().dc ? TheScenePainter().dc : &m_dc;
  const int height = 12 * target->GetDeviceCaps(LOGPIXELSY) / 72;
  TheScenePainter().DrawWindowText(m_width - 10, m_height - 10, caption, 0, TA_RIGHT | TA_BOTTOM, height,
                                   PostaSettings().colors.colorText, "0");
}

void PostaScene::DrawAxisGlyph() {
  const DisplayOptions& o = Opt();
  if (o.legend && o.hide && FacesColoured(m_display)) return;
  ScenePainter& sp = TheScenePainter();
  const double s = sp.pixelScale;
  const int a = m_height / 16;
  double origin[3];
  // The glyph stands in the lower left corner, a + 3 pixels in from both edges.
  if (s <= 0 || !sp.UnProject(a + 3, m_height - (a + 3), 0.5, origin)) return;
  const COLORREF c = PostaSettings().colors.colorText;
  const char* names[3] = {"x", "y", "z"};
  int ox, oy;
  sp.ProjectToWindow(origin, ox, oy);
  for (int i = 0; i < 3; ++i) {
    double end[3] = {origin[0], origin[1], origin[2]};
    end[i] += a / s;
    int ex, ey;
    sp.ProjectToWindow(end, ex, ey);
    sp.DrawWindowLine(ox, oy, ex, ey, PS_SOLID, 0, c, "0");
    sp.DrawLabel(end, names[i], 0, 100, "宋体", c, "0");
  }
}

bool PostaScene::RenderToMetafile(CDC* dc) {
  if (!dc || m_width <= 0 || m_height <= 0) return false;
  DrawGdiFrame(dc, m_width, m_height);
  return true;
}

void PostaScene::DrawGdiFrame(CDC* dc, int width, int height) {
  DisplayOptions& o = PostaSettings().options;
  const uint8_t savedHide = o.hide;
  // Hidden-line drawing needs the raster: GDI output is always the wire frame.
  o.hide = 0;
  const int savedWidth = m_width, savedHeight = m_height;
  m_width = width, m_height = height;
  ResultDisplay& rd = m_display;
  const bool deformed = NodesDisplaced(m_display);
  ComputeSceneMatrices(PostaSettings().view, m_width, m_height, deformed, o.maxD, m_matrices, PicturesReach(m_display));
  ScenePainter& sp = TheScenePainter();
  CDC* const savedDc = sp.dc;
  const bool savedGl = sp.gl;
  sp.dc = dc;
  sp.gl = false;
  sp.wire = o.wire != 0;
  if (deformed && o.orgStruct) {
    rd.FitToFrame(false);
    DrawWholeModel(false, false);
  }
  rd.FitToFrame(true);
  DrawWholeModel(m_rebuild, false);
  sp.Flush();
  sp.dc = savedDc;
  sp.gl = savedGl;
  o.hide = savedHide;
  m_width = savedWidth, m_height = savedHeight;
}

bool PostaScene::PrintPage(CDC* dc, const PagePrint& page) {
  CDib* paper = dc ? dc->GetDib() : nullptr;
  const int W = dc ? dc->GetDeviceCaps(HORZRES) : 0, H = dc ? dc->GetDeviceCaps(VERTRES) : 0;
  if (!paper || W <= 0 || H <= 0) return false;
  DisplayOptions& o = PostaSettings().options;
  ColorSettings& colors = PostaSettings().colors;
  // This frame's hidden-line drawing (a force diagram and a DXF drawing are wire frames, a
  // contour is filled) decides whether the print goes black.
  const bool hide = WireFrameNeeded(m_display) || DxfWriting() ? false : FacesColoured(m_display) ? true : o.hide != 0;

  // maxD is in pixels of the window: the page keeps the window's proportion of deflection to
  // structure. The product is truncated, and held to the 16-bit range (a high-resolution page
  // from a small window would wrap round to a negative amplitude).
  const int16_t savedMaxD = o.maxD;
  const int window = std::max(page.clientWidth, page.clientHeight);
  if (window > 0) {
    const double scaled = std::trunc(double(o.maxD) * std::max(W, H) / window);
    o.maxD = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
  }
  colors.ApplyPrintColors(hide);

  const int savedWidth = m_width, savedHeight = m_height;
  bool ok = true;
  if (page.viaBitmap) {
    // A bitmap of the page's aspect a = VERTRES / HORZRES: as wide as the window in a preview,
    // else half the page width at most, and no more pixels than a sixth of physical memory.
    const double a = double(H) / W;
    int right;
    if (page.preview) {
      right = page.clientWidth;
    } else {
      const uint64_t memory = page.physicalMemory ? page.physicalMemory : PhysicalMemory();
      const double budget = memory ? double(memory) / 6 : double(W / 2) * double(W / 2) * a;
      right = static_cast<int>(std::min(double(W / 2), std::trunc(std::sqrt(budget / a))));
    }
    right = std::max(right, 1);
    int bottom = std::max(static_cast<int>(right * a), 1);
    // A bitmap that cannot be made is tried again at half the size each way.
    for (;;) {
      try {
        m_bitmap.Create(right, bottom);
        break;
      } catch (const std::bad_alloc&) {
        if (right < 2 || bottom < 2) {
          ok = false;
          break;
        }
        right /= 2, bottom /= 2;
      }
    }
    if (ok) {
      m_whiteClear = true;
      ok = Render(right, bottom);
      m_whiteClear = false;
    }
    if (ok) StretchOnto(m_bitmap, *paper);
  } else {
    DrawGdiFrame(dc, W, H);
  }

  colors.RestoreColors(hide);
  o.maxD = savedMaxD;
  m_width = savedWidth, m_height = savedHeight;
  // The scene bitmap and matrices now belong to the page; the end of the print job asks the
  // window for a new frame.
  m_rebuild = false;
  return ok;
}

bool SavePicture(const CDib& dib, const std::string& path) {
  const int format = PictureFormatOfPath(path);
  return WritePicture(dib, path, format ? format : kPictureGif);
}

bool IsIntegralItemShown(const PostaModelStore& m, const IntegralItem& item) {
  if (!PostaSettings().show.Of(kIntegrationItems)) return false;
  const ElevationFilter& e = PostaSettings().elevation;
  if (!e.active) return m.IsLevelShown(item.level);
  // On an elevation: a line with both ends on the plane, a rectangle with two corners or more.
  int on = 0;
  for (int k = 0; k < item.PointCount(); ++k) on += e.IsPointOnPlane(item.Point(k)) ? 1 : 0;
  return item.IsLine() ? on == 2 : on >= 2;
}

void PostaScene::DrawIntegralItems() {
  PostaModelStore& m = m_store;
  ScenePainter& sp = TheScenePainter();
  const ColorSettings& c = PostaSettings().colors;
  for (int p = 0; p < m.integrals.GetCount(); ++p) {
    IntegralItem& item = *m.integrals.GetAt(p);
    item.visible = IsIntegralItemShown(m, item) ? 1 : 0;
    // The handle: the mean of the projected points (and of their depths).
    int sx = 0, sy = 0;
    float sd = 0;
    const int n = item.PointCount();
    for (int k = 0; k < n; ++k) {
      int x = 0, y = 0;
      float d = 0;
      sp.ProjectToWindow(item.Point(k), x, y, &d);
      sx += x, sy += y, sd += d;
    }
    item.screenX = sx / n, item.screenY = sy / n, item.screenDepth = sd / float(n);
    if (!item.visible) continue;
    const COLORREF colour = item.picked ? c.colorPicked : c.Of(kIntegrationItems);
    if (item.IsLine()) {
      sp.DrawLine(item.Point(0), item.Point(1), colour, "INTEGRAL");
    } else {
      const double corners[4][3] = {{item.corner[0][0], item.corner[0][1], item.corner[0][2]},
                                    {item.corner[1][0], item.corner[1][1], item.corner[1][2]},
                                    {item.corner[2][0], item.corner[2][1], item.corner[2][2]},
                                    {item.corner[3][0], item.corner[3][1], item.corner[3][2]}};
      sp.FillPolygon(corners, true, colour, false, colour, "INTEGRAL");
    }
  }
}
