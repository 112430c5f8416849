// The element files' field lists: every record written through its list reads back equal through the
// same list and fills its record exactly; short records and damaged counts are refused before anything
// is sized from them; the checkers catch counts and references out of bounds.
#include <gtest/gtest.h>

#include <analysislib/element_files.h>

#include "analysislib/tests/field_bytes.h"

#include <limits>
#include <string>
#include <vector>

namespace {

// Reads bytes through the field list; ok() of the archive, and whether the record was used up.
template <class R, class... Ctx>
bool decode(const std::vector<unsigned char>& bytes, R& r, bool& exhausted, const Ctx&... ctx) {
  alib::RecordIn in;
  in.buffer() = bytes;
  alib::RecordArchive a(in);
  r.fields(a, ctx...);
  exhausted = a.exhausted();
  return a.ok();
}

// Writes r, reads it back into a fresh R; the second encoding equals the first byte for byte.
template <class R, class... Ctx>
R round_trip(const R& r, const Ctx&... ctx) {
  const auto bytes = encode(r, ctx...);
  R back;
  if constexpr (requires { back.tapered; }) back.tapered = r.tapered;
  bool exhausted = false;
  EXPECT_TRUE(decode(bytes, back, exhausted, ctx...));
  EXPECT_TRUE(exhausted);
  EXPECT_EQ(encode(back, ctx...), bytes);
  return back;
}

int32_t le32(const std::vector<unsigned char>& b, size_t off) {
  return static_cast<int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 | static_cast<uint32_t>(b[off + 3]) << 24);
}

}  // namespace

TEST(ElementFiles, FrameRecordsRoundTripInTheirByteOrder) {
  for (bool tapered : {false, true}) {
    alib::FrameHeader h;
    h.tapered = tapered;
    h.nsect = 2, h.nlgrp = 1, h.nskip = 3, h.ntpts = tapered ? 0 : 4, h.ntab = 0, h.nlval = 3, h.nlitem = 2;
    const auto hb = encode(h);
    // The tapered group's header has no table points: six counts, the others seven.
    ASSERT_EQ(hb.size(), tapered ? 24u : 28u);
    EXPECT_EQ(le32(hb, 0), 2);
    EXPECT_EQ(le32(hb, hb.size() - 4), 2);
    const alib::FrameHeader hr = round_trip(h);
    EXPECT_EQ(hr.nskip, 3);
    EXPECT_EQ(hr.nlitem, 2);

    alib::FrameSections sec;
    sec.area = {0.1, 0.2};
    sec.values.assign(2 * h.section_values(), 1.5);
    EXPECT_EQ(encode(sec, h).size(), 8u * (2 + 2 * h.section_values()));
    EXPECT_EQ(round_trip(sec, h).values, sec.values);

    alib::FrameLoadTable t{{2}, {1, 4, 3, 7}, {1.0, 2.0, 3.0}};
    EXPECT_TRUE(alib::check(t, h));
    EXPECT_EQ(round_trip(t, h).item_pairs, t.item_pairs);

    alib::FrameMemberHead m;
    m.count = 3, m.kind = 1, m.number = 17, m.eq = {4, 0, 9};
    const auto mb = encode(m);
    ASSERT_EQ(mb.size(), 24u);
    EXPECT_EQ(le32(mb, 8), 17);
    EXPECT_EQ(round_trip(m).eq, m.eq);

    const int nlc = 2;
    alib::FrameMemberValues v;
    v.code = 1, v.sectype = 2, v.length = 4.5, v.rigid_i = 0.1, v.rigid_j = 0.2;
    for (int k = 0; k < 18; ++k) v.S.push_back(k);
    v.P.assign(h.span_values() * nlc, -1.0);
    v.LG = {1, 0};
    for (int k = 0; k < 9; ++k) v.axes[k] = k == 0 || k == 4 || k == 8;
    // codes, length, 6 x 3 rows, span values and load lines of two cases, rigid lengths, cosines
    EXPECT_EQ(encode(v, h, m, nlc).size(), 8u + 8 + 8 * 18 + 8 * h.span_values() * nlc + 4 * nlc + 16 + 72);
    const alib::FrameMemberValues vr = round_trip(v, h, m, nlc);
    EXPECT_EQ(vr.S, v.S);
    EXPECT_EQ(vr.axes, v.axes);
    EXPECT_EQ(vr.rigid_j, 0.2);
  }
}

