/*
 * Builds the controllers behind five dialogs and the graph's output commands, and pairs each
 * dialog's controller with a Qt view. Control runs one way: a command or callback changes the
 * controller, then the view's Sync copies the controller into the window, so a change made without
 * a Sync stays unseen. Links given to the controllers at construction carry their effects outward,
 * to the graph, the main window's launchers and the colour scheme. The dialogs share the program's
 * state, and values loaded from a file enter through the same controllers as the user's own input.
 */
#include "app/gui/setup_output_tools.h"

#include <QAbstractButton>

#include "app/gui/main_window.h"
#include "app/main_window_controller.h"
#include "calfile/loaded_controls.h"
#include "graph/colour_scheme.h"
#include "graph/graph_display.h"
#include "graph/graph_label_dialog.h"
#include "graph/graph_print.h"
#include "graph/gui/print_devices.h"
#include "controls/gui/scheme_apply.h"
#include "graph/gui/scheme_dialog_views.h"
#include "graph/image_writer.h"
#include "instrument/dialog_fields.h"
#include "instrument/settings_commands.h"
#include "platform/services.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "setup/enhancement/td_settings.h"
#include "setup/gui/enhancement_view.h"
#include "setup/gui/td_views.h"
#include "state/vna_state.h"
#include "sweep/measurement_controller.h"

