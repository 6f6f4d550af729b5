#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/frm_editor.h"
#include "platform/forms/testing.h"

// What the editor's picture shows of a parcel, as a user would judge it:
// every line end, every point along every arc and every course number shown
// lies inside the border (the last rectangle drawn).
namespace picture_checks {

using korvalo::forms::testing::DrawCall;

inline void ExpectWholeParcelInsideTheBorder(const std::vector<DrawCall>& calls, korvalo::editor::FrmEditor& editor,
                                             int arcs) {
  const DrawCall* border = nullptr;
  int arcsDrawn = 0;
  for (const DrawCall& c : calls) {
    if (c.kind == DrawCall::Kind::Rectangle) border = &c;
    arcsDrawn += c.kind == DrawCall::Kind::Arc ? 1 : 0;
  }
  ASSERT_NE(border, nullptr) << "no border: the drawing ended early";
  EXPECT_EQ(arcsDrawn, arcs);
  const auto inside = [&](double x, double y, const char* what) {
    EXPECT_TRUE(x > border->a && x < border->c && y > border->b && y < border->d)
        << what << " at (" << x << ", " << y << ") outside the border to (" << border->c << ", " << border->d << ")";
  };
  for (const DrawCall& c : calls) {
    if (c.kind == DrawCall::Kind::Line) {
      inside(c.a, c.b, "a line's start");
      inside(c.c, c.d, "a line's end");
    } else if (c.kind == DrawCall::Kind::Arc) {
      double sweep = c.e - c.d;
      if (sweep < 0) sweep += 6.28318530717958;
      for (int i = 0; i <= 360; ++i) {
        const double angle = c.d + sweep * i / 360;
        inside(c.a + c.c * std::cos(angle), c.b - c.c * std::sin(angle), "an arc's point");
      }
    }
  }
  for (int k = 0; k <= editor.lblLineNo.UBound(); ++k) {
    if (!editor.lblLineNo.Exists(k) || !editor.lblLineNo(k).Visible()) continue;
    const korvalo::forms::Label& number = editor.lblLineNo(k);
    inside(number.Left(), number.Top(), "a course number's top left");
    inside(number.Left() + number.Width(), number.Top() + number.Height(), "a course number's bottom right");
  }
}

}  // namespace picture_checks
