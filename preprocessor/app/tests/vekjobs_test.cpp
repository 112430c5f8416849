// Vek's projects and data files through the analysis: the shipped projects, a steel frame built
// through the program and analysed, and offsets, cables and shell, wall and solid loads checked
// against closed forms.
#include "app/tests/vekwindow.h"

TEST(VekSample, ShippedProjectsAreWhatVeksStoreWrites) {
  const fs::path tmp = fs::temp_directory_path() / ("veksample_" + std::to_string(::getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  const std::string cmd = std::string(VEK_MAKE_SAMPLE) + " " + tmp.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(ReadBytes(tmp / "BUILD3.PRJ"), ReadBytes(kSample));
  EXPECT_EQ(ReadBytes(tmp / "WALLS2.PRJ"), ReadBytes(kWallsSample));
  fs::remove_all(tmp);
}

// The program keeps an engineer's wind parameters: what the wind dialog sets is saved in the
// project and read back, and the export's wind pressures come from them.
TEST(VekSample, WindParametersLiveInTheProgramsProject) {
  InstallVekKinds();
  ClearModel(Model());
  SetDefaultSettings(Model());
  WindData().params.basicPressure[0] = 0.55f;
  WindData().params.terrain = 2;
  WindData().params.height = 42;
  const std::vector<uint8_t> image = BuildProjectImage();
  ClearModel(Model());
  SetDefaultSettings(Model());
  ASSERT_EQ(WindData().params.basicPressure[0], 0.4f);
  ASSERT_EQ(ReadProjectImage(image.data(), image.size()), LoadOutcome::Loaded);
  EXPECT_EQ(WindData().params.basicPressure[0], 0.55f);
  EXPECT_EQ(WindData().params.terrain, 2);
  EXPECT_EQ(WindData().params.height, 42.0f);
  ASSERT_TRUE(WindHooks().pressure);
  // The export's pressure w = beta mu_s mu_z w0 follows the basic pressure read back (beta = 1
  // without the vibration factor, which itself depends on w0).
  WindData().params.vibration = 0;
  const double p[3] = {0, 0, 10};
  const double w = WindHooks().pressure(1, p, 1.3);
  EXPECT_GT(w, 0);
  WindData().params.basicPressure[0] = 1.1f;
  EXPECT_NEAR(WindHooks().pressure(1, p, 1.3), 2 * w, 1e-6 * w);
  ClearModel(Model());
  SetDefaultSettings(Model());
}

// ---------------------------------------------------------------------------------------------
// The scripted run: a one-bay, one-storey steel frame built through the program as an engineer
// builds it (command ids, typed coordinates, clicks in the view, the tool box), saved, written
// as analysis files and analysed; and the same frame built directly in the store as the export
// tests build their models. Both data files run through kavelrun and give the same results.

namespace {

// The loads of the run: 10 kN in X at the corner (6, 5) of the roof, 15 kN/m down on every beam.
constexpr double kNodeLoad = 10, kBeamLoad = -15, kHeight = 3.6;

void SetBeamLoadInput() {
  FrameLoadShape& s = FrameLoadData().input.shape;
  s.SetDefaults();
  s.type = 1, s.direction = 3, s.operation = 1;
  double p[2] = {0, -1}, q[2] = {kBeamLoad, kBeamLoad};
  s.points.Clear();
  s.points.AddPolyline(2, p, q, 0);
}

// The same frame built in the store directly.
void BuildReferenceFrame() {
  AddSampleSteelAndSections();
  MakeTestStoreys(1, kHeight);
  const double xy[4][2] = {{0, 0}, {6, 0}, {6, 5}, {0, 5}};
  for (double z : {0.0, kHeight})
    for (auto& p : xy) AddNode({p[0], p[1], z});
  for (int n = 1; n <= 4; ++n) Model().nodes.GetByID(n)->restraint = 63;
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  for (int n = 1; n <= 4; ++n) AddFrameElement(n, n + 4, false);
  Model().currentProperty.steelSection = 2;
  FrameLoad w;
  double p[2] = {0, -1}, q[2] = {kBeamLoad, kBeamLoad};
  w.distributed[2].AddPolyline(2, p, q, 0);
  const int wi = FindOrAddFrameLoad(w);
  for (int k = 0; k < 4; ++k) {
    FrameElement& e = *FrameData().table.GetByID(AddFrameElement(5 + k, 5 + (k + 1) % 4, false));
    e.loads.SetCaseValue(LoadCaseEntry::WithNumber(1, wi));
  }
  Vector6 v;
  v.v[0] = kNodeLoad;
  Model().nodes.GetByID(7)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(v)));
}

// Displacements of one load case by node position, and the beam-column forces of that case by
// end positions.
struct JobResults {
  std::map<std::array<long, 3>, std::vector<double>> disp;
  std::map<std::array<long, 6>, std::vector<double>> forces;
  // The natural modes: period and shape (six values at each position).
  std::vector<std::pair<double, std::map<std::array<long, 3>, std::vector<double>>>> modes;
};

std::array<long, 3> Key(double x, double y, double z) {
  return {std::lround(x * 1000), std::lround(y * 1000), std::lround(z * 1000)};
}

// Reads the results of load case k back through the record library; the positions come from the
// data file's JOINT segment and its member lines (steel or concrete beam-columns, if any). Where a
// generated floor master stands on a node, the position keeps the node's own results (the
// lower number).
bool ReadJobResults(const fs::path& job, JobResults& r, int k = 1) {
  std::ifstream in(job, std::ios::binary);
  std::map<int, std::array<long, 3>> at;
  std::map<int, std::pair<int, int>> ends;
  std::string line, segment;
  bool steel = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "C" || line.rfind("C ", 0) == 0) continue;  // a comment
    if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) {
      segment = line.substr(0, line.find(' '));
      continue;
    }
    int n, i, j;
    double x, y, z;
    if (segment == "JOINT" && std::sscanf(line.c_str(), "%d C=%lf %lf %lf", &n, &x, &y, &z) == 4) at[n] = Key(x, y, z);
    if ((segment == "SFRAME" || segment == "FRAME") && line.find(" M=") != std::string::npos &&
        std::sscanf(line.c_str(), "%d %d %d", &n, &i, &j) == 3)
      ends[n] = {i, j}, steel = segment == "SFRAME";
  }
  DResult d;
  if (at.empty() || !d.SetFileName(job.string().c_str(), 0)) return false;
  const int nodes = d.GetNodeNum();
  std::vector<double> all(static_cast<size_t>(nodes) * 6);
  if (!d.GetOneCondDisp(k, all.data())) return false;
  for (auto& [n, key] : at)
    if (n <= nodes) r.disp.emplace(key, std::vector<double>(all.begin() + (n - 1) * 6, all.begin() + n * 6));
  for (int m = 1; m <= d.GetModeNum(); ++m) {
    double period = 0;
    if (!d.GetEigenDisp(m, all.data(), period)) return false;
    auto& mode = r.modes.emplace_back(period, std::map<std::array<long, 3>, std::vector<double>>{});
    for (auto& [n, key] : at)
      if (n <= nodes) mode.second.emplace(key, std::vector<double>(all.begin() + (n - 1) * 6, all.begin() + n * 6));
  }
  if (ends.empty()) return true;  // no beam-columns
  CSortedIDVector<DFrameForce> f;
  if (!(steel ? d.GetOneCombAllSframeForce(k, f) : d.GetOneCombAllFrameForce(k, f))) return false;
  for (auto& [e, ij] : ends) {
    if (!f.IsValidID(e)) return false;
    const auto a = at[ij.first], b = at[ij.second];
    std::vector<double> v;
    for (const auto& s : f.GetByID(e)->sections) v.insert(v.end(), s.begin(), s.begin() + 7);
    r.forces[{a[0], a[1], a[2], b[0], b[1], b[2]}] = v;
  }
  return true;
}

