// postprocessor/doc/StressContour: contour data, range, green code, palette and legend.
#include "doc/StressContour.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "doc/InfoText.h"
#include "doc/KindReaders.h"
#include "doc/ModelStore.h"
#include "doc/PostaObjects.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "base/CString.h"
#include "kavellib/kavelfunc.h"

namespace {

// Builds stress contour data for the current load combination or an envelope over combinations,
// and turns it into face values, colours and a legend. Show drives the work: it switches off rival
// pictures, fills nodeValues or, for kind 3, elementValues, and then computes the range.
// FaceValues and the legend read that stored state, so they depend on a successful Show. A failed
// build sets kind to 0, which switches the contour off.
const DisplayOptions& Opt() { return PostaSettings().options; }

// Red sits in the low byte, so Rgb(255, 0, 0) is 255. Channels must stay within 0..255 or they
// spill into their neighbours.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

}  // namespace

void StressMeasures(double s1, double s2, double s3, double& tresca, double& mises) {
  // Sorted a >= b >= c by three exchanges.
  double a = s1, b = s2, c = s3;
  if (a < b) std::swap(a, b);
  if (b < c) std::swap(b, c);
  // The third exchange is needed for rising input: 1, 2, 3 becomes 2, 1, 3, then 2, 3, 1, and only
  // now 3, 2, 1.
  if (a < b) std::swap(a, b);
  tresca = (a - c) * 0.5;
  // Both measures are in shear form, half the largest difference and the root of J2. A single
  // principal stress of 100 gives tresca 50 and mises about 57.7.
  mises = std::sqrt(((a - b) * (a - b) + (b - c) * (b - c) + (c - a) * (c - a)) / 6.0);
}

double PlaneThirdPrincipal(const double* v, int planeKind) {
  return planeKind == 4 ? v[8] : planeKind == 2 ? 0.0 : v[2];
}

int StressContour::LimitedComponent() const {
  const int last = kind == 2 ? 8 : kind == 3 ? 13 : 10;
  // A component the kind does not have falls back to 0 without changing the stored choice: 12 is
  // valid for kind 3 but reads as 0 for kind 1.
  return component > last ? 0 : component;
}

namespace {
// The contour value of a node for kind, limited component c and the job's plane kind.
inline double ContourValue(const double* v, int kind, int c, int planeKind) {
  if (kind == 1 && planeKind != 4 && (c == 4 || c == 5 || c == 8)) return 0.0;  // not stresses of this plane kind
  // Components 0..8 are stored directly; 9 and 10 are derived from the principal values below.
  if (c <= 8) return v[c];
  double p3 = v[8];
  if (kind == 1 && planeKind != 4) p3 = PlaneThirdPrincipal(v, planeKind);
  double tresca, mises;
  StressMeasures(v[6], v[7], p3, tresca, mises);
  return c == 9 ? tresca : mises;
}
}  // namespace

double StressContour::NodeValue(const double* v) const {
  return ContourValue(v, kind, LimitedComponent(), Opt().planeKind);
}

namespace {

// One combination's corner values of every shell, in shell-table order.
bool ShellCorners(const PostaModelStore& m, const StressContour& sc, CSortedIDVector<DShellForce>& table,
                  std::map<int, DiagramValue>& out) {
  const int c = sc.LimitedComponent();
  out.clear();
  for (int p = 0; p < m.shells.GetCount(); ++p) {
    const ViewShell* s = m.shells.GetAt(p);
    // A shell without a record in this combination gets no entry in out.
    if (!table.IsValidID(s->number)) continue;
    const DShellForce& f = *table.GetByID(s->number);
    DiagramValue d;
    d.number = s->number;
    const double t = ShellThick(*s);
    const int n = std::min(f.GetCornerCount(), 4);
    for (int k = 0; k < 4; ++k) {
      // A triangle repeats its third corner in the fourth place, so four values are filled.
      const auto& v = f.corners[size_t(std::min(k, n - 1))];
      double x;
      if (c <= 7) {
        x = v[size_t(c)];
      } else {
        // Surface stresses: membrane value plus (upper) or minus (lower) 6 M / t^2.
        const int j = (c - 8) % 3;  // 11, 22, 12
        // M = 10 with t = 0.2 gives 1500. A thickness near zero drops the bending part instead of
        // dividing by it.
        const double M = v[size_t(5 + j)], w = t > 1e-10 ? 6.0 * M / (t * t) : 0.0;
        x = v[size_t(j)] + (c <= 10 ? w : -w);
      }
      d.value[k] = x;
    }
    if (n > 0) out[s->number] = d;
  }
  return true;
}

// One combination's node stresses of the kind whose button in the contour dialog is `kind`.
int FetchNodeStress(PostaModelStore& m, DResult& R, int kind, int c, double* v) {
  int ok = 0;
  ForEachKindTable(m, [&](auto& table) {
    using K = KindResults<KindRecordOf<decltype(table)>>;
    // Kinds that declare no kContour are left out at compile time. If no table matches the wanted
    // kind, ok stays 0 and the caller treats it as a failed read.
    if constexpr (requires { K::kContour; })
      if (K::kContour == kind) ok = (R.*K::kCombination)(c, v);
  });
  return ok;
}

}  // namespace

