// The link against the real KorvaloDraw: connecting with the project's
// drawing, the fallback drawing, and a pick from the selection to tokens.

#include <QProcess>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "cadlink/cad_link.h"
#include "common/edition.h"
#include "platform/cad/draw_fixture.h"
#include "platform/forms/forms.h"
#include "storage/program_state.h"

namespace korvalo::cad::test {
namespace {

class QuietHost : public cadlink::LinkHost {
 public:
  void SetTopMost(bool on) override { topMost = on; }
  void Minimize() override { ++minimized; }
  void Restore() override { ++restored; }
  void ProcessPendingEvents() override {}
  void SetCalcEnabled(bool enabled) override { calcEnabled = enabled; }
  void SetCurrentCadCaption(const std::string&) override {}
  void SetCurrentCadEnabled(bool) override {}
  void ReloadProjectSettings() override {}
  bool SelectGrabModel() override { return false; }
  bool topMost = false;
  std::optional<bool> calcEnabled;
  int minimized = 0, restored = 0;
};

class ConnectDrawTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    previous_ = forms::SetPromptHandler([this](const forms::Prompt& p) {
      boxes.push_back(p.text);
      return forms::PromptAnswer{forms::vbOK, {}, nullptr};
    });
    Program().ProgramFolder = KORVALO_PROGRAM_DIR;
    Program().ProjectSettings.DegreeSymbol = "%%D";
    Program().ProjectSettings.Minimize = true;
  }
  void TearDown() override {
    forms::SetPromptHandler(previous_);
    DrawTest::TearDown();
  }
  // The full name of the drawing KorvaloDraw shows.
  std::string Shown(DrawAutomation& automation) {
    return automation.LastConnection()->Call(wire::kApplicationObject, "TestState").toObject()["fullName"]
        .toString()
        .toStdString();
  }

  forms::PromptHandler previous_;
  std::vector<std::string> boxes;
  QuietHost host;
};

TEST_F(ConnectDrawTest, TheProjectDrawingOpensLinked) {
  const std::string fixture = viewer::testing::Fixture("line_r2000.dwg");
  const std::vector<std::string> drawings = {File("lots.dxf", PickDrawing()), fixture};
  for (Edition edition : {Edition::A2004, Edition::R14}) {
    for (const std::string& drawing : drawings) {
      SCOPED_TRACE(drawing);
      const std::string shown = std::filesystem::path(drawing).lexically_normal().string();
      DrawAutomation automation(options);
      cadlink::CadLink link(automation, cadlink::PolicyFor(edition), host);
      Program().DrawingPath = drawing;
      // Started, then attached to: both give the project drawing.
      EXPECT_EQ(link.ConnectCAD(), cadlink::kLinked);
      Remember(automation);
      EXPECT_EQ(Shown(automation), shown);
      EXPECT_TRUE(host.topMost);
      EXPECT_EQ(link.ConnectCAD(), cadlink::kLinked);
      EXPECT_EQ(Shown(automation), shown);
      auto doc = link.AcadApp()->ActiveDocument();
      EXPECT_EQ(doc->GetVariable("OSMODE"), 0);
      EXPECT_EQ(doc->GetVariable("SDI"), 0);
      EXPECT_TRUE(automation.LastConnection()->Call(wire::kApplicationObject, "TestState").toObject()["maximized"]
                      .toBool());
      EXPECT_EQ(boxes, std::vector<std::string>{});
      End(automation.LastConnection()->Pid());
    }
  }
}

TEST_F(ConnectDrawTest, AMissingDrawingGivesTheDefaultDrawing) {
  DrawAutomation automation(options);
  cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
  Program().DrawingPath = dir_ + "/gone.dwg";
  EXPECT_EQ(link.ConnectCAD(), cadlink::kDefaultDrawing);
  Remember(automation);
  EXPECT_EQ(Shown(automation), std::string(KORVALO_PROGRAM_DIR) + "/default.dwg");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Error 53: "), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(" failed to load . Try to relocate"), std::string::npos) << boxes[0];
}

