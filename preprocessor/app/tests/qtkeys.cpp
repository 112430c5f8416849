// qtkeys: key clicks through the toolkit's test library.
#include "app/tests/qtkeys.h"

#include <QApplication>
#include <QtTest/QTest>

bool QtKeyClick(char key, bool ctrl) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return false;
  const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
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
