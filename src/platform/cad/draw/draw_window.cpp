/*
 * Shows one drawing in a form that holds a viewer control above a status label, and runs the
 * on-screen selection the link asks for. The constructor routes the form's resize, activate and
 * unload events and the viewer's mouse and wheel events to the members here. Open reads the file
 * through the viewer and keeps the viewer's drawing as shown_. Entity indexes count in drawing
 * order, and the viewer addresses entity i as list index layers_ + i. BeginSelection stores done_,
 * mouse releases add or remove entities, and EndSelection clears the highlights and then answers
 * done_.
 */
#include "platform/cad/draw/draw_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/cad/protocol.h"
#include "platform/viewer/read_wait.h"
#include "platform/viewer/reader.h"

namespace korvalo::draw {
namespace {

// Layout takes this height off the form's scale height for the status label.
constexpr int kStatusHeight = 300;  // twips
// MouseUp converts this to drawing units with UnitsPerPixel.
constexpr double kClickPixels = 3;  // a press and release closer than this is a click

bool ShiftHeld() { return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; }

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  return std::filesystem::absolute(path, error).lexically_normal().string();
}

// Other, and any kind not listed, falls through to "AcDbEntity".
const char* NameOfKind(viewer::EntityKind kind) {
  switch (kind) {
    case viewer::EntityKind::Text: return "AcDbText";
    case viewer::EntityKind::MText: return "AcDbMText";
    case viewer::EntityKind::Line: return "AcDbLine";
    case viewer::EntityKind::Polyline: return "AcDbPolyline";
    case viewer::EntityKind::Arc: return "AcDbArc";
    case viewer::EntityKind::Circle: return "AcDbCircle";
    case viewer::EntityKind::Point: return "AcDbPoint";
    case viewer::EntityKind::Other: break;
  }
  return "AcDbEntity";
}

}  // namespace

DrawWindow::DrawWindow(int id, const std::string& untitledName, Events events)
    : id_(id),
      events_(std::move(events)),
      form_("frmDrawing"),
      viewer_(form_, "viewer"),
      status_(form_, "lblStatus"),
      title_(untitledName) {
  variables_ = {{"SDI", 0}, {"OSMODE", 4133}};
  form_.SetWidth(12000);
  form_.SetHeight(9000);
  status_.SetBorderStyle(1);
  form_.OnResize = [this] { Layout(); };
  form_.OnActivate = [this] {
    if (events_.activated) events_.activated(*this);
  };
  // A selection still running when the form unloads ends as closed, so its caller gets a failure
  // and no entities before the closed event fires.
  form_.OnUnload = [this](int&) {
    if (done_) EndSelection(true);
    if (events_.closed) events_.closed(*this);
  };
  viewer_.OnViewerMouseDown = [this](int button, double x, double y) { MouseDown(button, x, y, ShiftHeld()); };
  viewer_.OnViewerMouseMove = [this](double x, double y) { MouseMove(x, y); };
  viewer_.OnViewerMouseUp = [this](int button, double x, double y) { MouseUp(button, x, y, ShiftHeld()); };
  viewer_.OnViewerWheel = [this](int delta) { Wheel(delta); };
  Layout();
  Refresh();
}

DrawWindow::~DrawWindow() {
  // The form is gone already when the user closed it; unloading again
  // changes nothing then.
  form_.OnUnload = nullptr;
  // Both handlers are cleared before Unload, so unloading from the destructor fires neither closed
  // nor activated on a window being destroyed.
  form_.OnActivate = nullptr;
  form_.Unload();
}

void DrawWindow::Layout() {
  const int width = std::max(0, form_.ScaleWidth());
  // If the form is shorter than the status line, the viewer gets height 0 instead of a negative
  // one: a scale height of 200 gives 0.
  const int height = std::max(0, form_.ScaleHeight() - kStatusHeight);
  viewer_.Move(0, 0, width, height);
  status_.Move(0, height, width, kStatusHeight);
}