// A drawing KorvaloDraw refuses is told with its reason and the path named
// once: KorvaloDraw gives the reason, the message names the file.
TEST_F(ConnectDrawTest, ARefusedDrawingIsToldWithItsReasonAndThePathOnce) {
  struct Case {
    std::string path;
    std::string told;
  };
  std::filesystem::create_directory(dir_ + "/folder.dxf");
  const Case cases[] = {
      {dir_ + "/gone.dwg", "Error 53: File not found. " + dir_ + "/gone.dwg failed to load . Try to relocate"},
      {dir_ + "/folder.dxf",
       "Error 321: This is not a drawing file but a folder. " + dir_ + "/folder.dxf failed to load . Try to relocate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DrawAutomation automation(options);
    cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
    Program().DrawingPath = c.path;
    boxes.clear();
    EXPECT_EQ(link.ConnectCAD(), cadlink::kDefaultDrawing);
    Remember(automation);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(c.told, 0), 0u) << boxes[0];
    std::size_t named = 0;
    for (std::size_t at = boxes[0].find(c.path); at != std::string::npos; at = boxes[0].find(c.path, at + 1)) ++named;
    EXPECT_EQ(named, 1u) << boxes[0];
    End(automation.LastConnection()->Pid());
  }
}

// A project created without a drawing: the fallback drawing, and no word of
// a failed load.
TEST_F(ConnectDrawTest, AProjectWithoutADrawingLinksTheDefaultDrawingWithoutAMessage) {
  for (Edition edition : {Edition::A2004, Edition::R14}) {
    SCOPED_TRACE(static_cast<int>(edition));
    DrawAutomation automation(options);
    cadlink::CadLink link(automation, cadlink::PolicyFor(edition), host);
    Program().DrawingPath = "";
    EXPECT_EQ(link.ConnectCAD(), cadlink::kDefaultDrawing);
    Remember(automation);
    EXPECT_EQ(Shown(automation), std::string(KORVALO_PROGRAM_DIR) + "/default.dwg");
    EXPECT_EQ(link.ConnectCAD(), cadlink::kDefaultDrawing);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_TRUE(host.topMost);
    End(automation.LastConnection()->Pid());
  }
}

// The program run three times, each run opening a project (its drawing, none,
// a missing one): KorvaloDraw keeps one drawing window, and after the R14
// build's fallback the other builds still link.
TEST_F(ConnectDrawTest, ProjectOpensAndFallbacksKeepOneDrawingWindow) {
  const std::string drawing = File("lots.dxf", PickDrawing());
  for (Edition edition : {Edition::A2004, Edition::R14}) {
    SCOPED_TRACE(static_cast<int>(edition));
    long long pid = 0;
    for (const std::string& path : {drawing, std::string(), dir_ + "/gone.dwg", drawing}) {
      SCOPED_TRACE(path);
      DrawAutomation automation(options);  // a new run of the program
      cadlink::CadLink link(automation, cadlink::PolicyFor(edition), host);
      Program().DrawingPath = path;
      link.ConnectCAD();
      Remember(automation);
      pid = automation.LastConnection()->Pid();
      EXPECT_EQ(State(automation)["windows"].toInt(), 1);
    }
    boxes.clear();
    DrawAutomation automation(options);
    cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
    Program().DrawingPath = drawing;
    EXPECT_EQ(link.ConnectCAD(), cadlink::kLinked);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    End(pid);
  }
}

TEST_F(ConnectDrawTest, NoProgramGivesNotFound) {
  DrawOptions nowhere = options;
  nowhere.programFolder = dir_;
  DrawAutomation automation(nowhere);
  cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
  Program().DrawingPath = dir_ + "/gone.dwg";
  EXPECT_EQ(link.ConnectCAD(), cadlink::kCadNotFound);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Can't find AutoCAD application!");
}

