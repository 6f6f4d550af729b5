#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "../platform/viewer/dgn_file.h"
#include "../platform/viewer/running_readers.h"
#include "platform/viewer/reader.h"
#include "storage/project_db.h"
#include "storage/system_db.h"
#include "viewer_fixture.h"

// The drawing window's controls, panning and the wheel, loading drawings
// into both viewers with their layers, colours and views.
namespace korvalo::standalone::test {
namespace {

using namespace forms;

// What a load of a file that is no drawing tells.
std::string NotADrawing(const std::string& path) {
  return std::string(kOpenDrawingError) + "\n\nNot a DXF, DWG or DGN drawing: " + path;
}

TEST_F(ViewerWindowTest, TwoTabsEachWithItsToolbarAndViewer) {
  FrmView& v = View();
  ASSERT_EQ(v.SSTab1.Tabs(), 2);
  EXPECT_EQ(v.SSTab1.TabCaption(0), "First View");
  EXPECT_EQ(v.SSTab1.TabCaption(1), "Second View");
  EXPECT_EQ(&v.Dbcocx1.Parent(), &v.SSTab1.Page(0));
  EXPECT_EQ(&v.Dbcocx2.Parent(), &v.SSTab1.Page(1));
  for (int tab = 0; tab <= 1; ++tab) {
    for (CommandButton* b : v.Toolbar(tab)) {
      SCOPED_TRACE(b->Name());
      EXPECT_EQ(&b->Parent(), &v.SSTab1.Page(tab));
      EXPECT_EQ(b->Left(), (b == &v.cmdDone(tab) ? 2760 : b->Left()));
    }
    EXPECT_EQ(v.cmdZoomIn(tab).Left(), 50);
    EXPECT_EQ(v.cmdRedraw(tab).Left(), 2160);
    EXPECT_EQ(v.cmdZoomOut(tab).ToolTipText(), "Zoom out");
  }
  EXPECT_EQ(v.cmd100(0).ToolTipText(), "Zoom to 100 percent actual size");
  EXPECT_NE(v.cmd100(1).ToolTipText(), v.cmd100(0).ToolTipText());
  EXPECT_FALSE(v.cmdLayer1.Enabled());
  EXPECT_FALSE(v.cmdLayer2.Enabled());
  // Only the second tab's page shows once it is chosen.
  v.SSTab1.SetTab(1);
  EXPECT_FALSE(v.SSTab1.Page(0).Visible());
  EXPECT_TRUE(v.SSTab1.Page(1).Visible());
  EXPECT_THROW(v.SSTab1.SetTab(2), RuntimeError);
  // The close box does nothing.
  testing::UserClose(v);
  EXPECT_TRUE(v.Loaded());
}

// The six zoom buttons show pictures, each its own, the same on both tabs,
// with no caption and their tooltips.
TEST_F(ViewerWindowTest, ZoomButtonsShowTheirOwnPictures) {
  FrmView& v = View();
  struct Case {
    ControlArray<CommandButton>* button;
    const char* tip;
  };
  const Case cases[] = {
      {&v.cmdZoomIn, "Zoom in"},
      {&v.cmdZoomOut, "Zoom out"},
      {&v.cmdPartLarge, "Zoom a selected area of the drawing"},
      {&v.cmdUndo, "Undo the last zoom"},
      {&v.cmd100, "Zoom to 100 percent actual size"},
      {&v.cmdRedraw, "Re-drawn according to the current zoom factor "},
  };
  std::vector<Image> seen;
  for (const Case& c : cases) {
    CommandButton& b = (*c.button)(0);
    SCOPED_TRACE(b.Name());
    EXPECT_EQ(b.ToolTipText(), c.tip);
    for (int tab = 0; tab <= 1; ++tab) {
      CommandButton& t = (*c.button)(tab);
      EXPECT_EQ(t.Caption(), "");
      EXPECT_EQ(t.Style(), vbButtonGraphical);
      EXPECT_EQ(t.Picture(), b.Picture());
      EXPECT_EQ(t.Width(), 420);
      EXPECT_EQ(t.Height(), 420);
    }
    const Image& p = b.Picture();
    EXPECT_EQ(p.width, 20);
    EXPECT_EQ(p.height, 20);
    EXPECT_EQ(std::ssize(p.pixels), 20 * 20);
    // Drawn on a clear ground: the corner shows the button's face.
    EXPECT_EQ(p.pixels.front() >> 24, 0u);
    for (const Image& other : seen) EXPECT_NE(other, p);
    seen.push_back(p);
  }

  // On the screen the picture's solid pixels show on the button's face.
  main->Show();
  v.Show();
  ASSERT_TRUE(SaveWindowImage(v, folder.File("view.png")));
  QWidget* w = v.cmdZoomIn(0).Widget();
  ASSERT_NE(w, nullptr);
  const QImage face = w->grab().toImage();
  const Image& p = v.cmdZoomIn(0).Picture();
  int solid = 0, best = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int matched = 0;
      solid = 0;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const std::uint32_t px = p.pixels[static_cast<std::size_t>(y * p.width + x)];
          if (px >> 24 != 0xFF) continue;
          ++solid;
          const int fx = (face.width() - p.width) / 2 + x + dx, fy = (face.height() - p.height) / 2 + y + dy;
          if (face.valid(fx, fy) && (face.pixel(fx, fy) & 0xFFFFFF) == (px & 0xFFFFFF)) ++matched;
        }
      best = std::max(best, matched);
    }
  ASSERT_GT(solid, 40);
  EXPECT_GT(best, solid * 9 / 10);
}

