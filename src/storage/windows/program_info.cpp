/*
 * Maps the build's edition to the version and release texts the start-up and About windows show,
 * and builds those windows' error boxes from an error number.
 */
#include "storage/windows/program_info.h"

#include "platform/forms/forms.h"

namespace korvalo::windows {

// A2004 and R14 give 1.8.6, A2000 and the standalone edition give 1.8.5, and any value outside
// these four falls through to 1.8.6.
std::string ProgramVersion(Edition edition) {
  switch (edition) {
    case Edition::A2004:
    case Edition::R14:
      return "1.8.6";
    case Edition::A2000:
    case Edition::Standalone:
      return "1.8.5";
  }
  return "1.8.6";
}

// An empty label results for the standalone edition and for any value outside the four.
std::string CadReleaseLabel(Edition edition) {
  switch (edition) {
    case Edition::A2004:
      return "For AutoCAD 2004";
    case Edition::A2000:
      return "For AutoCAD 2000";
    case Edition::R14:
      return "For AutoCAD R14";
    case Edition::Standalone:
      return "";
  }
  return "";
}

// The splash and About texts differ only in wording and line breaks; both include the number and
// the support contacts from forms.
std::string SplashErrorText(int number) {
  return "Unknown Error Number " + std::to_string(number) + " has occurred.\n" +
         "Please contact support by telephone at " + forms::kSupportPhone + " or by e-mail at " +
         forms::kSupportMail + ".";
}

std::string AboutErrorText(int number) {
  return "Unknown Error Number " + std::to_string(number) + " has occurred.  If the error persists\n" +
         "please call support at " + forms::kSupportPhone + " or write to " + forms::kSupportMail + ".";
}

// Both boxes use the information icon, not an error icon.
void ShowSplashError(int number) {
  forms::MsgBox(SplashErrorText(number), forms::vbInformation, "Unknown Error");
}

void ShowAboutError(int number) {
  forms::MsgBox(AboutErrorText(number), forms::vbInformation, "Unknown Error");
}

}  // namespace korvalo::windows
