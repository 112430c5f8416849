// postprocessor/doc/PostaKinds: the element kinds Posta shows, one line each.
//
// A kind is named by its group code, the code of the service library's kind table
// (analysislib/element_kinds.h: the job record's group types, the element file NAME.T<type>). Beside
// the code each line holds what only Posta knows of the kind: the range of numbers it shows, its
// check boxes on the object page (frames show their beams and their columns apart, so they have two)
// and its button in the member force diagram and force text dialogs. The integration lines and
// rectangles are Posta's own kind, with no group code.
//
// The lines stand in the order of the store's element tables as the job loader fills them (the
// index of a line with an element file is the loader's table number); the object page and the
// dialogs order their boxes and buttons by their own columns.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "doc/Settings.h"

struct PostaModelStore;

// A check box of the object page: its place among the page's twenty boxes, its control id and the
// flag it sets (at < 0: no box).
struct ObjectShowBox {
  int at;
  unsigned id;
  uint8_t ObjectShowSettings::*flag;
  // The table whose records enable the box: an IdRangeSettings kind, kShowIntegrals for the
  // integration items, -1 for a box that is always enabled (a kind's box: its number range).
  int table;
};
inline constexpr int kShowIntegrals = 100;
inline constexpr int kObjectShowBoxes = 20;

struct PostaKind {
  int type;              // group code; kIntegrationItems for Posta's own integration lines and rectangles
  int idRange;           // IdRangeSettings kind of its shown number range (-1: none)
  ObjectShowBox box;     // the kind's box (its beams, for a frame kind)
  ObjectShowBox column;  // a frame kind's columns (at -1: none)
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
inline constexpr ObjectShowBox kNoBox{-1, 0, nullptr, -1};
constexpr ObjectShowBox Box(int at, unsigned id, uint8_t S::*flag) { return {at, id, flag, -1}; }

// clang-format off
inline constexpr PostaKind kKinds[] = {
    // code  number range  object page box                 columns' box                  button and its id
    {3,  R::kFrame,  Box(0, 1108, &S::showFrameb),   Box(1, 1109, &S::showFramec),  1, 1194},
    {7,  R::kVframe, Box(6, 1114, &S::showVframe),   kNoBox,                        5, 1181},
    {30, R::kSframe, Box(2, 1110, &S::showSframeb),  Box(3, 1111, &S::showSframec), 2, 1178},
    {6,  R::kCframe, Box(5, 1113, &S::showCframe),   kNoBox,                        4, 1180},
    {10, R::kPipe,   Box(7, 1115, &S::showPipe),     kNoBox,                        6, 1182},
    {8,  R::kTruss,  Box(4, 1112, &S::showTruss),    kNoBox,                        3, 1179},
    {2,  R::kPlane,  Box(8, 1116, &S::showPlane),    kNoBox,                        0, 0},
    {5,  R::kWall,   Box(14, 1122, &S::showWall),    kNoBox,                        7, 1183},
    {14, R::kShell,  Box(13, 1121, &S::showShell),   kNoBox,                        0, 0},
    {11, R::kSol21,  Box(10, 1118, &S::showSol21),   kNoBox,                        0, 0},
    {12, R::kThreed, Box(9, 1117, &S::showThreed),   kNoBox,                        0, 0},
    {17, R::kSol8r,  Box(11, 1119, &S::showSol8r),   kNoBox,                        0, 0},
    {18, R::kS16,    Box(12, 1120, &S::showS16),     kNoBox,                        0, 0},
    {kIntegrationItems, -1, Box(15, 1126, &S::showInte), kNoBox,                    8, 1200},
};
// clang-format on
}  // namespace posta_kinds_detail

inline constexpr const auto& kPostaKinds = posta_kinds_detail::kKinds;
inline constexpr int kPostaKindCount = static_cast<int>(std::size(kPostaKinds));

// ---- Tables derived from the lines

// The group codes of the kinds with an element file, in the loader's table order.
inline constexpr int kPlKinds = static_cast<int>(
    std::ranges::count_if(kPostaKinds, [](const PostaKind& k) { return k.type != kIntegrationItems; }));
inline constexpr std::array<int, kPlKinds> kPlKindType = [] {
  std::array<int, kPlKinds> t{};
  int n = 0;
  for (const PostaKind& k : kPostaKinds)
    if (k.type != kIntegrationItems) t[static_cast<size_t>(n++)] = k.type;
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
// tables stand in the order of the kinds' lines.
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
