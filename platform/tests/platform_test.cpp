// Headless tests of the window layer: profile, GBK edges, message order, maps, raster, DDX.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "base/clock.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "base/profile.h"
#include "gdi/CDC.h"
#include "ipc/ipc.h"
#include "ui/afxwin.h"
#include "ui/clipboard.h"
#include "ui/testhooks.h"

namespace {
// mkdtemp fills in the X's of the local array and creates the folder. Returning it as a
// std::string copies the path before the array goes out of scope, and no test removes the folder
// afterwards.
std::string TempDir() {
  char tmpl[] = "/tmp/kavelplatXXXXXX";
  return mkdtemp(tmpl);
}
// Binary mode keeps CR LF pairs as they are on disk, which the line-ending checks rely on. A file
// that cannot be opened reads as an empty string.
std::string Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// Replaces whatever the file held. The stream is flushed and closed on return, so a read straight
// after sees the full text.
void Spit(const std::string& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}
}  // namespace

// ---------------------------------------------------------------- profile

TEST(Profile, ReadsWithPrivateProfileSemantics) {
  std::string dir = TempDir(), ini = dir + "/T.INI";
  Spit(ini,
       "; comment\nkey=outside\n[Settings]\nBKC = 12abc \nname=\"quoted value\"\nsingle='x'\nneg=-5\nhex=0x1F\n"
       "word=abc\nempty=\n[settings]\nbkc=99\n[Other]\nbkc=7\n");
  CProfile p(ini.c_str());
  // "12abc" gives 12 because parsing stops at the first character that is no digit. "abc" gives 0,
  // not the default 3: the default stands in for a missing key or an empty value. The expected bkc
  // of 12 also shows that the first [Settings] wins over the later [settings] with 99.
  struct {
    const char* key;
    int def;
    int want;
  } ints[] = {
      {"bkc", 0, 12}, {"neg", 0, -5}, {"hex", 0, 31}, {"word", 3, 0}, {"empty", 4, 4}, {"missing", 8, 8},
  };
  // The section is asked for as SETTINGS while the file has Settings, so section names, like keys,
  // match in either letter case.
  for (auto& c : ints) EXPECT_EQ(p.GetInt("SETTINGS", c.key, c.def), c.want) << c.key;
  EXPECT_EQ(p.GetString("Settings", "name"), CString("quoted value"));
  EXPECT_EQ(p.GetString("Settings", "single"), CString("x"));
  EXPECT_EQ(p.GetString("Settings", "key", "dflt"), CString("dflt"));  // keys before any section do not count
  EXPECT_EQ(p.GetInt("Other", "bkc", 0), 7);
}

TEST(Profile, WritesInPlaceAndCreatesOnFirstWrite) {
  std::string dir = TempDir(), ini = dir + "/KAVEL/NEW.INI";
  // TempDir makes just the outer folder, so the subfolder has to exist before the first write can
  // create the file in it.
  ASSERT_TRUE(MakeDirs((dir + "/KAVEL").c_str(), 0700));
  CProfile p(ini.c_str());
  EXPECT_EQ(p.GetInt("Settings", "bkc", 5), 5);
  EXPECT_NE(access(ini.c_str(), F_OK), 0) << "reading must not create the file";
  ASSERT_TRUE(p.WriteInt("Settings", "bkc", 3));
  ASSERT_TRUE(p.WriteString("Settings", "curve1", "255 2"));
  ASSERT_TRUE(p.WriteInt("settings", "BKC", 4));  // replaces, keeps its line
  ASSERT_TRUE(p.WriteString("Recent File List", "File1", "/x/结果.SYS"));
  // The section keeps its first spelling while the replaced key takes the spelling of the last
  // write, BKC. Lines end in CR LF, and the path's non-ASCII bytes must reach the file unchanged.
  EXPECT_EQ(Slurp(ini), "[Settings]\r\nBKC=4\r\ncurve1=255 2\r\n[Recent File List]\r\nFile1=/x/结果.SYS\r\n");
  // Comments and unknown entries survive a write.
  Spit(ini, "[Settings]\n; keep me\nother=1\n");
  ASSERT_TRUE(p.WriteInt("Settings", "texth", 12));
  // The same CProfile object picks up text that was put in the file behind its back, so it must
  // not write from a stale copy. The LF endings become CR LF and the new key goes to the end of
  // its section.
  EXPECT_EQ(Slurp(ini), "[Settings]\r\n; keep me\r\nother=1\r\ntexth=12\r\n");
}