TEST_F(ViewerWindowTest, NoDrawingLeavesTheViewersHiddenAndTheirButtonsOff) {
  EXPECT_EQ(Load(""), 1);
  EXPECT_FALSE(View().Dbcocx1.Visible());
  EXPECT_FALSE(View().Dbcocx2.Visible());
  for (int tab = 0; tab <= 1; ++tab)
    for (CommandButton* b : View().Toolbar(tab)) EXPECT_FALSE(b->Enabled());
}

// After a drawing was shown, a project without one, or a drawing that fails
// to load, leaves no empty overview window on the screen, whatever shows
// the overviews next (a fore colour, a tab); the next drawing shows its own.
TEST_F(ViewerWindowTest, NoOverviewStaysWithoutADrawing) {
  const std::string good = Dxf("lot.dxf", LayerTable({{"0", 7, 0}}), Join({Text("A1", "0", 0, 0, 2, 0, "LOT 5")}));
  const std::string broken = folder.File("broken.dxf");
  WriteFile(broken, "this is not a drawing");
  struct Case {
    const char* what;
    std::string path;
  };
  for (const Case& c : {Case{"no drawing", ""}, Case{"a drawing that fails", broken}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(good), 0);
    ASSERT_NE(View().OverviewHwnd[0], nullptr);
    ASSERT_TRUE(View().OverviewHwnd[0]->Visible());
    if (!c.path.empty()) prompts.ExpectMsgBox(NotADrawing(c.path), vbOKOnly);
    EXPECT_EQ(Load(c.path), 1);
    EXPECT_EQ(prompts.Pending(), 0);
    const auto noneShown = [&] { return !View().OverviewHwnd[0]->Visible() && !View().OverviewHwnd[1]->Visible(); };
    EXPECT_TRUE(noneShown());
    main->mnuFWhite.PerformClick();
    EXPECT_TRUE(noneShown()) << "after a fore colour";
    View().SSTab1.SetTab(1);
    View().SSTab1.SetTab(0);
    EXPECT_TRUE(noneShown()) << "after the tabs";
    main->mnuFOriginal.PerformClick();
  }
  ASSERT_EQ(Load(good), 0);
  EXPECT_TRUE(View().OverviewHwnd[0]->Visible());
  EXPECT_FALSE(View().OverviewHwnd[1]->Visible());
}

// The layers and the buttons go with the drawing: after a drawing was shown,
// a project without one or a drawing that fails to load (one of more layers
// than the menus list among them) leaves no layer of it in either layer menu, the Layers buttons and both toolbars off and the
// viewers hidden; the next drawing brings its own.
TEST_F(ViewerWindowTest, NoDrawingShownLeavesNoLayersAndNoButtons) {
  const std::string good = Dxf("lot.dxf", LayerTable({{"0", 7, 0}, {"NOTES", 3, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "LOT 5"), Text("A2", "NOTES", 9, 9, 2, 0, "N")}));
  const std::string broken = folder.File("broken.dxf");
  WriteFile(broken, "this is not a drawing");
  // More layers than the layer menus list: refused with its reason.
  std::vector<std::tuple<std::string, int, int>> layers;
  for (int i = 0; i <= 100'000; ++i) layers.emplace_back("L" + std::to_string(i), 7, 0);
  const std::string crowded =
      Dxf("crowded.dxf", LayerTable(layers), Join({viewer::testing::Line("A1", "L0", 0, 0, 10, 10)}));
  struct Case {
    const char* what;
    std::string path, reason;
  };
  const Case cases[] = {
      {"no drawing", "", ""},
      {"not a drawing", broken, NotADrawing(broken)},
      {"missing", folder.File("gone.dxf"),
       std::string(kOpenDrawingError) + "\n\nFile not found: " + folder.File("gone.dxf")},
      {"too many layers", crowded,
       std::string(kOpenDrawingError) +
           "\n\nThe drawing is too large to show: it has more than 100,000 layers: " + crowded}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(good), 0);
    ASSERT_EQ(main->mnuLayer1.Count(), 2);
    ASSERT_TRUE(View().cmdLayer1.Enabled());
    if (!c.reason.empty()) prompts.ExpectMsgBox(c.reason, vbOKOnly);
    EXPECT_EQ(Load(c.path), 1);
    EXPECT_EQ(prompts.Pending(), 0);
    EXPECT_EQ(link->LayerCount, 1);
    for (ControlArray<Menu>* menu : {&main->mnuLayer1, &main->mnuLayer2}) {
      EXPECT_EQ(menu->Count(), 1);
      EXPECT_EQ((*menu)(0).Caption(), "");
      EXPECT_FALSE((*menu)(0).Enabled());
    }
    EXPECT_FALSE(View().cmdLayer1.Enabled());
    EXPECT_FALSE(View().cmdLayer2.Enabled());
    for (int tab = 0; tab <= 1; ++tab)
      for (CommandButton* b : View().Toolbar(tab)) EXPECT_FALSE(b->Enabled()) << b->Name() << " " << tab;
    EXPECT_FALSE(View().Dbcocx1.Visible());
    EXPECT_FALSE(View().Dbcocx2.Visible());
    EXPECT_FALSE(View().Dbcocx1.ViewerDrawingOpen());
  }
  ASSERT_EQ(Load(good), 0);
  EXPECT_EQ(main->mnuLayer2(1).Caption(), "Layer2 NOTES");
  EXPECT_TRUE(View().cmdLayer2.Enabled());
  EXPECT_TRUE(View().cmdZoomIn(1).Enabled());
  EXPECT_TRUE(View().Dbcocx1.Visible());
}

