// ResponseCurve: captions, points and the curve record lines.
#include "doc/ResponseCurve.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Indexed by direction 0 to 5. The rotation entries end in 角 because the kind word follows
// directly: direction 3 with kind 2 joins to X方向的角速度.
const char* const kDirectionWords[6] = {"X方向的", "Y方向的", "Z方向的", "X方向的角", "Y方向的角", "Z方向的角"};
const char* const kKindWords[3] = {"位移", "速度", "加速度"};

const char* KindWord(int kind) { return (kind >= 1 && kind <= 3) ? kKindWords[kind - 1] : ""; }

// fgets of at most n - 1 characters, with the rest of a longer line skipped.
bool ReadLine(FILE* f, char* buf, int n) {
  if (!fgets(buf, n, f)) return false;
  size_t len = strlen(buf);
  // A full buffer without a newline means that the line goes on. Its tail is consumed here, or the
  // next call would take it for a new line.
  if (len > 0 && buf[len - 1] != '\n' && !feof(f)) {
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}
}  // namespace

ResponseCurve::ResponseCurve() : m_color(RandomColor()) {}

// One of 100 evenly spaced colours: 0 gives 0 and 99 gives 16609442 (0xFD70A2), so the result
// stays within 24 bits.
int ResponseCurve::RandomColor() { return (int)((rand() % 100) * 167772.15); }

int ResponseCurve::ChannelDifference(int a, int b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d = std::max(d, std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
  return d;
}

int ResponseCurve::RandomColorAgainst(int background) {
  for (int i = 0; i < 64; ++i) {
    const int c = RandomColor();
    if (ChannelDifference(c, background) >= kColorContrast) return c;
  }
  // Channels below 128 go to 255 and the others to 0, so each ends at least 128 away: background
  // 0x202080 gives 0xFFFF00.
  int far = 0;
  for (int shift : {0, 8, 16})
    if (((background >> shift) & 0xFF) < 128) far |= 0xFF << shift;
  return far;
}

void ResponseCurve::SetPoints(int n, const double* times, const double* values) {
  Clear();
  if (n <= 0) return;
  m_times.assign(times, times + n);
  m_values.assign(values, values + n);
}

void ResponseCurve::Clear() {
  m_times.clear();
  m_values.clear();
}

bool ResponseCurve::operator==(const ResponseCurve& o) const {
  // The kind is not compared: displacement and velocity of one node in one direction count as
  // equal.
  return m_direction == o.m_direction && (m_direction == 7 || m_node == o.m_node);
}

CString CurveLabel(int node, int direction, int kind) {
  CString s;
  if (direction >= 0 && direction <= 5)
    s.Format("%d号节点%s%s", node, kDirectionWords[direction], KindWord(kind));
  else if (direction == 6)
    s.Format("%d号节点XYZ三方向%s的平方和开方", node, KindWord(kind));
  else
    s.Format("所有节点%s的均方根", KindWord(kind));
  return s;
}

CString ResponseCurve::GetLabel() const { return CurveLabel(m_node, m_direction, m_kind); }

bool ResponseCurve::Write(FILE* f) const {
  CString h;
  // Read takes these seven integers in the same order and ignores the text after them.
  h.Format("%d %d %d %d %d %d %d  :节点号 曲线类型 方向 线型 颜色 点数 是否显示\r\n", m_node, (int)m_kind,
           (int)m_direction, m_lineStyle, m_color, GetCount(), m_shown);
  if (fputs(h, f) < 0) return false;
  for (int i = 0; i < GetCount(); ++i) {
    std::string p = FormatC("%f %f\r\n", m_times[(size_t)i], m_values[(size_t)i]);
    if (fputs(p.c_str(), f) < 0) return false;
  }
  return true;
}

bool ResponseCurve::Read(FILE* f) {
  char line[200];
  if (!ReadLine(f, line, sizeof line)) return false;
  int v[7];
  // Parsed into locals before Clear, so a bad header leaves the curve as it was. The line itself
  // is consumed, and the next Read starts after it.
  if (sscanf(line, "%d%d%d%d%d%d%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7) return false;
  Clear();
  m_node = v[0];
  m_kind = (unsigned char)v[1];
  m_direction = (signed char)v[2];
  m_lineStyle = v[3];
  m_color = v[4];
  m_shown = v[6];
  int n = v[5] > 0 ? v[5] : 0;
  // The count is only an upper limit. Both numbers must parse before either is stored, which keeps
  // the two lists equally long; a line holding just "0.2" ends the points, and the record still
  // succeeds.
  for (int i = 0; i < n; ++i) {
    if (!ReadLine(f, line, sizeof line)) break;
    char* end = nullptr;
    double t = StrToDoubleC(line, &end);
    if (end == line) break;
    char* end2 = nullptr;
    double y = StrToDoubleC(end, &end2);
    if (end2 == end) break;
    m_times.push_back(t);
    m_values.push_back(y);
  }
  return true;
}
