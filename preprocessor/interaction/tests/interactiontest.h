// Fixture of the interaction tests: the view fixture's model and picture, a headless prompt bar
// made current, the default filter and tool state, the snap tracker emptied and unthrottled,
// and a record of every completion callback.
#pragma once

#include <vector>

#include "interaction/inputoperation.h"
#include "model/selectfilter.h"
#include "model/toolstate.h"
#include "commandline/toolboxsettings.h"
#include "msg/CWnd.h"
#include "interaction/promptbar.h"
#include "interaction/snaptracker.h"
#include "viewwindow/tests/viewtest.h"

struct CallbackRecord {
  int code = 0, kind = 0, entered = 0, valueTyped = 0;
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int, 2>> screen;
};

class InteractionTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    VekView().workPlaneKind = 1;
    Model().viewSettings.viewMode = 1;
    SelectionFilter() = SelectFilter();
    Tools() = ToolState();
    SelectionMethod() = 0;
    PickMode() = 0;
    CurrentOperationCode() = 0;
    PromptPanels() = PromptBarPanelHooks();
    SnapOptions::SetDefaults();
    Snap() = SnapTracker();
    Snap().throttle = false;
    Calls().clear();
    bar = new PromptBar();
    ASSERT_TRUE(bar->Create(nullptr));
    SetPromptBar(bar);
  }
  void TearDown() override {
    SetPromptBar(nullptr);
    bar->DestroyWindow();
    delete bar;
    AfxGetQueue().PumpUntilIdle();
    Snap() = SnapTracker();
    ViewTest::TearDown();
  }
  static std::vector<CallbackRecord>& Calls() {
    static std::vector<CallbackRecord> calls;
    return calls;
  }
  // The callback every test operation uses: records what it was given.
  static void Record(InputOperation* op) {
    CallbackRecord r;
    r.code = op->opCode, r.kind = op->kind, r.entered = op->entered, r.valueTyped = op->valueTyped;
    const int n = op->kind <= kTwoPointVector ? std::max<int>(op->entered, 1) : op->entered;
    for (int i = 0; i < n; ++i) {
      r.points.push_back({op->points[i][0], op->points[i][1], op->points[i][2]});
      r.screen.push_back({op->screenPoints[i][0], op->screenPoints[i][1]});
    }
    Calls().push_back(r);
  }
  // Posts the message to the bar and lets the queue deliver it, as Esc and Enter do.
  void Post(UINT message) {
    bar->PostMessage(message);
    AfxGetQueue().PumpUntilIdle();
  }
  void Pick(double x, double y, double z) {
    const double p[3] = {x, y, z};
    bar->InputPoint(p, nullptr);
  }
  void Click(int x, int y) {
    const int s[2] = {x, y};
    const double zero[3] = {0, 0, 0};
    if (InputOperation* op = bar->GetCurrentOperation()) op->cursorX = x, op->cursorY = y;
    bar->InputPoint(zero, s);
  }
  InputOperation* Start(int code, uint8_t kind, int wanted, bool repeat, InputCallback cb = &Record) {
    auto* op = new InputOperation();
    switch (kind) {
      case kPickPoints: op->SetPickPoints(code, cb, wanted, repeat); break;
      case kPolyline: op->SetPolyline(code, cb, repeat); break;
      case kTwoPointsOrValue: op->SetTwoPointsOrValue(code, cb, repeat); break;
      case kTwoPointVector: op->SetTwoPoints(code, cb); break;
      case kPickOne: op->SetPickOne(code, cb, repeat); break;
      case kSelectObjects: op->SetPickElements(code, cb, repeat, false); break;
      case kScreenWindow: op->SetScreenWindow(code, cb, repeat); break;
      case kScreenDrag: op->SetScreenDrag(code, cb, repeat); break;
      default: op->SetNoInput(code); break;
    }
    bar->StartOperation(op);
    return op;
  }
  PromptBar* bar = nullptr;
};
