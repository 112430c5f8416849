// appview: the command handlers of Vek's view.
#include "app/appview.h"

#include <algorithm>
#include <cmath>

#include "export/analysisexport.h"
#include "app/application.h"
#include "analysisdlg/axisgriddlg.h"
#include "app/cmdstate.h"
#include "modeldlg/colorfontdlg.h"
#include "analysisdlg/combinationdlg.h"
#include "viewwindow/drawmodel.h"
#include "exchange/dxfexport.h"
#include "exchange/dxfmodel.h"
#include "analysisdlg/dynparadlgs.h"
#include "frame/frameedit.h"
#include "frame/frameelement.h"
#include "region/region.h"
#include "shell/shell.h"
#include "solid/solid.h"
#include "wall/wallelement.h"
#include "analysisdlg/historysheet.h"
#include "app/layerdlgs.h"
#include "import/librarymodel.h"
#include "app/mainfrm.h"
#include "app/modelcmds.h"
#include "model/modeltables.h"
#include "model/nodes.h"
#include "model/storeys.h"
#include "modeldlg/selectdlgs.h"
#include "analysisdlg/settingsdlgs.h"
#include "modeldlg/smalldlgs.h"
#include "app/standin.h"
#include "modeldlg/tabledlgs.h"
#include "app/viewdirdlg.h"
#include "viewwindow/viewhelpers.h"
#include "view/viewtransform.h"
#include "analysisdlg/windparadlg.h"
#include "interaction/promptbar.h"
#include "interaction/snaptracker.h"
#include "windtunnel/windtunnel.h"

namespace {

// Commands of the view other than the model commands of the state table.
const UINT kViewCommands[] = {
    // viewing and display
    32775, 32776, 32777, 32778, 32779, 32780, 32781, 32782, 32783, 32784, 32785, 352, 353, 32840, 32826, 32827, 32828,
    32829, 32830, 32831, 32832, 32804, 32773, 32802, 32805, 32808, 32809, 33009, 32873, 32874, 33011, 32812, 32787,
    32788, 32789, 32790, 32791, 32792, 32793, 32794, 32795, 32796, 32797, 32798,
    // parameters
    32820, 32817, 32821, 32819, 33015, 32810, 32818, 33014, 327, 32800, 32801, 32848, 32849, 32806, 32807,
    // files
    32843, 32844, 32845, 32846, 32847, 32822, 32823, 33038, 33001, 33002, 33003,
    // undo and redo
    57643, 57644,
    // immediate model commands and those with a dialog of their own
    32824, 32956, 32971, 33013, 32924, 33012, 32857,
    // the context menus' commands on the prompt bar: Esc, close the region, apply the selection
    295, 32799, 32803};

// The model commands: generation, properties, loads, nodes, editing and information.
const UINT kModelCommands[] = {
    32852, 32855, 32856, 32858, 32859, 32867, 32868, 325,   32869, 32875, 32876, 32771, 32772, 32774, 32811,
    32997, 32815, 32816, 32878, 32880, 32883, 32884, 32887, 32906, 32907, 32908, 32909, 333,   334,   273,
    33050, 32889, 32917, 32894, 32896, 32898, 32899, 32900, 32902, 32903, 32904, 32905, 32910, 32913, 32911,
    32914, 331,   32912, 32915, 32916, 32918, 32919, 32920, 32922, 32923, 33008, 32933, 32934, 32935, 329,
    32936, 32993, 33010, 32937, 32825, 32957, 32958, 32959, 32960, 32946, 32947, 32963, 32950, 32961, 32992,
    32951, 32952, 32953, 32954, 32974, 32977, 32978, 32981, 32982, 32984, 32985, 32986, 32987, 32988};

// The commands that move the picture: a step of the view transform, then a redraw.
struct ViewStep {
  UINT id;
  void (ViewTransform::*step)();
};
const ViewStep kViewSteps[] = {{32777, &ViewTransform::FitAll},   {32778, &ViewTransform::PanUp},
                               {32779, &ViewTransform::PanDown},  {32780, &ViewTransform::PanLeft},
                               {32781, &ViewTransform::PanRight}, {32783, &ViewTransform::ZoomIn},
                               {32784, &ViewTransform::ZoomOut}};

// The commands that open an editor of the model, the display or the analysis parameters: an
// edit confirmed marks the project changed, and the picture is drawn again unless the edit
// cannot change it (`redraw` false: the analysis parameters).
struct EditorCommand {
  UINT id;
  bool (*edit)(CWnd* parent);
  bool redraw;
};
const EditorCommand kEditors[] = {
    // display
    {32804, [](CWnd*) { return EditWorkLevel() != 0; }, true},
    {32773, [](CWnd*) { return EditStoreyRange() != 0; }, true},
    {32802, [](CWnd* p) { return EditDisplayOptions(p); }, true},
    {32808, [](CWnd* p) { return EndsWithOk<CLayerDlg>(p); }, true},
    {32809, [](CWnd* p) { return EndsWithOk<CStoreyDisplayDlg>(p); }, true},
    {32812, [](CWnd* p) { return EditAxisGrids(p); }, true},
    // parameters
    {32820, [](CWnd* p) { return EditSettings(p); }, false},
    {32817, [](CWnd* p) { return EditEigenOptions(p); }, false},
    // The sheet whose node group page lists the curves of its curve page, those entered in the
    // same session included.
    {32821, [](CWnd* p) { return EditTimeHistory(p); }, false},
    {32819, [](CWnd* p) { return EditSpectrumData(p); }, false},
    {33015, [](CWnd* p) { return EditReinforceOptions(p); }, false},
    {32810, [](CWnd* p) { return EditWindParameters(p); }, false},
    {32818, [](CWnd* p) { return EditCombinations(1, p); }, false},
    {33014, [](CWnd* p) { return EditCombinations(0, p); }, false},
    {327, [](CWnd* p) { return EndsWithOk<CConstructActDlg>(p); }, false},
    {32800, [](CWnd* p) { return EditSnapOptions(p); }, false},
    {32801, [](CWnd* p) { return EditUnitSystem(p); }, true},
    // storeys
    {32849, [](CWnd*) { return EditStoreyHeights(); }, true},
    {32806, [](CWnd*) { return InsertStorey(); }, true},
    {32807, [](CWnd*) { return DeleteStorey(); }, true}};

const char kUndoHistoryCleared[] = "撤销记录已清除：此前的修改不能再撤销。";

CommandContext Context() {
  CommandContext c;
  c.opCode = ModelCommands().currentOperationCode ? ModelCommands().currentOperationCode() : 0;
  c.storeys = Model().storeyConfig.storeyCount;
  c.workPlane = VekView().workPlaneKind;
  c.regions = !RegionData().regions.empty();
  return c;
}

CString AskPath(BOOL open, const char* ext, const char* filter, CWnd* parent) {
  CFileDialog fd(open, ext, nullptr, OFN_HIDEREADONLY | (open ? 0 : OFN_OVERWRITEPROMPT), filter, parent);
  return fd.DoModal() == IDOK ? fd.GetPathName() : CString();
}

}  // namespace

