// afxwin: application, document/view, frames, bars, dialogs with data exchange, controls
// and common dialogs of the window layer. All of it is toolkit-free; the backend shows it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "base/CString.h"
#include "base/geometry.h"
#include "base/profile.h"
#include "gdi/CDC.h"
#include "gdi/CRgn.h"
#include "msg/CWnd.h"
#include "ui/backend.h"
#include "ui/menu.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// ---- controls: state lives in CWnd; these add the usual accessors ----
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define CB_ERR (-1)

class CButton : public CWnd {
 public:
  int GetCheck() const { return m_check; }
  void SetCheck(int c) {
    m_check = c;
    NotifyState();
  }
};

class CComboBox : public CWnd {
 public:
  int AddString(const char* s) {
    m_items.emplace_back(s);
    NotifyState();
    return (int)m_items.size() - 1;
  }
  void ResetContent() {
    m_items.clear();
    m_curSel = -1;
    NotifyState();
  }
  int GetCount() const { return (int)m_items.size(); }
  int GetCurSel() const { return m_curSel; }
  int SetCurSel(int i) {
    m_curSel = (i >= 0 && i < GetCount()) ? i : -1;
    NotifyState();
    return m_curSel;
  }
  void GetLBText(int i, CString& s) const { s = (i >= 0 && i < GetCount()) ? m_items[(size_t)i] : CString(); }
};

typedef CWnd CEdit;
typedef CWnd CStatic;

// ---- dialog templates ----
// Placement in dialog units (one unit: 1/4 of the average character width horizontally,
// 1/8 of the character height vertically; the backend scales them to pixels).
struct DlgItemTemplate {
  WndKind kind;
  UINT id;           // 0xFFFF for labels and group boxes that nobody addresses
  const char* text;  // GBK
  int x, y, cx, cy;
  bool group;                      // first control of a radio group (or of a tab group)
  std::vector<const char*> items;  // initial entries of a drop-down list
};

struct DlgTemplate {
  const char* title;
  int cx, cy;
  std::vector<DlgItemTemplate> items;
};

CRect DluToPixels(const CRect& dlu);

// ---- data exchange ----
class CDialog;
class CDataExchange {
 public:
  CDataExchange(CWnd* dlg, bool save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
  CWnd* m_pDlgWnd;
  bool m_bSaveAndValidate;
  bool m_bFailed = false;
  CWnd* m_pFailCtrl = nullptr;
  void Fail(CWnd* ctrl) {
    m_bFailed = true;
    m_pFailCtrl = ctrl;
  }
};

void DDX_Text(CDataExchange* pDX, UINT id, int& value);
void DDX_Text(CDataExchange* pDX, UINT id, double& value);
void DDX_Text(CDataExchange* pDX, UINT id, CString& value);
// A float travels as a double ("%.7g" shown); a byte as an integer refused outside 0..255.
void DDX_Text(CDataExchange* pDX, UINT id, float& value);
void DDX_Text(CDataExchange* pDX, UINT id, BYTE& value);
void DDX_Radio(CDataExchange* pDX, UINT firstId, int& index);
void DDX_Check(CDataExchange* pDX, UINT id, int& value);
void DDX_CBIndex(CDataExchange* pDX, UINT id, int& index);
// Range checks after the exchange of one value (saving only): outside [min, max] the range
// message is shown and the exchange fails, the value already stored stays as read.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE min, BYTE max);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double min, double max);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float min, float max);

// ---- dialogs ----
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  explicit CDialog(const DlgTemplate* tpl = nullptr, CWnd* parent = nullptr) : m_pTemplate(tpl), m_pParentWnd(parent) {}
  virtual int DoModal();
  // Modeless: makes the window and its controls, runs OnInitDialog and shows it; the window
  // lives until DestroyWindow. False when the window cannot be made.
  BOOL Create(const DlgTemplate* tpl, CWnd* parent);
  // Dialog navigation of a key-down inside the dialog: Enter presses OK, Esc Cancel, Tab
  // moves the focus to the next enabled control that takes it (Shift: the previous).
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The window's shape; the backend masks the window with it (null: rectangular).
  void SetWindowRgn(const CRgn* rgn, BOOL redraw);
  const CRgn* GetWindowRgn() const { return m_windowRgn.get(); }
  bool IsModeless() const { return m_modeless; }
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX) {}
  BOOL UpdateData(BOOL save = TRUE);
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }
  int GetResult() const { return m_result; }
  const DlgTemplate* GetTemplate() const { return m_pTemplate; }
  // The control's rectangle in the dialog's client pixels.
  CRect GetItemRect(UINT id) const;
  // The radio buttons of the group that holds w (template order, up to the next group start).
  std::vector<CWnd*> RadioGroup(CWnd* w) const;
  void SelectRadio(CWnd* w);
  // The dialog's own drawing (WM_PAINT) goes here; the backend shows it behind the controls.
  CDib m_paintDib;
  void Paint();

 protected:
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  const DlgTemplate* m_pTemplate;
  CWnd* m_pParentWnd;
  std::vector<std::unique_ptr<CWnd>> m_controls;
  bool m_ended = false;
  int m_result = IDCANCEL;
  bool m_modeless = false;
  std::unique_ptr<CRgn> m_windowRgn;
  // Makes the window and the template's controls, then WM_INITDIALOG and OnInitDialog.
  bool CreateFromTemplate(CWnd* parent);
  DECLARE_MESSAGE_MAP()
};

