/*
 * Builds the display and memory set-up dialogs, whose widgets stand for fields and actions of a
 * controller. A click goes to the controller, which may change several fields, and Sync then
 * copies the fields back. Option buttons, check boxes, texts and push buttons go through bind_;
 * the drop-down lists are handled here, with a flag that keeps a refresh from looking like a
 * user's choice.
 */
#include "setup/gui/setup_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorn {

// Both callbacks given to HiddenDialog lead to the Close handler. The base is built before c_, so
// they capture the parameter c instead.
DisplaySetupView::DisplaySetupView(DisplaySetupController& c, QWidget* parent)
    : HiddenDialog(c.Form, [&c] { c.CloseDisplayPara_Click(); }, [&c] { c.CloseDisplayPara_Click(); }, parent),
      c_(c),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QGridLayout(this);
  auto* select = new QGroupBox("Select ", this);
  auto* hs = new QHBoxLayout(select);
  // SelectChannel counts from 1 here: the button at index 2 selects channel 3. i is captured by
  // value because the loop is over long before a click.
  for (int i = 0; i < 4; ++i) hs->addWidget(bind_.Option(c_.CHSelect[i], [this, i] { c_.SelectChannel(i + 1); }));
  top->addWidget(select, 0, 0, 1, 2);
  auto* form = new QGridLayout();
  form->addWidget(new QLabel("Graph", this), 0, 0);
  form->addWidget(List(c_.ListGraphType, [this](int i) { c_.SelectGraphType(i); }), 0, 1);
  form->addWidget(new QLabel("Parameter", this), 1, 0);
  form->addWidget(List(c_.ListParameters, [this](int i) { c_.SelectParameter(i); }), 1, 1);
  form->addWidget(new QLabel("Units", this), 2, 0);
  // Units, reference position and active channel only store the chosen index, while graph type and
  // parameter call the controller at once.
  form->addWidget(List(c_.ListUnits, [this](int i) { c_.ListUnits.ListIndex = i; }), 2, 1);
  form->addWidget(new QLabel("Reference", this), 3, 0);
  form->addWidget(bind_.Text(c_.REFinput), 3, 1);
  form->addWidget(new QLabel("Sensitivity", this), 4, 0);
  form->addWidget(bind_.Text(c_.SensInput), 4, 1);
  form->addWidget(new QLabel("Ref Position", this), 5, 0);
  form->addWidget(List(c_.ListRefPos, [this](int i) { c_.ListRefPos.ListIndex = i; }), 5, 1);
  form->addWidget(new QLabel("Active Channel", this), 6, 0);
  form->addWidget(List(c_.ActChSel, [this](int i) { c_.ActChSel.ListIndex = i; }), 6, 1);
  top->addLayout(form, 1, 0);
  auto* layout = new QGroupBox("Display Channels", this);
  auto* vl = new QVBoxLayout(layout);
  for (int i = 0; i < 4; ++i) vl->addWidget(bind_.Option(c_.LayoutOption[i], [this, i] { c_.SelectLayout(i); }));
  top->addWidget(layout, 1, 1);
  top->addWidget(bind_.Check(c_.Check1, [this] { c_.SetCheck1(c_.Check1.Value); }), 2, 0);
  top->addWidget(bind_.Check(c_.Check2, [this] {
    // The binder has set the value already; run the handling from the old state.
    const bool v = c_.Check2.Value;
    // Ticking the box gives v = true; the field goes back to false, and SetCheck2(true) then sees
    // a real change.
    c_.Check2.Value = !v;
    c_.SetCheck2(v);
  }), 2, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bind_.Button(c_.SelectAutoscale, [this] { c_.SelectAutoscale_Click(); }));
  auto* apply = bind_.Button(c_.ApplyDisplay, [this] { c_.ApplyDisplay_Click(); });
  apply->setDefault(true);
  buttons->addWidget(apply);
  buttons->addWidget(bind_.Button(c_.CloseDisplayPara, [this] { c_.CloseDisplayPara_Click(); }));
  top->addLayout(buttons, 3, 0, 1, 2);
  Sync();
}

// Items are copied once, so later changes to list.Items do not reach the box. They are added
// before connect, since the first addItem moves the index from -1 to 0 and would otherwise call
// onPick. lists_ keeps a pointer to list, which has to outlive the view.
QComboBox* DisplaySetupView::List(DialogList& list, std::function<void(int)> onPick) {
  auto* box = new QComboBox(this);
  for (const auto& item : list.Items) box->addItem(QString::fromStdString(item));
  connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, onPick](int i) {
    if (syncing_) return;
    onPick(i);
    Sync();
  });
  lists_.push_back({box, &list});
  return box;
}

// setCurrentIndex emits currentIndexChanged for changes made by code too. Without syncing_ a
// refresh would run onPick as though the user had chosen, and enter Sync again from inside itself.
void DisplaySetupView::Sync() {
  syncing_ = true;
  bind_.Sync();
  for (auto& [box, list] : lists_) {
    // An index of -1 leaves the box without a selection.
    box->setCurrentIndex(list->ListIndex);
    box->setEnabled(list->Enabled);
  }
  syncing_ = false;
  SyncWindow();
}

MemorySetupView::MemorySetupView(MemorySetupController& c, QWidget* parent)
    : HiddenDialog(c.Form, [&c] { c.Command1_Click(); }, [&c] { c.Command1_Click(); }, parent),
      c_(c),
      bind_(this, [this] { Sync(); }) {
  auto* top = new QGridLayout(this);
  auto* channel = new QGroupBox("Channel", this);
  auto* vc = new QVBoxLayout(channel);
  // Unlike in the display view, SelectChannel counts from 0 here, and 4 is left for the MAllSelect
  // button.
  for (int i = 0; i < 4; ++i) vc->addWidget(bind_.Option(c_.MCHSelect[i], [this, i] { c_.SelectChannel(i); }));
  vc->addWidget(bind_.Option(c_.MAllSelect, [this] { c_.SelectChannel(4); }));
  top->addWidget(channel, 0, 0);
  auto* math = new QGroupBox("Math", this);
  auto* vm = new QVBoxLayout(math);
  // Gives the separately named controls an index, so the order must match what SelectMath expects:
  // 0 plus, 1 subtract, 2 divide.
  DialogControl* ops[] = {&c_.PlusSelect, &c_.SubtractSelect, &c_.DivideSelect};
  for (int i = 0; i < 3; ++i) vm->addWidget(bind_.Option(*ops[i], [this, i] { c_.SelectMath(i); }));
  top->addWidget(math, 0, 1);
  auto* hold = new QGroupBox("Trace Hold", this);
  auto* vh = new QVBoxLayout(hold);
  // The same scheme for SelectHold: 0 off, 1 max, 2 min.
  DialogControl* holds[] = {&c_.Holdoff, &c_.Holdmax, &c_.Holdmin};
  for (int i = 0; i < 3; ++i) vh->addWidget(bind_.Option(*holds[i], [this, i] { c_.SelectHold(i); }));
  top->addWidget(hold, 0, 2);
  auto* buttons = new QHBoxLayout();
  auto* store = bind_.Button(c_.StoreData, [this] { c_.StoreData_Click(); });
  store->setDefault(true);
  buttons->addWidget(store);
  buttons->addWidget(bind_.Button(c_.Command2, [this] { c_.Command2_Click(); }));
  buttons->addWidget(bind_.Button(c_.Command1, [this] { c_.Command1_Click(); }));
  top->addLayout(buttons, 1, 0, 1, 3);
  Sync();
}

void MemorySetupView::Sync() {
  bind_.Sync();
  SyncWindow();
}

}  // namespace vorn
