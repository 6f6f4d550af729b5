/*
 * The drawing viewer control and its widget. ViewerWidget passes each Qt paint, mouse, wheel and
 * key event to ViewerInput, which works on the DrawingViewer's State: the view, the area-zoom
 * band, the cached picture and the highlights. Input handlers raise the control's events through
 * RaiseEvent, with positions converted to drawing coordinates. The control's methods change that
 * state, then call Invalidate to drop the cached picture and repaint it, and ViewChanged to raise
 * OnViewerViewChanged. Loading reads the shared drawing while a second thread prepares the first
 * picture's memory.
 */
#include "platform/viewer/drawing_viewer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

#include "platform/forms/errors.h"
#include "platform/forms/units.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/viewer_state.h"

namespace korvalo::viewer {
namespace {

// Source of the handles returned by ViewerImportHandle: each viewer pre-increments it once at
// construction, so the first viewer gets 0x1001, and the atomic keeps values distinct across
// threads.
std::atomic<long> g_nextHwnd{0x1000};

// The button codes raised in mouse events: left 1, right 2, middle 4; any other button maps to 0,
// and its press or release raises nothing.
int Button(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

}  // namespace

// Input from the widget, under the forms layer's guard.
struct ViewerInput {
  static void Arm(DrawingViewer& v, bool on);
  // With area zoom armed and a drawing open, a left press starts the band at the press point
  // instead of raising an event; once banding, further presses are swallowed until the band ends.
  static void Press(DrawingViewer& v, QMouseEvent* e) {
    auto& s = *v.state_;
    const QPointF at = e->position();
    if (s.areaArmed && e->button() == Qt::LeftButton && s.open) {
      s.banding = true;
      s.bandStart = s.bandEnd = at;
      return;
    }
    if (s.banding) return;
    const int button = Button(e->button());
    if (button == 0 || !v.OnViewerMouseDown) return;
    const double x = s.view.DrawingX(at.x()), y = s.view.DrawingY(at.y());
    DrawingViewer::RaiseEvent([&] { v.OnViewerMouseDown(button, x, y); });
  }
  // While banding, a move only stretches the band and repaints; the cache stays valid, so only the
  // band is drawn anew over it. Mouse tracking delivers moves with no button held.
  static void MoveTo(DrawingViewer& v, QMouseEvent* e) {
    auto& s = *v.state_;
    const QPointF at = e->position();
    if (s.banding) {
      s.bandEnd = at;
      if (QWidget* w = v.Widget()) w->update();
      return;
    }
    if (!v.OnViewerMouseMove) return;
    const double x = s.view.DrawingX(at.x()), y = s.view.DrawingY(at.y());
    DrawingViewer::RaiseEvent([&] { v.OnViewerMouseMove(x, y); });
  }
  // Only a left release ends a band: it disarms, converts both corners to drawing coordinates and
  // zooms to them; when ZoomWindow reports no change, a plain repaint still erases the band.
  static void Release(DrawingViewer& v, QMouseEvent* e) {
    auto& s = *v.state_;
    const QPointF at = e->position();
    if (s.banding) {
      if (e->button() != Qt::LeftButton) return;
      s.banding = false;
      Arm(v, false);
      const View& view = s.view;
      const double x1 = view.DrawingX(s.bandStart.x()), y1 = view.DrawingY(s.bandStart.y());
      const double x2 = view.DrawingX(at.x()), y2 = view.DrawingY(at.y());
      if (s.view.ZoomWindow(x1, y1, x2, y2)) {
        v.Invalidate();
        v.ViewChanged();
      } else if (QWidget* w = v.Widget()) {
        w->update();
      }
      return;
    }
    const int button = Button(e->button());
    if (button == 0 || !v.OnViewerMouseUp) return;
    const double x = s.view.DrawingX(at.x()), y = s.view.DrawingY(at.y());
    DrawingViewer::RaiseEvent([&] { v.OnViewerMouseUp(button, x, y); });
  }
  // Only the vertical wheel delta is passed on, in Qt's eighths of a degree; a purely horizontal
  // turn gives 0 and raises nothing.
  static void Wheel(DrawingViewer& v, QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta == 0 || !v.OnViewerWheel) return;
    DrawingViewer::RaiseEvent([&] { v.OnViewerWheel(delta); });
  }
  // Escape cancels both the armed state and a band in progress; disarming also removes the
  // program-wide Escape filter.
  static void Escape(DrawingViewer& v) {
    auto& s = *v.state_;
    if (!s.areaArmed && !s.banding) return;
    Arm(v, false);
    s.banding = false;
    if (QWidget* w = v.Widget()) w->update();
  }
  // The picture without highlights and band, made anew when out of date.
  static const QImage& Cache(DrawingViewer& v) {
    auto& s = *v.state_;
    v.SyncPixels();
    const View& view = s.view;
    const QSize size(view.PixelWidth(), view.PixelHeight());
    // Rebuilt when invalidated or when the pixel size changed; a new QImage is made only for a new
    // size, so same-size redraws reuse its memory. SyncPixels runs first so the size is the
    // control's current one.
    if (!s.cacheValid || s.cache.size() != size) {
      if (s.cache.size() != size) {
        s.cache = QImage(size, QImage::Format_ARGB32_Premultiplied);
        PrepareToFill(s.cache.bits(), static_cast<std::size_t>(s.cache.sizeInBytes()));
      }
      PaintDrawingInto(s.cache, s, view);
      s.cacheValid = true;
    }
    return s.cache;
  }
  // Layers are drawn in order: picture, highlights, band on top. The band's colour is the
  // background's RGB inverted so it shows on any back colour, e.g. back 0x000000 gives 0xFFFFFF.
  static void Paint(DrawingViewer& v, QPainter& p) {
    auto& s = *v.state_;
    const View& view = s.view;
    if (s.open) {
      p.drawImage(0, 0, Cache(v));
    } else {
      // Without a drawing the back colour is all: no picture is made and kept.
      v.SyncPixels();
      PaintDrawing(p, s, view);
    }
    PaintHighlights(p, s, view);
    if (s.banding) {
      QPen pen(QColor::fromRgb(~s.colours.back & 0xFFFFFF));
      pen.setStyle(Qt::DashLine);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(s.bandStart, s.bandEnd).normalized());
    }
  }
};