// Equal displacements, member forces, periods and mode shapes at the same positions (1e-9). A
// mode's sign is arbitrary; with shapeTolerance set, its shape is compared to that fraction of
// its largest value (two solves of closely spaced modes agree in the shape's small components
// to round-off only).
void ExpectSameResults(JobResults& ours, const JobResults& ref, double shapeTolerance = 0) {
  ASSERT_EQ(ours.modes.size(), ref.modes.size());
  for (size_t m = 0; m < ref.modes.size(); ++m) {
    SCOPED_TRACE("mode " + std::to_string(m + 1));
    EXPECT_NEAR(ours.modes[m].first, ref.modes[m].first, 1e-9 * ref.modes[m].first);
    ASSERT_EQ(ours.modes[m].second.size(), ref.modes[m].second.size());
    double largest = 0, dot = 0;
    for (auto& [key, d] : ref.modes[m].second) {
      ASSERT_TRUE(ours.modes[m].second.count(key));
      for (int c = 0; c < 6; ++c)
        largest = std::max(largest, std::fabs(d[c])), dot += d[c] * ours.modes[m].second[key][c];
    }
    const double sign = dot < 0 ? -1 : 1;
    for (auto& [key, d] : ref.modes[m].second)
      for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(sign * ours.modes[m].second[key][c], d[c],
                    shapeTolerance > 0 ? shapeTolerance * largest : 1e-12 + 1e-9 * std::fabs(d[c]));
  }
  ASSERT_EQ(ours.disp.size(), ref.disp.size());
  for (auto& [key, d] : ref.disp) {
    ASSERT_TRUE(ours.disp.count(key));
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(ours.disp[key][c], d[c], 1e-12 + 1e-9 * std::fabs(d[c]));
  }
  ASSERT_EQ(ours.forces.size(), ref.forces.size());
  for (auto& [key, f] : ref.forces) {
    ASSERT_TRUE(ours.forces.count(key));
    ASSERT_EQ(ours.forces[key].size(), f.size());
    for (size_t c = 0; c < f.size(); ++c) EXPECT_NEAR(ours.forces[key][c], f[c], 1e-9 * (1 + std::fabs(f[c])));
  }
}

int RunKavel(const fs::path& folder, const char* job) {
  const std::string cmd = "cd '" + folder.string() + "' && '" + KAVELRUN + "' " + job + " > run.txt 2>&1";
  return std::system(cmd.c_str());
}

}  // namespace