TEST(Profile, BinaryEntriesRoundTripInLetterPairs) {
  std::string ini = TempDir() + "/B.INI";
  CProfile p(ini.c_str());
  double v = 2.5;
  ASSERT_TRUE(p.WriteBinary("S", "d", &v, 8));
  unsigned char b = 0x1F;
  ASSERT_TRUE(p.WriteBinary("S", "b", &b, 1));
  // The low half of the byte comes first. The round trip of the double would pass with the halves
  // in either order, so this single byte is what pins the stored format.
  EXPECT_EQ(p.GetString("S", "b"), CString("PB"));  // 'A'+0xF then 'A'+0x1
  std::vector<unsigned char> out;
  ASSERT_TRUE(p.GetBinary("S", "d", out));
  ASSERT_EQ(out.size(), 8u);
  double w;
  // Copying the bytes avoids reading a double through a pointer into a byte buffer.
  memcpy(&w, out.data(), 8);
  EXPECT_EQ(w, 2.5);
  // A missing key has to be reported as a failure, so that callers can tell it from stored data.
  EXPECT_FALSE(p.GetBinary("S", "none", out));
}

// ---------------------------------------------------------------- GBK edges

TEST(Gbk, ConvertsAtTheEdgesOnly) {
  // "结束" in GBK is BD E1 CA F8; the test's literals are GBK like the program's.
  CString s("结束");
  // CString holds the GBK bytes themselves; conversion happens in the separate functions checked
  // next.
  EXPECT_EQ(s.str(), std::string("\xBD\xE1\xCA\xF8"));
  EXPECT_EQ(GbkToUtf8(s.str()), std::string("\xE7\xBB\x93\xE6\x9D\x9F"));
  EXPECT_EQ(Utf8ToGbk("\xE7\xBB\x93\xE6\x9D\x9F"), s.str());
  // 0xFF starts no GBK character and comes out as U+FFFD, bytes EF BF BD, with the text around it
  // kept. The literals are split because b is a hex digit: written together, it would become part
  // of the escape.
  EXPECT_EQ(GbkToUtf8("a\xFF"
                      "b"),
            std::string("a\xEF\xBF\xBD"
                        "b"));  // bad byte, no throw
  // Three GBK bytes, one for A and two for the Chinese character, make two code points.
  EXPECT_EQ(GbkToUtf32("A结").size(), 2u);
}

TEST(Gbk, CharacterWiseOperationsLeaveTrailBytesAlone) {
  // 0x81 0x5C is one GBK character whose trail byte is '\'; 0x81 0x61 has trail 'a'.
  CString s("a\\b\x81\x5C");
  // The bytes are a, \, b, 0x81, 0x5C at indexes 0 to 4. A plain byte search from the end would
  // stop at 4, inside the last character, and split a path there.
  EXPECT_EQ(s.ReverseFind('\\'), 1);
  CString u("x\x81\x61");
  u.MakeUpper();
  // Byte-wise upper-casing would turn the trail byte 0x61 into 0x41, which makes a different
  // character.
  EXPECT_EQ(u.str(), std::string("X\x81\x61"));
  EXPECT_NE(CString("\x81\x61").CompareNoCase("\x81\x41"), 0);
  EXPECT_EQ(CString("/Job/A.sys").CompareNoCase("/JOB/a.SYS"), 0);
}

TEST(Gbk, NumbersFormatInTheCLocale) {
  CString s;
  // 2.25 with four decimals takes six characters and is padded to seven, hence the blank after the
  // bar. The decimal separator must be a point whatever the user's locale.
  s.Format("%.4g|%7.4f", 1.5, 2.25);
  EXPECT_EQ(s, CString("1.5| 2.2500"));
}

TEST(Paths, FindsFilesInOtherLetterCase) {
  std::string dir = TempDir();
  Spit(dir + "/job.res", "x");
  // The result is the name as it stands on disk, not the one asked for. When no entry matches in
  // any letter case, the result is empty, as the next check shows.
  EXPECT_EQ(ResolvePathNoCase((dir + "/JOB.RES").c_str()), CString((dir + "/job.res").c_str()));
  EXPECT_TRUE(ResolvePathNoCase((dir + "/JOB.VEL").c_str()).IsEmpty());
}

// ---------------------------------------------------------------- messages