namespace {

// Escape pressed anywhere in the program while an area zoom is armed.
class EscapeWatch : public QObject {
 public:
  explicit EscapeWatch(DrawingViewer& viewer) : viewer_(viewer) {}

 protected:
  // Installed on the application, this sees every key press in the program; Escape is consumed
  // (true), so no other widget receives it while the zoom is armed. Everything else passes on.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      forms::HostedControl::QtEntry entry;
      ViewerInput::Escape(viewer_);
      return true;
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  DrawingViewer& viewer_;
};

}  // namespace

// The filter exists only while armed: resetting it on disarm destroys the QObject, which Qt
// removes from the filter list. Arming twice installs no second filter, and none is installed
// without an application object.
void ViewerInput::Arm(DrawingViewer& v, bool on) {
  auto& s = *v.state_;
  s.areaArmed = on;
  if (!on) {
    s.escapeWatch.reset();
  } else if (!s.escapeWatch && QCoreApplication::instance()) {
    s.escapeWatch = std::make_unique<EscapeWatch>(v);
    QCoreApplication::instance()->installEventFilter(s.escapeWatch.get());
  }
}

// --- the widget -------------------------------------------------------------------

ViewerWidget::ViewerWidget(DrawingViewer& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  // Mouse tracking feeds OnViewerMouseMove without a button held. The opaque attribute spares Qt
  // clearing the widget first, since Paint covers it with the picture or PaintDrawing.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}
ViewerWidget::~ViewerWidget() = default;

void ViewerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  ViewerInput::Paint(owner_, p);
}
void ViewerWidget::mousePressEvent(QMouseEvent* e) {
  forms::HostedControl::QtEntry entry;
  setFocus(Qt::MouseFocusReason);
  ViewerInput::Press(owner_, e);
  e->accept();
}
void ViewerWidget::mouseMoveEvent(QMouseEvent* e) {
  forms::HostedControl::QtEntry entry;
  ViewerInput::MoveTo(owner_, e);
  e->accept();
}
void ViewerWidget::mouseReleaseEvent(QMouseEvent* e) {
  forms::HostedControl::QtEntry entry;
  ViewerInput::Release(owner_, e);
  e->accept();
}
void ViewerWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click is a press of its own.
  mousePressEvent(e);
}
void ViewerWidget::wheelEvent(QWheelEvent* e) {
  forms::HostedControl::QtEntry entry;
  ViewerInput::Wheel(owner_, e);
  e->accept();
}
void ViewerWidget::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    forms::HostedControl::QtEntry entry;
    ViewerInput::Escape(owner_);
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// --- the control ----------------------------------------------------------------------

