/*
 * Runs the new-project dialog: the user enters a name, a folder and an optional drawing, and
 * Create checks them in order, builds the project file, makes it the current project and adds it
 * to the recent projects. Folder browsing goes through a separate modeless picker whose result
 * comes back through the shared PickedFolder record, which Form_Activate reads. The host gets its
 * calls in a fixed order: ProjectClosing before the paths change, then ShowHost and
 * ProjectCreated, then the dialog unloads, and AfterCreated comes last. In the standalone edition,
 * cancelled_ decides whether unloading stores anything.
 */
#include <filesystem>
#include <system_error>

#include "common/edition.h"
#include "common/utf8.h"
#include "platform/dao/dao.h"
#include "storage/program_state.h"
#include "storage/project_db.h"
#include "storage/project_open.h"
#include "storage/recent_projects.h"
#include "storage/system_db.h"
#include "storage/windows/center_form.h"
#include "storage/windows/project_windows.h"

// The new-project dialog: collects the name, the folder and the drawing,
// builds the project file and makes it the current project.
namespace korvalo::windows {

using namespace forms;

namespace {

bool Standalone() { return CurrentEdition() == Edition::Standalone; }

// The dialog names a drawing file in the standalone edition and an AutoCAD
// file in the linked one.
std::string DrawingWord() { return Standalone() ? "drawing file" : "AutoCAD file"; }

// Errors go into the error_code instead of throwing, so a path that cannot be checked counts as no
// folder.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// True only for something that exists and is not a directory; a failed check counts as no file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

}  // namespace

// One record for the whole run. Form_Activate uses ChosenFolder only once cmdBrowseLoc_Click has
// set FolderBrowsed, and then clears it so each choice is applied once; FolderBrowsed itself is
// never reset here.
FolderChoice& PickedFolder() {
  static FolderChoice choice;
  return choice;
}

FrmCreate::FrmCreate(CreateHost& host, FrmDirLocate& picker)
    : Form("frmCreate"),
      lblName(*this, "lblName", "Project Name:"),
      txtProjectName(*this, "txtProjectName"),
      Label1(*this, "Label1", "Project Location:"),
      txtProjectLocation(*this, "txtProjectLocation"),
      cmdBrowseLoc(*this, "cmdBrowseLoc", "Browse &Project Location"),
      lblACADFile(*this, "lblACADFile", Standalone() ? "Drawing File Associated:" : "AutoCAD File Associated:"),
      txtCADFile(*this, "txtCADFile"),
      cmdBrowseCAD(*this, "cmdBrowseCAD", Standalone() ? "Browse &Drawing File" : "Browse &AutoCAD File"),
      chkAutoName(*this, "chkAutoName", "Auto name project file"),
      cmdCreate(*this, "cmdCreate", "C&reate"),
      cmdCancel(*this, "cmdCancel", "&Cancel"),
      host_(host),
      picker_(picker) {
  SetCaption("Create new project");
  SetBorderStyle(vbFixedDialog);
  Move(0, 0, 7095, 3630);
  lblName.Move(120, 180, 1800, 255);
  txtProjectName.Move(1980, 120, 4800, 315);
  txtProjectName.SetToolTipText("The filename that this project will be saved as.");
  Label1.Move(120, 600, 1800, 255);
  txtProjectLocation.Move(1980, 540, 4800, 315);
  txtProjectLocation.SetToolTipText("The directory location where this project file will be saved.");
  cmdBrowseLoc.Move(1980, 960, 2400, 375);
  lblACADFile.Move(120, 1500, 1800, 255);
  txtCADFile.Move(1980, 1440, 4800, 315);
  txtCADFile.SetToolTipText(
      "The path and filename of the AutoCAD drawing file that this project will link with.");
  cmdBrowseCAD.Move(1980, 1860, 2400, 375);
  chkAutoName.Move(1980, 2340, 2700, 255);
  cmdCreate.Move(4200, 2700, 1215, 375);
  cmdCancel.Move(5520, 2700, 1215, 375);

  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnUnload = [this](int&) { Form_Unload(); };
  // Create is enabled only while the name box holds text.
  txtProjectName.OnChange = [this](int) { cmdCreate.SetEnabled(!txtProjectName.Text().empty()); };
  cmdBrowseCAD.OnClick = [this](int) { cmdBrowseCAD_Click(); };
  cmdBrowseLoc.OnClick = [this](int) { cmdBrowseLoc_Click(); };
  cmdCreate.OnClick = [this](int) { cmdCreate_Click(); };
  // The dialog is marked cancelled before it unloads, so in the standalone edition Form_Unload
  // stores nothing.
  cmdCancel.OnClick = [this](int) {
    cancelled_ = true;
    Unload();
  };
}

void FrmCreate::Form_Load() {
  // The box starts from the stored setting, and Form_Unload writes it back.
  chkAutoName.SetValue(LoadAutoName() ? vbChecked : vbUnchecked);
  CenterForm(*this);
}

void FrmCreate::Form_Activate() {
  FolderChoice& choice = PickedFolder();
  // A folder picked in the modeless picker is copied in when this dialog becomes active again.
  // Clearing it means a later activation does not overwrite what the user has typed since.
  if (choice.FolderBrowsed && !choice.ChosenFolder.empty()) {
    txtProjectLocation.SetText(choice.ChosenFolder);
    choice.ChosenFolder.clear();
  }
  cmdCreate.SetEnabled(!txtProjectName.Text().empty());
  // Each activation in the standalone edition sets cancelled_ again, so the dialog counts as
  // cancelled until Create clears it.
  if (Standalone()) {
    cancelled_ = true;
    SetTopMost(true);
  }
}

void FrmCreate::Form_Unload() {
  // The standalone dialog stores nothing and leaves the editor alone unless
  // a project was created.
  if (Standalone() && cancelled_) return;
  // Any state other than unchecked is stored as on.
  SaveAutoName(chkAutoName.Value() != vbUnchecked);
  host_.DialogClosed();
}

void FrmCreate::cmdBrowseLoc_Click() {
  // The picker is modeless, so its result arrives later through PickedFolder and Form_Activate,
  // not here.
  picker_.Show(vbModeless);
  PickedFolder().FolderBrowsed = true;
}

void FrmCreate::cmdBrowseCAD_Click() {
  FileDialogOptions options;
  options.filter = kDrawingFileFilter;
  options.flags = 4096;
  const std::optional<std::string> chosen = OpenFileName(options);
  // If the dialog is cancelled, or the choice is not an existing file, every box stays as it was.
  if (!chosen || !IsFile(*chosen)) return;
  txtCADFile.SetText(*chosen);
  // Auto-naming fills only a dialog whose name and location are both empty. Example:
  // /jobs/Smith.Farm.dwg gives the location /jobs/ and the name Smith, cut at the first dot. A
  // file name without a dot leaves the name empty.
  if (chkAutoName.Value() == vbChecked && txtProjectName.Text().empty() &&
      txtProjectLocation.Text().empty()) {
    const std::string file = FileNameOf(*chosen);
    txtProjectLocation.SetText(chosen->substr(0, chosen->size() - file.size()));
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos) txtProjectName.SetText(file.substr(0, dot));
  }
}

