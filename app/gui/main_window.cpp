/*
 * Builds the main window's widgets and menus from two constant tables and passes their use on, by
 * name, through one callback. The same names key the maps that layout, colouring and mirroring
 * look up later. Construction therefore runs in a fixed order: status panels, controls, menus, and
 * last the layout, which moves and sizes what was built. The graph surface keeps no picture of its
 * own; it copies one it is handed at each paint and passes input events to its callbacks.
 */
#include "app/gui/main_window.h"

#include <QResizeEvent>

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

#include "app/gui/caption_fit.h"
#include "app/status_panels.h"

namespace vorn {

namespace {

// Rounds to the nearest pixel: at 15 twips to a pixel, 390 gives 26 and 100 (6.67) gives 7.
int Px(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// The smallest font the controls are given to fit their captions (points).
constexpr qreal kSmallestPointSize = 7.0;

// The name serves as key in controls_, as Qt object name and, for buttons and check boxes, as the
// command sent out. A frame's caption is not used.
struct ControlSpec {
  const char* name;
  enum Kind { Frame, Button, Label, Check } kind;
  const char* caption;
  const char* toolTip;
};

// Names must match the layout and the callers letter for letter, "LimiLines" and "AutoTrigButon"
// included: a layout entry with another spelling is skipped, and its control is never placed.
constexpr ControlSpec kControls[] = {
    {"Measurement", ControlSpec::Frame, "", ""},
    {"DisplaySetFrame", ControlSpec::Frame, "", ""},
    {"TriggerSetFrame", ControlSpec::Frame, "", ""},
    {"SetParameters", ControlSpec::Frame, "", ""},
    {"StartMeasurement", ControlSpec::Button, "START", ""},
    {"StopMeasurement", ControlSpec::Button, "STOP", ""},
    {"DisplayLabel", ControlSpec::Label, "Display", ""},
    {"DataButton", ControlSpec::Button, "Data", ""},
    {"DataMemButton", ControlSpec::Button, "Data + Memory", ""},
    {"MemMathButton", ControlSpec::Button, "Mem Math", ""},
    {"AverButton", ControlSpec::Button, "Average", ""},
    {"SmoothButton", ControlSpec::Button, "Smooth", ""},
    {"TriggerLabel", ControlSpec::Label, "Trigger", ""},
    {"AutoTrigButon", ControlSpec::Button, "Auto", ""},
    {"PosExtTrigButton", ControlSpec::Button, "+Ext", ""},
    {"NegExtTrigButton", ControlSpec::Button, "-Ext", ""},
    {"ManTriggerButton", ControlSpec::Button, "Manual", ""},
    {"TrigButton", ControlSpec::Button, "Trigger", ""},
    {"SaveonTrig", ControlSpec::Check, "Save  on trigger", ""},
    {"SetDomain", ControlSpec::Button, "Time Domain", ""},
    {"Cursors", ControlSpec::Button, "Markers", "Click to set markers"},
    {"LimiLines", ControlSpec::Button, "Limit", "Click to set limit lines"},
    {"SetDisplay", ControlSpec::Button, "Display", "Click to set display parameters"},
    {"SetCal", ControlSpec::Button, "Sweep and Calibration", "Click to set calibration parameters"},
    {"SetEnhancement", ControlSpec::Button, "Enhance", "Click to set measurement enhancement paramaters"},
    {"SetMemory", ControlSpec::Button, "Memory", "Click to set memory options"},
};

struct MenuSpec {
  const char* menu;
  const char* caption;
  const char* name;
};

// Row order is what the user sees: a menu is added when its first row is met, giving File, Tools,
// Utilities, Help, and items follow in the order of their rows.
constexpr MenuSpec kMenus[] = {
    {"File", "Load Cal and Status", "LoadCal"},
    {"File", "Save Cal and Status", "SaveCal"},
    {"File", "Save Status", "SaveStatus"},
    {"File", "Print Graphics", "Printgraphics"},
    {"File", "Save Graphics", "SaveGraphics"},
    {"File", "Add  Graphics Label", "UserLabel"},
    {"File", "Save Measurements", "SaveMeasurements"},
    {"File", "Load Measurements", "LoadMeasFile"},
    {"File", "Exit", "Exit"},
    {"Tools", "Calibration Kit", "CalKit"},
    {"Tools", "Colour Scheme", "SetColour"},
    {"Tools", "Hardware ID", "HardwareID"},
    {"Tools", "Diagnostic Tests", "Diagnostics"},
    {"Tools", "Back Up EEPROM", "SaveEEPROM"},
    {"Tools", "Restore EEPROM", "RestoreEEPROM"},
    {"Tools", "Re-Start Program", "ReStart"},
    {"Tools", "View Log", "ViewLog"},
    {"Utilities", "Signal Generator", "SigGen"},
    {"Utilities", "Gain Compression", "P1dB"},
    {"Utilities", "AM to PM", "AMtoPMConversion"},
    {"Utilities", "Compare Data", "CompareData"},
    {"Utilities", "Mixer measurements", "MixMeas"},
    {"Utilities", "Save on trigger data and settings", "SaveonTrigSettings"},
    {"Utilities", "Phase Meter", "Phasemeter"},
    {"Help", "Users Guide", "UsersGuide"},
    {"Help", "About", "About"},
};

}  // namespace

GraphSurface::GraphSurface(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::CrossCursor);
  // Keys reach onKey only while the surface has the focus, which a click gives it. Mouse tracking
  // below delivers moves with no button held, so onMouseMove is not limited to drags.
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  // Every paint covers what it repaints: nothing beneath needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphSurface::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QImage* image = picture ? picture() : nullptr;
  // With the opaque attribute Qt clears nothing, so white goes first whenever the picture is
  // absent or smaller than the widget, as it can be after the window grew and before the graph is
  // redrawn.
  if (!image || image->isNull() || image->width() < width() || image->height() < height())
    p.fillRect(rect(), Qt::white);
  if (image && !image->isNull())
    for (const QRect& r : e->region()) {
      // Picture and widget share one origin, so the overlap is copied to its own coordinates. With
      // a picture 400 wide, a dirty rectangle starting at x 380 and 70 wide copies the 20 columns
      // 380 to 399; one wholly outside copies nothing.
      const QRect part = r & image->rect();
      if (!part.isEmpty()) p.drawImage(part.topLeft(), *image, part);
    }
}

void GraphSurface::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (onResize) onResize(e->size().width(), e->size().height());
}

