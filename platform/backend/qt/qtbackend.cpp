// qtbackend: the window layer's windows on Qt 6. Compiled without the GBK literal setting:
// every text from the core is GBK and goes through GbkToUtf8 here, every text from a widget
// through Utf8ToGbk. Custom-drawn windows (views, dialog previews) paint into their DIB,
// which is copied to the screen.
#include "qt/qtbackend.h"
#include <cstdio>
#include <cstring>
#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QPalette>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QDockWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <map>
#include <memory>
#include "base/gbk.h"
#include "base/paths.h"
#include "ui/afxwin.h"
#include "ui/clipboard.h"

namespace {
QString Q(const CString& s) { return QString::fromUtf8(GbkToUtf8(s.str()).c_str()); }
CString G(const QString& s) { return CString(Utf8ToGbk(s.toUtf8().toStdString())); }

QImage DibImage(CDib& dib) {
  return QImage((const uchar*)dib.Bits(), dib.Width(), dib.Height(), dib.Width() * 4, QImage::Format_RGB32);
}

QRegion RegionOf(const CRgn* rgn) {
  QRegion mask;
  for (const CRgn::Part& part : rgn->Parts()) {
    if (part.ellipse) {
      mask += QRegion(part.box.left, part.box.top, part.box.Width(), part.box.Height(), QRegion::Ellipse);
    } else {
      QPolygon poly;
      for (const CPoint& q : part.poly) poly << QPoint(q.x, q.y);
      mask += QRegion(poly);
    }
  }
  return mask;
}

bool g_autoCancel = false;
std::vector<std::string> g_shownTitles;
// Window tests: the command the next pop-up menu takes, and the texts of the last one shown.
unsigned g_popupChoice = 0;
std::vector<std::string> g_lastPopup;
std::vector<int> g_lastPopupChecks;
int g_previewPages = 0;

// Cancels a modal window once the event loop has shown it. A print preview is first paged
// through, each page drawn from what the preview recorded, as a user looking at it would.
void AutoCancelLater(QWidget* w) {
  if (!g_autoCancel) return;
  g_shownTitles.push_back(w->windowTitle().toStdString());
  QTimer::singleShot(30, w, [w]() {
    w->repaint();
    if (auto* preview = w->findChild<QPrintPreviewWidget*>()) {
      preview->updatePreview();
      for (int page = 1; page <= preview->pageCount(); ++page) {
        preview->setCurrentPage(page);
        preview->grab();
        ++g_previewPages;
      }
    }
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  });
}

// The toolkit's picture of a cursor shape of the layer.
Qt::CursorShape QtCursorShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::kCross: return Qt::CrossCursor;
    case CursorShape::kSizeAll: return Qt::SizeAllCursor;
    case CursorShape::kSizeWE: return Qt::SizeHorCursor;
    case CursorShape::kSizeNS: return Qt::SizeVerCursor;
    case CursorShape::kSizeNWSE: return Qt::SizeFDiagCursor;
    case CursorShape::kSizeNESW: return Qt::SizeBDiagCursor;
    case CursorShape::kOpenHand: return Qt::OpenHandCursor;
    case CursorShape::kClosedHand: return Qt::ClosedHandCursor;
    default: return Qt::ArrowCursor;
  }
}

// A top-level window of the layer (a frame, a modeless dialog) was activated or deactivated: the
// window hears it as WM_NCACTIVATE and is drawn as it then says. Kept active, its inactive colours
// are its active ones, so a frame does not look switched off while its panel has the keys.
void NcActivate(CWnd* w, QWidget* top) {
  if (!w || !w->m_hWnd || !top->isWindow()) return;
  w->SendMessage(WM_NCACTIVATE, top->isActiveWindow() ? TRUE : FALSE, 0);
  if (!w->m_hWnd) return;
  QPalette p = QApplication::palette(top);
  if (w->IsDrawnActive())
    for (int r = 0; r < QPalette::NColorRoles; ++r)
      p.setBrush(QPalette::Inactive, QPalette::ColorRole(r), p.brush(QPalette::Active, QPalette::ColorRole(r)));
  top->setPalette(p);
  top->setProperty("kavelActiveLook", w->IsDrawnActive());
}

// Makes c the layer's focus window because the toolkit gave its widget the focus.
void MirrorFocusOf(CWnd* c);

// The view: its DIB, repainted by the core at every paint event.
class ViewWidget : public QWidget {
 public:
  explicit ViewWidget(CView* v) : m_view(v) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves reach the view with no button held as well (the hover mark, the cursor's shape, the
    // rubber bands, snap marks and the cursor's coordinates).
    setMouseTracking(true);
  }
  void paintEvent(QPaintEvent*) override {
    if (!m_view || !m_view->m_hWnd) return;
    m_view->Paint(width(), height());
    QPainter p(this);
    p.drawImage(0, 0, DibImage(m_view->m_backing));
  }
  // Mouse, wheel and keys go to the view as messages (the view's pick operations and view tools).
  static UINT KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
  }
  void Mouse(UINT msg, QMouseEvent* e) {
    if (!m_view || !m_view->m_hWnd) return;
    QPointF p = e->position();
    AfxSetKeyState(VK_SHIFT, (e->modifiers() & Qt::ShiftModifier) != 0);
    AfxSetKeyState(VK_CONTROL, (e->modifiers() & Qt::ControlModifier) != 0);
    AfxDeliverInput(m_view, msg, KeyState(e->buttons(), e->modifiers()), MAKELPARAM((int)p.x(), (int)p.y()));
    AfxSetKeyState(VK_SHIFT, false);
    AfxSetKeyState(VK_CONTROL, false);
    // The view chooses the cursor over it for the state the message left.
    if (m_view && m_view->m_hWnd) {
      m_view->SendMessage(WM_SETCURSOR, (WPARAM)m_view->m_hWnd, MAKELPARAM(HTCLIENT, msg));
      const Qt::CursorShape shape = QtCursorShape(AfxCursorShape(AfxGetCursor()));
      if (cursor().shape() != shape) setCursor(shape);
    }
    PumpBackend();
  }
  void mousePressEvent(QMouseEvent* e) override {
    // A click brings the frame to the front and the keys to the view, as the window system does.
    window()->activateWindow();
    setFocus(Qt::MouseFocusReason);
    TakeLayerFocus();
    if (e->button() == Qt::LeftButton)
      Mouse(WM_LBUTTONDOWN, e);
    else if (e->button() == Qt::MiddleButton)
      Mouse(WM_MBUTTONDOWN, e);
    else if (e->button() == Qt::RightButton)
      Mouse(WM_RBUTTONDOWN, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      Mouse(WM_LBUTTONUP, e);
    else if (e->button() == Qt::MiddleButton)
      Mouse(WM_MBUTTONUP, e);
    else if (e->button() == Qt::RightButton) {
      Mouse(WM_RBUTTONUP, e);
      // The window system asks for the context menu once the right button is up.
      if (!m_view || !m_view->m_hWnd) return;
      const QPointF p = e->position();
      AfxDeliverInput(m_view, WM_CONTEXTMENU, (WPARAM)m_view->m_hWnd, MAKELPARAM((int)p.x(), (int)p.y()));
      PumpBackend();
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
  void wheelEvent(QWheelEvent* e) override {
    if (!m_view || !m_view->m_hWnd) return;
    QPointF p = e->position();
    const WPARAM w = MAKEWPARAM((int)KeyState(e->buttons(), e->modifiers()), (short)e->angleDelta().y());
    AfxDeliverInput(m_view, WM_MOUSEWHEEL, w, MAKELPARAM((int)p.x(), (int)p.y()));
    PumpBackend();
  }
  // Esc and Enter go to the view as key presses (their characters follow to the focus window);
  // a typed character goes to it as a character, so that the view can hand it on (a program's
  // command line takes the coordinates typed over its view).
  void keyPressEvent(QKeyEvent* e) override {
    if (!m_view || !m_view->m_hWnd) return;
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      AfxDeliverInput(m_view, WM_KEYDOWN, e->key() == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, 0);
      PumpBackend();
      return;
    }
    // Delete types no character: the view hears the key itself.
    if (e->key() == Qt::Key_Delete && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      AfxDeliverInput(m_view, WM_KEYDOWN, VK_DELETE, 0);
      PumpBackend();
      return;
    }
    const std::string typed = e->text().isEmpty() ? std::string() : Utf8ToGbk(e->text().toUtf8().toStdString());
    if (typed.empty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      QWidget::keyPressEvent(e);
      return;
    }
    for (unsigned char ch : typed)
      if (ch >= 0x20 || ch == 8) AfxDeliverInput(m_view, WM_CHAR, ch, 0);
    PumpBackend();
  }
  // The view that has the toolkit's focus has the layer's too, so that the characters of Enter
  // and Esc, which follow the layer's focus, reach it and not a panel that had the keys before.
  // A window that holds the mouse keeps the keys (a command line being typed into, whose bar
  // has the capture until Enter or Esc).
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    TakeLayerFocus();
  }
  void TakeLayerFocus() {
    if (!m_view || !m_view->m_hWnd || CWnd::GetFocus() == m_view || CWnd::GetCapture()) return;
    MirrorFocusOf(m_view);
    PumpBackend();
  }
  void PumpBackend();
  CView* m_view;
};

class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(CDialog* d, QWidget* parent = nullptr) : QDialog(parent), m_dlg(d) {}
  void paintEvent(QPaintEvent*) override {
    if (!m_dlg) return;
    m_dlg->Paint();
    QPainter p(this);
    p.drawImage(0, 0, DibImage(m_dlg->m_paintDib));
  }
  void reject() override {
    // Esc and the close box are the Cancel button. A modeless dialog decides itself whether
    // that closes it (it closes by destroying its window).
    if (!m_dlg) return;
    if (m_dlg->IsModeless()) {
      if (m_dlg->m_hWnd) m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!m_dlg->IsEnded()) m_dlg->EndDialog(IDCANCEL);
    done(QDialog::Rejected);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!m_dlg) return;
    if (!m_dlg->IsModeless()) {
      QDialog::closeEvent(e);
      return;
    }
    // The close box of a modeless dialog is its system menu's close command.
    e->ignore();
    if (m_dlg->m_hWnd) m_dlg->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && m_dlg && m_dlg->IsModeless()) NcActivate(m_dlg, this);
  }
  // Enter and Esc in a modeless dialog whose focus is on no edit field or grid cell: the
  // application may take them first (a program hands them to its command line).
  void keyPressEvent(QKeyEvent* e) override;
  CDialog* m_dlg;
};

