#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editor/frm_editor.h"
#include "geometry/drawing.h"
#include "platform/forms/testing.h"
#include "support/turning_lots.h"

// The turning lots in the editor of either edition: typed into the grid as
// a user types them, and the side the picture draws their arc on.
namespace korvalo::test::turning_lots {

// Fills rows 0 to rows.size() - 1 of the grid, each as a user enters it: an
// arc row turned into one, its sign ticked, then its boxes typed.
inline void EnterRows(editor::FrmEditor& e, const std::vector<geometry::CourseRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int k = static_cast<int>(i);
    const geometry::CourseRow& row = rows[i];
    e.frameLine(k).SetEnabled(true);
    e.frameArc(k).SetEnabled(true);
    if (row.kind == geometry::CourseKind::Arc) {
      if (e.frameLine(k).Visible()) e.ToggleLineCurve(k);
      e.chksign(2 * k).SetValue(row.plusBox);
      e.chksign(2 * k + 1).SetValue(row.minusBox);
      e.txtBearingArc(k).SetText(row.direction);
      e.txtArc(k).SetText(row.arcLength);
      e.txtChord(k).SetText(row.distance);
      e.txtRadius(k).SetText(row.radius);
    } else {
      e.txtBearingLine(k).SetText(row.direction);
      e.txtDistanceLine(k).SetText(row.distance);
    }
  }
}

// Draws the editor's picture afresh and checks its one arc, that of the
// first arc row of `rows` (the rows entered): dark green bulging out of the
// lot for a ticked "+", red bulging into it otherwise.
inline void ExpectTheArcOnTheSideOfItsSign(editor::FrmEditor& e, const std::vector<geometry::CourseRow>& rows) {
  const int k = FirstArc(rows);
  const bool plus = rows[static_cast<std::size_t>(k)].plusBox == geometry::kTicked;
  forms::testing::RecordingCanvas recorder(e.picParcel);
  e.Drawing();
  const std::vector<forms::testing::DrawCall> calls = recorder.SinceClear();
  const forms::testing::DrawCall* call = nullptr;
  int arcs = 0;
  for (const forms::testing::DrawCall& c : calls) {
    if (c.kind != forms::testing::DrawCall::Kind::Arc) continue;
    call = &c;
    ++arcs;
  }
  ASSERT_EQ(arcs, 1);
  EXPECT_EQ(static_cast<int>(call->colour), plus ? geometry::kDarkGreen : geometry::kRed);
  // The drawing leaves the picture's points in Coord.
  const DrawnArc arc{call->a, call->b, call->c, call->d, call->e};
  EXPECT_EQ(BulgesIntoTheLot(e.Coord, e.Result.LastRow, k, arc), !plus);
}

}  // namespace korvalo::test::turning_lots