void GraphSurface::mousePressEvent(QMouseEvent* e) {
  // The number is Qt's own enum value, 1 for left and 2 for right.
  if (onMouseDown) onMouseDown(static_cast<int>(e->button()), e->position().x(), e->position().y());
}
void GraphSurface::mouseReleaseEvent(QMouseEvent* e) {
  if (onMouseUp) onMouseUp(static_cast<int>(e->button()), e->position().x(), e->position().y());
}
void GraphSurface::mouseMoveEvent(QMouseEvent* e) {
  if (onMouseMove) onMouseMove(e->position().x(), e->position().y());
}
void GraphSurface::keyPressEvent(QKeyEvent* e) {
  // The text is empty for keys such as the arrows, hence the key code beside it. The base handler,
  // which would ignore the event, is not called, so keys typed here do not travel on to the
  // parent.
  if (onKey) onKey(e->key(), e->text().toStdString());
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("VornVNA3 Control");
  central_ = new QWidget(this);
  setCentralWidget(central_);
  status_ = std::make_unique<QtStatusBar>(statusBar());
  statusBar()->setProperty("vornSchemeKeep", true);  // the colour scheme leaves the panels alone
  SetInitialPanelTexts(*status_);
  // Panels count from 1, the table's rows from 0.
  for (int k = 1; k <= QtStatusBar::kPanels; ++k)
    if (QLabel* l = status_->Label(k)) l->setToolTip(StatusPanelTable()[static_cast<size_t>(k - 1)].toolTip);
  BuildControls();
  BuildMenus();
  // Last, because the layout looks controls up with at(), which throws for a name not yet built,
  // and measures the menu and status bars for the window's height.
  ApplyLayout(DesignedMainWindowLayout());
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  graph_ = new GraphSurface(central_);
  controls_["PicGraph"] = graph_;
  // Every control of the table starts as a child of central_; ApplyLayout moves it into the
  // container its layout entry names.
  for (const ControlSpec& c : kControls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlSpec::Frame: {
        auto* f = new QGroupBox(central_);
        w = f;
        break;
      }
      case ControlSpec::Button: {
        auto* b = new QPushButton(c.caption, central_);
        const std::string name = c.name;
        connect(b, &QPushButton::clicked, this, [this, name] {
          if (onCommand) onCommand(name);
        });
        w = b;
        break;
      }
      case ControlSpec::Label:
        w = new QLabel(c.caption, central_);
        break;
      case ControlSpec::Check: {
        auto* b = new QCheckBox(c.caption, central_);
        const std::string name = c.name;
        // Qt emits clicked for the user's action but not for setChecked, so Mirror can set the box
        // without sending a command back.
        connect(b, &QCheckBox::clicked, this, [this, name] {
          if (onCommand) onCommand(name);
        });
        w = b;
        break;
      }
    }
    w->setObjectName(c.name);
    if (*c.toolTip) w->setToolTip(c.toolTip);
    controls_[c.name] = w;
  }
  // The two frames are bold; the controls inside keep the regular font.
  QFont bold = font();
  bold.setBold(true);
  QFont regular = font();
  regular.setBold(false);  // set explicitly, so that it is not inherited from a bold frame
  for (const ControlSpec& c : kControls)
    if (c.kind != ControlSpec::Frame) controls_[c.name]->setFont(regular);
  controls_["Measurement"]->setFont(bold);
  controls_["SetParameters"]->setFont(bold);
  for (QWidget** line : {&line1_, &line2_}) {
    // Children of the trigger frame, so their coordinates count from its corner. They are not in
    // controls_, and ApplyLayout places them apart from the named controls.
    auto* f = new QFrame(controls_["TriggerSetFrame"]);
    f->setFrameShape(QFrame::HLine);
    *line = f;
  }
}