// A window that draws itself (grids, their cell editors): its DIB is copied to the screen and
// mouse, keys and focus go to the core as messages.
class DrawnWidget : public QWidget {
 public:
  explicit DrawnWidget(CDrawnWnd* w, QWidget* parent) : QWidget(parent), m_wnd(w) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }
  void paintEvent(QPaintEvent*) override {
    if (!m_wnd || !m_wnd->m_hWnd) return;
    m_wnd->Paint();
    QPainter p(this);
    if (m_wnd->m_paintDib.Width() > 0) p.drawImage(0, 0, DibImage(m_wnd->m_paintDib));
  }
  void Mouse(UINT msg, QMouseEvent* e);
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDOWN, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONUP, e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDBLCLK, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent*) override;
  // A Ctrl key typed into a window that edits text itself stays with it: the frame's shortcuts
  // (which a tool window's keys reach too) do not take it.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride && KeepsControlKeys() &&
        (static_cast<QKeyEvent*>(e)->modifiers() & Qt::ControlModifier)) {
      e->accept();
      return true;
    }
    return QWidget::event(e);
  }
  bool KeepsControlKeys() const {
    return m_wnd && m_wnd->m_hWnd && CWnd::FromHandle(m_wnd->m_hWnd) == m_wnd && m_wnd->KeepsControlKeys();
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key like any other here
  // Shows the window's scroll bars as the core has them, along its right and bottom edges.
  void SyncBars();
  CDrawnWnd* m_wnd;
  QScrollBar* m_bars[2] = {nullptr, nullptr};
};

// Mirrors a native control's focus into the layer.
class FocusFollower : public QObject {
 public:
  FocusFollower(CWnd* c, QObject* parent) : QObject(parent), m_wnd(c), m_h(c->m_hWnd) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && CWnd::FromHandle(m_h) == m_wnd && CWnd::GetFocus() != m_wnd)
      MirrorFocusOf(m_wnd);
    return false;
  }
  CWnd* m_wnd;
  HWND m_h;
};

// Enter and Esc in an edit that filters them itself (a command line reads its text on Enter)
// go to that filter; every other edit leaves them to its dialog as before.
class EditKeyFilter : public QObject {
 public:
  EditKeyFilter(CWnd* c, QObject* parent) : QObject(parent), m_wnd(c), m_h(c->m_hWnd) {}
  bool eventFilter(QObject*, QEvent* e) override;
  CWnd* m_wnd;
  HWND m_h;
};

// The widget of a docking bar the program made as a child of the frame: the toolkit sizes the
// dock, and the bar (its layer window) follows, so that it lays out its windows again.
class DockHost : public QWidget {
 public:
  DockHost(CWnd* bar, QWidget* parent) : QWidget(parent), m_bar(bar), m_h(bar->m_hWnd) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    if (CWnd::FromHandle(m_h) != m_bar) return;
    const CRect r = m_bar->GetWindowRect();
    if (r.Width() != width() || r.Height() != height())
      m_bar->MoveWindow(CRect(r.left, r.top, r.left + width(), r.top + height()), FALSE);
  }

 private:
  CWnd* m_bar;
  HWND m_h;
};

class FrameWidget;
void OwnByFrame(QWidget* w, QWidget* frame);
class QtBackend;

// A key pressed in an edit field or a grid cell goes to that control before the frame's
// accelerators see it (Ctrl+A selects the cell's text, it does not start a command). A command
// line, an edit that reads its characters itself, leaves the accelerators to the frame.
class PanelKeysFirst : public QObject {
 public:
  PanelKeysFirst(QtBackend* b, QObject* parent) : QObject(parent), m_b(b) {}
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QtBackend* m_b;
};

class QtBackend : public CUiBackend, public CWndPeer {
 public:
  void RunModal(CDialog* dlg) override;
  int MessageBox(const CString& text, const CString& caption, UINT type) override;
  bool FileDialog(CFileDialog* dlg) override;
  bool ColorDialog(CColorDialog* dlg) override;
  bool FontDialog(CFontDialog* dlg) override;
  UINT TrackPopup(const std::vector<MenuItem>& items, int x, int y) override;
  void ShowFrame(CFrameWnd* frame, int nCmdShow) override;
  void ShellOpen(const CString& path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(NativePath(path).c_str())));
  }
  int Run() override;
  void PrintView(CView* view, int mode) override;

  // Peer.
  void StateChanged(CWnd* w) override;
  void Invalidate(CWnd* w) override {
    auto it = m_widgets.find(w);
    if (it != m_widgets.end() && it->second) it->second->update();
  }
  void Destroyed(CWnd* w) override {
    // A control made while its window was up goes with its own widget; the others go with
    // their window's widget.
    if (m_madeLater.erase(w)) {
      auto made = m_widgets.find(w);
      if (made != m_widgets.end() && made->second) {
        made->second->hide();
        made->second->deleteLater();
      }
    }
    auto it = m_modeless.find(w);
    if (it != m_modeless.end()) {
      // The dialog object is usually deleted as soon as its window is gone, while its widget
      // goes only when the event loop comes round: until then the widget neither paints nor
      // takes input for it.
      QWidget* q = it->second;
      m_modeless.erase(it);
      if (auto* d = dynamic_cast<DialogWidget*>(q)) d->m_dlg = nullptr;
      q->hide();
      q->deleteLater();
    }
    m_widgets.erase(w);
  }
  void ShowModeless(CDialog* dlg) override;
  void ChildCreated(CWnd* c) override {
    // Only the native controls of a dialog: dialogs, views and drawn windows get their widgets
    // where they are shown.
    CWnd* parent = c->GetParent();
    const WndKind k = c->Kind();
    if (!parent || parent->Kind() != WndKind::Dialog || k == WndKind::Dialog || k == WndKind::Frame ||
        k == WndKind::View || k == WndKind::Drawn || k == WndKind::Generic)
      return;
    auto it = m_widgets.find(parent);
    if (it == m_widgets.end() || !it->second || m_widgets.count(c)) return;
    QWidget* w = MakeControl(c, it->second, parent, dynamic_cast<CDialog*>(parent));
    w->setVisible(c->IsWindowVisible());
    m_madeLater.insert(c);
  }
  // The program gave a window the keys: the toolkit follows at once. A window that takes them
  // because the toolkit gave its widget the focus (mirrored into the layer) asks for nothing more.
  void FocusAsked(CWnd*) override {
    if (!m_mirroring) SyncFocus();
  }
  // Makes c the layer's focus window because the toolkit gave its widget the focus.
  void MirrorFocus(CWnd* c) {
    const bool was = m_mirroring;
    m_mirroring = true;
    c->SetFocus();
    m_mirroring = was;
  }
  // The main window closed: the modeless windows are destroyed, as owned windows go with their
  // owner, and the event loop ends. The loop is left outright (not by the toolkit's quit, which
  // first asks every top-level window to close and gives up when one refuses: a panel whose
  // close box only cancels the running operation refuses, and the process ran on).
  void EndWithMainWindow();
  void ClipboardChanged() override;
  int TextWidth(CWnd* c, const CString& text) override {
    auto it = m_widgets.find(c);
    if (it == m_widgets.end() || !it->second) return -1;
    return QFontMetrics(it->second->font()).horizontalAdvance(Q(text));
  }
  bool CursorPos(CWnd* w, int& x, int& y) override {
    auto it = m_widgets.find(w);
    if (it == m_widgets.end() || !it->second) return false;
    const QPoint p = it->second->mapFromGlobal(QCursor::pos());
    x = p.x(), y = p.y();
    return true;
  }
  // Moves the toolkit's focus to the widget of the core's focus window.
  void SyncFocus();
  std::map<CWnd*, QPointer<QWidget>> m_modeless;

  // Makes the native control of c under parent; its notifications go to target.
  QWidget* MakeControl(CWnd* c, QWidget* parent, CWnd* target, CDialog* dialog);
  void Pump();
  void ScheduleTimer();

  std::map<CWnd*, QWidget*> m_widgets;
  // Controls made under a window that was already up (ChildCreated).
  std::set<CWnd*> m_madeLater;
  FrameWidget* m_frame = nullptr;
  bool m_running = false;  // inside Run's event loop
  bool m_updating = false;
  bool m_pumpQueued = false;
  bool m_mirroring = false;
  // The window last asked to become active: the toolkit activates windows later than it is
  // asked, so the window the program asks for afterwards is asked for even while its own window
  // still looks active.
  QPointer<QWidget> m_askedActive;
  std::unique_ptr<QTimer> m_timer;
  // The queue's sources the toolkit watches, kept to the queue's list by WatchSources.
  void WatchSources();
  bool Listed(const CMsgQueue::Source& s) const;
  struct Watched {
    CMsgQueue::Source src;
    std::unique_ptr<QSocketNotifier> notifier;
  };
  std::vector<Watched> m_watched;
};

QtBackend* g_backend = nullptr;

void MirrorFocusOf(CWnd* c) {
  if (g_backend)
    g_backend->MirrorFocus(c);
  else
    c->SetFocus();
}

