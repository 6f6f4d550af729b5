#include "platform/viewer/read_wait.h"

#include <poll.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/form.h"
#include "platform/forms/hosted.h"
#include "platform/viewer/read_process.h"

namespace korvalo::viewer {
namespace {

// A read answered within this is waited for asleep, as every read was: no
// event of the program runs inside it.
constexpr int kQuietMs = 100;
// A read waited for longer than this is shown.
constexpr int kShowAfterMs = 300;

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Whether the socket can be read within ms, asleep.
bool Readable(int socket, int ms) {
  pollfd p{socket, POLLIN, 0};
  return ::poll(&p, 1, std::max(0, ms)) != 0;  // an error is told by the read that follows
}

}  // namespace

class ReadingWindows::State : public QObject {
 public:
  State(std::function<void(bool)> show, forms::Form* owner)
      : show_(std::move(show)), owner_(owner ? owner->Window() : nullptr), anyWindow_(owner == nullptr) {}

  Waited Wait(int socket, int ms) {
    if (closeAsked_) return Waited::Stopped;
    const Clock::time_point start = Clock::now();
    if (!first_) {
      first_ = start;
      focus_ = QApplication::focusWidget();
    }
    // Quiet first: most reads end here.
    const int quiet = std::min(ms, kQuietMs);
    if (quiet > 0 && Readable(socket, quiet)) return Waited::Answered;
    if (MsSince(start) >= ms) return Waited::TimeUp;
    if (!QApplication::instance()) return Readable(socket, ms - MsSince(start)) ? Waited::Answered : Waited::TimeUp;

    // Handlers the loop runs (timers, the link's calls) report their own
    // errors, as inside any modal loop.
    forms::HostedControl::QtEntry entry;
    QEventLoop loop;
    bool answered = false;
    QSocketNotifier notifier(socket, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
      answered = true;
      loop.quit();
    });
    QTimer timeUp;
    timeUp.setSingleShot(true);
    QObject::connect(&timeUp, &QTimer::timeout, &loop, [&] { loop.quit(); });
    timeUp.start(std::max(0, ms - MsSince(start)));
    QTimer showing;
    showing.setSingleShot(true);
    QObject::connect(&showing, &QTimer::timeout, this, [this] { Show(); });
    if (!shown_) showing.start(std::max(0, kShowAfterMs - MsSince(*first_)));
    loop_ = &loop;
    QApplication::instance()->installEventFilter(this);
    // Every event but the user's input, which the filter drops: the close
    // the window manager asks comes as input to Qt, held back with it.
    if (!Readable(socket, 0)) loop.exec();
    else answered = true;
    QApplication::instance()->removeEventFilter(this);
    loop_ = nullptr;
    if (closeAsked_) return Waited::Stopped;
    return answered ? Waited::Answered : Waited::TimeUp;
  }

  // The words and the hourglass taken back, and the closes held asked again
  // once the caller has unwound.
  void End() {
    if (shown_) {
      if (show_) show_(false);
      hourglass_.reset();
    }
    if (activationHeld_) {
      // The program learns of the active window and the focus as they are
      // now, after the load: their handlers do not run inside it.
      QTimer::singleShot(0, QApplication::instance(), [before = focus_] {
        if (QWidget* active = QApplication::activeWindow()) {
          QEvent changed(QEvent::ActivationChange);
          QApplication::sendEvent(active, &changed);
        }
        QWidget* now = QApplication::focusWidget();
        if (now == before) return;
        if (before) {
          QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
          QApplication::sendEvent(before, &out);
        }
        if (now) {
          QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
          QApplication::sendEvent(now, &in);
        }
      });
    }
    for (const QPointer<QWidget>& window : held_) {
      if (!window) continue;
      QTimer::singleShot(0, window.data(), [window] {
        if (window) window->close();
      });
    }
  }

  bool CloseAsked() const { return closeAsked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->spontaneous() && Input(e->type())) return true;
    if (watched->isWidgetType() && Activation(e->type())) {
      activationHeld_ = true;
      return true;
    }
    if (e->type() != QEvent::Close || !e->spontaneous() || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog)) return false;
    e->ignore();
    if (std::find(held_.begin(), held_.end(), window) == held_.end()) held_.emplace_back(window);
    if (anyWindow_ || window == owner_) {
      closeAsked_ = true;
      if (loop_) loop_->quit();
    }
    return true;
  }

 private:
  // What the user does with the mouse, the keys or a pen.
  static bool Input(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
      case QEvent::ContextMenu:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

  // Another window made active, another control focused: held until the
  // reads are over (End), as a modal load.
  static bool Activation(QEvent::Type type) {
    return type == QEvent::ActivationChange || type == QEvent::WindowActivate || type == QEvent::WindowDeactivate ||
           type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::FocusAboutToChange;
  }

  void Show() {
    if (shown_) return;
    shown_ = true;
    hourglass_.emplace();
    if (show_) show_(true);
  }

  std::function<void(bool)> show_;
  QPointer<QWidget> owner_;
  bool anyWindow_;
  bool closeAsked_ = false;
  bool shown_ = false;
  std::optional<forms::HourglassPointer> hourglass_;
  std::optional<Clock::time_point> first_;
  std::vector<QPointer<QWidget>> held_;
  bool activationHeld_ = false;
  QPointer<QWidget> focus_;  // the focus before the first read
  QEventLoop* loop_ = nullptr;
};

ReadingWindows::ReadingWindows(std::function<void(bool reading)> show, forms::Form* owner)
    : state_(std::make_unique<State>(std::move(show), owner)) {
  State* state = state_.get();
  before_ = SetReadWaiter([state](int socket, int ms) { return state->Wait(socket, ms); });
}

ReadingWindows::~ReadingWindows() {
  SetReadWaiter(std::move(before_));
  state_->End();
}

bool ReadingWindows::CloseAsked() const { return state_->CloseAsked(); }

}  // namespace korvalo::viewer
