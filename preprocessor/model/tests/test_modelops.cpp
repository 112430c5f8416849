// Node commands, whole-model operations (renumbering, unused data, data check, support check)
// and model-wide editing, driven headless as the prompt bar would drive them. Every command
// is checked against the saved project bytes before, after undo and after redo.
#include <algorithm>
#include <cstring>
#include <functional>

#include "model/modeledit.h"
#include "model/modelkinds.h"
#include "model/modeltables.h"
#include "model/nodecommands.h"
#include "model/nodes.h"
#include "model/othersections.h"
#include "model/projectfile.h"
#include "model/storeymodel.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "model/tests/samebytes.h"
#include "model/tests/vektest.h"

namespace {

// A stand-in element kind: two-node links with a material number, enough to see the kinds'
// hooks called with the right numbers.
struct Link {
  // A link names its two end nodes by number, not by pointer, so renumbering has to rewrite a and
  // b through the hooks below. Material numbers also start at 1; 0 stands for a link without a
  // material.
  int a, b;
  int16_t material;
};
// One list for the whole process, because the registered hooks read it directly and capture
// nothing. SetUp and TearDown both empty it, so no test sees the links of another.
std::vector<Link> g_links;

// Registers the links under the frame kind and hooks them into node renumbering. From then on the
// whole-model operations reach g_links only through these callbacks: one counts node uses, one
// visits material numbers, one rewrites node numbers.
void InstallLinkKind() {
  ElementKindHooks h;
  h.kind = kKindFrames;
  // The vector is indexed by node number, so slot 0 stays unused and a number outside the vector
  // is skipped. Each end adds one: links 1-2 and 2-3 give node 2 a count of 2 and nodes 1 and 3 a
  // count of 1.
  h.countNodeUses = [](std::vector<int16_t>& uses) {
    for (const Link& l : g_links)
      for (int n : {l.a, l.b})
        if (n >= 1 && n < static_cast<int>(uses.size())) ++uses[static_cast<size_t>(n)];
  };
  // The callback gets a reference to the number held in the link, so one visit serves both for
  // marking the materials in use and for writing new numbers back.
  h.visitMaterials = [](const std::function<void(int16_t&)>& fn) {
    for (Link& l : g_links) fn(l.material);
  };
  RegisterElementKind(h);
  NodeReferenceHooks r;
  // The map is indexed from 0: map[n - 1] holds the new number of old node n, and H is the highest
  // old number it covers. If nodes 3, 7 and 9 remain, map[8] is 3 and a link end of 9 becomes 3.
  // Numbers outside 1 to H stay as they are.
  r.rewrite = [](const int* map, int H) {
    for (Link& l : g_links)
      for (int* n : {&l.a, &l.b})
        if (*n >= 1 && *n <= H) *n = map[*n - 1];
  };
  RegisterNodeReferenceHooks(r);
}

// Fixture of the command tests. A test sets a command's input in Model(), marks nodes as selected,
// queues the prompt answers in ui() and calls the command, then looks at the model and at the
// messages ui() collected.
class ModelOps : public VekStoreTest {
 protected:
  void SetUp() override {
    VekStoreTest::SetUp();
    // The static initialiser runs once per process, so the link kind is registered by the first
    // test only. The hooks stay registered afterwards, which is why each test empties g_links
    // instead of removing them.
    static bool once = (InstallLinkKind(), true);
    (void)once;
    g_links.clear();
    // The command inputs live as long as the process: each test starts from their defaults.
    Model().nodeLoadInput = NodeLoadInputRecord();
    Model().springInput = SpringInputRecord();
    Model().nodeTemperatureInput = 0;
    Model().nodeTowerInput = 1;
    // Choice 2 leaves a direction as it is, 1 fixes it and 0 frees it, so by default a restraint
    // command changes nothing.
    std::fill(std::begin(Model().nodeRestraintChoice), std::end(Model().nodeRestraintChoice), 2);
    Model().nodeMassInput = Vector6();
    Model().nodeGenerationMode = 1, Model().nodeSegmentCount = 2,
    Model().nodeQuadCounts[0] = Model().nodeQuadCounts[1] = 2;
    Model().nodeDispTemplate = NodeDisplacement();
    Model().scaleParams = ScaleParamsRecord();
    Model().copyCount = 1;
    Model().spectrum = SpectrumData();
    Model().eigen = EigenOptions();
    Model().history = HistoryData();
    Model().historyLoads.clear();
  }
  void TearDown() override {
    // The hooks outlive this fixture, so the links go before the store is torn down and cannot be
    // counted for a model they do not belong to.
    g_links.clear();
    VekStoreTest::TearDown();
  }
  // Gives the node an undo group of its own, so that undoing a later command does not take the
  // node away with it. In an empty model the numbers run 1, 2, 3 in the order of the calls, and
  // the tests rely on that.
  static int Add(double x, double y, double z) {
    Model().undo.BeginGroup();
    int n = AddNode({x, y, z});
    Model().undo.EndGroup();
    return n;
  }
  // Sets the flag directly, without a picking command. The numbers must belong to existing nodes,
  // as the result of the lookup is used unchecked.
  static void Select(std::initializer_list<int> nodes) {
    for (int n : nodes) Model().nodes.GetByID(n)->selected = 1;
  }
  // A node's load entry holds a position in the shared vector table, counted from 1. A missing
  // entry, or one of 0, reads as a zero vector, so tests that care about the difference look at
  // FindCase themselves.
  static Vector6 LoadOf(int node, int lc = 1) {
    const LoadCaseEntry* e = Model().nodes.GetByID(node)->loads.FindCase(lc);
    return e && e->GetInt() > 0 ? Model().nodeLoadVectors.GetAt(e->GetInt() - 1) : Vector6();
  }
  // Runs a command of one undo group; the saved project after it, after its undo and after
  // its redo are the bytes after, before and after.
  static void ExpectUndoRedoRestores(const std::function<void()>& command) {
    // The limit is set before the first image, so the setting is the same in all the images
    // compared. It must allow at least one group, or there would be nothing to undo.
    Model().project.undoLimit = 1000;
    std::vector<uint8_t> before = BuildProjectImage();
    command();
    std::vector<uint8_t> after = BuildProjectImage();
    // Without this test a command that does nothing would pass the undo and redo comparisons. An
    // ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_NE(before, after) << "the command changed nothing";
    // Just one group is undone, so a command that spread its changes over two groups would fail
    // the comparison that follows.
    ASSERT_EQ(Model().undo.UndoGroup(), 1);
    EXPECT_TRUE(SameBytes(BuildProjectImage(), before)) << "undo";
    ASSERT_EQ(Model().undo.RedoGroup(), 1);
    // The model is left as after the redo, so the calling test goes on with the command applied
    // once.
    EXPECT_TRUE(SameBytes(BuildProjectImage(), after)) << "redo";
  }
};

// ---------------------------------------------------------------------------------------------
// Node commands

TEST_F(ModelOps, NodeLoadOperationsShareVectorsAndUndo) {
  for (int i = 0; i < 3; ++i) Add(i, 0, 0);
  Model().project.currentLoadCase = 2;
  // The fields are the value, the component from 1 to 6 and the operation: 1 sets, 2 adds, 3
  // subtracts, 4 zeroes one component and 5 clears all six. Component 3 is v[2] of the stored
  // vector.
  Model().nodeLoadInput = {-10, 3, 2};  // add Fz = -10
  ExpectUndoRedoRestores([] {
    Select({1, 2});
    ApplyNodeLoad(Model());
  });
  Select({1, 2});
  ApplyNodeLoad(Model());
  // The helper left -10 on both nodes after its redo, and this second application adds another
  // -10.
  EXPECT_DOUBLE_EQ(LoadOf(1, 2).v[2], -20);
  EXPECT_DOUBLE_EQ(LoadOf(2, 2).v[2], -20);
  // Equal sums share one entry of the vector table: both nodes hold the same index, not two equal
  // vectors.
  EXPECT_EQ(Model().nodes.GetByID(1)->loads.FindCase(2)->GetInt(),
            Model().nodes.GetByID(2)->loads.FindCase(2)->GetInt());
  EXPECT_EQ(Model().nodeLoadVectors.GetCount(), 2);  // the -10 vector stays until the purge
  EXPECT_EQ(Model().nodes.GetByID(1)->loads.FindCase(1), nullptr);
  // Clearing all six on a node without loads leaves it without an entry.
  Model().nodeLoadInput.operation = 5;
  Select({3});
  ApplyNodeLoad(Model());
  EXPECT_EQ(Model().nodes.GetByID(3)->loads.GetCount(), 0);
  // Subtract, set and zero one component.
  struct {
    uint8_t op, comp;
    double value, fz, mx;
  } cases[] = {{3, 3, 5, -25, 0}, {1, 4, 7, -25, 7}, {4, 3, 0, 0, 7}};
  // The cases build on each other for node 1: -20 - 5 gives Fz = -25, setting component 4 gives Mx
  // = 7 beside it, and zeroing component 3 leaves only Mx. Node 2 must keep its -20, although it
  // shared the vector at the start.
  for (auto& c : cases) {
    Model().nodeLoadInput = {c.value, c.comp, c.op};
    Select({1});
    ApplyNodeLoad(Model());
    EXPECT_DOUBLE_EQ(LoadOf(1, 2).v[2], c.fz);
    EXPECT_DOUBLE_EQ(LoadOf(1, 2).v[3], c.mx);
  }
  // Only the vectors still in use survive: Mx = 7 of node 1 and Fz = -20 of node 2. The reads
  // after the purge go through the nodes' indices, so they also show that these were adjusted to
  // the shortened table.
  PurgeNodeLoadVectors();
  EXPECT_EQ(Model().nodeLoadVectors.GetCount(), 2);
  EXPECT_DOUBLE_EQ(LoadOf(1, 2).v[3], 7);
  EXPECT_DOUBLE_EQ(LoadOf(2, 2).v[2], -20);
}

TEST_F(ModelOps, AttributeCommandsAndTheirUndo) {
  Add(0, 0, 0), Add(1, 0, 0);
  Model().nodes.GetByID(1)->restraint = 0x20;  // Rz fixed
  // Restraints are bits, with Ux in bit 0 and Rz in bit 5. Fixing Ux and keeping Rz turns 0x20
  // into 0x21 on node 1 and 0 into 0x01 on node 2.
  Model().nodeRestraintChoice[0] = 1, Model().nodeRestraintChoice[1] = 0, Model().nodeRestraintChoice[5] = 2;
  ExpectUndoRedoRestores([] {
    Select({1, 2});
    ApplyNodeRestraint(Model());
  });
  EXPECT_EQ(Model().nodes.GetByID(1)->restraint, 0x21);  // Rz kept, Ux fixed
  EXPECT_EQ(Model().nodes.GetByID(2)->restraint, 0x01);
  Model().nodeMassInput = Vector6();
  // The sign of a mass is dropped: -1 is stored as 1, just like the 1 beside it.
  Model().nodeMassInput.v[0] = -1, Model().nodeMassInput.v[1] = 1;
  ExpectUndoRedoRestores([] {
    Select({1});
    ApplyNodeMass(Model());
  });
  // massIndex counts from 1, like the load indices, hence the -1.
  const Vector6& m = Model().nodeMassVectors.GetAt(Model().nodes.GetByID(1)->massIndex - 1);
  EXPECT_EQ(m.v[0], 1);
  EXPECT_EQ(m.v[1], 1);
  Model().nodeTemperatureInput = -20;
  ExpectUndoRedoRestores([] {
    Select({2});
    ApplyNodeTemperature(Model());
  });
  EXPECT_EQ(Model().nodes.GetByID(2)->temperature, -20);
  Model().nodeTowerInput = 3;
  ExpectUndoRedoRestores([] {
    Select({1, 2});
    ApplyNodeTower(Model());
  });
  EXPECT_EQ(Model().nodes.GetByID(2)->tower, 3);
  // Towers start at 1. The refused 0 must leave node 1 in tower 3 from the command before.
  Model().nodeTowerInput = 0;
  Select({1});
  ApplyNodeTower(Model());
  EXPECT_EQ(ui().LastMessage(), CString("塔号必须大于0！"));
  EXPECT_EQ(Model().nodes.GetByID(1)->tower, 3);
}

TEST_F(ModelOps, SpringsDisplacementsInformationAndDistance) {
  Add(0, 0, 0), Add(3, 4, 0);
  Model().springInput = SpringInputRecord();
  Model().springInput.stiffness = -500;  // stored positive
  // With toPoint set, the vector is a target point and the spring's direction is that point minus
  // the node: (0, 0, 10) - (3, 4, 0) = (-3, -4, 10).
  Model().springInput.toPoint = 1;
  Model().springInput.vector[0] = 0, Model().springInput.vector[1] = 0, Model().springInput.vector[2] = 10;
  Select({2});
  ApplyGroundSpring(Model());
  ASSERT_EQ(Model().springs.GetCount(), 1);
  const NodeSpring* s = Model().springs.GetAt(0);
  EXPECT_EQ(s->stiffness, 500);
  EXPECT_EQ(s->direction[0], -3);
  EXPECT_EQ(s->direction[2], 10);
  Select({2});
  ReverseGroundSprings(Model());
  EXPECT_EQ(Model().springs.GetAt(0)->direction[2], -10);
  // No node lies at the second point, so nothing is added; the count of 2 after the next call
  // proves it, as the ground spring is already there.
  ApplyLinkSpring(Model(), {0, 0, 0}, {5, 5, 5});
  EXPECT_EQ(ui().LastMessage(), CString("没有捕捉到节点！"));
  ApplyLinkSpring(Model(), {0, 0, 0}, {3, 4, 0});
  ASSERT_EQ(Model().springs.GetCount(), 2);
  EXPECT_EQ(Model().springs.GetAt(1)->node2, 2);

  Model().nodeDispTemplate = NodeDisplacement();
  Model().nodeDispTemplate.direction[0] = 0;
  Select({1});
  ApplyPrescribedDisplacement(Model());
  EXPECT_EQ(ui().LastMessage(), CString("指定节点位移的数据不全，可能没有输入位移或者没有输入方向！"));
  Model().nodeDispTemplate.direction[2] = 1;
  *Model().nodeDispTemplate.values.ElementAt(0) = 0.01;
  // The second pass repeats node and direction, so it has to find the first entry instead of
  // adding another.
  for (int twice = 0; twice < 2; ++twice) {
    Select({1});
    ApplyPrescribedDisplacement(Model());
  }
  ASSERT_EQ(Model().nodeDisps.GetCount(), 1);  // the same direction is overwritten
  EXPECT_EQ(Model().nodeDisps.GetAt(0).node, 1);

  ui().Clear();
  ShowNodeInfo(Model());  // nothing selected: nothing shown
  EXPECT_TRUE(ui().messages.empty());
  // The distance is the square root of 9 + 16 + 144 = 169, which is 13.
  ShowPointDistance(Model(), {0, 0, 0}, {3, 4, 12});
  ASSERT_EQ(ui().messages.size(), 1u);
  EXPECT_EQ(ui().messages[0], CString("两点间距与坐标差\n距离=13\r\nX坐标差值=3\r\nY坐标差值=4\r\nZ坐标差值=12"));
}

TEST_F(ModelOps, GenerationAlongSegmentsQuadrilateralsAndLines) {
  Add(0, 0, 0);
  Model().nodeGenerationMode = 4;
  // The count includes both ends of the segment, so 2 makes the end points only and anything
  // smaller is refused.
  ui().textAnswers = {"2"};
  GenerateNodes(Model(), {{0, 0, 0}, {6, 0, 0}});
  EXPECT_EQ(Model().nodes.GetCount(), 2);  // the start node was reused
  ui().textAnswers = {"1"};
  GenerateNodes(Model(), {{0, 0, 0}, {6, 0, 0}});
  EXPECT_EQ(ui().LastMessage(), CString("输入的数字错误：小于2"));
  ExpectUndoRedoRestores([] {
    // Four points over a length of 6 lie 2 apart, at x = 0, 2, 4 and 6. Both ends exist already,
    // so only x = 2 and x = 4 are new, and the first of them becomes node 3.
    ui().textAnswers = {"4"};
    GenerateNodes(Model(), {{0, 0, 0}, {6, 0, 0}});
  });
  EXPECT_EQ(Model().nodes.GetCount(), 4);
  EXPECT_EQ(FindNodeAt({2, 0, 0}), 3);

  ClearModel(Model());
  ui().Clear();
  Model().nodeGenerationMode = 5;
  // Crossed sides are refused.
  GenerateNodes(Model(), {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}});
  EXPECT_EQ(ui().LastMessage(), CString("四边形的两条边相交,节点生成失败!"));
  EXPECT_EQ(Model().nodes.GetCount(), 0);
  // Counts below 2 are asked again; 3 along 1-2 and 4 along 2-3 make a 3 x 4 grid.
  ui().textAnswers = {"1 4", "3 4"};
  GenerateNodes(Model(), {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}});
  EXPECT_EQ(Model().nodes.GetCount(), 12);
  EXPECT_EQ(ui().prompts[1], CString("2 2"));
  EXPECT_EQ(ui().prompts[3], CString("2 2"));  // asked again with the last accepted counts
  // Message 0 is the refusal of the crossed sides above, so the complaint about the counts comes
  // second.
  EXPECT_EQ(ui().messages[1], CString("两边生成的节点数必须同时大于2"));
  // Three points along the side of 4 lie 2 apart and four along the side of 3 lie 1 apart, so (2,
  // 2, 0) is an inner point of the grid and (4, 1, 0) is on its edge.
  EXPECT_GT(FindNodeAt({2, 2, 0}), 0);
  EXPECT_GT(FindNodeAt({4, 1, 0}), 0);

  Model().nodeGenerationMode = 7;
  // This mode takes two lines of two points each and makes a node where they cross: x = 10 meets y
  // = 5.
  GenerateNodes(Model(), {{10, 0, 0}, {10, 10, 0}, {5, 5, 0}, {15, 5, 0}});
  EXPECT_GT(FindNodeAt({10, 5, 0}), 0);
}

