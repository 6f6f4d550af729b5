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
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../forms/wm_x11.h"
#include "platform/cad/draw/draw_window.h"
#include "platform/viewer/read_process.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/running_readers.h"
#include "support/temp_folder.h"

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

// A drawing read in a window shown first: the window comes up, keeps
// painting and says what it reads, and a close the window manager asks
// meanwhile stops the read at once (the drawing is refused as stopped, not
// at its time bound) and then closes the window. The reader is held still:
// the read lasts until the close stops it, each step waiting for the one
// before, on any machine (the drawing's size puts its time bound far off).
TEST_F(DrawWindowPlaceTest, AWindowReadingADrawingPaintsAndAnswersAClose) {
  TempFolder folder;
  const std::string path = folder.File("held.dxf");
  {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 100'000; ++i)
      text += "0\nLINE\n5\n" + std::to_string(100 + i) + "\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" +
              std::to_string(i) + ".5\n21\n1\n";
    std::ofstream(path, std::ios::binary) << text << "0\nENDSEC\n0\nEOF\n";
  }
  ASSERT_GT(viewer::ReadSeconds(std::filesystem::file_size(path)), 20);
  ASSERT_TRUE(viewer::LoadReader());
  const std::vector<viewer::testing::RunningReader> readers = viewer::testing::RunningReaders();
  ASSERT_EQ(readers.size(), 1u);
  viewer::testing::HeldReader held(readers.front().pid);
  ASSERT_TRUE(held.Held());

  DrawWindow window(1, "held.dxf", {});
  forms::Form& form = window.GetForm();
  // Covered and shown again while the drawing is read, the window must
  // paint itself anew.
  QWidget cover;
  cover.setWindowTitle("cover");
  std::string status;
  bool managed = false, white = false;
  enum class Step { Managed, Covered, Painted, Closed } step = Step::Managed;
  QTimer steps;
  QObject::connect(&steps, &QTimer::timeout, [&] {
    switch (step) {
      case Step::Managed:
        if (!form.Window()->isVisible() || !forms::wmtest::Managed(form)) return;
        managed = true;
        cover.setGeometry(form.Window()->geometry());
        cover.show();
        step = Step::Covered;
        return;
      case Step::Covered:
        if (!cover.isVisible() || !forms::wmtest::Managed(cover)) return;
        cover.hide();
        step = Step::Painted;
        return;
      case Step::Painted: {
        status = window.StatusText();
        const QWidget& w = *form.Window();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage();
        // The viewer's white back colour in the middle of the window.
        white = !shot.isNull() && (shot.pixel(shot.width() / 2, shot.height() / 3) & 0xFFFFFF) == 0xFFFFFF;
        if (status.rfind("Reading", 0) != 0 || !white) return;
        forms::wmtest::AskClose(form);
        step = Step::Closed;
        return;
      }
      case Step::Closed:
        return;
    }
  });
  steps.start(20);
  long number = 0;
  std::string description;
  try {
    window.Open(path, true);
  } catch (const Failure& f) {
    number = f.number;
    description = f.description;
  }
  steps.stop();
  EXPECT_TRUE(managed);
  EXPECT_EQ(number, 18);
  EXPECT_EQ(description, "The reading of the drawing was stopped");
  EXPECT_TRUE(window.ClosedWhileReading());
  EXPECT_EQ(status, "Reading held.dxf...");
  EXPECT_TRUE(white);
  EXPECT_EQ(window.StatusText(), "Ready");
  // The close, held while the read gave up, is answered then.
  EXPECT_TRUE(forms::wmtest::WaitFor([&] { return !form.Window()->isVisible(); }, std::chrono::seconds(10)));
}

}  // namespace
}  // namespace korvalo::draw
