// postprocessor/doc/ResultDisplay: deformed shapes, node contours, principal stresses, member force
// diagrams, force texts, and the registry of the pictures with their exclusion and caption.
#include "doc/ResultDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>

#include "doc/KindReaders.h"
#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "doc/PostaObjects.h"
#include "doc/Settings.h"
#include "base/CString.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "kavellib/kavelfunc.h"

// Holds the state of the result pictures drawn over the model and keeps them in step with the
// selected load case, combination, mode or step. A registry of pictures passes each selection
// change on, clears pictures whose exclusion groups overlap, and gathers caption, labels, scales
// and drawing in registration order. Each picture reads its numbers from the shared result reader,
// using the selection kept in the settings, and switches itself off with a message when a read
// fails. The deformed shape writes displacements into the model's nodes, so it must zero them
// again when cleared. Member forces of the different kinds are first brought into one frame-shaped
// record, which diagrams and force texts share.
const char* const kResultReadFailed = "结果文件读取失败，可能是因为不存在相应的结果文件！";

// Prefers the reader's own account of its last fault and falls back to the general text when none
// was recorded. The file name is converted from UTF-8 because the message texts are GBK.
void NodeResultReadFailed(const DResult& results) {
  const DResultFault& f = results.LastFault();
  ThePostaUi().MessageBox(f.kind == DResultFault::kNone ? CString(kResultReadFailed)
                                                        : CString(ResultFaultText(f, Utf8ToGbk(f.file))));
}

namespace {

ResultView g_nullView;
ResultView* g_view = &g_nullView;

DisplayOptions& Opt() { return PostaSettings().options; }

void ReadFailed() { ThePostaUi().MessageBox(kResultReadFailed); }

// Nodes answered by the result reader (the arrays' length / 6).
int ResultNodes(DResult& R) { return R.IsBound() ? R.GetNodeNum() : 0; }

// Larger of the first two extents of the view box; rotation-only shapes and force diagrams are
// sized relative to it.
double Span() {
  const double* b = PostaSettings().view.box;
  return std::max(b[1] - b[0], b[3] - b[2]);
}

// ---------------------------------------------------------------------------------------------
// Member forces as frame-shaped records

// f(record) with a member's record in the store (nullptr when it has none), by member kind (the
// member dialogs' buttons 1-7).
template <class F>
bool WithMember(PostaModelStore& m, int kind, int member, F&& f) {
  // Stays false for an unknown kind and for integration items, whose table is never visited. The
  // callback has to accept a null record, since the lookup may find no such member.
  bool out = false;
  const PostaKind* k = KindOfButton(kind);
  if (k && k->type != kIntegrationItems) WithKindTable(m, k->type, [&](auto& table) { out = f(table.Lookup(member)); });
  return out;
}

// The member's nodes in the store, by diagram kind.
bool MemberNodes(PostaModelStore& m, int kind, int member, int& I, int& J) {
  return WithMember(m, kind, member, [&](const auto* r) {
    if constexpr (requires { r->nodeJ; }) {
      if (!r) return false;
      I = r->nodeI, J = r->nodeJ;
      return true;
    }
    return false;
  });
}

// f(KindResults<R>{}) for the record class R of member kind `kind` (the member dialogs' buttons);
// 0 for a kind without member forces.
template <class F>
int WithMemberResults(PostaModelStore& m, int kind, F&& f) {
  // Remains 0 when the kind has no member results, which callers take as a failed or empty read.
  int out = 0;
  const PostaKind* k = KindOfButton(kind);
  if (k && k->type != kIntegrationItems)
    WithKindTable(m, k->type, [&](auto& table) {
      using R = std::remove_cvref_t<decltype(*table.GetAt(0))>;
      // The record type is deduced in an unevaluated decltype, so GetAt(0) is never run and an
      // empty table does no harm. Record types without a kMembers reader are skipped at compile
      // time.
      if constexpr (requires { KindResults<R>::kMembers; }) out = f(KindResults<R>{});
    });
  return out;
}

// One combination of a kind as frame-shaped records keyed by member. withLength: stations of the
// converted kinds at their true positions (diagrams); otherwise all at 0 (texts).
int FetchCombination(PostaModelStore& m, DResult& R, int kind, int c, CSortedIDVector<DFrameForce>& out,
                     bool withLength) {
  // Emptied before the kind is checked, so a failed fetch leaves no records of the previous
  // combination behind.
  out.RemoveAll();
  return WithMemberResults(m, kind, [&]<class K>(K) -> int {
    using F = typename K::Force;
    if constexpr (std::is_same_v<F, DFrameForce>) {
      // Frame records need no conversion and go straight into the output, so withLength has no
      // effect on them.
      return (R.*K::kCombination)(c, out);
    } else {
      CSortedIDVector<F> table;
      if (!(R.*K::kCombination)(c, table)) return 0;
      for (int p = 0; p < table.GetCount(); ++p) {
        const F* r = table.GetAt(p);
        DFrameForce f;
        // In this table a record's number is the member, which is why it can be used to look up
        // the length. ForEachMember reads tables where the number is the combination instead.
        const double L = withLength ? MemberLength(m, kind, r->number) : 0.0;
        // A record that cannot be converted is dropped without failing the fetch, so the result
        // can be 1 with fewer records than were read, or none.
        if (f.CopyFrom(*r, L)) out.Add(f);
      }
      return 1;
    }
  });
}

// One member's records over all combinations: (combination, stations) in table order.
using MemberRecords = std::vector<std::pair<int, DFrameForce>>;

// Reads member after member of a kind from one stream; fn gets each member (a member of a converted
// kind without a converted record, a wall with an opening, is passed over). Returns the number of
// members read, or -1 when fn refused one.
int ForEachMember(PostaModelStore& m, DResult& R, int kind, bool withLength,
                  const std::function<bool(int, MemberRecords&)>& fn) {
  return WithMemberResults(m, kind, [&]<class K>(K) -> int {
    using F = typename K::Force;
    constexpr bool converted = !std::is_same_v<F, DFrameForce>;
    // One stream serves the whole loop: each kMembers call carries on where the last one stopped,
    // so it must not be moved inside the loop.
    bifstream in;
    int member = 0, count = 0;
    MemberRecords recs;
    CSortedIDVector<F> table;
    // The loop ends on the first call that returns 0, so the end of the data and an unreadable
    // file look the same here. Callers detect the second by having collected nothing.
    while ((R.*K::kMembers)(in, member, table)) {
      recs.clear();
      const double L = withLength ? MemberLength(m, kind, member) : 0.0;
      for (int p = 0; p < table.GetCount(); ++p) {
        const F* r = table.GetAt(p);
        DFrameForce f;
        if constexpr (converted) {
          if (!f.CopyFrom(*r, L)) continue;
        } else {
          f = *r;
        }
        // Here r->number is the combination, as the table belongs to one member; the member's own
        // number came back separately.
        recs.emplace_back(r->number, std::move(f));
      }
      if (converted && recs.empty()) continue;
      // A refusal stops the reading at once and gives -1, which differs from the 0 returned when
      // no member was read.
      if (!fn(member, recs)) return -1;
      ++count;
    }
    return count;
  });
}

}  // namespace

