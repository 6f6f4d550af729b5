#pragma once

// Long work done on the program's own thread, in steps. Between steps the
// program's windows paint and the user's input is handled (at most every
// few hundredths of a second, so that the work loses little time to it).
// While the work runs, only the working form takes the mouse and the keys:
// the program's other windows ignore them and their closing, so that no
// command starts inside the work. Closing the working form asks the work to
// stop; the form stays, and CloseAsked tells the program to close it when
// the work has ended.

#include <functional>
#include <memory>

namespace korvalo::forms {

class Form;

class WorkSteps {
 public:
  explicit WorkSteps(Form& form);
  ~WorkSteps();
  WorkSteps(const WorkSteps&) = delete;
  WorkSteps& operator=(const WorkSteps&) = delete;

  // Handles the waiting events when it is time to; false once the work was
  // asked to stop.
  bool Step();
  // Whether the next Step handles the events (and so paints): the time to
  // show a new progress.
  bool Due() const;
  // Asks the work to stop (a Cancel button, Escape).
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }
  // The user closed the working form while the work ran.
  bool CloseAsked() const { return closeAsked_; }

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
  bool stopped_ = false;
  bool closeAsked_ = false;
  bool stepped_ = false;
  long long lastEvents_ = 0;  // steady clock, milliseconds
};

// Tests: each step of a work handles the waiting events and then calls the
// hook, whatever the time (nothing: no hook). Returns the previous hook.
std::function<void()> SetWorkStepHookForTesting(std::function<void()> hook);

}  // namespace korvalo::forms
