// The standalone windows under a real window manager (openbox on Xvfb,
// started by the test main): where the arrangements of the Windows menu
// leave the editor and the overview windows, as the manager shows them; the
// frame restored; a close during a drawing's read answered No.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "../platform/forms/wm_x11.h"
#include "platform/forms/desktop.h"
#include "platform/forms/prompts.h"
#include "standalone_fixture.h"
#include "support/slow_drawing.h"
#include "viewer_fixture.h"

namespace korvalo::standalone::test {
namespace {

using namespace forms;
using forms::wmtest::Rect;

class ArrangeUnderWindowManagerTest : public StandaloneTest {
 protected:
  void SetUp() override {
    if (!wmtest::SkipReason().empty()) GTEST_SKIP() << wmtest::SkipReason();
    StandaloneTest::SetUp();
    Load();
    ASSERT_TRUE(wmtest::WaitFor([&] { return wmtest::Managed(*editor) && wmtest::Managed(*main); },
                                std::chrono::seconds(10)));
    wmtest::Settle();
  }
  // The toolbar of the drawing window's first tab on the screen (pixels):
  // its lowest button's bottom edge.
  int ToolbarBottom() {
    const QWidget* done = main->frmView.cmdDone(0).Widget();
    const QWidget* zoom = main->frmView.cmdZoomIn(0).Widget();
    int bottom = 0;
    for (const QWidget* w : {done, zoom}) {
      if (w) bottom = std::max(bottom, w->mapToGlobal(QPoint(0, w->height())).y());
    }
    return bottom;
  }
};

TEST_F(ArrangeUnderWindowManagerTest, NativeViewLeavesTheToolbarFree) {
  struct Case {
    const char* what;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"from the start", [] {}},
      {"after split view", [&] { main->ArrangeSplitView(); }},
      {"twice", [&] { main->ArrangeNativeView(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    wmtest::Settle();
    main->ArrangeNativeView();
    wmtest::Settle(std::chrono::milliseconds(600));
    EXPECT_TRUE(wmtest::WaitFor([&] { return wmtest::FrameRect(*editor).y == editor->Top() / kTwipsPerPixel; }));
    const Rect frame = wmtest::FrameRect(*editor);
    const int toolbar = ToolbarBottom();
    ASSERT_GT(toolbar, 0);
    EXPECT_GE(frame.y, toolbar) << wmtest::ToString(frame);
    // The editor's place and least height, as the form knows them too.
    EXPECT_EQ(editor->Top(), main->Top() + 1400);
    EXPECT_EQ(editor->Height(), Standalone().EditorMinHeight);
    EXPECT_EQ(frame.y, editor->Top() / kTwipsPerPixel);
  }
}

// The frame restored, moved by the user and maximised again: both
// arrangements start from where the frame is now, not from its restored
// place.
TEST_F(ArrangeUnderWindowManagerTest, ArrangementsFollowTheFrameMaximisedAgain) {
  ASSERT_EQ(main->WindowState(), vbMaximized);
  wmtest::AskMaximise(*main, false);
  ASSERT_TRUE(wmtest::WaitFor([&] { return main->WindowState() == vbNormal && !wmtest::ShownMaximised(*main); }));
  wmtest::Settle();
  wmtest::AskMove(*main, 300, 280);
  ASSERT_TRUE(wmtest::WaitFor([&] {
    const Rect f = wmtest::FrameRect(*main);
    return f.x == 300 && f.y == 280;
  })) << wmtest::ToString(wmtest::FrameRect(*main));
  wmtest::Settle();
  wmtest::AskMaximise(*main, true);
  ASSERT_TRUE(wmtest::WaitFor([&] { return main->WindowState() == vbMaximized && wmtest::ShownMaximised(*main); }));
  wmtest::Settle(std::chrono::milliseconds(600));
  EXPECT_TRUE(wmtest::WaitFor([&] {
    const Rect f = wmtest::FrameRect(*main);
    return main->Left() == f.x * kTwipsPerPixel && main->Top() == f.y * kTwipsPerPixel;
  }));
  const Rect frame = wmtest::FrameRect(*main);
  EXPECT_EQ(main->Left(), frame.x * kTwipsPerPixel);
  EXPECT_EQ(main->Top(), frame.y * kTwipsPerPixel);

  main->ArrangeNativeView();
  wmtest::Settle(std::chrono::milliseconds(600));
  EXPECT_TRUE(wmtest::WaitFor([&] { return wmtest::FrameRect(*editor).y == frame.y + 1400 / kTwipsPerPixel; }));
  Rect e = wmtest::FrameRect(*editor);
  EXPECT_GE(e.y, ToolbarBottom()) << wmtest::ToString(e);
  EXPECT_EQ(e.y, frame.y + 1400 / kTwipsPerPixel) << wmtest::ToString(e);
  EXPECT_LT(e.x, frame.x + 10) << wmtest::ToString(e);

  main->ArrangeSplitView();
  wmtest::Settle(std::chrono::milliseconds(600));
  // Beside the drawing window, not over its tabs and toolbar.
  const QWidget* tabs = main->frmView.SSTab1.Widget();
  ASSERT_NE(tabs, nullptr);
  EXPECT_TRUE(wmtest::WaitFor([&] {
    const Rect r = wmtest::FrameRect(*editor);
    return r.x + r.width <= tabs->mapToGlobal(QPoint(0, 0)).x();
  }));
  e = wmtest::FrameRect(*editor);
  EXPECT_LE(e.x + e.width, tabs->mapToGlobal(QPoint(0, 0)).x()) << wmtest::ToString(e);
  EXPECT_LT(e.x, frame.x + 10) << wmtest::ToString(e);
  EXPECT_LT(e.y, frame.y + 100) << wmtest::ToString(e);
}

// Restored from maximised (the title bar's button), the frame keeps its
// menus whole on one row and its toolbar where they were maximised, so that
// the editor floating at the screen's left covers them no more than then,
// and a drawing window beside the editor at least as wide and high as the
// window arrangements make room for.
TEST_F(ArrangeUnderWindowManagerTest, TheFrameRestoredKeepsItsMenusToolbarAndDrawingWindowUsable) {
  ASSERT_EQ(main->WindowState(), vbMaximized);
  const auto* bar = main->Window()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  const std::vector<const CommandButton*> toolbar = {&main->frmView.cmdZoomIn(0), &main->frmView.cmdLayer1};
  const auto onScreen = [](const QWidget* w) { return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect(); };
  std::vector<QRect> maximised;
  for (const CommandButton* b : toolbar) maximised.push_back(onScreen(b->Widget()));
  const QRect maximisedBar = onScreen(bar);

  wmtest::AskMaximise(*main, false);
  ASSERT_TRUE(wmtest::WaitFor([&] { return main->WindowState() == vbNormal && !wmtest::ShownMaximised(*main); }));
  wmtest::Settle(std::chrono::milliseconds(600));
  const Rect client = wmtest::ClientRect(*main);
  const Rect frame = wmtest::FrameRect(*main);
  const Rect e = wmtest::FrameRect(*editor);
  EXPECT_GE(frame.x, 0) << wmtest::ToString(frame);
  EXPECT_GE(frame.y, 0) << wmtest::ToString(frame);
  EXPECT_LE(frame.x + frame.width, forms::ScreenWidthPixels()) << wmtest::ToString(frame);
  EXPECT_LE(frame.y + frame.height, forms::ScreenHeightPixels()) << wmtest::ToString(frame);

  int shown = 0;
  for (QAction* menu : bar->actions()) {
    if (!menu->isVisible()) continue;
    ++shown;
    const QRect r = bar->actionGeometry(menu);
    EXPECT_TRUE(bar->rect().contains(r)) << menu->text().toStdString() << " is cut off";
    EXPECT_EQ(r.top(), bar->actionGeometry(bar->actions().front()).top()) << menu->text().toStdString();
  }
  EXPECT_GT(shown, 0);
  // The frame's borders may differ by a pixel or two from the maximised
  // frame's.
  constexpr int kBorder = 4;
  EXPECT_LE(std::abs(onScreen(bar).top() - maximisedBar.top()), kBorder);
  for (std::size_t i = 0; i < toolbar.size(); ++i) {
    const QRect r = onScreen(toolbar[i]->Widget());
    EXPECT_LE(std::abs(r.left() - maximised[i].left()), kBorder) << toolbar[i]->Name();
    EXPECT_LE(std::abs(r.top() - maximised[i].top()), kBorder) << toolbar[i]->Name();
    EXPECT_LE(r.right(), client.x + client.width) << toolbar[i]->Name();
  }
  // The drawing window's width beside the editor and its height.
  EXPECT_GE(client.x + client.width - (e.x + e.width), 2000 / kTwipsPerPixel) << wmtest::ToString(client);
  EXPECT_GE(main->ScaleHeight(), Standalone().EditorMinHeight);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The real drawing window and its link, the editor and the frame taken in
// by the window manager.
class ViewerUnderWindowManagerTest : public ViewerWindowTest {
 protected:
  void SetUp() override {
    if (!wmtest::SkipReason().empty()) GTEST_SKIP() << wmtest::SkipReason();
    ViewerWindowTest::SetUp();
    ASSERT_TRUE(wmtest::WaitFor([&] { return wmtest::Managed(*editor) && wmtest::Managed(*main); },
                                std::chrono::seconds(10)));
    wmtest::Settle();
  }
};

// The overview windows, a drawing loaded as the start-up loads a project's.
class OverviewsUnderWindowManagerTest : public ViewerUnderWindowManagerTest {
 protected:
  void LoadDrawing() {
    const std::string path = Dxf("lot.dxf", LayerTable({{"0", 7, 0}}), Join({Text("A1", "0", 0, 0, 2, 0, "LOT 5")}));
    ASSERT_EQ(Load(path), 0);
  }
  // Overview k's window on the screen, shown as the tab that owns it shows
  // it.
  Rect ShownOverview(int k) {
    View().SSTab1.SetTab(k - 1);
    QWidget* window = nullptr;
    const QString caption = QString::fromStdString("Overview" + std::to_string(k));
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() == caption) window = w;
    }
    if (!window) {
      ADD_FAILURE() << "no window " << caption.toStdString();
      return {};
    }
    EXPECT_TRUE(wmtest::WaitFor([&] { return window->isVisible() && wmtest::Managed(*window); }));
    wmtest::Settle(std::chrono::milliseconds(400));
    return wmtest::FrameRect(*window);
  }
};

// Each overview whole on the screen (its title bar and buttons with it), not
// under the editor, and the two apart; at start and after each arrangement.
TEST_F(OverviewsUnderWindowManagerTest, OverviewsStayInSight) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"at start", [] {}},
      {"after split view", [&] { main->ArrangeSplitView(); }},
      {"after native view", [&] { main->ArrangeNativeView(); }},
      {"split view again", [&] { main->ArrangeSplitView(); }},
  };
  LoadDrawing();
  wmtest::Settle();
  const Rect screen{0, 0, forms::ScreenWidthPixels(), forms::ScreenHeightPixels()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    wmtest::Settle(std::chrono::milliseconds(600));
    Rect shown[2];
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE("Overview" + std::to_string(k));
      shown[k - 1] = ShownOverview(k);
      const Rect o = shown[k - 1];
      const Rect e = wmtest::FrameRect(*editor);
      EXPECT_GE(o.x, 0) << wmtest::ToString(o);
      EXPECT_GE(o.y, 0) << wmtest::ToString(o);
      EXPECT_LE(o.x + o.width, screen.width) << wmtest::ToString(o);
      EXPECT_LE(o.y + o.height, screen.height) << wmtest::ToString(o);
      EXPECT_FALSE(Overlap(o, e)) << "overview " << wmtest::ToString(o) << ", editor " << wmtest::ToString(e);
    }
    EXPECT_FALSE(Overlap(shown[0], shown[1])) << wmtest::ToString(shown[0]) << " and " << wmtest::ToString(shown[1]);
    View().SSTab1.SetTab(0);
  }
}

