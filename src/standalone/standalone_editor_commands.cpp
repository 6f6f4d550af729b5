#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "editor/course_grid.h"
#include "editor/grid_layout.h"
#include "standalone/frm_main.h"
#include "standalone/standalone_editor.h"
#include "storage/program_state.h"

// The floating editor's commands: Save/New, Cancel, the row operations that
// keep the focus and its highlight on their course, the scroll range while
// the scroll bar has the focus, the scrolling to the focused course, and the
// pop-up's flip.
namespace korvalo::standalone {

using namespace forms;

namespace {

// Scroll values are whole numbers, halves to the even neighbour.
int Whole(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void StandaloneEditor::cmdSave_Click() {
  ResetFieldHighlight(FocusRow, FocusField);
  const std::string closureText = editor_.lblClosure.Caption();
  if (closureText.empty()) {
    MsgBox("There is no valid parcel to save.", vbOKOnly + vbExclamation, "Korvalo");
    return;
  }
  // The question is about the courses the save stores.
  if (!editor_.ClosureAccepted()) return;
  // Courses in a grid that shows no stored parcel (after Cancel, or a row
  // command on the emptied grid) are a new parcel: an update would write
  // them over the parcel loaded last.
  if (editor_.NewParcel || !editor_.StoredParcelShown()) {
    if (!editor_.SaveNewParcel()) return;
    editor_.Parcel_Bound();
    editor_.ClearEditor();
    editor_.ManualInvert = false;
    // Saved, and the next new parcel started in the same step.
    editor_.cmdInsert_Click();
    return;
  }
  if (!editor_.SaveExistingParcel()) return;
  EnableCourseControls(false);
  SetEditing(false);
  editor_.ManualInvert = false;
}

void StandaloneEditor::cmdCancel_Click() {
  CancelParcel();
  ResetFieldHighlight(FocusRow, FocusField);
}

bool StandaloneEditor::Save(editor::FrmEditor&) {
  cmdSave_Click();
  return true;
}

bool StandaloneEditor::Cancel(editor::FrmEditor&) {
  cmdCancel_Click();
  return true;
}

bool StandaloneEditor::NewParcel(editor::FrmEditor&) {
  viewer_.ClearPickMarks();
  editor_.ClearEditor();
  EnableCourseControls(true);
  editor_.cmdInsert.SetEnabled(false);
  SetEditing(true);
  editor_.cmdDelete.SetEnabled(false);
  main_.mnuDeleteParcel.SetEnabled(false);
  editor_.NewParcel = true;
  if (editor_.txtParcel.CanFocus()) editor_.txtParcel.SetFocus();
  return true;
}

bool StandaloneEditor::EditParcel(editor::FrmEditor&) {
  EnableCourseControls(true);
  SetEditing(true);
  viewer_.ClearPickMarks();
  return true;
}

// ---------------------------------------------------------------------------
// Row operations: the focus and its highlight stay on their course.

std::array<TextBox*, 6> StandaloneEditor::RowBoxes(int k) const {
  return {&editor_.txtBearingLine(k), &editor_.txtDistanceLine(k), &editor_.txtBearingArc(k),
          &editor_.txtArc(k),         &editor_.txtChord(k),        &editor_.txtRadius(k)};
}

bool StandaloneEditor::MoveRows(const std::function<bool()>& operation, const std::function<int(int)>& from,
                                int focusRow) {
  const int limit = editor_.CourseLimit();
  std::vector<std::array<Colour, 6>> colours(static_cast<std::size_t>(limit));
  for (int k = 0; k < limit; ++k) {
    const auto boxes = RowBoxes(k);
    for (std::size_t b = 0; b < boxes.size(); ++b) colours[static_cast<std::size_t>(k)][b] = boxes[b]->BackColor();
  }
  if (!operation()) return false;
  for (int k = 0; k < limit; ++k) {
    const int source = from(k);
    const auto boxes = RowBoxes(k);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      boxes[b]->SetBackColor(source < 0 ? vbWindowBackground : colours[static_cast<std::size_t>(source)][b]);
    }
  }
  if (focusRow > 0) {
    FocusRow = focusRow;
    TextBox* box = FieldBox(FocusRow - 1, FocusField);
    if (box && box->CanFocus()) {
      box->SetFocus();
      DoEvents();
    }
  }
  ShowFocusedField();
  return true;
}

void StandaloneEditor::ShowFocusedField() {
  TextBox* target = FocusRow == 0 ? nullptr : FieldBox(FocusRow - 1, FocusField);
  for (int k = 0; k < editor_.CourseLimit(); ++k) {
    for (TextBox* box : RowBoxes(k)) {
      if (box != target && box->BackColor() == editor::kFocusColour) box->SetBackColor(vbWindowBackground);
    }
  }
  if (target) target->SetBackColor(editor::kFocusColour);
}

void StandaloneEditor::Delete_Proc(int index) {
  const int limit = editor_.CourseLimit();
  if (index < 0 || index >= limit) return;
  // A course below the deleted row is one row up now, and the focus follows
  // it; the freed last row is empty. When the focused course itself goes,
  // the focus stays in its place, on the course that takes it.
  const int focusRow = FocusRow - 1 > index && FocusRow >= 2 ? FocusRow - 1 : 0;
  MoveRows(
      [&] {
        editor_.DeleteGridRow(index);
        return true;
      },
      [&](int k) { return k < index ? k : (k < limit - 1 ? k + 1 : -1); }, focusRow);
  editor_.frameLine(0).SetEnabled(true);
  editor_.frameArc(0).SetEnabled(true);
  editor_.cmdNo(0).SetEnabled(true);
}

bool StandaloneEditor::Insert_Proc(int index) {
  const int limit = editor_.CourseLimit();
  // A course at or below the new row is one row down now, and the focus
  // follows it (a focused box in the last row, empty when the insert is
  // allowed, has no row to go to and stays).
  const int focusRow = FocusRow >= 1 && FocusRow - 1 >= index && FocusRow < limit ? FocusRow + 1 : 0;
  return MoveRows([&] { return editor_.InsertGridRow(index); },
                  [&](int k) { return k < index ? k : (k == index ? -1 : k - 1); }, focusRow);
}

std::optional<bool> StandaloneEditor::InsertRow(editor::FrmEditor&, int row) { return Insert_Proc(row); }

void StandaloneEditor::ToggleLineCurve(int k) {
  const int row = FocusRow;
  const int field = FocusField;
  editor_.ToggleGridRow(k);
  // Hiding the frame that held the focused box hands the focus on to the
  // next control, which may be a course box the user did not choose: the
  // focus goes back to the box of the same place in its row.
  if (FocusRow != row || FocusField != field) {
    FocusRow = row;
    FocusField = field;
    TextBox* box = row == 0 ? &editor_.txtParcel : FieldBox(row - 1, field);
    if (box && box->CanFocus()) box->SetFocus();
    FocusRow = row;
    FocusField = field;
  }
  ShowFocusedField();
}

bool StandaloneEditor::ToggleRow(editor::FrmEditor&, int row) {
  ToggleLineCurve(row);
  return true;
}

bool StandaloneEditor::DeleteRow(editor::FrmEditor&, int row) {
  Delete_Proc(row);
  return true;
}

// ---------------------------------------------------------------------------
// Scrolling.

int StandaloneEditor::RowsHeight(int last) const {
  int height = 0;
  for (int i = 0; i <= last && i < editor_.CourseLimit(); ++i) {
    height += editor_.frameLine(i).Visible() ? editor::kLineRowHeight : editor::kArcRowHeight;
  }
  return height;
}

int StandaloneEditor::LastEnabledRow(int limit) const {
  int last = 0;
  for (int i = 0; i < limit && i < editor_.CourseLimit(); ++i) {
    if (!editor_.frameLine(i).Enabled() && !editor_.frameArc(i).Enabled()) break;
    last = i;
  }
  return last;
}

void StandaloneEditor::VScroll1_GotFocus() {
  const int limit = editor_.CourseLimit();
  const double h = RowsHeight(LastEnabledRow(limit));
  int max = 0;
  if (h / editor::kArcRowHeight + 1 > limit) {
    max = editor::kScrollFullMax;
  } else if (h < editor::kArcRowHeight) {
    max = limit;
  } else {
    max = Whole((h - editor::kArcRowHeight) * 40 / limit);
  }
  editor_.VScroll1.SetMax(max);
}

void StandaloneEditor::VScroll1_LostFocus() { editor_.VScroll1.SetMax(editor::kScrollFullMax); }

bool StandaloneEditor::ScrollBarFocus(editor::FrmEditor&, bool got) {
  if (got) {
    VScroll1_GotFocus();
  } else {
    VScroll1_LostFocus();
  }
  return true;
}

void StandaloneEditor::GotoFocusLine() {
  constexpr int kKeptAbove = 1600;
  const int limit = editor_.CourseLimit();
  const int last = FocusRow >= 2 ? LastEnabledRow(FocusRow) : 0;
  const int h = std::max(RowsHeight(last), kKeptAbove) - kKeptAbove;
  if (static_cast<double>(h) / editor::kArcRowHeight > limit) {
    editor_.VScroll1.SetValue(editor_.VScroll1.Max());
  } else {
    editor_.VScroll1.SetValue(Whole(static_cast<double>(h) * 40 / limit));
  }
}

// ---------------------------------------------------------------------------
// The row button's pop-up menu.

void StandaloneEditor::WireRowMenu() {
  // The other items are the shared editor's, acting on the row the pop-up
  // was opened on through this edition's switches. The flip leaves the Auto
  // button as it is here.
  editor_.mnuPopFlipBearing.OnClick = [this](int) { FlipRow(editor_.PopupRow()); };
}

}  // namespace korvalo::standalone
