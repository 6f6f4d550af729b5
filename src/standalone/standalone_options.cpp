#include "standalone/standalone_options.h"

#include "standalone/drawing_link.h"
#include "standalone/frm_main.h"
#include "standalone/standalone_state.h"

namespace korvalo::standalone {

void StandaloneOptionsHost::ProjectSettingsStored() {
  // A refused reload has told the user; the rest follows the settings in force.
  link_.LoadProjectSettings();
  link_.CheckForeColorMenu(Standalone().ViewerForeColor);
  link_.CheckBackColorMenu();
  main_.mnuCurrentCAD.SetEnabled(link_.ReloadInNewColours() == 0);
  editor_.ArrangeArcFields();
  editor_.CalculateAndDraw();
}

}  // namespace korvalo::standalone
