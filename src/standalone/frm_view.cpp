/*
 * Builds the drawing window: a two-tab control, each tab holding a viewer and a toolbar of
 * control-array buttons, with index 0 on tab 0 and index 1 loaded onto tab 1. Toolbar clicks turn
 * the button's index into the viewer number, index plus one, and call that viewer's zoom or
 * redraw. A press in either viewer sets PanAnchor and shows the hand pointer, each move recentres
 * the view under the mouse, and EndPan clears the anchor. The wheel, the tab switch and overview
 * placement share ViewWindow, OverviewHwnd and OverviewRect, and call the hooks the viewer link
 * sets, skipping those left unset.
 */
#include "standalone/frm_view.h"

#include <cmath>

#include "standalone/standalone_state.h"
#include "standalone/toolbar_pictures.h"

namespace korvalo::standalone {

using namespace forms;

namespace {

// Side of each square picture button; the faces' lefts step by 422 (50, 472, 894 …), so neighbours
// sit 2 apart.
constexpr int kButton = 420;

int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

FrmView::FrmView()
    : Form("frmView"),
      SSTab1(*this, "SSTab1", {"First View", "Second View"}),
      Dbcocx1(SSTab1.Page(0), "Dbcocx1"),
      Dbcocx2(SSTab1.Page(1), "Dbcocx2"),
      cmdZoomIn(SSTab1.Page(0), "cmdZoomIn"),
      cmdZoomOut(SSTab1.Page(0), "cmdZoomOut"),
      cmdPartLarge(SSTab1.Page(0), "cmdPartLarge"),
      cmdUndo(SSTab1.Page(0), "cmdUndo"),
      cmd100(SSTab1.Page(0), "cmd100"),
      cmdRedraw(SSTab1.Page(0), "cmdRedraw"),
      cmdDone(SSTab1.Page(0), "cmdDone", "Done"),
      cmdLayer1(SSTab1.Page(0), "cmdLayer1", "Layers"),
      cmdLayer2(SSTab1.Page(1), "cmdLayer2", "Layers"),
      cmdHand(*this, "cmdHand") {
  SetCaption("Korvalo");
  SetBackColor(vbWindowBackground);
  // The form is 120 wider and 405 taller than the tab control it holds.
  Move(0, 0, 10875 + 120, 8190 + 405);
  SSTab1.Move(0, 0, 10875, 8190);
  // The viewers start 720 below the tab's top, the same offset Form_Resize keeps.
  Dbcocx1.Move(0, 720, 10875, 8190 - 720);
  Dbcocx2.Move(0, 720, 10875, 8190 - 720);

  struct Face {
    ControlArray<CommandButton>* button;
    int left;
    const char* tip;
    Image (*picture)();
  };
  const Face faces[] = {
      {&cmdZoomIn, 50, "Zoom in", ZoomInPicture},
      {&cmdZoomOut, 472, "Zoom out", ZoomOutPicture},
      {&cmdPartLarge, 894, "Zoom a selected area of the drawing", ZoomAreaPicture},
      {&cmdUndo, 1316, "Undo the last zoom", UndoZoomPicture},
      {&cmd100, 1738, "Zoom to 100 percent actual size", ActualSizePicture},
      {&cmdRedraw, 2160, "Re-drawn according to the current zoom factor ", RedrawPicture},
  };
  // Picture faces without captions; the twin on tab 1 takes the same face.
  for (const Face& f : faces) {
    (*f.button)(0).Move(f.left, 330, kButton, kButton);
    (*f.button)(0).SetToolTipText(f.tip);
    (*f.button)(0).SetStyle(vbButtonGraphical);
    (*f.button)(0).SetPicture(f.picture());
    // Load(1) creates the array's second element; moving it onto page 1 makes it tab 1's button,
    // which ToolbarClick sends to viewer 2.
    CommandButton& twin = f.button->Load(1);
    twin.SetContainer(SSTab1.Page(1));
    twin.SetVisible(true);
  }
  // Only tab 1's actual-size button gets this longer tip; index 0 keeps the one from the table.
  cmd100(1).SetToolTipText(
      "Zoom the drawing so that every pixel (dot) of the raster background corresponds to a screen "
      "pixel ");
  cmdDone(0).Move(2760, 360, 855, 330);
  cmdDone(0).SetToolTipText(
      "Click here to restore the data window after selecting multiple text entities with the data "
      "window minimized");
  CommandButton& done2 = cmdDone.Load(1);
  done2.SetContainer(SSTab1.Page(1));
  done2.SetVisible(true);
  cmdLayer1.Move(3720, 360, 855, 330);
  cmdLayer2.Move(3720, 360, 855, 330);
  cmdLayer1.SetEnabled(false);
  cmdLayer2.SetEnabled(false);
  cmdHand.SetVisible(false);

  OnLoad = [this] { Form_Load(); };
  OnResize = [this] { Form_Resize(); };
  // Only the program closes it.
  OnQueryUnload = [](int& cancel, int unloadMode) {
    // Closing from the control menu is cancelled; every other unload mode goes through.
    if (unloadMode == vbFormControlMenu) cancel = 1;
  };
  SSTab1.OnClick = [this](int) { SSTab1_Click(); };

  // The lambda gets the button's array index, so one handler serves both tabs.
  cmdZoomIn.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerZoom(1); }); };
  cmdZoomOut.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerZoom(-1); }); };
  cmdPartLarge.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerZoom(2); }); };
  cmdUndo.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerZoom(-2); }); };
  cmd100.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerZoom(100); }); };
  cmdRedraw.OnClick = [this](int i) { ToolbarClick(i, [](viewer::DrawingViewer& v) { v.ViewerRedraw(); }); };
  cmdDone.OnClick = [this](int) {
    if (hooks_.done) hooks_.done();
  };
  cmdLayer1.OnClick = [this](int) {
    if (hooks_.layers) hooks_.layers(1);
  };
  cmdLayer2.OnClick = [this](int) {
    if (hooks_.layers) hooks_.layers(2);
  };

  // k is captured by value, so each viewer's events name their own viewer and its slice of
  // ViewWindow.
  for (int k = 1; k <= 2; ++k) {
    viewer::DrawingViewer& v = Viewer(k);
    v.OnViewerMouseDown = [this, k](int button, double x, double y) { ViewerMouseDown(k, button, x, y); };
    v.OnViewerMouseMove = [this, k](double x, double y) { ViewerMouseMove(k, x, y); };
    v.OnViewerMouseUp = [this](int, double, double) { ViewerMouseUp(); };
    v.OnViewerWheel = [this](int delta) { MouseWheel(delta); };
    v.OnViewerViewChanged = [this, k] { ViewerViewChanged(k); };
  }
}

