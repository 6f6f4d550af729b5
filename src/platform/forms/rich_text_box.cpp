/*
 * Keeps a rich-text box's text either as a string mirrored into a QPlainTextEdit, or as a FileText
 * painted by a scroll area laid over that edit, which reads only the lines in view. The kept text
 * counts code points with CR LF as two, while the edit counts UTF-16 units with a line break as
 * one; Walk converts between the two. User typing goes through textChanged into text_ and
 * OnChange, and user selection from the edit or the file view goes through SelectionFromWidget
 * into selStart_/selLength_ and OnSelChange. Program changes reach the widgets through
 * ShowSelection with signals blocked, so they are not reported back. ShowFile switches to the file
 * view and locks the box, SetText drops it, and ByteRange feeds TextBytes and TextPieces for
 * reading the text or selection in pieces.
 */
#include "platform/forms/rich_text_box.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

#include "common/utf8.h"
#include "platform/forms/file_text.h"
#include "platform/forms/internal.h"

namespace korvalo::forms {

using detail::Access;
using detail::Q;
using detail::Raise;

namespace {

// The widget shows the text with each CR LF as one line break; its positions
// count UTF-16 units with a line break as one. Walk goes through the kept
// text's code points while `more(codePoint, widgetPos)` holds and gives both
// counts where it stopped.
template <class More>
std::pair<int, int> Walk(const std::string& text, More more) {
  std::size_t pos = 0;
  int cp = 0, w = 0;
  while (pos < text.size() && more(cp, w)) {
    const char32_t c = utf8::DecodeNext(text, pos);
    ++cp;
    // Example: in "a\r\nb" the CR at code point 1 adds nothing and the LF at 2 adds one, so
    // walking up to code point 3 gives {3, 2}.
    if (c == U'\r' && pos < text.size() && text[pos] == '\n') continue;  // the LF stands for both
    // A code point above U+FFFF is a surrogate pair in the widget, so it takes two positions.
    w += c > 0xFFFF ? 2 : 1;
  }
  return {cp, w};
}

// Example: in "a\r\nb", code point 3 (the b) is widget position 2. A code point past the end gives
// the widget's length.
int WidgetPosOf(const std::string& text, int codePoint) {
  return Walk(text, [codePoint](int cp, int) { return cp < codePoint; }).second;
}

// Example: in "a\r\nb", widget position 2 is code point 3, because the CR and LF before it are
// both counted.
int CodePointOf(const std::string& text, int widgetPos) {
  return Walk(text, [widgetPos](int, int w) { return w < widgetPos; }).first;
}

// Only CR LF pairs become one LF, matching what Walk counts as one widget position; a lone CR is
// left as it is.
QString Shown(const std::string& text) {
  QString q = Q(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return q;
}

// A file's text shown over the box's own widget: the lines in view are
// read from the file as they are painted; the selection is kept as two
// places in the text (where it was begun and where it ends now).
class FileTextView : public QAbstractScrollArea {
 public:
  // Background filling is left to paintEvent, which fills the viewport with the palette's Base
  // colour.
  FileTextView(RichTextBox* owner, QWidget* parent) : QAbstractScrollArea(parent), owner_(owner) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
  }
  // A new text starts with an empty selection at its start and scrolled to the top; Layout
  // recomputes the scroll ranges for its line count.
  void SetText(std::shared_ptr<FileText> text) {
    text_ = std::move(text);
    anchor_ = cursor_ = {};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Layout();
    viewport()->update();
  }
  // As the program sets it: the cursor's line is brought into view.
  void Select(FileText::Place anchor, FileText::Place cursor) {
    // No SelectionMoved here: the owner set this selection itself, so it is not reported back
    // through SelectionFromWidget.
    anchor_ = anchor;
    cursor_ = cursor;
    ShowCursorLine();
    viewport()->update();
  }
  // The selection's start and length, in code points of the text.
  std::pair<std::uint64_t, std::uint64_t> Selection() const {
    // The length is the distance either way round. Example: anchor at code point 10 and cursor at
    // 4 give {4, 6}.
    const std::uint64_t a = text_->CodePointOf(anchor_);
    const std::uint64_t c = text_->CodePointOf(cursor_);
    return {std::min(a, c), a > c ? a - c : c - a};
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QAbstractScrollArea::resizeEvent(e);
    Layout();
  }
  void focusInEvent(QFocusEvent* e) override {
    detail::QtBoundary boundary;
    QAbstractScrollArea::focusInEvent(e);
    // The owner is told of the focus with its reason, as RichTextWidget does for the edit.
    if (owner_) Access::QtFocusIn(*owner_, e->reason());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    if (!text_) return;
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int left = kMargin - horizontalScrollBar()->value();
    // The vertical bar counts whole lines, not pixels: its value is the index of the top line in
    // view.
    const auto first = static_cast<std::uint64_t>(verticalScrollBar()->value());
    const FileText::Place from = std::min(anchor_, cursor_);
    const FileText::Place to = std::max(anchor_, cursor_);
    for (int row = 0; row * lineHeight < viewport()->height(); ++row) {
      const std::uint64_t n = first + static_cast<std::uint64_t>(row);
      if (n >= text_->Lines()) break;
      const FileText::Line& line = text_->LineAt(n);
      const QString shown = Q(line.text);
      const int top = row * lineHeight;
      // Only lines between the selection's ends get a highlight, and an empty selection draws
      // none.
      if (from != to && n >= from.line && n <= to.line) {
        // The selected part of the line, its ending shown as a blank's width.
        const int startColumn = n == from.line ? static_cast<int>(from.column) : 0;
        // Example: a five-character line wholly inside the selection is highlighted from column 0
        // to 6, so its ending shows one blank wide.
        const int endColumn = n == to.line ? static_cast<int>(to.column) : static_cast<int>(line.length) + 1;
        const int x0 = left + Advance(metrics, shown, startColumn);
        const int x1 = left + Advance(metrics, shown, endColumn);
        painter.fillRect(QRect(x0, top, std::max(0, x1 - x0), lineHeight), pal.color(QPalette::Highlight));
      }
      painter.setPen(pal.color(QPalette::Text));
      painter.drawText(QPoint(left, top + metrics.ascent()), shown);
    }
  }
  // Shift+click keeps the anchor and moves only the cursor, which extends the selection.
  void mousePressEvent(QMouseEvent* e) override {
    if (!text_ || e->button() != Qt::LeftButton) return;
    const FileText::Place place = PlaceAt(e->position().toPoint());
    cursor_ = place;
    if (!(e->modifiers() & Qt::ShiftModifier)) anchor_ = place;
    SelectionMoved();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // The cursor follows the mouse only while the left button is held, so a drag sets the
    // selection's end.
    if (!text_ || !(e->buttons() & Qt::LeftButton)) return;
    cursor_ = PlaceAt(e->position().toPoint());
    SelectionMoved();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!text_) return QAbstractScrollArea::keyPressEvent(e);
    // Select All runs from the first place to text_->End().
    if (e->matches(QKeySequence::SelectAll)) {
      anchor_ = {};
      cursor_ = text_->End();
      SelectionMoved();
      return;
    }
    if (e->matches(QKeySequence::Copy)) {
      const FileText::Place from = std::min(anchor_, cursor_);
      const FileText::Place to = std::max(anchor_, cursor_);
      // The copy is taken from the file by byte range, and its CR LF pairs become LF, as in the
      // edit.
      QString copied = Q(text_->Text(text_->ByteOf(from), text_->ByteOf(to)));
      copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      QApplication::clipboard()->setText(copied);
      return;
    }
    const std::uint64_t last = text_->Lines() - 1;
    // A page is the bar's page step, which Layout sets to the number of whole rows in view.
    const auto page = static_cast<std::uint64_t>(std::max(1, verticalScrollBar()->pageStep()));
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    FileText::Place to = cursor_;
    switch (e->key()) {
      case Qt::Key_Up: to.line = to.line > 0 ? to.line - 1 : 0; break;
      case Qt::Key_Down: to.line = std::min(last, to.line + 1); break;
      case Qt::Key_PageUp: to.line = to.line > page ? to.line - page : 0; break;
      case Qt::Key_PageDown: to.line = std::min(last, to.line + page); break;
      // Ctrl+Home goes to the start of the text and Ctrl+End to its end; without Ctrl they go to
      // the ends of the cursor's line.
      case Qt::Key_Home: to = ctrl ? FileText::Place{} : FileText::Place{to.line, 0}; break;
      case Qt::Key_End: to = ctrl ? text_->End() : FileText::Place{to.line, text_->LineAt(to.line).length}; break;
      // At column 0, Left goes to the end of the line before; at a line's end, Right goes to the
      // start of the next.
      case Qt::Key_Left:
        if (to.column > 0) --to.column;
        else if (to.line > 0) to = {to.line - 1, text_->LineAt(to.line - 1).length};
        break;
      case Qt::Key_Right:
        if (to.column < text_->LineAt(to.line).length) ++to.column;
        else if (to.line < last) to = {to.line + 1, 0};
        break;
      default: return QAbstractScrollArea::keyPressEvent(e);
    }
    to.column = std::min(to.column, text_->LineAt(to.line).length);
    cursor_ = to;
    // Without Shift the selection collapses onto the new cursor place.
    if (!(e->modifiers() & Qt::ShiftModifier)) anchor_ = to;
    ShowCursorLine();
    SelectionMoved();
  }

