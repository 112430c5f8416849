// The parameter blocks' strings: eigen methods, the spectrum's mode list, curve kind and
// direction lines, the combination text form and its data-file line, the material line text.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "model/othersections.h"
#include "model/vekstore.h"
#include "export/tests/exporttest.h"
#include "kavellib/biostream.h"
#include "kavellib/library.h"
#include "kavellib/records.h"

namespace {

using ParamBlocks = ExportTest;

// Each case writes the block twice over, as text into a MemFile and as a record into a library
// file that is then read back. With 12 modes, methods 1 and 3 write V=24 and method 2 writes V=12.
TEST_F(ParamBlocks, EigenBlockByMethodAndTheRecordAlways) {
  struct Case {
    int compute, method, sturm;
    const char* text;
  } cases[] = {
      {1, 1, 1, "\nRITZ\nV=24 P=12 ERROR=0.00001 ITE=1 STURM=1\n"},
      {1, 2, 0, "\nEIGEN\nV=12 C=1.0E-6\n"},
      {1, 3, 1, "\nLANCZOS\nV=24 P=12 ERROR=0.00001 ITE=1 STURM=1\n"},
      {0, 1, 1, ""},
  };
  for (const Case& c : cases) {
    Model().eigen.computeModes = static_cast<uint8_t>(c.compute);
    Model().eigen.method = static_cast<uint8_t>(c.method);
    Model().eigen.sturmCheck = static_cast<uint8_t>(c.sturm);
    Model().eigen.modeCount = 12;
    MemFile m;
    const std::string lib = dir + "/e.dkv";
    bofstream s(lib.c_str());
    s.WriteHeader();
    WriteEigenBlock(m.f, s);
    // Closed before the reader opens the same path, so that it finds a finished file.
    s.Close();
    EXPECT_EQ(m.Text(), c.text);
    DEigen e;
    // Tells a record that was really read from a DEigen that merely kept its initial values.
    bool seen = false;
    DLibraryReader r;
    r.AddRecord("EIGENCOM", e, &seen);
    ASSERT_EQ(r.ReadFile(lib.c_str()), DLibraryReader::kOk);
    EXPECT_TRUE(seen);
    // With compute 0 the text is empty, yet the record still carries the mode count and the
    // tolerance, so the settings survive a save without modes.
    EXPECT_EQ(e.compute, c.compute);
    EXPECT_EQ(e.modes, 12);
    // The tolerance goes with the method and matches the text: C=1.0E-6 for method 2,
    // ERROR=0.00001 for the others.
    EXPECT_FLOAT_EQ(e.tolerance, c.method == 2 ? 1e-6f : 1e-5f);
  }
}

TEST_F(ParamBlocks, SpectrumModeListWrapsAfterTwentyAndKindFixUp) {
  // Never opened on a file: the tests that pass it check the text output alone.
  bofstream closed;
  SpectrumData& s = Model().spectrum;
  s = SpectrumData();
  s.direction1 = 1;
  s.vertical = 1;
  s.curveKind = 0;  // user curve without points: written and kept as the code spectrum
  s.modeNumbers.clear(), s.damping.clear();
  // 25 modes pass the limit of 20 per line: 1 to 20, then "& " and a line break, then 21 to 25.
  // The damping list, kept at the same length, wraps in the same way.
  for (int i = 1; i <= 25; ++i) s.modeNumbers.push_back(static_cast<int16_t>(i)), s.damping.push_back(0.05f);
  MemFile m;
  WriteSpectrumBlock(m.f, closed);
  EXPECT_EQ(m.Text(),
            "\nSPEC\nN=2 F=1 Q=0 I=7 1 M=2 1 S=1 K=25 V=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 & \n"
            "21 22 23 24 25 \nD=1.00000 0.00000 0 M=0\nD=0 0 1 M=0\nE=0 0 D=0.05 0.05 0.05 0.05 0.05 0.05 0.05 "
            "0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 0.05 & \n0.05 0.05 0.05 0.05 0.05 \n");
  // s refers to the model's own spectrum, so the write itself has changed the stored kind from 0
  // to 1.
  EXPECT_EQ(s.curveKind, 1);
  // Twenty modes: no continuation; kind 2 writes TG= even for 0.
  s.modeNumbers.resize(20), s.damping.resize(20);
  s.curveKind = 2;
  MemFile k;
  WriteSpectrumBlock(k.f, closed);
  std::string t = k.Text();
  EXPECT_EQ(t.find("&"), std::string::npos);
  EXPECT_NE(t.find("I=7 M=2 BETA=2.000 S=2 TG=0 K=20"), std::string::npos) << t;
  // Lists of different lengths: nothing.
  s.damping.pop_back();
  // 20 modes against 19 damping values. A fresh MemFile keeps the earlier output out of the
  // comparison.
  MemFile n;
  WriteSpectrumBlock(n.f, closed);
  EXPECT_EQ(n.Text(), "");
}

TEST_F(ParamBlocks, CombinationTextFormParseAndDataLine) {
  // A factor's place in the text is its case number: cases 2 and 5 give "0 1.2 0 0 1.4", with
  // zeros filling the gaps.
  Combination c;
  c.items.AddItem(2, 1.2f);
  c.items.AddItem(5, 1.4f);
  EXPECT_EQ(FormatCombination(c, false), "C=0 1.2 0 0 1.4 ");
  Combination back;
  ASSERT_EQ(ParseCombination(back, FormatCombination(c, false).c_str()), 1);
  // Equal lists mean that the filler zeros were not stored as items of their own.
  EXPECT_EQ(back.items.items, c.items.items);
  EXPECT_EQ(ParseCombination(back, "NO KEYS HERE"), 0);
  // Earthquake factors: the data-file line lists only the directions switched on.
  Model().spectrum = SpectrumData();
  // Only direction2 is on, so the data line keeps E[1] = 0.3 and drops E[0] = 0.5, while the text
  // form above it shows both.
  Model().spectrum.direction2 = 1;
  Combination e;
  e.items.AddItem(1, 1.2f);
  e.E[0] = 0.5f, e.E[1] = 0.3f;
  EXPECT_EQ(FormatCombination(e, false), "C=1.2 E=0.5 0.3 ");
  MemFile m;
  WriteCombinationLine(e, m.f);
  Combination v;
  // E[2] belongs to a direction that is off, so 1.3 is not listed and E=0 stands for direction2.
  // T= still tells the combinations apart: 1 for e, 2 for v, 0 for the one without earthquake
  // factors.
  v.E[2] = 1.3f;
  v.cact = 1;
  WriteCombinationLine(v, m.f);
  Combination none;
  none.items.AddItem(1, 1);
  WriteCombinationLine(none, m.f);
  EXPECT_EQ(m.Text(), "C=1.2 E=0.3  T=1 \nE=0 CACT=1  T=2 \nC=1  T=0 \n");
}

TEST_F(ParamBlocks, CombinationsOnlyWhenFormedAndMaterialText) {
  Combination c;
  c.items.AddItem(1, 1.35f);
  Model().loadCombinations = {c};
  Model().dispCombinations = {c, c};
  bofstream closed;
  MemFile on;
  WriteCombinations(on.f, closed);
  // Numbering starts again at 1 in each block: load combinations go under FORCE, displacement
  // combinations under COMBINATION.
  EXPECT_EQ(on.Text(), "\nFORCE\n 1 C=1.35  T=0 \n\nCOMBINATION\n 1 C=1.35  T=0 \n 2 C=1.35  T=0 \n");
  // Both lists are still filled here, so the empty text comes from this switch alone.
  Model().project.formCombinations = 0;
  MemFile off;
  WriteCombinations(off.f, closed);
  EXPECT_EQ(off.Text(), "");
  Model().loadCombinations.clear(), Model().dispCombinations.clear();

  MaterialRecord m;
  m.name = "C30";
  m.grade = 30, m.E = 3e7, m.nu = 0.2, m.weight = 25;
  // The last two fields were not set above and are written as zeros, so the line keeps its seven
  // columns.
  EXPECT_EQ(m.FormatCsvLine(), "C30,30.0,3.000e+07,0.20,2.500e+01,0.000e+00,0.000e+00\n");
}

TEST_F(ParamBlocks, ReinforcementLineOnlyWhenFormed) {
  bofstream closed;
  Model().reinforce = ReinforceOptions();
  MemFile off;
  WriteReinforceBlock(off.f, closed);
  EXPECT_EQ(off.Text(), "");
  Model().reinforce.formData = 1;
  Model().spectrum.seismicGrade = 2;
  MemFile on;
  WriteReinforceBlock(on.f, closed);
  EXPECT_EQ(on.Text(),
            "\nREIN\nI=2 F=300000 300000 K=0.544 0.544 0.35 Z=0.004 P=0.8 H=0.008 2 0.008 2 V=2.1e+05 1.2 "
            "T=0.7\n");
  // Puts the options back to their defaults, with formData off again.
  Model().reinforce = ReinforceOptions();
}

}  // namespace