// ---------------------------------------------------------------------------------------------
// Whole-model operations

TEST_F(ModelOps, RenumberModelFollowsEveryReference) {
  MakeStoreys(1, 3);
  for (int i = 0; i < 9; ++i) Add(i, 0, 0);
  // The gaps make the new numbers differ from the old: 3, 7 and 9 become 1, 2 and 3. Node n was
  // made at x = n - 1, so old node 9 can be recognised by x = 8.
  for (int n : {1, 2, 4, 5, 6, 8}) RemoveNodeRecord(n);  // nodes 3, 7, 9 remain
  g_links = {{3, 9, 1}, {7, 3, 1}};
  NodeSpring sp;
  sp.node1 = 9, sp.node2 = 7, sp.stiffness = 1;
  AddOrMergeSpring(sp, true);
  NodeDisplacement d;
  d.node = 7;
  Model().nodeDisps.Add(d);
  HistoryLoad h;
  h.node = 9;
  Model().historyLoads.push_back(h);
  // This history entry was made for old node 3, a number that belongs to another node after the
  // renumbering. The history therefore has to be empty afterwards.
  Model().undo.BeginGroup();
  Model().undo.Add(new NodeTemperatureUndo(*Model().nodes.GetByID(3)));
  Model().undo.EndGroup();
  ASSERT_EQ(RenumberModel(Model()), 1);
  ASSERT_EQ(Model().nodes.GetCount(), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Model().nodes.GetByID(k)->number, k);
  EXPECT_EQ(Model().nodes.GetByID(3)->x, 8);
  EXPECT_EQ(g_links[0].a, 1);
  EXPECT_EQ(g_links[0].b, 3);
  EXPECT_EQ(g_links[1].a, 2);
  EXPECT_EQ(Model().springs.GetAt(0)->node1, 3);
  EXPECT_EQ(Model().springs.GetAt(0)->node2, 2);
  EXPECT_EQ(Model().nodeDisps.GetAt(0).node, 2);
  EXPECT_EQ(Model().historyLoads[0].node, 3);
  // All the nodes lie at z = 0, so the list of storey 0 must hold the three new numbers in order,
  // without the deleted ones.
  const NumberList& L = StoreyRecords()[0].nodes;
  ASSERT_EQ(L.GetCount(), 3);
  EXPECT_EQ(L.GetAt(0), 1);
  EXPECT_EQ(L.GetAt(2), 3);
  EXPECT_FALSE(Model().undo.CanUndo());
  EXPECT_TRUE(ui().modified);
  // Numbered already: nothing changes and the history survives.
  Model().undo.BeginGroup();
  Model().undo.Add(new NodeTemperatureUndo(*Model().nodes.GetByID(1)));
  Model().undo.EndGroup();
  // Reset, because the first run set the flag; only then does false say something about the second
  // run.
  ui().modified = false;
  EXPECT_EQ(RenumberModel(Model()), 0);
  EXPECT_TRUE(Model().undo.CanUndo());
  EXPECT_FALSE(ui().modified);
}

