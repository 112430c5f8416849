// kavelresult/result_recycle: member-by-member reads of the force files from either stream a caller
// owns (std::ifstream or bifstream). The first call on a stream that is not open opens the file and
// reads its header; each call gives the next member; 0 when no member is left or the file is damaged,
// and the stream is then closed.
#pragma once

#include <string_view>

#include "kavelresult/DResult.h"

namespace kresult {

// Frame-shaped files (U3, U30, U7): the member's sections and one block per combination.
template <class S>
int recycle_frame_member(const DResult& r, std::string_view ext, S& in, DFrameMemberForces& out);
// End-force files (U6, U8, U10): the member's values of every combination.
template <class S>
int recycle_end_member(const DResult& r, std::string_view ext, S& in, DMemberEndForces& out);

// Steel-check results (FGV): the member's number and its records of every checked combination.
template <class S>
int recycle_check(const DResult& r, S& in, int& member, std::vector<DSframeCheckResult>& out);

}  // namespace kresult
