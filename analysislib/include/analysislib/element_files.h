// analysislib/element_files: the element files of the analysis chain (NAME.T<n> and the read-ahead
// NAME.K<n>), each record's layout stated once as a field list over a record archive.
//
// The analysis core writes these files and the recovery programs read them; both go through the field
// lists below, so a layout cannot drift between writer and reader. A field list is one function over
// a RecordArchive that either appends the fields to a RecordOut or takes them from a RecordIn, in the
// order listed. Counts that size a later run are fields of the same record or of an earlier one
// (passed in as context); reading refuses a count that is negative or longer than the bytes left in the
// record, so a damaged count never allocates. The check_* functions test counts and bounds of what was
// read (equations against the job's equations, nodes against its nodes); a reader stops with its own
// coded message when one fails.
//
// All records are unformatted sequential (job_files.h: int32 LE byte count, data, the same count), values
// little-endian int32 and float64, no padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include <analysislib/job_files.h>

namespace alib {

// ---- the archive --------------------------------------------------------------------------------------
class RecordArchive {
 public:
  explicit RecordArchive(RecordOut& out) : out_(&out), mode_(kWrite) {}
  // Reads the rest of the record in `in`, taking the fields from it as a RecordIn getter does.
  explicit RecordArchive(RecordIn& in) : in_(&in), mode_(kRead) {}
  // Reads the bytes of one record held elsewhere (a record of a file in memory, without its framing).
  explicit RecordArchive(std::span<const unsigned char> bytes) : p_(bytes.data()), left_(bytes.size()), mode_(kRead) {}
  // Counts the bytes the fields take (counted()); the values are left alone.
  static RecordArchive sizer() { return RecordArchive(); }
  bool reading() const { return mode_ == kRead; }
  // False once a read ran short or a run's count was refused; later fields are then left alone.
  bool ok() const { return ok_; }
  // Read: the record held nothing beyond the fields. Write: always true while ok.
  bool exhausted() const { return ok_ && (mode_ != kRead || left() == 0); }
  size_t counted() const { return counted_; }

  // (The fixed-size fields are defined inline below and always inlined: an archive over a record in
  // memory is then a local object whose mode the compiler knows, and a field list compiles to plain
  // loads, as fast as reading the bytes at their offsets. Left to itself the compiler kept the
  // four-mode run out of line, which doubled the time of a reader of many short records.)
  [[gnu::always_inline]] RecordArchive& i4(int32_t& v) { return run(&v, 1); }
  [[gnu::always_inline]] RecordArchive& r8(double& v) { return run(&v, 1); }
  [[gnu::always_inline]] RecordArchive& ints(int32_t* v, size_t n) { return run(v, n); }
  [[gnu::always_inline]] RecordArchive& reals(double* v, size_t n) { return run(v, n); }
  // A run of n values held in an array of N slots (a count above N is refused). Reading leaves the
  // slots past n unspecified: from memory that holds the whole array's bytes, the array is taken in
  // one copy of fixed length (no call for a short run).
  template <size_t N>
  [[gnu::always_inline]] RecordArchive& ints(std::array<int32_t, N>& v, size_t n) {
    return run(v, n);
  }
  // A run of n values held in a vector; reading sizes it to n after checking the count.
  RecordArchive& ints(std::vector<int32_t>& v, int64_t n);
  RecordArchive& reals(std::vector<double>& v, int64_t n);
  // Reading: refuses the record (ok() false) unless cond holds; a field list states its bounds on a count
  // before the count sizes a run. Writing and sizing: no effect.
  RecordArchive& require(bool cond) {
    if (mode_ == kRead && !cond) ok_ = false;
    return *this;
  }
  // Reading: refuses the record unless n entries of at least `width` bytes each fit in what is left of
  // it; a field list states this before a count sizes a list whose entries are not one run.
  RecordArchive& holds(int64_t n, size_t width) {
    if (mode_ == kRead) room(n, width);
    return *this;
  }

