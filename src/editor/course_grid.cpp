/*
 * Drives the editor's grid of course rows. Each row has a line frame and an arc frame, only one of
 * them visible, plus a row button and a pair of sign check boxes. The handlers wired here filter
 * keys, colour focused boxes, check directions, and pass edits, menus and grabs to the owner's
 * hooks. Inserting, deleting, clearing and switching a row between line and arc move text and
 * positions between controls inside a CalcBatch, which clears the shared calculation flag while it
 * runs and calls the calculate hook once when it finishes. currentRow_ is shared with the owner,
 * and courseLimit_ stored in it means no current row.
 */
#include "editor/course_grid.h"

#include <string>
#include <utility>

#include "editor/grid_layout.h"
#include "geometry/direction.h"
#include "geometry/save_checks.h"
#include "storage/program_state.h"

namespace korvalo::editor {

using namespace forms;

namespace {

// These are key codes as the key-press events carry them; 176 is the degree sign in the Windows
// character set.
constexpr int kKeyBackspace = 8;
constexpr int kKeySpace = 32;
constexpr int kDegreeSign = 176;

bool IsDigitKey(int key) { return key >= '0' && key <= '9'; }

}  // namespace

// The flag is shared with the owner by reference. The batch saves its value and keeps it cleared
// until Finish runs or the batch is destroyed.
CourseGrid::CalcBatch::CalcBatch(CourseGrid& grid) : grid_(grid), previous_(grid.calcEnabled_) {
  grid_.calcEnabled_ = false;
}

// A batch left without Finish, as when an exception leaves the scope, restores the flag but does
// not calculate.
CourseGrid::CalcBatch::~CalcBatch() {
  if (!finished_) grid_.calcEnabled_ = previous_;
}

// Only a batch that found the flag set calculates. In nested batches (Insert_Proc calling ResetRow
// calling ToggleLineCurve) the inner ones restore false, so only the outermost calls the hook, and
// only once.
void CourseGrid::CalcBatch::Finish() {
  finished_ = true;
  grid_.calcEnabled_ = previous_;
  if (previous_ && grid_.hooks_.calculate) grid_.hooks_.calculate();
}

CourseGrid::CourseGrid(CourseGridControls controls, int courseLimit, bool& calcEnabled,
                       int& currentRow, CourseGridHooks hooks)
    : c_(controls),
      courseLimit_(courseLimit),
      calcEnabled_(calcEnabled),
      currentRow_(currentRow),
      hooks_(std::move(hooks)) {}

// ---------------------------------------------------------------------------
// Event wiring.

void CourseGrid::WireRowEvents() {
  // A boxGotFocus hook that returns true has handled the focus itself, and the box keeps its
  // colour; normalColour does the same when the focus is lost.
  const auto focusColour = [this](TextBox& box, GrabField field, int row) {
    if (hooks_.boxGotFocus && hooks_.boxGotFocus(field, row)) return;
    box.SetBackColor(kFocusColour);
  };
  const auto normalColour = [this](TextBox& box, GrabField field, int row) {
    if (hooks_.boxLostFocus && hooks_.boxLostFocus(field, row)) return;
    box.SetBackColor(vbWindowBackground);
  };

  struct DirectionBox {
    ControlArray<TextBox>& boxes;
    GrabField grab;
  };
  for (const DirectionBox& d : {DirectionBox{c_.txtBearingLine, GrabField::LineBearing},
                                DirectionBox{c_.txtBearingArc, GrabField::ArcBearing}}) {
    ControlArray<TextBox>& boxes = d.boxes;
    const GrabField grab = d.grab;
    boxes.OnGotFocus = [&boxes, focusColour, grab](int k) { focusColour(boxes(k), grab, k); };
    // Direction boxes do not use normalColour: DirectionLostFocus decides their colour after
    // checking the text.
    boxes.OnLostFocus = [this, &boxes](int k) { DirectionLostFocus(boxes(k), k); };
    boxes.OnKeyPress = [this](int, int& key) { OnKeyPressDirection(key); };
    boxes.OnChange = [this, &boxes](int k) {
      CourseBoxChanged(boxes(k));
    };
    boxes.OnClick = [this, &boxes](int k) {
      if (boxes(k).Enabled() && hooks_.enterEditing) hooks_.enterEditing();
    };
    boxes.OnDblClick = [this, grab](int k) { StartGrab(grab, k); };
  }

  struct NumberBox {
    ControlArray<TextBox>& boxes;
    GrabField grab;
    const char* arcName;  // null for the line distance
  };
  for (const NumberBox& n : {NumberBox{c_.txtDistanceLine, GrabField::Distance, nullptr},
                             NumberBox{c_.txtArc, GrabField::ArcLength, kArcLengthName},
                             NumberBox{c_.txtChord, GrabField::Chord, kChordName},
                             NumberBox{c_.txtRadius, GrabField::Radius, kRadiusName}}) {
    ControlArray<TextBox>& boxes = n.boxes;
    const GrabField grab = n.grab;
    const char* arcName = n.arcName;
    boxes.OnGotFocus = [&boxes, focusColour, grab](int k) { focusColour(boxes(k), grab, k); };
    boxes.OnLostFocus = [&boxes, normalColour, grab](int k) { normalColour(boxes(k), grab, k); };
    boxes.OnKeyPress = [this](int, int& key) { OnKeyPressNumber(key); };
    // The line distance unlocks the next row on any change, but an arc input unlocks it only when
    // it sits at position 4.
    boxes.OnChange = [this, &boxes, arcName](int k) {
      if (arcName) {
        ArcInputChanged(arcName, boxes(k), k);
      } else {
        CourseBoxChanged(boxes(k));
        UnlockNextRow(k);
      }
    };
    boxes.OnClick = [this](int) {
      if (hooks_.enterEditing) hooks_.enterEditing();
    };
    boxes.OnDblClick = [this, grab](int k) { StartGrab(grab, k); };
  }

  c_.cmdNo.OnGotFocus = [this](int k) { RowButtonGotFocus(k); };
  c_.cmdNo.OnLostFocus = [this](int k) { RowButtonLostFocus(k); };
  c_.cmdNo.OnMouseUp = [this](int k, int button, int, double, double) {
    if (button != vbLeftButton && button != vbRightButton) return;
    if (hooks_.rowMenu) hooks_.rowMenu(k);
  };

  c_.chksign.OnMouseUp = [this](int i, int, int, double, double) { ApplySignPair(i); };
  // Space toggles a check box on its own; here it gives the box the same
  // result as a mouse click, so the pair never ends with both ticked.
  c_.chksign.OnKeyPress = [this](int i, int& key) {
    if (key != kKeySpace) return;
    key = 0;
    ApplySignPair(i);
  };
  c_.chksign.OnClick = [this](int i) {
    if (hooks_.enterEditing) hooks_.enterEditing();
    // i / 2 is the row that owns the box, so box 5 belongs to row 2, and that row's button loses
    // its highlight.
    c_.cmdNo(i / 2).SetBackColor(vbButtonFace);
    if (hooks_.calculate) hooks_.calculate();
  };
}

// ---------------------------------------------------------------------------
// Key filters.

void CourseGrid::OnKeyPressNumber(int& keyAscii) const {
  // Setting the key to 0 swallows it, so number boxes take only digits, the point and backspace.
  if (IsDigitKey(keyAscii) || keyAscii == '.' || keyAscii == kKeyBackspace) return;
  keyAscii = 0;
}

void CourseGrid::OnKeyPressDirection(int& keyAscii) const {
  const int key = keyAscii;
  if (IsDigitKey(key) || key == '"' || key == '\'' || key == kKeyBackspace) return;
  if (key == 'D' || key == 'd') {
    keyAscii = kDegreeSign;
    return;
  }
  // Quadrant letters are accepted only when the project uses bearings; a lower-case letter is
  // raised, so 'n' minus 32 becomes 'N'.
  if (Program().ProjectSettings.Bearing) {
    switch (key) {
      case 'N': case 'S': case 'E': case 'W': return;
      case 'n': case 's': case 'e': case 'w': keyAscii = key - ('a' - 'A'); return;
      default: break;
    }
  }
  keyAscii = 0;
}

// ---------------------------------------------------------------------------
// Changes, focus and clicks.

void CourseGrid::CourseBoxChanged(TextBox& box) {
  // Every change recalculates. Only a change in the focused box also enters editing, so text the
  // grid writes into unfocused boxes, as when rows move, is not counted as an edit.
  if (hooks_.calculate) hooks_.calculate();
  // What the user types, pastes or cuts in a course box is an edit of the
  // parcel, as a click in the box is: a parcel entered with the keyboard
  // alone must be savable too.
  if (box.HasFocus() && hooks_.enterEditing) hooks_.enterEditing();
}

void CourseGrid::ArcInputChanged(std::string_view name, TextBox& box, int row) {
  CourseBoxChanged(box);
  // Only the last arc input, the one at position 4, unlocks the next row.
  if (ArcFieldPosition(name) == 4) UnlockNextRow(row);
}

void CourseGrid::UnlockNextRow(int row) {
  const int next = row + 1;
  if (next >= courseLimit_) return;
  c_.frameArc(next).SetEnabled(true);
  c_.frameLine(next).SetEnabled(true);
  c_.cmdNo(next).SetEnabled(true);
}

bool CourseGrid::FocusBackAfterDirectionCheck() const {
  // True when the box last told of an invalid direction has the focus again.
  return toldBox_ && c_.form.ActiveControl() == toldBox_;
}

void CourseGrid::DirectionLostFocus(TextBox& box, int row) {
  std::string text = box.Text();
  geometry::DirectionSettings settings;
  settings.bearing = Program().ProjectSettings.Bearing;
  settings.degreeSymbol = Program().ProjectSettings.DegreeSymbol;
  const std::string notice = hooks_.directionNotice ? hooks_.directionNotice() : std::string();
  // Cleared first, so that only a box that fails the check below is remembered.
  toldBox_ = nullptr;
  const Control* next = c_.form.ActiveControl();
  // Moving to a control that discards the edit skips the check.
  const bool discarded = next != nullptr && hooks_.discardsEdit && hooks_.discardsEdit(*next);
  // The check works on a copy: the blanks it strips stay in the box.
  if (text.empty() || discarded || geometry::IsValidDirection(text, settings)) {
    // Empty text counts as valid; when the directionNotice hook gives text, the box keeps its
    // current colour.
    if (notice.empty()) box.SetBackColor(vbWindowBackground);
    return;
  }
  // A valid direction of the other form is named as such.
  const std::string cause = geometry::OtherFormCause(box.Text(), settings);
  // With a notice the user is only told; otherwise the user is asked, and answering No empties the
  // box.
  if (!notice.empty()) {
    MsgBox(geometry::WithCause(notice, cause), vbOKOnly);
  } else if (MsgBox(geometry::WithCause(geometry::kInvalidDirectionQuestion, cause), vbYesNo) == vbNo) {
    box.SetText("");
  }
  // The box keeps the focus colour; the row button, receiving the focus,
  // hands it straight back to the box.
  toldBox_ = &box;
  try {
    c_.cmdNo(row).SetFocus();
  } catch (const RuntimeError&) {
    // The row cannot take the focus now (the window is going away): the
    // focus goes where the user sent it.
  }
}

void CourseGrid::RowButtonGotFocus(int row) {
  CommandButton& button = c_.cmdNo(row);
  button.SetBackColor(kRowButtonFocusColour);
  currentRow_ = row;
  // A direction box left with an invalid direction shows the focus colour
  // without the focus: it takes the focus back.
  try {
    // Only the box in the visible frame is checked, the line box before the arc box.
    if (c_.txtBearingLine(row).BackColor() == kFocusColour && c_.frameLine(row).Visible()) {
      c_.txtBearingLine(row).SetFocus();
    } else if (c_.txtBearingArc(row).BackColor() == kFocusColour && c_.frameArc(row).Visible()) {
      c_.txtBearingArc(row).SetFocus();
    }
  } catch (const RuntimeError&) {
    // The box cannot take the focus (locked): it stays on the row button.
  }
}

void CourseGrid::RowButtonLostFocus(int row) {
  c_.cmdNo(row).SetBackColor(c_.form.BackColor());
  // The current row is reset to none unless the keepCurrentRow hook asks to keep it.
  if (hooks_.keepCurrentRow && hooks_.keepCurrentRow()) return;
  currentRow_ = courseLimit_;
}

void CourseGrid::ApplySignPair(int box) {
  // Boxes 2k and 2k+1 form row k's pair: an even box's partner is the next box, an odd box's is
  // the previous. Ticking one unticks the other.
  const int partner = box % 2 == 0 ? box + 1 : box - 1;
  c_.chksign(partner).SetValue(vbUnchecked);
  c_.chksign(box).SetValue(vbChecked);
}

void CourseGrid::StartGrab(GrabField field, int row) {
  // Outside grab mode a double click does nothing; in grab mode it counts as an edit before the
  // grab hook runs.
  if (!hooks_.grabMode || !hooks_.grabMode()) return;
  if (hooks_.enterEditing) hooks_.enterEditing();
  if (hooks_.grab) hooks_.grab(field, row);
}

// ---------------------------------------------------------------------------
// Arc inputs.

void CourseGrid::ArrangeArcFields(const ProjectSettings& given) {
  ProjectSettings settings = given;
  // Positions that ArcPositionsSound rejects are replaced by the shipped ones before position
  // minus one is used as an index into arcFieldOrder_.
  if (!ArcPositionsSound(settings)) UseShippedArcPositions(settings);

  struct Input {
    const char* name;
    int position;
    ControlArray<TextBox>* box;
    ControlArray<Label>* label;
  };
  // Written in this order: arc length, radius, chord direction, chord.
  const Input inputs[] = {
      {kArcLengthName, settings.ArcPos, &c_.txtArc, &c_.lblA},
      {kRadiusName, settings.RadiusPos, &c_.txtRadius, &c_.lblR},
      {kArcBearingName, settings.BearingPos, nullptr, nullptr},
      {kChordName, settings.ChordPos, &c_.txtChord, &c_.lblC},
  };
  for (const Input& input : inputs) {
    arcFieldOrder_[static_cast<std::size_t>(input.position - 1)] = input.name;
    if (!input.box) continue;  // the chord direction never moves
    // Only row 0's box and label are placed from the slot; every other row copies row 0's
    // coordinates below.
    const ArcSlot slot = ArcSlotFor(input.position);
    (*input.box)(0).Move(slot.boxLeft, slot.boxTop);
    (*input.label)(0).Move(slot.labelLeft, slot.labelTop);
  }
  for (int i = 1; i < courseLimit_; ++i) {
    for (ControlArray<TextBox>* boxes : {&c_.txtArc, &c_.txtChord, &c_.txtRadius}) {
      (*boxes)(i).Move((*boxes)(0).Left(), (*boxes)(0).Top());
    }
    for (ControlArray<Label>* labels : {&c_.lblA, &c_.lblC, &c_.lblR}) {
      (*labels)(i).Move((*labels)(0).Left(), (*labels)(0).Top());
    }
  }
}

// Gives the 1-based position of the named input in the current order, or 0 when the name is not
// there.
int CourseGrid::ArcFieldPosition(std::string_view name) const {
  for (std::size_t p = 0; p < arcFieldOrder_.size(); ++p) {
    if (arcFieldOrder_[p] == name) return static_cast<int>(p) + 1;
  }
  return 0;
}

// Tab stops are numbered from just after the base frame, row by row: row button, line direction,
// distance and invert, arc direction, then the arc inputs by position, then the sign pair and arc
// invert. With RadiusPos 2, ArcPos 3 and ChordPos 4 the inputs run radius, arc, chord.
void CourseGrid::SetCourseTabOrder(const ProjectSettings& settings) {
  int next = c_.frameBase.TabIndex() + 1;
  const auto place = [&next](Control& stop) { stop.SetTabIndex(next++); };
  for (int k = 0; k < courseLimit_; ++k) {
    place(c_.cmdNo(k));
    place(c_.txtBearingLine(k));
    place(c_.txtDistanceLine(k));
    place(c_.cmdLineInvert(k));
    place(c_.txtBearingArc(k));
    // An input whose position is not 2, 3 or 4 keeps its place.
    for (int position = 2; position <= 4; ++position) {
      if (settings.ArcPos == position) place(c_.txtArc(k));
      if (settings.RadiusPos == position) place(c_.txtRadius(k));
      if (settings.ChordPos == position) place(c_.txtChord(k));
    }
    place(c_.chksign(2 * k));
    place(c_.chksign(2 * k + 1));
    place(c_.cmdArcInvert(k));
  }
}

// ---------------------------------------------------------------------------
// Row operations.

TextBox* CourseGrid::ArcInputNamed(std::string_view name, int row) const {
  // The chord direction has no box here, and its name, like any unknown name, gives null.
  if (name == kArcLengthName) return &c_.txtArc(row);
  if (name == kRadiusName) return &c_.txtRadius(row);
  if (name == kChordName) return &c_.txtChord(row);
  return nullptr;
}

int CourseGrid::VisibleHeight(int row) const {
  // The height of whichever frame the row shows; the rows below move by this much when the row is
  // inserted or removed.
  return c_.frameLine(row).Visible() ? c_.frameLine(row).Height() : c_.frameArc(row).Height();
}

// Only the visible frame's boxes count, so text left in the hidden frame does not make a course.
bool CourseGrid::RowHoldsCourse(int k) const {
  if (c_.frameLine(k).Visible()) {
    return !c_.txtBearingLine(k).Text().empty() || !c_.txtDistanceLine(k).Text().empty();
  }
  for (const ControlArray<TextBox>* boxes :
       {&c_.txtBearingArc, &c_.txtArc, &c_.txtChord, &c_.txtRadius}) {
    if (!(*boxes)(k).Text().empty()) return true;
  }
  return false;
}

// Returns 1 for either direction box, 2 for the line distance, 2 to 4 for the arc input at that
// position, and 0 when the focus is on none of these.
int CourseGrid::FocusedPlace(int k) const {
  const Control* focused = c_.form.ActiveControl();
  if (!focused) return 0;
  if (focused == &c_.txtBearingLine(k) || focused == &c_.txtBearingArc(k)) return 1;
  if (focused == &c_.txtDistanceLine(k)) return 2;
  for (int p = 2; p <= 4; ++p) {
    if (focused == ArcInputNamed(arcFieldOrder_[static_cast<std::size_t>(p - 1)], k)) return p;
  }
  return 0;
}

void CourseGrid::ToggleLineCurve(int k) {
  CalcBatch batch(*this);
  // The focused box of the row would stay behind in the hidden frame, green
  // and out of reach: the box of the same place in the row's other kind
  // takes the focus (the direction, the distance or arc input at position 2,
  // the distance for the arc inputs after it).
  const int place = FocusedPlace(k);
  // arcFieldOrder_[1] names the input at position 2, which swaps text with the line distance; when
  // that position holds the chord direction, this is null and the distance is not carried over.
  TextBox* distanceInput = ArcInputNamed(arcFieldOrder_[1], k);
  if (c_.frameLine(k).Visible()) {
    c_.frameLine(k).SetVisible(false);
    c_.frameArc(k).SetVisible(true);
    c_.txtBearingArc(k).SetText(c_.txtBearingLine(k).Text());
    if (distanceInput) distanceInput->SetText(c_.txtDistanceLine(k).Text());
    // The rows below move by the difference of the two frame heights: down when the row turns to
    // arc, back up when it turns to line.
    ShiftRowsBelow(k, kArcRowHeight - kLineRowHeight);
  } else {
    c_.frameLine(k).SetVisible(true);
    c_.frameArc(k).SetVisible(false);
    c_.txtBearingLine(k).SetText(c_.txtBearingArc(k).Text());
    if (distanceInput) c_.txtDistanceLine(k).SetText(distanceInput->Text());
    ShiftRowsBelow(k, kLineRowHeight - kArcRowHeight);
  }
  if (place != 0) {
    TextBox* box = nullptr;
    if (c_.frameLine(k).Visible()) {
      box = place == 1 ? &c_.txtBearingLine(k) : &c_.txtDistanceLine(k);
    } else {
      // Turning to arc with the focus at place 2 finds no box when position 2 holds the chord
      // direction, and then the focus stays where it is.
      box = place == 1 ? &c_.txtBearingArc(k) : ArcInputNamed(arcFieldOrder_[static_cast<std::size_t>(place - 1)], k);
    }
    try {
      if (box && box->CanFocus()) box->SetFocus();
    } catch (const RuntimeError&) {
      // The box cannot take the focus now; the focus stays where it is.
    }
  }
  batch.Finish();
}

void CourseGrid::ShiftRowsBelow(int k, int dy) {
  // Moves every later row's frames and button by dy, so their spacing is kept.
  for (int i = k + 1; i < courseLimit_; ++i) {
    c_.frameLine(i).SetTop(c_.frameLine(i).Top() + dy);
    c_.frameArc(i).SetTop(c_.frameArc(i).Top() + dy);
    c_.cmdNo(i).SetTop(c_.cmdNo(i).Top() + dy);
  }
}

// Copies row from into row to: both frames' top (plus shift), enablement and visibility, so the
// line or arc kind moves with the text, and also the button and the sign pair.
void CourseGrid::TakeOverRow(int to, int from, int shift) {
  for (ControlArray<Frame>* frames : {&c_.frameLine, &c_.frameArc}) {
    Frame& target = (*frames)(to);
    const Frame& source = (*frames)(from);
    target.SetTop(source.Top() + shift);
    target.SetEnabled(source.Enabled());
    target.SetVisible(source.Visible());
  }
  c_.cmdNo(to).SetTop(c_.cmdNo(from).Top() + shift);
  c_.cmdNo(to).SetEnabled(c_.cmdNo(from).Enabled());
  for (ControlArray<TextBox>* boxes : {&c_.txtBearingLine, &c_.txtDistanceLine, &c_.txtBearingArc,
                                       &c_.txtRadius, &c_.txtChord, &c_.txtArc}) {
    (*boxes)(to).SetText((*boxes)(from).Text());
  }
  c_.chksign(2 * to).SetValue(c_.chksign(2 * from).Value());
  c_.chksign(2 * to + 1).SetValue(c_.chksign(2 * from + 1).Value());
}

bool CourseGrid::Insert_Proc(int idx) {
  const int last = courseLimit_ - 1;
  // The last row's course would be pushed out of the grid.
  if (RowHoldsCourse(last)) {
    MsgBox("The maximum number of courses is " + std::to_string(courseLimit_) + ".", vbOKOnly);
    return false;
  }
  CalcBatch batch(*this);
  const int h = VisibleHeight(idx);
  // Rows are copied from the bottom up, so each is read before it is overwritten, and they drop by
  // row idx's height. If idx was an arc row, ResetRow turns it into a line row and lifts them by
  // the difference, which leaves them one line height lower.
  for (int w = last; w > idx; --w) TakeOverRow(w, w - 1, h);
  ResetRow(idx);
  batch.Finish();
  return true;
}

void CourseGrid::ResetRow(int idx) {
  CalcBatch batch(*this);
  for (ControlArray<TextBox>* boxes : {&c_.txtBearingLine, &c_.txtDistanceLine, &c_.txtBearingArc,
                                       &c_.txtRadius, &c_.txtChord, &c_.txtArc}) {
    (*boxes)(idx).SetText("");
  }
  // Both sign boxes are greyed, and the row ends as an empty line row.
  c_.chksign(2 * idx).SetValue(vbGrayed);
  c_.chksign(2 * idx + 1).SetValue(vbGrayed);
  if (c_.frameArc(idx).Visible()) ToggleLineCurve(idx);
  batch.Finish();
}

void CourseGrid::Delete_Proc(int idx) {
  CalcBatch batch(*this);
  const int h = VisibleHeight(idx);
  // Rows are copied upward in increasing order, so each source is read before it becomes a target,
  // and they rise by the deleted row's height; the freed last row is then emptied.
  for (int i = idx; i < courseLimit_ - 1; ++i) TakeOverRow(i, i + 1, -h);
  ResetRow(courseLimit_ - 1);
  // Row 0 stays usable whatever row 1 was, or the grid would be locked.
  c_.frameLine(0).SetEnabled(true);
  c_.frameArc(0).SetEnabled(true);
  c_.cmdNo(0).SetEnabled(true);
  batch.Finish();
}

void CourseGrid::ClearRows(const ProjectSettings& settings) {
  CalcBatch batch(*this);
  // Settings are applied first, so the arc inputs are in place before the rows are emptied.
  ArrangeArcFields(settings);
  for (int k = 0; k < courseLimit_; ++k) {
    for (ControlArray<TextBox>* boxes : {&c_.txtDistanceLine, &c_.txtBearingLine, &c_.txtArc,
                                         &c_.txtChord, &c_.txtRadius, &c_.txtBearingArc}) {
      (*boxes)(k).SetText("");
    }
    // After clearing, the first sign box is unticked and the second greyed, whereas ResetRow greys
    // both.
    c_.chksign(2 * k).SetValue(vbUnchecked);
    c_.chksign(2 * k + 1).SetValue(vbGrayed);
  }
  for (int k = 0; k < courseLimit_; ++k) {
    c_.frameArc(k).SetVisible(false);
    c_.frameLine(k).SetVisible(true);
    c_.cmdNo(k).SetBackColor(vbButtonFace);
  }
  for (int k = 0; k < courseLimit_; ++k) {
    // Every row is stacked as a line row, k line heights down, with its button kRowButtonDrop
    // lower.
    c_.frameArc(k).SetTop(kLineRowHeight * k);
    c_.frameLine(k).SetTop(kLineRowHeight * k);
    c_.cmdNo(k).SetTop(kLineRowHeight * k + kRowButtonDrop);
  }
  // Also undoes the unlocking that emptying the rows did.
  for (int k = 1; k < courseLimit_; ++k) {
    c_.frameArc(k).SetEnabled(false);
    c_.frameLine(k).SetEnabled(false);
    c_.cmdNo(k).SetEnabled(false);
  }
  currentRow_ = courseLimit_;
  batch.Finish();
}

}  // namespace korvalo::editor