// KorvaloDraw at its limit of connections: the link says so, and neither the
// link nor a user starts a second KorvaloDraw beside it.
TEST_F(ConnectDrawTest, AtItsLimitOfConnectionsTheLinkTellsTheCauseAndNoSecondProgramRuns) {
  const std::string drawing = File("lots.dxf", PickDrawing());
  Program().DrawingPath = drawing;
  DrawAutomation first(options);
  cadlink::CadLink firstLink(first, cadlink::PolicyFor(Edition::A2004), host);
  ASSERT_EQ(firstLink.ConnectCAD(), cadlink::kLinked);
  Remember(first);
  const long long pid = first.LastConnection()->Pid();
  std::vector<std::shared_ptr<DrawConnection>> held;
  for (int i = 1; i < wire::kMostConnections; ++i) {
    held.push_back(DrawConnection::Open(SocketPath(), options));
  }

  const std::string atLimit =
      "KorvaloDraw is running but is at its limit of 256 connections. Close programs linked to it, or "
      "KorvaloDraw, and try again.";
  for (Edition edition : {Edition::A2004, Edition::R14}) {
    SCOPED_TRACE(static_cast<int>(edition));
    boxes.clear();
    DrawAutomation automation(options);
    cadlink::CadLink link(automation, cadlink::PolicyFor(edition), host);
    EXPECT_EQ(link.ConnectCAD(), cadlink::kCadNotFound);
    EXPECT_EQ(boxes, std::vector<std::string>{atLimit});
  }

  // Asked to start one, the link does not: a program folder whose
  // KorvaloDraw notes that it ran.
  DrawAutomation starter(ScriptedProgram("noting", "touch \"$0.ran\"\n"));
  EXPECT_EQ(NumberOf([&] { starter.CreateObject(kProgramId); }), kServerBusy);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/noting/KorvaloDraw.ran"));

  // Started by hand beside it, with or without a drawing, a second one ends
  // at once.
  for (const QStringList& arguments : {QStringList{}, QStringList{QString::fromStdString(drawing)}}) {
    QProcess second;
    second.start(QString(KORVALO_PROGRAM_DIR) + "/KorvaloDraw", arguments);
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_TRUE(second.waitForFinished(20000));
    if (second.state() != QProcess::NotRunning) {
      pids_.insert(second.processId());
    }
    EXPECT_EQ(second.exitCode(), 2);
  }

  // One connection ends: the link reaches the same KorvaloDraw again.
  held.pop_back();
  boxes.clear();
  DrawAutomation again(options);
  cadlink::CadLink link(again, cadlink::PolicyFor(Edition::A2004), host);
  bool linked = false;
  for (int i = 0; i < 50 && !linked; ++i) {
    linked = link.ConnectCAD() == cadlink::kLinked;
    if (!linked) QThread::msleep(100);
  }
  EXPECT_TRUE(linked);
  EXPECT_EQ(again.LastConnection()->Pid(), pid);
}

TEST_F(ConnectDrawTest, APickTurnsTheSelectionIntoTokens) {
  DrawAutomation automation(options);
  cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
  Program().DrawingPath = File("lots.dxf", PickDrawing());
  ASSERT_EQ(link.ConnectCAD(), cadlink::kLinked);
  Remember(automation);
  // The line picked third is dropped as no text.
  Input(automation, {Click(11, 31), Click(11, 11), Click(55, 11), Click(11, 21), Press("Enter")});
  const auto tokens = link.PickTextsInCad();
  ASSERT_TRUE(tokens);
  EXPECT_EQ(*tokens, (std::vector<std::string>{"R", "150.00", "N45%%d30'15\"E", "100.00"}));
  EXPECT_EQ(host.calcEnabled, false);
  EXPECT_EQ(host.minimized, 1);
  EXPECT_EQ(host.restored, 1);
  EXPECT_EQ(link.AcadDoc()->GetVariable("SDI"), 0);

  // The drawing window closed during the pick: the failure's description,
  // and the editor is back.
  Input(automation, {QJsonObject{{"do", "close"}}});
  EXPECT_FALSE(link.PickTextsInCad());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "The selection ended: the drawing window was closed.");
  EXPECT_EQ(host.restored, 2);
}

