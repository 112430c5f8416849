// postprocessor/view/ScenePrint: the frame of Posta's view onto a printed page or a metafile.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "DxfExport.h"
#include "PostaScene.h"
#include "ResultDisplay.h"
#include "SceneTransform.h"
#include "ScenePainter.h"
#include "Settings.h"

namespace {

bool ContourShown() { return TheResultDisplay().stress.kind != 0; }
bool DiagramShown() { return TheResultDisplay().diagram.kind != 0; }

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

void PostaScene::DrawGdiFrame(CDC* dc, int width, int height) {
  DisplayOptions& o = PostaSettings().options;
  const uint8_t savedHide = o.hide;
  // Hidden-line drawing needs the raster: GDI output is always the wire frame.
  o.hide = 0;
  const int savedWidth = m_width, savedHeight = m_height;
  m_width = width, m_height = height;
  ResultDisplay& rd = TheResultDisplay();
  const bool deformed = rd.deformed.mode != 0;
  ComputeSceneMatrices(PostaSettings().view, m_width, m_height, deformed, o.maxD, m_matrices);
  ScenePainter& sp = TheScenePainter();
  CDC* const savedDc = sp.dc;
  const bool savedGl = sp.gl;
  sp.dc = dc;
  sp.gl = false;
  sp.wire = o.wire != 0;
  if (deformed && o.orgStruct) {
    rd.deformed.scale = 0;
    DrawWholeModel(false, false);
  }
  rd.deformed.UpdateScale();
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
  const bool hide = DiagramShown() || DxfWriting() ? false : ContourShown() ? true : o.hide != 0;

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
