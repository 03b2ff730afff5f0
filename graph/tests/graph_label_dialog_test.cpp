// The "Add Label" dialog: the label built by "Add" and the history of five.

#include <gtest/gtest.h>

#include "graph/graph_label_dialog.h"

namespace vorn {
namespace {

struct LabelDialog : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  GraphLabelState label;
  // The controller is built from label and svc, so both must stay declared above it. The fixed
  // date text keeps the expected labels the same on any day.
  GraphLabelController dlg{label, svc, [] { return std::string("19/12/2026"); }};

  void SetUp() override {
    ts.status.SetPanel(3, "12 Term Cal");
    ts.status.SetPanel(4, "P1 Level: 0.0dBm");
    ts.status.SetPanel(5, "Sweep Off");
    dlg.Show();
  }
  void Add(const std::string& t) {
    dlg.LabListText = t;
    dlg.Command1_Click();
  }
};

TEST_F(LabelDialog, AddBuildsTheLabelFromTheOptions) {
  struct Case {
    bool date, status;
    const char* label;
  };
  // Two spaces separate the parts, the status panels come before the date, and one pair of
  // brackets holds whatever is ticked. With nothing ticked the text stays bare.
  const Case cases[] = {
      {false, false, "Filter A"},
      {true, false, "Filter A  (19/12/2026)"},
      {false, true, "Filter A  (12 Term Cal  P1 Level: 0.0dBm  Sweep Off)"},
      {true, true, "Filter A  (12 Term Cal  P1 Level: 0.0dBm  Sweep Off  19/12/2026)"},
  };
  for (const Case& c : cases) {
    dlg.Check1.Value = c.date;
    dlg.Check2.Value = c.status;
    Add("Filter A");
    EXPECT_EQ(label.LabelText, c.label);
  }
  EXPECT_EQ(dlg.LabelToDraw(), "") << "not shown until \"Show\" is ticked";
  dlg.Check3.Value = true;
  EXPECT_EQ(dlg.LabelToDraw(), cases[3].label);
  EXPECT_EQ(label.LabelOptions, (std::array<int16_t, 3>{1, 1, 1}));
  dlg.Check1.Value = dlg.Check2.Value = false;
  // With both options off an empty text gives an empty label, yet it still takes the top place in
  // the history.
  Add("");
  EXPECT_EQ(label.LabelText, "");
  EXPECT_EQ(label.LabelHistory[0], "");
}

TEST_F(LabelDialog, HistoryKeepsFiveMostRecentFirst) {
  // Unused places hold a single space, not an empty text.
  EXPECT_EQ(label.LabelHistory, (std::array<std::string, 5>{" ", " ", " ", " ", " "}));
  for (const char* t : {"a", "b", "c", "d", "e", "f"}) Add(t);
  EXPECT_EQ(label.LabelHistory, (std::array<std::string, 5>{"f", "e", "d", "c", "b"}));
  // "d" moves from third place to the front: "f" and "e" slip down one, "c" and "b" stay, and
  // nothing drops out. Adding the front entry again changes nothing.
  Add("d");
  EXPECT_EQ(label.LabelHistory, (std::array<std::string, 5>{"d", "f", "e", "c", "b"}));
  Add("d");
  EXPECT_EQ(label.LabelHistory, (std::array<std::string, 5>{"d", "f", "e", "c", "b"}));
  EXPECT_EQ(dlg.LabListIndex, 0);
  EXPECT_TRUE(dlg.QueryUnload());
  EXPECT_FALSE(dlg.Visible);
  dlg.Show();
  EXPECT_EQ(label.LabelHistory[0], "d") << "kept while hidden";
}

}  // namespace
}  // namespace vorn