void DrawWindow::Open(const std::string& path, bool showFirst) {
  // The file is read once, by the viewer; the window's entities are the
  // viewer's drawing. A refusal leaves the drawing shown as it was. A name
  // the system cannot take whole is refused before any read: read cut at a
  // NUL it would be another file.
  if (const std::optional<cad::wire::NameFault> fault = cad::wire::FileNameFault(path)) {
    throw Failure{fault->number, fault->reason};
  }
  if (showFirst) Show();
  // This is reset before each read, so ClosedWhileReading describes only the latest read.
  closedWhileReading_ = false;
  std::string loaded = path;
  try {
    const std::string name = std::filesystem::path(path).filename().string();
    // The callback sets reading_ to the bare file name while the read runs and clears it
    // afterwards. Refresh shows it unless a selection is running, since the selection prompt takes
    // priority.
    viewer::ReadingWindows reading(
        [this, name](bool on) {
          reading_ = on ? name : std::string();
          Refresh();
        },
        &form_);
    try {
      viewer_.ViewerLoadFile(loaded);
    } catch (const forms::RuntimeError&) {
      // Whether a close was asked is recorded before the rethrow, because the outer handler turns
      // the error into a Failure.
      closedWhileReading_ = reading.CloseAsked();
      throw;
    }
  } catch (const forms::RuntimeError& e) {
    viewer::GiveBackReadMemory();
    // The reason alone: the caller's message names the file.
    throw Failure{e.Number(), viewer::ReadReason(viewer::ReadError{e.Number(), e.what()}, path)};
  }
  // Selected indexes belonged to the previous drawing, so a pending selection is dropped without
  // calling its callback.
  AbandonSelection();
  shown_ = viewer_.ViewerDrawing();
  // The viewer lists layers before entities, so the difference is the offset: 12 listed items with
  // 9 entities give layers_ = 3. It is clamped at 0.
  layers_ = std::max(0L, viewer_.ViewerEntityCount() - static_cast<long>(Shown().entities.size()));
  fullName_ = AbsolutePath(path);
  title_ = std::filesystem::path(fullName_).filename().string();
  ++generation_;
  viewer_.ViewerZoom(100);
  Refresh();
}

void DrawWindow::Show() {
  // The first showing places the window itself: centred on the screen and
  // no larger than its free area, so that restored it is whole on the
  // screen, title bar and borders included.
  if (!placed_) {
    FitOnScreen();
    placed_ = true;
  }
  form_.Show();
  Layout();
}

void DrawWindow::FitOnScreen() {
  // The screen the window is on is used, or else the primary screen. Nothing is moved without a
  // screen or while the window is maximised or minimised.
  QScreen* screen = form_.Window() ? form_.Window()->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen || form_.WindowState() != forms::vbNormal) return;
  const QRect area = screen->availableGeometry();
  const int tpp = forms::kTwipsPerPixel;
  const int areaLeft = area.x() * tpp, areaTop = area.y() * tpp;
  const int areaWidth = area.width() * tpp, areaHeight = area.height() * tpp;
  const int width = std::min(form_.Width(), areaWidth);
  const int height = std::min(form_.Height(), areaHeight);
  // The window is centred in the area, in twips: an area 28800 wide and a form 12000 wide put the
  // left edge 8400 into the area.
  form_.Move(areaLeft + (areaWidth - width) / 2, areaTop + (areaHeight - height) / 2, width, height);
}

void DrawWindow::SetVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    form_.Hide();
  }
}

void DrawWindow::SetWindowState(int state) {
  if (state == 3) {
    form_.SetWindowState(forms::vbMaximized);
  } else if (state == 2) {
    form_.SetWindowState(forms::vbMinimized);
  } else if (state == 1) {
    form_.SetWindowState(forms::vbNormal);
  } else {
    throw Failure{5, "Invalid window state " + std::to_string(state)};
  }
}

bool DrawWindow::Maximized() const { return form_.WindowState() == forms::vbMaximized; }

std::uint64_t DrawWindow::Handle() const { return static_cast<std::uint64_t>(form_.Window()->winId()); }

void DrawWindow::Activate() {
  if (!form_.Visible()) Show();
  // A minimised window is restored before it is raised, or raising would leave it iconified.
  if (form_.WindowState() == forms::vbMinimized) form_.SetWindowState(forms::vbNormal);
  form_.Window()->raise();
  form_.Window()->activateWindow();
  if (events_.activated) events_.activated(*this);
}