namespace {
// Shared by the handlers and the idle hook, so that its order is the order of execution across
// windows. A test that reads it clears it first.
std::vector<std::string> g_log;

class CLogWnd : public CWnd {
 public:
  std::string m_name;
  CLogWnd* m_other = nullptr;
  // Logs before it sends, so the nested handler's entry comes after this one. With m_other null,
  // it just logs.
  LRESULT OnOne(WPARAM w, LPARAM) {
    g_log.push_back(m_name + ":one");
    if (m_other) m_other->SendMessage(WM_USER + 2, 0, 0);  // sent: handled now, inside this one
    return 0;
  }
  LRESULT OnTwo(WPARAM, LPARAM) {
    g_log.push_back(m_name + ":two");
    return 0;
  }
  LRESULT OnThree(WPARAM, LPARAM) {
    g_log.push_back(m_name + ":three");
    return 0;
  }
  void OnTimer(UINT_PTR id) { g_log.push_back(m_name + ":timer" + std::to_string(id)); }
  // The unusual result 77 lets a test see that SendMessage hands back the handler's own return
  // value.
  LRESULT OnReg(WPARAM w, LPARAM) {
    g_log.push_back(m_name + ":reg");
    return 77;
  }
  void OnCmdA() { g_log.push_back(m_name + ":cmdA"); }
  void OnUpdateB(CCmdUI* ui) { ui->Enable(FALSE); }
  // A registered message gets its id at run time, so the map entry names this variable instead of
  // a constant.
  static UINT s_reg;
  DECLARE_MESSAGE_MAP()
};
UINT CLogWnd::s_reg = RegisterWindowMessageA("KAVEL_TEST_MESSAGE");
BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
ON_MESSAGE(WM_USER + 1, OnOne)
ON_MESSAGE(WM_USER + 2, OnTwo)
ON_MESSAGE(WM_USER + 3, OnThree)
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(CLogWnd::s_reg, OnReg)
ON_COMMAND(100, OnCmdA)
ON_UPDATE_COMMAND_UI(101, OnUpdateB)
END_MESSAGE_MAP()

// A derived class that overrides one entry of its base.
class CLogWnd2 : public CLogWnd {
 public:
  LRESULT OnThree2(WPARAM, LPARAM) {
    g_log.push_back(m_name + ":three-derived");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
// Naming CLogWnd as the base chains the maps: WM_USER + 3 is found here first, and messages
// without an entry here go on to the base's map.
BEGIN_MESSAGE_MAP(CLogWnd2, CLogWnd)
ON_MESSAGE(WM_USER + 3, OnThree2)
END_MESSAGE_MAP()

struct IdleCounter {
  // Returns true for count 0 and false for count 1, so one idle phase logs exactly idle0 and
  // idle1.
  static bool Idle(void* ctx, long count) {
    g_log.push_back("idle" + std::to_string(count));
    return count < 1;  // asks for one more idle round
  }
};
}  // namespace

TEST(Messages, SentInsidePostedRunsBeforeLaterPostsThenIdle) {
  g_log.clear();
  CLogWnd a, b;
  a.m_name = "a";
  b.m_name = "b";
  a.m_other = &b;
  a.CreateHandle(nullptr, 1, WndKind::Generic);
  b.CreateHandle(nullptr, 2, WndKind::Generic);
  CMsgQueue& q = AfxGetQueue();
  // The queue is shared by the whole process, so the idle hook and its context are saved here and
  // put back before the checks.
  auto* oldIdle = q.m_idle;
  void* oldCtx = q.m_idleCtx;
  q.m_idle = &IdleCounter::Idle;
  a.PostMessage(WM_USER + 1);
  b.PostMessage(WM_USER + 3);
  // Handling a's posted message sends WM_USER + 2 to b, which runs at once and so overtakes the
  // WM_USER + 3 already waiting in the queue for b. Idle rounds start when no posted message is
  // left.
  q.PumpUntilIdle();
  q.m_idle = oldIdle;
  q.m_idleCtx = oldCtx;
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:one", "b:two", "b:three", "idle0", "idle1"}));
}

// An idle handler that always asks for more (a view panning while the cursor rests at its edge)
// does not hold the loop: each pass ends, so the window system's events come between, and the
// next pass starts counting again.
TEST(Messages, AnIdleHandlerThatAlwaysWantsMoreEndsEachPass) {
  CMsgQueue& q = AfxGetQueue();
  auto* oldIdle = q.m_idle;
  void* oldCtx = q.m_idleCtx;
  // Static, so that the lambda below can use it without a capture; a capturing lambda would not
  // convert to the plain function pointer of the hook. It is cleared because it outlives a single
  // run of the test.
  static std::vector<long> counts;
  counts.clear();
  q.m_idle = [](void*, long count) {
    counts.push_back(count);
    return true;
  };
  q.PumpUntilIdle();
  const size_t first = counts.size();
  q.PumpUntilIdle();
  q.m_idle = oldIdle;
  q.m_idleCtx = oldCtx;
  ASSERT_GT(first, 4u);  // the framework's own rounds 0 to 3 and more
  ASSERT_LT(first, 100u);
  // Both passes run the same number of rounds, so nothing of the first pass carries over. The
  // entry at index first is the opening round of the second pass and must be 0.
  EXPECT_EQ(counts.size(), 2 * first);
  EXPECT_EQ(counts[first], 0);
}

TEST(Messages, TimersFollowTheFakeClock) {
  g_log.clear();
  CFakeClock clock;
  SetClock(&clock);
  {
    // The inner scope destroys the window while the fake clock is still installed and alive.
    CLogWnd a;
    a.m_name = "a";
    a.CreateHandle(nullptr, 1, WndKind::Generic);
    a.SetTimer(1, 100);
    CMsgQueue& q = AfxGetQueue();
    // At 99 of 100 ms nothing is due and 1 ms remains. One more millisecond makes the timer due,
    // and a single pump uses that tick up.
    clock.Advance(99);
    EXPECT_FALSE(q.PumpOne());
    EXPECT_EQ(q.NextTimerDelay(), 1);
    clock.Advance(1);
    EXPECT_TRUE(q.PumpOne());
    EXPECT_FALSE(q.PumpOne()) << "a timer fires once per period";
    // 250 ms cover more than two periods, yet one pump gives one tick. After KillTimer even
    // another 1000 ms bring none, so the log holds two entries in all.
    clock.Advance(250);
    EXPECT_TRUE(q.PumpOne());
    a.KillTimer(1);
    clock.Advance(1000);
    EXPECT_FALSE(q.PumpOne());
  }
  SetClock(nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:timer1", "a:timer1"}));
}

// A timer whose handler outlasts its period (an animation frame decoded on every tick) fires
// once per pump, so the window system gets its turn between ticks instead of never.
namespace {
class CSlowTimerWnd : public CWnd {
 public:
  CFakeClock* m_clock = nullptr;
  int m_ticks = 0;
  // Each tick uses 150 ms of a 100 ms period, so the timer is due again before its handler has
  // returned. A pump that went on while timers were due would not come back.
  void OnTimer(UINT_PTR) {
    ++m_ticks;
    m_clock->Advance(150);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSlowTimerWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()
}  // namespace

TEST(Messages, ASlowTimerFiresOncePerPump) {
  CFakeClock clock;
  SetClock(&clock);
  {
    CSlowTimerWnd w;
    w.m_clock = &clock;
    w.CreateHandle(nullptr, 1, WndKind::Generic);
    w.SetTimer(1, 100);
    clock.Advance(100);
    // The tick at 100 ms moves the clock to 250, past the next due time, so the delay is 0 and the
    // pump must still return after one tick.
    AfxGetQueue().PumpUntilIdle();
    EXPECT_EQ(w.m_ticks, 1);
    EXPECT_EQ(AfxGetQueue().NextTimerDelay(), 0) << "still due: the next pump fires it again";
    AfxGetQueue().PumpUntilIdle();
    EXPECT_EQ(w.m_ticks, 2);
    w.KillTimer(1);
  }
  SetClock(nullptr);
}

TEST(Messages, MapsChainRegisteredIdsAndCommandUi) {
  g_log.clear();
  CLogWnd2 w;
  w.m_name = "w";
  w.CreateHandle(nullptr, 1, WndKind::Generic);
  w.SendMessage(WM_USER + 3);
  w.SendMessage(WM_USER + 2);
  // The name is registered in capitals and looked up in small letters. Both must give the same id
  // for the map to find the handler.
  EXPECT_EQ(w.SendMessage(RegisterWindowMessageA("kavel_test_message")), 77);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"w:three-derived", "w:two", "w:reg", "w:cmdA"}));
  UINT id = RegisterWindowMessageA("ARE_YOU_TRACEL");
  // Registered ids start at 0xC000, clear of the WM_USER numbers that windows use privately.
  EXPECT_GE(id, 0xC000u);
  EXPECT_EQ(id, RegisterWindowMessageA("are_you_tracel"));
  EXPECT_NE(id, RegisterWindowMessageA("TRACELACCEPTNODE"));
  CCmdUI ui;
  // 100 has a command handler and no update handler, so it is enabled. 101 is disabled by its
  // update handler, and 102 has neither, so nothing could carry it out and it is disabled.
  for (auto [cmd, enabled] : {std::pair{100u, true}, {101u, false}, {102u, false}}) {
    ui.m_nID = cmd;
    ui.DoUpdate(&w);
    EXPECT_EQ(ui.m_bEnabled, enabled) << cmd;
  }
}

// ---------------------------------------------------------------- raster

TEST(Raster, XorDrawnTwiceRestoresThePicture) {
  CDib dib(64, 48, RGB(10, 20, 30));
  CDC dc(&dib);
  dc.FillSolidRect(CRect(5, 5, 40, 30), RGB(200, 100, 50));
  std::vector<uint32_t> before(dib.Bits(), dib.Bits() + 64 * 48);
  CPen pen(PS_DOT, 1, RGB(255, 255, 255));
  dc.SelectObject(&pen);
  // XOR with the same colour twice gives back the old pixel, which is how a rubber band is removed
  // without a repaint. The text must follow this mode as well: drawn opaquely, it would stay red
  // after the second pass.
  dc.SetROP2(R2_XORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    dc.MoveTo(0, 0);
    dc.LineTo(63, 47);
    dc.Rectangle(3, 3, 50, 40);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(4, 4, "时程 12");
    // Without this check a DC that draws nothing at all would pass the test.
    if (pass == 0) {
      EXPECT_NE(std::vector<uint32_t>(dib.Bits(), dib.Bits() + 64 * 48), before);
    }
  }
  EXPECT_EQ(std::vector<uint32_t>(dib.Bits(), dib.Bits() + 64 * 48), before);
}

TEST(Raster, LinesStylesAndEndPoints) {
  CDib dib(40, 5, 0);
  CDC dc(&dib);
  // The sums follow the pattern along 36 pixels. A dash of 18 and a gap of 6 leave 12 pixels of
  // the next dash, so 30 are drawn; dots of 3 with gaps of 3 cover half, 18; the dash-dot draws 9,
  // 3 and 9, which is 21.
  struct {
    int style;
    int drawnOf36;
  } cases[] = {{PS_SOLID, 36}, {PS_DASH, 18 + 12}, {PS_DOT, 18}, {PS_DASHDOT, 9 + 3 + 9}};
  for (auto& c : cases) {
    // The DC stays on the same CDib object, so making its bitmap anew gives each style a blank
    // picture without a new DC.
    dib.Create(40, 5, 0);
    CPen pen(c.style, 1, RGB(0, 255, 0));
    dc.SelectObject(&pen);
    dc.MoveTo(0, 2);
    dc.LineTo(36, 2);
    int drawn = 0;
    for (int x = 0; x < 40; ++x) drawn += dib.GetPixel(x, 2) == RGB(0, 255, 0);
    EXPECT_EQ(drawn, c.drawnOf36) << "style " << c.style;
    EXPECT_EQ(dib.GetPixel(36, 2), 0u) << "the end point is not drawn";
  }
  // A 3-pixel pen covers the rows above and below.
  dib.Create(40, 5, 0);
  CPen wide(PS_SOLID, 3, RGB(0, 0, 255));
  dc.SelectObject(&wide);
  dc.MoveTo(5, 2);
  dc.LineTo(30, 2);
  EXPECT_EQ(dib.GetPixel(10, 1), RGB(0, 0, 255));
  EXPECT_EQ(dib.GetPixel(10, 3), RGB(0, 0, 255));
}

TEST(Raster, TextIsDrawnWithTheChineseFont) {
  CDib dib(200, 40, RGB(0, 0, 0));
  CDC dc(&dib);
  CFont f;
  // Turns 12 points into pixels: at 96 dpi, 12 * 96 / 72 = 16. A positive height means the full
  // cell, which is why the extent below must be 16 high.
  f.CreateFont(MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0,
               "宋体");
  dc.SelectObject(&f);
  dc.SetTextColor(RGB(255, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  CSize ext = dc.GetTextExtent("位移");
  EXPECT_GT(ext.cx, 10);
  EXPECT_EQ(ext.cy, 16);
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(100, 30, "位移");
  int red = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      COLORREF c = dib.GetPixel(x, y);
      // The background is black, so red above 0 is ink, the faint edge pixels of smoothed glyphs
      // included. Column 100 and row 30 are still allowed, a tolerance of one pixel at the
      // alignment point.
      if (GetRValue(c) > 0) {
        ++red;
        if (x >= 101 || y >= 31) ++outside;
      }
    }
  EXPECT_GT(red, 20) << "glyphs rendered (fonts-wqy-microhei installed?)";
  EXPECT_EQ(outside, 0) << "right/bottom alignment keeps the text left of and above the point";
}

// ---------------------------------------------------------------- dialogs

namespace {
// The flag set on 20 and 30 but clear on 21, 22 and 31 marks where a radio group begins. That
// makes two groups, 20 to 22 and 30 to 31, and a click in one must leave the other alone.
const DlgTemplate kTpl = {"Test",
                          100,
                          60,
                          {{WndKind::Edit, 10, "", 0, 0, 40, 12, true, {}},
                           {WndKind::Radio, 20, "a", 0, 20, 30, 10, true, {}},
                           {WndKind::Radio, 21, "b", 0, 30, 30, 10, false, {}},
                           {WndKind::Radio, 22, "c", 0, 40, 30, 10, false, {}},
                           {WndKind::Radio, 30, "x", 50, 20, 30, 10, true, {}},
                           {WndKind::Radio, 31, "y", 50, 30, 30, 10, false, {}},
                           {WndKind::Button, IDOK, "OK", 60, 45, 30, 12, true, {}}}};
class CTestDlg : public CDialog {
 public:
  CTestDlg() : CDialog(&kTpl) {}
  int m_n = 7, m_r1 = 2, m_r2 = 0;
  // Runs in both directions: members to controls when the dialog opens, controls to members on OK.
  // A radio value is the zero-based place in its group, so m_r1 = 2 checks button 22.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 10, m_n);
    DDX_Radio(pDX, 20, m_r1);
    DDX_Radio(pDX, 30, m_r2);
  }
};
}  // namespace

TEST(Dialogs, DataExchangeRadioGroupsAndValidation) {
  CScriptedBackend hooks;
  hooks.m_quiet = true;
  AfxSetBackend(&hooks);
  CTestDlg d;
  // The script is queued before DoModal and runs while the dialog is up. Returning IDOK still goes
  // through the data exchange, which is how the 42, with its blanks trimmed, reaches m_n.
  hooks.m_dialogScripts.push_back([](CDialog* dlg) {
    EXPECT_EQ(dlg->GetDlgItem(10)->GetWindowText(), CString("7"));
    EXPECT_EQ(dlg->GetDlgItem(22)->m_check, 1);
    SetItemText(dlg, 10, " 42 ");
    ClickItem(dlg, 21);
    ClickItem(dlg, 31);
    EXPECT_EQ(dlg->GetDlgItem(22)->m_check, 0) << "one button per group";
    return IDOK;
  });
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.m_n, 42);
  EXPECT_EQ(d.m_r1, 1);
  EXPECT_EQ(d.m_r2, 1);
  // A value that is not a number keeps the dialog open with the exchange's message.
  hooks.m_dialogScripts.push_back([](CDialog* dlg) {
    SetItemText(dlg, 10, "12x");
    // Sends what a click on OK would send. "12x" is refused as a whole, unlike a profile number,
    // where the leading digits count. The dialog stays up, so the script leaves with IDCANCEL and
    // m_n keeps 42.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(dlg->IsEnded());
    return IDCANCEL;
  });
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(d.m_n, 42);
  ASSERT_EQ(hooks.m_messages.size(), 1u);
  EXPECT_EQ(hooks.m_messages[0], CString("请输入一个整数。"));
  // The backend is a local object, so it is unhooked before it goes out of scope.
  AfxSetBackend(nullptr);
}

namespace {
const DlgTemplate kRangeTpl = {"Range",
                               100,
                               60,
                               {{WndKind::Edit, 10, "", 0, 0, 40, 12, true, {}},
                                {WndKind::Edit, 11, "", 0, 14, 40, 12, true, {}},
                                {WndKind::Edit, 12, "", 0, 28, 40, 12, true, {}}}};
class CRangeDlg : public CDialog {
 public:
  CRangeDlg() : CDialog(&kRangeTpl) {}
  // Starts below the permitted 0.6 on purpose of the check in the script: the dialog must still
  // open and show 0.5, so ranges are enforced when values are read back, not when they are shown.
  float m_f = 0.5f;
  BYTE m_b = 8;
  int m_i = 1;
  // Each range check follows the exchange of its own field, so a failure concerns the control just
  // read. The first failure ends the exchange, which leaves one message per attempt.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 10, m_f);
    DDV_MinMaxFloat(pDX, m_f, 0.6f, 1.4f);
    DDX_Text(pDX, 11, m_b);
    DDV_MinMaxByte(pDX, m_b, 4, 30);
    DDX_Text(pDX, 12, m_i);
    DDV_MinMaxInt(pDX, m_i, 1, 100);
  }
};
}  // namespace

