/*
 * Gives the window-manager tests an X connection of their own, opened once on first use and shared
 * by every helper. Through it they read what the server holds for a form's window (geometry, frame
 * extents, state, size hints, title) and send the requests a pager or a frame drag would send.
 * Reads go through Property, which keeps only 32-bit values; requests go to the root window with
 * substructure masks so the manager gets them. WaitFor and Settle pump Qt's events while they
 * wait, so the form's handlers run between checks. WaitForWindowManager has to succeed before a
 * window is shown, or that window may stay unframed.
 */
#include "wm_x11.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/forms/forms.h"

namespace korvalo::forms::wmtest {

namespace {

// Stays empty unless the test main finds a program missing; while it holds text, the fixture's
// SetUp skips each test with it.
std::string g_skip;

// Our own connection, beside Qt's: what we read is what the server holds.
xcb_connection_t* Conn() {
  // The lambda runs only once. A connection that fails is closed and null is kept, so every later
  // call returns null; WaitForWindowManager tests for that null.
  static xcb_connection_t* conn = [] {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
      xcb_disconnect(c);
      return static_cast<xcb_connection_t*>(nullptr);
    }
    return c;
  }();
  return conn;
}

// The root of the connection's first screen, where every client message below is sent.
xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Conn())).data->root; }

