/*
 * Builds the kit controllers and their windows and wires them to each other. Links the caller left
 * empty are filled with this object's own methods, and the module's link, controller and window
 * exist only when a USB link is given. The Show methods then only pass on to the windows.
 */
#include "calkit/gui/kit_dialogs.h"

#include <QMessageBox>
#include <QTimer>

#include "calkit/gui/ecal_box_view.h"
#include "calkit/gui/kit_editor_view.h"
#include "calkit/gui/kit_form_view.h"
#include "platform/qt/qt_aux_graph.h"

namespace vorn {

KitDialogs::KitDialogs(VnaState& state, Services services, KitFormLinks links, QWidget* parent, UsbLink* usb,
                       EcalBoxLinks ecalLinks)
    : state_(state) {
  // The defaults must be in place before links is moved into the form controller below. They
  // capture this, which stays valid because the class cannot be copied.
  if (!links.ShowKitEditor) links.ShowKitEditor = [this] { ShowKitEditor(); };
  if (usb) {
    ecalLink_ = std::make_unique<EcalLink>(state, *usb, services);
    if (!links.IdentifyEcal) links.IdentifyEcal = [this] { ecalLink_->IdentifyEcal(); };
    if (!links.ShowEcalBox) links.ShowEcalBox = [this] { ShowEcalBox(); };
  }
  graph_ = new QtAuxGraph();
  editor_ = std::make_unique<NewCalKitController>(state, services, graph_);
  form_ = std::make_unique<CalKitFormController>(state, services, std::move(links));
  formView_ = std::make_unique<CalKitFormView>(*form_, parent);
  editorView_ = std::make_unique<NewCalKitView>(*editor_, graph_, parent);
  if (ecalLink_) {
    if (!ecalLinks.TimedMessage) {
      // A box that closes itself; it does not hold up the caller meanwhile.
      ecalLinks.TimedMessage = [parent](const std::string& text, const std::string& title, int ms) {
        auto* box = new QMessageBox(QMessageBox::Information, QString::fromStdString(title),
                                    QString::fromStdString(text), QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        // The box is the timer's context object, so if the user closes it early and it is deleted,
        // the timer no longer fires.
        QTimer::singleShot(ms, box, &QMessageBox::close);
      };
    }
    // Made last, as it takes references to both the module link and the form controller.
    ecalBox_ = std::make_unique<EcalBoxController>(state, services, *ecalLink_, *form_, std::move(ecalLinks));
    ecalView_ = std::make_unique<WindowWhenNeeded<EcalBoxView>>(
        [this, parent] { return std::make_unique<EcalBoxView>(*ecalBox_, parent); });
  }
}

// The windows go before the controllers they mirror.
KitDialogs::~KitDialogs() {
  ecalView_.reset();
  editorView_.reset();
  formView_.reset();
}

void KitDialogs::ShowKitForm() { formView_->ShowDialog(false); }

void KitDialogs::ShowKitEditor() { editorView_->ShowDialog(state_.IsLibrary()); }

void KitDialogs::ShowEcalBox() {
  if (ecalView_) ecalView_->Get().ShowDialog(true);
}

// Get() builds the window if it doesn't exist yet, so calling this has that side effect.
EcalBoxView* KitDialogs::EcalBoxWindow() { return ecalView_ ? &ecalView_->Get() : nullptr; }

void KitDialogs::SchemeEcalBox(const ColourRoles& roles) {
  if (ecalView_) ecalView_->Scheme(roles);
}

}  // namespace vorn
