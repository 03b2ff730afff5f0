// Draws the module dialog's six orientation pictures into a folder (the build puts
// them in the install folder): make_ecal_pictures <folder>

#include <QGuiApplication>

#include <cstdio>

#include "calkit/gui/ecal_box_view.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ecal_pictures <folder>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  return vorn::WriteEcalPictures(argv[1]) ? 0 : 1;
}