ResultView& TheResultView() { return *g_view; }
// The view is not owned: whoever set it must pass nullptr before destroying it, which puts the
// null view back.
void SetResultView(ResultView* view) { g_view = view ? view : &g_nullView; }

// Built on first use and bound for good to the program's model store and result reader.
ResultDisplay& TheResultDisplay() {
  static ResultDisplay d(ModelStore(), TheResult());
  return d;
}

// ---------------------------------------------------------------------------------------------
// The registry

ResultDisplay::ResultDisplay(PostaModelStore& tables, DResult& results) : m_tables(tables), m_results(results) {
  // The caption is written in this order (the stress contour and the principal stresses have no
  // text). The stress contour comes first so that, of the pictures remade for a new combination,
  // it is the one kept should a rival be on beside it.
  for (ResultPicture* p : std::initializer_list<ResultPicture*>{&stress, &deformed, &diagram, &forceText, &nodeContour,
                                                                &steel, &principal})
    Register(*p);
}

// Keeps a plain pointer, so the picture must live as long as the display. The order of
// registration is also the order of precedence where the first answer wins: DisplacementScale,
// NodeRotation and FaceValues.
void ResultDisplay::Register(ResultPicture& picture) {
  picture.Attach(m_tables, m_results, *this);
  m_pictures.push_back(&picture);
}

// Groups are bit masks, and one shared bit makes two pictures rivals: 01 clears 11 but leaves 10
// alone. A picture with no bits set clears nothing. Pictures call this before they show
// themselves.
void ResultDisplay::SwitchOffRivals(const ResultPicture& shown) {
  const unsigned groups = shown.ExclusionGroups();
  for (ResultPicture* p : m_pictures)
    if (p != &shown && (p->ExclusionGroups() & groups)) p->Clear();
}

// Passes a changed selection to the pictures and redraws at most once for those that report a
// change.
void ResultDisplay::SourceChanged(ResultSource source) {
  bool redraw = false;
  // Two passes: pictures that draw themselves come last, so whatever they paint already includes
  // the new values of the others.
  for (const bool drawsItself : {false, true})
    for (ResultPicture* p : m_pictures)
      if (p->DrawsItself() == drawsItself && p->SourceChanged(source)) redraw = true;
  // A construction step asks for a redraw even when no picture reacted to it.
  if (redraw || source == ResultSource::kConstructionStep) TheResultView().Redraw();
}

// Counts a picture as shown only if it is registered here as well, so foreign pointers in the list
// are ignored.
bool ResultDisplay::AnyShown(std::span<ResultPicture* const> pictures) const {
  return std::ranges::any_of(pictures, [this](ResultPicture* p) {
    return p->IsShown() && std::ranges::find(m_pictures, p) != m_pictures.end();
  });
}

// Walks the registry and not the given list, so pictures are cleared in registration order and
// unregistered ones are left untouched.
void ResultDisplay::Clear(std::span<ResultPicture* const> pictures) {
  for (ResultPicture* p : m_pictures)
    if (std::ranges::find(pictures, p) != pictures.end()) p->Clear();
}

// Uses Release rather than Clear, because a deformed shape must also delete its animation frames
// from disk.
void ResultDisplay::ClearAll() {
  for (ResultPicture* p : m_pictures) p->Release();
}

// This and the notifications below expect the new selection to be in the options already, since
// the pictures read the current number from there and are told only which kind of selection
// changed.
void ResultDisplay::OnLoadCaseChanged() { SourceChanged(ResultSource::kLoadCase); }
void ResultDisplay::OnDisplacementCombinationChanged() { SourceChanged(ResultSource::kDisplacementCombination); }
void ResultDisplay::OnCombinationChanged() { SourceChanged(ResultSource::kCombination); }
void ResultDisplay::OnModeChanged() { SourceChanged(ResultSource::kMode); }
void ResultDisplay::OnTimeStepChanged() { SourceChanged(ResultSource::kTimeStep); }
void ResultDisplay::OnSpectrumDirectionChanged() { SourceChanged(ResultSource::kSpectrumDirection); }
void ResultDisplay::OnBucklingIndexChanged() { SourceChanged(ResultSource::kBuckling); }
void ResultDisplay::OnConstructionStepChanged() { SourceChanged(ResultSource::kConstructionStep); }

std::string ResultDisplay::Caption() const {
  std::string caption;
  for (const ResultPicture* p : m_pictures) caption += p->Describe();
  return caption;
}

// Union of the bits that the shown pictures ask for; hidden pictures add nothing.
unsigned ResultDisplay::FrameNeeds() const {
  unsigned needs = 0;
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown()) needs |= p->FrameNeeds();
  return needs;
}

double ResultDisplay::Reach() const {
  double reach = 0.0;
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown()) reach = std::max(reach, p->Reach());
  return reach;
}

void ResultDisplay::FitToFrame(bool displaced) {
  // A picture switched off keeps no scale of its own: it is asked too.
  for (ResultPicture* p : m_pictures) p->FitToFrame(displaced);
}

// First non-zero scale among the shown pictures; 0 means that nodes are drawn at their undeformed
// places.
double ResultDisplay::DisplacementScale() const {
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown())
      if (const double s = p->DisplacementScale()) return s;
  return 0.0;
}

const double* ResultDisplay::NodeRotation(int node) const {
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown())
      if (const double* r = p->NodeRotation(node)) return r;
  return nullptr;
}

void ResultDisplay::AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const {
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown()) p->AppendLabel(object, lines);
}

