// application: CVekApp, CVekDocument, the about box and the window interaction.
#include "app/application.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>

#include "app/analysisdlg.h"
#include "ui/balloon.h"
#include "panels/elementpanels.h"
#include "modeldlg/smalldlgs.h"
#include "app/wiring.h"
#include "app/appview.h"
#include "base/gbk.h"
#include "frame/frameelement.h"
#include "frame/framesection.h"
#include "penalty/penalty.h"
#include "wall/wallelement.h"
#include "model/modeledit.h"
#include "model/nodecommands.h"
#include "model/storeys.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallkind.h"
#include "wind/wind.h"
#include "base/paths.h"
#include "app/mainfrm.h"
#include "app/modelcmds.h"
#include "commandline/dialogstack.h"
#include "commandline/paramdockbar.h"
#include "interaction/promptbar.h"
#include "commandline/toolbox.h"
#include "interaction/viewinput.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/vekstore.h"
#include "app/standin.h"
#include "modeldlg/tabledlgs.h"
#include "ui/valueeditdlg.h"
#include "app/vekresources.h"
#include "view/axisgrid.h"
#include "view/bytestream.h"
#include "view/depthdraw.h"
#include "view/viewtransform.h"

namespace {

CVekDocument* g_vekDoc = nullptr;
// The project last read carried a view of its own (see LoadViewTransform).
bool g_storedView = false;

CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr); }

// The folder of the running program.
CString ProgramDir() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString(".");
  std::string p(buf, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return CString(Utf8ToGbk(slash == std::string::npos ? "." : p.substr(0, slash)).c_str());
}

}  // namespace