// A packed DIB of 24 or 32 bits per pixel (bottom row first unless the height is negative) as the
// desktop clipboard's image; other depths and malformed blocks are not published.
void QtBackend::ClipboardChanged() {
  const std::vector<uint8_t>* dib = GetClipboardData(CF_DIB);
  if (!dib) {
    QApplication::clipboard()->clear();
    return;
  }
  auto i32 = [&](size_t at) {
    return int32_t(uint32_t((*dib)[at]) | uint32_t((*dib)[at + 1]) << 8 | uint32_t((*dib)[at + 2]) << 16 |
                   uint32_t((*dib)[at + 3]) << 24);
  };
  if (dib->size() < 40) return;
  const int32_t headerSize = i32(0), width = i32(4), height = i32(8);
  const int bits = (*dib)[14] | (*dib)[15] << 8;
  const int32_t colours = i32(32);
  if (headerSize != 40 || width <= 0 || height == 0 || width > 65535 || std::abs(height) > 65535 ||
      (bits != 24 && bits != 32) || colours < 0 || colours > 256)
    return;
  const int rows = std::abs(height);
  const size_t stride = (size_t(width) * size_t(bits / 8) + 3) & ~size_t(3);
  const size_t first = 40 + 4 * size_t(colours);
  if (dib->size() < first + stride * size_t(rows)) return;
  QImage img(width, rows, QImage::Format_RGB32);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = dib->data() + first + stride * size_t(height > 0 ? rows - 1 - y : y);
    QRgb* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x, src += bits / 8) dst[x] = qRgb(src[2], src[1], src[0]);
  }
  QApplication::clipboard()->setImage(img);
}

class FrameWidget : public QMainWindow {
 public:
  FrameWidget(CFrameWnd* f, QtBackend* b);
  void closeEvent(QCloseEvent* e) override {
    if (m_frame && m_frame->m_hWnd) {
      // Placement and bar layout go back to the frame, which may keep them.
      const QByteArray st = saveState();
      m_frame->m_barLayout.assign(st.begin(), st.end());
      const QRect g = isMaximized() ? normalGeometry() : geometry();
      m_frame->MoveWindow(CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1), FALSE);
      m_frame->SendMessage(WM_CLOSE);
      // The program kept its window (unsaved changes, and the question was cancelled).
      if (m_frame->m_hWnd) {
        e->ignore();
        return;
      }
    }
    m_frame = nullptr;
    e->accept();
    m_b->EndWithMainWindow();
  }
  void UpdateCommands();
  void RefreshStatus();
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && m_frame) NcActivate(m_frame, this);
  }
  // A right click on a toolbar, the status bar, the menu bar, a dock or the frame's own free area
  // reaches the frame as WM_RBUTTONDOWN at its client point (the bars have no windows of the
  // layer, so the frame stands for them); the windows of the layer inside it have their own.
  void contextMenuEvent(QContextMenuEvent* e) override;
  std::vector<std::pair<CToolBar*, QToolBar*>> m_bars;
  void Command(UINT id) {
    if (m_frame && m_frame->m_hWnd) m_frame->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, 0), 0);
    g_backend->Pump();
  }
  CFrameWnd* m_frame;
  QtBackend* m_b;
  ViewWidget* m_view = nullptr;
  QLabel* m_pane1 = nullptr;
  CString m_pane0;  // the message pane's text as last shown
  std::vector<std::pair<UINT, QAction*>> m_actions;
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (m_frame && m_frame->m_acceptFiles && e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!m_frame || !m_frame->m_hWnd || !m_frame->m_acceptFiles) return;
    DropFiles files;
    for (const QUrl& u : e->mimeData()->urls())
      if (u.isLocalFile()) files.paths.emplace_back(Utf8ToGbk(u.toLocalFile().toUtf8().toStdString()));
    if (files.paths.empty()) return;
    e->acceptProposedAction();
    m_frame->SendMessage(WM_DROPFILES, (WPARAM)&files, 0);
    g_backend->Pump();
  }
};

FrameWidget::FrameWidget(CFrameWnd* f, QtBackend* b) : m_frame(f), m_b(b) {
  setWindowTitle(Q(f->m_title));
  for (const MenuItem& top : f->m_menu) {
    if (top.sub.empty()) {
      QAction* a = menuBar()->addAction(Q(top.text));
      UINT id = top.id;
      connect(a, &QAction::triggered, this, [this, id]() { Command(id); });
      m_actions.push_back({id, a});
      continue;
    }
    QMenu* m = menuBar()->addMenu(Q(top.text));
    std::vector<MenuItem> items = top.sub;
    connect(m, &QMenu::aboutToShow, this, [this, m, items]() {
      m->clear();
      FillMenu(m, items);
    });
    // The menu closed: the frame shows its idle prompt again.
    connect(m, &QMenu::aboutToHide, this, [this]() {
      if (m_frame && m_frame->m_hWnd) m_frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    });
    FillMenu(m, items);
  }
  for (const Accelerator& acc : f->m_accel) {
    static const std::pair<UINT, int> vkeys[] = {
        {VK_F1, Qt::Key_F1}, {VK_F2, Qt::Key_F2},     {VK_F3, Qt::Key_F3},     {VK_F4, Qt::Key_F4},
        {VK_F5, Qt::Key_F5}, {VK_F7, Qt::Key_F7},     {VK_F9, Qt::Key_F9},     {VK_F10, Qt::Key_F10},
        {VK_UP, Qt::Key_Up}, {VK_DOWN, Qt::Key_Down}, {VK_LEFT, Qt::Key_Left}, {VK_RIGHT, Qt::Key_Right}};
    int key = acc.key;
    if (acc.vk) {
      key = Qt::Key_unknown;
      for (auto& k : vkeys)
        if (k.first == acc.vk) key = k.second;
      if (key == Qt::Key_unknown) continue;
    }
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    if (acc.ctrl) mods |= Qt::ControlModifier;
    if (acc.shift) mods |= Qt::ShiftModifier;
    // The keys act wherever the program has the keys: in the frame, and in a tool window or a
    // modeless panel of its own (a modal window blocks them); an edit or a grid cell that has
    // the focus keeps them (PanelKeysFirst). A command its update handler disables stays idle.
    auto* sc = new QShortcut(QKeySequence(QKeyCombination(mods, Qt::Key(key))), this);
    sc->setContext(Qt::ApplicationShortcut);
    UINT id = acc.id;
    connect(sc, &QShortcut::activated, this, [this, id]() {
      if (!m_frame || !m_frame->m_hWnd) return;
      CCmdUI ui;
      ui.m_nID = id;
      ui.DoUpdate(m_frame);
      if (ui.m_bEnabled) Command(id);
    });
  }
  qApp->installEventFilter(new PanelKeysFirst(b, this));
  // Docking toolbars: one button per command, its text the command's tool tip.
  for (CToolBar* bar : f->m_toolBars) {
    if (!bar) continue;
    QToolBar* tb = addToolBar(Q(bar->m_title));
    tb->setObjectName(QString("toolbar%1").arg(bar->m_resId));
    tb->setVisible(bar->m_visible);
    m_bars.push_back({bar, tb});
    for (UINT id : bar->m_buttons) {
      if (id == 0) {
        tb->addSeparator();
        continue;
      }
      auto tip = f->m_tips.find(id);
      QString t = tip != f->m_tips.end() ? Q(tip->second) : QString::number(id);
      int nl = t.indexOf('\n');
      QAction* a = tb->addAction(nl >= 0 ? t.mid(nl + 1) : t);
      a->setStatusTip(nl >= 0 ? t.left(nl) : t);
      connect(a, &QAction::triggered, this, [this, id]() { Command(id); });
      m_actions.push_back({id, a});
    }
  }
  setAcceptDrops(f->m_acceptFiles);
  // The dialog bar: controls placed as in their template, in one fixed tool bar.
  if (f->m_wndDlgBar.m_pTemplate) {
    QToolBar* tb = addToolBar(QString());
    tb->setMovable(false);
    QWidget* bar = new QWidget(tb);
    CRect size = DluToPixels(CRect(0, 0, f->m_wndDlgBar.m_pTemplate->cx, f->m_wndDlgBar.m_pTemplate->cy));
    bar->setFixedSize(size.Width(), size.Height());
    for (auto& c : f->m_wndDlgBar.m_controls) {
      QWidget* w = b->MakeControl(c.get(), bar, f, nullptr);
      auto tip = f->m_tips.find(c->GetDlgCtrlID());
      if (tip != f->m_tips.end()) {
        QString t = Q(tip->second);
        int nl = t.indexOf('\n');
        w->setToolTip(nl >= 0 ? t.mid(nl + 1) : t);
        w->setStatusTip(nl >= 0 ? t.left(nl) : t);
      }
    }
    tb->addWidget(bar);
  }
  // Bars the program made as plain children of the frame (a docking panel whose dialogs sit in
  // it): each becomes a fixed dock along the bottom, and the modeless dialogs it parents, shown
  // as windows of their own while the frame had no widget yet, move into it.
  for (CWnd* child : f->Children()) {
    if (child == &f->m_wndDlgBar || child->Kind() != WndKind::Generic || !(child->GetStyle() & WS_CHILD) ||
        b->m_widgets.count(child))
      continue;
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QString("bar%1").arg(child->GetDlgCtrlID()));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    auto* host = new DockHost(child, dock);
    int height = 20;
    for (CWnd* c : child->Children()) {
      auto it = b->m_modeless.find(c);
      if (it == b->m_modeless.end()) continue;
      QWidget* w = it->second;
      w->setParent(host);
      w->setWindowFlags(Qt::Widget);
      CRect r = c->GetWindowRect();
      CRect rc;
      c->GetClientRect(&rc);
      w->setGeometry(r.left, r.top, rc.Width(), rc.Height());
      w->show();
      height = std::max(height, r.top + rc.Height());
    }
    host->setMinimumHeight(height);
    dock->setWidget(host);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    child->m_peer = b;
    b->m_widgets[child] = host;
  }
  m_pane1 = new QLabel(this);
  m_pane1->setMinimumWidth(200);
  statusBar()->addPermanentWidget(m_pane1);
  if (CView* v = f->GetActiveView()) {
    m_view = new ViewWidget(v);
    v->m_peer = b;
    b->m_widgets[v] = m_view;
    setCentralWidget(m_view);
  }
  f->m_peer = b;
  b->m_widgets[f] = this;
  // Tool windows shown before the frame had a widget (the tool box of its creation) become its own.
  for (auto& [wnd, w] : b->m_modeless)
    if (w && !w->parentWidget()) OwnByFrame(w, this);
  RefreshStatus();
  int barWidth = f->m_wndDlgBar.m_pTemplate ? DluToPixels(CRect(0, 0, f->m_wndDlgBar.m_pTemplate->cx, 0)).Width() : 0;
  resize(std::max(900, barWidth + 40), 650);
  const CRect placed = f->GetWindowRect();
  if (placed.Width() > 100 && placed.Height() > 100)
    setGeometry(placed.left, placed.top, placed.Width(), placed.Height());
  if (!f->m_barLayout.empty())
    restoreState(QByteArray(reinterpret_cast<const char*>(f->m_barLayout.data()), (int)f->m_barLayout.size()));
  // The layout holds which toolbars were shown.
  for (auto& [bar, tb] : m_bars) bar->m_visible = !tb->isHidden();
}

