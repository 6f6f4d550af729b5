// KorvaloDraw's drawing window under a real window manager (openbox on
// Xvfb, started by the test main): restored, the whole window with the
// manager's frame lies inside the screen's available area, as first shown
// and after the link has maximised it and it is restored again.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "../forms/wm_x11.h"
#include "platform/cad/draw/draw_window.h"

namespace korvalo::draw {
namespace {

using forms::wmtest::Rect;

class DrawWindowPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!forms::wmtest::SkipReason().empty()) GTEST_SKIP() << forms::wmtest::SkipReason();
  }
};

TEST_F(DrawWindowPlaceTest, ARestoredWindowFitsOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    bool maximisedFirst;
  };
  const Case cases[] = {{"as first shown", false}, {"maximised at once, then restored", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool maximisedFirst = c.maximisedFirst;
    DrawWindow window(1, "Drawing1.dwg", {});
    forms::Form& form = window.GetForm();
    window.Show();
    if (maximisedFirst) window.SetWindowState(3);
    ASSERT_TRUE(forms::wmtest::WaitFor([&] { return form.Window()->isVisible() && forms::wmtest::Managed(form); },
                                       std::chrono::seconds(10)));
    forms::wmtest::Settle();
    if (maximisedFirst) {
      forms::wmtest::WaitFor([&] { return forms::wmtest::ShownMaximised(form); });
      forms::wmtest::Settle();
      window.SetWindowState(1);
      forms::wmtest::WaitFor([&] { return !forms::wmtest::ShownMaximised(form); });
      forms::wmtest::Settle();
    }
    const Rect frame = forms::wmtest::FrameRect(form);
    EXPECT_GE(frame.x, area.x()) << forms::wmtest::ToString(frame);
    EXPECT_GE(frame.y, area.y()) << forms::wmtest::ToString(frame);
    EXPECT_LE(frame.x + frame.width, area.x() + area.width()) << forms::wmtest::ToString(frame);
    EXPECT_LE(frame.y + frame.height, area.y() + area.height()) << forms::wmtest::ToString(frame);
  }
}

// A drawing GDAL never comes back from is read in a window shown first:
// the window comes up, keeps painting and says what it reads, and a close
// the window manager asks meanwhile stops the read at once (the drawing is
// refused as stopped, not at its time bound) and then closes the window.
TEST_F(DrawWindowPlaceTest, AWindowReadingADrawingPaintsAndAnswersAClose) {
  const std::string path = std::string(KORVALO_FIXTURES_DIR) + "/drawings/codeless_section_insert_bomb.dxf";
  DrawWindow window(1, "codeless_section_insert_bomb.dxf", {});
  forms::Form& form = window.GetForm();
  // Covered and shown again while the drawing is read, the window must
  // paint itself anew.
  QWidget cover;
  cover.setWindowTitle("cover");
  std::string status;
  bool managed = false, white = false;
  QTimer::singleShot(500, [&] {
    managed = form.Window()->isVisible() && forms::wmtest::Managed(form);
  });
  QTimer::singleShot(600, [&] {
    cover.setGeometry(form.Window()->geometry());
    cover.show();
  });
  QTimer::singleShot(1200, [&] {
    cover.hide();
  });
  QTimer::singleShot(2000, [&] {
    status = window.StatusText();
    const QWidget& w = *form.Window();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
    // The viewer's white back colour in the middle of the window.
    white = !shot.isNull() && (shot.pixel(shot.width() / 2, shot.height() / 3) & 0xFFFFFF) == 0xFFFFFF;
    forms::wmtest::AskClose(form);
  });
  long number = 0;
  std::string description;
  try {
    window.Open(path, true);
  } catch (const Failure& f) {
    number = f.number;
    description = f.description;
  }
  EXPECT_TRUE(managed);
  EXPECT_EQ(number, 18);
  EXPECT_EQ(description, "The reading of the drawing was stopped");
  EXPECT_TRUE(window.ClosedWhileReading());
  EXPECT_EQ(status, "Reading codeless_section_insert_bomb.dxf...");
  EXPECT_TRUE(white);
  EXPECT_EQ(window.StatusText(), "Ready");
  // The close, held while the read gave up, is answered then.
  EXPECT_TRUE(forms::wmtest::WaitFor([&] { return !form.Window()->isVisible(); }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace korvalo::draw
