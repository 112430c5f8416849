// postprocessor/doc/PostaKinds: the element kinds Posta shows, one line each: Posta's kind registry.
//
// A kind is named by its group code, the code of the service library's kind table
// (analysislib/element_kinds.h: the job record's group types, the element file NAME.T<type>). Beside
// the code each line holds what only Posta knows of the kind:
// - its table in the store (the job loader's table number),
// - the stem of its keys in the profile (show<stem>, s<stem>ID and e<stem>ID, color<stem>),
// - its row on the number range page, its check boxes on the object page (frames show their beams and
//   their columns apart, so they have two), its colour until the user picks one and its button in the
//   colour dialog,
// - its short name in the information texts,
// - its record list in the storey report,
// - its button in the member force diagram and force text dialogs.
// What the line's place gives is not written: its bit in the pick masks, its number range, its boxes'
// places and flags, and the index of its saved show flags and colour (the settings hold them in
// arrays in the lines' order). A new kind is one line here and its own folder under
// postprocessor/kinds/: its record (POSTA_ELEMENT_RECORD: code, file section, block), its section
// and load tables in the library file (POSTA_KIND_TABLES) and its results in the pictures
// (POSTA_KIND_FORCES or POSTA_KIND_STRESSES, doc/KindReaders.h), its information text
// (KindInfoText), weight and load sums (GetWeight, GetGravityLoad), display test and drawing
// (IsShown, Draw; an area kind's ElementOutline), each found by the record's type wherever a list
// of kinds is walked (a solid kind's faces and edges, ShapeOf; doc/SolidKind.h declares what a
// solid kind gives). The store makes the kind's tables from its line and the folder's header, which
// the build gathers with the folder's sources (postprocessor/kinds/CMakeLists.txt).
// The integration lines and rectangles are Posta's own kind, with no group code.
//
// What Posta does with a kind's records (show, draw, weigh, pick, describe) is reached through the
// kind's table (WithKindTable), whose record type picks the kind's own functions.
//
// The one order: the lines stand in the order a user sees the kinds, the order of the object page's
// boxes, the colour buttons and the profile's keys (the saved settings list their keys in it, so it
// keeps the profile's bytes), and of two pick targets at one distance the earlier line's is kept. Every
// list of kinds walks the lines in this order; the storey report alone takes its own lists' order (the
// `report` column), in which the weights have always been summed. The job loader's order is the
// `table` column.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

struct PostaModelStore;

// A check box of the object page: its place on the page, its control id, its text and the flag it sets
// (ObjectShowSettings::Flag; at < 0: no box). A kind's boxes take the page's first places in the lines'
// order, and their flags are numbered as their places.
struct ObjectShowBox {
  int at;
  unsigned id;
  const char* text;
  int flag;
  // The table whose records enable the box: an IdRangeSettings kind, kShowIntegrals for the
  // integration items, -1 for a box that is always enabled (a kind's box: its number range).
  int table;
};
inline constexpr int kShowIntegrals = 100;

struct PostaKind {
  int type;                  // group code; kIntegrationItems for Posta's own integration lines and rectangles
  int table;                 // its table in the store, the job loader's table number (-1: the integration items)
  const char* key;           // stem of its profile keys
  const char* rangeRow;      // its row on the number range page (nullptr: no number range)
  ObjectShowBox box;         // the kind's box (its beams, for a frame kind)
  ObjectShowBox column;      // a frame kind's columns (at -1: none)
  uint32_t colour;           // its colour until the user picks one (COLORREF 0x00BBGGRR)
  const char* colourButton;  // its button's text in the colour dialog
  const char* name;          // short name in the information texts and the hover mark
  int report;                // ReportList of its records in a storey (0: none)
  // Its button in the member force diagram (buttons 1-6) and force text dialogs (1-8), numbered
  // from 1, and the button's control id (0: not in these dialogs). The stress contour dialog uses
  // the same radio group for its own six kinds, button by button.
  int button;
  unsigned buttonId;
  // Its layer pair in a DXF drawing: the strokes' layer and the labels', with their colour numbers
  // (the pairs are declared in the lines' order, after the nodes').
  struct Layers {
    const char* name;
    int colour;
    const char* text;
    int textColour;
  } dxf;
  // Its pass in drawing the whole model and, while the view is dragged, the divisor that thins its
  // records (every count/thinning-th is drawn; 0: all of them).
  int pass;
  int thinning;
  // Derived from the line's place, not written in the lines (kKinds sets them; the initializers keep
  // the lines from having to name them):
  int line = 0;     // its index in kPostaKinds: the index of its colour in ColorSettings
  int pick = 0;     // its PickKind bit, 2 << line (bit 1 is the nodes')
  int idRange = 0;  // its IdRangeSettings kind: 1 + the kinds with a number range before it (-1: none)
};
inline constexpr int kIntegrationItems = -1;
// The passes of a whole-model drawing, in the order they are drawn (a later pass draws over an
// earlier one in the wire frame): the solids' faces, collected over every solid kind and drawn
// farthest first; the area elements; the members; then the integration items, which have a pass of
// their own.
enum KindPass { kSolidPass, kAreaPass, kMemberPass, kOwnPass };
inline constexpr int kKindButtons = 8;