// Layers shown, off and frozen, their colours and icons, in both menus.
TEST_F(ViewerWindowTest, LayersStatesColoursAndIcons) {
  const std::string path =
      Dxf("lot.dxf",
          LayerTable({{"0", 7, 0}, {"OFF", -3, 0}, {"FROZEN", 5, 1}, {"L16", 16, 0}}),
          Join({Text("A1", "0", 0, 0, 2, 0, "LOT 5"), Text("A2", "L16", 50, 50, 2, 0, "100.00")}));
  ASSERT_EQ(Load(path), 0);
  ASSERT_EQ(link->LayerCount, 4);
  struct Case {
    int item;
    std::string name;
    bool checked, enabled;
    int colour, icon;
  };
  const Case cases[] = {{0, "0", true, true, 7, 7},         {1, "OFF", false, true, 3, 17},
                        {2, "FROZEN", false, false, 5, 19}, {3, "L16", true, true, 16, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(main->mnuLayer1(c.item).Caption(), "Layer1 " + c.name);
    EXPECT_EQ(main->mnuLayer2(c.item).Caption(), "Layer2 " + c.name);
    for (Menu* m : {&main->mnuLayer1(c.item), &main->mnuLayer2(c.item)}) {
      EXPECT_EQ(m->Checked(), c.checked);
      EXPECT_EQ(m->Enabled(), c.enabled);
      EXPECT_EQ(MenuItemIconIndex(*m), c.icon);
    }
    EXPECT_EQ(link->LayerColors[static_cast<std::size_t>(c.item)], c.colour);
  }
  EXPECT_TRUE(View().cmdLayer1.Enabled());
  EXPECT_TRUE(View().cmdLayer2.Enabled());
  EXPECT_EQ(link->LoadedDrawingPath, path);
  // Hiding a layer in one viewer's menu leaves the other viewer's as it was,
  // and its icon turns to the hidden form.
  main->mnuLayer1(0).PerformClick();
  EXPECT_FALSE(main->mnuLayer1(0).Checked());
  EXPECT_TRUE(main->mnuLayer2(0).Checked());
  EXPECT_EQ(MenuItemIconIndex(main->mnuLayer1(0)), 21);
  main->mnuLayer1(0).PerformClick();
  EXPECT_EQ(MenuItemIconIndex(main->mnuLayer1(0)), 7);
  // The overview windows are the last load's, one shown per tab.
  ASSERT_NE(View().OverviewHwnd[0], nullptr);
  EXPECT_EQ(View().OverviewHwnd[0]->Caption(), "Overview1");
  EXPECT_EQ(View().OverviewHwnd[1]->Caption(), "Overview2");
  EXPECT_TRUE(View().OverviewHwnd[0]->Visible());
  EXPECT_FALSE(View().OverviewHwnd[1]->Visible());
  EXPECT_EQ(LockedWindow(), nullptr);
}

// A back colour chosen reloads the drawing in it: each layer stays shown or
// hidden in each viewer as the user left it (an off layer shown stays
// shown), with its check mark and icon; a frozen layer stays hidden; the
// layer named with an "&" is shown with it in its menu.
TEST_F(ViewerWindowTest, AColourChangeKeepsEveryLayersVisibility) {
  const std::string path =
      Dxf("lot.dxf", LayerTable({{"0", 7, 0}, {"OFF", -3, 0}, {"A&B", 5, 0}, {"FROZEN", 2, 1}}),
          Join({Text("T0", "0", 0, 0, 2, 0, "ZERO"), Text("T1", "OFF", 100, 0, 2, 0, "OFF"),
                Text("T2", "A&B", 200, 0, 2, 0, "AB"), Text("T3", "FROZEN", 300, 0, 2, 0, "ICE")}));
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(main->mnuLayer1(2).Action()->text().toStdString(), "Layer1 A&&B");  // "&" shown, no access key
  main->mnuLayer1(0).PerformClick();  // 0 hidden in viewer 1
  main->mnuLayer2(1).PerformClick();  // OFF shown in viewer 2
  main->mnuLayer1(2).PerformClick();  // A&B hidden in both
  main->mnuLayer2(2).PerformClick();
  struct Case {
    int item;
    double x;
    bool shown[2];
    int colour;
  };
  const Case cases[] = {{0, 1.0, {false, true}, 7}, {1, 101.0, {false, true}, 3}, {2, 201.0, {false, false}, 5},
                        {3, 301.0, {false, false}, 2}};
  for (const int code : {1, 2}) {
    SCOPED_TRACE(code);
    (code == 1 ? main->mnuBlack : main->mnuYellow).PerformClick();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.item);
      for (int v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        const bool shown = c.shown[v - 1];
        Menu& item = (v == 1 ? main->mnuLayer1 : main->mnuLayer2)(c.item);
        EXPECT_EQ(item.Checked(), shown);
        EXPECT_EQ(MenuItemIconIndex(item), shown ? c.colour : c.colour + 14);
        viewer::DrawingViewer& d = View().Viewer(v);
        d.ViewerFindEntityAt(c.x, 1.0, 0);
        EXPECT_EQ(d.ViewerEntityFound(), shown ? 1 : 0);
      }
    }
  }
  // Another drawing takes its layers' states from the drawing.
  const std::string other = Dxf("other.dxf", LayerTable({{"0", 7, 0}}), Text("T0", "0", 0, 0, 2, 0, "ZERO"));
  ASSERT_EQ(Load(other), 0);
  EXPECT_TRUE(main->mnuLayer1(0).Checked());
}