 private:
  static constexpr int kMargin = 4;
  // Walks code points over UTF-16 units, a surrogate pair being one code point, and adds a blank's
  // width for each column past the end. Example: 7 columns on a 5-character line give the line's
  // width plus two blanks.
  static int Advance(const QFontMetrics& metrics, const QString& line, int codePoints) {
    // Code points to UTF-16 units; past the end, a blank's width each.
    int units = 0;
    int seen = 0;
    while (units < line.size() && seen < codePoints) {
      units += line.at(units).isHighSurrogate() && units + 1 < line.size() ? 2 : 1;
      ++seen;
    }
    return metrics.horizontalAdvance(line.left(units)) + (codePoints - seen) * metrics.horizontalAdvance(QLatin1Char(' '));
  }
  void Layout() {
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int rows = std::max(1, viewport()->height() / lineHeight);
    const std::uint64_t lines = text_ ? text_->Lines() : 0;
    const auto most = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // The range ends where the last line fills the bottom row, capped at int's maximum. Example:
    // 1000 lines with 40 rows in view give 0 to 960.
    verticalScrollBar()->setRange(0, static_cast<int>(std::min(most, lines > static_cast<std::uint64_t>(rows) ? lines - static_cast<std::uint64_t>(rows) : 0)));
    verticalScrollBar()->setPageStep(rows);
    verticalScrollBar()->setSingleStep(1);
    // The width is estimated, not measured: WidestLine() (at most 100000) times the width of 'M',
    // plus both margins.
    const std::uint64_t widest = text_ ? std::min<std::uint64_t>(text_->WidestLine(), 100000) : 0;
    const int width = static_cast<int>(widest) * metrics.horizontalAdvance(QLatin1Char('M')) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(metrics.horizontalAdvance(QLatin1Char('M')));
  }
  // The row comes from y (clamped at 0) and is clamped to the last line. A column is passed once x
  // reaches its midpoint. Example: with 8-pixel characters and x = 13, column 0's midpoint is 4
  // and column 1's is 12, both passed, and column 2's is 20, so the place is column 2.
  FileText::Place PlaceAt(QPoint point) const {
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(1, metrics.lineSpacing());
    const int row = std::max(0, point.y()) / lineHeight;
    const std::uint64_t n = std::min(text_->Lines() - 1, static_cast<std::uint64_t>(verticalScrollBar()->value()) +
                                                           static_cast<std::uint64_t>(row));
    const FileText::Line& line = text_->LineAt(n);
    const QString shown = Q(line.text);
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    std::uint64_t column = 0;
    while (column < line.length) {
      const int before = Advance(metrics, shown, static_cast<int>(column));
      const int after = Advance(metrics, shown, static_cast<int>(column) + 1);
      if (x < (before + after) / 2) break;
      ++column;
    }
    return {n, column};
  }
  void ShowCursorLine() {
    QScrollBar* bar = verticalScrollBar();
    const auto line = static_cast<std::uint64_t>(cursor_.line);
    const auto top = static_cast<std::uint64_t>(bar->value());
    const auto rows = static_cast<std::uint64_t>(std::max(1, bar->pageStep()));
    if (line < top) bar->setValue(static_cast<int>(line));
    else if (line >= top + rows) bar->setValue(static_cast<int>(line - rows + 1));
  }
  void SelectionMoved() {
    viewport()->update();
    if (!owner_) return;
    detail::QtBoundary boundary;
    const auto [start, length] = Selection();
    // The code points are narrowed to int for the owner's fields.
    owner_->SelectionFromWidget(static_cast<int>(start), static_cast<int>(length));
  }