IMPLEMENT_DYNCREATE(CVekAppView, CVekView)

BEGIN_MESSAGE_MAP(CVekAppView, CVekView)
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CVekAppView::OnMouseMove(UINT flags, CPoint p) {
  CVekView::OnMouseMove(flags, p);
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  if (!frame) return;
  PromptBar* bar = ThePromptBar();
  const InputOperation* op = bar ? bar->GetCurrentOperation() : nullptr;
  double point[3] = {0, 0, 0};
  const bool snapped = op && op->kind < 10 && Snap().GetSnap(point);
  if (!snapped) VekView().transform.PixelToWorld(p.x, p.y, point);
  frame->ShowCursorCoordinates(point, snapped);
}

void CVekAppView::FitToModel(bool keepView) {
  const ViewRect& v = VekView().viewport;
  m_fitPending = v.right - v.left <= 0 || v.bottom - v.top <= 0;
  m_keepView = keepView;
  // The work plane the project was saved on.
  const int kind = std::clamp<int>(Model().viewSettings.viewMode, 1, 3);
  if (!m_fitPending) FitViewToModel(v.right - v.left, v.bottom - v.top, kind, keepView);
  InvalidateScene();
}

void CVekAppView::OnDraw(CDC* pDC) {
  if (!pDC->m_bPrinting) {
    CRect rc;
    GetClientRect(&rc);
    const ViewRect& v = VekView().viewport;
    if (rc.Width() > 0 && rc.Height() > 0 && (rc.Width() != v.right - v.left || rc.Height() != v.bottom - v.top))
      OnSize(0, rc.Width(), rc.Height());
  }
  CVekView::OnDraw(pDC);
}

void CVekAppView::OnSize(UINT type, int cx, int cy) {
  CVekView::OnSize(type, cx, cy);
  if (m_fitPending && cx > 0 && cy > 0) FitToModel(m_keepView);
}