TEST(ElementFiles, LinkShellSolidAndReadAheadRecordsRoundTrip) {
  alib::SpringHead sh{2, 11, 12, 1, 5, {3, 9}};
  EXPECT_EQ(round_trip(sh).node2, 12);
  alib::SpringCoefficients sc{{1000.0, -1000.0}};
  EXPECT_EQ(round_trip(sc, sh).S, sc.S);

  alib::TrussHead th{2, 0, 7, {1, 2}};
  alib::TrussValues tv{3, 0.5, {1, 2, 3, 4, 5, 6, 7, 8}, {1.0, -1.0}};
  EXPECT_EQ(round_trip(tv, th, 2).T, tv.T);

  alib::PipeHead ph;
  ph.count = 2, ph.rows = 18, ph.number = 5, ph.eq = {1, 2};
  EXPECT_EQ(encode(ph).size(), 16u + 48u);
  alib::PipeValues pv;
  pv.S.assign(36, 2.0), pv.T.assign(18, 3.0);
  EXPECT_EQ(round_trip(pv, ph, 1).S.size(), 36u);

  alib::ShellHead shh;
  shh.kind = 3, shh.flag = 1, shh.count = 24, shh.nodes = {1, 2, 4, 3}, shh.number = 8;
  shh.eq.assign(24, 0);
  EXPECT_EQ(encode(shh).size(), 4u * (10 + 24));
  EXPECT_EQ(round_trip(shh).nodes, shh.nodes);
  alib::ShellValues sv;
  sv.t = 0.2, sv.Tp[35] = 7, sv.factors = {1.0, 0.0, 1.0};
  // 15 + 2 + 9 + 9 + 12 + 4 + 12 + 48 + 36 reals, then one factor per load case
  EXPECT_EQ(encode(sv, 3).size(), 8u * (147 + 3));
  const alib::ShellValues svr = round_trip(sv, 3);
  EXPECT_EQ(svr.Tp[35], 7);
  EXPECT_EQ(svr.factors, sv.factors);

  alib::SolidHead a;
  a.count = 2, a.number = 4, a.kind = 1, a.eq = {5, 6}, a.nodes.assign(21, 0);
  a.nodes[0] = 3;
  EXPECT_EQ(encode(a, 21).size(), 4u * (3 + 2 + 21));
  alib::SolidValues b;
  b.np = b.nprt = 1, b.nc = 0, b.nr = 6, b.code = {1}, b.S.assign(12, 1.0), b.SL.assign(12, 2.0);
  EXPECT_TRUE(alib::check(round_trip(b, a, 2), round_trip(a, 21), 10, 27));

  alib::WarpHead wh;
  wh.count = 12, wh.kind = 1, wh.number = 3, wh.eq.assign(12, 2);
  EXPECT_EQ(round_trip(wh).eq, wh.eq);
  alib::WarpValues wv;
  wv.nodes = {1, 2}, wv.ta = 0.5, wv.eq.fill(4), wv.Y.assign(72, 1.0), wv.X.assign(72, 2.0), wv.P.assign(24, 3.0);
  // two node numbers, two tangents, twelve equations, Y, X, span values of two cases, cosines
  EXPECT_EQ(encode(wv, 2).size(), 8u + 16 + 48 + 8 * (72 + 72 + 24 + 9));
  EXPECT_EQ(round_trip(wv, 2).X, wv.X);

  alib::SteelSectionRecord ss;
  ss.values[0] = 1200.0, ss.values[43] = 0.35, ss.codes = {3, 0, 5, 1, 0, 0};
  const auto sb = encode(ss);
  ASSERT_EQ(sb.size(), 8u * 44 + 4 * 6);
  EXPECT_EQ(le32(sb, 8 * 44 + 8), 5);  // the section shape after the values, the grade and 0
  EXPECT_EQ(round_trip(ss).values, ss.values);

  alib::ReadAheadRecord k;
  k.count = 3, k.eq = {1, 0, 2};
  const auto kb = encode(k);
  EXPECT_EQ(le32(kb, 8), 3);  // no further records of the element
  EXPECT_EQ(round_trip(k).eq, k.eq);
}

