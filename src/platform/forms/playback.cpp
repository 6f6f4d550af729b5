/*
 * Plays user input into a form's controls: mouse clicks, combo-box choices, typing and menu
 * choices. Each event goes to the widget through QApplication::sendEvent or an emitted signal, so
 * it is handled before the call returns. PlayMouseClick uses MouseTarget to pick the widget,
 * QtButton to pick the button and SendMouse twice, for the press and then the release.
 * PlayMenuChoice opens each enclosing menu in turn and then triggers or opens the item.
 */
#include "platform/forms/playback.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "common/utf8.h"
#include "platform/forms/internal.h"
#include "platform/forms/rich_text_box.h"

namespace korvalo::forms {

using detail::Access;

QWidget* detail::MouseTarget(Control& c) {
  QWidget* w = Access::Realise(c);
  if (auto* picture = dynamic_cast<PictureBox*>(&c)) return picture->ContentWidget();
  // A rich-text box showing a file: the view laid over it.
  if (dynamic_cast<RichTextBox*>(&c) && w->focusProxy()) {
    if (auto* view = qobject_cast<QAbstractScrollArea*>(w->focusProxy())) return view->viewport();
  }
  // The middle of an editable combo box is its text part.
  if (dynamic_cast<ComboBox*>(&c)) {
    if (QLineEdit* edit = static_cast<QComboBox*>(w)->lineEdit()) return edit;
  }
  return w;
}

void detail::SendMouse(QWidget* w, int type, int button, double x, double y) {
  const auto t = static_cast<QEvent::Type>(type);
  const auto b = static_cast<Qt::MouseButton>(button);
  // A press reports its button as held; a release reports none held.
  const Qt::MouseButtons buttons = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
  const QPointF pos(x, y);
  QMouseEvent e(t, pos, w->mapToGlobal(pos), b, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

int detail::QtButton(int button) {
  switch (button) {
    case vbRightButton: return Qt::RightButton;
    case vbMiddleButton: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

void PlayMouseClick(Control& control, int button, double x, double y) {
  QWidget* w = detail::MouseTarget(control);
  const bool middle = x < 0 || y < 0;
  // Control coordinates are in twips and are turned into pixels; a negative x or y clicks the
  // middle instead, so a 200 × 40 widget is clicked at (100, 20).
  const double px = middle ? w->width() / 2.0 : x / kTwipsPerPixel;
  const double py = middle ? w->height() / 2.0 : y / kTwipsPerPixel;
  const int b = detail::QtButton(button);
  detail::SendMouse(w, QEvent::MouseButtonPress, b, px, py);
  detail::SendMouse(w, QEvent::MouseButtonRelease, b, px, py);
}

void PlaySelect(ComboBox& combo, int index) {
  // Focus moves first, as it would when a user picks from the list.
  if (combo.CanFocus() && !combo.HasFocus()) Access::FocusTo(combo);
  auto* w = static_cast<QComboBox*>(Access::Realise(combo));
  w->setCurrentIndex(index);
  // setCurrentIndex does not emit activated, which stands for a user's choice, so it is emitted
  // here to run the handlers for a user's choice.
  emit w->activated(index);
}

void PlayTyping(const std::string& text) {
  for (const char32_t cp : utf8::Decode(text)) {
    // The focus widget is looked up again for each character, since a key may move the focus; once
    // nothing has focus, the rest of the text is dropped.
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    const QString typed = QString::fromUcs4(&cp, 1);
    int key = Qt::Key_unknown;
    // Only ASCII letters and digits get a key code, in upper case as Qt's letter keys are; any
    // other character goes as text with Key_unknown.
    if (cp < 0x80 && typed.at(0).isLetterOrNumber()) key = typed.toUpper().at(0).unicode();
    if (cp == U' ') key = Qt::Key_Space;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(w, &release);
  }
}

bool PlayMenuChoice(Menu& item) {
  std::vector<Menu*> chain;
  for (Menu* m = &item; m; m = m->ParentMenu()) chain.insert(chain.begin(), m);
  for (Menu* m : chain) {
    // A hidden or disabled menu anywhere on the path makes the choice unreachable: false is
    // returned and nothing runs.
    if (!m->Visible() || !m->Enabled()) return false;
  }
  // Each enclosing menu, top first, gets aboutToShow, which raises its Click and lets it arrange
  // its items, as opening it on screen would.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) emit Access::MenuWidget(*chain[i])->aboutToShow();
  if (!item.Items().empty()) {
    emit Access::MenuWidget(item)->aboutToShow();
  } else {
    // For an item in a group, Action builds the group menus down to the item; trigger then runs
    // the item's Click through MenuTriggered.
    item.Action()->trigger();
  }
  return true;
}

std::vector<Menu*> MenuBarMenus(const Form& form) { return Access::TopMenus(form); }

}  // namespace korvalo::forms