namespace {

// The layer dialog's deletion: elements on a deleted layer are selected (and then deleted), the
// others take their layer's new index; then the nodes likewise, a node that still carries elements
// going to the nearest surviving layer before its own.
template <class Kind>
void RelayerKind(const LayerRemap& m) {
  auto& T = Kind::Records();
  for (int p = 0; p < T.GetCount(); ++p) {
    auto& e = *T.GetAt(p);
    const int layer = m.ElementLayer(e.layer);
    e.selected = layer < 0;
    if (layer >= 0) e.layer = static_cast<int16_t>(layer);
  }
}

void RelayerElements(const LayerRemap& m) {
  RelayerKind<Frames>(m);
  RelayerKind<Shells>(m);
  RelayerKind<Walls>(m);
  RelayerKind<Solids>(m);
}

void RelayerNodes(const LayerRemap& m) {
  auto& T = Model().nodes;
  for (int p = 0; p < T.GetCount(); ++p) {
    ModelNode& n = *T.GetAt(p);
    const int layer = m.NodeLayer(n.layer, n.elementCount > 0);
    n.selected = layer < 0;
    if (layer >= 0) n.layer = static_cast<int16_t>(layer);
  }
}

// The frame's parameter bar along its foot, with the prompt bar as its panel; the floating tool
// box. Both live from the frame's creation to its closing.
ParamDockBar* g_paramBar = nullptr;
constexpr UINT kParamBarId = 101;

bool MakeParamBar(CFrameWnd* frame) {
  auto* dock = new ParamDockBar;
  if (!dock->Create(frame, kParamBarId)) {
    delete dock;
    return false;
  }
  auto* bar = new PromptBar(dock);
  if (!bar->Create(dock)) {
    delete bar;
    delete dock;
    return false;
  }
  g_paramBar = dock;
  SetPromptBar(bar);
  dock->SetPanel(bar);
  // Along the frame's foot: as wide as the frame's client area (at least the prompt bar), as
  // high as its tallest window.
  CRect client, panel;
  frame->GetClientRect(&client);
  bar->GetClientRect(&panel);
  const CSize size = dock->CalcFixedLayout(TRUE, TRUE);
  const int top = std::max(0, client.bottom - size.cy);
  dock->MoveWindow(CRect(0, top, std::max<int>(size.cx, panel.Width()), top + size.cy), FALSE);
  bar->SetPromptString(kIdleStringId);
  return true;
}

void MakeToolBox() {
  if (TheToolBox()) return;
  auto* box = new ToolBox(nullptr);  // deletes itself with its window
  if (!box->Create(&kToolBoxTpl, nullptr)) {
    delete box;
    return;
  }
  Dialogs().LoadPosition();
  Dialogs().ShowAtSavedPosition(box);
}

// Closing: the running operations end, the stacked dialogs and the tool box go (their corners
// kept in the profile), then the parameter bar's windows and its panel, the prompt bar.
void CloseBars() {
  PromptBar* p = ThePromptBar();
  if (p) p->CancelAllOperations();
  Dialogs().SavePosition();
  if (g_paramBar) {
    g_paramBar->DestroyDialogList();
    g_paramBar->DestroyWindowList();
    g_paramBar->panel = nullptr;  // the prompt bar is destroyed and freed below
  }
  SetPromptBar(nullptr);
  if (p) {
    if (p->m_hWnd) p->DestroyWindow();
    delete p;
  }
  delete g_paramBar;
  g_paramBar = nullptr;
}

// The project's view block is the view's own transform: saved as the engineer left it (pan
// centre of each platform, zoom, rotation and direction) and read back, so that a project reopens
// as it was saved; a change of units scales it with the model.
void SaveViewTransform(PrjWriter& w) {
  ByteWriter b;
  VekView().transform.Save(b);
  w.Bytes(b.Bytes().data(), b.Bytes().size());
}

void LoadViewTransform(PrjReader& r, int version) {
  // 272 and 256 bytes of old layouts the transform skips; 185 up to version 670 (one byte
  // between the rows and the direction, no right vector); 208 since.
  const size_t n = version < 400 ? 272 : version < 480 ? 256 : version <= 670 ? 185 : 208;
  std::vector<unsigned char> block(n);
  g_storedView = false;
  if (!r.Bytes(block.data(), n)) return;
  ByteReader b(block);
  ViewTransform& t = VekView().transform;
  if (!t.Load(b, version) || version < 480) return;
  // A block with an empty model window was never written by a view (a project made without
  // one): the view is fitted to the model instead.
  bool window = false;
  for (double v : t.window) window = window || v != 0;
  g_storedView = window && std::isfinite(t.zoom) && t.zoom > 0;
}

void InstallFrameBars() {
  FrameBarHooks& h = FrameBars();
  h.createParamBar = MakeParamBar;
  h.createToolBox = MakeToolBox;
  h.closeBars = CloseBars;
  h.showMenuPrompt = [](const char* text) {
    if (PromptBar* p = ThePromptBar()) {
      if (!text)
        p->UpdatePrompt();
      else
        p->ShowTemporaryPrompt(text);
    }
  };
}

}  // namespace

void InstallViewTransformIO() {
  ViewTransformIO& io = ViewTransformHooks();
  io.save = SaveViewTransform;
  io.load = LoadViewTransform;
  // The box of the shown nodes grows with them: the 3-D projection is taken about its centre,
  // so a box left in the old unit would move the picture off the model until the next refit.
  io.scale = [](double f) {
    VekView().transform.Scale(f);
    for (int i = 0; i < 3; ++i) VekView().modelBoxMax[i] *= f, VekView().modelBoxMin[i] *= f;
  };
  io.allocateDepthBuffer = [] { return Depth().buffer.Allocate() ? 1 : 0; };
}

void InstallVekKinds() {
  InstallFrameKind();
  InstallShellKind();
  InstallWallKind();
  InstallSolidKind();
  InstallPenaltyExport();  // after the solids, whose export it wraps
  InstallWind();           // wind parameters in the project, wind pressures in the export
  InstallRegionKind();
  InstallNodeCommands();
  InstallAxisGridSection();  // the grids in the project, their count in its options
  LayerHooks().relayerElements = RelayerElements;
  LayerHooks().relayerNodes = RelayerNodes;
  LayerHooks().deleteSelection = DeleteSelection;
  InstallAnalysisWindow();
  InstallModelCommands();
  InstallInteraction();
  InstallFrameBars();
}