namespace vorn {

// Each link struct is filled, moved into its controller, and only then is the view built on that
// controller. The callbacks capture this and look up the members when they run, which is why they
// may name views that do not exist yet.
SetupOutputTools::SetupOutputTools(ProgramParts parts) : parts_(std::move(parts)) {
  VnaState& s = parts_.state;
  QWidget* parent = &parts_.window;
  const auto redraw = [this](int16_t mode) { parts_.graph.Redraw(mode); };

  EnhancementLinks e;
  LinkSettingsCommands(e, parts_.settings, s);
  e.RedrawGraph = redraw;
  e.ShowUpdating = [this](bool on) {
    if (on)
      parts_.measurement.ShowUpdating();
    else
      parts_.measurement.HideUpdating();
    parts_.controls.SyncMeasurementControls();
  };
  e.EnhanceButtonOn = [this](bool on) { Paint("SetEnhancement", on); };
  e.OpenDocument = OpenDocumentWithDesktop;
  enhancement_ = std::make_unique<EnhancementController>(s, parts_.services, std::move(e));
  RegisterEnhancementBoxes(parts_.fields, *enhancement_);
  enhancementView_ = std::make_unique<EnhancementView>(*enhancement_, parent);

  TdOptionsLinks td;
  td.RedrawGraph = redraw;
  td.DomainButtonOn = [this](bool on) { Paint("SetDomain", on); };
  // The controller holds this callback before its view is made, so the test covers a change
  // reported in between. The TDR sweep and colours links do the same.
  td.Changed = [this] {
    if (tdOptionsView_) tdOptionsView_->Sync();
  };
  tdOptions_ = std::make_unique<TdOptionsController>(s, parts_.services, std::move(td));
  tdOptionsView_ = std::make_unique<TdOptionsView>(*tdOptions_, parent);

  TdrSweepLinks tdr;
  // The calculator hands its result to the enhancement dialog, even one never opened. EnsureLoaded
  // comes before the two texts are written, so that the load step cannot replace them afterwards.
  tdr.EnhancementDielectric = [this](const std::string& dielectric, const std::string& velocity) {
    enhancement_->EnsureLoaded();
    enhancement_->Ref.Text4 = dielectric;
    enhancement_->Ref.Text6 = velocity;
    enhancementView_->Sync();
  };
  tdr.Changed = [this] {
    if (tdrSweepView_) tdrSweepView_->Sync();
  };
  tdrSweep_ = std::make_unique<TdrSweepController>(s, parts_.services, std::move(tdr));
  tdrSweepView_ = std::make_unique<TdrSweepView>(*tdrSweep_, parent);

  label_ = std::make_unique<GraphLabelController>(s.label, parts_.services);
  labelView_ = std::make_unique<GraphLabelView>(*label_, parent);
  writer_ = std::make_unique<ImageWriter>();
  GraphicsCommandLinks g;
  g.ChoosePrinter = [parent] { return ChoosePrinterWithDialog(parent); };
  // Read once, while the group is being built, so the dialog fields need their BusyPointer by
  // then.
  g.BusyPointer = parts_.fields.BusyPointer;
  // Needs the label controller and the writer made first. Both are also declared before graphics_
  // in the class, so they are destroyed after it.
  graphics_ = std::make_unique<GraphicsCommands>(s, parts_.graph, *label_, *writer_, parts_.services, std::move(g));

  ColourSchemeLinks c;
  c.PickColourDialog = [parent] { return PickColourWithDialog(parent); };
  // A scheme change leaves this group and comes back to it: the program's walk over all windows
  // includes the entries that SchemeWindows adds below.
  c.SetDefaultScheme = [this] {
    if (parts_.setDefaultScheme) parts_.setDefaultScheme();
  };
  c.RedrawGraph = redraw;
  c.Changed = [this] {
    if (coloursView_) coloursView_->Sync();
  };
  colours_ = std::make_unique<ColoursController>(s.colours, std::move(c));
  coloursView_ = std::make_unique<ColoursView>(*colours_, parent);
}

// Defined here because the header only forward-declares the controllers and views, and unique_ptr
// needs the complete types to delete them.
SetupOutputTools::~SetupOutputTools() = default;

// Returning false passes the name on to the next group. A window that is already open may lie
// behind others, so the dialog branches raise it after the Sync.
bool SetupOutputTools::OnCommand(const std::string& name) {
  if (name == "SetEnhancement") {
    enhancement_->Show();
    enhancementView_->Sync();
    enhancementView_->raise();
  } else if (name == "SetDomain") {
    tdOptions_->Show();
    tdOptionsView_->Sync();
    tdOptionsView_->raise();
  } else if (name == "UserLabel") {
    label_->Show();
    labelView_->Sync();
    labelView_->raise();
  } else if (name == "SetColour") {
    // Closed with its close box, the dialog is made again and loads afresh; hidden by
    // "Close", it comes back as it was.
    if (!colours_->Loaded) colours_->Form_Load();
    colours_->Visible = true;
    coloursView_->Sync();
    coloursView_->raise();
  } else if (name == "Printgraphics") {
    graphics_->PrintGraphics_Click();
  } else if (name == "SaveGraphics") {
    graphics_->SaveGraphics_Click();
  } else {
    return false;
  }
  return true;
}

// exec() blocks until the dialog closes, so the first Sync has to fill the window beforehand. The
// second brings the view in line with whatever the controller holds after closing.
void SetupOutputTools::ShowTdrSweep() {
  tdrSweep_->Show();
  tdrSweepView_->Sync();
  tdrSweepView_->exec();
  tdrSweepView_->Sync();
}

// Leaves out the label and colours windows, which Refresh covers; Refresh in turn leaves out the
// modal TDR sweep window.
void SetupOutputTools::SyncViews() {
  enhancementView_->Sync();
  tdOptionsView_->Sync();
  tdrSweepView_->Sync();
}

void SetupOutputTools::Refresh() {
  // A marker pick or a file may have changed the active channel.
  if (enhancement_->Loaded()) enhancement_->ActiveChannelChanged();
  enhancementView_->Sync();
  tdOptionsView_->Sync();
  labelView_->Sync();
  coloursView_->Sync();
}

// Renews just the label, without the Loaded() test that Refresh makes before it runs the
// controller's fuller ActiveChannelChanged.
void SetupOutputTools::ActiveChannelChanged() {
  enhancement_->UpdateActiveChannelLabel();
  enhancementView_->Sync();
}

void SetupOutputTools::ShowLoadedControls(const LoadedControls& c) {
  EnhancementController& e = *enhancement_;
  e.EnsureLoaded();
  e.InputSmoothing = c.SmoothingText;
  e.InputAverages = c.AveragesText;
  e.SmoothAper = c.SmoothApertureText;
  // Indexes 0 to 10 are accepted; -1 or 11, for example, leaves the present bandwidth selected.
  if (c.BandwidthListIndex >= 0 && c.BandwidthListIndex < 11) e.ListDwell = c.BandwidthListIndex;
  e.Text2 = c.LevelText;
  e.Ref.Check5.Value = c.EnhancedRefPlaneCheck;
  e.Ref.Text7 = c.RefPlaneLossText;
  // Unit and value travel together: without a loaded unit index the value text is not taken
  // either, since it would be read in whatever unit was selected before.
  if (c.RefPlaneUnitsIndex) {
    e.Ref.ListRefPlaneInput = *c.RefPlaneUnitsIndex;
    e.Ref.TimeInput = c.RefPlaneValueText;
  }
  e.Ref.Text4 = c.EffDielectricText;
  e.Ref.Text6 = c.VelocityFactorText;
  // Called once the reference-plane boxes are filled, so the handler works on the loaded values
  // and not on the former ones.
  e.Option3_Click();
  e.Text1 = c.SystemZoText;
  e.Check3.Value = c.ConvertZoCheck;
  e.Check4.Value = c.ExternalZoCheck;
  enhancementView_->Sync();

  // Time Domain Options: termination and window as loaded (others leave the options),
  // and the loaded T1, T2, which select "Enter T1, T2".
  TdOptionsController& td = *tdOptions_;
  td.EnsureLoaded();
  if (c.TDTerminationOption) td.SelectOption(*c.TDTerminationOption);
  if (c.TDWindowOption) td.SelectOption(*c.TDWindowOption);
  // An empty Kaiser order keeps the text already in the box, whereas T1 and T2 below are set even
  // when empty. Those two follow the SelectOption calls, so the choice they make comes last.
  if (!c.KaiserOrderText.empty()) td.Text4 = c.KaiserOrderText;
  td.SetText1(c.T1Text);
  td.SetText2(c.T2Text);
  tdOptionsView_->Sync();
}

// The order value gives each window its place in the walk: Colours is 9, EnhancePara 18,
// LabelGraphics 22, TdrSweep 33 and TdOptions 34. The colours dialog's load step therefore runs
// before the other four are coloured. The entries hold this and raw view pointers, so the list
// must not outlive the group.
void SetupOutputTools::SchemeWindows(std::vector<SchemeWindow>& walk) {
  walk.push_back({SchemeOrder::Colours, coloursView_.get(),
                  [this] {
                    // Made again when its close box unloaded it: its load step sets the
                    // button colours to their defaults for the windows after it.
                    if (!colours_->Loaded) colours_->Form_Load();
                  },
                  [this] {
                    colours_->ColourFormUpdate();
                    coloursView_->Sync();
                  }});
  walk.push_back({SchemeOrder::EnhancePara, enhancementView_.get(), {}, {}});
  walk.push_back({SchemeOrder::LabelGraphics, labelView_.get(), {}, {}});
  walk.push_back({SchemeOrder::TdrSweep, tdrSweepView_.get(), {}, {}});
  walk.push_back({SchemeOrder::TdOptions, tdOptionsView_.get(), {}, {}});
}

// Does nothing when the program gave no lightButton, so the dialogs work without launchers to
// light.
void SetupOutputTools::Paint(const char* control, bool on) {
  if (parts_.lightButton) parts_.lightButton(control, on);
}

}  // namespace vorn