void FrameWidget::contextMenuEvent(QContextMenuEvent* e) {
  e->accept();
  if (!m_frame || !m_frame->m_hWnd) return;
  for (QWidget* w = childAt(e->pos()); w && w != this; w = w->parentWidget()) {
    if (qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w) || qobject_cast<QMenuBar*>(w) ||
        qobject_cast<QDockWidget*>(w))
      break;
    if (dynamic_cast<ViewWidget*>(w) || dynamic_cast<DialogWidget*>(w) || dynamic_cast<DrawnWidget*>(w)) return;
  }
  AfxDeliverInput(m_frame, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(e->pos().x(), e->pos().y()));
  g_backend->Pump();
}

void FrameWidget::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& it : items) {
    // A pop-up (an entry with entries of its own, id 0 like a separator) becomes a sub-menu.
    if (!it.sub.empty()) {
      FillMenu(menu->addMenu(Q(it.text)), it.sub);
      continue;
    }
    if (it.id == 0) {
      menu->addSeparator();
      continue;
    }
    if (it.id == ID_FILE_MRU_FILE1) {
      // The recent-file entries take the place of their placeholder.
      CWinApp* app = AfxGetApp();
      if (!app || app->m_recent.empty()) {
        menu->addAction(Q(it.text))->setEnabled(false);
        continue;
      }
      for (size_t i = 0; i < app->m_recent.size(); ++i) {
        QAction* a = menu->addAction(QString("&%1 %2").arg(i + 1).arg(Q(app->m_recent[i])));
        UINT id = ID_FILE_MRU_FILE1 + (UINT)i;
        connect(a, &QAction::triggered, this, [this, id]() { Command(id); });
      }
      continue;
    }
    QString text = Q(it.text);
    text.replace('\t', "\t");
    QAction* a = menu->addAction(text);
    auto tip = m_frame->m_tips.find(it.id);
    if (tip != m_frame->m_tips.end()) a->setStatusTip(Q(tip->second).section('\n', 0, 0));
    UINT id = it.id;
    connect(a, &QAction::triggered, this, [this, id]() { Command(id); });
    // The item under the cursor: the frame hears of it, as it does on the window system, and
    // shows its prompt where it wants.
    connect(a, &QAction::hovered, this, [this, id]() {
      if (m_frame && m_frame->m_hWnd) m_frame->SendMessage(WM_SETMESSAGESTRING, id, 0);
    });
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_frame);
    a->setEnabled(ui.m_bEnabled);
    if (ui.m_bTextChanged) a->setText(Q(ui.m_text));
    if (ui.m_nCheck >= 0) {
      a->setCheckable(true);
      a->setChecked(ui.m_nCheck > 0);
    }
  }
}

void FrameWidget::UpdateCommands() {
  if (!m_frame || !m_frame->m_hWnd) return;
  for (auto& [id, a] : m_actions) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(m_frame);
    a->setEnabled(ui.m_bEnabled);
    if (ui.m_nCheck >= 0) {
      a->setCheckable(true);
      a->setChecked(ui.m_nCheck > 0);
    }
  }
}

void ViewWidget::PumpBackend() { g_backend->Pump(); }

void FrameWidget::RefreshStatus() {
  if (!m_frame) return;
  setWindowTitle(Q(m_frame->m_title));
  const CStatusBar& sb = m_frame->m_wndStatusBar;
  // The bars the program shows or hides.
  for (auto& [bar, tb] : m_bars)
    if (tb->isHidden() == bar->m_visible) tb->setVisible(bar->m_visible);
  if (statusBar()->isHidden() == sb.m_visible) statusBar()->setVisible(sb.m_visible);
  if (sb.m_texts.size() > 1) m_pane1->setText(Q(sb.m_texts[1]));
  // The message pane shows the program's text; when the program empties it (a long operation
  // restoring the idle state), the message goes too. An unchanged text leaves the pane alone, so
  // a menu or tool tip shown there meanwhile stays until the program says something new.
  if (sb.m_texts.empty() || sb.m_texts[0] == m_pane0) return;
  m_pane0 = sb.m_texts[0];
  if (m_pane0.IsEmpty())
    statusBar()->clearMessage();
  else
    statusBar()->showMessage(Q(m_pane0));
}

QWidget* QtBackend::MakeControl(CWnd* c, QWidget* parent, CWnd* target, CDialog* dialog) {
  QWidget* w = nullptr;
  UINT id = c->GetDlgCtrlID();
  auto notify = [target, id, c](int code) {
    target->SendMessage(WM_COMMAND, MAKEWPARAM((int)id, code), (LPARAM)c->m_hWnd);
    g_backend->Pump();
  };
  switch (c->Kind()) {
    case WndKind::Button: {
      auto* b = new QPushButton(Q(c->GetWindowText()), parent);
      if (id == IDOK) b->setDefault(true);
      QObject::connect(b, &QPushButton::clicked, [notify]() { notify(BN_CLICKED); });
      w = b;
      break;
    }
    case WndKind::CheckBox: {
      auto* b = new QCheckBox(Q(c->GetWindowText()), parent);
      QObject::connect(b, &QCheckBox::clicked, [this, c, notify](bool on) {
        if (m_updating) return;
        c->m_check = on ? 1 : 0;
        notify(BN_CLICKED);
      });
      w = b;
      break;
    }
    case WndKind::Radio: {
      auto* b = new QRadioButton(Q(c->GetWindowText()), parent);
      b->setAutoExclusive(false);  // the core keeps one button per group
      QObject::connect(b, &QRadioButton::clicked, [this, c, dialog, notify](bool) {
        if (m_updating) return;
        if (dialog) dialog->SelectRadio(c);
        notify(BN_CLICKED);
      });
      w = b;
      break;
    }
    case WndKind::GroupBox: w = new QGroupBox(Q(c->GetWindowText()), parent); break;
    case WndKind::Static: w = new QLabel(Q(c->GetWindowText()), parent); break;
    case WndKind::Edit: {
      auto* e = new QLineEdit(Q(c->GetWindowText()), parent);
      QObject::connect(e, &QLineEdit::textEdited, [this, c](const QString& t) {
        m_updating = true;
        c->SetWindowText(G(t));
        m_updating = false;
      });
      e->installEventFilter(new EditKeyFilter(c, e));
      w = e;
      break;
    }
    case WndKind::ComboList: {
      auto* cb = new QComboBox(parent);
      QObject::connect(cb, QOverload<int>::of(&QComboBox::activated), [c, notify](int i) {
        c->m_curSel = i;
        notify(CBN_SELCHANGE);
      });
      w = cb;
      break;
    }
    case WndKind::Frame3D: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      f->setAttribute(Qt::WA_TransparentForMouseEvents);
      w = f;
      break;
    }
    case WndKind::Drawn: {
      auto* d = new DrawnWidget(static_cast<CDrawnWnd*>(c), parent);
      for (CWnd* child : c->Children()) MakeControl(child, d, c, dialog);
      w = d;
      break;
    }
    default: w = new QWidget(parent); break;
  }
  CRect r = c->GetWindowRect();
  if (r.IsRectEmpty() && c->Kind() != WndKind::Drawn) r = DluToPixels(c->m_rcTemplate);
  if (c->Kind() == WndKind::ComboList) r.bottom = r.top + 24;  // the template's height includes the drop-down
  w->setGeometry(r.left, r.top, r.Width(), r.Height());
  if (c->Kind() == WndKind::GroupBox) w->lower();
  c->m_peer = this;
  m_widgets[c] = w;
  // A native control that takes the focus takes the layer's focus too, so the window that
  // loses it hears of it (a grid commits its entry and tells its dialog).
  if (c->Kind() != WndKind::Drawn && c->Kind() != WndKind::Static && c->Kind() != WndKind::GroupBox)
    w->installEventFilter(new FocusFollower(c, w));
  StateChanged(c);
  return w;
}