CString ProjectArgument(const CString& arg) {
  CString lower = arg;
  lower.MakeLower();
  return lower.Find(".prj") < 0 ? arg + ".prj" : arg;
}

// ---------------------------------------------------------------------------------------------
// Document

IMPLEMENT_DYNCREATE(CVekDocument, CDocument)

BEGIN_MESSAGE_MAP(CVekDocument, CDocument)
ON_COMMAND(57603, OnFileSave)
ON_COMMAND(57604, OnFileSaveAs)
ON_COMMAND(274, OnAnalysis)
ON_COMMAND(275, OnStartPosta)
ON_COMMAND(276, OnStartTarpo)
ON_UPDATE_COMMAND_UI(275, OnUpdateStartPosta)
ON_UPDATE_COMMAND_UI(276, OnUpdateStartTarpo)
END_MESSAGE_MAP()

CVekDocument::CVekDocument() {
  g_vekDoc = this;
  SetActiveDocument(&m_doc);
}

CVekDocument::~CVekDocument() {
  if (g_vekDoc == this) g_vekDoc = nullptr;
  if (ActiveDocument() == &m_doc) SetActiveDocument(nullptr);
}

CVekDocument* TheVekDocument() { return g_vekDoc; }

void CVekDocument::UpdateTitle() {
  m_strPathName = m_doc.GetPathName();
  m_bModified = m_doc.IsModified();
  if (CMainFrame* f = MainFrame()) f->SetTitle(m_doc.GetTitle() + " - Vek");
}

BOOL CVekDocument::OnNewDocument() {
  m_doc.OnNewDocument();
  UpdateTitle();
  if (auto* v = dynamic_cast<CVekAppView*>(GetFirstView())) v->FitToModel();
  return TRUE;
}

BOOL CVekDocument::OnOpenDocument(const char* path) {
  g_storedView = false;
  m_doc.OnOpenDocument(path);
  if (!m_doc.GetPathName().IsEmpty() && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_doc.GetPathName());
  UpdateTitle();
  if (auto* v = dynamic_cast<CVekAppView*>(GetFirstView())) v->FitToModel(g_storedView);
  return TRUE;
}

BOOL CVekDocument::OnSaveDocument(const char* path) {
  const bool ok = m_doc.OnSaveDocument(path);
  if (ok && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_doc.GetPathName());
  UpdateTitle();
  return ok ? TRUE : FALSE;
}

void CVekDocument::OnFileSave() { DoFileSave(); }

void CVekDocument::OnFileSaveAs() {
  CFileDialog dlg(FALSE, "prj", m_doc.GetPathName().IsEmpty() ? nullptr : m_doc.GetPathName().GetString(),
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Vek 文件 (*.prj)|*.prj||");
  if (dlg.DoModal() != IDOK) return;
  OnSaveDocument(dlg.GetPathName());
}

BOOL CVekDocument::DoFileSave() {
  if (m_doc.GetPathName().IsEmpty()) {
    OnFileSaveAs();
    return !m_doc.GetPathName().IsEmpty() && !m_doc.IsModified();
  }
  return OnSaveDocument(m_doc.GetPathName());
}

BOOL CVekDocument::SaveModified() {
  // The model's own flag is the one the commands set.
  m_bModified = m_doc.IsModified();
  return CDocument::SaveModified();
}

void CVekDocument::OnAnalysis() {
  // The chain runs beside the window; the frame's timer hands its end message to the control.
  if (StartAnalysis(m_doc.GetPathName()))
    if (CMainFrame* f = MainFrame()) f->SetTimer(kAnalysisTimer, 200);
}

void CVekDocument::OnStartPosta() { m_doc.StartPosta(); }
void CVekDocument::OnStartTarpo() { m_doc.StartTarpo(); }
void CVekDocument::OnUpdateStartPosta(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.CanStartPosta()); }
void CVekDocument::OnUpdateStartTarpo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_doc.CanStartTarpo()); }

