// postprocessor/doc/Tools: job files opened in the desktop's text editor and sibling programs
// started on the job.
//
// A job file (a print file, the data file, the run record) is handed to the desktop's program for
// text files, which opens it where it stands. A tool goes through the process manager, which
// starts it from an argument vector (no shell ever sees a file name) in the job folder, with the
// job name as its one argument.
#pragma once

#include <string>

// Job-file commands 30999..31029: the job name plus the command's extension (30999: the data file,
// the job name alone). With the folder: the job folder, one separator, then the name.
// 1 when the id is a job-file command (path set), else 0 (path unchanged).
int JobFileName(int id, std::string& path, bool withFolder);
// Tool commands 31100..31102: the program's file name, with the install folder in front when asked.
int ToolProgramName(int id, std::string& path, bool withFolder);

// Opens the job file of a command in the desktop's text editor; 0 when no job is open, the id is
// not a job-file command or the file is not there.
int OpenJobFile(int id);
// Enabled when a job is open and the job file exists.
bool IsJobFileCommandEnabled(int id);
// Starts the tool of a command on the job.
int StartTool(int id);
// Enabled when a job is open, the program exists and the model has the members the tool works on.
bool IsToolCommandEnabled(int id);
