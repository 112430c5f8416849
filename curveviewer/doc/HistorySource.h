// CHistorySource: what the curve viewer needs of a finished time-history job: counts, the
// kinds present and the responses. Steps run from 1; each node and step gives six values:
// X, Y, Z translation, then rotation about X, Y, Z. Every read returns false on failure.
#pragma once
#include "base/CString.h"

#define HIST_DISP 1
#define HIST_VEL 2
#define HIST_ACC 4

class CHistorySource {
 public:
  virtual ~CHistorySource() = default;
  // Binds the reader to the job whose system file NAME.SYS is given; false when unusable.
  virtual bool SetFileName(const CString& sysPath) = 0;
  virtual int GetNodeCount() const = 0;
  virtual int GetStepCount() const = 0;
  virtual int GetHistoryKinds() const = 0;  // HIST_* bits
  // kind: 1 displacement, 2 velocity, 3 acceleration. values: steps × 6, times: steps.
  virtual bool GetOneNodeAllHist(int kind, int node, double* values, double* times) = 0;
  // values: nodes × 6 of one step; time: the step's time.
  virtual bool GetOneHist(int kind, int step, double* values, double* time) = 0;
  // When the last read failed on values no analysis produces (not a number, infinite, absurdly
  // large): the message naming the file and what it holds (GBK); otherwise empty.
  virtual CString LastFault() const { return CString(); }
};

// The HIST_* kinds the reader offers whose whole history can be read: the last step of each is
// read, so a response file that is missing or cut short does not count. 0 when the job has no
// time-history results at all.
int ReadableHistoryKinds(CHistorySource& r);

// The process-wide reader of the curve viewer: the result reader.
CHistorySource& TracelResult();