// Two linked programs on one KorvaloDraw: a pick started while another one
// runs is refused, and the sets it clears first are not the running pick's:
// that pick ends with every text picked. Both link on as before.
TEST_F(ConnectDrawTest, APickRefusedWhileAnotherRunsLeavesThatPickItsTexts) {
  Program().DrawingPath = File("lots.dxf", PickDrawing());
  DrawAutomation r14Automation(options), a2004Automation(options);
  QuietHost a2004Host;
  cadlink::CadLink r14(r14Automation, cadlink::PolicyFor(Edition::R14), host);
  cadlink::CadLink a2004(a2004Automation, cadlink::PolicyFor(Edition::A2004), a2004Host);
  ASSERT_EQ(r14.ConnectCAD(), cadlink::kLinked);
  Remember(r14Automation);
  ASSERT_EQ(a2004.ConnectCAD(), cadlink::kLinked);
  ASSERT_TRUE(boxes.empty());

  // While R14's pick holds its three texts, A2004 picks (its calls on a
  // thread of their own), then the user ends R14's pick.
  Input(r14Automation, {Click(11, 31), Click(11, 11), Click(11, 21)});
  std::optional<std::vector<std::string>> refused = std::vector<std::string>{};
  std::atomic<bool> failed = false;
  std::thread second([&] {
    try {
      auto watcher = DrawConnection::Open(SocketPath(), 30000);
      for (int i = 0; i < 500; ++i) {
        if (watcher->Call(wire::kApplicationObject, "TestState").toObject()["selected"].toArray().size() == 3) break;
        QThread::msleep(10);
      }
      refused = a2004.PickTextsInCad();
      QJsonArray args;
      args.append(QJsonArray{Press("Enter")});
      watcher->Call(wire::kApplicationObject, "TestInput", args);
    } catch (const CadError&) {
      failed = true;
    }
  });
  const auto picked = r14.PickTextsInCad();
  second.join();
  ASSERT_FALSE(failed);
  EXPECT_FALSE(refused);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Another program's selection is running in KorvaloDraw: end it there "
                                             "(Enter or Escape), then pick again"}));
  EXPECT_EQ(a2004Host.restored, 1);
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, (std::vector<std::string>{"R", "150.00", "N45%%d30'15\"E", "100.00"}));
  EXPECT_EQ(host.calcEnabled, false);

  // Each picks on, one after the other.
  Input(a2004Automation, {Click(11, 21), Press("Enter")});
  EXPECT_EQ(a2004.PickTextsInCad(), (std::vector<std::string>{"100.00"}));
  Input(r14Automation, {Click(11, 11), Press("Enter")});
  EXPECT_EQ(r14.PickTextsInCad(), (std::vector<std::string>{"N45%%d30'15\"E"}));
  EXPECT_EQ(boxes.size(), 1u);
}

// Labels as a plat writes them, in a drawing of code page 1252: a bearing
// with typographic minute and second marks comes as one direction with the
// plain marks; a curve label's lines give their words and values.
TEST_F(ConnectDrawTest, APickReadsTypographicMarksAndCurveLabels) {
  DrawAutomation automation(options);
  cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
  Program().DrawingPath = viewer::testing::Fixture("curve_labels_1252.dxf");
  ASSERT_EQ(link.ConnectCAD(), cadlink::kLinked);
  Remember(automation);
  Input(automation, {Click(-58, 21), Click(62, 108), Press("Enter")});
  const auto tokens = link.PickTextsInCad();
  ASSERT_TRUE(tokens);
  EXPECT_EQ(*tokens, (std::vector<std::string>{"N45\u00B030'15\"E", "120.00", "\u0394", "29%%D39'19\"", "R",
                                               "300.00'", "L", "155.27'", "CB", "S70%%D40'48\"E", "CH",
                                               "153.55'"}));
}

// A plat's line table (a table entity whose drawn form is a block) is
// drawn, and its texts are picked as any others: a row's bearing and
// length, centred in their cells 10 below the table's corner (1000, 2000).
TEST_F(ConnectDrawTest, ATablesTextsArePicked) {
  DrawAutomation automation(options);
  cadlink::CadLink link(automation, cadlink::PolicyFor(Edition::A2004), host);
  Program().DrawingPath = viewer::testing::Fixture("plat_line_table.dxf");
  ASSERT_EQ(link.ConnectCAD(), cadlink::kLinked);
  Remember(automation);
  Input(automation, {Click(1025, 1990), Click(1047.5, 1990), Press("Enter")});
  const auto tokens = link.PickTextsInCad();
  ASSERT_TRUE(tokens);
  EXPECT_EQ(*tokens, (std::vector<std::string>{"N45%%d30'15\"E", "100.00"}));
}

}  // namespace
}  // namespace korvalo::cad::test
