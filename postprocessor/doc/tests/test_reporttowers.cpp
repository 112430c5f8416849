// Towers of members and elements spanning two towers, from the nodes' heights.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "doc/ReportTowers.h"
#include "doc/ModelStore.h"
#include "kavellib/records.h"

namespace {

// Node number -> (Z, tower), as the storey builder hands the rules its node values.
struct Heights {
  std::map<int, std::pair<double, int>> nodes;
  bool operator()(int n, double& z, int& tower) const {
    auto it = nodes.find(n);
    if (it == nodes.end()) return false;
    z = it->second.first, tower = it->second.second;
    return true;
  }
};

}  // namespace

TEST(ReportTowers, MembersAndElements) {
  const Heights h{{{1, {0, 1}}, {2, {3, 2}}, {3, {3.0005, 1}}, {4, {-1, 3}}, {5, {6, 1}}}};
  EXPECT_EQ(MemberTower(1, 2, h), 2);  // upper end J
  EXPECT_EQ(MemberTower(2, 1, h), 2);  // upper end I
  EXPECT_EQ(MemberTower(3, 2, h), 2);  // level within 0.001: the larger tower
  EXPECT_EQ(MemberTower(2, 3, h), 2);
  EXPECT_EQ(MemberTower(1, 99, h), 0);  // missing end
  const struct {
    std::vector<int> nodes;
    int tower;
  } cases[] = {
      {{2, 3}, 2},                        // level: largest
      {{1, 4}, 1},                        // only a lower node: the first node's tower
      {{1, 2, 5}, 1},                     // two higher nodes: the last one wins
      {{1, 5, 2}, 2}, {{1, 4, 0, 2}, 2},  // unused corner slot skipped
      {{0, 99}, 0},                       // no node
  };
  for (const auto& c : cases) EXPECT_EQ(ElementTower(c.nodes.data(), int(c.nodes.size()), h), c.tower);
}

TEST(ReportTowers, GravityPartOfLoads) {
  // Cases: 1 down 10, 2 down 4, 3 up 6 (no gravity), 4 down 8 but not in the factor list.
  const double sums[4][6] = {{1, 0, -10, 0, 0, 2}, {0, 0, -4, 0, 0, 0}, {0, 0, 6, 0, 0, 0}, {0, 0, -8, 0, 0, 0}};
  double block[4][6] = {{5, 0, 0, 0, 0, 0}};
  DNumFactors f;
  f.Insert(1, 1.0, 1), f.Insert(2, 0.5, 1), f.Insert(3, 1.0, 0), f.Insert(9, 1.0, 0);
  EXPECT_DOUBLE_EQ(AddLoads(sums, block, 4, f), 10 + 0.5 * 4);
  EXPECT_DOUBLE_EQ(block[0][0], 6);
  EXPECT_DOUBLE_EQ(block[3][2], -8);
}