CVekAppView::CVekAppView() {
  VekView().hooks.invalidateScene = [this] { InvalidateScene(); };
}

std::vector<UINT> CVekAppView::HandledCommands() {
  std::vector<UINT> ids(std::begin(kViewCommands), std::end(kViewCommands));
  ids.insert(ids.end(), std::begin(kModelCommands), std::end(kModelCommands));
  return ids;
}

const std::map<UINT, const char*>& CVekAppView::StandInCommands() {
  static const std::map<UINT, const char*> m = {};
  return m;
}

bool CVekAppView::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  if (CVekView::OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  static const std::vector<UINT> handled = [] {
    std::vector<UINT> v = HandledCommands();
    std::sort(v.begin(), v.end());
    return v;
  }();
  if (!std::binary_search(handled.begin(), handled.end(), nID)) return false;
  if (nCode == (int)CN_UPDATE_COMMAND_UI) return !probe && Update(nID, static_cast<CCmdUI*>(pExtra));
  if (nCode != CN_COMMAND) return false;
  if (!probe) Run(nID);
  return true;
}

bool CVekAppView::Update(UINT id, CCmdUI* ui) {
  if (id == 57643 || id == 57644) {
    ui->Enable(id == 57643 ? Model().undo.CanUndo() : Model().undo.CanRedo());
    return true;
  }
  CommandUiState s;
  if (!VekCommandState(id, Context(), s)) return false;
  ui->Enable(s.enabled);
  if (s.check >= 0) ui->SetCheck(s.check);
  if (s.textSet) ui->SetText(s.text);
  return true;
}

void CVekAppView::Changed(bool redraw) {
  UI().SetModelModified(true);
  if (redraw) InvalidateScene();
}

void CVekAppView::OnEditUndo() {
  if (Model().undo.UndoGroup()) Changed();
}

void CVekAppView::OnEditRedo() {
  if (Model().undo.RedoGroup()) Changed();
}

void CVekAppView::RunModelCommand(UINT id) {
  if (ModelCommands().startCommand) ModelCommands().startCommand(id);
}

void CVekAppView::Run(UINT id) {
  // The data check, the unit system, the storey commands, the renumberings and the purge of
  // unused data empty the undo history, since its records hold the numbers and units they
  // change. Steps that can no longer be taken back must not vanish without a word.
  const UndoBuffer& undo = Model().undo;
  const bool hadSteps = undo.CanUndo() || undo.CanRedo();
  RunCommand(id);
  if (hadSteps && !undo.CanUndo() && !undo.CanRedo()) UI().ShowBalloonHint(kUndoHistoryCleared, 3000);
}

