#pragma once
// Room for the captions of controls placed by position (no layout manager): a control
// too narrow for its caption in its font is widened, and the controls of its row move
// apart so that none overlaps another and all stay inside their container.

class QWidget;

namespace vorn {

// The width a control needs to show its whole caption in its font (0: no caption).
int CaptionWidth(const QWidget* control);

// Fits the captions of the visible, non-window children of `container`: each grows to
// its caption's width; where a control then runs into the next one of its row, a label
// or a frame narrows to end before it (when what it shows still fits), anything else
// pushes the next one right; a row that runs past the container's right edge is pulled
// back from the right; a control on a frame's bottom edge moves up inside it. `width`:
// the container's width where it has not been given it yet (-1: its width now). False
// when a row cannot fit (a smaller font may).
bool FitCaptionsInContainer(QWidget* container, int width = -1);

// Shortens the connecting lines (horizontal line frames) among the children of
// `container` so that each runs from the edge of a control it starts under to the edge of
// the one it ends at, never across a control.
void TrimLinesToControls(QWidget* container);

}  // namespace vorn
