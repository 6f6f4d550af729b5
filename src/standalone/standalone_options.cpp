#include "standalone/standalone_options.h"

#include "standalone/drawing_link.h"
#include "standalone/frm_main.h"
#include "standalone/standalone_state.h"
#include "storage/program_state.h"
#include "storage/viewer_settings.h"

namespace korvalo::standalone {

using namespace forms;

void TellColourHeldForSession(const std::string& why) {
  std::string& told = Standalone().ColourNoticeProject;
  if (told == Program().ProjectPath) return;
  told = Program().ProjectPath;
  MsgBox(why + "\nThe colour chosen holds for this session only: it is not stored in the project.", vbOKOnly);
}

void StandaloneOptionsHost::ProjectSettingsStored() {
  // A colour the project has no field for holds for the session: the reload
  // keeps the one in force.
  StandaloneState& state = Standalone();
  const int sessionFore = state.ViewerForeColor;
  const forms::Colour sessionBack = state.ViewerBackColor;
  const ViewerSettings sessionViewer = Viewer();
  // A refused reload has told the user; the rest follows the settings in force.
  link_.LoadProjectSettings();
  const KeptColours kept = ColoursKeptBy(Program().ProjectPath);
  if (!kept.fore) {
    state.ViewerForeColor = sessionFore;
    Viewer().ForeColor = sessionViewer.ForeColor;
  }
  if (!kept.back) {
    state.ViewerBackColor = sessionBack;
    Viewer().BackColor = sessionViewer.BackColor;
  }
  link_.CheckForeColorMenu(Standalone().ViewerForeColor);
  link_.CheckBackColorMenu();
  main_.mnuCurrentCAD.SetEnabled(link_.ReloadInNewColours() == 0);
  editor_.ArrangeArcFields();
  editor_.CalculateAndDraw();
}

}  // namespace korvalo::standalone
