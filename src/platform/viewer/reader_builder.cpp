#include "platform/viewer/reader_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/viewer/layer_table.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader_kinds.h"
#include "platform/viewer/reader_limits.h"

namespace korvalo::viewer::gdal_reader {
namespace {

// A field's text as the feature holds it: read it before the next field is
// read as text (a field that is not a string is made text in one buffer).
// A string field is read where the feature keeps it.
std::string_view FieldView(OGRFeatureH f, FieldRef field) {
  // GDAL gives "" for a field not set.
  if (field.index < 0) return {};
  if (field.string) {
    const OGRField* raw = OGR_F_GetRawFieldRef(f, field.index);
    if (!raw || OGR_RawField_IsUnset(raw) || OGR_RawField_IsNull(raw) || !raw->String) return {};
    return raw->String;
  }
  const char* s = OGR_F_GetFieldAsString(f, field.index);
  return s ? std::string_view(s) : std::string_view();
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Whether a coordinate can be shown.
bool Showable(double v) { return std::fabs(v) <= kFarthestCoordinate; }
bool Showable(const Bounds& b) {
  return b.empty || (Showable(b.xmin) && Showable(b.xmax) && Showable(b.ymin) && Showable(b.ymax));
}

// Appends the points of a linear geometry; parts are parted by a NaN point.
// A point that cannot be shown (not a number, or too far out) makes the
// whole entity one to leave out: `unshowable` is set.
void AppendPoints(OGRGeometryH g, Drawing& d, Entity& e, bool& unshowable, Ahead& ahead) {
  const auto flat = wkbFlatten(OGR_G_GetGeometryType(g));
  const int parts = (flat == wkbLineString || flat == wkbPoint) ? 0 : OGR_G_GetGeometryCount(g);
  if (parts > 0) {
    for (int i = 0; i < parts; ++i) {
      if (e.pointCount > 0) {
        d.xs.push_back(kNaN);
        d.ys.push_back(kNaN);
        ++e.pointCount;
      }
      AppendPoints(OGR_G_GetGeometryRef(g, i), d, e, unshowable, ahead);
    }
    return;
  }
  const int n = OGR_G_GetPointCount(g);
  if (n <= 0) return;
  // All the points in one call. A point that cannot be shown leaves the
  // whole entity out.
  const auto count = static_cast<std::size_t>(n);
  if (ahead.x.size() < count) {
    ahead.x.resize(count);
    ahead.y.resize(count);
  }
  const double* const xs = ahead.x.data();
  const double* const ys = ahead.y.data();
  OGR_G_GetPoints(g, ahead.x.data(), sizeof(double), ahead.y.data(), sizeof(double), nullptr, 0);
  // The points' box and whether every point can be shown, in one loop
  // without branches.
  Bounds box;
  box.xmin = box.xmax = xs[0];
  box.ymin = box.ymax = ys[0];
  box.empty = false;
  bool showable = true;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = xs[i], y = ys[i];
    showable &= Showable(x) & Showable(y);
    box.xmin = std::min(box.xmin, x);
    box.xmax = std::max(box.xmax, x);
    box.ymin = std::min(box.ymin, y);
    box.ymax = std::max(box.ymax, y);
  }
  if (!showable) {
    unshowable = true;
    return;
  }
  const std::size_t end = d.xs.size() + count;
  ahead.xs.Reach(d.xs, end);
  ahead.ys.Reach(d.ys, end);
  d.xs.insert(d.xs.end(), xs, xs + count);
  d.ys.insert(d.ys.end(), ys, ys + count);
  e.box.Add(box);
  e.pointCount += static_cast<std::uint32_t>(n);
}

}  // namespace

void Builder::Feature(OGRFeatureH f, OGRFeatureDefnH defn, const std::string& ogrLayer) {
  Entity e;
  e.firstPoint = static_cast<std::uint32_t>(d_.xs.size());
  const std::size_t firstText = d_.texts.size();
  bool unshowable = false;
  OGRGeometryH g = OGR_F_GetGeometryRef(f);
  OGRwkbGeometryType type = wkbUnknown;
  if (g) {
    type = OGR_G_GetGeometryType(g);
    if (OGR_G_HasCurveGeometry(g, FALSE)) {
      OGRGeometryH linear = OGR_G_GetLinearGeometry(g, 0, nullptr);
      if (linear) {
        AppendPoints(linear, d_, e, unshowable, ahead_);
        OGR_G_DestroyGeometry(linear);
      }
    } else {
      AppendPoints(g, d_, e, unshowable, ahead_);
    }
  }
  const Style style = StyleOf(OGR_F_GetStyleString(f));
  e.rgb = style.rgb;
  e.filled = style.brush;
  const Fields& fields = FieldsOf(defn);
  std::string text;
  std::string kindName;  // the kind as the file names it, where it does
  int ownIndex = -1;
  switch (format_) {
    case DrawingFormat::Dxf: {
      text = FieldView(f, fields.text);
      d_.KeepHandle(e, FieldView(f, fields.handle));
      const SubclassFacts facts = FactsOf(FieldView(f, fields.subclasses));
      kindName = facts.kindName;
      // An entity left out has no points kept: its kind comes from its shape.
      const auto points =
          unshowable && g ? static_cast<std::size_t>(std::max(0, OGR_G_GetPointCount(g))) : std::size_t{e.pointCount};
      e.kind = DxfKind(facts.kind, type, points, !text.empty());
      // A hatch's text is its pattern; only the SOLID pattern fills.
      if (facts.hatch) {
        e.filled = e.filled && text == "SOLID";
        text.clear();
      }
      break;
    }
    case DrawingFormat::Dwg: {
      text = FieldView(f, fields.text);
      const std::string_view cadType = FieldView(f, fields.cadType);
      e.kind = DwgKind(cadType);
      e.filled = cadType == "CADSolid";
      break;
    }
    case DrawingFormat::Dgn: {
      text = FieldView(f, fields.text);
      e.kind = DgnKind(OGR_F_GetFieldAsInteger(f, fields.type));
      // A line string of two points is a line to the surveyor.
      if (e.kind == EntityKind::Polyline && e.pointCount == 2) e.kind = EntityKind::Line;
      if (e.kind == EntityKind::Other && !text.empty()) e.kind = EntityKind::Text;
      ownIndex = OGR_F_GetFieldAsInteger(f, fields.colourIndex);
      break;
    }
    case DrawingFormat::None:
      break;
  }
  if (!e.IsText()) e.filled = e.filled && e.pointCount > 2;
  if (unshowable) {
    LeaveOut(e, firstText, kindName);
    return;
  }
  // The layer of a DXF entity is its Layer field, of a DWG entity the
  // layer GDAL reads it from, of a DGN element its level.
  switch (format_) {
    case DrawingFormat::Dxf: e.layer = RawLayerIndex(FieldView(f, fields.layer)); break;
    case DrawingFormat::Dwg: e.layer = RawLayerIndex(ogrLayer); break;
    case DrawingFormat::Dgn: e.layer = RawLayerIndex(std::to_string(OGR_F_GetFieldAsInteger(f, fields.level))); break;
    case DrawingFormat::None: e.layer = RawLayerIndex({}); break;
  }
  if (e.IsText()) {
    e.text = static_cast<std::uint32_t>(d_.texts.size());
    d_.texts.push_back(Utf8OrWindows1252(text));
    if (e.pointCount > 0) {
      e.x = d_.xs[e.firstPoint];
      e.y = d_.ys[e.firstPoint];
    }
    e.height = style.size > 0 ? style.size : 1.0;
    e.angle = style.angle;
    e.anchor = style.anchor;
    MeasureText(d_, e);
    e.box = TextBounds(d_, e);
    if (!Showable(e.height) || !Showable(e.box)) {
      LeaveOut(e, firstText, kindName);
      return;
    }
  }
  if (ownIndex >= 0) {
    e.colour = ownIndex;
  } else if (style.transparent && style.rgb == 0) {
    // On a layer that is off GDAL gives no colour: the layer's it is.
    const Layer& layer = d_.layers[static_cast<std::size_t>(e.layer)];
    e.rgb = ColourOfIndex(layer.colour);
    e.colour = kColourByLayer;
  } else {
    const int index = IndexOfColour(e.rgb);
    const Layer& layer = d_.layers[static_cast<std::size_t>(e.layer)];
    e.colour = (index == 0 || index == layer.colour) ? kColourByLayer : index;
  }
  d_.extents.Add(e.box);
  ahead_.entities.Reach(d_.entities, d_.entities.size() + 1);
  d_.entities.push_back(std::move(e));
}

void Builder::Seed() {
  for (std::size_t i = 0; i < d_.layers.size(); ++i) byName_.emplace(d_.layers[i].name, static_cast<int>(i));
}

int Builder::RawLayerIndex(std::string_view raw) {
  const auto it = byRawName_.find(raw);
  if (it != byRawName_.end()) return it->second;
  const int index = LayerIndex(Utf8OrWindows1252(raw));
  byRawName_.emplace(std::string(raw), index);
  return index;
}

int Builder::LayerIndex(const std::string& name) {
  const auto it = byName_.find(name);
  if (it != byName_.end()) return it->second;
  Layer layer;
  layer.name = name;
  d_.layers.push_back(layer);
  const int index = static_cast<int>(d_.layers.size()) - 1;
  byName_.emplace(name, index);
  return index;
}

void Builder::LeaveOut(const Entity& e, std::size_t firstText, const std::string& kindName) {
  d_.xs.resize(e.firstPoint);
  d_.ys.resize(e.firstPoint);
  d_.texts.resize(firstText);
  if (e.handleSize > 0) d_.handles.resize(e.handleAt);
  ++d_.leftOut;
  d_.CountLeftOut(kindName.empty() ? ShownKindName(e.kind) : kindName);
}

const Builder::Fields& Builder::FieldsOf(OGRFeatureDefnH defn) {
  if (fields_.defn == defn) return fields_;
  Fields& f = fields_;
  f.defn = defn;
  auto index = [&](const char* name) { return OGR_FD_GetFieldIndex(defn, name); };
  auto ref = [&](const char* name) {
    FieldRef r{index(name), false};
    if (r.index >= 0) r.string = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, r.index)) == OFTString;
    return r;
  };
  f.layer = ref("Layer");
  f.text = ref(format_ == DrawingFormat::Dwg ? "text" : "Text");
  f.handle = ref("EntityHandle");
  f.subclasses = ref("SubClasses");
  f.cadType = ref("cadgeom_type");
  f.level = index("Level");
  f.type = index("Type");
  f.colourIndex = index("ColorIndex");
  return f;
}

