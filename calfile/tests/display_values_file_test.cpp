// A channel's reference and sensitivity from a status or calibration file: what no pane
// header can show (1e300 prints 301 digits, 1e-300 prints "0.00") is limited to the
// nearest value the header shows, and the load says so; every other value stays as read.

#include <gtest/gtest.h>

#include <string>

#include "calfile/cal_file_commands.h"
#include "calfile/cal_file_writer.h"
#include "cal_file_fixtures.h"

namespace vorn {
namespace {

TEST(DisplayValuesFromAFile, WhatNoHeaderShowsIsLimitedAndSaid) {
  struct Case {
    const char* graph;
    double ref, scale;        // in the file
    double inRef, inScale;    // in force after the load
    const char* said;         // the message's list, "" for none
  };
  const Case cases[] = {
      {"LogMag", 1e300, 1, 999999999999999, 1, "CH2 reference 1E+300 is now 999999999999999"},
      {"LogMag", 0, 1e300, 0, 999999999999999, "CH2 sensitivity 1E+300 is now 999999999999999"},
      {"LogMag", 1e15, 1e15, 999999999999999, 999999999999999,
       "CH2 reference 1E+15 is now 999999999999999; CH2 sensitivity 1E+15 is now 999999999999999"},
      {"Phase", -1e15, 10, -999999999999999, 10, "CH2 reference -1E+15 is now -999999999999999"},
      {"LogMag", 0, 1e-300, 0, 0.001, "CH2 sensitivity 1E-300 is now 0.001"},
      {"LogMag", 0, -1e-300, 0, -0.001, "CH2 sensitivity -1E-300 is now -0.001"},
      {"Polar linear", 0, 0.005, 0, 0.01, "CH2 sensitivity 0.005 is now 0.01"},
      // What the header shows as it is.
      {"LogMag", 999999999999999, 0.001, 999999999999999, 0.001, ""},
      {"LogMag", -20, 0, -20, 0, ""},
      {"Polar linear", 0, 0.01, 0, 0.01, ""},
      {"Smith", 1e14, 0, 1e14, 0, ""},
      {"Smith", 0, 1e-300, 0, 1e-300, ""},  // a Smith chart shows no sensitivity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.graph) + " " + std::to_string(c.ref) + " " + std::to_string(c.scale));
    test::FullStateOptions o;
    o.points = 11;
    o.storedPoints = 11;
    auto file = test::FullState(o);
    DisplayChannel& d = file->display.DisplayChannels[1];
    d.GraphType = c.graph;
    d.RefValue = c.ref;
    d.ScalePerDiv = c.scale;
    for (const bool status : {true, false}) {
      const std::string bytes = status ? WriteStatusFile(*file) : WriteCalFile(*file);
      VnaState state;
      TestServices ts;
      test::RecordingHost host;
      ASSERT_EQ(ReadCalFile(state, bytes, host.host, ts.Get()).outcome, CalReadOutcome::Read);
      const DisplayChannel& in = state.display.DisplayChannels[1];
      EXPECT_EQ(in.RefValue, c.inRef);
      EXPECT_EQ(in.ScalePerDiv, c.inScale);
      std::vector<std::string> said;
      for (const std::string& m : ts.prompter.MessageTexts())
        if (m.rfind("Display values", 0) == 0) said.push_back(m);
      if (*c.said == '\0') {
        EXPECT_TRUE(said.empty()) << said.front();
      } else {
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], std::string("Display values no pane can show were limited: ") + c.said + ".");
      }
      for (int k : {0, 2, 3}) {
        EXPECT_EQ(state.display.DisplayChannels[k].RefValue, file->display.DisplayChannels[k].RefValue);
        EXPECT_EQ(state.display.DisplayChannels[k].ScalePerDiv, file->display.DisplayChannels[k].ScalePerDiv);
      }
    }
  }
}

}  // namespace
}  // namespace vorn
