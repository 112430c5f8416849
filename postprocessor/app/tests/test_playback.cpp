// Animation playback of Posta's view on timer 1 through the platform's message queue and fake
// clock: frame files of distinct colours in the temporary folder, ticks pumped one at a time, the
// frame each tick shows read back from what the view paints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "view/Animation.h"
#include "doc/ModelStore.h"
#include "app/PostaView.h"
#include "doc/ResultDisplay.h"
#include "doc/Settings.h"
#include "base/clock.h"
#include "msg/CWnd.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 64, H = 48;
COLORREF FrameColour(int k) { return RGB(20 * k, 255 - 30 * k, 40); }

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("postaapp_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    PostaProfile().SetPath((dir / "POSTA.INI").string().c_str());
    ClearModelStore();
    ResetPostaSettings();
    TheResultDisplay().ClearAll();
    TheResultDisplay().deformed = DeformedShape();  // no frames of an earlier animation
    TheResultDisplay().tempFolder = (dir / "").string();
    PostaSettings().options.timeG = 50;
    PostaSettings().view.viewport[0] = 0, PostaSettings().view.viewport[1] = 0;
    PostaSettings().view.viewport[2] = W, PostaSettings().view.viewport[3] = H;
    for (int k = 1; k <= 6; ++k) {
      CDib frame(W, H, FrameColour(k));
      ASSERT_TRUE(SavePicture(frame, DeformedShape::FramePath(k)));
    }
    SetClock(&clock);
    view = std::make_unique<CPostaView>();
    view->CreateHandle(nullptr, 1, WndKind::Generic);
  }
  void TearDown() override {
    view.reset();
    SetClock(nullptr);
    TheResultDisplay().ClearAll();
    fs::remove_all(dir);
  }
  // Lets the clock run to the next due timer and delivers it; the frame then shown (0: none),
  // checked against the colour the view paints.
  int Tick() {
    const long wait = AfxGetQueue().NextTimerDelay();
    if (wait < 0) return -1;  // no timer set
    clock.Advance(uint64_t(wait));
    EXPECT_TRUE(AfxGetQueue().PumpOne());
    const int k = view->ShownFrame();
    view->Paint(W, H);
    if (TheResultDisplay().deformed.playing && k > 0) {
      EXPECT_EQ(view->m_backing.GetPixel(W / 2, H / 2), FrameColour(k));
    }
    return k;
  }
  std::vector<int> Ticks(int n) {
    std::vector<int> shown;
    for (int i = 0; i < n; ++i) shown.push_back(Tick());
    return shown;
  }
  void Play(int mode, int frames) {
    DeformedShape& d = TheResultDisplay().deformed;
    d.mode = static_cast<int16_t>(mode);
    d.frameCount = static_cast<int16_t>(frames);
    view->SendMessage(WM_COMMAND, ID_PLAY_ANIMATION);
  }
  fs::path dir;
  CFakeClock clock;
  std::unique_ptr<CPostaView> view;
};

}  // namespace

// A load-case animation swings with the last frame shown twice at the turn; a time-history
// displacement animation (mode 15) loops; a time-history velocity animation swings again.
TEST_F(Playback, TicksShowTheFramesInPlaybackOrder) {
  struct Case {
    int mode;
    std::vector<int> shown;
  };
  for (const Case& c : {Case{11, {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 2, 3}}, Case{15, {1, 2, 3, 4, 5, 6, 1, 2, 3}},
                        Case{16, {1, 2, 3, 4, 5, 6, 6, 5}}}) {
    SCOPED_TRACE(c.mode);
    Play(c.mode, 6);
    EXPECT_EQ(AfxGetQueue().NextTimerDelay(), 10) << "the first tick comes after 10 ms";
    EXPECT_EQ(Ticks(int(c.shown.size())), c.shown);
    EXPECT_EQ(AfxGetQueue().NextTimerDelay(), 50) << "later ticks follow timeG";
    view->SendMessage(WM_COMMAND, ID_STOP_ANIMATION);
    Tick();  // the tick already on its way
  }
}

// Stop: the tick already on its way shows frame 1 and sets no further tick; the view paints the
// scene again. Playing again starts from frame 1. The commands are enabled as playback allows.
TEST_F(Playback, StopAndPlayAgain) {
  CCmdUI play, stop;
  view->OnUpdatePlayAnimation(&play);
  EXPECT_FALSE(play.m_bEnabled) << "no frames";
  view->SendMessage(WM_COMMAND, ID_PLAY_ANIMATION);
  EXPECT_FALSE(TheResultDisplay().deformed.playing) << "a play with no frames does nothing";

  Play(11, 6);
  view->OnUpdatePlayAnimation(&play);
  view->OnUpdateStopAnimation(&stop);
  EXPECT_FALSE(play.m_bEnabled);
  EXPECT_TRUE(stop.m_bEnabled);
  EXPECT_EQ(Ticks(4), (std::vector<int>{1, 2, 3, 4}));
  view->SendMessage(WM_COMMAND, ID_STOP_ANIMATION);
  EXPECT_FALSE(TheResultDisplay().deformed.playing);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Tick(), -1) << "no tick after a stop";
  view->Paint(W, H);
  for (int k = 1; k <= 6; ++k) EXPECT_NE(view->m_backing.GetPixel(W / 2, H / 2), FrameColour(k));
  view->OnUpdatePlayAnimation(&play);
  EXPECT_TRUE(play.m_bEnabled);

  Play(11, 6);
  EXPECT_EQ(Ticks(3), (std::vector<int>{1, 2, 3}));
}

// A frame file that cannot be read draws nothing (the window keeps the frame before) and
// playback goes on; a one-frame swing stays on its frame.
TEST_F(Playback, MissingFrameIsSkippedAndOneFrameStays) {
  fs::remove(DeformedShape::FramePath(3));
  Play(11, 6);
  EXPECT_EQ(Ticks(2), (std::vector<int>{1, 2}));
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(view->m_backing.GetPixel(W / 2, H / 2), FrameColour(2));
  EXPECT_EQ(Ticks(2), (std::vector<int>{4, 5}));
  view->SendMessage(WM_COMMAND, ID_STOP_ANIMATION);
  Tick();
  Play(11, 1);
  EXPECT_EQ(Ticks(4), (std::vector<int>{1, 1, 1, 1}));
}
