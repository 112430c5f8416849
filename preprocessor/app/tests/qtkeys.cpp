// qtkeys: key clicks through the toolkit's test library.
#include "app/tests/qtkeys.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>

// Drives the focused or pointed-at widget through the toolkit's events and measures what it drew;
// a modal answer runs later, from a timer, inside whatever event loop is then running.
bool QtKeyClick(char key, bool ctrl) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return false;
  const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  // With Ctrl, 'z' becomes Key_A + 25, which is Key_Z.
  if (key == '\r')
    QTest::keyClick(w, Qt::Key_Return, mods);
  else if (key == '\x1b')
    QTest::keyClick(w, Qt::Key_Escape, mods);
  else if (ctrl && key >= 'a' && key <= 'z')
    QTest::keyClick(w, Qt::Key(Qt::Key_A + (key - 'a')), mods);
  else
    QTest::keyClick(w, key, mods);
  QApplication::processEvents();
  return true;
}

int QtInkRightEnd(int x, int y) {
  QWidget* w = QApplication::widgetAt(x, y);
  if (!w) return -1;
  const QImage img = w->grab().toImage();
  const QColor back = img.pixelColor(0, 0);
  for (int px = img.width() - 1; px >= 0; --px)
    for (int py = 0; py < img.height(); ++py) {
      // The top-left pixel stands for the background: against lightness 255, 200 is passed over
      // and 190 counts as ink.
      const QColor c = img.pixelColor(px, py);
      if (std::abs(c.lightness() - back.lightness()) > 60) return w->mapToGlobal(QPoint(px, 0)).x();
    }
  return -1;
}

void QtAnswerNextModal(std::function<void()> answer) {
  QWidget* up = QApplication::activeModalWidget();
  auto* watch = new QTimer(qApp);
  QObject::connect(watch, &QTimer::timeout, [watch, up, answer]() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || m == up || !m->isVisible()) return;
    // Stopped before the answer, which may process events: another tick would run it twice.
    watch->stop();
    watch->deleteLater();
    answer();
  });
  watch->start(30);
}
