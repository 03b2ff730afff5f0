/*
 * Builds the window that shows the kits of port 1 and port 2 side by side. One loop lays out both
 * frames from a table of pointers to the controller's fields, so a layout change made there
 * reaches both ports. The binder joins widgets and fields: clicks go to the controller's handlers,
 * and Sync brings the fields back to the widgets and then updates the window. The controller is
 * held by reference and must outlive the window.
 */
#include "calkit/gui/kit_form_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

namespace {

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

CalKitFormView::CalKitFormView(CalKitFormController& controller, QWidget* parent)
    : HiddenDialog(controller.Form, [&controller] { controller.Command3_Click(); },
                   [&controller] { controller.Form_QueryUnload(); }, parent),
      c_(controller),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QVBoxLayout(this);
  auto* ports = new QHBoxLayout();
  top->addLayout(ports);

  // One port's fields, named by their place in the frame. The table lives only while the
  // constructor runs, but the pointers lead to fields of the controller, which the bindings go on
  // using.
  struct PortWidgets {
    const char* title;
    DialogControl *name, *female, *male, *open, *shortOff, *openLoss, *shortLoss, *c0, *c1, *c2, *c3, *l;
    DialogControl *load, *so;
    DialogControl *fl1, *fh1, *fl2, *fh2, *reflect;
    int femaleK, maleK;
    const char* c0Label;
    const char* soLabel;
  };
  // The entries are matched by position, and nearly all have the same pointer type, so a swapped
  // pair compiles and shows the wrong field. The box numbers follow no common pattern: the losses
  // are Text18, Text19 for port 1 but Text21, Text20 for port 2.
  const PortWidgets pw[2] = {
      {"Port 1", &c_.Text1, &c_.Option1, &c_.Option2, &c_.Text2, &c_.Text16, &c_.Text18, &c_.Text19,
       &c_.Text4, &c_.Text5, &c_.Text6, &c_.Text7, &c_.Text13, &c_.Check1, &c_.Check4, &c_.Text24,
       &c_.Text25, &c_.Text26, &c_.Text27, &c_.Text28, 1, 2, "C0 (10^-15)", nullptr},
      {"Port 2", &c_.Text3, &c_.Option3, &c_.Option4, &c_.Text8, &c_.Text17, &c_.Text21, &c_.Text20,
       &c_.Text9, &c_.Text10, &c_.Text11, &c_.Text12, &c_.Text14, &c_.Check2, &c_.Check5, &c_.Text30,
       &c_.Text31, &c_.Text34, &c_.Text35, &c_.Text33, 3, 4, "C0(10^-15)", nullptr},
  };
  for (int p = 0; p < 2; ++p) {
    const PortWidgets& w = pw[p];
    auto* box = new QGroupBox(QString::fromUtf8(w.title), this);
    auto* g = new QGridLayout(box);
    int row = 0;
    g->addWidget(Label("Kit name", box), row, 0);
    g->addWidget(bind_.Text(*w.name), row++, 1, 1, 3);
    // The handlers run long after pw is gone, so they capture these copies and not w. Port 1
    // passes 1 or 2 to Option_Click, port 2 passes 3 or 4.
    const int fk = w.femaleK, mk = w.maleK;
    g->addWidget(bind_.Option(*w.male, [this, mk] { c_.Option_Click(mk); }), row, 1);
    g->addWidget(bind_.Option(*w.female, [this, fk] { c_.Option_Click(fk); }), row++, 2);
    g->addWidget(Label("Loss (Gohm/s)", box), row++, 2);
    g->addWidget(Label("Open offset (mm)", box), row, 0);
    g->addWidget(bind_.Text(*w.open), row, 1);
    g->addWidget(bind_.Text(*w.openLoss, true), row++, 2);
    g->addWidget(Label("Short offset (mm)", box), row, 0);
    g->addWidget(bind_.Text(*w.shortOff), row, 1);
    g->addWidget(bind_.Text(*w.shortLoss, true), row++, 2);
    g->addWidget(Label(w.c0Label, box), row, 0);
    g->addWidget(bind_.Text(*w.c0), row++, 1);
    g->addWidget(Label("C1(10^-27)", box), row, 0);
    g->addWidget(bind_.Text(*w.c1), row++, 1);
    g->addWidget(Label("C2(10^-36)", box), row, 0);
    g->addWidget(bind_.Text(*w.c2), row++, 1);
    g->addWidget(Label("C3(10^-45)", box), row, 0);
    g->addWidget(bind_.Text(*w.c3), row++, 1);
    g->addWidget(Label("Short inductance, L (pH)", box), row, 0);
    g->addWidget(bind_.Text(*w.l), row++, 1);
    g->addWidget(bind_.Check(*w.load), row++, 0, 1, 3);
    g->addWidget(bind_.Check(*w.so), row++, 0, 1, 3);
    // The thru belongs to both ports together, so its box and length appear once, in rows 12 and
    // 13 of port 1's frame.
    if (p == 0) {
      g->addWidget(bind_.Check(c_.Check3), row++, 0, 1, 3);
      g->addWidget(Label("Thru length (mm)", box), row, 0);
      g->addWidget(bind_.Text(c_.Text15, true), row++, 1);
    } else {
      // Room for port 1's thru rows, so the two frames line up row for row.
      for (QWidget* keep : {static_cast<QWidget*>(new QCheckBox(box)), static_cast<QWidget*>(new QLineEdit(box))}) {
        QSizePolicy sp = keep->sizePolicy();
        // A layout normally gives a hidden widget no space. Without this the two rows would
        // collapse and port 2's TRL frame would sit higher than port 1's.
        sp.setRetainSizeWhenHidden(true);
        keep->setSizePolicy(sp);
        keep->hide();
        // The check box goes to column 0 and the line edit to column 1, each in a row of its own,
        // as in port 1. Both frames then reach the TRL group at row 14.
        g->addWidget(keep, row++, keep->inherits("QLineEdit") ? 1 : 0);
      }
    }
    auto* trl = new QGroupBox("TRL Standards", box);
    auto* tg = new QGridLayout(trl);
    tg->addWidget(Label("FL(GHz)", trl), 0, 1);
    tg->addWidget(Label("FH(GHz)", trl), 0, 2);
    tg->addWidget(Label("Line 1", trl), 1, 0);
    tg->addWidget(bind_.Text(*w.fl1, true), 1, 1);
    tg->addWidget(bind_.Text(*w.fh1, true), 1, 2);
    tg->addWidget(Label("Line 2", trl), 2, 0);
    tg->addWidget(bind_.Text(*w.fl2, true), 2, 1);
    tg->addWidget(bind_.Text(*w.fh2, true), 2, 2);
    tg->addWidget(Label("Reflect Standard", trl), 3, 0);
    tg->addWidget(bind_.Text(*w.reflect, true), 3, 1);
    g->addWidget(trl, row++, 0, 1, 3);
    // The empty row below the last widget takes the spare height, so the rows above keep together
    // when the window grows.
    g->setRowStretch(row, 1);
    ports->addWidget(box);
  }
  top->addWidget(Label("TRL Standards assumed the same for port 1 and port 2", this));

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command5, [this] { c_.Command5_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command4, [this] { c_.Command4_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command6, [this] { c_.Command6_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command3, [this] { c_.Command3_Click(); }));
  top->addLayout(buttons);
  Sync();
}

void CalKitFormView::Sync() {
  bind_.Sync();
  SyncWindow();
}

}  // namespace vorn