DrawingViewer::DrawingViewer(forms::Container& container, const std::string& name)
    : HostedControl(container, name), state_(std::make_unique<State>()), hwnd_(++g_nextHwnd) {
  // Gives the view the control's pixel size before the first paint or coordinate conversion.
  SyncPixels();
}

DrawingViewer::~DrawingViewer() {
  overview_.reset();
  // The widget goes before the state it paints from.
  delete Widget();
}

QWidget* DrawingViewer::MakeWidget(QWidget* parent) { return new ViewerWidget(*this, parent); }

// The control's size is kept in twips; converted to pixels, any change resizes the view and drops
// the cache. Called before view coordinates are used, because the size can change without Resized
// being called.
void DrawingViewer::SyncPixels() {
  const int w = forms::PixelsFromTwips(Width()), h = forms::PixelsFromTwips(Height());
  if (w != state_->view.PixelWidth() || h != state_->view.PixelHeight()) {
    state_->view.SetPixels(w, h);
    state_->cacheValid = false;
  }
}

// Sizes are compared before and after syncing, so an unchanged size causes no repaint and no
// event; ViewChanged is raised only with a drawing open.
void DrawingViewer::Resized() {
  const int w = state_->view.PixelWidth(), h = state_->view.PixelHeight();
  SyncPixels();
  if (w == state_->view.PixelWidth() && h == state_->view.PixelHeight()) return;
  Invalidate();
  if (state_->open) ViewChanged();
}

// Every change that alters the picture comes here: the cache is dropped, a repaint is scheduled
// and the overview, when there is one, is updated.
void DrawingViewer::Invalidate() {
  state_->cacheValid = false;
  if (QWidget* w = Widget()) w->update();
  if (overview_) overview_->Update();
}

void DrawingViewer::ViewChanged() {
  if (OnViewerViewChanged) RaiseEvent([this] { OnViewerViewChanged(); });
}

bool DrawingViewer::ViewerDrawingOpen() const { return state_->open; }

// Resets every per-drawing part: layers shown, highlights, view, armed zoom, band and the
// current_, found_ and nextIndex_ fields. ViewerLoadFile calls it only after a successful read.
void DrawingViewer::ViewerCloseDrawing() {
  State& s = *state_;
  s.open = false;
  s.shared = NoDrawing();
  s.layerShown.clear();
  s.highlights.clear();
  s.view.Clear();
  ViewerInput::Arm(*this, false);
  s.banding = false;
  current_ = -1;
  found_ = false;
  nextIndex_ = 0;
  Invalidate();
}

void DrawingViewer::ViewerResetDrawing() { ViewerCloseDrawing(); }

