// Job system record: byte layout, readers' failures, drive letter, control words, element groups.
#include "analysislib/tests/test_util.h"

namespace {

using alibtest::expect_stop;
using alibtest::le32;
using alibtest::read_file;
using alibtest::screen_of;
using alibtest::write_file;

// Each test starts from files built here in code, so the readers are checked against known bytes
// and not against a stored sample.
class Record : public alibtest::JobDir {
 protected:
  // A record as the analysis core would leave it, written to NAME.SYS and SYSTEM.
  void write_record_files(char drive = 'C') {
    // Only the fields the tests look at get values of their own; names and group words are
    // blank-filled text, not zeros.
    alib::JobRecord r;
    r.name.fill(' ');
    std::memcpy(r.name.data(), "FRAME1", 6);
    r.name[10] = 8;
    r.name[11] = drive;
    for (auto& w : r.group_words) w.fill(' ');
    r.int3 = 24;
    r.int4 = 5;
    r.trailer1 = 924;
    auto bytes = alib::encode_job_record(r);
    // The record is framed by its length before and after, as four little-endian bytes: A0 03 00
    // 00 is 3*256 + 160 = 928. The explicit size 4 is needed because the literal holds zero bytes,
    // at which a plain string constructor would stop.
    std::string file =
        std::string("\xA0\x03\0\0", 4) + std::string(bytes.begin(), bytes.end()) + std::string("\xA0\x03\0\0", 4);
    write_file("FRAME1.SYS", file);
    write_file("SYSTEM", file);
    // read_name_sys also looks up the SYSTEM segment of the data file, so the record files alone
    // are not enough for it.
    alibtest::write_data_file("FRAME1", "UNIT=2");
  }
};

TEST_F(Record, LayoutOffsetsAndRoundTrip) {
  write_record_files();
  screen_of([] { alib::read_name_sys(); });
  // 1048576 is hexadecimal 100000, so its only nonzero byte is the third one on disk; a wrong byte
  // order or a shifted offset shows at once.
  alib::set_cw06(1048576);
  alib::job_record().int5 = 321;
  screen_of([] { alib::write_system_files(); });
  for (const char* f : {"FRAME1.SYS", "SYSTEM"}) {
    std::string b = read_file(f);
    // 928 bytes and two 4-byte lengths. ASSERT ends the test here, since the offsets below would
    // run past a shorter string.
    ASSERT_EQ(b.size(), 936u) << f;
    EXPECT_EQ(le32(b, 0), 928);
    EXPECT_EQ(le32(b, 932), 928);
    // The literal is split before C because C is a hexadecimal digit and would otherwise be taken
    // into the \x08 escape.
    EXPECT_EQ(b.substr(4, 12), std::string("FRAME1    \x08"
                                           "C",
                                           12));
    // Offsets count from the start of the file, leading length included. Word n stands at 704 +
    // 4*(n - 1), so word 6 is at 724.
    EXPECT_EQ(b.substr(724, 4), std::string("\0\0\x10\0", 4));  // control word 6
    EXPECT_EQ(le32(b, 684), 24);                                // nodes
    EXPECT_EQ(le32(b, 692), 321);                               // equations
    EXPECT_EQ(le32(b, 704 + 4 * 32), 2);                        // control word 33: the unit code read
    // Here 924 is both the offset and the value that the fixture put into trailer1.
    EXPECT_EQ(le32(b, 924), 924);
  }
  // Read back and written again: byte-identical.
  std::string before = read_file("FRAME1.SYS");
  // Goes in through SYSTEM and out through FRAME1.SYS, so the two files must share one layout for
  // the bytes to agree.
  screen_of([] {
    alib::read_system_file();
    alib::write_name_sys();
  });
  EXPECT_EQ(read_file("FRAME1.SYS"), before);
}

TEST_F(Record, EveryAccessorReachesItsWord) {
  // Numbers count from 1 and have gaps; the list must keep the same order as the accessor pairs
  // below.
  const int words[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 23, 24, 25, 26, 30,
                       31, 33, 35, 36, 37, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 54, 55};
  using Get = int32_t (*)();
  using Set = void (*)(int32_t);
  const std::pair<Get, Set> acc[] = {
      {alib::get_cw01, alib::set_cw01}, {alib::get_cw02, alib::set_cw02}, {alib::get_cw03, alib::set_cw03},
      {alib::get_cw04, alib::set_cw04}, {alib::get_cw05, alib::set_cw05}, {alib::get_cw06, alib::set_cw06},
      {alib::get_cw07, alib::set_cw07}, {alib::get_cw08, alib::set_cw08}, {alib::get_cw09, alib::set_cw09},
      {alib::get_cw10, alib::set_cw10}, {alib::get_cw11, alib::set_cw11}, {alib::get_cw12, alib::set_cw12},
      {alib::get_cw13, alib::set_cw13}, {alib::get_cw14, alib::set_cw14}, {alib::get_cw23, alib::set_cw23},
      {alib::get_cw24, alib::set_cw24}, {alib::get_cw25, alib::set_cw25}, {alib::get_cw26, alib::set_cw26},
      {alib::get_cw30, alib::set_cw30}, {alib::get_cw31, alib::set_cw31}, {alib::get_cw33, alib::set_cw33},
      {alib::get_cw35, alib::set_cw35}, {alib::get_cw36, alib::set_cw36}, {alib::get_cw37, alib::set_cw37},
      {alib::get_cw41, alib::set_cw41}, {alib::get_cw42, alib::set_cw42}, {alib::get_cw43, alib::set_cw43},
      {alib::get_cw44, alib::set_cw44}, {alib::get_cw45, alib::set_cw45}, {alib::get_cw46, alib::set_cw46},
      {alib::get_cw47, alib::set_cw47}, {alib::get_cw48, alib::set_cw48}, {alib::get_cw49, alib::set_cw49},
      {alib::get_cw50, alib::set_cw50}, {alib::get_cw51, alib::set_cw51}, {alib::get_cw54, alib::set_cw54},
      {alib::get_cw55, alib::set_cw55}};
  // Guards the fixed 37 of the loops; it checks the lengths, not that the two lists agree in
  // order.
  static_assert(std::size(words) == 37 && std::size(acc) == 37);
  // All words are set before one is read back. As each value is unique, a setter that hits
  // another's word spoils a later comparison.
  for (size_t i = 0; i < 37; ++i) acc[i].second(1000 + words[i]);
  for (size_t i = 0; i < 37; ++i) {
    EXPECT_EQ(acc[i].first(), 1000 + words[i]);
    EXPECT_EQ(alib::job_record().cw[words[i] - 1], 1000 + words[i]);
  }
  int set = 0;
  for (int32_t v : alib::job_record().cw) set += v != 0;
  // Counts the nonzero words, which relies on the record starting with its control words at zero.
  EXPECT_EQ(set, 37);  // no accessor touches a word without one
}

// The stored record's drive letter replaces the run's and is kept for the record's layout; file names
// on this platform have none, so the names shown carry no drive.
TEST_F(Record, StoredDriveLetterIsKeptInTheRecordNotInFileNames) {
  write_record_files('D');
  // The run's own letter is C and the stored one D, so the check below can tell which of them won.
  alib::set_job_name("FRAME1", 'C');
  screen_of([] { alib::read_name_sys(); });
  EXPECT_EQ(alib::job_record().name[11], 'D');
  // The name is padded with blanks to 14 characters.
  EXPECT_EQ(alib::make_job_file_name("VEC"), "FRAME1.VEC    ");
  screen_of([] { alib::write_system_files(); });
  // Byte 15 is the 4-byte length plus index 11 of the name field.
  EXPECT_EQ(read_file("FRAME1.SYS")[15], 'D');
}

TEST_F(Record, ReadersStopOnMissingOrShortFiles) {
  // The flag system picks both the reader under test and the file that is cut short.
  struct Case {
    const char* what;
    bool system;
    const char* code;
  } cases[] = {
      {"missing", true, "LIB-20"}, {"missing", false, "LIB-14"}, {"short", true, "LIB-08"}, {"short", false, "LIB-09"}};
  for (const Case& c : cases) {
    // Both files go first, so nothing written for the previous case can satisfy this one.
    std::filesystem::remove("SYSTEM");
    std::filesystem::remove("FRAME1.SYS");
    if (std::string(c.what) == "short") {
      write_record_files();
      // Cuts one file to 100 of its 936 bytes; the other stays whole, so the stop can only come
      // from the damaged one.
      std::string b = read_file(c.system ? "SYSTEM" : "FRAME1.SYS").substr(0, 100);
      write_file(c.system ? "SYSTEM" : "FRAME1.SYS", b);
    }
    std::string out = expect_stop(2, [&] {
      if (c.system)
        alib::read_system_file();
      else
        alib::read_name_sys();
    });
    EXPECT_NE(out.find(std::string("## ERROR:") + c.code), std::string::npos) << c.what << " " << c.code;
  }
  // A data file without a SYSTEM segment stops the run with LIB-50.
  write_record_files();
  // Overwrites only the data file; the record files are whole, so the stop comes from the segment
  // search.
  write_file("FRAME1", "RITZ\r\nV=1\r\n");
  std::string out = expect_stop(2, [] { alib::read_name_sys(); });
  EXPECT_NE(out.find("Data Segment \"SYSTEM\" Not Found"), std::string::npos);
}

TEST_F(Record, ElementGroupCheck) {
  auto& r = alib::job_record();
  r.int4 = 5;
  // Two groups have type 14 and the first is empty: the search must go on past it to reach the
  // count of 2 in the fifth group, the last that int4 = 5 admits.
  r.group_types[2] = 14;
  r.group_counts[2] = 0;
  r.group_types[4] = 14;
  r.group_counts[4] = 2;
  int32_t count = 0;
  alib::check_element_attached(14, "SHELL", count);
  EXPECT_EQ(count, 2);
  alib::set_language(1);
  // No group has type 7. Language 1 selects the Chinese message.
  std::string out = expect_stop(2, [&] { alib::check_element_attached(7, "SHELL", count); });
  EXPECT_NE(out.find("当前运行中没有生成SHELL单元"), std::string::npos);
  // Put back to 0 because the next check expects the English text.
  alib::set_language(0);
  // With no groups in the record the entries of type 14 still lie in the arrays, but they must no
  // longer be found.
  r.int4 = 0;
  out = expect_stop(2, [&] { alib::check_element_attached(14, "SHELL", count); });
  EXPECT_NE(out.find("Element SHELL NotAttached in Current Running"), std::string::npos);
}

}  // namespace
