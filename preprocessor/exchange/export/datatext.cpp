// datatext: the analysis data file as text, every line ending in CR LF on disk.
#include "base/textfile.h"
#include "export/analysisexport.h"

FILE* OpenDataTextFile(const char* path) { return OpenCrlfTextFile(path); }