// Float and byte exchange with their range checks: the edge values pass, one step outside is
// refused with the range message and the dialog stays open.
TEST(Dialogs, RangeChecksOfFloatByteAndInteger) {
  CScriptedBackend hooks;
  hooks.m_quiet = true;
  AfxSetBackend(&hooks);
  // The edges 1.4 and 0.6 pass only if compared as floats: 1.4f lies slightly below 1.4 and 0.6f
  // slightly above 0.6, so double values would fall outside. 256 does not fit a byte and is
  // refused with the range 0 to 255 before the check for 4 to 30 is reached.
  const struct {
    const char *f, *b, *i;
    bool ok;
    const char* message;
  } cases[] = {
      {"1.4", "4", "1", true, nullptr},
      {"0.6", "30", "100", true, nullptr},
      {"1.5", "8", "1", false, "请输入一个介于0.6和1.4之间的数。"},
      {"1", "3", "1", false, "请输入一个介于4和30之间的整数。"},
      {"1", "31", "1", false, "请输入一个介于4和30之间的整数。"},
      {"1", "256", "1", false, "请输入一个介于0和255之间的整数。"},
      {"1", "8", "0", false, "请输入一个介于1和100之间的整数。"},
      {"x", "8", "1", false, "请输入一个数字。"},
  };
  for (const auto& c : cases) {
    // A fresh dialog per case, so the script finds the starting values 0.5 and 8 whatever the case
    // before it entered.
    CRangeDlg d;
    hooks.m_messages.clear();
    bool ended = false;
    // Capturing by reference works because the script runs inside the DoModal call of the same
    // pass, while c and ended still exist.
    hooks.m_dialogScripts.push_back([&](CDialog* dlg) {
      EXPECT_EQ(dlg->GetDlgItem(10)->GetWindowText(), CString("0.5"));
      EXPECT_EQ(dlg->GetDlgItem(11)->GetWindowText(), CString("8"));
      SetItemText(dlg, 10, c.f);
      SetItemText(dlg, 11, c.b);
      SetItemText(dlg, 12, c.i);
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      ended = dlg->IsEnded();
      return ended ? IDOK : IDCANCEL;
    });
    d.DoModal();
    EXPECT_EQ(ended, c.ok) << c.f << " " << c.b << " " << c.i;
    if (c.message) {
      ASSERT_EQ(hooks.m_messages.size(), 1u) << c.f << " " << c.b << " " << c.i;
      EXPECT_EQ(hooks.m_messages[0], CString(c.message));
    } else {
      EXPECT_TRUE(hooks.m_messages.empty());
      EXPECT_FLOAT_EQ(d.m_f, (float)atof(c.f));
    }
  }
  AfxSetBackend(nullptr);
}

