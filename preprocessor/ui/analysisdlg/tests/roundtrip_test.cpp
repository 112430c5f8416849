// Round trips through the analysis: what is set in the dialogs on the sample building reaches
// the data file, the chain runs on it, and the print files and results show what was chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysisdlg/combinationdlg.h"
#include "analysisdlg/tests/dlgtest.h"
#include "analysisdlg/dynparadlgs.h"
#include "analysisdlg/historysheet.h"
#include "kavelresult/DResult.h"
#include "analysisdlg/settingsdlgs.h"

namespace {

// Drives the whole chain from dialog to solver: a test builds the sample model, lets queued
// scripts operate the dialogs, exports the model, runs the solver as a separate process and reads
// what it wrote through DResult and, in two tests, the print files. A script must be queued before
// the Edit call that opens its dialog, and the export must follow that call, since it works from
// what the dialog stored in Model(). Runs share the base name FIXT in dir, so results needed after
// a second run have to be copied out first.
class RoundTrip : public DialogTest {
 protected:
  // Exports FIXT and runs the chain on it.
  void ExportAndRun() {
    // A failed ASSERT returns from this helper only, so the calling test goes on and its later
    // checks may fail as a consequence.
    ASSERT_TRUE(GenerateAnalysisFiles(1, 1, 1)) << ui().LastMessage().GetString();
    // The command gives FIXT and run.txt without a path, so the working directory must be dir,
    // where the failure message looks for the log. Standard error is redirected after standard
    // output so that both end up in run.txt.
    const std::string run = std::string(KAVELRUN) + " FIXT > run.txt 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/run.txt");
  }
  std::string Print(const char* ext) { return Plain(ReadText(dir + "/FIXT." + ext)); }
  bool Exists(const char* ext) { return std::filesystem::exists(dir + "/FIXT." + ext); }
  // The integer after `key` in a print file (-1 when the key is missing).
  static int After(const std::string& text, const std::string& key) {
    // Only the first occurrence of the key counts. The blanks in the format match any run of white
    // space, even none, so "MODES   = 5" gives 5; if no equals sign follows the key, -1 stays.
    const size_t k = text.find(key);
    if (k == std::string::npos) return -1;
    int v = -1;
    std::sscanf(text.c_str() + k + key.size(), " = %d", &v);
    return v;
  }
  static double AfterReal(const std::string& text, const std::string& key) {
    const size_t k = text.find(key);
    double v = -1;
    if (k != std::string::npos) std::sscanf(text.c_str() + k + key.size(), " = %lf", &v);
    return v;
  }
  // The eigen dialog: count and method radio; OK.
  void SetModes(int count, UINT method) {
    Script([=](CDialog* d) {
      // The script never switches the computation on, so it relies on the dialog opening with it
      // checked.
      EXPECT_EQ(Check(d, kEigCompute), 1);
      SetItemText(d, kEigCount, std::to_string(count).c_str());
      ClickItem(d, method);
      return IDOK;
    });
    ASSERT_TRUE(EditEigenOptions());
  }
};

TEST_F(RoundTrip, ModesOfEachMethodSetInTheEigenDialog) {
  Build();
  const struct {
    UINT radio;
    const char* ext;
  } methods[] = {{kEigRitz, "RIZ"}, {kEigSubspace, "EIG"}, {kEigLanczos, "LAN"}};
  std::vector<double> periods;
  for (const auto& m : methods) {
    // Output of an earlier method has to go first: the RIZ file of the first pass would otherwise
    // still exist in the second and fail the check that only the chosen method wrote a file.
    for (const char* e : {"RIZ", "EIG", "LAN"}) std::filesystem::remove(dir + "/FIXT." + e);
    SetModes(6, m.radio);
    ExportAndRun();
    EXPECT_TRUE(Exists(m.ext)) << m.ext;
    for (const char* e : {"RIZ", "EIG", "LAN"})
      if (std::string(e) != m.ext) EXPECT_FALSE(Exists(e)) << m.ext << " wrote " << e;
    DResult r;
    ASSERT_TRUE(r.SetFileName((dir + "/FIXT").c_str(), 0));
    ASSERT_EQ(r.GetModeNum(), 6) << m.ext;
    // The three methods find the same six periods.
    for (int k = 1; k <= 6; ++k) {
      double t = 0;
      ASSERT_TRUE(r.GetPeriod(k, t));
      // The first pass fills the list with six periods, so the later passes compare with the first
      // method, within one millionth of its value.
      if (periods.size() < 6)
        periods.push_back(t);
      else
        EXPECT_NEAR(t, periods[(size_t)k - 1], 1e-6 * periods[(size_t)k - 1]) << m.ext << " mode " << k;
    }
  }
}

