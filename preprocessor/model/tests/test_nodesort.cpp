// Node sorting and merging: the numbering they give and the references they rewrite.
#include <algorithm>
#include <array>
#include <map>
#include <random>

#include "model/nodes.h"
#include "model/storeys.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

namespace {

class NodeSort : public VekStoreTest {
 protected:
  static void Put(int number, double x, double y, double z, int layer = 0) {
    ModelNode n(NodePoint{x, y, z});
    n.number = number;
    n.layer = static_cast<int16_t>(layer);
    ASSERT_TRUE(InsertNodeRecord(n));
  }
  static int At(double x, double y, double z) {
    for (int p = 0; p < Model().nodes.GetCount(); ++p) {
      const ModelNode& n = *Model().nodes.GetAt(p);
      if (n.x == x && n.y == y && n.z == z) return n.number;
    }
    return 0;
  }
};

TEST_F(NodeSort, MergeKeepsTheLowerNumberAndRewritesReferences) {
  Put(3, 0, 0, 0.0005);
  Put(5, 1, 0, 0);
  Put(7, 0, 0, 0);
  Model().nodes.GetByID(7)->elementCount = 2;
  Model().nodes.GetByID(3)->elementCount = 1;
  Model().nodes.GetByID(7)->restraint = 4;
  NodeSpring s;
  s.node1 = 5, s.node2 = 7, s.stiffness = 1;
  AddOrMergeSpring(s, false);
  NodeDisplacement d;
  d.node = 7;
  Model().nodeDisps.Add(d);
  d.node = 5;
  Model().nodeDisps.Add(d);
  Model().undo.BeginGroup();
  AddNode({9, 9, 9});  // node 1
  Model().undo.EndGroup();
  ASSERT_TRUE(Model().undo.CanUndo());

  EXPECT_EQ(SortNodes(Model(), false, false, nullptr, 0), 1);
  // Old 1 -> 1, 3 -> 2 (survivor), 5 -> 3, 7 merged into 3.
  ASSERT_EQ(Model().nodes.GetCount(), 3);
  EXPECT_EQ(Model().nodes.LastID(), 3);
  const ModelNode& m = *Model().nodes.GetByID(2);
  EXPECT_EQ(m.z, 0.0005);
  EXPECT_EQ(m.elementCount, 3);
  EXPECT_EQ(m.restraint, 4);
  const NodeSpring& t = *Model().springs.GetAt(0);
  EXPECT_EQ(t.node1, 3);
  EXPECT_EQ(t.node2, 2);
  ASSERT_EQ(Model().nodeDisps.GetCount(), 2);
  EXPECT_EQ(Model().nodeDisps.GetAt(0).node, 2);
  EXPECT_EQ(Model().nodeDisps.GetAt(1).node, 3);
  EXPECT_FALSE(Model().undo.CanUndo());
  // Nothing more to merge: no change.
  EXPECT_EQ(SortNodes(Model(), false, false, nullptr, 0), 0);
}

TEST_F(NodeSort, ExactMergeUsesAMillionthAndTowersFollowTheRule) {
  Put(1, 0, 0, 0);
  Put(2, 1e-5, 0, 0);  // stays
  Put(3, 5, 5, 0);
  Put(4, 5, 5 + 1e-7, 0);  // merges into 3
  Model().nodes.GetByID(4)->tower = 2;
  Model().nodes.GetByID(4)->layer = 1;
  EXPECT_EQ(SortNodes(Model(), false, true, nullptr, 0), 1);
  EXPECT_EQ(Model().nodes.GetCount(), 3);
  EXPECT_EQ(Model().nodes.GetByID(3)->tower, 1);  // survivor's new number 3 is not above 4
  EXPECT_EQ(Model().nodes.GetByID(3)->layer, 0);

  ClearModel(Model());
  Put(1, 7, 7, 0);
  Put(2, 0, 0, 0);
  Put(3, 1e-7, 0, 0);
  Put(5, 0, 1e-7, 0);
  Model().nodes.GetByID(2)->shown = 0;  // delete 2 so that the survivor comes after the merged one
  DeleteMarkedNodes();
  Model().nodes.GetByID(3)->tower = 1;
  Model().nodes.GetByID(5)->tower = 4;
  EXPECT_EQ(SortNodes(Model(), false, true, nullptr, 0), 1);
  // Survivor 3 becomes 2, not above 5: keeps its tower.
  EXPECT_EQ(Model().nodes.GetByID(2)->tower, 1);
}

TEST_F(NodeSort, RenumberingIsReproducibleWhateverTheCreationOrder) {
  // A 6 x 6 x 3 grid whose coordinates scatter by up to 0.004 around the grid points (well
  // within the plan tolerance 0.01), created in two different orders: each point gets the same
  // new number both times, and the numbers follow z, then x, then y.
  std::vector<std::array<double, 3>> pts;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-0.004, 0.004);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        pts.push_back({i * 2.0 + jitter(rng), j * 1.5 + jitter(rng), k * 3.0 + jitter(rng) / 4});
  std::map<std::array<double, 3>, int> first;
  for (int run = 0; run < 2; ++run) {
    ClearModel(Model());
    std::vector<std::array<double, 3>> order = pts;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t i = 0; i < order.size(); ++i) Put(static_cast<int>(i + 1), order[i][0], order[i][1], order[i][2]);
    Model().project.SortMode = 1;
    SortNodes(Model(), true, false, nullptr, 0);
    for (const auto& p : pts) {
      int n = At(p[0], p[1], p[2]);
      int k = static_cast<int>(std::lround(p[2] / 3)), i = static_cast<int>(std::lround(p[0] / 2)),
          j = static_cast<int>(std::lround(p[1] / 1.5));
      EXPECT_EQ(n, k * 36 + i * 6 + j + 1);
      if (run == 0)
        first[p] = n;
      else
        EXPECT_EQ(first[p], n);
    }
  }
  // Already in order: nothing changes.
  EXPECT_EQ(SortNodes(Model(), true, false, nullptr, 0), 0);
}