TEST_F(VekWindow, ScriptedRunBuildsSavesExportsAndAnalysesTheFrame) {
  Start();
  ScriptedInteraction& ui = ScriptedUI();
  ui.Clear();
  SetInteraction(&ui);
  auto pump = [] { AfxGetQueue().PumpUntilIdle(); };
  auto type = [&](const char* s) {
    for (; *s; ++s) AfxDeliverInput(view, WM_CHAR, (unsigned char)*s), pump();
  };
  auto pixel = [](double x, double y, double z) {
    const double w[3] = {x, y, z};
    CPoint p;
    VekView().transform.WorldToScreen(w, p.x, p.y, nullptr);
    return p;
  };
  auto click = [&](CPoint p) {
    AfxDeliverInput(view, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    AfxDeliverInput(view, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    pump();
  };
  // A window over the whole frame from the tool box's window selection, then Enter.
  auto selectAllAndEnter = [&](double z) {
    click(pixel(-1, -1, z));
    click(pixel(7, 6, z));
    type("\r");
  };
  ToolBox* box = TheToolBox();
  ASSERT_TRUE(box);

  // One storey of 3.6 m: the count, then the heights the command asks next.
  ui.valueAnswers.push_back({1});
  ui.tableAnswers.push_back({{1, kHeight}});
  ASSERT_TRUE(Command(frame, 32848));
  pump();
  ASSERT_EQ(Model().storeyConfig.storeyCount, 1);
  EXPECT_DOUBLE_EQ(Model().storeyConfig.storeyHeight[0], kHeight);
  // An axis grid of one 6 m by 5 m bay through the grid dialog.
  hooks.m_dialogScripts.push_back([this](CDialog* d) {
    auto* g = static_cast<CAxisGridDlg*>(d);
    if (static_cast<CComboBox*>(d->GetDlgItem(kAgCombo))->GetCount() == 0) {
      hooks.m_dialogScripts.push_front([](CDialog* v) {
        SetItemText(v, kVekValueEdit.firstEditId, "A");
        return IDOK;
      });
      d->SendMessage(WM_COMMAND, MAKEWPARAM((int)kAgAdd, BN_CLICKED), 0);
    }
    for (CTableWnd* t : {static_cast<CTableWnd*>(&g->m_lines1), static_cast<CTableWnd*>(&g->m_lines2)}) {
      t->SetRowCount(3);
      t->SetCellText(1, 1, "1"), t->SetCellText(1, 2, "0");
      t->SetCellText(2, 1, "2"), t->SetCellText(2, 2, t == &g->m_lines1 ? "6" : "5");
    }
    return IDOK;
  });
  ASSERT_TRUE(Command(frame, 32812));
  bool inElevations = false;
  const std::vector<AxisGridFields> grids = ReadAxisGridFields(inElevations);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0].lines1, (std::vector<std::pair<int, double>>{{1, 0}, {2, 6}}));
  EXPECT_EQ(grids[0].lines2, (std::vector<std::pair<int, double>>{{1, 0}, {2, 5}}));
  // The plan of storey 1, fitted; the tool box picks axis grid points and selects by window.
  ASSERT_TRUE(Command(frame, 32827));
  SelectItem(box, kTbStorey, 1);
  ASSERT_EQ(Model().storeyConfig.currentStorey, 1);
  SelectItem(box, kTbPickMode, 1);
  SelectItem(box, kTbSelection, 1);
  ASSERT_TRUE(Command(frame, 32777));
  view->Paint(640, 480);

  // Columns: a click beside each grid point.
  ASSERT_TRUE(Command(frame, 32859));
  for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}}) {
    CPoint p = pixel(x, y, kHeight);
    click(CPoint(p.x + 2, p.y - 1));
  }
  type("\x1b");
  ASSERT_EQ(FrameData().table.GetCount(), 4);
  // Beams around the bay from typed coordinates, absolute and relative.
  ASSERT_TRUE(Command(frame, 32858));
  for (const char* s : {"#0,0\r", "6,0\r", "6,0\r", "@0,5\r", "6,5\r", "@-6,0\r", "0,5\r", "@0,-5\r"}) type(s);
  type("\x1b");
  ASSERT_EQ(FrameData().table.GetCount(), 8);
  ASSERT_EQ(Model().nodes.GetCount(), 8);
  for (int p = 0; p < Model().nodes.GetCount(); ++p) {
    const ModelNode& n = *Model().nodes.GetAt(p);
    EXPECT_TRUE(n.z == 0 || std::fabs(n.z - kHeight) < 1e-9) << n.z;
  }

  // Material and sections: the library records and the current property are what the panels
  // would give; the assignment runs through the commands with a window selection.
  AddSampleSteelAndSections();
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 1;
  Model().currentProperty.steelSection = 1;
  for (UINT id : {32883u, 32884u}) {  // columns: section, material
    ASSERT_TRUE(Command(frame, id));
    selectAllAndEnter(kHeight);
    type("\x1b");
  }
  Model().currentProperty.steelSection = 2;
  for (UINT id : {32878u, 32880u}) {  // beams
    ASSERT_TRUE(Command(frame, id));
    selectAllAndEnter(kHeight);
    type("\x1b");
  }
  for (int p = 0; p < FrameData().table.GetCount(); ++p) {
    const FrameElement& e = *FrameData().table.GetAt(p);
    EXPECT_EQ(e.sectionKind, 1);
    EXPECT_EQ(e.section, e.IsHorizontal() ? 2 : 1);
    EXPECT_EQ(e.material, 1);
  }
  // The node load on the corner (6, 5) and the beam load on every beam, load case 1 (the tool
  // box's current case); their values are the load panels' input records.
  ASSERT_EQ(Model().project.currentLoadCase, 1);
  Model().nodeLoadInput.component = 1;
  Model().nodeLoadInput.operation = 1;
  Model().nodeLoadInput.value = kNodeLoad;
  ASSERT_TRUE(Command(frame, 32904));
  click(pixel(5.5, 4.5, kHeight));
  click(pixel(6.5, 5.5, kHeight));
  type("\r\x1b");
  SetBeamLoadInput();
  ASSERT_TRUE(Command(frame, 32910));
  selectAllAndEnter(kHeight);
  type("\x1b");
  // Supports: the base nodes, seen on the plan of storey 0.
  SelectItem(box, kTbStorey, 0);
  view->Paint(640, 480);
  for (int j = 0; j < 6; ++j) Model().nodeRestraintChoice[j] = 1;
  ASSERT_TRUE(Command(frame, 32933));
  selectAllAndEnter(0);
  type("\x1b");
  int fixed = 0;
  for (int p = 0; p < Model().nodes.GetCount(); ++p) fixed += Model().nodes.GetAt(p)->restraint == 63;
  EXPECT_EQ(fixed, 4);

  // Save as E2E.PRJ, then the analysis files.
  hooks.m_fileAnswers.push_back((dir / "E2E.PRJ").string().c_str());
  ASSERT_TRUE(Command(frame, 57604));
  ASSERT_TRUE(fs::exists(dir / "E2E.PRJ"));
  ASSERT_TRUE(Command(frame, 32846));
  ASSERT_TRUE(fs::exists(dir / "E2E")) << ui.LastMessage().GetString();

  // The analysis from the menu: the options window answered OK, the chain through the process
  // manager, its end message handed over on the frame's timer.
  hooks.m_dialogScripts.push_back([](CDialog*) { return IDOK; });
  ui.statusTexts.clear();
  ASSERT_TRUE(Command(frame, 274));
  for (int guard = 0; guard < 1200 && AnalysisRunning(); ++guard) {
    ::usleep(50000);
    frame->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  }
  frame->SendMessage(WM_TIMER, kAnalysisTimer, 0);
  EXPECT_FALSE(AnalysisRunning());
  // The outcome stands on the prompt line, not in the status pane.
  EXPECT_EQ(ThePromptBar()->PromptText(), CString("计算完成！"));
  EXPECT_EQ(std::find(ui.statusTexts.begin(), ui.statusTexts.end(), CString("计算完成！")), ui.statusTexts.end());
  Stop();
  SetInteraction(nullptr);

  // kavelrun on the data file the program wrote, and on the reference frame's.
  fs::create_directories(dir / "run");
  fs::copy_file(dir / "E2E", dir / "run/E2E");
  ASSERT_EQ(RunKavel(dir / "run", "E2E"), 0);
  fs::create_directories(dir / "ref");
  {
    ClearModel(Model());
    SetDefaultSettings(Model());
    VekDocument doc{Model()};
    doc.SetProjectPath((dir / "ref/REF.PRJ").string().c_str(), false);
    SetActiveDocument(Model(), &doc);
    BuildReferenceFrame();
    ASSERT_TRUE(GenerateAnalysisFiles(0, 1, 1)) << ScriptedUI().LastMessage().GetString();
    SetActiveDocument(Model(), nullptr);
    ClearModel(Model());
  }
  ASSERT_EQ(RunKavel(dir / "ref", "REF"), 0);
  JobResults ours, ref;
  ASSERT_TRUE(ReadJobResults(dir / "run/E2E", ours));
  ASSERT_TRUE(ReadJobResults(dir / "ref/REF", ref));
  ASSERT_EQ(ours.disp.size(), 8u);
  ASSERT_EQ(ours.forces.size(), 8u);
  ExpectSameResults(ours, ref);
  double sway = 0;
  for (auto& [key, d] : ours.disp) sway = std::max(sway, d[0]);
  EXPECT_GT(sway, 0) << "the node load pushes the roof along X";
}

