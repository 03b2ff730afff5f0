#pragma once
// The main window: the graph surface, the measurement, display, trigger and set-up
// controls placed from the window layout (twips), the menus and the status bar.
// Handlers are forwarded to whoever owns the program (no logic here).

#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/gui/scheme_colours.h"
#include "app/window_layout.h"
#include "controls/dialog_control.h"
#include "platform/qt/qt_status_bar.h"

class QAction;

namespace vorn {

// The graph's drawing surface: shows the picture it is given and hands mouse and key
// events on. A paint repaints only the parts it is asked for (update with a region).
class GraphSurface : public QWidget {
  Q_OBJECT
public:
  explicit GraphSurface(QWidget* parent = nullptr);
  // The picture shown: the graph's own, read at every paint (null: a blank surface).
  std::function<const QImage*()> picture;
  // The surface took a new size (pixels): the graph is drawn anew at that size.
  std::function<void(int width, int height)> onResize;
  // Qt's button, the position in pixels of the picture.
  std::function<void(int button, float x, float y)> onMouseDown, onMouseUp;
  std::function<void(float x, float y)> onMouseMove;
  std::function<void(int key, const std::string& text)> onKey;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // Places every control of the layout (15 twips to a pixel) and sizes the window.
  void ApplyLayout(const WindowLayout& layout);
  const WindowLayout& Layout() const { return layout_; }

  StatusBar& Status() { return *status_; }
  QtStatusBar& QtStatus() { return *status_; }
  GraphSurface* Graph() { return graph_; }
  // A control by its name ("StartMeasurement", ...), nullptr when there is none.
  QWidget* Control(const std::string& name) const;
  // A menu item by its control name ("Exit", "HardwareID", ...).
  QAction* MenuItem(const std::string& name) const;

  // Copies a controller field into the control of that name: enabled, caption, value
  // (check boxes), colour role.
  void Mirror(const std::string& name, const DialogControl& control, const SchemeColours& colours);
  void Paint(const std::string& name, const QColor& colour);
  void PaintBackground(const QColor& colour);

  // Control clicks and menu items, by control name.
  std::function<void(const std::string&)> onCommand;
  // Closing the window: return false to keep it open.
  std::function<bool()> onClose;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void BuildControls();
  void BuildMenus();

  WindowLayout layout_;
  QWidget* central_ = nullptr;
  GraphSurface* graph_ = nullptr;
  std::unique_ptr<QtStatusBar> status_;
  std::map<std::string, QWidget*> controls_;
  std::map<std::string, QAction*> menuItems_;
  QWidget* line1_ = nullptr;
  QWidget* line2_ = nullptr;
};

}  // namespace vorn