// A drawing of many layers loads with work in proportion to its layers: the
// icons are put on the menus' items without looking through every item
// before each, and every layer still gets its state, colour and icon.
TEST_F(ViewerWindowTest, ManyLayersLoadWithBoundedWorkPerLayer) {
  constexpr int kLayers = 3000;
  std::vector<std::tuple<std::string, int, int>> layers;
  for (int i = 0; i < kLayers; ++i)
    layers.emplace_back("L" + std::to_string(i), (i % 3 == 2 ? -1 : 1) * (1 + i % 14), 0);
  const std::string last = "L" + std::to_string(kLayers - 1);
  const std::string path =
      Dxf("many.dxf", LayerTable(layers), Join({viewer::testing::Line("A1", "L0", 0, 0, 10, 10),
                                                viewer::testing::Line("A2", last, 0, 10, 10, 0)}));
  const long long before = link->LayerIconHelper().ItemsLookedAt();
  ASSERT_EQ(Load(path), 0);
  ASSERT_EQ(link->LayerCount, kLayers);
  EXPECT_LE(link->LayerIconHelper().ItemsLookedAt() - before, 8LL * kLayers);
  for (const int i : {0, 1, 2, 1500, kLayers - 1}) {
    SCOPED_TRACE(i);
    const int colour = 1 + i % 14;
    const bool shown = i % 3 != 2;
    EXPECT_EQ(link->LayerColors[static_cast<std::size_t>(i)], colour);
    for (Menu* m : {&main->mnuLayer1(i), &main->mnuLayer2(i)}) {
      EXPECT_EQ(m->Checked(), shown);
      EXPECT_EQ(MenuItemIconIndex(*m), shown ? colour : colour + 14);
    }
  }
  // The pop-up shows the layers in groups (of groups), none with more
  // entries than fit the screen; the last group is named after its first
  // and last layer, "Layer1 " once; the last layer, off, chosen in its group
  // is shown.
  const std::size_t rows = MenuRowsThatFit(*main);
  QMenu* popup = main->mnuLayerMain(0).Action()->menu();
  emit popup->aboutToShow();
  ASSERT_LE(static_cast<std::size_t>(popup->actions().size()), rows);
  for (QAction* group : popup->actions()) {
    ASSERT_NE(group->menu(), nullptr);
    emit group->menu()->aboutToShow();
    EXPECT_LE(static_cast<std::size_t>(group->menu()->actions().size()), rows);
  }
  const std::string title = popup->actions().back()->text().toStdString();
  EXPECT_EQ(title.rfind("Layer1 L", 0), 0U) << title;
  EXPECT_EQ(title.substr(title.size() - last.size() - 5), " \u2013 " + last) << title;
  QAction* lastLayer = popup->actions().back();
  while (lastLayer->menu()) {
    emit lastLayer->menu()->aboutToShow();
    lastLayer = lastLayer->menu()->actions().back();
  }
  ASSERT_EQ(lastLayer->text().toStdString(), "Layer1 " + last);
  lastLayer->trigger();
  EXPECT_TRUE(main->mnuLayer1(kLayers - 1).Checked());
  EXPECT_FALSE(main->mnuLayer2(kLayers - 1).Checked());
  EXPECT_EQ(MenuItemIconIndex(main->mnuLayer1(kLayers - 1)), 1 + (kLayers - 1) % 14);
}

