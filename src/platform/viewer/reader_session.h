#pragma once

// GDAL for the time of one read: its drivers, its options and the messages
// it gives, and the bytes of a file handed to it without a copy.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalo::viewer::gdal_reader {

// GDAL's messages of one read: its errors, by which the drawing is refused
// or its entities not shaped are counted. GDAL's own words are never shown
// (they name its source files and internal checks).
struct Messages {
  std::string error;
  long errors = 0;
  bool blockRecursion = false;  // GDAL left blocks out
  std::vector<long> errorLines;  // the DXF lines GDAL's errors name
};

// The line a DXF reader's error names ("... error at line 78 of ..."), 0
// when it names none.
long ErrorLine(std::string_view text);

// Options and the message handler for the time of one read, on this thread.
class GdalSession {
 public:
  GdalSession();
  ~GdalSession();
  GdalSession(const GdalSession&) = delete;
  GdalSession& operator=(const GdalSession&) = delete;
  Messages messages;

  // An option for this read only; the one before comes back at the end.
  void Set(const char* key, const char* value);

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct DatasetCloser {
  void operator()(void* ds) const;
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

// The bytes read as a file of GDAL's in-memory file system, named like the
// file on disk, for as long as the object lives. The bytes are not copied.
class MemoryFile {
 public:
  MemoryFile(const std::string& path, std::string& content);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  const std::string& Name() const { return name_; }
  // GDAL's message with the file's own path in place of the memory file's.
  std::string Told(std::string message, const std::string& path) const;

 private:
  std::string name_;
};

}  // namespace korvalo::viewer::gdal_reader
