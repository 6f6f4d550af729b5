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

bool IsNumberKind(dao::FieldType type) { return type != dao::FieldType::Text && type != dao::FieldType::Date; }

// The position of the field named `name` (in any letter case), or -1.
std::ptrdiff_t FieldPosition(const std::vector<dao::FieldDef>& fields, const std::string& name) {
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const dao::FieldDef& f) { return utf8::EqualsNoCase(f.name, name); });
  return it == fields.end() ? -1 : it - fields.begin();
}

// Whether every value of the field `want` in `table` reads as the program
// reads it: a Boolean as "True", "False" or a number, any other field as a
// number. An empty text and bytes are not numbers.
bool ValuesReadAsNumbers(const dao::Database& file, const std::string& table, const dao::FieldDef& want) {
  dao::Database db = file;
  const std::string field = "\"" + want.name + "\"";
  bool numbers = true;
  // Stored numbers need no look; only texts and bytes are read.
  db.ReadRows("SELECT typeof(" + field + "), " + field + " FROM \"" + table + "\" WHERE typeof(" + field +
                  ") IN ('text', 'blob')",
              {}, [&](const dao::RowView& row) {
                if (!numbers) return;
                if (dao::AsText(row.Get(0)) == "blob") {
                  numbers = false;
                  return;
                }
                try {
                  if (want.type == dao::FieldType::Boolean) {
                    dao::AsBool(row.Get(1));
                  } else {
                    dao::AsDouble(row.Get(1));
                  }
                } catch (const dao::DaoError&) {
                  numbers = false;
                }
              });
  return numbers;
}

// The kind `found` holds when it is not the kind `want` needs, or null.
// Declared as numbers, a field holds numbers (a value that does not read is
// told where its row is read); where text belongs, a field holds the kind it
// is declared as, since the layer writes by it. A field where numbers belong
// that is declared otherwise (as text, or as another program declares it:
// "INT", "REAL" or "NUM" in a table rebuilt by CREATE TABLE ... AS SELECT)
// is judged by its values: the layer writes a number into it as its text,
// which reads back as the number, so it holds numbers while every value
// reads as one. A field where text belongs that is declared so that the
// engine stores numbers-like texts as numbers holds numbers.
const char* KindHeld(const dao::Database& db, const std::string& table, const dao::FieldDef& want,
                     const dao::FieldDef& found) {
  // A text field declared so that the engine turns "007" into 7 would
  // change names and directions as they are written.
  if (want.type == dao::FieldType::Text && found.type == dao::FieldType::Text && found.numericText) {
    return "numbers";
  }
  if (std::string(KindOf(found.type)) == KindOf(want.type)) return nullptr;
  if (!IsNumberKind(want.type)) return KindOf(found.type);
  return ValuesReadAsNumbers(db, table, want) ? nullptr : "text";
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
  const std::vector<NeededTable> needed = NeededTables();
  // What is missing is named first: in a table rebuilt by another program
  // the missing field is the damage, not the kind its other fields were
  // given.
  std::vector<std::vector<dao::FieldDef>> found;
  for (const NeededTable& table : needed) {
    const std::string& name = table.def.name;
    if (!db.TableExists(name)) {
      return "The file has no table of " + std::string(table.holds) + " (" + name + ")" + kHarmed;
    }
    found.push_back(db.Fields(name));
    for (const dao::FieldDef& want : table.def.fields) {
      if (FieldPosition(found.back(), want.name) < 0) {
        return "The table of " + std::string(table.holds) + " (" + name + ") has no field " + want.name + kHarmed;
      }
    }
  }
  for (std::size_t t = 0; t < needed.size(); ++t) {
    const NeededTable& table = needed[t];
    const std::string& name = table.def.name;
    const std::vector<dao::FieldDef>& fields = found[t];
    for (std::size_t i = 0; i < table.def.fields.size(); ++i) {
      const dao::FieldDef& want = table.def.fields[i];
      const std::ptrdiff_t at = FieldPosition(fields, want.name);
      if (const char* held = KindHeld(db, name, want, fields[static_cast<std::size_t>(at)])) {
        return "The field " + want.name + " of the table of " + table.holds + " (" + name + ") holds " + held +
               " where " + KindOf(want.type) + (want.type == dao::FieldType::Text ? " belongs" : " belong") +
               kHarmed;
      }
      if (table.placed && at != static_cast<std::ptrdiff_t>(i)) {
        return "The table of " + std::string(table.holds) + " (" + name +
               ") does not hold its fields in their order (field " + std::to_string(i + 1) + " is " +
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
