#pragma once

// The kind of an entity of each format as the viewer knows it, and the
// name a kind is told by.

#include <ogr_core.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/viewer/drawing.h"

namespace korvalo::viewer::gdal_reader {

// The kind a DXF entity's subclass markers give, none when they leave it to
// the entity's shape (no markers, as in R12 files, or markers of kinds such
// as leaders and dimensions exploded into lines).
std::optional<EntityKind> KindOfSubclasses(std::string_view subclasses);

// A DXF entity's kind: by its subclass markers, else by its shape.
EntityKind DxfKind(std::optional<EntityKind> bySubclasses, OGRwkbGeometryType type, std::size_t points,
                   bool hasText);

// The kind of a DXF entity as the file names it, from its subclass markers
// ("AcDbEntity:AcDbCircle:AcDbArc" is an ARC); "" without markers (R12).
std::string DxfKindName(std::string_view subclasses);

// The kind of an entity as the user knows it, where the file names none.
std::string ShownKindName(EntityKind kind);

// A DWG entity's kind by the type GDAL gives it ("CADLine").
EntityKind DwgKind(std::string_view type);

// A DGN element's kind by its type number.
EntityKind DgnKind(int type);

}  // namespace korvalo::viewer::gdal_reader
