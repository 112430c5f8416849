// CResultHistory: time histories through DResult, and the process-wide reader.
#include "doc/ResultHistory.h"
#include "base/gbk.h"
#include "base/paths.h"
#include <vector>

CHistorySource& TracelResult() {
  static CResultHistory reader;
  return reader;
}

int ReadableHistoryKinds(CHistorySource& r) {
  const int N = r.GetNodeCount(), S = r.GetStepCount(), offered = r.GetHistoryKinds();
  if (N <= 0 || S <= 0) return 0;
  std::vector<double> values((size_t)N * 6);
  int readable = 0;
  for (int kind = 1; kind <= 3; ++kind) {
    const int bit = 1 << (kind - 1);
    double time = 0;
    if ((offered & bit) && r.GetOneHist(kind, S, values.data(), &time)) readable |= bit;
  }
  return readable;
}

bool CResultHistory::SetFileName(const CString& sysPath) {
  m_error.Empty();
  // Folders may differ in letter case too; the reader matches the file names itself.
  CString sys = ResolvePathNoCase(sysPath);
  if (sys.IsEmpty()) {
    m_error = "cannot open " + sysPath;
    return false;
  }
  // Paths are GBK in the program and UTF-8 on the file system. The caller's node count is 0:
  // every node of the job is offered.
  std::string path = GbkToUtf8(sys.str());
  if (!m_result.SetFileName(path.c_str(), 0)) {
    m_error = "not a readable job (system record or equation numbers): " + sys;
    return false;
  }
  return true;
}

CString CResultHistory::LastFault() const {
  const DResultFault& f = m_result.LastFault();
  return f.kind == DResultFault::kNone ? CString() : CString(ResultFaultText(f, Utf8ToGbk(f.file)));
}

// kind: 1 displacement, 2 velocity, anything else acceleration.
bool CResultHistory::GetOneNodeAllHist(int kind, int node, double* values, double* times) {
  if (kind == 1) return m_result.GetOneNodeAllHistResDisp(node, values, times) != 0;
  if (kind == 2) return m_result.GetOneNodeAllHistResVel(node, values, times) != 0;
  return m_result.GetOneNodeAllHistResAcc(node, values, times) != 0;
}

bool CResultHistory::GetOneHist(int kind, int step, double* values, double* time) {
  if (kind == 1) return m_result.GetOneHistResDisp(step, values, *time) != 0;
  if (kind == 2) return m_result.GetOneHistResVel(step, values, *time) != 0;
  return m_result.GetOneHistResAcc(step, values, *time) != 0;
}
