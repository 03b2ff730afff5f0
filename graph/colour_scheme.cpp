/*
 * Maps preview box numbers to colour roles and lets the dialog edit those roles in place. The
 * controller holds a reference to the caller's ColourRoles, so an edit takes effect there at once,
 * while Preview is a copy that has to be kept in step. Handlers that change colours write the
 * roles first, then call the links that are set, and end with Sync to notify the view.
 */
#include "graph/colour_scheme.h"

namespace vorn {
namespace {

const ColourRoles kDefaults{};

}  // namespace

// Returns a reference into r, so callers can write through it. Any number outside 1 to 9 gives
// ButtonOnColour, so an unchecked box needs a range test first.
int32_t& RoleOfPreview(ColourRoles& r, int box) {
  switch (box) {
    case 1: return r.GraphBackColour;
    case 2: return r.GridColour;
    case 3: return r.DataTraceColour;
    case 4: return r.MemoryTraceColour;
    case 5: return r.TextColour;
    case 6: return r.OutlineColour;
    case 7: return r.LimitLineColour;
    case 8: return r.BackColour;
    case 9: return r.ButtonColour;
    default: return r.ButtonOnColour;
  }
}

int32_t DefaultOfPreview(int box) {
  ColourRoles d = kDefaults;
  return RoleOfPreview(d, box);
}

const char* PreviewLabel(int box) {
  static const char* const kLabels[kColourRoleCount] = {
      "Graphics background", "Grid lines",         "Data trace / mkr readout", "Memory trace",
      "General text",        "Outlines",           "Limit lines",              "General background",
      "Command buttons",     "Highlight button"};
  return box >= 1 && box <= kColourRoleCount ? kLabels[box - 1] : "";
}

// Modes must alternate: a second mode 1 before the restore would overwrite the saved colours with
// the defaults.
void SwapPrintColours(ColourRoles& roles, std::array<int32_t, kColourRoleCount>& saved, int mode) {
  for (int box = 1; box <= kColourRoleCount; ++box) {
    int32_t& role = RoleOfPreview(roles, box);
    if (mode == 1) {
      saved[static_cast<size_t>(box - 1)] = role;
      role = DefaultOfPreview(box);
    } else {
      role = saved[static_cast<size_t>(box - 1)];
    }
  }
}

ColoursController::ColoursController(ColourRoles& roles, ColourSchemeLinks links)
    : roles_(roles), links_(std::move(links)) {}

void ColoursController::Form_Unload() {
  Loaded = false;
  Visible = false;
  Sync();
}

void ColoursController::Form_Load() {
  Loaded = true;
  // Reset before the previews are filled, so boxes 9 and 10 open showing the defaults.
  roles_.ButtonColour = kDefaults.ButtonColour;
  roles_.ButtonOnColour = kDefaults.ButtonOnColour;
  ColourFormUpdate();
}

void ColoursController::ColourFormUpdate() {
  for (int box = 1; box <= kColourRoleCount; ++box) Preview[static_cast<size_t>(box - 1)] = RoleOfPreview(roles_, box);
  Check1.Value = roles_.PrintWithDefaultColours;
  Sync();
}

int32_t ColoursController::PickColour() {
  // An unset link counts as Cancel, and both become -1.
  const std::optional<int32_t> c = links_.PickColourDialog ? links_.PickColourDialog() : std::nullopt;
  PickedColour = c ? *c : -1;
  return PickedColour;
}

void ColoursController::Picture_Click(int box) {
  if (box < 1 || box > kColourRoleCount) return;
  const int32_t c = PickColour();
  if (c == -1) return;
  Preview[static_cast<size_t>(box - 1)] = c;
  RoleOfPreview(roles_, box) = c;
  if (box >= 8 && links_.SetDefaultScheme) links_.SetDefaultScheme();
  if (links_.RedrawGraph) links_.RedrawGraph(-1);
  Sync();
}

void ColoursController::Command1_Click() {
  static const int kOrder[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 8};
  // All ten roles are set before a link is called, so no redraw sees a half-reset palette.
  for (int box : kOrder) {
    RoleOfPreview(roles_, box) = DefaultOfPreview(box);
    Preview[static_cast<size_t>(box - 1)] = DefaultOfPreview(box);
  }
  if (links_.SetDefaultScheme) links_.SetDefaultScheme();
  if (links_.RedrawGraph) links_.RedrawGraph(-1);
  Sync();
}

void ColoursController::Command2_Click() {
  Visible = false;
  Sync();
}

void ColoursController::Check1_Click() { roles_.PrintWithDefaultColours = Check1.Value; }

}  // namespace vorn
