/*
 * Builds the three start windows and runs their loads. The splash window sets its texts, opens the
 * system database and remembers whether that worked. The video offer starts a training program
 * beside the executable, or records that the user should not be asked again. The About window
 * fills in its credits and grows to fit them. Loads are split into RunStep calls, so a failing
 * step shows its window's error box and the next step still runs.
 */
#include "storage/windows/start_windows.h"

#include <algorithm>
#include <exception>

#include "common/edition.h"
#include "platform/shell/shell.h"
#include "storage/program_state.h"
#include "storage/system_db.h"
#include "storage/windows/center_form.h"
#include "storage/windows/program_info.h"

namespace korvalo::windows {

using namespace forms;

namespace {

// Runs one step of a window's load; an error is reported in the window's own
// box and the load goes on.
template <class Step>
void RunStep(Step&& step, void (*report)(int)) {
  // Only std::exception is caught; ErrorNumberOf turns it into the number the box shows, and any
  // other exception leaves the load.
  try {
    step();
  } catch (const std::exception& e) {
    report(ErrorNumberOf(e));
  }
}

}  // namespace

bool OpenOnDesktop(const shell::ShellRequest& request) {
  // The user is told only when the shell refuses the target.
  if (shell::ShellOpen(request.target, request.showCommand)) return true;
  MsgBox(shell::NotOpenedMessage(request.target), vbExclamation);
  return false;
}

void HandOverMinimised(Form& window, const shell::ShellRequest& request) {
  // The window is minimised only on success, so after a failure it stays in place behind the
  // message.
  if (OpenOnDesktop(request)) window.SetWindowState(vbMinimized);
}

// ---------------------------------------------------------------------------

FrmSplash::FrmSplash()
    : Form("frmSplash"),
      Image1(*this, "Image1"),
      Label1(*this, "Label1", CadReleaseLabel(CurrentEdition())),
      lblCompany(*this, "lblCompany", "Company Label"),
      lblWarning(*this, "lblWarning", "Company Label"),
      lblExpect(*this, "lblExpect", "Company Label"),
      lblPrgVer(*this, "lblPrgVer", "Company Label") {
  SetBorderStyle(vbBSNone);
  SetCaption("");
  Move(0, 0, 7200, 4500);
  Image1.Move(120, 120, 2400, 2400);
  Image1.SetBackColor(0x00804000);
  Label1.Move(2760, 120, 4200, 300);
  lblCompany.Move(2760, 540, 4200, 1000);
  lblWarning.Move(120, 2760, 6840, 800);
  lblWarning.SetWordWrap(true);
  lblExpect.Move(120, 3600, 6840, 300);
  lblPrgVer.Move(2760, 1680, 4200, 300);
  OnLoad = [this] { Form_Load(); };
}

void FrmSplash::Form_Load() {
  RunStep(
      [this] {
        lblCompany.SetCaption(kCompanyLines);
        lblWarning.SetCaption(kCopyWarning);
        lblExpect.SetCaption(kRightsNotice);
      },
      ShowSplashError);
  // Without the system database nothing else runs: the program ends.
  systemDbOpened_ = OpenSystemDatabase();
  // If the database cannot be opened, the load stops: the version and centring steps are skipped,
  // and SystemDatabaseOpened() reports false. The open call runs outside RunStep, so an exception
  // from it is not shown in the splash box.
  if (!systemDbOpened_) return;
  RunStep([this] { lblPrgVer.SetCaption("Program Version: " + ProgramVersion(CurrentEdition())); },
          ShowSplashError);
  RunStep([this] { CenterForm(*this); }, ShowSplashError);
}

// ---------------------------------------------------------------------------

FrmVideoOptions::FrmVideoOptions()
    : Form("frmVideoOptions"),
      Picture1(*this, "Picture1"),
      Label1(*this, "Label1",
             "Welcome to Korvalo! We recommend you view a training video before you begin. Please "
             "choose one of:"),
      optQuick(*this, "optQuick", "&Quick start video (2 min)"),
      optFull(*this, "optFull", "&Full training video (8 min)"),
      optConf(*this, "optConf", "&Configuration video (4 min)"),
      optRemind(*this, "optRemind", "No video, but &remind me next time"),
      optNotAgain(*this, "optNotAgain", "&No video. Do not ask again"),
      cmdOK(*this, "cmdOK", "&Ok") {
  SetCaption("Korvalo training video options");
  SetBorderStyle(vbFixedDialog);
  Move(0, 0, 6300, 3900);
  Picture1.Move(120, 120, 1800, 2700);
  Label1.Move(2040, 120, 4000, 660);
  Label1.SetWordWrap(true);
  optQuick.Move(2040, 900, 4000, 300);
  // The linked edition hides optFull and moves the three options below it up by 360 to close the
  // gap.
  if (CurrentEdition() == Edition::Standalone) {
    optFull.Move(2040, 1260, 4000, 300);
    optConf.Move(2040, 1620, 4000, 300);
    optRemind.Move(2040, 1980, 4000, 300);
    optNotAgain.Move(2040, 2340, 4000, 300);
  } else {
    optFull.SetVisible(false);
    optConf.Move(2040, 1260, 4000, 300);
    optRemind.Move(2040, 1620, 4000, 300);
    optNotAgain.Move(2040, 1980, 4000, 300);
  }
  cmdOK.Move(4680, 2700, 1215, 375);
  cmdOK.SetDefault(true);
  // Quick start is preselected and OK is the default button, so pressing Enter alone starts the
  // quick video.
  optQuick.SetValue(true);
  cmdOK.OnClick = [this](int) { cmdOK_Click(); };
}

void FrmVideoOptions::cmdOK_Click() {
  // The video runs on its own; a video the desktop cannot open is told.
  const bool standalone = CurrentEdition() == Edition::Standalone;
  // Each video is a program file beside the executable; OpenOnDesktop tells the user about a
  // failure, and the dialog closes anyway.
  const auto video = [](const char* file) { OpenOnDesktop({FileBesideProgram(file), shell::SW_SHOWNORMAL}); };
  if (optQuick.Value()) {
    video(standalone ? kStandaloneQuickVideo : kQuickVideo);
  } else if (standalone && optFull.Value()) {
    video(kStandaloneFullVideo);
  } else if (optConf.Value()) {
    video(standalone ? kStandaloneConfigurationVideo : kConfigurationVideo);
  } else if (optNotAgain.Value()) {
    MsgBox(kVideoNotAgainText, vbInformation);
    StopVideoPrompt();
  }
  Unload();
}

// ---------------------------------------------------------------------------

FrmAbout::FrmAbout()
    : Form("frmAbout"),
      Image1(*this, "Image1"),
      lblVersion(*this, "lblVersion", "Version: 1.8.0"),
      lblACAD_Version(*this, "lblACAD_Version", CadReleaseLabel(CurrentEdition())),
      Label1(*this, "Label1", "Credits"),
      txtCredits(*this, "txtCredits"),
      lblCompany(*this, "lblCompany", kCompanyName),
      lblAddress(*this, "lblAddress", kCompanyAddress),
      lblPhone(*this, "lblPhone", kCompanyPhone),
      lblFax(*this, "lblFax", kCompanyFax),
      cmdOk(*this, "cmdOk", "&OK") {
  SetCaption("About");
  SetBorderStyle(vbFixedDialog);
  Move(0, 0, 6900, 5400);
  Image1.Move(120, 120, 2400, 2400);
  lblVersion.Move(2760, 120, 3900, 300);
  lblACAD_Version.Move(2760, 480, 3900, 300);
  lblCompany.Move(2760, 960, 3900, 300);
  lblAddress.Move(2760, 1260, 3900, 300);
  lblPhone.Move(2760, 1560, 3900, 300);
  lblFax.Move(2760, 1860, 3900, 300);
  Label1.Move(120, 2640, 2400, 300);
  txtCredits.Move(120, 2940, 6540, 1560);
  txtCredits.SetWordWrap(true);
  txtCredits.SetBorderStyle(1);
  txtCredits.SetBackColor(vbWindowBackground);
  cmdOk.Move(5400, 4560, 1215, 375);
  cmdOk.SetDefault(true);
  OnLoad = [this] { Form_Load(); };
  cmdOk.OnClick = [this](int) { Unload(); };
}

void FrmAbout::Form_Load() {
  // Each step stands alone, so a failure in one still lets the credits and version fill in.
  // FitCredits centres the window again after any growth.
  RunStep([this] { CenterForm(*this); }, ShowAboutError);
  // The picture is the splash window's: both show the program's emblem.
  RunStep([this] { Image1.SetBackColor(0x00804000); }, ShowAboutError);
  RunStep(
      [this] {
        // The caption set at design time goes through FillCredits, which changes it in place, and
        // is written back before it is measured.
        std::string credits = txtCredits.Caption();
        FillCredits(credits);
        txtCredits.SetCaption(credits);
        FitCredits();
      },
      ShowAboutError);
  RunStep([this] { lblVersion.SetCaption("Version: " + ProgramVersion(CurrentEdition())); },
          ShowAboutError);
}

// The credits box grows until every credit shows, as far as the screen has
// room, and the window with it; the OK button stays below the box and the
// window centred.
void FrmAbout::FitCredits() {
  // The growth is the smaller of what the text lacks and what the screen has left. Example: text
  // needing 2400 in a 1560 box lacks 840; a 5400 window on a 9000 screen has 3600 spare, so the
  // box, the OK button's top and the window each grow or move by 840.
  const int missing = txtCredits.CaptionHeight() - txtCredits.Height();
  const int room = ScreenHeight() - Height();
  const int grow = std::min(missing, room);
  // Text that already fits, or a window with no room left on the screen, leaves the layout
  // unchanged.
  if (grow <= 0) return;
  txtCredits.SetHeight(txtCredits.Height() + grow);
  cmdOk.SetTop(cmdOk.Top() + grow);
  SetHeight(Height() + grow);
  CenterForm(*this);
}

}  // namespace korvalo::windows