// Each shipped project, opened as Vek opens it and written as analysis files, gives the results
// of its hand-kept data file: every load case's displacements and member forces, and the natural
// modes with their periods. The building has rigid floors and the spectrum, the walls sample
// walls, shells and a column.
TEST(VekSample, ShippedProjectsExportTheirHandKeptDataFiles) {
  struct Case {
    const char* job;
    const char* folder;
    int nodes;       // in Vek's store
    size_t places;   // distinct node positions of the data file
    size_t members;  // beam-columns
    size_t modes;
    double shapeTolerance;  // of a mode's largest value; 0: each value to 1e-9
  };
  const Case cases[] = {
      {"BUILD3", "samples/building", 36, 36, 63, 12, 1e-5},
      {"WALLS2", "samples/walls", 50, 50, 3, 6, 0},
  };
  const fs::path cwd = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const fs::path tmp = fs::temp_directory_path() / ("veksamples_" + std::to_string(::getpid()) + "_" + c.job);
    fs::remove_all(tmp);
    fs::create_directories(tmp / "vek");
    fs::create_directories(tmp / "ref");
    const fs::path source = fs::path(KAVEL_SOURCE_DIR) / c.folder;
    const std::string project = std::string(c.job) + ".PRJ";
    fs::copy_file(source / project, tmp / "vek" / project);
    fs::copy_file(source / c.job, tmp / "ref" / c.job);
    InstallVekKinds();
    ClearModel(Model());
    SetDefaultSettings(Model());
    {
      VekDocument doc{Model()};
      ASSERT_TRUE(doc.OnOpenDocument((tmp / "vek" / project).string().c_str()));
      fs::current_path(cwd);
      ASSERT_EQ(Model().nodes.GetCount(), c.nodes);
      SetActiveDocument(Model(), &doc);
      ASSERT_TRUE(GenerateAnalysisFiles(0, 1, 1)) << ScriptedUI().LastMessage().GetString();
      SetActiveDocument(Model(), nullptr);
      ClearModel(Model());
    }
    fs::current_path(cwd);  // the export works in the project's folder
    auto log = [&](const char* side) {
      const std::vector<uint8_t> b = ReadBytes(tmp / side / "run.txt");
      return std::string(b.begin(), b.end());
    };
    ASSERT_EQ(RunKavel(tmp / "vek", c.job), 0) << log("vek");
    ASSERT_EQ(RunKavel(tmp / "ref", c.job), 0) << log("ref");
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE(k);
      JobResults ours, ref;
      ASSERT_TRUE(ReadJobResults(tmp / "vek" / c.job, ours, k));
      ASSERT_TRUE(ReadJobResults(tmp / "ref" / c.job, ref, k));
      ASSERT_EQ(ref.disp.size(), c.places);
      ASSERT_EQ(ref.forces.size(), c.members);
      ASSERT_EQ(ref.modes.size(), c.modes);
      ExpectSameResults(ours, ref, c.shapeTolerance);
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(tmp);  // kept to be looked at otherwise
  }
}

