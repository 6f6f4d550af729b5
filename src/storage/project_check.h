#pragma once

#include <string>

#include "platform/dao/dao.h"

// What a project file must hold for the program to read and write it, and
// the plain cause of a failed read or write of one.
namespace korvalo {

// What the project file on `db` lacks of the tables and fields the program
// reads and writes, as one plain sentence, or "" when it has them all:
// tblSetting with its first 20 fields in their places (some are written by
// position), tblParcel with its six fields and tblMeasurements with its
// eight. A missing table or field is named before any field's kind. A field
// of another kind counts as missing: numbers where text belongs (by its
// declaration: the layer writes by it), or text where numbers belong (a
// field declared otherwise than as numbers, as another program's rebuild
// declares it, holds numbers while every value it holds reads as one). Not
// needed: the settings after the 20th (older files lack them, the standalone
// edition has more) and NonTang (the linked edition's upgrade adds it). A
// lookup the file does not answer (a damaged file) raises its error.
std::string ProjectSchemaProblem(const dao::Database& db);

// The cause of a refused read or write of the project at `projectPath`, in
// plain words and without the engine's number: what the database layer says
// of the file itself (read-only, damaged, in use, a full disk) as it says
// it; a table or field the file lacks as ProjectSchemaProblem names it; a
// value the file refuses by the field that refuses it.
std::string ProjectFailureCause(const std::string& projectPath, const dao::DaoError& e);

}  // namespace korvalo