// A file the viewer cannot read is never reported as loaded, and the
// project's drawing path stays as it was; the message gives the reason.
TEST_F(ViewerWindowTest, UnreadableDrawingsFailWithTheirMessage) {
  const std::string garbage = folder.File("broken.dxf");
  WriteFile(garbage, "this is not a drawing");
  const std::string damagedDgn = folder.File("broken.dgn");
  WriteFile(damagedDgn, std::string(100, '\x07'));
  const std::string damagedDwg = folder.File("damaged.dwg");
  WriteFile(damagedDwg, "AC1015" + std::string(200, '\0'));
  const std::pair<std::string, std::string> cases[] = {
      {garbage, "Not a DXF, DWG or DGN drawing"},
      {damagedDgn, "Not a DXF, DWG or DGN drawing"},
      {damagedDwg, "The AutoCAD 2000 drawing (DWG) is damaged and cannot be read"},
      {folder.Path() + "/missing.DWG", "File not found"}};
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    prompts.ExpectMsgBox(std::string(kOpenDrawingError) + "\n\n" + reason + ": " + path, vbOKOnly);
    EXPECT_EQ(Load(path), 1);
    EXPECT_EQ(Program().DrawingPath, path);
    EXPECT_EQ(LockedWindow(), nullptr);
  }
}

// While a drawing is read the program's event loop runs (the windows
// paint; a timer fires) and the frame's caption says what is read; it comes
// back when the drawing is shown. The reader is held still until the
// caption has said so: the read lasts as long as the test needs it to, on
// any machine.
TEST_F(ViewerWindowTest, WhileADrawingIsReadTheFrameSaysSo) {
  const std::string path = Dxf("held.dxf", LayerTable({{"0", 7, 0}}), viewer::testing::Line("1A", "0", 0, 0, 10, 5));
  main->SetCaption("Korvalo Main - Lots");
  ASSERT_TRUE(viewer::LoadReader());
  const std::vector<viewer::testing::RunningReader> readers = viewer::testing::RunningReaders();
  ASSERT_EQ(readers.size(), 1u);
  viewer::testing::HeldReader held(readers.front().pid);
  ASSERT_TRUE(held.Held());
  // Every caption seen while the program's timers run; the reader goes on
  // once the read is shown (or, failing, after a limit far past the wait
  // before it is shown).
  std::vector<std::string> during;
  const auto start = std::chrono::steady_clock::now();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::string now = main->Caption();
    if (during.empty() || during.back() != now) during.push_back(now);
    if (now != "Korvalo Main - Lots" || std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) held.Release();
  });
  watch.start(10);
  EXPECT_EQ(Load(path), 0);
  watch.stop();
  EXPECT_THAT(during, ::testing::ElementsAre("Korvalo Main - Lots", "Korvalo Main - Lots - Reading the drawing held.dxf..."));
  EXPECT_EQ(main->Caption(), "Korvalo Main - Lots");
  EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
}

// Each load reads its drawing once: the layer table and both viewers share
// the read of a good drawing, and a refused drawing is told after one read,
// not read again for the table.
TEST_F(ViewerWindowTest, EachLoadReadsTheDrawingOnce) {
  const std::string good = Dxf("good.dxf", LayerTable({{"0", 7, 0}}), Text("A1", "0", 0, 0, 2, 0, "LOT 5"));
  const std::string refused = folder.File("refused.dxf");
  WriteFile(refused, "this is not a drawing");
  struct Case {
    std::string path;
    int result;
  };
  for (const Case& c : {Case{good, 0}, Case{refused, 1}}) {
    SCOPED_TRACE(c.path);
    if (c.result != 0) prompts.ExpectMsgBox(NotADrawing(c.path), vbOKOnly);
    const long before = viewer::ReadsAsked();
    EXPECT_EQ(Load(c.path), c.result);
    EXPECT_EQ(viewer::ReadsAsked() - before, 1);
  }
}

// A DWG's layers take the colour their entities are drawn in: yellow (2)
// and cyan (4), with the icons of those colours.
TEST_F(ViewerWindowTest, DwgLayersHaveTheirColoursInTheMenus) {
  ASSERT_EQ(Load(viewer::testing::Fixture("example_r2000.dwg")), 0);
  ASSERT_EQ(link->LayerCount, 2);
  EXPECT_EQ(main->mnuLayer1(0).Caption(), "Layer1 Tavolo 2");
  EXPECT_EQ(link->LayerColors, (std::vector<int>{2, 4}));
  EXPECT_EQ(MenuItemIconIndex(main->mnuLayer1(0)), 2);
  EXPECT_EQ(MenuItemIconIndex(main->mnuLayer2(1)), 4);
}