TEST_F(ModelOps, UnusedMaterialsGoAndNumbersFollow) {
  for (int i = 0; i < 4; ++i) {
    MaterialRecord m;
    m.grade = 20 + 5 * i;
    AddMaterial(m, 0, 0, 0);
  }
  Add(0, 0, 0), Add(1, 0, 0);
  // Materials 2 and 4 are used and become 1 and 2. Number 7 does not exist, so its link falls back
  // to 0, and a link without a material stays at 0.
  g_links = {{1, 2, 2}, {1, 2, 4}, {1, 2, 7}, {1, 2, 0}};
  DeleteUnusedData(Model());
  ASSERT_EQ(Model().materials.GetCount(), 2);
  EXPECT_EQ(Model().materials.GetAt(0).grade, 25);
  EXPECT_EQ(Model().materials.GetAt(1).grade, 35);
  EXPECT_EQ(g_links[0].material, 1);
  EXPECT_EQ(g_links[1].material, 2);
  EXPECT_EQ(g_links[2].material, 0);
  EXPECT_EQ(g_links[3].material, 0);
  EXPECT_EQ(ui().statusTexts.back(), CString("完成无用信息的删除"));
}

// Several contradictions are planted at once: a displacement on a missing node 5, mode 15 where
// only 10 are computed, a spectrum without a modal analysis and a time history without curves.
TEST_F(ModelOps, ConsistencyRepairsReportEachOnce) {
  Add(0, 0, 0);
  NodeDisplacement d;
  d.node = 5;
  Model().nodeDisps.Add(d);
  Model().spectrum.direction1 = 1;
  Model().spectrum.modeNumbers = {1, 2, 15};
  Model().spectrum.damping = {0.05f, 0.05f, 0.05f};
  Model().eigen.computeModes = 0;
  Model().eigen.modeCount = 10;
  Model().history.analysisOn = 1;
  CheckModelConsistency(Model());
  EXPECT_EQ(Model().spectrum.modeNumbers, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Model().spectrum.damping.size(), 2u);
  EXPECT_EQ(Model().eigen.computeModes, 1);
  EXPECT_EQ(Model().nodeDisps.GetCount(), 0);
  EXPECT_EQ(Model().history.analysisOn, 0);
  std::vector<CString> expected = {
      "如果要进行地震反应谱计算或时程分析，必须进行振型计算，系统将自动设置振型计算参数！",
      "地震反应谱中参与计算的振型编号大于振型计算个数，系统将作自动删除这些振型编号！",
      "没有输入时程分析的荷载曲线或加速度曲线，没有为任何节点指定荷载曲线或加速度曲线，系统将作自动取消时程分析功能！",
      "给某个不存在的节点(节点号为5)指定了任意方向的位移或转角，系统将删除相应项！"};
  // Comparing the whole list also fixes the order of the checks and shows that no repair is
  // reported twice.
  EXPECT_EQ(ui().messages, expected);
}

