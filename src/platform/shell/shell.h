#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// Handing a document, a program, a web page or a mail address to the
// desktop: the desktop's default handler opens it (xdg-open). The program
// does not wait for what is opened, but it does learn whether the desktop
// took the target, so that a caller can say what could not be opened. Tests
// install a hook that records what would have been opened and answers for
// the desktop.
namespace korvalo::shell {

// How the opened window should appear.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

struct ShellRequest {
  std::string target;  // a path, a web address or a "mailto:" address
  int showCommand = SW_SHOWNORMAL;
};

// Answers for the desktop: true when the target counts as opened.
using ShellHook = std::function<bool(const ShellRequest&)>;
// Installs the hook; an empty hook restores the desktop. Returns the previous.
ShellHook SetShellHook(ShellHook hook);
// A hook that only records: every target counts as opened.
template <typename Recorder>
  requires std::is_void_v<std::invoke_result_t<Recorder&, const ShellRequest&>>
ShellHook SetShellHook(Recorder recorder) {
  return SetShellHook(ShellHook([record = std::move(recorder)](const ShellRequest& r) mutable {
    record(r);
    return true;
  }));
}

// The longest wait for the desktop's answer (milliseconds). An opener that
// has not answered by then is busy opening the target (some run the chosen
// program in the foreground): that counts as opened, and it runs on.
inline constexpr int kDesktopAnswerWaitMs = 2000;

// Opens the target through the hook or the desktop. False when it could not
// be opened: a file target that is not there (nothing is started then), no
// opener on the desktop, or an opener that answered with a failure.
bool ShellOpen(const std::string& target, int showCommand = SW_SHOWNORMAL);

// What the user is told when the target could not be opened; it names the
// file, the web page or the mail address.
std::string NotOpenedMessage(const std::string& target);

// The program's web pages and mail addresses.
inline constexpr const char* kFaqPage = "https://korvalo.example/faq.html";
inline constexpr const char* kHomePage = "https://korvalo.example/";
inline constexpr const char* kSupportAddress = "support@korvalo.example";
inline constexpr const char* kCommentsAddress = "comments@korvalo.example";

// The Help menu's web page and mail requests.
ShellRequest FaqPage();
ShellRequest SupportMail();
ShellRequest CommentsMail();
ShellRequest HomePage();

}  // namespace korvalo::shell
