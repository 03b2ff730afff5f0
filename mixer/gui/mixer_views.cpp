/*
 * Builds three modal dialogs that keep no state of their own: the values live in controllers held
 * by reference, so a controller must outlive its dialog. Typed text and list choices go straight
 * into controller fields, while a click runs a controller handler and then Sync, which copies the
 * fields back into the widgets. Closing follows the same path: once Visible is false, the next
 * Sync ends the dialog. RunModal sets Visible again before showing, so one dialog object can be
 * shown repeatedly.
 */
#include "mixer/gui/mixer_views.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Starts from the button's own palette and replaces only the Button role, so the text and disabled
// colours stay as the style set them. The present colour goes to Of() as its second argument, so
// it has to be read before the role is written.
void PaintButton(QPushButton* b, const DialogControl& c, const SchemeColours& colours) {
  b->setText(Q(c.Caption));
  b->setToolTip(Q(c.ToolTip));
  b->setEnabled(c.Enabled);
  QPalette p = b->palette();
  p.setColor(QPalette::Button, colours.Of(c.Colour, p.color(QPalette::Button)));
  b->setPalette(p);
  b->setAutoFillBackground(true);
}

// Rows are rebuilt only when their number differs from the controller's list, so an ordinary Sync
// leaves the items alone. Clearing can move the current row and so fire currentRowChanged, which
// writes the controller's index; current is taken by value, so the wanted row survives that and is
// put back at the end.
void FillList(QListWidget* w, const std::vector<std::string>& items, int current) {
  if (w->count() != static_cast<int>(items.size())) {
    w->clear();
    for (const auto& s : items) w->addItem(Q(s));
  }
  w->setCurrentRow(current);
}

// The picture of the IF cable window: the analyser's port 2, the cable and the mixer.
QPixmap CablePicture() {
  // Fixed pixel coordinates on a 260 by 160 canvas: the analyser box spans x 10 to 80, and the
  // cable starts on that right edge at half the box's height, y 80, which is also the mixer's
  // centre line.
  QPixmap pm(260, 160);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(10, 50, 70, 60);
  p.drawText(QRect(10, 50, 70, 60), Qt::AlignCenter, "VNA\nport 2");
  p.setPen(QPen(QColor(0x30, 0x60, 0xC0), 4));
  p.drawLine(80, 80, 180, 80);
  p.setPen(QPen(Qt::black, 2));
  p.drawText(QRect(80, 85, 100, 20), Qt::AlignCenter, "IF cable");
  p.drawEllipse(QPoint(215, 80), 30, 30);
  // The cross ends on the circle: a radius of 30 at 45 degrees gives an offset of about 21, so the
  // centre (215, 80) leads to 194 and 236 across, 59 and 101 down.
  p.drawLine(194, 59, 236, 101);
  p.drawLine(194, 101, 236, 59);
  p.drawText(QRect(185, 115, 60, 20), Qt::AlignCenter, "Mixer IF");
  return pm;
}

}  // namespace

SelectInstrumentView::SelectInstrumentView(SelectInstrumentController& controller,
                                           const SchemeColours& colours, QWidget* parent)
    : QDialog(parent), c_(controller), colours_(colours) {
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* menu = new QMenuBar(this);
  QMenu* options = menu->addMenu("Options");
  // The menu handlers act on the controller alone, so Sync follows to bring any changed field onto
  // the screen.
  connect(options->addAction("Power sensor settling time"), &QAction::triggered, this,
          [this] { c_.SettlingTime_Click(); Sync(); });
  connect(options->addAction("LO Source comms/settling delay"), &QAction::triggered, this,
          [this] { c_.LoSourceDelay_Click(); Sync(); });
  connect(options->addAction("GPIB Address"), &QAction::triggered, this,
          [this] { c_.GpibAddress_Click(); Sync(); });
  top->setMenuBar(menu);

  auto* grid = new QGridLayout;
  auto* loFrame = new QGroupBox("Select LO signal source", this);
  loList_ = new QListWidget(loFrame);
  loList_->setMinimumWidth(300);
  (new QVBoxLayout(loFrame))->addWidget(loList_);
  auto* meterFrame = new QGroupBox("Select power meter", this);
  meterList_ = new QListWidget(meterFrame);
  meterList_->setMinimumWidth(280);
  (new QVBoxLayout(meterFrame))->addWidget(meterList_);
  auto* loFoundFrame = new QGroupBox("Instrument found", this);
  loFound_ = new QLineEdit(loFoundFrame);
  loFound_->setReadOnly(true);
  (new QVBoxLayout(loFoundFrame))->addWidget(loFound_);
  auto* meterFoundFrame = new QGroupBox("Instrument found", this);
  meterFound_ = new QLineEdit(meterFoundFrame);
  meterFound_->setReadOnly(true);
  (new QVBoxLayout(meterFoundFrame))->addWidget(meterFound_);
  grid->addWidget(loFrame, 0, 0);
  grid->addWidget(loFoundFrame, 1, 0);
  grid->addWidget(meterFrame, 0, 1);
  grid->addWidget(meterFoundFrame, 1, 1);
  top->addLayout(grid);

  auto* test = new QGroupBox("Test LO source", this);
  auto* tl = new QHBoxLayout(test);
  // Created without a caption: the Sync that ends the constructor gives this button and Apply
  // their text, tooltip, state and colour. Close keeps its fixed text and is not repainted.
  set_ = new QPushButton(test);
  freq_ = new QLineEdit(test);
  level_ = new QLineEdit(test);
  tl->addWidget(set_);
  tl->addWidget(new QLabel("Fq (MHz)", test));
  tl->addWidget(freq_);
  tl->addWidget(new QLabel("Level (dBm)", test));
  tl->addWidget(level_);
  top->addWidget(test);

  auto* buttons = new QHBoxLayout;
  apply_ = new QPushButton(this);
  close_ = new QPushButton("Close", this);
  buttons->addStretch();
  buttons->addWidget(apply_);
  buttons->addWidget(close_);
  top->addLayout(buttons);

  // currentRowChanged also fires when code moves the row, so the controller's index follows
  // FillList as well as the user; -1 means no row is current.
  connect(loList_, &QListWidget::currentRowChanged, this, [this](int r) { c_.LoIndex = r; });
  connect(meterList_, &QListWidget::currentRowChanged, this, [this](int r) { c_.MeterIndex = r; });
  // textEdited fires for the user's typing but not for setText, so the writes in Sync do not come
  // back through this handler.
  connect(freq_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.FreqText = t.toStdString(); });
  connect(level_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.LevelText = t.toStdString(); });
  connect(set_, &QPushButton::clicked, this, [this] { c_.Set_Click(); Sync(); });
  connect(apply_, &QPushButton::clicked, this, [this] {
    // Override cursors form a stack, so this call needs its matching restore. The handler runs on
    // the GUI thread, and the window is refreshed after the normal cursor is back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c_.Apply_Click();
    QApplication::restoreOverrideCursor();
    Sync();
  });
  connect(close_, &QPushButton::clicked, this, [this] { c_.Close_Click(); Sync(); });
  // Comes last because it needs the widgets to exist, and the connections to be in place so that
  // filling the lists also reaches the controller.
  Sync();
}