// The time history by modal superposition asks for modes as the spectrum does, and its mode list
// loses the modes beyond the count with their damping entries; the stability option goes with
// solids first, then with walls that have openings.
TEST_F(ModelOps, ConsistencyOfModalHistoryAndStabilityOption) {
  // Static, so that the hooks can read the flags without capturing them; each case sets both
  // before its check.
  static bool solids = false, openings = false;
  ElementKindHooks walls, solidKind;
  walls.kind = kKindWalls, solidKind.kind = kKindSolids;
  walls.blocksStability = [] { return openings; };
  solidKind.blocksStability = [] { return solids; };
  RegisterElementKind(walls);
  RegisterElementKind(solidKind);
  const CString kModes = "如果要进行地震反应谱计算或时程分析，必须进行振型计算，系统将自动设置振型计算参数！";
  const CString kEmpty = "采用了振型迭加法作时程分析，但是没有输入需要迭加的振型编号，请输入相关参数！";
  const CString kDrop =
      "时程分析参数中的振型迭加法所用的某些振型号大于振型计算个数，系统将删除这些振型号和对应的阻尼项！";
  const CString kSolid = "KAVEL的整体稳定性计算目前不能支持三维实体元，系统将取消此选项！";
  const CString kWall = "KAVEL的整体稳定性计算目前不支持开洞的墙单元，系统将取消此选项！";
  // Each row gives the input first and then the expected outcome. In the first row modes 12 and 15
  // exceed the 10 computed, so {1, 12, 3, 15} becomes {1, 3} with two damping values left.
  struct Case {
    int method;
    std::vector<int16_t> modes;
    bool solids, openings;
    std::vector<int16_t> modesAfter;
    size_t dampingAfter;
    std::vector<CString> messages;
    int computeModes, buckling;
  } cases[] = {
      {1, {1, 12, 3, 15}, false, false, {1, 3}, 2, {kModes, kDrop}, 1, 1},
      {1, {}, false, true, {}, 0, {kModes, kEmpty, kWall}, 1, 0},
      {1, {2, 4}, true, true, {2, 4}, 2, {kModes, kSolid}, 1, 0},  // one stability message
      {4, {1, 12}, false, false, {1, 12}, 2, {}, 0, 1},            // step by step: no modes
  };
  for (const Case& c : cases) {
    // The trace number is the method times ten plus the number of modes, here 14, 10, 12 and 42,
    // so a failure points to one row.
    SCOPED_TRACE(c.method * 10 + static_cast<int>(c.modes.size()));
    ui().Clear();
    // With the spectrum emptied, only the time history can ask for modes.
    Model().spectrum = SpectrumData();
    Model().eigen.computeModes = 0;
    Model().eigen.modeCount = 10;
    Model().project.bucklingAnalysis = 1;
    solids = c.solids, openings = c.openings;
    HistoryData& th = Model().history;
    th = HistoryData();
    th.analysisOn = 1;
    th.method = static_cast<uint8_t>(c.method);
    th.modeNumbers = c.modes;
    th.modeDamping.assign(c.modes.size(), 0.05f);
    // A curve on a node, so that the time history stays on.
    TimeCurve curve;
    curve.number = 1;
    curve.points = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    Model().timeCurves = {curve};
    HistoryLoad use = InitHistoryLoad();
    use.curve = 1;
    Model().historyLoads = {use};
    CheckModelConsistency(Model());
    EXPECT_EQ(ui().messages, c.messages);
    EXPECT_EQ(th.modeNumbers, c.modesAfter);
    EXPECT_EQ(th.modeDamping.size(), c.dampingAfter);
    EXPECT_EQ(Model().eigen.computeModes, c.computeModes);
    EXPECT_EQ(Model().project.bucklingAnalysis, c.buckling);
    EXPECT_EQ(th.analysisOn, 1);
  }
  // Registered hooks outlive the test, so both kinds are registered again without any for the
  // tests that follow.
  RegisterElementKind({.kind = kKindWalls});
  RegisterElementKind({.kind = kKindSolids});
  // SetUp empties historyLoads but not the curves, so they are removed here.
  Model().timeCurves.clear();
}

