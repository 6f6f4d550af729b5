/*
 * Test helpers for the forms layer. A PromptScript, while it exists, replaces the prompt handler
 * and answers each prompt from the next step queued by its Expect calls, failing the test when the
 * kind, text, buttons, title, selection range or answer does not fit. The User functions play user
 * input as Qt events on realised widgets, after checking that the control is visible and, for
 * keys, that it can take the focus. MeasureCaption compares a caption's width with the room it
 * has, and RecordingCanvas logs the drawing calls made on a picture box.
 */
#include "platform/forms/testing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/utf8.h"
#include "platform/forms/internal.h"

namespace korvalo::forms::testing {

using detail::Access;
using detail::Q;

namespace {

// Names a prompt kind in failure messages; any value outside the switch is called "prompt".
const char* KindName(PromptKind k) {
  switch (k) {
    case PromptKind::Message: return "message box";
    case PromptKind::OpenFile: return "open-file dialog";
    case PromptKind::SaveFile: return "save-file dialog";
    case PromptKind::Folder: return "folder picker";
    case PromptKind::Input: return "input box";
    case PromptKind::PopupMenu: return "pop-up menu";
    case PromptKind::ModalForm: return "modal form";
    case PromptKind::Print: return "print dialog";
  }
  return "prompt";
}

std::string Describe(const Prompt& p) {
  std::ostringstream s;
  s << KindName(p.kind) << " \"" << p.text << "\" (buttons " << p.buttons << ", title \"" << p.title << "\")";
  return s.str();
}

using detail::MouseTarget;

QWidget* KeyTarget(Control& c) {
  // Realise makes the widget when the control has none yet.
  QWidget* w = Access::Realise(c);
  // The keys go where the control hands its focus on (a rich-text box
  // showing a file: the view over it).
  if (QWidget* proxy = w->focusProxy()) return proxy;
  // An editable combo box takes its keys in its line edit.
  if (dynamic_cast<ComboBox*>(&c)) {
    if (auto* edit = static_cast<QComboBox*>(w)->lineEdit()) return edit;
  }
  return w;
}

bool UserCanReach(Control& c, const char* action) {
  // A failure is recorded without stopping the test, and the caller skips the action.
  if (!c.IsEffectivelyVisible()) {
    ADD_FAILURE() << action << ": " << c.Name() << "(" << c.Index() << ") is not visible to the user";
    return false;
  }
  return true;
}

// The position is in pixels within the widget.
void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPointF pos) {
  detail::SendMouse(w, type, button, pos.x(), pos.y());
}

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
  // Each key is sent as a press followed by a release.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void SendKeyAscii(QWidget* w, int code) {
  // Backspace, Return and Escape are checked before the control-character range, so each is sent
  // as its own key.
  if (code == vbKeyBack) return SendKey(w, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  if (code == vbKeyReturn) return SendKey(w, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  if (code == vbKeyEscape) return SendKey(w, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  // Codes 1 to 26 go as Ctrl with a letter. Example: 3 is Ctrl+C with the text QChar(3).
  if (code >= 1 && code <= 26)
    return SendKey(w, Qt::Key_A + (code - 1), Qt::ControlModifier, QString(QChar(code)));
  // Characters with no key mapped below are still sent, as Key_unknown carrying their text.
  const QString text = detail::TextOfKeyAscii(code);
  int key = Qt::Key_unknown;
  if (code >= 'a' && code <= 'z') key = Qt::Key_A + (code - 'a');
  if (code >= 'A' && code <= 'Z') key = Qt::Key_A + (code - 'A');
  if (code >= '0' && code <= '9') key = Qt::Key_0 + (code - '0');
  if (code == ' ') key = Qt::Key_Space;
  if (code == '.') key = Qt::Key_Period;
  // Capital letters are sent with Shift, as typing them would be.
  const Qt::KeyboardModifiers mods = (code >= 'A' && code <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier;
  SendKey(w, key, mods, text);
}

std::string ColourText(Colour c) {
  std::ostringstream s;
  // Example: 255 gives "&HFF".
  s << "&H" << std::uppercase << std::hex << c;
  return s.str();
}

// Ten significant digits, so the recorded numbers compare stably. Example: 1440 gives "1440" and
// 1/3 gives "0.3333333333".
std::string Num(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  return s.str();
}

}  // namespace

// --- PromptScript --------------------------------------------------------------

struct PromptScript::Step {
  PromptKind kind = PromptKind::Message;
  std::string text;
  // Only steps whose Expect call was given a text check it; see AnswerStep.
  bool checkText = false;
  int buttons = 0;
  std::string title;
  bool checkTitle = false;
  PromptAnswer answer;
  std::string chooseItem;
  std::function<void(Form&)> act;
  // Nothing means the range is not checked.
  std::optional<bool> selection;  // print dialog: the range it must offer
};

PromptScript::PromptScript() {
  // The handler in place before is kept and is restored by the destructor, so nested scripts
  // unwind in reverse order.
  previous_ = SetPromptHandler([this](const Prompt& p) { return Answer(p); });
}

PromptScript::~PromptScript() {
  SetPromptHandler(std::move(previous_));
  // Every step never reached fails the test with the prompt it expected.
  for (std::size_t i = next_; i < steps_.size(); ++i) {
    ADD_FAILURE() << "expected " << KindName(steps_[i].kind) << " \"" << steps_[i].text << "\" was not shown";
  }
}

PromptScript& PromptScript::ExpectMsgBox(const std::string& text, int buttons, int answer, const std::string& title) {
  Step s;
  s.kind = PromptKind::Message;
  s.text = text;
  s.checkText = true;
  s.buttons = buttons;
  // An empty title means the application's title.
  s.title = title.empty() ? AppTitle() : title;
  s.checkTitle = true;
  s.answer.button = answer;
  steps_.push_back(std::move(s));
  return *this;
}

PromptScript& PromptScript::ExpectUnknownError(int number) {
  return ExpectMsgBox(UnknownErrorText(number), vbOKOnly, vbOK);
}

namespace {
// The prompt's text is checked only when one is given.
PromptScript::Step AnswerStep(PromptKind kind, std::optional<std::string> answer, const std::string& text = {}) {
  PromptScript::Step s;
  s.kind = kind;
  s.text = text;
  s.checkText = !text.empty();
  s.answer.text = std::move(answer);
  return s;
}
}  // namespace

PromptScript& PromptScript::ExpectOpenFile(std::optional<std::string> answer) {
  steps_.push_back(AnswerStep(PromptKind::OpenFile, std::move(answer)));
  return *this;
}

PromptScript& PromptScript::ExpectSaveFile(std::optional<std::string> answer) {
  steps_.push_back(AnswerStep(PromptKind::SaveFile, std::move(answer)));
  return *this;
}

PromptScript& PromptScript::ExpectFolder(std::optional<std::string> answer) {
  steps_.push_back(AnswerStep(PromptKind::Folder, std::move(answer)));
  return *this;
}

PromptScript& PromptScript::ExpectInput(const std::string& prompt, std::optional<std::string> answer) {
  steps_.push_back(AnswerStep(PromptKind::Input, std::move(answer), prompt));
  return *this;
}

PromptScript& PromptScript::ExpectPopup(const std::string& menuName, const std::string& chooseItem) {
  Step s;
  s.kind = PromptKind::PopupMenu;
  s.text = menuName;
  s.checkText = true;
  s.chooseItem = chooseItem;
  steps_.push_back(std::move(s));
  return *this;
}

PromptScript& PromptScript::ExpectPrintDialog(std::optional<PrintChoice> answer, std::optional<bool> selection) {
  Step s;
  s.kind = PromptKind::Print;
  s.answer.print = std::move(answer);
  s.selection = selection;
  steps_.push_back(std::move(s));
  return *this;
}

PromptScript& PromptScript::ExpectModal(const std::string& formName, std::function<void(Form&)> act) {
  Step s;
  s.kind = PromptKind::ModalForm;
  s.text = formName;
  s.act = std::move(act);
  steps_.push_back(std::move(s));
  return *this;
}

// The steps not yet used.
int PromptScript::Pending() const { return static_cast<int>(steps_.size() - next_); }

PromptAnswer PromptScript::Answer(const Prompt& p) {
  // Every prompt is recorded, expected or not.
  seen_.push_back(p);
  if (next_ >= steps_.size()) {
    ADD_FAILURE() << "unexpected " << Describe(p);
    // With no step left, the prompt is answered with CautiousAnswer after the failure.
    return CautiousAnswer(p);
  }
  // next_ moves before the kind is compared, so a step that meets the wrong prompt is used up.
  const Step& s = steps_[next_++];
  if (s.kind != p.kind) {
    ADD_FAILURE() << "expected " << KindName(s.kind) << " \"" << s.text << "\", got " << Describe(p);
    return CautiousAnswer(p);
  }
  // A modal form's step runs its actions on the form; the form must be hidden by the end, and if
  // it is not it is hidden so the test can go on.
  if (s.kind == PromptKind::ModalForm) {
    EXPECT_EQ(s.text, p.form ? p.form->Name() : std::string()) << "modal form";
    if (p.form) {
      if (s.act) s.act(*p.form);
      if (p.form->Visible()) {
        ADD_FAILURE() << "modal form " << p.form->Name() << " still shown after the script's actions";
        p.form->Hide();
      }
    }
    return s.answer;
  }
  if (s.checkText) {
    EXPECT_EQ(s.text, p.text) << KindName(p.kind);
  }
  if (s.kind == PromptKind::Message) {
    EXPECT_EQ(s.buttons, p.buttons) << "buttons of \"" << p.text << "\"";
    if (s.checkTitle) {
      EXPECT_EQ(s.title, p.title) << "title of \"" << p.text << "\"";
    }
  }
  PromptAnswer a = s.answer;
  if (s.kind == PromptKind::Print) {
    if (s.selection) {
      EXPECT_EQ(*s.selection, p.print.selection) << "print dialog's selection range";
    }
    // Answering with a destination the dialog does not offer fails, and the answer becomes
    // nothing, as for a cancelled dialog.
    if (a.print && std::find(p.print.printers.begin(), p.print.printers.end(), a.print->printer) ==
                       p.print.printers.end()) {
      ADD_FAILURE() << "print dialog does not offer \"" << a.print->printer << "\"";
      a.print.reset();
    }
  }
  if (s.kind == PromptKind::PopupMenu && !s.chooseItem.empty() && p.menu) {
    for (Menu* item : p.menu->Items()) {
      // If several items share the name, the last one is chosen.
      if (item->Name() == s.chooseItem) a.item = item;
    }
    if (!a.item) {
      ADD_FAILURE() << "pop-up menu " << p.menu->Name() << " has no item " << s.chooseItem;
    } else if (!a.item->Visible() || !a.item->Enabled()) {
      ADD_FAILURE() << "pop-up item " << s.chooseItem << " cannot be chosen (hidden or disabled)";
      // A hidden or disabled item is not chosen, so the menu answers with no item.
      a.item = nullptr;
    }
  }
  return a;
}

// --- user actions ---------------------------------------------------------------

void UserMouseClick(Control& control, int button, double x, double y) {
  if (!UserCanReach(control, "click")) return;
  PlayMouseClick(control, button, x, y);
}

void UserClick(Control& control) { UserMouseClick(control, vbLeftButton); }

void UserMouseMove(Control& control, double x, double y) {
  if (!UserCanReach(control, "move over")) return;
  QWidget* w = MouseTarget(control);
  // Negative coordinates mean the widget's centre; otherwise twips become pixels.
  const QPointF pos = (x < 0 || y < 0) ? QPointF(w->width() / 2.0, w->height() / 2.0)
                                       : QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel);
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, pos);
}

// A form is moved over without the visibility check made for controls.
void UserMouseMove(Form& form, double x, double y) {
  QWidget* w = form.ContentWidget();
  if (!w) return;
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel));
}