Builder::SubclassFacts Builder::FactsOf(std::string_view subclasses) {
  return Kept(facts_, subclasses, [&] {
    return SubclassFacts{KindOfSubclasses(subclasses), DxfKindName(subclasses),
                         subclasses.find("AcDbHatch") != std::string_view::npos};
  });
}

Style Builder::StyleOf(const char* text) {
  const std::string_view s = text ? text : "";
  if (s.size() > 96 || s.find("LABEL") != std::string_view::npos) return ParseStyle(text);
  return Kept(styles_, s, [&] { return ParseStyle(text); });
}

void ReserveFor(std::size_t bytes, Drawing& d) {
  const DrawingRoom room = RoomFor(bytes);
  d.entities.reserve(room.entities);
  d.xs.reserve(room.points);
  d.ys.reserve(room.points);
  AskForLargePages(d.entities.data(), d.entities.capacity() * sizeof(Entity));
  AskForLargePages(d.xs.data(), d.xs.capacity() * sizeof(double));
  AskForLargePages(d.ys.data(), d.ys.capacity() * sizeof(double));
}

std::optional<ReadError> ReadFeatures(GDALDatasetH ds, Builder& builder, const Drawing& d, const std::string& path) {
  const int layerCount = GDALDatasetGetLayerCount(ds);
  for (int i = 0; i < layerCount; ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, i);
    const std::string name = OGR_L_GetName(layer);
    if (d.format == DrawingFormat::Dwg) builder.LayerIndex(Utf8OrWindows1252(name));
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      builder.Feature(f, defn, name);
      OGR_F_Destroy(f);
      if (auto error = CheckSize(d, path)) return error;
    }
  }
  return std::nullopt;
}

}  // namespace korvalo::viewer::gdal_reader
