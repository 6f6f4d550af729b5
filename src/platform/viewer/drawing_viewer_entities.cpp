// The viewer's entity list, finding entities at a point, highlights and the
// layer tables read by path.

#include <algorithm>
#include <cmath>

#include "common/utf8.h"
#include "platform/viewer/drawing_viewer.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/viewer_state.h"

namespace korvalo::viewer {
namespace {

// The find tolerance in screen pixels, turned into drawing units by the view's units per pixel: 3
// pixels at 0.5 units per pixel is 1.5 units.
constexpr double kFindPixels = 3.0;

double SegmentDistance(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  // A zero-length segment takes t = 0, the distance to its first point.
  double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
  // Clamping measures past either end to the nearer end: for segment (0,0)-(10,0) and point
  // (12,3), t = 1.2 becomes 1, giving hypot(2, 3) ≈ 3.61.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

bool InsideBox(const TextBox& box, double px, double py) {
  // Inside a convex quadrilateral: on the same side of all four edges.
  int sign = 0;
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    const double cross = (box.x[n] - box.x[k]) * (py - box.y[k]) - (box.y[n] - box.y[k]) * (px - box.x[k]);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    // A zero cross product means the point lies on that edge's line; it is skipped, so points on
    // the outline count as inside, and either winding of the corners works.
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

// A text is near when the point is inside its box or within tolerance of any of its four sides.
// Another entity is near when the point is within tolerance of a segment between two consecutive
// finite points of its run, or of a point that has no finite point after it.
bool Near(const Drawing& d, const Entity& e, double x, double y, double tolerance) {
  if (e.IsText()) {
    const TextBox box = TextBoxOf(d, e);
    if (InsideBox(box, x, y)) return true;
    for (int k = 0; k < 4; ++k) {
      const int n = (k + 1) % 4;
      if (SegmentDistance(x, y, box.x[k], box.y[k], box.x[n], box.y[n]) <= tolerance) return true;
    }
    return false;
  }
  const std::uint32_t end = e.firstPoint + e.pointCount;
  for (std::uint32_t k = e.firstPoint; k < end; ++k) {
    // A NaN x breaks the run, so no segment joins the points on either side of it.
    if (std::isnan(d.xs[k])) continue;
    if (k + 1 < end && !std::isnan(d.xs[k + 1])) {
      if (SegmentDistance(x, y, d.xs[k], d.ys[k], d.xs[k + 1], d.ys[k + 1]) <= tolerance) return true;
    } else if (std::hypot(x - d.xs[k], y - d.ys[k]) <= tolerance) {
      return true;
    }
  }
  return false;
}

}  // namespace

long DrawingViewer::ViewerEntityCount() const {
  const State& s = *state_;
  if (!s.open) return 0;
  // Layers come first in the list numbering, then entities; 0 while no drawing is open.
  return static_cast<long>(s.drawing().layers.size() + s.drawing().entities.size());
}

void DrawingViewer::ViewerSelectEntity(long index) {
  // An index out of range leaves no current entity rather than keeping the old one.
  current_ = (index >= 0 && index < ViewerEntityCount()) ? index : -1;
}

std::string DrawingViewer::ViewerEntityField(const std::string& field) const {
  // A close or a load since the selection can leave current_ past the count, so it is checked
  // again here.
  if (current_ < 0 || current_ >= ViewerEntityCount()) return {};
  const Drawing& d = state_->drawing();
  const auto layers = static_cast<long>(d.layers.size());
  // Indices below the layer count name layers; the rest name entity current_ - layers, so with 3
  // layers index 5 is entity 2.
  if (current_ < layers) {
    const Layer& l = d.layers[static_cast<std::size_t>(current_)];
    if (utf8::EqualsNoCase(field, "SECTION")) return "L";
    if (utf8::EqualsNoCase(field, "DESCR")) return l.name;
    // Only a layer in state kLayerOff is negated: colour 7 off gives "-7".
    if (utf8::EqualsNoCase(field, "ECOLOR")) return std::to_string(l.state == kLayerOff ? -l.colour : l.colour);
    return {};
  }
  const Entity& e = d.entities[static_cast<std::size_t>(current_ - layers)];
  if (utf8::EqualsNoCase(field, "SECTION")) return "E";
  if (utf8::EqualsNoCase(field, "DESCR")) return KindName(e.kind);
  if (utf8::EqualsNoCase(field, "TEXT")) return d.TextOf(e);
  if (utf8::EqualsNoCase(field, "ECOLOR")) return std::to_string(e.colour);
  return {};
}

void DrawingViewer::ViewerFindEntityAt(double x, double y, long start) {
  State& s = *state_;
  current_ = -1;
  found_ = false;
  // A failed search leaves nextIndex_ at the count, so a loop searching on from it ends.
  nextIndex_ = ViewerEntityCount();
  if (!s.open || !std::isfinite(x) || !std::isfinite(y)) return;
  // Pixels are synced first because the tolerance rests on the view's units per pixel.
  SyncPixels();
  const double tolerance = kFindPixels * s.view.UnitsPerPixel();
  const auto layers = static_cast<long>(s.drawing().layers.size());
  // start counts in list numbering; with 3 layers, start 5 begins at entity 2, and a start within
  // the layers begins at entity 0.
  const long first = std::max(0L, start - layers);
  s.index().Query(x - tolerance, y - tolerance, x + tolerance, y + tolerance, s.scratch);
  // The first entity of s.scratch past start, on a shown layer and near the point, wins.
  for (const std::uint32_t i : s.scratch) {
    if (static_cast<long>(i) < first) continue;
    const Entity& e = s.drawing().entities[i];
    if (!s.Shown(e) || !Near(s.drawing(), e, x, y, tolerance)) continue;
    // The result is in list numbering, and nextIndex_ is one past it, so passing nextIndex_ as
    // start finds the next match.
    current_ = layers + static_cast<long>(i);
    found_ = true;
    nextIndex_ = current_ + 1;
    return;
  }
}

std::string DrawingViewer::ViewerEntityId() const {
  if (current_ < 0 || current_ >= ViewerEntityCount()) return {};
  const Drawing& d = state_->drawing();
  const auto layers = static_cast<long>(d.layers.size());
  // A layer has no handle, so it always gets "#" and its list index.
  if (current_ >= layers) {
    const auto index = static_cast<std::size_t>(current_ - layers);
    const std::string_view handle = d.HandleOf(d.entities[index]);
    // A handle that several entities carry (every entity a block insert or
    // a table draws has the insert's) names none of them: the index does.
    bool shared = false;
    // The loop ends at the first other entity with the same handle; an empty handle skips it. The
    // size check avoids comparing most strings.
    for (std::size_t i = 0; i < d.entities.size() && !shared && !handle.empty(); ++i)
      shared = i != index && d.entities[i].handleSize == handle.size() && d.HandleOf(d.entities[i]) == handle;
    if (!handle.empty() && !shared) return std::string(handle);
  }
  return "#" + std::to_string(current_);
}

void DrawingViewer::ViewerHighlightEntity(const std::string& id, long colour) {
  State& s = *state_;
  if (!s.open || id.empty()) return;
  const auto layers = static_cast<long>(s.drawing().layers.size());
  long entity = -1;
  if (id[0] == '#') {
    char* end = nullptr;
    const long index = std::strtol(id.c_str() + 1, &end, 10);
    // The text after "#" must be digits to its end and name an entity, not a layer: with 3 layers
    // "#4" is entity 1, while "#2" and "#4x" change nothing.
    if (end && *end == '\0' && end != id.c_str() + 1 && index >= layers && index < ViewerEntityCount())
      entity = index - layers;
  } else {
    // Handles are compared exactly; when several entities share a handle, only the first is
    // highlighted.
    for (std::size_t i = 0; i < s.drawing().entities.size(); ++i)
      if (s.drawing().HandleOf(s.drawing().entities[i]) == id) {
        entity = static_cast<long>(i);
        break;
      }
  }
  if (entity < 0) return;
  // Colours 1 to 255 come from the index palette; any other code, kHighlightStandOut among them,
  // gets the stand-out colour.
  const std::uint32_t rgb = (colour >= 1 && colour <= 255) ? ColourOfIndex(static_cast<int>(colour)) : kStandOutRgb;
  const auto e = static_cast<std::uint32_t>(entity);
  // Each entity holds at most one highlight, and a repeat call replaces its colour.
  const auto it = std::find_if(s.highlights.begin(), s.highlights.end(), [&](const Highlight& h) { return h.entity == e; });
  if (it != s.highlights.end()) it->rgb = rgb;
  else s.highlights.push_back({e, rgb});
  // With no widget yet there is nothing to repaint; the highlight stays in the state.
  if (QWidget* w = Widget()) w->update();
}

// --- layer tables by path --------------------------------------------------------

long DrawingViewer::ViewerOpenLayerTable(const std::string& path) {
  LayerTable table;
  ReadError error;
  table.read = ReadSharedDrawing(path, error);
  // The error number and text are set on every call and cleared on success.
  lastErrorNumber_ = table.read ? 0 : error.number;
  lastErrorText_ = table.read ? std::string() : error.description;
  if (!table.read) return 0;
  table.layers = table.read->TableLayers();
  // Handles come from a counter that only grows here, so closing a table does not free its number
  // for another.
  const long handle = state_->nextHandle++;
  state_->tables.emplace(handle, std::move(table));
  return handle;
}

long DrawingViewer::ViewerLayerCount(long handle) {
  const auto it = state_->tables.find(handle);
  return it == state_->tables.end() ? 0 : static_cast<long>(it->second.layers.size());
}

std::string DrawingViewer::ViewerNextLayerName(long handle, long) {
  const auto it = state_->tables.find(handle);
  if (it == state_->tables.end()) return {};
  LayerTable& t = it->second;
  if (t.next >= t.layers.size()) return {};
  // Each table keeps its own cursor; past the last name it stays put and "" is returned each time.
  return t.layers[t.next++].name;
}

long DrawingViewer::ViewerLayerState(long handle, const std::string& layer) {
  const auto it = state_->tables.find(handle);
  if (it == state_->tables.end()) return kLayerUnknown;
  // The table is the first of the drawing's layers: the drawing's first layer
  // of the name is the table's, when it lies within the table.
  const LayerTable& t = it->second;
  // FindLayer searches every layer of the drawing, so a hit past the table's layers is reported as
  // unknown.
  const int i = t.read->FindLayer(layer);
  if (i < 0 || static_cast<std::size_t>(i) >= t.layers.size()) return kLayerUnknown;
  return t.layers[static_cast<std::size_t>(i)].state;
}

// An unknown handle is ignored by the erase.
void DrawingViewer::ViewerCloseHandle(long handle) { state_->tables.erase(handle); }

}  // namespace korvalo::viewer
