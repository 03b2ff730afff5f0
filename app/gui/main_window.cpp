#include "app/gui/main_window.h"

namespace vorn {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("VornVNA3");
  resize(1024, 720);
}

}  // namespace vorn
