/*
 * Checks what the training-video offer does in the standalone and linked editions when OK is
 * clicked on each option. SetUp swaps the desktop shell for a hook that records each requested
 * target in opened, so a test sees which video file would have been started without launching
 * anything. Each test sets the edition and program folder, loads the options form, picks an option
 * and clicks OK, then compares opened and any expected message box. TearDown puts the saved hook
 * back and resets program state so tests do not see each other's database or edition.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/edition.h"
#include "platform/forms/testing.h"
#include "platform/shell/shell.h"
#include "storage/program_state.h"
#include "storage/system_db.h"
#include "storage/windows/start_windows.h"
#include "support/temp_folder.h"

// The training-video offer in both editions: what each option's OK starts.
namespace korvalo::standalone::test {
namespace {

using namespace forms;

class VideoOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The previous hook is kept so TearDown can restore it; this recording hook returns nothing,
    // unlike the failing one installed later.
    previous_ = shell::SetShellHook([this](const shell::ShellRequest& r) { opened.push_back(r.target); });
  }
  void TearDown() override {
    shell::SetShellHook(previous_);
    // Drops the system database a test opened before the state reset, so the next test starts
    // without one.
    Program().SystemDb.reset();
    ResetProgramState();
  }
  TempFolder dir;
  forms::testing::PromptScript prompts;
  std::vector<std::string> opened;

 private:
  shell::ShellHook previous_;
};

TEST_F(VideoOptionsTest, StandaloneOffersFiveOptions) {
  SetEdition(Edition::Standalone);
  Program().ProgramFolder = dir.Path();
  BuildSystemDatabase(FileBesideProgram("KorvaloPro.zrq"), Edition::Standalone);
  ASSERT_TRUE(OpenSystemDatabase());
  const std::string folder = dir.Path() + "/";
  struct Case {
    const char* option;
    std::string starts;  // empty: nothing started
  };
  // optNotAgain must stay last: it turns the offer off, and each iteration asserts
  // VideoPromptWanted before loading the form.
  const Case cases[] = {
      {"optQuick", folder + "ZI Ruvaziviru Quick Demo.exe"},
      {"optFull", folder + "ZI Ruvaziviru Full Demo.exe"},
      {"optConf", folder + "ZI Ruvaziviru Options.exe"},
      {"optRemind", ""},
      {"optNotAgain", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    opened.clear();
    ASSERT_TRUE(VideoPromptWanted());
    windows::FrmVideoOptions videos;
    videos.Load();
    // After Load the quick video is the default; the loop below selects the case's option by
    // matching its Name.
    EXPECT_TRUE(videos.optQuick.Value());
    EXPECT_TRUE(videos.optFull.Visible());
    EXPECT_EQ(videos.optFull.Caption(), "&Full training video (8 min)");
    for (OptionButton* o : {&videos.optQuick, &videos.optFull, &videos.optConf, &videos.optRemind,
                            &videos.optNotAgain}) {
      if (o->Name() == c.option) o->SetValue(true);
    }
    const bool notAgain = std::string(c.option) == "optNotAgain";
    // Queued before the click so the prompt script can answer the box that OK raises.
    if (notAgain) prompts.ExpectMsgBox(windows::kVideoNotAgainText, vbInformation);
    videos.cmdOK.PerformClick();
    EXPECT_FALSE(videos.Loaded());
    if (c.starts.empty()) {
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.starts});
    }
    if (notAgain) {
      EXPECT_FALSE(VideoPromptWanted());
    }
  }
}

TEST_F(VideoOptionsTest, LinkedEditionHasNoFullTrainingVideo) {
  SetEdition(Edition::A2004);
  Program().ProgramFolder = dir.Path();
  windows::FrmVideoOptions videos;
  // Checked without Load: in the linked edition the full-video option is hidden, and the
  // configuration option opens kConfigurationVideo from the program folder.
  EXPECT_FALSE(videos.optFull.Visible());
  videos.optConf.SetValue(true);
  videos.cmdOK.PerformClick();
  EXPECT_EQ(opened, std::vector<std::string>{dir.Path() + "/" + windows::kConfigurationVideo});
}

// A video the desktop cannot open is told by its file, in both editions;
// the offer closes all the same.
TEST_F(VideoOptionsTest, AVideoTheDesktopCannotOpenIsTold) {
  // Replaces SetUp's hook, still recording but reporting failure; TearDown restores the hook saved
  // in SetUp.
  shell::SetShellHook([this](const shell::ShellRequest& r) {
    opened.push_back(r.target);
    return false;
  });
  struct Case {
    Edition edition;
    const char* video;
  };
  for (const Case c : {Case{Edition::A2004, windows::kQuickVideo}, Case{Edition::Standalone, windows::kStandaloneQuickVideo}}) {
    SCOPED_TRACE(c.video);
    SetEdition(c.edition);
    Program().ProgramFolder = dir.Path();
    opened.clear();
    windows::FrmVideoOptions videos;
    videos.Load();
    ASSERT_TRUE(videos.optQuick.Value());
    // Each edition has its own quick-video file, and the exclamation message is built from its
    // full path under the program folder.
    const std::string file = dir.Path() + "/" + c.video;
    prompts.ExpectMsgBox(shell::NotOpenedMessage(file), vbExclamation);
    videos.cmdOK.PerformClick();
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(opened, std::vector<std::string>{file});
    EXPECT_FALSE(videos.Loaded());
  }
}

}  // namespace
}  // namespace korvalo::standalone::test
