// docview: documents, views, frames, bars and the single-document template.
#include "ui/afxwin.h"
#include "ui/cmdui.h"
#include <algorithm>

// Connects a document with the views that draw it, the frame around them and the bars. The
// template builds document, frame and view in a fixed order; a view unregisters from its document
// when destroyed, so the frame owning it has to go before the document. Commands reaching the
// frame try the active view and its document, then the frame, then the application. Screen
// painting and page rendering both end in the view's OnDraw, and closing or reopening passes
// through SaveModified first.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

void CDocument::SetPathName(const char* path, BOOL addToMru) {
  m_strPathName = path;
  if (addToMru && AfxGetApp()) AfxGetApp()->AddToRecentFileList(path);
}

// Walks the live list, so an OnUpdate handler must not add or remove views of this document. A
// null sender leaves no view out.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* pHint) {
  for (CView* v : m_views)
    if (v != sender) v->OnUpdate(sender, hint, pHint);
}

void CDocument::AddView(CView* v) {
  m_views.push_back(v);
  v->m_pDocument = this;
}

// The back pointer is cleared even when the view was not listed.
void CDocument::RemoveView(CView* v) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), v), m_views.end());
  v->m_pDocument = nullptr;
}

// ---- view ----

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

void CView::RenderPage(CDib& page, int dpi) {
  CDC dc(&page);
  dc.FillSolidRect(CRect(0, 0, page.Width(), page.Height()), RGB(255, 255, 255));
  // Set before OnBeginPrinting and OnDraw, so both can tell a page from the screen and scale to
  // its resolution.
  dc.m_bPrinting = true;
  dc.m_logPixelsY = dpi;
  OnBeginPrinting(&dc);
  OnDraw(&dc);
}

CView::~CView() {
  if (m_hWnd) DestroyWindow();
  // Without this the document's next UpdateAllViews would call a destroyed view.
  if (m_pDocument) m_pDocument->RemoveView(this);
}

bool CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, probe);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// Renders into m_backing, which is rebuilt only when the size changes; otherwise the earlier
// pixels stay until they are drawn over. The erase message carries a CDC pointer in wParam, not a
// device handle.
void CView::Paint(int cx, int cy) {
  SetClientSize(cx, cy);
  if (m_backing.Width() != cx || m_backing.Height() != cy) m_backing.Create(cx, cy, RGB(255, 255, 255));
  CDC dc(&m_backing);
  SendMessage(WM_ERASEBKGND, (WPARAM)&dc, 0);
  SendMessage(WM_PAINT);
}

// ---- frame ----

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CFrameWnd::LoadFrame(UINT resId) { return CreateHandle(nullptr, resId, WndKind::Frame, m_title) ? TRUE : FALSE; }

bool CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe) {
  // The active view (and its document) first, then the frame, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, probe)) return true;
  return AfxGetApp() && AfxGetApp()->OnCmdMsg(nID, nCode, pExtra, probe);
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Unsaved changes are asked about first; Cancel keeps the window.
    if (!CanCloseFrame()) return 0;
    // Closing the main window ends the message loop; its document (other frames, such as a print
    // preview, only show it) lets go of what it holds before the window goes.
    bool main = AfxGetApp() && AfxGetApp()->m_pMainWnd == this;
    if (CDocument* doc = GetActiveDocument(); doc && main) doc->OnCloseDocument();
    DestroyWindow();
    if (main) AfxGetQueue().m_quit = true;
    return 0;
  }
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// A frame without a document may close. Otherwise SaveModified decides, so a failed save keeps the
// window too.
BOOL CFrameWnd::CanCloseFrame() {
  CDocument* doc = GetActiveDocument();
  return !doc || doc->SaveModified();
}

// Takes what follows the last slash of either kind: "C:\docs\plan.dat" has it at index 7 and gives
// "plan.dat". A path without a slash is returned whole, an empty one gives the placeholder title.
CString CDocument::GetTitle() const {
  const std::string p = m_strPathName.str();
  const size_t slash = p.find_last_of("/\\");
  return p.empty() ? CString("无标题") : CString(p.substr(slash == std::string::npos ? 0 : slash + 1));
}

// TRUE means the caller may discard the document. Yes counts only if the save succeeds; any answer
// other than Yes or No stops the caller.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString q;
  q.Format("是否保存对 %s 的修改？", GetTitle().GetString());
  switch (AfxMessageBox(q, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return DoFileSave();
    case IDNO: return TRUE;
    default: return FALSE;
  }
}

void CFrameWnd::ShowWindow(int nCmdShow) { AfxGetBackend().ShowFrame(this, nCmdShow); }

// Compares first, so repeated updates with an unchanged state do not reach EnableWindow.
void CControlCmdUI::Enable(BOOL on) {
  CCmdUI::Enable(on);
  if (m_ctrl->IsWindowEnabled() != (on != 0)) m_ctrl->EnableWindow(on);
}

void CControlCmdUI::SetCheck(int c) {
  CCmdUI::SetCheck(c);
  if (m_ctrl->m_check != c) {
    m_ctrl->m_check = c;
    m_ctrl->NotifyState();
  }
}