namespace {
class CFocusDlg : public CRangeDlg {
 public:
  std::vector<UINT> left;
  void OnLeave(UINT id) { left.push_back(id); }
  DECLARE_MESSAGE_MAP()
};
// The range entry covers ids 10 to 12 inclusive and passes the id on, so one handler can tell the
// edits apart. Other messages go on to the map of the base.
BEGIN_MESSAGE_MAP(CFocusDlg, CRangeDlg)
ON_CONTROL_RANGE(EN_KILLFOCUS, 10, 12, OnLeave)
END_MESSAGE_MAP()
}  // namespace

// An edit that loses the focus tells its dialog once, with its id.
TEST(Dialogs, EditFocusLossReachesTheParent) {
  CScriptedBackend hooks;
  hooks.m_quiet = true;
  AfxSetBackend(&hooks);
  CFocusDlg d;
  hooks.m_dialogScripts.push_back([](CDialog* dlg) {
    // Moving to 11 makes 10 report its loss. Setting 11 again changes nothing and reports nothing,
    // and moving to the dialog itself makes 11 report, which gives 10, 11.
    dlg->GetDlgItem(10)->SetFocus();
    dlg->GetDlgItem(11)->SetFocus();
    dlg->GetDlgItem(11)->SetFocus();
    dlg->SetFocus();
    return IDCANCEL;
  });
  d.DoModal();
  EXPECT_EQ(d.left, (std::vector<UINT>{10, 11}));
  AfxSetBackend(nullptr);
}

