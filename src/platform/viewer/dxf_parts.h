#pragma once

// A large DXF read in parts at once, each on a thread of its own: its
// ENTITIES section cut between records into parts of about equal size, each
// part read as a file of its own (the file's header, tables and blocks, the
// part's records, the file's end), and the drawings of the parts joined in
// the order of the file. Standard C++ only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/dxf_scan.h"

namespace korvalo::viewer {

// Each part holds at least this much of the ENTITIES section: a drawing of
// a smaller section is read
// whole.
inline constexpr std::size_t kLeastPartBytes = std::size_t{256} << 10;
// Parts read at once, at most.
inline constexpr std::size_t kMostParts = 4;

// Into how many parts a file of `bytes` is read with `threads` threads at
// hand: 1 to read it whole.
std::size_t PartsToRead(std::size_t bytes, unsigned threads);

// The cuts of `parts` parts: the first and last of the scan's places (the
// section's first record and its end mark) and between them the places
// nearest to even shares of the section. Fewer parts where the places are
// fewer; empty where the scan gives none.
std::vector<DxfScan::Place> PartCuts(const std::vector<DxfScan::Place>& places, std::size_t parts);

// Part `i` (of cuts.size() - 1) as a file of its own.
std::string PartContent(std::string_view content, const std::vector<DxfScan::Place>& cuts, std::size_t i);

// The line of the whole file that line `line` of part `i` is.
long WholeLine(const std::vector<DxfScan::Place>& cuts, std::size_t i, long line);

// Adds the drawing of the next part to the drawing read so far. Both hold
// the same `tableLayers` layers of the file's layer table first; the
// part's other layers are taken by name, new ones added as they come.
void JoinPart(Drawing& into, Drawing&& part, std::size_t tableLayers);

}  // namespace korvalo::viewer
