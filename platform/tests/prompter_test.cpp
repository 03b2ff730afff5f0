/*
 * Checks the prompters that need no user: one gives each button set's fixed default answer, the
 * other takes queued answers and records each prompt it was given. The two share one fallback, so
 * a script that has run out of message answers behaves like the headless prompter. Input and file
 * prompts have no such default and come back empty instead.
 */
#include <gtest/gtest.h>

#include "platform/prompter.h"

namespace vorn {
namespace {

TEST(PrompterTest, DefaultAnswerIsTheFirstButton) {
  const struct {
    MsgButtons b;
    MsgResult r;
  } cases[] = {{MsgButtons::OK, MsgResult::OK},           {MsgButtons::OKCancel, MsgResult::OK},
               {MsgButtons::AbortRetryIgnore, MsgResult::Abort}, {MsgButtons::YesNoCancel, MsgResult::Yes},
               {MsgButtons::YesNo, MsgResult::Yes},       {MsgButtons::RetryCancel, MsgResult::Retry}};
  HeadlessPrompter headless;
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultAnswer(c.b), c.r);
    EXPECT_EQ(headless.Message("x", "", c.b, MsgIcon::None), c.r);
  }
  EXPECT_FALSE(headless.Input("p", "t", "d"));
  EXPECT_FALSE(headless.OpenFile({}));
  EXPECT_FALSE(headless.SaveFile({}));
}

TEST(PrompterTest, ScriptedPrompterRecordsEveryPromptAndAnswersFromItsScripts) {
  ScriptedPrompter p;
  // One answer for two messages: the first takes No, the second finds the queue empty and gets
  // Retry, the first button of RetryCancel.
  p.answers = {MsgResult::No};
  // The nullopt is a scripted cancel and uses up an entry. The second Input takes it and the third
  // finds no entry left, yet both come back empty.
  p.inputs = {std::string("12.5"), std::nullopt};
  p.files = {std::string("/tmp/a.cal")};

  EXPECT_EQ(p.Message("Save first?", "Load Cal", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
  // The script is used up: the first button.
  EXPECT_EQ(p.Message("Again?", "", MsgButtons::RetryCancel, MsgIcon::Exclamation), MsgResult::Retry);
  EXPECT_EQ(p.Input("Sweeps", "Sweeps to capture", "10"), "12.5");
  EXPECT_FALSE(p.Input("Sweeps", "Sweeps to capture", "10"));
  EXPECT_FALSE(p.Input("Sweeps", "", ""));  // empty script cancels

  FileDialogSpec spec;
  spec.title = "Save Cal";
  spec.filter = "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|";
  spec.filterIndex = 2;
  EXPECT_EQ(p.SaveFile(spec), "/tmp/a.cal");
  EXPECT_FALSE(p.OpenFile(spec));  // empty script cancels

  // Two messages, three inputs, one save and one open make seven. It is an ASSERT because the
  // lines below index up to shown[6].
  ASSERT_EQ(p.shown.size(), 7u);
  using K = ScriptedPrompter::Shown::Kind;
  EXPECT_EQ(p.shown[0].kind, K::Message);
  EXPECT_EQ(p.shown[0].title, "Load Cal");
  EXPECT_EQ(p.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(p.shown[0].icon, MsgIcon::Question);
  EXPECT_EQ(p.shown[1].icon, MsgIcon::Exclamation);
  EXPECT_EQ(p.shown[2].kind, K::Input);
  EXPECT_EQ(p.shown[2].text, "Sweeps");
  EXPECT_EQ(p.shown[2].title, "Sweeps to capture");
  EXPECT_EQ(p.shown[5].kind, K::SaveFile);
  EXPECT_EQ(p.shown[5].file.filter, spec.filter);
  EXPECT_EQ(p.shown[5].file.filterIndex, 2);
  EXPECT_EQ(p.shown[6].kind, K::OpenFile);
  EXPECT_EQ(p.MessageTexts(), (std::vector<std::string>{"Save first?", "Again?"}));
}

}  // namespace
}  // namespace vorn