TEST_F(ViewerWindowTest, DwgFixturesAndDgnLoad) {
  for (const char* name : {"example_r2000.dwg", "line_r2000.dwg", "text_r2000.dwg"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(viewer::testing::Fixture(name)), 0);
    EXPECT_TRUE(View().Dbcocx1.ViewerDrawingOpen());
    EXPECT_TRUE(View().Dbcocx2.ViewerDrawingOpen());
    EXPECT_GE(link->LayerCount, 1);
  }
  // A DGN goes through the import: no layer menus, one empty disabled item.
  const std::string dgn = folder.Path() + "/plan.DGN";
  viewer::testing::MakeDgn(dgn);
  ASSERT_EQ(Load(dgn), 0);
  EXPECT_TRUE(View().Dbcocx2.ViewerDrawingOpen());
  EXPECT_EQ(link->LayerCount, 1);
  EXPECT_EQ(main->mnuLayer1.Count(), 1);
  EXPECT_EQ(main->mnuLayer1(0).Caption(), "");
  EXPECT_FALSE(main->mnuLayer1(0).Enabled());
  EXPECT_FALSE(View().cmdLayer1.Enabled());
  EXPECT_EQ(Program().DrawingPath, dgn);
}

// Both viewers and the layer menus show one read of the file; a drawing
// edited at the same path is read again, never shown stale; each viewer keeps
// its own layer states.
TEST_F(ViewerWindowTest, AnEditedDrawingIsReadAgainAndEachViewerKeepsItsLayers) {
  const std::string path = Dxf("lot.dxf", LayerTable({{"0", 7, 0}, {"NOTES", 3, 0}}),
                               Join({Text("A1", "NOTES", 0, 0, 2, 0, "LOT 5")}));
  ASSERT_EQ(Load(path), 0);
  viewer::DrawingViewer& one = View().Dbcocx1;
  viewer::DrawingViewer& two = View().Dbcocx2;
  const long entities = one.ViewerEntityCount();
  EXPECT_EQ(two.ViewerEntityCount(), entities);
  // Layer NOTES off in viewer 1 only: viewer 2 still finds its text.
  main->mnuLayer1(1).PerformClick();
  one.ViewerFindEntityAt(1.0, 1.0, 0);
  two.ViewerFindEntityAt(1.0, 1.0, 0);
  EXPECT_EQ(one.ViewerEntityFound(), 0);
  EXPECT_EQ(two.ViewerEntityFound(), 1);

  // The surveyor adds a layer and a text to the plat and loads it again.
  Dxf("lot.dxf", LayerTable({{"0", 7, 0}, {"NOTES", 3, 0}, {"BEARINGS", 1, 0}}),
      Join({Text("A1", "NOTES", 0, 0, 2, 0, "LOT 5"), Text("A2", "BEARINGS", 50, 50, 2, 0, "N 45%%D E")}));
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(3));
  ASSERT_EQ(Load(path), 0);
  EXPECT_EQ(one.ViewerEntityCount(), entities + 2);
  EXPECT_EQ(two.ViewerEntityCount(), entities + 2);
  ASSERT_EQ(link->LayerCount, 3);
  EXPECT_EQ(main->mnuLayer2(2).Caption(), "Layer2 BEARINGS");
}

TEST_F(ViewerWindowTest, ColourMenusFollowTheCodes) {
  struct Case {
    int code;
    Menu* checked;
  };
  for (const Case c : {Case{7, &main->mnuFBlack}, Case{2, &main->mnuFYellow}, Case{256, &main->mnuFOriginal}}) {
    link->CheckForeColorMenu(c.code);
    for (Menu* m : {&main->mnuFOriginal, &main->mnuFWhite, &main->mnuFBlack, &main->mnuFYellow, &main->mnuFBlue})
      EXPECT_EQ(m->Checked(), m == c.checked) << c.code << " " << m->Name();
  }
  // An unknown code changes nothing.
  link->CheckForeColorMenu(3);
  EXPECT_TRUE(main->mnuFOriginal.Checked());
  Standalone().ViewerBackColor = 0x00FFFF;  // yellow
  link->CheckBackColorMenu();
  EXPECT_TRUE(main->mnuYellow.Checked());
  EXPECT_FALSE(main->mnuWhite.Checked());
  Standalone().ViewerBackColor = 0x123456;
  link->CheckBackColorMenu();
  EXPECT_TRUE(main->mnuYellow.Checked());
}

