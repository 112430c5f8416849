// Test support: fills every field of a record through its field list with varied values,
// and a temporary file path per test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "kavellib/blockvector.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

// Archive that assigns a fresh value to every scalar, a text to every string and one to three
// items to every list (none with emptyLists, the usual node and member), so that a field missing
// from a payload or read in the wrong order shows.
class FillArchive {
 public:
  explicit FillArchive(unsigned seed, bool emptyLists = false)
      : m_state(seed * 2654435761u + 12345u), m_emptyLists(emptyLists) {}
  template <class T>
  FillArchive& operator&(T& v) {
    if constexpr (std::is_floating_point_v<T>) {
      v = static_cast<T>(static_cast<int>(Next() % 20001) - 10000) / static_cast<T>(7);
    } else if constexpr (std::is_integral_v<T>) {
      v = static_cast<T>(Next() % 100 + 1);
    } else if constexpr (std::is_same_v<T, std::string>) {
      v = "名称" + std::to_string(Next() % 1000);
    } else if constexpr (std::is_array_v<T> || kavel::detail::IsStdArray<T>::value) {
      for (auto& e : v) *this& e;
    } else {
      v.Fields(*this);
    }
    return *this;
  }
  template <class... L>
  void ListFields(L&... lists) {
    size_t n = m_emptyLists ? 0 : 1 + Next() % 3;
    (lists.resize(n), ...);
    auto fill = [this](auto& v) {
      for (auto& e : v) *this& e;
    };
    (fill(lists), ...);
  }

 private:
  unsigned Next() {
    m_state = m_state * 1103515245u + 12345u;
    return m_state >> 8;
  }
  unsigned m_state;
  bool m_emptyLists;
};

template <class R>
R Filled(unsigned seed, bool emptyLists = false) {
  R r;
  FillArchive f(seed, emptyLists);
  f& r;
  return r;
}

// A table section of n records numbered 1..n, every payload field filled from the record's seed
// (the lists too, except in every third record).
template <class T>
void WriteNumberedTable(bofstream& s, const char* tag, int n, unsigned seed) {
  CSortedIDVector<T> t;
  for (int k = 1; k <= n; ++k) {
    T r = Filled<T>(seed + static_cast<unsigned>(k), k % 3 != 0);
    kavel::SetRecordID(r, k);
    t.Add(r);
  }
  WriteTableSection(s, tag, t);
}

// A file name in the test's temporary folder, removed at the end of the test.
class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : m_path((std::filesystem::temp_directory_path() /
                (std::string("kavellib_") + std::to_string(::getpid()) + "_" + name))
                   .string()) {}
  ~TempFile() { std::filesystem::remove(m_path); }
  const char* c_str() const { return m_path.c_str(); }
  const std::string& str() const { return m_path; }

 private:
  std::string m_path;
};

inline std::vector<unsigned char> FileBytes(const std::string& path) {
  std::vector<unsigned char> b;
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return b;
  int c;
  while ((c = std::fgetc(fp)) != EOF) b.push_back(static_cast<unsigned char>(c));
  std::fclose(fp);
  return b;
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& b) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  std::fwrite(b.data(), 1, b.size(), fp);
  std::fclose(fp);
}
