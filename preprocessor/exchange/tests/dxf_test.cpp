// DXF: files written here read by an independent reader (ezdxf) with the expected layers, entity
// counts and placements; a drawing written by that reader imported into the expected
// beam-columns, columns, walls, shells and storeys; the import's questions, long lines and
// overflowing storey lists.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "exchange/dxfimport.h"
#include "exchange/tests/dxftools.h"
#include "gdi/dxfwriter.h"

namespace {
std::string Tmp(const std::string& n) { return std::string(::testing::TempDir()) + "vekexchange_" + n; }
std::string Find(const std::vector<std::string>& v, const std::string& prefix) {
  for (const auto& x : v)
    if (x.rfind(prefix, 0) == 0) return x;
  return "";
}

TEST(DxfWriter, ModelDrawingReadByEzdxf) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  DxfWriter w;
  int depth = 1;
  w.depthBufferFlag = &depth;
  std::string path = Tmp("model.dxf");
  ASSERT_EQ(w.Open(path.c_str()), 1);
  EXPECT_EQ(depth, 0);
  DxfLayerConditions c;
  c.nodes = c.frames = c.beamsShown = c.columnsShown = c.shells = c.walls = c.solids = true;
  c.elementNumbers = true;
  double dir[3] = {0, 0, 1}, centre[3] = {3, 2, 1};
  w.viewDir[0] = 0;
  w.viewDir[1] = 0;
  w.viewDir[2] = 1;
  w.WriteHeaderSection();
  w.WriteTablesSection(c, dir, centre, 12);
  w.WriteBlocksSection();
  w.BeginEntities();
  double a[3] = {0, 0, 0}, b[3] = {6, 0, 0}, cc[3] = {6, 5, 0}, d[3] = {0, 5, 0}, top[3] = {0, 0, 3};
  w.Line(a, b, "BEAM");
  w.Line(b, cc, "BEAM");
  w.Line(a, top, "COLUMN");
  w.Face(a, b, cc, d, "SHELL", 5);
  w.Face(a, b, cc, d, "WALL", 6);  // four lines
  w.Face(a, b, cc, d, "WALL", 7);  // nothing
  double up[3] = {0, 0, 1};
  w.Circle(cc, 0.5, up, "NODE");
  // A segment pointing left: its text turned by 180 degrees and moved to the mirrored offset.
  w.Text(b, a, up, 0, "B1", 1, 0.3, 0, nullptr, "BEAMNUM");
  w.Text(a, b, up, 0, "B2", 1, 0.3, 0, nullptr, "BEAMNUM");
  double s4[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, s3[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  w.Solid(s4, 4, 0, "WALL");
  w.Solid(s3, 3, 0, "WALL");
  double hex[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  w.SolidFaces(hex, 8, "TSLAB");
  w.SolidFaces(hex, 4, "TSLAB");
  w.EndEntities();
  w.Close();
  EXPECT_EQ(depth, 1);
  auto out = ReadBack(path);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "layers BEAM BEAMNUM COLUMN COLUMNNUM NODE SHELL SHELLNUM TSLAB TSLABNUM WALL WALLHOLE WALLNUM");
  for (const char* want :
       {"count LINE BEAM 2", "count LINE COLUMN 1", "count 3DFACE SHELL 1", "count LINE WALL 4", "count CIRCLE NODE 1",
        "count TEXT BEAMNUM 2", "count SOLID WALL 2", "count 3DFACE TSLAB 10"})
    EXPECT_TRUE(Has(out, want)) << want;
  // Corner order 1, 2, 4, 3 for four points; the third repeated for three.
  EXPECT_TRUE(Has(out, "solid 0.0,0.0 1.0,0.0 0.0,1.0 1.0,1.0"));
  EXPECT_TRUE(Has(out, "solid 0.0,0.0 2.0,0.0 0.0,2.0 0.0,2.0"));
  // B1 runs from (6,0) to (0,0): angle 180 becomes 0, offset -1.4 text heights: y = -1.4*0.3*1.3.
  std::string t1 = Find(out, "text B1 ");
  double x, y, rot, h;
  ASSERT_EQ(std::sscanf(t1.c_str(), "text B1 %lf %lf %lf %lf", &x, &y, &rot, &h), 4) << t1;
  EXPECT_NEAR(x, 6, 1e-6);
  EXPECT_NEAR(y, -1.4 * 0.3 * 1.3, 1e-6);
  EXPECT_NEAR(rot, 0, 1e-9);
  // Golden bytes of a LINE group list.
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_NE(ss.str().find("  0\nLINE\n  8\nBEAM\n 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n 11\n6.000000\n"),
            std::string::npos);
}

TEST(DxfWriter, EmptyModelAndProgramLayers) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  double dir[3] = {0, -1, 0}, centre[3] = {0, 0, 0};
  // A drawing with the layer table and no entities, read back.
  auto layersOnly = [&](const char* name, int layerMode, const DxfLayerConditions& c) {
    DxfWriter w;
    w.layerMode = layerMode;
    const std::string path = Tmp(name);
    EXPECT_EQ(w.Open(path.c_str()), 1);
    w.WriteHeaderSection();
    w.WriteTablesSection(c, dir, centre, 10);
    w.WriteBlocksSection();
    w.BeginEntities();
    w.EndEntities();
    w.Close();
    return ReadBack(path);
  };
  auto out = layersOnly("empty.dxf", DxfWriter().layerMode, DxfLayerConditions());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "layers ");
  DxfLayerConditions c;
  c.nodes = c.frames = c.beamsShown = c.walls = c.shells = true;
  c.programLayers = {"L-A", "L-B"};
  out = layersOnly("layers.dxf", 1, c);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "layers L-A L-B WALLHOLE");
  DxfWriter bad;
  EXPECT_EQ(bad.Open("/nonexistent-folder/x.dxf"), 0);
  EXPECT_FALSE(bad.IsOpen());
}

