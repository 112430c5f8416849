// The off-screen OpenGL contexts on DIBs: pixel formats, clear colour, a triangle's pixels in the
// DIB's top-down rows, GDI drawing after the finished scene, and switching between two contexts.
#include <gtest/gtest.h>

#include "gdi/CDC.h"
#include "gl/wgl.h"

namespace {

HGLRC MakeContext(CDC& dc, DWORD kind) {
  PIXELFORMATDESCRIPTOR pfd;
  pfd.dwFlags = PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI | kind;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 32;
  int f = ChoosePixelFormat(&dc, &pfd);
  if (!f || !SetPixelFormat(&dc, f, &pfd)) return nullptr;
  return wglCreateContext(&dc);
}

}  // namespace

TEST(GLContext, PixelFormatsAreDescribedAndRefusedAsTheWindowSystemDoes) {
  CDib dib(4, 4);
  CDC dc(&dib);
  PIXELFORMATDESCRIPTOR want;
  want.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  EXPECT_EQ(ChoosePixelFormat(&dc, &want), 0);
  EXPECT_EQ(wglCreateContext(&dc), nullptr);  // no format set yet
  PIXELFORMATDESCRIPTOR d;
  EXPECT_EQ(DescribePixelFormat(&dc, 1, sizeof d, &d), 1);
  EXPECT_EQ(d.cColorBits, 32);
  EXPECT_EQ(d.cGreenBits, 8);
  EXPECT_EQ(d.cDepthBits, 24);
  EXPECT_EQ(DescribePixelFormat(&dc, 2, sizeof d, &d), 0);
  EXPECT_FALSE(SetPixelFormat(&dc, 2, &d));
  EXPECT_TRUE(SetPixelFormat(&dc, 1, &d));
  EXPECT_EQ(GetPixelFormat(&dc), 1);
}

TEST(GLContext, ClearAndTriangleLandInTheDibRowsTopDown) {
  CDib dib(64, 32, RGB(1, 2, 3));
  CDC dc(&dib);
  HGLRC rc = MakeContext(dc, PFD_DRAW_TO_BITMAP);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(&dc, rc));
  EXPECT_EQ(wglGetCurrentContext(), rc);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Window coordinates: x right, y up (OpenGL), a triangle in the lower-left quarter.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, 64, 0, 32);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub(255, 0, 0);
  glBegin(GL_TRIANGLES);
  glVertex2d(0, 0), glVertex2d(30, 0), glVertex2d(0, 15);
  glEnd();
  glFinish();
  // OpenGL's bottom row is the DIB's last row.
  EXPECT_EQ(dib.GetPixel(2, 30), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(dib.GetPixel(60, 30), RGB(0, 0, 255));
  EXPECT_EQ(dib.Bits()[0] >> 24, 0u);  // the alpha byte stays 0
  // GDI after the finished scene, then a context switch: the GDI pixels stay.
  dc.SetPixel(40, 20, RGB(0, 255, 0));
  CDib other(8, 8);
  CDC odc(&other);
  HGLRC rc2 = MakeContext(odc, PFD_DRAW_TO_WINDOW);
  ASSERT_NE(rc2, nullptr);
  ASSERT_TRUE(wglMakeCurrent(&odc, rc2));
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(other.GetPixel(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(dib.GetPixel(40, 20), RGB(0, 255, 0));
  EXPECT_EQ(dib.GetPixel(2, 30), RGB(255, 0, 0));
  EXPECT_TRUE(wglDeleteContext(rc));
  EXPECT_TRUE(wglDeleteContext(rc2));
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
}
