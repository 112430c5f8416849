// postprocessor/doc/PostaKinds: the element kinds Posta shows, one line each: Posta's kind registry.
//
// A kind is named by its group code, the code of the service library's kind table
// (analysislib/element_kinds.h: the job record's group types, the element file NAME.T<type>). Beside
// the code each line holds what only Posta knows of the kind:
// - its table in the store (the job loader's table number),
// - the stem of its keys in the profile (show<stem>, s<stem>ID and e<stem>ID, color<stem>),
// - the range of numbers it shows (with its row's text), its check boxes on the object page (frames show their beams
// and
//   their columns apart, so they have two) and its colour,
// - its bit in the pick masks and its short name in the information texts,
// - its record list in the storey report,
// - its button in the member force diagram and force text dialogs.
// The integration lines and rectangles are Posta's own kind, with no group code.
//
// What Posta does with a kind's records (show, draw, weigh, pick, describe) is reached through the
// kind's table (WithKindTable), whose record type picks the kind's own functions.
//
// The one order: the lines stand in the order a user sees the kinds, the order of the object page's
// boxes, the colour buttons and the profile's keys (the saved settings list their keys in it, so it
// keeps the profile's bytes), and of two pick targets at one distance the earlier line's is kept. Every list of kinds
// walks the lines in this order; the storey report alone takes its own lists' order (ReportKindOfList), in which the
// weights have always been summed. The job loader's order is the `table` column.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "doc/InfoText.h"
#include "doc/ReportModel.h"
#include "doc/Settings.h"

struct PostaModelStore;

// A check box of the object page: its place among the page's twenty boxes, its control id and the
// flag it sets (at < 0: no box).
struct ObjectShowBox {
  int at;
  unsigned id;
  const char* text;
  uint8_t ObjectShowSettings::*flag;
  // The table whose records enable the box: an IdRangeSettings kind, kShowIntegrals for the
  // integration items, -1 for a box that is always enabled (a kind's box: its number range).
  int table;
};
inline constexpr int kShowIntegrals = 100;
inline constexpr int kObjectShowBoxes = 20;

struct PostaKind {
  int type;              // group code; kIntegrationItems for Posta's own integration lines and rectangles
  int table;             // its table in the store, the job loader's table number (-1: the integration items)
  const char* key;       // stem of its profile keys
  int idRange;           // IdRangeSettings kind of its shown number range (-1: none)
  const char* rangeRow;  // the range's row on the number range page
  ObjectShowBox box;     // the kind's box (its beams, for a frame kind)
  ObjectShowBox column;  // a frame kind's columns (at -1: none)
  uint32_t ColorSettings::*color;
  int pick;          // PickKind bit
  const char* name;  // short name in the information texts and the hover mark
  int report;        // ReportList of its records in a storey (0: none)
  // Its button in the member force diagram (buttons 1-6) and force text dialogs (1-8), numbered
  // from 1, and the button's control id (0: not in these dialogs). The stress contour dialog uses
  // the same radio group for its own six kinds, button by button.
  int button;
  unsigned buttonId;
};
inline constexpr int kIntegrationItems = -1;
inline constexpr int kKindButtons = 8;

