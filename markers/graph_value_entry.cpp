/*
 * Edits one number in place on the graph picture and hands the edited text to a callback that
 * stores it. OnGraphEditor finds the text under the pointer and calls Start; repeated Step calls
 * then draw the caret and take keys. Enter and a cleared GraphEntryActive both end in Finish,
 * which runs the callback, and that resumes the channel search where it stopped. e_ is the text
 * being edited and shown_ the text last printed, which is erased by printing it again in the
 * background colour.
 */
#include "markers/graph_value_entry.h"

#include <algorithm>
#include <cstdlib>

#include "base/text_number.h"
#include "graph/graph_canvas.h"
#include "state/display_values.h"

namespace vorn {

void CanvasEntryText::PrintAt(int32_t x, int32_t y, std::string_view text, int32_t colour) {
  const int32_t keep = canvas_.ForeColour();
  canvas_.SetForeColour(colour);
  canvas_.CurrentX = x;
  canvas_.CurrentY = y;
  canvas_.Print(text);
  canvas_.SetForeColour(keep);
}

void GraphValueEntry::Start(int channel, std::string_view text, std::string_view kind,
                            std::function<void(const std::string&)> done) {
  const DisplayChannel& d = s_.display.DisplayChannels[std::clamp(channel, 1, 4) - 1];
  if (kind == "Sensitivity") {
    x_ = d.ScaleTextX;
    y_ = d.ScaleTextY;
  } else {
    x_ = d.RefTextX;
    y_ = d.RefTextY;
  }
  if (caret_) {
    caret_->SetInterval(300);
    caret_->SetEnabled(true);
  }
  e_ = shown_ = std::string(text);
  // k_ counts from 1, so the caret stands on e_[k_ - 1]; it stays within 1..6 and may lie past the
  // end of the text.
  k_ = 1;
  changed_ = false;
  done_ = std::move(done);
  running_ = true;
  p_.GraphEntryActive = true;
}

void GraphValueEntry::Redraw() {
  const auto& c = s_.colours;
  text_.PrintAt(x_, y_, shown_, c.GraphBackColour);
  text_.PrintAt(x_, y_, e_, c.TextColour);
  shown_ = e_;
}

void GraphValueEntry::Show(int caretPhase) {
  const auto& c = s_.colours;
  if (caretPhase == 1) {
    text_.PrintAt(x_, y_, shown_, c.GraphBackColour);
    text_.PrintAt(x_, y_, e_, c.GraphBackColour);
    std::string withCaret = e_;
    // The underscore goes into a copy, so e_ stays as typed: "10.0" shows as "_0.0" with the caret
    // at 1 and as "10.0_" at 5 or 6.
    if (k_ - 1 < static_cast<int>(withCaret.size()))
      withCaret[k_ - 1] = '_';
    else
      withCaret += '_';
    text_.PrintAt(x_, y_, withCaret, c.TextColour);
    shown_ = withCaret;
  } else {
    Redraw();
  }
  text_.Refresh();
}

bool GraphValueEntry::TakeAscii(int key) {
  const bool digit = (key >= '0' && key <= '9') || key == '.' || key == '-';
  std::string& t = e_;
  if (digit) {
    const std::size_t at = static_cast<std::size_t>(k_ - 1);
    // A space ends the number, so typing on it inserts and pushes the rest right: "10 dB" with the
    // caret at 3 and key '5' becomes "105 dB". On other characters the key overwrites.
    if (at < t.size() && t[at] == ' ')
      t.insert(at, 1, static_cast<char>(key));
    else if (at < t.size())
      t[at] = static_cast<char>(key);
    else
      t += static_cast<char>(key);
    k_ = std::min(k_ + 1, 6);
  } else if (key == 8) {
    if (k_ > 1) {
      if (static_cast<std::size_t>(k_ - 2) < t.size()) t.erase(static_cast<std::size_t>(k_ - 2), 1);
      --k_;
    }
  } else {
    return false;
  }
  return true;
}

bool GraphValueEntry::TakeKeyCode(int key) {
  std::string& t = e_;
  const std::size_t at = static_cast<std::size_t>(k_ - 1);
  // Key codes are kept apart from characters because the values overlap: 46 is Delete here but '.'
  // in TakeAscii. Delete leaves a space alone, so the number does not run into what follows it.
  if (key == 46) {
    if (at < t.size() && t[at] != ' ') t.erase(at, 1);
  } else if (key == 37) {
    k_ = std::max(k_ - 1, 1);
  } else if (key == 39) {
    k_ = std::min(k_ + 1, 6);
  } else {
    return false;
  }
  return true;
}

void GraphValueEntry::Step(int& keyAscii, int& keyCode, int caretPhase) {
  if (!running_) return;
  if (!p_.GraphEntryActive) {
    Finish();
    return;
  }
  Show(caretPhase);
  if (changed_) {
    Redraw();
    changed_ = false;
  }
  const int ascii = keyAscii;
  if (TakeAscii(keyAscii)) {
    keyAscii = 0;
    changed_ = true;
  }
  if (TakeKeyCode(keyCode)) {
    keyCode = 0;
    changed_ = true;
  }
  if (ascii == 13) {
    keyAscii = 0;
    Finish();
  }
}

void GraphValueEntry::Stop() {
  if (!running_) return;
  p_.GraphEntryActive = false;
  Finish();
}

void GraphValueEntry::Finish() {
  if (caret_) caret_->SetEnabled(false);
  int n;
  const std::size_t sp = e_.rfind(' ');
  // The index of the last space is also the length before it: "10 dB" gives 2 and the result "10".
  // Without a space the caret position sets the length.
  n = sp == std::string::npos ? k_ : static_cast<int>(sp);
  n = std::clamp(n, 1, 6);
  const std::string result = e_.substr(0, static_cast<std::size_t>(n));
  // Leave the edited text as typed; the caller's redraw replaces it.
  text_.PrintAt(x_, y_, shown_, s_.colours.GraphBackColour);
  text_.PrintAt(x_, y_, e_, s_.colours.TextColour);
  text_.Refresh();
  running_ = false;
  p_.GraphEntryActive = false;
  // The callback may call Start for the next channel, which sets done_ and running_ again. Both
  // are therefore cleared before the call; clearing them afterwards would wipe out the new entry.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

void OnGraphEditor::EditScaleOnGraph(float x, float y) {
  if (entry_.Running()) return;
  xi_ = static_cast<int32_t>(std::clamp(RoundHalfEven(x), -2147483647.0, 2147483647.0));
  yi_ = static_cast<int32_t>(std::clamp(RoundHalfEven(y), -2147483647.0, 2147483647.0));
  Continue(1);
}

void OnGraphEditor::Continue(int from) {
  for (int c = from; c <= 4; ++c) {
    DisplayChannel& d = s_.display.DisplayChannels[c - 1];
    if (d.GraphType == "Smith") continue;
    // Only a pane that was drawn has pick points of its own.
    if (s_.graph.PaneFormats[c - 1].InUse != -1) continue;
    if (std::abs(xi_ - d.ScaleHitX) < 10 && std::abs(yi_ - d.ScaleHitY) < 10) {
      entry_.Start(c, d.ScaleText, "Sensitivity", [this, c](const std::string& t) {
        // A negative scale becomes the smallest; any other the nearest the header shows.
        DisplayChannel& d = s_.display.DisplayChannels[c - 1];
        const double v = Val(t);
        d.ScalePerDiv = NearestShownScale(d.GraphType, v >= 0.0 ? v : kSmallestShownScale);
        graph_.RedrawGraph(true);
        // Going on from c + 1 means a channel gets at most one entry per press: after its scale
        // was edited, its reference text is not tested.
        Continue(c + 1);
      });
      return;
    }
    if (std::abs(xi_ - d.RefHitX) < 10 && std::abs(yi_ - d.RefHitY) < 10) {
      entry_.Start(c, d.RefText, "Reference", [this, c](const std::string& t) {
        s_.display.DisplayChannels[c - 1].RefValue = NearestShownRefValue(Val(t));
        graph_.RedrawGraph(true);
        Continue(c + 1);
      });
      return;
    }
  }
}

}  // namespace vorn