// ---------------------------------------------------------------------------------------------
// Offsets, cables and shell and wall loads entered as Vek's panels and dialogs store them, written
// as analysis files, analysed by kavelrun and checked against closed forms and the direction the
// user typed.

namespace {

// A fresh store built by build, written as analysis files JOB in a folder of its own and analysed
// there; the folder, or empty when a step failed (the reason in failure).
fs::path ExportAndRun(const char* job, const std::function<void()>& build, std::string& failure) {
  const fs::path cwd = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("vekloads_" + std::to_string(::getpid()) + "_" + job);
  fs::remove_all(dir);
  fs::create_directories(dir);
  InstallVekKinds();
  ClearModel(Model());
  SetDefaultSettings(Model());
  bool written = false;
  {
    VekDocument doc{Model()};
    doc.SetProjectPath((dir / (std::string(job) + ".PRJ")).string().c_str(), false);
    SetActiveDocument(Model(), &doc);
    build();
    written = GenerateAnalysisFiles(0, 1, 1);
    SetActiveDocument(Model(), nullptr);
    ClearModel(Model());
  }
  fs::current_path(cwd);
  if (!written) return failure = std::string("export: ") + ScriptedUI().LastMessage().GetString(), fs::path();
  if (RunKavel(dir, job) != 0) {
    const std::vector<uint8_t> b = ReadBytes(dir / "run.txt");
    return failure = "kavelrun: " + std::string(b.begin(), b.end()), fs::path();
  }
  return dir;
}

// The support reactions of load case k from the core's print file JOB.COR, by node number: the
// forces and moments the supports exert on the structure.
std::map<int, std::array<double, 6>> ReadReactions(const fs::path& cor, int k = 1) {
  std::ifstream in(cor, std::ios::binary);
  std::map<int, std::array<double, 6>> r;
  std::string line;
  bool table = false;
  int loadCase = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("S U P P O R T") != std::string::npos)
      table = true;
    else if (line.find("S T O R E Y") != std::string::npos)
      table = false;
    if (!table) continue;
    if (std::sscanf(line.c_str(), " LOAD CASE %d", &loadCase) == 1 || loadCase != k) continue;
    int n;
    std::array<double, 6> f;
    if (std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %lf", &n, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) == 7)
      r[n] = f;
  }
  return r;
}

std::array<double, 6> SumOf(const std::map<int, std::array<double, 6>>& reactions) {
  std::array<double, 6> s{};
  for (auto& [n, f] : reactions)
    for (int c = 0; c < 6; ++c) s[c] += f[c];
  return s;
}

// Concrete without weight (the loads alone act), Poisson's ratio nu: material 1.
void AddWeightlessConcrete(double nu) {
  MaterialRecord c;
  c.name = "C30";
  c.grade = 30, c.E = 3e7, c.nu = nu, c.weight = 0, c.density = 0, c.alpha = 1e-5;
  Model().materials.Add(c);
}

