// The colour dialog's roles, picks and defaults, and the print palette swap.

#include <gtest/gtest.h>

#include "graph/colour_scheme.h"

namespace vorn {
namespace {

// Replaces the colour picker with a queue and records what the dialog triggers. Each click takes
// the front entry of picks, so a test must queue one entry per click; an empty optional stands for
// cancel. The controller works on roles itself, so roles must be declared before it.
struct ColourDialog : ::testing::Test {
  ColourRoles roles;
  std::vector<std::optional<int32_t>> picks;
  int schemes = 0;
  std::vector<int> redraws;
  ColoursController dlg{roles, ColourSchemeLinks{[this]() -> std::optional<int32_t> {
                                                   auto p = picks.front();
                                                   picks.erase(picks.begin());
                                                   return p;
                                                 },
                                                 [this] { ++schemes; }, [this](int16_t m) { redraws.push_back(m); }, {}}};
};

TEST_F(ColourDialog, ColourForms) {
  struct Case {
    int32_t value;
    bool accepted;
  };
  // Accepted are plain colours from 0 to 0x00FFFFFF and system colours from 0x80000000 up to index
  // 0x1E. The value -2147483643 is 0x80000005, while 0x80000105 fails although its low byte is a
  // valid index.
  const Case cases[] = {{0, true},           {0x00FFFFFF, true},        {0x00D3AE7D, true},
                        {-2147483643, true}, {-2147483633, true},       {static_cast<int32_t>(0x8000001E), true},
                        {-1, false},         {0x01000000, false},       {static_cast<int32_t>(0x8000001F), false},
                        {static_cast<int32_t>(0x80000105), false}};
  for (const Case& c : cases) EXPECT_EQ(IsColourValue(c.value), c.accepted) << c.value;
  EXPECT_EQ(DefaultOfPreview(8), -2147483643);
  EXPECT_EQ(DefaultOfPreview(9), -2147483633);
  EXPECT_EQ(DefaultOfPreview(10), 13872765);
  EXPECT_STREQ(PreviewLabel(3), "Data trace / mkr readout");
}

TEST_F(ColourDialog, PickingAGraphRoleRedrawsAWindowRoleAlsoReappliesTheScheme) {
  dlg.Form_Load();
  // Used up in click order: box 2, box 9, then the cancelled box 1.
  picks = {0x000000FF, 0x00112233, std::nullopt};
  dlg.Picture_Click(2);
  EXPECT_EQ(roles.GridColour, 0x000000FF);
  // Boxes are numbered from 1 and Preview from 0, so box 2 is Preview[1].
  EXPECT_EQ(dlg.Preview[1], 0x000000FF);
  EXPECT_EQ(schemes, 0);
  dlg.Picture_Click(9);
  EXPECT_EQ(roles.ButtonColour, 0x00112233);
  EXPECT_EQ(schemes, 1);
  EXPECT_EQ(redraws, (std::vector<int>{-1, -1}));
  dlg.Picture_Click(1);
  EXPECT_EQ(dlg.PickedColour, -1);
  EXPECT_EQ(roles.GraphBackColour, ColourRoles{}.GraphBackColour) << "cancel changes nothing";
  EXPECT_EQ(redraws.size(), 2u) << "and does not redraw";
}

TEST_F(ColourDialog, SetDefaultsKeepsThePrintOptionAndTheLoadResetsTheButtons) {
  roles.GridColour = 5;
  roles.BackColour = 7;
  roles.PrintWithDefaultColours = false;
  dlg.Command1_Click();
  EXPECT_EQ(roles, (ColourRoles{.PrintWithDefaultColours = false}));
  EXPECT_EQ(schemes, 1);
  roles.ButtonColour = 1;
  roles.ButtonOnColour = 2;
  dlg.Form_Load();
  // Loading the dialog writes the default back into the role itself, not just into its preview.
  EXPECT_EQ(roles.ButtonColour, -2147483633);
  EXPECT_EQ(dlg.Preview[9], 13872765);
  EXPECT_FALSE(dlg.Check1.Value);
}

TEST_F(ColourDialog, PrintPaletteSwapRoundTrip) {
  ColourRoles custom;
  // Gives each role a different colour, so two roles exchanged on the way back would show up.
  for (int box = 1; box <= kColourRoleCount; ++box) RoleOfPreview(custom, box) = 0x00010101 * box;
  roles = custom;
  std::array<int32_t, kColourRoleCount> saved{};
  // A 1 stores the current colours in saved and puts in the defaults; the 0 below brings them back
  // from the same array.
  SwapPrintColours(roles, saved, 1);
  EXPECT_EQ(roles, ColourRoles{});
  SwapPrintColours(roles, saved, 0);
  EXPECT_EQ(roles, custom);
}

}  // namespace
}  // namespace vorn
