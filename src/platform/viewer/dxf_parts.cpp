/*
 * Reads a large DXF in parts and merges the results. PartsToRead picks how many parts to use from
 * the byte count and the thread count. PartCuts picks record boundaries from the scan's places,
 * and PartContent turns each slice into a file of its own by wrapping it in the file's head and
 * tail. WholeLine maps a part's line numbers back to the file, and JoinPart appends each part's
 * drawing in file order. The cuts passed around must come from PartCuts, whose front and back
 * bound the section.
 */
#include "platform/viewer/dxf_parts.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace korvalo::viewer {

std::size_t PartsToRead(std::size_t bytes, unsigned threads) {
  const std::size_t most = std::min<std::size_t>(std::max(threads, 1u), kMostParts);
  // For example, 1 MiB with 8 threads gives at most 4 parts and 1048576 / 262144 = 4, so 4 parts;
  // 100 KiB gives 0, which is raised to 1.
  return std::clamp<std::size_t>(bytes / kLeastPartBytes, 1, most);
}

std::vector<DxfScan::Place> PartCuts(const std::vector<DxfScan::Place>& places, std::size_t parts) {
  if (places.size() < 2 || parts == 0) return {};
  const DxfScan::Place first = places.front(), last = places.back();
  std::vector<DxfScan::Place> cuts{first};
  for (std::size_t k = 1; k < parts; ++k) {
    // Dividing before multiplying rounds each step down: first at 1000, last at 5000 and 4 parts
    // give shares 2000, 3000 and 4000.
    const std::size_t share = first.at + (last.at - first.at) / parts * k;
    // The first place at or after the share, past the cut before it.
    const auto it = std::lower_bound(places.begin(), places.end() - 1, share,
                                     [](const DxfScan::Place& p, std::size_t at) { return p.at < at; });
    // The end mark is never a middle cut, and a place not past the previous cut is skipped, so no
    // part is empty and there may be fewer parts.
    if (it != places.end() - 1 && it->at > cuts.back().at) cuts.push_back(*it);
  }
  cuts.push_back(last);
  return cuts;
}

std::string PartContent(std::string_view content, const std::vector<DxfScan::Place>& cuts, std::size_t i) {
  const std::size_t head = cuts.front().at, tail = cuts.back().at;
  const std::size_t from = cuts[i].at, to = cuts[i + 1].at;
  std::string part;
  // The head is everything before the first record, holding the header, tables and blocks; the
  // tail runs from the end mark to the file's end.
  part.reserve(head + (to - from) + (content.size() - tail));
  part.append(content.substr(0, head));
  part.append(content.substr(from, to - from));
  part.append(content.substr(tail));
  return part;
}

long WholeLine(const std::vector<DxfScan::Place>& cuts, std::size_t i, long line) {
  const long headLines = cuts.front().line - 1;
  const long partLines = cuts[i + 1].line - cuts[i].line;
  if (line <= headLines) return line;
  if (line <= headLines + partLines) return line - headLines - 1 + cuts[i].line;
  return line - headLines - partLines - 1 + cuts.back().line;
}

void JoinPart(Drawing& into, Drawing&& part, std::size_t tableLayers) {
  std::map<std::string, int, std::less<>> byName;
  for (std::size_t i = 0; i < into.layers.size(); ++i) byName.emplace(into.layers[i].name, static_cast<int>(i));
  std::vector<int> layerOf(part.layers.size());
  for (std::size_t j = 0; j < part.layers.size(); ++j) {
    // Table layers share their index in both drawings, so they are kept as they are.
    if (j < tableLayers) {
      layerOf[j] = static_cast<int>(j);
      continue;
    }
    const auto [it, added] = byName.emplace(part.layers[j].name, static_cast<int>(into.layers.size()));
    if (added) into.layers.push_back(part.layers[j]);
    layerOf[j] = it->second;
  }
  // Sizes are taken before appending, to shift the part's entity indexes.
  const auto points = static_cast<std::uint32_t>(into.xs.size());
  const auto texts = static_cast<std::uint32_t>(into.texts.size());
  const auto handles = static_cast<std::uint32_t>(into.handles.size());
  into.xs.insert(into.xs.end(), part.xs.begin(), part.xs.end());
  into.ys.insert(into.ys.end(), part.ys.begin(), part.ys.end());
  // The first text of every drawing is the empty one of entities without.
  if (part.texts.size() > 1)
    into.texts.insert(into.texts.end(), std::make_move_iterator(part.texts.begin() + 1),
                      std::make_move_iterator(part.texts.end()));
  into.handles += part.handles;
  into.parts += part.parts;
  into.entities.reserve(into.entities.size() + part.entities.size());
  for (Entity e : part.entities) {
    e.firstPoint += points;
    // Text 0 means no text; the part's text 0 is dropped, so text t becomes texts + t - 1.
    if (e.text != 0) e.text += texts - 1;
    e.handleAt += handles;
    e.layer = layerOf[static_cast<std::size_t>(e.layer)];
    into.entities.push_back(e);
  }
  into.extents.Add(part.extents);
  into.leftOut += part.leftOut;
  for (std::size_t k = 0; k < part.leftOutKinds.size(); ++k)
    into.CountLeftOut(part.leftOutKinds[k], part.leftOutKindCounts[k]);
}

}  // namespace korvalo::viewer