TEST(DxfWriter, ScreenDrawingReadByEzdxf) {
  if (Python().empty()) GTEST_SKIP() << "python3-ezdxf missing";
  DxfWriter w;
  std::string path = Tmp("screen.dxf");
  ASSERT_EQ(w.Open(path.c_str()), 1);
  DxfWriter::ScreenRect r;
  r.right = 800;
  r.bottom = 600;
  const DxfScreenLayers l = {{"NODE", 220, "NODETXT", 200, true},
                             {"FRAME", 1, "FRAMETXT", 210, true},
                             {"TRUSS", 85, "TRUSSTXT", 225, false},
                             {"SHELL", 1, "SHELLTXT", 150, true}};
  w.WriteScreenHeaderSection(r);
  w.WriteScreenTablesSection(l, r);
  w.WriteBlocksSection();
  w.BeginEntities();
  w.ScreenLine(10, 0, 100, 50, "FRAME");
  w.ScreenCircle(10, 0, 3, "NODE");
  w.ScreenText(100, 100, 1.0f, 90, "N=12.5", 8, "FRAMETXT", 0);
  w.Finish();
  EXPECT_FALSE(w.IsOpen());
  auto out = ReadBack(path);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "layers FORCE FORCETXT FRAME FRAMETXT NODE NODETXT SHELL SHELLTXT");
  EXPECT_TRUE(Has(out, "line 10.000 600.000 100.000 550.000"));
  std::string t = Find(out, "text N=12.5 ");
  double x, y, rot, h;
  ASSERT_EQ(std::sscanf(t.c_str(), "text N=12.5 %lf %lf %lf %lf", &x, &y, &rot, &h), 4) << t;
  EXPECT_NEAR(x, 100 - 8, 1e-9);
  EXPECT_NEAR(y, 500, 1e-9);
  EXPECT_NEAR(rot, 90, 1e-9);
}