FrmView::~FrmView() = default;

viewer::DrawingViewer& FrmView::Viewer(int k) {
  if (k == 1) return Dbcocx1;
  if (k == 2) return Dbcocx2;
  // Any number but 1 or 2 raises error 9, as a bad array subscript would.
  throw RuntimeError(kErrSubscriptOutOfRange, "Subscript out of range");
}

std::array<CommandButton*, 7> FrmView::Toolbar(int tab) {
  return {&cmdZoomIn(tab), &cmdZoomOut(tab), &cmdPartLarge(tab), &cmdUndo(tab),
          &cmd100(tab),    &cmdRedraw(tab),  &cmdDone(tab)};
}

void FrmView::ToolbarClick(int index, const std::function<void(viewer::DrawingViewer&)>& act) {
  // Index 0 (tab 0) acts on Dbcocx1, index 1 (tab 1) on Dbcocx2.
  act(Viewer(index + 1));
}

void FrmView::Form_Load() {
  // Set before sizing, so tab clicks from now on show overviews and restore views.
  ViewerLoaded = true;
  for (int k = 1; k <= 2; ++k) {
    viewer::DrawingViewer& v = Viewer(k);
    try {
      v.SetHeight(ScaleHeight() - 360);
      v.SetWidth(ScaleWidth());
    } catch (const RuntimeError&) {
      // Too small a window: the next resize sizes them.
    }
  }
  // Keeps the size and puts the window in the frame's top-left corner.
  Move(0, 0);
}