TEST_F(RoundTrip, SpectrumAndLibraryCombinationsSetInTheirDialogs) {
  Build();
  {
    std::ofstream f(dir + "/Force.lib", std::ios::binary);
    // The empty line ends the first group, and the second has three factors instead of two, so
    // reading past the end or taking the wrong group would show in the results.
    f << "[恒载与活载] two combinations\r\nC=1.2 1.4\r\nC=1.0 0.5\r\n\r\n[other]\r\nC=1 1 1\r\n";
  }
  // Eight modes are computed but only five get a damping row below, so the two counts read back
  // differ and cannot be mistaken for each other.
  SetModes(8, kEigLanczos);
  Script([](CDialog* d) {
    auto* dlg = static_cast<CSpectrumParaDlg*>(d);
    ClickItem(d, kSpDir1);
    SetItemText(d, kSpAngle1, "30");
    SetItemText(d, kSpIntensity, "8");
    SetRows(dlg->m_modes, {{"1", "0.05"}, {"2", "0.05"}, {"3", "0.05"}, {"4", "0.05"}, {"5", "0.05"}});
    return IDOK;
  });
  ASSERT_TRUE(EditSpectrumData());
  Script([](CDialog* d) {
    SelectItem(d, kCbLibrary, 1);
    ClickItem(d, kCbSame);
    return IDOK;
  });
  ASSERT_TRUE(EditCombinations(1));
  ExportAndRun();
  const std::string spr = Print("SPR");
  EXPECT_EQ(After(spr, "DIRECTIONS"), 1) << spr;
  EXPECT_EQ(After(spr, "MODES"), 5) << spr;
  // The angle of 30 degrees appears as its direction cosines, cos 30 = 0.86603 and sin 30 =
  // 0.50000. The search is for exact text, spacing included.
  EXPECT_NE(spr.find("EARTHQUAKE DIRECTION  1   (  0.86603  0.50000"), std::string::npos) << spr;
  DResult r;
  ASSERT_TRUE(r.SetFileName((dir + "/FIXT").c_str(), 0));
  EXPECT_EQ(r.GetModeNum(), 8);
  EXPECT_EQ(r.GetSpecDirNum(), 1);
  EXPECT_EQ(r.GetSpecModeNum(), 5);
  // The library's two combinations, for loads and displacements: each displacement
  // combination is its factors times the load cases.
  ASSERT_EQ(r.GetLoadCombNum(), 2);
  ASSERT_EQ(r.GetDispCombNum(), 2);
  const int n6 = r.GetNodeNum() * 6;
  std::vector<double> d1(n6), d2(n6), c(n6);
  ASSERT_TRUE(r.GetOneCondDisp(1, d1.data()) && r.GetOneCondDisp(2, d2.data()));
  const double f[2][2] = {{1.2, 1.4}, {1.0, 0.5}};
  for (int k = 1; k <= 2; ++k) {
    ASSERT_TRUE(r.GetOneCombDisp(k, c.data()));
    double worst = 0, scale = 0;
    for (int i = 0; i < n6; ++i) {
      // For k = 1 this is 1.2 times case 1 plus 1.4 times case 2, taken for each of the six
      // displacements of a node.
      const double want = f[k - 1][0] * d1[(size_t)i] + f[k - 1][1] * d2[(size_t)i];
      worst = std::max(worst, std::fabs(c[(size_t)i] - want));
      scale = std::max(scale, std::fabs(want));
    }
    // Displacements that are all zero would satisfy any factors, so the largest expected value
    // must be positive for the comparison to mean something.
    EXPECT_GT(scale, 0);
    EXPECT_LT(worst, 1e-9 * scale) << "combination " << k;
  }
}

