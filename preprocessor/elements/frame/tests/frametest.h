// Fixture of the beam-column tests: an empty model store with the beam-column kind installed.
#pragma once

#include "elements/frame/frameedit.h"
#include "elements/frame/frameelement.h"
#include "elements/frame/framegen.h"
#include "elements/frame/frameloadcmd.h"
#include "elements/frame/framesection.h"
#include "app/projectfile.h"
#include "app/storeys.h"
#include "app/tables.h"
#include "vektest.h"

class FrameTest : public VekStoreTest {
protected:
  void SetUp() override {
    InstallFrameKind();
    VekStoreTest::SetUp();
    g_GenInputShape = 1;
    g_DivideCount = 2;
    g_ColumnGenParams = ColumnGenParams();
    g_FrameLoadInput = FrameLoadInput();
  }
  static int N(double x, double y, double z) { return AddNode({x, y, z}); }
  static FrameElement& F(int n) { return *FrameTable.GetByID(n); }
  // A model of storeys of equal height.
  static void MakeStoreys(int count, double h) {
    g_StoreyConfig.storeyCount = count;
    for (int i = 0; i < count; ++i) {
      g_StoreyConfig.storeyHeight[i] = h;
      if (i < 199) g_StoreyConfig.storeyElevation[i] = h * (i + 1);
    }
    AllocateStoreyRecords(count + 1);
  }
  // Sections and a material so that elements are complete.
  static void MakeProperties() {
    SectRecord s;
    s.name = "B300x600";
    s.kind = 1;
    s.dims[0] = 0.3, s.dims[1] = 0.6;
    g_SectionArray.Add(s);
    AddC30Material();
    g_CurrentProperty.section = 1;
    g_CurrentProperty.sectionKind = 0;
  }
  static std::vector<uint8_t> Image() { return BuildProjectImage(); }
};