void FrmView::Form_Resize() {
  // A size the controls cannot take ends the resize quietly; the next one
  // tries again.
  try {
    SSTab1.SetHeight(ScaleHeight());
    SSTab1.SetWidth(ScaleWidth());
    // Both viewers follow the tab's height less 720, keeping the gap the constructor gave them.
    Dbcocx1.SetHeight(SSTab1.Height() - 720);
    Dbcocx1.SetWidth(ScaleWidth());
    Dbcocx2.SetHeight(SSTab1.Height() - 720);
    Dbcocx2.SetWidth(ScaleWidth());
  } catch (const RuntimeError&) {
  }
}

void FrmView::ViewerMouseDown(int k, int button, double x, double y) {
  SetFormMouseIcon(*this, MouseIcon::Hand);
  SetFormMousePointer(*this, vbCustom);
  // The drawing point under the press; moves keep this point under the mouse until EndPan clears
  // it.
  PanAnchor = {x, y};
  if (hooks_.press) hooks_.press(k, button, x, y);
}

void FrmView::ViewerMouseMove(int k, double x, double y) {
  // With no anchor the move only records the position, which MouseWheel zooms about.
  if (PanAnchor.X == 0.0 || PanAnchor.Y == 0.0) {
    LastViewerMouse = {x, y};
    return;
  }
  // ViewWindow holds six values per viewer: viewer 1 uses 0–5, viewer 2 uses 6–11, and MouseWheel
  // uses 12–17.
  const std::size_t at = static_cast<std::size_t>((k - 1) * 6);
  double* w = &ViewWindow[at];
  Viewer(k).ViewerGetView(w[0], w[1], w[2], w[3], w[4], w[5]);
  const double xmin = w[0], ymin = w[1], xmax = w[2], ymax = w[3];
  if (x != xmin && x != xmax && y != ymin && y != ymax) {
    // The anchored drawing point comes under the mouse.
    Viewer(k).ViewerSetCenter((xmin + xmax) / 2 - (x - PanAnchor.X), (ymin + ymax) / 2 - (y - PanAnchor.Y));
  } else {
    // A mouse position lying exactly on an edge of the view ends the pan.
    EndPan();
  }
}

void FrmView::ViewerMouseUp() { EndPan(); }

void FrmView::EndPan() {
  PanAnchor = {};
  SetFormMousePointer(*this, vbDefault);
}

void FrmView::ViewerViewChanged(int k) {
  // The view-change hook runs only when drawingSet is hooked and reports a drawing.
  if (hooks_.drawingSet && hooks_.drawingSet() && hooks_.viewChanged) hooks_.viewChanged(k);
}