// Reading stops at the first field the record cannot hold, and a count never sizes a run larger than
// the bytes left: a damaged count costs no allocation.
TEST(ElementFiles, ShortRecordsAndDamagedCountsAreRefused) {
  alib::FrameMemberHead m;
  m.count = 2, m.number = 1, m.eq = {1, 2};
  auto bytes = encode(m);
  bool exhausted = false;
  struct Case {
    const char* what;
    size_t offset;  // the int32 replaced
    int32_t value;
  } cases[] = {{"negative count", 0, -1},
               {"count beyond a member's freedoms", 0, 13},
               {"count beyond the record", 0, 3},
               {"huge count", 0, std::numeric_limits<int32_t>::max()}};
  for (const Case& c : cases) {
    auto b = bytes;
    for (int k = 0; k < 4; ++k) b[c.offset + k] = static_cast<unsigned char>(static_cast<uint32_t>(c.value) >> (8 * k));
    alib::FrameMemberHead r;
    EXPECT_FALSE(decode(b, r, exhausted)) << c.what;
    EXPECT_LE(r.eq.capacity(), 12u) << c.what;
  }
  // A shorter record: the run it ends in is refused.
  bytes.resize(bytes.size() - 2);
  alib::FrameMemberHead r;
  EXPECT_FALSE(decode(bytes, r, exhausted));
  // A longer one reads, and says it held more.
  auto longer = encode(m);
  longer.push_back(0);
  EXPECT_TRUE(decode(longer, r, exhausted));
  EXPECT_FALSE(exhausted);

  alib::SolidHead a;
  a.count = 1, a.nodes.assign(21, 0), a.eq = {1};
  auto sb = encode(a, 21);
  sb[0] = 0xff, sb[1] = 0xff, sb[2] = 0xff, sb[3] = 0x7f;
  alib::SolidHead ar;
  EXPECT_FALSE(decode(sb, ar, exhausted, 21));
  EXPECT_TRUE(ar.eq.empty());

  // A writer whose run and count disagree writes nothing.
  alib::SpringHead sh{3, 1, 2, 0, 1, {1, 2}};
  alib::RecordOut out;
  alib::RecordArchive wa(out);
  sh.fields(wa);
  EXPECT_FALSE(wa.ok());
}

TEST(ElementFiles, CheckersBoundCountsEquationsAndNodes) {
  const int32_t neq = 10, nnode = 4;
  alib::ShellHead s;
  s.count = 24, s.nodes = {1, 2, 3, 4}, s.eq.assign(24, 1);
  EXPECT_TRUE(alib::check(s, neq, nnode, 4096));
  auto bad_shell = [&](auto change) {
    alib::ShellHead t = s;
    change(t);
    return !alib::check(t, neq, nnode, 4096);
  };
  EXPECT_TRUE(bad_shell([](alib::ShellHead& t) { t.eq[23] = 11; }));
  EXPECT_TRUE(bad_shell([](alib::ShellHead& t) { t.nodes[2] = 0; }));
  EXPECT_TRUE(bad_shell([](alib::ShellHead& t) { t.nodes[3] = 5; }));
  EXPECT_TRUE(bad_shell([](alib::ShellHead& t) { t.count = 23; }));

  alib::FrameMemberHead m;
  m.count = 2, m.eq = {10, 0};
  EXPECT_TRUE(alib::check(m, neq));
  m.eq[0] = 11;
  EXPECT_FALSE(alib::check(m, neq));

  alib::FrameHeader h;
  h.nlitem = 2, h.nlval = 3;
  EXPECT_TRUE(alib::check(h));
  EXPECT_FALSE(alib::check(alib::FrameLoadTable{{3}, {1, 4, 3, 7}, {1, 2, 3}}, h));  // a group past the items
  EXPECT_FALSE(alib::check(alib::FrameLoadTable{{2}, {1, 4, 4, 7}, {1, 2, 3}}, h));  // an item past the values
  h.nskip = -1;
  EXPECT_FALSE(alib::check(h));

  alib::PipeHead p;
  p.count = 12, p.rows = 12, p.eq.fill(1);
  EXPECT_TRUE(alib::check(p, neq, 12));
  p.rows = 19;
  EXPECT_FALSE(alib::check(p, neq, 12));

  // Solid point codes name positions of the node list; a nodal point must name a node of the job.
  alib::SolidHead a;
  a.count = 1, a.eq = {1}, a.nodes.assign(21, 0), a.nodes[0] = 2;
  alib::SolidValues v;
  v.np = v.nprt = 2, v.nc = 1, v.nr = 12, v.code = {5, 1};
  EXPECT_TRUE(alib::check(v, a, nnode, 27));
  v.code[1] = 2;  // position 2 holds no node
  EXPECT_FALSE(alib::check(v, a, nnode, 27));
  v.code[1] = 1, v.nr = 6;
  EXPECT_FALSE(alib::check(v, a, nnode, 27));
}