namespace posta_kinds_detail {
inline constexpr ObjectShowBox kNoBox{-1, 0, nullptr, -1, -1};
constexpr ObjectShowBox Box(unsigned id, const char* text) { return {0, id, text, -1, -1}; }

// clang-format off
inline constexpr PostaKind kLines[] = {
    // code table key       number range row
    //   object page box(es)
    //   colour     colour button           short name              storey list  button and its id
    //   DXF layer pair: strokes and labels, with their colour numbers; drawing pass, thinning
    {3, 0, "Frame", "框架单元",
         Box(1108, "框架梁单元"), Box(1109, "框架柱/斜柱单元"),
         0xFFFF,     "框架单元",             "梁柱",                 2,  1, 1194,
         {"FRAME", 1, "FRAMETXT", 210}, kMemberPass, 5000},
    {30, 2, "Sframe", "钢框架单元",
         Box(1110, "钢框架梁单元"), Box(1111, "钢框架柱/斜柱单元"),
         0xBEBE,     "钢框架单元",           "钢梁柱",               1,  2, 1178,
         {"SFRAME", 2, "SFRAMETXT", 201}, kMemberPass, 5000},
    {8, 5, "Truss", "桁架单元",
         Box(1112, "桁架单元"), kNoBox,
         0xFF0080,   "桁架单元",             "桁架",                 3,  3, 1179,
         {"TRUSS", 85, "TRUSSTXT", 225}, kMemberPass, 5000},
    {6, 3, "Cframe", "平面曲梁单元",
         Box(1113, "平面曲梁单元"), kNoBox,
         0xFF00FF,   "曲梁单元",             "曲梁",                 4,  4, 1180,
         {"CFRAME", 82, "CFRAMETXT", 220}, kMemberPass, 0},
    {7, 1, "Vframe", "变截面梁单元",
         Box(1114, "变截面梁单元"), kNoBox,
         0xFF80FF,   "变截面梁单元",         "变截面梁柱",           5,  5, 1181,
         {"VFRAME", 72, "VFRAMETXT", 221}, kMemberPass, 0},
    {10, 4, "Pipe", "管道单元",
         Box(1115, "管道单元"), kNoBox,
         0xC080FF,   "管道单元",             "管道",                 6,  6, 1182,
         {"PIPE", 62, "PIPETXT", 181}, kMemberPass, 0},
    {2, 6, "Plane", "平面单元",
         Box(1116, "平面单元"), kNoBox,
         0x80FF00,   "平面单元",             "平面单元",             7,  0, 0,
         {"PLANE", 68, "PLANETXT", 188}, kAreaPass, 0},
    {12, 10, "Threed", "8节点三维非协调元",
         Box(1117, "八节点三维非协调元"), kNoBox,
         0xFFFF80,   "八节点三维非协调元",   "8节点非协调元",        8,  0, 0,
         {"THREED", 90, "THREEDTXT", 240}, kSolidPass, 0},
    {11, 9, "Sol21", "4-21节点三维等参元",
         Box(1118, "4-21节点三维等参元"), kNoBox,
         0x8080,     "4-21节点三维等参元",   "4-21节点协调元",       9,  0, 0,
         {"SOL21", 10, "SOL21TXT", 191}, kSolidPass, 600},
    {17, 11, "Sol8r", "带旋转自由度的8节点三维元",
         Box(1119, "带旋角的8节点三维元"), kNoBox,
         0xC6C6,     "带旋角的8节点三维元",  "8节点带转角非协调元",  10, 0, 0,
         {"SOL8R", 3, "SOL8RTXT", 190}, kSolidPass, 3000},
    {18, 12, "S16", "16节点三维非协调元",
         Box(1120, "16节点三维非协调元"), kNoBox,
         0x404080,   "16节点三维非协调元",   "16节点非协调元",       11, 0, 0,
         {"S16", 4, "S16TXT", 241}, kSolidPass, 0},
    {14, 8, "Shell", "板壳单元",
         Box(1121, "板壳单元"), kNoBox,
         0x8000,     "板壳",                 "板壳",                 12, 0, 0,
         {"SHELL", 1, "SHELLTXT", 150}, kAreaPass, 4000},
    {5, 7, "Wall", "墙单元",
         Box(1122, "墙单元"), kNoBox,
         0xFF0000,   "墙",                   "墙",                   13, 7, 1183,
         {"WALL", 6, "WALLTXT", 171}, kAreaPass, 4000},
    {kIntegrationItems, -1, "Inte", nullptr,
         Box(1126, "内力积分线和矩形"), kNoBox,
         0xFF,       "积分线和矩形",         "积分线和面",           0,  8, 1200,
         {"INTEGRAL", 8, "INTEGRALTXT", 160}, kOwnPass, 0},
};
// clang-format on

// The lines with what their places give: the line number, the pick bit, the number range, and the
// boxes' places and flags (each line's box, then a frame kind's columns).
inline constexpr auto kKinds = [] {
  std::array<PostaKind, std::size(kLines)> k{};
  int range = 1, at = 0;
  for (size_t i = 0; i < k.size(); ++i) {
    k[i] = kLines[i];
    k[i].line = static_cast<int>(i);
    k[i].pick = 2 << i;
    k[i].idRange = k[i].rangeRow ? range++ : -1;
    for (ObjectShowBox* b : {&k[i].box, &k[i].column})
      if (b->text) {
        b->at = b->flag = at++;
        b->table = k[i].idRange >= 0 ? k[i].idRange : kShowIntegrals;
      }
  }
  return k;
}();
}  // namespace posta_kinds_detail

