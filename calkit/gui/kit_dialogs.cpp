#include "calkit/gui/kit_dialogs.h"

#include "calkit/gui/kit_editor_view.h"
#include "calkit/gui/kit_form_view.h"
#include "platform/qt/qt_aux_graph.h"

namespace vorn {

KitDialogs::KitDialogs(VnaState& state, Services services, KitFormLinks links, QWidget* parent)
    : state_(state) {
  if (!links.ShowKitEditor) links.ShowKitEditor = [this] { ShowKitEditor(); };
  graph_ = new QtAuxGraph();
  editor_ = std::make_unique<NewCalKitController>(state, services, graph_);
  form_ = std::make_unique<CalKitFormController>(state, services, std::move(links));
  formView_ = std::make_unique<CalKitFormView>(*form_, parent);
  editorView_ = std::make_unique<NewCalKitView>(*editor_, graph_, parent);
}

// The windows go before the controllers they mirror.
KitDialogs::~KitDialogs() {
  editorView_.reset();
  formView_.reset();
}

void KitDialogs::ShowKitForm() { formView_->ShowDialog(false); }

void KitDialogs::ShowKitEditor() { editorView_->ShowDialog(state_.IsLibrary()); }

}  // namespace vorn
