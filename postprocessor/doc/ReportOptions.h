// postprocessor/doc/ReportOptions: the data of the report options dialog and its exchange with the
// report model. The dialog (template 241) belongs to the window shell; it shows these data in its
// controls and its gravity factor grid and calls Load before showing and Save on OK.
#pragma once

#include <utility>
#include <vector>

#include "base/CString.h"

class ReportModel;

struct ReportOptionData {
  CString path;                              // report file (edit 1224)
  std::vector<std::pair<int, double>> rows;  // gravity factor grid: load case, factor
  int driftMethod = 0;                       // radio group 1220: 0 storey averages, 1 columns and walls
  int centreMethod = 1;                      // radio group 1222: 0 element weight, 1 gravity load
  int detail = 1;                            // check box 1197
  bool detailEnabled = true;                 // 1197 is disabled with fewer than two level records

  // The grid rows from the gravity factor list (list order), the methods and the detail flag from
  // the model; the path is the caller's.
  void Load(const ReportModel& model);
  // Stores the methods and the detail flag, and the rows whose load case lies in 1..caseCount as
  // the new gravity factor list, each factor made positive; other rows are dropped without a word.
  void Save(ReportModel& model, int caseCount) const;
};