void QtBackend::StateChanged(CWnd* c) {
  auto it = m_widgets.find(c);
  if (it == m_widgets.end() || !it->second) return;
  QWidget* w = it->second;
  if (c->Kind() == WndKind::Frame) {
    static_cast<FrameWidget*>(w)->RefreshStatus();
    return;
  }
  if (c->Kind() == WndKind::Dialog || c->Kind() == WndKind::View) {
    if (c->Kind() == WndKind::Dialog) w->setWindowTitle(Q(c->GetWindowText()));
    // A modeless window of its own goes where the program places it (screen pixels): the
    // parameter panels stacked beside the view, the tool box at its remembered corner.
    const CRect r = c->GetWindowRect();
    // A modeless window inside a docking bar goes where the bar lays it out (its own pixels).
    const bool docked = (c->GetStyle() & WS_CHILD) && dynamic_cast<DockHost*>(w->parentWidget());
    if (c->Kind() == WndKind::Dialog && m_modeless.count(static_cast<CDialog*>(c)) &&
        (!(c->GetStyle() & WS_CHILD) || docked) && !r.IsRectEmpty() &&
        (w->x() != r.left || w->y() != r.top || w->width() != r.Width() || w->height() != r.Height()))
      w->setGeometry(r.left, r.top, r.Width(), r.Height());
    // A window of its own minimised or restored by the program.
    if (c->Kind() == WndKind::Dialog && w->isWindow() && w->isVisible() && w->isMinimized() != (c->IsIconic() != 0)) {
      if (c->IsIconic())
        w->showMinimized();
      else
        w->showNormal();
    }
    w->update();
    return;
  }
  if (c->Kind() == WndKind::Drawn) {
    CRect r = c->GetWindowRect();
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
    w->setVisible(c->IsWindowVisible());
    static_cast<DrawnWidget*>(w)->SyncBars();
    w->update();
    return;
  }
  // A control the program moved goes there (a bar stretching its prompt to its width, a dialog
  // laying out the rows it made at run time). A drop-down list is as high as its closed box.
  if (c->GetParent()) {
    CRect r = c->GetWindowRect();
    if (c->Kind() == WndKind::ComboList) r.bottom = r.top + 24;
    const QRect g(r.left, r.top, r.Width(), r.Height());
    if (!r.IsRectEmpty() && w->geometry() != g) w->setGeometry(g);
  }
  bool was = m_updating;
  m_updating = true;
  w->setEnabled(c->IsWindowEnabled());
  if (c->Kind() != WndKind::Dialog && c->GetParent() && w->isVisible() != c->IsWindowVisible() && w->parentWidget() &&
      w->parentWidget()->isVisible())
    w->setVisible(c->IsWindowVisible());
  QString text = Q(c->GetWindowText());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(text);
    auto* box = qobject_cast<QCheckBox*>(w);
    if (box && c->m_check == 2) {
      // The grey third state (a value left as it is); a click takes it to a plain one.
      box->setTristate(true);
      box->setCheckState(Qt::PartiallyChecked);
    } else if (box) {
      box->setCheckState(c->m_check ? Qt::Checked : Qt::Unchecked);
    } else if (b->isCheckable()) {
      b->setChecked(c->m_check != 0);
    }
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e->text() != text) e->setText(text);
  } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
    QStringList items;
    for (const CString& s : c->m_items) items << Q(s);
    QStringList now;
    for (int i = 0; i < cb->count(); ++i) now << cb->itemText(i);
    if (now != items) {
      cb->clear();
      cb->addItems(items);
    }
    cb->setCurrentIndex(c->m_curSel);
  }
  m_updating = was;
}

// The owner of a modal window: the modal window up now (one opened from a dialog), else the main
// window. The modal window is made a window of its owner, so that it stays above it, and when it
// has closed the owner is activated again, as the window system does for a dialog's owner
// (without a window manager no window would be active and the keys would go nowhere).
class ModalOwner {
 public:
  ModalOwner() {
    if (QWidget* m = QApplication::activeModalWidget())
      m_owner = m;
    else if (g_backend)
      m_owner = g_backend->m_frame;
  }
  ~ModalOwner() {
    if (m_owner && m_owner->isVisible() && !m_owner->isMinimized()) m_owner->activateWindow();
  }
  QWidget* get() const { return m_owner; }

 private:
  QPointer<QWidget> m_owner;
};

void QtBackend::RunModal(CDialog* dlg) {
  ModalOwner owner;
  DialogWidget w(dlg, owner.get());
  w.setWindowTitle(Q(dlg->GetWindowText()));
  CRect rc;
  dlg->GetClientRect(&rc);
  w.setFixedSize(rc.Width(), rc.Height());
  dlg->m_peer = this;
  m_widgets[dlg] = &w;
  for (CWnd* c : dlg->Children()) MakeControl(c, &w, dlg, dlg);
  for (CWnd* c : dlg->Children())
    if (!c->IsWindowVisible()) m_widgets[c]->hide();
  if (const CRgn* rgn = dlg->GetWindowRgn()) w.setMask(RegionOf(rgn));
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&]() {
    // Timers of the layer run while the dialog is up (the balloons, the windows' own).
    if (AfxGetQueue().NextTimerDelay() == 0) Pump();
    if (dlg->IsEnded()) loop.quit();
  });
  QObject::connect(&w, &QDialog::finished, [&](int) { loop.quit(); });
  check.start(20);
  w.setModal(true);
  w.show();
  SyncFocus();
  AutoCancelLater(&w);
  if (!dlg->IsEnded()) loop.exec();
  w.hide();
  for (CWnd* c : dlg->Children()) {
    c->m_peer = nullptr;
    m_widgets.erase(c);
    m_madeLater.erase(c);
  }
  dlg->m_peer = nullptr;
  m_widgets.erase(dlg);
}

// A modeless window of its own (the tool box, the parameter panels) is a tool window of the
// main window: it stays above the frame when the frame is clicked, as owned windows do.
void OwnByFrame(QWidget* w, QWidget* frame) {
  const bool shown = w->isVisible();
  const QRect g = w->geometry();
  w->setParent(frame, (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  w->setGeometry(g);
  if (shown) w->show();
}

void QtBackend::ShowModeless(CDialog* dlg) {
  // A child dialog sits inside its parent's widget; any other is a window of its own.
  QWidget* parent = nullptr;
  auto pit = m_widgets.find(dlg->GetParent());
  if (pit != m_widgets.end()) parent = pit->second;
  auto* w = new DialogWidget(dlg);
  if (parent && (dlg->GetStyle() & WS_CHILD)) {
    w->setParent(parent);
    w->setWindowFlags(Qt::Widget);
    CRect r = dlg->GetWindowRect();
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
  } else {
    // A pop-up with a parent is owned by the parent's window: it stays above it, and goes when
    // it goes, as an owned window does; without one it is a window of its own.
    if (parent) w->setParent(parent->window(), Qt::Tool);
    CRect rc;
    dlg->GetClientRect(&rc);
    w->resize(rc.Width(), rc.Height());
    if (m_frame) OwnByFrame(w, m_frame);
  }
  // The owner may take the widget, and its controls, with it before the dialog's window is
  // destroyed: the dialog then has no widget left to reach. The main window takes its tool
  // windows when it goes, possibly after their dialogs were deleted, so the widgets to forget are
  // found from the widget's own tree, never through the dialog.
  QObject::connect(w, &QObject::destroyed, [this, dlg, w]() {
    auto it = m_modeless.find(dlg);
    if (it == m_modeless.end() || it->second != w) return;
    m_modeless.erase(it);
    const QList<QWidget*> inside = w->findChildren<QWidget*>();
    std::erase_if(m_widgets, [&](const auto& e) { return e.second == w || inside.contains(e.second); });
  });
  w->setWindowTitle(Q(dlg->GetWindowText()));
  dlg->m_peer = this;
  m_widgets[dlg] = w;
  m_modeless[dlg] = w;
  for (CWnd* c : dlg->Children()) MakeControl(c, w, dlg, dlg);
  for (CWnd* c : dlg->Children())
    if (!c->IsWindowVisible()) m_widgets[c]->hide();
  if (const CRgn* rgn = dlg->GetWindowRgn()) w->setMask(RegionOf(rgn));
  // A window its initialisation minimised comes up minimised.
  if (dlg->IsIconic() && w->isWindow()) {
    w->showMinimized();
    return;
  }
  w->show();
  w->activateWindow();
  m_askedActive = w;
  // A dialog that gave one of its own controls the keys while it was made has them now.
  for (CWnd* f = CWnd::GetFocus(); f; f = f->GetParent())
    if (f == dlg) {
      SyncFocus();
      break;
    }
}

void QtBackend::EndWithMainWindow() {
  // Each destruction takes its entry (and those of the windows it destroys with it) out of the
  // list, so the list holds live dialogs only.
  while (!m_modeless.empty()) {
    CWnd* dlg = m_modeless.begin()->first;
    if (dlg->m_hWnd) dlg->DestroyWindow();
    m_modeless.erase(dlg);
  }
  // Only the program's own loop is ended: the toolkit's exit also marks the thread so that any
  // later event loop returns at once, which would leave a test that pumps events by hand (and
  // its modal windows) with no loop at all.
  if (m_running) QCoreApplication::exit(0);
}

void DialogWidget::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const bool enterOrEsc = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
  QWidget* focus = QApplication::focusWidget();
  if (enterOrEsc && m_dlg && m_dlg->IsModeless() && AfxGetApp() && !qobject_cast<QLineEdit*>(focus) &&
      !dynamic_cast<DrawnWidget*>(focus) &&
      AfxGetApp()->PreTranslateMessage(WM_KEYDOWN, key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, 0)) {
    e->accept();
    g_backend->Pump();
    g_backend->SyncFocus();
    return;
  }
  // Enter in a modal dialog without a default button (an input bubble, an edit and its prompt):
  // the dialog's own key-down, which presses OK.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_dlg && !m_dlg->IsModeless()) {
    bool defaultButton = false;
    for (QPushButton* b : findChildren<QPushButton*>()) defaultButton |= b->isDefault();
    if (!defaultButton && m_dlg->PreTranslateMessage(WM_KEYDOWN, VK_RETURN, 0)) {
      e->accept();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}

bool PanelKeysFirst::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride || o != QApplication::focusWidget()) return false;
  auto* w = static_cast<QWidget*>(o);
  bool own = false;
  if (auto* d = dynamic_cast<DrawnWidget*>(w)) {
    own =
        d->m_wnd && d->m_wnd->m_hWnd && (d->m_wnd->FindMessageEntry(WM_KEYDOWN) || d->m_wnd->FindMessageEntry(WM_CHAR));
  } else if (qobject_cast<QLineEdit*>(w)) {
    own = true;
    for (const auto& [wnd, widget] : m_b->m_widgets)
      if (widget == w && wnd->FindMessageEntry(WM_CHAR)) own = false;
  }
  if (!own) return false;
  e->accept();
  return true;
}

bool EditKeyFilter::eventFilter(QObject*, QEvent* e) {
  if (e->type() != QEvent::KeyPress || CWnd::FromHandle(m_h) != m_wnd) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const int key = k->key();
  // An edit that reads its characters itself (a command line, where "#" opens a typed coordinate
  // and letters are upper-cased) gets them as messages, as a subclassed edit control does.
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && m_wnd->FindMessageEntry(WM_CHAR) &&
      !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string typed =
        key == Qt::Key_Backspace ? std::string("\b") : Utf8ToGbk(k->text().toUtf8().toStdString());
    if (typed.empty()) return false;
    for (unsigned char ch : typed)
      if ((ch >= 0x20 || ch == 8) && CWnd::FromHandle(m_h) == m_wnd) AfxDeliverInput(m_wnd, WM_CHAR, ch, 0);
    g_backend->Pump();
    g_backend->SyncFocus();
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
  if (!m_wnd->PreTranslateMessage(WM_KEYDOWN, key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN, 0)) return false;
  g_backend->Pump();
  g_backend->SyncFocus();
  return true;
}

