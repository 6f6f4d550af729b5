#include "standalone/standalone_options.h"

#include "standalone/drawing_link.h"
#include "standalone/frm_main.h"
#include "standalone/standalone_state.h"
#include "storage/program_state.h"
#include "storage/viewer_settings.h"

namespace korvalo::standalone {

using namespace forms;

void StandaloneOptionsHost::ProjectSettingsStored() {
  // A colour the project has no field for holds for the session: the reload
  // keeps the one in force.
  StandaloneState& state = Standalone();
  const int sessionFore = state.ViewerForeColor;
  const forms::Colour sessionBack = state.ViewerBackColor;
  const long sessionViewerFore = Viewer().ForeColor;
  const Rgb sessionViewerBack = Viewer().BackColor;
  // A refused reload has told the user; the rest follows the settings in force.
  link_.LoadProjectSettings();
  const KeptColours kept = ColoursKeptBy(Program().ProjectPath);
  if (!kept.fore) {
    state.ViewerForeColor = sessionFore;
    Viewer().ForeColor = sessionViewerFore;
  }
  if (!kept.back) {
    state.ViewerBackColor = sessionBack;
    Viewer().BackColor = sessionViewerBack;
  }
  link_.CheckForeColorMenu(Standalone().ViewerForeColor);
  link_.CheckBackColorMenu();
  main_.mnuCurrentCAD.SetEnabled(link_.ReloadInNewColours() == 0);
  editor_.ArrangeArcFields();
  editor_.CalculateAndDraw();
}

}  // namespace korvalo::standalone
