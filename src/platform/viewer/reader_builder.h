#pragma once

// The entities of a drawing built from GDAL's features, for each format:
// their points, kinds, layers, colours and texts; an entity that cannot be
// shown is left out and counted.

#include <gdal.h>
#include <ogr_api.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/memory_backing.h"
#include "platform/viewer/reader.h"
#include "platform/viewer/style.h"

namespace korvalo::viewer::gdal_reader {

// Backs a reserved array with memory a stretch ahead of its filling, one
// call a stretch (BackWithMemory). Only the reserved room is asked for, and
// at most a stretch past what is filled: room never used is never touched.
class FillAhead {
 public:
  template <class T>
  void Reach(const std::vector<T>& v, std::size_t count) {
    const char* const data = reinterpret_cast<const char*>(v.data());
    if (data != begin_) {
      // Reserved anew (or moved): what is in it is backed already.
      begin_ = data;
      end_ = data + v.capacity() * sizeof(T);
      ready_ = data + v.size() * sizeof(T);
    }
    // Past the room reserved nothing is backed (the vector grows on its
    // own; with no room reserved there is no array to point into).
    if (count > v.capacity()) return;
    const char* const need = data + count * sizeof(T);
    if (need <= ready_) return;
    constexpr std::size_t kStretch = std::size_t{4} << 20;
    const char* const to = static_cast<std::size_t>(end_ - need) > kStretch ? need + kStretch : end_;
    BackWithMemory(ready_, static_cast<std::size_t>(to - ready_));
    ready_ = to;
  }

 private:
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  const char* ready_ = nullptr;  // backed up to here
};

// The arrays of points and entities being filled.
struct Ahead {
  FillAhead xs, ys, entities;
  // One geometry's points as GDAL gives them, before they are kept: read
  // here (a room used again and again), they are written to the arrays
  // once, not first cleared there.
  std::vector<double> x, y;
};

// A field of the features of a layer: its index (-1 when the layer has no
// such field) and whether GDAL keeps it as a string.
struct FieldRef {
  int index = -1;
  bool string = false;
};

class Builder {
 public:
  Builder(DrawingFormat format, Drawing& d) : format_(format), d_(d) {}

  // Adds the entity of one feature of GDAL's layer `ogrLayer`.
  void Feature(OGRFeatureH f, OGRFeatureDefnH defn, const std::string& ogrLayer);

  // Takes the layers already in the drawing (the DXF layer table).
  void Seed();

  // The layer of a name as the file spells it, read as UTF-8 or else as
  // Windows-1252; the name is looked at once.
  int RawLayerIndex(std::string_view raw);

  // The layer of a name, added when the drawing has none of that name.
  int LayerIndex(const std::string& name);

 private:
  // Drops what the entity put into the drawing and counts it.
  void LeaveOut(const Entity& e, std::size_t firstText, const std::string& kindName);

  // The indexes of the fields read, for the layer being read.
  struct Fields {
    OGRFeatureDefnH defn = nullptr;
    FieldRef layer, text, handle, subclasses;    // DXF
    FieldRef cadType;                            // DWG
    int level = -1, type = -1, colourIndex = -1;  // DGN
  };
  const Fields& FieldsOf(OGRFeatureDefnH defn);

  // What a DXF entity's subclass markers tell, worked out once for each
  // run of markers the drawing uses (a few kinds, thousands of entities).
  struct SubclassFacts {
    std::optional<EntityKind> kind;  // none: by its shape
    std::string kindName;            // DxfKindName
    bool hatch = false;
  };
  SubclassFacts FactsOf(std::string_view subclasses);

  // A feature's style, worked out once for each style without a label
  // (a label's style holds its text, and texts differ).
  Style StyleOf(const char* text);

  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  DrawingFormat format_;
  Drawing& d_;
  std::map<std::string, int, std::less<>> byName_;
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byRawName_;
  template <class Value>
  using KeptMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
  // What was worked out for a key, worked out now when it was not. A
  // hostile file's every entity could bring a key of its own: only the
  // first few thousand are kept.
  template <class Value, class Make>
  static Value Kept(KeptMap<Value>& kept, std::string_view key, Make make) {
    if (const auto it = kept.find(key); it != kept.end()) return it->second;
    Value value = make();
    if (kept.size() < 4096) kept.emplace(std::string(key), value);
    return value;
  }
  KeptMap<SubclassFacts> facts_;
  KeptMap<Style> styles_;
  Ahead ahead_;
  Fields fields_;
};

// Room for the entities and points a file of that size usually holds, taken
// before the reading: growing the arrays as they fill moves every entity
// and point several times and touches fresh memory each time. Room not used
// is never touched, so it costs no memory in use.
void ReserveFor(std::size_t bytes, Drawing& d);

// Reads every feature of the dataset into the builder's drawing.
std::optional<ReadError> ReadFeatures(GDALDatasetH ds, Builder& builder, const Drawing& d, const std::string& path);

}  // namespace korvalo::viewer::gdal_reader
