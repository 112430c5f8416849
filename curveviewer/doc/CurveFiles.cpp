// CurveFiles: the single-node history file, the maxima file and the curve record file.
//
// All three are GBK text with CR LF line ends. Each is written to a scratch file beside the
// target and renamed over it only when every byte reached the disk, so a full disk or an
// interrupted write never destroys the file that was there.
#include <unistd.h>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "base/paths.h"
#include "doc/HistorySource.h"
#include "doc/ReadDoc.h"

namespace {
class CTextOut {
 public:
  // False when the target cannot be written (read-only file, missing folder ...).
  bool Open(const CString& path) {
    m_path = path;
    m_tmp = path + ".~wr";
    std::string native = NativePath(path);
    if (access(native.c_str(), F_OK) == 0 && access(native.c_str(), W_OK) != 0) return false;
    m_f = OpenFileGbk(m_tmp, "wb");
    return m_f != nullptr;
  }
  // Writes s with every "\n" as CR LF.
  void Put(const char* s) {
    for (const char* p = s; *p; ++p) {
      if (*p == '\n' && fputc('\r', m_f) == EOF) m_ok = false;
      if (fputc(*p, m_f) == EOF) m_ok = false;
    }
  }
  void Printf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatC(fmt, ap);
    va_end(ap);
    Put(s.c_str());
  }
  FILE* File() { return m_f; }
  bool Commit() {
    bool ok = m_ok && fflush(m_f) == 0 && fsync(fileno(m_f)) == 0;
    ok = (fclose(m_f) == 0) && ok;
    m_f = nullptr;
    if (ok) ok = rename(NativePath(m_tmp).c_str(), NativePath(m_path).c_str()) == 0;
    if (!ok) unlink(NativePath(m_tmp).c_str());
    return ok;
  }
  void Abandon() {
    if (m_f) fclose(m_f);
    m_f = nullptr;
    unlink(NativePath(m_tmp).c_str());
  }
  ~CTextOut() {
    if (m_f) Abandon();
  }
  bool m_ok = true;

 private:
  CString m_path, m_tmp;
  FILE* m_f = nullptr;
};

WriteResult Finish(CTextOut& out, const CString& path, bool openWithShell) {
  if (!out.Commit()) {
    AfxMessageBox("输出文件写入失败！");
    return WriteResult::WriteFailed;
  }
  if (openWithShell) AfxShellOpen(path);
  return WriteResult::Done;
}
}  // namespace

WriteResult CReadDoc::WriteNodeHistory(const CString& path, int node, int direction, int kind) {
  CTextOut out;
  if (!out.Open(path)) {
    AfxMessageBox("无法打开输出文件！");
    return WriteResult::CannotOpen;
  }
  int S = TracelResult().GetStepCount();
  std::vector<double> T((size_t)(S > 0 ? S : 0)), V(T.size());
  if (S <= 0 || !ReadHistory(node, direction, kind, T.data(), V.data())) {
    // Nothing is written: a file that was there stays as it was.
    out.Abandon();
    AfxMessageBox(HistoryReadFailure("时程分析结果数据读取错误！"));
    return WriteResult::ReadFailed;
  }
  out.Printf("输出%d号节点响应，第一列为时间，第二列为%s\n", direction == 7 ? 0 : node,
             CurveLabel(direction == 7 ? 0 : node, direction, kind).GetString());
  for (int i = 0; i < S; ++i) out.Printf("%7.4f %9.4E\n", T[(size_t)i], V[(size_t)i]);
  return Finish(out, path, true);
}