void MainWindow::BuildMenus() {
  std::map<std::string, QMenu*> menus;
  for (const MenuSpec& m : kMenus) {
    // A reference into the map: the first row of a menu finds null and stores the menu it makes,
    // later rows find that one.
    QMenu*& menu = menus[m.menu];
    if (!menu) menu = menuBar()->addMenu(m.menu);
    QAction* a = menu->addAction(m.caption);
    a->setObjectName(m.name);
    const std::string name = m.name;
    connect(a, &QAction::triggered, this, [this, name] {
      if (onCommand) onCommand(name);
    });
    menuItems_[m.name] = a;
  }
}

// Can be called again with another layout. Each stage needs the geometry the one before left:
// controls and captions, then the lines, then the window's size. A container named by the layout
// must be a built control.
void MainWindow::ApplyLayout(const WindowLayout& layout) {
  layout_ = layout;
  const auto placeControls = [&] {
    for (const LayoutControl& c : layout.controls) {
      auto it = controls_.find(c.name);
      if (it == controls_.end()) continue;
      QWidget* w = it->second;
      QWidget* parent = c.container.empty() ? central_ : controls_.at(c.container);
      // Geometry counts from the parent, so the parent is set first. Changing it hides the widget,
      // which is why show() follows.
      if (w->parentWidget() != parent) w->setParent(parent);
      w->setGeometry(Px(c.place.left), Px(c.place.top), Px(c.place.width), Px(c.place.height));
      w->show();
    }
  };
  // Whole captions: controls too narrow for theirs widen and move their row apart; the
  // controls' font gets smaller only where a row cannot hold its captions otherwise.
  QFont regular = font();
  regular.setBold(false);
  const qreal designed = regular.pointSizeF();
  // Half-point steps: from 9 points the loop tries 9, 8.5, 8, 7.5 and 7, and stops at the first
  // size that fits or at 7, fitting or not. A font set in pixels reports -1; it is left as it is
  // and gets a single pass.
  for (qreal size = designed;; size -= 0.5) {
    if (size > 0) regular.setPointSizeF(size);
    for (const ControlSpec& c : kControls)
      if (c.kind != ControlSpec::Frame) controls_.at(c.name)->setFont(regular);
    // Placed afresh in each pass, since the fitting of the pass before moved and widened controls
    // for a larger font.
    placeControls();
    bool fits = true;
    for (const char* frame : {"Measurement", "DisplaySetFrame", "TriggerSetFrame", "SetParameters"})
      fits = FitCaptionsInContainer(controls_.at(frame)) && fits;
    fits = FitCaptionsInContainer(central_, Px(layout.width)) && fits;
    if (fits || size - 0.5 < kSmallestPointSize) break;
  }
  // The four window buttons over the set-up frame stay above it.
  for (const char* n : {"SetDisplay", "SetCal", "SetEnhancement", "SetMemory"}) controls_.at(n)->raise();
  const auto place = [](QWidget* w, const TwipsLine& l) {
    // Lines are taken as horizontal, running left to right: y2 is not read, the height is fixed at
    // 2 pixels, and the width never falls below 1. From x1 300 to x2 1800 the line starts at pixel
    // 20 and is 100 wide.
    w->setGeometry(Px(l.x1), Px(l.y1), std::max(1, Px(l.x2 - l.x1)), 2);
  };
  place(line1_, layout.line1);
  place(line2_, layout.line2);
  // The lines join the controls where these moved to make room for their captions.
  TrimLinesToControls(controls_.at("TriggerSetFrame"));
  const int barHeight = statusBar()->sizeHint().height();
  const int menuHeight = menuBar()->sizeHint().height();
  // The controls' area holds the lowest control whole.
  int lowest = 0;
  // Only direct children of central_ count, because y() inside a frame is measured from that
  // frame. The geometry is read after the fitting, not taken from the layout.
  for (const LayoutControl& c : layout.controls)
    if (const QWidget* w = Control(c.name); w && w->parentWidget() == central_) lowest = std::max(lowest, w->y() + w->height());
  // The larger height wins. A layout 6000 twips high gives 400 - 26 = 374 pixels, but a control
  // ending at 380 makes it 382; the menu and status bars come on top.
  resize(Px(layout.width), std::max(Px(layout.height) - Px(390), lowest + 2) + menuHeight + barHeight);
}