TEST_F(ViewerWindowTest, SavedViewsRestoreAsWindowOrWholeDrawing) {
  const std::string path = Dxf("views.dxf", LayerTable({{"0", 7, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "A"), Text("A2", "0", 100, 100, 2, 0, "B")}));
  ASSERT_EQ(Load(path), 0);
  viewer::DrawingViewer& d = View().Dbcocx1;
  d.ViewerZoom(100);
  double whole[6];
  d.ViewerGetView(whole[0], whole[1], whole[2], whole[3], whole[4], whole[5]);
  struct Case {
    SavedView saved;
    bool window;
  };
  for (const Case c : {Case{{1, 0, 0, 1, 1}, false}, Case{{1, 0, 0, 0, 0}, false}, Case{{2, 10, 10, 30, 30}, true},
                       Case{{1, 0, 0, 1, 2}, true}}) {
    Viewer().Views[0] = c.saved;
    link->RestoreSavedView(1);
    double v[6];
    d.ViewerGetView(v[0], v[1], v[2], v[3], v[4], v[5]);
    if (c.window) {
      EXPECT_LE(v[0], c.saved.blx + 1e-9);
      EXPECT_GE(v[2], c.saved.trx - 1e-9);
      EXPECT_LT(v[2] - v[0], whole[2] - whole[0]);
    } else {
      EXPECT_DOUBLE_EQ(v[0], whole[0]);
      EXPECT_DOUBLE_EQ(v[2], whole[2]);
    }
  }
}

// At start the editor floats below the drawing window's toolbar: the
// maximised drawing window has no title bar of its own to push the toolbar
// down under the editor (placed 1340 twips from the screen's top).
TEST_F(ViewerWindowTest, TheEditorLeavesTheToolbarFreeAtStart) {
  ASSERT_EQ(View().WindowState(), vbMaximized);
  for (int i = 0; i < 5; ++i) DoEvents();
  QWidget* done = View().cmdDone(0).Widget();
  ASSERT_NE(done, nullptr);
  QWidget* frameInside = main->ContentWidget();
  // The drawing window's inside begins where the frame's does.
  const int inFrame = done->mapTo(frameInside, QPoint(0, done->height())).y();
  EXPECT_EQ(inFrame, done->mapTo(View().Window(), QPoint(0, done->height())).y());
  // And Done ends above the editor's top on the screen.
  EXPECT_LT(frameInside->mapToGlobal(QPoint(0, inFrame)).y(), editor->Top() / kTwipsPerPixel);
}

// Split vertical narrows the drawing window: the second tab, which showed
// the whole drawing, shows it whole at its new size when the user turns to
// it, nothing cut at the sides.
TEST_F(ViewerWindowTest, TheSecondTabShowsTheWholeDrawingAfterSplitVertical) {
  const std::string path = Dxf("wide.dxf", LayerTable({{"0", 7, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "A"), Text("A2", "0", 300, 100, 2, 0, "B")}));
  // A project, which keeps the views shown.
  OpenFreshSystemDatabase();
  ASSERT_TRUE(CreateProjectDatabase(folder.Path() + "/", "Wide", path));
  Program().ProjectPath = folder.File("Wide.kvx");
  ASSERT_EQ(Load(path), 0);
  viewer::DrawingViewer& second = View().Dbcocx2;
  const int before = second.Width();
  main->ArrangeSplitView();
  ASSERT_LT(second.Width(), before);
  View().SSTab1.SetTab(1);  // its Click runs as on the user's click
  ASSERT_TRUE(second.IsEffectivelyVisible());
  double v[6];
  second.ViewerGetView(v[0], v[1], v[2], v[3], v[4], v[5]);
  EXPECT_LE(v[0], 0.0);
  EXPECT_GE(v[2], 300.0);
  EXPECT_LE(v[1], 0.0);
  EXPECT_GE(v[3], 100.0);
  EXPECT_NEAR(v[4], 1.0, 1e-6) << "the whole drawing, fitted";
}

TEST_F(ViewerWindowTest, PanFollowsTheMouseAndEndsAtTheViewsEdge) {
  const std::string path = Dxf("pan.dxf", LayerTable({{"0", 7, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "A"), Text("A2", "0", 100, 100, 2, 0, "B")}));
  ASSERT_EQ(Load(path), 0);
  FrmView& v = View();
  viewer::DrawingViewer& d = v.Dbcocx1;
  double b[6];
  d.ViewerGetView(b[0], b[1], b[2], b[3], b[4], b[5]);
  // A press on x = 0 sets no anchor: the move only records the mouse.
  d.OnViewerMouseDown(1, 0.0, 20.0);
  d.OnViewerMouseMove(30.0, 30.0);
  EXPECT_EQ(v.LastViewerMouse.X, 30.0);
  double a[6];
  d.ViewerGetView(a[0], a[1], a[2], a[3], a[4], a[5]);
  EXPECT_DOUBLE_EQ(a[0], b[0]);
  // A real press and drag moves the centre by the drag.
  d.OnViewerMouseDown(1, 20.0, 20.0);
  EXPECT_EQ(FormMousePointer(v), vbCustom);
  EXPECT_EQ(FormMouseIcon(v), MouseIcon::Hand);
  d.OnViewerMouseMove(25.0, 20.0);
  d.ViewerGetView(a[0], a[1], a[2], a[3], a[4], a[5]);
  EXPECT_NEAR((a[0] + a[2]) / 2, (b[0] + b[2]) / 2 - 5.0, 1e-6);
  // Reaching an edge ends it, button still down.
  d.OnViewerMouseMove(a[0], 30.0);
  EXPECT_EQ(v.PanAnchor.X, 0.0);
  EXPECT_EQ(FormMousePointer(v), vbDefault);
}

