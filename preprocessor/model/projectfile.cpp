// projectfile: header, version gate, section order, save and load.
#include "model/projectfile.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "model/interaction.h"
#include "model/modelstore.h"
#include "model/modeltables.h"
#include "model/othersections.h"
#include "model/settings.h"
#include "model/storeys.h"
#include "model/tables.h"
#include "model/vekstore.h"
#include "base/paths.h"

// ---------------------------------------------------------------------------------------------
// Header

int ParseProjectVersion(const char v[3]) {
  char text[4] = {v[0], v[1], v[2], 0};
  if (v[1] == '.') {
    // "4.6" is 460: 4.6 * 100 is 459.99999999999994 in double precision, so the product is
    // rounded to the nearest integer rather than cut.
    return static_cast<int>(std::lround(StrToDoubleC(text, nullptr) * 100.0));
  }
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

int CheckProjectHeader(PrjReader& r, VekStore& m) {
  char magic[6];
  if (!r.Bytes(magic, 6) || std::memcmp(magic, "VEKPRJ", 6) != 0) {
    UI().ShowMessageBox("此文件并非VEK产生的项目文件!");
    return 0;
  }
  char v[3];
  if (!r.Bytes(v, 3)) {
    UI().ShowMessageBox("VEK无法识别产生此PRJ文件的VEK版本号!");
    return 0;
  }
  int version = ParseProjectVersion(v);
  if (version < 330) {
    UI().ShowMessageBox("此PRJ文件是由VEK 3.3版之前的版本生成的, 新的VEK无法读取!");
    return 0;
  }
  if (version == 450) {
    UI().ShowMessageBox("此PRJ文件是由VEK的测试版本生成的, 本程序无法读取, 请将此文件发给开发人员进行转换!");
    return 0;
  }
  if (version > kProjectVersion) {
    UI().ShowMessageBox("此PRJ文件是新版的VEK生成的, 旧版VEK无法读取!");
    return 0;
  }
  bool known = false;
  for (int a : kAcceptedVersions) known = known || a == version;
  if (!known) {
    UI().ShowMessageBox("VEK无法识别产生此PRJ文件的VEK版本号!");
    return 0;
  }
  m.readVersion = static_cast<int16_t>(version);
  return 1;
}

int CheckProjectHeader(PrjReader& r) { return CheckProjectHeader(r, Model()); }

void SkipForceTmpBlock(PrjReader& r) {
  size_t at = r.Pos();
  if (r.Remaining() < 10) return;
  char tag[10];
  r.Bytes(tag, 10);
  if (std::memcmp(tag, "FORCE.TMP", 10) != 0) {
    r.Seek(at);
    return;
  }
  while (!r.Fail() && r.U8() != '~') {
  }
  r.U8();
}

// ---------------------------------------------------------------------------------------------
// Save

static void BuildImage(PrjWriter& w) {
  InstallModelStore(Model());
  w.Clear();
  w.Bytes("VEKPRJ685", 9);
  for (int n = 1; n <= ProjectSectionCount(Model()); ++n)
    if (ProjectSectionSlot(Model(), n).write) ProjectSectionSlot(Model(), n).write(w);
}

std::vector<uint8_t> BuildProjectImage() {
  PrjWriter w;
  BuildImage(w);
  return w.Take();
}

// Writes the bytes to path through a temporary file in the same folder and a rename.
static bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size) {
  std::string tmp = path + ".tmp";
  FILE* fp = std::fopen(tmp.c_str(), "wb");
  if (!fp) return false;
  bool ok = std::fwrite(data, 1, size, fp) == size;
  ok = ok && std::fflush(fp) == 0;
  ok = ok && fsync(fileno(fp)) == 0;
  ok = (std::fclose(fp) == 0) && ok;
  ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

namespace {
// One image buffer kept between saves (autosave writes the same model again and again): a part
// of the store that lives as long as the program.
struct SaveImage {
  static constexpr PartLife kLife = PartLife::kSession;
  PrjWriter image;
};
}  // namespace

int SaveProject(bool autosave) { return SaveProject(autosave, Model()); }

int SaveProject(bool autosave, VekStore& m) {
  const char* job = m.project.jobName;
  if (!job[0]) return 0;
  CString name = CString(autosave ? "~" : "") + job + ".PRJ";
  // An existing file of the project in other letter case is the one replaced.
  CString existing = ResolvePathNoCase(name);
  std::string path = NativePath(existing.IsEmpty() ? name : existing);
  PrjWriter& image = m.part<SaveImage>().image;
  BuildImage(image);
  if (!WriteFileAtomically(path, image.Begin(), image.Size())) {
    if (!autosave) UI().ShowMessageBox("项目文件" + name + "保存失败, 原有文件没有改变!", kMbIconStop);
    return 0;
  }
  UI().ShowStatusText(autosave ? "自动保存完毕,文件名前加了~" : "保存完毕!");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Load

static bool ReadSection(PrjReader& r, int n, int V) {
  ProjectSection& s = ProjectSectionSlot(Model(), n);
  if (s.read && !s.read(r, V)) r.SetFail();
  return !r.Fail();
}

// Counts the message boxes of a read, so that a failure no section reported gets one message.
class CountingInteraction : public Interaction {
 public:
  explicit CountingInteraction(Interaction& inner) : m_inner(inner) {}
  int ShowMessageBox(const CString& text, int style) override {
    ++boxes;
    return m_inner.ShowMessageBox(text, style);
  }
  void ShowStatusText(const CString& text) override { m_inner.ShowStatusText(text); }
  void ShowProgress(double f) override { m_inner.ShowProgress(f); }
  void SetModelModified(bool m) override { m_inner.SetModelModified(m); }
  void PumpMessages(int ms) override { m_inner.PumpMessages(ms); }
  bool InputValues(const CString& t, const std::vector<CString>& l, std::vector<double>& v) override {
    return m_inner.InputValues(t, l, v);
  }
  bool InputTable(const CString& t, std::vector<std::vector<double>>& rows) override {
    return m_inner.InputTable(t, rows);
  }
  bool InputText(const CString& p, CString& t) override { return m_inner.InputText(p, t); }
  int boxes = 0;

 private:
  Interaction& m_inner;
};

static LoadOutcome BodyFailure(CountingInteraction& counter, VekStore& m) {
  if (counter.boxes == 0) counter.ShowMessageBox("项目文件不完整或已经损坏, 无法读取!", kMbIconStop);
  // The job is unnamed before the model is emptied, so that ClearModel keeps the autosave
  // copy of the job that failed to load, and no save can put the empty model over its file.
  // The document, told by the outcome, empties its path and title.
  std::memset(m.project.jobName, 0, sizeof m.project.jobName);
  m.viewSettings.projectNamed = 0;
  ClearModel(m);
  SetDefaultSettings(m);
  m.readVersion = kProjectVersion;
  return LoadOutcome::BodyFailed;
}

static LoadOutcome ReadProjectBody(PrjReader& r, CountingInteraction& counter, VekStore& m);

// The project read from r (an image in memory, or a file read on as the decoding goes).
static LoadOutcome ReadProject(PrjReader& r, VekStore& m) {
  Interaction& outer = UI();
  CountingInteraction counter(outer);
  SetInteraction(&counter);
  LoadOutcome result = ReadProjectBody(r, counter, m);
  SetInteraction(&outer == &ScriptedUI() ? nullptr : &outer);
  return result;
}

LoadOutcome ReadProjectImage(const uint8_t* data, size_t size) { return ReadProjectImage(data, size, Model()); }

LoadOutcome ReadProjectImage(const uint8_t* data, size_t size, VekStore& m) {
  PrjReader r(data, size);
  return ReadProject(r, m);
}

static LoadOutcome ReadProjectBody(PrjReader& r, CountingInteraction& counter, VekStore& m) {
  InstallModelStore(m);
  if (!CheckProjectHeader(r, m)) return LoadOutcome::Rejected;
  const int V = m.readVersion;
  ClearModel(m);
  if (V > 350 && V < 600) r.Skip(4);
  bool ok = true;
  for (int n = 1; ok && n <= ProjectSectionCount(Model()); ++n) {
    // Older files hold blocks no section reads: the analysis forces' scratch copy before
    // section 14, and 400 and 4 reserved bytes before section 16.
    if (n == 14 && V <= 400) SkipForceTmpBlock(r);
    if (n == 16 && V >= 372) {
      if (V < 520) r.Skip(400);
      if (V < 600) r.Skip(4);
    }
    if (V >= ProjectSectionSlot(Model(), n).since) ok = ReadSection(r, n, V);
  }
  if (!ok || r.Fail()) return BodyFailure(counter, m);
  if (V <= 610) RebuildStoreyLists();
  if (V < 480) RunViewRefresh(m);
  m.viewSettings.projectNamed = m.project.jobName[0] ? 1 : 0;
  UI().ShowStatusText("文件装载成功!");
  m.readVersion = kProjectVersion;
  return LoadOutcome::Loaded;
}

LoadOutcome LoadProjectEx() { return LoadProjectEx(Model()); }

LoadOutcome LoadProjectEx(VekStore& m) {
  CString name = CString(m.project.jobName) + ".PRJ";
  CString found = ResolvePathNoCase(name);
  FILE* fp = found.IsEmpty() ? nullptr : OpenFileGbk(found, "rb");
  if (!fp) {
    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = 0;
    std::string folder = cwd;
    if (folder.empty() || folder.back() != '/') folder += '/';
    UI().ShowMessageBox("需要打开的项目文件" + CString(folder) + name + "不存在!");
    return LoadOutcome::Rejected;
  }
  std::setvbuf(fp, nullptr, _IONBF, 0);  // the chunks go straight into the window
  // The file is read a chunk at a time just ahead of the decoding; a file that shrinks under
  // us reads short and fails as cut.
  long size = std::fseek(fp, 0, SEEK_END) == 0 ? std::ftell(fp) : -1;
  bool readError = size < 0 || std::fseek(fp, 0, SEEK_SET) != 0;
  // One window kept between reads (a project is read again and again in one session).
  static std::vector<uint8_t> window;
  LoadOutcome result;
  if (readError) {
    // Taken as a file cut at its start.
    static const uint8_t none = 0;
    result = ReadProjectImage(&none, 0, m);
  } else {
    PrjReader r(fp, window, static_cast<size_t>(size));
    result = ReadProject(r, m);
  }
  std::fclose(fp);
  return result;
}