// Counts the closes asked of a window.
class CloseCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close) ++count;
    return false;
  }
};

using CloseDuringReadUnderWindowManagerTest = ViewerUnderWindowManagerTest;

// The user closes the frame, or the editor, while the drawing is read: the
// read stops, "Exit Korvalo?" is asked once the load has given up, and the
// user, the question up, asks the close again (the close button pressed
// once more) before answering No. Every window stays, on the screen.
TEST_F(CloseDuringReadUnderWindowManagerTest, ACloseAnsweredNoKeepsEveryWindow) {
  struct Case {
    const char* what;
    bool frame;
  };
  const Case cases[] = {{"the frame closed", true}, {"the editor closed", false}};
  const std::string slow = test_data::WriteSlowDrawing(folder.File("slow.dxf"));
  // The real question box, as the user meets it: its nested loop is where
  // the second close comes.
  struct RealBoxes {
    forms::PromptHandler script = forms::SetPromptHandler({});
    ~RealBoxes() { forms::SetPromptHandler(std::move(script)); }
  } realBoxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form& closed = c.frame ? static_cast<Form&>(*main) : static_cast<Form&>(*editor);
    QWindow* handle = closed.Window()->windowHandle();
    ASSERT_NE(handle, nullptr);
    CloseCounter closes;
    handle->installEventFilter(&closes);
    enum class Step { Reading, Asked, AskedAgain, Answered };
    Step step = Step::Reading;
    int before = 0;
    std::string question;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (step == Step::Reading && main->Caption().find(" - Reading the drawing slow.dxf...") != std::string::npos) {
        wmtest::AskClose(closed);
        step = Step::Asked;
      } else if (step == Step::Asked && box) {
        question = box->text().toStdString();
        before = closes.count;
        wmtest::AskClose(closed);
        step = Step::AskedAgain;
      } else if (step == Step::AskedAgain && box && closes.count > before) {
        // The second close has reached the window.
        box->button(QMessageBox::No)->click();
        step = Step::Answered;
      }
    });
    user.start(20);
    Program().DrawingPath = slow;
    EXPECT_EQ(link->LoadDrawing(true), 1);
    EXPECT_TRUE(wmtest::WaitFor([&] { return step == Step::Answered && !QApplication::activeModalWidget(); },
                                std::chrono::seconds(30)));
    user.stop();
    handle->removeEventFilter(&closes);
    EXPECT_EQ(question, "Exit Korvalo?");
    wmtest::Settle();
    for (Form* f : {static_cast<Form*>(main.get()), static_cast<Form*>(editor.get())}) {
      QWindow* w = f->Window()->windowHandle();
      ASSERT_NE(w, nullptr);
      // Its window on the screen, not only the form's word for it.
      EXPECT_NE(w->handle(), nullptr) << f->Caption();
      EXPECT_TRUE(w->isExposed()) << f->Caption();
      EXPECT_TRUE(f->Visible()) << f->Caption();
      EXPECT_TRUE(wmtest::Managed(*f)) << f->Caption();
    }
  }
}

}  // namespace
}  // namespace korvalo::standalone::test
