// New after another project: every record a project file holds, and every input the panels
// remember, starts again from its value at program start, so that nothing of the project before
// (its spectrum, its time-history and reinforcement options, its wind, its drawing options, its
// panels' inputs) slips into the new one. The reference is the new project of a process that did
// nothing else.
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/frameload.h"
#include "wind/wind.h"
#include "elements/tests/kindstest.h"
#include "model/document.h"
#include "model/timehistory.h"

namespace {

using NewProject = KindsTest;

// Sets a value other than the program's start value in every record the project file holds
// outside the element tables, and in the panels' inputs.
void SetEveryRecord() {
  VekStore& m = Model();
  m.spectrum.intensity = 8;
  m.spectrum.siteCategory = 3;
  m.eigen.modeCount = 31;
  m.hiddenLine = 1;
  m.history.stepCount = 777;
  m.history.timeStep = 0.02f;
  m.reinforce.tensile = 360000;
  m.reinforce.beamLegs = 4;
  m.drawOptions.showNodeNumbers = 1;
  m.drawOptions.showLoads = 1;
  m.elevations.tolerance = 0.05;
  m.elevations.named.push_back(ElevationRecord{{1, 0, 0, -3}, "A"});
  m.endReleaseInput[2] = 1;
  m.nodeLoadInput.value = 12.5;
  m.nodeTowerInput = 3;
  m.nodeGenerationMode = 5;
  m.copyCount = 4;
  m.planeTolerance = 0.01;
  m.project.SortMode = 3;
  WindData().params.basicPressure[0] = 0.75f;
  WindData().params.terrain = 3;
  ShellData().settings.thickness[0] = 0.35f;
  ShellData().settings.meshSize = 1.5;
  SolidData().input.layers = 5;
  WallParams& wall = WallData().params;
  wall.thickness = 0.3;
  wall.storeysDown = 2;
  FrameLoadData().input.prestress = 120;
  FrameData().columnGen.angle = 30;
  FrameData().divideCount = 5;
}

TEST_F(NewProject, StartsFromTheProgramStartValuesAfterAnotherProject) {
  const std::string out = dir + "/fresh.img";
  const std::string cmd = std::string("'") + NEW_PROJECT_IMAGE + "' '" + out + "'";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  const std::vector<uint8_t> fresh = ReadBytes(out);
  ASSERT_FALSE(fresh.empty());

  VekDocument doc{Model()};
  SetActiveDocument(Model(), &doc);
  MakeStoreys(2, 3.0);
  AddC30Material();
  Square(0, 0, 3);
  SetEveryRecord();
  ASSERT_TRUE(doc.OnSaveDocument("OLDJOB.PRJ"));
  ASSERT_NE(BuildProjectImage(), fresh);
  // Open the saved project in a store that holds other values again, then start a new one.
  SetEveryRecord();
  ASSERT_TRUE(doc.OnOpenDocument("OLDJOB.PRJ"));
  ASSERT_EQ(std::string(Model().project.jobName), "OLDJOB");
  ASSERT_TRUE(doc.OnNewDocument());

  EXPECT_TRUE(BuildProjectImage() == fresh) << "the new project keeps something of the one before";
  // Inputs the file does not hold.
  EXPECT_EQ(Model().nodeGenerationMode, 1);
  EXPECT_EQ(Model().copyCount, 1);
  EXPECT_EQ(Model().nodeTowerInput, 1);
  EXPECT_EQ(FrameData().divideCount, 2);
  EXPECT_EQ(FrameLoadData().input.prestress, 0.0f);
  SetActiveDocument(Model(), nullptr);
}

}  // namespace