// ---------------------------------------------------------------------------------------------
// About box

const DlgTemplate kAboutTemplate = {"关于本程序",
                                    200,
                                    70,
                                    {{WndKind::Static, 1437, "", 10, 10, 20, 20, false, {}},
                                     {WndKind::Static, 1423, "", 40, 12, 150, 10, false, {}},
                                     {WndKind::Static, 0xFFFF, "结构有限元分析前处理程序", 40, 26, 150, 10, false, {}},
                                     {WndKind::Button, IDOK, "确定", 75, 48, 50, 14, true, {}}}};

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(&kAboutTemplate, parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* text = GetDlgItem(1423)) text->SetWindowText(AboutVersionText(685));
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Interaction on the window layer

int WindowInteraction::ShowMessageBox(const CString& text, int style) { return AfxMessageBox(text, (UINT)style); }

void WindowInteraction::ShowStatusText(const CString& text) {
  if (CMainFrame* f = MainFrame()) f->SetStatusText(text);
}

void WindowInteraction::ShowProgress(double fraction) {
  CString t;
  t.Format("%d%%", static_cast<int>(fraction * 100 + 0.5));
  if (CMainFrame* f = MainFrame()) f->SetProgressText(t);
}

void WindowInteraction::SetModelModified(bool modified) {
  if (CVekDocument* d = TheVekDocument()) {
    d->Model().SetModifiedFlag(modified);
    d->UpdateTitle();
  }
}

void WindowInteraction::PumpMessages(int) {}

bool WindowInteraction::InputValues(const CString& title, const std::vector<CString>& labels,
                                    std::vector<double>& values) {
  const int n = static_cast<int>(std::min(labels.size(), values.size()));
  if (n == 0) return false;
  std::vector<double> v(values.begin(), values.begin() + n);
  std::vector<const char*> prompts;
  for (int i = 0; i < n; ++i) prompts.push_back(labels[static_cast<size_t>(i)].GetString());
  CValueEditDlg dlg(MainFrame());
  dlg.SetFields(v.data(), nullptr, n, title, prompts.data());
  if (dlg.DoModal() != IDOK) return false;
  std::copy(v.begin(), v.end(), values.begin());
  return true;
}

// The one table the model asks for is the storey heights: rows (storey, height) in the storey
// height dialog, whose grid takes as many rows as the engineer types.
bool WindowInteraction::InputTable(const CString&, std::vector<std::vector<double>>& rows) {
  return StoreyHeightsByDialog(rows);
}

bool WindowInteraction::InputText(const CString& prompt, CString& text) {
  return AskTextByValueEdit(MainFrame(), prompt, prompt, text);
}

bool WindowInteraction::ChooseItems(const CString& title, const std::vector<CString>& labels,
                                    std::vector<int>& checked) {
  return ChooseItemsByDialog(title, labels, checked);
}

int WindowInteraction::AskForceMerge(const CString& text) { return AskForceMergeByDialog(text); }

namespace {
void ShowBalloon(Interaction& ui, const CString& text, int milliseconds, BYTE warning) {
  if (!BalloonActiveView() || !BalloonActiveView()->m_hWnd) return ui.ShowStatusText(text);
  auto* hint = new CBalloonHint(nullptr);  // deletes itself when its time is up or it is clicked
  if (!hint->Show(text, nullptr, warning, milliseconds)) delete hint;
}
}  // namespace

void WindowInteraction::ShowBalloonHint(const CString& text, int milliseconds) {
  ShowBalloon(*this, text, milliseconds, 0);
}

void WindowInteraction::ShowWarningHint(const CString& text, int milliseconds) {
  ShowBalloon(*this, text, milliseconds, 1);
}

