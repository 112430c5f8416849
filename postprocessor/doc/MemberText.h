// postprocessor/doc/MemberText: the pieces the member kinds' information texts share
// (doc/KindText.cpp).
//
// A member kind's text (KindInfoText of its record) follows the head "<number>号<short name>" and
// uses the CR LF line breaks of every information text.
#pragma once

#include <string>

#include "doc/InfoText.h"
#include "kavellib/blockvector.h"
#include "kavellib/records.h"

// The heading of the member forces: axial force, shear and moment in planes 1-2 and 1-3, torsion.
extern const char* const kForceHeading;
// The six values v[0..5], each in the printf format f.
std::string Six(const char* f, const double* v);

// The text of a frame-shaped member (pick kind kPickFrame, kPickSframe or kPickVframe): end nodes,
// the largest deflection per case and combination (unless its bending releases reach 100), then the
// section forces of every combination with each component's largest and smallest value and the
// combination that gives it.
std::string FrameText(int kind, const DSframeBase& m);
// The text of a member whose results are the six forces at a few sections: end nodes, then, when
// the results were read (best not null), the heading and each component's largest value, then the
// per-combination detail.
std::string SectionForcesText(int nodeI, int nodeJ, const double* best, const std::string& detail);
// The same with the member's force table of type Force: read(table) reads it (false: no results);
// detail(force, best) gives a combination's lines and keeps each component's largest value in best
// (KeepLargest).
template <class Force, class Read, class Detail>
std::string SectionForcesText(int nodeI, int nodeJ, Read read, Detail detail) {
  CSortedIDVector<Force> t;
  if (!read(t)) return SectionForcesText(nodeI, nodeJ, nullptr, std::string());
  std::string lines;
  double best[6] = {};
  for (int p = 0; p < t.GetCount(); ++p) lines += detail(*t.GetAt(p), best);
  return SectionForcesText(nodeI, nodeJ, best, lines);
}
