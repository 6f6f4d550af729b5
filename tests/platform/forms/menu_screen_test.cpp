// Menus of many items against the screen they open on. The tests run on the
// offscreen platform with the screen its settings file names (CMake runs
// them on a 1024 x 768 and a 1280 x 1024 screen).

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/internal.h"

namespace korvalo::forms {
namespace {

// A pop-up menu of names, as a drawing's layer menu is.
class NamesWindow : public Form {
 public:
  NamesWindow() : Form("frmNames") {
    mnuNames.SetVisible(false);
    mnuNames.SetItemCaptionsAsWritten(true);
  }
  Menu mnuNames{*this, "mnuNames", "Names"};
  ControlArray<Menu> mnuName{mnuNames, "mnuName", ""};
};

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The text a menu entry shows: "&&" one "&", a lone "&" marks the access key
// and is not shown.
std::string Shown(const QString& text) {
  const std::string t = text.toStdString();
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '&' && i + 1 < t.size()) ++i;
    out += t[i];
  }
  return out;
}

// The screen is the one the platform's settings name ("screen_1024x768"):
// without it the tests below would measure another screen.
TEST(MenuScreen, TheScreenIsTheOneTheSettingsName) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::smatch m;
  const std::string p = platform ? platform : "";
  if (!std::regex_search(p, m, std::regex("screen_([0-9]+)x([0-9]+)"))) GTEST_SKIP() << "no screen named: " << p;
  const QRect whole = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(whole.width(), std::stoi(m[1].str()));
  EXPECT_EQ(whole.height(), std::stoi(m[2].str()));
}

// What a walk through the menu and its groups reached.
struct Walk {
  std::vector<QAction*> items;  // the items, in the order reached
  std::size_t menus = 0;
  std::size_t deepest = 0;  // levels of groups
};

// Each menu as Qt lays it out for the screen: one column, within the
// available area.
void ExpectOneColumnOnScreen(QMenu* menu, const std::string& where) {
  const QSize size = menu->sizeHint();
  EXPECT_LE(size.height(), Available().height()) << where;
  EXPECT_LE(size.width(), Available().width()) << where;
  int column = -1;
  for (QAction* a : menu->actions()) {
    if (!a->isVisible()) continue;
    const QRect r = menu->actionGeometry(a);
    if (column < 0) column = r.x();
    if (r.x() != column) {
      ADD_FAILURE() << where << ": a second column from " << a->text().toStdString();
      return;
    }
  }
}

// Opens the menu and every group under it, as the mouse would; each group
// is named after the first and the last item it reaches, the second without
// the words every item starts with.
void WalkMenu(QMenu* menu, const std::string& where, const std::string& shared, std::size_t level, Walk& walk) {
  emit menu->aboutToShow();
  ++walk.menus;
  walk.deepest = std::max(walk.deepest, level);
  ExpectOneColumnOnScreen(menu, where);
  for (QAction* a : menu->actions()) {
    if (!a->menu()) {
      walk.items.push_back(a);
      continue;
    }
    const std::size_t begin = walk.items.size();
    WalkMenu(a->menu(), where + " > " + Shown(a->text()), shared, level + 1, walk);
    ASSERT_GT(walk.items.size(), begin) << where;
    const std::string first = Shown(walk.items[begin]->text());
    std::string last = Shown(walk.items.back()->text());
    ASSERT_EQ(last.rfind(shared, 0), 0U) << last;
    const std::string title = walk.items.size() - begin == 1 ? first : first + " \u2013 " + last.substr(shared.size());
    ASSERT_EQ(Shown(a->text()), title) << where;
  }
}

// The menu popped up at the screen's corner and its groups opened with the
// keyboard along the first or the last entries: each on the screen whole.
void ExpectPopupsOnScreen(QMenu* top, bool last) {
  top->popup(Available().topLeft());
  QMenu* menu = top;
  std::vector<QMenu*> open{top};
  for (int level = 0; level < 10; ++level) {
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(Available().contains(menu->geometry()))
        << "level " << level << ": " << menu->geometry().x() << "," << menu->geometry().y() << " "
        << menu->geometry().width() << "x" << menu->geometry().height();
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
      if (a->isVisible() && (!entry || last)) entry = a;
    ASSERT_NE(entry, nullptr);
    if (!entry->menu()) break;
    menu->setActiveAction(entry);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &right);
    menu = entry->menu();
    open.push_back(menu);
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->hide();
}

// Every item of a menu of any count is reached with the mouse: each menu on
// the screen is one column within the screen's available area (groups
// within groups where one level of groups would not fit), the items come in
// their order, a name is shown as written ("&" included), and a group is
// named after its first and last item, the words every item starts with
// written once.
TEST(MenuScreen, EveryItemIsReachedWithinTheScreen) {
  struct Case {
    int items;
    bool grouped;
  };
  const Case cases[] = {{static_cast<int>(kMenuRowsAtLeast), false}, {1000, true}, {100000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    NamesWindow w;
    w.mnuName(0).SetCaption("Layer1 A&B");
    for (int k = 1; k < c.items; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "Layer1 L%07d", k);
      Menu& item = w.mnuName.Load(k);
      item.SetCaption(name);
      item.SetVisible(true);
    }
    QMenu* top = w.mnuNames.Action()->menu();
    Walk walk;
    WalkMenu(top, "menu", "Layer1 ", 0, walk);
    EXPECT_EQ(walk.deepest > 0, c.grouped);
    ASSERT_EQ(walk.items.size(), static_cast<std::size_t>(c.items));
    for (int k = 0; k < c.items; ++k) ASSERT_EQ(walk.items[static_cast<std::size_t>(k)], w.mnuName(k).Action()) << k;
    EXPECT_EQ(Shown(walk.items.front()->text()), "Layer1 A&B");
    if (c.grouped) {
      char lastName[32];
      std::snprintf(lastName, sizeof lastName, "L%07d", c.items - 1);
      EXPECT_EQ(Shown(top->actions().front()->text()).rfind("Layer1 A&B \u2013 L", 0), 0U);
      EXPECT_NE(Shown(top->actions().back()->text()).find(std::string(" \u2013 ") + lastName), std::string::npos);
    }
    ExpectPopupsOnScreen(top, false);
    ExpectPopupsOnScreen(top, true);
    // Chosen in its group, an item raises its Click.
    int clicked = -1;
    w.mnuName.OnClick = [&clicked](int index) { clicked = index; };
    walk.items.back()->trigger();
    EXPECT_EQ(clicked, c.items - 1);
  }
}

}  // namespace
}  // namespace korvalo::forms
