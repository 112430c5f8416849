// Fixture of the library import tests: an empty store with every element kind installed, a
// saved project (the export needs its folder and job name), and a model with every record kind
// the library file carries.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/nodes.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/timehistory.h"
#include "model/tables.h"
#include "model/undo.h"
#include "model/vekstore.h"
#include "frame/frameelement.h"
#include "frame/frameload.h"
#include "frame/framesection.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallelement.h"
#include "wall/wallkind.h"
#include "export/analysisexport.h"
#include "import/librarymodel.h"
#include "kavellib/library.h"
#include "model/tests/vektest.h"

// A hand-made library file, written section by section in the order of the calls: the file
// header, then each table or single record under its eight-character tag; closed on destruction.
struct HandMadeLibFile {
  bofstream s;
  explicit HandMadeLibFile(const std::string& path) {
    s.Open(path.c_str(), "wb");
    s.WriteHeader();
  }
  ~HandMadeLibFile() { s.Close(); }
  template <class T>
  HandMadeLibFile& Table(const char* tag, const std::vector<T>& recs) {
    COrderedVector<T> t;
    for (const T& r : recs) t.Add(r);
    WriteTableSection(s, tag, t);
    return *this;
  }
  template <class R>
  HandMadeLibFile& Record(const char* tag, const R& r) {
    WriteRecordSection(s, tag, r);
    return *this;
  }
};
// A library node record numbered `number` at (x, y, z) on storey record 1 and layer 1.
inline DNodeBase LibNode(int number, double x, double y, double z) {
  DNodeBase d;
  d.number = number;
  d.storey = 1;
  d.layer = 1;
  d.xyz = {x, y, z};
  return d;
}

class ImportTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallFrameKind();
    InstallWallKind();
    InstallShellKind();
    InstallSolidKind();
    VekStoreTest::SetUp();
    doc.SetProjectPath((dir + "/FIXT.PRJ").c_str(), false);
    SetActiveDocument(Model(), &doc);
    ExportSettings();
  }
  void TearDown() override {
    SetActiveDocument(Model(), nullptr);
    VekStoreTest::TearDown();
  }
  // Settings the library file does not carry, the same for every export of a test: no loads
  // turned into masses (the file's masses would otherwise count them twice).
  static void ExportSettings() { Model().eigen.massFactors.items.clear(); }
  // An empty model with default settings (the project path stays).
  static void EmptyModel() {
    ClearModel(Model());
    SetDefaultSettings(Model());
    SetJob("FIXT");
    ExportSettings();
  }
  // The local axes of a member given by its axis-2 vector: vertical members (1, 0, 0), others
  // (0, 0, 1) (a library record carries only that vector).
  static void FixAxes(FrameElement& e) {
    NodePoint I, J;
    e.GetEnds(I, J);
    const bool vertical = std::fabs(I.x - J.x) < 1e-9 && std::fabs(I.y - J.y) < 1e-9;
    e.axisKind = 2;
    e.rotation = 0;
    e.axisVector[0] = vertical ? 1 : 0, e.axisVector[1] = 0, e.axisVector[2] = vertical ? 0 : 1;
  }
  // A two-storey frame (storey height 3) with a wall, a floor slab, a solid block beside it,
  // node loads, masses, a spring, a prescribed displacement, member loads of all three member
  // families, and spectrum, eigen and combination settings.
  static void BuildModel() {
    MakeStoreys(2, 3.0);
    DrawingLayer master("主节点图层", 'Y');
    master.colour = 0x00FF00;
    Model().layers.layers.Add(master);
    DrawingLayer beams("梁", 'N');
    beams.colour = 0x0000FF;
    Model().layers.layers.Add(beams);

    AddC30Material();
    MaterialRecord steel;
    steel.name = "Q235";
    steel.grade = 0, steel.E = 2.06e8, steel.nu = 0.3, steel.weight = 78.5, steel.density = 7.85, steel.alpha = 1.2e-5;
    Model().materials.Add(steel);
    SectRecord rect;
    rect.name = "B300x600";
    rect.kind = 1;
    rect.dims[0] = 0.3, rect.dims[1] = 0.6;
    Model().sections.Add(rect);
    SfrSect pipe;
    pipe.name = "钢管";
    Model().steelSections.Add(pipe);
    SfrSect user;
    user.name = "user";
    user.kind = 2;
    for (int i = 0; i < 44; ++i) user.P[i] = 0.001f * static_cast<float>(i + 1);
    user.s[0] = 1, user.s[3] = 7;
    Model().steelSections.Add(user);
    VSect taper;
    taper.name = "taper";
    Model().varSections.Add(taper);

    // Nodes of three levels on a 4 x 4 square.
    int n[3][4];
    for (int k = 0; k < 3; ++k) {
      n[k][0] = N(0, 0, 3.0 * k), n[k][1] = N(4, 0, 3.0 * k), n[k][2] = N(4, 4, 3.0 * k), n[k][3] = N(0, 4, 3.0 * k);
    }
    for (int i = 0; i < 4; ++i) Model().nodes.GetByID(n[0][i])->restraint = 63;

    // Concrete columns of storey 1 and beams, steel columns of storey 2, a tapered beam (the
    // import numbers the families one after the other, so the model does too).
    Model().currentProperty.material = 1, Model().currentProperty.sectionKind = 0, Model().currentProperty.section = 1;
    for (int i = 0; i < 4; ++i) AddFrameElement(n[0][i], n[1][i], false);
    const int beam = AddFrameElement(n[1][1], n[1][2], false);
    AddFrameElement(n[1][2], n[1][3], false);
    Model().currentProperty.material = 2, Model().currentProperty.sectionKind = 1,
    Model().currentProperty.steelSection = 1;
    for (int i = 0; i < 3; ++i) AddFrameElement(n[1][i], n[2][i], false);
    Model().currentProperty.steelSection = 2;
    AddFrameElement(n[1][3], n[2][3], false);
    Model().currentProperty.material = 1, Model().currentProperty.sectionKind = 2,
    Model().currentProperty.varSection = 1;
    const int tapered = AddFrameElement(n[1][0], n[1][1], false);
    for (int p = 0; p < FrameData().table.GetCount(); ++p) FixAxes(*FrameData().table.GetAt(p));
    FrameElement& b = *FrameData().table.GetByID(beam);
    b.layer = 2;
    b.releases[0] = 100;
    b.eccentricity[1] = 0.1f;
    b.stage = 2;
    FrameLoad q;
    const float pos[2] = {0, 4}, val[2] = {-10, -12};
    q.distributed[2].Set(2, pos, val);
    b.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(q)));
    FrameLoad t;
    const float at[1] = {-0.5f}, force[1] = {-20};
    t.forces[2].Set(1, at, force);
    t.t1 = 15;
    FrameData().table.GetByID(tapered)->loads.SetCaseValue(LoadCaseEntry::WithNumber(2, FindOrAddFrameLoad(t)));
    FrameData()
        .table.GetByID(FrameData().table.GetIDAt(5))
        ->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddFrameLoad(q)));

    // A wall under the beam line y = 0 of storey 2 and a slab over storey 2.
    Model().currentProperty.material = 1;
    const int w = AddWall(n[1][0], n[1][1], n[2][1], n[2][0], false);
    WallElement& wall = *WallData().table.GetByID(w);
    wall.material = 1;
    wall.thickness = 0.2;
    WallLoad wl;
    wl.S[6] = 2.5;
    wl.S[0] = wl.S[1] = 1;
    wall.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddWallLoad(wl)));
    const int s = AddShell(n[2][0], n[2][1], n[2][2], n[2][3]);
    ShellElement& slab = *ShellData().table.GetByID(s);
    slab.material = 1;
    for (float& th : slab.thickness) th = 0.12f;
    ShellLoad sl;
    for (float& p : sl.P) p = -3;
    slab.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddShellLoad(sl)));
    const int tri = AddShell(n[1][0], n[1][2], n[1][3], n[1][3]);
    ShellData().table.GetByID(tri)->material = 1;
    for (int i = 0; i < 4; ++i) ShellData().table.GetByID(tri)->thickness[i] = i < 3 ? 0.1f : 0.0f;  // no fourth corner

    // A solid block beside the frame.
    int c[8];
    for (int k = 0; k < 2; ++k) {
      c[4 * (1 - k) + 0] = N(10, 0, k), c[4 * (1 - k) + 1] = N(11, 0, k);
      c[4 * (1 - k) + 2] = N(11, 1, k), c[4 * (1 - k) + 3] = N(10, 1, k);
    }
    const int sol = AddSolid(kSolidHexahedron, c, 8);
    SolidElement& block = *SolidData().table.GetByID(sol);
    block.material = 1;
    SolidLoad pl;
    for (int i = 0; i < 4; ++i) pl.P[i] = -5;
    block.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddSolidLoad(pl)));
    for (int i = 4; i < 8; ++i) Model().nodes.GetByID(c[i])->restraint = 7;

    // Node loads and masses, a grounded spring, a prescribed displacement.
    Vector6 F;
    F.v[0] = 5, F.v[1] = -2;
    Model().nodes.GetByID(n[2][2])->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(F)));
    for (int i = 0; i < 4; ++i) {
      Vector6 M;
      M.v[0] = M.v[1] = M.v[2] = 1.5;
      Model().nodes.GetByID(n[2][i])->massIndex = FindOrAddNodeMassVector(M);
    }
    NodeSpring spring;
    spring.number = 1;
    spring.node1 = n[2][3];
    spring.stiffness = 1000;
    spring.direction[1] = 1;
    Model().springs.AddByID(spring);
    NodeDisplacement d;
    d.node = n[0][1];
    d.kind = 1;
    d.values.RemoveAll();
    d.values.Add(0.01), d.values.Add(0.0), d.values.Add(0.02);
    d.direction[2] = 1;
    Model().nodeDisps.Add(d);

    // A time curve applied to one node (the analysis itself off).
    TimeCurve curve;
    curve.number = 1;
    curve.points = {{0, 0}, {0.5f, 1}, {1, 0}};
    curve.period = 1;
    AddTimeCurve(curve);
    HistoryLoad h = InitHistoryLoad();
    h.node = n[2][1];
    h.curve = 1;
    Model().historyLoads.push_back(h);

    // Parameters.
    Model().eigen.computeModes = 1;
    Model().eigen.modeCount = 6;
    Model().eigen.method = 1;
    Model().spectrum.direction1 = Model().spectrum.direction2 = 1;
    Model().spectrum.angle1 = 0, Model().spectrum.angle2 = 90;
    Model().spectrum.intensity = 8;
    Combination a;
    a.items.AddItem(1, 1.2f), a.items.AddItem(2, 1.4f);
    a.E[0] = 1.3f;
    Model().loadCombinations.push_back(a);
    Combination e;
    e.items.AddItem(1, 1.0f), e.items.AddItem(3, 1.0f);
    Model().dispCombinations.push_back(e);
  }
  // Exports the model: the data file and the library file as bytes.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Export() {
    SetActiveDocument(Model(), &doc);
    EXPECT_TRUE(GenerateAnalysisFiles(0, 0, 1)) << ui().LastMessage().GetString();
    return {ReadBytes(dir + "/FIXT"), ReadBytes(dir + "/FIXT.DKV")};
  }
  // A file in the test's working folder.
  std::string Path(const char* name) { return dir + "/" + name; }
  // Imports a file with every item chosen; the import's result.
  int ImportAll(const std::string& path) {
    ui().choiceAnswers.push_back({});
    return ImportLibraryCommand(path.c_str());
  }
  VekDocument doc{Model()};
};