TEST(DxfImport, DrawingWrittenByEzdxf) {
  std::string py = Python();
  if (py.empty()) GTEST_SKIP() << "python3-ezdxf missing";
  std::string path = Tmp("import.dxf");
  ASSERT_EQ(std::system((py + " " + Src("dxf_make.py") + " " + path).c_str()), 0);
  std::vector<std::string> asked;
  DxfImportOptions opt;
  opt.askYesNo = [&](const char* q) {
    asked.push_back(q);
    return true;
  };
  DxfImportResult r = ImportDxf(path.c_str(), opt);
  ASSERT_TRUE(r.opened);
  EXPECT_TRUE(r.structuralLayers);
  ASSERT_TRUE(r.storeyModel);
  EXPECT_EQ(r.storeys, (std::vector<double>{3, 6}));
  EXPECT_TRUE(r.clearModel);  // the model had no storeys
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], "是否按分层结构模型处理?");
  EXPECT_EQ(asked[2], "是否自动拆分交叉墙梁? 不拆分可以加速单元生成!");
  // Beam-columns: two BEAM lines and the sloping COLUMN line.
  ASSERT_EQ(r.beams.size(), 3u);
  EXPECT_DOUBLE_EQ(r.beams[0].props.U, 30);
  EXPECT_DOUBLE_EQ(r.beams[0].props.E, 3e7);
  EXPECT_DOUBLE_EQ(r.beams[0].props.W, 25);
  EXPECT_DOUBLE_EQ(r.beams[0].props.G, 0);
  EXPECT_DOUBLE_EQ(r.beams[1].props.U, 0);
  // Columns: the circle and the closed rectangle; the open chain gives none.
  ASSERT_EQ(r.columns.size(), 2u);
  EXPECT_NEAR(r.columns[1].p.x, 3.2, 1e-12);
  EXPECT_NEAR(r.columns[1].p.y, 2.25, 1e-12);
  // Walls: the WALL line, three polyline sides and the vertical face over storey 1 (along 1-4).
  ASSERT_EQ(r.walls.size(), 5u);
  EXPECT_DOUBLE_EQ(r.walls[4].p1.x, 6);
  EXPECT_DOUBLE_EQ(r.walls[4].p1.z, 3);
  EXPECT_DOUBLE_EQ(r.walls[4].p2.y, 5);
  // Shells: the level quadrilateral and the triangle; the hole is dropped.
  ASSERT_EQ(r.shells.size(), 2u);
  EXPECT_EQ(r.shells[0].corners, 4);
  EXPECT_EQ(r.shells[1].corners, 3);
  EXPECT_TRUE(Has(r.layers, "BEAM") && Has(r.layers, "SLAB") && Has(r.layers, "WALL"));
}

std::string Dxf(const std::vector<std::string>& entities) {
  std::string s = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& e : entities) s += e;
  return s + "  0\nENDSEC\n  0\nEOF\n";
}
std::string LineEnt(const char* layer, double x1, double y1, double z1, double x2, double y2, double z2) {
  char b[512];
  std::snprintf(b, sizeof b, " 10\n%g\n 20\n%g\n 30\n%g\n 11\n%g\n 21\n%g\n 31\n%g\n", x1, y1, z1, x2, y2, z2);
  return std::string("  0\nLINE\n  8\n") + layer + "\n" + b;
}

TEST(DxfImport, StoreysQuestionsAndShift) {
  // Without structural layers: beam-columns only, no storey question.
  {
    std::vector<std::string> asked;
    DxfImportOptions opt;
    opt.askYesNo = [&](const char* q) {
      asked.push_back(q);
      return true;
    };
    auto r = ImportDxfText(Dxf({LineEnt("A", 0, 0, 0, 1, 0, 0), LineEnt("B", 0, 0, 0, 0, 0, 3)}), opt);
    EXPECT_FALSE(r.structuralLayers);
    EXPECT_FALSE(r.storeyModel);
    EXPECT_EQ(r.beams.size(), 2u);
    ASSERT_EQ(asked.size(), 1u);
  }
  // A negative lowest height shifts every height; the model's different storeys are only cleared
  // after a Yes; a No imports without storeys and keeps the model.
  for (bool yes : {true, false}) {
    std::vector<std::string> asked;
    DxfImportOptions opt;
    opt.existingStoreys = {4.0};
    opt.askYesNo = [&](const char* q) {
      asked.push_back(q);
      return std::string(q).find("清除") == std::string::npos ? true : yes;
    };
    auto r = ImportDxfText(Dxf({LineEnt("WALL", 0, 0, -1, 5, 0, -1), LineEnt("WALL", 0, 0, 2, 5, 0, 2)}), opt);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1], "导入的楼层与当前模型的楼层不同，导入将清除当前模型，是否继续?");
    EXPECT_EQ(r.clearModel, yes);
    EXPECT_EQ(r.storeyModel, yes);
    if (yes) {
      EXPECT_DOUBLE_EQ(r.shift, -1);
      EXPECT_EQ(r.storeys, std::vector<double>{3});
      ASSERT_EQ(r.walls.size(), 2u);
      EXPECT_DOUBLE_EQ(r.walls[0].p1.z, 0);
    } else {
      EXPECT_TRUE(r.walls.empty());
    }
  }
  // Matching storeys keep the model; more storeys than the model has grow its table.
  {
    DxfImportOptions opt;
    opt.existingStoreys = {3.0};
    auto r = ImportDxfText(Dxf({LineEnt("WALL", 0, 0, 3, 5, 0, 3), LineEnt("WALL", 0, 0, 6, 5, 0, 6)}), opt);
    EXPECT_FALSE(r.clearModel);
    EXPECT_TRUE(r.rebuildStoreys);
  }
}

