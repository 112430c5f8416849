// postprocessor/doc/PostaStartup: what Posta does at start before any window exists.
#pragma once

#include <string>

#include "doc/PostaDoc.h"

// The help file: the program's folder, then help/posta.chm (whatever the current folder is).
std::string PostaHelpPath(const std::string& programPath);

// The command line's job: a system file named on it is opened; when there is none, or it cannot be
// opened, the document comes up empty. Returns whether a job was opened.
bool OpenFromCommandLine(CPostaDoc& doc, int argc, const char* const* argv);
