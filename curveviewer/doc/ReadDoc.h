// CReadDoc: the curve viewer's document. It holds the shown curves, the plot ranges and the
// display settings; it reads histories through the process-wide reader (TracelResult) and
// writes the curve files. It has no file form of its own: the job's system file is only read.
// ReadDoc.cpp: opening, reading histories, curve list and ranges. CurveFiles.cpp: the
// single-node history file, the maxima file and the curve record file.
#pragma once
#include "kavellib/blockvector.h"
#include "doc/ResponseCurve.h"
#include "ui/afxwin.h"

// Outcome of writing an output file.
enum class WriteResult {
  Done,         // written and handed to the shell
  CannotOpen,   // the file could not be created: "无法打开输出文件！"
  ReadFailed,   // the history could not be read: nothing replaced
  WriteFailed,  // the disk refused the data: the old file (if any) is kept
};

class CReadDoc : public CDocument {
  DECLARE_DYNCREATE(CReadDoc)
 public:
  CReadDoc();

  double m_valueLow = 0, m_valueHigh = 0;
  double m_timeLow = 0, m_timeHigh = 1;
  COrderedVector<ResponseCurve> m_curves{0, 128};
  int m_timeWindow = 0;
  double m_windowStart = 0, m_windowEnd = 1;
  int m_bkColor = 0, m_axisColor = 0xFFFFFF, m_textColor = 255;
  short m_textHeight = 12;
  unsigned char m_scaleLines = 1, m_markPoints = 0, m_smooth = 0;

  BOOL OnOpenDocument(const char* path) override;
  BOOL OnNewDocument() override { return TRUE; }

  // One history into caller arrays of S doubles each; false when it cannot be read.
  bool ReadHistory(int node, int direction, int kind, double* times, double* values);
  // Reads and appends a curve (colour and style from "curve%d" of the profile); false, with
  // the list unchanged, when the history cannot be read.
  bool AddCurve(int node, int direction, int kind);
  void ComputeRanges();
  // Asks which curve to remove and removes it.
  void DeleteCurve();
  // Re-reads every curve; reports each that fails by caption. False when no history is open.
  bool RefreshCurves();
  void SetTimeWindowFlag(int on);
  // Takes the window when start < end; false (nothing changed) otherwise.
  bool SetTimeWindow(double start, double end);

  WriteResult WriteNodeHistory(const CString& path, int node, int direction, int kind);
  WriteResult WriteMaxima(const CString& path);
  WriteResult SaveCurves(const CString& path);
  // False when the file cannot be opened (the list is then unchanged).
  bool LoadCurves(const CString& path);

  // Reads the ten plot settings of TRACEL.INI; writes them and "curve%d" for every position.
  void LoadSettings();
  void SaveSettings();
};

CReadDoc* GetActiveReadDoc();
// Tells the user that a curve asked for (by the node dialog or another program) cannot be read.
void SayCurveUnreadable(int node, int direction, int kind);
// The message for a history that could not be read: the reader's own when the file holds values no
// analysis produces (naming the file and the value), else `usual`.
CString HistoryReadFailure(const CString& usual);
