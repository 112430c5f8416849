// stringtable: the program's string table, the prompts and status texts that commands name by
// number.
#pragma once

// The numbers the code names directly.
enum : unsigned {
  kStrCommandDone = 115,      // "当前操作完成"
  kStrAnalysisAborted = 148,  // the analysis chain ended with a failure
  kStrAnalysisDone = 151,     // the analysis chain ended normally
  kStrSavingConverged = 152,  // the iteration keeps the converged result files
};

// The text of string `id`; nullptr when the table holds no such string.
const char* StringOf(unsigned id);
