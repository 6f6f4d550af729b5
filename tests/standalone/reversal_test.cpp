// KorvaloSA's editor reverses each direction in the form it is written, in a
// bearing project and in an azimuth project: the invert buttons, the Edit
// menu's Flip bearing and Restore all to North, and Auto.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/message_boxes.h"
#include "standalone/frm_main_commands.h"
#include "storage/messages.h"
#include "storage/parcel_save.h"
#include "storage/project_db.h"
#include "support/two_form_reversal_editor.h"
#include "viewer_fixture.h"

namespace korvalo::standalone::test {
namespace {

namespace lots = ::korvalo::test::two_form_lots;

// The frame with its commands over a project opened from its menu.
class ReversalTest : public ViewerWindowTest {
 protected:
  void SetUp() override {
    ViewerWindowTest::SetUp();
    OpenFreshSystemDatabase();
    const std::string drawing = Dxf("Lots.dxf", LayerTable({{"0", 7, 0}}), Text("T1", "0", 0, 0, 2, 0, "LOT 5"));
    viewer::testing::WriteFile(folder.Path() + "/default.dwg", "0\nEOF\n");
    ASSERT_TRUE(CreateProjectDatabase(folder.Path() + "/", "Lots", drawing));
    editor::ShowStorageMessagesInMessageBoxes();
    commands = std::make_unique<MainCommands>(*editor, *main, *policy, *link);
    Program().RecentProjects[0] = folder.Path() + "/Lots.kvx";
    commands->mnuHistory_Click(0);
    ASSERT_EQ(Program().ProjectPath, folder.Path() + "/Lots.kvx");
  }
  void TearDown() override {
    commands.reset();
    ViewerWindowTest::TearDown();
    SetMessageSink({});
  }

  lots::ReversalRoads Roads() {
    lots::ReversalRoads roads;
    roads.store = [](const std::string& name, std::vector<geometry::CourseRow> rows) {
      ParcelToSave parcel;
      parcel.name = name;
      rows.resize(static_cast<std::size_t>(Program().CourseLimit));
      parcel.rows = std::move(rows);
      EXPECT_TRUE(SaveNewParcel(CurrentParcelContext(), parcel)) << name;
    };
    roads.flipBearing = [this](int row) {
      forms::testing::UserFocus(editor->cmdNo(row));
      ASSERT_EQ(editor->CurrentRow, row);
      forms::testing::UserChooseMenu(main->mnuEdit);
      forms::testing::UserChooseMenu(main->mnuFlipBearing);
    };
    roads.restoreAllToNorth = [this] {
      forms::testing::UserChooseMenu(main->mnuEdit);
      forms::testing::UserChooseMenu(main->mnuNorthing);
    };
    return roads;
  }

  std::unique_ptr<MainCommands> commands;
};

TEST_F(ReversalTest, InvertButtonsAndFlipBearingTurnEachFormInEitherModeAndSaveStoresIt) {
  lots::ExpectEveryReversalTurnsEachFormInEitherMode(*editor, Roads());
}

TEST_F(ReversalTest, RestoreAllToNorthTurnsEachFormByItsOwnRuleInEitherMode) {
  lots::ExpectRestoreAllToNorthTurnsEachFormInEitherMode(*editor, Roads());
}

// A text that is no direction is no course for the figures, and no
// reversal makes a direction of it or cuts it.
TEST_F(ReversalTest, TextsOfNeitherFormStayAsTypedAndCountAsNoCourse) {
  lots::ExpectTextsOfNeitherFormStayAsTyped(*editor, Roads());
}

TEST_F(ReversalTest, AutoTurnsEachFormInEitherMode) {
  lots::ExpectAutoTurnsEachFormInEitherMode(*editor, Roads());
}

}  // namespace
}  // namespace korvalo::standalone::test
