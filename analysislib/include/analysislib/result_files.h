// analysislib/result_files: the result files the analysis leaves for the post-processor, each record's
// layout stated once as a field list over the record archive of element_files.h.
//
// Written by the recovery programs (the force files NAME.U<n>, the shell corner file NAME.A41, the
// node-stress files NAME.A<n>, and their own files beside them: the shell program's corner values
// NAME.U41, U42, U43 and its side forces, plot data and scratch axes NAME.I14, P14, TPF, the frame
// programs' reinforcement data NAME.RN), by the core (the wall forces NAME.U5, the element list NAME.PL,
// the buckling and construction-stage series NAME.BUC and NAME.CST) and by the steel check (NAME.FGV);
// read back by the result reader, the post-processor's job loading and the programs that average
// their own results.
// Writer and reader go through the same field list, so a layout cannot drift between them. Reading
// refuses a count out of its bounds before it sizes a run, as element_files.h does.
//
// Sequential files are framed as job_files.h says (int32 LE byte count, data, the same count); values
// little-endian int32 and float64, no padding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <analysislib/element_files.h>

namespace alib {

// ---- fixed records written many at a time -------------------------------------------------------------
// A record of fixed length whose field list walks its members in declaration order, without padding,
// is its own memory image: write_field_records then hands an array of them to the unit in one call.
// field_image<R>() tests the claim once per type by encoding a patterned record through the list; a
// record that is not its image is written one record at a time through its list.
template <class R>
bool field_image() {
  static const bool image = [] {
    static_assert(std::is_trivially_copyable_v<R>);
    R r;
    unsigned char pattern[sizeof(R)];
    for (size_t k = 0; k < sizeof(R); ++k) pattern[k] = static_cast<unsigned char>(k * 7 + 1);
    std::memcpy(&r, pattern, sizeof(R));
    RecordOut out;
    RecordArchive a(out);
    r.fields(a);
    return a.ok() && out.size() == sizeof(R) && std::memcmp(out.data().data(), pattern, sizeof(R)) == 0;
  }();
  return image;
}

// count records of R, one framed record each, as count calls of write_fields.
template <class R>
bool write_field_records(int unit, const R* recs, size_t count) {
  if (field_image<R>()) return count == 0 || write_records(unit, recs, sizeof(R), count);
  for (size_t k = 0; k < count; ++k) {
    R r = recs[k];
    if (!write_fields(unit, r)) return false;
  }
  return true;
}

// The bytes a record takes in its file with the framing (for readers that step over records).
template <class R, class... Ctx>
int64_t framed_bytes(R r, const Ctx&... ctx) {
  RecordArchive a = RecordArchive::sizer();
  r.fields(a, ctx...);
  return static_cast<int64_t>(a.counted()) + 8;
}

// ---- the counts that open a force file ----------------------------------------------------------------
// Members (elements, walls) of the file, then load combinations; the members follow one after the other.
// Opens NAME.U3, U30, U7, U6, U8, U10, U31, U12, U11, U17, U18, U5, NAME.A41 and NAME.I14.
struct ResultCounts {
  int32_t members = 0;
  int32_t combinations = 0;
  void fields(RecordArchive& a) { a.i4(members).i4(combinations).require(members >= 0 && combinations >= 0); }
};

// ---- NAME.U3, U30, U7: frame member forces ------------------------------------------------------------
// Per member a head (number, code, sections n, the n section positions along the member), then for each
// combination n records of the six section forces, combination after combination.
struct FrameForceHead {
  int32_t number = 0;
  int32_t code = 0;
  int32_t sections = 0;
  std::vector<double> position;  // sections
  void fields(RecordArchive& a) { a.i4(number).i4(code).i4(sections).reals(position, sections); }
};

// Six values of one section or wall region: axial and shear forces, torsion and bending moments in
// the writer's order. Its own memory image.
struct SectionForces {
  std::array<double, 6> f{};
  void fields(RecordArchive& a) { a.reals(f.data(), f.size()); }
};

// ---- NAME.U6, U8, U10, U31: end forces of thin-walled, truss, pipe and spring members -----------------
// Per member a head, then one record a combination of the head's values. The head holds the member's
// number; a spring's also its two nodes (0: to the ground); a pipe's also the values a record holds (six
// per point: 12 for a straight pipe, 18 for a bend). Thin-walled members give 12 values (six at I, six
// at J), trusses and springs the axial force alone.
enum class LinkForceFile { kThinWalled, kTruss, kPipe, kSpring };
inline constexpr int32_t kMaxLinkForceValues = 18;
// The values a record of the file holds, 0 where the member head says (pipes).
constexpr int32_t link_force_values(LinkForceFile f) {
  return f == LinkForceFile::kThinWalled ? 12 : f == LinkForceFile::kPipe ? 0 : 1;
}
struct LinkForceHead {
  int32_t number = 0;
  std::array<int32_t, 2> nodes{};  // springs
  int32_t values = 0;              // set from the file kind where the head does not hold it
  void fields(RecordArchive& a, LinkForceFile f) {
    a.i4(number);
    if (f == LinkForceFile::kSpring) a.ints(nodes.data(), nodes.size());
    if (f == LinkForceFile::kPipe)
      a.i4(values);
    else if (a.reading())
      values = link_force_values(f);
    a.require(values >= 1 && values <= kMaxLinkForceValues);
  }
};
struct LinkForces {
  std::vector<double> f;  // head.values
  void fields(RecordArchive& a, const LinkForceHead& h) { a.reals(f, h.values); }
};

// ---- NAME.U5: wall forces -----------------------------------------------------------------------------
// Per wall a head (number, opening kind (1: none), 1 when the wall has no out-of-plane group, door flag,
// window flag), then its records of six values: for each group (in-plane values 0-5 of a region's block,
// out-of-plane 6-11) and each region of the wall (wall_regions), one record a combination.
enum WallRegion { kWallWhole = 0, kWallLeft, kWallRight, kWallAbove, kWallBelow };
struct WallForceHead {
  int32_t number = 0;
  int32_t opening = 1;
  int32_t in_plane_only = 0;
  int32_t door = 0;
  int32_t window = 0;
  void fields(RecordArchive& a) { a.i4(number).i4(opening).i4(in_plane_only).i4(door).i4(window); }
  int groups() const { return in_plane_only == 0 ? 2 : 1; }
};
// The regions whose records a wall holds, in file order; returns their count. A door: left, right and
// above; a window: the whole wall and the four sides; a plain wall: the whole wall.
inline int wall_regions(const WallForceHead& h, std::array<int, 5>& region) {
  if (h.opening != 1 && h.door > 0) {
    region = {kWallLeft, kWallRight, kWallAbove};
    return 3;
  }
  if (h.opening != 1 && h.window > 0) {
    region = {kWallWhole, kWallLeft, kWallRight, kWallAbove, kWallBelow};
    return 5;
  }
  region = {kWallWhole};
  return 1;
}

// ---- NAME.A41: shell values at element corners --------------------------------------------------------
// Combination after combination, the same elements in the same order: a head (element number, corners
// 3 or 4), then one record a corner of its eight values in element axes.
struct ShellCornerHead {
  int32_t number = 0;
  int32_t corners = 4;
  void fields(RecordArchive& a) { a.i4(number).i4(corners).require(corners == 3 || corners == 4); }
};
struct ShellCornerValues {
  std::array<double, 8> v{};
  void fields(RecordArchive& a) { a.reals(v.data(), v.size()); }
};

// ---- NAME.U41, U42, U43: shell corner values of every combination ------------------------------------
// NAME.U41 holds the elements with a membrane part (kinds 1 and 3): per element a head (kind, number,
// combinations, thickness t and the local axes e1, e2, e3, each followed by a 0), then per combination
// a combination record (its number) and four corner records of the membrane stresses (node, s11, s22,
// s12). NAME.U42 holds the elements with a plate part (kinds 2 and 3): per combination a combination
// record, then per corner a shear record (node, Q31, Q32) and a moment record (M11, M22, M12). A
// triangle repeats corner 3 as corner 4. NAME.U43 merges the two for the nodal averaging: per element
// and combination a merged head (kind, number, t, the axes), then the element's U41 records of the
// combination (none for kind 2) and its U42 records (none for kind 1).
inline constexpr int kShellCorners = 4;
struct ShellForceHead {
  int32_t kind = 0, number = 0, combinations = 0;
  double t = 0;
  std::array<double, 12> R{};
  void fields(RecordArchive& a) {
    a.i4(kind).i4(number).i4(combinations).require(combinations >= 0).r8(t).reals(R.data(), R.size());
  }
  bool membrane() const { return kind != 2; }
  bool plate() const { return kind != 1; }
};
struct ShellMergedHead {
  int32_t kind = 0, number = 0;
  double t = 0;
  std::array<double, 12> R{};
  void fields(RecordArchive& a) { a.i4(kind).i4(number).r8(t).reals(R.data(), R.size()); }
  bool membrane() const { return kind != 2; }
  bool plate() const { return kind != 1; }
};
// The number of a combination, opening its records (NAME.U41, U42, U43, I14).
struct CombinationRecord {
  int32_t number = 0;
  void fields(RecordArchive& a) { a.i4(number); }
};
struct MembraneCorner {
  int32_t node = 0;
  std::array<double, 3> s{};
  void fields(RecordArchive& a) { a.i4(node).reals(s.data(), s.size()); }
};
struct PlateCornerShear {
  int32_t node = 0;
  std::array<double, 2> q{};
  void fields(RecordArchive& a) { a.i4(node).reals(q.data(), q.size()); }
};
struct PlateCornerMoments {
  std::array<double, 3> m{};
  void fields(RecordArchive& a) { a.reals(m.data(), m.size()); }
};

// ---- NAME.I14: shell side forces ------------------------------------------------------------------------
// Opens with (elements, combinations) (ResultCounts). Per element an element record (number, kind); per
// combination of each of its parts (membrane, then plate) a combination record, then per side a side
// record (its two corner nodes and the side's resultants: Nt, Ns of the membrane, Mb, Mt, Qs of the
// plate).
struct ShellSideElement {
  int32_t number = 0, kind = 0;
  void fields(RecordArchive& a) { a.i4(number).i4(kind); }
};
struct ShellSideForces {
  std::array<int32_t, 2> nodes{};
  std::array<double, 3> v{};
  // values: 2 (membrane) or 3 (plate)
  void fields(RecordArchive& a, int values) {
    a.require(values == 2 || values == 3).ints(nodes.data(), nodes.size()).reals(v.data(), size_t(values));
  }
};

// ---- NAME.P14: shell membrane data for plotting -------------------------------------------------------
// Per element with a membrane part a head (the four corner nodes, the membrane thickness tm, the local
// corner coordinates (x, y, z) x 4 and (0, 0, 0), the local axes as in NAME.U41), then one record a
// combination of the membrane stresses (s11, s22, s12) at the four corners. Its own memory image.
struct ShellPlotHead {
  std::array<int32_t, 4> nodes{};
  double tm = 0;
  std::array<double, 15> geo{};
  std::array<double, 12> R{};
  void fields(RecordArchive& a) {
    a.ints(nodes.data(), nodes.size()).r8(tm).reals(geo.data(), geo.size()).reals(R.data(), R.size());
  }
};
struct ShellPlotStresses {
  std::array<double, 12> s{};
  void fields(RecordArchive& a) { a.reals(s.data(), s.size()); }
};

// ---- NAME.TPF: the shell averaging's element axes (scratch) ----------------------------------------------
// One record an element, in NAME.U43's order: its local axes as in NAME.U41, its corner nodes, its
// number and its thickness.
struct ShellAxesRecord {
  std::array<double, 12> R{};
  std::array<int32_t, 4> nodes{};
  int32_t number = 0;
  double t = 0;
  void fields(RecordArchive& a) { a.reals(R.data(), R.size()).ints(nodes.data(), nodes.size()).i4(number).r8(t); }
};

// ---- NAME.U2: plane element stresses -----------------------------------------------------------------
// One record a point of an element and combination: the element's number and the combination's, then
// at a stress point its (y, z) and at a node the node's number, then the point's stress components
// (4; 6 for the axisymmetric kind with hoop shears).
enum class PlanePoint { kStressPoint, kNode };
inline constexpr int kMaxPlaneComponents = 6;
struct PlaneStressRecord {
  int32_t element = 0, combination = 0;
  int32_t node = 0;     // kNode
  double y = 0, z = 0;  // kStressPoint
  std::array<double, kMaxPlaneComponents> s{};
  void fields(RecordArchive& a, PlanePoint at, int components) {
    a.require(components == 4 || components == 6).i4(element).i4(combination);
    if (at == PlanePoint::kNode)
      a.i4(node);
    else
      a.r8(y).r8(z);
    a.reals(s.data(), size_t(components == 6 ? 6 : 4));
  }
};

// ---- NAME.U17, U11, U18: solid stresses at nodes ----------------------------------------------------------
// Opens with (elements, combinations). Per element a head (number, the count m of its output points at
// nodes, their nodes), then one record a combination of the six stresses (sxx, syy, szz, sxy, syz, sxz)
// at each of the m points, point after point (an element without stresses: m = 0, empty records).
inline constexpr int kMaxSolidForcePoints = 27;
struct SolidForceHead {
  int32_t number = 0;
  int32_t points = 0;
  std::array<int32_t, kMaxSolidForcePoints> nodes{};
  void fields(RecordArchive& a) {
    a.i4(number).i4(points).require(points >= 0 && points <= kMaxSolidForcePoints);
    if (points >= 0) a.ints(nodes, size_t(points));
  }
};
struct SolidForceValues {
  std::vector<double> s;  // 6 x head.points
  void fields(RecordArchive& a, const SolidForceHead& h) { a.reals(s, 6 * int64_t(h.points)); }
};

// ---- NAME.U12: brick stresses at face points ---------------------------------------------------------------
// Opens with (elements, combinations). Per element a record of its number, then per combination one
// record a face point (one or two): the face code, the six stresses (sxx, syy, szz, sxy, syz, szx) and
// the three principal stresses. An element without stresses of its own gives one record of face code 0
// and zeros a combination.
struct BrickElementRecord {
  int32_t number = 0;
  void fields(RecordArchive& a) { a.i4(number); }
};
struct BrickPointStresses {
  int32_t face = 0;
  std::array<double, 6> s{};
  std::array<double, 3> principal{};
  void fields(RecordArchive& a) { a.i4(face).reals(s.data(), s.size()).reals(principal.data(), principal.size()); }
};

// ---- NAME.RN: reinforcement data of the frame programs ----------------------------------------------------
// A head record of the design parameters of the REIN segment (in the job's units), then per member a
// member record and, per combination, a record of the combination's type code.
struct ReinDesignRecord {
  int32_t grade = 0;
  double fy = 0, fyc = 0;  // steel strength in tension, in compression
  double K[3] = {0.544, 0.544, 0.35};
  double Z = 0.004, P = 0.8;
  double H[4] = {0, 2, 0, 2};  // hoop diameter and limbs in beams, in columns
  double fyv = 0, tkoci = 1.2;
  double T = 0.7;
  void fields(RecordArchive& a) {
    a.i4(grade).r8(fy).r8(fyc).reals(K, 3).r8(Z).r8(P).reals(H, 4).r8(fyv).r8(tkoci).r8(T);
  }
};
// The rigid lengths at I and J, the covers in tension and compression, the member's V and I keys, the
// single value and six section values of its property line, its clear length, its X and Y keys.
struct ReinMemberRecord {
  double a = 0, b = 0, thkt = 0, thkc = 0;
  int32_t V = 1;
  std::array<double, 4> I{};
  double single = 0;
  std::array<double, 6> section{};
  double clear = 0, X = 0, Y = 0;
  void fields(RecordArchive& ar) {
    ar.r8(a).r8(b).r8(thkt).r8(thkc).i4(V).reals(I.data(), I.size()).r8(single);
    ar.reals(section.data(), section.size()).r8(clear).r8(X).r8(Y);
  }
};
struct ReinTypeRecord {
  int32_t type = 0;
  void fields(RecordArchive& a) { a.i4(type); }
};

// ---- NAME.A2, A14, A11, A17, A18: node-averaged stresses ------------------------------------------------
// Direct access, records of one double per job node: record stress_record(c, j) holds component j (1..9)
// of load combination c, so a combination's nine records lie together.
inline constexpr int kStressComponents = 9;
constexpr int64_t stress_record(int64_t c, int j) { return kStressComponents * (c - 1) + j; }

// ---- NAME.FGV: steel-member check results --------------------------------------------------------------
// Opens with (members, combinations checked). Per member a head (number, sections n, the n section
// positions), then for each checked combination n records of 18 check values and the governing code.
struct CheckMemberHead {
  int32_t number = 0;
  int32_t sections = 0;
  std::vector<double> position;
  void fields(RecordArchive& a) { a.i4(number).i4(sections).require(sections > 0).reals(position, sections); }
};
struct CheckSectionRecord {
  std::array<double, 18> v{};
  int32_t code = 0;
  void fields(RecordArchive& a) { a.reals(v.data(), v.size()).i4(code); }
};

// ---- NAME.PL: the element list ---------------------------------------------------------------------------
// One record an element: node count, element number, the nodes. A record of count 0 is a type record:
// its number is the element type of the records after it.
inline constexpr int kMaxListNodes = 21;
struct ElementListRecord {
  int32_t count = 0;
  int32_t number = 0;
  std::array<int32_t, kMaxListNodes> nodes{};
  void fields(RecordArchive& a) {
    a.i4(count).i4(number).require(count >= 0 && count <= kMaxListNodes);
    if (count >= 0) a.ints(nodes, static_cast<size_t>(count));
  }
};

// ---- NAME.BUC, NAME.CST: buckling modes and construction-stage displacements -----------------------------
// A head (count, equations); NAME.BUC then a record of the count load factors, two per load combination:
// the smallest positive factor and the negative factor of smallest magnitude (the load reversed), the
// two bounds of the combination's stable load factors, 0 where no buckling was found on that side.
// Then count records of `equations` values: the buckling mode of each factor (largest component +1, a
// zero vector where the factor is 0), or for NAME.CST the displacements accumulated at the end of each
// construction step, in equation order. Every record's length follows from the head, so vector k lies
// at a fixed offset (series_vector_offset) and a reader can seek to it.
enum class SeriesFile { kBuckling, kStages };
struct SeriesHead {
  int32_t count = 0;
  int32_t equations = 0;
  void fields(RecordArchive& a) { a.i4(count).i4(equations).require(count >= 0 && equations >= 0); }
};
struct SeriesFactors {
  std::vector<double> f;  // head.count
  void fields(RecordArchive& a, const SeriesHead& h) { a.reals(f, h.count); }
};
struct SeriesVector {
  std::vector<double> v;  // head.equations
  void fields(RecordArchive& a, const SeriesHead& h) { a.reals(v, h.equations); }
};
constexpr bool series_factors(SeriesFile f) { return f == SeriesFile::kBuckling; }
// Byte offset of vector k (from 1) in a file of head h; k = count + 1 gives the file's size.
inline int64_t series_vector_offset(SeriesFile f, const SeriesHead& h, int64_t k) {
  return framed_bytes(h) + (series_factors(f) ? framed_bytes(SeriesFactors{}, h) : 0) +
         (k - 1) * framed_bytes(SeriesVector{}, h);
}
inline int64_t series_file_bytes(SeriesFile f, const SeriesHead& h) {
  return series_vector_offset(f, h, int64_t(h.count) + 1);
}

}  // namespace alib
