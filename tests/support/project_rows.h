#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The parcels and courses of a project file as SQLite itself holds them,
// read past the program's own database layer, for comparing a project
// before and after a road through the windows. Link SQLite::SQLite3.
namespace korvalo::test {

// One row: each field's value as SQLite gives it as text ("NULL" for none).
using RawFields = std::map<std::string, std::string>;
// Every row of tblParcel and tblMeasurements, keyed "tblParcel 3" (its
// ParcelID) and "tblMeasurements 3/0" (ParcelID/RowNo).
using ProjectRows = std::map<std::string, RawFields>;

// The rows a query gives, read through SQLite's C API.
inline std::vector<RawFields> RawRowsOf(const std::string& path, const std::string& sql) {
  std::vector<RawFields> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path;
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      RawFields& fields = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        fields[sqlite3_column_name(stmt, i)] = text ? reinterpret_cast<const char*>(text) : "NULL";
      }
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

inline ProjectRows ReadProjectRows(const std::string& path) {
  ProjectRows rows;
  for (const std::string table : {"tblParcel", "tblMeasurements"}) {
    for (RawFields& fields : RawRowsOf(path, "SELECT * FROM " + table)) {
      std::string key = table + " " + fields["ParcelID"];
      if (table == "tblMeasurements") key += "/" + fields["RowNo"];
      rows[key] = std::move(fields);
    }
  }
  return rows;
}

// The rows that differ between two readings, each with the names of the
// fields that differ; a row only one reading has is listed with "(added)"
// or "(gone)".
inline std::map<std::string, std::vector<std::string>> ChangedFields(const ProjectRows& before,
                                                                     const ProjectRows& after) {
  std::map<std::string, std::vector<std::string>> changed;
  for (const auto& [key, fields] : before) {
    const auto now = after.find(key);
    if (now == after.end()) {
      changed[key] = {"(gone)"};
      continue;
    }
    for (const auto& [name, value] : fields) {
      const auto field = now->second.find(name);
      if (field == now->second.end() || field->second != value) changed[key].push_back(name);
    }
  }
  for (const auto& [key, fields] : after) {
    if (!before.contains(key)) changed[key] = {"(added)"};
  }
  return changed;
}

// After an edit of a parcel's courses 1 and 3 (the east and west sides of
// a rectangle made longer): only that parcel's row and those two courses
// changed -- the courses in their Length alone, the parcel in its figures
// (its area at least) but not in its name -- and no other row of the
// project.
inline void ExpectOnlyTheEditedSidesChanged(const ProjectRows& before, const ProjectRows& after,
                                            const std::string& parcelId) {
  const std::map<std::string, std::vector<std::string>> changed = ChangedFields(before, after);
  const std::string parcel = "tblParcel " + parcelId;
  const std::string course = "tblMeasurements " + parcelId + "/";
  std::vector<std::string> rows;
  for (const auto& entry : changed) rows.push_back(entry.first);
  EXPECT_EQ(rows, (std::vector<std::string>{course + "1", course + "3", parcel}));
  for (const std::string& side : {course + "1", course + "3"}) {
    if (changed.contains(side)) {
      EXPECT_EQ(changed.at(side), std::vector<std::string>{"Length"}) << side;
    }
  }
  if (!changed.contains(parcel)) return;
  const std::vector<std::string>& fields = changed.at(parcel);
  for (const std::string& figure : fields) {
    EXPECT_TRUE(figure == "Area" || figure == "Closure" || figure == "ClosureBearing" || figure == "PrecisionRatio")
        << figure;
  }
  EXPECT_NE(std::find(fields.begin(), fields.end(), "Area"), fields.end());
}

}  // namespace korvalo::test
