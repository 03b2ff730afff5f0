#pragma once
// Print Graphics and Save Graphics: the graph picture on a printer page (scaled by a
// fraction of the smaller page-to-picture ratio, so it always fits the page) and in an
// image file, with the user's graphics label written on it first and, for printing, the
// default palette in force while the page is drawn.

#include <QImage>
#include <QPagedPaintDevice>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "graph/colour_scheme.h"
#include "graph/graph_label_dialog.h"
#include "graph/image_writer.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class GraphDisplay;

// Where a picture of `picture` pixels goes on a page of `page` pixels: 0.95 (portrait)
// or 0.92 of the largest scale that fits, at the left edge, below a top margin of the
// picture's height where the page leaves room for it. Empty for an empty picture.
QRect GraphPrintRect(QSize picture, QSize page);

// Draws the picture on the device's current page.
void PrintGraphPicture(QPagedPaintDevice& printer, const QImage& picture);

// A captured window on a page: fitted to 80 % of the printable area with its aspect
// kept, 0.1 of its own printed width from the left and 0.1 of its height from the top.
QRectF PicturePageRect(QSizeF picture, QSizeF printable);
void PrintPictureOnPage(QPagedPaintDevice& printer, const QImage& picture);

inline constexpr const char* kPrintGraphicsTitle = "Print Graphics";
inline constexpr const char* kSaveGraphicsTitle = "Save Graphics";
inline constexpr const char* kSaveGraphicsFilter =
    "Bitmat (*.bmp)|*.bmp|PNG_files(*.png)|*.png|GIF_files(*.gif)|*.gif|TIF_files(*.tif)|*.tif|JPEG_files(*.jpg)|*.jpg|";

// The printer the user chose: a device to draw on, nothing on Cancel, or an error text.
struct PrinterChoice {
  std::unique_ptr<QPagedPaintDevice> device;
  bool cancelled = false;
  std::string error;
  // After the page was drawn: ends the document on `device` (a print to a file is then
  // written into place) and gives the failure's text, empty on success. Unset: the
  // document ends when the device goes.
  std::function<std::string()> finish;
};

struct GraphicsCommandLinks {
  std::function<PrinterChoice()> ChoosePrinter;  // the printer dialog
  std::function<void(bool)> BusyPointer;
  // The chosen filter (1-based) of the last save dialog, for a name without a known
  // extension; 5 (JPEG) when not known.
  std::function<int()> SaveFilterIndex;
};

class GraphicsCommands {
public:
  GraphicsCommands(VnaState& state, GraphDisplay& graph, GraphLabelController& label, ImageWriter& writer,
                   const Services& services, GraphicsCommandLinks links);

  void PrintGraphics_Click();
  void SaveGraphics_Click();

  std::array<int32_t, kColourRoleCount> SavedDisplayColours{};

private:
  void DrawLabel();

  VnaState& state_;
  GraphDisplay& graph_;
  GraphLabelController& label_;
  ImageWriter& writer_;
  Services svc_;
  GraphicsCommandLinks links_;
};

}  // namespace vorn
