// loadlist: the load-case list of an element line of the analysis data file.
#pragma once

#include <string>

#include "kavellib/valuearray.h"

// "L=" and, for every load case from 1 to the highest in the list, the entry's load number or
// 0, each followed by a blank, then one closing blank; "L=0 " for an empty list. The line is
// taken to hold startColumn characters already; the pending part is written with " &" and a
// line break before a value once it has passed column 120.
std::string LoadListText(const LoadCaseList& L, int startColumn);