namespace {

// The memory of a viewer's first picture, made ready on a thread of its own
// while the drawing is read (this thread only waits then): the picture is
// then painted into memory backed already, not fresh memory backed page by
// page as the painting first writes it.
class PictureAhead {
 public:
  // A thread is started only when the cache's size differs from the target and the target is not
  // empty; otherwise the existing cache is reused. The thread writes only image_, and Take joins
  // before reading it.
  PictureAhead(const QImage& cache, QSize size) {
    if (cache.size() == size || size.isEmpty()) return;
    try {
      thread_ = std::thread([this, size] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return;
        PrepareToFill(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
        BackByWriting(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
        image_ = std::move(image);
      });
    } catch (const std::system_error&) {
      // No thread: the picture's memory is taken as it is painted.
    }
  }
  ~PictureAhead() { Wait(); }
  PictureAhead(const PictureAhead&) = delete;
  PictureAhead& operator=(const PictureAhead&) = delete;

  // The picture's memory, once made; a null image when there is none.
  QImage Take() {
    Wait();
    return std::move(image_);
  }

 private:
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }
  std::thread thread_;
  QImage image_;
};

}  // namespace

// The picture's thread runs during the read. The error number and text are recorded before
// throwing, so they describe the failure; on failure the previous drawing stays open, since
// ViewerCloseDrawing runs only after a successful read.
void DrawingViewer::ViewerLoadFile(std::string& path, long, const std::string&) {
  SyncPixels();
  PictureAhead picture(state_->cache, QSize(state_->view.PixelWidth(), state_->view.PixelHeight()));
  // The file is read once for every viewer and layer table holding it.
  ReadError error;
  std::shared_ptr<const SharedDrawing> read = ReadSharedDrawing(path, error);
  // A viewer whose load failed shows no drawing and keeps no picture.
  if (QImage ready = picture.Take(); read && !ready.isNull() && ready.size() != state_->cache.size()) {
    state_->cache = std::move(ready);
    state_->cacheValid = false;
  }
  lastErrorNumber_ = read ? 0 : error.number;
  lastErrorText_ = read ? std::string() : error.description;
  if (!read) throw forms::RuntimeError(error.number, error.description);
  ViewerCloseDrawing();
  State& s = *state_;
  s.shared = std::move(read);
  s.open = true;
  // One flag per layer, in layer order: 1 for layers whose state is kLayerShown, 0 for every other
  // state.
  for (const Layer& layer : s.drawing().layers) s.layerShown.push_back(layer.state == kLayerShown ? 1 : 0);
  SyncPixels();
  // Pixels are synced again so the view fits the drawing's extents to the control's current size.
  s.view.SetDrawing(s.drawing().extents);
  Invalidate();
}

std::shared_ptr<const SharedDrawing> DrawingViewer::ViewerDrawing() const { return state_->shared; }

std::string DrawingViewer::ViewerLoadNotice() const {
  return state_->open ? LoadNotice(state_->drawing()) : std::string();
}

void DrawingViewer::ViewerDwgLoaded(std::string&) {}
void DrawingViewer::ViewerSetImportLibrary(const std::string&) {}
long DrawingViewer::ViewerImportHandle() { return hwnd_; }
void DrawingViewer::ViewerSetWorkFile(const std::string&, long) {}
void DrawingViewer::ViewerSetDisplayMode(long) {}

// The listed setup numbers are accepted and ignored; any other number raises error 438.
void DrawingViewer::ViewerSetup(int number, const std::vector<SetupArgument>&) {
  switch (number) {
    case 3: case 10: case 35: case 41: case 131: case 166: case 176:
      return;
    default:
      throw forms::RuntimeError(438, "Object doesn't support this property or method");
  }
}

// Always returns 1 and ignores its arguments.
long DgnImport(std::string&, long, const std::string&) { return 1; }

// --- layers and colours ---------------------------------------------------------------

void DrawingViewer::ViewerLayerOn(const std::string& layer) {
  // An unknown layer name is ignored, and a frozen layer cannot be turned on.
  State& s = *state_;
  const int i = s.shared->FindLayer(layer);
  if (i < 0 || s.drawing().layers[static_cast<std::size_t>(i)].state == kLayerFrozen) return;
  s.layerShown[static_cast<std::size_t>(i)] = 1;
  Invalidate();
}

