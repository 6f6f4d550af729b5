#pragma once

// The rich-text box of the forms layer, as the report window uses it: a
// preview of a long plain text with a selection. The text is kept as given
// (CR LF line ends included); the box shows it in a fixed-pitch face, lines
// as they are, without wrapping. Positions and lengths count code points of
// the text, a CR LF being two.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/forms/controls.h"

namespace korvalo::forms {

class FileText;

// What LoadFile reads the file as.
inline constexpr int rtfRTF = 0;
inline constexpr int rtfText = 1;

// Change when the text changes (program or user); SelChange when the
// selection moves. The box is read-only while Locked (the preview is).
class RichTextBox : public Control, public ChangeEvents {
 public:
  using Events = ChangeEvents;
  // Default font: Courier 9.75 point (the system's monospace face).
  RichTextBox(Container& container, const std::string& name);
  ~RichTextBox() override;

  // The whole text. A box showing a file reads it whole for this (and keeps
  // it until the text changes): the program reads such a text in pieces
  // (TextPieces).
  const std::string& Text() const;
  // Replaces the whole text; the selection goes to the start, empty.
  void SetText(const std::string& text);
  // Reads the file (UTF-8) into the box as its text. Raises RuntimeError 75
  // (path/file access error) when it cannot be read; the text stays.
  void LoadFile(const std::string& path, int fileType = rtfText);

  // Shows a file's text (UTF-8) without holding it: the box reads the lines
  // that come into view, a few at a time, from the file it keeps open; a
  // file removed or written anew under its name keeps showing the text it
  // had. Locked, and the selection at the start. `steps` is told how far the
  // file has been read through to find its lines; returning false stops,
  // and then, as when the file cannot be read, the box keeps what it showed
  // and the answer is false.
  bool ShowFile(const std::string& path,
                const std::function<bool(std::uint64_t done, std::uint64_t total)>& steps = {});
  bool ShowsFile() const { return file_ != nullptr; }

  // The text, or the selected part, in bytes; and read in pieces: each call
  // copies the next bytes (at most `room`) and returns how many, 0 at the
  // end. The reader keeps the text it started with.
  std::uint64_t TextBytes(bool selectionOnly) const;
  std::function<std::size_t(char* buffer, std::size_t room)> TextPieces(bool selectionOnly) const;

  int SelStart() const { return selStart_; }
  // Beyond the end goes to the end; a negative value raises RuntimeError 380.
  void SetSelStart(int start);
  int SelLength() const { return selLength_; }
  // Cut at the end of the text; a negative value raises RuntimeError 380.
  void SetSelLength(int length);
  // The selected part of the text.
  std::string SelText() const;

  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  IndexHandler OnSelChange;

  // For the layer's own use: the widget reports the user's selection.
  void SelectionFromWidget(int start, int length);

 protected:
  const ControlEvents& CommonHandlers() const override { return Handlers(*this); }
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyColours() override;

 private:
  void ShowSelection();
  void ShowFileView();
  // Bytes [from, to) of the text as shown.
  std::pair<std::uint64_t, std::uint64_t> ByteRange(bool selectionOnly) const;
  mutable std::string text_;
  std::shared_ptr<FileText> file_;
  mutable bool fileRead_ = false;  // text_ holds the file's text
  int length_ = 0;  // code points of text_
  int selStart_ = 0;
  int selLength_ = 0;
  bool locked_ = false;
};

}  // namespace korvalo::forms
