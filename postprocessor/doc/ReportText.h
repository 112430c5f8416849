// postprocessor/doc/ReportText: the calculation report of the open job (document command 240).
//
// A GBK text file with CR LF line ends, by default the job's base path followed by "的计算报告.txt":
// general data, weights and gravity loads, load sums, displacements and storey drifts of every
// load case and displacement combination, construction-step and time-history maxima, periods and
// dominant directions of the modes, mass participation and displacements of the earthquake
// directions, and buckling factors. Sections are numbered "一、", "二、" ... in the order they are
// present. Results the reader cannot give are left out without a message.
#pragma once

#include <cstdio>
#include <functional>

#include "doc/ReportOptions.h"

class DResult;
struct PostaModelStore;

// Runs the command over the model in m and the results in r: prepares the load blocks, asks for the options (`options`
// returns false for Cancel), writes the file and opens it in the desktop's program for text files. Returns 1 when the
// report was written.
int WriteCalculationReport(const PostaModelStore& m, DResult& r, const std::function<bool(ReportOptionData&)>& options);

// The report's text into an open stream (the command without its dialog, file and editor; the
// load blocks must be prepared). Exposed for tests.
void WriteReportSections(const PostaModelStore& m, DResult& r, FILE* f);

// Section ordinal k (from 1): "一、" .. "十八、".
const char* ReportOrdinal(int k);
