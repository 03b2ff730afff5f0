#pragma once
// Typing a new scale per division or reference value on the graph, where the text is
// printed: a key-driven editor with a blinking underscore caret. The main window feeds
// it after every key event and caret tick (Step); Enter, or a mouse press on the graph,
// ends it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "markers/marker_links.h"
#include "markers/pointer_state.h"
#include "platform/timer_host.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"

namespace vorn {

class GraphCanvas;

// Where the entry prints: the text at (x, y) in a colour.
class EntryTextPort {
public:
  virtual ~EntryTextPort() = default;
  virtual void PrintAt(int32_t x, int32_t y, std::string_view text, int32_t colour) = 0;
  virtual void Refresh() {}
};

// Prints on the graph picture.
class CanvasEntryText final : public EntryTextPort {
public:
  explicit CanvasEntryText(GraphCanvas& canvas, std::function<void()> refresh = {})
      : canvas_(canvas), refresh_(std::move(refresh)) {}
  void PrintAt(int32_t x, int32_t y, std::string_view text, int32_t colour) override;
  void Refresh() override {
    if (refresh_) refresh_();
  }

private:
  GraphCanvas& canvas_;
  std::function<void()> refresh_;
};

class GraphValueEntry {
public:
  // caret: the main window's caret timer (may be null).
  GraphValueEntry(VnaState& state, PointerState& pointer, EntryTextPort& text, Timer* caret)
      : s_(state), p_(pointer), text_(text), caret_(caret) {}

  // Starts editing `text` of channel 1..4 ("Sensitivity" or "Reference"); done gets
  // the number part of the edited text when the entry ends.
  void Start(int channel, std::string_view text, std::string_view kind,
             std::function<void(const std::string&)> done);
  // One pass: shows the text with or without the caret and consumes a typed
  // character (keyAscii) and a pressed key (keyCode), setting them to 0. Ends the
  // entry on Enter or once GraphEntryActive was cleared.
  void Step(int& keyAscii, int& keyCode, int caretPhase);
  // Ends a running entry as a mouse press does.
  void Stop();

  bool Running() const { return running_; }
  const std::string& Edited() const { return e_; }
  int Caret() const { return k_; }

private:
  void Show(int caretPhase);
  void Redraw();
  void Finish();
  bool TakeAscii(int key);
  bool TakeKeyCode(int key);

  VnaState& s_;
  PointerState& p_;
  EntryTextPort& text_;
  Timer* caret_;
  bool running_ = false;
  int32_t x_ = 0, y_ = 0;
  std::string e_, shown_;  // the edited text and the text on the picture
  bool changed_ = false;
  int k_ = 1;
  std::function<void(const std::string&)> done_;
};

// The right press that found no marker: edits the scale or reference text under the
// pointer of each non-Smith drawn pane in turn, applying each value and redrawing.
class OnGraphEditor {
public:
  OnGraphEditor(VnaState& state, PointerState& pointer, GraphValueEntry& entry, GraphPort& graph)
      : s_(state), p_(pointer), entry_(entry), graph_(graph) {}
  void EditScaleOnGraph(float x, float y);

private:
  void Continue(int fromChannel);

  VnaState& s_;
  PointerState& p_;
  GraphValueEntry& entry_;
  GraphPort& graph_;
  int32_t xi_ = 0, yi_ = 0;
};

}  // namespace vorn
