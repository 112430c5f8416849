// platform/base/textfile: text files of the system, every line ending in CR LF on disk.
#pragma once

#include <cstdio>

// Creates (truncates) a file whose "\n" are written as CR LF, as the C run time's text mode does
// on the system's home platform; the writers print plain "\n". Null when the file cannot be made.
// fclose reports a failed write of any buffered part.
FILE* OpenCrlfTextFile(const char* path);
