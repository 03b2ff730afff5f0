/*
 * Places pictures on printer pages and runs the print and save commands. Both commands write the
 * label onto the live canvas, hand that picture to the printer or the image writer, and then
 * redraw the graph to remove the label. Printing may also swap the palette, which has to be
 * swapped back before that last redraw.
 */
#include "graph/graph_print.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "graph/channel_annotation.h"
#include "graph/graph_display.h"

namespace vorn {

// An 800 x 600 picture on a 2400 x 3000 page has f = 3 and k = 0.95, giving 2280 x 1710. The page
// leaves 1290 below that, so the top margin is the full 600; with less room it shrinks, down to 0.
QRect GraphPrintRect(QSize picture, QSize page) {
  const int w = picture.width(), h = picture.height();
  if (w <= 0 || h <= 0 || page.width() <= 0 || page.height() <= 0) return {};
  const double k = page.width() < page.height() ? 0.95 : 0.92;
  const double f = std::min(static_cast<double>(page.width()) / w, static_cast<double>(page.height()) / h);
  const int pw = static_cast<int>(std::lround(k * f * w));
  const int ph = static_cast<int>(std::lround(k * f * h));
  const int top = std::max(0, std::min(h, page.height() - ph));
  return {0, top, pw, ph};
}

void PrintGraphPicture(QPagedPaintDevice& printer, const QImage& picture) {
  QPainter p(&printer);
  if (!p.isActive()) return;
  const QRect page = p.viewport();
  const QRect r = GraphPrintRect(picture.size(), page.size());
  if (!r.isEmpty()) p.drawImage(r, picture);
}

QRectF PicturePageRect(QSizeF picture, QSizeF printable) {
  if (picture.width() <= 0 || picture.height() <= 0 || printable.width() <= 0 || printable.height() <= 0) return {};
  const double r = picture.width() / picture.height();
  const double W = printable.width() * 0.8, H = printable.height() * 0.8;
  double pw = 0, ph = 0;
  // A picture relatively wider than the area is limited by width, otherwise by height. A 400 x 200
  // picture on 1000 x 1000 gives 800 x 400 at (80, 40).
  if (r >= W / H) {
    pw = W;
    ph = W / r;
  } else {
    ph = H;
    pw = r * H;
  }
  return {0.1 * pw, 0.1 * ph, pw, ph};
}

void PrintPictureOnPage(QPagedPaintDevice& printer, const QImage& picture) {
  QPainter p(&printer);
  if (!p.isActive()) return;
  const QRectF r = PicturePageRect(QSizeF(picture.size()), QSizeF(p.viewport().size()));
  if (!r.isEmpty()) p.drawImage(r, picture);
}

GraphicsCommands::GraphicsCommands(VnaState& state, GraphDisplay& graph, GraphLabelController& label,
                                   ImageWriter& writer, const Services& services, GraphicsCommandLinks links)
    : state_(state), graph_(graph), label_(label), writer_(writer), svc_(services), links_(std::move(links)) {}

void GraphicsCommands::DrawLabel() {
  // Read before Check3 is tested, because the first call loads the dialog's defaults and clears
  // that option.
  const std::string text = label_.LabelToDraw();
  if (!label_.Check3.Value) return;
  PrintUserLabel(graph_.Canvas(), state_, text);
  graph_.RefreshPicture();
}

void GraphicsCommands::PrintGraphics_Click() {
  // Read once, so the swap back always matches the swap made here even if the setting changes
  // while the printer dialog is open.
  const bool palette = state_.colours.PrintWithDefaultColours;
  if (palette) {
    SwapPrintColours(state_.colours, SavedDisplayColours, 1);
    graph_.Redraw(-1);
  }
  if (links_.BusyPointer) links_.BusyPointer(true);
  // Every way out after this point goes through here, so the pointer, the colours and the
  // unlabelled picture are restored on cancel and on failure too.
  auto finish = [&](const std::string& error) {
    if (links_.BusyPointer) links_.BusyPointer(false);
    if (!error.empty())
      svc_.prompter->Message(error, kPrintGraphicsTitle, MsgButtons::OK, MsgIcon::Exclamation);
    if (palette) SwapPrintColours(state_.colours, SavedDisplayColours, 0);
    graph_.Redraw(-1);
  };
  PrinterChoice choice = links_.ChoosePrinter ? links_.ChoosePrinter() : PrinterChoice{nullptr, false, "No printer.", {}};
  if (choice.cancelled || !choice.device) {
    finish(choice.cancelled ? std::string() : (choice.error.empty() ? "No printer." : choice.error));
    return;
  }
  DrawLabel();
  PrintGraphPicture(*choice.device, graph_.Picture());
  // Runs while the device still exists, since it ends the document on it; the device is released
  // only afterwards.
  const std::string error = choice.finish ? choice.finish() : std::string();
  choice.device.reset();  // ends the document
  finish(error);
}

void GraphicsCommands::SaveGraphics_Click() {
  FileDialogSpec spec;
  spec.filter = kSaveGraphicsFilter;
  spec.filterIndex = 5;
  spec.initialDir = state_.folders.DataFolder;
  spec.overwritePrompt = true;
  std::optional<std::string> file = svc_.prompter->SaveFile(spec);
  // Cancel leaves before anything is drawn, so no redraw is needed.
  if (!file) return;
  std::string name = *file;
  // A name without an extension the writer knows takes the chosen filter's.
  if (writer_.EncoderIndexOfExtension("*." + ImageWriter::ExtensionOfPath(name)) < 0) {
    // Same order as the entries of kSaveGraphicsFilter; the filter index counts from 1, so 2 gives
    // ".png".
    static const char* const kExt[] = {".bmp", ".png", ".gif", ".tif", ".jpg"};
    int idx = links_.SaveFilterIndex ? links_.SaveFilterIndex() : 5;
    if (idx < 1 || idx > 5) idx = 5;
    name += kExt[idx - 1];
  }
  DrawLabel();
  std::string error;
  auto previous = writer_.onError;
  // The handler refers to the local error text, so the previous one must be put back before this
  // function returns.
  writer_.onError = [&error](int, const std::string& text) { error = text; };
  const bool ok = writer_.PictureBoxToFile(graph_.Picture(), name, 85);
  writer_.onError = previous;
  graph_.Redraw(-1);
  if (!ok)
    svc_.prompter->Message(error.empty() ? "The graphics file was not written: " + name : error + ": " + name,
                           kSaveGraphicsTitle, MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace vorn
