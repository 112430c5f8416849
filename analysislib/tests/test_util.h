// Helpers of the library's tests: a scratch job directory, file bytes, a fresh run state.
#pragma once

#include <analysislib/analysislib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace alibtest {

// A fresh directory as the current directory, and a fresh run state with job FRAME1.
class JobDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LC_ALL", "C", 1);  // screen text stays GBK unless a test asks otherwise
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/alibtestXXXXXX";
    dir_ = ::mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
    scope_ = new alib::RunScope();
    alib::set_job_name("FRAME1");
  }
  void TearDown() override {
    delete scope_;
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path old_, dir_;
  alib::RunScope* scope_ = nullptr;
};

inline std::string read_file(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}

inline int32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// Runs body expecting a stop with the given status; returns what reached the screen.
template <class F>
std::string expect_stop(int status, F&& body) {
  ::testing::internal::CaptureStdout();
  int got = -1;
  try {
    body();
  } catch (const alib::RunStop& s) {
    got = s.status;
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(got, status) << out;
  return out;
}

// Runs body that must not stop; returns the screen text.
template <class F>
std::string screen_of(F&& body) {
  ::testing::internal::CaptureStdout();
  try {
    body();
  } catch (const alib::RunStop& s) {
    std::string out = ::testing::internal::GetCapturedStdout();
    ADD_FAILURE() << "unexpected stop " << s.status << "\n" << out;
    return out;
  }
  return ::testing::internal::GetCapturedStdout();
}

// Minimal data file with a SYSTEM segment.
inline void write_data_file(const std::string& name, const std::string& system_line = "UNIT=0") {
  write_file(name, "SYSTEM\r\n" + system_line + "\r\n");
}

}  // namespace alibtest