TEST_F(ModelOps, SupportCheckRecountsAndNamesTheFreeDirections) {
  Model().project.fixLevelZeroNodes = 0;
  for (int i = 0; i < 3; ++i) Add(i, 0, 0);
  // A deliberately wrong count: the check has to replace it with the number of links at the node,
  // which is 1.
  Model().nodes.GetByID(3)->elementCount = 9;
  g_links = {{1, 2, 0}, {2, 3, 0}};
  // Bit 2 is Uz, which leaves Ux and Uy free. The rotations are free too, yet the expected message
  // names only translations.
  for (int n = 1; n <= 3; ++n) Model().nodes.GetByID(n)->restraint = 0x04;  // Uz everywhere
  EXPECT_FALSE(CheckSupports(Model()));
  EXPECT_EQ(ui().LastMessage(), CString("结构在 UX UY方向的自由度没有任何约束!"));
  EXPECT_EQ(Model().nodes.GetByID(1)->elementCount, 1);
  EXPECT_EQ(Model().nodes.GetByID(2)->elementCount, 2);
  EXPECT_EQ(Model().nodes.GetByID(3)->elementCount, 1);
  // A prescribed translation along x counts as a restraint in x.
  NodeDisplacement d;
  d.node = 1, d.kind = 1, d.direction[0] = 1;
  Model().nodeDisps.Add(d);
  ui().Clear();
  EXPECT_FALSE(CheckSupports(Model()));
  EXPECT_EQ(ui().LastMessage(), CString("结构在 UY方向的自由度没有任何约束!"));
  // All six directions fixed at a single node are enough for the whole model.
  Model().nodes.GetByID(2)->restraint = 0x3f;
  EXPECT_TRUE(CheckSupports(Model()));
}

