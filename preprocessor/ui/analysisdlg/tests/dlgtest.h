// Fixture of the analysis dialog tests: the export fixture (an empty store with the beam-column
// kind, a saved project path, scripted answers) plus the headless window backend, and the
// project image that tells whether Cancel left the model as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "analysisdlg/dlgcommon.h"
#include "model/projectfile.h"
#include "export/tests/exporttest.h"
#include "export/tests/samplebuilding.h"
#include "tests/dialogdriver.h"

class DialogTest : public ScriptedFixture<ExportTest> {
 protected:
  void SetUp() override {
    ScriptedFixture::SetUp();
    ProgramFolder() = dir;
    // The analysis records the dialogs edit, as a new model has them.
    Model().spectrum = SpectrumData();
    Model().history = HistoryData();
    Model().reinforce = ReinforceOptions();
    Model().hiddenLine = 0;
    Model().drawOptions.SetDefaults();
  }
  void TearDown() override {
    ProgramFolder().clear();
    FloorHooks() = FloorExportHooks();
    ScriptedFixture::TearDown();
  }
  // The sample building with its floors.
  static void Build() {
    BuildSampleBuilding();
    InstallSampleFloors();
  }
  // Replaces a table's rows by the given cells.
  static void SetRows(CTableWnd& t, const std::vector<std::pair<const char*, const char*>>& rows) {
    t.SetRowCount((int)rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
      t.SetCellText((int)i + 1, 1, rows[i].first);
      t.SetCellText((int)i + 1, 2, rows[i].second);
    }
  }
  static std::vector<std::pair<std::string, std::string>> Rows(CTableWnd& t) {
    std::vector<std::pair<std::string, std::string>> r;
    for (int i = 1; i < t.GetRowCount(); ++i)
      r.push_back(
          {t.GetCellTextPtr(i, 1) ? t.GetCellTextPtr(i, 1) : "", t.GetCellTextPtr(i, 2) ? t.GetCellTextPtr(i, 2) : ""});
    return r;
  }
};
