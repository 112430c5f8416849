// kavellib/library: reading whole library files section by section.
#include "kavellib/library.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "analysislib/run_context.h"

void DLibraryReader::ClearAll() {
  for (Entry& e : m_entries) {
    e.clear();
    if (e.seen) *e.seen = false;
  }
}

DLibraryReader::Entry* DLibraryReader::Find(const char* tag) {
  for (Entry& e : m_entries)
    if (std::strcmp(e.tag.c_str(), tag) == 0) return &e;
  return nullptr;
}

int DLibraryReader::ReadFile(const char* path, int threads) {
  bifstream s;
  if (!s.Open(path)) return kNotOpen;
  int r = threads > 1 ? ReadThreaded(s, path, threads) : Read(s);
  s.Close();
  return r;
}

// The threaded read is optimistic: a file that is damaged anywhere (a bad head, a table refusing
// its section, a stream that cannot be opened) has every entry emptied and is read again from
// the start, section after section, so that what is kept and reported is the serial read's.
int DLibraryReader::ReadThreaded(bifstream& s, const char* path, int threads) {
  m_failedTag.clear();
  if (!s.ReadHeader()) return kBadHeader;

  // One pass over the section heads: the payload of each known section, gathered by entry in
  // file order (a tag met twice is read twice, in order, by the same thread).
  struct Payload {
    long long at;
    int32_t length;
  };
  struct Job {
    Entry* entry;
    std::vector<Payload> sections;
    long long bytes = 0;
  };
  std::vector<Job> jobs;
  std::vector<int> jobOf(m_entries.size(), -1);
  bool damaged = false;
  for (;;) {
    char tag[kavel::kTagBytes];
    int32_t length = 0;
    const int h = s.ReadSectionHead(tag, length);
    if (h <= 0) {
      damaged = h < 0;
      break;
    }
    if (Entry* e = Find(tag)) {
      int& j = jobOf[static_cast<size_t>(e - m_entries.data())];
      if (j < 0) {
        j = static_cast<int>(jobs.size());
        jobs.push_back({e, {}, 0});
      }
      jobs[static_cast<size_t>(j)].sections.push_back({s.Tell(), length});
      jobs[static_cast<size_t>(j)].bytes += length;
    }
    if (!s.SkipBytes(length)) {
      damaged = true;
      break;
    }
  }

  if (!damaged) {
    // The largest tables first; a thread for each table of at least kThreadBytes (small tables
    // are not worth a thread's start), the calling thread reading on the stream it opened.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
    constexpr long long kThreadBytes = 1 << 16;
    const int large =
        static_cast<int>(std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.bytes >= kThreadBytes; }));
    const int workers = std::clamp(large, 1, threads);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const std::thread::id caller = std::this_thread::get_id();
    alib::on_threads(workers, [&] {
      bifstream own;
      bifstream& in = std::this_thread::get_id() == caller ? s : own;
      if (&in == &own && !own.Open(path)) return;  // the other threads take its tables
      try {
        for (size_t k; !failed.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < jobs.size();) {
          for (const Payload& p : jobs[k].sections) {
            in.Seek(p.at, 0);
            in.BeginSection(p.length);
            const bool ok = jobs[k].entry->read(in) && !in.Fail();
            in.EndSection();
            if (!ok || in.Fail()) {
              failed = true;
              return;
            }
          }
        }
      } catch (...) {  // (the serial read meets it again, on the calling thread)
        failed = true;
      }
    });
    damaged = failed.load();
    if (!damaged) {
      for (const Job& j : jobs)
        if (j.entry->seen) *j.entry->seen = true;
      return kOk;
    }
  }
  ClearAll();
  s.Close();
  if (!s.Open(path)) return kNotOpen;
  return Read(s);
}

int DLibraryReader::Read(bifstream& s) {
  m_failedTag.clear();
  if (!s.IsOpen()) return kNotOpen;
  if (!s.ReadHeader()) return kBadHeader;
  for (;;) {
    char tag[kavel::kTagBytes];
    int32_t length = 0;
    int h = s.ReadSectionHead(tag, length);
    if (h == 0) return kOk;
    if (h < 0) {
      ClearAll();
      return kBadSection;
    }
    Entry* hit = Find(tag);
    if (!hit) {
      if (!s.SkipBytes(length)) {
        ClearAll();
        return kBadSection;
      }
      continue;
    }
    s.BeginSection(length);
    bool ok = hit->read(s) && !s.Fail();
    s.EndSection();
    if (!ok || s.Fail()) {
      m_failedTag = hit->tag;
      ClearAll();
      return kBadSection;
    }
    if (hit->seen) *hit->seen = true;
  }
}
