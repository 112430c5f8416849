// coloroptions: defaults, profile entries and the blackening for printing.
#include "view/coloroptions.h"
#include <cstdio>
#include <cstring>
#include "base/profile.h"

namespace {
const char* kSection = "COLOR";
// Item numbers (1-based) blackened for printing: selection, node and element lines, texts,
// loads, marks, axis grids, load-guide regions, direction marks and meshing boundaries.
const int kBlackened[29] = {1,  2,  3,  5,  7,  9,  11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34};
// One profile key holding several consecutive colours: first is the 1-based item number, and def
// has the same text form as the stored value.
struct ListEntry {
  const char* key;
  int first, count;
  const char* def;
};
// The count must be 2, 6 or 9, the lengths for which ParseList has a format.
const ListEntry kLists[] = {
    {"ELE", 2, 9, "0x8080FF,0xFFFF,0xFFFF00,0xFF00,0x6200C4,0xFFFF00,0xC0C0C0,0xFF0000,0x808000"},
    {"ELETEXT", 11, 6, "0xFFFF,0xFFFF00,0xFF00,0xFF0FFF,0xFFFFFF,0xFF0000"},
    {"ELELOAD", 17, 6, "0xFF8000,0xFF8000,0xFF8000,0xFF8000,0xFF00,0xFFFFFF"},
    {"AXIS", 28, 2, "0x80C8FF,0xFFFFFF"},
    {"STIFFREG", 30, 2, "0x808000,0x6200C4"},
    {"DIRECT", 32, 2, "0xA000A0,0x8000"}};
struct SingleEntry {
  const char* key;
  int item;
  int def;
};
// These items fill the gaps between the lists. Together the two tables cover items 1 to 34 without
// overlap, so SetDefaults leaves no colour unset; a changed entry must keep that.
const SingleEntry kSingles[] = {{"SELLECT", 1, 255},     {"STIFFEND", 23, 6422724}, {"TIGHTWIRE", 24, 0xFFFFFF},
                                {"REST", 25, 0x8000FF},  {"WALLHOLE", 26, 0x8000},  {"WINDC", 27, 0x8000FF},
                                {"BOUNDC", 34, 0xFF00FF}};

void ParseList(const char* text, int32_t* out, int count) {
  unsigned v[9] = {};
  static const char* kFormats[] = {nullptr,
                                   nullptr,
                                   "%x,%x",
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   "%x,%x,%x,%x,%x,%x",
                                   nullptr,
                                   nullptr,
                                   "%x,%x,%x,%x,%x,%x,%x,%x,%x"};
  // Nine targets are passed whatever the count; sscanf ignores those its format does not use. %x
  // also accepts the 0x prefix.
  int got = std::sscanf(text, kFormats[count], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  // Reading stops at the first bad number and the remaining items keep their value: "0xFF,zz" for
  // "AXIS" changes item 28 and leaves item 29. Empty text gives a negative got and changes
  // nothing.
  for (int i = 0; i < count && i < got; ++i) out[i] = (int32_t)v[i];
}
}  // namespace

ColorOptions::ColorOptions() { SetDefaults(); }

void ColorOptions::SetDefaults() {
  toLayer = 0;
  printBlack = 1;
  back = 0;
  for (const SingleEntry& s : kSingles) items[s.item - 1] = s.def;
  for (const ListEntry& l : kLists) ParseList(l.def, items + l.first - 1, l.count);
}

void ColorOptions::Load(const CProfile& p) {
  // Must come first, since ParseList leaves items it cannot read untouched and these then hold
  // their defaults.
  SetDefaults();
  toLayer = p.GetInt(kSection, "ToLayer", 0);
  printBlack = p.GetInt(kSection, "PRINTBLACK", 1);
  back = p.GetInt(kSection, "BACK", 0);
  for (const SingleEntry& s : kSingles) items[s.item - 1] = p.GetInt(kSection, s.key, s.def);
  for (const ListEntry& l : kLists) {
    CString text = p.GetString(kSection, l.key, l.def);
    ParseList((const char*)text, items + l.first - 1, l.count);
  }
}

void ColorOptions::Save(CProfile& p) const {
  auto list = [&](const char* key, int first, int count) {
    // Nine colours of at most 10 characters and 8 commas make 98, so the buffer is never filled.
    char buf[256] = "";
    size_t n = 0;
    for (int i = 0; i < count; ++i)
      n += std::snprintf(buf + n, sizeof buf - n, i ? ",0x%x" : "0x%x", (unsigned)items[first - 1 + i]);
    p.WriteString(kSection, key, buf);
  };
  p.WriteInt(kSection, "ToLayer", toLayer);
  p.WriteInt(kSection, "PRINTBLACK", printBlack);
  p.WriteInt(kSection, "BACK", back);
  // Keys and item numbers are repeated by hand from kSingles and kLists, at index item - 1. They
  // must match, or Load would put a colour into another item.
  p.WriteInt(kSection, "SELLECT", items[0]);
  list("ELE", 2, 9);
  list("ELETEXT", 11, 6);
  list("ELELOAD", 17, 6);
  p.WriteInt(kSection, "STIFFEND", items[22]);
  p.WriteInt(kSection, "TIGHTWIRE", items[23]);
  p.WriteInt(kSection, "REST", items[24]);
  p.WriteInt(kSection, "WALLHOLE", items[25]);
  p.WriteInt(kSection, "WINDC", items[26]);
  p.WriteInt(kSection, "BOUNDC", items[33]);
  list("AXIS", 28, 2);
  list("STIFFREG", 30, 2);
  list("DIRECT", 32, 2);
}

void ColorOptions::BlackenForPrinting() {
  if (!printBlack) return;
  for (int i = 0; i < 29; ++i) {
    // Each call needs its RestoreAfterPrinting before the next: a second call would save the zeros
    // over the real colours. The background is not touched.
    m_saved[i] = items[kBlackened[i] - 1];
    items[kBlackened[i] - 1] = 0;
  }
}

void ColorOptions::RestoreAfterPrinting() {
  // printBlack must have the same value as in BlackenForPrinting. Turned off in between, it would
  // leave the colours black; turned on, it would overwrite them with old saved ones.
  if (!printBlack) return;
  for (int i = 0; i < 29; ++i) items[kBlackened[i] - 1] = m_saved[i];
}