TEST_F(NodeSort, StoreyModeWithoutStoreysSortsByLayer) {
  Put(1, 0, 0, 0, 2);
  Put(2, 1, 0, 0, 0);
  Put(3, 2, 0, 0, 1);
  Model().project.SortMode = 7;
  EXPECT_EQ(SortNodes(Model(), true, false, nullptr, 0), 1);
  EXPECT_EQ(At(1, 0, 0), 1);
  EXPECT_EQ(At(2, 0, 0), 2);
  EXPECT_EQ(At(0, 0, 0), 3);
  Model().project.SortMode = 1;
}

bool g_beamOn12 = false;
bool BeamHolding(int a, int b, CString& text) {
  if (!g_beamOn12) return false;
  text.Format("%d号梁柱", 4);
  return (a == 1 || a == 3) && (b == 1 || b == 3 || b == 5);
}

TEST_F(NodeSort, ForceMergeQuestionAndAllNo) {
  static bool registered = false;
  if (!registered) RegisterNodeReferenceHooks({nullptr, nullptr, BeamHolding}), registered = true;
  g_beamOn12 = true;
  Put(1, 0, 0, 0);
  Put(3, 0, 0, 0.001);
  Put(5, 0.005, 0, 0);
  ui().answers = {1};  // "全否"
  EXPECT_EQ(SortNodes(Model(), false, false, nullptr, 0), 0);
  EXPECT_EQ(Model().nodes.GetCount(), 3);
  ASSERT_EQ(ui().messages.size(), 1u);  // one question, then suppressed
  EXPECT_EQ(ui().messages[0],
            "节点1和3同处在4号梁柱单元上，强行合并将导致单元长度为0或单元形状不符合要求。如果要强行合并, "
            "合并之后最好删除4号梁柱单元！ 是否强行合并？");
  // "是" merges the pair asked about; the next pair is asked again.
  ui().Clear();
  ui().answers = {4, 2};
  EXPECT_EQ(SortNodes(Model(), false, false, nullptr, 0), 1);
  EXPECT_EQ(ui().messages.size(), 2u);
  EXPECT_EQ(Model().nodes.GetCount(), 2);
  g_beamOn12 = false;
}

TEST_F(NodeSort, MergeOfSelectedNodesOnly) {
  Put(1, 0, 0, 0);
  Put(2, 0, 0, 0);
  Put(3, 4, 0, 0);
  Put(4, 4, 0, 0);
  Model().nodes.GetByID(3)->selected = Model().nodes.GetByID(4)->selected = 1;
  MergeSelectedNodes(Model());
  EXPECT_EQ(Model().nodes.GetCount(), 3);
  EXPECT_EQ(At(0, 0, 0), 0 + 1);  // the first of the pair that was not selected
  EXPECT_EQ(Model().nodes.GetByID(3)->x, 4);
  EXPECT_EQ(Model().nodes.GetByID(3)->selected, 0);
}

}  // namespace
