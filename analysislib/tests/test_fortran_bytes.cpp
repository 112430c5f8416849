// Bytes and fields written by the Fortran run-time library against the library's own writers.
#include "analysislib/tests/test_util.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <cstring>
#include <vector>

#ifndef ALIB_FORTRAN_REF
#define ALIB_FORTRAN_REF ""
#endif

namespace {

using alibtest::read_file;
using alibtest::write_file;

// Each test runs the reference program in the job directory and compares the files it leaves there
// with files or fields made by the library, so both sides start from the same values.
class FortranBytes : public alibtest::JobDir {
 protected:
  // An empty path skips the test here, and a skip in SetUp keeps the test body from running, so
  // run_reference can rely on a real program path.
  void SetUp() override {
    JobDir::SetUp();
    if (std::string(ALIB_FORTRAN_REF).empty()) GTEST_SKIP() << "no Fortran compiler";
  }
  // The function must return void, because ASSERT_EQ leaves it with a plain return when the
  // program fails.
  void run_reference() {
    // Input files already written by a test are kept, since the formatter test puts its values
    // there first. The other tests have no values to format and get empty files.
    for (const char* f : {"values.txt", "ints.txt"})
      if (!std::filesystem::exists(f)) write_file(f, "");
    std::string cmd = std::string(ALIB_FORTRAN_REF) + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
};

// The values sit on the edges of the formats: 0.125 and 0.375 are exact ties at two decimals, 0.5,
// 2.5 and 99.5 are ties at none, 9.99995 and 999.995 lie next to a carry into a new digit, and
// 1e100 and 4.9e-324 need a three-digit exponent. -0.0 tests the sign of a zero.
const std::vector<double> kValues = {0.0,      1.0,        -1.0,     0.5,     -0.5,   0.125,    0.375,
                                     2.5,      123.456,    -123.456, 1e-5,    -1e-5,  0.004999, 0.005,
                                     999.995,  1e10,       -1e10,    1e100,   1e-100, -1e150,   1.7e308,
                                     4.9e-324, 12345678.9, -0.0,     9.99995, 99.5,   -99.5,    3.14159265358979};
// The widths used below are crossed on purpose: 99999 fills I5 exactly, -99999 needs six places
// and overflows it, and -2147483647 takes eleven of the twelve places of I12.
const std::vector<int64_t> kInts = {0, 7, -7, 12, 123, -123, 99999, -99999, 2147483647, -2147483647};

// A newline at the end of the text adds no empty last line, so the result has one entry for each
// written line.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> r;
  std::stringstream in(s);
  std::string l;
  while (std::getline(in, l)) r.push_back(l);
  return r;
}

TEST_F(FortranBytes, FieldsMatchTheFortranFormatter) {
  {
    // The inner block closes both streams, and so flushes them, before the reference program reads
    // the files.
    std::ofstream v("values.txt"), i("ints.txt");
    // Seventeen significant digits bring a double back to the same bits when it is read, so both
    // formatters work on equal values.
    v.precision(17);
    for (double x : kValues) v << x << "\n";
    for (int64_t k : kInts) i << k << "\n";
  }
  run_reference();
  auto ref = lines(read_file("fmt.txt"));
  // One line is expected for each value, 28 reals and then 10 integers, 38 in all. The assertion
  // stops the test before ref is indexed out of range.
  ASSERT_EQ(ref.size(), kValues.size() + kInts.size());
  for (size_t n = 0; n < kValues.size(); ++n) {
    double x = kValues[n];
    // The order of the fields and the bars between them must follow the line layout of the
    // reference program, as whole lines are compared. Narrow fields such as F4.2 are there for
    // overflow: 123.46 has six characters and becomes asterisks.
    std::string ours = alib::Fmt()
                           .F(10, 2, x)
                           .A("|")
                           .F(4, 2, x)
                           .A("|")
                           .F(6, 0, x)
                           .A("|")
                           .F(8, 3, x)
                           .A("|")
                           .E(11, 5, x)
                           .A("|")
                           .E(12, 4, x)
                           .A("|")
                           .E(10, 3, x)
                           .A("|")
                           .E(15, 5, x)
                           .A("|")
                           .E(13, 2, x)
                           .A("|")
                           .F(14, 2, x)
                           .str();
    EXPECT_EQ(ours, ref[n]) << "value " << x;
  }
  // Integer lines follow the real ones in the reference output, hence the offset of kValues.size()
  // below.
  for (size_t n = 0; n < kInts.size(); ++n) {
    int64_t k = kInts[n];
    std::string ours = alib::Fmt().I(5, k).A("|").I(3, k).A("|").I(1, k).A("|").I(12, k).A("|").I(7, k).str();
    EXPECT_EQ(ours, ref[kValues.size() + n]) << "integer " << k;
  }
}

TEST_F(FortranBytes, SequentialRecordsMatch) {
  run_reference();
  alib::set_job_name("OURS");
  alib::open_job_file(3, "BIN", 1);
  int32_t three[3] = {1, 2, 3};
  // The four records carry 12, 16, 0 and 10 bytes. Comparing whole files also checks the length
  // markers around each record, those of the empty one included.
  ASSERT_TRUE(alib::write_record(3, alib::RecordOut().ints(three, 3)));
  ASSERT_TRUE(alib::write_record(3, alib::RecordOut().r8(1.5).r8(-2.25)));
  ASSERT_TRUE(alib::write_record(3, alib::RecordOut()));
  ASSERT_TRUE(alib::write_record(3, alib::RecordOut().chars("FRAME1").i4(-7)));
  alib::close_unit(3);
  EXPECT_EQ(read_file("OURS.BIN"), read_file("seq.bin"));

  // Read the Fortran file back: fewer values than the record holds is fine, more is a failed read.
  std::filesystem::copy_file("seq.bin", "OURS.SEQ");
  // Unit 3 is used again, now on the copy of the Fortran file, so the reader is tested on bytes
  // the library did not write.
  alib::open_job_file(3, "SEQ", 2);
  int32_t a = 0;
  // Only 4 of the 12 bytes are taken. The rest of the record is skipped, and the next read starts
  // at the second record.
  ASSERT_TRUE(alib::read_record_pieces(3, {alib::MutPiece{&a, 4}}));
  EXPECT_EQ(a, 1);
  double d[3] = {};
  // The second record has 16 bytes and 24 are asked for. The failed read still uses up the record,
  // which is why the next one read is the empty third.
  EXPECT_FALSE(alib::read_record_pieces(3, {alib::MutPiece{d, 24}}));
  alib::RecordIn r;
  ASSERT_TRUE(alib::read_record(3, r));
  EXPECT_EQ(r.size(), 0u);
  ASSERT_TRUE(alib::read_record(3, r));
  char name[6];
  int32_t m = 0;
  ASSERT_TRUE(r.chars(name, 6) && r.i4(m));
  EXPECT_EQ(std::string(name, 6), "FRAME1");
  EXPECT_EQ(m, -7);
  // The six characters and the integer have used all 10 bytes of the record, so another integer is
  // refused.
  EXPECT_FALSE(r.i4(m));
  EXPECT_FALSE(alib::read_record(3, r));  // end of file
  alib::close_unit(3);
}

TEST_F(FortranBytes, DirectRecordsMatch) {
  run_reference();
  alib::set_job_name("OURS");
  alib::open_direct_file(7, "DIR", 1, 0, 0, 0, 101, 0);
  // 101 reals of two 4-byte words each give 202 words, or 808 bytes a record. The offsets and
  // sizes below follow from this.
  EXPECT_EQ(alib::direct_record_words(7), 202);
  std::vector<double> v(101);
  for (int k = 0; k < 101; ++k) v[k] = k + 1;
  // Record 3 is written before record 1, so the writer must place a record by its number and not
  // by the order of calls.
  ASSERT_TRUE(alib::write_direct_raw(7, 3, v.data(), v.size() * 8));
  // Only the first 4 of the 808 bytes are given a value, so the comparison of record 1 ends after
  // them.
  ASSERT_TRUE(alib::write_direct(7, 1, alib::RecordOut().i4(42)));
  alib::close_unit(7);
  std::string ours = read_file("OURS.DIR"), ref = read_file("dir.bin");
  // Record 2 was never written: Fortran leaves it undefined, compare the written records only.
  ASSERT_EQ(ours.size(), ref.size());
  EXPECT_EQ(ours.substr(0, 4), ref.substr(0, 4));
  // Record 3 starts at 2 * 808 = 1616 and runs to the end of the file.
  EXPECT_EQ(ours.substr(1616), ref.substr(1616));

  std::filesystem::copy_file("dir.bin", "OURS.DRF");
  alib::open_direct_file(7, "DRF", 2, 0, 0, 0, 101, 0);
  std::vector<double> back(101);
  ASSERT_TRUE(alib::read_direct_raw(7, 3, back.data(), 808));
  EXPECT_EQ(back, v);
  EXPECT_FALSE(alib::read_direct_raw(7, 4, back.data(), 8));    // beyond the end
  EXPECT_FALSE(alib::read_direct_raw(7, 1, back.data(), 816));  // longer than a record
  alib::close_unit(7);
}

TEST_F(FortranBytes, ArrayFileAndJobRecordMatch) {
  run_reference();
  alib::set_job_name("OURS");
  const double a[6] = {1, 4, 2, 5, 3, 6};  // [[1,2,3],[4,5,6]] in column order
  // The file is compared whole, so the 2 by 3 shape must reach the writer in the order rows,
  // columns.
  alib::write_real_array_file(a, "ARR", 2, 3);
  EXPECT_EQ(read_file("OURS.ARR"), read_file("arr.bin"));

  std::string ref = read_file("sys.bin");
  // A 928-byte record between two 4-byte length markers makes 936 bytes.
  ASSERT_EQ(ref.size(), 936u);
  // The decoder takes the record itself, so the leading marker is stepped over.
  alib::JobRecord r = alib::decode_job_record(reinterpret_cast<const unsigned char*>(ref.data()) + 4);
  EXPECT_EQ(std::string(r.name.data(), 6), "FRAME1");
  EXPECT_EQ(r.name[10], 8);
  EXPECT_EQ(r.name[11], 'D');
  // Fields from several places in the record are checked, so a wrong size or gap in one part shows
  // up in those behind it.
  EXPECT_EQ(r.group_counts[54], 55);
  EXPECT_EQ(r.group_types[0], 101);
  EXPECT_EQ(r.int3, 13);
  EXPECT_EQ(r.cw[5], 1048576);
  EXPECT_EQ(r.trailer1, 924);
  // Encoding the decoded record again must give back the file byte for byte, which also covers the
  // fields not checked one by one above.
  alib::job_record() = r;
  EXPECT_NO_THROW(alib::write_name_sys());  // the record now names FRAME1
  EXPECT_EQ(read_file("FRAME1.SYS"), ref);
}

// Ew.d and Fw.d take printf's own digits and exponent, whatever the values formatted before (the
// conversion's buffer holds a longer exponent from the call before): each field against one built from
// snprintf, over values from 1e-300 to 1e300 in alternation, ties of binary fractions among them.
TEST(FieldDigits, EAndFFieldsTakePrintfsDigits) {
  auto printf_E = [](int w, int d, double v) {
    char b[400];
    // Fortran puts all d digits behind the point and printf puts one before it, so d - 1 decimals
    // give d digits. With d = 5, 123.456 prints as 1.2346e+02, the digits become 12346, the
    // exponent 3, and the field 0.12346E+03.
    std::snprintf(b, sizeof b, "%.*e", d - 1, std::fabs(v));
    std::string digits;
    const char* e = std::strchr(b, 'e');
    for (const char* c = b; c < e; ++c)
      if (*c != '.') digits += *c;
    // Moving the point one place left raises the exponent by one. Zero is the exception and keeps
    // +00.
    const int x = v == 0 ? 0 : std::atoi(e + 1) + 1;
    char t[16];
    // A three-digit exponent takes the place of the E, as in +101 for 1e100, so this part is four
    // characters long in both cases.
    std::snprintf(t, sizeof t, std::abs(x) <= 99 ? "E%c%02d" : "%c%03d", x < 0 ? '-' : '+', std::abs(x));
    std::string s = (std::signbit(v) ? "-0." : "0.") + digits + t;
    // The zero before the point is optional in Fortran and is given up first when the field is too
    // narrow. It stands behind the minus sign if there is one.
    if (static_cast<int>(s.size()) > w) s.erase(std::signbit(v) ? 1 : 0, 1);
    return static_cast<int>(s.size()) > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
  };
  auto printf_F = [](int w, int d, double v) {
    char b[400];
    std::snprintf(b, sizeof b, "%.*f", d, std::fabs(v));
    // printf writes no point when d is 0, while a Fortran F field has one.
    std::string s = (std::signbit(v) ? "-" : "") + std::string(b) + (d == 0 ? "." : "");
    // The position is tested because 10.50 also contains "0."; only a zero that is the whole
    // integer part may go, as in .50 for 0.50 in three places.
    if (static_cast<int>(s.size()) > w && s.find("0.") == (std::signbit(v) ? 1u : 0u)) s.erase(s.find("0."), 1);
    return static_cast<int>(s.size()) > w ? std::string(w, '*') : std::string(w - s.size(), ' ') + s;
  };
  // A fixed seed repeats the same values, so a failing case can be run again.
  std::mt19937_64 g(97);
  for (int k = 0; k < 200000; ++k) {
    // The binary exponent runs from -995 to 994, which gives about 3e-300 to 3e299.
    const double big = std::ldexp(1.0 + double(g() % 1000000) / 1e6, int(g() % 1990) - 995);
    // An integer below 100000 divided by a power of two up to 2048 is exact in binary, so cutting
    // its decimals often meets a true tie. Odd rounds take the negative value.
    const double tie = std::ldexp(double(g() % 100000), -int(g() % 12)) * (k % 2 ? -1 : 1);
    const int d = 1 + int(g() % 12);
    for (double v : {big, tie, -big}) {
      // Sign, "0.", d digits and four exponent characters make d + 7, so every value fits.
      ASSERT_EQ(alib::format_E(d + 7, d, v), printf_E(d + 7, d, v)) << v << " E" << d + 7 << "." << d;
      // Fields one and two short: the leading zero dropped, then asterisks.
      const int w = d + 5 + k % 2;
      // At d + 6 a positive value still fits whole and a negative one loses its zero. At d + 5 the
      // positive one loses its zero and the negative one turns into asterisks.
      ASSERT_EQ(alib::format_E(w, d, v), printf_E(w, d, v)) << v << " E" << w << "." << d;
      // The decimals run from 0 to 11. With 15 integer digits, a sign and the point, 24 places
      // leave room for seven, so the largest values also test overflow.
      if (std::fabs(v) < 1e15) ASSERT_EQ(alib::format_F(24, d - 1, v), printf_F(24, d - 1, v)) << v;
    }
  }
}

}  // namespace