namespace posta_kinds_detail {
using S = ObjectShowSettings;
using R = IdRangeSettings;
using C = ColorSettings;
inline constexpr ObjectShowBox kNoBox{-1, 0, nullptr, nullptr, -1};
constexpr ObjectShowBox Box(int at, unsigned id, const char* text, uint8_t S::*flag) {
  return {at, id, text, flag, -1};
}

// clang-format off
inline constexpr PostaKind kKinds[] = {
    // code table key       number range and its row
    //   object page box(es)
    //   colour           pick bit       short name             storey list     button and its id
    {3, 0, "Frame", R::kFrame, "框架单元",
         Box(0, 1108, "框架梁单元", &S::showFrameb), Box(1, 1109, "框架柱/斜柱单元", &S::showFramec),
         &C::colorFrame,  kPickFrame,  "梁柱",                 kReportFrames,  1, 1194},
    {30, 2, "Sframe", R::kSframe, "钢框架单元",
         Box(2, 1110, "钢框架梁单元", &S::showSframeb), Box(3, 1111, "钢框架柱/斜柱单元", &S::showSframec),
         &C::colorSframe, kPickSframe, "钢梁柱",               kReportSframes, 2, 1178},
    {8, 5, "Truss", R::kTruss, "桁架单元",
         Box(4, 1112, "桁架单元", &S::showTruss), kNoBox,
         &C::colorTruss,  kPickTruss,  "桁架",                 kReportTrusses, 3, 1179},
    {6, 3, "Cframe", R::kCframe, "平面曲梁单元",
         Box(5, 1113, "平面曲梁单元", &S::showCframe), kNoBox,
         &C::colorCframe, kPickCframe, "曲梁",                 kReportCframes, 4, 1180},
    {7, 1, "Vframe", R::kVframe, "变截面梁单元",
         Box(6, 1114, "变截面梁单元", &S::showVframe), kNoBox,
         &C::colorVframe, kPickVframe, "变截面梁柱",           kReportVframes, 5, 1181},
    {10, 4, "Pipe", R::kPipe, "管道单元",
         Box(7, 1115, "管道单元", &S::showPipe), kNoBox,
         &C::colorPipe,   kPickPipe,   "管道",                 kReportPipes,   6, 1182},
    {2, 6, "Plane", R::kPlane, "平面单元",
         Box(8, 1116, "平面单元", &S::showPlane), kNoBox,
         &C::colorPlane,  kPickPlane,  "平面单元",             kReportPlanes,  0, 0},
    {12, 10, "Threed", R::kThreed, "8节点三维非协调元",
         Box(9, 1117, "八节点三维非协调元", &S::showThreed), kNoBox,
         &C::colorThreed, kPickThreed, "8节点非协调元",        kReportBricks,  0, 0},
    {11, 9, "Sol21", R::kSol21, "4-21节点三维等参元",
         Box(10, 1118, "4-21节点三维等参元", &S::showSol21), kNoBox,
         &C::colorSol21,  kPickSol21,  "4-21节点协调元",       kReportSol21s,  0, 0},
    {17, 11, "Sol8r", R::kSol8r, "带旋转自由度的8节点三维元",
         Box(11, 1119, "带旋角的8节点三维元", &S::showSol8r), kNoBox,
         &C::colorSol8r,  kPickSol8r,  "8节点带转角非协调元",  kReportSol8rs,  0, 0},
    {18, 12, "S16", R::kS16, "16节点三维非协调元",
         Box(12, 1120, "16节点三维非协调元", &S::showS16), kNoBox,
         &C::colorS16,    kPickS16,    "16节点非协调元",       kReportS16s,    0, 0},
    {14, 8, "Shell", R::kShell, "板壳单元",
         Box(13, 1121, "板壳单元", &S::showShell), kNoBox,
         &C::colorShell,  kPickShell,  "板壳",                 kReportShells,  0, 0},
    {5, 7, "Wall", R::kWall, "墙单元",
         Box(14, 1122, "墙单元", &S::showWall), kNoBox,
         &C::colorWall,   kPickWall,   "墙",                   kReportWalls,   7, 1183},
    {kIntegrationItems, -1, "Inte", -1, nullptr,
         Box(15, 1126, "内力积分线和矩形", &S::showInte), kNoBox,
         &C::colorInte,   kPickIntegral, "积分线和面",         0,              8, 1200},
};
// clang-format on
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

// The group codes of the storey report's element lists, list 1 (after the nodes) first.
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

// The kinds' boxes of the object page at their places; the page's other boxes are left empty
// (at -1) for the page to fill.
inline constexpr std::array<ObjectShowBox, kObjectShowBoxes> kKindShowBoxes = [] {
  std::array<ObjectShowBox, kObjectShowBoxes> b{};
  b.fill(posta_kinds_detail::kNoBox);
  for (const PostaKind& k : kPostaKinds)
    for (ObjectShowBox x : {k.box, k.column})
      if (x.at >= 0) {
        x.table = k.idRange >= 0 ? k.idRange : kShowIntegrals;
        b[static_cast<size_t>(x.at)] = x;
      }
  return b;
}();

// The number of records the store holds of a kind.
int KindRecordCount(const PostaModelStore& m, const PostaKind& k);

// f(table) with the store's table of group code `type` (nothing for a code Posta does not show). The
// tables stand in the job loader's order (the lines' `table` column).
template <class Store, class F>
void WithKindTable(Store& m, int type, F&& f) {
  const auto tables = std::tie(m.frames, m.vframes, m.sframes, m.cframes, m.pipes, m.trusses, m.planes, m.walls,
                               m.shells, m.sol21s, m.threeds, m.sol8rs, m.s16s);
  static_assert(std::tuple_size_v<decltype(tables)> == kPlKinds);
  const auto each = [&]<size_t... I>(std::index_sequence<I...>) {
    ((kPlKindType[I] == type ? (void)f(std::get<I>(tables)) : void()), ...);
  };
  each(std::make_index_sequence<kPlKinds>{});
}