void DrawingViewer::ViewerLayerOff(const std::string& layer) {
  State& s = *state_;
  const int i = s.shared->FindLayer(layer);
  if (i < 0) return;
  s.layerShown[static_cast<std::size_t>(i)] = 0;
  Invalidate();
}

void DrawingViewer::ViewerSetBackColor(long red, long green, long blue) {
  // Each part is clamped to 0..255 and packed as 0xRRGGBB, e.g. (300, -5, 128) gives 0xFF0080.
  auto part = [](long v) { return static_cast<std::uint32_t>(std::clamp(v, 0L, 255L)); };
  state_->colours.back = (part(red) << 16) | (part(green) << 8) | part(blue);
  Invalidate();
}

void DrawingViewer::ViewerSetColorAll(const std::string&, long code) {
  // The name is ignored; setting the colour code also drops every highlight.
  state_->colours.code = code;
  state_->highlights.clear();
  Invalidate();
}

void DrawingViewer::ViewerRedraw() { Invalidate(); }
void DrawingViewer::ViewerRegen(long) { Invalidate(); }

// --- the view ---------------------------------------------------------------------------

void DrawingViewer::ViewerZoom(long code) {
  // Codes: 1 and -1 zoom about the centre by 2.0 and 0.5, 2 arms area zoom (nothing changes until
  // a band is drawn), -2 returns to the previous view if there is one, 100 shows the whole
  // drawing; any other code is ignored. Nothing happens without an open drawing.
  State& s = *state_;
  if (!s.open) return;
  SyncPixels();
  bool changed = true;
  switch (code) {
    case 1: s.view.ZoomAboutCentre(2.0); break;
    case -1: s.view.ZoomAboutCentre(0.5); break;
    case 2:
      ViewerInput::Arm(*this, true);
      s.banding = false;
      changed = false;
      break;
    case -2: changed = s.view.Previous(); break;
    case 100: s.view.Whole(); break;
    default: changed = false; break;
  }
  if (!changed) return;
  Invalidate();
  ViewChanged();
}

void DrawingViewer::ViewerZoomWindow(double xmin, double ymin, double xmax, double ymax) {
  SyncPixels();
  if (!state_->view.ZoomWindow(xmin, ymin, xmax, ymax)) return;
  Invalidate();
  ViewChanged();
}

void DrawingViewer::ViewerGetView(double& xmin, double& ymin, double& xmax, double& ymax, double& zoom,
                                  double& sixth) const {
  // Const is cast away only to sync pixels, so the reported view matches the current size; the
  // sixth value is always 0.
  const_cast<DrawingViewer*>(this)->SyncPixels();
  const ViewRect r = state_->view.Visible();
  xmin = r.xmin;
  ymin = r.ymin;
  xmax = r.xmax;
  ymax = r.ymax;
  zoom = state_->view.ZoomFactor();
  sixth = 0;
}

void DrawingViewer::ViewerSetCenter(double x, double y) {
  SyncPixels();
  if (!state_->view.SetCentre(x, y)) return;
  Invalidate();
  ViewChanged();
}

// --- pictures -----------------------------------------------------------------------------

DrawingViewer::Picture DrawingViewer::ViewerPicture() const {
  // The cache alone serves when there are no highlights and no band; otherwise a full Paint into a
  // new image of the same size adds them.
  auto* self = const_cast<DrawingViewer*>(this);
  const QImage& cache = ViewerInput::Cache(*self);
  QImage painted;
  const QImage* image = &cache;
  if (!state_->highlights.empty() || state_->banding) {
    painted = QImage(cache.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&painted);
    ViewerInput::Paint(*self, p);
    image = &painted;
  }
  // Every pixel is opaque: premultiplied and straight colours are the same.
  Picture picture;
  picture.width = image->width();
  picture.height = image->height();
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  // The reserve then per-row insert writes each pixel once; the memory is prepared first, as for
  // the cache.
  picture.pixels.reserve(count);
  PrepareToFill(picture.pixels.data(), count * sizeof(std::uint32_t));
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image->constScanLine(y));
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

}  // namespace korvalo::viewer