// Stops at the first shown picture that can fill t for this face and returns it, so the caller
// knows whose values it holds; nullptr when none can.
const ResultPicture* ResultDisplay::FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const {
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown() && p->FaceValues(object, n, nodes, t)) return p;
  return nullptr;
}

void ResultDisplay::DrawOn(PictureCanvas& canvas, const PictureObject& object, const PicturePlace& place) const {
  for (const ResultPicture* p : m_pictures)
    if (p->IsShown()) p->DrawOn(canvas, object, place);
}

// Adds the node's stored displacement times the current scale. With no deformed shape the scale is
// 0 and the result is the model position.
void DisplacedPosition(const ViewNode& n, double* p) {
  const double s = TheResultDisplay().DisplacementScale();
  for (int d = 0; d < 3; ++d) p[d] = n.xyz[size_t(d)] + n.disp[d] * s;
}

// Components run from 0 to 5, and component c sits in slot c + 1 of a station, because slot 0 is
// not a force. Walls (kind 7) have their own names; an index outside the range gives an empty
// text.
const char* ForceComponentName(int kind, int component) {
  static const char* const kMember[6] = {
      "轴力", "1-2平面内的剪力", "1-2平面内的弯矩", "1-3平面内的剪力", "1-3平面内的弯矩", "扭矩"};
  static const char* const kWall[6] = {"轴力N22",     "面内剪力Q11", "面内弯矩M33",
                                       "面外剪力Q33", "面外弯矩M11", "扭矩M12"};
  if (component < 0 || component > 5) return "";
  return kind == 7 ? kWall[component] : kMember[component];
}

const char* MemberKindName(int kind) {
  static const char* const kNames[8] = {"梁柱单元",     "钢梁柱单元", "桁架单元", "曲梁单元",
                                        "变截面梁单元", "管道单元",   "墙单元",   "内力积分线和矩形"};
  return kind >= 1 && kind <= 8 ? kNames[kind - 1] : "";
}

// Straight distance between the member's two end nodes; 0 when the member, one of its nodes or a
// node pair for its kind cannot be found.
double MemberLength(PostaModelStore& m, int kind, int member) {
  int I = 0, J = 0;
  if (!MemberNodes(m, kind, member, I, J)) return 0.0;
  const ViewNode* a = m.nodes.Lookup(I);
  const ViewNode* b = m.nodes.Lookup(J);
  if (!a || !b) return 0.0;
  return GetDistance(a->xyz.data(), b->xyz.data());
}

std::string ForceValueText(double v) {
  const double a = std::fabs(v);
  const char* f = a < 0.1 ? "%.3f" : a < 1 ? "%.2f" : a < 10 ? "%.1f" : "%.0f";
  std::string s = FormatC(f, v);
  // CompressFloatString is given a writable, null-terminated buffer, so the text is copied out of
  // the string first.
  std::vector<char> b(s.begin(), s.end());
  b.push_back(0);
  return CompressFloatString(b.data(), 1);
}

// ---------------------------------------------------------------------------------------------
// Filter

int ResultFilter::Passes(double v, double R) const {
  // A disabled filter lets every value through, so callers need not test `enabled` before asking.
  if (!enabled) return 1;
  if (mode == 0) {
    // Percentage band of the reference R, by magnitude. With p1 = 50, p2 = 100 and R = -200 the
    // band is 100 to 200: -120 passes and 80 does not. The factors are 0.01 shifted by about one
    // part in ten million, so a value right on a limit is not lost to rounding.
    const double a = std::fabs(v), r = std::fabs(R);
    return p1 * r * 0.0099999990000001 <= a && a <= p2 * r * 0.0100000010000001;
  }
  // Mode 1 keeps values inside the interval and other modes keep those outside it. Both widen the
  // accepted side by 0.00001, so the limits themselves pass either way.
  if (mode == 1) return low - 0.00001 <= v && v <= high + 0.00001;
  return v <= low + 0.00001 || v >= high - 0.00001;
}

// perMember changes the wording from a single value to a member's sections: one matching section
// is enough for the percentage and outside filters, while the interval filter speaks of all
// sections.
std::string ResultFilter::Describe(bool perMember) const {
  if (!enabled) return "过滤功能无效";
  if (mode == 0)
    return FormatC(perMember ? "过滤功能有效: 只要某一截面的绝对值介于最大绝对值的%.1f%%和%.1f%%之间"
                             : "过滤功能有效: 绝对值介于最大绝对值的%.1f%%和%.1f%%之间",
                   p1, p2);
  if (mode == 1)
    return FormatC(
        perMember ? "过滤功能有效: 所有截面处的数值都落在区间[%.3g,%.3g]内" : "过滤功能有效: 数值落在区间[%.3g,%.3g]内",
        low, high);
  return FormatC(perMember ? "过滤功能有效: 只要某一截面的数值落在区间(-∞,%.3g]和[%.3g,+∞)内"
                           : "过滤功能有效: 数值落在区间(-∞,%.3g]和[%.3g,+∞)内",
                 low, high);
}

void ResultFilter::SetValues(const ResultFilter& e) {
  *this = e;
  // Passes relies on ordered limits: entering 80 and 20 is stored as 20 and 80, as otherwise the
  // band would be empty.
  if (p1 > p2) std::swap(p1, p2);
  if (low > high) std::swap(low, high);
}

// ---------------------------------------------------------------------------------------------
// Deformed shape

void DeformedShape::Clear() {
  // Covers still shapes (1 to 9) and animated ones (11 to 19). With mode 0 the nodes are not
  // touched, so clearing a shape that is off costs nothing.
  if ((mode >= 1 && mode <= 9) || (mode >= 11 && mode <= 19)) {
    scale = 0;
    PostaModelStore& m = Tables();
    for (int p = 0; p < m.nodes.GetCount(); ++p) {
      ViewNode* n = m.nodes.GetAt(p);
      // Displacements live in the shared model nodes, so they have to be zeroed there and not just
      // forgotten by this picture.
      n->disp[0] = n->disp[1] = n->disp[2] = 0;
    }
    rotations.clear();
    // Gives the memory back as well; the array holds three doubles for each result node.
    rotations.shrink_to_fit();
  }
  mode = 0;
}

void DeformedShape::Release() {
  DeleteFrames();
  Clear();
}

