// roadqt: modal answers and typed text on the toolkit.
#include "app/tests/roadqt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <deque>
#include <vector>

namespace {

std::function<void()>& DefaultAnswer() {
  static std::function<void()> a;
  return a;
}

std::deque<std::function<void()>>& Answers() {
  static std::deque<std::function<void()>> q;
  return q;
}

// Polls for a modal window. A window must stay up 400 ms (laid out and painted) before its answer
// runs, and a window that took an answer takes no other while it is up (hidden or destroyed, it
// leaves the list), so that one window never takes two answers while it closes. A window that an
// answer opens on top of its own (a name asked from a dialog's button) takes the next answer
// while the first one waits. The watch goes with the toolkit's application (a test program may
// make a new one per test).
void StartWatch() {
  static QPointer<QTimer> timer;
  if (timer) return;
  timer = new QTimer(qApp);
  static QElapsedTimer since;
  static QWidget* seen;
  static std::vector<QPointer<QWidget>> answered;
  seen = nullptr;
  answered.clear();
  QObject::connect(timer, &QTimer::timeout, []() {
    std::erase_if(answered, [](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) {
      seen = nullptr;
      return;
    }
    if (std::find(answered.begin(), answered.end(), m) != answered.end()) return;
    if (m != seen) {
      seen = m;
      since.start();
      return;
    }
    if (since.elapsed() < 400 || (Answers().empty() && (!DefaultAnswer() || since.elapsed() < 1500))) return;
    std::function<void()> answer = DefaultAnswer();
    if (!Answers().empty()) {
      answer = std::move(Answers().front());
      Answers().pop_front();
    }
    answered.push_back(m);
    seen = nullptr;
    answer();
  });
  timer->start(50);
}

}  // namespace

void QtQueueModalAnswer(std::function<void()> answer) {
  Answers().push_back(std::move(answer));
  StartWatch();
}

void QtSetDefaultModalAnswer(std::function<void()> answer) {
  DefaultAnswer() = std::move(answer);
  StartWatch();
}

int QtPendingModalAnswers() { return static_cast<int>(Answers().size()); }

const void* QtActiveModal() { return QApplication::activeModalWidget(); }

bool QtTypeText(const char* utf8) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return false;
  QTest::keyClicks(w, QString::fromUtf8(utf8));
  QApplication::processEvents();
  return true;
}

void QtActivateMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->inherits("QMainWindow")) {
      w->raise();
      w->activateWindow();
      QApplication::setActiveWindow(w);
      QApplication::processEvents();
      return;
    }
}

bool QtFocusWidgetAt(int x, int y) {
  QWidget* w = QApplication::widgetAt(x, y);
  if (!w) return false;
  w->window()->raise();
  w->window()->activateWindow();
  QApplication::setActiveWindow(w->window());
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  return QApplication::focusWidget() == w;
}
