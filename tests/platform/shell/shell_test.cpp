/*
 * Checks how ShellOpen hands targets to the desktop and what it reports back, along with the
 * not-opened messages and the help menu's requests. DesktopTest points PATH at a folder of its own
 * holding a shell-script xdg-open that appends its first argument to handed.txt and exits with a
 * chosen code. Each case can then compare ShellOpen's answer with what the opener received. SetUp
 * saves PATH and the current shell hook and installs an empty hook; TearDown restores both. The
 * hook tests swap in recording or refusing hooks and put the previous one back themselves.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// The hand-over to the desktop as the program runs it: the desktop's opener
// (xdg-open) is a script of the test's, found on PATH, that notes what it
// was given and answers with the exit it is told.
namespace korvalo::shell {
namespace {

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    previousPath_ = path ? path : "";
    // SetShellHook returns the hook it replaces; keeping it is what lets TearDown restore it.
    previousHook_ = SetShellHook(ShellHook{});
  }
  void TearDown() override {
    setenv("PATH", previousPath_.c_str(), 1);
    SetShellHook(previousHook_);
  }
  // The desktop's opener: none, or one that answers with `exitCode`.
  void UseOpener(std::optional<int> exitCode) {
    const std::string bin = dir.File("bin");
    std::filesystem::create_directories(bin);
    // Removing any earlier script first means a case without an opener really finds no xdg-open,
    // even after a previous case wrote one.
    std::filesystem::remove(bin + "/xdg-open");
    if (exitCode) {
      const std::string script = bin + "/xdg-open";
      std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Handed() << "'\nexit " << *exitCode
                            << "\n";
      chmod(script.c_str(), 0755);
    }
    // PATH holds this folder alone, so no opener installed on the system can answer in place of
    // the script.
    setenv("PATH", bin.c_str(), 1);
  }
  std::string Handed() const { return dir.File("handed.txt"); }
  // Empty when the opener never ran, since each case removes the file first and only the script
  // writes it.
  std::string HandedText() const {
    std::ifstream in(Handed());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempFolder dir;

 private:
  std::string previousPath_;
  ShellHook previousHook_;
};

TEST_F(DesktopTest, ShellOpenSaysWhetherTheDesktopTookTheTarget) {
  struct Case {
    const char* what;
    std::string target;
    std::optional<int> opener;  // none: no opener on the desktop
    bool opened;
    bool handed;  // the opener was started with the target
  };
  const std::string file = dir.File("Quick start.exe");
  std::ofstream(file) << "video";
  const Case cases[] = {
      {"a file, opened", file, 0, true, true},
      {"a file the opener refuses", file, 3, false, true},
      {"a file that is not there", dir.File("Gone.exe"), 0, false, false},
      {"a web page, opened", kFaqPage, 0, true, true},
      {"a mail the opener refuses", "mailto:someone@korvalo.example", 4, false, true},
      {"a web page without an opener", kHomePage, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Handed());
    UseOpener(c.opener);
    EXPECT_EQ(ShellOpen(c.target), c.opened);
    EXPECT_EQ(HandedText(), c.handed ? c.target + "\n" : "");
  }
}

TEST(ShellHook, RecordingHookCountsEveryTargetAsOpened) {
  std::vector<ShellRequest> seen;
  // This hook returns nothing and the test expects ShellOpen to count that as opened; the next
  // hook's false makes it report failure instead.
  const ShellHook previous = SetShellHook([&](const ShellRequest& r) { seen.push_back(r); });
  EXPECT_TRUE(ShellOpen("mailto:a@b.example", SW_SHOW));
  SetShellHook([](const ShellRequest&) { return false; });
  EXPECT_FALSE(ShellOpen("https://korvalo.example/"));
  SetShellHook(previous);
  // Only the first request is recorded, because the refusing hook replaced the recording one
  // before the second call.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].showCommand, SW_SHOW);
}

TEST(NotOpenedMessage, NamesWhatCouldNotBeOpened) {
  TempFolder dir;
  const std::string there = dir.File("Demo.exe");
  std::ofstream(there) << "x";
  struct Case {
    std::string target;
    std::string message;
  };
  const Case cases[] = {
      {"mailto:support@korvalo.example",
       "The desktop could not start a mail to support@korvalo.example. Please write to that address from your mail "
       "program."},
      {"https://korvalo.example/faq.html",
       "The desktop could not open the web page https://korvalo.example/faq.html. Please open that address in your "
       "web browser."},
      {dir.File("Gone.exe"), "The file " + dir.File("Gone.exe") + " could not be opened: it is not there."},
      {there, "The desktop could not open the file " + there + "."},
  };
  for (const Case& c : cases) EXPECT_EQ(NotOpenedMessage(c.target), c.message) << c.target;
}

TEST(ShellRequests, HelpMenuTargets) {
  EXPECT_EQ(FaqPage().target, kFaqPage);
  EXPECT_EQ(FaqPage().showCommand, SW_SHOWNORMAL);
  EXPECT_EQ(SupportMail().target, std::string("mailto:") + kSupportAddress);
  EXPECT_EQ(SupportMail().showCommand, SW_SHOW);
  EXPECT_EQ(CommentsMail().target, std::string("mailto:") + kCommentsAddress);
  EXPECT_EQ(HomePage().target, kHomePage);
}

}  // namespace
}  // namespace korvalo::shell
