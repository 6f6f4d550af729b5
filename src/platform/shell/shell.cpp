#include "platform/shell/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace korvalo::shell {
namespace {

ShellHook& Hook() {
  static ShellHook hook;
  return hook;
}

constexpr std::string_view kMailto = "mailto:";

// A web or mail address: a scheme of two or more letters, digits, "+", "-"
// or "." (starting with a letter) and a colon; anything else names a file.
bool IsAddress(const std::string& target) {
  const std::size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool FileIsThere(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// xdg-open in a process of its own, detached: an intermediate child starts
// it and waits, a bounded time, for its answer, which it passes on as its
// own exit; an opener still busy then is left to run on its own, so no
// child is left for the program to reap. True when the opener answered
// success or was still busy.
bool DesktopOpen(const std::string& target) {
  // Everything the child needs is made before the fork: after it, only
  // calls that allocate nothing.
  char program[] = "xdg-open";
  std::string arg = target;
  char* argv[] = {program, arg.data(), nullptr};
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    pid_t opener = 0;
    if (posix_spawnp(&opener, program, nullptr, nullptr, argv, environ) != 0) _exit(1);
    constexpr int kStepMs = 20;
    const timespec step{0, kStepMs * 1000L * 1000L};
    for (int waited = 0; waited < kDesktopAnswerWaitMs; waited += kStepMs) {
      int status = 0;
      const pid_t done = waitpid(opener, &status, WNOHANG);
      if (done == opener) _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
      if (done < 0) _exit(1);
      nanosleep(&step, nullptr);
    }
    _exit(0);
  }
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(child, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

ShellHook SetShellHook(ShellHook hook) { return std::exchange(Hook(), std::move(hook)); }

bool ShellOpen(const std::string& target, int showCommand) {
  if (Hook()) return Hook()(ShellRequest{target, showCommand});
  // A file that is not there is told at once; no opener is started for it.
  if (!IsAddress(target) && !FileIsThere(target)) return false;
  return DesktopOpen(target);
}

std::string NotOpenedMessage(const std::string& target) {
  if (target.starts_with(kMailto)) {
    return "The desktop could not start a mail to " + target.substr(kMailto.size()) +
           ". Please write to that address from your mail program.";
  }
  if (IsAddress(target)) {
    return "The desktop could not open the web page " + target + ". Please open that address in your web browser.";
  }
  if (!FileIsThere(target)) return "The file " + target + " could not be opened: it is not there.";
  return "The desktop could not open the file " + target + ".";
}

ShellRequest FaqPage() { return {kFaqPage, SW_SHOWNORMAL}; }
ShellRequest SupportMail() { return {std::string(kMailto) + kSupportAddress, SW_SHOW}; }
ShellRequest CommentsMail() { return {std::string(kMailto) + kCommentsAddress, SW_SHOW}; }
ShellRequest HomePage() { return {kHomePage, SW_SHOWNORMAL}; }

}  // namespace korvalo::shell