void WindowInteraction::ShowInfoText(const CString& title, const CString& text) {
  Dialogs().CloseAll();
  auto* w = new CParaDispDlg(MainFrame());  // deletes itself when its window goes
  w->SetText(text);
  if (!w->Create(MainFrame())) {
    delete w;
    return;
  }
  w->SetWindowText(title);
  Dialogs().Show(w);
}

void WindowInteraction::ShowInfoWindow(InfoWindow kind, const CString& title, const CString& left,
                                       const CString& right) {
  Dialogs().CloseAll();
  CElementInfoDlg* w = kind == InfoWindow::kWall ? static_cast<CElementInfoDlg*>(new CWallInfoDlg(MainFrame()))
                                                 : new CFrameInfoDlg(MainFrame());
  if (!w->Create(MainFrame())) {
    delete w;
    return;
  }
  w->SetTexts(left, right);
  Dialogs().Show(w);
}

// ---------------------------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CVekApp, CWinApp)
ON_COMMAND(57600, OnFileNew)
ON_COMMAND(57606, OnFilePrintSetup)
ON_COMMAND(57664, OnAppAbout)
END_MESSAGE_MAP()

CVekApp::CVekApp() {
  m_appName = "Vek";
  m_openFilter = "Vek 文件 (*.prj)|*.prj||";
}

BOOL CVekApp::InitInstance() {
  static WindowInteraction ui;
  InstallVekApplication();
  SetInteraction(&ui);
  RegisterVekResources();
  // Settings: $XDG_CONFIG_HOME/KAVEL/Vek.INI, written by the first profile write.
  const CString dir = KavelConfigDir();
  MakeDirs(dir, 0700);
  m_pszProfileName = dir + "/Vek.INI";
  m_pszHelpFilePath = ProgramDir() + "/HELP/VEK.CHM";
  LoadStdProfileSettings(4);
  AddDocTemplate(new CSingleDocTemplate(kVekResource, RUNTIME_CLASS(CVekDocument), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CVekAppView)));
  CCommandLineInfo cmd;
  ParseCommandLine(cmd);
  if (cmd.m_nShellCommand == CCommandLineInfo::FileOpen) cmd.m_strFileName = ProjectArgument(cmd.m_strFileName);
  // The frame, the view and an empty document first; then the project of the command line.
  if (!OnCmdMsg(57600, CN_COMMAND, nullptr)) OnFileNew();
  if (cmd.m_nShellCommand == CCommandLineInfo::FileOpen && !ProcessShellCommand(cmd)) return FALSE;
  CMainFrame* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
  if (!frame) return FALSE;
  frame->ShowWindow(frame->m_placement.showCmd == 3 ? SW_SHOWMAXIMIZED : SW_SHOW);
  frame->BuildOwnerDrawMenu();
  if (auto* view = dynamic_cast<CVekView*>(frame->GetActiveView())) {
    view->InvalidateScene();
    view->SetFocus();
  }
  frame->OnSetMessageString(kStringIdlePrompt);
  return TRUE;
}

int CVekApp::ExitInstance() {
  if (CMainFrame* f = dynamic_cast<CMainFrame*>(m_pMainWnd)) f->CloseFrame();
  SetInteraction(nullptr);
  return CWinApp::ExitInstance();
}

BOOL CVekApp::OnIdle(long lCount) {
  const bool more = CWinApp::OnIdle(lCount) != 0;
  return m_autoSave.OnIdle(lCount, more, false) ? TRUE : FALSE;
}

BOOL CVekApp::TranslateAcceleratorKey(UINT vk, bool ctrl, bool shift) {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!f) return FALSE;
  const UINT id = AfxFindAccelerator(f->m_accel, vk, ctrl, shift);
  if (!id) return FALSE;
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(f);
  if (ui.m_bEnabled) f->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
  return TRUE;
}

void CVekApp::OnFileNew() { OpenDocumentFile(nullptr); }

void CVekApp::OnFilePrintSetup() {
  CFrameWnd* f = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (f && f->GetActiveView()) AfxGetBackend().PrintView(f->GetActiveView(), 2);
}

void CVekApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd);
  dlg.DoModal();
}