 private:
  enum Mode { kWrite, kRead, kSize };
  RecordArchive() : mode_(kSize) {}
  bool room(int64_t n, size_t width) {
    if (!ok_) return false;
    if (n < 0 || (mode_ == kRead && static_cast<uint64_t>(n) > left() / width)) ok_ = false;
    return ok_;
  }
  size_t left() const { return in_ ? in_->remaining() : left_; }
  // A run of n values of T, in memory order (the values are little-endian on every platform we build).
  template <class T>
  [[gnu::always_inline]] RecordArchive& run(T* v, size_t n) {
    if (!room(static_cast<int64_t>(n), sizeof(T))) return *this;
    const size_t bytes = n * sizeof(T);
    if (mode_ == kRead && in_) {
      ok_ = in_->bytes(v, bytes);
    } else if (mode_ == kRead) {
      // value by value (an array's short run has a fixed-length copy of its own, below)
      for (size_t k = 0; k < n; ++k) std::memcpy(v + k, p_ + k * sizeof(T), sizeof(T));
      p_ += bytes;
      left_ -= bytes;
    } else if (mode_ == kWrite) {
      out_->bytes(v, bytes);
    } else {
      counted_ += bytes;
    }
    return *this;
  }
  template <class T, size_t N>
  [[gnu::always_inline]] RecordArchive& run(std::array<T, N>& v, size_t n) {
    if (n > N) return ok_ = false, *this;
    if (mode_ == kRead && !in_ && left_ >= sizeof(v) && ok_) {
      std::memcpy(v.data(), p_, sizeof(v));
      p_ += n * sizeof(T);
      left_ -= n * sizeof(T);
      return *this;
    }
    return run(v.data(), n);
  }
  template <class T>
  RecordArchive& run(std::vector<T>& v, int64_t n);
  RecordOut* out_ = nullptr;
  RecordIn* in_ = nullptr;
  const unsigned char* p_ = nullptr;  // reading bytes held elsewhere: the next byte and the bytes left
  size_t left_ = 0;
  size_t counted_ = 0;
  Mode mode_;
  bool ok_ = true;
};

// One record through a field list: write_fields appends it to a sequential unit (false when the write
// fails or a run's length differs from its count), read_fields takes the next record of the unit into
// the fields (false at the end of the file, on broken framing or when the record is shorter than its
// fields). `in` is the caller's buffer, kept between records.
template <class R, class... Ctx>
bool write_fields(int unit, R& r, const Ctx&... ctx) {
  RecordOut out;
  RecordArchive a(out);
  r.fields(a, ctx...);
  return a.ok() && write_record(unit, out);
}
template <class R, class... Ctx>
bool read_fields(int unit, RecordIn& in, R& r, const Ctx&... ctx) {
  if (!read_record(unit, in)) return false;
  RecordArchive a(in);
  r.fields(a, ctx...);
  return a.ok();
}

// read_fields for a reader that takes records until its file ends: kEnd at the end of the file (or on
// broken framing), kShort when a record is shorter than its fields or a count is refused.
enum class FieldRead { kRead, kEnd, kShort };
template <class R, class... Ctx>
FieldRead next_fields(int unit, RecordIn& in, R& r, const Ctx&... ctx) {
  if (!read_record(unit, in)) return FieldRead::kEnd;
  RecordArchive a(in);
  r.fields(a, ctx...);
  return a.ok() ? FieldRead::kRead : FieldRead::kShort;
}

// Records through their field lists gathered in memory and handed to a sequential unit in one call
// (RecordBatch): the same file as one write_fields per record, without the per-call cost of many short
// records (a shell element's corner records, a solid's records of every combination).
class FieldBatch {
 public:
  template <class R, class... Ctx>
  bool add(R& r, const Ctx&... ctx) {
    scratch_.clear();
    RecordArchive a(scratch_);
    r.fields(a, ctx...);
    return a.ok() && batch_.add({{scratch_.data().data(), scratch_.size()}});
  }
  bool write(int unit) { return batch_.write(unit); }  // writes the records gathered and empties the batch