// ---------------------------------------------------------------------------------------------
// Model-wide editing

TEST_F(ModelOps, TranslationCopyReusesNodesAndUndoes) {
  Add(0, 0, 0), Add(0, 0, 3), Add(6, 0, 6);
  Model().nodes.GetByID(1)->temperature = 15;
  ExpectUndoRedoRestores([] {
    Select({1, 2});
    ui().textAnswers = {"3"};
    OnTranslationCopy(Model(), {0, 0, 3});
  });
  // Copies at z = 3, 6, 9 of node 1 and 6, 9, 12 of node 2; z = 3 and 6, 9 overlap.
  EXPECT_EQ(Model().nodes.GetCount(), 3 + 3);
  EXPECT_EQ(Model().copyCount, 3);
  int n9 = FindNodeAt({0, 0, 9});
  ASSERT_GT(n9, 0);
  EXPECT_EQ(Model().nodes.GetByID(n9)->temperature, 15);  // made by node 1's third copy
  EXPECT_EQ(Model().nodes.GetByID(2)->temperature, 0);    // existing nodes keep their attributes
  EXPECT_FALSE(Model().nodes.GetByID(1)->selected);
  // Cancel or an unreadable count changes nothing.
  Select({1});
  ui().textAnswers = {"x"};
  OnTranslationCopy(Model(), {1, 0, 0});
  EXPECT_EQ(Model().nodes.GetCount(), 6);
}