WriteResult CReadDoc::WriteMaxima(const CString& path) {
  CTextOut out;
  if (!out.Open(path)) {
    AfxMessageBox("无法打开输出文件！");
    return WriteResult::CannotOpen;
  }
  CHistorySource& r = TracelResult();
  int N = r.GetNodeCount(), S = r.GetStepCount(), kinds = r.GetHistoryKinds();
  size_t cells = (size_t)(N > 0 ? N : 0) * 6;
  std::vector<double> M(cells), T(cells), V(cells);
  static const char* const heading[3] = {"\n----------位移响应----------\n", "\n----------速度响应----------\n",
                                         "\n----------加速度响应----------\n"};
  for (int k = 0; k < 3; ++k) {
    if (!(kinds & (1 << k))) continue;
    // -1 marks a component that no step has reached; its time starts at 0, not unset.
    std::fill(M.begin(), M.end(), -1.0);
    std::fill(T.begin(), T.end(), 0.0);
    for (int i = 1; i <= S; ++i) {
      double t;
      if (!r.GetOneHist(k + 1, i, V.data(), &t)) {
        AfxMessageBox(HistoryReadFailure("时程分析结果数据读取错误！"));
        break;
      }
      for (size_t c = 0; c < cells; ++c) {
        if (V[c] > M[c] || V[c] < -M[c]) {
          M[c] = std::fabs(V[c]);
          T[c] = t;
        }
      }
    }
    // A component never reached (a read failure at the first step) is written as 0 at 0 s.
    for (size_t c = 0; c < cells; ++c)
      if (M[c] < 0) M[c] = 0.0;
    out.Put(heading[k]);
    for (int c = 0; c < 6; ++c) {
      double best = -1;
      int bestNode = 0;
      for (int n = 1; n <= N; ++n) {
        double m = M[(size_t)(n - 1) * 6 + c];
        if (m > best || m < -best) {
          best = m;
          bestNode = n;
        }
      }
      const char letter = (char)('X' + c % 3);
      if (c < 3)
        out.Printf("%c方向最大的响应发生在 %d 号节点，最大值=%12.4E\n", letter, bestNode, best);
      else
        out.Printf("%c方向转动最大的响应发生在 %d 号节点，最大值=%12.4E\n", letter, bestNode, best);
    }
    out.Put(
        "\n              X向最大响应           Y向最大响应           Z向最大响应       X向转动最大响应       "
        "Y向转动最大响应       Z向转动最大响应\n");
    out.Put(
        "节点号       时间     数值         时间     数值         时间     数值       时间     数值         时间     "
        "数值         时间     数值\n");
    for (int n = 1; n <= N; ++n) {
      const double* m = &M[(size_t)(n - 1) * 6];
      const double* t = &T[(size_t)(n - 1) * 6];
      out.Printf("%5d | %7.4f %9.4E | %7.4f %9.4E | %7.4f %9.4E | %7.4f %9.4E | %7.4f %9.4E | %7.4f %9.4E\n", n, t[0],
                 m[0], t[1], m[1], t[2], m[2], t[3], m[3], t[4], m[4], t[5], m[5]);
    }
  }
  return Finish(out, path, true);
}

WriteResult CReadDoc::SaveCurves(const CString& path) {
  CTextOut out;
  if (!out.Open(path)) {
    AfxMessageBox("无法打开输出文件！");
    return WriteResult::CannotOpen;
  }
  out.Printf("%d   :曲线总数\n", m_curves.GetCount());
  for (int i = 0; i < m_curves.GetCount(); ++i)
    if (!m_curves[i].Write(out.File())) out.m_ok = false;
  return Finish(out, path, false);
}

bool CReadDoc::LoadCurves(const CString& path) {
  FILE* f = OpenFileGbk(path, "rb");
  if (!f) return false;
  m_curves.RemoveAll();
  char line[100];
  if (fgets(line, sizeof line, f)) {
    // Skip the rest of an over-long first line.
    if (!strchr(line, '\n')) {
      int c;
      while ((c = fgetc(f)) != EOF && c != '\n') {
      }
    }
    int count = 0;
    if (sscanf(line, "%d", &count) == 1) {
      for (int i = 0; i < count; ++i) {
        ResponseCurve c;
        // A record whose header is missing or short is skipped, never filled from the
        // record before it; the file ends at the first missing header.
        if (!c.Read(f)) {
          if (feof(f)) break;
          continue;
        }
        m_curves.Add(c);
      }
    }
  }
  fclose(f);
  ComputeRanges();
  UpdateAllViews(nullptr);
  return true;
}
