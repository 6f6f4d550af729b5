/*
 * Runs long work on the UI thread in steps. A Filter installed on the application for the
 * WorkSteps' lifetime swallows user input aimed outside the working form's window. A close of that
 * window becomes a stop request, and the window stays open. Step handles waiting events at most
 * every 40 ms, and on every call while a test hook is set.
 */
#include "platform/forms/work_steps.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <utility>

#include "platform/forms/application.h"
#include "platform/forms/form.h"

namespace korvalo::forms {
namespace {

// When set, every Step handles events and then calls this hook, whatever the time.
std::function<void()> g_stepHook;

// Between two handlings of the waiting events.
constexpr long long kEventsEveryMs = 40;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

}  // namespace

class WorkSteps::Filter : public QObject {
 public:
  Filter(WorkSteps& work, QWidget* window) : work_(work), window_(window) {
    if (qApp) qApp->installEventFilter(this);
  }
  ~Filter() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    // Non-input events such as paints pass through, so every window still repaints during the
    // work.
    if (!IsUserInput(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget) return false;
    if (window_ && (widget == window_ || window_->isAncestorOf(widget))) {
      // Input inside the working window passes, except a Close aimed at the window itself.
      if (event->type() != QEvent::Close || widget != window_) return false;
      work_.closeAsked_ = true;
      work_.stopped_ = true;
    }
    // Ignoring the close keeps the window open; returning true keeps the event from its target.
    if (event->type() == QEvent::Close) event->ignore();
    return true;
  }

 private:
  WorkSteps& work_;
  QWidget* window_;
};

WorkSteps::WorkSteps(Form& form) : filter_(std::make_unique<Filter>(*this, form.Window())) {}

WorkSteps::~WorkSteps() = default;

// The first call is always due; afterwards, with events last handled at 1000 ms, 1030 is not due
// and 1040 is.
bool WorkSteps::Due() const { return g_stepHook || !stepped_ || NowMs() - lastEvents_ >= kEventsEveryMs; }

bool WorkSteps::Step() {
  if (g_stepHook) {
    DoEvents();
    // The hook may end the program's part in the work: keep it while it runs.
    const std::function<void()> hook = g_stepHook;
    hook();
    return !stopped_;
  }
  if (Due()) {
    stepped_ = true;
    DoEvents();
    // Stamped after DoEvents, so the 40 ms count from the end of the handling.
    lastEvents_ = NowMs();
  }
  return !stopped_;
}

std::function<void()> SetWorkStepHookForTesting(std::function<void()> hook) {
  return std::exchange(g_stepHook, std::move(hook));
}

}  // namespace korvalo::forms
