// The linked edition's editor shows a lot's figures and picture the same
// whichever form its directions are written in and whichever mode the
// project is in.
#include <gtest/gtest.h>

#include "parcel_editor_fixture.h"
#include "support/two_form_editor.h"

namespace korvalo::editor::test {
namespace {

TEST_F(ParcelEditorTest, AStoredLotShowsTheSameFiguresAndPictureInEitherFormAndMode) {
  for (const Edition edition : {Edition::A2004, Edition::R14}) {
    SCOPED_TRACE(static_cast<int>(edition));
    LoadEditor(edition);
    OpenProject(edition == Edition::R14 ? "Lots14" : "Lots");
    korvalo::test::two_form_lots::ExpectSameFiguresInEitherFormAndMode(
        *editor, [&](const std::string& name, std::vector<geometry::CourseRow> rows) {
          Store(name, std::move(rows), Program().CourseLimit);
        });
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
}  // namespace korvalo::editor::test
