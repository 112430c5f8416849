// wgl: rendering contexts of Mesa's off-screen renderer on the DIBs of device contexts.
#include "gl/wgl.h"

#include <GL/osmesa.h>

#include <map>

#include "gdi/CDC.h"

// Owns the Mesa context from wglCreateContext until wglDeleteContext.
struct KavelGLContext {
  OSMesaContext mesa = nullptr;
  bool viewportSet = false;
};

namespace {

// Pixel formats set on device contexts. A device context is an object of the caller's; its
// format is forgotten only with the process, as the window system keeps it with the window.
std::map<const CDC*, int>& Formats() {
  static std::map<const CDC*, int> formats;
  return formats;
}

// Kept per thread, so what one thread makes current does not show in another.
thread_local HGLRC g_current = nullptr;
thread_local CDC* g_currentDC = nullptr;

void Describe(PIXELFORMATDESCRIPTOR& p) {
  // Fields not set below fall back to their defaults: size 40, version 1, the rest 0.
  p = PIXELFORMATDESCRIPTOR();
  p.dwFlags = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
  p.iPixelType = PFD_TYPE_RGBA;
  p.cColorBits = 32;
  p.cRedBits = 8, p.cRedShift = 16, p.cGreenBits = 8, p.cGreenShift = 8, p.cBlueBits = 8, p.cBlueShift = 0;
  p.cDepthBits = 24;
  p.iLayerType = PFD_MAIN_PLANE;
}

}  // namespace

// Stencil, accumulation and alpha requests are not examined and still get 1; a caller that needs
// them must read DescribePixelFormat.
int ChoosePixelFormat(CDC* dc, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || !pfd) return 0;
  if (pfd->iPixelType != PFD_TYPE_RGBA || (pfd->dwFlags & PFD_DOUBLEBUFFER)) return 0;
  if (pfd->cColorBits > 32 || pfd->cDepthBits > 32) return 0;
  return 1;
}

BOOL SetPixelFormat(CDC* dc, int format, const PIXELFORMATDESCRIPTOR* pfd) {
  if (!dc || format != 1) return FALSE;
  auto& f = Formats();
  auto it = f.find(dc);
  // Setting format 1 again succeeds and changes nothing.
  if (it != f.end()) return it->second == format;
  f[dc] = format;
  return TRUE;
}

int GetPixelFormat(CDC* dc) {
  auto& f = Formats();
  auto it = f.find(dc);
  return it == f.end() ? 0 : it->second;
}

int DescribePixelFormat(CDC* dc, int format, UINT size, PIXELFORMATDESCRIPTOR* pfd) {
  if (format != 1) return 0;
  // A null pfd or too small a size fills nothing, yet the count is still returned.
  if (pfd && size >= sizeof(PIXELFORMATDESCRIPTOR)) Describe(*pfd);
  return 1;
}

HGLRC wglCreateContext(CDC* dc) {
  if (!dc || GetPixelFormat(dc) == 0) return nullptr;
  // Name and value pairs, ended by a single 0.
  const int attribs[] = {OSMESA_FORMAT,
                         OSMESA_BGRA,
                         OSMESA_DEPTH_BITS,
                         24,
                         OSMESA_STENCIL_BITS,
                         0,
                         OSMESA_ACCUM_BITS,
                         0,
                         OSMESA_PROFILE,
                         OSMESA_COMPAT_PROFILE,
                         0};
  OSMesaContext m = OSMesaCreateContextAttribs(attribs, nullptr);
  // Second try through the older call, with the same colour layout and depth but no profile
  // request.
  if (!m) m = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
  if (!m) return nullptr;
  HGLRC rc = new KavelGLContext;
  rc->mesa = m;
  return rc;
}

BOOL wglMakeCurrent(CDC* dc, HGLRC rc) {
  if (g_current) glFinish();  // the previous context's pixels reach its DIB
  if (!rc) {
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    g_current = nullptr, g_currentDC = nullptr;
    return TRUE;
  }
  CDib* dib = dc ? dc->GetDib() : nullptr;
  // A refusal here leaves the previous context current, with its drawing already finished.
  if (!dib || dib->Width() <= 0 || dib->Height() <= 0 || GetPixelFormat(dc) == 0) return FALSE;
  // The renderer writes straight into the DIB's bits, so they must stay allocated while the
  // context is current.
  if (!OSMesaMakeCurrent(rc->mesa, dib->Bits(), GL_UNSIGNED_BYTE, dib->Width(), dib->Height())) return FALSE;
  // This and the colour mask act on the current context, so they must follow the successful
  // switch.
  OSMesaPixelStore(OSMESA_Y_UP, 0);  // row 0 is the top row, as the DIB stores it
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  // Later switches keep the viewport: a context first bound to a 200 x 100 DIB still has that
  // viewport on a 400 x 300 one until the caller changes it.
  if (!rc->viewportSet) {
    glViewport(0, 0, dib->Width(), dib->Height());
    rc->viewportSet = true;
  }
  g_current = rc, g_currentDC = dc;
  return TRUE;
}

BOOL wglDeleteContext(HGLRC rc) {
  if (!rc) return FALSE;
  // Released before it is destroyed, which also finishes its drawing into the DIB. The check sees
  // only the calling thread's context.
  if (rc == g_current) wglMakeCurrent(nullptr, nullptr);
  OSMesaDestroyContext(rc->mesa);
  delete rc;
  return TRUE;
}

HGLRC wglGetCurrentContext() { return g_current; }