 private:
  RecordBatch batch_;
  RecordOut scratch_;
};

// The same over one record already in memory (its bytes without the framing), as tests and fuzzers hold
// them: true when the fields fill the record exactly.
void load_record(RecordIn& in, std::string_view data);  // in holds data as a record just read
template <class R, class... Ctx>
bool decode_fields(std::string_view data, R& r, const Ctx&... ctx) {
  RecordIn in;
  load_record(in, data);
  RecordArchive a(in);
  r.fields(a, ctx...);
  return a.exhausted();
}

// ---- NAME.K<n>: the read-ahead file of the out-of-core recovery --------------------------------------
// Per element: the count of equations, 0, a code, the equations (0 where restrained). The code tells how
// many further records of the element follow in the file (1 or less: two, 2: one, 3: none); the core
// writes 3.
struct ReadAheadRecord {
  int32_t count = 0;
  int32_t unused = 0;
  int32_t code = 3;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};

// ---- NAME.T3, T30, T7: frame groups ------------------------------------------------------------------
// Record 1: the counts. Record 2: the area of each property line, then its values (6 per line; a tapered
// group 13: six dimensions at I, six at J and the shape code). Record 3 (only with load lines): the
// load table. Then per member a head record and, for kind 1, its values record (kind 2: span loads only).
struct FrameHeader {
  bool tapered = false;  // NAME.T7: six counts, without the table points
  int32_t nsect = 0;     // property lines
  int32_t nlgrp = 0;     // load lines (groups of the load table)
  int32_t nskip = 0;     // cable lines the recovery skips
  int32_t ntpts = 0;     // stress table points (not in NAME.T7)
  int32_t ntab = 0;      // stress tables
  int32_t nlval = 0;     // load values
  int32_t nlitem = 0;    // load items
  int section_values() const { return tapered ? 13 : 6; }
  int span_values() const { return tapered ? 12 : 9; }
  void fields(RecordArchive& a);
};
bool check(const FrameHeader& h);

struct FrameSections {
  std::vector<double> area;    // nsect
  std::vector<double> values;  // section_values() per property line, line after line
  void fields(RecordArchive& a, const FrameHeader& h);
};

// Load table: the last item of each load line, then (last value, type) of each item, then the values.
struct FrameLoadTable {
  std::vector<int32_t> group_end;   // nlgrp
  std::vector<int32_t> item_pairs;  // 2 nlitem
  std::vector<double> values;       // nlval
  void fields(RecordArchive& a, const FrameHeader& h);
};
bool check(const FrameLoadTable& t, const FrameHeader& h);

// Stress tables (only with ntab > 0, after the load table): for each table its head (section type,
// kind, points), then each table's 12 section values, then each table's two moduli.
struct FrameStressTables {
  std::vector<int32_t> heads;  // 3 ntab
  std::vector<double> values;  // 12 ntab
  std::vector<double> moduli;  // 2 ntab
  void fields(RecordArchive& a, int32_t ntab) {
    a.require(ntab >= 0).holds(ntab, 3 * 4 + 14 * 8);
    a.ints(heads, 3 * int64_t(ntab)).reals(values, 12 * int64_t(ntab)).reals(moduli, 2 * int64_t(ntab));
  }
};

inline constexpr int kMaxMemberEquations = 12;  // two nodes of six freedoms

// kind 1: a values record follows; kind 2: a span-load record; others: the member before stands.
struct FrameMemberHead {
  int32_t count = 0;
  int32_t kind = 1;
  int32_t number = 0;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
bool check(const FrameMemberHead& m, int32_t neq);

// Values of one member (kind 1): property codes, length, the 6 x count stress rows column by column,
// the span values of every load case, the load line of every load case, the rigid lengths at I and J
// and the direction cosines (for each global axis, its components on the three member axes).
struct FrameMemberValues {
  int32_t code = 0;
  int32_t sectype = 0;
  double length = 0;
  std::vector<double> S;
  std::vector<double> P;
  std::vector<int32_t> LG;
  double rigid_i = 0, rigid_j = 0;
  std::array<double, 9> axes{};
  // nlc: static load cases (job record)
  void fields(RecordArchive& a, const FrameHeader& h, const FrameMemberHead& m, int32_t nlc);
};
// Kind 2: span values and load lines only.
struct FrameSpanLoads {
  std::vector<double> P;
  std::vector<int32_t> LG;
  void fields(RecordArchive& a, const FrameHeader& h, int32_t nlc);
};

// ---- NAME.AA2: the steel sections of a steel-member group (NAME.T30) --------------------------------------
// One record a property line, in the group's order: the 44 section values of the steel check (areas,
// first and second moments, section moduli and plate dimensions, in mm), then six codes: the steel
// grade, 0, the section shape, the lattice flag and the two limb codes. The core writes it, the steel
// check reads it.
struct SteelSectionRecord {
  std::array<double, 44> values{};
  std::array<int32_t, 6> codes{};
  void fields(RecordArchive& a);
};

// ---- NAME.T31 (springs), NAME.T8 (truss), NAME.T10 (pipe) -----------------------------------------------
// Spring record A: terms, node 1, node 2 (0: to the ground), kind, number, the equations; record B: the
// force coefficients over those equations.
struct SpringHead {
  int32_t count = 0, node1 = 0, node2 = 0, kind = 0, number = 0;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
struct SpringCoefficients {
  std::vector<double> S;
  void fields(RecordArchive& a, const SpringHead& h);
};
// Truss record A: terms, kind, number, the equations; record B: unit code, unit factor, four initial
// values per load case (the first the axial force), the coefficients.
struct TrussHead {
  int32_t count = 0, kind = 0, number = 0;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
struct TrussValues {
  int32_t unit = 0;
  double factor = 0;
  std::vector<double> T;  // 4 per load case
  std::vector<double> S;
  void fields(RecordArchive& a, const TrussHead& h, int32_t nlc);
};
// Pipe record A: terms, rows (12 tangent, 18 bend), number, 0, twelve equation slots; record B: the
// rows x terms coefficients column by column, then rows initial values per load case.
inline constexpr int kPipeRows = 18;
struct PipeHead {
  int32_t count = 0, rows = 0, number = 0, unused = 0;
  std::array<int32_t, 12> eq{};
  void fields(RecordArchive& a);
};
struct PipeValues {
  std::vector<double> S;
  std::vector<double> T;
  void fields(RecordArchive& a, const PipeHead& h, int32_t nlc);
};
// max_eq: the most terms the kind takes (6 spring and truss, 12 pipe).
bool check(const SpringHead& h, int32_t neq, int32_t max_eq);
bool check(const TrussHead& h, int32_t neq, int32_t max_eq);
bool check(const PipeHead& h, int32_t neq, int32_t max_eq);

// ---- NAME.T6: thin-walled members -----------------------------------------------------------------------
// Head record: terms, kind, number, the equations. Kind 1: a values record follows; kind 2: a span-load
// record; others: the member before's matrices stand, over the first twelve equations of the head.
// Values: two node numbers, the tangents of the end angles at I and J, the twelve element equations,
// Y and X (12 x 6 each), twelve span values per load case, the direction cosines. Span loads: the
// twelve element equations, twelve span values per load case.
inline constexpr int kMaxWarpEquations = 14;
struct WarpHead {
  int32_t count = 0, kind = 1, number = 0;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
struct WarpValues {
  std::array<int32_t, 2> nodes{};
  double ta = 0, tb = 0;
  std::array<int32_t, 12> eq{};
  std::vector<double> Y, X, P;
  std::array<double, 9> R{};
  void fields(RecordArchive& a, int32_t nlc);
};
struct WarpSpanLoads {
  std::array<int32_t, 12> eq{};
  std::vector<double> P;
  void fields(RecordArchive& a, int32_t nlc);
};

// ---- NAME.T14: shells ---------------------------------------------------------------------------------
// Record 1: kind, plate formulation, count (24, more through rigid-floor masters), corner nodes 1..4 (a
// triangle repeats corner 3), 0, matrices flag (3: the element before's matrices stand, no record 2),
// element number, the equations. Record 2: local corner coordinates (x, y, z) x 4 and (0, 0, 0), tm, t,
// Dm, Db, the initial stresses s0, Ds, R (e1, e2, e3 with a 0 after each), Tm (12 x 4), Tp (12 x 3), the
// factor of s0 per load case.
struct ShellHead {
  int32_t kind = 0, flag = 0, count = 24;
  std::array<int32_t, 4> nodes{};
  int32_t unused = 0, mflag = 0, number = 0;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
// At least the 24 element freedoms, at most max_eq; every equation within the job, every corner a node.
bool check(const ShellHead& h, int32_t neq, int32_t nnode, int32_t max_eq);
struct ShellValues {
  double geo[15] = {};
  double tm = 0, t = 0;
  double Dm[9] = {}, Db[9] = {}, s0[12] = {}, Ds[4] = {}, R[12] = {}, Tm[48] = {}, Tp[36] = {};
  std::vector<double> factors;  // per load case
  void fields(RecordArchive& a, int32_t nlc);
};

// ---- NAME.T17, T11: solids ------------------------------------------------------------------------------
// A header record (the stress flag), then per element record A (columns, number, kind, the columns'
// equations, the node list by position) and, unless kind is 3, record B (output points, printed points,
// corner points, rows, the point codes, S rows x columns and the held stresses rows x load cases, column
// by column).
struct SolidFileHeader {
  int32_t flag = 0;
  void fields(RecordArchive& a);
};
struct SolidHead {
  int32_t count = 0, number = 0, kind = 1;
  std::vector<int32_t> eq;
  std::vector<int32_t> nodes;  // nlist (21, or 8 with rotational freedoms)
  void fields(RecordArchive& a, int32_t nlist);
};
struct SolidValues {
  int32_t np = 0, nprt = 0, nc = 0, nr = 0;
  std::vector<int32_t> code;
  std::vector<double> S, SL;
  void fields(RecordArchive& a, const SolidHead& h, int32_t nlc);
};
// max_dof, max_points: the reader's capacities; nnode: the job's nodes.
bool check(const SolidHead& h, int32_t neq, int32_t max_dof);
bool check(const SolidValues& v, const SolidHead& h, int32_t nnode, int32_t max_points);

// ---- NAME.T12: 8-node nonconforming bricks ---------------------------------------------------------------
// Record A: number, count, kind, the equations. Record B, unless kind is 3 (no stresses of its own): the
// face codes of the two face points, rows (6: one face point, 12: two), S rows x count and the held
// stresses rows x load cases, column by column.
struct BrickHead {
  int32_t number = 0, count = 0, kind = 1;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
};
struct BrickValues {
  std::array<int32_t, 2> faces{};
  int32_t rows = 0;
  std::vector<double> S, SL;
  void fields(RecordArchive& a, const BrickHead& h, int32_t nlc);
};
bool check(const BrickHead& h, int32_t neq, int32_t max_dof);
bool check(const BrickValues& v);

// ---- NAME.T2: plane elements ------------------------------------------------------------------------------
// Head record: the stress state (0..4) and g, the stress points lying inside the element at (±g, ±g).
// Record A: number, shape, the node of each of the nine slots (0: empty), count, kind, the equations.
// Record B for kind 1 (stresses) and 3 (geometry only): kind 1 first S rows x count, the unit-load
// stresses (four per stress point), one load factor per load case; then the (y, z) pairs of the occupied
// slots packed in slot order (18 reals), the stress points' y (5) and z (5) and two zeros.
struct PlaneFileHeader {
  int32_t state = 0;
  double g = 0;
  void fields(RecordArchive& a);
};
struct PlaneHead {
  int32_t number = 0, shape = 0;
  std::array<int32_t, 9> slots{};
  int32_t count = 0, kind = 1;
  std::vector<int32_t> eq;
  void fields(RecordArchive& a);
  bool has_values() const { return kind == 1 || kind == 3; }
};
struct PlaneValues {
  std::vector<double> S;  // rows x count
  std::array<double, 16> U{};
  std::vector<double> load;
  std::array<double, 30> geometry{};
  void fields(RecordArchive& a, const PlaneHead& h, int32_t rows, int32_t nlc);
};
// The stress state and g within their ranges; count and equations as for the other kinds, every slot a
// node of the job or empty.
bool check(const PlaneFileHeader& h);
bool check(const PlaneHead& h, int32_t neq, int32_t max_dof, int32_t nnode);

}  // namespace alib