TEST_F(RoundTrip, WaveFromTheLibraryDrivesTheTimeHistory) {
  Build();
  const int samples = 40;
  {
    std::ofstream f(dir + "/dynamic.lib", std::ios::binary);
    f << "[El Centro like] 0.02 s\r\nN=" << samples << " I=8 D=0.02\r\n";
    // Each line takes eight samples to agree with I=8, which gives five lines for 40. The inner
    // loop always writes eight, so the sample count must stay a multiple of eight.
    for (int i = 0; i < samples; i += 8) {
      f << "F=";
      for (int j = i; j < i + 8; ++j) f << 0.5 * std::sin(0.4 * j) << " ";
      f << "\r\n";
    }
  }
  Script([](CDialog* d) {
    Apply(d, {{kHiOn}, {kHiNewmark}, {kHiSteps, "100"}, {kHiStep, "0.01"}, {kHiOutPoints, "10"}});
    return (int)kSheetTabFirst + 1;
  });
  Script([this](CDialog* d) {
    Press(d, kTcAdd);
    // The picker opens inside the press of the library button, so its script must be queued before
    // that press.
    Script([](CDialog* w) {
      // The double click near the top left corner hits the first wave and ends the picker at once,
      // so the IDCANCEL returned afterwards does not discard the wave.
      static_cast<CWaveSelectDlg*>(w)->m_list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
      return IDCANCEL;
    });
    Press(d, kTcLibrary);
    // The next page's script goes after the picker's.
    Script([](CDialog* g) {
      Press(g, kNgAdd);
      // Entry 0 of this list stands for no curve, so the curve just added is entry 1.
      SelectItem(g, kNgCurve, 1);
      return IDOK;
    });
    return (int)kSheetTabFirst + 2;
  });
  ASSERT_TRUE(EditTimeHistory());
  ASSERT_EQ(Model().timeCurves.size(), 1u);
  ASSERT_EQ(Model().timeCurves[0].points.size(), (size_t)samples);
  ExportAndRun();
  const std::string stp = Print("STP");
  EXPECT_EQ(After(stp, "NUMBER OF INTEGRATION STEPS"), 100) << stp;
  EXPECT_EQ(After(stp, "NUMBER OF OUTPUT RESPONSES"), 10) << stp;
  EXPECT_EQ(After(stp, "NUMBER OF TIME FUNCTIONS"), 1) << stp;
  EXPECT_EQ(After(stp, "NUMBER OF MAX. TIME POINTS IN EACH TIME FUNCTION"), samples) << stp;
  EXPECT_NEAR(AfterReal(stp, "TIME STEP"), 0.01, 1e-9) << stp;
  DResult r;
  ASSERT_TRUE(r.SetFileName((dir + "/FIXT").c_str(), 0));
  EXPECT_EQ(r.GetHistStepNum(), 10);
}

TEST_F(RoundTrip, UnitSystemDialogConvertsTheModelAndTheResultsFollow) {
  Build();
  FloorHooks() = FloorExportHooks();  // the floors' stand-in knows metres only
  Model().eigen.computeModes = 0;
  ExportAndRun();
  DResult a;
  ASSERT_TRUE(a.SetFileName((dir + "/FIXT").c_str(), 0));
  const int n6 = a.GetNodeNum() * 6;
  std::vector<double> m1(n6), m2(n6);
  // The displacements in metres are copied out here because the next run writes under the same
  // file name.
  ASSERT_TRUE(a.GetOneCondDisp(1, m1.data()) && a.GetOneCondDisp(2, m2.data()));
  // kN-m-t to kN-cm-100t, converting.
  Script([](CDialog* d) {
    ClickItem(d, kUnitFirst + 1);
    return IDOK;
  });
  ASSERT_TRUE(EditUnitSystem());
  ASSERT_EQ(Model().project.unitSystem, 1);
  ExportAndRun();
  DResult b;
  ASSERT_TRUE(b.SetFileName((dir + "/FIXT").c_str(), 0));
  ASSERT_EQ(b.GetNodeNum() * 6, n6);
  const double L = DCommonData::DimensionFactor(1) / DCommonData::DimensionFactor(0);
  std::vector<double> c(n6);
  for (int k = 1; k <= 2; ++k) {
    ASSERT_TRUE(b.GetOneCondDisp(k, c.data()));
    const std::vector<double>& m = k == 1 ? m1 : m2;
    double worst = 0, scale = 0;
    for (int i = 0; i < n6; ++i) {
      // Translations scale with length, rotations do not.
      const double want = (i % 6 < 3 ? L : 1.0) * m[(size_t)i];
      // Errors in translations are divided by L to bring them back to the first unit system,
      // because scale is taken from the unconverted values. Without this, centimetre errors would
      // be measured against metres.
      worst = std::max(worst, std::fabs(c[(size_t)i] - want) / (i % 6 < 3 ? L : 1.0));
      scale = std::max(scale, std::fabs(m[(size_t)i]));
    }
    EXPECT_GT(scale, 0);
    EXPECT_LT(worst, 1e-5 * scale) << "load case " << k;
  }
}

}  // namespace
