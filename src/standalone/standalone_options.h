#pragma once

#include "editor/frm_editor.h"
#include "options/frm_setting.h"
#include "options/project_options.h"

// The project options dialog in the standalone edition: after Apply the
// settings with the drawing colours and views are read again, the colour
// menus ticked, the drawing loaded again in its colours, the arc inputs laid
// out and the parcel recomputed, in that order.
namespace korvalo::standalone {

class FrmMain;
class DrawingLink;

class StandaloneOptionsHost : public options::OptionsHost {
 public:
  StandaloneOptionsHost(editor::FrmEditor& editor, FrmMain& main, DrawingLink& link)
      : editor_(editor), main_(main), link_(link) {}
  void SetEditorTopMost(bool on) override { editor_.SetTopMost(on); }
  void ProjectSettingsStored() override;

 private:
  editor::FrmEditor& editor_;
  FrmMain& main_;
  DrawingLink& link_;
};

// Holds the dialog for the run as the linked program does, with this
// edition's host: Options > "Project options" shows it, every project road
// reloads it while it is open and a setting a menu stores (a switch, a
// drawing colour) is shown in it. The dialog's window is built at its first
// use, not at the start.
class StandaloneOptions {
 public:
  StandaloneOptions(editor::FrmEditor& editor, FrmMain& main, DrawingLink& link)
      : host_(editor, main, link), options_(editor, host_) {}
  StandaloneOptions(const StandaloneOptions&) = delete;
  StandaloneOptions& operator=(const StandaloneOptions&) = delete;
  options::FrmSetting& Dialog() { return options_.Dialog(); }

 private:
  StandaloneOptionsHost host_;
  options::ProjectOptions options_;
};

}  // namespace korvalo::standalone
