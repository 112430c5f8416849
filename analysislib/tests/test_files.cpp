// Job-file names, units, print files, header search and array files.
#include "analysislib/tests/test_util.h"

#include <cstring>
#include <vector>

namespace {

using alibtest::expect_stop;
using alibtest::le32;
using alibtest::read_file;
using alibtest::screen_of;
using alibtest::write_file;

class Files : public alibtest::JobDir {};

// An extension shorter than its field or in lower case must give the same form of name: the text
// is upper-cased and padded with blanks to 14 characters, and a blank extension drops the dot as
// well. The name last built must also be the one current_file_name returns.
TEST_F(Files, JobFileNamesFillTheFourteenCharacterField) {
  struct Case {
    const char* job;
    const char* ext;
    const char* name;
  } cases[] = {{"FRAME1", "SYS ", "FRAME1.SYS    "},
               {"FRAME1", "    ", "FRAME1        "},
               {"ABCDEFGH", "VEC ", "ABCDEFGH.VEC  "},
               {"frame1", "rcd", "FRAME1.RCD    "},
               {"J", "T3  ", "J.T3          "}};
  for (const Case& c : cases) {
    alib::set_job_name(c.job);
    EXPECT_EQ(alib::make_job_file_name(c.ext), c.name);
    EXPECT_EQ(alib::current_file_name(), c.name);
  }
}

// The same lower-case file is opened twice through an upper-case extension. Closing with 14 must
// leave it on disk, while closing with -14 must remove it, and the file removed has to be the one
// found, not one spelled FRAME1.XYZ.
TEST_F(Files, FilesAreFoundCaseInsensitivelyAndDeletedByNegativeUnit) {
  write_file("frame1.xyz", "x");
  EXPECT_EQ(alib::job_file_path("XYZ"), "frame1.xyz");
  alib::open_job_file(14, "XYZ", 2);
  alib::close_unit(14);
  EXPECT_TRUE(std::filesystem::exists("frame1.xyz"));
  alib::open_job_file(14, "XYZ", 2);
  alib::close_unit(-14);
  EXPECT_FALSE(std::filesystem::exists("frame1.xyz"));
}

// The last argument of open_job_file selects the behaviour: 2 asks for a file that already exists
// and stops the run when it is missing, 1 creates it. The order matters, because the final open
// creates the very FRAME1.VEC whose absence the first check needs.
TEST_F(Files, MissingOldFileStopsWithLib14AndNewFileIsCreated) {
  std::string out = expect_stop(2, [] { alib::open_job_file(14, "VEC", 2); });
  EXPECT_NE(out.find(" *** Can not open an UNFORMATTED file FRAME1.VEC"), std::string::npos);
  EXPECT_NE(out.find("## ERROR:LIB-14 ()"), std::string::npos);
  EXPECT_NE(out.find("Old File Open Error"), std::string::npos);
  expect_stop(2, [] { alib::open_direct_file(2, "KX", 2, 0, 0, 0, 1, 0); });
  screen_of([] { alib::open_job_file(14, "VEC", 1); });
  EXPECT_TRUE(std::filesystem::exists("FRAME1.VEC"));
}

// The five counts are weighted 1, 2, 4, 8 and 8 bytes, and the sum is rounded up to 4-byte words.
// One of each makes 23 bytes, hence 6 words; 7 of the third and 2 of the fifth make 28 + 16 = 44
// bytes, hence 11.
TEST_F(Files, DirectRecordLengthRoundsUpToWords) {
  struct Case {
    int a, b, c, d, e, words;
  } cases[] = {{0, 0, 0, 101, 0, 202}, {5, 0, 0, 0, 0, 2}, {1, 1, 1, 1, 1, 6}, {0, 3, 0, 0, 0, 2}, {0, 0, 7, 0, 2, 11}};
  for (const Case& c : cases) {
    alib::open_direct_file(2, "DA", 1, c.a, c.b, c.c, c.d, c.e);
    EXPECT_EQ(alib::direct_record_words(2), c.words);
    // The negative unit deletes the file, so each case starts without the previous case's record
    // length on disk.
    alib::close_unit(-2);
  }
  // A short write fills the rest of the record with zeros.
  alib::open_direct_file(2, "DA", 1, 5, 0, 0, 0, 0);
  // Five bytes round up to a record of 8. Writing record 2 first leaves record 1 as a gap that
  // must read back as eight zeros.
  ASSERT_TRUE(alib::write_direct_raw(2, 2, "ABCDE", 5));
  // Nine bytes do not fit the 8-byte record, so the write is refused and record 1 stays zero, as
  // the file contents below confirm.
  EXPECT_FALSE(alib::write_direct_raw(2, 1, "ABCDEFGHI", 9));
  alib::close_unit(2);
  EXPECT_EQ(read_file("FRAME1.DA"), std::string(8, '\0') + std::string("ABCDE\0\0\0", 8));
}

// direct_extender takes a unit, a first record and a count, and hands back a callable that does
// the extending, or an empty one when there is nothing to extend. The test checks that running it
// loses neither earlier writes nor later ones.
TEST_F(Files, DirectFileExtendedWithZerosKeepsWhatTheStreamHolds) {
  alib::open_direct_file(2, "DA", 1, 8, 0, 0, 0, 0);  // 8-byte records
  ASSERT_TRUE(alib::write_direct_raw(2, 1, "AAAAAAAA", 8));
  ASSERT_TRUE(alib::write_direct_raw(2, 2, "BBBB", 4));  // possibly still in the stream's buffer
  EXPECT_FALSE(alib::direct_extender(2, 1, 2));          // records inside the file: nothing to do
  EXPECT_FALSE(alib::direct_extender(5, 1, 2));          // no such unit
  auto extend = alib::direct_extender(2, 4, 2);          // records 4 and 5, leaving 3 a hole
  ASSERT_TRUE(extend);
  extend();
  char r[8];
  // Record 5 has not been written by the program at this point, so a successful read of zeros
  // shows that the extension really reached the end of the fifth record.
  EXPECT_TRUE(alib::read_direct_raw(2, 5, r, 8));
  EXPECT_EQ(std::string(r, 8), std::string(8, '\0'));
  ASSERT_TRUE(alib::write_direct_raw(2, 4, "DDDDDDDD", 8));
  // Records 3 to 5 now lie inside the file, so no extender comes back, even though record 3 was
  // itself never written.
  EXPECT_FALSE(alib::direct_extender(2, 3, 3));
  alib::close_unit(2);
  // Five records of 8 bytes make 40: the As, BBBB with 4 zeros of padding, 8 zeros for the skipped
  // record 3, the Ds, and 8 zeros for record 5.
  EXPECT_EQ(read_file("FRAME1.DA"),
            std::string("AAAAAAAABBBB") + std::string(12, '\0') + "DDDDDDDD" + std::string(8, '\0'));
}

// A sequential unit has one position, and a write there makes the new record the last one.
// Anything behind it must be gone, not merely overwritten in part.
TEST_F(Files, SequentialWriteEndsTheFileAndBackspaceStepsBack) {
  alib::open_job_file(3, "TEM", 1);
  for (int32_t k = 1; k <= 3; ++k) ASSERT_TRUE(alib::write_record(3, alib::RecordOut().i4(k)));
  alib::rewind_unit(3);
  // Steps over record 1, so the next write lands where record 2 began.
  ASSERT_TRUE(alib::skip_record(3));
  ASSERT_TRUE(alib::write_record(3, alib::RecordOut().i4(9).i4(9)));  // record 2 replaced, 3 gone
  ASSERT_TRUE(alib::backspace_unit(3));
  int32_t a[2] = {};
  ASSERT_TRUE(alib::read_record_pieces(3, {alib::MutPiece{a, 8}}));
  EXPECT_EQ(a[1], 9);
  // The read has consumed the replaced record; a skip that still succeeded would mean the old
  // record 3 had survived.
  EXPECT_FALSE(alib::skip_record(3));
  alib::close_unit(3);
  // A record carries a 4-byte count before and after its data, so the 4-byte record takes 12 bytes
  // and the 8-byte one 16.
  EXPECT_EQ(std::filesystem::file_size("FRAME1.TEM"), 12u + 16u);
}

// The file ONE, written record by record, is the reference for BAT, written as a batch. Comparing
// whole files covers the framing of each record as well as its data.
TEST_F(Files, BatchedRecordsEqualRecordsWrittenOneByOne) {
  // 3000 records of 48 bytes cross the gathering buffer's boundaries; the batch goes into a file that
  // was longer before, after one ordinary record, so it must also end the file where it stops.
  std::vector<double> v(3000 * 6);
  // Steps of 0.25 are exact in a double and differ for every index, so a record dropped, repeated
  // or misplaced at a buffer boundary changes the bytes.
  for (size_t k = 0; k < v.size(); ++k) v[k] = 0.25 * static_cast<double>(k) - 7.0;
  int32_t head[2] = {3000, 6};
  alib::open_job_file(3, "ONE", 1);
  ASSERT_TRUE(alib::write_record_pieces(3, {{head, 8}}));
  for (size_t r = 0; r < 3000; ++r) ASSERT_TRUE(alib::write_record_pieces(3, {{&v[6 * r], 48}}));
  alib::close_unit(3);
  // 400000 bytes exceed the 168016 that will be written, so a file not cut at its end fails the
  // comparison.
  write_file("FRAME1.BAT", std::string(400000, 'x'));
  alib::open_job_file(3, "BAT", 1);
  ASSERT_TRUE(alib::write_record_pieces(3, {{head, 8}}));
  ASSERT_TRUE(alib::write_records(3, v.data(), 48, 3000));
  // A batch of zero records must succeed without moving the unit; otherwise the backspace below
  // would not land on record 3000.
  ASSERT_TRUE(alib::write_records(3, v.data(), 48, 0));
  // the unit stands after the last record: stepping back reads it again
  ASSERT_TRUE(alib::backspace_unit(3));
  double last[6] = {};
  ASSERT_TRUE(alib::read_record_pieces(3, {alib::MutPiece{last, 48}}));
  EXPECT_EQ(last[5], v.back());
  alib::close_unit(3);
  EXPECT_EQ(read_file("FRAME1.BAT"), read_file("FRAME1.ONE"));
  // The head takes 8 + 8 bytes and each record 48 + 8.
  EXPECT_EQ(std::filesystem::file_size("FRAME1.BAT"), 16u + 3000u * 56u);
}

// RecordBatch collects framed records of differing lengths in memory and puts them into the file
// with one write. The test runs it through an empty write, an early write and a final one, and
// compares the result with single writes.
TEST_F(Files, GatheredRecordsOfMixedLengthsEqualRecordsWrittenOneByOne) {
  // Records of 4, 20 and 24 bytes, as a shell element's plate results; the gathered file also cuts
  // a longer old file at its end, and the last gathered record is the one a backspace steps over.
  double v[6] = {1.5, -2.25, 3.0, 4.125, -5.5, 6.75};
  int32_t node = 17;
  alib::open_job_file(3, "ONE", 1);
  for (int32_t c = 1; c <= 3; ++c) {
    ASSERT_TRUE(alib::write_record_pieces(3, {{&c, 4}}));
    ASSERT_TRUE(alib::write_record_pieces(3, {{&node, 4}, {v + 3, 16}}));
    ASSERT_TRUE(alib::write_record_pieces(3, {{v, 24}}));
  }
  alib::close_unit(3);
  write_file("FRAME1.MIX", std::string(5000, 'x'));
  alib::open_job_file(3, "MIX", 1);
  alib::RecordBatch batch;
  EXPECT_TRUE(batch.write(3));  // nothing gathered: nothing written
  for (int32_t c = 1; c <= 3; ++c) {
    ASSERT_TRUE(batch.add({{&c, 4}}));
    ASSERT_TRUE(batch.add({{&node, 4}, {v + 3, 16}}));
    ASSERT_TRUE(batch.add({{v, 24}}));
    // Writing after the first round leaves six records for the last write. The batch has to empty
    // itself here, or the first three records would appear twice in the file.
    if (c == 1) ASSERT_TRUE(batch.write(3));
  }
  ASSERT_TRUE(batch.write(3));
  EXPECT_TRUE(batch.empty());
  // The last write held six records, yet the backspace must step over one of them, the 24 bytes of
  // v, and not over the whole batch.
  ASSERT_TRUE(alib::backspace_unit(3));
  double last[3] = {};
  ASSERT_TRUE(alib::read_record_pieces(3, {alib::MutPiece{last, 24}}));
  EXPECT_EQ(last[2], v[2]);
  alib::close_unit(3);
  EXPECT_EQ(read_file("FRAME1.MIX"), read_file("FRAME1.ONE"));
  // With 8 bytes of counts each, records of 4, 20 and 24 bytes take 12, 28 and 32; three rounds
  // make 216 bytes.
  EXPECT_EQ(std::filesystem::file_size("FRAME1.MIX"), 3u * (12u + 28u + 32u));
}

// The lengths 12 and 8 are given explicitly because the literals contain zero bytes, at which a
// plain C string would end.
TEST_F(Files, BrokenFramingIsAFailedRead) {
  // Count words that disagree, and a count that runs past the end of the file.
  write_file("FRAME1.B1", std::string("\x04\0\0\0abcd\x05\0\0\0", 12));
  // The leading count is 0x40, or 64 bytes, while just four follow it.
  write_file("FRAME1.B2", std::string("\x40\0\0\0abcd", 8));
  for (const char* ext : {"B1", "B2"}) {
    alib::open_job_file(3, ext, 2);
    alib::RecordIn r;
    EXPECT_FALSE(alib::read_record(3, r)) << ext;
    alib::close_unit(3);
  }
}

// The second number of U= decides whether a print file is made: 0 writes the file and shows its
// heading on the screen, 1 does neither. The system segment has to be read before open_print_file,
// since that is where the setting comes from.
TEST_F(Files, PrintFileHeadingAndSuppression) {
  alibtest::write_data_file("FRAME1", "UNIT=0 U=1,0");
  std::string out = screen_of([] {
    alib::open_data_file();
    alib::read_system_segment();
    alib::open_print_file("OUT");
    alib::put_line(10, "LINE");
    alib::close_unit(10);
  });
  std::string p = read_file("FRAME1.OUT");
  // The 72 characters are 30 blanks, 26 of heading text, the 14-character file name and the line
  // end of two.
  EXPECT_EQ(p.substr(0, 72), std::string(30, ' ') + " OUTPUT PRINT FILE NAME = FRAME1.OUT    \r\n");
  EXPECT_NE(p.find(std::string(30, ' ') + "  DATE: "), std::string::npos);
  EXPECT_NE(p.find("\r\n\r\nLINE\r\n"), std::string::npos);
  EXPECT_NE(out.find("OUTPUT PRINT FILE NAME"), std::string::npos);

  alibtest::write_data_file("FRAME1", "UNIT=0 U=1,1");
  out = screen_of([] {
    alib::open_data_file();
    alib::read_system_segment();
    alib::open_print_file("NUL");
    // With printing suppressed, a line sent to unit 10 must be dropped without stopping the run or
    // creating the file.
    alib::put_line(10, "LINE");
  });
  EXPECT_FALSE(std::filesystem::exists("FRAME1.NUL"));
  EXPECT_EQ(out.find("OUTPUT PRINT FILE NAME"), std::string::npos);
}

// The flag comes back 0 when the header is found and 1 when it is not. The lower-case line has to
// match FLUI, and a last line ended by a bare line feed has to match as well.
TEST_F(Files, FindHeaderUpperCasesAndCountsLines) {
  write_file("FRAME1", "SYSTEM\r\nUNIT=0\r\nfluid data\r\nDPRI\n");
  screen_of([] { alib::open_data_file(); });
  // Starting at -1, which is neither result, shows that find_header itself sets the flag.
  int32_t flag = -1;
  alib::find_header("FLUI", flag);
  EXPECT_EQ(flag, 0);
  // The header stands on the third line, and the counter includes that line.
  EXPECT_EQ(alib::data_line_counter(), 3);
  alib::find_header("DPRI", flag);
  EXPECT_EQ(flag, 0);
  alib::find_header("RITZ", flag);
  EXPECT_EQ(flag, 1);
}

// An array file is two records: rows, columns and value count as three int32 values, then the
// doubles. That gives 12 + 8 and 48 + 8 bytes, 76 in all, with the first double at offset 4 + 12 +
// 4 + 4 = 24.
TEST_F(Files, ArrayFilesRoundTripAndCheckShape) {
  const double a[6] = {1, 4, 2, 5, 3, 6};
  alib::write_real_array_file(a, "DIR", 2, 3);
  std::string bytes = read_file("FRAME1.DIR");
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(le32(bytes, 4), 2);
  EXPECT_EQ(le32(bytes, 8), 3);
  EXPECT_EQ(le32(bytes, 12), 6);
  double first;
  std::memcpy(&first, bytes.data() + 24, 8);
  EXPECT_EQ(first, 1.0);

  struct Case {
    int32_t rows, cols, want_rows, want_cols;
  } good[] = {{0, 0, 2, 3}, {2, 0, 2, 3}, {0, 3, 2, 3}, {2, 3, 2, 3}};
  // A 0 for rows or columns means that the file decides and the argument receives its value; a
  // nonzero one must agree with the file.
  for (const Case& c : good) {
    double b[6] = {};
    int32_t r = c.rows, k = c.cols;
    alib::read_real_array_file(std::span<double>(b, 6), "DIR", r, k);
    EXPECT_EQ(r, c.want_rows);
    EXPECT_EQ(k, c.want_cols);
    EXPECT_EQ(b[5], 6.0);
  }
  std::string out = expect_stop(2, [] {
    double b[6];
    // Three rows are asked of a file that has two, so the read stops although the columns are left
    // open.
    int32_t r = 3, k = 0;
    alib::read_real_array_file(std::span<double>(b, 6), "DIR", r, k);
  });
  EXPECT_NE(out.find(" *** End of file on FRAME1  .DIR "), std::string::npos);
  EXPECT_NE(out.find("   Attempt to read     3 rows and     0 columns"), std::string::npos);
  EXPECT_NE(out.find("## ERROR:LIB-23"), std::string::npos);
}

// Both readers get a span shorter than what the file claims to hold, with a guard value just
// behind it. The run must stop and the guard must survive, so the size has to be checked before
// the values are stored.
TEST_F(Files, ArrayReadersNeverWritePastTheCallersArray) {
  const double a[6] = {1, 4, 2, 5, 3, 6};
  alib::write_real_array_file(a, "DIR", 2, 3);
  std::vector<double> small(5, -1.0);
  small.push_back(-99.0);  // guard word beyond the span
  expect_stop(2, [&] {
    int32_t r = 0, k = 0;
    alib::read_real_array_file(std::span<double>(small.data(), 5), "DIR", r, k);
  });
  EXPECT_EQ(small[5], -99.0);

  // An integer file that claims more values than rows x columns.
  alib::open_job_file(14, "ID", 1);
  // The shape is 1 x 1 but the count says 4, and four values really follow, so the framing is
  // sound and the header alone gives the mismatch away.
  int32_t head[3] = {1, 1, 4}, vals[4] = {1, 2, 3, 4};
  alib::write_record_pieces(14, {alib::Piece{head, 12}});
  alib::write_record_pieces(14, {alib::Piece{vals, 16}});
  alib::close_unit(14);
  int32_t id[2] = {0, -5};
  std::string out = expect_stop(2, [&] {
    int32_t r = 0, k = 0;
    alib::read_int_array_file(std::span<int32_t>(id, 1), "ID", r, k);
  });
  EXPECT_EQ(id[1], -5);
  EXPECT_NE(out.find("LIB-24"), std::string::npos);
}

// The equation table of two nodes in a job of 5 equations: an equation number beyond the job's count or
// a master node beyond the node count (both written by a damaged NAME.ID) stop the run before any module
// indexes its vectors with them; numbers of 0 and below (no equation) and masters within range pass.
TEST_F(Files, EquationTableEntriesAreCheckedAgainstTheJobsCounts) {
  // The table is stored by columns, two nodes by seven: columns 0 to 5 hold equation numbers and
  // column 6 the master node. The limits are therefore 5 and 2, and the cases probe the limit
  // itself and one past it. A negative master passes at -2 but is refused at INT32_MIN, whose
  // negation does not fit an int32_t.
  struct Case {
    int row, col;
    int32_t value;
    bool ok;
  } cases[] = {{0, 0, 5, true},  {1, 5, -1, true},       {0, 6, 2, true},  {1, 6, -2, true},
               {0, 0, 6, false}, {1, 3, 1 << 30, false}, {0, 6, 3, false}, {1, 6, INT32_MIN, false}};
  for (const Case& c : cases) {
    int32_t ID[14] = {1, 3, 2, 4, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    // Row 1, column 5 is element 11; row 0, column 6 is element 12, the first master entry.
    ID[c.row + 2 * c.col] = c.value;
    alib::open_job_file(14, "ID", 1);
    int32_t head[3] = {2, 7, 14};
    alib::write_record_pieces(14, {alib::Piece{head, 12}});
    alib::write_record_pieces(14, {alib::Piece{ID, sizeof ID}});
    alib::close_unit(14);
    int32_t back[14];
    if (c.ok) {
      alib::read_equation_table(back, 2, 5);
      EXPECT_EQ(back[c.row + 2 * c.col], c.value);
    } else {
      std::string out = expect_stop(2, [&] { alib::read_equation_table(back, 2, 5); });
      EXPECT_NE(out.find("## ERROR:LIB-24"), std::string::npos) << c.value;
      EXPECT_NE(out.find("out of range on FRAME1  .ID"), std::string::npos) << out;
    }
  }
}

// Positions count from 1, and value i of the file goes to v[pos[i] - 1]: with 3, 1, 2 the 10 lands
// in v[2], the 20 in v[0] and the 30 in v[1].
TEST_F(Files, VectorFileScattersByPosition) {
  const double a[3] = {10, 20, 30};
  alib::write_real_array_file(a, "MAS", 3, 1);
  double v[3] = {};
  const int32_t pos[3] = {3, 1, 2};
  alib::read_real_vector_file(std::span<double>(v, 3), "MAS", 3, pos);
  EXPECT_EQ(v[0], 20);
  EXPECT_EQ(v[1], 30);
  EXPECT_EQ(v[2], 10);
  // The file holds three values, so asking for a vector of 2 is a mismatch and stops the run
  // instead of reading a part.
  std::string out = expect_stop(2, [&] { alib::read_real_vector_file(std::span<double>(v, 3), "MAS", 2, pos); });
  EXPECT_NE(out.find("   Attempt to read a      2 vector"), std::string::npos);
  // Position 4 lies beyond the three-element span and must stop the run.
  const int32_t bad[3] = {1, 2, 4};
  expect_stop(2, [&] { alib::read_real_vector_file(std::span<double>(v, 3), "MAS", 3, bad); });
  // A file of count 0 reads nothing and succeeds.
  alib::write_real_array_file(a, "ZER", 0, 1);
  // Zeros ask for the file's own shape; k turning to 1 shows that the header was taken over even
  // though no values follow.
  int32_t r = 0, k = 0;
  alib::read_real_array_file(std::span<double>(v, 3), "ZER", r, k);
  EXPECT_EQ(k, 1);
}

}  // namespace