// A child window that paints itself into a DIB of its client size (WM_PAINT through
// CPaintDC); the backend copies the DIB to the screen and reports input as messages.
class CDrawnWnd : public CWnd {
  DECLARE_DYNAMIC(CDrawnWnd)
 public:
  BOOL CreateDrawn(DWORD style, const CRect& r, CWnd* parent, UINT id);
  // Brings the DIB to the client size and sends WM_PAINT.
  void Paint();
  // The cursor the window wants over a client point.
  virtual int CursorAt(CPoint p) { return kCursorArrow; }
  enum { kCursorArrow = 0, kCursorSizeWE = 1, kCursorText = 2 };
  // A window that edits text itself keeps the Ctrl keys typed into it (Ctrl+A selects its text)
  // rather than letting the program's accelerators have them.
  virtual bool KeepsControlKeys() const { return false; }
  CDib m_paintDib;
};

// Paint device of a window during WM_PAINT: the window's backing DIB.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* w);
};

// ---- common dialogs ----
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_ENABLESIZING 0x00800000
#define CC_FULLOPEN 0x00000002
#define CC_RGBINIT 0x00000001

class CFileDialog {
 public:
  CFileDialog(BOOL open, const char* defExt = nullptr, const char* fileName = nullptr, DWORD flags = 0,
              const char* filter = nullptr, CWnd* parent = nullptr)
      : m_bOpen(open != 0),
        m_defExt(defExt ? defExt : ""),
        m_fileName(fileName ? fileName : ""),
        m_flags(flags),
        m_filter(filter ? filter : "") {}
  int DoModal();
  CString GetPathName() const { return m_path; }
  bool m_bOpen;
  CString m_defExt, m_fileName;
  DWORD m_flags;
  CString m_filter;  // "text|*.ext|text|*.*||"
  CString m_path;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF init = 0, DWORD flags = 0, CWnd* parent = nullptr) : m_color(init), m_flags(flags) {}
  int DoModal() { return AfxGetBackend().ColorDialog(this) ? IDOK : IDCANCEL; }
  COLORREF GetColor() const { return m_color; }
  COLORREF m_color;
  DWORD m_flags;
};

// The font picker: a LOGFONT (height in pixels, face in GBK) and, with CF_EFFECTS, a text colour.
#define CF_SCREENFONTS 0x00000001
#define CF_EFFECTS 0x00000100
class CFontDialog {
 public:
  explicit CFontDialog(const LOGFONT* init = nullptr, DWORD flags = CF_SCREENFONTS, CWnd* parent = nullptr)
      : m_flags(flags) {
    if (init) m_lf = *init;
  }
  int DoModal();
  void GetCurrentFont(LOGFONT* lf) const { *lf = m_lf; }
  COLORREF GetColor() const { return m_color; }
  LOGFONT m_lf;
  COLORREF m_color = 0;
  DWORD m_flags;
};

int AfxMessageBox(const char* text, UINT type = MB_OK);
// Opens a file with the user's program for its type (the shell's "open" verb).
void AfxShellOpen(const CString& path);

// ---- bars ----
class CStatusBar {
 public:
  std::vector<UINT> m_ids;
  std::vector<CString> m_texts;
  std::vector<int> m_widths;
  BOOL SetIndicators(const UINT* ids, int n);
  void SetPaneInfo(int i, UINT id, UINT style, int width);
  BOOL SetPaneText(int i, const char* text);
  CString GetPaneText(int i) const { return i >= 0 && i < (int)m_texts.size() ? m_texts[(size_t)i] : CString(); }
  CWnd* m_owner = nullptr;
  // Shown; the frame's state change (NotifyState) shows or hides it, as it does its toolbars.
  bool m_visible = true;
};

