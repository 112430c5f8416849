// postprocessor/doc/SteelCheck: the steel checker's results on steel members.
//
// A member's check records (one per checked combination; per section twenty values, 0 the position
// and 1..18 the checker's quantities) reduce to seven governing maxima and seven ratios to their
// limits. Posta writes one of them on every steel member, lists a member's full check as a text,
// and picks the members whose ratio lies inside or outside an interval. Quantities F1..F15 sit at
// these section places: F1 1, F2 2, F3 4, F4 5, F5 6, F6 7, F7 3, F8 8, F9 11, F10 13, F11 14, F12 15,
// F13 16, F14 17, F15 18.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "doc/ResultPicture.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"

// Section place of F1..F15 (index 1..15).
extern const int kCheckPlace[16];

// Seven ratios (|F2|, |F4|, |F6|, |F9/F11|, |F10/F11|, |F12/F13|, |F14/F15|; a quotient only where its
// limit exceeds 1e-8) and seven maxima (|F1|, |F3|, |F5|, |F9|, |F10|, |F12|, |F14|).
void SummarizeSteelCheck(CSortedIDVector<DSframeCheck>& records, double ratios[7], double maxima[7]);

struct SteelCheckDisplay : ResultPicture {
  uint8_t kind = 0;      // 0 off; 1 the largest value of the quantity; 2 the largest ratio to its limit
  uint8_t quantity = 0;  // 0..6
  double largest = 0;
  std::map<int, double> values;  // member number -> number shown
  bool IsShown() const override { return kind != 0; }
  void Clear() override { kind = 0, values.clear(); }
  unsigned ExclusionGroups() const override { return kElementValuesGroup; }
  // Reads every member's check records for the chosen value; the pictures sharing a group with it
  // are switched off first.
  void Read();
  std::string Describe() const override;
  // A steel frame's value, when the data filter passes it.
  void AppendLabel(const PictureObject& object, std::vector<std::string>& lines) const override;
};

// The member's check text; "读取校核结果文件失败！" when the member or its results are missing.
std::string SteelCheckText(int member);
// The text of a member's check records (one per checked combination, numbered by position from 1);
// the records' sections are cleaned in place.
std::string FormatSteelCheckText(int member, CSortedIDVector<DSframeCheck>& records);
// The completion of the single-member check pick: the text goes to an information window.
void ShowSteelCheckText(int pickCount, const int* picked);

// Picking steel members by a check ratio.
struct SteelSelection {
  int quantity = 0;    // ratio 0..6
  int pickedMode = 1;  // 0: members already picked stay picked; 1: this run alone decides
  int condition = 1;   // 0: val1 <= q <= val2; 1: q <= val1 or q >= val2
  double val1 = -0.05, val2 = 1.0;
  // The dialog's values: val1 > val2 are swapped.
  void SetValues(double v1, double v2);
  // Picks the steel members of m by their ratios in `results`; returns the number picked by this
  // run.
  int Select(PostaModelStore& m, DResult& results);
};
