#pragma once

// A read's result as bytes, handed from the reader's process to the
// program's: a drawing, a layer list or a refusal, every field of each.
// Standard C++ only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/viewer/drawing.h"
#include "platform/viewer/reader.h"

namespace korvalo::viewer {

// A drawing's large arrays (entities and points) can be left out of the
// bytes, their place in the reader's memory told instead, for the program
// to copy them from there straight into its own arrays (ArrayFetch): that
// spares writing them into the shared memory and reading them out again.

// Copies `bytes` at `address` in the reader's memory into `into`; false
// when it cannot.
using ArrayFetch = std::function<bool(std::uint64_t address, void* into, std::size_t bytes)>;

// What the bytes hold: one of the three.
struct ReadResult {
  std::optional<ReadError> error;
  Drawing drawing;
  std::vector<Layer> layers;
};

// Writes the result to `out`: the error when there is one, else the drawing
// or the layers, whichever is given; returns its size in bytes. A null `out`
// only counts them (for room to be made first). `arraysApart`: the
// drawing's large arrays are told by their place in this process's memory,
// which must then stay as it is until the result is taken.
std::size_t EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing,
                         const std::vector<Layer>* layers, char* out, bool arraysApart = false);
// The same handed to `write` in order, in pieces: the fields gathered in
// `room` (of `roomBytes`), a run longer than the room (the points) as it
// stands in the drawing; false when `write` refused a piece or there is no
// room.
using PieceWriter = std::function<bool(const char* bytes, std::size_t size)>;
bool EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing, const std::vector<Layer>* layers,
                  char* room, std::size_t roomBytes, const PieceWriter& write, bool arraysApart = false);
// The same appended to a string.
void EncodeResult(const std::optional<ReadError>& error, const Drawing* drawing, const std::vector<Layer>* layers,
                  std::string& out, bool arraysApart = false);

// Reads back what EncodeResult wrote; false when the bytes are not such a
// result (cut short, or of another build), or not a drawing that holds
// together (an entity's points, text, handle or layer out of reach), or
// when arrays told apart cannot be fetched (none given).
bool DecodeResult(std::string_view bytes, ReadResult& result, const ArrayFetch& fetch = {});

}  // namespace korvalo::viewer