// A bar of controls made from a dialog template; its controls' commands go to its owner frame.
class CDialogBar : public CWnd {
 public:
  BOOL Create(CWnd* owner, const DlgTemplate* tpl, UINT id);
  const DlgTemplate* m_pTemplate = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_controls;
};

// A docking bar of command buttons made from a toolbar resource (ui/menu.h): one button per
// command id, 0 a separator. Its buttons' commands go to the owner frame; the frame's command
// update sets their enabled and pressed state.
// m_visible: shown; the frame's state change (NotifyState) shows or hides it, and the bar
// layout the frame restores (m_barLayout) sets it.
class CToolBar {
 public:
  // Takes the buttons of the resource; false when there is none.
  BOOL LoadToolBar(UINT resId);
  void SetWindowText(const char* title) { m_title = title; }
  UINT m_resId = 0;
  CString m_title;
  std::vector<UINT> m_buttons;
  bool m_visible = true;
};

// WM_DROPFILES: wParam points to the dropped files' paths (GBK), valid while the message runs.
struct DropFiles {
  std::vector<CString> paths;
};

// A key of an accelerator table: Ctrl (or none) with an upper-case letter or digit, or, when vk is
// set, the virtual key vk (function and arrow keys) with Ctrl and Shift as given.
struct Accelerator {
  bool ctrl;
  char key;  // upper-case letter or digit; 0 when vk is set
  UINT id;
  UINT vk = 0;
  bool shift = false;
};
// The command of a key in an accelerator table (vk: the virtual key, or the upper-case letter or
// digit), 0 when the table has none.
UINT AfxFindAccelerator(const std::vector<Accelerator>& table, UINT vk, bool ctrl, bool shift);
void AfxRegisterAccelerators(UINT id, const std::vector<Accelerator>& table);

// ---- document / view / frame ----
class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  virtual BOOL OnNewDocument() {
    m_strPathName.Empty();
    return TRUE;
  }
  virtual BOOL OnOpenDocument(const char* path) { return TRUE; }
  // The frame showing the document is being closed (after SaveModified agreed): release its data.
  virtual void OnCloseDocument() {}
  virtual void SetPathName(const char* path, BOOL addToMru = TRUE);
  const CString& GetPathName() const { return m_strPathName; }
  void SetModifiedFlag(BOOL m = TRUE) { m_bModified = m != 0; }
  BOOL IsModified() const { return m_bModified; }
  // Before the document is closed or replaced (the main window closed, New, Open, a recent
  // file): with unsaved changes the question "是否保存对 NAME 的修改？" with Yes, No and Cancel.
  // Yes saves (DoFileSave), No discards; FALSE when the document must stay (Cancel, or a save
  // that did not happen).
  virtual BOOL SaveModified();
  // Saves under the document's name (asking for one when it has none); TRUE when saved.
  virtual BOOL DoFileSave() { return FALSE; }
  // The name the question shows: the file name of the path, "无标题" without one.
  virtual CString GetTitle() const;
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* pHint = nullptr);
  void AddView(CView* v);
  void RemoveView(CView* v);
  CView* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
  CDocTemplate* m_pDocTemplate = nullptr;

 protected:
  CString m_strPathName;
  bool m_bModified = false;
  std::vector<CView*> m_views;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  // The view's picture on pDC (screen backing, printed page or metafile). A view that draws
  // nothing shows the erased background.
  virtual void OnDraw(CDC* pDC) {}
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* pHint) { Invalidate(); }
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // Paints into the backing DIB (erase, then draw); the backend calls it and copies the DIB.
  void Paint(int cx, int cy);
  CDib m_backing;
  CDocument* m_pDocument = nullptr;
  void OnPaint();
  // Draws one printed page of dpi dots per inch into page (white paper, printing flag set):
  // OnBeginPrinting with the page's context, then OnDraw. Each page is begun on its own, so a
  // view that keeps per-job state for one frame finds it set for every page and every repaint of
  // a preview.
  void RenderPage(CDib& page, int dpi);
  // The print job or the print preview is over (the backend calls it once per job).
  void EndPrinting() { OnEndPrinting(nullptr); }

 protected:
  virtual void OnBeginPrinting(CDC* pDC) {}
  virtual void OnEndPrinting(CDC* pDC) {}
  void OnFilePrint() { AfxGetBackend().PrintView(this, 0); }
  void OnFilePrintPreview() { AfxGetBackend().PrintView(this, 1); }
  void OnFilePrintSetup() { AfxGetBackend().PrintView(this, 2); }
  DECLARE_MESSAGE_MAP()
};

class CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)
 public:
  ~CFrameWnd() override;
  virtual BOOL LoadFrame(UINT resId);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* v) { m_pViewActive = v; }
  CDocument* GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }
  // Whether the window may close: the active document's SaveModified.
  virtual BOOL CanCloseFrame();
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;
  // Runs every bar control's and menu item's update handler and applies the result.
  void UpdateCmdUI();
  void ShowWindow(int nCmdShow);
  void SetTitle(const char* t) {
    m_title = t;
    NotifyState();
  }
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CStatusBar m_wndStatusBar;
  CDialogBar m_wndDlgBar;
  // The frame's docking toolbars, in docking order (owned by the frame's class).
  std::vector<CToolBar*> m_toolBars;
  bool m_acceptFiles = false;  // files dropped on the frame arrive as WM_DROPFILES
  // The backend's layout of the docking bars (opaque bytes): restored when the frame is shown,
  // stored back when it closes, so the program can keep it in its profile.
  std::vector<unsigned char> m_barLayout;
  std::vector<MenuItem> m_menu;
  std::vector<Accelerator> m_accel;
  std::map<UINT, CString> m_tips;  // tool tip and status text of command ids
  CString m_title;

 protected:
  CView* m_pViewActive = nullptr;
  std::unique_ptr<CView> m_ownedView;
  friend class CSingleDocTemplate;
  DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
 public:
  virtual CDocument* OpenDocumentFile(const char* path) = 0;
  virtual CDocument* GetDocument() const = 0;
};

class CSingleDocTemplate : public CDocTemplate {
 public:
  CSingleDocTemplate(UINT resId, const CRuntimeClass* doc, const CRuntimeClass* frame, const CRuntimeClass* view)
      : m_resId(resId), m_docClass(doc), m_frameClass(frame), m_viewClass(view) {}
  ~CSingleDocTemplate() override;
  // Without a path: a new empty document. With one: the document opens it; on failure the
  // existing document and frame stay as they were and nullptr is returned.
  CDocument* OpenDocumentFile(const char* path) override;
  CDocument* GetDocument() const override { return m_doc.get(); }
  UINT m_resId;

 private:
  bool CreateFrameAndDoc();
  const CRuntimeClass* m_docClass;
  const CRuntimeClass* m_frameClass;
  const CRuntimeClass* m_viewClass;
  std::unique_ptr<CDocument> m_doc;
  std::unique_ptr<CFrameWnd> m_frame;
};

// ---- application ----
class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing } m_nShellCommand = FileNew;
  CString m_strFileName;
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  CWinApp();
  ~CWinApp() override;
  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance();
  virtual BOOL OnIdle(long count);
  // A key pressed while a modeless dialog of the program is active, before the dialog sees it
  // (the backend asks for Enter and Esc when no edit field or grid cell has the focus): TRUE when
  // the program took it.
  virtual BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) { return FALSE; }
  virtual CDocument* OpenDocumentFile(const char* path);
  virtual int Run();
  bool OnCmdMsg(UINT nID, int nCode, void* pExtra, bool probe = false) override;

  void SetArgs(int argc, char** argv) { m_args.assign(argv + 1, argv + argc); }
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  void AddDocTemplate(CDocTemplate* t) { m_templates.emplace_back(t); }
  CDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
  void LoadStdProfileSettings(int nMaxMRU);
  void AddToRecentFileList(const char* path);
  // The program's settings file: <key>.INI in the settings folder ($XDG_CONFIG_HOME/KAVEL), the
  // folder made now, the file by the first write.
  void SetRegistryKey(const char* key);

  int GetProfileInt(const char* section, const char* key, int def);
  CString GetProfileString(const char* section, const char* key, const char* def = "");
  bool GetProfileBinary(const char* section, const char* key, std::vector<unsigned char>& out);
  BOOL WriteProfileInt(const char* section, const char* key, int value);
  BOOL WriteProfileString(const char* section, const char* key, const char* value);
  BOOL WriteProfileBinary(const char* section, const char* key, const void* data, int n);

  CString m_pszProfileName;  // path of the INI file
  CString m_appName;         // caption of message boxes
  CString m_openFilter;      // filter of the open dialog, "text|*.ext|...||"
  CWnd* m_pMainWnd = nullptr;
  std::vector<CString> m_recent;
  int m_nMaxMRU = 0;
  std::vector<std::string> m_args;

 protected:
  void OnFileOpen();
  void OnFileMru(UINT id);
  void OnAppExit();
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// Standard command ids.
#define ID_FILE_OPEN 57601
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_FILE_MRU_FILE1 57616
#define ID_APP_EXIT 57665
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_REBAR 0xE81C
