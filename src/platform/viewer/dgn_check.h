#pragma once

// What a file's bytes say of it as a MicroStation design file, before GDAL
// reads it: whether a DGN v7 file is whole, and whether a file is a DGN v8
// drawing (which GDAL here does not read). Standard C++ only.

#include <optional>
#include <string>
#include <string_view>

namespace korvalo::viewer {

// Why a DGN v7 file (its first element a design file's or a cell library's
// header) is not whole, none when it is. Its elements follow one another,
// each a 4-byte header whose last two bytes give the words (2 bytes each)
// that follow it, up to the end-of-design mark (the two bytes FF FF); what
// comes after the mark is not read. GDAL stops without a word at an element
// running past the file's end, and at the file's end without the mark, so
// that a drawing cut off would show as the part before the cut. A cell
// library, no design file, may end without the mark after a whole element.
std::optional<std::string> DgnNotWhole(std::string_view content);

// Whether the content is a DGN v8 drawing: a compound file (the
// D0 CF 11 E0 A1 B1 1A E1 signature) with the design file's header stream
// "Dgn~H" among its entries.
bool IsDgnV8(std::string_view content);

}  // namespace korvalo::viewer
