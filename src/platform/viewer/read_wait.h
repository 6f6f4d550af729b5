#pragma once

// Drawings read with the windows answering. While a ReadingWindows lives,
// the drawing reads of this thread (every read through reader.h: the
// viewer's loads and layer tables, KorvaloDraw's opens) wait for the reader
// in an event loop of their own once they have taken a moment: the
// program's windows keep painting, a close the window manager asks of a
// window stops the read, and the user's input (mouse, keys) during the
// read is dropped, so that nothing the user does can start another load
// inside this one; the program hears of a window made active or a control
// focused meanwhile only once the reads are over. A read waited for a
// little longer is shown: the hourglass, and `show(true)` for the caller's
// own words (a caption, a status line); `show(false)` takes them back when
// the reads are over.
//
// A close asked during a read is held until the object goes (the read is
// refused as stopped, and the caller's load unwinds), then asked again of
// its window, as the window manager asked it.

#include <functional>
#include <memory>

#include "platform/viewer/read_process.h"

namespace korvalo::forms {
class Form;
}

namespace korvalo::viewer {

class ReadingWindows {
 public:
  // `owner`: the window the read is for; a close of another window is held
  // too but stops no read. Null: a close of any window stops it.
  explicit ReadingWindows(std::function<void(bool reading)> show = {}, forms::Form* owner = nullptr);
  ~ReadingWindows();
  ReadingWindows(const ReadingWindows&) = delete;
  ReadingWindows& operator=(const ReadingWindows&) = delete;

  // Whether a close stopped a read.
  bool CloseAsked() const;

 private:
  class State;
  std::unique_ptr<State> state_;
  ReadWaiter before_;
};

}  // namespace korvalo::viewer
