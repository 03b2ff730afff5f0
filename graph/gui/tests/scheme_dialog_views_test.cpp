// The label and colour windows offscreen, grabbed to pictures.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include "graph/gui/scheme_dialog_views.h"
#include "platform/services.h"

namespace vorn {
namespace {

QApplication& SchemeApp() {
  static int argc = 1;
  static char name[] = "graph_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

QString Picture(QWidget& w, const char* name) {
  const QString dir = QDir::tempPath() + "/vorn_graph_views";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  w.grab().save(path);
  return path;
}

TEST(SchemeViews, LabelWindowAddsTheTypedLabel) {
  SchemeApp();
  TestServices ts;
  GraphLabelState label;
  GraphLabelController c{label, ts.Get(), [] { return std::string("19/12/2026"); }};
  GraphLabelView v{c};
  c.Show();
  v.Sync();
  auto* list = v.findChild<QComboBox*>();
  ASSERT_NE(list, nullptr);
  list->setEditText("Filter A");
  c.Check1.Value = true;
  for (QPushButton* b : v.findChildren<QPushButton*>())
    if (b->text() == "Add") b->click();
  EXPECT_EQ(label.LabelText, "Filter A  (19/12/2026)");
  QLineEdit* preview = nullptr;
  for (QLineEdit* e : v.findChildren<QLineEdit*>())
    if (e->isReadOnly()) preview = e;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->text(), "Filter A  (19/12/2026)");
  EXPECT_FALSE(QPixmap(Picture(v, "label.png")).isNull());
}

TEST(SchemeViews, ColourWindowShowsTheRoles) {
  SchemeApp();
  ColourRoles roles;
  roles.DataTraceColour = 0x000000FF;  // red
  ColoursController c{roles};
  c.Form_Load();
  c.Visible = true;
  ColoursView v{c};
  v.Sync();
  EXPECT_FALSE(QPixmap(Picture(v, "colours.png")).isNull());
}

}  // namespace
}  // namespace vorn