bool DeformedShape::SourceChanged(ResultSource s) {
  // The sources with their shape's mode; a time-history step remakes the still pictures only.
  static const std::pair<ResultSource, int> kReload[] = {
      {ResultSource::kLoadCase, 1}, {ResultSource::kDisplacementCombination, 2},
      {ResultSource::kMode, 3},     {ResultSource::kSpectrumDirection, 4},
      {ResultSource::kBuckling, 8}, {ResultSource::kConstructionStep, 9},
  };
  if (s == ResultSource::kTimeStep) {
    // Modes 5, 6 and 7 are displacement, velocity and acceleration, so subtracting 4 gives the
    // kinds 1 to 3. Animated histories (15 to 17) are left alone because they already run through
    // the steps.
    if (mode >= 5 && mode <= 7) ShowTimeHistory(mode - 4);
    return false;
  }
  for (const auto& [source, m] : kReload) {
    // A shape answers its source both as a still (m) and as an animation (m + 10): mode 13 reacts
    // to a new vibration mode just as mode 3 does, and is rebuilt as an animation.
    if (source != s || (mode != m && mode != m + 10)) continue;
    const bool animate = mode == m + 10;
    switch (m) {
      case 1: ShowLoadCase(animate); break;
      case 2: ShowDisplacementCombination(animate); break;
      case 3: ShowMode(animate); break;
      case 4: ShowSpectrumDirection(animate); break;
      case 8: ShowBuckling(animate); break;
      case 9: ShowConstructionStep(animate); break;
    }
  }
  // Returns false even after a reload, because Apply has already asked the view for a redraw or
  // for playback.
  return false;
}

// Largest absolute translation in a field of six values per node. `start` is the floor of the
// search; callers pass a tiny positive number so that a zero field does not start from 0.
double DeformedShape::FieldMaximum(const std::vector<double>& v, double start) {
  // One accumulator per direction, so the three maxima run side by side.
  double mx = start, my = start, mz = start;
  const size_t n = v.size() / 6;
  const double* p = v.data();
  for (size_t i = 0; i < n; ++i, p += 6) {
    const double ax = std::fabs(p[0]), ay = std::fabs(p[1]), az = std::fabs(p[2]);
    mx = ax > mx ? ax : mx, my = ay > my ? ay : my, mz = az > mz ? az : mz;
  }
  double m = std::max({mx, my, mz});
  if (m < 1e-10) {
    // A field of rotations only: draw it as a translation of a quarter span per radian.
    for (size_t i = 0; i < n; ++i)
      for (int d = 3; d < 6; ++d) m = std::max(m, std::fabs(v[6 * i + d]));
    // Example: a largest rotation of 0.002 with a span of 40 counts as a translation of 0.002 x 10
    // = 0.02.
    m *= 0.25 * Span();
  }
  return m;
}

// Splits the field: rotations stay in this picture, three per result node, and translations go
// into the model's nodes.
void DeformedShape::Store(const std::vector<double>& v) {
  const int n = static_cast<int>(v.size() / 6);
  rotations.assign(3 * size_t(n), 0.0);
  for (int i = 0; i < n; ++i)
    for (int d = 0; d < 3; ++d) rotations[3 * size_t(i) + d] = v[6 * size_t(i) + 3 + d];
  PostaModelStore& m = Tables();
  for (int p = 0; p < m.nodes.GetCount(); ++p) {
    ViewNode* node = m.nodes.GetAt(p);
    // Results are ordered by node number starting from 1, whatever the node's position in the
    // store. A node beyond the result arrays gets zero displacement rather than keeping an old
    // one.
    const int i = node->number - 1;
    for (int d = 0; d < 3; ++d) node->disp[d] = i >= 0 && i < n ? v[6 * size_t(i) + d] : 0.0;
  }
}

std::string DeformedShape::FramePath(int k) {
  std::string folder = TheResultDisplay().tempFolder;
  if (folder.empty()) {
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec).string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
  }
  // The name is appended directly, so a tempFolder that is set must end with a separator.
  // DeleteFrames finds the frames again by this same prefix.
  return folder + "~ani_tmp." + std::to_string(k);
}

// Expects `mode` to be set already: UpdateScale gives 0 while it is 0, and the swing below depends
// on it. A still picture gets no scale here, only a redraw; FitToFrame is what sets it.
void DeformedShape::Apply(const std::vector<double>& values, bool animate) {
  Display().SwitchOffRivals(*this);
  maxAbs = FieldMaximum(values, 1e-20);
  Store(values);
  if (!animate) {
    TheResultView().Redraw();
    return;
  }
  DisplayOptions& o = Opt();
  // UpdateScale reads maxD from the shared options, so the user's value is kept here, changed for
  // each frame and put back before playback.
  const int s = o.maxD;
  // At least two pictures are needed, as the step below divides by n - 1. The raised value stays
  // in the options.
  if (o.picD < 2) o.picD = 2;
  const int n = o.picD;
  for (int k = n - 1; k >= 0; --k) {
    frame = static_cast<int16_t>(k + 1);
    // Integer steps from full size to zero: s = 30 with 4 frames gives 30, 20, 10, 0. Frames are
    // saved from the last number to the first, so number 1 is the undeformed one.
    int d = s * k / (n - 1);
    // For s = 20 and 5 frames, d = 20, 10, 0 becomes 15, 0, -15, so the shape passes through rest
    // in the middle frame and reaches three quarters of the full size on each side.
    if (mode == 13) d = (d - s / 2) * 3 / 2;  // a mode shape swings both ways
    o.maxD = static_cast<int16_t>(d);
    UpdateScale();
    TheResultView().PaintAndSaveFrame(FramePath(k + 1));
  }
  o.maxD = static_cast<int16_t>(s);
  UpdateScale();
  frameCount = static_cast<int16_t>(n);
  TheResultView().PostPlay();
}

namespace {
// One output step of a time history: 1 displacements, 2 velocities, 3 accelerations.
int FetchStep(DResult& R, int kind, int i, double* v, double& t) {
  if (kind == 1) return R.GetOneHistResDisp(i, v, t);
  if (kind == 2) return R.GetOneHistResVel(i, v, t);
  return R.GetOneHistResAcc(i, v, t);
}

// The node displacements (6 per result node) of the current load case, displacement combination,
// spectrum direction or construction step; 0 when they cannot be read.
int ReadDisplacements(DResult& R, ResultSource source, double* v) {
  // The selected numbers come from the options at the time of the call. Modes, buckling and time
  // steps fall to the default, since their reads also return a period, factors or a time and are
  // made elsewhere.
  const DisplayOptions& o = Opt();
  switch (source) {
    case ResultSource::kLoadCase: return R.GetOneCondDisp(o.curLoadCase, v);
    case ResultSource::kDisplacementCombination: return R.GetOneCombDisp(o.curDispComb, v);
    case ResultSource::kSpectrumDirection: return R.GetOneSpecDirDisp(o.curSpecDir, v);
    case ResultSource::kConstructionStep: return R.GetOneConstrDisp(o.curConstrStep, v);
    default: return 0;
  }
}
}  // namespace