inline constexpr const auto& kPostaKinds = posta_kinds_detail::kKinds;
inline constexpr int kPostaKindCount = static_cast<int>(std::size(kPostaKinds));
static_assert(
    [] {
      // The integration items come last, after the kinds with an element file (the colour
      // buttons of those come first, line by line).
      for (size_t i = 0; i + 1 < std::size(kPostaKinds); ++i)
        if (kPostaKinds[i].type == kIntegrationItems) return false;
      return kPostaKinds[std::size(kPostaKinds) - 1].type == kIntegrationItems;
    }(),
    "the integration items' line is the last");

// ---- Tables derived from the lines

// The group codes of the kinds with an element file, in the loader's table order.
inline constexpr int kPlKinds = static_cast<int>(
    std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.type != kIntegrationItems; }));
inline constexpr std::array<int, kPlKinds> kPlKindType = [] {
  std::array<int, kPlKinds> t{};
  for (const PostaKind& k : kPostaKinds)
    if (k.type != kIntegrationItems) t[static_cast<size_t>(k.table)] = k.type;
  return t;
}();

// The storey report's element lists (list 0 is the nodes'), and their group codes, list 1 first.
inline constexpr int kReportKindCount =
    static_cast<int>(std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.report > 0; }));
inline constexpr std::array<int, kReportKindCount> kReportListType = [] {
  std::array<int, kReportKindCount> t{};
  for (const PostaKind& k : kPostaKinds)
    if (k.report > 0) t[static_cast<size_t>(k.report - 1)] = k.type;
  return t;
}();

// The control ids of the member dialogs' kind buttons, button 1 first.
inline constexpr std::array<unsigned, kKindButtons> kKindButtonIds = [] {
  std::array<unsigned, kKindButtons> ids{};
  for (const PostaKind& k : kPostaKinds)
    if (k.button > 0) ids[static_cast<size_t>(k.button - 1)] = k.buttonId;
  return ids;
}();

// The kind of member dialog button `button` (1-8); nullptr for another number.
constexpr const PostaKind* KindOfButton(int button) {
  for (const PostaKind& k : kPostaKinds)
    if (k.button > 0 && k.button == button) return &k;
  return nullptr;
}

// The kind of a group code; nullptr when Posta does not show it.
constexpr const PostaKind* PostaKindOf(int type) {
  for (const PostaKind& k : kPostaKinds)
    if (k.type == type) return &k;
  return nullptr;
}

// The line of a pick bit; nullptr for the node bit or another.
constexpr const PostaKind* PostaKindOfPick(int bit) {
  for (const PostaKind& k : kPostaKinds)
    if (k.pick == bit) return &k;
  return nullptr;
}

// The kinds' boxes of the object page, in their places (the page's first), and the number of them.
inline constexpr int kKindShowBoxes =
    static_cast<int>(std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.box.text != nullptr; }) +
                     std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.column.text != nullptr; }));
inline constexpr std::array<ObjectShowBox, kKindShowBoxes> kKindBoxes = [] {
  std::array<ObjectShowBox, kKindShowBoxes> b{};
  for (const PostaKind& k : kPostaKinds)
    for (const ObjectShowBox& x : {k.box, k.column})
      if (x.at >= 0) b[static_cast<size_t>(x.at)] = x;
  return b;
}();

// The number of records the store holds of a kind.
int KindRecordCount(const PostaModelStore& m, const PostaKind& k);

// f(table) with the store's table of group code `type` (nothing for a code Posta does not show).
template <class Store, class F>
void WithKindTable(Store& m, int type, F&& f) {
  std::apply(
      [&](auto&... table) {
        const auto one = [&](auto& t) {
          using R = std::remove_cvref_t<decltype(*t.GetAt(0))>;
          // A search of its own rather than PostaKindOf's pointer: compilers with the sanitizers
          // do not fold a test of an address against null in a constant expression.
          static_assert(std::ranges::any_of(kPostaKinds, [](const PostaKind& k) { return k.type == R::kType; }),
                        "a table of a kind without a line");
          if (R::kType == type) f(t);
        };
        (one(table), ...);
      },
      m.kinds);
  static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(m.kinds)>> == kPlKinds,
                "one table for each line with an element file");
}

// The record class of a store table.
template <class Table>
using KindRecordOf = std::remove_cvref_t<decltype(*std::declval<Table&>().GetAt(0))>;

// f(table) for each of the store's element tables (in the loader's table order).
template <class Store, class F>
void ForEachKindTable(Store& m, F&& f) {
  std::apply([&](auto&... table) { (f(table), ...); }, m.kinds);
}