void QtBackend::SyncFocus() {
  CWnd* f = CWnd::GetFocus();
  auto it = m_widgets.find(f);
  if (it == m_widgets.end() || !it->second || !it->second->isVisible()) return;
  QWidget* w = it->second;
  const bool otherAsked = m_askedActive && m_askedActive != w->window();
  if (w->hasFocus() && !otherAsked) return;
  w->setFocus(Qt::OtherFocusReason);
  // An edit of a modal window that the program gives the keys shows its text selected, as a
  // dialog's edit does when it takes the focus: a name typed over a proposed one replaces it.
  QWidget* up = QApplication::activeModalWidget();
  if (auto* e = qobject_cast<QLineEdit*>(w); e && up && e->window() == up) e->selectAll();
  // The keys go to the active window: the window of the focus becomes it, as the window system
  // activates the window that takes the focus (a tool window shown by a command gives the keys
  // back to the view this way). A modal window up keeps them.
  QWidget* modal = QApplication::activeModalWidget();
  if ((w->window() != QApplication::activeWindow() || otherAsked) && (!modal || modal == w->window())) {
    w->window()->activateWindow();
    m_askedActive = w->window();
  }
}

void DrawnWidget::Mouse(UINT msg, QMouseEvent* e) {
  if (!m_wnd || !m_wnd->m_hWnd) return;
  QPointF p = e->position();
  AfxSetKeyState(VK_SHIFT, (e->modifiers() & Qt::ShiftModifier) != 0);
  AfxDeliverInput(m_wnd, msg, (e->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0, MAKELPARAM((int)p.x(), (int)p.y()));
  g_backend->Pump();
  g_backend->SyncFocus();
  if (!m_wnd->m_hWnd) return;
  int cursor = m_wnd->CursorAt(CPoint((int)p.x(), (int)p.y()));
  setCursor(cursor == CDrawnWnd::kCursorSizeWE ? Qt::SizeHorCursor
            : cursor == CDrawnWnd::kCursorText ? Qt::IBeamCursor
                                               : Qt::ArrowCursor);
}

void DrawnWidget::SyncBars() {
  if (!m_wnd || !m_wnd->m_hWnd) return;
  const int size = 17;
  for (int bar = 0; bar < 2; ++bar) {
    QScrollBar*& sb = m_bars[bar];
    if (!m_wnd->IsScrollBarShown(bar)) {
      if (sb) sb->hide();
      continue;
    }
    if (!sb) {
      sb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
      sb->setFocusPolicy(Qt::NoFocus);
      QScrollBar* self = sb;
      QObject::connect(sb, &QAbstractSlider::actionTriggered, [this, bar, self](int action) {
        UINT code = SB_ENDSCROLL;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
          case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
          case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
          case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
          case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
          case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
          case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
          default: return;
        }
        if (!m_wnd || !m_wnd->m_hWnd) return;
        m_wnd->SendMessage(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM((int)code, self->sliderPosition()), 0);
        g_backend->Pump();
        // The window decides where it scrolled to.
        SCROLLINFO si;
        m_wnd->GetScrollInfo(bar, &si);
        self->setSliderPosition(si.nPos);
      });
    }
    SCROLLINFO si;
    m_wnd->GetScrollInfo(bar, &si);
    QSignalBlocker block(sb);
    sb->setRange(si.nMin, std::max(si.nMin, si.nMax - 1));  // the last position shows the last line after the fixed one
    sb->setPageStep(std::max(1, (int)si.nPage));
    sb->setValue(si.nPos);
    bool other = m_wnd->IsScrollBarShown(1 - bar);
    if (bar == SB_VERT)
      sb->setGeometry(width() - size, 0, size, height() - (other ? size : 0));
    else
      sb->setGeometry(0, height() - size, width() - (other ? size : 0), size);
    sb->show();
    sb->raise();
  }
}

void DialogWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_dlg || !m_dlg->m_hWnd) return;
  QPoint p = e->position().toPoint();
  LPARAM at = MAKELPARAM(p.x(), p.y());
  // A dialog that answers "caption" for the point is dragged from there.
  if (m_dlg->SendMessage(WM_NCHITTEST, 0, at) == HTCAPTION && windowHandle()) {
    windowHandle()->startSystemMove();
    return;
  }
  HWND h = m_dlg->m_hWnd;
  AfxDeliverInput(m_dlg, WM_LBUTTONDOWN, MK_LBUTTON, at);
  if (CWnd::FromHandle(h)) g_backend->Pump();
}

void DrawnWidget::wheelEvent(QWheelEvent* e) {
  if (!m_wnd || !m_wnd->m_hWnd) return;
  UINT code = e->angleDelta().y() > 0 ? SB_LINEUP : SB_LINEDOWN;
  m_wnd->SendMessage(WM_VSCROLL, MAKEWPARAM((int)code, 0), 0);
  g_backend->Pump();
}

