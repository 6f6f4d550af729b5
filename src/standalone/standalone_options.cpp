#include "standalone/standalone_options.h"

#include "standalone/drawing_link.h"
#include "standalone/frm_main.h"
#include "storage/program_state.h"

namespace korvalo::standalone {

using namespace forms;

void StandaloneOptionsHost::ProjectSettingsStored() {
  // A refused reload has told the user; the rest follows the settings in
  // force. A colour the project has no field for holds for the session.
  link_.ReloadProjectSettings();
  main_.mnuCurrentCAD.SetEnabled(link_.ReloadInNewColours() == 0);
  editor_.ArrangeArcFields();
  editor_.CalculateAndDraw();
}

}  // namespace korvalo::standalone
