/*
 * Falls back to the defaults after a message; the layout follows them because they reset the
 * display too.
 */
#include "app/cal_file_port.h"

namespace vorn {

void NoCalFiles::LoadLastCal(VnaState& state) {
  if (svc_.prompter)
    svc_.prompter->Message(kLastCalNotFoundText, kVnaInitialisationTitle, MsgButtons::OK,
                           MsgIcon::Information);
  SetDefaultVariables(state, window_, svc_);
  state.display.ChannelLayout = "one";
  if (redraw) redraw();
}

}  // namespace vorn
