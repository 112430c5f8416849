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
  static FrameElement& F(int n) { return *FrameTable.GetByID(n); }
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
