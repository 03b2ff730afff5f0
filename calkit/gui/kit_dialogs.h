#pragma once
// The kit selection dialog and the kit editor of the program, with their windows. The
// main window makes one KitDialogs and calls ShowKitForm() from Tools > "Calibration
// Kit"; the calibration dialog and the calibration-file reader use KitForm() (Apply,
// Remote_CalKitApply, CheckKitFreq, the boxes).

#include <memory>

#include "calkit/ecal_box_controller.h"
#include "calkit/ecal_link.h"
#include "calkit/kit_editor_controller.h"
#include "calkit/kit_form_controller.h"
#include "controls/gui/scheme_apply.h"

class QWidget;

namespace vorn {

class CalKitFormView;
class EcalBoxView;
class NewCalKitView;
class QtAuxGraph;

class KitDialogs {
public:
  // An empty links.ShowKitEditor is filled with ShowKitEditor(); with a USB link, empty
  // IdentifyEcal and ShowEcalBox with the module's identity read and ShowEcalBox().
  // The windows are children of `parent`, which must outlive this object (a main-window
  // member does).
  KitDialogs(VnaState& state, Services services, KitFormLinks links, QWidget* parent = nullptr,
             UsbLink* usb = nullptr, EcalBoxLinks ecalLinks = {});
  ~KitDialogs();
  KitDialogs(const KitDialogs&) = delete;
  KitDialogs& operator=(const KitDialogs&) = delete;

  // Shows "Calibration Kit Parameters" modeless.
  void ShowKitForm();
  // Shows "Cal Kit Editor" modeless (modally in the remote library's build).
  void ShowKitEditor();
  // Shows "Zentrix Set Up" modally (needs the USB link).
  void ShowEcalBox();

  CalKitFormController& KitForm() { return *form_; }
  NewCalKitController& KitEditor() { return *editor_; }
  CalKitFormView& KitFormView() { return *formView_; }
  NewCalKitView& KitEditorView() { return *editorView_; }
  // The module's link, dialog and window; null without a USB link.
  EcalLink* Ecal() { return ecalLink_.get(); }
  EcalBoxController* EcalBox() { return ecalBox_.get(); }
  // The module's window is made at its first opening (or here); the colour walk reaches
  // it through SchemeEcalBox.
  EcalBoxView* EcalBoxWindow();
  void SchemeEcalBox(const ColourRoles& roles);

private:
  VnaState& state_;
  QtAuxGraph* graph_ = nullptr;  // owned by the editor's window
  std::unique_ptr<CalKitFormController> form_;
  std::unique_ptr<NewCalKitController> editor_;
  std::unique_ptr<CalKitFormView> formView_;
  std::unique_ptr<NewCalKitView> editorView_;
  std::unique_ptr<EcalLink> ecalLink_;
  std::unique_ptr<EcalBoxController> ecalBox_;
  std::unique_ptr<WindowWhenNeeded<EcalBoxView>> ecalView_;
};

}  // namespace vorn