void DrawnWidget::keyPressEvent(QKeyEvent* e) {
  if (!m_wnd || !m_wnd->m_hWnd) return;
  static const std::pair<int, UINT> keys[] = {
      {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},  {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
      {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Up, VK_UP},        {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
      {Qt::Key_Delete, VK_DELETE}, {Qt::Key_F2, VK_F2},        {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END}};
  AfxSetKeyState(VK_SHIFT, (e->modifiers() & Qt::ShiftModifier) != 0);
  UINT vk = 0;
  for (auto& k : keys)
    if (k.first == e->key()) vk = k.second;
  std::string typed = e->text().isEmpty() ? std::string() : Utf8ToGbk(e->text().toUtf8().toStdString());
  if (e->key() == Qt::Key_Backspace) typed = "\b";
  if (e->key() == Qt::Key_A && (e->modifiers() & Qt::ControlModifier) && KeepsControlKeys()) typed = "\x01";
  if (vk) {
    AfxDeliverInput(nullptr, WM_KEYDOWN, vk, 0);  // Tab, Enter and Esc bring their own character
  } else {
    // A typed character (a double-byte one in two messages, lead byte first).
    for (unsigned char ch : typed)
      if (ch >= 0x20 || ch == 8 || (ch == 1 && KeepsControlKeys())) AfxDeliverInput(nullptr, WM_CHAR, ch, 0);
  }
  AfxSetKeyState(VK_SHIFT, false);
  g_backend->Pump();
  g_backend->SyncFocus();
  e->accept();
}

void DrawnWidget::focusInEvent(QFocusEvent*) {
  if (m_wnd && m_wnd->m_hWnd && CWnd::GetFocus() != m_wnd) {
    MirrorFocusOf(m_wnd);
    g_backend->Pump();
  }
}

int QtBackend::MessageBox(const CString& text, const CString& caption, UINT type) {
  ModalOwner owner;
  QMessageBox box(owner.get());
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    default: box.setIcon(QMessageBox::Information); break;
  }
  switch (type & 0xF) {
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  AutoCancelLater(&box);
  int r = box.exec();
  if (r == QMessageBox::Yes) return IDYES;
  if (r == QMessageBox::No) return IDNO;
  if (r == QMessageBox::Ok) return IDOK;
  return (type & 0xF) == MB_YESNO ? IDNO : IDCANCEL;
}

bool QtBackend::FileDialog(CFileDialog* dlg) {
  // "text|pattern|text|pattern||" to Qt's "text (pattern);;...".
  QStringList parts = Q(dlg->m_filter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
  }
  ModalOwner owner;
  QFileDialog fd(owner.get());
  fd.setAcceptMode(dlg->m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  fd.setFileMode(dlg->m_bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  fd.setNameFilters(filters);
  if (!dlg->m_defExt.IsEmpty()) fd.setDefaultSuffix(Q(dlg->m_defExt));
  if (!dlg->m_fileName.IsEmpty()) fd.selectFile(Q(dlg->m_fileName));
  if (!dlg->m_bOpen && !(dlg->m_flags & OFN_OVERWRITEPROMPT)) fd.setOption(QFileDialog::DontConfirmOverwrite);
  AutoCancelLater(&fd);
  if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty()) return false;
  dlg->m_path = G(fd.selectedFiles().front());
  return true;
}

bool QtBackend::ColorDialog(CColorDialog* dlg) {
  COLORREF c = dlg->m_color;
  ModalOwner owner;
  QColorDialog cd(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), owner.get());
  AutoCancelLater(&cd);
  if (cd.exec() != QDialog::Accepted) return false;
  QColor q = cd.selectedColor();
  dlg->m_color = RGB(q.red(), q.green(), q.blue());
  return true;
}

namespace {
// The pop-up's items; an item the main frame's update handler checks shows its check mark.
void FillPopup(QMenu* menu, const std::vector<MenuItem>& items, CFrameWnd* frame) {
  for (const MenuItem& it : items) {
    if (!it.sub.empty()) {
      FillPopup(menu->addMenu(Q(it.text)), it.sub, frame);
      continue;
    }
    if (it.id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(Q(it.text));
    a->setData(QVariant((uint)it.id));
    if (!frame || !frame->m_hWnd) continue;
    CCmdUI ui;
    ui.m_nID = it.id;
    ui.DoUpdate(frame);
    if (ui.m_nCheck >= 0) {
      a->setCheckable(true);
      a->setChecked(ui.m_nCheck > 0);
    }
  }
}
}  // namespace

UINT QtBackend::TrackPopup(const std::vector<MenuItem>& items, int x, int y) {
  QMenu menu;
  FillPopup(&menu, items, m_frame ? m_frame->m_frame : nullptr);
  g_lastPopup.clear();
  g_lastPopupChecks.clear();
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) {
      g_lastPopup.push_back(a->text().toStdString());
      g_lastPopupChecks.push_back(a->isCheckable() ? int(a->isChecked()) : -1);
    }
  if (g_popupChoice) {
    // A window test's choice: the item is taken as a user takes it, highlighted and Enter.
    const UINT want = g_popupChoice;
    g_popupChoice = 0;
    QTimer::singleShot(30, &menu, [&menu, want]() {
      for (QAction* a : menu.actions())
        if (!a->isSeparator() && a->data().toUInt() == want) {
          menu.setActiveAction(a);
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          QApplication::sendEvent(&menu, &enter);
          return;
        }
      menu.close();
    });
  } else {
    AutoCancelLater(&menu);
  }
  QAction* a = menu.exec(x < 0 || y < 0 ? QCursor::pos() : QPoint(x, y));
  return a ? a->data().toUInt() : 0;
}

// The font picker on the LOGFONT: face, pixel height (the sign of lfHeight is kept), weight and
// italic; the text colour of CF_EFFECTS is left as it was (the toolkit's picker has none).
bool QtBackend::FontDialog(CFontDialog* dlg) {
  const LOGFONT& lf = dlg->m_lf;
  QFont f(Q(CString(lf.lfFaceName)));
  f.setPixelSize(std::max(1, std::abs(lf.lfHeight)));
  f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(lf.lfItalic != 0);
  ModalOwner owner;
  QFontDialog fd(f, owner.get());
  AutoCancelLater(&fd);
  if (fd.exec() != QDialog::Accepted) return false;
  const QFont q = fd.selectedFont();
  LOGFONT out = lf;
  const int px = q.pixelSize() > 0 ? q.pixelSize() : int(q.pointSizeF() * 96 / 72 + 0.5);
  out.lfHeight = lf.lfHeight < 0 ? -px : px;
  out.lfWeight = q.bold() ? 700 : 400;
  out.lfItalic = q.italic() ? 1 : 0;
  const CString face = G(q.family());
  std::snprintf(out.lfFaceName, sizeof out.lfFaceName, "%s", face.GetString());
  dlg->m_lf = out;
  return true;
}

namespace {
// One page: the view draws into a DIB of the printable area, at the printer's resolution but at most
// 300 dpi (a high-resolution A4 page would take half a gigabyte), scaled onto the page. The painter
// gets its own copy of the picture: a print preview records the image and draws it again whenever
// the user pages or zooms, long after the DIB is gone.
void PrintOnePage(CView* view, QPrinter* printer) {
  const int res = printer->resolution();
  const int dpi = std::min(res, 300);
  const QRect page = printer->pageLayout().paintRectPixels(res);
  const int w = std::max(1, page.width() * dpi / std::max(res, 1));
  const int h = std::max(1, page.height() * dpi / std::max(res, 1));
  QImage image;
  {
    CDib dib(w, h);
    view->RenderPage(dib, dpi);
    image = DibImage(dib).copy();
  }
  QPainter p(printer);
  p.drawImage(QRect(0, 0, page.width(), page.height()), image);
}
QPrinter& ThePrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}
}  // namespace

void QtBackend::PrintView(CView* view, int mode) {
  QPrinter& printer = ThePrinter();
  ModalOwner owner;
  if (mode == 2) {
    QPageSetupDialog d(&printer, owner.get());
    AutoCancelLater(&d);
    d.exec();
    return;
  }
  if (mode == 1) {
    QPrintPreviewDialog d(&printer, owner.get());
    QObject::connect(&d, &QPrintPreviewDialog::paintRequested, [view](QPrinter* p) { PrintOnePage(view, p); });
    AutoCancelLater(&d);
    d.exec();
    view->EndPrinting();
    return;
  }
  QPrintDialog d(&printer, owner.get());
  AutoCancelLater(&d);
  if (d.exec() == QDialog::Accepted) {
    PrintOnePage(view, &printer);
    view->EndPrinting();
  }
}

void QtBackend::ShowFrame(CFrameWnd* frame, int nCmdShow) {
  if (!m_frame) m_frame = new FrameWidget(frame, this);
  if (nCmdShow == SW_HIDE)
    m_frame->hide();
  else if (nCmdShow == SW_SHOWMAXIMIZED) {
    // The work area first: a window system without a window manager (a bare X server) ignores
    // the maximised state, and with one the placement is then known before the first event.
    if (QScreen* screen = QGuiApplication::primaryScreen()) m_frame->setGeometry(screen->availableGeometry());
    m_frame->showMaximized();
  } else
    m_frame->show();
  // Shown, the frame is the active window (its tool windows came up before it), unless it is
  // shown without activation, and its view has the keys, as a frame hands its focus to its view.
  if (nCmdShow != SW_HIDE && nCmdShow != SW_SHOWNA) {
    if (m_frame->m_view) m_frame->m_view->setFocus(Qt::ActiveWindowFocusReason);
    m_frame->activateWindow();
  }
  m_frame->UpdateCommands();
}

void QtBackend::Pump() {
  m_pumpQueued = false;
  CMsgQueue& q = AfxGetQueue();
  WatchSources();
  q.PumpUntilIdle();
  if (m_frame) m_frame->UpdateCommands();
  if (q.m_quit) EndWithMainWindow();
  ScheduleTimer();
}

// The layer's next timer as a toolkit timer, made on first use: the layer's timers run in any
// toolkit event loop (a window test processing events, a modal window's loop), not only in Run's.
void QtBackend::ScheduleTimer() {
  long d = AfxGetQueue().NextTimerDelay();
  if (d < 0) return;
  if (!m_timer) {
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this]() { Pump(); });
  }
  m_timer->start((int)d);
}

bool SameSource(const CMsgQueue::Source& a, const CMsgQueue::Source& b) {
  return a.fd == b.fd && a.ready == b.ready && a.ctx == b.ctx;
}

bool QtBackend::Listed(const CMsgQueue::Source& s) const {
  const std::vector<CMsgQueue::Source>& l = AfxGetQueue().m_sources;
  return std::any_of(l.begin(), l.end(), [&](const CMsgQueue::Source& t) { return SameSource(s, t); });
}

// The queue's sources watched by the toolkit, kept to its list at every pump: one added after the
// loop started, or in a window test that runs no Run, is watched too, and one removed is dropped
// (a notifier never calls a source that has gone; it is deleted once its signal has returned).
void QtBackend::WatchSources() {
  for (auto it = m_watched.begin(); it != m_watched.end();) {
    if (Listed(it->src)) {
      ++it;
      continue;
    }
    it->notifier->setEnabled(false);
    it->notifier.release()->deleteLater();
    it = m_watched.erase(it);
  }
  for (const CMsgQueue::Source& s : AfxGetQueue().m_sources) {
    if (std::any_of(m_watched.begin(), m_watched.end(), [&](const Watched& w) { return SameSource(w.src, s); }))
      continue;
    auto n = std::make_unique<QSocketNotifier>(s.fd, QSocketNotifier::Read);
    QSocketNotifier* raw = n.get();
    QObject::connect(raw, &QSocketNotifier::activated, [this, s, raw]() {
      if (!Listed(s)) {
        raw->setEnabled(false);
        return;
      }
      s.ready(s.ctx);
      Pump();
    });
    m_watched.push_back({s, std::move(n)});
  }
}

int QtBackend::Run() {
  // Bar buttons follow their update handlers at idle time.
  QTimer idle;
  QObject::connect(&idle, &QTimer::timeout, [this]() { Pump(); });
  idle.start(250);
  Pump();
  int r = 0;
  // A main window closed before the loop began (its close was waiting in the queue) ends it at once.
  if (!AfxGetQueue().m_quit) {
    m_running = true;
    r = QApplication::exec();
    m_running = false;
  }
  m_watched.clear();
  return r;
}

void Wake(void* ctx) {
  auto* b = static_cast<QtBackend*>(ctx);
  if (b->m_pumpQueued) return;
  b->m_pumpQueued = true;
  QMetaObject::invokeMethod(
      qApp, [b]() { b->Pump(); }, Qt::QueuedConnection);
}

std::unique_ptr<QApplication> g_qapp;
int g_argc = 1;
char g_arg0[] = "kavel";
char* g_argv[] = {g_arg0, nullptr};
}  // namespace

void QtInitForTests(int argc, char** argv) {
  if (!g_qapp) g_qapp = std::make_unique<QApplication>(g_argc, g_argv);
  setlocale(LC_NUMERIC, "C");
  if (!g_backend) g_backend = new QtBackend;
  AfxSetBackend(g_backend);
  AfxGetQueue().m_wake = &Wake;
  AfxGetQueue().m_wakeCtx = g_backend;
  // A new application's loop: the main window an earlier test closed no longer ends it.
  AfxGetQueue().m_quit = false;
}

void QtShutdownForTests() {
  if (g_backend && g_backend->m_frame) {
    g_backend->m_frame->m_frame = nullptr;
    delete g_backend->m_frame;
    g_backend->m_frame = nullptr;
  }
  AfxGetQueue().m_wake = nullptr;
  AfxSetBackend(nullptr);
  delete g_backend;
  g_backend = nullptr;
  g_qapp.reset();
}

int RunQtApplication(int argc, char** argv, CWinApp* app) {
  QApplication qa(argc, argv);
  // Numbers in the system's files use the "C" locale whatever the desktop's is.
  setlocale(LC_NUMERIC, "C");
  QtBackend backend;
  g_backend = &backend;
  AfxSetBackend(&backend);
  AfxGetQueue().m_wake = &Wake;
  AfxGetQueue().m_wakeCtx = &backend;
  app->SetArgs(argc, argv);
  if (!app->InitInstance()) {
    AfxSetBackend(nullptr);
    return 1;
  }
  int r = app->Run();
  AfxGetQueue().m_wake = nullptr;
  if (backend.m_frame) {
    backend.m_frame->m_frame = nullptr;
    delete backend.m_frame;
  }
  AfxSetBackend(nullptr);
  g_backend = nullptr;
  return r;
}

void QtSetAutoCancel(bool on) { g_autoCancel = on; }
std::vector<std::string> QtShownModalTitles() { return g_shownTitles; }
int QtPreviewPagesShown() { return g_previewPages; }

