// CJobHistoryFiles: time histories read straight from a job's files (the tests' second reader).
//
//  NAME.SYS  936 bytes: framing 928, ..., offset 684 nodes (int32), 692 equations (int32),
//            control block at 704 (word k at 704 + 4(k-1)): word 12 output points of the
//            step-by-step run and word 13 its kind (1 RES, 2 VEL, 3 ACC); words 10 and 11 the
//            mode-superposition points in NAME.RES and their validity flag.
//  NAME.ID   integer array file: record 1 (rows, columns, count), record 2 the equation
//            numbers column by column, rows = nodes, columns >= 6 (X, Y, Z, RX, RY, RZ first);
//            0 or less: no equation (the response is 0).
//  NAME.RES / .VEL / .ACC  direct access, record i (output point i) = equations + 1 doubles:
//            the response of each equation, then the time.
//
// The step count S is the point count the system record announces; a response file counts
// (its kind is offered) only when it holds at least S whole records, so a truncated file
// or a leftover of an older run with fewer points is never read.
#pragma once
#include <cstdio>
#include <vector>
#include "doc/HistorySource.h"

class CJobHistoryFiles : public CHistorySource {
 public:
  ~CJobHistoryFiles() override;
  bool SetFileName(const CString& sysPath) override;
  int GetNodeCount() const override { return m_nodes; }
  int GetStepCount() const override { return m_steps; }
  int GetHistoryKinds() const override { return m_kinds; }
  bool GetOneNodeAllHist(int kind, int node, double* values, double* times) override;
  bool GetOneHist(int kind, int step, double* values, double* time) override;
  // Why the last SetFileName failed (GBK, for messages and tests).
  const CString& LastError() const { return m_error; }

 private:
  void Reset();
  bool ReadDouble(int kind, long long index, double& v);
  int m_nodes = 0, m_steps = 0, m_kinds = 0, m_equations = 0;
  std::vector<int> m_ID;  // nodes × 6 equation numbers, node-major
  FILE* m_files[3] = {nullptr, nullptr, nullptr};
  CString m_error;
};