int StressContour::BuildCurrent() {
  nodeValues.clear();
  elementValues.clear();
  const int c = Opt().curLoadComb;
  if (kind == 3) {
    CSortedIDVector<DShellForce> table;
    // The assignment both switches the contour off and returns 0; the other failure exits of the
    // two builders do the same.
    if (!Results().GetOneCombAllShellForce(c, table)) return kind = 0;
    ShellCorners(Tables(), *this, table, elementValues);
    return 1;
  }
  const int n = Results().IsBound() ? Results().GetNodeNum() : 0;
  std::vector<double> v(9 * size_t(n));
  if (n <= 0 || !FetchNodeStress(Tables(), Results(), kind, c, v.data())) return kind = 0;
  nodeValues.resize(size_t(n));
  const int comp = LimitedComponent(), planeKind = Opt().planeKind;
  // Entry i belongs to node number i + 1, and FaceValues undoes this shift.
  for (int i = 0; i < n; ++i) nodeValues[size_t(i)] = ContourValue(&v[9 * size_t(i)], kind, comp, planeKind);
  return 1;
}

int StressContour::BuildEnvelope() {
  nodeValues.clear();
  elementValues.clear();
  // Envelope 1 takes the algebraic maximum, the other modes the largest magnitude with its sign
  // kept. Of 5 and -8, the first keeps 5 and the second -8.
  auto better = [this](double v, double cur) { return envelope == 1 ? v > cur : std::fabs(v) > std::fabs(cur); };
  if (kind == 3) {
    // One combination at a time from one stream.
    bifstream in;
    int comb = 0;
    bool first = true;
    CSortedIDVector<DShellForce> table;
    std::map<int, DiagramValue> one;
    while (Results().RecycleGetAllShellForce(in, comb, table)) {
      ShellCorners(Tables(), *this, table, one);
      if (first) {
        elementValues = std::move(one);
        first = false;
      } else {
        for (auto& [n, d] : one) {
          auto it = elementValues.find(n);
          // The first combination decides which shells take part; one that turns up later is not
          // added.
          if (it == elementValues.end()) continue;
          // Corners are compared one by one, so the four values of a shell may come from different
          // combinations.
          for (int k = 0; k < 4; ++k)
            if (better(d.value[k], it->second.value[k])) it->second.value[k] = d.value[k];
        }
      }
      one.clear();
    }
    if (elementValues.empty()) return kind = 0;
    return 1;
  }
  const int n = Results().IsBound() ? Results().GetNodeNum() : 0;
  const int combs = Results().GetLoadCombNum();
  std::vector<double> v(9 * size_t(n));
  if (n <= 0 || combs <= 0) return kind = 0;
  nodeValues.resize(size_t(n));
  const int comp = LimitedComponent(), planeKind = Opt().planeKind;
  for (int c = 1; c <= combs; ++c) {
    if (!FetchNodeStress(Tables(), Results(), kind, c, v.data())) {
      // One unreadable combination discards the whole envelope, so a partial result is not shown
      // as complete.
      nodeValues.clear();
      return kind = 0;
    }
    for (int i = 0; i < n; ++i) {
      const double x = ContourValue(&v[9 * size_t(i)], kind, comp, planeKind);
      // The first combination is taken without comparing. Otherwise the zeros left by the resize
      // would beat values such as -3 and -5 in a maximum envelope.
      if (c == 1 || better(x, nodeValues[size_t(i)])) nodeValues[size_t(i)] = x;
    }
  }
  return 1;
}

