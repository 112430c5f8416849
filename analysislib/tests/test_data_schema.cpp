// The data-file schemas: each line's keywords are distinct names of the grammar, their fallbacks lie
// in their ranges, and every keyword of every line, written with all the others of its line as the
// pre-processor writes numbers, reads back through the data-line grammar with its own values (a
// keyword that another one's name contains, T= and TG=, D= and DIR1=, takes only its own).
#include <gtest/gtest.h>

#include <analysislib/data_schema.h>
#include <analysislib/segment_reader.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using alib::schema::Keyword;
using alib::schema::LineSchema;
using alib::schema::Value;

// The values a keyword takes on the test line: its count (three load cases; four for a list).
int values_of(const Keyword& k) {
  return k.count == alib::schema::kPerLoadCase ? 3 : k.count == alib::schema::kList ? 4 : k.count;
}

// A value of keyword number `key`, position j, inside the keyword's range and telling keywords and
// positions apart where the range leaves room.
double sample(const Keyword& k, int key, int j) {
  const alib::schema::Range& r = k.range;
  const double spread = 10.0 * (key + 1) + j;
  switch (r.kind) {
    case alib::schema::Range::kWithin: {
      const double span = r.high - r.low;
      const int steps = k.value == Value::kInt ? static_cast<int>(span) + 1 : 97;
      const double step = k.value == Value::kInt ? 1.0 : span / 96.0;
      return r.low + step * ((key * 7 + j * 3) % steps);
    }
    case alib::schema::Range::kAbove:
    case alib::schema::Range::kAtLeast: return r.low + 1 + spread;
    default: return (j % 2 ? -1 : 1) * spread;
  }
}

std::string number(const Keyword& k, double v) {
  char b[32];
  if (k.value == Value::kInt)
    std::snprintf(b, sizeof b, "%d", static_cast<int>(v));
  else
    std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

TEST(DataSchema, EveryLineHoldsDistinctKeywordsOfTheGrammar) {
  std::set<std::string> lines;
  for (const LineSchema* s : alib::schema::all_line_schemas()) {
    EXPECT_TRUE(lines.insert(std::string(s->segment) + "/" + std::string(s->line)).second) << s->line;
    std::set<std::string_view> names;
    for (const Keyword& k : s->keys) {
      const std::string where = std::string(s->segment) + " " + std::string(s->line) + " " + std::string(k.text);
      ASSERT_GE(k.text.size(), 2u) << where;
      EXPECT_EQ(k.text.back(), '=') << where;
      EXPECT_EQ(k.c_str()[k.text.size()], '\0') << where << ": the text is a C string";
      EXPECT_TRUE(names.insert(k.name()).second) << where << " twice";
      EXPECT_TRUE(k.name()[0] >= 'A' && k.name()[0] <= 'Z') << where;
      for (char c : k.name()) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << where;
      EXPECT_TRUE(k.count >= 1 || k.count == alib::schema::kPerLoadCase || k.count == alib::schema::kList) << where;
      if (k.value != Value::kWord) {
        EXPECT_TRUE(k.range.holds(k.fallback) || k.fallback == 0) << where;
      }
      EXPECT_EQ(s->find(k.name()), &k) << where;
    }
  }
  EXPECT_EQ(alib::schema::all_line_schemas().size(), lines.size());
  // A lookup that names a keyword of another line finds nothing.
  EXPECT_EQ(alib::schema::kWall.find("ALFA"), nullptr);
  EXPECT_NE(alib::schema::kSpecHead.find("ALFA"), nullptr);
}

TEST(DataSchema, EveryKeywordReadsBackItsOwnValues) {
  for (const LineSchema* s : alib::schema::all_line_schemas()) {
    // the whole line: "1 KEY=v v ... KEY=v ..." in the schema's order
    std::string text = "1 ";
    std::vector<std::vector<double>> want;
    for (size_t i = 0; i < s->keys.size(); ++i) {
      const Keyword& k = s->keys[i];
      text += std::string(k.text);
      std::vector<double> v;
      if (k.value == Value::kWord) {
        text += "H400*200*8*12 ";
      } else {
        for (int j = 0; j < values_of(k); ++j) {
          const std::string t = number(k, sample(k, static_cast<int>(i), j));
          v.push_back(std::stod(t));
          text += t + " ";
        }
      }
      want.push_back(v);
    }
    alib::DataLine line;
    line.assign(text, 1);
    const std::vector<std::string> keys = line.keys();
    ASSERT_EQ(keys.size(), s->keys.size()) << s->segment << " " << s->line << ": " << text;
    for (size_t i = 0; i < s->keys.size(); ++i) {
      const Keyword& k = s->keys[i];
      const std::string where = std::string(s->segment) + " " + std::string(s->line) + " " + std::string(k.text);
      EXPECT_EQ(keys[i], k.name()) << where;
      if (k.value == Value::kWord) continue;
      const int n = values_of(k);
      alib::DataFault fault = alib::DataFault::None;
      if (k.value == Value::kInt) {
        std::vector<int32_t> got(static_cast<size_t>(n), -999);
        EXPECT_EQ(line.get_ints(k.name(), got.data(), n, fault), n) << where;
        for (int j = 0; j < n; ++j) EXPECT_EQ(got[size_t(j)], want[i][size_t(j)]) << where << " value " << j;
      } else {
        std::vector<double> got(static_cast<size_t>(n), -999);
        EXPECT_EQ(line.get_reals(k.name(), got.data(), n, fault), n) << where;
        for (int j = 0; j < n; ++j) EXPECT_DOUBLE_EQ(got[size_t(j)], want[i][size_t(j)]) << where << " value " << j;
      }
      EXPECT_EQ(fault, alib::DataFault::None) << where;
      for (int j = 0; j < n; ++j) EXPECT_TRUE(k.range.holds(want[i][size_t(j)])) << where << " sample " << j;
    }
  }
}

// The writer's texts are checked against the line's schema when they compile.
static_assert(alib::schema::names_only_keys_of(alib::schema::kWall, "M=%1d Q=%1d %1d %1d %1d N=%1d "));
static_assert(alib::schema::names_only_keys_of(alib::schema::kBlockMethod, "\nRITZ\nV=24 P=%d ERROR=0.00001"));
static_assert(alib::schema::kSpecHead["TG"].unit == alib::schema::Unit::kTime);

}  // namespace