// Clears the old shape first, reads the field of the source, and only then sets `mode`; after a
// failed read the picture is therefore off, with its displacements zeroed. Adding 10 to the source
// marks the animated form.
int DeformedShape::Show(int source, bool animate) {
  Clear();
  DResult& R = Results();
  const int n = ResultNodes(R);
  std::vector<double> v(6 * size_t(n));
  const DisplayOptions& o = Opt();
  int ok = 0;
  if (n > 0) switch (source) {
      case 1: ok = ReadDisplacements(R, ResultSource::kLoadCase, v.data()); break;
      case 2: ok = ReadDisplacements(R, ResultSource::kDisplacementCombination, v.data()); break;
      // For a vibration mode `time` receives the period that the caption prints; for a time
      // history it is the time of the step.
      case 3: ok = R.GetEigenDisp(o.curMode, v.data(), time); break;
      case 4: ok = ReadDisplacements(R, ResultSource::kSpectrumDirection, v.data()); break;
      case 5:
      case 6:
      case 7: ok = FetchStep(R, source - 4, o.curHistStep, v.data(), time); break;
      case 8: {
        ok = R.GetOneBuckleDisp(o.curBuckle, v.data());
        const int count = R.GetBuckleNum(), g = o.curBuckle;
        std::vector<double> f(size_t(std::max(count, 0)));
        // The two factors of load combination (g + 1) / 2; both must exist.
        const int first = (g % 2) ? g - 1 : g - 2;
        if (ok && (first < 0 || first + 1 >= count || !R.GetBuckleFactor(f.data()))) ok = 0;
        if (ok) lambda[0] = f[size_t(first)], lambda[1] = f[size_t(first) + 1];
        break;
      }
      case 9: ok = ReadDisplacements(R, ResultSource::kConstructionStep, v.data()); break;
    }
  if (!ok) {
    NodeResultReadFailed(Results());
    return 0;
  }
  mode = static_cast<int16_t>(source + (animate ? 10 : 0));
  Apply(v, animate);
  return 1;
}

int DeformedShape::TimeHistoryMaxima(int kind, std::vector<double>& stepMax, double& M) const {
  DResult& R = Results();
  // Steps are capped at the largest int16_t because frame numbers and the current step are stored
  // in that type.
  const int n = ResultNodes(R), steps = std::min<int>(R.GetHistStepNum(), std::numeric_limits<int16_t>::max());
  stepMax.assign(size_t(std::max(steps, 0)), 0.0);
  M = 0;
  if (n <= 0 || steps <= 0) return 0;
  std::vector<double> v(6 * size_t(n));
  double t = 0;
  // Each step's largest value comes from that step's field alone.
  for (int i = 1; i <= steps; ++i) {
    // One unreadable step fails the whole search, so an animation is not started from incomplete
    // maxima.
    if (!FetchStep(R, kind, i, v.data(), t)) return 0;
    stepMax[size_t(i) - 1] = FieldMaximum(v, 1e-20);
    M = std::max(M, stepMax[size_t(i) - 1]);
  }
  return 1;
}

int DeformedShape::AnimateTimeHistory(int kind) {
  DResult& R = Results();
  // Rivals are switched off and the old shape cleared before the reading starts, so a failure
  // leaves the picture off.
  Display().SwitchOffRivals(*this);
  Clear();
  std::vector<double> stepMax;
  double M = 0;
  if (!TimeHistoryMaxima(kind, stepMax, M)) {
    NodeResultReadFailed(Results());
    return 0;
  }
  const int steps = static_cast<int>(stepMax.size());
  std::vector<double> v(6 * size_t(ResultNodes(R)));
  double t = 0;
  auto fetch = [&](int i) { return FetchStep(R, kind, i, v.data(), t); };
  // The maximum over the whole history is used for every frame, so the printed maximum stays the
  // same throughout the animation.
  maxAbs = M;
  mode = static_cast<int16_t>(14 + kind);
  DisplayOptions& o = Opt();
  const int s = o.maxD;
  // The selected step is overwritten for each frame because the caption reads it, and is restored
  // after the loop.
  const int16_t savedStep = o.curHistStep;
  for (int i = 1; i <= steps; ++i) {
    if (!fetch(i)) {
      NodeResultReadFailed(Results());
      break;
    }
    Store(v);
    time = t;
    frame = static_cast<int16_t>(i);
    o.curHistStep = static_cast<int16_t>(i);
    // A field that is zero at every step (M = 0) is drawn undeformed, never divided by.
    o.maxD = static_cast<int16_t>(M > 0 ? std::trunc(s * (stepMax[size_t(i) - 1] / M)) : 0.0);
    UpdateScale();
    TheResultView().PaintAndSaveFrame(FramePath(i));
  }
  o.curHistStep = savedStep;
  o.maxD = static_cast<int16_t>(s);
  UpdateScale();
  frameCount = static_cast<int16_t>(steps);
  TheResultView().PostPlay();
  return 1;
}

// Deletes by prefix rather than by frameCount, so frames left from a longer earlier animation in
// the same folder go too. Folder errors are taken into ec and not reported.
void DeformedShape::DeleteFrames() {
  frameCount = 0;
  const std::string first = FramePath(1);
  const std::filesystem::path folder = std::filesystem::path(first).parent_path();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().rfind("~ani_tmp.", 0) == 0) std::filesystem::remove(e.path(), ec);
  frame = 0;
}

void DeformedShape::UpdateScale() {
  const double px = TheResultView().PixelsPerModelLength();
  // maxD is a size in pixels for the largest displacement. With maxD = 40, maxAbs = 0.02 and 10
  // pixels per model unit, the scale is 40 / 0.02 / 10 = 200, so 0.02 is drawn as 4 units, or 40
  // pixels. A missing mode, view or maximum gives 0 and avoids the division.
  scale = mode > 0 && px > 0 && maxAbs > 0 ? (Opt().maxD / maxAbs) / px : 0;
}