// Bricks and plane elements: the record sizes counted field by field, a plane element of kind 3 carrying
// its geometry only, and the bounds the readers stop on.
TEST(ElementFiles, BrickAndPlaneRecordsRoundTripAndAreBounded) {
  alib::BrickHead bh;
  bh.number = 7, bh.count = 3, bh.kind = 1, bh.eq = {1, 0, 9};
  EXPECT_EQ(encode(bh).size(), 4u * (3 + 3));
  EXPECT_EQ(round_trip(bh).eq, bh.eq);
  alib::BrickValues bv;
  bv.faces = {5, 6}, bv.rows = 12, bv.S.assign(36, 1.5), bv.SL.assign(24, -2.0);
  const auto bvb = encode(bv, bh, 2);
  EXPECT_EQ(bvb.size(), 12u + 8 * (36 + 24));  // faces, rows, S 12 x 3, held stresses 12 x 2
  EXPECT_EQ(le32(bvb, 8), 12);
  EXPECT_EQ(round_trip(bv, bh, 2).SL, bv.SL);
  EXPECT_TRUE(alib::check(bv));
  bv.rows = 18;
  EXPECT_FALSE(alib::check(bv));
  EXPECT_TRUE(alib::check(bh, 9, 24));
  EXPECT_FALSE(alib::check(bh, 8, 24));  // equation 9 beyond the job's
  bh.count = 25;
  EXPECT_FALSE(alib::check(bh, 9, 24));

  alib::PlaneFileHeader ph{4, 0.57735};
  EXPECT_EQ(encode(ph).size(), 12u);
  EXPECT_EQ(round_trip(ph).g, ph.g);
  EXPECT_TRUE(alib::check(ph));
  for (const alib::PlaneFileHeader& bad :
       {alib::PlaneFileHeader{5, 0.5}, alib::PlaneFileHeader{-1, 0.5}, alib::PlaneFileHeader{1, 0.0},
        alib::PlaneFileHeader{1, 1.5}, alib::PlaneFileHeader{1, std::numeric_limits<double>::quiet_NaN()}})
    EXPECT_FALSE(alib::check(bad)) << bad.state << " " << bad.g;

  alib::PlaneHead pa;
  pa.number = 3, pa.shape = 1, pa.slots = {1, 2, 3, 0, 0, 0, 0, 0, 0}, pa.count = 6, pa.kind = 1;
  pa.eq = {1, 2, 3, 4, 5, 6};
  const auto pab = encode(pa);
  EXPECT_EQ(pab.size(), 4u * (2 + 9 + 2 + 6));
  EXPECT_EQ(le32(pab, 4 * 11), 6);  // the count after the nine slots
  EXPECT_EQ(round_trip(pa).slots, pa.slots);
  alib::PlaneValues pv;
  pv.S.assign(16 * 6, 1.0), pv.U[15] = 2.0, pv.load = {1.0, 0.5}, pv.geometry[29] = 0.0, pv.geometry[18] = 4.0;
  EXPECT_EQ(encode(pv, pa, 16, 2).size(), 8u * (96 + 16 + 2 + 30));
  EXPECT_EQ(round_trip(pv, pa, 16, 2).load, pv.load);
  pa.kind = 3;  // geometry only
  EXPECT_EQ(encode(alib::PlaneValues{}, pa, 16, 2).size(), 8u * 30);
  EXPECT_EQ(round_trip(pv, pa, 16, 2).geometry[18], 4.0);
  EXPECT_TRUE(alib::check(pa, 6, 24, 3));
  EXPECT_FALSE(alib::check(pa, 5, 24, 3));  // an equation beyond the job's
  EXPECT_FALSE(alib::check(pa, 6, 24, 2));  // slot 3 names node 3 of a job of two
  pa.slots[8] = -1;
  EXPECT_FALSE(alib::check(pa, 6, 24, 3));
}