TEST(DxfImport, OverflowLongLinesAndBadInput) {
  std::vector<std::string> ents;
  for (int i = 0; i < 200; ++i) ents.push_back(LineEnt("WALL", 0, 0, i, 1, 0, i));
  std::vector<std::string> said;
  DxfImportOptions opt;
  opt.message = [&](const char* t) { said.push_back(t); };
  auto r = ImportDxfText(Dxf(ents), opt);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0], "总层数超过199, 只能按非分层结构处理!");
  EXPECT_FALSE(r.storeyModel);
  EXPECT_EQ(r.beams.size(), 0u);  // level WALL lines stay walls, but without storeys none is made
  // A layer name of 5000 characters and CR LF line ends: read whole, kept to 20 characters.
  std::string longLayer(5000, 'Q');
  std::string text = Dxf({LineEnt(longLayer.c_str(), 0, 0, 0, 1, 1, 1)});
  std::string crlf;
  for (char ch : text) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  auto r2 = ImportDxfText(crlf, DxfImportOptions());
  ASSERT_EQ(r2.beams.size(), 1u);
  EXPECT_EQ(r2.beams[0].layer.size(), 5000u);
  ASSERT_EQ(r2.layers.size(), 1u);
  EXPECT_EQ(r2.layers[0], std::string(20, 'Q'));
  // Garbage and truncated input give nothing and no crash; a missing file is reported.
  for (const std::string& s : {std::string(""), std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n"),
                               std::string("x\ny\nz"), std::string("  0\nPOLYLINE\n 70\n1\n  0\nVERTEX\n")}) {
    auto q = ImportDxfText(s, DxfImportOptions());
    EXPECT_TRUE(q.beams.empty());
  }
  std::string msg;
  DxfImportOptions o;
  o.message = [&](const char* t) { msg = t; };
  auto q = ImportDxf("/nonexistent/drawing.dxf", o);
  EXPECT_FALSE(q.opened);
  EXPECT_EQ(msg, "无法打开文件：/nonexistent/drawing.dxf");
  std::vector<double> list;
  EXPECT_EQ(AddDistinctValue(list, 5, 0.002), 1);
  EXPECT_EQ(AddDistinctValue(list, 1, 0.002), 1);
  EXPECT_EQ(AddDistinctValue(list, 5.001, 0.002), 2);
  EXPECT_EQ(list, (std::vector<double>{1, 5}));
}
}  // namespace

#include "model/interaction.h"
namespace {
// Through the program's interaction interface: a No to the clearing question keeps the model.
TEST(DxfImport, QuestionsThroughTheInteractionInterface) {
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  ui.answers = {kIdYes, kIdNo, kIdYes};
  DxfImportOptions opt = InteractiveDxfImportOptions();
  opt.existingStoreys = {4.0};
  auto r = ImportDxfText(Dxf({LineEnt("WALL", 0, 0, 3, 5, 0, 3)}), opt);
  EXPECT_FALSE(r.clearModel);
  EXPECT_FALSE(r.storeyModel);
  ASSERT_GE(ui.messages.size(), 3u);
  EXPECT_EQ(std::string((const char*)ui.messages[0]), "是否按分层结构模型处理?");
  EXPECT_EQ(std::string((const char*)ui.LastMessage()), "DXF文件处理完毕!");
  EXPECT_FALSE(ui.statusTexts.empty());
  ui.Clear();
}
}  // namespace
