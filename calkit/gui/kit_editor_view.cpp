/*
 * Builds the kit editor's window and ties its input widgets to the controller's DialogControl
 * fields through one ControlBinder. The constructor lays out three frames, a row of buttons and,
 * if one is given, the plot. A click runs the controller's handler for that control. The binder
 * gets Sync as its callback, and Sync refreshes the bound widgets first and the window after them.
 * The kit's values stay in the controller, which is held by reference and must outlive the window.
 */
#include "calkit/gui/kit_editor_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_aux_graph.h"

namespace vorn {

namespace {

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

// The base class is built before c_, so its two callbacks capture the controller parameter and not
// the member.
NewCalKitView::NewCalKitView(NewCalKitController& controller, QtAuxGraph* graph, QWidget* parent)
    : HiddenDialog(controller.Form, [&controller] { controller.Command3_Click(); },
                   [&controller] { controller.Form_QueryUnload(); }, parent),
      c_(controller),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout();
  top->addLayout(left);

  auto* kit = new QGroupBox("Kit", this);
  auto* g = new QGridLayout(kit);
  // The increment sits on the last widget of each grid row, so a field added to a row must go
  // before the call that holds it.
  int row = 0;
  g->addWidget(Label("Kit name", kit), row, 0);
  g->addWidget(bind_.Text(c_.Text1), row++, 1, 1, 3);
  g->addWidget(bind_.Option(c_.Option1, [this] { c_.Option_Click(1); }), row, 1);
  g->addWidget(bind_.Option(c_.Option2, [this] { c_.Option_Click(2); }), row++, 2);
  g->addWidget(Label("Loss (Gohm/s)", kit), row++, 2);
  g->addWidget(Label("Open offset (mm)", kit), row, 0);
  g->addWidget(bind_.Text(c_.Text2), row, 1);
  g->addWidget(bind_.Text(c_.Text12), row++, 2);
  g->addWidget(Label("Short offset (mm)", kit), row, 0);
  g->addWidget(bind_.Text(c_.Text11), row, 1);
  g->addWidget(bind_.Text(c_.Text13), row++, 2);
  const char* capLabels[4] = {"C0(E-15)", "C1(E-27)", "C2(E-36)", "C3(E-45)"};
  DialogControl* caps[4] = {&c_.Text4, &c_.Text5, &c_.Text6, &c_.Text7};
  // Labels and boxes pair by index: i = 0 puts C0(E-15) beside Text4, i = 3 puts C3(E-45) beside
  // Text7.
  for (int i = 0; i < 4; ++i) {
    g->addWidget(Label(capLabels[i], kit), row, 0);
    g->addWidget(bind_.Text(*caps[i]), row++, 1);
  }
  g->addWidget(Label("L (pH)", kit), row, 0);
  g->addWidget(bind_.Text(c_.Text3), row++, 1);
  g->addWidget(bind_.Check(c_.Check1, [this] { c_.Check1_Click(); }), row++, 0, 1, 3);
  g->addWidget(bind_.Check(c_.Check2, [this] { c_.Check2_Click(); }), row++, 0, 1, 3);
  g->addWidget(bind_.Check(c_.Check4, [this] { c_.Check4_Click(); }), row++, 0, 1, 3);
  left->addWidget(kit);

  auto* ideal = new QGroupBox("Ideal Thru model", this);
  auto* ig = new QGridLayout(ideal);
  // No click handler is needed here: the controller looks at Check3 when the kit is saved.
  ig->addWidget(bind_.Check(c_.Check3), 0, 0, 1, 2);
  ig->addWidget(Label("Electrical length (mm)", ideal), 1, 0);
  ig->addWidget(bind_.Text(c_.Text8), 1, 1);
  ig->addWidget(Label("Thru loss (Gohm/s)", ideal), 2, 0);
  ig->addWidget(bind_.Text(c_.Text9), 2, 1);
  ig->addWidget(Label("Loss value freq (GHz)", ideal), 3, 0);
  ig->addWidget(bind_.Text(c_.Text10), 3, 1);
  ig->addWidget(bind_.Button(c_.Command5, [this] { c_.Command5_Click(); }), 4, 0, 1, 2);
  left->addWidget(ideal);

  auto* trl = new QGroupBox("TRL Standards", this);
  auto* tg = new QGridLayout(trl);
  tg->addWidget(Label("Delay (ps)", trl), 0, 1);
  tg->addWidget(Label("FL(GHz)", trl), 0, 2);
  tg->addWidget(Label("FH(GHz)", trl), 0, 3);
  tg->addWidget(bind_.Check(c_.Check5), 1, 0);
  tg->addWidget(bind_.Text(c_.Text14), 1, 1);
  tg->addWidget(bind_.Text(c_.Text16), 1, 2);
  tg->addWidget(bind_.Text(c_.Text17), 1, 3);
  tg->addWidget(bind_.Check(c_.Check6), 2, 0);
  tg->addWidget(bind_.Text(c_.Text15), 2, 1);
  tg->addWidget(bind_.Text(c_.Text18), 2, 2);
  tg->addWidget(bind_.Text(c_.Text19), 2, 3);
  tg->addWidget(bind_.Button(c_.Command6, [this] { c_.Command6_Click(); }), 3, 0, 1, 4);
  auto* reflect = new QGroupBox("Reflection Standard", trl);
  auto* rl = new QHBoxLayout(reflect);
  rl->addWidget(bind_.Option(c_.Option3, [this] { c_.Option_Click(3); }));
  rl->addWidget(bind_.Option(c_.Option4, [this] { c_.Option_Click(4); }));
  tg->addWidget(reflect, 4, 0, 1, 4);
  left->addWidget(trl);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bind_.Button(c_.Command4, [this] { c_.Command4_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command3, [this] { c_.Command3_Click(); }));
  left->addLayout(buttons);

  if (graph) {
    // As a child of this window the plot is deleted with it, so nothing may draw on it afterwards.
    // The stretch of 1 gives it the spare width, as the left column has none.
    graph->setParent(this);
    top->addWidget(graph, 1);
  }
  // Fills the widgets before the window is first shown. Called from a constructor, the virtual
  // call runs this class's Sync.
  Sync();
}

void NewCalKitView::Sync() {
  bind_.Sync();
  SyncWindow();
}

}  // namespace vorn
