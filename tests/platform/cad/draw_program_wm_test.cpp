// KorvaloDraw as a user starts it, on drawings named on its command line,
// under a real window manager (openbox on Xvfb, started by the test main):
// the link reaches it while those drawings are read, and a drawing whose
// window the user closes while it is read is no failure to tell.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <chrono>
#include <string>

#include "../forms/wm_x11.h"
#include "draw_fixture.h"
#include "support/slow_drawing.h"

namespace korvalo::cad::test {
namespace {

namespace wmtest = forms::wmtest;

class DrawProgramUnderWindowManagerTest : public DrawTest {
 protected:
  void SetUp() override {
    if (!wmtest::SkipReason().empty()) GTEST_SKIP() << wmtest::SkipReason();
    DrawTest::SetUp();
  }
};

// Started on a plat and on a drawing that takes long to read, KorvaloDraw
// answers the link while it reads them (its calls about the drawings are
// answered once they are read). The user closes the window of the drawing
// being read: the read stops, the plat's window stays, and no box tells of
// a failure.
TEST_F(DrawProgramUnderWindowManagerTest, TheLinkIsAnsweredWhileTheDrawingsNamedAtStartAreRead) {
  const std::string lots = File("lots.dxf", PickDrawing());
  const std::string slow = test_data::WriteSlowDrawing(dir_ + "/slow.dxf");
  DrawAutomation automation(options);
  const auto app = StartByHandAndAttach(automation, {QString::fromStdString(lots), QString::fromStdString(slow)});
  ASSERT_TRUE(app);
  QJsonObject state;
  const auto seen = [&](const std::function<bool()>& condition) {
    return wmtest::WaitFor(
        [&] {
          state = State(automation);
          return condition();
        },
        std::chrono::seconds(60));
  };
  ASSERT_TRUE(seen([&] { return state["opening"].toString() == "Reading slow.dxf..."; }))
      << QJsonDocument(state).toJson().toStdString();
  EXPECT_EQ(state["windows"].toInt(), 1);

  ASSERT_TRUE(seen([&] { return wmtest::AskCloseWindowTitled("KorvaloDraw - [slow.dxf]"); }));
  ASSERT_TRUE(seen([&] { return !state.contains("opening"); }));
  EXPECT_FALSE(state.contains("modal")) << state["modal"].toString().toStdString();
  EXPECT_EQ(app->Documents()->Count(), 1);
  EXPECT_EQ(app->ActiveDocument()->FullName(), lots);
  EXPECT_FALSE(State(automation).contains("modal"));
}

}  // namespace
}  // namespace korvalo::cad::test
