// KorvaloDraw given hostile drawings, through the link and on its command
// line: each refused with its number, and the program goes on answering.

#include <QThread>
#include <atomic>
#include <thread>

#include "platform/cad/draw_fixture.h"
#include "support/fixtures.h"

namespace korvalo::cad::test {
namespace {

struct Hostile {
  const char* file;
  int number;
};
// A block bomb whose first line reads like a DWG version, a bomb reached
// through an INSERT's second block name, a damaged file GDAL's DXF driver
// never comes back from, and a DGN cut off after its first element, which
// GDAL opens as an empty drawing.
constexpr Hostile kHostile[] = {{"ac_first_line_bomb.dxf", 7},
                                {"two_block_names_bomb.dxf", 7},
                                {"gdal_spin.dxf", 321},
                                {"dgn_cut_after_header.dgn", 321}};

std::string HostileFixture(const char* file) { return test_data::FixturePath(std::string("drawings/") + file); }

TEST_F(DrawTest, HostileDrawingsAreRefusedAndTheProgramAnswersOn) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  const std::string good = File("good.dxf", PickDrawing());
  doc->Open(good);
  for (const Hostile& h : kHostile) {
    SCOPED_TRACE(h.file);
    EXPECT_EQ(NumberOf([&] { doc->Open(HostileFixture(h.file)); }), h.number);
    EXPECT_EQ(NumberOf([&] { app->Documents()->Open(HostileFixture(h.file)); }), h.number);
    EXPECT_EQ(doc->FullName(), good);
    EXPECT_EQ(app->Documents()->Count(), 1);
  }
}

// Given them at its start, KorvaloDraw opens its empty drawing and answers
// the link (the failures it tells in a box of its own).
TEST_F(DrawTest, HostileDrawingsOnTheCommandLineLeaveTheProgramAnswering) {
  QStringList files;
  for (const Hostile& h : kHostile) files << QString::fromStdString(HostileFixture(h.file));
  DrawAutomation automation(options);
  const auto app = StartByHandAndAttach(automation, files);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->Documents()->Count(), 1);
  EXPECT_EQ(app->ActiveDocument()->FullName(), "");
}

// While a drawing is read for one client the others are answered: the
// window being read says so in its status line, and a Hello comes back
// before the read ends. The drawing shown before stays.
TEST_F(DrawTest, OtherClientsAreAnsweredWhileADrawingIsRead) {
  DrawAutomation automation(options);
  auto app = Start(automation);
  auto doc = app->ActiveDocument();
  // GDAL does not come back from it: the read lasts to its time bound.
  const std::string slow = HostileFixture("codeless_section_insert_bomb.dxf");
  std::atomic<bool> read = false, failed = false, answeredWhileReading = false;
  QJsonObject seen;
  std::thread other([&] {
    try {
      auto watcher = DrawConnection::Open(SocketPath(), 30000);
      for (int i = 0; i < 1000 && !read; ++i) {
        seen = watcher->Call(wire::kApplicationObject, "TestState").toObject();
        if (seen["status"].toString().startsWith("Reading")) break;
        QThread::msleep(10);
      }
      watcher->Call(0, "Hello");
      answeredWhileReading = !read;
    } catch (const CadError&) {
      failed = true;
    }
  });
  const long number = NumberOf([&] { doc->Open(slow); });
  read = true;
  other.join();
  ASSERT_FALSE(failed);
  EXPECT_TRUE(number == 18 || number == 7) << number;
  EXPECT_EQ(seen["status"].toString().toStdString(), "Reading codeless_section_insert_bomb.dxf...");
  EXPECT_TRUE(answeredWhileReading);
  EXPECT_EQ(doc->FullName(), "");
  EXPECT_EQ(app->Documents()->Count(), 1);
}

}  // namespace
}  // namespace korvalo::cad::test