// Push buttons draw with the Button role, while the filled background uses Window, so both are set
// and one call serves every kind of control. An unknown name does nothing.
void MainWindow::Paint(const std::string& name, const QColor& colour) {
  QWidget* w = Control(name);
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Button, colour);
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Controls without a Window colour of their own take this one over, as Qt hands a parent's palette
// down to its children.
void MainWindow::PaintBackground(const QColor& colour) {
  QPalette p = central_->palette();
  p.setColor(QPalette::Window, colour);
  central_->setPalette(p);
  central_->setAutoFillBackground(true);
}

void MainWindow::Mirror(const std::string& name, const DialogControl& c, const SchemeColours& colours) {
  QWidget* w = Control(name);
  if (!w) return;
  w->setEnabled(c.Enabled);
  // Check boxes are tested first because a QCheckBox is a QAbstractButton too. They take the value
  // and keep their caption; other buttons take the caption; labels and frames get only the enabled
  // state and the colour.
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    box->setChecked(c.Value);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(QString::fromStdString(c.Caption));
  }
  // Default leaves the present colour standing; it does not bring back an earlier one.
  if (c.Colour != SchemeColour::Default) Paint(name, colours.Of(c.Colour, w->palette().color(QPalette::Button)));
}

QWidget* MainWindow::Control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

QAction* MainWindow::MenuItem(const std::string& name) const {
  auto it = menuItems_.find(name);
  return it == menuItems_.end() ? nullptr : it->second;
}

// With no onClose set the window simply closes. A refusal keeps it open, and the handler is asked
// again at the next attempt.
void MainWindow::closeEvent(QCloseEvent* e) {
  if (onClose && !onClose()) {
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace vorn
