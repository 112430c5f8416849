// postprocessor/doc/PostaDoc: the document of Posta, which turns a finished job into the model store.
//
// A job is named by its system file NAME.SYS; every other job file is the base path (the path
// without its extension) plus an extension, and the analysis data file is the base path itself.
// The model comes from the library file NAME.DKV, or, when that is missing or unusable, from the job
// files the analysis left (NAME.SYS, NAME.ID, NAME.XYZ, NAME.PL) and the data file. The result reader
// is then bound to the job.
#pragma once

#include <string>

#include "doc/PostaObjects.h"

// The base path of a job file: the path without its extension (the text after the last point,
// when that point follows the last folder separator).
CString JobBasePath(const CString& path);
// The existing job file base + ext (exact name first, then in any letter case); empty when none.
std::string FindJobFile(const CString& base, const char* ext);

class CPostaDoc {
 public:
  // Opens a job by its system file; TRUE when it was loaded. A failed load leaves an empty store
  // and an unbound result reader.
  int OnOpenDocument(const char* path);
  // An empty document with the display settings of the profile.
  int OnNewDocument();
  // With a loaded job (at least one node): saves the display settings and empties the store.
  void DeleteContents();
  const CString& GetTitle() const { return m_title; }
  const CString& GetPathName() const { return m_path; }

  // The steps of opening, each usable alone.
  static bool LoadJob(const CString& path);
  // With `bound`, the result reader is bound to the job (DResult::BindJob) into it beside the
  // library file's tables; the loader then takes it over with the model's node count.
  static bool ReadLibraryFile(const CString& base, DResult* bound = nullptr);
  // Without the library file: the model from the element, node and system files. With `bound`,
  // the result reader is bound to the job into it, as ReadLibraryFile does.
  static bool ReadJobFiles(const CString& base, DResult* bound = nullptr);
  static void ReadSpectrumSegment(const CString& base);
  // Without the library file: the walls' thicknesses and openings from the data file's WALL lines.
  static void ReadWallSegment(const CString& base);
  static void ReadAnalysisDataFile(const CString& base, bool unitOnly);

 private:
  CString m_title = "未读取任何结果文件！";
  CString m_path;
};

// The most nodes one element record of NAME.PL may list.
inline constexpr int kMaxPlNodes = 21;
