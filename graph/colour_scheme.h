#pragma once
// The colour dialog "Set Main Display Colours" without its window: ten preview boxes,
// one per colour role, "Set defaults", "Print using default colours" and "Close"; the
// pick of a colour; and the swap to the default palette for printing.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "controls/dialog_control.h"
#include "state/colour_state.h"

namespace vorn {

// The roles in the order of the preview boxes Picture1 to Picture10.
inline constexpr int kColourRoleCount = 10;
int32_t& RoleOfPreview(ColourRoles& roles, int box);  // box 1..10
int32_t DefaultOfPreview(int box);
// The preview boxes' labels.
const char* PreviewLabel(int box);

// Mode 1 saves the ten roles into `saved` and sets the defaults; any other mode puts the
// saved values back.
void SwapPrintColours(ColourRoles& roles, std::array<int32_t, kColourRoleCount>& saved, int mode);

struct ColourSchemeLinks {
  // The platform's colour dialog: the picked RGB value, or nothing on Cancel.
  std::function<std::optional<int32_t>()> PickColourDialog;
  std::function<void()> SetDefaultScheme;
  std::function<void(int16_t)> RedrawGraph;
  std::function<void()> Changed;
};

class ColoursController {
public:
  ColoursController(ColourRoles& roles, ColourSchemeLinks links = {});

  // Each creation of the dialog: the button roles to their defaults, previews filled.
  void Form_Load();
  // The window's close box: the dialog is gone (Close only hides it); the next opening
  // or scheme walk makes it again, its load step included.
  void Form_Unload();
  bool Loaded = false;
  void ColourFormUpdate();
  // Click on preview box 1..10.
  void Picture_Click(int box);
  void Command1_Click();  // "Set defaults"
  void Command2_Click();  // "Close"
  void Check1_Click();    // the view has set Check1.Value
  // The picked colour, -1 when nothing was picked.
  int32_t PickColour();

  DialogControl Form{"Set Main Display Colours"};
  bool Visible = false;
  DialogControl Frame1{"Click on preview boxes to set colours"};
  std::array<int32_t, kColourRoleCount> Preview{};  // background of Picture1..10
  DialogControl Command1{"Set defaults", "Reset colours to default settings"};
  DialogControl Command2{"Close", "Close and exit"};
  DialogControl Check1{"Print using default colours", "Uncheck to print using current colours"};
  int32_t PickedColour = -1;

private:
  void Sync() {
    if (links_.Changed) links_.Changed();
  }
  ColourRoles& roles_;
  ColourSchemeLinks links_;
};

}  // namespace vorn