  RichTextBox* owner_;
  std::shared_ptr<FileText> text_;
  FileText::Place anchor_;
  FileText::Place cursor_;
};

// The edit that holds a box's own text; it tells the owner when it is destroyed, and it can carry
// a FileTextView over itself.
class RichTextWidget : public QPlainTextEdit {
 public:
  RichTextWidget(RichTextBox* owner, QWidget* parent) : QPlainTextEdit(parent), owner_(owner) {}
  ~RichTextWidget() override {
    if (owner_) Access::WidgetGone(*owner_);
  }
  RichTextWidget(const RichTextWidget&) = delete;
  RichTextWidget& operator=(const RichTextWidget&) = delete;

  // The view of a file's text, laid over the box; null while the box holds
  // its text itself.
  FileTextView* FileView() const { return view_; }
  // The view is made once and covers the whole edit. As focus proxy it takes the focus, and so the
  // keys, meant for the edit.
  FileTextView& ShowFileView() {
    if (!view_) {
      view_ = new FileTextView(owner_, this);
      view_->setGeometry(rect());
    }
    view_->show();
    setFocusProxy(view_);
    return *view_;
  }
  void HideFileView() {
    if (!view_) return;
    // The focus proxy is cleared before the view is deleted.
    setFocusProxy(nullptr);
    delete view_;
    view_ = nullptr;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    // The file view is kept the same size as the edit.
    if (view_) view_->setGeometry(rect());
  }
  void focusInEvent(QFocusEvent* e) override {
    detail::QtBoundary boundary;
    QPlainTextEdit::focusInEvent(e);
    if (owner_) Access::QtFocusIn(*owner_, e->reason());
  }

