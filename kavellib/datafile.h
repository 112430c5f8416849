// kavellib/datafile: the analysis data text file for the window programs (DKavelDataFile).
//
// A thin reader over the service library's segment reader: a segment is found by the first
// four letters of its keyword line, logical lines are read with their continuations joined and
// upper-cased, comment lines ("C ...") are passed over, and keyword values are read with the
// same syntax as the analysis modules use. Any fault the segment reader reports (an over-long
// line, a bad number) makes the call return 0 instead of ending the program.
//
// The reader uses the data-file unit of the service library: one DKavelDataFile is open at a
// time in a process, and never inside an analysis module.
#pragma once

#include <string>

class DKavelDataFile {
public:
  DKavelDataFile() = default;
  DKavelDataFile(const DKavelDataFile&) = delete;
  DKavelDataFile& operator=(const DKavelDataFile&) = delete;
  ~DKavelDataFile();

  // mode 1: read. Nonzero when the file is open.
  int Open(const char* path, int mode = 1);
  void Close();
  int IsOpen() const { return m_open; }
  // Moves to the line after the segment's keyword line; nonzero when the segment exists.
  int GotoSection(const char* name);
  // Reads the next logical line; nonzero when a line was read (0 at the end of the file).
  int ReadOneLine();
  // The values after key ("M=" or "M"), or with no key (null or empty) the line's leading
  // numbers. Values that the line gives are stored; the others keep the caller's contents.
  // Nonzero when the key is on the line (or leading numbers exist); GetLastCount() then tells
  // how many values were given.
  int ExtractInts(const char* key, int n, int* out);
  int ExtractFloats(const char* key, int n, float* out);
  int ExtractDoubles(const char* key, int n, double* out);
  int GetLastCount() const { return m_lastCount; }
  // Nonzero when the current line holds only blanks.
  int IsBlankLine() const;
  // The current logical line (upper-cased, trailing blanks removed).
  std::string GetLine() const;

private:
  int m_open = 0;
  int m_lastCount = 0;
};
