#include "storage/project_check.h"

#include <algorithm>
#include <vector>

#include "common/edition.h"
#include "common/utf8.h"
#include "storage/schema.h"

namespace korvalo {
namespace {

// The settings a project has had from its first version; the options and
// the drawing link write some of them by position.
constexpr std::size_t kPlacedSettings = 20;

struct NeededTable {
  dao::TableDef def;
  const char* holds;    // what the table holds, for the message
  bool placed = false;  // its fields must stand in their order
};

std::vector<NeededTable> NeededTables() {
  dao::TableDef settings = schema::ProjectSettingTable(Edition::A2004);
  settings.fields.resize(kPlacedSettings);
  // The standalone edition's courses table: the linked edition's NonTang is
  // added by its upgrade.
  return {{settings, "the project's settings", true},
          {schema::ParcelTable(), "the parcels"},
          {schema::MeasurementsTable(Edition::Standalone), "the parcels' courses"}};
}

const char* KindOf(dao::FieldType type) {
  switch (type) {
    case dao::FieldType::Text: return "text";
    case dao::FieldType::Date: return "dates";
    default: return "numbers";
  }
}

constexpr const char* kHarmed = ": it was damaged or changed by another program.";

// The name in the first pair of single quotes of a message, or "".
std::string QuotedName(const std::string& text) {
  const std::size_t open = text.find('\'');
  if (open == std::string::npos) return {};
  const std::size_t close = text.find('\'', open + 1);
  if (close == std::string::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

}  // namespace

std::string ProjectSchemaProblem(const dao::Database& db) {
  for (const NeededTable& needed : NeededTables()) {
    const std::string table = needed.def.name;
    const std::string named = "The table of " + std::string(needed.holds) + " (" + table + ")";
    if (!db.TableExists(table)) {
      return "The file has no table of " + std::string(needed.holds) + " (" + table + ")" + kHarmed;
    }
    const std::vector<dao::FieldDef> fields = db.Fields(table);
    for (std::size_t i = 0; i < needed.def.fields.size(); ++i) {
      const dao::FieldDef& want = needed.def.fields[i];
      const auto found = std::find_if(fields.begin(), fields.end(), [&](const dao::FieldDef& f) {
        return utf8::EqualsNoCase(f.name, want.name);
      });
      if (found == fields.end()) return named + " has no field " + want.name + kHarmed;
      if (std::string(KindOf(found->type)) != KindOf(want.type)) {
        return "The field " + want.name + " of the table of " + needed.holds + " (" + table + ") holds " +
               KindOf(found->type) + " where " + KindOf(want.type) +
               (want.type == dao::FieldType::Text ? " belongs" : " belong") + kHarmed;
      }
      if (needed.placed && found - fields.begin() != static_cast<std::ptrdiff_t>(i)) {
        return named + " does not hold its fields in their order (field " + std::to_string(i + 1) + " is " +
               fields[i].name + ", not " + want.name + ")" + kHarmed;
      }
    }
  }
  return {};
}

std::string ProjectFailureCause(const std::string& projectPath, const dao::DaoError& e) {
  const std::string field = QuotedName(e.what());
  const std::string theField = field.empty() ? "a field of the project" : "the project's field " + field;
  switch (e.Number()) {
    case dao::err::kTableNotFound:
    case dao::err::kItemNotFound:
    case dao::err::kSyntaxError: {
      std::string problem;
      try {
        problem = ProjectSchemaProblem(dao::Database::Open(projectPath));
      } catch (const dao::DaoError& again) {
        return again.what();
      }
      if (!problem.empty()) return problem;
      if (e.Number() == dao::err::kSyntaxError) return e.what();
      return std::string("The project file lacks a table or field the program needs") + kHarmed;
    }
    case dao::err::kFieldTooSmall:
      return "A text of the parcel is longer than " + theField + " holds.";
    case dao::err::kNumericOverflow:
      return "A number of the parcel is beyond what " + theField + " holds.";
    case dao::err::kTypeMismatch:
      return "A value of the parcel is of another kind than " + theField + " holds.";
    case dao::err::kNullNotAllowed:
    case dao::err::kZeroLengthRefused:
    case dao::err::kInvalidUseOfNull:
      return "A value that " + theField + " needs is empty.";
    case dao::err::kValidationRule:
      return "A rule of the project file refused the change" + (field.empty() ? "" : " (field " + field + ")") +
             ".";
    case dao::err::kRecordDeleted:
    case dao::err::kNoCurrentRecord:
      return "A row the change needed is no longer in the project: another program may have deleted it meanwhile.";
    case dao::err::kFileNotFound:
      return "The project file " + projectPath + " is no longer there.";
    default:
      // What the database layer says of the file itself is said plainly.
      return e.what();
  }
}

}  // namespace korvalo