TEST_F(ViewerWindowTest, WheelZoomsAboutTheLastMousePosition) {
  FrmView& v = View();
  // Before a drawing: nothing.
  v.MouseWheel(120);
  const std::string path = Dxf("wheel.dxf", LayerTable({{"0", 7, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "A"), Text("A2", "0", 100, 100, 2, 0, "B")}));
  ASSERT_EQ(Load(path), 0);
  viewer::DrawingViewer& d = v.Dbcocx1;
  testing::UserActivate(*main);
  double b[6], a[6];
  d.ViewerGetView(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
  v.LastViewerMouse = {cx + 30, cy};
  v.MouseWheel(120);
  d.ViewerGetView(a[0], a[1], a[2], a[3], a[4], a[5]);
  EXPECT_NEAR(a[2] - a[0], (b[2] - b[0]) / 2, 1e-6);
  EXPECT_NEAR((a[0] + a[2]) / 2, cx + 10, 1e-6);
  // While the editor is the active window: nothing.
  testing::UserActivate(*editor);
  v.MouseWheel(-120);
  double c[6];
  d.ViewerGetView(c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_DOUBLE_EQ(c[0], a[0]);
}

// The overview windows are no forms: while one is the active window, and
// over it, the wheel zooms the viewer of the current tab about the last mouse
// position over the viewers.
TEST_F(ViewerWindowTest, WheelZoomsWhileAnOverviewIsActiveAndOverIt) {
  const std::string path = Dxf("wheel.dxf", LayerTable({{"0", 7, 0}}),
                               Join({Text("A1", "0", 0, 0, 2, 0, "A"), Text("A2", "0", 100, 100, 2, 0, "B")}));
  ASSERT_EQ(Load(path), 0);
  FrmView& v = View();
  v.SSTab1.SetTab(1);
  viewer::DrawingViewer& d = v.Dbcocx2;
  ASSERT_NE(v.OverviewHwnd[1], nullptr);
  QWidget* overview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "Overview2") overview = w;
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(overview->isVisible());

  // The editor was the last active form; then the user clicks the overview.
  testing::UserActivate(*editor);
  overview->activateWindow();
  for (int i = 0; i < 20 && !v.OverviewHwnd[1]->Active(); ++i) QApplication::processEvents();
  ASSERT_TRUE(v.OverviewHwnd[1]->Active());
  ASSERT_EQ(ActiveForm(), editor.get());

  double b[6], a[6];
  d.ViewerGetView(b[0], b[1], b[2], b[3], b[4], b[5]);
  const double cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2;
  v.LastViewerMouse = {cx, cy + 30};
  v.MouseWheel(120);
  d.ViewerGetView(a[0], a[1], a[2], a[3], a[4], a[5]);
  EXPECT_NEAR(a[2] - a[0], (b[2] - b[0]) / 2, 1e-6);
  EXPECT_NEAR((a[1] + a[3]) / 2, cy + 10, 1e-6);

  // The wheel turned over the overview window itself: out again, about the
  // same point, the view before the zoom giving the centre.
  const QPointF middle(overview->width() / 2.0, overview->height() / 2.0);
  QWheelEvent wheel(middle, overview->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(overview, &wheel);
  double c[6];
  d.ViewerGetView(c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_NEAR(c[2] - c[0], b[2] - b[0], 1e-6);
  const double acy = (a[1] + a[3]) / 2;
  EXPECT_NEAR((c[1] + c[3]) / 2, acy - (cy + 30 - acy) / 3, 1e-6);
  // Viewer 1, on the other tab, stays as it was.
  double one[6];
  v.Dbcocx1.ViewerGetView(one[0], one[1], one[2], one[3], one[4], one[5]);
  EXPECT_NEAR(one[2] - one[0], b[2] - b[0], 1e-6);
}

// A layer colour that is not a number counts as 0 and the load goes on.
TEST(LayerColourTest, TextsReadAsColourIndexes) {
  struct Case {
    const char* text;
    int colour;
  };
  for (const Case c : {Case{"7", 7}, Case{"-3", 3}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"abc", 0}, Case{"", 0},
                       Case{"12x", 0}, Case{"1e9", 32767}, Case{"nan", 0}}) {
    EXPECT_EQ(LayerColourFromText(c.text), c.colour) << c.text;
  }
}

}  // namespace
}  // namespace korvalo::standalone::test
