// Writes the demonstration calibrations DefCal1.cal to DefCal4.cal into the folder
// given as the only argument (created when missing).

#include <cstdio>
#include <string>

#include "calfile/tools/demo_cal_sets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_cals <folder>\n");
    return 2;
  }
  const std::string r = vorn::WriteDemoCalFiles(argv[1]);
  if (r != "OK") {
    std::fprintf(stderr, "make_demo_cals: %s\n", r.c_str());
    return 1;
  }
  return 0;
}
