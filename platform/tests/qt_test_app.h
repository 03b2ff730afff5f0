#pragma once
// The one QApplication of the platform tests, created on first use (or the one a test
// of the same program made before); offscreen unless the environment says otherwise.
// It is never destroyed, so nothing of Qt outlives it at exit.

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace vorn {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance())) return made;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Grabs w into test_output/<name> (relative to the working folder); false when the
// picture could not be written.
inline bool SaveTestPicture(QWidget& w, const QString& name) {
  QDir().mkpath("test_output");
  return w.grab().save("test_output/" + name);
}

// The first control of type W inside `parent` showing `text` (null: none).
template <class W>
W* ChildShowing(QWidget& parent, const QString& text) {
  for (W* w : parent.findChildren<W*>())
    if (w->text() == text) return w;
  return nullptr;
}

}  // namespace vorn
