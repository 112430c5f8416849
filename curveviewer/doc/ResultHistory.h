// CResultHistory: the curve viewer's histories read through the job's result reader DResult.
//
// The reader is bound by the path of NAME.SYS (GBK, any letter case). It offers the kind of
// response the last step-by-step run wrote (one of NAME.RES, NAME.VEL, NAME.ACC) with that run's
// output-point count; a job without a step-by-step run opens with no steps, so no curve is drawn.
// A failed open leaves the job already open in place.
#pragma once
#include <kavelresult/DResult.h>
#include "doc/HistorySource.h"

class CResultHistory : public CHistorySource {
 public:
  bool SetFileName(const CString& sysPath) override;
  int GetNodeCount() const override { return m_result.GetNodeNum(); }
  int GetStepCount() const override { return m_result.GetHistStepNum(); }
  int GetHistoryKinds() const override { return m_result.GetHistKind(); }
  bool GetOneNodeAllHist(int kind, int node, double* values, double* times) override;
  bool GetOneHist(int kind, int step, double* values, double* time) override;
  CString LastFault() const override;
  // Why the last SetFileName failed (GBK, for the terminal and tests).
  const CString& LastError() const { return m_error; }

 private:
  DResult m_result;
  CString m_error;
};