void CVekAppView::RunCommand(UINT id) {
  ViewTransform& t = VekView().transform;
  auto ok = [](int r) { return r == IDOK; };
  if (auto s = StandInCommands().find(id); s != StandInCommands().end()) {
    RunStandInDialog(s->second, this);
    return;
  }
  if (id >= 32787 && id <= 32798) {
    // Standard views only on the 3-D platform (an accelerator elsewhere does nothing).
    if (VekView().workPlaneKind == 3 && t.SetStandardView((int)(id - 32787) % 6, id <= 32792)) InvalidateScene();
    return;
  }
  for (const ViewStep& v : kViewSteps)
    if (v.id == id) {
      (t.*v.step)();
      InvalidateScene();
      return;
    }
  for (const EditorCommand& e : kEditors)
    if (e.id == id) {
      if (e.edit(this)) Changed(e.redraw);
      return;
    }
  switch (id) {
    // ---- viewing ----
    case 32775: {
      CViewDirectionDlg dlg(this);
      dlg.DoModal();
      return;
    }
    case 32776: InvalidateScene(); return;
    case 32827:
    case 32828:
    case 32829:
      if (SetWorkPlaneKind((int)(id - 32826))) InvalidateScene();
      return;
    case 32832:
      // The current elevation seen from its other side.
      if (VekView().workPlaneKind != 2) return;
      Model().elevations.current.Flip();
      Model().elevations.current.Normalize();
      t.Refresh(false, true, true);
      InvalidateScene();
      return;
    case 32782:
    case 32785:
    case 352:
    case 353:
    case 32840:
    case 32826:
    case 32830:
    case 32831:
    case 295:
    case 32799:
    case 32803:
      RunModelCommand(id);  // view operations, elevations, the selection method, the prompt bar's keys
      return;
    // ---- display ----
    case 32805:
      if (EditNumberRanges(this)) {
        ValidateNumberRanges();
        Changed();
      }
      return;
    case 32873:
    case 32874: {
      // Labels stay between 1 and 1000 pixels high.
      const double ppu = t.PixelsPerUnit();
      double& size = Model().project.textSize;
      if (id == 32873)
        size = std::min(size * 1.2, ppu > 0 ? 1000.0 / ppu : size * 1.2);
      else
        size = std::max(size * 0.8, ppu > 0 ? 1.0 / ppu : size * 0.8);
      InvalidateScene();
      return;
    }
    case 33009: {
      CColorFontDlg dlg(this);
      dlg.m_openLayers = [&dlg, this] {
        CLayerDlg layers(&dlg);
        if (layers.DoModal() == IDOK) Changed();
      };
      if (ok(dlg.DoModal())) InvalidateScene();
      return;
    }
    case 33011: {
      CTowerDisplayDlg dlg(this);
      dlg.DoModal();
      return;
    }
    case 32971: {
      CSelectByPropertyDlg dlg(this);
      dlg.DoModal();
      return;
    }
    // ---- parameters ----
    case 32848:
      // The storey heights are asked next.
      if (SetStoreyCount()) {
        Changed();
        PostMessage(WM_COMMAND, MAKEWPARAM(32849, 0), 0);
      }
      return;
    // ---- files ----
    case 32843:
      CheckData(Model());
      Changed();
      return;
    case 32844:
      CheckOverlappingBeamsWalls();
      InvalidateScene();
      return;
    case 32845:
      DeleteUnusedData(Model());
      Changed();
      return;
    case 32846:
      GenerateAnalysisFiles(0, 1, 1);
      InvalidateScene();
      return;
    case 32847: {
      const CString path = AskPath(TRUE, "DKV", "KAVEL库文件(*.DKV)|*.DKV|所有文件(*.*)|*.*||", this);
      if (path.IsEmpty()) return;
      if (ModelCommands().cancelAllOperations) ModelCommands().cancelAllOperations();
      if (ImportLibraryCommand(path)) Changed();
      return;
    }
    case 32822: {
      const CString path = AskPath(FALSE, "dxf", "DXF文件(*.dxf)|*.dxf||", this);
      if (!path.IsEmpty()) ExportDxf(path, 0);
      return;
    }
    case 32823: {
      const CString path = AskPath(TRUE, "dxf", "DXF文件(*.dxf)|*.dxf||", this);
      if (!path.IsEmpty() && ImportDxfIntoModel(path)) Changed();
      return;
    }
    case 33038: {
      WindTunnelData data;
      ImportWindTunnelPressures(data);
      InvalidateScene();
      return;
    }
    // ---- undo and redo ----
    case 57643: OnEditUndo(); return;
    case 57644: OnEditRedo(); return;
    // ---- model commands without an input operation ----
    case 32956:
      // The whole work storey copied to the storeys the dialog asks for.
      if (SelectWholeStorey()) {
        CopySelectionToStoreys();
        InvalidateScene();
      }
      return;
    // The shells' wind shape coefficients of the load cases asked for, into face loads and back.
    case 32924:
      ConvertShapeCoefs(true, true);
      Changed();
      return;
    case 33012:
      CancelShapeCoefConversion();
      Changed();
      return;
    case 32824: {
      CString q;
      q.Format(
          "被合并节点的XY坐标误差小于%.4f，Z坐标误差小于%."
          "4f，这两个数可以在参数中的选项设置对话框中输入。是否以此误差进行合并？",
          Model().drawOptions.NodeSpacing, (double)Model().drawOptions.VerticalNodeSpacing);
      if (UI().ShowMessageBox(q, kMbYesNo | kMbIconQuestion) == kIdYes && SortNodes(Model(), false, false, nullptr, 0))
        Changed();
      return;
    }
    case 33013: {
      // The dialog edits the project's numbering order: it opens on the order in use, and the key
      // chosen becomes the order of this sort and of every later renumbering.
      CSortModeDlg dlg(this);
      dlg.m_sortMode = Model().project.SortMode;
      if (!ok(dlg.DoModal())) return;
      Model().project.SortMode = dlg.m_sortMode;
      if (dlg.m_objects) {
        Frames::Sort(dlg.m_sortMode);
        Walls::Sort(dlg.m_sortMode);
        Shells::Sort(dlg.m_sortMode);
        Solids::Sort(dlg.m_sortMode);
      } else {
        SortNodes(Model(), true, false, nullptr, 0);
      }
      UI().ShowStatusText("排序完毕.");
      Changed();
      return;
    }
    default: RunModelCommand(id); return;
  }
}
