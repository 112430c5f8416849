// Fixture of the beam-column tests: an empty model store with the beam-column kind installed.
#pragma once

#include "common/elementpick.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "frame/framegen.h"
#include "frame/frameloadcmd.h"
#include "frame/framesection.h"
#include "model/projectfile.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "model/tests/vektest.h"

class FrameTest : public VekStoreTest {
 protected:
  void SetUp() override {
    InstallFrameKind();
    VekStoreTest::SetUp();
    Model().nodeGenerationMode = 1;
    FrameData().divideCount = 2;
    FrameData().columnGen = ColumnGenParams();
    FrameLoadData().input = FrameLoadInput();
    PickHooks() = ElementPickHooks();  // the view's projection unless a test puts its own
  }
  static FrameElement& F(int n) { return *FrameData().table.GetByID(n); }
  // Sections and a material so that elements are complete.
  static void MakeProperties() {
    SectRecord s;
    s.name = "B300x600";
    s.kind = 1;
    s.dims[0] = 0.3, s.dims[1] = 0.6;
    Model().sections.Add(s);
    AddC30Material();
    Model().currentProperty.section = 1;
    Model().currentProperty.sectionKind = 0;
  }
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
};