// ---------------------------------------------------------------- ipc

TEST(Ipc, SocketFolderIsPrivate) {
  std::string dir = TempDir() + "/ipc";
  setenv("KAVEL_IPC_DIR", dir.c_str(), 1);
  // The folder does not exist yet, since TempDir made just its parent; asking for the path creates
  // it, with access for the owner alone.
  EXPECT_EQ(IpcDir(), dir);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Gives group and others read and enter rights. The folder is then refused with an empty path
  // and not quietly tightened.
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(IpcDir(), "") << "a folder others may enter is refused";
  unsetenv("KAVEL_IPC_DIR");
}

// The clipboard: only an open clipboard takes data, emptying drops every format, one open at a
// time, a closed window cannot open it, and the backend hears of a change once it is closed.
namespace {
struct ClipboardBackend : CScriptedBackend {
  int changes = 0;
  void ClipboardChanged() override { ++changes; }
};
}  // namespace

TEST(Clipboard, OpenEmptySetCloseAndTheBackend) {
  ClipboardBackend backend;
  AfxSetBackend(&backend);
  CWnd w;
  w.CreateHandle(nullptr, 1, WndKind::Generic);
  // Kept apart from the window, because the last checks need the old handle after the window is
  // destroyed.
  const HWND h = w.m_hWnd;
  EXPECT_FALSE(SetClipboardData(CF_DIB, {1, 2, 3}));  // not open
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_FALSE(OpenClipboard(h));  // already open
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardData(CF_DIB, {1, 2, 3}));
  EXPECT_TRUE(SetClipboardData(1, {'x', 0}));
  // Emptying and two formats have been stored by now, but the backend hears nothing until the
  // close, and then once for all of them.
  EXPECT_EQ(backend.changes, 0);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(backend.changes, 1);
  ASSERT_NE(GetClipboardData(CF_DIB), nullptr);
  EXPECT_EQ(*GetClipboardData(CF_DIB), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(IsClipboardFormatAvailable(1));
  // Opening and closing without a change tells the backend nothing.
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(backend.changes, 1);
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_TRUE(IsWindow(h));
  w.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(OpenClipboard(h));
  AfxSetBackend(nullptr);
}

