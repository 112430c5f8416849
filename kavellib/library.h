// kavellib/library: reading and writing whole library files section by section.
//
// A reader registers, per section tag, the table or single record that takes the section. It
// then reads the header and every section: a known tag's payload is read by its table within
// the section's length (the table cannot read past it, and reading resumes at the section end
// whatever the table consumed); an unknown tag is skipped by its length. A malformed section
// head, a negative or oversized length, or a table that refuses its payload (bad count,
// truncated record) ends the reading with an error, and every registered table is emptied so
// that no half-read model survives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kavellib/biostream.h"

class DLibraryReader {
 public:
  enum Result { kOk = 0, kNotOpen = 1, kBadHeader = 2, kBadSection = 3 };

  // A table: anything with int Read(bifstream&) and RemoveAll(). `seen` (optional) is set when
  // the section was read.
  template <class V>
  void AddTable(const char* tag, V& table, bool* seen = nullptr) {
    m_entries.push_back(
        {tag, [&table](bifstream& s) { return table.Read(s) != 0; }, [&table] { table.RemoveAll(); }, seen});
  }
  // A single record read with its Serialize; on an error it is reset to a default record.
  template <class R>
  void AddRecord(const char* tag, R& rec, bool* seen = nullptr) {
    m_entries.push_back({tag,
                         [&rec](bifstream& s) {
                           rec.Serialize(s);
                           return !s.Fail();
                         },
                         [&rec] { rec = R(); }, seen});
  }
  // Any reader of a section payload; `clear` empties what it filled.
  void AddSection(const char* tag, std::function<bool(bifstream&)> read, std::function<void()> clear,
                  bool* seen = nullptr) {
    m_entries.push_back({tag, std::move(read), std::move(clear), seen});
  }

  // Reads the file at path. With threads > 1 the sections are read on up to that many threads,
  // each on its own stream of the file: one pass over the section heads finds every section's
  // bytes, then each registered entry's sections (in file order) are read by one thread, the
  // largest tables first. Every entry must then touch only its own table or record. The outcome
  // is the serial read's: the same tables, the same `seen` flags, and on a damaged file the
  // same result and FailedTag (the first failure in file order), every entry emptied.
  int ReadFile(const char* path, int threads = 1);
  // Reads the header and all sections from an opened stream, section after section.
  int Read(bifstream& s);
  // Tag of the section that failed (empty when the failure was not in a section).
  const std::string& FailedTag() const { return m_failedTag; }
  void ClearAll();

 private:
  struct Entry {
    std::string tag;
    std::function<bool(bifstream&)> read;
    std::function<void()> clear;
    bool* seen;
  };
  Entry* Find(const char* tag);
  int ReadThreaded(bifstream& s, const char* path, int threads);
  std::vector<Entry> m_entries;
  std::string m_failedTag;
};

// Writes one section: the tag, the back-patched length and the table (count and records).
template <class V>
void WriteTableSection(bofstream& s, const char* tag, V& table) {
  s.WriteTag(tag);
  s.BeginSection();
  table.Write(s);
  s.EndSection();
}

// Writes one single-record section (no count).
template <class R>
void WriteRecordSection(bofstream& s, const char* tag, const R& rec) {
  s.WriteTag(tag);
  s.BeginSection();
  rec.Serialize(s);
  s.EndSection();
}