#include "export/combinationlib.h"

namespace {

TEST_F(ParamBlocks, ForceLibGroupsOverlongLinesAndTheEditorArgumentVector) {
  {
    std::ofstream f(dir + "/Force.lib", std::ios::binary);
    // Binary mode keeps the \r\n endings exactly as written. The lower-case "c=" line must count
    // as a combination too, since the first group is expected to hold two.
    f << "[GB 1] dead and live\r\nc=1.2 1.4\r\nC=1.35 0.98\r\nnothing here\r\nC=9\r\n\r\n[GB 2] wind\r\n";
    f << "C=1 " << std::string(3000, '5') << "\r\nC=0.9 0 1.4\r\n";
  }
  LibFile lib((dir + "/Force.lib").c_str());
  ASSERT_FALSE(lib.Failed());
  EXPECT_EQ(CombinationGroupTitles(lib), (std::vector<std::string>{"[GB 1] dead and live", "[GB 2] wind"}));
  std::vector<Combination> got;
  // The group is found by its bracketed key, whatever the case of its letters or the text after
  // it, and although listing the titles has already gone through the file.
  ASSERT_TRUE(ReadCombinationGroup(lib, "[gb 1] whatever follows", got));
  ASSERT_EQ(got.size(), 2u);  // the line without keys ends the group
  EXPECT_EQ(FormatCombination(got[1], false), "C=1.35 0.98 ");
  // An overlong line is cut, and its rest is not read as a line of its own.
  ASSERT_TRUE(ReadCombinationGroup(lib, "[GB 2]", got));
  // Two again, not four: a read replaces what the vector held from the previous group.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(FormatCombination(got[1], false), "C=0.9 0 1.4 ");
  EXPECT_FALSE(ReadCombinationGroup(lib, "[GB 3]", got));
  LibFile missing((dir + "/none.lib").c_str());
  EXPECT_TRUE(missing.Failed());
  EXPECT_EQ(ui().LastMessage(), CString(("无法打开相应库文件" + dir + "/none.lib").c_str()));

  // The editor gets the path as one argument, whatever characters it holds.
  static std::vector<std::string> started;
  auto* old = CombinationLibHooks().startDetached;
  // The hook is a plain function pointer, so the lambda cannot capture; it reaches the argument
  // list because that is static.
  CombinationLibHooks().startDetached = [](const std::vector<std::string>& argv) {
    started = argv;
    return 0;
  };
  // A shell would split this name at the space and act on ; and $( ), so it shows whether the path
  // stays one argument. The folder and its Force.lib must exist, or the call fails before the
  // launch.
  const std::string odd = dir + "/a b;$(rm -rf x)";
  std::filesystem::create_directory(odd);
  std::filesystem::copy_file(dir + "/Force.lib", odd + "/Force.lib");
  EXPECT_TRUE(EditCombinationLibrary(odd));
  EXPECT_EQ(started, (std::vector<std::string>{"notepad.exe", odd + "/Force.lib"}));
  // The launcher still returns 0 here, so the failure comes from the check for the file.
  EXPECT_FALSE(EditCombinationLibrary(dir + "/nowhere"));
  EXPECT_EQ(ui().LastMessage(), CString(("无法找到文件：" + dir + "/nowhere/Force.lib").c_str()));
  // Any result other than 0 would not do as a success value here: 2 must be reported as a failed
  // start.
  CombinationLibHooks().startDetached = [](const std::vector<std::string>&) { return 2; };
  EXPECT_FALSE(EditCombinationLibrary(odd));
  EXPECT_EQ(ui().LastMessage(), CString("程序启动失败，可能是找不到记事本程序NOTEPAD.EXE!"));
  // The hook outlives this test. Only EXPECT checks stand between its replacement and this line,
  // so a failed one does not skip the restore.
  CombinationLibHooks().startDetached = old;
}

}  // namespace