std::string DrawWindow::EntityName(int index) const {
  // at() throws std::out_of_range for an index outside 0..EntityCount()-1.
  return NameOfKind(Shown().entities.at(static_cast<std::size_t>(index)).kind);
}

std::string DrawWindow::TextString(int index) const {
  const viewer::Entity& e = Shown().entities.at(static_cast<std::size_t>(index));
  return e.IsText() ? Shown().TextOf(e) : std::string();
}

void DrawWindow::Refresh() {
  form_.SetCaption("KorvaloDraw - [" + title_ + "]");
  // The selection prompt wins over the reading message, and that wins over "Ready".
  if (done_) {
    status_.SetCaption("Select objects: click adds, Shift+click removes, drag a box around them; "
                       "Enter ends, Escape cancels. Selected: " +
                       std::to_string(selected_.size()));
  } else if (!reading_.empty()) {
    status_.SetCaption("Reading " + reading_ + "...");
  } else {
    status_.SetCaption("Ready");
  }
}

void DrawWindow::BeginSelection(SelectionDone done) {
  done_ = std::move(done);
  selected_.clear();
  // Clearing pressed_ stops a press made before the selection began from ending as a click in it.
  pressed_ = false;
  Activate();
  Refresh();
}

void DrawWindow::AbandonSelection() {
  if (!done_) return;
  done_ = nullptr;
  selected_.clear();
  viewer_.ViewerSetColorAll("#", viewer::kColourByLayer);
  Refresh();
}

void DrawWindow::EndSelection(bool closed) {
  // The callback is moved out and done_ cleared before it runs, so Selecting() is false inside it
  // and it may begin a new selection.
  SelectionDone done = std::move(done_);
  done_ = nullptr;
  // A closed window answers with no entities, whatever was selected.
  const std::vector<int> selected = closed ? std::vector<int>{} : selected_;
  selected_.clear();
  viewer_.ViewerSetColorAll("#", viewer::kColourByLayer);
  Refresh();
  if (done) done(closed, selected);
}

void DrawWindow::Add(int entity) {
  // Repeats are ignored, so selected_ keeps each entity once, in the order it was first selected.
  if (std::find(selected_.begin(), selected_.end(), entity) != selected_.end()) return;
  selected_.push_back(entity);
  viewer_.ViewerHighlightEntity("#" + std::to_string(layers_ + entity), viewer::kHighlightStandOut);
}

void DrawWindow::Remove(int entity) {
  const auto it = std::find(selected_.begin(), selected_.end(), entity);
  if (it == selected_.end()) return;
  selected_.erase(it);
  // Highlights are cleared all at once; the others are drawn again.
  viewer_.ViewerSetColorAll("#", viewer::kColourByLayer);
  for (const int e : selected_) {
    viewer_.ViewerHighlightEntity("#" + std::to_string(layers_ + e), viewer::kHighlightStandOut);
  }
}

int DrawWindow::EntityAt(double x, double y) const {
  // The find calls change the viewer's search state, hence the const_cast.
  auto& v = const_cast<viewer::DrawingViewer&>(viewer_);
  int first = -1;
  // Hits are walked in list order, resuming after each one. The first text hit is returned,
  // otherwise the first hit of any kind. A hit outside the entity range ends the walk.
  for (long start = 0;;) {
    v.ViewerFindEntityAt(x, y, start);
    if (!v.ViewerEntityFound()) break;
    // ViewerNextIndex points one past the hit, so the hit itself is one less.
    const long listed = v.ViewerNextIndex() - 1;
    const int entity = static_cast<int>(listed - layers_);
    if (entity < 0 || entity >= EntityCount()) break;
    if (Shown().entities[static_cast<std::size_t>(entity)].IsText()) return entity;
    if (first < 0) first = entity;
    start = listed + 1;
  }
  return first;
}

double DrawWindow::UnitsPerPixel() const {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  ViewWindow(xmin, ymin, xmax, ymax);
  // The viewer width divided by 15, at least 1, serves as the pixel count. With a width of 9000
  // and a view 300 units wide this gives 0.5 units per pixel, so the click tolerance is 1.5 units.
  const double pixels = std::max(1, viewer_.Width() / 15);
  return (xmax - xmin) / pixels;
}