TEST_F(ModelOps, MoveAndScaleMoveNodesBetweenStoreys) {
  MakeStoreys(2, 3);
  Add(0, 0, 3), Add(5, 0, 3), Add(0, 0, 0);
  // Marks node 1 as carrying an element, which is what brings up the hint about moving elements;
  // node 3 has none.
  Model().nodes.GetByID(1)->elementCount = 1;
  ExpectUndoRedoRestores([] {
    Select({1, 3});
    OnTranslationMove(Model(), {1, 0, 3});
  });
  EXPECT_EQ(Model().nodes.GetByID(1)->z, 6);
  EXPECT_EQ(Model().nodes.GetByID(1)->storey, 2);
  // Node 1 rises from 3 to 6 and enters storey 2, while node 3 only rises from 0 to 3.
  EXPECT_EQ(StoreyRecords()[2].nodes.GetCount(), 1);
  EXPECT_EQ(ui().hints, std::vector<CString>{"节点的移动将引起相关单元的移动！"});  // the first node with elements
  // Scale by a negative factor about the line x = 0, y = 0: the record keeps 2.
  Model().scaleParams = ScaleParamsRecord();
  Model().scaleParams.factor = -2;
  Model().scaleParams.centerKind = 1;
  ExpectUndoRedoRestores([] {
    Select({2});
    ScaleSelectedNodes(Model());
  });
  EXPECT_EQ(Model().scaleParams.factor, 2);
  // The distance of 5 from the axis doubles to 10. Had the sign been applied too, x would be -10.
  EXPECT_EQ(Model().nodes.GetByID(2)->x, 10);
  EXPECT_EQ(Model().nodes.GetByID(2)->z, 3);  // the position along the axis stays
  // A line of two coincident points is refused.
  Model().scaleParams.axisP2[2] = 0;
  Select({2});
  ScaleSelectedNodes(Model());
  EXPECT_EQ(ui().LastMessage(), CString("输入的缩放参数不合理！"));
  EXPECT_EQ(Model().nodes.GetByID(2)->x, 10);
  // A plane centre scales the distance from the plane.
  Model().scaleParams = ScaleParamsRecord();
  Model().scaleParams.factor = 0.5, Model().scaleParams.centerKind = 2;
  // The four numbers are the coefficients of ax + by + cz + d = 0. The point at z = 6 is 4 above
  // the plane, half of that is 2, so it ends at z = 4 with x and y unchanged.
  Model().scaleParams.plane[0] = 0, Model().scaleParams.plane[2] = 1, Model().scaleParams.plane[3] = -2;  // z = 2
  NodePoint p{1, 1, 6};
  ASSERT_TRUE(Model().scaleParams.Validate());
  ASSERT_TRUE(Model().scaleParams.Apply(p));
  EXPECT_DOUBLE_EQ(p.z, 4);
  EXPECT_DOUBLE_EQ(p.x, 1);
}

TEST_F(ModelOps, DeleteSelectionTakesFreeNodesOnly) {
  Add(0, 0, 0), Add(1, 0, 0), Add(2, 0, 0);
  // An element count above 0 protects node 2: it stays in the model and only loses its selection.
  Model().nodes.GetByID(2)->elementCount = 1;
  ExpectUndoRedoRestores([] {
    Select({1, 2});
    DeleteSelection(Model());
  });
  EXPECT_FALSE(Model().nodes.IsValidID(1));
  EXPECT_TRUE(Model().nodes.IsValidID(2));
  EXPECT_FALSE(Model().nodes.GetByID(2)->selected);
}

