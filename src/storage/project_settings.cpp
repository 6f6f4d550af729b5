/*
 * Loads the open project's tblSetting row into the program state and writes single settings back
 * to it. LoadProjectSettings fills a fresh ProjectSettings through RowReader, turns the degree,
 * minute and second fields into decimal degrees, resolves the drawing path against the program
 * folder and replaces unsound arc positions, and only then stores the result in Program().
 * SetProjectSetting opens the project by path for each write. ApplyProjectSwitch writes first and
 * changes the in-memory member through SwitchMember only after the write succeeded, and
 * ProjectSwitchState reads that member alone.
 */
#include "storage/project_settings.h"

#include <filesystem>
#include <limits>

#include "common/utf8.h"
#include "storage/first_row.h"
#include "storage/messages.h"
#include "storage/program_state.h"

namespace korvalo {

std::string ResolveDrawingPath(std::string_view stored, std::string_view programFolder) {
  // Only text starting with "." and then a slash or backslash counts as relative; anything else,
  // an empty or one-character text included, comes back as stored.
  if (stored.size() < 2 || stored[0] != '.' || (stored[1] != '\\' && stored[1] != '/')) {
    return std::string(stored);
  }
  std::string path(programFolder);
  // The separator is added only when missing, so folders "/opt/k" and "/opt/k/" both give
  // "/opt/k/sub/a.dwg" for ".\sub\a.dwg".
  if (path.empty() || path.back() != '/') path += '/';
  path += utf8::ReplaceAll(stored.substr(2), "\\", "/");
  return path;
}

bool ArcPositionsSound(const ProjectSettings& settings) {
  if (settings.BearingPos != 1) return false;
  // Indexed by position: slots 2 to 4 record the positions already taken, and slots 0 and 1 are
  // never set because the range check rejects them first.
  bool seen[5] = {false, false, false, false, false};
  for (int p : {settings.ArcPos, settings.ChordPos, settings.RadiusPos}) {
    // The range check runs before the value is used as an index, and a repeat such as ArcPos 2
    // with ChordPos 2 fails. With BearingPos at 1, three distinct values in 2 to 4 form a
    // permutation of 1 to 4.
    if (p < 2 || p > 4 || seen[p]) return false;
    seen[p] = true;
  }
  return true;
}

void UseShippedArcPositions(ProjectSettings& settings) {
  settings.BearingPos = 1;
  settings.ArcPos = 2;
  settings.ChordPos = 3;
  settings.RadiusPos = 4;
}

namespace {

// Reads one field into `out`; a missing, empty or unreadable field leaves
// the default in place.
// The engine's number for a field whose value does not fit its use.
constexpr int kUnreadableField = 3349;

std::string FieldProblem(const char* name) {
  return std::string("The field ") + name + " is empty or does not hold a number.";
}

class RowReader {
 public:
  explicit RowReader(dao::Recordset& rs) : rs_(rs) {}

  // True when the field held a number that fits.
  bool Int(const char* name, int& out) {
    if (auto v = Read(name)) {
      try {
        std::int64_t n = dao::AsLong(*v);
        // A stored value outside int's range, such as 3000000000, is refused rather than
        // truncated, and out keeps its default.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
          out = static_cast<int>(n);
          return true;
        }
      } catch (const dao::DaoError&) {
      }
    }
    // Reached for a missing, null, empty, unconvertible or out-of-range value; out is untouched in
    // each of these cases.
    return false;
  }
  // The number of decimals: missing, empty or unreadable, it makes the whole
  // row unreadable rather than let a default of 0 round every figure to
  // whole units.
  void RequiredInt(const char* name, int& out) {
    if (!Int(name, out)) throw dao::DaoError(kUnreadableField, FieldProblem(name));
  }
  void Double(const char* name, double& out) {
    if (auto v = Read(name)) {
      try {
        out = dao::AsDouble(*v);
      } catch (const dao::DaoError&) {
      }
    }
  }
  void Bool(const char* name, bool& out) {
    if (auto v = Read(name)) {
      try {
        out = dao::AsBool(*v);
      } catch (const dao::DaoError&) {
      }
    }
  }
  void Text(const char* name, std::string& out) {
    if (auto v = Read(name)) {
      try {
        out = dao::AsText(*v);
      } catch (const dao::DaoError&) {
      }
    }
  }

 private:
  std::optional<dao::Value> Read(const char* name) {
    if (!rs_.HasField(name)) return std::nullopt;
    dao::Value v = rs_.Get(name);
    if (dao::IsNull(v)) return std::nullopt;
    // Empty text counts as absent, so the readers keep their defaults instead of trying to convert
    // it.
    if (auto s = std::get_if<std::string>(&v); s && s->empty()) return std::nullopt;
    return v;
  }
  dao::Recordset& rs_;
};

}  // namespace