 private:
  RichTextBox* owner_;
  FileTextView* view_ = nullptr;
};

}  // namespace

// Window colours and a Courier 9.75 point font by default.
RichTextBox::RichTextBox(Container& container, const std::string& name) : Control(container, name) {
  SetDefaultColours(vbWindowBackground, vbWindowText);
  Font font;
  font.name = "Courier";
  font.size = 9.75;
  SetFont(font);
}

RichTextBox::~RichTextBox() = default;

QWidget* RichTextBox::CreateWidget(QWidget* parent) {
  auto* w = new RichTextWidget(this, parent);
  w->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The widget may be made after the text, a file or Locked were set, so it starts from the box's
  // fields.
  w->setReadOnly(locked_);
  // Long previews: no undo history to keep.
  w->setUndoRedoEnabled(false);
  // A file shown is read by its view, never put into the edit.
  w->setPlainText(file_ ? QString() : Shown(text_));
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w] {
    detail::QtBoundary boundary;
    // The user's typing: the kept text follows the widget (line ends CR LF).
    QString shown = w->toPlainText();
    shown.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::string now = detail::S(shown);
    // When the edit's text matches the kept text, there is nothing to store and no OnChange.
    if (now == text_) return;
    text_ = now;
    length_ = static_cast<int>(utf8::Length(text_));
    Raise(OnChange, Index());
  });
  QObject::connect(w, &QPlainTextEdit::selectionChanged, w, [this, w] {
    detail::QtBoundary boundary;
    const QTextCursor c = w->textCursor();
    // The edit's positions are converted with text_, which the textChanged handler keeps equal to
    // the edit's text.
    const int start = CodePointOf(text_, c.selectionStart());
    const int end = CodePointOf(text_, c.selectionEnd());
    SelectionFromWidget(start, end - start);
  });
  QObject::connect(w, &QPlainTextEdit::cursorPositionChanged, w, [this, w] {
    detail::QtBoundary boundary;
    const QTextCursor c = w->textCursor();
    // selectionChanged reports selections, while this one reports a bare cursor moving, as an
    // empty selection at its place.
    if (c.hasSelection()) return;
    SelectionFromWidget(CodePointOf(text_, c.position()), 0);
  });
  // With a file this does nothing, because the view does not exist yet. The call after
  // ShowFileView places the view's selection, which SetText has just reset.
  ShowSelection();
  if (file_) {
    w->ShowFileView().SetText(file_);
    ShowSelection();
  }
  return w;
}