bool FrmCreate::MakeFolder(const std::string& folder) {
  std::error_code ec;
  // create_directory makes a single level, so a folder whose parent is missing fails. It also
  // returns false for a folder that already exists.
  return std::filesystem::create_directory(folder, ec) && !ec;
}

void FrmCreate::cmdCreate_Click() {
  // This is cleared before any check, so it stays false even when a check below returns early.
  cancelled_ = false;
  // The name becomes a file name inside the chosen folder: it must not be
  // able to reach outside it.
  const std::string name = txtProjectName.Text();
  // An empty result means the name is acceptable; otherwise the problem is shown and the name box
  // gets the focus.
  if (const std::string problem = ProjectNameProblem(name); !problem.empty()) {
    MsgBox(problem, vbExclamation);
    if (txtProjectName.CanFocus()) txtProjectName.SetFocus();
    return;
  }

  // 1. The folder, made on request (one level).
  std::string folder = txtProjectLocation.Text();
  bool madeFolder = false;
  // An empty location is not checked here; it is replaced by the program folder below.
  if (!folder.empty() && !IsFolder(folder)) {
    // No, the second button, is the default, so pressing Enter does not create a folder.
    const int answer = MsgBox("The directory does not exist. Would you like to create the directory?",
                              vbYesNo + vbCritical + vbDefaultButton2, "Korvalo project settings");
    if (answer != vbYes) {
      if (txtProjectLocation.CanFocus()) txtProjectLocation.SetFocus();
      return;
    }
    if (!MakeFolder(folder)) {
      MsgBox("Directory cannot be created.");
      return;
    }
    // This only adds a line to the error message if building the file fails later.
    madeFolder = true;
  }
  // 2. and 3.
  if (folder.empty()) folder = Program().ProgramFolder;
  // The folder is later joined directly to the name, so it must end in a slash: /jobs becomes
  // /jobs/. The result is written back so the box shows the path actually used.
  if (folder.empty() || folder.back() != '/') folder += '/';
  txtProjectLocation.SetText(folder);

  // 4. to 6. The drawing: none on request, else an existing file whose path
  // has fewer than 256 characters.
  const std::string drawing = txtCADFile.Text();
  // An empty drawing is allowed only when the user confirms. It then passes the length and
  // existence checks below.
  if (drawing.empty() &&
      MsgBox("No " + DrawingWord() + " selected. Would you like to continue?", vbYesNo) != vbYes) {
    return;
  }
  // The limit counts UTF-8 characters, not bytes.
  if (utf8::Length(drawing) >= 256) {
    MsgBox(std::string("The ") + (Standalone() ? "drawing file" : "AutoCAD file") +
           " name and path must be less than 256 characters.");
    return;
  }
  if (!drawing.empty() && !IsFile(drawing)) {
    MsgBox(std::string("The ") + (Standalone() ? "drawing file" : "AutoCAD file") + " could not be found.");
    if (txtCADFile.CanFocus()) txtCADFile.SetFocus();
    return;
  }

  // 7. The file. Its build is all or nothing.
  try {
    // On false, the user returns to the dialog with the name box focused; a DaoError is reported
    // below instead. Nothing after this point runs unless the file was built.
    if (!CreateProjectDatabase(folder, name, drawing)) {
      if (txtProjectName.CanFocus()) txtProjectName.SetFocus();
      return;
    }
  } catch (const dao::DaoError& e) {
    // The text names the project's file and the cause.
    MsgBox((madeFolder ? std::string("Directory cannot be created.\n") : std::string()) +
               "The project could not be created: " + e.what(),
           vbExclamation);
    return;
  }

  // 8. and 9. The project becomes current and the newest recent project.
  host_.ProjectClosing();
  // These paths change only after ProjectClosing has run on the previous project. For example,
  // folder /jobs/ and name Smith Farm give /jobs/Smith Farm followed by the project extension.
  Program().ProjectPath = folder + name + kProjectExtension;
  Program().DrawingPath = drawing;
  try {
    // A failure here is only reported; the project stays created and current.
    AddNewRecentProject(folder, name);
  } catch (const dao::DaoError&) {
    MsgBox("The project was created, but it could not be added to the recent projects.", vbExclamation);
  }

  // 10. to 12.
  host_.ShowHost();
  // ShowHost and ProjectCreated both run while the dialog is still loaded.
  host_.ProjectCreated();

  // 13.
  txtProjectLocation.SetText("");
  txtProjectName.SetText("");
  txtCADFile.SetText("");
  // cancelled_ is false at this point, so this unload stores the auto-name choice and calls
  // DialogClosed in both editions.
  Unload();

  // 14. and 15.
  host_.AfterCreated();
}

}  // namespace korvalo::windows
