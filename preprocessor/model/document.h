// document: the one document of Vek, headless. It holds no model data: the model is the
// process-wide store. The document keeps the path of the project file (the project's folder,
// the job name and ".PRJ"), the title and the modified flag, and ties New, Open and Save to
// the project file.
//
// Job names keep the one job-name rule of the analysis modules (analysislib/job_name.h: at most 8
// bytes of letters, digits, '_' and '-'). A file name longer than 8 bytes is refused on Open, so
// that a file of another job sharing its first 8 characters is never loaded in its place; Save
// refuses any name that breaks the rule, so that no data file is written under a name the
// modules cannot run.
#pragma once

#include <vector>

#include "base/CString.h"

#include <analysislib/job_name.h>

inline constexpr int kJobNameBytes = static_cast<int>(alib::kJobNameBytes);

class VekStore;

class VekDocument {
 public:
  // The document of the model in `store`.
  explicit VekDocument(VekStore& store) : store(store) {}
  // Names the job after a file (the folder becomes the current directory) and sets the
  // modified flag. An empty path makes the job unnamed.
  void SetProjectPath(const CString& path, bool modified);
  bool OnNewDocument();
  // TRUE in every case, as the framework expects; a failed read either keeps the previous
  // project named (nothing was read) or leaves the document unnamed (the model was emptied).
  bool OnOpenDocument(const CString& path);
  bool OnSaveDocument(const CString& path);

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified) { m_modified = modified; }
  const CString& GetPathName() const { return m_pathName; }
  const CString& GetTitle() const { return m_title; }

  // Posta and Tarpo hand-offs: the program must exist in the install folder.
  bool CanStartPosta() const;
  bool CanStartTarpo() const;
  bool StartPosta();
  bool StartTarpo();

 private:
  VekStore& store;
  CString m_pathName;
  CString m_title = "-----项目还未保存-----";
  bool m_modified = false;
  std::vector<CString> m_recent;  // at most 4, newest first
};

// The active document (null in a store without a document).
VekDocument* ActiveDocument(VekStore& store);
void SetActiveDocument(VekStore& store, VekDocument* doc);
// The job name part of SetProjectPath: at most 8 bytes of the file name (never half a
// double-byte character), cut at its first '.'.
void JobNameFromFileName(const char* fileName, char jobName[12]);
// Why a job name cannot be saved or exported under, as the message shown: "" when it keeps the rule.
CString JobNameRefusal(const char* jobName);