TEST_F(ModelOps, StoreyCopyMapsHeightsAndSkipsTheSource) {
  StoreyConfig& sc = Model().storeyConfig;
  sc.storeyCount = 3;
  const double h[] = {3, 3, 4.5};
  double e = 0;
  // Entry i belongs to storey i + 1 and holds the height of its top, so the elevations are 3, 6
  // and 10.5.
  for (int i = 0; i < 3; ++i) e += h[i], sc.storeyHeight[i] = h[i], sc.storeyElevation[i] = e;
  // One record more than there are storeys, as record 0 is the base.
  AllocateStoreyRecords(4);
  sc.currentStorey = 2;
  Add(0, 0, 6), Add(0, 0, 4.5), Add(4, 0, 6);  // storey 2: its floor at 6 and a point 1.5 below
  Model().nodes.GetByID(2)->tower = 2;
  ExpectUndoRedoRestores([] {
    Select({1, 2, 3});
    // Storey 2 is the source and is skipped although it is in the list, so three nodes into two
    // storeys make six new ones. Heights are measured down from the storey's top and scaled by the
    // ratio of the heights: 1.5 below becomes 1.5 x 4.5 / 3 = 2.25 below 10.5, which is 8.25.
    OnStoreyCopy(Model(), {0, 2, 3}, true);
  });
  // Into storey 3 (4.5 high, stretched by 1.5): 6 -> 10.5, 4.5 -> 8.25; into storey 0 (no
  // stretch): 6 -> 0, 4.5 -> -1.5.
  for (NodePoint p :
       {NodePoint{0, 0, 10.5}, NodePoint{0, 0, 8.25}, NodePoint{4, 0, 10.5}, NodePoint{0, 0, 0}, NodePoint{0, 0, -1.5}})
    EXPECT_GT(FindNodeAt(p), 0) << p.z;
  EXPECT_EQ(Model().nodes.GetCount(), 3 + 6);
  EXPECT_EQ(Model().nodes.GetByID(FindNodeAt({0, 0, 8.25}))->tower, 2);
  EXPECT_FALSE(Model().nodes.GetByID(1)->selected);
  // Other progress texts may surround this one, so the whole list is searched.
  EXPECT_NE(std::find(ui().statusTexts.begin(), ui().statusTexts.end(), CString("正拷贝到0层...")),
            ui().statusTexts.end());
}

}  // namespace

namespace {

// A suite of its own with the same set-up and helpers as the node commands.
class StoreyModel : public ModelOps {};

// Inserting a storey lifts the nodes above it with their lists; deleting it again brings the
// model back to the same saved bytes.
TEST_F(StoreyModel, InsertThenDeleteAStoreyMovesTheNodesAndComesBack) {
  MakeStoreys(3, 3);
  for (double z : {0.0, 3.0, 6.0, 9.0, 4.5}) Add(0, 0, z);
  for (int n = 1; n <= 5; ++n) Model().nodes.GetByID(n)->elementCount = 1;
  const std::vector<uint8_t> before = BuildProjectImage();
  // The answer puts a storey 4 high above storey 1. Nodes above z = 3 rise by 4 and their storey
  // goes up by one, so 4.5 becomes 8.5 in storey 3; the nodes at 0 and 3 stay.
  ui().valueAnswers = {{1, 4.0}};
  ASSERT_TRUE(InsertStorey());
  struct {
    int node;
    double z;
    int storey;
  } lifted[] = {{1, 0, 0}, {2, 3, 1}, {3, 10, 3}, {4, 13, 4}, {5, 8.5, 3}};
  for (auto& c : lifted) {
    EXPECT_EQ(Model().nodes.GetByID(c.node)->z, c.z) << c.node;
    EXPECT_EQ(Model().nodes.GetByID(c.node)->storey, c.storey) << c.node;
  }
  EXPECT_EQ(StoreyRecords()[2].nodes.GetCount(), 0);
  EXPECT_EQ(StoreyRecords()[3].nodes.GetCount(), 2);
  // Storey 2 is the one just inserted and holds no nodes, so deleting it has only the lift to take
  // back.
  ui().valueAnswers = {{2}};
  ASSERT_TRUE(DeleteStorey());
  EXPECT_TRUE(SameBytes(BuildProjectImage(), before));
}

TEST_F(StoreyModel, NewHeightsMoveNodesWithTheirStoreys) {
  MakeStoreys(3, 3);
  Add(0, 0, 6), Add(0, 0, 4.5), Add(0, 0, 20);
  // Storey 1 grows from 3 to 4 and the others stay at 3, so the tops move from 3, 6, 9 to 4, 7, 10
  // and all that lies above storey 1 rises by 1.
  ui().tableAnswers = {{{1, 4}, {2, 3}}};
  ASSERT_TRUE(EditStoreyHeights());
  EXPECT_EQ(Model().storeyConfig.GetElevation(3), 10);
  EXPECT_EQ(Model().nodes.GetByID(1)->z, 7);  // storey 2 moves with its top
  EXPECT_EQ(Model().nodes.GetByID(2)->z, 5.5);
  EXPECT_EQ(Model().nodes.GetByID(3)->z, 21);  // above the top: with the top
  const std::vector<double> E{0, 3, 6, 9}, N{0, 4, 7, 10};
  // E holds the old elevations and N the new ones. Between two levels the shift is interpolated:
  // 1.5 is halfway from 0 to 3, whose shifts are 0 and 1, which gives 0.5. Below the base nothing
  // moves.
  EXPECT_DOUBLE_EQ(StoreyShiftOfNode(1.5, -1, E, N), 0.5);  // between base and storey 1
  EXPECT_DOUBLE_EQ(StoreyShiftOfNode(-2, -1, E, N), 0);
  EXPECT_DOUBLE_EQ(StoreyShiftOfNode(0, 0, E, N), 0);
}

}  // namespace
