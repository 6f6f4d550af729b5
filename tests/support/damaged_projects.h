#pragma once

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "storage/project_open.h"
#include "storage/schema.h"

// Project files harmed the way other programs, disks and careless users harm
// them, made with SQLite itself or by changing bytes: for the tests of every
// road that opens a project.
namespace damaged_projects {

// Runs SQL on the file with SQLite itself, as another program does; the
// engine's message when it fails, else "".
inline std::string Run(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string out = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  return out;
}

// The first value of a query's first row, as text ("" without a row).
inline std::string Value(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    out = p != nullptr ? p : "";
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// The first value of each row of a query, as text.
inline std::vector<std::string> Values(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::string> out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out.emplace_back(p != nullptr ? p : "");
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// Rebuilds the settings table as another program does, with CREATE TABLE
// ... AS SELECT: SQLite declares the copies of its fields INT, REAL, NUM or
// TEXT, and the layer's field rules go with the old table. Each field keeps
// its place and value unless `changed` gives an SQL expression for it, or
// "" to leave it out. SQLite's message when it fails, else "".
inline std::string RebuildSettings(const std::string& path, const std::map<std::string, std::string>& changed) {
  std::string columns;
  for (const std::string& name : Values(path, "SELECT name FROM pragma_table_info('tblSetting')")) {
    const auto change = changed.find(name);
    if (change != changed.end() && change->second.empty()) continue;
    const std::string quoted = "\"" + name + "\"";
    columns += (columns.empty() ? "" : ", ") + (change == changed.end() ? quoted : change->second + " AS " + quoted);
  }
  return Run(path, "CREATE TABLE rebuilt AS SELECT " + columns +
                       " FROM tblSetting; DROP TABLE tblSetting; ALTER TABLE rebuilt RENAME TO tblSetting;");
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void SetByte(const std::string& path, long offset, unsigned char value) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f.put(static_cast<char>(value));
}

// Makes the index of the courses by parcel miss every course of the parcel,
// while the courses stay stored in their table: a read through the index
// finds none of them. (The index is built leaving them out, then its
// definition is put back as it was.) True when the file is then so.
inline bool MissParcelInCoursesIndex(const std::string& path, long long parcelId) {
  const std::string index = korvalo::schema::kCoursesIndex;
  const std::string definition = Value(path, "SELECT sql FROM sqlite_schema WHERE name = '" + index + "'");
  if (definition.empty()) return false;
  std::string quoted;
  for (char c : definition) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  const std::string id = std::to_string(parcelId);
  const std::string error = Run(path, "DROP INDEX " + index + "; CREATE INDEX " + index +
                                          " ON tblMeasurements (ParcelID) WHERE ParcelID <> " + id +
                                          "; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + quoted +
                                          "' WHERE name = '" + index + "'; PRAGMA writable_schema = OFF;");
  if (!error.empty()) return false;
  const std::string where = " WHERE ParcelID = " + id;
  return Value(path, "SELECT count(*) FROM tblMeasurements INDEXED BY " + index + where) == "0" &&
         Value(path, "SELECT count(*) FROM tblMeasurements NOT INDEXED" + where) != "0";
}

// Harms after which a project cannot be opened at all, each with the error
// the database layer answers, or with what the file lacks of a project (the
// database itself sound). The file is a sound project (with the parcel of id
// 1 and its courses) when the harm is done.
struct Harm {
  const char* what;
  std::function<void(const std::string&)> apply;
  int error;
  std::string lacks = {};  // the line the open tells; "" for the error's
};

// What every road that opens a project tells of a file so harmed.
inline std::string Told(int error, const std::string& lacks, const std::string& file) {
  return lacks.empty() ? korvalo::ProjectUnreadableText(file, error) : korvalo::IncompleteProjectText(file, lacks);
}
inline std::string Told(const Harm& harm, const std::string& file) { return Told(harm.error, harm.lacks, file); }

// Runs the statements with the field rules of the table's rows dropped
// first, as another program that rebuilds the table does (the rules name its
// fields, so SQLite would refuse to drop one).
inline std::string WithoutRules(const std::string& table, const std::string& statements) {
  return "DROP TRIGGER IF EXISTS \"korvalo_rules_" + table + "_INSERT\"; DROP TRIGGER IF EXISTS \"korvalo_rules_" +
         table + "_UPDATE\"; " + statements;
}

inline std::vector<Harm> UnopenableHarms() {
  namespace err = korvalo::dao::err;
  const auto sql = [](const std::string& statements) {
    return [statements](const std::string& path) {
      if (const std::string error = Run(path, statements); !error.empty()) throw std::runtime_error(error);
    };
  };
  const auto rebuild = [](const std::map<std::string, std::string>& changed) {
    return [changed](const std::string& path) {
      if (const std::string error = RebuildSettings(path, changed); !error.empty()) throw std::runtime_error(error);
    };
  };
  const auto change = [sql](const std::string& table, const std::string& statements) {
    return sql(WithoutRules(table, statements));
  };
  return {
      {"an empty file", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); },
       err::kEmptyFile},
      {"a schema format above the engine's", [](const std::string& path) { SetByte(path, 47, 5); },
       err::kUnknownFormat},
      {"a read version above the engine's", [](const std::string& path) { SetByte(path, 19, 3); },
       err::kUnknownFormat},
      {"a layout that is not a number", sql("UPDATE korvalo_meta SET value = 'two' WHERE key = 'layout'"),
       err::kLayoutUnreadable},
      {"a layout without a value", sql("UPDATE korvalo_meta SET value = NULL WHERE key = 'layout'"),
       err::kLayoutUnreadable},
      {"no layout record", sql("DELETE FROM korvalo_meta WHERE key = 'layout'"), err::kLayoutUnreadable},
      {"no table of layout records", sql("DROP TABLE korvalo_meta"), err::kLayoutUnreadable},
      {"a courses index that misses a parcel",
       [](const std::string& path) {
         if (!MissParcelInCoursesIndex(path, 1)) throw std::runtime_error("the index could not be damaged");
       },
       err::kDatabaseDamaged},
      {"no table of courses", sql("DROP TABLE tblMeasurements"), 0,
       "The file has no table of the parcels' courses (tblMeasurements): it was damaged or changed by another "
       "program."},
      {"no table of parcels", sql("DROP TABLE tblParcel"), 0,
       "The file has no table of the parcels (tblParcel): it was damaged or changed by another program."},
      {"no table of settings", sql("DROP TABLE tblSetting"), 0,
       "The file has no table of the project's settings (tblSetting): it was damaged or changed by another "
       "program."},
      {"a field of the courses dropped", change("tblMeasurements", "ALTER TABLE tblMeasurements DROP COLUMN Direction"), 0,
       "The table of the parcels' courses (tblMeasurements) has no field Direction: it was damaged or changed by "
       "another program."},
      {"a field of the parcels dropped", change("tblParcel", "ALTER TABLE tblParcel DROP COLUMN ClosureBearing"), 0,
       "The table of the parcels (tblParcel) has no field ClosureBearing: it was damaged or changed by another "
       "program."},
      {"a setting dropped", change("tblSetting", "ALTER TABLE tblSetting DROP COLUMN SquareX"), 0,
       "The table of the project's settings (tblSetting) has no field SquareX: it was damaged or changed by "
       "another program."},
      {"two settings swapped",
       sql("ALTER TABLE tblSetting RENAME COLUMN txtArc TO Swapping; ALTER TABLE tblSetting RENAME COLUMN txtChord "
           "TO txtArc; ALTER TABLE tblSetting RENAME COLUMN Swapping TO txtChord"),
       0,
       "The table of the project's settings (tblSetting) does not hold its fields in their order (field 1 is "
       "txtChord, not txtArc): it was damaged or changed by another program."},
      {"the settings rebuilt without a field",
       rebuild({{"ErrDecimal", ""}}), 0,
       "The table of the project's settings (tblSetting) has no field ErrDecimal: it was damaged or changed by "
       "another program."},
      {"a setting holding a word",
       rebuild({{"txtArc", "'two'"}}), 0,
       "The field txtArc of the table of the project's settings (tblSetting) holds text where numbers belong: it "
       "was damaged or changed by another program."},
      {"course directions held as numbers",
       sql("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '\"Direction\" TEXT(50)', "
           "'\"Direction\" DOUBLE') WHERE name = 'tblMeasurements'; PRAGMA writable_schema = OFF;"),
       0,
       "The field Direction of the table of the parcels' courses (tblMeasurements) holds numbers where text "
       "belongs: it was damaged or changed by another program."},
      // A name "007" written into such a field would be stored as 7.
      {"parcel names in a field declared INT",
       sql("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '\"Parcel\" TEXT(50)', "
           "'\"Parcel\" INT') WHERE name = 'tblParcel'; PRAGMA writable_schema = OFF;"),
       0,
       "The field Parcel of the table of the parcels (tblParcel) holds numbers where text belongs: it was damaged "
       "or changed by another program."},
  };
}

}  // namespace damaged_projects
