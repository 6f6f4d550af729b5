#pragma once

// A drawing the reader works on for half a minute and more, on any machine:
// the block bomb of codeless_section_insert_bomb.dxf (the fixtures' README),
// which GDAL expands until the read's time bound ends it, followed by 8 MB of
// comment lines after its end mark, which lengthen the bound (a second for
// every quarter megabyte). A test that must see a read in progress reads it
// and ends the read itself, by a close; it never waits for the read.

#include <string>

#include "../platform/viewer/drawing_files.h"

namespace korvalo::test_data {

// Writes the drawing at `path` and returns the path. (KORVALO_FIXTURES_DIR:
// the test links korvalo_fixtures.)
inline std::string WriteSlowDrawing(const std::string& path) {
  std::string bytes =
      viewer::testing::Slurp(std::string(KORVALO_FIXTURES_DIR) + "/drawings/codeless_section_insert_bomb.dxf");
  const std::string comment = "999\r\nA comment line after the end mark, lengthening the read's time bound\r\n";
  const std::size_t target = bytes.size() + (std::size_t{8} << 20);
  bytes.reserve(target + comment.size());
  while (bytes.size() < target) bytes += comment;
  viewer::testing::WriteFile(path, bytes);
  return path;
}

}  // namespace korvalo::test_data
