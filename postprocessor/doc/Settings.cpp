// postprocessor/doc/Settings: loading and saving the display settings, view-state operations.
#include "doc/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "doc/ModelStore.h"
#include "doc/PostaKinds.h"
#include "base/CString.h"
#include "base/paths.h"

namespace {

// Keeps the display settings in one profile section and works out view and elevation-plane
// changes. For flags, numbers and colours, each record builds a list of keys with pointers to its
// own fields, and the same list serves Load and Save, so the two cannot drift apart. The records
// meet in the process-wide set from PostaSettings(): the elevation filter's active flag decides
// which of the two platforms the view methods read and change. Display options also reach into the
// model store, so its layer and storey tables must be filled before loading.
const char* const kSection = "Settings";

// One list of (key, field) pairs drives loading and saving of each record.
struct ByteKey {
  std::string key;
  uint8_t* v;
};
// Holds a pointer into the record, so a list is only usable while that record lives and stays in
// place.
struct ColorKey {
  std::string key;
  uint32_t* v;
};
// A plain pointer is enough for the key here because these keys are literals, while the other two
// structs own strings built at run time from a kind's stem.
struct ShortKey {
  const char* key;
  int16_t* v;
};

// The field's present value is passed as the default, so the record must hold its defaults before
// this runs. The cast keeps the low 8 bits: a stored 256 becomes 0.
void LoadBytes(const CProfile& p, const std::vector<ByteKey>& keys) {
  for (const ByteKey& k : keys) *k.v = static_cast<uint8_t>(p.GetInt(kSection, k.key.c_str(), *k.v));
}
void SaveBytes(CProfile& p, const std::vector<ByteKey>& keys) {
  for (const ByteKey& k : keys) p.WriteInt(kSection, k.key.c_str(), *k.v);
}

// A binary double: 8 bytes as written, 4 bytes (a float) widened; anything else keeps `v`.
void LoadBinaryDouble(const CProfile& p, const char* key, double& v) {
  std::vector<unsigned char> b;
  if (!p.GetBinary(kSection, key, b)) return;
  if (b.size() == 8) {
    v = kavel::detail::DecodeScalar<double>(b.data());
  } else if (b.size() == 4) {
    v = kavel::detail::DecodeScalar<float>(b.data());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {
// The object flags' keys: each kind's boxes in the kinds' order (a frame kind's beams
// "show<stem>b" and columns "show<stem>c", another kind's box "show<stem>"), then the texts and
// marks.
std::vector<ByteKey> ShowKeys(ObjectShowSettings& s) {
  std::vector<ByteKey> keys;
  for (const PostaKind& k : kPostaKinds) {
    const std::string key = std::string("show") + k.key;
    // A column flag of 0 or more marks a frame kind, which has two boxes and so two keys; a
    // negative one means a single box.
    if (k.column.flag >= 0) {
      keys.push_back({key + "b", &s.Flag(k.box.flag)});
      keys.push_back({key + "c", &s.Flag(k.column.flag)});
    } else {
      keys.push_back({key, &s.Flag(k.box.flag)});
    }
  }
  keys.push_back({"showElementID", &s.showElementID});
  keys.push_back({"showNodeID", &s.showNodeID});
  keys.push_back({"showNode", &s.showNode});
  keys.push_back({"showLDir", &s.showLDir});
  return keys;
}
}  // namespace

// Numbers below kKindShowBoxes index the kinds' array directly, and the four named flags follow
// them. The index is not checked, so callers must keep f within 0 to kFlags - 1.
uint8_t& ObjectShowSettings::Flag(int f) {
  switch (f) {
    case kElementIdFlag: return showElementID;
    case kNodeIdFlag: return showNodeID;
    case kNodeFlag: return showNode;
    case kLDirFlag: return showLDir;
    default: return kinds[static_cast<size_t>(f)];
  }
}

// Resetting first makes the constructor values the defaults that LoadBytes passes on, so nothing
// from an earlier load survives.
void ObjectShowSettings::Load(const CProfile& p) {
  *this = ObjectShowSettings();
  LoadBytes(p, ShowKeys(*this));
}
// The key list needs writable pointers, hence the const_cast; SaveBytes only reads through them.
void ObjectShowSettings::Save(CProfile& p) const { SaveBytes(p, ShowKeys(const_cast<ObjectShowSettings&>(*this))); }

// ---------------------------------------------------------------------------------------------

namespace {
// The keys of number range `kind`: "s<stem>ID" and "e<stem>ID", the nodes' stem "Node".
std::string RangeKey(char edge, int kind) {
  const char* stem = "Node";
  // The kNode test keeps the stem "Node" for range 0 whatever the kinds' table holds. Edge 's'
  // with range 0 gives "sNodeID".
  for (const PostaKind& k : kPostaKinds)
    if (k.idRange == kind && kind != IdRangeSettings::kNode) stem = k.key;
  // The stem must become a std::string before the addition: a char plus a const char* would move
  // the pointer instead of joining text.
  return edge + std::string(stem) + "ID";
}
}  // namespace

// The array index is the range number, the same one that PostaKind::idRange holds, so a kind's
// numbers are found under its own stem.
void IdRangeSettings::Load(const CProfile& p) {
  *this = IdRangeSettings();
  resetIDRange = static_cast<uint8_t>(p.GetInt(kSection, "resetIDRange", resetIDRange));
  for (int k = 0; k < kKinds; ++k) {
    start[k] = p.GetInt(kSection, RangeKey('s', k).c_str(), 0);
    end[k] = p.GetInt(kSection, RangeKey('e', k).c_str(), 0);
  }
}

void IdRangeSettings::Save(CProfile& p) const {
  p.WriteInt(kSection, "resetIDRange", resetIDRange);
  for (int k = 0; k < kKinds; ++k) {
    p.WriteInt(kSection, RangeKey('s', k).c_str(), start[k]);
    p.WriteInt(kSection, RangeKey('e', k).c_str(), end[k]);
  }
}

namespace {
template <class V>
void RangeOf(const V& t, int32_t& s, int32_t& e) {
  // The count is tested first because an empty table has no record 0 to ask for its number.
  s = t.GetCount() ? t.GetIDAt(0) : 0;
  e = t.GetCount() ? t.LastID() : 0;
}
}  // namespace

// Kinds with a negative idRange have no slot in the arrays and must be skipped. WithKindTable
// picks the table by the kind's type, and the generic lambda lets RangeOf work on whichever table
// type comes.
void IdRangeSettings::ResetToModel() {
  const PostaModelStore& m = ModelStore();
  RangeOf(m.nodes, start[kNode], end[kNode]);
  for (const PostaKind& k : kPostaKinds)
    if (k.idRange >= 0) WithKindTable(m, k.type, [&](const auto& t) { RangeOf(t, start[k.idRange], end[k.idRange]); });
}

// ---------------------------------------------------------------------------------------------

namespace {
// The colours' keys: each kind's "color<stem>" in the kinds' order, then the other colours.
std::vector<ColorKey> ColorKeys(ColorSettings& s) {
  // The order of this list matters beyond the profile: ApplyPrintColors and RestoreColors match
  // saved values to colours by position.
  std::vector<ColorKey> keys;
  for (const PostaKind& k : kPostaKinds) keys.push_back({std::string("color") + k.key, &s.kinds[size_t(k.line)]});
  for (ColorKey k : std::initializer_list<ColorKey>{{"colorNode", &s.colorNode},
                                                    {"colorDeform", &s.colorDeform},
                                                    {"colorPicked", &s.colorPicked},
                                                    {"colorBack", &s.colorBack},
                                                    {"colorText", &s.colorText},
                                                    {"colorForce", &s.colorForce},
                                                    {"colorPriStr1", &s.colorPriStr1},
                                                    {"colorPriStr2", &s.colorPriStr2}})
    keys.push_back(k);
  return keys;
}
}  // namespace

// The reset also empties the saved print colours, so a RestoreColors call after a load has nothing
// to bring back and leaves the loaded colours alone.
void ColorSettings::Load(const CProfile& p) {
  *this = ColorSettings();
  LoadBytes(p, {{"colorToLayer", &colorToLayer}, {"printBlack", &printBlack}});
  for (const ColorKey& k : ColorKeys(*this))
    *k.v = static_cast<uint32_t>(p.GetInt(kSection, k.key.c_str(), static_cast<int>(*k.v)));
}

// Writes the colours as they are now. Call it outside an ApplyPrintColors and RestoreColors pair,
// or the zeros of black print are what gets stored.
void ColorSettings::Save(CProfile& p) const {
  auto& s = const_cast<ColorSettings&>(*this);
  SaveBytes(p, {{"colorToLayer", &s.colorToLayer}, {"printBlack", &s.printBlack}});
  for (const ColorKey& k : ColorKeys(s)) p.WriteInt(kSection, k.key.c_str(), static_cast<int>(*k.v));
}

// Pair each call with one RestoreColors using the same hide value and an unchanged printBlack,
// since both test them. A second call before restoring would replace the saved copy with zeros.
void ColorSettings::ApplyPrintColors(bool hide) {
  if (!printBlack || hide) return;
  m_saved.clear();
  m_savedToLayer = colorToLayer;
  colorToLayer = 0;
  for (const ColorKey& k : ColorKeys(*this)) {
    // The background is left out here and in RestoreColors alike; skipping it in only one of them
    // would shift every later colour by one place.
    if (k.v == &colorBack) continue;
    m_saved.push_back(*k.v);
    *k.v = 0;
  }
}

void ColorSettings::RestoreColors(bool hide) {
  // An empty saved list means no black print is in force, so calling this without a matching
  // ApplyPrintColors changes nothing.
  if (!printBlack || hide || m_saved.empty()) return;
  colorToLayer = m_savedToLayer;
  size_t i = 0;
  for (const ColorKey& k : ColorKeys(*this)) {
    if (k.v == &colorBack) continue;
    *k.v = m_saved[i++];
  }
  // Clearing the list marks the print state as ended, which makes a repeated call harmless to
  // colours changed since.
  m_saved.clear();
}

// ---------------------------------------------------------------------------------------------

void TextFont::ToBytes(unsigned char* b) const {
  using kavel::detail::PutLE;
  // Five 4-byte numbers fill bytes 0 to 19, the eight single bytes 20 to 27 and the face name 28
  // to 59, which adds up to kBytes. FromBytes uses the same offsets, so change both together.
  PutLE(b, height), PutLE(b + 4, width), PutLE(b + 8, escapement), PutLE(b + 12, orientation), PutLE(b + 16, weight);
  const uint8_t bytes[8] = {italic,       underline,     strikeOut, charSet,
                            outPrecision, clipPrecision, quality,   pitchAndFamily};
  std::memcpy(b + 20, bytes, 8);
  std::memcpy(b + 28, faceName, 32);
}

// Reads 60 bytes without a length test; DisplayOptions::Load checks the size before calling.
void TextFont::FromBytes(const unsigned char* b) {
  using kavel::detail::GetLE;
  height = GetLE<int32_t>(b), width = GetLE<int32_t>(b + 4), escapement = GetLE<int32_t>(b + 8);
  orientation = GetLE<int32_t>(b + 12), weight = GetLE<int32_t>(b + 16);
  italic = b[20], underline = b[21], strikeOut = b[22], charSet = b[23];
  outPrecision = b[24], clipPrecision = b[25], quality = b[26], pitchAndFamily = b[27];
  std::memcpy(faceName, b + 28, 32);
  faceName[31] = 0;  // a face name always ends inside its 32 bytes
}

void TextFont::SetAngleDegrees(double degrees) { escapement = orientation = static_cast<int32_t>(degrees * 10); }

// Compares the serialized forms, so struct padding plays no part, but all 32 face name bytes
// count, including those after the terminating zero.
bool TextFont::operator==(const TextFont& o) const {
  unsigned char a[kBytes], b[kBytes];
  ToBytes(a), o.ToBytes(b);
  return std::memcmp(a, b, kBytes) == 0;
}

// A macro, because a bare braced list has no type of its own: the place of use turns it into a
// vector of ByteKey. The argument must bind tighter than the member access, which is why Load
// passes (*this) in an extra pair of parentheses.
#define OPTION_BYTE_KEYS(s)                                                                                 \
  {                                                                                                         \
    {"SLLayerPara", &s.SLLayerPara}, {"SLLevelPara", &s.SLLevelPara}, {"hide", &s.hide}, {"wire", &s.wire}, \
        {"foutside", &s.foutside}, {"colornum", &s.colornum}, {"columnRect", &s.columnRect},                \
        {"wallLine", &s.wallLine}, {"perpElev", &s.perpElev}, {"levDispToElev", &s.levDispToElev},          \
        {"layDispToElev", &s.layDispToElev}, {"redefShDir", &s.redefShDir}, {"dispCurve", &s.dispCurve},    \
        {"orgStruct", &s.orgStruct}, {"FOnPlane", &s.FOnPlane}, {"forceText", &s.forceText},                \
        {"maxFText", &s.maxFText}, {"fTPerpend", &s.fTPerpend}, {                                           \
      "legend", &s.legend                                                                                   \
    }                                                                                                       \
  }
#define OPTION_SHORT_KEYS(s)                                                             \
  {                                                                                      \
    {"maxD", &s.maxD}, {"picD", &s.picD}, {"timeG", &s.timeG}, { "FLenPer", &s.FLenPer } \
  }

void DisplayOptions::Load(const CProfile& p) {
  // Job values (unit, plane kind, current selections) are not part of the profile.
  DisplayOptions keep = *this;
  *this = DisplayOptions();
  // The whole record was reset above, so each job value has to be copied back by name; a new
  // unsaved job field needs a line here too.
  unit = keep.unit, planeKind = keep.planeKind;
  curLoadCase = keep.curLoadCase, curLoadComb = keep.curLoadComb, curDispComb = keep.curDispComb;
  curMode = keep.curMode, curHistStep = keep.curHistStep, curSpecDir = keep.curSpecDir;
  curBuckle = keep.curBuckle, curConstrStep = keep.curConstrStep;

  std::vector<unsigned char> b;
  // Four bytes are read as a float and eight as a double narrowed to float; with another size
  // charSize keeps its default.
  if (p.GetBinary(kSection, "charSize", b)) {
    if (b.size() == 4)
      charSize = kavel::detail::DecodeScalar<float>(b.data());
    else if (b.size() == 8)
      charSize = static_cast<float>(kavel::detail::DecodeScalar<double>(b.data()));
  }
  // The size must be exactly 60, as FromBytes reads that many bytes.
  if (p.GetBinary(kSection, "fontText", b) && b.size() == TextFont::kBytes) fontText.FromBytes(b.data());
  // This has to come before the layer and storey part below, which depends on the SLLayerPara and
  // SLLevelPara values loaded here.
  LoadBytes(p, OPTION_BYTE_KEYS((*this)));
  for (const ShortKey& k : std::initializer_list<ShortKey> OPTION_SHORT_KEYS((*this)))
    *k.v = static_cast<int16_t>(p.GetInt(kSection, k.key, *k.v));
  LoadBinaryDouble(p, "wireOffset", wireOffset);
  CString dir = p.GetString(kSection, "ShDir", "");
  // Scanned into a temporary so that ShDir changes only when all six numbers are present; a
  // shorter text leaves the default direction whole.
  double v[6];
  if (!dir.IsEmpty() && std::sscanf(dir, "%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
    std::copy(v, v + 6, ShDir);

  // Per-layer and per-storey display, applied to as many records as both the data and the table hold.
  PostaModelStore& m = ModelStore();
  // With the flag off, the layers in the store keep their present state and colour.
  if (SLLayerPara) {
    if (p.GetBinary(kSection, "LayerDisp", b))
      for (int i = 0; i < std::min<int>(static_cast<int>(b.size()), m.layers.GetCount()); ++i)
        m.layers.GetAt(i)->shown = b[static_cast<size_t>(i)];
    // Each colour takes four bytes and a trailing partial one is dropped: 10 bytes give 10 / 4 = 2
    // colours, even if the table has more layers.
    if (p.GetBinary(kSection, "LayerColor", b) && b.size() >= 4)
      for (int i = 0; i < std::min<int>(static_cast<int>(b.size() / 4), m.layers.GetCount()); ++i)
        m.layers.GetAt(i)->colour = kavel::detail::GetLE<uint32_t>(b.data() + 4 * i);
  }
  if (SLLevelPara && p.GetBinary(kSection, "LevelDisp", b))
    for (int i = 0; i < std::min<int>(static_cast<int>(b.size()), m.levels.GetCount()); ++i)
      m.levels.GetAt(i)->shown = b[static_cast<size_t>(i)];
}

void DisplayOptions::Save(CProfile& p) const {
  auto& s = const_cast<DisplayOptions&>(*this);
  // One buffer serves three values in turn, sized for the largest, the 60-byte font; each is
  // written out before the next overwrites it.
  unsigned char b[TextFont::kBytes];
  kavel::detail::EncodeScalar<float>(b, charSize);
  p.WriteBinary(kSection, "charSize", b, 4);
  fontText.ToBytes(b);
  p.WriteBinary(kSection, "fontText", b, TextFont::kBytes);
  SaveBytes(p, OPTION_BYTE_KEYS(s));
  for (const ShortKey& k : std::initializer_list<ShortKey> OPTION_SHORT_KEYS(s)) p.WriteInt(kSection, k.key, *k.v);
  kavel::detail::EncodeScalar<double>(b, wireOffset);
  p.WriteBinary(kSection, "wireOffset", b, 8);
  // Text with six decimals, unlike the binary wireOffset, so a direction part of 1/3 comes back as
  // 0.333333.
  p.WriteString(kSection, "ShDir",
                FormatC("%lf,%lf,%lf,%lf,%lf,%lf", ShDir[0], ShDir[1], ShDir[2], ShDir[3], ShDir[4], ShDir[5]).c_str());

  PostaModelStore& m = ModelStore();
  // With the flag off or an empty table neither key is written, so this save does not replace what
  // the profile holds for the layers.
  if (SLLayerPara && m.layers.GetCount()) {
    // The colour buffer gets its full size at once because PutLE writes at offset 4 * i, while the
    // shown bytes are appended one by one.
    std::vector<unsigned char> shown, colour(static_cast<size_t>(m.layers.GetCount()) * 4);
    for (int i = 0; i < m.layers.GetCount(); ++i) {
      shown.push_back(m.layers.GetAt(i)->shown);
      kavel::detail::PutLE(colour.data() + 4 * i, m.layers.GetAt(i)->colour);
    }
    p.WriteBinary(kSection, "LayerDisp", shown.data(), static_cast<int>(shown.size()));
    p.WriteBinary(kSection, "LayerColor", colour.data(), static_cast<int>(colour.size()));
  }
  if (SLLevelPara && m.levels.GetCount()) {
    std::vector<unsigned char> shown;
    for (int i = 0; i < m.levels.GetCount(); ++i) shown.push_back(m.levels.GetAt(i)->shown);
    p.WriteBinary(kSection, "LevelDisp", shown.data(), static_cast<int>(shown.size()));
  }
}

// ---------------------------------------------------------------------------------------------
// View state

namespace {

// Rows of the standard views' rotation (screen x, y, z axes in model coordinates).
struct StandardView {
  // The command number is the search key; SetStandardView and DefaultPlatform both look it up
  // here.
  int command;
  double R[9];
};
// In 32875, for example, row one is model x, row two is model z and row three is minus y: x runs
// to the right, z goes up the screen and y points into it. 32879 is the identity, a plan view.
const StandardView kStandardViews[] = {
    {32869, {0.9510505, 0.3090150, 0, -0.0799795, 0.2461515, 0.9659217, 0.2984862, -0.9186461, 0.2588190}},
    {32870, {-0.9510505, -0.3090150, 0, 0.0799795, -0.2461515, 0.9659217, -0.2984862, 0.9186461, 0.2588190}},
    {32871, {0.3090150, -0.9510505, 0, 0.2461515, 0.0799795, 0.9659217, -0.9186461, -0.2984862, 0.2588190}},
    {32872, {-0.3090150, 0.9510505, 0, -0.2461515, -0.0799795, 0.9659217, 0.9186461, 0.2984862, 0.2588190}},
    {32873, {0.9510505, 0, -0.3090150, -0.0799795, 0.9659217, -0.2461515, 0.2984862, 0.2588190, 0.9186461}},
    {32874, {0.9510505, 0, 0.3090150, -0.0799795, -0.9659217, 0.2461515, 0.2984862, -0.2588190, -0.9186461}},
    {32875, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
    {32876, {-1, 0, 0, 0, 0, 1, 0, 1, 0}},
    {32877, {0, -1, 0, 0, 0, 1, -1, 0, 0}},
    {32878, {0, 1, 0, 0, 0, 1, 1, 0, 0}},
    {32879, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {32880, {1, 0, 0, 0, -1, 0, 0, 0, -1}},
};

// Replaces the rotation only and leaves pan and zoom alone. The 3 x 3 matrix arrives by rows, so
// R[2], row 0 and column 2, lands in rot[8]; the rest of the fourth row and column stays 0.
void SetRotation(ViewPlatform& p, const double R[9]) {
  std::fill(p.rot, p.rot + 16, 0.0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) p.rot[c * 4 + r] = R[r * 3 + c];  // column-major: element (r, c) at c*4 + r
  p.rot[15] = 1;
}

// Resets pan and zoom as well, and a command not in the table leaves the identity rotation.
void DefaultPlatform(ViewPlatform& p, int command) {
  p = ViewPlatform();
  for (const StandardView& v : kStandardViews)
    if (v.command == command) SetRotation(p, v.R);
}

// Expects 19 numbers: pan x, pan y, zoom and the 16 rotation elements in stored order. The
// platform is written only after all were read, so a short or empty text returns false and leaves
// it untouched.
bool ParsePlatform(const CString& text, ViewPlatform& p) {
  double v[19];
  const char* s = text;
  int used = 0;
  for (int i = 0; i < 19; ++i) {
    // The %n item reports how many characters were consumed, which moves s to the next number. It
    // does not count in the result of sscanf, so success is 1.
    if (std::sscanf(s, "%lf%n", &v[i], &used) != 1) return false;
    s += used;
  }
  p.panX = v[0], p.panY = v[1], p.zoom = v[2];
  std::copy(v + 3, v + 19, p.rot);
  return true;
}

// Must write the same order that ParsePlatform reads. Six decimals are kept, so 0.9659217 is
// stored as 0.965922.
std::string FormatPlatform(const ViewPlatform& p) {
  std::string s = FormatC("%lf %lf %lf", p.panX, p.panY, p.zoom);
  for (double r : p.rot) s += FormatC(" %lf", r);
  return s;
}

}  // namespace

// Uses DefaultPlatform rather than SetStandardView because the latter goes through Current() to
// PostaSettings(), whose static set may be the very object under construction.
ViewState::ViewState() {
  DefaultPlatform(plat3d, 32869);
  DefaultPlatform(plat2d, 32879);
}

// Each platform falls back on its own when its text is missing or incomplete. Box, viewport and
// view volume are not profile values and stay as they are.
void ViewState::Load(const CProfile& p) {
  if (!ParsePlatform(p.GetString(kSection, "ViewData", ""), plat3d)) DefaultPlatform(plat3d, 32869);
  if (!ParsePlatform(p.GetString(kSection, "ViewData2D", ""), plat2d)) DefaultPlatform(plat2d, 32879);
}

void ViewState::Save(CProfile& p) const {
  p.WriteString(kSection, "ViewData", FormatPlatform(plat3d).c_str());
  p.WriteString(kSection, "ViewData2D", FormatPlatform(plat2d).c_str());
}

// The mode comes from the process-wide settings and not from this object, so every ViewState
// follows the same elevation flag.
ViewPlatform& ViewState::Current() { return PostaSettings().elevation.active ? plat2d : plat3d; }
const ViewPlatform& ViewState::Current() const { return PostaSettings().elevation.active ? plat2d : plat3d; }

int ViewState::SetStandardView(int command) {
  for (const StandardView& v : kStandardViews)
    if (v.command == command) {
      // Only the rotation of the platform in use changes; its pan and zoom carry over.
      SetRotation(Current(), v.R);
      return 1;
    }
  if (command != 32881) return 0;
  const ElevationFilter& e = PostaSettings().elevation;
  double n[3] = {e.A, e.B, e.C};
  double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A plane without a usable normal gives no viewing direction, and dividing by this length would
  // fail.
  if (len < 1e-10) return 0;
  for (double& c : n) c /= len;
  double u[3];
  // Chooses the up direction u. When the normal is within 1/64 of vertical, model z would be
  // almost parallel to it, so model y is used; otherwise up is z, or minus z for a plane facing
  // downwards.
  if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) {
    u[0] = 0, u[1] = n[2] > 0 ? 1 : -1, u[2] = 0;
  } else {
    u[0] = 0, u[1] = 0, u[2] = n[2] < -1e-10 ? -1 : 1;
  }
  // Screen x is u cross n, and r2 below, n cross that, is screen y. For n = (0, -1, 0), u is (0,
  // 0, 1), which gives x = (1, 0, 0) and y = (0, 0, 1), the same rotation as command 32875.
  double r1[3] = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2], u[0] * n[1] - u[1] * n[0]};
  double l1 = std::sqrt(r1[0] * r1[0] + r1[1] * r1[1] + r1[2] * r1[2]);
  // The length l1 cannot be zero, because the choice of u above keeps it away from the direction
  // of n.
  for (double& c : r1) c /= l1;
  double r2[3] = {n[1] * r1[2] - n[2] * r1[1], n[2] * r1[0] - n[0] * r1[2], n[0] * r1[1] - n[1] * r1[0]};
  const double R[9] = {r1[0], r1[1], r1[2], r2[0], r2[1], r2[2], n[0], n[1], n[2]};
  SetRotation(Current(), R);
  return 1;
}

void ViewState::SetStandardView(const double R[9]) { SetRotation(Current(), R); }

// For a viewport 800 pixels wide, zoom 2 and a volume from -50 to 50, the result is 800 * 2 / 100
// = 16. Reversed limits make it negative, which is why callers test for a value above 0.
double ViewState::GetPixelScale() const {
  double w = volume[1] - volume[0];
  if (w == 0) return 0;
  return (viewport[2] - viewport[0]) * Current().zoom / w;
}

// Takes the smaller of 0.5% of the larger volume side and 1.25% of the larger viewport side turned
// into model units. With a 100 x 100 volume and 800 x 800 pixels, zoom 1 gives min(0.5, 10 / 8) =
// 0.5 and zoom 4 gives min(0.5, 10 / 32) = 0.3125; t2 is then 0.46875.
void ViewState::GetPickTolerance(double& t, double& t2) const {
  double s = GetPixelScale();
  double a = 0.005 * std::max(std::fabs(volume[1] - volume[0]), std::fabs(volume[3] - volume[2]));
  t = a;
  if (s > 0)
    t = std::min(a, 0.0125 * std::max(std::abs(viewport[2] - viewport[0]), std::abs(viewport[3] - viewport[1])) / s);
  t2 = 1.5 * t;
}

void ViewState::ZoomByWheel(int delta, int cursorX, int cursorY) {
  ViewPlatform& p = Current();
  // Must be taken before the zoom changes, since the pan correction below is built on the old
  // scale.
  double s = GetPixelScale();
  double cx = 0.5 * (viewport[0] + viewport[2]), cy = 0.5 * (viewport[1] + viewport[3]);
  double f;
  if (delta < 0) {
    // Stops shrinking below 0.06, so the last permitted step can end no lower than about 0.06 *
    // 0.75 = 0.045. There is no upper limit.
    if (p.zoom < 0.06) return;
    f = 0.75;
  } else {
    f = 1.25;
  }
  p.zoom *= f;
  if (s > 0) {
    // Shifts the pan so that the model point under the cursor stays there. With f = 1.25, s = 10
    // and the cursor 100 pixels left of the centre, panX grows by 0.2 * 100 / 10 = 2. The y sign
    // is opposite because pixel rows count downwards.
    p.panX += (f - 1) / f * (cx - cursorX) / s;
    p.panY -= (f - 1) / f * (cy - cursorY) / s;
  }
}

void ViewState::RotateByDrag(double angle, double ax, double ay, double az) {
  ViewPlatform& p = Current();
  // R as rows: R[r][c] = rot[c*4 + r]. The screen axis in model coordinates is R^T a.
  double R[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) R[r][c] = p.rot[c * 4 + r];
  // Turning about screen axis a after R equals turning about R^T a before it, so the axis is first
  // carried into model coordinates.
  double a[3] = {ax, ay, az};
  double m[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[c] += R[r][c] * a[r];
  double len = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  // A zero axis defines no turn, so the platform is left as it was.
  if (len < 1e-12) return;
  for (double& c : m) c /= len;
  // Rotation about m by angle (Rodrigues), then R' = R * Rot.
  double th = angle * M_PI / 180, cs = std::cos(th), sn = std::sin(th), t = 1 - cs;
  // For m = (0, 0, 1) and 90 degrees, the rows are (0, -1, 0), (1, 0, 0) and (0, 0, 1), which
  // turns x into y.
  double Q[3][3] = {{t * m[0] * m[0] + cs, t * m[0] * m[1] - sn * m[2], t * m[0] * m[2] + sn * m[1]},
                    {t * m[0] * m[1] + sn * m[2], t * m[1] * m[1] + cs, t * m[1] * m[2] - sn * m[0]},
                    {t * m[0] * m[2] - sn * m[1], t * m[1] * m[2] + sn * m[0], t * m[2] * m[2] + cs}};
  double N[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) N[r * 3 + c] = R[r][0] * Q[0][c] + R[r][1] * Q[1][c] + R[r][2] * Q[2][c];
  SetRotation(p, N);
}

void ViewState::UpdateLevelRange() {
  const auto& levels = ModelStore().levels;
  int n = levels.GetCount();
  // Below three records the z limits already in the box stay, for instance those that
  // ComputeModelBox took from the nodes.
  if (n < 3) return;
  bool any = false;
  double lo = 0, hi = 0;
  // Record 0 never contributes its elevation.
  for (int i = 1; i < n; ++i) {
    const DLevelBase* L = levels.GetAt(i);
    // A storey also counts when the one after it is shown, so that the lower edge of a shown
    // storey is inside the range. With elevations 0, 3 and 6 in records 1 to 3 and only record 3
    // shown, records 2 and 3 count and the range is 3 to 6.
    bool counts = L->shown || (i + 1 < n && levels.GetAt(i + 1)->shown);
    if (!counts) continue;
    if (!any) lo = hi = L->elevation, any = true;
    lo = std::min<double>(lo, L->elevation), hi = std::max<double>(hi, L->elevation);
  }
  // With no counted storey both limits become 0, instead of keeping an outdated range.
  box[4] = any ? lo : 0;
  box[5] = any ? hi : 0;
}

void ViewState::ComputeModelBox() {
  const PostaModelStore& m = ModelStore();
  if (m.nodes.GetCount() <= 1) return;
  // Limits start inside out, so the first point taken replaces both. The layout, low then high for
  // each axis, matches that of box.
  double b[6] = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
  auto take = [&b](const double* p) {
    for (int c = 0; c < 3; ++c) b[2 * c] = std::min(b[2 * c], p[c]), b[2 * c + 1] = std::max(b[2 * c + 1], p[c]);
  };
  for (int i = 0; i < m.nodes.GetCount(); ++i) take(m.nodes.GetAt(i)->xyz.data());
  for (int i = 0; i < m.integrals.GetCount(); ++i) {
    const IntegralItem* it = m.integrals.GetAt(i);
    for (int k = 0; k < it->PointCount(); ++k) take(it->Point(k));
  }
  std::copy(b, b + 6, box);
  recentre = 1;
  // Has to follow the copy into box: with three or more storey records it replaces the z limits
  // found from the points.
  UpdateLevelRange();
}

// ---------------------------------------------------------------------------------------------
// Elevation filter

int ElevationFilter::IsPointOnPlane(const double* p) const {
  // The left side is a distance in model units only for a normal of length 1, which
  // DefineFromPoints provides. A point exactly at the tolerance counts as on the plane.
  return std::fabs(A * p[0] + B * p[1] + C * p[2] + D) <= tolerance ? 1 : 0;
}

int ElevationFilter::IsNodeOnPlane(const ViewNode& n) const { return IsPointOnPlane(n.xyz.data()); }

// Tests only the sideways parts of the normal, and strictly, so a part equal to the tolerance is
// already not horizontal.
int ElevationFilter::IsHorizontal() const {
  return -tolerance < A && A < tolerance && -tolerance < B && B < tolerance ? 1 : 0;
}

int ElevationFilter::IntersectLine(const double* first, const double* last, double* out) const {
  double v[3] = {last[0] - first[0], last[1] - first[1], last[2] - first[2]};
  double a = v[0] * A + v[1] * B + v[2] * C;
  if (std::fabs(a) < 1e-9) return 0;
  // The value t is not limited to 0..1, so the point may lie beyond either end. From z = 0 to z =
  // 10 with the plane z = 4 (C = 1, D = -4), a is 10 and t is 4 / 10 = 0.4.
  double t = -(A * first[0] + B * first[1] + C * first[2] + D) / a;
  for (int c = 0; c < 3; ++c) out[c] = first[c] + t * v[c];
  return 1;
}

int ElevationFilter::DefineFromPoints(const double (*pts)[3], int n, std::string* message) {
  if (n < 2) return 0;
  const double* p1 = pts[0];
  const double* p2 = pts[1];
  double p3[3];
  if (n == 2) {
    // Two points above one another leave the direction of a vertical plane open, so both x and y
    // differences under 0.0002 are refused.
    if (std::fabs(p1[0] - p2[0]) < 0.0002 && std::fabs(p1[1] - p2[1]) < 0.0002) {
      if (message) *message = "定义立面的两点形成的直线不能和Z轴平行!";
      return 0;
    }
    // A third point 10 above the first makes the plane vertical; the height itself cancels out
    // when the normal is scaled to length 1.
    p3[0] = p1[0], p3[1] = p1[1], p3[2] = p1[2] + 10;
  } else {
    std::copy(pts[2], pts[2] + 3, p3);
  }
  double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  double w[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  // The point order sets which way the plane faces. Points (0, 0, 0) and (1, 0, 0) give (0, -10,
  // 0), hence the normal (0, -1, 0); swapping them gives (0, 1, 0).
  double nrm[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
  if (len < 1e-10) return 0;  // points on one line
  A = nrm[0] / len, B = nrm[1] / len, C = nrm[2] / len;
  D = -(A * p1[0] + B * p1[1] + C * p1[2]);
  active = 1;
  return 1;
}

// An empty name is refused without a message, which also matters for the profile, as Load skips
// entries that have no name.
int ElevationFilter::NameCurrent(const std::string& name, std::string* message) {
  if (name.empty()) return 0;
  for (const NamedElevation& e : named)
    if (e.name == name) {
      if (message) *message = "已经存在相同名称的立面，请重新输入其它的名称";
      return 0;
    }
  named.push_back({A, B, C, D, name});
  return 1;
}

// Copies the four plane numbers, so later changes to the current plane do not alter the named one.
// The tolerance stays as it is.
int ElevationFilter::UseNamed(int i) {
  if (i < 0 || i >= static_cast<int>(named.size())) return 0;
  const NamedElevation& e = named[static_cast<size_t>(i)];
  A = e.A, B = e.B, C = e.C, D = e.D;
  active = 1;
  return 1;
}

void ElevationFilter::Load(const CProfile& p) {
  CString cur = p.GetString(kSection, "CurPlane", "");
  if (!cur.IsEmpty()) {
    int a = active;
    // Starts from the present values in the order of the text, so a field the scan does not reach
    // still holds a defined number.
    double v[5] = {tolerance, A, B, C, D};
    int got = std::sscanf(cur, "%d %lf %lf %lf %lf %lf", &a, &v[0], &v[1], &v[2], &v[3], &v[4]);
    // Fields the text gives are taken in order, as the scan fills them.
    if (got >= 1) active = static_cast<uint8_t>(a);
    if (got >= 2) tolerance = v[0];
    if (got >= 3) A = v[1];
    if (got >= 4) B = v[2];
    if (got >= 5) C = v[3];
    if (got >= 6) D = v[4];
  }
  // The named list is always replaced, while without CurPlane text the current plane is kept.
  int n = p.GetInt(kSection, "PlaneNum", 0);
  named.clear();
  for (int i = 0; i < n; ++i) {
    CString name = p.GetString(kSection, FormatC("Plane%dName", i).c_str(), "");
    if (name.IsEmpty()) continue;
    CString para = p.GetString(kSection, FormatC("Plane%dPara", i).c_str(), "");
    NamedElevation e;
    // An entry needs all four numbers. Skipped entries leave no gap in the list, so indexes can
    // differ from the profile's numbers until the next save renumbers them.
    if (std::sscanf(para, "%lf %lf %lf %lf", &e.A, &e.B, &e.C, &e.D) != 4) continue;
    e.name = name.str();
    named.push_back(e);
  }
}

void ElevationFilter::Save(CProfile& p) const {
  p.WriteString(kSection, "CurPlane", FormatC("%d %lf %lf %lf %lf %lf", active, tolerance, A, B, C, D).c_str());
  // Load reads only entries below this count, so higher-numbered keys left from a longer list are
  // ignored.
  p.WriteInt(kSection, "PlaneNum", static_cast<int>(named.size()));
  for (size_t i = 0; i < named.size(); ++i) {
    p.WriteString(kSection, FormatC("Plane%dName", static_cast<int>(i)).c_str(), named[i].name.c_str());
    p.WriteString(kSection, FormatC("Plane%dPara", static_cast<int>(i)).c_str(),
                  FormatC("%lf %lf %lf %lf", named[i].A, named[i].B, named[i].C, named[i].D).c_str());
  }
}

// ---------------------------------------------------------------------------------------------

PostaSettingsSet& PostaSettings() {
  // Built on the first call, so code that runs during static initialization can already use it.
  static PostaSettingsSet s;
  return s;
}

// Assigns into the existing object, so references to the set and its records stay valid; the
// contents of lists such as the named elevations are replaced.
void ResetPostaSettings() { PostaSettings() = PostaSettingsSet(); }

CProfile& PostaProfile() {
  static CProfile p;
  // The empty path marks the first use; afterwards the folder is not touched again.
  if (p.GetPath().IsEmpty()) {
    CString dir = KavelConfigDir();
    MakeDirs(dir);
    p.SetPath(dir + "/POSTA.INI");
  }
  return p;
}

namespace {
// f(record) for each record of the settings kept in the profile, in the order they are read.
template <class F>
void ForEachProfileRecord(F&& f) {
  PostaSettingsSet& s = PostaSettings();
  // The comma operator guarantees left to right order. A new record must be added here to be
  // loaded and saved at all.
  f(s.show), f(s.ranges), f(s.colors), f(s.options), f(s.elevation), f(s.view);
}
}  // namespace

// The options step writes layer and storey display into the model store, so call this once the
// model's tables are filled.
void LoadPostaSettings(const CProfile& p) {
  ForEachProfileRecord([&](auto& r) { r.Load(p); });
}

void SavePostaSettings(CProfile& p) {
  ForEachProfileRecord([&](const auto& r) { r.Save(p); });
}
