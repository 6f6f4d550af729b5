/*
 * Builds the standalone frame: a menu tree whose items each name their parent, an MDI frame whose
 * one child is the drawing window, and the load, close, resize and About handlers that keep the
 * floating editor in step with it. Form_Load sets the shared viewer colours and the pixel scale,
 * sizes the restored frame, maximises and shows it, then hooks it and puts the editor on top.
 * Form_QueryUnload asks once; after a confirmed exit, `ExitConfirmed` lets later queries pass
 * unasked. Resize and the About window's unload chain the frame's and editor's window states.
 */
#include "standalone/frm_main.h"

#include <algorithm>
#include <exception>

#include "standalone/activation.h"
#include "standalone/standalone_state.h"

// The frame: its menus, load, size, close and the About command. The window
// arrangements are in frm_main_arrange.cpp.
namespace korvalo::standalone {

using namespace forms;

// Members are built in header order, not list order; the header declares `mnuLayerMain` before
// `mnuLayer1` and `mnuLayer2`, which are built on its items 0 and 1 (item 1 created here by
// `Load(1)`), so that order must stay.
FrmMain::FrmMain(editor::FrmEditor& editor, ViewerLink& viewer)
    : Form("frmMain"),
      mnuFile(*this, "mnuFile", "&File"),
      mnuNew(mnuFile, "mnuNew", "&New"),
      mnuOpen(mnuFile, "mnuOpen", "&Open"),
      mnuDividFile1(mnuFile, "mnuDividFile1", "-"),
      mnuCADLink(mnuFile, "mnuCADLink", "Drawing file link"),
      mnuRelocateCAD(mnuCADLink, "mnuRelocateCAD", "Re&locate drawing file"),
      mnuCurrentCAD(mnuCADLink, "mnuCurrentCAD", "Current drawing file path"),
      mnuDivideFile2(mnuFile, "mnuDivideFile2", "-"),
      mnuHistory(mnuFile, "mnuHistory", "No recent projects"),
      mnuDividFile2(mnuFile, "mnuDividFile2", "-"),
      mnuExit(mnuFile, "mnuExit", "E&xit"),
      mnuEdit(*this, "mnuEdit", "&Edit"),
      mnuSaveParcel(mnuEdit, "mnuSaveParcel", "&Save parcel"),
      mnuCancelParcel(mnuEdit, "mnuCancelParcel", "&Cancel parcel"),
      mnuEditMode(mnuEdit, "mnuEditMode", "Edit mode"),
      mnuDeleteParcel(mnuEdit, "mnuDeleteParcel", "&Delete parcel"),
      mnuInsertParcel(mnuEdit, "mnuInsertParcel", "&Insert parcel"),
      mnuDivideEdit1(mnuEdit, "mnuDivideEdit1", "-"),
      mnuDeleteCourse(mnuEdit, "mnuDeleteCourse", "Delete course"),
      mnuInsertBefore(mnuEdit, "mnuInsertBefore", "Insert before"),
      mnuInsertAfter(mnuEdit, "mnuInsertAfter", "Insert after"),
      mnuFlipBearing(mnuEdit, "mnuFlipBearing", "Flip &bearing"),
      mnuDividEdit2(mnuEdit, "mnuDividEdit2", "-"),
      mnuChangeLineCurve(mnuEdit, "mnuChangeLineCurve", "Change to curve"),
      mnuNorthing(mnuEdit, "mnuNorthing", "Restore all to North"),
      mnuView(*this, "mnuView", "&View"),
      mnuSizePicture(mnuView, "mnuSizePicture", "Full picture"),
      mnuMiniWin(mnuView, "mnuMiniWin", "Minimize window"),
      mnuRefresh(mnuView, "mnuRefresh", "Refresh"),
      mnuDividView1(mnuView, "mnuDividView1", "-"),
      mnuBackColour(mnuView, "mnuBackColour", "Drawing Back Colour"),
      mnuWhite(mnuBackColour, "mnuWhite", "White"),
      mnuBlack(mnuBackColour, "mnuBlack", "Black"),
      mnuYellow(mnuBackColour, "mnuYellow", "Yellow"),
      mnuBlue(mnuBackColour, "mnuBlue", "Blue"),
      mnuForeColour(mnuView, "mnuForeColour", "Drawing Fore Colour"),
      mnuFOriginal(mnuForeColour, "mnuFOriginal", "Original"),
      mnuFWhite(mnuForeColour, "mnuFWhite", "White"),
      mnuFBlack(mnuForeColour, "mnuFBlack", "Black"),
      mnuFYellow(mnuForeColour, "mnuFYellow", "Yellow"),
      mnuFBlue(mnuForeColour, "mnuFBlue", "Blue"),
      mnuOptions(*this, "mnuOptions", "O&ptions"),
      mnuSetting(mnuOptions, "mnuSetting", "Project options"),
      mnuVerfyCurves(mnuOptions, "mnuVerfyCurves", "Verify area in curves"),
      mnuAutoInvert(mnuOptions, "mnuAutoInvert", "Auto invert"),
      mnuVerfyTangent(mnuOptions, "mnuVerfyTangent", "Verify tangential curves"),
      mnuMiniWindow(mnuOptions, "mnuMiniWindow", "Minimize during grab"),
      mnuReport(*this, "mnuReport", "&Report"),
      mnuFullReport(mnuReport, "mnuFullReport", "Full report"),
      mnuSumReport(mnuReport, "mnuSumReport", "Summary report"),
      mnuPicReport(mnuReport, "mnuPicReport", "Picture report"),
      mnuWindows(*this, "mnuWindows", "&Windows"),
      mnuNativeView(mnuWindows, "mnuNativeView", "Native view"),
      mnuSplitVertical(mnuWindows, "mnuSplitVertical", "Split vertical"),
      mnuHelpMain(*this, "mnuHelpMain", "&Help"),
      mnuHelp(mnuHelpMain, "mnuHelp", "Help"),
      mnuVideos(mnuHelpMain, "mnuVideos", "&Training videos"),
      mnuVideoQuick(mnuVideos, "mnuVideoQuick", "&Quick start video"),
      mnuVideoFullTraining(mnuVideos, "mnuVideoFullTraining", "Full training video"),
      mnuVideoConfg(mnuVideos, "mnuVideoConfg", "Configuration video"),
      mnuAbout(mnuHelpMain, "mnuAbout", "About Korvalo"),
      mnuFAQ(mnuHelpMain, "mnuFAQ", "FA&Q online"),
      mnuSupport(mnuHelpMain, "mnuSupport", "Email support"),
      mnuComment(mnuHelpMain, "mnuComment", "Email comments"),
      mnuWebsite(mnuHelpMain, "mnuWebsite", "Korvalo website"),
      mnuLayerMain(*this, "mnuLayerMain", ""),
      mnuLayer1(mnuLayerMain(0), "mnuLayer1", ""),
      mnuLayer2(mnuLayerMain.Load(1), "mnuLayer2", ""),
      editor_(editor),
      viewer_(viewer) {
  SetCaption("Korvalo");
  SetBackColor(vbApplicationWorkspace);
  // The frame is made an MDI frame before the drawing window is given it as parent.
  MakeMdiFrame(*this);
  SetMdiParent(frmView, *this);

  // One item of each colour menu, the first in each, starts ticked.
  mnuWhite.SetChecked(true);
  mnuFOriginal.SetChecked(true);
  // Both layer pop-up items exist here (0 built with the array, 1 by `Load(1)`); hiding them keeps
  // them out of the menu bar.
  mnuLayerMain(0).SetVisible(false);
  mnuLayerMain(1).SetVisible(false);
  // The layer items show the layers' names as written ("A&B" with its "&").
  mnuLayerMain(0).SetItemCaptionsAsWritten(true);
  mnuLayerMain(1).SetItemCaptionsAsWritten(true);

  // The extra argument of QueryUnload and the cancel flag of Unload are ignored.
  OnLoad = [this] { Form_Load(); };
  OnQueryUnload = [this](int& cancel, int) { Form_QueryUnload(cancel); };
  OnResize = [this] { Form_Resize(); };
  OnUnload = [this](int&) { Form_Unload(); };

  mnuExit.OnClick = [this](int) { Unload(); };
  mnuAbout.OnClick = [this](int) { mnuAbout_Click(); };
  mnuNativeView.OnClick = [this](int) { ArrangeNativeView(); };
  mnuSplitVertical.OnClick = [this](int) { ArrangeSplitView(); };
}

// The window is unhooked here too, for a frame destroyed without a confirmed QueryUnload; the
// About window is released before the remaining members.
FrmMain::~FrmMain() {
  UnhookMainWindow(*this);
  about_.reset();
}

void FrmMain::Form_Load() {
  StandaloneState& state = Standalone();
  // The menu icons of the layer items come with the layer menus.
  state.GrabbedTokens.clear();
  // Pixels per twip from the screen height in both units: 1080 pixels over 16200 twips gives
  // 0.0667.
  state.PixelsPerTwip = static_cast<double>(ScreenHeightPixels()) / ScreenHeight();
  // The restored size is set before maximising, so restoring later returns to it.
  PlaceRestoredFrame();
  SetWindowState(vbMaximized);
  Show(vbModeless);
  // Pending messages are handled after Show, before the colours are set and the window is hooked.
  DoEvents();
  state.ViewerForeColor = kForeColourOriginal;
  state.ViewerBackColor = 0x00FFFFFF;
  HookMainWindow(*this);
  editor_.SetTopMost(true);
}

void FrmMain::PlaceRestoredFrame() {
  // In the screen's top left corner, as maximised, so that the editor
  // floating below the toolbar at the screen's left covers neither the
  // menus nor the toolbar; three quarters of the screen wide and high, the
  // drawing window beside the editor. Never less than the window
  // arrangements make the frame (the editor's width and 2000 twips; its
  // least height and 985), nor more than the screen.
  const int screenWidth = ScreenWidth();
  const int screenHeight = ScreenHeight();
  const int leastWidth = editor_.Width() + 2000;
  const int leastHeight = EditorMinHeightFor(ScreenHeightPixels()) + 985;
  // Integer three quarters, raised to the least size, capped by the screen: 19200 twips wide with
  // a 6000 editor gives max(14400, 8000) = 14400; with an 18000 editor, 20000 is capped to 19200.
  const int width = std::min(screenWidth, std::max(screenWidth * 3 / 4, leastWidth));
  const int height = std::min(screenHeight, std::max(screenHeight * 3 / 4, leastHeight));
  Move(0, 0, width, height);
}

void FrmMain::Form_QueryUnload(int& cancel) {
  StandaloneState& state = Standalone();
  // Short-circuit: once confirmed, nothing is asked; a No cancels without offering to save; a
  // refused save offer cancels too.
  if (!state.ExitConfirmed &&
      (MsgBox("Exit Korvalo?", vbYesNo, "Korvalo") != vbYes || !editor_.OfferSaveBeforeClosing())) {
    cancel = 1;
    return;
  }
  // Marking the exit confirmed lets every later query pass without asking again.
  UnhookMainWindow(*this);
  state.ExitConfirmed = true;
}

void FrmMain::Form_Resize() {
  // The editor follows the frame into and out of the task bar.
  if (WindowState() == vbMinimized) {
    if (editor_.WindowState() != vbMinimized) editor_.SetWindowState(vbMinimized);
  } else if (editor_.WindowState() != vbNormal) {
    editor_.SetWindowState(vbNormal);
  }
}

// Unloading the frame unloads the editor with it.
void FrmMain::Form_Unload() { editor_.Unload(); }

void FrmMain::mnuAbout_Click() {
  // Each step that fails is reported and the next one runs.
  if (!about_ || !about_->Loaded()) {
    about_ = std::make_unique<windows::FrmAbout>();
    // Closing the About window brings the editor back, and the editor the
    // frame.
    about_->OnUnload = [this](int&) { editor_.SetWindowState(vbNormal); };
  }
  // Each step has its own try, so a failed load still minimises the frame and tries to show the
  // window.
  try {
    about_->Load();
  } catch (const std::exception& e) {
    ShowUnknownError(ErrorNumberOf(e));
  }
  try {
    SetWindowState(vbMinimized);
  } catch (const std::exception& e) {
    ShowUnknownError(ErrorNumberOf(e));
  }
  try {
    about_->Show(vbModeless);
  } catch (const std::exception& e) {
    ShowUnknownError(ErrorNumberOf(e));
  }
}

}  // namespace korvalo::standalone
