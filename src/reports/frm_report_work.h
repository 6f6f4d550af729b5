#pragma once

#include <vector>

#include "platform/forms/forms.h"
#include "reports/frm_report.h"

// The report window's works (a build, the preview's filling, a print).
namespace korvalo::reports {

// A work of the window: while it lives, the bar shows its progress and
// Cancel instead of the controls that would start another, and only this
// window takes the user's input.
class FrmReport::Work {
 public:
  explicit Work(FrmReport& window) : window_(window), steps_(window) {
    for (forms::Control* control : Hidden()) {
      wasVisible_.push_back(control->Visible());
      control->SetVisible(false);
    }
    window_.lblProgress.SetCaption("");
    window_.lblProgress.SetVisible(true);
    window_.cmdCancel.SetVisible(true);
    window_.cmdCancel.SetCancel(true);
    window_.work_ = &steps_;
  }
  ~Work() {
    window_.work_ = nullptr;
    window_.cmdCancel.SetCancel(false);
    window_.cmdCancel.SetVisible(false);
    window_.lblProgress.SetVisible(false);
    const std::vector<forms::Control*> hidden = Hidden();
    for (std::size_t i = 0; i < hidden.size(); ++i) hidden[i]->SetVisible(wasVisible_[i]);
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;

  // One step: the progress text (made only when the windows are about to
  // be painted) and whether to go on.
  template <class Text>
  bool Step(const Text& text) {
    if (steps_.Due()) window_.lblProgress.SetCaption(text());
    return steps_.Step();
  }
  bool Stopped() const { return steps_.Stopped(); }
  bool CloseAsked() const { return steps_.CloseAsked() || window_.closeAfterWork_; }

 private:
  std::vector<forms::Control*> Hidden() const {
    return {&window_.optPassFail(0), &window_.optPassFail(1), &window_.optPassFail(2), &window_.Label1,
            &window_.cbxParcel,      &window_.cmdPrint,       &window_.cmdExport};
  }
  FrmReport& window_;
  forms::WorkSteps steps_;
  std::vector<bool> wasVisible_;
};

}  // namespace korvalo::reports