// Only-if-exists is 0, so a name the server has not seen yet is created rather than refused; with
// no reply the result is XCB_ATOM_NONE.
xcb_atom_t Atom(const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      Conn(), xcb_intern_atom(Conn(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// Reads at most 64 32-bit units from offset 0, so a longer property is cut. A property in 8- or
// 16-bit format, or one that is absent, gives an empty vector. The value length is in bytes, hence
// the division by 4.
std::vector<uint32_t> Property(xcb_window_t w, const char* name) {
  std::vector<uint32_t> out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      Conn(), xcb_get_property(Conn(), 0, w, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    out.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

xcb_window_t WindowOf(Form& form) { return static_cast<xcb_window_t>(form.Window()->winId()); }

void SendState(xcb_window_t w, bool on, xcb_atom_t a, xcb_atom_t b) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom("_NET_WM_STATE");
  // 1 adds the two states and 0 removes them; both atoms change in the one message.
  ev.data.data32[0] = on ? 1 : 0;
  ev.data.data32[1] = a;
  ev.data.data32[2] = b;
  ev.data.data32[3] = 2;  // a user's action (pager, title bar)
  xcb_send_event(Conn(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(Conn());
}

}  // namespace

void SetSkipReason(const std::string& reason) { g_skip = reason; }
const std::string& SkipReason() { return g_skip; }

bool WaitForWindowManager(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  auto sleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  // First waits for the connection and for the manager's check property on the root window.
  while (!Conn() || Property(Root(), "_NET_SUPPORTING_WM_CHECK").empty()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    sleep();
  }
  // The manager announces itself before it is ready to take windows in,
  // and a window mapped before then stays unframed: a probe window of ours
  // is mapped until one is framed.
  xcb_connection_t* c = Conn();
  while (std::chrono::steady_clock::now() < end) {
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c, probe);
    xcb_flush(c);
    bool framed = false;
    // Up to 25 checks 20 ms apart, about half a second, before the probe is destroyed and a fresh
    // one tried.
    for (int i = 0; i < 25 && !framed; ++i) {
      sleep();
      framed = Property(probe, "_NET_FRAME_EXTENTS").size() == 4;
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    if (framed) return true;
  }
  return false;
}

std::string ToString(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

namespace {

// The size comes from get_geometry, but the position comes from translating the window's origin to
// root coordinates, because under a manager the window's parent is the frame, so get_geometry's x
// and y would be relative to it. A failed reply leaves those fields as Rect's defaults.
Rect ClientRectOf(xcb_window_t w) {
  Rect out;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(Conn(), xcb_get_geometry(Conn(), w), nullptr);
  if (g) {
    out.width = g->width;
    out.height = g->height;
  }
  std::free(g);
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(Conn(), xcb_translate_coordinates(Conn(), w, Root(), 0, 0), nullptr);
  if (t) {
    out.x = t->dst_x;
    out.y = t->dst_y;
  }
  std::free(t);
  return out;
}

// With a client at 100,50 of 300x200 and extents 3,3,25,3, the frame is 97,25 of 306x228.
Rect FrameRectOf(xcb_window_t w) {
  Rect r = ClientRectOf(w);
  const std::vector<uint32_t> e = Property(w, "_NET_FRAME_EXTENTS");  // left right top bottom
  if (e.size() == 4) {
    r.x -= static_cast<int>(e[0]);
    r.y -= static_cast<int>(e[2]);
    r.width += static_cast<int>(e[0] + e[1]);
    r.height += static_cast<int>(e[2] + e[3]);
  }
  return r;
}

}  // namespace

Rect ClientRect(Form& form) { return ClientRectOf(WindowOf(form)); }
Rect FrameRect(Form& form) { return FrameRectOf(WindowOf(form)); }
Rect FrameRect(QWidget& window) { return FrameRectOf(static_cast<xcb_window_t>(window.winId())); }
bool Managed(QWidget& window) {
  return Property(static_cast<xcb_window_t>(window.winId()), "_NET_FRAME_EXTENTS").size() == 4;
}

bool PositionRequested(Form& form) {
  const std::vector<uint32_t> hints = Property(WindowOf(form), "WM_NORMAL_HINTS");
  // The flags word is the first value; bit 1 is a position the user gave and bit 4 one the program
  // gave.
  return !hints.empty() && (hints[0] & (1u | 4u)) != 0;  // USPosition | PPosition
}

bool Managed(Form& form) { return Property(WindowOf(form), "_NET_FRAME_EXTENTS").size() == 4; }

// Both atoms must be present; a window maximised in one direction only counts as not maximised.
bool ShownMaximised(Form& form) {
  const xcb_atom_t vert = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
  const xcb_atom_t horz = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  bool v = false, h = false;
  for (uint32_t a : Property(WindowOf(form), "_NET_WM_STATE")) {
    v = v || a == vert;
    h = h || a == horz;
  }
  return v && h;
}

void AskMaximise(Form& form, bool on) {
  SendState(WindowOf(form), on, Atom("_NET_WM_STATE_MAXIMIZED_VERT"), Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// A width or height of zero or less is left out of the mask, so AskResize(form, -1, h) changes the
// height only. Values go in mask-bit order, width before height, as the request expects.
void AskResize(Form& form, int widthPx, int heightPx) {
  // A configure request of another client goes to the manager, which
  // applies it as it applies the user's dragging of a frame edge.
  uint16_t mask = 0;
  std::vector<uint32_t> values;
  if (widthPx > 0) {
    mask |= XCB_CONFIG_WINDOW_WIDTH;
    values.push_back(static_cast<uint32_t>(widthPx));
  }
  if (heightPx > 0) {
    mask |= XCB_CONFIG_WINDOW_HEIGHT;
    values.push_back(static_cast<uint32_t>(heightPx));
  }
  xcb_configure_window(Conn(), WindowOf(form), mask, values.data());
  xcb_flush(Conn());
}

void AskMove(Form& form, int xPx, int yPx) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = WindowOf(form);
  ev.type = Atom("_NET_MOVERESIZE_WINDOW");
  // North-west gravity (the frame's corner goes there), x and y given, a
  // user's action.
  ev.data.data32[0] = 1u | (1u << 8) | (1u << 9) | (2u << 12);
  ev.data.data32[1] = static_cast<uint32_t>(xPx);
  ev.data.data32[2] = static_cast<uint32_t>(yPx);
  xcb_send_event(Conn(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(Conn());
}

// Replaces the property as the manager writes it; the maximise test uses this to announce borders
// after the move without any new move.
void SetFrameExtents(Form& form, int left, int right, int top, int bottom) {
  const uint32_t extents[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(right), static_cast<uint32_t>(top),
                              static_cast<uint32_t>(bottom)};
  xcb_change_property(Conn(), XCB_PROP_MODE_REPLACE, WindowOf(form), Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL,
                      32, 4, extents);
  xcb_flush(Conn());
}

namespace {

void AskCloseWindow(xcb_window_t window) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = Atom("_NET_CLOSE_WINDOW");
  ev.data.data32[0] = XCB_CURRENT_TIME;
  // Data32[0] is the timestamp and data32[1] the source of the request.
  ev.data.data32[1] = 2;  // a user's action (pager, title bar)
  xcb_send_event(Conn(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(Conn());
}

// A window's title as the manager shows it (_NET_WM_NAME, UTF-8).
std::string Title(xcb_window_t w) {
  std::string out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      Conn(), xcb_get_property(Conn(), 0, w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024), nullptr);
  if (r) out.assign(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
  std::free(r);
  return out;
}

}  // namespace

void AskClose(Form& form) { AskCloseWindow(WindowOf(form)); }

// Closes only the first client in the manager's list whose title matches exactly; returns false
// when none does.
bool AskCloseWindowTitled(const std::string& title) {
  for (uint32_t w : Property(Root(), "_NET_CLIENT_LIST")) {
    if (Title(w) != title) continue;
    AskCloseWindow(w);
    return true;
  }
  return false;
}

// A condition that already holds returns true at once. Otherwise each turn processes events for up
// to 20 ms and sleeps 5 ms, and the timeout is checked only after a failed check.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeout.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Unlike WaitFor, keeps processing events for the whole time, so resizes the manager sends late
// still reach the form.
void Settle(std::chrono::milliseconds time) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < time.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

}  // namespace korvalo::forms::wmtest
