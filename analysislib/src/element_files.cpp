// analysislib/element_files: the record archive and the field lists of the element files.
#include <analysislib/element_files.h>

#include <cstring>

namespace alib {

// ---- archive ------------------------------------------------------------------------------------------
template <class T>
RecordArchive& RecordArchive::run(std::vector<T>& v, int64_t n) {
  // The test comes before any sizing, so a refused count leaves the vector as it was.
  if (!room(n, sizeof(T))) return *this;
  // Sizing only adds up bytes and reads no element, so the vector may still be empty: 6 doubles
  // add 48.
  if (mode_ == kSize) return counted_ += static_cast<size_t>(n) * sizeof(T), *this;
  if (mode_ == kRead)
    v.resize(static_cast<size_t>(n));
  else if (v.size() != static_cast<size_t>(n))
    return ok_ = false, *this;  // a writer's count and run disagree
  return run(v.data(), static_cast<size_t>(n));
}

RecordArchive& RecordArchive::ints(std::vector<int32_t>& v, int64_t n) { return run(v, n); }
RecordArchive& RecordArchive::reals(std::vector<double>& v, int64_t n) { return run(v, n); }

// Copies the bytes into the record's own buffer, so data need not outlive the call. The reset
// follows so that reading starts anew on them.
void load_record(RecordIn& in, std::string_view data) {
  in.buffer().assign(data.begin(), data.end());
  in.reset();
}

namespace {
// Tests the upper bound only: zero and negative numbers pass, neq itself passes, and an empty run
// is accepted.
bool equations_within(const int32_t* eq, size_t n, int32_t neq) {
  for (size_t j = 0; j < n; ++j)
    if (eq[j] > neq) return false;
  return true;
}
}  // namespace

// ---- NAME.K<n> ----------------------------------------------------------------------------------------
void ReadAheadRecord::fields(RecordArchive& a) { a.i4(count).i4(unused).i4(code).ints(eq, count); }

// ---- NAME.AA2 ------------------------------------------------------------------------------------------
void SteelSectionRecord::fields(RecordArchive& a) {
  a.reals(values.data(), values.size()).ints(codes.data(), codes.size());
}

// ---- frame groups -------------------------------------------------------------------------------------
void FrameHeader::fields(RecordArchive& a) {
  a.i4(nsect).i4(nlgrp).i4(nskip);
  // tapered is not part of the record, so it must be set before this call. It decides between 6
  // integers (24 bytes) and 7 (28 bytes).
  if (!tapered) a.i4(ntpts);
  a.i4(ntab).i4(nlval).i4(nlitem);
}

bool check(const FrameHeader& h) {
  // Zero counts pass. For a tapered header ntpts was not read, so the value it already held is
  // tested.
  return h.nsect >= 0 && h.nlgrp >= 0 && h.nskip >= 0 && h.nlval >= 0 && h.nlitem >= 0 && h.ntab >= 0 && h.ntpts >= 0;
}

void FrameSections::fields(RecordArchive& a, const FrameHeader& h) {
  // The product is widened to 64 bits before multiplying, so large counts cannot wrap in 32 bits
  // on the way to the archive.
  a.reals(area, h.nsect).reals(values, static_cast<int64_t>(h.section_values()) * h.nsect);
}

void FrameLoadTable::fields(RecordArchive& a, const FrameHeader& h) {
  // Each item takes two integers, so nlitem = 3 gives a run of 6.
  a.ints(group_end, h.nlgrp).ints(item_pairs, 2 * static_cast<int64_t>(h.nlitem)).reals(values, h.nlval);
}

bool check(const FrameLoadTable& t, const FrameHeader& h) {
  // A group end may equal nlitem, so with 5 items the values 0 to 5 pass.
  for (int32_t g : t.group_end)
    if (g < 0 || g > h.nlitem) return false;
  // The step of two compares the first number of each pair with nlval; the second number is not
  // looked at.
  for (size_t i = 0; i < t.item_pairs.size(); i += 2)
    if (t.item_pairs[i] < 0 || t.item_pairs[i] > h.nlval) return false;
  return true;
}

void FrameMemberHead::fields(RecordArchive& a) {
  a.i4(count).i4(kind).i4(number);
  // a member joins two nodes: a larger count is a damaged record, refused before the run is sized
  a.require(count >= 0 && count <= kMaxMemberEquations).ints(eq, count);
}

bool check(const FrameMemberHead& m, int32_t neq) {
  return m.count >= 0 && m.count <= kMaxMemberEquations && equations_within(m.eq.data(), m.eq.size(), neq);
}

// The header, the member head and nlc must be known first, because this record does not hold the
// counts that size its runs.
void FrameMemberValues::fields(RecordArchive& a, const FrameHeader& h, const FrameMemberHead& m, int32_t nlc) {
  a.i4(code).i4(sectype).r8(length);
  // Six reals go with each equation of the member: a count of 12 gives 72.
  a.reals(S, 6 * static_cast<int64_t>(m.count));
  a.reals(P, static_cast<int64_t>(h.span_values()) * nlc).ints(LG, nlc);
  a.r8(rigid_i).r8(rigid_j).reals(axes.data(), axes.size());
}

void FrameSpanLoads::fields(RecordArchive& a, const FrameHeader& h, int32_t nlc) {
  // The same P and LG runs as in FrameMemberValues, so a change to one layout has to be matched in
  // the other.
  a.reals(P, static_cast<int64_t>(h.span_values()) * nlc).ints(LG, nlc);
}

// ---- springs, truss, pipe -----------------------------------------------------------------------------
void SpringHead::fields(RecordArchive& a) { a.i4(count).i4(node1).i4(node2).i4(kind).i4(number).ints(eq, count); }
void SpringCoefficients::fields(RecordArchive& a, const SpringHead& h) { a.reals(S, h.count); }

// C++17 evaluates the chained calls before the arguments of the next one, so on reading, ints gets
// the count that i4 has just filled in.
void TrussHead::fields(RecordArchive& a) { a.i4(count).i4(kind).i4(number).ints(eq, count); }
void TrussValues::fields(RecordArchive& a, const TrussHead& h, int32_t nlc) {
  // T takes four reals per load case, so 3 cases give 12, while S follows the equation count of
  // the head.
  a.i4(unit).r8(factor).reals(T, 4 * static_cast<int64_t>(nlc)).reals(S, h.count);
}

// The whole eq array is in the record whatever count says, so the record length does not vary with
// count.
void PipeHead::fields(RecordArchive& a) { a.i4(count).i4(rows).i4(number).i4(unused).ints(eq.data(), eq.size()); }
void PipeValues::fields(RecordArchive& a, const PipeHead& h, int32_t nlc) {
  a.reals(S, static_cast<int64_t>(h.rows) * h.count).reals(T, static_cast<int64_t>(h.rows) * nlc);
}

bool check(const SpringHead& h, int32_t neq, int32_t max_eq) {
  return h.count >= 0 && h.count <= max_eq && equations_within(h.eq.data(), h.eq.size(), neq);
}
bool check(const TrussHead& h, int32_t neq, int32_t max_eq) {
  return h.count >= 0 && h.count <= max_eq && equations_within(h.eq.data(), h.eq.size(), neq);
}
bool check(const PipeHead& h, int32_t neq, int32_t max_eq) {
  // Only the first count entries of the fixed array are tested. The range test on count must stay
  // ahead of the scan, and max_eq must not exceed the array's size.
  return h.count >= 0 && h.count <= max_eq && h.rows >= 1 && h.rows <= kPipeRows &&
         equations_within(h.eq.data(), static_cast<size_t>(h.count), neq);
}

// ---- thin-walled members ------------------------------------------------------------------------------
void WarpHead::fields(RecordArchive& a) {
  // As for frame members, the count is refused before it can size the run.
  a.i4(count).i4(kind).i4(number).require(count >= 0 && count <= kMaxWarpEquations).ints(eq, count);
}

void WarpValues::fields(RecordArchive& a, int32_t nlc) {
  a.ints(nodes.data(), nodes.size()).r8(ta).r8(tb).ints(eq.data(), eq.size()).reals(Y, 72).reals(X, 72);
  a.reals(P, 12 * static_cast<int64_t>(nlc)).reals(R.data(), R.size());
}

void WarpSpanLoads::fields(RecordArchive& a, int32_t nlc) {
  // These are the eq and P runs of WarpValues alone, again 12 reals per load case.
  a.ints(eq.data(), eq.size()).reals(P, 12 * static_cast<int64_t>(nlc));
}

// ---- shells -------------------------------------------------------------------------------------------
void ShellHead::fields(RecordArchive& a) {
  a.i4(kind).i4(flag).i4(count).ints(nodes.data(), nodes.size()).i4(unused).i4(mflag).i4(number);
  a.ints(eq, count);
}

bool check(const ShellHead& h, int32_t neq, int32_t nnode, int32_t max_eq) {
  // Fewer than 24 equations are refused here, whereas the spring, truss and pipe checks accept a
  // count of zero.
  if (h.count < 24 || h.count > max_eq || !equations_within(h.eq.data(), h.eq.size(), neq)) return false;
  // Every node must be a real one, from 1 to nnode; zero is refused, unlike in the slots of a
  // PlaneHead.
  for (int32_t n : h.nodes)
    if (n < 1 || n > nnode) return false;
  return true;
}

void ShellValues::fields(RecordArchive& a, int32_t nlc) {
  // Only factors varies in length. The rest is 147 reals, so 3 load cases make 150 reals, or 1200
  // bytes.
  a.reals(geo, 15).r8(tm).r8(t).reals(Dm, 9).reals(Db, 9).reals(s0, 12).reals(Ds, 4).reals(R, 12);
  a.reals(Tm, 48).reals(Tp, 36).reals(factors, nlc);
}

// ---- solids -------------------------------------------------------------------------------------------
void SolidFileHeader::fields(RecordArchive& a) { a.i4(flag); }

void SolidHead::fields(RecordArchive& a, int32_t nlist) {
  // The length of the node run is not in the record; the caller's nlist must match the one used in
  // writing.
  a.i4(count).i4(number).i4(kind).ints(eq, count).ints(nodes, nlist);
}

void SolidValues::fields(RecordArchive& a, const SolidHead& h, int32_t nlc) {
  a.i4(np).i4(nprt).i4(nc).i4(nr).ints(code, np);
  // This is a second statement because nr has to be read before it can size S and SL.
  a.reals(S, static_cast<int64_t>(nr) * h.count).reals(SL, static_cast<int64_t>(nr) * nlc);
}

bool check(const SolidHead& h, int32_t neq, int32_t max_dof) {
  return h.count >= 1 && h.count <= max_dof && equations_within(h.eq.data(), h.eq.size(), neq);
}

bool check(const SolidValues& v, const SolidHead& h, int32_t nnode, int32_t max_points) {
  // Six rows belong to each point, so np = 9 requires nr = 54. Both nprt and nc may equal np but
  // not pass it.
  if (v.np < 0 || v.np > max_points || v.nprt < 0 || v.nprt > v.np || v.nc < 0 || v.nc > v.np || v.nr != 6 * v.np)
    return false;
  const int32_t nlist = static_cast<int32_t>(h.nodes.size());
  // Codes from index nc on are 1-based positions in the head's node list: code 3 selects
  // h.nodes[2], which must be a node from 1 to nnode. The first nc codes are not tested.
  for (int p = v.nc; p < v.np; ++p) {
    const int32_t c = v.code[static_cast<size_t>(p)];
    // The range test on c comes first, which keeps the index c - 1 inside the list.
    if (c < 1 || c > nlist || h.nodes[static_cast<size_t>(c - 1)] < 1 || h.nodes[static_cast<size_t>(c - 1)] > nnode)
      return false;
  }
  return true;
}

// Here number precedes count, the reverse of SolidHead; the call order is the byte order of the
// record.
void BrickHead::fields(RecordArchive& a) { a.i4(number).i4(count).i4(kind).ints(eq, count); }

void BrickValues::fields(RecordArchive& a, const BrickHead& h, int32_t nlc) {
  a.ints(faces.data(), 2).i4(rows);
  // rows comes from this same record: 12 rows and a count of 24 give 288 reals in S.
  a.reals(S, static_cast<int64_t>(rows) * h.count).reals(SL, static_cast<int64_t>(rows) * nlc);
}

bool check(const BrickHead& h, int32_t neq, int32_t max_dof) {
  return h.count >= 1 && h.count <= max_dof && equations_within(h.eq.data(), h.eq.size(), neq);
}

bool check(const BrickValues& v) { return v.rows == 6 || v.rows == 12; }

void PlaneFileHeader::fields(RecordArchive& a) { a.i4(state).r8(g); }

void PlaneHead::fields(RecordArchive& a) {
  a.i4(number).i4(shape).ints(slots.data(), slots.size()).i4(count).i4(kind).ints(eq, count);
}

void PlaneValues::fields(RecordArchive& a, const PlaneHead& h, int32_t rows, int32_t nlc) {
  // Only kind 1 carries S, U and load; for another kind the record is geometry alone and those
  // members keep what they held.
  if (h.kind == 1) a.reals(S, static_cast<int64_t>(rows) * h.count).reals(U.data(), U.size()).reals(load, nlc);
  a.reals(geometry.data(), geometry.size());
}

// A NaN in g fails too, since its comparisons are false.
bool check(const PlaneFileHeader& h) { return h.state >= 0 && h.state <= 4 && h.g > 0.0 && h.g <= 1.0; }

bool check(const PlaneHead& h, int32_t neq, int32_t max_dof, int32_t nnode) {
  // Zero is allowed in a slot: with nnode = 10, both 0 and 10 pass and 11 fails.
  for (int32_t s : h.slots)
    if (s < 0 || s > nnode) return false;
  return h.count >= 1 && h.count <= max_dof && equations_within(h.eq.data(), h.eq.size(), neq);
}

}  // namespace alib
