// kavellib/datafile: the analysis data text file for the window programs (DKavelDataFile).
//
// Reads with the data-file grammar of the analysis modules (the service library's DataLine and
// DataFileReader): a segment is found by the first four letters of its keyword line, logical lines are
// read with their continuations joined, upper-cased and with tabs as blanks, comment lines ("C ...")
// are passed over, and keyword values are read with the modules' syntax (integer lists as integers,
// arithmetic and repeat groups). Each object owns its file and its position, and uses no run state of
// the modules: any number of data files may be open at a time, in any program. A bad line (an
// unbalanced parenthesis, a number run into other text, a line too long) makes the call return 0;
// GetFaultText() then says which line and why.
#pragma once

#include <analysislib/segment_reader.h>

#include <cstdio>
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
  int IsOpen() const { return m_fp != nullptr; }
  // Moves to the line after the segment's keyword line; nonzero when the segment exists.
  int GotoSection(const char* name);
  // Reads the next logical line; nonzero when a line was read (0 at the end of the file or when the
  // line runs past the logical-line length).
  int ReadOneLine();
  // The values after key ("M=" or "M"), or with no key (null or empty) the line's leading
  // numbers. Values that the line gives are stored; the others keep the caller's contents.
  // Nonzero when the key is on the line (or leading numbers exist) and its values are sound;
  // GetLastCount() then tells how many values were given.
  int ExtractInts(const char* key, int n, int* out);
  int ExtractFloats(const char* key, int n, float* out);
  int ExtractDoubles(const char* key, int n, double* out);
  int GetLastCount() const { return m_lastCount; }
  // Nonzero when the current line holds only blanks.
  int IsBlankLine() const;
  // The current logical line (upper-cased, trailing blanks removed) and its line number in the file.
  std::string GetLine() const;
  int GetLineNumber() const { return m_line.number(); }
  // The last fault met ("" when none): the line number, the line and what is wrong with it.
  const std::string& GetFaultText() const { return m_fault; }

 private:
  void Fault(alib::DataFault fault);
  template <class T>
  int Extract(const char* key, int n, T* out);

  std::FILE* m_fp = nullptr;
  alib::DataFileReader m_reader;
  alib::DataLine m_line;
  int m_lastCount = 0;
  std::string m_fault;
};