void CFrameWnd::UpdateCmdUI() {
  for (auto& c : m_wndDlgBar.m_controls) {
    if (c->Kind() != WndKind::Button && c->Kind() != WndKind::CheckBox) continue;
    CControlCmdUI ui;
    ui.m_ctrl = c.get();
    ui.m_nID = c->GetDlgCtrlID();
    // Check boxes of the bar keep their own state; only buttons follow their handlers.
    if (c->Kind() == WndKind::CheckBox) {
      if (OnCmdMsg(ui.m_nID, (int)CN_UPDATE_COMMAND_UI, &ui)) continue;
      continue;
    }
    ui.DoUpdate(this);
  }
}

// ---- bars ----

BOOL CStatusBar::SetIndicators(const UINT* ids, int n) {
  // Ids, texts and widths are parallel arrays and must keep the same length; a width of -1 marks a
  // pane not yet sized by SetPaneInfo.
  m_ids.assign(ids, ids + n);
  m_texts.assign((size_t)n, CString());
  m_widths.assign((size_t)n, -1);
  return TRUE;
}

void CStatusBar::SetPaneInfo(int i, UINT id, UINT style, int width) {
  if (i < 0 || i >= (int)m_ids.size()) return;
  m_ids[(size_t)i] = id;
  m_widths[(size_t)i] = width;
}

BOOL CStatusBar::SetPaneText(int i, const char* text) {
  if (i < 0 || i >= (int)m_texts.size()) return FALSE;
  m_texts[(size_t)i] = text;
  if (m_owner) m_owner->NotifyState();
  return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT resId) {
  const ToolbarResource* tb = AfxFindToolbar(resId);
  if (!tb) return FALSE;
  m_resId = resId;
  m_buttons = tb->buttons;
  return TRUE;
}

// Keeps the template pointer, so the template must outlive its use by the bar. Item kinds other
// than ComboList become a CButton, with the kind passed on to CreateHandle.
BOOL CDialogBar::Create(CWnd* owner, const DlgTemplate* tpl, UINT id) {
  m_pTemplate = tpl;
  if (!CreateHandle(owner, id, WndKind::Generic)) return FALSE;
  for (const DlgItemTemplate& it : tpl->items) {
    std::unique_ptr<CWnd> c(it.kind == WndKind::ComboList ? new CComboBox : (CWnd*)new CButton);
    // Templates give a size, CRect wants edges: x 10 with cx 40 gives right 50.
    c->m_rcTemplate = CRect(it.x, it.y, it.x + it.cx, it.y + it.cy);
    c->m_groupStart = it.group;
    c->CreateHandle(this, it.id, it.kind, it.text);
    m_controls.push_back(std::move(c));
  }
  return TRUE;
}

// ---- single-document template ----

CSingleDocTemplate::~CSingleDocTemplate() {
  // The frame goes first because its view still calls RemoveView on the document while being
  // destroyed.
  if (m_frame) m_frame->DestroyWindow();
  m_frame.reset();
  m_doc.reset();
}

bool CSingleDocTemplate::CreateFrameAndDoc() {
  if (m_doc) return true;
  m_doc.reset(static_cast<CDocument*>(m_docClass->CreateObject()));
  m_doc->m_pDocTemplate = this;
  m_frame.reset(static_cast<CFrameWnd*>(m_frameClass->CreateObject()));
  CView* view = static_cast<CView*>(m_viewClass->CreateObject());
  m_frame->m_ownedView.reset(view);
  // View and document are linked and the view made active before LoadFrame, so code run during
  // window creation can already reach them. The view's own window has to wait until its parent
  // frame exists.
  m_doc->AddView(view);
  m_frame->SetActiveView(view);
  if (!m_frame->LoadFrame(m_resId)) {
    m_frame.reset();
    m_doc.reset();
    return false;
  }
  view->CreateHandle(m_frame.get(), 0xE900, WndKind::View);
  if (AfxGetApp() && !AfxGetApp()->m_pMainWnd) AfxGetApp()->m_pMainWnd = m_frame.get();
  return true;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path) {
  // Read before CreateFrameAndDoc fills m_doc; it decides whether a failed open tears everything
  // down or leaves the existing window in place.
  bool fresh = !m_doc;
  // The open document goes only when its unsaved changes were saved or given up.
  if (!fresh && !m_doc->SaveModified()) return nullptr;
  if (!CreateFrameAndDoc()) return nullptr;
  if (!path || !*path) {
    if (!m_doc->OnNewDocument()) return nullptr;
  } else {
    if (!m_doc->OnOpenDocument(path)) {
      if (fresh) {
        // Nothing was open before: the failed start leaves no window behind.
        if (AfxGetApp() && AfxGetApp()->m_pMainWnd == m_frame.get()) AfxGetApp()->m_pMainWnd = nullptr;
        m_frame->DestroyWindow();
        m_frame.reset();
        m_doc.reset();
      }
      return nullptr;
    }
    // Set only after a successful open, so a failed one does not put its path here.
    m_doc->SetPathName(path);
  }
  if (fresh) m_frame->GetActiveView()->OnInitialUpdate();
  m_doc->UpdateAllViews(nullptr);
  return m_doc.get();
}
