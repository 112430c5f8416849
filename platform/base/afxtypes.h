// afxtypes: the integer types, message parameters and constants of the window layer.
#pragma once
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef uintptr_t ULONG_PTR;
typedef const char* LPCTSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// COLORREF is 0x00BBGGRR.
inline constexpr COLORREF RGB(int r, int g, int b) {
  return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
inline constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
inline constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

inline constexpr WORD LOWORD(LPARAM v) { return (WORD)((uintptr_t)v & 0xFFFF); }
inline constexpr WORD HIWORD(LPARAM v) { return (WORD)(((uintptr_t)v >> 16) & 0xFFFF); }
inline constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return (LPARAM)(DWORD)(((DWORD)(lo & 0xFFFF)) | ((DWORD)(hi & 0xFFFF) << 16));
}

// a·b/c rounded half away from zero, with a 64-bit intermediate; -1 when c is 0.
inline int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = (int64_t)a * b;
  bool neg = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p, ac = c < 0 ? -(int64_t)c : c;
  int64_t q = (ap + ac / 2) / ac;
  return (int)(neg ? -q : q);
}

#define MAX_PATH 260
