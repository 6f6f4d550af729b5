// The linked edition's editor reverses each direction in the form it is
// written, in a bearing project and in an azimuth project: the invert
// buttons, the Edit menu's Flip bearing and Restore all to North, and Auto.
#include <gtest/gtest.h>

#include "parcel_editor_fixture.h"
#include "support/two_form_reversal_editor.h"

namespace korvalo::editor::test {
namespace {

namespace lots = ::korvalo::test::two_form_lots;

class ReversalEditorTest : public ParcelEditorTest {
 protected:
  void Open(Edition edition) {
    LoadEditor(edition);
    OpenProject(edition == Edition::R14 ? "Lots14" : "Lots");
  }
  lots::ReversalRoads Roads() {
    lots::ReversalRoads roads;
    roads.store = [this](const std::string& name, std::vector<geometry::CourseRow> rows) {
      Store(name, std::move(rows), Program().CourseLimit);
    };
    roads.flipBearing = [this](int row) {
      forms::testing::UserFocus(editor->cmdNo(row));
      ASSERT_EQ(editor->CurrentRow, row);
      forms::testing::UserChooseMenu(editor->mnuEdit);
      forms::testing::UserChooseMenu(editor->mnuFlipBearing);
    };
    roads.restoreAllToNorth = [this] {
      forms::testing::UserChooseMenu(editor->mnuEdit);
      forms::testing::UserChooseMenu(editor->mnuNorthing);
    };
    return roads;
  }
};

TEST_F(ReversalEditorTest, InvertButtonsAndFlipBearingTurnEachFormInEitherModeAndSaveStoresIt) {
  for (const Edition edition : {Edition::A2004, Edition::R14}) {
    SCOPED_TRACE(static_cast<int>(edition));
    Open(edition);
    lots::ExpectEveryReversalTurnsEachFormInEitherMode(*editor, Roads());
    editor.reset();
  }
}

TEST_F(ReversalEditorTest, RestoreAllToNorthTurnsEachFormByItsOwnRuleInEitherMode) {
  Open(Edition::A2004);
  lots::ExpectRestoreAllToNorthTurnsEachFormInEitherMode(*editor, Roads());
}

// A text that is no direction is no course for the figures, and no
// reversal makes a direction of it or cuts it.
TEST_F(ReversalEditorTest, TextsOfNeitherFormStayAsTypedAndCountAsNoCourse) {
  Open(Edition::A2004);
  lots::ExpectTextsOfNeitherFormStayAsTyped(*editor, Roads());
}

TEST_F(ReversalEditorTest, AutoTurnsEachFormInEitherMode) {
  Open(Edition::A2004);
  lots::ExpectAutoTurnsEachFormInEitherMode(*editor, Roads());
}

}  // namespace
}  // namespace korvalo::editor::test
