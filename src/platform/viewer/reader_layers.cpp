/*
 * Builds a drawing's layer list for each format. For a DXF, the LAYER table's records become
 * layers, with names recoded from a given encoding to UTF-8 through a decoder passed to
 * ReadDxfLayerTable. For a DWG, each layer's colour is taken from the colours its entities carry,
 * and entities that match it are then set to draw by layer. For a DGN, levels are reordered by
 * their numeric names, and every entity's layer index is remapped to follow.
 */
#include "platform/viewer/reader_layers.h"

#include <cpl_conv.h>
#include <cpl_string.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace korvalo::viewer::gdal_reader {

NameDecoder DxfNameDecoder(const std::string& encoding) {
  // No encoding gives an empty NameDecoder.
  if (encoding.empty()) return {};
  // The encoding is captured by value, so the decoder stays usable after the argument is gone.
  return [encoding](std::string_view raw) {
    // A null result from CPLRecode is read as the empty string, and the copy it returned is
    // released with CPLFree once the name is made.
    char* recoded = CPLRecode(std::string(raw).c_str(), encoding.c_str(), CPL_ENC_UTF8);
    std::string name = Utf8OrWindows1252(recoded ? recoded : "");
    CPLFree(recoded);
    return name;
  };
}

void ApplyDxfTable(const std::vector<DxfLayerRecord>& table, std::vector<Layer>& layers) {
  for (const auto& r : table) {
    Layer l;
    l.name = r.name;
    // Colour 0 becomes 7, and negative colours keep their magnitude, capped at 255: -3 gives 3,
    // and 300 gives 255.
    l.colour = r.colour == 0 ? 7 : std::min(std::abs(r.colour), 255);
    // Flag bit 1 outranks a negative colour: flags 1 with colour -3 gives frozen, while flags 0
    // with colour -3 gives off.
    l.state = (r.flags & 1) ? kLayerFrozen : (r.colour < 0 ? kLayerOff : kLayerShown);
    layers.push_back(l);
  }
}

void TakeDxfLayerTable(const std::string& content, const std::string& encoding, Drawing& d) {
  if (const auto table = ReadDxfLayerTable(content, DxfNameDecoder(encoding))) {
    ApplyDxfTable(*table, d.layers);
    // The count is of all of d.layers after the append, so it equals the table's size only when
    // d.layers started empty.
    d.tableLayers = static_cast<long>(d.layers.size());
  }
}

void DwgLayerColours(Drawing& d) {
  // For each layer, a map from colour index to the entity count and the position of the first such
  // entity; every e.layer must be a valid index into d.layers.
  std::vector<std::map<int, std::pair<long, std::size_t>>> uses(d.layers.size());
  for (std::size_t i = 0; i < d.entities.size(); ++i) {
    const Entity& e = d.entities[i];
    const int index = IndexOfColour(e.rgb);
    if (index == 0) continue;
    auto& use = uses[static_cast<std::size_t>(e.layer)][index];
    // The post-increment means only the first use records the entity's position.
    if (use.first++ == 0) use.second = i;
  }
  for (std::size_t l = 0; l < d.layers.size(); ++l) {
    int best = 0;
    std::pair<long, std::size_t> most{0, 0};
    // Ties go to the earlier first entity. Counts of 5 for index 1 (first at entity 9) and 5 for
    // index 3 (first at entity 2) give 3. Any used index has a count of at least 1, so it beats
    // the starting {0, 0}.
    for (const auto& [index, use] : uses[l])
      if (use.first > most.first || (use.first == most.first && use.second < most.second)) {
        most = use;
        best = index;
      }
    // A layer with no coloured entity keeps the colour it had.
    if (best != 0) d.layers[l].colour = best;
  }
  for (Entity& e : d.entities) {
    const int index = IndexOfColour(e.rgb);
    // Runs after every layer colour is set, so an entity matching its layer's final colour, or one
    // with index 0, draws by layer.
    e.colour = (index == 0 || index == d.layers[static_cast<std::size_t>(e.layer)].colour) ? kColourByLayer : index;
  }
}

void SortDgnLevels(Drawing& d) {
  std::vector<int> order(d.layers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    // Names are compared as integers, so "10" follows "9"; std::stoi throws on a name that does
    // not start with a number.
    return std::stoi(d.layers[static_cast<std::size_t>(a)].name) < std::stoi(d.layers[static_cast<std::size_t>(b)].name);
  });
  std::vector<int> newIndex(order.size());
  std::vector<Layer> sorted;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // newIndex maps old positions to new ones: names "5" and "2" give order {1, 0} and newIndex
    // {1, 0}.
    newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    sorted.push_back(d.layers[static_cast<std::size_t>(order[i])]);
  }
  d.layers = std::move(sorted);
  for (auto& e : d.entities) e.layer = newIndex[static_cast<std::size_t>(e.layer)];
}

}  // namespace korvalo::viewer::gdal_reader
