#pragma once

// The processors the reader may run on: how many parts a drawing is read in
// at once.

namespace korvalo::viewer::gdal_reader {

// The processors this process may run on.
unsigned ProcessorsAtHand();

}  // namespace korvalo::viewer::gdal_reader
