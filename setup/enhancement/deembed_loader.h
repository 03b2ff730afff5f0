#pragma once
// Loading of one port's embedding network for de-embedding: the file is picked, read as
// Touchstone (the measurement files' reader), and each S-parameter of the network is
// taken onto the frequencies of the sweep plan in force by a natural cubic spline.
//
// The port's eight arrays change only when the whole file loaded and every spline gave
// its values; a cancelled or failed load leaves them as they were. Every row must give
// the same number of values.

#include <string>
#include <string_view>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kEmbedFileFilter = "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|";
inline constexpr const char* kInvalidNetworkText = "Invalid data. Check data is in Touchstone format.";
inline constexpr const char* kInvalidNetworkTitle = "Load Data";

enum class EmbedLoad { Loaded, Cancelled, Failed };

// Reads the network for port 0 (port 1) or any other value (port 2) from the bytes of a
// Touchstone file. Failed: `error` holds the description and nothing changed.
EmbedLoad LoadEmbedNetworkBytes(VnaState& state, int port, std::string_view bytes, std::string& error);

// The whole load: file dialog in the data folder, read, and on failure the message
// "Invalid data. Check data is in Touchstone format." with the description (title
// "Load Data"). Cancel shows nothing. The loaded flag is the caller's (the port's box).
EmbedLoad LoadEmbedNetwork(VnaState& state, Prompter& prompter, int port);

}  // namespace vorn
