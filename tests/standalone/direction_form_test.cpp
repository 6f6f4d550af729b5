// KorvaloSA's editor shows a lot's figures and picture the same whichever
// form its directions are written in and whichever mode the project is in.
#include <gtest/gtest.h>

#include "standalone_fixture.h"
#include "storage/parcel_save.h"
#include "support/two_form_editor.h"

namespace korvalo::standalone::test {
namespace {

TEST_F(StandaloneProjectTest, AStoredLotShowsTheSameFiguresAndPictureInEitherFormAndMode) {
  OpenProject();
  korvalo::test::two_form_lots::ExpectSameFiguresInEitherFormAndMode(
      *editor, [&](const std::string& name, std::vector<geometry::CourseRow> rows) {
        ParcelToSave parcel;
        parcel.name = name;
        rows.resize(static_cast<std::size_t>(Program().CourseLimit));
        parcel.rows = std::move(rows);
        EXPECT_TRUE(SaveNewParcel(CurrentParcelContext(), parcel)) << name;
      });
}

}  // namespace
}  // namespace korvalo::standalone::test
