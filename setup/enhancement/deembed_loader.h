#pragma once
// Loading of one port's embedding network for de-embedding: the file is picked, read as
// Touchstone (the measurement files' reader), and each S-parameter of the network is
// taken onto the frequencies of the sweep plan in force by a natural cubic spline.
//
// The port's eight arrays change only when the whole file loaded and every spline gave
// its values; a cancelled or failed load leaves them as they were. The program's load
// needs every row to give the same number of values. The remote-control library loads
// through the same steps under its own rules (EmbedTableRules).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/cubic_spline.h"
#include "measfiles/touchstone_reader.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kEmbedFileFilter = "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|";
inline constexpr const char* kInvalidNetworkText = kTouchstoneRefusalText;
inline constexpr const char* kInvalidNetworkTitle = "Load Data";

enum class EmbedLoad { Loaded, Cancelled, Failed };

// The eight arrays of a port's network in file order: S11, S21, S12, S22, each real
// then imaginary. Port 0 is port 1, any other value port 2.
std::array<PointArray*, 8> DeembedPortArrays(EnhancementState& e, int port);

// What a loader asks of a network's table before it takes it onto the plan.
struct EmbedTableRules {
  CSplineObject::XPrecision xPrecision = CSplineObject::XPrecision::Single;
  Prompter* splinePrompter = nullptr;  // shows the spline's own data-error message; null: none
  bool flatSingleRow = true;           // one row holds at every point; else two rows are needed
  size_t maxRows = CSplineObject::kMaxPoints;
  bool sameCountEveryRow = true;       // refuse a table whose rows hold different counts
};

// A network taken onto the plan: the columns the table's kind gives (2: S11; 4: S11 and
// S21; 8: all four), each with a value per plan point.
struct EmbedStaged {
  int columns = 0;
  std::array<std::vector<double>, 8> values;
};

// Takes the table onto the plan's points by a natural cubic spline per column. False
// with the description when the table or a spline fails; nothing else changes.
bool StageEmbedNetwork(const TouchstoneTable& t, const SweepPlan& plan, const EmbedTableRules& rules,
                       EmbedStaged& out, std::string& error);

// Stores a staged network into the port's arrays; the columns it does not give stay.
void CommitEmbedNetwork(EnhancementState& e, int port, const EmbedStaged& staged);

// Reads the network for port 0 (port 1) or any other value (port 2) from the bytes of a
// Touchstone file. Failed: `error` holds the description and nothing changed.
EmbedLoad LoadEmbedNetworkBytes(VnaState& state, int port, std::string_view bytes, std::string& error);

// The whole load: file dialog in the data folder, read, and on failure the message
// "Invalid data. Check data is in Touchstone format." with the description (title
// "Load Data"). Cancel shows nothing. The loaded flag is the caller's (the port's box).
EmbedLoad LoadEmbedNetwork(VnaState& state, Prompter& prompter, int port);

}  // namespace vorn
