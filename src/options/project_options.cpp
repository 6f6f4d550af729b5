#include "options/project_options.h"

#include "editor/frm_editor.h"
#include "editor/project_events.h"

namespace korvalo::options {

void EditorOptionsHost::SetEditorTopMost(bool on) { editor_.SetTopMost(on); }

void EditorOptionsHost::ProjectSettingsStored() {
  // A refused reload has told the user; the layout and the figures follow
  // the settings in force either way.
  editor_.ReloadProjectSettings();
  editor_.ArrangeArcFields();
  editor_.CalculateAndDraw();
}

ProjectOptions::ProjectOptions(editor::FrmEditor& editor)
    : ProjectOptions(editor, std::make_unique<EditorOptionsHost>(editor)) {}

ProjectOptions::ProjectOptions(editor::FrmEditor& editor, std::unique_ptr<OptionsHost> ownHost)
    : ProjectOptions(editor, *ownHost) {
  ownHost_ = std::move(ownHost);
}

ProjectOptions::ProjectOptions(editor::FrmEditor& editor, OptionsHost& host) : editor_(editor), host_(host) {
  // A dialog never built is not open: there is nothing to reload or follow.
  openedHandler_ = editor::AddProjectEventHandler(editor::ProjectEvent::Opened, [this] {
    if (dialog_) dialog_->ReloadForProject();
  });
  settingsHandler_ = editor::AddProjectEventHandler(editor::ProjectEvent::SettingsStored, [this] {
    if (dialog_) dialog_->FollowStoredSettings();
  });
  editor_.SetProjectOptionsHook([this] { Show(); });
}

FrmSetting& ProjectOptions::Dialog() {
  if (!dialog_) dialog_ = std::make_unique<FrmSetting>(host_);
  return *dialog_;
}

ProjectOptions::~ProjectOptions() {
  editor_.SetProjectOptionsHook({});
  editor::RemoveProjectEventHandler(openedHandler_);
  editor::RemoveProjectEventHandler(settingsHandler_);
}

}  // namespace korvalo::options
