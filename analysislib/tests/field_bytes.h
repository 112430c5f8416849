// Tests of the field lists: a record's bytes as its field list writes them.
#pragma once

#include <gtest/gtest.h>

#include <analysislib/element_files.h>

#include <vector>

template <class R, class... Ctx>
std::vector<unsigned char> encode(R r, const Ctx&... ctx) {
  alib::RecordOut out;
  alib::RecordArchive a(out);
  r.fields(a, ctx...);
  EXPECT_TRUE(a.ok());
  return out.data();
}