void QtProcessEvents(int ms) {
  if (g_backend) g_backend->WatchSources();
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool QtMainWindowVisible() { return g_backend && g_backend->m_frame && g_backend->m_frame->isVisible(); }

std::string QtStatusMessage() {
  if (!g_backend || !g_backend->m_frame) return {};
  return g_backend->m_frame->statusBar()->currentMessage().toStdString();
}

std::vector<std::string> QtToolBarTitles() {
  std::vector<std::string> titles;
  if (!g_backend || !g_backend->m_frame) return titles;
  for (QToolBar* tb : g_backend->m_frame->findChildren<QToolBar*>())
    if (tb->isVisible() && !tb->windowTitle().isEmpty()) titles.push_back(tb->windowTitle().toStdString());
  return titles;
}

bool QtGrabMainWindow(const std::string& pngPath) {
  if (!g_backend || !g_backend->m_frame) return false;
  return g_backend->m_frame->grab().save(QString::fromStdString(pngPath), "PNG");
}

void QtPressKey(unsigned vk, const std::string& utf8Text, bool shift) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return;
  static const std::pair<unsigned, int> keys[] = {
      {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return}, {VK_ESCAPE, Qt::Key_Escape}, {VK_PRIOR, Qt::Key_PageUp},
      {VK_NEXT, Qt::Key_PageDown}, {VK_LEFT, Qt::Key_Left},     {VK_RIGHT, Qt::Key_Right},   {VK_UP, Qt::Key_Up},
      {VK_DOWN, Qt::Key_Down},     {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete}, {VK_F2, Qt::Key_F2}};
  int qtKey = Qt::Key_unknown;
  for (auto& k : keys)
    if (k.first == vk) qtKey = k.second;
  if (!vk && utf8Text.size() == 1) qtKey = (unsigned char)utf8Text[0];
  Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, QString::fromUtf8(utf8Text.c_str()));
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, QString::fromUtf8(utf8Text.c_str()));
  QApplication::sendEvent(w, &release);
  QtProcessEvents(5);
}

void QtClick(CWnd* c, int x, int y, bool doubleClick) {
  if (!g_backend) return;
  auto it = g_backend->m_widgets.find(c);
  if (it == g_backend->m_widgets.end() || !it->second) return;
  QWidget* w = it->second;
  QPointF p(x, y), g = w->mapToGlobal(p);
  // A press gives the focus to a widget that takes it by clicks, as the window system does.
  if (w->focusPolicy() & Qt::ClickFocus) w->setFocus(Qt::MouseFocusReason);
  QMouseEvent down(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
  if (doubleClick) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &up);
  }
  QtProcessEvents(5);
}

namespace {
QWidget* WidgetOf(CWnd* c) {
  if (!g_backend) return nullptr;
  auto it = g_backend->m_widgets.find(c);
  return it == g_backend->m_widgets.end() ? nullptr : it->second;
}
}  // namespace

void QtMouse(CWnd* c, QtMouseAction action, int button, int x, int y, int held) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  const QPointF p(x, y), g = w->mapToGlobal(p);
  const auto b = static_cast<Qt::MouseButton>(button);
  const auto buttons = static_cast<Qt::MouseButtons>(held);
  if (action == QtMouseAction::kWheel) {
    QWheelEvent e(p, g, QPoint(), QPoint(0, button), buttons, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  } else {
    const QEvent::Type type = action == QtMouseAction::kPress     ? QEvent::MouseButtonPress
                              : action == QtMouseAction::kRelease ? QEvent::MouseButtonRelease
                                                                  : QEvent::MouseMove;
    QMouseEvent e(type, p, g, action == QtMouseAction::kMove ? Qt::NoButton : b, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QtProcessEvents(5);
}

void QtChoosePopupItem(unsigned id) { g_popupChoice = id; }
std::vector<std::string> QtLastPopupItems() { return g_lastPopup; }
std::vector<int> QtLastPopupChecks() { return g_lastPopupChecks; }

bool QtRightClickBar(const std::string& utf8Title) {
  if (!g_backend || !g_backend->m_frame) return false;
  FrameWidget* f = g_backend->m_frame;
  QWidget* bar = nullptr;
  if (utf8Title.empty())
    bar = f->statusBar();
  else
    for (QToolBar* tb : f->findChildren<QToolBar*>())
      if (tb->windowTitle().toStdString() == utf8Title) bar = tb;
  if (!bar || !bar->isVisible()) return false;
  // The press as the window system gives it: the context menu request at the bar's far corner
  // (past its buttons), where it goes up the widgets as the toolkit sends it.
  const QPoint p(bar->width() - 3, bar->height() / 2);
  QContextMenuEvent e(QContextMenuEvent::Mouse, p, bar->mapToGlobal(p));
  QApplication::sendEvent(bar, &e);
  QtProcessEvents(20);
  return true;
}

bool QtStatusBarVisible() { return g_backend && g_backend->m_frame && g_backend->m_frame->statusBar()->isVisible(); }

int QtCursorOf(CWnd* c) {
  QWidget* w = WidgetOf(c);
  if (!w) return -1;
  for (int k = int(CursorShape::kArrow); k <= int(CursorShape::kClosedHand); ++k)
    if (QtCursorShape(CursorShape(k)) == w->cursor().shape()) return k;
  return -1;
}

void QtContextMenuRequest(CWnd* c, int x, int y) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  const QPoint p(x, y);
  QContextMenuEvent e(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
  QApplication::sendEvent(w, &e);
  QtProcessEvents(20);
}

void QtActivate(CWnd* c) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  w->window()->activateWindow();
  QtProcessEvents(30);
}

bool QtIsActive(CWnd* c) {
  QWidget* w = WidgetOf(c);
  return w && w->window() == QApplication::activeWindow();
}

bool QtDrawnActive(CWnd* c) {
  QWidget* w = WidgetOf(c);
  if (!w) return false;
  // The look the window was last given (a window never deactivated has the active one), and colours
  // that keep it.
  QWidget* top = w->window();
  if (!top->property("kavelActiveLook").value<bool>() && top->property("kavelActiveLook").isValid()) return false;
  const QPalette& p = top->palette();
  for (QPalette::ColorRole r : {QPalette::Window, QPalette::WindowText, QPalette::Highlight, QPalette::Button})
    if (p.brush(QPalette::Inactive, r) != p.brush(QPalette::Active, r)) return false;
  return true;
}

bool QtIsMinimized(CWnd* c) {
  QWidget* w = WidgetOf(c);
  return w && w->window()->isMinimized();
}

bool QtIsToolWindowOfMain(CWnd* c) {
  QWidget* w = WidgetOf(c);
  return w && g_backend && g_backend->m_frame && w->isWindow() && w->parentWidget() == g_backend->m_frame &&
         (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
}

bool QtIsShown(CWnd* c) {
  QWidget* w = WidgetOf(c);
  return w && w->isVisible();
}

void QtResizeMainWindow(int cx, int cy) {
  if (!g_backend || !g_backend->m_frame) return;
  // A maximised window is restored first, as the user does before dragging its border.
  if (g_backend->m_frame->isMaximized()) g_backend->m_frame->showNormal();
  g_backend->m_frame->resize(cx, cy);
  QtProcessEvents(20);
}

namespace {
// The entry of a menu with the text (the program's own, GBK), the last of that text; null when none.
QAction* MenuEntry(const QList<QAction*>& actions, const std::string& text) {
  const QString want = Q(CString(text.c_str()));
  QAction* hit = nullptr;
  for (QAction* a : actions)
    if (a->text() == want) hit = a;
  return hit;
}
}  // namespace

bool QtTriggerMenu(const std::vector<std::string>& path) {
  if (!g_backend || !g_backend->m_frame || path.empty()) return false;
  QList<QAction*> actions = g_backend->m_frame->menuBar()->actions();
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* hit = MenuEntry(actions, path[i]);
    if (!hit) return false;
    QMenu* menu = hit->menu();
    if (i + 1 == path.size()) {
      if (menu || !hit->isEnabled()) return false;
      hit->trigger();
      QtProcessEvents(10);
      return true;
    }
    if (!menu) return false;
    emit menu->aboutToShow();  // a menu of the bar fills itself as it opens
    actions = menu->actions();
  }
  return false;
}

bool QtHoverMenu(const std::vector<std::string>& path) {
  if (!g_backend || !g_backend->m_frame || path.empty()) return false;
  QMenuBar* bar = g_backend->m_frame->menuBar();
  QList<QAction*> actions = bar->actions();
  QMenu* open = nullptr;
  for (size_t i = 0; i < path.size(); ++i) {
    QAction* hit = MenuEntry(actions, path[i]);
    if (!hit) return false;
    if (i + 1 == path.size()) {
      if (!open || hit->menu()) return false;
      open->setActiveAction(hit);  // the highlight under the cursor: the item is hovered
      QtProcessEvents(10);
      return true;
    }
    QMenu* menu = hit->menu();
    if (!menu) return false;
    menu->popup(open ? open->mapToGlobal(open->actionGeometry(hit).topRight())
                     : bar->mapToGlobal(bar->actionGeometry(hit).bottomLeft()));
    QtProcessEvents(10);
    open = menu;
    actions = menu->actions();
  }
  return false;
}

void QtCloseMenus() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) m->hide();
  QtProcessEvents(10);
}

void QtCloseMainWindow() {
  if (g_backend && g_backend->m_frame) g_backend->m_frame->close();
  QtProcessEvents(20);
}

bool QtScreenRect(CWnd* c, int& x, int& y, int& cx, int& cy) {
  if (!g_backend) return false;
  auto it = g_backend->m_widgets.find(c);
  if (it == g_backend->m_widgets.end() || !it->second) return false;
  const QPoint o = it->second->mapToGlobal(QPoint(0, 0));
  x = o.x();
  y = o.y();
  cx = it->second->width();
  cy = it->second->height();
  return true;
}

CWnd* QtFocusWindow() {
  QWidget* f = QApplication::focusWidget();
  if (!g_backend || !f) return nullptr;
  for (auto& [wnd, widget] : g_backend->m_widgets)
    if (widget == f) return wnd;
  return nullptr;
}

int AnswerProgramOptions(int argc, char** argv, const char* program, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (!std::strncmp(argv[i], "--", 2)) {
      std::fprintf(stderr, "%s: unknown option %s\n%s", program, argv[i], usage);
      return 2;
    }
  }
  return -1;
}