void StressContour::ComputeRange() {
  if (kind < 1 || kind > 6) return;
  // The starting limits are far outside real values; a minimum still above 1e40 later shows that
  // no value was found.
  maximum = -1e50, minimum = 1e50;
  if (kind == 3) {
    for (const auto& [n, d] : elementValues)
      for (double x : d.value) maximum = std::max(maximum, x), minimum = std::min(minimum, x);
  } else {
    // Exact zeros are nodes of no element of the kind.
    for (double x : nodeValues)
      if (std::fabs(x) > 1e-30) maximum = std::max(maximum, x), minimum = std::min(minimum, x);
  }
  if (minimum > 1e40)
    minimum = 0, maximum = 1e-20;
  else if (maximum - minimum < 1e-20)
    maximum = minimum + 1e-20;
}

bool StressContour::FaceValues(const PictureObject& object, int n, const int* nodes, double* t) const {
  const bool nodeValued =
      (object.type == PictureObject::kPlane && kind == 1) || (object.type == PictureObject::kShell && kind == 2);
  if (nodeValued) {
    for (int i = 0; i < n; ++i) {
      const size_t k = size_t(nodes[i]) - 1;
      // Node numbers start at 1. A node without a value takes the minimum, which maps to 0 unless
      // a user range is set.
      t[i] = Normalise(nodes[i] > 0 && k < nodeValues.size() ? nodeValues[k] : minimum);
    }
    return true;
  }
  if (object.type == PictureObject::kShell && kind == 3) {
    auto it = elementValues.find(object.number);
    for (int i = 0; i < n; ++i) t[i] = Normalise(it != elementValues.end() && i < 4 ? it->second.value[i] : minimum);
    return true;
  }
  // Solid kinds are offset by two from contour kinds: object kind 2 is coloured by contour kind 4.
  if (object.type == PictureObject::kSolid && object.kind >= 2 && kind == object.kind + 2) {
    for (int i = 0; i < n; ++i) {
      const size_t k = size_t(nodes[i]) - 1;
      // Node number 0 wraps to a huge index, fails the bound test and gives 0.
      t[i] = k < nodeValues.size() ? Normalise(nodeValues[k]) : 0;
    }
    return true;
  }
  return false;
}

double StressContour::Normalise(double x) const {
  const double lo = userRange ? userMin : minimum, hi = userRange ? userMax : maximum;
  // The result is not clamped: a user range of 10 to 30 gives 0.75 for 25 but 1.5 for 40, and
  // ValueColour then returns the background colour.
  return hi - lo < 1e-15 ? 0.0 : (x - lo) / (hi - lo);
}

uint32_t StressContour::ValueColour(double t) const {
  if (t < -0.00001 || t > 1.00001) return PostaSettings().colors.colorBack;
  // t = 0 gives 10, 0.5 gives 132 and 1 gives 255, so the lowest value is still a visible dark
  // green.
  int g = 10 + static_cast<int>(245 * t);
  g = std::clamp(g, 10, 255);  // t up to 1.00001 stays inside the byte
  return Rgb(0, g, 0);
}

std::vector<uint32_t> ContourPalette(int n) {
  static const unsigned char kBase[20][3] = {{114, 0, 255}, {0, 32, 255},  {0, 117, 255}, {0, 178, 255}, {0, 203, 255},
                                             {0, 219, 255}, {0, 243, 255}, {0, 255, 222}, {41, 255, 0},  {206, 255, 0},
                                             {255, 255, 0}, {255, 239, 0}, {255, 223, 0}, {255, 203, 0}, {255, 178, 0},
                                             {255, 158, 0}, {255, 134, 0}, {255, 117, 0}, {255, 93, 0},  {255, 0, 0}};
  auto base = [&](int k) { return Rgb(kBase[k][0], kBase[k][1], kBase[k][2]); };
  std::vector<uint32_t> p;
  if (n == 10) {
    for (int k = 0; k < 20; k += 2) p.push_back(base(k));
  } else if (n == 20) {
    for (int k = 0; k < 20; ++k) p.push_back(base(k));
  } else {
    // Sizes other than 10 and 20 all give 191 colours: the first base colour, then 19 gaps of nine
    // steps plus the next base colour.
    p.push_back(base(0));
    for (int k = 0; k < 19; ++k) {
      for (int t = 1; t <= 9; ++t) {
        int ch[3];
        for (int c = 0; c < 3; ++c) {
          const int a = kBase[k][c], d = kBase[k + 1][c] - a;
          // The factor is one ninth, and the cast cuts towards zero. Red going from 114 to 0
          // starts with -12.67, cut to -12, which gives 102.
          ch[c] = a + static_cast<int>(t * (d * 0.1111111111111111));
        }
        p.push_back(Rgb(ch[0], ch[1], ch[2]));
      }
      p.push_back(base(k + 1));
    }
  }
  return p;
}

