// KorvaloDraw's drawing window in the program's own process: each open
// reads its drawing once, whether the drawing loads or is refused.

#include <gtest/gtest.h>

#include <string>

#include "../viewer/drawing_files.h"
#include "platform/cad/draw/draw_app.h"
#include "platform/cad/draw/draw_window.h"
#include "platform/viewer/reader.h"
#include "support/temp_folder.h"

namespace korvalo::draw {
namespace {

using namespace viewer::testing;

// The viewer's read serves the window's entity list too: a good drawing
// is read once and its entities answer; a refused one is read once, told
// with the reader's number, and the drawing shown before stays.
TEST(DrawWindowOpen, EachOpenReadsTheDrawingOnce) {
  TempFolder folder;
  const std::string good = folder.File("good.dxf");
  WriteFile(good, DxfText(Section("ENTITIES", Join({Line("A1", "0", 0, 0, 10, 10),
                                                    Text("A2", "0", 5, 5, 2, 0, "N 45%%D E 10.00")}))) +
                      Eof());
  const std::string refused = folder.File("refused.dxf");
  WriteFile(refused, "this is not a drawing");
  DrawWindow window(1, "Drawing1.dwg", {});

  long before = viewer::ReadsAsked();
  window.Open(good);
  EXPECT_EQ(viewer::ReadsAsked() - before, 1);
  ASSERT_EQ(window.EntityCount(), 2);
  EXPECT_EQ(window.TextString(1), "N 45%%D E 10.00");

  before = viewer::ReadsAsked();
  try {
    window.Open(refused);
    ADD_FAILURE() << "a refused drawing opened";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, 321);
  }
  EXPECT_EQ(viewer::ReadsAsked() - before, 1);
  EXPECT_EQ(window.EntityCount(), 2);
  EXPECT_EQ(window.FullName(), good);
}

// The message of the drawings named at start that did not open tells one
// drawing in the singular.
TEST(DrawStart, TheRefusalOfDrawingsAtStartCountsThem) {
  EXPECT_EQ(OpenFailuresMessage("a.dxf: File not found\n"), "This drawing could not be opened:\na.dxf: File not found\n");
  EXPECT_EQ(OpenFailuresMessage("a.dxf: File not found\nb.dxf: File not found\n"),
            "These drawings could not be opened:\na.dxf: File not found\nb.dxf: File not found\n");
}

}  // namespace
}  // namespace korvalo::draw