// Call this after anything changes the controller's fields from outside; nothing here watches
// them.
void SelectInstrumentView::Sync() {
  setWindowTitle(Q(c_.Caption));
  FillList(loList_, c_.LoList, c_.LoIndex);
  FillList(meterList_, c_.MeterList, c_.MeterIndex);
  loFound_->setText(Q(c_.LoFoundText));
  meterFound_->setText(Q(c_.MeterFoundText));
  freq_->setText(Q(c_.FreqText));
  level_->setText(Q(c_.LevelText));
  PaintButton(set_, c_.SetButton, colours_);
  PaintButton(apply_, c_.ApplyButton, colours_);
  // The constructor and RunModal call Sync while the dialog is still hidden, and then there is
  // nothing to end. When it is showing, accept() makes the exec() in RunModal return.
  if (!c_.Visible && isVisible()) accept();
}

void SelectInstrumentView::RunModal() {
  // Must precede exec(): with Visible still false from the last closing, the first click in the
  // reopened window would reach Sync and close it at once.
  c_.Visible = true;
  Sync();
  exec();
}

// The frame caption is read once, here; the window title and the three buttons are refreshed by
// Sync.
MixerChooserView::MixerChooserView(MixerChooserController& controller, QWidget* parent)
    : QDialog(parent), c_(controller) {
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* frame = new QGroupBox(Q(c_.FrameCaption), this);
  auto* fl = new QVBoxLayout(frame);
  for (int i = 0; i < 3; ++i) {
    buttons_[i] = new QPushButton(frame);
    buttons_[i]->setStyleSheet("text-align: left; padding: 4px;");
    fl->addWidget(buttons_[i]);
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
      // Measurements are numbered from 1 and the buttons from 0, so the first button (i = 0)
      // passes value 1 and the third passes 3. The lambda copies i, since the loop variable is
      // gone by the time of a click.
      c_.Button_Click(static_cast<MixerMeasurement>(i + 1));
      Sync();
    });
  }
  top->addWidget(frame);
  Sync();
}

void MixerChooserView::Sync() {
  setWindowTitle(Q(c_.Caption));
  for (int i = 0; i < 3; ++i) PaintButton(buttons_[i], c_.Buttons[static_cast<std::size_t>(i)], {});
  if (!c_.Visible && isVisible()) accept();
}

void MixerChooserView::RunModal() {
  c_.Visible = true;
  Sync();
  exec();
}

IfCableView::IfCableView(IfCableController& controller, QWidget* parent) : QDialog(parent), c_(controller) {
  setModal(true);
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* notes = new QGroupBox(this);
  auto* nl = new QVBoxLayout(notes);
  // The notes, frame caption, unit and tooltip are copied only at construction, so the controller
  // must have them ready before the view is made.
  for (const std::string* t : {&c_.Note1, &c_.Note2}) {
    auto* l = new QLabel(Q(*t), notes);
    l->setWordWrap(true);
    nl->addWidget(l);
  }
  left->addWidget(notes);
  auto* frame = new QGroupBox(Q(c_.FrameCaption), this);
  auto* fl = new QHBoxLayout(frame);
  text1_ = new QLineEdit(frame);
  text1_->setToolTip(Q(c_.Text1ToolTip));
  fl->addWidget(text1_);
  fl->addWidget(new QLabel(Q(c_.UnitLabel), frame));
  left->addWidget(frame);
  apply_ = new QPushButton(this);
  left->addWidget(apply_);
  top->addLayout(left);
  auto* picture = new QLabel(this);
  picture->setPixmap(CablePicture());
  top->addWidget(picture);
  connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) { c_.Text1 = t.toStdString(); });
  connect(apply_, &QPushButton::clicked, this, [this] { c_.Apply_Click(); Sync(); });
  Sync();
}

// Refreshes just the title, the text and the button. The text is rewritten from the controller
// after Apply, so a value its handler changed replaces what was typed.
void IfCableView::Sync() {
  setWindowTitle(Q(c_.Caption));
  text1_->setText(Q(c_.Text1));
  PaintButton(apply_, c_.ApplyButton, {});
  if (!c_.Visible && isVisible()) accept();
}

void IfCableView::RunModal() {
  c_.Visible = true;
  Sync();
  exec();
}

}  // namespace vorn