int StressContour::Show() {
  Display().SwitchOffRivals(*this);
  // The builders reset kind on failure, so it is saved here to choose the right message
  // afterwards.
  const uint8_t shown = kind;
  const int ok = envelope == 0 ? BuildCurrent() : BuildEnvelope();
  if (!ok || kind == 0) {
    // Shell forces in element axes (kind 3) are member-force records, not node values.
    const bool nodeValues = shown != 3;
    kind = 0;
    if (nodeValues)
      NodeResultReadFailed(Results());
    else
      ThePostaUi().MessageBox(kResultReadFailed);
    return 0;
  }
  // The range is taken from the values just built, so this must come after the build.
  ComputeRange();
  return 1;
}

bool StressContour::SourceChanged(ResultSource s) {
  // A contour that is off, or a change of another source, needs no rebuild. Once Show is called
  // the result is true even if the read fails.
  if (s != ResultSource::kCombination || !kind) return false;
  Show();
  return true;
}

std::string LegendTitle(int kind, int component) {
  // The short name; the stress measures (Tresca, von Mises) have a long name only.
  const char* brief[14] = {};
  const char* full[14] = {};
  const int nameKind = kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 4 : 2;
  if (component < 0 || component > 13 || !GetComponentNames(nameKind, brief, false)) return "";
  GetComponentNames(nameKind, full, true);
  const char* name = brief[component] ? brief[component] : full[component];
  return name ? name : "";
}

bool StressContour::Legend(const std::vector<uint32_t>& palette, int W, int H, int h, ResultLegend& out) const {
  if (kind < 1) return false;
  Legend(palette, W, H, h, out.slices, out.labels, out.ticks);
  out.title = LegendTitle(kind, component);
  return true;
}

void StressContour::Legend(const std::vector<uint32_t>& palette, int W, int H, int h, std::vector<LegendSlice>& slices,
                           std::vector<LegendLabel>& labels, int& tickCount) const {
  slices.clear();
  labels.clear();
  tickCount = 0;
  const int n = static_cast<int>(palette.size());
  if (n < 1) return;
  const double lo = userRange ? userMin : minimum, hi = userRange ? userMax : maximum;
  // At most 20 intervals are labelled, so a 191-colour palette gets 21 labels, including both
  // ends.
  const int m = std::min(n, 20);
  // The layout follows the window: W = 800, H = 600 and h = 16 give x0 = 10, y0 = 34 and a bar
  // height of 360.
  const int x0 = W / 80, y0 = x0 + 3 * h / 2, B = 3 * H / 5;
  for (int k = 0; k < n; ++k)
    slices.push_back({x0, y0 + static_cast<int>(double(k) * B / n), 3 * x0, static_cast<int>(double(B) / n + 1),
                      palette[size_t(n - 1 - k)]});
  for (int k = 0; k <= m; ++k) {
    const int y = y0 + static_cast<int>(double(k) * B / m);
    if (k > 0 && k < m) ++tickCount;
    // Values fall from hi at the top to lo at the bottom: for 100 to 0 with m = 20, label 5 reads
    // 75.
    double v = hi + k * (lo - hi) / m;
    // Rounding residue near zero would otherwise print as a tiny number in exponent form.
    if (std::fabs(v) < 0.00001 * std::fabs(hi - lo)) v = 0;
    std::string s = FormatC("%.4g", v);
    std::vector<char> b(s.begin(), s.end());
    b.push_back(0);
    // The shortening leaves zero empty; a legend label of zero reads "0".
    std::string text = CompressFloatString(b.data(), 0);
    if (text.empty()) text = "0";
    labels.push_back({4 * x0, y - h / 2, text});
  }
}