void RichTextBox::ApplyColours() {
  QWidget* w = Widget();
  if (!w) return;
  QPalette pal = w->palette();
  // The file view paints with these same Base and Text roles, inheriting the edit's palette.
  pal.setColor(QPalette::Base, detail::ToQColor(BackColor()));
  pal.setColor(QPalette::Text, detail::ToQColor(ForeColor()));
  w->setPalette(pal);
}

const std::string& RichTextBox::Text() const {
  // A shown file is read whole only on the first call, and kept in text_ until SetText or ShowFile
  // clears fileRead_.
  if (file_ && !fileRead_) {
    text_ = file_->Text(0, file_->Bytes());
    fileRead_ = true;
  }
  return text_;
}

void RichTextBox::SetText(const std::string& text) {
  // Replacing a shown file always counts as a change, even with the same text.
  const bool changed = file_ ? true : text != text_;
  file_.reset();
  fileRead_ = false;
  // The file view goes before the edit takes the text, so the edit is seen again and gets the
  // focus back.
  if (auto* w = static_cast<RichTextWidget*>(Widget())) w->HideFileView();
  text_ = text;
  length_ = static_cast<int>(utf8::Length(text_));
  selStart_ = 0;
  selLength_ = 0;
  if (auto* w = static_cast<QPlainTextEdit*>(Widget())) {
    // Blocked so the textChanged and selection handlers do not react to the program's own change;
    // the selection is set just after.
    QSignalBlocker block(w);
    w->setPlainText(Shown(text_));
    ShowSelection();
  }
  if (changed) Raise(OnChange, Index());
}

bool RichTextBox::ShowFile(const std::string& path,
                           const std::function<bool(std::uint64_t done, std::uint64_t total)>& steps) {
  std::shared_ptr<FileText> file = FileText::Open(path, steps);
  // On failure the box is left as it was: nothing of its state has changed yet.
  if (!file) return false;
  file_ = std::move(file);
  fileRead_ = false;
  // The box's own widget lets go of the text it held.
  text_.clear();
  // Code points beyond int's range are cut to its maximum, so SelStart and SelLength stay in int.
  length_ = static_cast<int>(std::min<std::uint64_t>(file_->CodePoints(), std::numeric_limits<int>::max()));
  selStart_ = 0;
  selLength_ = 0;
  SetLocked(true);
  if (auto* w = static_cast<RichTextWidget*>(Widget())) {
    {
      // Blocked so clearing the edit does not run the textChanged handler, which would store the
      // empty text and raise a second OnChange.
      QSignalBlocker block(w);
      w->clear();
    }
    w->ShowFileView().SetText(file_);
  }
  Raise(OnChange, Index());
  return true;
}

std::pair<std::uint64_t, std::uint64_t> RichTextBox::ByteRange(bool selectionOnly) const {
  if (!file_) {
    if (!selectionOnly) return {0, text_.size()};
    // The start's byte is the byte length of the text before it. Example: in "é ab" (é being two
    // bytes), a selection at 1 of length 2 gives from 2 and SelText " a", so {2, 4}.
    const std::size_t from = utf8::Substr(text_, 0, static_cast<std::size_t>(selStart_)).size();
    return {from, from + SelText().size()};
  }
  if (!selectionOnly) return {0, file_->Bytes()};
  const auto start = static_cast<std::uint64_t>(selStart_);
  return {file_->ByteOfCodePoint(start), file_->ByteOfCodePoint(start + static_cast<std::uint64_t>(selLength_))};
}

std::uint64_t RichTextBox::TextBytes(bool selectionOnly) const {
  const auto [from, to] = ByteRange(selectionOnly);
  return to - from;
}

