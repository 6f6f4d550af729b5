#include "platform/forms/hosted.h"

#include <QObject>
#include <QWidget>

#include "platform/forms/internal.h"

#ifdef KORVALO_HAVE_XCB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace korvalo::forms {

HostedControl::HostedControl(Container& container, const std::string& name) : Control(container, name) {}

HostedControl::~HostedControl() = default;

QWidget* HostedControl::CreateWidget(QWidget* parent) {
  QWidget* w = MakeWidget(parent);
  // The widget may go with its container before the control: the control
  // then lives on its state until it is wanted again.
  QObject::connect(w, &QObject::destroyed, w, [this, w] {
    if (Widget() == w) detail::Access::WidgetGone(*this);
  });
  return w;
}

void HostedControl::RaiseEvent(const std::function<void()>& body) { detail::RunHandler(body); }

HostedControl::QtEntry::QtEntry() : loop_(std::make_unique<detail::NestedLoop>()) {}
HostedControl::QtEntry::~QtEntry() = default;

void FillBeforePaint(QWidget& window, unsigned rgb) {
#ifdef KORVALO_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* conn = x11->connection();
  // Qt gives its windows no background, so that X never clears what Qt
  // paints; the colour is X's until Qt paints over it. The program's
  // windows use true-colour visuals, whose pixel is the colour.
  const uint32_t pixel = rgb & 0xFFFFFFu;
  xcb_change_window_attributes(conn, static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL, &pixel);
  xcb_flush(conn);
#else
  (void)window;
  (void)rgb;
#endif
}

}  // namespace korvalo::forms
