#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/frm_editor.h"
#include "platform/forms/testing.h"
#include "storage/program_state.h"
#include "support/two_form_lots.h"

// The editor of either edition showing the two-form lots: each lot stored
// once with its bearings ("<name> B") and once with its azimuths
// ("<name> Z") shows the same area, closure, precision and picture in a
// bearing project and in an azimuth project.
namespace korvalo::test::two_form_lots {

struct Shown {
  std::string area;
  std::string closure;
  std::string precision;
  forms::Image picture;
};

inline Shown ShowStored(editor::FrmEditor& e, const std::string& name) {
  int index = -1;
  for (int i = 0; i < e.cbxParcel.ListCount(); ++i) {
    if (e.cbxParcel.List(i) == name) index = i;
  }
  EXPECT_GE(index, 0) << name;
  if (index >= 0) forms::testing::UserSelect(e.cbxParcel, index);
  return {e.lblArea.Caption(), e.lblClosure.Caption(), e.lblPrecision.Caption(), e.picParcel.KeptImage()};
}

// Pixels that differ between two pictures of one size; all of them when the
// sizes differ.
inline std::size_t DifferingPixels(const forms::Image& a, const forms::Image& b) {
  if (a.width != b.width || a.height != b.height) return a.pixels.size() + b.pixels.size() + 1;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// Pixels of another colour than the picture's first.
inline std::size_t InkPixels(const forms::Image& a) {
  std::size_t n = 0;
  for (std::uint32_t p : a.pixels) n += p != a.pixels.front();
  return n;
}

using StoreParcel = std::function<void(const std::string& name, std::vector<geometry::CourseRow> rows)>;

inline void ExpectSameFiguresInEitherFormAndMode(editor::FrmEditor& e, const StoreParcel& store) {
  for (const Lot& lot : Lots()) {
    store(lot.name + " B", Rows(lot, false));
    store(lot.name + " Z", Rows(lot, true));
  }
  e.Parcel_Bound();
  ProjectSettings& settings = Program().ProjectSettings;
  for (const Lot& lot : Lots()) {
    settings.Bearing = true;
    e.ShowProjectSettings();
    const Shown reference = ShowStored(e, lot.name + " B");
    ASSERT_NE(reference.area, "0") << lot.name;
    ASSERT_GT(InkPixels(reference.picture), 100u) << lot.name;
    for (const bool bearingMode : {true, false}) {
      settings.Bearing = bearingMode;
      e.ShowProjectSettings();
      for (const char* form : {" B", " Z"}) {
        SCOPED_TRACE(lot.name + form + (bearingMode ? " in a bearing project" : " in an azimuth project"));
        const Shown shown = ShowStored(e, lot.name + form);
        EXPECT_EQ(shown.area, reference.area);
        EXPECT_EQ(shown.closure, reference.closure);
        EXPECT_EQ(shown.precision, reference.precision);
        // The same drawing; a pixel may fall the other way where a point
        // lies on a pixel's edge.
        EXPECT_LE(DifferingPixels(shown.picture, reference.picture), reference.picture.pixels.size() / 1000);
      }
    }
  }
  settings.Bearing = true;
  e.ShowProjectSettings();
}

}  // namespace korvalo::test::two_form_lots
