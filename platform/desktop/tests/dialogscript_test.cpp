// Dialog scripts (cmake/dlgres.py): every field of a script line reaches the template the dialog
// is made from, texts in GBK; a faulty script stops with its file:line and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "desktop/tests/dialogscript_ids.h"
#include "ui/afxwin.h"

// A namespace-scope const is private to its source file by default, so extern is needed, and the
// declaration must stay outside the unnamed namespace to link with the generated definition.
extern const DlgTemplate kScriptProbe;  // dialogscript_test.rc, compiled by the build

namespace {

// Gives two lower-case hex digits per byte up to the terminator, so GBK texts can be compared
// whatever encoding this source file has. The bytes are read as unsigned because a negative char
// such as 0xb2 would be widened to ffffffb2 and cut to "ff".
std::string Hex(const char* s) {
  std::string out;
  char b[3];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    std::snprintf(b, sizeof b, "%02x", *p);
    out += b;
  }
  return out;
}

TEST(DialogScript, EveryFieldReachesTheTemplate) {
  const DlgTemplate& t = kScriptProbe;
  EXPECT_EQ(Hex(t.title), "b2cecafd");  // "参数" in GBK
  EXPECT_EQ(t.cx, 200);
  EXPECT_EQ(t.cy, 64);
  // An ASSERT, since the checks below index items 0 to 4 and must not run on a shorter list.
  ASSERT_EQ(t.items.size(), 5u);
  const DlgItemTemplate& label = t.items[0];
  EXPECT_EQ(label.kind, WndKind::Static);
  EXPECT_EQ(label.id, 0xFFFFu);
  EXPECT_STREQ(label.text, "a b\"c\\");
  // Packs four one-digit values into one number: x 1, y 2, cx 3 and cy 4 give 4321, while swapping
  // x and y would give 4312.
  EXPECT_EQ(label.x + label.y * 10 + label.cx * 100 + label.cy * 1000, 4321);
  EXPECT_FALSE(label.group);
  EXPECT_TRUE(label.items.empty());
  const DlgItemTemplate& combo = t.items[1];
  EXPECT_EQ(combo.kind, WndKind::ComboList);
  EXPECT_EQ(combo.id, kProbeBase + 2u);
  EXPECT_EQ(combo.x, -5);
  EXPECT_TRUE(combo.group);
  ASSERT_EQ(combo.items.size(), 2u);
  EXPECT_EQ(Hex(combo.items[0]), "b6a8d2e532d6e1");  // "定义2轴"
  EXPECT_STREQ(combo.items[1], "x");
  EXPECT_EQ(t.items[2].kind, WndKind::Button);
  EXPECT_EQ(t.items[2].id, static_cast<UINT>(IDOK));
  EXPECT_EQ(t.items[3].kind, WndKind::Radio);
  EXPECT_EQ(t.items[3].id, 1234u);
  EXPECT_FALSE(t.items[3].group);
  EXPECT_EQ(t.items[4].kind, WndKind::Frame3D);
  EXPECT_EQ(t.items[4].id, kProbeBase);
}

// A folder of this process's own: test runs of several build trees may share the machine.
std::filesystem::path ScriptDir() {
  return std::filesystem::temp_directory_path() / ("kavel_dlgres_test_" + std::to_string(::getpid()));
}

// Runs the generator on a script; the exit status and what it printed.
int RunGenerator(const std::string& script, std::string& printed, bool& wroteOutput) {
  const std::filesystem::path dir = ScriptDir();
  std::filesystem::create_directories(dir);
  const std::filesystem::path rc = dir / "bad.rc", out = dir / "bad.cpp", log = dir / "log.txt";
  // The folder is shared by all the cases, so an output left by an earlier run would otherwise be
  // reported as written by this one.
  std::filesystem::remove(out);
  // The temporary stream closes at the end of this statement, so the script is completely on disk
  // before the generator starts.
  std::ofstream(rc) << script;
  const std::string cmd = std::string(KAVEL_PYTHON) + " " + KAVEL_TEST_SOURCE_DIR + "/cmake/dlgres.py " + rc.string() +
                          " " + out.string() + " > " + log.string() + " 2>&1";
  // On POSIX this is a wait status rather than the plain exit code, so callers should only compare
  // it with zero.
  const int status = std::system(cmd.c_str());
  std::stringstream s;
  s << std::ifstream(log).rdbuf();
  printed = s.str();
  wroteOutput = std::filesystem::exists(out);
  return status;
}

TEST(DialogScript, FaultsStopWithFileAndLine) {
  const std::string head = "kD DIALOG 10, 10\nCAPTION \"t\"\nBEGIN\n";
  struct Case {
    const char* what;
    std::string script;
    const char* message;  // after "bad.rc:"
  } cases[] = {
      {"unknown control keyword", head + "  BUTTON \"a\", 1, 0, 0, 1, 1\nEND\n",
       "4: error: expected a control keyword"},
      {"bad number", head + "  LTEXT \"a\", 1, 0, 1x, 1, 1\nEND\n", "4: error: bad number '1x'"},
      {"missing END", head + "  LTEXT \"a\", 1, 0, 0, 1, 1\n", "5: error: expected END of dialog kD"},
      {"unknown option", head + "  LTEXT \"a\", 1, 0, 0, 1, 1, WS_TABSTOP\nEND\n",
       "4: error: expected WS_GROUP or ITEMS"},
      {"dialog twice", head + "END\n" + head + "END\n", "5: error: dialog kD defined twice"},
  };
  for (const Case& c : cases) {
    std::string printed;
    // Starts as true so that the check below passes only if RunGenerator really found no output
    // file.
    bool wrote = true;
    EXPECT_NE(RunGenerator(c.script, printed, wrote), 0) << c.what;
    EXPECT_NE(printed.find(std::string("bad.rc:") + c.message), std::string::npos) << c.what << ": " << printed;
    EXPECT_FALSE(wrote) << c.what;
  }
  std::filesystem::remove_all(ScriptDir());
}

}  // namespace
