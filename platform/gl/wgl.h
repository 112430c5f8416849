// wgl: OpenGL 1.1 and GLU rendering into the DIB of a device context, through Mesa's off-screen
// renderer. The calls keep the shape of the window system's OpenGL binding: a pixel format is
// chosen and set on a device context, a rendering context is made for it and made current on a
// device context, and every OpenGL call then draws into that context's DIB.
//
// There is one pixel format: 32-bit BGRA colour in the DIB's own layout (rows top-down, pixel
// 0x00RRGGBB), 24-bit depth, no stencil, accumulation or alpha planes, no double buffer, drawing
// to a window or a bitmap and sharing the pixels with GDI. The alpha byte of the DIB stays 0:
// alpha writes are masked off whenever a context is made current.
//
// Rendering is lazy: what OpenGL draws is in the DIB after glFinish (wglMakeCurrent finishes the
// previous context's drawing before it switches). GDI drawing into the same DIB must come after
// that finish and must not be followed by more OpenGL drawing of the same frame, since the
// renderer writes its whole colour buffer back on every finish.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/afxtypes.h"

class CDC;

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// The 40-byte pixel format descriptor.
struct PIXELFORMATDESCRIPTOR {
  uint16_t nSize = 40, nVersion = 1;
  uint32_t dwFlags = 0;
  uint8_t iPixelType = 0, cColorBits = 0, cRedBits = 0, cRedShift = 0, cGreenBits = 0, cGreenShift = 0, cBlueBits = 0,
          cBlueShift = 0, cAlphaBits = 0, cAlphaShift = 0, cAccumBits = 0, cAccumRedBits = 0, cAccumGreenBits = 0,
          cAccumBlueBits = 0, cAccumAlphaBits = 0, cDepthBits = 0, cStencilBits = 0, cAuxBuffers = 0, iLayerType = 0,
          bReserved = 0;
  uint32_t dwLayerMask = 0, dwVisibleMask = 0, dwDamageMask = 0;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is 40 bytes");

struct KavelGLContext;
typedef KavelGLContext* HGLRC;

// The index of the format that matches the request best (1), or 0 when it asks for something no
// format has: colour index pixels, a double buffer, or more than 32 colour or depth bits.
int ChoosePixelFormat(CDC* dc, const PIXELFORMATDESCRIPTOR* pfd);
// Sets the format of a device context (once; a second call with another format fails).
BOOL SetPixelFormat(CDC* dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
// The format set on the device context, 0 when none.
int GetPixelFormat(CDC* dc);
// Describes format `format` into pfd (when given and size allows); returns the number of formats,
// 0 for an index that is not a format.
int DescribePixelFormat(CDC* dc, int format, UINT size, PIXELFORMATDESCRIPTOR* pfd);

// A rendering context for a device context whose pixel format is set; null otherwise.
HGLRC wglCreateContext(CDC* dc);
// Makes the context current on the device context's DIB (the viewport starts as the whole DIB
// the first time a context is made current). A null context releases the current one. FALSE when
// the DC has no DIB, no pixel format or the renderer refuses the size.
BOOL wglMakeCurrent(CDC* dc, HGLRC rc);
BOOL wglDeleteContext(HGLRC rc);
HGLRC wglGetCurrentContext();