void UserDoubleClick(Control& control) {
  if (!UserCanReach(control, "double-click")) return;
  QWidget* w = MouseTarget(control);
  // A press, release, double-click and release, the order Qt gets them in from a real double
  // click.
  const QPointF pos(w->width() / 2.0, w->height() / 2.0);
  SendMouse(w, QEvent::MouseButtonPress, Qt::LeftButton, pos);
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
  SendMouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, pos);
  SendMouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}

void UserFocus(Control& control) {
  if (!UserCanReach(control, "focus")) return;
  if (!control.CanFocus()) {
    ADD_FAILURE() << "focus: " << control.Name() << "(" << control.Index() << ") cannot take the focus";
    return;
  }
  Access::FocusTo(control);
}

void UserType(Control& control, const std::string& text) {
  // The focus is taken first; if it cannot be, UserFocus has already failed the test and nothing
  // is typed.
  if (!control.HasFocus()) UserFocus(control);
  if (!control.HasFocus()) return;
  QWidget* w = KeyTarget(control);
  // Each code point is sent as the key its KeyAscii code maps to in SendKeyAscii.
  for (char32_t cp : utf8::Decode(text)) SendKeyAscii(w, detail::KeyAsciiOf(cp));
}

void UserTab(Control& control, bool forward) {
  if (!control.HasFocus()) UserFocus(control);
  if (!control.HasFocus()) return;
  if (forward) {
    SendKey(KeyTarget(control), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  } else {
    // Backward tabbing is Backtab with Shift, as Qt reports Shift+Tab.
    SendKey(KeyTarget(control), Qt::Key_Backtab, Qt::ShiftModifier, QString());
  }
}

void UserKey(Control& control, int keyAscii) {
  if (!control.HasFocus()) UserFocus(control);
  if (!control.HasFocus()) return;
  SendKeyAscii(KeyTarget(control), keyAscii);
}

void UserPressKey(Control& control, int keyCode, int shift) {
  if (!control.HasFocus()) UserFocus(control);
  if (!control.HasFocus()) return;
  int key = Qt::Key_unknown;
  switch (keyCode) {
    case vbKeyLeft: key = Qt::Key_Left; break;
    case vbKeyUp: key = Qt::Key_Up; break;
    case vbKeyRight: key = Qt::Key_Right; break;
    case vbKeyDown: key = Qt::Key_Down; break;
    case vbKeyPageUp: key = Qt::Key_PageUp; break;
    case vbKeyPageDown: key = Qt::Key_PageDown; break;
    case vbKeyHome: key = Qt::Key_Home; break;
    case vbKeyEnd: key = Qt::Key_End; break;
    case vbKeyDelete: key = Qt::Key_Delete; break;
    default:
      // F1 to F12 follow vbKeyF1 in order. Any other code is sent as Key_unknown.
      if (keyCode >= vbKeyF1 && keyCode < vbKeyF1 + 12) key = Qt::Key_F1 + (keyCode - vbKeyF1);
      break;
  }
  Qt::KeyboardModifiers mods;
  // The shift argument is a bit mask, and each bit adds its modifier.
  if (shift & vbShiftMask) mods |= Qt::ShiftModifier;
  if (shift & vbCtrlMask) mods |= Qt::ControlModifier;
  if (shift & vbAltMask) mods |= Qt::AltModifier;
  SendKey(KeyTarget(control), key, mods, QString());
}

void UserContextPaste(TextBox& box) {
  if (!UserCanReach(box, "context paste")) return;
  if (!box.HasFocus()) UserFocus(box);
  auto* edit = static_cast<QLineEdit*>(Access::Realise(box));
  // The box's own context menu is built and its paste action triggered only if enabled, as the
  // user could; the menu is deleted afterwards.
  QMenu* menu = Access::BuildContextMenu(box, edit);
  for (QAction* a : menu->actions()) {
    if (a->objectName() == QLatin1String("edit-paste")) {
      if (a->isEnabled()) a->trigger();
    }
  }
  delete menu;
}

void UserComposeText(TextBox& box, const std::string& text) {
  if (!UserCanReach(box, "compose")) return;
  if (!box.HasFocus()) UserFocus(box);
  // The text arrives as an input method's committed string, not as key presses.
  QInputMethodEvent e;
  e.setCommitString(Q(text));
  QApplication::sendEvent(KeyTarget(box), &e);
}

void SetClipboardText(const std::string& text) { QApplication::clipboard()->setText(Q(text)); }

void UserSelect(ComboBox& combo, int index) {
  if (!UserCanReach(combo, "select")) return;
  // A disabled combo box ignores the choice without a failure.
  if (!combo.IsEffectivelyEnabled()) return;
  if (combo.CanFocus() && !combo.HasFocus()) Access::FocusTo(combo);
  auto* w = static_cast<QComboBox*>(Access::Realise(combo));
  // activated is emitted after the index changes, as for a choice made in the list.
  w->setCurrentIndex(index);
  emit w->activated(index);
}

namespace {
QScrollBar* ScrollTarget(VScrollBar& bar) {
  if (!UserCanReach(bar, "scroll") || !bar.IsEffectivelyEnabled()) return nullptr;
  if (bar.CanFocus() && !bar.HasFocus()) Access::FocusTo(bar);  // a click on the bar takes the focus
  return static_cast<QScrollBar*>(Access::Realise(bar));
}
}  // namespace

void UserScrollArrow(VScrollBar& bar, bool down) {
  if (QScrollBar* w = ScrollTarget(bar))
    w->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void UserScrollPage(VScrollBar& bar, bool down) {
  if (QScrollBar* w = ScrollTarget(bar))
    w->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
}

void UserDragThumb(VScrollBar& bar, const std::vector<int>& values) {
  QScrollBar* w = ScrollTarget(bar);
  if (!w) return;
  // The positions are set while the slider is held down, one after another, then the slider is
  // released, as in a drag.
  w->setSliderDown(true);
  for (int v : values) w->setSliderPosition(v);
  w->setSliderDown(false);
}

void UserChooseMenu(Menu& menu) {
  // If the choice cannot be played, the menu or the first parent of it that is hidden or disabled
  // is named in a failure.
  if (PlayMenuChoice(menu)) return;
  for (Menu* m = &menu; m; m = m->ParentMenu()) {
    if (!m->Visible() || !m->Enabled()) {
      ADD_FAILURE() << "menu " << m->Name() << " cannot be chosen (hidden or disabled)";
      return;
    }
  }
}

void UserResize(Form& form, int width, int height) {
  // The outer size in twips becomes the client area in pixels: the frame's two sides, and for the
  // height also the title bar, are taken off, with at least 1 left.
  const int cw = std::max(1, static_cast<int>(std::lround(width / double(kTwipsPerPixel))) - 2 * detail::kFrameSidePx);
  const int ch = std::max(1, static_cast<int>(std::lround(height / double(kTwipsPerPixel))) - 2 * detail::kFrameSidePx -
                                 detail::kTitleBarPx);
  Access::FormResizedByUser(form, cw, ch);
}

void UserActivate(Form& form) {
  form.Window()->activateWindow();
  Access::FormActivated(form);
}

// close() goes through the window's close handling, as the title bar's close button would.
void UserClose(Form& form) { form.Window()->close(); }

// --- the look of a window -----------------------------------------------------------

std::vector<Control*> ControlsOf(Form& form) { return FormControls(form); }

// Labels and frames have the whole width as room; buttons, option buttons and check boxes have
// their style's contents rectangle. Other kinds of control, and blank captions, give nothing.
std::optional<CaptionFit> MeasureCaption(Control& control) {
  std::string caption;
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  bool whole = false;
  if (auto* l = dynamic_cast<Label*>(&control)) {
    caption = l->Caption();
    whole = true;
  } else if (auto* b = dynamic_cast<CommandButton*>(&control)) {
    caption = b->Caption();
  } else if (auto* o = dynamic_cast<OptionButton*>(&control)) {
    caption = o->Caption();
    contents = QStyle::SE_RadioButtonContents;
  } else if (auto* k = dynamic_cast<CheckBox*>(&control)) {
    caption = k->Caption();
    contents = QStyle::SE_CheckBoxContents;
  } else if (auto* f = dynamic_cast<Frame*>(&control)) {
    caption = f->Caption();
    whole = true;
  }
  // The caption is measured as it is shown, in its plain form.
  const QString text = detail::PlainCaption(caption);
  if (text.trimmed().isEmpty()) return std::nullopt;
  QWidget* w = Access::Realise(control);
  if (!w) return std::nullopt;
  CaptionFit fit;
  fit.text = caption;
  fit.textPx = QFontMetrics(w->font()).horizontalAdvance(text);
  const int width = detail::Px(control.Width());
  if (dynamic_cast<Frame*>(&control)) {
    // A frame's caption shows as wide as its caption label is, within the
    // frame.
    const auto* label = w->findChild<QLabel*>(QStringLiteral("korvalo_frame_caption"), Qt::FindDirectChildrenOnly);
    fit.textPx = label ? QFontMetrics(label->font()).horizontalAdvance(text) : fit.textPx;
    // A frame's room is its caption label's contents width, but no more than the frame has to the
    // right of the label; without the label it is 0.
    fit.roomPx = label ? std::min(label->contentsRect().width(), width - label->x()) : 0;
  } else if (whole) {
    fit.roomPx = width;
  } else {
    QStyleOptionButton option;
    option.initFrom(w);
    option.rect = QRect(0, 0, width, detail::Px(control.Height()));
    option.text = text;
    fit.roomPx = w->style()->subElementRect(contents, &option, w).width();
  }
  return fit;
}

// --- RecordingCanvas --------------------------------------------------------------

std::string DrawCall::ToString() const {
  switch (kind) {
    case Kind::Clear: return "Clear";
    case Kind::Line: return "Line " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + ColourText(colour);
    case Kind::Rectangle:
      return "Rectangle " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + ColourText(colour);
    case Kind::Arc:
      return "Arc " + Num(a) + " " + Num(b) + " " + Num(c) + " " + Num(d) + " " + Num(e) + " " + ColourText(colour);
  }
  return {};
}

// Taps the picture box's drawing until destroyed, when the tap is removed.
RecordingCanvas::RecordingCanvas(PictureBox& picture) : picture_(&picture) { picture.SetCanvasTap(this); }

RecordingCanvas::~RecordingCanvas() {
  if (picture_) picture_->SetCanvasTap(nullptr);
}

// Clear is logged as a call too, and SinceClear uses it as a boundary.
void RecordingCanvas::Clear() { calls_.push_back(DrawCall{DrawCall::Kind::Clear}); }

void RecordingCanvas::Line(double x1, double y1, double x2, double y2, Colour colour) {
  calls_.push_back(DrawCall{DrawCall::Kind::Line, x1, y1, x2, y2, 0, colour});
}

void RecordingCanvas::Rectangle(double x1, double y1, double x2, double y2, Colour colour) {
  calls_.push_back(DrawCall{DrawCall::Kind::Rectangle, x1, y1, x2, y2, 0, colour});
}

void RecordingCanvas::Arc(double cx, double cy, double radius, double startAngle, double endAngle, Colour colour) {
  calls_.push_back(DrawCall{DrawCall::Kind::Arc, cx, cy, radius, startAngle, endAngle, colour});
}

std::vector<DrawCall> RecordingCanvas::SinceClear() const {
  std::vector<DrawCall> out;
  // Each Clear empties what has been gathered, so only the calls after the last Clear remain.
  // Example: Line, Clear, Rectangle gives only the Rectangle.
  for (const DrawCall& c : calls_) {
    if (c.kind == DrawCall::Kind::Clear) {
      out.clear();
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace korvalo::forms::testing