void DrawWindow::ViewWindow(double& xmin, double& ymin, double& xmax, double& ymax) const {
  double zoom = 0, sixth = 0;
  viewer_.ViewerGetView(xmin, ymin, xmax, ymax, zoom, sixth);
}

void DrawWindow::MouseDown(int button, double x, double y, bool) {
  // Button 4 pans whether or not a selection runs; button 1 only starts a click or box while
  // selecting.
  if (button == 4) {
    panning_ = true;
    panX_ = x;
    panY_ = y;
  } else if (button == 1 && done_) {
    pressed_ = true;
    pressX_ = x;
    pressY_ = y;
  }
}

void DrawWindow::MouseMove(double x, double y) {
  hasCursor_ = true;
  cursorX_ = x;
  cursorY_ = y;
  if (!panning_) return;
  // The point grabbed stays under the cursor.
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  ViewWindow(xmin, ymin, xmax, ymax);
  // Moving the centre by grab point minus cursor brings the grabbed drawing point back under the
  // cursor.
  viewer_.ViewerSetCenter((xmin + xmax) / 2 + (panX_ - x), (ymin + ymax) / 2 + (panY_ - y));
}

void DrawWindow::MouseUp(int button, double x, double y, bool shift) {
  if (button == 4) {
    panning_ = false;
    return;
  }
  // Only a left release that follows a left press during a selection counts.
  if (button != 1 || !pressed_ || !done_) return;
  pressed_ = false;
  const double tolerance = kClickPixels * UnitsPerPixel();
  // A click needs both offsets within tolerance; anything larger is treated as a box drag.
  if (std::abs(x - pressX_) <= tolerance && std::abs(y - pressY_) <= tolerance) {
    const int entity = EntityAt(x, y);
    if (entity >= 0) {
      if (shift) {
        Remove(entity);
      } else {
        Add(entity);
      }
    }
  } else {
    const double x0 = std::min(x, pressX_), x1 = std::max(x, pressX_);
    const double y0 = std::min(y, pressY_), y1 = std::max(y, pressY_);
    for (int i = 0; i < EntityCount(); ++i) {
      const viewer::Entity& e = Shown().entities[static_cast<std::size_t>(i)];
      const viewer::Layer& layer = Shown().layers.at(static_cast<std::size_t>(e.layer));
      // Entities on layers not shown, or with empty boxes, are never box-selected.
      if (layer.state != viewer::kLayerShown || e.box.empty) continue;
      // Only boxes lying wholly inside are added, in drawing order, and Add skips those already
      // selected.
      if (e.box.xmin >= x0 && e.box.xmax <= x1 && e.box.ymin >= y0 && e.box.ymax <= y1) Add(i);
    }
  }
  Refresh();
}

void DrawWindow::Wheel(int delta) {
  if (delta == 0) return;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  ViewWindow(xmin, ymin, xmax, ymax);
  // Without a cursor position seen yet, the zoom centres on the view.
  const double cx = hasCursor_ ? cursorX_ : (xmin + xmax) / 2;
  const double cy = hasCursor_ ? cursorY_ : (ymin + ymax) / 2;
  // One notch away from the user shows the window 0.8 times as large about
  // the cursor.
  const double f = std::pow(0.8, delta / 120.0);
  viewer_.ViewerZoomWindow(cx + (xmin - cx) * f, cy + (ymin - cy) * f, cx + (xmax - cx) * f,
                           cy + (ymax - cy) * f);
}

bool DrawWindow::KeyPressed(Key key) {
  // Keys are used only while selecting; otherwise the caller handles them.
  if (!done_) return false;
  // Escape empties the selection but still ends it as not closed, so the answer is an empty list
  // rather than a failure.
  if (key == Key::Escape) selected_.clear();
  EndSelection(false);
  return true;
}

// Closing through the frame runs OnUnload exactly as a user's close does.
void DrawWindow::CloseByUser() { form_.Window()->close(); }

}  // namespace korvalo::draw