bool LoadProjectSettings() {
  ProgramState& program = Program();
  // A fresh object, so every field starts from its default; Program() is written only at the end
  // and only on success.
  ProjectSettings s;
  std::string drawing;
  int warnD = 0, warnM = 0, warnS = 0, tanD = 0, tanM = 0, tanS = 0;
  try {
    dao::Database db = dao::Database::Open(program.ProjectPath);
    dao::Recordset rs = db.OpenRecordset("tblSetting");
    rs.MoveFirst();
    RowReader row(rs);
    row.Int("txtArc", s.ArcPos);
    row.Int("txtRadius", s.RadiusPos);
    row.Int("txtChord", s.ChordPos);
    row.Int("txtBearing", s.BearingPos);
    row.Text("AutoCADFile", drawing);
    row.Double("ClosureTolerance", s.ClosureTolerance);
    row.Bool("UnitFeet", s.UnitFeet);
    row.Bool("SquareX", s.SquareX);
    row.Bool("Minimize", s.Minimize);
    // The only field whose absence aborts the load, because the DaoError thrown here reaches the
    // catch below.
    row.RequiredInt("ErrDecimal", s.ErrDecimal);
    row.Bool("AddAreaCheck", s.AddAreaCheck);
    row.Bool("AutoInvert", s.AutoInvert);
    row.Bool("TangentCheck", s.TangentCheck);
    row.Int("WarningRanged", warnD);
    row.Int("WarningRangem", warnM);
    row.Int("WarningRanges", warnS);
    row.Int("TangentToleranced", tanD);
    row.Int("TangentTolerancem", tanM);
    row.Int("TangentTolerances", tanS);
    row.Bool("ToolTipOn", s.ToolTipOn);
    row.Bool("Bearing", s.Bearing);
    std::string degree;
    row.Text("DegreeSymbol", degree);
    degree = utf8::TrimBlanks(degree);
    // A blank or whitespace-only value keeps the default degree code.
    if (!degree.empty()) s.DegreeSymbol = degree;
  } catch (const dao::DaoError& e) {
    Notify("The settings of the project " + program.ProjectPath +
               " cannot be read, so the project was not opened.\n" + e.what(),
           MessageIcon::Warning);
    // Program() is left untouched, so the settings and drawing of the previous project stay in
    // place.
    return false;
  }
  // For example, 5, 0 and 30 give 5 + 0/60 + 30/3600, about 5.00833 degrees; dividing by doubles
  // keeps the fractions.
  s.WarningRange = warnD + warnM / 60.0 + warnS / 3600.0;
  s.TangentTolerance = tanD + tanM / 60.0 + tanS / 3600.0;

  std::string drawingPath = ResolveDrawingPath(drawing, program.ProgramFolder);
  if (!drawingPath.empty()) {
    std::error_code ec;
    // The error_code overload does not throw. A location that cannot be examined reports false, so
    // the default drawing is used.
    if (!std::filesystem::exists(drawingPath, ec)) {
      Notify("Can't open the associated drawing: " + drawingPath +
             ". The default drawing will be opened. Please relocate the drawing.");
      drawingPath = FileBesideProgram("default.dwg");
    }
  }
  // A bad order is replaced before the rest of the program sees it. The warning is shown, but the
  // project still opens.
  if (!ArcPositionsSound(s)) {
    UseShippedArcPositions(s);
    Notify(kUnsoundArcPositionsMessage, MessageIcon::Warning);
  }
  program.ProjectSettings = s;
  program.DrawingPath = drawingPath;
  return true;
}

bool SetProjectSetting(int index, const dao::Value& value) {
  try {
    dao::Database db = dao::Database::Open(Program().ProjectPath);
    detail::WriteFirstRow(db, "tblSetting", index, value);
    return true;
  } catch (const dao::DaoError& e) {
    Notify(SettingsNotSavedMessage("The setting", Program().ProjectPath, e));
    return false;
  }
}

std::string SettingsNotSavedMessage(std::string_view what, const std::string& path, const dao::DaoError& error) {
  return std::string(what) + " could not be saved in the project " + path + ". Nothing was changed.\n" + error.what();
}

namespace {
// MinimizeDuringGrab breaks out to the final return, so it maps to Minimize.
bool& SwitchMember(ProjectSettings& s, ProjectSwitch which) {
  switch (which) {
    case ProjectSwitch::VerifyAreaInCurves: return s.AddAreaCheck;
    case ProjectSwitch::AutoInvert: return s.AutoInvert;
    case ProjectSwitch::VerifyTangentialCurves: return s.TangentCheck;
    case ProjectSwitch::MinimizeDuringGrab: break;
  }
  return s.Minimize;
}
}  // namespace

bool ApplyProjectSwitch(ProjectSwitch which, bool on) {
  // The enum value is the field's position, so it addresses the row directly.
  if (!SetProjectSetting(static_cast<int>(which), on)) return false;
  SwitchMember(Program().ProjectSettings, which) = on;
  return true;
}

bool ProjectSwitchState(ProjectSwitch which) { return SwitchMember(Program().ProjectSettings, which); }

}  // namespace korvalo
