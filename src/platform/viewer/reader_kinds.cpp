/*
 * Maps each format's entity types to the viewer's kinds and gives the names those kinds are told
 * by. A DXF entity's kind comes from its subclass markers through KindOfSubclasses, and DxfKind
 * falls back on the geometry's shape when they give none. DxfKindName gives the file's own name
 * for the entity. DWG kinds come from GDAL's type string and DGN kinds from the element type
 * number, each unknown type becoming Other.
 */
#include "platform/viewer/reader_kinds.h"

#include <functional>
#include <map>

namespace korvalo::viewer::gdal_reader {

std::optional<EntityKind> KindOfSubclasses(std::string_view subclasses) {
  // Substring tests, so order decides: "AcDbEntity:AcDbCircle:AcDbArc" holds both AcDbCircle and
  // AcDbArc, and checking Arc first makes it an arc.
  auto has = [&](const char* s) { return subclasses.find(s) != std::string_view::npos; };
  if (subclasses.empty()) return std::nullopt;
  if (has("AcDbMText")) return EntityKind::MText;
  if (has("AcDbText") || has("AcDbAttribute")) return EntityKind::Text;
  if (has("AcDbArc")) return EntityKind::Arc;
  if (has("AcDbCircle")) return EntityKind::Circle;
  if (has("AcDbLine")) return EntityKind::Line;
  // "Polyline" matches every marker containing it, such as AcDbPolyline; AcDbLine is not within
  // AcDbPolyline.
  if (has("Polyline") || has("AcDbPolyFaceMesh") || has("AcDbTrace") || has("AcDbFace")) return EntityKind::Polyline;
  if (has("AcDbPoint")) return EntityKind::Point;
  // These are kept as Other rather than left to their exploded shape.
  if (has("AcDbSpline") || has("AcDbEllipse") || has("AcDbHatch")) return EntityKind::Other;
  return std::nullopt;
}

EntityKind DxfKind(std::optional<EntityKind> bySubclasses, OGRwkbGeometryType type, std::size_t points,
                   bool hasText) {
  if (bySubclasses) return *bySubclasses;
  // R12 files carry no subclass markers: the kind comes from the shape.
  const auto flat = wkbFlatten(type);
  // A point carrying text is a label.
  if (flat == wkbPoint) return hasText ? EntityKind::Text : EntityKind::Point;
  // A two-point line string is a line; one with more points is a polyline.
  if (flat == wkbLineString && points == 2) return EntityKind::Line;
  if (flat == wkbLineString || flat == wkbPolygon || flat == wkbMultiLineString || flat == wkbMultiPolygon)
    return EntityKind::Polyline;
  return EntityKind::Other;
}

std::string DxfKindName(std::string_view subclasses) {
  // Takes the last marker: "AcDbEntity:AcDbCircle:AcDbArc" gives "AcDbArc", then "Arc", then
  // "ARC".
  const std::size_t colon = subclasses.rfind(':');
  std::string_view last = colon == std::string_view::npos ? subclasses : subclasses.substr(colon + 1);
  if (last.rfind("AcDb", 0) == 0) last.remove_prefix(4);
  // A lone "AcDbEntity" strips to "Entity" and names nothing.
  if (last.empty() || last == "Entity") return {};
  std::string name(last);
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name;
}

std::string ShownKindName(EntityKind kind) { return kind == EntityKind::MText ? "MTEXT" : KindName(kind); }

EntityKind DwgKind(std::string_view type) {
  // std::less<> lets find take the string_view without building a string.
  static const std::map<std::string, EntityKind, std::less<>> kinds = {
      {"CADLine", EntityKind::Line},         {"CADLWPolyline", EntityKind::Polyline},
      {"CADPolyline2D", EntityKind::Polyline}, {"CADPolyline3D", EntityKind::Polyline},
      {"CADPolylinePFace", EntityKind::Polyline}, {"CADArc", EntityKind::Arc},
      {"CADCircle", EntityKind::Circle},     {"CADText", EntityKind::Text},
      {"CADAttrib", EntityKind::Text},       {"CADAttdef", EntityKind::Text},
      {"CADMText", EntityKind::MText},       {"CADPoint", EntityKind::Point},
      {"CADSolid", EntityKind::Polyline},    {"CADFace3D", EntityKind::Polyline}};
  const auto it = kinds.find(type);
  return it == kinds.end() ? EntityKind::Other : it->second;
}

EntityKind DgnKind(int type) {
  switch (type) {
    case 3: return EntityKind::Line;
    case 4: case 6: case 11: case 12: case 14: return EntityKind::Polyline;
    case 15: return EntityKind::Circle;
    case 16: return EntityKind::Arc;
    case 17: return EntityKind::Text;
    // Any number not listed, negative ones included, is Other.
    default: return EntityKind::Other;
  }
}

}  // namespace korvalo::viewer::gdal_reader