namespace {
// A parent that records, for each right press its filter sees, whether the press is its own.
class CTargetParent : public CWnd {
 public:
  // Returning FALSE lets the press go on to its target. The filter also sees presses meant for a
  // child, so the input target is what tells them apart.
  BOOL PreTranslateMessage(UINT message, WPARAM, LPARAM) override {
    if (message == WM_RBUTTONDOWN) own.push_back(AfxInputTarget() == this);
    return FALSE;
  }
  std::vector<bool> own;
};
}  // namespace

// The layer's defaults of the window look and input: the arrow as the cursor, the look following
// the activation, minimised until another show, and a filter knowing whose message it sees.
TEST(Messages, DefaultCursorLookMinimiseAndInputTarget) {
  CTargetParent parent;
  CWnd child;
  parent.CreateHandle(nullptr, 1, WndKind::Generic);
  child.CreateHandle(&parent, 2, WndKind::Generic);
  // The child's press passes the parent's filter first and records false; the parent's own press
  // records true. Once delivery is over the target is null again.
  AfxDeliverInput(&child, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  AfxDeliverInput(&parent, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  EXPECT_EQ(parent.own, (std::vector<bool>{false, true}));
  EXPECT_EQ(AfxInputTarget(), nullptr);

  AfxSetCursor(145);
  // Cursor 145 is set beforehand so that the reset to 0 shows. The result is false, which tells
  // the caller that no handler has claimed the cursor.
  EXPECT_FALSE(child.SendMessage(WM_SETCURSOR, (WPARAM)child.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(AfxGetCursor(), 0u);
  EXPECT_EQ(AfxCursorShape(145), CursorShape::kArrow) << "an id never registered is the arrow";

  struct Step {
    UINT message;
    WPARAM wParam;
    bool drawnActive;
  };
  for (const Step& s : {Step{WM_NCACTIVATE, FALSE, false}, Step{WM_NCACTIVATE, TRUE, true}}) {
    EXPECT_TRUE(child.SendMessage(s.message, s.wParam, 0));
    EXPECT_EQ(child.IsDrawnActive(), s.drawnActive);
  }
  struct Show {
    int cmd;
    bool visible, iconic;
  };
  // Each row starts from the state the row before left, so the order matters. Hiding a minimised
  // window leaves it iconic, since the two states are separate, and the restore after it brings
  // back both visibility and normal size.
  for (const Show& s : {Show{SW_MINIMIZE, true, true}, Show{SW_SHOW, true, false}, Show{SW_SHOWMINIMIZED, true, true},
                        Show{SW_HIDE, false, true}, Show{SW_RESTORE, true, false}}) {
    child.ShowWindow(s.cmd);
    EXPECT_EQ(child.IsWindowVisible(), s.visible) << s.cmd;
    EXPECT_EQ(child.IsIconic() != 0, s.iconic) << s.cmd;
  }
  parent.DestroyWindow();
}