void FrmView::MouseWheel(int delta) {
  if (!hooks_.drawingSet || !hooks_.drawingSet()) return;
  // Only while the frame (or this window inside it) or an overview window is
  // the active window: not while the editor is. An overview is no form, so
  // the last active form does not tell while one is active.
  bool overviewActive = false;
  // Empty overview slots are skipped; either overview being active is enough.
  for (viewer::OverviewWindow* o : OverviewHwnd) overviewActive = overviewActive || (o != nullptr && o->Active());
  Form* active = ActiveForm();
  if (!overviewActive) {
    // With no overview active, another active form such as the editor stops the wheel, and so does
    // no active form while no main window is hooked.
    if (active != nullptr && active != hooks_.main && active != this) return;
    if (active == nullptr && hooks_.main == nullptr) return;
  }
  viewer::DrawingViewer* v = nullptr;
  if (SSTab1.Tab() == 0) {
    v = &Dbcocx1;
  } else if (SSTab1.Tab() == 1) {
    v = &Dbcocx2;
  } else {
    return;
  }
  // A slice of its own, so the wheel never overwrites a viewer's saved window.
  double* w = &ViewWindow[12];
  v->ViewerGetView(w[0], w[1], w[2], w[3], w[4], w[5]);
  const double cx = (w[0] + w[2]) / 2;
  const double cy = (w[1] + w[3]) / 2;
  const double mx = LastViewerMouse.X;
  const double my = LastViewerMouse.Y;
  // The centre moves a third of the way toward the mouse on zoom in and away from it on zoom out:
  // centre 50, mouse 80 gives 60 or 40. A delta of 0 does nothing.
  if (delta > 0) {
    v->ViewerZoom(1);
    v->ViewerSetCenter(cx + (mx - cx) / 3, cy + (my - cy) / 3);
  } else if (delta < 0) {
    v->ViewerZoom(-1);
    v->ViewerSetCenter(cx - (mx - cx) / 3, cy - (my - cy) / 3);
  }
}

void FrmView::SSTab1_Click() {
  // The anchor is dropped even before load, so a pan cannot carry across tabs.
  PanAnchor = {};
  if (!ViewerLoaded) return;
  ShowActiveOverview();
  // Tab 0 restores viewer 1's view, any other tab viewer 2's.
  if (hooks_.restoreView) hooks_.restoreView(SSTab1.Tab() != 0 ? 2 : 1);
}

void FrmView::ShowActiveOverview() {
  // Array slot 0 or 1; the viewer number is one more.
  const std::size_t active = SSTab1.Tab() != 0 ? 1 : 0;
  // The overview of no drawing (none set, a load that failed) stays hidden.
  const bool drawing = Viewer(static_cast<int>(active) + 1).ViewerDrawingOpen();
  // The other tab's overview is hidden whether or not its viewer holds a drawing.
  if (viewer::OverviewWindow* other = OverviewHwnd[1 - active]) other->Hide();
  if (viewer::OverviewWindow* shown = OverviewHwnd[active]) {
    if (drawing) {
      shown->Show();
    } else {
      shown->Hide();
    }
  }
}

void FrmView::CaptureOverviewRect(int index) {
  if (index < 1 || index > 2) throw RuntimeError(kErrSubscriptOutOfRange, "Subscript out of range");
  // Index 1 fills slot 0, index 2 slot 1.
  PixelRect& rect = OverviewRect[static_cast<std::size_t>(index - 1)];
  if (viewer::OverviewWindow* w = OverviewHwnd[static_cast<std::size_t>(index - 1)]) {
    const auto r = w->ScreenRect();
    rect = {r.left, r.top, r.right, r.bottom};
    return;
  }
  // Without an overview window or an editor hook the stored rectangle stays as it was.
  if (!hooks_.editor) return;
  // Just below the editor's left edge.
  const double perTwip = Standalone().PixelsPerTwip;
  // Twips times PixelsPerTwip, rounded; only Left and Top change, Right and Bottom keep their old
  // values.
  rect.Left = Round(hooks_.editor->Left() * perTwip);
  rect.Top = Round((hooks_.editor->Top() + hooks_.editor->Height()) * perTwip);
}

void FrmView::PlaceOverview(int x, int y, int index) {
  if (index < 1 || index > 2) throw RuntimeError(kErrSubscriptOutOfRange, "Subscript out of range");
  viewer::OverviewWindow* w = OverviewHwnd[static_cast<std::size_t>(index - 1)];
  // The editor is raised even when the overview has no window to move.
  if (w) w->Move(x, y);
  if (hooks_.editor) hooks_.editor->SetTopMost(true);
  if (w) {
    const auto r = w->ScreenRect();
    // The rectangle is read back after the move, so it holds the place the window actually took.
    OverviewRect[static_cast<std::size_t>(index - 1)] = {r.left, r.top, r.right, r.bottom};
  }
}

}  // namespace korvalo::standalone