std::function<std::size_t(char* buffer, std::size_t room)> RichTextBox::TextPieces(bool selectionOnly) const {
  auto [from, to] = ByteRange(selectionOnly);
  if (file_) {
    // The reader holds its own shared_ptr to the FileText, so it can go on reading after the box
    // shows another text.
    return [file = file_, at = from, to](char* buffer, std::size_t room) mutable {
      // Each call gives at most what is left of [from, to), so it gives 0 once at reaches to.
      // Example: 10 bytes read with room 4 give 4, 4, 2, then 0.
      const std::size_t n = file->Read(at, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(room, to - at)));
      at += n;
      return n;
    };
  }
  // A text held by the box: the reader keeps a copy of the part it reads.
  return [text = text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
          at = std::size_t{0}](char* buffer, std::size_t room) mutable {
    const std::size_t n = std::min(room, text.size() - at);
    std::copy_n(text.data() + at, n, buffer);
    at += n;
    return n;
  };
}

void RichTextBox::LoadFile(const std::string& path, int fileType) {
  static_cast<void>(fileType);  // both kinds are read as the text they hold
  // Read in binary mode, so the file's CR LF line ends reach the text unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RuntimeError(75, "Path/File access error");
  std::ostringstream content;
  content << in.rdbuf();
  // Both errors are raised before SetText, so the text stays as it was.
  if (in.bad()) throw RuntimeError(75, "Path/File access error");
  SetText(content.str());
}

void RichTextBox::SetSelStart(int start) {
  // A start past the end goes to the end, and the length becomes 0. Example: with 10 code points,
  // 25 gives 10. SelChange is raised only when the start moved or a non-empty selection was
  // dropped.
  if (start < 0) throw RuntimeError(kErrInvalidProperty, "Invalid property value");
  const int before = selStart_, beforeLength = selLength_;
  selStart_ = std::min(start, length_);
  selLength_ = 0;
  ShowSelection();
  if (before != selStart_ || beforeLength != 0) Raise(OnSelChange, Index());
}

void RichTextBox::SetSelLength(int length) {
  if (length < 0) throw RuntimeError(kErrInvalidProperty, "Invalid property value");
  const int before = selLength_;
  // Cut at the text's end. Example: start 8 in 10 code points with length 5 gives 2.
  selLength_ = std::min(length, length_ - selStart_);
  ShowSelection();
  if (before != selLength_) Raise(OnSelChange, Index());
}

std::string RichTextBox::SelText() const {
  if (selLength_ <= 0) return {};
  if (file_) {
    const auto [from, to] = ByteRange(true);
    return file_->Text(from, to);
  }
  return utf8::Substr(text_, static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void RichTextBox::SetLocked(bool locked) {
  locked_ = locked;
  if (auto* w = static_cast<QPlainTextEdit*>(Widget())) w->setReadOnly(locked);
}

void RichTextBox::SelectionFromWidget(int start, int length) {
  // An unchanged selection raises no SelChange. Values from the widgets are stored without
  // clamping.
  if (start == selStart_ && length == selLength_) return;
  selStart_ = start;
  selLength_ = length;
  Raise(OnSelChange, Index());
}

void RichTextBox::ShowSelection() {
  auto* w = static_cast<RichTextWidget*>(Widget());
  if (!w) return;
  // A file's selection is set in the view as two FileText places, and only once the view exists.
  if (file_) {
    if (FileTextView* view = w->FileView()) {
      const auto start = static_cast<std::uint64_t>(selStart_);
      view->Select(file_->PlaceOf(start), file_->PlaceOf(start + static_cast<std::uint64_t>(selLength_)));
    }
    return;
  }
  // Blocked so the edit's selection handlers do not report this back. Setting the start first and
  // then KeepAnchor makes the start the anchor.
  QSignalBlocker block(w);
  QTextCursor c = w->textCursor();
  c.setPosition(WidgetPosOf(text_, selStart_));
  c.setPosition(WidgetPosOf(text_, selStart_ + selLength_), QTextCursor::KeepAnchor);
  w->setTextCursor(c);
}

}  // namespace korvalo::forms