// Weightless concrete and a square section of side b, current for new beam-columns.
void AddConcreteSquare(double b) {
  AddWeightlessConcrete(0.2);
  SectRecord s;
  s.kind = 1, s.dims[0] = s.dims[1] = b;
  Model().sections.Add(s);
  Model().currentProperty.material = 1;
  Model().currentProperty.sectionKind = 0;
  Model().currentProperty.section = 1;
}

void AddNodeLoad(int node, int component, double value) {
  Vector6 v;
  v.v[component] = value;
  Model().nodes.GetByID(node)->loads.SetCaseValue(LoadCaseEntry::WithNumber(1, FindOrAddNodeLoadVector(v)));
}

}  // namespace

// A 3 m cantilever column (0.4 m square) whose two ends lie e along local axis 2, entered as the
// rigid-zone and eccentricity panel sets them ("I端2方向偏心", "J端2方向偏心"), under P down at its top
// node. The load acts e beside the member, on its -2 side: every section from top to base carries
// N = -P and M3 = -P e (the member forces as Posta reads them: N, V2, M3, V3, M2, T), the top node
// moves by P e L^2 / 2EI against axis 2 (towards the load's side) and the support, on the load's
// line, takes P and no moment.
TEST(VekLoads, EccentricColumnCarriesTheMomentOfItsOffset) {
  constexpr double L = 3, P = 100, e = 0.15, b = 0.4;
  double axis2[3] = {};
  std::string failure;
  const fs::path dir = ExportAndRun(
      "ECCCOL",
      [&] {
        AddConcreteSquare(b);
        MakeTestStoreys(1, L);
        AddNode({0, 0, 0});
        AddNode({0, 0, L});
        Model().nodes.GetByID(1)->restraint = 63;
        FrameElement& c = *FrameData().table.GetByID(AddFrameElement(2, 1, false));
        c.outputSections = 1;
        ASSERT_TRUE(c.GetAxisVector(2, axis2));
        // The panel's six values: rigid zones I and J, then I2, I3, J2, J3 (value numbers 3 to 6).
        const float params[6] = {0, 0, static_cast<float>(e), 0, static_cast<float>(e), 0};
        std::copy(params, params + 6, FrameData().rigidZoneParams);
        c.selected = 1;
        AssignRigidZones();
        ASSERT_FLOAT_EQ(c.eccentricity[0], e);
        ASSERT_FLOAT_EQ(c.eccentricity[2], e);
        AddNodeLoad(2, 2, -P);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  ASSERT_NEAR(axis2[2], 0, 1e-12) << "a column's axis 2 lies level";
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "ECCCOL", r));
  const double EI = 3e7 * b * b * b * b / 12, drift = P * e * L * L / (2 * EI);
  const std::vector<double>& top = r.disp.at(Key(0, 0, L));
  EXPECT_NEAR(top[0] * axis2[0] + top[1] * axis2[1], -drift, 1e-3 * drift);
  ASSERT_EQ(r.forces.size(), 1u);
  const std::vector<double>& f = r.forces.begin()->second;
  ASSERT_EQ(f.size(), 3 * 7u);
  for (size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE("section " + std::to_string(s));
    EXPECT_NEAR(f[7 * s + 1], -P, 1e-6 * P) << "N";
    EXPECT_NEAR(f[7 * s + 3], -P * e, 1e-6 * P) << "M3";
    for (int c : {2, 4, 5, 6}) EXPECT_NEAR(f[7 * s + c], 0, 1e-6 * P) << c;
  }
  const auto support = ReadReactions(dir / "ECCCOL.COR");
  ASSERT_EQ(support.size(), 1u);
  const std::array<double, 6> want = {0, 0, P, 0, 0, 0};
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(support.begin()->second[c], want[c], 1e-4 * P) << c;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A concrete beam 16 m long on a pin and a roller (two members through the midspan node), with a
// cable of tension T from end to end, draped d below the axis at midspan, entered as the cable panel
// stores it (sag at the middle positive along axis 2) and picked from end to end. The cable's
// curvature pushes the beam up with w = 8 T d / L^2: the midspan rises by 5 w L^4 / 384 EI, the
// beam with its cable inside carries nothing and the supports take nothing.
TEST(VekLoads, DrapedCableCambersASimpleBeamUpwards) {
  constexpr double L = 16, T = 500, d = 0.2, b = 0.4, h = 3;
  double axis2[3] = {};
  std::string failure;
  const fs::path dir = ExportAndRun(
      "CABLE",
      [&] {
        AddConcreteSquare(b);
        MakeTestStoreys(1, h);
        for (double x : {0.0, L / 2, L}) AddNode({x, 0, h});
        Model().nodes.GetByID(1)->restraint = 1 | 2 | 4 | 8;  // a pin that also holds the twist
        Model().nodes.GetByID(3)->restraint = 2 | 4;          // a roller along the beam
        for (int n : {1, 2}) {
          FrameElement& e = *FrameData().table.GetByID(AddFrameElement(n, n + 1, false));
          e.outputSections = 3;
          ASSERT_TRUE(e.GetAxisVector(2, axis2));
        }
        ASSERT_GT(std::fabs(axis2[2]), 0.999) << "a beam's axis 2 is vertical";
        CableInput& in = Model().cableInput;
        in.mode = 1;
        in.cable.Di = in.cable.Dj = 0;
        in.cable.Dc = static_cast<float>(-d * axis2[2]);  // downwards
        in.cable.T = static_cast<float>(T);
        AssignCables({0, 0, h}, {L, 0, h});
        ASSERT_EQ(Model().cables.GetCount(), 1);
        for (int n : {1, 2}) ASSERT_EQ(FrameData().table.GetByID(n)->cables.size(), 1u);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "CABLE", r));
  const double EI = 3e7 * b * b * b * b / 12, w = 8 * T * d / (L * L), camber = 5 * w * L * L * L * L / (384 * EI);
  // Bending alone; the shear deformation of this slender beam adds about 0.15 %.
  EXPECT_NEAR(r.disp.at(Key(L / 2, 0, h))[2], camber, 3e-3 * camber);
  ASSERT_EQ(r.forces.size(), 2u);
  for (auto& [ends, f] : r.forces)
    for (size_t k = 0; k < f.size(); ++k)
      if (k % 7 != 0) {  // not the station's position
        EXPECT_NEAR(f[k], 0, 1e-6 * T) << "station " << k / 7 << " value " << k % 7;
      }
  for (auto& [n, f] : ReadReactions(dir / "CABLE.COR"))
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(f[c], 0, 1e-4 * T) << "node " << n << " " << c;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// One shell held at its four corners (their translations and the turn about the normal) under one
// load of the shell load dialog, as the dialog stores it: the supports take the typed total, against
// the way the dialog's label says the load acts. Pressure, edge load out of the plane
// ("垂直板壳压为正", kept negated) and liquid (depth from C towards N) all press along the shell's
// normal (right hand over corners 1, 2, 3); the in-plane edge loads act into the shell and along
// the edge 1-2-3-4-1, the edge moment turns about the edge's direction along 1-2-3-4-1.
TEST(VekLoads, ShellLoadsReachTheSupportsAsTyped) {
  const double level[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};    // normal +Z
  const double upright[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}};  // normal -Y
  struct Case {
    const char* what;
    const double (*corners)[3];
    int kind;
    std::vector<double> typed;  // the dialog's values as typed
    double total;
    std::array<double, 3> towards;  // the direction the load acts (the axis it turns about)
    uint8_t held;                   // the corners' supports
    bool moment = false;            // an edge moment: the total is a moment
  } cases[] = {
      {"pressure", level, 1, {5, 5, 5, 5}, 20, {0, 0, 1}, 39},
      {"edge load out of the plane", level, 5, {3, 3}, 6, {0, 0, 1}, 39},
      {"edge load in the plane", level, 3, {4, 4}, 8, {0, 1, 0}, 39},
      {"edge shear", level, 4, {0, 0, 2.5, 2.5}, 5, {0, 1, 0}, 39},
      {"liquid to the top", upright, 7, {0, 0, 3, 0, 0, 0, 10}, 10 * 3 * 3 * 2 / 2.0, {0, -1, 0}, 23},
      {"liquid to half the height", upright, 7, {0, 0, 1.5, 0, 0, 1, 10}, 10 * 1.5 * 1.5 * 2 / 2.0, {0, -1, 0}, 23},
      {"edge moment", level, 6, {1.5, 1.5}, 3, {1, 0, 0}, 39, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string failure;
    const fs::path dir = ExportAndRun(
        "SHELL",
        [&] {
          AddWeightlessConcrete(0.2);
          for (int i = 0; i < 4; ++i) AddNode({c.corners[i][0], c.corners[i][1], c.corners[i][2]});
          for (int n = 1; n <= 4; ++n) Model().nodes.GetByID(n)->restraint = c.held;
          ShellElement& e = *ShellData().table.GetByID(AddShell(1, 2, 3, 4));
          e.type = 0;
          e.material = 1;
          for (float& t : e.thickness) t = 0.2f;
          ShellLoadDef& def = ShellData().settings.loadDef;
          def = ShellLoadDef();
          def.kind = static_cast<uint8_t>(c.kind);
          for (size_t i = 0; i < c.typed.size(); ++i) def.values[i] = c.kind == 5 ? -c.typed[i] : c.typed[i];
          Model().project.currentLoadCase = 1;
          e.selected = 1;
          ApplyShellLoad();
          ASSERT_EQ(ShellData().loads.GetCount(), 1);
        },
        failure);
    ASSERT_FALSE(dir.empty()) << failure;
    const std::map<int, std::array<double, 6>> reactions = ReadReactions(dir / "SHELL.COR");
    const std::array<double, 6> sum = SumOf(reactions);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], c.moment ? 0 : -c.total * c.towards[k], 1e-4 * c.total) << k;
    if (c.moment) {
      // The reactions' moment about the origin; the data file numbers the corners as Vek does.
      ASSERT_EQ(reactions.size(), 4u);
      std::array<double, 3> m{sum[3], sum[4], sum[5]};
      for (auto& [n, f] : reactions) {
        ASSERT_TRUE(n >= 1 && n <= 4);
        const double* x = c.corners[n - 1];
        m[0] += x[1] * f[2] - x[2] * f[1], m[1] += x[2] * f[0] - x[0] * f[2], m[2] += x[0] * f[1] - x[1] * f[0];
      }
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k], -c.total * c.towards[k], 1e-4 * c.total) << "moment " << k;
    }
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
  }
}