// Must be called again when the zoom changes, as the scale depends on the pixels per model length.
void DeformedShape::FitToFrame(bool displaced) {
  if (displaced)
    UpdateScale();
  else
    scale = 0;
}

// Points at three values inside `rotations`, valid until the next Store or Clear; nullptr when no
// shape is on or the node has no result.
const double* DeformedShape::NodeRotation(int node) const {
  const size_t i = 3 * (size_t(node) - 1);
  return mode > 0 && node >= 1 && i + 2 < rotations.size() ? &rotations[i] : nullptr;
}

std::string DeformedShape::Describe() const {
  const DisplayOptions& o = Opt();
  const std::string tail = FormatC("  最大绝对值=%.4f", maxAbs);
  // Folds the animated modes onto the still ones, so 13 is described as 3, and gives 0 for no
  // shape.
  switch (mode % 10 == 0 ? 0 : mode > 10 ? mode - 10 : mode) {
    case 1: return FormatC("工况%d的位移图%s", o.curLoadCase, tail.c_str());
    case 2: return FormatC("位移组合%d的位移图%s", o.curDispComb, tail.c_str());
    case 3: return FormatC("第%d阶周期:%.4g秒", o.curMode, time);
    case 4: return FormatC("第%d个地震方向的位移图%s", o.curSpecDir, tail.c_str());
    case 5: return FormatC("第%d个响应点(时间=%6.3f秒)的位移响应%s", o.curHistStep, time, tail.c_str());
    case 6: return FormatC("第%d个响应点(时间=%6.3f秒)的速度响应%s", o.curHistStep, time, tail.c_str());
    case 7: return FormatC("第%d个响应点(时间=%6.3f秒)的加速度响应%s", o.curHistStep, time, tail.c_str());
    case 8: {
      const int g = o.curBuckle;
      const double a = lambda[0], b = lambda[1];
      std::string range;
      if (a >= 0 && b >= 0)
        range = FormatC("λ<%.3g", a);
      else if (a >= 0)
        range = FormatC("%.3g<λ<%.3g", b, a);
      else if (b > 0)
        range = FormatC("%.3g<λ<%.3g", a, b);
      else
        range = FormatC("λ>%.3g", a);
      // Shape 3 is combination 2, factor 1, taken from lambda[0]; shape 4 is combination 2, factor
      // 2, taken from lambda[1]. This matches the pair that Show stored.
      return FormatC("荷载组合%d的第%d个荷载比例因子λ=%.3g，取值范围:%s", (g + 1) / 2, (g + 1) % 2 + 1,
                     lambda[(g + 1) % 2], range.c_str());
    }
    case 9: return FormatC("第%d步施工模拟的位移图%s", o.curConstrStep, tail.c_str());
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Node displacement contour and principal stresses

int NodeDisplacementContour::Compute() {
  DResult& R = Results();
  Display().SwitchOffRivals(*this);
  // Old values are dropped before the read, so a failed or switched-off contour has nothing left
  // to label.
  values.clear();
  extreme = 0;
  if (source == 0) return 0;
  // The order must match the numbers 1 to 4 in SourceChanged, as `source` minus 1 is the index.
  static constexpr ResultSource kSources[4] = {ResultSource::kLoadCase, ResultSource::kDisplacementCombination,
                                               ResultSource::kSpectrumDirection, ResultSource::kConstructionStep};
  const int n = ResultNodes(R);
  std::vector<double> v(6 * size_t(n));
  if (n <= 0 || source > 4 || !ReadDisplacements(R, kSources[source - 1], v.data())) {
    source = 0;
    NodeResultReadFailed(Results());
    return 0;
  }
  values.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const double* d = &v[6 * size_t(i)];
    // Components 0 to 5 are taken as they stand in the field; a higher one means the length of the
    // translation, so (3, 4, 0) gives 5.
    const double x = component <= 5 ? d[component] : std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    values.push_back(x);
    // Compares magnitudes but keeps the sign: of -3 and 2 the extreme is -3.
    if (std::fabs(x) > std::fabs(extreme)) extreme = x;
  }
  return 1;
}

bool NodeDisplacementContour::SourceChanged(ResultSource s) {
  const int mine = s == ResultSource::kLoadCase                  ? 1
                   : s == ResultSource::kDisplacementCombination ? 2
                   : s == ResultSource::kSpectrumDirection       ? 3
                   : s == ResultSource::kConstructionStep        ? 4
                                                                 : 0;
  if (!mine || source != mine) return false;
  Compute();
  return source == mine;  // a failed read switched it off
}

void NodeDisplacementContour::AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const {
  // values[i] belongs to node i + 1. For number 0 the subtraction wraps to a huge index, which the
  // tests below turn away.
  const size_t i = size_t(object.number) - 1;
  if (object.type != PictureObject::kNode || object.number < 1 || i >= values.size() ||
      !Display().filter.Passes(values[i], extreme))
    return;
  char text[64];
  std::snprintf(text, sizeof text, "%.3g", values[i]);
  lines.push_back(CompressFloatString(text, 1));
}

std::string NodeDisplacementContour::Describe() const {
  return source ? FormatC("最大位移数值=%.4g", extreme) : std::string();
}

// Reports a change even if Compute switched the picture off, so that the redraw removes it.
bool PrincipalStressField::SourceChanged(ResultSource s) {
  if (s != ResultSource::kCombination || !on) return false;
  Compute();
  return true;
}

int PrincipalStressField::Compute() {
  DResult& R = Results();
  points.clear();
  largest = 0;
  // Plane kinds from 3 up have no principal stress picture, so it goes off without an error
  // message.
  if (Opt().planeKind >= 3) {
    on = 0;
    return 0;
  }
  const int n = ResultNodes(R);
  std::vector<double> v(9 * size_t(n));
  if (n <= 0 || !R.GetOneCombPlaneStress(Opt().curLoadComb, v.data())) {
    on = 0;
    NodeResultReadFailed(Results());
    return 0;
  }
  points.reserve(3 * size_t(n));
  for (int i = 0; i < n; ++i) {
    const double* s = &v[9 * size_t(i)];
    // Keeps the last three of the nine values per node, so node i starts at 3 * i in `points`. The
    // maximum is taken over the first two of them.
    points.insert(points.end(), {s[6], s[7], s[8]});
    largest = std::max({largest, std::fabs(s[6]), std::fabs(s[7])});
  }
  on = 1;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Member force diagram

bool MemberForceDiagram::SourceChanged(ResultSource s) {
  if (s != ResultSource::kCombination || !kind) return false;
  Show();
  return true;
}

// Builds one entry per member from the current combination or from an envelope over the
// combinations. It does not redraw; SourceChanged reports the change and leaves that to the
// registry.
int MemberForceDiagram::Show() {
  Display().SwitchOffRivals(*this);
  entries.clear();
  // Slot 0 of a station is its position, so component c is read from slot c + 1; anything above 5
  // is held at the last component.
  const int k = std::min<int>(component, 5) + 1;  // the component's place in a station
  bool ok = kind >= 1 && kind <= 6;
  if (ok && envelope == 0) {
    CSortedIDVector<DFrameForce> table;
    ok = FetchCombination(Tables(), Results(), kind, Opt().curLoadComb, table, true);
    for (int p = 0; ok && p < table.GetCount(); ++p) {
      const DFrameForce* f = table.GetAt(p);
      DiagramEntry& e = entries[f->number];
      e.number = f->number;
      // Without an envelope both ordinates carry the same value.
      for (const auto& s : f->sections) e.stations.push_back({s[0], s[k], s[k]});
    }
  } else if (ok) {
    ok = ForEachMember(Tables(), Results(), kind, true, [&](int member, MemberRecords& recs) {
           DiagramEntry e;
           e.number = member;
           for (size_t c = 0; c < recs.size(); ++c) {
             const auto& S = recs[c].second.sections;
             if (c == 0) {
               // The first combination fixes the stations and starting values. Later ones are
               // matched by index, not position, and stations beyond the first count are ignored.
               for (const auto& s : S) e.stations.push_back({s[0], s[k], s[k]});
               continue;
             }
             for (size_t j = 0; j < S.size() && j < e.stations.size(); ++j) {
               DiagramStation& d = e.stations[j];
               const double v = S[j][size_t(k)];
               // Values 5, -8, 7 at one station give y = -8 and z = 7 for the minimum and maximum
               // envelope; the absolute envelope gives y = -8 with its sign. On equal magnitudes
               // the earlier combination stays.
               if (envelope == 1)
                 d.y = std::min(d.y, v), d.z = std::max(d.z, v);
               else if (std::fabs(v) > std::fabs(d.y))
                 d.y = v;  // z keeps the first combination's value
             }
           }
           entries[member] = std::move(e);
           return true;
         }) >= 0;
  }
  // An empty result counts as a failure, because ForEachMember returns 0 and not an error when it
  // reads nothing.
  if (!ok || entries.empty()) {
    kind = 0;
    entries.clear();
    ReadFailed();
    return 0;
  }
  ComputeRange();
  ComputeScale();
  return 1;
}

void MemberForceDiagram::ComputeRange() {
  maximum = -1e50, minimum = 1e50;
  for (const auto& [n, e] : entries)
    for (const DiagramStation& s : e.stations) {
      maximum = std::max(maximum, s.y), minimum = std::min(minimum, s.y);
      // Only the minimum and maximum envelope has a meaningful second ordinate; in the absolute
      // envelope z is left out so that it cannot affect the range.
      if (envelope == 1) maximum = std::max(maximum, s.z), minimum = std::min(minimum, s.z);
    }
}

void MemberForceDiagram::ComputeScale() {
  // FLenPer is a percentage of the span: 10 with a span of 50 makes the largest ordinate 5 long,
  // so a largest force of 250 gives a scale of 0.02.
  const double L = std::max(Opt().FLenPer * Span() * 0.01, 1e-10);
  double M = std::max(std::fabs(maximum), std::fabs(minimum));
  // Replaces a practically zero maximum, so a diagram of zeros does not divide by zero.
  if (M < 1e-10) M = 1e-8;
  scale = static_cast<float>(L / M);
}

std::string MemberForceDiagram::Describe() const {
  if (!kind) return "";
  const char* prefix = envelope == 1   ? "所有组合的最大、最小包络图："
                       : envelope == 2 ? "所有组合的最大绝对值包络图："
                                       : "";
  return FormatC("%s%s%s，最大值:%.4g 最小值:%.4g", prefix, MemberKindName(kind), ForceComponentName(kind, component),
                 maximum, minimum);
}

// ---------------------------------------------------------------------------------------------
// Force texts

double ForceTextSet::Governing(const DFrameForce& f) const {
  // Judges a record by its first section, enough for the envelope modes, which store one. Mode 1
  // keeps the sign so that interval filters can see it: a = -3 and b = 4 give -3 in mode 1 and 7
  // otherwise.
  if (f.sections.empty()) return 0;
  const auto& s = f.sections[0];
  const double a = s[size_t(std::min<int>(componentA, 5)) + 1], b = s[size_t(std::min<int>(componentB, 5)) + 1];
  return mode == 1 ? a : std::fabs(a) + std::fabs(b);
}

bool ForceTextSet::SourceChanged(ResultSource s) {
  // Envelope texts already span the combinations, so only mode 0 depends on the current one.
  if (s != ResultSource::kCombination || !kind || mode != 0) return false;
  Show();
  return true;
}

int ForceTextSet::Show() {
  Display().SwitchOffRivals(*this);
  forces.RemoveAll();
  largest = 0;
  bool ok = kind >= 1 && kind <= 7;
  if (ok && mode == 0) {
    // `largest` stays 0 in this mode, which is why the filter is applied to texts only when mode
    // is not 0.
    ok = FetchCombination(Tables(), Results(), kind, Opt().curLoadComb, forces, false);
  } else if (ok) {
    const size_t a = size_t(std::min<int>(componentA, 5)) + 1, b = size_t(std::min<int>(componentB, 5)) + 1;
    auto measure = [&](const std::array<double, 7>& s) {
      return mode == 1 ? std::fabs(s[a]) : std::fabs(s[a]) + std::fabs(s[b]);
    };
    ok = ForEachMember(Tables(), Results(), kind, false, [&](int member, MemberRecords& recs) {
           // A member without stations cannot supply a starting value, so it fails the whole set
           // rather than being passed over.
           if (recs.empty() || recs[0].second.sections.empty()) return false;
           std::array<double, 7> best = recs[0].second.sections[0];
           best[0] = 1;
           double bestMeasure = measure(best);
           for (const auto& [comb, f] : recs)
             for (const auto& s : f.sections)
               if (measure(s) > bestMeasure) {
                 // Slot 0, otherwise the station's position, now carries the combination number;
                 // DrawMemberForceText and WriteFile read it back from there. The strict
                 // comparison keeps the first of equal maxima.
                 best = s, best[0] = comb;
                 bestMeasure = measure(s);
               }
           DFrameForce one;
           one.number = member;
           one.sections = {best};
           forces.Add(one);
           largest = std::max(largest, bestMeasure);
           return true;
         }) >= 0;
  }
  if (!ok || forces.GetCount() == 0) {
    kind = 0;
    forces.RemoveAll();
    ReadFailed();
    return 0;
  }
  return 1;
}

void ForceTextSet::AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const {
  // Walls arrive as their own object type and are matched by kind 7; other members must also be of
  // the kind being shown, since numbers may repeat between kinds.
  const bool wall = object.type == PictureObject::kWall && kind == 7;
  if (wall || (object.type == PictureObject::kMember && object.kind == kind)) DrawMemberForceText(object.number, lines);
}

void ForceTextSet::DrawMemberForceText(int member, std::vector<std::string>& lines) const {
  if (!forces.IsValidID(member)) return;
  const DFrameForce& f = *const_cast<CSortedIDVector<DFrameForce>&>(forces).GetByID(member);
  // For kind 3 only the first component is written; the other kinds get six.
  const int values = kind == 3 ? 1 : 6;
  const ResultFilter& filter = Display().filter;
  bool any = false;
  // Sections are added from last to first and the combination heading comes after them, so the
  // list is in reverse reading order.
  for (size_t j = f.sections.size(); j-- > 0;) {
    const auto& s = f.sections[j];
    if (filter.enabled && mode != 0) {
      // Wrapped as a record with one section, so that Governing judges this section and not the
      // member's first.
      DFrameForce one;
      one.sections = {s};
      if (!filter.Passes(Governing(one), largest)) continue;
    }
    std::string line;
    for (int c = 1; c <= values; ++c) {
      if (c > 1) line += ' ';
      line += ForceValueText(s[size_t(c)]);
    }
    lines.push_back(line);
    any = true;
  }
  // The heading is added only if a section passed the filter, so a filtered member gets no stray
  // combination line.
  if (any && mode != 0 && !f.sections.empty()) lines.push_back(FormatC("组合%d:", static_cast<int>(f.sections[0][0])));
}

std::string ForceTextSet::Describe() const {
  if (!kind) return "";
  if (mode == 0) return FormatC("组合%d的内力", Opt().curLoadComb);
  if (mode == 1) return FormatC("内力分量%s绝对值最大所对应的一组内力", ForceComponentName(kind, componentA));
  return FormatC("内力分量%s和%s绝对值之和最大所对应的一组内力", ForceComponentName(kind, componentA),
                 ForceComponentName(kind, componentB));
}

namespace {
// The shown flag of a member of a force-text kind.
bool MemberShown(PostaModelStore& m, int kind, int member) {
  return WithMember(m, kind, member, [](const auto* r) { return r && r->mode != 0; });
}
}  // namespace

int ForceTextSet::WriteFile(const char* path, bool onlyShown) const {
  // Kind 8 is accepted here although it has no title line below; the check also protects the index
  // into the name table.
  if (kind < 1 || kind > 8) return 0;
  // The name is the program's (GBK); the file system takes its own. The lines end in CR LF as
  // every text file of the system, and the text stays GBK.
  FILE* fp = OpenFileGbk(CString(path), "wb");
  if (!fp) return 0;
  static const char* const kFileKindName[8] = {"框架单元", "钢框架",   "桁架单元", "曲梁单元",
                                               "变截面梁", "管道单元", "墙单元",   "内力积分线和矩形"};
  const char* name = kFileKindName[kind - 1];
  const std::string A = ForceComponentName(kind, componentA), B = ForceComponentName(kind, componentB);
  // Writes bytes and puts a CR before each LF, so texts passed in must end in a bare \n. Working
  // byte by byte does not damage GBK text, as the second byte of a character is never 0x0A.
  auto put = [fp](const std::string& s) {
    for (char ch : s) {
      if (ch == '\n') std::fputc('\r', fp);
      std::fputc(ch, fp);
    }
  };
  const int c = Opt().curLoadComb;
  if (kind <= 7) {
    if (mode == 0)
      put(FormatC("“%s”所有截面在“组合%d”的内力输出(一行对应单元的一个截面)\n", name, c));
    else if (mode == 1)
      put(FormatC("“%s”所有组合所有截面处“%s”最大所对应的一组内力\n", name, A.c_str()));
    else
      put(FormatC("“%s”所有组合所有截面处“%s”和“%s”绝对值之和最大所对应的一组内力\n", name, A.c_str(), B.c_str()));
  }
  std::string order = "内力输出顺序为:";
  for (int k = 0; k < 6; ++k) order += std::string(k ? " " : "") + ForceComponentName(kind, k);
  put(order + "\n");
  const ResultFilter& filter = Display().filter;
  auto& table = const_cast<CSortedIDVector<DFrameForce>&>(forces);
  for (int p = 0; p < table.GetCount(); ++p) {
    const DFrameForce& f = *table.GetAt(p);
    // A member that is hidden or no longer in the model's table is left out when only shown
    // members are wanted.
    if (onlyShown && !MemberShown(Tables(), kind, f.number)) continue;
    // The filter judges the whole member here and, as on screen, applies only to the envelope
    // modes; mode 0 writes all sections.
    if (mode != 0 && filter.enabled && !filter.Passes(Governing(f), largest)) continue;
    put(FormatC("%d号对象", f.number));
    if (mode != 0)
      put(FormatC("(最大值发生在组合%d)\n", f.sections.empty() ? 0 : static_cast<int>(f.sections[0][0])));
    else
      put("\n");
    for (const auto& s : f.sections)
      put(FormatC("   %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f\n", s[1], s[2], s[3], s[4], s[5], s[6]));
  }
  // Closing flushes the buffered text, so its result is what reveals a failure such as a full disk
  // at the end; success gives 1.
  return std::fclose(fp) == 0;
}