// Three storeys of a 3 m wide, 0.2 m wall (nu = 0) whose plane lies e along its normal, entered with
// the wall eccentricity panel ("顺着墙法向为正": along (N2 - N1) x (N3 - N1), here -Y), under P down
// at the two top nodes: the load acts e beside the walls' plane, so the top leans towards the nodes'
// side by P e H^2 / 2EI with I = L t^3 / 12.
TEST(VekLoads, EccentricWallsLeanTowardsTheirNodes) {
  constexpr int storeys = 3;
  constexpr double L = 3, h = 3, t = 0.2, e = 0.15, P = 120, H = storeys * h;
  std::string failure;
  const fs::path dir = ExportAndRun(
      "ECCWALL",
      [&] {
        AddWeightlessConcrete(0);
        MakeTestStoreys(storeys, h);
        for (int s = 0; s <= storeys; ++s)
          for (double x : {0.0, L}) AddNode({x, 0, h * s});
        for (int n : {1, 2}) Model().nodes.GetByID(n)->restraint = 63;
        Model().project.WallSubdivH = Model().project.WallSubdivV = 2;
        for (int s = 1; s <= storeys; ++s) {
          WallElement& w = *WallData().table.GetByID(AddWall(2 * s - 1, 2 * s, 2 * s + 1, 2 * s + 2, false));
          w.material = 1;
          w.thickness = t;
          w.eccentricity = static_cast<float>(e);
        }
        for (int n : {2 * storeys + 1, 2 * storeys + 2}) AddNodeLoad(n, 2, -P / 2);
      },
      failure);
  ASSERT_FALSE(dir.empty()) << failure;
  JobResults r;
  ASSERT_TRUE(ReadJobResults(dir / "ECCWALL", r));
  const double lean = P * e * H * H / (2 * 3e7 * L * t * t * t / 12);
  for (double x : {0.0, L}) EXPECT_NEAR(r.disp.at(Key(x, 0, H))[1], lean, 0.01 * lean) << x;
  const std::array<double, 6> sum = SumOf(ReadReactions(dir / "ECCWALL.COR"));
  EXPECT_NEAR(sum[2], P, 1e-4 * P);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A column of three unit cubes (x 0..1, y -1..0, z 0..3) on a fixed base, their faces y = 0 in the
// elevation y = 0 loaded with the solid load dialog's liquid (C the surface point at z = h, N straight
// below it, G): the liquid presses into the solids with G times the depth, so the supports take
// G h^2 b / 2 along +Y, also where the surface crosses a face. Vek restrains the rotations of nodes that only solids
// without rotations use, and couples them where other elements share them; the export of the program does so too.
TEST(VekLoads, SolidFacesUnderALiquidPressInwards) {
  constexpr double G = 10;
  for (int rotations : {0, 1})
    for (double h : {3.0, 1.5}) {
      SCOPED_TRACE(std::string(rotations ? "8-node solids with rotations" : "solids without rotations") +
                   ", surface at " + std::to_string(h));
      std::string failure;
      const fs::path dir = ExportAndRun(
          "SOLID",
          [&] {
            AddWeightlessConcrete(0.2);
            Model().project.SelfWeightFromMaterials = 0;
            Model().project.solidsWithRotations = static_cast<uint8_t>(rotations);
            const double sq[4][2] = {{0, -1}, {1, -1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 3; ++k) {
              int n[8];
              for (int i = 0; i < 4; ++i) {
                n[i] = AddNode({sq[i][0], sq[i][1], k + 1.0});
                n[4 + i] = AddNode({sq[i][0], sq[i][1], static_cast<double>(k)});
              }
              SolidElement& s = *SolidData().table.GetByID(AddSolid(kSolidHexahedron, n, 8));
              s.material = 1;
              s.selected = 1;
            }
            for (int p = 0; p < Model().nodes.GetCount(); ++p)
              if (Model().nodes.GetAt(p)->z == 0) Model().nodes.GetAt(p)->restraint = 63;
            Model().viewSettings.viewMode = 2;
            Model().elevations.current.Set(0, 1, 0, 0);
            SolidLoadDef& def = SolidData().input.definition;
            def = SolidLoadDef();
            def.kind = 2;
            const double typed[7] = {0.5, 0, h, 0.5, 0, h - 1, G};
            std::copy(typed, typed + 7, def.values);
            Model().project.currentLoadCase = 1;
            ApplySolidLoads();
            ASSERT_EQ(SolidData().loads.GetCount(), 1);
          },
          failure);
      ASSERT_FALSE(dir.empty()) << failure;
      const std::array<double, 6> sum = SumOf(ReadReactions(dir / "SOLID.COR"));
      const double total = G * h * h / 2;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(sum[k], k == 1 ? total : 0.0, 1e-4 * total) << k;
      if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
}
